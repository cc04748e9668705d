#pragma once

#include "wpis_zakupu_p.h"

#include <array>

class QRadioButton;

namespace vimo { struct rpaczka_dat; }

namespace vimo::ksiega {

// "Inwestycje krajowe": one domestic investment purchase in the VAT
// register I, with the deductible share of its VAT; no book row.
class TForm_QX_inw : public TForm_QX_wpis_zakupu
{
    Q_OBJECT
public:
    explicit TForm_QX_inw(QWidget *owner);

    kwoty::PoleKwoty *CEn_k_inne, *CEv_k_inne;
    QCheckBox *CB_odl_VAT;
    QComboBox *CB_proc;
    QLabel *Label_proc, *Label_v;
    QWidget *Panel_v;
    std::array<QRadioButton *, 3> RadioButton{};

    Inwestycja dokument() const;

protected:
    void FormShow() override;
    void przelicz_kwoty(QLineEdit *e) override;
    bool jcosn() const override;
    bool jcosv() const override;
    Zlecenie zlecenie_formy() const override;

private:
    // Loads register row |id| (negative: its amounts negated) and returns
    // the mask to show it with: its own, or `domyslna` when it has none,
    // with the places of the fields it uses ticked.
    QString wczytaj_pozycje_rejestru(int id, const QString &domyslna);
};

// The only opener: from the investment register, as a new row
// (`id_pozvat` 0), an edit, a correcting or a waiting row.
TForm_QX_inw *pokaz_inw_z_rejestru(QWidget *owner, QWidget *wroc_do, int id_pozvat, int war_rej,
                                   const rpaczka_dat &daty, int korekta_do_id);

} // namespace vimo::ksiega
