#pragma once

#include "tdm_types.h"

#include <QString>

namespace vimo::db {
class Connection;
class Transaction;
} // namespace vimo::db

namespace vimo {

// Operator accounts of the main database (loginy_qx) and their passwords.
// A password is kept as "pbkdf2$<iterations>$<salt>$<hash>" (PBKDF2-HMAC-
// SHA256, base64 salt and hash); any other stored text is a record from
// before, compared as the password itself and replaced by a hash record at
// the first successful login.
class Operatorzy
{
public:
    enum class Wynik {
        Zalogowany,
        // Right login and password, but the administrator still has the empty
        // password of a fresh database: a new one must be set first.
        WymaganeNoweHaslo,
        Odmowa,
    };
    struct Logowanie
    {
        Wynik wynik = Wynik::Odmowa;
        QString login;          // upper-cased, trimmed
        QString nazwa;          // the account's username
        bool sesja_serwisowa = false;
        QString blad;           // a database failure, when Odmowa came from one
    };

    // The seeded administrator (empty password) when missing.
    static void log_adm(db::Transaction &m);

    // `haslo_adm` is the administrator master password setting as stored
    // (a hash record); an empty setting opens nothing.
    static Logowanie zaloguj(db::Connection &m, const QString &login, const QString &haslo,
                             const QString &haslo_adm);

    // Sets a new password; the administrator's may not be empty.
    static refekt ustaw_haslo(db::Connection &m, const QString &login, const QString &haslo);
    // A new account: `text` carries the refusal ("LOGIN nie może byc pusty!",
    // "Taki LOGIN już był w użyciu!").
    static refekt dopisz(db::Connection &m, const QString &login, const QString &haslo,
                         const QString &nazwa, const QString &uprawnienia);
    // The password is kept while `haslo` is the placeholder "******".
    static refekt zmien(db::Connection &m, const QString &login, const QString &haslo,
                        const QString &nazwa, const QString &uprawnienia);
    // Refuses ADM, the operator logged in and an account already deleted.
    static refekt usun(db::Connection &m, const QString &login, const QString &zalogowany);

    // The check behind the password prompt: 1 when the entry (trimmed) is the
    // expected password or matches the service password setting, else 0.
    // An empty service password setting never matches.
    static int sprawdz_haslo(const QString &wpisane, const QString &oczekiwane,
                             const QString &haslo_serwisowe);

    static QString rekordHasla(const QString &haslo);
    // True when `haslo` matches the record; a record that is not a hash
    // record is compared as text.
    static bool hasloPasuje(const QString &rekord, const QString &haslo);
    static bool jestRekordemHasla(const QString &rekord);
};

} // namespace vimo
