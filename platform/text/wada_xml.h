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

enum class WadaXml { Brak, Dtd, Glebokosc, Atrybuty, Kodowanie, Deklaracja, Wersja };

// A reader's own bounds where its files hold more than an answer does (a
// data set's row carries one attribute per field).
struct GraniceXml
{
    int glebokosc = kGlebokoscXml;
    int atrybuty = kAtrybutyXml;
};

// One linear scan of the markup (bytes, or UTF-16 with its byte-order
// mark); `Kodowanie` for a text declared or written in an encoding other
// than UTF-8, UTF-16, ISO-8859-2 and windows-1250, whose markup no byte
// scan sees; `Deklaracja` for an XML declaration of another shape than
// version, at most one encoding, at most one standalone, in that order;
// `Wersja` for a declared version other than 1.0 (the parsers differ on 1.1);
// `Brak` also for a text that is no XML: the parser refuses that.
WadaXml wadaXml(std::string_view tekst, const GraniceXml &granice = {});

// Whether a declared encoding (its name in any letter case) is one of those.
bool kodowanieXmlDozwolone(std::string_view nazwa);

// The reason in Polish (UTF-8), to follow the name of what was read
// ("To nie jest UPO: dokument …", "odpowiedź …"); empty for `Brak`.
std::string opisWadyXml(WadaXml w, const GraniceXml &granice = {});

// What libxml2 found wrong with a text, in Polish, by its error code (the
// `code` of its xmlError, the values of its xmlParserErrors, stable across
// its versions); the words follow the name of what was read ("odpowiedź nie
// jest poprawnym dokumentem XML: …").
std::string opisBleduSkladniXml(int kodLibxml2);

} // namespace vimo
