#pragma once

// What the readers of this folder share: the child elements of an element
// by name, and the conversions of the texts of outside files.

#include <tdm.h>
#include <xmlbinding.h>

#include <QDate>
#include <QString>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vimo::import::czytniki_p {

// The child elements of one element, by local name (a prefix such as
// "tns:" does not count), in document order.
struct Pola
{
    std::vector<std::pair<QString, QString>> el;

    QString operator[](QLatin1String nazwa) const
    {
        for (const auto &p : el)
            if (p.first == nazwa)
                return p.second;
        return {};
    }
    bool ma(QLatin1String nazwa) const
    {
        for (const auto &p : el)
            if (p.first == nazwa)
                return true;
        return false;
    }
    Money kwota(QLatin1String nazwa) const { return Tdm::stc((*this)[nazwa]); }
};

// The element names of a document, each held once: a register repeats a
// dozen names over all its rows, and the rows share them.
class Nazwy
{
public:
    const QString &operator()(std::string_view nazwa)
    {
        auto it = m_nazwy.find(nazwa);
        if (it == m_nazwy.end())
            it = m_nazwy.emplace(std::string(nazwa), QString::fromUtf8(nazwa.data(), qsizetype(nazwa.size()))).first;
        return it->second;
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
    // A loaded row holds its layout text between the elements.
    p.el.reserve(n.childCount() / 2 + 1);
    n.readChildTexts([&](const char *nazwa, const char *tekst) {
        if (!bierz || bierz(nazwa))
            p.el.emplace_back(nazwy(nazwa), QString::fromUtf8(tekst));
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

inline std::optional<TDate> data(const QString &t)
{
    // An absent element (an optional date) reads as no date without the
    // cleaning below, which gives none for it either.
    if (t.isEmpty())
        return std::nullopt;
    QDate q = QDate::fromString(t.trimmed(), Qt::ISODate);
    if (!q.isValid())
        q = dataDMR(Tdm::stringdaty(t));
    if (!q.isValid())
        return std::nullopt;
    return TDate::fromQDate(q);
}

inline TDate dataLubBlad(const QString &t, const char *element)
{
    if (const auto d = data(t))
        return *d;
    throw std::runtime_error(QStringLiteral("'%1' nie jest poprawną datą (%2)")
                                 .arg(t, QLatin1String(element))
                                 .toStdString());
}

inline QString tekstDaty(TDate d)
{
    return d.toQDate().toString(QStringLiteral("dd.MM.yyyy"));
}

inline int liczba(const QString &t, const QString &nazwa)
{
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
