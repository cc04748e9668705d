// The folders of a test process (its data folder and its test databases'
// folders) go however the process ends: a bare ctest run stopped by a
// TERM, a timeout's KILL, a crash.

#include "doczekaj.h"
#include "folder_danych.h"

#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <signal.h>
#include <unistd.h>

namespace {

// The child's side: a test database, both folders said, then waiting to be
// ended.
TEST(PomocnikFolderu, DISABLED_TrzymaFoldery)
{
    const vimo::db::testing::TempDatabase baza;
    // The embedded engine takes a TERM or an INT for a shutdown of its own;
    // here each ends the process, as it does one without the engine.
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    std::printf("dane=%s\nbaza=%s\n", std::getenv("XDG_DATA_HOME"), baza.folder().c_str());
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
}

TEST(FolderDanychTestow, TheFoldersOfATestGoHoweverItsProcessEnds)
{
    for (const int sygnal : {SIGTERM, SIGINT, SIGKILL, SIGSEGV}) {
        SCOPED_TRACE(::strsignal(sygnal));
        QProcess p;
        p.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                {QStringLiteral("--gtest_filter=PomocnikFolderu.DISABLED_TrzymaFoldery"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(p.waitForStarted(30000)) << p.errorString().toStdString();
        QByteArray wyjscie;
        QString dane;
        QString baza;
        QElapsedTimer zegar;
        zegar.start();
        while (baza.isEmpty() && p.state() == QProcess::Running && !zegar.hasExpired(60000)) {
            p.waitForReadyRead(100);
            wyjscie += p.readAllStandardOutput();
            for (const QByteArray &w : wyjscie.split('\n')) {
                if (w.startsWith("dane="))
                    dane = QString::fromLocal8Bit(w.mid(5));
                else if (w.startsWith("baza=") && wyjscie.endsWith('\n'))
                    baza = QString::fromLocal8Bit(w.mid(5));
            }
        }
        ASSERT_FALSE(baza.isEmpty()) << "the test process named no folders: " << wyjscie.toStdString();
        ASSERT_TRUE(QFile::exists(dane) && QFile::exists(baza)) << wyjscie.toStdString();
        ASSERT_EQ(::kill(pid_t(p.processId()), sygnal), 0);
        ASSERT_TRUE(p.waitForFinished(60000)) << "the test process did not end";
        EXPECT_TRUE(vimo::testing::doczekaj([&] { return !QFile::exists(dane) && !QFile::exists(baza); },
                                            std::chrono::seconds(60)))
            << dane.toStdString() << " or " << baza.toStdString() << " stayed";
    }
}

} // namespace
