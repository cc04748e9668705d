#pragma once

#include <tdm_types.h>

#include <functional>
#include <vector>

class QWidget;

namespace vimo::grids {

// The colours offered for a grid column, in the picker's order (0xRRGGBB).
const std::vector<TColor> &koloryKolumn();

// The picker the column colour command opens; tests put their own choice here.
using WyborKoloru = std::function<TColor(QWidget *owner, const std::vector<TColor> &kolory, TColor start, bool wiecej)>;
void ustawWyborKoloru(WyborKoloru wybor); // empty: the program's colour picker again

// The grid menu's "Ustaw kolor kolumny": the current column of the grid under
// the last right click gets the chosen colour, kept for this operator.
void Ustawkolorkolumny1Click();

} // namespace vimo::grids
