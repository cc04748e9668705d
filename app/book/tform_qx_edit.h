#pragma once

#include "przegladarka_kpr.h"

#include <ekran_dokowany.h>
#include <pole_daty.h>
#include <pole_kwoty.h>

#include <QWidget>

#include <map>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vimo::dane { class ClientDataSet; }
namespace vimo::registers { class TForm_kontr_wybor; }
namespace vimo::db { class Connection; }

namespace vimo::ksiega {

struct DaneDekretu;

// What the editor's register group says of the register rows linked to a
// book row (the live ones, in the order they were made). An empty text
// means the label stays hidden.
struct OpisRejestrow
{
    int tag = -1;        // the register of "Rejestr VAT" (S 1, Z 2, K 3, T 5, other 0), -1 none
    int id_rej = 0;      // the first row
    TDate data_w_rej;    // its data_rej
    QString rej = QStringLiteral("Brak w rej.");
    QString gtu, gtuHint;
    QString netto, vat, brutto;
    QString firma, adres, nip;
    QString datavat;
    bool datavatInnyMiesiac = false; // drawn maroon
    QString datavat_2;
    QString data1, data2;
    QString odl;
    TColor odlKolor = 0;
    QString netto_wal, vat_wal, brutto_wal;
    QString rej2, rej2Hint;
    QString hintDowolny = QStringLiteral("?/ Przejdź do wybranego rejestru VAT");
};
// Reads the register rows of book row `id_kpr` dated `data_kpr`; DbError
// from below.
OpisRejestrow opisRejestrow(db::Connection &f, int id_kpr, TDate data_kpr);
// The months "Rejestr VAT" opens: the work month and the register date's
// month in order, the work month twice when the date lies in another year.
std::pair<int, int> miesiaceRejestru(int rok, int mc, TDate data_w_rej);
// The choice "Dowolny rejestr " preselects by the hint's first letter.
int domyslnyRejestr(const QString &hint);

// The letter of opisy.dotyczy for a book row of kind `coto` (a new entry: 0).
QChar literaOpisu(int coto);
// The standard descriptions for entries of that letter, common ones and the
// firm's, by priority, trimmed; DbError from below.
QStringList wczytaj_opisy(db::Connection &m, int firma, QChar litera);

// The book row's amounts in its currency, when it was booked at a rate
// (kpr.kurs neither 1 nor 0); all empty otherwise.
struct WalutaZapisu
{
    QString przychod, wydatki, zakup, k_uboczny;
};
WalutaZapisu walutaZapisu(db::Connection &f, int id_kpr, Money przychod, Money wydatki, Money zakup, Money k_uboczny);

// The generic entry editor: a book row entered free-hand, or any row of the
// book list looked at (PgUp, PgDn) and corrected (F4 once: texts, twice:
// day and amounts too).
class TForm_QX_Edit : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    TForm_QX_Edit(QWidget *owner, const raktywna_ksiega &ksiega, int min_day, dane::ClientDataSet &cds, int mode);
    ~TForm_QX_Edit() override;

    raktywna_ksiega akt_ksiega;
    int min_day = 1;
    int lp = 0;
    int edited_id = 0;
    int mode = 0;
    int poziom_edycji = 0;
    int id_rej = 0;
    int dzien_ent = 0;       // the day when its field was entered
    TDate termin_ent;        // the due date when its field was entered
    bool jzmianadnia = false; // the day was changed during this edit
    TDate data_w_rej;
    dane::ClientDataSet &CDS;

    registers::TForm_kontr_wybor *Form_kontr_wybor = nullptr;
    QWidget *Panel_kon = nullptr;

    // Holds the focus while browsing, so that no field seems to be edited.
    QFrame *Panel_tytul = nullptr;
    QLabel *Label_tytul = nullptr;
    QLabel *Label_lp = nullptr;
    QLabel *Label_rej = nullptr;
    QSpinBox *JE_dzien = nullptr;
    QLabel *Label_mc_rok = nullptr;
    QLineEdit *Edit_dowod = nullptr;
    QComboBox *CB_opis = nullptr;
    QLineEdit *Edit_opis = nullptr; // the description while browsing
    dialogi::PoleDaty *DE_termin = nullptr, *DE_zapl = nullptr; // may stay empty
    QLineEdit *Edit_uwagi_pit = nullptr;
    kwoty::PoleKwoty *CE_sprz = nullptr, *CE_przych = nullptr, *CE_zakup = nullptr, *CE_k_ub = nullptr, *CE_wynagr = nullptr,
              *CE_k_inne = nullptr, *CE_pusta = nullptr, *CE_bir = nullptr;
    QLineEdit *Edit_uwagi = nullptr, *Edit_bir = nullptr;
    QComboBox *CB_proc_pit = nullptr;
    QCheckBox *CB_termin = nullptr, *CB_zapl = nullptr, *CB_uwagi_PIT = nullptr, *CB_sprz = nullptr,
              *CB_przych = nullptr, *CB_zakup = nullptr, *CB_k_u = nullptr, *CB_wynagr = nullptr,
              *CB_k_inne = nullptr, *CB_pusta = nullptr, *CB_uwagi = nullptr, *CB_bir_o = nullptr, *CB_bir_k = nullptr;
    QLabel *Label_razem_prz = nullptr, *Label_razem_wyd = nullptr;
    QLabel *Label_info_niepelny_PIT = nullptr;
    QLabel *Label_zmiana_dnia = nullptr;
    QLabel *Label_przych_wal = nullptr, *Label_wyd_wal = nullptr, *Label_zakup_wal = nullptr,
           *Label_k_ub_wal = nullptr;
    // The register group.
    QGroupBox *GB_rej = nullptr;
    QLabel *Label_rej2 = nullptr, *Label_GTU = nullptr, *Label_netto = nullptr, *Label_vat = nullptr,
           *Label_brutto = nullptr, *Label_firma_rej = nullptr, *Label_adres_rej = nullptr, *Label_nip_rej = nullptr,
           *Label_datavat = nullptr, *Label_datavat_2 = nullptr, *Label_data1 = nullptr, *Label_data2 = nullptr,
           *Label_odl_vat = nullptr, *Label_netto_wal = nullptr, *Label_vat_wal = nullptr, *Label_brutto_wal = nullptr;
    QPushButton *Button_rej = nullptr, *Button_dowolny_rej = nullptr;
    QPushButton *Button_ESC = nullptr, *Button_PgUp = nullptr, *Button_PgDn = nullptr, *Button_F4 = nullptr,
                *Button_Del = nullptr, *Button_druk = nullptr;

    // The check boxes in mask order, each with the fields it switches.
    std::vector<std::pair<QCheckBox *, std::vector<QWidget *>>> pary;
    // While browsing a plain caption stands in each box's place.
    std::vector<QLabel *> napisy_pol;

    void ustaw_maske(const QString &maska);
    QString pobierz_maske() const;
    void ustaw_poziom_edycji(int poziom);
    // Shows the list's current row; with `odswiez` the list re-reads it
    // from the database first.
    void pokaz_zapis(bool odswiez = false);
    void przelicz_sumy();
    void Button_F4Click();
    void Button_PgDnClick();
    void Button_PgUpClick();
    void Button_DelClick();
    void Button_ESCClick();
    void Button_rejClick();
    void Button_dowolny_rejClick();
    // What the save writes, from the controls.
    ZapisEdytora zlecenie() const;
    // Ctrl+P: the posting document of the entry shown.
    void Button_drukClick();
    DaneDekretu daneDekretu() const;

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    // The constructor's steps, in this order; `r` is the grid's next row.
    void budujNaglowek(QGridLayout *g, int &r);
    void budujPola(QGridLayout *g, int &r);
    void budujRejestr(QGridLayout *g);
    void polaczPola();
    void budujPrzyciski(QGridLayout *g, int r);
    void budujWyborKontrahenta();
    // Back to browsing the row as stored, every field in use.
    void do_przegladania();
    // Browsing again over the row as stored: its values re-read, level 0,
    // the browsing captions and buttons; the mask as it stands.
    void przegladaj_zapis();
    bool klawisz(QKeyEvent *e);
    void zaznaczenie(QCheckBox *cb);
    void pokaz_rejestry();
    void pokaz_walute();
    void opuszczono_dzien();
    void ustaw_opisy(QChar litera);
    void ustaw_przyciski();
    void otworz_rejestr(int indeks, int id);
    int m_coto = 0;
};

// Creates the editor docked in the main window; when it closes it hands
// back (`id`) the row edited or added, 0 when none.
TForm_QX_Edit *pokaz_edycje_zapisu(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int min_day,
                                   dane::ClientDataSet &cds, int mode);

} // namespace vimo::ksiega
