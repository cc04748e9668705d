#pragma once

// A text from outside (a service's answer, a receipt) checked before any
// parser sees it: the parsers expand the entities of a document type
// declaration and take quadratic time over the attributes of one element,
// and a tree of unbounded depth costs a reader's stack.

#include <string>
#include <string_view>

namespace vimo {

// Deeper than any answer or receipt nests, more attributes on one element
// than any of them carries.
inline constexpr int kGlebokoscXml = 64;
inline constexpr int kAtrybutyXml = 64;

enum class WadaXml { Brak, Dtd, Glebokosc, Atrybuty, Kodowanie };

// One linear scan of the markup (bytes, or UTF-16 with its byte-order
// mark); `Kodowanie` for a text declared or written in an encoding other
// than UTF-8, UTF-16, ISO-8859-2 and windows-1250, whose markup no byte
// scan sees; `Brak` also for a text that is no XML: the parser refuses that.
WadaXml wadaXml(std::string_view tekst);

// The reason in Polish (UTF-8), to follow the name of what was read
// ("To nie jest UPO: dokument …", "odpowiedź …"); empty for `Brak`.
std::string opisWadyXml(WadaXml w);

} // namespace vimo
