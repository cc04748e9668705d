#include "menu_etykiet.h"

#include <ustawgrid.h>

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace vimo::deklaracje {

namespace {

const char kMaMenu[] = "vimo_menu_etykiety";
const char kNazwaFiltra[] = "vimo_filtr_etykiet";

// One filter for the labels of a sheet; it lives as long as the sheet.
class FiltrEtykiet : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *l = qobject_cast<QLabel *>(o);
        if (!l)
            return QObject::eventFilter(o, e);
        if (e->type() == QEvent::MouseButtonPress) {
            const auto *m = static_cast<QMouseEvent *>(e);
            if (m->button() == Qt::RightButton) {
                grids::Label_MouseDown(*l, Qt::RightButton, m->position().toPoint());
                return true;
            }
        }
        // a label whose text can be selected would open its own menu as well
        if (e->type() == QEvent::ContextMenu)
            return true;
        return QObject::eventFilter(o, e);
    }
};

} // namespace

void menuEtykiet(QWidget &korzen)
{
    QObject *filtr = korzen.findChild<QObject *>(QLatin1String(kNazwaFiltra), Qt::FindDirectChildrenOnly);
    if (!filtr) {
        filtr = new FiltrEtykiet(&korzen);
        filtr->setObjectName(QLatin1String(kNazwaFiltra));
    }
    QList<QLabel *> etykiety = korzen.findChildren<QLabel *>();
    if (auto *l = qobject_cast<QLabel *>(&korzen))
        etykiety.prepend(l);
    for (QLabel *l : etykiety) {
        if (l->property(kMaMenu).toBool())
            continue;
        l->setProperty(kMaMenu, true);
        l->installEventFilter(filtr);
    }
}

} // namespace vimo::deklaracje
