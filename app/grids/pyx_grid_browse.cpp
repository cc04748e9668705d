/*
 * Shows the current row of a grid as a scrolling form of labels and read-only edits, with buttons
 * and keys to step through the rows. The visible columns become a list of field descriptions once,
 * when the window is built; the widgets are made from that list then and again after a move that
 * changes the row number. Free functions pick an edit's width and text from the field type alone.
 * The window works on the grid's own dataset, not a copy.
 */
#include "pyx_grid_browse.h"

#include "dbgrid.h"
#include "kolory.h"
#include "mgrid_konfig.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using vimo::dialogi::qkolor;

using vimo::dane::TField;
using vimo::dane::TFieldType;
using vimo::dane::jestLiczbowy;

namespace vimo::grids {

namespace {

// Pads with zeros and ignores the system locale: 5 March 2024 gives 05.03.2024.
QString dataPodgladu(const db::Date &d)
{
    return QStringLiteral("%1.%2.%3")
        .arg(d.day, 2, 10, QChar(u'0'))
        .arg(d.month, 2, 10, QChar(u'0'))
        .arg(d.year, 4, 10, QChar(u'0'));
}

QString czasPodgladu(const db::Time &t)
{
    return QStringLiteral("%1:%2:%3")
        .arg(t.hour, 2, 10, QChar(u'0'))
        .arg(t.minute, 2, 10, QChar(u'0'))
        .arg(t.second, 2, 10, QChar(u'0'));
}

bool calkowitePodgladu(TFieldType t)
{
    return t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftLargeint;
}

bool dziesietnePodgladu(TFieldType t)
{
    return t == TFieldType::ftFloat || t == TFieldType::ftCurrency || t == TFieldType::ftBCD
        || t == TFieldType::ftFMTBcd;
}

bool tekstowePodgladu(TFieldType t)
{
    return t == TFieldType::ftString || t == TFieldType::ftWideString || t == TFieldType::ftFixedChar;
}

} // namespace

std::vector<PoleWiersza> polaPodgladu(const TJvDBGrid &grid)
{
    std::vector<PoleWiersza> w;
    for (int i = 0; i < grid.Columns.Count(); ++i) {
        const TColumn &c = grid.Columns[i];
        const TField *f = c.Field();
        // Hidden columns and those without a field are left out, so an index into the result need
        // not match the grid's column index.
        if (!c.Visible || !f)
            continue;
        PoleWiersza p;
        p.naglowek = c.Title.Caption;
        p.nazwa = QString::fromStdString(f->fieldName());
        p.typ = f->dataType();
        // Only a numeric field carries the display format; tekstPolaPodgladu reads the number of
        // decimals from it.
        if (jestLiczbowy(p.typ))
            p.format = c.DisplayFormat;
        if (p.typ == TFieldType::ftString || p.typ == TFieldType::ftWideString)
            p.szer = c.Width;
        w.push_back(p);
    }
    return w;
}

int szerokoscPolaPodgladu(const PoleWiersza &p)
{
    if (calkowitePodgladu(p.typ))
        return 100;
    if (dziesietnePodgladu(p.typ))
        return 120;
    if (tekstowePodgladu(p.typ))
        return 250;
    if (p.typ == TFieldType::ftDate || p.typ == TFieldType::ftDateTime || p.typ == TFieldType::ftTime)
        return 120;
    if (p.typ == TFieldType::ftTimeStamp)
        return 160;
    return 0;
}

QString tekstPolaPodgladu(const PoleWiersza &p, const TField &f)
{
    // Null is settled before the type is looked at, so a null number shows as blank and not as 0.
    if (f.isNull())
        return {};
    if (calkowitePodgladu(p.typ))
        return QString::number(f.asLargeInt());
    if (dziesietnePodgladu(p.typ)) {
        // The decimals are the characters after the dot in the display format, four at most:
        // "#,##0.00" has its dot at index 5 of 8 characters, so 8 - 5 - 1 = 2 places. A format
        // without a dot, or an empty one, gives a whole number.
        const qsizetype kropka = p.format.indexOf(u'.');
        const int miejsca = kropka < 0 ? 0 : int(std::min<qsizetype>(4, p.format.size() - kropka - 1));
        return liczbaGrupowana(f.asCurrency(), miejsca, u',', QChar(0xA0));
    }
    if (tekstowePodgladu(p.typ))
        return f.asString().trimmed();
    // a date-time value of 0 or less holds no date
    if (p.typ == TFieldType::ftDate || p.typ == TFieldType::ftDateTime) {
        const db::Timestamp t = f.asDateTime();
        return t.toDays() <= 0 ? QString() : dataPodgladu(t.date);
    }
    if (p.typ == TFieldType::ftTime) {
        const db::Timestamp t = f.asDateTime();
        // A time equal to a default-built db::Time leaves the edit blank.
        return t.time == db::Time{} ? QString() : czasPodgladu(t.time);
    }
    if (p.typ == TFieldType::ftTimeStamp) {
        const db::Timestamp t = f.asDateTime();
        return t.toDays() <= 0 ? QString() : dataPodgladu(t.date) + u' ' + czasPodgladu(t.time);
    }
    return {};
}

// The grid must not be null, as its dataset is read in the initialiser list. The dataset itself
// may be null: the form then reports row 0 of 0 and has labels without edits.
TFPyxGridBrowse::TFPyxGridBrowse(QWidget *owner, TJvDBGrid *grid, TColor kolor)
    : dialogi::VDialog(owner), cds(grid->DataSet()), Fgrid(grid)
{
    setObjectName(QStringLiteral("FPyxGridBrowse"));
    setWindowTitle(QStringLiteral("Podgląd pozycji (formularz)"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, qkolor(kolor));
    setPalette(pal);
    setAutoFillBackground(true);
    sygnal = [] { QApplication::beep(); };
    auto *v = new QVBoxLayout(this);
    auto *Panel1 = new QWidget(this);
    auto *h1 = new QHBoxLayout(Panel1);
    BitBtnFirst = przycisk(QStringLiteral("|<"), Panel1);
    BitBtnPrior = przycisk(QStringLiteral("<"), Panel1);
    BitBtnNext = przycisk(QStringLiteral(">"), Panel1);
    BitBtnLast = przycisk(QStringLiteral(">|"), Panel1);
    int tag = 1;
    for (QPushButton *b : {BitBtnFirst, BitBtnPrior, BitBtnNext, BitBtnLast}) {
        b->setToolTip(QStringList{QStringLiteral("Pierwszy"), QStringLiteral("Poprzedni"), QStringLiteral("Następny"),
                                  QStringLiteral("Ostatni")}[tag - 1]);
        // Without this a click would take the focus away from the scroll area. The lambda below
        // copies the tag, so each button keeps its own number while the loop counts on.
        b->setFocusPolicy(Qt::NoFocus);
        h1->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, tag] { przejdz(tag); });
        ++tag;
    }
    h1->addStretch();
    v->addWidget(Panel1);
    PanelRecno = new QLabel(this);
    v->addWidget(PanelRecno);
    ScrollBox_browse = new QScrollArea(this);
    ScrollBox_browse->setWidgetResizable(true);
    ScrollBox_browse->setFocusPolicy(Qt::StrongFocus);
    v->addWidget(ScrollBox_browse, 1);
    auto *Panel3 = new QWidget(this);
    auto *h3 = new QHBoxLayout(Panel3);
    Button_esc = przycisk(QStringLiteral("Zamknij [Esc]"), Panel3);
    h3->addStretch();
    h3->addWidget(Button_esc);
    h3->addStretch();
    v->addWidget(Panel3);
    connect(Button_esc, &QPushButton::clicked, this, [this] { zamknij(27); });

    pola = polaPodgladu(*grid);
    // Each field takes a 30-pixel row and the rest of the window 200 pixels: five fields ask for
    // 30 * 5 + 200 = 350. showEvent may lower this to fit the screen.
    resize(450, 30 * int(pola.size()) + 200);
    zbudujPola();
}

// Makes a whole new content widget for the current row and swaps it in for the old one, so no edit
// can keep text from the previous row. The position line is refreshed from the dataset at the same
// time.
void TFPyxGridBrowse::zbudujPola()
{
    PanelRecno->setText(QStringLiteral("Wiersz nr ") + QString::number(cds ? cds->recNo() : 0) + QStringLiteral(" z ")
                        + QString::number(cds ? cds->recordCount() : 0));
    ScrollBox_browse->hide();
    auto *wnetrze = new QWidget;
    for (size_t i = 0; i < pola.size(); ++i) {
        PoleWiersza &p = pola[i];
        const int y = 20 + 30 * int(i);
        auto *l = new QLabel(wnetrze);
        QFont f = l->font();
        f.setPointSize(10);
        l->setFont(f);
        // The label is a single row 24 pixels high, so line breaks in a column title become
        // spaces.
        QString t = p.naglowek;
        t.replace(u'\r', u' ');
        t.replace(u'\n', u' ');
        l->setText(t);
        l->setGeometry(20, y, 100, 24);
        // Cleared before the skips below, because a field that gets no edit this time would
        // otherwise keep a pointer to a widget deleted at the end of this method.
        p.tc = nullptr;
        const int szer = szerokoscPolaPodgladu(p);
        if (szer == 0 || !cds)
            continue;
        const TField *pole = cds->findField(p.nazwa.toStdString());
        if (!pole)
            continue;
        auto *e = new QLineEdit(tekstPolaPodgladu(p, *pole), wnetrze);
        e->setObjectName(p.nazwa);
        e->setReadOnly(true);
        e->setFont(f);
        e->setGeometry(140, y, szer, 24);
        e->setMinimumWidth(szer);
        if (jestLiczbowy(p.typ))
            e->setAlignment(Qt::AlignRight);
        // Enter moves on to the next field
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
        p.tc = e;
    }
    // The scroll area resizes its content to the viewport, so without a minimum size it would
    // squeeze the rows out of reach instead of offering a scroll bar. Five fields need 20 + 150 +
    // 10 = 180 pixels.
    wnetrze->setMinimumSize(420, 20 + 30 * int(pola.size()) + 10);
    // takeWidget hands ownership back to the caller, hence the delete. On the first call there is
    // no content yet and deleting null does nothing.
    delete ScrollBox_browse->takeWidget(); // every label and edit of the last row
    ScrollBox_browse->setWidget(wnetrze);
    ScrollBox_browse->show();
}

void TFPyxGridBrowse::showEvent(QShowEvent *e)
{
    dialogi::VDialog::showEvent(e);
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int ekran = s ? s->availableGeometry().height() : 768;
    // The height is capped here, when the window's screen is known: 1040 available pixels allow at
    // most 890.
    resize(450, std::min(height(), ekran - 150));
    ScrollBox_browse->setFocus();
}

void TFPyxGridBrowse::przejdz(int tag)
{
    if (!cds || !cds->active())
        return;
    // Read before the move, because zbudujPola replaces the content; putting it back keeps the
    // same fields in view from row to row.
    const int pozycja = ScrollBox_browse->verticalScrollBar()->value();
    const int nr = cds->recNo();
    switch (tag) {
    case 1:
        cds->first();
        break;
    case 2:
        cds->prior();
        break;
    case 3:
        cds->next();
        break;
    case 4:
        cds->last();
        break;
    default:
        break;
    }
    // An unchanged row number is how a move with nowhere to go is noticed, such as prior on the
    // first row. The form is then left as it is and only the signal sounds.
    if (cds->recNo() == nr) {
        if (sygnal)
            sygnal();
    } else {
        zbudujPola();
        ScrollBox_browse->verticalScrollBar()->setValue(pozycja);
    }
    ScrollBox_browse->setFocus();
}

bool TFPyxGridBrowse::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        zamknij(27);
        return true;
    case Qt::Key_PageUp:
        przejdz(1);
        return true;
    case Qt::Key_Up:
        przejdz(2);
        return true;
    case Qt::Key_Down:
        przejdz(3);
        return true;
    case Qt::Key_PageDown:
        przejdz(4);
        return true;
    default:
        return false;
    }
}

void pyx_pokaz_wiersz(QWidget *owner, TJvDBGrid *grid, TColor kolor)
{
    TFPyxGridBrowse f(owner, grid, kolor);
    f.exec();
}

} // namespace vimo::grids
