#pragma once
// The keys the entry forms handle alike.
#include <functional>

class QKeyEvent;
class QObject;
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

} // namespace vimo::ksiega
