#pragma once

#include "mgrid_konfig.h"

#include <QString>

#include <utility>
#include <vector>

// The layout file of a newer grid: "<program folder>/gridxmlV2/<grid>.xml",
// UTF-8 with a declaration. Its common part lists the columns with their
// titles, print widths, print modes and export flags; a part per operator
// keeps their positions and colours, a part per workstation their widths.

namespace vimo::grids {

struct UkladSiatki
{
    struct Wspolna
    {
        QString field;
        QString title;
        int printsize = 10;
        int print = 0;
        int xls = 0;
    };
    struct Uzytkownika
    {
        QString field;
        int color = 0;
        int index = -1;
    };
    struct Stanowiska
    {
        QString field;
        int size = 0;
    };

    int pictureToXls = 1;
    std::vector<Wspolna> wspolne;
    std::vector<std::pair<QString, std::vector<Uzytkownika>>> uzytkownicy;
    std::vector<std::pair<QString, std::vector<Stanowiska>>> stanowiska;

    // The layout of one column as the grid applies it: `ok` false when the
    // common part does not list the field (compared without regard to case).
    TxmlColumnParams column(const QString &field, const QString &user, const QString &station) const;
    // Writes one column's layout into the common part and into the parts of
    // this operator and workstation; other operators' and workstations' parts stay.
    void setColumnParams(const TxmlColumnParams &p, const QString &user, const QString &station);
};

enum class StanUkladu { nowy, wczytany, bledny };

struct WynikUkladu
{
    StanUkladu stan = StanUkladu::nowy;
    UkladSiatki uklad;
    QString blad; // why a file could not be read
};

// Empty when the name could lead out of that folder.
QString plikUkladu(const QString &gridName);

// A missing file is created empty ("nowy"). A file that is not well formed
// or lacks a required element comes back "bledny" with the reason, at once:
// the grid reports it once and writes its default layout over it.
WynikUkladu wczytajUklad(const QString &plik);

// The whole file, written to a temporary file beside it and renamed over
// it, so that a failed write keeps the previous layout. Empty, or the error.
QString zapiszUklad(const QString &plik, const UkladSiatki &u);

} // namespace vimo::grids
