#pragma once

// The installation's settings of the outside services, from the
// configuration store (section "konfiguracja"). Keys and defaults:
//   nbp_adres            the bank's table service
//   vies_adres           the VIES checkVat endpoint
//   gus_host, gus_port   the register look-up server ("80")
//   gus_klucz_dostepu    its access key (no default)
//   gus_klucz_sesji      its descrambling key (no default)
//   aktualizacje_adres   the maker's update folder (no default)
//   aktualizacje_klucz   PEM file of the maker's signing key (no default)
//   siec_ca              a CA bundle to trust instead of the system's

#include "aktualizacje.h"
#include "rejestr_firm.h"
#include "siec.h"

namespace vimo {
class Tdm;
}

namespace vimo::uslugi {

struct UstawieniaUslug
{
    UstawieniaSieci siec;
    QString nbp_adres;
    QString vies_adres;
    QString gus_host;
    QString gus_port;
    KluczeRejestru gus_klucze;
    UstawieniaAktualizacji aktualizacje;
};

QString domyslnyAdresNbp();

UstawieniaUslug czytaj_ustawienia_uslug(Tdm &dm);

} // namespace vimo::uslugi
