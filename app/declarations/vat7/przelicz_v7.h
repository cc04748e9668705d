#pragma once

#include "pola_v7.h"

namespace vimo::vat7 {

// The edit the user has just left, for the division of the refund.
enum class Zrodlo { brak, inne, bank25, bank60, bank180, rach_vat };

// The whole settlement of an open declaration recomputed: the boxes rounded
// to whole zloty (half away from zero), every total the sum of its rounded
// boxes, the payable tax or the excess, the deductions and the refund cut
// to what the totals allow, the refund's division among its routes and the
// refund requests and attachments that follow. `wersja` is the sheet's
// version (15..22), `rok` the year of the period, `wierszeZd` the number of
// VAT-ZD rows. Running it twice gives what the first run gave.
void przelicz(KwotyV7 &k, ArkuszV7 &a, int wersja, int rok, int wierszeZd, Zrodlo zrodlo = Zrodlo::brak);

// Pages of VAT-ZD attachments: eight rows to a page.
int podzielWGore(int a, int b);

// The refund warning of versions 17 and 18; empty when hidden.
QString uwagaZwrotu(const ArkuszV7 &a);

} // namespace vimo::vat7
