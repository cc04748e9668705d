// Backup, restore, housekeeping and renumbering on real embedded databases
// that this process holds open, as the running program does.

#include "obsluga_bazy.h"
#include "start_programu.h"
#include "tdm.h"

#include <doczekaj.h>
#include <okna_testowe.h>

#include <vimo/db/testing/dbtest.h>
#include <w_terminie.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace vimo;
namespace vdb = vimo::db;
using vdb::testing::TempDatabase;
using vimo::testing::doczekaj;

namespace {

struct CicheOkna : Okna
{
    int pytanie(const QString &, const QString &, bool, int domyslny, Ikona) override { return domyslny; }
    void pokaz_info(QObject *, const QString &, const QString &, const QString &, TColor, TColor) override {}
    void qq(const QString &) override {}
};

// Every row of every user table, in key order, as isql prints it.
QString wszystkieWiersze(const std::string &plik)
{
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                           QString::fromStdString(plik)});
    isql.write("SET LIST ON;\n"
               "SELECT * FROM firma_t ORDER BY id;\n"
               "SELECT * FROM rej ORDER BY id;\n"
               "SELECT COUNT(*) AS tabel FROM rdb$relations WHERE rdb$system_flag = 0;\n"
               "QUIT;\n");
    isql.closeWriteChannel();
    isql.waitForFinished(60000);
    // A text blob is shown by its id, then its text: the ids are where the
    // engine put it, which a restore chooses anew.
    static const QRegularExpression idBloba(QStringLiteral("(?m)^(\\S+\\s+)[0-9a-f]+:[0-9a-f]+$"));
    QString wiersze = QString::fromUtf8(isql.readAllStandardOutput()) + QString::fromUtf8(isql.readAllStandardError());
    return wiersze.replace(idBloba, QStringLiteral("\\1<blob>"));
}

// The restore tool this process started, when one runs: 0 while none does.
pid_t narzedzieOdtworzenia()
{
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        std::ifstream f("/proc/" + pid.toStdString() + "/stat");
        std::string wiersz;
        if (pid.toInt() <= 0 || !std::getline(f, wiersz))
            continue;
        // pid (name) state ppid ...
        const size_t nawias = wiersz.rfind(')');
        if (nawias == std::string::npos || wiersz.find("(gbak)") == std::string::npos)
            continue;
        char stan = 0;
        int rodzic = 0;
        if (std::sscanf(wiersz.c_str() + nawias + 1, " %c %d", &stan, &rodzic) == 2 && rodzic == getpid())
            return pid.toInt();
    }
    return 0;
}

mode_t prawaPliku(const QString &plik)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(plik).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// Ends the restore tool by a signal once it has made its database (a
// crash, somebody's kill): the tool is stopped as soon as the file appears,
// long before its run ends. Ends when the test has its answer or at its
// bound, saying what it waited for.
class Przerywacz
{
public:
    // `sygnal`: what ends the tool; SIGKILL after SIGSTOP when `zatrzymaj`.
    Przerywacz(const QString &cel, int sygnal, bool zatrzymaj)
        : m_sygnal(sygnal), m_zatrzymaj(zatrzymaj), m_folder(QFile::encodeName(QFileInfo(cel).absolutePath()).toStdString()),
          m_nazwa(QFile::encodeName(QFileInfo(cel).fileName()).toStdString()), m_watek([this] { przerwij(); })
    {
    }
    ~Przerywacz() { zakoncz(); }
    // Its thread ended: what it did can be read.
    void zakoncz()
    {
        m_koniec = true;
        if (m_watek.joinable())
            m_watek.join();
    }
    std::string czekal() const { return m_czekal; }
    // The signal reached the tool while it ran.
    bool wyslany() const { return m_wyslany; }

private:
    void przerwij()
    {
        // The file appears in a folder made just before it: looked for
        // every millisecond, as soon as can be.
        const std::string plik = m_folder + "/" + m_nazwa;
        const auto granica = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        struct stat st {};
        bool jest = false;
        while (!(jest = ::lstat(plik.c_str(), &st) == 0) && !m_koniec) {
            if (std::chrono::steady_clock::now() > granica) {
                m_czekal = "the restore tool made no database " + plik;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!jest)
            return;
        // On a busy machine the tool may have ended its run before this
        // thread got here: then no signal came, and the restore is whole.
        const pid_t pid = narzedzieOdtworzenia();
        if (pid == 0)
            return;
        if (m_zatrzymaj && kill(pid, SIGSTOP) != 0)
            m_czekal = "the restore tool could not be stopped";
        m_wyslany = kill(pid, m_sygnal) == 0;
    }
    const int m_sygnal;
    const bool m_zatrzymaj;
    const std::string m_folder;
    const std::string m_nazwa;
    std::atomic<bool> m_koniec = false;
    bool m_wyslany = false;
    std::string m_czekal;
    std::thread m_watek;
};

class ObslugaBazyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        glowna.execute("CREATE TABLE konfiguracja_qx (id BIGINT NOT NULL PRIMARY KEY,"
                       " sekcja CHAR(20) CHARACTER SET WIN1250, klucz CHAR(20) CHARACTER SET WIN1250,"
                       " wartosc CHAR(600) CHARACTER SET UTF8)");
        glowna.execute("CREATE GENERATOR konfiguracja_qx_id_gen");
        glowna.execute("CREATE TRIGGER bi_k FOR konfiguracja_qx ACTIVE BEFORE INSERT POSITION 0 AS"
                       " BEGIN IF ((NEW.id IS NULL) OR (NEW.id<=0)) THEN NEW.id = GEN_ID(konfiguracja_qx_id_gen, 1); END");
        firma.execute("CREATE TABLE firma_t (id BIGINT NOT NULL PRIMARY KEY, nazwa VARCHAR(60) CHARACTER SET UTF8,"
                      " kwota DECIMAL(12,2), uwagi BLOB SUB_TYPE TEXT CHARACTER SET UTF8)");
        // Whose books these are: the firm's own data, and the main database's list.
        firma.execute("CREATE TABLE firma (id INTEGER NOT NULL PRIMARY KEY, od_r INTEGER, nazwa VARCHAR(60) CHARACTER SET UTF8,"
                      " imie VARCHAR(30) CHARACTER SET UTF8, nazwisko VARCHAR(40) CHARACTER SET UTF8)");
        firma.execute("INSERT INTO firma VALUES (1, 0, 'Firma Dwunasta', NULL, NULL)");
        glowna.execute("CREATE TABLE firmy_qx (id INTEGER NOT NULL PRIMARY KEY, nazwa CHAR(40) CHARACTER SET UTF8,"
                       " nip CHAR(15) CHARACTER SET UTF8, skasowana CHAR(1))");
        glowna.execute("INSERT INTO firmy_qx VALUES (12, 'Firma Dwunasta', '1234563218', 'N')");
        firma.execute("CREATE TABLE rej (id BIGINT NOT NULL PRIMARY KEY, typ_rej CHAR(1), war_rej INTEGER,"
                      " data_rej DATE, lp_rej INTEGER, skasowany CHAR(1))");
        for (int i = 1; i <= 120; ++i)
            firma.execute("INSERT INTO firma_t VALUES (?, ?, ?, ?)",
                          {vdb::Value(int64_t{i}), vdb::Value("O'Brien & Syn " + std::to_string(i) + " zażółć"),
                           vdb::Value(std::to_string(i * 7) + ".10"), vdb::Value(std::string(i * 3, 'q'))});
        dm.FBCONNm = &glowna;
        dm.ustawOkna(&okna);
        dane.baza = QString::fromStdString(bazaGlowna.path());
        dane.bazafirmy = QString::fromStdString(bazaFirmy.path());
        dane.user = QStringLiteral("SYSDBA");
        folder = QString::fromStdString(bazaGlowna.filePath("backup"));
    }

    void rej(int id, const char *typ, int war, int y, int m, int d, int lp)
    {
        firma.execute("INSERT INTO rej VALUES (?, ?, ?, ?, ?, 'N')",
                      {vdb::Value(int64_t{id}), vdb::Value(typ), vdb::Value(war),
                       vdb::Value(vdb::Date::fromDayNumber(TDate::fromYmd(y, m, d).dayNumber())), vdb::Value(lp)});
    }
    int lp(int id) { return firma.queryValue("SELECT lp_rej FROM rej WHERE id = ?", {vdb::Value(int64_t{id})}).toInt(); }
    // The rows of a table in a restored file, opened in this process.
    int wierszy(const QString &plik, const std::string &tabela)
    {
        vdb::ConnectParams pc = bazaFirmy.params();
        pc.database = QFile::encodeName(plik).toStdString();
        vdb::Connection c(pc);
        c.open();
        return c.queryValue("SELECT COUNT(*) FROM " + tabela).toInt();
    }
    QString klucz(const char *k)
    {
        return dm.konfiguracja_czytaj(QStringLiteral("kopia"), QString::fromLatin1(k), QStringLiteral("-"));
    }

    TempDatabase bazaGlowna;
    TempDatabase bazaFirmy{TempDatabase::Options{4096, "WIN1250", "FIRMA_12.FDB"}};
    vdb::Connection glowna = bazaGlowna.connect();
    vdb::Connection firma = bazaFirmy.connect();
    CicheOkna okna;
    Tdm dm;
    rdanebazy dane;
    QString folder;
    const QDate piaty{2024, 5, 5};
};

} // namespace

TEST(KopiaBazyNazwy, NamedByTheDayOfTheMonth)
{
    const PlikiKopii p = KopiaBazy::pliki(QStringLiteral("/k"), 12, QDate(2024, 5, 5));
    EXPECT_EQ(p.glowna, QStringLiteral("/k/vimo_QX_main_backup_05.fbk"));
    EXPECT_EQ(p.firmy, QStringLiteral("/k/vimo_QX_F12_backup_05.fbk"));
    EXPECT_EQ(KopiaBazy::pliki(QStringLiteral("/k"), 3, QDate(2024, 5, 31)).firmy, QStringLiteral("/k/vimo_QX_F3_backup_31.fbk"));
    EXPECT_EQ(OdtworzenieBazy::cel(QStringLiteral("/d/vimo_qx.fdb"), QStringLiteral("/k/vimo_QX_F12_backup_05.fbk")),
              QStringLiteral("/d/vimo_qx_F12_restored.fdb"));
    EXPECT_EQ(OdtworzenieBazy::cel(QStringLiteral("/d/vimo_qx.fdb"), QStringLiteral("/k/KOPIA_MAIN_1.fbk")),
              QStringLiteral("/d/vimo_qx_main_restored.fdb"));
    // The file each restored one stands in for.
    EXPECT_EQ(OdtworzenieBazy::zastepowany(QStringLiteral("/d/vimo_qx.fdb"), QStringLiteral("/k/vimo_QX_F12_backup_05.fbk")),
              QStringLiteral("/d/FIRMA_12.FDB"));
    EXPECT_EQ(OdtworzenieBazy::zastepowany(QStringLiteral("/d/vimo_qx.fdb"), QStringLiteral("/k/KOPIA_MAIN_1.fbk")),
              QStringLiteral("/d/vimo_qx.fdb"));
    // The question shows the last copy only once one was recorded.
    const PlikiKopii k = KopiaBazy::pliki(QStringLiteral("/k"), 12, QDate(2024, 5, 5));
    // both copies with their folder
    EXPECT_EQ(KopiaBazy::pytanie(k, 12, QDate(2024, 5, 5), QString(), QString()),
              QStringLiteral("Wykonać kopię do \"/k/vimo_QX_main_backup_05.fbk\" i \"/k/vimo_QX_F12_backup_05.fbk\"?"));
    EXPECT_FALSE(KopiaBazy::pytanie(k, 12, QDate(2024, 5, 5), QString(), QString()).contains(QStringLiteral("Ostatnia")));
    EXPECT_TRUE(KopiaBazy::pytanie(k, 12, QDate(2024, 5, 5), QStringLiteral("Comp:1"), QStringLiteral("20240504"))
                    .endsWith(QStringLiteral("\nOstatnia kopia: Data:20240504, Comp:1")));
}

// The copies of the same day of the month are replaced: the question says
// which exist, naming each.
TEST(KopiaBazyNazwy, TheQuestionSaysWhichCopiesOfTheDayWillBeReplaced)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const PlikiKopii k = KopiaBazy::pliki(d.path(), 12, QDate(2024, 5, 5));
    const QString pytanie = QStringLiteral("Wykonać kopię do \"") + k.glowna + QStringLiteral("\" i \"") + k.firmy
                            + QStringLiteral("\"?");
    const auto utworz = [](const QString &plik) {
        QFile f(plik);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    EXPECT_EQ(KopiaBazy::pytanie(k, 12, QDate(2024, 5, 5), QString(), QString()), pytanie);
    ASSERT_TRUE(utworz(k.firmy));
    EXPECT_EQ(KopiaBazy::pytanie(k, 12, QDate(2024, 5, 5), QString(), QString()),
              pytanie + QStringLiteral("\nPlik \"") + k.firmy
                  + QStringLiteral("\" już istnieje (kopia z tego samego dnia miesiąca) i zostanie zastąpiony."));
    ASSERT_TRUE(utworz(k.glowna));
    EXPECT_EQ(KopiaBazy::pytanie(k, 12, QDate(2024, 5, 5), QStringLiteral("Comp:1"), QStringLiteral("20240505")),
              pytanie + QStringLiteral("\nPliki \"") + k.glowna + QStringLiteral("\" i \"") + k.firmy
                  + QStringLiteral("\" już istnieją (kopie z tego samego dnia miesiąca) i zostaną zastąpione.")
                  + QStringLiteral("\nOstatnia kopia: Data:20240505, Comp:1"));
    // Another day's copies are not these.
    EXPECT_EQ(KopiaBazy::pytanie(KopiaBazy::pliki(d.path(), 12, QDate(2024, 5, 6)), 12, QDate(2024, 5, 6), QString(), QString()),
              QStringLiteral("Wykonać kopię do \"") + KopiaBazy::pliki(d.path(), 12, QDate(2024, 5, 6)).glowna
                  + QStringLiteral("\" i \"") + KopiaBazy::pliki(d.path(), 12, QDate(2024, 5, 6)).firmy + QStringLiteral("\"?"));
}

// The restore's file dialog opens on the newest main copy there is, which
// need not be yesterday's; in an empty folder, on the folder.
TEST(KopiaBazyNazwy, TheNewestMainCopyIsProposed)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    EXPECT_EQ(OdtworzenieBazy::proponowany_plik(d.path()), d.path() + QLatin1Char('/'));
    const QDateTime teraz = QDateTime::currentDateTime();
    const struct { const char *nazwa; int dniTemu; } pliki[] = {
        {"vimo_QX_main_backup_03.fbk", 20}, {"vimo_QX_main_backup_21.fbk", 4},
        {"vimo_QX_main_backup_22.fbk", 9}, {"vimo_QX_F2_backup_24.fbk", 1},
    };
    for (const auto &p : pliki) {
        QFile f(d.filePath(QString::fromLatin1(p.nazwa)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(teraz.addDays(-p.dniTemu), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(OdtworzenieBazy::proponowany_plik(d.path()), d.filePath(QStringLiteral("vimo_QX_main_backup_21.fbk")));
}

TEST_F(ObslugaBazyTest, BackupOfOpenDatabasesRestoresEveryRowAndIsRecorded)
{
    PlikiKopii p;
    const WynikObslugi w = KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), piaty, &p);
    ASSERT_TRUE(w.ok) << w.blad.toStdString();
    EXPECT_TRUE(p.glowna.endsWith(QStringLiteral("/vimo_QX_main_backup_05.fbk")));
    EXPECT_TRUE(QFile::exists(p.glowna));
    EXPECT_TRUE(QFile::exists(p.firmy));
    EXPECT_EQ(klucz("data"), QStringLiteral("20240505"));
    EXPECT_EQ(klucz("firma12"), QStringLiteral("20240505"));
    EXPECT_TRUE(klucz("kto").startsWith(QStringLiteral("Comp:1, User:ADM, File:")));

    // The firm connection held open all along, and the copy restores to the
    // same rows, the owner's alone under a umask that lets the group in.
    const QString cel = OdtworzenieBazy::cel(dane.baza, p.firmy);
    const mode_t umaskDotad = ::umask(002);
    const WynikObslugi r = OdtworzenieBazy::odtworz(dane, p.firmy, cel);
    ::umask(umaskDotad);
    ASSERT_TRUE(r.ok) << r.blad.toStdString();
    EXPECT_EQ(prawaPliku(cel), 0600u);
    EXPECT_FALSE(QFile::exists(OdtworzenieBazy::niedokonczona(cel)));
    EXPECT_EQ(r.tytul, QStringLiteral("Informacja"));
    EXPECT_EQ(r.tekst, QStringLiteral("Zakończono, sprawdź plik: "));
    EXPECT_EQ(r.blad, cel + QStringLiteral("\nKopia zawiera firmę nr 12 „Firma Dwunasta” (NIP 1234563218).\nBaza w użyciu nie "
                                           "została zmieniona. Aby pracować na odtworzonej bazie, zamknij program na "
                                           "wszystkich stanowiskach i zastąp tym plikiem plik ")
                          + QString::fromStdString(bazaGlowna.filePath("FIRMA_12.FDB")) + QStringLiteral("."));
    firma.close();
    const QString przed = wszystkieWiersze(bazaFirmy.path());
    const QString po = wszystkieWiersze(QFile::encodeName(cel).toStdString());
    EXPECT_TRUE(przed.contains(QStringLiteral("O'Brien & Syn 120 zażółć"))) << przed.left(400).toStdString();
    EXPECT_TRUE(przed.contains(QStringLiteral("UWAGI                           <blob>\nqqq"))) << przed.left(400).toStdString();
    EXPECT_EQ(przed, po);
    // Never over an existing database.
    const WynikObslugi drugi = OdtworzenieBazy::odtworz(dane, p.firmy, cel);
    EXPECT_FALSE(drugi.ok);
    EXPECT_TRUE(drugi.celIstnieje);
    EXPECT_EQ(drugi.blad, QStringLiteral("[ Plik ") + cel + QStringLiteral(" już istnieje ]"));
    EXPECT_EQ(drugi.znacznik, QStringLiteral("Odtworzeniebazyzkopii#2"));
    // Each backup has its digest beside it.
    for (const QString &k : {p.glowna, p.firmy})
        EXPECT_EQ(OdtworzenieBazy::sprawdz(k).stan, SprawdzenieKopii::Stan::Zgodna) << k.toStdString();
    // Nor over the database the login names, asked to replace it.
    rdanebazy naRestored = dane;
    naRestored.baza = cel;
    const WynikObslugi wUzyciu = OdtworzenieBazy::odtworz(naRestored, p.firmy, cel, OdtworzenieBazy::Tryb::Zastap);
    EXPECT_FALSE(wUzyciu.ok);
    EXPECT_EQ(wUzyciu.blad, QStringLiteral("[ Plik ") + cel + QStringLiteral(" jest bazą, na której pracuje program – nie zostanie zastąpiony ]"));
    EXPECT_EQ(wszystkieWiersze(QFile::encodeName(cel).toStdString()), przed);
    // Nor over a database an engine has open (this process's, the firm it works on).
    {
        vdb::ConnectParams pc = bazaFirmy.params();
        pc.database = QFile::encodeName(cel).toStdString();
        vdb::Connection otwarta(pc);
        otwarta.open();
        otwarta.execute("INSERT INTO firma_t VALUES (500, 'po kopii', 1, NULL)");
        const WynikObslugi naOtwarta = OdtworzenieBazy::odtworz(dane, p.firmy, cel, OdtworzenieBazy::Tryb::Zastap);
        EXPECT_FALSE(naOtwarta.ok);
        EXPECT_EQ(naOtwarta.blad.toStdString(),
                  (QStringLiteral("[ Plik ") + cel
                   + QStringLiteral(" jest otwarty przez program na tym lub innym stanowisku – nie został zastąpiony. Zamknij "
                                    "program, który na nim pracuje, i odtwórz kopię ponownie ]"))
                      .toStdString());
        EXPECT_EQ(otwarta.queryValue("SELECT COUNT(*) FROM firma_t").toInt(), 121);
    }
    EXPECT_EQ(wierszy(cel, "firma_t"), 121);
    EXPECT_FALSE(QFile::exists(OdtworzenieBazy::niedokonczona(cel)));
    // Once closed, it is replaced by the whole backup.
    const WynikObslugi nad = OdtworzenieBazy::odtworz(dane, p.firmy, cel, OdtworzenieBazy::Tryb::Zastap);
    ASSERT_TRUE(nad.ok) << nad.blad.toStdString();
    EXPECT_EQ(wszystkieWiersze(QFile::encodeName(cel).toStdString()), przed);
}

// A link planted at the restore's name (a name anyone can foresee in the
// data folder), pointing at nothing or at a file: refused, asked to replace
// it too, and the link's target left as it was. A link at the name the
// tool makes its file under is removed itself. Once the link is gone the
// same backup restores whole.
TEST_F(ObslugaBazyTest, ALinkAtTheRestoredNameIsRefused)
{
    PlikiKopii p;
    ASSERT_TRUE(KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), piaty, &p).ok);
    const QString cel = OdtworzenieBazy::cel(dane.baza, p.firmy);
    const QString obce = QString::fromStdString(bazaGlowna.filePath("obce"));
    ASSERT_TRUE(QDir().mkpath(obce));
    const QString ofiara = obce + QStringLiteral("/baza.fdb");
    const struct Przypadek
    {
        const char *nazwa;
        bool celJest;
        OdtworzenieBazy::Tryb tryb;
    } przypadki[] = {
        {"a link to nothing", false, OdtworzenieBazy::Tryb::Nowy},
        {"a link to nothing, replaced", false, OdtworzenieBazy::Tryb::Zastap},
        {"a link to a file", true, OdtworzenieBazy::Tryb::Nowy},
        {"a link to a file, replaced", true, OdtworzenieBazy::Tryb::Zastap},
    };
    for (const Przypadek &k : przypadki) {
        SCOPED_TRACE(k.nazwa);
        QFile::remove(ofiara);
        if (k.celJest) {
            QFile f(ofiara);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("cudze");
        }
        ASSERT_TRUE(QFile::link(ofiara, cel));
        const WynikObslugi r = OdtworzenieBazy::odtworz(dane, p.firmy, cel, k.tryb);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.celIstnieje);
        EXPECT_EQ(r.blad.toStdString(), (QStringLiteral("[ Plik ") + cel
                                         + QStringLiteral(" jest dowiązaniem do innego pliku – kopia nie została odtworzona. "
                                                          "Usuń to dowiązanie i odtwórz kopię ponownie ]"))
                                            .toStdString());
        EXPECT_EQ(QFileInfo(cel).symLinkTarget(), ofiara);
        QFile f(ofiara);
        if (k.celJest) {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("cudze"));
        } else {
            EXPECT_FALSE(f.exists());
        }
        ASSERT_TRUE(QFile::remove(cel));
    }
    QFile::remove(ofiara);
    ASSERT_TRUE(QFile::link(ofiara, OdtworzenieBazy::niedokonczona(cel)));
    const WynikObslugi r = OdtworzenieBazy::odtworz(dane, p.firmy, cel);
    ASSERT_TRUE(r.ok) << r.blad.toStdString();
    EXPECT_FALSE(QFile::exists(ofiara));
    EXPECT_FALSE(QFileInfo(cel).isSymLink());
    EXPECT_EQ(wierszy(cel, "firma_t"), 120);
}

// The program's side of a restore ended with the program: the restore the
// service menu runs, in a process of its own that a test ends with a TERM
// (as a logout ends the program). Run only by that test.
TEST(PomocnikOdtworzenia, DISABLED_OdtwarzaKopie)
{
    rdanebazy d;
    d.baza = qEnvironmentVariable("VIMO_ODTWORZ_BAZE");
    d.user = QStringLiteral("SYSDBA");
    const WynikObslugi w = OdtworzenieBazy::odtworz(d, qEnvironmentVariable("VIMO_ODTWORZ_KOPIE"),
                                                    qEnvironmentVariable("VIMO_ODTWORZ_CEL"));
    std::printf("%s\n%s\n", qPrintable(w.tekst), qPrintable(w.blad));
}

// The program ended by a TERM while its restore runs: the tool (a program
// of its own) ends after it or goes on to its end, and no database is left
// under the restored name either way. What it left is named at the next
// start, and the next restore removes it and restores the backup whole.
TEST_F(ObslugaBazyTest, ARestoreEndedWithTheProgramLeavesNoDatabaseUnderTheRestoredName)
{
    // A restore that lasts past the TERM.
    firma.execute("EXECUTE BLOCK AS DECLARE i INTEGER = 121; BEGIN WHILE (i <= 30000) DO BEGIN"
                  " INSERT INTO firma_t VALUES (:i, 'Wiersz ' || :i, 1.00, LPAD('', 200, 'w')); i = i + 1; END END");
    PlikiKopii p;
    ASSERT_TRUE(KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), piaty, &p).ok);
    const QString cel = OdtworzenieBazy::cel(dane.baza, p.firmy);
    const QString wToku = OdtworzenieBazy::plik_niedokonczonej(cel);
    const QString folderWToku = OdtworzenieBazy::niedokonczona(cel);
    for (const mode_t maska : {mode_t(022), mode_t(002)}) {
        SCOPED_TRACE(maska);
        // Under umasks that let the group or others in: the program's, handed to the tool.
        const mode_t umaskDotad = ::umask(maska);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VIMO_ODTWORZ_BAZE"), dane.baza);
        env.insert(QStringLiteral("VIMO_ODTWORZ_KOPIE"), p.firmy);
        env.insert(QStringLiteral("VIMO_ODTWORZ_CEL"), cel);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                      {QStringLiteral("--gtest_filter=PomocnikOdtworzenia.DISABLED_OdtwarzaKopie"),
                       QStringLiteral("--gtest_also_run_disabled_tests")});
        const bool zaczal = program.waitForStarted(30000);
        ::umask(umaskDotad);
        ASSERT_TRUE(zaczal) << program.errorString().toStdString();
        // Ended once the tool has begun the database. What the restore made is
        // the owner's alone from the first look on.
        std::vector<std::string> otwarte;
        ASSERT_TRUE(doczekaj([&] {
            if (QFileInfo::exists(folderWToku) && prawaPliku(folderWToku) != 0700)
                otwarte.push_back("the folder " + std::to_string(prawaPliku(folderWToku)));
            return QFile::exists(wToku) || program.state() == QProcess::NotRunning;
        })) << "the restore tool made no file " << wToku.toStdString();
        EXPECT_EQ(otwarte, std::vector<std::string>());
        ASSERT_EQ(program.state(), QProcess::Running) << "the restore ended before the TERM: " << program.readAll().toStdString();
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end at the TERM";
        EXPECT_FALSE(QFile::exists(cel));
        // The tool ends (or ends its run) once the program has gone; then the start names what it left.
        ASSERT_TRUE(doczekaj([&] { return !OdtworzenieBazy::pozostawione(dane.baza, QString()).isEmpty(); }))
            << "the restore tool did not end after the program, or left no file " << wToku.toStdString();
        EXPECT_EQ(OdtworzenieBazy::pozostawione(dane.baza, QString()), QStringList{wToku});
        EXPECT_FALSE(QFile::exists(cel)) << "the tool made a database under the restored name";
        // Left the owner's alone: in a folder none but the owner enters, the
        // file his alone once the start has named it.
        EXPECT_EQ(prawaPliku(folderWToku), 0700u);
        EXPECT_EQ(prawaPliku(wToku), 0600u);
        {
            const rdanebazy dotad = dane_bazy;
            dane_bazy = dane;
            vimo::testing::OknaTestowe nagrane;
            dm.ustawOkna(&nagrane);
            StartProgramu(dm).powiedzONiedokonczonych();
            dm.ustawOkna(&okna);
            dane_bazy = dotad;
            EXPECT_EQ(nagrane.komunikaty.join(u'\n').toStdString(),
                      (QStringLiteral("UWAGA/Odtwarzanie kopii nie zostało dokończone./Plik ") + wToku
                       + QStringLiteral(" pozostał po odtwarzaniu kopii przerwanym razem z programem: nie jest to baza, na której "
                                        "można pracować. Odtwórz kopię ponownie (program usunie wtedy taki plik) albo usuń go sam."))
                          .toStdString());
        }
        const WynikObslugi r = OdtworzenieBazy::odtworz(dane, p.firmy, cel);
        ASSERT_TRUE(r.ok) << r.blad.toStdString();
        EXPECT_TRUE(r.blad.endsWith(QStringLiteral("\nUsunięto plik ") + wToku
                                    + QStringLiteral(", który pozostał po przerwanym wcześniej odtwarzaniu tej kopii.")))
            << r.blad.toStdString();
        EXPECT_FALSE(QFile::exists(folderWToku));
        EXPECT_TRUE(OdtworzenieBazy::pozostawione(dane.baza, QString()).isEmpty());
        EXPECT_EQ(wierszy(cel, "firma_t"), 30000);
        ASSERT_TRUE(QFile::remove(cel));
    }
}

// Links planted in the backup folder at each name a backup writes, at files
// elsewhere or at nothing: each backup and digest is written in the link's
// place, no target touched; a new folder and every copy are the owner's
// alone whatever the umask.
TEST_F(ObslugaBazyTest, LinksPlantedInTheBackupFolderAreReplacedNeverWrittenThrough)
{
    const mode_t umaskDotad = ::umask(022);
    const PlikiKopii p = KopiaBazy::pliki(folder, 12, piaty);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString nazwy[] = {p.glowna, p.firmy, p.glowna + QStringLiteral(".nowa"), OdtworzenieBazy::plik_sumy(p.glowna),
                             OdtworzenieBazy::plik_sumy(p.firmy + QStringLiteral(".nowa"))};
    const QString obce = QString::fromStdString(bazaGlowna.filePath("obce"));
    ASSERT_TRUE(QDir().mkpath(obce));
    int i = 0;
    for (const QString &n : nazwy) {
        const QString ofiara = obce + u'/' + QString::number(i);
        if (i++ % 2 == 0) {
            QFile f(ofiara);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("cudze");
        }
        ASSERT_TRUE(QFile::link(ofiara, n)) << n.toStdString();
    }
    const WynikObslugi w = KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), piaty);
    ::umask(umaskDotad);
    ASSERT_TRUE(w.ok) << w.blad.toStdString();
    for (int k = 0; k < i; ++k) {
        QFile f(obce + u'/' + QString::number(k));
        if (k % 2 == 0) {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("cudze")) << k;
        } else {
            EXPECT_FALSE(f.exists()) << k;
        }
    }
    for (const QString &k : {p.glowna, p.firmy, OdtworzenieBazy::plik_sumy(p.glowna), OdtworzenieBazy::plik_sumy(p.firmy)}) {
        SCOPED_TRACE(k.toStdString());
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(k).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
    EXPECT_EQ(OdtworzenieBazy::sprawdz(p.firmy).stan, SprawdzenieKopii::Stan::Zgodna);
    // a folder the backup makes is the owner's
    const QString nowy = folder + QStringLiteral("/nowy");
    ASSERT_TRUE(KopiaBazy::wykonaj(dm, dane, nowy, 12, 1, QStringLiteral("ADM"), piaty).ok);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(nowy).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

// A digest that is not one, or a backup changed since, is refused before
// the tool runs; the digest's own letters may be either case.
TEST_F(ObslugaBazyTest, ABackupNotMatchingItsDigestIsRefused)
{
    PlikiKopii p;
    ASSERT_TRUE(KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), piaty, &p).ok);
    const QString suma = OdtworzenieBazy::plik_sumy(p.firmy);
    QFile f(suma);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray dobra = f.readAll();
    f.close();
    ASSERT_EQ(dobra, QCryptographicHash::hash([&] {
                         QFile k(p.firmy);
                         return k.open(QIODevice::ReadOnly) ? k.readAll() : QByteArray();
                     }(), QCryptographicHash::Sha256).toHex()
                         + "  vimo_QX_F12_backup_05.fbk\n");
    const struct Przypadek { const char *nazwa; QByteArray tresc; SprawdzenieKopii::Stan stan; } przypadki[] = {
        {"wielkie litery", dobra.left(64).toUpper() + dobra.mid(64), SprawdzenieKopii::Stan::Zgodna},
        {"binarny", dobra.left(64) + " *vimo_QX_F12_backup_05.fbk", SprawdzenieKopii::Stan::Zgodna},
        {"inna suma", QByteArray(64, 'a') + dobra.mid(64), SprawdzenieKopii::Stan::Niezgodna},
        {"pusty", QByteArray(), SprawdzenieKopii::Stan::Nieczytelna},
        {"bez nazwy", dobra.left(64) + "\n", SprawdzenieKopii::Stan::Nieczytelna},
        {"krotka", dobra.left(40) + dobra.mid(64), SprawdzenieKopii::Stan::Nieczytelna},
    };
    const QString cel = OdtworzenieBazy::cel(dane.baza, p.firmy);
    for (const Przypadek &k : przypadki) {
        SCOPED_TRACE(k.nazwa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(k.tresc);
        f.close();
        EXPECT_EQ(OdtworzenieBazy::sprawdz(p.firmy).stan, k.stan);
        if (k.stan == SprawdzenieKopii::Stan::Zgodna)
            continue;
        const WynikObslugi w = OdtworzenieBazy::odtworz(dane, p.firmy, cel);
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(w.znacznik, QStringLiteral("Odtworzeniebazyzkopii#2"));
        EXPECT_TRUE(w.blad.contains(suma)) << w.blad.toStdString();
        EXPECT_TRUE(w.blad.endsWith(QStringLiteral(" – baza nie została odtworzona i nie powstał żaden plik. ]"))
                    || w.blad.endsWith(QStringLiteral("Użyj innej kopii. ]"))) << w.blad.toStdString();
        EXPECT_FALSE(QFile::exists(cel));
    }
}

// An old copy of the day that cannot be deleted fails the backup: nothing
// is recorded as done.
TEST_F(ObslugaBazyTest, OldCopyThatCannotBeDeletedFailsTheBackup)
{
    const PlikiKopii p = KopiaBazy::pliki(folder, 12, piaty);
    // A folder in its place, with something inside, cannot be removed as a file.
    ASSERT_TRUE(QDir().mkpath(p.glowna));
    QFile zawartosc(p.glowna + QStringLiteral("/x"));
    ASSERT_TRUE(zawartosc.open(QIODevice::WriteOnly));
    zawartosc.close();
    const WynikObslugi w = KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), piaty);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.znacznik, QStringLiteral("Kopiabazy#2"));
    EXPECT_TRUE(w.blad.contains(QStringLiteral("Nie można usunąć poprzedniej kopii"))) << w.blad.toStdString();
    EXPECT_EQ(klucz("data"), QStringLiteral("-"));
    EXPECT_EQ(klucz("firma12"), QStringLiteral("-"));
}

// A restore that fails says so and leaves no half-written database; the
// databases in use keep working. A backup cut short restores in part with
// the service's success: only the end of the tool's output tells.
TEST_F(ObslugaBazyTest, FailedRestoreIsReportedAndLeavesNoFile)
{
    PlikiKopii p;
    ASSERT_TRUE(KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), piaty, &p).ok);
    QFile zrodlo(p.firmy);
    ASSERT_TRUE(zrodlo.open(QIODevice::ReadOnly));
    const QByteArray dobra = zrodlo.readAll();
    zrodlo.close();
    ASSERT_GT(dobra.size(), 16 * 1024);
    // The tool catches a TERM or an INT and ends through the engine's own
    // shutdown, which takes its time: a backup of a few rows restores whole
    // first on a busy machine. These rows get one whose restore lasts.
    QByteArray duza;
    firma.execute("EXECUTE BLOCK AS DECLARE i INTEGER = 121; BEGIN WHILE (i <= 30000) DO BEGIN"
                  " INSERT INTO firma_t VALUES (:i, 'Wiersz ' || :i, 1.00, LPAD('', 200, 'w')); i = i + 1; END END");
    PlikiKopii pd;
    ASSERT_TRUE(KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), piaty.addDays(1), &pd).ok);
    {
        QFile z(pd.firmy);
        ASSERT_TRUE(z.open(QIODevice::ReadOnly));
        duza = z.readAll();
    }
    firma.execute("DELETE FROM firma_t WHERE id > 120");
    // Bytes flipped in the description of the firm's table. (Where they fall
    // only on a row's text, the tool restores the other text: the backup's
    // format carries no check of its own.) Found by the table's name, for the
    // paths at the backup's head shift what follows.
    QByteArray odwrocone = dobra;
    const qsizetype tabela = dobra.indexOf("FIRMA_T");
    ASSERT_GT(tabela, 0);
    for (qsizetype i = tabela - 8; i < tabela + 56; ++i)
        odwrocone[i] = char(~odwrocone[i]);
    // A whole backup whose tool is ended once it made its database (a
    // crash, a kill, a stop and then a kill, a request to end as a shutdown
    // or a logout sends it, a stop past the silence bound) is an interrupted
    // restore: nothing the tool said calls the backup damaged.
    const struct Kopia {
        const char *nazwa;
        QByteArray tresc;
        const char *slowaNarzedzia;
        int sygnal;
        bool zatrzymaj;
        const char *powod; // why it was interrupted; none: the backup is damaged
    } kopie[] = {
        {"smieci.fbk", QByteArray("to nie jest kopia bazy danych\n").repeated(50), "expected backup description record", 0, false, nullptr},
        {"pusta.fbk", QByteArray(), "expected backup description record", 0, false, nullptr},
        {"polowa.fbk", dobra.left(dobra.size() / 2), "the backup tool did not finish its run; its last line: gbak:", 0, false, nullptr},
        {"poczatek.fbk", dobra.left(4096), "the backup tool did not finish its run; its last line: gbak:", 0, false, nullptr},
        {"odwrocone.fbk", odwrocone, "Invalid metadata detected", 0, false, nullptr},
        {"przerwana.fbk", dobra, "the backup tool ended by signal 11; its last line: gbak:", SIGSEGV, false,
         "został zakończony sygnałem 11"},
        {"zabita.fbk", dobra, "the backup tool ended by signal 9; its last line: gbak:", SIGKILL, false,
         "został zakończony sygnałem 9"},
        {"zatrzymana.fbk", dobra, "the backup tool ended by signal 9; its last line: gbak:", SIGKILL, true,
         "został zakończony sygnałem 9"},
        {"term.fbk", duza, "connection shutdown", SIGTERM, false, "otrzymał polecenie zakończenia pracy"},
        {"int.fbk", duza, "connection shutdown", SIGINT, false, "otrzymał polecenie zakończenia pracy"},
        {"hup.fbk", dobra, "the backup tool ended by signal 1; its last line: gbak:", SIGHUP, false,
         "został zakończony sygnałem 1"},
        {"cisza.fbk", dobra, "said nothing for 3 s and was stopped", SIGSTOP, false,
         "nie odpowiadał przez 3 s i został zatrzymany"},
    };
    // The silence bound of the tool's run is the setting of a server's.
    const int cisza = konf.kopia_cisza_sek;
    konf.kopia_cisza_sek = 3;
    const struct Przywroc
    {
        int cisza;
        ~Przywroc() { konf.kopia_cisza_sek = cisza; }
    } przywroc{cisza};
    const QDir bazy(QString::fromStdString(bazaFirmy.folder()));
    const QStringList przed = bazy.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    // Each in one order and then in the other: one failed run leaves nothing
    // behind that the next one trips over.
    std::vector<const Kopia *> kolejnosc;
    for (const Kopia &k : kopie)
        kolejnosc.push_back(&k);
    for (auto k = std::rbegin(kopie); k != std::rend(kopie); ++k)
        kolejnosc.push_back(&*k);
    for (const Kopia *k : kolejnosc) {
        SCOPED_TRACE(k->nazwa);
        const QString plik = QDir(folder).filePath(QString::fromLatin1(k->nazwa));
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(k->tresc);
        f.close();
        const QString cel = OdtworzenieBazy::cel(dane.baza, plik);
        // A tool that hangs (on a lock a crashed one left held) fails here.
        const auto wynik = std::make_shared<WynikObslugi>();
        const auto wyslany = std::make_shared<bool>(false);
        ASSERT_TRUE(vimo::testing::wTerminie(std::string("restore of ") + k->nazwa, std::chrono::seconds(90),
                                             [wynik, wyslany, d = dane, plik, cel, sygnal = k->sygnal,
                                              zatrzymaj = k->zatrzymaj] {
                                                 std::optional<Przerywacz> przerywacz;
                                                 if (sygnal)
                                                     przerywacz.emplace(OdtworzenieBazy::plik_niedokonczonej(cel),
                                                                        sygnal, zatrzymaj);
                                                 *wynik = OdtworzenieBazy::odtworz(d, plik, cel);
                                                 if (przerywacz) {
                                                     przerywacz->zakoncz();
                                                     EXPECT_EQ(przerywacz->czekal(), std::string());
                                                     *wyslany = przerywacz->wyslany();
                                                 }
                                             }));
        const WynikObslugi &w = *wynik;
        // The signal comes once the tool has made its database, and the
        // tool ends a TERM or an INT through the engine's shutdown, on a
        // thread of its own: on a busy machine the restore may reach its end
        // before either, and a restore let go on to its end whole is sound
        // whatever signal came after it.
        if (w.ok && k->sygnal != 0) {
            // (put under the name of the firm the backup holds, as any whole restore is)
            ASSERT_FALSE(w.cel.isEmpty());
            EXPECT_FALSE(QFile::exists(OdtworzenieBazy::niedokonczona(cel)));
            EXPECT_EQ(wierszy(w.cel, "firma_t"), k->tresc == duza ? 30000 : 120);
            ASSERT_TRUE(QFile::remove(w.cel));
            EXPECT_EQ(bazy.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), przed);
            continue;
        }
        EXPECT_FALSE(w.ok);
        // An interrupted run is one the signal reached.
        EXPECT_TRUE(k->sygnal == 0 || *wyslany) << w.blad.toStdString();
        EXPECT_EQ(w.tytul, QStringLiteral("BŁĄD"));
        EXPECT_EQ(w.tekst, QStringLiteral("Wystąpił błąd."));
        EXPECT_EQ(w.znacznik, QStringLiteral("Odtworzeniebazyzkopii#2"));
        // The tool ends a TERM or an INT through the engine's shutdown, and
        // on a loaded machine it now and then crashes in it (signal 11 after
        // its "connection shutdown"): the program tells what it saw, a tool
        // ended by a signal, which is as true and asks the same of the bookkeeper.
        const bool zamkniecie = k->sygnal == SIGTERM || k->sygnal == SIGINT;
        const char *powod = zamkniecie && w.blad.contains(QStringLiteral("ended by signal 11;"))
                                ? "został zakończony sygnałem 11"
                                : k->powod;
        const QString polskie = powod
            ? QStringLiteral("[ Odtwarzanie kopii ") + plik + QStringLiteral(" zostało przerwane: program odtwarzający ")
                  + QString::fromUtf8(powod)
                  + QStringLiteral(" – baza nie została odtworzona i nie powstał żaden plik. Nie oznacza to, że kopia jest "
                                   "uszkodzona: odtwórz ją ponownie. (")
            : QStringLiteral("[ Plik kopii ") + plik
                  + QStringLiteral(" jest niepełny albo uszkodzony – baza nie została odtworzona i nie powstał żaden plik. (");
        EXPECT_TRUE(w.blad.startsWith(polskie)) << w.blad.toStdString();
        EXPECT_TRUE(w.blad.endsWith(QStringLiteral(") ]"))) << w.blad.toStdString();
        EXPECT_TRUE(w.blad.contains(QString::fromLatin1(k->slowaNarzedzia))) << w.blad.toStdString();
        EXPECT_FALSE(QFile::exists(cel));
        EXPECT_EQ(bazy.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), przed);
    }
    // A copy that is not there at all: the tool cannot open it, which says
    // nothing of any backup.
    const QString cel = QString::fromStdString(bazaFirmy.filePath("brak.fdb"));
    const QString brak = QString::fromStdString(bazaFirmy.filePath("brak.fbk"));
    const WynikObslugi nieOtwarta = OdtworzenieBazy::odtworz(dane, brak, cel);
    EXPECT_FALSE(nieOtwarta.ok);
    EXPECT_TRUE(nieOtwarta.blad.startsWith(QStringLiteral("[ Program odtwarzający nie może otworzyć pliku kopii ") + brak
                                           + QStringLiteral(" – baza nie została odtworzona i nie powstał żaden plik. Nie "
                                                            "oznacza to, że kopia jest uszkodzona: nadaj prawo odczytu "
                                                            "pliku kopii i odtwórz ją ponownie. (")))
        << nieOtwarta.blad.toStdString();
    EXPECT_FALSE(QFile::exists(cel));
    EXPECT_FALSE(QFile::exists(OdtworzenieBazy::niedokonczona(cel)));
    EXPECT_TRUE(firma.isOpen());
    EXPECT_EQ(firma.queryValue("SELECT COUNT(*) FROM firma_t").toInt(), 120);
    // The whole backup still restores, into the name the failed ones left free.
    const QString dobryCel = OdtworzenieBazy::cel(dane.baza, p.firmy);
    const WynikObslugi r = OdtworzenieBazy::odtworz(dane, p.firmy, dobryCel);
    ASSERT_TRUE(r.ok) << r.blad.toStdString();
    // It opens in this process, whose engine the crashed tool did not touch.
    vdb::ConnectParams pc = bazaFirmy.params();
    pc.database = QFile::encodeName(dobryCel).toStdString();
    vdb::Connection c(pc);
    c.open();
    EXPECT_EQ(c.queryValue("SELECT COUNT(*) FROM firma_t").toInt(), 120);
}

TEST_F(ObslugaBazyTest, FailedCopyRecordsNothingAndLeavesNoFile)
{
    // A firm database that is not there.
    dane.bazafirmy = QString::fromStdString(bazaFirmy.filePath("brak.fdb"));
    WynikObslugi w = KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), piaty);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.znacznik, QStringLiteral("Kopiabazy#2"));
    EXPECT_TRUE(w.blad.startsWith(QLatin1Char('[')));
    EXPECT_FALSE(QFile::exists(KopiaBazy::pliki(folder, 12, piaty).firmy));
    EXPECT_FALSE(QFile::exists(OdtworzenieBazy::plik_sumy(KopiaBazy::pliki(folder, 12, piaty).firmy)));
    EXPECT_EQ(klucz("data"), QStringLiteral("-"));
    EXPECT_EQ(klucz("firma12"), QStringLiteral("-"));

    // A folder that cannot be made.
    QFile zawada(QString::fromStdString(bazaGlowna.filePath("plik")));
    ASSERT_TRUE(zawada.open(QIODevice::WriteOnly));
    zawada.close();
    w = KopiaBazy::wykonaj(dm, dane, zawada.fileName() + QStringLiteral("/backup"), 12, 1, QStringLiteral("ADM"), piaty);
    EXPECT_EQ(w.znacznik, QStringLiteral("Kopiabazy#4"));
    EXPECT_EQ(w.tekst, QStringLiteral("Brak foldera do wykonania kopii."));
}

TEST_F(ObslugaBazyTest, CopiesOfTheSameDayReplaceEachOther)
{
    ASSERT_TRUE(KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), piaty).ok);
    firma.execute("INSERT INTO firma_t VALUES (500, 'nowy', 1, NULL)");
    ASSERT_TRUE(KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), piaty).ok);
    ASSERT_TRUE(KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), piaty.addDays(1)).ok);
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.fbk")}, QDir::Files).size(), 4);
    // Each digest replaced with its copy.
    for (const QString &k : QDir(folder).entryList({QStringLiteral("*.fbk")}, QDir::Files))
        EXPECT_EQ(OdtworzenieBazy::sprawdz(QDir(folder).filePath(k)).stan, SprawdzenieKopii::Stan::Zgodna) << k.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 8);
    const QString cel = QString::fromStdString(bazaFirmy.filePath("z5.fdb"));
    ASSERT_TRUE(OdtworzenieBazy::odtworz(dane, KopiaBazy::pliki(folder, 12, piaty).firmy, cel).ok);
    EXPECT_EQ(wierszy(cel, "firma_t"), 121);
}

// The digest taken while the engine writes a backup of many blocks is the
// whole file's, as `sha256sum -c` reads it, and the file is the owner's
// alone under any umask; the backup restores with every row.
TEST_F(ObslugaBazyTest, TheDigestOfABackupOfManyBlocksIsTheWholeFiles)
{
    // Text that does not compress: some 4 MB of backup, many of the engine's writes.
    firma.execute("CREATE TABLE pozycje (id INTEGER NOT NULL PRIMARY KEY, opis VARCHAR(120))");
    firma.execute("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 30000) DO BEGIN"
                  " INSERT INTO pozycje VALUES (:i, UUID_TO_CHAR(GEN_UUID()) || UUID_TO_CHAR(GEN_UUID())"
                  " || UUID_TO_CHAR(GEN_UUID())); i = i + 1; END END");
    const mode_t umaskDotad = ::umask(0);
    PlikiKopii p;
    const WynikObslugi w = KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), piaty, &p);
    ::umask(umaskDotad);
    ASSERT_TRUE(w.ok) << w.blad.toStdString();
    QFile kopia(p.firmy);
    ASSERT_GT(kopia.size(), 3 << 20);
    ASSERT_TRUE(kopia.open(QIODevice::ReadOnly));
    QCryptographicHash h(QCryptographicHash::Sha256);
    ASSERT_TRUE(h.addData(&kopia));
    QFile suma(OdtworzenieBazy::plik_sumy(p.firmy));
    ASSERT_TRUE(suma.open(QIODevice::ReadOnly));
    EXPECT_EQ(suma.readAll(), h.result().toHex() + "  vimo_QX_F12_backup_05.fbk\n");
    QProcess sha256sum;
    sha256sum.setWorkingDirectory(folder);
    sha256sum.start(QStringLiteral("sha256sum"), {QStringLiteral("-c"), QFileInfo(suma).fileName()});
    ASSERT_TRUE(sha256sum.waitForFinished(30000));
    EXPECT_EQ(sha256sum.exitCode(), 0) << sha256sum.readAll().toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(p.firmy).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    const QString cel = QString::fromStdString(bazaFirmy.filePath("z5.fdb"));
    const WynikObslugi r = OdtworzenieBazy::odtworz(dane, p.firmy, cel);
    ASSERT_TRUE(r.ok) << r.blad.toStdString();
    EXPECT_EQ(wierszy(cel, "pozycje"), 30000);
}

// A copy of a damaged firm database fails, in Polish, and the good pair
// made earlier that day stays as it was: nothing is put over either, not
// even the main database's new copy, which alone would make a pair of two
// days. What a backup killed half way left (untouched for longer than the
// silence bound) goes; a file that a run may still be writing stays.
TEST_F(ObslugaBazyTest, DamagedFirmDatabaseIsNotCopiedOverAGoodBackup)
{
    const PlikiKopii p = KopiaBazy::pliki(folder, 12, piaty);
    ASSERT_TRUE(KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), piaty).ok);
    auto tresc = [](const QString &plik) {
        QFile f(plik);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray dobra = tresc(p.firmy);
    const QByteArray dobraGlowna = tresc(p.glowna);
    const QByteArray sumaGlownej = tresc(OdtworzenieBazy::plik_sumy(p.glowna));
    ASSERT_FALSE(dobra.isEmpty());
    ASSERT_FALSE(dobraGlowna.isEmpty());
    // The main database changes, so that a new copy of it would differ.
    glowna.execute("INSERT INTO konfiguracja_qx (sekcja, klucz, wartosc) VALUES ('inna', 'zmiana', 'po kopii')");
    const struct { const char *nazwa; int sekundTemu; bool zostaje; } pozostawione[] = {
        {"vimo_QX_F7_backup_13.fbk.nowa", 3600, false},
        {"vimo_QX_F7_backup_13.fbk.nowa.sha256", 3600, false},
        {"vimo_QX_main_backup_13.fbk.nowa", 3600, false},
        {"vimo_QX_F8_backup_14.fbk.nowa", 0, true},
        {"inny_plik.nowa", 3600, true},
    };
    for (const auto &z : pozostawione) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(z.nazwa)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'k'));
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-z.sekundTemu), QFileDevice::FileModificationTime));
    }

    firma.close();
    ASSERT_GT(vdb::testing::zeroDataPage(bazaFirmy.params(), "FIRMA_T"), 0);
    const WynikObslugi w = KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), piaty.addDays(31));
    for (const auto &z : pozostawione)
        EXPECT_EQ(QFile::exists(QDir(folder).filePath(QString::fromLatin1(z.nazwa))), z.zostaje) << z.nazwa;
    EXPECT_TRUE(tresc(p.glowna) == dobraGlowna) << "the main backup of the pair was replaced alone";
    EXPECT_EQ(tresc(OdtworzenieBazy::plik_sumy(p.glowna)), sumaGlownej);
    EXPECT_FALSE(QFile::exists(p.glowna + QStringLiteral(".nowa")));
    EXPECT_FALSE(QFile::exists(OdtworzenieBazy::plik_sumy(p.glowna + QStringLiteral(".nowa"))));
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.tekst, QStringLiteral("Błąd wykonywania kopii bezpieczeństwa."));
    EXPECT_EQ(w.blad, QStringLiteral("[Baza danych jest uszkodzona. Odtwórz ją z kopii bezpieczeństwa albo zleć jej "
                                     "sprawdzenie i naprawę.]"));
    // The 5th of the next month names the same file: the good copy stays whole.
    ASSERT_EQ(KopiaBazy::pliki(folder, 12, piaty.addDays(31)).firmy, p.firmy);
    EXPECT_TRUE(tresc(p.firmy) == dobra) << "the good backup was overwritten";
    EXPECT_FALSE(QFile::exists(p.firmy + QStringLiteral(".nowa")));
    EXPECT_FALSE(QFile::exists(OdtworzenieBazy::plik_sumy(p.firmy + QStringLiteral(".nowa"))));
    EXPECT_EQ(OdtworzenieBazy::sprawdz(p.firmy).stan, SprawdzenieKopii::Stan::Zgodna);
    EXPECT_EQ(klucz("data"), QStringLiteral("20240505"));
}

// A full disk under the backup folder: told in Polish as a file the disk
// had no room for, the day's earlier copies kept as they were, nothing
// recorded; with room again the copy is made.
TEST_F(ObslugaBazyTest, BackupOnAFullDiskIsToldInPolishAndKeepsTheOldCopies)
{
    vdb::testing::SmallFilesystem dysk(2);
    if (!dysk.mounted())
        GTEST_SKIP() << dysk.reason();
    const QString naDysku = QString::fromStdString(dysk.folder());
    const PlikiKopii p = KopiaBazy::pliki(naDysku, 12, piaty);
    ASSERT_TRUE(KopiaBazy::wykonaj(dm, dane, naDysku, 12, 1, QStringLiteral("ADM"), piaty).ok);
    auto tresc = [](const QString &plik) {
        QFile f(plik);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray glowna = tresc(p.glowna), firmy = tresc(p.firmy);
    ASSERT_FALSE(glowna.isEmpty());
    ASSERT_FALSE(firmy.isEmpty());
    const QStringList pliki = QDir(naDysku).entryList(QDir::Files | QDir::Hidden);

    dysk.fill();
    const WynikObslugi w = KopiaBazy::wykonaj(dm, dane, naDysku, 12, 1, QStringLiteral("ADM"), piaty.addDays(31));
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.tytul, QStringLiteral("BŁĄD"));
    EXPECT_EQ(w.tekst, QStringLiteral("Błąd wykonywania kopii bezpieczeństwa."));
    EXPECT_EQ(w.blad, QStringLiteral("[Dysk jest pełny – plik ") + p.glowna
                          + QStringLiteral(" nie został zapisany. Zwolnij miejsce na dysku i spróbuj ponownie.]"));
    EXPECT_EQ(w.znacznik, QStringLiteral("Kopiabazy#2"));
    EXPECT_TRUE(tresc(p.glowna) == glowna) << "the old main backup was overwritten";
    EXPECT_TRUE(tresc(p.firmy) == firmy) << "the old firm backup was overwritten";
    dysk.freeUp();
    EXPECT_EQ(QDir(naDysku).entryList(QDir::Files | QDir::Hidden), pliki);
    EXPECT_EQ(klucz("data"), QStringLiteral("20240505"));

    firma.execute("INSERT INTO firma_t VALUES (500, 'po zwolnieniu miejsca', 1, NULL)");
    ASSERT_TRUE(KopiaBazy::wykonaj(dm, dane, naDysku, 12, 1, QStringLiteral("ADM"), piaty.addDays(31)).ok);
    EXPECT_EQ(klucz("data"), QStringLiteral("20240605"));
    const QString cel = QString::fromStdString(bazaFirmy.filePath("po.fdb"));
    ASSERT_TRUE(OdtworzenieBazy::odtworz(dane, p.firmy, cel).ok);
    vdb::ConnectParams pc = bazaFirmy.params();
    pc.database = QFile::encodeName(cel).toStdString();
    vdb::Connection c(pc);
    c.open();
    EXPECT_EQ(c.queryValue("SELECT COUNT(*) FROM firma_t").toInt(), 121);
}

// A good backup restored onto a disk that fills: told as the full disk of
// the folder, never as a damaged backup, whatever the tool met first (the
// database's first pages, its tables, its indexes); a disk with less room
// than the backup surely needs refused before the tool writes; nothing left
// there either way, and with room again the same backup restores whole.
TEST_F(ObslugaBazyTest, ARestoreOntoAFullDiskIsToldAsAFullDisk)
{
    vdb::testing::SmallFilesystem dysk(8);
    if (!dysk.mounted())
        GTEST_SKIP() << dysk.reason();
    firma.execute("EXECUTE BLOCK AS DECLARE i INTEGER = 121; BEGIN WHILE (i <= 8000) DO BEGIN"
                  " INSERT INTO firma_t VALUES (:i, 'Wiersz ' || :i, 1.00, LPAD('', 200, 'w')); i = i + 1; END END");
    firma.execute("CREATE INDEX firma_t_nazwa ON firma_t (nazwa)");
    PlikiKopii p;
    ASSERT_TRUE(KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), piaty, &p).ok);
    const qint64 kopia = QFileInfo(p.firmy).size();
    ASSERT_GT(kopia, 100 * 1024);
    const QString naDysku = QString::fromStdString(dysk.folder());
    const QString cel = naDysku + QStringLiteral("/vimo_qx_F12_restored.fdb");
    const QString pelny = QStringLiteral("[ Zabrakło miejsca na dysku foldera ") + naDysku
                          + QStringLiteral(" na odtwarzaną bazę – baza nie została odtworzona i nie powstał żaden plik. Nie "
                                           "oznacza to, że kopia ")
                          + p.firmy
                          + QStringLiteral(" jest uszkodzona: zwolnij miejsce na tym dysku (odtworzona baza zajmuje zwykle "
                                           "więcej niż plik kopii) albo odtwórz kopię do foldera na innym dysku. (");
    // The room the whole restore takes there, the disk empty.
    qint64 odtworzona = 0;
    {
        const WynikObslugi w = OdtworzenieBazy::odtworz(dane, p.firmy, cel);
        ASSERT_TRUE(w.ok) << w.blad.toStdString();
        // What it takes on the disk: the engine leaves holes in its file.
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(w.cel).constData(), &st), 0);
        odtworzona = qint64(st.st_blocks) * 512;
        ASSERT_TRUE(QFile::remove(w.cel));
    }
    // Room past what the check asks (the backup and a megabyte) and well
    // short of the whole database (which the engine, with room, makes a
    // little larger than it must), at points of the restore apart.
    const qint64 sprawdzane = kopia + (qint64(1) << 20);
    ASSERT_GT(odtworzona, sprawdzane + 256 * 1024);
    for (const int procent : {5, 30, 55}) {
        SCOPED_TRACE(procent);
        dysk.freeUp();
        dysk.fill(sprawdzane + (odtworzona - sprawdzane) * procent / 100);
        const WynikObslugi w = OdtworzenieBazy::odtworz(dane, p.firmy, cel);
        ASSERT_FALSE(w.ok) << "restored onto a disk with less room than the database takes";
        EXPECT_EQ(w.tytul, QStringLiteral("BŁĄD"));
        EXPECT_EQ(w.znacznik, QStringLiteral("Odtworzeniebazyzkopii#2"));
        EXPECT_TRUE(w.blad.startsWith(pelny)) << w.blad.toStdString();
        EXPECT_TRUE(w.blad.contains(QStringLiteral("No space left on device"))) << w.blad.toStdString();
        EXPECT_FALSE(w.blad.contains(QStringLiteral("uszkodzony"))) << w.blad.toStdString();
        EXPECT_EQ(QDir(naDysku).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral(".filler")});
    }
    // Less room than twice the backup: refused before the tool runs.
    dysk.freeUp();
    dysk.fill(kopia);
    const WynikObslugi w = OdtworzenieBazy::odtworz(dane, p.firmy, cel);
    EXPECT_FALSE(w.ok);
    static const QRegularExpression odmowa(
        QStringLiteral("^\\[ Na dysku foldera ") + QRegularExpression::escape(naDysku)
        + QStringLiteral(" jest wolne [0-9]+ [kM]B, a odtworzona baza zajmuje zwykle więcej niż plik kopii ")
        + QRegularExpression::escape(p.firmy)
        + QStringLiteral(" \\([0-9]+ MB\\): potrzeba co najmniej [0-9]+ MB – kopia nie została odtworzona i nie powstał "
                         "żaden plik, plik kopii jest w porządku. Zwolnij miejsce na dysku albo odtwórz kopię do foldera "
                         "na innym dysku ]$"));
    EXPECT_TRUE(odmowa.match(w.blad).hasMatch()) << w.blad.toStdString();
    EXPECT_EQ(QDir(naDysku).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral(".filler")});
    dysk.freeUp();
    const WynikObslugi r = OdtworzenieBazy::odtworz(dane, p.firmy, cel);
    ASSERT_TRUE(r.ok) << r.blad.toStdString();
    EXPECT_EQ(wierszy(r.cel, "firma_t"), 8000);
}

// A backup of the main database under a name that says nothing of whose
// it is: the restore says what it holds, with no blank where the name's
// firm would be.
TEST_F(ObslugaBazyTest, ABackupWhoseNameSaysNothingIsToldWhatItHolds)
{
    PlikiKopii p;
    ASSERT_TRUE(KopiaBazy::wykonaj(dm, dane, folder, 12, 1, QStringLiteral("ADM"), piaty, &p).ok);
    const QString kopia = QDir(folder).filePath(QStringLiteral("kopia.fbk"));
    ASSERT_TRUE(QFile::copy(p.glowna, kopia));
    const QString cel = OdtworzenieBazy::cel(dane.baza, kopia);
    const WynikObslugi w = OdtworzenieBazy::odtworz(dane, kopia, cel);
    ASSERT_TRUE(w.ok) << w.blad.toStdString();
    const QString glowny = dane.baza.left(dane.baza.size() - 4) + QStringLiteral("_main_restored.fdb");
    EXPECT_EQ(w.cel, glowny);
    EXPECT_EQ(w.blad.toStdString(),
              (glowny + QStringLiteral("\nUWAGA: nazwa pliku kopii nie wskazuje ani bazy głównej programu, ani żadnej firmy, "
                                      "a kopia zawiera bazę główną programu.\nBaza w użyciu nie została zmieniona. Aby "
                                      "pracować na odtworzonej bazie, zamknij program na wszystkich stanowiskach i zastąp "
                                      "tym plikiem plik ")
               + dane.baza + QStringLiteral("."))
                  .toStdString());
    EXPECT_EQ(wierszy(w.cel, "firmy_qx"), 1);
}

TEST_F(ObslugaBazyTest, SweepOfTheOpenFirmLeavesItWorking)
{
    vdb::Connection zapasowa = bazaFirmy.connect();
    const WynikObslugi w = porzadkuj_baze(firma, dane, &zapasowa);
    ASSERT_TRUE(w.ok) << w.blad.toStdString();
    EXPECT_EQ(w.tekst, QStringLiteral("Porządkowanie wykonane poprawnie"));
    ASSERT_TRUE(firma.isOpen());
    firma.execute("INSERT INTO firma_t VALUES (900, 'po porządkach', 2, NULL)");
    EXPECT_EQ(firma.queryValue("SELECT COUNT(*) FROM firma_t").toInt(), 121);
    // A new attachment of anybody gets in: the database is online.
    vdb::Connection inna = bazaFirmy.connect();
    EXPECT_TRUE(inna.isOpen());
}

TEST_F(ObslugaBazyTest, FailedSweepIsReportedAndTheDatabaseStaysOnline)
{
    rdanebazy zle = dane;
    zle.bazafirmy = QString::fromStdString(bazaFirmy.filePath("nie_ma.fdb"));
    const WynikObslugi w = porzadkuj_baze(firma, zle);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.tekst, QStringLiteral("Wystąpił błąd"));
    EXPECT_TRUE(w.blad.startsWith(QLatin1Char('[')));
    // The firm connection came back.
    EXPECT_TRUE(firma.isOpen());
}

TEST_F(ObslugaBazyTest, RenumberingCoversEveryMonthOfTheWorkYear)
{
    // Numbers out of order in January, June and December, in several registers.
    rej(1, "S", 0, 2024, 1, 20, 7);
    rej(2, "S", 0, 2024, 1, 3, 9);
    rej(3, "S", 0, 2024, 6, 10, 5);
    rej(4, "S", 0, 2024, 6, 2, 5);
    rej(5, "Z", 2, 2024, 12, 31, 40);
    rej(6, "Z", 2, 2024, 12, 1, 40);
    rej(7, "T", 0, 2024, 9, 9, 3);
    // The auxiliary register and other years are left alone.
    rej(8, "P", 0, 2024, 3, 3, 77);
    rej(9, "S", 0, 2023, 12, 31, 55);
    const WynikObslugi w = przenumeruj_rejestry(firma, 2024);
    ASSERT_TRUE(w.ok) << w.blad.toStdString();
    EXPECT_EQ(w.tekst, QStringLiteral("Przenumerowanie zakończone pomyślnie"));
    EXPECT_EQ(lp(2), 1);
    EXPECT_EQ(lp(1), 2);
    EXPECT_EQ(lp(4), 1);
    EXPECT_EQ(lp(3), 2);
    EXPECT_EQ(lp(6), 1);
    EXPECT_EQ(lp(5), 2);
    EXPECT_EQ(lp(7), 1);
    EXPECT_EQ(lp(8), 77);
    EXPECT_EQ(lp(9), 55);
}

TEST_F(ObslugaBazyTest, FailedRenumberingRollsEverythingBack)
{
    rej(1, "S", 0, 2024, 1, 20, 7);
    rej(2, "S", 0, 2024, 1, 3, 9);
    firma.execute("ALTER TABLE rej ADD CONSTRAINT lp_maly CHECK (lp_rej IS NULL OR lp_rej >= 2 OR typ_rej <> 'Z')");
    rej(3, "Z", 0, 2024, 2, 3, 9);
    const WynikObslugi w = przenumeruj_rejestry(firma, 2024);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.tekst, QStringLiteral("Przenumerowanie zakończone porażką"));
    EXPECT_TRUE(w.blad.startsWith(QStringLiteral("[Z0 "))) << w.blad.toStdString();
    EXPECT_EQ(lp(1), 7);
    EXPECT_EQ(lp(2), 9);
}
