#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vimo {

// The character that stands in for anything that cannot be decoded.
inline constexpr char32_t kReplacementChar = U'\uFFFD';

// Decodes the code point starting at text[pos] and moves pos past it.
// Malformed input (a stray continuation byte, a cut or overlong sequence, a
// surrogate, a value past U+10FFFF) gives kReplacementChar and moves pos past
// the longest prefix that could still have started a valid sequence (at least
// one byte), so that the next call resynchronises on the following character.
// pos must be below text.size().
char32_t nextCodePoint(std::string_view text, std::size_t &pos);

// Appends c as UTF-8; surrogates and values past U+10FFFF append U+FFFD.
void appendUtf8(std::string &out, char32_t c);

bool isValidUtf8(std::string_view text);

// Unpaired surrogates on one side and malformed UTF-8 on the other become U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

} // namespace vimo
