#pragma once

#include <money.h>
#include <vimo/db/statement.h>
#include <vimo/db/value.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// An editable result held wholly in memory: the rows every list shows, with
// a change log written back by TDBX_dataset, a filter in the lists' own
// expression language, sort orders and bookmarks. Searching and filtering
// never go back to the database.

namespace vimo::dane {

// Field kinds the lists tell apart (quick search terms, number colours,
// export cell types). How a Firebird column maps onto them: typPola().
enum class TFieldType {
    ftUnknown,
    ftString,    // not produced by the mapping; kept for hand-made datasets
    ftFixedChar, // CHAR
    ftWideString, // VARCHAR
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftBoolean,
    ftFloat,    // FLOAT, DOUBLE PRECISION
    ftCurrency, // not produced by the mapping
    ftBCD,      // not produced by the mapping
    ftFMTBcd,   // NUMERIC, DECIMAL
    ftDate,
    ftTime,
    ftDateTime, // not produced by the mapping
    ftTimeStamp,
    ftMemo,     // not produced by the mapping
    ftWideMemo, // text BLOB
    ftBlob,     // binary BLOB
};

TFieldType typPola(const db::Column &kolumna);
bool jestTekstowy(TFieldType t);   // ftString, ftFixedChar, ftWideString
bool jestLiczbowy(TFieldType t);   // integers, float, currency, BCD
bool jestCalkowity(TFieldType t);  // smallint, integer, largeint
bool jestDatowy(TFieldType t);     // date, time, date-time, timestamp

// An amount as the lists show one without a display format: a decimal
// comma, at most four places, no trailing zeros ("12,5", "-0,0001", "7").
QString tekstKwoty(Money m);

struct TFieldDef
{
    std::string name; // as the database returns it (upper case in practice)
    TFieldType type = TFieldType::ftUnknown;
    int size = 0;  // characters of text fields
    int scale = 0; // decimals of NUMERIC/DECIMAL
    std::string table{}; // the column's table, empty for an expression
    bool inKey = false; // written in the WHERE clause of updates and deletes
};

// Errors of the dataset itself ("Field 'X' not found", a post outside edit
// state, a filter it cannot read). Messages follow the platform's wording.
class DataSetError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
enum class TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

struct TFilterOptions
{
    bool caseInsensitive = false;  // foCaseInsensitive
    bool noPartialCompare = false; // foNoPartialCompare: a trailing '*' is literal
};

struct TLocateOptions
{
    bool caseInsensitive = false; // loCaseInsensitive
    bool partialKey = false;      // loPartialKey: the value is a prefix
};

struct TIndexDef
{
    std::string name;
    std::string fields;     // "A;B"
    bool descending = false; // ixDescending: every field
    bool caseInsensitive = false;
    std::string descFields{}; // fields sorted descending (when not all)
};

// One row's values where the dataset keeps them: a view, not a copy, valid
// until the rows next change. Converts to a vector where a copy is wanted.
class WierszZbioru : public std::span<const db::Value>
{
public:
    using std::span<const db::Value>::span;
    const db::Value &at(size_t i) const
    {
        if (i >= size())
            throw std::out_of_range("row value " + std::to_string(i) + " out of range");
        return (*this)[i];
    }
    explicit operator std::vector<db::Value>() const { return std::vector<db::Value>(begin(), end()); }
};

// A row's identity while the dataset lives; 0 is no bookmark.
using TBookmark = uint64_t;

class ClientDataSet;

// One field of the dataset, read and written on the current row.
class TField
{
public:
    const std::string &fieldName() const { return m_def.name; }
    const TFieldDef &def() const { return m_def; }
    TFieldType dataType() const { return m_def.type; }
    int fieldNo() const { return m_index + 1; } // 1-based, as the platform counts
    int index() const { return m_index; }
    int size() const { return m_def.size; }
    int scale() const { return m_def.scale; }
    // Free for the screens: a quick filter skips fields whose tag is 1.
    int tag = 0;

    // NULL when there is no current row.
    const db::Value &value() const;
    bool isNull() const { return value().isNull(); }
    // The field's text as the lists show it by default: integers plain,
    // decimals with a comma and without trailing zeros ("12,5"), floats
    // likewise, dates dd.MM.yyyy, times HH:mm:ss, a timestamp with its time
    // (or without it at midnight), CHAR without trailing blanks, NULL empty.
    QString asString() const;
    int64_t asLargeInt() const;
    int asInteger() const;
    Money asCurrency() const;
    double asFloat() const;
    bool asBoolean() const;
    db::Date asDate() const;
    db::Timestamp asDateTime() const;

    // Only in edit or insert state; otherwise DataSetError.
    void setValue(db::Value v);
    void clear() { setValue(db::Null{}); }

private:
    friend class ClientDataSet;
    TField(ClientDataSet &ds, TFieldDef def, int index) : m_ds(&ds), m_def(std::move(def)), m_index(index) {}
    ClientDataSet *m_ds;
    TFieldDef m_def;
    int m_index;
};

// Told of changes so that a grid can repaint. Calls are held back while
// controls are disabled and come once, as dataChanged, when they are enabled.
class ObserwatorZbioru
{
public:
    virtual ~ObserwatorZbioru() = default;
    // Rows, their order or the filter changed; or the dataset opened/closed.
    virtual void dataChanged() = 0;
    // The values of the current row changed (edit, post, cancel).
    virtual void recordChanged() {}
    // The current row moved.
    virtual void scrolled() {}
};

class ClientDataSet
{
public:
    ClientDataSet();
    ~ClientDataSet();
    ClientDataSet(const ClientDataSet &) = delete;
    ClientDataSet &operator=(const ClientDataSet &) = delete;

    // ---- structure and loading ----
    // Opens with these fields and rows; the change log starts empty.
    void load(std::vector<TFieldDef> defs, std::vector<std::vector<db::Value>> rows);
    // Opens with these fields and the rows the executed statement has left,
    // fetched straight into the dataset (one value per field and column).
    // When a fetch fails the dataset is closed and the error passes on.
    void load(std::vector<TFieldDef> defs, db::Statement &query);
    // Opens with these fields and `n` rows, row `i`'s values written by
    // `wiersz` straight into its cells (one per field, NULL until written),
    // so that a long list is not held twice on its way in and its writer
    // can tell how far it got. False from `wiersz` gives the loading up:
    // false, and the dataset is closed.
    using WypelnijWiersz = std::function<bool(size_t i, std::span<db::Value> komorki)>;
    bool load(std::vector<TFieldDef> defs, size_t n, const WypelnijWiersz &wiersz);
    // Opens an empty dataset with these fields.
    void createDataSet(std::vector<TFieldDef> defs);
    // Forgets rows, change log, filter state stays as set.
    void close();
    bool active() const;
    // Empties the rows at once (no change log).
    void emptyDataSet();
    const std::vector<TFieldDef> &fieldDefs() const;
    int fieldCount() const;
    TField &field(int index);
    // Throws DataSetError "Field '<name>' not found"; names compared without regard to case.
    TField &fieldByName(std::string_view name);
    TField *findField(std::string_view name);

    // ---- cursor over the visible rows (after filter and sort) ----
    TDataSetState state() const;
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool eof() const;
    bool bof() const;
    bool isEmpty() const;
    // 1-based among the visible rows; -1 when there is no current row.
    int recNo() const;
    void setRecNo(int recNo);
    int recordCount() const;

    TBookmark bookmark() const;
    bool bookmarkValid(TBookmark b) const;
    // False (cursor unchanged) when the row is gone or filtered out.
    bool gotoBookmark(TBookmark b);

    // Keys separated by ";"; values in the same order. Moves the cursor when found.
    bool locate(std::string_view fields, const std::vector<db::Value> &values, TLocateOptions options = {});

    // ---- editing ----
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord(); // Delete
    TUpdateStatus updateStatus() const; // of the current row

    // ---- change log ----
    int changeCount() const;
    struct Zmiana
    {
        TBookmark row = 0;
        TUpdateStatus kind = TUpdateStatus::usUnmodified;
        std::vector<db::Value> original; // as loaded (empty for an insert)
        std::vector<db::Value> current;  // empty for a delete
    };
    // In the order the rows were first changed.
    std::vector<Zmiana> changes() const;
    // The change of that row was written: it leaves the log, the row keeps its values.
    void commitChange(TBookmark row);
    // The change of that row is undone: the row is back as loaded (an insert vanishes).
    void revertChange(TBookmark row);
    // Replaces a row's values as if just loaded (refresh of one row); the row's change leaves the log.
    void replaceRow(TBookmark row, std::vector<db::Value> values);
    void mergeChangeLog();
    void cancelUpdates();

    // ---- filter and sort ----
    void setFilter(const QString &expression);
    const QString &filter() const;
    // Throws DataSetError when the expression cannot be read; the dataset then stays unfiltered.
    void setFiltered(bool on);
    bool filtered() const;
    void setFilterOptions(TFilterOptions options);
    TFilterOptions filterOptions() const;

    void addIndex(TIndexDef def);
    void deleteIndex(std::string_view name);
    const std::vector<TIndexDef> &indexDefs() const;
    void clearIndexDefs();
    // An index of indexDefs() by name; empty: load order.
    void setIndexName(const std::string &name);
    const std::string &indexName() const;
    // "A;B": ascending, case-sensitive; replaces indexName.
    void setIndexFieldNames(const std::string &fields);
    const std::string &indexFieldNames() const;

    // ---- notification ----
    void disableControls();
    void enableControls();        // one level
    bool controlsDisabled() const;
    void addObserver(ObserwatorZbioru *o);
    void removeObserver(ObserwatorZbioru *o);
    using Zdarzenie = std::function<void(ClientDataSet &)>;
    // Called after every move of the cursor (not while controls are disabled).
    Zdarzenie afterScroll;

    // ---- direct row access for views and exports ----
    // The visible row at a 0-based position: one value per field, valid
    // until the dataset next changes.
    WierszZbioru row(int position) const;
    TBookmark bookmarkAt(int position) const;
    TUpdateStatus updateStatusAt(int position) const;
    // 0-based position of the current row; -1 when none.
    int position() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    // Closes and sets the fields of the rows to come.
    void ustawPola(std::vector<TFieldDef> defs);
    friend class TField;
};

} // namespace vimo::dane
