/*
 * Checks the register of offices held in the program and its way into table urz_sk. The first test
 * reads the register alone; the fixture's tests run on a table, generator and trigger that SetUp
 * creates, where zasiej seeds the register and get_urz_sk reads an office back by its code.
 */
#include "tdm.h"

#include <vimo/db/testing/dbtest.h>

#include <set>

using namespace vimo;
namespace vdb = vimo::db;

namespace {

class UrzedyTest : public vdb::testing::DatabaseTest
{
protected:
    void SetUp() override
    {
        conn.execute("CREATE TABLE urz_sk (id BIGINT NOT NULL PRIMARY KEY, nazwa VARCHAR(60) CHARACTER SET UTF8,"
                     " nr_ident INTEGER, adres VARCHAR(60) CHARACTER SET UTF8, konto VARCHAR(40),"
                     " konto_pit VARCHAR(40), skasowany CHAR(1), kto CHAR(5), kiedy TIMESTAMP)");
        conn.execute("CREATE GENERATOR urz_sk_id_gen");
        conn.execute("CREATE TRIGGER bi_urz_sk FOR urz_sk BEFORE INSERT AS BEGIN IF (NEW.id IS NULL) THEN "
                     "NEW.id = GEN_ID(urz_sk_id_gen, 1); END");
    }
    // Returns what zapisz_us reports as written, committed first so that the statements that
    // follow on conn work on the seeded rows.
    int zasiej()
    {
        vdb::Transaction t(conn);
        const int n = Tdm::zapisz_us(t);
        t.commit();
        return n;
    }
};

TEST(RejestrUrzedow, EveryCodeOnceEveryDeclarationCodeIncluded)
{
    const auto r = Tdm::rejestr_urzedow();
    std::set<int> kody;
    // The set's insert gives false for a code already there, and the message names that code.
    for (size_t i = 0; i < r.ile; ++i)
        EXPECT_TRUE(kody.insert(r.dane[i].kod).second) << r.dane[i].kod;
    EXPECT_EQ(kody.size(), r.ile);
    EXPECT_EQ(r.dane[0].kod, 201);   // a chamber opens its group
    EXPECT_EQ(r.dane[1].kod, 271);   // then its specialised office
    EXPECT_EQ(r.dane[2].kod, 202);
    EXPECT_TRUE(kody.count(1811) && kody.count(3072) && kody.count(3271));
    EXPECT_FALSE(kody.count(3024));
}

TEST_F(UrzedyTest, SeedFillsAnEmptyTableAndKeepsTheUsersEdits)
{
    const int n = zasiej();
    EXPECT_EQ(n, int(Tdm::rejestr_urzedow().ile));
    conn.execute("UPDATE urz_sk SET skasowany='T' WHERE nr_ident=202");
    conn.execute("UPDATE urz_sk SET nazwa='Mój urząd', konto='11 2222' WHERE nr_ident=1811");
    // The second seeding has to add nothing: a row written again would undo the name and account
    // set just above.
    EXPECT_EQ(zasiej(), 0);
    const rurz_sk u = Tdm::get_urz_sk(conn, 1811);
    EXPECT_TRUE(u.jest);
    EXPECT_EQ(u.ident, 1811);
    EXPECT_EQ(u.nazwa, QStringLiteral("Mój urząd"));
    EXPECT_EQ(u.konto, QStringLiteral("11 2222"));
    EXPECT_TRUE(Tdm::get_urz_sk(conn, 202).jest);   // deleted rows are still found
}

TEST_F(UrzedyTest, MissingOfficeIsBrak)
{
    // zasiej is not called here, so the lookup runs against an empty table.
    const rurz_sk u = Tdm::get_urz_sk(conn, 9999);
    EXPECT_FALSE(u.jest);
    EXPECT_EQ(u.ident, 0);
    EXPECT_EQ(u.nazwa, QStringLiteral("<BRAK>"));
}

} // namespace
