/*
 * Declares a dialog that keeps a list and the editor of one row in a single window. CDS feeds the
 * grid, and tid carries the identity of the edited row from the opening of the editor to the save.
 */
#pragma once

#include "opisy.h"

#include <client_dataset.h>
#include <vdialog.h>

#include <QStringList>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vimo::grids { class TJvDBGrid; }

namespace vimo::kartoteki {

// "Lista opisów zdarzeń gospodarczych": the standard descriptions the
// book's entry forms offer.
class TForm_opisy : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_opisy(QWidget *owner);
    ~TForm_opisy() override;

    QFrame *Panel_grida = nullptr;
    QLabel *Label_tytul = nullptr;
    grids::TJvDBGrid *Grid = nullptr;
    // Held by value, while the widgets are Qt children; the destructor detaches the grid from it.
    dane::ClientDataSet CDS;
    QPushButton *Button_esc = nullptr;
    QPushButton *Button_F3 = nullptr;
    QPushButton *Button_F4 = nullptr;
    QPushButton *Button_Del = nullptr;

    QFrame *Panel_edycji = nullptr;
    QLineEdit *Edit_opis = nullptr;
    // In the order of opisy::kLitery.
    std::array<QCheckBox *, 5> CB_dotyczy{};
    QRadioButton *RB_wszystkich = nullptr;
    QRadioButton *RB_wybranej = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *Button_anuluj = nullptr;
    QPushButton *Button_zapisz = nullptr;

    // The id of the row being edited, or -1 for a new record; set each time the editor opens.
    int tid = -1;

    void FormShow();
    void Button_escClick();
    void Button_F3Click();
    void Button_F4Click();
    void Button_DelClick();
    void Button_zapiszClick();
    void Button_anulujClick();
    void ustaw_przyciski();
    // An id of 0 or less goes to the first row.
    void odswiez(int id);

protected:
    bool FormKeyDown(QKeyEvent *e) override;

private:
    void otworzEdycje();
    void zamknijEdycje();
    int biezaceId();

    // The edit panel as it opened (dialogi::stanPol): Esc asks about a
    // change, as an entry form does.
    QStringList m_naWejsciu;
};

void pokaz_opisy(QWidget *owner);

} // namespace vimo::kartoteki
