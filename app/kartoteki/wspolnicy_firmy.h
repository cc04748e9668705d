#pragma once

#include <kwota_pola.h>
#include <wynik.h>

#include <tdm_types.h>

#include <QString>

#include <optional>

namespace vimo::db { class Connection; }

namespace vimo::kartoteki {

// The firm's partners (wspolnicy) with their income-tax settings per first
// year of validity (wsp_pit).
namespace wspolnicy_firmy {

struct Wspolnik
{
    int iwsp = 0;   // 0 or less: a new partner
    int ipit = 0;   // the wsp_pit row valid from exactly the work year; 0: none
    QString imie, nazwisko, nip;
    TDate data_ur;
    Money udzial;
    int id_us = kUrzadDomyslny;
    QString kraj, woj, powiat, gmina, ulica, nr_d, nr_l, miasto, kod_p, poczta;
    QString konto, mikrorach, nazwa_b, adres_b;
    bool liniowy = false;    // "Liniowy", else "Wg skali"
    bool ulga = true;        // "Uwzglednić" the tax-free amount
    bool miesiecznie = true; // monthly advances, else quarterly
};

// The list: the partners not deleted.
QString sqlListy();
// Partner `id` with the tax settings valid in `rok` (an empty one when
// there is no such partner); the database's failure as the result's.
Wynik<Wspolnik> wczytaj(db::Connection &f, int id, int rok);
// The share a new partner starts with: 100 split evenly over the listed
// partners and the new one, to three places.
Money udzialNowego(int ileWspolnikow);
// What the share box takes: 0.001 to 100 per cent with three places.
kwoty::ZakresKwoty zakresUdzialu();
// The share typed in the box, read as every amount field reads; nullopt
// when it is blank, not a number, has a fourth place or lies outside the
// box's range.
std::optional<Money> czytajUdzial(QStringView tekst);
// "UWAGA" text of a share the box cannot take.
QString odmowaUdzialu();

// "Nazwisko i imię nie mogą być puste" for a blank name, else empty.
QString odmowaZapisu(const Wspolnik &w);
// Saves the partner and his tax settings of `rok` in one transaction. ok
// with the partner's id, or the message in `text` and nothing written.
refekt zapisz(db::Connection &f, const Wspolnik &w, int rok, const QString &login);
// Refuses the only partner ("Nie można usunąć jedynego wspólnika" in
// `text`, `id` -1); else marks the partner deleted.
refekt usun(db::Connection &f, int idWsp, const QString &login);

// The shares of the partners not deleted.
Money sumaUdzialow(db::Connection &f);
// "(wynosi <sum>%)", the sum as "####.###", when the sum is off 100 by more than 0.1, else empty.
QString ostrzezenieUdzialow(Money suma);

} // namespace wspolnicy_firmy
} // namespace vimo::kartoteki
