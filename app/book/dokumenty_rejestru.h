#pragma once

#include "dokumenty.h"

#include <array>
#include <optional>
#include <vector>

namespace vimo::ksiega {

// The postings of the investment, other-transactions and cost-correction
// entries, and the update of a book row linked to an edited register row.

// ---- the book or lump-sum row linked to an edited register row ----

// The fields of the linked row that the register row shows, as loaded and
// as they stand when the edit is posted.
struct DanePowiazane
{
    int id_wkpr = 0;
    QString dowod, firma, adres, nip, uwagi;
    TDate termin, zaplata;
};

// Adds to an edit's posting the update of its linked row (book row, or the
// lump-sum row when `ryczalt`) when a copied field changed. It runs inside
// the posting's transaction with its values bound: when it fails the whole
// posting goes back, so that the book and the register never disagree.
void dolacz_powiazany(Zlecenie &z, const DanePowiazane &wczytane, const DanePowiazane &teraz, bool ryczalt);

// ---- investment purchase ----

struct Inwestycja
{
    Tryb tryb; // '3' or '4'; no book row
    TDate data_vat, data_zaku, data_wply;
    QString dowod, uwagi, uwagi_vat, rd;
    Kontrahent kontrahent;
    TDate termin, data_zapl, zd_zdnia, zd_term;
    Money netto, vat;
    Money proc_odl = Money::fromUnits(100); // the deduction percentage
    int odl_vat = 1;
    Waluta waluta;
    QString maska;
    Znaczniki znaczniki;
};
struct InwestycjaKwoty
{
    Money doodl;        // the percentage to four places
    Money vat_do_odl;   // the deductible VAT, the only VAT the register keeps
    Money vat_nieodl;   // "Korekta VATu"
    Money suma_netto, suma_brutto;
};
InwestycjaKwoty oblicz(const Inwestycja &x);
// The percentage box's text as a number ("" is 0).
Money procentInwestycji(const QString &tekst);
Zlecenie zlecenie(const Inwestycja &x);

// ---- other transactions ----

enum class WpisTp { zakup, koszt, brak };

struct TransakcjePozostale
{
    Tryb tryb;
    TDate data_vat, data_zaku, data_wply;
    // The output VAT date and the sale and issue dates: empty when not
    // given apart from the input VAT date.
    TDate data_vat_2, data_sprz, data_wyst;
    QString dowod, opis, uwagi_pit, uwagi, uwagi_vat, rd;
    Kontrahent kontrahent;
    TDate termin, data_zapl, zd_zdnia, zd_term;
    // Rows a..e: intra-Community acquisition, import of goods (art. 33a),
    // import of services, buyer liable (point 5), buyer liable (7 or 8).
    std::array<Money, 5> netto{}, vat{};
    Money netto_ndo, vat_ndo; // the part not counted as input VAT
    Money pusta;
    bool tr3str = false, art28b = false, pkt8 = false, st = false;
    int odl_vat = 1;
    WpisTp wpis = WpisTp::zakup;
    Waluta waluta;
    QString maska;
    Znaczniki znaczniki;
};
Money sumaNetto(const TransakcjePozostale &x);
Money sumaVat(const TransakcjePozostale &x);
Zlecenie zlecenie(const TransakcjePozostale &x);

// ---- cost correction ----

struct KorektaKosztow
{
    raktywna_ksiega ksiega;
    TDate data_kpr;
    bool powtorne = false;  // a re-inclusion of correction `id_koryg`
    int id_koryg = -1;      // the row acted on, -1 none picked
    QString dowod, opis, uwagi, uwagi_pit, komentarz;
    Money kwota;
};
Zlecenie zlecenie(const KorektaKosztow &k);

// A cost row of the book that a correction may pick.
struct WierszKosztu
{
    int id = 0;
    int lp_kpr = 0;
    TDate data_kpr, termin, data_zapl;
    QString dowod, uwagi, uwagi_pit, firma, adres, opis;
    Money zakup, k_uboczny, k_inne;
    std::optional<int> d30;   // days past the due date when unpaid and above 30
    QString skorygowano;      // "Lp.n z dd.mm.yyyy" of a correction of it, or empty
};
// The query of the cost list (parameters x_ks, x_d1, x_d2), in the list's
// column order.
QString sql_kosztow_do_korekty();
// The live, uncorrected rows of book `ks` from d1 to d2 with a positive
// cost or purchase, in date order.
std::vector<WierszKosztu> koszty_do_korekty(db::Connection &f, int ks, TDate d1, TDate d2);
// The comment of a correction of `w`: "dowod z data", and " termin data"
// when the row has a due date after 2000.
QString komentarz_korekty(const WierszKosztu &w);

} // namespace vimo::ksiega
