/*
 * Attaches to, creates and detaches databases through the engine's C interface, and runs single
 * statements on them. The connect parameters become a parameter block and a target string, which
 * open and create pass to the engine. The resulting handle lives in AttachmentState, where 0 means
 * closed. The same state lists the statements and transactions that depend on the handle, so
 * closing can end them before the detach.
 */
#include <vimo/db/connection.h>

#include "charset.h"
#include "fbapi.h"
#include "icu_lookup.h"

#include <vimo/db/statement.h>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vimo::db {

namespace detail {

// Half a second of slack lets a wait that ends slightly early still count as a timeout. With a
// bound of 10 s, a refusal after 9.6 s becomes a no-answer error, while one after 0.2 s is
// returned unchanged, as is any other error code.
DbError givenUpAtBound(const DbError &e, int boundSeconds, std::chrono::steady_clock::time_point start)
{
    // The client library gives up an attach that got no answer in time
    // with a refusal (isc_connect_reject); a server that refuses at once
    // (another protocol) says the same without the wait.
    if (boundSeconds <= 0 || !e.hasCode(isc_connect_reject)
        || std::chrono::steady_clock::now() - start < std::chrono::seconds(boundSeconds) - std::chrono::milliseconds(500))
        return e;
    return DbError::noAnswer("the server gave no answer to the attach for " + std::to_string(boundSeconds)
                             + " s; the attach was given up (" + e.text() + ")");
}

void AttachmentState::requireOpen() const
{
    if (db == 0)
        throw DbError::usage("the connection is not open");
}

} // namespace detail

namespace {

detail::ParamBlock connectBlock(const ConnectParams &p)
{
    detail::ParamBlock pb(isc_dpb_version1);
    pb.text(isc_dpb_user_name, p.userName);
    if (!p.password.empty())
        pb.text(isc_dpb_password, p.password);
    if (!p.role.empty())
        pb.text(isc_dpb_sql_role_name, p.role);
    // The fallback to NONE must match the one in connectionCharSet, or text would be decoded by
    // another character set than the engine was told.
    pb.text(isc_dpb_lc_ctype, p.serverCharSet.empty() ? std::string_view("NONE") : std::string_view(p.serverCharSet));
    pb.int32(isc_dpb_sql_dialect, p.sqlDialect);
    // The 0 is the item's length: it carries no data, and its presence alone declares the file
    // name to be UTF-8.
    pb.tag(isc_dpb_utf8_filename).tag(0);
    if (p.noGarbageCollect)
        pb.byte(isc_dpb_no_garbage_collect, 0);
    // The bound is sent only when the name leads to a server; a database opened in this process
    // has no connection to wait for.
    if (p.connectTimeout > 0 && !databaseAddress(p.database, p.hostName).server.empty())
        pb.int32(isc_dpb_connect_timeout, p.connectTimeout);
    return pb;
}

int connectionCharSet(const ConnectParams &p)
{
    const int id = detail::charSetIdOf(p.serverCharSet.empty() ? "NONE" : p.serverCharSet);
    if (id < 0)
        throw DbError::usage("unsupported connection character set: " + p.serverCharSet);
    return id;
}

// Reads one integer item of an isc_database_info answer.
int infoInt(const char *buf, size_t size, char item)
{
    // Each item is a tag byte, a two-byte length with the low byte first, then the value. A page
    // size of 8192 arrives as the tag, 04 00 and 00 20 00 00, so the next item starts 7 bytes on.
    // An item that is not found gives 0.
    for (size_t i = 0; i + 3 <= size && buf[i] != isc_info_end;) {
        const char tag = buf[i];
        const auto len = static_cast<short>(isc_vax_integer(buf + i + 1, 2));
        if (tag == item)
            return static_cast<int>(isc_vax_integer(buf + i + 3, len));
        i += 3 + static_cast<size_t>(len);
    }
    return 0;
}

} // namespace

void detail::AttachmentState::closeAll()
{
    // Statements first: they may hold the own transactions of open queries.
    while (!statements.empty())
        detachStatement(statements.back());
    // Destroying the connection's own transaction rolls it back. Transactions held by callers are
    // ended by the loop below.
    active.reset();
    while (!transactions.empty()) {
        // A failed rollback is ignored so that the remaining transactions and the detach still get
        // their turn. The loop ends only because detach takes the entry off the list.
        TxState *tx = transactions.back();
        Status ignored;
        isc_rollback_transaction(&ignored, &tx->tr);
        tx->detach();
    }
    damaged = false;
    if (db != 0) {
        Status st;
        isc_detach_database(&st, &db);
        // Cleared before the status is checked: even when the detach fails, the connection counts
        // as closed and a second close does not detach again.
        db = 0;
        st.throwIfFailed();
    }
}

namespace {

// The length of the server part of a name, 0 for none.
size_t serverPart(std::string_view database)
{
    // A URL's server part ends at the first slash after its host.
    if (const size_t scheme = database.find("://"); scheme != std::string_view::npos) {
        const size_t slash = database.find('/', scheme + 3);
        return slash == std::string_view::npos ? 0 : slash;
    }
    const size_t colon = database.find(':');
    // "c:\..." is a drive letter, "/a:b" a path with a colon in it.
    if (colon == std::string_view::npos || colon <= 1)
        return 0;
    const std::string_view prefix = database.substr(0, colon);
    const size_t slash = prefix.find('/');
    if (slash == std::string_view::npos)
        return prefix.find('\\') == std::string_view::npos ? colon : 0;
    // "host/port:path" names the server's port (or service) after the host.
    const std::string_view port = prefix.substr(slash + 1);
    // "db1/3051:/data/b.fdb" gives 8, the length of "db1/3051". "/data/a:b" starts with a slash
    // and "data/x/a:b" has a second one before the colon, so both are plain paths.
    return slash > 0 && !port.empty() && port.find_first_of("/\\") == std::string_view::npos ? colon : 0;
}

} // namespace

// A server inside the database name wins over hostName, which is used only when there is none.
// "db1:books" splits into "db1" and "books"; the separator at position n belongs to neither.
DatabaseAddress databaseAddress(std::string_view database, std::string_view hostName)
{
    const size_t n = serverPart(database);
    if (n == 0)
        return {std::string(hostName), std::string(database)};
    return {std::string(database.substr(0, n)), std::string(database.substr(n + 1))};
}

std::string DatabaseAddress::nameOnServer(std::string_view name) const
{
    if (server.empty())
        return std::string(name);
    // A URL separates its server from the name by a slash, the other forms by a colon.
    const char separator = server.find("://") != std::string::npos ? '/' : ':';
    return server + separator + std::string(name);
}

std::string ConnectParams::attachString() const
{
    const DatabaseAddress a = databaseAddress(database, hostName);
    return a.nameOnServer(a.path);
}

Connection::Connection()
    : d(std::make_unique<detail::AttachmentState>())
{
}

Connection::Connection(ConnectParams params)
    : Connection()
{
    d->params = std::move(params);
}

Connection::~Connection()
{
    try {
        close();
    } catch (const DbError &) {
        // A failed detach leaves nothing to release on our side.
    }
}

// The state stays at its address when its ownership moves, so pointers to it remain valid. The
// source is left with a null d, which is why close, isOpen and inTransaction test it first.
Connection::Connection(Connection &&other) noexcept = default;

Connection &Connection::operator=(Connection &&other) noexcept
{
    if (this != &other) {
        try {
            close();
        } catch (const DbError &) {
            // as in the destructor
        }
        // The old attachment is closed before its state is replaced, and a failed detach does not
        // stop the takeover.
        d = std::move(other.d);
    }
    return *this;
}

Connection Connection::create(const CreateParams &params)
{
    Connection c(params.connect);
    // Checked before the engine is called, so an unsupported character set leaves no new database
    // behind.
    c.d->charSetId = connectionCharSet(params.connect);
    detail::ParamBlock pb = connectBlock(params.connect);
    pb.int32(isc_dpb_page_size, params.pageSize);
    if (!params.defaultCharSet.empty())
        pb.text(isc_dpb_set_db_charset, params.defaultCharSet);
    pb.byte(isc_dpb_force_write, params.forcedWrites ? 1 : 0);
    const std::string target = params.connect.attachString();
    detail::prepareIcuLookup();
    detail::Status st;
    isc_create_database(&st, 0, target.c_str(), &c.d->db, pb.size(), pb.data(), 0);
    st.throwIfFailed();
    // The engine makes its file readable and writable by the group; one this
    // process's engine made holds the books of its owner alone. A server's
    // file is its user's, and the server must go on opening it.
    if (const DatabaseAddress a = databaseAddress(params.connect.database, params.connect.hostName); a.server.empty()) {
        // Narrowing the mode is done on a best-effort basis: if the path cannot be opened, for
        // instance because its last component is a symbolic link, the mode stays and create still
        // succeeds.
        const int fd = ::open(a.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            (void)::fchmod(fd, 0600);
            ::close(fd);
        }
    }
    return c;
}

const ConnectParams &Connection::params() const
{
    return d->params;
}

void Connection::setParams(ConnectParams params)
{
    // The character set id and the attachment itself were derived from the parameters in open;
    // changing them now would make the two disagree.
    if (isOpen())
        throw DbError::usage("connection parameters cannot change while it is open");
    d->params = std::move(params);
}

void Connection::open()
{
    if (isOpen())
        return;
    d->charSetId = connectionCharSet(d->params);
    const detail::ParamBlock pb = connectBlock(d->params);
    const std::string target = d->params.attachString();
    detail::prepareIcuLookup();
    d->damaged = false;
    detail::Status st(d.get());
    // Taken right before the attach, because givenUpAtBound compares the time spent in that call
    // with the bound.
    const auto start = std::chrono::steady_clock::now();
    isc_attach_database(&st, 0, target.c_str(), &d->db, pb.size(), pb.data());
    if (st.failed()) {
        // A zero handle keeps isOpen false after a failure, so the parameters can be changed and
        // open called again.
        d->db = 0;
        throw detail::givenUpAtBound(st.error(), d->params.connectTimeout, start);
    }
}

void Connection::close()
{
    if (d)
        d->closeAll();
}

bool Connection::isOpen() const
{
    return d && d->db != 0;
}

DatabaseInfo Connection::info()
{
    d->requireOpen();
    const char items[] = {isc_info_page_size, isc_info_db_sql_dialect, isc_info_ods_version,
                          isc_info_ods_minor_version, isc_info_end};
    char buf[128];
    detail::Status st(d.get());
    isc_database_info(&st, &d->db, sizeof items, items, sizeof buf, buf);
    st.throwIfFailed();
    DatabaseInfo info;
    info.pageSize = infoInt(buf, sizeof buf, isc_info_page_size);
    info.sqlDialect = infoInt(buf, sizeof buf, isc_info_db_sql_dialect);
    info.odsMajor = infoInt(buf, sizeof buf, isc_info_ods_version);
    info.odsMinor = infoInt(buf, sizeof buf, isc_info_ods_minor_version);
    TransactionOptions ro;
    ro.readOnly = true;
    // A separate read-only transaction leaves the connection's own one untouched, and is rolled
    // back by its destructor if the query throws.
    Transaction tr(*this, ro);
    info.defaultCharSet = tr.queryValue("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE").toTrimmed();
    tr.commit();
    return info;
}

TransactionOptions Connection::defaultTransactionOptions() const
{
    return detail::defaultOptions(d->params);
}

void Connection::startTransaction()
{
    startTransaction(defaultTransactionOptions());
}

void Connection::startTransaction(const TransactionOptions &options)
{
    // The transaction is asked, not just the pointer: a caller can finish it through
    // activeTransaction, and the finished object left in active is then simply replaced.
    if (inTransaction())
        throw DbError::usage("the connection's transaction is already active");
    d->active = std::make_unique<Transaction>(*this, options);
}

void Connection::commit()
{
    if (!inTransaction())
        throw DbError::usage("the connection has no active transaction");
    // Taken out of the state before the commit, so that if the commit throws, the connection no
    // longer has an active transaction and the local object's destructor deals with what is left.
    std::unique_ptr<Transaction> tr = std::move(d->active);
    tr->commit();
}

void Connection::rollback()
{
    if (!inTransaction())
        throw DbError::usage("the connection has no active transaction");
    std::unique_ptr<Transaction> tr = std::move(d->active);
    tr->rollback();
}

bool Connection::inTransaction() const
{
    return d && d->active && d->active->isActive();
}

Transaction *Connection::activeTransaction()
{
    return inTransaction() ? d->active.get() : nullptr;
}

// The conveniences run in the connection's own transaction when active,
// else in one transaction of their own (prepare and execute alike).
int64_t Connection::execute(std::string_view sql, const Params &params)
{
    // Inside the active transaction nothing is committed here; the change lasts only if the caller
    // commits later.
    if (Transaction *tr = activeTransaction())
        return tr->execute(sql, params);
    Transaction tr(*this);
    const int64_t n = tr.execute(sql, params);
    // Reached only when the statement succeeded. An exception skips it, and the destructor of tr
    // rolls back.
    tr.commit();
    return n;
}

QueryResult Connection::query(std::string_view sql, const Params &params)
{
    if (Transaction *tr = activeTransaction())
        return tr->query(sql, params);
    Transaction tr(*this);
    // The result holds its rows in memory, so it stays usable after the commit below.
    QueryResult r = tr.query(sql, params);
    tr.commit();
    return r;
}

Value Connection::queryValue(std::string_view sql, const Params &params)
{
    if (Transaction *tr = activeTransaction())
        return tr->queryValue(sql, params);
    Transaction tr(*this);
    Value v = tr.queryValue(sql, params);
    tr.commit();
    return v;
}

int64_t Connection::nextId(std::string_view generator, int64_t step)
{
    // Firebird generators work outside transaction control: a number drawn here stays used even if
    // the active transaction is rolled back, so gaps in the ids are normal.
    if (Transaction *tr = activeTransaction())
        return tr->nextId(generator, step);
    Transaction tr(*this);
    const int64_t id = tr.nextId(generator, step);
    tr.commit();
    return id;
}

} // namespace vimo::db
