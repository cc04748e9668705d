#pragma once

#include "faktury.h"

#include <QString>
#include <QStringList>

namespace vimo::printing {
class moje_drukowanie;
}

namespace vimo::faktury {

// What the print options dialog hands the invoice printout.
struct OpcjeWydruku
{
    int kopii = 1;
    bool domyslna = true;
    QString wystawiajacy;
    QStringList text_top, text_bottom;
};

// The invoice on the character-cell engine: the approved one as approved
// (its type, lines and seller of that day), a proforma as the screen holds
// it. `odwrotne` holds the three reverse-charge symbols of the settings.
// False when the job did not start or failed (`blad` says why).
bool drukujFakture(printing::moje_drukowanie &md, const Faktura &f, const QStringList &odwrotne,
                   const OpcjeWydruku &o, QString *blad = nullptr);

// The rows of the per-rate summary in order of first appearance: the tax
// on each rate's sum (stawkiFaktury), whatever the lines above show.
struct StawkaWydruku
{
    QString klucz;
    Money netto, vat, brutto;
};
std::vector<StawkaWydruku> podsumowanieStawek(const Faktura &f);

} // namespace vimo::faktury
