/*
 * Checks the catalogue lookups, which take an open transaction and a name, against one table,
 * index and generator that the fixture creates before each of its tests. The lookups answer for
 * existence, for an index's columns and for a table's column descriptions. The identifier test at
 * the end needs no database.
 */
#include <vimo/db/testing/dbtest.h>

using namespace vimo::db;
using vimo::db::testing::DatabaseTest;

namespace {

class DbMetadataTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // The names are unquoted, so the engine stores them in upper case, which is why the tests
        // expect NAZWA and ID back. The order of the columns is the order of the expected rows
        // below.
        conn.execute("CREATE TABLE firmy_qx (id BIGINT NOT NULL, nazwa CHAR(60), kwota DECIMAL(12,2),"
                     " uwagi VARCHAR(200) CHARACTER SET UTF8, zywy TIMESTAMP, tresc BLOB SUB_TYPE TEXT)");
        conn.execute("CREATE INDEX firmy_qx_nazwa ON firmy_qx (nazwa, id)");
        conn.execute("CREATE GENERATOR gen_firmy_qx");
    }
};

} // namespace

TEST_F(DbMetadataTest, ExistenceChecksIgnoreCase)
{
    Transaction tr(conn);
    EXPECT_TRUE(tableExists(tr, "firmy_qx"));
    // Blanks around the name are dropped too, not only its case.
    EXPECT_TRUE(tableExists(tr, " FIRMY_QX "));
    // The start of an existing name is no match.
    EXPECT_FALSE(tableExists(tr, "firmy"));
    EXPECT_TRUE(columnExists(tr, "firmy_qx", "Nazwa"));
    EXPECT_FALSE(columnExists(tr, "firmy_qx", "adres"));
    EXPECT_TRUE(indexExists(tr, "firmy_qx_nazwa"));
    EXPECT_FALSE(indexExists(tr, "firmy_qx_adres"));
    EXPECT_TRUE(generatorExists(tr, "gen_firmy_qx"));
    EXPECT_FALSE(generatorExists(tr, "gen_nic"));
    EXPECT_FALSE(triggerExists(tr, "firmy_qx_bi"));
    // Columns come in key order, not table order: ID is first in the table but second in the
    // index.
    EXPECT_EQ(indexColumns(tr, "firmy_qx_nazwa"), (std::vector<std::string>{"NAZWA", "ID"}));
}

TEST_F(DbMetadataTest, TableColumnsGiveCatalogueTypes)
{
    Transaction tr(conn);
    const auto cols = tableColumns(tr, "firmy_qx");
    ASSERT_EQ(cols.size(), 6u);
    struct Expected { const char *name; int type; int scale; int charLength; const char *charSet; bool nullable; };
    // The type numbers are the engine's own field type codes, so CHAR is 14 and VARCHAR 37. Scale
    // is given as a positive count of decimals, and charLength in characters, not bytes: 200 for
    // the UTF8 column. Columns that hold no text have length 0 and an empty character set.
    const Expected expected[] = {
        {"ID", 16, 0, 0, "", false},
        {"NAZWA", 14, 0, 60, "WIN1250", true},
        {"KWOTA", 16, 2, 0, "", true},       // DECIMAL(12,2) is a BIGINT inside
        {"UWAGI", 37, 0, 200, "UTF8", true},
        {"ZYWY", 35, 0, 0, "", true},
        {"TRESC", 261, 0, 0, "WIN1250", true},
    };
    for (size_t i = 0; i < cols.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(cols[i].name, expected[i].name);
        EXPECT_EQ(cols[i].position, static_cast<int>(i));
        EXPECT_EQ(cols[i].fieldType, expected[i].type);
        EXPECT_EQ(cols[i].scale, expected[i].scale);
        EXPECT_EQ(cols[i].charLength, expected[i].charLength);
        EXPECT_EQ(cols[i].charSet, expected[i].charSet);
        EXPECT_EQ(cols[i].nullable, expected[i].nullable);
    }
    EXPECT_TRUE(tableColumns(tr, "missing").empty());
    // An assertion, since the next line dereferences the result.
    ASSERT_TRUE(tableColumn(tr, "firmy_qx", "kwota"));
    EXPECT_EQ(tableColumn(tr, "firmy_qx", "kwota")->precision, 12);
    EXPECT_FALSE(tableColumn(tr, "firmy_qx", "nic"));
}

TEST_F(DbMetadataTest, DdlBecomesVisibleAfterCommit)
{
    Transaction ddl(conn);
    ddl.execute("ALTER TABLE firmy_qx ADD nowa INTEGER");
    ddl.commit();
    // Started only after the commit, as the engine completes DDL work there.
    Transaction tr(conn);
    EXPECT_TRUE(columnExists(tr, "firmy_qx", "nowa"));
}

TEST(DbIdentifierTest, OnlyPlainIdentifiersPass)
{
    EXPECT_TRUE(isPlainIdentifier("gen_firmy_qx"));
    EXPECT_TRUE(isPlainIdentifier("RDB$DATABASE"));
    EXPECT_FALSE(isPlainIdentifier("1abc"));
    EXPECT_FALSE(isPlainIdentifier("a b"));
    EXPECT_FALSE(isPlainIdentifier("a;DROP"));
    EXPECT_FALSE(isPlainIdentifier(""));
    EXPECT_FALSE(isPlainIdentifier("\"quoted\""));
}
