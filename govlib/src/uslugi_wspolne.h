#pragma once
// Small text helpers shared by the service units.
#include <string>
#include <string_view>

namespace fw::uslugi {

// XML character data and attribute values: "&", "<", ">" and the double quote.
inline std::string xmlEscape(std::string_view tekst)
{
    std::string w;
    w.reserve(tekst.size());
    for (char c : tekst) {
        switch (c) {
        case '&': w += "&amp;"; break;
        case '<': w += "&lt;"; break;
        case '>': w += "&gt;"; break;
        case '"': w += "&quot;"; break;
        default: w += c;
        }
    }
    return w;
}

} // namespace fw::uslugi
