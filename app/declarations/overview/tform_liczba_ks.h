#pragma once

// "Liczba ksiegowań": each chosen firm's book entries and basic VAT
// register rows of the work month and of the year so far, on the list
// frame, with the table print.

#include "tform_lista_przegladu.h"

#include <przeglad_firm.h>

#include <vector>

namespace vimo::overview {

class TForm_liczba_ks : public TForm_lista_przegladu
{
    Q_OBJECT
public:
    explicit TForm_liczba_ks(grids::TForm_grid *owner);

protected:
    void linieDruku(grids::rparamstamp &p) const override;
};

// Builds the list over `dane` and docks it into the main panel; the focus
// goes back to `wroc_do` when it closes. The caller shows the wait panel,
// the list's show takes it away.
grids::TForm_grid *show_booking_counts(QWidget *owner, QWidget *wroc_do, const std::vector<rama::Tile_ks> &dane);

} // namespace vimo::overview
