#pragma once
// Preparing JPK files for the upload service: each file zipped and encrypted
// under one random AES-256 key, the key wrapped with the instance's public
// key, and the InitUpload envelope that describes them (signed, or carrying
// the encrypted authorisation data).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "crypto.h"

namespace fw {

struct TPlikJPK {
    std::string Plik;
    int64_t PlikRozmiar = 0;
    std::string SHA256;        // Base64
    std::string PlikZip;
    std::string PlikEnc;
    std::string PlikEncMD5;    // Base64
    int64_t PlikEncRozmiar = 0;
    TAESVI AesVI{};
    std::string JpkSysCode;
    std::string JpkShemaVer;
    std::string JpkFormCode;
};

// Signs the envelope file into the output file; the result of the signing
// routine (0 signed, 1 or 2 failed, the last-error text set).
using PodpisKoperty = std::function<int(const std::string &wejscie, const std::string &wyjscie)>;

// The authorisation data of an upload without a certificate, UTF-8.
struct DaneAutJpk {
    std::string nip, imie, nazwisko, dataUr, kwota;
};

struct OpcjeJpk {
    bool testowa = false;
    bool dorazne = false;
    int32_t certyfikat = -1;                   // for the log only
    PodpisKoperty podpisz;                     // certificate mode
    std::optional<DaneAutJpk> daneAut;   // authorisation mode when set
};

// 0 ready, 1 a preparation step failed, 2 an error was raised (or the
// signature failed with 2), 3 the key or the authorisation data could not
// be encrypted. APlikWej: UTF-8 paths separated by ";".
int JpkPodpiszWew(const std::string &APlikWej, const OpcjeJpk &opcje);

// 0, or 1 not loaded, 2 no wersjaSchemy, 3 no kodSystemowy, 4 no text.
int JPKWczytajKodForm(const std::string &plik, std::string &sysCode, std::string &schemaVer, std::string &formCode);
bool KompresujPlik(const std::string &zrodlo, const std::string &cel);
// Base64 SHA-256 of the file's bytes; empty for a missing or empty file.
std::string ObliczSHA256(const std::string &plik);

// AES-256-CBC with PKCS#7 padding, read and written in blocks so that a file
// of any size needs only a small buffer; md5Base64 is the digest of the
// written bytes. 0 on success.
int szyfrujAesPlikStrumieniowo(const std::string &zrodlo, const std::string &cel, const TKluczAES256 &klucz,
                              const TAESVI &iv, std::string &md5Base64);

// The bare file names of the encrypted parts that the envelope announces.
std::vector<std::string> plikiCzesciKoperty(const std::string &koperta);

std::string nazwaPlikuBezSciezki(const std::string &sciezka);

} // namespace fw
