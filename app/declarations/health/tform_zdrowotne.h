#pragma once

// The health contribution screen: a partner's twelve month rows of the
// work year, the month chosen at opening computed with "Wylicz [F4]" (the
// general rules or the lump sum by `ryczalt`), a description of any month.
// The dialogs of the computations hold their fields; the arithmetic and
// the saves are zdrowotne.h's. Hand-back: always 0.

#include "zdrowotne.h"

#include <client_dataset.h>
#include <ekran_dokowany.h>

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace vimo::kwoty { class PoleKwoty; }
namespace vimo::grids { class TJvDBGrid; }

namespace vimo::health {

class TForm_zdrowotne : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    TForm_zdrowotne(QWidget *owner, db::Connection &f, db::Connection &m, bool ryczalt, int idwsp, int okres);

    // Creates the missing month rows and reads the list; false (the
    // message shown) when the rows cannot be made.
    bool przygotuj();

    ~TForm_zdrowotne() override;

    QLabel *Label_tytul = nullptr;
    // Shown when the year has no rates of its own.
    QLabel *Label_skala = nullptr;
    grids::TJvDBGrid *Grid = nullptr;
    dane::ClientDataSet CDS;
    QPushButton *Button_Esc = nullptr;
    QPushButton *Button_F4 = nullptr;
    QPushButton *Button_opis = nullptr;
    QPushButton *Button_szukaj = nullptr;
    QPushButton *Button_kontynuuj = nullptr;
    QPushButton *Button_export = nullptr;
    QPushButton *Button_druk = nullptr;
    QPushButton *button_L = nullptr;
    QLabel *Label_szukaj = nullptr;

    bool ryczalt = false;
    const std::vector<health::WierszZdrowotnej> &wiersze() const { return m_wiersze; }
    int idpita() const { return m_idpita; }

public slots:
    void Button_EscClick();
    void Button_F4Click();
    void Button_opisClick();
    void button_LClick();
    void Button_szukajClick();
    void Button_kontynuujClick();
    void Button_exportClick();
    void Button_drukClick();

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void odswiez(int zaznacz);
    void ustawPrzyciski();
    int biezaceId();
    void wyliczOgolne();
    void wyliczRycz();

    db::Connection &m_f;
    db::Connection &m_m;
    int m_idwsp;
    int m_okres;
    int m_idpita = 0;
    std::vector<int> m_ksiegi;
    std::vector<health::WierszZdrowotnej> m_wiersze;
};

// The two computation dialogs: closed only through their own buttons, with
// the keys of the program's dialogs.
class DialogWyliczeniaZdr : public QDialog
{
public:
    using QDialog::QDialog;

    QPushButton *Button_OK = nullptr;
    QPushButton *Button_esc = nullptr;
    bool zapisz = false;
    // The caller's save of the result, run at OK after the recomputation:
    // false keeps the dialog with what was typed (the save has said why).
    std::function<bool()> zapis;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    // OK recomputes with `przelicz` and keeps the result, Esc drops it.
    void polaczPrzyciski(std::function<void()> przelicz);

    bool m_zamykam = false;
    // The amounts as the proposal showed them (dialogi::stanPol), taken at
    // the show: Esc over one typed asks whether to save it.
    QStringList m_naWejsciu;
};

// "Wyliczenie składki zdrowotnej": the proposal of the general rules,
// recomputed as its amounts are left.
class TForm_zdr_wylicz_ogolne : public DialogWyliczeniaZdr
{
    Q_OBJECT
public:
    explicit TForm_zdr_wylicz_ogolne(QWidget *owner);
    void ustaw(const health::PropozycjaOgolne &p);

    Money procent;
    Money minimalne;
    Money zdrowotne;

    QLabel *Label_1 = nullptr;
    kwoty::PoleKwoty *CE_przychod_1 = nullptr;
    kwoty::PoleKwoty *CE_koszty_1 = nullptr;
    kwoty::PoleKwoty *CE_ZUS_1 = nullptr;
    // Where the proposed social insurance comes from.
    QLabel *Label_zus = nullptr;
    kwoty::PoleKwoty *CE_iprzychody_1 = nullptr;
    kwoty::PoleKwoty *CE_innek_1 = nullptr;
    kwoty::PoleKwoty *CE_doch_1 = nullptr;
    kwoty::PoleKwoty *CE_doch_3 = nullptr;
    QLabel *Label_3 = nullptr;
    QLabel *Label_4 = nullptr;
    kwoty::PoleKwoty *CE_podstawa = nullptr;
    QLabel *Label_procent = nullptr;
    QLabel *Label_zdrowotne = nullptr;
    QLabel *Label_mini = nullptr;
    QWidget *ScrollBox1 = nullptr;

    health::WejscieOgolne wejscie() const;
    health::WynikOgolne przelicz();

protected:
    void showEvent(QShowEvent *e) override;
};

// "Zdrowotne styczeń 2022": the amount typed by hand.
class TForm_zdr_podaj : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_zdr_podaj(QWidget *owner);
    kwoty::PoleKwoty *CE_zdrowotne = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_esc = nullptr;
    bool zapisz = false;
    // The caller's save of the amount: false keeps the dialog with what was
    // typed (the save has said why).
    std::function<bool()> zapis;

    // Esc, "Anuluj" and the window's close: an amount typed is asked about.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    // The amount as proposed (dialogi::stanPol): Esc over one typed asks
    // whether to save it.
    QStringList m_naWejsciu;
};

// "Wyliczenie składki zdrowotnej dla ryczałtu".
class TForm_zdr_wylicz_rycz : public DialogWyliczeniaZdr
{
    Q_OBJECT
public:
    explicit TForm_zdr_wylicz_rycz(QWidget *owner);

    Money zdrowotne;
    health::ProgiRycz progi;

    kwoty::PoleKwoty *CE_przychod = nullptr;
    kwoty::PoleKwoty *CE_ZUS = nullptr;
    kwoty::PoleKwoty *CE_inne = nullptr;
    kwoty::PoleKwoty *CE_podstawa = nullptr;
    QLabel *Label_zus = nullptr;
    // Where the proposed social insurance comes from.
    QLabel *Label_zus_zrodlo = nullptr;
    QLabel *Label_prog = nullptr;
    QLabel *Label_zdrowotne = nullptr;

    health::WynikRycz przelicz();

protected:
    void showEvent(QShowEvent *e) override;
};

// The entry routines: the screen of the partner's month docked with the
// focus back to `wroc_do`; nullptr when it cannot open.
TForm_zdrowotne *show_health_contribution(QWidget *owner, QWidget *wroc_do, int idwsp, int mc);
TForm_zdrowotne *show_health_contribution_lump_sum(QWidget *owner, QWidget *wroc_do, int idwsp, int mc);

} // namespace vimo::health
