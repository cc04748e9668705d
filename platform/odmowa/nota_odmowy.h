#pragma once

#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace vimo::odmowa {

// How a field of either program (an amount, a date, any field whose keys
// are filtered) says that it refuses a key or a paste: the reason beside
// the field, in its window, never taking the focus. The text and the cursor
// stay as they were and the keys typed after the refused one land where
// they are typed, as if it had not come (a box would take them: "999999999"
// typed on after a refused digit went to it, and the field, left for the
// box, was rewritten under the cursor). `wpisane` is the text the key would
// have made. False when the field is gone.
using PokazOdmowy = std::function<bool(QWidget *pole, const QString &powod, const QString &wpisane)>;

// The note beside the field until a program (or a test) sets its own way.
void ustawPokazOdmowy(PokazOdmowy pokaz);
const PokazOdmowy &pokazOdmowy();
bool pokazOdmowe(QWidget *pole, const QString &powod, const QString &wpisane);
// The note beside `pole` goes, when it is its: what the field holds was
// put right (a date of no day typed on into one).
void schowajOdmowe(QWidget *pole);
// The note of the window `okno` (a field's window()), shown or not; none
// before its first refusal.
const QLabel *notaOdmowy(const QWidget *okno);

// Takes the next press of `klawisz` before anyone sees it, once: a key
// refused at its shortcut check (a window's key over a field that cannot
// stand) comes as a press right after, and a window's filter that runs
// before the field would act on it. A press that does not come before the
// event loop turns leaves nothing behind.
void zjedzNacisniecie(int klawisz);

} // namespace vimo::odmowa
