/*
 * Builds and refreshes the labels of named totals and turns them into a printed summary. Each
 * value setter of an item stores its number, then goes through ustaw and odswiez, which pick the
 * colour, rewrite the labels and settle the width. A panel makes its items on first request and
 * keeps them in the order they were made. Printing runs from the button through drukuj, which
 * takes filters and title from the grid before liniePodsumowania gathers the panels of the window
 * that share a print group.
 */
#include "sumator.h"

#include "dbgrid.h"
#include "mgrid_konfig.h"
#include "tmgrid.h"

#include "tform_info.h"

#include <kolory.h>
#include <surface.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>
#include <atomic>

using vimo::dialogi::pokaz_info;

namespace vimo::grids {

namespace {

// Every new panel takes the next number, so a panel prints alone until its printGroup is set equal
// to another's.
std::atomic<int> g_grupaDruku{0};

void kolorTekstuSumy(QLabel *l, TColor c)
{
    QPalette p = l->palette();
    // The colour is read as 0xRRGGBB, so 0xFF0000 comes out red and 0x000080 navy.
    p.setColor(QPalette::WindowText, QColor::fromRgb(c));
    l->setPalette(p);
}

} // namespace

TSUmatorItem::TSUmatorItem(QWidget *owner) : QFrame(owner)
{
    setFixedWidth(150);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(223, 244, 255));
    setPalette(p);
    lblTitle = new QLabel(this);
    lblValue = new QLabel(this);
    QFont f = lblTitle->font();
    f.setPointSize(10);
    lblTitle->setFont(f);
    kolorTekstuSumy(lblTitle, 0x008000);
    f.setPointSize(12);
    lblValue->setFont(f);
    // This red lasts until the first odswiez, which setName already triggers, puts FValueColor in
    // its place.
    kolorTekstuSumy(lblValue, 0xFF0000);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(8, 0, 10, 0);
    l->addWidget(lblTitle);
    l->addStretch();
    l->addWidget(lblValue);
}

void TSUmatorItem::setName(const QString &n)
{
    Fname = n;
    // A title set earlier is replaced by the name, so a different title has to be given after this
    // call.
    FTitle = n;
    odswiez();
}

void TSUmatorItem::setDecimalPlaces(int d)
{
    FdecimalPlaces = d;
    odswiez();
}

void TSUmatorItem::ustaw(Rodzaj r, bool ujemna)
{
    // Callers store the value before coming here, since odswiez reads it through asText straight
    // away.
    Frodzaj = r;
    FValueColor = ujemna ? 0xFF0000 : 0x000080;
    odswiez();
}

void TSUmatorItem::setAsCurrency(Money v)
{
    FValueCurr = v;
    ustaw(Rodzaj::kwota, v.isNegative());
}

void TSUmatorItem::setAsInteger(int v)
{
    FValueInteger = v;
    ustaw(Rodzaj::calkowita, v < 0);
}

void TSUmatorItem::setAsPercent(Money v)
{
    FValuePercent = v;
    ustaw(Rodzaj::procent, v.isNegative());
}

void TSUmatorItem::setAsString(const QString &v)
{
    FValueStr = v;
    ustaw(Rodzaj::tekst, false);
}

QString TSUmatorItem::asText() const
{
    const int d = FdecimalPlaces < 1 ? 0 : FdecimalPlaces;
    switch (Frodzaj) {
    case Rodzaj::tekst: return FValueStr;
    // Amounts pass a no-break space as the group separator, percentages pass none.
    case Rodzaj::kwota: return liczbaGrupowana(FValueCurr, d, u',', QChar(0xA0));
    case Rodzaj::procent: return liczbaGrupowana(FValuePercent, d, u',', QChar()) + u'%';
    case Rodzaj::calkowita: return QString::number(FValueInteger);
    case Rodzaj::brak: break;
    }
    return {};
}

void TSUmatorItem::odswiez()
{
    lblTitle->setText(FTitle);
    lblValue->setText(asText());
    kolorTekstuSumy(lblValue, FValueColor);
    // 8 and 10 are the layout's side margins and 4 the least gap between the labels: texts of 60
    // and 90 pixels need 8 + 60 + 4 + 90 + 10 = 172.
    const int potrzeba = 8 + lblTitle->sizeHint().width() + 4 + lblValue->sizeHint().width() + 10;
    if (FFixedWidth > 0) {
        // As wide as set where the window has room; where it has none (a row
        // of five at 1280 pixels) narrower, never narrower than its texts:
        // a total cut to "0," reads as another amount.
        setSizePolicy(QSizePolicy::Expanding, sizePolicy().verticalPolicy());
        // Equal minimum and maximum mean a pinned width, such as the constructor's 150, which must
        // not count as a lower limit. With a set width of 200 and texts needing 120, the range
        // becomes 120 to 200; a later need of 230 makes both 230, and the next call starts from 0
        // again.
        setMinimumWidth(std::max(minimumWidth() == maximumWidth() ? 0 : minimumWidth(), potrzeba));
        setMaximumWidth(std::max(FFixedWidth, minimumWidth()));
        resize(maximumWidth(), height());
        return;
    }
    // items grow, never shrink
    if (potrzeba > width())
        setFixedWidth(potrzeba);
}

TSumator::TSumator(QWidget *owner) : QFrame(owner), printGroup(++g_grupaDruku)
{
    // The owner is taken over as the strip: its height is fixed, and its 12-point font passes down
    // to the labels made below.
    if (owner) {
        owner->setFixedHeight(33);
        QFont f = owner->font();
        f.setPointSize(12);
        owner->setFont(f);
        if (!owner->layout()) {
            auto *l = new QHBoxLayout(owner);
            l->setContentsMargins(0, 0, 0, 0);
        }
        owner->layout()->addWidget(this);
    }
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    FpanelSigma = new QLabel(QStringLiteral("Suma"), this);
    FpanelSigma->setFixedWidth(40);
    // The caption stands in for the sigma picture within its 40 pixels: in
    // the panel's 12 points it would run under the print button.
    QFont fs = FpanelSigma->font();
    // The floor of 7 points ends the loop even where the text still does not fit.
    while (fs.pointSize() > 7 && QFontMetrics(fs).horizontalAdvance(FpanelSigma->text()) + 4 > 40)
        fs.setPointSize(fs.pointSize() - 1);
    FpanelSigma->setFont(fs);
    FpanelSigma->setToolTip(QStringLiteral("Suma"));
    h->addWidget(FpanelSigma);
    FButnPrint = new QPushButton(QStringLiteral("Druk"), this);
    FButnPrint->setToolTip(QStringLiteral("Druk podsumowania"));
    FButnPrint->setFixedWidth(45);
    FButnPrint->hide(); // until a grid takes it: the picture of the button is not shipped
    h->addWidget(FButnPrint);
    connect(FButnPrint, &QPushButton::clicked, this, [this] {
        const refekt r = drukuj(fabrykaDruku());
        if (!r.ok)
            pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Błąd wydruku"), r.text, clRed,
                       dialogi::kolory::clWhite);
    });
    FSubPanelTitle = new QLabel(this);
    FSubPanelTitle->setFixedWidth(0);
    h->addWidget(FSubPanelTitle);
    FSubPanel = new QFrame(this);
    auto *s = new QHBoxLayout(FSubPanel);
    s->setContentsMargins(0, 0, 0, 0);
    // The stretch stays last in this layout; item() inserts before it, which keeps the totals
    // packed to the left.
    s->addStretch();
    h->addWidget(FSubPanel, 1);
    show();
}

// The search comes first, so " Netto " and "netto" share one item. The item returned is a child of
// FSubPanel and is destroyed with it; callers must not delete it.
TSUmatorItem *TSumator::item(const QString &aName)
{
    const QString n = aName.trimmed();
    for (TSUmatorItem *i : m_items)
        if (i->name().trimmed().compare(n, Qt::CaseInsensitive) == 0)
            return i;
    auto *i = new TSUmatorItem(FSubPanel);
    // Set before the name, because setName runs odswiez and that reads the width. A width changed
    // on the panel later reaches only items made after the change.
    i->setFixedWidthPx(FFixedWidth);
    i->setName(aName);
    auto *l = static_cast<QHBoxLayout *>(FSubPanel->layout());
    l->insertWidget(l->count() - 1, i);
    m_items.push_back(i);
    return i;
}

QStringList TSumator::lines() const
{
    // The first pass finds the longest title and value, the second pads to them: Netto 100,00 and
    // VAT 23,00 give "Netto : 100,00" and "VAT   :  23,00".
    qsizetype t = 0, v = 0;
    for (const TSUmatorItem *i : m_items) {
        t = std::max(t, i->title().size());
        v = std::max(v, i->asText().size());
    }
    QStringList w;
    for (const TSUmatorItem *i : m_items)
        w << i->title().leftJustified(t) + QStringLiteral(" : ") + i->asText().rightJustified(v);
    return w;
}

TMgrid *TSumator::grid() const
{
    // Null once the grid has been destroyed, which drukuj checks for.
    return Fgrid.data();
}

void TSumator::setGrid(TMgrid *g)
{
    Fgrid = g;
    setPrinting(true);
}

void TSumator::setTitle(const QString &t)
{
    FSubPanelTitle->setText(t);
    QFont f = FSubPanelTitle->font();
    f.setPointSize(12);
    FSubPanelTitle->setFont(f);
    // Half as much again as the text, plus 20 pixels: a title 100 pixels wide gets 170.
    FSubPanelTitle->setFixedWidth(qRound(1.5 * QFontMetrics(f).horizontalAdvance(t)) + 20);
}

void TSumator::setPrinting(bool on)
{
    FButnPrint->setVisible(on);
}

void TSumator::setShowSigma(bool on)
{
    FShowSigma = on;
    FpanelSigma->setText(on ? QStringLiteral("Suma") : QString());
    // With both the caption and printing off, the label widens from 40 to 85 pixels and covers the
    // space the hidden button leaves. setShowPrint does the same, because either setter may be the
    // second one called.
    if (!on && !FShowPrint) {
        FpanelSigma->setFixedWidth(40 + FButnPrint->width());
        FButnPrint->hide();
    }
}

void TSumator::setShowPrint(bool on)
{
    FShowPrint = on;
    // While the caption is still shown, the button is merely disabled and keeps its place.
    FButnPrint->setEnabled(on);
    if (!on && !FShowSigma) {
        FpanelSigma->setFixedWidth(40 + FButnPrint->width());
        FButnPrint->hide();
    }
}

FabrykaPowierzchni &TSumator::fabrykaDruku()
{
    // One factory serves all panels; assigning to the returned reference changes where each of
    // them prints.
    static FabrykaPowierzchni f = [](bool poziomo) -> std::unique_ptr<print::Surface> {
        auto drukarka = std::make_shared<QPrinter>();
        QPrintDialog d(drukarka.get(), QApplication::activeWindow());
        if (d.exec() != QDialog::Accepted)
            return nullptr;
        return print::powierzchniaDrukarki(drukarka.get(), poziomo);
    };
    return f;
}

refekt TSumator::drukuj(const FabrykaPowierzchni &fabryka)
{
    DaneWydruku d;
    PYXrparamstamp p;
    if (TMgrid *g = grid()) {
        // printFiltry must be set before liniePodsumowania reads it below. A grid without a filter
        // object, or no grid, leaves the lines the caller put there.
        if (g->filtr())
            printFiltry = g->filtr()->astext(true);
        const DaneWydruku z = g->daneWydruku();
        printTitle = z.tytul;
        d.firma = z.firma;
        d.nip = z.nip;
        d.miasto = z.miasto;
        d.dataDruku = z.dataDruku;
        p.texttop = g->param_stamp.texttop;
        p.textbottom = g->param_stamp.textbottom;
    } else {
        d.dataDruku = QDate::currentDate();
    }
    d.tytul = printTitle;
    const refekt r = printSummary(d, p, liniePodsumowania(), fabryka);
    // Asked again rather than reusing the first pointer: a print dialog runs its own event loop,
    // in which the grid may be destroyed.
    if (TMgrid *g = grid())
        if (g->dbgrid())
            g->dbgrid()->setFocus();
    return r;
}

QStringList TSumator::liniePodsumowania() const
{
    const QString rzad(45, u'=');
    QStringList w;
    if (!printFiltry.isEmpty()) {
        w << QStringLiteral("Tabela przefiltrowana:");
        for (const QString &f : printFiltry)
            w << QStringLiteral(" - ") + f;
        w << rzad;
    }
    w << QStringLiteral(" ") << QStringLiteral("  Podsumowanie:") << rzad;
    std::vector<const TSumator *> panele;
    QWidget *okno = window();
    for (const TSumator *s : okno->findChildren<TSumator *>())
        panele.push_back(s);
    // findChildren does not return the widget it is called on, so a panel that is itself the
    // window finds no other and prints alone.
    if (panele.empty())
        panele.push_back(this);
    // A stable sort leaves panels of equal printOrder as findChildren listed them.
    std::stable_sort(panele.begin(), panele.end(),
                     [](const TSumator *a, const TSumator *b) { return a->printOrder < b->printOrder; });
    for (const TSumator *s : panele) {
        if (s->printGroup != printGroup)
            continue;
        const QStringList l = s->lines();
        // Items made as Netto, VAT, Brutto come out as Brutto, VAT, Netto.
        for (qsizetype i = l.size() - 1; i >= 0; --i)
            w << QStringLiteral(" - ") + l[i];
        w << rzad;
    }
    return w;
}

} // namespace vimo::grids
