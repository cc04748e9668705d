#pragma once

// The PIT-5 advance of one partner for one period, every amount cumulative
// from 1 January: what F4 gathers from the book, the partner's share, and
// the recomputation of every derived amount. No widgets.

#include "skala_pit5.h"

#include <money.h>
#include <tdm_types.h>

#include <QString>

#include <vector>

namespace vimo::db { class Connection; }

namespace vimo::pit5 {

// The period of an advance: month 1..12 or quarter 1..4 of the work year.
struct OkresPit5
{
    int rok = 0;
    int za_okres = 1;
    bool miesiecznie = true;
    int typ_m_k() const { return miesiecznie ? 1 : 3; }
    int mcKonca() const { return miesiecznie ? za_okres : 3 * za_okres; }
    TDate data1() const { return TDate::fromYmd(rok, 1, 1); }
    TDate data2() const;
    // Form 15 up to 2021, 16 from 2022 (no health insurance from the tax).
    int verdekl() const { return rok <= 2021 ? 15 : 16; }
    // A linear taxpayer deducts the health contribution from income from
    // the June 2022 advance (the second quarter's) on.
    bool zdrowotnaOdDochodu(bool liniowy) const { return liniowy && (rok > 2022 || (rok == 2022 && mcKonca() >= 6)); }
};

// What the screen holds typed (or carried over) and F4 gathered.
struct DanePit5
{
    Money prz_k, kosz_k;
    Money prz_i1, kosz_i1, prz_i2, kosz_i2;
    Money prz_n1, kosz_n1, prz_n2, kosz_n2;
    Money dochzw, straty;
    Money zus, odld1, odld2, odld3;
    Money zwi_podst;
    Money zdr, odlp1, odlp2;
    Money zaliczki;
    Money ogr, rem, ods;
    int wariant = 2;
    int verdekl = 16;
    // odld1 is the health contribution, held to lim_zdr of the scale.
    bool zdrowotnaOdDochodu = false;
    // The most of the health contribution deductible from the tax in the
    // months of the period (form 15; 0: no limit known).
    Money lim_zdr_podatku;
};

struct WynikPit5
{
    Money doch_k, str_k, doch_i1, str_i1, doch_i2, str_i2, doch_n1, str_n1, doch_n2, str_n2;
    Money prz_s, kosz_s, doch_s, str_s;
    Money dochod, dochod_poodl, podstawa, podat, podat_po;
    Money zal, zal_suma, zal_po, dozap1, dozap_razem;
    // The typed amounts as the computation corrected them.
    Money ogr, odld1, zdr;
};

// Refused (nullopt, with the reason in `blad`) without a scale row: a tax
// of 0 would pass for a computed advance.
std::optional<WynikPit5> przelicz(const DanePit5 &d, const SkalaPodatku &s, const rtyp_pit &typ,
                                  QString *blad = nullptr);

// A variant other than 1 or 2 reads as 2, the default.
int wariantZUstawienia(int zapisany);

// The partner's share of a book amount: kwota * udzial / 100, to grosze.
Money udzialWspolnika(Money kwota, Money udzial);

struct SumyKsiegi
{
    Money przychod;
    Money koszty;
};

// The book rows of the active books from d1 to d2: not deleted, entries
// only (coto below 90).
SumyKsiegi sumyKsiegi(db::Connection &f, const std::vector<int> &ksiegi, TDate d1, TDate d2);

// The stock change: costs + opening - closing; negative costs move into
// the revenue.
SumyKsiegi poZmianieZapasu(SumyKsiegi s, Money otwarcie, Money zamkniecie);

// One line of the stock dialog: a book's opening stock-taking of the year
// counts when dated by the period's end; the edit is preset with the
// book's latest stock-taking of the period.
struct RemanentKsiegi
{
    int id_ks = 0;
    QString nazwa;
    bool liczy = false;   // the edit shows, the opening value counts
    Money otwarcie;
    Money ostatni;        // the edit's preset
    QString uwaga;        // "rem. w dniu <date>" or "BRAK REMANENTU"
};
std::vector<RemanentKsiegi> remanentyKsiag(db::Connection &f, const arlista_qx &ksiegi, TDate data2);

} // namespace vimo::pit5
