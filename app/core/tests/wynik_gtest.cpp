#include <wynik.h>

#include <gtest/gtest.h>

#include <string>

using namespace vimo;

// What leaves feature code: the value, or the failure with the text of the
// layer that failed; nothing thrown.
TEST(WynikFunkcjiTest, EdgeTurnsThrowsIntoFailures)
{
    const Wynik<int> dobry = naKrawedzi([] { return 12; });
    ASSERT_TRUE(dobry.ok());
    EXPECT_EQ(*dobry, 12);
    EXPECT_TRUE(dobry.blad().isEmpty());

    const Wynik<> pusty = naKrawedzi([] {});
    EXPECT_TRUE(pusty.ok());

    const Wynik<int> bazy = naKrawedzi([]() -> int { throw db::DbError::usage("lock conflict on no wait transaction"); });
    EXPECT_FALSE(bazy.ok());
    EXPECT_TRUE(bazy.bladBazy());
    EXPECT_EQ(bazy.blad(), QStringLiteral("lock conflict on no wait transaction"));

    const Wynik<std::string> inny = naKrawedzi([]() -> std::string { throw std::runtime_error("zły plik"); });
    EXPECT_FALSE(inny);
    EXPECT_FALSE(inny.bladBazy());
    EXPECT_EQ(inny.blad(), QStringLiteral("zły plik"));

    // A routine that already answers with a result is passed on as it is.
    const Wynik<int> przekazany = naKrawedzi([]() -> Wynik<int> { return Blad{QStringLiteral("brak firmy")}; });
    EXPECT_EQ(przekazany.blad(), QStringLiteral("brak firmy"));
}
