/*
 * Reads the scale row in force for a period and computes the tax on a base from it, using
 * fixed-point arithmetic with four decimals. The rounding helpers work on raw integers, and
 * products are formed in 128 bits so that large amounts do not overflow before the division. The
 * tax function relies on the loader having brought wolna into the range 0 to 4, since it indexes
 * the brackets with it unchecked.
 */
#include "skala_pit5.h"

#include <vimo/db/db.h>

#include <algorithm>
#include <string>

namespace vimo::pit5 {

namespace {

Money kwotaKolumny(const db::QueryResult &r, const std::string &k)
{
    return r.at(0, k).isNull() ? Money() : r.at(0, k).toMoney();
}

} // namespace

Money zaokraglij(Money x, int miejsc)
{
    if (miejsc >= 4)
        return x;
    // The divisor is the raw size of one unit at the wanted place. At 0 places it is 10000, so
    // 1234.50, raw 12345000, becomes 1235 units and then raw 12350000.
    int64_t d = 1;
    for (int i = miejsc; i < 4; ++i)
        d *= 10;
    return Money::fromWide(roundedQuotient(x.raw(), d) * d);
}

Money procentZ(Money a, Money procent)
{
    // 10^-8 exact, back to 10^-4 and divided by 100 in one step.
    return Money::fromWide(roundedQuotient(__int128(a.raw()) * procent.raw(), __int128(Money::kScale) * 100));
}

Money procentZ(Money a, Money procent, int miejsc)
{
    if (miejsc >= 4)
        return procentZ(a, procent);
    // The divisor grows by the digits dropped and wstecz puts them back as zeros. For 2 places
    // they are 10^8 and 100: 501.50 x 33.333 % gives 16716.4995, rounded to 16716 and scaled to
    // 167.16.
    __int128 d = __int128(Money::kScale) * 100;
    int64_t wstecz = 1;
    for (int i = miejsc; i < 4; ++i) {
        d *= 10;
        wstecz *= 10;
    }
    return Money::fromWide(roundedQuotient(__int128(a.raw()) * procent.raw(), d) * wstecz);
}

QString brakSkali()
{
    return QStringLiteral("Tabela stawek podatkowych jest pusta");
}

SkalaPodatku wczytajSkale(db::Connection &m, int rok, int mcKonca)
{
    SkalaPodatku s;
    const db::QueryResult r = m.query(
        "SELECT FIRST 1 * FROM skala_pit WHERE od_roku<:x_rok OR (od_roku=:x_rok AND COALESCE(od_mc, 1)<=:x_mc)"
        " ORDER BY od_roku DESC, COALESCE(od_mc, 1) DESC",
        db::Params{{"x_rok", rok}, {"x_mc", mcKonca}});
    if (r.empty())
        return s;
    for (size_t i = 0; i < 5; ++i) {
        s.doch_do[i] = kwotaKolumny(r, "doch_do" + std::to_string(i + 1));
        s.procent[i] = i == 0 ? Money() : kwotaKolumny(r, "procent" + std::to_string(i + 1));
    }
    s.stawkalin = kwotaKolumny(r, "liniowa");
    s.lim_zdr = kwotaKolumny(r, "lim_zdr");
    s.wolna = r.at(0, "wolna").isNull() ? 1 : r.at(0, "wolna").toInt();
    // Index 0 switches off the loss of the reducing amount, whatever the row says.
    if (rok <= 2016)
        s.wolna = 0;
    // A bracket index past the table's brackets limits nothing.
    s.wolna = std::clamp(s.wolna, 0, 4);
    s.stawki_ok = true;
    s.wlasnyRok = r.at(0, "od_roku").toInt() == rok;
    return s;
}

Money kwotaZmniejszajaca(const SkalaPodatku &s)
{
    return procentZ(s.doch_do[0], s.procent[1], 2);
}

Money podatekWgSkali(Money podstawa, const SkalaPodatku &s, bool liniowy, bool ulga)
{
    if (podstawa <= Money())
        return Money();
    if (liniowy)
        return procentZ(podstawa, s.stawkalin);
    // The last bracket with a bound takes every zloty above its lower
    // bound, so a scale whose last bound a base reaches still taxes it.
    size_t ostatni = 1;
    // With no bound set at all, bracket 1 remains the last one and taxes the whole base.
    for (size_t i = 1; i < 5; ++i)
        if (s.doch_do[i] > Money())
            ostatni = i;
    Money podatek;
    Money dolny;
    for (size_t i = 1; i <= ostatni; ++i) {
        const Money gorny = s.doch_do[i];
        const bool otwarty = i == ostatni;
        if (podstawa <= dolny)
            break;
        // A closed bracket takes only its own width. For 100000 with bounds 85528 and open above,
        // at 17 % and 32 %, the parts are 85528 and 14472, giving 14539.76 + 4631.04 = 19170.80.
        const Money czesc = otwarty || podstawa < gorny ? podstawa - dolny : gorny - dolny;
        if (czesc > Money())
            podatek += procentZ(czesc, s.procent[i]);
        // The maximum keeps the lower bound from moving back when a bracket in the middle has no
        // bound.
        dolny = std::max(dolny, gorny);
    }
    const Money granica = s.doch_do[size_t(s.wolna)];
    const bool wolnaUtracona = s.wolna > 0 && granica > Money() && podstawa > granica;
    if (ulga && !wolnaUtracona) {
        // A base within the tax-free bound owes exactly 0, without depending on how the reducing
        // amount was rounded.
        if (podstawa <= s.doch_do[0])
            return Money();
        podatek -= kwotaZmniejszajaca(s);
    }
    return std::max(podatek, Money());
}

} // namespace vimo::pit5
