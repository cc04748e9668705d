/*
 * Connects four commands of the main window, looked up by name, with the functions that open their
 * screens.
 */
#include "polecenia_kartotek.h"

#include "tform_firma.h"
#include "tform_konfiguracja.h"
#include "tform_opisy.h"
#include "tform_urz_sk.h"

#include <tform_main.h>

#include <QPushButton>

namespace vimo::kartoteki {

void wlacz_kartoteki(rama::TMain_form &okno)
{
    // The commands run after this function has returned, so they keep a copy of the pointer; the
    // window must outlive them.
    rama::TMain_form *o = &okno;
    okno.ustawPolecenie(QStringLiteral("Danefirmy1Click"), [o] { pokaz_dane_firmy(o, o->Button_QX); });
    okno.ustawPolecenie(QStringLiteral("UrzdySkarbowe1Click"),
                        [o] { pokaz_urzedy_skarbowe(o, 0, o->Button_QX); });
    okno.ustawPolecenie(QStringLiteral("Listaopisw1Click"), [o] { pokaz_opisy(o); });
    okno.ustawPolecenie(QStringLiteral("Konfiguracja1Click"), [o] { pokaz_konfiguracje(o); });
}

} // namespace vimo::kartoteki
