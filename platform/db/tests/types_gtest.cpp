/*
 * Sends values of each column type through bound parameters into a real table and reads them back
 * through the typed accessors of a result cell. Where a matching round trip could hide a mistake
 * made in both directions, the engine is asked as well, by OCTET_LENGTH, by CAST to text or by an
 * IS NULL condition. The tests create their own table t and share no rows. They cover character
 * sets, padding, exact decimals and their limits, integers, dates, NULL and blobs.
 */
#include <vimo/db/testing/dbtest.h>

#include <cstdint>

using namespace vimo;
using namespace vimo::db;
using vimo::db::testing::DatabaseTest;

namespace {

// 17 characters, nine of them outside ASCII. That makes 17 bytes in WIN1250 but 26 in UTF-8, so a
// byte count tells the two encodings apart.
const std::string kPolish = "Zażółć gęślą jaźń";

// Adds nothing to the base class. The tests all name their table t, so each of them needs a
// database without one.
class DbTypesTest : public DatabaseTest {};

} // namespace

TEST_F(DbTypesTest, Win1250ColumnKeepsPolishTextThroughUtf8)
{
    conn.execute("CREATE TABLE t (id INTEGER, v VARCHAR(40), c CHAR(20), b BLOB SUB_TYPE TEXT)");
    // One bound value fills three columns of different kinds. The columns name no character set
    // and so take the default of the database.
    conn.execute("INSERT INTO t VALUES (1, :x, :x, :x)", {{"x", kPolish}});
    Statement st(conn, "SELECT v, c, b, OCTET_LENGTH(v), OCTET_LENGTH(b) FROM t");
    st.execute();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st[0].toString(), kPolish);
    // CHAR(20) adds three blanks to the 17 letters, so this cell is compared trimmed.
    EXPECT_EQ(st[1].toTrimmed(), kPolish);
    EXPECT_EQ(st[2].toString(), kPolish);
    // Stored as WIN1250, one byte per letter, not as UTF-8.
    EXPECT_EQ(st[3].toInt64(), 17);
    EXPECT_EQ(st[4].toInt64(), 17);
}

TEST_F(DbTypesTest, NoneConnectionReadsAndWritesWin1250AsUnicode)
{
    // v takes the default character set and u is UTF8, so one connection has to handle both
    // encodings within a row.
    conn.execute("CREATE TABLE t (id INTEGER, v VARCHAR(40), u VARCHAR(40) CHARACTER SET UTF8, b BLOB SUB_TYPE TEXT)");
    // On a NONE connection the engine passes the bytes through without converting them. The
    // conversion to and from Unicode is then left to the client side, column by column.
    Connection none = db.connect("NONE");
    none.execute("INSERT INTO t VALUES (1, :x, :x, :x)", {{"x", kPolish}});
    conn.execute("INSERT INTO t VALUES (2, :x, :x, :x)", {{"x", kPolish}});
    // Each connection reads the row it wrote and the row the other one wrote, which covers the
    // four pairs of writer and reader.
    for (Connection *c : {&conn, &none}) {
        SCOPED_TRACE(c == &conn ? "read through UTF8" : "read through NONE");
        const QueryResult r = c->query("SELECT v, u, b, OCTET_LENGTH(v) FROM t ORDER BY id");
        ASSERT_EQ(r.size(), 2u);
        for (const auto &row : r.rows) {
            EXPECT_EQ(row[0].toString(), kPolish);
            EXPECT_EQ(row[1].toString(), kPolish);
            EXPECT_EQ(row[2].toString(), kPolish);
            // 17 bytes in both rows: the stored form does not depend on which connection wrote it.
            EXPECT_EQ(row[3].toInt64(), 17);
        }
    }
}

TEST_F(DbTypesTest, CharIsPaddedToItsLengthAndTrimmedWhereAsked)
{
    conn.execute("CREATE TABLE t (c CHAR(6), u CHAR(6) CHARACTER SET UTF8)");
    conn.execute("INSERT INTO t VALUES (:x, :x)", {{"x", "żółw"}});
    Statement st(conn, "SELECT c, u FROM t");
    st.execute();
    ASSERT_TRUE(st.fetch());
    // Four letters in CHAR(6) leave two blanks. The UTF8 column has room for 24 bytes, yet its
    // padding must also be counted in characters, giving the same six.
    EXPECT_EQ(st[0].toString(), "żółw  ");
    EXPECT_EQ(st[1].toString(), "żółw  ");
    EXPECT_EQ(st[0].toTrimmed(), "żółw");

    // Changed on a prepared statement, the setting applies to the rows of the next run. It works
    // for both character sets.
    st.setTrimChar(true);
    st.execute();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st[0].toString(), "żółw");
    EXPECT_EQ(st[1].toString(), "żółw");
}

// cents is the amount in hundredths, and text is how both the value and the engine must print it.
struct DecimalCase { int64_t cents; const char *text; const char *why; };
const DecimalCase decimalCases[] = {
    {999999999999, "9999999999.99", "largest DECIMAL(12,2)"},
    {-999999999999, "-9999999999.99", "most negative"},
    {1, "0.01", "one grosz"},
    {-1, "-0.01", "minus one grosz"},
    {0, "0.00", "zero"},
    {12345678901, "123456789.01", "a value double cannot hold exactly"},
};

TEST_F(DbTypesTest, DecimalReadsBackExact)
{
    conn.execute("CREATE TABLE t (id INTEGER, d DECIMAL(12,2))");
    Transaction tr(conn);
    Statement ins(tr, "INSERT INTO t VALUES (:id, :d)");
    int id = 0;
    // Ids count from 1 in the order of the cases, and the loop that reads them back relies on the
    // same order.
    for (const auto &c : decimalCases)
        ins.bind("id", ++id).bind("d", *Money::fromScaled(c.cents, 2)).execute(tr);
    tr.commit();

    // The CAST makes the engine print the number itself, so an error made alike in writing and
    // reading would still show.
    Statement sel(conn, "SELECT d, CAST(d AS VARCHAR(30)) FROM t WHERE id = :id");
    id = 0;
    for (const auto &c : decimalCases) {
        SCOPED_TRACE(c.why);
        sel.bind("id", ++id).execute();
        ASSERT_TRUE(sel.fetch());
        EXPECT_EQ(sel[0].toMoney(), *Money::fromScaled(c.cents, 2));
        EXPECT_EQ(sel[0].toScaledInt(), (ScaledInt{c.cents, 2}));
        EXPECT_EQ(sel[0].toString(), c.text);
        EXPECT_EQ(sel[1].toString(), c.text); // what the engine itself holds
        // Only one row was fetched and the end was not reached, so the result is closed before the
        // next bind and execute.
        sel.close();
    }
    // The column description is still available after the last close.
    EXPECT_EQ(sel.columns()[0].type, ColumnType::Decimal);
    EXPECT_EQ(sel.columns()[0].scale, 2);
}

// The engine keeps DECIMAL(12,2) in 64 bits and its SUM as DECIMAL(18,2):
// a hundred times more than Money holds. Such a value is an error when read
// as an amount, never a wrapped one; its exact text is still there.
TEST_F(DbTypesTest, ADecimalMoneyCannotHoldIsAnErrorNotAWrap)
{
    conn.execute("CREATE TABLE t (id INTEGER, d DECIMAL(12,2), w DECIMAL(18,2))");
    // The d value is 600000000000000.00. It fits Money alone, but two of them add up to more than
    // Money holds. The w value times 100 is 9223372036854775800, just within a 64-bit integer.
    conn.execute("INSERT INTO t VALUES (1, :d, :w)",
                 {{"d", ScaledInt{60000000000000000, 2}}, {"w", ScaledInt{92233720368547758, 2}}});
    // One hundredth more in w gives 9223372036854775900 at four places, which is beyond the 64-bit
    // maximum of 9223372036854775807.
    conn.execute("INSERT INTO t VALUES (2, :d, :w)",
                 {{"d", ScaledInt{60000000000000000, 2}}, {"w", ScaledInt{92233720368547759, 2}}});
    const QueryResult suma = conn.query("SELECT SUM(d) FROM t");
    ASSERT_EQ(suma.size(), 1u);
    // The text is made from the scaled integer, so it stays exact where the amount has no room.
    EXPECT_EQ(suma.rows[0][0].toString(), "1200000000000000.00");
    try {
        (void)suma.rows[0][0].toMoney();
        ADD_FAILURE() << "the sum read as " << suma.rows[0][0].toMoney().toString(2);
    } catch (const DbError &e) {
        EXPECT_EQ(e.text(), "the value 1200000000000000.00 lies outside the amounts the program holds "
                            "(922337203685477.5807 either way)");
    }
    // Negating w tests the lower limit with the same two numbers: the first row fits and the
    // second does not.
    const QueryResult w = conn.query("SELECT w, -w FROM t ORDER BY id");
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w.rows[0][0].toMoney(), Money::fromRaw(9223372036854775800)); // the largest that fits
    EXPECT_EQ(w.rows[0][1].toMoney(), Money::fromRaw(-9223372036854775800));
    EXPECT_THROW((void)w.rows[1][0].toMoney(), DbError);                    // one grosz more
    EXPECT_THROW((void)w.rows[1][1].toMoney(), DbError);
    // The limit also applies to a double, not only to scaled integers.
    EXPECT_THROW((void)Value(1e300).toMoney(), DbError);
}

TEST_F(DbTypesTest, DecimalOfMoreThanFourPlacesStaysWhole)
{
    conn.execute("CREATE TABLE t (d NUMERIC(18,6), s NUMERIC(4,1))");
    // The first value is 123456.789012 and the second -99.9. As Money, in ten-thousandths, they
    // become 1234567890, losing the last two digits, and -999000.
    conn.execute("INSERT INTO t VALUES (:d, :s)", {{"d", ScaledInt{123456789012, 6}}, {"s", ScaledInt{-999, 1}}});
    const QueryResult r = conn.query("SELECT d, s FROM t");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toScaledInt(), (ScaledInt{123456789012, 6}));
    EXPECT_EQ(r.rows[0][0].toString(), "123456.789012");
    EXPECT_EQ(r.rows[0][0].toMoney(), Money::fromRaw(1234567890)); // cut to four places
    EXPECT_EQ(r.rows[0][1].toMoney(), Money::fromRaw(-999000));    // NUMERIC(4,1) is a SMALLINT inside
}

TEST_F(DbTypesTest, IntegersOfEveryWidthRoundTrip)
{
    conn.execute("CREATE TABLE t (s SMALLINT, i INTEGER, b BIGINT)");
    // The extremes are paired crosswise, so a row mixes the least values with the greatest ones,
    // and a width or sign confused between neighbours would show.
    conn.execute("INSERT INTO t VALUES (:s, :i, :b)", {{"s", -32768}, {"i", INT32_MAX}, {"b", INT64_MIN}});
    conn.execute("INSERT INTO t VALUES (:s, :i, :b)", {{"s", 32767}, {"i", INT32_MIN}, {"b", INT64_MAX}});
    // Ordering by s puts the row with -32768 first.
    const QueryResult r = conn.query("SELECT s, i, b FROM t ORDER BY s");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r.rows[0][0].toInt64(), -32768);
    EXPECT_EQ(r.rows[0][1].toInt64(), INT32_MAX);
    EXPECT_EQ(r.rows[0][2].toInt64(), INT64_MIN);
    EXPECT_EQ(r.rows[1][2].toInt64(), INT64_MAX);
    EXPECT_EQ(r.columns[0].type, ColumnType::Smallint);
    EXPECT_EQ(r.columns[1].type, ColumnType::Integer);
    EXPECT_EQ(r.columns[2].type, ColumnType::Bigint);
}

TEST_F(DbTypesTest, FloatingPointAndBooleanRoundTrip)
{
    conn.execute("CREATE TABLE t (d DOUBLE PRECISION, f FLOAT, b BOOLEAN)");
    // 0.5 is exact in binary, so the single precision of FLOAT loses nothing. 0.1 is not exact and
    // goes to the DOUBLE PRECISION column.
    conn.execute("INSERT INTO t VALUES (:d, :f, :b)", {{"d", 0.1}, {"f", 0.5}, {"b", true}});
    const QueryResult r = conn.query("SELECT d, f, b FROM t");
    EXPECT_DOUBLE_EQ(r.rows[0][0].toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(r.rows[0][1].toDouble(), 0.5);
    EXPECT_TRUE(r.rows[0][2].toBool());
}

TEST_F(DbTypesTest, DatesTimesAndTimestampsRoundTrip)
{
    conn.execute("CREATE TABLE t (d DATE, t TIME, ts TIMESTAMP)");
    const Date d{2024, 2, 29};
    // The last field counts ten-thousandths of a second, so this time is 23:59:58.1234.
    const Time t{23, 59, 58, 1234};
    const Timestamp ts{{1999, 12, 31}, {12, 0, 1, 5}};
    conn.execute("INSERT INTO t VALUES (:d, :t, :ts)", {{"d", d}, {"t", t}, {"ts", ts}});
    const QueryResult r = conn.query("SELECT d, t, ts, CAST(d AS VARCHAR(10)) FROM t");
    EXPECT_EQ(r.rows[0][0].toDate(), d);
    EXPECT_EQ(r.rows[0][1].toTime(), t);
    EXPECT_EQ(r.rows[0][2].toTimestamp(), ts);
    // The engine's own text of the date shows that the right day was stored, not merely the same
    // one read back.
    EXPECT_EQ(r.rows[0][3].toString(), "2024-02-29");
    // Days are counted from 1899-12-30, which is day 0.
    EXPECT_EQ(r.rows[0][0].toDate().dayNumber(), 45351);
}

TEST_F(DbTypesTest, DayZeroIsNullInTheDatabase)
{
    conn.execute("CREATE TABLE t (id INTEGER, d DATE, ts TIMESTAMP)");
    // An empty date in the program is day 0, and binding it writes NULL. A column filled this way
    // therefore never holds 1899-12-30 as a date.
    conn.execute("INSERT INTO t VALUES (1, :d, :ts)", {{"d", Date::dayZero()}, {"ts", Timestamp{}}});
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM t WHERE d IS NULL AND ts IS NULL").toInt64(), 1);
    const QueryResult r = conn.query("SELECT d, ts FROM t");
    EXPECT_TRUE(r.rows[0][0].isNull());
    // The way back: a NULL cell read as a date gives day 0 again, so callers see the value they
    // wrote.
    EXPECT_TRUE(r.rows[0][0].toDate().isDayZero());
    EXPECT_TRUE(r.rows[0][1].toTimestamp().isDayZero());
}

TEST_F(DbTypesTest, NullReadsAsNullInEveryType)
{
    conn.execute("CREATE TABLE t (i INTEGER, d DECIMAL(12,2), v VARCHAR(10), c CHAR(3), dt DATE, b BLOB SUB_TYPE TEXT,"
                 " bb BLOB SUB_TYPE 0, f DOUBLE PRECISION, x BIGINT)");
    // One untyped Null fills nine columns of different types, so the type has to come from each
    // column and not from the value.
    conn.execute("INSERT INTO t VALUES (:n, :n, :n, :n, :n, :n, :n, :n, :n)", {{"n", Null{}}});
    // The other eight columns are not named here and become NULL by default, which must look the
    // same as a bound NULL.
    conn.execute("INSERT INTO t (i) VALUES (NULL)");
    const QueryResult r = conn.query("SELECT * FROM t");
    ASSERT_EQ(r.size(), 2u);
    for (const auto &row : r.rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            SCOPED_TRACE(r.columns[c].name);
            EXPECT_TRUE(row[c].isNull());
        }
    }
    EXPECT_TRUE(r.columns[0].nullable);
}

TEST_F(DbTypesTest, BlobsRoundTripTextAndBinary)
{
    conn.execute("CREATE TABLE t (id INTEGER, txt BLOB SUB_TYPE TEXT, bin BLOB SUB_TYPE 0)");
    std::string bigText;
    // The text comes to 448890 bytes in UTF-8, well over the 64 KB that one blob segment can hold.
    for (int i = 0; i < 20000; ++i)
        bigText += "wiersz " + std::to_string(i) + " żółć\r\n"; // several segments
    std::string binary;
    for (int i = 0; i < 100000; ++i)
        binary += static_cast<char>(i % 256); // zero bytes and all the rest
    // The Bytes wrapper marks the value as binary, so its bytes must arrive without any character
    // conversion.
    conn.execute("INSERT INTO t VALUES (1, :t, :b)", {{"t", bigText}, {"b", Bytes{binary}}});
    conn.execute("INSERT INTO t VALUES (2, :t, :b)", {{"t", ""}, {"b", Bytes{}}});
    const QueryResult r = conn.query("SELECT txt, bin FROM t ORDER BY id");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r.rows[0][0].toString(), bigText);
    EXPECT_EQ(r.rows[0][1].toBytes().data, binary);
    // The binary column gives back Bytes, not text, so the kind survives the round trip.
    EXPECT_TRUE(r.rows[0][1].holds<Bytes>());
    EXPECT_EQ(r.rows[1][0].toString(), "");
    EXPECT_EQ(r.rows[1][1].toBytes().data, "");
    EXPECT_EQ(r.columns[0].type, ColumnType::Blob);
    // Subtype 1 is the engine's mark for text blobs.
    EXPECT_EQ(r.columns[0].subType, 1);
}
