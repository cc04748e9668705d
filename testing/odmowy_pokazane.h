#pragma once

// The refusals of the fields of both programs, said beside the field
// (nota_odmowy.h), recorded as they are shown and checked in sight.

#include "tekst_widoczny.h"

#include <nota_odmowy.h>

#include <QApplication>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <climits>

namespace vimo::testing {

// The refusals of the fields (nota_odmowy.h) as they are shown, for as
// long as this lives: each recorded as "reason/what was typed", then shown
// in the program's way, beside the field. What does not hold of it goes to
// `niewidoczne`: the reason not in sight whole beside the field, or the
// focus in another window (the key typed next would land elsewhere).
class PudloOdmow
{
public:
    PudloOdmow() : m_poprzedni(odmowa::pokazOdmowy())
    {
        odmowa::ustawPokazOdmowy([this](QWidget *pole, const QString &powod, const QString &wpisane) {
            pokazane << powod + u'/' + wpisane;
            const bool jest = m_poprzedni(pole, powod, wpisane);
            const QLabel *nota = odmowa::notaOdmowy(pole->window());
            if (!nota || !nota->isVisible() || nota->text() != powod)
                niewidoczne << QStringLiteral("\"%1\" not beside the field").arg(powod);
            else if (!calaWNocie(nota) || !nota->parentWidget()->rect().contains(nota->geometry()))
                niewidoczne << QStringLiteral("\"%1\" cut beside the field").arg(powod);
            else if (!obokPola(nota, pole))
                niewidoczne << QStringLiteral("\"%1\" shown away from the field").arg(powod);
            // said of a field the bookkeeper has left for another of its
            // window (a click): the focus stays where it was put
            if (QWidget *f = QApplication::focusWidget(); f && f != pole && !pole->isAncestorOf(f)) {
                if (f->window() == pole->window())
                    poWyjsciu << powod + u'/' + f->objectName();
                else
                    niewidoczne << QStringLiteral("\"%1\" took the focus to %2").arg(powod, f->objectName());
            }
            return jest;
        });
    }
    ~PudloOdmow() { odmowa::ustawPokazOdmowy(m_poprzedni); }
    PudloOdmow(const PudloOdmow &) = delete;
    PudloOdmow &operator=(const PudloOdmow &) = delete;

    QStringList pokazane;
    QStringList niewidoczne;
    // "reason/the field with the focus": said beside a field left for
    // another of its window, the focus kept there.
    QStringList poWyjsciu;

private:
    // Over the field, below or above it, or on its left or right at its
    // height (where it covers no control of the window).
    static bool obokPola(const QLabel *nota, const QWidget *pole)
    {
        const QRect p(pole->mapTo(pole->window(), QPoint()), pole->size());
        const QRect n = nota->geometry();
        return n.intersects(p) || p.adjusted(-2, -n.height() - 2, 2, n.height() + 2).intersects(n)
               || (p.adjusted(-n.width() - 6, 0, n.width() + 6, 0).intersects(n) && n.top() < p.bottom() && n.bottom() > p.top());
    }

    // The note's text laid out as the note lays it (in lines where it wraps)
    // within its contents.
    static bool calaWNocie(const QLabel *nota)
    {
        const QRect pole = nota->contentsRect().adjusted(nota->margin(), nota->margin(), -nota->margin(), -nota->margin());
        const int flagi = nota->wordWrap() ? int(Qt::TextWordWrap) : 0;
        const QRect potrzeba = nota->fontMetrics().boundingRect(QRect(0, 0, pole.width(), INT_MAX / 2), flagi, nota->text());
        return potrzeba.width() <= pole.width() && potrzeba.height() <= pole.height();
    }

    odmowa::PokazOdmowy m_poprzedni;
};

} // namespace vimo::testing
