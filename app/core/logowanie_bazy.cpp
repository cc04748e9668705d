/*
 * Keeps the database login settings in an ini file and drives the login until the database opens
 * or the user gives up. log_do_bazy reads the settings, tries to connect and, on failure, shows
 * the form with the reason; the answer is tried in the next round. Only after a connection opens
 * are the answer and then the last good login written through PlikLogowania. Without connecting,
 * the form is shown once and its answer is saved straight away. Passwords stand encrypted in the
 * file and are decrypted for the try.
 */
#include "logowanie_bazy.h"

#include "bledy_bazy.h"
#include "sciezki.h"
#include "tdm.h"
#include "wynik.h"

#include <inifile.h>
#include <vimo/db/db.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vimo {

namespace {

constexpr const char *kSekcja = "logowanie";

} // namespace

// Makes sure the file exists as a regular file that only its owner can read and write, keeping its
// content, since it is opened without O_TRUNC. The 0600 given to open counts only for a file it
// creates, hence the fchmod for one already there. O_NOFOLLOW makes a symbolic link as the last
// path part fail.
bool plikTylkoDlaWlasciciela(const QString &sciezka)
{
    const QByteArray p = QFile::encodeName(sciezka);
    // a fifo's open for writing waits for a reader that never comes
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0)
        return false;
    struct stat st {};
    // The checks use the open descriptor, not the path, so the type tested and the rights changed
    // belong to the same file even if the name is replaced meanwhile.
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

PlikLogowania::PlikLogowania()
    : m_sciezka(plikWKataloguProgramu(QStringLiteral("config_qx.ini")))
{
}

PlikLogowania::PlikLogowania(QString sciezka)
    : m_sciezka(std::move(sciezka))
{
}

QString PlikLogowania::domyslnaBaza()
{
    return plikWKataloguProgramu(QStringLiteral("baza/vimo_qx.fdb"));
}

// user, baza and the other fields come as plain text, but password and oldpassword come in their
// stored, encrypted form; the caller has to decrypt them.
PlikLogowania::Ustawienia PlikLogowania::czytaj() const
{
    const IniFile ini(QFile::encodeName(m_sciezka).toStdString());
    auto czytajKlucz = [&](const char *klucz, const QString &domyslna) {
        return QString::fromStdString(ini.readString(kSekcja, klucz, domyslna.toStdString()));
    };
    Ustawienia u;
    u.baza = czytajKlucz("baza", domyslnaBaza());
    u.user = czytajKlucz("user", domyslnyUzytkownik());
    // The server's default administrator password is the installation's
    // own; the embedded engine asks for none.
    u.password = czytajKlucz("password", QString());
    u.host = czytajKlucz("host", QString());
    u.oldbaza = czytajKlucz("oldbaza", QString());
    u.olduser = czytajKlucz("olduser", QString());
    u.oldpassword = czytajKlucz("oldpassword", QString());
    return u;
}

QString PlikLogowania::pisz(const char *klucz, const QString &wartosc) const
{
    // The rights are narrowed before the value is written, and if that fails nothing is written.
    // This is repeated for each key, because each call stands on its own.
    if (!plikTylkoDlaWlasciciela(m_sciezka))
        return QStringLiteral("Nie można ustawić praw dostępu do pliku ") + m_sciezka;
    IniFile ini(QFile::encodeName(m_sciezka).toStdString());
    const IniWriteResult r = ini.writeString(kSekcja, klucz, wartosc.toStdString());
    return r ? QString() : QString::fromStdString(r.error);
}

QString PlikLogowania::zapisz(const QString &baza, const QString &user, const NoweHaslo &haslo) const
{
    QString zapisane;
    // The password is settled before the first key is written, so a failed encryption leaves the
    // file as it was.
    switch (haslo.rodzaj) {
    case NoweHaslo::BezZmian:
        break;
    case NoweHaslo::Wpisane:
        zapisane = Tdm::szyfruj(haslo.jawne);
        if (zapisane.isEmpty())
            return QStringLiteral("Nie można zaszyfrować hasła.");
        break;
    case NoweHaslo::OstatnieDobre:
        // oldpassword is already encrypted, so it is copied as it stands; passing it through
        // szyfruj would encrypt it twice.
        zapisane = czytaj().oldpassword;
        break;
    }
    for (const auto &[klucz, wartosc] : {std::pair{"baza", baza}, std::pair{"user", user}}) {
        if (QString b = pisz(klucz, wartosc); !b.isEmpty())
            return b;
    }
    if (haslo.rodzaj != NoweHaslo::BezZmian)
        return pisz("password", zapisane);
    return QString();
}

QString PlikLogowania::zapiszOstatniaDobra(const QString &baza, const QString &user,
                                           const QString &hasloJawne) const
{
    // An empty result of szyfruj is taken as failure, and it is tested before any key is written,
    // so the previous last good login survives.
    const QString zapisane = Tdm::szyfruj(hasloJawne);
    if (zapisane.isEmpty())
        return QStringLiteral("Nie można zaszyfrować hasła.");
    for (const auto &[klucz, wartosc] :
         {std::pair{"oldbaza", baza}, std::pair{"olduser", user}, std::pair{"oldpassword", zapisane}}) {
        if (QString b = pisz(klucz, wartosc); !b.isEmpty())
            return b;
    }
    return QString();
}

LogowanieBazy::LogowanieBazy(PlikLogowania plik, Formularz formularz, Ostrzezenie ostrzezenie)
    : m_plik(std::move(plik))
    , m_formularz(std::move(formularz))
    , m_ostrzezenie(std::move(ostrzezenie))
{
}

bool LogowanieBazy::log_do_bazy(db::Connection &polaczenie, bool polacz)
{
    // What the form gave back is tried first and written to the settings
    // file only once it has opened, so that a failed try leaves the file as
    // it was (a second copy of the program must not point it elsewhere).
    std::optional<OdpowiedzLogowania> proba;
    for (;;) {
        // Success is handled only here: after open, the continue below comes back to this test. A
        // connection already open on entry also ends here, with proba empty, so only the last good
        // login is noted.
        if (polacz && polaczenie.isOpen()) {
            if (proba) {
                if (const QString b = m_plik.zapisz(proba->baza, proba->user, proba->haslo); !b.isEmpty())
                    m_ostrzezenie(QStringLiteral("Błąd przy zapisie ustawień do ") + m_plik.sciezka(),
                                  wNawiasach(b));
            }
            const db::ConnectParams &p = polaczenie.params();
            // Only a configuration that just worked becomes the last good
            // one; failing to note it costs nothing now.
            (void)m_plik.zapiszOstatniaDobra(QString::fromStdString(p.database),
                                            QString::fromStdString(p.userName),
                                            QString::fromStdString(p.password));
            return true;
        }

        PlikLogowania::Ustawienia u = m_plik.czytaj();
        QString haslo = Tdm::deszyfruj(u.password);
        // The last answer is laid over what the file holds, since the file still has the old
        // values. Example: a typed password fails because of a wrong path; the user corrects only
        // the path, the form answers BezZmian, the typed password is carried over, and the next
        // try uses both.
        if (proba) {
            u.baza = proba->baza;
            u.user = proba->user;
            if (proba->haslo.rodzaj == PlikLogowania::NoweHaslo::Wpisane) {
                haslo = proba->haslo.jawne;
                // The star is only a mark that a password exists, because jestHaslo tests for
                // emptiness; the real one travels in haslo.
                u.password = haslo.isEmpty() ? QString() : QStringLiteral("*");
            } else if (proba->haslo.rodzaj == PlikLogowania::NoweHaslo::OstatnieDobre) {
                u.password = u.oldpassword;
                haslo = Tdm::deszyfruj(u.oldpassword);
            }
        }
        FormularzLogowania f;
        f.polacz = polacz;
        f.baza = u.baza;
        f.user = u.user;
        f.jestHaslo = !u.password.isEmpty();
        f.sciezkaIni = m_plik.sciezka();

        if (polacz) {
            dane_bazy.baza = u.baza;
            dane_bazy.user = u.user;
            // The host comes from the file on every try, as no value from the form replaces it.
            dane_bazy.host = u.host;
            dane_bazy.password = haslo;
            const db::ConnectParams p = Tdm::parametry_bazy(dane_bazy, "UTF8");
            try {
                // The hook runs inside the try block, so a std::exception it throws is shown in
                // the form like a failed connection.
                if (m_przed)
                    m_przed(p);
                polaczenie.close();
                polaczenie.open(p);
                continue;
            } catch (const db::DbError &e) {
                f.blad = opisBleduLogowania(e);
            } catch (const std::exception &e) {
                f.blad = QStringLiteral("Błąd: [") + tekstBledu(e) + u']';
            }
            Tdm::error_log(QStringLiteral("zaloguj_do_bazy"), f.blad);
            f.oldbaza = u.oldbaza;
            f.olduser = u.olduser;
            // The last good login is offered only after a failed try, and only when its database
            // path is more than blanks.
            f.ostatniaDobra = !u.oldbaza.trimmed().isEmpty();
        }

        std::optional<OdpowiedzLogowania> o = m_formularz(f);
        if (!o)
            return false;
        // A failed save only warns here: the result is true whenever the form was confirmed, and
        // false only when it was cancelled.
        if (!polacz) {
            if (const QString b = m_plik.zapisz(o->baza, o->user, o->haslo); !b.isEmpty())
                m_ostrzezenie(QStringLiteral("Błąd przy zapisie ustawień do ") + m_plik.sciezka(),
                              wNawiasach(b));
            return true;
        }
        // An unchanged password keeps what the last try used.
        if (proba && o->haslo.rodzaj == PlikLogowania::NoweHaslo::BezZmian)
            o->haslo = proba->haslo;
        proba = std::move(o);
    }
}

QString opisBleduLogowania(const db::DbError &e)
{
    // The searches below work because tekstBleduBazy appends the server's words for many
    // categories. For those told without them, such as a damaged database, nothing matches and the
    // general form at the end is used.
    const QString tekst = tekstBleduBazy(e);
    // The embedded engine holds its files exclusively: the message of the
    // lock says nothing to a bookkeeper.
    if (tekst.contains(QStringLiteral("already opened with engine instance"), Qt::CaseInsensitive)
        || (tekst.contains(QStringLiteral("\"lock\""), Qt::CaseInsensitive) && tekst.contains(QStringLiteral("I/O error"), Qt::CaseInsensitive)))
        return QStringLiteral("Baza danych jest otwarta w innej kopii programu na tym komputerze. "
                              "Zakończ tamtą kopię albo, aby kilka stanowisk pracowało na tych samych księgach, "
                              "wskaż bazę na serwerze Firebird w postaci host:ścieżka.");
    return QStringLiteral("Błąd: [") + tekst + u']';
}

} // namespace vimo
