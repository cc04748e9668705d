/*
 * Finds one occurrence per call, the state kept between calls deciding whether a search goes on or
 * starts again.
 */
#include "szukanie_tekstu.h"

namespace vimo::dialogi {

SzukanieTekstu::Wynik SzukanieTekstu::szukaj(const QString &tekst, const QString &co)
{
    Wynik w;
    if (co != szukaj_co) {
        szukaj_od = 0;
        m_byloWTymBiegu = false;
        w.wyczysc = jest_co_czyscic;
        jest_co_czyscic = false;
    }
    const QString wCudzyslowie = QLatin1Char('"') + co + QLatin1Char('"');
    const qsizetype p = tekst.indexOf(co, szukaj_od, Qt::CaseInsensitive);
    if (p >= 0) {
        w.znaleziono = true;
        w.pozycja = p;
        w.komunikat = QStringLiteral("Jest ") + wCudzyslowie;
        // One past the find's start, not its end, so overlapping finds count: "aa" in "aaa" is
        // found at 0, then at 1.
        szukaj_od = p + 1;
        szukaj_co = co;
        jest_co_czyscic = true;
        m_byloWTymBiegu = true;
        return w;
    }
    w.komunikat = QStringLiteral("Nie ma") + (m_byloWTymBiegu ? QStringLiteral(" więcej") : QString())
        + QLatin1Char(' ') + wCudzyslowie;
    // A miss forgets the text, so repeating the same search starts again from the top.
    szukaj_od = 0;
    szukaj_co.clear();
    m_byloWTymBiegu = false;
    return w;
}

} // namespace vimo::dialogi
