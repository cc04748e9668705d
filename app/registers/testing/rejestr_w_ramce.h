#pragma once

// For tests of the register browser and of the screens it opens.

#include <tform_grid.h>
#include <tform_rej.h>

#include <memory>
#include <utility>

namespace vimo::registers::testy {

// The browser of register `indeks` (months mm1..mm2 of the work year),
// docked in its frame as the program docks it, shown.
std::pair<std::unique_ptr<grids::TForm_grid>, TForm_rej *> rejestrWRamce(int indeks, int mm1, int mm2);

} // namespace vimo::registers::testy
