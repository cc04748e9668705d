/*
 * Checks the VAT registers from reading to printing: which rows a span shows, duplicate marks,
 * renumbering after a delete, yearly sales, summaries, markers, XML export and import, and the
 * per-firm grid layout. The database tests insert rows with plain SQL, load them into a client
 * dataset and compare the outcome with the dataset or the table. A dataset is a snapshot, so after
 * a change in the table it has to be loaded again before its new state can be checked. Import
 * tests follow a longer path: load, export to a file, read the file back, book its rows and query
 * the table. The print and layout tests need no database.
 */
#include "rejestr_vat.h"

#include <eksport_listy.h>
#include <globalne_testowe.h>
#include <bazy_testowe.h>
#include <tdm.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

#include <inifile.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <iterator>

using namespace vimo;
using namespace vimo::registers;
using dane::ClientDataSet;

namespace {

// Describes one register row for dodaj(). Tests fill it by position and leave the tail to the
// defaults, so reordering the fields would silently change what they insert. The text fields are
// bare pointers and do not own their text.
struct Wiersz
{
    const char *typ = "S";
    int war = 0;
    // An empty date is stored as NULL, and so is an empty data2.
    TDate data;
    const char *dowod = "FV/1";
    // Kept as text so that it is parsed to an exact amount. It sets the gross value alone: dodaj()
    // writes net 100 and VAT 23 whatever stands here.
    const char *brutto = "123.00";
    TDate data2{};
};

// GoogleTest builds a new fixture for each test, so each starts with its own temporary database
// and tests cannot see one another's rows.
class RejestrTest : public ::testing::Test
{
protected:
    // The connection is opened in the initialiser list, which works because baza is declared
    // before f and members are initialised in declaration order.
    RejestrTest() : f(baza.connect())
    {
        vimo::testing::ustawGlobalneLogowania(baza);
        okres = rokres{2024, 3};
        dm.FBCONNf = &f;
    }
    ~RejestrTest() override { dm.FBCONNf = nullptr; }

    static TDate d(int y, int m, int dd) { return TDate::fromYmd(y, m, dd); }
    static db::Value dv(TDate t)
    {
        if (t.isEmpty())
            return db::Null{};
        const QDate q = t.toQDate();
        return db::Date{q.year(), q.month(), q.day()};
    }

    // Inserts one live row with lp_rej 0, meaning not yet numbered, and returns its id. The ids
    // come from a generator and grow with each call, so rows of the same date sort in the order
    // the test added them.
    int64_t dodaj(const Wiersz &w)
    {
        const int64_t id = f.nextId("REJ_ID_GEN");
        f.execute("INSERT INTO rej (id, typ_rej, war_rej, data_rej, data_rej_2, dowod, firma, nip, wart_br, netto_a, "
                  "vat_a, lp_rej, skasowany, kto) VALUES (:id, :t, :w, :d, :d2, :dow, 'Kupiec', '7250000000', "
                  ":br, 100, 23, 0, 'N', 'ADM')",
                  db::Params{{"id", id},
                             {"t", w.typ},
                             {"w", w.war},
                             {"d", dv(w.data)},
                             {"d2", dv(w.data2)},
                             {"dow", w.dowod},
                             {"br", Money::parse(w.brutto).value()}});
        return id;
    }
    // Numbers the month that contains the given date. A failed ASSERT returns from this helper
    // before the commit but does not end the calling test.
    void numeruj(const char *typ, int war, TDate od)
    {
        db::Transaction t(f);
        ASSERT_TRUE(Tdm::numeruj_vat(t, QString::fromUtf8(typ), war, od).ok);
        t.commit();
    }
    // The year is fixed at 2024, so rows of other years in these tests are meant to fall outside
    // the span.
    ZakresRejestru zakres(const char *litera, int mm1, int mm2, int war = 0)
    {
        return ZakresRejestru{QString::fromUtf8(litera), war, 2024, mm1, mm2, true};
    }
    // Walks the dataset in its present order and through its present filter, and leaves the cursor
    // at the end. Go back to the first row before reading fields afterwards.
    std::vector<int64_t> ids(ClientDataSet &cds)
    {
        std::vector<int64_t> w;
        for (cds.first(); !cds.eof(); cds.next())
            w.push_back(cds.fieldByName("ID").asLargeInt());
        return w;
    }

    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
    db::Connection f;
    Tdm dm;
};

// The two January rows share a date, so their ids decide: styczen2 was added first and comes first
// despite its name. The whole order is 5 January twice, 10 February, 2 March, although March was
// inserted before them all.
TEST_F(RejestrTest, SalesForAQuarterShowsJanuaryToMarchByDateThenIdAndTAlsoByItsSecondDate)
{
    const int64_t marzec = dodaj({"S", 0, d(2024, 3, 2)});
    const int64_t styczen2 = dodaj({"S", 0, d(2024, 1, 5)});
    const int64_t styczen1 = dodaj({"S", 0, d(2024, 1, 5)});
    dodaj({"S", 0, d(2024, 4, 1)});  // after the span
    dodaj({"S", 0, d(2023, 2, 1)});  // another year
    dodaj({"S", 2, d(2024, 2, 1)});  // correcting variant
    dodaj({"Z", 0, d(2024, 2, 1)});  // another register
    const int64_t luty = dodaj({"S", 0, d(2024, 2, 10)});
    const int64_t usuniety = dodaj({"S", 0, d(2024, 2, 11)});
    f.execute("UPDATE rej SET skasowany='T' WHERE id=:id", db::Params{{"id", usuniety}});

    ClientDataSet cds;
    // The last argument turns the marking of duplicates on. The duplicates test shows what happens
    // when it is off.
    ASSERT_TRUE(wczytaj_rejestr(cds, f, zakres("S", 1, 3), true).ok);
    EXPECT_EQ(ids(cds), (std::vector<int64_t>{styczen2, styczen1, luty, marzec}));

    // T: a row booked in December whose due date falls in February is shown.
    const int64_t t1 = dodaj({"T", 0, d(2023, 12, 20), "WNT/1", "0.00", d(2024, 2, 3)});
    // This row has no second date and qualifies by its first. It follows t1 because the rows are
    // ordered by the first date, December 2023 before January 2024.
    const int64_t t2 = dodaj({"T", 0, d(2024, 1, 20), "WNT/2"});
    dodaj({"S", 0, d(2023, 12, 20), "S/2", "1.00", d(2024, 2, 3)}); // S ignores data_rej_2
    ASSERT_TRUE(wczytaj_rejestr(cds, f, zakres("T", 1, 3), true).ok);
    EXPECT_EQ(ids(cds), (std::vector<int64_t>{t1, t2}));
    ASSERT_TRUE(wczytaj_rejestr(cds, f, zakres("S", 1, 3), true).ok);
    // Still the four rows from above: the December row was not added by its February second date.
    EXPECT_EQ(cds.recordCount(), 4);
}

// The span passed is March to March, yet rows from 2021, from January 2024 and with no date at all
// are expected, so the waiting variant must ignore both year and months.
TEST_F(RejestrTest, WaitingVariantShowsAllItsRowsByIdAndItsTitleHasNoMonths)
{
    const int64_t a = dodaj({"Z", 4, d(2021, 6, 1)});
    const int64_t b = dodaj({"Z", 4, d(2024, 1, 1)});
    const int64_t c = dodaj({"Z", 4, TDate()});
    ClientDataSet cds;
    ASSERT_TRUE(wczytaj_rejestr(cds, f, zakres("Z", 3, 3, kOczekujacy), true).ok);
    EXPECT_EQ(ids(cds), (std::vector<int64_t>{a, b, c}));

    // Months 1 and 3 are passed here too but do not reach the title. In the other variants a span
    // of one month is named once, as in "Maj ", and the title keeps a trailing space.
    EXPECT_EQ(tytulRejestru(nazwaRejestru(QStringLiteral("zakupu"), kOczekujacy, 1, 3), kOczekujacy),
              QStringLiteral("OCZEKUJĄCY Rejestr VAT zakupu"));
    EXPECT_EQ(tytulRejestru(nazwaRejestru(QStringLiteral("sprzedaży"), 0, 1, 3), 0),
              QStringLiteral("Rejestr VAT sprzedaży: Styczeń - Marzec "));
    EXPECT_EQ(tytulRejestru(nazwaRejestru(QStringLiteral("sprzedaży"), 2, 5, 5), 2),
              QStringLiteral("KORYGUJĄCY Rejestr VAT sprzedaży: Maj "));
    // A number that stands for no register gives the name "nieznany" instead of failing.
    EXPECT_EQ(opisRejestru(0).nazwa, QStringLiteral("nieznany"));
    EXPECT_EQ(opisRejestru(5).litera, QStringLiteral("T"));
}

TEST_F(RejestrTest, DuplicatesAreMarkedOnTheClientWithNoNumberInTheStatement)
{
    // A document number that would break a statement built from the numbers.
    const char *zly = "FV/1') OR 1=1 --";
    const int64_t a = dodaj({"S", 0, d(2024, 3, 1), zly});
    // The same number with two trailing spaces. It must still count as a duplicate of the first,
    // so numbers are compared without trailing spaces.
    const int64_t b = dodaj({"S", 0, d(2024, 3, 2), "FV/1') OR 1=1 --  "});
    const int64_t c = dodaj({"S", 0, d(2024, 3, 3), "FV/2"});
    // The statement is examined as text: with duplicates in the table, no document number may
    // appear in it.
    const ZapytanieRejestru q = buduj_sql_rejestru(zakres("S", 3, 3));
    EXPECT_EQ(q.sql.find("FV/"), std::string::npos);

    ClientDataSet cds;
    ASSERT_TRUE(wczytaj_rejestr(cds, f, zakres("S", 3, 3), true).ok);
    std::map<int64_t, QString> zn;
    for (cds.first(); !cds.eof(); cds.next())
        zn[cds.fieldByName("ID").asLargeInt()] = cds.fieldByName("ZD_NR").value().toString().c_str();
    EXPECT_EQ(zn[a], QStringLiteral("*"));
    EXPECT_EQ(zn[b], QStringLiteral("*"));
    EXPECT_EQ(zn[c], QStringLiteral(" "));
    // The marks are written into the dataset after loading but must not count as edits made by the
    // user.
    EXPECT_EQ(cds.changeCount(), 0);

    // After one of them is deleted the other shows " ".
    ASSERT_TRUE(usun_pozycje(f, b, QStringLiteral("ADM")).ok);
    ASSERT_TRUE(wczytaj_rejestr(cds, f, zakres("S", 3, 3), true).ok);
    for (cds.first(); !cds.eof(); cds.next())
        EXPECT_EQ(cds.fieldByName("ZD_NR").value().toString(), " ");
    // Marking switched off leaves every row blank.
    dodaj({"S", 0, d(2024, 3, 4), "FV/2"});
    // FV/2 now occurs twice, so the blank marks come from the switch and not from a lack of
    // duplicates.
    ASSERT_TRUE(wczytaj_rejestr(cds, f, zakres("S", 3, 3), false).ok);
    for (cds.first(); !cds.eof(); cds.next())
        EXPECT_EQ(cds.fieldByName("ZD_NR").value().toString(), " ");
}

// The limit is strict: exactly 5 000 000.00 keeps the normal look, and one hundredth more turns it
// red and bold.
TEST_F(RejestrTest, YearlyGrossSalesAboveFiveMillionTurnRedAndBold)
{
    EXPECT_EQ(wygladSprzedazyRoku(Money::fromUnits(5000000)).kolor, 0x000080u);
    EXPECT_FALSE(wygladSprzedazyRoku(Money::fromUnits(5000000)).pogrubiona);
    EXPECT_EQ(wygladSprzedazyRoku(Money::parse("5000000.01").value()).kolor, clRed);
    EXPECT_TRUE(wygladSprzedazyRoku(Money::parse("5000000.01").value()).pogrubiona);

    // Two halves on the first and last day of the year add up to exactly the limit, so losing
    // either edge day, or counting one of the 9.99 rows, would change the sum.
    dodaj({"S", 0, d(2024, 1, 1), "A", "2500000.00"});
    dodaj({"S", 0, d(2024, 12, 31), "B", "2500000.00"});
    dodaj({"S", 2, d(2024, 5, 1), "K", "9.99"});       // correcting: not counted
    dodaj({"S", 0, d(2025, 1, 1), "N", "9.99"});       // next year
    EXPECT_EQ(sprzedazBruttoRoku(f, 2024), Money::fromUnits(5000000));
    EXPECT_EQ(wygladSprzedazyRoku(sprzedazBruttoRoku(f, 2024)).tekst, QStringLiteral("5 000 000,00"));
    // 5 000 000.00 + 0.01 crosses the limit.
    dodaj({"S", 0, d(2024, 6, 1), "C", "0.01"});
    EXPECT_TRUE(wygladSprzedazyRoku(sprzedazBruttoRoku(f, 2024)).pogrubiona);
}

// Numbers run separately within each month. March starts as a=1, b=2, c=3; after b is deleted c
// moves up to 2, while the April row keeps its own 1.
TEST_F(RejestrTest, ADeleteRenumbersTheMonthAndTheLastChangeReportsIt)
{
    const int64_t a = dodaj({"Z", 0, d(2024, 3, 1)});
    const int64_t b = dodaj({"Z", 0, d(2024, 3, 5)});
    const int64_t c = dodaj({"Z", 0, d(2024, 3, 9)});
    const int64_t kwiecien = dodaj({"Z", 0, d(2024, 4, 1)});
    numeruj("Z", 0, d(2024, 3, 1));
    numeruj("Z", 0, d(2024, 4, 1));
    EXPECT_EQ(f.queryValue("SELECT lp_rej FROM rej WHERE id=:i", db::Params{{"i", c}}).toInt(), 3);
    // January has no recorded change, so the line is empty even though rows of other months exist.
    EXPECT_EQ(ostatnia_zmiana(f, zakres("Z", 1, 1)).linia1, QString());

    ASSERT_TRUE(usun_pozycje(f, b, QStringLiteral("ADM")).ok);
    EXPECT_EQ(f.queryValue("SELECT lp_rej FROM rej WHERE id=:i", db::Params{{"i", a}}).toInt(), 1);
    EXPECT_EQ(f.queryValue("SELECT lp_rej FROM rej WHERE id=:i", db::Params{{"i", c}}).toInt(), 2);
    EXPECT_EQ(f.queryValue("SELECT lp_rej FROM rej WHERE id=:i", db::Params{{"i", kwiecien}}).toInt(), 1);
    // The deleted row stays in the table marked "T"; it merely stops being shown and numbered.
    EXPECT_EQ(f.queryValue("SELECT skasowany FROM rej WHERE id=:i", db::Params{{"i", b}}).toTrimmed(), "T");

    ClientDataSet cds;
    ASSERT_TRUE(wczytaj_rejestr(cds, f, zakres("Z", 3, 3), true).ok);
    EXPECT_EQ(ids(cds), (std::vector<int64_t>{a, c}));
    const OstatniaZmiana o = ostatnia_zmiana(f, zakres("Z", 3, 3));
    EXPECT_EQ(o.linia1, QStringLiteral("Ostatnia zmiana danych w rejestrze: Usunięcie zapisu (Id=")
                            + QString::number(b) + u')');
    EXPECT_TRUE(o.linia2.startsWith(QStringLiteral("Wykonana przez ADM, w dniu "))) << o.linia2.toStdString();

    // Deleting an id that does not exist is reported as a failure, not ignored.
    EXPECT_FALSE(usun_pozycje(f, 999999, QStringLiteral("ADM")).ok);
}

// Covers both sides of the limit with the same data: 1001 rows are refused, and the same dataset
// with one row filtered out is written and compared value by value.
TEST_F(RejestrTest, ExportRefusesMoreThanAThousandRowsAndAThousandReadBackWithTheSameValues)
{
    {
        // One prepared statement in one transaction inserts the rows, and the block ends before
        // they are read. The ids are set by hand from 1 to 1001 and do not come from the
        // generator.
        db::Transaction t(f);
        db::Statement st(t, "INSERT INTO rej (id, typ_rej, war_rej, data_rej, dowod, firma, wart_br, netto_a, vat_a, "
                            "gtu_05, lp_rej, skasowany, kto) VALUES (:id, 'S', 0, :d, :dow, 'Żółw', :br, :n, :v, 1, "
                            ":lp, 'N', 'ADM')");
        // The day is 1 + i % 28, so it stays within 1 to 28 and row 28 falls on the 1st. Date
        // order therefore differs from id order, which gives the order check below something to
        // catch. Row 1 has net 100.01, VAT 23.00 and gross 123.01.
        for (int i = 1; i <= 1001; ++i)
            st.bind("id", i)
                .bind("d", db::Date{2024, 3, 1 + i % 28})
                .bind("dow", "FV/" + std::to_string(i))
                .bind("br", *Money::fromScaled(12300 + i, 2))
                .bind("n", *Money::fromScaled(10000 + i, 2))
                .bind("v", *Money::fromScaled(2300, 2))
                .bind("lp", i)
                .execute(t);
        t.commit();
    }
    ClientDataSet cds;
    ASSERT_TRUE(wczytaj_rejestr(cds, f, zakres("S", 3, 3), true).ok);
    ASSERT_EQ(cds.recordCount(), 1001);
    EXPECT_EQ(odmowaEksportu(cds).first, QStringLiteral("Tabela zawiera ponad 1000 pozycji"));
    // The file name is built from the register letter, the variant, the firm number and the date.
    const QString plik = QString::fromStdString(baza.filePath("")) + u'/'
                         + nazwaPlikuEksportu(QStringLiteral("S"), 0, 12, d(2024, 3, 15));
    EXPECT_TRUE(plik.endsWith(QStringLiteral("/Exp_Rejestr_S_0_F12_2024-03-15.xml")));
    // An export returns an empty string on success and the reason otherwise. A refused one must
    // not leave a file behind.
    EXPECT_FALSE(eksportuj_rejestr(cds, f, plik).isEmpty());
    EXPECT_FALSE(QFile::exists(plik));

    // A filter leaves 1000 rows: those are written, in the browser's order.
    cds.setFilter(QStringLiteral("ID<>500"));
    // Filtering out id 500 leaves 1001 - 1 = 1000 rows, the largest number allowed. The limit
    // therefore applies to the rows shown, not to the rows loaded.
    cds.setFiltered(true);
    ASSERT_EQ(cds.recordCount(), 1000);
    EXPECT_TRUE(odmowaEksportu(cds).first.isEmpty());
    ASSERT_EQ(eksportuj_rejestr(cds, f, plik), QString());

    ClientDataSet wczytany;
    ASSERT_EQ(grids::wczytajXml(plik, wczytany), QString());
    ASSERT_EQ(wczytany.recordCount(), 1000);
    // KIEDY is a column the insert did not name and GTU_05 one it filled; the file has to carry
    // both.
    EXPECT_NE(wczytany.findField("KIEDY"), nullptr);
    EXPECT_NE(wczytany.findField("GTU_05"), nullptr);
    // The query repeats the filter and the expected order, so row i here corresponds to row i of
    // both datasets. The loop advances the three together, and an ASSERT stops at the first
    // difference instead of reporting thousands.
    const db::QueryResult baz = f.query("SELECT * FROM rej WHERE id<>500 ORDER BY data_rej, id");
    cds.first();
    wczytany.first();
    for (size_t i = 0; i < baz.size(); ++i, wczytany.next(), cds.next()) {
        ASSERT_EQ(wczytany.fieldByName("ID").asLargeInt(), cds.fieldByName("ID").asLargeInt());
        for (size_t k = 0; k < baz.columns.size(); ++k)
            ASSERT_EQ(wczytany.fieldByName(baz.columns[k].name).value().toString(), baz.rows[i][k].toString())
                << baz.columns[k].name << " row " << i;
    }

    // An empty browser refuses too.
    ASSERT_TRUE(wczytaj_rejestr(cds, f, zakres("S", 5, 5), true).ok);
    EXPECT_EQ(odmowaEksportu(cds).first, QStringLiteral("Tabela pusta"));
}

// Adds to the register fixture an export helper and a fixed time for the import.
class ImportTest : public RejestrTest
{
protected:
    // Exports the shown rows of a register and returns the loaded file.
    QString eksport(const char *litera, int mm1, int mm2, int war = 0)
    {
        // The result is the path of the written file, which the caller then loads. EXPECT is used
        // because ASSERT cannot return from a function that has a result. The name depends on the
        // letter alone, so a second export of the same register uses the same path.
        ClientDataSet cds;
        EXPECT_TRUE(wczytaj_rejestr(cds, f, zakres(litera, mm1, mm2, war), true).ok);
        const QString plik = QString::fromStdString(baza.filePath("")) + QStringLiteral("/eksport_") + litera + ".xml";
        EXPECT_EQ(eksportuj_rejestr(cds, f, plik), QString());
        return plik;
    }
    // 10 * 3600 * 1000 milliseconds is ten o'clock. Handing the time to the import makes the KIEDY
    // value of the booked rows predictable.
    TDateTime teraz{TDate::fromYmd(2024, 3, 20), 10 * 3600 * 1000};
};

// A row whose stored name holds a control character (a paste before the
// fields dropped it) is named with its field before anything is written,
// never "Błąd tworzenia dokumentu XML" at the end of the document; put
// right, every row is exported and read back.
TEST_F(ImportTest, AStoredTextNoFileMayHoldIsNamedWithItsRowBeforeWriting)
{
    dodaj({"S", 0, d(2024, 3, 1), "FV/1"});
    dodaj({"S", 0, d(2024, 3, 2), "FV/2"});
    dodaj({"S", 0, d(2024, 3, 3), "FV/3"});
    // The character is put in by SQL, bypassing the edit fields. This row has the second date of
    // three, so the message must name it as row 2, counting from one.
    f.execute("UPDATE rej SET firma = 'Odbiorca' || ascii_char(1) || ' sp. z o.o.' WHERE dowod = 'FV/2'");
    ClientDataSet cds;
    ASSERT_TRUE(wczytaj_rejestr(cds, f, zakres("S", 3, 3), true).ok);
    const QString plik = QString::fromStdString(baza.filePath("")) + QStringLiteral("/eksport_znak.xml");
    EXPECT_EQ(eksportuj_rejestr(cds, f, plik),
              QStringLiteral("Wiersz 2, pole FIRMA: znak U+0001, którego nie może zawierać plik XML"));
    EXPECT_FALSE(QFile::exists(plik));

    f.execute("UPDATE rej SET firma = 'Odbiorca sp. z o.o.' WHERE dowod = 'FV/2'");
    // The dataset still holds the old text, so the corrected row has to be loaded again before the
    // export.
    ASSERT_TRUE(wczytaj_rejestr(cds, f, zakres("S", 3, 3), true).ok);
    ASSERT_EQ(eksportuj_rejestr(cds, f, plik), QString());
    ClientDataSet wczytany;
    ASSERT_EQ(grids::wczytajXml(plik, wczytany), QString());
    EXPECT_EQ(wczytany.recordCount(), 3);
}

TEST_F(ImportTest, BooksOnlyTheSpansRowsOfTheRegisterAsNewRowsAndRenumbersInOneStep)
{
    dodaj({"S", 0, d(2024, 3, 1), "M1"});
    dodaj({"S", 0, d(2024, 4, 2), "K1"});
    dodaj({"S", 0, d(2024, 4, 3), "K2"});
    const QString plik = eksport("S", 3, 4);
    // Runs after the export, so it touches just the three original rows. The booked rows must have
    // NULL in these columns.
    f.execute("UPDATE rej SET id_wkpr=77, lp_migr=5");

    ClientDataSet ds;
    ASSERT_EQ(grids::wczytajXml(plik, ds), QString());
    EXPECT_EQ(sprawdzPlikImportu(ds, QStringLiteral("S")), QString());
    // The file covers March and April but the span is April alone: K1 and K2 are booked, and M1 is
    // left out and reported by number and date.
    const WynikImportu w = importuj_rejestr(ds, f, zakres("S", 4, 4), QStringLiteral("ADM"), teraz);
    ASSERT_TRUE(w.ok) << w.blad.toStdString();
    EXPECT_EQ(w.zaksiegowano, 2);
    EXPECT_EQ(w.pominieteRubryki, 0);
    // The row of March, outside the span, is named for the bookkeeper.
    EXPECT_EQ(w.pozaOkresem, QStringList{QStringLiteral("M1 z ") + Tdm::mydatetostr(d(2024, 3, 1))});
    // The import signs its rows with the operator's login followed by "^", which is how these
    // tests tell them from the originals.
    const db::QueryResult nowe = f.query("SELECT dowod, kto, id_wkpr, id_wrycz, lp_migr, lp_rej, kiedy FROM rej "
                                         "WHERE kto='ADM^' ORDER BY lp_rej");
    ASSERT_EQ(nowe.size(), 2u);
    EXPECT_EQ(nowe.rows[0][0].toTrimmed(), "K1");
    EXPECT_TRUE(nowe.rows[0][2].isNull());
    EXPECT_TRUE(nowe.rows[0][3].isNull());
    EXPECT_TRUE(nowe.rows[0][4].isNull());
    EXPECT_EQ(nowe.rows[0][6].toTimestamp().date, (db::Date{2024, 3, 20}));
    // April now holds four rows, numbered 1..4 by date and id.
    EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM rej WHERE typ_rej='S' AND EXTRACT(MONTH FROM data_rej)=4").toInt(),
              4);
    // By date and then id, the original K1 gets 1, its booked copy 2, the original K2 3 and its
    // copy 4.
    EXPECT_EQ(f.queryValue("SELECT MAX(lp_rej) FROM rej WHERE typ_rej='S' AND EXTRACT(MONTH FROM data_rej)=4").toInt(),
              4);
    // A second import books them once more under new ids.
    ASSERT_TRUE(importuj_rejestr(ds, f, zakres("S", 4, 4), QStringLiteral("ADM"), teraz).ok);
    // Two rows from each of two imports give four different ids, so importing a file twice is not
    // blocked and overwrites nothing.
    EXPECT_EQ(f.queryValue("SELECT COUNT(DISTINCT id) FROM rej WHERE kto='ADM^'").toInt(), 4);
}

// The data packet moves a register between firms: every column of the rows
// exported on one firm reaches the other as it was, but for the columns the
// import sets itself; a file of our own older format still books.
TEST_F(ImportTest, APacketExportedOnOneFirmBooksTheSameRowsIntoAnotherAndAnOldFileStillBooks)
{
    // The quotes, the ampersand, the angle brackets and the Polish letters must survive being
    // escaped in XML and read back.
    const int64_t a = dodaj({"Z", 0, d(2024, 3, 4), "FV \"1\" & <ąę>"});
    const int64_t b = dodaj({"Z", 0, d(2024, 3, 9), "FV/2"});
    // Chosen to be easy to damage on the way: a line break inside a text, a rate with four
    // decimals, a negative amount below one and a time with seconds.
    f.execute("UPDATE rej SET data_zaku=:z, data_wply=:w, uwagi='Żółć\r\ndruga', kurs=4.3125, waluta='EUR', "
              "netto_b=-0.05, vat_b=0.01, mk=1, j_mpp=1, aktywnosc='XX0', kiedy=:k WHERE id=:i",
              db::Params{{"z", db::Date{2024, 3, 1}}, {"w", db::Date{2024, 3, 2}},
                         {"k", db::Timestamp{db::Date{2024, 3, 5}, db::Time{10, 11, 12, 0}}}, {"i", a}});
    // Numbering before the export gives both rows a distinct lp_rej, and the comparison below
    // pairs the rows of the two firms by it.
    numeruj("Z", 0, d(2024, 3, 1));
    const QString plik = eksport("Z", 3, 3);
    // The raw bytes are checked because a read-back by our own reader would not show that the
    // format itself had changed.
    QFile pf(plik);
    ASSERT_TRUE(pf.open(QIODevice::ReadOnly));
    const QByteArray tresc = pf.readAll();
    EXPECT_TRUE(tresc.contains("<DATAPACKET Version=\"2.0\">")) << tresc.left(200).toStdString();
    EXPECT_TRUE(tresc.contains("attrname=\"NETTO_B\" fieldtype=\"fixed"));
    EXPECT_TRUE(tresc.contains("DATA_ZAKU=\"20240301\""));

    // The same rows in our own older format, as the export wrote them before.
    ClientDataSet stary;
    ASSERT_EQ(grids::wczytajXml(plik, stary), QString());
    const QString plikStary = QString::fromStdString(baza.filePath("")) + QStringLiteral("/stary.xml");
    // Writes the rows just read from the packet in the older format, so both files describe the
    // same data and one comparison serves both.
    ASSERT_EQ(grids::zapiszXml(stary, plikStary), QString());

    db::testing::TempDatabase druga{vimo::testing::opcjeBazyFirmy()};
    db::Connection g = druga.connect();
    // The import fills these columns itself, so they may differ between the firms. Every other
    // column of the table is compared, including those added later.
    const char *pomijane[] = {"ID", "KTO", "KIEDY", "ID_WKPR", "ID_WRYCZ", "LP_MIGR"};
    // Values are looked up by column name in the second firm, so the comparison does not depend on
    // column order. An ASSERT in here leaves just the lambda.
    auto porownaj = [&](const char *opis) {
        const db::QueryResult z = f.query("SELECT * FROM rej WHERE id IN (:a, :b) ORDER BY lp_rej",
                                          db::Params{{"a", a}, {"b", b}});
        const db::QueryResult n = g.query("SELECT * FROM rej ORDER BY lp_rej");
        ASSERT_EQ(n.size(), 2u) << opis;
        for (size_t i = 0; i < 2; ++i)
            for (size_t k = 0; k < z.columns.size(); ++k) {
                const std::string &kol = z.columns[k].name;
                if (std::find(std::begin(pomijane), std::end(pomijane), kol) != std::end(pomijane))
                    continue;
                EXPECT_EQ(n.at(i, kol.c_str()).toString(), z.rows[i][k].toString()) << opis << " " << kol << " " << i;
            }
    };
    for (const QString &p : {plik, plikStary}) {
        ClientDataSet ds;
        ASSERT_EQ(grids::wczytajXml(p, ds), QString());
        ASSERT_EQ(ds.recordCount(), 2);
        // The data module has to point at the second firm during the import. It is switched back
        // before the result is asserted, so a failed ASSERT cannot leave it pointing at g, which
        // ends with this test.
        dm.FBCONNf = &g;
        const WynikImportu w = importuj_rejestr(ds, g, zakres("Z", 3, 3), QStringLiteral("ADM"), teraz);
        dm.FBCONNf = &f;
        ASSERT_TRUE(w.ok) << w.blad.toStdString();
        EXPECT_EQ(w.zaksiegowano, 2);
        EXPECT_EQ(w.pominieteRubryki, 0);
        porownaj(p == plik ? "pakiet" : "stary");
        // Empties the second firm so that the older file also starts from no rows and the expected
        // count is again two.
        g.execute("DELETE FROM rej");
    }
}

TEST_F(ImportTest, AFileOfAnotherRegisterOrVariantOrWithDeletedRowsBooksNothingOfThem)
{
    dodaj({"S", 0, d(2024, 3, 1), "S1"});
    const QString plikS = eksport("S", 3, 3);
    ClientDataSet ds;
    ASSERT_EQ(grids::wczytajXml(plikS, ds), QString());
    EXPECT_EQ(sprawdzPlikImportu(ds, QStringLiteral("Z")), QStringLiteral("dotyczących wybranego rejestru."));
    const int przed = f.queryValue("SELECT COUNT(*) FROM rej").toInt();
    // The check before the import and the import itself are separate, and both must refuse the
    // file.
    const WynikImportu w = importuj_rejestr(ds, f, zakres("Z", 3, 3), QStringLiteral("ADM"), teraz);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM rej").toInt(), przed);

    // A hand-made file: one row of the correcting variant, one deleted, one good.
    ClientDataSet mix;
    ASSERT_EQ(grids::wczytajXml(plikS, mix), QString());
    // A copy of the row, since load() further down replaces the contents of mix.
    const auto wzor = std::vector<db::Value>(mix.row(0));
    // Three copies of a valid row, each then changed in one column. Only the last, DOBRY, still
    // belongs to the register, so one row is booked; the two others are left out without making
    // the import fail.
    std::vector<std::vector<db::Value>> w3(3, wzor);
    const auto k = [&](const char *n) { return static_cast<size_t>(mix.fieldByName(n).index()); };
    w3[0][k("WAR_REJ")] = db::Value(2);
    w3[1][k("SKASOWANY")] = db::Value("T");
    w3[2][k("DOWOD")] = db::Value("DOBRY");
    std::vector<dane::TFieldDef> defs = mix.fieldDefs();
    mix.load(defs, w3);
    const WynikImportu w2 = importuj_rejestr(mix, f, zakres("S", 3, 3), QStringLiteral("ADM"), teraz);
    ASSERT_TRUE(w2.ok) << w2.blad.toStdString();
    EXPECT_EQ(w2.zaksiegowano, 1);
    EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM rej WHERE kto='ADM^'").toInt(), 1);
    EXPECT_EQ(f.queryValue("SELECT dowod FROM rej WHERE kto='ADM^'").toTrimmed(), "DOBRY");

    // A file without typ_rej is no register file.
    ClientDataSet obcy;
    // A dataset with no TYP_REJ column gets a different message from a file of the wrong register.
    obcy.load({dane::TFieldDef{"NAZWA", dane::TFieldType::ftWideString, 10}}, {{db::Value("x")}});
    EXPECT_EQ(sprawdzPlikImportu(obcy, QStringLiteral("S")), QStringLiteral("dotyczących rejestrów VAT."));
}

TEST_F(ImportTest, AnUnknownColumnIsSkippedAndCountedAndARejectedRowBooksNothing)
{
    dodaj({"K", 0, d(2024, 3, 1), "K1"});
    dodaj({"K", 0, d(2024, 3, 2), "K2"});
    ClientDataSet ds;
    ASSERT_EQ(grids::wczytajXml(eksport("K", 3, 3), ds), QString());
    std::vector<dane::TFieldDef> defs = ds.fieldDefs();
    // The column is added to the definitions, and each row gets a value for it, because rows and
    // definitions must have the same number of entries.
    defs.push_back(dane::TFieldDef{"STARA_RUBRYKA", dane::TFieldType::ftInteger});
    std::vector<std::vector<db::Value>> w;
    for (int i = 0; i < ds.recordCount(); ++i) {
        w.emplace_back(ds.row(i));
        w.back().push_back(db::Value(1));
    }
    ds.load(defs, w);
    const WynikImportu ok = importuj_rejestr(ds, f, zakres("K", 3, 3), QStringLiteral("ADM"), teraz);
    ASSERT_TRUE(ok.ok) << ok.blad.toStdString();
    // Counts columns, not values: two rows carry the unknown column and the result is 1.
    EXPECT_EQ(ok.pominieteRubryki, 1);
    EXPECT_EQ(ok.zaksiegowano, 2);

    // The second row's document number is longer than the column: nothing is booked.
    w[1][static_cast<size_t>(ds.fieldByName("DOWOD").index())] = db::Value(std::string(60, 'X'));
    ds.load(defs, w);
    const int przed = f.queryValue("SELECT COUNT(*) FROM rej").toInt();
    const WynikImportu zle = importuj_rejestr(ds, f, zakres("K", 3, 3), QStringLiteral("ADM"), teraz);
    EXPECT_FALSE(zle.ok);
    EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM rej").toInt(), przed);
}

// The year given to the summary is separate from the dates of the rows: the same 2024 rows of
// register T are summed once under the rules of 2021.
TEST_F(RejestrTest, SummarySumsExactlyAndKeepsFpAndArticleRowsApart)
{
    const int64_t a = dodaj({"S", 0, d(2024, 3, 1)});
    const int64_t b = dodaj({"S", 0, d(2024, 3, 2)});
    const int64_t c = dodaj({"S", 0, d(2024, 3, 3)});
    const int64_t fp = dodaj({"S", 0, d(2024, 3, 4)});
    // Three rows of 0.01 must give exactly 0.03. The fourth row is left with net 100 and VAT 23
    // from dodaj(), and these are the amounts expected in the FP row.
    f.execute("UPDATE rej SET netto_a=0.01, vat_a=0 WHERE id IN (:a, :b, :c)", db::Params{{"a", a}, {"b", b}, {"c", c}});
    f.execute("UPDATE rej SET netto_vptk=100, art100='T' WHERE id=:a", db::Params{{"a", a}});
    f.execute("UPDATE rej SET fp=1 WHERE id=:i", db::Params{{"i", fp}});
    ClientDataSet cds;
    ASSERT_TRUE(wczytaj_rejestr(cds, f, zakres("S", 3, 3), true).ok);
    const Podsumowanie p = podsumuj_rejestr(cds, QStringLiteral("S"), 2024);
    EXPECT_EQ(p.wiersz(QStringLiteral("Opodatkowana 23%"))->netto, Money::parse("0.03").value());
    EXPECT_EQ(p.wiersz(QStringLiteral("Poza terytorium kraju"))->netto, Money::fromUnits(100));
    EXPECT_EQ(p.wiersz(QStringLiteral("w tym art. 100"))->netto, Money::fromUnits(100));
    // 0.03 + 100 = 100.03: the art. 100 row repeats an amount already counted above it and is not
    // added again, and the FP row stays outside the total.
    EXPECT_EQ(p.wiersz(QStringLiteral("RAZEM"))->netto, Money::parse("100.03").value());
    EXPECT_EQ(p.wiersz(QStringLiteral("Sprzedaż FP"))->netto, Money::fromUnits(100));
    EXPECT_EQ(p.wiersz(QStringLiteral("Sprzedaż FP"))->vat, Money::fromUnits(23));

    // A filter sums only the filtered rows.
    cds.setFilter(QStringLiteral("ID=") + QString::number(b));
    cds.setFiltered(true);
    EXPECT_EQ(podsumuj_rejestr(cds, QStringLiteral("S"), 2024).wiersz(QStringLiteral("RAZEM"))->netto,
              Money::parse("0.01").value());
    // The same dataset is loaded again for the other registers below, so the filter is switched
    // off first.
    cds.setFiltered(false);

    // T of 2021 without reverse charge hides the row; with an amount returns "T".
    const int64_t t = dodaj({"T", 0, d(2024, 3, 1)});
    ASSERT_TRUE(wczytaj_rejestr(cds, f, zakres("T", 3, 3), true).ok);
    Podsumowanie pt = podsumuj_rejestr(cds, QStringLiteral("T"), 2021);
    EXPECT_EQ(pt.retv, QString());
    // With no reverse charge amount the row is still found in the summary, but marked as not
    // visible.
    EXPECT_FALSE(pt.wiersz(QStringLiteral("Dostawa, podatnikiem jest nabywca (pkt. 7, 8)"))->widoczny);
    f.execute("UPDATE rej SET netto_e=10 WHERE id=:i", db::Params{{"i", t}});
    ASSERT_TRUE(wczytaj_rejestr(cds, f, zakres("T", 3, 3), true).ok);
    EXPECT_EQ(podsumuj_rejestr(cds, QStringLiteral("T"), 2021).retv, QStringLiteral("T"));

    // Costs with odl_vat 0 count nowhere.
    const int64_t k0 = dodaj({"K", 0, d(2024, 3, 1)});
    const int64_t k1 = dodaj({"K", 0, d(2024, 3, 1)});
    // Both cost rows also hold net 100 from dodaj(). The expected total of 10 shows that the cost
    // register sums netto_koszt, and that the 50 with odl_vat 0 is left out.
    f.execute("UPDATE rej SET netto_koszt=50, vat_koszt=5, odl_vat=0 WHERE id=:i", db::Params{{"i", k0}});
    f.execute("UPDATE rej SET netto_koszt=10, vat_koszt=1, odl_vat=1 WHERE id=:i", db::Params{{"i", k1}});
    ASSERT_TRUE(wczytaj_rejestr(cds, f, zakres("K", 3, 3), true).ok);
    EXPECT_EQ(podsumuj_rejestr(cds, QStringLiteral("K"), 2024).wiersz(QStringLiteral("RAZEM"))->netto,
              Money::fromUnits(10));

    // An auxiliary row with rd "Sz" counts in the (-) rows.
    const int64_t pa = dodaj({"P", 0, d(2024, 3, 1)});
    f.execute("UPDATE rej SET vat_koszt=7, rd='Sz' WHERE id=:i", db::Params{{"i", pa}});
    ASSERT_TRUE(wczytaj_rejestr(cds, f, zakres("P", 3, 3), true).ok);
    const Podsumowanie pp = podsumuj_rejestr(cds, QStringLiteral("P"), 2024);
    // The 7 goes to the minus row, and the plus row stays at zero, so the amount is counted on one
    // side only.
    EXPECT_EQ(pp.wiersz(QStringLiteral("VAT należny (-)"))->vat, Money::fromUnits(7));
    EXPECT_EQ(pp.wiersz(QStringLiteral("VAT należny (+)"))->vat, Money());
}

// Both rows start with gtu_01 and j_mpp set. The filter shows just a, so b must keep its values,
// and gtu_01 of a must also stay, being in neither the list to set nor the list to clear.
TEST_F(RejestrTest, MarkersChangeOnlyTheShownRowsAndOnlyTheTickedColumns)
{
    const int64_t a = dodaj({"S", 0, d(2024, 3, 1)});
    const int64_t b = dodaj({"S", 0, d(2024, 3, 2)});
    f.execute("UPDATE rej SET gtu_01=1, j_mpp=1");
    ClientDataSet cds;
    ASSERT_TRUE(wczytaj_rejestr(cds, f, zakres("S", 3, 3), true).ok);
    cds.setFilter(QStringLiteral("ID=") + QString::number(a));
    cds.setFiltered(true);
    ASSERT_TRUE(ustaw_znaczniki(cds, f, QStringLiteral("S"), {QStringLiteral("GTU_05")}, {QStringLiteral("MPP")}).ok);
    // A column name cannot be passed as a parameter, so it is joined into the statement; the id is
    // bound.
    auto znacz = [&](int64_t id, const char *k) {
        return f.queryValue(std::string("SELECT ") + k + " FROM rej WHERE id=:i", db::Params{{"i", id}}).toInt();
    };
    EXPECT_EQ(znacz(a, "gtu_05"), 1);
    EXPECT_EQ(znacz(a, "gtu_01"), 1);
    EXPECT_EQ(znacz(a, "j_mpp"), 0);
    EXPECT_EQ(znacz(b, "gtu_05"), 0);
    EXPECT_EQ(znacz(b, "j_mpp"), 1);
    // The marker is called MPP in the list but its column is J_MPP.
    EXPECT_NE(sqlZnacznikow(QStringLiteral("Z"), {}, {QStringLiteral("MPP")}).find("J_MPP=0"), std::string::npos);
    // An empty dataset runs nothing and succeeds.
    ASSERT_TRUE(wczytaj_rejestr(cds, f, zakres("S", 6, 6), true).ok);
    EXPECT_TRUE(ustaw_znaczniki(cds, f, QStringLiteral("S"), {QStringLiteral("GTU_05")}, {}).ok);
}

} // namespace

// Works on a summary filled in by hand, so it tests the layout of the lines and not the sums.
TEST(PodsumowanieDruk, LinesKeepTheirFieldsAndListTheFilters)
{
    Podsumowanie p;
    auto z = [](const char *t) { return Money::parse(t).value(); };
    p.wiersze = {{QStringLiteral("Zwolniona"), z("1500.50"), {}},
                 {QStringLiteral("Poza terytorium kraju"), z("100"), {}},
                 {QStringLiteral("w tym art. 100"), z("100"), {}},
                 {QStringLiteral("Opodatkowana 23%"), z("1234567.89"), z("283950.61")},
                 {QStringLiteral("RAZEM"), z("1236168.39"), z("283950.61")}};
    // Each filter is a pair, the expression and the text shown to the user. The printout uses the
    // second.
    const aos filtry{{QStringLiteral("NIP='1'"), QStringLiteral("NIP = 1")}};
    const QStringList l = liniePodsumowania(QStringLiteral("S"), p, filtry);
    // Stops here if there are too few lines, before the indexing below would read past the end.
    ASSERT_GE(l.size(), 8);
    EXPECT_EQ(l[0], QStringLiteral("      Dane przefiltrowane"));
    EXPECT_EQ(l[1], QStringLiteral("       - Filtr 1: NIP = 1"));
    EXPECT_EQ(l[2], QString());
    EXPECT_EQ(l[3], QStringLiteral("      SPRZEDAŻ                          NETTO             VAT"));
    // Caption 20, NETTO 19, VAT 16; rows without VAT end after NETTO; the
    // "w tym" rows start 3 further in with a 16-wide value.
    EXPECT_TRUE(l.contains(QStringLiteral("      Zwolniona                      1 500,50")));
    // Both kinds of row end their net value in the same column: 6 + 20 + 19 = 45 for a normal row
    // and 9 + 20 + 16 = 45 for this one.
    EXPECT_TRUE(l.contains(QStringLiteral("         w tym art. 100                100,00")));
    EXPECT_TRUE(l.contains(QStringLiteral("      Opodatkowana 23%           1 234 567,89      283 950,61")));
    // The summary above has no 0% row, yet the line is printed with a zero: a missing row does not
    // shorten the printout.
    EXPECT_TRUE(l.contains(QStringLiteral("      Opodatkowana 0%                    0,00")));
    EXPECT_EQ(l.last(), QStringLiteral("      ____________________ KONIEC WYDRUKU ____________________"));

    // Costs: the second caption line stands alone; no filters, no header lines.
    Podsumowanie k;
    k.wiersze = {{QStringLiteral("Zakupy dotyczące wyłącznie"), z("10"), z("2.30")}};
    const QStringList lk = liniePodsumowania(QStringLiteral("K"), k, {});
    // Without filters the printout begins directly with the register's heading.
    EXPECT_EQ(lk[0], QStringLiteral("  KOSZTY"));
    // The caption takes two lines. The amounts stand on the first, and the rest of the caption
    // follows on the next line with no amounts.
    const qsizetype i = lk.indexOf(QStringLiteral("  Zakupy dotyczące wyłącznie                            10,00            2,30"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(lk[i + 1], QStringLiteral("  obrotu opodatkowanego"));
}

namespace {

// Returns the bytes without converting line ends, so two readings can be compared exactly. A file
// that cannot be opened gives an empty text.
std::string tekstPliku(const QString &plik)
{
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

} // namespace

// The old section is named by register and variant, GRID_REJS0, and a firm's own section adds its
// number, GRID_REJS0_F12. The copy is made when a firm has no section of its own.
TEST(UkladRejestru, TheOldLayoutBecomesTheFirmsOnceAndLaterChangesStayPerFirm)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plik = dir.filePath(QStringLiteral("grids_ADM.ini"));
    {
        // The inner block closes the file, so its contents are on disk before the copy reads it.
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[GRID_REJS0]\r\nPOLE_DOWOD=120\r\nPOLE_FIRMA=\r\nKOLOR_NIP=255\r\n[GRID_REJZ0_F12]\r\nPOLE_DOWOD=77\r\n"
                "[GRID_REJZ0]\r\nPOLE_DOWOD=99\r\n");
    }
    EXPECT_TRUE(kopiuj_uklad_rejestru(plik, QStringLiteral("S"), 12).isEmpty());
    // This object stays in use across the later copies, so its reads must show what those copies
    // have written to the file since.
    IniFile ini(plik.toStdString());
    EXPECT_EQ(ini.readString("GRID_REJS0_F12", "POLE_DOWOD"), "120");
    EXPECT_EQ(ini.readString("GRID_REJS0_F12", "KOLOR_NIP"), "255");
    // Keys without a value are not copied.
    EXPECT_FALSE(ini.valueExists("GRID_REJS0_F12", "POLE_FIRMA"));
    // The old section stays for the other firms.
    EXPECT_EQ(ini.readString("GRID_REJS0", "POLE_DOWOD"), "120");

    // Once copied, the firm's own changes are not overwritten.
    ASSERT_TRUE(ini.writeString("GRID_REJS0_F12", "POLE_DOWOD", "60").ok());
    // The old section still says 120. Reading 60 afterwards shows that the second call left the
    // firm's section alone.
    EXPECT_TRUE(kopiuj_uklad_rejestru(plik, QStringLiteral("S"), 12).isEmpty());
    EXPECT_EQ(ini.readString("GRID_REJS0_F12", "POLE_DOWOD"), "60");
    // A firm that already had its section keeps it; another firm gets the copy.
    EXPECT_TRUE(kopiuj_uklad_rejestru(plik, QStringLiteral("Z"), 12).isEmpty());
    // Firm 12 keeps its 77 although the old section offers 99; firm 13 has no section and receives
    // the 99.
    EXPECT_EQ(ini.readString("GRID_REJZ0_F12", "POLE_DOWOD"), "77");
    EXPECT_TRUE(kopiuj_uklad_rejestru(plik, QStringLiteral("Z"), 13).isEmpty());
    EXPECT_EQ(ini.readString("GRID_REJZ0_F13", "POLE_DOWOD"), "99");

    // Nothing to copy leaves the file as it was; a missing file is no error.
    const std::string przed = tekstPliku(plik);
    // There is no section for register K. The whole text is compared, so even a rewrite with the
    // same settings in another form would be noticed.
    EXPECT_TRUE(kopiuj_uklad_rejestru(plik, QStringLiteral("K"), 12).isEmpty());
    EXPECT_EQ(tekstPliku(plik), przed);
    EXPECT_TRUE(kopiuj_uklad_rejestru(dir.filePath(QStringLiteral("brak.ini")), QStringLiteral("S"), 12).isEmpty());
    // Looking for a layout must not create the file as a side effect.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("brak.ini"))));

    // A file that cannot be written is reported.
    const QString zablokowany = dir.filePath(QStringLiteral("ro/grids_1.ini"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("ro"))));
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("grids_ADM.ini")), zablokowany));
    // Write permission is taken from the directory, not from the file, so no new file can be made
    // beside it. Firm 14 has no section yet, so the call does have something to write.
    QFile::setPermissions(dir.filePath(QStringLiteral("ro")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The root user is not held back by permission bits, so the write would succeed and the check
    // is left out.
    if (::geteuid() != 0) {
        EXPECT_FALSE(kopiuj_uklad_rejestru(zablokowany, QStringLiteral("S"), 14).isEmpty());
    }
    // Permission is given back so that the temporary directory can delete its contents when it
    // goes out of scope.
    QFile::setPermissions(dir.filePath(QStringLiteral("ro")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
