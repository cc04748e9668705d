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

// Whether the summaries ask which books to cover: only when the firm keeps
// more than one book in the work year, and (L, F6, F8) only on an unfiltered
// grid, whose rows are the browser's book alone.
bool pytacOKsiegi(size_t ileKsiag, bool przefiltrowana, bool takzePoFiltrze);
// The books' ids joined by ", ".
QString idKsiag(const arlista_qx &ksiegi);
std::vector<int> idKsiagLista(const arlista_qx &ksiegi);
// "Księga: \"name\"" for one book, "Wszystkie księgi" for all.
QString tytulDochodu(const raktywna_ksiega &ksiega, bool wszystkie);

} // namespace vimo::ksiega
