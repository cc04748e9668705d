#pragma once

// A key as a bookkeeper presses it on a window's widget: once the window is
// active again (a modal dialog that has just closed gives the activation
// back later) and the widget has the focus.

#include "vimo_qtest.h"

#include <QTest>
#include <QWidget>

namespace vimo::testing {

inline void klawiszWOknie(QWidget *okno, QWidget *pole, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    okno->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(okno));
    pole->setFocus();
    QTRY_VERIFY(pole->hasFocus());
    QTest::keyClick(pole, k, m);
}

} // namespace vimo::testing
