/*
 * Runs SQL typed by the operator on one of two databases, shows the result in an editable grid and
 * sends the changes back on request. The screen alternates between two states: entering a command,
 * with only Button_show active besides the exit, and working on a result, with the result buttons
 * active and Button_show off. A successful Button_showClick enters the second state and
 * Button_nextClick returns to the first. The open result belongs to m_serwis and the grid only
 * displays it, so the grid is detached before m_serwis moves on.
 */
#include "tform_servisgrid.h"

#include "dbgrid.h"
#include "kolory.h"

#include <bledy_bazy.h>
#include <pokaz_bledu.h>
#include <tdm.h>

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using vimo::dialogi::qkolor;

namespace vimo::grids {

TForm_servisgrid::TForm_servisgrid(QWidget *owner)
    : dialogi::VDialog(owner)
{
    setObjectName(QStringLiteral("Form_servisgrid"));
    setWindowTitle(QStringLiteral("Service-grid"));
    setMinimumSize(1000, 650);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, qkolor(dialogi::kolory::clSilver));
    setPalette(p);

    Panel_GORNY = new QLabel(QStringLiteral("TRYB SERWISOWY - ZACHOWAJ OSTROŻNOŚĆ"), this);
    Panel_GORNY->setObjectName(QStringLiteral("Panel_GORNY"));
    Panel_GORNY->setAlignment(Qt::AlignCenter);
    Panel_GORNY->setAutoFillBackground(true);
    QPalette pp = Panel_GORNY->palette();
    pp.setColor(QPalette::Window, qkolor(clYellow));
    pp.setColor(QPalette::WindowText, qkolor(clRed));
    Panel_GORNY->setPalette(pp);
    // This bold, underlined font is used again below for Label_wait.
    QFont fb = Panel_GORNY->font();
    fb.setBold(true);
    fb.setUnderline(true);
    Panel_GORNY->setFont(fb);

    GroupBox_conn = new QGroupBox(QStringLiteral("Connection"), this);
    // Radio buttons exclude each other within one parent. The database choice and the v.1/v.2
    // choice have separate group boxes as parents, so setting one does not clear the other.
    RadioButton_wspolne = new QRadioButton(QStringLiteral("Common"), GroupBox_conn);
    RadioButton_frm = new QRadioButton(QStringLiteral("Firma"), GroupBox_conn);
    RadioButton_frm->setChecked(true);
    auto *lc = new QVBoxLayout(GroupBox_conn);
    lc->addWidget(RadioButton_wspolne);
    lc->addWidget(RadioButton_frm);

    GroupBox_command1 = new QGroupBox(QStringLiteral("Command"), this);
    RadioButton_simple = new QRadioButton(QStringLiteral("v.1"), GroupBox_command1);
    RadioButton_simple->setChecked(true);
    Label_select = new QLabel(QStringLiteral("SELECT"), GroupBox_command1);
    Edit_rubryki = new QLineEdit(QStringLiteral("*"), GroupBox_command1);
    Label_FROM = new QLabel(QStringLiteral("FROM"), GroupBox_command1);
    Edit_tabela = new QLineEdit(QStringLiteral("TABELA"), GroupBox_command1);
    Label_WHERE = new QLabel(QStringLiteral("WHERE"), GroupBox_command1);
    Edit_WHERE = new QLineEdit(GroupBox_command1);
    Label_quoted = new QLabel(QStringLiteral("Quoted"), GroupBox_command1);
    Edit_quoted = new QLineEdit(GroupBox_command1);
    RadioButton_free = new QRadioButton(QStringLiteral("v.2"), GroupBox_command1);
    Edit_free = new QLineEdit(GroupBox_command1);
    auto *lk = new QGridLayout(GroupBox_command1);
    lk->addWidget(RadioButton_simple, 0, 0);
    lk->addWidget(Label_select, 0, 1);
    lk->addWidget(Edit_rubryki, 0, 2);
    lk->addWidget(Label_FROM, 0, 3);
    lk->addWidget(Edit_tabela, 0, 4);
    lk->addWidget(Label_WHERE, 0, 5);
    lk->addWidget(Edit_WHERE, 0, 6);
    lk->addWidget(Label_quoted, 0, 7);
    lk->addWidget(Edit_quoted, 0, 8);
    lk->addWidget(RadioButton_free, 1, 0);
    // The free statement spans columns 1 to 8, the whole width of the v.1 fields above it.
    lk->addWidget(Edit_free, 1, 1, 1, 8);

    Button_show = przycisk(QStringLiteral("Go"));
    Label_komenda = new QLabel(QStringLiteral("COMMAND"), this);
    JvDBGrid1 = new TJvDBGrid(this);
    Label_wait = new QLabel(QStringLiteral("WAIT..."), this);
    QPalette pw = Label_wait->palette();
    pw.setColor(QPalette::WindowText, qkolor(clFuchsia));
    Label_wait->setPalette(pw);
    Label_wait->setFont(fb);
    Label_wait->hide();
    Button_commit = przycisk(QStringLiteral("Commit"));
    Button_delete = przycisk(QStringLiteral("Delete record"));
    Button_refresh = przycisk(QStringLiteral("Refresh"));
    Button_next = przycisk(QStringLiteral("Next command"));
    Button_esc = przycisk(QStringLiteral("Exit [Esc]"));
    // Starts in the command state, as no result is open yet.
    przyciskiWyniku(false);
    // Enter belongs to the grid's cell editor and the statement edits.
    m_przepuscEnter = true;

    auto *v = new QVBoxLayout(this);
    v->addWidget(Panel_GORNY);
    auto *g = new QHBoxLayout;
    g->addWidget(GroupBox_conn);
    g->addWidget(GroupBox_command1, 1);
    g->addWidget(Button_show);
    v->addLayout(g);
    v->addWidget(Label_komenda);
    v->addWidget(JvDBGrid1, 1);
    auto *d = new QHBoxLayout;
    d->addWidget(Label_wait);
    d->addStretch();
    for (QPushButton *b : {Button_commit, Button_delete, Button_refresh, Button_next, Button_esc})
        d->addWidget(b);
    v->addLayout(d);

    connect(Button_show, &QPushButton::clicked, this, &TForm_servisgrid::Button_showClick);
    connect(Button_commit, &QPushButton::clicked, this, &TForm_servisgrid::Button_commitClick);
    connect(Button_delete, &QPushButton::clicked, this, &TForm_servisgrid::Button_deleteClick);
    connect(Button_refresh, &QPushButton::clicked, this, &TForm_servisgrid::Button_refreshClick);
    connect(Button_next, &QPushButton::clicked, this, &TForm_servisgrid::Button_nextClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_servisgrid::Button_escClick);
}

TForm_servisgrid::~TForm_servisgrid()
{
    // m_serwis is destroyed before the base class deletes the child grid, so the grid has to let
    // go of the dataset first.
    JvDBGrid1->setDataSet(nullptr);
}

// Button_esc is not in the list, because leaving must be possible in both states. Button_show is
// not switched here either: callers that change the state set it themselves, to the opposite
// value.
void TForm_servisgrid::przyciskiWyniku(bool on)
{
    for (QPushButton *b : {Button_commit, Button_delete, Button_refresh, Button_next})
        b->setEnabled(on);
}

void TForm_servisgrid::showEvent(QShowEvent *e)
{
    // The base class goes first so that the focus set here comes last and typing starts in the
    // table name.
    dialogi::VDialog::showEvent(e);
    Edit_tabela->setFocus();
}

void TForm_servisgrid::Button_showClick()
{
    db::Connection *c = RadioButton_wspolne->isChecked() ? dm().FBCONNm : dm().FBCONNf;
    const QString sql = RadioButton_simple->isChecked()
        ? SerwisSql::polecenieV1(Edit_rubryki->text(), Edit_tabela->text(), Edit_WHERE->text(), Edit_quoted->text())
        : Edit_free->text();
    // The query runs on the interface thread and blocks painting. The label and the statement are
    // therefore put up first, and processEvents() lets them be drawn before the wait begins.
    Label_wait->show();
    Label_komenda->setText(sql);
    QApplication::processEvents();
    // A missing connection is turned into an error text, so it takes the same path as a failed
    // statement and c is never dereferenced when null.
    const QString blad = c ? m_serwis.otworz(*c, sql) : QStringLiteral("Brak połączenia z bazą danych");
    Label_wait->hide();
    // Leaves before the grid and the buttons are touched: the screen stays in the command state
    // and the typed text can be corrected and run again.
    if (!blad.isEmpty()) {
        Label_komenda->setText(QStringLiteral("COMMAND"));
        dm().qq(QStringLiteral("Command Error. ") + wNawiasach(blad));
        return;
    }
    JvDBGrid1->setDataSet(m_serwis.zbior());
    JvDBGrid1->setReadOnly(false);
    // The cap comes before the extra for dates, so a date column can end wider than 120: a width
    // of 300 becomes 120 and then 140, and 80 becomes 100. A column may have no field, hence the
    // null test.
    for (int i = 0; i < JvDBGrid1->Columns.Count(); ++i) {
        TColumn &k = JvDBGrid1->Columns[i];
        k.Width = std::min(k.Width, 120);
        const dane::TField *f = k.Field();
        if (f && f->dataType() == dane::TFieldType::ftDate)
            k.Width += 20;
    }
    // The widths were written straight into the columns, so the change is reported once, after the
    // loop.
    JvDBGrid1->Columns.changed();
    TGridFont font = JvDBGrid1->Font();
    font.font.setPointSize(10);
    JvDBGrid1->setFont(font);
    // With a result open, the way to another command is Button_next, which detaches the grid
    // before the dataset is given up.
    Button_show->setEnabled(false);
    przyciskiWyniku(true);
    JvDBGrid1->setFocus();
}

void TForm_servisgrid::Button_commitClick()
{
    if (dm().taknie(QStringLiteral("Confirm:"), QStringLiteral("Really COMMIT?"), 1)) {
        // A negative count means that the operation itself failed, with the reason in blad(). Zero
        // is full success, and a positive value is the number of errors: 3 shows "3 error(s)".
        const int n = m_serwis.zatwierdz();
        if (n < 0)
            dm().qq(QStringLiteral("Error while commiting. ") + wNawiasach(m_serwis.blad()));
        else
            dm().qq(n == 0 ? QStringLiteral("OK") : QString::number(n) + QStringLiteral(" error(s)"));
    }
    JvDBGrid1->setFocus();
}

void TForm_servisgrid::Button_deleteClick()
{
    if (dm().taknie(QStringLiteral("Confirm:"), QStringLiteral("Really DELETE?"), 1)) {
        // No row is passed, so the record is chosen by m_serwis and not by this screen. The result
        // is read as in Button_commitClick.
        const int n = m_serwis.usun();
        if (n < 0)
            dm().qq(QStringLiteral("Error while deleting. ") + wNawiasach(m_serwis.blad()));
        else
            dm().qq(n == 0 ? QStringLiteral("OK") : QString::number(n) + QStringLiteral(" error(s)"));
    }
    JvDBGrid1->setFocus();
}

void TForm_servisgrid::Button_refreshClick()
{
    Label_wait->show();
    // Disabled before processEvents(), so that a click already queued on one of these buttons
    // cannot start a second operation in the middle of the refresh.
    przyciskiWyniku(false);
    QApplication::processEvents();
    const QString blad = m_serwis.odswiez();
    // Switched back on before the error is looked at, so a failed refresh still leaves Next
    // command available.
    przyciskiWyniku(true);
    Label_wait->hide();
    if (!blad.isEmpty())
        dm().qq(blad);
}

void TForm_servisgrid::Button_nextClick()
{
    try {
        // The grid must drop the dataset before nastepne() gives it up, or it would go on
        // displaying a result that is no longer current.
        JvDBGrid1->setDataSet(nullptr);
        m_serwis.nastepne();
    } catch (const std::exception &e) {
        // After an exception the state of the service is unknown, so the dialog closes instead of
        // returning to command entry.
        dm().qq(QStringLiteral("Fatal error. ") + wNawiasach(tekstBledu(e)));
        zamknij(QDialog::Rejected);
        return;
    }
    // Back to the command state. The edits keep their text, so the next command can start from the
    // previous one.
    przyciskiWyniku(false);
    Button_show->setEnabled(true);
    Edit_tabela->setFocus();
}

void TForm_servisgrid::Button_escClick()
{
    // The same order as in Button_nextClick: first detach the grid, then release the result, then
    // close.
    JvDBGrid1->setDataSet(nullptr);
    m_serwis.nastepne();
    zamknij(QDialog::Rejected);
}

bool TForm_servisgrid::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        nacisnij(Button_esc);
        return true;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // In the four v.1 fields Enter moves on to the next control, as from the columns to the
        // table name. Edit_free and the grid are not listed, so their Enter returns false and goes
        // on to them.
        QWidget *f = focusWidget();
        if (f == Edit_rubryki || f == Edit_tabela || f == Edit_WHERE || f == Edit_quoted) {
            focusNextChild();
            return true;
        }
    }
    return false;
}

} // namespace vimo::grids
