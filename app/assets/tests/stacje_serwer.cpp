// Two workstations posting the same month's depreciation at once through a
// Firebird server (the private instance of the book's test fixture).

#include "amortyzacja.h"
#include "baza_srodkow.h"

#include <vimo/db/testing/tempdatabase.h>

#include <globalne_testowe.h>

#include <gtest/gtest.h>
#include <serwer_testowy.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace vimo;
namespace fs = std::filesystem;

namespace {

// Runs five rounds; in each, two threads post the same asset and amount for May 2024, and the
// round passes when one wins and the other is told why it lost.
TEST(AmortyzacjaStacjeTest, OfTwoStationsPostingOneMonthAtOnceOnlyOneSucceeds)
{
    const vimo::testing::BazaSerweraTestowego naSerwerze = vimo::testing::bazaSerweraTestowego("amortyzacja");
    // A filled pominiecie skips the test, while a filled blad fails it.
    if (!naSerwerze.pominiecie.empty())
        GTEST_SKIP() << naSerwerze.pominiecie;
    ASSERT_EQ(naSerwerze.blad, "");
    const std::string plik = naSerwerze.plik;
    const db::ConnectParams params = naSerwerze.params;
    db::CreateParams cp;
    cp.connect = params;
    db::Connection f = db::Connection::create(cp);
    testy::zbudujFirme(f);
    // okres and login_operatora are globals, so they are set before any thread starts.
    okres = rokres{2024, 5};
    login_operatora = QStringLiteral("ADM");
    const int ks = f.queryValue("SELECT MIN(id) FROM ksiegi").toInt();
    const int id = Tdm::get_id(QStringLiteral("sr_trw"), f);
    f.execute("INSERT INTO sr_trw (id, rok, opis, mc5, skasowany) VALUES (?, 2024, 'Auto', 100, 'N')", {id});

    for (int runda = 0; runda < 5; ++runda) {
        // Marks the previous round's entry as deleted, so the month is free to post again; the
        // count below ignores rows marked 'T'.
        f.execute("UPDATE kpr SET skasowany='T' WHERE coto=3");
        std::atomic<int> start{0};
        std::atomic<int> udane{0};
        std::vector<QString> odmowy(2);
        // Each station has its own connection and Tdm, and writes only its own slot of odmowy, so
        // the vector needs no lock.
        auto stacja = [&](int nr) {
            db::Connection c(params);
            c.open();
            Tdm dm;
            dm.FBCONNf = &c;
            const srodki::rdo_zaksiegowania wpis = srodki::do_zaksiegowania(2024, 5, 1, *Money::parse("100"));
            // Both threads wait here until the other is connected too. Without this the quicker
            // one could finish before the other began, and nothing would collide.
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
        // The winner leaves its slot empty, so the refusal is in the other one.
        const QString odmowa = odmowy[0].isEmpty() ? odmowy[1] : odmowy[0];
        EXPECT_TRUE(odmowa.contains(QStringLiteral("jest już zaksięgowana"))) << odmowa.toStdString();
    }
    f.close();
    std::error_code ec;
    fs::remove(plik, ec);
}

} // namespace
