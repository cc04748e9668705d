/*
 * Guards a dialog's closing and runs its one-time setup, using flags that the show and close
 * events consult.
 */
#include "okno_modalne.h"

#include <QFontMetrics>

#include <QCloseEvent>
#include <QShowEvent>

namespace vimo::dialogi {

OknoModalne::OknoModalne(QWidget *owner)
    : QDialog(owner)
{
}

void OknoModalne::zakonczZWynikiem(int wynik)
{
    // Raised only around done(), so that a close event arriving during it passes the guard.
    m_zamykam = true;
    done(wynik);
    m_zamykam = false;
}

void OknoModalne::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_pokazana)
        return;
    m_pokazana = true;
    pierwszePokazanie();
    if (m_szerokoscTytulu) {
        // the window manager's bold title, its icon and its buttons beside it
        QFont f = font();
        f.setBold(true);
        const int potrzeba = QFontMetrics(f).horizontalAdvance(windowTitle()) + 130;
        // A dialog whose maximum width is too small for the title keeps its size.
        if (width() < potrzeba && maximumWidth() >= potrzeba)
            resize(potrzeba, height());
    }
}

void OknoModalne::closeEvent(QCloseEvent *e)
{
    if (zamkniecieDozwolone()) {
        QDialog::closeEvent(e);
        return;
    }
    e->ignore();
}

} // namespace vimo::dialogi
