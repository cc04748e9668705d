#pragma once

#include "okres_wybor.h"
#include "vdialog.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace vimo { struct refekt; }

namespace vimo::dialogi {

// The period chooser: a month range, one month or a quarter. The arrows of
// each edit are the spin box's own.
class TForm_mce : public VDialog
{
    Q_OBJECT
public:
    TForm_mce(QWidget *owner, const OkresWybor &okres, int rok);

    QLabel *Label_tyt = nullptr;
    QLabel *Label_rok = nullptr;
    QSpinBox *e_od = nullptr;
    QSpinBox *e_do = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_esc = nullptr;
    bool retval = false;

    const OkresWybor &okres() const { return m_okres; }

    void e_odChange();
    void e_doChange();
    void Button_OKClick();
    void Button_escClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    void pokaz();
    OkresWybor m_okres;
    bool m_pokazuje = false;
};

void podaj_zakres_miesiecy(QWidget *owner, int startMc, bool startEdytowalny, refekt &wynik);
void podaj_miesiac(QWidget *owner, int startMc, refekt &wynik);
void podaj_kwartal(QWidget *owner, refekt &wynik);

} // namespace vimo::dialogi
