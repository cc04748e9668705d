/*
 * Runs SQL statements through the Firebird client API and turns the rows that come back into Value
 * objects. A Statement owns a heap-held StmtState, which is listed in its connection's state until
 * detachStatement takes it out. Preparing describes the parameters and columns and lays out the
 * output buffer; after that, execute binds the stored values and fetch decodes one row at a time
 * from that buffer. Cursor queries and statements that return a single row take different paths
 * but are read through the same fetch. When the connection has no active transaction, execute
 * makes one for the statement, and it must live until the cursor is closed or read to its end.
 */
#include <vimo/db/statement.h>

#include "charset.h"
#include "fbapi.h"

#include <vimo/db/connection.h>
#include <vimo/db/row_store.h>
#include <vimo/db/transaction.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vimo::db {

namespace detail {

namespace {

struct FreeSqlda
{
    void operator()(XSQLDA *p) const { std::free(p); }
};
using SqldaPtr = std::unique_ptr<XSQLDA, FreeSqlda>;

// An XSQLDA ends in an array of descriptors, so its size depends on n and it comes from calloc,
// which is why the deleter calls free. At least one entry is allocated even when n is 0, and the
// zeroed memory leaves the unused fields empty.
SqldaPtr allocSqlda(int n)
{
    n = std::max(n, 1);
    auto *p = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(n)));
    if (!p)
        throw std::bad_alloc();
    p->version = SQLDA_VERSION1;
    p->sqln = static_cast<short>(n);
    return SqldaPtr(p);
}

// Folds only the ASCII letters a to z, whatever the locale; other bytes, such as those of accented
// letters, must match exactly.
bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
        if (up(a[i]) != up(b[i]))
            return false;
    }
    return true;
}

// Expects the type code with its low null bit already cleared. The engine stores NUMERIC and
// DECIMAL as integers with a negative scale, so SQL_LONG with scale -2 is a Decimal, while scale 0
// is an Integer.
ColumnType columnTypeOf(int sqlType, int scale)
{
    switch (sqlType) {
    case SQL_SHORT: return scale < 0 ? ColumnType::Decimal : ColumnType::Smallint;
    case SQL_LONG: return scale < 0 ? ColumnType::Decimal : ColumnType::Integer;
    case SQL_INT64: return scale < 0 ? ColumnType::Decimal : ColumnType::Bigint;
    case SQL_FLOAT: return ColumnType::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return ColumnType::Double;
    case SQL_TEXT: return ColumnType::Char;
    case SQL_VARYING: return ColumnType::Varchar;
    case SQL_TYPE_DATE: return ColumnType::Date;
    case SQL_TYPE_TIME: return ColumnType::Time;
    case SQL_TIMESTAMP: return ColumnType::Timestamp;
    case SQL_BLOB: return ColumnType::Blob;
    case SQL_BOOLEAN: return ColumnType::Boolean;
    default: return ColumnType::Other;
    }
}

// Copies the bytes instead of casting the pointer, which avoids alignment and aliasing trouble
// when reading from a char buffer.
template<typename T> T load(const char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template<typename T> std::string bytesOf(const T &v)
{
    return std::string(reinterpret_cast<const char *>(&v), sizeof v);
}

} // namespace

struct StmtState
{
    AttachmentState *att = nullptr;
    isc_stmt_handle stmt = 0;
    std::string sql;
    std::vector<std::string> names;
    int stmtType = 0;

    SqldaPtr in;
    std::vector<XSQLVAR> described; // the input marks as the engine described them
    // Bindings outlast an execution: bindInputs only reads them, so a statement can run again
    // after changing just some of its values.
    std::vector<std::optional<Value>> bound;
    // Holds the raw bytes that the input descriptors point into, one string per parameter. It must
    // stay untouched between bindInputs and the engine call.
    std::vector<std::string> inData;
    std::vector<short> inInd;

    SqldaPtr out;
    std::vector<Column> columns;
    std::vector<char> outBuffer;
    std::vector<short> outInd;
    std::vector<Value> row;

    bool cursorOpen = false;
    bool singletonPending = false;
    bool trimChar = false;
    // Not owned, and it may outlive the transaction it points to. Ask txAlive before following it.
    TxState *execTx = nullptr;
    std::unique_ptr<TxState> ownTx;
    int64_t affected = 0;
    // The count of the last execution, asked of the engine only when wanted:
    // a statement run for thousands of rows would otherwise pay one more
    // call into the engine for each.
    bool affectedPending = false;

    ~StmtState()
    {
        if (att)
            detachStatement(this);
    }

    void requireUsable() const
    {
        if (!att || stmt == 0)
            throw DbError::usage("the statement's connection is closed");
    }

    // Wider than hasCursor: it also accepts a statement that has output columns without being a
    // select, such as one with a RETURNING clause. Those deliver their single row during execution
    // and open no cursor.
    bool isQuery() const
    {
        return stmtType == isc_info_sql_stmt_select || stmtType == isc_info_sql_stmt_select_for_upd
               || (out && out->sqld > 0);
    }
    bool hasCursor() const
    {
        return stmtType == isc_info_sql_stmt_select || stmtType == isc_info_sql_stmt_select_for_upd;
    }

    void prepare(std::string_view text, ParamStyle style, TxState *tx);
    void describeOutput();
    void bindInputs(TxState &tx);
    void execute(TxState &tx);
    bool fetch(Value *into, RowStore *store);
    void closeCursor(bool finishOwn);
    void finishOwnTx();
    // Into `into`, long texts into `store` when there is one.
    void decodeRow(TxState &tx, Value *into, RowStore *store);
    int64_t readAffected();
    // The flag is cleared before the engine is asked, so a failed request is not repeated by the
    // next call. Without a live handle the count keeps the value it had.
    void resolveAffected()
    {
        if (affectedPending && att && stmt != 0) {
            affectedPending = false;
            affected = readAffected();
        }
        affectedPending = false;
    }
    // Looks the pointer up in the connection's list before calling active() on it, because the
    // transaction object may already be destroyed.
    bool txAlive(const TxState *tx) const
    {
        return tx && att && std::find(att->transactions.begin(), att->transactions.end(), tx) != att->transactions.end()
               && tx->active();
    }
};

// Cuts the statement off from its connection but leaves the SQL text, columns and current row
// readable. Clearing att makes a second call return at once and makes requireUsable report the
// closed connection.
void detachStatement(StmtState *s)
{
    if (!s->att)
        return;
    // The count can only be asked for while the handle exists, so this comes before the drop. A
    // DbError becomes a count of 0, since this also runs from the destructor, where an exception
    // would end the program.
    try {
        s->resolveAffected();
    } catch (const DbError &) {
        s->affected = 0;
    }
    if (s->stmt != 0) {
        Status ignored; // the statement goes away whatever the engine says
        isc_dsql_free_statement(&ignored, &s->stmt, DSQL_drop);
        s->stmt = 0;
    }
    s->cursorOpen = false;
    s->singletonPending = false;
    // Unlike finishOwnTx, this asks for no commit: a cursor abandoned halfway does not commit its
    // own transaction.
    s->ownTx.reset();
    s->execTx = nullptr;
    auto &list = s->att->statements;
    list.erase(std::remove(list.begin(), list.end(), s), list.end());
    s->att = nullptr;
}

void StmtState::prepare(std::string_view text, ParamStyle style, TxState *tx)
{
    sql = std::string(text);
    std::string engineSql;
    if (style == ParamStyle::Named) {
        PositionalSql p = toPositional(text);
        engineSql = std::move(p.sql);
        names = std::move(p.names);
    } else {
        engineSql = sql;
    }

    // The engine needs a transaction even to prepare. Without one from the caller, a read-only one
    // serves for the preparation alone and is committed at the end; the statement handle stays
    // usable afterwards.
    std::unique_ptr<TxState> temporary;
    if (!tx) {
        TransactionOptions ro;
        ro.readOnly = true;
        temporary = std::make_unique<TxState>(*att, ro);
        tx = temporary.get();
    }

    Status st(att);
    isc_dsql_allocate_statement(&st, &att->db, &stmt);
    st.throwIfFailed();

    // Room for 20 columns is a first guess. With 25, the engine reports sqld = 25 against sqln =
    // 20, and the descriptor is allocated again and described a second time.
    out = allocSqlda(20);
    const auto dialect = static_cast<unsigned short>(att->params.sqlDialect);
    isc_dsql_prepare(&st, &tx->tr, &stmt, 0, engineSql.c_str(), dialect, out.get());
    st.throwIfFailed();
    if (out->sqld > out->sqln) {
        out = allocSqlda(out->sqld);
        isc_dsql_describe(&st, &stmt, dialect, out.get());
        st.throwIfFailed();
    }

    in = allocSqlda(20);
    isc_dsql_describe_bind(&st, &stmt, dialect, in.get());
    st.throwIfFailed();
    if (in->sqld > in->sqln) {
        in = allocSqlda(in->sqld);
        isc_dsql_describe_bind(&st, &stmt, dialect, in.get());
        st.throwIfFailed();
    }
    const auto nIn = static_cast<size_t>(in->sqld);
    // Gives each parameter an empty name, so the count check below passes and bindInputs reports a
    // missing value by its number.
    if (style == ParamStyle::None)
        names.assign(nIn, std::string());
    if (names.size() != nIn)
        throw DbError::usage("the statement has " + std::to_string(nIn) + " parameters, its text shows "
                             + std::to_string(names.size()));
    // bindInputs overwrites the entries of `in` with the type of each bound value, so the engine's
    // own description is kept apart for the next execution.
    described.assign(in->sqlvar, in->sqlvar + nIn);
    bound.assign(nIn, std::nullopt);
    inData.assign(nIn, std::string());
    inInd.assign(nIn, 0);

    const char item = isc_info_sql_stmt_type;
    char buf[16];
    isc_dsql_sql_info(&st, &stmt, 1, &item, sizeof buf, buf);
    st.throwIfFailed();
    // The reply is a tag byte, a two-byte length with the low byte first, and then the value,
    // hence the offsets 1 and 3.
    if (buf[0] == isc_info_sql_stmt_type) {
        const auto len = static_cast<short>(isc_vax_integer(buf + 1, 2));
        stmtType = static_cast<int>(isc_vax_integer(buf + 3, len));
    }

    describeOutput();
    if (temporary)
        temporary->commit();
}

// Works in two passes: the first builds the columns and adds up the offsets, the second hands out
// pointers. outBuffer and outInd must have their final size before any address is taken, and must
// not be resized later, because the engine writes through these pointers on each fetch.
void StmtState::describeOutput()
{
    const auto n = static_cast<size_t>(out->sqld);
    columns.clear();
    std::vector<size_t> offsets(n);
    size_t total = 0;
    for (size_t i = 0; i < n; ++i) {
        const XSQLVAR &v = out->sqlvar[i];
        Column c;
        c.name.assign(v.sqlname, static_cast<size_t>(v.sqlname_length));
        c.alias.assign(v.aliasname, static_cast<size_t>(v.aliasname_length));
        c.relation.assign(v.relname, static_cast<size_t>(v.relname_length));
        // The low bit of sqltype says whether the column can be null; the remaining bits are the
        // type.
        c.sqlType = v.sqltype & ~1;
        c.type = columnTypeOf(c.sqlType, v.sqlscale);
        // The engine counts places as a negative power of ten, so NUMERIC(9,2) arrives as -2 and
        // is stored here as 2.
        c.scale = (c.type == ColumnType::Decimal) ? -v.sqlscale : 0;
        c.length = v.sqllen;
        c.nullable = (v.sqltype & 1) != 0;
        if (c.type == ColumnType::Blob) {
            c.subType = v.sqlsubtype;
            c.charSetId = v.sqlscale & 0xFF; // a text BLOB's character set travels in the scale
        } else if (c.type == ColumnType::Char || c.type == ColumnType::Varchar) {
            c.charSetId = v.sqlsubtype & 0xFF;
        }
        columns.push_back(std::move(c));
        // A VARCHAR value is preceded by a two-byte length that sqllen does not include.
        const size_t size = static_cast<size_t>(v.sqllen) + ((v.sqltype & ~1) == SQL_VARYING ? 2 : 0);
        offsets[i] = total;
        // Rounds each slot up to a multiple of 8 so that every offset is aligned. A VARCHAR(10) in
        // a one-byte character set needs 10 + 2 = 12 bytes and takes 16.
        total += (size + 7) & ~size_t{7};
    }
    outBuffer.assign(std::max<size_t>(total, 8), 0);
    outInd.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        XSQLVAR &v = out->sqlvar[i];
        v.sqldata = outBuffer.data() + offsets[i];
        v.sqlind = &outInd[i];
        v.sqltype = static_cast<short>(v.sqltype | 1); // always deliver the null flag
    }
    row.assign(n, Value());
}

// Sends each parameter in the type of its bound value, not in the described type, and leaves the
// conversion to the engine. The description still decides whether text becomes a BLOB and which
// character set it is written in.
void StmtState::bindInputs(TxState &tx)
{
    for (size_t i = 0; i < described.size(); ++i) {
        if (!bound[i]) {
            throw DbError::usage(names[i].empty() ? "parameter " + std::to_string(i + 1) + " is not bound"
                                                  : "parameter :" + names[i] + " is not bound");
        }
        const XSQLVAR &desc = described[i];
        XSQLVAR &v = in->sqlvar[i];
        // Starts again from the description, since the last execution may have left another type,
        // scale and length here.
        v = desc;
        const int descType = desc.sqltype & ~1;
        const bool toBlob = descType == SQL_BLOB;
        const bool descText = descType == SQL_TEXT || descType == SQL_VARYING;
        std::string &data = inData[i];
        short type = static_cast<short>(descType);
        short scale = desc.sqlscale;
        short subType = desc.sqlsubtype;
        bool null = false;

        // Shared by text and raw bytes. For a BLOB parameter the content is written first, inside
        // the executing transaction, and the parameter carries only what writeBlob returns.
        auto setText = [&](std::string_view bytes, int charSet) {
            if (toBlob) {
                data = bytesOf(writeBlob(*att, tx, bytes));
                type = SQL_BLOB;
                return;
            }
            // sqllen is a signed short, so 32767 bytes is the longest length it can hold; 32768 is
            // refused here instead of wrapping to a negative number.
            if (bytes.size() > 32767)
                throw DbError::usage("a text of " + std::to_string(bytes.size())
                                     + " bytes is too long for a non-BLOB parameter");
            data = bytes;
            type = SQL_TEXT;
            scale = 0;
            subType = static_cast<short>(charSet);
        };

        const Value &value = *bound[i];
        const Value::View s = value.view();
        if (std::holds_alternative<Null>(s)) {
            null = true;
        } else if (const auto *b = std::get_if<bool>(&s)) {
            type = SQL_BOOLEAN;
            scale = 0;
            data = std::string(1, *b ? '\1' : '\0');
        } else if (const auto *n = std::get_if<int64_t>(&s)) {
            type = SQL_INT64;
            scale = 0;
            data = bytesOf(*n);
        } else if (const auto *m = std::get_if<ScaledInt>(&s)) {
            // The exact value goes as it is; assigning it to a column of
            // fewer places rounds the way the engine rounds every assignment.
            type = SQL_INT64;
            // The sign turns back to the engine's convention: a ScaledInt with value 12345 and
            // scale 2 goes out as 12345 with sqlscale -2, meaning 123.45.
            scale = static_cast<short>(-m->scale);
            data = bytesOf(m->value);
        } else if (const auto *dbl = std::get_if<double>(&s)) {
            type = SQL_DOUBLE;
            scale = 0;
            data = bytesOf(*dbl);
        } else if (const auto *str = std::get_if<std::string_view>(&s)) {
            // On a NONE connection the engine passes bytes unchanged, so text
            // for a WIN1250 column is converted here.
            int cs = att->charSetId;
            // The character set sits in a different field for each kind: the low byte of the scale
            // for a BLOB, of the subtype for CHAR and VARCHAR. A connection with a character set
            // of its own uses that one for both.
            if (toBlob)
                cs = (att->charSetId == kCsNone) ? (desc.sqlscale & 0xFF) : att->charSetId;
            else if (att->charSetId == kCsNone && descText)
                cs = desc.sqlsubtype & 0xFF;
            setText(encodeText(*str, cs), cs);
        } else if (const auto *bytes = std::get_if<BytesView>(&s)) {
            // Raw bytes are never converted. They are labelled OCTETS only when the parameter
            // itself is OCTETS, and NONE otherwise.
            const int descCs = descText ? (desc.sqlsubtype & 0xFF) : kCsNone;
            setText(bytes->data, descCs == kCsOctets ? kCsOctets : kCsNone);
        } else if (const auto *d = std::get_if<Date>(&s)) {
            // Day zero has no date to send and goes to the database as NULL; the Timestamp branch
            // does the same.
            if (d->isDayZero()) {
                null = true;
            } else {
                type = SQL_TYPE_DATE;
                scale = 0;
                // Shifts from this library's day numbering to the engine's; decodeRow subtracts
                // the same constant.
                data = bytesOf(static_cast<ISC_DATE>(d->dayNumber() + Date::kDayZeroMjd));
            }
        } else if (const auto *t = std::get_if<Time>(&s)) {
            type = SQL_TYPE_TIME;
            scale = 0;
            data = bytesOf(static_cast<ISC_TIME>(t->ticks()));
        } else if (const auto *ts = std::get_if<Timestamp>(&s)) {
            if (ts->isDayZero()) {
                null = true;
            } else {
                type = SQL_TIMESTAMP;
                scale = 0;
                ISC_TIMESTAMP raw{static_cast<ISC_DATE>(ts->date.dayNumber() + Date::kDayZeroMjd),
                                  static_cast<ISC_TIME>(ts->time.ticks())};
                data = bytesOf(raw);
            }
        }

        if (null) {
            // The described format, flagged null; the bytes are not read.
            type = static_cast<short>(descType == 0 ? SQL_NULL : descType);
            // Provides at least 10 bytes, and two more than sqllen for longer types, which leaves
            // room for a VARCHAR's length prefix.
            data.assign(static_cast<size_t>(std::max<short>(desc.sqllen, 8)) + 2, '\0');
            inInd[i] = -1;
        } else {
            inInd[i] = 0;
        }
        // The low bit tells the engine to look at sqlind, which is needed for the -1 of a null
        // value to count.
        v.sqltype = static_cast<short>(type | 1);
        v.sqlscale = scale;
        v.sqlsubtype = subType;
        if (type == SQL_TEXT)
            v.sqllen = static_cast<short>(data.size());
        else if (!null)
            v.sqllen = static_cast<short>(data.size());
        // Comes after sqllen was set, so the padding byte does not change the transmitted length
        // of 0.
        if (data.empty())
            data.assign(1, '\0'); // a zero-length text still needs an address
        v.sqldata = data.data();
        v.sqlind = &inInd[i];
    }
}

void StmtState::execute(TxState &tx)
{
    requireUsable();
    tx.requireActive();
    att->requireUsable();
    if (tx.att != att)
        throw DbError::usage("the transaction belongs to another connection");
    // The own transaction must stay open here, because Statement::execute has just created it and
    // passes it in as `tx`.
    closeCursor(false);
    bindInputs(tx);
    Status st(att);
    const auto dialect = static_cast<unsigned short>(att->params.sqlDialect);
    affected = 0;
    affectedPending = false;
    // Only opens the cursor; rows come later, one per fetch. The affected count stays 0 for these
    // statements.
    if (hasCursor()) {
        isc_dsql_execute2(&st, &tx.tr, &stmt, dialect, in.get(), nullptr);
        st.throwIfFailed();
        cursorOpen = true;
        execTx = &tx;
    } else if (out->sqld > 0) {
        isc_dsql_execute2(&st, &tx.tr, &stmt, dialect, in.get(), out.get());
        st.throwIfFailed();
        execTx = &tx;
        // Decoded at once, while the transaction is surely active: a BLOB column needs it for
        // reading, and Statement::execute may end its own transaction right after this returns.
        decodeRow(tx, row.data(), nullptr);
        singletonPending = true;
        affectedPending = true;
    } else {
        isc_dsql_execute(&st, &tx.tr, &stmt, dialect, in.get());
        st.throwIfFailed();
        execTx = &tx;
        affectedPending = true;
    }
}

// Returns false at the end of the rows and also when nothing was executed. With `into`, the caller
// must provide room for one Value per column, and row() is not updated.
bool StmtState::fetch(Value *into, RowStore *store)
{
    requireUsable();
    // The single row was already decoded by execute and is handed out once. The next call finds no
    // open cursor and returns false.
    if (singletonPending) {
        singletonPending = false;
        if (into) {
            for (Value &v : row)
                *into++ = std::move(v);
        }
        return true;
    }
    if (!cursorOpen)
        return false;
    if (!txAlive(execTx))
        throw DbError::usage("the transaction of this query has ended");
    Status st(att);
    const ISC_STATUS rc = isc_dsql_fetch(&st, &stmt, static_cast<unsigned short>(att->params.sqlDialect), out.get());
    // 100 is the engine's code for no more rows, not an error, so it is tested before
    // throwIfFailed. Reaching the end also commits the statement's own transaction.
    if (rc == 100) {
        closeCursor(true);
        return false;
    }
    st.throwIfFailed();
    decodeRow(*execTx, into ? into : row.data(), store);
    return true;
}

// Does nothing harmful when no cursor is open. The flag drops before the engine is called, so a
// failing close is not tried again.
void StmtState::closeCursor(bool finishOwn)
{
    singletonPending = false;
    if (cursorOpen) {
        cursorOpen = false;
        // The engine closes a transaction's cursors when the transaction ends, so the close is
        // sent only while it is alive.
        if (stmt != 0 && txAlive(execTx)) {
            Status st(att);
            isc_dsql_free_statement(&st, &stmt, DSQL_close);
            st.throwIfFailed();
        }
    }
    if (finishOwn)
        finishOwnTx();
}

// Takes the transaction out of the member before committing, so ownTx is empty even if commit
// throws.
void StmtState::finishOwnTx()
{
    if (ownTx && ownTx->active()) {
        std::unique_ptr<TxState> own = std::move(ownTx);
        own->commit();
    }
    ownTx.reset();
}

// Reads the output buffer filled by the last fetch or execute2, which the next one overwrites.
// BLOB columns cause further engine calls within `tx`.
void StmtState::decodeRow(TxState &tx, Value *into, RowStore *store)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        const XSQLVAR &v = out->sqlvar[i];
        const Column &c = columns[i];
        // A negative indicator means NULL; the data bytes are then not looked at.
        if (outInd[i] < 0) {
            into[i] = Value();
            continue;
        }
        const char *p = v.sqldata;
        // A column with sqlscale -2 and raw value 12345 becomes ScaledInt{12345, 2}, that is
        // 123.45; with scale 0 it stays a plain integer.
        auto number = [&](int64_t raw) {
            return v.sqlscale < 0 ? Value(ScaledInt{raw, -v.sqlscale}) : Value(raw);
        };
        switch (c.sqlType) {
        case SQL_SHORT: into[i] = number(load<int16_t>(p)); break;
        case SQL_LONG: into[i] = number(load<int32_t>(p)); break;
        case SQL_INT64: into[i] = number(load<int64_t>(p)); break;
        case SQL_FLOAT: into[i] = Value(static_cast<double>(load<float>(p))); break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: into[i] = Value(load<double>(p)); break;
        case SQL_BOOLEAN: into[i] = Value(*p != 0); break;
        case SQL_TYPE_DATE: into[i] = Value(Date::fromDayNumber(load<ISC_DATE>(p) - Date::kDayZeroMjd)); break;
        case SQL_TYPE_TIME: into[i] = Value(Time::fromTicks(load<ISC_TIME>(p))); break;
        case SQL_TIMESTAMP: {
            const auto ts = load<ISC_TIMESTAMP>(p);
            into[i] = Value(Timestamp{Date::fromDayNumber(ts.timestamp_date - Date::kDayZeroMjd),
                                     Time::fromTicks(ts.timestamp_time)});
            break;
        }
        case SQL_TEXT:
        case SQL_VARYING: {
            std::string_view raw;
            // VARCHAR carries its real length in the first two bytes, while CHAR always fills the
            // whole sqllen.
            if (c.sqlType == SQL_VARYING)
                raw = std::string_view(p + 2, static_cast<size_t>(load<uint16_t>(p)));
            else
                raw = std::string_view(p, static_cast<size_t>(v.sqllen));
            if (c.charSetId == kCsOctets) {
                into[i] = Value(BytesView{raw});
                break;
            }
            // UTF-8 as it came needs no copy of its own before the value's.
            std::string converted;
            std::string_view text = raw;
            if (!decodesAsIs(raw, c.charSetId)) {
                converted = decodeText(raw, c.charSetId);
                text = converted;
            }
            // The engine pads CHAR to its full byte length. A CHAR(5) with up to four bytes per
            // character has sqllen 20, so \"abcde\" arrives with 15 extra spaces; 20 / 4 = 5
            // characters are kept.
            if (c.sqlType == SQL_TEXT) {
                const int perChar = maxBytesPerChar(c.charSetId);
                if (perChar > 1)
                    text = cutToChars(text, static_cast<size_t>(v.sqllen / perChar));
                // Applies to CHAR only and removes only spaces; trailing spaces in a VARCHAR are
                // data and stay.
                if (trimChar) {
                    while (!text.empty() && text.back() == ' ')
                        text.remove_suffix(1);
                }
            }
            // The text lies in outBuffer or in `converted`, and neither keeps it beyond this row,
            // so long texts are put in the store first when there is one.
            into[i] = store && text.size() > Value::kInsideBytes ? Value::inPlace(store->keep(text)) : Value(text);
            break;
        }
        case SQL_BLOB: {
            // The row holds only the BLOB's identifier; the content is read separately. Subtype 1
            // is text and gets decoded, any other subtype is returned as bytes.
            std::string content = readBlob(*att, tx, load<ISC_QUAD>(p));
            if (c.subType == 1)
                into[i] = Value(decodeText(content, c.charSetId));
            else
                into[i] = Value(Bytes{std::move(content)});
            break;
        }
        default:
            throw DbError::usage("column " + c.alias + " has a type this layer does not read");
        }
    }
}

// Adds up the inserted, updated and deleted rows of the last execution and ignores the other
// counters. One insert and three updates give 4.
int64_t StmtState::readAffected()
{
    const char item = isc_info_sql_records;
    char buf[64];
    Status st(att);
    isc_dsql_sql_info(&st, &stmt, 1, &item, sizeof buf, buf);
    st.throwIfFailed();
    if (buf[0] != isc_info_sql_records)
        return 0;
    int64_t total = 0;
    // Skips the outer tag and its two-byte length. Each counter inside has the same layout, so one
    // with a four-byte value moves i forward by 7.
    size_t i = 3;
    while (i + 3 <= sizeof buf && buf[i] != isc_info_end) {
        const char tag = buf[i];
        const auto len = static_cast<short>(isc_vax_integer(buf + i + 1, 2));
        const int64_t value = isc_vax_integer(buf + i + 3, len);
        if (tag == isc_info_req_insert_count || tag == isc_info_req_update_count
            || tag == isc_info_req_delete_count)
            total += value;
        i += 3 + static_cast<size_t>(len);
    }
    return total;
}

} // namespace detail

// ---- Statement ----

Statement::Statement(Connection &connection, std::string_view sql, ParamStyle style)
    : d(std::make_unique<detail::StmtState>())
{
    connection.d->requireUsable();
    d->att = connection.d.get();
    // Registered before preparing, so that the statement can be detached if the connection closes.
    // If prepare throws, destroying `d` drops the handle and removes this entry again.
    d->att->statements.push_back(d.get());
    Transaction *active = connection.activeTransaction();
    d->prepare(sql, style, active ? active->d.get() : nullptr);
}

Statement::Statement(Transaction &transaction, std::string_view sql, ParamStyle style)
    : d(std::make_unique<detail::StmtState>())
{
    if (!transaction.isActive())
        throw DbError::usage("the transaction is not active");
    d->att = transaction.d->att;
    d->att->statements.push_back(d.get());
    d->prepare(sql, style, transaction.d.get());
}

Statement::~Statement() = default;
// The connection's list holds the address of the StmtState, which stays the same when the
// Statement around it moves.
Statement::Statement(Statement &&other) noexcept = default;
Statement &Statement::operator=(Statement &&other) noexcept = default;

size_t Statement::parameterCount() const
{
    return d->described.size();
}

const std::vector<std::string> &Statement::parameterNames() const
{
    return d->names;
}

// Sets every place where the name occurs: with :id written twice in the SQL, one call fills both
// positions. Case is ignored for ASCII letters.
Statement &Statement::bind(std::string_view name, Value value)
{
    bool found = false;
    for (size_t i = 0; i < d->names.size(); ++i) {
        if (detail::equalsIgnoreCase(d->names[i], name)) {
            d->bound[i] = value;
            found = true;
        }
    }
    if (!found)
        throw DbError::usage("the statement has no parameter :" + std::string(name));
    return *this;
}

// Positions count from 0, but the error message counts from 1.
Statement &Statement::bind(size_t position, Value value)
{
    if (position >= d->bound.size())
        throw DbError::usage("the statement has no parameter " + std::to_string(position + 1));
    d->bound[position] = std::move(value);
    return *this;
}

Statement &Statement::bind(const Params &params)
{
    // Only unnamed items advance the position: an unnamed, a named and another unnamed item go to
    // position 0, to the name, and to position 1.
    size_t next = 0;
    for (const auto &item : params.items()) {
        if (item.name.empty())
            bind(next++, item.value);
        else
            bind(item.name, item.value);
    }
    return *this;
}

void Statement::clearBindings()
{
    d->bound.assign(d->bound.size(), std::nullopt);
}

// Finishes what the previous run left open, then uses the connection's active transaction or,
// without one, creates its own. That own transaction commits here unless a cursor is open; then it
// lasts until fetch reaches the end or close() is called.
void Statement::execute()
{
    // Must come first, since the lines below follow att, which is null once the connection is
    // gone.
    d->requireUsable();
    d->closeCursor(true);
    if (Transaction *active = d->att->active.get(); active && active->isActive()) {
        d->execute(*active->d);
        return;
    }
    d->ownTx = std::make_unique<detail::TxState>(*d->att, detail::defaultOptions(d->att->params));
    try {
        d->execute(*d->ownTx);
    } catch (...) {
        d->ownTx.reset(); // rolls back
        throw;
    }
    if (!d->cursorOpen) {
        d->resolveAffected(); // before its own transaction ends
        d->finishOwnTx();
    }
}

void Statement::execute(Transaction &transaction)
{
    if (!transaction.d)
        throw DbError::usage("the transaction is not active");
    // Ends a transaction left over from an earlier execute() without arguments, which
    // StmtState::execute would leave open.
    d->closeCursor(true);
    d->execute(*transaction.d);
}

// May call the engine despite being const, because the count is fetched on first request and then
// remembered.
int64_t Statement::affectedRows() const
{
    d->resolveAffected();
    return d->affected;
}

bool Statement::isQuery() const
{
    return d->isQuery();
}

bool Statement::fetch()
{
    return d->fetch(nullptr, nullptr);
}

bool Statement::fetchInto(Value *out, RowStore &store)
{
    return d->fetch(out, &store);
}

void Statement::close()
{
    d->closeCursor(true);
}

// Takes effect when a row is decoded. A single-row result was already decoded by execute and does
// not change.
void Statement::setTrimChar(bool on)
{
    d->trimChar = on;
}

const std::vector<Column> &Statement::columns() const
{
    return d->columns;
}

// Compares with the alias, not the underlying column name. If several columns share an alias, the
// first one wins.
std::optional<size_t> Statement::findColumn(std::string_view name) const
{
    for (size_t i = 0; i < d->columns.size(); ++i) {
        if (detail::equalsIgnoreCase(d->columns[i].alias, name))
            return i;
    }
    return std::nullopt;
}

size_t Statement::columnIndex(std::string_view name) const
{
    if (const auto i = findColumn(name))
        return *i;
    throw DbError::usage("the result has no column " + std::string(name));
}

const std::vector<Value> &Statement::row() const
{
    return d->row;
}

std::vector<Value> Statement::takeRow()
{
    std::vector<Value> r = std::move(d->row);
    // The row must keep one entry per column, since the next fetch writes into it by index without
    // resizing it.
    d->row.assign(d->columns.size(), Value());
    return r;
}

// Before the first fetch the entries exist but are null, so only an index beyond the columns
// throws.
const Value &Statement::operator[](size_t column) const
{
    if (column >= d->row.size())
        throw DbError::usage("the result has no column " + std::to_string(column + 1));
    return d->row[column];
}

const Value &Statement::operator[](std::string_view name) const
{
    return d->row[columnIndex(name)];
}

const std::string &Statement::sql() const
{
    return d->sql;
}

std::string Statement::plan() const
{
    d->requireUsable();
    const char item = isc_info_sql_get_plan;
    std::vector<char> buf(4096);
    for (;;) {
        detail::Status st(d->att);
        isc_dsql_sql_info(&st, &d->stmt, 1, &item, static_cast<short>(buf.size()), buf.data());
        st.throwIfFailed();
        if (buf[0] == isc_info_truncated && buf.size() < 65536) {
            buf.resize(buf.size() * 4);
            continue;
        }
        if (buf[0] != isc_info_sql_get_plan)
            return {};
        const auto len = static_cast<size_t>(isc_vax_integer(buf.data() + 1, 2));
        std::string plan(buf.data() + 3, std::min(len, buf.size() - 3));
        // Drops the blanks and newlines in front of the plan; a plan made of nothing else gives an
        // empty string.
        const auto start = plan.find_first_not_of(" \n");
        return start == std::string::npos ? std::string() : plan.substr(start);
    }
}

// ---- QueryResult ----

std::optional<size_t> QueryResult::findColumn(std::string_view name) const
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (detail::equalsIgnoreCase(columns[i].alias, name))
            return i;
    }
    return std::nullopt;
}

size_t QueryResult::columnIndex(std::string_view name) const
{
    if (const auto i = findColumn(name))
        return *i;
    throw DbError::usage("the result has no column " + std::string(name));
}

// A row out of range throws std::out_of_range, while an unknown column name throws DbError.
const Value &QueryResult::at(size_t row, std::string_view column) const
{
    return rows.at(row).at(columnIndex(column));
}

} // namespace vimo::db
