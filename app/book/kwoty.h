#pragma once

#include <kwota_pola.h>
#include <money.h>

#include <QChar>
#include <QString>

#include <optional>

namespace vimo::ksiega {

// Exact products of amounts, held to four places (a half away from zero,
// as every amount rounds), so that nothing passes through double.
// Throw std::range_error when the result leaves the Money range.
Money iloczyn(Money a, Money b);
Money iloraz(Money a, int64_t dzielnik);

// An amount in a currency converted by the rate per `przelicznik` units:
// the exact kwota * kurs / przelicznik rounded once to grosze, a half away
// from zero.
Money przelicz(Money kwota, Money kurs, int przelicznik);
// kwota * procent / 100 exact, rounded once to grosze.
Money procent(Money kwota, Money proc);
// The rate of a converted row as written to `kurs`: rate / unit count.
QString kursTekst(Money kurs, int przelicznik);
// The remark of a converted row: trim(remark + " " + trim(unit count + " "
// + code + "=" + rate text + " " + rate date text)), cut to 30 characters.
QString uwagaKursu(const QString &uwaga, int przelicznik, const QString &waluta, const QString &kursTxt,
                   const QString &dataTxt);

// One VAT-rate group of a sale or purchase: what the other two amounts
// become when one of them is left changed.
struct GrupaStawki
{
    Money netto, vat, brutto;
};
// Net typed: VAT at the rate, gross the sum.
GrupaStawki poNetto(Money netto, Money stawka);
// VAT typed by hand stays as typed; gross follows.
GrupaStawki poVat(Money netto, Money vat);
// Gross typed: split only while no net is entered.
GrupaStawki poBrutto(GrupaStawki g, Money brutto, Money stawka);
// The hint of a group: "Netto + VAT ≠ Brutto", "Netto * 23% ≠ VAT" or empty.
QString uwagaGrupy(const GrupaStawki &g, Money stawka);

// The cost form's amounts (wages, other expenses net and VAT, the two
// percentages) and what follows from them.
struct Koszty
{
    Money wynagr, netto, vat;
    Money proc_vat = Money::fromUnits(100);
    Money proc_pit = Money::fromUnits(100);
    bool tryb_ksiegi = true;
};
struct KosztyWynik
{
    Money proc_vat, proc_pit;  // as used: out of range gives 100
    Money vat_do_odl;          // deductible VAT
    Money netto_do_rej;        // net of the other expenses in the register
    Money vat_nieodl;          // VAT that may not be deducted
    Money suma_netto_inne;     // net plus, in book mode, the VAT not deducted
    Money suma_brutto;         // register gross
    Money k_inne;              // the book's other expenses
    Money netto_koszt;         // register net: wages + netto_do_rej
};
KosztyWynik oblicz(const Koszty &k);
// What a percentage box takes as it is typed: any amount with `miejsca`
// places, a place beyond them refused; the box's own rule caps the value.
kwoty::ZakresKwoty zakresProcentu(int miejsca);
// The number in a percentage box's text, read as the amount fields read
// one and rounded to `miejsca` places; zero when it reads as no amount.
Money liczbaProcentu(const QString &tekst, int miejsca);
// The percentage from a combo text: three places; out of its range 100.
Money procentVat(const QString &tekst);
Money procentPit(const QString &tekst);

// The percentage a description sets with "(V" or "(P" (`litera`)
// followed by digits: its value, or nullopt when the description holds no
// such token or the number is outside 0..100 (VAT) or above 0 up to 100
// (book share). A word that merely starts with the letter, such as
// "(VIES)", sets nothing.
std::optional<Money> procentZOpisu(const QString &opis, QChar litera);

} // namespace vimo::ksiega
