// Two workstations posting the same month's depreciation at once through a
// Firebird server (the private instance of the book's test fixture).

#include "amortyzacja.h"
#include "baza_srodkow.h"

#include <vimo/db/testing/tempdatabase.h>

#include <globalne_testowe.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace vimo;
namespace fs = std::filesystem;

namespace {

std::string czytaj(const fs::path &p)
{
    std::ifstream f(p);
    std::string s;
    std::getline(f, s);
    return s;
}

TEST(AmortyzacjaStacjeTest, OfTwoStationsPostingOneMonthAtOnceOnlyOneSucceeds)
{
    const char *folder = std::getenv("VIMO_SERWER_FB");
    ASSERT_TRUE(folder && *folder) << "VIMO_SERWER_FB is not set: run through ctest, whose fixture starts the server";
    // The server of this run: another run on the tree has its own.
    const fs::path serwer = db::testing::runFolder(folder);
    ASSERT_FALSE(serwer.empty()) << "no test server of this run under " << folder;
    if (fs::exists(serwer / "brak_serwera")) {
        if (std::getenv("CI"))
            FAIL() << "firebird3.0-server is not installed; CI must install it (scripts/install-deps.sh)";
        GTEST_SKIP() << "firebird3.0-server is not installed: the multi-station test did not run";
    }
    ASSERT_TRUE(fs::exists(serwer / "port")) << "the test server did not start: see " << (serwer / "serwer.log");
    const std::string plik = (serwer / "bazy" / ("amortyzacja_" + std::to_string(::getpid()) + ".fdb")).string();
    fs::remove(plik);
    db::ConnectParams params;
    params.database = "127.0.0.1/" + czytaj(serwer / "port") + ":" + plik;
    params.password = czytaj(serwer / "haslo");
    db::CreateParams cp;
    cp.connect = params;
    db::Connection f = db::Connection::create(cp);
    testy::zbudujFirme(f);
    okres = rokres{2024, 5};
    login_operatora = QStringLiteral("ADM");
    const int ks = f.queryValue("SELECT MIN(id) FROM ksiegi").toInt();
    const int id = Tdm::get_id(QStringLiteral("sr_trw"), f);
    f.execute("INSERT INTO sr_trw (id, rok, opis, mc5, skasowany) VALUES (?, 2024, 'Auto', 100, 'N')", {id});

    for (int runda = 0; runda < 5; ++runda) {
        f.execute("UPDATE kpr SET skasowany='T' WHERE coto=3");
        std::atomic<int> start{0};
        std::atomic<int> udane{0};
        std::vector<QString> odmowy(2);
        auto stacja = [&](int nr) {
            db::Connection c(params);
            c.open();
            Tdm dm;
            dm.FBCONNf = &c;
            const srodki::rdo_zaksiegowania wpis = srodki::do_zaksiegowania(2024, 5, 1, *Money::parse("100"));
            ++start;
            while (start < 2)
                std::this_thread::yield();
            const ksiega::Wynik w = srodki::zaksieguj(dm, c, raktywna_ksiega{ks, 0, QString()}, 2024, 5, 31, wpis,
                                                      {{id, *Money::parse("100"), QStringLiteral("Auto")}});
            if (w.ok)
                ++udane;
            else
                odmowy[nr] = w.text;
        };
        std::thread a(stacja, 0), b(stacja, 1);
        a.join();
        b.join();
        EXPECT_EQ(udane.load(), 1) << runda;
        EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM kpr WHERE coto=3 AND skasowany<>'T'").toInt(), 1) << runda;
        const QString odmowa = odmowy[0].isEmpty() ? odmowy[1] : odmowy[0];
        EXPECT_TRUE(odmowa.contains(QStringLiteral("jest już zaksięgowana"))) << odmowa.toStdString();
    }
    f.close();
    std::error_code ec;
    fs::remove(plik, ec);
}

} // namespace
