#pragma once

#include <money.h>
#include <tdm_types.h>

#include <QString>

#include <array>

namespace vimo::srodki {

// What the depreciation plan of one asset is made from: the editor's inputs
// (the rest of the row plays no part in it).
struct DanePlanu
{
    Money wart_pocz;
    Money umorz;
    Money umorz_1;
    Money wsp = Money::fromUnits(1);
    Money stawka; // yearly, in percent
    TDate data_przyj;
    TDate data_wycof;
};

// The plan of the work year: revalued initial value and depreciation, the
// full monthly amount, the twelve months and their sum.
struct Plan
{
    Money wpzakt;
    Money umzakt;
    Money kwm;
    Money kwr;
    std::array<Money, 12> k{};
};

// The one rule by which both the editor and the copy of the previous year
// plan a year: depreciation starts in the month after the asset is taken into
// use, every month gets the full amount until the value is used up and the
// last one the remainder, and the month of withdrawal counts, whatever its
// day (the first included). So a plan carried over the years sums
// exactly to the revalued initial value less what was depreciated before.
Plan wylicz(const DanePlanu &d, int rok);

// Why no plan can be made of `d`: the revalued initial value (value ×
// coefficient) or the revalued depreciation ((depreciation + one-off) ×
// coefficient) past what its column holds (DECIMAL(13,2)), exactly, in the
// program's words with the value; empty when it fits. wylicz is asked only
// of data taken so. One of the two, for the field that forms only it.
QString uwagaWartosciAkt(const DanePlanu &d);
QString uwagaUmorzeniaAkt(const DanePlanu &d);
QString uwagaPlanu(const DanePlanu &d);

// x × y of two exact amounts, rounded once to grosze by the program's rule.
Money iloczyn2(Money x, Money y);
// stawka × wartosc / 100 / 12, rounded to grosze: the full monthly amount.
Money kwotaMiesieczna(Money stawka, Money wartosc);

} // namespace vimo::srodki
