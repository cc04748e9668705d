#pragma once

// "Informacja o deklaracjach": the chosen firms' declaration states of the
// work period on the list frame, with the filter "Do wykonania" and the
// table print.

#include "przeglad_deklaracji.h"

#include <ekran_dokowany.h>

#include <vector>

class QPushButton;

namespace vimo::grids { class TForm_grid; }

namespace vimo::overview {

class TForm_dekl_infall : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    explicit TForm_dekl_infall(grids::TForm_grid *owner);

    grids::TForm_grid *forma_grida;
    QPushButton *Button_esc = nullptr;
    QPushButton *Button_druk = nullptr;

    void FormShow() override;
    void Button_escClick();
    void Button_drukClick();
};

// Builds the list over `dane` and docks it into the main panel; the focus
// goes back to `wroc_do` when it closes. The caller shows the wait panel,
// the list's show takes it away.
grids::TForm_grid *show_declaration_overview(QWidget *owner, QWidget *wroc_do,
                                             const std::vector<overview::Tinfo_dekl> &dane);

} // namespace vimo::overview
