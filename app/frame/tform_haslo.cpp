/*
 * Asks for a password and checks it against an expected one and the service password. The form
 * only collects the text and closes as accepted or rejected; the comparison is made in podaj_haslo
 * once the dialog has ended. dostep_serwisowy builds on that to guard service screens, and skips
 * the prompt altogether when sesja_serwisowa is set.
 */
#include "tform_haslo.h"

#include "operatorzy.h"
#include "tdm.h"
#include "tform_logowanie.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vimo::rama {

TForm_haslo::TForm_haslo(QWidget *owner, const QString &tytul)
    : dialogi::VDialog(owner)
{
    setObjectName(QStringLiteral("Form_haslo"));
    setWindowTitle(QStringLiteral("Podaj hasło"));
    auto *l = new QVBoxLayout(this);
    Label_tytul = new QLabel(tytul, this);
    Edit_haslo = new QLineEdit(this);
    Edit_haslo->setObjectName(QStringLiteral("Edit_haslo"));
    Edit_haslo->setEchoMode(QLineEdit::Password);
    Button_OK = przycisk(QStringLiteral("OK [Enter]"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"));
    l->addWidget(Label_tytul);
    l->addWidget(Edit_haslo);
    auto *p = new QHBoxLayout;
    p->addWidget(Button_OK);
    p->addWidget(Button_esc);
    l->addLayout(p);
    connect(Button_OK, &QPushButton::clicked, this, &TForm_haslo::Button_OKClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_haslo::Button_escClick);
}

void TForm_haslo::Button_OKClick()
{
    zamknij(QDialog::Accepted);
}

void TForm_haslo::Button_escClick()
{
    zamknij(QDialog::Rejected);
}

bool TForm_haslo::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return nacisnij(Button_OK);
    if (e->key() == Qt::Key_Escape)
        return nacisnij(Button_esc);
    return false;
}

int podaj_haslo(QWidget *owner, const QString &tytul, const QString &haslo)
{
    // The form lives on the stack until this function returns, so Edit_haslo can still be read
    // after exec has closed the window.
    TForm_haslo f(owner, tytul);
    // A cancelled prompt leaves here, before the service password is read or anything is compared.
    if (f.exec() != QDialog::Accepted)
        return -1;
    // The service password is a setting of the installation, kept as a
    // password record; no value is built in.
    const QString serwisowe =
        dm().konfiguracja_czytaj(QStringLiteral("hasla"), QStringLiteral("haslo_serwisowe"), QString());
    return Operatorzy::sprawdz_haslo(f.Edit_haslo->text(), haslo, serwisowe);
}

bool dostep_serwisowy(QWidget *owner)
{
    if (sesja_serwisowa)
        return true;
    // The expected password is the service password itself, which
    // podaj_haslo already compares.
    const int odp = podaj_haslo(owner, QStringLiteral("Podaj hasło"), QString());
    // Only 0, a wrong password, gets the message; -1 means the user backed out and needs no
    // explanation.
    if (odp == 0)
        dm().pokaz_info(owner, QStringLiteral("KOMUNIKAT"), QStringLiteral("Niestety, nie masz wystarczających uprawnień."),
                        QStringLiteral("Operacja niedostępna."), clMoneyGreen, clBlack);
    // The comparison with 1 matters: podaj_haslo returns -1 for a cancelled prompt, and a plain
    // conversion to bool would turn that into granted access.
    return odp == 1;
}

} // namespace vimo::rama
