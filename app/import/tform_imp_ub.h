#pragma once

#include "plan_importu.h"
#include "tabela_importu.h"

#include <client_dataset.h>
#include <vdialog.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace vimo::grids {
class TJvDBGrid;
}

namespace vimo::import {

class UslugiAdresow;

// The modal review screen of an import: the rows, the mapping of the
// source's rates to register rates, the tools, and the booking on F9. A
// reader creates it, sets the fields below, hands it the table with
// ustawTabele (or none when the source had no documents), lays the grid out
// with ustawKolumny, may prepare it with przygotuj (else it is prepared as
// it is shown), runs exec() and takes `ksiegowano`. The grid is the
// program's data grid over `source`, a dataset mirror of the table, so the
// lists' search, preview, summary, print and export work on it unchanged.
class TForm_imp_UB : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_imp_UB(QWidget *owner);
    ~TForm_imp_UB() override;

    // Set by the reader before the screen is shown.
    int mode = 1;
    raktywna_ksiega akt_ksiega;
    TDate data1;
    int minday = 1;
    int defday = 0;
    bool ryczalt = false;
    bool zjpk = false;
    bool importuj_gtu = false;

    // Set by a committed booking.
    bool ksiegowano = false;

    // How far building the screen has got, in per cent; false gives it up.
    using PostepBudowy = std::function<bool(int procent)>;

    // The rows of a large table take seconds to lay out: each of the two
    // steps below reports through `postep` (ustawTabele to 50 %, przygotuj
    // on to 100 %) and returns false once given up: the screen is not to be
    // shown then.
    bool ustawTabele(TabelaImportu t, const PostepBudowy &postep = {});
    // The mapping of the source's rates as remembered, applied to the rows,
    // and what the screen offers for them; done before it is shown.
    bool przygotuj(const PostepBudowy &postep = {});
    // The grid's list key (its hint: "IMP_FV", "IMP_UB_S" ...) and the
    // column catalogue code ("IMPUB-S" ...), laid out with movable columns.
    void ustawKolumny(const QString &klucz, const QString &kodKatalogu);
    TabelaImportu &tabela() { return m_tabela; }
    const QStringList &dopuszczalne_stawki_qx() const { return m_stawki; }
    int biezacyWiersz() const;
    void ustawWiersz(int wiersz);

    QLabel *Label_tytul;
    QLabel *Panel_grida;
    grids::TJvDBGrid *grid;
    dane::ClientDataSet source;
    QLabel *Label_szukaj;
    QPushButton *Button_szukaj;
    QPushButton *Button_kontynuuj;
    QPushButton *Button_formularz;
    QPushButton *Button_export;
    QPushButton *Button_druk;
    QWidget *Panel_dolny;
    QGroupBox *GB_stawki;
    QGroupBox *GB_rycz;
    QComboBox *CB_rycz;
    QLabel *Label_rycz_ok;
    QLabel *Label_skad;
    std::array<QLabel *, kMaksStawekZrodla> Label_st{};
    std::array<QComboBox *, kMaksStawekZrodla> CB{};
    QLabel *Label_st_ok;
    QLabel *Label_il_st_ok;
    QLabel *Label_progres;
    QProgressBar *ProgressBar;
    QPushButton *Button_esc;
    QPushButton *Button_OK;
    QPushButton *Button_F4;
    QPushButton *Button_del;
    QPushButton *Button_licz;
    QPushButton *Button_plus_vat_a;
    QPushButton *Button_ignoruj;
    QPushButton *Button_fisk;
    QPushButton *Button_to_ksieguj;
    QPushButton *Button_adresy;

    // The section of the remembered rate mapping: "stawki_ub_F" and the like.
    QString sekcjaStawek() const;
    bool sprawdz_stawki_importu();
    bool podstaw_stawki_importu(bool pytaj);

    void Button_OKClick();
    void Button_escClick();
    void Button_F4Click();
    void Button_delClick();
    void Button_liczClick();
    void Button_plus_vat_aClick();
    void Button_ignorujClick(int tag);
    void Button_to_ksiegujClick();
    void Button_adresyClick();
    void Button_szukajClick();
    void Button_kontynuujClick();
    void Button_formularzClick();
    void Button_exportClick();
    void Button_drukClick();

    // Long bookings: told of each written document; the wait for the
    // confirmation is where an import can still be given up.
    std::function<void(int, int)> postep;

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    void FormShow();
    void CB_Change(int k);
    void poPrzewinieciu();
    void kolorCombo(QComboBox *c, bool brak);
    // Refills the grid's dataset from the table, on the row at `wiersz`
    // (the current one when -1); `postep` gets od-do_ per cent of it.
    bool odswiezSiatke(int wiersz = -1, const PostepBudowy &postep = {}, int od = 0, int do_ = 100);

    TabelaImportu m_tabela;
    QStringList m_stawki;
    astawkivat m_sv{};
    astawkirycz m_sr{};
    Money m_vat_a;
    bool m_il_stawek_ok = true;
    bool m_pokazany = false;
    bool m_przygotowany = false;
    // Purchases mapped to other transactions: their VAT is offered first.
    bool m_sa_poz_tp = false;
    bool m_skreslono = false;
    bool m_ma_wiersze = false;
    // The address run: one row per turn of the event loop, so that the
    // screen answers and "Przerwij" is seen between rows.
    void adresWiersza(size_t i);
    void koniecAdresow();
    bool m_przerwij = false;
    std::vector<QPushButton *> m_wylaczone;
    std::unique_ptr<class UslugiAdresow> m_uslugi;
};

// The confirmation before a booking: the numbers already booked, the date
// checks and the target. Answer 1 book, 2 close without booking, 3 back to
// the rows.
class TForm_imp_F9 : public dialogi::VDialog
{
    Q_OBJECT
public:
    TForm_imp_F9(QWidget *owner, TabelaImportu &t, TDate pierwszy, int defday, int minday, bool pokazCel);

    int odpowiedz = 3;
    bool pominDuplikaty() const;
    CelKsiegowania cel() const;
    const Duplikaty &duplikaty() const { return m_dup; }

    QLabel *Label_tytul;
    QLabel *Label_dni;
    QLabel *Label_rem;
    QLabel *Label_zdublowane;
    QLabel *SB;
    QLabel *Label_uciete;  // the booked cut numbers, which prove no booking
    QLabel *Label_fisk;
    QCheckBox *CheckBox_skip;
    QGroupBox *GB_cel;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton3;
    QPushButton *Button_tak;
    QPushButton *Button_nie;
    QPushButton *Button_esc;

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    void sprawdz();
    void stylOstrzezenia();
    TabelaImportu &m_t;
    TDate m_pierwszy;
    int m_defday, m_minday;
    bool m_pokazCel;
    bool m_sprawdzony = false;
    bool m_problemDaty = false;
    Duplikaty m_dup;
};

} // namespace vimo::import
