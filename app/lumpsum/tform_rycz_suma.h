#pragma once

#include <pole_kwoty.h>
#include <vdialog.h>

#ifndef Q_MOC_RUN
#include "rycz_suma.h"
#endif

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vimo::printing { class moje_drukowanie; }

namespace vimo::ryczalt {

// "Ryczałt podsumowanie": one partner's lump-sum tax of a month or quarter.
class TForm_rycz_suma : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_rycz_suma(QWidget *owner);
    ~TForm_rycz_suma() override;

    asumy7 s{};
    Money si;
    Money s_r;
    bool mozna_liczyc_podatek = true;
    rokres_podsumowania okres_podsumowania;
    rwspolnik podatnik;

    QLabel *Label_tytul = nullptr;
    QLabel *Label_metoda = nullptr;
    QLabel *Label_nie_cala = nullptr;
    QLabel *Label_uwaga = nullptr;
    QLabel *Label_wspolnicy = nullptr;
    QLabel *Label_udzialy = nullptr;
    QLabel *Label_okres = nullptr;
    QLabel *Label_wariant = nullptr;
    QLabel *Label_zapisano = nullptr;
    QLabel *Label_sti = nullptr, *Label_pi = nullptr, *Label_ppi = nullptr;
    std::array<QLabel *, 7> Label_st{}, Label_s{}, Label_p{}, Label_usp{}, Label_zdrpl{}, Label_pop{}, Label_pod{};
    QLabel *Label_s_r = nullptr, *Label_p_r = nullptr, *Label_pod_r = nullptr;
    QLabel *Label_pdt_t = nullptr, *Label_pdt = nullptr;
    QLabel *Label_zaplacono_t = nullptr, *Label_zaplacono = nullptr;
    QLabel *Label_dozap_t = nullptr, *Label_dozap = nullptr;
    QLabel *Label_zdr_t = nullptr, *Label_zdr_pl_t = nullptr, *Label_proc_t = nullptr, *Label_zdrpl_t = nullptr;
    QFrame *Panel_podatnik = nullptr;
    QFrame *Panel_podatek = nullptr;
    QComboBox *CB_podatnik = nullptr;
    kwoty::PoleKwoty *CE_ZUS = nullptr, *CE_zdr = nullptr, *CE_zdr_pl = nullptr;
    // Whole percent, held between 0 and 100.
    kwoty::PoleKwoty *JV_zdrpl_proc = nullptr;
    QPushButton *Button_OK = nullptr, *Button_druk = nullptr, *Button_esc = nullptr;
    // "Podgląd" beside the social, health and health-paid edits.
    QPushButton *Button_ZUS = nullptr, *Button_zdr = nullptr, *Button_zdr_pl = nullptr;

    void FormShow();
    void CB_podatnikChange();
    void wylicz();
    // The percentage of JV_zdrpl_proc: what it reads as, held between 0 and
    // 100; setting it writes the held value.
    int procentZdrowotnej() const;
    void ustawProcentZdrowotnej(int procent);
    void Button_OKClick();
    void Button_drukClick();
    // The running total of one insurance column split into its periods; the
    // current period's part may be typed instead of the total.
    void Button_ZUSClick(ryczalt::KolumnaUbezp k);

    // The text printout on a started engine: header, lines, footer.
    void drukujTekst(printing::moje_drukowanie &e);
    // The transfer form's parameters for the amount and kind of payment.
    QMap<QString, QString> parametryPrzelewu(Money kwota, bool gotowka) const;
    const ryczalt::WynikWyliczenia &wynik() const { return m_w; }
    bool sekcjaZdrowotna() const { return m_zdrowotna; }

protected:
    void pierwszePokazanie() override;
    bool FormKeyDown(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    ryczalt::DaneWydrukuSumy daneWydruku() const;
    void ukryjZapisano();
    kwoty::PoleKwoty *edycjaKolumny(ryczalt::KolumnaUbezp k) const;
    QPushButton *przyciskKolumny(ryczalt::KolumnaUbezp k) const;
    std::optional<ryczalt::KolumnaUbezp> kolumnaEdycji(const QObject *o) const;
    // Recomputes when the insurance edit (the focused one) differs from
    // the value it had on entry.
    void przeliczZmieniona(kwoty::PoleKwoty *edycja);
    void przeliczZmieniona();

    ryczalt::WynikWyliczenia m_w;
    asumy7 m_sr{};
    Money m_zaplacono;
    bool m_miesiecznie = true;
    bool m_zdrowotna = false;
    // True once FormShow has filled the screen: a change of the tax payer
    // before it is FormShow's own.
    bool m_pokazana = false;
    Money m_ent_val; // the insurance edit's value when it took focus
};

} // namespace vimo::ryczalt
