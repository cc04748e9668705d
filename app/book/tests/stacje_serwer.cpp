// Several workstations posting into one firm through a Firebird server
// (the private instance the test fixture starts on 127.0.0.1).

#include "baza_firmy.h"
#include "dokumenty.h"
#include "ksiegowanie.h"
#include "obsluga_bazy.h"

#include <vimo/db/testing/tempdatabase.h>

#include <bledy_bazy.h>
#include <dokowanie.h>
#include <doczekaj.h>
#include <okna_testowe.h>
#include <serwer_testowy.h>
#include <tdm.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <arpa/inet.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <map>

using namespace vimo;
using vimo::testing::doczekaj;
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
        if (zBaza()) {
            // The firm database the structure pass makes, through the
            // server, made once for the process: each test starts from its
            // own copy.
            static vimo::testing::WzorBazySerwera wzor([](db::Connection &c) {
                QTemporaryDir log;
                testy::zbudujBazeFirmy(c, log.filePath(QStringLiteral("vimo_update.log")).toStdString());
            });
            vimo::testing::BazaSerweraTestowego b;
            b.params = params;
            b.plik = plik;
            ASSERT_EQ(wzor.kopiuj(b), "");
            f = db::Connection(params);
            f.open();
        } else {
            db::CreateParams cp;
            cp.connect = params;
            f = db::Connection::create(cp);
        }
        ASSERT_EQ(f.queryValue("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID=CURRENT_CONNECTION")
                      .toTrimmed(),
                  "TCPv4");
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
    // The login to the test server, as the program's settings hold it.
    rdanebazy daneSerwera()
    {
        rdanebazy dane;
        dane.host = QString::fromStdString("127.0.0.1/" + czytaj(serwer / "port"));
        dane.user = QStringLiteral("SYSDBA");
        dane.password = QString::fromStdString(params.password);
        return dane;
    }
};

TEST_F(UslugiSerweraTest, ARestoreOnTheServerFromABackupCutShortLeavesNoFile)
{
    f.execute("CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY, opis VARCHAR(200))");
    f.execute("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 3000) DO BEGIN"
              " INSERT INTO t VALUES (:i, 'wpis ' || :i); i = i + 1; END END");
    const rdanebazy dane = daneSerwera();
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
    // The server's tool asked for the backup's next volume meanwhile; the
    // server and its databases go on as they were, to a new attachment too.
    db::Connection c(params);
    c.open();
    EXPECT_EQ(c.queryValue("SELECT COUNT(*) FROM t").toInt64(), 3000);
    c.close();
}

// A good backup the server cannot open (here a name relative to this
// program's folder, which the server resolves in its own, as a server on
// another machine resolves a path of this one): told as a file the server
// must be able to read, never as a damaged backup; given by a path the
// server resolves, the same backup restores whole.
TEST_F(UslugiSerweraTest, ABackupTheServerCannotOpenIsToldAsSuchNotAsDamaged)
{
    f.execute("CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY, opis VARCHAR(200))");
    f.execute("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 300) DO BEGIN"
              " INSERT INTO t VALUES (:i, 'wpis ' || :i); i = i + 1; END END");
    const rdanebazy dane = daneSerwera();
    const std::string pid = std::to_string(::getpid());
    QTemporaryDir tutaj;
    ASSERT_TRUE(tutaj.isValid());
    const fs::path kopia = fs::path(tutaj.path().toStdString()) / "kopia.fbk";
    db::ServiceManager(parametry_uslug(dane, dane.host.toStdString())).backup(plik, kopia.string());
    const QString cel = QString::fromStdString((serwer / "bazy" / ("nieotwarta_" + pid + ".fdb")).string());
    const fs::path dotad = fs::current_path();
    fs::current_path(kopia.parent_path());
    const WynikObslugi w = OdtworzenieBazy::odtworz(dane, QStringLiteral("kopia.fbk"), cel);
    fs::current_path(dotad);
    EXPECT_FALSE(w.ok);
    EXPECT_FALSE(w.celIstnieje);
    const QString polskie = QStringLiteral("[ Serwer bazy danych nie może otworzyć pliku kopii kopia.fbk – baza nie została "
                                           "odtworzona i nie powstał żaden plik. Nie oznacza to, że kopia jest uszkodzona: "
                                           "serwer musi móc ten plik odczytać – podaj ścieżkę, pod którą serwer widzi go na "
                                           "swoim dysku, albo skopiuj kopię do foldera, który serwer może czytać, i odtwórz "
                                           "ją ponownie. (");
    EXPECT_TRUE(w.blad.startsWith(polskie)) << w.blad.toStdString();
    EXPECT_TRUE(w.blad.contains(QStringLiteral("cannot open backup file"))) << w.blad.toStdString();
    EXPECT_FALSE(w.blad.contains(QStringLiteral("niepełny albo uszkodzony"))) << w.blad.toStdString();
    EXPECT_FALSE(fs::exists(cel.toStdString()));
    const WynikObslugi r = OdtworzenieBazy::odtworz(dane, QString::fromStdString(kopia.string()), cel);
    ASSERT_TRUE(r.ok) << r.blad.toStdString();
    db::ConnectParams p = params;
    p.database = "127.0.0.1/" + czytaj(serwer / "port") + ":" + cel.toStdString();
    {
        db::Connection c(p);
        c.open();
        EXPECT_EQ(c.queryValue("SELECT COUNT(*) FROM t").toInt(), 300);
    }
    fs::remove(cel.toStdString());
}

// The settings table of a main database, for the record of a backup.
void tabelaUstawien(db::Connection &c)
{
    c.execute("CREATE TABLE konfiguracja_qx (id BIGINT NOT NULL PRIMARY KEY,"
              " sekcja CHAR(20) CHARACTER SET WIN1250, klucz CHAR(20) CHARACTER SET WIN1250,"
              " wartosc CHAR(600) CHARACTER SET UTF8)");
    c.execute("CREATE GENERATOR konfiguracja_qx_id_gen");
    c.execute("CREATE TRIGGER bi_k FOR konfiguracja_qx ACTIVE BEFORE INSERT POSITION 0 AS"
              " BEGIN IF ((NEW.id IS NULL) OR (NEW.id<=0)) THEN NEW.id = GEN_ID(konfiguracja_qx_id_gen, 1); END");
}

struct CicheOkna : Okna
{
    int pytanie(const QString &, const QString &, bool, int domyslny, Ikona) override { return domyslny; }
    void pokaz_info(QObject *, const QString &, const QString &, const QString &, TColor, TColor) override {}
    void qq(const QString &) override {}
};

// A main database on a server with `wiersze` rows of `szerokosc` characters
// in a table of its own, and the data module and login the login window
// leaves for it: the database named with the server's port, no host apart.
struct BazaNaSerwerze
{
    BazaNaSerwerze(db::Connection &glowna, const std::string &haslo, int wiersze, int szerokosc)
    {
        tabelaUstawien(glowna);
        glowna.execute("CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY, opis VARCHAR(300))");
        glowna.execute("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < " + std::to_string(wiersze)
                       + ") DO BEGIN INSERT INTO t VALUES (:i, LPAD('', " + std::to_string(szerokosc)
                       + ", 'x') || :i); i = i + 1; END END");
        dm.ustawOkna(&okna);
        dm.FBCONNm = &glowna;
        dane.baza = dane.bazafirmy = QString::fromStdString(glowna.params().database);
        dane.user = QStringLiteral("SYSDBA");
        dane.password = QString::fromStdString(haslo);
    }
    CicheOkna okna;
    Tdm dm;
    rdanebazy dane;
};

// The database named as the login window saves it, the server's port in
// front of the path and no host apart: the backup, its restore and the
// housekeeping reach the server the connection reaches.
TEST_F(UslugiSerweraTest, AServerNamedWithItsPortServesBackupRestoreAndHousekeeping)
{
    BazaNaSerwerze b(f, params.password, 500, 20);
    Tdm &dm = b.dm;
    const rdanebazy &dane = b.dane;
    ASSERT_TRUE(dane.baza.startsWith(QStringLiteral("127.0.0.1/"))) << dane.baza.toStdString();
    const QString folder = QString::fromStdString((serwer / "bazy" / ("kopie_" + std::to_string(::getpid()))).string());
    PlikiKopii p;
    const WynikObslugi k = KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), QDate(2024, 5, 5), &p);
    ASSERT_TRUE(k.ok) << k.tekst.toStdString() << " " << k.blad.toStdString();
    EXPECT_EQ(k.tytul, QStringLiteral("Kopia została pomyślnie wykonana."));

    const QString cel = OdtworzenieBazy::cel(dane.baza, p.firmy);
    const WynikObslugi r = OdtworzenieBazy::odtworz(dane, p.firmy, cel);
    ASSERT_TRUE(r.ok) << r.blad.toStdString();
    EXPECT_EQ(r.tekst, QStringLiteral("Zakończono, sprawdź plik: "));
    db::ConnectParams odtworzona = params;
    odtworzona.database = cel.toStdString();
    {
        db::Connection c(odtworzona);
        c.open();
        EXPECT_EQ(c.queryValue("SELECT COUNT(*) FROM t").toInt64(), 500);
        c.execute("DROP TABLE t");
        c.close();
    }
    fs::remove(db::databaseAddress(odtworzona.database).path);

    const WynikObslugi h = porzadkuj_baze(f, dane, nullptr);
    EXPECT_TRUE(h.ok) << h.blad.toStdString();
    EXPECT_EQ(h.tekst, QStringLiteral("Porządkowanie wykonane poprawnie"));
    ASSERT_TRUE(f.isOpen());
    EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM t").toInt64(), 500);
    QDir(folder).removeRecursively();
}

// A server of the test's own (serwer_fb.sh), so that stopping it holds up
// no other test of the run.
class WlasnySerwer
{
public:
    explicit WlasnySerwer(const fs::path &baza) : m_baza(baza)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), {QStringLiteral(VIMO_SERWER_FB_SH), QStringLiteral("start"),
                                         QString::fromStdString(baza.string())});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            m_blad = "the test's own server did not start: " + p.readAll().toStdString();
            return;
        }
        m_folder = baza / std::to_string(::getpid());
        m_pid = std::stoi(czytaj(m_folder / "pid"));
    }
    ~WlasnySerwer()
    {
        QProcess p;
        p.start(QStringLiteral("bash"), {QStringLiteral(VIMO_SERWER_FB_SH), QStringLiteral("stop"),
                                         QString::fromStdString(m_baza.string())});
        p.waitForFinished(120000);
    }
    // Starts it again once a test has ended it, in its folder with its
    // port, password and databases; what failed otherwise.
    std::string wznow()
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), {QStringLiteral(VIMO_SERWER_FB_SH), QStringLiteral("restart"),
                                         QString::fromStdString(m_baza.string())});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            return "the test's own server did not start again: " + p.readAll().toStdString();
        m_pid = std::stoi(czytaj(m_folder / "pid"));
        return {};
    }
    const std::string &blad() const { return m_blad; }
    const fs::path &folder() const { return m_folder; }
    pid_t pid() const { return m_pid; }

private:
    fs::path m_baza;
    fs::path m_folder;
    pid_t m_pid = 0;
    std::string m_blad;
};

// The main database of a server of its own, as a station attaches to it.
db::ConnectParams glownaNaSerwerze(const WlasnySerwer &s)
{
    db::ConnectParams cp;
    cp.database = "127.0.0.1/" + czytaj(s.folder() / "port") + ":" + (s.folder() / "bazy" / "vimo_qx.fdb").string();
    cp.password = czytaj(s.folder() / "haslo");
    return cp;
}

// Stops a process (SIGSTOP, or the signals given, in order) the moment a
// file of that name appears in a folder, and lets one left stopped go on
// (SIGCONT) when asked or at its end, whatever the test did meanwhile.
class Zatrzymanie
{
public:
    Zatrzymanie(pid_t pid, const fs::path &folder, const std::string &nazwa, std::vector<int> sygnaly = {SIGSTOP})
        : m_pid(pid), m_nazwa(nazwa), m_sygnaly(std::move(sygnaly)), m_in(inotify_init1(IN_CLOEXEC))
    {
        if (m_in < 0 || inotify_add_watch(m_in, folder.c_str(), IN_CREATE) < 0)
            m_czekal = "no watch of " + folder.string();
        else
            m_watek = std::thread([this] { czekaj(); });
    }
    ~Zatrzymanie()
    {
        m_koniec = true;
        if (m_watek.joinable())
            m_watek.join();
        if (m_in >= 0)
            ::close(m_in);
        pusc();
    }
    void pusc()
    {
        if (m_zatrzymany.exchange(false))
            ::kill(m_pid, SIGCONT);
    }
    bool zatrzymal() const { return m_bylo; }
    std::string czekal() const
    {
        const std::lock_guard l(m_m);
        return m_czekal.empty() ? "the server made no file " + m_nazwa : m_czekal;
    }

private:
    void czekaj()
    {
        const auto granica = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!m_koniec && std::chrono::steady_clock::now() < granica) {
            pollfd p{m_in, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            alignas(inotify_event) char bufor[4096];
            const ssize_t n = ::read(m_in, bufor, sizeof bufor);
            for (ssize_t i = 0; i < n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(bufor + i);
                if (e->len > 0 && m_nazwa == e->name) {
                    bool wyslane = true;
                    for (const int s : m_sygnaly)
                        wyslane = wyslane && ::kill(m_pid, s) == 0;
                    if (!wyslane) {
                        const std::lock_guard l(m_m);
                        m_czekal = "the process " + std::to_string(m_pid) + " took no signal when " + m_nazwa + " appeared";
                        return;
                    }
                    m_zatrzymany = m_sygnaly.back() == SIGSTOP;
                    m_bylo = true;
                    return;
                }
                i += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
    }
    const pid_t m_pid;
    const std::string m_nazwa;
    const std::vector<int> m_sygnaly;
    const int m_in;
    std::atomic<bool> m_koniec = false;
    std::atomic<bool> m_zatrzymany = false;
    std::atomic<bool> m_bylo = false;
    mutable std::mutex m_m;
    std::string m_czekal;
    std::thread m_watek;
};

// The state letter of process `pid` (R, S, T stopped, Z …); none once it is gone.
std::optional<char> stanProcesu(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s;
    if (!std::getline(f, s))
        return std::nullopt;
    const size_t k = s.rfind(") ");
    if (k == std::string::npos || k + 2 >= s.size())
        return std::nullopt;
    return s[k + 2];
}

// Whether process `pid` has ended: a zombie counts, for the machine's
// init reaps an ended server when it gets to it.
bool zakonczony(pid_t pid)
{
    const std::optional<char> stan = stanProcesu(pid);
    return !stan || *stan == 'Z';
}

// Whether process `pid` is stopped (SIGSTOP).
bool zatrzymany(pid_t pid)
{
    return stanProcesu(pid) == 'T';
}

// Whether process `pid` has the file `plik` open, removed since or not.
bool trzyma(pid_t pid, const std::string &plik)
{
    std::error_code ec;
    for (const fs::directory_entry &d : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code bladLacza;
        const std::string cel = fs::read_symlink(d.path(), bladLacza).string();
        if (!bladLacza && (cel == plik || cel == plik + " (deleted)"))
            return true;
    }
    return false;
}


// What a restore given up for its server's silence says of the file the
// server had begun.
QString plikMozeZostac(const QString &cel)
{
    return QStringLiteral(" Plik ") + cel
           + QStringLiteral(", który serwer zaczął odtwarzać, może pozostać na jego dysku albo zostać tam dokończony, gdy "
                            "serwer podejmie pracę: nie pracuj na nim, a przy ponownym odtworzeniu program zapyta, czy go "
                            "zastąpić.");
}

// A server that stops answering in the middle of a backup and of a
// restore: the wait ends at the setting's bound with a Polish message, no
// file is left of the run, and once the server goes on the program does.
TEST_F(UslugiSerweraTest, AServerThatStopsAnsweringEndsTheWaitAtItsBound)
{
    QTemporaryDir baza;
    ASSERT_TRUE(baza.isValid());
    WlasnySerwer s(baza.path().toStdString());
    ASSERT_TRUE(s.blad().empty()) << s.blad();
    const std::string plikGlownej = (s.folder() / "bazy" / "vimo_qx.fdb").string();
    const db::ConnectParams cp = glownaNaSerwerze(s);
    db::CreateParams nowa;
    nowa.connect = cp;
    nowa.forcedWrites = false;
    db::Connection glowna = db::Connection::create(nowa);
    // Enough for a run the server is stopped in long before its end.
    BazaNaSerwerze b(glowna, cp.password, 40000, 280);
    Tdm &dm = b.dm;
    const rdanebazy &dane = b.dane;
    const QString folder = baza.filePath(QStringLiteral("kopie"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDate dzien(2024, 5, 5);
    const PlikiKopii pliki = KopiaBazy::pliki(folder, 12, dzien);
    const QString polski = QStringLiteral("Serwer bazy danych przestał odpowiadać – praca została przerwana, a baza w "
                                          "użyciu nie została zmieniona. Sprawdź działanie serwera bazy danych i sieć, "
                                          "a potem spróbuj ponownie.");
    const int domyslna = konf.kopia_cisza_sek;
    konf.kopia_cisza_sek = 3;
    {
        Zatrzymanie z(s.pid(), folder.toStdString(), QFileInfo(pliki.glowna).fileName().toStdString() + ".nowa");
        const WynikObslugi w = KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), dzien);
        ASSERT_TRUE(z.zatrzymal()) << z.czekal();
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(w.tekst, QStringLiteral("Błąd wykonywania kopii bezpieczeństwa."));
        EXPECT_EQ(w.blad, QStringLiteral("[") + polski + QStringLiteral("]"));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList()) << "a half-made backup stayed";
    }
    konf.kopia_cisza_sek = domyslna;
    // The server goes on, and so does the program: a whole backup.
    PlikiKopii p;
    const WynikObslugi k = KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), dzien, &p);
    ASSERT_TRUE(k.ok) << k.blad.toStdString();

    const QString cel = OdtworzenieBazy::cel(dane.baza, p.firmy);
    const std::string plikCelu = db::databaseAddress(cel.toStdString()).path;
    // The server stopped before the call begins: the services' attach is
    // held to the bound too, and the call returns while the server is still
    // stopped, the day's pair as it was. (Nothing of the server is awaited
    // before the bound here: the least bound, 1 s, against 3 s where the
    // server works until it is stopped in the middle.)
    konf.kopia_cisza_sek = 1;
    const auto zawartosc = [&] {
        std::map<QString, QByteArray> pliki;
        for (const QFileInfo &i : QDir(folder).entryInfoList(QDir::Files)) {
            QFile f(i.filePath());
            pliki[i.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
        }
        return pliki;
    };
    const auto pelnaPara = zawartosc();
    ASSERT_EQ(pelnaPara.size(), 4u) << "the pair and their digests";
    const struct Wywolanie
    {
        const char *nazwa;
        std::function<WynikObslugi()> wywolaj;
        QString tekst;
        QString blad;
    } naPoczatku[] = {
        {"a backup", [&] { return KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), dzien); },
         QStringLiteral("Błąd wykonywania kopii bezpieczeństwa."), QStringLiteral("[") + polski + QStringLiteral("]")},
        {"a restore", [&] { return OdtworzenieBazy::odtworz(dane, p.firmy, cel); }, QStringLiteral("Wystąpił błąd."),
         QStringLiteral("[ ") + polski + QStringLiteral(" ]")},
    };
    for (const Wywolanie &w : naPoczatku) {
        SCOPED_TRACE(w.nazwa);
        ASSERT_EQ(::kill(s.pid(), SIGSTOP), 0);
        const struct Pusc
        {
            pid_t pid;
            ~Pusc() { ::kill(pid, SIGCONT); }
        } pusc{s.pid()};
        ASSERT_TRUE(doczekaj([&] { return zatrzymany(s.pid()); })) << "the server " << s.pid() << " did not stop";
        QElapsedTimer zegar;
        zegar.start();
        const WynikObslugi r = w.wywolaj();
        const qint64 trwalo = zegar.elapsed();
        EXPECT_TRUE(zatrzymany(s.pid())) << "the call waited for the server to go on";
        // The bound of 1 s and a margin for a loaded machine, far below the
        // client library's own 180 s.
        EXPECT_LT(trwalo, 30000) << "the call returned " << trwalo << " ms after it began";
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.tekst, w.tekst);
        EXPECT_EQ(r.blad.toStdString(), w.blad.toStdString());
        EXPECT_EQ(zawartosc(), pelnaPara) << "the earlier pair changed";
        EXPECT_FALSE(fs::exists(plikCelu));
    }
    konf.kopia_cisza_sek = 3;
    {
        Zatrzymanie z(s.pid(), s.folder() / "bazy", fs::path(plikCelu).filename().string());
        const WynikObslugi w = OdtworzenieBazy::odtworz(dane, p.firmy, cel);
        ASSERT_TRUE(z.zatrzymal()) << z.czekal();
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(w.tekst, QStringLiteral("Wystąpił błąd."));
        // The file the server had begun is named: it may still be made.
        EXPECT_EQ(w.blad, QStringLiteral("[ ") + polski + plikMozeZostac(cel) + QStringLiteral(" ]"));
    }
    konf.kopia_cisza_sek = domyslna;
    // What the stopped server had begun is dropped once it goes on; the live database is as it was.
    EXPECT_TRUE(doczekaj([&] { return !fs::exists(plikCelu); })) << "the half-made restore " << plikCelu << " stayed";
    EXPECT_EQ(glowna.queryValue("SELECT COUNT(*) FROM t").toInt64(), 40000);
    const WynikObslugi r = OdtworzenieBazy::odtworz(dane, p.firmy, cel);
    EXPECT_TRUE(r.ok) << r.blad.toStdString();
    EXPECT_TRUE(fs::exists(plikCelu));
    glowna.close();
}


// A server stopped (SIGSTOP) under the program: the ordinary attach comes
// back within its bound, told in Polish as the server not answering, and so
// does the menu's backup with the default silence bound (the two waiting at
// once), which runs apart from the window's thread: the window's timers tick
// all along and, past a few seconds, the window says the program waits for
// the server. Once the server goes on, the same backup is made.
TEST_F(UslugiSerweraTest, AStoppedServerIsToldAsNotAnsweringAndTheWindowGoesOn)
{
    QTemporaryDir baza;
    ASSERT_TRUE(baza.isValid());
    WlasnySerwer s(baza.path().toStdString());
    ASSERT_TRUE(s.blad().empty()) << s.blad();
    const db::ConnectParams cp = glownaNaSerwerze(s);
    db::CreateParams nowa;
    nowa.connect = cp;
    nowa.forcedWrites = false;
    db::Connection glowna = db::Connection::create(nowa);
    BazaNaSerwerze b(glowna, cp.password, 100, 20);
    const QString folder = baza.filePath(QStringLiteral("kopie"));
    int argc = 1;
    char nazwa[] = "book_stacje_serwer";
    char *argv[] = {nazwa, nullptr};
    std::optional<QCoreApplication> aplikacja;
    if (!QCoreApplication::instance())
        aplikacja.emplace(argc, argv);
    const struct Ustawienia
    {
        rdanebazy dane = dane_bazy;
        QString folder = konf.sciezka_backup;
        int cisza = konf.kopia_cisza_sek;
        ~Ustawienia()
        {
            dane_bazy = dane;
            konf.sciezka_backup = folder;
            konf.kopia_cisza_sek = cisza;
        }
    } dotad;
    dane_bazy = b.dane;
    konf.sciezka_backup = folder;
    konf.kopia_cisza_sek = 300;
    vimo::testing::PanelCzekania okno;
    b.dm.ustawOknoGlowne(&okno);
    const QString polski = QStringLiteral("Serwer bazy danych przestał odpowiadać – praca została przerwana, a baza w "
                                          "użyciu nie została zmieniona. Sprawdź działanie serwera bazy danych i sieć, "
                                          "a potem spróbuj ponownie.");
    {
        ASSERT_EQ(::kill(s.pid(), SIGSTOP), 0);
        const struct Pusc
        {
            pid_t pid;
            ~Pusc() { ::kill(pid, SIGCONT); }
        } pusc{s.pid()};
        ASSERT_TRUE(doczekaj([&] { return zatrzymany(s.pid()); })) << "the server " << s.pid() << " did not stop";
        // The ordinary attach, on a thread of its own while the menu's
        // backup below waits on the same stopped server: each wait is bound
        // by itself, and the two bounds pass at once.
        std::optional<db::DbError> bladPolaczenia;
        std::string innyBlad;
        bool polaczono = false;
        qint64 czasPolaczenia = 0;
        std::thread polaczenie([&] {
            QElapsedTimer z;
            z.start();
            try {
                db::Connection(cp).open();
                polaczono = true;
            } catch (const db::DbError &e) {
                bladPolaczenia = e;
            } catch (const std::exception &e) {
                innyBlad = e.what();
            }
            czasPolaczenia = z.elapsed();
        });

        int tykniecia = 0;
        QTimer zegarOkna;
        QObject::connect(&zegarOkna, &QTimer::timeout, [&] { ++tykniecia; });
        zegarOkna.start(100);
        QElapsedTimer zegar;
        zegar.start();
        const WynikObslugi w = KopiabazyClick(b.dm, 12, false, QDate(2024, 5, 5));
        const qint64 trwalo = zegar.elapsed();
        polaczenie.join();
        EXPECT_FALSE(polaczono) << "attached to a stopped server";
        EXPECT_EQ(innyBlad, "");
        if (bladPolaczenia) {
            EXPECT_EQ(bladPolaczenia->category(), db::ErrorCategory::NoAnswer) << bladPolaczenia->text();
            EXPECT_EQ(tekstBledu(*bladPolaczenia), polski);
        }
        // The bound of 15 s and a margin for a loaded machine, far below 180 s.
        EXPECT_LT(czasPolaczenia, 45000) << "the attach returned " << czasPolaczenia << " ms after it began";
        EXPECT_TRUE(zatrzymany(s.pid())) << "the backup waited for the server to go on";
        EXPECT_LT(trwalo, 60000) << "the backup returned " << trwalo << " ms after it began";
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(w.tekst, QStringLiteral("Błąd wykonywania kopii bezpieczeństwa."));
        EXPECT_EQ(w.blad, QStringLiteral("[") + polski + QStringLiteral("]"));
        // Ticks all along: the window's thread was never held.
        EXPECT_GE(tykniecia, int(trwalo / 100 / 4)) << "in " << trwalo << " ms";
        EXPECT_EQ(okno.teksty.join(u'|').toStdString(),
                  QStringLiteral("Proszę czekać|Wykonywanie kopii bezpieczeństwa – program czeka na serwer bazy danych")
                      .toStdString());
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList()) << "a half-made backup stayed";
    }
    const WynikObslugi k = KopiabazyClick(b.dm, 12, false, QDate(2024, 5, 5));
    EXPECT_TRUE(k.ok) << k.blad.toStdString();
    EXPECT_EQ(OdtworzenieBazy::sprawdz(KopiaBazy::pliki(folder, 12, QDate(2024, 5, 5)).glowna).stan,
              SprawdzenieKopii::Stan::Zgodna);
    b.dm.ustawOknoGlowne(nullptr);
    glowna.close();
}

// A restore on the server refused for the file of its name that is there:
// told as such, the backup not called damaged, the file offered for replacing.
void odmowaIstniejacego(const WynikObslugi &w, const QString &cel)
{
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.celIstnieje);
    EXPECT_EQ(w.cel, cel);
    EXPECT_TRUE(w.blad.startsWith(QStringLiteral("[ Plik ") + cel
                                  + QStringLiteral(" już istnieje na serwerze – kopia nie została odtworzona, plik kopii jest w "
                                                   "porządku. (")))
        << w.blad.toStdString();
}

// A restore on the server ended by each request to stop. The server runs
// as one process (ServerMode = Super) whose services are threads of its
// own: no process of the restore alone exists to signal, so each signal
// goes to the server, which a TERM or an INT ends through its own shutdown,
// a HUP or a KILL at once, and a STOP holds past the silence bound. Each
// is an interrupted restore, never a damaged backup, whose digest matched
// (or, for a shutdown that gave up, a whole one); the file the server had
// begun is dropped where the server lives to drop it and told where it is
// left on the server's disk; and once the server is back the same backup
// restores whole and opens, onto a file left only when the bookkeeper says
// so.
TEST_F(UslugiSerweraTest, ARestoreEndedByAnyRequestToStopIsToldAsInterrupted)
{
    QTemporaryDir baza;
    ASSERT_TRUE(baza.isValid());
    WlasnySerwer s(baza.path().toStdString());
    ASSERT_TRUE(s.blad().empty()) << s.blad();
    const db::ConnectParams cp = glownaNaSerwerze(s);
    db::CreateParams nowa;
    nowa.connect = cp;
    nowa.forcedWrites = false;
    // What the whole restore must give back, row for row.
    const std::string kWiersze = "SELECT COUNT(*) || '/' || SUM(id) || '/' || SUM(MOD(HASH(opis), 1000003)) FROM t";
    PlikiKopii p;
    std::string zrodlo;
    rdanebazy dane;
    {
        db::Connection glowna = db::Connection::create(nowa);
        // Long enough a restore that each signal lands in its middle.
        BazaNaSerwerze b(glowna, cp.password, 20000, 280);
        dane = b.dane;
        const QString folder = baza.filePath(QStringLiteral("kopie"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const WynikObslugi k = KopiaBazy::wykonaj(b.dm, dane, folder, 12, 1, QStringLiteral("ADM"), QDate(2024, 5, 5), &p);
        ASSERT_TRUE(k.ok) << k.blad.toStdString();
        zrodlo = glowna.queryValue(kWiersze).toTrimmed();
        glowna.close();
    }
    ASSERT_EQ(OdtworzenieBazy::sprawdz(p.firmy).stan, SprawdzenieKopii::Stan::Zgodna);
    const QString cel = OdtworzenieBazy::cel(dane.baza, p.firmy);
    const std::string plikCelu = db::databaseAddress(cel.toStdString()).path;
    const auto odtworzona = [&] {
        db::ConnectParams c = cp;
        c.database = cel.toStdString();
        db::Connection r(c);
        r.open();
        return r.queryValue(kWiersze).toTrimmed();
    };
    const int domyslna = konf.kopia_cisza_sek;
    konf.kopia_cisza_sek = 3;
    const struct Przywroc
    {
        int cisza;
        ~Przywroc() { konf.kopia_cisza_sek = cisza; }
    } przywroc{domyslna};
    // What the bookkeeper is told: why the restore was interrupted, the
    // server gone before it could drop the file it had begun (none: the
    // server stopped answering, told as everywhere else, and drops its file
    // once it goes on), and whether the signal is the server's own shutdown. That gives its attachments 10 s
    // and stays up when they have not ended by then (a loaded machine): the
    // restore it let go on ends whole, which is sound too.
    const struct Wiersz
    {
        const char *nazwa;
        std::vector<int> sygnaly;
        const char *powod;
        bool zamkniecie;
    } wiersze[] = {
        {"TERM", {SIGTERM}, "program odtwarzający otrzymał polecenie zakończenia pracy", true},
        {"INT", {SIGINT}, "program odtwarzający otrzymał polecenie zakończenia pracy", true},
        {"HUP", {SIGHUP}, "połączenie z serwerem bazy danych zostało zerwane (serwer przestał działać albo zawiodła sieć)", false},
        {"KILL", {SIGKILL}, "połączenie z serwerem bazy danych zostało zerwane (serwer przestał działać albo zawiodła sieć)", false},
        {"STOP then KILL", {SIGSTOP, SIGKILL},
         "połączenie z serwerem bazy danych zostało zerwane (serwer przestał działać albo zawiodła sieć)", false},
        {"STOP past the bound", {SIGSTOP}, nullptr, false},
    };
    const QString kopia = QStringLiteral("Odtwarzanie kopii ") + p.firmy + QStringLiteral(" zostało przerwane: ");
    for (const Wiersz &w : wiersze) {
        SCOPED_TRACE(w.nazwa);
        // The earlier row's database removed, the server may still be closing
        // it: a restore to the name meanwhile finds it there.
        ASSERT_TRUE(doczekaj([&] { return !trzyma(s.pid(), plikCelu); }))
            << "the server " << s.pid() << " still held the removed " << plikCelu;
        WynikObslugi r;
        {
            Zatrzymanie z(s.pid(), s.folder() / "bazy", fs::path(plikCelu).filename().string(), w.sygnaly);
            r = OdtworzenieBazy::odtworz(dane, p.firmy, cel);
            ASSERT_TRUE(z.zatrzymal()) << z.czekal() << "; the restore said: " << r.tekst.toStdString() << " "
                                       << r.blad.toStdString();
        }
        const bool calosc = r.ok && w.zamkniecie;
        if (calosc) {
            EXPECT_EQ(r.cel, cel);
            EXPECT_EQ(odtworzona(), zrodlo);
            // Its shutdown given up, the server waits for another TERM: ended here.
            ::kill(s.pid(), SIGKILL);
        } else {
            EXPECT_FALSE(r.ok) << "the restore finished before the signal took its effect";
            EXPECT_EQ(r.tekst, QStringLiteral("Wystąpił błąd."));
            EXPECT_FALSE(r.celIstnieje);
        }
        if (!calosc && !w.powod) {
            EXPECT_EQ(r.blad, QStringLiteral("[ Serwer bazy danych przestał odpowiadać – praca została przerwana, a baza w "
                                             "użyciu nie została zmieniona. Sprawdź działanie serwera bazy danych i sieć, "
                                             "a potem spróbuj ponownie.")
                                  + plikMozeZostac(cel) + QStringLiteral(" ]"));
        } else if (!calosc) {
            EXPECT_TRUE(r.blad.startsWith(QStringLiteral("[ ") + kopia + QString::fromUtf8(w.powod)
                                          + QStringLiteral(" – baza nie została odtworzona. Plik ") + cel
                                          + QStringLiteral(", który serwer zaczął odtwarzać, mógł pozostać na jego dysku: "
                                                           "nie pracuj na nim, a przy ponownym odtworzeniu program zapyta, "
                                                           "czy go zastąpić. Nie oznacza to, że kopia jest uszkodzona: "
                                                           "sprawdź działanie serwera bazy danych i odtwórz ją ponownie. (")))
                << r.blad.toStdString();
            EXPECT_TRUE(r.blad.endsWith(QStringLiteral(") ]"))) << r.blad.toStdString();
        }
        if (w.sygnaly.back() == SIGSTOP) {
            // Let go at the end of the scope above: it drops what it had begun.
            EXPECT_TRUE(doczekaj([&] { return !fs::exists(plikCelu); })) << "the half-made restore " << plikCelu << " stayed";
        } else {
            ASSERT_TRUE(doczekaj([&] { return zakonczony(s.pid()); })) << "the server " << s.pid() << " did not end";
            const std::string b = s.wznow();
            ASSERT_TRUE(b.empty()) << b;
        }
        if (calosc)
            fs::remove(plikCelu);
        const bool zostal = w.powod && !calosc;
        EXPECT_EQ(fs::exists(plikCelu), zostal) << plikCelu;
        // The same backup again, under the same name: a file the server left
        // is refused as one that exists and replaced only when asked to.
        WynikObslugi dalej = OdtworzenieBazy::odtworz(dane, p.firmy, cel);
        if (zostal) {
            odmowaIstniejacego(dalej, cel);
            EXPECT_TRUE(fs::exists(plikCelu));
            dalej = OdtworzenieBazy::odtworz(dane, p.firmy, cel, OdtworzenieBazy::Tryb::Zastap);
        }
        ASSERT_TRUE(dalej.ok) << dalej.blad.toStdString();
        EXPECT_EQ(dalej.cel, cel);
        EXPECT_EQ(odtworzona(), zrodlo);
        fs::remove(plikCelu);
    }
}

// A second restore through the server onto the file an earlier one left:
// told as a file that exists, never as a damaged backup, and carried out
// from the program over it or under a new name.
TEST_F(UslugiSerweraTest, ARestoreOntoAnEarlierRestoredFileIsToldAndCanBeCarriedOut)
{
    f.execute("CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY, opis VARCHAR(200))");
    f.execute("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 300) DO BEGIN"
              " INSERT INTO t VALUES (:i, 'wpis ' || :i); i = i + 1; END END");
    const rdanebazy dane = daneSerwera();
    const std::string pid = std::to_string(::getpid());
    const fs::path kopia = serwer / "bazy" / ("kopia_" + pid + ".fbk");
    db::ServiceManager(parametry_uslug(dane, dane.host.toStdString())).backup(plik, kopia.string());
    const QString k = QString::fromStdString(kopia.string());
    const QString cel = QString::fromStdString((serwer / "bazy" / ("odtworzona_" + pid + ".fdb")).string());
    const QString drugi = OdtworzenieBazy::nowa_nazwa(cel, 2);
    const auto wiersze = [&](const QString &baza) {
        db::ConnectParams p = params;
        p.database = "127.0.0.1/" + czytaj(serwer / "port") + ":" + baza.toStdString();
        db::Connection c(p);
        c.open();
        return c.queryValue("SELECT COUNT(*) FROM t").toInt();
    };
    ASSERT_TRUE(OdtworzenieBazy::odtworz(dane, k, cel).ok);
    {
        db::ConnectParams p = params;
        p.database = "127.0.0.1/" + czytaj(serwer / "port") + ":" + cel.toStdString();
        db::Connection c(p);
        c.open();
        c.execute("DELETE FROM t WHERE id >= 100");
    }
    const WynikObslugi w = OdtworzenieBazy::odtworz(dane, k, cel);
    odmowaIstniejacego(w, cel);
    EXPECT_FALSE(w.blad.contains(QStringLiteral("uszkodzony"))) << w.blad.toStdString();
    EXPECT_EQ(wiersze(cel), 100) << "the refused restore changed the earlier file";
    // Under a new name: the next one the server has free.
    const WynikObslugi nowa = OdtworzenieBazy::odtworz(dane, k, cel, OdtworzenieBazy::Tryb::NowaNazwa);
    ASSERT_TRUE(nowa.ok) << nowa.blad.toStdString();
    EXPECT_EQ(nowa.cel, drugi);
    EXPECT_TRUE(nowa.blad.startsWith(drugi + u'\n')) << nowa.blad.toStdString();
    EXPECT_EQ(wiersze(drugi), 300);
    EXPECT_EQ(wiersze(cel), 100);
    // Over the earlier file: the whole backup in its place.
    const WynikObslugi nad = OdtworzenieBazy::odtworz(dane, k, cel, OdtworzenieBazy::Tryb::Zastap);
    ASSERT_TRUE(nad.ok) << nad.blad.toStdString();
    EXPECT_EQ(wiersze(cel), 300);
    // And the next new name after the one taken.
    const WynikObslugi trzecia = OdtworzenieBazy::odtworz(dane, k, cel, OdtworzenieBazy::Tryb::NowaNazwa);
    ASSERT_TRUE(trzecia.ok) << trzecia.blad.toStdString();
    EXPECT_EQ(trzecia.cel, OdtworzenieBazy::nowa_nazwa(cel, 3));
    for (const QString &b : {cel, drugi, OdtworzenieBazy::nowa_nazwa(cel, 3)})
        fs::remove(b.toStdString());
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
    int64_t zostale = 0;
    while ((zostale = f.queryValue("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID<>CURRENT_CONNECTION"
                                   " AND MON$REMOTE_PROTOCOL IS NOT NULL")
                          .toInt64())
               > 0
           && zegar.elapsed() < 60000)
        QThread::msleep(50);
    ASSERT_EQ(zostale, 0) << "the server still held the killed stations' connections after 60 s";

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

// A station's way to the server through 127.0.0.1, cut when the test says:
// the cable pulled or the server's machine gone while a connection is open.
class Przerywacz
{
public:
    explicit Przerywacz(int portSerwera)
    {
        m_nasluch = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t d = sizeof a;
        if (m_nasluch < 0 || ::bind(m_nasluch, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
            || ::listen(m_nasluch, 4) != 0 || ::getsockname(m_nasluch, reinterpret_cast<sockaddr *>(&a), &d) != 0)
            return;
        m_port = ntohs(a.sin_port);
        m_watek = std::thread([this, portSerwera] {
            const int klient = ::accept(m_nasluch, nullptr, nullptr);
            if (klient < 0)
                return;
            const int serwer = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in s{};
            s.sin_family = AF_INET;
            s.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            s.sin_port = htons(uint16_t(portSerwera));
            if (::connect(serwer, reinterpret_cast<sockaddr *>(&s), sizeof s) != 0) {
                ::close(klient);
                ::close(serwer);
                return;
            }
            {
                const std::lock_guard<std::mutex> l(m_m);
                m_gniazda = {klient, serwer};
            }
            auto pompa = [](int z, int do_) {
                char bufor[16384];
                for (;;) {
                    const ssize_t n = ::recv(z, bufor, sizeof bufor, 0);
                    if (n <= 0 || ::send(do_, bufor, size_t(n), MSG_NOSIGNAL) != n)
                        break;
                }
            };
            std::thread wstecz(pompa, serwer, klient);
            pompa(klient, serwer);
            wstecz.join();
        });
    }
    ~Przerywacz()
    {
        przerwij();
        ::shutdown(m_nasluch, SHUT_RDWR);
        ::close(m_nasluch);
        if (m_watek.joinable())
            m_watek.join();
        const std::lock_guard<std::mutex> l(m_m);
        for (int g : m_gniazda)
            if (g >= 0)
                ::close(g);
    }
    int port() const { return m_port; }
    void przerwij()
    {
        const std::lock_guard<std::mutex> l(m_m);
        for (int g : m_gniazda)
            if (g >= 0)
                ::shutdown(g, SHUT_RDWR);
    }

private:
    int m_nasluch = -1;
    int m_port = 0;
    std::mutex m_m;
    std::array<int, 2> m_gniazda{-1, -1};
    std::thread m_watek;
};

// A station whose connection to the server goes while it works is told so
// in Polish, with what to do and the engine's text after it: the network
// cut under it, or the server ending its attachment.
TEST_F(StacjeSerweraTest, ALostServerConnectionIsToldInPolish)
{
    const std::string sciezka = params.database.substr(params.database.find(':') + 1);
    const int portSerwera = std::stoi(czytaj(serwer / "port"));
    const QString polski = QStringLiteral("Połączenie z serwerem bazy danych zostało przerwane. Sprawdź sieć i "
                                          "działanie serwera bazy danych, uruchom program ponownie i sprawdź, czy "
                                          "ostatnia zmiana została zapisana.");
    struct Przypadek
    {
        const char *nazwa;
        bool siec;
    };
    for (const Przypadek p : {Przypadek{"the network cut", true}, Przypadek{"the attachment ended by the server", false}}) {
        SCOPED_TRACE(p.nazwa);
        std::optional<Przerywacz> droga;
        db::ConnectParams cp = params;
        if (p.siec) {
            droga.emplace(portSerwera);
            ASSERT_GT(droga->port(), 0);
            cp.database = "127.0.0.1/" + std::to_string(droga->port()) + ":" + sciezka;
        }
        db::Connection stacja(cp);
        stacja.open();
        const int64_t id = stacja.queryValue("SELECT CURRENT_CONNECTION FROM rdb$database").toInt64();
        // The observer the program closes a lost firm through hears of it
        // as of a damage, by its own category.
        std::mutex mZgloszen;
        std::vector<std::pair<std::string, db::ErrorCategory>> zgloszenia;
        db::setDamageObserver([&](const std::string &baza, const db::DbError &e) {
            const std::lock_guard<std::mutex> l(mZgloszen);
            zgloszenia.emplace_back(baza, e.category());
        });
        if (p.siec)
            droga->przerwij();
        else
            f.execute("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID=?", {id});
        std::optional<db::DbError> blad;
        try {
            stacja.queryValue("SELECT COUNT(*) FROM kpr");
        } catch (const db::DbError &e) {
            blad = e;
        }
        db::setDamageObserver({});
        ASSERT_TRUE(blad.has_value()) << "the lost connection still answered";
        EXPECT_EQ(blad->category(), db::ErrorCategory::ConnectionLost) << blad->text();
        ASSERT_FALSE(zgloszenia.empty()) << "the observer was not told of the lost connection";
        EXPECT_EQ(zgloszenia.front().first, cp.attachString());
        EXPECT_EQ(zgloszenia.front().second, db::ErrorCategory::ConnectionLost);
        EXPECT_EQ(tekstBleduBazy(*blad).toStdString(),
                  (polski + QStringLiteral(" Komunikat serwera bazy danych: ") + QString::fromStdString(blad->text()))
                      .toStdString());
        try {
            stacja.close();
        } catch (const db::DbError &) {
        }
    }
}

} // namespace
