/*
 * Tests the program's frame: stepping and storing work periods, start parameters, notes and login
 * data kept in an ini file, password sealing, and the start sequence against a temporary database.
 * The StartTest cases drive one StartProgramu through the order the program needs:
 * wersjaIStruktura() first, which builds the tables, then zarejestrujStacje(), which starts the
 * heartbeat thread, and wyrejestruj_hosta() at the end. Questions and messages go to OknaTestowe,
 * so a test picks the answer beforehand and compares the messages afterwards. Some state is global
 * (dane_bazy, login_operatora, nr_stacji) and carries over from one test to the next.
 */
#include "logowanie_bazy.h"
#include "notatki.h"
#include "okresy.h"
#include "start_programu.h"
#include "tdm.h"
#include "watek.h"

#include <vimo/db/db.h>
#include <vimo/db/metadata.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <thread>

#include <sys/stat.h>
#include "klucz_testowy.h"

using namespace vimo;

namespace {

// Answers every question with `odpowiedz` and keeps every message.
struct OknaTestowe : Okna
{
    // The start tests use 1 to accept a question and 2 to refuse it.
    int odpowiedz = 1;
    QStringList komunikaty;
    int pytanie(const QString &, const QString &, bool, int, Ikona) override { return odpowiedz; }
    void pokaz_info(QObject *, const QString &t, const QString &l1, const QString &, TColor, TColor) override
    {
        // Title and first line are joined with a slash, as in "UWAGA/Nowa wersja programu."; the
        // last text and the colours are dropped, so the tests do not pin them.
        komunikaty << t + u'/' + l1;
    }
    void qq(const QString &t) override { komunikaty << t; }
};

} // namespace

TEST(Okresy, MonthAndYearSteps)
{
    // An empty wynik means the step is refused. Years run from 2000 to 2100 inclusive, so December
    // 2100 has no next month and January 2000 no previous one.
    struct C { rokres od; std::optional<rokres> (*krok)(rokres); std::optional<rokres> wynik; const char *why; };
    const C cases[] = {
        {{2100, 12}, okresy::miesiacNaprzod, std::nullopt, "past the last year: beep"},
        {{2023, 12}, okresy::miesiacNaprzod, rokres{2024, 1}, "December to January"},
        {{2000, 1}, okresy::miesiacWstecz, std::nullopt, "before the first year"},
        {{2024, 1}, okresy::miesiacWstecz, rokres{2023, 12}, "January back to December"},
        {{2100, 5}, okresy::rokNaprzod, std::nullopt, "last year"},
        {{2000, 5}, okresy::rokWstecz, std::nullopt, "first year"},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.why);
        const auto w = c.krok(c.od);
        // Stops here when only one side has a value, so that c.wynik can be dereferenced below
        // whenever w is set.
        ASSERT_EQ(w.has_value(), c.wynik.has_value());
        if (w) {
            EXPECT_EQ(w->rok, c.wynik->rok);
            EXPECT_EQ(w->mc, c.wynik->mc);
        }
    }
}

TEST(Okresy, HighlightAgainstWorkDateInMarch2024)
{
    const QDate robocza(2024, 3, 15);
    using K = okresy::KolorRoku;
    struct C { rokres o; K rok; bool mc; const char *why; };
    // The year colour follows the distance in years: same year Rodzica, one back Zolty, anything
    // else here Fuksja. The month flag is raised only inside the work year: January 2024 gets it,
    // being two months back, but July 2023 does not, as its year is already coloured.
    const C cases[] = {
        {{2024, 3}, K::Rodzica, false, "the work month"},
        {{2024, 2}, K::Rodzica, false, "the month before"},
        {{2024, 1}, K::Rodzica, true, "two months back"},
        {{2023, 7}, K::Zolty, false, "the year before"},
        {{2022, 3}, K::Fuksja, false, "two years back"},
        {{2025, 3}, K::Fuksja, false, "a later year"},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.why);
        const auto w = okresy::wyroznienie(c.o, robocza);
        EXPECT_EQ(w.rok, c.rok);
        EXPECT_EQ(w.miesiacZolty, c.mc);
    }
}

TEST(Okresy, StoredPeriodText)
{
    // The month is written without a leading zero. The text stays unambiguous because the year
    // takes four digits and the rest is the month: "20241" is January, "202412" December, and
    // "202413" is refused.
    EXPECT_EQ(okresy::tekstOkresu({2024, 3}), QStringLiteral("20243"));
    EXPECT_EQ(okresy::tekstOkresu({2024, 11}), QStringLiteral("202411"));
    EXPECT_EQ(okresy::okresZTekstu(QStringLiteral("20241"))->mc, 1);
    EXPECT_EQ(okresy::okresZTekstu(QStringLiteral("202412"))->mc, 12);
    EXPECT_FALSE(okresy::okresZTekstu(QStringLiteral("abc")));
    EXPECT_FALSE(okresy::okresZTekstu(QStringLiteral("202413")));
}

TEST(Parametry, OnlyFirstThreeAnyCase)
{
    EXPECT_TRUE(czytajParametry({QStringLiteral("/new")}).nowy);
    EXPECT_TRUE(czytajParametry({QStringLiteral("x"), QStringLiteral("/NEWER")}).nowy);
    EXPECT_FALSE(czytajParametry({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("/NEW")}).nowy);
    EXPECT_EQ(czytajParametry({QStringLiteral("/net:7")}).nrNet, 7);
    // No more than two digits are taken after the colon, so 123 gives 12; with none the number is
    // 0.
    EXPECT_EQ(czytajParametry({QStringLiteral("/NET:123")}).nrNet, 12);
    EXPECT_EQ(czytajParametry({QStringLiteral("/NET:")}).nrNet, 0);
}

TEST(Notatki, SeveralLinesOnOneIniLine)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("config_qx.ini"));
    const Notatki n(ini);
    const QString tekst = QStringLiteral("pierwsza linia\nżółta druga\n\ntrzecia");
    // zapisz() returns an error text, empty on success.
    ASSERT_TRUE(n.zapisz(7, tekst).isEmpty());
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Lines in the file end with CRLF. Each line break inside the note is stored as ˙ instead, so
    // the blank line in the middle shows up as two in a row, and the note number 7 becomes the key
    // F7.
    const QStringList linie = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(linie, (QStringList{QStringLiteral("[notes]"),
                                  QStringLiteral("F7=pierwsza linia˙żółta druga˙˙trzecia")}));
    EXPECT_EQ(n.czytaj(7), tekst);
}

TEST(Szyfrowanie, SealedPasswordsAndHandTypedOnes)
{
    KluczTestowy k;
    // The third text contains the mark ~Q~ itself, so opening must strip only the leading one.
    for (const QString &t : {QString(), QStringLiteral("masterkey"), QStringLiteral("hasło ~Q~ ąę\t")}) {
        const QString z = Tdm::szyfruj(t);
        ASSERT_TRUE(z.startsWith(QStringLiteral("~Q~")));
        // An empty password is sealed too and must carry the mark, but every string contains the
        // empty one, so the check for clear text would fail on it.
        if (!t.isEmpty()) {
            EXPECT_FALSE(z.contains(t));
        }
        EXPECT_EQ(Tdm::deszyfruj(z), t);
    }
    // Text without the mark is returned unchanged, which lets a password typed straight into the
    // ini file work.
    EXPECT_EQ(Tdm::deszyfruj(QStringLiteral("typed by hand")), QStringLiteral("typed by hand"));
}

TEST(PlikLogowania, PasswordNeverInClearAndFilePrivate)
{
    KluczTestowy k;
    QTemporaryDir dir;
    const PlikLogowania p(dir.filePath(QStringLiteral("config_qx.ini")));
    PlikLogowania::NoweHaslo h;
    h.rodzaj = PlikLogowania::NoweHaslo::Wpisane;
    h.jawne = QStringLiteral("tajne123");
    ASSERT_TRUE(p.zapisz(QStringLiteral("/x/y.fdb"), QStringLiteral("sysdba"), h).isEmpty());
    QFile f(p.sciezka());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("tajne123"));
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(p.sciezka()).constData(), &st), 0);
    // The mask drops the file type bits of st_mode; what remains must be read and write for the
    // owner and nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // czytaj() hands the password back still sealed, so the caller has to open it.
    EXPECT_EQ(Tdm::deszyfruj(p.czytaj().password), QStringLiteral("tajne123"));

    // An empty edit keeps what is stored.
    ASSERT_TRUE(p.zapisz(QStringLiteral("/x/z.fdb"), QStringLiteral("sysdba"), {}).isEmpty());
    EXPECT_EQ(Tdm::deszyfruj(p.czytaj().password), QStringLiteral("tajne123"));
    EXPECT_EQ(p.czytaj().baza, QStringLiteral("/x/z.fdb"));
}

namespace {

// Member order matters: conn is opened from baza and start refers to d, so each comes after what
// it uses, and destruction runs the other way. d also holds plain pointers to okna and conn, which
// TearDown() clears before either is gone.
struct StartTest : ::testing::Test
{
    KluczTestowy klucz;
    db::testing::TempDatabase baza;
    db::Connection conn = baza.connect();
    Tdm d;
    OknaTestowe okna;
    StartProgramu start{d};

    void SetUp() override
    {
        d.ustawOkna(&okna);
        d.FBCONNm = &conn;
        dane_bazy.baza = QString::fromStdString(baza.path());
        dane_bazy.user = QStringLiteral("SYSDBA");
        dane_bazy.password.clear();
        dane_bazy.host.clear();
    }
    void TearDown() override
    {
        // Goes first, while the connection is still open and set in d, because clearing the
        // station writes to the database. It also runs in tests that registered no station, or
        // have already cleared it.
        d.wyrejestruj_hosta();
        d.ustawOkna(nullptr);
        d.FBCONNm = nullptr;
        conn.close();
    }
    QString wersjaBazy()
    {
        // The last argument is the default: a database with no stored version reads as 00.00.0000.
        return d.konfiguracja_czytaj(QStringLiteral("wersja"), QStringLiteral("nr"), QStringLiteral("00.00.0000"));
    }
};

} // namespace

TEST_F(StartTest, FirstRunBuildsTheDatabaseThenSameVersionDoesNothing)
{
    // The program's version comes with a leading space, which is gone once it is stored: "
    // 0.01.000" is read back as "0.01.000".
    ASSERT_EQ(start.wersjaIStruktura(wersjaBazy(), QStringLiteral(" 0.01.000"), false), StartProgramu::Wynik::Dalej);
    EXPECT_TRUE(start.przebiegWykonany());
    EXPECT_EQ(okna.komunikaty, QStringList{QStringLiteral("UWAGA/Nowa wersja programu.")});
    EXPECT_EQ(wersjaBazy(), QStringLiteral("0.01.000"));
    EXPECT_FALSE(conn.query("SELECT login FROM loginy_qx WHERE login='ADM'").empty());

    okna.komunikaty.clear();
    // A fresh object, because przebiegWykonany() of the first one already reports a pass.
    StartProgramu drugi(d);
    ASSERT_EQ(drugi.wersjaIStruktura(wersjaBazy(), QStringLiteral(" 0.01.000"), false), StartProgramu::Wynik::Dalej);
    EXPECT_FALSE(drugi.przebiegWykonany());
    EXPECT_TRUE(okna.komunikaty.isEmpty());

    StartProgramu wymuszony(d);
    ASSERT_EQ(wymuszony.wersjaIStruktura(wersjaBazy(), QStringLiteral(" 0.01.000"),
                                         czytajParametry({QStringLiteral("/new")}).nowy),
              StartProgramu::Wynik::Dalej);
    EXPECT_TRUE(wymuszony.przebiegWykonany());
    EXPECT_EQ(okna.komunikaty, QStringList{QStringLiteral("UWAGA/Uruchomiono z opcją /NEW")});
}

// A database of tables none of which are the program's is another
// program's: refused, it is left as it was; accepted, it gets the tables.
TEST_F(StartTest, ForeignDatabaseIsConvertedOnlyWhenAccepted)
{
    conn.execute("CREATE TABLE magazyn (id INTEGER, towar VARCHAR(20))");
    okna.odpowiedz = 2;
    EXPECT_EQ(start.wersjaIStruktura(wersjaBazy(), QStringLiteral("0.01.000"), false), StartProgramu::Wynik::Koniec);
    {
        // The block ends this transaction before the accepted run below creates its tables.
        // Unquoted names are stored in upper case, hence MAGAZYN for the table created as magazyn.
        db::Transaction t(conn);
        EXPECT_FALSE(db::tableExists(t, "KONFIGURACJA_QX"));
        EXPECT_FALSE(db::tableExists(t, "LOGINY_QX"));
        EXPECT_TRUE(db::tableExists(t, "MAGAZYN"));
    }
    okna.odpowiedz = 1;
    StartProgramu zgoda(d);
    EXPECT_EQ(zgoda.wersjaIStruktura(QStringLiteral("00.00.0000"), QStringLiteral("0.01.000"), false),
              StartProgramu::Wynik::Dalej);
    EXPECT_EQ(wersjaBazy(), QStringLiteral("0.01.000"));
}

TEST_F(StartTest, OlderProgramAcceptedStoresTheOlderVersion)
{
    // The database version is passed in by hand, so the test need not store a newer one first.
    // Accepting overwrites the stored version with the lower one, 1.02.003.
    ASSERT_EQ(start.wersjaIStruktura(QStringLiteral("9.99.999"), QStringLiteral(" 1.02.003"), false),
              StartProgramu::Wynik::Dalej);
    EXPECT_EQ(okna.komunikaty, QStringList{QStringLiteral("UWAGA/Niezgodność wersji")});
    EXPECT_EQ(wersjaBazy(), QStringLiteral("1.02.003"));

    okna.odpowiedz = 2;
    StartProgramu odmowa(d);
    EXPECT_EQ(odmowa.wersjaIStruktura(QStringLiteral("9.99.999"), QStringLiteral(" 1.02.003"), false),
              StartProgramu::Wynik::Koniec);
    EXPECT_FALSE(odmowa.przebiegWykonany());
}

TEST_F(StartTest, StoredWorkPeriodIsRestored)
{
    ASSERT_EQ(start.wersjaIStruktura(wersjaBazy(), QStringLiteral(" 0.01.000"), false), StartProgramu::Wynik::Dalej);
    login_operatora = QStringLiteral("ADM");
    // The operator's login is part of the key, so login_operatora must be set before
    // okresOperatora() looks the period up. It is put back to "?" at the end because it is global.
    ASSERT_TRUE(d.konfiguracja_pisz(QStringLiteral("konfiguracja"), QStringLiteral("my_okres_ADM"), QStringLiteral("20241")));
    const rokres o = start.okresOperatora();
    EXPECT_EQ(o.rok, 2024);
    EXPECT_EQ(o.mc, 1);
    login_operatora = QStringLiteral("?");
}

// A second copy on a computer whose station is alive: the one fatal refusal
// box, naming the computer, and no heartbeat.
TEST_F(StartTest, RefusedRegistrationStopsTheProgram)
{
    ASSERT_EQ(start.wersjaIStruktura(wersjaBazy(), QStringLiteral(" 0.01.000"), false), StartProgramu::Wynik::Dalej);
    conn.execute("INSERT INTO komputery_qx (komputer, zywy) VALUES ('druga-kopia', current_timestamp)");
    okna.komunikaty.clear();
    // The other copy's heartbeat renews its mark while the start watches it.
    std::atomic<bool> koniec{false};
    // The thread opens its own connection from a copy of the parameters, leaving conn to the
    // test's thread. Without the renewals the row would hold one fixed time, as a copy that has
    // died leaves behind.
    std::thread serce([&koniec, p = conn.params()] {
        db::Connection c(p);
        c.open();
        while (!koniec) {
            c.execute("UPDATE komputery_qx SET zywy=CURRENT_TIMESTAMP WHERE komputer='druga-kopia'");
            QThread::msleep(100);
        }
    });
    const StartProgramu::Wynik w = start.zarejestrujStacje(0, QStringLiteral("druga-kopia"), nullptr, 30);
    // Must be set before join(), or the loop never ends and join() never returns.
    koniec = true;
    serce.join();
    EXPECT_EQ(w, StartProgramu::Wynik::Stop);
    EXPECT_EQ(okna.komunikaty, QStringList{QStringLiteral(
                                   "PROGRAM NIE MOŻE ZOSTAĆ URUCHOMIONY!/Błąd podczas logowania hosta (druga-kopia).")});
    EXPECT_EQ(d.watek_2, nullptr);
}

TEST_F(StartTest, HeartbeatWritesAliveTimesAndExitClearsTheStation)
{
    ASSERT_EQ(start.wersjaIStruktura(wersjaBazy(), QStringLiteral(" 0.01.000"), false), StartProgramu::Wynik::Dalej);
    ASSERT_EQ(start.zarejestrujStacje(0, QStringLiteral("test-host"), nullptr, 30), StartProgramu::Wynik::Dalej);
    ASSERT_NE(d.watek_2, nullptr);
    // Kept in a local, as the last query needs the station's id after wyrejestruj_hosta() has run.
    const int stacja = nr_stacji;
    conn.execute("INSERT INTO firmy_qx (id, nazwa, skasowana, komp) VALUES (5, 'F', 'N', :k)", db::Params{{"k", stacja}});

    // Polls every 20 ms for up to a minute until the query gives a real time. Null and day zero
    // both mean no mark, so neither ends the wait.
    auto czekajNa = [&](const char *sql) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60000) {
            const db::Value v = conn.queryValue(sql, db::Params{{"x", stacja}});
            if (!v.isNull() && !v.toTimestamp().isDayZero())
                return true;
            QThread::msleep(20);
        }
        return false;
    };
    EXPECT_TRUE(czekajNa("SELECT zywy FROM komputery_qx WHERE id=:x"));
    EXPECT_TRUE(conn.queryValue("SELECT zywy FROM firmy_qx WHERE id=5").isNull()) << "no firm open yet";

    // The heartbeat is paused while the firm's id and the lock flag change, so that a pass does
    // not meet one without the other.
    d.wstrzymaj_watek();
    d.firma.id = 5;
    d.lock_juz = true;
    d.wznow_watek();
    EXPECT_TRUE(czekajNa("SELECT zywy FROM firmy_qx WHERE id=5 AND komp=:x"));
    // Passes come every period; a loaded machine may delay some, so wait
    // for three more rather than count them in a fixed time.
    const int64_t przebiegi = d.watek_2->ilosc_runow;
    QElapsedTimer okres;
    okres.start();
    // Runs until the counter is three above its start: from 10 it leaves the loop at 13, which is
    // greater than 10 + 2. The time limit keeps a stopped thread from hanging the test.
    while (d.watek_2->ilosc_runow <= przebiegi + 2 && okres.elapsed() < 60000)
        QThread::msleep(10);
    EXPECT_GT(d.watek_2->ilosc_runow, przebiegi + 2) << "a pass every period";

    // The end clears the station; how long it takes on the program itself
    // is the benchmark's figure (bench_zakonczenie).
    d.wyrejestruj_hosta();
    EXPECT_EQ(d.watek_2, nullptr);
    const db::Value zywy = conn.queryValue("SELECT zywy FROM komputery_qx WHERE id=:x", db::Params{{"x", stacja}});
    EXPECT_TRUE(zywy.isNull() || zywy.toTimestamp().isDayZero());
    // TearDown() calls wyrejestruj_hosta() once more, by then with no firm open.
    d.firma.id = 0;
}
