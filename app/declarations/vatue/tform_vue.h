#pragma once

#include "pozycje_vue.h"

#include <ekran_deklaracji.h>

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vimo::vatue {

// The version sheet of VAT-UE (3, 4 or 5): the identification, the
// sections C, D, E and, in version 5, F with its line buttons, the sums.
// It shows the lines the screen holds; section F is edited in place.
class TForm_VUE : public deklaracje::ArkuszDeklaracji
{
    Q_OBJECT
public:
    TForm_VUE(QWidget *rodzic, int wersja, int rok, PozycjeVue *pozycje);

    int wersja() const { return m_wersja; }
    // Lines, sums and counters; `korekta` shows both halves.
    void pokaz(bool korekta, const Zalaczniki &zal);
    void pokazF();

    QTableWidget *Grid_c = nullptr, *grid_d = nullptr, *Grid_e = nullptr, *grid_f = nullptr;
    QLabel *Label_C = nullptr, *Label_D = nullptr, *Label_E = nullptr, *Label_zal_a = nullptr,
           *Label_zal_b = nullptr, *Label_zal_c = nullptr;
    QPushButton *Button_F3 = nullptr, *Button_F4 = nullptr, *Button_del = nullptr;
    int id_tej_deklaracji = 0;
    bool tokorekta = false;

    void Button_F3Click() { edytujF(true); }
    void Button_F4Click() { edytujF(false); }
    void Button_delClick();

signals:
    // A section F line was added, changed or deleted.
    void zmienionoF();

protected:
    QWidget *pierwszy() const override;

private:
    void edytujF(bool dopisz);
    void pokazSekcje(QTableWidget *g, char s, bool korekta);

    int m_wersja;
    int m_rok;
    PozycjeVue *m_p;
};

// The section F line editor: the after half typed, the before half shown.
class TForm_UE_F : public QDialog
{
    Q_OBJECT
public:
    TForm_UE_F(QWidget *rodzic, bool korekta, int rok);

    QLineEdit *Edit_NIP1 = nullptr, *Edit_NIP2 = nullptr, *Edit_NIP1_bylo = nullptr, *Edit_NIP2_bylo = nullptr;
    QCheckBox *CB_powrotne = nullptr, *CB_powrotne_bylo = nullptr;
    QPushButton *Button_OK = nullptr, *Button_esc = nullptr;
    QLabel *Label_bylo = nullptr;
    bool dopisz = false;
    bool korekta = false;
    bool retval = false;

    void ustaw(const PozycjaUe &l);
    void czytaj(PozycjaUe &l) const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void sprawdzNip(QLineEdit *e, QLineEdit *drugi);
    int m_rok;
    bool m_zamykam = false;
    // The line as ustaw() filled it (dialogi::stanPol): Esc over a change
    // asks whether to accept it.
    QStringList m_naWejsciu;
};

} // namespace vimo::vatue
