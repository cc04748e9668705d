#pragma once

// A database of a multi-station test on the private Firebird server of this
// run of the tests (the fixture `serwer_fb` of app/book starts it and names
// its folder in VIMO_SERWER_FB; each run has a server of its own).

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

namespace vimo::testing {

struct BazaSerweraTestowego
{
    db::ConnectParams params;   // through the server, over TCP
    std::string plik;           // the database file on the server's side
    std::string pominiecie;     // no server installed outside CI: the test is skipped with it
    std::string blad;           // the test fails with it
};

// The first line of a file of the server's folder (its port, its password).
inline std::string liniaSerwera(const std::filesystem::path &p)
{
    std::ifstream f(p);
    std::string s;
    std::getline(f, s);
    return s;
}

// Where database `nazwa` of this process lies on the server, and how to
// reach it (a file left by an earlier run of the same name is removed).
inline BazaSerweraTestowego bazaSerweraTestowego(const std::string &nazwa)
{
    namespace fs = std::filesystem;
    BazaSerweraTestowego b;
    const char *folder = std::getenv("VIMO_SERWER_FB");
    if (!folder || !*folder) {
        b.blad = "VIMO_SERWER_FB is not set: run through ctest, whose fixture starts the server";
        return b;
    }
    const fs::path serwer = db::testing::runFolder(folder);
    if (serwer.empty()) {
        b.blad = std::string("no test server of this run under ") + folder;
        return b;
    }
    if (fs::exists(serwer / "brak_serwera")) {
        if (std::getenv("CI"))
            b.blad = "firebird3.0-server is not installed; CI must install it (scripts/install-deps.sh)";
        else
            b.pominiecie = "firebird3.0-server is not installed: the multi-station test did not run";
        return b;
    }
    if (!fs::exists(serwer / "port")) {
        b.blad = "the test server did not start: see " + (serwer / "serwer.log").string();
        return b;
    }
    b.plik = (serwer / "bazy" / (nazwa + "_" + std::to_string(::getpid()) + ".fdb")).string();
    fs::remove(b.plik);
    b.params.database = "127.0.0.1/" + liniaSerwera(serwer / "port") + ":" + b.plik;
    b.params.password = liniaSerwera(serwer / "haslo");
    return b;
}

// A database made once per process on this run's server, kept there as a
// closed file (wzor_<pid>.fdb beside the tests' databases), for the tests
// that each start from the same new database: `kopiuj` gives a test's file
// a copy of it instead of making it again (a firm database's structure pass
// is a second or more of the server's work a test). The copy is taken while
// no attachment holds the template, so it is a whole database of its own,
// which the test alone changes and removes. The template goes with the
// process (and with the server's folder, were the process killed).
class WzorBazySerwera
{
public:
    // `zbuduj` makes the template on its new attachment (throws when it cannot).
    explicit WzorBazySerwera(std::function<void(db::Connection &)> zbuduj) : m_zbuduj(std::move(zbuduj)) {}
    ~WzorBazySerwera()
    {
        std::error_code ec;
        if (!m_plik.empty())
            std::filesystem::remove(m_plik, ec);
    }
    WzorBazySerwera(const WzorBazySerwera &) = delete;
    WzorBazySerwera &operator=(const WzorBazySerwera &) = delete;

    // Database `b` (no file yet) made a copy of the template, which is made
    // at the first call; what failed, empty when it is done.
    std::string kopiuj(const BazaSerweraTestowego &b)
    {
        namespace fs = std::filesystem;
        if (m_plik.empty()) {
            const std::string plik = (fs::path(b.plik).parent_path() / ("wzor_" + std::to_string(::getpid()) + ".fdb")).string();
            std::error_code ec;
            fs::remove(plik, ec);
            db::CreateParams cp;
            cp.connect = b.params;
            // "127.0.0.1/<port>:<file>": the server's address kept, the file the template's
            cp.connect.database = b.params.database.substr(0, b.params.database.find(':') + 1) + plik;
            try {
                db::Connection c = db::Connection::create(cp);
                m_zbuduj(c);
                c.close();
            } catch (const std::exception &e) {
                fs::remove(plik, ec);
                return std::string("the template database was not made: ") + e.what();
            }
            // Copied only once the server holds the file no more: its last
            // attachment gone, the server may still be closing it.
            const fs::path serwer = fs::path(b.plik).parent_path().parent_path();
            if (const std::string blad = czekajNaZamkniecie(serwer, plik); !blad.empty()) {
                fs::remove(plik, ec);
                return blad;
            }
            m_plik = plik;
        }
        std::error_code ec;
        if (!std::filesystem::copy_file(m_plik, b.plik, ec))
            return "the template database " + m_plik + " was not copied to " + b.plik + ": " + ec.message();
        return {};
    }

private:
    // Waits until the server of folder `serwer` has no descriptor of `plik` open.
    static std::string czekajNaZamkniecie(const std::filesystem::path &serwer, const std::string &plik)
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path cel = fs::canonical(plik, ec);
        const std::string pid = liniaSerwera(serwer / "pid");
        if (ec || pid.empty())
            return "the template database " + plik + ": no server's pid in " + serwer.string();
        for (int proba = 0; proba < 1500; ++proba) {
            bool otwarty = false;
            for (const auto &d : fs::directory_iterator(fs::path("/proc") / pid / "fd", ec)) {
                std::error_code e2;
                if (fs::read_symlink(d.path(), e2) == cel) {
                    otwarty = true;
                    break;
                }
            }
            if (!otwarty)
                return {};
            ::usleep(20000);
        }
        return "the server still held the template database " + plik + " 30 s after its last attachment";
    }

    std::function<void(db::Connection &)> m_zbuduj;
    std::string m_plik;
};

} // namespace vimo::testing
