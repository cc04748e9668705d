#pragma once

#include "wpis_zakupu_p.h"

#include <array>

class QRadioButton;

namespace vimo { struct rpaczka_dat; }

namespace vimo::ksiega {

// "QX - koszty": wages and other expenses into the book with their row of
// the costs VAT register; the deductible VAT share and the book share
// shape the amounts.
class TForm_QX_koszty : public TForm_QX_wpis_zakupu
{
    Q_OBJECT
public:
    explicit TForm_QX_koszty(QWidget *owner);

    QCheckBox *CB_wynagr, *CB_k_inne, *CB_odl_VAT, *CB_odl_pit;
    kwoty::PoleKwoty *CE_wynagr, *CEn_k_inne, *CEv_k_inne, *CEb_k_inne;
    QComboBox *CB_proc_vat, *CB_proc_pit;
    std::array<QPushButton *, 3> Button_vat{};
    std::array<QRadioButton *, 4> RadioButton{};
    QLabel *Label_v, *Label_Snetto_kpr;
    // "!!": net + VAT exceed the gross typed.
    QLabel *Label_uwaga_a;
    // The deduction a loaded register row was posted with.
    QLabel *Label_info_niepelny_VAT;
    // "Ustaw jako domyślny": the turnover choice becomes the default.
    QCheckBox *CB_deftypvat;
    // The rate buttons compute the VAT from the net (true) or split the
    // gross typed last (false).
    bool licz_wprzod = true;

    // Shows a loaded row's deduction `proc` (percent) and its VAT as
    // stored; hidden at 100 %.
    void pokaz_niepelny_VAT(Money proc, Money vat);
    void Button_vatClick(int i);

    KosztyDokument dokument() const;

protected:
    void FormShow() override;
    void przelicz_kwoty(QLineEdit *e) override;
    bool jcosn() const override;
    bool jcosv() const override;
    Zlecenie zlecenie_formy() const override;
    bool przyjmij_pola_formy() override;
    std::vector<printing::rpozycja> suma_wg_kursu() const override;
    void po_zapisie() override;

private:
    void z_opisu(const QString &opis);
    void pokaz_sumy();
    // Loads register row |id| (negative: its amounts negated) and returns
    // the mask to show it with: its own, or `domyslna` when it has none,
    // with the places of the fields it uses ticked.
    QString wczytaj_pozycje_rejestru(int id, const QString &domyslna);
};

TForm_QX_koszty *pokaz_koszty(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int min_day);
// From the costs register: a new row (`id_pozvat` 0), an edit, a
// correcting or a waiting row.
TForm_QX_koszty *pokaz_koszty_z_rejestru(QWidget *owner, QWidget *wroc_do, int id_pozvat, int war_rej,
                                         const rpaczka_dat &daty, int korekta_do_id);

} // namespace vimo::ksiega
