#pragma once

// What the readers of this folder share: the child elements of an element
// by name, and the conversions of the texts of outside files.

#include <tdm.h>
#include <wynik.h>
#include <xmlbinding.h>

#include <odczyt_pliku.h>

#include <libxml/parser.h>

#include <sys/stat.h>

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QScopeGuard>
#include <QString>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vimo::import {
struct PostepOdczytu;
}

namespace vimo::import::czytniki_p {

// The reading's steps report to `o`: `od`-`do_` per cent of the whole for
// a step, `ile` of `z` done within it; a reading given up throws at its
// next step, with the text kPrzerwano.
void krokOdczytu(const PostepOdczytu &o, int od, int do_, size_t ile = 0, size_t z = 1);

// The whole text of a file read block by block, so that a large file shows
// how far it got (`od`-`do_` per cent) and may be given up. With `cap`, a
// value longer than it ends the reading with the refusal, the rest unread;
// `dopuszcza` names what allows no longer one.
// `poBloku`, when given, is told after each block that passed the checks:
// the text so far (all of it checked), its first byte when it stays where
// it is as the rest comes in (TekstUtf8::staly), and whether it is whole.
using PoBloku = std::function<void(std::string_view tekst, const char *staly, bool caly)>;
Wynik<QByteArray> tekstPlikuPoKawalku(const QString &plik, const PostepOdczytu &o, int od, int do_,
                                      std::optional<size_t> cap = std::nullopt,
                                      const QString &dopuszcza = QStringLiteral("schemat pliku JPK"),
                                      const PoBloku &poBloku = {});

// The refusal of the control character at `gdzie` of `t`, with its line
// and its column (in characters).
QString odmowaZnakuW(std::string_view t, size_t gdzie);

// The handlers of a reading without a tree: elements, their text and
// CDATA, a document type declaration.
struct ObslugaSax
{
    startElementNsSAX2Func poczatek;
    endElementNsSAX2Func koniec;
    charactersSAXFunc znaki;
    internalSubsetSAXFunc dtd;
};

// The parser's own refusal, told apart from the reader's so that it gets
// the bookkeeper's sentence before it: its text (ending with " (line N)")
// and its line. (The element the parser was in when it gave up is often
// not the one at fault: a crossed end tag has closed it already.)
struct BladParsera : std::runtime_error
{
    BladParsera(const std::string &tekst, int wiersz_) : std::runtime_error(tekst), wiersz(wiersz_) {}
    int wiersz;
};

// Why `plik`, named by the user, is no file to read: "Brak wskazanego pliku"
// when nothing is there, a refusal naming it and what stands there instead
// (a fifo, a device, a folder) otherwise; empty for a regular file. Told
// without opening it, so a fifo never holds the screen.
inline QString powodPlikuImportu(const QString &plik)
{
    struct stat st {};
    if (::stat(QFile::encodeName(plik).constData(), &st) != 0)
        return QStringLiteral("Brak wskazanego pliku");
    if (S_ISREG(st.st_mode))
        return {};
    return QStringLiteral("Wskazany plik „") + plik + QStringLiteral("” nie został odczytany: to nie jest zwykły plik, lecz ")
           + QString::fromStdString(pliki::rodzajPliku(st.st_mode));
}

// The line of a place in the text, for a message.
inline int wierszTekstu(std::string_view t, size_t poz)
{
    return int(std::count(t.begin(), t.begin() + std::ptrdiff_t(std::min(poz, t.size())), '\n')) + 1;
}

// Where the document type declaration of `t` begins, if it has one: it can
// stand only before the document element, after the XML declaration,
// comments, instructions and blanks. Nothing when the text ends before
// that is known.
// `znane`, when given, tells whether the answer holds for any text `t`
// begins: false when `t` ends before the document element or the
// declaration begins (or inside what stands before them).
inline std::optional<size_t> deklaracjaTypu(std::string_view t, bool *znane = nullptr)
{
    const auto wynik = [znane](std::optional<size_t> w, bool z) {
        if (znane)
            *znane = z;
        return w;
    };
    size_t i = t.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        i = t.find_first_not_of(" \t\r\n", i);
        if (i == std::string_view::npos)
            return wynik(std::nullopt, false);
        const std::string_view z = t.substr(i);
        // "<!DOCTYPE" or what may still become it.
        if (z.starts_with("<!DOCTYPE"))
            return wynik(i, true);
        if (std::string_view("<!DOCTYPE").starts_with(z))
            return wynik(std::nullopt, false);
        const std::string_view konca = z.starts_with("<!--") ? "-->" : z.starts_with("<?") ? "?>" : "";
        if (konca.empty())
            return wynik(std::nullopt, z.size() >= 4 || z[0] != '<');
        const size_t k = t.find(konca, i + 2);
        if (k == std::string_view::npos)
            return wynik(std::nullopt, false);
        i = k + konca.size();
    }
}

// Parses `tekst` without a tree, with the handlers `o` (their user data
// `ja`), block by block: `krok` is called between the blocks with the bytes
// done so far (and may throw to stop). `kontekst` is the parser while it
// runs, so that a handler may stop it with its reason in `blad` (the
// bookkeeper's text, thrown as it is), or the parser's own with its line for
// a text that is no well-formed XML (BladParsera).
template <class Krok>
void parsujPoKawalku(std::string_view tekst, const ObslugaSax &o, void *ja, xmlParserCtxtPtr &kontekst,
                     const std::string &blad, Krok krok)
{
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = o.poczatek;
    sax.endElementNs = o.koniec;
    sax.characters = o.znaki;
    sax.cdataBlock = o.znaki;
    sax.internalSubset = o.dtd;
    constexpr size_t kKawalek = 4 << 20;
    // The first bytes tell the parser the encoding.
    const size_t start = std::min<size_t>(4, tekst.size());
    xmlParserCtxtPtr c = xmlCreatePushParserCtxt(&sax, ja, tekst.data(), int(start), nullptr);
    if (!c)
        throw std::runtime_error("Out of memory");
    const auto zwolnij = qScopeGuard([c, &kontekst] {
        xmlFreeParserCtxt(c);
        kontekst = nullptr;
    });
    xmlCtxtUseOptions(c, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
    kontekst = c;
    size_t jest = start;
    int rc = 0;
    do {
        krok(jest);
        const size_t n = std::min(kKawalek, tekst.size() - jest);
        const bool ostatni = jest + n == tekst.size();
        rc = xmlParseChunk(c, tekst.data() + jest, int(n), ostatni ? 1 : 0);
        jest += n;
        if (ostatni)
            break;
    } while (rc == 0 && blad.empty());
    if (!blad.empty())
        throw std::runtime_error(blad);
    if (rc != 0 || !c->wellFormed) {
        const xmlError *e = xmlCtxtGetLastError(c);
        std::string msg = e && e->message ? e->message : "XML parse error";
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == '\r'))
            msg.pop_back();
        if (e)
            msg += " (line " + std::to_string(e->line) + ")";
        throw BladParsera(msg, e ? e->line : 0);
    }
}

// Parses the beginning of a text, its blocks as `blok` gives them (an empty
// one ends the text), with the handlers of `sax` (their user data `ja`)
// until one of them has seen enough: it sets `dosc` and stops the parser
// (`kontekst` while it runs). Nothing after that place is parsed, so no
// later fault of the text counts. False when the text is no well-formed XML
// up to that place, or to its end when no handler said so.
template <class Blok>
bool poczatekXml(Blok blok, xmlSAXHandler &sax, void *ja, const bool &dosc, xmlParserCtxtPtr &kontekst)
{
    sax.initialized = XML_SAX2_MAGIC;
    std::string_view b = blok();
    // The first bytes tell the parser the encoding.
    const size_t start = std::min<size_t>(4, b.size());
    xmlParserCtxtPtr c = xmlCreatePushParserCtxt(&sax, ja, b.data(), int(start), nullptr);
    if (!c)
        return false;
    const auto zwolnij = qScopeGuard([c, &kontekst] {
        xmlFreeParserCtxt(c);
        kontekst = nullptr;
    });
    xmlCtxtUseOptions(c, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    kontekst = c;
    b.remove_prefix(start);
    constexpr size_t kKawalek = 1 << 20;
    for (;;) {
        if (b.empty())
            b = blok();
        const bool ostatni = b.empty();
        const size_t n = std::min(kKawalek, b.size());
        const int rc = xmlParseChunk(c, b.data(), int(n), ostatni ? 1 : 0);
        b.remove_prefix(n);
        if (dosc)
            return true;
        if (rc != 0 || !c->wellFormed)
            return false;
        if (ostatni)
            return true;
    }
}

// An amount element whose text cannot be read as an amount; the reader
// names the document it belongs to.
// `zakres`: the text is an amount as the format writes it, only past what
// Money holds; such a document (as one whose sum Money cannot hold) is told
// as not taken and the file's others are read, since the schema allows it.
struct BladKwoty : std::runtime_error
{
    BladKwoty(std::string element_, const char *tekst_, bool suma_ = false, bool zakres_ = false)
        : std::runtime_error("'" + std::string(tekst_ ? tekst_ : "") + "' (" + element_ + ")"),
          element(std::move(element_)), tekst(tekst_ ? tekst_ : ""), suma(suma_), zakres(zakres_)
    {
    }
    // The import's message: the document, the text and its element.
    std::string opis(const QString &dokument) const
    {
        const QString d = dokument.trimmed().isEmpty() ? QStringLiteral("bez numeru") : dokument.trimmed();
        if (suma)
            return QStringLiteral("Dokument %1: suma kwot (%2) przekracza zakres kwot programu")
                .arg(d, QString::fromStdString(element))
                .toStdString();
        if (zakres)
            return QStringLiteral("Dokument %1: kwota '%2' (%3) przekracza zakres kwot programu")
                .arg(d, QString::fromStdString(tekst).trimmed().left(40), QString::fromStdString(element))
                .toStdString();
        return QStringLiteral("Dokument %1: nie można odczytać kwoty '%2' (%3)")
            .arg(d, QString::fromStdString(tekst).left(40), QString::fromStdString(element))
            .toStdString();
    }
    bool poZakresie() const { return suma || zakres; }
    // The kind the document is told under, with what was not taken.
    QString rodzajPoZakresie() const
    {
        return (suma ? QStringLiteral("Dokumenty z sumą kwot (%1) przekraczającą zakres kwot programu")
                     : QStringLiteral("Dokumenty z kwotą (%1) przekraczającą zakres kwot programu"))
            .arg(QString::fromStdString(element));
    }
    std::string element, tekst;
    bool suma, zakres;
};

// What the first character of a text that is no blank (after a byte-order
// mark) tells of it: nothing yet (blanks so far), a text, or no text at
// all: a control character that no text of XML holds (a file of NULs).
// A control character among the first bytes before any markup tells it
// too: the signature of an archive or an image ("PK\x03\x04" of a ZIP file)
// is no text, not a text in another encoding. Until those bytes are in
// (`koniec`: the text is whole) nothing is known yet: Brak.
enum class Poczatek { Brak, Tekst, NieTekst };
inline constexpr size_t kBajtyPoczatku = 16;
inline bool sterujacy(unsigned char c)
{
    return c < 0x20 && c != '\t' && c != '\r' && c != '\n';
}
inline Poczatek poczatekTekstu(std::string_view t, bool koniec = true)
{
    const size_t i = t.find_first_not_of(" \t\r\n", t.starts_with("\xEF\xBB\xBF") ? 3 : 0);
    if (i == std::string_view::npos)
        return Poczatek::Brak;
    for (size_t j = i; j < t.size() && j < i + kBajtyPoczatku; ++j) {
        if (t[j] == '<')
            return Poczatek::Tekst;
        if (sterujacy(static_cast<unsigned char>(t[j])))
            return Poczatek::NieTekst;
    }
    return koniec || t.size() >= i + kBajtyPoczatku ? Poczatek::Tekst : Poczatek::Brak;
}

// Where the first control character that no text of XML holds stands in
// `t`, from `od` on; npos when there is none.
inline size_t znakSterujacy(std::string_view t, size_t od)
{
    for (size_t i = od; i < t.size(); ++i)
        if (sterujacy(static_cast<unsigned char>(t[i])))
            return i;
    return std::string_view::npos;
}

// A text of blanks only, after a byte-order mark: a file with nothing in it.
inline bool bezTresci(std::string_view t)
{
    return t.find_first_not_of(" \t\r\n", t.starts_with("\xEF\xBB\xBF") ? 3 : 0) == std::string_view::npos;
}

// A sum of a document's amounts: one that Money cannot hold ends the reading
// as an amount that cannot be read would.
inline Money suma(Money a, Money b, const char *co)
{
    int64_t w = 0;
    if (__builtin_add_overflow(a.raw(), b.raw(), &w))
        throw BladKwoty(co, "", true);
    return Money::fromRaw(w);
}

// The child elements of one element, by local name (a prefix such as
// "tns:" does not count), in document order. The names and texts are the
// loaded tree's own: a row is read while its document is open, and a text
// becomes a QString only when it is asked for.
struct Pola
{
    struct Pole
    {
        QString nazwa;
        const char *klucz;      // the name as the tree holds it
        const char *tekst;
    };
    std::vector<Pole> el;

    const char *surowy(QLatin1String nazwa) const
    {
        // Byte by byte, inline: a row's amounts ask a dozen names each. A
        // shorter name ends at its NUL, which no asked name holds.
        const char *const n = nazwa.data();
        const qsizetype dl = nazwa.size();
        for (const Pole &p : el) {
            if (p.klucz[0] != n[0])
                continue;
            qsizetype i = 1;
            while (i < dl && p.klucz[i] == n[i])
                ++i;
            if (i == dl && p.klucz[dl] == 0)
                return p.tekst;
        }
        return nullptr;
    }
    QString operator[](QLatin1String nazwa) const
    {
        const char *t = surowy(nazwa);
        return t ? QString::fromUtf8(t) : QString();
    }
    bool ma(QLatin1String nazwa) const { return surowy(nazwa) != nullptr; }
    // Throws BladKwoty for a text that is no amount the program can hold.
    Money kwota(QLatin1String nazwa) const
    {
        const char *t = surowy(nazwa);
        bool zaDuza = false;
        if (const std::optional<Money> m = kwotaZ(t, false, &zaDuza))
            return *m;
        throw BladKwoty(std::string(nazwa.data(), size_t(nazwa.size())), t, false, zaDuza);
    }

    // An amount as the files write it: the schemas' decimal (a sign, digits
    // with one "." or a leading or trailing one, blanks about it) or, with
    // `transfer`, the transfer file's ("," as well, and a blank between
    // groups of three digits). An absent element is 0. No amount for any
    // other text (letters, an exponent, nothing, a second separator), for a
    // part of a grosz (the registers keep two places: it would be booked
    // as another amount) and for a value Money cannot hold: such a text is
    // never read as another amount.
    // `zaDuza`, when given, tells a text written as an amount whose value
    // Money cannot hold from one that is no amount.
    static std::optional<Money> kwotaZ(const char *t, bool transfer = false, bool *zaDuza = nullptr)
    {
        if (!t)
            return Money();
        const auto bialy = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        const auto cyfra = [](char c) { return c >= '0' && c <= '9'; };
        const char *c = t;
        while (bialy(*c))
            ++c;
        const bool minus = *c == '-';
        if (*c == '-' || *c == '+')
            ++c;
        __int128 calosc = 0;
        int cyfry = 0, grupa = 0;
        bool grupy = false;
        for (;; ++c) {
            if (cyfra(*c)) {
                // Leading zeros take no room; anything past Money's range is refused below.
                if (calosc < (__int128(1) << 100))
                    calosc = calosc * 10 + (*c - '0');
                ++cyfry;
                ++grupa;
                continue;
            }
            // A blank (or a no-break space) between groups of three digits.
            const int odstep = *c == ' ' ? 1 : (c[0] == '\xC2' && c[1] == '\xA0') ? 2 : 0;
            if (transfer && odstep && grupa > 0 && (grupy ? grupa == 3 : grupa <= 3) && cyfra(c[odstep]) &&
                cyfra(c[odstep + 1]) && cyfra(c[odstep + 2]) && !cyfra(c[odstep + 3])) {
                grupy = true;
                grupa = 0;
                c += odstep - 1;
                continue;
            }
            break;
        }
        if (grupy && grupa != 3)
            return std::nullopt;
        int grosze = 0, miejsca = 0;
        if (*c == '.' || (transfer && *c == ',')) {
            for (++c; cyfra(*c); ++c, ++miejsca) {
                if (miejsca < 2)
                    grosze = grosze * 10 + (*c - '0');
                else if (*c != '0')
                    return std::nullopt;
            }
        }
        while (bialy(*c))
            ++c;
        if (*c || cyfry + miejsca == 0)
            return std::nullopt;
        for (int p = miejsca; p < 2; ++p)
            grosze *= 10;
        const __int128 raw = calosc * 10000 + grosze * 100;
        if (raw > std::numeric_limits<int64_t>::max()) {
            if (zaDuza)
                *zaDuza = true;
            return std::nullopt;
        }
        return Money::fromRaw(minus ? -int64_t(raw) : int64_t(raw));
    }
};

// The element names of a document, each held once: a register repeats a
// dozen names over all its rows, and the rows share them.
class Nazwy
{
public:
    const QString &operator()(std::string_view nazwa) { return wpis(nazwa).first; }
    // The name and its bytes as held here: they stay while this lives.
    std::pair<const QString &, const char *> wpis(std::string_view nazwa)
    {
        auto it = m_nazwy.find(nazwa);
        if (it == m_nazwy.end())
            it = m_nazwy.emplace(std::string(nazwa), QString::fromUtf8(nazwa.data(), qsizetype(nazwa.size()))).first;
        return {it->second, it->first.c_str()};
    }

private:
    struct Skrot
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, QString, Skrot, std::equal_to<>> m_nazwy;
};

// `bierz`, when given, picks the elements that are wanted by name.
inline Pola pola(const xb::Node &n, Nazwy &nazwy, bool (*bierz)(const char *nazwa) = nullptr)
{
    Pola p;
    // Room for a register row's elements; a longer row grows.
    p.el.reserve(16);
    n.readChildTexts([&](const char *nazwa, const char *tekst) {
        if (!bierz || bierz(nazwa))
            p.el.push_back({nazwy(nazwa), nazwa, tekst});
    });
    return p;
}

inline Pola pola(const xb::Node &n)
{
    Nazwy nazwy;
    return pola(n, nazwy);
}

// "dd.MM.yyyy" read as strictly as QDate::fromString reads it (two, two and
// four digits, a real day), without its general parser: that one looks the
// time zone up on every call, and a register asks for a date per row.
inline QDate dataDMR(const QString &s)
{
    if (s.size() != 10 || s[2] != u'.' || s[5] != u'.')
        return {};
    int v[10] = {};
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (s[i] < u'0' || s[i] > u'9')
            return {};
        v[i] = s[i].unicode() - u'0';
    }
    return QDate(v[6] * 1000 + v[7] * 100 + v[8] * 10 + v[9], v[3] * 10 + v[4], v[0] * 10 + v[1]);
}

// "yyyy-MM-dd" as the schemas write a date, read without Qt's general
// parser; anything else (and a year before 1000) is left to it.
inline QDate dataIso(const QString &s)
{
    if (s.size() != 10 || s[4] != u'-' || s[7] != u'-' || s[0] == u'0')
        return {};
    int v[10] = {};
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (s[i] < u'0' || s[i] > u'9')
            return {};
        v[i] = s[i].unicode() - u'0';
    }
    return QDate(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[5] * 10 + v[6], v[8] * 10 + v[9]);
}

inline std::optional<TDate> data(const QString &t)
{
    // An absent element (an optional date) reads as no date without the
    // cleaning below, which gives none for it either.
    if (t.isEmpty())
        return std::nullopt;
    QDate q = dataIso(t);
    if (!q.isValid())
        q = QDate::fromString(t.trimmed(), Qt::ISODate);
    if (!q.isValid())
        q = dataDMR(Tdm::stringdaty(t));
    if (!q.isValid())
        return std::nullopt;
    return TDate::fromQDate(q);
}

// The same from a text's bytes (none: no date): "yyyy-MM-dd" read without
// a QString, any other text as the one above reads it.
inline std::optional<TDate> data(const char *t)
{
    if (!t || !*t)
        return std::nullopt;
    const auto c = [t](int i) { return t[i] >= '0' && t[i] <= '9'; };
    if (std::strlen(t) == 10 && t[4] == '-' && t[7] == '-' && t[0] != '0' && c(0) && c(1) && c(2) && c(3) && c(5) &&
        c(6) && c(8) && c(9)) {
        const auto v = [t](int i) { return t[i] - '0'; };
        const QDate q(v(0) * 1000 + v(1) * 100 + v(2) * 10 + v(3), v(5) * 10 + v(6), v(8) * 10 + v(9));
        if (q.isValid())
            return TDate::fromQDate(q);
    }
    return data(QString::fromUtf8(t));
}

inline TDate dataLubBlad(const QString &t, const char *element)
{
    if (const auto d = data(t))
        return *d;
    throw std::runtime_error(QStringLiteral("'%1' nie jest poprawną datą (%2)")
                                 .arg(t, QLatin1String(element))
                                 .toStdString());
}

inline TDate dataLubBlad(const char *t, const char *element)
{
    if (const auto d = data(t))
        return *d;
    return dataLubBlad(QString::fromUtf8(t), element);
}

inline QString tekstDaty(TDate d)
{
    return d.toQDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// The kind of a document dated outside the file's own period, as every
// reader tells it.
inline QString rodzajSpozaOkresu(TDate od, TDate do_)
{
    return QStringLiteral("Dokumenty z datą spoza okresu pliku (od ") + tekstDaty(od) + QStringLiteral(" do ")
           + tekstDaty(do_) + u')';
}

inline int liczba(const char *tekst, const QString &nazwa)
{
    // A marker's "0" or "1" (digits alone, as the schemas write them) is
    // read from its bytes; anything else as QString reads it.
    if (tekst && *tekst) {
        int v = 0, i = 0;
        while (i < 9 && tekst[i] >= '0' && tekst[i] <= '9')
            v = v * 10 + (tekst[i++] - '0');
        if (tekst[i] == 0)
            return v;
    }
    const QString t = QString::fromUtf8(tekst);
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(
            QStringLiteral("'%1' nie jest poprawną wartością całkowitą (%2)").arg(t, nazwa).toStdString());
    return v;
}

inline bool zero(Money m)
{
    return m.abs() <= Money::fromRaw(90);
}

} // namespace vimo::import::czytniki_p
