/*
 * Pins down the exact behaviour of Money at its edges: what text is read and refused, how halves
 * round, and where the 64-bit range ends. Most checks compare raw ten-thousandths, so that a
 * difference of one unit shows. Refusals are expected in two forms, nullopt from the checked
 * functions and std::range_error from the operators, fromWide and productOrThrow.
 */
#include "money.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using vimo::Money;

TEST(Money, ParsesBothSeparatorsExactly)
{
    struct Case { const char *text; int64_t raw; };
    const Case cases[] = {
        {"1234.56", 12345600}, {"-0,5", -5000}, {" 12 ", 120000}, {"9999999999.99", 99999999999900},
        {"0.0001", 1}, {"+3", 30000}, {".25", 2500},
    };
    for (const auto &c : cases) {
        auto m = Money::parse(c.text);
        // Fatal, unlike the EXPECT below, because the next line dereferences the optional.
        ASSERT_TRUE(m.has_value()) << c.text;
        EXPECT_EQ(m->raw(), c.raw) << c.text;
    }
    // The first two have no digit and the third has a fifth decimal; the rest stop at a sign that
    // cannot continue the number and leave text unread. Blanks are skipped at the ends only, so "1
    // 000" fails too.
    for (const char *bad : {"", "-", "1.23456", "1,2,3", "12a", "1 000"})
        EXPECT_FALSE(Money::parse(bad).has_value()) << bad;
}

TEST(Money, PrintsAndScalesWithoutFloatingPoint)
{
    EXPECT_EQ(Money::fromRaw(99999999999900).toString(2), "9999999999.99");
    EXPECT_EQ(Money::fromRaw(-5000).toString(2), "-0.50");
    // A hundredth of a grosz is cut away at two decimals, and the minus goes with it.
    EXPECT_EQ(Money::fromRaw(-1).toString(2), "0.00");
    EXPECT_EQ(Money::fromRaw(12345678).toString(4), "1234.5678");
    EXPECT_EQ(Money::fromScaled(999999999999, 2)->toString(2), "9999999999.99");
    EXPECT_EQ(Money::fromRaw(12345600).toScaled(2), 123456);
    EXPECT_EQ((Money::fromUnits(1) + Money::fromRaw(1)).raw(), 10001);
    // The magnitude 9223372036854775808 does not fit int64_t, so a plain negation before printing
    // would overflow.
    EXPECT_EQ(Money::fromRaw(INT64_MIN).toString(0), "-922337203685477");
}

TEST(Money, RoundsTheMagnitudeAHalfAwayFromZero)
{
    // Each half is paired with its negative to show the symmetry. -1150 to two places is 11.5
    // hundredths, so 12 and -1200; -49 is 0.49 of one, so 0; 12345 to three places is 1234.5 units
    // of ten, so 12350.
    const struct { int64_t raw; int places; int64_t expected; } cases[] = {
        {25000, 0, 30000},   {-25000, 0, -30000}, {24900, 0, 20000},   {-24900, 0, -20000},
        {10050, 2, 10100},   {-10050, 2, -10100}, {26750, 2, 26800},   {-26750, 2, -26800},
        {-1150, 2, -1200},   {-49, 2, 0},         {12345, 4, 12345},   {12345, 3, 12350},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Money::fromRaw(c.raw).rounded(c.places), Money::fromRaw(c.expected)) << c.raw << " to " << c.places;
    }
    // The last four digits, 5807, round up to a whole unit past the range.
    EXPECT_FALSE(Money::fromRaw(INT64_MAX).rounded(0).has_value());
    EXPECT_EQ(vimo::roundedQuotient(5, 2), 3);
    EXPECT_EQ(vimo::roundedQuotient(-5, 2), -3);
    // A negative denominator moves its sign to the numerator first, so the result matches -5 / 2.
    EXPECT_EQ(vimo::roundedQuotient(5, -2), -3);
    EXPECT_EQ(vimo::roundedQuotient(-7, 3), -2);
    // Raw product 645495000 over 1000000 is 645.495, rounded to 645 hundredths: 6.45.
    EXPECT_EQ(vimo::productRounded(Money::fromRaw(15000), Money::fromRaw(43033), 1, 2), Money::fromRaw(64500));
    EXPECT_EQ(vimo::productRounded(Money::fromRaw(15000), Money::fromRaw(43033), 0, 2), std::nullopt);
}

// A DECIMAL(18,2) value beyond Money's range is no amount, never a wrapped one.
TEST(Money, AScaledValueBeyondTheRangeIsNoAmount)
{
    // Times 100 this ends in 5800, just under INT64_MAX, which ends in 5807; one hundredth more,
    // on the next line, is past it.
    EXPECT_EQ(Money::fromScaled(92233720368547758, 2), Money::fromRaw(9223372036854775800));
    EXPECT_EQ(Money::fromScaled(92233720368547759, 2), std::nullopt);
    EXPECT_EQ(Money::fromScaled(-92233720368547759, 2), std::nullopt);
    EXPECT_EQ(Money::fromScaled(120000000000000000, 2), std::nullopt);  // two sums of 600 000 000 000 000.00
    // A scale of 0 needs four steps of ten, and 10^15 * 10^4 exceeds the range of about 9.22 *
    // 10^18.
    EXPECT_EQ(Money::fromScaled(1000000000000000, 0), std::nullopt);
    EXPECT_EQ(Money::fromScaled(INT64_MAX, 30), Money());                // all of it below a ten-thousandth
    EXPECT_EQ(vimo::addChecked(Money::fromRaw(INT64_MAX), Money::fromRaw(1)), std::nullopt);
    EXPECT_EQ(vimo::addChecked(Money::fromRaw(-5), Money::fromRaw(2)), Money::fromRaw(-3));
}

TEST(Money, TheAmountColumnHoldsTwelveDigitsOfWhichTwoArePlaces)
{
    // Ten digits before the point give 10^10 units, less one hundredth.
    EXPECT_EQ(vimo::kAmountColumn.largest().toString(2), "9999999999.99");
    EXPECT_TRUE(vimo::kAmountColumn.holds(*Money::parse("9999999999.99")));
    EXPECT_TRUE(vimo::kAmountColumn.holds(*Money::parse("-9999999999.99")));
    EXPECT_FALSE(vimo::kAmountColumn.holds(*Money::parse("10000000000.00")));
    EXPECT_FALSE(vimo::kAmountColumn.holds(*Money::parse("-10000000000")));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((vimo::DecimalColumn{13, 2}.largest().toString(2)), "99999999999.99");
    EXPECT_EQ((vimo::DecimalColumn{6, 2}.largest().toString(2)), "9999.99");
}

// The operators never wrap: at the edge of the range the result is kept,
// one past it is refused with the program's reason; so is a product of two
// amounts (a quantity × a price: 20 000 000 × 92 233 720,37).
TEST(Money, ArithmeticPastTheRangeIsRefusedNeverWrapped)
{
    const Money max = Money::fromRaw(INT64_MAX);
    const Money min = Money::fromRaw(INT64_MIN);
    const Money jeden = Money::fromRaw(1);
    // An empty result means that op must throw. The operation is held as a function so that it
    // runs inside the loop's try and not while the table is built.
    struct Case { const char *what; std::function<Money()> op; std::optional<Money> result; };
    // INT64_MIN has no positive counterpart, so negating it or taking its abs is refused, while
    // min + 1 gives exactly max. INT64_MAX is odd, so half of it doubled is one less. The last
    // product is 18446744074000000000 ten-thousandths; its low 64 bits alone would read as a
    // believable 29 044,84.
    const Case cases[] = {
        {"max + 0", [&] { return max + Money(); }, max},
        {"max + 1", [&] { return max + jeden; }, std::nullopt},
        {"min - 1", [&] { return min - jeden; }, std::nullopt},
        {"min + 1 - 1", [&] { return (min + jeden) - jeden; }, min},
        {"-min", [&] { return -min; }, std::nullopt},
        {"abs(min)", [&] { return min.abs(); }, std::nullopt},
        {"abs(min + 1)", [&] { return (min + jeden).abs(); }, max},
        {"+= past max", [&] { Money m = max; m += jeden; return m; }, std::nullopt},
        {"-= past min", [&] { Money m = min; m -= jeden; return m; }, std::nullopt},
        {"max / 2 * 2", [&] { return Money::fromRaw(INT64_MAX / 2) * 2; }, Money::fromRaw(INT64_MAX - 1)},
        {"max / 2 * 3", [&] { return 3 * Money::fromRaw(INT64_MAX / 2); }, std::nullopt},
        {"the largest quantity × price that fits",
         [] { return vimo::productOrThrow(*Money::parse("92233720.36"), Money::fromUnits(10000000), 1, 2); },
         *Money::parse("922337203600000.00")},
        {"a wide value at the top", [] { return Money::fromWide(__int128(INT64_MAX)); }, max},
        {"a wide value at the bottom", [] { return Money::fromWide(__int128(INT64_MIN)); }, min},
        {"a wide value one past the top", [] { return Money::fromWide(__int128(INT64_MAX) + 1); }, std::nullopt},
        {"a wide value one past the bottom", [] { return Money::fromWide(__int128(INT64_MIN) - 1); }, std::nullopt},
        {"a wide value of the top's 2^64 twin",
         [] { return Money::fromWide((__int128(1) << 64) + 5); }, std::nullopt},
        {"20 000 000 × 92 233 720,37",
         [] { return vimo::productOrThrow(*Money::parse("92233720.37"), Money::fromUnits(20000000), 1, 2); },
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.result) {
            // Outside the try: an exception here is unexpected and fails the test.
            EXPECT_EQ(c.op(), *c.result);
            continue;
        }
        try {
            c.op();
            // Reached only when nothing was thrown; not fatal, so the remaining cases still run.
            ADD_FAILURE() << "no refusal";
        } catch (const std::range_error &e) {
            EXPECT_STREQ(e.what(), "Kwota zbyt duża");
        }
    }
}
