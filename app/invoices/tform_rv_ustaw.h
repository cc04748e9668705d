#pragma once

#include <vdialog.h>

#include <QStringList>

#ifndef Q_MOC_RUN
#include <tdm_types.h>
#endif

class QCheckBox;
class QDateEdit;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vimo::faktury {

// "FAKTUROWANIE - USTAWIENIA": the seller printed on the firm's invoices and
// the defaults of a new invoice; OK writes them through Tdm::konfFV.
class TForm_RV_ustaw : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_RV_ustaw(QWidget *owner);

    QLineEdit *Edit_nazwa, *Edit_adres, *Edit_nazwisko, *Edit_miasto;
    QLineEdit *Edit_konto1, *Edit_konto2, *Edit_konto3;
    QRadioButton *RB1, *RB2, *RB3;
    QRadioButton *RB_wprzod, *RB_wtyl;
    QLineEdit *Edit_forma;
    QSpinBox *VE_dni;
    QLineEdit *Edit_rc_1, *Edit_rc_2, *Edit_rc_3;
    QPushButton *Button_OK, *Button_esc;

    // Fills the controls from the record.
    void ustaw(const rfv_konf &k);
    // The record as the controls hold it.
    rfv_konf odczytaj() const;
    void Button_OKClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    // The settings as they were read at the show (dialogi::stanPol): Esc
    // over a change asks whether to save it.
    QStringList m_naWejsciu;
};

// Opens the settings form modally.
void pokaz_ustawienia_fv(QWidget *owner);
} // namespace vimo::faktury
