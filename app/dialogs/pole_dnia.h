#pragma once

class QSpinBox;
class QString;
class QWidget;

namespace vimo::dialogi {

// The day of a month typed into a spin box: a digit that would make a day
// past the box's last one ("31" in November) is refused with a message
// instead of being dropped without a word, the box keeping the day it held
// before the typing and the focus; a day left below the box's first one is
// named before the box puts its value back.
void pilnujDnia(QSpinBox *dzien);

// The month and year beside a day box, so that the two read as a date
// whatever the month: ".09.2026" as ".10.2026".
QString miesiacIRok(int mc, int rok);

// The reason a day is refused: "Dzień spoza zakresu od 1 do 30".
QString dzienSpozaZakresu(int od, int do_);

// The refusal of a part of a date as it is typed, shown alike by the day
// box and the date field: "Uwaga", the reason and what was typed, then the
// focus back in `pole` to type the part again. The caller has put back the
// value of before the typing. False when the field is gone meanwhile.
bool odrzucCzescDaty(QWidget *pole, const QString &powod, const QString &wpisane);

} // namespace vimo::dialogi
