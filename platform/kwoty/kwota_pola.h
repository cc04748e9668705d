#pragma once

#include <money.h>

#include <QString>
#include <QStringView>

#include <algorithm>

namespace vimo::kwoty {

// What an amount field accepts: its bounds and its decimal places. The
// book's columns take -9 999 999 to 99 999 999 with two places. A place
// beyond them is refused in every field, never dropped or rounded: the same
// keys make the same amount wherever they are typed.
struct ZakresKwoty
{
    Money od = Money::fromUnits(-9999999);
    Money do_ = Money::fromUnits(99999999);
    int miejsca = 2;  // 0..4

    // The book's amount columns, and the narrower net columns of the rate
    // rows (-7 999 999 to 79 999 999).
    static ZakresKwoty ksiegi() { return {}; }
    static ZakresKwoty nettoKsiegi() { return {Money::fromUnits(-7999999), Money::fromUnits(79999999)}; }
    static ZakresKwoty od_do(int64_t od, int64_t do_, int miejsca = 2)
    {
        return {Money::fromUnits(od), Money::fromUnits(do_), miejsca};
    }

    // The bounds within what an amount column holds (kAmountColumn): no
    // field takes an amount the database would keep but no register can.
    ZakresKwoty wKolumnie() const
    {
        ZakresKwoty z = *this;
        z.od = std::max(od, -kAmountColumn.largest());
        z.do_ = std::min(do_, kAmountColumn.largest());
        return z;
    }
};

enum class StanKwoty {
    Pusta,         // nothing typed: zero
    Niepelna,      // a bare sign or separator: still being typed, no amount
    Dobra,
    Bledna,        // not an amount
    ZaDuzoMiejsc,  // more places than the field has
    PozaZakresem,  // an amount outside the bounds (the value as typed)
};

struct OdczytKwoty
{
    StanKwoty stan = StanKwoty::Pusta;
    Money kwota;
};

// Reads an amount as a bookkeeper types it: decimal comma or point (the
// point of the numeric keypad is a decimal separator too, so "12.345" is
// twelve and a fraction, never twelve thousand), blanks between the digits
// ignored ("1 234,56"), an optional sign, at most four places.
OdczytKwoty czytajKwote(QStringView tekst, const ZakresKwoty &zakres);

// Why a typed amount is refused, in the program's words; empty when it is
// taken (blank or an amount). A bare sign is no amount: "Nieprawidłowa kwota".
QString komunikatKwoty(StanKwoty stan, const ZakresKwoty &zakres);
// Why a key typed is refused when it is no digit, sign, separator or blank:
// "Niedozwolony znak „x”".
QString komunikatZnaku(QChar znak);

// The amount as the screens show it, `miejsca` places after a decimal
// comma, rounded half away from zero: "-1 234,56" with a blank between the
// thousands, "-1234,56" without.
QString tekstKwoty(Money m, int miejsca, bool odstepy = true);

} // namespace vimo::kwoty
