#pragma once

#include "plan_amortyzacji.h"

#include <tdm_types.h>

#include <QString>

#include <vector>

namespace vimo { class Tdm; }
namespace vimo::db { class Connection; }

namespace vimo::srodki {

// The list's query: the work year's live assets, in the database's order.
extern const char *const kSqlListy;

// One asset as the editor hands it over: its inputs and the plan made from them.
struct SrodekTrwaly
{
    QString opis, nr_ewid, klasyfik, nr_fv, grupa;
    TDate data_nab;
    DanePlanu dane;
    TDate data_sprzed;
    int nr_klas = 0;
};

// The groups the editor offers; the chosen text itself is stored.
const std::vector<QString> &grupy();

// The yearly rate of depreciation is 0 to 100 %: no rate writes off more
// than the asset's value in a year.
inline constexpr Money kNajwyzszaStawka = Money::fromUnits(100);

// The coefficient of revaluation as its column (four places of eight
// digits) holds it: a larger one typed would only fail at the save.
inline constexpr Money kNajwiekszyWsp = Money::fromRaw(99999999);

// The dates a new asset of the table of `rok` is offered: the work date
// when it lies in that year, else the last day of the work month `mc` of
// it (a table of an earlier year is filled with its own year's dates).
TDate dataNowegoSrodka(TDate robocza, int rok, int mc);

// Stores the asset of year `rok` (insert when `idk` is 0, else update by
// it) with the plan made from its inputs, in one transaction. ok with the
// row's key in `id`, or the database's text in `text` with nothing written;
// a rate outside 0 to 100 % is refused with its bounds.
refekt zapisz(Tdm &dm, db::Connection &f, int idk, const SrodekTrwaly &s, int rok);

// Marks the asset deleted (the row stays).
refekt usun(Tdm &dm, db::Connection &f, int id);

// The values a copied row takes from last year's: the initial value is the
// revalued one, the depreciation carried is all of last year's, revalued,
// so that the copy plans exactly what is left.
struct Przeniesienie
{
    Money wart_pocz;
    Money umorz;
    Money umorz_akt;
};
Przeniesienie przeniesienie(Money wart_pocz_akt, Money umorz_akt, Money kwota_rok, Money umorz_1);

// Copies every row of year `rok` - 1 (deleted ones too) into `rok` in one
// transaction, notes included, each planned by the editor's rule. A row
// the work year already holds (same inventory number, description and
// date of taking into use) is skipped and counted in `pominiete`. ok with
// the number of rows copied in `id` (0 and no skipped rows: last year is
// empty, nothing written).
refekt przepisz(Tdm &dm, db::Connection &f, int rok, int *pominiete = nullptr);

// The list's sum of month `mc` over the rows given (id, amount), as the
// posting takes it.
struct OdpisSrodka
{
    int id = 0;
    Money kwota;
    QString opis;
};

} // namespace vimo::srodki
