#pragma once

#include "wpis_zakupu_p.h"

#include <array>

class QRadioButton;

namespace vimo { struct rpaczka_dat; }

namespace vimo::ksiega {

// "QX - zakup": a purchase of goods into the book with its row of the
// purchase VAT register and, when the incidental costs carry VAT, a row
// of the costs register.
class TForm_QX_zakup : public TForm_QX_wpis_zakupu
{
    Q_OBJECT
public:
    explicit TForm_QX_zakup(QWidget *owner);

    std::array<QCheckBox *, 3> CB_V{};
    std::array<kwoty::PoleKwoty *, 3> CE_n{}, CE_v{}, CE_b{};
    std::array<QLabel *, 3> Label_uwaga{};
    QCheckBox *CB_V0, *CB_VnoV, *CB_V_marza, *CB_koszt, *cb_niedorej;
    kwoty::PoleKwoty *CE_nV0, *CE_vV0, *CE_bV0, *CE_nVnoV, *CE_V_marza, *CE_nK, *CE_vK;
    QRadioButton *RB_kuz, *RB_pw, *RB_VAT_oo, *RB_VAT_oiz, *RB_VAT_nop, *RadioButton4;
    QLabel *Label_CE_nVK;
    // The gross with the incidental costs, shown while there are any.
    QWidget *Panel_ssuma;
    QLabel *Label_ssuma;
    // "st.pomocn.": row B at the auxiliary rate e.
    QCheckBox *CB_VB_alt;
    Zakup dokument() const;

protected:
    void FormShow() override;
    void przelicz_kwoty(QLineEdit *e) override;
    bool jcosn() const override;
    bool jcosv() const override;
    Zlecenie zlecenie_formy() const override;
    std::vector<printing::rpozycja> suma_wg_kursu() const override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    Money stawka(int i) const;
    void pokaz_sumy();
    // Loads register row |id| (negative: its amounts negated) and returns
    // the mask to show it with: its own, or `domyslna` when it has none,
    // with the places of the fields it uses ticked.
    QString wczytaj_pozycje_rejestru(int id, const QString &domyslna);
};

TForm_QX_zakup *pokaz_zakup(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int min_day);
// From the purchase register: a new row (`id_pozvat` 0), an edit, a
// correcting or a waiting row.
TForm_QX_zakup *pokaz_zakup_z_rejestru(QWidget *owner, QWidget *wroc_do, int id_pozvat, int war_rej,
                                       const rpaczka_dat &daty, int korekta_do_id);

} // namespace vimo::ksiega
