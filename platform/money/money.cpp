/*
 * Turns amounts into and out of text, scaled integers and wide products, working only in whole
 * ten-thousandths. Results outside the 64-bit range are found either by overflow-checked steps or
 * by computing in __int128 and comparing before narrowing. They come back as nullopt where the
 * caller is to decide, and as the exception of pozaZakresem where it is not.
 */
#include "money.h"

#include <cctype>
#include <stdexcept>

namespace vimo {

namespace {

// An n of 0 or less gives 1; 10^18 is the largest power an int64_t holds, so n must not exceed 18.
constexpr int64_t pow10(int n)
{
    int64_t r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

} // namespace

std::optional<Money> Money::fromScaled(int64_t value, int scale)
{
    if (scale >= 4) {
        // Past nineteen places every int64 is a fraction of a ten-thousandth.
        return fromRaw(scale - 4 > 18 ? 0 : value / pow10(scale - 4));
    }
    // One place at a time, so that the first step to overflow ends it: 12345 with scale 2 takes
    // two steps to 1234500.
    int64_t raw = value;
    for (int i = scale; i < 4; ++i)
        if (__builtin_mul_overflow(raw, int64_t(10), &raw))
            return std::nullopt;
    return fromRaw(raw);
}

void Money::pozaZakresem()
{
    throw std::range_error("Kwota zbyt duża");
}

Money Money::fromWide(__int128 tenThousandths)
{
    // Compared before the cast, which would keep just the low 64 bits: 2^64 + 5 would pass as 5.
    if (tenThousandths > INT64_MAX || tenThousandths < INT64_MIN)
        pozaZakresem();
    return fromRaw(static_cast<int64_t>(tenThousandths));
}

std::optional<Money> addChecked(Money a, Money b)
{
    int64_t raw = 0;
    if (__builtin_add_overflow(a.raw(), b.raw(), &raw))
        return std::nullopt;
    return Money::fromRaw(raw);
}

int64_t Money::toScaled(int scale) const
{
    if (scale == 4)
        return m_raw;
    if (scale > 4)
        return m_raw * pow10(scale - 4);
    return m_raw / pow10(4 - scale);
}

std::optional<Money> Money::parse(std::string_view text)
{
    size_t i = 0;
    auto skipBlanks = [&] { while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i; };
    skipBlanks();
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t whole = 0;
    int wholeDigits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        // Keeps whole at or below 922337203685469, so that whole * kScale plus a fraction of up to
        // 9999 below cannot overflow.
        if (whole > (INT64_MAX / kScale - 9) / 10)
            return std::nullopt;
        whole = whole * 10 + (text[i] - '0');
        ++wholeDigits;
        ++i;
    }
    int64_t frac = 0;
    int fracDigits = 0;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            // A fifth decimal is refused even when it is 0, never cut or rounded.
            if (fracDigits == 4)
                return std::nullopt;
            frac = frac * 10 + (text[i] - '0');
            ++fracDigits;
            ++i;
        }
    }
    skipBlanks();
    // The digit counts tell "-" or "." from a real zero; "5." and ".5" both pass.
    if (i != text.size() || (wholeDigits == 0 && fracDigits == 0))
        return std::nullopt;
    // "0,5" has frac 5 with one digit, so 5 * 1000 = 5000. The sign is applied last, since a whole
    // part of 0 could not carry it.
    const int64_t raw = whole * kScale + frac * pow10(4 - fracDigits);
    return fromRaw(negative ? -raw : raw);
}

std::string Money::toString(int decimals) const
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 4)
        decimals = 4;
    const bool negative = m_raw < 0;
    // Work in unsigned so that INT64_MIN prints too.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(m_raw) : uint64_t(m_raw);
    const uint64_t whole = magnitude / kScale;
    const uint64_t frac = (magnitude % kScale) / uint64_t(pow10(4 - decimals));
    // No minus before a value whose printed digits are all zero.
    std::string out = negative && (whole != 0 || frac != 0) ? "-" : "";
    out += std::to_string(whole);
    if (decimals > 0) {
        std::string f = std::to_string(frac);
        out += '.';
        // Restores the zeros to_string drops: raw 10500 at two decimals has frac 5, printed
        // "1.05".
        out.append(size_t(decimals) - f.size(), '0');
        out += f;
    }
    return out;
}

std::optional<Money> Money::rounded(int places) const
{
    if (places >= 4)
        return *this;
    if (places < 0)
        places = 0;
    const int64_t d = pow10(4 - places);
    // Wide, because rounding up may step past INT64_MAX.
    const __int128 q = roundedQuotient(m_raw, d) * d;
    if (q > INT64_MAX || q < INT64_MIN)
        return std::nullopt;
    return fromRaw(static_cast<int64_t>(q));
}

std::optional<Money> productRounded(Money a, Money b, int64_t divisor, int places)
{
    if (divisor == 0)
        return std::nullopt;
    if (places > 4)
        places = 4;
    if (places < 0)
        places = 0;
    // raw(a) * raw(b) is in 10^-8; back to 10^-places in one division.
    const __int128 unit = pow10(4 - places);
    // 1.5 * 4.3033 = 6.45495 gives 6.45 at two places; rounding first to 6.4550 would have given
    // 6.46.
    const __int128 q = roundedQuotient(static_cast<__int128>(a.raw()) * b.raw(),
                                       static_cast<__int128>(divisor) * Money::kScale * unit);
    // q is at most |a * b| / 10^4, far inside __int128: only the Money range can fail.
    const __int128 raw = q * unit;
    if (raw > INT64_MAX || raw < INT64_MIN)
        return std::nullopt;
    return Money::fromRaw(static_cast<int64_t>(raw));
}

Money productOrThrow(Money a, Money b, int64_t divisor, int places)
{
    const std::optional<Money> m = productRounded(a, b, divisor, places);
    if (!m)
        Money::pozaZakresem();
    return *m;
}

} // namespace vimo
