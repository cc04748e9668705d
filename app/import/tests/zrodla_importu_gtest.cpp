/*
 * Checks how the import source settings are read and saved, and how the connection test words its
 * result. The program's own test database holds the settings of the current firm, dm.firma, while
 * a second temporary database plays the source that sprawdz_polaczenie connects to. The test
 * passes only if that source opens and the NIP it keeps agrees with the one in
 * dm.firma.dane_listy.
 */
#include "baza_importu.h"

#include <zrodla_importu.h>

#include <sciezki.h>

#include <klucz_testowy.h>

#include <QDir>

using namespace vimo;
using namespace vimo::import;
using vimo::testy::BazaImportu;

namespace {

// gtest builds a new fixture for each test, so changes to obca do not carry over from one test to
// the next.
class ZrodlaImportuTest : public ::testing::Test, public BazaImportu
{
protected:
    KluczTestowy klucz;

    // A sibling database with its own settings table, and the NIP it keeps.
    std::string siostra(const char *nip)
    {
        // Call it once per test: a second CREATE TABLE on the same database would fail.
        db::Connection s = obca.connect();
        s.execute("CREATE TABLE konfiguracja (id INTEGER, sekcja VARCHAR(40), klucz VARCHAR(40), wartosc VARCHAR(200))");
        // A null nip leaves the table without the row, which is another case than a row with a
        // wrong number.
        if (nip)
            s.execute("INSERT INTO konfiguracja VALUES (1, 'firma', 'nip', :n)", db::Params{{"n", std::string(nip)}});
        s.close();
        return obca.path();
    }

    // The login is that of obca even when the path is made up, so a refusal there comes from the
    // path and not from the credentials.
    rdanebazy dostep(const std::string &baza)
    {
        rdanebazy r;
        r.baza = QString::fromStdString(baza);
        r.user = QString::fromStdString(obca.params().userName);
        r.password = QString::fromStdString(obca.params().password);
        return r;
    }

    db::testing::TempDatabase obca;
};

TEST_F(ZrodlaImportuTest, AFirmWithoutSettingsGetsTheDefaultsAndItsXmlFolder)
{
    dane_bazy.password = QStringLiteral("haslo-instalacji");
    // Removed first, so that the folder found at the end was made during this test and is no
    // leftover of an earlier run.
    QDir(domyslnyFolderXml()).removeRecursively();
    const rdanebazy r = danebazy_czytaj();
    EXPECT_EQ(r.typ, 1);
    // under the data folder, beside the program's own database
    EXPECT_EQ(r.baza, QDir(katalogProgramu()).filePath(QStringLiteral("baza/vimo_ub.fdb")));
    EXPECT_EQ(r.user, QStringLiteral("sysdba"));
    // The default password is the one set in dane_bazy above, not a fixed text.
    EXPECT_EQ(r.password, QStringLiteral("haslo-instalacji"));
    EXPECT_EQ(r.plik, domyslnyFolderXml());
    EXPECT_EQ(r.plik_jpk, domyslnyFolderXml());
    EXPECT_TRUE(QDir(domyslnyFolderXml()).exists());
}

TEST_F(ZrodlaImportuTest, SavedSettingsKeepThePasswordSealedAndStayWithTheirFirm)
{
    rdanebazy r;
    r.baza = QStringLiteral("serwer:/dane/vz.fdb");
    r.user = QStringLiteral("magazyn");
    r.password = QStringLiteral("tajne hasło");
    r.typ = 3;
    r.plik = QStringLiteral("/tmp/xml");
    r.plik_jpk = QStringLiteral("/tmp/jpk");
    ASSERT_TRUE(danebazy_zapisz(r));
    // Read straight from the settings table, past danebazy_czytaj, to see the stored form. Looking
    // for "tajne" alone also catches a password left partly readable.
    const QString zapisane = dm.konfiguracja_czytaj(QStringLiteral("mag_vz_3"), QStringLiteral("password"), QString());
    EXPECT_FALSE(zapisane.contains(QStringLiteral("tajne")));
    const rdanebazy c = danebazy_czytaj();
    EXPECT_EQ(c.password, QStringLiteral("tajne hasło"));
    EXPECT_EQ(c.typ, 3);
    EXPECT_EQ(c.plik_jpk, QStringLiteral("/tmp/jpk"));
    // A plain password stored by hand is read as it is.
    dm.konfiguracja_pisz(QStringLiteral("mag_vz_3"), QStringLiteral("password"), QStringLiteral("jawne"));
    EXPECT_EQ(danebazy_czytaj().password, QStringLiteral("jawne"));
    // The settings are looked up by the current firm at each read. Firm 4 has none, so the default
    // user comes back instead of "magazyn".
    dm.firma.id = 4;
    EXPECT_EQ(danebazy_czytaj().user, QStringLiteral("sysdba"));
}

TEST_F(ZrodlaImportuTest, NipTestNeedsTenEqualDigitsOnBothSides)
{
    // Prefix and separators do not count: "PL 526 025 02 74" and "526-02-50-274" are both
    // 5260250274 and agree. Equality alone is not enough, as two empty numbers, two of nine digits
    // and two of eleven are all refused.
    struct P { const char *baza, *firma; bool ok; };
    for (const P &p : {P{"526-025-02-74", "5260250274", true}, P{"PL 526 025 02 74", "526-02-50-274", true},
                       P{"5260250274", "5260250275", false}, P{"", "", false}, P{"5260250274", "", false},
                       P{"", "5260250274", false}, P{"526025027", "526025027", false},
                       P{"52602502741", "52602502741", false}})
        EXPECT_EQ(nipyZgodne(QLatin1String(p.baza), QLatin1String(p.firma)), p.ok) << p.baza << " / " << p.firma;
}

TEST_F(ZrodlaImportuTest, ConnectionTestReportsTheConnectionAndTheNip)
{
    dm.firma.dane_listy.nip = QStringLiteral("5260250274");
    refekt r = sprawdz_polaczenie(dostep(siostra("526-025-02-74")));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, QStringLiteral("Połączenie z bazą - OK\rNumer NIP - OK."));

    // The source keeps its number and only the firm's is cleared, so ok turns false although the
    // connection itself still works.
    dm.firma.dane_listy.nip.clear();
    // The database filled by siostra above is used again by its path.
    r = sprawdz_polaczenie(dostep(obca.path()));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, QStringLiteral("Połączenie z bazą - OK\rNiezgodny numer NIP."));
}

TEST_F(ZrodlaImportuTest, ConnectionTestWithoutTheNipRowOrTheServer)
{
    dm.firma.dane_listy.nip = QStringLiteral("5260250274");
    // With no NIP row the message names the missing number instead of reporting a mismatch.
    refekt r = sprawdz_polaczenie(dostep(siostra(nullptr)));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, QStringLiteral("Połączenie z bazą - OK\rBłąd: Pusty nr NIP użytkownika VIMO-VZ."));

    // The refusal says in Polish what went wrong, the server's words after it.
    struct Przypadek { const char *baza, *opis; };
    // The first path names a host and a port where no server answers; the second has no host, so
    // the missing file itself is the reason.
    for (const Przypadek &c : {Przypadek{"127.0.0.1/1:/nie/ma/takiej.fdb", "Brak połączenia z serwerem bazy danych"},
                               Przypadek{"/nie/ma/takiej.fdb", "Nie znaleziono pliku bazy danych"}}) {
        r = sprawdz_polaczenie(dostep(c.baza));
        EXPECT_FALSE(r.ok);
        // Only the start is compared, since the server's words that follow may differ.
        EXPECT_TRUE(r.text.startsWith(QStringLiteral("Błąd połączenia z bazą: ") + QString::fromUtf8(c.opis)))
            << r.text.toStdString();
        EXPECT_TRUE(r.text.contains(QStringLiteral("\r["))) << r.text.toStdString();
        EXPECT_FALSE(r.text.contains(QStringLiteral("NIP")));
    }
    // The login refusal is checked on its text alone, with no connection made.
    EXPECT_EQ(opisBleduPolaczenia(QStringLiteral("Your user name and password are not defined.")),
              QStringLiteral("Nieprawidłowy login lub hasło."));
}

} // namespace
