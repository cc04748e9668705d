#pragma once

#include <ekran_dokowany.h>

#include "rejestr_vat.h"

#include <vdialog.h>

#include <QWidget>

#include <functional>
#include <optional>
#include <set>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vimo::grids { class TForm_grid; class TForm_grid_easy; }

namespace vimo::registers {

class TForm_rej;

// The dates an entry form is handed: the span's first and last day and the
// date it proposes.
using rpaczka_dat = vimo::rpaczka_dat;

// What the browser starts that other parts of the program build; the
// program wires them. Each may be left empty: the button then says the
// function is not available (F6 and Ctrl+F6 then use the look-ups of this
// library).
struct HakiRejestru
{
    // Opens the register-side entry form of `litera` for row `id_pozvat`
    // (0: a new entry) and returns the id of the row saved, or 0.
    std::function<int(TForm_rej &, const QString &litera, int id_pozvat, int id_rfd, int korekta_do_id,
                      const rpaczka_dat &daty, int war_rej)>
        formaWpisu;
    std::function<void(TForm_rej &)> druk;            // Ctrl+P
    std::function<void(TForm_rej &)> statusWszystkich; // Ctrl+F6
    std::function<void(TForm_rej &, const QString &nip)> sprawdzNip; // F6
    // The marker dialog in its mode for several documents: the markers to
    // set and to clear, or nullopt when cancelled.
    std::function<std::optional<std::pair<std::set<QString>, std::set<QString>>>(TForm_rej &, const QString &litera)>
        znacznikiJpk;
};
// The hooks every browser opened from now on gets.
void ustawHakiRejestru(HakiRejestru haki);
const HakiRejestru &hakiRejestru();

// The VAT register browser, docked in the lower panel of the common list frame.
class TForm_rej : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    TForm_rej(grids::TForm_grid *owner, int indeks, int mm1, int mm2, int idrej);

    grids::TForm_grid *forma_grida = nullptr;
    QString typ_rej;
    int war_rej = kPodstawowy;
    int korekta_do_id = 0;
    QString nrej;
    QString nazwarej;
    TColor kolor = 0;
    int mm1 = 1;
    int mm2 = 1;
    int idrej = 0;
    rpaczka_dat daty;
    QString rubryki_num;
    bool oznaczaj = true;

    QPushButton *Button_esc = nullptr;
    QPushButton *Button_F3 = nullptr;
    QPushButton *Button_F4 = nullptr;
    QPushButton *Button_Del = nullptr;
    QPushButton *Button_druk = nullptr;
    QPushButton *Button_Licz = nullptr;
    QPushButton *Button_oczek = nullptr;
    QPushButton *Button_kor = nullptr;
    QPushButton *Button_podst = nullptr;
    QPushButton *Button_F9 = nullptr;
    QPushButton *Button_GUS = nullptr;
    QPushButton *Button_GUS_all = nullptr;
    QPushButton *Button_last = nullptr;
    QPushButton *Button_save = nullptr;
    QPushButton *Button_load = nullptr;
    QPushButton *Button_GTU = nullptr;
    QLabel *Label_joczek = nullptr;
    QLabel *Label_jkor = nullptr;
    QLabel *Label_czekaj = nullptr;

    ZakresRejestru zakres() const;
    // Re-reads the rows and puts the cursor on `id` (below 1: the last row).
    void odswiez(int id);
    int biezace_id() const;

    void Button_escClick();
    void Button_FxClick(QObject *Sender);
    void Button_DelClick();
    void Button_lastClick();
    void Button_GUSClick();
    void Button_GUS_allClick();
    void Button_LiczClick();
    void Button_drukClick();
    void Button_rej_2_Click(QObject *Sender);
    void Button_saveClick();
    // `plik` given: no file dialog (the import of a chosen file).
    void Button_loadClick(const QString &plik = {});
    void Button_GTUClick();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // The grid the focus filter watches, compared by address only: the
    // filter still sees events while the frame holding the grid is being
    // destroyed.
    QObject *m_gridFiltru = nullptr;
    void FormShow() override;
    void sprawdz_rej_dodatkowe();
    void ustawTytul();
    void ustawGrid();
    void fokusGrida();
    void pokazSprzedazRoku();
    bool gtuWidoczny() const;
    // The year the rows were read for: the work year, followed as it
    // changes (the months stay those chosen at the opening).
    int m_rok = 0;
    // The import's preview of the file's rows, in the order they are booked.
    void przygotujPodglad(dane::ClientDataSet &plik, grids::TForm_grid_easy &podglad);
};

// Opens the browser of register `indeks` (1..6) for months mm1..mm2 of the
// work year, docked in the main window; returns at once.
TForm_rej *pokaz_rejestr_vat(QWidget *owner, QWidget *wroc_do, int indeks, int mm1, int mm2, int idrej);

// The main window's register command: asks for the months and opens the browser.
void otworz_rejestr_z_menu(QWidget *owner, QWidget *wroc_do, int indeks);

// "Podsumowanie rejestru": the totals of the rows the browser shows;
// Ctrl+P prints them.
class TForm_rej_suma : public dialogi::VDialog
{
public:
    using dialogi::VDialog::VDialog;
    QString tytul;
    QString litera;
    Podsumowanie podsumowanie;
    aos filtry;
    QCheckBox *CB_def_prin = nullptr;
    QPushButton *Button_druk = nullptr;
    QPushButton *Button_esc = nullptr;
    void Button_drukClick();

protected:
    bool FormKeyDown(QKeyEvent *e) override;
};

// The register summary window; returns the result text ("T": show the
// reverse-charge columns).
QString pokaz_podsumowanie_rejestru(QWidget *owner, const QString &litera, const QString &nazwa,
                                    dane::ClientDataSet &cds, const aos &filtry, int war_rej);

} // namespace vimo::registers
