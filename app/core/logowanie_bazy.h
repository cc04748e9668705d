#pragma once

#include "tdm_types.h"

#include <QString>

#include <functional>
#include <optional>

namespace vimo::db {
class Connection;
struct ConnectParams;
class DbError;
} // namespace vimo::db

namespace vimo {

// Gives a file the mode 0600, creating it empty when missing, so that the
// settings file (it holds the database password) is never readable by
// others, not even between its creation and its first write. False when it
// could not be done.
bool plikTylkoDlaWlasciciela(const QString &sciezka);

// The database login settings of config_qx.ini, section `logowanie`.
// Passwords are held in their stored (sealed) form; only the login routine
// unseals them, and nothing here ever writes a plain password.
class PlikLogowania
{
public:
    struct Ustawienia
    {
        QString baza;
        QString user;
        QString password;     // stored form
        QString host;
        QString oldbaza;
        QString olduser;
        QString oldpassword;  // stored form
    };

    // What the form decided about the password.
    struct NoweHaslo
    {
        enum Rodzaj { BezZmian, Wpisane, OstatnieDobre } rodzaj = BezZmian;
        QString jawne;        // Wpisane only
    };

    // config_qx.ini in the program folder by default.
    PlikLogowania();
    explicit PlikLogowania(QString sciezka);

    const QString &sciezka() const { return m_sciezka; }
    // The data folder's baza/vimo_qx.fdb as a plain path: the embedded
    // engine opens it on a computer without a database server.
    static QString domyslnaBaza();
    static QString domyslnyUzytkownik() { return QStringLiteral("sysdba"); }

    Ustawienia czytaj() const;
    // Writes baza, user and, unless unchanged, password. The error text, or
    // empty when written.
    QString zapisz(const QString &baza, const QString &user, const NoweHaslo &haslo) const;
    // The last configuration that opened: oldbaza, olduser, oldpassword.
    QString zapiszOstatniaDobra(const QString &baza, const QString &user, const QString &hasloJawne) const;

private:
    QString pisz(const char *klucz, const QString &wartosc) const;
    QString m_sciezka;
};


// The database login form's side of the login: what it is shown and what
// it gives back.
struct FormularzLogowania
{
    bool polacz = true;          // connecting mode, else settings-only
    QString baza;
    QString user;
    // A password is stored; the form never receives it and shows an empty
    // edit that means "unchanged".
    bool jestHaslo = false;
    QString blad;                // connecting mode: "Błąd: [...]"
    bool ostatniaDobra = false;  // a last good configuration exists
    QString oldbaza;
    QString olduser;
    QString sciezkaIni;
};
struct OdpowiedzLogowania
{
    QString baza;
    QString user;
    PlikLogowania::NoweHaslo haslo;
};

// The text the login form shows for a failed connection.
QString opisBleduLogowania(const db::DbError &e);

// The database login loop: reads the settings, tries the connection and,
// while it fails, shows the form and tries again with what was saved.
class LogowanieBazy
{
public:
    // nullopt: the form was cancelled.
    using Formularz = std::function<std::optional<OdpowiedzLogowania>(const FormularzLogowania &)>;
    // The warning with a log entry when the settings cannot be written.
    using Ostrzezenie = std::function<void(const QString &linia1, const QString &linia2)>;
    // Called before each attempt to open; may create a missing default
    // database. Exceptions it throws count as a failed attempt.
    using PrzedOtwarciem = std::function<void(const db::ConnectParams &)>;

    LogowanieBazy(PlikLogowania plik, Formularz formularz, Ostrzezenie ostrzezenie);
    void ustawPrzedOtwarciem(PrzedOtwarciem f) { m_przed = std::move(f); }

    // Connecting mode (`polacz`): true when `polaczenie` is open, false when
    // the user cancelled; fills dane_bazy. Settings-only mode: true when the
    // settings were saved; neither the connection nor dane_bazy change,
    // since the running program keeps the database it works on.
    bool log_do_bazy(db::Connection &polaczenie, bool polacz);

private:
    PlikLogowania m_plik;
    Formularz m_formularz;
    Ostrzezenie m_ostrzezenie;
    PrzedOtwarciem m_przed;
};

} // namespace vimo
