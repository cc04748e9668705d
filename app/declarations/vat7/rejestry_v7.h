#pragma once

#include "pola_v7.h"

#include <tdm.h>

#include <array>
#include <vector>

namespace vimo::db { class Connection; }

namespace vimo::vat7 {

// What the VAT registers of a declaration period give the declaration.
struct WynikRejestrow
{
    KwotyV7 kwoty;
    std::array<bool, 51> rk{};          // the "*RK" marks by box index
    std::vector<Tdm::rvat_zd> zd;       // the VAT-ZD rows, in the order read
    bool rb89b_tak = false;             // versions 15-16: art. 89b ust. 4 applies
    size_t wierszy = 0;                 // register rows read
};

// The period's register rows (`typ_rej` S, Z, K, I, T, P; basic and
// correcting registers; not deleted) read a few letters to a query, the
// plain rows summed by the engine as the row-by-row rules would: each row counts
// by its period date and, for the T register, once more by the date of
// its tax obligation (`data_rej_2`, else `data_rej`). The amounts stay
// unrounded; `wersja` is the sheet's version.
WynikRejestrow wyliczZRejestrow(db::Connection &f, TDate data1, TDate data2, int wersja);

// The amounts of the auxiliary register as the stored declaration held them.
struct KwotyPomocnicze
{
    Money v_rem_s, v_zwr_kas, v_transp, v_paliw, zkor_st_v7, zkor_in_v7;
};
KwotyPomocnicze kwotyPomocnicze(const KwotyV7 &k);
// The lines of "UWAGA: Sprawdź Rejestr pomocniczy." for every amount the
// register now holds less of than the stored declaration; empty when none.
QStringList uwagiRejestruPomocniczego(const KwotyPomocnicze &zapisane, const KwotyPomocnicze &wyliczone);

} // namespace vimo::vat7
