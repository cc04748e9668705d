/*
 * Runs Firebird transactions on an open connection, from the start call to commit or rollback, and
 * runs SQL inside them. A Transaction holds a detail::TxState, which owns the server handle and
 * stays listed in the attachment's transactions until detach. Options become a parameter block
 * before the start, and a state destroyed while still active is rolled back. The SQL helpers build
 * a Statement, bind, execute and fetch, while nextId keeps its statements in the state for reuse.
 */
#include <vimo/db/transaction.h>

#include "fbapi.h"

#include <vimo/db/connection.h>
#include <vimo/db/metadata.h>
#include <vimo/db/statement.h>

#include <algorithm>

namespace vimo::db {

namespace detail {

TransactionOptions defaultOptions(const ConnectParams &params)
{
    TransactionOptions o;
    o.wait = params.waitOnLocks;
    o.lockTimeout = params.waitOnLocks ? params.lockTimeout : 0;
    return o;
}

// Order matters, as each item is followed at once by what qualifies it. Read committed with
// recordVersion, wait and a timeout of 5 gives version3, write, read_committed, rec_version, wait,
// lock_timeout 5.
std::string transactionParamBlock(const TransactionOptions &o)
{
    ParamBlock pb(isc_tpb_version3);
    pb.tag(o.readOnly ? isc_tpb_read : isc_tpb_write);
    switch (o.isolation) {
    case TransactionOptions::Isolation::ReadCommitted:
        pb.tag(isc_tpb_read_committed).tag(o.recordVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
        break;
    case TransactionOptions::Isolation::Snapshot:
        pb.tag(isc_tpb_concurrency);
        break;
    case TransactionOptions::Isolation::SnapshotTableStability:
        pb.tag(isc_tpb_consistency);
        break;
    }
    if (o.wait) {
        pb.tag(isc_tpb_wait);
        // With no timeout item a waiting transaction waits for a lock without limit, so 0 is left
        // out rather than sent.
        if (o.lockTimeout > 0)
            pb.int32(isc_tpb_lock_timeout, o.lockTimeout);
    } else {
        pb.tag(isc_tpb_nowait);
    }
    for (const std::string &tabela : o.protectedWrite) {
        pb.text(isc_tpb_lock_write, tabela).tag(isc_tpb_protected);
    }
    return std::string(pb.data(), static_cast<size_t>(pb.size()));
}

TxState::TxState(AttachmentState &attachment, const TransactionOptions &opts)
    : options(opts)
{
    attachment.requireUsable();
    const std::string tpb = transactionParamBlock(opts);
    Status st(&attachment);
    isc_start_transaction(&st, &tr, 1, &attachment.db, static_cast<unsigned short>(tpb.size()), tpb.data());
    st.throwIfFailed();
    // Registered only once the server has started the transaction; a failed start throws above and
    // leaves the attachment's list untouched.
    att = &attachment;
    att->transactions.push_back(this);
}

TxState::~TxState()
{
    if (active()) {
        // Nothing reaches the caller from a destructor; the rollback of an
        // unfinished transaction fails only when the connection is gone.
        Status ignored;
        isc_rollback_transaction(&ignored, &tr);
    }
    detach();
}

void TxState::requireActive() const
{
    if (!active())
        throw DbError::usage("the transaction is not active");
}

// A failed commit throws before detach, so the list entry stays and the caller can still try a
// rollback.
void TxState::commit()
{
    requireActive();
    att->requireUsable();
    Status st(att);
    isc_commit_transaction(&st, &tr);
    st.throwIfFailed();
    detach();
}

// Unlike commit, does not call requireUsable first, so a rollback is still tried on a connection
// that commit would refuse.
void TxState::rollback()
{
    requireActive();
    Status st(att);
    isc_rollback_transaction(&st, &tr);
    st.throwIfFailed();
    detach();
}

// Can run twice: after commit or rollback the destructor calls it again, finds att null and leaves
// the list alone.
void TxState::detach()
{
    if (att) {
        auto &list = att->transactions;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        att = nullptr;
    }
    tr = 0;
}

} // namespace detail

TransactionOptions TransactionOptions::noWait()
{
    return TransactionOptions{};
}

TransactionOptions TransactionOptions::waitFor(int lockTimeoutSeconds)
{
    TransactionOptions o;
    o.wait = true;
    o.lockTimeout = lockTimeoutSeconds;
    return o;
}

Transaction::Transaction(Connection &connection)
    : Transaction(connection, connection.defaultTransactionOptions())
{
}

Transaction::Transaction(Connection &connection, const TransactionOptions &options)
    : d(std::make_unique<detail::TxState>(*connection.d, options))
{
}

Transaction::~Transaction() = default;
Transaction::Transaction(Transaction &&other) noexcept = default;
Transaction &Transaction::operator=(Transaction &&other) noexcept = default;

bool Transaction::isActive() const
{
    return d && d->active();
}

const TransactionOptions &Transaction::options() const
{
    return d->options;
}

void Transaction::commit()
{
    if (!d)
        throw DbError::usage("the transaction is not active");
    d->commit();
}

void Transaction::rollback()
{
    if (!d)
        throw DbError::usage("the transaction is not active");
    d->rollback();
}

int64_t Transaction::execute(std::string_view sql, const Params &params)
{
    Statement st(*this, sql, params.empty() ? ParamStyle::None : ParamStyle::Named);
    st.bind(params);
    st.execute(*this);
    if (st.isQuery())
        st.close();
    return st.affectedRows();
}

QueryResult Transaction::query(std::string_view sql, const Params &params)
{
    Statement st(*this, sql);
    st.bind(params);
    st.execute(*this);
    QueryResult r;
    r.columns = st.columns();
    while (st.fetch())
        r.rows.push_back(st.takeRow());
    return r;
}

Value Transaction::queryValue(std::string_view sql, const Params &params)
{
    Statement st(*this, sql);
    st.bind(params);
    st.execute(*this);
    Value v;
    // The value is copied before the statement closes. With no row, v stays as
    // default-constructed.
    if (st.fetch() && !st.row().empty())
        v = st.row().front();
    st.close();
    return v;
}

int64_t Transaction::nextId(std::string_view generator, int64_t step)
{
    // The name becomes part of the SQL text, since GEN_ID takes an identifier there and not a
    // parameter, so only a plain identifier may pass.
    if (!isPlainIdentifier(generator))
        throw DbError::usage("not a generator name: " + std::string(generator));
    if (!isActive())
        throw DbError::usage("the transaction is not active");
    // Prepared once per generator and step for the transaction's life: a
    // run that gives ids to thousands of rows would otherwise spend most of
    // its time preparing the same statement again.
    const std::string sql = "SELECT GEN_ID(" + std::string(generator) + ", " + std::to_string(step)
                            + ") FROM RDB$DATABASE";
    Statement *st = nullptr;
    for (const auto &[tekst, s] : d->idStatements) {
        if (tekst == sql)
            st = s.get();
    }
    // The full text is the key, so steps 1 and 10 of one generator get separate statements. The
    // unique_ptr keeps st valid when the list grows.
    if (!st)
        st = d->idStatements.emplace_back(sql, std::make_unique<Statement>(*this, sql)).second.get();
    st->execute(*this);
    int64_t id = 0;
    if (st->fetch() && !st->row().empty())
        id = st->row().front().toInt64();
    // The cursor has to be closed before the next call can execute this kept statement again.
    st->close();
    return id;
}

} // namespace vimo::db
