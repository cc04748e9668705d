#pragma once

// Whether a label shows its whole text: that the text exists is not
// enough, a box cut at its edge hides the part that decides.

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QString>
#include <QStyle>

#include <climits>

namespace vimo::testing {

// Empty when `w` is shown and lies inside its window; else what is wrong,
// naming it as `rodzaj` ("label", "field").
inline QString niewidocznyWOknie(const QWidget *w, const QString &rodzaj)
{
    if (!w->isVisible())
        return QStringLiteral("%1 %2 is hidden").arg(rodzaj, w->objectName());
    const QWidget *okno = w->window();
    const QRect wOknie(w->mapTo(okno, QPoint(0, 0)), w->size());
    if (!okno->rect().contains(wOknie))
        return QStringLiteral("%1 %2 at (%3,%4 %5x%6) passes its window's edge (%7x%8)")
            .arg(rodzaj, w->objectName())
            .arg(wOknie.x())
            .arg(wOknie.y())
            .arg(wOknie.width())
            .arg(wOknie.height())
            .arg(okno->width())
            .arg(okno->height());
    return {};
}

// Empty when `l` is visible, its window (no wider than its screen) shows
// all of it, and its contents rectangle holds its whole text, laid out in
// its font and width as the label lays it out (wrapped when it wraps);
// else what is wrong, for the test's message.
inline QString tekstNiewidoczny(const QLabel *l)
{
    if (!l)
        return QStringLiteral("no label");
    if (QString blad = niewidocznyWOknie(l, QStringLiteral("label")); !blad.isEmpty())
        return blad;
    const QWidget *okno = l->window();
    // a window wider than the screen hides the label's end past its edge
    if (const QScreen *ekran = okno->screen(); ekran && okno->width() > ekran->availableGeometry().width())
        return QStringLiteral("label %1's window is %2 wide, its screen %3")
            .arg(l->objectName())
            .arg(okno->width())
            .arg(ekran->availableGeometry().width());
    const QRect pole = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    // laid out from the top, as high as it needs: the vertical alignment
    // only places the block
    const int flagi = (l->wordWrap() ? int(Qt::TextWordWrap) : 0) | int(l->alignment() & Qt::AlignHorizontal_Mask);
    const QRect potrzeba =
        QFontMetrics(l->font()).boundingRect(QRect(0, 0, pole.width(), INT_MAX / 2), flagi, l->text());
    if (potrzeba.width() > pole.width() || potrzeba.height() > pole.height())
        return QStringLiteral("label %1 needs %2x%3 for its text, has %4x%5: %6")
            .arg(l->objectName())
            .arg(potrzeba.width())
            .arg(potrzeba.height())
            .arg(pole.width())
            .arg(pole.height())
            .arg(l->text());
    return {};
}

// Empty when the text of the field `pole` (a line edit, or a spin box,
// date edit or combo box with one inside) is visible whole: the field in
// its window, its edit as wide and high as its text needs; else what is
// wrong. A squeezed field shows only the start of its text.
inline QString tekstPolaNiewidoczny(const QWidget *pole)
{
    if (!pole)
        return QStringLiteral("no field");
    if (QString blad = niewidocznyWOknie(pole, QStringLiteral("field")); !blad.isEmpty())
        return blad;
    const auto *e = qobject_cast<const QLineEdit *>(pole);
    if (!e)
        e = pole->findChild<QLineEdit *>();
    if (!e)
        return QStringLiteral("field %1 has no text edit").arg(pole->objectName());
    // the edit's own frame, its text margins and the two pixels a line
    // edit keeps on each side of its text
    const int ramka = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
    const QMargins m = e->textMargins() + e->contentsMargins();
    const int miejsce = e->width() - 2 * ramka - m.left() - m.right() - 4;
    // the edit lies inside the field, which cuts what passes its edge
    const QRect wPolu(e->mapTo(pole, QPoint(0, 0)), e->size());
    const QRect widoczne = wPolu.intersected(pole->rect());
    const QFontMetrics fm(e->font());
    const int potrzeba = fm.horizontalAdvance(e->displayText());
    if (potrzeba > miejsce || widoczne.width() < wPolu.width() || e->height() - 2 * ramka < fm.height())
        return QStringLiteral("field %1 needs %2x%3 for its text, has %4x%5 (%6 of it in the field): %7")
            .arg(pole->objectName())
            .arg(potrzeba)
            .arg(fm.height())
            .arg(miejsce)
            .arg(e->height() - 2 * ramka)
            .arg(widoczne.width())
            .arg(e->displayText());
    return {};
}

} // namespace vimo::testing
