#pragma once

#include <vdialog.h>

#ifndef Q_MOC_RUN
#include <client_dataset.h>
#endif

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

namespace vimo::registers {

class UslugiNip;

// "Statusy wg NIPów": the tax numbers of the rows the register browser
// shows, checked one second after the window appears; only the numbers with
// a problem stay listed.
class TForm_grid_info : public dialogi::VDialog
{
    Q_OBJECT
public:
    TForm_grid_info(QWidget *owner, dane::ClientDataSet &cd1, const QString &typ_rej, const QString &tytul);
    ~TForm_grid_info() override;

    bool przerwij = false;
    dane::ClientDataSet *cd1;
    QString typ_rej;
    QString tytul;

    QTableWidget *gridtext;
    QLabel *Label_t, *Label_w, *Label_komunikat;
    QProgressBar *ProgressBar1;
    QPushButton *Button_break, *Button_esc, *Button_druk;
    QCheckBox *CB_def;
    QTimer *Timer1;

    void sprawdz_nipy();
    void Button_breakClick();
    void Button_escClick();
    void Button_drukClick();

protected:
    void pierwszePokazanie() override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
};

// Ctrl+F6 of the register browser.
void pokaz_statusy_nipow(QWidget *owner, dane::ClientDataSet &cds, const QString &typ_rej, const QString &tytul);

} // namespace vimo::registers
