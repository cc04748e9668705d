#pragma once

#include "rycz_suma.h"

#include <money.h>
#include <tdm_types.h>

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace vimo::db { class Connection; class Params; }
namespace vimo::dialogi { class EkranDokowany; }

namespace vimo::ryczalt {

// "Styczeń" .. "Grudzień".
QString nazwaMiesiaca(int mc);
// "Ewidencja przychodów: " + the month range.
QString tytulListy(int mm1, int mm2);

// The list's select up to its WHERE clause with the current rates put in:
// column n shows the sum of the row's stored amounts booked at current rate
// n (all seven stored columns, two amounts at one rate both counted), `inne`
// what was booked at a rate that is not current.
QString rdzenKomendy(const astawkirycz &sr);
// The list's condition and order; parameters x_nr, x_rok, x_mc1, x_mc2.
QString warunekListy();
// The same condition over several registers (ids the program itself joins).
QString warunekRejestrow(const QList<int> &rejestry);

// The revenue of the summed rows by current rate, and at other rates with
// those rates (ascending, each once): the summary taxes no revenue it cannot
// put under a current rate, and names the rates instead.
struct SumyOkresu
{
    asumy7 s{};
    Money si;
    std::vector<Money> stawki_inne;
};
SumyOkresu sumyOkresu(db::Connection &f, const astawkirycz &sr, const QList<int> &rejestry, int rok, int mc1,
                      int mc2);
// The rates other than the current ones at which the entries `ids` hold
// revenue (a filtered list's rows), ascending, each once.
std::vector<Money> stawkiInneWpisow(db::Connection &f, const astawkirycz &sr, const QList<int64_t> &ids);
// The summary's warning: "UWAGA: są przychody w stawkach niedozwolonych",
// followed by the rates when they are known ("...: 14%, 10%").
QString uwagaStawekInnych(const std::vector<Money> &stawki);

// The digits of the register printout: "111", one per rate column ("2"
// when its total over the list is above 0.009, else "0"), then "211".
QString kodyKolumnDruku(const asumy7 &sumy);

// The posting document of one entry, as lines after the page header.
struct DaneDokumentu
{
    QStringList dokument; // the dialog's document lines
    int lp = 0;
    TDate data;           // the entry's own date
    QString dowod;
    QStringList podpisy;  // captions of the seven rate fields and of other rates
    std::array<Money, 8> kwoty{};
    QString uwagi;
};
QStringList linieDokumentu(const DaneDokumentu &d);

// How the list reaches the entry screens (the entry form and the viewer and
// editor). Each opens its screen and returns it at once (nullptr when none
// opened); the list waits for the entry the screen hands back as it closes.
struct EkranyWpisow
{
    // New entry of register `ksiega` (owner, return control, register).
    std::function<dialogi::EkranDokowany *(QWidget *, QWidget *, const raktywna_ksiega &)> nowy;
    // The viewer and editor over the list's dataset, on its current row.
    std::function<dialogi::EkranDokowany *(QWidget *, QWidget *, const raktywna_ksiega &)> edycja;
    // "Import z zewnątrz" into register `ksiega`: true when an import was booked.
    std::function<bool(QWidget *, const raktywna_ksiega &)> import_zewnetrzny;
};
EkranyWpisow &ekranyWpisow();

} // namespace vimo::ryczalt
