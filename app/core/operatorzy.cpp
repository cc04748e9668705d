/*
 * Keeps the operator accounts in loginy_qx: seeds the administrator, logs operators in, and adds,
 * changes and marks accounts as deleted. Everything passes through the same two normal forms: a
 * login is compared trimmed and upper-cased, a password is trimmed before it is hashed or checked.
 * rekordHasla builds the stored record and hasloPasuje reads it back, so the two must agree on its
 * layout. The methods keep no state between calls. Database errors come back as text in the
 * result, while a failure of the OpenSSL calls leaves as std::runtime_error.
 */
#include "operatorzy.h"
#include "bledy_bazy.h"
#include "tdm_p.h"

#include <vimo/db/db.h>

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace vimo {

namespace {

// Used for new records only. hasloPasuje takes the count from the record itself, so changing this
// value leaves existing passwords valid.
constexpr int kIteracje = 100000;
constexpr int kSol = 16;
// Changing this length would make hasloPasuje refuse every hash record already stored, because it
// requires exactly this many bytes.
constexpr int kSkrot = 32;
const QString kPrefiks = QStringLiteral("pbkdf2$");
const QString kZaslepka = QStringLiteral("******");
const QString kAdm = QStringLiteral("ADM");

QByteArray pbkdf2(const QByteArray &haslo, const QByteArray &sol, int iteracje)
{
    QByteArray wynik(kSkrot, '\0');
    if (PKCS5_PBKDF2_HMAC(haslo.constData(), int(haslo.size()),
                          reinterpret_cast<const unsigned char *>(sol.constData()), int(sol.size()),
                          iteracje, EVP_sha256(), kSkrot, reinterpret_cast<unsigned char *>(wynik.data()))
        != 1)
        throw std::runtime_error("PBKDF2 failed");
    return wynik;
}

QString normLogin(const QString &login)
{
    // UPDATE and SELECT statements below repeat this form as UPPER(TRIM(login)), since dopisz
    // stores the login in the case it was typed.
    return tdm_p::trimmed(login).toUpper();
}

refekt zBledu(const db::DbError &e)
{
    refekt r;
    r.text = tekstBleduBazy(e);
    return r;
}

refekt ok()
{
    refekt r;
    r.ok = true;
    r.text = QStringLiteral("OK");
    return r;
}

// Exact comparison against a setting; an empty setting matches nothing.
bool ustawieniePasuje(const QString &ustawienie, const QString &wpisane)
{
    if (tdm_p::trimmed(ustawienie).isEmpty())
        return false;
    return Operatorzy::hasloPasuje(tdm_p::trimmed(ustawienie), wpisane);
}

} // namespace

bool Operatorzy::jestRekordemHasla(const QString &rekord)
{
    const QString r = tdm_p::trimmed(rekord);
    // The prefix already holds the first separator, so "pbkdf2$100000$salt$hash" splits into four
    // parts. Base64 has no '$', so salt and hash cannot add more.
    return r.startsWith(kPrefiks) && r.split(u'$').size() == 4;
}

QString Operatorzy::rekordHasla(const QString &haslo)
{
    QByteArray sol(kSol, '\0');
    // A fresh salt for each record gives two accounts with the same password different hashes, so
    // records cannot be compared with one another; only hasloPasuje can tell a match.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(sol.data()), kSol) != 1)
        throw std::runtime_error("RAND_bytes failed");
    const QByteArray skrot = pbkdf2(haslo.toUtf8(), sol, kIteracje);
    return kPrefiks + QString::number(kIteracje) + u'$' + QString::fromLatin1(sol.toBase64()) + u'$'
           + QString::fromLatin1(skrot.toBase64());
}

bool Operatorzy::hasloPasuje(const QString &rekord, const QString &haslo)
{
    const QString r = tdm_p::trimmed(rekord);
    // A record without the hash layout is the password itself, compared with case. An empty record
    // therefore matches an empty entry, which zaloguj relies on for the newly seeded
    // administrator.
    if (!jestRekordemHasla(r))
        return r == haslo;
    const QStringList czesci = r.split(u'$');
    bool liczba = false;
    const int iteracje = czesci[1].toInt(&liczba);
    // A count that is no number or is below 1 makes the record match nothing, instead of reaching
    // OpenSSL.
    if (!liczba || iteracje < 1)
        return false;
    const QByteArray sol = QByteArray::fromBase64(czesci[2].toLatin1());
    const QByteArray oczekiwany = QByteArray::fromBase64(czesci[3].toLatin1());
    // The comparison below reads kSkrot bytes from both arrays, so a shorter decoded hash must be
    // turned away first.
    if (oczekiwany.size() != kSkrot)
        return false;
    const QByteArray skrot = pbkdf2(haslo.toUtf8(), sol, iteracje);
    // CRYPTO_memcmp takes the same time wherever the bytes differ, unlike an ordinary comparison
    // that stops at the first difference.
    return CRYPTO_memcmp(skrot.constData(), oczekiwany.constData(), kSkrot) == 0;
}

void Operatorzy::log_adm(db::Transaction &m)
{
    // Runs inside the caller's transaction and leaves the commit to it. The empty haslo is what
    // later makes zaloguj answer WymaganeNoweHaslo.
    if (m.query("SELECT login FROM loginy_qx WHERE login='ADM'").empty())
        m.execute("INSERT INTO loginy_qx (login, haslo, username, uprawnienia, skasowany) "
                  "VALUES ('ADM', '', 'Administrator', 'A', 'N')");
}

Operatorzy::Logowanie Operatorzy::zaloguj(db::Connection &m, const QString &login, const QString &haslo,
                                          const QString &haslo_adm)
{
    Logowanie w;
    const QString L = normLogin(login);
    const QString P = tdm_p::trimmed(haslo);
    try {
        // A NULL in skasowany makes the condition unknown and drops the row, so an account needs a
        // value such as 'N' here to log in.
        const db::QueryResult konta = m.query(
            "SELECT id, login, haslo, username FROM loginy_qx "
            "WHERE NOT (SUBSTRING(skasowany FROM 1 FOR 1)='T')");
        for (size_t i = 0; i < konta.size(); ++i) {
            if (normLogin(QString::fromStdString(konta.at(i, "login").toString())) != L)
                continue;
            const QString rekord = QString::fromStdString(konta.at(i, "haslo").toTrimmed());
            const QString nazwa = QString::fromStdString(konta.at(i, "username").toTrimmed());
            // The master password is tried before the account's own record, so it opens ADM even
            // while that record is still empty. This path neither asks for a new password nor
            // rewrites the record.
            if (L == kAdm && ustawieniePasuje(haslo_adm, P)) {
                w.wynik = Wynik::Zalogowany;
                w.sesja_serwisowa = true;
            } else if (hasloPasuje(rekord, P)) {
                // Tests the stored record, not the entry: once ustaw_haslo has saved a hash, the
                // record is no longer empty and this answer stops.
                if (L == kAdm && rekord.isEmpty()) {
                    // A fresh database: the administrator chooses a password
                    // before anything else.
                    w.wynik = Wynik::WymaganeNoweHaslo;
                } else {
                    w.wynik = Wynik::Zalogowany;
                    // The entry has just matched the plain text, so this is the moment its hash
                    // can replace it without asking the operator.
                    if (!jestRekordemHasla(rekord)) {
                        db::Transaction t(m);
                        t.execute("UPDATE loginy_qx SET haslo=:x_haslo WHERE id=:x_id",
                                  db::Params{{"x_haslo", rekordHasla(P).toStdString()},
                                             {"x_id", konta.at(i, "id").toInt64()}});
                        t.commit();
                    }
                }
            } else {
                // The first account with this login decides. w is still the default Odmowa with an
                // empty login, so a wrong password looks the same as an unknown login.
                return w;
            }
            w.login = L;
            w.nazwa = nazwa;
            return w;
        }
    } catch (const db::DbError &e) {
        // The failure may come from the UPDATE, after wynik was already set to Zalogowany;
        // starting from a new Logowanie turns that back into Odmowa.
        w = Logowanie{};
        w.blad = tekstBleduBazy(e);
    }
    return w;
}

refekt Operatorzy::ustaw_haslo(db::Connection &m, const QString &login, const QString &haslo)
{
    const QString L = normLogin(login);
    const QString P = tdm_p::trimmed(haslo);
    // Checked before hashing, because the record of an empty password is not itself empty and
    // zaloguj would no longer ask for a new one.
    if (L == kAdm && P.isEmpty()) {
        refekt r;
        r.text = QStringLiteral("Hasło administratora nie może być puste.");
        return r;
    }
    try {
        db::Transaction t(m);
        t.execute("UPDATE loginy_qx SET haslo=:x_haslo WHERE UPPER(TRIM(login))=:x_login",
                  db::Params{{"x_haslo", rekordHasla(P).toStdString()}, {"x_login", L.toStdString()}});
        t.commit();
        return ok();
    } catch (const db::DbError &e) {
        return zBledu(e);
    }
}

refekt Operatorzy::dopisz(db::Connection &m, const QString &login, const QString &haslo,
                          const QString &nazwa, const QString &uprawnienia)
{
    refekt r;
    const QString L = tdm_p::trimmed(login);
    if (L.isEmpty()) {
        r.text = QStringLiteral("LOGIN nie może byc pusty!");
        return r;
    }
    try {
        db::Transaction t(m);
        // Reads deleted accounts too, so their logins stay taken. With "ANNA" in the table,
        // deleted or not, "anna" is refused.
        const db::QueryResult konta = t.query("SELECT login FROM loginy_qx");
        for (size_t i = 0; i < konta.size(); ++i)
            if (normLogin(QString::fromStdString(konta.at(i, "login").toString())) == L.toUpper()) {
                r.text = QStringLiteral("Taki LOGIN już był w użyciu!");
                return r;
            }
        t.execute("INSERT INTO loginy_qx (login, haslo, username, uprawnienia, skasowany) "
                  "VALUES (:x_login, :x_haslo, :x_nazwa, :x_upr, 'N')",
                  db::Params{{"x_login", L.toStdString()},
                             {"x_haslo", rekordHasla(tdm_p::trimmed(haslo)).toStdString()},
                             {"x_nazwa", tdm_p::trimmed(nazwa).toStdString()},
                             {"x_upr", tdm_p::trimmed(uprawnienia).toStdString()}});
        t.commit();
        return ok();
    } catch (const db::DbError &e) {
        return zBledu(e);
    }
}

refekt Operatorzy::zmien(db::Connection &m, const QString &login, const QString &haslo,
                         const QString &nazwa, const QString &uprawnienia)
{
    try {
        db::Transaction t(m);
        const db::Params klucz{{"x_login", normLogin(login).toStdString()}};
        // The state is read in the same transaction as the changes, and a deleted account is
        // refused before its name, permissions or password are touched.
        const db::QueryResult konto =
            t.query("SELECT skasowany FROM loginy_qx WHERE UPPER(TRIM(login))=:x_login", klucz);
        if (!konto.empty() && QString::fromStdString(konto.at(0, "skasowany").toString()).startsWith(u'T')) {
            refekt r;
            r.text = QStringLiteral("Ten użytkownik jest skasowany.");
            return r;
        }
        t.execute("UPDATE loginy_qx SET username=:x_nazwa, uprawnienia=:x_upr WHERE UPPER(TRIM(login))=:x_login",
                  db::Params{{"x_nazwa", tdm_p::trimmed(nazwa).toStdString()},
                             {"x_upr", tdm_p::trimmed(uprawnienia).toStdString()},
                             {"x_login", normLogin(login).toStdString()}});
        // The placeholder is compared untrimmed and exactly. Any other text, an empty one
        // included, is taken as a new password, so a form must send back "******" to leave the old
        // one.
        if (haslo != kZaslepka) {
            if (normLogin(login) == kAdm && tdm_p::trimmed(haslo).isEmpty()) {
                refekt r;
                r.text = QStringLiteral("Hasło administratora nie może być puste.");
                return r;
            }
            t.execute("UPDATE loginy_qx SET haslo=:x_haslo WHERE UPPER(TRIM(login))=:x_login",
                      db::Params{{"x_haslo", rekordHasla(tdm_p::trimmed(haslo)).toStdString()},
                                 {"x_login", normLogin(login).toStdString()}});
        }
        t.commit();
        return ok();
    } catch (const db::DbError &e) {
        return zBledu(e);
    }
}

refekt Operatorzy::usun(db::Connection &m, const QString &login, const QString &zalogowany)
{
    refekt r;
    const QString L = normLogin(login);
    try {
        db::Transaction t(m);
        const db::Params klucz{{"x_login", L.toStdString()}};
        const db::QueryResult konto =
            t.query("SELECT skasowany FROM loginy_qx WHERE UPPER(TRIM(login))=:x_login", klucz);
        if (!konto.empty() && QString::fromStdString(konto.at(0, "skasowany").toString()).startsWith(u'T')) {
            r.text = QStringLiteral("Ten użytkownik jest już skasowany.");
            return r;
        }
        if (L == kAdm) {
            r.text = QStringLiteral("Nie można skasować konta ADMINISTRATORA.");
            return r;
        }
        // Both sides are normalised, so the operator's own account is recognised even if the
        // caller passes the login in another case or with spaces.
        if (L == normLogin(zalogowany)) {
            r.text = QStringLiteral("Nie można skasować konta zalogowanego użytkownika.");
            return r;
        }
        // The row stays and is only marked: zaloguj then skips it, zmien refuses it and dopisz
        // still finds its login in use.
        t.execute("UPDATE loginy_qx SET skasowany='T' WHERE UPPER(TRIM(login))=:x_login", klucz);
        t.commit();
        return ok();
    } catch (const db::DbError &e) {
        return zBledu(e);
    }
}

int Operatorzy::sprawdz_haslo(const QString &wpisane, const QString &oczekiwane,
                              const QString &haslo_serwisowe)
{
    const QString w = tdm_p::trimmed(wpisane);
    // No expected password means only the service password opens: an empty
    // entry must not match an empty expectation.
    if (!tdm_p::trimmed(oczekiwane).isEmpty() && w == tdm_p::trimmed(oczekiwane))
        return 1;
    // The service setting may be a hash record or plain text, as hasloPasuje accepts both, whereas
    // the expected password above is compared only as text.
    return ustawieniePasuje(haslo_serwisowe, w) ? 1 : 0;
}

} // namespace vimo
