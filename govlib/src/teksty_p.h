#pragma once
// Text helpers the service units share.
#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fw {

inline constexpr const char *CRLF = "\r\n";

inline std::string malymi(std::string_view s)
{
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return r;
}

// A field of a service's answer missing, malformed, of the wrong type or out of range.
struct BlednaOdpowiedz : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace fw
