#pragma once

#include <vdialog.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace vimo::faktury {

// The buttons of the three dialogs: PgDn, Esc and Enter as the program's
// forms take them.
inline bool klawiszDialogu(dialogi::VDialog *d, QKeyEvent *e, QPushButton *ok, QPushButton *esc)
{
    switch (e->key()) {
    case Qt::Key_PageDown:
        return d->nacisnij(ok), true;
    case Qt::Key_Escape:
        return d->nacisnij(esc), true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (QWidget *w = d->focusWidget()) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &tab);
        }
        return true;
    default:
        return false;
    }
}

} // namespace vimo::faktury
