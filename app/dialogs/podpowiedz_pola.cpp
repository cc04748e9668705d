/*
 * Measures a line edit's text against the room its style leaves and sets or clears the tooltip
 * accordingly. A helper object attached to the field repeats the check whenever the text, size or
 * font changes, so callers ask once and need not keep anything.
 */
#include "podpowiedz_pola.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVariant>

namespace vimo::dialogi {

namespace {

// The room the field gives its text, as its style lays it out.
int miejsceNaTekst(const QLineEdit *pole)
{
    QStyleOptionFrame opcje;
    opcje.initFrom(pole);
    opcje.rect = pole->contentsRect();
    opcje.lineWidth = pole->hasFrame() ? pole->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcje, pole) : 0;
    opcje.midLineWidth = 0;
    opcje.state |= QStyle::State_Sunken;
    const QRect r = pole->style()->subElementRect(QStyle::SE_LineEditContents, &opcje, pole);
    const QMargins m = pole->textMargins();
    // QLineEdit keeps two pixels of its own on either side of the text.
    return r.width() - m.left() - m.right() - 4;
}

// Lives as a child of the field, so it is deleted with it and m_pole needs no check.
class Podpowiedz final : public QObject
{
public:
    explicit Podpowiedz(QLineEdit *pole) : QObject(pole), m_pole(pole)
    {
        pole->installEventFilter(this);
        connect(pole, &QLineEdit::textChanged, this, &Podpowiedz::odswiez);
        odswiez();
    }

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        // These change the room or the text's width without a textChanged signal.
        if (obj == m_pole && (ev->type() == QEvent::Resize || ev->type() == QEvent::Show
                              || ev->type() == QEvent::FontChange))
            odswiez();
        // The field must still handle the event itself.
        return false;
    }

private:
    void odswiez()
    {
        // A field that hides its input, such as a password, must not reveal it in a tooltip.
        const QString t = m_pole->echoMode() == QLineEdit::Normal ? m_pole->text() : QString();
        const QString podpowiedz = tekstMiesciSie(m_pole) ? QString() : t;
        if (m_pole->toolTip() != podpowiedz)
            m_pole->setToolTip(podpowiedz);
    }

    QLineEdit *m_pole;
};

} // namespace

bool tekstMiesciSie(const QLineEdit *pole)
{
    // A text exactly as wide as the room still fits.
    return pole->fontMetrics().horizontalAdvance(pole->text()) <= miejsceNaTekst(pole);
}

void podpowiedzCalegoTekstu(QLineEdit *pole)
{
    // Once per field, however many screens ask for it.
    if (pole->property("podpowiedzCalegoTekstu").toBool())
        return;
    // The mark is a dynamic property on the field itself, so it lasts as long as the helper does.
    pole->setProperty("podpowiedzCalegoTekstu", true);
    new Podpowiedz(pole);
}

} // namespace vimo::dialogi
