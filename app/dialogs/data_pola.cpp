/*
 * Reads a date as it is typed and reports how far it has got, with a QDate once the text names a
 * real day. Blanks at the ends are dropped and commas become points; text without a point is then
 * cut up by its length, text with points by its parts. Both ways end in dzien(), where QDate
 * decides whether the day exists. A year left out comes from the work year, and pelna stays false
 * then.
 */
#include "data_pola.h"

#include <pole_daty_czesciami.h>

#include <QStringList>

namespace vimo::dialogi {

namespace {

// True for an empty text as well, so callers check for emptiness themselves where it matters.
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
    return q.isValid() ? OdczytDaty{StanDaty::Dobra, q, pelna} : OdczytDaty{StanDaty::BrakDnia, QDate(), pelna};
}

} // namespace

OdczytDaty czytajDate(QStringView tekst, int rokPracy)
{
    QString t = tekst.trimmed().toString();
    t.replace(u',', u'.');
    if (t.isEmpty())
        return {};
    // Without a point the length decides: "1512" is day and month, "15122026" adds the year, and
    // any other length below 8 is unfinished.
    if (!t.contains(u'.')) {
        if (!cyfry(t) || t.size() > 8)
            return {StanDaty::ZlyZapis, QDate(), false};
        if (t.size() == 8)
            return dzien(t.left(2).toInt(), t.mid(2, 2).toInt(), t.mid(4).toInt(), true);
        if (t.size() == 4) {
            OdczytDaty o = dzien(t.left(2).toInt(), t.mid(2, 2).toInt(), rokPracy, false);
            // "3112" may still become "31122026"; a day that does not
            // exist in the work year may exist in the year to come.
            if (o.stan == StanDaty::BrakDnia)
                o.stan = StanDaty::Niepelna;
            return o;
        }
        return {StanDaty::Niepelna, QDate(), false};
    }
    const QStringList czesci = t.split(u'.');
    if (czesci.size() > 3)
        return {StanDaty::ZlyZapis, QDate(), false};
    for (const QString &c : czesci)
        if (!cyfry(c))
            return {StanDaty::ZlyZapis, QDate(), false};
    // The text holds a point here, so the split gave at least two parts and at(1) exists.
    const QString &d = czesci.at(0);
    const QString &m = czesci.at(1);
    // A missing month passes only at the end: "15." goes on as unfinished, "15..2026" is refused.
    if (d.isEmpty() || d.size() > 2 || m.size() > 2 || (czesci.size() == 3 && m.isEmpty()))
        return {StanDaty::ZlyZapis, QDate(), false};
    if (m.isEmpty())
        return {StanDaty::Niepelna, QDate(), false};
    // "15.12." is "15.12": the year left to the work year.
    if (czesci.size() == 2 || czesci.at(2).isEmpty()) {
        OdczytDaty o = dzien(d.toInt(), m.toInt(), rokPracy, false);
        // "31.0" is on its way to "31.02.2026"; a month 13 never gets anywhere.
        if (o.stan == StanDaty::BrakDnia)
            o.stan = m.toInt() <= 12 && d.toInt() <= 31 ? StanDaty::Niepelna : StanDaty::ZlyZapis;
        return o;
    }
    const QString &r = czesci.at(2);
    if (r.size() > 4)
        return {StanDaty::ZlyZapis, QDate(), false};
    if (r.size() < 4) {
        // "15.12.20" on the way to a full year.
        return {StanDaty::Niepelna, QDate(), false};
    }
    // With the year complete nothing can mend a wrong day, so BrakDnia is passed on as it is.
    return dzien(d.toInt(), m.toInt(), r.toInt(), true);
}

QString komunikatDaty(StanDaty stan)
{
    switch (stan) {
    case StanDaty::Niepelna:
    case StanDaty::ZlyZapis:
    case StanDaty::BrakDnia:
        return daty::nieprawidlowaData();
    default:
        return QString();
    }
}

} // namespace vimo::dialogi
