#pragma once

// The partners' monthly health contribution: on the general rules (table
// zdrow2, from the income of the month before, at the rate of skala_zdr
// and at least its minimum) and on the lump sum (table zdrow, a fixed
// amount by the cumulative revenue's bracket of skala_zdr_rycz). The month
// rows of a partner's year, what "Wylicz [F4]" proposes, the recomputation
// and the save. No widgets.

#include <money.h>
#include <tdm_types.h>

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vimo::db { class Connection; }

namespace vimo::health {

// ---- the month rows ----

// One row of zdrow2 (general rules) or zdrow (lump sum); the columns the
// other table lacks stay empty.
struct WierszZdrowotnej
{
    int id = 0;
    int mc = 0;
    int typ = 0;
    std::optional<Money> prz_k1, kosz_k1, ubezp_spol1, inny_przychod1, inny_koszt1;
    std::optional<Money> prz_k2, kosz_k2, ubezp_spol2, inny_koszt2;
    std::optional<Money> prz_k, kosz_k, ubezp_spol, remanent;
    std::optional<Money> podstawa, zdrowotne;
    // Where the saved social insurance came from (zus_zrodlo): 'D' a
    // declaration, 'W' typed, 'P' proposed by the program; 0 in a row
    // saved before it was kept.
    char zus_zrodlo = 0;
    QString opis;
    QString kto;
    QString kiedy;
};

QString nazwaMiesiaca(int mc);

// The partner's rows of the year ordered by month. The lump sum's podstawa
// is derived: revenue less insurance and other deductions, not below 0.
std::vector<WierszZdrowotnej> wierszeOgolne(db::Connection &f, int idwsp, int rok);
std::vector<WierszZdrowotnej> wierszeRycz(db::Connection &f, int idwsp, int rok);

// Inserts, in one transaction, the months of the partner's year that have
// no row yet (one row per partner, year and month, never a second). A
// general-rules row takes over a lump-sum row of its month that holds a
// contribution, with the sums of months 1..mc. Returns how many were
// inserted; throws the database's error, with nothing inserted.
int utworzMiesiaceOgolne(db::Connection &f, int idwsp, int rok, bool liniowy);
int utworzMiesiaceRycz(db::Connection &f, int idwsp, int rok);

// The warning the screen shows when the contribution of year `rok` (the
// income month's year on the general rules) has no rates of its own in
// skala_zdr (skala_zdr_rycz for the lump sum); empty when it has them.
QString ostrzezenieStawek(db::Connection &m, bool ryczalt, int rok);

// The text of "Sumuj [L]": one line per month with running totals,
// lines ended by a carriage return.
QString podsumowanie(const std::vector<WierszZdrowotnej> &wiersze, bool ryczalt);

// ---- general rules ----

struct WejscieOgolne
{
    Money przychod, koszty, zus, inne_przychody, inne_koszty;
    Money dochody_wczesniej; // the incomes of the earlier months
    Money procent;
    Money minimalne;
};

struct WynikOgolne
{
    Money dochod;   // cumulative, not below 0
    Money podstawa; // not below 0
    Money zdrowotne;
    bool minimalne = false; // the minimum applied ("minimalne")
};

WynikOgolne przeliczOgolne(const WejscieOgolne &we);

// January 2022 is typed by hand under the old rules.
bool recznieWStyczniu2022(int rok, int mc);
Money proponowanaStyczen2022();

struct MiesiacDochodu
{
    int mc = 0;
    Money dochod;
};

struct PropozycjaOgolne
{
    int rokDochodu = 0;
    int mcDochodu = 0;
    QString okres;           // "1-" month "." year
    WejscieOgolne we;
    QString zrodloZus;       // where the proposed social insurance comes from
    char rodzajZus = 'P';    // 'D' a declaration, 'W' typed before, 'P' proposed
    std::vector<MiesiacDochodu> wczesniej; // the earlier months' own incomes
};

struct ZusDoKonca
{
    Money zus;      // cumulative from 1 January
    QString zrodlo; // the dialog's note on where it comes from
    char rodzaj = 'P'; // as WierszZdrowotnej::zus_zrodlo
};

// Whether a row's saved insurance is known: typed or taken from a
// declaration. A proposal is not, and neither is an amount of 0 saved
// before the source was kept (it cannot be told from "nothing held").
bool zusZnany(const WierszZdrowotnej &w);

// The social insurance from 1 January to the end of month `mc` of `rok`,
// the same whether the partner's advances are monthly or quarterly: the
// latest saved PIT-5 whose period ends with the month; else the known
// amount saved for the row `biezacy` (what was typed stays); else from
// what is known before the month (the saved PIT-5s and the known amounts
// of the rows of `wiersze`, the partner's rows of `rok`): the last of it
// followed, up to a later saved PIT-5, by that PIT-5 spread over the
// months, or without one by the last known monthly amount carried forward
// (from the end of the year before when nothing of `rok` is known). All of
// it counts from the firm's first month of activity in `rok` (the first
// with an entry in the book, the lump-sum or a VAT register, or with the
// partner's health month saved with a contribution above 0; January when
// the firm ran in December of the year before or nothing tells): the months
// before it have no insurance, and the note says where it was counted from.
ZusDoKonca zusDoKoncaMiesiaca(db::Connection &f, int idwsp, int rok, int mc, const WierszZdrowotnej &biezacy,
                              const std::vector<WierszZdrowotnej> &wiersze);

// What F4 proposes for month `mc` of year `rok` on the row `biezacy`: the
// income month's book sums of the partner's share, the social insurance to
// the end of the income month (zusDoKoncaMiesiaca), the typed amounts kept
// in the row, the incomes of the earlier months from the rows of the income
// month's year (a month whose insurance was only proposed counts what is
// known now: a quarter's PIT-5 saved since spreads over its months, less
// what was typed for them), and the rate and minimum of that year.
PropozycjaOgolne zaproponujOgolne(db::Connection &f, db::Connection &m, int idwsp, int rok, int mc,
                                  const std::vector<int> &ksiegi, const WierszZdrowotnej &biezacy);

// The earlier months' incomes from the rows of the income month's year:
// month k's cumulative income is held by the row of month k + 1.
std::vector<MiesiacDochodu> dochodyWczesniejszych(const std::vector<WierszZdrowotnej> &wiersze, int mcDochodu);

struct WynikZapisu
{
    bool ok = false;
    QString blad;
};

// The insurance is stored with its source: the proposal's, or typed when
// it differs from what was proposed.
WynikZapisu zapiszOgolne(db::Connection &f, int id, const PropozycjaOgolne &p, const WejscieOgolne &we,
                         const WynikOgolne &w, const QString &kto);
WynikZapisu zapiszReczne(db::Connection &f, int id, Money zdrowotne, const QString &kto);

// ---- lump sum ----

struct ProgiRycz
{
    std::array<Money, 5> przych_do{};
    std::array<Money, 5> kwota{};
};

ProgiRycz progiRycz(db::Connection &m, int rok);

struct WynikRycz
{
    Money podstawa;
    Money zdrowotne;
    int prog = 0; // 1..5
};

// "Not exceeding" a bound puts the base into its bracket (60 000.00 into
// the first, 300 000.00 into the second); a base above every bound falls
// into the last bracket with a bound, never to a contribution of 0.
WynikRycz przeliczRycz(Money przychod, Money zus, Money inne, const ProgiRycz &p);

struct PropozycjaRycz
{
    Money przychod; // cumulative from 1 January to the end of the month
    Money zus;
    QString zrodloZus; // where the proposed insurance comes from
    char rodzajZus = 'P';
    Money inne;     // proposed as the earlier months' sum
    Money p0, z0, r0; // what the earlier months stored
};

// The insurance to the end of the month as on the general rules: the
// lump-sum summary ending with the month, else the known amount saved for
// the month, else what is known before it (summaries, the known months)
// with a later summary spread or the last monthly amount carried.
PropozycjaRycz zaproponujRycz(db::Connection &f, int idwsp, int rok, int mc, const std::vector<int> &ksiegi);

// Stores the month's own part: the cumulative figures less the earlier
// months' stored parts, the insurance with its source.
WynikZapisu zapiszRycz(db::Connection &f, int id, const PropozycjaRycz &p, Money przychod, Money zus, Money inne,
                       Money zdrowotne, const QString &kto);

} // namespace vimo::health
