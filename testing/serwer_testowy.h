#pragma once

// A database of a multi-station test on the private Firebird server of this
// run of the tests (the fixture `serwer_fb` of app/book starts it and names
// its folder in VIMO_SERWER_FB; each run has a server of its own).

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

} // namespace vimo::testing
