#pragma once

#include "ksiegowanie.h"
#include "kwoty.h"

#include <array>
#include <optional>
#include <vector>

namespace vimo::ksiega {

// What the entry forms hold when OK is pressed, as plain values, and the
// posting each of them makes. The forms fill these from their controls;
// tests fill them directly.

struct Kontrahent
{
    QString nazwa, adres, nip;
};

// The currency group of a form.
struct Waluta
{
    bool przeliczaj = false; // the group is visible and "Księguj z zastosowaniem w/w kursu" is ticked
    QString kod = QStringLiteral("EUR");
    int przelicznik = 1;
    Money kurs_kpr = Money::fromUnits(1);
    Money kurs_rej = Money::fromUnits(1);
    TDate data_kpr, data_rej; // the rate tables' dates
};

// A JPK marker column of the register row and whether it is set.
using Znaczniki = std::vector<std::pair<QString, bool>>;

// The form's mode: 'K' new from the book, '3' new in the register, '4'
// edit of register row id_pozvat.
struct Tryb
{
    char wariant = 'K';
    raktywna_ksiega ksiega;
    TDate data_kpr;          // book mode: the event date
    int id_pozvat = 0;       // '4'
    TDate stara_data;        // '4': the VAT date before the edit
    int war_rej = 0;         // 0 basic, 2 correcting, 4 waiting
};

// ---- sale ----

struct Redukcja
{
    int id = 0;
    // The reduced row's amounts.
    std::array<Money, 3> netto{}, vat{};
    Money v0, zw, exp, wue, pjn, ptk, marza, br;
};

struct Sprzedaz
{
    Tryb tryb;
    TDate data_vat, data_sprz, data_wyst;
    QString dowod, opis, uwagi_pit, uwagi, uwagi_vat, rd;
    Kontrahent kontrahent;
    TDate termin, data_zapl, zd_zdnia, zd_term;
    std::array<Money, 3> stawki{};
    std::array<GrupaStawki, 3> grupy{};
    Money v0, zw, exp, wue, pjn, pjn_usl, ptk, noV, marza, pusta;
    bool art100 = false, art129 = false, tr3str = false, mpp = false;
    Waluta waluta;
    QString maska;
    Znaczniki znaczniki;
    std::optional<Redukcja> redukcja; // "Skorygować" ticked
};

Money sumaNetto(const Sprzedaz &s);
Money sumaVat(const Sprzedaz &s);
Money sumaBrutto(const Sprzedaz &s);
// Why the ticked reduction cannot be made, or nullopt. The reduced row
// must keep its amounts and its gross in step: a new sale with a
// not-subject or negative amount, an amount above the reduced row's, or a
// converted one, would not.
std::optional<QString> bladRedukcji(const Sprzedaz &s);
// Why an entry with no contractor, no document number and no amount at all
// cannot be posted, or nullopt when it has any of them.
std::optional<QString> bladPustegoZapisu(const Sprzedaz &s);
// Throws std::invalid_argument with the text of bladPustegoZapisu or
// bladRedukcji.
Zlecenie zlecenie(const Sprzedaz &s);

// ---- book-only sale ----

// A sale into the book alone: no contractor, no register row; due and
// payment dates are the event date.
struct SprzedazKsiegi
{
    raktywna_ksiega ksiega;
    TDate data_kpr;
    QString dowod, opis;
    Money kwota;
};
Zlecenie zlecenie(const SprzedazKsiegi &s);

// ---- costs ----

struct KosztyDokument
{
    Tryb tryb;
    TDate data_vat, data_zaku, data_wply;
    QString dowod, opis, uwagi_pit, uwagi, uwagi_vat, rd;
    Kontrahent kontrahent;
    TDate termin, data_zapl, zd_zdnia, zd_term;
    Koszty kwoty;
    Money pusta;
    int odl_vat = 1; // turnover button 1..3; 4 "NIE zapisywać do rejestru VAT" (book mode)
    Waluta waluta;
    QString maska;
    Znaczniki znaczniki;
};
Zlecenie zlecenie(const KosztyDokument &k);

// ---- purchase ----

struct Zakup
{
    Tryb tryb;
    TDate data_vat, data_zaku, data_wply;
    QString dowod, opis, uwagi_pit, uwagi, uwagi_vat, rd;
    Kontrahent kontrahent;
    TDate termin, data_zapl, zd_zdnia, zd_term;
    std::array<Money, 3> stawki{};
    std::array<GrupaStawki, 3> grupy{};
    Money nV0, vV0, nVnoV, marza, pusta;
    bool nie_do_rejestru = false;     // "NIE zapisywać do rejestru zakupów VAT"
    // Incidental costs (true) or other expenses, and their VAT row.
    Money nK, vK;
    bool koszty = false;              // "Koszty" ticked
    bool koszty_uboczne = true;
    bool koszty_bez_rejestru = false; // "NIE zapisywać do rejestru VAT"
    int odl_vat_k = 1;
    Waluta waluta;
    QString maska;
    Znaczniki znaczniki;
};
Money sumaNetto(const Zakup &z);
Money sumaBrutto(const Zakup &z);
std::optional<QString> bladPustegoZapisu(const Zakup &z);
// Throws std::invalid_argument with the text of bladPustegoZapisu.
Zlecenie zlecenie(const Zakup &z);

// ---- multi-line purchase ----

struct ZakupMix
{
    raktywna_ksiega ksiega;
    TDate data_kpr, data_vat, data_zaku, data_wply;
    bool oczekuje = false;
    int war_rej = 0;
    QString dowod, opis, uwagi_pit, uwagi, uwagi_vat, rd;
    Kontrahent kontrahent;
    TDate termin, data_zapl;
    std::array<Money, 3> stawki{};
    // Purchase: net and VAT of A, B, C, 0 %, and the net without VAT.
    Money na, va, nb, vb, nc, vc, nV0, vV0, nVnoV;
    bool nie_do_rejestru = false;  // "NIE zapisywać do rejestru zakupów VAT"
    // Costs: incidental purchase costs and other expenses.
    Money nK, vK, npw, vpw;
    bool koszty_bez_rejestru = false; // RadioButton4
    int odl_vat_k = 1;
    // Other transactions: WNT, import of goods, import of services, point 5, points 7 and 8.
    std::array<Money, 5> nT{}, vT{};
    Money vndo;
    Money pusta;
    bool tr3str = false, art28b = false, pjn8 = false;
    int odl_vat_t = 1;
    Waluta waluta;
    QString maska;
    Znaczniki znaczniki; // the purchase markers
};
Zlecenie zlecenie(const ZakupMix &m);

// ---- stock-taking ----

// A stock-taking row: not a book entry (coto 99 opening, 98 current), its
// value in the purchase column, numbered like any row of the book.
struct Remanent
{
    raktywna_ksiega ksiega;
    bool otwierajacy = false;
    TDate data;
    QString dowod, opis;
    Money wartosc;
    // A change of row id_zmiany instead of a new row; the book is renumbered
    // from the earlier of the two dates only when the date moves.
    int id_zmiany = 0;
    TDate stara_data;
};
Zlecenie zlecenie(const Remanent &r);

} // namespace vimo::ksiega
