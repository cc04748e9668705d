#include "dokowanie.h"

#include <algorithm>

namespace vimo {

namespace stos {

bool dokuj(int8_t &poziom, std::array<QWidget *, 5> &ret_obj, QWidget *wroc_do)
{
    poziom = std::min<int8_t>(int8_t(poziom + 1), kNajwyzszy);
    ret_obj[size_t(poziom)] = wroc_do;
    return poziom == 0;
}

Zamkniecie zamknij(int8_t &poziom, const std::array<QWidget *, 5> &ret_obj)
{
    const int8_t zamykany = std::max<int8_t>(poziom, 0);
    poziom = std::max<int8_t>(int8_t(poziom - 1), -1);
    return Zamkniecie{poziom == -1, ret_obj[size_t(zamykany)]};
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
                                     QStringLiteral("E_MB"), QStringLiteral("BUTTON_KALKULATOR")};
    return std::any_of(std::begin(zawsze), std::end(zawsze),
                       [&](const QString &n) { return n.compare(objectName, Qt::CaseInsensitive) == 0; });
}

} // namespace przelacznik

} // namespace vimo
