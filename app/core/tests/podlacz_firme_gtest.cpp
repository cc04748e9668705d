#include "baza_glowna_test.h"
#include "start_programu.h"
#include "globalne_testowe.h"
#include "struktura_upgrade.h"
#include "tdm.h"
#include "bledy_bazy.h"
#include "dokowanie.h"
#include "watek.h"

#include <vimo/db/testing/dbtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include "teksty_testowe.h"

using namespace vimo;
namespace vdb = vimo::db;

namespace {

struct Komunikat
{
    QString tytul;
    QString linia1;
    QString linia2;
};

struct OknaPodlaczenia : Okna
{
    std::vector<Komunikat> komunikaty;
    int pytanie(const QString &, const QString &, bool, int domyslny, Ikona) override { return domyslny; }
    void pokaz_info(QObject *, const QString &tytul, const QString &l1, const QString &l2, TColor, TColor) override
    {
        komunikaty.push_back({tytul, l1, l2});
    }
    void qq(const QString &tekst) override { komunikaty.push_back({QString(), tekst, QString()}); }

    int ile(const QString &tytul) const
    {
        return int(std::count_if(komunikaty.begin(), komunikaty.end(),
                                 [&](const Komunikat &k) { return k.tytul == tytul; }));
    }
};

struct NagranyWidok : Tdm::WidokFirmy
{
    Tdm::PanelFirmy panel;
    bool notatkaWidoczna = false;
    QString notatka;
    void pokaz_panel_firmy(const Tdm::PanelFirmy &p) override { panel = p; }
    void pokaz_notatke(bool widoczna, const std::optional<QString> &tekst) override
    {
        notatkaWidoczna = widoczna;
        if (tekst)
            notatka = *tekst;
    }
};

// A main database made by the structure check, as the start-up makes it,
// and this workstation (number 1, operator ADM) signed in.
class PodlaczFirmeTest : public vimo::testing::BazaGlownaTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(katalog.isValid());
        ::setenv("VIMO_HOME", katalog.path().toLocal8Bit().constData(), 1);
        vimo::testing::ustawGlobalneLogowania(db);
        dm.lock_interval = 10;
        dm.FBCONNm = &conn;
        dm.ustawOkna(&okna);
        dm.ustawWidokFirmy(&widok);
    }

    void TearDown() override
    {
        ::unsetenv("VIMO_HOME");
    }

    int dodaj(const char *nazwa, int komp = 1)
    {
        const refekt r = Tdm::dodaj_firme(conn, q(nazwa), q("1234563218"), komp, q("ADM"));
        EXPECT_TRUE(r.ok) << r.text.toStdString();
        return r.id;
    }

    refekt otworz(int id)
    {
        dm.firma.id = id;
        return dm.podlacz_baze_firmy(nullptr);
    }

    int ileSprawdzen() const
    {
        int n = 0;
        for (const Komunikat &k : okna.komunikaty)
            n += k.tytul == q("UWAGA") && k.linia1.endsWith(q(" nie była otwierana aktualną wersją programu."));
        return n;
    }

    QString wersjaFirmy(int id)
    {
        return dm.konfiguracja_czytaj(q("wersja"), q("firma") + QString::number(id), q("brak"));
    }

    QTemporaryDir katalog;
    OknaPodlaczenia okna;
    NagranyWidok widok;
    // Last, so that it closes the firm's connection before anything it uses goes.
    Tdm dm;
};

} // namespace

TEST_F(PodlaczFirmeTest, NewFirmGetsEveryTableSeedsAndVersionOnceThenOpensWithoutAPass)
{
    const int id = dodaj("Zakład Łódź");
    {
        QFile ini(katalog.filePath(q("config_qx.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(q("[notes]\r\nF%1=pierwsza\u02D9druga\r\n").arg(id).toUtf8());
    }

    const refekt r = otworz(id);
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    EXPECT_EQ(ileSprawdzen(), 1);
    ASSERT_NE(dm.FBCONNf, nullptr);
    EXPECT_TRUE(dm.FBCONNf->isOpen());
    EXPECT_EQ(dane_bazy.bazafirmy, QString::fromStdString(db.filePath("FIRMA_" + std::to_string(id) + ".FDB")));
    {
        vdb::Transaction t(*dm.FBCONNf);
        for (const TabelaDef &tab : tabeleBazyFirmy())
            EXPECT_TRUE(vdb::tableExists(t, tab.nazwa)) << tab.nazwa;
        EXPECT_EQ(t.queryValue("SELECT COUNT(*) FROM firma").toInt(), 1);
        EXPECT_EQ(t.queryValue("SELECT COUNT(*) FROM ksiegi").toInt(), 1);
        EXPECT_EQ(t.queryValue("SELECT COUNT(*) FROM wsp_pit").toInt(), 1);
    }
    EXPECT_EQ(wersjaFirmy(id), q("3.05.001"));
    EXPECT_EQ(dm.firma.nazwa, q("Zakład Łódź"));
    EXPECT_EQ(dm.firma.dane_listy.nip, q("1234563218"));
    EXPECT_EQ(dm.firma.id_us, 1811);
    EXPECT_EQ(widok.panel.caption, q("[%1] Zakład Łódź").arg(id));
    EXPECT_TRUE(widok.panel.pogrubiony);
    EXPECT_EQ(widok.panel.hint, q("[%1] Zakład Łódź\nWybierz (zmień) firmę").arg(id));
    EXPECT_TRUE(widok.notatkaWidoczna);
    EXPECT_EQ(widok.notatka, q("pierwsza\ndruga"));
    EXPECT_EQ(dm.konfiguracja_czytaj(q("konfiguracja"), q("my_id_frm_ADM"), q("0")), QString::number(id));
    EXPECT_EQ(okna.ile(q("BŁĄD")), 0);

    // Same version: reconnected, nothing checked, nothing seeded twice.
    const refekt r2 = otworz(id);
    ASSERT_TRUE(r2.ok) << r2.text.toStdString();
    EXPECT_EQ(ileSprawdzen(), 1);
    EXPECT_TRUE(dm.FBCONNf->isOpen());
    EXPECT_EQ(dm.FBCONNf->queryValue("SELECT COUNT(*) FROM wspolnicy").toInt(), 1);

    // Any other version, a newer one too, brings the check back.
    wersja_programu.wersja = q(" 3.04.009");
    ASSERT_TRUE(otworz(id).ok);
    EXPECT_EQ(ileSprawdzen(), 2);
    EXPECT_EQ(wersjaFirmy(id), q("3.04.009"));
}

TEST_F(PodlaczFirmeTest, ForcedCheckRunsEvenWithTheSameVersion)
{
    const int id = dodaj("A");
    ASSERT_TRUE(otworz(id).ok);
    dm.nowypr_manu = true;
    ASSERT_TRUE(otworz(id).ok);
    EXPECT_EQ(ileSprawdzen(), 2);
}

TEST_F(PodlaczFirmeTest, FirmHeldByAnotherStationIsRefusedAndFreedAfterTheLockWindow)
{
    const int id = dodaj("Cudza", 2);
    conn.execute("UPDATE firmy_qx SET operator='JAN', zywy=DATEADD(-11 SECOND TO CURRENT_TIMESTAMP) WHERE id=:x_id",
                 {{"x_id", id}});
    const refekt r = otworz(id);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, q("Firma jest aktualnie zablokowana przez użytk. JAN na komp. nr 2"));
    EXPECT_EQ(dm.firma.id, 0);
    EXPECT_EQ(dm.FBCONNf, nullptr);
    EXPECT_EQ(ileSprawdzen(), 0);
    EXPECT_EQ(conn.queryValue("SELECT komp FROM firmy_qx WHERE id=:x_id", {{"x_id", id}}).toInt(), 2);
    EXPECT_EQ(widok.panel.caption, q("<Firma>"));
    EXPECT_EQ(widok.panel.kolor, std::optional<TColor>(0x808000));
    EXPECT_FALSE(widok.notatkaWidoczna);

    conn.execute("UPDATE firmy_qx SET zywy=DATEADD(-13 SECOND TO CURRENT_TIMESTAMP) WHERE id=:x_id",
                 {{"x_id", id}});
    const refekt r2 = otworz(id);
    ASSERT_TRUE(r2.ok) << r2.text.toStdString();
    EXPECT_EQ(conn.queryValue("SELECT komp FROM firmy_qx WHERE id=:x_id", {{"x_id", id}}).toInt(), 1);
}

TEST_F(PodlaczFirmeTest, MissingDatabaseFileLeavesNoFirmOpenAndIsShown)
{
    const int a = dodaj("Pierwsza");
    const int b = dodaj("Druga");
    ASSERT_TRUE(otworz(a).ok);
    ASSERT_TRUE(QFile::remove(QString::fromStdString(db.filePath("FIRMA_" + std::to_string(b) + ".FDB"))));

    // The last firm of the operator, opened as the start-up opens it.
    ASSERT_TRUE(dm.konfiguracja_pisz(q("konfiguracja"), q("my_id_frm_ADM"), QString::number(b)));
    StartProgramu start(dm);
    start.otworzOstatniaFirme([&](int) {
        const refekt r = dm.podlacz_baze_firmy(nullptr);
        return r.ok ? QString() : r.text;
    });

    ASSERT_FALSE(okna.komunikaty.empty());
    const Komunikat &k = okna.komunikaty.back();
    EXPECT_EQ(k.tytul, q("BŁĄD"));
    EXPECT_EQ(k.linia1, q("Podłączenie do bazy firmy napotkało problem"));
    EXPECT_TRUE(k.linia2.startsWith(q("Nie można podłączyć bazy firmy %1 (").arg(b))) << k.linia2.toStdString();
    EXPECT_EQ(dm.firma.id, 0);
    // Nothing may go on writing into the firm that was open before.
    EXPECT_EQ(dm.FBCONNf, nullptr);
    EXPECT_TRUE(dm.firma.nazwa.isEmpty());
    EXPECT_TRUE(dane_bazy.bazafirmy.isEmpty());
    EXPECT_EQ(dm.firma.dane_listy.nazwa, q("<Firma>"));
    EXPECT_EQ(widok.panel.caption, q("<Firma>"));
    EXPECT_FALSE(widok.notatkaWidoczna);
    EXPECT_EQ(dm.konfiguracja_czytaj(q("konfiguracja"), q("my_id_frm_ADM"), q("0")), QString::number(b));
}

TEST_F(PodlaczFirmeTest, FailedStructureStepOpensNothingAndKeepsTheVersion)
{
    const int id = dodaj("Zła");
    {
        // A flag column holding a number no one-character text can take.
        vdb::ConnectParams p = db.params();
        p.database = db.filePath("FIRMA_" + std::to_string(id) + ".FDB");
        vdb::Connection f(p);
        f.open();
        f.execute("CREATE TABLE firma (ID BIGINT NOT NULL PRIMARY KEY, osf DECIMAL(18,4))");
        f.execute("INSERT INTO firma (ID, osf) VALUES (1, 12345678901234.5678)");
    }
    const refekt r = otworz(id);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, q("Aktualizacja bazy firmy zakończona błędem."));
    EXPECT_EQ(dm.firma.id, 0);
    EXPECT_EQ(dm.FBCONNf, nullptr);
    EXPECT_EQ(wersjaFirmy(id), q("brak"));

    vdb::ConnectParams p = db.params();
    p.database = db.filePath("FIRMA_" + std::to_string(id) + ".FDB");
    vdb::Connection f(p);
    f.open();
    vdb::Transaction t(f);
    EXPECT_FALSE(vdb::tableExists(t, "KPR"));
}

// A book whose number and date columns hold text would take postings only
// to fail them: the firm is not opened and the columns are named.
TEST_F(PodlaczFirmeTest, ColumnsOfAnotherKindKeepTheFirmClosedAndAreNamed)
{
    const int id = dodaj("Obca księga");
    {
        vdb::ConnectParams p = db.params();
        p.database = db.filePath("FIRMA_" + std::to_string(id) + ".FDB");
        vdb::Connection f(p);
        f.open();
        f.execute("CREATE TABLE kpr (ID BIGINT NOT NULL PRIMARY KEY, lp_kpr VARCHAR(10), data_kpr VARCHAR(10))");
    }
    const refekt r = otworz(id);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, q("Aktualizacja bazy firmy zakończona błędem. Kolumny niezgodnego typu: "
                        "KPR.LP_KPR (VARCHAR, a powinno być INTEGER), KPR.DATA_KPR (VARCHAR, a powinno być DATE)."));
    EXPECT_EQ(dm.firma.id, 0);
    EXPECT_EQ(dm.FBCONNf, nullptr);
    EXPECT_EQ(wersjaFirmy(id), q("brak"));
}

TEST_F(PodlaczFirmeTest, FailedSeedIsShownOpensNothingAndKeepsTheVersion)
{
    const int id = dodaj("A");
    {
        // The firm database refuses the main book.
        vdb::ConnectParams p = db.params();
        p.database = db.filePath("FIRMA_" + std::to_string(id) + ".FDB");
        vdb::Connection f(p);
        f.open();
        f.execute("CREATE TABLE ksiegi (ID BIGINT NOT NULL PRIMARY KEY)");
        f.execute("CREATE EXCEPTION nie_wolno 'Nie wolno'");
        f.execute("CREATE TRIGGER ksiegi_nie FOR ksiegi BEFORE INSERT AS BEGIN EXCEPTION nie_wolno; END");
    }
    const refekt r = otworz(id);
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(okna.komunikaty.empty());
    const Komunikat &k = okna.komunikaty.back();
    EXPECT_EQ(k.tytul, q("Komunikat"));
    EXPECT_EQ(k.linia1, q("Struktura bazy została zmieniona."));
    EXPECT_TRUE(k.linia2.startsWith(q("Zapis danych wywołał błąd: ["))) << k.linia2.toStdString();
    EXPECT_TRUE(k.linia2.contains(q("Nie wolno"))) << k.linia2.toStdString();
    EXPECT_EQ(r.text, k.linia2);
    EXPECT_EQ(dm.firma.id, 0);
    EXPECT_EQ(dm.FBCONNf, nullptr);
    EXPECT_EQ(wersjaFirmy(id), q("brak"));

    // The seeds went as one: no firm row without its book.
    vdb::ConnectParams p = db.params();
    p.database = db.filePath("FIRMA_" + std::to_string(id) + ".FDB");
    vdb::Connection f(p);
    f.open();
    EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM firma").toInt(), 0);
}

TEST_F(PodlaczFirmeTest, FirmMissingFromTheListIsNamed)
{
    const refekt r = otworz(77);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, q("Brak danych firmy nr 77 w bazie danych"));
    EXPECT_EQ(dm.firma.id, 0);
}

// A firm whose file is found damaged by a call that waits in a loop of its
// own (a message box, a worker's wait) stays open until that call has
// returned: its screen is never deleted, nor its connection closed, under
// it. Then the firm is closed with one word of it, and the next start does
// not open it by itself but says which firm was closed and why; once
// restored and opened by hand, the start opens it again.
TEST_F(PodlaczFirmeTest, DamagedFirmClosesOnceTheCallHasReturnedAndWaitsAtTheNextStart)
{
    int argc = 1;
    char nazwaProgramu[] = "core_gtest";
    char *argv[] = {nazwaProgramu, nullptr};
    QCoreApplication app(argc, argv);
    const int id = dodaj("Uszkodzona");
    ASSERT_TRUE(otworz(id).ok);
    dm.FBCONNf->execute("CREATE TABLE proba_t (id INTEGER NOT NULL PRIMARY KEY, opis VARCHAR(200))");
    {
        vdb::Transaction t(*dm.FBCONNf);
        for (int i = 1; i <= 300; ++i)
            t.execute("INSERT INTO proba_t VALUES (?, ?)", {i, std::string(150, char('a' + i % 26))});
        t.commit();
    }
    dm.zamknij_firme();
    vdb::ConnectParams plik = db.params();
    plik.database = db.filePath("FIRMA_" + std::to_string(id) + ".FDB");
    QByteArray kopia;
    {
        QFile f(QString::fromStdString(plik.database));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        kopia = f.readAll();
    }
    ASSERT_GT(vdb::testing::zeroDataPage(plik, "PROBA_T"), 0);
    ASSERT_TRUE(otworz(id).ok);
    okna.komunikaty.clear();

    int firmaWPetli = -1;
    bool polaczenieWPetli = false;
    QEventLoop petla;
    QTimer::singleShot(0, &petla, [&] {
        try {
            dm.FBCONNf->query("SELECT id, opis FROM proba_t ORDER BY id");
            ADD_FAILURE() << "the zeroed page was read";
        } catch (const vdb::DbError &e) {
            dm.pokaz_info(nullptr, q("BŁĄD"), q("Wystąpił błąd"), tekstBleduBazy(e), clRed, clBlack);
        }
        // Queued after the close the damage asked for: that had its turn
        // by the time this runs.
        QMetaObject::invokeMethod(
            &app,
            [&] {
                firmaWPetli = dm.firma.id;
                polaczenieWPetli = dm.FBCONNf != nullptr;
                petla.quit();
            },
            Qt::QueuedConnection);
    });
    petla.exec();
    EXPECT_EQ(firmaWPetli, id) << "the firm was closed while the call that met the damage was still running";
    EXPECT_TRUE(polaczenieWPetli);
    EXPECT_TRUE(okna.komunikaty.empty()) << okna.komunikaty.front().linia2.toStdString();

    // Back where the bookkeeper is, the firm goes, told once.
    QElapsedTimer czas;
    czas.start();
    while (dm.firma.id != 0 && czas.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(dm.firma.id, 0) << "the damaged firm was not closed within 30 s";
    EXPECT_EQ(dm.FBCONNf, nullptr);
    ASSERT_EQ(okna.komunikaty.size(), 1u);
    EXPECT_EQ(okna.komunikaty[0].tytul, q("BŁĄD"));
    EXPECT_EQ(okna.komunikaty[0].linia1,
              q("Baza danych firmy [%1] Uszkodzona jest uszkodzona. Firma została zamknięta, aby nic więcej nie zostało "
                "w niej zapisane.")
                  .arg(id));
    EXPECT_EQ(okna.komunikaty[0].linia2,
              q("Odtwórz bazę firmy z kopii bezpieczeństwa albo zleć jej sprawdzenie i naprawę."));

    // The next start: the operator's last firm is still this one.
    EXPECT_EQ(dm.konfiguracja_czytaj(q("konfiguracja"), q("my_id_frm_ADM"), q("0")), QString::number(id));
    const QString od = dm.uszkodzona_od(id);
    EXPECT_TRUE(QRegularExpression(q("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$")).match(od).hasMatch()) << od.toStdString();
    const int kompPrzed = conn.queryValue("SELECT komp FROM firmy_qx WHERE id=:x_id", {{"x_id", id}}).toInt();
    int podlaczen = 0;
    auto nastepnyStart = [&] {
        okna.komunikaty.clear();
        StartProgramu start(dm);
        start.otworzOstatniaFirme([&](int) {
            ++podlaczen;
            const refekt r = dm.podlacz_baze_firmy(nullptr);
            return r.ok ? QString() : r.text;
        });
    };
    nastepnyStart();
    EXPECT_EQ(podlaczen, 0);
    EXPECT_EQ(dm.firma.id, 0);
    EXPECT_EQ(conn.queryValue("SELECT komp FROM firmy_qx WHERE id=:x_id", {{"x_id", id}}).toInt(), kompPrzed);
    ASSERT_EQ(okna.komunikaty.size(), 1u);
    EXPECT_EQ(okna.komunikaty[0].tytul, q("UWAGA"));
    EXPECT_EQ(okna.komunikaty[0].linia1,
              q("Firma [%1] Uszkodzona nie została otwarta: zamknięto ją %2, bo jej baza danych jest uszkodzona.")
                  .arg(id)
                  .arg(od));
    EXPECT_EQ(okna.komunikaty[0].linia2, q("Odtwórz bazę firmy z kopii bezpieczeństwa albo zleć jej sprawdzenie i "
                                           "naprawę, a potem wybierz firmę przyciskiem <Firma>."));

    // Restored from its copy and chosen by hand, it is the start's again.
    {
        QFile f(QString::fromStdString(plik.database));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(kopia), kopia.size());
    }
    ASSERT_TRUE(otworz(id).ok);
    EXPECT_EQ(dm.FBCONNf->queryValue("SELECT COUNT(*) FROM proba_t").toInt(), 300);
    EXPECT_TRUE(dm.uszkodzona_od(id).isEmpty());
    dm.zamknij_firme();
    nastepnyStart();
    EXPECT_EQ(podlaczen, 1);
    EXPECT_EQ(dm.firma.id, id);
    EXPECT_TRUE(okna.komunikaty.empty());
}

// The main database found damaged in the middle of a session (a page no
// read of the start touched): the failed call's own word is only logged,
// the bookkeeper is told once which file it is and the way back, the main
// window is asked to end the program, and from then on the heartbeat and
// the station's last pass write nothing into the file.
TEST_F(PodlaczFirmeTest, DamagedMainDatabaseMetInASessionIsToldOnceWritesNothingAndEnds)
{
    int argc = 1;
    char nazwaProgramu[] = "core_gtest";
    char *argv[] = {nazwaProgramu, nullptr};
    QCoreApplication app(argc, argv);
    struct Koniec : OknoGlowne
    {
        int kod = -1;
        void dokujNaMain(QWidget *, QWidget *) override {}
        void dokujNaPanelu(QWidget *, QWidget *) override {}
        void wlaczOkno(bool) override {}
        void oddajFokus(QWidget *) override {}
        bool mozeZamknac(QWidget *) override { return true; }
        void czekaj(bool, const QString &) override {}
        void drukuje(bool) override {}
        void zakonczProgram(int k) override { kod = k; }
    } okno;
    dm.ustawOknoGlowne(&okno);
    const refekt stacja = dm.get_netname(conn, 0, q("stacja-uszkodzonej"));
    ASSERT_TRUE(stacja.ok) << stacja.text.toStdString();
    conn.execute("CREATE TABLE proba_g (id INTEGER NOT NULL PRIMARY KEY, opis VARCHAR(200))");
    {
        vdb::Transaction t(conn);
        for (int i = 1; i <= 300; ++i)
            t.execute("INSERT INTO proba_g VALUES (?, ?)", {i, std::string(150, char('a' + i % 26))});
        t.commit();
    }
    // No attachment holds the file: its pages leave the engine's cache.
    conn.close();
    ASSERT_GT(vdb::testing::zeroDataPage(db.params(), "PROBA_G"), 0);
    conn.open();
    StartProgramu start(dm);
    Mthread serce(dm);
    const auto zywy = [&] {
        vdb::Connection c = db.connect();
        return c.queryValue("SELECT CAST(zywy AS VARCHAR(30)) FROM komputery_qx WHERE id = ?", {nr_stacji}).toString();
    };
    serce.krok_watku();
    const std::string poPrzebiegu = zywy();
    ASSERT_FALSE(poPrzebiegu.empty());
    okna.komunikaty.clear();

    QTimer::singleShot(0, &app, [&] {
        try {
            conn.query("SELECT id, opis FROM proba_g ORDER BY id");
            ADD_FAILURE() << "the zeroed page was read";
        } catch (const vdb::DbError &e) {
            dm.pokaz_info(nullptr, q("BŁĄD"), q("Wystąpił błąd"), tekstBleduBazy(e), clRed, clBlack);
        }
    });
    QElapsedTimer czas;
    czas.start();
    while (okno.kod < 0 && czas.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(okno.kod, 1) << "the program was not ended within 30 s";
    ASSERT_EQ(okna.komunikaty.size(), 1u);
    EXPECT_EQ(okna.komunikaty[0].tytul, q("BŁĄD"));
    EXPECT_EQ(okna.komunikaty[0].linia1, q("Baza danych programu ") + dane_bazy.baza.trimmed()
                                             + q(" jest uszkodzona. Program zostanie zamknięty, aby nic więcej nie "
                                                 "zostało w niej zapisane."));
    EXPECT_EQ(okna.komunikaty[0].linia2, q("Odtwórz ją z kopii bezpieczeństwa (plik vimo_QX_main_backup_<dzień>.fbk "
                                           "w folderze kopii) w miejsce tego pliku albo zleć jej sprawdzenie i "
                                           "naprawę, a potem uruchom program ponownie."));
    // A second damage met on the way out says nothing more.
    EXPECT_THROW(conn.query("SELECT id, opis FROM proba_g ORDER BY id"), vdb::DbError);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(okna.komunikaty.size(), 1u);
    // Nothing more is written: a heartbeat's pass and the last one leave the station's row as it was.
    QThread::msleep(20);
    serce.krok_watku();
    // The station's end as the program's exit runs it: its alive time cleared.
    dm.lock_time = 2;
    serce.ostatni_przebieg();
    EXPECT_EQ(zywy(), poPrzebiegu);
    dm.ustawOknoGlowne(nullptr);
}
