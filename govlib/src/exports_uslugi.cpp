// Exports of the e-service operations: argument conversion and the out-values
// of each contract; the work is in fw::uslugi.

#include "fiskwire.h"

#include "frame.h"
#include "uslugi.h"

namespace {

// Fills the struct by position, with the e-mail last. All six parameters have the same type, so a
// swapped pair at a call compiles without complaint; keep the order in step with DaneAut and with
// both callers, jpkPodpiszAut and jpkMicroPodpisz.
fw::uslugi::DaneAut daneAut(const char16_t *nip, const char16_t *imie, const char16_t *nazwisko,
                            const char16_t *dataUr, const char16_t *kwota, const char16_t *email)
{
    return {fw::doUtf8(nip), fw::doUtf8(imie), fw::doUtf8(nazwisko), fw::doUtf8(dataUr), fw::doUtf8(kwota),
            fw::doUtf8(email)};
}

} // namespace

extern "C" {

FISKWIRE_API int32_t edekWyslij(const char16_t *APlikDek, int32_t ABramkaTestowa, int32_t APodpis, char16_t **ARefId,
                                int32_t *AStatus, char16_t **AStatusOpis)
{
    return fw::chronione("edekWyslij", int32_t(3), [&] {
        std::string refId, opis;
        int32_t status = 0;
        const int32_t r = fw::uslugi::edekWyslij(fw::doUtf8Opcja(APlikDek), ABramkaTestowa != 0, APodpis != 0, refId,
                                                 status, opis);
        // The out-values are written only on result 0. After any other result the caller's
        // variables keep their old contents, so the result has to be checked before they are read
        // or freed. AStatus may be null when the number is not wanted.
        if (r == 0) {
            fw::ustawWyjscie(ARefId, refId);
            fw::ustawWyjscie(AStatusOpis, opis);
            if (AStatus)
                *AStatus = status;
        }
        return r;
    });
}

FISKWIRE_API int32_t edekPobierzUPO(const char16_t *ARefId, int32_t ABramkaTestowa, const char16_t *APlikWyj,
                                    int32_t *AStatus, char16_t **AStatusOpis)
{
    return fw::chronione("edekPobierzUPO", int32_t(3), [&] {
        std::string opis;
        int32_t status = 0;
        const int32_t r = fw::uslugi::edekPobierzUPO(fw::doUtf8Opcja(ARefId), ABramkaTestowa != 0,
                                                     fw::doUtf8Opcja(APlikWyj), status, opis);
        // The same contract as edekWyslij: status and description reach the caller only with
        // result 0, and a null AStatus is skipped.
        if (r == 0) {
            fw::ustawWyjscie(AStatusOpis, opis);
            if (AStatus)
                *AStatus = status;
        }
        return r;
    });
}

// The same routine as jpkPodpisz2 with ADoraznie fixed to false, so a change in jpkPodpiszWew
// affects both exports.
FISKWIRE_API int32_t jpkPodpisz(const char16_t *APlikWej, int32_t ACertyfikat, int32_t ATestowa,
                                const char16_t *ACertSerialNo)
{
    return fw::chronione("jpkPodpisz", int32_t(3), [&] {
        return fw::uslugi::jpkPodpiszWew(fw::doUtf8Opcja(APlikWej), ACertyfikat, ATestowa != 0, false,
                                         fw::doUtf8Opcja(ACertSerialNo));
    });
}

FISKWIRE_API int32_t jpkPodpisz2(const char16_t *APlikWej, int32_t ACertyfikat, int32_t ATestowa, int32_t ADoraznie,
                                 const char16_t *ACertSerialNo)
{
    return fw::chronione("jpkPodpisz2", int32_t(3), [&] {
        return fw::uslugi::jpkPodpiszWew(fw::doUtf8Opcja(APlikWej), ACertyfikat, ATestowa != 0, ADoraznie != 0,
                                         fw::doUtf8Opcja(ACertSerialNo));
    });
}

FISKWIRE_API int32_t jpkPodpiszAut(const char16_t *APlikWej, int32_t ATestowa, int32_t ADoraznie,
                                   const char16_t *ADaNip, const char16_t *ADaImie, const char16_t *ADaNazwisko,
                                   const char16_t *ADaData, const char16_t *ADaKwota)
{
    return fw::chronione("jpkPodpiszAut", int32_t(3), [&] {
        // This signature has no e-mail argument, so daneAut gets a null pointer in its place;
        // jpkMicroPodpisz passes a real one.
        return fw::uslugi::jpkPodpiszAut(fw::doUtf8Opcja(APlikWej), ATestowa != 0, ADoraznie != 0,
                                         daneAut(ADaNip, ADaImie, ADaNazwisko, ADaData, ADaKwota, nullptr));
    });
}

// Forwards with AWeryfPodpis = 0. It needs no fw::chronione of its own, since jpkWyslij2 does all
// the work inside one, under its own name.
FISKWIRE_API int32_t jpkWyslij(const char16_t *APlik, int32_t ATestowa, char16_t **ANrRef)
{
    return jpkWyslij2(APlik, ATestowa, 0, ANrRef);
}

FISKWIRE_API int32_t jpkWyslij2(const char16_t *APlik, int32_t ATestowa, int32_t AWeryfPodpis, char16_t **ANrRef)
{
    return fw::chronione("jpkWyslij2", int32_t(3), [&] {
        std::string nrRef;
        const int32_t r = fw::uslugi::jpkWyslij2(fw::doUtf8Opcja(APlik), ATestowa != 0, AWeryfPodpis != 0, nrRef);
        // Result 200 hands over the number even when it is empty; result 0 does so only when there
        // is one. With 0 and an empty number, or with any other code such as 3, ANrRef stays as
        // the caller left it.
        if (r == 200 || (r == 0 && !nrRef.empty()))
            fw::ustawWyjscie(ANrRef, nrRef);
        return r;
    });
}

// The reference number comes first and the output file second, while jpkMicroPobierzUPO takes them
// the other way round. Both are plain text pointers, so a mix-up compiles.
FISKWIRE_API int32_t jpkPobierzUPO(const char16_t *ANrRef, const char16_t *APlikWyj, int32_t ATestowa)
{
    return fw::chronione("jpkPobierzUPO", int32_t(2), [&] {
        return fw::uslugi::jpkPobierzUPO(fw::doUtf8Opcja(ANrRef), fw::doUtf8Opcja(APlikWyj), ATestowa != 0);
    });
}

FISKWIRE_API int32_t jpkMicroPodpisz(const char16_t *APlikWej, const char16_t *APlikWyj, const char16_t *ANip,
                                     const char16_t *AImie, const char16_t *ANazwisko, const char16_t *ADataUr,
                                     const char16_t *AKwota, const char16_t *AEmail)
{
    return fw::chronione("jpkMicroPodpisz", int32_t(1), [&] {
        return fw::uslugi::jpkMicroPodpisz(fw::doUtf8Opcja(APlikWej), fw::doUtf8Opcja(APlikWyj),
                                           daneAut(ANip, AImie, ANazwisko, ADataUr, AKwota, AEmail));
    });
}

FISKWIRE_API int32_t jpkMicroWyslij(const char16_t *APlikJpk, int32_t ABramkaTestowa, char16_t **ARefId,
                                    int32_t *AStatusNo, char16_t **AStatusOpis)
{
    return fw::chronione("jpkMicroWyslij", int32_t(2), [&] {
        // Optional texts tell "not set" from "set but empty": an empty text that was set still
        // reaches the caller, one never set leaves the caller's pointer alone.
        std::optional<std::string> refId, opis;
        int32_t status = 0;
        const int32_t r = fw::uslugi::jpkMicroWyslij(fw::doUtf8Opcja(APlikJpk), ABramkaTestowa != 0, refId, status,
                                                     opis);
        if (refId)
            fw::ustawWyjscie(ARefId, *refId);
        if (opis)
            fw::ustawWyjscie(AStatusOpis, *opis);
        // Unlike edekWyslij, the out-values here do not depend on the result: whatever r is, the
        // status is written, and it is 0 when the routine did not set it. A failed send can thus
        // still hand back a reference number or a description.
        if (AStatusNo)
            *AStatusNo = status;
        return r;
    });
}

FISKWIRE_API int32_t jpkMicroPobierzUPO(const char16_t *APlikWyj, const char16_t *ARefId, int32_t ABramkaTestowa,
                                        int32_t *AStatusNo, char16_t **AStatusOpis)
{
    return fw::chronione("jpkMicroPobierzUPO", int32_t(2), [&] {
        std::optional<std::string> opis;
        int32_t status = 0;
        const int32_t r = fw::uslugi::jpkMicroPobierzUPO(fw::doUtf8Opcja(APlikWyj), fw::doUtf8Opcja(ARefId),
                                                         ABramkaTestowa != 0, status, opis);
        // As in jpkMicroWyslij, the description is passed on whenever it was set and the status
        // whatever the result, so both can accompany a failure code.
        if (opis)
            fw::ustawWyjscie(AStatusOpis, *opis);
        if (AStatusNo)
            *AStatusNo = status;
        return r;
    });
}

FISKWIRE_API uint32_t mfSprawdzVAT(const char16_t *ANip)
{
    return fw::chronione("mfSprawdzVAT", uint32_t(4), [&] { return fw::uslugi::mfSprawdzVAT(fw::doUtf8Opcja(ANip)); });
}

} // extern "C"
