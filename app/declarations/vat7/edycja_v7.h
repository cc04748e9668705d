#pragma once

#include "deklaracje_v7.h"
#include "rejestry_v7.h"
#include "wysylka_v7.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vimo::db { class Connection; }

namespace vimo::vat7 {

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

// Asked in a JPK_V7 month whose registers hold input VAT of mixed sales:
// the percentage confirmed for the declaration `idv7` offers (0 for none);
// nullopt keeps the year's structure as computed.
using PytanieOStrukture = std::function<std::optional<StrukturaJpk>(int idv7)>;

// Whose percentage the sales-structure dialog offers: none for the first
// filing of the year's first period, the filing before for a correction,
// else the previous period's declaration.
int deklaracjaStruktury(int cel, int za_okres, const Tprev_v7id &prev);

// Throws what the database throws; the screen goes back to its list then.
EdycjaV7 przygotujEdycje(db::Connection &f, const OkresV7 &o, int id, int wersja, const rdanefirmy &firma,
                         const PytanieOStrukture &struktura = {});

// The line of the last register change in the declaration period, and
// whether it came more than 28 days after the period's end.
struct OstatniaZmiana
{
    QString tekst;
    bool pozno = false;
};
OstatniaZmiana ostatniaZmianaRejestru(db::Connection &f, TDate data1, TDate data2);

} // namespace vimo::vat7

namespace vimo::vat7 {

// One neighbouring period of the list's panel: its name and what it holds.
struct SasiedniOkres
{
    QString okres;  // "2021r. Marzec", "2021r. Kwartał 1"
    QString stan;   // "Tabela powyżej", "Złożenie", "Korekta 2", "Pusta"
    bool biezacy = false;
    bool pogrubiony = false;
};
// Monthly: the twelve months ending with the one after the period;
// quarterly: two quarters back, the period's and the next one. Empty for a
// records-only month.
std::vector<SasiedniOkres> sasiednieOkresy(db::Connection &f, const OkresV7 &o);

} // namespace vimo::vat7
