#pragma once

#include <pole_daty.h>
#include <pole_kwoty.h>

#include <QDialog>
#include <QStringList>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace vimo::dane { class ClientDataSet; }
namespace vimo::srodki {

// "Wyposażenie": one equipment item.
class TForm_wypos_edit : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_wypos_edit(QWidget *owner);

    dialogi::PoleDaty *DE_nab, *DE_likw;
    QLineEdit *Edit_fv, *Edit_nazwa, *Edit_poz, *Edit_nr_ewid, *Edit_przycz;
    kwoty::PoleKwoty *CE_wart;
    QPushButton *Button_OK, *Button_ESC;
    int idk = 0;
    bool nowy = true;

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

int dodaj_wyposazenie(QWidget *owner);
int edytuj_wyposazenie(QWidget *owner, dane::ClientDataSet &ds);

} // namespace vimo::srodki
