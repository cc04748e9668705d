#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vimo::db {

// Rough kind of a failure, so that callers can decide without knowing the
// engine's numbers: retry a lock conflict, report a lost connection, ...
enum class ErrorCategory {
    Other,
    Connection,          // cannot attach, network or connection lost, shutdown
    LockConflict,        // lock conflict, deadlock, update conflict, lock time-out
    ConstraintViolation, // unique / primary / foreign key, check, not null
    Usage,               // a mistake of the calling code: unbound parameter, bad name, ...
};

// A database failure. text() is the server's full message as the client
// library interprets its status vector, one entry per line; nothing is
// reworded. Passwords never appear in it.
class DbError : public std::runtime_error
{
public:
    DbError(std::string text, long sqlCode, std::vector<intptr_t> gdsCodes);
    // A failure found on our side of the client library (no engine codes).
    static DbError usage(std::string text);

    const std::string &text() const { return m_text; }
    long sqlCode() const { return m_sqlCode; }
    // The first engine code of the status vector (isc_xxx), 0 when none.
    intptr_t gdsCode() const { return m_gdsCodes.empty() ? 0 : m_gdsCodes.front(); }
    // Every engine code of the status vector, in order.
    const std::vector<intptr_t> &gdsCodes() const { return m_gdsCodes; }
    bool hasCode(intptr_t gdsCode) const;
    ErrorCategory category() const { return m_category; }
    bool isLockConflict() const { return m_category == ErrorCategory::LockConflict; }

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
    ErrorCategory m_category = ErrorCategory::Other;
};

} // namespace vimo::db
