/*
 * Lays out the filter dialog at fixed positions and passes what the user chose to FiltrDialogu.
 * The button and key handlers call przenies() to copy rows, boxes and the or/and choice into the
 * logic object, then run an operation through wykonaj(), which shows an exception as a message.
 * Applying closes the dialog only after a successful test, while cancelling closes it in either
 * case. Each TFiltrEdit row adapts its operators and value edit to the type of the column picked
 * in it.
 */
#include "form_filtr.h"

#include <bledy_bazy.h>

#include "kolory.h"
#include "pole_daty.h"
#include "tform_info.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

using vimo::dialogi::pokaz_info;

namespace vimo::grids {

namespace {

constexpr int kSzerokoscFormy = 900;
constexpr int kSzerokoscPrzycisku = 220;

QFont pismo12(QFont f)
{
    f.setPointSize(12);
    return f;
}

// Each character is replaced on its own, so a CR LF pair in a column title leaves two blanks.
QString wJednejLinii(QString s)
{
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

} // namespace

// ---------------------------------------------------------------- TFiltrEdit ----

TFiltrEdit::TFiltrEdit(QWidget *owner, dane::TFiltrowanie *iFlt) : QGroupBox(owner), FIFlt(iFlt)
{
    const QFont f = pismo12(font());
    cBoxColumnTitle = new QComboBox(this);
    cBoxColumnTitle->setFont(f);
    cBoxColumnTitle->setMaxVisibleItems(14);
    cBoxColumnTitle->setGeometry(cbFieldLeft(), 14, 145, 30);
    // The item data, not the list position, is the column index: position 0 carries -1 and
    // position 1 carries column 0. The other methods read currentData() for this reason.
    cBoxColumnTitle->addItem(QString(), -1);
    for (size_t i = 0; i < iFlt->columns().size(); ++i)
        cBoxColumnTitle->addItem(wJednejLinii(iFlt->columns()[i].title), int(i));
    cBoxCondition = new QComboBox(this);
    cBoxCondition->setFont(f);
    cBoxCondition->setGeometry(cbOperatorLeft(), 14, 120, 30);
    valTextEdit = new QLineEdit(this);
    valNumEdit = new QDoubleSpinBox(this);
    valNumEdit->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    valNumEdit->setGroupSeparatorShown(false);
    valNumEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // A QDoubleSpinBox accepts only 0 to 99.99 by default, so the range must be widened for
    // negative and larger values.
    valNumEdit->setRange(-1e15, 1e15);
    valNumEdit->setDecimals(4);
    valDateEdit = new dialogi::PoleDaty(QStringLiteral("valDateEdit"), false, this);
    valDateEdit->setDate(QDate::currentDate());
    // The three value edits share one rectangle, so at most one may be visible at a time. They
    // stay disabled until a column is chosen.
    for (QWidget *w : {static_cast<QWidget *>(valTextEdit), static_cast<QWidget *>(valNumEdit),
                       static_cast<QWidget *>(valDateEdit)}) {
        w->setFont(f);
        w->setGeometry(edtValueLeft(), 14, 200, 30);
        w->setEnabled(false);
    }
    valNumEdit->hide();
    valDateEdit->hide();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: 14 + 30 - 1 = 43, and
    // 43 + 1 + 9 gives a height of 53.
    setFixedHeight(cBoxColumnTitle->geometry().bottom() + 1 + 9);
    // The activated signal comes from the user's choice, not from setCurrentIndex(), so code that
    // changes the column itself has to call kolumnaWybrana() too, as clear() does.
    connect(cBoxColumnTitle, &QComboBox::activated, this, [this] { kolumnaWybrana(); });
    connect(cBoxCondition, &QComboBox::activated, this, [this] { operatorWybrany(); });
}

void TFiltrEdit::kolumnaWybrana()
{
    const int k = cBoxColumnTitle->currentData().toInt();
    // The empty entry puts the row back to its starting look: no operators, and a blank, disabled
    // text edit. The date is left alone here; clear() resets it.
    if (k < 0) {
        cBoxCondition->clear();
        valTextEdit->clear();
        valNumEdit->setValue(0);
        valNumEdit->hide();
        valDateEdit->hide();
        valTextEdit->show();
        for (QWidget *w : {static_cast<QWidget *>(valTextEdit), static_cast<QWidget *>(valNumEdit),
                           static_cast<QWidget *>(valDateEdit)})
            w->setEnabled(false);
        return;
    }
    const dane::TFieldType t = FIFlt->columns()[size_t(k)].typ;
    for (QWidget *w : {static_cast<QWidget *>(valTextEdit), static_cast<QWidget *>(valNumEdit),
                       static_cast<QWidget *>(valDateEdit)})
        w->setEnabled(true);
    cBoxCondition->clear();
    cBoxCondition->addItems(operatoryKolumny(t));
    // The whole list opens without scrolling: eight operators for text columns, six for the
    // others.
    cBoxCondition->setMaxVisibleItems(cBoxCondition->count());
    cBoxCondition->setCurrentIndex(0);
    const RodzajWartosci r = rodzajWartosci(t);
    valTextEdit->setVisible(r == RodzajWartosci::tekst);
    valNumEdit->setVisible(r == RodzajWartosci::liczba);
    valDateEdit->setVisible(r == RodzajWartosci::data);
    // Reducing the places also rounds the value already entered, so a fraction does not survive a
    // change to a whole-number column.
    if (r == RodzajWartosci::liczba)
        valNumEdit->setDecimals(miejscaDziesietne(t));
}

void TFiltrEdit::operatorWybrany()
{
    const int k = cBoxColumnTitle->currentData().toInt();
    // For other column types the text edit must not be brought back over the number or date edit.
    if (k < 0 || !kolumnaTekstowaDialogu(FIFlt->columns()[size_t(k)].typ))
        return;
    // "nie jest pusty" needs no value, so its edit is hidden. The text is cleared on each operator
    // choice, so that no hidden leftover reaches wiersz().
    valTextEdit->setVisible(cBoxCondition->currentText() != u"nie jest pusty");
    valTextEdit->clear();
}

WierszWarunku TFiltrEdit::wiersz() const
{
    // All three values are handed over whichever edit is visible; getFiltr() picks the one that
    // fits the column's type.
    WierszWarunku w;
    w.kolumna = cBoxColumnTitle->currentData().toInt();
    w.operacja = cBoxCondition->currentText();
    w.tekst = valTextEdit->text();
    w.liczba = valNumEdit->value();
    w.data = valDateEdit->date();
    return w;
}

bool TFiltrEdit::isActive() const
{
    // the number and date edits pass the focus on to their own line edits
    const QWidget *f = window()->focusWidget();
    return f && (f == this || isAncestorOf(f));
}

void TFiltrEdit::clear()
{
    cBoxColumnTitle->setCurrentIndex(0);
    kolumnaWybrana();
    valDateEdit->setDate(QDate::currentDate());
}

// ------------------------------------------------------------ TFiltrCheckBox ----

TFiltrCheckBox::TFiltrCheckBox(QWidget *owner, int aId, dane::TBasicFiltr *filtr) : QCheckBox(owner), id(aId)
{
    setChecked(filtr->active());
    setText(u'[' + QString::number(aId) + QStringLiteral("]  ") + filtr->filterDescripction());
    setFont(pismo12(font()));
}

// ---------------------------------------------------------------- TF_filtruj ----

TF_filtruj::TF_filtruj(QWidget *owner, dane::TFiltrowanie *iFlt) : dialogi::VDialog(owner)
{
    setObjectName(QStringLiteral("F_filtruj"));
    setWindowTitle(QStringLiteral("Filtrowanie tabeli"));
    // Created before any box can be clicked, so the states it saves for cancelling are those from
    // when the dialog opened.
    m_logika = std::make_unique<FiltrDialogu>(*iFlt);

    GroupBox1 = new QGroupBox(QStringLiteral("Filtry zdefiniowane "), this);
    int dol = 0;
    int nr = 1;
    for (const auto &f : iFlt->preDefinedFilters.filters) {
        auto *c = new TFiltrCheckBox(GroupBox1, nr, f.get());
        // The first box starts at 20 and ends at 44; each further one begins 5 pixels below the
        // previous, so the second is at 49. The number in its label is also its digit key.
        c->setGeometry(20, nr == 1 ? 20 : dol + 5, kSzerokoscFormy - 180, 24);
        dol = c->geometry().bottom() + 1;
        checkBoxList.push_back(c);
        ++nr;
    }
    GroupBox1->setGeometry(8, 8, kSzerokoscFormy - 16, dol + 25);
    GroupBox1->setVisible(!checkBoxList.empty());
    // Without predefined filters the first group is hidden and the user's group moves up into its
    // place.
    const int gora2 = checkBoxList.empty() ? 8 : GroupBox1->geometry().bottom() + 9;

    GroupBox2 = new QGroupBox(QStringLiteral("Filtr użytkownika"), this);
    auto *Panel2 = new QWidget(GroupBox2);
    rbtnOr = new QRadioButton(QStringLiteral("lub/oraz  (suma logiczna)"), Panel2);
    rbtnAnd = new QRadioButton(QStringLiteral("i (iloczyn logiczny)"), Panel2);
    rbtnOr->setGeometry(20, 6, 300, 24);
    rbtnAnd->setGeometry(340, 6, 300, 24);
    // Matches the initial lubOraz. The two buttons exclude each other because they share Panel2 as
    // parent.
    rbtnOr->setChecked(true);
    rbtnOr->adjustSize();
    rbtnAnd->adjustSize();
    Panel2->setGeometry(2, 20, kSzerokoscFormy - 20, 36);
    auto *Panel3 = new QWidget(GroupBox2);
    Label1 = new QLabel(QStringLiteral("Nazwa pola"), Panel3);
    Label2 = new QLabel(QStringLiteral("Operator"), Panel3);
    Label3 = new QLabel(QStringLiteral("Wartość"), Panel3);
    Label1->move(50, 4);
    Label2->move(220, 4);
    Label3->move(370, 4);
    Panel3->setGeometry(2, Panel2->geometry().bottom() + 1, kSzerokoscFormy - 20, 24);
    auto *Panel4 = new QWidget(GroupBox2);
    int y = 6;
    for (int i = 0; i < FiltrDialogu::kWierszy; ++i) {
        auto *e = new TFiltrEdit(Panel4, iFlt);
        // Rows span 20 to 640 (900 - 220 - 60 = 620 wide), which leaves 10 pixels before the
        // buttons at 650.
        e->setGeometry(TFiltrEdit::gbLeft(), y, kSzerokoscFormy - kSzerokoscPrzycisku - 60, e->height());
        y = e->geometry().bottom() + 1 + 2;
        editList.push_back(e);
    }
    Panel4->setGeometry(2, Panel3->geometry().bottom() + 1, kSzerokoscFormy - 20, y - 2 + 22);
    const int xp = kSzerokoscFormy - kSzerokoscPrzycisku - 30;
    btnTest = przycisk(QStringLiteral("Wypróbuj działanie filtru"), Panel4);
    btnZastosuj = przycisk(QStringLiteral("Zastosuj filtr [Pg Down]"), Panel4);
    Button1 = przycisk(QStringLiteral("Wyczyść "), Panel4);
    btnCancel = przycisk(QStringLiteral("Anuluj [Esc]"), Panel4);
    int yb = 6;
    for (QPushButton *b : {btnTest, btnZastosuj, Button1, btnCancel}) {
        b->setGeometry(xp, yb, kSzerokoscPrzycisku, 40);
        // Clicking a button leaves the focus in the row being edited.
        b->setFocusPolicy(Qt::NoFocus);
        yb += 50;
    }
    GroupBox2->setGeometry(8, gora2, kSzerokoscFormy - 16, Panel4->geometry().bottom() + 1);
    setFixedSize(kSzerokoscFormy, GroupBox2->geometry().bottom() + 1 + 30);

    connect(btnTest, &QPushButton::clicked, this, [this] { btnTestClick(); });
    connect(btnZastosuj, &QPushButton::clicked, this, [this] { btnZastosujClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

TF_filtruj::~TF_filtruj() = default;

void TF_filtruj::przenies()
{
    FiltrDialogu &l = *m_logika;
    l.lubOraz = rbtnOr->isChecked();
    // Rows and boxes are matched by position, so both lists must keep the order in which the
    // constructor built them.
    for (size_t i = 0; i < editList.size() && i < l.wiersze.size(); ++i)
        l.wiersze[i] = editList[i]->wiersz();
    for (size_t i = 0; i < checkBoxList.size() && i < l.predefiniowane.size(); ++i)
        l.predefiniowane[i] = checkBoxList[i]->isChecked();
}

// Runs one operation of the logic object and returns whether it finished without an exception.
// Catching here matters because Qt does not support exceptions leaving a slot. An exception
// between beginUpdate() and endUpdate() skips the closing call there, so the handler makes it.
bool TF_filtruj::wykonaj(const std::function<void()> &krok)
{
    try {
        krok();
        return true;
    } catch (const std::exception &e) {
        // the list keeps the filters it had; the dialog stays open
        m_logika->manager().endUpdate();
        pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Błąd filtru"), tekstBledu(e), clRed,
                   dialogi::kolory::clWhite);
        return false;
    }
}

void TF_filtruj::btnTestClick()
{
    // test() sees only the logic object's copy, so the widgets must be read first.
    przenies();
    wykonaj([this] { m_logika->test(); });
}

void TF_filtruj::btnZastosujClick()
{
    przenies();
    if (wykonaj([this] { m_logika->test(); }))
        zamknij(13);
}

void TF_filtruj::btnCancelClick()
{
    // The result is ignored: the dialog closes even if restoring the filters failed and a message
    // was shown.
    wykonaj([this] { m_logika->anuluj(); });
    zamknij(27);
}

void TF_filtruj::Button1Click()
{
    // This must run before the boxes are set, because it refills predefiniowane from the restored
    // filters. It empties only the logic object's rows, so the row widgets are cleared separately.
    wykonaj([this] { m_logika->wyczysc(); });
    for (TFiltrEdit *e : editList)
        e->clear();
    for (size_t i = 0; i < checkBoxList.size() && i < m_logika->predefiniowane.size(); ++i)
        checkBoxList[i]->setChecked(m_logika->predefiniowane[i]);
}

bool TF_filtruj::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        btnCancelClick();
        return true;
    case Qt::Key_PageDown:
        btnZastosujClick();
        return true;
    default:
        break;
    }
    // Digits from the numeric keypad carry KeypadModifier and therefore do not match.
    if (e->key() >= Qt::Key_1 && e->key() <= Qt::Key_9 && e->modifiers() == Qt::NoModifier) {
        for (TFiltrEdit *r : editList)
            if (r->isActive())
                return false; // the digit goes to the row
        // cyfra() tests everything at once, so the current rows and the other boxes have to be
        // copied over beforehand.
        przenies();
        const int n = e->key() - Qt::Key_0;
        bool jest = false;
        // wykonaj() reports only that nothing was thrown; jest says whether filter n exists. For a
        // missing one the dialog stays open, though the key still counts as handled.
        if (wykonaj([&] { jest = m_logika->cyfra(n); }) && jest) {
            checkBoxList[size_t(n - 1)]->setChecked(true);
            zamknij(13);
        }
        return true;
    }
    return false;
}

} // namespace vimo::grids
