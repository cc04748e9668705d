/*
 * Turns failures of the database and of file writes into Polish sentences a user can act on. An
 * exception enters at tekstBledu, which hands a database error to tekstBleduBazy; there the
 * error's category picks the sentence, and many categories add the server's own text through
 * zTekstemSerwera. File writes go by errno instead, through bladZapisuPliku. No state is kept, and
 * what to do after the message stays with the caller.
 */
#include "bledy_bazy.h"

#include <cerrno>

namespace vimo {

QString tekstPelnegoDysku()
{
    return QStringLiteral("Dysk folderu danych jest pełny – nic nie zostało zapisane. "
                          "Zwolnij miejsce na dysku i spróbuj ponownie.");
}

bool brakMiejscaNaDysku(int kodSystemu)
{
    // EDQUOT means the user's disk quota is used up: the disk may still have room, but the write
    // fails in the same way and removing files helps as well, so both codes count as full.
    return kodSystemu == ENOSPC || kodSystemu == EDQUOT;
}

QString bladZapisuPliku(const QString &plik, int kodSystemu, const QString &inaczej)
{
    // Any other code, 0 included, gives the caller's own text back unchanged. The caller has to
    // take errno right after the failing call, before another call overwrites it.
    if (!brakMiejscaNaDysku(kodSystemu))
        return inaczej;
    return QStringLiteral("Dysk jest pełny – plik ") + plik
           + QStringLiteral(" nie został zapisany. Zwolnij miejsce na dysku i spróbuj ponownie.");
}

namespace {

// What happened and what to do, then the engine's words for whoever mends it.
QString zTekstemSerwera(const QString &polski, const db::DbError &e)
{
    return polski + QStringLiteral(" Komunikat serwera bazy danych: ") + QString::fromStdString(e.text());
}

} // namespace

QString tekstBleduBazy(const db::DbError &e)
{
    // There is no default, so a compiler that warns about unhandled enumerators points here when a
    // category is added. Until it has its own case, such an error ends at the last return with its
    // bare text.
    switch (e.category()) {
    case db::ErrorCategory::Damaged:
        return QStringLiteral("Baza danych jest uszkodzona. "
                              "Odtwórz ją z kopii bezpieczeństwa albo zleć jej sprawdzenie i naprawę.");
    case db::ErrorCategory::DiskFull:
        return tekstPelnegoDysku();
    case db::ErrorCategory::NoAnswer:
        // The server said nothing: there are no words of its own to add.
        return QStringLiteral("Serwer bazy danych przestał odpowiadać – praca została przerwana, a baza w użyciu nie "
                              "została zmieniona. Sprawdź działanie serwera bazy danych i sieć, a potem spróbuj ponownie.");
    case db::ErrorCategory::LockConflict:
        return zTekstemSerwera(QStringLiteral("Te same dane zmienia w tej chwili inne stanowisko – nic nie zostało "
                                              "zapisane. Spróbuj ponownie za chwilę."),
                               e);
    case db::ErrorCategory::ReadOnly:
        return zTekstemSerwera(QStringLiteral("Plik bazy danych jest tylko do odczytu (brak prawa zapisu albo dysk "
                                              "tylko do odczytu) – nic nie zostało zapisane. Nadaj prawo zapisu do "
                                              "pliku bazy i jego folderu albo przenieś bazę na dysk, na którym można "
                                              "zapisywać."),
                               e);
    // Unlike the sentences for a lock conflict and a read-only file, this one does not say that
    // nothing was saved: when the link breaks during a commit, the client cannot know whether the
    // server finished it.
    case db::ErrorCategory::ConnectionLost:
        return zTekstemSerwera(QStringLiteral("Połączenie z serwerem bazy danych zostało przerwane. Sprawdź sieć i "
                                              "działanie serwera bazy danych, uruchom program ponownie i sprawdź, czy "
                                              "ostatnia zmiana została zapisana."),
                               e);
    case db::ErrorCategory::LoginRefused:
        return zTekstemSerwera(QStringLiteral("Serwer bazy danych nie przyjął użytkownika albo hasła. Wpisz "
                                              "użytkownika i hasło, które nadał administrator serwera bazy danych."),
                               e);
    case db::ErrorCategory::Connection:
        return zTekstemSerwera(QStringLiteral("Nie można połączyć się z bazą danych. Sprawdź adres serwera i ścieżkę "
                                              "bazy danych, sieć oraz działanie serwera bazy danych."),
                               e);
    case db::ErrorCategory::ConstraintViolation:
        return zTekstemSerwera(QStringLiteral("Zapis narusza reguły bazy danych (powtórzony klucz albo brak "
                                              "powiązanych danych) – nic nie zostało zapisane."),
                               e);
    case db::ErrorCategory::Other:
        return zTekstemSerwera(QStringLiteral("Serwer bazy danych zgłosił błąd."), e);
    case db::ErrorCategory::Usage:
        break;
    }
    // A mistake of the program's own, in its own words for whoever mends it.
    return QString::fromStdString(e.text());
}

QString tekstBledu(const std::exception &e)
{
    // The cast looks at the object's real type, so the exception has to arrive by reference;
    // caught by value as std::exception it would be sliced and lose its category. Null means it is
    // no database error.
    if (const auto *d = dynamic_cast<const db::DbError *>(&e))
        return tekstBleduBazy(*d);
    return QString::fromUtf8(e.what());
}

} // namespace vimo
