#pragma once

namespace vimo {

class TMain_form;

// Gives the main menu the tax-table editors, the exchange rates, the VIES
// and company-register look-ups and the overviews across firms.
void dodaj_polecenia_uslug(TMain_form &okno);

} // namespace vimo
