#pragma once

// The rows of the tax-scale tables that the editors of the main menu read
// and write: the row valid for the work year is read, and what the operator
// confirms becomes the row of the work year itself, so earlier years keep
// their values. Writes lock the whole table first, so that two stations
// cannot save the same table at once.

#include <money.h>
#include <vimo/db/value.h>

#include <QString>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vimo::db { class Connection; class Transaction; }

namespace vimo::rama {

struct SkalaPit
{
    std::array<Money, 5> doch_do{};
    std::array<Money, 5> procent{};
    Money liniowa;
    int wolna = 1;
    // The yearly limit of the health contribution a linear taxpayer deducts
    // from income (0: none).
    Money lim_zdr;
};

struct SkalaZdr
{
    Money wg_linio;
    Money wg_skali;
    Money min_linio;
    Money min_skali;
};

struct SkalaZdrRycz
{
    std::array<Money, 5> przych_do{};
    std::array<Money, 5> kwota{};
};

// The rows valid for year `rok`; an empty table gives the values the
// editors show for it.
SkalaPit czytaj_skale_pit(db::Connection &m, int rok);
std::array<Money, 12> czytaj_skale_rycz(db::Connection &m, int rok);
SkalaZdr czytaj_skale_zdr(db::Connection &m, int rok);
SkalaZdrRycz czytaj_skale_zdr_rycz(db::Connection &m, int rok);

struct WynikZapisuSkali
{
    enum Stan { Zapisano, Zablokowana, Blad };
    Stan stan = Blad;
    QString blad;
    bool ok() const { return stan == Zapisano; }
};

using KolumnySkali = std::vector<std::pair<std::string, db::Value>>;

// Tries to lock every row of `tabela` in `t` (a no-wait transaction): at
// most `proby` attempts, a random 1 to 10 ms apart. False when another
// station holds the table all that time.
bool zablokuj_tabele(db::Transaction &t, const std::string &tabela, int proby = 10);

// Writes `kolumny` as the row of year `rok` of `tabela` on the main
// connection: the year's row is updated when it exists, else inserted.
// `dalej` runs before the commit (the firm's part of the lump-sum rates);
// whatever it throws rolls the main database's change back too.
WynikZapisuSkali zapisz_skale(db::Connection &m, const std::string &tabela, int rok, const KolumnySkali &kolumny,
                              const std::function<void()> &dalej = {});

// The table rows of the four editors in their column order.
KolumnySkali kolumny_pit(const SkalaPit &s);
KolumnySkali kolumny_vat(const std::array<Money, 5> &s);
KolumnySkali kolumny_rycz(const std::array<Money, 12> &s);
KolumnySkali kolumny_zdr(const SkalaZdr &s);
KolumnySkali kolumny_zdr_rycz(const SkalaZdrRycz &s);

// The firm's active lump-sum rates of year `rok` (1 active, 0 not) as the
// row of that year of stawki_rycz_akt, in its own transaction on `f`.
void zapisz_aktywne_rycz(db::Connection &f, int rok, const std::array<int, 12> &aktywne);

} // namespace vimo::rama
