/*
 * Checks the value types on their own, with no database: dates, times, scaled integers and the
 * Value that can hold any one of them. Tables of cases give an input with its expected form and
 * are run in both directions where a conversion has an inverse. The later tests turn to how a
 * Value keeps its content, through copies, moves, views and comparison by kind. A wrong conversion
 * is expected to throw DbError, while NULL reads as an empty value.
 */
#include <vimo/db/error.h>
#include <vimo/db/value.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace vimo;
using namespace vimo::db;

struct DayCase { int32_t day; Date date; const char *why; };
// Day 1 is 1899-12-31, so 1900-01-01 is day 2. The cases stand on both sides of day 0 and reach up
// to the last supported date.
const DayCase dayCases[] = {
    {0, {1899, 12, 30}, "day 0 of the program"},
    {1, {1899, 12, 31}, "the day after"},
    {2, {1900, 1, 1}, "1900 starts on day 2"},
    {-1, {1899, 12, 29}, "before day 0"},
    {36526, {2000, 1, 1}, "2000-01-01 as the program counts it"},
    {45351, {2024, 2, 29}, "leap day"},
    {2958465, {9999, 12, 31}, "last date of the engine"},
};

TEST(DbDateTest, DayNumbersCountFromDayZero)
{
    // Both directions are checked for each case, so an offset wrong in only one of them is caught.
    for (const auto &c : dayCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.date.dayNumber(), c.day);
        EXPECT_EQ(Date::fromDayNumber(c.day), c.date);
    }
    EXPECT_TRUE(Date::dayZero().isDayZero());
    EXPECT_EQ(Date::dayZero().toIsoString(), "1899-12-30");
}

TEST(DbDateTest, ValidityRejectsImpossibleDays)
{
    // A Date can be built from any three numbers. Nothing is refused until isValid is asked.
    EXPECT_TRUE((Date{2024, 2, 29}).isValid());
    EXPECT_FALSE((Date{2023, 2, 29}).isValid());
    EXPECT_FALSE((Date{2023, 13, 1}).isValid());
    EXPECT_FALSE((Date{2023, 4, 31}).isValid());
}

TEST(DbTimestampTest, DaysWithFractionFollowTheProgramsDateTime)
{
    const Timestamp noon = Timestamp::fromDays(0.5);
    EXPECT_EQ(noon.date, Date::dayZero());
    EXPECT_EQ(noon.time, (Time{12, 0, 0, 0}));

    // Before day 0 the fraction still counts forward from midnight.
    const Timestamp early = Timestamp::fromDays(-1.25);
    // The whole part, -1, gives the day before day 0, and the fraction .25 gives 06:00 on that
    // day. Plain arithmetic would instead lead to 18:00 on 1899-12-28.
    EXPECT_EQ(early.date, (Date{1899, 12, 29}));
    EXPECT_EQ(early.time, (Time{6, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(early.toDays(), -1.25);

    const Timestamp t{{2024, 5, 17}, {13, 45, 30, 0}};
    // 13:45:30 is no exact binary fraction of a day, so the way back has to land on the same tick
    // in spite of rounding.
    EXPECT_EQ(Timestamp::fromDays(t.toDays()), t);
    EXPECT_EQ(t.toIsoString(), "2024-05-17 13:45:30");
}

TEST(DbTimeTest, TicksAreTenThousandthsOfASecond)
{
    const Time t{23, 59, 59, 9999};
    // 23:59:59 is 86399 seconds; times 10000 plus 9999 gives 863999999, the last tick of a day.
    EXPECT_EQ(t.ticks(), 863999999u);
    EXPECT_EQ(Time::fromTicks(t.ticks()), t);
}

struct ScaledCase { ScaledInt v; const char *text; };
// -1 at scale 2 must keep its sign though its whole part is 0. INT64_MIN has no positive
// counterpart in 64 bits, so it cannot be printed by negating it first. Scale 0 prints no decimal
// point.
const ScaledCase scaledCases[] = {
    {{999999999999, 2}, "9999999999.99"},
    {{-999999999999, 2}, "-9999999999.99"},
    {{1, 2}, "0.01"},
    {{-1, 2}, "-0.01"},
    {{0, 2}, "0.00"},
    {{123456789, 6}, "123.456789"},
    {{INT64_MIN, 4}, "-922337203685477.5808"},
    {{5, 0}, "5"},
};

TEST(DbScaledIntTest, PrintsExactlyWithItsScale)
{
    for (const auto &c : scaledCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.v.toString(), c.text);
    }
}

TEST(DbValueTest, MoneyConversionsNeverPassThroughDouble)
{
    // Going from two places to Money's four multiplies by 100, in integers all the way.
    EXPECT_EQ(Value(ScaledInt{999999999999, 2}).toMoney(), Money::fromRaw(99999999999900));
    EXPECT_EQ(Value(int64_t{7}).toMoney(), Money::fromUnits(7));
    EXPECT_EQ(Value(Money::fromRaw(-1)).toScaledInt(), (ScaledInt{-1, 4}));
    // A comma is accepted as the decimal separator in text.
    EXPECT_EQ(Value("12,34").toMoney(), Money::fromRaw(123400));
    // More than four places: Money cuts, the scaled integer keeps them.
    const Value six(ScaledInt{1234567, 6});
    // 1.234567 becomes 1.2345: the digits 67 are dropped.
    EXPECT_EQ(six.toMoney(), Money::fromRaw(12345));
    EXPECT_EQ(six.toScaledInt(), (ScaledInt{1234567, 6}));
}

TEST(DbValueTest, NullReadsAsTheEmptyValueOfEachType)
{
    const Value null;
    EXPECT_TRUE(null.isNull());
    // Reading NULL as a number, text or date does not throw. A caller who must tell NULL from 0
    // has to ask isNull first.
    EXPECT_EQ(null.toInt64(), 0);
    EXPECT_EQ(null.toMoney(), Money());
    EXPECT_EQ(null.toString(), "");
    EXPECT_TRUE(null.toDate().isDayZero());
    EXPECT_FALSE(null.toBool());
}

TEST(DbValueTest, TextThatIsNoNumberIsAnError)
{
    EXPECT_EQ(Value(" 42 ").toInt64(), 42);
    EXPECT_THROW(Value("4x2").toInt64(), DbError);
    // Empty text is not treated like NULL: it is an error as a number, while NULL reads as 0.
    EXPECT_THROW(Value("").toInt64(), DbError);
    EXPECT_THROW(Value("abc").toMoney(), DbError);
    // A date is not silently turned into its day number.
    EXPECT_THROW(Value(Date{2024, 1, 1}).toInt64(), DbError);
}

TEST(DbValueTest, TrimmedDropsTrailingBlanksOnly)
{
    // Leading blanks are part of the text and stay.
    EXPECT_EQ(Value("  ab  ").toTrimmed(), "  ab");
    EXPECT_EQ(Value("  ab  ").toString(), "  ab  ");
}

// Each kind a value holds, at the edges of how it is kept: a text or binary
// value of fourteen bytes still sits inside, one byte more has a block of
// its own.
struct KeptCase { Value value; const char *why; };

std::vector<KeptCase> keptCases()
{
    // Strings with a NUL byte are given an explicit length, since the literal alone would end at
    // the first NUL.
    return {
        {Value(), "NULL"},
        {Value(true), "true"},
        {Value(INT64_MIN), "the least integer"},
        {Value(INT64_MAX), "the greatest integer"},
        {Value(ScaledInt{-123456789012345678, 18}), "eighteen places"},
        {Value(ScaledInt{5, -3}), "a negative scale"},
        {Value(-0.125), "a double"},
        {Value(""), "empty text"},
        {Value("FV/12345/2024X"), "fourteen bytes of text"},
        {Value("FV/12345/2024XY"), "fifteen bytes of text"},
        {Value("Zażółć gęślą jaźń, " + std::string(1000, 'x')), "a long text"},
        {Value(std::string("a\0b", 3)), "text with a NUL byte"},
        {Value(Bytes{std::string("\0\1\2\3\4\5\6\7\10\11\12\13\14\15", 14)}), "fourteen bytes of binary"},
        {Value(Bytes{std::string(15, '\0')}), "fifteen zero bytes"},
        {Value(Date{9999, 12, 31}), "the engine's last date"},
        {Value(Date::dayZero()), "day 0"},
        {Value(Time{23, 59, 59, 9999}), "the last tick of a day"},
        {Value(Timestamp{{2024, 2, 29}, {12, 30, 45, 1}}), "a timestamp"},
    };
}

TEST(DbValueTest, CopiesAndMovesKeepWhatTheValueHolds)
{
    for (const KeptCase &c : keptCases()) {
        SCOPED_TRACE(c.why);
        // Taken before anything is copied or moved, so the later results are compared with the
        // untouched original.
        const std::string text = c.value.toString();
        Value copy(c.value);
        EXPECT_EQ(copy, c.value);
        EXPECT_EQ(copy.kind(), c.value.kind());
        EXPECT_EQ(copy.toString(), text);

        Value moved(std::move(copy));
        EXPECT_EQ(moved, c.value);
        EXPECT_TRUE(copy.isNull()); // NOLINT: a moved-from value is NULL

        // Assigning over a value with a block of its own, and to itself.
        Value target(std::string(40, 'q'));
        // target holds 40 characters and so owns a block, which this assignment has to release
        // before or after taking on the new content, whatever its kind.
        target = c.value;
        EXPECT_EQ(target, c.value);
        // The cast to const makes this a copy assignment from itself. Releasing the old block
        // before copying would destroy the source.
        target = static_cast<const Value &>(target);
        EXPECT_EQ(target.toString(), text);
        Value other(std::string(40, 'r'));
        // The same for a move: other gives up its own block and takes over what target held.
        other = std::move(target);
        EXPECT_EQ(other, c.value);
    }
}

TEST(DbValueTest, ValuesOfDifferentKindsDiffer)
{
    // Equality compares the kind as well as the content, so text and number never match here.
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_NE(Value("ab"), Value(Bytes{"ab"}));
    EXPECT_NE(Value(ScaledInt{10, 1}), Value(ScaledInt{100, 2})); // the same amount, kept apart
    EXPECT_NE(Value(Date{2024, 1, 1}), Value(Timestamp{{2024, 1, 1}, {}}));
    EXPECT_NE(Value(std::string(20, 'a')), Value(std::string(20, 'a') + "b"));
    EXPECT_EQ(Value(std::string(20, 'a')), Value(std::string(20, 'a')));
    // Text and binary of the same bytes both live in a block of their own, yet each still knows
    // its kind.
    EXPECT_TRUE(Value(std::string(20, 'a')).holds<std::string>());
    EXPECT_TRUE(Value(Bytes{std::string(20, 'a')}).holds<Bytes>());
}

TEST(DbValueTest, TextIsLookedAtInPlace)
{
    // Three and 100 characters cover text kept inside the value and text in its own block. The
    // views point into these values, which must outlive them.
    const Value shortText("abc"), longText(std::string(100, 'z')), number(7), binary(Bytes{"\1\2"});
    EXPECT_EQ(shortText.textView(), "abc");
    EXPECT_EQ(longText.textView(), std::string(100, 'z'));
    EXPECT_EQ(binary.textView(), "\1\2");
    EXPECT_EQ(longText.text(), std::optional<std::string_view>(std::string(100, 'z')));
    // text() answers only for text and is empty for other kinds. textView() also accepts binary,
    // and throws for a number.
    EXPECT_FALSE(binary.text());
    EXPECT_FALSE(number.text());
    EXPECT_THROW((void)number.textView(), DbError);
    EXPECT_EQ(std::get<std::string_view>(longText.view()), std::string(100, 'z'));
    EXPECT_EQ(std::get<ScaledInt>(Value(ScaledInt{-5, 3}).view()), (ScaledInt{-5, 3}));
}

TEST(DbValueTest, AScaleNoColumnHasIsRefused)
{
    // 128 and -129 lie just outside the range of a signed byte, -128 to 127. They are refused when
    // the value is built, not cut to fit.
    EXPECT_THROW(Value(ScaledInt{1, 128}), DbError);
    EXPECT_THROW(Value(ScaledInt{1, -129}), DbError);
    EXPECT_EQ(Value(ScaledInt{1, 127}).toScaledInt().scale, 127);
}
