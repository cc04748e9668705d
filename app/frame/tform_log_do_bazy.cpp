/*
 * Asks where the database is and how to sign in to it, and connects that form to the login
 * procedure. log_do_bazy gives a LogowanieBazy object the callbacks it needs: one shows the form
 * and returns the answer, one shows a message, one runs before a database is opened. The form is
 * filled from a FormularzLogowania and read back as an OdpowiedzLogowania. It neither connects nor
 * writes the login file itself. A stored password never enters the form; only the fact that one
 * exists does.
 */
#include "tform_log_do_bazy.h"
#include "tform_main.h"

#include "pierwszy_start.h"

#include "logowanie_bazy.h"
#include "tdm.h"

#include <kolory.h>
#include <tform_info.h>
#include <vimo/db/db.h>

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using vimo::dialogi::pokaz_info_log;
using vimo::dialogi::qkolor;

namespace vimo::rama {

// polacz in stan selects between two uses of the form: signing in, with remote help, the last
// error and the last good configuration on offer, or just saving the settings. The old database
// and user are copied into members because Button_odkClick needs them later.
TForm_log_do_bazy::TForm_log_do_bazy(const FormularzLogowania &stan)
    : dialogi::VDialog(nullptr)
    , m_ostatniaDobra(stan.ostatniaDobra)
    , m_oldbaza(stan.oldbaza)
    , m_olduser(stan.olduser)
{
    setObjectName(QStringLiteral("Form_log_do_bazy"));
    setWindowTitle(QStringLiteral("Logowanie do BAZY DANYCH"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, qkolor(clYellow));
    setPalette(pal);

    auto *l = new QGridLayout(this);
    Label_tytul = new QLabel(QStringLiteral("Podaj lokalizację i dane dostępowe do bazy danych."), this);
    Label_serwis = new QLabel(QStringLiteral("UWAGA: funkcja serwisowa!"), this);
    Label1 = new QLabel(QStringLiteral("Host : Baza"), this);
    Edit1 = new QLineEdit(stan.baza, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label2 = new QLabel(QStringLiteral("Login"), this);
    Edit2 = new QLineEdit(stan.user, this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEnabled(false);
    CheckBox_login = new QCheckBox(QStringLiteral("Chcę zmienić"), this);
    Label3 = new QLabel(QStringLiteral("Hasło"), this);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setEnabled(false);
    Edit3->setEchoMode(QLineEdit::Password);
    // The edit stays empty even when a password is stored; the placeholder tells the user that
    // leaving it so keeps the password.
    if (stan.jestHaslo)
        Edit3->setPlaceholderText(QStringLiteral("(bez zmian)"));
    CheckBox_haslo = new QCheckBox(QStringLiteral("Chcę zmienić"), this);
    CheckBox_show = new QCheckBox(QStringLiteral("Pokaż"), this);
    Label_error = new QLabel(this);
    Label_error->setWordWrap(true);
    Label_error->setVisible(false);
    Label_sciezka = new QLabel(stan.sciezkaIni, this);
    Button1 = przycisk(stan.polacz ? QStringLiteral("Zaloguj") : QStringLiteral("Zapisz"));
    Button2 = przycisk(QStringLiteral("Anuluj [Esc]"));
    Button_odk = przycisk(QStringLiteral("Ostatnia dobra konfiguracja"));
    // Offered only while signing in and only when there is a last good configuration to go back
    // to.
    Button_odk->setVisible(stan.polacz && stan.ostatniaDobra);
    Button_pomoc = przycisk(QStringLiteral("Pomoc zdalna"));
    Button_pomoc->setVisible(stan.polacz);
    connect(Button_pomoc, &QPushButton::clicked, this, [this] { pomoc_zdalna(this); });
    if (stan.polacz && !stan.blad.isEmpty()) {
        Label_error->setText(stan.blad);
        Label_error->setToolTip(stan.blad);
        Label_error->setVisible(true);
    }

    l->addWidget(Label_tytul, 0, 0, 1, 3);
    l->addWidget(Label_serwis, 1, 0, 1, 3);
    l->addWidget(Label1, 2, 0);
    l->addWidget(Edit1, 2, 1, 1, 2);
    l->addWidget(Label2, 3, 0);
    l->addWidget(Edit2, 3, 1);
    l->addWidget(CheckBox_login, 3, 2);
    l->addWidget(Label3, 4, 0);
    l->addWidget(Edit3, 4, 1);
    l->addWidget(CheckBox_haslo, 4, 2);
    l->addWidget(CheckBox_show, 5, 2);
    l->addWidget(Label_error, 6, 0, 1, 3);
    l->addWidget(Label_sciezka, 7, 0, 1, 3);
    l->addWidget(Button_odk, 8, 0);
    l->addWidget(Button_pomoc, 8, 1);
    l->addWidget(Button1, 9, 1);
    l->addWidget(Button2, 9, 2);
    Edit1->setMinimumWidth(360);
    // The size is frozen here, so every widget must already be in the layout and shown or hidden
    // as it will stay; a label made visible later would find no room of its own.
    setFixedSize(sizeHint());

    connect(CheckBox_login, &QCheckBox::toggled, Edit2, &QWidget::setEnabled);
    connect(CheckBox_haslo, &QCheckBox::toggled, Edit3, &QWidget::setEnabled);
    // Only what was typed here can be shown: the edit never holds the
    // stored password.
    connect(CheckBox_show, &QCheckBox::toggled, this,
            [this](bool on) { Edit3->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    connect(Button1, &QPushButton::clicked, this, &TForm_log_do_bazy::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm_log_do_bazy::Button2Click);
    connect(Button_odk, &QPushButton::clicked, this, &TForm_log_do_bazy::Button_odkClick);
    // Typing a password replaces the last good one that was chosen.
    connect(Edit3, &QLineEdit::textEdited, this, [this] { m_ostatniaDobra = false; });
    // The form starts with the last good password not chosen, whatever stan says; only
    // Button_odkClick turns this on.
    m_ostatniaDobra = false;
}

// Called after exec has returned. Database and user are handed over even if they were not touched.
// For the password, typed text wins over the last good one; with neither, rodzaj keeps its default
// and jawne is not filled in.
OdpowiedzLogowania TForm_log_do_bazy::odpowiedz() const
{
    OdpowiedzLogowania o;
    o.baza = Edit1->text();
    o.user = Edit2->text();
    if (!Edit3->text().isEmpty()) {
        o.haslo.rodzaj = PlikLogowania::NoweHaslo::Wpisane;
        o.haslo.jawne = Edit3->text();
    } else if (m_ostatniaDobra) {
        o.haslo.rodzaj = PlikLogowania::NoweHaslo::OstatnieDobre;
    }
    return o;
}

void TForm_log_do_bazy::Button1Click()
{
    zamknij(QDialog::Accepted);
}

void TForm_log_do_bazy::Button2Click()
{
    zamknij(QDialog::Rejected);
}

// Puts the last good configuration into the fields without signing in: the user can still look at
// it or change it, and Button1 has to be pressed to use it.
void TForm_log_do_bazy::Button_odkClick()
{
    Edit1->setText(m_oldbaza);
    Edit2->setText(m_olduser);
    // The last good password is taken as stored, never shown.
    Edit3->clear();
    Edit3->setPlaceholderText(QStringLiteral("(ostatnie dobre)"));
    // Set after the edit has been cleared, so that nothing the clearing sets off can undo it. From
    // here odpowiedz asks for the stored password until the user types another.
    m_ostatniaDobra = true;
}

bool TForm_log_do_bazy::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        nacisnij(Button2);
        return true;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter presses the focused button if it is one of these three; from a field it moves the
        // focus on, so the form can be filled in with Enter alone and is not accepted halfway. If
        // nothing has the focus, f is null, matches no button and the focus moves on too.
        QWidget *f = focusWidget();
        if (f == Button1 || f == Button2 || f == Button_odk)
            static_cast<QPushButton *>(f)->click();
        else
            focusNextChild();
        return true;
    }
    return false;
}

bool log_do_bazy(db::Connection &polaczenie, bool polacz)
{
    // Declared before logowanie, which is given it and also holds a lambda that refers to it:
    // locals are destroyed in reverse order, so plik outlives both.
    PlikLogowania plik;
    LogowanieBazy logowanie(
        plik,
        [](const FormularzLogowania &f) -> std::optional<OdpowiedzLogowania> {
            // Each request for data gets a fresh form filled from f, so nothing typed earlier
            // survives unless f carries it.
            TForm_log_do_bazy forma(f);
            if (forma.exec() != QDialog::Accepted)
                return std::nullopt;
            // Read while forma still exists; the empty optional above is how a cancelled form is
            // told apart from an answer with empty fields.
            return forma.odpowiedz();
        },
        [&plik](const QString &linia1, const QString &linia2) {
            pokaz_info_log(nullptr, QStringLiteral("UWAGA"), linia1, linia2, clYellow, clBlack,
                           QStringLiteral("zaloguj_do_bazy"));
        });
    // Has to be set before the log_do_bazy call below, which does the work.
    logowanie.ustawPrzedOtwarciem([](const db::ConnectParams &p) {
        // The first run on a computer: a missing local database is created
        // empty, and the structure pass that follows builds its tables. Why
        // it could not be made shows as the login's own failure.
        utworzBazeGlownaGdyBrak(p);
    });
    return logowanie.log_do_bazy(polaczenie, polacz);
}

} // namespace vimo::rama
