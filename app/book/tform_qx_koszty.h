#pragma once

#include "tform_qx_wpis.h"

#include <array>

class QRadioButton;

namespace vimo::ksiega {

// "QX - koszty": wages and other expenses into the book with their row of
// the costs VAT register; the deductible VAT share and the book share
// shape the amounts.
class TForm_QX_koszty : public TForm_QX_wpis
{
    Q_OBJECT
public:
    explicit TForm_QX_koszty(QWidget *owner);

    QCheckBox *CB_wynagr, *CB_k_inne, *CB_odl_VAT, *CB_odl_pit;
    QLineEdit *CE_wynagr, *CEn_k_inne, *CEv_k_inne, *CEb_k_inne;
    QComboBox *CB_proc_vat, *CB_proc_pit;
    std::array<QPushButton *, 3> Button_vat{};
    std::array<QRadioButton *, 4> RadioButton{};
    QLabel *Label_v, *Label_Snetto_kpr;

    KosztyDokument dokument() const;

protected:
    void FormShow() override;
    void przelicz_kwoty(QLineEdit *e) override;
    bool jcosn() const override;
    bool jcosv() const override;
    Zlecenie zlecenie_formy() const override;

private:
    void z_opisu(const QString &opis);
    void pokaz_sumy();
};

TForm_QX_koszty *pokaz_koszty(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int min_day);

} // namespace vimo::ksiega
