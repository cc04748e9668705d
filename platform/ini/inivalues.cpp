#include "inivalues.h"

#include <fstream>
#include <iterator>

namespace vimo {

namespace {

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// ASCII alone, whatever the C library's locale: a name's other bytes stay.
std::string lowered(std::string_view s)
{
    std::string r(s);
    for (char &c : r)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return r;
}

} // namespace

std::optional<bool> parseFlag(std::string_view value)
{
    const std::string_view t = trimmed(value);
    if (t == "1")
        return true;
    if (t == "0")
        return false;
    return std::nullopt;
}

std::string odmowaPrzelacznika(std::string_view value, std::string_view section, std::string_view key,
                               std::string_view file)
{
    return "Nieprawidłowa wartość „" + std::string(value) + "” ustawienia [" + std::string(section) + "] "
        + std::string(key) + " w " + std::string(file) + " (dozwolone: 0 lub 1)";
}

bool IniValues::readFile(const std::filesystem::path &path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    std::string text(kMaxIniFileBytes + 1, '\0');
    f.read(text.data(), std::streamsize(text.size()));
    if (f.bad() || size_t(f.gcount()) > kMaxIniFileBytes)
        return false;
    text.resize(size_t(f.gcount()));
    readText(text);
    return true;
}

void IniValues::readText(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::string section;
    size_t pos = 0;
    while (pos <= text.size()) {
        // CR LF, LF or a CR alone ends a line, as a file written anywhere has it
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trimmed(text.substr(pos, end - pos));
        pos = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = std::string(trimmed(line.substr(1, line.size() - 2)));
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        set(section, trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1)));
    }
}

std::optional<std::string> IniValues::value(std::string_view section, std::string_view key) const
{
    const auto s = m_values.find(lowered(section));
    if (s == m_values.end())
        return std::nullopt;
    const auto k = s->second.find(lowered(key));
    if (k == s->second.end())
        return std::nullopt;
    return k->second;
}

std::string IniValues::readString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    return value(section, key).value_or(std::string(defaultValue));
}

void IniValues::set(std::string_view section, std::string_view key, std::string_view value)
{
    m_values[lowered(section)][lowered(key)] = std::string(value);
}

} // namespace vimo
