#pragma once

#include "przegladarka_kpr.h"

#include <ekran_dokowany.h>

#include <QWidget>

class QLabel;
class QPushButton;

namespace vimo::grids { class TForm_grid; }

namespace vimo::ksiega {

// The book browser: one month of one book in the common list frame, with
// the keys that add, open and edit entries and open the neighbouring lists.
class TForm_KPR : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    explicit TForm_KPR(grids::TForm_grid *owner);

    grids::TForm_grid *forma_grida = nullptr;
    raktywna_ksiega akt_ksiega;
    bool pelna = true;
    bool first_show = true;
    // The month shown: the work month, followed as it changes (read again
    // once the browser is in sight when a screen docked over it).
    int rok = 0;
    int mc = 0;
    UstawieniaPrzegladarki ustawienia;

    QPushButton *Button_esc = nullptr;
    QPushButton *Button_F3 = nullptr;
    QPushButton *Button_F4 = nullptr;
    QPushButton *Button_L = nullptr;
    QPushButton *Button_F6 = nullptr;
    QPushButton *Button_F8 = nullptr;
    QPushButton *Button_tab = nullptr;
    QPushButton *Button_druk = nullptr;
    QPushButton *Button_last = nullptr;
    QPushButton *Button_st = nullptr;
    QPushButton *Button_wypos = nullptr;
    QPushButton *Button_F7 = nullptr;
    QPushButton *Button_kor = nullptr;
    QPushButton *Button_E = nullptr;
    QLabel *Label_opened = nullptr;
    QLabel *Label_w_rej = nullptr;

    // Reads the month again (opening, imports, corrections).
    void pelne_odczytanie();
    // One row in line with the database; id <= 0: the current row.
    refekt freshrec(int id);
    void ustaw_widok();
    void Button_tabClick();
    void Button_escClick();
    void Button_F3Click();
    void Button_F4Click();
    void Button_EClick();
    void Button_lastClick();
    // The summaries, the yearly income and the neighbouring lists.
    void Button_LF6Click(QPushButton *przycisk);
    void Button_F8Click();
    void Button_F7Click();
    void Button_stClick();
    void Button_wyposClick();
    void Button_korClick();
    // The books a summary covers: 1 this book, 2 all the firm's books of the
    // work year (in `ksiegi`), 3 cancelled.
    int wybor_ksiag(bool takzePoFiltrze, arlista_qx &ksiegi);
    bool przefiltrowana() const;
    void niedostepne(const QString &nazwa);
    void etykieta_rejestru();
    int biezace_id() const;
    int biezace_coto() const;

protected:
    void FormShow() override;

private:
    void pokazBladOdswiezania(const refekt &r);
};

// Opens the browser of book `ksiega` for the work month, docked in the
// main window; `wroc_do` gets the focus back when it closes.
TForm_KPR *pokaz_ksiege(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega);
// The main window's book command: the firm's first book of the work year.
void pokaz_ksiege_firmy(QWidget *owner, QWidget *wroc_do);

} // namespace vimo::ksiega
