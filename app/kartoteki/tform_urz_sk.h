#pragma once

#include <ekran_dokowany.h>

#include "urzedy_skarbowe.h"

#include <vdialog.h>

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vimo::grids { class TForm_grid; }

namespace vimo::kartoteki {

// "Urząd Skarbowy": the editor of one tax office.
class TForm_US_edit : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_US_edit(QWidget *owner);

    QLabel *Label_tytul = nullptr;
    QSpinBox *ident = nullptr;
    QLineEdit *Edit_nazwa = nullptr;
    QLineEdit *Edit_adres = nullptr;
    QLineEdit *Edit_konto = nullptr;
    QLineEdit *Edit_konto_pit = nullptr;
    QPushButton *Button_zapisz = nullptr;
    QPushButton *Button_esc = nullptr;
    // -1 new, the row's id when editing, 0 after cancel.
    int idp = -1;

    void Button_zapiszClick();
    void Button_escClick();

protected:
    bool FormKeyDown(QKeyEvent *e) override;
    // The fields as the editor opened, for Esc to ask about what differs.
    void pierwszePokazanie() override;

private:
    QStringList m_naWejsciu;
};

// The tax-office list's own form in the lower panel of the list frame.
class TForm_urz_sk : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    TForm_urz_sk(grids::TForm_grid *owner, int idstart);

    grids::TForm_grid *forma_grida = nullptr;
    int idstart = 0;

    QPushButton *Button_esc = nullptr;
    QPushButton *Button_enter = nullptr;
    QPushButton *Button_F3 = nullptr;
    QPushButton *Button_F4 = nullptr;
    QPushButton *Button_Del = nullptr;

    void FormShow() override;
    void Button_escClick();
    void Button_enterClick();
    void Button_DelClick();
    void Button_FxClick(bool nowy);
    // Reads the list again and goes to the row whose `pole` is `wartosc`
    // (the first row when there is none).
    void odswiez(const char *pole, int wartosc);

protected:

private:
    QString pole(const char *nazwa) const;
    int id() const;
    void zamknij();
};

// Opens the tax-office list docked on the main panel, on the office with
// code `idstart` when it is above 0; `wroc_do` gets the focus back. Once
// it has closed by "Wskazanie [Enter]", dm().urzad_skarbowy holds the
// picked office with `jest` true; in every other case `jest` is false.
// Returns the list frame (it frees itself when it closes).
grids::TForm_grid *pokaz_urzedy_skarbowe(QWidget *owner, int idstart, QWidget *wroc_do);

} // namespace vimo::kartoteki
