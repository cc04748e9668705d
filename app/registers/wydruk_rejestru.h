#pragma once

// The VAT register printout: the register in its character-cell layout (two
// or three lines per document, page totals, totals carried over, running
// sums, the closing summary of the cost and investment registers) or the
// list handed to the table print. It reads only the rows of a list grid, so
// the register browser and callers without it print the same way.

#include <money.h>
#include <tdm_types.h>

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

class QWidget;

namespace vimo::db {
class Connection;
}
namespace vimo::dane { class ClientDataSet; }
namespace vimo::grids {
class TJvDBGrid;
} // namespace vimo::grids
namespace vimo::printing {
class moje_drukowanie;
}

namespace vimo::registers {

// One numeric column of the list and its sums over one print.
struct rrubr_num
{
    QString nazwa;   // the field's name
    QString nagl;    // the column's title
    Money wartosc;   // over all shown rows
    Money zprzen;    // carried from the pages already closed
    Money sumastr;   // of the page being printed
    bool jzawart = false; // some row holds a value other than 0
    // The rows' positive and negative values each added up: no page total
    // or carried total of the column lies beyond them.
    Money dodatnie, ujemne;
};

// A layout column the list does not have.
class BladUkladu : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The accumulators of every numeric column of the grid, in grid order,
// summed over all rows of its dataset (the position is kept).
std::vector<rrubr_num> akumulatory(grids::TJvDBGrid &grid);

// The fields the table print leaves out: the fixed list and every amount
// column that holds nothing. A column whose values cancel out holds
// something and stays.
QString wykluczenia_tabeli(const std::vector<rrubr_num> &akum);

// The column layout of one register (S, Z, K, I, T, P) and variant.
class UkladRejestru
{
public:
    // Throws BladUkladu when a column of the layout is not among `akum`.
    UkladRejestru(const QString &typ_rej, int war_rej, std::vector<rrubr_num> &akum);

    QString naglowek1, naglowek2, linia;
    int szerokosc() const { return int(linia.size()); }
    // The widths of the amount cells and of the gross value's cell: 12 and
    // 15, or as much as the widest figure of the print needs.
    int szerokoscKwoty() const { return m_kw; }
    int szerokoscBrutto() const { return m_kwBr; }

    // The lines of the dataset's current row (in "T" the due-date line
    // first when the row asks for it); adds its amounts to the page totals.
    QStringList wiersz(dane::ClientDataSet &ds);
    enum class Blok { RazemStrona, ZPrzeniesienia, Suma };
    // The two lines of one total block.
    QStringList sumy(Blok blok) const;
    // Carries the page totals over and empties them.
    void zamknij_strone();

    // Gross value, and for "K" and "I" net and VAT by turnover code 1, 2, other.
    Money bruttoStrony, bruttoPrzen;
    Money netto[3], vat[3];

private:
    enum class Rodzaj { Para, Pojedyncza, ArtykulS, ArtykulT, Obrot, Koszt };
    struct Slot
    {
        Rodzaj rodzaj;
        int a = -1, b = -1; // accumulators
    };
    struct Linie
    {
        QString l1, l2, rule, due;
    };
    enum class Tryb { Naglowki, Wiersz, Sumy };
    Linie buduj(Tryb tryb, dane::ClientDataSet *ds, Blok blok) const;
    int znajdz(const QString &nazwa) const;
    bool pokazany(const Slot &s) const;
    Money suma(int a, Blok blok) const;

    QString m_typ;
    int m_war;
    std::vector<rrubr_num> &m_akum;
    std::vector<Slot> m_sloty;
    std::vector<int> m_artT; // the columns that show the article column of "T"
    int m_kw = 12, m_kwBr = 15;
};

// What one print says about the register besides its rows.
struct TekstyWydruku
{
    QString tytul1;  // the list's title + " " + year + "r."
    QString tytul2;  // the firm's full name
    QString firma;   // registered name + " NIP:" + NIP
    QString adres;
    aos filtry;      // the list's active filters (expression, description)
    TDate data;      // the work date
};
// The texts of the open firm for a list titled `tytul`.
TekstyWydruku teksty_firmy(const QString &tytul);

struct OpcjeRejestru
{
    bool domyslna = true;
    bool duplex = false;
    int skod = 1, skdo = 9999;
};

// The register print on the engine; false when the job did not start (the
// printer dialog was cancelled). A failure after the start ends the job and
// throws. `akum` comes from akumulatory() over the same grid.
bool drukuj_rejestr(printing::moje_drukowanie &e, grids::TJvDBGrid &grid, const QString &typ_rej, int war_rej,
                    std::vector<rrubr_num> akum, const TekstyWydruku &t, const OpcjeRejestru &o);

// The print command of a list showing a register: the options dialog
// ("Rejestr" or "Tabela", pages), then the print; messages as the program
// shows them. `tytul` is the list's title, `filtry` its active filters.
void drukuj_rejestr_listy(QWidget *owner, grids::TJvDBGrid &grid, const QString &typ_rej, int war_rej,
                          const QString &tytul, const aos &filtry);

// A register of the open firm without its browser: the rows of months
// mm1..mm2 of year `rok` (all waiting rows in variant 4) in the browser's
// order, columns titled from the column catalogue.
struct ZakresWydruku
{
    QString typ_rej = QStringLiteral("S");
    int war_rej = 0;
    int rok = 0;
    int mm1 = 1, mm2 = 1;
};
// The SELECT of the register's printed columns with its parameters.
QString sql_rejestru(const ZakresWydruku &z);
// Reads the rows into the grid's dataset and lays the grid's columns out;
// ok false with the database's message.
refekt wczytaj_rejestr(grids::TJvDBGrid &grid, db::Connection &firma, const ZakresWydruku &z);
// The title the browser gives the register ("Rejestr VAT sprzedaży: Marzec ").
QString tytul_rejestru(const ZakresWydruku &z);

enum class UkladWydruku { Rejestr, Tabela };
// Prints the register of `firma` to the printer, or into the PDF file
// `plikPdf` when it is given. ok false with the reason.
refekt drukuj_rejestr_firmy(QWidget *owner, db::Connection &firma, const ZakresWydruku &z, UkladWydruku uklad,
                            const OpcjeRejestru &o, const QString &plikPdf = {});

} // namespace vimo::registers
