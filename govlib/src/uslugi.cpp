// The e-service operations behind the exports: the UTF-8 arguments of the
// frame handed to the service units.

#include "uslugi.h"

#include "bramka_edek.h"
#include "frame.h"
#include "jpk_micro.h"
#include "jpk_przygotowanie.h"
#include "jpk_wysylka.h"
#include "podpis.h"
#include "status_vat.h"

namespace fw::uslugi {

// The fw:: qualifier is needed: without it the name would find this function first, and the call
// would recurse.
int32_t edekWyslij(const Tekst &plikDek, bool bramkaTestowa, bool podpis, std::string &refId, int32_t &status,
                   std::string &statusOpis)
{
    return fw::edekWyslij(plikDek.value_or(std::string()), bramkaTestowa, podpis, refId, status, statusOpis);
}

int32_t edekPobierzUPO(const Tekst &refId, bool bramkaTestowa, const Tekst &plikWyj, int32_t &status,
                       std::string &statusOpis)
{
    return fw::edekPobierzUPO(refId.value_or(std::string()), bramkaTestowa, plikWyj.value_or(std::string()), status,
                              statusOpis);
}

// Signs with a certificate: the signing step is handed to JpkPodpiszWew as a callback that takes
// the input and output paths.
int32_t jpkPodpiszWew(const Tekst &plikWej, int32_t certyfikat, bool testowa, bool doraznie, const Tekst &serial)
{
    OpcjeJpk o;
    o.testowa = testowa;
    o.dorazne = doraznie;
    o.certyfikat = certyfikat;
    // Captures copies, so the callback does not depend on the lifetime of the serial argument.
    o.podpisz = [certyfikat, serial](const std::string &wejscie, const std::string &wyjscie) {
        return fw::edekPodpisz(wejscie, wyjscie, certyfikat, serial);
    };
    return JpkPodpiszWew(plikWej.value_or(std::string()), o);
}

// Same preparation as jpkPodpiszWew, but with authorisation data in place of a certificate:
// podpisz and certyfikat keep their defaults. The e-mail in dane is not passed on.
int32_t jpkPodpiszAut(const Tekst &plikWej, bool testowa, bool doraznie, const DaneAut &dane)
{
    OpcjeJpk o;
    o.testowa = testowa;
    o.dorazne = doraznie;
    o.daneAut = DaneAutJpk{dane.nip, dane.imie, dane.nazwisko, dane.dataUr, dane.kwota};
    return JpkPodpiszWew(plikWej.value_or(std::string()), o);
}

int32_t jpkWyslij2(const Tekst &plik, bool testowa, bool weryfPodpis, std::string &nrRef)
{
    return fw::jpkWyslij2(plik.value_or(std::string()), testowa, weryfPodpis, nrRef);
}

int32_t jpkPobierzUPO(const Tekst &nrRef, const Tekst &plikWyj, bool testowa)
{
    return fw::jpkPobierzUPO(nrRef.value_or(std::string()), plikWyj.value_or(std::string()), testowa);
}

// The paths go on as optionals, so null stays distinct from empty here, unlike in the other
// operations. This is also the one that uses the e-mail.
int32_t jpkMicroPodpisz(const Tekst &plikWej, const Tekst &plikWyj, const DaneAut &dane)
{
    return fw::jpkMicroPodpisz(plikWej, plikWyj, DaneMicro{dane.nip, dane.imie, dane.nazwisko, dane.dataUr, dane.kwota, dane.email});
}

int32_t jpkMicroWyslij(const Tekst &plikJpk, bool bramkaTestowa, std::optional<std::string> &refId,
                       int32_t &statusNo, std::optional<std::string> &statusOpis)
{
    // A local optional shows whether a status was set at all; without one, statusNo keeps the
    // caller's value.
    std::optional<int32_t> status;
    const int32_t r = fw::jpkMicroWyslij(plikJpk.value_or(std::string()), bramkaTestowa, refId, status, statusOpis);
    if (status)
        statusNo = *status;
    return r;
}

int32_t jpkMicroPobierzUPO(const Tekst &plikWyj, const Tekst &refId, bool bramkaTestowa, int32_t &statusNo,
                           std::optional<std::string> &statusOpis)
{
    // As in jpkMicroWyslij, statusNo is written only when the gateway unit gave a status.
    std::optional<int32_t> status;
    const int32_t r = fw::jpkMicroPobierzUPO(plikWyj.value_or(std::string()), refId.value_or(std::string()), bramkaTestowa,
                                             status, statusOpis);
    if (status)
        statusNo = *status;
    return r;
}

// A null number becomes an empty text, which has no ten digits and so gives 2 without a request.
uint32_t mfSprawdzVAT(const Tekst &nip)
{
    return fw::mfSprawdzVAT(nip.value_or(std::string()));
}

} // namespace fw::uslugi
