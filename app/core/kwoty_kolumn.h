#pragma once

#include "tdm_types.h"

#include <money.h>
#include <vimo/db/params.h>

#include <QString>

#include <string_view>

namespace vimo {

// Why `kwota` does not fit its DECIMAL column `kolumna`, in the program's
// words with the amount, the column and the largest it holds; empty when it
// fits. The engine stores more than a column's precision, so nothing else
// stops an amount no register, list or declaration can show.
QString kwotaPozaKolumna(Money kwota, const QString &kolumna, DecimalColumn c = kAmountColumn);

// The same for an exact value in grosze that Money itself may not hold (a
// product of two amounts typed).
QString groszePozaKolumna(__int128 grosze, const QString &kolumna, DecimalColumn c = kAmountColumn);

// The same for the first amount of `kolumny` (SQL literals as Tdm::cts
// writes them) that its column of the firm table `tabela` cannot hold;
// columns that are not DECIMAL are not looked at.
QString kwotyPozaKolumnami(std::string_view tabela, const asql &kolumny);
// The same for bound values named by column (their amounts).
QString kwotyPozaKolumnami(std::string_view tabela, const db::Params &wartosci);

} // namespace vimo
