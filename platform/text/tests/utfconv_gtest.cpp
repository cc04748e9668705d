/*
 * Checks UTF-8 decoding one code point at a time, and the conversion to UTF-16 and back, with
 * malformed input in both forms.
 */
#include <utfconv.h>

#include <gtest/gtest.h>

#include <string>

using namespace vimo;

TEST(Utf8, MalformedSequencesResynchronise)
{
    // Each row: input, expected decoded text; U+FFFD is "\xEF\xBF\xBD".
    struct Case { std::string in; std::string out; const char *why; };
    const std::string r = "\xEF\xBF\xBD";
    // Literals such as "\x80" "a" are split because the letter a would otherwise be read as part
    // of the hex escape.
    const Case cases[] = {
        {"Łódź", "Łódź", "valid two-byte letters"},
        {"\x80" "a", r + "a", "stray continuation byte"},
        {"\xE2\x82" "a", r + "a", "cut sequence replaced once, next char kept"},
        {"\xF0\x9F\x98", r, "cut four-byte sequence at the end"},
        {"\xC1\xBF", r + r, "overlong two-byte form"},
        {"\xE0\x80\x80", r + r + r, "overlong three-byte form"},
        {"\xF4\x90\x80\x80", r + r + r + r, "past U+10FFFF"},
        {"\xEF\xBF\xBD", r, "a real U+FFFD stays one"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        std::string decoded;
        std::size_t pos = 0;
        while (pos < c.in.size())
            appendUtf8(decoded, nextCodePoint(c.in, pos));
        EXPECT_EQ(decoded, c.out);
        // A decoding failure puts U+FFFD in place of other bytes, so the text is valid exactly
        // when decoding and encoding leave it unchanged.
        EXPECT_EQ(isValidUtf8(c.in), c.in == c.out);
    }
}

TEST(Utf16, RoundTripWithSurrogatePairs)
{
    const std::string text = "Zażółć gęślą jaźń 😀";
    const std::u16string wide = utf8ToUtf16(text);
    EXPECT_EQ(wide, u"Zażółć gęślą jaźń 😀");
    EXPECT_EQ(utf16ToUtf8(wide), text);
}

TEST(Utf16, LoneSurrogatesBecomeReplacement)
{
    // The closing zero ends the text when the array is passed as a pointer. The b after the lone
    // high half must survive.
    const char16_t high[] = {u'a', 0xD83D, u'b', 0};
    const char16_t low[] = {0xDE00, 0};
    EXPECT_EQ(utf16ToUtf8(high), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(utf16ToUtf8(low), "\xEF\xBF\xBD");
    EXPECT_EQ(utf8ToUtf16("\xFF"), u"\uFFFD");
}
