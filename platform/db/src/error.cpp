/*
 * Sorts engine failures into categories and keeps the text and codes they came with. The
 * constructor stores the codes, has categoryOf choose the category from them and then composes the
 * message. Static factories make errors that carry no codes and set the category themselves.
 * Context added later extends the message and leaves the category as it was.
 */
#include <vimo/db/error.h>

#include <ibase.h>

#include <algorithm>
#include <cerrno>

namespace vimo::db {

namespace {

// Windows' ERROR_HANDLE_DISK_FULL and ERROR_DISK_FULL, as a server on
// Windows reports them.
constexpr intptr_t kWinHandleDiskFull = 39;
constexpr intptr_t kWinDiskFull = 112;
// The backup tool's "free disk space exhausted": a backup's full disk comes
// back from the services manager with this code and no system code.
constexpr intptr_t kGbakDiskFull = 336331022;
// ERROR_ACCESS_DENIED and ERROR_WRITE_PROTECT.
constexpr intptr_t kWinAccessDenied = 5;
constexpr intptr_t kWinWriteProtect = 19;

// The first match wins, so the order of the tests is part of the result: isc_io_error with system
// code ENOSPC gives DiskFull, with EACCES ReadOnly, and with no system code Connection. Empty
// lists match nothing and end as Other.
ErrorCategory categoryOf(const std::vector<intptr_t> &codes, const std::vector<intptr_t> &system)
{
    auto any = [&](std::initializer_list<intptr_t> wanted) {
        return std::any_of(codes.begin(), codes.end(), [&](intptr_t c) {
            return std::find(wanted.begin(), wanted.end(), c) != wanted.end();
        });
    };
    // The disk first: a write that found no space is reported as an I/O error.
    if (std::any_of(system.begin(), system.end(), [](intptr_t c) {
            return c == ENOSPC || c == EDQUOT || c == kWinHandleDiskFull || c == kWinDiskFull;
        })
        || any({kGbakDiskFull}))
        return ErrorCategory::DiskFull;
    if (any({isc_db_corrupt, isc_badpagtyp, isc_badpage, isc_bad_checksum, isc_page_type_err, isc_bug_check,
             isc_bad_db_format}))
        return ErrorCategory::Damaged;
    if (any({isc_read_only_database})
        || (any({isc_io_error})
            && std::any_of(system.begin(), system.end(), [](intptr_t c) {
                   return c == EROFS || c == EACCES || c == EPERM || c == kWinAccessDenied || c == kWinWriteProtect;
               })))
        return ErrorCategory::ReadOnly;
    if (any({isc_lock_conflict, isc_deadlock, isc_update_conflict, isc_lock_timeout}))
        return ErrorCategory::LockConflict;
    if (any({isc_unique_key_violation, isc_no_dup, isc_foreign_key, isc_check_constraint,
             isc_not_valid}))
        return ErrorCategory::ConstraintViolation;
    // Tested before Connection: a list holding both isc_net_read_err and isc_network_error gives
    // ConnectionLost.
    if (any({isc_conn_lost, isc_lost_db_connection, isc_shutdown, isc_att_shutdown, isc_net_read_err,
             isc_net_write_err}))
        return ErrorCategory::ConnectionLost;
    if (any({isc_login}))
        return ErrorCategory::LoginRefused;
    if (any({isc_network_error, isc_unavailable, isc_io_error, isc_net_connect_err}))
        return ErrorCategory::Connection;
    return ErrorCategory::Other;
}

} // namespace

// The base class copies the text before m_text takes it by move. Members are initialised in the
// order the class declares them, so m_category has to be declared after both code lists, which
// categoryOf reads.
DbError::DbError(std::string text, long sqlCode, std::vector<intptr_t> gdsCodes, std::vector<intptr_t> systemCodes)
    : std::runtime_error(text)
    , m_text(std::move(text))
    , m_sqlCode(sqlCode)
    , m_gdsCodes(std::move(gdsCodes))
    , m_systemCodes(std::move(systemCodes))
    , m_category(categoryOf(m_gdsCodes, m_systemCodes))
{
    rebuildWhat();
}

DbError DbError::usage(std::string text)
{
    // Without codes the constructor arrives at Other, so the category is replaced afterwards.
    DbError e(std::move(text), 0, {});
    e.m_category = ErrorCategory::Usage;
    return e;
}

DbError DbError::damaged(std::string text)
{
    DbError e(std::move(text), 0, {});
    e.m_category = ErrorCategory::Damaged;
    return e;
}

DbError DbError::noAnswer(std::string text)
{
    DbError e(std::move(text), 0, {});
    e.m_category = ErrorCategory::NoAnswer;
    return e;
}

bool DbError::hasCode(intptr_t gdsCode) const
{
    return std::find(m_gdsCodes.begin(), m_gdsCodes.end(), gdsCode) != m_gdsCodes.end();
}

DbError &DbError::addContext(std::string_view context)
{
    if (!m_context.empty())
        m_context += '\n';
    m_context += context;
    rebuildWhat();
    return *this;
}

// Needed after each change of m_context, as m_what is a stored copy: text A with contexts B and C
// becomes A, B and C on three lines.
void DbError::rebuildWhat()
{
    m_what = m_context.empty() ? m_text : m_text + "\n" + m_context;
}

} // namespace vimo::db
