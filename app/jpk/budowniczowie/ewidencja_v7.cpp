/*
 * Builds the register part of a JPK_V7 document from the VAT registers of a period. ewidencjaV7
 * picks the schema by version and kind of payer and passes its binding to buduj, which writes the
 * header, turns the register records into sale and purchase rows and has piszSprzedaz and
 * piszZakup write them. Each row written also goes into the control sum of its side, so counts and
 * sums describe exactly the rows in the document. Suspicious dates do not stop the build; they are
 * collected in StanV7 and returned with the result.
 */
#include "ewidencja_v7.h"
#include "podmiot_jpk_p.h"

#include <tdm.h>

#include <Schemat_JPK_V7K1_v10.h>
#include <Schemat_JPK_V7K2_v10B.h>
#include <Schemat_JPK_V7M1_v10.h>
#include <Schemat_JPK_V7M2_v10B.h>

#include <vimo/db/db.h>

#include <stdexcept>

namespace vimo::jpk {

namespace {

using Z = ZnacznikRej;

// A blank text, or one of spaces alone, becomes "BRAK", so the element is not left empty; other
// text is trimmed.
std::string alboBrak(const QString &t)
{
    const QString s = t.trimmed();
    return s.isEmpty() ? std::string("BRAK") : u8(s);
}

// One object goes through all rows of both sides and gathers their warnings, each ended by a
// carriage return.
struct StanV7
{
    int rokPracy = 0;
    QString ostrzezenia;

    void sprawdzDate(const QDate &d, const char *strona, const std::string &dowod, const char *co)
    {
        // The year before and the year after are accepted: for 2021, 2020 to 2022 pass and 2019 is
        // reported. An invalid QDate has year 0 and is reported too. The row is written in either
        // case.
        if (d.year() < rokPracy - 1 || d.year() > rokPracy + 1)
            ostrzezenia += QString::fromUtf8(strona) + QString::fromStdString(dowod).trimmed() +
                           QString::fromUtf8(co) + QString::fromStdString(dataJpk(d)) + u'\r';
    }
};

// Amounts that are zero are left out of a row; a pair of base and tax is
// written when either of its two is not zero.
template<class P>
void kwotaNiezerowa(Money m, P &&pisz)
{
    if (!m.isZero())
        pisz(kwotaJpk(m));
}

template<class PA, class PB>
void paraKwot(Money a, Money b, PA &&pa, PB &&pb)
{
    // Tax of 5 on a zero base still writes both elements, the base as zero.
    if (!a.isZero() || !b.isZero()) {
        pa(kwotaJpk(a));
        pb(kwotaJpk(b));
    }
}

// A base with the part "of which" it holds (art. 100 ust. 1 pkt 4, art.
// 129): the base is written when either is not zero, the part only when it
// holds an amount, since a 0 there would say the row has such a part.
template<class PA, class PB>
void kwotaZCzescia(Money calosc, Money czesc, PA &&pa, PB &&pb)
{
    // A whole of 100 without a part writes the first element only; a zero whole with a part of 50
    // writes both.
    if (!calosc.isZero() || !czesc.isZero())
        pa(kwotaJpk(calosc));
    kwotaNiezerowa(czesc, pb);
}

// The partner's country code is written only when it is not Poland.
template<class W, class S>
void piszKrajNadania(W &w, const S &s)
{
    const QString kraj = s.kodkraju.trimmed();
    if (!kraj.isEmpty() && kraj != u"PL")
        w.KodKrajuNadaniaTIN(u8(kraj));
}

// Writes a marker with its own value when it is above zero. The macro needs `w` and `s` under
// these names where it is used, and takes the element and the marker separately because the two
// can differ, as with KorektaPodstawyOpodt and KOR. It expands to a bare `if`, so no `else` may
// follow it.
#define VIMO_ZN(NAZWA, M)                                                                                    \
    if (s.z(Z::M) > 0)                                                                                       \
        w.NAZWA(s.z(Z::M));

// One body serves the sale rows of all four schemas. Elements that only some of them have are
// guarded by a `requires` test on the row type, which is decided at compile time.
template<class W>
void piszSprzedaz(W w, int lp, const WierszSprzedazy &s, StanV7 &stan)
{
    w.LpSprzedazy(std::to_string(lp));
    piszKrajNadania(w, s);
    w.NrKontrahenta(alboBrak(s.nip));
    w.NazwaKontrahenta(alboBrak(s.nazwa));
    // Kept as text because the warnings below name the row by it.
    const std::string dowod = alboBrak(s.dowod);
    w.DowodSprzedazy(dowod);
    w.DataWystawienia(dataJpk(s.data_wystawienia));
    stan.sprawdzDate(s.data_wystawienia, "S: ", dowod, " - Data wystawienia ");
    // The sale date is written, and checked, only when it differs from the issue date.
    if (s.data_sprzedazy != s.data_wystawienia) {
        w.DataSprzedazy(dataJpk(s.data_sprzedazy));
        stan.sprawdzDate(s.data_sprzedazy, "S: ", dowod, " - Data sprzedaży ");
    }
    // At most one document type is written; when several markers are set, RO goes before WEW and
    // WEW before FP.
    if (s.z(Z::RO) == 1)
        w.TypDokumentu("RO");
    else if (s.z(Z::WEW) == 1)
        w.TypDokumentu("WEW");
    else if (s.z(Z::FP) == 1)
        w.TypDokumentu("FP");
    VIMO_ZN(GTU_01, GTU_01) VIMO_ZN(GTU_02, GTU_02) VIMO_ZN(GTU_03, GTU_03) VIMO_ZN(GTU_04, GTU_04)
    VIMO_ZN(GTU_05, GTU_05) VIMO_ZN(GTU_06, GTU_06) VIMO_ZN(GTU_07, GTU_07) VIMO_ZN(GTU_08, GTU_08)
    VIMO_ZN(GTU_09, GTU_09) VIMO_ZN(GTU_10, GTU_10) VIMO_ZN(GTU_11, GTU_11) VIMO_ZN(GTU_12, GTU_12)
    VIMO_ZN(GTU_13, GTU_13)
    if constexpr (requires { w.SW(int8_t{1}); }) {
        // A row type that knows SW takes SW and EE, the others WSTO_EE and IED. The branch not
        // taken is not instantiated, so its missing elements do no harm.
        VIMO_ZN(SW, SW) VIMO_ZN(EE, EE)
    } else {
        VIMO_ZN(WSTO_EE, WSTO_EE) VIMO_ZN(IED, IED)
    }
    VIMO_ZN(TP, TP) VIMO_ZN(TT_WNT, TT_WNT) VIMO_ZN(TT_D, TT_D) VIMO_ZN(MR_T, MR_T) VIMO_ZN(MR_UZ, MR_UZ)
    VIMO_ZN(I_42, I_42) VIMO_ZN(I_63, I_63) VIMO_ZN(B_SPV, B_SPV) VIMO_ZN(B_SPV_DOSTAWA, B_SPV_DOSTAWA)
    VIMO_ZN(B_MPV_PROWIZJA, B_MPV_PROWIZJA)
    if constexpr (requires { w.MPP(int8_t{1}); }) {
        VIMO_ZN(MPP, MPP)
    }
    VIMO_ZN(KorektaPodstawyOpodt, KOR)
    if constexpr (requires { w.TerminPlatnosci("x"); }) {
        // 31 December 1899 and earlier count as no date, and the element is left out.
        if (s.termin_platnosci > QDate(1899, 12, 31))
            w.TerminPlatnosci(dataJpk(s.termin_platnosci));
        if (s.data_zaplaty > QDate(1899, 12, 31))
            w.DataZaplaty(dataJpk(s.data_zaplaty));
    }
// Wraps the setter of element N in a lambda that the amount helpers call only when there is
// something to write. piszZakup uses the macro as well, so it is undefined only after that
// function.
#define VIMO_K(N) [&](const std::string &t) { w.N(t); }
    kwotaNiezerowa(s.spn_zw, VIMO_K(K_10));
    kwotaZCzescia(s.spn_ptk, s.sp_art100, VIMO_K(K_11), VIMO_K(K_12));
    kwotaZCzescia(s.spn_0, s.sp_art129, VIMO_K(K_13), VIMO_K(K_14));
    // The fields run c, b, a while the element numbers rise from K_15 to K_20; each base stands
    // with the tax of the same letter.
    paraKwot(s.spn_c, s.spv_c, VIMO_K(K_15), VIMO_K(K_16));
    paraKwot(s.spn_b, s.spv_b, VIMO_K(K_17), VIMO_K(K_18));
    paraKwot(s.spn_a, s.spv_a, VIMO_K(K_19), VIMO_K(K_20));
    kwotaNiezerowa(s.spn_ue, VIMO_K(K_21));
    kwotaNiezerowa(s.spn_exp, VIMO_K(K_22));
    paraKwot(s.spn_wnt, s.spv_wnt, VIMO_K(K_23), VIMO_K(K_24));
    paraKwot(s.spn_it, s.spv_it, VIMO_K(K_25), VIMO_K(K_26));
    paraKwot(s.spn_iu_bez, s.spv_iu_bez, VIMO_K(K_27), VIMO_K(K_28));
    paraKwot(s.spn_iu_28b, s.spv_iu_28b, VIMO_K(K_29), VIMO_K(K_30));
    paraKwot(s.spn_pjn_tp, s.spv_pjn_tp, VIMO_K(K_31), VIMO_K(K_32));
    // Amounts with a single element each; a zero leaves it out, a negative one is written.
    kwotaNiezerowa(s.sp_rem_v7, VIMO_K(K_33));
    kwotaNiezerowa(s.sp_kas_v7, VIMO_K(K_34));
    kwotaNiezerowa(s.sp_transp_v7, VIMO_K(K_35));
    kwotaNiezerowa(s.sp_paliw_v7, VIMO_K(K_36));
    kwotaNiezerowa(s.sp_vat_marza, VIMO_K(SprzedazVAT_Marza));
}

// Follows the scheme of piszSprzedaz for the purchase side and relies on the same names `w` and
// `s` for the macros.
template<class W>
void piszZakup(W w, int lp, const WierszZakupu &s, StanV7 &stan)
{
    w.LpZakupu(std::to_string(lp));
    piszKrajNadania(w, s);
    w.NrDostawcy(alboBrak(s.nip));
    w.NazwaDostawcy(alboBrak(s.nazwa));
    const std::string dowod = alboBrak(s.dowod);
    w.DowodZakupu(dowod);
    w.DataZakupu(dataJpk(s.data_zakupu));
    stan.sprawdzDate(s.data_zakupu, "Z: ", dowod, " - Data zakupu ");
    // The date of receipt is written only when it differs from the purchase date.
    if (s.data_wplywu != s.data_zakupu) {
        w.DataWplywu(dataJpk(s.data_wplywu));
        stan.sprawdzDate(s.data_wplywu, "Z: ", dowod, " - Data wpływu ");
    }
    // Again a single type, with MK before VAT_RR and VAT_RR before WEW.
    if (s.z(Z::MK) == 1)
        w.DokumentZakupu("MK");
    else if (s.z(Z::VAT_RR) == 1)
        w.DokumentZakupu("VAT_RR");
    else if (s.z(Z::WEW) == 1)
        w.DokumentZakupu("WEW");
    if constexpr (requires { w.MPP(int8_t{1}); }) {
        VIMO_ZN(MPP, MPP)
    }
    VIMO_ZN(IMP, IMP)
    paraKwot(s.zn_st, s.zv_st, VIMO_K(K_40), VIMO_K(K_41));
    paraKwot(s.zn_in, s.zv_in, VIMO_K(K_42), VIMO_K(K_43));
    // Corrections may lower the tax; the test is for zero, not for a positive amount, so negative
    // ones reach the document.
    kwotaNiezerowa(s.zkor_st_v7, VIMO_K(K_44));
    kwotaNiezerowa(s.zkor_in_v7, VIMO_K(K_45));
    kwotaNiezerowa(s.zkor_89b1_v7, VIMO_K(K_46));
    kwotaNiezerowa(s.zkor_89b4_v7, VIMO_K(K_47));
    kwotaNiezerowa(s.zak_vat_marza, VIMO_K(ZakupVAT_Marza));
#undef VIMO_K
}
#undef VIMO_ZN

// The binding type is deduced from the getJpk pointer, and with it the row types that piszSprzedaz
// and piszZakup adapt to. The namespace, form code, schema version and variant must belong to that
// same binding.
template<class Jpk>
DokumentJpk buduj(Jpk (*getJpk)(xb::XmlDocument &), const char *etd, const char *kodSystemowy,
                  const char *wersjaSchemy, int8_t wariant, db::Connection &f, const OkresJpk &okres,
                  const OpcjeEwidencjiV7 &o, const PostepJpk &p)
{
    // Anything but 1 counts as the second form here; ewidencjaV7 has already refused values other
    // than 1 and 2.
    const WersjaRej wersja = o.wersja == 1 ? WersjaRej::V7_1 : WersjaRej::V7_2;
    postep(p, 0, QStringLiteral("Tworzę XML..."));
    DokumentJpk wynik;
    // The document must exist before getJpk, since what is written through `jpk` ends up in
    // wynik.myXML.
    wynik.myXML = nowyDokumentJpk();
    Jpk jpk = getJpk(*wynik.myXML);
    jpk.declareNamespace("etd", etd);

    auto n = jpk.Naglowek();
    auto kod = n.KodFormularza();
    kod.setText("JPK_VAT");
    kod.kodSystemowy(kodSystemowy);
    kod.wersjaSchemy(wersjaSchemy);
    n.WariantFormularza(wariant);
    n.DataWytworzeniaJPK(dataWytworzenia());
    n.NazwaSystemu(u8(nazwaSystemu() + u' ' + QString::fromStdString(dataJpk(okres.dateFrom)) +
                      QStringLiteral(" - ") + QString::fromStdString(dataJpk(okres.dateTo)) +
                      QStringLiteral(". NIP:") + Tdm::stringcyfrowy(o.nip)));
    auto cel = n.CelZlozenia();
    cel.poz("P_7");
    // Zero marks a first filing, code 1; any other value a correction, code 2.
    cel.setText(o.deklaracja == 0 ? "1" : "2");
    // Year and month come from the first day of the period alone, for quarterly payers as well.
    n.Rok(std::to_string(okres.dateFrom.year()));
    n.Miesiac(static_cast<int8_t>(okres.dateFrom.month()));

    postep(p, 0, QStringLiteral("Wczytuję rejestry VAT..."));
    const int rokNip = okres.dateFrom.year();
    std::vector<WierszSprzedazy> sprzedaz;
    std::vector<WierszZakupu> zakup;
    {
        // The records go once their row objects are made, before the document grows.
        const RejestryOkresu rej = czytajRejestry(f, okres.dateFrom, okres.dateTo, p);
        // Upper bounds, so the vectors do not grow while filling: a record of the first list can
        // give one row on each side, one of the second only a sale.
        sprzedaz.reserve(rej.wedlugDaty.size() + rej.inneWedlugObowiazku.size());
        zakup.reserve(rej.wedlugDaty.size());
        postep(p, static_cast<int>(rej.wedlugDaty.size()),
               QStringLiteral("Przetwarzam (%1 poz.)").arg(rej.wedlugDaty.size()));
        for (const RekordRej &r : rej.wedlugDaty) {
            // An invoice without any amount (an annulled one kept in the
            // register) is no row of the second form.
            const bool pusta = wersja == WersjaRej::V7_2 && r.typ == u'S' && r.netto_razem.isZero() &&
                               r.vat_razem.isZero();
            // The two tests are independent, so one record may become both a sale and a purchase
            // row. `pusta` holds back only the sale.
            if (doSprzedazy(r) && !pusta)
                sprzedaz.push_back(wierszSprzedazy(r, wersja, rokNip));
            if (doZakupu(r))
                zakup.push_back(wierszZakupu(r, wersja, o.proc_stru, o.tez_netto, rokNip));
        }
        // These records go straight to the sales without the doSprzedazy test and are numbered
        // after those of the first list.
        for (const RekordRej &r : rej.inneWedlugObowiazku)
            sprzedaz.push_back(wierszSprzedazy(r, wersja, rokNip));
    }

    postep(p, 0, QStringLiteral("Uzupełniam XML"));
    StanV7 stan;
    // A year of 0 in the options means none was given; the period's year then serves the date
    // check.
    stan.rokPracy = o.rokPracy != 0 ? o.rokPracy : okres.dateFrom.year();
    auto ew = jpk.Ewidencja();
    int licznik = 0;
    // Counts sales and purchases together and reports each thousandth row: 2500 rows report at
    // 1000 and 2000, and the last call reports 2500.
    auto krok = [&] {
        if (++licznik % 1000 == 0)
            postep(p, licznik, QStringLiteral("Uzupełniam XML"));
    };
    auto wiersze = ew.SprzedazWiersz();
    for (size_t i = 0; i < sprzedaz.size(); ++i) {
        piszSprzedaz(wiersze.Add(), static_cast<int>(i + 1), sprzedaz[i], stan);
        // Summed from the same row object that has just been written, so the control sum cannot
        // cover a row missing from the document.
        wynik.sumaSprzedazy += podatekNalezny(sprzedaz[i], true);
        krok();
    }
    // Written after the rows, when the sum is complete, and also for a period without sales, with
    // a count of 0.
    auto sc = ew.SprzedazCtrl();
    sc.LiczbaWierszySprzedazy(static_cast<uint32_t>(sprzedaz.size()));
    sc.PodatekNalezny(kwotaJpk(wynik.sumaSprzedazy));
    auto wz = ew.ZakupWiersz();
    for (size_t i = 0; i < zakup.size(); ++i) {
        piszZakup(wz.Add(), static_cast<int>(i + 1), zakup[i], stan);
        wynik.sumaZakupu += podatekNaliczony(zakup[i]);
        krok();
    }
    auto zc = ew.ZakupCtrl();
    zc.LiczbaWierszyZakupow(static_cast<uint32_t>(zakup.size()));
    zc.PodatekNaliczony(kwotaJpk(wynik.sumaZakupu));
    wynik.wierszeSprzedazy = static_cast<int>(sprzedaz.size());
    wynik.wierszeZakupu = static_cast<int>(zakup.size());
    wynik.ostrzezenia = stan.ostrzezenia;
    postep(p, licznik, QStringLiteral("Uzupełniam XML"));
    return wynik;
}

const char kEtd2021[] = "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2021/06/08/eD/DefinicjeTypy/";

} // namespace

DokumentJpk ewidencjaV7(db::Connection &f, const OkresJpk &okres, const OpcjeEwidencjiV7 &o,
                        const PostepJpk &p)
{
    // Checked before anything is read. Without it a version such as 3 would be built as the second
    // form.
    if (o.wersja != 1 && o.wersja != 2)
        throw std::invalid_argument("JPK_V7: nieznana wersja " + std::to_string(o.wersja));
    // A quarterly payer's file lives in the namespace of its own form. The
    // "etd" prefix names the shared types the form's schema imports (those
    // of 11 March 2020 for the first form): the subject's prefixed elements
    // of the whole file are checked in that namespace.
    if (o.wersja == 1)
        return o.podatnik_kwartalny
                   ? buduj(&Schemat_JPK_V7K1_v10::GetJPK, kEtd2020, "JPK_V7K (1)", "1-2E", 1, f, okres, o, p)
                   : buduj(&Schemat_JPK_V7M1_v10::GetJPK, kEtd2020, "JPK_V7M (1)", "1-2E", 1, f, okres, o, p);
    // Only version 2 gets this far. Monthly and quarterly payers differ in the binding and the
    // form code; the namespace of the shared types, the schema version and the variant are the
    // same.
    return o.podatnik_kwartalny
               ? buduj(&Schemat_JPK_V7K2_v10B::GetJPK, kEtd2021, "JPK_V7K (2)", "1-0E", 2, f, okres, o, p)
               : buduj(&Schemat_JPK_V7M2_v10B::GetJPK, kEtd2021, "JPK_V7M (2)", "1-0E", 2, f, okres, o, p);
}

// The same build for one calendar month.
DokumentJpk ewidencjaV7(db::Connection &f, int rok, int mc, const OpcjeEwidencjiV7 &o, const PostepJpk &p)
{
    // A month outside 1 to 12 would give an invalid QDate and with it a period without dates.
    if (mc < 1 || mc > 12)
        throw std::invalid_argument("JPK_V7: miesiąc poza zakresem " + std::to_string(mc));
    const QDate od(rok, mc, 1);
    // The day before the first of the next month is the last day of this one, leap years and
    // December included: February 2024 ends on the 29th.
    return ewidencjaV7(f, OkresJpk{od, od.addMonths(1).addDays(-1)}, o, p);
}

} // namespace vimo::jpk
