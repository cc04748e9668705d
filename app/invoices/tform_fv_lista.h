#pragma once

#include "faktury.h"

#include <QWidget>

class QPushButton;

namespace vimo::db {
class Connection;
}
namespace vimo::grids {
class TForm_grid;
}

namespace vimo {

// "LISTA FAKTUR": the invoices of the work year with their rate breakdown,
// in the common list frame; Del deletes the invoice of the current row.
class TForm_FV_lista : public QWidget
{
    Q_OBJECT
public:
    TForm_FV_lista(grids::TForm_grid *frame, db::Connection &firma, int rok);

    grids::TForm_grid *forma_grida;
    QPushButton *Button_esc;
    QPushButton *Button_Del;

    // Reads the list again and puts the current row on the invoice `id`.
    void odswiez(double id = 0);
    void Button_DelClick();
    // The invoice key of the current row (a breakdown row gives its invoice's).
    int64_t biezacyKlucz();

private:
    db::Connection &m_firma;
    int m_rok;
};

// Builds the frame with the list docked into it; the caller shows it.
grids::TForm_grid *utworz_liste_faktur(QWidget *owner, db::Connection &firma, int rok);

} // namespace vimo
