/*
 * Runs station registration, the list of active stations, the server clock, key generation and the
 * firm lock against a real temporary database. StacjeTest makes the tables by hand for each test.
 * The tests set a row's alive time a chosen number of seconds back, call Tdm, then compare the
 * returned result with the row, with the values nr_stacji and konf hold afterwards and with the
 * texts the waiting panel collected. ZywaSesja plays a second running copy from its own thread.
 * ZajecieFirmyTest adds one firm, held by station 2, for the lock tests.
 */
#include "dokowanie.h"
#include "tdm.h"

#include <vimo/db/testing/dbtest.h>

#include <okna_testowe.h>

#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using namespace vimo;
using vimo::testing::PanelCzekania;
namespace vdb = vimo::db;

namespace {

// The two tables of the main database that registration and the firm lock
// work on, as the structure check would create them.
void utworzTabele(vdb::Connection &c)
{
    // The order matters: the trigger names both the table and the generator, so it comes after
    // them. Only komputery_qx has a trigger that fills the key; a row of firmy_qx must be inserted
    // with its id given.
    const char *ddl[] = {
        "CREATE TABLE komputery_qx (id BIGINT NOT NULL PRIMARY KEY, komputer CHAR(40) CHARACTER SET UTF8,"
        " linia1 CHAR(100) CHARACTER SET UTF8, only_me TIMESTAMP, zywy TIMESTAMP)",
        "CREATE GENERATOR komputery_qx_id_gen",
        "CREATE TRIGGER bi_komputery_qx_id FOR komputery_qx BEFORE INSERT AS BEGIN "
        "IF (NEW.id IS NULL OR NEW.id = 0) THEN NEW.id = GEN_ID(komputery_qx_id_gen, 1); END",
        "CREATE TABLE firmy_qx (id BIGINT NOT NULL PRIMARY KEY, nazwa CHAR(40) CHARACTER SET UTF8,"
        " numer INTEGER, nip CHAR(15) CHARACTER SET UTF8, ukryta CHAR(1), skasowana CHAR(1), komp INTEGER,"
        " operator CHAR(5) CHARACTER SET UTF8, zywy TIMESTAMP)",
        "CREATE GENERATOR firmy_qx_id_gen",
    };
    for (const char *s : ddl)
        c.execute(s);
}

// Both texts are compared as whole strings with what the panel collected, so a changed word, dash
// or ellipsis in the program must be changed here too.
const QString kSzukaKopii =
    QStringLiteral("Sprawdzam, czy program nie jest już uruchomiony na tym komputerze – czekam …");
const QString kPoprzedniaSesja = QStringLiteral("Poprzednia sesja programu zakończyła się nieprawidłowo – czekam …");


// Another copy of the program still running: its heartbeat renews the
// station's alive time, on a connection of its own, until the end.
class ZywaSesja
{
public:
    // The thread starts in the constructor and opens its own connection there. The parameters and
    // the id are captured by value, so only the two flags are shared between the threads.
    ZywaSesja(const vdb::ConnectParams &p, int id)
        : m_watek([this, p, id] {
            vdb::Connection c(p);
            c.open();
            while (!m_koniec) {
                c.execute("UPDATE komputery_qx SET zywy=CURRENT_TIMESTAMP WHERE id=:x_id", vdb::Params{{"x_id", id}});
                // Set after the update has returned, so a true flag means that at least one
                // heartbeat has gone through.
                m_zapisane = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        })
    {
    }
    // Whether its first mark was written within `ms`.
    bool zapisala(int ms) const
    {
        // Polls every 10 ms and reads the flag once more at the end, so a mark that arrives during
        // the last sleep still counts.
        QElapsedTimer t;
        t.start();
        while (!m_zapisane && t.elapsed() < ms)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return m_zapisane;
    }
    // The flag must be set before the join, or the loop would never end and the join would hang.
    // The wait is short: at most the 100 ms sleep and one update.
    ~ZywaSesja()
    {
        m_koniec = true;
        m_watek.join();
    }

private:
    // The flags are declared before the thread because members are built in that order: the thread
    // reads them as soon as it runs.
    std::atomic<bool> m_koniec{false};
    std::atomic<bool> m_zapisane{false};
    std::thread m_watek;
};

class StacjeTest : public vdb::testing::DatabaseTest
{
protected:
    // The station number is a global that outlives a test, so it goes back to 0 here. Otherwise a
    // test would start with the id an earlier one registered.
    void SetUp() override
    {
        utworzTabele(conn);
        ustawNrStacji(0);
    }
    // Sets a row's alive time `sekund` seconds before the server's now.
    void zywyWiersza(const char *tabela, const char *kolumna, int id, int sekund)
    {
        // The server works out the time from its own clock, so the clock of the test machine plays
        // no part. A negative age gives a mark in the future: -14 becomes 0 - (-14), which is 14 s
        // ahead. Table and column names cannot be bound as parameters, so they are joined into the
        // text.
        conn.execute(std::string("UPDATE ") + tabela + " SET " + kolumna
                         + "=DATEADD(SECOND, 0 - CAST(:x_s AS INTEGER), CURRENT_TIMESTAMP) WHERE id=:x_id",
                     vdb::Params{{"x_s", sekund}, {"x_id", id}});
    }
    Tdm dmod;
};

TEST(NazwaStacji, NetworkNumberInThreeDigits)
{
    EXPECT_EQ(Tdm::nazwa_stacji_net(5), QStringLiteral("Komputer_VIMO-VZ_nr_005"));
    EXPECT_EQ(Tdm::nazwa_stacji_net(42), QStringLiteral("Komputer_VIMO-VZ_nr_042"));
    EXPECT_EQ(Tdm::nazwa_stacji_net(123), QStringLiteral("Komputer_VIMO-VZ_nr_123"));
}

TEST_F(StacjeTest, FirstStartInsertsTheRowAndTakesItsId)
{
    // With a network number the station name is built from it, so the computer name can stay
    // empty. The next test passes 0 and has the name taken from the third argument instead.
    const refekt r = dmod.get_netname(conn, 5, QString());
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    EXPECT_GT(r.id, 0);
    EXPECT_EQ(nr_stacji, r.id);
    EXPECT_EQ(dmod.lock_interval.load(), 10);
    EXPECT_EQ(dmod.lock_time.load(), 1);
    EXPECT_EQ(konf.nazwa_stacji, QStringLiteral("Komputer_VIMO-VZ_nr_005"));
    // The column is CHAR(40) and comes back padded with spaces, hence the TRIM.
    EXPECT_EQ(conn.queryValue("SELECT TRIM(komputer) FROM komputery_qx WHERE id=:x_id",
                              vdb::Params{{"x_id", r.id}}).toString(),
              "Komputer_VIMO-VZ_nr_005");
}

TEST_F(StacjeTest, EmptyComputerNameBecomesNoNameKomp)
{
    // A name made only of spaces counts as no name at all.
    const refekt r = dmod.get_netname(conn, 0, QStringLiteral("   "));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(konf.nazwa_stacji, QStringLiteral("NoNameKomp"));
}

TEST_F(StacjeTest, StartsAtOnceWhenTheMarkIsOutsideTheWindow)
{
    struct Przypadek { int wiek; const char *why; };
    const Przypadek przypadki[] = {
        {13, "restarted 13 s after a crash"},
        {-14, "a mark ahead of the clock by more than the window"},
    };
    const refekt pierwszy = dmod.get_netname(conn, 7, QString());
    ASSERT_TRUE(pierwszy.ok);
    PanelCzekania panel;
    dmod.ustawOknoGlowne(&panel);
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.why);
        // The age is set anew for each case because a start that succeeds may leave a fresh mark
        // behind.
        zywyWiersza("komputery_qx", "zywy", pierwszy.id, p.wiek);
        const refekt r = dmod.get_netname(conn, 7, QString());
        EXPECT_TRUE(r.ok) << r.text.toStdString();
    }
    EXPECT_EQ(panel.teksty, QStringList());
    // The panel is a local object and dmod outlives it, so the pointer is taken back before the
    // panel goes.
    dmod.ustawOknoGlowne(nullptr);
}

// Killed 11 s ago, or a moment ago (the mark as young as a live copy's, so
// the start cannot tell yet): no heartbeat renews the mark, so the start
// waits the window out and goes on. The panel says why from the first
// moment of the wait, then that the last session ended abnormally once no
// heartbeat came: the bare "Proszę czekać" only once the wait is over.
TEST_F(StacjeTest, StartAfterAKilledSessionWaitsForTheWindowThenGoesOn)
{
    struct Przypadek
    {
        int wiek;
        const char *why;
    };
    const refekt pierwszy = dmod.get_netname(conn, 7, QString());
    ASSERT_TRUE(pierwszy.ok);
    // A mark 11 s old leaves about 1 s of the 12 s window and one 9 s old about 3 s, so both
    // starts have to wait longer than the lower bound of 900 ms.
    for (const Przypadek &p : {Przypadek{11, "killed 11 s ago"}, Przypadek{9, "killed a moment ago"}}) {
        SCOPED_TRACE(p.why);
        zywyWiersza("komputery_qx", "zywy", pierwszy.id, p.wiek);
        // A new panel for each case starts with an empty list, so the whole sequence of texts can
        // be compared.
        PanelCzekania panel;
        dmod.ustawOknoGlowne(&panel);
        QElapsedTimer t;
        t.start();
        const refekt r = dmod.get_netname(conn, 7, QString());
        const qint64 ms = t.elapsed();
        // Done before the assertions: a failed ASSERT leaves the function at once, and dmod would
        // keep a pointer to a panel that is gone.
        dmod.ustawOknoGlowne(nullptr);
        ASSERT_TRUE(r.ok) << r.text.toStdString();
        EXPECT_EQ(r.id, pierwszy.id);
        EXPECT_EQ(panel.teksty, (QStringList{kSzukaKopii, kPoprzedniaSesja, QStringLiteral("Proszę czekać")}));
        // From its age to past the 12 s window; the bound is the start's
        // own two windows, far above what a busy machine adds.
        EXPECT_GE(ms, 900);
        EXPECT_LT(ms, 24000);
    }
}

// A copy still running renews its mark within its heartbeat: refused, and
// no talk of an ended session.
TEST_F(StacjeTest, LiveSessionIsRefused)
{
    const refekt pierwszy = dmod.get_netname(conn, 7, QString());
    ASSERT_TRUE(pierwszy.ok);
    PanelCzekania panel;
    dmod.ustawOknoGlowne(&panel);
    // Declared outside the block so that the result survives it. The end of the block stops and
    // joins the heartbeat thread before anything is checked.
    refekt r;
    {
        const ZywaSesja druga(conn.params(), pierwszy.id);
        // Without this wait the start could run before the other thread has connected, and its
        // outcome would depend on timing.
        ASSERT_TRUE(druga.zapisala(30000)) << "the live copy's first heartbeat";
        r = dmod.get_netname(conn, 7, QString());
    }
    dmod.ustawOknoGlowne(nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, QStringLiteral("Program jest już uruchomiony na tym komputerze."));
    EXPECT_EQ(panel.teksty, (QStringList{kSzukaKopii, QStringLiteral("Proszę czekać")}));
}

TEST_F(StacjeTest, ExclusiveActionElsewhereStopsEveryStart)
{
    // No id is given, so the trigger takes one from the generator; it is read back because the
    // refusal text contains it.
    conn.execute("INSERT INTO komputery_qx (komputer, only_me) VALUES ('SERWIS', CURRENT_TIMESTAMP)");
    const int idSerwisu = conn.queryValue("SELECT id FROM komputery_qx WHERE komputer='SERWIS'").toInt();
    zywyWiersza("komputery_qx", "only_me", idSerwisu, 5);
    const refekt r = dmod.get_netname(conn, 3, QString());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, QStringLiteral("Na innym komputerze (SERWIS ID=") + QString::number(idSerwisu)
                          + QStringLiteral(") uruchomiono akcję wymagającą wyłącznego dostępu."));
}

TEST_F(StacjeTest, UnreadableServerClockIsReportedNotTakenForALiveCopy)
{
    // Only this copy points to a file that does not exist. The connection conn keeps working, so
    // the failure can come only from reading the clock.
    vdb::ConnectParams zly = conn.params();
    zly.database = db.filePath("nie_ma.fdb");
    const refekt r = dmod.get_netname(conn, 9, QString(), zly);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, QStringLiteral("Nie można odczytać czasu serwera bazy danych."));
    EXPECT_FALSE(Tdm::get_czas_servera(zly).has_value());
    EXPECT_THROW(Tdm::teraz(zly), std::runtime_error);
}

TEST_F(StacjeTest, ServerClockAndTimestampLiteral)
{
    const auto t = Tdm::get_czas_servera(conn.params());
    ASSERT_TRUE(t.has_value());
    // Day 45356 is 5 March 2024, so 40000 falls in 2009: the bound only tells a real date from an
    // empty or badly converted one.
    EXPECT_GT(t->date.dayNumber(), 40000);
    const QString lit = Tdm::teraz(conn.params());
    EXPECT_TRUE(lit.startsWith(u'\'') && lit.endsWith(u'\'')) << lit.toStdString();
}

TEST_F(StacjeTest, GeneratorGivesConsecutiveKeys)
{
    // The table name is trimmed and its case ignored: both spellings reach the same generator,
    // which is why the second key is exactly one higher.
    const int a = Tdm::get_id(QStringLiteral(" firmy_qx "), conn);
    const int b = Tdm::get_id(QStringLiteral("FIRMY_QX"), conn);
    EXPECT_EQ(b, a + 1);
}

TEST_F(StacjeTest, ActiveStationsListOnlyLiveRowsAndMarkOurOwn)
{
    const refekt r = dmod.get_netname(conn, 1, QString());
    ASSERT_TRUE(r.ok);
    // There is no WHERE because our own row is the only one so far. The row added next is 60 s
    // old, well past the window, and must not be listed.
    conn.execute("UPDATE komputery_qx SET zywy=CURRENT_TIMESTAMP, linia1='ADM/Administrator'");
    conn.execute("INSERT INTO komputery_qx (komputer, zywy, linia1) VALUES ('STARY', "
                 "DATEADD(-60 SECOND TO CURRENT_TIMESTAMP), '/')");
    const auto lista = dmod.aktywne_stacje(conn);
    ASSERT_TRUE(lista.has_value());
    ASSERT_EQ(lista->size(), 1u);
    EXPECT_TRUE(lista->at(0).wlasna);
    EXPECT_EQ(lista->at(0).tekst, QStringLiteral("Komp.: Komputer_VIMO-VZ_nr_001, ID=")
                                      + QString::number(r.id) + QStringLiteral(", Zalogowany: ADM/Administrator"));
}

// ---- the firm lock ----

class ZajecieFirmyTest : public StacjeTest
{
protected:
    void SetUp() override
    {
        StacjeTest::SetUp();
        // These tests never register a station, so the interval the lock works with is set by
        // hand.
        dmod.lock_interval = 10;
        conn.execute("INSERT INTO firmy_qx (id, nazwa, ukryta, skasowana, komp, operator, zywy) "
                     "VALUES (1, 'Firma', 'N', 'N', 2, 'JAN', CURRENT_TIMESTAMP)");
    }
};

TEST_F(ZajecieFirmyTest, AliveTimeDecidesWhetherAnotherStationHoldsIt)
{
    struct Przypadek { int wiek; bool zajeta; const char *why; };
    // The row ages a little more between the update and the check, so the case of 12 really stands
    // for slightly over 12 s and must still count as held.
    const Przypadek przypadki[] = {
        {11, false, "11 s old: held"},
        {12, false, "12 s old: still held"},
        {13, true, "13 s old: free"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.why);
        // A lock that succeeds writes the new station into the row, so the former holder is put
        // back before each case.
        conn.execute("UPDATE firmy_qx SET komp=2, operator='JAN' WHERE id=1");
        zywyWiersza("firmy_qx", "zywy", 1, p.wiek);
        const auto w = dmod.zajmij_firme(conn, 1, 5, QStringLiteral("ADM"));
        EXPECT_EQ(w.zajeta, p.zajeta);
        if (!p.zajeta) {
            EXPECT_EQ(w.operator_firmy, QStringLiteral("JAN"));
            EXPECT_EQ(w.komp, 2);
        }
    }
    EXPECT_EQ(conn.queryValue("SELECT komp FROM firmy_qx WHERE id=1").toInt(), 5);
}

TEST_F(ZajecieFirmyTest, OwnStationAndNewFirmAreNeverHeld)
{
    EXPECT_TRUE(dmod.zajmij_firme(conn, 1, 2, QStringLiteral("JAN")).zajeta);
    // The firm names station 9 but was never marked alive, and a NULL time counts as free.
    conn.execute("INSERT INTO firmy_qx (id, nazwa, ukryta, skasowana, komp, operator, zywy) "
                 "VALUES (2, 'Nowa', 'N', 'N', 9, 'ADM', NULL)");
    EXPECT_TRUE(dmod.zajmij_firme(conn, 2, 5, QStringLiteral("ADM")).zajeta);
    // A firm flagged as deleted is reported through brak, apart from the answer whether it was
    // taken.
    conn.execute("UPDATE firmy_qx SET skasowana='T' WHERE id=2");
    EXPECT_TRUE(dmod.zajmij_firme(conn, 2, 5, QStringLiteral("ADM")).brak);
}

TEST_F(ZajecieFirmyTest, HeartbeatWritesOnlyWhileThisStationHoldsTheFirm)
{
    // The mark is long out of date, so station 5 could take the firm. Its heartbeat must still be
    // refused, because the row names station 2 until zajmij_firme has changed it.
    zywyWiersza("firmy_qx", "zywy", 1, 60);
    {
        vdb::Transaction t(conn);
        EXPECT_FALSE(Tdm::zapisz_zywy_firmy(t, 1, 5, QStringLiteral("ADM")));
        t.commit();
    }
    ASSERT_TRUE(dmod.zajmij_firme(conn, 1, 5, QStringLiteral("ADM")).zajeta);
    vdb::Transaction t(conn);
    EXPECT_TRUE(Tdm::zapisz_zywy_firmy(t, 1, 5, QStringLiteral("ADM")));
    t.commit();
}

TEST_F(ZajecieFirmyTest, TwoStationsRacingForOneFirmGetExactlyOneWinner)
{
    zywyWiersza("firmy_qx", "zywy", 1, 60);
    for (int runda = 0; runda < 5; ++runda) {
        SCOPED_TRACE(runda);
        // Each round starts from a free firm with an old mark, so either station may take it and
        // only the lock itself can keep the second one out.
        conn.execute("UPDATE firmy_qx SET komp=2, zywy=DATEADD(-60 SECOND TO CURRENT_TIMESTAMP) WHERE id=1");
        std::atomic<int> gotowe{0};
        std::atomic<int> wygrane{0};
        auto stacja = [&](int komp) {
            // Each thread connects before it reports ready, so the time spent on connecting does
            // not spread the two attempts apart.
            vdb::Connection c = db.connect();
            Tdm::WynikZajecia w;
            ++gotowe;
            // Both threads spin here until the other is ready too, so that their calls meet as
            // closely as possible.
            while (gotowe.load() < 2) {
            }
            // The data module's lock rule only reads lock_interval here.
            w = dmod.zajmij_firme(c, 1, komp, QStringLiteral("S") + QString::number(komp));
            if (w.zajeta)
                ++wygrane;
        };
        std::thread a(stacja, 10);
        std::thread b(stacja, 11);
        a.join();
        b.join();
        // Two winners would mean the check and the write can be split by the other station; none
        // would mean that both gave way.
        EXPECT_EQ(wygrane.load(), 1);
    }
}

} // namespace
