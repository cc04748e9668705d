#pragma once

// The versions of one partner's PIT-5 period in table pit5: the list, the
// working (empty) version kept at its end, the save that locks the earlier
// versions of a correction, the description, the carry-over of typed
// amounts and the summary of the year. Each write is one transaction on
// the firm database.

#include "pit5_wyliczenie.h"

#include <vimo/db/params.h>

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace vimo::db { class Connection; }

namespace vimo::pit5 {

struct KluczPit5
{
    int id_wsp = 0;
    int rok = 0;
    int typ_m_k = 1; // 1 monthly, 3 quarterly
    int typ_s_l = 1; // 1 scale, 2 linear
    int mc_kw = 1;
};

struct OpisyPit5
{
    QString opis_i1, opis_i2, opis_n1, opis_n2;
    QString opis_d1, opis_d2, opis_d3;
    QString opis_p1, opis_p2, opis_ogr;
};

struct WersjaPit5
{
    int id = 0;
    int cel = 0;
    int status = 0;
    int verpita = 0;
    int wariant = 0;
    QString opis;
    QString kto;
    QString kiedy;
    DanePit5 dane;
    OpisyPit5 opisy;
    WynikPit5 wynik;
};

// "Złożenie" or "Korekta n"; "Pusta   ", "Zapisana", "Blokada ", "???     ".
QString tekstCelu(int cel);
QString tekstStatusu(int status);

std::vector<WersjaPit5> wersje(db::Connection &f, const KluczPit5 &k);
// The screen's list of the same versions: every column of pit5 with the
// version and status texts as CEL_TEXT and STATUS_TEXT, by cel; and its
// parameters.
std::string sqlListy();
db::Params parametryListy(const KluczPit5 &k);
std::optional<WersjaPit5> wersja(db::Connection &f, int id);

// The id of the period's empty version, inserted (cel one past the last)
// when there is none. Throws the database's error.
int zapewnijPusta(db::Connection &f, const KluczPit5 &k, int verpita);

struct WynikZapisu
{
    bool ok = false;
    QString blad;
};

// Saves the computed version `id`: status 4, the operator and the server
// time, every amount to grosze. An empty version also gets the next empty
// version after it and, for a correction, locks the earlier versions (8).
// A locked version is refused. All or nothing.
WynikZapisu zapiszWersje(db::Connection &f, int id, const DanePit5 &d, const OpisyPit5 &o, const WynikPit5 &w,
                         int verpita, const QString &kto);
WynikZapisu zapiszOpis(db::Connection &f, int id, const QString &opis);

// Where F4 carries the typed amounts from: the previous version of the
// period for a correction, the latest saved version of the previous period
// for a first filing after period 1; nullopt for period 1's first filing
// or when none is saved.
struct ZrodloPrzeniesienia
{
    bool potrzebne = false;   // false: nothing to carry (period 1, cel 0)
    bool poprzedniOkres = false;
    std::optional<WersjaPit5> wersja;
};
ZrodloPrzeniesienia zrodloPrzeniesienia(db::Connection &f, const KluczPit5 &k, int cel);
// The typed amounts and texts of `z` into `d` and `o`; the earlier advances
// from its zal_suma (previous period) or its zaliczki (previous version).
void przeniesDane(const WersjaPit5 &z, bool poprzedniOkres, DanePit5 &d, OpisyPit5 &o);

// The breakdown of a typed cumulative amount by period: each earlier
// period's own part (its highest saved version less the one before) and
// the current period's part of the value on the screen. `kolumna` is one
// of the typed amounts (zus, odld1..3, zwi_podst, zdr, odlp1, odlp2).
struct CzescOkresu
{
    int mc_kw = 0;
    Money czesc;
};
struct Zestawienie
{
    std::vector<CzescOkresu> wczesniej;
    Money ostatniaNarastajaco; // the last earlier period's cumulative value
    Money biezacaCzesc;
    // The screen's cumulative value for a typed own part of this period.
    Money narastajaco(Money czesc) const { return ostatniaNarastajaco + czesc; }
};
std::optional<Zestawienie> zestawienie(db::Connection &f, const KluczPit5 &k, const std::string &kolumna,
                                       Money naEkranie);

// The year's amounts to pay by period with the running total.
QString podsumowanieRoku(db::Connection &f, const KluczPit5 &k, bool miesiecznie);

} // namespace vimo::pit5
