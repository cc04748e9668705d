/*
 * Shows the current row of a grid's dataset as a column of read-only edits and steps through the
 * rows. The constructor copies what it needs of the visible columns into pola and the grid's place
 * and size into plain numbers, then buduj builds one label and edit per column, with polePodgladu
 * turning each value into text and a width. krok moves the dataset and calls buduj again, so the
 * edits are rebuilt for each row and pointers to them do not outlive a step. The size buduj
 * measures feeds geometriaOkna, which showEvent applies.
 */
#include "tform_browse.h"

#include "dbgrid.h"
#include "eksport_listy.h"
#include "kolory.h"

#include <tdm.h>

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using vimo::dialogi::qkolor;

using vimo::dane::TField;
using vimo::dane::TFieldType;
using vimo::dane::jestLiczbowy;
using vimo::dane::jestTekstowy;

namespace vimo::grids {

namespace {

// Replaces each dot, so the text passed in must use it for the decimal point only.
QString zPrzecinkiem(std::string s)
{
    return QString::fromStdString(s).replace(u'.', u',');
}

QString dataTekst(const db::Date &d)
{
    return QStringLiteral("%1.%2.%3")
        .arg(d.day, 2, 10, QLatin1Char('0'))
        .arg(d.month, 2, 10, QLatin1Char('0'))
        .arg(d.year, 4, 10, QLatin1Char('0'));
}

QString czasTekst(const db::Time &t)
{
    return QStringLiteral("%1:%2:%3")
        .arg(t.hour, 2, 10, QLatin1Char('0'))
        .arg(t.minute, 2, 10, QLatin1Char('0'))
        .arg(t.second, 2, 10, QLatin1Char('0'));
}

} // namespace

// "0.00" has its dot at 1 and 4 characters, so 4 - 1 - 1 gives 2; "0" has no dot and gives 0.
int miejscPoFormacie(const QString &format)
{
    const qsizetype kropka = format.indexOf(u'.');
    return kropka < 0 ? 0 : static_cast<int>(format.size() - kropka - 1);
}

// The column's recorded type picks the branch, not the value held. Null numbers show as zero,
// while null texts, dates and times leave the edit empty.
std::optional<PolePodgladu> polePodgladu(const rpole &p, const TField &pole)
{
    PolePodgladu w;
    const db::Value &v = pole.value();
    switch (p.typ) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        w.szerokosc = 80;
        w.liczba = true;
        w.tekst = v.isNull() ? QStringLiteral("0") : QString::number(v.toInt64());
        return w;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd: {
        w.szerokosc = 120;
        w.liczba = true;
        // A decimal edit shows at most four places, as Money holds them.
        const int miejsc = std::min(miejscPoFormacie(p.format), 4);
        // Only a value held as double is formatted directly; all others, null included, go through
        // Money and are rounded to the places shown.
        if (v.holds<double>()) {
            w.tekst = QString::number(v.toDouble(), 'f', miejsc).replace(u'.', u',');
        } else {
            const Money m = v.isNull() ? Money() : Tdm::myround(v.toMoney(), static_cast<int8_t>(miejsc));
            w.tekst = zPrzecinkiem(m.toString(miejsc));
        }
        return w;
    }
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
        w.szerokosc = p.szer;
        w.tekst = v.isNull() ? QString() : QString::fromStdString(v.toString()).trimmed();
        return w;
    case TFieldType::ftDate:
    case TFieldType::ftDateTime: {
        w.szerokosc = 90;
        if (!v.isNull()) {
            const db::Date d = v.holds<db::Timestamp>() ? v.toTimestamp().date : v.toDate();
            // A day number of zero or less counts as no date and leaves the text empty, as a null
            // does.
            if (d.dayNumber() > 0)
                w.tekst = dataTekst(d);
        }
        return w;
    }
    case TFieldType::ftTime: {
        w.szerokosc = 90;
        if (!v.isNull() && v.toTime().ticks() > 0)
            w.tekst = czasTekst(v.toTime());
        return w;
    }
    case TFieldType::ftTimeStamp: {
        w.szerokosc = 160;
        if (!v.isNull()) {
            const db::Timestamp ts = v.toTimestamp();
            // The same rule for date and time together: a zero timestamp shows nothing.
            if (ts.toDays() > 0)
                w.tekst = dataTekst(ts.date) + u' ' + czasTekst(ts.time);
        }
        return w;
    }
    default:
        return std::nullopt;
    }
}

// Takes a snapshot of the columns, so a change to the grid's columns while the window is open is
// not seen. The dataset is shared, not copied, and must outlive the window.
TForm_browse::TForm_browse(QWidget *owner, TJvDBGrid &grid, TColor kolor)
    : dialogi::VDialog(owner)
{
    setWindowTitle(QStringLiteral("Podgląd pozycji"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumSize(380, 170);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, qkolor(kolor));
    setPalette(pal);

    Label_recno = new QLabel(this);
    Label_recno->setObjectName(QStringLiteral("Label_recno"));
    Panel_scrolla = new QFrame(this);
    Panel_scrolla->setObjectName(QStringLiteral("Panel_scrolla"));
    ScrollBox_browse = new QScrollArea(Panel_scrolla);
    ScrollBox_browse->setObjectName(QStringLiteral("ScrollBox_browse"));
    ScrollBox_browse->setFocusPolicy(Qt::StrongFocus);
    ScrollBox_browse->setWidgetResizable(false);
    auto *ps = new QVBoxLayout(Panel_scrolla);
    ps->setContentsMargins(0, 0, 0, 0);
    ps->addWidget(ScrollBox_browse);
    Button_up = przycisk(QStringLiteral("Poprzednia [PgUp]"));
    Button_up->setObjectName(QStringLiteral("Button_up"));
    Button_up->setProperty("tag", 1);
    Button_down = przycisk(QStringLiteral("Następna [PgDn]"));
    Button_down->setObjectName(QStringLiteral("Button_down"));
    Button_down->setProperty("tag", 2);
    Button_esc = przycisk(QStringLiteral("Zamknij [Esc]"));
    Button_esc->setObjectName(QStringLiteral("Button_esc"));

    auto *v = new QVBoxLayout(this);
    v->addWidget(Label_recno);
    v->addWidget(Panel_scrolla, 1);
    auto *h = new QHBoxLayout;
    h->addWidget(Button_up);
    h->addWidget(Button_down);
    h->addStretch();
    h->addWidget(Button_esc);
    v->addLayout(h);

    connect(Button_up, &QPushButton::clicked, this, &TForm_browse::Button_upClick);
    connect(Button_down, &QPushButton::clicked, this, &TForm_browse::Button_downClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_browse::Button_escClick);

    // The grid's place in its window and the window's place on the screen.
    QWidget *okno = owner ? owner->window() : nullptr;
    // mapTo needs the grid to lie inside the owner's window. Without an owner the grid's own
    // position is used and the window's offsets stay 0.
    const QPoint p = okno ? grid.mapTo(okno, QPoint(0, 0)) : grid.pos();
    gora = p.y();
    lewy = p.x();
    wys = grid.height();
    szer = grid.width();
    if (okno) {
        goraf = okno->geometry().top();
        lewyf = okno->geometry().left();
    }
    cds = grid.DataSet();
    for (int i = 0; i < grid.Columns.Count(); ++i) {
        const TColumn &c = grid.Columns[i];
        // Hidden columns and columns without a field are both dropped here, so pola holds only
        // columns that can have a value.
        const TField *f = c.Visible ? c.Field() : nullptr;
        if (!f)
            continue;
        rpole r;
        r.naglowek = c.Title.Caption;
        r.nazwa = f->fieldName();
        r.typ = f->dataType();
        if (jestLiczbowy(r.typ))
            r.format = c.DisplayFormat;
        if (jestTekstowy(r.typ))
            r.szer = c.Width;
        pola.push_back(std::move(r));
    }
    // Comes last, as it reads cds and pola and fills the widgets made above.
    buduj();
}

// Rebuilds the whole content for the dataset's current row. Without a dataset it leaves the window
// empty.
void TForm_browse::buduj()
{
    if (!cds)
        return;
    Label_recno->setText(QStringLiteral("pozycja nr %1 z %2").arg(cds->recNo()).arg(cds->recordCount()));
    ScrollBox_browse->hide();
    // The edits belong to the old content widget, so the list is emptied before that widget is
    // deleted. takeWidget hands ownership back, which makes the delete ours to do.
    m_edity.clear();
    delete ScrollBox_browse->takeWidget();
    m_zawartosc = new QWidget;
    QFont f = font();
    f.setPointSize(10);
    linii = 0;
    maxszeredit = 0;
    int prawa = 0;
    // Sizes meant for other font metrics would clip captions and values:
    // the captions' column, the edits' height and width follow the font.
    const QFontMetrics fm(f);
    int szerEtykiet = 100;
    for (const rpole &p : pola)
        szerEtykiet = std::max(szerEtykiet, fm.horizontalAdvance(p.naglowek) + 8);
    // With the smallest caption column of 100 the edits start at 140, the figure that maxszeredit
    // subtracts below.
    const int xEdit = 20 + szerEtykiet + 20;
    QLineEdit wzor;
    wzor.setFont(f);
    const int wysEdit = std::max(24, wzor.sizeHint().height());
    m_krokLinii = wysEdit + 6;
    for (const rpole &p : pola) {
        TField *pole = cds->findField(p.nazwa);
        if (!pole)
            continue;
        const std::optional<PolePodgladu> w = polePodgladu(p, *pole);
        if (!w)
            continue;
        // linii counts only the lines really shown, so a skipped field leaves no gap. With a step
        // of 30 the third line is at 20 + 30 * 2 = 80.
        const int y = 20 + m_krokLinii * linii;
        auto *l = new QLabel(p.naglowek, m_zawartosc);
        l->setFont(f);
        l->setGeometry(20, y, szerEtykiet, wysEdit);
        auto *e = new QLineEdit(w->tekst, m_zawartosc);
        e->setObjectName(QString::fromStdString(p.nazwa));
        e->setFont(f);
        e->setReadOnly(true);
        if (w->liczba)
            e->setAlignment(Qt::AlignRight);
        // The text's measured width can only widen the edit: a 100 wide column with 150 pixels of
        // text gets 166.
        const int szerokosc = std::max({w->szerokosc, 10, fm.horizontalAdvance(w->tekst) + 16});
        e->setGeometry(xEdit, y, szerokosc, wysEdit);
        e->setCursorPosition(0);
        m_edity.append(e);
        ++linii;
        // Counts the edit's width plus whatever the captions take beyond 100, since geometriaOkna
        // adds a fixed 200 for the rest.
        maxszeredit = std::max(maxszeredit, xEdit - 140 + szerokosc);
        prawa = std::max(prawa, xEdit + szerokosc);
    }
    // The scroll area does not resize its content, so the size has to be set here for the scroll
    // bars to be right.
    m_zawartosc->resize(prawa + 20, 20 + m_krokLinii * linii + 10);
    ScrollBox_browse->setWidget(m_zawartosc);
    ScrollBox_browse->show();
}

// Valid only after buduj has set the line count and widths. Ten lines of 30 need 360: over a grid
// 500 high the window starts (500 - 360) / 2 + 50 = 120 below the grid's top and is 460 high.
QRect TForm_browse::geometriaOkna() const
{
    const int a = std::min(linii * m_krokLinii + 60, wys);
    const int top = gora + goraf + (wys - a) / 2 + 50;
    const int b = std::min(maxszeredit + 200, szer);
    const int left = lewy + lewyf + (szer - b) / 2;
    return QRect(left, top, std::max(b, minimumWidth()), std::max(a + 100, minimumHeight()));
}

void TForm_browse::showEvent(QShowEvent *e)
{
    dialogi::VDialog::showEvent(e);
    setGeometry(geometriaOkna());
    ScrollBox_browse->setFocus();
}

// Tag 1 steps back, any other value steps forward. This moves the grid's own dataset, so its
// current row changes too.
void TForm_browse::krok(int tag)
{
    if (!cds)
        return;
    // Read before buduj, which replaces the content, so that the same fields stay in view on the
    // next row.
    const int przewiniecie = ScrollBox_browse->verticalScrollBar()->value();
    const int przed = cds->recNo();
    if (tag == 1)
        cds->prior();
    else
        cds->next();
    // An unchanged row number means the end was reached: that direction's button goes off until a
    // step the other way turns it on.
    const bool zmiana = cds->recNo() != przed;
    QPushButton *ten = tag == 1 ? Button_up : Button_down;
    QPushButton *drugi = tag == 1 ? Button_down : Button_up;
    drugi->setEnabled(true);
    ten->setEnabled(zmiana);
    if (zmiana) {
        buduj();
        ScrollBox_browse->verticalScrollBar()->setValue(przewiniecie);
    } else {
        QApplication::beep();
    }
    // Hiding the scroll area in buduj or disabling the pressed button takes the focus away, so it
    // is given back.
    ScrollBox_browse->setFocus();
}

void TForm_browse::Button_upClick()
{
    krok(1);
}

void TForm_browse::Button_downClick()
{
    krok(2);
}

void TForm_browse::Button_escClick()
{
    zamknij(QDialog::Rejected);
}

// Page keys count as handled even when their button is disabled, so they do not go on to scroll
// the content.
bool TForm_browse::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        return nacisnij(Button_esc);
    case Qt::Key_PageUp:
        nacisnij(Button_up);
        return true;
    case Qt::Key_PageDown:
        nacisnij(Button_down);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // For a widget that is not a line edit the cast gives null, which the list does not hold,
        // so Enter then does nothing.
        if (QWidget *w = QApplication::focusWidget(); w && m_edity.contains(qobject_cast<QLineEdit *>(w)))
            focusNextChild();
        return true;
    default:
        return false;
    }
}

// Does nothing without a grid or an open dataset. The row reached by stepping is not put back
// here.
void podglad_pozycji(QWidget *owner, bool zamroz, TJvDBGrid *grid, TColor kolor)
{
    if (!grid || !grid->DataSet() || !grid->DataSet()->active())
        return;
    cds_stan stan;
    if (zamroz)
        stan = freeze_on(*grid->DataSet());
    {
        // The inner block destroys the window before freeze_off runs, so the preview no longer
        // uses the dataset by then.
        TForm_browse f(owner, *grid, kolor);
        f.exec();
    }
    if (zamroz)
        freeze_off(stan, false);
    grid->setFocus();
}

} // namespace vimo::grids
