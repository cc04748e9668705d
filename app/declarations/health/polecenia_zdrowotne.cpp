/*
 * Runs the health contribution command of the main window: it checks that a firm is open and that
 * the year has active books and is not before 2022, asks for a partner and a month, then shows one
 * month's screen after another until a screen's result is below 1. The menu command and the button
 * share this one entry.
 */
#include "polecenia_zdrowotne.h"

#include "tform_zdrowotne.h"

#include <tdm.h>
#include <tform_main.h>
#include <tform_mce.h>
#include <tform_pit5.h>

#include <QPushButton>

using vimo::pit5::wybierz_podatnika;

using vimo::dialogi::czekajNaWynik;
using vimo::dialogi::podaj_miesiac;

namespace vimo::health {

void otworz_zdrowotne(QWidget *owner, QWidget *wroc_do)
{
    Tdm &d = dm();
    if (!d.FBCONNf || !d.FBCONNm) {
        d.info_brak_firmy(owner);
        return;
    }
    if (Tdm::get_ksiegi(*d.FBCONNf, okres.rok).empty()) {
        d.pokaz_info(nullptr, QStringLiteral("UWAGA"), QStringLiteral("UWAGA: brak aktywnych ksiąg podatkowych."),
                     QStringLiteral("Kontynuacja niemożliwa"), clYellow, clBlack);
        return;
    }
    if (okres.rok < 2022) {
        d.pokaz_info(nullptr, QStringLiteral("UWAGA"), QStringLiteral("UWAGA: funkcja działa od 2022r."), QString(),
                     clYellow, clBlack);
        return;
    }
    const std::optional<int> idwsp = wybierz_podatnika(owner, *d.FBCONNf);
    if (!idwsp)
        return;
    refekt r;
    podaj_miesiac(owner, okres.mc, r);
    if (!r.ok)
        return;
    int mc = r.m1;
    while (mc >= 1) {
        // Read again for every month, because zas_og of the firm's data chooses the general rules
        // screen or the lump sum one just below.
        d.get_dane_firmy(*d.FBCONNf, *d.FBCONNm, okres.rok);
        TForm_zdrowotne *ekran = d.firma.zas_og ? show_health_contribution(owner, wroc_do, *idwsp, mc)
                                                : show_health_contribution_lump_sum(owner, wroc_do, *idwsp, mc);
        if (!ekran)
            return;
        // The id a screen closes with is the next month to show: 4 opens April, 0 ends the loop.
        mc = czekajNaWynik(ekran).id;
    }
}

void wlacz_zdrowotne(rama::TMain_form &okno)
{
    rama::TMain_form *o = &okno;
    okno.ustawPolecenie(QStringLiteral("ZdrowotneClick"), [o] {
        otworz_zdrowotne(o, o->Button_zdrow);
        o->Button_QX->setFocus();
    });
    o->Button_zdrow->setProperty("dostepny", true);
    o->Button_zdrow->setEnabled(true);
    QObject::connect(o->Button_zdrow, &QPushButton::clicked, o, [o] { otworz_zdrowotne(o, o->Button_zdrow); });
}

} // namespace vimo::health
