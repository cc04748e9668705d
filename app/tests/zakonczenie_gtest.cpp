// The program's end measured on the program itself: a real process on a
// fresh data folder, ended by SIGTERM as the system's shutdown ends it.

#include <okna_testowe.h>
#include <start_programu.h>
#include <tdm.h>

#include <vimo/db/db.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

using namespace vimo;

namespace {

constexpr qint64 kNaKoniec = 1000;

// The version the program keeps in its database, as its main window forms it.
QString wersjaProgramu()
{
    const QStringList c = QStringLiteral(VIMO_WERSJA).split(u'.');
    return QString::asprintf("%2d.%.2d.%.3d", c.value(0).toInt(), c.value(1).toInt(), c.value(2).toInt());
}

// Whether one of the process's threads bears the name.
bool maWatek(qint64 pid, const QByteArray &nazwa)
{
    const QDir watki(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &w : watki.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(watki.filePath(w + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == nazwa)
            return true;
    }
    return false;
}

template <class Warunek>
bool czekaj(Warunek w, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!w()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace

struct ZakonczenieProgramu : ::testing::Test
{
    QTemporaryDir folder;
    QProcess program;

    QString baza() const { return folder.filePath(QStringLiteral("baza/vimo_qx.fdb")); }

    void uruchom()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VIMO_HOME"), folder.path());
        env.insert(QStringLiteral("VIMO_PROTECT_KEY"), folder.filePath(QStringLiteral("k.key")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(folder.path());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(VIMO_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10000)) << qPrintable(program.errorString());
    }

    // SIGTERM, and the milliseconds until the process is gone.
    qint64 zakonczSygnalem()
    {
        QElapsedTimer t;
        t.start();
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        EXPECT_TRUE(program.waitForFinished(10000));
        const qint64 ms = t.elapsed();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        return ms;
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }
};

TEST_F(ZakonczenieProgramu, SigtermEndsWithinASecondAndLeavesTheStationFree)
{
    ASSERT_TRUE(folder.isValid());
    // The first start makes its database and waits on "Nowa wersja
    // programu": the signal ends it there too.
    uruchom();
    ASSERT_TRUE(czekaj([&] { return QFile::exists(baza()); }));
    const qint64 przyPierwszym = zakonczSygnalem();
    EXPECT_LT(przyPierwszym, kNaKoniec);

    // The structure the accepted message would have built, then a start
    // that goes on to register the station and run the heartbeat.
    {
        Tdm d;
        vimo::testing::OknaTestowe okna;
        d.ustawOkna(&okna);
        dane_bazy.baza = baza();
        dane_bazy.user = QStringLiteral("SYSDBA");
        dane_bazy.password.clear();
        dane_bazy.host.clear();
        db::Connection conn(Tdm::parametry_bazy(dane_bazy, "UTF8"));
        conn.open();
        d.FBCONNm = &conn;
        StartProgramu start(d);
        ASSERT_EQ(start.wersjaIStruktura(QStringLiteral("00.00.0000"), wersjaProgramu(), false),
                  StartProgramu::Wynik::Dalej);
        d.FBCONNm = nullptr;
        d.ustawOkna(nullptr);
        conn.close();
    }
    uruchom();
    const qint64 pid = program.processId();
    ASSERT_TRUE(czekaj([&] { return maWatek(pid, "watek_2") || program.state() == QProcess::NotRunning; }));
    ASSERT_EQ(program.state(), QProcess::Running) << "the second start ended by itself";
    const qint64 zSercem = zakonczSygnalem();
    EXPECT_LT(zSercem, kNaKoniec);

    // Nothing holds the database, and no workstation is left alive in it.
    db::Connection conn(Tdm::parametry_bazy(dane_bazy, "UTF8"));
    ASSERT_NO_THROW(conn.open());
    const auto stacje = conn.query("SELECT id, zywy FROM komputery_qx");
    ASSERT_FALSE(stacje.empty()) << "the second start registered its station";
    for (const auto &s : stacje.rows) {
        const db::Value &zywy = s.at(1);
        EXPECT_TRUE(zywy.isNull() || zywy.toTimestamp().isDayZero()) << "station " << s.at(0).toInt();
    }
    conn.close();
}
