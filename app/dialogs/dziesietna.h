#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace vimo::dialogi {

// An exact decimal number for the calculator: an integer coefficient and a
// count of decimal places, so that 0,1 + 0,2 is 0,3 and not a binary
// neighbour of it. Up to 36 significant digits; division keeps as many as
// fit. An operation whose integer part would not fit gives nullopt.
class Dziesietna
{
public:
    Dziesietna() = default;
    static Dziesietna zLiczby(long long n);

    // Optional sign, digits with at most one "," or ".", optionally an
    // exponent "E[-]n". Nothing else, no blanks.
    static std::optional<Dziesietna> zTekstu(QStringView tekst);

    // General format with at most 15 significant digits, "," as the decimal
    // separator: 0,3333333333; 1234,56; 1E20 and 1E-6 beyond fixed notation.
    QString tekst() const;

    bool zero() const { return m_c == 0; }
    bool ujemna() const { return m_c < 0; }
    Dziesietna abs() const;
    int porownaj(const Dziesietna &o) const;

    std::optional<Dziesietna> plus(const Dziesietna &o) const;
    std::optional<Dziesietna> minus(const Dziesietna &o) const;
    std::optional<Dziesietna> razy(const Dziesietna &o) const;
    // nullopt also for a zero divisor.
    std::optional<Dziesietna> przez(const Dziesietna &o) const;

    // The value times 10^n, exactly when it fits.
    std::optional<Dziesietna> przesun(int n) const;
    // Rounded to an integer, halves to even.
    Dziesietna calkowita() const;

private:
    using Int = __int128;
    Dziesietna(Int c, int s);
    static std::optional<Dziesietna> znormalizuj(Int c, int s);

    Int m_c = 0;  // coefficient
    int m_s = 0;  // decimal places, >= 0
};

} // namespace vimo::dialogi
