#pragma once
// XAdES-BES enveloping signatures and documents with authorisation data.

#include <cstdint>
#include <optional>
#include <string>

namespace fw {

// Canonical XML 1.0 without comments of a whole file, UTF-8. false when the
// file does not parse or gives an empty canonical form. Nothing is fetched.
bool WczytajKanonicznyXML(const std::string &plik, std::string &tekst);

// The export's arguments as given (null texts as nullopt).
int32_t edekPodpisz(const std::optional<std::string> &plikWej, const std::optional<std::string> &plikWyj,
                    int32_t certIdx, const std::optional<std::string> &certSerialNo);

struct DaneAutoryzujace {
    std::string nip;
    std::string imie;
    std::string nazwisko;
    std::string dataUr;
    std::string kwota;
};

int32_t edekPodpiszAut(const std::optional<std::string> &plikWej, const std::optional<std::string> &plikWyj,
                       const DaneAutoryzujace &dane);

} // namespace fw
