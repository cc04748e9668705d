#pragma once

class QSpinBox;
class QString;

namespace vimo::dialogi {

// The day of a month typed into a spin box: a key the box would drop
// without a word (a digit making "31" in November, a letter) is refused
// with its reason beside the box, the text and the cursor as they were and
// the keys after it landing; a day that cannot stand (left empty, below the
// box's first) is refused when the box is left (Tab, a click, a window's
// key such as Enter or PgDn), the text kept and the focus in the box; a
// button whose press took the focus then does nothing.
void pilnujDnia(QSpinBox *dzien);

// The same for a number of a box whose first is not where typing starts
// (a month range starting at May, where "1" is on the way to "12"): the
// box would put its value back over a number below it, or an empty text,
// without a word when left. The reason reads as the rule of keys says it:
// "Liczba spoza zakresu od 5 do 12".
void pilnujLiczby(QSpinBox *liczba);

// The month and year beside a day box, so that the two read as a date
// whatever the month: ".09.2026" as ".10.2026".
QString miesiacIRok(int mc, int rok);

// The reason a day is refused: "Dzień spoza zakresu od 1 do 30".
QString dzienSpozaZakresu(int od, int do_);

} // namespace vimo::dialogi
