/*
 * Keeps the import source settings of the open firm in the configuration store and tests whether
 * the chosen database can serve as a source. danebazy_czytaj and danebazy_zapisz use the same
 * section and keys, so a key changed in one must change in the other. The test opens a connection
 * of its own, compares the NIP found there with the open firm's, and returns a verdict whose text
 * is split into lines by a carriage return, which the settings window relies on.
 */
#include "zrodla_importu.h"

#include <bledy_bazy.h>
#include <sciezki.h>
#include <tdm.h>

#include <vimo/db/db.h>

#include <QDir>

namespace vimo::import {

namespace {

// Keeps only 0 to 9 and drops separators, spaces and letters: "PL 123-456-78-90" gives
// "1234567890".
QString cyfry(const QString &t)
{
    QString w;
    for (QChar c : t)
        if (c >= u'0' && c <= u'9')
            w += c;
    return w;
}

} // namespace

// The firm's id is part of the name, so each firm has its own settings; for id 7 the section is
// "mag_vz_7".
QString sekcjaZrodel()
{
    return QStringLiteral("mag_vz_") + QString::number(dm().firma.id);
}

QString domyslnaBazaZrodla()
{
    // beside the program's own database in the data folder, as the program's
    // own is found (a bare path opens the file embedded)
    return plikWKataloguProgramu(QStringLiteral("baza/vimo_ub.fdb"));
}

QString domyslnyFolderXml()
{
    return QDir(katalogProgramu()).filePath(QStringLiteral("XML"));
}

rdanebazy danebazy_czytaj()
{
    Tdm &d = dm();
    const QString s = sekcjaZrodel();
    rdanebazy r;
    r.baza = d.konfiguracja_czytaj(s, QStringLiteral("baza"), domyslnaBazaZrodla());
    r.user = d.konfiguracja_czytaj(s, QStringLiteral("user"), QStringLiteral("sysdba"));
    const QString haslo = d.konfiguracja_czytaj(s, QStringLiteral("password"), QString());
    // Only a stored text is decrypted; with none, the password of the program's own login stands
    // in.
    r.password = haslo.isEmpty() ? dane_bazy.password : Tdm::deszyfruj(haslo);
    bool ok = false;
    // A missing entry counts as 1, one that is not a number as 0. Other numbers pass unchecked, so
    // callers must cope with values outside 1 to 3.
    r.typ = d.konfiguracja_czytaj(s, QStringLiteral("typ"), QStringLiteral("1")).toInt(&ok);
    if (!ok)
        r.typ = 0;
    r.plik = d.konfiguracja_czytaj(s, QStringLiteral("folder"), domyslnyFolderXml());
    r.plik_jpk = d.konfiguracja_czytaj(s, QStringLiteral("folder_jpk"), domyslnyFolderXml());
    // Only the default folder is created; a path the user has set is left alone even when it does
    // not exist.
    if (r.plik == domyslnyFolderXml() && !QDir(r.plik).exists())
        QDir().mkpath(r.plik);
    return r;
}

bool danebazy_zapisz(const rdanebazy &r)
{
    Tdm &d = dm();
    const QString s = sekcjaZrodel();
    const std::pair<const char *, QString> klucze[] = {
        {"baza", r.baza},     {"user", r.user},          {"password", Tdm::szyfruj(r.password)},
        {"folder", r.plik},   {"folder_jpk", r.plik_jpk}, {"typ", QString::number(r.typ)},
    };
    // Stops at the first key that fails. Keys before it have already been passed on for writing,
    // and typ, being last, then keeps its old value.
    for (const auto &[klucz, wartosc] : klucze)
        if (!d.konfiguracja_pisz(s, QString::fromLatin1(klucz), wartosc))
            return false;
    return true;
}

bool nipyZgodne(const QString &zBazy, const QString &firmy)
{
    const QString a = cyfry(zBazy);
    const QString b = cyfry(firmy);
    // The length test also keeps two empty numbers from counting as equal.
    return a.size() == 10 && b.size() == 10 && a == b;
}

// Looks for known phrases in the lower-cased server text, and the first group that matches wins,
// so the order matters. The words "login" and "host" are broad: a text with both "password" and
// "host" is reported as a wrong login, not as a network problem.
QString opisBleduPolaczenia(const QString &tekstSerwera)
{
    const QString t = tekstSerwera.toLower();
    const auto ma = [&t](const char *s) { return t.contains(QLatin1String(s)); };
    if (ma("user name and password") || ma("login") || ma("password"))
        return QStringLiteral("Nieprawidłowy login lub hasło.");
    if (ma("no such file") || ma("i/o error") || ma("cannot find") || ma("not found"))
        return QStringLiteral("Nie znaleziono pliku bazy danych pod podaną ścieżką.");
    if (ma("unable to complete network request") || ma("connection refused") || ma("failed to establish")
        || ma("host"))
        return QStringLiteral("Brak połączenia z serwerem bazy danych (sprawdź nazwę serwera i czy serwer działa).");
    if (ma("not a valid database") || ma("unsupported on-disk structure") || ma("file is not"))
        return QStringLiteral("Wskazany plik nie jest bazą danych, którą można otworzyć.");
    return QStringLiteral("Nie można połączyć się z bazą danych.");
}

refekt sprawdz_polaczenie(const rdanebazy &d)
{
    refekt r;
    db::ConnectParams p;
    p.database = d.baza.toStdString();
    p.userName = d.user.toStdString();
    p.password = d.password.toStdString();
    p.serverCharSet = "UTF8";
    p.waitOnLocks = false;
    db::Connection c(p);
    try {
        c.open();
    } catch (const db::DbError &e) {
        r.ok = false;
        // the server's own words (English) follow as the detail
        const QString serwer = tekstBleduBazy(e);
        // The server's text starts a line of its own with a square bracket; Button_testClick
        // recognises the detail by that bracket.
        r.text = QStringLiteral("Błąd połączenia z bazą: ") + opisBleduPolaczenia(serwer) + QStringLiteral("\r[") + serwer
                 + u']';
        return r;
    }
    // An open connection is a success only for now: the NIP check below replaces ok with its own
    // outcome and adds its line to the text.
    r.ok = true;
    r.text = QStringLiteral("Połączenie z bazą - OK");
    try {
        const db::QueryResult q =
            c.query("SELECT wartosc FROM konfiguracja WHERE sekcja='firma' AND klucz='nip'");
        // No row for the firm's NIP means the database cannot be tied to the open firm, so the
        // test fails although the connection worked.
        if (q.empty()) {
            r.ok = false;
            r.text += QStringLiteral("\rBłąd: Pusty nr NIP użytkownika VIMO-VZ.");
        } else {
            const QString nip = QString::fromStdString(q.rows[0][0].toTrimmed());
            r.ok = nipyZgodne(nip, dm().firma.dane_listy.nip);
            r.text += r.ok ? QStringLiteral("\rNumer NIP - OK.") : QStringLiteral("\rNiezgodny numer NIP.");
        }
    } catch (const db::DbError &e) {
        // The connection message stays in the text and the read error follows it, so the user sees
        // which of the two steps failed.
        r.ok = false;
        r.text += QStringLiteral("\rBłąd odczytu danych z bazy VIMO-VZ. [") + tekstBleduBazy(e) + u']';
    }
    try {
        c.close();
    } catch (const db::DbError &) {
        // Closing a connection that failed is nothing the user can act on.
    }
    return r;
}

} // namespace vimo::import
