#pragma once

#include <optional>

#include <ekran_dokowany.h>

#include "dane_firmy.h"
#include "ksiegi_firmy.h"
#include "wspolnicy_firmy.h"

#include <client_dataset.h>

#include <QWidget>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;

namespace vimo::dialogi { class PoleDaty; }
namespace vimo::kwoty { class PoleKwoty; }
namespace vimo::grids { class TJvDBGrid; }

namespace vimo::kartoteki {

// The settlement whose period a declaration's prompt offers to change: the
// screen opened from it marks that group in yellow.
enum class RozliczenieDoZmiany { zadne, vatUe, vat27 };

// "FIRMA - DANE FIRMY": the open firm's own data, one row per first year
// of validity, corrected in place or changed from a year on.
class TForm_firma : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    explicit TForm_firma(QWidget *owner);
    ~TForm_firma() override;

    QTabWidget *PageControl1 = nullptr;
    grids::TJvDBGrid *DBGrid_firma = nullptr;
    dane::ClientDataSet CDS_firma;
    QScrollArea *ScrollBox_firma = nullptr;
    QLabel *Label_naglowek = nullptr;
    QRadioButton *RB_osf = nullptr;   // "2. Osoba fizyczna"
    QRadioButton *RB_nieosf = nullptr; // "1. Niebędący os. fiz."
    QLineEdit *Edit_nazwa = nullptr;
    QLineEdit *Edit_regon = nullptr;
    QLineEdit *Edit_imie = nullptr;
    QLineEdit *Edit_nazwisko = nullptr;
    dialogi::PoleDaty *DE_data_ur = nullptr;
    QLineEdit *Edit_kraj = nullptr, *Edit_woj = nullptr, *Edit_powiat = nullptr, *Edit_gmina = nullptr;
    QLineEdit *Edit_ulica = nullptr, *Edit_nr_d = nullptr, *Edit_nr_l = nullptr, *Edit_miasto = nullptr;
    QLineEdit *Edit_kod_p = nullptr, *Edit_poczta = nullptr;
    QSpinBox *VE_id_us = nullptr;
    QLabel *Label_us = nullptr;
    QPushButton *Button_lista_us = nullptr;
    QGroupBox *GB_vat7 = nullptr, *GB_vue = nullptr, *GB_v27 = nullptr;
    QRadioButton *RB_vat7_kw = nullptr, *RB_vat7_mc = nullptr;
    QRadioButton *RB_vue_kw = nullptr, *RB_vue_mc = nullptr;
    QRadioButton *RB_v27_kw = nullptr, *RB_v27_mc = nullptr;
    QRadioButton *RB_ryczalt = nullptr, *RB_zas_og = nullptr;
    QRadioButton *RB_mp_tak = nullptr, *RB_mp_nie = nullptr;
    QLineEdit *Edit_nazwa_b = nullptr, *Edit_adres_b = nullptr, *Edit_konto = nullptr, *Edit_mikrorach = nullptr;
    QLineEdit *Edit_email = nullptr;
    QComboBox *CB_zapisz_jako = nullptr;
    QSpinBox *rok_f = nullptr;
    QPushButton *Button_zapisz = nullptr;
    QPushButton *Button_usun = nullptr;
    QPushButton *Button_esc = nullptr;

    // Tab 2: the books.
    grids::TJvDBGrid *DBGrid_ksiegi = nullptr;
    dane::ClientDataSet CDS_ksiegi;
    QGroupBox *Panel_ksiegi = nullptr;
    QLineEdit *Edit_nazwa_ks = nullptr;
    QSpinBox *VE_od_roku = nullptr;
    QSpinBox *VE_do_roku = nullptr;
    QSpinBox *VE_nr_baz = nullptr;
    QLabel *Label_nr_baz = nullptr;
    QPushButton *Button_ks_F3 = nullptr;
    QPushButton *Button_ks_F4 = nullptr;
    QPushButton *Button_ks_Del = nullptr;
    QPushButton *Button_ks_zapisz = nullptr;
    QPushButton *Button_ks_anuluj = nullptr;
    QPushButton *Button_przenumeruj = nullptr;
    // ID of the book being edited (0 or less: a new one) and its base
    // number when the edit began.
    int iksi = 0;
    int old_nr_baz = 0;

    void Button_ks_F3Click();
    void Button_ks_F4Click();
    void Button_ks_DelClick();
    void Button_ks_zapiszClick();
    void Button_ks_anulujClick();
    void Button_przenumerujClick();
    void odswiez_ksiegi(int id);

    // Tab 3: the partners and their income-tax settings of the work year.
    grids::TJvDBGrid *DBGrid_wsp = nullptr;
    dane::ClientDataSet CDS_wsp;
    QGroupBox *Panel_wsp = nullptr;
    QLineEdit *Edit_wsp_nazwisko = nullptr, *Edit_wsp_imie = nullptr, *Edit_wsp_nip = nullptr;
    dialogi::PoleDaty *DE_wsp_data_ur = nullptr;
    kwoty::PoleKwoty *VE_udzial = nullptr;
    QSpinBox *VE_wsp_id_us = nullptr;
    QLabel *Label_wsp_us = nullptr;
    QLineEdit *Edit_wsp_kraj = nullptr, *Edit_wsp_woj = nullptr, *Edit_wsp_powiat = nullptr, *Edit_wsp_gmina = nullptr;
    QLineEdit *Edit_wsp_ulica = nullptr, *Edit_wsp_nr_d = nullptr, *Edit_wsp_nr_l = nullptr, *Edit_wsp_miasto = nullptr;
    QLineEdit *Edit_wsp_kod_p = nullptr, *Edit_wsp_poczta = nullptr;
    QLineEdit *Edit_wsp_konto = nullptr, *Edit_wsp_mikrorach = nullptr, *Edit_wsp_nazwa_b = nullptr,
              *Edit_wsp_adres_b = nullptr;
    QGroupBox *GB_pit = nullptr;
    QLabel *Label_rok_pit = nullptr;  // "w roku <work year>"
    QLabel *Label_ryczalt = nullptr;  // "RYCZAŁT" for a lump-sum firm
    QGroupBox *GB_typ = nullptr, *GB_ulga = nullptr, *GB_okres = nullptr;
    QRadioButton *RB_liniowy = nullptr, *RB_skala = nullptr;
    QRadioButton *RB_ulga_tak = nullptr, *RB_ulga_nie = nullptr;
    QRadioButton *RB_miesiecznie = nullptr, *RB_kwartalnie = nullptr;
    QPushButton *Button_wsp_F3 = nullptr;
    QPushButton *Button_wsp_F4 = nullptr;
    QPushButton *Button_wsp_Del = nullptr;
    QPushButton *Button_wsp_zapisz = nullptr;
    QPushButton *Button_wsp_anuluj = nullptr;
    // ID of the partner being edited (0 or less: a new one) and of his
    // wsp_pit row valid from exactly the work year (0: none).
    int iwsp = 0;
    int ipit = 0;

    void Button_wsp_F3Click();
    void Button_wsp_F4Click();
    void Button_wsp_DelClick();
    void Button_wsp_zapiszClick();
    void Button_wsp_anulujClick();
    void odswiez_wspolnikow(int id);

    // The control to focus when the screen shows; none: the firm grid.
    QWidget *do_focusa = nullptr;

    // Colours the group of the settlement `r` yellow (zadne: none).
    void zaznacz_rozliczenie(RozliczenieDoZmiany r);

    void FormShow() override;
    // Fills the panel from the selected row.
    void wypelnij();
    void Button_zapiszClick();
    void Button_usunClick();
    void Button_escClick();
    void Button_lista_usClick();
    // Reads the list again and selects the row `id` (the last when it is gone).
    void odswiez(int id);

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // The constructor's steps, in this order.
    void budujDaneFirmy();
    void budujKsiegi();
    void budujWspolnikow();
    void budujUklad();
    dane_firmy::WierszFirmy zPanelu() const;
    void pokazUrzad();
    void panelKsiegi(bool otwarty);
    void panelWspolnika(bool otwarty);
    void wypelnijWspolnika(const wspolnicy_firmy::Wspolnik &w, bool zasadyOgolne);
    void ostrzezUdzialy();
    std::vector<dane_firmy::WierszFirmy> m_wiersze;
    // The office of the firm's panel and of the partner's was set by the
    // bookkeeper (typed, stepped or picked from the list), not filled in
    // from the row: saved, it counts as chosen (Tdm::potwierdz_urzad).
    bool m_urzadWybrany = false;
    // The panel as it was filled from its row: Esc asks about what differs.
    std::optional<dane_firmy::WierszFirmy> m_naPanelu;
    bool zmienionoPanel() const;
    // The book's and the partner's panels as they opened (dialogi::stanPol):
    // Esc over a change asks before the panel closes.
    QStringList m_naPaneluKsiegi, m_naPaneluWsp;
    bool m_urzadWspWybrany = false;
    bool m_wypelniam = false;
};

// Docks the company-data screen of the open firm on the main panel; tells
// the user when no firm is open. The VAT-UE and VAT-27 prompts name the
// settlement they offer to change.
void pokaz_dane_firmy(QWidget *owner, QWidget *wroc_do, RozliczenieDoZmiany rozliczenie = RozliczenieDoZmiany::zadne);

} // namespace vimo::kartoteki
