#pragma once

// The sibling sales system's Firebird database, read only: its invoices of
// the booking range in the import table.

#include "czytnik_jpk.h"

namespace vimo::db { class Connection; }

namespace vimo::import {

// What the sibling database holds of the optional columns.
struct KolumnySiostry
{
    bool mppRozliczen = false;  // rozliczenia.mpp
    bool gtu = false;           // faktury.gtu_01 and the other markers
    bool wstoEe = false;
    bool kuz = false;           // the transport charge
    bool dookreslenie = false;
    bool waluta = false;        // nbp_waluta: amounts converted with the rate
};
KolumnySiostry sprawdzKolumny(db::Connection &mag);

// The invoices of [od, do_] of the work month for the variant, in one
// read-only transaction on `mag` (nothing of the sibling database is
// written). The split-payment flag is copied whenever the database holds
// it; the other markers with `importuj_gtu`. Failures come back with the
// database's text; an invoice of the range of neither side ("S"/"Z", its
// first letter), of the import's side without its kind, or of that side
// (or of none) and its kinds without an issue date, with its number.
Wynik<TabelaImportu> czytajBazeSiostry(db::Connection &mag, const UstawieniaJpk &u);

} // namespace vimo::import
