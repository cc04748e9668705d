#pragma once

#include <vimo/db/params.h>
#include <vimo/db/value.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vimo::db {

class Connection;
struct QueryResult;
namespace detail { struct TxState; }

// The transaction parameter block, under the caller's control.
struct TransactionOptions
{
    enum class Isolation {
        ReadCommitted,     // sees what others committed, statement by statement
        Snapshot,          // "concurrency": one view for the whole transaction
        SnapshotTableStability,
    };

    Isolation isolation = Isolation::ReadCommitted;
    // Read committed only: read the last committed version of a row that
    // another transaction is changing instead of waiting for it.
    bool recordVersion = true;
    // On a lock conflict wait for the other transaction, or fail at once.
    bool wait = false;
    // With wait: give up after this many seconds (0: wait for ever).
    int lockTimeout = 0;
    bool readOnly = false;
    // Tables reserved for protected write at the start: one such
    // transaction at a time writes them, the others wait in the start (no
    // transaction of theirs is open meanwhile), readers are not held up.
    // Names as the engine stores them (upper case).
    std::vector<std::string> protectedWrite;

    static TransactionOptions noWait();
    static TransactionOptions waitFor(int lockTimeoutSeconds = 0);

    friend bool operator==(const TransactionOptions &, const TransactionOptions &) = default;
};

// An explicit transaction. Rolls back in its destructor unless committed
// or rolled back before. Movable, not copyable; one thread at a time, like
// its connection. Closing the connection rolls it back.
class Transaction
{
public:
    explicit Transaction(Connection &connection);   // the connection's default options
    Transaction(Connection &connection, const TransactionOptions &options);
    ~Transaction();
    Transaction(Transaction &&other) noexcept;
    Transaction &operator=(Transaction &&other) noexcept;
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const;
    const TransactionOptions &options() const;
    void commit();
    void rollback();

    // Conveniences running one statement in this transaction (see
    // Connection for their meaning).
    int64_t execute(std::string_view sql, const Params &params = {});
    QueryResult query(std::string_view sql, const Params &params = {});
    Value queryValue(std::string_view sql, const Params &params = {});
    int64_t nextId(std::string_view generator, int64_t step = 1);

private:
    friend class Statement;
    friend class Connection;
    std::unique_ptr<detail::TxState> d;
};

} // namespace vimo::db
