#pragma once

// The engine's failures a bookkeeper must act on, told in Polish with what
// to do: a damaged database, a full disk, a lock conflict with another
// station, a file that cannot be written, a lost server connection, a login
// or a connection refused. They are
// known by the codes the database layer carries (db::ErrorCategory), never by
// the engine's words.

#include <vimo/db/error.h>

#include <QString>

#include <exception>

namespace vimo {

// "Baza danych jest uszkodzona. …" for a damaged database, "Dysk folderu
// danych jest pełny – nic nie zostało zapisane. …" for a full disk; every
// other failure of the engine (a lock conflict, a read-only file, a lost or
// refused connection, a refused login, a broken rule, anything else) in a
// Polish sentence with the engine's text after it; a mistake of the
// program's own in its own text.
QString tekstBleduBazy(const db::DbError &e);
// The same for a database failure thrown as any exception; what() of others.
QString tekstBledu(const std::exception &e);
// The full disk's text of the database (the data folder's disk).
QString tekstPelnegoDysku();
// Whether a failed system call's errno says it ran out of space.
bool brakMiejscaNaDysku(int kodSystemu);
// A file the program could not write whole: "Dysk jest pełny – plik …
// nie został zapisany. …" when `kodSystemu` (errno, cleared before the
// write) says the disk is full, else `inaczej`.
QString bladZapisuPliku(const QString &plik, int kodSystemu, const QString &inaczej);

} // namespace vimo
