#pragma once

#include "okres_vue.h"

#include <cykl_deklaracji.h>

#include <money.h>
#include <wynik.h>

#include <QString>

#include <optional>
#include <vector>

namespace vimo::db { class Connection; }

namespace vimo::vatue {

// One line of a section: the "after" half, the "before" half of a
// correction and its mark.
// - C, D, E: stat_poz 0 new or unpaired, 1 changed, 2 unchanged;
// - F: 0 both halves equal, 1 a stored line whose halves differ, 2 a line
//   edited in the section F editor whose halves differ.
// Flags as the sheet shows them: tr3s 'X' triangular, '-' not (blank in a
// half that is empty); powrotne 'T' a return movement, '-' not.
struct PozycjaUe
{
    QString nip, nip2;
    Money wartosc;
    QChar tr3s = u'-';
    QChar powrotne = u'-';
    QString nip_bylo, nip2_bylo;
    Money wartosc_bylo;
    QChar tr3s_bylo = u' ';
    QChar powrotne_bylo = u'-';
    int stat_poz = 0;
    int old_id = 0; // the stored line that equals it, 0 none
};

struct PozycjeVue
{
    std::vector<PozycjaUe> c, d, e, f;
    std::vector<PozycjaUe> &sekcja(char s);
    const std::vector<PozycjaUe> &sekcja(char s) const;
};

// A number as the lines hold it: upper case, without blanks, dashes and
// underscores, so that one contractor is one number however typed.
QString normalizujNip(const QString &nip);

// Unchanged lines of C, D, E are hidden on the sheet and in printouts.
bool widoczna(char sekcja, const PozycjaUe &p);
int liczbaWidocznych(const std::vector<PozycjaUe> &s, char sekcja);

// The period's lines of C, D and E from the registers, in one query: per
// number and triangular flag, the basic register added and the correcting
// one subtracted, rounded to whole units (half away from zero), zero sums
// dropped, ordered by number and flag.
PozycjeVue pozycjeZRejestrow(db::Connection &f, TDate od, TDate do_);

// A stored line of vat_ue_t as the computation reads it.
struct LiniaZapisana
{
    int id = 0;
    char sekcja = 'C';
    QString nip, nip2, nip_bylo, nip2_bylo;
    Money wartosc, wartosc_bylo;
    bool tr3s = false, tr3s_bylo = false;
    QChar powrotne = u'-', powrotne_bylo = u'-';
};
std::vector<LiniaZapisana> wczytajLinie(db::Connection &f, int id_vue);

// A correction against the previous filing's lines: a previous line pairs
// with a current one of the same section only by the very same number
// (and, preferring them, the same flag and amount); lines without a
// number never pair. What is left of the previous filing takes the next
// unpaired current line or a line of its own with an empty after half.
void porownajZPoprzednia(PozycjeVue &p, const std::vector<LiniaZapisana> &poprzednie);
// A filing saved before: the current lines equal to a stored one keep it.
void dopasujZapisane(PozycjeVue &p, const std::vector<LiniaZapisana> &zapisane);
// Section F of a stored filing; `zPoprzedniej` copies each line into the
// before half, unchanged until edited (a correction's start).
std::vector<PozycjaUe> linieF(const std::vector<LiniaZapisana> &zapisane, bool zPoprzedniej);

// Something to report: a visible line in C, D, E, or (version 5) a
// changed line in F.
bool cosDoZgloszenia(const PozycjeVue &p, int wersja);

struct Walidacja
{
    QString blokada;     // C, D, E: the save is refused
    QString ostrzezenie; // F of a first filing: shown, the save goes on
};
Walidacja sprawdz(const PozycjeVue &p, int rok, bool korekta, int wersja);

// "Brak zmian (C, D, E)" for a correction with nothing to report, "Brak
// informacji (C, D, E)" for a first filing, the blocking message when
// there is one; empty when the label is hidden.
QString tekstJestCos(const PozycjeVue &p, const Walidacja &w, bool korekta, int wersja);

// The sum of the visible lines' amounts.
Money sumaSekcji(const PozycjeVue &p, char s);

// The attachment forms of version 3: lines beyond the 12 of the main form,
// 59 a form on /A and /B, 54 on /C.
struct Zalaczniki
{
    int a = 0, b = 0, c = 0;
};
Zalaczniki zalaczniki(const PozycjeVue &p);
// The correction form's pages: 6 lines of each section a page.
int stronyKorekty(const PozycjeVue &p);

// Everything "Edycja" computes for a row of the list.
struct EdycjaVue
{
    PozycjeVue p;
    std::optional<deklaracje::Podpis> podpis;
    Walidacja walidacja;
    bool cos = false;
    Zalaczniki zal;
    QString jestCos;
};
Wynik<EdycjaVue> wyliczEdycje(db::Connection &f, const OkresVue &o, const std::vector<deklaracje::WierszListy> &lista,
                              size_t wiersz, int wersja);

// The section F editor's warning on leaving a number: "Brak kodu kraju",
// "Brak cyfr NIPu", or "Niezgodny kod kraju" with "DE ≠ FR" when the
// other number holds another country; empty when sound.
struct UwagaNipu
{
    QString linia1, linia2;
};
UwagaNipu uwagaNipuF(const QString &nip, const QString &drugi, int rok);
// The F line as the editor leaves it: 0 when its halves are equal, else 2.
int statusLiniiF(const PozycjaUe &l);

// A stored filing for viewing and printing.
Wynik<PozycjeVue> wczytajPozycje(db::Connection &f, int id, int wersja);

} // namespace vimo::vatue
