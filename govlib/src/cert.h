#pragma once
// The certificates of the personal store as the exports see them: the cached
// list with its four fields, the details text, and finding the certificate a
// signature is to use.

#include <cstdint>
#include <optional>
#include <string>

typedef struct x509_st X509;

namespace certstore {
class Store;
struct Entry;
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

// Decimal serial number: the DER content octets of the serial, read unsigned.
std::string SerialNo(X509 *cert);
// The issuer as an X.500 string: most specific RDN first, ", " between them,
// values with special characters in double quotes.
std::string NazwaWystawcy(X509 *cert);
std::string NazwaPodmiotu(X509 *cert);
std::string SzczegolyCertyfikatu(const certstore::Entry &e);

// A serial number, when given (non-empty), must match: the certificate at the
// index when its serial matches, else the only one of the store with that
// serial. Without a serial: the certificate at the index (negative: the first).
// nullptr when nothing (or nothing unambiguous) matches.
const certstore::Entry *ZnajdzCertyfikat(const certstore::Store &magazyn, int32_t indeks,
                                         const std::optional<std::string> &serial);

} // namespace fw
