#pragma once
// What every unit of the library shares: texts across the boundary, the last
// error text, the debug log, the settings of fiskwire.dll.ini and the small
// file and XML helpers.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

typedef struct _xmlDoc xmlDoc;

namespace fw {

// ---- UTF-16 at the boundary; UTF-8 inside ----
// A null pointer gives an empty text. Unpaired surrogates become U+FFFD.
std::string doUtf8(const char16_t *s);
std::string doUtf8(std::u16string_view s);
std::u16string doUtf16(std::string_view utf8);
// Null stays null: for parameters where null and empty differ.
std::optional<std::string> doUtf8Opcja(const char16_t *s);
// Shown as "<nil>" in log lines and messages.
std::string lubNil(const char16_t *s);

// ---- Out-texts: allocated here, released by edekZwolnijTekst ----
char16_t *nowyTekst(std::string_view utf8);
void zwolnijTekst(char16_t *tekst);
// Stores a fresh text in *cel when cel is not null.
void ustawWyjscie(char16_t **cel, std::string_view utf8);

// ---- The last error text (KomunikatBledu) ----
void ustawBlad(std::string_view utf8);
std::string ostatniBlad();
const char16_t *ostatniBladUtf16();

// ---- Library-wide state ----
enum Transport : int32_t { TRANSPORT_WINHTTP = 1, TRANSPORT_OPENSSL = 2 };

struct Stan {
    uint32_t appHwnd = 0;
    bool logowanie = false;
    std::string plikLog;
    bool uzyjSHA256 = false;
    int32_t restTransport = TRANSPORT_WINHTTP;
    bool zainicjowana = false;  // edekInicjuj ran: digests and signatures work
    // Why fiskwire.dll.ini was not read (not a regular file, too large),
    // naming it; every request is refused with it while it lasts.
    std::string bladUstawien;
};
Stan &stan();

// ---- Settings: fiskwire.dll.ini of the current directory ----
// Sections and keys compare without regard to letter case. Read by
// WczytajKonfig; tests may set values directly.
std::string ustawienie(std::string_view sekcja, std::string_view klucz, std::string_view domyslna = {});
void ustawUstawienie(std::string_view sekcja, std::string_view klucz, std::string_view wartosc);
void WczytajKonfig();

// ---- libxml2's own messages go to the debug log, not to the host's stderr ----
void przekierujKomunikatyXml();

// ---- Debug log ----
// Never give it authorisation data, keys, IVs, passwords or PINs.
void GMDebugLn(std::string_view tekst);
void GMDebugLnF(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The log's target: PlikLog, or fiskwire.log in the data folder.
std::string plikLogu();

// ---- Utilities ----
std::string GMBoolToStr(int32_t wartosc);
// Unsigned big-endian bytes as decimal digits; "0" for none.
std::string BinaryToDecimal(const unsigned char *bajty, size_t dlugosc);
std::string BinaryToDecimal(std::string_view bajty);
// Writes the whole content or nothing, the owner's alone (`zapis_pliku.h`).
// On failure sets the last error text with the reason.
bool QuickSave(const std::string &plik, std::string_view tresc);
bool QuickLoad(const std::string &plik, std::string &tresc);
bool plikIstnieje(const std::string &plik);
// The first node the XPath selects, evaluated from the document element.
bool XmlPobierzAtrybut(xmlDoc *doc, const char *xpath, const char *atrybut, std::string &wartosc);
bool XmlPobierzWartosc(xmlDoc *doc, const char *xpath, std::string &wartosc);
// XML character data: &, <, > and CR escaped, as canonical XML writes them.
std::string xmlTekst(std::string_view s);
std::string hex(uint32_t v);

// ---- Hooks of the host program (fiskwire.h); tests may replace them ----
// nullopt: the user gave up, or the host has no password hook. ponownie: the
// password given before for the file was wrong.
std::optional<std::string> zapytajOHaslo(const std::string &plik, bool ponownie);
void pokazCertyfikat(const std::string &szczegoly);
// The upload's reference handed to the host (fiskwireNumerWysylki); false
// when the host could not keep it. True without the hook.
bool przekazNumerWysylki(const std::string &ref);

// ---- Nothing crosses the boundary ----
// Runs an export's body; an escaping exception becomes the failure result with
// its text kept as the last error.
template <class R, class F>
R chronione(const char *nazwa, R porazka, F &&cialo) noexcept
{
    try {
        return cialo();
    } catch (const std::exception &e) {
        try {
            ustawBlad(e.what());
            GMDebugLnF("%s - wyjatek - %s", nazwa, e.what());
        } catch (...) {
        }
    } catch (...) {
        try {
            ustawBlad("Nieznany wyjątek");
            GMDebugLnF("%s - nieznany wyjatek", nazwa);
        } catch (...) {
        }
    }
    return porazka;
}

} // namespace fw
