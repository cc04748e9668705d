#pragma once
// Client of the JPK_MICRO gateway: the multipart message with the
// authorisation data, its upload and the status query.
#include <cstdint>
#include <optional>
#include <string>

namespace fw {

// Values are UTF-8; nullopt stands for a missing pointer of the caller.
struct DaneMicro {
    std::string nip, imie, nazwisko, dataUrodzenia, kwota, email;
};

// 0 written; 1 input missing or not readable (or the output not writable).
int jpkMicroPodpisz(const std::optional<std::string> &APlikWej, const std::optional<std::string> &APlikWyj, const DaneMicro &dane);
// 0 accepted (ARefId, AStatusNo, AStatusOpis set); 1 file missing or not
// readable; 2 any other answer (out values set only when the gateway
// answered 400 or 500 with its Code and Message).
int jpkMicroWyslij(const std::string &APlikJpk, bool ABramkaTestowa, std::optional<std::string> &ARefId,
                   std::optional<int32_t> &AStatusNo, std::optional<std::string> &AStatusOpis);
int jpkMicroPobierzUPO(const std::string &APlikWyj, const std::string &ARefId, bool ABramkaTestowa,
                       std::optional<int32_t> &AStatusNo, std::optional<std::string> &AStatusOpis);

// The JSON text of a gateway answer: the first part of a multipart/related
// body (boundary "jpkmicro") whose media subtype is JSON, else the whole body.
std::string jsonOdpowiedziMicro(const std::string &cialo);

} // namespace fw
