/*
 * Signs an operator in and lets an account without a password set its first one. Building the
 * sign-in form detaches the current firm from the data module, and showing it resets the
 * operator's global name and login. A click on "Zaloguj" passes both fields to Operatorzy::zaloguj
 * and acts on the result: accept, ask for a new password, report a failed read or count a wrong
 * try. Every accepted path ends in zalogowany, which publishes the operator for the rest of the
 * program before the window closes.
 */
#include "tform_logowanie.h"

#include "operatorzy.h"
#include "tdm.h"

#include <kolory.h>
#include <pokaz_bledu.h>

#include <QApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

using vimo::dialogi::VDialog;
using vimo::dialogi::pokazBlad;

namespace vimo::rama {

// Rewritten by zalogowany at each accepted login, so an ordinary login also ends an earlier
// service session.
bool sesja_serwisowa = false;

namespace {

// The administrator master password setting, kept as a password record.
QString hasloAdministratora()
{
    // Read at each sign-in attempt rather than kept in the form; the default makes a missing
    // setting an empty string.
    return dm().konfiguracja_czytaj(QStringLiteral("hasla"), QStringLiteral("haslo_adm"), QString());
}

} // namespace

TForm_logowanie::TForm_logowanie(QWidget *owner)
    : VDialog(owner)
{
    setObjectName(QStringLiteral("Form_logowanie"));
    setWindowTitle(QStringLiteral("Zaloguj"));
    setWindowFlag(Qt::FramelessWindowHint);

    // The heartbeat must not write the firm that is being closed.
    Tdm &d = dm();
    // The firm's id and the lock flag change only between the pause and the resume, because the
    // heartbeat thread shares this data. Any further change to them belongs in the same span. The
    // two sleeps run on the window's own thread and hold it for about 200 ms in all.
    d.wstrzymaj_watek();
    QThread::msleep(100);
    d.firma.id = 0;
    d.lock_juz = true;
    d.wznow_watek();
    QThread::msleep(100);

    auto *l = new QVBoxLayout(this);
    // The side margins of 60 are wider than the corner radius of 50 used in resizeEvent, so the
    // mask cuts no control.
    l->setContentsMargins(60, 40, 60, 40);
    Label_tytul = new QLabel(QStringLiteral("Zaloguj się"), this);
    QFont f = Label_tytul->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    Label_tytul->setFont(f);
    Label_tytul->setAlignment(Qt::AlignCenter);
    l->addWidget(Label_tytul);
    auto *pola = new QFormLayout;
    Edit_login = new QLineEdit(this);
    Edit_login->setObjectName(QStringLiteral("Edit_login"));
    // The limit also applies to text set from code: a longer stored login would be cut to five
    // characters when filled in below.
    Edit_login->setMaxLength(5);
    Edit_haslo = new QLineEdit(this);
    Edit_haslo->setObjectName(QStringLiteral("Edit_haslo"));
    Edit_haslo->setEchoMode(QLineEdit::Password);
    pola->addRow(QStringLiteral("Operator (Login)"), Edit_login);
    pola->addRow(QStringLiteral("Hasło"), Edit_haslo);
    l->addLayout(pola);
    Label_blad = new QLabel(this);
    Label_blad->setStyleSheet(QStringLiteral("color: red"));
    Label_blad->setVisible(false);
    l->addWidget(Label_blad);
    auto *przyciski = new QHBoxLayout;
    Button_zaloguj = przycisk(QStringLiteral("Zaloguj"));
    Button_anuluj = przycisk(QStringLiteral("Anuluj"));
    przyciski->addWidget(Button_zaloguj);
    przyciski->addWidget(Button_anuluj);
    l->addLayout(przyciski);
    setMinimumSize(360, 240);

    // Offers the login last accepted at this workstation, which zalogowany stores under the same
    // key; "ADM" stands in until there is one.
    Edit_login->setText(d.konfiguracja_czytaj(QStringLiteral("loginy"), QStringLiteral("login") + nr_stacji_tekst,
                                              QStringLiteral("ADM")));
    // Focus events go to the edit itself and not to the form, so the form has to filter them to
    // see the focus leave.
    Edit_login->installEventFilter(this);
    connect(Button_zaloguj, &QPushButton::clicked, this, &TForm_logowanie::Button_zalogujClick);
    connect(Button_anuluj, &QPushButton::clicked, this, &TForm_logowanie::Button_anulujClick);
}

void TForm_logowanie::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    // Until a login is accepted the globals name nobody, also when the window is shown again after
    // a logout.
    login_operatora = QStringLiteral("?");
    nazwa_operatora = QStringLiteral("Niezalogowany");
    dm().czekaj(false);
    // Override cursors are stacked and one restore removes just one, so the loop runs until the
    // normal pointer is back.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    Edit_login->setFocus();
}

void TForm_logowanie::resizeEvent(QResizeEvent *e)
{
    VDialog::resizeEvent(e);
    QPainterPath p;
    p.addRoundedRect(rect(), 50, 50);
    // The mask is a fixed shape and does not follow the window, so it is built again from the new
    // rectangle at each resize.
    setMask(QRegion(p.toFillPolygon().toPolygon()));
}

bool TForm_logowanie::eventFilter(QObject *o, QEvent *e)
{
    if (o == Edit_login && e->type() == QEvent::FocusOut)
        Label_blad->setVisible(false);
    return VDialog::eventFilter(o, e);
}

bool TForm_logowanie::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in the login box only moves on to the password, so a half-filled form is not sent
        // and counted as a wrong try.
        if (focusWidget() == Edit_login)
            Edit_haslo->setFocus();
        else if (focusWidget() == Button_anuluj)
            nacisnij(Button_anuluj);
        else
            nacisnij(Button_zaloguj);
        return true;
    case Qt::Key_Escape:
        nacisnij(Button_anuluj);
        return true;
    default:
        return false;
    }
}

void TForm_logowanie::zalogowany(const QString &login, const QString &nazwa, bool serwisowa)
{
    Tdm &d = dm();
    // The heartbeat writes the operator's name into the workstation's row.
    d.wstrzymaj_watek();
    // Login and name change together while the heartbeat is paused, so it cannot pair the new
    // login with the old name.
    login_operatora = login;
    nazwa_operatora = nazwa;
    d.wznow_watek();
    sesja_serwisowa = serwisowa;
    d.konfiguracja_pisz(QStringLiteral("loginy"), QStringLiteral("login") + nr_stacji_tekst, login);
    zamknij(QDialog::Accepted);
}

void TForm_logowanie::Button_zalogujClick()
{
    Tdm &d = dm();
    if (!d.FBCONNm)
        return;
    // From here on the login and name are taken from the result, not from the edit.
    const Operatorzy::Logowanie w =
        Operatorzy::zaloguj(*d.FBCONNm, Edit_login->text(), Edit_haslo->text(), hasloAdministratora());
    if (w.wynik == Operatorzy::Wynik::Zalogowany) {
        zalogowany(w.login, w.nazwa, w.sesja_serwisowa);
        return;
    }
    if (w.wynik == Operatorzy::Wynik::WymaganeNoweHaslo) {
        // Capturing by reference is sound because podaj_nowe_haslo is modal: d and w outlive every
        // call. The error is shown over the password box, which is the window on top, and the
        // returned false keeps that box open.
        const auto ustaw = [&](QWidget &okno, const QString &nowe) {
            const refekt r = Operatorzy::ustaw_haslo(*d.FBCONNm, w.login, nowe);
            if (!r.ok)
                pokazBlad(&okno, QStringLiteral("Wystąpił błąd"), r.text);
            return r.ok;
        };
        // Giving up here returns to the sign-in form without counting as a wrong try.
        if (!podaj_nowe_haslo(this, w.login, ustaw)) {
            Edit_haslo->setFocus();
            return;
        }
        zalogowany(w.login, w.nazwa, false);
        return;
    }
    // The operators' table could not be read: no wrong password. A damaged
    // main database closes the window (the program says so and ends, with
    // nothing more written); another failure is told as it is.
    if (!w.blad.isEmpty()) {
        if (d.glowna_uszkodzona()) {
            zamknij(QDialog::Rejected);
            return;
        }
        // Returns before the counter below, so a failed read does not use up one of the tries.
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), w.blad);
        Edit_haslo->setFocus();
        return;
    }
    // The count lives in the form, so a new form starts from zero. The first wrong try makes it 1
    // and the message shows 5 - 1 = 4 left; the fifth makes it 5 and closes the window instead.
    ++bledy;
    if (bledy >= kProby) {
        d.wyrejestruj_hosta();
        zamknij(QDialog::Rejected);
        return;
    }
    Label_blad->setText(QStringLiteral("Nieprawidłowy LOGIN/HASŁO (") + QString::number(kProby - bledy) + u')');
    Label_blad->setVisible(true);
    Edit_haslo->clear();
    Edit_login->setFocus();
    // Focus leaving the login box hides the message; it was just shown.
    Label_blad->setVisible(true);
}

void TForm_logowanie::Button_anulujClick()
{
    Tdm &d = dm();
    if (!d.taknie(QStringLiteral("POTWIERDŹ"), QStringLiteral("Zakończyć program?"), 2)) {
        Edit_login->setFocus();
        return;
    }
    // Switched off first, so that the form takes no more clicks or keys while the workstation is
    // being unregistered.
    setEnabled(false);
    d.wyrejestruj_hosta();
    QThread::msleep(150);
    zamknij(QDialog::Rejected);
}

namespace {

// Asks for the new password twice and closes as accepted only when both entries match and the
// write, if one is set, succeeds. The caller assigns ustaw after construction and before exec; the
// OK handler looks it up at the click.
class TForm_nowe_haslo : public VDialog
{
public:
    TForm_nowe_haslo(QWidget *owner, const QString &login)
        : VDialog(owner)
    {
        setObjectName(QStringLiteral("Form_nowe_haslo"));
        setWindowTitle(QStringLiteral("Ustaw hasło"));
        auto *l = new QFormLayout(this);
        l->addRow(new QLabel(QStringLiteral("Konto ") + login
                                 + QStringLiteral(" nie ma jeszcze hasła. Ustaw je teraz."),
                             this));
        e1 = new QLineEdit(this);
        e2 = new QLineEdit(this);
        e1->setObjectName(QStringLiteral("Edit_nowe1"));
        e2->setObjectName(QStringLiteral("Edit_nowe2"));
        e1->setEchoMode(QLineEdit::Password);
        e2->setEchoMode(QLineEdit::Password);
        l->addRow(QStringLiteral("Nowe hasło"), e1);
        l->addRow(QStringLiteral("Powtórz hasło"), e2);
        blad = new QLabel(this);
        blad->setObjectName(QStringLiteral("Label_blad"));
        l->addRow(blad);
        ok = przycisk(QStringLiteral("OK [Enter]"));
        esc = przycisk(QStringLiteral("Anuluj [Esc]"));
        l->addRow(ok, esc);
        connect(esc, &QPushButton::clicked, this, [this] { zamknij(QDialog::Rejected); });
        connect(ok, &QPushButton::clicked, this, [this] {
            // The entries are compared as typed but stored trimmed: spaces alone count as empty, "
            // abc" against "abc" is a mismatch, and " abc" typed twice is saved as "abc".
            if (e1->text().trimmed().isEmpty())
                blad->setText(QStringLiteral("Hasło nie może być puste."));
            else if (e1->text() != e2->text())
                blad->setText(QStringLiteral("Hasła nie są zgodne."));
            else if (!ustaw || ustaw(*this, e1->text().trimmed()))
                zamknij(QDialog::Accepted);
        });
    }
    QLineEdit *e1 = nullptr;
    QLineEdit *e2 = nullptr;
    QLabel *blad = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *esc = nullptr;
    // The password's write, run by OK before the box closes: false keeps
    // the box open with what was typed.
    std::function<bool(QWidget &, const QString &)> ustaw;

protected:
    bool FormKeyDown(QKeyEvent *k) override
    {
        if (k->key() == Qt::Key_Escape)
            return nacisnij(esc);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter in the first field leads to the repeat, so OK is not pressed before the second
            // entry has been typed.
            if (focusWidget() == e1)
                e2->setFocus();
            else
                nacisnij(ok);
            return true;
        }
        return false;
    }
};

} // namespace

bool podaj_nowe_haslo(QWidget *owner, const QString &login,
                      const std::function<bool(QWidget &, const QString &)> &ustaw)
{
    TForm_nowe_haslo dlg(owner, login);
    dlg.ustaw = ustaw;
    // Closing with Esc or "Anuluj" gives Rejected and so false; in that case no write has
    // succeeded.
    return dlg.exec() == QDialog::Accepted;
}

} // namespace vimo::rama
