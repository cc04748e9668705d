// The folders of a test process (its data folder and every temporary
// folder it makes in TMPDIR) go however the process ends: a bare ctest run
// stopped by a TERM, a timeout's KILL, a crash.

#include "doczekaj.h"
#include "folder_danych.h"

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

// The child's side: a test database's kind of folder made as TempDatabase
// makes it, both folders said, then waiting to be ended.
TEST(PomocnikFolderu, DISABLED_TrzymaFoldery)
{
    const char *tmp = std::getenv("TMPDIR");
    std::string wzor = std::string(tmp && *tmp ? tmp : "/tmp") + "/vimo-db-XXXXXX";
    ASSERT_TRUE(::mkdtemp(wzor.data()));
    std::printf("dane=%s\nbaza=%s\n", std::getenv("XDG_DATA_HOME"), wzor.c_str());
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
        EXPECT_TRUE(baza.startsWith(dane + u'/')) << "a temporary folder outside the test's own: " << baza.toStdString();
        ASSERT_EQ(::kill(pid_t(p.processId()), sygnal), 0);
        ASSERT_TRUE(p.waitForFinished(60000)) << "the test process did not end";
        EXPECT_TRUE(vimo::testing::doczekaj([&] { return !QFile::exists(dane) && !QFile::exists(baza); },
                                            std::chrono::seconds(60)))
            << dane.toStdString() << " or " << baza.toStdString() << " stayed";
    }
}

} // namespace
