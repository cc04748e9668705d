#pragma once

// Notches of the mouse wheel as the window system gives them: to the
// window, which hands them to the widget under the pointer, from where the
// application passes them on as it does a real wheel's (the focus a wheel
// may give, the parents of a widget that does not take it). An event sent
// straight into a widget would go to that widget alone.

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <cstdlib>

namespace vimo::testing {

// `zabki` notches with the pointer at `gdzie` of `w` (its middle when none),
// down the form when negative, as a wheel turned towards the user. False
// when `w` has no window shown to take them.
inline bool kolkoNad(QWidget *w, int zabki, QPoint gdzie = QPoint(-1, -1))
{
    QWidget *okno = w->window();
    QWindow *uchwyt = okno->windowHandle();
    if (!uchwyt || !w->isVisible())
        return false;
    if (gdzie == QPoint(-1, -1))
        gdzie = w->rect().center();
    const QPointF wOknie = w->mapTo(okno, gdzie);
    const QPointF globalnie = w->mapToGlobal(gdzie);
    for (int i = 0; i < std::abs(zabki); ++i) {
        QWheelEvent e(wOknie, globalnie, QPoint(), QPoint(0, zabki < 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(uchwyt, &e);
    }
    return true;
}

} // namespace vimo::testing
