#include "kolko_pol.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>

namespace vimo::kolko {

namespace {

// The boxes whose value a notch of the wheel steps; a scroll bar is the
// scrolling itself.
QWidget *poleKolka(QObject *o)
{
    if (qobject_cast<QAbstractSpinBox *>(o) || qobject_cast<QComboBox *>(o)
        || (qobject_cast<QAbstractSlider *>(o) && !qobject_cast<QScrollBar *>(o)))
        return static_cast<QWidget *>(o);
    return nullptr;
}

// Qt gives such a box the focus with the first notch over it, before anyone
// sees the wheel: it would then take the notch as the focused field it has
// become. A click or Tab still gives it the focus.
void bezFokusuKolkiem(QObject *o)
{
    if (QWidget *w = poleKolka(o); w && w->focusPolicy() == Qt::WheelFocus)
        w->setFocusPolicy(Qt::StrongFocus);
}

class FiltrKolka : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Polish) {
            bezFokusuKolkiem(o);
        } else if (e->type() == QEvent::Wheel) {
            if (QWidget *w = poleKolka(o); w && !w->hasFocus()) {
                // Ignored and filtered: the application hands the wheel on
                // to the field's parents as if the field had not wanted it.
                e->ignore();
                return true;
            }
        }
        return false;
    }
};

} // namespace

QObject *zmianaKolkiemTylkoZFokusem(QApplication &app)
{
    const QLatin1String nazwa("vimo_kolko_pol");
    if (QObject *jest = app.findChild<QObject *>(nazwa, Qt::FindDirectChildrenOnly))
        return jest;
    auto *filtr = new FiltrKolka(&app);
    filtr->setObjectName(nazwa);
    app.installEventFilter(filtr);
    // the boxes already made, polished before the filter was there
    const QWidgetList wszystkie = QApplication::allWidgets();
    for (QWidget *w : wszystkie)
        bezFokusuKolkiem(w);
    return filtr;
}

} // namespace vimo::kolko
