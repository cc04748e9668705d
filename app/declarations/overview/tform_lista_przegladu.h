#pragma once

// The buttons line both lists across firms dock under the list frame: the
// table print and the close. Each list says its title, its columns and its
// print; the rest is the same for both.

#include "przeglad_deklaracji.h"

#include <ekran_dokowany.h>

#include <QStringList>

class QPushButton;

namespace vimo::grids {
class TForm_grid;
struct rparamstamp;
} // namespace vimo::grids

namespace vimo::overview {

class TForm_lista_przegladu : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    struct Opis
    {
        QString nazwa;         // the object's name
        QString tytul_okna;    // the frame's window title
        QString tytul_listy;   // the title line over the list
        QString kolumny;       // the column catalog's code, also the grid's hint
        QString parametry;     // ustawgrid's letters
        QStringList pola_druku;
    };

    TForm_lista_przegladu(grids::TForm_grid *owner, Opis opis);

    grids::TForm_grid *forma_grida;
    QPushButton *Button_esc = nullptr;
    QPushButton *Button_druk = nullptr;

    void FormShow() override;
    void Button_escClick();
    void Button_drukClick();

protected:
    // The print's lines under its title (the period).
    virtual void linieDruku(grids::rparamstamp &p) const = 0;

private:
    Opis m_opis;
};

// A new list frame titled `tytul_okna` for a list to be built over it.
grids::TForm_grid *nowaRamaPrzegladu(QWidget *owner, const QString &tytul_okna);

// Loads `z` into `f`'s frame, wires the keys and docks the frame into the
// main panel; the focus goes back to `wroc_do` when it closes.
grids::TForm_grid *pokazListePrzegladu(TForm_lista_przegladu *f, QWidget *wroc_do, ZbiorPrzegladu z);

} // namespace vimo::overview
