#pragma once

#include "przelew.h"

#include <pole_kwoty.h>
#include <vdialog.h>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vimo::faktury {

// "Przelew / Wpłata": a free transfer or cash-payment order of the open
// firm to a payee typed or picked from the contractors.
class TForm_przelew : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_przelew(QWidget *owner);

    QLineEdit *Edit_nazwa_d, *Edit_adres_d, *Edit_konto_d;
    QLineEdit *Edit_nazwa_w, *Edit_adres_w, *Edit_konto_w;
    QLineEdit *Edit_tyt_1, *Edit_tyt_2;
    kwoty::PoleKwoty *CE_kwota;
    QLabel *Label_konto_d;
    QRadioButton *RB_przelew, *RB_got;
    QCheckBox *CB_def;
    QPushButton *Button_esc, *Button_druk, *Button_lista;

    // The order as the form holds it.
    faktury::Przelew przelew() const;
    void Button_drukClick();
    void Button_listaClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    void forma();
};

void pokaz_przelew(QWidget *owner);

} // namespace vimo::faktury
