/*
 * Checks how SQL with named marks is rewritten for an engine that takes only question marks, and
 * how a parameter list keeps its items. Both work on plain values, without a connection.
 */
#include <vimo/db/params.h>

#include <gtest/gtest.h>

using namespace vimo::db;

struct PositionalCase
{
    const char *sql;
    const char *expected;
    // One entry for each question mark that counts as a parameter, left to right and in upper
    // case; a mark that was already positional gives an empty name.
    std::vector<std::string> names;
    const char *why;
};

// A colon or question mark counts only outside literals, quoted identifiers and comments. In q'{a
// :b ' c}' the inner quote does not end the literal, only }' does, so :b stays and just :a is
// replaced.
const PositionalCase positionalCases[] = {
    {"UPDATE skala_vat SET vat_a=:x_vat1 WHERE id=5", "UPDATE skala_vat SET vat_a=? WHERE id=5", {"X_VAT1"},
     "the program's form"},
    {"SELECT * FROM t WHERE a=:a AND b=:A", "SELECT * FROM t WHERE a=? AND b=?", {"A", "A"},
     "a name used twice, any case"},
    {"SELECT * FROM t WHERE a=? AND b=:b", "SELECT * FROM t WHERE a=? AND b=?", {"", "B"}, "mixed marks"},
    {"SELECT ':x', \":y\" FROM t WHERE z=:z", "SELECT ':x', \":y\" FROM t WHERE z=?", {"Z"},
     "quoted text and identifiers are left alone"},
    {"SELECT 'it''s :no' FROM t WHERE a=:a", "SELECT 'it''s :no' FROM t WHERE a=?", {"A"}, "doubled quote"},
    {"SELECT q'{a :b ' c}' FROM t WHERE a=:a", "SELECT q'{a :b ' c}' FROM t WHERE a=?", {"A"}, "q-string"},
    {"SELECT a -- :c\nFROM t /* :d ? */ WHERE a=:a", "SELECT a -- :c\nFROM t /* :d ? */ WHERE a=?", {"A"},
     "comments"},
    {"SELECT a FROM t WHERE a = : b", "SELECT a FROM t WHERE a = : b", {}, "a lone colon is no mark"},
    {"SELECT :x_1$z FROM t", "SELECT ? FROM t", {"X_1$Z"}, "digits and $ in a name"},
    {"SELECT 1 FROM t WHERE a='unterminated :x", "SELECT 1 FROM t WHERE a='unterminated :x", {},
     "an open quote runs to the end"},
};

TEST(DbParamsTest, NamedMarksBecomePositional)
{
    for (const auto &c : positionalCases) {
        SCOPED_TRACE(c.why);
        const PositionalSql p = toPositional(c.sql);
        EXPECT_EQ(p.sql, c.expected);
        EXPECT_EQ(p.names, c.names);
    }
}

TEST(DbParamsTest, NamedAndPositionalItemsKeepTheirOrder)
{
    // Item names stay as written, while toPositional gives X_VAT1 for the same mark.
    const Params named{{"x_vat1", 23}, {"x_id", 5}};
    ASSERT_EQ(named.items().size(), 2u);
    EXPECT_EQ(named.items()[0].name, "x_vat1");
    EXPECT_EQ(named.items()[1].value, Value(5));

    const Params positional{23, "a"};
    ASSERT_EQ(positional.items().size(), 2u);
    EXPECT_TRUE(positional.items()[0].name.empty());
    EXPECT_EQ(positional.items()[1].value, Value("a"));
}
