/*
 * Lists the program's operators in a grid and lets them be added, changed or deleted, the first
 * two through a panel in the same window. Add and change fill the panel, set m_nowy and call
 * edycja(true), which swaps the grid's buttons for the panel. Saving reads m_nowy to pick the call
 * into Operatorzy, then closes the panel and reloads the grid. Changes and deletions take their
 * data from the grid cells, so several methods depend on the column order. ADM sees every operator
 * and may add and delete; others get just their own row.
 */
#include "tform_operatorzy.h"

#include "operatorzy.h"
#include "tdm.h"

#include <bledy_bazy.h>
#include <kolory.h>
#include <pokaz_bledu.h>
#include <stan_pol.h>
#include <vimo/db/db.h>

#include <QApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using vimo::dialogi::pokazBlad;
using vimo::dialogi::pokazBladLog;

namespace vimo::rama {

namespace {

// Capitals only: eventFilter() raises the typed character to upper case before looking it up, so
// small letters pass too.
const QString kZnakiLoginu = QStringLiteral("1234567890QWERTYUIOPASDFGHJKLZXCVBNM");
// Fills the password field when an operator is changed, as the grid does not load the password.
// Left untouched, these six asterisks go to Operatorzy::zmien as the password text.
const QString kPlaceholder = QStringLiteral("******");

bool czyAdm()
{
    // Trimmed, but compared with case: "ADM  " matches, "adm" does not.
    return login_operatora.trimmed() == QStringLiteral("ADM");
}

} // namespace

TForm_operatorzy::TForm_operatorzy(QWidget *owner)
    : dialogi::VDialog(owner)
{
    setObjectName(QStringLiteral("Form_operatorzy"));
    setWindowTitle(QStringLiteral("Operatorzy"));
    auto *l = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Login"), QStringLiteral("Nazwa"),
                                        QStringLiteral("Uprawnienia"), QStringLiteral("Skasowany")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(DBGrid1);

    Panel_edycja = new QFrame(this);
    auto *f = new QFormLayout(Panel_edycja);
    Label_tytul = new QLabel(Panel_edycja);
    Edit_login = new QLineEdit(Panel_edycja);
    Edit_login->setMaxLength(5);
    Edit_haslo = new QLineEdit(Panel_edycja);
    Edit_haslo->setEchoMode(QLineEdit::Password);
    Edit_nazwa = new QLineEdit(Panel_edycja);
    Edit_uprawnienia = new QLineEdit(Panel_edycja);
    // Edit_nazwa is left out, so a name may hold spaces and any letters.
    for (QLineEdit *e : {Edit_login, Edit_haslo, Edit_uprawnienia})
        e->installEventFilter(this);
    f->addRow(Label_tytul);
    f->addRow(QStringLiteral("Login"), Edit_login);
    f->addRow(QStringLiteral("Hasło"), Edit_haslo);
    f->addRow(QStringLiteral("Nazwa"), Edit_nazwa);
    f->addRow(QStringLiteral("Uprawnienia"), Edit_uprawnienia);
    Button_OK = przycisk(QStringLiteral("OK [PgDn]"), Panel_edycja);
    Button_anuluj = przycisk(QStringLiteral("Anuluj [Esc]"), Panel_edycja);
    f->addRow(Button_OK, Button_anuluj);
    l->addWidget(Panel_edycja);
    Panel_edycja->setVisible(false);

    auto *p = new QHBoxLayout;
    Button_dopisz = przycisk(QStringLiteral("Dopisz [F3]"));
    Button_zmien = przycisk(QStringLiteral("Zmień [F4]"));
    Button_usun = przycisk(QStringLiteral("Usuń [Del]"));
    Button_zakoncz = przycisk(QStringLiteral("Zakończ [Esc]"));
    for (QPushButton *b : {Button_dopisz, Button_zmien, Button_usun, Button_zakoncz})
        p->addWidget(b);
    l->addLayout(p);
    // Decided once, when the window is built. Button_zmien stays enabled for everyone, as an
    // operator other than ADM has only their own row to change.
    Button_dopisz->setEnabled(czyAdm());
    Button_usun->setEnabled(czyAdm());

    connect(Button_dopisz, &QPushButton::clicked, this, &TForm_operatorzy::Button_dopiszClick);
    connect(Button_zmien, &QPushButton::clicked, this, &TForm_operatorzy::Button_zmienClick);
    connect(Button_usun, &QPushButton::clicked, this, &TForm_operatorzy::Button_usunClick);
    connect(Button_OK, &QPushButton::clicked, this, &TForm_operatorzy::Button_OKClick);
    connect(Button_anuluj, &QPushButton::clicked, this, &TForm_operatorzy::Button_anulujClick);
    connect(Button_zakoncz, &QPushButton::clicked, this, [this] { zamknij(QDialog::Accepted); });
    resize(560, 420);
    odswiez();
}

void TForm_operatorzy::odswiez()
{
    // Cleared first, so without a connection or after a failed query the grid is empty and shows
    // no outdated rows.
    DBGrid1->setRowCount(0);
    Tdm &d = dm();
    if (!d.FBCONNm)
        return;
    try {
        // For anyone but ADM the login is trimmed both in the SQL and in the parameter, so padding
        // on either side does not prevent a match.
        const db::QueryResult r =
            czyAdm() ? d.FBCONNm->query("SELECT login, username, uprawnienia, skasowany FROM loginy_qx ORDER BY login")
                     : d.FBCONNm->query("SELECT login, username, uprawnienia, skasowany FROM loginy_qx "
                                        "WHERE trim(login)=:x_user_login",
                                        db::Params{{"x_user_login", login_operatora.trimmed().toStdString()}});
        DBGrid1->setRowCount(int(r.size()));
        for (size_t i = 0; i < r.size(); ++i) {
            int k = 0;
            // This order fixes the cell numbers the other methods use: 0 login, 1 name, 2 rights,
            // 3 deleted mark.
            for (const char *kol : {"login", "username", "uprawnienia", "skasowany"})
                DBGrid1->setItem(int(i), k++,
                                 new QTableWidgetItem(QString::fromStdString(r.at(i, kol).toTrimmed())));
        }
        // Gives Zmień and Usuń a current row to work on; after a reload that is the first row
        // again.
        if (!r.empty())
            DBGrid1->selectRow(0);
    } catch (const db::DbError &e) {
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), tekstBleduBazy(e));
    }
}

void TForm_operatorzy::edycja(bool tak)
{
    Panel_edycja->setVisible(tak);
    DBGrid1->setEnabled(!tak);
    for (QPushButton *b : {Button_dopisz, Button_zmien, Button_usun, Button_zakoncz})
        b->setVisible(!tak);
    if (tak) {
        // Button_anulujClick() hands this snapshot to zamknacBezZmian(), so callers must fill the
        // fields before edycja(true); values set later would be missing from it.
        m_naWejsciu = dialogi::stanPol(Panel_edycja);
        (Edit_login->isReadOnly() ? Edit_haslo : Edit_login)->setFocus();
    }
}

void TForm_operatorzy::Button_dopiszClick()
{
    m_nowy = true;
    Label_tytul->setText(QStringLiteral("Dopisz nowego operatora."));
    Edit_login->setText(QStringLiteral("NOWY"));
    // Undoes the read-only state an earlier Button_zmienClick() may have left on the same field.
    Edit_login->setReadOnly(false);
    Edit_haslo->clear();
    Edit_nazwa->clear();
    Edit_uprawnienia->setText(QStringLiteral("A"));
    Edit_uprawnienia->setReadOnly(false);
    edycja(true);
}

void TForm_operatorzy::Button_zmienClick()
{
    // -1 when no row is current, as in an empty grid.
    const int w = DBGrid1->currentRow();
    if (w < 0)
        return;
    if (DBGrid1->item(w, 3)->text().startsWith(u'T')) {
        dm().pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Ten użytkownik jest skasowany."), QString(),
                        clYellow, clBlack);
        return;
    }
    m_nowy = false;
    const QString login = DBGrid1->item(w, 0)->text();
    Label_tytul->setText(QStringLiteral("Zmień dane operatora."));
    Edit_login->setText(login);
    Edit_login->setReadOnly(true);
    Edit_haslo->setText(kPlaceholder);
    Edit_nazwa->setText(DBGrid1->item(w, 1)->text());
    Edit_uprawnienia->setText(DBGrid1->item(w, 2)->text());
    // Rights can be edited only by ADM, and not on the ADM row itself. For ADM on row "OP1" this
    // is !(true && true), so editable; on row "ADM" it is !(true && false), so read-only.
    Edit_uprawnienia->setReadOnly(!(czyAdm() && login != QStringLiteral("ADM")));
    edycja(true);
}

void TForm_operatorzy::Button_OKClick()
{
    Tdm &d = dm();
    const refekt r = m_nowy ? Operatorzy::dopisz(*d.FBCONNm, Edit_login->text(), Edit_haslo->text(),
                                                 Edit_nazwa->text(), Edit_uprawnienia->text())
                            : Operatorzy::zmien(*d.FBCONNm, Edit_login->text(), Edit_haslo->text(),
                                                Edit_nazwa->text(), Edit_uprawnienia->text());
    if (!r.ok) {
        // The refusals are told apart by their exact text, so these literals must match what
        // Operatorzy returns. A text changed there would fall through to the logged error.
        if (r.text == QStringLiteral("LOGIN nie może byc pusty!"))
            d.pokaz_info(this, QStringLiteral("UWAGA"), r.text, QString(), clYellow, clBlack);
        else if (r.text == QStringLiteral("Taki LOGIN już był w użyciu!"))
            d.pokaz_info(this, QStringLiteral("UWAGA"), r.text, QStringLiteral("Zastosuj inny."), clYellow, clBlack);
        else
            pokazBladLog(this, QStringLiteral("Wystąpił błąd"), r.text, QStringLiteral("Form_operatorzy.Button_OK"));
        // Whatever refused it, the panel stays with what was typed, to be
        // put right and saved again, or left by Esc.
        return;
    }
    edycja(false);
    odswiez();
}

void TForm_operatorzy::Button_anulujClick()
{
    // False keeps the panel open. The callback saves through Button_OKClick(), which may already
    // have closed the panel; a second edycja(false) then changes nothing.
    if (!dialogi::zamknacBezZmian(Panel_edycja, m_naWejsciu, [this] { Button_OKClick(); }))
        return;
    edycja(false);
}

void TForm_operatorzy::Button_usunClick()
{
    const int w = DBGrid1->currentRow();
    if (w < 0)
        return;
    Tdm &d = dm();
    const QString login = DBGrid1->item(w, 0)->text();
    const QString nazwa = DBGrid1->item(w, 1)->text();
    QString odmowa;
    // The first matching reason wins: ADM trying to delete its own row is told about the
    // administrator's account, not about being signed in.
    if (DBGrid1->item(w, 3)->text().startsWith(u'T'))
        odmowa = QStringLiteral("Ten użytkownik jest już skasowany.");
    else if (login == QStringLiteral("ADM"))
        odmowa = QStringLiteral("Nie można skasować konta ADMINISTRATORA.");
    else if (login == login_operatora.trimmed())
        odmowa = QStringLiteral("Nie można skasować konta zalogowanego użytkownika.");
    if (!odmowa.isEmpty()) {
        d.pokaz_info(this, QStringLiteral("UWAGA"), odmowa, QString(), clYellow, clBlack);
        return;
    }
    if (!d.taknie(QStringLiteral("Potwierdź kasowanie"),
                  QStringLiteral("Skasować ") + login + QStringLiteral(" / ") + nazwa + u'?', 2))
        return;
    const refekt r = Operatorzy::usun(*d.FBCONNm, login, login_operatora);
    if (!r.ok)
        pokazBladLog(this, QStringLiteral("Wystąpił błąd"), r.text, QStringLiteral("Form_operatorzy.Button_usun"));
    // Reloaded after a failure as well, so the grid shows what the database holds now.
    odswiez();
}

bool TForm_operatorzy::eventFilter(QObject *o, QEvent *e)
{
    // Logins, passwords and rights take letters and digits only.
    if (e->type() == QEvent::KeyPress && (o == Edit_login || o == Edit_haslo || o == Edit_uprawnienia)) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QString t = k->text().toUpper();
        // Arrow keys carry no text, and Enter and Esc a control character, so they pass. A space
        // or "-" is printable but not in the set: it beeps, and returning true keeps it from the
        // field.
        if (!t.isEmpty() && k->key() != Qt::Key_Backspace && t.at(0).isPrint()
            && !kZnakiLoginu.contains(t.at(0))) {
            QApplication::beep();
            return true;
        }
    }
    return dialogi::VDialog::eventFilter(o, e);
}

bool TForm_operatorzy::FormKeyDown(QKeyEvent *e)
{
    // While the panel is open the grid's keys do nothing here: Esc cancels the edit and does not
    // close the window, and Enter moves to the next field without saving.
    if (Panel_edycja->isVisible()) {
        if (e->key() == Qt::Key_PageDown)
            return nacisnij(Button_OK);
        if (e->key() == Qt::Key_Escape)
            return nacisnij(Button_anuluj);
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        return false;
    }
    switch (e->key()) {
    case Qt::Key_F3: return nacisnij(Button_dopisz);
    case Qt::Key_F4:
    case Qt::Key_Return:
    case Qt::Key_Enter: return nacisnij(Button_zmien);
    case Qt::Key_Delete: return nacisnij(Button_usun);
    case Qt::Key_Escape: return nacisnij(Button_zakoncz);
    default: return false;
    }
}

} // namespace vimo::rama
