#pragma once

#include <vimo/db/testing/folder_przebiegu.h>

#include <vimo/db/connection.h>

#include <functional>
#include <string>
#include <string_view>

namespace vimo::db::testing {

// A fresh Firebird database file in a new temporary folder of its own,
// opened through the embedded engine. It is a copy of a template made once
// per process: creating a database costs the engine far more than copying
// a closed file. The folder and everything in it go
// away with the object; close the connections to it first.
class TempDatabase
{
public:
    struct Options
    {
        int pageSize = 4096;
        std::string defaultCharSet = "WIN1250";
        std::string fileName = "test.fdb";
        // Databases of one key are copies of one file that `prepare` filled
        // once per process (a structure pass, seed rows); without a key the
        // copy is of an empty database of the same page size and set.
        std::string templateKey{};
        std::function<void(const ConnectParams &)> prepare{};
    };

    TempDatabase();
    explicit TempDatabase(const Options &options);
    ~TempDatabase();
    TempDatabase(const TempDatabase &) = delete;
    TempDatabase &operator=(const TempDatabase &) = delete;

    const std::string &folder() const { return m_folder; }
    const std::string &path() const { return m_path; }
    // A path for another file in the same folder.
    std::string filePath(std::string_view name) const;

    ConnectParams params(std::string_view serverCharSet = "UTF8") const;
    // A new, open connection to the database.
    Connection connect(std::string_view serverCharSet = "UTF8") const;

private:
    std::string m_folder;
    std::string m_path;
};

// Prepares the process for the embedded engine: when its default lock
// folder cannot be written (not root), FIREBIRD_LOCK is pointed at a
// folder of the user's own. Safe to call more than once.
void prepareEmbeddedEngine();

// Zeroes one data page of table `table` in the database file of `params`
// (nobody may hold it open): the damage a disk or a power cut leaves. The
// number of the page zeroed; 0 when the table has no data page.
long zeroDataPage(const ConnectParams &params, std::string_view table);

// A file system of its own, `megabytes` big (a tmpfs mounted on a new
// temporary folder), to run a disk full. Mounting needs root; without it
// mounted() is false and reason() says why. Unmounted and removed with the
// object; close every connection to a database inside first.
class SmallFilesystem
{
public:
    explicit SmallFilesystem(int megabytes);
    ~SmallFilesystem();
    SmallFilesystem(const SmallFilesystem &) = delete;
    SmallFilesystem &operator=(const SmallFilesystem &) = delete;

    bool mounted() const { return m_mounted; }
    const std::string &reason() const { return m_reason; }
    const std::string &folder() const { return m_folder; }
    // Fills what is left with a file of its own, to the last byte but `leave`.
    void fill(long long leave = 0);
    // Removes that file again.
    void freeUp();

private:
    std::string m_folder;
    std::string m_reason;
    bool m_mounted = false;
};

// runFolder: the folder of this test run under a base (folder_przebiegu.h).

// Where the test run keeps a file of `key` that its processes share, named
// for this program's build as the templates are, whether it is there yet or
// not; empty when the run keeps none (no CTest fixture's folder).
std::string sharedRunFile(const std::string &key);
// A copy of `path` put there for the run's other processes (whole or not at
// all); nothing when the run keeps none.
void shareRunFile(const std::string &path, const std::string &key);

// Removes the templates this process made (they go when it ends normally),
// for a process about to leave through _exit, past every destructor.
void removeTemplates();

} // namespace vimo::db::testing
