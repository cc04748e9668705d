#pragma once

#include <money.h>
#include <tdm_types.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

namespace vimo {
class Tdm;
}
namespace vimo::db {
class Connection;
}
namespace vimo::dane { class ClientDataSet; }
namespace vimo::printing {
class moje_drukowanie;
struct rretvalprin;
}

namespace vimo::ksiega {

// One book row as the legal sheets print it.
struct WierszDruku
{
    int lp_kpr = 0;
    int dzien = 0; // day of month
    int coto = 0;
    QString dowod, firma, adres, opis, opis_bir, uwagi;
    Money sprzedaz, przychod, zakup, k_uboczny, k_wynagr, k_inne, pusta, ulga_bir;
};

// The summed columns of the book.
struct SumyKsiegi
{
    Money sprzedaz, przychod, zakup, k_uboczny, k_wynagr, k_inne, pusta, ulga_bir;

    void dodaj(const WierszDruku &w);
    SumyKsiegi &operator+=(const SumyKsiegi &o);
    Money razemPrzychod() const { return sprzedaz + przychod; }
    Money razemWydatki() const { return k_wynagr + k_inne; }
    friend bool operator==(const SumyKsiegi &, const SumyKsiegi &) = default;
};

// The two-line form of a text that does not fit its column; `druga` is
// empty when it fits, else trimmed and followed by one space.
struct PodzialTekstu
{
    QString pierwsza, druga;
};
PodzialTekstu podzielTekst(const QString &tekst, int szerokosc);

inline constexpr int kWierszyArkusza = 34;
// From 2017 the sheets carry the research and development columns.
inline bool ukladBir(int rok) { return rok >= 2017; }

bool wierszDwuliniowy(const WierszDruku &w, bool bir);
// One flag per sheet: true when its last row is a two-line row that ends
// on line 35. There is always at least one sheet.
std::vector<bool> arkuszeKsiegi(const std::vector<WierszDruku> &wiersze, bool bir);

// The lines of the layout (265 characters, 289 with the R&D columns, when
// the amount columns are `kw` = 12 wide; every column wider by as much
// as `kw` exceeds 12).
QStringList naglowekKsiegi(bool bir, int kw = 12);
QString pustyWierszKsiegi(bool bir, int kw = 12);
QString podkreslenieKsiegi(bool bir, int kw = 12);
QString podkreslenieSum(bool bir, int kw = 12);
// A sums line: `spacji` spaces, the label ending with "|", the sums.
QString liniaSum(int spacji, const QString &etykieta, const SumyKsiegi &s, bool bir, int kw = 12);
// The printed line or two of one row.
QStringList linieWiersza(const WierszDruku &w, bool bir, int kw = 12);
// The width of the amount columns that holds every figure of these rows,
// of their page sums, carried totals and of the year's totals whole with
// its groups: 12, or more where a figure needs it.
int szerokoscKwotKsiegi(const std::vector<WierszDruku> &wiersze, const SumyKsiegi &odPoczatkuRoku, bool bir);

// What heads every sheet.
struct NaglowekArkusza
{
    QString firma, nip, ksiega, adres;
    int rok = 0, mc = 0;
};

struct ZakresArkuszy
{
    int od = 1, doo = 9999; // 1-based, inclusive
    int cpi = 25;
};

// Lays out every sheet on a started engine and draws those in the range;
// all of them count in the carried totals. `odPoczatkuRoku` is printed on
// the last sheet. True when the range reaches the last sheet (the caller
// ends the job with the footer then).
bool drukujArkusze(printing::moje_drukowanie &e, const std::vector<WierszDruku> &wiersze, const NaglowekArkusza &n,
                   const ZakresArkuszy &z, const SumyKsiegi &odPoczatkuRoku);

// Sums of the live book rows (stock-takings left out) dated od..doo.
SumyKsiegi sumyKsiag(db::Connection &f, const std::vector<int> &ksiegi, TDate od, TDate doo);
// The book's live rows of one month in the book's order, for a print made
// without the browser.
std::vector<WierszDruku> wierszeMiesiaca(db::Connection &f, int idKsiegi, int rok, int mc);
// The rows a dataset shows, in its order and under its filter; the
// dataset is back on its row afterwards.
std::vector<WierszDruku> wierszeZeZbioru(dane::ClientDataSet &cds);
// The sheet header of the open firm (its name and NIP as the firm list
// holds them, its address) for the work period.
NaglowekArkusza naglowekFirmy(const Tdm &dm, const raktywna_ksiega &ksiega);

// The book printout as Ctrl+P of the browser runs it: the options dialog,
// then the sheets (or `drukTabeli` when "Tabela" is chosen). Messages go
// through the data module; nothing is written to the firm database.
void drukuj_ksiege(QWidget *owner, Tdm &dm, const raktywna_ksiega &ksiega, const std::vector<WierszDruku> &wiersze,
                   const std::function<void(const printing::rretvalprin &)> &drukTabeli);
// The sheets without the dialog, on a job the engine starts; false when the
// job did not start. Used by the above and by prints made without a screen.
bool drukujKsiege(printing::moje_drukowanie &e, Tdm &dm, const raktywna_ksiega &ksiega,
                  const std::vector<WierszDruku> &wiersze, const ZakresArkuszy &z, bool domyslna, bool duplex);

} // namespace vimo::ksiega
