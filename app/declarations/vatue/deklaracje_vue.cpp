/*
 * Ties the VAT-UE form to the shared filing cycle in the deklaracje namespace, giving it the table
 * names, the period key and the form version. On saving, zapiszVue gathers the heading and,
 * through linieDoZapisu, the lines into one ZapisWersji and hands that to zapiszWersje.
 */
#include "deklaracje_vue.h"

#include <vimo/db/db.h>

namespace vimo::vatue {

const deklaracje::TabeleDeklaracji &tabele()
{
    static const deklaracje::TabeleDeklaracji t{"vat_ue_l", "vat_ue_t", "id_vue"};
    return t;
}

Wynik<int> zapewnijWierszRoboczy(db::Connection &f, const OkresVue &o, const rdanefirmy &firma,
                                 const deklaracje::Autor &a)
{
    return deklaracje::zapewnijWierszRoboczy(f, kTabela, o.klucz(), o.verdekl_obow, firma, a);
}

std::vector<deklaracje::WierszListy> wczytajListe(db::Connection &f, const OkresVue &o)
{
    return deklaracje::wczytajListe(f, kTabela, o.klucz());
}

// Lines with an old_id, set when a stored row was found equal, are passed on as ids to keep; the
// rest become new rows. The edited amounts of a kept line are not looked at, so old_id has to be
// right before the save.
void linieDoZapisu(const PozycjeVue &p, int wersja, deklaracje::ZapisWersji &z)
{
    const std::string t = tabele().linie;
    auto tekst = [&](const char *k, const QString &s) { return deklaracje::tekstKolumny(t, k, s); };
    // The registers mark the flag as "X" and the table as "T"; both are written as "T", anything
    // else as "N".
    auto tn = [](QChar c) { return db::Value(c == u'X' || c == u'T' ? "T" : "N"); };
    for (const char s : {'C', 'D', 'E'}) {
        for (const PozycjaUe &l : p.sekcja(s)) {
            if (l.old_id > 0) {
                z.zostaja.push_back(l.old_id);
                continue;
            }
            // Section E carries no such flag, so "N" is written whatever the line holds.
            const bool zFlaga = s != 'E';
            z.nowe.push_back({{"sekcja", db::Value(std::string(1, s))},
                              {"nip", tekst("nip", l.nip)},
                              {"wartosc", db::Value(deklaracje::naZlote(l.wartosc))},
                              {"tr3s", zFlaga ? tn(l.tr3s) : db::Value("N")},
                              {"nip_bylo", tekst("nip_bylo", l.nip_bylo)},
                              {"wartosc_bylo", db::Value(deklaracje::naZlote(l.wartosc_bylo))},
                              {"tr3s_bylo", zFlaga ? tn(l.tr3s_bylo) : db::Value("N")}});
        }
    }
    // Section F is written from version 5 on; its lines do not look at old_id.
    if (wersja <= 4)
        return;
    auto pw = [](QChar c) { return db::Value(c == u'T' ? "T" : "-"); };
    for (const PozycjaUe &l : p.f)
        z.nowe.push_back({{"sekcja", db::Value("F")},
                          {"nip", tekst("nip", l.nip)},
                          {"nip_bylo", tekst("nip_bylo", l.nip_bylo)},
                          {"powrotne", pw(l.powrotne)},
                          {"nip2", tekst("nip2", l.nip2)},
                          {"nip2_bylo", tekst("nip2_bylo", l.nip2_bylo)},
                          {"powrotne_bylo", pw(l.powrotne_bylo)}});
}

Wynik<> zapiszVue(db::Connection &f, const OkresVue &o, int id, int wersja, const deklaracje::Naglowek &n,
                  const PozycjeVue &p, const rdanefirmy &firma, const deklaracje::Autor &a)
{
    deklaracje::ZapisWersji z;
    z.id = id;
    // Two versions travel together: the one of the edited filing and the one in force for the
    // period.
    z.verdekl = wersja;
    z.verdeklNowego = o.verdekl_obow;
    z.naglowek = n;
    linieDoZapisu(p, wersja, z);
    return deklaracje::zapiszWersje(f, tabele(), z, firma, a);
}

} // namespace vimo::vatue
