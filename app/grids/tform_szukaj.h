#pragma once

#include "vdialog.h"

#include "szukaj.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vimo::grids {

class TJvDBGrid;

// What the search unit keeps for the whole run: it outlives the dialog and
// the list it searched, so that "Kontynuuj" repeats the last search.
struct PamiecSzukania
{
    StanSzukania przygotowane; // the search being prepared
    StanSzukania wykonane;     // the last search performed
    bool kontynuuj = false;
    int start = 0;             // record number where the current search started
    QString prefiks;           // of the not-found line
    bool ostatniWynik = false; // the last search run found a row
};
PamiecSzukania &pamiecSzukania();

// "Szukanie": takes the text and the options of a search and runs it.
class TForm_szukaj : public dialogi::VDialog
{
    Q_OBJECT
public:
    TForm_szukaj(QWidget *owner, dane::ClientDataSet &zbior, QLabel *komunikat, bool kontynuuj);
    ~TForm_szukaj() override;

    QGroupBox *GroupBox_szukaj = nullptr;
    QLabel *Label_szukaj = nullptr;
    QLineEdit *Edit_czego = nullptr;
    QGroupBox *GroupBox_opcje = nullptr;
    QCheckBox *CheckBox_opcja1 = nullptr;
    QLabel *Label_opcja2 = nullptr;
    QLineEdit *JvValidateEdit_opcja2 = nullptr;
    QLineEdit *JvValidateEdit_opcja3 = nullptr;
    QLabel *Label_komunikat = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_anuluj = nullptr;
    QPushButton *Button_przerwij = nullptr;
    QTimer *Timer_klik = nullptr;
    QTimer *Timer_zamykajacy = nullptr;

    // Fills the controls from the prepared search: the option edits that
    // apply to its field type, the text and the caption.
    void ustaw(const QString &tekstDomyslny);

    void Button_OKClick();
    void Button_anulujClick();
    void Button_przerwijClick();
    void Timer_klikTimer();
    void Timer_zamykajacyTimer();

protected:
    bool FormKeyDown(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // Between rows of a pass: lets input through and asks when "Przerwij" was pressed.
    bool czyPrzerwac();
    void wylaczKontrolki();
    void wlaczKontrolki();

    dane::ClientDataSet &m_zbior;
    QLabel *m_komunikat;
    bool przerwac = false;
    bool przerwano = false;
    bool m_kontrolkiWylaczone = false;
};

// Searches the grid's rows in the column of its cursor (or repeats the
// last search from the next row) and writes the result line into
// `komunikat`. True when the last search run found a row.
bool szukaj_w_gridzie(QWidget *owner, bool kontynuuj, TJvDBGrid *grid, QLabel *komunikat);

} // namespace vimo::grids
