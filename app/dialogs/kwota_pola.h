#pragma once

#include <money.h>

#include <QString>
#include <QStringView>

#include <algorithm>

namespace vimo::dialogi {

// What an amount field accepts: its bounds, its decimal places and what a
// place beyond them means. The book's columns take -9 999 999 to
// 99 999 999 with two places; a field that rounds instead of refusing the
// extra place says so.
struct ZakresKwoty
{
    enum class Nadmiar { Odrzuc, Zaokraglij };

    Money od = Money::fromUnits(-9999999);
    Money do_ = Money::fromUnits(99999999);
    int miejsca = 2;  // 0..4
    Nadmiar nadmiar = Nadmiar::Odrzuc;

    // The book's amount columns, and the narrower net columns of the rate
    // rows (-7 999 999 to 79 999 999).
    static ZakresKwoty ksiegi() { return {}; }
    static ZakresKwoty nettoKsiegi() { return {Money::fromUnits(-7999999), Money::fromUnits(79999999)}; }
    static ZakresKwoty od_do(int64_t od, int64_t do_, int miejsca = 2,
                             Nadmiar nadmiar = Nadmiar::Odrzuc)
    {
        return {Money::fromUnits(od), Money::fromUnits(do_), miejsca, nadmiar};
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
    Niepelna,      // a bare sign or separator, still being typed: zero
    Dobra,
    Bledna,        // not an amount: zero
    ZaDuzoMiejsc,  // more places than the field has (the value rounded)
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

// Why a typed amount is refused, in the program's words; empty when it is not.
QString komunikatKwoty(StanKwoty stan, const ZakresKwoty &zakres);

// The display pattern of a field with `miejsca` places: ",0.00;-,0.00" for two.
QString maskaKwoty(int miejsca);

} // namespace vimo::dialogi
