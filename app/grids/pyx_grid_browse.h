#pragma once

#include "vdialog.h"

#ifndef Q_MOC_RUN
#include "client_dataset.h"
#include <tdm_types.h>
#endif

#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QScrollArea;
class QWidget;

namespace vimo::grids {

class TJvDBGrid;

// One field of the row preview (the older lists have their own).
struct PoleWiersza
{
    QString naglowek;
    QString nazwa;
    dane::TFieldType typ = dane::TFieldType::ftUnknown;
    QString format;
    int szer = 0;
    QWidget *tc = nullptr;
};

// The fields of the visible columns, in column order.
std::vector<PoleWiersza> polaPodgladu(const TJvDBGrid &grid);
// The width of a field's edit; 0: the kind gets no edit, only its label.
int szerokoscPolaPodgladu(const PoleWiersza &p);
// What the field's edit shows for the current row.
QString tekstPolaPodgladu(const PoleWiersza &p, const dane::TField &f);

// "Podgląd pozycji (formularz)": the current row of a newer grid, one
// read-only field per visible column; moving here moves the grid's dataset.
class TFPyxGridBrowse : public dialogi::VDialog
{
    Q_OBJECT
public:
    TFPyxGridBrowse(QWidget *owner, TJvDBGrid *grid, TColor kolor);

    QPushButton *BitBtnFirst = nullptr, *BitBtnPrior = nullptr, *BitBtnNext = nullptr, *BitBtnLast = nullptr;
    QLabel *PanelRecno = nullptr;
    QScrollArea *ScrollBox_browse = nullptr;
    QPushButton *Button_esc = nullptr;
    std::vector<PoleWiersza> pola;
    // The sound of a move that goes nowhere (a test may count it).
    std::function<void()> sygnal;

    // Button tag: 1 first, 2 prior, 3 next, 4 last.
    void przejdz(int tag);

protected:
    bool FormKeyDown(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void zbudujPola();

    dane::ClientDataSet *cds;
    TJvDBGrid *Fgrid;
};

// Shows the grid's current row as a form, modally.
void pyx_pokaz_wiersz(QWidget *owner, TJvDBGrid *grid, TColor kolor);

} // namespace vimo::grids
