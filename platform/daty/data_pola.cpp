#include "data_pola.h"

#include <QStringList>

namespace vimo::daty {

namespace {

bool cyfry(QStringView t)
{
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

OdczytDaty dzien(int d, int m, int r, bool pelna)
{
    const QDate q(r, m, d);
    return q.isValid() ? OdczytDaty{StanDaty::Dobra, q, pelna, {}} : OdczytDaty{StanDaty::BrakDnia, QDate(), pelna, {}};
}

OdczytDaty zly(const QString &powod)
{
    return {StanDaty::ZlyZapis, QDate(), false, powod};
}

// The most days a month has in any year: February's 29th is a leap year's.
int najwiecejDni(int m)
{
    return m == 2 ? 29 : QDate(2001, m, 1).daysInMonth();
}

// Why the day typed so far can be no day; empty while it may be one. `caly`:
// the point after it says nothing more of it comes.
QString zlyDzien(QStringView d, bool caly)
{
    const int v = d.toInt();
    if (d.size() > 2 || ((d.size() == 2 || caly) && (v < 1 || v > 31)))
        return dzienSpozaZakresu(1, 31);
    return {};
}

// The same of the month; `jednaCyfra`: a month of one digit is whole ("5.3").
QString zlyMiesiac(QStringView m, bool caly, bool jednaCyfra)
{
    const int v = m.toInt();
    if (m.size() > 2 || ((m.size() == 2 || caly) && (v < 1 || v > 12)) || (m.size() == 1 && !jednaCyfra && v > 1))
        return miesiacSpozaZakresu();
    return {};
}

// A month typed so far that no more digits can change: two digits, a point
// after it, or a first digit no month of two digits begins with.
bool miesiacWiadomy(QStringView m, bool caly)
{
    return m.size() == 2 || (m.size() == 1 && (caly || m.toInt() > 1));
}

} // namespace

QString dzienSpozaZakresu(int od, int do_)
{
    return QStringLiteral("Dzień spoza zakresu od %1 do %2").arg(od).arg(do_);
}

QString miesiacSpozaZakresu()
{
    return QStringLiteral("Miesiąc spoza zakresu od 1 do 12");
}

QString nieprawidlowaData()
{
    return QStringLiteral("Nieprawidłowa data");
}

QString niedozwolonyZnak(QChar znak)
{
    return QStringLiteral("Niedozwolony znak „%1”").arg(znak);
}

QString zapisDaty()
{
    return QStringLiteral("Datę zapisuje się DD.MM.RRRR");
}

QString dataSpozaZakresu(const QDate &od, const QDate &do_)
{
    const QString f = QStringLiteral("dd.MM.yyyy");
    return od.isValid() ? QStringLiteral("Data spoza zakresu od %1 do %2").arg(od.toString(f), do_.toString(f))
                        : QStringLiteral("Data spoza zakresu do %1").arg(do_.toString(f));
}

bool zapisMozliwy(QStringView tekst)
{
    QString t = tekst.trimmed().toString();
    t.replace(u',', u'.');
    for (const QChar c : t)
        if ((c < u'0' || c > u'9') && c != u'.')
            return false;
    if (!t.contains(u'.'))
        return t.size() <= 8;
    const QStringList czesci = t.split(u'.');
    if (czesci.size() > 3 || czesci.at(0).isEmpty() || czesci.at(0).size() > 2 || czesci.at(1).size() > 2)
        return false;
    return czesci.size() < 3 || (!czesci.at(1).isEmpty() && czesci.at(2).size() <= 4);
}

OdczytDaty czytajDate(QStringView tekst, int rokPracy)
{
    QString t = tekst.trimmed().toString();
    t.replace(u',', u'.');
    if (t.isEmpty())
        return {};
    // A letter or a sign no date is written with, said by name rather than
    // left to make another date of the rest.
    for (const QChar c : t)
        if ((c < u'0' || c > u'9') && c != u'.')
            return zly(niedozwolonyZnak(c));
    if (!t.contains(u'.')) {
        if (!cyfry(t) || t.size() > 8)
            return zly(nieprawidlowaData());
        // Without points the day and the month are two digits each.
        if (t.size() >= 2)
            if (const QString p = zlyDzien(QStringView(t).left(2), true); !p.isEmpty())
                return zly(p);
        if (t.size() >= 3)
            if (const QString p = zlyMiesiac(QStringView(t).mid(2, 2), t.size() >= 4, false); !p.isEmpty())
                return zly(p);
        if (t.size() >= 4 && t.left(2).toInt() > najwiecejDni(t.mid(2, 2).toInt()))
            return zly(nieprawidlowaData());
        if (t.size() == 8)
            return dzien(t.left(2).toInt(), t.mid(2, 2).toInt(), t.mid(4).toInt(), true);
        if (t.size() == 4) {
            OdczytDaty o = dzien(t.left(2).toInt(), t.mid(2, 2).toInt(), rokPracy, false);
            // "2902" may still become "29022028": a day that does not
            // exist in the work year may exist in a year to come.
            if (o.stan == StanDaty::BrakDnia)
                o.stan = StanDaty::Niepelna;
            return o;
        }
        return {StanDaty::Niepelna, QDate(), false, {}};
    }
    const QStringList czesci = t.split(u'.');
    if (czesci.size() > 3)
        return zly(nieprawidlowaData());
    for (const QString &c : czesci)
        if (!cyfry(c))
            return zly(nieprawidlowaData());
    const QString &d = czesci.at(0);
    const QString &m = czesci.at(1);
    if (d.isEmpty() || (czesci.size() == 3 && m.isEmpty()))
        return zly(nieprawidlowaData());
    if (const QString p = zlyDzien(d, true); !p.isEmpty())
        return zly(p);
    if (m.isEmpty())
        return {StanDaty::Niepelna, QDate(), false, {}};
    const bool mCaly = czesci.size() == 3;
    if (const QString p = zlyMiesiac(m, mCaly, true); !p.isEmpty())
        return zly(p);
    // "31.04", "30.2": a day its month never has.
    if (miesiacWiadomy(m, mCaly) && d.toInt() > najwiecejDni(m.toInt()))
        return zly(nieprawidlowaData());
    // "15.12." is "15.12": the year left to the work year.
    if (czesci.size() == 2 || czesci.at(2).isEmpty()) {
        OdczytDaty o = dzien(d.toInt(), m.toInt(), rokPracy, false);
        // "31.0" is on its way to "31.01.2026", "29.02" to a leap year.
        if (o.stan == StanDaty::BrakDnia)
            o.stan = StanDaty::Niepelna;
        return o;
    }
    const QString &r = czesci.at(2);
    if (r.size() > 4)
        return zly(nieprawidlowaData());
    if (r.size() < 4) {
        // "15.12.20" on the way to a full year.
        return {StanDaty::Niepelna, QDate(), false, {}};
    }
    return dzien(d.toInt(), m.toInt(), r.toInt(), true);
}

bool zapisanaJakData(QStringView tekst)
{
    QString t = tekst.trimmed().toString();
    t.replace(u',', u'.');
    if (!t.contains(u'.'))
        return !t.isEmpty() && t.size() <= 8 && cyfry(t);
    const QStringList czesci = t.split(u'.');
    if (czesci.size() > 3)
        return false;
    for (const QString &c : czesci)
        if (!cyfry(c))
            return false;
    const auto dlugosc = [&czesci](int i, int od, int do_) {
        return i >= czesci.size() || (czesci.at(i).size() >= od && czesci.at(i).size() <= do_);
    };
    // a year of too many digits is written as a date is, and refused as such
    return dlugosc(0, 1, 2) && dlugosc(1, czesci.size() == 3 ? 1 : 0, 2);
}

QString komunikatDaty(const OdczytDaty &o)
{
    switch (o.stan) {
    case StanDaty::ZlyZapis:
        if (!o.powod.isEmpty())
            return o.powod;
        [[fallthrough]];
    case StanDaty::Niepelna:
    case StanDaty::BrakDnia:
        return nieprawidlowaData();
    default:
        return QString();
    }
}

} // namespace vimo::daty
