#pragma once
// The keys the entry forms handle alike.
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

} // namespace vimo::ksiega
