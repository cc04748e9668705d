/*
 * Decides for each change of the work period whether the screen rereads now, at its next show or
 * not at all. m_pokazany remembers the first show and m_czeka a change that came while the screen
 * was hidden.
 */
#include "za_okresem_pracy.h"

#include "okresy.h"
#include "tdm.h"

#include <QEvent>
#include <QWidget>

namespace vimo::dialogi {

ZaOkresemPracy::ZaOkresemPracy(QWidget *ekran, std::function<bool(rokres)> inny, std::function<void(rokres)> odczytaj)
    : QObject(ekran), m_ekran(ekran), m_inny(std::move(inny)), m_odczytaj(std::move(odczytaj))
{
    ekran->installEventFilter(this);
    connect(&okresy::zmianyOkresu(), &okresy::ZmianyOkresu::zmieniony, this, &ZaOkresemPracy::zmiana);
}

bool ZaOkresemPracy::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_ekran && e->type() == QEvent::Show) {
        // The screen's own first show reads the period itself.
        const bool ponownie = m_pokazany;
        m_pokazany = true;
        if (ponownie && m_czeka)
            zmiana(okres);
    }
    return false;
}

void ZaOkresemPracy::zmiana(rokres o)
{
    if (!m_pokazany)
        return;
    // While the screen is hidden the period can go from May to June and back to May: nothing
    // differs any more, so the waiting reread is dropped.
    if (!m_inny(o)) {
        m_czeka = false;
        return;
    }
    if (!m_ekran->isVisible()) {
        m_czeka = true;
        return;
    }
    m_czeka = false;
    Tdm &d = dm();
    d.czekaj(true);
    m_odczytaj(o);
    d.czekaj(false);
}

} // namespace vimo::dialogi
