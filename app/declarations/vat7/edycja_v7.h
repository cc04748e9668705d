#pragma once

#include "deklaracje_v7.h"
#include "rejestry_v7.h"

#include <QString>

#include <vector>

namespace vimo {
namespace db { class Connection; }

namespace vat7 {

// A message box the screen shows on the way into an edit.
struct KomunikatV7
{
    QString tytul, linia1, linia2;
    TColor kolor = clMoneyGreen;
};

// Everything "Edycja [F4]" prepares before the sheet is shown: the stored
// row with the firm's identification, the amounts computed afresh from the
// registers of the period, the excess carried from the previous period,
// the values copied from an earlier declaration, and the totals.
struct EdycjaV7
{
    DeklaracjaV7 d;
    std::array<bool, 51> rk{};
    std::vector<Tdm::rvat_zd> zd;
    std::vector<KomunikatV7> komunikaty;
    QStringList uwagiPomocniczego; // "UWAGA: Sprawdź Rejestr pomocniczy." lines
    bool uwagaProc = false;        // the percentage is not 100 and was not copied
};

// Throws what the database throws; the screen goes back to its list then.
EdycjaV7 przygotujEdycje(db::Connection &f, const OkresV7 &o, int id, int wersja, const rdanefirmy &firma);

// The line of the last register change in the declaration period, and
// whether it came more than 28 days after the period's end.
struct OstatniaZmiana
{
    QString tekst;
    bool pozno = false;
};
OstatniaZmiana ostatniaZmianaRejestru(db::Connection &f, TDate data1, TDate data2);

} // namespace vat7
} // namespace vimo
