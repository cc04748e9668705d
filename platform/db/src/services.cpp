#include <vimo/db/services.h>

#include <vimo/db/connection.h>

#include "fbapi.h"
#include "icu_lookup.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

namespace vimo::db {

namespace {

// Services requests give their texts a two-byte length.
void text2(std::string &spb, int tag, const std::string &value)
{
    if (value.size() > 0xFFFF)
        throw DbError::usage("a service parameter is too long");
    spb += static_cast<char>(tag);
    spb += static_cast<char>(value.size() & 0xFF);
    spb += static_cast<char>((value.size() >> 8) & 0xFF);
    spb += value;
}

void int4(std::string &spb, int tag, uint32_t value)
{
    spb += static_cast<char>(tag);
    for (int k = 0; k < 4; ++k)
        spb += static_cast<char>((value >> (8 * k)) & 0xFF);
}

void byte1(std::string &spb, int tag, int value)
{
    spb += static_cast<char>(tag);
    spb += static_cast<char>(value);
}

} // namespace

struct ServiceManager::State
{
    ServiceParams params;
    bool restoreLeft = false;
};

namespace {

// One attachment per service run: after a failed run the manager's
// attachment stays busy with it.
struct Attachment
{
    isc_svc_handle svc = 0;
    explicit Attachment(const ServiceParams &params);
    ~Attachment()
    {
        if (svc) {
            detail::Status st;
            isc_service_detach(&st, &svc);
        }
    }
};

Attachment::Attachment(const ServiceParams &params)
{
    std::string spb;
    spb += static_cast<char>(isc_spb_version);
    spb += static_cast<char>(isc_spb_current_version);
    auto text1 = [&](int tag, const std::string &v) {
        if (v.size() > 255)
            throw DbError::usage("a service parameter is longer than 255 bytes");
        spb += static_cast<char>(tag);
        spb += static_cast<char>(v.size());
        spb += v;
    };
    text1(isc_spb_user_name, params.userName);
    if (!params.password.empty())
        text1(isc_spb_password, params.password);
    const int bound = std::min(params.connectTimeout, std::max(1, params.silenceSeconds));
    if (!params.hostName.empty() && bound > 0) {
        // An attach's number: a length of 4, then the bytes.
        spb += static_cast<char>(isc_spb_connect_timeout);
        spb += static_cast<char>(4);
        for (int k = 0; k < 4; ++k)
            spb += static_cast<char>((static_cast<uint32_t>(bound) >> (8 * k)) & 0xFF);
    }
    const std::string name = DatabaseAddress{params.hostName, {}}.nameOnServer("service_mgr");
    detail::prepareIcuLookup();
    detail::Status st;
    const auto start = std::chrono::steady_clock::now();
    isc_service_attach(&st, static_cast<unsigned short>(name.size()), name.c_str(), &svc,
                       static_cast<unsigned short>(spb.size()), spb.data());
    if (st.failed())
        throw detail::givenUpAtBound(st.error(), params.hostName.empty() ? 0 : bound, start);
}

} // namespace

namespace {

// Runs one call of the client library on a thread of its own and waits for
// it no longer than the silence bound: a server that stopped answering (a
// stopped process, a machine gone) holds every call, its attach and detach
// among them, for minutes. A call given up goes on in its thread until the
// server answers or the client library gives up.
template <class Work>
auto withinSilence(const ServiceParams &params, Work work, const char *what) -> decltype(work())
{
    using Result = decltype(work());
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
    std::future<Result> result = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    const auto bound = std::chrono::seconds(std::max(1, params.silenceSeconds));
    if (result.wait_for(bound) == std::future_status::timeout)
        throw DbError::noAnswer(std::string("the services manager gave no answer to ") + what + " for "
                                + std::to_string(bound.count()) + " s; the wait was given up");
    return result.get();
}

} // namespace

ServiceManager::ServiceManager(ServiceParams params) : d(std::make_unique<State>())
{
    d->params = std::move(params);
    // Refuse wrong credentials or a missing manager at once.
    withinSilence(d->params, [p = d->params] { Attachment probe(p); }, "the attach");
}

ServiceManager::~ServiceManager() = default;

namespace {

// What the backup tool's verbose output says at the end of a run that
// finished. A run cut short (a backup file that ends early) may end with
// the service reporting success: only these lines say the work is whole.
constexpr std::string_view kBackupDone = "gbak:closing file, committing, and finishing";
constexpr std::string_view kRestoreDone = "gbak:finishing, closing, and going home";
constexpr std::string_view kProgress = "gbak:";
constexpr std::string_view kCreated = "gbak:created database ";
constexpr std::string_view kToolError = "gbak: ERROR:";
constexpr std::string_view kIoError = "I/O error during \"";
constexpr std::string_view kIoRead = "I/O error during \"read\"";

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// The tool's progress lines all begin with its name (and hold the names of
// tables and columns, whatever they are); anything else it prints (an
// error, a question for another volume, a record it could not restore)
// means the run did not go as it should.
bool isErrorLine(std::string_view line)
{
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos)
        return false;
    line.remove_prefix(start);
    return !startsWith(line, kProgress) || startsWith(line, "gbak: ERROR");
}

} // namespace

BackupToolOutput::BackupToolOutput(Run run) : m_closing(run == Run::Backup ? kBackupDone : kRestoreDone) {}

void BackupToolOutput::read(std::string_view text)
{
    for (size_t from = 0; from <= text.size();) {
        size_t to = text.find('\n', from);
        if (to == std::string_view::npos)
            to = text.size();
        const std::string_view line = text.substr(from, to - from);
        if (line.find_first_not_of(" \t\r") != std::string_view::npos)
            m_lastLine = line;
        if (startsWith(line, kCreated))
            m_created = true;
        if (startsWith(line, m_closing)) {
            m_closed = true;
        } else if (isErrorLine(line)) {
            const std::string_view error = line.substr(line.find_first_not_of(" \t\r"));
            // The tool prints the parts of one error on lines of their own,
            // the later ones indented: the first says most.
            const std::string_view rest = error.substr(std::min(error.size(), kToolError.size()));
            const size_t start = rest.find_first_not_of(" \t\r");
            const bool part = startsWith(error, kToolError) && start != 0 && start != std::string_view::npos;
            if (part && startsWith(m_errorLine, kToolError))
                m_errorLine += " " + std::string(rest.substr(start));
            else
                m_errorLine = std::string(error);
            if (part && m_inWriteError)
                m_writeError += " " + std::string(rest.substr(start));
            else
                m_inWriteError = false;
            // The engine names the operation that failed on a file: any but
            // a read is the tool's own file (the backup is only read).
            if (!part && m_writeError.empty() && m_closing == kRestoreDone && error.find(kIoError) != std::string_view::npos
                && error.find(kIoRead) == std::string_view::npos) {
                m_writeError = std::string(error);
                m_inWriteError = true;
            }
        }
        from = to + 1;
    }
}

namespace {

// What the tool says when it was told to stop (a TERM or an INT to the
// tool, a server shutting down, a cancel), as the engine's own errors: the
// run ended for a reason of its own, not the file's.
struct ToldToStop
{
    std::string_view text;
    intptr_t code;
};
constexpr ToldToStop kToldToStop[] = {
    {"connection shutdown", isc_att_shutdown},
    {"connection lost to database", isc_lost_db_connection},
    {"operation was cancelled", isc_cancelled},
};

} // namespace

DbError BackupToolOutput::writeError() const
{
    // The system's words as the engine prints them (strerror's).
    struct SystemWords
    {
        std::string_view text;
        intptr_t code;
    };
    static constexpr SystemWords kWords[] = {
        {"No space left on device", ENOSPC},
        {"Disk quota exceeded", EDQUOT},
        {"Permission denied", EACCES},
        {"Read-only file system", EROFS},
    };
    std::vector<intptr_t> system;
    for (const SystemWords &w : kWords)
        if (m_writeError.find(w.text) != std::string::npos)
            system.push_back(w.code);
    const bool made = m_writeError.find("\"write\"") == std::string::npos;
    std::string text = "the backup tool could not write its file: " + m_writeError;
    if (!m_errorLine.empty() && m_errorLine.find(m_writeError) == std::string::npos)
        text += "; its last error: " + m_errorLine;
    return DbError(std::move(text), 0, {isc_io_error, made ? isc_io_create_err : isc_io_write_err}, std::move(system));
}

void BackupToolOutput::check() const
{
    if (writeFailed())
        throw writeError();
    if (!m_errorLine.empty()) {
        std::vector<intptr_t> codes;
        for (const ToldToStop &s : kToldToStop)
            if (m_errorLine.find(s.text) != std::string::npos)
                codes.push_back(s.code);
        throw DbError("the backup tool did not finish its run: " + m_errorLine, 0, std::move(codes));
    }
    // The embedded engine's tool prints its verdict on a backup cut short to
    // the process's own output, not to the service's: it only stops.
    if (!m_closed)
        throw DbError("the backup tool did not finish its run; its last line: " + m_lastLine, 0, {});
}

namespace {

// An attachment of the service's user to a database the service named,
// none when `st` says why not. No observer hears of its failure: the
// database is the restore's, not one the program works on.
isc_db_handle attachNamed(const ServiceParams &params, const std::string &database, detail::Status &st)
{
    detail::ParamBlock pb(isc_dpb_version1);
    pb.text(isc_dpb_user_name, params.userName);
    if (!params.password.empty())
        pb.text(isc_dpb_password, params.password);
    const std::string target = DatabaseAddress{params.hostName, {}}.nameOnServer(database);
    isc_db_handle db = 0;
    isc_attach_database(&st, 0, target.c_str(), &db, pb.size(), pb.data());
    return db;
}

// Drops a database that a failed restore left half made; false when it
// could not (a server gone, one that refuses the attachment).
bool dropHalfMade(const ServiceParams &params, const std::string &database)
{
    detail::Status st;
    isc_db_handle db = attachNamed(params, database, st);
    if (st.failed())
        return false;
    detail::Status drop;
    isc_drop_database(&drop, &db);
    if (!drop.failed())
        return true;
    detail::Status detach;
    isc_detach_database(&detach, &db);
    return false;
}

// Whether a file the restore could not create is there: one the engine
// opens, though it may not attach it (a restore ended half way by its
// server's end leaves one cut short, which the tool cannot attach and so
// tries to create).
bool fileIsThere(const ServiceParams &params, const std::string &database)
{
    detail::Status st;
    isc_db_handle db = attachNamed(params, database, st);
    if (!st.failed()) {
        detail::Status detach;
        isc_detach_database(&detach, &db);
        return true;
    }
    return !st.error().hasCode(isc_io_open_err);
}

// The two above held to the silence bound: a server that stopped answering
// after the run failed has dropped nothing, nor told what is there.
bool dropWithinSilence(const ServiceParams &params, const std::string &database)
{
    try {
        return withinSilence(params, [params, database] { return dropHalfMade(params, database); }, "the drop");
    } catch (const DbError &) {
        return false;
    }
}

bool fileIsThereWithinSilence(const ServiceParams &params, const std::string &database)
{
    try {
        return withinSilence(params, [params, database] { return fileIsThere(params, database); }, "the check");
    } catch (const DbError &) {
        return false;
    }
}

} // namespace

namespace {

using Clock = std::chrono::steady_clock;

// What a service's run and the caller waiting for it share. The run talks
// to the services manager in a thread of its own, so that a server that
// stops answering cannot hold the caller: the caller gives up after a
// silence, and the thread stays until the server answers again.
struct ServiceRun
{
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::string> texts; // answers not yet handed to the caller
    Clock::time_point lastLine = Clock::now();
    bool ended = false;
    std::exception_ptr failure;
    bool givenUp = false;
    std::optional<BackupToolOutput> output;
    // A restore's database: a run given up drops it once the server has
    // ended the run, if the run made it.
    std::string dropWhenGivenUp;
};

void serve(const std::shared_ptr<ServiceRun> &r, const ServiceParams &params, const std::string &request)
{
    Attachment a(params);
    detail::Status st;
    isc_service_start(&st, &a.svc, nullptr, static_cast<unsigned short>(request.size()), request.data());
    st.throwIfFailed();
    // Each query ends at the manager's own timeout on a server that lives
    // but has nothing to say; the caller's wait covers one that says
    // nothing at all.
    std::string send(1, static_cast<char>(isc_info_svc_timeout));
    send += static_cast<char>(4);
    send += static_cast<char>(0);
    const auto seconds = static_cast<uint32_t>(std::clamp(params.silenceSeconds, 1, 0xFFFF));
    for (int k = 0; k < 4; ++k)
        send += static_cast<char>((seconds >> (8 * k)) & 0xFF);
    // Read the output line by line until the service has ended; its failure
    // comes back in the status of the last query.
    const char item = isc_info_svc_line;
    char buf[8192];
    for (;;) {
        detail::Status q;
        std::memset(buf, 0, sizeof buf);
        isc_service_query(&q, &a.svc, nullptr, static_cast<unsigned short>(send.size()), send.data(), 1, &item,
                          sizeof buf, buf);
        q.throwIfFailed();
        const char *p = buf;
        if (*p != isc_info_svc_line)
            throw DbError::usage("unexpected answer of the services manager");
        ++p;
        const auto len = static_cast<unsigned>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
        p += 2;
        if (len > sizeof buf - 3)
            throw DbError::usage("a line of the services manager longer than its answer");
        if (len == 0) {
            if (p[0] == isc_info_data_not_ready || p[0] == isc_info_truncated || p[0] == isc_info_svc_timeout)
                continue;
            break;
        }
        const std::lock_guard lock(r->m);
        const std::string text(p, len);
        // One answer may hold several lines (a question for the next volume does).
        if (r->output)
            r->output->read(text);
        r->lastLine = Clock::now();
        if (!r->givenUp) {
            r->texts.push_back(text);
            r->cv.notify_all();
        }
    }
}

} // namespace

void ServiceManager::run(const std::string &request, const Lines &lines, BackupToolOutput *output,
                         const std::string &made)
{
    auto r = std::make_shared<ServiceRun>();
    if (output)
        r->output = *output;
    r->dropWhenGivenUp = made;
    const ServiceParams params = d->params;
    std::thread([r, params, request] {
        std::exception_ptr failure;
        try {
            serve(r, params, request);
        } catch (...) {
            failure = std::current_exception();
        }
        std::unique_lock lock(r->m);
        r->ended = true;
        r->failure = failure;
        if (r->givenUp) {
            const bool drop = r->output && r->output->createdDatabase() && !r->dropWhenGivenUp.empty();
            lock.unlock();
            if (drop)
                dropHalfMade(params, r->dropWhenGivenUp);
            return;
        }
        r->cv.notify_all();
    }).detach();

    const auto bound = std::chrono::seconds(std::max(1, params.silenceSeconds));
    std::unique_lock lock(r->m);
    for (;;) {
        while (!r->texts.empty()) {
            const std::string text = std::move(r->texts.front());
            r->texts.pop_front();
            if (lines) {
                lock.unlock();
                lines(text);
                lock.lock();
            }
        }
        if (r->ended)
            break;
        if (r->cv.wait_until(lock, r->lastLine + bound) == std::cv_status::timeout && !r->ended
            && r->texts.empty() && Clock::now() >= r->lastLine + bound) {
            r->givenUp = true;
            throw DbError::noAnswer("the services manager gave no line for " + std::to_string(bound.count())
                                    + " s; the wait was given up");
        }
    }
    if (output)
        *output = *r->output;
    if (r->failure)
        std::rethrow_exception(r->failure);
    if (output)
        output->check();
}

void ServiceManager::backup(const std::string &database, const std::string &backupFile, const Lines &lines)
{
    std::string r(1, static_cast<char>(isc_action_svc_backup));
    text2(r, isc_spb_dbname, database);
    text2(r, isc_spb_bkp_file, backupFile);
    r += static_cast<char>(isc_spb_verbose);
    BackupToolOutput output(BackupToolOutput::Run::Backup);
    run(r, lines, &output);
}

void ServiceManager::restore(const std::string &backupFile, const std::string &database, const Lines &lines)
{
    restoreInto(backupFile, database, lines, isc_spb_res_create);
}

void ServiceManager::restoreOver(const std::string &backupFile, const std::string &database, const Lines &lines)
{
    restoreInto(backupFile, database, lines, isc_spb_res_replace);
}

void ServiceManager::restoreInto(const std::string &backupFile, const std::string &database, const Lines &lines,
                                 uint32_t options)
{
    std::string r(1, static_cast<char>(isc_action_svc_restore));
    text2(r, isc_spb_bkp_file, backupFile);
    text2(r, isc_spb_dbname, database);
    int4(r, isc_spb_options, options);
    r += static_cast<char>(isc_spb_verbose);
    // Only a database this run created is dropped: the restore refuses one
    // that exists (or, replacing, one still attached), and that refusal must
    // leave it alone.
    BackupToolOutput output(BackupToolOutput::Run::Restore);
    d->restoreLeft = false;
    try {
        run(r, lines, &output, database);
    } catch (const DbError &e) {
        // A server that gave no answer cannot drop anything now: the run
        // given up drops it once the server ends it, if it does. A server
        // gone mid-run may have made the file before its line came.
        if (e.category() == ErrorCategory::NoAnswer)
            d->restoreLeft = true;
        else if (output.createdDatabase())
            d->restoreLeft = !dropWithinSilence(d->params, database);
        else
            d->restoreLeft = e.category() == ErrorCategory::ConnectionLost;
        // Refused as the file that exists it is, which the caller may replace.
        // (The engine's create error comes now and then without its second
        // code: its words say it too.)
        const bool notCreated = e.hasCode(isc_io_create_err)
            || (e.hasCode(isc_io_error) && e.text().find("\"open O_CREAT\"") != std::string::npos);
        if (options == isc_spb_res_create && notCreated && !output.createdDatabase()
            && fileIsThereWithinSilence(d->params, database)) {
            std::vector<intptr_t> codes{isc_gbak_db_exists};
            codes.insert(codes.end(), e.gdsCodes().begin(), e.gdsCodes().end());
            throw DbError(e.text() + "\ndatabase " + database + " already exists, though it cannot be attached",
                          e.sqlCode(), std::move(codes), e.systemCodes());
        }
        // A file the server could not write (its disk full) is what ended
        // the run, whatever the service's status says after it.
        if (e.category() != ErrorCategory::NoAnswer && output.writeFailed() && !e.isDiskFull())
            throw output.writeError();
        throw;
    } catch (...) {
        if (output.createdDatabase())
            d->restoreLeft = !dropWithinSilence(d->params, database);
        throw;
    }
}

bool ServiceManager::restoreLeftDatabase() const
{
    return d->restoreLeft;
}

void ServiceManager::sweep(const std::string &database)
{
    std::string r(1, static_cast<char>(isc_action_svc_repair));
    text2(r, isc_spb_dbname, database);
    int4(r, isc_spb_options, isc_spb_rpr_sweep_db);
    run(r, {});
}

void ServiceManager::shutdown(const std::string &database, ShutdownMode mode, int seconds)
{
    std::string r(1, static_cast<char>(isc_action_svc_properties));
    text2(r, isc_spb_dbname, database);
    const int m = mode == ShutdownMode::Full ? isc_spb_prp_sm_full
        : mode == ShutdownMode::Single      ? isc_spb_prp_sm_single
                                            : isc_spb_prp_sm_multi;
    byte1(r, isc_spb_prp_shutdown_mode, m);
    int4(r, isc_spb_prp_force_shutdown, static_cast<uint32_t>(seconds));
    run(r, {});
}

void ServiceManager::bringOnline(const std::string &database)
{
    std::string r(1, static_cast<char>(isc_action_svc_properties));
    text2(r, isc_spb_dbname, database);
    byte1(r, isc_spb_prp_online_mode, isc_spb_prp_sm_normal);
    run(r, {});
}

} // namespace vimo::db

namespace vimo::db {

void shutdownEngine(int timeoutMs)
{
    fb_shutdown(static_cast<unsigned>(timeoutMs), fb_shutrsn_app_stopped);
}

} // namespace vimo::db
