#include "przycisk_skracany.h"

#include <algorithm>

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace vimo::rama {

namespace {

const QString kWielokropek = QStringLiteral("…");

} // namespace

PrzyciskSkracany::PrzyciskSkracany(const QString &tekst, QWidget *rodzic)
    : QPushButton(tekst, rodzic)
{
    // A button's own policy holds it at its whole text's width.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
}

QSize PrzyciskSkracany::minimumSizeHint() const
{
    // Room for the ellipsis alone: the name takes what the others leave.
    QStyleOptionButton o;
    initStyleOption(&o);
    const int h = QPushButton::minimumSizeHint().height();
    return {fontMetrics().horizontalAdvance(kWielokropek) + 2 * style()->pixelMetric(QStyle::PM_ButtonMargin, &o, this),
            h};
}

QString PrzyciskSkracany::pelnyTekst() const
{
    return text().replace(QStringLiteral("&&"), QStringLiteral("&"));
}

int PrzyciskSkracany::miejsceNaTekst() const
{
    QStyleOptionButton o;
    initStyleOption(&o);
    const QRect r = style()->subElementRect(QStyle::SE_PushButtonContents, &o, this);
    // the label keeps the button's margin inside the contents
    return std::max(0, r.width() - style()->pixelMetric(QStyle::PM_ButtonMargin, &o, this));
}

QString PrzyciskSkracany::widocznyTekst() const
{
    return fontMetrics().elidedText(pelnyTekst(), Qt::ElideRight, miejsceNaTekst());
}

bool PrzyciskSkracany::przyciety() const
{
    return widocznyTekst() != pelnyTekst();
}

void PrzyciskSkracany::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton o;
    initStyleOption(&o);
    o.text = widocznyTekst().replace(u'&', QStringLiteral("&&"));
    p.drawControl(QStyle::CE_PushButton, o);
}

} // namespace vimo::rama
