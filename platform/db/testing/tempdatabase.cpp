#include <vimo/db/testing/tempdatabase.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace vimo::db::testing {

namespace {

std::string makeTempFolder()
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vimo-db-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "cannot create " + pattern);
    return pattern;
}

// The process's template files, kept in one folder until the process ends.
class Templates
{
public:
    ~Templates()
    {
        std::error_code ec;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ec);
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
