#pragma once

// The firm's contractors (table `kontrahenci`): what the editor checks and
// writes, without its window.

#include <tdm_types.h>

#include <QString>

namespace vimo::db {
class Connection;
}

namespace vimo::registers {

// Name and address are booked 50 characters long; a longer text is cut on
// save. The mark beside the field ("za długa (5)" for the name, "za długi
// (5)" for the address), empty while the text fits.
QString znak_za_dlugi(const QString &tekst, bool rodzaj_meski);
inline constexpr int kDlugoscNazwy = 50;

// Why the record cannot be saved ("Pole \"LOGO\" nie może być puste"), or
// empty.
QString brak_pola(const rkontr &k);

// Why the contractor's NIP or REGON as typed cannot be saved, and which
// it is: a Polish NIP (digits, or "PL" before them) or a REGON with a
// wrong check digit, a wrong length or another sign (Tdm::powod_nip_kontrahenta,
// Tdm::powod_regon). Another country's number ("DE123456789") and a field
// left blank are taken.
struct BladNumeru
{
    enum Pole { Brak, Nip, Regon } pole = Brak;
    QString powod;
};
BladNumeru blad_numeru(const rkontr &k);

// Inserts (id < 1: a new id from the table's generator) or updates the
// contractor in one transaction: texts trimmed and cut to their columns,
// markers '1'/'0', skasowany 'N', kto the operator, kiedy the server's
// time. ok with the id, or ok false with the database's message after a
// rollback; a number blad_numeru refuses is not written, its reason said.
refekt zapisz_kontrahenta(db::Connection &firma, const rkontr &k, const QString &login);

// Marks the contractor deleted (one statement).
refekt skasuj_kontrahenta(db::Connection &firma, int id, const QString &login);

} // namespace vimo::registers
