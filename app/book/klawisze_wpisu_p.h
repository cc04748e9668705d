#pragma once
// The keys the entry forms and the book's one-row dialogs handle alike.
#include <functional>
#include <initializer_list>

class QKeyEvent;
class QObject;
class QPushButton;
class QWidget;

namespace vimo::ksiega {

// Where Enter and the arrows move the focus: nowhere inside the contractor
// chooser `wybor` (it has keys of its own), nor from a button on Enter, nor
// on the arrows in a list, a date or a number box, nor on Shift with them.
// Any other key is not theirs.
enum class RuchKlawisza { zaden, nastepne, poprzednie };
RuchKlawisza ruch_klawisza(const QObject *obj, const QKeyEvent *e, const QWidget *wybor);
// Moves the focus as `ruch_klawisza` says, through the form's own
// `przesun` (true: to the next box); returns whether the key was taken.
bool przesun_fokus(const QObject *obj, const QKeyEvent *e, const QWidget *wybor,
                   const std::function<void(bool dalej)> &przesun);
// Whether a key pressed in `obj` is the form's `forma` to handle: in one of
// its own widgets, while it is shown and no modal dialog is open above it.
bool klawisz_formy(const QWidget *forma, const QObject *obj);
// The buttons Esc and PageDown press, and what pressing them does (an entry
// form's `zatwierdz` takes in a value still being typed, as leaving its box
// would).
struct PrzyciskiWpisu
{
    QPushButton *ok, *esc;
    std::function<void()> zatwierdz, porzuc;
};
// Esc presses the way out and PageDown OK, each only while its button is
// enabled but taken either way. Returns whether the key was one of them.
bool klawisz_przyciskow(const QKeyEvent *e, const PrzyciskiWpisu &p);
// The keys of an entry form: Esc moves the focus to the way out and
// presses it, PageDown presses OK, as `klawisz_przyciskow` says; Enter and
// the arrows move the focus as `przesun_fokus` says. Returns whether the
// key was taken.
bool klawisz_wpisu(const QObject *obj, const QKeyEvent *e, const QWidget *wybor, const PrzyciskiWpisu &p,
                   const std::function<void(bool dalej)> &przesun);
// The moves of the book's one-row dialogs: Enter goes to the next box (a
// button takes it itself), Up from one of `wstecz` back to the previous
// one, through `przesun` (true: to the next). Returns whether the key was
// taken.
bool ruch_w_dialogu(const QObject *obj, const QKeyEvent *e, std::initializer_list<const QObject *> wstecz,
                    const std::function<void(bool dalej)> &przesun);

} // namespace vimo::ksiega
