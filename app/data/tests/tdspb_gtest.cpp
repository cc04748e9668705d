/*
 * Checks TDSpb, which builds a SELECT from a table name and a condition and opens it at once, with
 * DS holding the command and errors and CDS the rows. Edits made in CDS are written to the
 * database by apply_updates on DS. The stopwatch Stoper is tested on its own, without a database.
 */
#include "tdspb.h"

#include <vimo/db/testing/dbtest.h>

#include <QStringList>

#include <gtest/gtest.h>

using vimo::dane::TDSpb;

using namespace vimo;
using namespace vimo::dane;
using vimo::db::testing::DatabaseTest;

namespace {

class TdspbTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        conn.execute("CREATE TABLE rej_x (id INTEGER NOT NULL PRIMARY KEY, typ_rej CHAR(1), nr VARCHAR(20))");
        conn.execute("INSERT INTO rej_x VALUES (1, 'S', 'FV/1')");
        conn.execute("INSERT INTO rej_x VALUES (2, 'Z', 'FZ/7')");
        conn.execute("INSERT INTO rej_x VALUES (3, 'S', 'FV/2')");
    }
};

TEST_F(TdspbTest, EmptyConditionSelectsTheWholeTable)
{
    TDSpb t(conn, QStringLiteral("   "), QStringLiteral("rej_x"));
    EXPECT_EQ(t.DS.errorcode, 0) << t.DS.errormessage.toStdString();
    // A condition of blanks counts as none, so no WHERE is added.
    EXPECT_EQ(t.DS.commmandText(), QStringLiteral("SELECT * FROM rej_x"));
    EXPECT_EQ(t.CDS.recordCount(), 3);
}

TEST_F(TdspbTest, ConditionNarrowsTheRowsAndEditsGoBack)
{
    TDSpb t(conn, QStringLiteral(" typ_rej='S' "), QStringLiteral("rej_x"));
    EXPECT_EQ(t.DS.commmandText(), QStringLiteral("SELECT * FROM rej_x WHERE typ_rej='S'"));
    ASSERT_EQ(t.CDS.recordCount(), 2);
    ASSERT_TRUE(t.CDS.locate("ID", {db::Value(3)}));
    t.CDS.edit();
    t.CDS.fieldByName("NR").setValue(db::Value("FV/2/K"));
    t.CDS.post();
    EXPECT_EQ(t.DS.apply_updates(0), 0) << t.DS.errormessage.toStdString();

    // A second object reads the row again from the database, so the new value cannot come from the
    // first one's memory.
    TDSpb znowu(conn, QStringLiteral("id=3"), QStringLiteral("rej_x"));
    EXPECT_EQ(znowu.CDS.fieldByName("NR").asString(), QStringLiteral("FV/2/K"));
}

TEST(Stoper, LapsAreMeasuredFromThePreviousStamp)
{
    dane::Stoper s;
    s.stoper(2); // before a start: nothing
    EXPECT_TRUE(s.tekst().isEmpty());
    s.stoper(1);
    s.stoper(2);
    s.stoper(2);
    s.stoper(7); // unknown mode: nothing
    // Two laps give exactly two parts, so the carriage return stands between lines and not after
    // the last.
    const QStringList linie = s.tekst().split(QLatin1Char('\r'));
    ASSERT_EQ(linie.size(), 2);
    EXPECT_TRUE(linie[0].startsWith(QStringLiteral("Poz.1. = ")));
    EXPECT_TRUE(linie[1].startsWith(QStringLiteral("Poz.2. = ")));
}

} // namespace
