// The backup reminder when the operator leaves a firm or ends the program:
// asked by the firm list's rule, and a Yes copies the firm still connected.

#include "globalne_testowe.h"
#include "oferta_kopii.h"

#include <obsluga_bazy.h>
#include <struktura_upgrade.h>
#include <tdm.h>

#include <vimo/db/testing/dbtest.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

using vimo::firmy::oferta_kopii_firmy;

using namespace vimo;
namespace vdb = vimo::db;

namespace {

// Gives one preset answer to every question and records the questions and message titles, so a
// test can tell "not asked" from "asked and refused".
struct Odpowiedzi : Okna
{
    int odpowiedz = 1;   // 1 Yes, 2 No
    QStringList pytania;
    QStringList tytuly;
    int pytanie(const QString &tytul, const QString &tekst, bool, int, Ikona) override
    {
        pytania << tytul + QLatin1Char('|') + tekst;
        return odpowiedz;
    }
    void pokaz_info(QObject *, const QString &t, const QString &, const QString &, TColor, TColor) override { tytuly << t; }
    void qq(const QString &) override {}
};

// Works with two databases: the inherited one serves as the main database, and a second one plays
// firm 3, the firm being left.
class OfertaKopiiTest : public vdb::testing::DatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(katalog.isValid());
        ::setenv("VIMO_HOME", katalog.path().toLocal8Bit().constData(), 1);
        {
            // This connection lives only inside the braces, so it is closed before the rest of the
            // setup runs.
            vdb::Connection upgrade = db.connect("NONE");
            ASSERT_TRUE(sprawdzStrukture(upgrade, tabeleBazyGlownej(), db.filePath("vimo_update.log")));
        }
        vimo::testing::ustawGlobalneLogowania(db);
        dane_bazy.bazafirmy = QString::fromStdString(firma.path());
        firmaConn.execute("CREATE TABLE t (id INTEGER)");
        dm.FBCONNm = &conn;
        dm.ustawOkna(&okna);
        // These settings are global and one test switches the reminder off, so they are set again
        // before each test.
        konf.kopia_robic = true;
        konf.kopia_co_dni = 7;
        konf.sciezka_backup = katalog.filePath(QStringLiteral("backup"));
    }
    void TearDown() override { ::unsetenv("VIMO_HOME"); }

    // Reads the recorded day of the firm's last copy; "-" comes back when none has been recorded.
    QString data(int id)
    {
        return dm.konfiguracja_czytaj(QStringLiteral("kopia"), QStringLiteral("firma%1").arg(id), QStringLiteral("-"));
    }

    QTemporaryDir katalog;
    vdb::testing::TempDatabase firma{vdb::testing::TempDatabase::Options{4096, "WIN1250", "FIRMA_3.FDB"}};
    // Must be declared after firma, which it connects to. It stays open during the test, so the
    // copy is made of a database in use.
    vdb::Connection firmaConn = firma.connect();
    Odpowiedzi okna;
    Tdm dm;
};

} // namespace

TEST_F(OfertaKopiiTest, YesCopiesTheFirmLeftAndRecordsTheDay)
{
    oferta_kopii_firmy(dm, 3, QStringLiteral("Piekarnia "), 0, QDate(2024, 5, 5));
    ASSERT_EQ(okna.pytania.size(), 1);
    EXPECT_EQ(okna.pytania[0], QStringLiteral("Należy wykonać kopię bezpieczeństwa|Wykonać kopię bazy danych firmy \"Piekarnia\"?"));
    EXPECT_TRUE(QFile::exists(konf.sciezka_backup + QStringLiteral("/vimo_QX_F3_backup_05.fbk")));
    // One Yes produces two files: the firm's copy and one of the main database.
    EXPECT_TRUE(QFile::exists(konf.sciezka_backup + QStringLiteral("/vimo_QX_main_backup_05.fbk")));
    EXPECT_EQ(data(3), QStringLiteral("20240505"));
    // No success box after a reminder.
    EXPECT_TRUE(okna.tytuly.isEmpty()) << okna.tytuly.join(u',').toStdString();

    // Three days later the copy is fresh: nothing asked.
    oferta_kopii_firmy(dm, 3, QStringLiteral("Piekarnia"), 0, QDate(2024, 5, 8));
    // The count is still 1 from the first call: from 5 to 8 May is 3 days, below the interval of
    // 7.
    EXPECT_EQ(okna.pytania.size(), 1);
}

TEST_F(OfertaKopiiTest, NoOrSwitchedOffOrTheSameFirmCopiesNothing)
{
    okna.odpowiedz = 2;
    oferta_kopii_firmy(dm, 3, QStringLiteral("Piekarnia"), 5, QDate(2024, 5, 5));
    EXPECT_EQ(okna.pytania.size(), 1);
    EXPECT_EQ(data(3), QStringLiteral("-"));
    // Passes both when the folder was never created and when it exists but is empty.
    EXPECT_FALSE(QDir(konf.sciezka_backup).exists() && !QDir(konf.sciezka_backup).isEmpty());
    // The open firm chosen again, or no firm open: nothing asked.
    oferta_kopii_firmy(dm, 3, QStringLiteral("Piekarnia"), 3, QDate(2024, 5, 5));
    oferta_kopii_firmy(dm, 0, QString(), 0, QDate(2024, 5, 5));
    konf.kopia_robic = false;
    // The same firm and day as in the first call, which did ask, so only the switched-off setting
    // can silence it.
    oferta_kopii_firmy(dm, 3, QStringLiteral("Piekarnia"), 0, QDate(2024, 5, 5));
    EXPECT_EQ(okna.pytania.size(), 1);
}

TEST_F(OfertaKopiiTest, FailedCopyIsShownAndLeavesTheReminder)
{
    // Points the firm's path at a file that does not exist, so the answer is Yes but the copy
    // fails.
    dane_bazy.bazafirmy = QString::fromStdString(firma.filePath("brak.fdb"));
    oferta_kopii_firmy(dm, 3, QStringLiteral("Piekarnia"), 0, QDate(2024, 5, 5));
    EXPECT_EQ(okna.tytuly, QStringList{QStringLiteral("BŁĄD")});
    // The day is recorded only after a successful copy; recording it here would silence the
    // reminder for a week with no copy made.
    EXPECT_EQ(data(3), QStringLiteral("-"));
}
