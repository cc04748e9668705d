#include "wada_xml.h"

#include <utility>

namespace vimo {

namespace {

// A text of one-byte units, or of UTF-16 ones in either order (their
// markup characters are the same code points): each unit as a character,
// a unit outside ASCII as '\x01', which is no markup.
class Jednostki {
public:
    explicit Jednostki(std::string_view t)
        : m_t(t)
    {
        if (t.size() >= 2) {
            const auto a = static_cast<unsigned char>(t[0]), b = static_cast<unsigned char>(t[1]);
            if ((a == 0xFF && b == 0xFE) || (a == '<' && b == 0)) {
                m_szerokosc = 2;
                m_znaczacy = 0;
            } else if ((a == 0xFE && b == 0xFF) || (a == 0 && b == '<')) {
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

} // namespace

WadaXml wadaXml(std::string_view tekst)
{
    const Jednostki t(tekst);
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
                    if (++atrybuty > kAtrybutyXml)
                        return WadaXml::Atrybuty;
                } else if (c == '>') {
                    break;
                }
            }
            if (k >= t.size())
                return WadaXml::Brak;
            if (t[k - 1] != '/' && ++glebokosc > kGlebokoscXml)
                return WadaXml::Glebokosc;
            i = k + 1;
        }
    }
    return WadaXml::Brak;
}

std::string opisWadyXml(WadaXml w)
{
    switch (w) {
    case WadaXml::Brak:
        break;
    case WadaXml::Dtd:
        return "zawiera niedozwoloną deklarację typu dokumentu (DTD)";
    case WadaXml::Glebokosc:
        return "ma elementy zagnieżdżone głębiej niż " + std::to_string(kGlebokoscXml) + " poziomy";
    case WadaXml::Atrybuty:
        return "ma element z więcej niż " + std::to_string(kAtrybutyXml) + " atrybutami";
    }
    return {};
}

} // namespace vimo
