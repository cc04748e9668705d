#pragma once

// What the readers of this folder share: the child elements of an element
// by name, and the conversions of the texts of outside files.

#include <tdm.h>
#include <xmlbinding.h>

#include <QDate>
#include <QString>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vimo::import::czytniki_p {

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
        for (const Pole &p : el)
            if (p.klucz[0] == nazwa.data()[0] && std::strncmp(p.klucz, nazwa.data(), size_t(nazwa.size())) == 0 &&
                p.klucz[nazwa.size()] == 0)
                return p.tekst;
        return nullptr;
    }
    QString operator[](QLatin1String nazwa) const
    {
        const char *t = surowy(nazwa);
        return t ? QString::fromUtf8(t) : QString();
    }
    bool ma(QLatin1String nazwa) const { return surowy(nazwa) != nullptr; }
    Money kwota(QLatin1String nazwa) const { return kwotaZ(surowy(nazwa)); }

    // A plain decimal (the schemas' amounts) read straight from its bytes;
    // anything else as Tdm::stc reads it.
    static Money kwotaZ(const char *t)
    {
        if (!t || !*t)
            return Money();
        const char *c = t;
        const bool minus = *c == '-';
        if (minus)
            ++c;
        int64_t raw = 0;
        int cyfry = 0, miejsca = -1;
        for (; *c; ++c) {
            if (*c == '.' && miejsca < 0 && cyfry > 0) {
                miejsca = 0;
                continue;
            }
            if (*c < '0' || *c > '9' || cyfry >= 14 || miejsca >= 4)
                return Tdm::stc(QString::fromUtf8(t));
            raw = raw * 10 + (*c - '0');
            ++cyfry;
            if (miejsca >= 0)
                ++miejsca;
        }
        if (cyfry == 0 || miejsca == 0)
            return Tdm::stc(QString::fromUtf8(t));
        for (int p = miejsca < 0 ? 0 : miejsca; p < 4; ++p)
            raw *= 10;
        return Money::fromRaw(minus ? -raw : raw);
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

inline int liczba(const char *tekst, const QString &nazwa)
{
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
