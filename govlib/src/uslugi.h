#pragma once
// The e-service operations behind the exports of exports_uslugi.cpp: the JPK
// upload preparation, the e-Deklaracje gateway, the JPK upload and receipt,
// the JPK micro gateway and the VAT-payer status check. Arguments arrive as
// UTF-8 (null texts as nullopt); out-values are set only where the export's
// contract says so.

#include <cstdint>
#include <optional>
#include <string>

namespace fw::uslugi {

using Tekst = std::optional<std::string>;

struct DaneAut {
    std::string nip, imie, nazwisko, dataUr, kwota, email;
};

int32_t edekWyslij(const Tekst &plikDek, bool bramkaTestowa, bool podpis, std::string &refId, int32_t &status,
                   std::string &statusOpis);
int32_t edekPobierzUPO(const Tekst &refId, bool bramkaTestowa, const Tekst &plikWyj, int32_t &status,
                       std::string &statusOpis);

int32_t jpkPodpiszWew(const Tekst &plikWej, int32_t certyfikat, bool testowa, bool doraznie, const Tekst &serial);
int32_t jpkPodpiszAut(const Tekst &plikWej, bool testowa, bool doraznie, const DaneAut &dane);

int32_t jpkWyslij2(const Tekst &plik, bool testowa, bool weryfPodpis, std::string &nrRef);
int32_t jpkPobierzUPO(const Tekst &nrRef, const Tekst &plikWyj, bool testowa);

int32_t jpkMicroPodpisz(const Tekst &plikWej, const Tekst &plikWyj, const DaneAut &dane);
int32_t jpkMicroWyslij(const Tekst &plikJpk, bool bramkaTestowa, std::optional<std::string> &refId,
                       int32_t &statusNo, std::optional<std::string> &statusOpis);
int32_t jpkMicroPobierzUPO(const Tekst &plikWyj, const Tekst &refId, bool bramkaTestowa, int32_t &statusNo,
                           std::optional<std::string> &statusOpis);

uint32_t mfSprawdzVAT(const Tekst &nip);

} // namespace fw::uslugi
