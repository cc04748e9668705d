/*
 * Searches one column of a grid's dataset through a modal dialog and reports the outcome in a
 * label. szukaj_w_gridzie() puts the field, its type and the cell's text into the shared
 * PamiecSzukania, then builds the dialog, calls ustaw() and runs exec(), in that order.
 * Button_OKClick() turns the prepared search into the performed one, runs it and starts a short
 * timer that closes the dialog. A repeated search takes the same path: ustaw() moves one row on
 * and a timer calls Button_OKClick() instead of the user. Because the memory is one object for the
 * whole program, a repeat takes up the last search performed in any grid.
 */
#include "tform_szukaj.h"

#include "dbgrid.h"
#include "kolory.h"
#include "kwota_pola.h"
#include "tform_info.h"

#include <tdm.h>

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

using vimo::dialogi::pokaz_info;
using vimo::dialogi::qkolor;

using vimo::dane::TFieldType;
using vimo::dane::jestCalkowity;
using vimo::dane::jestTekstowy;

namespace vimo::grids {

namespace {

const QString kSzukajEnter = QStringLiteral("Szukaj [Enter,PgDn]");
const QString kSzukajPgDn = QStringLiteral("Szukaj [PgDn]");

void kolorTekstuSzukania(QLabel *l, TColor c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, qkolor(c));
    l->setPalette(p);
}

// These types get the tolerance edit with four decimal places; ustaw() hides the whole-number edit
// for them.
bool kwotowy(TFieldType t)
{
    return t == TFieldType::ftFloat || t == TFieldType::ftCurrency || t == TFieldType::ftBCD
        || t == TFieldType::ftFMTBcd;
}

// ftDate is left out on purpose of the branches in ustaw(): it shares the whole-number tolerance
// with the integer types, while these types get no tolerance at all.
bool czasowy(TFieldType t)
{
    return t == TFieldType::ftTime || t == TFieldType::ftDateTime || t == TFieldType::ftTimeStamp;
}

// The dialog's parent: the owner's window, unless the owner is a window
// itself (a modal list), whose disabling would disable the dialog too.
QWidget *rodzicDialogu(QWidget *owner)
{
    if (!owner->isWindow())
        return owner->window();
    // A top-level owner without a parent gives nullptr, and the dialog then has no parent window.
    return owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
}

} // namespace

// The object is built on the first call and lives until the program ends. Callers get a reference,
// so what they write is seen by every later search.
PamiecSzukania &pamiecSzukania()
{
    static PamiecSzukania p;
    return p;
}

// Builds the controls with each option disabled; ustaw() must follow, as it enables the option
// that suits the field type. With `kontynuuj` the text, the options and the "Szukaj" and "Anuluj"
// buttons are taken out of use, because the search then starts by itself.
TForm_szukaj::TForm_szukaj(QWidget *owner, dane::ClientDataSet &zbior, QLabel *komunikat, bool kontynuuj)
    : dialogi::VDialog(rodzicDialogu(owner))
    , m_zbior(zbior)
    , m_komunikat(komunikat)
{
    setWindowTitle(QStringLiteral("Szukanie"));
    // With CustomizeWindowHint and just the title hint the window gets no close button, so the
    // dialog is left through its own buttons and keys.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(700, 280);

    GroupBox_szukaj = new QGroupBox(this);
    GroupBox_szukaj->setObjectName(QStringLiteral("GroupBox_szukaj"));
    Label_szukaj = new QLabel(QStringLiteral("Szukaj:"), GroupBox_szukaj);
    Label_szukaj->setObjectName(QStringLiteral("Label_szukaj"));
    Edit_czego = new QLineEdit(GroupBox_szukaj);
    Edit_czego->setObjectName(QStringLiteral("Edit_czego"));
    GroupBox_opcje = new QGroupBox(QStringLiteral("Opcje:"), GroupBox_szukaj);
    GroupBox_opcje->setObjectName(QStringLiteral("GroupBox_opcje"));
    CheckBox_opcja1 = new QCheckBox(QStringLiteral("DUŻE = małe"), GroupBox_opcje);
    CheckBox_opcja1->setObjectName(QStringLiteral("CheckBox_opcja1"));
    Label_opcja2 = new QLabel(QStringLiteral("Dokładność +/-"), GroupBox_opcje);
    Label_opcja2->setObjectName(QStringLiteral("Label_opcja2"));
    JvValidateEdit_opcja2 = new QLineEdit(GroupBox_opcje);
    JvValidateEdit_opcja2->setObjectName(QStringLiteral("JvValidateEdit_opcja2"));
    // The validator limits typing only. An emptied edit is still possible, and Button_OKClick()
    // reads it as 0.
    JvValidateEdit_opcja2->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), JvValidateEdit_opcja2));
    JvValidateEdit_opcja3 = new QLineEdit(GroupBox_opcje);
    JvValidateEdit_opcja3->setObjectName(QStringLiteral("JvValidateEdit_opcja3"));
    // Takes an optional minus, up to 12 digits and up to 4 decimals after a comma or a dot. Since
    // each part may be missing, "-" and "," alone also pass, which is why Button_OKClick() parses
    // the text again.
    JvValidateEdit_opcja3->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?\\d{0,12}([,.]\\d{0,4})?")), JvValidateEdit_opcja3));
    Label_komunikat = new QLabel(QStringLiteral("Proszę czekać..."), this);
    Label_komunikat->setObjectName(QStringLiteral("Label_komunikat"));
    QFont f = Label_komunikat->font();
    f.setBold(true);
    Label_komunikat->setFont(f);
    kolorTekstuSzukania(Label_komunikat, clFuchsia);
    Label_komunikat->hide();
    Button_OK = przycisk(kSzukajEnter);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_anuluj = przycisk(QStringLiteral("Anuluj [Esc]"));
    Button_anuluj->setObjectName(QStringLiteral("Button_anuluj"));
    Button_przerwij = przycisk(QStringLiteral("Przerwij [Esc]"));
    Button_przerwij->setObjectName(QStringLiteral("Button_przerwij"));
    Button_przerwij->hide();
    // The delay lets exec() show the dialog before a repeated search takes over the thread.
    Timer_klik = new QTimer(this);
    Timer_klik->setInterval(50);
    Timer_klik->setSingleShot(true);
    // The dialog closes from this timer, after Button_OKClick() has returned.
    Timer_zamykajacy = new QTimer(this);
    Timer_zamykajacy->setInterval(50);
    Timer_zamykajacy->setSingleShot(true);

    auto *opcje = new QGridLayout(GroupBox_opcje);
    opcje->addWidget(CheckBox_opcja1, 0, 0, 1, 3);
    opcje->addWidget(Label_opcja2, 1, 0);
    opcje->addWidget(JvValidateEdit_opcja2, 1, 1);
    opcje->addWidget(JvValidateEdit_opcja3, 1, 2);
    auto *gl = new QGridLayout(GroupBox_szukaj);
    gl->addWidget(Label_szukaj, 0, 0);
    gl->addWidget(Edit_czego, 0, 1);
    gl->addWidget(GroupBox_opcje, 1, 0, 1, 2);
    auto *v = new QVBoxLayout(this);
    v->addWidget(GroupBox_szukaj);
    v->addWidget(Label_komunikat);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(Button_OK);
    h->addWidget(Button_anuluj);
    h->addWidget(Button_przerwij);
    v->addLayout(h);

    connect(Button_OK, &QPushButton::clicked, this, &TForm_szukaj::Button_OKClick);
    connect(Button_anuluj, &QPushButton::clicked, this, &TForm_szukaj::Button_anulujClick);
    connect(Button_przerwij, &QPushButton::clicked, this, &TForm_szukaj::Button_przerwijClick);
    connect(Timer_klik, &QTimer::timeout, this, &TForm_szukaj::Timer_klikTimer);
    connect(Timer_zamykajacy, &QTimer::timeout, this, &TForm_szukaj::Timer_zamykajacyTimer);
    // The filter watches the focus of "Anuluj", on which the meaning of Enter depends.
    Button_anuluj->installEventFilter(this);

    // A new dialog always starts with the option defaults.
    CheckBox_opcja1->setChecked(true);
    JvValidateEdit_opcja2->setText(QStringLiteral("0"));
    JvValidateEdit_opcja3->setText(QStringLiteral("0,0000"));
    CheckBox_opcja1->setEnabled(false);
    JvValidateEdit_opcja2->setEnabled(false);
    JvValidateEdit_opcja3->setEnabled(false);
    Edit_czego->setEnabled(!kontynuuj);
    GroupBox_opcje->setEnabled(!kontynuuj);
    Button_OK->setVisible(!kontynuuj);
    Button_anuluj->setVisible(!kontynuuj);
}

// Gives the controls back when the dialog goes away before Button_OKClick() has done so; otherwise
// the flag makes this a no-op.
TForm_szukaj::~TForm_szukaj()
{
    wlaczKontrolki();
}

// The flag lets this dialog hold at most one disableControls() at a time, so that wlaczKontrolki()
// pairs with it exactly, whichever of its callers comes first.
void TForm_szukaj::wylaczKontrolki()
{
    if (!m_kontrolkiWylaczone) {
        m_zbior.disableControls();
        m_kontrolkiWylaczone = true;
    }
}

void TForm_szukaj::wlaczKontrolki()
{
    if (m_kontrolkiWylaczone) {
        m_zbior.enableControls();
        m_kontrolkiWylaczone = false;
    }
}

void TForm_szukaj::ustaw(const QString &tekstDomyslny)
{
    PamiecSzukania &p = pamiecSzukania();
    const StanSzukania &st = p.przygotowane;
    const TFieldType t = st.typ;
    if (p.kontynuuj) {
        // The last search's options are shown as it ran; only the edit that
        // applies to its field stays visible.
        wylaczKontrolki();
        // The starting row is noted before the step forward. With the cursor on row 5 the search
        // gets 5 as its start and the cursor already on the next row, so the row found last time
        // is not found again at once.
        p.start = m_zbior.recNo();
        m_zbior.next();
        JvValidateEdit_opcja3->setVisible(kwotowy(t));
        JvValidateEdit_opcja2->setVisible(!kwotowy(t));
        Label_opcja2->setEnabled(false);
    } else {
        if (m_komunikat)
            m_komunikat->hide();
        // The field type picks one option: letter case for texts, a whole-number tolerance for
        // integers and dates, an amount tolerance for decimal types. Times leave them all
        // disabled, and so does an unknown type, for which both edits stay visible.
        if (jestTekstowy(t)) {
            CheckBox_opcja1->setEnabled(true);
            JvValidateEdit_opcja3->hide();
        } else if (jestCalkowity(t) || t == TFieldType::ftDate) {
            JvValidateEdit_opcja2->setEnabled(true);
            JvValidateEdit_opcja3->hide();
        } else if (kwotowy(t)) {
            JvValidateEdit_opcja3->setEnabled(true);
            JvValidateEdit_opcja2->hide();
        } else if (czasowy(t)) {
            JvValidateEdit_opcja3->hide();
        }
        Label_opcja2->setEnabled(JvValidateEdit_opcja2->isEnabled() || JvValidateEdit_opcja3->isEnabled());
    }
    GroupBox_szukaj->setTitle(QStringLiteral(" Szukanie w rubryce \"%1\" ").arg(st.tytul.trimmed()));
    Edit_czego->setText(tekstDomyslny.trimmed());
    CheckBox_opcja1->setChecked(st.duzeMale);
    JvValidateEdit_opcja2->setText(QString::number(st.tolerancjaCalk));
    // The stored tolerance carries the added 0.00001; the edit shows four places.
    const int64_t dziesiatki = (st.tolerancjaKwoty - 1) / 10;
    // The stored value counts units of 0.00001, the raw Money units of 0.0001. A tolerance of 0.5
    // is kept as 50001: less 1 and divided by 10 it gives 5000, shown as "0,5000".
    JvValidateEdit_opcja3->setText(QString::fromStdString(Money::fromRaw(dziesiatki).toString(4)).replace(u'.', u','));
    // The timer fires only when exec() runs its event loop, so the repeated search starts with the
    // dialog on the screen.
    if (p.kontynuuj) {
        Button_przerwij->show();
        Timer_klik->start();
    }
}

// Passed to the search as its stop question. A press of "Przerwij" only sets a flag; here the flag
// is cleared first, so one press asks once, and a refusal lets the search go on from where it was.
bool TForm_szukaj::czyPrzerwac()
{
    // The search runs in the window's own thread, so without this call a click on "Przerwij" would
    // wait until the search had ended.
    QCoreApplication::processEvents();
    if (!przerwac)
        return false;
    przerwac = false;
    przerwano = dm().taknie(QStringLiteral("POTWIERDŹ"), QStringLiteral("Na pewno przerwać szukanie?"), 2);
    return przerwano;
}

// Runs the search for both modes. A new one first reads the edits into the prepared state and
// copies it to the performed one; a repeated one uses the performed state as it stands.
void TForm_szukaj::Button_OKClick()
{
    Timer_klik->stop();
    // A tolerance that cannot be read ("-", ",") would search exactly: it is
    // refused. A blank one is none, as it always was.
    if (const QString t = JvValidateEdit_opcja3->text().trimmed();
        !pamiecSzukania().kontynuuj && JvValidateEdit_opcja3->isVisibleTo(this) && JvValidateEdit_opcja3->isEnabled()
        && !t.isEmpty() && !Money::parse(t.toStdString())) {
        QMessageBox::warning(this, windowTitle(),
                             kwoty::komunikatKwoty(kwoty::StanKwoty::Bledna, kwoty::ZakresKwoty::ksiegi()));
        JvValidateEdit_opcja3->setFocus();
        JvValidateEdit_opcja3->selectAll();
        return;
    }
    // czyPrzerwac() processes events during the search, so an enabled button could start a second
    // search inside the first.
    Button_OK->setEnabled(false);
    Button_anuluj->setEnabled(false);
    Button_przerwij->show();
    PamiecSzukania &p = pamiecSzukania();
    // The list's scroll handler is put aside for the search, otherwise it could run for each row
    // the cursor visits. It comes back below and is called once for the final row.
    auto afterScroll = std::move(m_zbior.afterScroll);
    m_zbior.afterScroll = nullptr;

    if (!p.kontynuuj) {
        StanSzukania &st = p.przygotowane;
        st.tekst = Edit_czego->text().trimmed();
        st.duzeMale = CheckBox_opcja1->isChecked();
        bool ok = false;
        const qlonglong calk = JvValidateEdit_opcja2->text().toLongLong(&ok);
        // The sign is dropped, as the tolerance works both ways: -3 becomes 3. Text that is no
        // number gives 0.
        st.tolerancjaCalk = ok ? (calk < 0 ? -calk : calk) : 0;
        const std::optional<Money> kwota = Money::parse(JvValidateEdit_opcja3->text().toStdString());
        // A blank amount becomes zero, and the conversion adds the margin that ustaw() takes off
        // again before showing it.
        st.tolerancjaKwoty = StanSzukania::tolerancjaZKwoty(kwota.value_or(Money()));
        // Stored before the run, so that "Kontynuuj" repeats this search even when it finds
        // nothing or is stopped.
        p.wykonane = st;
        wylaczKontrolki();
        p.start = m_zbior.recNo();
    }
    p.prefiks.clear();
    przerwac = false;
    przerwano = false;

    Label_komunikat->show();
    Label_komunikat->repaint();
    Szukanie s(m_zbior);
    s.przerwij = [this] { return czyPrzerwac(); };
    const WynikSzukania w = s.wykonaj(p.wykonane, p.kontynuuj, p.start);
    Label_komunikat->hide();
    p.prefiks = w.prefiks;
    p.ostatniWynik = w.znaleziono;
    if (w.sygnal)
        QApplication::beep();
    if (m_komunikat) {
        m_komunikat->setText(w.linia);
        kolorTekstuSzukania(m_komunikat, w.kolor);
    }

    // The controls are enabled while the handler is still away, so the handler's single call comes
    // afterwards, with the bound controls already on the final row.
    wlaczKontrolki();
    m_zbior.afterScroll = std::move(afterScroll);
    if (m_zbior.afterScroll) {
        try {
            m_zbior.afterScroll(m_zbior);
        } catch (const std::exception &) {
            // The list's own scroll handler failing must not turn a finished
            // search into an error; the list repaints on the next move.
        }
    }
    if (m_komunikat)
        m_komunikat->show();
    Timer_zamykajacy->start();
}

void TForm_szukaj::Button_anulujClick()
{
    zamknij(QDialog::Rejected);
}

void TForm_szukaj::Button_przerwijClick()
{
    przerwac = true;
}

void TForm_szukaj::Timer_klikTimer()
{
    Button_OKClick();
}

// Accepted means that a search was run, not that it found a row; that answer is in `ostatniWynik`.
void TForm_szukaj::Timer_zamykajacyTimer()
{
    zamknij(QDialog::Accepted);
}

bool TForm_szukaj::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        // During a search "Anuluj" is disabled, so Escape goes on to "Przerwij". Escape counts as
        // handled even when neither button takes it.
        if (!nacisnij(Button_anuluj))
            nacisnij(Button_przerwij);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With "Anuluj" focused Enter is that button's, as its caption says.
        if (Button_anuluj->hasFocus())
            return nacisnij(Button_anuluj);
        return nacisnij(Button_OK);
    // Unlike Enter, PageDown starts the search also with the focus on "Anuluj".
    case Qt::Key_PageDown:
        return nacisnij(Button_OK);
    default:
        return false;
    }
}

// While "Anuluj" has the focus Enter belongs to it, so the search button's caption drops Enter.
// The result false lets the button handle its focus event as usual.
bool TForm_szukaj::eventFilter(QObject *o, QEvent *e)
{
    if (o == Button_anuluj) {
        if (e->type() == QEvent::FocusIn)
            Button_OK->setText(kSzukajPgDn);
        else if (e->type() == QEvent::FocusOut)
            Button_OK->setText(kSzukajEnter);
        return false;
    }
    return dialogi::VDialog::eventFilter(o, e);
}

bool szukaj_w_gridzie(QWidget *owner, bool kontynuuj, TJvDBGrid *grid, QLabel *komunikat)
{
    dane::ClientDataSet *zbior = grid ? grid->DataSet() : nullptr;
    if (!owner || !zbior || !zbior->active()) {
        pokaz_info(owner, QStringLiteral("BŁĄD"), QStringLiteral("Błąd określenia zbioru do przeszukania."),
                   QString(), clRed, dialogi::kolory::clWhite);
        return false;
    }
    PamiecSzukania &p = pamiecSzukania();
    owner->setEnabled(false);

    QString tekst;
    p.kontynuuj = kontynuuj;
    if (kontynuuj) {
        p.przygotowane = p.wykonane;
        tekst = p.wykonane.tekst;
    } else {
        StanSzukania st;
        // The cursor may stand on no column. The prepared search then keeps its defaults with an
        // empty text, and the dialog still opens.
        const int kol = grid->SelectedIndex();
        TColumn *c = kol >= 0 && kol < grid->Columns.Count() ? &grid->Columns[kol] : nullptr;
        dane::TField *pole = c ? c->Field() : nullptr;
        if (pole) {
            st.pole = pole->fieldName();
            st.typ = pole->dataType();
            st.tytul = c->Title.Caption;
            try {
                if (jestCalkowity(st.typ))
                    tekst = QString::number(pole->asLargeInt());
                else if (jestTekstowy(st.typ) || kwotowy(st.typ) || st.typ == TFieldType::ftDate)
                    tekst = pole->asString();
                else if (czasowy(st.typ))
                    tekst = pole->asString().trimmed();
            } catch (const std::exception &) {
                // A cell that cannot be read gives a blank, which ustaw() trims to an empty edit.
                tekst = QStringLiteral(" ");
            }
        }
        // A new search starts from the default options, not from those of the previous one.
        p.przygotowane = st;
    }

    TForm_szukaj f(owner, *zbior, komunikat, kontynuuj);
    f.ustaw(tekst);
    // Centres the dialog on the owner in screen coordinates: an owner 1000 wide at x = 100 has its
    // centre at 599, so the dialog, 700 wide, starts at 249.
    const QRect r(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    f.move(r.center() - QPoint(f.width() / 2, f.height() / 2));
    f.exec();
    // The owner must be enabled before the focus goes back, since a disabled widget does not take
    // it.
    owner->setEnabled(true);
    grid->setFocus();
    return p.ostatniWynik;
}

} // namespace vimo::grids
