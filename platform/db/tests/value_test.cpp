/*
 * Checks dates, times, scaled integers and the conversions of Value without a database. Case
 * tables pair an input with its expected result, and day numbers are converted both ways. The rest
 * settles what each accessor does with NULL, with text that is no number and with more decimal
 * places than Money keeps.
 */
#include <vimo/db/error.h>
#include <vimo/db/value.h>

#include <gtest/gtest.h>

#include <cstdint>

using namespace vimo;
using namespace vimo::db;

struct DayCase { int32_t day; Date date; const char *why; };
// The numbers are fixed points of the calendar: day 0, its neighbours on both sides, a leap day
// and the upper end.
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
    for (const auto &c : dayCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.date.dayNumber(), c.day);
        // The inverse is checked on the same case, including the negative day.
        EXPECT_EQ(Date::fromDayNumber(c.day), c.date);
    }
    EXPECT_TRUE(Date::dayZero().isDayZero());
    EXPECT_EQ(Date::dayZero().toIsoString(), "1899-12-30");
}

TEST(DbDateTest, ValidityRejectsImpossibleDays)
{
    EXPECT_TRUE((Date{2024, 2, 29}).isValid());
    EXPECT_FALSE((Date{2023, 2, 29}).isValid());
    EXPECT_FALSE((Date{2023, 13, 1}).isValid());
    // April has 30 days, so the check has to know each month's length and not just a limit of 31.
    EXPECT_FALSE((Date{2023, 4, 31}).isValid());
}

TEST(DbTimestampTest, DaysWithFractionFollowTheProgramsDateTime)
{
    const Timestamp noon = Timestamp::fromDays(0.5);
    EXPECT_EQ(noon.date, Date::dayZero());
    EXPECT_EQ(noon.time, (Time{12, 0, 0, 0}));

    // Before day 0 the fraction still counts forward from midnight.
    const Timestamp early = Timestamp::fromDays(-1.25);
    // Only the whole part of -1.25 carries the sign: one day back, then a quarter of a day forward
    // to 06:00.
    EXPECT_EQ(early.date, (Date{1899, 12, 29}));
    EXPECT_EQ(early.time, (Time{6, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(early.toDays(), -1.25);

    const Timestamp t{{2024, 5, 17}, {13, 45, 30, 0}};
    // The time survives being stored as a fraction of a day in a double.
    EXPECT_EQ(Timestamp::fromDays(t.toDays()), t);
    EXPECT_EQ(t.toIsoString(), "2024-05-17 13:45:30");
}

TEST(DbTimeTest, TicksAreTenThousandthsOfASecond)
{
    const Time t{23, 59, 59, 9999};
    // The greatest tick number, one below the 864000000 ticks of a full day.
    EXPECT_EQ(t.ticks(), 863999999u);
    EXPECT_EQ(Time::fromTicks(t.ticks()), t);
}

struct ScaledCase { ScaledInt v; const char *text; };
// Small negative amounts, the least 64-bit integer and a scale of 0 are the cases where sign,
// range and decimal point are easily lost.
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
    EXPECT_EQ(Value(ScaledInt{999999999999, 2}).toMoney(), Money::fromRaw(99999999999900));
    EXPECT_EQ(Value(int64_t{7}).toMoney(), Money::fromUnits(7));
    // Money counts ten-thousandths, so its raw -1 is -0.0001 and comes out with scale 4.
    EXPECT_EQ(Value(Money::fromRaw(-1)).toScaledInt(), (ScaledInt{-1, 4}));
    EXPECT_EQ(Value("12,34").toMoney(), Money::fromRaw(123400));
    // More than four places: Money cuts, the scaled integer keeps them.
    const Value six(ScaledInt{1234567, 6});
    // The six-place value 1.234567 is cut to 1.2345, not rounded to 1.2346.
    EXPECT_EQ(six.toMoney(), Money::fromRaw(12345));
    EXPECT_EQ(six.toScaledInt(), (ScaledInt{1234567, 6}));
}

TEST(DbValueTest, NullReadsAsTheEmptyValueOfEachType)
{
    const Value null;
    EXPECT_TRUE(null.isNull());
    // NULL gives 0, an empty text, day 0 or false and does not throw, so only isNull tells it from
    // a real empty value.
    EXPECT_EQ(null.toInt64(), 0);
    EXPECT_EQ(null.toMoney(), Money());
    EXPECT_EQ(null.toString(), "");
    EXPECT_TRUE(null.toDate().isDayZero());
    EXPECT_FALSE(null.toBool());
}

TEST(DbValueTest, TextThatIsNoNumberIsAnError)
{
    // Blanks around a number are ignored, but a letter within it is an error, and so is text with
    // no digits.
    EXPECT_EQ(Value(" 42 ").toInt64(), 42);
    EXPECT_THROW(Value("4x2").toInt64(), DbError);
    EXPECT_THROW(Value("").toInt64(), DbError);
    EXPECT_THROW(Value("abc").toMoney(), DbError);
    EXPECT_THROW(Value(Date{2024, 1, 1}).toInt64(), DbError);
}

TEST(DbValueTest, TrimmedDropsTrailingBlanksOnly)
{
    // Only the end is trimmed, and toString leaves the text as it was stored.
    EXPECT_EQ(Value("  ab  ").toTrimmed(), "  ab");
    EXPECT_EQ(Value("  ab  ").toString(), "  ab  ");
}
