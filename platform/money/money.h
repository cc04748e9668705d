#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vimo {

// An amount of money held exactly, in ten-thousandths (four decimals), as the
// books have always kept it in memory. Sums never pass through double; the
// one rounding rule of the program lives with the data module.
class Money
{
public:
    static constexpr int64_t kScale = 10000;

    constexpr Money() = default;

    static constexpr Money fromRaw(int64_t tenThousandths) { Money m; m.m_raw = tenThousandths; return m; }
    static constexpr Money fromUnits(int64_t whole) { return fromRaw(whole * kScale); }
    // A wider result in ten-thousandths (a product or quotient of amounts
    // computed exactly) narrowed only when Money holds it: otherwise
    // std::range_error ("Kwota zbyt duża"), never a wrapped value.
    static Money fromWide(__int128 tenThousandths);
    // An exact decimal of `scale` places (a DECIMAL/NUMERIC column's value);
    // digits past the fourth are cut toward zero only if the scale exceeds 4.
    // nullopt when the value lies outside Money's range: the engine's sum of
    // a DECIMAL(18,2) column holds a hundred times more than Money does.
    static std::optional<Money> fromScaled(int64_t value, int scale);

    // Reads "1234.56", "-0,5", " 12 " ('.' or ',' as the separator, at most
    // four decimals, nothing else). Empty or malformed input gives nullopt.
    static std::optional<Money> parse(std::string_view text);

    constexpr int64_t raw() const { return m_raw; }
    // The value scaled to `scale` decimals, exact when scale >= 4, else
    // truncated toward zero (callers round first).
    int64_t toScaled(int scale) const;

    // "-1234.5600" style with the given number of decimals (0..4), a point,
    // no grouping; truncates extra places (round first).
    std::string toString(int decimals = 2) const;

    double toDouble() const { return static_cast<double>(m_raw) / kScale; }

    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }
    constexpr Money abs() const { return m_raw < 0 ? -*this : *this; }

    // The arithmetic never wraps: a result Money cannot hold throws
    // std::range_error with "Kwota zbyt duża", as a product of amounts past
    // the range does, so that no sum of a document is narrowed in silence.
    constexpr Money operator-() const { return fromRaw(roznica(0, m_raw)); }
    constexpr Money &operator+=(Money o) { m_raw = suma(m_raw, o.m_raw); return *this; }
    constexpr Money &operator-=(Money o) { m_raw = roznica(m_raw, o.m_raw); return *this; }
    friend constexpr Money operator+(Money a, Money b) { return fromRaw(suma(a.m_raw, b.m_raw)); }
    friend constexpr Money operator-(Money a, Money b) { return fromRaw(roznica(a.m_raw, b.m_raw)); }
    friend constexpr Money operator*(Money a, int64_t n) { return fromRaw(iloczyn(a.m_raw, n)); }
    friend constexpr Money operator*(int64_t n, Money a) { return fromRaw(iloczyn(a.m_raw, n)); }
    friend constexpr auto operator<=>(Money, Money) = default;
    friend constexpr bool operator==(Money, Money) = default;

    // The amount rounded to `places` decimals (0..4; 4 or more leaves it as
    // it is), a half of the last place or more going away from zero: the
    // magnitude is rounded and the sign kept (-2.50 gives -3, 2.49 gives 2).
    // nullopt when the rounded amount lies outside the range.
    std::optional<Money> rounded(int places) const;

    // What the operators throw: std::range_error("Kwota zbyt duża").
    [[noreturn]] static void pozaZakresem();

private:
    static constexpr int64_t suma(int64_t a, int64_t b)
    {
        int64_t r = 0;
        if (__builtin_add_overflow(a, b, &r))
            pozaZakresem();
        return r;
    }
    static constexpr int64_t roznica(int64_t a, int64_t b)
    {
        int64_t r = 0;
        if (__builtin_sub_overflow(a, b, &r))
            pozaZakresem();
        return r;
    }
    static constexpr int64_t iloczyn(int64_t a, int64_t b)
    {
        int64_t r = 0;
        if (__builtin_mul_overflow(a, b, &r))
            pozaZakresem();
        return r;
    }

    int64_t m_raw = 0;
};

// a + b, or nullopt when the sum lies outside Money's range.
std::optional<Money> addChecked(Money a, Money b);

// What a DECIMAL(precision, scale) column of the database holds. The engine
// keeps such a value in a 64-bit integer and stores whatever fits that, so
// the precision is the program's to keep: an amount is checked against its
// column before it is written.
struct DecimalColumn
{
    int precision = 18;
    int scale = 4;

    // The largest magnitude: 9 999 999 999.99 for DECIMAL(12,2).
    constexpr Money largest() const
    {
        int64_t units = 1;
        for (int i = 0; i < precision - scale; ++i)
            units *= 10;
        int64_t place = Money::kScale;
        for (int i = 0; i < scale && i < 4; ++i)
            place /= 10;
        return Money::fromRaw(units * Money::kScale - place);
    }
    constexpr bool holds(Money m) const { return m <= largest() && m >= -largest(); }
};

// The amount columns of the books, the registers, the lump-sum register, the
// invoices and the declarations: DECIMAL(12,2).
inline constexpr DecimalColumn kAmountColumn{12, 2};

// numerator / denominator (denominator not 0) to the nearest whole number, a
// remainder of half the denominator or more going away from zero. Every
// exact product or quotient of amounts is rounded once through this.
constexpr __int128 roundedQuotient(__int128 numerator, __int128 denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const bool negative = numerator < 0;
    const __int128 magnitude = negative ? -numerator : numerator;
    __int128 q = magnitude / denominator;
    if ((magnitude % denominator) * 2 >= denominator)
        ++q;
    return negative ? -q : q;
}

// a * b / divisor of three exact numbers, in ten-thousandths and rounded to
// `places` decimals once; nullopt outside the range or for a divisor of 0.
// A conversion is productRounded(amount, rate, units, 2).
std::optional<Money> productRounded(Money a, Money b, int64_t divisor, int places);
// The same, throwing std::range_error("Kwota zbyt duża") where it gives
// nullopt: for the products a caller refuses as one with its reason.
Money productOrThrow(Money a, Money b, int64_t divisor, int places);

} // namespace vimo
