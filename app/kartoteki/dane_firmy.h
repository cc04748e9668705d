#pragma once

#include <tdm_types.h>

#include <QString>

#include <optional>
#include <vector>

namespace vimo::db { class Connection; }

namespace vimo::kartoteki {

// The firm's own data (table firma of the firm database), one row per
// first year of validity, od_r 0 being valid always.
namespace dane_firmy {

struct WierszFirmy
{
    int id = 0;
    int od_r = 0;
    bool osf = false;     // a natural person
    bool vat3 = false;    // quarterly VAT-7
    bool vue_3 = false;   // quarterly VAT-UE
    bool v27_3 = false;   // quarterly VAT-27
    bool mp = false;      // small taxpayer
    bool ryczalt = false; // lump sum instead of the general rules
    int id_us = 0;
    QString nazwa, regon, imie, nazwisko;
    TDate data_ur;
    QString kraj, woj, powiat, gmina, ulica, nr_d, nr_l, miasto, kod_p, poczta;
    QString konto, mikrorach, nazwa_b, adres_b, email;

    bool operator==(const WierszFirmy &) const = default;
};

// The list's query: every row ordered by od_r, with the columns the list
// shows and every column the edit panel needs.
QString sqlListy();
// Every row of the list's query as the panel reads it.
std::vector<WierszFirmy> wczytaj(db::Connection &f);

// "Zawsze" for 0, else the year.
QString tekstRoku(int od_r);
// "Dane obowiązują od <year text>" and, when a later row exists, " do "
// followed by its year less one.
QString naglowek(int od_r, std::optional<int> nastepnyOdR);
// Only a row valid from a real year may be deleted.
inline bool moznaUsunac(int od_r) { return od_r > 1900; }
// The year preset for a change: the row's year + 1, never below 2000.
int rokZmiany(int od_r);

// Whether a row valid from `rok` exists.
bool jestRok(db::Connection &f, int rok);
// In one transaction: `zmiana` false updates row `w.id` (a correction),
// true inserts a new row valid from `rokZmiany` with a new key. Every value
// is a parameter. ok with the row's id, or the message in `text` and
// nothing written.
refekt zapisz(db::Connection &f, const WierszFirmy &w, bool zmiana, int rokZmiany);
refekt usun(db::Connection &f, int id);

} // namespace dane_firmy
} // namespace vimo::kartoteki
