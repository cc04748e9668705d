#include "money.h"

#include <gtest/gtest.h>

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
        ASSERT_TRUE(m.has_value()) << c.text;
        EXPECT_EQ(m->raw(), c.raw) << c.text;
    }
    for (const char *bad : {"", "-", "1.23456", "1,2,3", "12a", "1 000"})
        EXPECT_FALSE(Money::parse(bad).has_value()) << bad;
}

TEST(Money, PrintsAndScalesWithoutFloatingPoint)
{
    EXPECT_EQ(Money::fromRaw(99999999999900).toString(2), "9999999999.99");
    EXPECT_EQ(Money::fromRaw(-5000).toString(2), "-0.50");
    EXPECT_EQ(Money::fromRaw(-1).toString(2), "0.00");
    EXPECT_EQ(Money::fromRaw(12345678).toString(4), "1234.5678");
    EXPECT_EQ(Money::fromScaled(999999999999, 2).toString(2), "9999999999.99");
    EXPECT_EQ(Money::fromRaw(12345600).toScaled(2), 123456);
    EXPECT_EQ((Money::fromUnits(1) + Money::fromRaw(1)).raw(), 10001);
    EXPECT_EQ(Money::fromRaw(INT64_MIN).toString(0), "-922337203685477");
}
