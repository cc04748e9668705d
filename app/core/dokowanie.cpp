/*
 * Holds the rules for docked screens: the level counter belongs to the caller and is changed in
 * place, while the przelacznik functions answer for one item by its index, caption or name.
 */
#include "dokowanie.h"

#include <algorithm>

namespace vimo {

namespace stos {

bool dokuj(int8_t &poziom)
{
    // From -1 the level becomes 0 and the result is true; from 4 the sum 5 is cut back to 4.
    poziom = std::min<int8_t>(int8_t(poziom + 1), kNajwyzszy);
    return poziom == 0;
}

bool zamknij(int8_t &poziom)
{
    poziom = std::max<int8_t>(int8_t(poziom - 1), -1);
    return poziom == -1;
}

} // namespace stos

namespace przelacznik {

bool menuGlowneZawsze(int indeks)
{
    return indeks >= 3 && indeks <= 5;
}

bool menuSerwisowe(const QString &caption)
{
    return caption.contains(QStringLiteral("ser"), Qt::CaseInsensitive);
}

bool kontrolkaZawsze(const QString &objectName)
{
    static const QString zawsze[] = {QStringLiteral("PANEL_MAIN"), QStringLiteral("E_ROKB"),
                                     QStringLiteral("E_MB"), QStringLiteral("SPEEDBUTTON_KALKULATOR")};
    return std::any_of(std::begin(zawsze), std::end(zawsze),
                       [&](const QString &n) { return n.compare(objectName, Qt::CaseInsensitive) == 0; });
}

} // namespace przelacznik

} // namespace vimo
