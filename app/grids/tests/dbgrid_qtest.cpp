/*
 * Checks the list grid against an in-memory dataset: rows and columns must follow loading,
 * filtering and closing, and the current row must move together with the dataset's record in both
 * directions. Two helpers supply a three-column table with predictable contents, so that expected
 * texts and record numbers can be worked out from a row's index. Each test attaches a local
 * dataset to a local grid, acts through the dataset, the grid or simulated input, and then reads
 * the result back from the model, the header, the canvas or the record number. Tests that depend
 * on visible geometry or real mouse clicks show the grid first and wait until its window is
 * exposed.
 */
#include "vimo_qtest.h"
#include "client_dataset.h"
#include "dbgrid.h"

#include <tdm.h>

#include <QHeaderView>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using vimo::dane::ClientDataSet;
using vimo::dane::TFieldType;

using namespace vimo;
using namespace vimo::grids;
using namespace vimo::dane;

namespace {

// The order here fixes the column indexes used throughout the tests: 0 is ID, 1 is NAZWA, 2 is
// KWOTA. Inserting a field would shift them all.
std::vector<dane::TFieldDef> polaFirm()
{
    return {
        {"ID", TFieldType::ftInteger, 0, 0, "FIRMY", true},
        {"NAZWA", TFieldType::ftWideString, 40, 0, "FIRMY", false},
        {"KWOTA", TFieldType::ftFMTBcd, 0, 2, "FIRMY", false},
    };
}

// Row i, counted from 1, gets ID i, the name "Firma i" and an amount of i times 1234.50. ID
// therefore equals the record number of an unfiltered load, while the model row is one less.
std::vector<std::vector<db::Value>> wierszeFirm(int n)
{
    std::vector<std::vector<db::Value>> w;
    // The amount is multiplied in 64 bits because the largest list has 200000 rows: 200000 *
    // 123450 is 24690000000, past the range of a 32-bit int.
    for (int i = 1; i <= n; ++i)
        w.push_back({db::Value(i), db::Value(std::string("Firma ") + std::to_string(i)),
                     db::Value(db::ScaledInt{int64_t(i) * 123450, 2})});
    return w;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in order of declaration.
// In the tests a dataset is declared before the grid that uses it, so the grid is destroyed first.
class DbGridTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once, before the first test; the member keeps the object alive until the
    // test class itself is destroyed.
    void initTestCase() { m_dm = std::make_unique<Tdm>(); }

    void columnsAndRowsFollowTheDataset()
    {
        ClientDataSet ds;
        TJvDBGrid grid;
        // The dataset is attached while still empty, so the rows and columns seen after load()
        // prove that the grid reacts to the load and not just to the attachment.
        grid.setDataSet(&ds);
        QCOMPARE(grid.model()->rowCount(), 0);
        ds.load(polaFirm(), wierszeFirm(5));
        QCOMPARE(grid.model()->rowCount(), 5);
        QCOMPARE(grid.Columns.Count(), 3);
        QCOMPARE(grid.model()->columnCount(), 3);
        QCOMPARE(grid.Columns[1].FieldName, QStringLiteral("NAZWA"));
        QCOMPARE(grid.Columns[1].Title.Caption, QStringLiteral("NAZWA"));
        QCOMPARE(grid.Columns[2].Alignment, TAlignment::taRightJustify);
        QCOMPARE(grid.model()->data(grid.model()->index(3, 1)).toString(), QStringLiteral("Firma 4"));
        // Without a display format the amount 123450 at scale 2 is written with a decimal comma
        // and no trailing zero: 1234.50 becomes "1234,5".
        QCOMPARE(grid.model()->data(grid.model()->index(0, 2)).toString(), QStringLiteral("1234,5"));

        // The filter changes the rows the grid shows.
        ds.setFilter(QStringLiteral("ID > 3"));
        // Of the IDs 1 to 5 the filter leaves 4 and 5, so model row 0 now shows "Firma 4": row
        // indexes count the filtered rows.
        ds.setFiltered(true);
        QCOMPARE(grid.model()->rowCount(), 2);
        QCOMPARE(grid.model()->data(grid.model()->index(0, 1)).toString(), QStringLiteral("Firma 4"));
        ds.setFiltered(false);
        QCOMPARE(grid.model()->rowCount(), 5);

        // Reopened with the same fields the columns keep their layout ...
        grid.Columns[1].Width = 77;
        grid.Columns[1].Title.Caption = QStringLiteral("Nazwa ");
        // Announces the direct edits to the column before the header's section size is compared
        // with them.
        grid.Columns.changed();
        // The fields are the same but the rows fewer, which shows that the kept layout depends on
        // the fields and not on the data.
        ds.load(polaFirm(), wierszeFirm(2));
        QCOMPARE(grid.Columns[1].Width, 77);
        QCOMPARE(grid.Columns[1].Title.Caption, QStringLiteral("Nazwa "));
        QCOMPARE(grid.horizontalHeader()->sectionSize(1), 77);
        // ... with other fields they are made anew.
        ds.load({{"LOGIN", TFieldType::ftWideString, 20, 0, "", false}}, {{db::Value("ADM")}});
        QCOMPARE(grid.Columns.Count(), 1);
        QCOMPARE(grid.Columns[0].FieldName, QStringLiteral("LOGIN"));
        ds.close();
        QCOMPARE(grid.model()->rowCount(), 0);
    }

    // A column keeps the width it was given; a text or a title it cuts is
    // shown whole as the tooltip, one that fits has none.
    void aTextCutByItsColumnIsTheTooltip()
    {
        ClientDataSet ds;
        ds.load(polaFirm(), {{db::Value(1), db::Value("Zakład Stolarski Łukasz Kowalczyk"), db::Value(db::Null{})}});
        TJvDBGrid grid;
        grid.setDataSet(&ds);
        grid.Columns[1].Width = 60;
        grid.Columns[1].Title.Caption = QStringLiteral("Nazwa firmy w rejestrze");
        // Wide enough for both "1" and "ID", so this column is the counterexample: its cell and
        // its title must answer with a null value, not with an empty string.
        grid.Columns[0].Width = 200;
        grid.Columns.changed();
        QCOMPARE(grid.horizontalHeader()->sectionSize(1), 60);
        QCOMPARE(grid.model()->data(grid.model()->index(0, 1), Qt::ToolTipRole).toString(),
                 QStringLiteral("Zakład Stolarski Łukasz Kowalczyk"));
        QVERIFY(grid.model()->data(grid.model()->index(0, 0), Qt::ToolTipRole).isNull());
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(),
                 QStringLiteral("Nazwa firmy w rejestrze"));
        QVERIFY(grid.model()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isNull());

        // A save time that the widget's own font would fit, cut by the
        // larger font the list paints its cells with.
        ClientDataSet czas;
        czas.load({{"KIEDY", TFieldType::ftWideString, 19, 0, "", false}}, {{db::Value("17.12.2026 04:01:36")}});
        TJvDBGrid lista;
        lista.setDataSet(&czas);
        QFont duze = lista.font();
        duze.setPointSize(duze.pointSize() + 6);
        lista.setFont(TGridFont{duze});
        // The width comes from the widget's own metrics plus 12 pixels, while the cells are
        // painted in a font six points larger.
        lista.Columns[0].Width = lista.fontMetrics().horizontalAdvance(QStringLiteral("17.12.2026 04:01:36")) + 12;
        lista.Columns.changed();
        // Guards the premise: if the larger font happened to fit as well, the tooltip check below
        // would say nothing about which font was measured.
        QVERIFY(QFontMetrics(duze).horizontalAdvance(QStringLiteral("17.12.2026 04:01:36")) + 4 > lista.Columns[0].Width);
        QCOMPARE(lista.model()->data(lista.model()->index(0, 0), Qt::ToolTipRole).toString(),
                 QStringLiteral("17.12.2026 04:01:36"));

        // A column wide enough, the list's right edge cutting it before the
        // list is scrolled.
        grid.resize(300, 200);
        // The first column takes 200 of the grid's 300 pixels, so at most 100 of this column's 400
        // can be visible.
        grid.Columns[1].Width = 400;
        grid.Columns[0].Width = 200;
        grid.Columns.changed();
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Confirms that the name fits its own column, leaving the edge of the view as the reason
        // for the tooltip.
        QVERIFY(grid.fontMetrics().horizontalAdvance(QStringLiteral("Zakład Stolarski Łukasz Kowalczyk")) + 8 < 400);
        QCOMPARE(grid.model()->data(grid.model()->index(0, 1), Qt::ToolTipRole).toString(),
                 QStringLiteral("Zakład Stolarski Łukasz Kowalczyk"));
    }

    void displayFormatWritesPolishNumbers()
    {
        ClientDataSet ds;
        ds.load(polaFirm(), {{db::Value(1), db::Value("A"), db::Value(db::ScaledInt{123456789, 2})},
                             {db::Value(2), db::Value("B"), db::Value(db::Null{})}});
        TJvDBGrid grid;
        grid.setDataSet(&ds);
        // 123456789 at scale 2 is 1234567.89, grouped in threes with a decimal comma. The null
        // amount in the second row must give an empty text, not "0,00".
        grid.Columns[2].DisplayFormat = QStringLiteral("###,###,##0.00");
        QCOMPARE(grid.displayText(0, grid.Columns[2]), QStringLiteral("1 234 567,89"));
        QCOMPARE(grid.displayText(1, grid.Columns[2]), QString());
        // A format without decimals rounds instead of cutting: 1234567.89 becomes 1234568.
        grid.Columns[2].DisplayFormat = QStringLiteral("#0");
        QCOMPARE(grid.displayText(0, grid.Columns[2]), QStringLiteral("1234568"));
    }

    // A floating column shown as money: a value past what an amount holds,
    // or none at all, keeps its plain text, never a wrapped figure.
    void aDoublePastTheRangeIsShownAsItIs()
    {
        const double nic = std::numeric_limits<double>::quiet_NaN();
        const double wiele = std::numeric_limits<double>::infinity();
        ClientDataSet ds;
        // 9.2e14 and 9.3e14 lie on either side of the limit: a signed 64-bit count of
        // ten-thousandths ends near 9.22e14. The first is still formatted as money, the second
        // falls back to plain digits, and the same holds for its negative.
        ds.load({{"KWOTA", TFieldType::ftFloat, 0, 0, "", false}},
                {{db::Value(1234.5)}, {db::Value(1e300)}, {db::Value(-1e300)}, {db::Value(9.3e14)},
                 {db::Value(-9.3e14)}, {db::Value(nic)}, {db::Value(wiele)}, {db::Value(9.2e14)}});
        TJvDBGrid grid;
        grid.setDataSet(&ds);
        grid.Columns[0].DisplayFormat = QStringLiteral("###,###,##0.00");
        const QString oczekiwane[] = {
            QStringLiteral("1 234,50"), QStringLiteral("1e+300"), QStringLiteral("-1e+300"),
            QStringLiteral("930000000000000"), QStringLiteral("-930000000000000"), QStringLiteral("nan"),
            QStringLiteral("inf"), QStringLiteral("920 000 000 000 000,00"),
        };
        // Rows and expected texts are paired by position, so a value added to one list needs its
        // partner at the same place in the other.
        for (int i = 0; i < int(std::size(oczekiwane)); ++i)
            QCOMPARE(grid.displayText(i, grid.Columns[0]), oczekiwane[i]);
    }

    void currentRowFollowsTheCursorBothWays()
    {
        ClientDataSet ds;
        ds.load(polaFirm(), wierszeFirm(50));
        TJvDBGrid grid;
        grid.resize(400, 200);
        grid.setDataSet(&ds);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        // Record numbers start at 1 and model rows at 0, so record 30 is model row 29, while Row()
        // gives 30.
        ds.setRecNo(30);
        QCOMPARE(grid.currentIndex().row(), 29);
        QCOMPARE(grid.Row(), 30);
        ds.first();
        QCOMPARE(grid.currentIndex().row(), 0);

        // Now the other direction: choosing a cell in the view moves the dataset, model row 7
        // becoming record 8. The key press afterwards checks the same path through keyboard input.
        grid.setCurrentIndex(grid.model()->index(7, 1));
        QCOMPARE(ds.recNo(), 8);
        QCOMPARE(grid.SelectedIndex(), 1);
        QCOMPARE(grid.Col(), 2); // the indicator is column 0
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(ds.recNo(), 9);

        // Col counts the indicator, so 3 selects data column 2.
        grid.setCol(3);
        QCOMPARE(grid.SelectedIndex(), 2);
        QCOMPARE(grid.currentIndex().column(), 2);
    }

    void keyHandlerCanSwallowAKey()
    {
        ClientDataSet ds;
        ds.load(polaFirm(), wierszeFirm(5));
        TJvDBGrid grid;
        grid.setDataSet(&ds);
        grid.show();
        int widziany = 0;
        // The key arrives by reference and setting it to 0 consumes it. It is recorded before
        // that, so the test can tell a swallowed key from a handler that was never called.
        grid.OnKeyDown = [&](TJvDBGrid &, int &key, Qt::KeyboardModifiers) {
            widziany = key;
            if (key == Qt::Key_Down)
                key = 0;
        };
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(widziany, int(Qt::Key_Down));
        // The cursor stands on record 1 after loading; had Down got through, it would be on 2.
        QCOMPARE(ds.recNo(), 1);
    }

    // Qt's item views by default search for a row beginning with the typed character, which here
    // would move the dataset's record as well.
    void letterKeysDoNotJumpToAMatchingRow()
    {
        ClientDataSet ds;
        ds.load(polaFirm(), wierszeFirm(5));
        TJvDBGrid grid;
        grid.resize(400, 200);
        grid.setDataSet(&ds);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Each key starts the text of some other row of its column.
        struct { int kolumna; Qt::Key klawisz; const char *why; } przypadki[] = {
            {1, Qt::Key_F, "F begins every name"},
            {0, Qt::Key_2, "2 is the second row's id"},
        };
        for (const auto &c : przypadki) {
            // Each case starts again from record 3, away from the row that "2" would match, so
            // that a jump cannot go unnoticed.
            ds.setRecNo(3);
            grid.setSelectedIndex(c.kolumna);
            QTest::keyClick(&grid, c.klawisz);
            QVERIFY2(ds.recNo() == 3, c.why);
            QVERIFY2(grid.currentIndex().row() == 2, c.why);
        }
    }

    void paintingCallsTheHandlerAfterTheDefault()
    {
        ClientDataSet ds;
        ds.load(polaFirm(), wierszeFirm(3));
        TJvDBGrid grid;
        grid.setDataSet(&ds);
        int wiersz = -2;
        grid.OnDrawColumnCell = [&](TJvDBGrid &g, const QRect &r, int col, TColumn &c, TGridDrawState st) {
            // The row being painted is known only while painting lasts; afterwards DrawingRow() is
            // back at -1, as checked below.
            wiersz = g.DrawingRow();
            // A failed check here leaves just the lambda, so the rest of the test still runs, but
            // Qt Test records the failure. Row 2 is not the current row, hence not selected.
            QVERIFY(!st.gdSelected);
            g.Canvas()->BrushColor = 0x123456;
            g.DefaultDrawColumnCell(r, col, c, st);
        };
        QImage obraz(100, 20, QImage::Format_RGB32);
        QPainter p(&obraz);
        grid.paintCell(p, QRect(0, 0, 100, 20), 2, 1);
        // The painter must finish before the image's pixels are read.
        p.end();
        QCOMPARE(wiersz, 2);
        QCOMPARE(grid.Canvas()->ostatnio().brush, TColor(0x123456));
        QCOMPARE(grid.Canvas()->ostatnio().text, QStringLiteral("Firma 3"));
        QCOMPARE(grid.Canvas()->ostatnio().pokazany, QStringLiteral("Firma 3"));
        // Two paints: the grid's default one and the handler's own call to DefaultDrawColumnCell,
        // which repeats the cell with the new brush.
        QCOMPARE(grid.Canvas()->ostatnio().paints, 2);
        // The mask drops the alpha byte. The match shows that the colour number is read as red,
        // green, blue, with 0x12 as red.
        QCOMPARE(obraz.pixel(1, 1) & 0xFFFFFFu, 0x123456u);
        QCOMPARE(grid.DrawingRow(), -1);

        // A failing handler leaves the cell as painted so far.
        grid.OnDrawColumnCell = [](TJvDBGrid &, const QRect &, int, TColumn &, TGridDrawState) {
            // The exception must not leave paintCell. The text checked afterwards comes from the
            // default paint, which ran before the handler.
            throw dane::DataSetError("Field 'FP' not found");
        };
        QImage obraz2(100, 20, QImage::Format_RGB32);
        QPainter p2(&obraz2);
        grid.paintCell(p2, QRect(0, 0, 100, 20), 0, 1);
        QCOMPARE(grid.Canvas()->ostatnio().text, QStringLiteral("Firma 1"));
    }

    // A cell too narrow for its text (the firms' list's NIP) shows it cut
    // with "…", never a shorter figure that passes for a whole one.
    void aTextTooWideForItsCellIsVisiblyCut()
    {
        ClientDataSet ds;
        ds.load(polaFirm(), wierszeFirm(3));
        TJvDBGrid grid;
        grid.setDataSet(&ds);
        grid.OnDrawColumnCell = [](TJvDBGrid &g, const QRect &r, int col, TColumn &c, TGridDrawState st) {
            g.Canvas()->TextRect(r, QStringLiteral("526-025-02-74"), c.Alignment);
            (void)col;
            (void)st;
        };
        // Measured in the canvas's font, so the two widths below fall on either side of what the
        // text needs: ten pixels to spare, then half of it.
        const int cala = QFontMetrics(grid.Canvas()->Font.font).horizontalAdvance(QStringLiteral("526-025-02-74"));
        for (const int szerokosc : {cala + 10, cala / 2}) {
            QImage obraz(szerokosc, 20, QImage::Format_RGB32);
            QPainter p(&obraz);
            grid.paintCell(p, QRect(0, 0, szerokosc, 20), 1, 1);
            p.end();
            const QString pokazany = grid.Canvas()->ostatnio().pokazany;
            // When cut, the text must end in an ellipsis and the part before it must be a true
            // beginning: "526-0…" loses its last character and "526-0" is compared with the full
            // number.
            if (szerokosc > cala)
                QCOMPARE(pokazany, QStringLiteral("526-025-02-74"));
            else
                QVERIFY2(pokazany.endsWith(QChar(0x2026)) && QStringLiteral("526-025-02-74").startsWith(pokazany.chopped(1)),
                         qPrintable(pokazany));
        }
    }

    void draggedColumnMovesInTheCollectionAndEndsWithATitleClick()
    {
        ClientDataSet ds;
        ds.load(polaFirm(), wierszeFirm(3));
        TJvDBGrid grid;
        grid.setDataSet(&ds);
        grid.setOptions(grid.Options() | dgTitleClick);
        grid.show();
        std::vector<std::string> zdarzenia;
        grid.OnColumnMoved = [&](TJvDBGrid &, int from, int to) {
            zdarzenia.push_back("moved " + std::to_string(from) + ">" + std::to_string(to));
        };
        grid.OnTitleClick = [&](TJvDBGrid &, TColumn &c) { zdarzenia.push_back("title " + c.FieldName.toStdString()); };
        // Moving section 0 to position 2 turns ID, NAZWA, KWOTA into NAZWA, KWOTA, ID.
        grid.horizontalHeader()->moveSection(0, 2); // as a drag by the mouse ends
        // The events may arrive after moveSection returns, so this keeps the event loop running
        // until both are there. Their order matters too: the move first, then the title click.
        QTRY_COMPARE(zdarzenia.size(), size_t(2));
        QCOMPARE(zdarzenia[0], std::string("moved 0>2"));
        QCOMPARE(zdarzenia[1], std::string("title ID"));
        QCOMPARE(grid.Columns[2].FieldName, QStringLiteral("ID"));
        QCOMPARE(grid.Columns[0].FieldName, QStringLiteral("NAZWA"));
        // The header shows the collection's order and keeps none of its own.
        QCOMPARE(grid.horizontalHeader()->visualIndex(2), 2);
        QCOMPARE(grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("ID"));

        // Moving in code fires nothing.
        zdarzenia.clear();
        grid.Columns.Move(2, 0);
        // Gives delayed events time to arrive; checking for an empty list at once could pass
        // before they fired.
        QTest::qWait(10);
        QVERIFY(zdarzenia.empty());
        QCOMPARE(grid.Columns[0].FieldName, QStringLiteral("ID"));
    }

    void userResizeReportsTheColumn()
    {
        ClientDataSet ds;
        ds.load(polaFirm(), wierszeFirm(3));
        TJvDBGrid grid;
        grid.setDataSet(&ds);
        int kolumna = -1, szerokosc = -1;
        grid.OnColumnResized = [&](TJvDBGrid &, int c, int w) {
            kolumna = c;
            szerokosc = w;
        };
        grid.Columns[0].Width = 50;
        grid.Columns.changed();
        QCOMPARE(kolumna, -1); // set by code: no event
        // Resizing the section directly stands for the user's drag. The handler gets the column
        // and its new width, and the width is also written back to the collection.
        grid.horizontalHeader()->resizeSection(1, 123);
        QCOMPARE(kolumna, 1);
        QCOMPARE(szerokosc, 123);
        QCOMPARE(grid.Columns[1].Width, 123);
    }

    // A right click makes the clicked cell current before the screen's
    // handler sees it (its menu acts on that cell); one below the rows moves
    // nothing.
    void rightClickMakesTheClickedCellCurrent()
    {
        ClientDataSet ds;
        ds.load(polaFirm(), wierszeFirm(5));
        TJvDBGrid grid;
        grid.resize(400, 400);
        grid.setDataSet(&ds);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        Qt::MouseButton przycisk = Qt::NoButton;
        int wierszWidziany = 0, kolumnaWidziana = -1;
        // The position is recorded inside the handler, since reading it after the click would not
        // show that the cell became current before the handler ran.
        grid.OnMouseDown = [&](TJvDBGrid &g, Qt::MouseButton b, Qt::KeyboardModifiers, int, int) {
            przycisk = b;
            wierszWidziany = ds.recNo();
            kolumnaWidziana = g.SelectedIndex();
        };
        // Row 3 and column 1 count from 0, so the handler should see record 4 and selected index
        // 1.
        const QRect r = grid.CellRect(3, 1);
        QVERIFY(r.isValid());
        QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, r.center());
        QCOMPARE(przycisk, Qt::RightButton);
        QCOMPARE(wierszWidziany, 4);
        QCOMPARE(kolumnaWidziana, 1);
        const QRect ostatni = grid.CellRect(4, 0);
        // The point lies 30 pixels under the last row but within column 0. Since column 1 is
        // selected, a wrong move would show in the column as well as in the record.
        QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, QPoint(ostatni.center().x(), ostatni.bottom() + 30));
        QCOMPARE(ds.recNo(), 4);
        QCOMPARE(grid.SelectedIndex(), 1);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, ostatni.center());
        QCOMPARE(przycisk, Qt::LeftButton);
        QCOMPARE(ds.recNo(), 5);
        QCOMPARE(grid.SelectedIndex(), 0);
    }

    void bigListReadsRowsInPlace()
    {
        ClientDataSet ds;
        ds.load(polaFirm(), wierszeFirm(200000));
        TJvDBGrid grid;
        grid.resize(600, 400);
        grid.setDataSet(&ds);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // How long this takes is bench_tform_grid's figure; here the grid
        // follows the last and the first row of a list of 200 000.
        ds.last();
        QCOMPARE(grid.currentIndex().row(), 199999);
        // Forces a paint at once, while the view stands at the end of the list; the second repaint
        // does the same at its start.
        grid.repaint();
        ds.first();
        QCOMPARE(grid.currentIndex().row(), 0);
        grid.repaint();
    }

    void screenSizeCanBeSet()
    {
        TJvDBGrid::setScreenSize(QSize(1280, 1024));
        QCOMPARE(TJvDBGrid::screenSize(), QSize(1280, 1024));
        // The size is static and outlives this test, so it is reset here. An invalid size, as
        // QSize() makes, ends the override and a positive width is reported again.
        TJvDBGrid::setScreenSize(QSize());
        QVERIFY(TJvDBGrid::screenSize().width() > 0);
    }

private:
    std::unique_ptr<Tdm> m_dm;
};

// The moc include below is needed because a Q_OBJECT class is defined in a source file; without it
// the meta-object that lists the test slots would be missing at link time.
VIMO_QTEST(DbGridTest)
#include "dbgrid_qtest.moc"
