/*
 * Puts the backup rule's inputs together for firm L and, when a copy is due, hands the trimmed
 * question to the reminder.
 */
#include "oferta_kopii.h"

#include "lista_firm.h"

#include <obsluga_bazy.h>
#include <tdm.h>

namespace vimo::firmy {

void oferta_kopii_firmy(Tdm &dm, int L, const QString &nazwaL, int nowa, QDate dzis)
{
    if (L <= 0)
        return;
    const ListaFirm lista(dm);
    if (ListaFirm::ofertaKopii(L, nowa, konf.kopia_robic, konf.kopia_co_dni, lista.dataKopii(L), dzis))
        przypomnij_kopie(dm, L, ListaFirm::pytanieKopii(nazwaL), dzis);
}

} // namespace vimo::firmy
