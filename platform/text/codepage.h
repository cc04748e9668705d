#pragma once

#include <string>
#include <string_view>

namespace vimo {

// The single-byte code pages the program reads and writes. Cp1250 is the
// Windows ANSI page of a Polish system (hand-off ini files, logs, text
// printers); Cp852 and Mazovia are the DOS pages of text printers and of the
// old version's tables.
enum class CodePage { Cp1250, Cp852, Mazovia };

// Bytes 0x00-0x7F are ASCII in every page. Every byte decodes to some
// character: the five bytes CP1250 leaves unassigned (0x81, 0x83, 0x88, 0x90,
// 0x98) decode to the C1 controls of the same number, as Windows decodes
// them, so they survive a round trip too.
std::string codePageToUtf8(std::string_view bytes, CodePage page);

// Characters the page cannot hold become '?', one per character; so does
// each malformed UTF-8 sequence. No best-fit substitution (no 'à' -> 'a').
std::string utf8ToCodePage(std::string_view utf8, CodePage page);

// The byte of c in the page, or 0 when the page has no such character
// (c == 0 itself maps to 0).
unsigned char codePageByte(char32_t c, CodePage page);

// The character of byte b in the page.
char32_t codePageChar(unsigned char b, CodePage page);

} // namespace vimo
