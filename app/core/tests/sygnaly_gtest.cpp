// SIGTERM and SIGINT reach the program's orderly end, also after the
// embedded engine has installed its own handlers.

#include "sygnaly.h"

#include <vimo/db/testing/tempdatabase.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <csignal>

using namespace vimo;

namespace {

extern "C" void obcy(int) {}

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
    ::raise(SIGTERM);
    EXPECT_TRUE(czekaj([&] { return wywolan == 1; }));
}
