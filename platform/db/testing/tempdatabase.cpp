#include <vimo/db/testing/tempdatabase.h>

#include <vimo/db/db.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vimo::db::testing {

namespace {

std::string makeTempFolder()
{
    const char *base = std::getenv("TMPDIR");
    // Named with the process, whose watch (testing/folder_danych.h) removes
    // what it left however it ended.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vimo-db-" + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "cannot create " + pattern);
    return pattern;
}

// Where the test run keeps templates that its processes share, or empty:
// each process makes its own. CTest's fixture makes the run's folder as
// VIMO_TEST_TEMPLATES/<pid of the ctest process> and removes it at the end
// of the run (runFolder), so that another run on the same tree, ending
// first, cannot take it away.
std::filesystem::path sharedFolder()
{
    const char *f = std::getenv("VIMO_TEST_TEMPLATES");
    if (!f || !*f)
        return {};
    return runFolder(f);
}

// A template depends on the code that made it: its name in the shared folder
// holds the program's name, size and time of its build as well as the key.
std::string sharedName(const std::string &key, const char *suffix = ".fdb")
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    struct stat st{};
    if (ec || stat(exe.c_str(), &st) != 0)
        return {};
    std::string name = exe.filename().string() + "-" + std::to_string(st.st_size) + "-"
                       + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "-";
    for (const char c : key)
        name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
    return name + suffix;
}

// `path` copied to `target` for the run's other processes: under a name of
// this process first, then renamed, so that another process sees the whole
// file or none. Two processes doing it at once both succeed; the later
// rename wins. Failures leave nothing behind.
void publish(const std::filesystem::path &path, const std::filesystem::path &target)
{
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    std::filesystem::path part = target;
    part += ".part-" + std::to_string(getpid());
    if (std::filesystem::copy_file(path, part, std::filesystem::copy_options::overwrite_existing, ec))
        std::filesystem::rename(part, target, ec);
    if (ec)
        std::filesystem::remove(part, ec);
}

// The process's template files, kept in one folder until the process ends;
// with a shared folder, a template another process of the run has made is
// taken from there, and one made here is put there for the others.
class Templates
{
public:
    ~Templates() { remove(); }

    void remove()
    {
        std::lock_guard lock(m_mutex);
        std::error_code ec;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ec);
        m_folder.clear();
        m_files.clear();
    }

    // The path of the closed template for these options, made on first use.
    std::string get(const TempDatabase::Options &o)
    {
        const std::string key = o.templateKey.empty()
            ? "empty-" + std::to_string(o.pageSize) + "-" + o.defaultCharSet
            : "key-" + o.templateKey;
        std::lock_guard lock(m_mutex);
        if (auto it = m_files.find(key); it != m_files.end())
            return it->second;
        const std::filesystem::path shared = sharedFolder();
        const std::string sharedFile = shared.empty() ? std::string() : sharedName(key);
        std::error_code ec;
        if (!sharedFile.empty() && std::filesystem::exists(shared / sharedFile, ec)) {
            const std::string found = (shared / sharedFile).string();
            m_files.emplace(key, found);
            return found;
        }
        if (m_folder.empty())
            m_folder = makeTempFolder();
        const std::string path = m_folder + "/" + std::to_string(m_files.size()) + ".fdb";
        CreateParams create;
        create.connect.database = path;
        create.connect.userName = "SYSDBA";
        create.connect.serverCharSet = "UTF8";
        create.pageSize = o.pageSize;
        create.defaultCharSet = o.defaultCharSet;
        create.forcedWrites = false; // a test's file is thrown away
        Connection::create(create).close();
        if (o.prepare)
            o.prepare(create.connect);
        m_files.emplace(key, path);
        if (!sharedFile.empty())
            publish(path, shared / sharedFile);
        return path;
    }

private:
    std::mutex m_mutex;
    std::string m_folder;
    std::map<std::string, std::string> m_files;
};

Templates &templates()
{
    static Templates t;
    return t;
}

} // namespace

std::string sharedRunFile(const std::string &key)
{
    const std::filesystem::path shared = sharedFolder();
    const std::string name = shared.empty() ? std::string() : sharedName("run-" + key, "");
    return name.empty() ? std::string() : (shared / name).string();
}

void shareRunFile(const std::string &path, const std::string &key)
{
    const std::string target = sharedRunFile(key);
    if (!target.empty())
        publish(path, target);
}

long zeroDataPage(const ConnectParams &params, std::string_view table)
{
    int relation = -1;
    int pageSize = 0;
    {
        Connection c(params);
        c.open();
        pageSize = c.info().pageSize;
        relation = static_cast<int>(c.queryValue("SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :n",
                                                 Params{{"n", std::string(table)}})
                                        .toInt64());
        c.close();
    }
    // A page starts with its type (5: data); a data page names its table's
    // id in the two bytes after the page header and its sequence number.
    constexpr unsigned char kDataPage = 5;
    constexpr size_t kRelationAt = 20;
    std::fstream f(params.database, std::ios::in | std::ios::out | std::ios::binary);
    if (!f)
        throw std::runtime_error("cannot open " + params.database);
    std::vector<char> page(static_cast<size_t>(pageSize));
    for (long n = 1;; ++n) {
        f.seekg(static_cast<std::streamoff>(n) * pageSize);
        if (!f.read(page.data(), pageSize))
            return 0;
        const auto rel = static_cast<int>(static_cast<unsigned char>(page[kRelationAt])
                                          | (static_cast<unsigned char>(page[kRelationAt + 1]) << 8));
        if (static_cast<unsigned char>(page[0]) == kDataPage && rel == relation) {
            std::fill(page.begin(), page.end(), 0);
            f.clear();
            f.seekp(static_cast<std::streamoff>(n) * pageSize);
            f.write(page.data(), pageSize);
            f.flush();
            if (!f)
                throw std::runtime_error("cannot write " + params.database);
            return n;
        }
    }
}

SmallFilesystem::SmallFilesystem(int megabytes)
    : m_folder(makeTempFolder())
{
    const std::string options = "size=" + std::to_string(megabytes) + "m,mode=0700";
    if (::mount("tmpfs", m_folder.c_str(), "tmpfs", 0, options.c_str()) == 0)
        m_mounted = true;
    else
        m_reason = std::string("a file system of its own cannot be mounted here (") + std::strerror(errno)
                   + "; it takes root)";
}

SmallFilesystem::~SmallFilesystem()
{
    if (m_mounted)
        ::umount2(m_folder.c_str(), MNT_DETACH);
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
}

void SmallFilesystem::fill(long long leave)
{
    const std::string path = m_folder + "/.filler";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path);
    std::vector<char> block(65536, 'x');
    // Large blocks first, then single bytes for the last partial page.
    for (size_t size = block.size(); size > 0; size /= 2) {
        while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
        }
    }
    // A tmpfs frees the pages a shorter file no longer holds.
    if (leave > 0) {
        const off_t size = ::lseek(fd, 0, SEEK_END);
        if (size < 0 || ::ftruncate(fd, size > leave ? size - leave : 0) != 0) {
            ::close(fd);
            throw std::runtime_error("cannot shorten " + path);
        }
    }
    ::fsync(fd);
    ::close(fd);
}

void SmallFilesystem::freeUp()
{
    std::error_code ec;
    std::filesystem::remove(m_folder + "/.filler", ec);
}

void removeTemplates()
{
    templates().remove();
}

void prepareEmbeddedEngine()
{
    if (std::getenv("FIREBIRD_LOCK"))
        return;
    const std::filesystem::path standard = "/tmp/firebird";
    std::error_code ec;
    if (std::filesystem::exists(standard, ec) ? access(standard.c_str(), W_OK) == 0 : access("/tmp", W_OK) == 0)
        return;
    const char *base = std::getenv("TMPDIR");
    const std::string own = std::string(base && *base ? base : "/tmp") + "/vimo-firebird-" + std::to_string(getuid());
    std::filesystem::create_directories(own, ec);
    setenv("FIREBIRD_LOCK", own.c_str(), 0);
}

TempDatabase::TempDatabase()
    : TempDatabase(Options{})
{
}

TempDatabase::TempDatabase(const Options &options)
{
    prepareEmbeddedEngine();
    m_folder = makeTempFolder();
    m_path = filePath(options.fileName);
    try {
        std::filesystem::copy_file(templates().get(options), m_path);
    } catch (...) {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
        throw;
    }
}

TempDatabase::~TempDatabase()
{
    std::error_code ec; // a folder left behind in /tmp is no reason to fail a test
    std::filesystem::remove_all(m_folder, ec);
}

std::string TempDatabase::filePath(std::string_view name) const
{
    return m_folder + "/" + std::string(name);
}

ConnectParams TempDatabase::params(std::string_view serverCharSet) const
{
    ConnectParams p;
    p.database = m_path;
    p.userName = "SYSDBA";
    p.serverCharSet = std::string(serverCharSet);
    return p;
}

Connection TempDatabase::connect(std::string_view serverCharSet) const
{
    Connection c(params(serverCharSet));
    c.open();
    return c;
}

} // namespace vimo::db::testing
