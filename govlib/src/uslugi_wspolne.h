#pragma once
// Small text helpers shared by the service units.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>
#include <wada_json.h>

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

// A number of a service's answer, read with a range check: an integer of the
// JSON answer that fits 32 bits. Anything else (missing, text, fraction,
// 1e300, 4294967496) is nullopt and the answer counts as malformed.
inline std::optional<int32_t> liczbaOdpowiedzi(const nlohmann::json &j, const char *pole)
{
    if (!j.is_object())
        return std::nullopt;
    const auto it = j.find(pole);
    if (it == j.end())
        return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto v = it->get<uint64_t>();
        if (v > uint64_t(std::numeric_limits<int32_t>::max()))
            return std::nullopt;
        return int32_t(v);
    }
    if (it->is_number_integer()) {
        const auto v = it->get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        return int32_t(v);
    }
    return std::nullopt;
}

// The same for a number written as text (the gateway's XML): decimal digits
// with an optional minus sign, nothing around them, within 32 bits.
inline std::optional<int32_t> liczbaTekstu(std::string_view t)
{
    if (t.empty() || t.size() > 11)
        return std::nullopt;
    size_t i = t.front() == '-' ? 1 : 0;
    if (i == t.size())
        return std::nullopt;
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
        v = v * 10 + (t[i] - '0');
    }
    if (t.front() == '-')
        v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(v);
}

// A status code of the ministry's services: three digits. Anything else
// would collide with the library's own results below 100 or wrap around.
inline std::optional<int32_t> kodUslugi(std::optional<int32_t> v)
{
    if (v && *v >= 100 && *v <= 999)
        return v;
    return std::nullopt;
}

// The bounds of a value read from an answer: the receipt up to a size no
// real one comes near, every other field a line or a paragraph.
inline constexpr size_t kMaksUpo = size_t(4) << 20;
inline constexpr size_t kMaksPola = size_t(64) << 10;

inline std::string opisMaksimum(size_t maks)
{
    return maks >= (size_t(1) << 20) ? std::to_string(maks >> 20) + " MB" : std::to_string(maks >> 10) + " KB";
}

// Why a JSON answer is not parsed: nested past the bound of `wada_json.h`
// (the parser's memory grows with the depth). Empty when it may be parsed.
inline std::string wadaOdpowiedziJson(std::string_view tekst)
{
    if (vimo::jsonZaGleboki(tekst))
        return "elementy odpowiedzi są zagnieżdżone głębiej niż " + std::to_string(vimo::kGlebokoscJson) + " poziomy";
    return {};
}

// Why a text field of an answer is not taken: longer than `maks` bytes.
// Empty for a text within it and for anything that is no text.
inline std::string wadaPolaJson(const nlohmann::json &v, const char *pole, size_t maks = kMaksPola)
{
    if (v.is_string() && v.get_ref<const std::string &>().size() > maks)
        return std::string("pole ") + pole + " dłuższe niż " + opisMaksimum(maks);
    return {};
}

} // namespace fw::uslugi
