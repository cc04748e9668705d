/*
 * Does decimal arithmetic on whole numbers: a value is m_c divided by 10^m_s. Sums, products,
 * quotients and shifts are worked out on the coefficients and end in znormalizuj(), which brings
 * them back to the digit limit and strips needless decimals. Subtraction is addition of the
 * negated value, and comparison looks at the sign of a difference. Rounding inside the arithmetic
 * goes half to even, while tekst() rounds its own copy for display and leaves the value alone.
 */
#include "dziesietna.h"

#include <algorithm>
#include <string>

namespace vimo::dialogi {

namespace {
using Int = __int128;
// An Int reaches about 1.7 * 10^38, so 36 digits leave room to add two coefficients, or multiply
// one by 10, before normalising.
constexpr int kMaxCyfr = 36;

// 10^38 is the largest power of ten an Int can hold.
Int potega10(int n)
{
    Int p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

Int bezwzgl(Int x)
{
    return x < 0 ? -x : x;
}

int cyfry(Int x)
{
    x = bezwzgl(x);
    int n = 1;
    while (x >= 10) {
        x /= 10;
        ++n;
    }
    return n;
}

// c / 10^n rounded half to even.
Int zaokraglijDzielac(Int c, int n)
{
    if (n <= 0)
        return c;
    // 10^39 no longer fits an Int, and any Int divided by it is below one half, so it rounds to 0.
    if (n > 38)
        return 0;
    const Int d = potega10(n);
    Int q = c / d;
    const Int r = bezwzgl(c % d);
    const Int polowa = d / 2;
    // 25 / 10 leaves q = 2 with r exactly half and stays 2, as 2 is even; 35 / 10 goes from 3 to
    // 4. The step takes its sign from c, because q may be 0: -7 / 10 becomes -1.
    if (r > polowa || (r == polowa && (q % 2 != 0)))
        q += c < 0 ? -1 : 1;
    return q;
}

std::string cyfryTekstem(Int x)
{
    x = bezwzgl(x);
    std::string s;
    // The loop runs once even for 0, which gives "0"; digits come out last first, hence the
    // reversal.
    do {
        s.push_back(static_cast<char>('0' + static_cast<int>(x % 10)));
        x /= 10;
    } while (x > 0);
    std::reverse(s.begin(), s.end());
    return s;
}
} // namespace

Dziesietna::Dziesietna(Int c, int s)
    : m_c(c)
    , m_s(s)
{
}

Dziesietna Dziesietna::zLiczby(long long n)
{
    return Dziesietna(n, 0);
}

std::optional<Dziesietna> Dziesietna::znormalizuj(Int c, int s)
{
    // A negative scale stands for zeros missing at the end: 5 with scale -2 becomes 500 with scale
    // 0. Multiplying adds a digit, so a coefficient already at the limit is refused.
    while (s < 0) {
        if (cyfry(c) >= kMaxCyfr)
            return std::nullopt;
        c *= 10;
        ++s;
    }
    if (c != 0 && cyfry(c) > kMaxCyfr) {
        const int nadmiar = cyfry(c) - kMaxCyfr;
        // Only decimals may be rounded away; digits of the integer part are never given up.
        if (nadmiar > s)
            return std::nullopt;
        c = zaokraglijDzielac(c, nadmiar);
        s -= nadmiar;
    }
    // Trailing zeros go so that later steps have more digits to spare: 1500 with scale 3 becomes
    // 15 with scale 1.
    while (s > 0 && c % 10 == 0) {
        c /= 10;
        --s;
    }
    if (c == 0)
        s = 0;
    return Dziesietna(c, s);
}

std::optional<Dziesietna> Dziesietna::zTekstu(QStringView t)
{
    qsizetype i = 0;
    bool minus = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        minus = t[i] == u'-';
        ++i;
    }
    Int c = 0;
    int s = 0;
    int znaczace = 0;
    bool cyfra = false;
    bool separator = false;
    for (; i < t.size(); ++i) {
        const QChar z = t[i];
        // isDigit() also accepts digits of other scripts, whose codes would give wrong values when
        // '0' is subtracted.
        if (z.isDigit() && z.unicode() < 128) {
            cyfra = true;
            // Leading zeros do not count towards the limit: "0,001" has one significant digit. The
            // check comes before the multiplication, so c cannot overflow.
            if (c != 0 || z != u'0')
                ++znaczace;
            if (znaczace > kMaxCyfr)
                return std::nullopt;
            c = c * 10 + (z.unicode() - '0');
            if (separator)
                ++s;
        } else if ((z == u',' || z == u'.') && !separator) {
            separator = true;
        } else {
            break;
        }
    }
    if (!cyfra)
        return std::nullopt;
    int wykladnik = 0;
    if (i < t.size()) {
        if (t[i] != u'E' && t[i] != u'e')
            return std::nullopt;
        ++i;
        bool wMinus = false;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
            wMinus = t[i] == u'-';
            ++i;
        }
        if (i >= t.size())
            return std::nullopt;
        for (; i < t.size(); ++i) {
            // Checking before the next digit is added keeps the exponent at 10009 or less, far
            // from overflowing an int.
            if (!t[i].isDigit() || t[i].unicode() >= 128 || wykladnik > 1000)
                return std::nullopt;
            wykladnik = wykladnik * 10 + (t[i].unicode() - '0');
        }
        if (wMinus)
            wykladnik = -wykladnik;
    }
    // The exponent only shifts the scale: "12,5E3" is 125 with scale 1, then scale -2, which ends
    // as 12500.
    auto w = znormalizuj(minus ? -c : c, s);
    if (!w)
        return std::nullopt;
    return w->przesun(wykladnik);
}

QString Dziesietna::tekst() const
{
    if (m_c == 0)
        return QStringLiteral("0");
    // Round to 15 significant digits, halves away from zero.
    Int c = bezwzgl(m_c);
    int s = m_s;
    int n = cyfry(c);
    if (n > 15) {
        const int k = n - 15;
        const Int d = potega10(k);
        Int q = c / d;
        if (c % d >= d / 2)
            ++q;
        c = q;
        s -= k;
        // Counted again because rounding up may add a digit: sixteen nines become 10^15, which has
        // sixteen digits, not fifteen.
        n = cyfry(c);
    }
    std::string d = cyfryTekstem(c);
    const int e = n - s - 1;  // exponent of the first digit
    while (d.size() > 1 && d.back() == '0')
        d.pop_back();
    QString wynik = m_c < 0 ? QStringLiteral("-") : QString();
    const QString cyfryQ = QString::fromLatin1(d.data(), static_cast<qsizetype>(d.size()));
    // 0,00001 is still written out (e = -5), while one tenth of it becomes 1E-6.
    if (e >= 15 || e < -5) {
        wynik += cyfryQ.at(0);
        if (cyfryQ.size() > 1)
            wynik += QLatin1Char(',') + cyfryQ.mid(1);
        wynik += QLatin1Char('E') + QString::number(e);
        return wynik;
    }
    // For 0,05 the only digit is 5 and e = -2, so one zero follows the comma.
    if (e < 0)
        return wynik + QStringLiteral("0,") + QString(-e - 1, QLatin1Char('0')) + cyfryQ;
    const int calkowite = e + 1;
    // Zeros stripped above are put back when they belong to the integer part: 1200 is "12" with
    // four integer digits.
    if (cyfryQ.size() <= calkowite)
        return wynik + cyfryQ + QString(calkowite - cyfryQ.size(), QLatin1Char('0'));
    return wynik + cyfryQ.left(calkowite) + QLatin1Char(',') + cyfryQ.mid(calkowite);
}

Dziesietna Dziesietna::abs() const
{
    return Dziesietna(bezwzgl(m_c), m_s);
}

int Dziesietna::porownaj(const Dziesietna &o) const
{
    const auto r = minus(o);
    if (!r)  // only magnitudes far apart overflow: the sign decides
        return m_c < o.m_c ? -1 : 1;
    return r->m_c < 0 ? -1 : (r->m_c > 0 ? 1 : 0);
}

std::optional<Dziesietna> Dziesietna::plus(const Dziesietna &o) const
{
    Int a = m_c;
    Int b = o.m_c;
    int s = std::max(m_s, o.m_s);
    // Bring both to a common scale, giving up decimals rather than overflowing.
    while (s > 0
           && ((a != 0 && cyfry(a) + (s - m_s) > kMaxCyfr) || (b != 0 && cyfry(b) + (s - o.m_s) > kMaxCyfr)))
        --s;
    // Rounds a coefficient with more decimals than the common scale and pads one with fewer. With
    // 10^35 + 0,5 the scale falls to 0 and the 0,5 rounds to 0.
    auto doSkali = [s](Int c, int sc) -> std::optional<Int> {
        if (sc > s)
            return zaokraglijDzielac(c, sc - s);
        if (c != 0 && cyfry(c) + (s - sc) > kMaxCyfr)
            return std::nullopt;
        return c * potega10(s - sc);
    };
    const auto aa = doSkali(a, m_s);
    const auto bb = doSkali(b, o.m_s);
    if (!aa || !bb)
        return std::nullopt;
    return znormalizuj(*aa + *bb, s);
}

std::optional<Dziesietna> Dziesietna::minus(const Dziesietna &o) const
{
    return plus(Dziesietna(-o.m_c, o.m_s));
}

std::optional<Dziesietna> Dziesietna::razy(const Dziesietna &o) const
{
    Int a = m_c;
    int sa = m_s;
    Int b = o.m_c;
    int sb = o.m_s;
    if (a == 0 || b == 0)
        return Dziesietna();
    // Coefficients with 37 digits between them have a product below 10^37, which fits. Until then
    // the factor with more decimals loses one; with no decimals left on either side the product is
    // refused.
    while (cyfry(a) + cyfry(b) > 37) {
        if (sa == 0 && sb == 0)
            return std::nullopt;
        if (sa >= sb) {
            a = zaokraglijDzielac(a, 1);
            --sa;
        } else {
            b = zaokraglijDzielac(b, 1);
            --sb;
        }
        if (a == 0 || b == 0)
            return Dziesietna();
    }
    return znormalizuj(a * b, sa + sb);
}

std::optional<Dziesietna> Dziesietna::przez(const Dziesietna &o) const
{
    if (o.m_c == 0)
        return std::nullopt;
    if (m_c == 0)
        return Dziesietna();
    // The dividend is widened to 37 digits first, so the whole-number division yields the
    // decimals: 1 / 3 divides 10^36 by 3 and sets the scale to 36.
    const int k = 37 - cyfry(m_c);
    const Int licznik = m_c * potega10(k);
    Int q = licznik / o.m_c;
    const Int r = bezwzgl(licznik % o.m_c);
    const Int d = bezwzgl(o.m_c);
    // The sign comes from the operands, since q itself may be 0.
    if (2 * r > d || (2 * r == d && q % 2 != 0))
        q += ((m_c < 0) != (o.m_c < 0)) ? -1 : 1;
    return znormalizuj(q, m_s + k - o.m_s);
}

std::optional<Dziesietna> Dziesietna::przesun(int n) const
{
    // Multiplying by 10^n takes n decimals away: 1,25 shifted by 2 is 125 with scale 0.
    return znormalizuj(m_c, m_s - n);
}

Dziesietna Dziesietna::calkowita() const
{
    return Dziesietna(zaokraglijDzielac(m_c, m_s), 0);
}

} // namespace vimo::dialogi
