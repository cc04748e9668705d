#pragma once

#ifndef Q_MOC_RUN
#include "client_dataset.h"
#include <tdm_types.h>
#endif

#include <money.h>

#include <QString>

#include <vector>

// The column description of a newer grid (TMgrid): what a screen declares
// per column and the state the grid keeps per column besides the data
// grid's own column (print and export settings, sums, colour).

namespace vimo::grids {

class TColumn;

struct Tgridfielddef
{
    QString title;     // "\r" starts a new header line
    QString fieldname; // matched without regard to case
    int size = 0;      // pixels; 0 hides the column
    int decimalPlaces = 0;
    int printsize = 0; // characters in the table print; 0 means 10
    int print = 0;     // 0 not printed, 1 printed, 2 printed and summed
    int sumatorId = -1;
    bool ok = false;
};

class Tgridconfig
{
public:
    Tgridconfig() { clear(); }
    void clear();
    void addfield(const QString &title, const QString &name, int size, int decimalPlaces, int printsize, int aPrint,
                  int aSumator = -1);
    Tgridfielddef findFieldDef(const QString &aFieldName) const;

    int stationId = 0;
    bool pokazywacZera = false;
    bool filtrowanie = true;
    bool szukanie = true;
    bool sortowanie = false;
    bool drukowanie = true;
    bool xlsExport = true;
    bool deleted = false;
    bool external_print = false;
    std::vector<Tgridfielddef> fielddefs;
    int DefaultRowHeight = 0;
    QString pictureField;
    QString pictureDir;
    bool loadColumnsFromXml = true;
    bool selectIfNotFocused = true;
};

// One column's layout as the layout file keeps it.
struct TxmlColumnParams
{
    bool ok = false;
    QString title;
    QString field;
    int printsize = 0;
    int print = 0;
    int kolor = -1;
    int size = 0;
    int index = -1;
    int xls = 0;
};

// The grid's own state of one column; `kolumna` is the data grid's column it
// belongs to (the data grid owns that one).
struct TMycolumn
{
    TColumn *kolumna = nullptr;
    bool FIsFilterColumn = false;
    TColor Fcolor = 0;
    TxmlColumnParams Fparams;
    int default_print = 0;
    int default_printsize = 0;
    int default_width = 0;
    int printsize = 0;
    int decimal = 0;
    int print = 0;
    int z_przeniesienia_int = 0;
    int suma_int = 0;
    int total_int = 0;
    Money z_przeniesienia_float;
    Money suma_float;
    Money total_float;
    int xls = 1;
    bool filtrowanie = true;
    int selection = 0;
    int sumatorId = -1;
    int myColor = -1;
};

// Whether a field kind is summed as a decimal (float, currency, BCD, FMT BCD).
bool poleDziesietne(dane::TFieldType t);
// Whole numbers (small, 32- and 64-bit integers).
bool poleCalkowite(dane::TFieldType t);

} // namespace vimo::grids

namespace vimo::grids {
// |m| rounded half away from zero to `decimals` places (0..4), grouped by
// threes with `tysiace` (none when null), "-" in front of a negative value
// that does not round to zero: "#,##0.00" and its kin.
QString liczbaGrupowana(Money m, int decimals, QChar separator, QChar tysiace);
} // namespace vimo::grids
