#pragma once

#include <vimo/db/params.h>
#include <vimo/db/transaction.h>
#include <vimo/db/value.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vimo::db {

struct QueryResult;
namespace detail { struct AttachmentState; }

// Where a database lies, read from its name as the login window takes it:
// "host:path", "host/port:path" and "host/service:path" name a server, and
// so does a URL ("inet://host:port/path"); a plain path, "c:\..." (a drive
// letter) and "/a:b" (a path with a colon in it) do not. Every part of the
// program that reaches a database (connections, backups, restores, the
// housekeeping) reads the name here, so that all of them reach one place.
struct DatabaseAddress
{
    std::string server; // "host", "host/port", "inet://host:port"; empty: this process's engine
    std::string path;   // the database as that server knows it

    // What the client library is given for `name` on this server: a
    // database's path, or the server's "service_mgr".
    std::string nameOnServer(std::string_view name) const;
};
// `hostName`: the server given apart, for a database that names none.
DatabaseAddress databaseAddress(std::string_view database, std::string_view hostName = {});

// How to attach. A database without a host ("/data/x.fdb") is opened by
// the embedded engine inside this process; "host:/data/x.fdb" (or a host
// name given apart) goes to the Firebird server on that host.
struct ConnectParams
{
    std::string database;
    std::string hostName;          // used when `database` names no host itself
    std::string userName = "SYSDBA";
    std::string password;          // never shown in any message
    std::string serverCharSet = "UTF8"; // the connection's character set: "UTF8" or "NONE"
    bool waitOnLocks = false;      // the default transactions wait on locks
    int lockTimeout = 0;           // with waitOnLocks: seconds, 0 for ever
    int sqlDialect = 3;
    std::string role;
    // What this attachment reads cleans up no old record versions (no page
    // is written for them): a check that must leave a file as it was.
    bool noGarbageCollect = false;
    // How long the attach to a server waits for its answer (seconds): a
    // server that stopped answering (a stopped process, a listener that
    // never answers) would hold the caller for the client library's own
    // 180 s. The attach given up at this bound is of ErrorCategory::NoAnswer.
    // Nothing for this process's engine.
    int connectTimeout = 15;

    // What is handed to the client library: "host:database" or `database`.
    std::string attachString() const;

    friend bool operator==(const ConnectParams &, const ConnectParams &) = default;
};

struct CreateParams
{
    ConnectParams connect;
    int pageSize = 4096;
    std::string defaultCharSet = "WIN1250";
    // Writes reach the disk before a commit returns; tests switch it off.
    bool forcedWrites = true;
};

struct DatabaseInfo
{
    int pageSize = 0;
    std::string defaultCharSet;    // e.g. "WIN1250"
    int sqlDialect = 0;
    int odsMajor = 0;
    int odsMinor = 0;
};

// One attachment to a database. Movable, not copyable. A connection and
// everything made from it (transactions, statements) belong to one thread
// at a time; different connections may be used by different threads at
// once. Connections share nothing, in this process or between processes.
class Connection
{
public:
    Connection();
    explicit Connection(ConnectParams params);
    ~Connection();
    Connection(Connection &&other) noexcept;
    Connection &operator=(Connection &&other) noexcept;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Creates the database file (it must not exist yet) and returns the
    // connection to it, open.
    static Connection create(const CreateParams &params);

    const ConnectParams &params() const;
    // Only while closed.
    void setParams(ConnectParams params);

    void open();
    void open(ConnectParams params) { setParams(std::move(params)); open(); }
    // Rolls back every transaction still open on it; statements made from it
    // can no longer be executed. Does nothing when closed.
    void close();
    bool isOpen() const;

    DatabaseInfo info();
    // Read committed with record versions, waiting per waitOnLocks / lockTimeout.
    TransactionOptions defaultTransactionOptions() const;

    // The connection's own transaction. Statements run without an explicit
    // Transaction use it while it is active; otherwise each runs in a
    // transaction of its own, committed when it finishes.
    void startTransaction();
    void startTransaction(const TransactionOptions &options);
    void commit();
    void rollback();
    bool inTransaction() const;
    // The connection's own transaction while active, else nullptr.
    Transaction *activeTransaction();

    // Runs one statement and returns the number of rows it changed. With no
    // parameters the text goes to the engine as written (PSQL bodies use
    // ":name" for their variables); with parameters, ":name" marks are bound.
    int64_t execute(std::string_view sql, const Params &params = {});
    // Runs a query and fetches all of its rows.
    QueryResult query(std::string_view sql, const Params &params = {});
    // The first column of the first row; Null when there is no row.
    Value queryValue(std::string_view sql, const Params &params = {});
    // GEN_ID(generator, step); the name must be a plain identifier.
    int64_t nextId(std::string_view generator, int64_t step = 1);

private:
    friend class Transaction;
    friend class Statement;
    std::unique_ptr<detail::AttachmentState> d;
};

} // namespace vimo::db
