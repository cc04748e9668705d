#pragma once

#include "wpis_zakupu_p.h"

#include <array>

class QGroupBox;
class QRadioButton;

namespace vimo { struct rpaczka_dat; }

namespace vimo::ksiega {

// "QX - TRANSAKCJE POZOSTAŁE": an acquisition whose output VAT the buyer
// settles himself, in the VAT register T, and from the book also its
// book row (the net as a purchase or as a cost) unless none is wanted.
class TForm_QX_TP : public TForm_QX_wpis_zakupu
{
    Q_OBJECT
public:
    explicit TForm_QX_TP(QWidget *owner);

    // Rows a..e and the part that does not count as input VAT.
    std::array<QCheckBox *, 5> CB_V{};
    std::array<kwoty::PoleKwoty *, 5> CE_n{}, CE_v{};
    std::array<QLabel *, 5> Label_w{};
    QCheckBox *CB_Vndo;
    kwoty::PoleKwoty *CE_Nndo, *CE_vndo;
    QLabel *Label_Nndo, *Label_vndo, *Label_st;
    QPushButton *Button_vat_a;
    QGroupBox *GB_3str, *GB_V0, *GB_pjn, *GB_st, *GB_odl, *GB_QX;
    QRadioButton *RB_3s_tak, *RB_3s_nie, *RB_V0_tak, *RB_V0_nie, *RB_pjn_7, *RB_pjn_8, *RB_st_tak, *RB_st_nie;
    std::array<QRadioButton *, 3> RB_odl{};
    QRadioButton *RB_QX_zakup, *RB_QX_koszt, *RB_QX_brak;
    QCheckBox *CB_vat_2;
    QDateEdit *DE_vat_2;
    // The sale and issue dates, which follow the output VAT date until
    // ticked; shown with "Inna data" only.
    QCheckBox *CB_dsprz = nullptr, *CB_dwyst = nullptr;
    QDateEdit *DE_sprz = nullptr, *DE_wyst = nullptr;

    TransakcjePozostale dokument() const;
    void Button_vat_aClick();

protected:
    void FormShow() override;
    void przelicz_kwoty(QLineEdit *e) override;
    bool jcosn() const override;
    bool jcosv() const override;
    Zlecenie zlecenie_formy() const override;
    void zmiana_daty_vat() override;

private:
    // Loads register row |id| (negative: its amounts negated) and returns
    // the mask to show it with: its own, or `domyslna` when it has none,
    // with the places of the fields it uses ticked.
    QString wczytaj_pozycje_rejestru(int id, const QString &domyslna);
    void wlacz_grupy();
    // The output VAT date with the sale and issue dates, and the waiting
    // box, as "Inna data" and the waiting box stand.
    void pokaz_inna_date();
    Money m_vat_a;
};

// From the book: a new entry with its book row.
TForm_QX_TP *pokaz_tp(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int min_day);
// From the other-transactions register: a new row (`id_pozvat` 0), an
// edit, a correcting or a waiting row.
TForm_QX_TP *pokaz_tp_z_rejestru(QWidget *owner, QWidget *wroc_do, int id_pozvat, int war_rej,
                                 const rpaczka_dat &daty, int korekta_do_id);

} // namespace vimo::ksiega
