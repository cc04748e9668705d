#pragma once

#include "kolory.h"
#include "vdialog.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace vimo::dialogi {

// The message box: a coloured title panel over two single-line texts.
class TForm_info : public VDialog
{
    Q_OBJECT
public:
    // -666 seconds: close at once after showing.
    static constexpr int kZamknijOdRazu = -666;

    explicit TForm_info(QWidget *owner);

    // Fills the box as the message routines do; `sekundy` > 0 counts down.
    void ustaw(const QString &tytul, const QString &linia1, const QString &linia2, TColor kolorPanelu,
               TColor kolorTytulu, int sekundy);

    QLabel *Panel1 = nullptr;
    QLabel *Label_info1 = nullptr;
    QLabel *Label_info2 = nullptr;
    QPushButton *Button_ok = nullptr;
    QCheckBox *CheckBox_close = nullptr;
    QTimer *Timer_autoclose = nullptr;

    int eet = 0;

    void Timer_autocloseTimer();
    void CheckBox_closeClick();
    void Button_okClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    void pokazOdliczanie();
};

void pokaz_info(QWidget *owner, const QString &tytul, const QString &linia1, const QString &linia2,
                TColor kolorPanelu, TColor kolorTytulu);
void pokaz_info_czas(QWidget *owner, const QString &tytul, const QString &linia1, const QString &linia2,
                     TColor kolorPanelu, TColor kolorTytulu, int sekundy);
// Shows the box, then writes the two lines joined by one blank to the error
// log under the place tag.
void pokaz_info_log(QWidget *owner, const QString &tytul, const QString &linia1, const QString &linia2,
                    TColor kolorPanelu, TColor kolorTytulu, const QString &miejsce);

} // namespace vimo::dialogi
