#pragma once

#include "okres_vue.h"
#include "pozycje_vue.h"

#include <cykl_deklaracji.h>

namespace vimo::vatue {

inline const char *const kTabela = "vat_ue_l";
const deklaracje::TabeleDeklaracji &tabele();

// The period's list, its working row created when it has none.
Wynik<int> zapewnijWierszRoboczy(db::Connection &f, const OkresVue &o, const rdanefirmy &firma,
                                 const deklaracje::Autor &a);
std::vector<deklaracje::WierszListy> wczytajListe(db::Connection &f, const OkresVue &o);

// What the save writes of the lines: C, D, E lines equal to a stored one
// keep it, the others are written anew (amounts in whole units, flags
// "T"/"N"); every F line of version 5 is written, an unchanged one too, so
// that a later correction finds it (the sent document leaves it out).
void linieDoZapisu(const PozycjeVue &p, int wersja, deklaracje::ZapisWersji &z);

// The save of the edited filing in one transaction (see zapiszWersje).
Wynik<> zapiszVue(db::Connection &f, const OkresVue &o, int id, int wersja, const deklaracje::Naglowek &n,
                  const PozycjeVue &p, const rdanefirmy &firma, const deklaracje::Autor &a);

} // namespace vimo::vatue
