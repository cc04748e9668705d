/*
 * Tests TForm_grid both as a window of its own and docked in a QStackedWidget, using four
 * contractor rows whose values are known in advance. The layout tests compare panel geometry with
 * figures worked out from the button row count and the font size. The key tests fill
 * klawisze_aktywne with lambdas that record which entry ran. The quick search tests set or type
 * text in Edit_filtr, wait until szybkieCzeka turns false, then look at tabl_flt and the dataset's
 * record count. The last test opens a query on a temporary database instead of loading rows by
 * hand.
 */
#include "vimo_qtest.h"
#include "dbgrid.h"
#include "tform_grid.h"
#include "tform_szukaj.h"

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QFontMetrics>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QTest>
#include <QTimer>

#include <memory>

using vimo::dane::ClientDataSet;
using vimo::dane::TFieldType;

using namespace vimo;
using namespace vimo::grids;
using namespace vimo::dane;

namespace {

// A small contractor list: text, integer, amount and date columns.
void wypelnij(ClientDataSet &ds)
{
    std::vector<dane::TFieldDef> pola = {
        {"ID", TFieldType::ftInteger, 0, 0, "KONTR", true},
        {"NAZWA", TFieldType::ftWideString, 60, 0, "KONTR", false},
        {"KWOTA", TFieldType::ftFMTBcd, 0, 2, "KONTR", false},
        {"DATA_DOK", TFieldType::ftDate, 0, 0, "KONTR", false},
    };
    std::vector<std::vector<db::Value>> w;
    const char *nazwy[] = {"Kowalski", "O'Brien", "Nowak", "Zielińska"};
    // The rows get IDs 1 to 4, amounts 100.00 to 100.03 (10000 + i with two decimals) and dates 1
    // to 4 March 2024. The tests rely on this order: Nowak is ID 3, and "ID > 2" leaves two rows.
    for (int i = 0; i < 4; ++i)
        w.push_back({db::Value(i + 1), db::Value(nazwy[i]), db::Value(db::ScaledInt{10000 + i, 2}),
                     db::Value(db::Date{2024, 3, 1 + i})});
    ds.load(std::move(pola), std::move(w));
}

// Only numbers and dates are visible: letters match no column.
void tylkoLiczbyIDaty(TForm_grid &f)
{
    for (int i = 0; i < f.grid->Columns.Count(); ++i)
        if (f.grid->Columns[i].FieldName.compare(u"NAZWA", Qt::CaseInsensitive) == 0)
            f.grid->Columns[i].Visible = false;
    // Called once after the loop, when the visibility of the columns is final.
    f.grid->Columns.changed();
}

void klawisz(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(w, k, m);
}

// The button belongs to rodzic, which deletes it, so the tests keep only a plain pointer. The name
// doubles as the caption and is read as UTF-8, which "Pokaż sumy" needs.
QPushButton *przycisk(QWidget *rodzic, const char *nazwa)
{
    auto *b = new QPushButton(QString::fromUtf8(nazwa), rodzic);
    b->setObjectName(QString::fromUtf8(nazwa));
    return b;
}

// The frame put into the main window's stack the way the docking does it:
// reparented while hidden, the docking's title strip added on top, resized
// by the stack before it is first shown.
void dokuj(QStackedWidget &stos, TForm_grid *f)
{
    // Qt::Widget turns the frame from a window into a child. setParent also hides it, hence the
    // show() at the end.
    f->setParent(&stos, Qt::Widget);
    auto *tytul = new QLabel(f->windowTitle(), f);
    tytul->setObjectName(QStringLiteral("Panel_tytul"));
    tytul->setFixedHeight(22);
    // The strip covers the top 22 pixels of the frame, so the docked tests expect Panel_grida to
    // start at y = 22 and not at 0.
    tytul->setGeometry(0, 0, f->width(), 22);
    tytul->raise();
    stos.addWidget(f);
    stos.setCurrentWidget(f);
    f->show();
}

// Gives the widget's rectangle in the panel's coordinates. The widget may sit deeper than one
// level, as the buttons in the bar do, so its own geometry() could not be compared with the
// panel's; panel must be an ancestor of w.
QRect wPanelu(QWidget *w, QWidget *panel)
{
    return QRect(w->mapTo(panel, QPoint(0, 0)), w->size());
}

// Types into the quick search and lets the event loop run until its filter
// has been applied.
[[nodiscard]] bool wpisz(TForm_grid &f, const QString &tekst)
{
    // Changing the text starts the settle time, and qWaitFor keeps the event loop turning so that
    // it can run out. The result is false if the filter has still not been applied after 30
    // seconds.
    f.Edit_filtr->setText(tekst);
    return QTest::qWaitFor([&] { return !f.szybkieCzeka(); }, 30000);
}

// Counts the dataset's changes of rows: each application of a filter is one.
struct LicznikZmian : dane::ObserwatorZbioru
{
    // Registers itself for as long as it lives and holds only a reference, so the dataset must
    // outlive it. The tests declare it after the form, which means it is destroyed first.
    explicit LicznikZmian(ClientDataSet &ds) : m_ds(ds) { ds.addObserver(this); }
    ~LicznikZmian() override { m_ds.removeObserver(this); }
    void dataChanged() override { ++zmiany; }
    int zmiany = 0;

private:
    ClientDataSet &m_ds;
};

} // namespace

class TForm_gridTest : public QObject
{
    Q_OBJECT
private slots:
    // Heights follow 31 pixels per button row plus 10: one row gives 41, two give 72 and three
    // give 103.
    void lowerPanelHeight_data()
    {
        QTest::addColumn<int>("linii");
        QTest::addColumn<int>("wysokosc");
        QTest::newRow("one row") << 1 << 41;
        QTest::newRow("two rows, the default") << 2 << 72;
        QTest::newRow("three rows") << 3 << 103;
    }
    void lowerPanelHeight()
    {
        QFETCH(int, linii);
        QFETCH(int, wysokosc);
        TForm_grid f;
        // Set before the form is shown, so the first layout already uses it.
        f.il_linii_buttonow = linii;
        f.resize(900, 700);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.Panel_dolny->height(), wysokosc);
        // The lower panel sits flush with the bottom edge and the grid panel takes the rest. With
        // two rows in a 700 pixel form that is y = 628, and Panel_grida is 628 high.
        QCOMPARE(f.Panel_dolny->y(), 700 - wysokosc);
        QCOMPARE(f.Panel_grida->height(), 700 - wysokosc);
    }

    // An empty QSize in the second column is invalid and means that the window is not resized
    // after the frame is shown. The last two rows grow and shrink it, to catch a layout worked out
    // only once.
    void dockedFrameKeepsTheBarInsideThePanel_data()
    {
        QTest::addColumn<QSize>("okno");
        QTest::addColumn<QSize>("potem");
        QTest::addColumn<int>("linii");
        QTest::newRow("800x600") << QSize(800, 600) << QSize() << 2;
        QTest::newRow("1280x1024") << QSize(1280, 1024) << QSize() << 2;
        QTest::newRow("small window, three button rows") << QSize(700, 400) << QSize() << 3;
        QTest::newRow("800x600 grown after show") << QSize(800, 600) << QSize(1280, 1024) << 2;
        QTest::newRow("1280x1024 shrunk after show") << QSize(1280, 1024) << QSize(760, 430) << 2;
    }
    void dockedFrameKeepsTheBarInsideThePanel()
    {
        QFETCH(QSize, okno);
        QFETCH(QSize, potem);
        QFETCH(int, linii);
        QStackedWidget stos;
        // Another page is already there, so the frame joins a stack that is on screen and showing
        // something else.
        stos.addWidget(new QWidget);
        stos.resize(okno);
        stos.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stos));

        // Created without a parent; dokuj puts it into the stack, which then owns and deletes it.
        auto *f = new TForm_grid;
        wypelnij(f->CDS);
        f->il_linii_buttonow = linii;
        auto *forma = new QWidget;
        auto *l = new QVBoxLayout(f->Panel_dolny);
        l->setContentsMargins(0, 0, 0, 0);
        forma->setParent(f->Panel_dolny);
        l->addWidget(forma);
        dokuj(stos, f);
        if (potem.isValid())
            stos.resize(potem);
        // Lets pending resize and layout events run before anything is measured.
        QCoreApplication::processEvents();

        const QSize rozmiar = potem.isValid() ? potem : okno;
        QCOMPARE(f->size(), rozmiar);
        // For the 800x600 window with two rows this is 72, so the lower panel starts at y = 528.
        // The grid panel then begins under the title strip at y = 22 and is 600 - 72 - 22 = 506
        // high.
        const int dolny = linii * 31 + 10;
        QCOMPARE(f->Panel_dolny->geometry(), QRect(0, rozmiar.height() - dolny, rozmiar.width(), dolny));
        QCOMPARE(f->Panel_grida->geometry(), QRect(0, 22, rozmiar.width(), rozmiar.height() - dolny - 22));

        QWidget *panel = f->Panel_grida;
        const QRect siatka = f->grid->geometry();
        QVERIFY(siatka.top() >= f->Panel_tytulu->geometry().bottom());
        QCOMPARE(siatka.width(), rozmiar.width());
        // The bar has no public field of its own here, so it is reached as the parent of one of
        // its buttons.
        QWidget *pasek = f->Button_szukaj->parentWidget();
        // The grid fills the panel down to the bar.
        QCOMPARE(siatka.bottom() + 1, pasek->y());
        // QRect::bottom() is the last row inside the rectangle, one less than y plus height. That
        // is why the panel's height is reduced by one here and the grid's bottom is raised by one
        // above.
        QCOMPARE(pasek->geometry().bottom(), panel->height() - 1);
        for (QWidget *w : {static_cast<QWidget *>(f->Button_szukaj), static_cast<QWidget *>(f->Button_kontynuuj),
                           static_cast<QWidget *>(f->Button_filtr), static_cast<QWidget *>(f->Button_formularz),
                           static_cast<QWidget *>(f->Button_export), static_cast<QWidget *>(f->Edit_filtr)}) {
            // Every tool is checked in the panel's coordinates: it must be visible, lie wholly
            // inside the panel and not overlap the grid.
            const QRect r = wPanelu(w, panel);
            QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
            QVERIFY2(panel->rect().contains(r), qPrintable(w->objectName()));
            QVERIFY2(!siatka.intersects(r), qPrintable(w->objectName()));
        }
        QCOMPARE(f->Panel_tytulu->geometry(), QRect(0, 0, rozmiar.width(), 26));
        // The screen's own form follows the lower panel.
        QCOMPARE(forma->size(), f->Panel_dolny->size());
    }

    void dockedFrameWithInitialFiltersKeepsThemAboveTheGrid()
    {
        QStackedWidget stos;
        stos.addWidget(new QWidget);
        stos.resize(1024, 700);
        stos.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stos));
        auto *f = new TForm_grid;
        wypelnij(f->CDS);
        f->tabl_flt = {{"(ID > 0)", "Pierwszy **"}, {"(ID > 1)", "Drugi **"}};
        // The same list goes into tabl_flt and filtr_0 before docking, so the filter lines have to
        // be there from the first showing.
        f->filtr_0 = f->tabl_flt;
        dokuj(stos, f);
        // The height of one filter line, taken from the grid's font in integer arithmetic: 9
        // points give 45 / 2 = 22, so two lines move the grid down by 44 pixels.
        const int h = f->grid->Font().font.pointSize() * 5 / 2;
        QCOMPARE(f->grid->y(), f->Panel_tytulu->height() + 2 * h);
        QWidget *pasek = f->Button_szukaj->parentWidget();
        QCOMPARE(f->grid->geometry().bottom() + 1, pasek->y());
        // A later resize keeps the lines' room and the bar at the bottom.
        stos.resize(900, 500);
        // The resize has to be processed first, or the old geometry would be compared.
        QCoreApplication::processEvents();
        QCOMPARE(f->grid->y(), f->Panel_tytulu->height() + 2 * h);
        QCOMPARE(f->grid->geometry().bottom() + 1, pasek->y());
        QCOMPARE(pasek->geometry().bottom(), f->Panel_grida->height() - 1);
        QVERIFY(f->Panel_grida->rect().contains(wPanelu(f->Edit_filtr, f->Panel_grida)));
        // The lines must end above the grid's first pixel row, so none of them is hidden behind
        // it.
        for (QLabel *l : f->linieFiltrow())
            QVERIFY(l->geometry().bottom() < f->grid->y());
    }

    // The form is not shown here, so these values are what construction alone leaves behind. Other
    // tests build on them: the continue button starts disabled, and no entry is chosen for the
    // double click.
    void creationState()
    {
        TForm_grid f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Common_Grid"));
        QCOMPARE(f.il_linii_buttonow, 2);
        QCOMPARE(f.keyindex4doubleclick, -1);
        QVERIFY(f.po_flt == nullptr);
        QVERIFY(f.tabl_flt.empty());
        QVERIFY(!f.CDS.filtered());
        QVERIFY(!f.Button_kontynuuj->isEnabled());
        QCOMPARE(f.Button_szukaj->text(), QStringLiteral("Szukaj [S]"));
        QCOMPARE(f.Button_kontynuuj->text(), QStringLiteral("Kontynuuj [K]"));
        QCOMPARE(f.Button_filtr->text(), QStringLiteral("Filtruj [F]"));
        QCOMPARE(f.Button_formularz->text(), QStringLiteral("Formularz [ ]"));
        QCOMPARE(f.Button_export->text(), QStringLiteral("Export [X]"));
        QCOMPARE(f.Button_esc->text(), QStringLiteral("Zamknij [Esc]"));
        QCOMPARE(f.Edit_filtr->toolTip(), QStringLiteral("Wyszukaj dynamicznie"));
        QCOMPARE(f.Label_dyn->text(), QStringLiteral("[F11]"));
        QVERIFY(f.grid->ReadOnly());
        QCOMPARE(f.Timer_close->interval(), 20);
    }

    void threeInitialFiltersNumberedFromTheGridUp()
    {
        TForm_grid f;
        wypelnij(f.CDS);
        f.tabl_flt = {{"(ID > 0)", "Pierwszy **"}, {"(ID > 1)", "Drugi **"}, {"(ID > 2)", "Trzeci **"}};
        f.filtr_0 = f.tabl_flt;
        f.resize(900, 700);
        // A twin form without filters, of the same size, supplies the baseline. The test can then
        // measure only the shift caused by the three lines, whatever the font and title heights
        // are.
        TForm_grid bez;
        wypelnij(bez.CDS);
        bez.resize(900, 700);
        bez.show();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const int h = f.grid->Font().font.pointSize() * 5 / 2;
        QVERIFY(h > 0);
        QCOMPARE(f.grid->y(), bez.grid->y() + 3 * h);
        // What the lines take from the top comes off the grid's height, so its bottom edge stays
        // where it was. With h = 22 the grid starts 66 pixels lower and is 66 shorter.
        QCOMPARE(f.grid->height(), bez.grid->height() - 3 * h);
        QCOMPARE(f.linieFiltrow().size(), 3);
        // Index 0 is the line next to the grid and carries the highest number, so the list reads
        // 3, 2, 1 going up.
        const char *oczekiwane[] = {"Filtr 3: Trzeci **", "Filtr 2: Drugi **", "Filtr 1: Pierwszy **"};
        for (int i = 0; i < 3; ++i) {
            QLabel *l = f.linieFiltrow().at(i);
            // The label text is padded with 67 spaces, so comparing with the bare caption would
            // fail.
            QCOMPARE(l->text(), QString::fromUtf8(oczekiwane[i]) + QString(67, u' '));
            QCOMPARE(l->x(), 60);
            // Line i starts h * (i + 1) above the grid: with h = 22 the three lie 22, 44 and 66
            // pixels above it.
            QCOMPARE(l->y(), f.grid->y() - h * (i + 1));
        }
        // Showing the form uses up the initial list, while the lines made from it remain.
        QVERIFY(f.filtr_0.empty());
    }

    void keyTableExactModifiersAndUsableButton()
    {
        TForm_grid f;
        wypelnij(f.CDS);
        auto *pierwszy = przycisk(&f, "pierwszy");
        auto *drugi = przycisk(&f, "drugi");
        auto *druk = przycisk(&f, "druk");
        int ktory = 0;
        QObject *nadawca = nullptr;
        // Two entries share F4 on purpose, so the choice between them depends only on their
        // buttons. Each records its number in ktory, and the F4 entries also record the object
        // they were called with.
        f.klawisze_aktywne = {
            {vk::F4, pierwszy, Qt::NoModifier, [&](QObject *s) { ktory = 1; nadawca = s; }},
            {vk::F4, drugi, Qt::NoModifier, [&](QObject *s) { ktory = 2; nadawca = s; }},
            {'P', druk, Qt::ControlModifier, [&](QObject *) { ktory = 3; }},
        };
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.grid->setFocus();
        QVERIFY(f.grid->hasFocus());

        // The first entry's button is disabled: the key runs the second.
        pierwszy->setEnabled(false);
        klawisz(f.grid, Qt::Key_F4);
        QCOMPARE(ktory, 2);
        // The handler is given the button of its own entry as the sender, not the grid that
        // received the key.
        QCOMPARE(nadawca, drugi);
        // Hidden counts the same as disabled.
        pierwszy->setEnabled(true);
        pierwszy->hide();
        // Reset before the next key, or the 2 left by the previous step would let the check pass
        // without any handler running.
        ktory = 0;
        klawisz(f.grid, Qt::Key_F4);
        QCOMPARE(ktory, 2);
        // Once usable, only the first runs.
        pierwszy->show();
        ktory = 0;
        klawisz(f.grid, Qt::Key_F4);
        QCOMPARE(ktory, 1);
        QCOMPARE(nadawca, pierwszy);

        // Modifiers must match exactly.
        struct { Qt::KeyboardModifiers m; int oczekiwany; const char *why; } przypadki[] = {
            {Qt::ControlModifier, 3, "Ctrl+P prints"},
            {Qt::NoModifier, 0, "P alone is not Ctrl+P"},
            {Qt::ControlModifier | Qt::ShiftModifier, 0, "Ctrl+Shift+P is not Ctrl+P"},
        };
        // ktory stays 0 when no entry matches. Only plain Ctrl may reach 3: neither a missing
        // modifier nor an additional Shift is tolerated.
        for (const auto &c : przypadki) {
            ktory = 0;
            f.grid->setFocus();
            klawisz(f.grid, Qt::Key_P, c.m);
            QVERIFY2(ktory == c.oczekiwany, c.why);
        }
    }

    // The same F3 is pressed first in the grid and then in the quick search edit. The count goes
    // to 1 and must stay there, since a key typed into the edit belongs to the text.
    void keysInTheQuickSearchEditAreNotLookedUp()
    {
        TForm_grid f;
        wypelnij(f.CDS);
        auto *b = przycisk(&f, "nowy");
        int ile = 0;
        f.klawisze_aktywne = {{vk::F3, b, Qt::NoModifier, [&](QObject *) { ++ile; }}};
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.grid->setFocus();
        klawisz(f.grid, Qt::Key_F3);
        QCOMPARE(ile, 1);
        // F11 moves the focus into the edit. The label then also offers Esc as the way back, and
        // the background turns yellow.
        klawisz(f.grid, Qt::Key_F11);
        QVERIFY(f.Edit_filtr->hasFocus());
        QCOMPARE(f.Label_dyn->text(), QStringLiteral("[F11][Esc]"));
        QCOMPARE(f.Edit_filtr->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x80));
        klawisz(f.Edit_filtr, Qt::Key_F3);
        QCOMPARE(ile, 1);
        // Esc in the edit returns to the grid.
        klawisz(f.Edit_filtr, Qt::Key_Escape);
        QVERIFY(f.grid->hasFocus());
        QCOMPARE(f.Label_dyn->text(), QStringLiteral("[F11]"));
        QVERIFY(!f.Label_arrow->isVisible());
    }

    void upOnTheFirstRowGoesToTheQuickSearch()
    {
        TForm_grid f;
        wypelnij(f.CDS);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Starting on row 2 separates the two meanings of Up: the first press only moves to row 1
        // and keeps the focus in the grid, the second has no row above it and goes to the edit.
        f.CDS.setRecNo(2);
        f.grid->setFocus();
        klawisz(f.grid, Qt::Key_Up);
        QVERIFY(f.grid->hasFocus());
        QCOMPARE(f.CDS.recNo(), 1);
        klawisz(f.grid, Qt::Key_Up);
        QVERIFY(f.Edit_filtr->hasFocus());
        klawisz(f.Edit_filtr, Qt::Key_Down);
        QVERIFY(f.grid->hasFocus());
    }

    void firstRowArrow()
    {
        TForm_grid f;
        wypelnij(f.CDS);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.CDS.first();
        // The scroll handler is called directly after the move, so the label is up to date for the
        // new row when it is checked.
        f.CDS_AfterScroll(f.CDS);
        QVERIFY(f.Label_arrow->isVisible());
        // The glyph or the older systems' text, never a box the font cannot fill.
        QVERIFY(f.Label_arrow->text() == QStringLiteral("⭡") || f.Label_arrow->text() == QStringLiteral("[^]"));
        // Goes through the text by code point and not by QChar, because a glyph outside the basic
        // plane would otherwise be checked as two halves.
        for (const char32_t c : f.Label_arrow->text().toUcs4())
            QVERIFY(QFontMetrics(f.Label_arrow->font()).inFontUcs4(c));
        QCOMPARE(f.Label_arrow->toolTip(), QStringLiteral("Wyszukaj dynamicznie"));
        f.CDS.next();
        f.CDS_AfterScroll(f.CDS);
        QVERIFY(!f.Label_arrow->isVisible());
    }

    void doubleClickRunsTheChosenEntry()
    {
        TForm_grid f;
        wypelnij(f.CDS);
        auto *b = przycisk(&f, "edytuj");
        int ile = 0;
        // Both entries use the same button, so it is the index that decides. Counting starts at 0,
        // so 1 means the F4 entry, and the Esc entry must not run.
        f.klawisze_aktywne = {{vk::Esc, b, Qt::NoModifier, [](QObject *) {}},
                              {vk::F4, b, Qt::NoModifier, [&](QObject *) { ++ile; }}};
        f.keyindex4doubleclick = 1;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The handler is checked for being set before it is called on the next line.
        QVERIFY(f.grid->OnDblClick);
        f.grid->OnDblClick(*f.grid);
        QCOMPARE(ile, 1);
    }

    void onlyTheCloseTimerCloses()
    {
        TForm_grid f;
        wypelnij(f.CDS);
        // The filter is switched on beforehand so that its removal on closing can be seen.
        f.CDS.setFilter(QStringLiteral("ID > 2"));
        f.CDS.setFiltered(true);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Alt+F4 and the close box both arrive as a close request.
        QVERIFY(!f.close());
        QVERIFY(f.isVisible());
        f.Timer_close->start();
        // The close comes from a timer and needs a running event loop, so the check is repeated
        // until the form disappears. A plain check right after start() would still find it
        // visible.
        QTRY_VERIFY(!f.isVisible());
        QVERIFY(!f.CDS.filtered());
    }

    // Codes starting with REJ get one further filter, for repeated document numbers; KONTR and KPR
    // get only what the screen defined.
    void rejListsOfferDuplicateNumbers_data()
    {
        QTest::addColumn<QString>("kod");
        QTest::addColumn<bool>("oferowany");
        QTest::newRow("sales register") << QStringLiteral("REJS") << true;
        QTest::newRow("purchase register") << QStringLiteral("REJZ") << true;
        QTest::newRow("contractors") << QStringLiteral("KONTR") << false;
        QTest::newRow("book") << QStringLiteral("KPR") << false;
    }
    void rejListsOfferDuplicateNumbers()
    {
        QFETCH(QString, kod);
        QFETCH(bool, oferowany);
        TForm_grid f;
        f.def_flt = {{"kwota>0", "Dodatnie"}};
        // The code of the list is read from the grid's Hint.
        f.grid->Hint = kod;
        const aos lista = f.listaPredefiniowanych();
        // The screen's own filters stay in front and the additional one goes to the end: REJS
        // gives two entries, KONTR one.
        QCOMPARE(lista.front().second, QStringLiteral("Dodatnie"));
        QCOMPARE(lista.size(), oferowany ? size_t(2) : size_t(1));
        if (oferowany) {
            QCOMPARE(lista.back().first, QStringLiteral("trim(zd_nr)='*'"));
            QCOMPARE(lista.back().second, QStringLiteral("Dokumenty o zdublowanych numerach"));
        }
        // The additional entry goes only into the returned list. If it were written to def_flt,
        // asking again would add it once more.
        QCOMPARE(f.def_flt.size(), size_t(1));
    }

    void quickSearchApostropheAndClearing()
    {
        TForm_grid f;
        wypelnij(f.CDS);
        auto *wynik = przycisk(&f, "Pokaż sumy");
        // The button in po_flt shows that a filter is on: its caption gains " (*)" once the quick
        // search has been applied.
        f.po_flt = wynik;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(wpisz(f, QStringLiteral("o'brien")));
        QCOMPARE(f.tabl_flt.size(), size_t(1));
        QCOMPARE(f.tabl_flt[0].second, QStringLiteral("Fdyn_on ^^"));
        // The apostrophe is doubled inside the quoted pattern, otherwise it would end the string
        // early and break the filter. The lower-case text still finds O'Brien, so case does not
        // matter.
        QVERIFY(f.tabl_flt[0].first.contains(QStringLiteral("'%o''brien%'")));
        QCOMPARE(f.CDS.recordCount(), 1);
        QCOMPARE(f.CDS.fieldByName("NAZWA").asString(), QStringLiteral("O'Brien"));
        QCOMPARE(wynik->text(), QStringLiteral("Pokaż sumy (*)"));
        QVERIFY(!f.Label_czekaj->isVisible());
        // A second text replaces the entry instead of adding one.
        QVERIFY(wpisz(f, QStringLiteral("nowak")));
        QCOMPARE(f.tabl_flt.size(), size_t(1));
        QCOMPARE(f.CDS.recordCount(), 1);
        // An empty text removes the quick search entry, and the four rows are back.
        QVERIFY(wpisz(f, QString()));
        QVERIFY(f.tabl_flt.empty());
        QCOMPARE(f.CDS.recordCount(), 4);
    }

    void lettersOverNumbersAndDatesEmptyTheList()
    {
        TForm_grid f;
        wypelnij(f.CDS);
        // With NAZWA hidden, no visible column can contain letters, which is the case this test
        // needs.
        tylkoLiczbyIDaty(f);
        // Another filter stays in force when the quick search is cleared.
        f.tabl_flt = {{"ID > 1", "Od drugiego **"}};
        f.CDS.setFilter(QStringLiteral("(ID > 1)"));
        f.CDS.setFiltered(true);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(wpisz(f, QStringLiteral("abc")));
        QCOMPARE(f.tabl_flt.size(), size_t(2));
        // Letters cannot match a number or a date, so the entry becomes a condition that is false
        // for each row and the list shows nothing. It stands after the screen's own filter, which
        // keeps index 0.
        QCOMPARE(f.tabl_flt[1].first, QStringLiteral("(1=2)"));
        QCOMPARE(f.CDS.recordCount(), 0);
        QVERIFY(wpisz(f, QString()));
        QCOMPARE(f.tabl_flt.size(), size_t(1));
        // Only the quick search entry goes. "ID > 1" still applies and leaves rows 2, 3 and 4.
        QCOMPARE(f.CDS.recordCount(), 3);
    }

    void aBurstOfKeysAppliesOneFilterOfTheLastText()
    {
        TForm_grid f;
        wypelnij(f.CDS);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.Edit_filtr->setFocus();
        // Attached after the form is on screen, so changes made while loading and showing are not
        // counted.
        LicznikZmian licznik(f.CDS);
        // Keys sent one after another without the event loop running between
        // them: whatever the machine's load, they fall within the settle time.
        QTest::keyClicks(f.Edit_filtr, QStringLiteral("nowakk"));
        QTest::keyClick(f.Edit_filtr, Qt::Key_Backspace);
        // The text now reads "nowak", but nothing has been filtered yet: the dataset is unchanged
        // and tabl_flt is empty.
        QVERIFY(f.szybkieCzeka());
        QCOMPARE(licznik.zmiany, 0);
        QVERIFY(f.tabl_flt.empty());
        // The wait shows while the text settles.
        QVERIFY(f.Label_czekaj->isVisible());
        QCOMPARE(f.Edit_filtr->palette().color(QPalette::Base), QColor(0xFF, 0xDD, 0xFF));
        QTRY_VERIFY_WITH_TIMEOUT(!f.szybkieCzeka(), 30000);
        // Six letters and a Backspace led to a single change, made with the final text and not
        // with "nowakk", which matches no row.
        QCOMPARE(licznik.zmiany, 1);
        QCOMPARE(f.tabl_flt.size(), size_t(1));
        QVERIFY(f.tabl_flt[0].first.contains(QStringLiteral("'%nowak%'")));
        QCOMPARE(f.CDS.recordCount(), 1);
        QVERIFY(!f.Label_czekaj->isVisible());
        QCOMPARE(f.Edit_filtr->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x80));
    }

    void theSettleTimeCountsFromTheLastKey()
    {
        TForm_grid f;
        wypelnij(f.CDS);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.Edit_filtr->setFocus();
        // The first keys settle for a minute, which no stall of a loaded
        // machine reaches within the pause; the last key's settle time is
        // short. Counted from the first key, the filter would come 1.3 s
        // after the last one, or a minute after the first.
        f.czasUspokojenia = 60000;
        QTest::keyClicks(f.Edit_filtr, QStringLiteral("no"));
        QTest::qWait(200);
        // 200 ms into a settle time of a minute the search must still be waiting.
        QVERIFY(f.szybkieCzeka());
        QVERIFY(f.tabl_flt.empty());
        f.czasUspokojenia = 1500;
        QElapsedTimer odOstatniego;
        // The clock starts before the key is sent, so the measured time can only be longer than
        // the timer's own, and the lower bound below stays valid on a slow machine.
        odOstatniego.start();
        QTest::keyClick(f.Edit_filtr, Qt::Key_W);
        QTRY_VERIFY2_WITH_TIMEOUT(!f.szybkieCzeka(), "the filter did not come within 30 s of the last key", 30000);
        // A timer never runs out early: the filter came no sooner than the
        // settle time after the last key, not after the first one.
        QVERIFY2(odOstatniego.elapsed() >= f.czasUspokojenia, qPrintable(QString::number(odOstatniego.elapsed())));
        QCOMPARE(f.tabl_flt.size(), size_t(1));
        // The pattern holds the keys from both sides of the pause, "no" and "w", and of the four
        // names only Nowak contains it.
        QVERIFY(f.tabl_flt[0].first.contains(QStringLiteral("'%now%'")));
        QCOMPARE(f.CDS.recordCount(), 1);
    }

    void aScreensReapplyRunsAtOnceAndEscDropsASettlingText()
    {
        TForm_grid f;
        wypelnij(f.CDS);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // A screen that reloaded its rows sets the text and re-applies it
        // without the typing delay; the text's own wait is then void.
        LicznikZmian licznik(f.CDS);
        f.Edit_filtr->setText(QStringLiteral("kowal"));
        // Called by hand, the handler filters immediately and also cancels the wait that setText
        // has just started.
        f.Edit_filtrChange(nullptr);
        QVERIFY(!f.szybkieCzeka());
        QCOMPARE(f.CDS.recordCount(), 1);
        const int poZastosowaniu = licznik.zmiany;
        // Makes sure that the filter was really applied; with a count of 0 the comparison after
        // the pause would prove nothing.
        QVERIFY(poZastosowaniu > 0);
        // Three settle times are enough for a forgotten timer to fire, which would show up as a
        // further change.
        QTest::qWait(3 * f.czasUspokojenia);
        QCOMPARE(licznik.zmiany, poZastosowaniu);

        // Esc closes the list with its rows unfiltered, whatever is still settling.
        f.Edit_filtr->setText(QStringLiteral("nowak"));
        // The text must still be settling when Esc arrives, or the test would not reach the case
        // it is for.
        QVERIFY(f.szybkieCzeka());
        f.Button_escClick();
        QVERIFY(!f.szybkieCzeka());
        QVERIFY(!f.CDS.filtered());
        // Waits once more past the settle time: a filter that arrives late would hide rows from
        // the next user of the dataset.
        QTest::qWait(3 * f.czasUspokojenia);
        QVERIFY(!f.CDS.filtered());
        QCOMPARE(f.CDS.recordCount(), 4);
    }

    void clearingWithoutAnEntryChangesNothing()
    {
        TForm_grid f;
        wypelnij(f.CDS);
        f.tabl_flt = {{"ID > 2", "Od trzeciego **"}};
        f.CDS.setFilter(QStringLiteral("(ID > 2)"));
        f.CDS.setFiltered(true);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The edit is empty and there is no quick search entry to remove. The handler must then
        // leave the dataset's filter as it is, with rows 3 and 4 showing.
        f.Edit_filtrChange(nullptr); // a screen re-applying after a reload
        QCOMPARE(f.tabl_flt.size(), size_t(1));
        QCOMPARE(f.CDS.filter(), QStringLiteral("(ID > 2)"));
        QCOMPARE(f.CDS.recordCount(), 2);
    }

    void searchKeysAndModifiers()
    {
        TForm_grid f;
        wypelnij(f.CDS);
        auto *wlasny = przycisk(&f, "wlasny");
        int wlasnyS = 0;
        // With a modifier S falls through to the key table instead of searching.
        f.klawisze_aktywne = {{'S', wlasny, Qt::ShiftModifier, [&](QObject *) { ++wlasnyS; }},
                              {'S', wlasny, Qt::ControlModifier, [&](QObject *) { ++wlasnyS; }}};
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.grid->setFocus();
        klawisz(f.grid, Qt::Key_S, Qt::ShiftModifier);
        klawisz(f.grid, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(wlasnyS, 2);
        // No dialog is open, so neither press started a search as well as running its entry.
        QVERIFY(!QApplication::activeModalWidget());

        // K with a modifier continues the last search: the dialog runs it and closes by itself.
        PamiecSzukania &p = pamiecSzukania();
        // The search memory is obtained by reference and can hold values from an earlier search,
        // so it is reset before the fields this test needs are filled in.
        p.wykonane = StanSzukania{};
        p.wykonane.pole = "NAZWA";
        p.wykonane.typ = TFieldType::ftWideString;
        p.wykonane.tytul = QStringLiteral("Nazwa");
        p.wykonane.tekst = QStringLiteral("a");
        // The button starts out disabled until there is something to continue, so the test enables
        // it itself.
        f.Button_kontynuuj->setEnabled(true);
        f.CDS.first(); // Kowalski; the next with an "a" is Nowak
        f.grid->setFocus();
        klawisz(f.grid, Qt::Key_K, Qt::ShiftModifier);
        QCOMPARE(f.Label_szukaj->text(), QStringLiteral("Jest kolejne \"a\" w rubryce Nazwa"));
        // The search starts after the current row: Kowalski has an "a" too but is skipped, O'Brien
        // has none, and Nowak is the first match.
        QCOMPARE(f.CDS.fieldByName("NAZWA").asString(), QStringLiteral("Nowak"));
        // Once the dialog has closed itself, the form must be enabled again with the focus in the
        // grid, so that the next key works.
        QVERIFY(f.isEnabled());
        QCOMPARE(f.focusWidget(), static_cast<QWidget *>(f.grid));
    }

    void opensTheScreensQuery()
    {
        db::testing::TempDatabase baza;
        // Declared after the database object, so the connection is closed before the temporary
        // database goes.
        db::Connection c = baza.connect();
        c.execute("CREATE TABLE kontr (id INTEGER NOT NULL, nazwa VARCHAR(40), kwota DECIMAL(12,2), data_dok DATE)");
        c.execute("INSERT INTO kontr VALUES (1, 'Kowalski', 12.50, '2024-03-01')");
        // The NULL amount and date check that a row with empty values loads like the others.
        c.execute("INSERT INTO kontr VALUES (2, 'Nowak', NULL, NULL)");
        TForm_grid f;
        // The parameter od is bound to 1, so both rows satisfy id >= :od.
        const refekt r = f.otworz(c, QStringLiteral("SELECT * FROM kontr WHERE id >= :od ORDER BY id"),
                                  db::Params{{"od", 1}});
        QVERIFY2(r.ok, qPrintable(r.text));
        QCOMPARE(f.CDS.recordCount(), 2);
        // The table declares no primary key, yet ID, its one NOT NULL column, is reported as part
        // of the key and NAZWA is not.
        QVERIFY(f.CDS.fieldByName("ID").def().inKey);
        QVERIFY(!f.CDS.fieldByName("NAZWA").def().inKey);
        QCOMPARE(f.CDS.fieldByName("NAZWA").size(), 40);
        // Stored as 12.50, the amount reads "12,5": a decimal comma, and no trailing zero when no
        // display format is applied.
        QCOMPARE(f.CDS.fieldByName("KWOTA").asString(), QStringLiteral("12,5"));
        QCOMPARE(f.grid->Columns.Count(), 4);

        // A failing query is reported through the returned refekt, with ok false and a text. It
        // also closes the dataset, so the two rows of the previous query do not stay on as if they
        // were the answer.
        const refekt zly = f.otworz(c, QStringLiteral("SELECT nieznana FROM kontr"));
        QVERIFY(!zly.ok);
        QVERIFY(!zly.text.isEmpty());
        QVERIFY(!f.CDS.active());
    }
};

VIMO_QTEST(TForm_gridTest)
#include "tform_grid_qtest.moc"
