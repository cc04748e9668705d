#pragma once
// The register side of the entry forms that the book's frame opens only
// from the book: what the investment and other-transactions forms share.
#include "dokumenty_rejestru.h"

#include <vimo/db/db.h>

#include <znaczniki_jpk.h>

#include <utility>

class QDateEdit;
class QLabel;
class QWidget;

namespace vimo::ksiega {

class TForm_QX_wpis;

struct TrybRejestru
{
    int id_pozvat = 0;      // the row of an edit, 0 a new row
    int war_rej = 0;        // 0 basic, 2 correcting, 4 waiting
    int korekta_do_id = 0;  // template row; negative: re-inclusion
    TDate data1, data2, data_def;
};

// Hides the book-only controls and the book rate, puts the VAT date into
// the register's span (longer in the correcting register) and shows the
// span in `Label_daty_dop`.
void ustaw_tryb_rejestru(TForm_QX_wpis &f, const TrybRejestru &r, QLabel *Label_daty_dop);
// Docks the form in the main window (back to `wroc_do` when it closes);
// it deletes itself on close.
void pokaz_w_rejestrze(TForm_QX_wpis &f, QWidget *wroc_do);

// "Rej. korygujący": the corrected document's date ("z dnia") and its due
// date ("z terminem do"), which the correcting register keeps instead of
// the due and payment dates.
struct PanelKorekty
{
    QWidget *Panel_kor = nullptr;
    QDateEdit *DE_zd_zdnia = nullptr, *DE_zd_term = nullptr;
};
PanelKorekty panel_korekty(QWidget *rodzic);
// Shows the panel in the correcting register (`war_rej` 2) in place of the
// due and payment dates, and hides it elsewhere.
void pokaz_panel_korekty(TForm_QX_wpis &f, const PanelKorekty &p, int war_rej);
// The two dates as the posting takes them: none outside the panel.
TDate zd_zdnia(const PanelKorekty &p);
TDate zd_term(const PanelKorekty &p);

// Register row |id| of the firm, or an empty result.
db::QueryResult wiersz_rejestru(int id);
QString tekst_pola(const db::QueryResult &r, const char *pole);
Money kwota_pola(const db::QueryResult &r, const char *pole);
TDate data_pola(const db::QueryResult &r, const char *pole);
// What the linked book row shows of the loaded register row.
DanePowiazane powiazane_z_wiersza(const db::QueryResult &r);
// The purchase markers the loaded register row carries.
jpk::TZakupySet znaczniki_zakupu_wiersza(const db::QueryResult &r);
// The form of the register for row `id_pozvat` (0: a new row), handed the
// register's dates; docked by `pokaz_w_rejestrze`.
TrybRejestru tryb_z_rejestru(int id_pozvat, int war_rej, const rpaczka_dat &daty, int korekta_do_id);
// Opens form `f` for register row `id_pozvat` (0: a new row, otherwise an
// edit) and docks it.
template<class Forma>
Forma *pokaz_z_rejestru(Forma *f, QWidget *wroc_do, int id_pozvat, int war_rej, const rpaczka_dat &daty,
                        int korekta_do_id)
{
    f->wariant = id_pozvat < 1 ? '3' : '4';
    f->rejestr = tryb_z_rejestru(id_pozvat, war_rej, daty, korekta_do_id);
    pokaz_w_rejestrze(*f, wroc_do);
    return f;
}
// Puts the document, contractor and remark of a loaded register row into
// the frame's boxes; a re-included row (`powtorne`) without a remark gets
// one. Returns the remark shown.
QString wczytaj_naglowek_wiersza(TForm_QX_wpis &f, const db::QueryResult &r, bool powtorne);
// Puts the VAT remark, the other document and the due and payment dates
// of a loaded register row into the frame's boxes (an empty date leaves
// its box alone). Returns the two dates as stored.
std::pair<TDate, TDate> wczytaj_terminy_wiersza(TForm_QX_wpis &f, const db::QueryResult &r);
// Ticks place `poz` (1-based) of a field mask when `uzyte`: a loaded row's
// field in use must not be cleared by the mask it was stored with. A
// shorter mask is filled with 'X', as applying it would.
void zaznacz_w_masce(QString &maska, int poz, bool uzyte);

} // namespace vimo::ksiega
