/*
 * Plain calculations on the arguments, with no state kept between calls. Panel positions and the
 * list height are built from the same constants, so changing the step or a margin moves both
 * together.
 */
#include "lista_kolorow.h"

#include <algorithm>

namespace vimo::dialogi {

std::vector<TColor> ListaKolorow::koloryDoPokazania(const std::vector<TColor> &oferowane, TColor startowy)
{
    std::vector<TColor> w;
    w.reserve(oferowane.size() + 1);
    if (std::find(oferowane.begin(), oferowane.end(), startowy) == oferowane.end())
        w.push_back(startowy);
    w.insert(w.end(), oferowane.begin(), oferowane.end());
    return w;
}

QString ListaKolorow::hex8(TColor kolor)
{
    return QStringLiteral("%1").arg(kolor, 8, 16, QLatin1Char('0')).toUpper();
}

QRect ListaKolorow::panel(int i, int szerokoscListy, bool pasek)
{
    // Never below one pixel, however narrow the list.
    const int w = std::max(1, szerokoscListy - 2 * kLewy - (pasek ? kPasek : 0));
    return QRect(kLewy, kGora + kKrok * i, w, kWysokosc);
}

int ListaKolorow::wysokoscListy(int n)
{
    if (n <= 0)
        return 0;
    // Three colours need 20 + 60 + 25 + 10 = 115.
    return kGora + kKrok * (n - 1) + kWysokosc + kMarginesDolny;
}

int ListaKolorow::wysokoscFormy(int formy, int listy, int potrzebna, int ekranu)
{
    if (potrzebna <= listy)
        return formy;
    const int limit = ekranu * 9 / 10;
    // The outer max keeps a form that is already taller than the limit at its height.
    return std::max(formy, std::min(formy + (potrzebna - listy), limit));
}

} // namespace vimo::dialogi
