#pragma once

// The income-tax scale of a PIT-5 advance and the tax on a base. The scale
// rows hold from a year and a month (od_roku, od_mc): the advances of 2022
// changed their scale in June, so the row is chosen by the last month of
// the period the advance covers.

#include <money.h>

#include <QString>

#include <array>

namespace vimo::db { class Connection; }

namespace vimo::pit5 {

struct SkalaPodatku
{
    // Bracket 0 is the tax-free bound (its rate unused); brackets 1..4 are
    // (doch_do2, procent2) .. (doch_do5, procent5).
    std::array<Money, 5> doch_do{};
    std::array<Money, 5> procent{};
    Money stawkalin;
    int wolna = 1;
    // The yearly limit of the health contribution a linear taxpayer deducts
    // from income (0: none).
    Money lim_zdr;
    bool stawki_ok = false;
    // The row found is one of the work year itself, not an earlier year's.
    bool wlasnyRok = false;
};

// The row in force for an advance of year `rok` whose period ends in month
// `mcKonca`: the greatest (od_roku, od_mc) not after it. No row gives
// stawki_ok false and everything 0.
SkalaPodatku wczytajSkale(db::Connection &m, int rok, int mcKonca);

// The tax on `podstawa` (whole zloty). Linear: the linear rate. Scale: the
// rates of brackets 1..4 from the first zloty, the last bracket in use open
// upwards, less the reducing amount (the first bracket's rate on the
// tax-free bound, to grosze) when the right applies and the base does not
// pass the bound of bracket `wolna`; never below 0. Four decimals.
Money podatekWgSkali(Money podstawa, const SkalaPodatku &s, bool liniowy, bool ulga);

// The reducing amount of the scale: procent2 of doch_do1, to grosze.
Money kwotaZmniejszajaca(const SkalaPodatku &s);

// `x` to `miejsc` places, halves away from zero on the magnitude.
Money zaokraglij(Money x, int miejsc);
// a * b / 100 (an amount and a percentage), four decimals, halves away
// from zero.
Money procentZ(Money a, Money procent);
// The same percentage taken to `miejsc` places from the exact product in
// one rounding. Rounding the four-decimal result again carries a half of
// the fifth place up: 501.50 x 33.333 % is 167.164995, at four places
// 167.1650, then 167.17 instead of 167.16.
Money procentZ(Money a, Money procent, int miejsc);

// The message that refuses a computation without a scale row.
QString brakSkali();

} // namespace vimo::pit5
