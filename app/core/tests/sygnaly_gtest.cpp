// SIGTERM and SIGINT reach the program's orderly end, also after the
// embedded engine has installed its own handlers.

#include "klucz_testowy.h"
#include "start_programu.h"
#include "sygnaly.h"
#include "tdm.h"
#include "watek.h"

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <cstdlib>

using namespace vimo;

namespace {

extern "C" void obcy(int) {}

// Every message kept, every question answered yes.
struct OknaSygnalu : Okna
{
    QStringList komunikaty;
    int pytanie(const QString &, const QString &, bool, int, Ikona) override { return 1; }
    void pokaz_info(QObject *, const QString &t, const QString &l1, const QString &, TColor, TColor) override
    {
        komunikaty << t + u'/' + l1;
    }
    void qq(const QString &t) override { komunikaty << t; }
};

bool czekaj(const std::function<bool()> &warunek)
{
    QDeadlineTimer limit(10000);
    while (!warunek() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return warunek();
}

} // namespace

TEST(Sygnaly, EitherSignalEndsOnceOnTheGuiThread)
{
    int argc = 1;
    char nazwa[] = "sygnaly_test";
    char *argv[] = {nazwa, nullptr};
    QCoreApplication app(argc, argv);
    int wywolan = 0;
    {
        ZakonczenieNaSygnal z([&] { ++wywolan; });
        ::raise(SIGTERM);
        EXPECT_TRUE(czekaj([&] { return wywolan == 1; }));
        ::raise(SIGINT);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        EXPECT_EQ(wywolan, 1);
    }
    {
        int drugi = 0;
        ZakonczenieNaSygnal z([&] { ++drugi; });
        ::raise(SIGINT);
        EXPECT_TRUE(czekaj([&] { return drugi == 1; }));
    }
}

TEST(Sygnaly, HandlersAreTakenBackFromTheEngine)
{
    int argc = 1;
    char nazwa[] = "sygnaly_test";
    char *argv[] = {nazwa, nullptr};
    QCoreApplication app(argc, argv);
    int wywolan = 0;
    ZakonczenieNaSygnal z([&] { ++wywolan; });
    EXPECT_TRUE(ZakonczenieNaSygnal::przejete());
    // The engine loads with the first attachment and installs its own.
    db::testing::TempDatabase baza;
    db::Connection c = baza.connect();
    signal(SIGTERM, obcy);
    EXPECT_TRUE(czekaj([] { return ZakonczenieNaSygnal::przejete(); }));
    // Right after a login the program takes them back without waiting for the check.
    signal(SIGINT, obcy);
    z.odzyskaj();
    EXPECT_TRUE(ZakonczenieNaSygnal::przejete());
    ::raise(SIGTERM);
    EXPECT_TRUE(czekaj([&] { return wywolan == 1; }));
}

// What a signal starts: the station unregistered (its alive time cleared),
// the databases closed and the process ended with 0. The end runs in a
// process of its own, on a main database this test looks at afterwards.
TEST(Sygnaly, TheEndUnregistersTheStationAndExits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int argc = 1;
    char nazwa[] = "sygnaly_test";
    char *argv[] = {nazwa, nullptr};
    QCoreApplication app(argc, argv);
    KluczTestowy klucz;
    db::testing::TempDatabase baza;
    // The child process, started again from the top, works on the parent's file.
    const char *zmienna = "VIMO_TEST_BAZA_SYGNALU";
    const bool dziecko = std::getenv(zmienna) != nullptr;
    const std::string sciezka = dziecko ? std::string(std::getenv(zmienna)) : baza.path();
    db::ConnectParams pc = baza.params();
    pc.database = sciezka;
    dane_bazy.baza = QString::fromStdString(sciezka);
    dane_bazy.user = QStringLiteral("SYSDBA");
    dane_bazy.password.clear();
    dane_bazy.host.clear();
    if (!dziecko) {
        db::Connection conn(pc);
        conn.open();
        Tdm d;
        OknaSygnalu okna;
        d.ustawOkna(&okna);
        d.FBCONNm = &conn;
        StartProgramu start{d};
        ASSERT_EQ(start.wersjaIStruktura(QStringLiteral("00.00.0000"), QStringLiteral(" 0.01.000"), false),
                  StartProgramu::Wynik::Dalej);
        d.FBCONNm = nullptr;
        d.ustawOkna(nullptr);
        conn.close();
        qputenv(zmienna, QByteArray::fromStdString(sciezka));
    }
    EXPECT_EXIT(
        {
            db::Connection conn(pc);
            conn.open();
            Tdm d;
            OknaSygnalu okna;
            d.ustawOkna(&okna);
            d.FBCONNm = &conn;
            StartProgramu start{d};
            if (start.zarejestrujStacje(0, QStringLiteral("stacja-sygnalu"), nullptr, 30) != StartProgramu::Wynik::Dalej)
                std::_Exit(3);
            QDeadlineTimer limit(10000);
            while (conn.queryValue("SELECT zywy FROM komputery_qx WHERE komputer='stacja-sygnalu'").isNull()
                   && !limit.hasExpired())
                QThread::msleep(20);
            // The end leaves through _exit, past every destructor: this
            // process's own temporaries (its unused database copy, the
            // templates, key folder and data folder) go first.
            std::error_code ec;
            std::filesystem::remove_all(baza.folder(), ec);
            db::testing::removeTemplates();
            klucz.dir.remove();
            if (const char *dane = std::getenv("XDG_DATA_HOME"))
                std::filesystem::remove_all(dane, ec);
            zakoncz_po_sygnale(d);
        },
        ::testing::ExitedWithCode(0), "");
    qunsetenv(zmienna);
    db::Connection conn(pc);
    conn.open();
    const db::QueryResult r = conn.query("SELECT zywy FROM komputery_qx WHERE komputer='stacja-sygnalu'");
    ASSERT_EQ(r.size(), size_t{1}) << "the child registered its station";
    const db::Value zywy = r.at(0, "zywy");
    EXPECT_TRUE(zywy.isNull() || zywy.toTimestamp().isDayZero());
}
