#pragma once

#include <money.h>
#include <tdm_types.h>

#include <QString>

namespace vimo::grids {

// What the column catalogue reads besides the list code.
struct WejscieKatalogu
{
    bool show_id = false;
    int rok = 0; // work period
    int mc = 0;
    astawkivat stawkiVat{};    // first three: rates 1, 2, 3 of the register headers
    astawkirycz stawkiRycz{};  // lump-sum rates 1..7, 0 where there is none
};

// The (field, header) pairs of the list with that code; an unknown code
// gives the single pair (ID, "Id"). A header may end with a width mark
// "{w}" or "{w.d}"; an empty header hides the column.
aos ustaw_nagl(const QString &code, const WejscieKatalogu &wejscie);

// The same with the program's own inputs: konf.show_id, the work period and,
// for "REJ" and "RYCZ", the rates read from the open books (a database error
// reaches the caller unchanged).
aos ustaw_nagl(const QString &code);

// A rate as the headers write it: at most two decimals, a comma, then "%"
// (23 → "23%", 8.5 → "8,5%").
QString tekstStawki(Money stawka);

} // namespace vimo::grids
