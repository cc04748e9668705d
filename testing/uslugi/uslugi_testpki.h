#pragma once
// Test certificates made once per test program: a trusted CA and an
// untrusted one, server certificates for the loopback stand-in (good, wrong
// host name, expired, issued by the untrusted CA), a signer certificate and
// the key pair that stands for the upload service's encryption certificate.
#include <string>

namespace uslugitest {

struct TestPki {
    std::string katalog;
    std::string caCert;             // trusted CA (PEM)
    std::string obcyCaCert;         // a CA nobody trusts
    std::string kluczSerwera;       // one key for every server certificate
    std::string certSerwera;        // 127.0.0.1 and localhost
    std::string certZlyHost;        // only "inny.example"
    std::string certWygasly;        // expired yesterday
    std::string certObcy;           // good names, untrusted issuer
    std::string kluczPodpisu, certPodpisu;  // signer, issued by the trusted CA
    std::string certPodpisuObcy;            // same signer key, untrusted issuer
    std::string kluczSzyfrowania, certSzyfrowania;  // the "ministry" key pair
};

// Generated on first use into a temporary folder that lives for the process;
// within a CTest run, once for the run's processes of the test program, in
// the folder they share (its files are only read).
const TestPki &testPki();

// A new folder named `przedrostek` and a unique tail, under the test run's
// temporary folder ($TMPDIR, else /tmp): a run that ends before its tests
// clean up (a TERM, an aborted test) removes it with its own.
std::string nowyKatalog(const std::string &przedrostek);

// The signer's certificate and key as a PKCS#12 file protected by `haslo`,
// as a bookkeeper keeps a qualified certificate; false when not written.
bool zapiszPkcs12Podpisu(const std::string &plik, const std::string &haslo);
// The same as one PEM file: the certificate, then the key encrypted under `haslo`.
bool zapiszPemPodpisu(const std::string &plik, const std::string &haslo);

} // namespace uslugitest
