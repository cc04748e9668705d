/*
 * Cuts an address into scheme, host and port from left to right and returns nullopt at the first
 * part that breaks a rule. Path and query are checked character by character but not stored, so
 * the caller gets no copy of them. The character tests use ASCII ranges alone, whatever the
 * locale.
 */
#include "serviceaddress.h"

namespace vimo {

namespace {

bool isAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// What a path or query of an address may hold: printable ASCII without the
// characters a URL never holds unescaped.
bool pathChar(char c)
{
    // Bytes past ASCII fail here whether char is signed or not: a signed one is negative and so
    // below the blank, an unsigned one lies above 0x7F.
    if (c <= ' ' || c >= 0x7F)
        return false;
    for (const char z : std::string_view("\"<>\\^`{|}#"))
        if (c == z)
            return false;
    return true;
}

} // namespace

std::optional<ServiceAddress> parseServiceAddress(std::string_view text)
{
    ServiceAddress a;
    const size_t separator = text.find("://");
    if (separator == std::string_view::npos)
        return std::nullopt;
    a.scheme = std::string(text.substr(0, separator));
    if (a.scheme != "https" && a.scheme != "http")
        return std::nullopt;
    std::string_view rest = text.substr(separator + 3);
    // '#' ends the authority as well, but the tail then holds it and is refused by pathChar().
    const size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    const std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    for (const char c : tail)
        if (!pathChar(c))
            return std::nullopt;
    std::string_view port;
    if (authority.starts_with('[')) {
        const size_t close = authority.find(']');
        // At least two characters must stand between the brackets: "[::1]" has its ']' at 4 and
        // passes, "[:]" has it at 2 and fails.
        if (close == std::string_view::npos || close < 3)
            return std::nullopt;
        for (const char c : authority.substr(1, close - 1))
            if (!(isAsciiAlnum(c) || c == ':' || c == '.'))
                return std::nullopt;
        a.host = std::string(authority.substr(0, close + 1));
        authority.remove_prefix(close + 1);
        if (!authority.empty() && authority.front() != ':')
            return std::nullopt;
        port = authority;
    } else {
        const size_t colon = authority.find(':');
        const std::string_view host = authority.substr(0, colon);
        if (host.empty() || host.front() == '.' || host.front() == '-')
            return std::nullopt;
        for (const char c : host)
            if (!(isAsciiAlnum(c) || c == '.' || c == '-'))
                return std::nullopt;
        a.host = std::string(host);
        port = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
    }
    if (!port.empty()) {
        port.remove_prefix(1);  // ':'
        // Five digits at most keep n within 99999, so the int cannot overflow before the range
        // check.
        if (port.empty() || port.size() > 5)
            return std::nullopt;
        int n = 0;
        for (const char c : port) {
            if (c < '0' || c > '9')
                return std::nullopt;
            n = n * 10 + (c - '0');
        }
        if (n < 1 || n > 65535)
            return std::nullopt;
        a.port = n;
    }
    return a;
}

} // namespace vimo
