#pragma once

#include "dbgrid.h"
#include <tdm_types.h>

#include <QObject>
#include <QPoint>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QTableWidget;
class QWidget;

namespace vimo::grids {

class TJvDBGrid;
class TColumn;
struct TGridDrawState;

// ---- preparing a list grid ----

// Lays the grid out over its open dataset from the catalogue pairs: fonts,
// colours, titles, widths and number formats, the widths saved for this
// station, the order and colours saved for this operator, and the shared
// handlers. `param`: letters I (title click sorts), M (moved columns are
// remembered), C (no per-column colours), in any case and order.
void ustawgrid(TJvDBGrid &grid, const aos &nagl, const QString &param);

// Retitles the column of field `nazwa`; the previous title, or empty when no
// column has that field.
QString grid_kol_n(TJvDBGrid &grid, const QString &nazwa, const QString &naglowek);
// Shows or hides the first column of that field (case-insensitive).
void grid_kol_v(TJvDBGrid &grid, const QString &nazwa, bool widac);
// Whether the first column of that field is visible; false when none.
bool grid_kol_v(TJvDBGrid &grid, const QString &nazwa);
// Moves the current column off a hidden one, first left (w_lewo) or first right.
void gridkursor(TJvDBGrid &grid, bool w_lewo);
// Stores the width of column `kol` (0-based) in the station's layout file.
void zapisz_szerkol_byname(TJvDBGrid &grid, int kol, int szer);

// ---- the shared handlers ustawgrid installs ----
void GridDrawColumnCell(TJvDBGrid &grid, const QRect &Rect, int DataCol, TColumn &Column, TGridDrawState State);
void GridTitleClick(TJvDBGrid &grid, TColumn &Column);
void GridColumnMoved(TJvDBGrid &grid, int FromIndex, int ToIndex);
void GridColumnMovedBack(TJvDBGrid &grid, int FromIndex, int ToIndex);
void GridColumnResized(TJvDBGrid &grid, int ACol, int NewWidth);
void GridMouseDown(TJvDBGrid &grid, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

// Right click on a string grid: the cell under the mouse (viewport
// coordinates); the first `fixedCols` columns and `fixedRows` rows count as
// fixed cells, which never become current.
void gridtextMouseDown(QTableWidget &grid, Qt::MouseButton Button, QPoint pos, int fixedCols = 0, int fixedRows = 0);
// Right click on a label: its text and the copy / calculator menu.
void Label_MouseDown(QLabel &label, Qt::MouseButton Button, QPoint pos);

// ---- pieces the handlers are made of, for the screens and tests ----

// A header split at its width mark "{w}" or "{w.d}".
struct ZnakSzerokosci
{
    bool jest = false; // the header had a mark
    int w = 0;
    int d = 0;
    QString tytul; // the header without the mark, padded or cut to w when marked
};
ZnakSzerokosci rozbierzNaglowek(const QString &naglowek);

// Points of the grid font for the setting's index (12 outside 0..6).
int rozmiarCzcionki(int indeks);

// Pixels a character of a column takes in the grid's font, from the font's
// own metrics (its average character or a digit, whichever is wider).
int wspolczynnikSzerokosci(const QFont &czcionka);
// Pixels a column title needs in the title font, margins included.
int szerokoscTytulu(const QFont &czcionka, const QString &tytul);

// A login or station name made safe as a part of a file name: no path
// separators, "..", control or reserved characters.
QString bezpiecznaNazwa(const QString &nazwa);
// "grids_" + station number + ".ini" and "grids_" + trimmed login + ".ini"
// in the program folder.
QString plikGridowStacji();
QString plikGridowOperatora();

// A colour one step darker, as the current row is painted.
TColor obnizKolor(TColor kolor);

// Windows colour value (red + 256 × green + 65536 × blue) in the layout
// files, our TColor (0xRRGGBB) in memory.
int kolorDoPliku(TColor kolor);
TColor kolorZPliku(int wartosc);

// Menus and the shared state of the right-click handlers: one per program,
// made on first use on the GUI thread.
class MenuGrida : public QObject
{
    Q_OBJECT
public:
    static MenuGrida &instance();

    QMenu *PopupMenu_grida = nullptr;
    QAction *Kopiujwartosc = nullptr;
    QAction *Kalkulator = nullptr;
    QAction *PokazPole = nullptr;
    QAction *Ustawkolorkolumny1 = nullptr;

    QMenu *PopupMenu_stringa = nullptr;
    QAction *Kopiuj1 = nullptr;
    QAction *Kalkulator1 = nullptr;

    QMenu *PopupMenu_sg = nullptr;
    QAction *MenuItem1 = nullptr;
    QAction *MenuItem2 = nullptr;
    QAction *Wywietlzawarto1 = nullptr;

    // The cell under the last right click on a grid, and the text under the
    // last one on a label or string grid: the menus' items read them until
    // the next right click.
    rpopup_grid_value popup_grid_value;
    QString popup_string_value;
    // The dataset of the grid under the last right click (the record keeps
    // the grid; the dataset is no QObject).
    dane::ClientDataSet *popupCDS = nullptr;

    // Tests switch the opening of menus off and look at their items instead.
    bool otwieraj = true;
    // Where the last menu was to open (global coordinates).
    QPoint ostatniePolozenie;

    void KopiujwaroscClick();
    void KalkulatorClick();
    void PokazPoleClick();
    void KopiujStringClick();
    void KalkulatorStringClick();
    void Menu_sg_kopiuj();
    void Menu_sg_kalkul();
    void Menu_sg_show();

    void pokaz(QMenu *menu, QPoint global);

private:
    MenuGrida();
};

} // namespace vimo::grids
