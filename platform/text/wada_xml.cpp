#include "wada_xml.h"

#include <array>
#include <cctype>
#include <utility>

namespace vimo {

namespace {

// A text of one-byte units, or of UTF-16 ones in either order after their
// byte-order mark (their markup characters are the same code points): each
// unit as a character, a unit outside ASCII as '\x01', which is no markup.
class Jednostki {
public:
    explicit Jednostki(std::string_view t)
        : m_t(t)
    {
        if (t.size() >= 2) {
            const auto a = static_cast<unsigned char>(t[0]), b = static_cast<unsigned char>(t[1]);
            if (a == 0xFF && b == 0xFE) {
                m_szerokosc = 2;
                m_znaczacy = 0;
            } else if (a == 0xFE && b == 0xFF) {
                m_szerokosc = 2;
                m_znaczacy = 1;
            }
        }
        m_n = t.size() / m_szerokosc;
    }
    size_t size() const { return m_n; }
    char operator[](size_t i) const
    {
        if (m_szerokosc == 1)
            return m_t[i];
        const size_t p = i * 2;
        return m_t[p + 1 - m_znaczacy] != 0 ? '\x01' : m_t[p + m_znaczacy];
    }
    bool od(size_t i, std::string_view s) const
    {
        if (i + s.size() > m_n)
            return false;
        for (size_t k = 0; k < s.size(); ++k)
            if ((*this)[i + k] != s[k])
                return false;
        return true;
    }
    size_t znajdz(size_t i, std::string_view s) const
    {
        for (; i + s.size() <= m_n; ++i)
            if (od(i, s))
                return i;
        return std::string_view::npos;
    }

private:
    std::string_view m_t;
    size_t m_szerokosc = 1;
    size_t m_znaczacy = 0;
    size_t m_n = 0;
};

bool bajtyOd(std::string_view t, std::string_view poczatek)
{
    return t.substr(0, poczatek.size()) == poczatek;
}

bool bialy(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The declaration as XML defines it: version, then at most one encoding,
// then at most one standalone, each after white space, in that order. The
// parsers differ on any other shape (one takes the first of two encodings,
// another the last, and decodes the document by it), so no other passes.
// The encoding's name in lower case into `kodowanie`, empty when none is
// declared.
WadaXml czytajDeklaracje(const Jednostki &t, size_t i, size_t koniec, std::string &kodowanie)
{
    constexpr std::string_view nazwy[] = {"version", "encoding", "standalone"};
    size_t nastepna = 0;  // the first name that may still come
    size_t k = i + 5;
    bool innaWersja = false;
    for (;;) {
        const size_t przed = k;
        while (k < koniec && bialy(t[k]))
            ++k;
        if (k == koniec)
            return nastepna == 0 ? WadaXml::Deklaracja : innaWersja ? WadaXml::Wersja : WadaXml::Brak;
        if (k == przed)
            return WadaXml::Deklaracja;
        size_t n = nastepna;
        while (n < std::size(nazwy) && !t.od(k, nazwy[n]))
            ++n;
        // the version first and always; a name out of place, twice or unknown
        if (n == std::size(nazwy) || (nastepna == 0 && n != 0))
            return WadaXml::Deklaracja;
        nastepna = n + 1;
        k += nazwy[n].size();
        while (k < koniec && bialy(t[k]))
            ++k;
        if (k >= koniec || t[k] != '=')
            return WadaXml::Deklaracja;
        ++k;
        while (k < koniec && bialy(t[k]))
            ++k;
        if (k >= koniec || (t[k] != '"' && t[k] != '\''))
            return WadaXml::Deklaracja;
        const char cudzyslow = t[k];
        std::string wartosc;
        for (++k; k < koniec && t[k] != cudzyslow; ++k) {
            if (wartosc.size() >= 40)
                return WadaXml::Deklaracja;
            wartosc += static_cast<char>(std::tolower(static_cast<unsigned char>(t[k])));
        }
        if (k >= koniec)
            return WadaXml::Deklaracja;
        ++k;
        if (n == 0 && (wartosc.size() < 3 || wartosc.compare(0, 2, "1.") != 0
                       || wartosc.find_first_not_of("0123456789", 2) != std::string::npos))
            return WadaXml::Deklaracja;
        // One parser reads a 1.1 document, another refuses it: only 1.0,
        // which every service and file of ours declares, is read at all.
        if (n == 0 && wartosc != "1.0")
            innaWersja = true;
        // a name begins with a letter and holds letters, digits, '.', '_', '-'
        if (n == 1 && (wartosc.empty() || wartosc[0] < 'a' || wartosc[0] > 'z'
                       || wartosc.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789._-") != std::string::npos))
            return WadaXml::Deklaracja;
        if (n == 1)
            kodowanie = wartosc;
        if (n == 2 && wartosc != "yes" && wartosc != "no")
            return WadaXml::Deklaracja;
    }
}

// The parsers decode whatever a document declares or its first bytes
// suggest (UTF-7, UTF-32, EBCDIC and the rest), and in those the markup is
// no longer the bytes this scan reads: only the encodings the services and
// our own files use pass, each in the units it is written in.
WadaXml wadaDeklaracji(std::string_view tekst, const Jednostki &t)
{
    constexpr std::string_view ucs4[] = {
        {"\x00\x00\xFE\xFF", 4}, {"\xFF\xFE\x00\x00", 4}, {"\x00\x00\xFF\xFE", 4}, {"\xFE\xFF\x00\x00", 4}};
    for (const std::string_view bom : ucs4)
        if (bajtyOd(tekst, bom))
            return WadaXml::Kodowanie;
    const bool utf16 = bajtyOd(tekst, "\xFF\xFE") || bajtyOd(tekst, "\xFE\xFF");
    const bool bomUtf8 = bajtyOd(tekst, "\xEF\xBB\xBF");
    // Wide units without a byte-order mark (UCS-2, UTF-32 of any order) and
    // EBCDIC's "<?xm".
    if (!utf16 && (tekst.substr(0, 4).find('\0') != std::string_view::npos || bajtyOd(tekst, "\x4C\x6F\xA7\x94")))
        return WadaXml::Kodowanie;
    const size_t i = utf16 ? 1 : bomUtf8 ? 3 : 0;
    // "<?xml-stylesheet" and the like are instructions, no declaration
    if (!t.od(i, "<?xml") || i + 5 >= t.size() || !bialy(t[i + 5]))
        return t.od(i, "<?xml?>") ? WadaXml::Deklaracja : WadaXml::Brak;
    const size_t koniec = t.znajdz(i, "?>");
    if (koniec == std::string_view::npos)
        return WadaXml::Brak;  // the parser refuses an unfinished declaration
    std::string nazwa;
    if (const WadaXml w = czytajDeklaracje(t, i, koniec, nazwa); w != WadaXml::Brak)
        return w;
    if (nazwa.empty())
        return WadaXml::Brak;  // none declared: UTF-8, or UTF-16 by its mark
    if (utf16)
        return nazwa == "utf-16" ? WadaXml::Brak : WadaXml::Kodowanie;
    if (bomUtf8)
        return nazwa == "utf-8" ? WadaXml::Brak : WadaXml::Kodowanie;
    return kodowanieXmlDozwolone(nazwa) && nazwa != "utf-16" ? WadaXml::Brak : WadaXml::Kodowanie;
}

} // namespace

bool kodowanieXmlDozwolone(std::string_view nazwa)
{
    if (nazwa.size() > 16)
        return false;
    std::string t;
    for (const char c : nazwa)
        t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t == "utf-8" || t == "utf-16" || t == "iso-8859-2" || t == "windows-1250";
}

WadaXml wadaXml(std::string_view tekst, const GraniceXml &granice)
{
    const Jednostki t(tekst);
    if (const WadaXml w = wadaDeklaracji(tekst, t); w != WadaXml::Brak)
        return w;
    constexpr auto npos = std::string_view::npos;
    int glebokosc = 0;
    for (size_t i = 0; i < t.size();) {
        if (t[i] != '<') {
            ++i;
            continue;
        }
        // What hides markup is skipped whole; an unfinished one is left to
        // the parser to refuse.
        size_t koniecUkrytego = 0;
        bool ukryte = false;
        for (const auto &[poczatek, koniec] : {std::pair{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}})
            if (!ukryte && t.od(i, poczatek)) {
                ukryte = true;
                const size_t k = t.znajdz(i + std::string_view(poczatek).size(), koniec);
                koniecUkrytego = k == npos ? npos : k + std::string_view(koniec).size();
            }
        if (ukryte) {
            if (koniecUkrytego == npos)
                return WadaXml::Brak;
            i = koniecUkrytego;
            continue;
        }
        if (t.od(i, "<!"))
            return WadaXml::Dtd;
        if (t.od(i, "</")) {
            --glebokosc;
            const size_t k = t.znajdz(i + 2, ">");
            if (k == npos)
                return WadaXml::Brak;
            i = k + 1;
            continue;
        }
        {
            int atrybuty = 0;
            char cudzyslow = 0;
            size_t k = i + 1;
            for (; k < t.size(); ++k) {
                const char c = t[k];
                if (cudzyslow) {
                    if (c == cudzyslow)
                        cudzyslow = 0;
                } else if (c == '"' || c == '\'') {
                    cudzyslow = c;
                } else if (c == '=') {
                    if (++atrybuty > granice.atrybuty)
                        return WadaXml::Atrybuty;
                } else if (c == '>') {
                    break;
                }
            }
            if (k >= t.size())
                return WadaXml::Brak;
            if (t[k - 1] != '/' && ++glebokosc > granice.glebokosc)
                return WadaXml::Glebokosc;
            i = k + 1;
        }
    }
    return WadaXml::Brak;
}

std::string opisWadyXml(WadaXml w, const GraniceXml &granice)
{
    switch (w) {
    case WadaXml::Brak:
        break;
    case WadaXml::Dtd:
        return "zawiera niedozwoloną deklarację typu dokumentu (DTD)";
    case WadaXml::Glebokosc:
        return "ma elementy zagnieżdżone głębiej niż " + std::to_string(granice.glebokosc) + " poziomy";
    case WadaXml::Atrybuty:
        return "ma element z więcej niż " + std::to_string(granice.atrybuty) + " atrybutami";
    case WadaXml::Kodowanie:
        return "ma niedozwolone kodowanie znaków (dozwolone: UTF-8, UTF-16, ISO-8859-2, windows-1250)";
    case WadaXml::Wersja:
        return "ma wersję XML inną niż 1.0";
    case WadaXml::Deklaracja:
        return "ma nieprawidłową deklarację XML (dozwolone po kolei: version, encoding, standalone, każde najwyżej raz)";
    }
    return {};
}

std::string opisBleduSkladniXml(int kod)
{
    // libxml2's xmlParserErrors, by value: this library does not see its
    // headers.
    struct Opis
    {
        int kod;
        const char *tekst;
    };
    static constexpr Opis opisy[] = {
        {3, "nie jest dokumentem XML"},                                    // XML_ERR_DOCUMENT_START
        {4, "oczekiwano znacznika otwierającego element"},                // XML_ERR_DOCUMENT_EMPTY
        {5, "zawiera treść po końcu dokumentu"},                           // XML_ERR_DOCUMENT_END
        {8, "zawiera nieprawidłowe odwołanie do znaku"},                   // XML_ERR_INVALID_CHARREF
        {9, "zawiera znak niedozwolony w XML"},                            // XML_ERR_INVALID_CHAR
        {26, "zawiera odwołanie do nieznanej encji"},                      // XML_ERR_UNDECLARED_ENTITY
        {32, "ma nieobsługiwane kodowanie znaków"},                        // XML_ERR_UNSUPPORTED_ENCODING
        {38, "ma znak „<” w wartości atrybutu"},                           // XML_ERR_LT_IN_ATTRIBUTE
        {39, "ma atrybut bez wartości w cudzysłowie"},                     // XML_ERR_ATTRIBUTE_NOT_STARTED
        {41, "ma atrybut bez wartości"},                                   // XML_ERR_ATTRIBUTE_WITHOUT_VALUE
        {42, "ma atrybut powtórzony w jednym elemencie"},                  // XML_ERR_ATTRIBUTE_REDEFINED
        {57, "ma nieprawidłową deklarację XML"},                           // XML_ERR_XMLDECL_NOT_FINISHED
        {62, "zawiera niedozwolony w treści ciąg „]]>”"},                  // XML_ERR_MISPLACED_CDATA_END
        {64, "deklaracja XML nie stoi na początku dokumentu"},             // XML_ERR_RESERVED_XML_NAME
        {65, "ma nieprawidłową deklarację XML"},                           // XML_ERR_SPACE_REQUIRED
        {68, "zawiera nieprawidłową nazwę elementu lub atrybutu"},         // XML_ERR_NAME_REQUIRED
        {73, "ma niezamknięty znacznik"},                                  // XML_ERR_GT_REQUIRED
        {74, "ma niezamknięty element"},                                   // XML_ERR_LTSLASH_REQUIRED
        {75, "ma atrybut bez znaku „=”"},                                  // XML_ERR_EQUAL_REQUIRED
        {76, "znacznik zamykający nie pasuje do otwierającego"},           // XML_ERR_TAG_NAME_MISMATCH
        {77, "dokument urywa się przed końcem"},                           // XML_ERR_TAG_NOT_FINISHED
        {78, "ma nieprawidłową deklarację XML (standalone: tylko yes albo no)"}, // XML_ERR_STANDALONE_VALUE
        {81, "zawiera bajty niezgodne z kodowaniem znaków"},               // XML_ERR_INVALID_ENCODING
        {85, "ma elementy niedomknięte"},                                  // XML_ERR_NOT_WELL_BALANCED
        {86, "zawiera treść po końcu dokumentu"},                          // XML_ERR_EXTRA_CONTENT
        {96, "ma deklarację XML bez wersji"},                              // XML_ERR_VERSION_MISSING
        {108, "ma wersję XML inną niż 1.0"},                               // XML_ERR_UNKNOWN_VERSION
    };
    for (const Opis &o : opisy)
        if (o.kod == kod)
            return o.tekst;
    return "nie jest poprawnym dokumentem XML";
}

} // namespace vimo
