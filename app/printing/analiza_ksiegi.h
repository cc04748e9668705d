#pragma once

#ifndef Q_MOC_RUN
#include <tdm_types.h>
#include <vimo/db/statement.h>
#endif

#include <QString>

#include <functional>
#include <string>

namespace vimo::db {
class Connection;
class Params;
}

namespace vimo::dane { class ClientDataSet; }

namespace vimo::printing {

// Which duplicates the operator wants marked (his settings zdnr, zdza,
// zdpr, zdko).
struct KryteriaZdublowania
{
    bool nr = true, zakup = false, przychod = false, koszty = false;
    bool zadne() const { return !nr && !zakup && !przychod && !koszty; }
};
KryteriaZdublowania kryteriaZKonfiguracji();

// The rows of both book analyses: one book's live entries of the year with
// the month, the overdue days, the register rows behind each and the four
// duplicate marks, ordered by date and id. Duplicates are found by the
// engine over the whole book and year, however many there are; amounts
// read 0 where the column is empty. Parameters: x_ks, x_d1, x_d2, x_dzis
// and the switches x_zdnr, x_zdza, x_zdpr, x_zdko (1 on).
const std::string &zapytanieAnalizy();
db::Params parametryAnalizy(const raktywna_ksiega &ksiega, int rok, const KryteriaZdublowania &k, TDate dzis);

// "Księga [nazwa] - rok 2024r."
QString tytulAnalizy(const raktywna_ksiega &ksiega, int rok);

// The loaded rows, or the reason they could not be read (a row locked by
// another station, a lost connection): the screen reports it and never
// shows an empty book in its place.
struct WynikAnalizy
{
    bool ok = false;
    QString blad;
    db::QueryResult wiersze;
};
WynikAnalizy wczytajAnalize(db::Connection &f, const raktywna_ksiega &ksiega, int rok, const KryteriaZdublowania &k,
                            TDate dzis);
// The message lines of a failed load.
inline constexpr const char *kBladAnalizy = "Nie udało się wczytać zapisów księgi";

// The predefined filter of the duplicated rows, as both analyses offer it
// (the older one without the outer brackets).
inline constexpr const char *kFiltrZdublowanych =
    "(zd_nr like '%*%') or (zd_za like '%*%') or (zd_pr like '%*%') or (zd_ko like '%*%')";

// The filter text without the duplicated-rows expression, so that the marks
// can be worked out over the rows of the other filters: "(expr) and rest"
// and "rest and (expr)" give "rest", the expression alone gives "".
// `bylo` tells whether the expression was there at all.
QString filtrBezZdublowanych(const QString &filtr, const QString &wyrazenie, bool &bylo);

// Sets the four marks of the rows the dataset now shows ("*" for a value
// found in more than one of them, " " otherwise; empty numbers and zero
// amounts never count), in memory only. `postep` gets the rows done and
// their number. The dataset is frozen meanwhile and put back on its row.
void odswiezZdublowane(dane::ClientDataSet &ds, const KryteriaZdublowania &k,
                       const std::function<void(int, int)> &postep = {});

} // namespace vimo::printing
