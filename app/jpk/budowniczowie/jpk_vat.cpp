/*
 * Builds the JPK_VAT documents of versions 2 and 3 from the VAT register records of a period.
 * jpkVat2 and jpkVat3 each create the document with their own binding, header and subject, read
 * the registers and hand both to the shared piszRejestry. That function turns the records into
 * sales and purchase rows, writes each list followed by its control element, and collects the
 * sums, counts and date warnings in the result. The versions differ in placeholders, in which zero
 * amounts are written, and in the second date of a row.
 */
#include "jpk_vat.h"
#include "podmiot_jpk_p.h"
#include "wiersze_rej.h"

#include <tdm.h>

#include <Schemat_JPK_VAT2_v10.h>
#include <Schemat_JPK_VAT3_v11.h>

#include <vimo/db/db.h>

#include <functional>

namespace vimo::jpk {

namespace {

using Pisz = std::function<void(const std::string &)>;
// An amount paired with the call that writes its element, so that piszGrupy can look at a whole
// group before anything of it is written.
struct Kol
{
    Money kwota;
    Pisz pisz;
};

// Version 2 writes every amount; version 3 only the groups with a non-zero
// member, each group whole.
void piszGrupy(const std::vector<std::vector<Kol>> &grupy, bool wszystkie)
{
    // In version 3 a group with K_11 at 500.00 and K_12 at zero is written as 500.00 and 0.00,
    // while a group with zeros in both is skipped. A negative amount counts as non-zero, so
    // corrections are kept.
    for (const auto &g : grupy) {
        bool jest = wszystkie;
        for (const Kol &k : g)
            jest = jest || !k.kwota.isZero();
        if (jest)
            for (const Kol &k : g)
                k.pisz(kwotaJpk(k.kwota));
    }
}

// Makes a writer for one element; a macro is needed because a member name cannot be passed as a
// function argument. The lambda refers to the caller's local `w`, so it must not outlive that
// call.
#define VIMO_P(N) [&](const std::string &t) { w.N(t); }

// The inner braces are the groups: a net amount stands with its tax, and K_12 and K_14 stand with
// the amount before them. Moving an element to another group changes when version 3 writes it.
template<class W>
void kwotySprzedazy(W w, const WierszSprzedazy &s, bool wszystkie)
{
    piszGrupy({{{s.spn_zw, VIMO_P(K_10)}},
               {{s.spn_ptk, VIMO_P(K_11)}, {s.sp_art100, VIMO_P(K_12)}},
               {{s.spn_0, VIMO_P(K_13)}, {s.sp_art129, VIMO_P(K_14)}},
               {{s.spn_c, VIMO_P(K_15)}, {s.spv_c, VIMO_P(K_16)}},
               {{s.spn_b, VIMO_P(K_17)}, {s.spv_b, VIMO_P(K_18)}},
               {{s.spn_a, VIMO_P(K_19)}, {s.spv_a, VIMO_P(K_20)}},
               {{s.spn_ue, VIMO_P(K_21)}},
               {{s.spn_exp, VIMO_P(K_22)}},
               {{s.spn_wnt, VIMO_P(K_23)}, {s.spv_wnt, VIMO_P(K_24)}},
               {{s.spn_it, VIMO_P(K_25)}, {s.spv_it, VIMO_P(K_26)}},
               {{s.spn_iu_bez, VIMO_P(K_27)}, {s.spv_iu_bez, VIMO_P(K_28)}},
               {{s.spn_iu_28b, VIMO_P(K_29)}, {s.spv_iu_28b, VIMO_P(K_30)}},
               {{s.spn_pjn_sp, VIMO_P(K_31)}},
               {{s.spn_pjn_tp, VIMO_P(K_32)}, {s.spv_pjn_tp, VIMO_P(K_33)}},
               {{s.spn_pjn_rc, VIMO_P(K_34)}, {s.spv_pjn_rc, VIMO_P(K_35)}},
               {{s.sp_rem_v7, VIMO_P(K_36)}},
               {{s.sp_kas_v7, VIMO_P(K_37)}},
               {{s.sp_transp_v7, VIMO_P(K_38)}},
               {{s.sp_paliw_v7, VIMO_P(K_39)}}},
              wszystkie);
}

template<class W>
void kwotyZakupu(W w, const WierszZakupu &z, bool wszystkie)
{
    piszGrupy({{{z.zn_st, VIMO_P(K_43)}, {z.zv_st, VIMO_P(K_44)}},
               {{z.zn_in, VIMO_P(K_45)}, {z.zv_in, VIMO_P(K_46)}},
               {{z.zkor_st_v7, VIMO_P(K_47)}},
               {{z.zkor_in_v7, VIMO_P(K_48)}},
               {{z.zkor_89b1_v7, VIMO_P(K_49)}},
               {{z.zkor_89b4_v7, VIMO_P(K_50)}}},
              wszystkie);
}
#undef VIMO_P

struct Wersja
{
    // Selects the version at run time. Code behind this flag is still compiled for both bindings,
    // so an element used there must exist in each of them; elements that exist in one only need a
    // `requires` test instead.
    bool trzecia;
    QString pusty() const { return trzecia ? QStringLiteral("brak") : QStringLiteral("-"); }
    std::string tekst(const QString &t) const { return u8(t.trimmed().isEmpty() ? pusty() : t.trimmed()); }
};

template<class Jpk>
void piszRejestry(Jpk jpk, const RejestryOkresu &rej, const OkresJpk &okres, const OpcjeJpkVat &o, Wersja v,
                  DokumentJpk &wynik, const PostepJpk &p)
{
    const WersjaRej wr = v.trzecia ? WersjaRej::VAT3 : WersjaRej::VAT2;
    std::vector<WierszSprzedazy> sprzedaz;
    std::vector<WierszZakupu> zakup;
    // The two tests are independent: a record that passes both yields a sales row and a purchase
    // row.
    for (const RekordRej &r : rej.wedlugDaty) {
        if (doSprzedazy(r))
            sprzedaz.push_back(wierszSprzedazy(r, wr, okres.dateFrom.year()));
        if (doZakupu(r))
            zakup.push_back(wierszZakupu(r, wr, o.proc_stru, false, okres.dateFrom.year()));
    }
    // These records become sales rows without a test and come after those taken by date, so their
    // row numbers continue from there.
    for (const RekordRej &r : rej.inneWedlugObowiazku)
        sprzedaz.push_back(wierszSprzedazy(r, wr, okres.dateFrom.year()));

    postep(p, 0, QStringLiteral("Uzupełniam XML"));
    const int rokPracy = o.rokPracy != 0 ? o.rokPracy : okres.dateFrom.year();
    auto ostrzez = [&](const QDate &d, const char *strona, const std::string &dowod, const char *co) {
        // With a work year of 2018, dates from 2017 to 2019 pass and one in 2016 or 2020 adds a
        // warning. The row is written all the same.
        if (v.trzecia && (d.year() < rokPracy - 1 || d.year() > rokPracy + 1))
            wynik.ostrzezenia += QString::fromUtf8(strona) + QString::fromStdString(dowod).trimmed() +
                                 QString::fromUtf8(co) + QString::fromStdString(dataJpk(d)) + u'\r';
    };
    const QDate dzis = QDate::currentDate();

    auto ws = jpk.SprzedazWiersz();
    // The second condition lets the loop run once for an empty list, to write a placeholder row.
    // The break in that branch is essential, since sprzedaz[0] below does not exist then.
    for (size_t i = 0; i < sprzedaz.size() || (i == 0 && sprzedaz.empty()); ++i) {
        auto w = ws.Add();
        if constexpr (requires { w.typ("G"); })
            w.typ("G");
        w.LpSprzedazy(std::to_string(i + 1));
        if (sprzedaz.empty()) {
            w.NrKontrahenta(u8(v.pusty()));
            w.NazwaKontrahenta(u8(v.pusty()));
            w.AdresKontrahenta(u8(v.pusty()));
            w.DowodSprzedazy(u8(v.pusty()));
            w.DataWystawienia(dataJpk(dzis));
            if (v.trzecia)
                w.DataSprzedazy(dataJpk(dzis));
            // `true` writes every amount as zero in version 3 too, where the usual rule would
            // leave the row without any.
            kwotySprzedazy(w, WierszSprzedazy{}, true);
            break;
        }
        const WierszSprzedazy &s = sprzedaz[i];
        const std::string dowod = v.tekst(s.dowod);
        wierszJpk(QStringLiteral("Sprzedaż, dowód %1").arg(widocznyTekst(s.dowod)), [&] {
            w.NrKontrahenta(v.tekst(s.nip));
            w.NazwaKontrahenta(v.tekst(s.nazwa));
            w.AdresKontrahenta(v.tekst(s.adres));
            w.DowodSprzedazy(dowod);
        });
        w.DataWystawienia(dataJpk(s.data_wystawienia));
        ostrzez(s.data_wystawienia, "S: ", dowod, " - Data wystawienia ");
        // Version 3 gives the sale date only when it differs from the issue date; version 2 leaves
        // it out for real rows.
        if (v.trzecia && s.data_sprzedazy != s.data_wystawienia) {
            w.DataSprzedazy(dataJpk(s.data_sprzedazy));
            ostrzez(s.data_sprzedazy, "S: ", dowod, " - Data sprzedaży ");
        }
        kwotySprzedazy(w, s, !v.trzecia);
        wynik.sumaSprzedazy += podatekNalezny(s, false);
    }
    auto sc = jpk.SprzedazCtrl();
    // The placeholder row is counted, so an empty register gives 1 here, while
    // wynik.wierszeSprzedazy below keeps the true count of 0.
    sc.LiczbaWierszySprzedazy(std::to_string(std::max<size_t>(sprzedaz.size(), 1)));
    sc.PodatekNalezny(kwotaJpk(wynik.sumaSprzedazy));

    auto wz = jpk.ZakupWiersz();
    // Works as the sales loop does: an empty list gives one zero row dated today, and the break
    // keeps zakup[0] from being read.
    for (size_t i = 0; i < zakup.size() || (i == 0 && zakup.empty()); ++i) {
        auto w = wz.Add();
        if constexpr (requires { w.typ("G"); })
            w.typ("G");
        w.LpZakupu(std::to_string(i + 1));
        if (zakup.empty()) {
            w.NrDostawcy(u8(v.pusty()));
            w.NazwaDostawcy(u8(v.pusty()));
            w.AdresDostawcy(u8(v.pusty()));
            w.DowodZakupu(u8(v.pusty()));
            w.DataZakupu(dataJpk(dzis));
            if (v.trzecia)
                w.DataWplywu(dataJpk(dzis));
            kwotyZakupu(w, WierszZakupu{}, true);
            break;
        }
        const WierszZakupu &z = zakup[i];
        const std::string dowod = v.tekst(z.dowod);
        wierszJpk(QStringLiteral("Zakup, dowód %1").arg(widocznyTekst(z.dowod)), [&] {
            w.NrDostawcy(v.tekst(z.nip));
            w.NazwaDostawcy(v.tekst(z.nazwa));
            w.AdresDostawcy(v.tekst(z.adres));
            w.DowodZakupu(dowod);
        });
        w.DataZakupu(dataJpk(z.data_zakupu));
        ostrzez(z.data_zakupu, "Z: ", dowod, " - Data zakupu ");
        // The same rule as for the sale date: the receipt date appears in version 3 only, and only
        // when it differs from the purchase date.
        if (v.trzecia && z.data_wplywu != z.data_zakupu) {
            w.DataWplywu(dataJpk(z.data_wplywu));
            ostrzez(z.data_wplywu, "Z: ", dowod, " - Data wpływu ");
        }
        kwotyZakupu(w, z, !v.trzecia);
        // Added for real rows only, in the loop that writes them, so the control sum follows the
        // rows in the document.
        wynik.sumaZakupu += podatekNaliczony(z);
    }
    auto zc = jpk.ZakupCtrl();
    zc.LiczbaWierszyZakupow(std::to_string(std::max<size_t>(zakup.size(), 1)));
    zc.PodatekNaliczony(kwotaJpk(wynik.sumaZakupu));
    wynik.wierszeSprzedazy = static_cast<int>(sprzedaz.size());
    wynik.wierszeZakupu = static_cast<int>(zakup.size());
}

} // namespace

DokumentJpk jpkVat2(db::Connection &f, const OkresJpk &okres, const rdanefirmy &firma, const OpcjeJpkVat &o,
                    const PostepJpk &p)
{
    sprawdzKodUrzedu(firma);
    postep(p, 0, QStringLiteral("Tworzę XML..."));
    DokumentJpk wynik;
    wynik.myXML = nowyDokumentJpk();
    auto jpk = Schemat_JPK_VAT2_v10::GetJPK(*wynik.myXML);
    jpk.declareNamespace("etd", kEtd2016);
    // Version 2 knows two purposes: deklaracja 0 gives 1 and anything else gives 2, so a first and
    // a third correction look alike. Version 3 writes the number itself.
    naglowekZUrzedem(jpk.Naglowek(), "JPK_VAT (2)", "JPK_VAT", o.deklaracja == 0 ? 1 : 2, okres, firma);
    identyfikator(jpk.Podmiot1().IdentyfikatorPodmiotu(), firma, true);
    adresJpk(jpk.Podmiot1().AdresPodmiotu(), firma);

    postep(p, 0, QStringLiteral("Wczytuję rejestry VAT..."));
    const RejestryOkresu rej = czytajRejestry(f, okres.dateFrom, okres.dateTo, p);
    postep(p, static_cast<int>(rej.wedlugDaty.size()),
           QStringLiteral("Przetwarzam (%1 poz.)").arg(rej.wedlugDaty.size()));
    piszRejestry(jpk, rej, okres, o, Wersja{false}, wynik, p);
    return wynik;
}

DokumentJpk jpkVat3(db::Connection &f, const OkresJpk &okres, const rdanefirmy &firma, const OpcjeJpkVat &o,
                    const PostepJpk &p)
{
    postep(p, 0, QStringLiteral("Tworzę XML..."));
    DokumentJpk wynik;
    wynik.myXML = nowyDokumentJpk();
    auto jpk = Schemat_JPK_VAT3_v11::GetJPK(*wynik.myXML);
    jpk.declareNamespace("etd", kEtd2016);
    // The header is written out here because it differs from version 2: it names the program and
    // has no office code, which is why sprawdzKodUrzedu is not called in this function.
    auto n = jpk.Naglowek();
    auto kod = n.KodFormularza();
    kod.kodSystemowy("JPK_VAT (3)");
    kod.wersjaSchemy("1-1");
    kod.setText("JPK_VAT");
    n.WariantFormularza(3);
    n.CelZlozenia(std::to_string(o.deklaracja));
    n.DataWytworzeniaJPK(dataWytworzenia());
    n.DataOd(dataJpk(okres.dateFrom));
    n.DataDo(dataJpk(okres.dateTo));
    n.NazwaSystemu(u8(nazwaSystemu()));
    auto s = jpk.Podmiot1();
    s.NIP(u8(Tdm::stringcyfrowy(firma.dane_listy.nip)));
    // An address that fails the check is left out, so it does not stop the document from being
    // made.
    s.PelnaNazwa(u8(nazwaPodatnika(firma)));
    if (Tdm::emailok(firma.email))
        s.Email(u8(firma.email.trimmed()));

    postep(p, 0, QStringLiteral("Wczytuję rejestry VAT..."));
    const RejestryOkresu rej = czytajRejestry(f, okres.dateFrom, okres.dateTo, p);
    postep(p, static_cast<int>(rej.wedlugDaty.size()),
           QStringLiteral("Przetwarzam (%1 poz.)").arg(rej.wedlugDaty.size()));
    piszRejestry(jpk, rej, okres, o, Wersja{true}, wynik, p);
    return wynik;
}

} // namespace vimo::jpk
