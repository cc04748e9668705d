#pragma once

#include "vdialog.h"

#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace vimo::grids {

class TMgrid;

// "Zestawy filtrów": the saved filter sets of a grid, to apply, add, rename
// and delete. Closes with 13 when confirmed with changes, else 27.
class TFEditFilters : public dialogi::VDialog
{
    Q_OBJECT
public:
    TFEditFilters(QWidget *owner, TMgrid *grid, bool editable = true);

    QPushButton *btnCancel = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnAdd = nullptr;
    QLineEdit *Edit1 = nullptr;
    // One name edit per set, in the grid's order.
    std::vector<QLineEdit *> edits;
    std::vector<QPushButton *> btnUse;
    std::vector<QPushButton *> btnEdit;   // "Edytuj nazwę"
    std::vector<QPushButton *> btnDelete;

    // The caller's save of the sets, run by "Zatwierdź" over changes before
    // the dialog closes: false (the save failed and said so) keeps the
    // dialog open with what was typed, to be saved again.
    std::function<bool()> zapis;

    void btnOkClick();
    void btnCancelClick();
    void btnAddClick();

protected:
    bool FormKeyDown(QKeyEvent *e) override;

private:
    void zbuduj();
    TMgrid *FMgrid;
    bool Feditable;
    QString oldFiltr;
    bool edited = false;
    QWidget *m_wiersze = nullptr;
    QVBoxLayout *m_uklad = nullptr;
};

} // namespace vimo::grids
