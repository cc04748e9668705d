#pragma once

#ifndef Q_MOC_RUN
#include "client_dataset.h"
#include <tdm_types.h>
#endif

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace vimo::print {
class Surface;
}

// The table print of a newer grid: the printed columns ruled in fixed-width
// characters, page sums, carried-over and running totals of the summed
// columns, and the summary lines after the table.

namespace vimo::grids {

struct PYXrparamstamp
{
    QString pars; // "L": landscape
    bool jlp = false;
    QString tyt1, tyt2, tyt3;
    int str_od = 1;
    int str_do = 100000; // str_od above 999999: the summary alone
    QStringList filtry;
    QStringList texttop;
    QStringList textbottom;
};

struct KolumnaWydruku
{
    QString naglowek;
    int pole = -1; // the dataset field; -1: none (an empty cell)
    int printsize = 10;
    int print = 0; // 1 printed, 2 printed and summed
    int decimal = 0;
};

struct DaneWydruku
{
    QString tytul;
    QString firma, nip, miasto;
    QDate dataDruku;
    std::vector<KolumnaWydruku> kolumny; // in display order
};

// The ruling and the header line, and the pitch the ruling's length asks for.
struct UkladTabeli
{
    QString S, H;
    int pitch = 10;
    bool poziomo = false;
    bool sumowanie = false;
};
UkladTabeli ukladTabeli(const DaneWydruku &d, bool jlp);

// A number in a column W wide: blanks for zero, "." as the decimal
// separator whatever the workstation's, asterisks when too wide.
QString liczbaWydruku(Money v, int W, int D);

// Where the pages go: given whether the print is landscape, a surface (or
// nullptr when it cannot be started: nothing is printed).
using FabrykaPowierzchni = std::function<std::unique_ptr<print::Surface>(bool poziomo)>;

// Prints the rows the dataset shows, in its order, without moving its
// cursor. Returns ok, or "Error: [...]" in text.
refekt printTable(const dane::ClientDataSet &ds, const DaneWydruku &d, const PYXrparamstamp &p,
                  const FabrykaPowierzchni &fabryka);

// The sum panel's print: the header of the table print (firm, NIP and town,
// print date, title), "  " and the top lines and "  " when there are top
// lines, the summary lines, then "  ", the bottom lines and "  ".
refekt printSummary(const DaneWydruku &d, const PYXrparamstamp &p, const QStringList &linie,
                    const FabrykaPowierzchni &fabryka);

} // namespace vimo::grids

namespace vimo::grids {
// A PDF file of the table print through the print surface's PDF back end.
std::unique_ptr<print::Surface> powierzchniaPdfTabeli(const QString &plik, bool poziomo);
} // namespace vimo::grids
