/*
 * Wires the PIT-5 commands into the main window and leads from a click to the declaration screen.
 * Opening needs both database connections and a firm with zas_og set, then a taxpayer and a
 * period; giving up either choice ends the command without a message.
 */
#include "polecenia_pit5.h"

#include "tform_pit5.h"
#include "tform_pit5_war.h"

#include <tdm.h>
#include <tform_main.h>
#include <tform_mce.h>

#include <QPushButton>

using vimo::dialogi::czekajNaWynik;
using vimo::dialogi::podaj_kwartal;
using vimo::dialogi::podaj_miesiac;

namespace vimo::pit5 {

void otworz_pit5(QWidget *owner, QWidget *wroc_do)
{
    Tdm &d = dm();
    if (!d.FBCONNf || !d.FBCONNm) {
        d.info_brak_firmy(owner);
        return;
    }
    d.get_dane_firmy(*d.FBCONNf, *d.FBCONNm, okres.rok);
    if (!d.firma.zas_og) {
        d.pokaz_info(nullptr, QStringLiteral("Komunikat"), QStringLiteral("Firma ryczałtowa"),
                     QStringLiteral("Podatek można wyliczyć używając przycisku [F6] lub [L] pod tabelą ewidencji"),
                     clMoneyGreen, clBlack);
        return;
    }
    const std::optional<int> idwsp = wybierz_podatnika(owner, *d.FBCONNf);
    if (!idwsp)
        return;
    const rtyp_pit typ = Tdm::get_typ_pit(*d.FBCONNf, *idwsp, okres.rok);
    refekt r;
    if (typ.miesiecznie)
        podaj_miesiac(owner, okres.mc, r);
    else
        podaj_kwartal(owner, r);
    if (!r.ok)
        return;
    // r.m1 is read as a month in both cases, so a quarter is derived from it: month 4 gives (4 -
    // 1) / 3 + 1 = 2.
    int okresPit = typ.miesiecznie ? r.m1 : (r.m1 - 1) / 3 + 1;
    // The result id of a closed screen is the next period to open; an id below 1 ends the loop.
    while (okresPit >= 1) {
        TForm_PIT5 *ekran = show_pit5(owner, wroc_do, *idwsp, okresPit);
        if (!ekran)
            return;
        okresPit = czekajNaWynik(ekran).id;
    }
}

void wlacz_pit5(rama::TMain_form &okno)
{
    // The handlers outlive this call, so they capture a copy of the pointer.
    rama::TMain_form *o = &okno;
    okno.ustawPolecenie(QStringLiteral("Deklaracja_PIT5_Click"), [o] { otworz_pit5(o, o->Button_PIT5); });
    okno.ustawPolecenie(QStringLiteral("Wariant1Click"), [o] { pokaz_wariant_pit5(o); });
    o->Button_PIT5->setProperty("dostepny", true);
    o->Button_PIT5->setEnabled(true);
    QObject::connect(o->Button_PIT5, &QPushButton::clicked, o, [o] { otworz_pit5(o, o->Button_PIT5); });
}

} // namespace vimo::pit5
