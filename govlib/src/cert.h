#pragma once
// The certificates of the personal store as the exports see them: the cached
// list with its four fields, the details text, and finding the certificate a
// signature is to use.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace vimo::certstore {
class Store;
struct Entry;
struct Skipped;
}

namespace fw {

struct TCertyfikat {
    std::string Nazwa;
    std::string WaznyOd;  // yyyy-mm-dd, UTC
    std::string WaznyDo;
    std::string SerialNo; // decimal
};

int32_t edekCertyfikatIlosc();
// The field's text, or nullopt for an index out of range.
std::optional<std::string> edekCertyfikatDane(int32_t indeks, int32_t pole);
void edekCertyfikatPokaz(int32_t indeks);
// Tests: read the store again on the next call.
void zapomnijListeCertyfikatow();

// The personal store, opened once per process: a PKCS#12 file's password is
// asked when the store is first read, and the key it unlocked is kept; a
// file left out for want of its password (not given or wrong) is asked for
// again by each later listing (edekCertyfikatIlosc). nullptr when the store's
// folder cannot be read (the last error text then says why).
const vimo::certstore::Store *otwartyMagazyn();
// Why a file gave no certificate, for the user: "Nieprawidłowe hasło …
// (plik x.p12)", "Nie podano hasła …", "Uszkodzony plik certyfikatu …".
std::string powodPominiecia(const vimo::certstore::Skipped &s);
// The files left out of the list: the number of those whose password a new
// listing asks again for; tekst one line per file left out.
int32_t edekCertyfikatPominiete(std::string &tekst);

enum class WynikKlucza { Ok, BrakHasla, Blad };
struct KluczCertyfikatu {
    WynikKlucza wynik = WynikKlucza::Blad;
    EVP_PKEY *klucz = nullptr;   // owned by the cache; valid until zapomnijListeCertyfikatow
    std::string powod;           // the message for the user when not Ok
};
// The private key of an entry of otwartyMagazyn(); a password is asked for a
// key not unlocked before, again at every call until one opens it.
KluczCertyfikatu kluczCertyfikatu(const vimo::certstore::Entry &e);

// Decimal serial number: the DER content octets of the serial, read unsigned.
std::string SerialNo(X509 *cert);
// The issuer as an X.500 string: most specific RDN first, ", " between them,
// values with special characters in double quotes.
std::string NazwaWystawcy(X509 *cert);
std::string NazwaPodmiotu(X509 *cert);
std::string SzczegolyCertyfikatu(const vimo::certstore::Entry &e);

// A serial number, when given (non-empty), must match: the certificate at the
// index when its serial matches, else the only one of the store with that
// serial (a negative index always searches). Without a serial: the
// certificate at the index (negative: the first). nullptr when nothing, or
// nothing unambiguous, matches; *niejednoznaczny tells the two apart.
const vimo::certstore::Entry *ZnajdzCertyfikat(const vimo::certstore::Store &magazyn, int32_t indeks,
                                         const std::optional<std::string> &serial, bool *niejednoznaczny = nullptr);

} // namespace fw
