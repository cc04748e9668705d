// Two workstations approving invoices of one firm at once through a
// Firebird server (the private instance the book's test fixture starts on
// 127.0.0.1): every number of the year is given out once.

#include "faktury.h"

#include <struktura.h>
#include <struktura_upgrade.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>
#include <serwer_testowy.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace vimo;
using namespace vimo::faktury;
namespace fs = std::filesystem;

namespace {

// One station: its own connection, proposing from what it last saw and
// approving, as a user who presses F9 at once.
void stacja(const db::ConnectParams &params, int ile, const char *prefiks, std::atomic<int> &zatwierdzone,
            std::string &blad)
{
    // An exception that left a thread's function would end the whole program through
    // std::terminate, so it is caught here and handed back as text in blad.
    try {
        db::Connection c(params);
        c.open();
        for (int i = 0; i < ile; ++i) {
            Faktura f;
            // The remainders keep the date valid in 2024 for any i: the day never passes 28, so
            // February is no special case. For i = 13 this gives 14.02.2024.
            f.nagl.data_fv = f.nagl.data_wyst = f.nagl.termin = TDate::fromYmd(2024, 1 + i % 12, 1 + i % 28);
            f.nagl.forma = QStringLiteral("przelew");
            f.nagl.nabywca_nzw = QString::fromLatin1(prefiks) + QString::number(i);
            f.nagl.nabywca_adr = QStringLiteral("ul. Długa 1");
            f.nagl.typdok = QStringLiteral("Faktura VAT");
            // The proposal is a step of its own before zatwierdz, so both stations may hold the
            // same number at this point. The clash has to be settled by the approval.
            f.nagl.numer2 = proponujNumer(c, 2024).numer2;
            Linia l;
            l.nazwa = QStringLiteral("Usługa");
            l.jm = QStringLiteral("szt");
            l.ilosc = Money::fromUnits(1);
            l.cn = Money::fromUnits(100);
            l.cb = Money::fromUnits(123);
            l.stvatc = QStringLiteral("23");
            f.linie = {l};
            f.sprzedawca.nazwa = QStringLiteral("Sprzedawca");
            f.sprzedawca.adres = QStringLiteral("ul. Krótka 2");
            const Wynik w = zatwierdz(c, f, QStringLiteral("ST"));
            if (!w.ok) {
                blad = (w.linia1 + u' ' + w.linia2).toStdString();
                return;
            }
            // Both threads add to this counter, hence the atomic. The error texts need no such
            // care, as each station has its own and they are read after the joins.
            ++zatwierdzone;
        }
    } catch (const std::exception &e) {
        blad = e.what();
    }
}

} // namespace

TEST(StacjeFakturTest, TwoStationsApprovingAtOnceGiveEveryNumberOnce)
{
    const vimo::testing::BazaSerweraTestowego naSerwerze = vimo::testing::bazaSerweraTestowego("faktury");
    if (!naSerwerze.pominiecie.empty())
        GTEST_SKIP() << naSerwerze.pominiecie;
    ASSERT_EQ(naSerwerze.blad, "");
    const std::string plik = naSerwerze.plik;
    const db::ConnectParams params = naSerwerze.params;
    db::CreateParams cp;
    cp.connect = params;
    {
        // The inner scope closes the creating connection before the stations open theirs.
        db::Connection f = db::Connection::create(cp);
        ASSERT_TRUE(sprawdzStrukture(f, tabeleBazyFirmy(), "/dev/null"));
    }

    constexpr int kIle = 200;
    std::atomic<int> zatwierdzone{0};
    std::string bladA, bladB;
    // std::thread copies its arguments, so the counter and the error text go through std::ref to
    // reach the caller's own variables.
    std::thread a(stacja, params, kIle, "A", std::ref(zatwierdzone), std::ref(bladA));
    std::thread b(stacja, params, kIle, "B", std::ref(zatwierdzone), std::ref(bladB));
    a.join();
    b.join();
    EXPECT_EQ(bladA, "");
    EXPECT_EQ(bladB, "");
    EXPECT_EQ(zatwierdzone.load(), 2 * kIle);

    db::Connection f(params);
    f.open();
    const auto r = f.query("SELECT numer2 FROM fv_lista ORDER BY numer2");
    ASSERT_EQ(r.rows.size(), size_t(2 * kIle));
    // In sorted order row i must hold i + 1, up to 400. A number given twice or left out shifts
    // the rest: 1, 2, 2 fails at position 2.
    for (size_t i = 0; i < r.rows.size(); ++i)
        ASSERT_EQ(r.rows[i][0].toInt(), int(i + 1)) << "position " << i;
    EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM fv_zawartosc").toInt64(), 2 * kIle);
    EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM fv_lista WHERE nabywca_nzw STARTING WITH 'A'").toInt64(), kIle);
    f.close();
    fs::remove(plik);
}
