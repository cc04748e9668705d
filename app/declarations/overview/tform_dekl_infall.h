#pragma once

// "Informacja o deklaracjach": the chosen firms' declaration states of the
// work period on the list frame, with the filter "Do wykonania" and the
// table print.

#include "przeglad_deklaracji.h"
#include "tform_lista_przegladu.h"

#include <vector>

namespace vimo::overview {

class TForm_dekl_infall : public TForm_lista_przegladu
{
    Q_OBJECT
public:
    explicit TForm_dekl_infall(grids::TForm_grid *owner);

protected:
    void linieDruku(grids::rparamstamp &p) const override;
};

// Builds the list over `dane` and docks it into the main panel; the focus
// goes back to `wroc_do` when it closes. The caller shows the wait panel,
// the list's show takes it away.
grids::TForm_grid *show_declaration_overview(QWidget *owner, QWidget *wroc_do,
                                             const std::vector<overview::Tinfo_dekl> &dane);

} // namespace vimo::overview
