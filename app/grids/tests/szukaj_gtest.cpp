/*
 * Searches a small in-memory set of four contractors and checks three things after each search:
 * whether a row was found, on which row the cursor stands and what line the user reads. A
 * StanSzukania describes the column, its type and the typed text; wykonaj takes it with a flag for
 * continuing an earlier search and the row to go back to when nothing is found. To continue, the
 * caller first moves the cursor one row on, so the current match is not found again.
 */
#include "szukaj.h"

#include <gtest/gtest.h>

using vimo::dane::TFieldType;

using namespace vimo;
using namespace vimo::grids;
using namespace vimo::dane;

namespace {

struct SzukajTest : ::testing::Test
{
    dane::ClientDataSet ds;

    void SetUp() override
    {
        std::vector<dane::TFieldDef> pola = {
            {"ID", TFieldType::ftInteger, 0, 0, "KONTR", true},
            {"NAZWA", TFieldType::ftWideString, 60, 0, "KONTR", false},
            {"NIP", TFieldType::ftWideString, 20, 0, "KONTR", false},
            {"KWOTA", TFieldType::ftFMTBcd, 0, 2, "KONTR", false},
            {"DATA_DOK", TFieldType::ftDate, 0, 0, "KONTR", false},
        };
        // Amounts are given in grosze with two decimal places, so 9999 is 99.99. The rows around
        // 100.00 differ by one grosz, which the tolerance test relies on.
        auto w = [](int id, const char *nazwa, const char *nip, int64_t grosze, int dzien) {
            return std::vector<db::Value>{db::Value(id), db::Value(nazwa), db::Value(nip),
                                          db::Value(db::ScaledInt{grosze, 2}), db::Value(db::Date{2024, 3, dzien})};
        };
        ds.load(std::move(pola), {w(1, "Zielińska", "111 222 33 44", 9999, 1),
                                  w(2, "Kowalski", "526 000 12 46", 10000, 2),
                                  w(3, "Nowak", "777-888-99-00", 10001, 3),
                                  w(4, "Adamczyk", "", 5000, 4)});
    }

    // The title is the same for each search, so the expected messages can name "Rubryka" whatever
    // the column.
    StanSzukania stan(const char *pole, TFieldType typ, const char *tekst)
    {
        StanSzukania s;
        s.pole = pole;
        s.typ = typ;
        s.tytul = QStringLiteral("Rubryka");
        s.tekst = QString::fromUtf8(tekst);
        return s;
    }

    int id() { return ds.fieldByName("ID").asInteger(); }
};

} // namespace

TEST_F(SzukajTest, SortedByTheColumnFindsByKeyAndNearestPrefix)
{
    // Sorted by name the rows run Adamczyk, Kowalski, Nowak, Zielińska, with ID settling equal
    // names. "kow" is no complete key and has to land on Kowalski.
    ds.addIndex({"index_NAZWA", "NAZWA;ID", false, true, {}});
    ds.setIndexName("index_NAZWA");
    struct { const char *tekst; int id; const char *why; } przypadki[] = {
        {"Nowak", 3, "exact key"},
        {"kow", 2, "the first letters land on the nearest key"},
        {"ZIEL", 1, "case ignored"},
    };
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.why);
        Szukanie s(ds);
        const WynikSzukania w = s.wykonaj(stan("NAZWA", TFieldType::ftWideString, c.tekst), false, 1);
        EXPECT_TRUE(w.znaleziono);
        EXPECT_EQ(id(), c.id);
        EXPECT_EQ(w.linia, QStringLiteral("Jest \"%1\" w rubryce Rubryka").arg(QString::fromUtf8(c.tekst)));
    }
}

TEST_F(SzukajTest, TextInsideValuesFoundByTheSecondPass)
{
    // No index is set here and no name begins with "wals", so the match has to come from looking
    // inside the values: Kowalski.
    Szukanie s(ds);
    const WynikSzukania w = s.wykonaj(stan("NAZWA", TFieldType::ftWideString, "wals"), false, 1);
    EXPECT_TRUE(w.znaleziono);
    EXPECT_EQ(id(), 2);
}

TEST_F(SzukajTest, CaseOptionOffComparesExactly)
{
    StanSzukania st = stan("NAZWA", TFieldType::ftWideString, "nowak");
    // With this option off "nowak" no longer equals "Nowak". The cursor has to end on row 2,
    // passed as the row to return to.
    st.duzeMale = false;
    ds.setRecNo(2);
    Szukanie s(ds);
    const WynikSzukania w = s.wykonaj(st, false, 2);
    EXPECT_FALSE(w.znaleziono);
    EXPECT_EQ(w.linia, QStringLiteral("Nie ma \"nowak\" w rubryce Rubryka"));
    EXPECT_EQ(w.kolor, clRed);
    EXPECT_EQ(id(), 2);
}

TEST_F(SzukajTest, ContinuingAfterTheLastMatchReportsNoMoreAndGoesBack)
{
    // "ak" is in Nowak and Adamczyk... only "Nowak" ends so; K pressed on Nowak.
    const StanSzukania st = stan("NAZWA", TFieldType::ftWideString, "owa");
    // Nowak on row 3 is the current match and the search goes on from row 4, Adamczyk, which has
    // no "owa". The cursor then returns to row 3, and the message says there are no more, not that
    // there is none.
    ds.setRecNo(3);
    const int start = ds.recNo();
    ds.next();
    Szukanie s(ds);
    const WynikSzukania w = s.wykonaj(st, true, start);
    EXPECT_FALSE(w.znaleziono);
    EXPECT_TRUE(w.sygnal);
    EXPECT_EQ(w.linia, QStringLiteral("Nie ma już \"owa\" w rubryce Rubryka"));
    EXPECT_EQ(ds.recNo(), 3);

    // From Zielińska the next "owa" is Kowalski.
    ds.setRecNo(1);
    ds.next();
    const WynikSzukania dalej = s.wykonaj(st, true, 1);
    EXPECT_TRUE(dalej.znaleziono);
    EXPECT_EQ(dalej.linia, QStringLiteral("Jest kolejne \"owa\" w rubryce Rubryka"));
    EXPECT_EQ(id(), 2);
}

TEST_F(SzukajTest, ContinuingOnTheLastRowFindsNothing)
{
    ds.last();
    // This step goes past the end while the last row stays current. Adamczyk does match "Adam",
    // but it is the row the search started from and must not be reported again.
    ds.next();
    Szukanie s(ds);
    const WynikSzukania w = s.wykonaj(stan("NAZWA", TFieldType::ftWideString, "Adam"), true, 4);
    EXPECT_FALSE(w.znaleziono);
    EXPECT_EQ(ds.recNo(), 4);
}

TEST_F(SzukajTest, NipDigitsWhateverTheSeparators)
{
    Szukanie s(ds);
    // The row holds "526 000 12 46" and the typed text has a country prefix and dashes; both come
    // down to the digits 5260001246.
    const WynikSzukania w = s.wykonaj(stan("NIP", TFieldType::ftWideString, "PL 526-000-12-46"), false, 1);
    EXPECT_TRUE(w.znaleziono);
    EXPECT_EQ(id(), 2);
}

TEST_F(SzukajTest, InvalidDateKeepsTheCursorAndSaysSo)
{
    ds.setRecNo(3);
    Szukanie s(ds);
    // February has no 31st day, so there is no date to compare with. The reason goes into prefiks
    // and also opens the message line.
    const WynikSzukania w = s.wykonaj(stan("DATA_DOK", TFieldType::ftDate, "31.02.2024"), false, 3);
    EXPECT_FALSE(w.znaleziono);
    EXPECT_EQ(w.prefiks, QStringLiteral("(Nieprawidłowa data.) "));
    EXPECT_EQ(w.linia, QStringLiteral("(Nieprawidłowa data.) Nie ma \"31.02.2024\" w rubryce Rubryka"));
    EXPECT_EQ(ds.recNo(), 3);
}

TEST_F(SzukajTest, DateWithinDays)
{
    // The latest row is dated 4 March, one day before the date sought: a tolerance of 0 days
    // misses it and 1 day finds it.
    StanSzukania st = stan("DATA_DOK", TFieldType::ftDate, "05.03.2024");
    Szukanie s(ds);
    EXPECT_FALSE(s.wykonaj(st, false, 1).znaleziono);
    st.tolerancjaCalk = 1;
    EXPECT_TRUE(s.wykonaj(st, false, 1).znaleziono);
    EXPECT_EQ(id(), 4);
}

TEST_F(SzukajTest, AmountTolerance)
{
    // Both a comma and a point are read as the decimal sign. 100.005 lies 0.005 from 100.00 and
    // from 100.01, too far without a tolerance. 99,995 with one grosz reaches both 99.99 and
    // 100.00, and the earlier row wins. An id of 0 means no row is expected.
    struct { const char *tekst; int64_t tolerancjaGroszy; int id; const char *why; } przypadki[] = {
        {"100", 0, 2, "100.00 equals 100 within 0.00001"},
        {"100,01", 0, 3, "only the exact grosz"},
        {"100.005", 0, 0, "no row within 0.00001 of half a grosz"},
        {"99,995", 1, 1, "99.99 within a grosz either way, the first row"},
    };
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.why);
        StanSzukania st = stan("KWOTA", TFieldType::ftFMTBcd, c.tekst);
        st.tolerancjaKwoty = StanSzukania::tolerancjaZKwoty(*Money::fromScaled(c.tolerancjaGroszy, 2));
        Szukanie s(ds);
        const WynikSzukania w = s.wykonaj(st, false, 1);
        EXPECT_EQ(w.znaleziono, c.id != 0);
        if (c.id) {
            EXPECT_EQ(id(), c.id);
        }
    }
}

TEST_F(SzukajTest, IntegerTextThatIsNoNumberFindsNothing)
{
    Szukanie s(ds);
    EXPECT_TRUE(s.wykonaj(stan("ID", TFieldType::ftInteger, "3"), false, 1).znaleziono);
    EXPECT_EQ(id(), 3);
    // The set has no column BRAK: the search must end as not found and put the cursor on row 2,
    // although the previous search left it on row 3.
    const WynikSzukania w = s.wykonaj(stan("BRAK", TFieldType::ftInteger, "3"), false, 2);
    EXPECT_FALSE(w.znaleziono);
    EXPECT_EQ(ds.recNo(), 2);
}

TEST_F(SzukajTest, ConfirmedInterruptionEndsWithoutBeep)
{
    int pytan = 0;
    Szukanie s(ds);
    // Asking after every row gives two questions within four rows. The first answer lets the
    // search go on and the second stops it, so pytan must end at exactly 2 and the cursor back on
    // row 2.
    s.coIle = 1;
    s.przerwij = [&] { return ++pytan == 2; }; // "no" first, then "yes"
    const WynikSzukania w = s.wykonaj(stan("NAZWA", TFieldType::ftWideString, "xyz"), false, 2);
    EXPECT_TRUE(w.przerwano);
    EXPECT_FALSE(w.sygnal);
    EXPECT_EQ(w.linia, QStringLiteral("Szukanie przerwane."));
    EXPECT_EQ(pytan, 2);
    EXPECT_EQ(ds.recNo(), 2);
}
