#pragma once

#include "srodki_trwale.h"

#include <ksiegowanie.h>
#include <tdm_types.h>

#include <QString>

#include <vector>

namespace vimo { class Tdm; }
namespace vimo::db { class Connection; }

namespace vimo::srodki {

// What the posting dialog offers and hands back.
struct rdo_zaksiegowania
{
    TDate data;  // the last day of the work month
    int mind = 1; // the first day that may be posted
    Money kwota;
    QString nr;
    QString opis;
    QString uwagi;
    QString rubryka;
};

// The dialog's starting values for month `mc` of the work year.
rdo_zaksiegowania do_zaksiegowania(int rok, int mc, int mind, Money kwota);

// The amounts of month `mc` of the rows listed (column "mc" + mc).
Money suma(const std::vector<OdpisSrodka> &odpisy);

// Posts the month's depreciation as one cost row of book `ks` through the
// book's posting service: the row and the renumbering from its date, and
// the record of which asset's month it holds, in one transaction. An asset
// whose month already stands in a live book row, posted through this year's
// table or another year's copy of the asset, refuses the whole posting with
// a message naming it, and so does an asset row of another year's table than
// `rok`; two stations posting at once are serialised by the posting's lock,
// so the second finds the first. Assets with nothing in the month are not
// recorded.
ksiega::Wynik zaksieguj(Tdm &dm, db::Connection &f, const raktywna_ksiega &ks, int rok, int mc, int dzien,
                        const rdo_zaksiegowania &d, const std::vector<OdpisSrodka> &odpisy);

} // namespace vimo::srodki
