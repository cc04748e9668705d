/*
 * Fills and walks an XML element by the local names of its members. Each lookup flattens the
 * member table of the node's class, compares names with the namespace prefix cut off, and passes
 * the MemberInfo found to the binding's own child, list or write calls. The member's kind, not the
 * caller, decides how a text is converted. Unknown names, unreadable numbers and values out of
 * range end in exceptions, before anything is written for that member.
 */
#include "wezel_edek.h"

#include <charconv>
#include <cstring>

namespace vimo::edecl {

namespace {

class ListaElementow : public xb::NodeList
{
public:
    using xb::NodeList::NodeList;
    xb::Node nowy() { return addItem(); }
};

// The prefix ends at the first colon, so "a:Kwota" and "Kwota" both give "Kwota". The view points
// into the string passed in and must not outlive it.
std::string_view nazwaLokalna(const char *nazwa)
{
    const char *dwukropek = std::strchr(nazwa, ':');
    return dwukropek ? std::string_view(dwukropek + 1) : std::string_view(nazwa);
}

int64_t liczba(std::string_view tekst)
{
    int64_t v = 0;
    const auto [p, ec] = std::from_chars(tekst.data(), tekst.data() + tekst.size(), v);
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "12a" or "12.50". An empty text and a leading space or plus sign fail as well.
    if (ec != std::errc() || p != tekst.data() + tekst.size())
        throw xb::ConversionError("Could not convert variant of type (String) into type (Integer)");
    return v;
}

} // namespace

const xb::MemberInfo *Wezel::czlonek(std::string_view nazwa) const
{
    if (!classInfo())
        throw xb::BindingError("Node \"" + std::string(nazwa) + "\" not found");
    const xb::MemberInfo *m[512];
    const std::size_t n = xb::flattenMembers(*classInfo(), m, 512);
    // When two prefixes carry the same local name, the first in flattened order wins; ma() walks
    // the same order.
    for (std::size_t i = 0; i < n; ++i)
        if (nazwaLokalna(m[i]->name) == nazwa)
            return m[i];
    throw xb::BindingError("Node \"" + std::string(nazwa) + "\" not found");
}

// The same search as czlonek(), answering false where that one throws, so a caller can ask about a
// member that only some form versions have.
bool Wezel::ma(std::string_view nazwa) const
{
    if (!classInfo())
        return false;
    const xb::MemberInfo *m[512];
    const std::size_t n = xb::flattenMembers(*classInfo(), m, 512);
    for (std::size_t i = 0; i < n; ++i)
        if (nazwaLokalna(m[i]->name) == nazwa)
            return true;
    return false;
}

xb::Kind Wezel::rodzaj(std::string_view nazwa) const
{
    return czlonek(nazwa)->kind;
}

Wezel Wezel::operator[](std::string_view nazwa) const
{
    return Wezel(child(czlonek(nazwa)));
}

Wezel Wezel::dodaj(std::string_view nazwa)
{
    ListaElementow lista(*this, czlonek(nazwa));
    return Wezel(lista.nowy());
}

void Wezel::ustaw(std::string_view nazwa, std::string_view wartosc)
{
    const xb::MemberInfo *m = czlonek(nazwa);
    switch (m->kind) {
    case xb::Kind::Text:
        writeText(m, wartosc);
        return;
    case xb::Kind::Attribute:
        writeAttribute(m, wartosc);
        return;
    case xb::Kind::Int32: {
        const int64_t v = liczba(wartosc);
        // The text is parsed as 64 bits and checked before narrowing: 2147483648 parses well but
        // would change its value in the cast.
        if (v < INT32_MIN || v > INT32_MAX)
            throw xb::OverflowError("Overflow while converting variant of type (String) into type (Integer)");
        writeInt32(m, int32_t(v));
        return;
    }
    case xb::Kind::Int8: {
        const int64_t v = liczba(wartosc);
        if (v < -128 || v > 127)
            throw xb::OverflowError("Overflow while converting variant of type (String) into type (ShortInt)");
        writeInt8(m, int8_t(v));
        return;
    }
    case xb::Kind::UInt32: {
        const int64_t v = liczba(wartosc);
        // The limit is cast to int64_t to keep the comparison signed: -1 is refused and 4294967295
        // still passes.
        if (v < 0 || v > int64_t(UINT32_MAX))
            throw xb::OverflowError("Overflow while converting variant of type (String) into type (LongWord)");
        writeUInt32(m, uint32_t(v));
        return;
    }
    case xb::Kind::Boolean:
        // Only these two exact spellings mean true; every other text is written as false.
        writeBoolean(m, wartosc == "true" || wartosc == "1");
        return;
    case xb::Kind::Money: {
        // Scale 0 means whole units: "125" becomes 125, and a text with a fraction has already
        // been refused by liczba().
        const std::optional<Money> v = Money::fromScaled(liczba(wartosc), 0);
        if (!v)
            throw xb::OverflowError("Overflow while converting variant of type (String) into type (Currency)");
        writeMoney(m, *v);
        return;
    }
    case xb::Kind::Child:
    case xb::Kind::List:
        // an element with a text of its own (KodFormularza, P_13 ...)
        Wezel(child(m)).setText(wartosc);
        return;
    }
}

} // namespace vimo::edecl
