#pragma once

#include <ekran_dokowany.h>

#include "wpis_ryczaltu.h"

#include <pole_kwoty.h>
#include <znaczniki_jpk.h>

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

namespace vimo::registers { class TForm_kontr_wybor; }
namespace vimo::ksiega {
struct PolaWaluty;
}

namespace vimo::ryczalt {

// "QX - RYCZAŁT": a new entry of the lump-sum income register, with one
// linked row of the sales VAT register.
class TForm_QX_ryczalt : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    explicit TForm_QX_ryczalt(QWidget *parent = nullptr);

    raktywna_ksiega akt_ksiega;
    registers::TForm_kontr_wybor *Form_kontr_wybor = nullptr;

    QWidget *Panel_kon;
    QSpinBox *JE_dzien;
    QLabel *Label_mc_rok;
    QLineEdit *Edit_dowod;
    QDateEdit *DE_vat;
    QCheckBox *CB_oczekuj;
    QCheckBox *CB_uwagi, *CB_uwagi_PIT, *CB_uwagi_VAT, *CB_rd;
    QLineEdit *Edit_uwagi, *Edit_uwagi_pit, *Edit_uwagi_vat, *Edit_rd;
    QCheckBox *CB_termin, *CB_zapl;
    QDateEdit *DE_termin, *DE_zapl;
    // Rows A … G, columns 1 … 10 (VAT a, b, c, 0%, exempt, export, intra-EU,
    // buyer is the taxpayer, outside the country, not subject to VAT).
    std::array<QCheckBox *, 7> CB_netto{};
    std::array<QCheckBox *, 10> CB_kolumna{};
    std::array<std::array<kwoty::PoleKwoty *, 7>, 10> CE_n{};
    std::array<kwoty::PoleKwoty *, 3> CE_v{}, CE_b{};
    std::array<QLabel *, 7> Label_Snetto_w{};
    std::array<QLabel *, 3> Label_uwaga{};
    QLabel *Label_Snetto, *Label_Svat, *Label_Sbrutto;
    // Follow the cells of the reverse-charge, 0% and outside-the-country columns.
    QGroupBox *GB_pjn, *GB_V0, *GB_ptk;
    kwoty::PoleKwoty *CE_pjn_usl;
    QRadioButton *RB_V0_tak, *RB_V0_nie, *RB_ptk_tak, *RB_ptk_nie;
    QComboBox *ComboBox_waluta;
    kwoty::PoleKwoty *CE_waluta_qx, *CE_waluta_rej;
    QDateEdit *DE_zdnia_qx, *DE_zdnia_rej;
    QSpinBox *VE_waluta_przelicznik;
    QCheckBox *CB_waluta;
    QPushButton *Button_waluta, *Button_waluta_suma;
    QLabel *Label_czekaj;
    // JPK markers: shown from 2020; the split payment box only in the
    // months it was in force.
    QWidget *Panel_gtu;
    QPushButton *Button_GTU;
    QLabel *Label_GTU, *Label_sprz;
    QCheckBox *CB_MPP;
    // The chooser writes the contractor's markers here; only TP is read.
    QLineEdit *G_TP, *G_MK, *G_VAT_RR, *G_IMP, *G_RO;
    jpk::TProcedureSet SprzAttr;
    jpk::TGTUSet gtuattr;
    QPushButton *Button_OK;
    QPushButton *Button_ESC;

    // The field mask: "X" ticked, "0" unticked, "-" at 14 and 18.
    QString pobierz_maske() const;
    void ustaw_maske(const QString &maska);

    const ryczalt::SiatkaRyczaltu &siatka() const { return m_siatka; }
    const astawkirycz &stawki() const { return sr; }
    // The rate dates still follow the event and VAT dates.
    bool podstaw_date_kursu() const { return m_daty.podstaw_date_kursu; }

public slots:
    void Button_OKClick();
    void Button_ESCClick();
    void Button_walutaClick();
    void Button_GTUClick();
    void Button_waluta_sumaClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    // The constructor's steps, in this order.
    void budujNaglowek(QVBoxLayout *glowny);
    void budujSiatke(QVBoxLayout *glowny);
    void budujZalezne(QVBoxLayout *glowny);
    void budujWalute(QVBoxLayout *glowny);
    void budujZnacznikiJpk(QVBoxLayout *glowny);
    void budujPrzyciski(QVBoxLayout *glowny);
    void budujWyborKontrahenta(QVBoxLayout *lk);
    void FormShow() override;
    void ustaw_komorki();
    void przelicz_kwoty(kwoty::PoleKwoty *e);
    void pokaz_sumy();
    void ustaw_zalezne();
    void pokaz_daty();
    void kurs_recznie();
    ksiega::PolaWaluty pola_waluty();
    void pokaz_znaczniki_jpk();
    Money sumaKomorek(int kolumna) const;
    ryczalt::DaneWpisu dane() const;

    ryczalt::SiatkaRyczaltu m_siatka;
    ryczalt::DatyWpisu m_daty;
    bool m_datyAutomatem = false;
    astawkirycz sr{};
    std::array<Money, 3> sv{};
    Money CE_ent_val;
};

// Opens the entry form for a new lump-sum entry of register `ksiega`,
// docked in the main window; it hands back the new entry's id, or 0 when
// closed unsaved.
TForm_QX_ryczalt *pokaz_wpis_ryczaltu(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega);

} // namespace vimo::ryczalt
