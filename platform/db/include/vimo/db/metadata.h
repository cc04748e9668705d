#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vimo::db {

class Transaction;

// Catalogue lookups over the RDB$ system tables. Names are compared as the
// engine stores unquoted identifiers: upper-cased, trailing blanks aside.
// Each runs in the given transaction (DDL becomes visible after its commit).

// One column of a table, from RDB$RELATION_FIELDS and RDB$FIELDS.
struct TableColumn
{
    std::string name;
    int position = 0;        // RDB$FIELD_POSITION
    int fieldType = 0;       // RDB$FIELD_TYPE: 7 SMALLINT, 8 INTEGER, 16 BIGINT, 10 FLOAT,
                             // 27 DOUBLE, 14 CHAR, 37 VARCHAR, 12 DATE, 13 TIME, 35 TIMESTAMP, 261 BLOB
    int subType = 0;         // RDB$FIELD_SUB_TYPE: 1 NUMERIC, 2 DECIMAL; BLOB 1 text
    int length = 0;          // RDB$FIELD_LENGTH, bytes
    int charLength = 0;      // RDB$CHARACTER_LENGTH, characters (text only)
    int precision = 0;
    int scale = 0;           // decimal places, positive
    std::string charSet;     // text: its character set name, else empty
    bool nullable = true;
    std::string fieldSource; // the domain, e.g. RDB$123
};

bool tableExists(Transaction &tr, std::string_view table);
bool columnExists(Transaction &tr, std::string_view table, std::string_view column);
bool indexExists(Transaction &tr, std::string_view index);
bool generatorExists(Transaction &tr, std::string_view generator);
bool triggerExists(Transaction &tr, std::string_view trigger);
// In catalogue order (RDB$FIELD_POSITION); empty when the table does not exist.
std::vector<TableColumn> tableColumns(Transaction &tr, std::string_view table);
std::optional<TableColumn> tableColumn(Transaction &tr, std::string_view table, std::string_view column);
// The columns of an index, in key order.
std::vector<std::string> indexColumns(Transaction &tr, std::string_view index);

// True for a plain identifier (letters, digits, "_" and "$", not starting
// with a digit, at most 63 bytes): one that may be put into a statement's text.
bool isPlainIdentifier(std::string_view name);

} // namespace vimo::db
