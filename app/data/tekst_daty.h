#pragma once

// Dates and times as the lists show and export them: dd.mm.yyyy, hh:mm:ss.

#include <vimo/db/db.h>

#include <QString>

namespace vimo::dane {

inline QString tekstDaty(const db::Date &d)
{
    return QStringLiteral("%1.%2.%3")
        .arg(d.day, 2, 10, QLatin1Char('0'))
        .arg(d.month, 2, 10, QLatin1Char('0'))
        .arg(d.year, 4, 10, QLatin1Char('0'));
}

inline QString tekstCzasu(const db::Time &t)
{
    return QStringLiteral("%1:%2:%3")
        .arg(t.hour, 2, 10, QLatin1Char('0'))
        .arg(t.minute, 2, 10, QLatin1Char('0'))
        .arg(t.second, 2, 10, QLatin1Char('0'));
}

inline QString tekstZnacznika(const db::Timestamp &t)
{
    return tekstDaty(t.date) + u' ' + tekstCzasu(t.time);
}

} // namespace vimo::dane
