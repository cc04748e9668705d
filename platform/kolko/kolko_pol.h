#pragma once

class QApplication;
class QObject;

namespace vimo::kolko {

// The mouse wheel over a form scrolls the form: a spin box, a date-time
// edit, a combo box or a slider changes its value by the wheel only when it
// already has the focus. Qt's own boxes take every notch that passes over them
// (and the focus with the first one), so that a form scrolled past a
// birth date or a tax office's number changed it without a word. Over a
// field without the focus the wheel goes on to what holds the field, the
// scroll area of the form; the field itself is reached by a click or Tab.
//
// Both programs call it once, right after making their application
// object, before any window.
// The rule's filter, owned by the application, comes back; calling it
// again gives the same one, and deleting it takes the rule off.
QObject *zmianaKolkiemTylkoZFokusem(QApplication &app);

} // namespace vimo::kolko
