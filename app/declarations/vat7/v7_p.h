#pragma once

#include <tdm_types.h>

#include <vimo/db/value.h>

#include <QString>

// What the folder's files share in reading the firm database's values.
namespace vimo::vat7::v7p {

// A DATE column as the program's day: NULL and day 0 are the empty date.
inline TDate dzien(const db::Value &v)
{
    if (v.isNull())
        return {};
    const db::Date d = v.toDate();
    return d.isDayZero() ? TDate() : TDate(d.dayNumber());
}

// A date as the forms print it, "dd-mm-rrrr"; an empty date prints nothing.
QString dataFormularza(TDate d);

inline QString txt(const db::Value &v)
{
    return QString::fromUtf8(v.toTrimmed());
}

} // namespace vimo::vat7::v7p
