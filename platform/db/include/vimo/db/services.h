#pragma once

// The engine's services manager: backup, restore, sweep, shutdown and online
// of a database. Without a host the embedded engine of this process serves
// them, so a database that this process holds open (the embedded engine
// holds its files exclusively) can still be copied and looked after; with a
// host the server's services manager does. Each call waits until the service
// has finished (or has said nothing for ServiceParams::silenceSeconds) and
// throws DbError unless the service reported success; a
// backup or restore also unless the tool's output ends as a finished run
// does, with no error line before (a backup file cut short is restored in
// part with the service's success).
// The embedded engine runs the tool in this process: a damaged backup file
// can make it write over this process's memory. A restore of a file that
// nothing here has open can run the installed tool as a program of its own
// instead, its output read by BackupToolOutput.
// Credentials go only into the parameter blocks, never into a message.

#include <vimo/db/error.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vimo::db {

struct ServiceParams
{
    std::string hostName;          // empty: the embedded engine
    std::string userName = "SYSDBA";
    std::string password;
    // A backup, restore or other service that gives no line for this long
    // is given up (DbError of NoAnswer): a server that stopped answering
    // would hold the caller for ever. So is the attach of the services
    // manager (the client library's own wait is 180 s) and every other call
    // to it. The server's own run goes on, and a restore's database it made
    // is dropped once the server ends it.
    int silenceSeconds = 300;
    // The attach to a server's services manager waits this long for its
    // answer (as ConnectParams::connectTimeout), at most the silence bound.
    int connectTimeout = 15;
};

enum class ShutdownMode { Multi, Single, Full };

// The verdict on a backup or restore, read from the tool's verbose output:
// the services manager's, or the tool's own run as a program. Done only
// when the output ends as a finished run does, with no error line before.
class BackupToolOutput
{
public:
    enum class Run { Backup, Restore };
    explicit BackupToolOutput(Run run);
    // One piece of output: a line, or several separated by new lines.
    void read(std::string_view text);
    // The tool said it created its database (a failed restore leaves it half made).
    bool createdDatabase() const { return m_created; }
    const std::string &lastLine() const { return m_lastLine; }
    // A restore's tool could not write (or make) the database it makes.
    // Whatever ended the run after that
    // (an index it could not finish, a crash), the fault is the disk's or
    // the folder's, not the file the tool read.
    bool writeFailed() const { return !m_writeError.empty(); }
    // That failure: isc_io_error with isc_io_write_err (or isc_io_create_err
    // for a file it could not make), the system's code where the tool named
    // it (ENOSPC, EDQUOT, EACCES, EROFS), so that a full disk is of
    // ErrorCategory::DiskFull.
    DbError writeError() const;
    // Throws DbError unless the run finished. A run the tool was told to
    // stop (a TERM or an INT, a server shutting down, a cancel) carries the
    // engine's code of that stop: isc_att_shutdown, isc_lost_db_connection
    // (both of ErrorCategory::ConnectionLost) or isc_cancelled; a run whose
    // write failed, writeError().
    void check() const;

private:
    std::string_view m_closing;
    bool m_closed = false;
    bool m_created = false;
    std::string m_errorLine; // the last: the tool's verdict comes after its questions
    std::string m_writeError; // the first failed write, with its parts
    bool m_inWriteError = false;
    std::string m_lastLine;
};

class ServiceManager
{
public:
    explicit ServiceManager(ServiceParams params);   // attaches, within the silence bound
    ~ServiceManager();
    ServiceManager(const ServiceManager &) = delete;
    ServiceManager &operator=(const ServiceManager &) = delete;

    // Progress lines of the service (the tool's verbose output), if wanted.
    using Lines = std::function<void(const std::string &)>;

    // A backup file in the engine's own format (what gbak writes). An
    // existing file of that name is replaced.
    void backup(const std::string &database, const std::string &backupFile, const Lines &lines = {});
    // Restores into a new file; refuses a file that exists (isc_gbak_db_exists,
    // a half-made one the tool cannot attach too). A failed restore drops the
    // database it had begun.
    void restore(const std::string &backupFile, const std::string &database, const Lines &lines = {});
    // The same over an existing database file, which the engine drops
    // first (it refuses one that has attachments); a new file otherwise.
    void restoreOver(const std::string &backupFile, const std::string &database, const Lines &lines = {});
    // After a restore that failed: whether the database it began may still
    // be on the server's disk, half made, for the server ended, lost the
    // connection or stopped answering before it could be dropped (a server
    // that goes on after a silence drops it then).
    bool restoreLeftDatabase() const;
    void sweep(const std::string &database);
    // Other attachments are ended after `seconds` (0: at once).
    void shutdown(const std::string &database, ShutdownMode mode, int seconds);
    void bringOnline(const std::string &database);

private:
    // `output`: the verdict on the tool's run (none: the service's status
    // alone tells); `made`: the database a restore makes.
    void run(const std::string &request, const Lines &lines, BackupToolOutput *output = nullptr,
             const std::string &made = {});
    void restoreInto(const std::string &backupFile, const std::string &database, const Lines &lines, uint32_t options);
    struct State;
    std::unique_ptr<State> d;
};

} // namespace vimo::db

namespace vimo::db {

// Ends the client library's and the embedded engine's work before the
// process exits, waiting at most `timeoutMs` for running attachments.
void shutdownEngine(int timeoutMs);

} // namespace vimo::db
