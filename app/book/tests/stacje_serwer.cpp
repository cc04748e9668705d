// Several workstations posting into one firm through a Firebird server
// (the private instance the test fixture starts on 127.0.0.1).

#include "baza_firmy.h"
#include "dokumenty.h"
#include "ksiegowanie.h"
#include "obsluga_bazy.h"

#include <vimo/db/testing/tempdatabase.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <map>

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

class StacjeSerweraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char *folder = std::getenv("VIMO_SERWER_FB");
        ASSERT_TRUE(folder && *folder) << "VIMO_SERWER_FB is not set: run through ctest, whose fixture starts the server";
        // The server of this run: another run on the tree has its own.
        serwer = db::testing::runFolder(folder);
        ASSERT_FALSE(serwer.empty()) << "no test server of this run under " << folder;
        if (fs::exists(serwer / "brak_serwera")) {
            if (std::getenv("CI"))
                FAIL() << "firebird3.0-server is not installed; CI must install it (scripts/install-deps.sh)";
            GTEST_SKIP() << "firebird3.0-server is not installed (/usr/sbin/firebird missing): "
                            "the multi-station tests did not run";
        }
        ASSERT_TRUE(fs::exists(serwer / "port")) << "the test server did not start: see " << (serwer / "serwer.log");
        // A parameterised test's name holds a "/": not a folder of the file.
        std::string nazwa = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(nazwa.begin(), nazwa.end(), '/', '_');
        plik = (serwer / "bazy" / (nazwa + "_" + std::to_string(::getpid()) + ".fdb")).string();
        fs::remove(plik);
        params.database = "127.0.0.1/" + czytaj(serwer / "port") + ":" + plik;
        params.password = czytaj(serwer / "haslo");
        db::CreateParams cp;
        cp.connect = params;
        f = db::Connection::create(cp);
        // The firm database the structure pass makes, through the server.
        ASSERT_EQ(f.queryValue("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID=CURRENT_CONNECTION")
                      .toTrimmed(),
                  "TCPv4");
        if (zBaza())
            testy::zbudujBazeFirmy(f, log.filePath("vimo_update.log"));
    }

    // Whether the firm's structure is made (a test of the server's services needs none).
    virtual bool zBaza() const { return true; }

    void TearDown() override
    {
        if (f.isOpen()) {
            f.close();
        }
        std::error_code ec;
        fs::remove(plik, ec);
    }

    std::unique_ptr<QProcess> stacja(int ile, int ziarno, const QString &prefiks)
    {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(VIMO_BOOK_STACJA));
        p->setArguments({QString::fromStdString(params.database), QString::fromStdString(params.password),
                         QString::number(ile), QString::number(ziarno), prefiks});
        p->start();
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    static int zaksiegowane(const QByteArray &wyjscie)
    {
        return static_cast<int>(wyjscie.count("OK "));
    }

    // Every book number 1..n once in date order, every register month
    // numbered 1..m in date order, every sale with exactly one register row.
    void sprawdzSpojnosc(int64_t oczekiwaneWpisy)
    {
        const auto k = f.query("SELECT lp_kpr FROM kpr WHERE NOT skasowany='T' ORDER BY data_kpr, id");
        ASSERT_EQ(static_cast<int64_t>(k.rows.size()), oczekiwaneWpisy);
        for (size_t i = 0; i < k.rows.size(); ++i)
            ASSERT_EQ(k.rows[i][0].toInt64(), static_cast<int64_t>(i + 1)) << "book position " << i;
        const auto r = f.query("SELECT EXTRACT(MONTH FROM data_rej), lp_rej FROM rej WHERE typ_rej='S'"
                               " AND NOT skasowany='T' ORDER BY data_rej, id");
        ASSERT_EQ(static_cast<int64_t>(r.rows.size()), oczekiwaneWpisy);
        std::map<int, int64_t> ostatni;
        for (const auto &w : r.rows) {
            const int mc = w[0].toInt();
            ASSERT_EQ(w[1].toInt64(), ++ostatni[mc]) << "month " << mc;
        }
        EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM kpr k WHERE (SELECT COUNT(*) FROM rej r WHERE r.id_wkpr=k.id)<>1")
                      .toInt64(),
                  0);
        EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM rej r WHERE NOT EXISTS (SELECT 1 FROM kpr k WHERE k.id=r.id_wkpr)")
                      .toInt64(),
                  0);
        // A book row and its register row carry the same amounts.
        EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM kpr k JOIN rej r ON r.id_wkpr=k.id WHERE r.netto_a<>k.sprzedaz")
                      .toInt64(),
                  0);
    }

    fs::path serwer;
    std::string plik;
    db::ConnectParams params;
    db::Connection f;
    db::testing::TempDatabase log;
};

TEST_F(StacjeSerweraTest, TwoStationsPostingAtOnceKeepEveryNumberOnce)
{
    constexpr int kIle = 500;
    auto a = stacja(kIle, 17, QStringLiteral("A/"));
    auto b = stacja(kIle, 29, QStringLiteral("B/"));
    for (auto *p : {a.get(), b.get()}) {
        ASSERT_TRUE(p->waitForFinished(480000)) << "a station did not finish";
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        EXPECT_EQ(zaksiegowane(p->readAllStandardOutput()), kIle);
    }
    sprawdzSpojnosc(2 * kIle);
    EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM kpr WHERE dowod STARTING WITH 'A/'").toInt64(), kIle);
    EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM kpr WHERE dowod STARTING WITH 'B/'").toInt64(), kIle);
}

// One station alone and four stations posting into one book: every posting
// goes in at its first try from the form's point of view (a station stops at
// the first one refused), and the throughput is reported, so that the two
// can be compared (bench/stacje_serwer.sh). VIMO_STACJE_ILE sets the postings
// per station (300 for the measurement; fewer by default, so that the run
// stays short).
class StacjeNaRaz : public StacjeSerweraTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(StacjeNaRaz, PostingsIntoOneBookAreNeverRefused)
{
    const int kStacje = GetParam();
    const int kIle = qEnvironmentVariableIntValue("VIMO_STACJE_ILE") > 0 ? qEnvironmentVariableIntValue("VIMO_STACJE_ILE")
                                                                          : 25;
    QElapsedTimer czas;
    czas.start();
    std::vector<std::unique_ptr<QProcess>> stacje;
    for (int i = 0; i < kStacje; ++i)
        stacje.push_back(stacja(kIle, 41 + 10 * i, QStringLiteral("S%1/").arg(i)));
    for (auto &p : stacje) {
        ASSERT_TRUE(p->waitForFinished(480000)) << "a station did not finish";
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        EXPECT_EQ(zaksiegowane(p->readAllStandardOutput()), kIle);
    }
    const double sekundy = double(czas.elapsed()) / 1000.0;
    // With the point whatever the locale: bench/stacje_serwer.sh reads the rate.
    std::printf("%d stations x %d postings: %s s, %s postings/s\n", kStacje, kIle,
                qPrintable(QString::number(sekundy, 'f', 1)), qPrintable(QString::number(kStacje * kIle / sekundy, 'f', 1)));
    sprawdzSpojnosc(int64_t{kStacje} * kIle);
}

INSTANTIATE_TEST_SUITE_P(Stacje, StacjeNaRaz, ::testing::Values(1, 4),
                         [](const ::testing::TestParamInfo<int> &i) { return std::to_string(i.param); });

// A restore through the server from a backup cut short: the server's tool
// stops with the service's success and leaves its half-made database on the
// server's disk, where the program cannot remove it; the services drop it.
class UslugiSerweraTest : public StacjeSerweraTest
{
protected:
    bool zBaza() const override { return false; }
};

TEST_F(UslugiSerweraTest, ARestoreOnTheServerFromABackupCutShortLeavesNoFile)
{
    f.execute("CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY, opis VARCHAR(200))");
    f.execute("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 3000) DO BEGIN"
              " INSERT INTO t VALUES (:i, 'wpis ' || :i); i = i + 1; END END");
    rdanebazy dane;
    dane.host = QString::fromStdString("127.0.0.1/" + czytaj(serwer / "port"));
    dane.user = QStringLiteral("SYSDBA");
    dane.password = QString::fromStdString(params.password);
    const fs::path kopia = serwer / "bazy" / ("kopia_" + std::to_string(::getpid()) + ".fbk");
    db::ServiceManager(parametry_uslug(dane, dane.host.toStdString())).backup(plik, kopia.string());
    const auto pelna = fs::file_size(kopia);
    fs::resize_file(kopia, pelna / 2);
    const fs::path cel = serwer / "bazy" / ("odtworzona_" + std::to_string(::getpid()) + ".fdb");
    const WynikObslugi w = OdtworzenieBazy::odtworz(dane, QString::fromStdString(kopia.string()),
                                                    QString::fromStdString(cel.string()));
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.blad.contains(QStringLiteral("jest niepełny albo uszkodzony"))) << w.blad.toStdString();
    EXPECT_FALSE(fs::exists(cel)) << "the half-made database stayed on the server";
    fs::remove(kopia);
}

TEST_F(StacjeSerweraTest, AStationKilledWhilePostingLeavesNoHalfPosting)
{
    // A station stopped inside a posting: its book row is written and
    // numbered when the register insert hangs in this trigger.
    f.execute("CREATE TABLE zwolnij (x INTEGER)");
    f.execute("CREATE TRIGGER rej_wolny FOR rej ACTIVE BEFORE INSERT POSITION 5 AS DECLARE n INTEGER; BEGIN"
              " IF (NEW.dowod STARTING WITH 'WOLNY') THEN WHILE (NOT EXISTS (SELECT 1 FROM zwolnij)) DO n = 0; END");
    auto przed = stacja(40, 5, QStringLiteral("P/"));
    ASSERT_TRUE(przed->waitForFinished(120000));
    ASSERT_EQ(przed->exitCode(), 0) << przed->readAllStandardError().toStdString();

    auto wolna = stacja(1, 7, QStringLiteral("WOLNY/"));
    QElapsedTimer zegar;
    zegar.start();
    int64_t wToku = 0;
    while (zegar.elapsed() < 60000) {
        // The station's insert is running once its statement is active.
        wToku = f.queryValue("SELECT COUNT(*) FROM MON$STATEMENTS s JOIN MON$ATTACHMENTS a"
                             " ON a.MON$ATTACHMENT_ID=s.MON$ATTACHMENT_ID WHERE s.MON$STATE=1"
                             " AND a.MON$ATTACHMENT_ID<>CURRENT_CONNECTION")
                     .toInt64();
        if (wToku > 0)
            break;
        QThread::msleep(20);
    }
    ASSERT_GT(wToku, 0) << "the station never reached its register insert";
    wolna->kill();
    ASSERT_TRUE(wolna->waitForFinished(10000));
    EXPECT_EQ(wolna->exitStatus(), QProcess::CrashExit);
    f.execute("INSERT INTO zwolnij VALUES (1)");

    // A station killed at an arbitrary moment of a run of postings.
    auto ubita = stacja(1000, 11, QStringLiteral("U/"));
    int widziane = 0;
    QByteArray wyjscie;
    while (widziane < 25 && ubita->waitForReadyRead(30000)) {
        wyjscie += ubita->readAllStandardOutput();
        widziane = zaksiegowane(wyjscie);
    }
    ASSERT_GE(widziane, 25);
    ubita->kill();
    ASSERT_TRUE(ubita->waitForFinished(10000));
    wyjscie += ubita->readAllStandardOutput();
    widziane = zaksiegowane(wyjscie);

    // The server rolls back what the dead stations left open once it sees
    // their connections gone.
    zegar.restart();
    while (zegar.elapsed() < 60000
           && f.queryValue("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID<>CURRENT_CONNECTION"
                           " AND MON$REMOTE_PROTOCOL IS NOT NULL")
                      .toInt64()
                  > 0)
        QThread::msleep(50);

    EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM kpr WHERE dowod STARTING WITH 'WOLNY'").toInt64(), 0);
    const int64_t u = f.queryValue("SELECT COUNT(*) FROM kpr WHERE dowod STARTING WITH 'U/'").toInt64();
    // The last posting may have committed just before the kill, unreported.
    EXPECT_GE(u, widziane);
    EXPECT_LE(u, widziane + 1);
    sprawdzSpojnosc(40 + u);

    // The firm is not left locked: another station posts at once.
    auto potem = stacja(5, 3, QStringLiteral("Z/"));
    ASSERT_TRUE(potem->waitForFinished(60000));
    EXPECT_EQ(potem->exitCode(), 0) << potem->readAllStandardError().toStdString();
    sprawdzSpojnosc(45 + u);
}

} // namespace
