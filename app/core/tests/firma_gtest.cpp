/*
 * Covers the life of a firm in the register table firmy_qx (creation, change, soft deletion, NIP
 * check), the seeding of a firm's tables, and the first-start creation of the main database and
 * its folders. FirmaTest provides a real Firebird connection and the bare register; the Tdm
 * functions work on that connection, and the tests then compare the row with the database file on
 * disk, because the two must appear or fail together. Permission checks run the code under a wide
 * umask held by Umask, since only then does a private mode prove that the code set it. The
 * first-start tests use their own temporary database paths instead of the fixture.
 */
#include "pierwszy_start.h"
#include "sciezki.h"
#include "tdm.h"

#include <vimo/db/testing/dbtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

#include <sys/stat.h>

using namespace vimo;
namespace vdb = vimo::db;

namespace {

// The permission bits of a file, under the umask a shared machine may have.
mode_t prawa(const std::string &plik)
{
    struct stat st {};
    // A failed stat gives 07777, which equals neither 0600 nor 0700, so a missing file fails the
    // permission checks instead of passing them.
    return ::stat(plik.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// Holds a umask for one scope. The mask belongs to the whole process, so the destructor must put
// the old one back or later tests would create files under it. Under 002 a file asked for with
// 0666 comes out as 0664, which the 0600 checks would catch.
struct Umask
{
    // umask() returns the mask it replaces, so one call both sets the new one and saves the old.
    explicit Umask(mode_t m) : dotad(::umask(m)) {}
    ~Umask() { ::umask(dotad); }
    const mode_t dotad;
};

class FirmaTest : public vdb::testing::DatabaseTest
{
protected:
    void SetUp() override
    {
        // No trigger fills id here, so the insert has to bring its own from the generator. The
        // text columns are CHAR, padded with blanks when read, hence the TRIM in the queries
        // below.
        conn.execute("CREATE TABLE firmy_qx (id BIGINT NOT NULL PRIMARY KEY, nazwa CHAR(40) CHARACTER SET UTF8,"
                     " numer INTEGER, nip CHAR(15) CHARACTER SET UTF8, ukryta CHAR(1), skasowana CHAR(1),"
                     " komp INTEGER, operator CHAR(5) CHARACTER SET UTF8, zywy TIMESTAMP)");
        // A new generator gives 1 first; FailedFileCreationLeavesNoRow counts on that when it
        // occupies FIRMA_1.FDB.
        conn.execute("CREATE GENERATOR firmy_qx_id_gen");
    }
};

TEST(SciezkaFirmy, BesideTheMainDatabaseOnTheSameServer)
{
    // Only the last part of the path is replaced; the "localhost:" prefix must survive, or the
    // firm's database would be looked for on another host than the main one.
    EXPECT_EQ(Tdm::sciezka_bazy_firmy(QStringLiteral("localhost:/srv/baza/vimo_qx.fdb"), 7),
              QStringLiteral("localhost:/srv/baza/FIRMA_7.FDB"));
    EXPECT_EQ(Tdm::sciezka_bazy_firmy(QStringLiteral("/home/u/baza/vimo_qx.fdb"), 12),
              QStringLiteral("/home/u/baza/FIRMA_12.FDB"));
}

TEST_F(FirmaTest, NewFirmGetsItsRowAndAnEmptyWin1250Database)
{
    // Stays in force to the end of the test, so the file made by dodaj_firme meets the wide mask.
    const Umask grupa(002);
    const refekt r = Tdm::dodaj_firme(conn, QStringLiteral(" Zakład Łódź "), QStringLiteral("1234563218"), 3,
                                      QStringLiteral("ADM"));
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    const auto w = conn.query("SELECT TRIM(nazwa) AS n, ukryta, skasowana, komp, zywy, numer FROM firmy_qx");
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w.at(0, "n").toString(), "Zakład Łódź");
    EXPECT_EQ(w.at(0, "komp").toInt(), 3);
    // Columns without a value at creation must be NULL, not zero or some default date.
    EXPECT_TRUE(w.at(0, "zywy").isNull());
    EXPECT_TRUE(w.at(0, "numer").isNull());

    vdb::ConnectParams p = conn.params();
    // The file name is derived from the returned id and lies beside the test database, as
    // sciezka_bazy_firmy builds it.
    p.database = db.filePath("FIRMA_" + std::to_string(r.id) + ".FDB");
    vdb::Connection f(p);
    f.open();
    const vdb::DatabaseInfo info = f.info();
    EXPECT_EQ(info.pageSize, 4096);
    // Text columns declared without a character set take this default, so it decides which letters
    // a firm's tables can hold.
    EXPECT_EQ(info.defaultCharSet, "WIN1250");
    // The firm's books are its owner's alone.
    EXPECT_EQ(prawa(p.database), 0600u);
}

TEST_F(FirmaTest, FailedFileCreationLeavesNoRow)
{
    // The generator's next file already exists: creation fails, the row goes.
    QFile zajety(QString::fromStdString(db.filePath("FIRMA_1.FDB")));
    // The content does not matter: a file already standing under that name is enough to make the
    // creation fail.
    ASSERT_TRUE(zajety.open(QIODevice::WriteOnly));
    zajety.write("x");
    zajety.close();
    const refekt r = Tdm::dodaj_firme(conn, QStringLiteral("A"), QString(), 1, QStringLiteral("ADM"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.text.isEmpty());
    // A row left behind would name a firm whose database was never made.
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM firmy_qx").toInt(), 0);
}

TEST_F(FirmaTest, NameOutsideCp1250IsRefusedWithAClearMessage)
{
    // The register column is UTF8 and could hold "ø", so the refusal has to come from the
    // program's own check, before the name reaches a WIN1250 database.
    const refekt r = Tdm::dodaj_firme(conn, QStringLiteral("Søren ApS"), QString(), 1, QStringLiteral("ADM"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, QStringLiteral("Nazwa firmy zawiera znak spoza strony kodowej Windows-1250: \"ø\""));
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM firmy_qx").toInt(), 0);
    // An empty optional means that no letter falls outside the code page; the Polish letters and
    // "Ä" are all in it.
    EXPECT_FALSE(Tdm::znakSpozaCp1250(QStringLiteral("Żółć Ärger")).has_value());
}

TEST_F(FirmaTest, ChangeAndSoftDelete)
{
    const refekt r = Tdm::dodaj_firme(conn, QStringLiteral("A"), QString(), 1, QStringLiteral("ADM"));
    ASSERT_TRUE(r.ok);
    // The last argument tells whether the firm is visible: false is stored as ukryta = 'T'.
    ASSERT_TRUE(Tdm::zmien_firme(conn, r.id, QStringLiteral("B"), QStringLiteral("5260250274"), false).ok);
    EXPECT_EQ(conn.queryValue("SELECT ukryta FROM firmy_qx").toString(), "T");
    ASSERT_TRUE(Tdm::usun_firme(conn, r.id).ok);
    EXPECT_EQ(conn.queryValue("SELECT skasowana FROM firmy_qx").toString(), "T");
    // Deletion only marks the row; the firm's database file must stay on disk.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(db.filePath("FIRMA_" + std::to_string(r.id) + ".FDB"))));
}

TEST_F(FirmaTest, SeedsOnceAndRefusesANameTheColumnCannotHold)
{
    // These tables belong in a firm's own database but are made in the test one, which spares a
    // second connection. Triggers number firma, ksiegi and wsp_pit, while wspolnicy has only a
    // generator: its id must be supplied with the insert.
    const char *ddl[] = {
        "CREATE TABLE firma (id BIGINT NOT NULL PRIMARY KEY, od_r INTEGER, osf CHAR(1), ryczalt CHAR(1),"
        " mp CHAR(1), vat3 CHAR(1), id_us INTEGER, nazwa VARCHAR(60))",
        "CREATE GENERATOR firma_id_gen",
        "CREATE TRIGGER bi_firma FOR firma BEFORE INSERT AS BEGIN IF (NEW.id IS NULL) THEN "
        "NEW.id = GEN_ID(firma_id_gen, 1); END",
        "CREATE TABLE ksiegi (id BIGINT NOT NULL PRIMARY KEY, od_roku CHAR(4), do_roku CHAR(4),"
        " nazwa VARCHAR(50) CHARACTER SET UTF8, kto CHAR(5), kiedy TIMESTAMP, skasowany CHAR(1))",
        "CREATE GENERATOR ksiegi_id_gen",
        "CREATE TRIGGER bi_ksiegi FOR ksiegi BEFORE INSERT AS BEGIN IF (NEW.id IS NULL) THEN "
        "NEW.id = GEN_ID(ksiegi_id_gen, 1); END",
        "CREATE TABLE wspolnicy (id BIGINT NOT NULL PRIMARY KEY, imie VARCHAR(30) CHARACTER SET UTF8,"
        " imie2 VARCHAR(30), nazwisko VARCHAR(40) CHARACTER SET UTF8, udzial DECIMAL(7,3), kto CHAR(5),"
        " kiedy TIMESTAMP, skasowany CHAR(1))",
        "CREATE GENERATOR wspolnicy_id_gen",
        "CREATE TABLE wsp_pit (id BIGINT NOT NULL PRIMARY KEY, id_wsp INTEGER, od_roku INTEGER, typ CHAR(1),"
        " ulga CHAR(1), okres CHAR(1))",
        "CREATE GENERATOR wsp_pit_id_gen",
        "CREATE TRIGGER bi_wsp_pit FOR wsp_pit BEFORE INSERT AS BEGIN IF (NEW.id IS NULL) THEN "
        "NEW.id = GEN_ID(wsp_pit_id_gen, 1); END",
    };
    for (const char *s : ddl)
        conn.execute(s);
    {
        // firma.nazwa keeps the database default, WIN1250 here.
        vdb::Transaction t(conn);
        // "ø" has no place in WIN1250, so the seeding must throw rather than store a changed name.
        // The transaction leaves its scope without a commit.
        EXPECT_THROW(Tdm::zasiej_baze_firmy(t, QStringLiteral("Søren")), std::runtime_error);
    }
    // The second pass runs in a new transaction after the first was committed, so it sees the
    // seeded rows and must add none.
    for (int i = 0; i < 2; ++i) {
        vdb::Transaction t(conn);
        Tdm::zasiej_baze_firmy(t, QStringLiteral("Zakład"));
        // The seeding leaves the commit to its caller, who can thus drop all of it at once.
        t.commit();
    }
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM firma").toInt(), 1);
    EXPECT_EQ(conn.queryValue("SELECT id_us FROM firma").toInt(), 1811);
    EXPECT_EQ(conn.queryValue("SELECT nazwa FROM ksiegi").toString(), "Księga główna");
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM wspolnicy").toInt(), 1);
    // With one row in each table the unconditioned join gives a single pair; a difference of 0
    // means that the wsp_pit row points at the seeded partner.
    EXPECT_EQ(conn.queryValue("SELECT w.id_wsp - s.id FROM wsp_pit w, wspolnicy s").toInt(), 0);
}

TEST(PierwszyStartTest, LocalMissingDatabaseIsCreatedOnceServerOneNever)
{
    vdb::testing::TempDatabase tmp;
    vdb::ConnectParams p = tmp.params();
    // The test does not make the baza/ folder itself.
    p.database = tmp.filePath("baza/vimo_qx.fdb");
    // The lambda limits the wide umask to this one call; the old mask is back before the checks.
    const PierwszyStart a = [&] {
        const Umask grupa(002);
        return utworzBazeGlownaGdyBrak(p);
    }();
    EXPECT_TRUE(a.utworzona) << a.blad.toStdString();
    EXPECT_EQ(prawa(p.database), 0600u);
    // Opening the file shows that it is a working database and not merely a file of that name.
    vdb::Connection c(p);
    c.open();
    EXPECT_EQ(c.info().pageSize, 4096);
    c.close();
    // The file exists now, so a repeated start must leave it alone.
    EXPECT_FALSE(utworzBazeGlownaGdyBrak(p).utworzona);

    vdb::ConnectParams serwer = p;
    // The host prefix alone makes this a server database, even though it names the same machine.
    // Such a database is not created, and that is no error: blad stays empty.
    serwer.database = "localhost:" + tmp.filePath("inna.fdb");
    const PierwszyStart s = utworzBazeGlownaGdyBrak(serwer);
    EXPECT_FALSE(s.utworzona);
    EXPECT_TRUE(s.blad.isEmpty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tmp.filePath("inna.fdb"))));
}

// The first start makes the program folder and its baza/ the owner's alone
// whatever the umask (a group-writable one included), and a start narrows
// those an earlier version left open; the database is made in them.
TEST(PierwszyStartTest, TheProgramFolderAndItsDatabaseFolderAreTheOwnersAlone)
{
    QTemporaryDir dom;
    ASSERT_TRUE(dom.isValid());
    // Copied into a string before setenv, which may invalidate the pointer getenv returned. An
    // unset variable is kept as an empty string.
    const std::string dotad = std::getenv("VIMO_HOME") ? std::getenv("VIMO_HOME") : "";
    const QString folder = dom.filePath(QStringLiteral("dane/vimo-qx"));
    ::setenv("VIMO_HOME", QFile::encodeName(folder).constData(), 1);
    // Puts VIMO_HOME back even when a failed ASSERT leaves the test early. Declared after dom, it
    // is destroyed first, so the variable stops pointing at the folder before that is removed.
    struct Przywroc
    {
        std::string w;
        ~Przywroc() { w.empty() ? ::unsetenv("VIMO_HOME") : ::setenv("VIMO_HOME", w.c_str(), 1); }
    } przywroc{dotad};
    vdb::testing::TempDatabase tmp;
    vdb::ConnectParams p = tmp.params();
    // Must come after setenv, because the path is expected to follow VIMO_HOME.
    p.database = QFile::encodeName(plikWKataloguProgramu(QStringLiteral("baza/vimo_qx.fdb"))).toStdString();
    {
        const Umask grupa(002);
        const PierwszyStart a = utworzBazeGlownaGdyBrak(p);
        ASSERT_TRUE(a.utworzona) << a.blad.toStdString();
    }
    EXPECT_EQ(prawa(QFile::encodeName(folder).toStdString()), 0700u);
    EXPECT_EQ(prawa(QFile::encodeName(katalogBaz()).toStdString()), 0700u);
    EXPECT_EQ(prawa(p.database), 0600u);
    vdb::Connection c(p);
    c.open();
    c.close();

    // left group-writable by an earlier version: narrowed on the next start
    for (const QString &f : {folder, katalogBaz()})
        ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0775), 0);
    // Existing folders count as success, and both are brought from 0775 to 0700.
    EXPECT_TRUE(utworzKatalogProgramu());
    EXPECT_EQ(prawa(QFile::encodeName(folder).toStdString()), 0700u);
    EXPECT_EQ(prawa(QFile::encodeName(katalogBaz()).toStdString()), 0700u);
}

} // namespace

// The firm's own NIP, as typed in a new firm or its change: ten digits with
// their check digit, kept as the digits the invoices, the declarations and
// the JPK carry; anything else refused with its reason and nothing written.
TEST_F(FirmaTest, TheFirmsNipIsTenDigitsWithAValidCheckDigit)
{
    // Exactly one of zapisany and powod is null in each row: an accepted number has its stored
    // form, a refused one its reason.
    struct P { const char *tekst, *zapisany, *powod; };
    // For 526025027 the weights 6 5 7 2 3 4 5 6 7 give 169, and 169 mod 11 = 4, the valid last
    // digit; ending in 5 fails. A foreign character is reported before the digit count:
    // "526-025-02-51x9" has eleven digits, yet the reason names the "x". Ten zeros satisfy the sum
    // (0 mod 11 = 0) and still must be refused.
    const P przypadki[] = {
        {"5260250274", "5260250274", nullptr},
        {"526-025-02-74", "5260250274", nullptr},
        {" 526 025 02 74 ", "5260250274", nullptr},
        {"5260250275", nullptr, "Nieprawidłowy NIP: błędna cyfra kontrolna"},
        {"526-025-02-51x9", nullptr, "NIP może zawierać tylko cyfry, kreski i spacje (znak „x”)"},
        {"PL5260250274", nullptr, "NIP może zawierać tylko cyfry, kreski i spacje (znak „P”)"},
        {"52602502519", nullptr, "NIP musi mieć 10 cyfr (wpisano 11)"},
        {"0000000000", nullptr, "Nieprawidłowy NIP: błędna cyfra kontrolna"},
    };
    const refekt zmieniana = Tdm::dodaj_firme(conn, QStringLiteral("Zmieniana"), QStringLiteral("1234563218"), 1,
                                              QStringLiteral("ADM"));
    ASSERT_TRUE(zmieniana.ok) << zmieniana.text.toStdString();
    for (const P &p : przypadki) {
        SCOPED_TRACE(p.tekst);
        // Removes the row of the previous round. Its database file stays, but the next firm gets a
        // new id and so another file name.
        conn.execute("DELETE FROM firmy_qx WHERE nazwa='Nowa'");
        const QString nip = QString::fromUtf8(p.tekst);
        const refekt nowa = Tdm::dodaj_firme(conn, QStringLiteral("Nowa"), nip, 1, QStringLiteral("ADM"));
        const refekt zmiana = Tdm::zmien_firme(conn, zmieniana.id, QStringLiteral("Zmieniana"), nip, true);
        EXPECT_EQ(nowa.ok, p.zapisany != nullptr) << nowa.text.toStdString();
        EXPECT_EQ(zmiana.ok, p.zapisany != nullptr) << zmiana.text.toStdString();
        if (p.powod) {
            EXPECT_EQ(nowa.text.toStdString(), p.powod);
            EXPECT_EQ(zmiana.text.toStdString(), p.powod);
        }
        // Zmieniana was added first and has the lower id, so it is row 0 and a newly accepted firm
        // row 1.
        const auto w = conn.query("SELECT TRIM(nazwa), TRIM(nip) FROM firmy_qx ORDER BY id");
        ASSERT_EQ(w.size(), p.zapisany ? 2u : 1u);
        EXPECT_EQ(w.rows[0][1].toString(), p.zapisany ? p.zapisany : "1234563218");
        if (p.zapisany) {
            EXPECT_EQ(w.rows[1][1].toString(), p.zapisany);
        }
        // Without this reset a refused change after an accepted one would find 5260250274 in the
        // row and not the number expected for "nothing written".
        conn.execute("UPDATE firmy_qx SET nip='1234563218' WHERE nazwa='Zmieniana'");
    }
}
