#pragma once
// The column writers of the postings: the book row and the register rows
// of every entry form are written through them, so that a column is
// spelled one way wherever it is posted.
#include "dokumenty.h"
#include "tdm.h"

namespace vimo::ksiega {

inline void kol(asql &w, const char *pole, const QString &wart)
{
    Tdm::aadd(w, QString::fromLatin1(pole), wart);
}
inline QString kwotaSql(Money m)
{
    return Tdm::cts(m);
}
inline QString tekstSql(const QString &t)
{
    return Tdm::sts(t);
}
inline QString dataKol(TDate x)
{
    return Tdm::dts(x);
}
// A waiting row keeps none of its register dates.
inline QString dataOczekujacego(TDate x, int war_rej)
{
    return war_rej == 4 ? QStringLiteral("NULL") : Tdm::dts(x);
}
inline QString flagaSql(bool t)
{
    return t ? QStringLiteral("'T'") : QStringLiteral("'N'");
}

inline QString dataKursuTekst(TDate x)
{
    return Tdm::formdate(x, QStringLiteral("dd.mm.yyyy"));
}
inline QString kursFormy(Money kurs)
{
    return Tdm::myformatcurr(QStringLiteral("0.0000"), kurs);
}

inline void znacznikiWiersza(asql &r, const Znaczniki &z)
{
    for (const auto &[kolumna, jest] : z)
        Tdm::aadd(r, kolumna, jest ? QStringLiteral("1") : QStringLiteral("0"));
}

inline void kontrahentWiersza(asql &r, const QString &dowod, const Kontrahent &k)
{
    kol(r, "dowod", tekstSql(dowod));
    kol(r, "firma", tekstSql(k.nazwa));
    kol(r, "adres", tekstSql(k.adres));
    kol(r, "nip", tekstSql(k.nip));
}

// The register dates of a purchase-side row: the receipt and purchase
// dates default to the VAT date.
inline void datyZakupuWiersza(asql &r, TDate data_vat, TDate data_zaku, TDate data_wply, int war_rej)
{
    kol(r, "data_rej", dataOczekujacego(data_vat, war_rej));
    kol(r, "data_zaku", dataOczekujacego(data_zaku.isEmpty() ? data_vat : data_zaku, war_rej));
    kol(r, "data_wply", dataOczekujacego(data_wply.isEmpty() ? data_vat : data_wply, war_rej));
}

// The payment dates, or in a correcting row (variant 2) the dates of the
// bad-debt relief, which the correcting register shows in their place: the
// hidden due and payment dates are not written, so an edit keeps them.
inline void terminyWiersza(asql &r, TDate termin, TDate data_zapl, int war_rej, TDate zd_zdnia, TDate zd_term)
{
    if (war_rej == 2) {
        kol(r, "zd_zdnia", dataKol(zd_zdnia));
        kol(r, "zd_term", dataKol(zd_term));
        return;
    }
    kol(r, "termin", dataKol(termin));
    kol(r, "data_zapl", dataKol(data_zapl));
}

inline void koniecWiersza(asql &r, const QString &rd, const QString &maska, const Znaczniki &z)
{
    kol(r, "rd", tekstSql(rd));
    kol(r, "aktywnosc", tekstSql(maska));
    kol(r, "skasowany", QStringLiteral("'N'"));
    znacznikiWiersza(r, z);
}

// The closing columns of a book row.
inline void koniecKpr(asql &k, const QString &uwagi, TDate termin, TDate data_zapl)
{
    kol(k, "uwagi", tekstSql(uwagi));
    kol(k, "termin", dataKol(termin));
    kol(k, "data_zapl", dataKol(data_zapl));
    kol(k, "skasowany", QStringLiteral("'N'"));
}

inline void poczatekKpr(asql &k, const Tryb &t, int coto, const QString &dowod, const Kontrahent &kon,
                        const QString &opis)
{
    kol(k, "data_kpr", dataKol(t.data_kpr));
    kol(k, "nr_kpr", QString::number(t.ksiega.id_ks));
    kol(k, "coto", QString::number(coto));
    kol(k, "dowod", tekstSql(dowod));
    kol(k, "firma", tekstSql(kon.nazwa));
    kol(k, "adres", tekstSql(kon.adres));
    kol(k, "opis", tekstSql(opis));
}

inline WierszRejestru wierszRejestru(const Tryb &t, const QString &typ, TDate dataVat)
{
    WierszRejestru w;
    w.typ_rej = typ;
    w.war_rej = t.war_rej;
    w.data_numeracji = dataVat;
    if (t.wariant == '4') {
        w.id_edycji = t.id_pozvat;
        w.stara_data = t.stara_data.isEmpty() ? dataVat : t.stara_data;
    }
    return w;
}

inline Zlecenie zlecenieRejestru(const Tryb &t)
{
    Zlecenie z;
    z.ksiega = t.ksiega;
    z.data_kpr = t.data_kpr;
    z.id_rej_z_generatora = t.wariant == '3';
    return z;
}

// A converted amount of the book row (b) or of the register row (r), and
// the rate columns with the currency remark. An edit posts with no rate:
// `rejestr` false keeps the register side in zloty.
struct Przelicznik
{
    const Waluta &w;
    bool rejestr = true;
    bool rej() const { return w.przeliczaj && rejestr; }
    Money b(Money x) const { return w.przeliczaj ? przelicz(x, w.kurs_kpr, w.przelicznik) : x; }
    Money r(Money x) const { return rej() ? przelicz(x, w.kurs_rej, w.przelicznik) : x; }
    void kursKpr(asql &l, const char *uwagaPole, const QString &uwaga) const
    {
        if (!w.przeliczaj) {
            kol(l, uwagaPole, tekstSql(uwaga));
            return;
        }
        kol(l, "kurs", kursTekst(w.kurs_kpr, w.przelicznik));
        kol(l, "waluta", Tdm::sts(w.kod, 3));
        kol(l, uwagaPole,
            tekstSql(uwagaKursu(uwaga, w.przelicznik, w.kod, kursFormy(w.kurs_kpr), dataKursuTekst(w.data_kpr))));
    }
    void kursRej(asql &l, const QString &uwaga) const
    {
        if (!rej()) {
            kol(l, "uwagi_vat", tekstSql(uwaga));
            return;
        }
        kol(l, "kurs", kursTekst(w.kurs_rej, w.przelicznik));
        kol(l, "waluta", Tdm::sts(w.kod, 3));
        kol(l, "uwagi_vat",
            tekstSql(uwagaKursu(uwaga, w.przelicznik, w.kod, kursFormy(w.kurs_rej), dataKursuTekst(w.data_rej))));
    }
};

} // namespace vimo::ksiega
