#pragma once
// Shared fixtures of the library's tests: a temporary data folder that is
// also the current directory, test keys and certificates made with OpenSSL,
// the host hooks, and running outside tools with an argument list.

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace testfw {

// Both made once per test program: 2048-bit keys are slow to generate.
EVP_PKEY *kluczRsa();
EVP_PKEY *kluczRsaDrugi();

struct CertOpis {
    std::string cn = "Jan Testowy";
    std::string o = "Firma Testowa";
    long serial = 1001;
    std::time_t od = std::time(nullptr) - 86400;
    std::time_t doKiedy = std::time(nullptr) + 365 * 86400;
    std::string issuerCn;   // empty: self-signed
};

// Owned by the caller: X509_free.
X509 *certyfikat(const CertOpis &opis, EVP_PKEY *klucz);
void zapiszCertPem(const std::string &plik, X509 *cert);
void zapiszKluczPem(const std::string &plik, EVP_PKEY *klucz, const char *haslo = nullptr);
// Certificate and key in one PEM file; the key encrypted when haslo is given.
void zapiszPem(const std::string &plik, X509 *cert, EVP_PKEY *klucz, const char *haslo = nullptr);
void zapiszP12(const std::string &plik, X509 *cert, EVP_PKEY *klucz, const char *haslo, const char *nazwa = nullptr);

// A new folder (or, `plik`, a new open file whose descriptor goes to *fd)
// named `przedrostek` + six random characters in the run's temporary folder
// ($TMPDIR), so that a stopped run leaves nothing in a folder of everyone's.
std::string nowyFolder(const std::string &przedrostek);
std::string nowyPlik(const std::string &przedrostek, int *fd);

std::string wczytaj(const std::string &plik);
void zapisz(const std::string &plik, const std::string &tresc);
bool istnieje(const std::string &plik);

// Runs a program (looked up in PATH) with these arguments, no shell; stdout
// and stderr together in *wyjscie. The exit code, or -1.
int uruchom(const std::vector<std::string> &argv, std::string *wyjscie = nullptr);

std::u16string u(const std::string &utf8);
std::string utf8(const char16_t *s);

// The host hooks the tests define; what they answer and what they saw.
extern std::function<std::optional<std::string>(const std::string &plik)> odpowiedzHasla;
extern int pytaniaOHaslo;
// Of those, the questions that said the password given before was wrong.
extern int pytaniaPonowne;
extern std::string ostatnieSzczegoly;
extern int pokazania;

// A fresh data folder ($VIMO_HOME, with certs/) that is also the current
// directory for the test; removed afterwards.
class Srodowisko : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string sciezka(const std::string &nazwa) const { return m_dir + "/" + nazwa; }
    std::string certs(const std::string &nazwa) const { return m_dir + "/certs/" + nazwa; }
    std::string m_dir;

private:
    std::string m_poprzedni;
};

} // namespace testfw
