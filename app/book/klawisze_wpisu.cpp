/*
 * Decides what a key press means in an entry form: press OK or Esc, move the focus, or nothing.
 * The functions hold no state and act through the callbacks they are given; those returning bool
 * for a key say whether it was used up, so that the caller can pass on the rest.
 */
#include "klawisze_wpisu_p.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace vimo::ksiega {

RuchKlawisza ruch_klawisza(const QObject *obj, const QKeyEvent *e, const QWidget *wybor)
{
    const auto *w = qobject_cast<const QWidget *>(obj);
    if (w && wybor && wybor->isAncestorOf(w))
        return RuchKlawisza::zaden;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return qobject_cast<const QPushButton *>(obj) ? RuchKlawisza::zaden : RuchKlawisza::nastepne;
    case Qt::Key_Down:
    case Qt::Key_Up:
        // Combo boxes, date fields and spin boxes use the arrows to change their value, so there
        // the arrows do not move the focus, nor do they with Shift held.
        if ((e->modifiers() & Qt::ShiftModifier) || qobject_cast<const QComboBox *>(obj)
            || qobject_cast<const QDateEdit *>(obj) || qobject_cast<const QSpinBox *>(obj))
            return RuchKlawisza::zaden;
        return e->key() == Qt::Key_Down ? RuchKlawisza::nastepne : RuchKlawisza::poprzednie;
    default:
        return RuchKlawisza::zaden;
    }
}

bool przesun_fokus(const QObject *obj, const QKeyEvent *e, const QWidget *wybor,
                   const std::function<void(bool dalej)> &przesun)
{
    const RuchKlawisza r = ruch_klawisza(obj, e, wybor);
    if (r == RuchKlawisza::zaden)
        return false;
    przesun(r == RuchKlawisza::nastepne);
    return true;
}

// Accepts a key only for a widget inside this form, in the same window, while the form is visible
// and no modal dialog is open.
bool klawisz_formy(const QWidget *forma, const QObject *obj)
{
    const auto *w = qobject_cast<const QWidget *>(obj);
    return w && w->window() == forma->window() && forma->isAncestorOf(w) && forma->isVisible()
           && !QApplication::activeModalWidget();
}

bool klawisz_przyciskow(const QKeyEvent *e, const PrzyciskiWpisu &p)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        // The key counts as used even when the button is disabled, so it does not travel on to
        // another handler.
        if (p.esc->isEnabled())
            p.porzuc();
        return true;
    case Qt::Key_PageDown:
        if (p.ok->isEnabled())
            p.zatwierdz();
        return true;
    default:
        return false;
    }
}

bool klawisz_wpisu(const QObject *obj, const QKeyEvent *e, const QWidget *wybor, const PrzyciskiWpisu &p,
                   const std::function<void(bool dalej)> &przesun)
{
    // Focus goes to the Esc button before the entry is abandoned, so the field being edited has
    // lost it by the time porzuc runs.
    const PrzyciskiWpisu z_fokusem{p.ok, p.esc, p.zatwierdz, [&p] {
                                       p.esc->setFocus();
                                       p.porzuc();
                                   }};
    // Buttons come first: Escape and Page Down are never considered as focus moves.
    return klawisz_przyciskow(e, z_fokusem) || przesun_fokus(obj, e, wybor, przesun);
}

bool ruch_w_dialogu(const QObject *obj, const QKeyEvent *e, std::initializer_list<const QObject *> wstecz,
                    const std::function<void(bool dalej)> &przesun)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (qobject_cast<const QPushButton *>(obj))
            return false;
        przesun(true);
        return true;
    case Qt::Key_Up:
        // Up steps back only from the widgets listed in wstecz; elsewhere it keeps its own
        // meaning.
        if (std::find(wstecz.begin(), wstecz.end(), obj) == wstecz.end())
            return false;
        przesun(false);
        return true;
    default:
        return false;
    }
}

} // namespace vimo::ksiega
