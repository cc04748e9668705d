#pragma once

// Conversions between the data module's values and the database layer's,
// shared by the data module's own files; not for other units.

#include "bledy_bazy.h"
#include "tdm_types.h"

#include <vimo/db/db.h>

#include <QString>

#include <string>

namespace vimo::tdm_p {

inline db::Date doDb(TDate d)
{
    return db::Date::fromDayNumber(d.dayNumber());
}

// A date column: NULL, a date or a timestamp (its day).
inline TDate zDb(const db::Value &v)
{
    if (v.isNull())
        return TDate();
    if (v.holds<db::Timestamp>())
        return TDate(v.toTimestamp().date.dayNumber());
    return TDate(v.toDate().dayNumber());
}

inline QString zDb(const db::DbError &e)
{
    return tekstBleduBazy(e);
}

inline std::string tekst(const QString &s)
{
    return s.toStdString();
}

} // namespace vimo::tdm_p
