#pragma once

#include "narzedzia_importu.h"

#include <vdialog.h>

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vimo::kwoty { class PoleKwoty; }
namespace vimo::dialogi { class PoleDaty; }
namespace vimo::import {

// "Modyfikacja pozycji importu": one row of the import table; the
// document's fields only on its first row.
class TForm_imp_F4 : public dialogi::VDialog
{
    Q_OBJECT
public:
    TForm_imp_F4(QWidget *owner, const EdycjaWiersza &e, bool first, int mode, const QStringList &stawki,
                 const QString &vat_ub, Money vat_a);

    bool ico = false;
    EdycjaWiersza edycja() const;

    QLineEdit *Edit_dokument;
    dialogi::PoleDaty *DateEdit_data;
    dialogi::PoleDaty *DateEdit_data2;
    dialogi::PoleDaty *DateEdit_data3;
    kwoty::PoleKwoty *CurrencyEdit2;
    kwoty::PoleKwoty *CE_netto;
    QLabel *Label_stvat;
    QComboBox *ComboBox_stvat;
    kwoty::PoleKwoty *CE_VAT;
    QLabel *Label_brutto;
    QPushButton *Button_vat_a;
    QCheckBox *CB_art100;
    QCheckBox *CB_art129;
    QCheckBox *CB_art28b;
    QCheckBox *CB_MPP;
    QCheckBox *CB_FP;
    // The document's JPK markers: shown when the screen imports them.
    QWidget *Panel_gtu;
    QLabel *Label_GTU;
    QLabel *Label_sprz;
    QPushButton *Button_GTU;
    QLineEdit *Edit_kontrahent;
    QLineEdit *Edit_adres;
    QLineEdit *Edit_NIP;
    dialogi::PoleDaty *DateEdit_termin;
    dialogi::PoleDaty *DateEdit_zaplacono;
    QLabel *Label_skladowa;
    QPushButton *Button_OK;
    QPushButton *Button_esc;

    // The document's markers as the editor holds them.
    jpk::TProcedureSet SprzAttr;
    jpk::TZakupySet ZakupSet;
    jpk::TGTUSet gtuattr;

    void Button_GTUClick();
    void CB_MPPClick();
    void CB_FPClick();
    void pokaz_gtu();
    void pokaz_gtu_z();
    void Button_OKClick();
    void Button_escClick();

protected:
    bool FormKeyDown(QKeyEvent *e) override;
    void pierwszePokazanie() override;

private:
    void pokaz_brutto();
    // The marker labels as the sets stand (sales or purchases).
    void pokaz_znaczniki();
    static void pogrubiony(QCheckBox *c);
    EdycjaWiersza m_e;
    bool m_first;
    Money m_vat_a;
    int m_mode;
    // The row as it opened, its fields (dialogi::stanPol) and markers: Esc
    // asks about a change, as an entry form does.
    QStringList stan() const;
    QStringList m_naWejsciu;
};

} // namespace vimo::import
