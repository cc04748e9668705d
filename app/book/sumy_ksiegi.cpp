/*
 * Prepares what the book's summary window shows: the period's sums, the list of captions with
 * amounts, the titles, and the ids of the chosen books as text or as a list. Sums come either from
 * the database through sumyPodsumowania or from rows already at hand through sumyWierszy, and
 * pozycjePodsumowania turns both alike into the displayed items.
 */
#include "sumy_ksiegi.h"

#include <zest_pdt.h>

#include <QDate>
#include <QStringList>

namespace vimo::ksiega {

namespace {

// Just under one grosz, so that 0.01 already counts as an amount.
const Money kProg = Money::fromRaw(90); // 0.009

printing::rpozycja pozycja(const char *opis, Money m)
{
    printing::rpozycja p;
    p.opis = QString::fromUtf8(opis);
    // The window takes reals; the sums themselves were kept exact.
    p.wart = m.toDouble();
    p.poprz = 2;
    return p;
}

} // namespace

printing::tlista pozycjePodsumowania(const SumyKsiegi &s, int rok)
{
    printing::tlista l{
        pozycja("Sprzedaż", s.sprzedaz),
        pozycja("Przych.pozost.", s.przychod),
        pozycja("Razem przych.", s.razemPrzychod()),
        pozycja("-", {}),
        pozycja("Zakup", s.zakup),
        pozycja("Koszty ub.", s.k_uboczny),
        pozycja("-", {}),
        pozycja("Wynagrodzenia", s.k_wynagr),
        pozycja("Pozost.wydatki", s.k_inne),
        pozycja("Razem wydatki", s.razemWydatki()),
        pozycja("-", {}),
        pozycja(" [pusta]", s.pusta),
        pozycja(" K. B+R kwota", s.ulga_bir),
    };
    // The cuts count from the top. Up to 2016 the first 11 items stay, the closing separator among
    // them. Later years show all 13 if either of the last two amounts reaches the threshold,
    // otherwise 10, without that separator.
    if (rok <= 2016)
        l.resize(11);
    else if (s.pusta.abs() < kProg && s.ulga_bir.abs() < kProg)
        l.resize(10);
    return l;
}

QString tytulPodsumowania(bool miesiac, int rok, int mc, bool wszystkieKsiegi)
{
    return (miesiac ? QStringLiteral("Podsumowanie miesiąca ") : QStringLiteral("Podsumowanie do końca miesiąca "))
           + printing::nazwaMiesiaca(mc).trimmed() + u' ' + QString::number(rok) + QStringLiteral("r.")
           + (wszystkieKsiegi ? QStringLiteral(" (Wszystkie księgi) ") : QString());
}

SumyKsiegi sumyPodsumowania(db::Connection &f, const std::vector<int> &ksiegi, bool miesiac, int rok, int mc)
{
    const TDate pierwszy = TDate::fromYmd(rok, mc, 1);
    // The day before the next month's first, so month lengths and leap years need no table:
    // February 2024 gives 29.
    const TDate ostatni = TDate::fromQDate(pierwszy.toQDate().addMonths(1)) - 1;
    return sumyKsiag(f, ksiegi, miesiac ? pierwszy : TDate::fromYmd(rok, 1, 1), ostatni);
}

SumyKsiegi sumyWierszy(const std::vector<WierszDruku> &wiersze)
{
    // The rows shown are summed as shown, stock-takings included.
    SumyKsiegi s;
    for (const auto &w : wiersze)
        s.dodaj(w);
    return s;
}

bool pytacOKsiegi(size_t ileKsiag, bool przefiltrowana, bool takzePoFiltrze)
{
    // A single book leaves nothing to choose; with several, a filtered view asks only when
    // `takzePoFiltrze` is set.
    return ileKsiag > 1 && (takzePoFiltrze || !przefiltrowana);
}

QString idKsiag(const arlista_qx &ksiegi)
{
    QStringList l;
    for (const auto &k : ksiegi)
        l << QString::number(k.id_ks);
    return l.join(QStringLiteral(", "));
}

std::vector<int> idKsiagLista(const arlista_qx &ksiegi)
{
    std::vector<int> w;
    for (const auto &k : ksiegi)
        w.push_back(k.id_ks);
    return w;
}

QString tytulDochodu(const raktywna_ksiega &ksiega, bool wszystkie)
{
    return wszystkie ? QStringLiteral("Wszystkie księgi")
                     : QStringLiteral("Księga: \"") + ksiega.nazwa.trimmed() + u'"';
}

} // namespace vimo::ksiega
