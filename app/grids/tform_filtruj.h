#pragma once

#include "vdialog.h"

#include "tabela_filtrow.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace vimo::grids {

class TJvDBGrid;

// The older lists' filter builder: adds one condition to the list's filter
// table (a predefined one, or one built from a column, a relation and a
// value, with negation and alternatives) or removes filters. It works on a
// copy of the table; the conditions go to the dataset as they are applied.
class TForm_filtruj : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_filtruj(QWidget *owner);

    // What filtruj_w_gridzie hands over before the dialog is shown.
    void przygotuj(const aos &tabela, TJvDBGrid *grid, const aos &predefiniowane, QWidget *panel);
    const aos &tabela() const { return m_tabela; }
    // Whether the last application succeeded.
    bool ok() const { return m_ok; }

    QLabel *Label_tytul = nullptr;
    QGroupBox *GroupBox_def = nullptr;
    QComboBox *ComboBox_def = nullptr;
    QLabel *Label_legenda = nullptr;
    QGroupBox *GroupBox_dowolny = nullptr;
    QLabel *Label_naglowek = nullptr;
    QComboBox *ComboBox_naglowek = nullptr;
    QLabel *Label_relacja = nullptr;
    QComboBox *ComboBox_relacja = nullptr;
    QLabel *Label_wartosc = nullptr;
    QLineEdit *Edit_wartosc = nullptr;
    QLineEdit *JvValidateEdit_wart_i = nullptr;
    QLineEdit *JvValidateEdit_wartosc = nullptr;
    QDateEdit *DateEdit_wartosc = nullptr;
    QTimeEdit *TimeEdit_wartosc = nullptr;
    QCheckBox *CheckBox_not = nullptr;
    QPushButton *Button_or = nullptr;
    QLabel *Label_or = nullptr;
    QPushButton *Button_filtruj = nullptr;
    QPushButton *Button_anuluj = nullptr;
    QPushButton *Button_powrot_o1 = nullptr;
    QPushButton *Button_powrot = nullptr;
    QLabel *Label_czekaj = nullptr;

    void ComboBox_naglowekCloseUp();
    void ComboBox_defCloseUp();
    void Button_orClick();
    void Button_filtrujClick();
    void Button_anulujClick();
    void Button_powrot_o1Click();
    void Button_powrotClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Kolumna
    {
        QString tytul;
        KolumnaSzybka pole;
    };

    WartoscWarunku wartosc() const;
    // False, the reason shown and the field focused, while the number typed
    // as the value cannot be read.
    bool wartoscCzytelna();
    bool edytorWartosciMaFokus() const;
    void pokazEdytor(EdytorWartosci e);
    void wyszaryj(QGroupBox *g, bool wyszarzony);
    int wysokoscLinii() const;
    void przesunGrid(int o);
    void liniaFiltru(const QString &opis);

    aos fixedfiltr;
    bool can_fast_filtr = false;
    bool jeszcze_mozna = false;
    QString war_or;
    QString opis_or;
    int zadanych = 0;

    aos m_tabela;
    TJvDBGrid *m_grid = nullptr;
    QWidget *m_panel = nullptr;
    std::vector<Kolumna> m_kolumny;
    int m_kolumna = 255; // none
    bool m_ok = false;
};

} // namespace vimo::grids
