#pragma once
// The register side of the entry forms: the register mode, the correcting
// register's panel and the loading of a stored row.
#include "dokumenty_rejestru.h"

#include <vimo/db/db.h>

#include <znaczniki_jpk.h>

#include <utility>
#include <vector>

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
// What the linked book row would show of the form's document (without the
// NIP: only the sale's link carries it).
template<class Dokument>
DanePowiazane powiazane_z_dokumentu(const Dokument &x)
{
    DanePowiazane teraz;
    teraz.dowod = x.dowod;
    teraz.firma = x.kontrahent.nazwa;
    teraz.adres = x.kontrahent.adres;
    teraz.uwagi = x.uwagi;
    teraz.termin = x.termin;
    teraz.zaplata = x.data_zapl;
    return teraz;
}
// The posting of an entry form's document `x`; an edit (`wariant` '4')
// also brings the linked row (the book's, or when `ryczalt` the lump-sum
// register's, which keeps the NIP too) in step with what the register row
// now shows, against what it showed when loaded (`wczytane`).
template<class Dokument>
Zlecenie zlecenie_z_powiazanym(const Dokument &x, char wariant, const DanePowiazane &wczytane, bool ryczalt)
{
    Zlecenie z = zlecenie(x);
    if (wariant == '4') {
        DanePowiazane teraz = powiazane_z_dokumentu(x);
        if (ryczalt)
            teraz.nip = x.kontrahent.nip;
        dolacz_powiazany(z, wczytane, teraz, ryczalt);
    }
    return z;
}
// The purchase markers the loaded register row carries.
jpk::TZakupySet znaczniki_zakupu_wiersza(const db::QueryResult &r);

// The register side of the purchase and costs forms: the captions, the
// correcting register's panel, and for an edit or a correction's template
// the stored row with its markers (`wczytaj(id, mask)` loads it and gives
// its mask; it runs again after the mask is applied, since applying a mask
// clears what its boxes switch off); the waiting box as the variant has it.
template<class Forma, class Wczytaj>
void pokaz_zakup_w_rejestrze(Forma &f, const QString &tytul, Wczytaj wczytaj)
{
    const TrybRejestru &r = f.rejestr;
    f.Label_tytul->setText(r.id_pozvat < 1 ? QStringLiteral("Nowy zapis") : QStringLiteral("Edycja zapisu"));
    f.setWindowTitle(tytul);
    pokaz_panel_korekty(f, f.korekta, r.war_rej);
    f.korekta.DE_zd_zdnia->setDate(r.data_def.toQDate());
    f.korekta.DE_zd_term->setDate(r.data_def.toQDate());
    const bool wzor = f.wariant == '3' && r.war_rej == 2 && r.korekta_do_id != 0;
    if (f.wariant == '4' || wzor) {
        const int id = wzor ? r.korekta_do_id : r.id_pozvat;
        f.ustaw_pola_wg_maski(wczytaj(id, f.maska_pol()));
        wczytaj(id, QString());
        if (wzor) {
            // The correction refers to the corrected row: its date and due date.
            const db::QueryResult w = wiersz_rejestru(id);
            const TDate data = data_pola(w, "data_rej"), termin = data_pola(w, "termin");
            f.korekta.DE_zd_zdnia->setDate((data.isEmpty() ? r.data_def : data).toQDate());
            if (!termin.isEmpty())
                f.korekta.DE_zd_term->setDate(termin.toQDate());
            f.DE_vat->setDate(r.data_def.toQDate());
        }
        // A new correcting row starts without the template's markers.
        f.ZakupyAtr = wzor ? jpk::TZakupySet() : znaczniki_zakupu_wiersza(wiersz_rejestru(id));
    }
    if (r.war_rej == 2) {
        f.CB_oczekuj->setChecked(false);
        f.CB_oczekuj->hide();
    } else if (r.war_rej == 4) {
        f.CB_oczekuj->setChecked(true);
    }
}
// An edit starts at the VAT date, or at the document number in the waiting
// register.
template<class Forma>
void fokus_w_rejestrze(Forma &f)
{
    if (f.wariant != '4')
        return;
    if (f.rejestr.war_rej == 4)
        f.Edit_dowod->setFocus();
    else
        f.DE_vat->setFocus();
}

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
// The mask places of a purchase-side form's boxes that a loaded row can
// need, beyond the due and payment dates' 1 and 2 (0: a box outside the
// mask).
struct MiejscaZakupu
{
    int uwagi_vat, rd, uwagi, zaku, wply;
};
// Loads register row |id| (negative: its amounts negated) into the purchase
// or costs form `f`, what its linked book row shows into `wczytane`, and
// returns the mask to show it with: its own, or `domyslna` when it has
// none, with the places `m` of the fields it uses ticked. `kwoty(r, znak)`
// loads the form's own amounts and gives the places they use. The purchase
// and receipt dates count as used where they differ from the VAT date.
template<class Forma, class Kwoty>
QString wczytaj_wiersz_zakupu(Forma &f, int id, const QString &domyslna, const MiejscaZakupu &m,
                              DanePowiazane &wczytane, Kwoty kwoty)
{
    const db::QueryResult r = wiersz_rejestru(id);
    if (r.empty())
        return domyslna;
    // A re-included row comes in with its amounts negated.
    const int64_t s = id < 1 ? -1 : 1;
    const QString uwagi = wczytaj_naglowek_wiersza(f, r, s < 0);
    const std::vector<std::pair<int, bool>> uzyte_kwoty = kwoty(r, s);
    const auto [termin, zapl] = wczytaj_terminy_wiersza(f, r);
    const TDate vat = TDate::fromQDate(f.DE_vat->date());
    const TDate zaku = data_pola(r, "data_zaku"), wply = data_pola(r, "data_wply");
    if (!zaku.isEmpty())
        f.DE_zaku->setDate(zaku.toQDate());
    if (!wply.isEmpty())
        f.DE_wply->setDate(wply.toQDate());
    const TDate zdnia = data_pola(r, "zd_zdnia"), zterm = data_pola(r, "zd_term");
    if (!zdnia.isEmpty())
        f.korekta.DE_zd_zdnia->setDate(zdnia.toQDate());
    if (!zterm.isEmpty())
        f.korekta.DE_zd_term->setDate(zterm.toQDate());
    wczytane = powiazane_z_wiersza(r);

    QString maska = tekst_pola(r, "aktywnosc");
    if (maska.isEmpty())
        maska = domyslna;
    const std::pair<int, bool> uzyte[] = {
        {1, !termin.isEmpty()},
        {2, !zapl.isEmpty()},
        {m.uwagi_vat, !f.Edit_uwagi_vat->text().isEmpty()},
        {m.rd, !f.Edit_rd->text().isEmpty()},
        {m.uwagi, !uwagi.isEmpty()},
        {m.zaku, !zaku.isEmpty() && zaku != vat},
        {m.wply, !wply.isEmpty() && wply != vat},
    };
    for (const auto &[poz, jest] : uzyte)
        zaznacz_w_masce(maska, poz, jest);
    for (const auto &[poz, jest] : uzyte_kwoty)
        zaznacz_w_masce(maska, poz, jest);
    // Boxes outside the mask are ticked at once, so that the edit keeps
    // the dates stored apart from the VAT date.
    if (m.zaku < 1 && !zaku.isEmpty() && zaku != vat)
        f.CB_dzaku->setChecked(true);
    if (m.wply < 1 && !wply.isEmpty() && wply != vat)
        f.CB_dwply->setChecked(true);
    return maska;
}

} // namespace vimo::ksiega
