/*
 * The work-date dialog's rules as static functions that keep no state. The typed and the system
 * date pass the same validity test in podana(), and cancelling returns the default rresult, whose
 * ok is false.
 */
#include "zmiana_daty.h"

#include "formaty.h"

#include <okresy.h>

namespace vimo::dialogi {

QString ZmianaDaty::opisDatySystemowej(QDate dzis)
{
    return QStringLiteral("Data systemowa: ") + dzis.toString(kFormatDaty);
}

QDate ZmianaDaty::propozycja(QDate dzis)
{
    return dzis.addDays(-1);
}

QDate ZmianaDaty::najwczesniejsza()
{
    return QDate(okresy::kRokMin, 1, 1);
}

QDate ZmianaDaty::najpozniejsza()
{
    return QDate(okresy::kRokMax, 12, 31);
}

rresult ZmianaDaty::podana(QDate data)
{
    rresult r;
    r.ok = data.isValid();
    r.data = TDate::fromQDate(data);
    return r;
}

rresult ZmianaDaty::systemowa(QDate dzis)
{
    return podana(dzis);
}

rresult ZmianaDaty::anulowana()
{
    return rresult{};
}

} // namespace vimo::dialogi
