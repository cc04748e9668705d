/*
 * Loads a book's yearly analysis from a temporary company database and checks which rows come
 * back, how duplicates are marked, what each row carries and how a failed read is reported. Each
 * test builds its own fixture, writes rows through the fixture's connection and then loads them
 * with the fixed reference day 2024-06-01, so day counts don't depend on when the tests run. Marks
 * are compared by row id, which is why inserting a row returns its id.
 */
#include "analiza_ksiegi.h"
#include <bazy_testowe.h>

#include <struktura.h>
#include <struktura_upgrade.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>
#include "kwoty_testowe.h"

using namespace vimo;
using namespace vimo::printing;

namespace {

db::Date dd(int y, int m, int d)
{
    return db::Date{y, m, d};
}

class AnalizaKsiegiTest : public ::testing::Test
{
protected:
    AnalizaKsiegiTest() : f(baza.connect()) {}

    int64_t dopisz(const char *dowod, db::Date data, const char *zakup = "0", const char *sprzedaz = "0",
                   const char *skasowany = "N", int ks = 1)
    {
        const int64_t id = f.nextId("KPR_ID_GEN");
        f.execute("INSERT INTO kpr (id, nr_kpr, data_kpr, coto, dowod, zakup, sprzedaz, skasowany)"
                  " VALUES (?, ?, ?, 1, ?, ?, ?, ?)",
                  db::Params{id, ks, data, dowod, zl(zakup), zl(sprzedaz), skasowany});
        return id;
    }

    // The marks of the rows by id, as "nr za pr ko".
    std::map<int64_t, std::string> znaczniki(const KryteriaZdublowania &k)
    {
        const WynikAnalizy w = wczytajAnalize(f, ksiega, 2024, k, TDate::fromYmd(2024, 6, 1));
        EXPECT_TRUE(w.ok) << w.blad.toStdString();
        std::map<int64_t, std::string> m;
        // Each mark is one character, a star or a blank, so "*   " reads as a repeated number and
        // nothing else.
        for (size_t i = 0; i < w.wiersze.size(); ++i)
            m[w.wiersze.at(i, "id").toInt64()] = w.wiersze.at(i, "zd_nr").toString() + w.wiersze.at(i, "zd_za").toString()
                                                 + w.wiersze.at(i, "zd_pr").toString() + w.wiersze.at(i, "zd_ko").toString();
        return m;
    }

    // Declared before f: members are built in this order and destroyed in reverse, so the
    // connection opens from a living database and closes before it goes.
    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
    db::Connection f;
    raktywna_ksiega ksiega{1, 0, QStringLiteral(" Główna ")};
};

TEST_F(AnalizaKsiegiTest, DuplicateNumbersAndAmountsAreMarkedByTheEngine)
{
    const int64_t a = dopisz("FV 1", dd(2024, 1, 5), "10.00");
    const int64_t b = dopisz("FV 1 ", dd(2024, 2, 5), "10.00"); // trailing blank: the same number
    const int64_t c = dopisz(" FV 1", dd(2024, 3, 5));          // a third one is marked too
    const int64_t q = dopisz("O'Brien 'x'", dd(2024, 3, 6), "0", "5.00");
    const int64_t e = dopisz("", dd(2024, 3, 7));                // empty numbers never match
    const int64_t e2 = dopisz("  ", dd(2024, 3, 8));
    const int64_t u = dopisz("FV 2", dd(2024, 3, 9), "0", "5.00");
    dopisz("FV 2", dd(2024, 3, 10), "0", "0", "T");   // deleted rows do not count
    dopisz("FV 2", dd(2023, 12, 31));                 // nor rows of another year
    dopisz("FV 2", dd(2024, 3, 11), "0", "0", "N", 2); // nor of another book

    KryteriaZdublowania k;
    // Default criteria compare numbers alone: a and b share the purchase 10.00 as well, yet get no
    // second mark. Ten rows were inserted and the last three fall out, which leaves 7.
    auto m = znaczniki(k);
    ASSERT_EQ(m.size(), 7u);
    EXPECT_EQ(m[a], "*   ");
    EXPECT_EQ(m[b], "*   ");
    EXPECT_EQ(m[c], "*   ");
    EXPECT_EQ(m[q], "    ");
    EXPECT_EQ(m[e], "    ");
    EXPECT_EQ(m[e2], "    ");
    EXPECT_EQ(m[u], "    ");

    // Now purchases and sales are compared: a and b share 10.00, q and u share 5.00.
    k = {false, true, true, false};
    m = znaczniki(k);
    EXPECT_EQ(m[a], " *  ") << "the same purchase";
    EXPECT_EQ(m[c], "    ") << "a zero purchase is never a duplicate";
    EXPECT_EQ(m[q], "  * ");
    EXPECT_EQ(m[u], "  * ");

    k = {false, false, false, false};
    for (const auto &[id, z] : znaczniki(k))
        EXPECT_EQ(z, "    ") << id;
}

TEST_F(AnalizaKsiegiTest, RowsCarryTheirRegisterEntriesAndOverdueDays)
{
    const int64_t id = dopisz("FV 9", dd(2024, 3, 5));
    f.execute("UPDATE kpr SET termin=? WHERE id=?", db::Params{dd(2024, 4, 1), id});
    f.execute("INSERT INTO rej (id, id_wkpr, typ_rej, lp_rej, data_rej, skasowany) VALUES (-1, ?, 'S', 7, ?, 'N')",
              db::Params{id, dd(2024, 3, 5)});
    f.execute("INSERT INTO rej (id, id_wkpr, typ_rej, lp_rej, data_rej, skasowany) VALUES (-1, ?, 'Z', 3, ?, 'N')",
              db::Params{id, dd(2024, 4, 2)});
    const WynikAnalizy w = wczytajAnalize(f, ksiega, 2024, {}, TDate::fromYmd(2024, 6, 1));
    ASSERT_TRUE(w.ok) << w.blad.toStdString();
    ASSERT_EQ(w.wiersze.size(), 1u);
    // The S entry has the row's own date and shows none; the Z entry is dated 2024-04-02 and shows
    // it.
    EXPECT_EQ(w.wiersze.at(0, "w_rej1").toTrimmed(), "S / 7");
    EXPECT_EQ(w.wiersze.at(0, "w_rej2").toTrimmed(), "Z / 3 (2024-04-02)");
    // From the due date 2024-04-01 to 2024-06-01: 30 days to 1 May and 31 more make 61.
    EXPECT_EQ(w.wiersze.at(0, "d30").toInt(), 61);
    EXPECT_EQ(w.wiersze.at(0, "mca").toInt(), 3);
    EXPECT_EQ(w.wiersze.at(0, "k_razem").toMoney(), Money());
    EXPECT_EQ(tytulAnalizy(ksiega, 2024), QStringLiteral("Księga [Główna] - rok 2024r."));
}

TEST_F(AnalizaKsiegiTest, AFailedLoadIsReportedNotShownEmpty)
{
    dopisz("FV 1", dd(2024, 1, 5));
    // The load reads this table too, so it fails although the book has a row.
    f.execute("DROP TABLE rej");
    const WynikAnalizy w = wczytajAnalize(f, ksiega, 2024, {}, TDate::fromYmd(2024, 6, 1));
    EXPECT_FALSE(w.ok);
    EXPECT_FALSE(w.blad.isEmpty());
    EXPECT_TRUE(w.wiersze.empty());
}

} // namespace
