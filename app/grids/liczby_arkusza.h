#pragma once

#include <money.h>

#include <QString>

#include <locale.h>

#include <cstdint>
#include <string>
#include <vector>

// The numbers of a spreadsheet export as they were: the workbook library
// takes a number as a double and writes it with sixteen digits, so 85.18
// came out as 85.18000000000001. Each amount's exact decimal is kept as its
// cell is written and put into the sheet once the workbook is closed.

namespace vimo::grids {

// An amount's exact decimal for a cell: "85.18", "-0.05", "12", no trailing zeros.
std::string tekstLiczby(Money m);
// A double's shortest decimal that reads back as the same double.
std::string tekstLiczby(double d);
// The double the library is given for the exact decimal: the one that
// decimal reads as, never the result of an arithmetic.
double liczbaZTekstu(const std::string &tekst);

// For its lifetime the C library writes and reads numbers with a point on
// this thread, whatever the process's locale: the workbook library writes
// the page margins, column widths, row heights and picture scales with
// printf, which under pl_PL gave left="0,7", read by a spreadsheet program
// as 0 or as a damaged file. The thread's own locale is put back at the end.
class LiczbyZKropka
{
public:
    LiczbyZKropka();
    ~LiczbyZKropka();
    LiczbyZKropka(const LiczbyZKropka &) = delete;
    LiczbyZKropka &operator=(const LiczbyZKropka &) = delete;

private:
    locale_t m_c = nullptr;
    locale_t m_poprzednia = nullptr;
};

class DokladneLiczby
{
public:
    // The cells in the order they are written: row by row, column by column.
    void dodaj(uint32_t wiersz, uint16_t kolumna, std::string tekst);
    bool puste() const { return m_liczby.empty(); }
    // Writes the kept decimals into the first sheet of the closed workbook
    // `plik` over the library's own. Empty, or the error.
    QString wpisz(const QString &plik) const;

private:
    struct Liczba
    {
        uint32_t wiersz;
        uint16_t kolumna;
        std::string tekst;
    };
    std::vector<Liczba> m_liczby;
};

} // namespace vimo::grids
