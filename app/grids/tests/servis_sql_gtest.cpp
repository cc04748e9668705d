/*
 * Checks the SQL service from the composed text of a statement to its effect in a real table. Each
 * database test starts from three fresh rows, opens a query through SerwisSql, changes the data
 * set it hands out and then reads the table over the connection, so that what the server holds is
 * compared and not just the rows in memory.
 */
#include "servis_sql.h"

#include <vimo/db/testing/dbtest.h>

#include <gtest/gtest.h>
#include "teksty_testowe.h"

using namespace vimo;
using namespace vimo::grids;

namespace {

TEST(SerwisSqlPolecenie, ComposedStatements)
{
    struct Przypadek
    {
        const char *rubryki, *tabela, *warunek, *quoted, *sql, *why;
    };
    // The quoted value is put between apostrophes right after the condition: nazwa= and O'Brien
    // end as nazwa='O''Brien'. Spaces around the column list are dropped, and a blank condition
    // leaves no WHERE behind.
    const Przypadek przypadki[] = {
        {" * ", "kontrahenci", "nazwa=", "O'Brien", "SELECT * FROM kontrahenci WHERE nazwa='O''Brien'",
         "the quoted value closes the condition, apostrophe doubled"},
        {"id, nazwa", "TABELA", "  ", "", "SELECT id, nazwa FROM TABELA", "blank condition left out"},
        {"*", "kpr", "id > 5", "", "SELECT * FROM kpr WHERE id > 5", "condition only"},
    };
    for (const Przypadek &p : przypadki)
        EXPECT_EQ(SerwisSql::polecenieV1(q(p.rubryki), q(p.tabela), q(p.warunek), q(p.quoted)), q(p.sql)) << p.why;
}

class SerwisSqlTest : public db::testing::DatabaseTest
{
protected:
    void SetUp() override
    {
        // The check on ILOSC lets a test have the server refuse one row while it accepts another.
        conn.execute("create table T (ID integer not null primary key, ILOSC integer check (ILOSC >= 0), NAZWA varchar(20))");
        conn.execute("insert into T values (1, 1, 'a')");
        conn.execute("insert into T values (2, 2, 'b')");
        conn.execute("insert into T values (3, 3, 'c')");
    }
};

TEST_F(SerwisSqlTest, CommitCountsTheRowsTheServerRefused)
{
    SerwisSql s;
    ASSERT_EQ(s.otworz(conn, q("select * from T order by ID")), QString());
    dane::ClientDataSet &ds = *s.zbior();
    ds.first();
    ds.edit();
    ds.fieldByName("ILOSC").setValue(10);
    ds.post();
    ds.next();
    ds.edit();
    ds.fieldByName("ILOSC").setValue(-1); // breaks the check
    ds.post();
    // Two rows were posted and one is refused, so the count is 1. The good row is still written:
    // ID 1 holds 10, while ID 2 keeps its old 2.
    EXPECT_EQ(s.zatwierdz(), 1);
    EXPECT_FALSE(s.blad().isEmpty());
    EXPECT_EQ(conn.queryValue("select ILOSC from T where ID = 1").toInt64(), 10);
    EXPECT_EQ(conn.queryValue("select ILOSC from T where ID = 2").toInt64(), 2);
}

TEST_F(SerwisSqlTest, DeleteWritesBackAndNextCommandTakesOtherColumns)
{
    SerwisSql s;
    ASSERT_EQ(s.otworz(conn, q("select * from T order by ID")), QString());
    s.zbior()->setRecNo(2);
    EXPECT_EQ(s.usun(), 0);
    EXPECT_EQ(conn.queryValue("select count(*) from T").toInt64(), 2);

    // The next statement has another set of columns, so the service is moved on before it is
    // opened again.
    s.nastepne();
    ASSERT_EQ(s.otworz(conn, q("select NAZWA, ID * 10 as X from T order by ID")), QString());
    ASSERT_EQ(s.zbior()->fieldCount(), 2);
    EXPECT_EQ(s.zbior()->fieldDefs()[1].name, "X");
    conn.execute("insert into T values (4, 4, 'd')");
    EXPECT_EQ(s.odswiez(), QString());
    // Rows 1 and 3 survived the delete and row 4 came in behind the open set, so refreshing must
    // show three.
    EXPECT_EQ(s.zbior()->recordCount(), 3);
}

TEST_F(SerwisSqlTest, BadStatementGivesTheServersText)
{
    SerwisSql s;
    // A failed open returns the message as its result, where success gives an empty string, and
    // leaves the service not open.
    const QString blad = s.otworz(conn, q("select * from NIE_MA_TAKIEJ"));
    EXPECT_TRUE(blad.contains(q("NIE_MA_TAKIEJ"))) << blad.toStdString();
    EXPECT_FALSE(s.otwarty());
}

} // namespace
