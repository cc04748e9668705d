#include "tekst_utf8.h"

#include "czytniki_p.h"
#include "odmowa_schematu.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

namespace vimo::import::czytniki_p {

namespace {

// The longest XML declaration read to find the file's encoding; one that
// does not end within it is no declaration the formats write.
constexpr size_t kMaksDeklaracji = 64 * 1024;

bool bialy(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string wielkimi(std::string_view t)
{
    std::string w(t);
    for (char &c : w)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return w;
}

bool nazwaUtf8(const std::string &n)
{
    return n == "UTF-8" || n == "UTF8";
}

// The names XML and the parser give UTF-16, and those of the encodings of
// four bytes a character: none of them can be the encoding of a text whose
// declaration reads as bytes.
bool nazwaUtf16(const std::string &n)
{
    return n == "UTF-16" || n == "UTF16" || n == "UTF-16LE" || n == "UTF-16BE" || n == "UCS-2" || n == "UCS2"
           || n == "ISO-10646-UCS-2";
}

bool nazwaSzeroka(const std::string &n)
{
    return nazwaUtf16(n) || n.starts_with("UTF-32") || n.starts_with("UTF32") || n == "UCS-4" || n == "UCS4"
           || n == "ISO-10646-UCS-4";
}

// The longest name of an encoding, as names are registered.
constexpr size_t kMaksNazwyKodowania = 40;

// Whether `n` is written as XML writes the name of an encoding (a letter,
// then letters, digits, ".", "_" and "-"), no longer than any name is; an
// empty one is a declaration without it.
bool nazwaKodowania(std::string_view n)
{
    const auto litera = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (n.empty())
        return true;
    if (n.size() > kMaksNazwyKodowania || !litera(n[0]))
        return false;
    return std::all_of(n.begin(), n.end(), [&](char c) {
        return litera(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    });
}

// A declared name as a refusal quotes it: its first characters, each one
// that does not print as "?", and "…" for what is left out.
QString cytatNazwy(std::string_view n)
{
    QString t;
    for (const char c : n.substr(0, kMaksNazwyKodowania))
        t += c >= 0x20 && c < 0x7F ? QChar::fromLatin1(c) : QChar(u'?');
    return n.size() > kMaksNazwyKodowania ? t + QChar(u'…') : t;
}

// The XML declaration that a text begins with, read from `a`, its first
// characters while they are ASCII (`caly`: nothing more of them follows).
struct Deklaracja
{
    bool jest = false;
    size_t koniec = std::string_view::npos;     // past its "?>", when it is closed
    // Its encoding's value, when it names one.
    size_t kodowanie = 0, dlugosc = 0;
    bool maKodowanie = false;
};

// Nothing when more of the text is needed to tell.
std::optional<Deklaracja> deklaracja(std::string_view a, bool caly)
{
    constexpr std::string_view xml = "<?xml";
    if (a.size() < xml.size() + 1) {
        if (!caly && xml.starts_with(a.substr(0, std::min(a.size(), xml.size()))))
            return std::nullopt;
        return Deklaracja{};
    }
    if (!a.starts_with(xml) || !bialy(a[xml.size()]))
        return Deklaracja{};
    Deklaracja d;
    d.jest = true;
    const size_t k = a.substr(0, kMaksDeklaracji).find("?>", xml.size());
    if (k == std::string_view::npos) {
        if (!caly && a.size() < kMaksDeklaracji)
            return std::nullopt;
        return d;
    }
    d.koniec = k + 2;
    // encoding = "name" (or 'name'), after a blank; anything else is the parser's to refuse.
    const std::string_view t = a.substr(0, k);
    for (size_t i = t.find("encoding"); i != std::string_view::npos; i = t.find("encoding", i + 1)) {
        if (!bialy(t[i - 1]))
            continue;
        size_t j = i + 8;
        while (j < t.size() && bialy(t[j]))
            ++j;
        if (j >= t.size() || t[j] != '=')
            break;
        ++j;
        while (j < t.size() && bialy(t[j]))
            ++j;
        if (j >= t.size() || (t[j] != '"' && t[j] != '\''))
            break;
        const size_t z = t.find(t[j], j + 1);
        if (z == std::string_view::npos)
            break;
        d.maKodowanie = true;
        d.kodowanie = j + 1;
        d.dlugosc = z - j - 1;
        break;
    }
    return d;
}

// Where the UTF-8 of t[i, ...) stops being valid: `do_` is its end, or the
// first byte of a sequence no character is written as (`dlugosc` bytes up
// to the one that shows it); one that the text ends within is valid so far
// unless `koniec`.
struct Sprawdzenie
{
    size_t do_;
    bool blad;
    size_t dlugosc = 0;
};

Sprawdzenie poprawneUtf8(std::string_view t, size_t i, bool koniec)
{
    const size_t n = t.size();
    const auto *u = reinterpret_cast<const unsigned char *>(t.data());
    while (i < n) {
        // ASCII, eight bytes at a time: most of any file.
        while (i + 8 <= n) {
            uint64_t v;
            std::memcpy(&v, u + i, 8);
            if (v & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned c = u[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The length of the sequence and the range of its second byte (no
        // longer form of a shorter one, no surrogate, nothing past U+10FFFF).
        size_t dl = 0;
        unsigned od = 0x80, do_ = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            dl = 2;
        else if (c == 0xE0)
            dl = 3, od = 0xA0;
        else if (c == 0xED)
            dl = 3, do_ = 0x9F;
        else if (c >= 0xE1 && c <= 0xEF)
            dl = 3;
        else if (c == 0xF0)
            dl = 4, od = 0x90;
        else if (c >= 0xF1 && c <= 0xF3)
            dl = 4;
        else if (c == 0xF4)
            dl = 4, do_ = 0x8F;
        else
            return {i, true, 1};
        for (size_t k = 1; k < dl; ++k) {
            if (i + k >= n)
                return {i, koniec, k};
            const unsigned b = u[i + k];
            if (k == 1 ? (b < od || b > do_) : (b < 0x80 || b > 0xBF))
                return {i, true, k + 1};
        }
        i += dl;
    }
    return {n, false};
}

// "Bytes 0xC4 0x41 are", "Byte 0xBF is".
QString bajty(std::string_view b)
{
    QString t = b.size() == 1 ? QStringLiteral("Byte") : QStringLiteral("Bytes");
    for (const char c : b)
        t += QStringLiteral(" 0x") + QString::number(uint8_t(c), 16).toUpper().rightJustified(2, u'0');
    return t + (b.size() == 1 ? QStringLiteral(" is") : QStringLiteral(" are"));
}

} // namespace

TekstUtf8::TekstUtf8(QFile &plik) : m_plik(plik), m_rozmiar(std::max<qint64>(plik.size(), 0))
{
    // Reserved, not touched: a file refused early holds only what was read.
    m_t.resize(qsizetype(m_rozmiar));
}

TekstUtf8::~TekstUtf8()
{
    if (m_iconv)
        iconv_close(static_cast<iconv_t>(m_iconv));
}

bool TekstUtf8::czytaj(qint64 n)
{
    if (m_koniec)
        return false;
    const qint64 ile = std::min(std::max<qint64>(n, 1), m_rozmiar - m_przeczytane);
    qint64 jest = 0;
    if (ile > 0) {
        char *dokad = nullptr;
        if (m_tryb == Tryb::Przekodowanie) {
            const size_t bylo = m_surowe.size();
            m_surowe.resize(bylo + size_t(ile));
            dokad = m_surowe.data() + bylo;
        } else {
            if (m_dl + size_t(ile) > size_t(m_t.size()))
                m_t.resize(qsizetype(m_dl + size_t(ile)));
            dokad = m_t.data() + m_dl;
        }
        jest = m_plik.read(dokad, ile);
        if (jest < 0) {
            m_odmowa = m_plik.errorString();
            m_koniec = true;
            return false;
        }
        if (m_tryb == Tryb::Przekodowanie)
            m_surowe.resize(m_surowe.size() - size_t(ile - jest));
    }
    m_przeczytane += jest;
    const bool koniec = jest == 0;
    if (m_tryb == Tryb::Przekodowanie) {
        przekoduj(koniec);
    } else {
        m_dl += size_t(jest);
        if (m_tryb == Tryb::Nieznany)
            rozpoznaj(koniec);
        if (m_tryb == Tryb::Utf8)
            sprawdzUtf8(koniec);
    }
    if (koniec)
        m_koniec = true;
    return !m_koniec;
}

QByteArray TekstUtf8::wez()
{
    m_t.truncate(qsizetype(m_gotowe));
    m_dl = m_gotowe = 0;
    return std::move(m_t);
}

void TekstUtf8::bladZnaku(size_t gdzie, std::string_view b)
{
    m_odmowa = odmowaKodowania(m_kodowanie, m_deklarowane, wierszTekstu({m_t.constData(), m_dl}, gdzie),
                               (bajty(b) + QStringLiteral(" no character in ") + m_kodowanie)
                                   .toStdString());
    m_gotowe = gdzie;
    m_koniec = true;
}

void TekstUtf8::sprawdzUtf8(bool koniec)
{
    const std::string_view t(m_t.constData(), m_dl);
    const Sprawdzenie s = poprawneUtf8(t, m_gotowe, koniec);
    if (s.blad)
        bladZnaku(s.do_, t.substr(s.do_, s.dlugosc));
    else
        m_gotowe = s.do_;
}

// Found from the file's first bytes and its declaration once they are
// read (all of them by the file's end): the text stays as it is, is
// converted from then on, or the file is refused.
void TekstUtf8::rozpoznaj(bool koniec)
{
    const std::string_view t(m_t.constData(), m_dl);
    if (t.size() < 4 && !koniec)
        return;
    const auto odmow = [&](const QString &tekst) {
        m_odmowa = tekst;
        m_koniec = true;
    };
    // Four bytes a character, and EBCDIC: the parser reads neither.
    for (const std::string_view ucs4 : {std::string_view("\0\0\xFE\xFF", 4), std::string_view("\xFF\xFE\0\0", 4),
                                        std::string_view("\0\0\0<", 4), std::string_view("<\0\0\0", 4),
                                        std::string_view("\0\0<\0", 4), std::string_view("\0<\0\0", 4)})
        if (t.starts_with(ucs4))
            return odmow(odmowaNieobslugiwanegoKodowania(QStringLiteral("UCS-4"), 1, "Four bytes a character"));
    if (t.starts_with("\x4C\x6F\xA7\x94"))
        return odmow(odmowaNieobslugiwanegoKodowania(QStringLiteral("EBCDIC"), 1, "An EBCDIC code page"));
    // By the byte order mark, or by the "<?" the declaration begins with.
    enum class Rodzina { Bajty, Utf8ZBom, Utf16LE, Utf16BE };
    const struct
    {
        std::string_view poczatek;
        Rodzina rodzina;
        size_t bom;
    } poczatki[] = {
        {"\xFF\xFE", Rodzina::Utf16LE, 2},
        {"\xFE\xFF", Rodzina::Utf16BE, 2},
        {std::string_view("<\0?\0", 4), Rodzina::Utf16LE, 0},
        {std::string_view("\0<\0?", 4), Rodzina::Utf16BE, 0},
        {"\xEF\xBB\xBF", Rodzina::Utf8ZBom, 3},
    };
    Rodzina rodzina = Rodzina::Bajty;
    size_t bom = 0;
    for (const auto &p : poczatki)
        if (t.starts_with(p.poczatek)) {
            rodzina = p.rodzina;
            bom = p.bom;
            break;
        }
    const bool szeroka = rodzina == Rodzina::Utf16LE || rodzina == Rodzina::Utf16BE;
    // The declaration's characters, while they are ASCII.
    std::string a;
    bool caly = koniec;
    if (szeroka) {
        for (size_t i = bom; a.size() < kMaksDeklaracji; i += 2) {
            if (i + 1 >= t.size())
                break;
            const unsigned z = rodzina == Rodzina::Utf16LE ? uint8_t(t[i]) | unsigned(uint8_t(t[i + 1])) << 8
                                                           : unsigned(uint8_t(t[i])) << 8 | uint8_t(t[i + 1]);
            if (z >= 0x80) {
                caly = true;
                break;
            }
            a.push_back(char(z));
        }
    } else {
        a = t.substr(bom, kMaksDeklaracji);
    }
    const std::optional<Deklaracja> d = deklaracja(a, caly);
    if (!d)
        return;
    if (d->jest && d->koniec == std::string_view::npos && a.size() >= kMaksDeklaracji)
        return odmow(odmowaParsera(1, "XML declaration not closed within " + std::to_string(kMaksDeklaracji)
                                          + " characters"));
    const std::string deklarowane = d->maKodowanie ? a.substr(d->kodowanie, d->dlugosc) : std::string();
    // A name no encoding has (NULs, markup, a converter's option, kilobytes
    // of it) is none the program reads, quoted as far as it reads as one:
    // the converter would take a name cut at a NUL, or given options, as
    // another encoding.
    if (!nazwaKodowania(deklarowane))
        return odmow(odmowaNieobslugiwanegoKodowania(cytatNazwy(deklarowane), 1, "Not the name of an encoding"));
    const std::string nazwa = wielkimi(deklarowane);
    const QString jakDeklaruje = QString::fromLatin1(deklarowane.data(), qsizetype(deklarowane.size()));
    const auto niezgodne = [&](const std::string &jak) {
        m_kodowanie = jakDeklaruje;
        odmow(odmowaKodowania(jakDeklaruje, true, 1, "Declared " + deklarowane + ", " + jak));
    };
    std::string z;  // iconv's name of the encoding converted from
    if (szeroka) {
        const bool le = rodzina == Rodzina::Utf16LE;
        if (!nazwa.empty() && (!nazwaUtf16(nazwa) || nazwa == (le ? "UTF-16BE" : "UTF-16LE")))
            return niezgodne(le ? "written in UTF-16LE" : "written in UTF-16BE");
        z = le ? "UTF-16LE" : "UTF-16BE";
        m_jednostka = 2;
        m_kodowanie = nazwa.empty() ? QStringLiteral("UTF-16") : jakDeklaruje;
        m_deklarowane = true;
    } else if (rodzina == Rodzina::Utf8ZBom) {
        if (!nazwa.empty() && !nazwaUtf8(nazwa))
            return niezgodne("beginning with the byte order mark of UTF-8");
        m_kodowanie = nazwa.empty() ? QStringLiteral("UTF-8") : jakDeklaruje;
        m_deklarowane = true;
    } else if (nazwa.empty() || nazwaUtf8(nazwa)) {
        m_kodowanie = nazwa.empty() ? QStringLiteral("UTF-8") : jakDeklaruje;
        m_deklarowane = !nazwa.empty();
    } else if (nazwaSzeroka(nazwa)) {
        return niezgodne("its declaration written one byte a character");
    } else {
        z = deklarowane;
        m_kodowanie = jakDeklaruje;
        m_deklarowane = true;
    }
    if (z.empty()) {
        m_tryb = Tryb::Utf8;
        return;
    }
    const iconv_t c = iconv_open("UTF-8", z.c_str());
    if (c == iconv_t(-1))
        return odmow(odmowaNieobslugiwanegoKodowania(jakDeklaruje, 1, "Unsupported encoding " + deklarowane));
    m_iconv = c;
    m_tryb = Tryb::Przekodowanie;
    m_surowe.assign(t);
    m_dl = 0;
    przekoduj(koniec);
    // The declaration reads the same in its encoding (its characters are
    // ASCII), and names UTF-8 from now on: the text it stands before is
    // UTF-8. A fault further on in the block has been told by then.
    const std::string_view w(m_t.constData(), m_gotowe);
    const size_t bomW = w.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    if (!d->jest || d->koniec == std::string_view::npos)
        return;
    if (w.substr(bomW, d->koniec) != std::string_view(a).substr(0, d->koniec)) {
        m_gotowe = 0;
        return niezgodne("its declaration not written in it");
    }
    if (d->maKodowanie) {
        // Only the text converted so far moves: the room reserved behind it stays untouched.
        constexpr std::string_view utf8 = "UTF-8";
        char *k = m_t.data() + bomW + d->kodowanie;
        const size_t za = bomW + d->kodowanie + d->dlugosc;
        if (m_t.size() < qsizetype(m_dl + utf8.size()))
            m_t.resize(qsizetype(m_dl + utf8.size()));
        std::memmove(k + utf8.size(), m_t.data() + za, m_dl - za);
        std::memcpy(k, utf8.data(), utf8.size());
        m_dl = m_dl - d->dlugosc + utf8.size();
        m_gotowe = m_gotowe - d->dlugosc + utf8.size();
    }
}

void TekstUtf8::przekoduj(bool koniec)
{
    const iconv_t c = static_cast<iconv_t>(m_iconv);
    char *we = m_surowe.data();
    size_t zostalo = m_surowe.size();
    const auto miejsce = [&] {
        // A byte becomes three at most, as in a code page of one byte a character.
        const size_t trzeba = m_dl + zostalo * 3 + 16;
        if (size_t(m_t.size()) < trzeba)
            m_t.resize(qsizetype(std::max(trzeba, size_t(m_t.size()) + size_t(m_t.size()) / 2)));
    };
    bool blad = false;
    for (;;) {
        miejsce();
        char *wy = m_t.data() + m_dl;
        size_t wolne = size_t(m_t.size()) - m_dl;
        const size_t rc = zostalo ? iconv(c, &we, &zostalo, &wy, &wolne) : 0;
        m_dl = size_t(wy - m_t.data());
        if (rc != size_t(-1))
            break;
        if (errno == E2BIG) {
            m_t.resize(m_t.size() * 2 + 64);
            continue;
        }
        // An incomplete character at the end waits for the next block.
        blad = errno != EINVAL;
        break;
    }
    if (!blad && koniec) {
        miejsce();
        char *wy = m_t.data() + m_dl;
        size_t wolne = size_t(m_t.size()) - m_dl;
        iconv(c, nullptr, nullptr, &wy, &wolne);
        m_dl = size_t(wy - m_t.data());
    }
    m_surowe.erase(0, size_t(we - m_surowe.data()));
    m_gotowe = m_dl;
    // The character's first unit: what the converter tells of it.
    if (blad || (koniec && !m_surowe.empty()))
        bladZnaku(m_dl, std::string_view(m_surowe).substr(0, m_jednostka));
}

} // namespace vimo::import::czytniki_p
