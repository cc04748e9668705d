#pragma once

#include <string>
#include <string_view>

namespace vimo::db::detail {

// Character set ids of the engine (RDB$CHARACTER_SETS) that this layer meets.
enum CharSetId : int {
    kCsNone = 0,
    kCsOctets = 1,
    kCsAscii = 2,
    kCsUnicodeFss = 3,
    kCsUtf8 = 4,
    kCsWin1250 = 51,
};

// The id of a connection character set name ("UTF8", "NONE", "WIN1250"),
// -1 when this layer does not know it.
int charSetIdOf(std::string_view name);
// Bytes one character takes at most in that character set.
int maxBytesPerChar(int charSetId);

bool isValidUtf8(std::string_view text);
std::string win1250ToUtf8(std::string_view text);
// Characters without a WIN1250 form become '?'.
std::string utf8ToWin1250(std::string_view text);

// Text as the engine delivered it in `charSetId`, as UTF-8. Data of
// character set NONE has no declared encoding: valid UTF-8 is taken as it
// is, anything else as WIN1250, the code page the program always wrote.
std::string decodeText(std::string_view bytes, int charSetId);
// Whether decodeText would give the bytes back unchanged.
bool decodesAsIs(std::string_view bytes, int charSetId);
// UTF-8 text as the engine expects it in `charSetId`.
std::string encodeText(std::string_view utf8, int charSetId);
// Cuts a fixed-width CHAR value, which the engine pads to its byte length,
// to `chars` characters.
std::string_view cutToChars(std::string_view utf8, size_t chars);

} // namespace vimo::db::detail
