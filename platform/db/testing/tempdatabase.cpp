#include <vimo/db/testing/tempdatabase.h>

#include <cstdlib>
#include <filesystem>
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
    CreateParams create;
    create.connect = params();
    create.pageSize = options.pageSize;
    create.defaultCharSet = options.defaultCharSet;
    create.forcedWrites = false; // a test's file is thrown away
    try {
        Connection::create(create).close();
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
