/*
 * Normalises the currency code and hands it to a KursyNbp built for this one call; the settings
 * are read only when the code is not PLN.
 */
#include "kurs_waluty.h"

#include "kursy_nbp.h"
#include "ustawienia_uslug.h"

#include <sciezki.h>
#include <tdm.h>

namespace vimo::uslugi {

rwaluta_info get_kurs(const QString &waluta, TDate data)
{
    // KursyNbp compares codes exactly after trimming, so " eur " has to become "EUR" here to
    // match.
    const QString kod = waluta.trimmed().toUpper();
    if (kod == QLatin1String("PLN"))
        return KursyNbp(QString(), QString(), nr_stacji).get_kurs(kod, data);
    const UstawieniaUslug u = czytaj_ustawienia_uslug(dm());
    return KursyNbp(u.nbp_adres, katalogProgramu(), nr_stacji, u.siec).get_kurs(kod, data);
}

} // namespace vimo::uslugi
