/*
 * Converts between UTF-8 and UTF-16 one code point at a time, with nextCodePoint as the one reader
 * of UTF-8 and appendUtf8 as its one writer. Failures are not reported apart: they come out as
 * kReplacementChar, and isValidUtf8 has to look at the bytes consumed to tell them from a written
 * U+FFFD. Each call moves pos by at least one byte, which is what ends the loops here.
 */
#include "utfconv.h"

namespace vimo {

namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

} // namespace

char32_t nextCodePoint(std::string_view text, std::size_t &pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    ++pos;
    if (lead < 0x80)
        return lead;

    int length;
    char32_t c;
    // The second byte's range is narrowed for some leads so that overlong
    // forms, surrogates and values past U+10FFFF are refused on that byte.
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 could only begin overlong forms, so two-byte leads start at C2. Like stray
    // continuation bytes and F5 to FF, they fall to the last branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return kReplacementChar;
    }

    for (int i = 1; i < length; ++i) {
        if (pos >= text.size())
            return kReplacementChar;
        const auto b = static_cast<unsigned char>(text[pos]);
        const bool inRange = i == 1 ? (b >= low && b <= high) : isContinuation(b);
        // The refused byte is not consumed: in E2 82 61 the next call starts at 61 and still
        // yields the letter a.
        if (!inRange)
            return kReplacementChar;
        // Each continuation byte adds six bits: C5 81 gives 5, then 5 * 64 + 1 = 0x141, which is
        // Ł.
        c = (c << 6) | (b & 0x3F);
        ++pos;
    }
    return c;
}

void appendUtf8(std::string &out, char32_t c)
{
    if (isSurrogate(c) || c > 0x10FFFF)
        c = kReplacementChar;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC is split into 2, 2 and 2C, which gives E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isValidUtf8(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        if (nextCodePoint(text, pos) == kReplacementChar) {
            // U+FFFD itself may be written in the text; only a decoding
            // failure consumes something other than its three bytes.
            if (text.substr(start, pos - start) != "\xEF\xBF\xBD")
                return false;
        }
    }
    return true;
}

std::u16string utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    // No code point takes more UTF-16 units than it had UTF-8 bytes, so this is enough for the
    // whole result.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t c = nextCodePoint(utf8, pos);
        // nextCodePoint never returns a surrogate, so a value below 0x10000 is a whole unit.
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            // For U+1F600 v is 0xF600: its upper ten bits are 3D and its lower ten 200, which
            // gives D83D DE00.
            const char32_t v = c - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    // Only a first estimate, since one unit may need three bytes; the string grows if it must.
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size()
            && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00));
            // The low half is already used; read again, it would count as a lone surrogate and add
            // a U+FFFD.
            ++i;
        } else {
            appendUtf8(out, u); // a lone surrogate turns into U+FFFD there
        }
    }
    return out;
}

} // namespace vimo
