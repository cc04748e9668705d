#pragma once

#include "vdialog.h"

class QPlainTextEdit;
class QPushButton;

namespace vimo::dialogi {

// The yes/no dialog with a message memo and two buttons.
class TFTakNie : public VDialog
{
    Q_OBJECT
public:
    explicit TFTakNie(QWidget *owner);

    void ustaw(const QString &caption, const QString &komunikat, const QString &przycisk1,
               const QString &przycisk2, int pierwszyFokus);

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    int sel = 1;

    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;
};

// The font size of the next tak_nie memo; every showing applies it and puts
// it back to 16.
extern int takNieRozmiarCzcionki;

// 1 first button, 2 second button (also the close box), 27 Esc.
int tak_nie(QWidget *owner, const QString &caption, const QString &komunikat, const QString &przycisk1,
            const QString &przycisk2, int pierwszyFokus);

} // namespace vimo::dialogi
