// The database login loop: what the form gives back is written to the
// settings file only after it opened, and a database held by another copy
// of the program is explained in the program's words.

#include "logowanie_bazy.h"
#include "tdm.h"

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include "klucz_testowy.h"

using namespace vimo;

namespace {

// Each test seeds a settings file in a temporary directory, gives LogowanieBazy a lambda in place
// of the login form and calls log_do_bazy on a fresh connection. The lambda plays the user: an
// answer built by odpowiedz asks for a try at that path, and nullopt cancels. What the lambda
// captures while the loop runs is checked after it returns, together with the settings file read
// back.
OdpowiedzLogowania odpowiedz(const std::string &baza)
{
    OdpowiedzLogowania o;
    o.baza = QString::fromStdString(baza);
    o.user = QStringLiteral("SYSDBA");
    return o;
}

} // namespace

TEST(LogowanieBazy, SettingsAreWrittenOnlyAfterASuccessfulLogin)
{
    KluczTestowy k;
    db::testing::TempDatabase baza;
    QTemporaryDir dir;
    const PlikLogowania plik(dir.filePath(QStringLiteral("config_qx.ini")));
    // No directory brak is created under the temporary one, so a database path inside it cannot be
    // opened.
    const QString zla = dir.filePath(QStringLiteral("brak/pierwsza.fdb"));
    ASSERT_TRUE(plik.zapisz(zla, QStringLiteral("SYSDBA"), {}).isEmpty());

    std::vector<FormularzLogowania> pokazane;
    std::vector<QString> bazaWPliku;
    LogowanieBazy l(plik,
                    [&](const FormularzLogowania &f) -> std::optional<OdpowiedzLogowania> {
                        pokazane.push_back(f);
                        // Read while the form is up, so each entry holds the file as it stood
                        // before that showing's answer was tried.
                        bazaWPliku.push_back(plik.czytaj().baza);
                        // The first answer names a second missing path and the next one the real
                        // database, which makes the loop show the form twice.
                        if (pokazane.size() == 1)
                            return odpowiedz(dir.filePath(QStringLiteral("brak/druga.fdb")).toStdString());
                        return odpowiedz(baza.path());
                    },
                    [](const QString &, const QString &) {});
    db::Connection c;
    ASSERT_TRUE(l.log_do_bazy(c, true));
    EXPECT_TRUE(c.isOpen());
    // Asserted rather than expected, because index 1 is read below.
    ASSERT_EQ(pokazane.size(), 2u);
    // The failed second try left the file as it was; the form shows what was tried.
    EXPECT_EQ(bazaWPliku[1], zla);
    EXPECT_EQ(pokazane[1].baza, dir.filePath(QStringLiteral("brak/druga.fdb")));
    EXPECT_EQ(plik.czytaj().baza, QString::fromStdString(baza.path()));
}

TEST(LogowanieBazy, CancelledAfterAFailureWritesNothing)
{
    KluczTestowy k;
    QTemporaryDir dir;
    const PlikLogowania plik(dir.filePath(QStringLiteral("config_qx.ini")));
    const QString zla = dir.filePath(QStringLiteral("brak/pierwsza.fdb"));
    ASSERT_TRUE(plik.zapisz(zla, QStringLiteral("SYSDBA"), {}).isEmpty());
    int razy = 0;
    LogowanieBazy l(plik,
                    [&](const FormularzLogowania &) -> std::optional<OdpowiedzLogowania> {
                        // The first showing answers with another missing path, so the cancel comes
                        // only after a failed answer.
                        if (++razy == 1)
                            return odpowiedz(dir.filePath(QStringLiteral("brak/inna.fdb")).toStdString());
                        return std::nullopt;
                    },
                    [](const QString &, const QString &) {});
    db::Connection c;
    EXPECT_FALSE(l.log_do_bazy(c, true));
    EXPECT_EQ(plik.czytaj().baza, zla);
}

TEST(LogowanieBazy, DatabaseHeldByAnotherCopyIsExplained)
{
    KluczTestowy k;
    db::testing::TempDatabase baza;
    QTemporaryDir dir;
    // Another process's embedded engine holds the file, as a second copy of the program would.
    QProcess inny;
    inny.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                           QString::fromStdString(baza.path())});
    ASSERT_TRUE(inny.waitForStarted());
    // A started process need not be attached yet; the query's output shows that isql has the
    // database open before the login is tried.
    inny.write("SELECT 'gotowe' FROM rdb$database;\n");
    QDeadlineTimer limit(20000);
    while (!inny.readAllStandardOutput().contains("gotowe") && !limit.hasExpired())
        inny.waitForReadyRead(200);

    const PlikLogowania plik(dir.filePath(QStringLiteral("config_qx.ini")));
    ASSERT_TRUE(plik.zapisz(QString::fromStdString(baza.path()), QStringLiteral("SYSDBA"), {}).isEmpty());
    QString blad;
    LogowanieBazy l(plik,
                    [&](const FormularzLogowania &f) -> std::optional<OdpowiedzLogowania> {
                        // The form cancels at its first showing, so this is the message from
                        // trying the path saved in the settings file.
                        blad = f.blad;
                        return std::nullopt;
                    },
                    [](const QString &, const QString &) {});
    db::Connection c;
    EXPECT_FALSE(l.log_do_bazy(c, true));
    // isql has to hold the database until log_do_bazy has returned; it is ended here, before baza
    // is destroyed.
    inny.write("QUIT;\n");
    inny.closeWriteChannel();
    inny.waitForFinished(10000);
    EXPECT_TRUE(blad.startsWith(QStringLiteral("Baza danych jest otwarta w innej kopii programu"))) << blad.toStdString();
    EXPECT_TRUE(blad.contains(QStringLiteral("host:ścieżka")));
}
