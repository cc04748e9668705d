#pragma once

// The PIT-5 screen: the versions of one partner's period, a version viewed
// or computed (F4) on three tabs and saved (F9), its description, the
// year's summary, the printouts and the jump to another period. The
// computation and the versions are plain code (pit5_wyliczenie.h,
// pit5_wersje.h); the screen reads its fields and shows the outcome.
//
// Hand-back (WynikEkranu::id): a period to open next ("Idź"), 0 to stop.

#include "pit5_wersje.h"
#include "pit5_wyliczenie.h"
#include "skala_pit5.h"

#include <client_dataset.h>
#include <ekran_dokowany.h>
#include <tdm_types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vimo::kwoty { class PoleKwoty; }
namespace vimo::grids { class TJvDBGrid; }

namespace vimo::pit5 {

class TForm_PIT5 : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    TForm_PIT5(QWidget *owner, db::Connection &f, db::Connection &m, int idwsp, int za_okres);
    ~TForm_PIT5() override;

    // Reads the partner, the books and the list, and makes the period's
    // empty version; false (with the message shown) when the screen
    // cannot open.
    bool przygotuj();

    QLabel *Label_podatnik = nullptr;
    QLabel *Label_okres = nullptr;
    QLabel *Label_last = nullptr;
    QLabel *Label_skala = nullptr; // the work year has no scale row of its own
    // The versions (list code "P5T") over CDS.
    grids::TJvDBGrid *Grid = nullptr;
    dane::ClientDataSet CDS;
    QPushButton *Button_podglad = nullptr;
    QPushButton *Button_F4 = nullptr;
    QPushButton *Button_opis = nullptr;
    QPushButton *Button_druk = nullptr;
    QPushButton *Button_L = nullptr;
    QPushButton *Button_esc = nullptr;
    // Below the list: every period of the year and its state.
    QWidget *Panel_pod_gridem = nullptr;
    std::vector<std::pair<QLabel *, QLabel *>> Label_okresy;
    QGroupBox *GroupBox_idz = nullptr;
    QComboBox *ComboBox_idz = nullptr;
    QPushButton *Button_idz = nullptr;

    QWidget *Panel_lista = nullptr;
    QWidget *Panel_PITa = nullptr;
    QLabel *Label_tytul = nullptr;
    QLabel *Label_zmiana = nullptr;
    QTabWidget *PageControl = nullptr;
    QPushButton *Button_zapisz = nullptr;
    QPushButton *Button_anuluj = nullptr;

    // The typed amounts by column name (prz_i1, zus, zaliczki ...) and the
    // computed ones shown (doch_k, podstawa, dozap_razem ...).
    std::map<std::string, kwoty::PoleKwoty *> CE;
    std::map<std::string, QLineEdit *> Edit_opis;
    std::map<std::string, QLabel *> L;
    // "Podgląd" beside the typed amounts of the second tab: their
    // breakdown by period (also F10 in the amount).
    std::map<std::string, QPushButton *> Button_podgladPozycji;
    void zestawienie(const std::string &kolumna);

    // What the screen holds (the last computation of the version edited).
    const pit5::WynikPit5 &wynik() const { return m_wynik; }
    const std::vector<pit5::WersjaPit5> &wersje() const { return m_wersje; }
    const pit5::OkresPit5 &okresPit() const { return m_okres; }
    const rwspolnik &podatnik() const { return m_podatnik; }
    const rtyp_pit &typpit() const { return m_typpit; }
    bool wEdycji() const { return m_edycja; }
    // The selected version, nullptr when the list is empty.
    const pit5::WersjaPit5 *biezaca() const;

    // The stock dialog of F4; the default shows the books' stock-takings
    // and returns false when left without OK. Tests set their own.
    std::function<bool(const std::vector<pit5::RemanentKsiegi> &, Money &otwarcie, Money &zamkniecie)> zapytajOZapas;
    // The printouts of the selected version (set by the program).
    std::function<void(TForm_PIT5 &)> drukuj;

public slots:
    void Button_F4Click();
    void Button_podgladClick();
    void Button_opisClick();
    void Button_LClick();
    void Button_drukClick();
    void Button_escClick();
    void Button_idzClick();
    void Button_zapiszClick();
    void Button_anulujClick();
    void przelicz();

public:
    // The Arrow-Up hook, the application's handler of key messages while
    // the version panel is shown: Arrow-Up without Shift goes to the
    // previous field (and is consumed). True when it took the event.
    bool obsluz_komunikat(QObject *o, QEvent *e);
    // The Shift key is held down (its down and up messages watched).
    bool shift_pressed = false;
    // The hook is installed now.
    bool hakAktywny() const { return m_hakAktywny; }

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void zbuduj();
    void odswiez(int zaznacz);
    void ustawPrzyciski();
    void wczytaj_wersje(const pit5::WersjaPit5 &w);
    void czytajPola();
    void pokaz_wyniki();
    void pokazPanel(bool edycja);
    void ukryjPanel();
    void wlaczHak(bool wlacz);
    void poprzedniePole();
    void nastepnePole();
    QString linieOkresu() const;

    db::Connection &m_f;
    db::Connection &m_m;
    int m_idwsp;
    pit5::OkresPit5 m_okres;
    rtyp_pit m_typpit;
    rwspolnik m_podatnik;
    arlista_qx m_ksiegi;
    pit5::SkalaPodatku m_skala;
    std::vector<pit5::WersjaPit5> m_wersje;
    std::vector<int> m_okresyDoIdz;
    pit5::DanePit5 m_dane;
    pit5::OpisyPit5 m_opisy;
    pit5::WynikPit5 m_wynik;
    int m_idWersji = 0;
    bool m_edycja = false;
    QObject *m_hak = nullptr;
    bool m_hakAktywny = false;
};

// Opens the screen for the partner and period, docked and returning the
// focus to `wroc_do`; nullptr when it cannot open (the message shown).
TForm_PIT5 *show_pit5(QWidget *owner, QWidget *wroc_do, int idwsp, int za_okres);

// The partner of a PIT-5 or health contribution: the firm's only one, or
// the one chosen; nullopt when there is none or the choice is left.
std::optional<int> wybierz_podatnika(QWidget *owner, db::Connection &f);

} // namespace vimo::pit5
