#pragma once

// Helpers shared by the screens of this folder; not for other units.

#include "tdm.h"

#include <formaty.h>
#include <kolory.h>
#include <dbgrid.h>
#include <pokaz_bledu.h>
#include <pole_daty.h>
#include <pole_kwoty.h>
#include <tform_grid.h>

#include <vimo/db/db.h>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace vimo::srodki::ekrany_p {

// A button that never takes Enter for itself: Enter moves between fields.
inline QPushButton *przycisk(const QString &tekst, const char *nazwa, QWidget *rodzic)
{
    auto *b = new QPushButton(tekst, rodzic);
    b->setObjectName(QString::fromLatin1(nazwa));
    b->setAutoDefault(false);
    return b;
}

// ---------------------------------------------------------------- dates

// Up leaves a date field for the previous field and PgDn saves, as in every
// other field of the editors, instead of stepping the date. Delete is the
// field's own: it takes one sign away, and empties the date only over its
// whole text (as Tab selects it), so that no date is emptied by a slip.
class KlawiszeDaty : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *d = qobject_cast<QDateEdit *>(o);
        if (!d || e->type() != QEvent::KeyPress)
            return QObject::eventFilter(o, e);
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Up && k->modifiers() == Qt::NoModifier) {
            QKeyEvent wstecz(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
            QCoreApplication::sendEvent(d, &wstecz);
            return true;
        }
        if (k->key() == Qt::Key_PageDown || k->key() == Qt::Key_PageUp) {
            // The window's keys (PgDn saves), not ten steps of the date.
            QKeyEvent kopia(QEvent::KeyPress, k->key(), k->modifiers());
            QCoreApplication::sendEvent(d->window(), &kopia);
            return true;
        }
        return QObject::eventFilter(o, e);
    }
};

// A date field with the calendar drop-down; it may stay empty.
inline dialogi::PoleDaty *poleDaty(QWidget *rodzic, const char *nazwa)
{
    auto *e = new dialogi::PoleDaty(QString::fromLatin1(nazwa), true, rodzic);
    e->setCalendarPopup(true);
    e->installEventFilter(new KlawiszeDaty(e));
    return e;
}

// An amount of the editors: `miejsca` places, as the value is kept; shown
// as the lists show it, "1 234,56".
inline kwoty::PoleKwoty *poleKwoty(QWidget *rodzic, const char *nazwa, int miejsca = 2,
                                   Money od = Money::fromUnits(-999999999), Money do_ = Money::fromUnits(999999999))
{
    return new kwoty::PoleKwoty(QString::fromLatin1(nazwa), {od, do_, miejsca}, rodzic);
}

// ---------------------------------------------------------------- lists

// The id of the list's current row; 0 on an empty list.
inline int biezaceId(grids::TForm_grid &fg)
{
    dane::ClientDataSet &ds = fg.CDS;
    if (!ds.active() || ds.isEmpty())
        return 0;
    const dane::TField *f = ds.findField("ID");
    return f && !f->isNull() ? f->asInteger() : 0;
}

inline void fokusGrida(grids::TForm_grid &fg)
{
    if (fg.grid->isVisible())
        fg.grid->setFocus(Qt::OtherFocusReason);
}

// What re-reading a list came to.
enum class Odczyt { Blad, NaPierwszym, NaWskazanym };

// Re-reads the list's query and places the cursor on `id`, or on the first
// row when there is none such; a failure is shown over `ekran`.
inline Odczyt odswiezListe(QWidget *ekran, grids::TForm_grid &fg, const char *sql, const db::Params &parametry,
                           int id)
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return Odczyt::Blad;
    const refekt r = fg.otworz(*d.FBCONNf, QString::fromLatin1(sql), parametry);
    if (!r.ok) {
        dialogi::pokazBlad(ekran, QStringLiteral("Wystąpił błąd"), r.text, dialogi::kolory::clWhite);
        return Odczyt::Blad;
    }
    if (id > 0 && fg.CDS.locate("ID", {db::Value(id)}))
        return Odczyt::NaWskazanym;
    fg.CDS.first();
    return Odczyt::NaPierwszym;
}

// ---------------------------------------------------------------- editors

// The keys of the modal editors: Esc cancels, PgDn saves, Enter and Up
// move between fields (as Tab and Shift+Tab would). True when the key was
// theirs.
inline bool klawiszEdytora(QDialog &okno, QKeyEvent *e, QPushButton *ok, QPushButton *anuluj)
{
    auto przejdz = [&okno](Qt::Key k) {
        QWidget *w = okno.focusWidget() ? okno.focusWidget() : &okno;
        QKeyEvent tab(QEvent::KeyPress, k, k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(w, &tab);
    };
    switch (e->key()) {
    case Qt::Key_Escape:
        anuluj->click();
        return true;
    case Qt::Key_PageDown:
        ok->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        przejdz(Qt::Key_Tab);
        return true;
    case Qt::Key_Up:
        przejdz(Qt::Key_Backtab);
        return true;
    default:
        return false;
    }
}

// PgDn saves also from a list box or a spin or date field, which would
// otherwise take the key for their own stepping (the group 5 becoming 6):
// the field is left first, so that what was typed in it counts.
inline void zapisPgDnZPol(QDialog &okno, QPushButton *ok)
{
    class Filtr : public QObject
    {
    public:
        Filtr(QObject *rodzic, QPushButton *ok) : QObject(rodzic), m_ok(ok) {}
        bool eventFilter(QObject *, QEvent *ev) override
        {
            if (ev->type() != QEvent::KeyPress)
                return false;
            const auto *k = static_cast<QKeyEvent *>(ev);
            if (k->key() != Qt::Key_PageDown || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
                return false;
            m_ok->setFocus();
            m_ok->click();
            return true;
        }

    private:
        QPushButton *m_ok;
    };
    auto *f = new Filtr(&okno, ok);
    for (QComboBox *c : okno.findChildren<QComboBox *>())
        c->installEventFilter(f);
    for (QAbstractSpinBox *s : okno.findChildren<QAbstractSpinBox *>())
        s->installEventFilter(f);
}

} // namespace vimo::srodki::ekrany_p
