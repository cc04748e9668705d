#pragma once

#include <tdm_types.h>
#include <upo_wiersza.h>

#include <vimo/db/value.h>
#include <money.h>
#include <wynik.h>

#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vimo::db { class Connection; class Transaction; }

namespace vimo::deklaracje {

// The lifecycle every periodic declaration shares (VAT-7, VAT-UE, VAT-27):
// one header row per version of a period in a table of its own, a working
// row of status 0 closing the list, the save that locks earlier versions,
// unlock and description. The declaration names its tables; everything
// else is here.

// The period's key columns as the header table holds them.
struct OkresDeklaracji
{
    int rok = 0;
    int typ_m_k = 1; // 1 monthly, 3 quarterly
    int mc_kw = 0;   // month or quarter
};

// The month's name in the nominative ("Marzec").
QString nazwaMiesiaca(int mc);
// The period's first and last day (a quarter's months 3q-2 to 3q).
void dniOkresu(int rok, int za_okres, bool miesiecznie, TDate &od, TDate &do_);
// "VAT-UE za Marzec 2021r.", "VAT-27 za 2 kwartał 2021r."
QString tytulOkresu(const QString &formularz, int rok, int za_okres, bool miesiecznie);

// The period a screen of VAT-UE or VAT-27 derives at entry: the month or
// quarter, the version in force, the first and last day. A declaration
// derives its own type, so that its routines are told apart by it.
struct OkresFormularza
{
    int rok = 0;
    int za_okres = 0;
    bool mies = true;
    int verdekl_obow = 0;
    TDate data1, data2;

    OkresDeklaracji klucz() const { return {rok, mies ? 1 : 3, za_okres}; }
};
OkresFormularza okresFormularza(int rok, int za_okres, bool miesiecznie, int verdekl_obow);

// "Złożenie" for the first filing, "Korekta n" for the n-th correction.
QString tekstCelu(int cel);
// The status name of the shared scale, "???     " off the scale.
QString tekstStatusu(int status);

// Which list buttons a row's status allows.
struct StanPrzyciskow
{
    bool edycja = false, podglad = false, druk = false, odblokuj = false, odblokujWidoczny = false, edek = false,
         opis = false;
};
StanPrzyciskow stanPrzyciskow(int status);

// The first choice of the save question.
QString pierwszaOpcjaZapisu(int cel, int status);

// Who writes a row.
struct Autor
{
    QString kto;
    QString wersjaProgramu; // the version text joined with its letter
};
Autor autorBiezacy();
int verkp(const Autor &a);

// A character column's width in the firm database (0 for other types or
// an unknown column), from the structure's declarations.
int szerokoscKolumny(const std::string &tabela, const char *kolumna);
// The trimmed text cut to its column.
db::Value tekstKolumny(const std::string &tabela, const char *kolumna, const QString &s);
db::Value dataKolumny(TDate d);
TDate dzien(const db::Value &v);
QString txt(const db::Value &v);
QString czas(const db::Value &v);

// Whole units, half away from zero on the magnitude.
Money naZlote(Money m);
// a div b, plus one when something is left.
int podzielWGore(int a, int b);

// One header row of the list, the columns every filing table shares.
struct WierszListy
{
    int id = 0, cel = 0, status = 0, verdekl = 0, verkp = 0, typ_m_k = 1, rodz_pod = 0;
    QString opis, kto, kiedy, kiedy_edek, edek_idus, edek_ref, urz_sk;
    QString nazwisko_zu, imie_zu, regon, imie, nazwisko, tel;
    TDate data_ur, data;
    UwagaWiersza uwaga;   // why the last answer did not confirm it

    QString celText() const { return tekstCelu(cel); }
    QString statusText() const { return tekstStatusu(status); }
    // The status with the row's note, as the list shows it.
    QString statusListy() const { return statusZUwaga(statusText(), uwaga); }
    // "kod / numer" once sent, a single blank before.
    QString eDeklar() const;
    // The reference number of a confirmed filing (status 16), else empty.
    QString numerEdek() const;
};
// The period's rows of `tabela`, ordered by cel.
std::vector<WierszListy> wczytajListe(db::Connection &f, const std::string &tabela, const OkresDeklaracji &o);

// The taxpayer as a new row and a save write it.
struct Identyfikacja
{
    QString nazwisko_zu, imie_zu, regon;
    TDate data_ur;
};
Identyfikacja identyfikacjaFirmy(const rdanefirmy &f);

// The working row of a filing table of the shared header (VAT-UE, VAT-27)
// inserted in the caller's transaction; returns its id.
int dopiszPusta(db::Transaction &t, const std::string &tabela, const OkresDeklaracji &o, int cel, int verdekl,
                const rdanefirmy &firma, const Autor &a);
// At entry: the period's working row, inserted when it has none (cel =
// the highest + 1, 0 for an empty period). The working row's id.
Wynik<int> zapewnijWierszRoboczy(db::Connection &f, const std::string &tabela, const OkresDeklaracji &o,
                                 int verdekl, const rdanefirmy &firma, const Autor &a);

// Every version of the period before `cel` at least "Blokada" (8); the
// sending statuses above stay.
void zablokujPoprzednie(db::Transaction &t, const std::string &tabela, const OkresDeklaracji &o, int cel);

// "Odblokuj": status 4 again for a row of status 8..13.
Wynik<> odblokuj(db::Connection &f, const std::string &tabela, int id);
// "Opis": the trimmed text, cut to the column.
Wynik<> zapiszOpis(db::Connection &f, const std::string &tabela, int id, const QString &opis);

// The signature a working row takes over: of the previous saved version
// of the period for a correction, of the latest saved filing of the
// previous period for a first filing (then also today's work date).
struct Podpis
{
    QString imie, nazwisko, tel;
    bool nowyOkres = false;
};
std::optional<Podpis> podpisDoPrzeniesienia(db::Connection &f, const std::string &tabela, const OkresDeklaracji &o,
                                            int cel);

// What the sheet holds of the header: identification and signature.
struct Naglowek
{
    QString nazwisko_zu, imie_zu, regon;
    TDate data_ur;
    QString imie, nazwisko, tel;
    TDate data;
};

// One line of a child table: its columns and values.
using Kolumny = std::vector<std::pair<std::string, db::Value>>;

// What a declaration's printout takes from its screen besides the lines.
struct DaneWydruku
{
    WierszListy w;
    QString tytul;          // the screen's period title
    int rodzajFirmy = 0;    // the firm's current kind: 1 not a natural person
    QString nipFirmy;
    bool mies = true;
    int za_okres = 0, rok = 0;
    TDate data;             // the work date
};
// The printout's data of row `w`: the firm's kind and NIP, the period, the work date.
DaneWydruku daneWydruku(const WierszListy &w, const QString &tytul, const rdanefirmy &firma, bool mies, int za_okres,
                        int rok);

// A version row read again under the save's lock: the list may be older
// than the row. Throws when the row is gone or locked (status 8 and up).
struct WierszDoZapisu
{
    int status = 0;
    int cel = 0;
    OkresDeklaracji okres;
};
WierszDoZapisu wierszDoZapisu(db::Transaction &t, const std::string &tabela, int id);
// Row `id` saved now (status 4) with the columns `k`; the note of the
// answer to the document sent before goes (upo_wiersza.h).
void zapiszKolumny(db::Transaction &t, const std::string &tabela, int id, const Kolumny &k);

// The tables of a declaration with lines in a child table.
struct TabeleDeklaracji
{
    std::string naglowek; // "vat_ue_l"
    std::string linie;    // "vat_ue_t"
    std::string klucz;    // the lines' column holding the header's id
};

struct ZapisWersji
{
    int id = 0;
    int verdekl = 0;            // the docked sheet's version
    int verdeklNowego = 0;      // of the next working row
    Naglowek naglowek;
    Kolumny dodatkowe;          // header columns of the declaration's own
    std::vector<int> zostaja;   // stored lines kept by id
    std::vector<Kolumny> nowe;  // lines written anew
};
// In one transaction: the header (status 4), the lines (every stored one
// not kept is replaced), and for a saved working row the next working
// row and, for a correction, the lock of the earlier versions. A row
// locked or gone meanwhile is refused; nothing stays on failure.
Wynik<> zapiszWersje(db::Connection &f, const TabeleDeklaracji &t, const ZapisWersji &z, const rdanefirmy &firma,
                     const Autor &autor);

// "Ostatni zapis: ..." of the sales register in the period (only it),
// "UWAGA: brak zapisów w rejestrze." when it has none.
QString ostatniZapisSprzedazy(db::Connection &f, TDate od, TDate do_);

} // namespace vimo::deklaracje
