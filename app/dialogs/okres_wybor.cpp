/*
 * Keeps a first and a last value in step for three kinds of choice and turns them into months at
 * the end. For a quarter both fields hold the quarter's number, not a month, until wypelnij()
 * converts it.
 */
#include "okres_wybor.h"

#include <tdm_types.h>

#include <algorithm>

namespace vimo::dialogi {

OkresWybor OkresWybor::zakres(int startMc, bool startEdytowalny, int mcRoboczy)
{
    OkresWybor o;
    const int s = startMc == 0 ? mcRoboczy : startMc;
    o.m_od = s;
    // A start after the work month gives a single month: start 5 with work month 3 gives 5 to 5.
    o.m_do = std::max(s, mcRoboczy);
    o.m_odEdytowalny = startEdytowalny;
    return o;
}

OkresWybor OkresWybor::miesiac(int startMc, int mcRoboczy)
{
    OkresWybor o;
    o.m_rodzaj = Rodzaj::Miesiac;
    o.m_od = o.m_do = startMc == 0 ? mcRoboczy : startMc;
    return o;
}

OkresWybor OkresWybor::kwartal(int mcRoboczy)
{
    OkresWybor o;
    o.m_rodzaj = Rodzaj::Kwartal;
    // Month 5 gives (5 - 1) / 3 + 1 = 2.
    o.m_od = o.m_do = (std::clamp(mcRoboczy, 1, 12) - 1) / 3 + 1;
    return o;
}

void OkresWybor::zmienOd(int v)
{
    m_od = v;
    if (m_rodzaj == Rodzaj::Zakres)
        m_do = std::min(12, std::max(m_od, m_do));
    else
        m_do = v;
}

void OkresWybor::zmienDo(int v)
{
    m_do = v;
    if (m_rodzaj != Rodzaj::Zakres)
        return;
    // With 8 to 10 shown and 5 entered, an editable start follows to 5, while a fixed start pulls
    // the end back to 8.
    if (m_odEdytowalny)
        m_od = std::max(1, std::min(m_od, m_do));
    else if (m_do < m_od)
        m_do = m_od;
}

void OkresWybor::wypelnij(refekt &wynik, bool ok) const
{
    if (m_rodzaj == Rodzaj::Kwartal) {
        // Quarter 2 gives months 4 to 6.
        wynik.m1 = 3 * (m_od - 1) + 1;
        wynik.m2 = 3 * (m_od - 1) + 3;
    } else {
        wynik.m1 = m_od;
        wynik.m2 = m_rodzaj == Rodzaj::Miesiac ? m_od : m_do;
    }
    wynik.ok = ok;
}

} // namespace vimo::dialogi
