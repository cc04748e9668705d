/*
 * Translates text between a connection's character set and the UTF-8 that the callers work with.
 * Bytes from the engine go through decodeText, which asks decodesAsIs whether they can be copied
 * or must be converted; text for the engine goes through encodeText.
 */
#include "charset.h"

#include <codepage.h>
#include <utfconv.h>

namespace vimo::db::detail {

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
    return vimo::isValidUtf8(text);
}

std::string win1250ToUtf8(std::string_view text)
{
    return codePageToUtf8(text, CodePage::Cp1250);
}

std::string utf8ToWin1250(std::string_view text)
{
    return utf8ToCodePage(text, CodePage::Cp1250);
}

std::string decodeText(std::string_view bytes, int charSetId)
{
    return decodesAsIs(bytes, charSetId) ? std::string(bytes) : win1250ToUtf8(bytes);
}

bool decodesAsIs(std::string_view bytes, int charSetId)
{
    switch (charSetId) {
    case kCsWin1250:
        return false;
    case kCsNone:
        return isValidUtf8(bytes);
    // OCTETS, ASCII, UNICODE_FSS, UTF8 and unknown ids pass without a validity check; only NONE
    // has its bytes tested.
    default:
        return true;
    }
}

std::string encodeText(std::string_view utf8, int charSetId)
{
    if (charSetId == kCsWin1250)
        return utf8ToWin1250(utf8);
    return std::string(utf8);
}

std::string_view cutToChars(std::string_view utf8, size_t chars)
{
    // i counts bytes, n characters: a two-byte letter followed by "b" and padding, cut to 2
    // characters, keeps 3 bytes. Text with fewer characters comes back whole.
    size_t i = 0;
    size_t n = 0;
    while (i < utf8.size() && n < chars) {
        nextCodePoint(utf8, i);
        ++n;
    }
    return utf8.substr(0, i);
}

} // namespace vimo::db::detail
