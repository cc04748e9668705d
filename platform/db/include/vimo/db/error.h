#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vimo::db {

// Rough kind of a failure, so that callers can decide without knowing the
// engine's numbers: retry a lock conflict, report a lost connection, ...
enum class ErrorCategory {
    Other,
    Connection,          // cannot attach: no such file, no server
    LoginRefused,        // the server refused the user name or the password
    ConnectionLost,      // a connection that was open is gone: network, server shut down
    LockConflict,        // lock conflict, deadlock, update conflict, lock time-out
    ConstraintViolation, // unique / primary / foreign key, check, not null
    Usage,               // a mistake of the calling code: unbound parameter, bad name, ...
    Damaged,             // the database file is damaged: a corrupt or wrong-type page, a bad
                         // checksum, an internal consistency check, a header that is no
                         // database's
    DiskFull,            // a write found no space left on its disk (the system's own code,
                         // or the backup tool's)
    ReadOnly,            // the file cannot be written: no write permission, a read-only disk or
                         // a database set read-only
    NoAnswer,            // a server's service gave no answer for the caller's bound (a stopped
                         // server, a network gone): the wait was given up
};

// A database failure. text() is the server's full message as the client
// library interprets its status vector, one entry per line; nothing is
// reworded. Passwords never appear in it.
class DbError : public std::runtime_error
{
public:
    // `systemCodes`: the operating system's error numbers the status vector
    // carries (errno, or a Windows error code), in order.
    DbError(std::string text, long sqlCode, std::vector<intptr_t> gdsCodes,
            std::vector<intptr_t> systemCodes = {});
    // A failure found on our side of the client library (no engine codes).
    static DbError usage(std::string text);
    // The refusal of an attachment already found damaged (see Damaged).
    static DbError damaged(std::string text);
    // A wait given up (see NoAnswer).
    static DbError noAnswer(std::string text);

    const std::string &text() const { return m_text; }
    long sqlCode() const { return m_sqlCode; }
    // The first engine code of the status vector (isc_xxx), 0 when none.
    intptr_t gdsCode() const { return m_gdsCodes.empty() ? 0 : m_gdsCodes.front(); }
    // Every engine code of the status vector, in order.
    const std::vector<intptr_t> &gdsCodes() const { return m_gdsCodes; }
    bool hasCode(intptr_t gdsCode) const;
    const std::vector<intptr_t> &systemCodes() const { return m_systemCodes; }
    ErrorCategory category() const { return m_category; }
    bool isLockConflict() const { return m_category == ErrorCategory::LockConflict; }
    bool isDamaged() const { return m_category == ErrorCategory::Damaged; }
    bool isDiskFull() const { return m_category == ErrorCategory::DiskFull; }

    // Adds where the failure happened ("while preparing ..."); what() then
    // shows the text followed by the context lines, text() stays as it is.
    DbError &addContext(std::string_view context);
    const std::string &context() const { return m_context; }

    const char *what() const noexcept override { return m_what.c_str(); }

private:
    void rebuildWhat();

    std::string m_text;
    std::string m_context;
    std::string m_what;
    long m_sqlCode = 0;
    std::vector<intptr_t> m_gdsCodes;
    std::vector<intptr_t> m_systemCodes;
    ErrorCategory m_category = ErrorCategory::Other;
};

// Told of every failure of the Damaged or the ConnectionLost category that
// the engine reports on an attachment (the error's category says which),
// with the database the attachment names (its attach string), on the thread
// that met it and before the failure is thrown: either way the attachment
// is lost to its callers. From a damage on the attachment starts no
// transaction, runs no statement and commits nothing (DbError::damaged)
// until it is closed; a lost connection refuses by itself. Process-wide; an
// empty function tells nobody. The observer must not use the attachment
// itself.
using DamageObserver = std::function<void(const std::string &database, const DbError &error)>;
void setDamageObserver(DamageObserver observer);

} // namespace vimo::db
