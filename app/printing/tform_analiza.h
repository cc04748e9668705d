#pragma once

#include <ekran_dokowany.h>

#ifndef Q_MOC_RUN
#include "analiza_ksiegi.h"
#endif

#include <QWidget>

#include <functional>

class QProgressBar;
class QPushButton;

namespace vimo::grids {
class TForm_grid;
}

namespace vimo::printing {

// The older book analysis: the year's entries of one book in the common list
// frame, with the duplicate marks that the operator refreshes over the rows
// of his filters.
class TForm_analiza : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    explicit TForm_analiza(grids::TForm_grid *owner);

    QPushButton *Button_esc = nullptr;
    QPushButton *button_L = nullptr;
    QPushButton *Button_druk = nullptr;
    QPushButton *Button_zdubl = nullptr;
    QPushButton *Button_nw = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    grids::TForm_grid *forma_grida = nullptr;
    raktywna_ksiega akt_ksiega;
    int rok = 0;
    KryteriaZdublowania kryteria;
    // Switches to the newer analysis; unset after creation.
    std::function<void()> onChangeClick;

    // Reads the rows; false (after saying why) when they could not be read.
    bool wczytaj();
    void Button_escClick();
    void Button_nwClick();
    void button_LClick();
    void Button_drukClick();
    void Button_zdublClick();

protected:

private:
};

// Opens the older analysis of `ksiega` for the work year, docked in the main
// window; nullptr when the rows could not be read (the reason was shown).
TForm_analiza *analiza_ksiegi(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega,
                              std::function<void()> onChangeClick);

// The main window's "Analiza": the book to analyse (asked when the firm keeps
// several) and the kind of analysis the station used last, each screen able
// to switch to the other.
void analiza_z_menu(QWidget *owner, QWidget *wroc_do);
// Opens the analysis of that kind (1 older, anything else newer) for the book.
void otworz_analize(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int typ);

} // namespace vimo::printing
