#include "plan_amortyzacji.h"

#include "tdm.h"

#include <kwoty_kolumn.h>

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

namespace {

// The revalued columns of the asset's row.
constexpr DecimalColumn kKolumnaAkt{13, 2};

// x × coefficient exactly in grosze, as iloczyn2 rounds it.
__int128 groszeIloczynu(__int128 x, Money wsp)
{
    return roundedQuotient(x * wsp.raw(), static_cast<__int128>(Money::kScale) * Money::kScale / 100);
}

} // namespace

QString uwagaWartosciAkt(const DanePlanu &d)
{
    return groszePozaKolumna(groszeIloczynu(d.wart_pocz.raw(), d.wsp), QStringLiteral("wart_pocz_akt"), kKolumnaAkt);
}

QString uwagaUmorzeniaAkt(const DanePlanu &d)
{
    const __int128 umorzenie = static_cast<__int128>(d.umorz.raw()) + d.umorz_1.raw();
    return groszePozaKolumna(groszeIloczynu(umorzenie, d.wsp), QStringLiteral("umorz_akt"), kKolumnaAkt);
}

QString uwagaPlanu(const DanePlanu &d)
{
    const QString w = uwagaWartosciAkt(d);
    return w.isEmpty() ? uwagaUmorzeniaAkt(d) : w;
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
