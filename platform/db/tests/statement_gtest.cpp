/*
 * Runs SQL against a live database and checks what comes back through connections, transactions
 * and statements. The fixture lays down one table with one row, so the tests count from that row.
 * A statement made on a connection alone runs in a transaction of its own, while one made on a
 * Transaction is executed with it and takes effect at its commit. Values go in through bind, then
 * come execute and fetch, and the cells are read from the statement's current row, unless that row
 * is taken away or read into a store.
 */
#include <vimo/db/testing/dbtest.h>

using namespace vimo;
using namespace vimo::db;
using vimo::db::testing::DatabaseTest;

namespace {

class DbStatementTest : public DatabaseTest
{
protected:
    // The CREATE statements make no allowance for an existing table or generator, so a test has to
    // start with a database that lacks them. conn must be open already, since the SetUp of the
    // base class is not called here.
    void SetUp() override
    {
        conn.execute("CREATE TABLE skala_vat (id INTEGER NOT NULL PRIMARY KEY, vat_a DECIMAL(12,2), opis VARCHAR(100))");
        conn.execute("CREATE GENERATOR gen_skala_vat");
        // Later tests update this row, collide with its key or include it in their counts.
        conn.execute("INSERT INTO skala_vat VALUES (5, 0, 'pięć')");
    }
};

} // namespace

TEST_F(DbStatementTest, NamedParameterOfTheProgramsForm)
{
    conn.execute("UPDATE skala_vat SET vat_a=:x_vat1 WHERE id=5", {{"x_vat1", Money::fromUnits(23)}});
    EXPECT_EQ(conn.queryValue("SELECT vat_a FROM skala_vat WHERE id=5").toMoney(), Money::fromUnits(23));
}

// why is shown by SCOPED_TRACE when a check on that text fails.
struct HostileCase { const char *text; const char *why; };
const HostileCase hostileCases[] = {
    {"x' OR '1'='1", "a quote that would end the literal"},
    {"'); DELETE FROM skala_vat; --", "a statement of its own"},
    {"5 OR 1=1", "a condition"},
    {":x_opis", "a parameter mark"},
    {"O'Brien \"quoted\" -- /* */ ?", "every special character at once"},
};

TEST_F(DbStatementTest, BoundValuesCannotChangeTheStatement)
{
    Transaction tr(conn);
    Statement ins(tr, "INSERT INTO skala_vat (id, opis) VALUES (:x_id, :x_opis)");
    int id = 100;
    // ++id runs before each bind, so the five texts get ids 101 to 105. The statement is prepared
    // once, and a new bind replaces the value of the run before.
    for (const auto &c : hostileCases)
        ins.bind("x_id", ++id).bind("x_opis", c.text).execute(tr);
    tr.commit();

    // The fixture's row and the five inserted ones make 6. Had the DELETE text run as SQL, the
    // count would be lower.
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM skala_vat").toInt64(), 1 + std::size(hostileCases));
    Statement sel(conn, "SELECT id FROM skala_vat WHERE opis = :x_opis");
    // Counting starts again from 100 so that the first text is matched with id 101, in the order
    // of insertion.
    id = 100;
    for (const auto &c : hostileCases) {
        SCOPED_TRACE(c.why);
        sel.bind("x_opis", c.text).execute();
        ASSERT_TRUE(sel.fetch());
        EXPECT_EQ(sel[0].toInt64(), ++id);
        EXPECT_FALSE(sel.fetch()); // exactly the one row: the value was no condition
    }
}

TEST_F(DbStatementTest, PreparedOnceExecutedManyTimes)
{
    Transaction tr(conn);
    Statement ins(tr, "INSERT INTO skala_vat (id, vat_a) VALUES (?, ?)");
    for (int i = 0; i < 50; ++i) {
        // A size_t picks the parameter by its position, counted from 0, where other tests give a
        // name. fromScaled(i, 2) reads i as hundredths, so i = 49 is stored as 0.49.
        ins.bind(size_t{0}, 1000 + i).bind(size_t{1}, *Money::fromScaled(i, 2)).execute(tr);
        EXPECT_EQ(ins.affectedRows(), 1);
    }
    tr.commit();
    // The hundredths run from 0 to 49 and add up to 49 * 50 / 2 = 1225, which is 12.25. The
    // condition on id keeps the fixture's row out of the sum.
    EXPECT_EQ(conn.queryValue("SELECT SUM(vat_a) FROM skala_vat WHERE id >= 1000").toMoney(),
              *Money::fromScaled(49 * 50 / 2, 2));
}

TEST_F(DbStatementTest, AffectedRowsCountsTheRowsChanged)
{
    conn.execute("INSERT INTO skala_vat (id) VALUES (6)");
    // Without a WHERE the update reaches both rows, 5 and 6.
    EXPECT_EQ(conn.execute("UPDATE skala_vat SET opis = :o", {{"o", "x"}}), 2);
    // A statement that matches no row reports 0 and is not an error.
    EXPECT_EQ(conn.execute("DELETE FROM skala_vat WHERE id = :id", {{"id", 99}}), 0);
}

TEST_F(DbStatementTest, AffectedRowsStayKnownAfterTheTransactionAndTheConnectionEnd)
{
    conn.execute("INSERT INTO skala_vat (id) VALUES (6)");
    // Counted before the update and the delete: rows 5 and 6 give 2. After the commit the table
    // holds one row less, so a count taken then would not match the update.
    const int64_t wszystkie = conn.queryValue("SELECT COUNT(*) FROM skala_vat").toInt64();
    Transaction tr(conn);
    Statement upd(tr, "UPDATE skala_vat SET opis = 'y'");
    Statement del(tr, "DELETE FROM skala_vat WHERE id = 6");
    upd.execute(tr);
    del.execute(tr);
    tr.commit();
    // Both counts are asked for only after the commit, so they cannot depend on the transaction
    // still being there.
    EXPECT_EQ(upd.affectedRows(), wszystkie);
    EXPECT_EQ(del.affectedRows(), 1);

    Statement ins(conn, "INSERT INTO skala_vat (id) VALUES (8)");
    ins.execute(); // in a transaction of its own, committed at once
    EXPECT_EQ(ins.affectedRows(), 1);
    ins.close();
    EXPECT_EQ(ins.affectedRows(), 1);

    Transaction t2(conn);
    // Row 6 is gone and row 8 has been added, so both ids in the list exist and the update changes
    // 2 rows.
    Statement upd2(t2, "UPDATE skala_vat SET opis = 'z' WHERE id IN (5, 8)");
    upd2.execute(t2);
    // The connection ends while t2 is still open and upd2 still exists. The count has to be known
    // without asking the server again.
    conn.close();
    EXPECT_EQ(upd2.affectedRows(), 2);
}

TEST_F(DbStatementTest, ServerErrorTextReachesTheException)
{
    // The exception is caught by hand because its fields are checked, not just its type. FAIL()
    // ends the test if the query throws nothing.
    try {
        conn.query("SELECT * FROM no_such_table");
        FAIL();
    } catch (const DbError &e) {
        EXPECT_NE(e.text().find("Table unknown"), std::string::npos) << e.text();
        // The engine folds unquoted names to upper case, so the table appears in the message that
        // way.
        EXPECT_NE(e.text().find("NO_SUCH_TABLE"), std::string::npos) << e.text();
        EXPECT_EQ(e.sqlCode(), -204);
        EXPECT_NE(e.gdsCode(), 0);
        EXPECT_EQ(e.category(), ErrorCategory::Other);
    }
}

TEST_F(DbStatementTest, DuplicateKeyIsAConstraintViolation)
{
    try {
        // Id 5 is taken by the fixture's row, so the primary key refuses this insert.
        conn.execute("INSERT INTO skala_vat (id) VALUES (:id)", {{"id", 5}});
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), ErrorCategory::ConstraintViolation) << e.text();
        EXPECT_NE(e.text().find("SKALA_VAT"), std::string::npos) << e.text();
    }
}

TEST_F(DbStatementTest, MistakesOfTheCallerAreUsageErrors)
{
    Statement st(conn, "UPDATE skala_vat SET opis = :o WHERE id = :id");
    // The names come back in the order of their marks, in upper case and without the colon.
    // Binding by "o" still finds "O".
    EXPECT_EQ(st.parameterNames(), (std::vector<std::string>{"O", "ID"}));
    st.bind("o", "x");
    try {
        // Only the first of the two parameters has a value, and execute must name the one left
        // out.
        st.execute();
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), ErrorCategory::Usage);
        EXPECT_EQ(e.text(), "parameter :ID is not bound");
    }
    EXPECT_THROW(st.bind("nope", 1), DbError);
    // Two parameters have the positions 0 and 1, so 2 is the first one out of range.
    EXPECT_THROW(st.bind(size_t{2}, 1), DbError);
    EXPECT_THROW(conn.nextId("gen; DROP TABLE x"), DbError);
}

TEST_F(DbStatementTest, NameUsedTwiceIsBoundOnce)
{
    // :x and :X are one parameter, so a single value fills both marks. With x = 4 the first
    // condition matches nothing and the second asks for id 5, which finds the fixture's row; the
    // result shows that both marks were filled.
    const QueryResult r = conn.query("SELECT id FROM skala_vat WHERE id = :x OR id = :X + 1", {{"x", 4}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toInt64(), 5);
}

TEST_F(DbStatementTest, ColumnsDescribeTheResult)
{
    Statement st(conn, "SELECT id, vat_a AS stawka, opis, 1 + 1 FROM skala_vat");
    // The columns are known once the statement is prepared, before it is executed.
    const auto &cols = st.columns();
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_EQ(cols[0].name, "ID");
    EXPECT_EQ(cols[0].relation, "SKALA_VAT");
    // The column was declared NOT NULL, and the description carries that over.
    EXPECT_FALSE(cols[0].nullable);
    EXPECT_EQ(cols[1].alias, "STAWKA");
    EXPECT_EQ(cols[1].type, ColumnType::Decimal);
    EXPECT_EQ(cols[2].type, ColumnType::Varchar);
    // A computed column belongs to no table, so its relation is empty.
    EXPECT_EQ(cols[3].relation, "");
    // Lookup goes by alias and ignores case. findColumn below reports an unknown name by a false
    // result.
    EXPECT_EQ(st.columnIndex("stawka"), 1u);
    EXPECT_FALSE(st.findColumn("missing"));
    st.execute();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st["opis"].toString(), "pięć");
}

TEST_F(DbStatementTest, ReturningGivesItsRowAsAQuery)
{
    Statement st(conn, "UPDATE skala_vat SET vat_a = :v WHERE id = 5 RETURNING id, vat_a");
    st.bind("v", *Money::fromScaled(-150, 2));
    st.execute();
    // An UPDATE with RETURNING counts as a query: its row is fetched like that of a SELECT, and
    // there is just one.
    EXPECT_TRUE(st.isQuery());
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st[0].toInt64(), 5);
    EXPECT_EQ(st[1].toMoney(), *Money::fromScaled(-150, 2));
    EXPECT_FALSE(st.fetch());
    // A separate query sees -1.50, so the change holds beyond the row that was handed back.
    EXPECT_EQ(conn.queryValue("SELECT vat_a FROM skala_vat WHERE id = 5").toMoney(), *Money::fromScaled(-150, 2));
}

TEST_F(DbStatementTest, GeneratorsGiveTheNextNumber)
{
    // A new generator stands at 0, so the first number is 1. The name is found in either case, and
    // a step of 10 leads from 2 to 12.
    EXPECT_EQ(conn.nextId("gen_skala_vat"), 1);
    EXPECT_EQ(conn.nextId("GEN_SKALA_VAT"), 2);
    EXPECT_EQ(conn.nextId("gen_skala_vat", 10), 12);
    Transaction tr(conn);
    EXPECT_EQ(tr.nextId("gen_skala_vat"), 13);
    // The rollback does not give 13 back, so the next number is 14.
    tr.rollback();
    EXPECT_EQ(conn.nextId("gen_skala_vat"), 14); // generators stand outside transactions
}

TEST_F(DbStatementTest, GeneratorsAskedOftenInOneTransactionKeepCounting)
{
    conn.execute("CREATE SEQUENCE gen_drugi");
    Transaction tr(conn);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(tr.nextId("gen_skala_vat"), i);
        // Each round adds 1 and then 9 to gen_drugi: 1 and 10, then 11 and 20, then 21 and 30.
        // Switching between two generators and two steps would show a number taken from the wrong
        // one.
        EXPECT_EQ(tr.nextId("gen_drugi"), 10 * i - 9);
        EXPECT_EQ(tr.nextId("gen_drugi", 9), 10 * i);
    }
    tr.commit();
    // A transaction that has ended gives no more numbers. The refused call does not use one up
    // either, as the next transaction gets 4.
    EXPECT_THROW(tr.nextId("gen_skala_vat"), DbError);
    Transaction kolejna(conn);
    EXPECT_EQ(kolejna.nextId("gen_skala_vat"), 4);
}

TEST_F(DbStatementTest, DdlWithPsqlBodyGoesUnchanged)
{
    // In the trigger body :n is a PSQL variable and the semicolons belong to the block. The text
    // must reach the engine whole, with :n not taken for a parameter to bind.
    conn.execute("CREATE TRIGGER skala_vat_bi FOR skala_vat ACTIVE BEFORE INSERT POSITION 0 AS "
                 "DECLARE VARIABLE n INTEGER; "
                 "BEGIN IF (NEW.id IS NULL OR NEW.id <= 0) THEN BEGIN "
                 "SELECT GEN_ID(gen_skala_vat, 1) FROM RDB$DATABASE INTO :n; NEW.id = :n; END END");
    // Id 0 meets the trigger's condition, so the row is stored under the generator's first number,
    // 1.
    conn.execute("INSERT INTO skala_vat (id, opis) VALUES (0, :o)", {{"o", "z generatora"}});
    EXPECT_EQ(conn.queryValue("SELECT id FROM skala_vat WHERE opis = :o", {{"o", "z generatora"}}).toInt64(), 1);
}

TEST_F(DbStatementTest, QueryEndedEarlyCommitsItsOwnTransaction)
{
    Statement st(conn, "SELECT id FROM skala_vat");
    st.execute();
    ASSERT_TRUE(st.fetch());
    // The one row has been read but the end of the result has not, so close ends the query early.
    // A fetch after it gives false and does not throw.
    st.close();
    EXPECT_FALSE(st.fetch());
    st.execute(); // a second run after close
    EXPECT_TRUE(st.fetch());
}

TEST_F(DbStatementTest, TakenRowsKeepTheirValuesWhileLaterRowsAreRead)
{
    // Texts longer than any inline buffer, a NULL between them, and a
    // number: a taken row must not share storage with the next one read.
    conn.execute("INSERT INTO skala_vat VALUES (6, 1.5, NULL)");
    conn.execute("INSERT INTO skala_vat VALUES (7, NULL, :o)", {{"o", std::string(60, 'x') + "ź"}});
    Statement st(conn, "SELECT id, vat_a, opis FROM skala_vat ORDER BY id");
    st.execute();
    std::vector<std::vector<Value>> rows;
    while (st.fetch()) {
        // takeRow hands the values over to the caller, and the statement goes on with a row of the
        // same width.
        rows.push_back(st.takeRow());
        ASSERT_EQ(st.row().size(), 3u); // the statement still has a row to read into
        // The text went away with the taken row, so the cell left behind is NULL.
        EXPECT_TRUE(st[2].isNull());
    }
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][2].toString(), "pięć");
    EXPECT_EQ(rows[1][1].toMoney(), *Money::fromScaled(150, 2));
    EXPECT_TRUE(rows[1][2].isNull());
    EXPECT_TRUE(rows[2][1].isNull());
    EXPECT_EQ(rows[2][2].toString(), std::string(60, 'x') + "ź");
    EXPECT_EQ(rows[2][0].toInt(), 7);
}

TEST_F(DbStatementTest, RowsReadIntoAStoreKeepTheirLongTextsThere)
{
    conn.execute("INSERT INTO skala_vat VALUES (6, 1.5, NULL)");
    conn.execute("INSERT INTO skala_vat VALUES (7, NULL, :o)", {{"o", std::string(60, 'x') + "ź"}});
    Statement st(conn, "SELECT id, vat_a, opis FROM skala_vat ORDER BY id");
    st.execute();
    // As a dataset keeps its rows: each row's cells side by side in the store.
    RowStore store;
    std::vector<Value *> rows;
    // Each fetch gets fresh cells, because the pointers in rows must keep the earlier ones. The
    // last three cells stay unused when fetchInto returns false.
    for (Value *p = store.cells(3); st.fetchInto(p, store); p = store.cells(3)) {
        ASSERT_LT(rows.size(), 3u);
        rows.push_back(p);
        ASSERT_EQ(st.row().size(), 3u);
        EXPECT_TRUE(st[2].isNull()); // read into the caller's cells, not the statement's row
    }
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][2].toString(), "pięć");
    EXPECT_EQ(rows[1][1].toMoney(), *Money::fromScaled(150, 2));
    EXPECT_TRUE(rows[1][2].isNull());
    EXPECT_EQ(rows[2][0].toInt(), 7);
    EXPECT_TRUE(rows[2][1].isNull());
    const std::string longText = std::string(60, 'x') + "ź";
    EXPECT_EQ(rows[2][2].toString(), longText);
    // A copy of a value looking at the store's text outlives the store's rows.
    const Value copy = rows[2][2];
    // After clear the memory behind rows is given out again, so those pointers are not read any
    // more. copy has to own its text by now.
    store.clear();
    Value *reused = store.cells(3);
    store.keep(std::string(80, '#')); // over the old characters, if they were not copied
    EXPECT_TRUE(reused[2].isNull());
    EXPECT_EQ(copy.toString(), longText);

    // A statement that gives its one row at once hands it over the same way.
    conn.execute("CREATE PROCEDURE jeden RETURNS (a INTEGER, b VARCHAR(40)) AS BEGIN a = 3; b = '"
                 + std::string(30, 'y') + "'; END");
    // EXECUTE PROCEDURE returns its single row with the execution itself, not through a cursor.
    // fetchInto must still give it once and then report the end.
    Statement one(conn, "EXECUTE PROCEDURE jeden");
    one.execute();
    Value *p = store.cells(2);
    ASSERT_TRUE(one.fetchInto(p, store));
    EXPECT_EQ(p[0].toInt(), 3);
    EXPECT_EQ(p[1].toString(), std::string(30, 'y'));
    EXPECT_FALSE(one.fetchInto(store.cells(2), store));
}

TEST(DbRowStoreTest, CellsAndTextsStayPutAsTheStoreGrows)
{
    RowStore store;
    std::vector<Value *> cells;
    std::vector<std::string_view> texts;
    // Enough to pass from small blocks to large ones.
    for (int i = 0; i < 300000; ++i) {
        // Three cells and one text per round make 900000 cells in all. The pointers are collected
        // here and read only after the last round, so a block that moved while growing would show.
        Value *c = store.cells(3);
        c[0] = i;
        c[1] = Value::inPlace(store.keep("tekst numer " + std::to_string(i) + " z długim ogonem"));
        // Lengths go from 0 to 39, so some texts fit inside the value and others need a block of
        // their own.
        c[2] = std::string(i % 40, 'a');
        cells.push_back(c);
    }
    // A step of 997 samples 301 rows across the whole range, with varied text lengths.
    for (int i = 0; i < 300000; i += 997) {
        ASSERT_EQ(cells[size_t(i)][0].toInt(), i);
        ASSERT_EQ(cells[size_t(i)][1].toString(), "tekst numer " + std::to_string(i) + " z długim ogonem");
        ASSERT_EQ(cells[size_t(i)][2].toString(), std::string(i % 40, 'a'));
    }
    // The next rows fill the same large blocks again.
    store.clear();
    // Reused cells must come back as NULL, with nothing left of the numbers and texts they held
    // before.
    Value *again = store.cells(3);
    EXPECT_TRUE(again[0].isNull() && again[1].isNull() && again[2].isNull());
    EXPECT_EQ(store.keep(""), std::string_view());
}

TEST_F(DbStatementTest, PlanNamesTheIndexTheEngineWalks)
{
    conn.execute("CREATE INDEX ix_skala_opis ON skala_vat (opis)");
    struct Przypadek
    {
        const char *sql;
        const char *plan;
    };
    // The index serves the equality on opis. vat_a has no index, so ordering by it takes a sort
    // over a full scan.
    const Przypadek przypadki[] = {
        {"SELECT id FROM skala_vat", "PLAN (SKALA_VAT NATURAL)"},
        {"SELECT id FROM skala_vat WHERE opis = :o", "PLAN (SKALA_VAT INDEX (IX_SKALA_OPIS))"},
        {"SELECT id FROM skala_vat ORDER BY vat_a", "PLAN SORT (SKALA_VAT NATURAL)"},
    };
    for (const Przypadek &p : przypadki) {
        // The plan is there after preparing alone: the statement is never executed and :o is never
        // bound.
        Statement st(conn, p.sql);
        EXPECT_EQ(st.plan(), p.plan) << p.sql;
    }
}
