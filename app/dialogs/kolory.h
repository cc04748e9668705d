#pragma once

#include <tdm_types.h>

#include <QColor>

namespace vimo::dialogi {

// The colours the dialogs use beyond the callers' ones of the data module.
namespace kolory {
inline constexpr TColor clBtnFace = 0xF0F0F0;
inline constexpr TColor clWindowText = 0x000000;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clNavy = 0x000080;
inline constexpr TColor clBlue = 0x0000FF;
inline constexpr TColor clWhite = 0xFFFFFF;
} // namespace kolory

inline QColor qkolor(TColor c)
{
    return QColor::fromRgb(static_cast<QRgb>(c & 0xFFFFFFu));
}

inline TColor tkolor(const QColor &c)
{
    return static_cast<TColor>(c.rgb() & 0xFFFFFFu);
}

} // namespace vimo::dialogi
