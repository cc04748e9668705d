#pragma once

#include <pole_daty.h>
#include <pole_kwoty.h>

#include "srodki_trwale.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vimo::dane { class ClientDataSet; }
namespace vimo::srodki {

// "Środek trwały": one fixed asset of the work year and its plan.
class TForm_st_edit : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_st_edit(QWidget *owner);

    QLineEdit *Edit_opis, *Edit_nr_ewid, *Edit_klasyf, *Edit_fv;
    dialogi::PoleDaty *DE_nab, *DE_uzytk, *DE_wyc, *DE_sprz;
    kwoty::PoleKwoty *CE_wpocz, *CE_umorz, *CE_umorz1, *CE_wsp, *CE_stawka;
    QComboBox *CB_grupa;
    // "Nr klas.", a whole number: read as the amount fields read, a letter
    // refused at its key, never taken as 0.
    kwoty::PoleKwoty *VE_nr;
    QLabel *L_wpzakt, *L_umzakt, *L_kwr, *L_kwm;
    QLabel *L_k[12];
    QPushButton *Button_OK, *Button_ESC;

    bool nowy = true;
    int idk = 0;
    srodki::Plan plan;

    // The editor's inputs as typed (amounts with a comma or point).
    srodki::SrodekTrwaly dane() const;
    void wylicz();
    void DE_sprzExit();
    void Button_OKClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void reject() override;

private:
    // The fields as the caller filled them (dialogi::stanPol): Esc asks
    // about a change, as an entry form does.
    QStringList m_naWejsciu;
};

// The list's entry routines: the key of the row saved, 0 for nothing.
int dodaj_srodek_trwaly(QWidget *owner);
int edytuj_srodek_trwaly(QWidget *owner, dane::ClientDataSet &ds);

} // namespace vimo::srodki
