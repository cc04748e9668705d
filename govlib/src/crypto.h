#pragma once
// Cryptographic primitives on OpenSSL: Base64, AES-256-CBC, MD5/SHA digests,
// PKCS#1 v1.5 signatures and RSA wrapping of a short secret with the
// ministry's certificate. OpenSSL works big-endian throughout, so no result
// is byte-reversed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

typedef struct evp_md_st EVP_MD;

namespace vimo::certstore {
class Store;
struct Entry;
}

namespace fw {

using TKluczAES256 = std::array<unsigned char, 32>;
using TAESVI = std::array<unsigned char, 16>;

// Standard alphabet, "=" padding, one line.
std::string Base64Encode(const void *dane, size_t dlugosc);
std::string Base64Encode(std::string_view dane);
// false on a text that is not Base64 (whitespace is skipped).
bool Base64Decode(std::string_view tekst, std::string &wynik);

// Fresh random key and IV from the system's secure generator.
TKluczAES256 GenerujKluczAES();
TAESVI TworzAESVI();

// AES-256-CBC with PKCS#7 padding over the buffer, in place. 0, or the code of
// the failing step: 2 context, 3 key, 4 IV, 6 encryption. The step's text goes
// to the last error text.
int SzyfrujAES256(std::string &bufor, const TKluczAES256 &klucz, const TAESVI &vi);
// 0; 1 a file error; 2 to 6 as above; 7 no MD5. No output file on failure.
int SzyfrujAES256Plik(const std::string &wejscie, const std::string &wyjscie, const TKluczAES256 &klucz,
                      const TAESVI &vi, std::string &md5);
// 0 and the Base64 cipher text; 2 to 6 as above; 7 empty result.
int SzyfrujAES265Dane(std::string_view dane, std::string &wynik, const TKluczAES256 &klucz, const TAESVI &vi);

// Base64 of the MD5 digest; empty on failure (only logged).
std::string ObliczMD5(const void *dane, size_t dlugosc);

// Stand-in for binding the system's crypto functions: OpenSSL is linked, so
// this only marks the primitives usable (edekInicjuj calls it).
bool WczytajNCrypt();

// SHA-256 when stan().uzyjSHA256, else SHA-1. Base64 digest.
bool BCObliczSHA(const void *dane, size_t dlugosc, std::string &skrot);
// Digest and PKCS#1 v1.5 signature with the key of an entry of the opened
// store (its password asked through the host at most once per file). 0 and
// the Base64 signature; 1 failure (a key that is not RSA included); 2 the
// password was not given or was wrong. The last error text says which.
int BCObliczSHAiPodpisz(const void *dane, size_t dlugosc, const vimo::certstore::Entry &certyfikat,
                        std::string &podpis);

// Base64 digest of a whole stream, fed in chunks; false and empty for an empty
// or missing stream, or a failing step.
bool RSAMakeHash(const EVP_MD *algorytm, std::istream *strumien, std::string &skrot);
bool RSAMakeSHA256Hash(std::istream *strumien, std::string &skrot);

// Raised by CryptoAPI_Encrypt_RSA when an OpenSSL step fails.
class ERSAEncryptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// RSAES-PKCS1-v1_5 encryption of a short secret with the public key of the
// ministry's certificate named by zasob ("JPKPRODPEM", "JPKTESTPEM"). The
// certificate is a PEM file named by the setting [CertyfikatyMF] <zasob> of
// fiskwire.dll.ini; no certificate is built in. Empty result when it is not
// set or unreadable (with the last error text) or when the input is empty.
std::string CryptoAPI_Encrypt_RSA(std::string_view dane, const std::string &zasob);

} // namespace fw
