/*
 * Pins down how text passes between UTF-8 and WIN1250, which bytes count as valid UTF-8 and how
 * text is cut to a length, on plain strings without a database.
 */
#include "charset.h"

#include <gtest/gtest.h>

using namespace vimo::db::detail;

TEST(DbCharsetTest, Win1250PolishLettersRoundTrip)
{
    const std::string utf8 = "Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ";
    const std::string cp = utf8ToWin1250(utf8);
    EXPECT_EQ(cp.size(), 35u); // one byte per letter
    EXPECT_EQ(static_cast<unsigned char>(cp[2]), 0xBF); // ż
    EXPECT_EQ(win1250ToUtf8(cp), utf8);
}

TEST(DbCharsetTest, EveryWin1250ByteRoundTrips)
{
    // Byte 0 is left out; bytes WIN1250 leaves undefined, such as 0x81, must survive too.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(utf8ToWin1250(win1250ToUtf8(all)), all);
    EXPECT_TRUE(isValidUtf8(win1250ToUtf8(all)));
}

TEST(DbCharsetTest, TextWithoutAWin1250FormBecomesQuestionMarks)
{
    // The euro sign has a WIN1250 byte; the two-byte Cyrillic letter gives one question mark, not
    // two.
    EXPECT_EQ(utf8ToWin1250("a€ж"), "a\x80?");
}

TEST(DbCharsetTest, NoneDataIsUtf8WhenValidElseWin1250)
{
    EXPECT_EQ(decodeText("żółw", kCsNone), "żółw");
    EXPECT_EQ(decodeText("\xBF\xF3\xB3w", kCsNone), "żółw");
    EXPECT_FALSE(isValidUtf8("\xC3"));          // cut sequence
    EXPECT_FALSE(isValidUtf8("\xC0\x80"));      // overlong
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));  // surrogate
    EXPECT_TRUE(isValidUtf8("\xEF\xBF\xBD"));   // U+FFFD itself
}

TEST(DbCharsetTest, CutToCharsCountsCharactersNotBytes)
{
    // The word is 4 characters in 7 bytes, so a cut at 6 bytes would lose the w.
    EXPECT_EQ(cutToChars("żółw      ", 6), "żółw  ");
    EXPECT_EQ(cutToChars("ab", 6), "ab");
}
