/*
 * Holds statement parameters and rewrites SQL with named parameters into the positional form.
 * toPositional goes through the text once, copies literals, quoted names and comments untouched,
 * and puts a question mark for each parameter found elsewhere. The names it returns stand in the
 * order of those question marks, which is what ties values to places.
 */
#include <vimo/db/params.h>

namespace vimo::db {

namespace {

bool isIdentStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isIdentChar(char c)
{
    return isIdentStart(c) || (c >= '0' && c <= '9') || c == '$';
}

std::string upper(std::string_view s)
{
    std::string r(s);
    for (char &c : r)
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return r;
}

// For q'[...]' literals: brackets close with their partner, any other character with itself.
char closingOf(char open)
{
    switch (open) {
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    case '<': return '>';
    default: return open;
    }
}

} // namespace

Params::Params(std::initializer_list<Value> positional)
{
    for (const Value &v : positional)
        m_items.push_back({std::string(), v});
}

Params::Params(std::initializer_list<std::pair<std::string_view, Value>> named)
{
    for (const auto &[name, v] : named)
        m_items.push_back({std::string(name), v});
}

Params &Params::add(Value value)
{
    m_items.push_back({std::string(), std::move(value)});
    return *this;
}

// Appends without looking for the same name, so duplicates stay side by side; the name keeps the
// case it was given in.
Params &Params::add(std::string_view name, Value value)
{
    m_items.push_back({std::string(name), std::move(value)});
    return *this;
}

// "a = :x or b = :X" gives "a = ? or b = ?" with the names X and X: a repeated parameter has one
// entry per place. A plain question mark gets an empty name.
PositionalSql toPositional(std::string_view sql)
{
    PositionalSql out;
    out.sql.reserve(sql.size());
    size_t i = 0;
    const size_t n = sql.size();
    auto copyUntil = [&](size_t end) {
        out.sql.append(sql.substr(i, end - i));
        i = end;
    };
    while (i < n) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // A doubled quote inside just closes and reopens: same result.
            const size_t close = sql.find(c, i + 1);
            copyUntil(close == std::string_view::npos ? n : close + 1);
        } else if ((c == 'q' || c == 'Q') && i + 2 < n && sql[i + 1] == '\''
                   && (i == 0 || !isIdentChar(sql[i - 1]))) {
            const char closing = closingOf(sql[i + 2]);
            size_t j = i + 3;
            while (j + 1 < n && !(sql[j] == closing && sql[j + 1] == '\''))
                ++j;
            // For q'{a:b}' the loop stops at j = 6 and copying ends at 8, past the quote. An
            // unclosed literal takes the rest of the text.
            copyUntil(j + 1 < n ? j + 2 : n);
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            const size_t eol = sql.find('\n', i);
            copyUntil(eol == std::string_view::npos ? n : eol);
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const size_t close = sql.find("*/", i + 2);
            copyUntil(close == std::string_view::npos ? n : close + 2);
        } else if (c == ':' && i + 1 < n && isIdentStart(sql[i + 1])) {
            size_t j = i + 1;
            while (j < n && isIdentChar(sql[j]))
                ++j;
            out.names.push_back(upper(sql.substr(i + 1, j - i - 1)));
            out.sql += '?';
            i = j;
        } else if (c == '?') {
            out.names.emplace_back();
            out.sql += '?';
            ++i;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

} // namespace vimo::db
