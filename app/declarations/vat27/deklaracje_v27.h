#pragma once

#include <cykl_deklaracji.h>

#include <money.h>
#include <wynik.h>

#include <QString>

#include <optional>
#include <vector>

namespace vimo::db { class Connection; }

namespace vimo::vat27 {

inline const char *const kTabela = "vat_27_l";
const deklaracje::TabeleDeklaracji &tabele();

// The form version in force: 2 from 2017 for a monthly filer, otherwise 1
// (VAT-27K (1) of a quarterly filer in any year).
int wersjaObowiazujaca(int rok, bool miesiecznie);

struct OkresV27 : deklaracje::OkresFormularza
{
    QString tytul() const;
};
OkresV27 okresV27(int rok, int za_okres, bool miesiecznie);

// One buyer's line of a section.
struct LiniaV27
{
    bool zmiana = false; // new or changed against the previous filing ("Tak")
    QString nazwa, nip;  // nip: digits only
    Money wartosc;
    int old_id = 0;      // the identical stored line of this filing, 0 none
};

struct PozycjeV27
{
    std::vector<LiniaV27> c, d; // goods, services
    Money wartosc_c, wartosc_d;
    bool puste() const { return c.empty() && d.empty(); }
};

// The buyer's number as the lines hold it: its digits.
QString normalizujNip(const QString &nip);

// The period's lines from the sales register in one query: per buyer the
// reverse-charge net amount (goods: less its services part), basic rows
// added and correcting ones subtracted; a buyer is one line however its
// number is spelled; buyers summing to 0 drop out; ordered by name.
PozycjeV27 pozycjeZRejestrow(db::Connection &f, TDate od, TDate do_);

struct LiniaZapisanaV27
{
    int id = 0, id_v27 = 0;
    char sekcja = 'C';
    bool zmiana = false;
    QString nazwa, nip;
    Money wartosc;
};
std::vector<LiniaZapisanaV27> wczytajLinie(db::Connection &f, const std::vector<int> &id_v27);

// The totals; for a correction a line not found among the previous
// filing's lines as it is is marked changed; a filing saved before keeps
// the ids of its identical stored lines.
void porownaj(PozycjeV27 &p, int poprzednia, int biezaca, bool korekta, bool zapisana,
              const std::vector<LiniaZapisanaV27> &zapisane);

struct EdycjaV27
{
    PozycjeV27 p;
    std::optional<deklaracje::Podpis> podpis;
    // "Brak informacji (tabele puste)" when both sections are empty.
    QString jestCos;
};
Wynik<EdycjaV27> wyliczEdycje(db::Connection &f, const OkresV27 &o, const std::vector<deklaracje::WierszListy> &lista,
                              size_t wiersz);

// A stored filing's lines ordered by name, with the row's totals.
Wynik<PozycjeV27> wczytajPozycje(db::Connection &f, int id);

Wynik<int> zapewnijWierszRoboczy(db::Connection &f, const OkresV27 &o, const rdanefirmy &firma,
                                 const deklaracje::Autor &a);
std::vector<deklaracje::WierszListy> wczytajListe(db::Connection &f, const OkresV27 &o);
// The totals of a listed row.
struct SumyV27
{
    Money c, d;
};
Wynik<SumyV27> sumyWiersza(db::Connection &f, int id);

// The save: the header with its totals, the lines (identical stored ones
// kept), the next working row and the lock of the earlier versions.
Wynik<> zapiszV27(db::Connection &f, const OkresV27 &o, int id, int wersja, const deklaracje::Naglowek &n,
                  const PozycjeV27 &p, const rdanefirmy &firma, const deklaracje::Autor &a);

} // namespace vimo::vat27
