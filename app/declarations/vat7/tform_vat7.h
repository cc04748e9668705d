#pragma once

#include "deklaracje_v7.h"
#include "edycja_v7.h"
#include "tform_v7.h"

#include <ekran_dokowany.h>
#include <tform_druk.h>

#include <QPointer>

class QLabel;
class QPushButton;
class QTableWidget;

namespace vimo::db { class Connection; }

namespace vimo::vat7 {

// The VAT-7 screen: the versions of one period's declaration (the filing
// and its corrections) and, docked over the list, the version sheet of the
// row viewed or edited. It hands back nothing (`id` 0) when it closes.
class TForm_VAT7 : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    TForm_VAT7(QWidget *owner, db::Connection &f, const vat7::OkresV7 &okres, const rdanefirmy &firma);

    const vat7::OkresV7 &okres() const { return m_okres; }
    const std::vector<vat7::WierszListyV7> &wiersze() const { return m_wiersze; }
    // The list row the cursor is on; nullptr for none.
    const vat7::WierszListyV7 *biezacy() const;
    bool wEdycji() const;
    TForm_V7 *arkusz() const { return Form_V7; }

    // Reads the list again and puts the cursor on row `id` (the last row
    // but one, the newest saved version, when 0).
    void odswiez(int id = 0);

    QLabel *Label_okres = nullptr, *Label_last = nullptr, *Label_tytul = nullptr, *Label_US = nullptr,
           *Label_rodz_p = nullptr, *Label_nazwa_p = nullptr;
    QTableWidget *Grid = nullptr;
    QPushButton *Button_F4 = nullptr, *Button_view = nullptr, *Button_druk = nullptr, *Button_JPK = nullptr,
                *Button_esc = nullptr, *Button_opis = nullptr, *Button_edek = nullptr, *Button_status = nullptr,
                *Button_kwoty = nullptr, *Button_anuluj = nullptr, *Button_zapisz = nullptr;
    // the receipt posto did not take, of a row whose note holds one
    QPushButton *Button_upo = nullptr;
    // the neighbouring periods (or "Tylko Ewidencja JPK")
    QWidget *Panel_pod_gridem = nullptr;
    void pokazSasiednie(const std::vector<vat7::SasiedniOkres> &okresy);
    QWidget *Panel_pitow = nullptr, *Panel_dekl = nullptr, *Panel_mode = nullptr, *Panel_V7 = nullptr;

    void Button_viewClick();
    void Button_F4Click();
    void Button_zapiszClick();
    void Button_anulujClick();
    void Button_statusClick();
    void Button_opisClick();
    void Button_escClick();
    void Button_edekClick();
    void Button_JPKClick();
    void Button_drukClick();
    void Button_kwotyClick();
    void Button_upoClick();
    // "Wylicz %" of the sheets before JPK_V7: the percentage from the
    // previous year's sales.
    void Button_procClick();

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void CDSAfterScroll();
    bool utworz_arkusz(int wersja);
    void zostawArkusz();
    void zamknijArkusz();
    void pokazNaglowek(bool edycja, const vat7::DeklaracjaV7 &d);
    void przelicz(vat7::Zrodlo z);
    void klawiszArkusza(int klawisz, Qt::KeyboardModifiers mod);
    void nieDostepna(const QString &nazwa);
    bool klawiszListy(QKeyEvent *e);
    void drukuj(const vat7::WierszListyV7 &w, int wersja, const printing::rretvalprin &rv);

    db::Connection &m_f;
    vat7::OkresV7 m_okres;
    rdanefirmy m_firma;
    std::vector<vat7::WierszListyV7> m_wiersze;
    QPointer<TForm_V7> Form_V7;
    int verdekl_zadokowana = 0;
    int verdekl_edytowana = 0;
    vat7::KwotyV7 m_kwoty;
    vat7::ArkuszV7 m_arkusz;
    std::array<bool, 51> m_rk{};
    std::vector<Tdm::rvat_zd> CDS_ZD;
    int m_idEdycji = 0;
};

// Opens the VAT-7 screen of period `okres` of the work year (a month, or a
// quarter for a quarterly firm before October 2020) docked in the main
// window; nullptr when the period is refused or its working row cannot be
// made (the message is shown). Await its end with czekajNaWynik.
TForm_VAT7 *show_vat7_declarations(QWidget *owner, QWidget *wroc_do, int okres);

} // namespace vimo::vat7

namespace vimo::vat7 {
// The main window's "Deklaracja" of "VAT-7" and its VAT-7 button: asks the
// month, or the quarter of a quarterly firm before October 2020, and opens
// the screen of that period.
void otworz_vat7_z_menu(QWidget *owner, QWidget *wroc_do);
} // namespace vimo::vat7
