/*
 * Builds up to three columns of marker boxes on a parent widget, for procedures ('P'), GTU codes
 * ('G') and purchases ('Z'), and shows the wording of the checked ones in an info box. Handing
 * over a set creates its column from the current table, so the grayed flag has to be set earlier.
 * From then on the boxes hold the state: the getters collect their ids as bits, and a click goes
 * through klik(), which aligns equal symbols, unchecks excluded kinds, refreshes the info and
 * emits zmieniono.
 */
#include "tfjpk_edit_attributes.h"

#include "tfshowtextinfo.h"

#include <QEnterEvent>

#include <algorithm>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>

using vimo::dialogi::pokaz_tekst_info;

namespace vimo::jpk {

namespace {

// The label is a sibling of its box, not a child, so it still answers clicks when a read-only
// panel disables the box. It doesn't own the box; the panel deletes the two together.
class EtykietaPomocy : public QLabel
{
public:
    EtykietaPomocy(QWidget *parent, TGTUedit *pole) : QLabel(QStringLiteral("?"), parent), m_pole(pole)
    {
        QFont f = font();
        f.setBold(true);
        setFont(f);
    }

protected:
    void enterEvent(QEnterEvent *) override { setStyleSheet(QStringLiteral("color: red; text-decoration: underline;")); }
    void leaveEvent(QEvent *) override { setStyleSheet(QStringLiteral("color: black;")); }
    void mousePressEvent(QMouseEvent *) override { m_pole->ClickC(); }

private:
    TGTUedit *m_pole;
};

// Escaping comes first; the other way round the inserted break tags would be escaped too and
// appear as text.
QString html(const QString &t)
{
    return t.toHtmlEscaped().replace(u'\r', QStringLiteral("<br>"));
}

QLabel *tytul(QWidget *parent, const QString &t)
{
    auto *l = new QLabel(t, parent);
    QFont f = l->font();
    f.setPointSize(10);
    f.setBold(true);
    l->setFont(f);
    l->adjustSize();
    l->hide();
    return l;
}

QPushButton *przyciskKasuj(QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("Kasuj"), parent);
    b->setFixedSize(110, 20);
    b->hide();
    return b;
}

} // namespace

// The id becomes a bit position in zaznaczone(), so it must lie between 0 and 31. The box stays
// hidden until uloz() has placed it.
TGTUedit::TGTUedit(QWidget *parent, const QString &symbol, const QString &opis, int id, bool gtu)
    : QCheckBox(symbol, parent), description(opis), ID(id), isGtu(gtu)
{
    setObjectName(symbol);
    setFixedWidth(110);
    setToolTip(symbol + QStringLiteral(" : ") + u'\r' + opis);
    hide();
}

void TGTUedit::ClickC()
{
    pokaz_tekst_info((isGtu ? QStringLiteral("Rodzaj towarów/usług: ") : QStringLiteral("Rodzaj transakcji: ")) + text(),
                     description);
}

// Replaces Qt's own cycle for three-state boxes, which would return to grayed: here grayed goes to
// checked, and later clicks switch between checked and unchecked.
void TGTUedit::nextCheckState()
{
    // A grayed box means "leave as it is"; once clicked it is a real choice.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// No column exists yet, so this first layout places just the info box; each setter adds its column
// later.
TFJpkEditAttributes::TFJpkEditAttributes(QWidget *parent) : QObject(parent), FParent(parent)
{
    FEdit = new QTextEdit(parent);
    FEdit->setReadOnly(true);
    FEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FEdit->setTextColor(Qt::red);
    FTitleProcedures = tytul(parent, QStringLiteral("Rodzaj transakcji sprzed."));
    FTitleGTU = tytul(parent, QStringLiteral("Towar/usługa"));
    FTitleZakup = tytul(parent, QStringLiteral("Rodzaj transakcji zak."));
    FTitleInfo = tytul(parent, QStringLiteral("Info"));
    FBtnClearProcedures = przyciskKasuj(parent);
    FBtnClearGtu = przyciskKasuj(parent);
    FBtnClearZakup = przyciskKasuj(parent);
    connect(FBtnClearProcedures, &QPushButton::clicked, this, [this] { wyczysc('P'); });
    connect(FBtnClearGtu, &QPushButton::clicked, this, [this] { wyczysc('G'); });
    connect(FBtnClearZakup, &QPushButton::clicked, this, [this] { wyczysc('Z'); });
    uloz();
}

// This object joined the parent before the widgets made in its constructor, so when the parent
// deletes its children this runs while they are still alive. Deleting them here also takes them
// off the parent's list, which prevents a second delete.
TFJpkEditAttributes::~TFJpkEditAttributes()
{
    for (char k : {'P', 'G', 'Z'})
        for (TGTUedit *b : kolumna(k)) {
            delete b->lblHelp;
            delete b;
        }
    for (QWidget *w : std::initializer_list<QWidget *>{FEdit, FTitleProcedures, FTitleGTU, FTitleZakup, FTitleInfo,
                                                       FBtnClearProcedures, FBtnClearGtu, FBtnClearZakup})
        delete w;
}

std::vector<TGTUedit *> &TFJpkEditAttributes::kolumna(char k)
{
    return k == 'G' ? GTUEditArray : k == 'Z' ? ZakupEditArray : ProcedureEditArray;
}
const std::vector<TGTUedit *> &TFJpkEditAttributes::kolumna(char k) const
{
    return k == 'G' ? GTUEditArray : k == 'Z' ? ZakupEditArray : ProcedureEditArray;
}

// Sets one bit per box in the given state: boxes with ids 0 and 4 give 1 + 16 = 17. A grayed box
// matches neither Checked nor Unchecked, which keeps an untouched marker out of both answers.
uint32_t TFJpkEditAttributes::zaznaczone(char k, Qt::CheckState stan) const
{
    uint32_t bity = 0;
    for (const TGTUedit *b : kolumna(k))
        if (b->checkState() == stan)
            bity |= uint32_t{1} << b->ID;
    return bity;
}

// The bits are narrowed to 16 here, so a GTU id has to stay below 16.
TGTUSet TFJpkEditAttributes::GTU() const { return TGTUSet::zBitow(static_cast<uint16_t>(zaznaczone('G', Qt::Checked))); }
TProcedureSet TFJpkEditAttributes::Procedres() const { return TProcedureSet::zBitow(zaznaczone('P', Qt::Checked)); }
TZakupySet TFJpkEditAttributes::zakupy() const { return TZakupySet::zBitow(zaznaczone('Z', Qt::Checked)); }
// Not the complement of GTU(): grayed boxes and ids without a box are absent from both.
TGTUSet TFJpkEditAttributes::uncheckedGTU() const
{
    return TGTUSet::zBitow(static_cast<uint16_t>(zaznaczone('G', Qt::Unchecked)));
}
TProcedureSet TFJpkEditAttributes::uncheckedProcedures() const
{
    return TProcedureSet::zBitow(zaznaczone('P', Qt::Unchecked));
}
TZakupySet TFJpkEditAttributes::uncheckedZakup() const { return TZakupySet::zBitow(zaznaczone('Z', Qt::Unchecked)); }

// Builds the column afresh, so clicks made in it since the last call are lost. The flag makes
// uloz() give it a place.
void TFJpkEditAttributes::setGTU(TGTUSet s)
{
    FIsGTU = true;
    FGtuSet = s;
    zbudujKolumne('G');
}
void TFJpkEditAttributes::setProcedres(TProcedureSet s)
{
    FIsProcedure = true;
    FProcedureSet = s;
    zbudujKolumne('P');
}
void TFJpkEditAttributes::setZakupy(TZakupySet s)
{
    FIsZakup = true;
    FZakupySet = s;
    zbudujKolumne('Z');
}

// Read-only also drops the grayed flag, and turning read-only off doesn't bring it back. Boxes
// that already exist are just disabled and keep their state.
void TFJpkEditAttributes::setReadOnly(bool r)
{
    FReadOnly = r;
    if (r)
        FGrayed = false;
    for (char k : {'P', 'G', 'Z'})
        for (TGTUedit *b : kolumna(k))
            b->setEnabled(!r);
    for (QPushButton *b : {FBtnClearProcedures, FBtnClearGtu, FBtnClearZakup})
        b->setEnabled(!r);
}

// Affects columns built after this call; existing boxes don't change.
void TFJpkEditAttributes::setGrayed(bool g)
{
    FGrayed = g && !FReadOnly;
}

void TFJpkEditAttributes::zbudujKolumne(char k)
{
    std::vector<TGTUedit *> &pola = kolumna(k);
    // Old boxes go together with their labels, and the list is emptied, so the layout below never
    // meets a deleted pointer.
    for (TGTUedit *b : pola) {
        delete b->lblHelp;
        delete b;
    }
    pola.clear();
    auto dodaj = [&](const QString &symbol, const QString &opis, int id, bool zaznaczony) {
        auto *b = new TGTUedit(FParent, symbol, opis, id, k == 'G');
        b->lblHelp = new EtykietaPomocy(FParent, b);
        b->lblHelp->setFixedWidth(20);
        b->lblHelp->hide();
        // In grayed mode the set is ignored: a box starts as undecided even for a member of the
        // set.
        if (FGrayed) {
            b->setTristate(true);
            b->setCheckState(Qt::PartiallyChecked);
        } else {
            b->setChecked(zaznaczony);
        }
        // clicked is emitted for user clicks but not by setCheckState(), so klik() can change
        // other boxes without calling itself.
        connect(b, &QCheckBox::clicked, this, [this, b] { klik(b); });
        pola.push_back(b);
    };
    // A member the current table lacks gets no box, so it is not read back.
    if (k == 'G')
        for (const TGtuItem &i : gtuTable())
            dodaj(i.symbol, i.description, static_cast<int>(i.ID), FGtuSet.zawiera(i.ID));
    else
        for (const TProcedureItem &i : k == 'Z' ? zakupyTable() : procedureTable())
            dodaj(i.symbol, i.description, static_cast<int>(i.ID),
                  (k == 'Z' ? FZakupySet : FProcedureSet).zawiera(i.ID));
    uloz();
    odswiezInfo();
}

void TFJpkEditAttributes::klik(TGTUedit *b)
{
    b->setToolTip(QString()); // until the mouse comes back
    b->setToolTip(b->text() + QStringLiteral(" : ") + u'\r' + b->description);
    // The state after the click is copied to boxes with the same symbol in other columns,
    // unchecked as well as checked.
    const Qt::CheckState stan = b->checkState();
    for (char k : {'P', 'G', 'Z'})
        for (TGTUedit *inny : kolumna(k))
            if (inny != b && inny->text() == b->text())
                inny->setCheckState(stan);
    if (stan == Qt::Checked) {
        const QString s = b->text();
        // Unchecks the listed symbols in one column and passes over those without a box. A grayed
        // box becomes unchecked too and is then reported as one to clear. An equal symbol in
        // another column is not touched.
        auto odznacz = [this](char k, std::initializer_list<const char *> symbole) {
            for (TGTUedit *x : kolumna(k))
                for (const char *sym : symbole)
                    if (x->text() == QLatin1String(sym))
                        x->setCheckState(Qt::Unchecked);
        };
        // Document kinds that exclude each other.
        if (s == u"VAT_RR")
            odznacz('Z', {"MK", "WEW"});
        else if (s == u"MK")
            odznacz('Z', {"VAT_RR", "WEW"});
        else if (s == u"RO")
            odznacz('P', {"FP", "WEW"});
        else if (s == u"FP")
            odznacz('P', {"RO", "WEW"});
        // WEW excludes kinds on both sides because the loop above may have checked it in both.
        // With RO in P and MK in Z, a click on WEW leaves WEW in each column.
        if (s == u"WEW") {
            odznacz('Z', {"MK", "VAT_RR"});
            odznacz('P', {"RO", "FP"});
        }
    }
    // Comes last so that the text, and whoever receives the signal, sees the settled state.
    odswiezInfo();
    emit zmieniono();
}

// klik() is called by hand because setCheckState() doesn't emit clicked. Equal symbols in other
// columns are therefore cleared too, and zmieniono is emitted once per box.
void TFJpkEditAttributes::wyczysc(char k)
{
    for (TGTUedit *b : kolumna(k)) {
        b->setCheckState(Qt::Unchecked);
        klik(b);
    }
}

void TFJpkEditAttributes::uloz()
{
    for (QWidget *w : std::initializer_list<QWidget *>{FTitleProcedures, FTitleGTU, FTitleZakup, FBtnClearProcedures,
                                                       FBtnClearGtu, FBtnClearZakup})
        w->hide();
    // Starts off to the left so that the first column in use, whichever it is, lands at -110 + 150
    // = 40. A second one lands at 190 if the first didn't wrap.
    int x = -110;
    QWidget *poprzedni = nullptr;
    // Links each widget to the one placed before it, so Tab goes through a column's clear button,
    // then its boxes, and reaches the info box last.
    auto tab = [&poprzedni](QWidget *w) {
        if (poprzedni)
            QWidget::setTabOrder(poprzedni, w);
        poprzedni = w;
    };
    struct Kol
    {
        bool jest;
        QLabel *tytul;
        QPushButton *kasuj;
        char k;
    };
    for (const Kol &c : {Kol{FIsProcedure, FTitleProcedures, FBtnClearProcedures, 'P'},
                         Kol{FIsGTU, FTitleGTU, FBtnClearGtu, 'G'}, Kol{FIsZakup, FTitleZakup, FBtnClearZakup, 'Z'}}) {
        if (!c.jest)
            continue;
        x += 150;
        c.tytul->move(x, 20);
        c.tytul->show();
        c.kasuj->move(x, 40);
        c.kasuj->show();
        tab(c.kasuj);
        int y = 65;
        for (TGTUedit *b : kolumna(c.k)) {
            // Wraps when a box would reach into the bottom 30 pixels. With a parent 421 high and
            // boxes 20 high, 16 fit, at y 65 to 365; the next would end at 405, past 391, and
            // starts a new strip at y 60. The y > 65 test keeps the first box of a strip from
            // wrapping even on a very low parent.
            if (y + b->sizeHint().height() > FParent->height() - 30 && y > 65) {
                x += 130;
                y = 60;
            }
            b->move(x, y);
            b->show();
            b->lblHelp->setFixedHeight(b->sizeHint().height());
            b->lblHelp->move(x - 15, y);
            b->lblHelp->show();
            tab(b);
            y += 20;
        }
    }
    // odswiezInfo() places the info box to the right of this, so it is stored before the calls
    // below.
    FOstatnieX = x;
    tab(FEdit);
    // Applies the current enabled state to boxes that were just created.
    setReadOnly(FReadOnly);
    odswiezInfo();
}

void TFJpkEditAttributes::odswiezInfo()
{
    const bool tylkoZakup = FIsZakup && !FIsGTU && !FIsProcedure;
    // A lone purchase column gives a fixed left edge. Otherwise the info box starts 180 right of
    // the last strip: 190 + 180 = 370 for two unwrapped columns, or 180 when there is no column
    // and FOstatnieX is -110.
    const int lewy = tylkoZakup ? 330 : std::max(FOstatnieX, 0) + 180;
    FEdit->setGeometry(lewy, 40, std::max(FParent->width() - lewy - 20, 50), std::max(FParent->height() - 80, 50));
    FTitleInfo->move(lewy, 20);
    FTitleInfo->show();
    QString t;
    auto sekcja = [&t](const std::vector<TGTUedit *> &pola, const char *naglowek) {
        // Sorting works on a copy of the pointers, because the order of pola is the order on
        // screen.
        std::vector<const TGTUedit *> z;
        for (const TGTUedit *b : pola)
            if (b->checkState() == Qt::Checked)
                z.push_back(b);
        // A column with nothing checked adds no heading, so with no marker checked the whole text
        // is empty.
        if (z.empty())
            return;
        std::sort(z.begin(), z.end(), [](const TGTUedit *a, const TGTUedit *b) { return a->ID < b->ID; });
        t += QStringLiteral("<b style=\"color:navy\">") + QString::fromUtf8(naglowek) + QStringLiteral("</b><br>");
        for (const TGTUedit *b : z)
            t += QStringLiteral("<b style=\"color:red\">") + html(b->text()) + QStringLiteral(":</b><br>")
                 + QStringLiteral("<span style=\"color:black\">") + html(b->description) + QStringLiteral("</span><br>");
    };
    sekcja(ProcedureEditArray, "-- TYP TRANSAKCJI --");
    sekcja(GTUEditArray, "-- TOWARY/USŁUGI --");
    sekcja(ZakupEditArray, "-- NABYCIE --");
    FEdit->setHtml(t);
}

// Gives null for a symbol without a box. The pointer is good until that column is built again.
TGTUedit *TFJpkEditAttributes::pole(char k, const QString &symbol) const
{
    for (TGTUedit *b : kolumna(k))
        if (b->text() == symbol)
            return b;
    return nullptr;
}

QPushButton *TFJpkEditAttributes::kasuj(char k) const
{
    return k == 'G' ? FBtnClearGtu : k == 'Z' ? FBtnClearZakup : FBtnClearProcedures;
}

} // namespace vimo::jpk
