#pragma once

#ifndef Q_MOC_RUN
#include <client_dataset.h>
#include <tdm_types.h>
#include <tform_grid_easy.h>
#endif

#include <QList>
#include <QString>

class QWidget;

namespace vimo::grids {
class TJvDBGrid;
}

namespace vimo::printing {

class moje_drukowanie;

// What a table print can do with a field, by its type.
// Chwila: a stored moment (a save's time); it prints its date, and its time
// too where the column holds both.
enum class KlasaPola { Calkowita, Rzeczywista, Data, Chwila, Tekst, Inna };
KlasaPola klasaPola(dane::TFieldType t);

// One printed column (`armyaa`).
struct rkolumna_druku
{
    QString nagl;
    int icds = 0;  // the field's index in the dataset
    int szerp = 0; // print width: the title's length
    int pop = 0;   // decimals
    int aa = 1;    // 0 left out, 1 printed, 2 printed and summed
    KlasaPola klasa = KlasaPola::Inna;
};

// The columns of one print, from every grid column (shown or not) matched
// by the entries of `pole`, in grid order.
QList<rkolumna_druku> kolumnyDruku(grids::TJvDBGrid &grid, const grids::rparamstamp &p);

// What a real column's figures need, whole with their groups: the widest
// value, and the widest sum a page, carried or running total can reach
// (its positive and its negative values each added up).
struct MiaraKolumny
{
    int wartosci = 0;
    int sumy = 0;
};
// Walks the dataset from its first row and puts it back on its row.
MiaraKolumny miaraKolumny(dane::ClientDataSet &ds, int icds, int pop);
// Every real column as wide as its title, its widest value and, when
// summed, its widest sum.
void dopasujSzerokosci(dane::ClientDataSet &ds, QList<rkolumna_druku> &kolumny);

// The characters a line holds at `cpi` on A4 less its margins (the
// engine's own measure: 78 at 10 cpi upright, 225 at 20 lying, 280 at 25).
int znakowWLinii(int cpi, bool poziomo);

// The print itself on a started engine: header, texts, pages with heads,
// page sums, carried totals and running totals, the closing line; ends
// the job. The dataset is walked from its first row and put back on the
// row it was on. Throws what the engine or the dataset throws.
void drukujTabele(moje_drukowanie &e, dane::ClientDataSet &ds, const QList<rkolumna_druku> &kolumny,
                  const grids::rparamstamp &p, const QString &pitch);

// The pitch a line of that width prints at, and whether it must turn to
// landscape: past what landscape holds at 20 cpi, 25 cpi; a line wider
// than that too prints its columns in parts, one after another.
QString pitchDlaSzerokosci(int w, bool *poziomo);
// The columns of each part of a line `miesci` characters long at most:
// the ones that fit after the row number, then the next ones, each further
// part opened by the first column again where it leaves room. One part
// when all fit.
QList<QList<int>> czesciKolumn(const QList<rkolumna_druku> &kolumny, bool jlp, int miesci);

// Prints any list as a character table; with `pokazOpcje` the "Druk
// tabeli" dialog comes first. wynik.ok false and wynik.text the reason
// when printing failed; a cancelled dialog leaves it ok.
void druk_tabeli(QWidget *owner, bool pokazOpcje, grids::TJvDBGrid &grid, grids::rparamstamp params, refekt &wynik);

} // namespace vimo::printing
