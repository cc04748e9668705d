/*
 * Checks the operator accounts kept in loginy_qx: signing in, setting and upgrading passwords, the
 * service password, and adding, changing and deleting accounts. Each test starts from a table
 * holding just the seeded ADM account, and Operatorzy works through static calls on the fixture's
 * connection. Logins go through zaloguj, whose result tells a refusal, a success or a demand for a
 * new password, while the other calls answer with a refekt or a number. Several tests read the
 * stored record directly to see whether a call rewrote it.
 */
#include "operatorzy.h"

#include <vimo/db/testing/dbtest.h>

using namespace vimo;
namespace vdb = vimo::db;

namespace {

class OperatorzyTest : public vdb::testing::DatabaseTest
{
protected:
    void SetUp() override
    {
        conn.execute("CREATE TABLE loginy_qx (id BIGINT NOT NULL PRIMARY KEY, login CHAR(5) CHARACTER SET UTF8,"
                     " haslo CHAR(128) CHARACTER SET UTF8, username CHAR(40) CHARACTER SET UTF8,"
                     " uprawnienia CHAR(20), skasowany CHAR(1))");
        conn.execute("CREATE GENERATOR loginy_qx_id_gen");
        // Numbers a row inserted with no id or with 0, so the inserts in the tests can leave the
        // id out.
        conn.execute("CREATE TRIGGER bi_loginy_qx_id FOR loginy_qx BEFORE INSERT AS BEGIN "
                     "IF (NEW.id IS NULL OR NEW.id = 0) THEN NEW.id = GEN_ID(loginy_qx_id_gen, 1); END");
        vdb::Transaction t(conn);
        Operatorzy::log_adm(t);
        // Seeding a second time must add nothing; the first test counts one row.
        Operatorzy::log_adm(t);
        t.commit();
    }
    // The columns are CHAR and come back padded with blanks, so both the login compared and the
    // record returned are trimmed.
    QString rekord(const char *login)
    {
        return QString::fromStdString(
            conn.queryValue("SELECT haslo FROM loginy_qx WHERE TRIM(login)=:x", vdb::Params{{"x", login}})
                .toTrimmed());
    }
    using W = Operatorzy::Wynik;
};

TEST_F(OperatorzyTest, SeededAdministratorMustChooseAPasswordFirst)
{
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM loginy_qx").toInt(), 1);
    // The login is trimmed and upper-cased before the lookup, and the result carries that form: "
    // adm " comes back as ADM.
    const auto w = Operatorzy::zaloguj(conn, QStringLiteral(" adm "), QString(), QString());
    EXPECT_EQ(w.wynik, W::WymaganeNoweHaslo);
    EXPECT_EQ(w.login, QStringLiteral("ADM"));
    EXPECT_EQ(w.nazwa, QStringLiteral("Administrator"));
    // The ban on an empty password concerns the administrator; an ordinary account may have one,
    // as the last test shows with EWA.
    EXPECT_EQ(Operatorzy::ustaw_haslo(conn, QStringLiteral("ADM"), QString()).text,
              QStringLiteral("Hasło administratora nie może być puste."));
    ASSERT_TRUE(Operatorzy::ustaw_haslo(conn, QStringLiteral("ADM"), QStringLiteral("Tajne1")).ok);
    EXPECT_TRUE(rekord("ADM").startsWith(QStringLiteral("pbkdf2$100000$")));
    EXPECT_FALSE(rekord("ADM").contains(QStringLiteral("Tajne1")));
    EXPECT_EQ(Operatorzy::zaloguj(conn, QStringLiteral("ADM"), QStringLiteral("Tajne1"), QString()).wynik,
              W::Zalogowany);
    EXPECT_EQ(Operatorzy::zaloguj(conn, QStringLiteral("ADM"), QStringLiteral("tajne1"), QString()).wynik,
              W::Odmowa);
}

TEST_F(OperatorzyTest, PlainRecordFromBeforeIsUpgradedAtTheFirstLogin)
{
    conn.execute("INSERT INTO loginy_qx (login, haslo, username, uprawnienia, skasowany) "
                 "VALUES ('JAN', 'stare', 'Jan', 'A', 'N')");
    EXPECT_EQ(Operatorzy::zaloguj(conn, QStringLiteral("jan"), QStringLiteral("zle"), QString()).wynik, W::Odmowa);
    // A failed attempt must leave the old plain record as it was; only a successful login replaces
    // it.
    EXPECT_EQ(rekord("JAN"), QStringLiteral("stare"));
    // The blanks around the typed password are dropped before the comparison. The new record has
    // to be made from the trimmed text too, or the plain "stare" below would no longer match.
    EXPECT_EQ(Operatorzy::zaloguj(conn, QStringLiteral("jan"), QStringLiteral(" stare "), QString()).wynik,
              W::Zalogowany);
    EXPECT_TRUE(Operatorzy::jestRekordemHasla(rekord("JAN")));
    EXPECT_EQ(Operatorzy::zaloguj(conn, QStringLiteral("JAN"), QStringLiteral("stare"), QString()).wynik,
              W::Zalogowany);
}

TEST_F(OperatorzyTest, MasterPasswordOpensAdmOnlyWhenConfiguredAndExact)
{
    // With a password of its own, ADM is past the forced choice of a first one, so the cases below
    // depend only on what is typed and configured.
    ASSERT_TRUE(Operatorzy::ustaw_haslo(conn, QStringLiteral("ADM"), QStringLiteral("wlasne")).ok);
    // The setting holds a record made by rekordHasla, not the password itself.
    const QString ustawienie = Operatorzy::rekordHasla(QStringLiteral("Mistrz"));
    struct Przypadek { QString ustawienie; QString wpisane; bool ok; const char *why; };
    const Przypadek przypadki[] = {
        {QString(), QString(), false, "not configured: an empty entry opens nothing"},
        {ustawienie, QStringLiteral("Mistrz"), true, "configured, exact"},
        {ustawienie, QStringLiteral("MISTRZ"), false, "compared exactly, not upper-cased"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.why);
        const auto w = Operatorzy::zaloguj(conn, QStringLiteral("ADM"), p.wpisane, p.ustawienie);
        EXPECT_EQ(w.wynik == W::Zalogowany, p.ok);
        // The service flag must go with a login by the master password and stay off after a
        // refusal.
        EXPECT_EQ(w.sesja_serwisowa, p.ok);
    }
    conn.execute("INSERT INTO loginy_qx (login, haslo, username, uprawnienia, skasowany) "
                 "VALUES ('JAN', 'x', 'Jan', 'A', 'N')");
    // The same password and setting that open ADM are refused for another account.
    EXPECT_EQ(Operatorzy::zaloguj(conn, QStringLiteral("JAN"), QStringLiteral("Mistrz"), ustawienie).wynik,
              W::Odmowa);
}

TEST_F(OperatorzyTest, PasswordPromptAcceptsTheExpectedOrAConfiguredServicePassword)
{
    const QString serwis = Operatorzy::rekordHasla(QStringLiteral("serwis"));
    // The arguments are the typed text, the expected password and the service password's record; 1
    // means accepted, 0 refused.
    EXPECT_EQ(Operatorzy::sprawdz_haslo(QStringLiteral(" abc "), QStringLiteral("abc"), QString()), 1);
    EXPECT_EQ(Operatorzy::sprawdz_haslo(QStringLiteral("serwis"), QStringLiteral("abc"), serwis), 1);
    EXPECT_EQ(Operatorzy::sprawdz_haslo(QStringLiteral("x"), QStringLiteral("abc"), serwis), 0);
    EXPECT_EQ(Operatorzy::sprawdz_haslo(QString(), QStringLiteral("abc"), QString()), 0);
    // With no expected password only the service password opens.
    EXPECT_EQ(Operatorzy::sprawdz_haslo(QString(), QString(), QString()), 0);
    // Trimmed, the two blanks equal the empty expected password, yet that must not count as a
    // match.
    EXPECT_EQ(Operatorzy::sprawdz_haslo(QStringLiteral("  "), QString(), serwis), 0);
    EXPECT_EQ(Operatorzy::sprawdz_haslo(QStringLiteral("serwis"), QString(), serwis), 1);
}

// The steps build on one another: EWA is added, changed, left with an empty password and then
// deleted, so their order matters.
TEST_F(OperatorzyTest, AccountsAddChangeAndDelete)
{
    EXPECT_EQ(Operatorzy::dopisz(conn, QStringLiteral("  "), {}, {}, {}).text,
              QStringLiteral("LOGIN nie może byc pusty!"));
    // The new login is compared with existing ones regardless of case, so "adm" collides with the
    // seeded ADM.
    EXPECT_EQ(Operatorzy::dopisz(conn, QStringLiteral("adm"), {}, {}, {}).text,
              QStringLiteral("Taki LOGIN już był w użyciu!"));
    ASSERT_TRUE(Operatorzy::dopisz(conn, QStringLiteral("EWA"), QStringLiteral("h1"), QStringLiteral("Ewa"),
                                   QStringLiteral("A")).ok);
    const QString przed = rekord("EWA");
    // Six asterisks stand for an unchanged password: the name changes and the record stays. An
    // empty text, as in the next call, really sets an empty password.
    ASSERT_TRUE(Operatorzy::zmien(conn, QStringLiteral("EWA"), QStringLiteral("******"), QStringLiteral("Ewa K"),
                                  QStringLiteral("A")).ok);
    EXPECT_EQ(rekord("EWA"), przed);
    ASSERT_TRUE(Operatorzy::zmien(conn, QStringLiteral("EWA"), QString(), QStringLiteral("Ewa K"),
                                  QStringLiteral("A")).ok);
    EXPECT_EQ(Operatorzy::zaloguj(conn, QStringLiteral("EWA"), QString(), QString()).wynik, W::Zalogowany);

    // The second argument is the operator signed in. Here it is EWA, so the refusal comes from the
    // account being ADM and not from deleting oneself.
    EXPECT_EQ(Operatorzy::usun(conn, QStringLiteral("ADM"), QStringLiteral("EWA")).text,
              QStringLiteral("Nie można skasować konta ADMINISTRATORA."));
    EXPECT_EQ(Operatorzy::usun(conn, QStringLiteral("EWA"), QStringLiteral("ewa")).text,
              QStringLiteral("Nie można skasować konta zalogowanego użytkownika."));
    ASSERT_TRUE(Operatorzy::usun(conn, QStringLiteral("EWA"), QStringLiteral("ADM")).ok);
    EXPECT_EQ(Operatorzy::usun(conn, QStringLiteral("EWA"), QStringLiteral("ADM")).text,
              QStringLiteral("Ten użytkownik jest już skasowany."));
    // The empty password was accepted for EWA before the deletion, so this refusal comes from the
    // deletion alone.
    EXPECT_EQ(Operatorzy::zaloguj(conn, QStringLiteral("EWA"), QString(), QString()).wynik, W::Odmowa);
}

} // namespace
