// Tdm: cleaning of typed texts, fixed-width text helpers and the small
// domain checks shared by the entry forms. Pure routines.

#include "tdm.h"

#include "pyx_functions.h"
#include "tdm_p.h"

#include <numery_qt.h>

#include <limits>

namespace vimo {

using tdm_p::isAsciiDigit;
using tdm_p::trimmed;

namespace {

const QChar kDecimal(tdm_p::kPolishDecimal);
const QChar kDateSeparator(tdm_p::kPolishDateSeparator);

// The string is taken by value, so remove() edits a private copy and the caller's text stays as it
// was.
QString withoutChars(QString s, const QString &chars)
{
    for (QChar c : chars)
        s.remove(c);
    return s;
}

// A number as stringwaluty leaves it (sign, digits, ',' and digits) read
// exactly; places past the fourth round half to even. nullopt when it holds
// no digit or passes the range of an amount.
std::optional<Money> readAmount(const QString &t)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+')) {
        negative = t.at(i) == u'-';
        ++i;
    }
    int64_t raw = 0;
    int digits = 0;
    // Minus one means no separator seen yet; from the separator on, places counts the decimals
    // taken into raw, up to four.
    int places = -1;
    int roundDigit = -1;
    bool stickyBeyond = false;
    // With raw at or below this bound, raw * 10 + d still fits, and so do the final ++raw and the
    // change of sign.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / 10 - 10;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == u',' || c == u'.') {
            if (places >= 0)
                return std::nullopt;
            places = 0;
            continue;
        }
        if (!isAsciiDigit(c))
            return std::nullopt;
        ++digits;
        const int d = c.unicode() - u'0';
        // The fifth decimal is kept as the rounding digit; of those after it only matters whether
        // one is non-zero, which tells an exact half from more than a half.
        if (places >= 4) {
            if (roundDigit < 0)
                roundDigit = d;
            else if (d != 0)
                stickyBeyond = true;
            continue;
        }
        if (raw > kMax)
            return std::nullopt;
        raw = raw * 10 + d;
        if (places >= 0)
            ++places;
    }
    // stringwaluty can hand over a lone sign or separator, which must not be read as zero.
    if (digits == 0)
        return std::nullopt;
    // Scales raw to ten-thousandths: "12,5" arrives as 125 with one place and is multiplied three
    // times to 125000. Without a separator places is -1, and qMax makes that four multiplications.
    for (int p = qMax(places, 0); p < 4; ++p) {
        if (raw > kMax)
            return std::nullopt;
        raw *= 10;
    }
    // 1,00005 is an exact half over the even 10000 and stays; 1,00015 goes from the odd 10001 up
    // to 10002; 1,000051 is past the half and becomes 10001. The sign is applied afterwards, so
    // negative amounts round the same way.
    if (roundDigit > 5 || (roundDigit == 5 && (stickyBeyond || raw % 2 == 1)))
        ++raw;
    return Money::fromRaw(negative ? -raw : raw);
}

} // namespace

// Signs and separators vanish with the rest, so "-12,5" gives "125"; text without digits gives an
// empty string, which callers such as wylicz_ver handle themselves.
QString Tdm::stringcyfrowy(const QString &nasz)
{
    QString out;
    for (QChar c : nasz)
        if (isAsciiDigit(c))
            out += c;
    return out;
}

// Upper-casing comes first so that small letters survive the A to Z test. Polish letters fall
// outside it: "Łódź 5a" gives "DA".
QString Tdm::stringliterowy(const QString &nasz)
{
    QString out;
    for (QChar c : nasz.toUpper())
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            out += c;
    return out;
}

QString Tdm::stringdopuszczalny(const QString &nasz, const QString &mozliwe_znaki)
{
    QString out;
    for (QChar c : nasz)
        if (mozliwe_znaki.contains(c))
            out += c;
    return out;
}

// A sign counts only as the first kept character; a later one ends the scan, while other
// characters are skipped. "x-12a3-4" gives "-123".
QString Tdm::stringint(const QString &nasz)
{
    QString out;
    for (QChar c : nasz) {
        if (c == u'+' || c == u'-') {
            if (!out.isEmpty())
                break;
            out += c;
        } else if (isAsciiDigit(c)) {
            out += c;
        }
    }
    return out.isEmpty() ? QStringLiteral("0") : out;
}

// Prepares text for readAmount: both separators become kDecimal, and a second separator or a late
// sign ends the scan, so "1,25,7" keeps only the part up to 25. Blanks and letters are skipped,
// which lets "1 234,50 zł" through as one number.
QString Tdm::stringwaluty(const QString &nasz)
{
    QString out;
    bool separator = false;
    for (QChar c : nasz) {
        if (c == u'.' || c == u',') {
            if (separator)
                break;
            separator = true;
            out += kDecimal;
        } else if (c == u'+' || c == u'-') {
            if (!out.isEmpty())
                break;
            out += c;
        } else if (isAsciiDigit(c)) {
            out += c;
        }
    }
    return out.isEmpty() ? QStringLiteral("0") : out;
}

// Each run of characters outside the list becomes a single underscore, so "faktura  nr/5.pdf"
// gives "faktura_nr_5_pdf". The dot is not in the list, so an extension has to be added after this
// call. Small letters are tested in their upper-case form but kept as typed.
QString Tdm::stringplik(const QString &nasz)
{
    static const QString allowed = QStringLiteral("1234567890+-ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#%&()_-[]");
    QString out;
    bool inRun = false;
    for (QChar c : nasz) {
        QChar upper = c;
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            upper = QChar(c.unicode() - 32);
        if (allowed.contains(upper)) {
            out += c;
            inRun = false;
        } else if (!inRun) {
            out += u'_';
            inRun = true;
        }
    }
    if (trimmed(out).isEmpty())
        return QStringLiteral("NAZWA_PLIKU");
    return out;
}

QString Tdm::killspace(const QString &X)
{
    QString s = X;
    return s.remove(u' ');
}

// The test looks at the end of the output, not at the input, so a run of any length shrinks to one
// blank; leading and trailing runs also leave one.
QString Tdm::killdoublespace(const QString &X)
{
    QString out;
    for (QChar c : X)
        if (c != u' ' || !out.endsWith(u' '))
            out += c;
    return out;
}

QString Tdm::killspace_between_minus_and_digit(const QString &X)
{
    const qsizetype p = X.indexOf(u'-');
    if (p < 0)
        return X;
    qsizetype rest = p + 1;
    while (rest < X.size() && X.at(rest) == u' ')
        ++rest;
    return QString(p, u' ') + u'-' + X.mid(rest);
}

// Strips one enclosing pair only. The length test keeps a lone quote mark from being taken for
// both ends of a pair.
QString Tdm::unquoteplik(const QString &plik)
{
    if (plik.size() >= 2 && plik.startsWith(u'"') && plik.endsWith(u'"'))
        return plik.mid(1, plik.size() - 2);
    return plik;
}

// Trimming comes first, since a trailing blank would hide the digits. Blanks in front of the
// removed digits stay: "FV 12" gives "FV ". Text made of digits alone gives an empty string.
QString Tdm::usun_koncowe_cyfry(const QString &wzor)
{
    QString t = trimmed(wzor);
    while (!t.isEmpty() && isAsciiDigit(t.back()))
        t.chop(1);
    return t;
}

// Builds a canonical number text without any numeric type, so length is no limit. Blanks are
// skipped, and a second separator, a late minus or any other character ends the scan: "-007,50 zł"
// gives -7 and 5 joined by getDecimalSep().
QString Tdm::string2liczba(const QString &liczba)
{
    const QString t = trimmed(liczba);
    bool negative = false;
    QString whole;
    QString frac;
    bool separator = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (i == 0 && c == u'-') {
            negative = true;
        } else if (isAsciiDigit(c)) {
            (separator ? frac : whole) += c;
        } else if (c == u' ') {
            continue;
        } else if ((c == u',' || c == u'.') && !separator) {
            separator = true;
        } else {
            break;
        }
    }
    if (whole.isEmpty() && frac.isEmpty())
        return QStringLiteral("0");
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    // Input such as ",5" has no whole part and still needs its leading zero.
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (frac.endsWith(u'0'))
        frac.chop(1);
    QString out = whole;
    if (!frac.isEmpty())
        out += getDecimalSep() + frac;
    // By now a zero value has shrunk to "0", so "-0,00" does not come out with a minus.
    if (negative && out != QLatin1String("0"))
        out.prepend(u'-');
    return out;
}

// Text without digits or out of range gives a default Money with no error, so a caller that must
// tell bad input apart has to check the text itself.
Money Tdm::stc(const QString &X)
{
    return readAmount(stringwaluty(X)).value_or(Money());
}

Money Tdm::wart_vat(const QString &stawka)
{
    return myround(stc(stawka), 2);
}

// Brings a rate to a four-character form with a dot: "8" gives " 8.0" and "23%" gives "23.0". The
// zero rate is settled first, because the numeric path below hands back anything not above zero
// unchanged.
QString Tdm::standard_vat(const QString &stawka)
{
    const QString t = trimmed(stawka);
    if (t.startsWith(u'0') && !sa_litery(t))
        return QStringLiteral(" 0.0");
    if (t.isEmpty() || t == QLatin1String("rez."))
        return QStringLiteral("rez.");
    // Only the first four characters of the cleaned text count, so "22,75" is read as 22,7.
    const std::optional<Money> v = readAmount(stringwaluty(t).left(4));
    // Rates given as words, such as "zw.", hold no digits and come back exactly as passed,
    // untrimmed.
    if (!v || v->raw() <= 0)
        return stawka;
    // One place, a half away from zero, as the rate always printed.
    const int64_t tenths = (v->raw() + 500) / 1000;
    const QString number = QString::number(qlonglong(tenths / 10)) + u'.' + QString::number(int(tenths % 10));
    return number.rightJustified(4, u' ');
}

bool Tdm::sa_litery(const QString &nasz)
{
    static const QString lower = QStringLiteral("aąbcćdeęfghijklłmnńoópqrsśtuvwxyzżź");
    static const QString letters = lower + lower.toUpper();
    for (QChar c : nasz)
        if (letters.contains(c))
            return true;
    return false;
}

QString Tdm::decimalsep()
{
    return QString(kDecimal);
}

// The result is a one-based position, with 0 for not found: "a" in "banana" gives 6. An empty
// substr is ruled out first, as a search for it could count as a match.
int Tdm::posexlast(const QString &substr, const QString &str)
{
    if (substr.isEmpty())
        return 0;
    return int(str.lastIndexOf(substr) + 1);
}

QString Tdm::tnb2s(bool takczynie)
{
    return takczynie ? QStringLiteral("T") : QStringLiteral("N");
}

bool Tdm::tns2b(const QString &takczynie)
{
    const QString t = trimmed(takczynie);
    return t == QLatin1String("T") || t == QLatin1String("t");
}

// The result is exactly nn characters, cut on the right when too long: "abcdef" at 4 gives "abcd".
// doprawej cuts on the left instead and keeps the end.
QString Tdm::dolewej(const QString &tw, int nn)
{
    if (nn <= 0)
        return QString();
    return tw.leftJustified(nn, u' ', true);
}

QString Tdm::doprawej(const QString &tw, int nn)
{
    if (nn <= 0)
        return QString();
    if (tw.size() > nn)
        return tw.right(nn);
    return tw.rightJustified(nn, u' ');
}

// Marks are matched in any letter case and at every occurrence, so fixed words in wzor must not
// contain them. Here "mm" is the month while in formtime it is minutes, so one pattern cannot be
// passed through both.
QString Tdm::formdate(TDate X, const QString &wzor)
{
    const QDate d = X.toQDate();
    QString s = wzor;
    s.replace(QLatin1String("dd"), QString::number(d.day()).rightJustified(2, u'0'), Qt::CaseInsensitive);
    s.replace(QLatin1String("mm"), QString::number(d.month()).rightJustified(2, u'0'), Qt::CaseInsensitive);
    s.replace(QLatin1String("yyyy"), QString::number(d.year()), Qt::CaseInsensitive);
    s.replace(QLatin1String("rrrr"), QString::number(d.year()), Qt::CaseInsensitive);
    return s;
}

QString Tdm::formtime(TDateTime X, const QString &wzor)
{
    // Clamping to one day keeps the hour within 0 to 23; 45296000 ms gives 12:34:56.
    const int secs = qBound(0, X.msecs, 86399999) / 1000;
    auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    QString s = wzor;
    s.replace(QLatin1String("ss"), two(secs % 60), Qt::CaseInsensitive);
    s.replace(QLatin1String("mm"), two(secs / 60 % 60), Qt::CaseInsensitive);
    s.replace(QLatin1String("hh"), two(secs / 3600), Qt::CaseInsensitive);
    s.replace(QLatin1String("gg"), two(secs / 3600), Qt::CaseInsensitive);
    return s;
}

QString Tdm::make_adres(const QString &kod, const QString &miasto, const QString &ulica,
                        const QString &nr_domu, const QString &nr_lokalu)
{
    // The outer trim removes the joining blank when either the code or the town is empty.
    QString out = trimmed(trimmed(kod) + u' ' + miasto);
    if (!trimmed(ulica).isEmpty())
        out += QStringLiteral(", ") + trimmed(ulica);
    if (!trimmed(nr_domu).isEmpty())
        out += u' ' + trimmed(nr_domu);
    if (!trimmed(nr_lokalu).isEmpty())
        out += u'/' + trimmed(nr_lokalu);
    return out;
}

int Tdm::mc2kwartal(int mc)
{
    if (mc < 1 || mc > 12)
        return -1;
    // Integer division groups the months by three: 3 gives 2 / 3 + 1 = 1, 4 gives 2 and 12 gives
    // 4.
    return (mc - 1) / 3 + 1;
}

bool Tdm::winnymmcu(TDate d1, TDate d2)
{
    const QDate a = d1.toQDate();
    const QDate b = d2.toQDate();
    return a.year() != b.year() || a.month() != b.month();
}

bool Tdm::emailok(const QString &email)
{
    const QString t = trimmed(email);
    if (t.isEmpty())
        return false;
    const qsizetype a = t.indexOf(u'@') + 1;
    if (a < 2)
        return false;
    if (t.indexOf(u'@', a) >= 0)
        return false;
    const qsizetype d = t.lastIndexOf(u'.') + 1;
    // Refuses a missing dot, a last dot before the @ and one directly after it, as in "a@.c".
    if (d <= a + 1)
        return false;
    return d != t.size();
}

bool Tdm::regon_ok(const QString &ss)
{
    return regonPoprawny(ss);
}

rnip Tdm::rozbijnip(const QString &nip, int rok)
{
    const QString t = trimmed(nip).toUpper().remove(u' ');
    const QString p = t.left(2);
    rnip r;
    // The prefix is split off only when kraj_ue accepts it for the year rok; otherwise its letters
    // stay in cyfry and kraj is left unset.
    if (kraj_ue(p, rok)) {
        r.kraj = p;
        r.cyfry = withoutChars(t.mid(2, 30), QStringLiteral("-_"));
        return r;
    }
    // Government departments and health authorities carried GD and HA in
    // place of the digits; they were British numbers.
    if ((p == QLatin1String("GD") || p == QLatin1String("HA")) && kraj_ue(QStringLiteral("GB"), rok)) {
        r.kraj = QStringLiteral("GB");
        // Unlike the country branch, this keeps the whole text, since GD or HA is part of the
        // number itself.
        r.cyfry = withoutChars(t, QStringLiteral("-_"));
        return r;
    }
    r.cyfry = withoutChars(t, QStringLiteral("-_"));
    return r;
}

// Rewrites a loosely typed date in the order of kPolishShortDate. It does not test the calendar;
// sprawdzdate does that.
QString Tdm::stringdaty(const QString &nasza)
{
    static const QString fallback = QStringLiteral("1.1.1");
    QString kept;
    int separators = 0;
    for (QChar c : nasza) {
        if (c == u'.' || c == u',' || c == u'/' || c == u'-') {
            // Two separators make three parts; whatever follows a third is dropped.
            if (++separators == 3)
                break;
            kept += u'.';
        } else if (isAsciiDigit(c)) {
            kept += c;
        }
    }
    const QStringList parts = kept.split(u'.');
    if (parts.size() < 3)
        return fallback;
    QString D = parts.at(0);
    const QString M = parts.at(1);
    QString Y = parts.at(2);
    bool okD = false, okY = false;
    const int d = D.toInt(&okD);
    const int y = Y.toInt(&okY);
    if (!okD || !okY)
        return fallback;
    // A first part too large for a day, with a last part that could be one, means the year was
    // typed first: "2024-03-05" has 2024 and 5 exchanged.
    if (d >= 32 && y < 32)
        std::swap(D, Y);

    QString out = QString::fromLatin1(tdm_p::kPolishShortDate);
    // Replaces width characters from the first occurrence of the letter, so the pattern must hold
    // a four-character year and two-character month and day. The values are digits, so an inserted
    // one cannot be mistaken for a letter still to be found.
    auto put = [&out](QChar letter, int width, const QString &value) {
        const qsizetype at = out.indexOf(letter, 0, Qt::CaseInsensitive);
        if (at < 0)
            return false;
        out.replace(at, width, value);
        return true;
    };
    if (!put(u'Y', 4, Y) || !put(u'M', 2, M) || !put(u'D', 2, D))
        return fallback;
    return out;
}

bool Tdm::sprawdzdate(const QString &datadospr)
{
    const QString format = QString::fromLatin1(tdm_p::kPolishShortDate).toUpper();
    const qsizetype s1 = datadospr.indexOf(kDateSeparator);
    const qsizetype s2 = s1 < 0 ? -1 : datadospr.indexOf(kDateSeparator, s1 + 1);
    QString part[3];
    if (s1 < 0) {
        part[0] = datadospr;
    } else if (s2 < 0) {
        part[0] = datadospr.left(s1);
        part[1] = datadospr.mid(s1 + 1);
    } else {
        part[0] = datadospr.left(s1);
        part[1] = datadospr.mid(s1 + 1, s2 - s1 - 1);
        // Everything after the second separator lands here, so a third one fails the digit test
        // below.
        part[2] = datadospr.mid(s2 + 1);
    }
    int value[3];
    for (int i = 0; i < 3; ++i) {
        for (QChar c : part[i])
            if (!isAsciiDigit(c))
                return false;
        bool ok = false;
        // The leading zero lets an empty part read as 0 instead of failing in toInt; the final
        // check then refuses it, because no year, month or day is 0.
        value[i] = (QStringLiteral("0") + part[i]).toInt(&ok);
        if (!ok)
            return false;
    }
    int y, m, d;
    // The first and last letters of the pattern settle the order, and the middle part is the one
    // left over.
    if (format.startsWith(u'Y')) {
        y = value[0];
        if (format.endsWith(u'D')) {
            m = value[1];
            d = value[2];
        } else {
            d = value[1];
            m = value[2];
        }
    } else if (format.startsWith(u'D')) {
        d = value[0];
        if (format.endsWith(u'Y')) {
            m = value[1];
            y = value[2];
        } else {
            y = value[1];
            m = value[2];
        }
    } else {
        m = value[0];
        if (format.endsWith(u'Y')) {
            d = value[1];
            y = value[2];
        } else {
            y = value[1];
            d = value[2];
        }
    }
    return y >= 1 && y <= 9999 && QDate::isValid(y, m, d);
}

// The number is all digits of wer times 100 plus the place of its last small letter in the
// alphabet: "2.15b" gives 21500 + 2 = 21502. Dots carry no weight.
std::optional<int64_t> Tdm::wylicz_ver(const QString &wer)
{
    constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
    QString digits = stringcyfrowy(wer);
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    int64_t n = 0;
    for (QChar c : digits) {
        n = n * 10 + (c.unicode() - u'0');
        if (n > kLimit)
            return std::nullopt;
    }
    // The largest n that passes is 21474836; with 26 added for "z" the result is 2147483626, still
    // within 32 bits.
    if (n * 100 > kLimit)
        return std::nullopt;
    int64_t result = n * 100;
    for (qsizetype i = wer.size() - 1; i >= 0; --i) {
        const char16_t c = wer.at(i).unicode();
        if (c >= u'a' && c <= u'z') {
            result += c - 96;
            break;
        }
    }
    return result;
}

// value() yields an empty string for a missing part, which reads as 0. Letters inside a part are
// ignored and parts past the second are not used: "3.12b.4" gives 3 and 12.
rwer Tdm::ver_segmenty(const QString &wer)
{
    const QStringList parts = wer.split(u'.');
    auto read = [](const QString &part) {
        bool ok = false;
        const int v = stringcyfrowy(part).toInt(&ok);
        return ok ? v : 0;
    };
    rwer r;
    r.segm_a = read(parts.value(0));
    r.segm_b = read(parts.value(1));
    return r;
}

// When both sums are below a hundredth the answer is 100, whatever struktura holds. Otherwise
// struktura decides, and -1 reports that it is absent.
int Tdm::struKosztowZSum(Money sumaKI, Money sumaT, std::optional<int> struktura)
{
    const Money prog = Money::fromRaw(90); // 0.009
    if (sumaKI.abs() > prog || sumaT.abs() > prog)
        return struktura.value_or(-1);
    return 100;
}

std::optional<std::pair<QString, TColor>> Tdm::ostrzezeniePozniejszychWpisow(TDate ostatni, int rok, int mc)
{
    const QDate first(rok, mc, 1);
    if (!first.isValid())
        return std::nullopt;
    // Going to the next month and back one day gives the right end for any length: February 2024
    // ends on the 29th.
    const TDate koniec = TDate::fromQDate(first.addMonths(1).addDays(-1));
    if (ostatni <= koniec)
        return std::nullopt;
    if (ostatni - koniec >= 20) {
        const QDate l = ostatni.toQDate();
        // Counting in months carries over the year end: January 2024 against December 2023 gives
        // 1, not a negative number.
        const int ahead = (l.year() * 12 + l.month()) - (rok * 12 + mc);
        if (ahead > 1)
            return std::pair{QStringLiteral("UWAGA: są księgowania w następnych miesiącach"), clFuchsia};
        return std::pair{QStringLiteral("UWAGA: są księgowania w następnym miesiącu"), clYellow};
    }
    // The colour the check always used: red 102, green 153, blue 187.
    return std::pair{QStringLiteral("UWAGA: rozpoczęto księgowanie w następnym miesiącu"), TColor(0x6699BB)};
}

} // namespace vimo
