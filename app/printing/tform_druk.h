#pragma once

#include <vdialog.h>

#ifndef Q_MOC_RUN
#include <money.h>
#include <tdm_types.h>
#endif

#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace vimo::kwoty { class PoleKwoty; }

namespace vimo::printing {

// What the print options dialog hands back.
struct rretvalprin
{
    bool drukuj = false;
    bool defaultpr = false;
    bool duplex = false;
    TDate datadr;
    QString symbol;
    QStringList strl;
    int skod = 0, skdo = 0;
    bool kpr = true;
    int sod = 0, sdo = 0;
    int war_v7 = 1;
    QString lista_v7;
    int s_v7_zd_od = 0, s_v7_zd_do = 0;
    Money kwota_v7;
    int war_v27 = 1;
    QString lista_v27;
    int s_v27_od = 0, s_v27_do = 0;
    int war_p5 = 1;
    Money kwota_p7;
    bool gotowka = false;
    int kopii = 1;
    QString wystawiajacy;
    QStringList text_top, text_bottom;
    int8_t cpiod = 0, cpidef = 0, cpido = 0;
    int war_vue = 1;
    QString lista_vue;
};

// The pitch range of "[" in the kind letters: characters 1-2, 4-5 and 7-8
// after it give the minimum, the position and the maximum.
struct ZakresCpi
{
    bool jest = false;
    int od = 0, poz = 0, doo = 0;
};
ZakresCpi zakresCpi(const QString &paramwe);
// True while any line, without trailing blanks, is longer than 78 characters.
bool zaDlugieLinie(const QString &tekst);

// "Druk...": the options of one printout, by the kind letters the caller
// passes; it prints nothing itself.
class TForm_druk : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_druk(QWidget *owner);

    QString paramwe;
    int ilestron = 1;
    int verd = 0;
    rretvalprin retval;
    bool jestv7zdzal = false, jestv7zdstr = false, jestv7zu = false, jestv7zz = false, jestv7zt = false;
    // VAT-UE: attachments A, B, C and correction pages exist; the ranges
    // the caller enabled (taken on show).
    bool jestvuea = false, jestvueb = false, jestvuec = false, jestvuek = false;
    bool vue_za_en = false, vue_zb_en = false, vue_zc_en = false, vue_zk_en = false;

    QCheckBox *CB_def_prin = nullptr;
    QCheckBox *CB_duplex = nullptr;
    QGroupBox *GB_dane = nullptr; // " Dane wydruku " (D)
    QLineEdit *Edit_symbol = nullptr;
    QPlainTextEdit *Memo_tytul = nullptr;
    QDateEdit *DE_data = nullptr;
    QGroupBox *GB_strony = nullptr; // " Dane wydruku " (S)
    QSpinBox *SE_od = nullptr, *SE_do = nullptr;
    QGroupBox *GB_kpr = nullptr; // " Dane wydruku KPR" (K)
    QSpinBox *SE_kod = nullptr, *SE_kdo = nullptr;
    QRadioButton *RB_ksiega = nullptr, *RB_tabela = nullptr;
    QGroupBox *GB_v7 = nullptr, *GB_v27 = nullptr, *GB_vue = nullptr, *GB_pit = nullptr, *GB_fv = nullptr;
    // " Deklaracja VAT-7 z załącznikami " (V)
    QRadioButton *RB_V7_dekl = nullptr, *RB_V7_info = nullptr, *RB_V7_przelew = nullptr;
    QCheckBox *CB_V7_infoplus = nullptr;
    kwoty::PoleKwoty *CE_kwota_vat7 = nullptr;
    QGroupBox *GB_V7_forma = nullptr;
    QRadioButton *RB_V7_p = nullptr, *RB_V7_g = nullptr;
    QCheckBox *CB_V_s1 = nullptr, *CB_V_s2 = nullptr, *CB_V_ZD1 = nullptr, *CB_V_ZD2 = nullptr, *CB_V_ZU = nullptr,
              *CB_V_ZZ = nullptr, *CB_V_ZT = nullptr;
    QSpinBox *JE_ZD_od = nullptr, *JE_ZD_do = nullptr;
    // " Deklaracja VAT-27" (I)
    QRadioButton *RB_V27_dekl = nullptr, *RB_V27_info = nullptr;
    QCheckBox *CB_V27_s1 = nullptr, *CB_V27_s2 = nullptr;
    QSpinBox *JV_V27_od = nullptr, *JV_V27_do = nullptr;
    // "Deklaracja VAT-UE" (U3, U4, U5)
    QRadioButton *RB_VUE_dekl = nullptr, *RB_VUE_info = nullptr;
    QCheckBox *CB_VUE_s1 = nullptr, *CB_VUE_s2 = nullptr, *cb_vue_A_1 = nullptr, *cb_vue_A_2 = nullptr,
              *cb_vue_B_1 = nullptr, *cb_vue_B_2 = nullptr, *cb_vue_C_1 = nullptr, *cb_vue_C_2 = nullptr;
    QSpinBox *JV_VUE_Aod = nullptr, *JV_VUE_Ado = nullptr, *JV_VUE_Bod = nullptr, *JV_VUE_Bdo = nullptr,
             *JV_VUE_Cod = nullptr, *JV_VUE_Cdo = nullptr, *JV_VUE_Kod = nullptr, *JV_VUE_Kdo = nullptr;
    QLabel *Label_VUE_A = nullptr, *Label_VUE_B = nullptr, *Label_VUE_C = nullptr, *Label_VUE_K = nullptr;
    QRadioButton *RB_p5_info = nullptr, *RB_p5_kwota = nullptr;
    kwoty::PoleKwoty *Edit_kwota_p5 = nullptr;
    QRadioButton *RB_wplata = nullptr, *RB_przelew = nullptr;
    QSpinBox *SE_kopii = nullptr;
    QComboBox *CB_wystawiajacy = nullptr;
    QPlainTextEdit *Memo_gora = nullptr, *Memo_dol = nullptr;
    QSlider *TB_cpi = nullptr;
    QLabel *Label_cpi = nullptr;
    QPushButton *Button_drukuj = nullptr;
    QPushButton *Button_anuluj = nullptr;

    void Button_drukujClick();
    void Button_anulujClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    // The VAT-7 group's controls after a change of its choice.
    void wyborV7();
    // The VAT-UE group's controls after a change of its choice or a box.
    void wyborVue();
    bool ma(QChar c) const { return paramwe.contains(c, Qt::CaseInsensitive); }
};

// The VAT-UE page markers and ranges the dialog hands back: "D1".."C2"
// of the ticked boxes, then "KO", "ZA", "ZB", "ZC" each with its range,
// every bound right-aligned in two characters.
QString listaVue(const TForm_druk &d);

} // namespace vimo::printing
