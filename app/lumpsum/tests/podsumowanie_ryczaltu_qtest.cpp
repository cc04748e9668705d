// F8 of the lump-sum register list: the year by months in the shared
// summary frame, its printout and its way back to the list.
#include "ekran_ryczaltu.h"
#include "ryczalt_baza.h"

#include <tform_ryczalt.h>

#include <dbgrid.h>
#include <modalne.h>
#include <moje_drukowanie.h>
#include <okno_glowne_testowe.h>
#include <podsumowanie_mcy.h>
#include <surface.h>
#include <tform_grid.h>
#include <tform_main.h>
#include <tform_taknie.h>
#include <vimo_qtest.h>

#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QStackedWidget>
#include <QTest>

using vimo::ryczalt::TForm_ryczalt;

using namespace vimo;

// QObject has to be the first base for moc. The second base holds the main window, the firm
// database and the register, which init builds and cleanup takes down around each test function,
// so the tests share no entries.
class PodsumowanieRyczaltuTest : public QObject, testy::EkranRyczaltu
{
    Q_OBJECT

    // F8 pressed on the list's grid; the frame then on the main panel.
    grids::TForm_grid *f8(TForm_ryczalt *lista)
    {
        t.okno->activateWindow();
        // QVERIFY leaves its function with a bare return, which does not compile in one that
        // returns a pointer; the lambda gives it a void function. A failure is recorded, but f8
        // carries on.
        [&] { QVERIFY(QTest::qWaitForWindowActive(t.okno.get())); }();
        lista->forma_grida->grid->setFocus();
        QTest::keyClick(lista->forma_grida->grid, Qt::Key_F8);
        auto *ramka = qobject_cast<grids::TForm_grid *>(t.okno->Panel_main->currentWidget());
        // If the key changed nothing, the panel still shows the list's own grid and the result is
        // nullptr. The cancelled choice below depends on this.
        return ramka != lista->forma_grida ? ramka : nullptr;
    }

    static QString wiersz(dane::ClientDataSet &ds)
    {
        // Gives one row as text, the month and then the amounts split by "|", so a whole row is
        // compared at once and a failure shows all its values.
        QString w = ds.fieldByName("MIESIAC").asString().trimmed();
        for (const char *k : ksiega::kolumnyRyczaltu())
            w += u'|' + QString::fromStdString(ds.fieldByName(QString::fromLatin1(k).toUpper().toStdString()).asCurrency().toString());
        return w;
    }

private slots:
    void init()
    {
        QVERIFY(przygotuj());
    }
    void cleanup()
    {
        // Also runs after a test that stopped at a failed check, so the print factory, the
        // registered screens and the period do not leak into the next test.
        sprzataj();
    }

    // One register: no question, the months under the year's own rates,
    // the printout with the total as its last line, Esc back to the list.
    void f8PokazujeRokWgStawekIDrukujeGo()
    {
        // May gets 170 + 100 + 50 + 30 = 350 and February 1.50, so the year comes to 351.50. The
        // entry of December 2022 must stay out; its 999 would show in the total.
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 4), QStringLiteral("FV 1"), {{170, 17}, {100, 8.5}});
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 9), QStringLiteral("FV 2"), {{50, 12}, {30, 20}});
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 2, 1), QStringLiteral("FV 3"), {{1.5, 3}});
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2022, 12, 31), QStringLiteral("FV 4"), {{999, 17}});
        QVERIFY(t.pokaz());
        // The list is opened for May only, yet February is expected below: the summary covers the
        // year, not the months of the list.
        TForm_ryczalt *lista = otworzListe();
        QVERIFY(lista);
        // QPointer turns null when the frame is destroyed, so it can still be tested after Esc
        // closes it.
        QPointer<grids::TForm_grid> ramka = f8(lista);
        QVERIFY(ramka);
        auto *suma = ramka->findChild<ksiega::TForm_QX_suma *>();
        QVERIFY(suma && suma->ryczalt);
        QCOMPARE(ramka->windowTitle(), QStringLiteral("KSIĘGA - PODSUMOWANIE WG MIESIĘCY"));
        QCOMPARE(ramka->Label_tytul->text(), QStringLiteral("Ewidencja główna - podsumowanie wg miesięcy"));
        QCOMPARE(ramka->grid->Hint, QStringLiteral("RYCZ_S"));
        QVERIFY(t.okna.komunikaty.isEmpty());

        dane::ClientDataSet &ds = ramka->CDS;
        // Twelve months and the total row, which carries 13 in MC.
        QCOMPARE(ds.recordCount(), 13);
        QStringList wiersze;
        // Months without revenue are skipped to keep the expected list short. The loop leaves the
        // dataset past its end, hence the ds.last() before the total row is read.
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.fieldByName("RAZEM").asCurrency() != Money())
                wiersze << wiersz(ds);
        // 2023 offers 17, 15, 14, 12, 8.5, 5.5 and 3 out of the box; 20% is
        // not among the seven and reaches only the total.
        QCOMPARE(wiersze, (QStringList{
                              QStringLiteral("Luty|0.00|0.00|0.00|0.00|0.00|0.00|1.50|1.50"),
                              QStringLiteral("Maj|170.00|0.00|0.00|50.00|100.00|0.00|0.00|350.00"),
                              QStringLiteral("RAZEM|170.00|0.00|0.00|50.00|100.00|0.00|1.50|351.50")}));
        ds.last();
        QCOMPARE(ds.fieldByName("MC").asInteger(), 13);
        // 12 is the fourth of the 2023 rates, so its revenue belongs to SPRZEDAZ_4.
        const grids::TColumn *k5 = ramka->grid->Columns.findByField(QStringLiteral("SPRZEDAZ_4"));
        QVERIFY(k5 && k5->Visible);
        QVERIFY2(k5->Title.Caption.startsWith(QStringLiteral("Przychód 12")), qPrintable(k5->Title.Caption));
        zrzut(ramka, QStringLiteral("ryczalt_wg_miesiecy"));

        const QString pdf = t.dir.filePath(QStringLiteral("mce.pdf"));
        // Sends the print into a PDF file. The path is captured by value because the factory is
        // kept outside this function until sprzataj clears it.
        printing::moje_drukowanie::fabryka() = [pdf](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            return print::powierzchniaPdf(pdf, u.poziomo, QStringLiteral("Podsumowanie"));
        };
        ramka->grid->setFocus();
        QTRY_VERIFY(ramka->grid->hasFocus());
        QTest::keyClick(ramka->grid, Qt::Key_P, Qt::ControlModifier);
        QVERIFY2(t.okna.komunikaty.isEmpty(), qPrintable(t.okna.komunikaty.join(u'#')));
        QProcess p;
        // The pdftotext program must be installed, or the wait fails. With -layout the cells of
        // one table row stay on one text line, which the search for the total row needs; "-"
        // writes to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QStringList linie = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
        const QString tekst = linie.join(u'\n');
        QVERIFY2(tekst.contains(QStringLiteral("EWIDENCJA - PODSUMOWANIE WG MIESIĘCY")), qPrintable(tekst));
        QVERIFY(tekst.contains(QStringLiteral("Rok: 2023r.")));
        QVERIFY(!tekst.contains(QStringLiteral("KSIĘGA - PODSUMOWANIE")));
        // The total row is printed as data, after December, with no sum line of the print's own.
        int grudzien = -1, razem = -1;
        // The last match wins, so a RAZEM printed earlier, as in a column heading, does not
        // disturb the comparison with December.
        for (int i = 0; i < linie.size(); ++i) {
            if (linie[i].contains(QStringLiteral("Grudzień")))
                grudzien = i;
            if (linie[i].contains(QStringLiteral("RAZEM")))
                razem = i;
        }
        QVERIFY2(grudzien >= 0 && razem > grudzien, qPrintable(tekst));
        QVERIFY2(linie[razem].contains(QStringLiteral("351,50")), qPrintable(linie[razem]));
        // A sum line added by the print itself would show the amount a second time.
        QCOMPARE(tekst.count(QStringLiteral("351,50")), 1);
        vimo::testing::kopiaDoObejrzenia(pdf, QStringLiteral("ryczalt_wg_miesiecy.pdf"));

        QTest::keyClick(ramka->grid, Qt::Key_Escape);
        // Closing may delete the frame or only hide it; either one passes.
        QTRY_VERIFY(!ramka || !ramka->isVisible());
        QTRY_COMPARE(t.okno->Panel_main->currentWidget(), static_cast<QWidget *>(lista->forma_grida));
    }

    // Several registers: cancelled asks and opens nothing; all of them sum
    // every register under the title "Wszystkie ewidencje".
    void f8ZKilkomaEwidencjamiPytaKtore()
    {
        f->execute("INSERT INTO ksiegi (od_roku, do_roku, nazwa, kto, kiedy, skasowany) VALUES ('2000', '2100', "
                   "'Najem', 'x', CURRENT_TIMESTAMP, 'N')");
        // The database assigns the id, so it is read back by name for the entry below.
        const int najem = f->queryValue("SELECT id FROM ksiegi WHERE nazwa='Najem'").toInt();
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 4), QStringLiteral("FV 1"), {{10, 17}});
        testy::dopiszWpis(*f, najem, QDate(2023, 5, 5), QStringLiteral("NAJEM 1"), {{500, 8.5}});
        QVERIFY(t.pokaz());
        TForm_ryczalt *lista = otworzListe();
        QVERIFY(lista);

        // wybor 1 and 2 are the dialog's buttons, counted from one, and 3 stands for Esc. The
        // first answer sums the open register, 10; the second adds the other one, 10 + 500 = 510.
        const struct { int wybor; bool otwiera; const char *tytul; const char *razem; } przypadki[] = {
            {3, false, "", ""},
            {1, true, "Ewidencja główna - podsumowanie wg miesięcy", "10.00"},
            {2, true, "Wszystkie ewidencje - podsumowanie wg miesięcy", "510.00"},
        };
        for (const auto &c : przypadki) {
            QStringList widziane;
            // Set up before F8 is pressed, because f8 looks at the panel right after the key and
            // the question must be answered by then.
            naModalnym<dialogi::TForm_taknie>([&](dialogi::TForm_taknie *w) {
                widziane << w->Label_tytul->text();
                if (c.wybor == 3)
                    QTest::keyClick(w, Qt::Key_Escape);
                else
                    QTest::mouseClick(w->pan.at(c.wybor - 1), Qt::LeftButton);
            });
            QPointer<grids::TForm_grid> ramka = f8(lista);
            // Exactly one question per key press; a second dialog would add another title.
            QCOMPARE(widziane, QStringList{QStringLiteral("Wybierz:")});
            QCOMPARE(bool(ramka), c.otwiera);
            if (!ramka)
                continue;
            QCOMPARE(ramka->Label_tytul->text(), QString::fromUtf8(c.tytul));
            ramka->CDS.last();
            QCOMPARE(ramka->CDS.fieldByName("RAZEM").asCurrency(), *Money::parse(c.razem));
            // The choice dialog took the window's activation with it.
            t.okno->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(t.okno.get()));
            ramka->grid->setFocus();
            QTRY_VERIFY(ramka->grid->hasFocus());
            QTest::keyClick(ramka->grid, Qt::Key_Escape);
            QTRY_VERIFY(!ramka || !ramka->isVisible());
            // The list must be back before the next case, since f8 takes a grid other than the
            // list's own for a newly opened summary.
            QTRY_COMPARE(t.okno->Panel_main->currentWidget(), static_cast<QWidget *>(lista->forma_grida));
        }
    }
};

VIMO_QTEST(PodsumowanieRyczaltuTest)
#include "podsumowanie_ryczaltu_qtest.moc"
