#pragma once

#include <vimo/db/value.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vimo::db {

// Values for a statement's parameters, either by name (the ":x_vat1" of
// the statement) or by position (its "?" marks and named marks in order).
//   Params{{"x_vat1", Money::fromUnits(23)}, {"x_id", 5}}
//   Params{Money::fromUnits(23), 5}
class Params
{
public:
    struct Item
    {
        std::string name; // empty: positional
        Value value;
    };

    Params() = default;
    Params(std::initializer_list<Value> positional);
    Params(std::initializer_list<std::pair<std::string_view, Value>> named);

    Params &add(Value value);
    Params &add(std::string_view name, Value value);

    bool empty() const { return m_items.empty(); }
    const std::vector<Item> &items() const { return m_items; }

private:
    std::vector<Item> m_items;
};

// A statement with its named parameters turned into the "?" marks the
// engine understands. names has one entry per mark in order: the name
// upper-cased, or empty for a "?" written as such. Text in quotes, quoted
// identifiers and comments are left alone.
struct PositionalSql
{
    std::string sql;
    std::vector<std::string> names;
};
PositionalSql toPositional(std::string_view sql);

} // namespace vimo::db
