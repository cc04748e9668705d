#include "plan_amortyzacji.h"

#include "tdm.h"

#include <QDate>

namespace vimo::srodki {

namespace {

// a / b rounded towards minus infinity: the first step of the program's
// rounding, which then looks only at the four places kept.
int64_t podloga(__int128 a, __int128 b)
{
    __int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return static_cast<int64_t>(q);
}

} // namespace

Money iloczyn2(Money x, Money y)
{
    const __int128 p = static_cast<__int128>(x.raw()) * y.raw();
    return Tdm::myround(Money::fromRaw(podloga(p, Money::kScale)), 2);
}

Money kwotaMiesieczna(Money stawka, Money wartosc)
{
    const __int128 p = static_cast<__int128>(stawka.raw()) * wartosc.raw();
    return Tdm::myround(Money::fromRaw(podloga(p, static_cast<__int128>(Money::kScale) * 1200)), 2);
}

Plan wylicz(const DanePlanu &d, int rok)
{
    Plan p;
    p.wpzakt = iloczyn2(d.wart_pocz, d.wsp);
    p.umzakt = iloczyn2(d.umorz + d.umorz_1, d.wsp);
    p.kwm = kwotaMiesieczna(d.stawka, p.wpzakt);
    const bool jestPrzyj = d.data_przyj.dayNumber() >= 1;
    const bool jestWycof = d.data_wycof.dayNumber() >= 1;
    int b = 0;
    if (jestPrzyj && d.data_przyj.toQDate().year() >= rok)
        b = d.data_przyj.toQDate().month();
    for (int m = 1; m <= 12; ++m) {
        Money reszta = (p.wpzakt - p.umzakt) - p.kwm * (m - 1 - b);
        if (reszta.isNegative())
            reszta = Money();
        const TDate pierwszy = TDate::fromYmd(rok, m, 1);
        // An empty date lies before every month.
        const bool aktywny = d.data_przyj < pierwszy && (!jestWycof || d.data_wycof > pierwszy);
        Money k;
        if (aktywny)
            k = p.kwm < reszta ? p.kwm : reszta;
        p.k[static_cast<size_t>(m - 1)] = k;
        p.kwr += k;
    }
    return p;
}

} // namespace vimo::srodki
