#pragma once

// The editors of the tax-scale tables behind "Podatki": the income-tax
// scale, the VAT rates, the lump-sum rates and the two tables of the health
// contribution. Each is filled and read by its command (polecenia_skal.h);
// `efekt` is true when the operator confirmed saving.

#include <pole_kwoty.h>
#include <vdialog.h>

#include <money.h>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace vimo {

// What the five editors share: the dialog colour, Enter to the next field,
// Esc and "Anuluj [Esc]" to cancel, PgDn and "Zapisz [PgDn]" to save after
// the question; the window's own close box does nothing.
class TForm_skala : public VDialog
{
    Q_OBJECT
public:
    explicit TForm_skala(QWidget *owner);

    bool efekt = false;
    QLabel *Label_tytul = nullptr;
    QPushButton *Button_zapisz = nullptr;
    QPushButton *Button_esc = nullptr;

    void Button_zapiszClick();
    void Button_escClick();

    // Amounts and rates as the edits show them ("12,5" or "3600,00").
    static QString tekst(Money m, int miejsca = 2);
    // The edit's value; an empty or malformed text reads as 0.
    static void ustaw(QLineEdit *e, Money m, int miejsca = 2);

protected:
    PoleKwoty *pole(const char *nazwa);
    void dodajPrzyciski(QVBoxLayout *l);
    bool FormKeyDown(QKeyEvent *e) override;
};

class TForm_skala_pit : public TForm_skala
{
    Q_OBJECT
public:
    TForm_skala_pit(QWidget *owner, int rok);

    std::array<PoleKwoty *, 4> CurrencyEdit_od{};
    std::array<PoleKwoty *, 4> CurrencyEdit_do{};
    std::array<PoleKwoty *, 4> JvValidateEdit{};
    std::array<QPushButton *, 4> Button_inf{};
    PoleKwoty *CurrencyEdit_minus = nullptr;
    QCheckBox *CB_wolna = nullptr;
    PoleKwoty *JvValidateEdit_lin = nullptr;

    // The bracket rows after one whose limit ends the scale are hidden.
    void pokazProgi();

private:
    std::array<QList<QWidget *>, 4> m_wiersze;
};

class TForm_skala_VAT : public TForm_skala
{
    Q_OBJECT
public:
    TForm_skala_VAT(QWidget *owner, int rok);

    PoleKwoty *CurrencyEdit1 = nullptr;
    PoleKwoty *CurrencyEdit2 = nullptr;
    PoleKwoty *CurrencyEdit3 = nullptr;
    PoleKwoty *CurrencyEdit2a = nullptr;
    QCheckBox *CB_2a = nullptr;
};

class TForm_skala_rycz : public TForm_skala
{
    Q_OBJECT
public:
    TForm_skala_rycz(QWidget *owner, int rok);

    std::array<PoleKwoty *, 12> CurrencyEdit{};
    std::array<QCheckBox *, 12> CheckBox{};
    QLabel *Label_aktywne = nullptr;

    // Seven ticked: the unticked boxes are switched off; otherwise all on.
    void CheckBoxClick();
};

class TForm_skala_zdr : public TForm_skala
{
    Q_OBJECT
public:
    TForm_skala_zdr(QWidget *owner, int rok);

    PoleKwoty *VE_skali = nullptr;
    PoleKwoty *VE_linio = nullptr;
    PoleKwoty *CE_skali = nullptr;
    PoleKwoty *CE_linio = nullptr;
};

class TForm_zdr_rycz_skala : public TForm_skala
{
    Q_OBJECT
public:
    TForm_zdr_rycz_skala(QWidget *owner, int rok);

    std::array<PoleKwoty *, 5> CurrencyEdit_do{};
    std::array<PoleKwoty *, 5> JvValidateEdit{};
};

} // namespace vimo
