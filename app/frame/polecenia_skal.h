#pragma once

// The main menu's editors of the tax-scale tables ("PIT-5" / "Stawki",
// "VAT-7" / "Stawki", "Ryczałt" / "Stawki", "Zdrowotne" / "Parametry"):
// each reads the row valid for the work year, shows its dialog and saves
// what the operator confirmed as the row of the work year.

class QWidget;

namespace vimo::rama {

void PIT1Click(QWidget *owner);
void Stawki2Click(QWidget *owner);
void Ryczat1Click(QWidget *owner);
void Parametry1Click(QWidget *owner);

} // namespace vimo::rama
