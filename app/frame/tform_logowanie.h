#pragma once

#include <functional>

#include <vdialog.h>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vimo::rama {

// "Zaloguj": the operator's sign-in. Closes only on a successful login
// (Accepted) or when the program is to end (Rejected: the fifth wrong try
// or "Anuluj" confirmed; the workstation is then already unregistered).
class TForm_logowanie : public dialogi::VDialog
{
    Q_OBJECT
public:
    static constexpr int kProby = 5;

    explicit TForm_logowanie(QWidget *owner);

    QLabel *Label_tytul = nullptr;
    QLineEdit *Edit_login = nullptr;
    QLineEdit *Edit_haslo = nullptr;
    QLabel *Label_blad = nullptr;
    QPushButton *Button_zaloguj = nullptr;
    QPushButton *Button_anuluj = nullptr;
    int bledy = 0;

    void Button_zalogujClick();
    void Button_anulujClick();

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void zalogowany(const QString &login, const QString &nazwa, bool serwisowa);
};

// True when ADM signed in with the administrator master password.
extern bool sesja_serwisowa;

// Asks twice for the administrator's first password. OK runs `ustaw` with
// the box and the password (trimmed) before the box closes: false (the
// write failed and said so over the box) keeps it open with what was typed.
// True once set, false when cancelled.
bool podaj_nowe_haslo(QWidget *owner, const QString &login,
                      const std::function<bool(QWidget &, const QString &)> &ustaw);

} // namespace vimo::rama
