#pragma once

#include "przegladarka_kpr.h"

#include <QWidget>

#include <map>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vimo {
namespace grids { class ClientDataSet; }

namespace ksiega {

struct DaneDekretu;

// The generic entry editor: a book row entered free-hand, or any row of the
// book list looked at (PgUp, PgDn) and corrected (F4 once: texts, twice:
// day and amounts too).
class TForm_QX_Edit : public QWidget
{
    Q_OBJECT
public:
    TForm_QX_Edit(QWidget *owner, const raktywna_ksiega &ksiega, int min_day, grids::ClientDataSet &cds, int mode);
    ~TForm_QX_Edit() override;

    raktywna_ksiega akt_ksiega;
    int min_day = 1;
    int lp = 0;
    int edited_id = 0;
    int mode = 0;
    int poziom_edycji = 0;
    grids::ClientDataSet &CDS;

    QLabel *Label_tytul = nullptr;
    QLabel *Label_lp = nullptr;
    QLabel *Label_rej = nullptr;
    QSpinBox *JE_dzien = nullptr;
    QLineEdit *Edit_dowod = nullptr;
    QComboBox *CB_opis = nullptr;
    QLineEdit *Edit_nazwa = nullptr;
    QLineEdit *Edit_adres = nullptr;
    QLineEdit *Edit_nip = nullptr;
    QLineEdit *DE_termin = nullptr, *DE_zapl = nullptr, *Edit_uwagi_pit = nullptr;
    QLineEdit *CE_sprz = nullptr, *CE_przych = nullptr, *CE_zakup = nullptr, *CE_k_ub = nullptr, *CE_wynagr = nullptr,
              *CE_k_inne = nullptr, *CE_pusta = nullptr, *Edit_uwagi = nullptr, *Edit_bir = nullptr, *CE_bir = nullptr;
    QComboBox *CB_proc_pit = nullptr;
    QCheckBox *CB_termin = nullptr, *CB_zapl = nullptr, *CB_uwagi_PIT = nullptr, *CB_sprz = nullptr,
              *CB_przych = nullptr, *CB_zakup = nullptr, *CB_k_u = nullptr, *CB_wynagr = nullptr,
              *CB_k_inne = nullptr, *CB_pusta = nullptr, *CB_uwagi = nullptr, *CB_bir_o = nullptr, *CB_bir_k = nullptr;
    QLabel *Label_razem_prz = nullptr, *Label_razem_wyd = nullptr;
    QPushButton *Button_ESC = nullptr, *Button_PgUp = nullptr, *Button_PgDn = nullptr, *Button_F4 = nullptr,
                *Button_Del = nullptr, *Button_druk = nullptr;

    // The check boxes in mask order, each with the fields it switches.
    std::vector<std::pair<QCheckBox *, std::vector<QWidget *>>> pary;

    void ustaw_maske(const QString &maska);
    QString pobierz_maske() const;
    void ustaw_poziom_edycji(int poziom);
    void pokaz_zapis();
    void przelicz_sumy();
    void Button_F4Click();
    void Button_PgDnClick();
    void Button_PgUpClick();
    void Button_DelClick();
    void Button_ESCClick();
    // What the save writes, from the controls.
    ZapisEdytora zlecenie() const;
    // Ctrl+P: the posting document of the entry shown.
    void Button_drukClick();
    DaneDekretu daneDekretu() const;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void zamknij();
    void zaznaczenie(QCheckBox *cb);
    bool m_pokazana = false;
    bool m_zamykanieWolne = false;
    int m_coto = 0;
};

// Creates the editor docked in the main window; the caller has set the data
// module's id_return to -1 and waits until the editor sets it on closing.
TForm_QX_Edit *pokaz_edycje_zapisu(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int min_day,
                                   grids::ClientDataSet &cds, int mode);

} // namespace ksiega
} // namespace vimo
