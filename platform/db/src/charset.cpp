#include "charset.h"

#include <array>
#include <cstdint>

namespace vimo::db::detail {

namespace {

// WIN1250 0x80..0xFF; the five unassigned bytes map to the C1 control of
// the same number, as Windows does.
constexpr std::array<char16_t, 128> kWin1250High = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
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

// Decodes one UTF-8 sequence at text[i]; advances i. A malformed one gives
// U+FFFD, consumes one byte and clears `ok`.
char32_t nextCodePoint(std::string_view text, size_t &i, bool &ok)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
    } else {
        ++i;
        ok = false;
        return 0xFFFD;
    }
    if (i + extra >= text.size()) {
        ++i;
        ok = false;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            ok = false;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        ok = false;
        return 0xFFFD;
    }
    i += extra + 1;
    return c;
}

} // namespace

int charSetIdOf(std::string_view name)
{
    std::string upper;
    for (char c : name)
        upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper == "NONE")
        return kCsNone;
    if (upper == "OCTETS")
        return kCsOctets;
    if (upper == "ASCII")
        return kCsAscii;
    if (upper == "UNICODE_FSS")
        return kCsUnicodeFss;
    if (upper == "UTF8")
        return kCsUtf8;
    if (upper == "WIN1250")
        return kCsWin1250;
    return -1;
}

int maxBytesPerChar(int charSetId)
{
    switch (charSetId) {
    case kCsUtf8:
        return 4;
    case kCsUnicodeFss:
        return 3;
    default:
        return 1;
    }
}

bool isValidUtf8(std::string_view text)
{
    size_t i = 0;
    bool ok = true;
    while (ok && i < text.size())
        nextCodePoint(text, i, ok);
    return ok;
}

std::string win1250ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out += ch;
        else
            appendUtf8(out, kWin1250High[b - 0x80]);
    }
    return out;
}

std::string utf8ToWin1250(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        bool ok = true;
        const char32_t c = nextCodePoint(text, i, ok);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        char mapped = '?';
        for (size_t k = 0; k < kWin1250High.size(); ++k) {
            if (kWin1250High[k] == c) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        }
        out += mapped;
    }
    return out;
}

std::string decodeText(std::string_view bytes, int charSetId)
{
    switch (charSetId) {
    case kCsWin1250:
        return win1250ToUtf8(bytes);
    case kCsNone:
        return isValidUtf8(bytes) ? std::string(bytes) : win1250ToUtf8(bytes);
    default:
        return std::string(bytes);
    }
}

std::string encodeText(std::string_view utf8, int charSetId)
{
    if (charSetId == kCsWin1250)
        return utf8ToWin1250(utf8);
    return std::string(utf8);
}

void cutToChars(std::string &utf8, size_t chars)
{
    size_t i = 0;
    size_t n = 0;
    bool ok = true;
    while (i < utf8.size() && n < chars) {
        nextCodePoint(utf8, i, ok);
        ++n;
    }
    if (i < utf8.size())
        utf8.resize(i);
}

} // namespace vimo::db::detail
