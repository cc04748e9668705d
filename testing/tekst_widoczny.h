#pragma once

// Whether a label shows its whole text: that the text exists is not
// enough, a box cut at its edge hides the part that decides.

#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QString>

#include <climits>

namespace vimo::testing {

// Empty when `l` is visible, its window (no wider than its screen) shows
// all of it, and its contents rectangle holds its whole text, laid out in
// its font and width as the label lays it out (wrapped when it wraps);
// else what is wrong, for the test's message.
inline QString tekstNiewidoczny(const QLabel *l)
{
    if (!l)
        return QStringLiteral("no label");
    if (!l->isVisible())
        return QStringLiteral("label %1 is hidden").arg(l->objectName());
    const QWidget *okno = l->window();
    const QRect wOknie(l->mapTo(okno, QPoint(0, 0)), l->size());
    if (!okno->rect().contains(wOknie))
        return QStringLiteral("label %1 at (%2,%3 %4x%5) passes its window's edge (%6x%7)")
            .arg(l->objectName())
            .arg(wOknie.x())
            .arg(wOknie.y())
            .arg(wOknie.width())
            .arg(wOknie.height())
            .arg(okno->width())
            .arg(okno->height());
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

} // namespace vimo::testing
