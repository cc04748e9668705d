#pragma once

#include <tdm_types.h>

#include <QRect>
#include <QString>

#include <vector>

namespace vimo::dialogi {

// The colour picker's answer when it was cancelled.
inline constexpr TColor kKolorAnulowany = static_cast<TColor>(-1);

// The rules of the colour picker that need no window: which colours it
// lists and where their panels go.
class ListaKolorow
{
public:
    static constexpr int kLewy = 20;
    static constexpr int kGora = 20;
    static constexpr int kKrok = 30;
    static constexpr int kWysokosc = 25;
    static constexpr int kMarginesDolny = 10;
    // How much narrower the panels get when the list shows a scroll bar.
    static constexpr int kPasek = 20;

    // The offered colours, with the start colour in front when it is not
    // among them.
    static std::vector<TColor> koloryDoPokazania(const std::vector<TColor> &oferowane, TColor startowy);

    // The value as eight upper-case hexadecimal digits.
    static QString hex8(TColor kolor);

    // The panel of colour `i` in a list `szerokoscListy` wide.
    static QRect panel(int i, int szerokoscListy, bool pasek);

    // The height the panels of `n` colours need: the last panel's bottom
    // plus a margin.
    static int wysokoscListy(int n);

    // The form's height after growing by what the list lacks, at most 90 %
    // of the screen; never shrinks the form.
    static int wysokoscFormy(int formy, int listy, int potrzebna, int ekranu);
};

} // namespace vimo::dialogi
