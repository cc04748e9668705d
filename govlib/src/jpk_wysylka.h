#pragma once
// Upload of a prepared JPK package to the upload service and the query of
// its status and receipt.
#include <cstdint>
#include <string>
#include <vector>

namespace fw {

// Results of jpkWyslij2 besides 200 (finished) and the HTTP status of a
// step the service refused (a 503 among them). All are below 100, so a
// caller never takes them for an answer of the service.
constexpr int JPK_BRAK_ODPOWIEDZI = 0;      // no answer
constexpr int JPK_PLIK_NIECZYTELNY = 2;
constexpr int JPK_BLAD = 3;                 // unexpected failure, or an answer that cannot be acted on
constexpr int JPK_CZESC_ODRZUCONA = 4;      // a part's request was answered with 200, not 201
constexpr int JPK_BRAK_LISTY_CZESCI = 5;    // InitUploadSigned named no part to store

// Results of jpkPobierzUPO besides the status Code of the answer.
constexpr int JPK_UPO_BRAK_ODPOWIEDZI = 0;  // no answer, or 503
constexpr int JPK_UPO_BLAD_HTTP = 1;        // the status request failed with another HTTP status
constexpr int JPK_UPO_BLAD = 2;

int JPKInitUpload(const std::string &AAdres, const std::string &ADane, std::string &AOdpowiedz);
int JPKPutBlob(const std::string &AAdres, const std::string &APlik, const std::string &AMetoda,
               const std::vector<std::string> &ANaglowki, std::string &AResponse);
int JPKFinishUpload(const std::string &AAdres, const std::string &ADane, std::string &AResp);

// APlik: UTF-8 path of the prepared ".env.sig"; ANrRef is set only with 200.
int jpkWyslij2(const std::string &APlik, bool ATestowa, bool AWeryfPodpis, std::string &ANrRef);
int jpkPobierzUPO(const std::string &ANrRef, const std::string &APlikWyj, bool ATestowa);

} // namespace fw
