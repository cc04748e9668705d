#pragma once

class QWidget;

namespace vimo::deklaracje {

// Every label under `korzen` opens the program's menu of a text on a right
// click ("Kopiuj tekst", and "Kalkulator" when the text is a number), the
// menu the lists and summaries show too. A label added later is covered by
// calling this again; a label is never given the menu twice.
void menuEtykiet(QWidget &korzen);

} // namespace vimo::deklaracje
