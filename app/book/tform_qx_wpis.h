#pragma once

#include "dokumenty.h"

#include <ekran_dokowany.h>
#include <kwota_pola.h>
#include <pole_kwoty.h>
#include <znaczniki_jpk.h>

#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QGroupBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace vimo::registers { class TForm_kontr_wybor; }
namespace vimo::printing { struct rpozycja; }
namespace vimo { struct rwaluta_info; }

namespace vimo::ksiega {

struct TrybRejestru;
// The controls of the currency group (" Waluta / kurs "), bound to a form's
// own members: the book's entry forms and the lump-sum entry form make and
// fill them alike and lay them out each its own way.
struct PolaWaluty
{
    QComboBox *&waluta;
    QSpinBox *&przelicznik;
    kwoty::PoleKwoty *&kurs_qx, *&kurs_rej;
    QDateEdit *&zdnia_qx, *&zdnia_rej;
    QCheckBox *&przeliczaj;
    QPushButton *&pobierz, *&suma;
    QLabel *&czekaj;

    // Made as children of `grupa` in the order Tab takes them; with no
    // `grupa`, the caller's layout parents them, and its order holds.
    void utworz(QWidget *grupa) const;
    // "Pobierz kurs" pressed: "Czekaj..." while it asks; the currency's code.
    QString zacznij() const;
    // The rate and its day of each side that got one.
    void wpisz(const rwaluta_info &qx, const rwaluta_info &rej) const;
    // The fetch over: the box ticked as it says, the error shown; false on
    // an error.
    bool zakoncz(bool przeliczaj_wg_kursu, const QString &blad) const;
    // A rate date set by hand is shown bold: it no longer follows the entry.
    void pogrub_daty() const;
    // The question before the save, naming the currency when the box
    // converts, and its icon.
    QString pytanie_o_zapis() const;
    QChar ikona_pytania() const;
    // "Podejmij decyzję" before the save: 1 saves, 2 closes the form,
    // anything else goes back to it.
    int8_t zapytaj_o_zapis() const;
};

// What the entry forms of the book share: the docked contractor chooser,
// the day, number, description, dates, remarks and currency, the field
// mask, the keys, the close guard, the posting through the posting service
// and the hand-back of the new row to the book browser. A form adds its
// amounts and builds its posting.
class TForm_QX_wpis : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    struct Opis
    {
        QString caption;       // "QX - SPRZEDAŻ"
        QString tytul;         // "Sprzedaż"
        QChar litera;          // the form's letter in opisy.dotyczy
        QString opis_domyslny; // when no description qualifies
        QString klucz_maski;   // "QX_A_sprzedaz"
        QString maska_domyslna;
        QString wypelnienie;   // completes a shorter stored mask
        // The register modes' background, and the highlight of a VAT date
        // apart from the event date.
        TColor kolor_rejestru = 0xCC9966;
    };
    TForm_QX_wpis(QWidget *owner, const Opis &opis);
    ~TForm_QX_wpis() override;

    char wariant = 'K';
    raktywna_ksiega akt_ksiega;
    int min_day = 1;

    // Opens the form for a new entry of the book: docked in the main window
    // (back to `wroc_do` when it closes) or alone; it deletes itself on close
    // and hands back the book row (`id`) and, from the register, the register
    // row (`id_rej`); none when it closed without posting.
    void pokaz_w_ksiedze(QWidget *wroc_do, const raktywna_ksiega &ksiega, int min_day);
    registers::TForm_kontr_wybor *Form_kontr_wybor = nullptr;

    QWidget *Panel_kon = nullptr;
    QLabel *Label_tytul = nullptr;
    QSpinBox *JE_dzien = nullptr;
    QLabel *Label_mc_rok = nullptr;
    QLineEdit *Edit_dowod = nullptr;
    QComboBox *CB_opis = nullptr;
    QDateEdit *DE_vat = nullptr;
    QCheckBox *CB_termin = nullptr, *CB_zapl = nullptr;
    QDateEdit *DE_termin = nullptr, *DE_zapl = nullptr;
    QCheckBox *CB_uwagi_PIT = nullptr, *CB_uwagi = nullptr, *CB_uwagi_VAT = nullptr, *CB_rd = nullptr;
    QLineEdit *Edit_uwagi_pit = nullptr, *Edit_uwagi = nullptr, *Edit_uwagi_vat = nullptr, *Edit_rd = nullptr;
    QCheckBox *CB_pusta = nullptr;
    kwoty::PoleKwoty *CE_pusta = nullptr;
    // The form's own amounts go here.
    QWidget *Panel_kwoty = nullptr;
    QGridLayout *Siatka_kwot = nullptr;
    QLabel *Label_Snetto = nullptr, *Label_Svat = nullptr, *Label_Sbrutto = nullptr;
    QWidget *Panel_netto = nullptr, *Panel_VAT = nullptr;
    QComboBox *ComboBox_waluta = nullptr;
    QSpinBox *VE_waluta_przelicznik = nullptr;
    kwoty::PoleKwoty *CE_waluta_qx = nullptr, *CE_waluta_rej = nullptr;
    QCheckBox *CB_waluta = nullptr;
    QPushButton *Button_OK = nullptr, *Button_ESC = nullptr;

    // The VAT date's panel; waiting, it shows "Rej. oczekujący" instead.
    QWidget *Panel_data_vat = nullptr;
    QLabel *Label_oczekujacy = nullptr;
    QCheckBox *CB_oczekuj = nullptr;
    QLabel *Label_help_data = nullptr;
    // The rate tables' dates, the fetch and the converted sums.
    QGroupBox *GroupBox_waluta = nullptr;
    QDateEdit *DE_zdnia_qx = nullptr, *DE_zdnia_rej = nullptr;
    QPushButton *Button_waluta = nullptr, *Button_waluta_suma = nullptr;
    QLabel *Label_czekaj = nullptr;
    // The JPK markers: the button, its labels, and the hidden edits the
    // contractor chooser writes the contractor's markers into.
    QWidget *Panel_gtu = nullptr;
    QPushButton *Button_GTU = nullptr;
    QLabel *Label_GTU = nullptr, *Label_sprz = nullptr;
    QLineEdit *G_TP = nullptr, *G_MK = nullptr, *G_VAT_RR = nullptr, *G_IMP = nullptr, *G_RO = nullptr;

    // 0 basic, 4 waiting ("Do rej. oczekującego").
    int war_rej = 0;
    // The rate dates still follow the event and VAT dates.
    bool podstaw_date_kursu = true;

    void Button_walutaClick();
    void Button_waluta_sumaClick();
    void Button_GTUClick();

    // The mask as the boxes stand, and the boxes set from a mask.
    QString maska_pol() const;
    // `z_datami_dodatkowymi` false leaves the additional dates' boxes unticked.
    void ustaw_pola_wg_maski(const QString &maska, bool z_datami_dodatkowymi = true);

    void Button_OKClick();
    void Button_ESCClick();

    static QString tekstKwoty(Money m);
    static QString tekstSumy(Money m);

protected:
    // A check box of the mask at position `poz` (1-based) and the controls
    // it enables; unticking clears them.
    void pole_maski(int poz, QCheckBox *cb, std::vector<QWidget *> pola);
    // An amount edit: its value on entry is kept, a change of more than
    // 0.009 on leaving calls przelicz_kwoty.
    kwoty::PoleKwoty *nowa_kwota(const QString &nazwa, int tag,
                                   const kwoty::ZakresKwoty &zakres = kwoty::ZakresKwoty::ksiegi());
    virtual void przelicz_kwoty(QLineEdit *) {}
    // The amounts typed: the close question and the sum panels follow them.
    virtual bool jcosn() const { return false; }
    virtual bool jcosv() const { return false; }
    // The posting of what is typed; std::invalid_argument refuses it.
    virtual Zlecenie zlecenie_formy() const = 0;
    // A value of the form's own that cannot be posted as typed: refused
    // beside its field, with the focus there, before anything is asked.
    virtual bool przyjmij_pola_formy() { return true; }
    void pokaz_panele_sum();
    // The background of the form: the book's colour, or in the register
    // modes the register's.
    TColor kolorTrybu() const;
    // The three rate rows a, b, c of the amount grid from row `wiersz`,
    // their boxes at mask places `poz`, `poz` + 1, `poz` + 2.
    void wiersze_stawek(std::array<QCheckBox *, 3> &cb, std::array<kwoty::PoleKwoty *, 3> &n,
                        std::array<kwoty::PoleKwoty *, 3> &v,
                        std::array<kwoty::PoleKwoty *, 3> &b, std::array<QLabel *, 3> &uwaga, int wiersz, int poz);
    // An additional date (sale, issue, purchase, receipt) with its box at
    // mask place `poz` (0: a box outside the mask): it follows the VAT date
    // (or `wzor`, another date of the form) while its box is unticked, and a
    // date far from it is questioned once ("sprzedaży").
    void data_dodatkowa(int poz, QCheckBox *cb, QDateEdit *de, const QString &nazwa, QDateEdit *wzor = nullptr);
    // The marker button's dialog, the labels, and a marker edit the
    // chooser changed.
    virtual void edytuj_znaczniki() {}
    virtual void pokaz_znaczniki_jpk() {}
    virtual void zmiana_znacznika(QLineEdit *) {}
    // The same two for the forms that keep purchase markers: the label shows
    // their symbols; of the chooser's edits only MK, VAT_RR and IMP count
    // (the related-party and receipt markers belong to sales).
    void pokaz_znaczniki_zakupu(jpk::TZakupySet s);
    void zmiana_znacznika_zakupu(jpk::TZakupySet &s, QLineEdit *e);
    // The items of "Suma wg podanego kursu".
    virtual std::vector<printing::rpozycja> suma_wg_kursu() const;
    // After a committed posting, before the form closes.
    virtual void po_zapisie() {}
    // The VAT date or the waiting box changed.
    virtual void zmiana_daty_vat() {}

    // The frame's boxes into a form's document `x`: the mode (in the
    // register also the row edited and its VAT date before the edit), the
    // VAT date, the number, description, remarks, other document, the
    // contractor and the due and payment dates.
    template<class Dokument>
    void naglowek_dokumentu(Dokument &x, const TrybRejestru &rejestr) const;
    Tryb tryb() const;
    Kontrahent kontrahent() const;
    Waluta waluta() const;
    TDate data_qx() const;
    TDate termin() const;
    TDate data_zapl() const;

    bool eventFilter(QObject *obj, QEvent *ev) override;
    void FormShow() override;

    Opis m_opis;
    astawkivat sv{};
    Money CE_ent_val;

private:
    // The constructor's steps, in this order.
    void budujNaglowek(QVBoxLayout *glowny);
    void budujPanelKwot(QVBoxLayout *glowny);
    void budujZnacznikiJpk(QVBoxLayout *glowny);
    void budujSumy(QVBoxLayout *glowny);
    void budujWalute(QVBoxLayout *glowny);
    void budujPrzyciski(QVBoxLayout *glowny, QVBoxLayout *zewn);
    void budujWyborKontrahenta(QVBoxLayout *lk);
    struct DataDodatkowa
    {
        QCheckBox *cb;
        QDateEdit *de;
        QString nazwa;
        QDateEdit *wzor;
        bool pokazano = false;
    };
    void CB_oczekujClick();
    void pokaz_date_vat();
    void ustaw_daty_kursu();
    void kurs_recznie();
    PolaWaluty pola_waluty();
    bool klawisz_daty(QDateEdit *de, QKeyEvent *e);
    void opuszczono_date(DataDodatkowa &d);
    std::vector<DataDodatkowa> m_daty;
    QGridLayout *m_siatkaDat = nullptr;
    QWidget *m_tresc = nullptr;
    bool m_ustawiamKursy = false;
    void zmiana_dnia(int dzien);
    bool klawisz(QObject *obj, QKeyEvent *e);
    std::vector<std::pair<int, std::pair<QCheckBox *, std::vector<QWidget *>>>> m_maska;
    int m_dzien = 0;
    // The due date as its edit got the focus.
    TDate m_termin_wejscia;
};

QString tekstStawki(Money m);

} // namespace vimo::ksiega
