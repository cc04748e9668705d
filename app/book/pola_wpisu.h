#pragma once

// Rules of the entry forms' fields that do not need a window: the rate
// fetch of the currency group, the split of a cost by a rate button, the
// check of an additional date, the JPK markers the boxes and the chosen
// contractor set, and the items of "Suma wg podanego kursu".

#include "dokumenty.h"

#include <podsumowanie.h>
#include <tdm_types.h>
#include <znaczniki_jpk.h>

#include <QString>

#include <functional>

class QComboBox;

namespace vimo::ksiega {

// An editable percentage list whose text is typed as the amount fields take
// one, 0 to 100 with `miejsca` places: a key past the bounds is refused with
// them beside the box, never held at 100 when the entry is saved.
void naPoleProcentu(QComboBox *c, int miejsca);

// The rate of a currency for a day (the data module's get_kurs).
using PobierzKurs = std::function<rwaluta_info(const QString &waluta, TDate data)>;

// What "Pobierz kurs" brings: the book and the register results, the
// collected error text and whether "Księguj z zastosowaniem w/w kursu" is
// to be ticked.
struct PobraneKursy
{
    rwaluta_info kpr, rej;
    QString blad;
    bool przeliczaj = false;
};
// The date a rate is asked for, of an event (book) or a VAT date: the day
// before. The bank's look-up takes the newest table on or before it, so the
// amount is converted at the rate of the last working day before the tax
// point, as the VAT and income tax acts have it.
TDate dataKursu(TDate dzien);
// The register's rate is asked for only when its date differs from the
// book's; in register mode (ksiega false) the book's failure is no error.
PobraneKursy pobierz_kursy(const PobierzKurs &pobierz, const QString &kod, TDate data_kpr, TDate data_rej,
                           bool ksiega);

// A cost's rate button at rate `stawka` (percent): forward from the net,
// or, when the gross was typed last, the gross split.
GrupaStawki kosztZeStawki(const GrupaStawki &g, Money stawka, bool licz_wprzod);
// The gross typed exceeds net + VAT by less than they exceed it ("!!").
bool bruttoZaNiskie(const GrupaStawki &g);

// Whether an additional date (sale, issue, purchase, receipt) lies far
// enough from the VAT date to be worth a warning.
bool dataDaleko(TDate data, TDate data_vat);
// The payment date once the due date was changed from `stary` to `nowy`:
// a payment date still on the old due date moves with it, one set apart
// stays.
TDate zaplataPoTerminie(TDate zaplata, TDate stary, TDate nowy);

// The procedure markers after "faktura do paragonu (FP)" changed: ticked
// adds FP and drops WEW and RO; unticked drops FP alone.
jpk::TProcedureSet poFP(jpk::TProcedureSet s, bool fp);
// A marker the contractor chooser writes into its hidden edit: "1" sets
// it, anything else clears it.
jpk::TProcedureSet zEdytuZnacznika(jpk::TProcedureSet s, jpk::TProcedureID id, const QString &wartosc);
// The caption of a marker label: "[" + symbols + "]".
QString etykietaZnacznikow(const QString &symbole);
// The sale's marker columns for the register row: every GTU and procedure
// marker of the year's tables but MPP, whose column the MPP box writes.
Znaczniki znacznikiSprzedazy(jpk::TGTUSet gtu, jpk::TProcedureSet procedury);
Znaczniki znacznikiZakupu(jpk::TZakupySet zakupy);

// The items of "Suma wg podanego kursu".
printing::tlista sumaWgKursu(const Sprzedaz &s);
printing::tlista sumaWgKursu(const Zakup &z);
printing::tlista sumaWgKursu(const KosztyDokument &k);
// The multi-line purchase: the book's sums, then each register's, the
// purchase register's net and VAT converted amount by amount, the other
// transactions' converted once over their sum.
printing::tlista sumaWgKursu(const ZakupMix &m);
// Its title: "wg kursu walutowego: " + the document number.
QString tytulSumyWgKursu(const QString &dowod);

} // namespace vimo::ksiega
