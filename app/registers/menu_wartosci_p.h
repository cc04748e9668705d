#pragma once

// The data module's value menu (copy, calculator) on a right click of the
// register screens' labels and string grids.

class QLabel;
class QTableWidget;

namespace vimo::registers {

// A right click on the label offers its trimmed text. Hooking a label twice
// changes nothing.
void menuWartosciEtykiety(QLabel &etykieta);

// A right click on a cell of the grid offers the cell's trimmed text; the
// first `fixedCols` columns and `fixedRows` rows never become current.
// Hooking a grid twice changes nothing.
void menuWartosciGrida(QTableWidget &grid, int fixedCols = 0, int fixedRows = 0);

} // namespace vimo::registers
