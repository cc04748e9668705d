// Tdm: rounding, amounts in words, text forms of numbers and dates, and the
// tax-number checks. Pure routines: no database, no state.

#include "tdm.h"

#include "pyx_functions.h"
#include "tdm_p.h"

#include <numery_qt.h>

#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace vimo {

using tdm_p::isAsciiDigit;
using tdm_p::trimmed;

namespace {

// A power of ten in integers, so that scaling never goes through floating point. Zero or a
// negative n gives 1; int64_t has room up to n of 18.
constexpr int64_t pow10i(int n)
{
    int64_t r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// |raw| rounded to `decimals` places (0..4) with a half going away from
// zero, as the program's number formatting rounds; returns the scaled value.
uint64_t scaledHalfUp(int64_t raw, int decimals)
{
    // Negated as unsigned, because the lowest int64_t has no positive counterpart.
    const uint64_t magnitude = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    const uint64_t d = uint64_t(pow10i(4 - decimals));
    // Raw 12350 is 1.2350: at 2 places d is 100 and (12350 + 50) / 100 gives 124, while raw 12345
    // gives 123. At 4 places d is 1 and nothing changes.
    return (magnitude + d / 2) / d;
}

QString digitsOf(uint64_t v)
{
    return QString::number(qulonglong(v));
}

// Counts from the right: "1234567" with a blank gives "1 234 567". The argument must be bare
// digits, since a sign would be counted as one.
QString groupThousands(const QString &digits, QChar separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits.at(i);
    }
    return out;
}

// One section of a number pattern, read once.
struct Pattern
{
    QString prefix;
    QString suffix;
    // minInt counts the "0" marks of the integer part. maxFrac counts all the marks after the
    // point, and minFrac reaches to the last "0" among them, so ".0#0" needs three places.
    int minInt = 0;
    int minFrac = 0;
    int maxFrac = 0;
    bool grouping = false;
    // The integer part from its first placeholder on, when literals stand
    // between its placeholders ("# ##0"): each literal keeps its place
    // counted from the right. A null QChar marks "#", u'0' marks "0".
    struct Znak
    {
        // True for a digit's place, false for a literal, in which case c is the character to
        // write.
        bool placeholder = false;
        QChar c;
    };
    QList<Znak> intMask;
    bool interiorLiterals = false;
};

// Cuts the pattern at semicolons outside quotes. The quotes stay in the text because readPattern
// has to see them again. The list has at least one entry, even for an empty pattern.
QStringList splitSections(const QString &wzor)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : wzor) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            current += c;
        } else if (c == u';') {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

// Literals before the first placeholder become the prefix, those after the
// last one the suffix; those between the integer part's placeholders stay
// where they are in it.
Pattern readPattern(const QString &section)
{
    Pattern p;
    bool seenPlaceholder = false;
    bool afterPoint = false;
    QString literal;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (!seenPlaceholder)
                p.prefix = literal;
            else if (!afterPoint && !literal.isEmpty()) {
                // For "# ##0" the blank is waiting when the second "#" arrives, so the mask
                // becomes "#", blank, "#", "#", "0".
                for (QChar l : literal)
                    p.intMask.append({false, l});
                p.interiorLiterals = true;
            }
            if (!afterPoint)
                p.intMask.append({true, c});
            // Literals standing between the places after the point have not been stored anywhere
            // and are dropped here.
            literal.clear();
            seenPlaceholder = true;
            if (afterPoint) {
                ++p.maxFrac;
                if (c == u'0')
                    p.minFrac = p.maxFrac;
            } else if (c == u'0') {
                ++p.minInt;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            p.grouping = true;
        } else {
            literal += c;
        }
    }
    // A section without placeholders is plain text; it all goes into the prefix, and no digits are
    // asked for.
    if (seenPlaceholder)
        p.suffix = literal;
    else
        p.prefix = literal;
    return p;
}

// Formats the magnitude only; the sign is the caller's to add. The amount is rounded as one scaled
// integer before it is split, so 0.9960 at 2 places carries into 1.00.
QString formatAbs(const Pattern &p, int64_t raw, QChar decimal, QChar thousands)
{
    // An amount has four decimal places; a pattern asking for more gets zeros added further down.
    const int places = qMin(p.maxFrac, 4);
    const uint64_t scaled = scaledHalfUp(raw, places);
    const uint64_t unit = uint64_t(pow10i(places));
    // A zero integer part starts empty, so "#.00" prints no leading zero. minInt then puts back as
    // many as the pattern demands.
    QString whole = scaled / unit == 0 ? QString() : digitsOf(scaled / unit);
    while (whole.size() < p.minInt)
        whole.prepend(u'0');
    if (p.interiorLiterals) {
        // Right to left: a literal is written only while digits remain on
        // its left; digits the pattern has no room for lead the number.
        QString out;
        qsizetype i = whole.size() - 1;
        for (qsizetype m = p.intMask.size() - 1; m >= 0; --m) {
            const Pattern::Znak &z = p.intMask.at(m);
            if (z.placeholder) {
                if (i >= 0)
                    out.prepend(whole.at(i--));
                else if (z.c == u'0')
                    out.prepend(u'0');
            } else if (i >= 0) {
                out.prepend(z.c);
            }
        }
        // "# ##0" with 1234567 uses up 4567 as "4 567"; the remaining "123" goes in front and
        // gives "1234 567".
        if (i >= 0)
            out.prepend(whole.left(i + 1));
        whole = out;
    } else if (p.grouping) {
        whole = groupThousands(whole, thousands);
    }
    QString frac;
    if (places > 0) {
        // The remainder loses its leading zeros as a number: 5 at 2 places has to become "05".
        frac = digitsOf(scaled % unit).rightJustified(places, u'0');
        frac += QString(p.maxFrac - places, u'0');
        // Optional places give up their trailing zeros: 1.50 under "0.0#" keeps one place.
        while (frac.size() > p.minFrac && frac.endsWith(u'0'))
            frac.chop(1);
    }
    QString out = p.prefix + whole;
    if (!frac.isEmpty())
        out += decimal + frac;
    return out + p.suffix;
}

// Pads but does not cut: a longer number comes out whole.
QString fourDigits(int v)
{
    return QString::number(v).rightJustified(4, u'0');
}

QString twoDigits(int v)
{
    return QString::number(v).rightJustified(2, u'0');
}

// FloatToStr's general form: 15 significant digits, fixed notation unless
// the exponent passes 15 digits or the value is below 0.00001.
QString generalFloat(long double x, QChar decimal)
{
    if (std::isnan(x))
        return QStringLiteral("NAN");
    if (std::isinf(x))
        return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (x == 0)
        return QStringLiteral("0");
    // to_chars writes the point whatever the C library's locale (printf
    // writes a comma under pl_PL, which then stood in the SQL literal).
    char buf[64];
    // One digit before the point and 14 after it make the 15 significant ones. 1234.5 is written
    // with exponent 3, and its digits shrink to "12345" once the point and the trailing zeros are
    // gone.
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    const QString s = QString::fromLatin1(buf, r.ptr - buf);
    const bool negative = s.startsWith(u'-');
    const qsizetype ePos = s.indexOf(u'e');
    QString digits = s.mid(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    digits.remove(u'.');
    const int exponent = s.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    QString out = negative ? QStringLiteral("-") : QString();
    // Exponent -5 is still written out, so 0.00001 stays fixed while 0.000001 becomes "1E-6".
    if (exponent >= 15 || exponent < -5) {
        out += digits.left(1);
        if (digits.size() > 1)
            out += decimal + digits.mid(1);
        out += u'E' + QString::number(exponent);
        return out;
    }
    if (exponent >= 0) {
        // Digits that were trimmed before the point are put back: 1200 is "12" with exponent 3 and
        // gets two zeros.
        QString whole = digits.left(exponent + 1);
        while (whole.size() < exponent + 1)
            whole += u'0';
        out += whole;
        const QString frac = digits.mid(exponent + 1);
        if (!frac.isEmpty())
            out += decimal + frac;
        return out;
    }
    out += u'0';
    out += decimal;
    // 0.00012 has exponent -4, so three zeros stand between the separator and "12".
    out += QString(-exponent - 1, u'0') + digits;
    return out;
}

// Needs exactly ten ASCII digits, as it indexes them without checking. For 1234563218 the weighted
// sum is 118, and 118 % 11 is 8, the last digit.
bool nipChecksumOk(const QString &tenDigits)
{
    static constexpr int weights[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (tenDigits.at(i).unicode() - u'0') * weights[i];
    const int rest = sum % 11;
    // A remainder of 10 cannot be written as one digit, so no such number is valid.
    return rest != 10 && rest == tenDigits.at(9).unicode() - u'0';
}

// ---- amount in words ----

const char *const kJednosci[10] = {"", "jeden ", "dwa ", "trzy ", "cztery ", "pięć ",
                                   "sześć ", "siedem ", "osiem ", "dziewięć "};
// Indexed by the units digit of 10 to 19. The words in these tables carry their own trailing
// blank, and the code joining them adds none.
const char *const kNascie[10] = {"dziesięć ", "jedenaście ", "dwanaście ", "trzynaście ", "czternaście ",
                                 "piętnaście ", "szesnaście ", "siedemnaście ", "osiemnaście ",
                                 "dziewiętnaście "};
// The first two entries are empty: no tens means no word, and 10 to 19 are taken from kNascie.
const char *const kDziesiatki[10] = {"", "", "dwadzieścia ", "trzydzieści ", "czterdzieści ",
                                     "pięćdziesiąt ", "sześćdziesiąt ", "siedemdziesiąt ",
                                     "osiemdziesiąt ", "dziewięćdziesiąt "};
const char *const kSetki[10] = {"", "sto ", "dwieście ", "trzysta ", "czterysta ", "pięćset ",
                                "sześćset ", "siedemset ", "osiemset ", "dziewięćset "};
// Singular, nominative plural, genitive plural.
const char *const kMiliardy[3] = {"miliard ", "miliardy ", "miliardów "};
const char *const kMiliony[3] = {"milion ", "miliony ", "milionów "};
const char *const kTysiace[3] = {"tysiąc ", "tysiące ", "tysięcy "};
const char *const kSkroty[10] = {"zer/", "jed/", "dwa/", "trz/", "czt/", "pię/", "sze/", "sie/", "osi/", "dzi/"};

// Takes 0 to 999; a larger or negative number would index outside the tables. Zero gives an empty
// text, 115 gives "sto piętnaście ".
QString slowaGrupy(int n)
{
    QString out = QString::fromUtf8(kSetki[n / 100]);
    const int t = (n % 100) / 10;
    const int u = n % 10;
    if (t == 1) {
        out += QString::fromUtf8(kNascie[u]);
    } else {
        out += QString::fromUtf8(kDziesiatki[t]);
        out += QString::fromUtf8(kJednosci[u]);
    }
    return out;
}

// Only a group of exactly one takes the singular: 101 000 is "sto jeden
// tysięcy", 21 000 "dwadzieścia jeden tysięcy".
const char *formaGrupy(const char *const formy[3], int grupa)
{
    if (grupa == 1)
        return formy[0];
    const int e = grupa % 100;
    // 12 to 14 must be caught before the test of the last digit: 112 takes "tysięcy", while 122
    // goes on and takes "tysiące".
    if (e >= 10 && e <= 21)
        return formy[2];
    if (e % 10 >= 2 && e % 10 <= 4)
        return formy[1];
    return formy[2];
}

} // namespace

// Rounds to poprz decimal places with a half going away from zero. A value that cannot be scaled
// or rounded finitely, such as NaN or infinity, comes back unchanged.
double Tdm::myround(double X, int8_t poprz)
{
    // Extended precision, as the rule was always computed; 10^poprz is
    // exact in it for the places the program uses. The magnitude is rounded
    // and the sign put back, so a correction rounds to its original's
    // opposite.
    static constexpr long double kPowers[] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L};
    const long double f = (poprz >= 0 && poprz <= 8) ? kPowers[poprz]
                                                     : std::pow(10.0L, static_cast<long double>(poprz));
    // The small addition lifts halves that binary storage left just short. 1.005 at 2 places is
    // about 100.49999999999999 after scaling and would otherwise round to 1.00 instead of 1.01.
    const long double r = std::fabs(static_cast<long double>(X)) * f + 1e-8L;
    if (!std::isfinite(r))
        return X;
    const long double n = std::floor(r + 0.5L);
    const double result = static_cast<double>((X < 0 ? -n : n) / f);
    if (!std::isfinite(result))
        return X;
    return result;
}

// The exact counterpart for amounts. Four places or more change nothing, since Money holds no
// finer part. Unlike the double form, it throws when the result does not fit.
Money Tdm::myround(Money X, int8_t poprz)
{
    if (poprz >= 4)
        return X;
    const std::optional<Money> r = X.rounded(poprz);
    // Within one unit of the Money range the rounded amount may not exist.
    if (!r)
        throw std::range_error("Kwota zbyt duża do zaokrąglenia");
    return *r;
}

// The first section of the pattern formats the amount and the third, if filled, replaces it for
// zero; the second is not used. A negative amount gets its minus in front of everything, the
// prefix included.
QString Tdm::myformatcurr(const QString &wzor, Money liczba)
{
    const QStringList sections = splitSections(wzor);
    Pattern p = readPattern(sections.at(0));
    const int places = qMin(p.maxFrac, 4);
    // Zero is judged after rounding to the first section's places: 0.0040 under "0.00" counts as
    // zero, 0.0050 does not.
    if (sections.size() >= 3 && !sections.at(2).isEmpty() && scaledHalfUp(liczba.raw(), places) == 0)
        p = readPattern(sections.at(2));
    QString out = trimmed(formatAbs(p, liczba.raw(), getDecimalSep(), QChar(tdm_p::kPolishThousands)));
    if (liczba.isNegative())
        out.prepend(u'-');
    return out;
}

// Two places with a point, whatever separator is set for display. An amount that rounds to zero
// loses its minus: -0.0049 gives "0.00", -0.0050 gives "-0.01".
QString Tdm::cts(Money X)
{
    const uint64_t scaled = scaledHalfUp(X.raw(), 2);
    QString out = (X.isNegative() && scaled != 0) ? QStringLiteral("-") : QString();
    out += digitsOf(scaled / 100) + u'.' + twoDigits(int(scaled % 100));
    return out;
}

// Takes the general form and turns a comma separator into a point, as SQL needs.
QString Tdm::fts(long double X)
{
    return generalFloat(X, getDecimalSep()).replace(u',', u'.');
}

// The form yyyymmdd, which stod reads back. An invalid date gives a fixed early date instead of an
// empty text.
QString Tdm::dtos(TDate data)
{
    const QDate d = data.toQDate();
    if (!d.isValid())
        return QStringLiteral("18991231");
    return fourDigits(d.year()) + twoDigits(d.month()) + twoDigits(d.day());
}

// Expects the year first, then month and day: "2024-03-15" is read as 20240315. Digits after the
// eighth are ignored, and a text too short to hold all three parts gives an empty TDate.
TDate Tdm::stod(const QString &ciag)
{
    const QString c = stringcyfrowy(ciag);
    bool okY = false, okM = false, okD = false;
    const int y = c.mid(0, 4).toInt(&okY);
    const int m = c.mid(4, 2).toInt(&okM);
    const int d = c.mid(6, 2).toInt(&okD);
    if (!okY || !okM || !okD)
        return TDate();
    return TDate::fromYmd(y, m, d);
}

// An invalid date is written as the fixed 1910-07-15, so the result still has the shape of a date.
// Callers that need NULL in SQL use dts.
QString Tdm::mydatetostr(TDate X)
{
    const QDate d = X.toQDate();
    if (!d.isValid())
        return QStringLiteral("1910-07-15");
    return fourDigits(d.year()) + u'-' + twoDigits(d.month()) + u'-' + twoDigits(d.day());
}

QString Tdm::mydatetimetostr(TDateTime X)
{
    const QDate d = X.date.toQDate();
    // The time must lie within one day, 0 to 86399999 ms; otherwise date and time are both
    // replaced by the fixed value.
    if (!d.isValid() || X.msecs < 0 || X.msecs >= 86400000)
        return QStringLiteral("1910-07-15 01:01:01");
    // Milliseconds are cut, not rounded: 3661999 ms is 3661 seconds, written as 01:01:01.
    const int s = X.msecs / 1000;
    return mydatetostr(X.date) + u' ' + twoDigits(s / 3600) + u':' + twoDigits(s / 60 % 60) + u':'
        + twoDigits(s % 60);
}

// A date as an SQL literal in quotes. A day number below 1 stands for no date and becomes a bare
// NULL.
QString Tdm::dts(TDate X)
{
    if (X.dayNumber() < 1)
        return QStringLiteral("NULL");
    return u'\'' + mydatetostr(X) + u'\'';
}

// A text as an SQL literal: ends trimmed, inner apostrophes doubled, so O'Neil becomes 'O''Neil'.
QString Tdm::sts(const QString &X)
{
    QString t = trimmed(X);
    t.replace(u'\'', QLatin1String("''"));
    return u'\'' + t + u'\'';
}

QString Tdm::sts(const QString &X, int l)
{
    // The cut comes before the doubling, so l counts characters of the stored text and cannot
    // split a doubled apostrophe. A negative l gives an empty literal.
    return sts(trimmed(X).left(qMax(0, l)));
}

aostring Tdm::slownie(Money kwota, const QString &waluta, int dlugosclinii)
{
    // Beyond 99 billion either way the answer is a row of asterisks. The limit keeps the billions
    // within what slowaGrupy accepts and must be tested before raw is negated below.
    const int64_t limit = int64_t(99000000000) * Money::kScale;
    const int64_t raw = kwota.raw();
    if (raw > limit || raw < -limit)
        return {QStringLiteral("**********")};

    const int64_t magnitude = raw < 0 ? -raw : raw;
    int64_t zlote = magnitude / Money::kScale;
    // Grosze: the fraction times 100, a half going up as in every amount. A
    // fraction that rounds to a whole złoty carries into it rather than
    // printing 100/100.
    const int frac = int(magnitude % Money::kScale);
    // For 12.9950 the fraction is 9950: 99 grosze and a rest of 50 make 100, which becomes 13 and
    // no grosze.
    int grosze = frac / 100;
    const int rest = frac % 100;
    if (rest >= 50)
        ++grosze;
    if (grosze == 100) {
        grosze = 0;
        ++zlote;
    }

    QString text;
    if (raw < 0)
        text += QStringLiteral("minus ");
    if (zlote == 0)
        text += QStringLiteral("zero ");
    // Groups of three digits: 1234567 gives 0, 1, 234 and 567.
    const int miliardy = int(zlote / 1000000000);
    const int miliony = int(zlote / 1000000 % 1000);
    const int tysiace = int(zlote / 1000 % 1000);
    const int jednostki = int(zlote % 1000);
    const struct { int grupa; const char *const *formy; } grupy[3] = {
        {miliardy, kMiliardy}, {miliony, kMiliony}, {tysiace, kTysiace}};
    for (const auto &g : grupy) {
        text += slowaGrupy(g.grupa);
        // An empty group must not leave its name behind, or 1000000 would read "milion tysięcy".
        if (g.grupa != 0)
            text += QString::fromUtf8(formaGrupy(g.formy, g.grupa));
    }
    text += slowaGrupy(jednostki);
    text += trimmed(waluta);
    if (grosze > 0)
        text += u' ' + twoDigits(grosze) + QStringLiteral("/100");

    // At least one character per line, so that the loop below moves forward whatever width is
    // given.
    const int L = qMax(1, dlugosclinii);
    aostring lines;
    text = trimmed(text);
    while (text.size() > L) {
        // The line breaks at the last blank among its first L characters; a word longer than the
        // line is cut at L.
        const QString head = text.left(L);
        const qsizetype blank = head.lastIndexOf(u' ');
        if (blank >= 0) {
            lines.push_back(trimmed(head.left(blank)));
            text = text.mid(blank + 1);
        } else {
            lines.push_back(head);
            text = text.mid(L);
        }
        text = trimmed(text);
    }
    if (!text.isEmpty())
        lines.push_back(text);
    // The caller gets at least one line, even if it is empty.
    if (lines.empty())
        lines.push_back(QString());
    return lines;
}

// Spells the amount digit by digit: 12.50 becomes "/jed/dwa/ , /pię/". Trailing zeros of the
// fraction are dropped, and a whole amount has no separator. Negative amounts give "***".
QString Tdm::slownie_simple(Money kwota)
{
    if (kwota.isNegative())
        return QStringLiteral("***");
    const int64_t raw = kwota.raw();
    QString number = QString::number(qlonglong(raw / Money::kScale));
    QString frac = QString::number(int(raw % Money::kScale)).rightJustified(4, u'0');
    while (frac.endsWith(u'0'))
        frac.chop(1);
    if (!frac.isEmpty())
        number += getDecimalSep() + frac;

    QString out = QStringLiteral("/");
    for (QChar c : number) {
        if (c == u'.' || c == u',')
            out += QStringLiteral(" , /");
        else if (isAsciiDigit(c))
            out += QString::fromUtf8(kSkroty[c.unicode() - u'0']);
        else
            return QStringLiteral("***");
    }
    return out;
}

// True means there is nothing to object to. An empty number passes, and so does one starting with
// neither a digit nor PL, which is taken as foreign; the rest must have a correct check digit.
bool Tdm::nip_pl_ok(const QString &nip)
{
    const QString t = trimmed(nip);
    if (t.isEmpty())
        return true;
    if (tdm_p::upperAscii(t.left(2)) != QLatin1String("PL") && !isAsciiDigit(t.at(0)))
        return true;
    return nipPoprawny(stringcyfrowy(t));
}

// Returns the reason for a refusal; an empty text means the number is accepted, and that is how
// the firm routines read it.
QString Tdm::powod_nip(const QString &nip)
{
    return powodNip(nip);
}

QString Tdm::powod_nip_kontrahenta(const QString &nip)
{
    return powodNipKontrahenta(nip);
}

QString Tdm::powod_regon(const QString &regon)
{
    return powodRegon(regon);
}

// Stricter than nip_pl_ok: exactly ten digits, with no prefix, dashes or blanks. The length and
// digit tests must come first, as nipChecksumOk relies on them.
bool nip_ok(const QString &nip)
{
    if (nip.size() != 10)
        return false;
    for (QChar c : nip)
        if (!isAsciiDigit(c))
            return false;
    return nipChecksumOk(nip);
}

// Besides being a real calendar date, the year must lie from 1901 to 2029. This turns down the
// 1899 date that dtos writes for an invalid one.
bool data_ok(TDate x)
{
    const QDate d = x.toQDate();
    if (!d.isValid())
        return false;
    return d.year() >= 1901 && d.year() <= 2029 && d.month() >= 1 && d.month() <= 12 && d.day() >= 1
        && d.day() <= 31;
}

// Expects two capital letters, with Greece as EL. A rok of 0 means no particular year, and then
// both GB and XI are accepted; otherwise 2020 is GB's last year and 2021 is XI's first.
bool Tdm::kraj_ue(const QString &prefiks, int rok)
{
    static const char *const kraje[] = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR",
                                        "EL", "ES", "NL", "IE", "LT", "LU", "LV", "MT", "DE", "PL",
                                        "PT", "RO", "SK", "SI", "SE", "HU", "IT"};
    if (prefiks.size() != 2)
        return false;
    // The United Kingdom left on 31 December 2020; from then on only
    // Northern Ireland's trade in goods keeps an EU number, under XI.
    if (prefiks == QLatin1String("GB"))
        return rok == 0 || rok < 2021;
    if (prefiks == QLatin1String("XI"))
        return rok == 0 || rok >= 2021;
    for (const char *k : kraje)
        if (prefiks == QLatin1String(k))
            return true;
    return false;
}

// Splits a foreign EU number into country and number. PL is left out although kraj_ue accepts it.
// Only the prefix is checked; what follows is trimmed and taken as it stands, up to 20 characters.
TNIPUE Tdm::jnip_ue(const QString &nip, int rok)
{
    const QString t = trimmed(nip).toUpper();
    const QString p = t.left(2);
    TNIPUE r;
    if (p != QLatin1String("PL") && kraj_ue(p, rok)) {
        r.ok = true;
        r.kraj = p;
        r.numer = trimmed(t.mid(2, 20));
    }
    return r;
}

QString Tdm::charrem(const soch &do_wyrem, const QString &tekst)
{
    QString out;
    out.reserve(tekst.size());
    for (QChar c : tekst)
        if (c.unicode() > 255 || !do_wyrem.test(c.unicode()))
            out += c;
    return out;
}

// Replaces by position: a character found in zczego becomes the one at the same place in naco. If
// naco is shorter, the character stays. Each one is changed at most once, so "ab" to "ba" swaps
// the two.
QString Tdm::charrepl(const QString &zczego, const QString &tekst, const QString &naco)
{
    QString out = tekst;
    for (QChar &c : out) {
        const qsizetype i = zczego.indexOf(c);
        if (i >= 0 && i < naco.size())
            c = naco.at(i);
    }
    return out;
}

// Cuts from the first digit to the last and keeps what lies between: "ur. 12.03.1980 r." gives
// "12.03.1980". A text without digits gives an empty one.
QString Tdm::getdateur(const QString &ss)
{
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < ss.size(); ++i) {
        if (isAsciiDigit(ss.at(i))) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return QString();
    return ss.mid(first, last - first + 1);
}

// Tries fn_0000.fe up to fn_9998.fe and returns the first name not in use; fe comes without its
// dot. The file is not created here. When all are taken the answer is the text NO_FREE_NAMES,
// which the caller must tell apart from a file name.
QString Tdm::get_filename(const QString &fn, const QString &fe)
{
    for (int i = 0; i <= 9998; ++i) {
        const QString name = fn + u'_' + fourDigits(i) + u'.' + fe;
        if (!QFileInfo::exists(name))
            return name;
    }
    return QStringLiteral("NO_FREE_NAMES");
}

} // namespace vimo
