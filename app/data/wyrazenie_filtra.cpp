/*
 * Turns the text of a row filter, such as "price > 10 and name like '%ab%'", into a tree of
 * conditions and tests rows against it. kompilujFiltr hands the text to Parser, which resolves
 * field names to column indexes, works out conditions made of literals alone and reads each
 * literal as text, number, date and time before any row is seen. The resulting Wyrazenie owns the
 * tree and walks it for each row, choosing the comparison by the type of the value it finds. Bad
 * syntax, unknown fields and literals that do not suit their field are thrown as DataSetError
 * while parsing, so evaluation has no errors to report. The text and number helpers at the top
 * serve both phases, and both must fold letter case the same way.
 */
#include "wyrazenie_filtra.h"

#include <QChar>

#include <bit>
#include <cstdint>
#include <cstring>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vimo::dane {

namespace {

using Int = __int128;

// ---------------------------------------------------------------- text ----

enum class Litery { bezZmian, male, wielkie };

// One code point goes in and one comes out, so lengths counted in characters survive the change of
// case; a letter whose upper case takes two characters, such as "ß", stays as it is.
char32_t zmienLitere(char32_t c, Litery l)
{
    // ASCII is settled here without the Unicode tables: the two cases lie 32 apart, so 'K' (75)
    // becomes 'k' (107).
    if (c < 0x80) {
        if (l == Litery::male && c >= 'A' && c <= 'Z')
            return c + 32;
        if (l == Litery::wielkie && c >= 'a' && c <= 'z')
            return c - 32;
        return c;
    }
    switch (l) {
    case Litery::male: return QChar::toLower(c);
    case Litery::wielkie: return QChar::toUpper(c);
    case Litery::bezZmian: break;
    }
    return c;
}

// One UTF-8 code point from s at i; a broken sequence reads as its first byte.
char32_t dekoduj(std::string_view s, size_t &i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    auto cont = [&](size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
    if (b < 0x80) {
        ++i;
        return b;
    }
    if ((b & 0xE0) == 0xC0 && cont(1)) {
        // The lead byte gives the high bits and each following byte six more: C5 82 gives 5 << 6 |
        // 2 = 322, which is "ł".
        const char32_t c = ((b & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
        i += 2;
        return c;
    }
    if ((b & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        const char32_t c = ((b & 0x0F) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3F) << 6)
            | (static_cast<unsigned char>(s[i + 2]) & 0x3F);
        i += 3;
        return c;
    }
    if ((b & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
        const char32_t c = ((b & 0x07) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3F) << 12)
            | ((static_cast<unsigned char>(s[i + 2]) & 0x3F) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3F);
        i += 4;
        return c;
    }
    ++i;
    return b;
}

// Trimming removes blanks and control characters, as the platform's trim does.
std::string_view przytnij(std::string_view s, bool lewo, bool prawo)
{
    if (lewo)
        while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
            s.remove_prefix(1);
    if (prawo)
        while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
            s.remove_suffix(1);
    return s;
}

std::u32string naZnaki(std::string_view s, Litery l)
{
    std::u32string w;
    // A character takes at least one byte, so the byte count is enough room for the result.
    w.reserve(s.size());
    for (size_t i = 0; i < s.size();)
        w.push_back(zmienLitere(dekoduj(s, i), l));
    return w;
}

std::string naUtf8(const std::u32string &s)
{
    return QString::fromUcs4(s.data(), qsizetype(s.size())).toStdString();
}

// What the text functions made of a field's value.
struct Widok
{
    std::string_view tekst;
    Litery litery = Litery::bezZmian;
};

// <0, 0, >0; with `dlugosc` >= 0 only that many characters of a are compared
// (the partial compare of a literal ending in "*").
int porownajTekst(const Widok &a, const std::u32string &b, long dlugosc)
{
    size_t i = 0;
    size_t j = 0;
    long n = 0;
    while (true) {
        // Must come before the test for the end of either text. For "Kow*" b is "Kow" and dlugosc
        // is 3: "Kowalski" agrees in three characters and stops here as equal, while the end test
        // would call it greater. "Ko" runs out earlier and is less.
        if (dlugosc >= 0 && n == dlugosc)
            return 0;
        const bool koniecA = i >= a.tekst.size();
        const bool koniecB = j >= b.size();
        if (koniecA || koniecB)
            return koniecA && koniecB ? 0 : (koniecA ? -1 : 1);
        const char32_t ca = zmienLitere(dekoduj(a.tekst, i), a.litery);
        const char32_t cb = b[j++];
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++n;
    }
}

// "%x%" with x of plain ASCII: a search that compares bytes and decodes
// only the characters outside ASCII. The quick search asks this of every
// text column of every row; decoding each character and stepping back
// through the pattern was most of a keystroke's time. A letter outside ASCII
// is still decoded and its case changed, as it may turn into one inside it
// (the Kelvin sign lowers to "k").
template<Litery L> char32_t literaAscii(unsigned char b)
{
    if constexpr (L == Litery::male)
        return b >= 'A' && b <= 'Z' ? b + 32 : b;
    else if constexpr (L == Litery::wielkie)
        return b >= 'a' && b <= 'z' ? b - 32 : b;
    else
        return b;
}

// Where a match may begin in 8 bytes of text: the high bit of each byte that
// is the pattern's first letter in either case (or, now and then, a byte
// that merely looks so: every candidate is checked in full), and of each byte
// that begins a character outside ASCII, which may change case into the
// letter. A byte that continues a character never begins one.
inline uint64_t poczatkiDopasowania(uint64_t v, uint64_t pierwszaWObuWielkosciach)
{
    constexpr uint64_t jedynki = 0x0101010101010101ULL;
    constexpr uint64_t wysokie = 0x8080808080808080ULL;
    // Setting bit 0x20 merges the two cases of a letter: for 'k' (6B), a 'K' (4B) becomes 6B and
    // the xor leaves zero in its byte.
    const uint64_t x = (v | 0x2020202020202020ULL) ^ pierwszaWObuWielkosciach;
    // The lowest marked byte of a zero is exact; those above it may be false
    // marks, which the check in full turns down.
    const uint64_t zera = (x - jedynki) & ~x & wysokie;
    // The shift brings bit 6 of each byte under bit 7, so a mark remains where both are set, that
    // is, for bytes from C0 up.
    const uint64_t wiodace = v & (v << 1) & wysokie;
    return zera | wiodace;
}

// The letter case is a parameter of the template so that the loop over the
// bytes changes it without a call or a branch on the kind. The quick search
// asks this of every text column of every row it filters: the text is read
// eight bytes at a time, and only the places where a match may begin are
// looked at one character after another.
template<Litery L> bool zawieraAsciiW(std::string_view t, const std::u32string &wzor, size_t n)
{
    const auto znak = [&](size_t &k) -> char32_t {
        const auto b = static_cast<unsigned char>(t[k]);
        if (b < 0x80) {
            ++k;
            return literaAscii<L>(b);
        }
        return zmienLitere(dekoduj(t, k), L);
    };
    // Every character takes at least one byte: a match beginning beyond
    // `ostatni` would run past the end.
    const size_t ostatni = t.size() - n;
    // Compares from byte i of the whole text, not of the eight bytes just loaded, so a match that
    // crosses from one block into the next is found. The j + 1 skips the pattern's leading "%".
    const auto pasujeOd = [&](size_t i) {
        size_t k = i;
        size_t j = 0;
        while (j < n && k < t.size() && znak(k) == wzor[j + 1])
            ++j;
        return j == n;
    };
    const auto pierwsza = static_cast<unsigned char>(wzor[1] | 0x20);
    // The multiplication copies the byte into all eight places: 6B becomes 6B6B6B6B6B6B6B6B.
    const uint64_t wzorzec = pierwsza * 0x0101010101010101ULL;
    size_t i = 0;
    // The marks are read from the lowest byte up: the first in memory only
    // on a little-endian machine; elsewhere the loop below does it all.
    for (; std::endian::native == std::endian::little && i + 8 <= t.size() && i <= ostatni; i += 8) {
        uint64_t v;
        // memcpy reads eight bytes from any address; a cast pointer would need alignment and break
        // the aliasing rules.
        std::memcpy(&v, t.data() + i, 8);
        // m & (m - 1) clears the lowest mark, so the candidates come in the order of the text.
        for (uint64_t m = poczatkiDopasowania(v, wzorzec); m != 0; m &= m - 1) {
            // A mark sits in bit 7 of its byte: the third byte is marked at bit 23, and 23 / 8 = 2
            // gives its offset.
            const size_t k = i + size_t(std::countr_zero(m)) / 8;
            // Later marks lie further on still, so once one candidate is beyond `ostatni` no match
            // is left to find.
            if (k > ostatni)
                return false;
            if (pasujeOd(k))
                return true;
        }
    }
    // Takes the starts left over when fewer than eight bytes remain, with the same choice of
    // candidates: the first letter in either case, or a byte that begins a longer character.
    for (; i <= ostatni; ++i) {
        const auto b = static_cast<unsigned char>(t[i]);
        const bool mozliwy = b < 0x80 ? (b | 0x20) == pierwsza : b >= 0xC0;
        if (mozliwy && pasujeOd(i))
            return true;
    }
    return false;
}

// Whether a pattern is "%x%" with x of plain ASCII; read once per filter.
bool wzorZawieraAscii(const std::u32string &wzor)
{
    // The minimum of three characters guarantees that x is not empty, so wzor[1] is a character to
    // search for and not the closing "%". "%%" is left to the general matching.
    if (wzor.size() < 3 || wzor.front() != U'%' || wzor.back() != U'%')
        return false;
    for (size_t j = 1; j + 1 < wzor.size(); ++j)
        if (wzor[j] >= 0x80 || wzor[j] == U'%')
            return false;
    return true;
}

// Picks the template for the case once per text, so that the inner loops need not ask. The pattern
// must have passed wzorZawieraAscii.
bool zawieraAscii(const Widok &a, const std::u32string &wzor)
{
    const size_t n = wzor.size() - 2;
    // A shorter text cannot match, and without this test t.size() - n would wrap around to a huge
    // number.
    if (a.tekst.size() < n)
        return false;
    switch (a.litery) {
    case Litery::male: return zawieraAsciiW<Litery::male>(a.tekst, wzor, n);
    case Litery::wielkie: return zawieraAsciiW<Litery::wielkie>(a.tekst, wzor, n);
    case Litery::bezZmian: break;
    }
    return zawieraAsciiW<Litery::bezZmian>(a.tekst, wzor, n);
}

// "%" matches any run of characters, everything else itself.
bool pasuje(const Widok &a, const std::u32string &wzor, bool asciiZawiera)
{
    if (asciiZawiera)
        return zawieraAscii(a, wzor);
    size_t s = 0;
    size_t p = 0;
    size_t gwiazda = std::u32string::npos;
    size_t powrot = 0;
    while (s < a.tekst.size()) {
        if (p < wzor.size() && wzor[p] == U'%') {
            gwiazda = p++;
            powrot = s;
            continue;
        }
        size_t nast = s;
        const char32_t c = zmienLitere(dekoduj(a.tekst, nast), a.litery);
        if (p < wzor.size() && wzor[p] == c) {
            ++p;
            s = nast;
            continue;
        }
        if (gwiazda == std::u32string::npos)
            return false;
        p = gwiazda + 1;
        // Decoded for its effect on `powrot` alone: the step is one whole character, never into
        // the middle of one.
        dekoduj(a.tekst, powrot);
        s = powrot;
    }
    // The text is used up, and a "%" may stand for nothing, so those remaining at the end of the
    // pattern are passed over. Any other character left over means no match.
    while (p < wzor.size() && wzor[p] == U'%')
        ++p;
    return p == wzor.size();
}

// -------------------------------------------------------------- numbers ----

// An exact decimal: value × 10^-skala.
struct Liczba
{
    Int c = 0;
    int skala = 0;
};

// Gives 1 for n of zero or less. 10^38 is the largest power that fits the type.
Int potega10Int(int n)
{
    Int p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

int porownajLiczby(const Liczba &a, const Liczba &b)
{
    Int x = a.c;
    Int y = b.c;
    if (a.skala < b.skala)
        x *= potega10Int(b.skala - a.skala);
    else if (b.skala < a.skala)
        y *= potega10Int(a.skala - b.skala);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Used where the other side is a double already, as the result may be rounded.
double naDouble(const Liczba &l)
{
    return static_cast<double>(l.c) / static_cast<double>(potega10Int(l.skala));
}

// Optional sign, digits, optionally "," or "." and more digits; blanks around allowed.
std::optional<Liczba> czytajLiczbe(QStringView t)
{
    t = t.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool minus = false;
    qsizetype i = 0;
    if (t[0] == u'-' || t[0] == u'+') {
        minus = t[0] == u'-';
        ++i;
    }
    Liczba l;
    int cyfr = 0;
    bool separator = false;
    for (; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch >= u'0' && ch <= u'9') {
            if (cyfr >= 18) // beyond what a column holds; keeps comparisons within 128 bits
                return std::nullopt;
            l.c = l.c * 10 + (ch.unicode() - u'0');
            // Leading zeros before the separator do not count towards the 18 digits, so "0007" has
            // one. Zeros after it do count, because each raises the scale and with it the power of
            // ten a comparison multiplies by.
            if (l.c != 0 || separator)
                ++cyfr;
            if (separator)
                ++l.skala;
        } else if ((ch == u',' || ch == u'.') && !separator) {
            separator = true;
        } else {
            return std::nullopt;
        }
    }
    if (cyfr == 0 && l.c == 0) {
        // "0", "0,00" are numbers; "", "-", "," are not
        bool cyfra = false;
        for (const QChar ch : t)
            cyfra = cyfra || (ch >= u'0' && ch <= u'9');
        if (!cyfra)
            return std::nullopt;
    }
    if (minus)
        l.c = -l.c;
    return l;
}

// ---------------------------------------------------------------- dates ----

bool dwieCyfry(QStringView t, qsizetype &i, int &w, int min, int max)
{
    int n = 0;
    w = 0;
    while (i < t.size() && n < max && t[i] >= u'0' && t[i] <= u'9') {
        w = w * 10 + (t[i].unicode() - u'0');
        ++i;
        ++n;
    }
    return n >= min;
}

// Reads a date from i on and leaves i after it, so that a time may follow; whether anything may
// remain is the caller's affair. On failure i may already have moved.
std::optional<db::Date> dataZ(QStringView t, qsizetype &i)
{
    db::Date d;
    const qsizetype start = i;
    int a = 0;
    if (!dwieCyfry(t, i, a, 1, 4))
        return std::nullopt;
    // The length of the first run of digits chooses the form: "2024-3-5" starts with four and is
    // year first, "5.3.2024" starts with one and is day first. A run of three fits neither.
    if (i - start == 4) { // yyyy-mm-dd
        d.year = a;
        if (i >= t.size() || t[i] != u'-')
            return std::nullopt;
        ++i;
        if (!dwieCyfry(t, i, d.month, 1, 2) || i >= t.size() || t[i] != u'-')
            return std::nullopt;
        ++i;
        if (!dwieCyfry(t, i, d.day, 1, 2))
            return std::nullopt;
    } else if (i - start <= 2) { // d.M.yyyy
        d.day = a;
        if (i >= t.size() || t[i] != u'.')
            return std::nullopt;
        ++i;
        if (!dwieCyfry(t, i, d.month, 1, 2) || i >= t.size() || t[i] != u'.')
            return std::nullopt;
        ++i;
        const qsizetype r = i;
        if (!dwieCyfry(t, i, d.year, 4, 4) || i - r != 4)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!d.isValid() || d.year < 1)
        return std::nullopt;
    return d;
}

// Hours may have one digit, minutes and seconds need two, and seconds may be left out: "7:05" is
// read, "7:5" is not. As with dataZ, i is left after the part that was read.
std::optional<db::Time> czasZ(QStringView t, qsizetype &i)
{
    db::Time c;
    if (!dwieCyfry(t, i, c.hour, 1, 2) || i >= t.size() || t[i] != u':')
        return std::nullopt;
    ++i;
    if (!dwieCyfry(t, i, c.minute, 2, 2))
        return std::nullopt;
    if (i < t.size() && t[i] == u':') {
        ++i;
        if (!dwieCyfry(t, i, c.second, 2, 2))
            return std::nullopt;
    }
    if (c.hour > 23 || c.minute > 59 || c.second > 59)
        return std::nullopt;
    return c;
}

// ------------------------------------------------------------ the tree ----

enum class Op { eq, ne, lt, le, gt, ge };

// Turns a three-way result (negative, zero, positive) into the answer for one operator, so each
// kind of value needs a single ordering and not six comparisons.
bool wynik(Op op, int r)
{
    switch (op) {
    case Op::eq: return r == 0;
    case Op::ne: return r != 0;
    case Op::lt: return r < 0;
    case Op::le: return r <= 0;
    case Op::gt: return r > 0;
    case Op::ge: return r >= 0;
    }
    return false;
}

// For operands that change sides, not for negation: 5 < x becomes x > 5, while = and <> stay as
// they are.
Op odwroc(Op op)
{
    switch (op) {
    case Op::lt: return Op::gt;
    case Op::le: return Op::ge;
    case Op::gt: return Op::lt;
    case Op::ge: return Op::le;
    default: return op;
    }
}

// A literal with every reading it allows, prepared once.
struct Literal
{
    bool tekstowy = false;      // written in quotes
    std::u32string znaki;       // the text (case already folded when asked)
    long czesciowo = -1;        // characters compared when it ended in "*"
    std::optional<Liczba> liczba;
    std::optional<db::Timestamp> dataCzas;
    std::optional<db::Time> czas;
    bool zawieraAscii = false;  // a like pattern "%x%" with x of plain ASCII
};

enum class Rodzaj { tekst, liczba, data, czas, inny };

// Sets which reading a literal must have for a field. Booleans count as numbers and are compared
// as 1 and 0, so such a field takes 1 or 0 as its literal.
Rodzaj rodzajPola(TFieldType t)
{
    switch (t) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
    case TFieldType::ftWideMemo:
        return Rodzaj::tekst;
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftBoolean:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        return Rodzaj::liczba;
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
        return Rodzaj::data;
    case TFieldType::ftTime:
        return Rodzaj::czas;
    default:
        return Rodzaj::inny;
    }
}

// A field as the text functions left it.
struct PoleArg
{
    int indeks = -1;
    Litery litery = Litery::bezZmian;
    bool lewo = false, prawo = false;
    bool funkcja = false; // a text function applied: the value is read as text
};

struct Operand
{
    bool pole = false;
    PoleArg p;
    Literal lit;
};

// The field's text as the lists show it, for a text function or like applied
// to a value that is not text.
std::string tekstWartosci(const db::Value &v)
{
    if (v.holds<db::ScaledInt>()) {
        std::string s = v.toString();
        // Zeros are dropped only where there is a decimal point, or "100" would turn into "1".
        // "12.50" becomes "12,5", and "12.00" loses its point too and becomes "12".
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0')
                s.pop_back();
            if (!s.empty() && s.back() == '.')
                s.pop_back();
        }
        for (auto &c : s)
            if (c == '.')
                c = ',';
        return s;
    }
    if (v.holds<double>()) {
        std::string s = QString::number(v.toDouble(), 'g', 15).toStdString();
        for (auto &c : s)
            if (c == '.')
                c = ',';
        return s;
    }
    if (v.holds<db::Date>()) {
        const auto d = v.toDate();
        return QString::asprintf("%02d.%02d.%04d", d.day, d.month, d.year).toStdString();
    }
    if (v.holds<db::Time>()) {
        const auto t = v.toTime();
        return QString::asprintf("%02d:%02d:%02d", t.hour, t.minute, t.second).toStdString();
    }
    if (v.holds<db::Timestamp>()) {
        const auto ts = v.toTimestamp();
        QString s = QString::asprintf("%02d.%02d.%04d", ts.date.day, ts.date.month, ts.date.year);
        // A time of midnight is left out, so such a timestamp reads like a plain date.
        if (ts.time != db::Time{})
            s += QString::asprintf(" %02d:%02d:%02d", ts.time.hour, ts.time.minute, ts.time.second);
        return s.toStdString();
    }
    if (v.holds<bool>())
        return v.toBool() ? "True" : "False";
    return v.toString();
}

// One struct serves for all kinds of node; `typ` says which members count. A node owns its
// children, so the tree goes with its root.
struct Wezel
{
    enum Typ { stala, i_, lub, nie, porownanie, like, jestNull } typ = stala;
    bool prawda = false;                       // stala
    std::vector<std::unique_ptr<Wezel>> dzieci; // i_, lub, nie
    Operand a, b;                              // porownanie, like (b the pattern), jestNull (a)
    Op op = Op::eq;
    bool negacja = false;                      // like / is null: "not"
};

// Nothing changes after construction, and rows are only read, so one object can be asked about row
// after row.
class Wyrazenie final : public WyrazenieFiltra
{
public:
    Wyrazenie(std::unique_ptr<Wezel> korzen, bool bezWielkosci)
        : m_korzen(std::move(korzen)), m_bezWielkosci(bezWielkosci) {}

    bool spelnia(std::span<const db::Value> wiersz) const override { return licz(*m_korzen, wiersz); }

private:
    // An index outside the row gives a default-built value instead of reading past the end. It is
    // static so that the reference returned stays valid.
    static const db::Value &wartosc(std::span<const db::Value> w, int i)
    {
        static const db::Value brak;
        return i >= 0 && size_t(i) < w.size() ? w[size_t(i)] : brak;
    }

    // When case is ignored the literals have been folded to lower case, so the field must be too,
    // even inside upper(): otherwise upper(name) = 'ABC' would compare "ABC" with "abc".
    Litery litery(const PoleArg &p) const { return m_bezWielkosci ? Litery::male : p.litery; }

    // The logic has two values: a comparison with a NULL is false, so a "not" in front of it gives
    // true. "and" and "or" stop at the first child that decides, in the order written.
    bool licz(const Wezel &n, std::span<const db::Value> w) const
    {
        switch (n.typ) {
        case Wezel::stala:
            return n.prawda;
        case Wezel::i_:
            for (const auto &d : n.dzieci)
                if (!licz(*d, w))
                    return false;
            return true;
        case Wezel::lub:
            for (const auto &d : n.dzieci)
                if (licz(*d, w))
                    return true;
            return false;
        case Wezel::nie:
            return !licz(*n.dzieci.front(), w);
        case Wezel::jestNull: {
            const bool jest = wartosc(w, n.a.p.indeks).isNull();
            return n.negacja ? !jest : jest;
        }
        case Wezel::like:
            return likeWiersz(n, w);
        case Wezel::porownanie:
            return porownanieWiersz(n, w);
        }
        return false;
    }

    bool likeWiersz(const Wezel &n, std::span<const db::Value> w) const
    {
        bool r = false;
        if (n.a.pole) {
            const db::Value &v = wartosc(w, n.a.p.indeks);
            if (v.isNull())
                return false; // NULL like anything is not true, nor is its negation
            if (const auto s = v.text()) {
                r = pasuje({przytnij(*s, n.a.p.lewo, n.a.p.prawo), litery(n.a.p)}, n.b.lit.znaki, n.b.lit.zawieraAscii);
            } else {
                // The text needs a name of its own: the view passed to pasuje points into it.
                const std::string t = tekstWartosci(v);
                r = pasuje({przytnij(t, n.a.p.lewo, n.a.p.prawo), litery(n.a.p)}, n.b.lit.znaki, n.b.lit.zawieraAscii);
            }
        } else {
            const std::string t = naUtf8(n.a.lit.znaki);
            r = pasuje({t, m_bezWielkosci ? Litery::male : Litery::bezZmian}, n.b.lit.znaki, n.b.lit.zawieraAscii);
        }
        return n.negacja ? !r : r;
    }

    bool porownanieWiersz(const Wezel &n, std::span<const db::Value> w) const
    {
        if (n.a.pole && n.b.pole)
            return dwaPola(n, wartosc(w, n.a.p.indeks), wartosc(w, n.b.p.indeks));
        // compile() puts the field on the left
        return poleZLiteralem(n.a.p, wartosc(w, n.a.p.indeks), n.op, n.b.lit);
    }

    // The type of the value found in the row decides, not the declared type of the column. Where
    // the literal has no reading of that type the answer is false for each operator, "<>"
    // included.
    bool poleZLiteralem(const PoleArg &p, const db::Value &v, Op op, const Literal &lit) const
    {
        if (v.isNull())
            return false;
        const db::Value::View st = v.view();
        if (const auto *s = std::get_if<std::string_view>(&st))
            return wynik(op, porownajTekst({przytnij(*s, p.lewo, p.prawo), litery(p)}, lit.znaki, lit.czesciowo));
        // After a text function even a number is compared as text, so lower(n) < '9' holds for 10,
        // as "1" comes before "9".
        if (p.funkcja || v.holds<db::Bytes>()) {
            const std::string t = tekstWartosci(v);
            return wynik(op, porownajTekst({przytnij(t, p.lewo, p.prawo), litery(p)}, lit.znaki, lit.czesciowo));
        }
        if (const auto *i = std::get_if<int64_t>(&st))
            return lit.liczba && wynik(op, porownajLiczby({*i, 0}, *lit.liczba));
        if (const auto *b = std::get_if<bool>(&st))
            return lit.liczba && wynik(op, porownajLiczby({*b ? 1 : 0, 0}, *lit.liczba));
        if (const auto *d = std::get_if<db::ScaledInt>(&st))
            return lit.liczba && wynik(op, porownajLiczby({d->value, d->scale}, *lit.liczba));
        if (const auto *f = std::get_if<double>(&st)) {
            if (!lit.liczba)
                return false;
            const double x = naDouble(*lit.liczba);
            return wynik(op, *f < x ? -1 : (*f > x ? 1 : 0));
        }
        // A date counts as midnight of its day, so 5.3.2024 is less than '5.3.2024 10:00' and
        // equal to '5.3.2024'.
        if (const auto *d = std::get_if<db::Date>(&st))
            return lit.dataCzas && wynik(op, db::Timestamp{*d, {}} < *lit.dataCzas ? -1 : (db::Timestamp{*d, {}} == *lit.dataCzas ? 0 : 1));
        if (const auto *ts = std::get_if<db::Timestamp>(&st))
            return lit.dataCzas && wynik(op, *ts < *lit.dataCzas ? -1 : (*ts == *lit.dataCzas ? 0 : 1));
        if (const auto *t = std::get_if<db::Time>(&st))
            return lit.czas && wynik(op, *t < *lit.czas ? -1 : (*t == *lit.czas ? 0 : 1));
        return false;
    }

    // The types are tried from the loosest to the strictest: text if either side is text or went
    // through a function, then double if either side is one, then exact numbers, then dates with
    // timestamps, then times. Pairs that fit none of these, such as a number and a date, give
    // false.
    bool dwaPola(const Wezel &n, const db::Value &a, const db::Value &b) const
    {
        if (a.isNull() || b.isNull())
            return false;
        auto tekstowe = [](const db::Value &v) { return v.holds<std::string>(); };
        if (tekstowe(a) || tekstowe(b) || n.a.p.funkcja || n.b.p.funkcja) {
            const std::string ta = tekstowe(a) ? std::string(a.textView()) : tekstWartosci(a);
            const std::string tb = tekstowe(b) ? std::string(b.textView()) : tekstWartosci(b);
            // porownajTekst changes the case of its left side alone, so the right side is trimmed
            // and folded here in advance.
            const std::u32string znaki = naZnaki(przytnij(tb, n.b.p.lewo, n.b.p.prawo), litery(n.b.p));
            return wynik(n.op, porownajTekst({przytnij(ta, n.a.p.lewo, n.a.p.prawo), litery(n.a.p)}, znaki, -1));
        }
        auto liczba = [](const db::Value &v) -> std::optional<Liczba> {
            if (!v.holds<int64_t>() && !v.holds<bool>() && !v.holds<db::ScaledInt>())
                return std::nullopt;
            const db::ScaledInt d = v.toScaledInt(); // booleans and integers have no places
            return Liczba{d.value, d.scale};
        };
        // One double is enough to bring both sides to double; the exact comparison is kept for
        // pairs without one.
        if (a.holds<double>() || b.holds<double>()) {
            if (!(a.holds<double>() || liczba(a)) || !(b.holds<double>() || liczba(b)))
                return false;
            const double x = a.holds<double>() ? a.toDouble() : naDouble(*liczba(a));
            const double y = b.holds<double>() ? b.toDouble() : naDouble(*liczba(b));
            return wynik(n.op, x < y ? -1 : (x > y ? 1 : 0));
        }
        if (liczba(a) && liczba(b))
            return wynik(n.op, porownajLiczby(*liczba(a), *liczba(b)));
        auto chwila = [](const db::Value &v) -> std::optional<db::Timestamp> {
            if (v.holds<db::Date>())
                return db::Timestamp{v.toDate(), {}};
            if (v.holds<db::Timestamp>())
                return v.toTimestamp();
            return std::nullopt;
        };
        if (chwila(a) && chwila(b)) {
            const auto x = *chwila(a), y = *chwila(b);
            return wynik(n.op, x < y ? -1 : (x == y ? 0 : 1));
        }
        if (a.holds<db::Time>() && b.holds<db::Time>()) {
            const auto x = a.toTime(), y = b.toTime();
            return wynik(n.op, x < y ? -1 : (x == y ? 0 : 1));
        }
        return false;
    }

    std::unique_ptr<Wezel> m_korzen;
    bool m_bezWielkosci;
};

// ---------------------------------------------------------- the parser ----

struct Token
{
    enum Typ { koniec, nazwa, napis, liczba, lnawias, pnawias, op, minus } typ = koniec;
    QString tekst; // name, the string's content, the number's text, the operator
    qsizetype pozycja = 0;
};

// Nesting the parser accepts: far beyond what a filter table or a saved
// filter set writes, far below what the stack of a recursive descent holds.
constexpr int maksGlebokoscFiltra = 200;

// Recursive descent with one token of look-ahead: m_tok is the token not yet used, and each method
// leaves it on the first token after its own part. From loosest to tightest the levels are lub,
// i_, nie and warunek, so "a = 1 or b = 2 and not c = 3" groups as a = 1 or (b = 2 and (not c =
// 3)). The text and the field list are held by reference and must outlive the parser.
class Parser
{
public:
    Parser(const QString &t, const std::vector<TFieldDef> &pola, TFilterOptions o)
        : m_t(t), m_pola(pola), m_opcje(o)
    {
        nastepny();
    }

    std::unique_ptr<Wezel> calosc()
    {
        auto w = lub();
        // Without this check a valid beginning would hide what follows: "a = 1 b = 2" would pass
        // as "a = 1".
        if (m_tok.typ != Token::koniec)
            blad(QStringLiteral("unexpected '%1'").arg(m_tok.tekst));
        return w;
    }

private:
    // Every nested "(", "not" or function call goes one level deeper.
    class Zaglebienie
    {
    public:
        explicit Zaglebienie(Parser &p) : m_p(p)
        {
            if (++m_p.m_glebokosc > maksGlebokoscFiltra)
                m_p.blad(QStringLiteral("nesting deeper than %1 levels").arg(maksGlebokoscFiltra));
        }
        ~Zaglebienie() { --m_p.m_glebokosc; }
        Zaglebienie(const Zaglebienie &) = delete;
        Zaglebienie &operator=(const Zaglebienie &) = delete;

    private:
        Parser &m_p;
    };

    [[noreturn]] void blad(const QString &co) const
    {
        // The message and the filter text go in with a single arg call. Chained calls would look
        // for place markers in text already inserted, and a filter may well contain something like
        // '%1%'.
        throw DataSetError(QStringLiteral("Filter expression error at position %1: %2 in \"%3\"")
                               .arg(m_tok.pozycja + 1)
                               .arg(co, m_t)
                               .toStdString());
    }

    bool slowo(const char *s) const
    {
        return m_tok.typ == Token::nazwa && m_tok.tekst.compare(QLatin1String(s), Qt::CaseInsensitive) == 0;
    }

    // Reads the next token into m_tok and moves m_i past it. At the end of the text the fresh
    // token keeps the type `koniec`, and its position is the length of the text.
    void nastepny()
    {
        const qsizetype n = m_t.size();
        while (m_i < n && m_t[m_i].isSpace())
            ++m_i;
        m_tok = Token{};
        m_tok.pozycja = m_i;
        if (m_i >= n)
            return;
        const QChar c = m_t[m_i];
        if (c == u'(') {
            m_tok.typ = Token::lnawias;
            m_tok.tekst = c;
            ++m_i;
        } else if (c == u')') {
            m_tok.typ = Token::pnawias;
            m_tok.tekst = c;
            ++m_i;
        } else if (c == u'\'') {
            ++m_i;
            QString s;
            while (true) {
                if (m_i >= n)
                    blad(QStringLiteral("unterminated string"));
                if (m_t[m_i] == u'\'') {
                    // Two quotes in a row stand for one inside the string: 'it''s' gives it's. A
                    // single one ends it.
                    if (m_i + 1 < n && m_t[m_i + 1] == u'\'') {
                        s += u'\'';
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                s += m_t[m_i++];
            }
            m_tok.typ = Token::napis;
            m_tok.tekst = s;
        } else if (c.isDigit()) {
            const qsizetype start = m_i;
            while (m_i < n && m_t[m_i].isDigit())
                ++m_i;
            // "12,5" and "12.5": the separator belongs to the number only when a digit follows
            if (m_i + 1 < n && (m_t[m_i] == u',' || m_t[m_i] == u'.') && m_t[m_i + 1].isDigit()) {
                ++m_i;
                while (m_i < n && m_t[m_i].isDigit())
                    ++m_i;
            }
            // Refuses "12abc", which would otherwise split into a number and a name and give a
            // less clear error.
            if (m_i < n && (m_t[m_i].isLetter() || m_t[m_i] == u'_'))
                blad(QStringLiteral("malformed number"));
            m_tok.typ = Token::liczba;
            m_tok.tekst = m_t.mid(start, m_i - start);
        } else if (c.isLetter() || c == u'_') {
            const qsizetype start = m_i;
            while (m_i < n && (m_t[m_i].isLetterOrNumber() || m_t[m_i] == u'_' || m_t[m_i] == u'$'))
                ++m_i;
            m_tok.typ = Token::nazwa;
            m_tok.tekst = m_t.mid(start, m_i - start);
        } else if (c == u'=' || c == u'<' || c == u'>') {
            m_tok.typ = Token::op;
            m_tok.tekst = c;
            ++m_i;
            // The longer operators are taken whole; "<>" split in two would leave a stray ">" for
            // the operand that follows.
            if (m_i < n && ((c == u'<' && (m_t[m_i] == u'=' || m_t[m_i] == u'>')) || (c == u'>' && m_t[m_i] == u'='))) {
                m_tok.tekst += m_t[m_i];
                ++m_i;
            }
        } else if (c == u'-') {
            m_tok.typ = Token::minus;
            m_tok.tekst = c;
            ++m_i;
        } else {
            m_tok.tekst = c;
            blad(QStringLiteral("unexpected '%1'").arg(c));
        }
    }

    std::unique_ptr<Wezel> lub()
    {
        auto w = i_();
        // A lone condition is passed up without a node around it, so the tree holds only nodes
        // that combine something.
        if (!slowo("or"))
            return w;
        auto n = std::make_unique<Wezel>();
        n->typ = Wezel::lub;
        n->dzieci.push_back(std::move(w));
        while (slowo("or")) {
            nastepny();
            n->dzieci.push_back(i_());
        }
        return n;
    }

    std::unique_ptr<Wezel> i_()
    {
        auto w = nie();
        if (!slowo("and"))
            return w;
        auto n = std::make_unique<Wezel>();
        n->typ = Wezel::i_;
        n->dzieci.push_back(std::move(w));
        while (slowo("and")) {
            nastepny();
            n->dzieci.push_back(nie());
        }
        return n;
    }

    std::unique_ptr<Wezel> nie()
    {
        if (slowo("not")) {
            // Counted because nie calls itself: a long row of "not" uses the stack just as
            // brackets do.
            Zaglebienie z(*this);
            nastepny();
            auto n = std::make_unique<Wezel>();
            n->typ = Wezel::nie;
            n->dzieci.push_back(nie());
            return n;
        }
        return warunek();
    }

    // Reads a group in brackets or one condition. A "(" at this point opens a group of conditions,
    // not a bracketed operand. Whatever does not depend on a field is decided here and becomes a
    // constant.
    std::unique_ptr<Wezel> warunek()
    {
        if (m_tok.typ == Token::lnawias) {
            Zaglebienie z(*this);
            nastepny();
            auto w = lub();
            if (m_tok.typ != Token::pnawias)
                blad(QStringLiteral("')' expected"));
            nastepny();
            return w;
        }
        Operand a = operand();
        auto n = std::make_unique<Wezel>();
        if (slowo("is")) {
            nastepny();
            if (slowo("not")) {
                n->negacja = true;
                nastepny();
            }
            if (!slowo("null"))
                blad(QStringLiteral("'null' expected"));
            nastepny();
            if (!a.pole) { // a literal is never NULL
                n->typ = Wezel::stala;
                // "is null" on a literal is thus false and "is not null" true.
                n->prawda = n->negacja;
                return n;
            }
            n->typ = Wezel::jestNull;
            n->a = std::move(a);
            return n;
        }
        if (slowo("not")) {
            nastepny();
            if (!slowo("like"))
                blad(QStringLiteral("'like' expected"));
            n->negacja = true;
        }
        if (slowo("like")) {
            nastepny();
            Operand b = operand();
            if (b.pole)
                blad(QStringLiteral("a like pattern must be a string"));
            // The pattern is folded before it is classified, as folding can bring a letter from
            // outside ASCII into it and the quick search needs the final characters. It does not
            // go through przygotujLiteral, so "*" has no special meaning here, and a pattern may
            // be applied to a number or a date.
            if (m_opcje.caseInsensitive)
                b.lit.znaki = naZnaki(naUtf8(b.lit.znaki), Litery::male);
            b.lit.zawieraAscii = wzorZawieraAscii(b.lit.znaki);
            n->typ = Wezel::like;
            n->a = std::move(a);
            n->b = std::move(b);
            return n;
        }
        if (m_tok.typ != Token::op)
            blad(QStringLiteral("comparison expected"));
        const QString o = m_tok.tekst;
        nastepny();
        Op op = Op::eq;
        if (o == u"<>")
            op = Op::ne;
        else if (o == u"<")
            op = Op::lt;
        else if (o == u"<=")
            op = Op::le;
        else if (o == u">")
            op = Op::gt;
        else if (o == u">=")
            op = Op::ge;
        Operand b = operand();
        // Evaluation expects the field on the left. The swap must turn the operator with it: 5 < x
        // is stored as x > 5. Afterwards a literal on the left means that both sides are literals.
        if (!a.pole && b.pole) {
            std::swap(a, b);
            op = odwroc(op);
        }
        n->typ = Wezel::porownanie;
        n->op = op;
        if (!a.pole) { // two literals: decided now
            n->typ = Wezel::stala;
            n->prawda = stalePorownanie(a.lit, op, b.lit);
            return n;
        }
        if (!b.pole)
            przygotujLiteral(a.p, b.lit);
        n->a = std::move(a);
        n->b = std::move(b);
        return n;
    }

    // Compared as numbers when both can be read so and at least one was written without quotes: 10
    // = '10,0' is true, but '10' = '10,0' compares text and is false.
    bool stalePorownanie(const Literal &a, Op op, const Literal &b) const
    {
        if (a.liczba && b.liczba && !(a.tekstowy && b.tekstowy))
            return wynik(op, porownajLiczby(*a.liczba, *b.liczba));
        const std::string ta = naUtf8(a.znaki);
        return wynik(op, porownajTekst({ta, m_opcje.caseInsensitive ? Litery::male : Litery::bezZmian},
                                       m_opcje.caseInsensitive ? naZnaki(naUtf8(b.znaki), Litery::male) : b.znaki,
                                       b.czesciowo));
    }

    // The literal takes the field's kind; one that cannot be read in it is an error now.
    void przygotujLiteral(const PoleArg &p, Literal &lit)
    {
        const TFieldDef &def = m_pola[size_t(p.indeks)];
        // A text function makes the field's own type irrelevant, so its literal needs no number or
        // date in it.
        const Rodzaj r = p.funkcja ? Rodzaj::tekst : rodzajPola(def.type);
        const QString nazwa = QString::fromStdString(def.name);
        if (r == Rodzaj::tekst || r == Rodzaj::inny) {
            if (m_opcje.caseInsensitive)
                lit.znaki = naZnaki(naUtf8(lit.znaki), Litery::male);
            // "Kow*" becomes "Kow" with three characters to compare, so = finds what begins with
            // it, and <= lets it in as well. A lone "*" stays an ordinary character, as does the
            // star when partial comparison is turned off. The length is taken after the star is
            // gone.
            if (lit.tekstowy && !m_opcje.noPartialCompare && lit.znaki.size() > 1 && lit.znaki.back() == U'*') {
                lit.znaki.pop_back();
                lit.czesciowo = long(lit.znaki.size());
            }
            return;
        }
        if (r == Rodzaj::liczba && !lit.liczba)
            blad(QStringLiteral("'%1' is not a valid number for field '%2'").arg(naUtf8(lit.znaki).c_str(), nazwa));
        if (r == Rodzaj::data && !lit.dataCzas)
            blad(QStringLiteral("'%1' is not a valid date for field '%2'").arg(naUtf8(lit.znaki).c_str(), nazwa));
        if (r == Rodzaj::czas && !lit.czas)
            blad(QStringLiteral("'%1' is not a valid time for field '%2'").arg(naUtf8(lit.znaki).c_str(), nazwa));
    }

    // Names are compared without regard to case, and where two differ in case alone the first one
    // wins.
    int indeksPola(const QString &nazwa) const
    {
        for (size_t i = 0; i < m_pola.size(); ++i)
            if (QString::fromStdString(m_pola[i].name).compare(nazwa, Qt::CaseInsensitive) == 0)
                return int(i);
        throw DataSetError("Field '" + nazwa.toStdString() + "' not found");
    }

    // Tries each reading and keeps those that succeed; whether the one needed is there is settled
    // once the field is known. Dates and times come from quoted text alone.
    Literal literalZ(const QString &tekst, bool tekstowy)
    {
        Literal l;
        l.tekstowy = tekstowy;
        l.znaki = tekst.toStdU32String();
        l.liczba = czytajLiczbe(tekst);
        if (tekstowy) {
            if (auto dc = czytajDateCzasFiltra(tekst))
                l.dataCzas = dc;
            if (auto c = czytajCzasFiltra(tekst))
                l.czas = c;
            else if (l.dataCzas)
                l.czas = l.dataCzas->time;
        }
        return l;
    }

    // Reads a string, a number with an optional minus, a field name, or a text function around
    // another operand. Inner functions are worked out first, as the call for the inner operand
    // returns before the outer one is applied.
    Operand operand()
    {
        Operand o;
        if (m_tok.typ == Token::napis) {
            o.lit = literalZ(m_tok.tekst, true);
            nastepny();
            return o;
        }
        if (m_tok.typ == Token::minus || m_tok.typ == Token::liczba) {
            QString t;
            if (m_tok.typ == Token::minus) {
                nastepny();
                if (m_tok.typ != Token::liczba)
                    blad(QStringLiteral("number expected"));
                t = u'-';
            }
            t += m_tok.tekst;
            o.lit = literalZ(t, false);
            // The tokenizer accepts digits of other scripts and numbers of any length, while
            // czytajLiczbe takes 0 to 9 and at most 18 digits, so a number token can still fail
            // here.
            if (!o.lit.liczba)
                blad(QStringLiteral("malformed number"));
            nastepny();
            return o;
        }
        if (m_tok.typ != Token::nazwa)
            blad(m_tok.typ == Token::koniec ? QStringLiteral("unexpected end") : QStringLiteral("unexpected '%1'").arg(m_tok.tekst));
        const QString nazwa = m_tok.tekst;
        nastepny();
        // A name followed by "(" is a function, any other is a field.
        if (m_tok.typ != Token::lnawias) {
            o.pole = true;
            o.p.indeks = indeksPola(nazwa);
            return o;
        }
        // one of the text functions over one value
        const QString f = nazwa.toLower();
        if (f != u"lower" && f != u"upper" && f != u"trim" && f != u"trimleft" && f != u"trimright")
            blad(QStringLiteral("unknown function '%1'").arg(nazwa));
        Zaglebienie z(*this);
        nastepny();
        Operand w = operand();
        if (m_tok.typ != Token::pnawias)
            blad(QStringLiteral("')' expected"));
        nastepny();
        if (w.pole) {
            // Functions on a field are not called but noted, to be applied to each row's value.
            // The outermost change of case replaces an inner one, so upper(lower(x)) is upper
            // case, while trimming adds up: trimleft(trimright(x)) cuts both ends.
            w.p.funkcja = true;
            if (f == u"lower")
                w.p.litery = Litery::male;
            else if (f == u"upper")
                w.p.litery = Litery::wielkie;
            else {
                w.p.lewo = w.p.lewo || f == u"trim" || f == u"trimleft";
                w.p.prawo = w.p.prawo || f == u"trim" || f == u"trimright";
            }
            return w;
        }
        // a function of a literal is worked out now
        std::string s = naUtf8(w.lit.znaki);
        if (f == u"lower" || f == u"upper")
            s = naUtf8(naZnaki(s, f == u"lower" ? Litery::male : Litery::wielkie));
        else
            s = std::string(przytnij(s, f != u"trimright", f != u"trimleft"));
        Operand r;
        // The result counts as quoted text and gets its readings anew, so trim(' 5.3.2024 ') can
        // still be compared with a date field.
        r.lit = literalZ(QString::fromStdString(s), true);
        return r;
    }

    const QString &m_t;
    const std::vector<TFieldDef> &m_pola;
    TFilterOptions m_opcje;
    qsizetype m_i = 0;
    Token m_tok;
    int m_glebokosc = 0;
};

} // namespace

// The whole text must be a date: dataZ stops after the year, so the check of i is what refuses
// "5.3.2024 10:00" or a fifth digit in the year.
std::optional<db::Date> czytajDateFiltra(QStringView tekst)
{
    tekst = tekst.trimmed();
    qsizetype i = 0;
    auto d = dataZ(tekst, i);
    if (!d || i != tekst.size())
        return std::nullopt;
    return d;
}

std::optional<db::Time> czytajCzasFiltra(QStringView tekst)
{
    tekst = tekst.trimmed();
    qsizetype i = 0;
    auto c = czasZ(tekst, i);
    if (!c || i != tekst.size())
        return std::nullopt;
    return c;
}

// A date alone is accepted and means midnight. A time must be parted from the date by white space,
// and nothing may follow it.
std::optional<db::Timestamp> czytajDateCzasFiltra(QStringView tekst)
{
    tekst = tekst.trimmed();
    qsizetype i = 0;
    auto d = dataZ(tekst, i);
    if (!d)
        return std::nullopt;
    db::Timestamp ts{*d, {}};
    if (i == tekst.size())
        return ts;
    if (!tekst[i].isSpace())
        return std::nullopt;
    while (i < tekst.size() && tekst[i].isSpace())
        ++i;
    auto c = czasZ(tekst, i);
    if (!c || i != tekst.size())
        return std::nullopt;
    ts.time = *c;
    return ts;
}

// Throws DataSetError when the text cannot be compiled. The tree holds its own copies of the
// literals and column indexes, so neither `tekst` nor `pola` is needed after the return, but a
// changed order of columns calls for compiling anew.
std::unique_ptr<WyrazenieFiltra> kompilujFiltr(const QString &tekst, const std::vector<TFieldDef> &pola,
                                               TFilterOptions opcje)
{
    if (tekst.trimmed().isEmpty()) { // no condition: every row
        auto w = std::make_unique<Wezel>();
        w->prawda = true;
        return std::make_unique<Wyrazenie>(std::move(w), false);
    }
    Parser p(tekst, pola, opcje);
    // The option goes to both sides: the parser folds the literals with it and the expression
    // folds the row values. If the two differed, a literal in lower case would meet text left as
    // it was.
    return std::make_unique<Wyrazenie>(p.calosc(), opcje.caseInsensitive);
}

} // namespace vimo::dane
