#pragma once

#include <QStringList>

#include <vdialog.h>

#ifndef Q_MOC_RUN
#include <tdm_types.h>
#endif

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vimo::registers {

// "Kontrahent": the modal editor of one contractor.
class TForm_kon_edit : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_kon_edit(QWidget *owner);

    QLineEdit *Edit_logo, *Edit_nazwa, *Edit_adres, *Edit_nip, *Edit_opis, *Edit_nr_dok, *Edit_regon, *Edit_pesel,
        *Edit_tel, *Edit_konto, *Edit_email, *Edit_nazwa_plus, *Edit_adres_plus, *Edit_uwagi;
    QCheckBox *CB_GTU_TP, *CB_GTU_MK, *CB_GTU_VAT_RR, *CB_GTU_IMP, *CB_GTU_RO;
    QLabel *Label_za_dluga_nazwa, *Label_za_dlugi_adres;
    QPushButton *Button_zapisz, *Button_anuluj, *Button_F7;
    QLabel *Label_czekaj;

    int idk = -1;   // -1 new, the id after a save, 0 after cancel
    bool nowy = true;

    void ustaw(const rkontr &k);
    rkontr odczytaj() const;
    void Button_zapiszClick();
    void Button_anulujClick();
    // "pobierz z GUS/VIES [F7]": fills the fields from VIES or the register.
    void Button_F7Click();

protected:
    bool FormKeyDown(QKeyEvent *e) override;
    // The window's close box and Alt+F4 do what Esc does.
    void closeEvent(QCloseEvent *e) override;

private:
    void sprawdzDlugosc();
    int m_id = -1;
    // The fields as ustaw filled them (dialogi::stanPol): Esc asks about
    // what differs.
    QStringList m_naWejsciu;
};

// The modal editor; the saved id, 0 when cancelled.
int edytuj_kontrahenta(QWidget *owner, const rkontr &kontr);

} // namespace vimo::registers
