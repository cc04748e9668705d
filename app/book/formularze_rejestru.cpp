/*
 * Picks the entry form by the register's letter, opens it and holds the caller until it gives back
 * a result, from which the register row's id is returned. The openers share most arguments, but
 * only the sale form receives id_rfd, and the auxiliary form gets neither the variant nor the row
 * to correct.
 */
#include "formularze_rejestru.h"

#include "tdm.h"
#include "tform_qx_tp.h"
#include "tform_qx_inw.h"
#include "tform_qx_koszty.h"
#include "tform_qx_pomocniczy.h"
#include "tform_qx_sprzedaz.h"
#include "tform_qx_zakup.h"

#include <tform_rej.h>

#include <QString>

using vimo::dialogi::czekajNaWynik;

namespace vimo::ksiega {

namespace {
constexpr TColor kZielenKomunikatu = 0xC0DCC0;
}

int otworz_formularz_rejestru(QWidget *owner, QWidget *wroc_do, const QString &litera, int id_pozvat,
                              int korekta_do_id, const rpaczka_dat &daty, int war_rej, int id_rfd)
{
    Tdm &d = dm();
    // Each known letter sets this pointer and the last branch returns, so the wait at the end is
    // not reached without a form having been asked for.
    dialogi::EkranDokowany *forma = nullptr;
    if (litera == u"S")
        forma = pokaz_sprzedaz_z_rejestru(owner, wroc_do, id_pozvat, war_rej, daty, korekta_do_id, id_rfd);
    else if (litera == u"Z")
        forma = pokaz_zakup_z_rejestru(owner, wroc_do, id_pozvat, war_rej, daty, korekta_do_id);
    else if (litera == u"K")
        forma = pokaz_koszty_z_rejestru(owner, wroc_do, id_pozvat, war_rej, daty, korekta_do_id);
    else if (litera == u"T")
        forma = pokaz_tp_z_rejestru(owner, wroc_do, id_pozvat, war_rej, daty, korekta_do_id);
    else if (litera == u"I")
        forma = pokaz_inw_z_rejestru(owner, wroc_do, id_pozvat, war_rej, daty, korekta_do_id);
    else if (litera == u"P")
        forma = pokaz_pomocniczy_z_rejestru(owner, wroc_do, id_pozvat, daty);
    else {
        // A letter with no form ends here with a message; a positive id_pozvat makes it speak of
        // editing, otherwise of a new entry.
        d.pokaz_info(owner, QStringLiteral("Komunikat"),
                     QStringLiteral("Funkcja \"") + (id_pozvat > 0 ? QStringLiteral("Edycja wpisu") : QStringLiteral("Nowy wpis"))
                         + QStringLiteral("\" nie jest jeszcze dostępna."),
                     QStringLiteral("Zostanie udostępniona w kolejnej wersji programu."), kZielenKomunikatu, clBlack);
        return 0;
    }
    // The form is docked and lives on its own: the register waits for its
    // hand-back. A form that goes away without closing (the window closed
    // under it) saved nothing.
    return czekajNaWynik(forma).id_rej;
}

} // namespace vimo::ksiega
