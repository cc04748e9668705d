#pragma once

#include <ekran_dokowany.h>

#include "lista_firm.h"

#include <QWidget>

class QPushButton;

namespace vimo::grids { class TForm_grid; }

namespace vimo::firmy {

// The firm list's own form, docked in the lower panel of the common list
// frame: its buttons and what they do. The frame holds the rows (table
// firmy_qx of the main database) and dispatches the keys.
class TForm_frm : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    explicit TForm_frm(grids::TForm_grid *owner);

    grids::TForm_grid *forma_grida = nullptr;

    QPushButton *Button_esc = nullptr;
    QPushButton *Button_enter = nullptr;
    QPushButton *Button_Del = nullptr;
    QPushButton *Button_F4 = nullptr;
    QPushButton *Button_F3 = nullptr;
    QPushButton *Button_enter_exit = nullptr;

    // Reads the list, positions it on the open firm and lays the grid out;
    // runs once, when the form is first shown.
    void FormShow() override;
    void Button_escClick();
    // Both choosing buttons and the double click; the list closes after a
    // successful choice unless `Sender` is Button_enter.
    void Button_enterClick(QObject *Sender);
    void Button_DelClick();
    // Button_F3 adds a firm, Button_F4 changes the open one.
    void Button_FxClick(QObject *Sender);

    // Enables the buttons for the current row.
    void ustaw_przyciski();
    // Reads the list again and goes to the row of `id` (the first row when
    // it is gone). True when the cursor is on `id`.
    bool odswiez(int id);
    // The id of the current row; 0 when the list is empty.
    int biezace_id() const;

protected:

private:
    QString biezace_pole(const char *pole) const;
    void pokaz(const KomunikatListy &k);
    void fokusGrida();

    ListaFirm m_lista;
};

// Opens the firm list docked on the main panel; `wroc_do` gets the focus
// back when it closes.
void pokaz_firmy(QWidget *owner, QWidget *wroc_do);

} // namespace vimo::firmy
