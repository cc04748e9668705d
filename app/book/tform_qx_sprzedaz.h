#pragma once

#include "tform_qx_wpis.h"
#include "wpis_rejestru_p.h"

#include <znaczniki_jpk.h>

#include <array>
#include <optional>

namespace vimo { struct rpaczka_dat; }

class QGroupBox;
class QRadioButton;

namespace vimo::ksiega {

// "QX - SPRZEDAŻ": a sale into the book with its row of the sales VAT
// register.
class TForm_QX_sprzedaz : public TForm_QX_wpis
{
    Q_OBJECT
public:
    explicit TForm_QX_sprzedaz(QWidget *owner);

    // Rates a, b, c: net, VAT, gross and the "!!" hint.
    std::array<QCheckBox *, 3> CB_V{};
    std::array<kwoty::PoleKwoty *, 3> CE_n{}, CE_v{}, CE_b{};
    std::array<QLabel *, 3> Label_uwaga{};
    QCheckBox *CB_V0, *CB_Vzw, *CB_Vexp, *CB_VwUE, *CB_Vpjn, *CB_Vptk, *CB_VnoV, *CB_Vmarza;
    kwoty::PoleKwoty *CE_nV0, *CE_nVzw, *CE_nVexp, *CE_nVwUE, *CE_nVpjn, *CE_pjn_usl, *CE_nVptk, *CE_nVnoV, *CE_Vmarza;
    QGroupBox *GB_V0, *GB_3str, *GB_ptk;
    QRadioButton *RB_V0_tak, *RB_3s_tak, *RB_ptk_tak;
    QCheckBox *CB_MPP, *CB_FP;
    // The sale and issue dates, following the VAT date until ticked.
    QCheckBox *CB_dsprz, *CB_dwyst;
    QDateEdit *DE_sprz, *DE_wyst;
    // The document's JPK markers.
    jpk::TGTUSet gtuattr;
    jpk::TProcedureSet SprzAttr;

    // Register mode ('3', '4'): the row, the variant and the dates.
    TrybRejestru rejestr;
    // A new row of the register may take its amounts out of the row under
    // the browser's cursor, leaving the register's totals as they were.
    int id_rfd = 0;
    QGroupBox *GB_RFD;
    QLabel *Label_nr_rfd, *Label_data_rfd, *Label_br_rfd, *Label_uwaga_rfd;
    QCheckBox *CB_rfd;
    QWidget *Panel_rfd;
    // The correcting register's two dates in place of the due and payment
    // dates.
    QWidget *Panel_kor;
    QLabel *Label_zd_zdnia, *Label_zd_term;
    QDateEdit *DE_zd_zdnia, *DE_zd_term;

    // What the form holds, as the posting takes it.
    Sprzedaz dokument() const;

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

private:
    void pogrub(QCheckBox *cb);
    GrupaStawki grupa(int i) const;
    void pokaz_sumy();
    void wczytaj_pozycje_rejestru(int id, QString &maska);
    void przygotuj_rfd();
    void sprawdz_korekte_rfd();
    void pokaz_korekte();
    void zaznacz_wg_wiersza();
    DanePowiazane m_wczytane;
    // The amounts of row id_rfd as it was read.
    std::optional<Redukcja> m_rfd;
};

// Opens the sale form of book `ksiega` docked in the main window; the
// caller waits for its hand-back (czekajNaWynik).
TForm_QX_sprzedaz *pokaz_sprzedaz(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int min_day);
// From the sales register: a new row (`id_pozvat` 0), an edit, a
// correcting or a waiting row; a new row may reduce row `id_rfd`.
TForm_QX_sprzedaz *pokaz_sprzedaz_z_rejestru(QWidget *owner, QWidget *wroc_do, int id_pozvat, int war_rej,
                                             const rpaczka_dat &daty, int korekta_do_id, int id_rfd = 0);

} // namespace vimo::ksiega
