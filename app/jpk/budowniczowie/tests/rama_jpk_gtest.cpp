/*
 * Checks the shared helpers of the JPK builders, then the builders themselves. The helper tests
 * are tables of input and expected output for amount texts, rounding at the edge of the 64-bit
 * range and the cleaning of names. The last test needs a database: it stores one sale and runs
 * each builder class over the same month, comparing counts, sums or pieces of the text.
 */
#include "budowniczowie_jpk.h"
#include "jpk_testowe.h"
#include "rama_jpk.h"

#include <globalne_testowe.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace vimo;
using namespace vimo::jpk;

TEST(RamaJpk, AmountTexts)
{
    struct P { int64_t raw; const char *tekst; };
    // The raw figure counts ten-thousandths of a zloty, so 125000 reads 12.5 and trailing zeros
    // are dropped. Halves go away from zero: 49 is under half a grosz and gives 0, 50 gives 0.01.
    // A negative amount that rounds to nothing must read 0 without a sign, as -49 shows.
    const P przypadki[] = {
        {0, "0"}, {125000, "12.5"}, {12345678910, "1234567.89"}, {1000000, "100"}, {-31000, "-3.1"},
        {-73073, "-7.31"}, {49, "0"}, {50, "0.01"}, {-50, "-0.01"}, {-49, "0"},
    };
    for (const P &p : przypadki)
        EXPECT_EQ(jpk_amount_text(2, Money::fromRaw(p.raw)), QString::fromUtf8(p.tekst)) << p.raw;
}

// At the edge of the range an amount rounded up to its places would be past
// what Money holds: refused with the program's reason, never wrapped into a
// figure of the other sign.
TEST(RamaJpk, AnAmountRoundedPastTheRangeIsRefused)
{
    // The largest amount is 922337203685477.5807, so whole zloty would round up to ...478, more
    // than the 64 bits can hold. The smallest ends in .5808 and meets the same limit below zero.
    const Money max = Money::fromRaw(INT64_MAX);
    const Money min = Money::fromRaw(INT64_MIN);
    const struct { const char *co; std::function<Money()> f; } przypadki[] = {
        {"whole zloty of the largest", [&] { return *Money::parse(jpk_amount_text(0, max).toStdString()); }},
        {"whole zloty of the smallest", [&] { return *Money::parse(jpk_amount_text(0, min).toStdString()); }},
        {"150 % of the largest", [&] { return procentNaGrosze(max, 150); }},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.co);
        try {
            // Reaching the next line means that a figure came back where std::range_error was due;
            // an exception of another type is not caught here and fails the test too.
            const Money m = p.f();
            ADD_FAILURE() << "no refusal: " << m.toString(4);
        } catch (const std::range_error &e) {
            EXPECT_STREQ(e.what(), "Kwota zbyt duża");
        }
    }
    // one place short of the edge still reads whole
    EXPECT_EQ(jpk_amount_text(0, Money::fromRaw(INT64_MAX - 10000)), QStringLiteral("922337203685477"));
    // A grosz is 100 raw units, and the largest raw value ends in 5807. Rounding goes down to
    // 5800, which is 7 less and still fits.
    EXPECT_EQ(naGrosze(max), Money::fromRaw(INT64_MAX - 7));
}

// The builders under their own names give what the functions give.
// Names keep every character their token type allows; only what XML
// cannot carry goes.
TEST(RamaJpk, TextsKeepWhatTheirTypeAllows)
{
    // A tab or line break becomes one space and the ends are trimmed. Control characters, U+FFFE
    // and a lone surrogate vanish without a gap, while a proper surrogate pair, such as the emoji,
    // has to survive.
    const struct { QString wej, wyj; } t[] = {
        {QStringLiteral("Käufer GmbH"), QStringLiteral("Käufer GmbH")},
        {QStringLiteral("Łódź <Nowa> & \"Syn\" | 50%"), QStringLiteral("Łódź <Nowa> & \"Syn\" | 50%")},
        {QStringLiteral("Société Générale, Øresund ÆØÅ ß €"), QStringLiteral("Société Générale, Øresund ÆØÅ ß €")},
        {QStringLiteral("  FV\t1\r\n  /2019 "), QStringLiteral("FV 1 /2019")},
        {QStringLiteral("A") + QChar(0x01) + QChar(0x1F) + QStringLiteral("B") + QChar(0xFFFE), QStringLiteral("AB")},
        {QStringLiteral("X") + QChar(0xD800) + QStringLiteral("Y"), QStringLiteral("XY")},
        {QString::fromUcs4(U"\U0001F600 ok"), QString::fromUcs4(U"\U0001F600 ok")},
    };
    for (const auto &p : t)
        EXPECT_EQ(tylkoDozwolone(p.wej), p.wyj) << p.wej.toStdString();
}

TEST(RamaJpkNazwy, EveryBuilderRunsUnderItsName)
{
    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
    db::Connection f = baza.connect();
    vimo::testing::ustawGlobalneLogowania(baza);
    const rdanefirmy firma = testy::firmaTestowa();
    const QDate od(2022, 5, 1), do_(2022, 5, 31);
    // This single sale is what the VAT builders below must find: one row, 23 of tax and the GTU_06
    // marker. Nothing is put in the tables for the other builders, hence their counts of 0.
    testy::wstawRej(f, 1, "S", testy::dzienDb(2022, 5, 3),
                    {{"netto_a", Money::fromUnits(100)}, {"vat_a", Money::fromUnits(23)}, {"gtu_06", 1}});
    const Tjpk_VAT22 v22(od, do_, 100, false, f, {}, 0, false, firma);
    EXPECT_NE(v22.tekst().find("<GTU_06>1</GTU_06>"), std::string::npos);
    EXPECT_NE(v22.tekst().find("NIP:5260250274</NazwaSystemu>"), std::string::npos);
    EXPECT_EQ(v22.wierszeSprzedazy, 1);
    EXPECT_EQ(Tjpk_VAT21(od, do_, 100, false, f, {}, 0, true, firma).wierszeSprzedazy, 1);
    EXPECT_EQ(Tjpk_VAT(od, do_, 100, f, {}, 0, firma).sumaSprzedazy, Money::fromUnits(23));
    EXPECT_EQ(Tjpk_VAT3(od, do_, 100, f, {}, 1, firma).wierszeSprzedazy, 1);
    EXPECT_EQ(Tjpk_pkpir(od, do_, f, {}, 2, 1, firma).liczbaWierszy, 0);
    EXPECT_EQ(Tjpk_ewp(od, do_, f, {}, 1, firma).liczbaWierszy, 0);
    EXPECT_EQ(Tjpk_ewp2(od, do_, f, {}, 1, firma).liczbaWierszy, 0);
    EXPECT_EQ(Tjpk_ewp3(od, do_, f, {}, 1, firma).liczbaWierszy, 0);
}
