/*
 * Prints grids as text tables and checks the paper line by line. A test fills the dataset, sets up
 * the grid's columns over it, and hands grid and parameters to druk_tabeli(), whose engine gets
 * its drawing surface from a shared factory. By default that factory gives a surface that forwards
 * to a recorder kept by the test, so the pages can be read after the engine has dropped its own.
 * Other tests install an empty factory, one that returns no surface, or one that writes a PDF.
 * Since the factory outlives a test, init() sets it and cleanup() clears it.
 */
#include "vimo_qtest.h"
#include "druk_tabeli.h"
#include "moje_drukowanie.h"
#include "tform_stamp.h"

#include <dbgrid.h>
#include <modalne.h>
#include <modalne_vdialog.h>
#include <surface.h>
#include <tdm.h>
#include <tform_info.h>

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using vimo::dialogi::TForm_info;

using vimo::dane::TFieldType;

using namespace vimo;
using namespace vimo::grids;
using namespace vimo::dane;
using namespace vimo::printing;

namespace {

// Rows of a small book: a number, a text, an amount, a date and a flag the
// print does not write.
void wypelnij(dane::ClientDataSet &ds, int wierszy)
{
    // Row i holds the amount i * 10.05, so row 7 has 70.35 and the first n rows add up to 10.05 *
    // n(n+1)/2. Days run from 1 to 28 and are valid in March; each tenth row has day zero, which
    // prints as an empty cell. Row 7 alone has a text longer than its printed column.
    std::vector<std::vector<db::Value>> rows;
    for (int i = 1; i <= wierszy; ++i)
        rows.push_back({i, i == 7 ? std::string("Dokument 7 z opisem na 40 znaków kolumny") : "Dokument " + std::to_string(i),
                        db::ScaledInt{int64_t(i) * 1005, 2},
                        i % 10 == 0 ? db::Value(db::Date::dayZero()) : db::Value(db::Date{2024, 3, 1 + i % 28}),
                        i % 2 == 0});
    ds.load({{"NR", TFieldType::ftInteger, 0, 0, "", false},
             {"OPIS", TFieldType::ftWideString, 40, 0, "", false},
             {"KWOTA", TFieldType::ftFMTBcd, 0, 2, "", false},
             {"DATA", TFieldType::ftDate, 0, 0, "", false},
             {"ZNAK", TFieldType::ftBoolean, 0, 0, "", false}},
            std::move(rows));
}

// Five fields but four modes: "2" sums the number and the amount, "1" prints the text and the date
// without a sum, and the flag has no mode of its own. The page range 1 to 9999 takes in the whole
// print.
rparamstamp parametry()
{
    rparamstamp p;
    p.jlp = true;
    p.tyt1 = QStringLiteral("KSIĘGA PRZYCHODÓW");
    p.tyt2 = QStringLiteral("Marzec 2024");
    p.def_printer = 1;
    p.pole = {QStringLiteral("NR"), QStringLiteral("OPIS"), QStringLiteral("KWOTA"), QStringLiteral("DATA"),
              QStringLiteral("ZNAK")};
    p.aa = QStringLiteral("2121");
    p.str_od = 1;
    p.str_do = 9999;
    return p;
}

} // namespace

class DrukTabeliTest : public QObject
{
    Q_OBJECT
    dane::ClientDataSet m_ds;
    // Declared after the dataset it shows, so it is destroyed first.
    std::unique_ptr<TJvDBGrid> m_grid;
    // One recording per print, in order; the surfaces given to the engine point into these, so
    // they must stay until the print is over.
    std::vector<std::unique_ptr<print::SurfaceZapisu>> m_zapisy;
    QStringList m_strony;

    void przygotuj(int wierszy)
    {
        // The old grid goes before its dataset is loaded anew.
        m_grid.reset();
        wypelnij(m_ds, wierszy);
        m_grid = std::make_unique<TJvDBGrid>();
        m_grid->Hint = QStringLiteral("KPR");
        m_grid->setDataSet(&m_ds);
        // The blanks at the end count: these titles give columns of 2, 20, 12, 10 and 2
        // characters, and the lines expected in the tests are built on those widths.
        const char *tytuly[] = {"Nr", "Opis dokumentu      ", "Kwota       ", "Data      ", "Zn"};
        for (int i = 0; i < 5; ++i)
            m_grid->Columns[i].Title.Caption = QString::fromUtf8(tytuly[i]);
        m_grid->Columns[2].DisplayFormat = QStringLiteral("# ##0.00");
    }

    // Every print of the test lands on a recording surface it keeps.
    void nagrywaj()
    {
        // The factory captures this object, so it must not stay set once the test object is gone.
        moje_drukowanie::fabryka() = [this](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            auto s = std::make_unique<print::SurfaceZapisu>(u.poziomo);
            auto *wsk = s.get();
            m_zapisy.push_back(std::move(s));
            // A surface the engine ends and drops; the test reads the recording.
            struct Most : print::SurfaceZapisu
            {
            };
            (void)wsk;
            // The engine owns and destroys what it gets here, so it is given a forwarder and not
            // the recorder itself.
            return std::unique_ptr<print::Surface>(new Przekaz(wsk));
        };
    }

    // Hands each call on to a recorder it does not own. Measurements come from there as well, so
    // the layout is the same as if the engine drew on the recorder directly.
    struct Przekaz : print::Surface
    {
        explicit Przekaz(print::SurfaceZapisu *s) : m_s(s) {}
        QSizeF rozmiarStrony() const override { return m_s->rozmiarStrony(); }
        void ustawCzcionke(const print::Czcionka &c) override { m_s->ustawCzcionke(c); }
        print::Czcionka czcionkaBiezaca() const override { return m_s->czcionkaBiezaca(); }
        double wysokoscLinii() const override { return m_s->wysokoscLinii(); }
        double wysokoscTekstu() const override { return m_s->wysokoscTekstu(); }
        double szerokoscTekstu(const QString &t) const override { return m_s->szerokoscTekstu(t); }
        void tekst(double x, double y, const QString &t) override { m_s->tekst(x, y, t); }
        void ramka(const QRectF &r, double g) override { m_s->ramka(r, g); }
        void wypelnij(const QRectF &r, const QColor &k) override { m_s->wypelnij(r, k); }
        void linia(double a, double b, double c, double d, double g) override { m_s->linia(a, b, c, d, g); }
        void obrazek(const QRectF &r, const QImage &o) override { m_s->obrazek(r, o); }
        void nowaStrona() override { m_s->nowaStrona(); }
        bool zakoncz() override { return m_s->zakoncz(); }
        print::SurfaceZapisu *m_s;
    };

    // Joins the lines of the pages in order; where one page ends can no longer be seen, so tests
    // about single pages read tekstStrony() instead.
    QStringList wszystko(const print::SurfaceZapisu &s)
    {
        QStringList l;
        for (int i = 0; i < s.strony(); ++i)
            l << s.tekstStrony(i);
        return l;
    }

private slots:
    void init()
    {
        // Cleared so that index 0 is the first print of the test.
        m_zapisy.clear();
        nagrywaj();
        data_robocza = TDate::fromYmd(2024, 3, 31);
    }
    void cleanup()
    {
        moje_drukowanie::fabryka() = {};
        // The grid lets go of the dataset before either is taken down.
        if (m_grid)
            m_grid->setDataSet(nullptr);
        m_grid.reset();
        m_ds.close();
    }

    // On the default printer of a machine without one the job cannot start:
    // that is said once, and is not taken for a cancelled dialog, which
    // says nothing.
    void printerThatWillNotStartIsNotACancel()
    {
        // With a printer present the print below would really go out on it.
        if (!print::drukarki().isEmpty())
            QSKIP("this machine has a printer");
        przygotuj(3);
        // With no factory set, the engine looks for a printer of the system itself.
        moje_drukowanie::fabryka() = {};
        int pokazane = 0;
        QString tytul, linie;
        naModalnym<TForm_info>([&](TForm_info *i) {
            ++pokazane;
            tytul = i->Panel1->text();
            linie = i->Label_info1->text() + u'/' + i->Label_info2->text();
            i->zamknij();
        });
        refekt wynik;
        druk_tabeli(nullptr, false, *m_grid, parametry(), wynik);
        QCOMPARE(pokazane, 1);
        QCOMPARE(tytul, QStringLiteral("UWAGA"));
        QCOMPARE(linie, QStringLiteral("Brak drukarki w systemie./Wydruk nie został wykonany."));
        // The result stays ok although nothing was printed: the message has already told the
        // operator, so the caller has no error to add.
        QVERIFY(wynik.ok);
        // The grid must be usable again after a print that never started.
        QVERIFY(m_grid->isEnabled());

        struct Przypadek
        {
            bool domyslna;
            QString blad;
        };
        // A surface the factory does not give: a cancel only where a dialog was asked for.
        const Przypadek przypadki[] = {{false, QString()}, {true, QStringLiteral("Brak drukarki w systemie.")}};
        moje_drukowanie::fabryka() = [](QWidget *, const print::UstawieniaDrukarki &, bool) {
            return std::unique_ptr<print::Surface>();
        };
        for (const Przypadek &p : przypadki) {
            pokazane = 0;
            // A handler is set just for the case that shows a message; after a cancelled dialog
            // the count must stay 0.
            if (p.domyslna)
                naModalnym<TForm_info>([&](TForm_info *i) {
                    ++pokazane;
                    i->zamknij();
                });
            moje_drukowanie e;
            QVERIFY(!e.druk_start(QString(), p.domyslna));
            // The text tells the two cases apart: both fail to start, but a cancel leaves it
            // empty.
            QCOMPARE(e.bladStartu(), p.blad);
            QCOMPARE(pokazane, p.domyslna ? 1 : 0);
            QVERIFY(!e.surface());
        }
    }

    void emptyDatasetPrintsHeadAndEndWithoutSums()
    {
        przygotuj(0);
        rparamstamp p = parametry();
        p.texttop = {QStringLiteral("Nad tabelą")};
        p.textbottom = {QStringLiteral("Pod tabelą")};
        // A pair of expression and description; the paper shows the description, as the line with
        // " - " below checks.
        p.filtry = {{QStringLiteral("x > 1"), QStringLiteral("Kwota powyżej 1")}};
        refekt w;
        druk_tabeli(nullptr, false, *m_grid, p, w);
        QVERIFY2(w.ok, qPrintable(w.text));
        QCOMPARE(m_zapisy.size(), size_t(1));
        const QStringList l = wszystko(*m_zapisy[0]);
        QVERIFY(l.contains(QStringLiteral("Nad tabelą")));
        QVERIFY(l.contains(QStringLiteral("Tabela przefiltrowana:")));
        QVERIFY(l.contains(QStringLiteral(" - Kwota powyżej 1")));
        QVERIFY(l.contains(QStringLiteral("Strona 1")));
        QVERIFY(l.contains(QStringLiteral("| Lp.  |Nr|Opis dokumentu      |Kwota       |Data      |Zn|")));
        QVERIFY(l.contains(QStringLiteral("Pod tabelą")));
        QVERIFY(l.contains(QStringLiteral("___ Koniec wydruku ___")));
        // With no rows there is nothing to add up, so no line of totals may appear.
        for (const QString &t : l)
            QVERIFY2(!t.startsWith(QStringLiteral("|Razem")), qPrintable(t));
        // The head's separator is there once before and once after the titles, never closing.
        QCOMPARE(l.count(QStringLiteral("|------|--|--------------------|------------|----------|--|")), 2);
    }

    void rowsCellsAndCarriedTotals()
    {
        przygotuj(150);
        refekt w;
        druk_tabeli(nullptr, false, *m_grid, parametry(), w);
        QVERIFY2(w.ok, qPrintable(w.text));
        const auto &s = *m_zapisy[0];
        // The 150 rows fill three pages, so there is a first, a middle and a last page to compare
        // totals on.
        QCOMPARE(s.strony(), 3);
        const QStringList l1 = s.tekstStrony(0);
        // Row 10 has an empty date; the flag column keeps an empty cell.
        QVERIFY(l1.contains(QStringLiteral("|    10|10|Dokument 10         |      100,50|          |  |")));
        QVERIFY(l1.contains(QStringLiteral("|     1| 1|Dokument 1          |       10,05|02.03.2024|  |")));
        // a text past its column is marked as cut (a number past it too,
        // the sums below): never an end dropped without a sign
        QVERIFY2(l1.contains(QStringLiteral("|     7| 7|Dokument 7 z opisem…|       70,35|08.03.2024|  |")),
                 qPrintable(l1.filter(QStringLiteral("|     7|")).join(u'|')));
        // Totals of page 1 are carried onto page 2 and run on to page 3.
        QStringList razem, zprz, suma;
        // Collects the lines of totals page by page, so index 0, 1 and 2 stand for pages 1, 2 and
        // 3. "Z prz." is what earlier pages brought, "Suma" the running total after this page.
        for (int st = 0; st < 3; ++st)
            for (const QString &t : s.tekstStrony(st)) {
                if (t.startsWith(QStringLiteral("|Razem |")))
                    razem << t;
                if (t.startsWith(QStringLiteral("|Z prz.|")))
                    zprz << t;
                if (t.startsWith(QStringLiteral("|Suma  |")))
                    suma << t;
            }
        QCOMPARE(razem.size(), 3);
        // Nothing comes before page 1, so its carried line is zero in both summed columns.
        QCOMPARE(zprz.at(0), QStringLiteral("|Z prz.| 0|                    |        0,00|          |  |"));
        // What page 2 takes over is page 1's running total, cell for cell; just the label differs.
        // The next line checks the same between pages 2 and 3.
        QCOMPARE(zprz.at(1), QString(suma.at(0)).replace(QStringLiteral("|Suma  |"), QStringLiteral("|Z prz.|")));
        QCOMPARE(zprz.at(2), QString(suma.at(1)).replace(QStringLiteral("|Suma  |"), QStringLiteral("|Z prz.|")));
        // 1 + ... + 150 numbers, and 10,05 each step of the amounts.
        // 1 + ... + 150 is 11325, past the column's two characters: marked
        // as cut; the amounts add up to 10,05 * 11325.
        QCOMPARE(suma.at(2), QStringLiteral("|Suma  |*5|                    |  113 816,25|          |  |"));
        QVERIFY(wszystko(s).contains(QStringLiteral("___ Koniec wydruku ___")));
    }

    // A list's save time (a TIMESTAMP, "Kiedy") prints its date and, in a
    // column as wide as both, its time; an unsaved row keeps an empty cell.
    void saveTimePrintsItsDateAndTimeWhereTheColumnHoldsThem()
    {
        struct Przypadek
        {
            const char *tytul;
            QString zapisany, pusty;
        };
        // The first title is 19 characters wide, exactly the length of "16.12.2026 23:44:41". The
        // second has 15, too few for both, so the date stands alone, filled up with 5 blanks.
        const Przypadek przypadki[] = {
            {"Kiedy              ", QStringLiteral("|     1|16.12.2026 23:44:41|"), QStringLiteral("|     2|                   |")},
            {"Data zapisania ", QStringLiteral("|     1|16.12.2026     |"), QStringLiteral("|     2|               |")},
        };
        for (const Przypadek &c : przypadki) {
            // Each case reads m_zapisy[0], so the recording of the case before must go.
            m_zapisy.clear();
            if (m_grid)
                m_grid->setDataSet(nullptr);
            m_grid.reset();
            std::vector<std::vector<db::Value>> rows;
            rows.push_back({db::Value(db::Timestamp{db::Date{2026, 12, 16}, db::Time{23, 44, 41, 0}})});
            // A null value stands for the row not yet saved.
            rows.push_back({db::Value()});
            m_ds.load({{"KIEDY", TFieldType::ftTimeStamp, 0, 0, "", false}}, std::move(rows));
            m_grid = std::make_unique<TJvDBGrid>();
            m_grid->Hint = QStringLiteral("ZDR");
            m_grid->setDataSet(&m_ds);
            m_grid->Columns[0].Title.Caption = QString::fromUtf8(c.tytul);
            rparamstamp p = parametry();
            p.pole = {QStringLiteral("KIEDY")};
            p.aa = QStringLiteral("1");
            refekt w;
            druk_tabeli(nullptr, false, *m_grid, p, w);
            QVERIFY2(w.ok, qPrintable(w.text));
            const QStringList l = wszystko(*m_zapisy[0]);
            QVERIFY2(l.contains(c.zapisany), qPrintable(l.join(u'\n')));
            QVERIFY2(l.contains(c.pusty), qPrintable(l.join(u'\n')));
        }
    }

    void pagesBeforeTheRangeAreLaidOutAndCarried()
    {
        przygotuj(150);
        refekt w;
        druk_tabeli(nullptr, false, *m_grid, parametry(), w);
        // Stays valid through the second print: the vector may move its pointers, but the recorder
        // itself stays where it is.
        const auto &wszystkie = *m_zapisy[0];
        QString sumaStrony2;
        for (const QString &t : wszystkie.tekstStrony(1))
            if (t.startsWith(QStringLiteral("|Suma  |")))
                sumaStrony2 = t;
        // An empty text here would make the comparison with page 3 meaningless.
        QVERIFY(!sumaStrony2.isEmpty());

        rparamstamp p = parametry();
        p.str_od = 3;
        druk_tabeli(nullptr, false, *m_grid, p, w);
        const auto &s = *m_zapisy[1];
        // One page is recorded, and it is page 3 of the table: index 0 on paper, "Strona 3" in its
        // heading.
        QCOMPARE(s.strony(), 1);
        const QStringList l = s.tekstStrony(0);
        QVERIFY(l.contains(QStringLiteral("Strona 3")));
        QVERIFY(!l.contains(QStringLiteral("Strona 1")));
        // Page 3 must start from the same total as in the full print, so the rows of the skipped
        // pages 1 and 2 are still counted.
        QVERIFY(l.contains(QString(sumaStrony2).replace(QStringLiteral("|Suma  |"), QStringLiteral("|Z prz.|"))));
        // The closing footer of the engine is printed, the last page being in the range.
        bool stopka = false;
        for (const auto &n : s.napisy())
            stopka = stopka || n.tekst.startsWith(QStringLiteral("________ Wydruk z "));
        QVERIFY(stopka);
    }

    // The dialog offers the caller's page range and prints what the operator
    // leaves or types there.
    void dialogOffersTheCallersPageRange_data()
    {
        QTest::addColumn<int>("od");
        QTest::addColumn<int>("do_");
        // 0 means that the operator leaves the offered end page as it is.
        QTest::addColumn<int>("wpisaneDo");
        QTest::addColumn<int>("pokazaneOd");
        QTest::addColumn<int>("pokazaneDo");
        QTest::addColumn<QStringList>("strony");
        const QStringList wszystkie{QStringLiteral("Strona 1"), QStringLiteral("Strona 2"), QStringLiteral("Strona 3")};
        QTest::newRow("import review's 1 to 99") << 1 << 99 << 0 << 1 << 99 << wszystkie;
        QTest::newRow("a list's 1 to 9999") << 1 << 9999 << 0 << 1 << 9999 << wszystkie;
        QTest::newRow("page 2 alone") << 2 << 2 << 0 << 2 << 2 << QStringList{QStringLiteral("Strona 2")};
        QTest::newRow("operator widens it") << 1 << 1 << 2 << 1 << 1
                                            << QStringList{QStringLiteral("Strona 1"), QStringLiteral("Strona 2")};
        // A range of 3 to 2 is offered as 3 to 3: the end is raised to the start.
        QTest::newRow("end before start") << 3 << 2 << 0 << 3 << 3 << QStringList{QStringLiteral("Strona 3")};
    }
    void dialogOffersTheCallersPageRange()
    {
        QFETCH(int, od);
        QFETCH(int, do_);
        QFETCH(int, wpisaneDo);
        QFETCH(int, pokazaneOd);
        QFETCH(int, pokazaneDo);
        QFETCH(QStringList, strony);
        przygotuj(150);
        rparamstamp p = parametry();
        p.str_od = od;
        p.str_do = do_;
        int widzianeOd = 0, widzianeDo = 0;
        bool pokazany = false;
        // The offered values are read before the operator's own is typed in, so the two can't be
        // mixed up. The handler is in place before druk_tabeli() opens the dialog.
        naModalnymVDialog<TForm_stamp>([&](TForm_stamp *f) {
            pokazany = true;
            widzianeOd = f->edit_od->value();
            widzianeDo = f->edit_do->value();
            if (wpisaneDo > 0)
                f->edit_do->setValue(wpisaneDo);
            f->Button_OK->click();
        });
        refekt w;
        druk_tabeli(nullptr, true, *m_grid, p, w);
        // Tells a dialog that never came from one that offered wrong pages.
        QVERIFY(pokazany);
        QVERIFY2(w.ok, qPrintable(w.text));
        QCOMPARE(widzianeOd, pokazaneOd);
        QCOMPARE(widzianeDo, pokazaneDo);
        QCOMPARE(m_zapisy.size(), size_t(1));
        // The page headings, in print order, show which pages reached the paper.
        QStringList wydrukowane;
        for (const QString &t : wszystko(*m_zapisy[0]))
            if (t.startsWith(QStringLiteral("Strona ")))
                wydrukowane << t;
        QCOMPARE(wydrukowane, strony);
    }

    void wideLineTurnsToLandscapeAtPitchTwenty()
    {
        przygotuj(3);
        m_grid->Columns[1].Title.Caption = QString(101, u'O');
        rparamstamp p = parametry();
        p.pars = QStringLiteral("C");
        // 8 + 3 + 102 + 13 + 11 + 3 = 140; one more wide title makes 156.
        m_grid->Columns[4].Title.Caption = QString(18, u'Z');
        refekt w;
        druk_tabeli(nullptr, false, *m_grid, p, w);
        QVERIFY(w.ok);
        const auto &s = *m_zapisy[0];
        QVERIFY(s.rozmiarStrony().width() > s.rozmiarStrony().height());
        bool naglowek = false;
        for (const auto &n : s.napisy())
            if (n.tekst.startsWith(QStringLiteral("| Lp.  |"))) {
                naglowek = true;
                // The title of 18 characters takes 19 with its bar instead of 3, so 140 grows by
                // 16 to 156.
                QCOMPARE(n.tekst.size(), 156);
                // With 72 points to an inch, 20 characters per inch are 3.6 points each, so the
                // line of 156 takes 561.6 points.
                QCOMPARE(n.szerokoscZnaku, 72.0 / 20);
            }
        QVERIFY(naglowek);
        // The long line costs no column: all five are still there.
        QCOMPARE(kolumnyDruku(*m_grid, p).size(), 5);
    }

    // An asset list with many amount columns: the largest net a field takes
    // in every row and the ten-digit sums of 101 rows. Each figure whole in
    // its column; the columns past what landscape at 25 cpi holds carried to
    // pages of their own, which the paper announces; the dialog says so
    // before, and says a line the page holds is not cut.
    void wideAmountColumnsPrintWholeAndCarryOnInParts()
    {
        constexpr int kKolumn = 16;
        std::vector<dane::TFieldDef> pola{{"NAZWA", TFieldType::ftWideString, 30, 0, "", false}};
        QStringList tytuly{QStringLiteral("Nazwa środka trwałego         ")};
        for (int i = 1; i <= kKolumn; ++i) {
            pola.push_back({"KW" + std::to_string(i), TFieldType::ftFMTBcd, 0, 2, "", false});
            tytuly << QStringLiteral("Kw %1").arg(i, 2, 10, QChar(u'0'));
        }
        std::vector<std::vector<db::Value>> rows;
        for (int r = 1; r <= 101; ++r) {
            std::vector<db::Value> w{"Samochód " + std::to_string(r)};
            // Each amount is 79 999 999.00; 101 such rows add up to 8 079 999 899.00, whose
            // printed form has 16 characters. The titles, "Kw 01" and so on, have 5, so it is the
            // sum that needs a column of 16 and, with its bar, 17.
            for (int i = 0; i < kKolumn; ++i)
                w.push_back(db::ScaledInt{int64_t(7999999900), 2});
            rows.push_back(std::move(w));
        }
        m_grid.reset();
        m_ds.load(pola, std::move(rows));
        m_grid = std::make_unique<TJvDBGrid>();
        m_grid->Hint = QStringLiteral("SRT");
        m_grid->setDataSet(&m_ds);
        rparamstamp p = parametry();
        // The five standard fields and their modes are replaced: the name unsummed, then sixteen
        // summed amounts, kept in step because one character of aa belongs to one field.
        p.pole.clear();
        p.aa.clear();
        for (int i = 0; i <= kKolumn; ++i) {
            m_grid->Columns[i].Title.Caption = tytuly.at(i);
            if (i > 0)
                m_grid->Columns[i].DisplayFormat = QStringLiteral("# ##0.00");
            p.pole << QString::fromStdString(pola[size_t(i)].name);
            p.aa += i == 0 ? u'1' : u'2';
        }

        // the row the list stands on, which the measuring and the print walk past
        m_ds.first();
        m_ds.next();
        m_ds.next();
        const int wiersz = m_ds.recNo();
        // the dialog: 8 + 31 + 16 * 17 = 311 characters, more than the page holds
        QString ostrzezenie, poKilku;
        // With the fields from index 11 on unticked, the name and ten amounts are left and the
        // label must follow at once. They are ticked again before OK, so the print has all 17
        // columns.
        naModalnymVDialog<TForm_stamp>([&](TForm_stamp *f) {
            ostrzezenie = f->Label_long->text();
            for (int i = 11; i < f->pola_dodr.size(); ++i)
                f->pola_dodr[i].cbox_dr->setChecked(false);
            poKilku = f->Label_long->text();
            for (int i = 11; i < f->pola_dodr.size(); ++i)
                f->pola_dodr[i].cbox_dr->setChecked(true);
            f->Button_OK->click();
        });
        refekt w;
        druk_tabeli(nullptr, true, *m_grid, p, w);
        QVERIFY2(w.ok, qPrintable(w.text));
        QCOMPARE(m_ds.recNo(), wiersz);
        // By this count one part holds 14 amounts: 8 + 31 + 14 * 17 = 277 fits in 280, while a
        // fifteenth makes 294.
        QCOMPARE(ostrzezenie,
                 QStringLiteral("Znaków w linii: 311 (strona mieści 280, dalsze kolumny na kolejnych stronach)"));
        // ten columns: 8 + 31 + 10 * 17 = 209, printed whole lying
        QCOMPARE(poKilku, QStringLiteral("Znaków w linii: 209 (układ poziomy)"));

        QCOMPARE(m_zapisy.size(), size_t(1));
        const auto &s = *m_zapisy[0];
        QVERIFY(s.rozmiarStrony().width() > s.rozmiarStrony().height());
        const QString t = wszystko(s).join(u'\n');
        // A star marks a number cut to its column, so its absence means that every figure is
        // whole.
        QVERIFY2(!t.contains(u'*'), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("|   79 999 999,00|")), qPrintable(t));
        // The full sum must stand once for each amount column. Neighbouring cells share a bar,
        // which is fine here because QString::count() also counts overlapping matches.
        QCOMPARE(t.count(QStringLiteral("|8 079 999 899,00|")), kKolumn);
        QVERIFY2(t.contains(QStringLiteral("(kolumny, część 2 z 2)")), qPrintable(t));
        QVERIFY2(t.contains(QRegularExpression(QStringLiteral(
                     "Dalsze kolumny \\(część 2 z 2\\) na następnych stronach: Kw \\d\\d(, Kw \\d\\d)*\n"))),
                 qPrintable(t));
        // every column under its title on some page, every text on the paper
        for (const QString &tytul : tytuly)
            QVERIFY2(t.contains(u'|' + tytul), qPrintable(tytul));
        for (const auto &n : s.napisy()) {
            // Blanks at the end leave nothing on the paper, so they may run past the edge.
            QString tekst = n.tekst;
            while (tekst.endsWith(u' '))
                tekst.chop(1);
            // The right end of the text, from the recorded character width or, where none is
            // recorded, from 0.6 of the font size; the small margin allows for rounding.
            QVERIFY2(n.x + tekst.size() * (n.szerokoscZnaku > 0 ? n.szerokoscZnaku : n.punkty * 0.6)
                         <= s.rozmiarStrony().width() + 1e-6,
                     qPrintable(n.tekst));
        }
        // each part's rows are the table's rows, 101 in each, known by their
        // number and their first column
        QCOMPARE(t.count(QStringLiteral("|   101|Samochód 101 ")), 2);
    }

    void shortModeStringPrintsTheRestUnsummedAndTextsNeverSum()
    {
        przygotuj(2);
        rparamstamp p = parametry();
        // Two modes for five fields: NR takes "0", OPIS takes "2", and KWOTA, past the end of the
        // string, falls back to 1.
        p.aa = QStringLiteral("02");
        const auto k = kolumnyDruku(*m_grid, p);
        QCOMPARE(k.size(), 5);
        QCOMPARE(k[0].aa, 0);
        QCOMPARE(k[1].aa, 1); // "2" on a text column
        QCOMPARE(k[2].aa, 1);
        QCOMPARE(k[2].pop, 2);
    }

    void pdfOfThreePagesHoldsHeadsAndSums()
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        QTemporaryDir dir;
        const QString plik = dir.filePath(QStringLiteral("tabela.pdf"));
        // The same engine now draws into a real PDF; the orientation comes from the engine's own
        // settings, as with the recorder.
        moje_drukowanie::fabryka() = [&](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            return print::powierzchniaPdf(plik, u.poziomo);
        };
        przygotuj(150);
        refekt w;
        druk_tabeli(nullptr, false, *m_grid, parametry(), w);
        QVERIFY2(w.ok, qPrintable(w.text));
        // The temporary directory is deleted with the test, so the PDF is copied out if
        // VIMO_ZOSTAW_PDF names a file. QFile::copy() does not overwrite one that exists.
        if (!qEnvironmentVariableIsEmpty("VIMO_ZOSTAW_PDF"))
            QFile::copy(plik, qEnvironmentVariable("VIMO_ZOSTAW_PDF"));
        QProcess pr;
        pr.start(pdftotext, {QStringLiteral("-layout"), plik, QStringLiteral("-")});
        QVERIFY(pr.waitForFinished(30000));
        const QString tekst = QString::fromUtf8(pr.readAllStandardOutput());
        // pdftotext ends each page with a form feed, so the count is the number of pages.
        QCOMPARE(tekst.count(u'\f'), 3);
        // Headings, labels, Polish letters and the final total 10.05 * 11325 must come out as
        // text, not just as shapes on the page.
        for (const char *s : {"Strona 1", "Strona 2", "Strona 3", "Opis dokumentu", "Razem", "Z prz.", "Suma",
                              "___ Koniec wydruku ___", "KSIĘGA PRZYCHODÓW", "113 816,25"})
            QVERIFY2(tekst.contains(QString::fromUtf8(s)), s);

        // Every page renders to a picture that is not blank.
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        // Returns without a skip: the text checks above have already run and passed.
        if (pdftoppm.isEmpty())
            return;
        QProcess r;
        // 20 dots per inch keep the pictures small; pdftoppm puts the page number after the prefix
        // "s", which gives the names looked for below.
        r.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-gray"), plik,
                           dir.filePath(QStringLiteral("s"))});
        QVERIFY(r.waitForFinished(30000));
        QCOMPARE(r.exitCode(), 0);
        const QStringList obrazy = QDir(dir.path()).entryList({QStringLiteral("s-*.pgm")}, QDir::Files, QDir::Name);
        QCOMPARE(obrazy.size(), 3);
        for (const QString &o : obrazy) {
            const QImage obraz(dir.filePath(o));
            QVERIFY2(!obraz.isNull(), qPrintable(o));
            int ciemne = 0;
            // Counts pixels darker than 200 of 255. At this resolution thin strokes blur into
            // grey, so a limit close to black would miss much of the print.
            for (int y = 0; y < obraz.height(); ++y)
                for (int x = 0; x < obraz.width(); ++x)
                    ciemne += qGray(obraz.pixel(x, y)) < 200;
            QVERIFY2(ciemne > 1000, qPrintable(o));
        }
    }
};

VIMO_QTEST(DrukTabeliTest)
#include "druk_tabeli_qtest.moc"
