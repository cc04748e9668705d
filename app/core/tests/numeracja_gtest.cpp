#include "numeracja_po_wpisie.h"
#include "tdm.h"

#include <vimo/db/testing/dbtest.h>

#include <functional>
#include <map>
#include <random>
#include <utility>
#include <vector>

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

    // A numbered table's columns, for the tests run over the book and the
    // lump-sum register alike.
    struct Tabela
    {
        const char *tabela, *lp, *data, *klucz;
    };
    static constexpr Tabela kKsiega{"kpr", "lp_kpr", "data_kpr", "nr_kpr"};
    static constexpr Tabela kRyczalt{"rycz", "lp_rycz", "data_rycz", "nr_rycz"};
    // Each table's numbering after a change and its full walk.
    struct PoZmianie
    {
        Tabela t;
        refekt (*poZmianie)(vdb::Transaction &, const raktywna_ksiega &, TDate);
        refekt (*walk)(vdb::Transaction &, const raktywna_ksiega &, TDate);
    };
    static constexpr PoZmianie kPoZmianie[] = {
        {kKsiega, &Tdm::numeruj_qx, &Tdm::przenumeruj_qx},
        {kRyczalt, &Tdm::numeruj_rycz, &Tdm::przenumeruj_rycz},
    };

    static void dodaj(vdb::Transaction &t, const Tabela &k, int64_t id, TDate dzien, int ksiega, const vdb::Value &numer)
    {
        t.execute(std::string("INSERT INTO ") + k.tabela + " (id, " + k.lp + ", " + k.data + ", " + k.klucz
                      + ", skasowany) VALUES (:x_id, :x_lp, :x_d, :x_k, 'N')",
                  vdb::Params{{"x_id", id}, {"x_lp", numer}, {"x_d", vdb::Date::fromDayNumber(dzien.dayNumber())},
                              {"x_k", ksiega}});
    }
    // (id, number) of every row, -1 for none.
    static std::vector<std::pair<int64_t, int64_t>> numery(vdb::Transaction &t, const Tabela &k)
    {
        std::vector<std::pair<int64_t, int64_t>> w;
        for (const auto &r : t.query(std::string("SELECT id, ") + k.lp + " FROM " + k.tabela + " ORDER BY id").rows)
            w.emplace_back(r[0].toInt64(), r[1].isNull() ? -1 : r[1].toInt64());
        return w;
    }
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

// A new row numbered the short way, after each of many postings, carries
// the numbers the walk of the whole year gives: days holding several rows,
// rows restored with a lower id than the day's others, deleted rows, the
// first and last day of the year, another book and another year beside.
TEST_F(NumeracjaTest, ANewRowNumberedAfterItsPostingMatchesTheWalkOfTheYear)
{
    const struct
    {
        Tabela t;
        refekt (*poWpisie)(vdb::Transaction &, const raktywna_ksiega &, int64_t);
        refekt (*walk)(vdb::Transaction &, const raktywna_ksiega &, TDate);
    } ksiegi[] = {
        {kKsiega, &numeruj_qx_po_wpisie, &Tdm::przenumeruj_qx},
        {kRyczalt, &numeruj_rycz_po_wpisie, &Tdm::przenumeruj_rycz},
    };
    const raktywna_ksiega ks{1, 100, {}};
    for (const auto &k : ksiegi) {
        SCOPED_TRACE(k.t.tabela);
        const std::string tabela = k.t.tabela, lp = k.t.lp, data = k.t.data, klucz = k.t.klucz;
        auto dodaj = [&](vdb::Transaction &t, int64_t id, TDate dzien, int ksiega, const vdb::Value &numer) {
            NumeracjaTest::dodaj(t, k.t, id, dzien, ksiega, numer);
        };
        auto numery = [&](vdb::Transaction &t) { return NumeracjaTest::numery(t, k.t); };
        {
            vdb::Transaction t(conn);
            dodaj(t, 9000, d(2024, 1, 3), 2, vdb::Value(int64_t{5}));   // another book
            dodaj(t, 9001, d(2023, 12, 30), 1, vdb::Value(int64_t{812})); // the year before
            t.commit();
        }
        std::mt19937 los(11);
        int64_t wyzsze = 1000, nizsze = 500;
        for (int i = 0; i < 80; ++i) {
            vdb::Transaction t(conn);
            const unsigned r = los() % 20;
            const TDate dzien = r == 0 ? d(2024, 1, 1) : r == 1 ? d(2024, 12, 31)
                                                                : d(2024, 1 + int(los() % 3), 1 + int(los() % 4));
            const int64_t id = los() % 5 == 0 ? nizsze-- : ++wyzsze;
            dodaj(t, id, dzien, 1, vdb::Value());
            const refekt w = k.poWpisie(t, ks, id);
            ASSERT_TRUE(w.ok) << w.text.toStdString();
            const auto poWpisie = numery(t);
            ASSERT_TRUE(k.walk(t, ks, d(2024, 1, 1)).ok);
            ASSERT_EQ(poWpisie, numery(t)) << "posting " << i << " on " << dzien.toQDate().toString().toStdString()
                                           << ", id " << id;
            if (i % 9 == 8) {
                // A row deleted and its stretch numbered again, as the browser does.
                const auto zywe = t.query("SELECT id, " + data + " FROM " + tabela + " WHERE " + klucz
                                          + "=1 AND skasowany='N' AND " + data + ">='2024-01-01' ORDER BY id");
                const auto &wiersz = zywe.rows[los() % zywe.rows.size()];
                t.execute("UPDATE " + tabela + " SET skasowany='T' WHERE id=:x_id",
                          vdb::Params{{"x_id", wiersz[0].toInt64()}});
                ASSERT_TRUE(k.walk(t, ks, TDate(wiersz[1].toDate().dayNumber())).ok);
            }
            t.commit();
        }
        vdb::Transaction t(conn);
        EXPECT_EQ(t.queryValue("SELECT MIN(" + lp + ") FROM " + tabela + " WHERE " + klucz + "=1 AND skasowany='N' AND "
                               + data + ">='2024-01-01'")
                      .toInt64(),
                  101);
        EXPECT_EQ(t.queryValue("SELECT " + lp + " FROM " + tabela + " WHERE id=9000").toInt64(), 5);
        EXPECT_EQ(t.queryValue("SELECT " + lp + " FROM " + tabela + " WHERE id=9001").toInt64(), 812);
    }
}

// After each change a caller makes (an entry added, several on one day, one
// deleted, one moved to another day, an import's entries over the year, and
// several of these in one transaction), the numbering from the change's date
// gives the numbers the row-by-row walk of the whole year gives: the first and last day of the year, rows restored
// with a lower id than their day's others, another book and another year
// beside, and changes that lie after the first shifted stretch.
TEST_F(NumeracjaTest, TheNumberingAfterAChangeMatchesTheWalkOfTheWholeYear)
{
    const raktywna_ksiega ks{1, 100, {}};
    for (const auto &k : kPoZmianie) {
        SCOPED_TRACE(k.t.tabela);
        const std::string tabela = k.t.tabela, lp = k.t.lp, data = k.t.data, klucz = k.t.klucz;
        // The firm database's index of book, date and id, which the numbering walks.
        conn.execute("CREATE INDEX ix_" + tabela + "_ks ON " + tabela + " (" + klucz + ", " + data + ", id)");
        auto dodaj = [&](vdb::Transaction &t, int64_t id, TDate dzien, int ksiega, const vdb::Value &numer) {
            NumeracjaTest::dodaj(t, k.t, id, dzien, ksiega, numer);
        };
        auto numery = [&](vdb::Transaction &t) { return NumeracjaTest::numery(t, k.t); };
        std::mt19937 los(5);
        auto dzien = [&] {
            const unsigned r = los() % 12;
            return r == 0 ? d(2024, 1, 1) : r == 1 ? d(2024, 12, 31) : TDate(d(2024, 1, 1).dayNumber() + int(los() % 366));
        };
        int64_t wyzsze = 1000, nizsze = 500;
        auto noweId = [&] { return los() % 5 == 0 ? nizsze-- : ++wyzsze; };
        {
            vdb::Transaction t(conn);
            dodaj(t, 9000, d(2024, 1, 3), 2, vdb::Value(int64_t{5}));   // another book
            dodaj(t, 9001, d(2023, 12, 30), 1, vdb::Value(int64_t{812})); // the year before
            for (int i = 0; i < 150; ++i)
                dodaj(t, noweId(), dzien(), 1, vdb::Value());
            ASSERT_TRUE(k.walk(t, ks, d(2024, 1, 1)).ok);
            t.commit();
        }
        // One change of kind `rodzaj` (0-4) in `t`; the date to number from.
        auto zmien = [&](vdb::Transaction &t, unsigned rodzaj) {
            const auto zywe = t.query("SELECT id, " + data + " FROM " + tabela + " WHERE " + klucz
                                      + "=1 AND skasowany='N' AND " + data + ">='2024-01-01' ORDER BY id");
            const auto &wiersz = zywe.rows[los() % zywe.rows.size()];
            const TDate jego(wiersz[1].toDate().dayNumber());
            const int64_t jegoId = wiersz[0].toInt64();
            TDate od;
            if (rodzaj == 0) { // one entry added
                od = dzien();
                dodaj(t, noweId(), od, 1, vdb::Value());
            } else if (rodzaj == 1) { // several on one day
                od = dzien();
                for (unsigned n = 0; n < 2 + los() % 3; ++n)
                    dodaj(t, noweId(), od, 1, vdb::Value());
            } else if (rodzaj == 2) { // one deleted
                od = jego;
                t.execute("UPDATE " + tabela + " SET skasowany='T' WHERE id=:x_id", vdb::Params{{"x_id", jegoId}});
            } else if (rodzaj == 3) { // one moved to another day
                const TDate nowy = dzien();
                od = nowy < jego ? nowy : jego;
                t.execute("UPDATE " + tabela + " SET " + data + "=:x_d WHERE id=:x_id",
                          vdb::Params{{"x_d", vdb::Date::fromDayNumber(nowy.dayNumber())}, {"x_id", jegoId}});
            } else { // an import's entries over the year
                od = d(2024, 12, 31);
                for (unsigned n = 0; n < 3 + los() % 4; ++n) {
                    const TDate z = dzien();
                    od = z < od ? z : od;
                    dodaj(t, noweId(), z, 1, vdb::Value());
                }
            }
            return od;
        };
        for (int i = 0; i < 72; ++i) {
            vdb::Transaction t(conn);
            const unsigned rodzaj = i % 6;
            TDate od;
            if (rodzaj < 5) {
                od = zmien(t, rodzaj);
            } else { // two to four changes of those kinds at once, numbered once
                od = d(2024, 12, 31);
                for (unsigned n = 0; n < 2 + los() % 3; ++n) {
                    const TDate z = zmien(t, los() % 5);
                    od = z < od ? z : od;
                }
            }
            const refekt w = k.poZmianie(t, ks, od);
            ASSERT_TRUE(w.ok) << w.text.toStdString();
            const auto poZmianie = numery(t);
            ASSERT_TRUE(k.walk(t, ks, d(2024, 1, 1)).ok);
            ASSERT_EQ(poZmianie, numery(t)) << "change " << i << " of kind " << rodzaj << " from "
                                            << od.toQDate().toString().toStdString();
            t.commit();
        }
        vdb::Transaction t(conn);
        EXPECT_EQ(t.queryValue("SELECT " + lp + " FROM " + tabela + " WHERE id=9000").toInt64(), 5);
        EXPECT_EQ(t.queryValue("SELECT " + lp + " FROM " + tabela + " WHERE id=9001").toInt64(), 812);
    }
}

// Each change a caller makes rewrites only the rows whose number changes,
// whether the later rows all move by one amount or by several (the engine's
// count of this attachment's record updates of the table, each read in a
// monitoring snapshot of its own, against the rows whose number differs
// after the numbering), and the numbers are the walk's of the whole year.
// A book of three entries a day over the year, the rows of each day in the
// order of their ids.
TEST_F(NumeracjaTest, AChangeRewritesOnlyTheRowsWhoseNumberChanges)
{
    // Updates beyond the rows whose number changes that a numbering may make.
    constexpr int64_t kZapas = 2;
    const raktywna_ksiega ks{1, 100, {}};
    // The id of a day's j-th entry (0, 1, 2); new rows take ids from 5000 on.
    auto wpisDnia = [](TDate dzien, int j) { return int64_t{3} * (dzien.dayNumber() - d(2024, 1, 1).dayNumber()) + j + 1; };
    using Zmiana = std::function<TDate(vdb::Transaction &, const Tabela &)>;
    auto dodajNowy = [](vdb::Transaction &t, const Tabela &k, TDate dzien) {
        const int64_t id = 5000 + t.queryValue(std::string("SELECT COUNT(*) FROM ") + k.tabela + " WHERE id>=5000").toInt64();
        dodaj(t, k, id, dzien, 1, vdb::Value());
    };
    auto usun = [](vdb::Transaction &t, const Tabela &k, int64_t id) {
        t.execute(std::string("UPDATE ") + k.tabela + " SET skasowany='T' WHERE id=:x_id", vdb::Params{{"x_id", id}});
    };
    auto przenies = [](vdb::Transaction &t, const Tabela &k, int64_t id, TDate dzien) {
        t.execute(std::string("UPDATE ") + k.tabela + " SET " + k.data + "=:x_d WHERE id=:x_id",
                  vdb::Params{{"x_d", vdb::Date::fromDayNumber(dzien.dayNumber())}, {"x_id", id}});
    };
    const struct
    {
        const char *nazwa;
        Zmiana zrob; // makes the change and gives the date the caller numbers from
    } zmiany[] = {
        {"a new entry", [&](auto &t, auto &k) { dodajNowy(t, k, d(2024, 1, 2)); return d(2024, 1, 2); }},
        {"a delete", [&](auto &t, auto &k) { usun(t, k, wpisDnia(d(2024, 1, 3), 1)); return d(2024, 1, 3); }},
        {"a date edited 3 -> 20 January, from the month's start",
         [&](auto &t, auto &k) { przenies(t, k, wpisDnia(d(2024, 1, 3), 1), d(2024, 1, 20)); return d(2024, 1, 1); }},
        {"a date edited 20 -> 3 January, from the month's start",
         [&](auto &t, auto &k) { przenies(t, k, wpisDnia(d(2024, 1, 20), 1), d(2024, 1, 3)); return d(2024, 1, 1); }},
        // Moved into the days walked first and deleted there in one
        // statement: its number, missing ahead, is not a row ahead that
        // this transaction wrote.
        {"an entry moved from 20 to 3 January and deleted in one statement, from the month's start",
         [&](auto &t, auto &k) {
             t.execute(std::string("UPDATE ") + k.tabela + " SET " + k.data + "=:x_d, skasowany='T' WHERE id=:x_id",
                       vdb::Params{{"x_d", vdb::Date::fromDayNumber(d(2024, 1, 3).dayNumber())},
                                   {"x_id", wpisDnia(d(2024, 1, 20), 1)}});
             return d(2024, 1, 1);
         }},
        {"an entry edited without its date, from the month's start",
         [&](auto &t, auto &k) { przenies(t, k, wpisDnia(d(2024, 1, 12), 0), d(2024, 1, 12)); return d(2024, 1, 1); }},
        {"a delete on 3 January and an add on 4 January", [&](auto &t, auto &k) {
             usun(t, k, wpisDnia(d(2024, 1, 3), 1));
             dodajNowy(t, k, d(2024, 1, 4));
             return d(2024, 1, 3);
         }},
        {"a delete in February and an add in September", [&](auto &t, auto &k) {
             usun(t, k, wpisDnia(d(2024, 2, 10), 2));
             dodajNowy(t, k, d(2024, 9, 15));
             return d(2024, 2, 10);
         }},
        {"an add in February and a delete in September", [&](auto &t, auto &k) {
             dodajNowy(t, k, d(2024, 2, 10));
             usun(t, k, wpisDnia(d(2024, 9, 15), 0));
             return d(2024, 2, 10);
         }},
        {"three changes", [&](auto &t, auto &k) {
             dodajNowy(t, k, d(2024, 1, 5));
             usun(t, k, wpisDnia(d(2024, 5, 10), 1));
             dodajNowy(t, k, d(2024, 9, 20));
             return d(2024, 1, 5);
         }},
        {"a booking of 200 documents over March", [&](auto &t, auto &k) {
             for (int n = 0; n < 200; ++n)
                 dodajNowy(t, k, d(2024, 3, 1 + n % 31));
             return d(2024, 3, 1);
         }},
    };
    for (const auto &k : kPoZmianie) {
        SCOPED_TRACE(k.t.tabela);
        conn.execute(std::string("CREATE INDEX ix_") + k.t.tabela + "_ks ON " + k.t.tabela + " (" + k.t.klucz + ", "
                     + k.t.data + ", id)");
        {
            vdb::Transaction t(conn);
            for (TDate dzien = d(2024, 1, 1); dzien <= d(2024, 12, 31); dzien = TDate(dzien.dayNumber() + 1))
                for (int j = 0; j < 3; ++j)
                    dodaj(t, k.t, wpisDnia(dzien, j), dzien, 1, vdb::Value());
            ASSERT_TRUE(k.walk(t, ks, d(2024, 1, 1)).ok);
            t.commit();
        }
        const std::string zapisy = std::string("SELECT COALESCE(SUM(r.MON$RECORD_UPDATES), 0) FROM MON$TABLE_STATS s"
                                               " JOIN MON$RECORD_STATS r ON r.MON$STAT_ID = s.MON$RECORD_STAT_ID"
                                               " JOIN MON$ATTACHMENTS a ON a.MON$STAT_ID = s.MON$STAT_ID"
                                               " WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION AND s.MON$TABLE_NAME = '")
                                   + QString::fromLatin1(k.t.tabela).toUpper().toStdString() + "'";
        for (const auto &z : zmiany) {
            SCOPED_TRACE(z.nazwa);
            vdb::Transaction t(conn);
            const TDate od = z.zrob(t, k.t);
            const auto przed = numery(t, k.t);
            const int64_t zapisyPrzed = conn.queryValue(zapisy).toInt64();
            const refekt w = k.poZmianie(t, ks, od);
            ASSERT_TRUE(w.ok) << w.text.toStdString();
            const int64_t zapisano = conn.queryValue(zapisy).toInt64() - zapisyPrzed;
            const auto po = numery(t, k.t);
            int64_t zmienionych = 0;
            for (size_t i = 0; i < po.size(); ++i)
                zmienionych += po[i].second != przed[i].second;
            EXPECT_GE(zapisano, zmienionych);
            EXPECT_LE(zapisano, zmienionych + kZapas);
            ASSERT_TRUE(k.walk(t, ks, d(2024, 1, 1)).ok);
            EXPECT_EQ(po, numery(t, k.t));
            t.rollback();
        }
    }
}

// A change far after the date the numbering starts from (more rows of the
// stretch before it than are walked before the rest is taken as one shift).
TEST_F(NumeracjaTest, AChangeFarAfterTheStartingDateIsNumberedToo)
{
    conn.execute("CREATE INDEX ix_kpr_ks ON kpr (nr_kpr, data_kpr, id)");
    conn.execute("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 1500) DO BEGIN "
                 "INSERT INTO kpr (id, lp_kpr, data_kpr, nr_kpr, skasowany) VALUES "
                 "(:i, :i, DATEADD(DAY, (:i - 1) / 5, DATE '2024-01-01'), 1, 'N'); i = i + 1; END END");
    vdb::Transaction t(conn);
    // a new entry on the day of the 1 301st and a deleted one two days later
    t.execute("INSERT INTO kpr (id, data_kpr, nr_kpr, skasowany) VALUES (2000, DATEADD(DAY, 260, DATE '2024-01-01'), 1, 'N')");
    t.execute("UPDATE kpr SET skasowany='T' WHERE id=1320");
    ASSERT_TRUE(Tdm::numeruj_qx(t, raktywna_ksiega{1, 0, {}}, d(2024, 1, 1)).ok);
    EXPECT_EQ(t.queryValue("SELECT lp_kpr FROM kpr WHERE id=1305").toInt(), 1305);
    EXPECT_EQ(t.queryValue("SELECT lp_kpr FROM kpr WHERE id=2000").toInt(), 1306);
    EXPECT_EQ(t.queryValue("SELECT lp_kpr FROM kpr WHERE id=1306").toInt(), 1307);
    EXPECT_EQ(t.queryValue("SELECT lp_kpr FROM kpr WHERE id=1319").toInt(), 1320);
    EXPECT_EQ(t.queryValue("SELECT lp_kpr FROM kpr WHERE id=1321").toInt(), 1321);
    EXPECT_EQ(t.queryValue("SELECT lp_kpr FROM kpr WHERE id=1500").toInt(), 1500);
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
