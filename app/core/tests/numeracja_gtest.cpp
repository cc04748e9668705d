#include "tdm.h"

#include <vimo/db/testing/dbtest.h>

#include <map>

using namespace vimo;
namespace vdb = vimo::db;

namespace {

class NumeracjaTest : public vdb::testing::DatabaseTest
{
protected:
    void SetUp() override
    {
        conn.execute("CREATE TABLE kpr (id BIGINT NOT NULL PRIMARY KEY, lp_kpr INTEGER, data_kpr DATE,"
                     " nr_kpr INTEGER, coto INTEGER, zakup DECIMAL(12,2), skasowany CHAR(1))");
        conn.execute("CREATE TABLE rycz (id BIGINT NOT NULL PRIMARY KEY, lp_rycz INTEGER, data_rycz DATE,"
                     " nr_rycz INTEGER, skasowany CHAR(1))");
        conn.execute("CREATE TABLE rej (id BIGINT NOT NULL PRIMARY KEY, typ_rej CHAR(1), war_rej INTEGER,"
                     " data_rej DATE, lp_rej INTEGER, skasowany CHAR(1))");
        okres = {2024, 3};
    }

    static TDate d(int y, int m, int dd) { return TDate::fromYmd(y, m, dd); }

    // Inserts a book row and numbers the book from its date, as a posting does.
    void wpis(int id, TDate data, int nr_baz = 100, int coto = 1, const char *zakup = "0")
    {
        vdb::Transaction t(conn);
        t.execute("INSERT INTO kpr (id, data_kpr, nr_kpr, coto, zakup, skasowany) "
                  "VALUES (:x_id, :x_d, 1, :x_c, CAST(:x_z AS DECIMAL(12,2)), 'N')",
                  vdb::Params{{"x_id", id}, {"x_d", vdb::Date::fromDayNumber(data.dayNumber())},
                              {"x_c", coto}, {"x_z", zakup}});
        const refekt r = Tdm::numeruj_qx(t, raktywna_ksiega{1, nr_baz, QStringLiteral("K")}, data);
        ASSERT_TRUE(r.ok) << r.text.toStdString();
        t.commit();
    }
    int lp(int id) { return Tdm::get_lp_kpr(conn, id); }
};

TEST_F(NumeracjaTest, FirstEntryFollowsTheBaseNumber)
{
    wpis(1, d(2024, 3, 10));
    EXPECT_EQ(lp(1), 101);
}

TEST_F(NumeracjaTest, SameDayKeepsInsertOrderAndAnEarlierEntryShiftsLaterOnes)
{
    wpis(1, d(2024, 3, 10));
    wpis(2, d(2024, 3, 10));
    EXPECT_EQ(lp(1), 101);
    EXPECT_EQ(lp(2), 102);
    wpis(3, d(2024, 3, 5));
    EXPECT_EQ(lp(3), 101);
    EXPECT_EQ(lp(1), 102);
    EXPECT_EQ(lp(2), 103);
}

TEST_F(NumeracjaTest, EntriesOfOneDayAreNumberedByIdAndOtherBooksAreLeftAlone)
{
    // A later posting can carry a lower id (a restored or migrated row): the
    // day's order is the id's, not the order of posting.
    wpis(7, d(2024, 3, 10));
    wpis(4, d(2024, 3, 10));
    wpis(9, d(2024, 3, 11));
    conn.execute("INSERT INTO kpr (id, lp_kpr, data_kpr, nr_kpr, skasowany) VALUES (20, 5, '2024-03-10', 2, 'N')");
    wpis(8, d(2024, 3, 1));
    EXPECT_EQ(lp(8), 101);
    EXPECT_EQ(lp(4), 102);
    EXPECT_EQ(lp(7), 103);
    EXPECT_EQ(lp(9), 104);
    EXPECT_EQ(lp(20), 5); // another book of the firm
}

TEST_F(NumeracjaTest, DeletedRowKeepsItsNumberAndTheGapCloses)
{
    wpis(1, d(2024, 3, 1));
    wpis(2, d(2024, 3, 2));
    wpis(3, d(2024, 3, 3));
    conn.execute("UPDATE kpr SET skasowany='T' WHERE id=2");
    vdb::Transaction t(conn);
    ASSERT_TRUE(Tdm::numeruj_qx(t, raktywna_ksiega{1, 100, {}}, d(2024, 3, 2)).ok);
    t.commit();
    EXPECT_EQ(lp(2), 102);
    EXPECT_EQ(lp(3), 102);
}

TEST_F(NumeracjaTest, NewYearRestartsFromTheBooksBaseNumber)
{
    wpis(1, d(2023, 12, 30), 800);
    conn.execute("UPDATE kpr SET lp_kpr=812 WHERE id=1");
    wpis(2, d(2024, 1, 5), 0);
    EXPECT_EQ(lp(2), 1);
    EXPECT_EQ(lp(1), 812);
}

TEST_F(NumeracjaTest, VatRegisterNumbersEachMonthAndTheWaitingVariantWithTheBasic)
{
    const char *wiersze[] = {
        "INSERT INTO rej VALUES (1, 'S', 0, '2024-02-27', 7, 'N')",
        "INSERT INTO rej VALUES (2, 'S', 0, '2024-03-04', NULL, 'N')",
        "INSERT INTO rej VALUES (3, 'S', 0, '2024-03-02', NULL, 'N')",
        "INSERT INTO rej VALUES (4, 'S', 4, '2024-03-01', 55, 'N')",
        "INSERT INTO rej VALUES (5, 'Z', 0, '2024-03-01', NULL, 'N')",
    };
    for (const char *w : wiersze)
        conn.execute(w);
    vdb::Transaction t(conn);
    ASSERT_TRUE(Tdm::numeruj_vat(t, QStringLiteral("S"), 4, d(2024, 3, 1)).ok);
    t.commit();
    auto lpRej = [&](int id) {
        return conn.queryValue("SELECT lp_rej FROM rej WHERE id=:x", vdb::Params{{"x", id}});
    };
    EXPECT_EQ(lpRej(3).toInt(), 1);
    EXPECT_EQ(lpRej(2).toInt(), 2);
    EXPECT_EQ(lpRej(1).toInt(), 7);   // the previous month is not touched
    EXPECT_EQ(lpRej(4).toInt(), 55);  // the waiting variant keeps its number
    EXPECT_TRUE(lpRej(5).isNull());   // another register letter
}

TEST_F(NumeracjaTest, YearOfRegistersNumbersLikeEachMonthFromItsFirstDay)
{
    // Letters, variants, months, a deleted row, rows of other years, the
    // auxiliary register, a waiting row and rows already numbered wrongly.
    const char *wiersze[] = {
        "INSERT INTO rej VALUES (1, 'S', 0, '2024-03-04', NULL, 'N')",
        "INSERT INTO rej VALUES (2, 'S', 0, '2024-03-02', 9, 'N')",
        "INSERT INTO rej VALUES (3, 'S', 0, '2024-03-02', NULL, 'N')",
        "INSERT INTO rej VALUES (4, 'S', 2, '2024-03-02', NULL, 'N')",
        "INSERT INTO rej VALUES (5, 'S', 4, NULL, 55, 'N')",
        "INSERT INTO rej VALUES (6, 'S', 0, '2024-04-30', 1, 'N')",
        "INSERT INTO rej VALUES (7, 'S', 0, '2024-04-01', 1, 'N')",
        "INSERT INTO rej VALUES (8, 'S', 0, '2024-03-01', 4, 'T')",
        "INSERT INTO rej VALUES (9, 'Z', 0, '2024-03-31', NULL, 'N')",
        "INSERT INTO rej VALUES (10, 'T', 2, '2024-12-31', NULL, 'N')",
        "INSERT INTO rej VALUES (11, 'I', 0, '2024-01-01', NULL, 'N')",
        "INSERT INTO rej VALUES (12, 'K', 0, '2024-01-01', NULL, 'N')",
        "INSERT INTO rej VALUES (13, 'P', 0, '2024-03-02', 77, 'N')",
        "INSERT INTO rej VALUES (14, 'S', 0, '2023-12-31', 3, 'N')",
        "INSERT INTO rej VALUES (15, 'S', 0, '2025-01-01', 8, 'N')",
        "INSERT INTO rej VALUES (16, 'S', 1, '2024-03-02', 6, 'N')",
        "INSERT INTO rej VALUES (17, 'S', 0, '2024-03-02', NULL, 'N')",
    };
    for (const char *w : wiersze)
        conn.execute(w);
    auto numery = [&] {
        std::map<int, int> m;
        for (const auto &r : conn.query("SELECT id, COALESCE(lp_rej, -1) FROM rej").rows)
            m[r[0].toInt()] = r[1].toInt();
        return m;
    };
    const std::map<int, int> przed = numery();
    {
        vdb::Transaction t(conn);
        for (const char *litera : {"S", "Z", "K", "I", "T"})
            for (int mc = 1; mc <= 12; ++mc)
                for (int war : {0, 2})
                    ASSERT_TRUE(Tdm::numeruj_vat(t, QString::fromLatin1(litera), war, d(2024, mc, 1)).ok);
        t.commit();
    }
    const std::map<int, int> miesiacami = numery();
    for (const auto &[id, lp] : przed)
        conn.execute("UPDATE rej SET lp_rej=NULLIF(:x_lp, -1) WHERE id=:x_id", vdb::Params{{"x_lp", lp}, {"x_id", id}});
    vdb::Transaction t(conn);
    const refekt r = Tdm::numeruj_vat_rok(t, QStringLiteral("SZKIT"), 2024);
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    t.commit();
    EXPECT_EQ(numery(), miesiacami);
    EXPECT_EQ(miesiacami.at(2), 1);
    EXPECT_EQ(miesiacami.at(3), 2);
    EXPECT_EQ(miesiacami.at(17), 3);
    EXPECT_EQ(miesiacami.at(1), 4);
    EXPECT_EQ(miesiacami.at(13), 77); // the auxiliary register is not numbered
}

TEST_F(NumeracjaTest, LumpSumRegisterNumbersLikeTheBook)
{
    conn.execute("INSERT INTO rycz VALUES (1, NULL, '2024-05-02', 3, 'N')");
    conn.execute("INSERT INTO rycz VALUES (2, NULL, '2024-05-01', 3, 'N')");
    vdb::Transaction t(conn);
    ASSERT_TRUE(Tdm::numeruj_rycz(t, raktywna_ksiega{3, 10, {}}, d(2024, 1, 1)).ok);
    t.commit();
    EXPECT_EQ(conn.queryValue("SELECT lp_rycz FROM rycz WHERE id=2").toInt(), 11);
    EXPECT_EQ(conn.queryValue("SELECT lp_rycz FROM rycz WHERE id=1").toInt(), 12);
}

TEST_F(NumeracjaTest, DatabaseErrorIsReturnedForTheCallersRollback)
{
    conn.execute("DROP TABLE rycz");
    vdb::Transaction t(conn);
    const refekt r = Tdm::numeruj_rycz(t, raktywna_ksiega{3, 10, {}}, d(2024, 1, 1));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.text.isEmpty());
}

TEST_F(NumeracjaTest, EmptyYearDatesAndLastDay)
{
    EXPECT_EQ(Tdm::get_first_date_qx(conn, 1), TDate());
    EXPECT_EQ(Tdm::get_last_date_qx(conn, 1), TDate());
    EXPECT_EQ(Tdm::get_last_date_rycz(conn, 1), TDate());
    EXPECT_EQ(Tdm::get_last_day_qx(conn, 1), 1);
    EXPECT_EQ(Tdm::get_last_day_rej(conn, QStringLiteral("S"), 3, 3), d(2024, 3, 1));
    const rremanent r = Tdm::get_last_remanent(conn, 1, d(2024, 6, 30));
    EXPECT_FALSE(r.jest);
    EXPECT_EQ(r.data, d(1899, 12, 31));
    EXPECT_EQ(r.wartosc, Money());
    EXPECT_TRUE(r.otwierajacy);
}

TEST_F(NumeracjaTest, DatesAndStockTakingsOfTheWorkYear)
{
    wpis(1, d(2024, 1, 1), 0, 99, "1500.50");
    wpis(2, d(2024, 2, 10));
    wpis(3, d(2024, 3, 17));
    wpis(4, d(2024, 6, 30), 0, 98, "900");
    EXPECT_EQ(Tdm::get_first_date_qx(conn, 1), d(2024, 2, 10));
    EXPECT_EQ(Tdm::get_last_date_qx(conn, 1), d(2024, 6, 30));
    EXPECT_EQ(Tdm::get_last_day_qx(conn, 1), 17);
    EXPECT_EQ(Tdm::begin_of_mb(), d(2024, 3, 1));
    EXPECT_EQ(Tdm::end_of_mb(), d(2024, 3, 31));
    EXPECT_EQ(Tdm::end_of_mm(2), d(2024, 2, 29));

    const rremanent otw = Tdm::get_remanent_otw(conn, 1);
    EXPECT_TRUE(otw.jest);
    EXPECT_EQ(otw.wartosc, Money::fromRaw(15005000));
    const rremanent ost = Tdm::get_last_remanent(conn, 1, d(2024, 5, 31));
    EXPECT_TRUE(ost.jest);
    EXPECT_TRUE(ost.otwierajacy);
    const aorremanent wszystkie = Tdm::get_remanenty(conn, 1, 2024);
    ASSERT_EQ(wszystkie.size(), 2u);
    EXPECT_FALSE(wszystkie[1].otwierajacy);
    EXPECT_EQ(wszystkie[1].wartosc, Money::fromUnits(900));
}

} // namespace
