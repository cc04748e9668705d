#pragma once
// Helpers the book's own files share.
#include <tdm_types.h>
#include <vimo/db/db.h>

namespace vimo::ksiega {

inline db::Date dbDate(TDate d)
{
    return db::Date::fromDayNumber(d.dayNumber());
}

} // namespace vimo::ksiega
