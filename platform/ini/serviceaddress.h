#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vimo {

// The base address of a service as a setting of fiskwire.dll.ini names it,
// read the one way by the e-services library, which sends to it, and by the
// program, which names its host: "scheme://host[:port][/path]", nothing
// around it. A text that is no such address (a comment after it, quotes, a
// blank or a user inside, a port out of range, a fragment) is none: the
// library refuses it before any request, never taking another address.
struct ServiceAddress
{
    std::string scheme;  // "https" or "http", as written (lower case)
    std::string host;    // a name or IPv4 address, or "[IPv6]"
    int port = 0;        // 0 when the address names none
};

std::optional<ServiceAddress> parseServiceAddress(std::string_view text);

} // namespace vimo
