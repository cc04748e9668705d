#include "rama_jpk.h"

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::jpk;

TEST(RamaJpk, AmountTexts)
{
    struct P { int64_t raw; const char *tekst; };
    const P przypadki[] = {
        {0, "0"}, {125000, "12.5"}, {12345678910, "1234567.89"}, {1000000, "100"}, {-31000, "-3.1"},
        {-73073, "-7.31"}, {49, "0"}, {50, "0.01"}, {-50, "-0.01"}, {-49, "0"},
    };
    for (const P &p : przypadki)
        EXPECT_EQ(jpk_amount_text(2, Money::fromRaw(p.raw)), QString::fromUtf8(p.tekst)) << p.raw;
}
