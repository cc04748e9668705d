/*
 * Drives a TMgrid over a four-row dataset held in memory and checks what the user would see:
 * columns, menu, sorting, filters, totals, painting, layout files, search, export and saved filter
 * sets. The local fixture builds a window, loads the rows, configures the grid and shows it, so a
 * test starts with a working screen. Dialogs and context menus block in their own loops, so a test
 * registers the answering callback first and only then takes the action that opens them. Grids
 * made under the same name share one layout file, so tests that depend on a layout use names of
 * their own. Tests of filter sets also need a temporary database whose tables are created before
 * the ordinary connection is opened.
 */
#include "vimo_qtest.h"
#include "tmgrid.h"

#include "dbgrid.h"
#include "mgrid_filtry.h"
#include "mgrid_uklad.h"
#include "modalne.h"
#include "odmowy_pokazane.h"
#include "struktura.h"
#include "struktura_upgrade.h"
#include "sumator.h"

#include <odmowa_pola.h>
#include <surface.h>
#include "pyx_szukaj.h"
#include "tfeditfilters.h"
#include "tekst_widoczny.h"
#include "utf7_testowe.h"
#include "tform_info.h"
#include "tform_kolory.h"
#include "tftaknie.h"
#include "zrzuty_testowe.h"

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QAction>
#include <QCheckBox>
#include <QEnterEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>
#include <QPainter>
#include <QVBoxLayout>
#include "teksty_testowe.h"

using vimo::dialogi::TForm_info;

using vimo::dane::TFieldType;

using namespace vimo;
using namespace vimo::grids;
using namespace vimo::dane;

namespace {

using vimo::testing::zrzutOkna;

// Pictures of the dialogs for a person to look at, when VIMO_ZRZUTY names a folder.
void doObejrzenia(QWidget *w, const char *nazwa)
{
    QCoreApplication::processEvents();
    zrzutOkna(w, nazwa);
}

// Builds an amount from hundredths, as a scaled integer with two decimals: kw(-250) is -2.50 and
// kw(10000) is 100.00.
db::Value kw(int64_t setne) { return db::ScaledInt{setne, 2}; }

// Gets one entry of an archive as text by running the unzip program, whose -p option writes the
// entry to standard output. It needs unzip on the search path; if the program does not start, the
// result is an empty string.
QString zZipa(const QString &xlsx, const QString &wpis)
{
    QProcess u;
    u.start(q("unzip"), {q("-p"), xlsx, wpis});
    u.waitForFinished(30000);
    return QString::fromUtf8(u.readAllStandardOutput());
}

// Runs `akcja` on the popup menu once it is open (a context menu blocks in
// its own loop, as a modal dialog does).
void naMenu(std::function<void(QMenu *)> akcja)
{
    // The lambda gives null while no popup is open, and also when the active popup is not a QMenu,
    // so the callback is meant only for a real menu.
    gdyWidoczny<QMenu>([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }, std::move(akcja),
                       30000);
}

// A screen with a newer grid over four rows, configured as the ledger analysis does it.
struct Ekran
{
    // The order of these members matters. They are destroyed in reverse, so the grid goes first,
    // then the dataset it reads, and last the window that owns both panels.
    QWidget okno;
    QWidget *panel = new QWidget(&okno);
    QWidget *panelSum = new QWidget(&okno);
    dane::ClientDataSet ds;
    std::unique_ptr<TMgrid> grid;
    // Stays null unless the constructor is asked for a sum panel, so tests that use it must pass
    // true as the third argument.
    TSumator *sum = nullptr;

    // The name given here picks the layout file and the saved filter sets. A second screen with
    // the same name therefore opens with whatever the first one left behind.
    explicit Ekran(const QString &nazwa = q("ANALIZA"), db::Connection *polaczenie = nullptr, bool zSumatorem = false)
    {
        okno.resize(1000, 600);
        auto *l = new QVBoxLayout(&okno);
        l->addWidget(panel, 1);
        l->addWidget(panelSum);
        // The expected values in the tests come from these rows. The amounts are -2.50, 100.00,
        // 0.00 and 50.50, together 148.00; LP runs 2, 1, 3, 4, while ID follows the load order 1
        // to 4. Changing a row changes many checks.
        ds.load({{"NAZWA", TFieldType::ftWideString, 60},
                 {"KWOTA", TFieldType::ftFMTBcd, 0, 2},
                 {"LP", TFieldType::ftInteger},
                 {"ID", TFieldType::ftInteger}},
                {{"Beta", kw(-250), 2, 1},
                 {"Alfa sp. z o.o. Oddział 12", kw(10000), 1, 2},
                 {"Gamma", kw(0), 3, 3},
                 {"Alfa", kw(5050), 4, 4}});
        grid = std::make_unique<TMgrid>(panel, nazwa);
        // The connection goes in before the dataset and the configuration, because the tests
        // expect saved filter sets to be loaded already when this constructor ends.
        grid->pyxParamsRec.GridFBConnection = polaczenie;
        if (zSumatorem)
            sum = new TSumator(panelSum);
        grid->setTitle(q("Analiza"));
        grid->setDataSet(&ds);
        Tgridconfig &k = grid->konfig();
        // The field names differ in case from the dataset's on purpose ("nazwa" for NAZWA, "lp"
        // for LP), so the columns appear only if matching ignores case. The last definition,
        // NIEMA, names a field that does not exist.
        k.addfield(q("Nazwa"), q("nazwa"), 200, 0, 20, 1);
        k.addfield(q("Kwota"), q("KWOTA"), 100, 2, 12, 2, 0);
        k.addfield(q("Lp"), q("lp"), 60, 0, 5, 1);
        k.addfield(q("Brak"), q("NIEMA"), 60, 0, 5, 1);
        k.sortowanie = true;
        grid->konfiguruj();
        if (sum)
            grid->setSumator(sum);
        okno.show();
    }
    // Returns the names in the order the dataset now shows its rows. Sorting and filtering both
    // change the result, and a row filtered out is missing from it. Index 0 is the NAZWA field.
    QStringList nazwy()
    {
        QStringList n;
        for (int i = 0; i < ds.recordCount(); ++i)
            n << QString::fromStdString(ds.row(i)[0].toString());
        return n;
    }
    // Builds a fresh menu on each call, because its entries depend on the current cell, the
    // filters and the sorting at that moment. The menu is owned here and deleted on return, so
    // only the captions leave this method.
    QStringList menu()
    {
        std::unique_ptr<QMenu> m(grid->zbudujMenu());
        QStringList w;
        for (QAction *a : m->actions())
            if (!a->isSeparator())
                w << a->text();
        return w;
    }
};

} // namespace

// QtTest runs the private slots in the order they are declared, and a slot whose name ends in
// _data supplies the rows for the test of the same name. The tests share the temporary folder but
// make their own screens, so only files carry state from one to another.
class TestTMgrid : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this once before the other slots, so the variable is set before the first grid
    // is made and the database engine is ready before the first connection.
    void initTestCase()
    {
        qputenv("VIMO_HOME", m_dom.path().toUtf8());
        db::testing::prepareEmbeddedEngine();
    }

    void buildsColumnsFromTheDefinitions()
    {
        Ekran e;
        // a definition of a field the dataset lacks makes no column and no error
        QCOMPARE(e.grid->columns().size(), size_t(3));
        // 12 is the fifth argument given to addfield for "Kwota" in the fixture.
        QCOMPARE(e.grid->columns()[1]->default_printsize, 12);
        QCOMPARE(e.grid->columns()[1]->kolumna->DisplayFormat, q("#,##0.00"));
        QCOMPARE(e.grid->labelCounter->text(), q("R=4"));
        QVERIFY(!e.grid->btnFilterSets->isVisible()); // no connection: no saved sets
        // a grid made without an operator takes the computer's name as the workstation's
        QVERIFY(!e.grid->pyxParamsRec.ParamStationName.isEmpty());
        // A computer's name may be longer than 15 characters, while the station name has to stay
        // within that length.
        QVERIFY(e.grid->pyxParamsRec.ParamStationName.size() <= 15);
        // a new grid leaves an empty layout file behind
        QVERIFY(QFile::exists(plikUkladu(q("ANALIZA"))));
    }

    // Each command counts its own runs, so a key pressed with the wrong modifier shows up as a
    // count that should not have moved. Plain R and Shift+R must not run the Ctrl+R command, and
    // Shift+Enter must not run the Enter one.
    void screenCommandsKeepTheirModifiers()
    {
        Ekran e;
        int odswiez = 0, wybierz = 0;
        e.grid->addAction(q("Odśwież [^R]"), [&] { ++odswiez; }, q("R"), Qt::ControlModifier, true);
        // The Enter key is given as a carriage return with no modifier, and Key_Return below has
        // to match it.
        e.grid->addAction(q("Wybierz [Enter]"), [&] { ++wybierz; }, q("\r"), Qt::NoModifier, true);
        e.grid->dbgrid()->setFocus();
        QTest::keyClick(e.grid->dbgrid(), Qt::Key_R);
        QCOMPARE(odswiez, 0);
        QTest::keyClick(e.grid->dbgrid(), Qt::Key_R, Qt::ShiftModifier);
        QCOMPARE(odswiez, 0);
        QTest::keyClick(e.grid->dbgrid(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(odswiez, 1);
        QTest::keyClick(e.grid->dbgrid(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(wybierz, 0);
        QTest::keyClick(e.grid->dbgrid(), Qt::Key_Return);
        QCOMPARE(wybierz, 1);
        // a double click runs the Enter command when the screen has none of its own
        e.grid->dbgrid()->OnDblClick(*e.grid->dbgrid());
        QCOMPARE(wybierz, 2);
        // Ctrl+Delete never reaches the grid
        QVERIFY(e.grid->klawisz(Qt::Key_Delete, Qt::ControlModifier));
        // screen commands come last in the menu, the last added first
        const QStringList m = e.menu();
        // Only the last two captions are compared, so entries the grid itself puts before them can
        // change without touching this test.
        QCOMPARE(m.mid(m.size() - 2), (QStringList{q("Wybierz [Enter]"), q("Odśwież [^R]")}));
    }

    // A click on a title sorts by that column through an index named after the field with _asc or
    // _desc. Repeated clicks on one title alternate between the two, and the title's colour shows
    // the direction: 0x000080 ascending, 0xFF0000 descending.
    void headerClicksSortAscendingDescendingAscending()
    {
        Ekran e;
        // Gamma is third as loaded but fourth after sorting by name. The check on the current
        // record below would fail if the grid kept the row number instead of the record.
        e.ds.setRecNo(3); // Gamma
        e.grid->tytulKlik(0);
        QCOMPARE(e.ds.indexName(), std::string("NAZWA_asc"));
        QCOMPARE(e.nazwy(), (QStringList{q("Alfa"), q("Alfa sp. z o.o. Oddział 12"), q("Beta"), q("Gamma")}));
        QCOMPARE(e.ds.fieldByName("NAZWA").asString(), q("Gamma")); // the current record stays current
        QCOMPARE(e.grid->dbgrid()->Columns[0].Title.Font.color, TColor(0x000080));
        e.grid->tytulKlik(0);
        QCOMPARE(e.ds.indexName(), std::string("NAZWA_desc"));
        QCOMPARE(e.nazwy().first(), q("Gamma"));
        QCOMPARE(e.grid->dbgrid()->Columns[0].Title.Font.color, TColor(0xFF0000));
        e.grid->tytulKlik(0);
        QCOMPARE(e.ds.indexName(), std::string("NAZWA_asc"));
        // another column starts ascending; the hard index field follows every sort
        e.grid->hardIndexField = q("ID");
        e.grid->tytulKlik(1);
        QCOMPARE(e.ds.indexName(), std::string("KWOTA_asc"));
        // The hard index field is added after the clicked one, giving "KWOTA;ID", so rows with
        // equal amounts still have a definite order.
        for (const dane::TIndexDef &d : e.ds.indexDefs())
            if (d.name == "KWOTA_asc")
                QCOMPARE(d.fields, std::string("KWOTA;ID"));
        QVERIFY(e.menu().contains(q("Sortowanie domyślne")));
        e.grid->sortowanieDomyslne();
        QCOMPARE(e.nazwy().first(), q("Beta"));
    }

    // The menu is built for the current cell, so the record and the column are both chosen before
    // it is read.
    void menuOffersTheCellAsAFilter()
    {
        Ekran e;
        e.ds.setRecNo(2);
        e.grid->dbgrid()->setSelectedIndex(0);
        const QStringList m = e.menu();
        // a 25-character cell shows its first 17 characters and " ..."
        QVERIFY(m.contains(q("Zastosuj treść pola jako filtr zawierający 'Alfa sp. z o.o. O ...'")));
        QVERIFY(m.contains(q("Zastosuj treść pola jako filtr wykluczający 'Alfa sp. z o.o. O ...'")));
        QVERIFY(!m.join(u'|').contains(q("Suma pól kolumny"))); // a text column has no sum
        std::unique_ptr<QMenu> menu(e.grid->zbudujMenu());
        // The filter must use the whole text of the cell and not the shortened caption. That is
        // why only the long name disappears below: the plain "Alfa" does not contain the long text
        // and stays.
        for (QAction *a : menu->actions())
            if (a->text().startsWith(q("Zastosuj treść pola jako filtr wykluczający")))
                a->trigger();
        QCOMPARE(e.nazwy(), (QStringList{q("Beta"), q("Gamma"), q("Alfa")}));
        QVERIFY(e.menu().contains(q("Usuń filtry")));
        // The sum entry belongs to the current column, so moving the cursor to the amounts is
        // enough for a newly built menu to offer it.
        e.grid->dbgrid()->setSelectedIndex(1);
        QVERIFY(e.menu().contains(q("Suma pól kolumny \"Kwota\"")));
    }

    // The caption that stands for the sigma picture fits its 40 pixels in
    // the panel's 12-point strip, beside the print button, not under it.
    void sumCaptionFitsBesideThePrintButton()
    {
        Ekran e(q("ANALIZA"), nullptr, true);
        // Widths and positions are read below, so the test waits until the window is on the screen
        // and its layout has been carried out.
        QVERIFY(QTest::qWaitForWindowExposed(&e.okno));
        QLabel *suma = nullptr;
        for (QLabel *l : e.sum->findChildren<QLabel *>())
            if (l->text() == q("Suma"))
                suma = l;
        QVERIFY(suma);
        QCOMPARE(suma->width(), 40);
        // The text is measured against the contents rectangle and not the full 40 pixels, because
        // a frame or margins would take some of that room from the caption.
        QVERIFY(QFontMetrics(suma->font()).horizontalAdvance(suma->text()) <= suma->contentsRect().width());
        QVERIFY(e.sum->FButnPrint->isVisible());
        // right() is the last pixel inside the label, so a value strictly below the button's left
        // edge means the two do not overlap.
        QVERIFY(suma->geometry().right() < e.sum->FButnPrint->geometry().left());
        QCOMPARE(suma->toolTip(), q("Suma"));
    }

    // Follows one total through a filter set at once, a cleared filter and a filter typed slowly,
    // then prints the summary of the filtered rows and checks the page.
    void sumPanelFollowsTheFilters()
    {
        Ekran e(q("ANALIZA_SUM"), nullptr, true);
        // The blanks around the name are deliberate: the lookup has to find the existing item. Had
        // it made a new one, the item count on the next line would be 2.
        TSUmatorItem *kwota = e.sum->item(q(" KWOTA "));
        QCOMPARE(e.sum->items().size(), size_t(1));
        // The raw value has four decimals, so 1480000 is 148.00, the sum of -2.50, 100.00, 0.00
        // and 50.50.
        QCOMPARE(kwota->ascurrency(), Money::fromRaw(1480000));
        QCOMPARE(kwota->asText(), QString(q("148,00")));
        int po = 0;
        e.grid->after_filtruj = [&](TMgrid &) { ++po; };
        // This call filters at once, without the pause that follows typing, so the event count and
        // the row count can be checked on the very next lines. "beta" leaves one row, with -2.50
        // as the total.
        e.grid->filtr()->LastBrowseFiltr()->setTextNoWait(q("beta"));
        QCOMPARE(po, 1);
        QCOMPARE(e.ds.recordCount(), 1);
        QCOMPARE(kwota->asText(), q("-2,50"));
        QCOMPARE(kwota->valueColor(), TColor(0xFF0000));
        // the typed box shows in the bar and a new empty one waits after it
        QCOMPARE(e.grid->boxyFiltrow.size(), size_t(2));
        QCOMPARE(e.grid->boxyFiltrow[0]->edit->text(), q("beta"));
        e.grid->filtr()->clearBrowseFilters();
        QCOMPARE(kwota->asText(), q("148,00"));
        QCOMPARE(kwota->valueColor(), TColor(0x000080));
        // typing waits until the user stops
        e.grid->boxyFiltrow.back()->edit->setFocus();
        QTest::keyClicks(e.grid->boxyFiltrow.back()->edit, q("alfa"));
        // Straight after the keys all four rows are still there, because the filter waits for a
        // pause. The next check polls until the pause is over and the two Alfa rows remain, with
        // 100.00 + 50.50 = 150.50 as their total.
        QCOMPARE(e.ds.recordCount(), 4);
        QTRY_COMPARE(e.ds.recordCount(), 2);
        const QStringList linie = e.sum->lines();
        QCOMPARE(linie, QStringList{q("Kwota : 150,50")});

        // The print button: the firm, the date, the title and the print
        // parameters' lines around the summary; the focus back to the grid.
        e.grid->pyxParamsRec.ParamFirmaNazwa = q("Piekarnia");
        e.grid->pyxParamsRec.ParamFirmaNip = q("1234563218");
        e.grid->pyxParamsRec.ParamFirmaMiasto = q("Łódź");
        e.grid->pyxParamsRec.ParamDataDruku = QDate(2024, 5, 6);
        e.grid->param_stamp.texttop = QStringList{q("Nad tabelą")};
        e.grid->param_stamp.textbottom = QStringList{q("Pod tabelą")};
        // The factory is reached through a reference and shared by every sum panel, so the earlier
        // one is kept and put back right after the click, before any check that could leave the
        // test early.
        const FabrykaPowierzchni poprzednia = TSumator::fabrykaDruku();
        QVERIFY(e.sum->FButnPrint->isVisible());
        // The surface goes with the job: its page is read as it ends.
        struct Czytaj : print::SurfaceZapisu
        {
            // Points to the test's own list, because the surface is gone by the time the page is
            // checked. It must be set before the job ends, and the list must outlive the job.
            QStringList *cel = nullptr;
            bool zakoncz() override
            {
                // The base class finishes the job first, then the first page's text is copied out
                // while the surface still exists.
                const bool ok = print::SurfaceZapisu::zakoncz();
                *cel = tekstStrony(0);
                return ok;
            }
        };
        QStringList strona;
        // Each print job gets a new recording surface, and the caller takes ownership of it. The
        // flag passed to the factory makes no difference here.
        TSumator::fabrykaDruku() = [&strona](bool) {
            auto c = std::make_unique<Czytaj>();
            c->cel = &strona;
            return std::unique_ptr<print::Surface>(std::move(c));
        };
        e.sum->FButnPrint->click();
        TSumator::fabrykaDruku() = poprzednia;
        // A line of 45 equals signs, used below to tell that the text meant for the bottom comes
        // after the table.
        const QString rzad(45, u'=');
        QCOMPARE(strona.mid(0, 3),
                 (QStringList{q("Piekarnia   NIP: 1234563218   Łódź"), q("Data wydruku: 06.05.2024"), q("Analiza")}));
        QVERIFY2(strona.contains(q("Nad tabelą")) && strona.contains(q("Pod tabelą")), qPrintable(strona.join(u'|')));
        QVERIFY2(strona.contains(q("Tabela przefiltrowana:")), qPrintable(strona.join(u'|')));
        // The heading may be printed with or without two leading blanks, and both forms are
        // accepted.
        QVERIFY(strona.contains(q("Podsumowanie:")) || strona.contains(q("  Podsumowanie:")));
        QVERIFY2(std::any_of(strona.begin(), strona.end(), [](const QString &l) { return l.contains(q("- Kwota : 150,50")); }),
                 qPrintable(strona.join(u'|')));
        QVERIFY(strona.indexOf(q("Pod tabelą")) > strona.indexOf(rzad));
        // Clicking the button must not leave the keyboard focus on the panel: the user goes on
        // working in the grid.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e.grid->dbgrid()));

        // Without print the button is off; without the sigma too, it goes.
        e.sum->setShowPrint(false);
        QVERIFY(!e.sum->FButnPrint->isEnabled());
        QVERIFY(e.sum->FButnPrint->isVisible());
        e.sum->setShowSigma(false);
        QVERIFY(!e.sum->FButnPrint->isVisible());
        QVERIFY(!e.sum->showSigma() && !e.sum->showPrint());
        e.sum->setFixedWidth(180);
        // Asking for a name the panel does not have makes a new item, which takes the fixed width
        // set just before.
        QCOMPARE(e.sum->item(q("Nowa"))->width(), 180);
    }

    // Colours are read from what the canvas recorded for the last cell and not from pixels, so
    // fonts and smoothing do not affect the result.
    void cellColoursAndBlankZeros()
    {
        Ekran e;
        // The condition reads LP of the row being painted and not of the current record. It
        // matches only the second row as loaded, whose LP is 1; for other cells it returns an
        // untouched structure.
        e.grid->on_warunek_kolor = [](TMgrid &g, TColumn &c) {
            tcellkolor k;
            if (c.FieldName == u"LP" && g.wartoscRysowana(q("LP")).toInt() == 1)
                k.cell_kolor = 0xFFCCCC;
            return k;
        };
        TJvDBGrid *g = e.grid->dbgrid();
        QImage obraz(200, 30, QImage::Format_RGB32);
        // Paints one cell into an image off the screen and returns the canvas's record of it. The
        // row is counted from 0, unlike setRecNo(), which counts from 1.
        auto maluj = [&](int wiersz, int kol) {
            QPainter p(&obraz);
            g->paintCell(p, QRect(0, 0, 200, 30), wiersz, kol);
            return g->Canvas()->ostatnio();
        };
        // The current record is moved to the fourth row so that the rows painted below, 0 to 2,
        // are ordinary ones.
        e.ds.setRecNo(4);
        // a negative amount red, a positive one blue, a zero blank
        QCOMPARE(maluj(0, 1).fontColor, TColor(0xFF0000));
        QCOMPARE(maluj(1, 1).fontColor, TColor(0x0000FF));
        QVERIFY(!maluj(2, 1).textDrawn);
        // the colouring event paints the cell; 0 leaves the normal colours
        QCOMPARE(maluj(1, 2).brush, TColor(0xFFCCCC));
        QCOMPARE(maluj(0, 2).brush, e.grid->dbgrid()->Color());
    }

    // Three grids of the same name open one after another: the first saves a changed layout, the
    // second reads it back, and the third meets a damaged file.
    void layoutIsSavedAndAppliedAgain()
    {
        {
            Ekran e(q("UKLAD"));
            // Index 2 is still "Lp" here, because the columns are moved only on the next line.
            e.grid->columns()[2]->print = 1;
            // After the move the order is LP, NAZWA, KWOTA, so the width of 333 set next goes to
            // NAZWA. The check after the order is restored relies on that.
            e.grid->dbgrid()->Columns.Move(2, 0);
            e.grid->dbgrid()->Columns[1].Width = 333;
            e.grid->saveLayout();
        }
        {
            Ekran e(q("UKLAD"));
            QCOMPARE(e.grid->dbgrid()->Columns[0].FieldName, q("LP"));
            QCOMPARE(e.grid->dbgrid()->Columns[1].Width, 333);
            QCOMPARE(e.grid->columns()[0]->print, 1);
            QCOMPARE(e.grid->columns()[0]->printsize, 10);
            // back to the definition's order, keeping the widths
            e.grid->setDeafultColumsOrder();
            QCOMPARE(e.grid->dbgrid()->Columns[0].FieldName, q("NAZWA"));
            QCOMPARE(e.grid->dbgrid()->Columns[0].Width, 333);
        }
        // an unreadable file is reported once and replaced by the defined layout
        QFile f(plikUkladu(q("UKLAD")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<grid><common>");
        f.close();
        QString komunikat;
        // The answer is registered before the third screen is made, because the message opens
        // inside the constructor and blocks it until the button is clicked.
        naModalnym<TForm_info>([&](TForm_info *i) {
            komunikat = i->Label_info1->text();
            i->Button_ok->click();
        });
        {
            Ekran e(q("UKLAD"));
            QVERIFY(komunikat.startsWith(q("Nieprawidłowa struktura pliku konfiguracyjnego !!!")));
            QCOMPARE(e.grid->dbgrid()->Columns[0].FieldName, q("NAZWA"));
        }
        // Reading the file again shows that the damaged text was replaced; another start would
        // open it without a message.
        QCOMPARE(wczytajUklad(plikUkladu(q("UKLAD"))).stan, StanUkladu::wczytany);
    }

    // The layout's folder takes any file a user copies in: one nested or
    // wide past any layout is refused with the reason, and the grid opens
    // with its defined layout, written over the file.
    void aLayoutNestedOrWideIsRefusedAndTheGridOpens_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("powod");
        QByteArray atrybuty;
        // Each attribute has a name of its own, since a repeated one would make the XML malformed
        // and the refusal could then come for that reason instead of the number of attributes.
        for (int i = 0; i < 100000; ++i)
            atrybuty += " a" + QByteArray::number(i) + "=\"x\"";
        QTest::newRow("100 000 nested") << QByteArray("<grid><common>") + QByteArray("<a>").repeated(100000)
                                                   + QByteArray("</a>").repeated(100000) + "</common></grid>"
                                        << q("Dokument ma elementy zagnieżdżone głębiej niż 64 poziomy");
        QTest::newRow("100 000 attributes") << QByteArray("<grid") + atrybuty + "><common/></grid>"
                                            << q("Dokument ma element z więcej niż 64 atrybutami");
        // a scan of the first encoding sees UTF-8, Qt decodes by the last
        QTest::newRow("two encodings, UTF-7, 100 000 nested")
            << QByteArray::fromStdString(vimo::testing::dokumentDwaKodowania(
                   (QByteArray("<grid><common>") + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000)
                    + "</common></grid>")
                       .toStdString()))
            << q("Dokument ma nieprawidłową deklarację XML (dozwolone po kolei: version, encoding, standalone, każde najwyżej raz)");
    }
    void aLayoutNestedOrWideIsRefusedAndTheGridOpens()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, powod);
        {
            QFile f(plikUkladu(q("WROGI")));
            // The layout folder may not exist yet when this test is run alone, so it is made
            // before the file is opened.
            QVERIFY(QDir().mkpath(QFileInfo(f).absolutePath()));
            // The file object lives only in this block; leaving it closes the file, so the whole
            // text is on the disk before the grid reads it.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(xml);
        }
        QString komunikat, niewidoczny;
        naModalnym<TForm_info>([&](TForm_info *i) {
            komunikat = i->Label_info1->text();
            // Whether the message fits its label can be judged only while the dialog is open, so
            // the result is stored here and checked after the screen has been made.
            niewidoczny = vimo::testing::tekstNiewidoczny(i->Label_info1);
            i->Button_ok->click();
        });
        {
            Ekran e(q("WROGI"));
            QVERIFY2(niewidoczny.isEmpty(), qPrintable(niewidoczny));
            QCOMPARE(komunikat, q("Nieprawidłowa struktura pliku konfiguracyjnego !!! ") + powod);
            QCOMPARE(e.grid->dbgrid()->Columns[0].FieldName, q("NAZWA"));
        }
        QCOMPARE(wczytajUklad(plikUkladu(q("WROGI"))).stan, StanUkladu::wczytany);
    }

    // Replaces the search dialog with a function, so the search and its announcements are tested
    // without any window.
    void searchAsksAndAnnounces()
    {
        Ekran e;
        e.grid->dbgrid()->setSelectedIndex(1);
        // The function gets the proposed question and returns the answer. Starting from a copy
        // keeps the proposed settings that are not changed here.
        e.grid->pytajSzukanie = [](const TMgrid::Pytanie &p, TMgrid &) {
            TMgrid::Pytanie a = p;
            a.ok = true;
            a.Value = q("100,00");
            // With a tolerance of 0.50 the search accepts 99.50 to 100.50, which only the second
            // row's 100.00 meets.
            a.odchylenie = *Money::parse("0.50");
            return a;
        };
        e.grid->szukaj();
        QCOMPARE(e.ds.recNo(), 2);
        QCOMPARE(e.grid->komunikatSzukania(), q("Jest \"100,00 +/-  0,5000\" w rubryce \"Kwota\""));
        QVERIFY(e.grid->btnContinue->isEnabled());
        // No further row matches, so the record stays where it was and the continue button goes
        // off.
        e.grid->kontynuuj();
        QCOMPARE(e.grid->komunikatSzukania(), q("Nie ma \"100,00 +/-  0,5000\" w rubryce \"Kwota\""));
        QVERIFY(!e.grid->btnContinue->isEnabled());
        QCOMPARE(e.ds.recNo(), 2);
    }

    void searchDialogAsksForTheValue()
    {
        Ekran e;
        e.grid->dbgrid()->setSelectedIndex(0);
        // Proves that the dialog did open. Without the flag, the checks inside the callback could
        // be skipped unnoticed.
        bool widziany = false;
        naModalnym<TPYXForm_szukaj>([&](TPYXForm_szukaj *d) {
            widziany = true;
            QCOMPARE(d->windowTitle(), q("Szukanie"));
            QVERIFY(d->CheckBoxSkipSpaces->isChecked());
            // "GAM MA" finds "Gamma" only because blanks are skipped and the case of letters does
            // not matter by default.
            d->edit->setText(q("GAM MA"));
            QTest::keyClick(d, Qt::Key_Return);
        });
        // The plain letter S opens the dialog, and this call returns only after the callback has
        // closed it.
        QTest::keyClick(e.grid->dbgrid(), Qt::Key_S);
        QVERIFY(widziany);
        QCOMPARE(e.ds.recNo(), 3);
        QCOMPARE(e.grid->komunikatSzukania(), q("Jest \"GAM MA\" w rubryce \"Nazwa\""));
    }

    void exportNamesTheWorkbookAndGoesBackToTheFirstRow()
    {
        // A name without an extension gets .xlsx, .xls is replaced by it, and a name that already
        // has it in capitals is left as typed.
        QCOMPARE(TMgrid::nazwaEksportu(q("lista")), q("lista.xlsx"));
        QCOMPARE(TMgrid::nazwaEksportu(q("lista.xls")), q("lista.xlsx"));
        QCOMPARE(TMgrid::nazwaEksportu(q("lista.XLSX")), q("lista.XLSX"));
        Ekran e;
        e.ds.setRecNo(3);
        e.grid->columns()[2]->xls = 0;
        const QString plik = m_dom.filePath(TMgrid::nazwaEksportu(q("lista.xls")));
        // An empty string means success; otherwise the result would hold the error text.
        QCOMPARE(e.grid->eksportXls(plik), QString());
        QVERIFY(QFile::exists(m_dom.filePath(q("lista.xlsx"))));
        QCOMPARE(e.ds.recNo(), 1);
    }

    // The XLS button: the file question, the export, then "open it?".
    void exportButtonWritesTheFileAndOffersToOpenIt_data()
    {
        // Each row gives the name typed, the name expected on the disk, the answer to the question
        // about opening, whether opening succeeds, and the message expected. In the message %1
        // stands for the file's path and the bar separates the two labels.
        QTest::addColumn<QString>("wpisany");
        QTest::addColumn<QString>("zapisany");
        QTest::addColumn<int>("odpowiedz"); // 1 Tak, 2 Nie
        QTest::addColumn<bool>("otwiera");  // the desktop finds a program for it
        QTest::addColumn<QString>("komunikat");
        QTest::newRow("no extension, not opened") << q("lista") << q("lista.xlsx") << 2 << true << QString();
        QTest::newRow("opened") << q("zest.xlsx") << q("zest.xlsx") << 1 << true << QString();
        QTest::newRow("nothing to open it with")
            << q("bez") << q("bez.xlsx") << 1 << false << q("Błąd otwierania pliku %1|(Sprawdź poprawnośc instalacji pakietu  OFFICE)");
    }
    void exportButtonWritesTheFileAndOffersToOpenIt()
    {
        QFETCH(QString, wpisany);
        QFETCH(QString, zapisany);
        QFETCH(int, odpowiedz);
        QFETCH(bool, otwiera);
        QFETCH(QString, komunikat);
        QTemporaryDir dir;
        const QString plik = dir.filePath(zapisany);
        Ekran e;
        e.ds.setRecNo(3);
        e.grid->columns()[2]->xls = 0; // Lp stays out
        QStringList otwarte;
        // Stands in for the desktop: it records the path and returns the row's result, so no
        // outside program is started.
        e.grid->otworzWProgramie = [&](const QString &f) {
            otwarte << f;
            return otwiera;
        };
        QString tytul, pytanie, blad;
        bool fokusNaNie = false;
        // The dialogs come one after another, so each callback arranges the answer to the next one
        // before it closes its own. The order is the file question, the question about opening
        // and, when opening fails, the message.
        naModalnym<QFileDialog>([&](QFileDialog *d) {
            // typed into the name box, as the user does
            d->findChild<QLineEdit *>(q("fileNameEdit"))->setText(dir.filePath(wpisany));
            naModalnym<dialogi::TFTakNie>([&](dialogi::TFTakNie *t) {
                tytul = t->windowTitle();
                pytanie = t->Memo1->toPlainText().trimmed(); // the memo pads the message
                // The focus is expected on "Nie", so an Enter pressed by habit does not open the
                // file.
                fokusNaNie = t->Button2->hasFocus();
                doObejrzenia(t, "mgrid_xls_pytanie");
                if (!komunikat.isEmpty())
                    naModalnym<TForm_info>([&](TForm_info *i) {
                        blad = i->Label_info1->text() + u'|' + i->Label_info2->text();
                        i->Button_ok->click();
                    });
                (odpowiedz == 1 ? t->Button1 : t->Button2)->click();
            });
            // QFileDialog::accept() is protected, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(d, "accept");
        });
        e.grid->btnXls->click();
        QCOMPARE(tytul, q("Zapisano plik ") + plik);
        QCOMPARE(pytanie, q("Otworzyć plik ") + plik + q(" ??"));
        QVERIFY(fokusNaNie);
        // The program is asked for once, and only after "Tak"; after "Nie" the list stays empty.
        QCOMPARE(otwarte, odpowiedz == 1 ? QStringList{plik} : QStringList{});
        QCOMPARE(blad.isEmpty() ? QString() : blad, komunikat.isEmpty() ? QString() : komunikat.arg(plik));
        QCOMPARE(e.ds.recNo(), 1);
        // the window's focus, which it gets back once the dialogs are gone
        QCOMPARE(e.okno.focusWidget(), static_cast<QWidget *>(e.grid->dbgrid()));

        // The workbook read back: the headers and texts among the shared
        // strings, the amounts as numbers, nothing of the column left out.
        const QString teksty = zZipa(plik, q("xl/sharedStrings.xml"));
        const QString arkusz = zZipa(plik, q("xl/worksheets/sheet1.xml"));
        // The text is looked for between > and <, so a whole string has to match and "Alfa" inside
        // a longer name would not count.
        for (const char *t : {"Nazwa", "Kwota", "Beta", "Alfa sp. z o.o. Oddział 12", "Gamma"})
            QVERIFY2(teksty.contains(q(">") + q(t) + q("<")), qPrintable(teksty));
        QVERIFY(!teksty.contains(q(">Lp<")));
        // Row 1 of the sheet holds the headers, so B2 is the amount of the first record, -2.50,
        // written as -2.5.
        QVERIFY2(arkusz.contains(q("<c r=\"B2\"")) && arkusz.contains(q("<v>-2.5</v>")), qPrintable(arkusz));
        QVERIFY(arkusz.contains(q("<v>100</v>")) && arkusz.contains(q("<v>50.5</v>")));
        QVERIFY(!arkusz.contains(q("<c r=\"C2\""))); // two columns only
        // One row of headers and four records end at row 5, so there must be an A5 and no A6.
        QVERIFY(arkusz.contains(q("<c r=\"A5\"")) && !arkusz.contains(q("<c r=\"A6\"")));
    }

    // The file question proposes the grid's title and the date with the
    // workbook's extension; a typed ".xls" is told which name it gets.
    void exportProposesItsNameAndSaysWhenTheExtensionChanges()
    {
        QTemporaryDir dir;
        // The working folder belongs to the whole process, so it is remembered here and put back
        // before the first check that could end the test.
        const QString dotad = QDir::currentPath();
        QDir::setCurrent(dir.path()); // where the file question opens
        Ekran e;
        e.grid->otworzWProgramie = [](const QString &) { return true; };
        const QString proponowana = q("Analiza ") + QDate::currentDate().toString(q("dd.MM.yyyy")) + q(".xlsx");
        // Prepares a "Nie" for the question that follows a successful export. It is called just
        // before each acceptance.
        auto nieOtwieraj = [] {
            naModalnym<dialogi::TFTakNie>([](dialogi::TFTakNie *t) { t->Button2->click(); });
        };
        QString wPolu, katalog;
        naModalnym<QFileDialog>([&](QFileDialog *d) {
            wPolu = d->findChild<QLineEdit *>(q("fileNameEdit"))->text();
            katalog = d->directory().absolutePath(); // the dialog's own memory, else the working folder
            nieOtwieraj();
            // without a proposal there is nothing to accept
            QMetaObject::invokeMethod(d, wPolu.isEmpty() ? "reject" : "accept");
        });
        e.grid->btnXls->click();
        QString info;
        naModalnym<QFileDialog>([&](QFileDialog *d) {
            d->findChild<QLineEdit *>(q("fileNameEdit"))->setText(dir.filePath(q("lista.xls")));
            naModalnym<TForm_info>(
                [&](TForm_info *i) {
                    info = i->Label_info1->text() + u'|' + i->Label_info2->text();
                    i->Button_ok->click();
                },
                5000);
            // This export shows two dialogs after the file question, first the notice about the
            // changed extension and then the question about opening, so both answers are prepared
            // before the name is accepted.
            nieOtwieraj();
            QMetaObject::invokeMethod(d, "accept");
        });
        e.grid->btnXls->click();
        QDir::setCurrent(dotad);
        QCOMPARE(wPolu, proponowana);
        QVERIFY(QFile::exists(QDir(katalog).filePath(proponowana)));
        // The file dialog may have opened in a folder it remembered, outside the temporary one, so
        // this file has to be removed by hand.
        QFile::remove(QDir(katalog).filePath(proponowana));
        QCOMPARE(info, q("Arkusz zapisuje się w formacie XLSX|Nazwa pliku: lista.xlsx"));
        QVERIFY(QFile::exists(dir.filePath(q("lista.xlsx"))));
        QVERIFY(!QFile::exists(dir.filePath(q("lista.xls"))));
    }

    // Cancelling must stop the export before anything is written or asked: the flag stays false
    // and the temporary folder stays empty.
    void cancelledFileQuestionWritesNothing()
    {
        QTemporaryDir dir;
        Ekran e;
        bool pytano = false;
        e.grid->otworzWProgramie = [&](const QString &) {
            pytano = true;
            return true;
        };
        naModalnym<QFileDialog>([&](QFileDialog *d) {
            d->findChild<QLineEdit *>(q("fileNameEdit"))->setText(dir.filePath(q("lista")));
            d->reject();
        });
        e.grid->btnXls->click();
        QVERIFY(!pytano);
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void filterHintNamesAltSWhileTheMouseIsOverTheGrid()
    {
        Ekran e;
        QCOMPARE(e.grid->labelFiltrInfo->text(), q("FILTR ->"));
        // The events are sent straight to the grid, so the result does not depend on where the
        // real pointer is.
        QEnterEvent wejscie(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(e.grid->dbgrid(), &wejscie);
        QCOMPARE(e.grid->labelFiltrInfo->text(), q("FILTR [Alt S]->"));
        doObejrzenia(&e.okno, "mgrid_filtr_alt_s");
        QEvent wyjscie(QEvent::Leave);
        QApplication::sendEvent(e.grid->dbgrid(), &wyjscie);
        QCOMPARE(e.grid->labelFiltrInfo->text(), q("FILTR ->"));
        // a closed list has nothing to filter
        e.ds.close();
        QApplication::sendEvent(e.grid->dbgrid(), &wejscie);
        QCOMPARE(e.grid->labelFiltrInfo->text(), q("FILTR ->"));
    }

    // "Kolor kolumny": the picker over the grid's palette; the colour paints
    // the column and is kept in the layout, a cancel changes nothing.
    void columnColourIsPickedPaintedAndKept()
    {
        // The colour expected from the sixth panel of the picker, the one clicked below as aop[5].
        const TColor blady = 0xCCFFCC;
        {
            Ekran e(q("KOLORY"));
            e.grid->dbgrid()->setSelectedIndex(1);
            // Opens the picker through the menu, then accepts the sixth colour or cancels. The
            // offered colours and the first caption are copied inside the callback, because the
            // dialog is gone once the menu action returns.
            auto wybierz = [&](bool ok) {
                std::vector<TColor> oferowane;
                QString pierwszy;
                naModalnym<dialogi::TFkolory>([&](dialogi::TFkolory *k) {
                    oferowane = k->kolors;
                    pierwszy = k->aop[0]->text();
                    if (ok) {
                        k->PanelClick(k->aop[5]);
                        doObejrzenia(k, "mgrid_kolor_kolumny");
                        k->Button_OKClick();
                    } else {
                        k->Button_escClick();
                    }
                });
                std::unique_ptr<QMenu> m(e.grid->zbudujMenu());
                for (QAction *a : m->actions())
                    if (a->text() == q("Kolor kolumny"))
                        a->trigger();
                return std::pair{oferowane, pierwszy};
            };
            // The cancelled run comes first, while the column still has no colour of its own (-1),
            // so any change made by a cancel would show.
            const auto [oferowane, pierwszy] = wybierz(false);
            // twenty colours, the first the grid's own background, chosen as the start
            QCOMPARE(oferowane.size(), size_t(20));
            QCOMPARE(oferowane[0], e.grid->dbgrid()->Color());
            QCOMPARE(pierwszy, q("Wybrany"));
            QCOMPARE(e.grid->columns()[1]->myColor, -1);
            wybierz(true);
            QCOMPARE(e.grid->columns()[1]->myColor, int(blady));
            QImage obraz(200, 30, QImage::Format_RGB32);
            QPainter p(&obraz);
            // Row 0 is painted below, so the current record is moved away from it.
            e.ds.setRecNo(4);
            e.grid->dbgrid()->paintCell(p, QRect(0, 0, 200, 30), 0, 1);
            QCOMPARE(e.grid->dbgrid()->Canvas()->ostatnio().brush, blady);
        }
        // The first screen is gone by now and the test never called saveLayout(), so the colour
        // must have been kept without it.
        Ekran e(q("KOLORY"));
        QCOMPARE(e.grid->columns()[1]->myColor, int(blady));
        QCOMPARE(e.grid->columns()[0]->myColor, -1);
    }

    // A right click on a cell of another column makes that cell current
    // first: the menu sums the clicked column and colours it, not the column
    // the cursor was in.
    void rightClickMenuActsOnTheClickedColumn()
    {
        Ekran e(q("PRAWY_KLIK"));
        QVERIFY(QTest::qWaitForWindowExposed(&e.okno));
        TJvDBGrid *g = e.grid->dbgrid();
        e.ds.setRecNo(1);
        g->setSelectedIndex(2); // the cursor in "Lp"
        // Model index (2, 1) is the third record in the "Kwota" column. The point is mapped to the
        // window's coordinates because the click is sent to the window and not to the grid.
        const QPoint p = g->viewport()->mapTo(&e.okno, g->visualRect(g->model()->index(2, 1)).center());
        QStringList pozycje;
        // The callback runs inside the menu's own loop. It notes the captions, makes "Kolor
        // kolumny" the active entry and prepares the picker's answer before Enter, because the
        // picker opens while the menu is still being handled.
        naMenu([&](QMenu *m) {
            for (QAction *a : m->actions())
                if (!a->isSeparator())
                    pozycje << a->text();
            for (QAction *a : m->actions())
                if (a->text() == q("Kolor kolumny"))
                    m->setActiveAction(a);
            naModalnym<dialogi::TFkolory>([](dialogi::TFkolory *k) {
                k->PanelClick(k->aop[5]);
                k->Button_OKClick();
            });
            QTest::keyClick(m, Qt::Key_Return);
        });
        // through the window, as the display sends it: the press, then the menu
        QTest::mouseClick(e.okno.windowHandle(), Qt::RightButton, {}, p);
        // The whole chain from click to menu to picker runs through events, so the result is
        // polled and not read at once.
        QTRY_COMPARE(e.grid->columns()[1]->myColor, int(0xCCFFCC));
        QCOMPARE(e.ds.recNo(), 3);
        QCOMPARE(g->SelectedIndex(), 1);
        QVERIFY2(pozycje.contains(q("Suma pól kolumny \"Kwota\"")), qPrintable(pozycje.join(u'|')));
        QVERIFY(!pozycje.contains(q("Suma pól kolumny \"Lp\"")));
        QCOMPARE(e.grid->columns()[2]->myColor, -1);
    }

    // The panels above the grid: a group's delete switches it off (not the
    // screen's fixed one), "X" removes the user's groups, and each quick box
    // flips between containing and not containing and closes.
    void filterPanelsControls()
    {
        Ekran e;
        TFiltrowanie &f = *e.grid->filtr();
        // "ID > 0" is true for all four rows, so the fixed group adds a panel without hiding
        // anything. The two rows left come from "KWOTA > 0" alone, with 100.00 and 50.50.
        f.pushHardFilter(q("ID > 0"), q("Wszystkie"), true);
        f.pushPreDefinedFilter(q("KWOTA > 0"), q("Dodatnie"), true);
        QCOMPARE(e.ds.recordCount(), 2);
        QVERIFY(!e.grid->panelHard->isHidden());
        QCOMPARE(e.grid->paneleGrup.size(), size_t(2));
        PanelGrupyFiltrow *twarda = e.grid->paneleGrup[0];
        PanelGrupyFiltrow *wlasna = e.grid->paneleGrup[1];
        QCOMPARE(twarda->FlabelInfo->text(), q("( Wszystkie )"));
        QVERIFY(!twarda->FimgDelete->isEnabled());
        QCOMPARE(wlasna->FlabelInfo->text(), q("( Dodatnie )"));
        QCOMPARE(wlasna->FimgDelete->toolTip(), q("Usuń filtr"));
        wlasna->FimgDelete->click();
        QCOMPARE(e.ds.recordCount(), 4);
        // Deleting a predefined filter only switches it off: it remains in the list and loses its
        // panel.
        QVERIFY(!f.preDefinedFilters.filters[0]->active());
        QCOMPARE(e.grid->paneleGrup.size(), size_t(1));
        QVERIFY(!e.grid->panelHard->isHidden()); // the fixed group stays

        // two groups of the user's own
        for (const char *w : {"LP < 3", "LP > 1"}) {
            // The groups are joined with "and": LP < 3 together with LP > 1 leaves only LP = 2,
            // which is Beta.
            dane::TSimpleFilter *g = f.softFilters.newSimpleFilter();
            Tfiltr t;
            t.FfilterExpression = q(w);
            t.FfilterDescripction = q(w);
            f.pushSoftFilter(g, t)->setVisible(true);
        }
        QCOMPARE(e.ds.recordCount(), 1);
        QVERIFY(!e.grid->panelSoft->isHidden());
        // One fixed group and the two just added; the predefined one is switched off and has no
        // panel.
        QCOMPARE(e.grid->paneleGrup.size(), size_t(3));
        QCOMPARE(e.grid->paneleGrup[2]->FlabelInfo->text(), q("( LP > 1 )"));
        doObejrzenia(&e.okno, "mgrid_panele_filtrow");
        e.grid->paneleGrup[1]->FimgDelete->click();
        QCOMPARE(e.ds.recordCount(), 3); // LP > 1 alone
        QCOMPARE(e.grid->paneleGrup.size(), size_t(2));
        QCOMPARE(e.grid->FClearSoftFiltersBtn->toolTip(), q("Usuń filtry"));
        QCOMPARE(e.grid->FClearSoftFiltersBtn->text(), q("X"));
        e.grid->FClearSoftFiltersBtn->click();
        // The user's own groups are really removed, unlike the predefined filter, which stayed in
        // its list.
        QVERIFY(f.softFilters.filters.empty());
        QVERIFY(e.grid->panelSoft->isHidden());
        QCOMPARE(e.ds.recordCount(), 4);

        // the quick boxes
        f.LastBrowseFiltr()->setTextNoWait(q("alfa"));
        QCOMPARE(e.nazwy(), (QStringList{q("Alfa sp. z o.o. Oddział 12"), q("Alfa")}));
        QCOMPARE(e.grid->boxyFiltrow.size(), size_t(2));
        BoxFiltra *pierwszy = e.grid->boxyFiltrow[0];
        QCOMPARE(pierwszy->FBtnPlusMinus->text(), q("+"));
        QCOMPARE(pierwszy->FBtnPlusMinus->toolTip(), q("+  :  zawiera\n-  :  nie zawiera\nKliknij aby zmienić"));
        // the close button on every box but the one waiting at the end
        QVERIFY(!pierwszy->FBtnClose->isHidden());
        QVERIFY(e.grid->boxyFiltrow[1]->FBtnClose->isHidden());
        QCOMPARE(pierwszy->FBtnClose->toolTip(), q("Usuń filtr"));
        pierwszy->FBtnPlusMinus->click();
        // With the sign turned to "-" the same text keeps the rows that do not contain "alfa".
        QCOMPARE(e.nazwy(), (QStringList{q("Beta"), q("Gamma")}));
        QCOMPARE(pierwszy->FBtnPlusMinus->text(), q("-"));
        QVERIFY(f.browseFilters()[0]->filterDescription().contains(q("nie zawiera")));
        pierwszy->FBtnPlusMinus->click();
        QCOMPARE(e.ds.recordCount(), 2);
        QCOMPARE(pierwszy->FBtnPlusMinus->text(), q("+"));
        // a switch on the empty box changes what the next text will mean, and filters nothing
        e.grid->boxyFiltrow[1]->FBtnPlusMinus->click();
        QCOMPARE(e.ds.recordCount(), 2);
        QVERIFY(!f.browseFilters()[1]->contains());
        // Only the box with text has a close button. Closing it brings all rows back at once,
        // while the number of boxes is polled, as the box may go a little later than the click on
        // its own button.
        pierwszy->FBtnClose->click();
        QCOMPARE(e.ds.recordCount(), 4);
        QTRY_COMPARE(e.grid->boxyFiltrow.size(), size_t(1));
        QCOMPARE(e.grid->boxyFiltrow[0]->edit->text(), QString());
        QCOMPARE(e.okno.focusWidget(), static_cast<QWidget *>(e.grid->dbgrid()));
    }

    // The dialogs are built directly and never shown, so the checks use isHidden(): isVisible()
    // would be false for every widget in them.
    void searchDialogDefaultParametersAndLinkedOptions()
    {
        TPYXForm_szukaj tekst(nullptr, TFieldType::ftWideString, q("Nazwa"), q("x"));
        QVERIFY(!tekst.btnSetParams->isHidden());
        QCOMPARE(tekst.btnSetParams->text(), q("zastosuj domyślne parametry szukania"));
        tekst.CheckBoxCaseSensitive->setChecked(true);
        tekst.CheckBoxOdLewej->setChecked(true);
        tekst.CheckBoxSkipSpaces->setChecked(false);
        // skipping every special character takes the blanks with it
        tekst.CheckBoxTylkoCyfryLitery->setChecked(true);
        // The tick for letters and digits forces the one for blanks and locks it; the button for
        // default parameters has to release that lock too.
        QVERIFY(tekst.CheckBoxSkipSpaces->isChecked());
        QVERIFY(!tekst.CheckBoxSkipSpaces->isEnabled());
        tekst.btnSetParams->click();
        QVERIFY(!tekst.CheckBoxCaseSensitive->isChecked());
        QVERIFY(!tekst.CheckBoxOdLewej->isChecked());
        QVERIFY(!tekst.CheckBoxTylkoCyfryLitery->isChecked());
        QVERIFY(tekst.CheckBoxSkipSpaces->isChecked());
        QVERIFY(tekst.CheckBoxSkipSpaces->isEnabled());
        // unticking leaves the tick where it was
        tekst.CheckBoxSkipSpaces->setChecked(false);
        tekst.CheckBoxTylkoCyfryLitery->setChecked(true);
        tekst.CheckBoxTylkoCyfryLitery->setChecked(false);
        QVERIFY(tekst.CheckBoxSkipSpaces->isChecked());
        // Case, blanks and special characters matter only for texts, so for numbers and dates the
        // button is hidden.
        for (TFieldType t : {TFieldType::ftInteger, TFieldType::ftFMTBcd, TFieldType::ftDate}) {
            TPYXForm_szukaj inny(nullptr, t, q("Kolumna"), q("1"));
            QVERIFY(inny.btnSetParams->isHidden());
        }
    }

    void filterSetsRoundTripThroughTheDatabase()
    {
        // Declared before the connections, so it is destroyed after them and the database outlives
        // everything that uses it.
        db::testing::TempDatabase baza;
        {
            // The tables are created over a connection of their own, which closes with this block
            // before the ordinary one is opened.
            db::Connection upgrade = baza.connect("NONE");
            QVERIFY(sprawdzStrukture(upgrade, tabeleBazyGlownej(), baza.filePath("vimo_update.log")));
        }
        db::Connection c = baza.connect();
        {
            Ekran e(q("ZESTAWY"), &c);
            QVERIFY(e.grid->btnFilterSets->isVisibleTo(&e.okno));
            e.grid->filtr()->pushPreDefinedFilter(q("KWOTA > 0"), q("Dodatnie"), false);
            e.grid->filtr()->LastBrowseFiltr()->setTextNoWait(q("alfa"));
            QCOMPARE(e.ds.recordCount(), 2);
            QString uwaga;
            naModalnym<TFEditFilters>([&](TFEditFilters *d) {
                // Adding is possible because the grid has a filter set; the button is checked
                // before it is used.
                QVERIFY(d->btnAdd->isEnabled());
                d->btnAddClick();
                QCOMPARE(d->edits.size(), size_t(1));
                // a blank name is refused and the dialog stays open
                naModalnym<TForm_info>([&](TForm_info *i) {
                    uwaga = i->Label_info1->text();
                    i->Button_ok->click();
                });
                // Page Down confirms the dialog. The first time the name is blank, so the message
                // has to be answered before this call can return.
                QTest::keyClick(d, Qt::Key_PageDown);
                QVERIFY(d->isVisible());
                d->edits[0]->setText(q("Tylko Alfa"));
                QTest::keyClick(d, Qt::Key_PageDown);
            });
            e.grid->zestawyFiltrow();
            QCOMPARE(uwaga, q("Pusta nazwa filtru !!!"));
            QCOMPARE(e.grid->GridFilters.size(), size_t(1));
            // A positive number shows that the set got its key when it was saved.
            QVERIFY(e.grid->GridFilters[0].id > 0);
        }
        // after a restart the set is there and brings its filters back
        Ekran e(q("ZESTAWY"), &c);
        QCOMPARE(e.grid->GridFilters.size(), size_t(1));
        QCOMPARE(e.grid->GridFilters[0].name, q("Tylko Alfa"));
        // Reading the saved sets does not apply them, so all rows are there until the set's
        // content is put into the filters on the next line.
        QCOMPARE(e.ds.recordCount(), 4);
        filtryZXml(*e.grid->filtr(), e.grid->GridFilters[0].content);
        QCOMPARE(e.ds.recordCount(), 2);
        QCOMPARE(e.grid->filtr()->preDefinedFilters.filters.size(), size_t(1));
    }

    // A new set takes the name typed beside "Nazwa zestawu filtrów";
    // "Edytuj nazwę" lets the name be typed over, and the new name is what
    // the list shows and the table holds.
    void filterSetTakesTheTypedNameAndIsRenamed()
    {
        db::testing::TempDatabase baza;
        {
            db::Connection upgrade = baza.connect("NONE");
            QVERIFY(sprawdzStrukture(upgrade, tabeleBazyGlownej(), baza.filePath("vimo_update.log")));
        }
        db::Connection c = baza.connect();
        // Reads the names from the table into a new list, so the check does not rely on what the
        // grid keeps in memory.
        auto wTabeli = [&] {
            std::vector<TGridFilter> w;
            wczytajZestawy(c, q("ZESTAWY_NAZWY"), w);
            QStringList n;
            for (const TGridFilter &z : w)
                n << z.name;
            return n;
        };
        Ekran e(q("ZESTAWY_NAZWY"), &c);
        e.grid->filtr()->LastBrowseFiltr()->setTextNoWait(q("alfa"));
        QString nowy;
        naModalnym<TFEditFilters>([&](TFEditFilters *d) {
            QTest::keyClicks(d->Edit1, q("Tylko Alfa"));
            QTest::mouseClick(d->btnAdd, Qt::LeftButton);
            nowy = d->edits.empty() ? QString() : d->edits.back()->text();
            doObejrzenia(d, "mgrid_zestaw_nowy");
            // a blank name would be refused with a message and the dialog kept
            naModalnym<TForm_info>([](TForm_info *i) { i->Button_ok->click(); }, 5000);
            QTest::keyClick(d, Qt::Key_PageDown);
            // Closes the dialog if saving was refused; otherwise zestawyFiltrow() would not return
            // and the test would hang.
            if (d->isVisible())
                d->btnCancelClick();
        });
        e.grid->zestawyFiltrow();
        QCOMPARE(nowy, q("Tylko Alfa"));
        QCOMPARE(wTabeli(), QStringList{q("Tylko Alfa")});

        QString wPolu;
        bool doEdycji = false;
        naModalnym<TFEditFilters>([&](TFEditFilters *d) {
            QTest::mouseClick(d->btnEdit[0], Qt::LeftButton);
            doEdycji = !d->edits[0]->isReadOnly() && d->edits[0]->hasFocus();
            // The keys go to whatever has the focus and nothing is cleared first, so the old name
            // disappears only if editing selected it.
            QTest::keyClicks(QApplication::focusWidget(), q("Alfa, zestaw 2"));
            wPolu = d->edits[0]->text();
            doObejrzenia(d, "mgrid_zestaw_nazwa");
            QTest::keyClick(d, Qt::Key_PageDown);
        });
        e.grid->zestawyFiltrow();
        QVERIFY(doEdycji);
        QCOMPARE(wPolu, q("Alfa, zestaw 2"));
        QCOMPARE(e.grid->GridFilters.size(), size_t(1));
        QCOMPARE(e.grid->GridFilters[0].name, q("Alfa, zestaw 2"));
        QCOMPARE(wTabeli(), QStringList{q("Alfa, zestaw 2")});
    }

    // The name typed for a new set holds what a set's name holds: a key
    // past it is refused beside the box, and the name added and saved is
    // the one shown there, not one cut at the end.
    void aNewSetsNameLongerThanANameIsRefusedAtItsKey()
    {
        // The rule that refuses keys is installed for the whole application; the pointer takes it
        // away when this test ends, so other tests run without it.
        std::unique_ptr<QObject> regula(kwoty::odmowaKlawiszyPol(*qApp));
        db::testing::TempDatabase baza;
        {
            db::Connection upgrade = baza.connect("NONE");
            QVERIFY(sprawdzStrukture(upgrade, tabeleBazyGlownej(), baza.filePath("vimo_update.log")));
        }
        db::Connection c = baza.connect();
        Ekran e(q("ZESTAWY_DLUGIE"), &c);
        e.grid->filtr()->LastBrowseFiltr()->setTextNoWait(q("alfa"));
        // Exactly 40 characters, the longest name accepted, so the extra "3" typed after it is the
        // first key to be refused.
        const QString nazwa = q("Kontrahenci z Alfa, tylko zeszloroczni12");  // 40
        QCOMPARE(nazwa.size(), 40);
        QStringList odmowy, niewidoczne;
        QString wPolu, nowy;
        naModalnym<TFEditFilters>([&](TFEditFilters *d) {
            // Collects the refusals shown while it exists, so the lists are copied out before the
            // callback ends.
            testing::PudloOdmow pudlo;
            d->Edit1->setFocus();
            QTest::keyClicks(d->Edit1, nazwa + q("3"));
            odmowy = pudlo.pokazane;
            niewidoczne = pudlo.niewidoczne;
            wPolu = d->Edit1->text();
            QTest::mouseClick(d->btnAdd, Qt::LeftButton);
            nowy = d->edits.empty() ? QString() : d->edits.back()->text();
            QTest::keyClick(d, Qt::Key_PageDown);
            if (d->isVisible())
                d->btnCancelClick();
        });
        e.grid->zestawyFiltrow();
        // The entry joins the reason with the text that was attempted, all 41 characters, while
        // the box itself keeps the first 40.
        QCOMPARE(odmowy, QStringList{q("Najwyżej 40 znaków/") + nazwa + q("3")});
        QVERIFY2(niewidoczne.isEmpty(), qPrintable(niewidoczne.join(u'|')));
        QCOMPARE(wPolu, nazwa);
        QCOMPARE(nowy, nazwa);
        std::vector<TGridFilter> w;
        wczytajZestawy(c, q("ZESTAWY_DLUGIE"), w);
        QCOMPARE(w.size(), size_t(1));
        QCOMPARE(w[0].name, nazwa);
    }

    // Sets the database refuses are said over the dialog, which stays open
    // with the names typed; once the database takes them, "Zatwierdź" saves
    // them and the dialog closes.
    void filterSetsTheDatabaseRefusesStayToBeSavedAgain()
    {
        db::testing::TempDatabase baza;
        {
            db::Connection upgrade = baza.connect("NONE");
            QVERIFY(sprawdzStrukture(upgrade, tabeleBazyGlownej(), baza.filePath("vimo_update.log")));
        }
        db::Connection c = baza.connect();
        c.execute("CREATE EXCEPTION test_zestawy 'zapis zestawów'");
        // From here every insert into the table fails, so the first attempt to save has to end
        // with the error message.
        c.execute("CREATE TRIGGER test_zestawy_bi FOR gridfilters ACTIVE BEFORE INSERT AS BEGIN EXCEPTION test_zestawy; END");
        Ekran e(q("ZESTAWY_ODMOWA"), &c);
        e.grid->filtr()->LastBrowseFiltr()->setTextNoWait(q("alfa"));
        // Notes the steps in the order they happen, and the single comparison at the end checks
        // both the results and their order.
        QStringList przebieg;
        naModalnym<TFEditFilters>([&](TFEditFilters *d) {
            QTest::keyClicks(d->Edit1, q("Tylko Alfa"));
            QTest::mouseClick(d->btnAdd, Qt::LeftButton);
            naModalnym<TForm_info>([&](TForm_info *i) {
                przebieg << i->Panel1->text() + u'|' + i->Label_info1->text();
                i->Button_ok->click();
            });
            QTest::keyClick(d, Qt::Key_PageDown);
            przebieg << (d->isVisible() ? q("otwarty") : q("zamknięty"))
                     << (d->edits.empty() ? QString() : d->edits.back()->text());
            // If the dialog closed in spite of the error there is nothing left to press, and the
            // shorter list makes the comparison fail.
            if (!d->isVisible())
                return;
            // The obstacle is removed while the dialog is still open, so the second Page Down
            // saves the names already typed.
            c.execute("DROP TRIGGER test_zestawy_bi");
            QTest::keyClick(d, Qt::Key_PageDown);
            przebieg << (d->isVisible() ? q("otwarty") : q("zamknięty"));
            if (d->isVisible())
                d->btnCancelClick();
        });
        e.grid->zestawyFiltrow();
        QCOMPARE(przebieg, (QStringList{q("BŁĄD|Błąd zapisu zestawów filtrów"), q("otwarty"), q("Tylko Alfa"),
                                        q("zamknięty")}));
        std::vector<TGridFilter> w;
        wczytajZestawy(c, q("ZESTAWY_ODMOWA"), w);
        // One row shows that the refused attempt left nothing behind and the second did not save
        // the set twice.
        QCOMPARE(w.size(), size_t(1));
        QCOMPARE(w[0].name, q("Tylko Alfa"));
        QCOMPARE(e.grid->GridFilters.size(), size_t(1));
        QCOMPARE(e.grid->GridFilters[0].name, q("Tylko Alfa"));
    }

private:
    // The folder VIMO_HOME points to. It is deleted together with the test object, so nothing kept
    // in it reaches the next run.
    QTemporaryDir m_dom;
};

// The test class is declared in a .cpp file, so the moc output has to be included here, after the
// class, under a name that follows the source file's.
VIMO_QTEST(TestTMgrid)
#include "tmgrid_qtest.moc"
