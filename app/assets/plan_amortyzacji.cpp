#include "plan_amortyzacji.h"

#include "tdm.h"

#include <QDate>

#include <stdexcept>

namespace vimo::srodki {

Money iloczyn2(Money x, Money y)
{
    return productOrThrow(x, y, 1, 2);
}

Money kwotaMiesieczna(Money stawka, Money wartosc)
{
    return productOrThrow(stawka, wartosc, 1200, 2);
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
        // An empty date lies before every month. An asset depreciates to the
        // end of the month it leaves in, a withdrawal on the first included.
        const bool aktywny = d.data_przyj < pierwszy && (!jestWycof || d.data_wycof >= pierwszy);
        Money k;
        if (aktywny)
            k = p.kwm < reszta ? p.kwm : reszta;
        p.k[static_cast<size_t>(m - 1)] = k;
        p.kwr += k;
    }
    return p;
}

} // namespace vimo::srodki
