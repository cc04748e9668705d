/*
 * Shows TForm_grid_easy as a real window, feeds it keys, clicks and direct handler calls, and
 * checks what it leaves in its public fields. The rows come from wypelnijListe, which goes into
 * the form's CDS before the form is shown. A pick or a cancel is read back from ico, and the row
 * picked is simply the dataset's current one. The print hook returned by drukTabeli is shared
 * between forms, so the test that changes it saves the earlier value and puts it back. The preview
 * is checked from a callback that runs while its modal dialog is open.
 */
#include "vimo_qtest.h"
#include "dbgrid.h"
#include "lista_testowa.h"
#include "modalne_vdialog.h"
#include "tform_browse.h"
#include "tform_grid_easy.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace vimo;
using namespace vimo::grids;

class TForm_grid_easyTest : public QObject
{
    Q_OBJECT
private slots:
    // The expected ico is 1 for a pick, 0 for a cancel and -1 for a key that did nothing. Once the
    // caption says [F9], the pick moves to F9 and Enter has to leave -1 behind.
    void pickKeysFollowTheButtonCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("ico");
        QTest::newRow("Enter picks by default") << QStringLiteral("Wskazanie [Enter]") << int(Qt::Key_Return) << 1;
        QTest::newRow("renamed to F9: F9 picks") << QStringLiteral("Księguj [F9]") << int(Qt::Key_F9) << 1;
        QTest::newRow("renamed to F9: Enter does not") << QStringLiteral("Księguj [F9]") << int(Qt::Key_Return) << -1;
        QTest::newRow("Esc cancels") << QStringLiteral("Wskazanie [Enter]") << int(Qt::Key_Escape) << 0;
    }
    void pickKeysFollowTheButtonCaption()
    {
        QFETCH(QString, caption);
        QFETCH(int, key);
        QFETCH(int, ico);
        TForm_grid_easy f(nullptr);
        wypelnijListe(f.CDS);
        f.Button_enter->setText(caption);
        // Set to -1 beforehand so that a key the form ignores can be told from Esc, which writes
        // 0.
        f.ico = -1;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::keyClick(f.grid, Qt::Key(key));
        QCOMPARE(f.ico, ico);
        // Both a pick and a cancel close the form; it stays open only while ico is still -1.
        QCOMPARE(f.isVisible(), ico < 0);
        if (ico < 0)
            QVERIFY(!f.close()); // the system close is refused
    }

    void notMaximisedIsCentredAndSmallerByHundred()
    {
        TForm_grid_easy f(nullptr);
        f.maksi = false;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QRect ekran = QGuiApplication::primaryScreen()->geometry();
        // The 100 pixels are split as 50 on each side, so the centres agree to the pixel. On a
        // 1920x1080 screen the form is 1820x980 at (50, 50), and both centres come out as (959,
        // 539).
        QCOMPARE(f.geometry().size(), QSize(ekran.width() - 100, ekran.height() - 100));
        QCOMPARE(f.geometry().center(), ekran.center());
    }

    void printLeavesOutBezrubrAndSumsAmounts()
    {
        TForm_grid_easy f(nullptr);
        wypelnijListe(f.CDS);
        f.Label_tytul->setText(QStringLiteral("Lista kosztów"));
        f.tabl_flt = {{"ID > 1", "Od drugiego **"}};
        const rparamstamp p = f.parametryDruku();
        QCOMPARE(p.pole, QStringList({"ID", "NAZWA", "KWOTA", "DATA_DOK"}));
        // One digit per field of pole, in the same order: ID gets 0, NAZWA 1, KWOTA 2 and DATA_DOK
        // 1.
        QCOMPARE(p.aa, QStringLiteral("0121"));
        QCOMPARE(p.tyt1, QStringLiteral("Lista kosztów"));
        QCOMPARE(p.str_od, 1);
        QCOMPARE(p.str_do, 9999);
        // The single entry of tabl_flt is handed on to the print parameters.
        QCOMPARE(p.filtry.size(), size_t(1));
    }

    // Until the printing subsystem installs the table print the button is
    // off; once installed it prints with the list's parameters.
    void printButtonFollowsTheInstalledTablePrint()
    {
        auto &druk = TForm_grid_easy::drukTabeli();
        // druk is a reference to the shared hook, so the old value has to be copied out before the
        // next line clears it.
        const auto poprzedni = druk;
        druk = nullptr;
        {
            TForm_grid_easy f(nullptr);
            wypelnijListe(f.CDS);
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            QVERIFY(!f.Button_druk->isEnabled());
            f.Button_escClick();
        }
        QStringList wydrukowane;
        // The lambda writes to a local of this test, so it must be out of the hook again before
        // the test ends; the last line sees to that.
        druk = [&](QWidget *, TJvDBGrid &, const rparamstamp &p) { wydrukowane = p.pole; };
        {
            // A second form is built because the hook has changed since the first one was created
            // and shown.
            TForm_grid_easy f(nullptr);
            wypelnijListe(f.CDS);
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            QVERIFY(f.Button_druk->isEnabled());
            f.Button_druk->click();
            QCOMPARE(wydrukowane, QStringList({"ID", "NAZWA", "KWOTA", "DATA_DOK"}));
            f.Button_escClick();
        }
        druk = poprzedni;
    }

    void doubleClickPicksTheCurrentRow()
    {
        TForm_grid_easy f(nullptr);
        wypelnijListe(f.CDS);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Record numbers start at 1, so 3 is the row with Nowak. The double click must leave the
        // dataset on that row, since the caller reads the choice from there.
        f.CDS.setRecNo(3);
        f.grid->OnDblClick(*f.grid);
        QCOMPARE(f.ico, 1);
        QCOMPARE(f.CDS.fieldByName("NAZWA").asString(), QStringLiteral("Nowak"));
    }

    void previewStepsAndShowsValues()
    {
        TForm_grid_easy f(nullptr);
        wypelnijListe(f.CDS);
        f.grid->Columns.findByField(QStringLiteral("KWOTA"))->DisplayFormat = QStringLiteral("#,##0.00");
        // A caption longer than the preview's fixed caption column was.
        f.grid->Columns.findByField(QStringLiteral("NAZWA"))->Title.Caption =
            QStringLiteral("Nazwisko lub nazwa kontrahenta z siedzibą");
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.CDS.setRecNo(3);
        // The callback is handed over before Space is pressed, because the key click does not
        // return until the modal preview has closed. The Esc at the callback's end is what closes
        // it.
        naModalnymVDialog<TForm_browse>([](TForm_browse *b) {
            QCOMPARE(b->windowTitle(), QStringLiteral("Podgląd pozycji"));
            QCOMPARE(b->Label_recno->text(), QStringLiteral("pozycja nr 3 z 4"));
            QCOMPARE(b->edity().size(), 4);
            QCOMPARE(b->edity().at(1)->text(), QStringLiteral("Nowak"));
            QCOMPARE(b->edity().at(2)->text(), QStringLiteral("100,02"));
            QCOMPARE(b->edity().at(3)->text(), QStringLiteral("03.03.2024"));
            // Captions and values show whole at this system's font metrics.
            for (QLineEdit *e : b->edity()) {
                QVERIFY2(e->width() >= e->fontMetrics().horizontalAdvance(e->text()) + 8, qPrintable(e->text()));
                QVERIFY2(e->height() >= e->sizeHint().height(), qPrintable(e->text()));
            }
            for (QLabel *l : b->ScrollBox_browse->widget()->findChildren<QLabel *>())
                QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()), qPrintable(l->text()));
            QTest::keyClick(b, Qt::Key_PageDown);
            QCOMPARE(b->Label_recno->text(), QStringLiteral("pozycja nr 4 z 4"));
            QCOMPARE(b->edity().at(3)->text(), QString()); // no 1899 date for an empty one
            QTest::keyClick(b, Qt::Key_PageDown); // the last row: beeps, button off
            QVERIFY(!b->Button_down->isEnabled());
            // Stepping up from the last row lands on 3 of 4, which also shows that the PageDown
            // before it did not move past row 4.
            QTest::keyClick(b, Qt::Key_PageUp);
            QVERIFY(b->Button_down->isEnabled());
            QCOMPARE(b->Label_recno->text(), QStringLiteral("pozycja nr 3 z 4"));
            QVERIFY(b->geometry().height() <= b->geometriaOkna().height());
            QTest::keyClick(b, Qt::Key_Escape);
        });
        QTest::keyClick(f.grid, Qt::Key_Space);
        // Closing the preview with Esc must not reach the list behind it as a cancel.
        QVERIFY(f.isVisible());
    }

    void decimalsFollowTheDisplayFormat_data()
    {
        // The count is of digits after the point: "#,##0.00" gives 2. The comma in "#,##0" is not
        // taken for a point, so that gives 0, as does an empty format.
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("miejsc");
        QTest::newRow("two decimals") << QStringLiteral("#,##0.00") << 2;
        QTest::newRow("no point") << QStringLiteral("#,##0") << 0;
        QTest::newRow("empty") << QString() << 0;
    }
    void decimalsFollowTheDisplayFormat()
    {
        QFETCH(QString, format);
        QFETCH(int, miejsc);
        QCOMPARE(miejscPoFormacie(format), miejsc);
    }
};

// The Q_OBJECT class is declared in a source file and not in a header, so the moc output has to be
// included here, after the class.
VIMO_QTEST(TForm_grid_easyTest)
#include "tform_grid_easy_qtest.moc"
