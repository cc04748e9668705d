/*
 * Answers questions about tables, columns, indices, generators and triggers from the engine's
 * system tables. Names given by the caller pass through catalogName and are then bound as
 * parameters, not put into the SQL text. The existence checks share one helper, and both column
 * queries share readColumns, which turns rows of kColumnsSql into TableColumn values. Everything
 * runs in the caller's transaction, so the answers are what that transaction can see.
 */
#include <vimo/db/metadata.h>

#include <vimo/db/statement.h>
#include <vimo/db/transaction.h>

namespace vimo::db {

namespace {

// As the engine stores an unquoted identifier.
std::string catalogName(std::string_view name)
{
    // Strips spaces at both ends and raises ASCII letters only: " Orders " becomes "ORDERS". A
    // name that was created in quotes with small letters is therefore not matched.
    size_t b = 0;
    size_t e = name.size();
    while (b < e && name[b] == ' ')
        ++b;
    while (e > b && name[e - 1] == ' ')
        --e;
    std::string r(name.substr(b, e - b));
    for (char &c : r)
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return r;
}

bool exists(Transaction &tr, const char *sql, const Params &params)
{
    // The queries select the constant 1, so a null value can only stand for no row.
    return !tr.queryValue(sql, params).isNull();
}

// readColumns takes the fields by their place, 0 to 11, so a change in this list has to be made
// there as well. The LEFT JOIN keeps columns that have no character set.
constexpr const char *kColumnsSql =
    "SELECT rf.RDB$FIELD_NAME, rf.RDB$FIELD_POSITION, f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE,"
    " f.RDB$FIELD_LENGTH, f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_PRECISION, f.RDB$FIELD_SCALE,"
    " cs.RDB$CHARACTER_SET_NAME, rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, rf.RDB$FIELD_SOURCE"
    " FROM RDB$RELATION_FIELDS rf"
    " JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
    " LEFT JOIN RDB$CHARACTER_SETS cs ON cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID"
    " WHERE rf.RDB$RELATION_NAME = :t";

std::vector<TableColumn> readColumns(Transaction &tr, std::string_view table, std::string_view onlyColumn)
{
    std::string sql = kColumnsSql;
    Params params{{"t", catalogName(table)}};
    // An empty name means all columns. The condition has to be added before ORDER BY, which closes
    // the statement.
    if (!onlyColumn.empty()) {
        sql += " AND rf.RDB$FIELD_NAME = :c";
        params.add("c", catalogName(onlyColumn));
    }
    sql += " ORDER BY rf.RDB$FIELD_POSITION";
    const QueryResult r = tr.query(sql, params);
    std::vector<TableColumn> out;
    for (const auto &row : r.rows) {
        TableColumn c;
        c.name = row[0].toTrimmed();
        c.position = row[1].toInt();
        c.fieldType = row[2].toInt();
        c.subType = row[3].toInt();
        c.length = row[4].toInt();
        c.charLength = row[5].toInt();
        c.precision = row[6].toInt();
        // The engine stores the scale as a negative power of ten: NUMERIC(9,2) has -2 there and
        // becomes 2 here.
        c.scale = -row[7].toInt();
        const bool text = c.fieldType == 14 || c.fieldType == 37 || (c.fieldType == 261 && c.subType == 1);
        if (text)
            c.charSet = row[8].toTrimmed();
        // NOT NULL may be set on the column or on the domain behind it, and either one is enough:
        // a column flag of NULL with a domain flag of 1 gives not nullable. An unset flag is NULL
        // and is expected to read as 0.
        c.nullable = row[9].toInt() == 0 && row[10].toInt() == 0;
        c.fieldSource = row[11].toTrimmed();
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace

// Looks at the text alone: A_1 and RDB$X pass, while 1A, $X, a name with a space and one of 64
// characters do not. Reserved words pass too.
bool isPlainIdentifier(std::string_view name)
{
    if (name.empty() || name.size() > 63)
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (!(letter || c == '_' || ((digit || c == '$') && i > 0)))
            return false;
    }
    return true;
}

bool tableExists(Transaction &tr, std::string_view table)
{
    // RDB$RELATIONS lists views and system tables as well, so these count as existing.
    return exists(tr, "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :n", {{"n", catalogName(table)}});
}

bool columnExists(Transaction &tr, std::string_view table, std::string_view column)
{
    return exists(tr,
                  "SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :t AND RDB$FIELD_NAME = :c",
                  {{"t", catalogName(table)}, {"c", catalogName(column)}});
}

bool indexExists(Transaction &tr, std::string_view index)
{
    return exists(tr, "SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :n", {{"n", catalogName(index)}});
}

bool generatorExists(Transaction &tr, std::string_view generator)
{
    return exists(tr, "SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :n",
                  {{"n", catalogName(generator)}});
}

bool triggerExists(Transaction &tr, std::string_view trigger)
{
    return exists(tr, "SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :n", {{"n", catalogName(trigger)}});
}

std::vector<TableColumn> tableColumns(Transaction &tr, std::string_view table)
{
    return readColumns(tr, table, {});
}

std::optional<TableColumn> tableColumn(Transaction &tr, std::string_view table, std::string_view column)
{
    // Without this an empty name would reach readColumns as a wish for all columns, and the
    // table's first column would come back.
    if (catalogName(column).empty())
        return std::nullopt;
    auto cols = readColumns(tr, table, column);
    if (cols.empty())
        return std::nullopt;
    return cols.front();
}

std::vector<std::string> indexColumns(Transaction &tr, std::string_view index)
{
    // The order is that of the segments in the index, not of the columns in the table. An unknown
    // index gives an empty list.
    const QueryResult r = tr.query(
        "SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = :n ORDER BY RDB$FIELD_POSITION",
        {{"n", catalogName(index)}});
    std::vector<std::string> out;
    for (const auto &row : r.rows)
        out.push_back(row[0].toTrimmed());
    return out;
}

} // namespace vimo::db
