#pragma once

// Private: what the implementation shares about the client library's ISC API.

#include <vimo/db/connection.h>
#include <vimo/db/error.h>
#include <vimo/db/transaction.h>

#include <ibase.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vimo::db {
class Statement;
}

namespace vimo::db::detail {

struct TxState;
struct StmtState;

struct AttachmentState;

// An ISC status vector; throwIfFailed turns a failure into DbError. With
// the attachment it was met on, a damaged database marks the attachment and
// is told to the damage observer (error.h).
struct Status
{
    Status() = default;
    explicit Status(AttachmentState *attachment) : att(attachment) {}
    ISC_STATUS_ARRAY v = {};
    AttachmentState *att = nullptr;
    ISC_STATUS *operator&() { return v; }
    bool failed() const { return v[0] == 1 && v[1] != 0; }
    DbError error() const;
    void throwIfFailed() const
    {
        if (failed())
            throw error();
    }
};

// An attach's failure `e`, begun at `start`: the client library's give-up
// at the connect bound (isc_connect_reject once the bound has passed) is
// the server's silence, of ErrorCategory::NoAnswer; anything else as it is.
DbError givenUpAtBound(const DbError &e, int boundSeconds, std::chrono::steady_clock::time_point start);

// A parameter block (DPB, TPB, BPB) built item by item.
class ParamBlock
{
public:
    explicit ParamBlock(char version) { m_bytes += version; }
    ParamBlock &tag(int tag);
    ParamBlock &text(int tag, std::string_view value);   // tag, 1-byte length, bytes
    ParamBlock &int32(int tag, int32_t value);           // tag, 4, little-endian
    ParamBlock &byte(int tag, int value);                // tag, 1, value
    const char *data() const { return m_bytes.data(); }
    short size() const { return static_cast<short>(m_bytes.size()); }

private:
    std::string m_bytes;
};

struct AttachmentState
{
    isc_db_handle db = 0;
    ConnectParams params;
    int charSetId = 4;
    std::unique_ptr<Transaction> active;      // the connection's own transaction
    std::vector<TxState *> transactions;      // every live transaction state of this attachment
    std::vector<StmtState *> statements;      // every live prepared statement
    // The engine reported the database damaged: nothing more is started,
    // run or committed here until the connection is closed.
    bool damaged = false;

    // Rolls back every transaction, drops every statement, detaches.
    void closeAll();
    void requireOpen() const;
    // requireOpen, and refuses a damaged attachment.
    void requireUsable() const;
};

struct TxState
{
    AttachmentState *att = nullptr;
    isc_tr_handle tr = 0;
    TransactionOptions options;
    // The generator statements of nextId, by their text.
    std::vector<std::pair<std::string, std::unique_ptr<Statement>>> idStatements;

    TxState(AttachmentState &attachment, const TransactionOptions &opts); // starts it
    ~TxState();                    // rolls back when still active
    TxState(const TxState &) = delete;
    TxState &operator=(const TxState &) = delete;

    bool active() const { return att != nullptr && tr != 0; }
    void commit();
    void rollback();
    void detach();                 // forget the attachment (connection closed)
    void requireActive() const;
};

// Frees a prepared statement and forgets its attachment (connection closed).
void detachStatement(StmtState *statement);

// Read committed with record versions, waiting as the parameters say.
TransactionOptions defaultOptions(const ConnectParams &params);

std::string transactionParamBlock(const TransactionOptions &options);

// The BLOB with id `id` read whole.
std::string readBlob(AttachmentState &att, TxState &tx, ISC_QUAD id);
// A new BLOB holding `content`; returns its id.
ISC_QUAD writeBlob(AttachmentState &att, TxState &tx, std::string_view content);

} // namespace vimo::db::detail
