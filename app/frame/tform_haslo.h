#pragma once

#include <vdialog.h>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vimo::rama {

// "Podaj hasło": the password prompt guarding service functions.
class TForm_haslo : public dialogi::VDialog
{
    Q_OBJECT
public:
    TForm_haslo(QWidget *owner, const QString &tytul);

    QLabel *Label_tytul = nullptr;
    QLineEdit *Edit_haslo = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_esc = nullptr;

    void Button_OKClick();
    void Button_escClick();

protected:
    bool FormKeyDown(QKeyEvent *e) override;
};

// 1 when the entry is `haslo` or the service password, 0 when neither,
// -1 when the prompt was cancelled.
int podaj_haslo(QWidget *owner, const QString &tytul, const QString &haslo);

// Whether a service screen may open: at once in a session signed in with the
// administrator master password, otherwise after the service password. A
// wrong one is told; a cancelled prompt says nothing.
bool dostep_serwisowy(QWidget *owner);

} // namespace vimo::rama
