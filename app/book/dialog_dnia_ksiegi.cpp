/*
 * Sets up the day field and month label of a modal dialog, keeps the day within the month held in
 * okres, and settles closing by comparing the entry's present state with the one kept in
 * m_naWejsciu.
 */
#include "dialog_dnia_ksiegi.h"

#include "tdm.h"

#include <pole_dnia.h>
#include <pole_kwoty.h>
#include <stan_pol.h>
#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>

namespace vimo::ksiega {

DialogDniaKsiegi::DialogDniaKsiegi(QWidget *owner) : dialogi::OknoModalne(owner)
{
    JE_dzien = new QSpinBox(this);
    dialogi::pilnujDnia(JE_dzien);
    JE_dzien->setObjectName(QStringLiteral("JE_dzien"));
    JE_dzien->setRange(1, 31);
    Label_mc_rok = new QLabel(this);
}

QHBoxLayout *DialogDniaKsiegi::wiersz_dnia()
{
    auto *dz = new QHBoxLayout;
    dz->addWidget(JE_dzien);
    dz->addWidget(Label_mc_rok);
    return dz;
}

int DialogDniaKsiegi::ustaw_dzien(int min_day, int id_ks)
{
    Tdm &d = dm();
    const int ostatni = QDate(okres.rok, okres.mc, 1).daysInMonth();
    // The range is set before the value because a spin box forces a value into its range. With
    // min_day 31 in a 30-day month the lower limit becomes 30, so the range never turns over.
    JE_dzien->setRange(std::clamp(min_day, 1, ostatni), ostatni);
    JE_dzien->setValue(d.FBCONNf ? Tdm::get_last_day_qx(*d.FBCONNf, id_ks) : 1);
    Label_mc_rok->setText(dialogi::miesiacIRok(okres.mc, okres.rok));
    return ostatni;
}

QString DialogDniaKsiegi::stanKwoty(const kwoty::PoleKwoty *k)
{
    // An unreadable amount is compared as raw text, so a change to it still counts.
    return k->czytelna() ? QString::fromStdString(k->kwota().toString()) : k->text();
}

bool DialogDniaKsiegi::zamknacBezZmian(const std::function<void()> &zapisz) const
{
    // With no state recorded, the same empty value is passed twice and stanWpisu is not called.
    return dialogi::zamknacBezZmian(m_naWejsciu.isEmpty() ? m_naWejsciu : stanWpisu(), m_naWejsciu, zapisz);
}

void DialogDniaKsiegi::zamknij(int id)
{
    // Both the permission to close and the result are set before accept ends the dialog.
    setZamykanieWolne(true);
    m_zwrot = id;
    accept();
}

} // namespace vimo::ksiega
