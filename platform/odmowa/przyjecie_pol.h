#pragma once

#include <functional>

class QKeyEvent;
class QWidget;

namespace vimo::odmowa {

// A field that may be left holding a text it has not taken: a date typed
// that makes no date, a day past its month kept as typed, an amount that
// cannot be read. What its screen reads of it meanwhile (the date or the
// number of before) is no value the bookkeeper typed, so nothing of its
// window may act on it before the field has taken its text:
// - a button pressed in the window (a save such as "Zapisz [PgDn]"), whether
//   its press takes the focus or not; a check box or a radio button is no
//   save and acts;
// - a key a window acts on (Enter, PgDn, PgUp, a function key, Ctrl or Alt
//   with a key) typed into another field of the window;
// - the forms' question before closing ("Zapisać zmiany?" → "Tak"), and any
//   screen's own check before it saves (przyjmijPola).
// A field that refuses then has the focus with its reason beside it, and
// the press or the key acts nowhere.
struct Przyjecie
{
    // Something typed that the field has not taken yet.
    std::function<bool()> czeka;
    // Takes it: true; refused, the reason beside the field and the focus
    // in it: false.
    std::function<bool()> przyjmij;
};

// Watches the field while it lives.
void pilnujPrzyjecia(QWidget *pole, Przyjecie p);

// Every watched field of `okno`'s window that is shown and enabled and
// holds something not taken: true when each takes it; else false, the first
// that refuses holding the focus with its reason beside it.
bool przyjmijPola(const QWidget *okno);

// A key a window acts on with what its fields hold (Enter, PgDn, a function
// key, Ctrl or Alt with a key: saves, moves on), not a field's own editing
// keys (copy, paste, undo, the deletions of a word or line).
bool kluczOkna(const QKeyEvent *e);

// A button that reads no field (a cancel, "Ustaw datę systemową"): its
// press acts though a field holds a text not taken.
void nieCzytaPol(QWidget *przycisk);

} // namespace vimo::odmowa
