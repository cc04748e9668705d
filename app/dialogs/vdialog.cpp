#include "vdialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace vimo::dialogi {

VDialog::VDialog(QWidget *owner)
    : OknoModalne(owner)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    // An application-wide filter is the only way to see a key before the
    // focused control does, including controls added after construction.
    qApp->installEventFilter(this);
}

VDialog::~VDialog()
{
    qApp->removeEventFilter(this);
}

void VDialog::zamknij(int wynik)
{
    zakonczZWynikiem(wynik);
}

void VDialog::reject()
{
    if (zamkniecieDozwolone())
        QDialog::reject();
}

void VDialog::accept()
{
    if (zamkniecieDozwolone())
        QDialog::accept();
}

bool VDialog::nacisnij(QPushButton *b)
{
    if (!b || !b->isVisibleTo(this) || !b->isEnabled())
        return false;
    b->click();
    return true;
}

QPushButton *VDialog::przycisk(const QString &tekst, QWidget *rodzic)
{
    auto *b = new QPushButton(tekst, rodzic ? rodzic : this);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

bool VDialog::FormKeyDown(QKeyEvent *)
{
    return false;
}

bool VDialog::eventFilter(QObject *o, QEvent *e)
{
    if (m_przekazuje || e->type() != QEvent::KeyPress || !o->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(o);
    if (w->window() != this || !isVisible())
        return false;
    auto *k = static_cast<QKeyEvent *>(e);
    const int key = k->key();
    // A date being typed in the focused field has been ended before this
    // filter sees the key (the field ends it at the key's shortcut check);
    // a refused date leaves the key unused, so it does not come here.
    bool zjedz = FormKeyDown(k);
    if (key == Qt::Key_Escape || ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_przepuscEnter))
        zjedz = true;
    if (!zjedz) {
        // Deliver it ourselves, so that while it travels up to the form this
        // filter does not run the form's handler a second time.
        m_przekazuje = true;
        QCoreApplication::sendEvent(o, e);
        m_przekazuje = false;
    }
    e->accept();
    return true;
}

} // namespace vimo::dialogi
