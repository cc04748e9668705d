#include "okno_modalne.h"

#include <QCloseEvent>
#include <QShowEvent>

namespace vimo::dialogi {

OknoModalne::OknoModalne(QWidget *owner)
    : QDialog(owner)
{
}

void OknoModalne::zakonczZWynikiem(int wynik)
{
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
