// The library's C interface: initialisation, texts, certificates, signing and
// validation. Each export converts its arguments and runs the internal routine
// inside fw::chronione, so no exception leaves the library.

#include "fiskwire.h"

#include "cert.h"
#include "crypto.h"
#include "frame.h"
#include "http_transport.h"
#include "podpis.h"
#include "weryfikacja.h"

extern "C" {

FISKWIRE_API uint32_t edekInicjuj(uint32_t AWinHandle, uint32_t ATransport, uint32_t ARodzajSHA)
{
    return fw::chronione("edekInicjuj", uint32_t(1), [&] {
        fw::Stan &s = fw::stan();
        // Only 2 selects OpenSSL; any other value, 0 included, selects WinHTTP.
        s.restTransport = ATransport == 2 ? fw::TRANSPORT_OPENSSL : fw::TRANSPORT_WINHTTP;
        fw::WczytajKonfig();
        fw::przekierujKomunikatyXml();
        s.appHwnd = AWinHandle;
        const bool zwiazane = fw::WczytajNCrypt();
        // Only 2 selects SHA-256, any other value SHA-1. WczytajNCrypt returns true in every case,
        // so the argument alone decides. The choice holds for later digests and signatures, until
        // another call changes it.
        s.uzyjSHA256 = ARodzajSHA == 2 && zwiazane;
        // Set last, so that the check in crypto.cpp lets digests and signatures through only once
        // the configuration and the choice of SHA are in place.
        s.zainicjowana = true;
        fw::GMDebugLnF("edekInicjuj - transport: %d, SHA-256: %s", int(s.restTransport),
                       fw::GMBoolToStr(s.uzyjSHA256 ? -1 : 0).c_str());
        return uint32_t(1);
    });
}

FISKWIRE_API void edekPrzerwij(int32_t APrzerwij)
{
    // Only an atomic flag, nothing else of the library's state: safe from
    // any thread while another call runs (the transfer logs its own end).
    fw::przerwijPolaczenia(APrzerwij != 0);
}

FISKWIRE_API const char16_t *edekOstatniBladTekst(void)
{
    return fw::ostatniBladUtf16();
}

FISKWIRE_API void edekZwolnijTekst(char16_t *ATekst)
{
    fw::zwolnijTekst(ATekst);
}

FISKWIRE_API int32_t edekCertyfikatIlosc(void)
{
    return fw::chronione("edekCertyfikatIlosc", int32_t(0), [] { return fw::edekCertyfikatIlosc(); });
}

// Returns the length in UTF-16 units, not in the bytes of the internal UTF-8 text: "Łódź" gives 4,
// though it takes 7 bytes. An index out of range returns 0 and leaves ARes untouched; an empty
// field returns 0 too, but does go through ustawWyjscie.
FISKWIRE_API int32_t edekCertyfikatDane(int32_t AIndex, int32_t ADane, char16_t **ARes)
{
    return fw::chronione("edekCertyfikatDane", int32_t(0), [&] {
        const std::optional<std::string> tekst = fw::edekCertyfikatDane(AIndex, ADane);
        if (!tekst)
            return int32_t(0);
        fw::ustawWyjscie(ARes, *tekst);
        return int32_t(fw::doUtf16(*tekst).size());
    });
}

FISKWIRE_API void edekCertyfikatPokaz(int32_t AIndex)
{
    // The export has no result, so the 0 that the lambda returns is a dummy and is dropped.
    fw::chronione("edekCertyfikatPokaz", 0, [&] {
        fw::edekCertyfikatPokaz(AIndex);
        return 0;
    });
}

FISKWIRE_API int32_t edekCertyfikatPominiete(char16_t **ATekst)
{
    return fw::chronione("edekCertyfikatPominiete", int32_t(0), [&] {
        std::string tekst;
        const int32_t n = fw::edekCertyfikatPominiete(tekst);
        // The text is optional: a caller who wants only the number passes null. The number counts
        // the files whose password a new listing asks for again, so it can be smaller than the
        // number of lines in the text.
        if (ATekst)
            fw::ustawWyjscie(ATekst, tekst);
        return n;
    });
}

FISKWIRE_API int32_t edekPodpisz(const char16_t *APlikWej, const char16_t *APlikWyj, int32_t ACertIdx,
                                 const char16_t *ACertSerialNo)
{
    return fw::chronione("edekPodpisz", int32_t(1), [&] {
        return fw::edekPodpisz(fw::doUtf8Opcja(APlikWej), fw::doUtf8Opcja(APlikWyj), ACertIdx,
                               fw::doUtf8Opcja(ACertSerialNo));
    });
}

FISKWIRE_API int32_t edekPodpiszAut(const char16_t *APlikWej, const char16_t *APlikWyj, const char16_t *ANip,
                                    const char16_t *AImie, const char16_t *ANazwisko, const char16_t *ADataUr,
                                    const char16_t *AKwota)
{
    return fw::chronione("edekPodpiszAut", int32_t(1), [&] {
        // The fields are filled by position, so this order has to follow the struct's declaration.
        // All five come from the same conversion, and the compiler would not notice two of them
        // swapped.
        const fw::DaneAutoryzujace dane{fw::doUtf8(ANip), fw::doUtf8(AImie), fw::doUtf8(ANazwisko),
                                        fw::doUtf8(ADataUr), fw::doUtf8(AKwota)};
        return fw::edekPodpiszAut(fw::doUtf8Opcja(APlikWej), fw::doUtf8Opcja(APlikWyj), dane);
    });
}

FISKWIRE_API int32_t edekWeryfikuj(const char16_t *APlik)
{
    return fw::chronione("edekWeryfikuj", int32_t(3), [&] { return fw::edekWeryfikuj(fw::doUtf8(APlik)); });
}

} // extern "C"
