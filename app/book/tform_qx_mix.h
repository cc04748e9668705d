#pragma once

#include "tform_qx_wpis.h"

#include <QDate>

#include <array>

class QGroupBox;
class QRadioButton;

namespace vimo::ksiega {

// "QX - multi-zakup": one purchase document whose amounts belong to several
// VAT registers at once. One posting writes the book row and up to four
// register rows: purchase (Z), incidental costs and other expenses (K) and
// other transactions (T).
class TForm_QX_mix : public TForm_QX_wpis
{
    Q_OBJECT
public:
    explicit TForm_QX_mix(QWidget *owner);

    // Purchase groups A, B, C (rates a, b or e, c), 0 % and without VAT.
    QCheckBox *CB_VA, *CB_VB, *CB_VC, *CB_V0, *CB_VnoV, *CB_VB_alt, *cb_niedorej;
    kwoty::PoleKwoty *CE_na, *CE_va, *CE_ba, *CE_nb, *CE_vb, *CE_bb, *CE_nc, *CE_vc, *CE_bc;
    kwoty::PoleKwoty *CE_nV0, *CE_vV0, *CE_bV0, *CE_nVnoV;
    // Incidental purchase costs and other expenses.
    QCheckBox *CB_KU, *CB_pw;
    kwoty::PoleKwoty *CE_nK, *CE_vK, *CE_npw, *CE_vpw;
    QLabel *Label_CE_nVK, *Label_CE_nVpw;
    QGroupBox *GB_odl_VAT;
    QRadioButton *RB_VAT_op, *RB_VAT_oiz, *RB_VAT_nop, *RadioButton4;
    // Other transactions: WNT, import of goods, import of services,
    // buyer liable (point 5), buyer liable (points 7 and 8).
    std::array<QCheckBox *, 5> CB_T{};
    std::array<kwoty::PoleKwoty *, 5> CE_nT{}, CE_vT{};
    std::array<QLabel *, 5> Label_T{};
    QCheckBox *CB_Vndo;
    kwoty::PoleKwoty *CE_vndo;
    QLabel *Label_vndo;
    QWidget *Panel_vndo;
    QGroupBox *GB_3str, *GB_V0, *GB_pjn, *GB_odl;
    QRadioButton *RB_3s_tak, *RB_3s_nie, *RB_V0_tak, *RB_V0_nie, *RB_pjn_7, *RB_pjn_8;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
    // The purchase and receipt dates: apart from the VAT date only while ticked.
    QCheckBox *CB_dzaku, *CB_dwply;
    QDateEdit *DE_zaku, *DE_wply;
    QPushButton *Button_vat_a;
    // The hidden gross of the costs.
    QLabel *Label_ssuma;

    Money suma_net, suma_bru;
    jpk::TZakupySet ZakupyAtr;
    // The far purchase / receipt date is still to be questioned.
    bool viud1 = true, viud2 = true;

    ZakupMix dokument() const;
    void Button_vat_aClick();

protected:
    void FormShow() override;
    void przelicz_kwoty(QLineEdit *e) override;
    bool jcosn() const override;
    bool jcosv() const override;
    Zlecenie zlecenie_formy() const override;
    void edytuj_znaczniki() override;
    void pokaz_znaczniki_jpk() override;
    void zmiana_znacznika(QLineEdit *e) override;
    std::vector<printing::rpozycja> suma_wg_kursu() const override;
    void zmiana_daty_vat() override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    // The constructor's steps, in this order.
    void budujDaty(QGridLayout *g);
    void budujZakup(QGridLayout *g);
    void budujKoszty(QGridLayout *g);
    void budujTransakcjePozostale(QGridLayout *g);
    void budujPrzyciskIMaske(QGridLayout *g);
    // A switch outside the field mask.
    void przelacznik(QCheckBox *cb, std::vector<kwoty::PoleKwoty *> pola);
    Money stawka_b() const;
    void pokaz_sumy();
    void wlacz_grupy();
    void oczekuj_mix();
    void opuszczono_date_mix(QDateEdit *de);
    Money m_suma_vat;
    Money m_vat_a;
};

// Opens the form docked in the main window for a new entry of `ksiega`.
TForm_QX_mix *pokaz_mix(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int min_day);

} // namespace vimo::ksiega
