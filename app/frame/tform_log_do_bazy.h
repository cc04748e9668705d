#pragma once

#include <vdialog.h>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vimo::db { class Connection; }
namespace vimo {
struct FormularzLogowania;
struct OdpowiedzLogowania;
}

namespace vimo::rama {

// "Logowanie do BAZY DANYCH": where the main database is and how to log in.
// The stored password never reaches this form: its edit starts empty, and
// empty means "keep the stored one".
class TForm_log_do_bazy : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_log_do_bazy(const FormularzLogowania &stan);
    OdpowiedzLogowania odpowiedz() const;

    QLabel *Label_tytul = nullptr;
    QLabel *Label_serwis = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QCheckBox *CheckBox_login = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QCheckBox *CheckBox_haslo = nullptr;
    QCheckBox *CheckBox_show = nullptr;
    QLabel *Label_error = nullptr;
    QLabel *Label_sciezka = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button_odk = nullptr;
    QPushButton *Button_pomoc = nullptr;

    void Button1Click();
    void Button2Click();
    void Button_odkClick();

protected:
    bool FormKeyDown(QKeyEvent *e) override;

private:
    bool m_ostatniaDobra = false;
    QString m_oldbaza;
    QString m_olduser;
};

// The database login: connecting mode (`polacz`) opens `polaczenie` or
// returns false when the user gave up; settings-only mode returns true
// when the settings were saved.
bool log_do_bazy(db::Connection &polaczenie, bool polacz);

} // namespace vimo::rama
