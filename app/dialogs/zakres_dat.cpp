/*
 * Keeps two dates in step with a mode: ustawTryb() derives the range from its last date, while
 * przesun() moves the first date and rebuilds the last from it. In Dowolne both leave the dates
 * alone.
 */
#include "zakres_dat.h"

namespace vimo::dialogi {

namespace {
QDate koniecMiesiaca(QDate d)
{
    return QDate(d.year(), d.month(), d.daysInMonth());
}
} // namespace

void ZakresDat::ustawTryb(Tryb t)
{
    m_tryb = t;
    switch (t) {
    case Tryb::Dzien:
        m_od = m_do;
        break;
    case Tryb::Miesiac:
        m_od = QDate(m_do.year(), m_do.month(), 1);
        m_do = koniecMiesiaca(m_od);
        break;
    case Tryb::Rok:
        m_od = QDate(m_do.year(), 1, 1);
        m_do = QDate(m_do.year(), 12, 31);
        break;
    case Tryb::Dowolne:
        break;
    }
}

void ZakresDat::przesun(int krok)
{
    switch (m_tryb) {
    case Tryb::Dzien:
        m_od = m_od.addDays(krok);
        m_do = m_od;
        break;
    case Tryb::Miesiac:
        // Moves the first day and finds the end afresh, so months stay whole: 1-31 January plus
        // one gives 1-28 February, or 29.
        m_od = m_od.addMonths(krok);
        m_do = koniecMiesiaca(m_od);
        break;
    case Tryb::Rok:
        m_od = m_od.addYears(krok);
        m_do = QDate(m_od.year(), 12, 31);
        break;
    case Tryb::Dowolne:
        break;
    }
}

void ZakresDat::opuszczonoOd()
{
    // The edit just left wins, and the other date follows it.
    if (m_do < m_od)
        m_do = m_od;
}

void ZakresDat::opuszczonoDo()
{
    if (m_do < m_od)
        m_od = m_do;
}

} // namespace vimo::dialogi
