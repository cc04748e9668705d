#pragma once

// A JSON answer from the network checked before a parser sees it: a tree
// nested without end costs the parser's memory (and a recursive reader's
// stack) in proportion to its depth, not to anything the answer says.

#include <string_view>

namespace vimo {

// Deeper than any answer of the services nests (a few levels).
inline constexpr int kGlebokoscJson = 64;

// One linear scan: true when arrays and objects, counted outside strings,
// nest past `kGlebokoscJson`. False for a text that is no JSON too: the
// parser refuses that.
bool jsonZaGleboki(std::string_view tekst);

} // namespace vimo
