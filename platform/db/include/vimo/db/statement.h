#pragma once

#include <vimo/db/params.h>
#include <vimo/db/value.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vimo::db {

class RowStore;

class Connection;
class Transaction;
namespace detail { struct StmtState; }

enum class ColumnType {
    Smallint, Integer, Bigint, // scale 0
    Decimal,                   // NUMERIC / DECIMAL: an integer with a negative scale
    Float, Double,
    Char, Varchar,
    Date, Time, Timestamp,
    Blob,                      // subType 1 text, 0 binary
    Boolean,
    Other,
};

// One column of a result as the engine describes it.
struct Column
{
    std::string name;      // the column (or expression) name
    std::string alias;     // the name the statement gives it; what lookups by name use
    std::string relation;  // its table, empty for an expression
    ColumnType type = ColumnType::Other;
    int sqlType = 0;       // the engine's SQL_xxx code without the null flag
    int subType = 0;       // BLOB sub-type
    int scale = 0;         // decimal places (positive: 2 for DECIMAL(12,2))
    int length = 0;        // bytes
    int charSetId = 0;     // text and text BLOBs: as delivered on this connection
    bool nullable = true;
};

enum class ParamStyle {
    Named, // ":name" and "?" marks are parameters
    None,  // the text goes to the engine unchanged (PSQL, DDL)
};

// A statement prepared once and executed as often as needed, with bound
// parameters: values never become part of the statement's text.
//
//   Statement st(tr, "UPDATE skala_vat SET vat_a=:x_vat1 WHERE id=:x_id");
//   st.bind("x_vat1", Money::fromUnits(23)).bind("x_id", 5).execute(tr);
//
// A query's rows are fetched one at a time; every column is read whole
// (BLOBs included) when its row is fetched.
class Statement
{
public:
    // Prepares within the connection's own transaction when active, else a
    // short read-only one.
    Statement(Connection &connection, std::string_view sql, ParamStyle style = ParamStyle::Named);
    Statement(Transaction &transaction, std::string_view sql, ParamStyle style = ParamStyle::Named);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // ---- parameters ----
    size_t parameterCount() const;
    // Upper-cased names of the marks in order (empty for "?").
    const std::vector<std::string> &parameterNames() const;
    // Binds every mark of that name (case does not matter).
    Statement &bind(std::string_view name, Value value);
    // Binds the mark at 0-based position.
    Statement &bind(size_t position, Value value);
    Statement &bind(int position, Value value) { return bind(static_cast<size_t>(position), std::move(value)); }
    Statement &bind(const Params &params);
    void clearBindings();

    // ---- execution ----
    // In the connection's own transaction when active, else in one of the
    // statement's own, committed when the statement finishes (for a query:
    // when its last row was fetched or it is closed).
    void execute();
    void execute(Transaction &transaction);
    // Rows inserted, updated or deleted by the last execution.
    int64_t affectedRows() const;
    bool isQuery() const; // a SELECT, or a statement returning one row

    // ---- rows ----
    // Moves to the next row; false after the last.
    bool fetch();
    // The next row read straight into storage of the caller's own (one
    // value per column, in column order), its texts of more than
    // Value::kInsideBytes kept in `store` and looked at in place: rows kept
    // by the thousand need no block each. row() stays NULL.
    bool fetchInto(Value *out, RowStore &store);
    // Ends the query early (its own transaction, if any, is committed).
    void close();
    // Right-trim text of CHAR columns as rows are read (default off).
    void setTrimChar(bool on);

    const std::vector<Column> &columns() const;
    // Column position by alias (case does not matter); nullopt when absent.
    std::optional<size_t> findColumn(std::string_view name) const;
    // Throws a usage DbError when absent.
    size_t columnIndex(std::string_view name) const;
    const std::vector<Value> &row() const;
    // The current row handed over instead of copied; the statement holds
    // NULLs until the next fetch.
    std::vector<Value> takeRow();
    const Value &operator[](size_t column) const;
    const Value &operator[](int column) const { return (*this)[static_cast<size_t>(column)]; }
    const Value &operator[](std::string_view name) const;
    const Value &operator[](const char *name) const { return (*this)[std::string_view(name)]; }

    const std::string &sql() const;
    // The engine's plan of the prepared statement ("PLAN (T INDEX (I))"),
    // empty when it gives none.
    std::string plan() const;

private:
    void init(std::string_view sql, ParamStyle style, Transaction *tr);
    std::unique_ptr<detail::StmtState> d;
};

// A whole result in memory.
struct QueryResult
{
    std::vector<Column> columns;
    std::vector<std::vector<Value>> rows;

    std::optional<size_t> findColumn(std::string_view name) const;
    size_t columnIndex(std::string_view name) const;
    const Value &at(size_t row, std::string_view column) const;
    bool empty() const { return rows.empty(); }
    size_t size() const { return rows.size(); }
};

} // namespace vimo::db
