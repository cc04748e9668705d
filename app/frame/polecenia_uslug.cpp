/*
 * Connects menu commands and optional services to the main window. dodaj_polecenia_uslug registers
 * the table editors and exchange rates by handler name, while two global hooks let the program
 * supply functions the frame cannot reach by itself. A hook must be filled before its service is
 * used; until then sprawdz_nip shows a message instead.
 */
#include "polecenia_uslug.h"

#include "polecenia_skal.h"
#include "tform_main.h"
#include "polecenia_przegladu_firm.h"
#include "tform_waluty.h"

#include <kolory.h>
#include <tdm.h>

#include <QString>

namespace vimo::rama {

SprawdzanieNip &hakSprawdzaniaNip()
{
    // Created empty on first use and returned by reference, so assigning to the result installs
    // the function.
    static SprawdzanieNip hak;
    return hak;
}

MenuEtykiety &hakMenuEtykiety()
{
    static MenuEtykiety hak;
    return hak;
}

void sprawdz_nip(QWidget *owner, const QString &nip, QLabel *czekaj)
{
    // An empty std::function would throw when called, so it is tested first.
    if (hakSprawdzaniaNip()) {
        hakSprawdzaniaNip()(owner, nip, czekaj);
        return;
    }
    dm().pokaz_info(nullptr, QStringLiteral("Komunikat"),
                    QStringLiteral("Funkcja \"Sprawdzenie NIP\" nie jest jeszcze dostępna."),
                    QStringLiteral("Zostanie udostępniona w kolejnej wersji programu."), clMoneyGreen, clBlack);
}

void dodaj_polecenia_uslug(TMain_form &okno)
{
    TMain_form *o = &okno;
    // The names must equal the handler strings in menuGlowne. The window is also the dialogs'
    // owner, so a command may run only while it exists.
    okno.ustawPolecenie(QStringLiteral("PIT1Click"), [o] { PIT1Click(o); });
    okno.ustawPolecenie(QStringLiteral("Stawki2Click"), [o] { Stawki2Click(o); });
    okno.ustawPolecenie(QStringLiteral("Ryczat1Click"), [o] { Ryczat1Click(o); });
    okno.ustawPolecenie(QStringLiteral("Parametry1Click"), [o] { Parametry1Click(o); });
    okno.ustawPolecenie(QStringLiteral("Kursywalut1Click"), [o] { Kursywalut1Click(o); });
}

} // namespace vimo::rama
