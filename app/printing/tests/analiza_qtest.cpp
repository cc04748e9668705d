/*
 * Drives the two screens that show a book's analysis: the older one docked in a grid form, the
 * newer one a window of its own with rows of totals. A test fills a fresh database with six known
 * rows, gives the screen its book, year and criteria, loads it, and then works it through filters,
 * clicks and keys. Results are read from the dataset, the totals and the recorded messages. The
 * settings in konf and okres are globals shared by the tests, so they are set again before each
 * one.
 */
#include "vimo_qtest.h"
#include <bazy_testowe.h>
#include "tfanaliza_v2.h"
#include "tform_analiza.h"

#include <client_dataset.h>
#include <dbgrid.h>
#include <filtrowanie.h>
#include <podsumowanie.h>
#include <struktura.h>
#include <struktura_upgrade.h>
#include <sumator.h>
#include <tdm.h>
#include <tform_grid.h>
#include <tfeditfilters.h>
#include <tmgrid.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "kwoty_testowe.h"
#include "modalne_vdialog.h"
#include "teksty_testowe.h"
#include "okna_testowe.h"

using namespace vimo;
using namespace vimo::printing;

namespace {

// Messages recorded as "title/line 1/line 2".
using OknaAnalizy = vimo::testing::OknaTestowe;

// The marks of the rows by document number and month, as "nr za pr ko", "-" for no mark.
QMap<QString, QString> znakiWierszy(dane::ClientDataSet &ds)
{
    QMap<QString, QString> m;
    // The filter is lifted for the walk so that rows it hides are read too, then its text and
    // state are put back. The cursor moves and its place is not restored here.
    const bool f = ds.filtered();
    const QString filtr = ds.filter();
    ds.setFiltered(false);
    for (ds.first(); !ds.eof(); ds.next())
    {
        QString z;
        for (const char *n : {"ZD_NR", "ZD_ZA", "ZD_PR", "ZD_KO"})
            z += ds.fieldByName(n).asString().trimmed() == QLatin1String("*") ? u'*' : u'-';
        // The number is trimmed, so "FV 1 " of February gets the key "FV 1/2" and stays apart from
        // "FV 1/1"; an empty number of March gives "/3". Two rows with the same number and month
        // would share one key, and the later would win.
        m[ds.fieldByName("DOWOD").asString().trimmed() + u'/' + ds.fieldByName("MCA").asString().trimmed()] = z;
    }
    ds.setFilter(filtr);
    ds.setFiltered(f);
    return m;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so a test may
// close the connection or change konf without touching the next one.
class TestAnalizaKsiegi : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dom;
    std::unique_ptr<db::testing::TempDatabase> m_baza;
    std::unique_ptr<db::Connection> m_f;
    std::unique_ptr<Tdm> m_dm;
    OknaAnalizy m_okna;
    raktywna_ksiega m_ks{1, 0, QStringLiteral(" Główna ")};

    // The day is fixed at the 5th, so rows differ in date by month alone; the new id doubles as
    // the row's lp_kpr.
    void dopisz(const char *dowod, int mc, const char *zakup, const char *sprzedaz = "0", const char *k_inne = "0")
    {
        const int64_t id = m_f->nextId("KPR_ID_GEN");
        m_f->execute("INSERT INTO kpr (id, nr_kpr, data_kpr, lp_kpr, coto, dowod, zakup, sprzedaz, k_inne, skasowany)"
                     " VALUES (?, 1, ?, ?, 1, ?, ?, ?, ?, 'N')",
                     db::Params{id, db::Date{2024, mc, 5}, int(id), dowod, zl(zakup), zl(sprzedaz), zl(k_inne)});
    }
    // Six rows: purchases 10 + 20 + 10 = 40.00, sales 100 + 100 = 200.00, other costs 7.50 + 7.50
    // = 15.00. "FV 1" stands twice and so does the purchase 10.00. The equal sales and costs get
    // no marks, because init() leaves those two checks off.
    void wpisyTestowe()
    {
        dopisz("FV 1", 1, "10.00", "100.00");
        dopisz("FV 1 ", 2, "20.00");
        dopisz("FV 2", 2, "10.00");
        dopisz("O'Brien", 3, "0", "100.00", "7.50");
        dopisz("", 3, "0", "0", "7.50");
        // An empty purchase reads and sums as 0.
        const int64_t id = m_f->nextId("KPR_ID_GEN");
        m_f->execute("INSERT INTO kpr (id, nr_kpr, data_kpr, lp_kpr, coto, dowod, skasowany) VALUES (?, 1, ?, ?, 1, 'PUSTY', 'N')",
                     db::Params{id, db::Date{2024, 4, 1}, int(id)});
    }
    // Does nothing unless VIMO_ZRZUTY names a directory; then the whole window around the widget
    // is saved there as a PNG.
    void zrzut(QWidget *w, const char *nazwa)
    {
        const QByteArray gdzie = qgetenv("VIMO_ZRZUTY");
        if (!gdzie.isEmpty())
            w->window()->grab().save(QString::fromLocal8Bit(gdzie) + u'/' + QString::fromLatin1(nazwa) + ".png");
    }

private slots:
    void initTestCase()
    {
        // Set once, before init() builds the first Tdm, so that whatever is looked up under
        // VIMO_HOME lands in the temporary directory.
        qputenv("VIMO_HOME", m_dom.path().toUtf8());
        db::testing::prepareEmbeddedEngine();
    }
    void init()
    {
        m_baza = std::make_unique<db::testing::TempDatabase>(vimo::testing::opcjeBazyFirmy());
        m_f = std::make_unique<db::Connection>(m_baza->connect());
        m_dm = std::make_unique<Tdm>();
        // A new recorder for each test, so message counts start from zero.
        m_okna = OknaAnalizy();
        m_dm->ustawOkna(&m_okna);
        m_dm->FBCONNf = m_f.get();
        // A test may change these globals (allCriteriaOffMarkNothing() clears two of them), so
        // they can't be set just once for the class.
        okres.rok = 2024;
        konf.zdnr = true;
        konf.zdza = true;
        konf.zdpr = false;
        konf.zdko = false;
        konf.show_id = false;
    }
    void cleanup()
    {
        // Taken down in the reverse order of init(): Tdm holds the bare addresses of the recorder
        // and the connection, so it goes before the connection, and the connection before its
        // database.
        m_dm->ustawOkna(nullptr);
        m_dm.reset();
        m_f.reset();
        m_baza.reset();
    }

    // Each row gives a filter, what must remain once the duplicates expression is taken out, and
    // whether it was there. The brackets and the joining "and" have to go with it, or the rest
    // would not be a valid expression.
    void filterWithoutTheDuplicatesExpression_data()
    {
        QTest::addColumn<QString>("filtr");
        QTest::addColumn<QString>("reszta");
        QTest::addColumn<bool>("bylo");
        const QString z = QString::fromLatin1(kFiltrZdublowanych);
        QTest::newRow("alone") << z << QString() << true;
        QTest::newRow("alone in brackets") << u'(' + z + u')' << QString() << true;
        QTest::newRow("first") << u'(' + z + QStringLiteral(") and (zakup<>0)") << q("(zakup<>0)") << true;
        QTest::newRow("last") << q("(zakup<>0) and (") + z + u')' << q("(zakup<>0)") << true;
        QTest::newRow("absent") << q("(zakup<>0)") << q("(zakup<>0)") << false;
        QTest::newRow("empty") << QString() << QString() << false;
    }
    void filterWithoutTheDuplicatesExpression()
    {
        QFETCH(QString, filtr);
        QFETCH(QString, reszta);
        QFETCH(bool, bylo);
        // Starts as the opposite of the expected answer, so the comparison fails if the function
        // leaves the flag unset.
        bool b = !bylo;
        QCOMPARE(filtrBezZdublowanych(filtr, QString::fromLatin1(kFiltrZdublowanych), b), reszta);
        QCOMPARE(b, bylo);
    }

    void olderAnalysisRefreshesTheMarksOverTheOtherFilters()
    {
        wpisyTestowe();
        auto *fg = new grids::TForm_grid;
        QPointer<grids::TForm_grid> straz(fg);
        auto *f = new TForm_analiza(fg);
        // The book, year and criteria come first: wczytaj() takes no arguments and works from
        // these fields.
        f->akt_ksiega = m_ks;
        f->rok = 2024;
        f->kryteria = kryteriaZKonfiguracji();
        fg->po_flt = f->Button_zdubl;
        QVERIFY(f->wczytaj());
        fg->Panel_dolny->setMinimumHeight(45);
        f->setParent(fg->Panel_dolny);
        f->resize(900, 40);
        fg->resize(1000, 600);
        fg->show();
        QVERIFY(QTest::qWaitForWindowExposed(fg));
        QCOMPARE(fg->Label_tytul->text(), q("Księga [Główna] - rok 2024r."));
        dane::ClientDataSet &ds = fg->CDS;
        QCOMPARE(ds.recordCount(), 6);
        // The engine marked "FV 1" twice (numbers) and both 10.00 purchases.
        auto m = znakiWierszy(ds);
        // The January row shares its number with "FV 1 " and its purchase 10.00 with "FV 2", hence
        // two marks; the other two rows get one each.
        QCOMPARE(m[q("FV 1/1")], q("**--"));
        QCOMPARE(m[q("FV 1/2")], q("*---"));
        QCOMPARE(m[q("FV 2/2")], q("-*--"));
        QCOMPARE(m[q("O'Brien/3")], q("----"));
        QCOMPARE(m[q("/3")], q("----"));
        zrzut(fg, "analiza_v1");

        // Over the rows of January and February only the "FV 1" pair repeats
        // its number; the duplicates filter is applied again afterwards.
        const QString zd = u'(' + QString::fromLatin1(kFiltrZdublowanych) + u')';
        const QString filtr = zd + q(" and (mca<3)");
        ds.setFilter(filtr);
        ds.setFiltered(true);
        QCOMPARE(ds.recordCount(), 3);
        // The duplicates expression now stands last. The click must set it aside, compare the two
        // February rows, and put the filter back with exactly this text.
        ds.setFilter(q("(mca=2) and ") + zd);
        // The star is put on by hand so that the click can be seen to take it off.
        f->Button_zdubl->setText(q("Odśwież poz. zdubl. (*)"));
        QTest::mouseClick(f->Button_zdubl, Qt::LeftButton);
        QCOMPARE(f->Button_zdubl->text(), q("Odśwież poz. zdubl."));
        QCOMPARE(ds.filter(), q("(mca=2) and ") + zd);
        QVERIFY(ds.filtered());
        m = znakiWierszy(ds);
        // In February alone the numbers "FV 1 " and "FV 2" differ, the
        // purchases 20.00 and 10.00 too: nothing repeats there; the rows
        // the filters left out keep their marks.
        QCOMPARE(m[q("FV 1/2")], q("----"));
        QCOMPARE(m[q("FV 2/2")], q("----"));
        QCOMPARE(m[q("FV 1/1")], q("**--"));
        // The duplicates filter is on again and the two February rows have just lost their marks,
        // so nothing is left to show.
        QCOMPARE(ds.recordCount(), 0);
        QVERIFY(f->ProgressBar1->isHidden());
        QVERIFY(f->isEnabled());

        // The sum of the shown numeric columns, without the skipped ones.
        ds.setFilter(QString());
        ds.setFiltered(false);
        QStringList tytuly;
        // Set up before the key press that opens the dialog, because it has to read the columns
        // while the dialog is up.
        naModalnymVDialog<TForm_podsumowanie>([&](TForm_podsumowanie *p) {
            for (const auto &x : p->lit)
                tytuly << x.opis;
        });
        // Keys reach the focused grid only in an active window.
        fg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fg));
        fg->grid->setFocus();
        QTest::keyClick(fg->grid, Qt::Key_L);
        // Without this check the loop below would pass over an empty list and prove nothing.
        QVERIFY(!tytuly.isEmpty());
        for (const QString &t : tytuly)
            QVERIFY2(!t.contains(q("Lp")) && !t.startsWith(q("Mies")), qPrintable(t));
        delete fg;
    }

    void allCriteriaOffMarkNothing()
    {
        wpisyTestowe();
        konf.zdnr = konf.zdza = false;
        auto *fg = new grids::TForm_grid;
        auto *f = new TForm_analiza(fg);
        f->akt_ksiega = m_ks;
        f->rok = 2024;
        f->kryteria = kryteriaZKonfiguracji();
        QVERIFY(f->wczytaj());
        for (const QString &z : znakiWierszy(fg->CDS))
            QCOMPARE(z, q("----"));
        // The button computes the marks anew, apart from the load above, so it has to respect the
        // switched-off criteria too.
        QTest::mouseClick(f->Button_zdubl, Qt::LeftButton);
        for (const QString &z : znakiWierszy(fg->CDS))
            QCOMPARE(z, q("----"));
        // The newer one says the check is switched off.
        auto *v = new TFanaliza_v2(nullptr);
        v->akt_ksiega = m_ks;
        v->rok = 2024;
        v->kryteria = kryteriaZKonfiguracji();
        QVERIFY(v->getData());
        v->actnSprawdzZdublowane();
        // The list holds exactly this one message, so the older screen's load and click recorded
        // none.
        QCOMPARE(m_okna.komunikaty, QStringList{q("Informacja/Sprawdzanie pozycji zdublowanych/wyłączone w konfiguracji")});
        delete v;
        delete fg;
    }

    void newerAnalysisSumsTheFilteredRowsAndRecomputesMarks()
    {
        wpisyTestowe();
        auto *v = new TFanaliza_v2(nullptr);
        QPointer<TFanaliza_v2> straz(v);
        v->akt_ksiega = m_ks;
        v->rok = 2024;
        v->kryteria = kryteriaZKonfiguracji();
        QVERIFY(v->getData());
        v->resize(1300, 700);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v));
        QCOMPARE(v->cds.recordCount(), 6);
        QCOMPARE(v->suma.zakupy, zl("40.00"));
        QCOMPARE(v->suma.przychodyRazem, zl("200.00"));
        QCOMPARE(v->suma.kosztyRazem, zl("15.00"));
        QCOMPARE(v->sumatorZakupy->item(q("Zakup:"))->ascurrency(), zl("40.00"));
        // The Id column is hidden without show_id; the empty purchase shows as 0.
        QVERIFY(v->grid->FindColumn(q("id")) == nullptr || !v->grid->FindColumn(q("id"))->kolumna->Visible);
        QVERIFY(v->cds.locate("DOWOD", {db::Value(std::string("PUSTY"))}));
        QCOMPARE(v->cds.fieldByName("ZAKUP").asCurrency(), Money());
        zrzut(v, "analiza_v2");

        // A filter moves the sums.
        dane::TBasicFiltr *zakup = v->grid->filtr()->findPreDefinedFilterByName(q("Zakup <>0"));
        QVERIFY(zakup);
        zakup->setActive(true);
        // The three rows with a purchase stay. Their purchases still make 40.00, but the 100.00
        // sale of "O'Brien" is hidden, so income drops from 200.00 to 100.00.
        QCOMPARE(v->cds.recordCount(), 3);
        QCOMPARE(v->suma.zakupy, zl("40.00"));
        QCOMPARE(v->suma.przychodyRazem, zl("100.00"));
        QCOMPARE(v->sumatorSprzedaz->item(q("Przychód razem:"))->ascurrency(), zl("100.00"));

        // With "Pozycje zdublowane" on, a recomputation compares the rows of
        // the other filters (here February) and the filter is on again.
        zakup->setActive(false);
        dane::TBasicFiltr *zd = v->grid->filtr()->findPreDefinedFilterByName(q("Pozycje zdublowane"));
        QVERIFY(zd);
        zd->setActive(true);
        QCOMPARE(v->cds.recordCount(), 3);
        v->grid->filtr()->pushHardFilter(q("mca=2"), q("luty"), true);
        v->grid->filtr()->applyFilteres();
        v->actnSprawdzZdublowane();
        QVERIFY(zd->active());
        QCOMPARE(v->cds.recordCount(), 0); // in February nothing repeats
        zd->setActive(false);
        // Without the duplicates filter the hard filter still holds: the two February rows show.
        QCOMPARE(v->cds.recordCount(), 2);
        QCOMPARE(znakiWierszy(v->cds)[q("FV 2/2")], q("----"));
        // The January row was outside the compared rows, so its marks from the load stay.
        QCOMPARE(znakiWierszy(v->cds)[q("FV 1/1")], q("**--"));
        QVERIFY(v->ProgressBar1->isHidden());
        // Esc closes and frees the screen.
        v->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(v));
        v->grid->dbgrid()->setFocus();
        QTest::keyClick(v->grid->dbgrid(), Qt::Key_Escape);
        QTRY_VERIFY(straz.isNull() || !straz->isVisible());
        // The window may already have deleted itself on closing; the guarded pointer is then null,
        // and deleting null does nothing.
        delete straz.data();
    }

    // Docked on a screen 1280 pixels wide the rows of totals keep every
    // title and amount whole, the five costs too, none cut to "0,".
    void theTotalsAreWholeOnAScreenOf1280()
    {
        wpisyTestowe();
        auto *v = new TFanaliza_v2(nullptr);
        QPointer<TFanaliza_v2> straz(v);
        // A failed check returns from the test at once, so the guard, not a last line, frees the
        // window.
        const auto koniec = qScopeGuard([&straz] { delete straz.data(); });
        v->akt_ksiega = m_ks;
        v->rok = 2024;
        v->kryteria = kryteriaZKonfiguracji();
        QVERIFY(v->getData());
        // the main window's panel within a 1280 screen, its frame and the menu's edge off
        const int szerokosc = 1260;
        v->resize(szerokosc, 700);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v));
        QCOMPARE(v->width(), szerokosc);
        for (grids::TSumator *s : {v->sumatorSprzedaz, v->sumatorKoszty, v->sumatorZakupy})
            for (grids::TSUmatorItem *i : s->items())
                for (QLabel *l : {i->lblTitle, i->lblValue}) {
                    // The label's place is mapped to window coordinates, since its own position
                    // counts from its parent.
                    const QRect wOknie(l->mapTo(v, QPoint(0, 0)), l->size());
                    QVERIFY2(v->rect().contains(wOknie), qPrintable(l->text()));
                    // A QLabel paints text wider than itself cut off, without a sign, so the text
                    // is measured against the room it has.
                    QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width(),
                             qPrintable(QStringLiteral("%1: %2 px for %3")
                                            .arg(l->text())
                                            .arg(l->contentsRect().width())
                                            .arg(l->fontMetrics().horizontalAdvance(l->text()))));
                }
        QCOMPARE(v->sumatorKoszty->items().size(), size_t(5));
        zrzut(v, "analiza_1260");
    }

    // A filter set of the analysis goes to the main database (where its
    // table is), is renamed through "Edytuj nazwę" and comes back on the
    // next analysis, of any firm.
    void filterSetsAreSavedRenamedAndReadBack()
    {
        wpisyTestowe();
        db::testing::TempDatabase glowna(vimo::testing::opcjeBazyGlownej());
        db::Connection m = glowna.connect();
        m_dm->FBCONNm = &m;
        auto otworz = [&] {
            auto v = std::make_unique<TFanaliza_v2>(nullptr);
            v->akt_ksiega = m_ks;
            v->rok = 2024;
            v->kryteria = kryteriaZKonfiguracji();
            v->getData();
            return v;
        };
        {
            // This block ends the first screen, so the one opened after it can have the set only
            // from the database.
            auto v = otworz();
            // The screen is never shown in this test, so isVisible() would be false whatever the
            // button's state.
            QVERIFY(v->grid->btnFilterSets->isVisibleTo(v.get()));
            // The active filter is what the saved set will hold; using the set later must give the
            // same three rows.
            v->grid->filtr()->findPreDefinedFilterByName(q("Zakup <>0"))->setActive(true);
            QCOMPARE(v->cds.recordCount(), 3);
            naModalnym<grids::TFEditFilters>([](grids::TFEditFilters *d) {
                d->btnAddClick();
                d->edits.back()->setText(q("Zakupy"));
                d->btnOkClick();
            });
            v->grid->zestawyFiltrow();
            QVERIFY2(m_okna.komunikaty.isEmpty(), qPrintable(m_okna.komunikaty.join(u'\n')));
            QCOMPARE(m.queryValue("SELECT COUNT(*) FROM gridfilters").toInt(), 1);
            bool tylkoDoOdczytu = false;
            // A saved name is read-only until its edit button is clicked. The first state is noted
            // here and checked after the dialog; the flag starts false, so a dialog that never
            // came up fails the test too.
            naModalnym<grids::TFEditFilters>([&](grids::TFEditFilters *d) {
                QCOMPARE(d->edits.size(), size_t(1));
                tylkoDoOdczytu = d->edits[0]->isReadOnly();
                d->btnEdit[0]->click();
                QVERIFY(!d->edits[0]->isReadOnly());
                d->edits[0]->setText(q("Tylko zakupy"));
                d->btnOkClick();
            });
            v->grid->zestawyFiltrow();
            QVERIFY(tylkoDoOdczytu);
        }
        QCOMPARE(QString::fromStdString(m.queryValue("SELECT filtername FROM gridfilters").toTrimmed()), q("Tylko zakupy"));
        auto v = otworz();
        QCOMPARE(v->grid->GridFilters.size(), size_t(1));
        QCOMPARE(v->grid->GridFilters[0].name, q("Tylko zakupy"));
        // Reading the sets back applies none of them: all six rows show until one is chosen.
        QCOMPARE(v->cds.recordCount(), 6);
        naModalnym<grids::TFEditFilters>([](grids::TFEditFilters *d) {
            d->btnUse[0]->click();
            d->btnOkClick();
        });
        v->grid->zestawyFiltrow();
        QCOMPARE(v->cds.recordCount(), 3);
        // Tdm keeps the address of a local connection, so it is cleared while m still lives.
        m_dm->FBCONNm = nullptr;
    }

    void aLockedBookIsReportedNotShownEmpty()
    {
        wpisyTestowe();
        // The read fails (here: the connection is gone).
        m_f->close();
        auto *fg = new grids::TForm_grid;
        auto *f = new TForm_analiza(fg);
        f->akt_ksiega = m_ks;
        f->rok = 2024;
        QVERIFY(!f->wczytaj());
        QCOMPARE(m_okna.komunikaty.size(), 1);
        QVERIFY(m_okna.komunikaty.front().startsWith(q("BŁĄD/Nie udało się wczytać zapisów księgi/[")));
        delete fg;
        // Emptied so that the count below belongs to the newer analysis alone, which returns no
        // window when its read fails.
        m_okna.komunikaty.clear();
        QCOMPARE(analiza_ksiegi_v2(nullptr, nullptr, m_ks, {}), nullptr);
        QCOMPARE(m_okna.komunikaty.size(), 1);
        QVERIFY(m_okna.komunikaty.front().startsWith(q("BŁĄD/Nie udało się wczytać zapisów księgi/[")));
    }
};

VIMO_QTEST(TestAnalizaKsiegi)
#include "analiza_qtest.moc"
