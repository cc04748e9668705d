#pragma once

#include "client_dataset.h"

#include <QString>

#include <vector>

// The spreadsheet export of a newer grid: one sheet, a coloured header row,
// one row per record with typed cells and, for grids with a picture field,
// each row's JPEG picture scaled to 100 pixels high.

namespace vimo::grids {

struct KolumnaXlsx
{
    QString naglowek;
    int pole = -1; // the dataset field; -1: none (an empty cell)
    bool widoczna = true;
    int xls = 1;
};

struct UstawieniaXlsx
{
    int pictureToXls = 1;
    int pictureField = -1; // the field holding the picture's name
    QString pictureDir;
    // Rows are written as they come and not kept in memory (large exports).
    bool staleZuzyciePamieci = false;
};

// Writes the rows the dataset shows, in its order, without moving its cursor.
// Empty, or the error; a failed export leaves no file behind.
QString eksportujXlsx(const dane::ClientDataSet &ds, const std::vector<KolumnaXlsx> &kolumny, const UstawieniaXlsx &u,
                      const QString &plik);

} // namespace vimo::grids
