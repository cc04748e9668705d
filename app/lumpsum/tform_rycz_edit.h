#pragma once

#include <ekran_dokowany.h>

#include "ryczalt_lista.h"
#include "wpis_ryczaltu.h"

#include <pole_kwoty.h>

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vimo::dane { class ClientDataSet; }
namespace vimo::ryczalt {

// "Ryczałt Edit": one stored entry of the lump-sum register, browsed or
// edited in two levels (texts; day and amounts too, in the work month).
class TForm_rycz_edit : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    explicit TForm_rycz_edit(QWidget *parent = nullptr);

    raktywna_ksiega akt_ksiega;
    int id = 0;
    int poziom_edycji = 0;
    int edited_id = 0;
    bool mb_zgodny = false;
    // The list's rows, paged through with PgUp / PgDn; none: no paging.
    dane::ClientDataSet *CDS = nullptr;

    QLabel *Label_tytul, *Label_lp, *Label_nazwa, *Label_adres, *Label_NIP, *Label_rej, *Label_mc_rok, *Label_CE_razem;
    // The linked register row: net, VAT, gross, and the same in its currency.
    QLabel *Label_n, *Label_v, *Label_b, *Label_n_eur, *Label_v_eur, *Label_b_eur, *Label_waluta;
    // The entry's amounts in its own currency.
    std::array<QLabel *, 7> Label_sprz{};
    QLabel *Label_sprz_inne, *Label_CE_razem_eur, *Label_wal;
    QSpinBox *JE_dzien;
    QLineEdit *Edit_dowod, *Edit_uwagi, *Edit_uwagi_pit;
    std::array<QLabel *, 7> sp{};
    std::array<kwoty::PoleKwoty *, 7> CE_sprz{};
    QLabel *sp_inne;
    kwoty::PoleKwoty *CE_sprz_inne;
    QPushButton *Button_Del, *Button_F4, *Button_PgUp, *Button_PgDn, *Button_druk, *Button_ESC;

    // Reads entry `id` from the firm database and shows it at level 0.
    void pokaz_zapis();
    // The posting document of the shown entry, dated by its own month.
    ryczalt::DaneDokumentu daneDokumentu(const QStringList &dokument) const;

public slots:
    void Button_F4Click();
    void Button_PgUpClick();
    void Button_PgDnClick();
    void Button_DelClick();
    void Button_drukClick();
    void Button_ESCClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void ustaw_poziom_edycji();
    void przewin(bool naprzod);
    void pokaz_rejestr();
    void pokaz_walute();

    astawkirycz sr{};
    TDate m_data;
};

// Opens the viewer of lump-sum entry `id` of register `ksiega`, docked in
// the main window; it hands back the id saved or deleted there (0 for
// none) when it closes. For a new entry the list calls
// pokaz_wpis_ryczaltu instead.
TForm_rycz_edit *pokaz_edycje_ryczaltu(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int id,
                                       dane::ClientDataSet *lista = nullptr);

} // namespace vimo::ryczalt
