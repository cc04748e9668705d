/*
 * Reads the outside services' settings from one section of the configuration store, trimming each
 * value. The bank's and the VIES addresses and the register's port have defaults; the others come
 * back empty when not set.
 */
#include "ustawienia_uslug.h"

#include "vies.h"

#include <tdm.h>

namespace vimo::uslugi {

QString domyslnyAdresNbp()
{
    return QStringLiteral("https://static.nbp.pl/dane/kursy/xml");
}

UstawieniaUslug czytaj_ustawienia_uslug(Tdm &dm)
{
    const QString sekcja = QStringLiteral("konfiguracja");
    auto czytaj = [&](const char *klucz, const QString &domyslna = {}) {
        return dm.konfiguracja_czytaj(sekcja, QString::fromLatin1(klucz), domyslna).trimmed();
    };
    UstawieniaUslug u;
    u.siec.plikCa = czytaj("siec_ca");
    u.nbp_adres = czytaj("nbp_adres", domyslnyAdresNbp());
    u.vies_adres = czytaj("vies_adres", domyslnyAdresVies());
    u.gus_host = czytaj("gus_host");
    u.gus_port = czytaj("gus_port", QStringLiteral("80"));
    u.gus_klucze.dostepu = czytaj("gus_klucz_dostepu").toLatin1();
    u.gus_klucze.sesji = czytaj("gus_klucz_sesji").toLatin1();
    u.aktualizacje.adres = czytaj("aktualizacje_adres");
    u.aktualizacje.kluczPubliczny = czytaj("aktualizacje_klucz");
    // Copied once the CA file has been read, so that update downloads use the same network
    // settings as the other services.
    u.aktualizacje.siec = u.siec;
    return u;
}

} // namespace vimo::uslugi
