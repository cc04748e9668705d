#pragma once

#include "wydruk_ksiegi.h"

#include <podsumowanie.h>

namespace vimo::ksiega {

// The 13 items of the month and year-to-date summaries, trimmed as the
// work year asks: up to 2016 the R&D and free-column rows are left out,
// later they are left out only when both are empty.
printing::tlista pozycjePodsumowania(const SumyKsiegi &s, int rok);
// "Podsumowanie miesiąca Marzec 2024r." and its year-to-date twin.
QString tytulPodsumowania(bool miesiac, int rok, int mc, bool wszystkieKsiegi);
// The sums for L (the work month) or F6 (from 1 January) over the chosen
// books, or, for L on a filtered grid, over the rows it shows.
SumyKsiegi sumyPodsumowania(db::Connection &f, const std::vector<int> &ksiegi, bool miesiac, int rok, int mc);
SumyKsiegi sumyWierszy(const std::vector<WierszDruku> &wiersze);

} // namespace vimo::ksiega
