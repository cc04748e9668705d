/*
 * Converts text between UTF-8 and three single-byte code pages and checks the result in three
 * ways: by a round trip, against bytes written out by hand, and against iconv. The pangram and
 * whole-byte tests loop over kPages and treat the pages alike, while the other tests keep tables
 * with a page in each row. iconvToUtf8 opens a new converter for each byte, so nothing carries
 * over from one byte to the next. The tests share only constant tables and can run in any order.
 */
#include <codepage.h>

#include <gtest/gtest.h>

#include <iconv.h>

#include <optional>
#include <string>

using vimo::CodePage;
using vimo::codePageToUtf8;
using vimo::utf8ToCodePage;

namespace {

struct PageInfo {
    CodePage page;
    const char *name;
};

// A page added here is taken up by the pangram and whole-byte tests; the tables inside the other
// tests need rows of their own. The name only labels failures.
const PageInfo kPages[] = {
    {CodePage::Cp1250, "CP1250"},
    {CodePage::Cp852, "CP852"},
    {CodePage::Mazovia, "Mazovia"},
};

// Between them the two lines hold all nine Polish letters with marks, small and capital.
const char *const kPangrams[] = {"Zażółć gęślą jaźń", "ZAŻÓŁĆ GĘŚLĄ JAŹŃ"};

// glibc's converter, used only as an outside opinion on what a byte means.
std::optional<std::string> iconvToUtf8(const char *from, unsigned char byte)
{
    iconv_t cd = iconv_open("UTF-8", from);
    // iconv_open reports failure with the value -1 cast to its handle type, not with null, and
    // such a handle must not reach iconv or iconv_close.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    char in[1] = {static_cast<char>(byte)};
    char out[8];
    char *inPtr = in, *outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    // The result counts irreversible conversions, so only -1 means failure. iconv moves outPtr
    // past what it wrote and adds no terminator, which is why the string is built from the two
    // pointers.
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Closed before the result is looked at, so that both ways out release the converter.
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        return std::nullopt;
    return std::string(out, outPtr);
}

} // namespace

TEST(CodePage, PangramsSurviveEveryPage)
{
    for (const auto &p : kPages) {
        for (const char *text : kPangrams) {
            SCOPED_TRACE(std::string(p.name) + ": " + text);
            const std::string bytes = utf8ToCodePage(text, p.page);
            // Neither pangram has a question mark, so one among the bytes means that a letter had
            // no place in the page.
            EXPECT_EQ(bytes.find('?'), std::string::npos);
            EXPECT_EQ(codePageToUtf8(bytes, p.page), text);
        }
    }
}

TEST(CodePage, PolishLettersHaveTheirKnownBytes)
{
    // The letters stand in the same order as the bytes of each row below: Ą comes first, so it is
    // A5 in CP1250, A4 in CP852 and 8F in Mazovia.
    const std::string letters = "ĄĆĘŁŃÓŚŹŻąćęłńóśźż";
    struct Case { CodePage page; const char *bytes; };
    const Case cases[] = {
        {CodePage::Cp1250, "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF"},
        {CodePage::Cp852, "\xA4\x8F\xA8\x9D\xE3\xE0\x97\x8D\xBD\xA5\x86\xA9\x88\xE4\xA2\x98\xAB\xBE"},
        {CodePage::Mazovia, "\x8F\x95\x90\x9C\xA5\xA3\x98\xA0\xA1\x86\x8D\x91\x92\xA4\xA2\x9E\xA6\xA7"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.page));
        EXPECT_EQ(utf8ToCodePage(letters, c.page), c.bytes);
        EXPECT_EQ(codePageToUtf8(c.bytes, c.page), letters);
    }
}

TEST(CodePage, OtherKnownBytes)
{
    struct Case { CodePage page; const char *utf8; const char *bytes; const char *why; };
    const Case cases[] = {
        {CodePage::Cp1250, "€", "\x80", "euro sign of the ANSI page"},
        {CodePage::Cp1250, "˙", "\xFF", "dot above, the line-break stand-in of stored notes"},
        {CodePage::Cp1250, "„”", "\x84\x94", "Polish quotation marks"},
        {CodePage::Cp852, "░─┼", "\xB0\xC4\xC5", "frame drawing of text printers"},
        {CodePage::Mazovia, "¢¥ƒ", "\x9B\x9D\x9F", "437 signs Mazovia keeps"},
        {CodePage::Mazovia, "Çü", "\x80\x81", "start of the 437 half"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(utf8ToCodePage(c.utf8, c.page), c.bytes);
        EXPECT_EQ(codePageToUtf8(c.bytes, c.page), c.utf8);
    }
}

TEST(CodePage, EveryByteDecodesAndEncodesBack)
{
    for (const auto &p : kPages) {
        for (int b = 0; b < 256; ++b) {
            SCOPED_TRACE(std::string(p.name) + " byte " + std::to_string(b));
            // Built by length, because byte 0 in a C string would give an empty text.
            const std::string byte(1, static_cast<char>(b));
            const std::string utf8 = codePageToUtf8(byte, p.page);
            ASSERT_FALSE(utf8.empty());
            // This holds for all 256 bytes only if no two of them decode to the same character, so
            // even an unassigned byte needs a character of its own.
            EXPECT_EQ(utf8ToCodePage(utf8, p.page), byte);
        }
    }
}

TEST(CodePage, AgreesWithGlibcConverter)
{
    struct Case { CodePage page; const char *iconvName; const char *why; };
    const Case cases[] = {
        {CodePage::Cp1250, "CP1250", "whole page"},
        {CodePage::Cp852, "CP852", "whole page"},
        {CodePage::Mazovia, "IBM437", "the bytes Mazovia inherits from 437"},
    };
    // Seventeen bytes for eighteen letters: ó is A2 in 437 as well, so that byte stays in the
    // comparison.
    const std::string mazoviaPolish = "\x86\x8D\x8F\x90\x91\x92\x95\x98\x9C\x9E\xA0\xA1\xA3\xA4\xA5\xA6\xA7";
    for (const auto &c : cases) {
        for (int b = 0; b < 256; ++b) {
            if (c.page == CodePage::Mazovia && mazoviaPolish.find(static_cast<char>(b)) != std::string::npos)
                continue;
            SCOPED_TRACE(std::string(c.iconvName) + " byte " + std::to_string(b));
            const auto expected = iconvToUtf8(c.iconvName, static_cast<unsigned char>(b));
            // No value also comes back when the converter cannot be opened. For CP852 and IBM437
            // the page check below then fails, so a missing converter does not pass unnoticed.
            if (!expected) {
                // glibc refuses exactly the five bytes CP1250 leaves unassigned.
                EXPECT_EQ(c.page, CodePage::Cp1250);
                EXPECT_NE(std::string("\x81\x83\x88\x90\x98").find(static_cast<char>(b)), std::string::npos);
                continue;
            }
            EXPECT_EQ(codePageToUtf8(std::string(1, static_cast<char>(b)), c.page), *expected);
        }
    }
}

TEST(CodePage, UnmappableAndMalformedInputBecomesQuestionMarks)
{
    struct Case { CodePage page; const char *utf8; const char *bytes; const char *why; };
    // The number of marks depends on where a sequence breaks. E2 82 is a good beginning and gives
    // one mark; ED allows only 80 to 9F after it, so ED, A0 and 80 give one each. The literal
    // "a\xFF" "b" is split because a hex escape would take the b as another digit.
    const Case cases[] = {
        {CodePage::Cp852, "1 €", "1 ?", "no euro in the DOS page"},
        {CodePage::Mazovia, "Šárka", "??rka", "Š missing; á gave its byte to Ź"},
        {CodePage::Cp1250, "日本", "??", "one mark per character, not per byte"},
        {CodePage::Cp1250, "😀x", "?x", "outside the BMP"},
        {CodePage::Cp1250, "a\xFF" "b", "a?b", "byte that never starts UTF-8"},
        {CodePage::Cp1250, "\xC5(", "?(", "lead byte without continuation"},
        {CodePage::Cp1250, "\xC5", "?", "text cut inside a character"},
        {CodePage::Cp1250, "\xE2\x82", "?", "cut three-byte sequence counts once"},
        {CodePage::Cp1250, "\xC0\xAF", "??", "overlong slash"},
        {CodePage::Cp1250, "\xED\xA0\x80", "???", "encoded surrogate"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(utf8ToCodePage(c.utf8, c.page), c.bytes);
    }
    // An embedded NUL is a character like any other.
    EXPECT_EQ(utf8ToCodePage(std::string("a\0b", 3), CodePage::Cp1250), std::string("a\0b", 3));
}
