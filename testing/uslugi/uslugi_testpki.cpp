#include "uslugi_testpki.h"

#ifndef USLUGI_BEZ_BIBLIOTEKI
#include "frame.h"
#endif

#include <vimo/db/testing/folder_przebiegu.h>

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace uslugitest {

namespace {

EVP_PKEY *nowyKluczRsa()
{
    EVP_PKEY *k = EVP_RSA_gen(2048);
    if (!k)
        throw std::runtime_error("RSA key generation failed");
    return k;
}

// Keys that nothing asks to be RSA are EC: much faster to make.
EVP_PKEY *nowyKlucz()
{
    EVP_PKEY *k = EVP_EC_gen("P-256");
    if (!k)
        throw std::runtime_error("RSA key generation failed");
    return k;
}

void dodajRozszerzenie(X509 *cert, X509 *wystawca, int nid, const char *wartosc)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, wystawca, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, wartosc);
    if (!ext)
        throw std::runtime_error("bad extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

struct Wystawca {
    X509 *cert;
    EVP_PKEY *klucz;
};

X509 *nowyCert(EVP_PKEY *klucz, const char *cn, const Wystawca *wystawca, long odDni, long doDni, const char *san, bool ca, long serial)
{
    X509 *c = X509_new();
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    X509_gmtime_adj(X509_getm_notBefore(c), odDni * 86400L);
    X509_gmtime_adj(X509_getm_notAfter(c), doDni * 86400L);
    X509_set_pubkey(c, klucz);
    X509_NAME *n = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(n, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("PL"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(cn), -1, -1, 0);
    X509 *iss = wystawca ? wystawca->cert : c;
    X509_set_issuer_name(c, X509_get_subject_name(iss));
    if (ca) {
        dodajRozszerzenie(c, iss, NID_basic_constraints, "critical,CA:TRUE");
        dodajRozszerzenie(c, iss, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        dodajRozszerzenie(c, iss, NID_basic_constraints, "CA:FALSE");
    }
    dodajRozszerzenie(c, iss, NID_subject_key_identifier, "hash");
    if (san)
        dodajRozszerzenie(c, iss, NID_subject_alt_name, san);
    X509_sign(c, wystawca ? wystawca->klucz : klucz, EVP_sha256());
    return c;
}

std::string zapiszCert(const std::string &sciezka, X509 *c)
{
    FILE *f = std::fopen(sciezka.c_str(), "wb");
    PEM_write_X509(f, c);
    std::fclose(f);
    return sciezka;
}

std::string zapiszKlucz(const std::string &sciezka, EVP_PKEY *k)
{
    FILE *f = std::fopen(sciezka.c_str(), "wb");
    PEM_write_PrivateKey(f, k, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    return sciezka;
}

} // namespace

std::string nowyKatalog(const std::string &przedrostek)
{
    const char *tmp = std::getenv("TMPDIR");
    std::string wzor = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + przedrostek + "XXXXXX";
    if (!mkdtemp(wzor.data()))
        throw std::runtime_error("mkdtemp failed for " + wzor);
    return wzor;
}

namespace {

// Where each file of the PKI lies in folder `katalog`.
TestPki wKatalogu(const std::string &katalog)
{
    TestPki p;
    p.katalog = katalog;
    const std::string d = katalog + "/";
    p.caCert = d + "ca.pem";
    p.obcyCaCert = d + "obce-ca.pem";
    p.kluczSerwera = d + "serwer.key";
    p.certSerwera = d + "serwer.pem";
    p.certZlyHost = d + "zly-host.pem";
    p.certWygasly = d + "wygasly.pem";
    p.certObcy = d + "obcy.pem";
    p.kluczPodpisu = d + "podpis.key";
    p.certPodpisu = d + "podpis.pem";
    p.certPodpisuObcy = d + "podpis-obcy.pem";
    p.kluczSzyfrowania = d + "szyfr.key";
    p.certSzyfrowania = d + "szyfr.pem";
    return p;
}

// Makes the keys and certificates into folder `katalog`.
TestPki utworz(const std::string &katalog)
{
    TestPki p = wKatalogu(katalog);

    EVP_PKEY *kCa = nowyKlucz(), *kObcy = nowyKlucz(), *kSerwer = nowyKlucz(), *kPodpis = nowyKluczRsa(), *kSzyfr = nowyKluczRsa();
    X509 *ca = nowyCert(kCa, "Testowe CA", nullptr, -1, 3650, nullptr, true, 1);
    X509 *obcy = nowyCert(kObcy, "Obce CA", nullptr, -1, 3650, nullptr, true, 2);
    const Wystawca wCa{ca, kCa}, wObcy{obcy, kObcy};
    const char *sanDobry = "IP:127.0.0.1,DNS:localhost";
    X509 *serwer = nowyCert(kSerwer, "127.0.0.1", &wCa, -1, 365, sanDobry, false, 10);
    X509 *zlyHost = nowyCert(kSerwer, "inny.example", &wCa, -1, 365, "DNS:inny.example", false, 11);
    X509 *wygasly = nowyCert(kSerwer, "127.0.0.1", &wCa, -30, -1, sanDobry, false, 12);
    X509 *zObcego = nowyCert(kSerwer, "127.0.0.1", &wObcy, -1, 365, sanDobry, false, 13);
    X509 *podpis = nowyCert(kPodpis, "Jan Testowy", &wCa, -1, 365, nullptr, false, 14);
    X509 *podpisObcy = nowyCert(kPodpis, "Jan Obcy", &wObcy, -1, 365, nullptr, false, 16);
    X509 *szyfr = nowyCert(kSzyfr, "Szyfrowanie JPK", &wCa, -1, 365, nullptr, false, 15);

    zapiszCert(p.caCert, ca);
    zapiszCert(p.obcyCaCert, obcy);
    zapiszKlucz(p.kluczSerwera, kSerwer);
    zapiszCert(p.certSerwera, serwer);
    zapiszCert(p.certZlyHost, zlyHost);
    zapiszCert(p.certWygasly, wygasly);
    zapiszCert(p.certObcy, zObcego);
    zapiszKlucz(p.kluczPodpisu, kPodpis);
    zapiszCert(p.certPodpisu, podpis);
    zapiszCert(p.certPodpisuObcy, podpisObcy);
    zapiszKlucz(p.kluczSzyfrowania, kSzyfr);
    zapiszCert(p.certSzyfrowania, szyfr);

    for (X509 *c : {ca, obcy, serwer, zlyHost, wygasly, zObcego, podpis, podpisObcy, szyfr})
        X509_free(c);
    for (EVP_PKEY *k : {kCa, kObcy, kSerwer, kPodpis, kSzyfr})
        EVP_PKEY_free(k);
    return p;
}

// The folder the processes of one CTest run share (its fixture makes
// VIMO_TEST_TEMPLATES/<pid of the ctest process> and removes it at the end
// of the run), as the database templates find it; empty outside such a run.
std::string folderPrzebiegu()
{
    const char *baza = std::getenv("VIMO_TEST_TEMPLATES");
    return baza && *baza ? vimo::db::testing::runFolder(baza) : std::string();
}

// The PKI of the run's processes of this test program: made by the first of
// them (its two RSA keys cost a second or more of a busy machine), the others
// read the same files. Named by the program's name, size and time of its
// build, as what made it; made under a name of this process and renamed, so
// that another process sees the whole folder or none. Two processes making
// it at once both succeed: the first rename wins, the other's goes.
TestPki pkiPrzebiegu(const std::string &przebieg)
{
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    struct stat st {};
    if (ec || stat(program.c_str(), &st) != 0)
        return {};
    const std::filesystem::path wspolny = std::filesystem::path(przebieg)
        / ("fiskwire-pki-" + program.filename().string() + "-" + std::to_string(st.st_size) + "-"
           + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec));
    if (std::filesystem::is_directory(wspolny, ec))
        return wKatalogu(wspolny.string());
    std::string czesc = wspolny.string() + ".part-XXXXXX";
    if (!mkdtemp(czesc.data()))
        return {};
    utworz(czesc);
    if (::rename(czesc.c_str(), wspolny.c_str()) != 0)
        std::filesystem::remove_all(czesc, ec);
    return std::filesystem::is_directory(wspolny, ec) ? wKatalogu(wspolny.string()) : TestPki{};
}

#ifndef USLUGI_BEZ_BIBLIOTEKI
// Until a test points a service at its stand-in, every address is a closed
// loopback port: a forgotten setting fails the test instead of looking up
// the ministry's real host names.
const bool g_adresyZamkniete = [] {
    for (const char *klucz : {"JpkProd", "JpkTest", "BramkaProd", "BramkaTest", "MicroProd", "MicroTest", "PortalVat"})
        fw::ustawUstawienie("Uslugi", klucz, "https://127.0.0.1:1");
    return true;
}();
#endif


} // namespace

const TestPki &testPki()
{
    static const TestPki pki = [] {
        if (const std::string przebieg = folderPrzebiegu(); !przebieg.empty())
            if (TestPki p = pkiPrzebiegu(przebieg); !p.katalog.empty())
                return p;
        TestPki p = utworz(nowyKatalog("fiskwire-pki-"));
        static const std::string katalog = p.katalog;
        std::atexit([] { std::filesystem::remove_all(katalog); });
        return p;
    }();
    return pki;
}

bool zapiszPkcs12Podpisu(const std::string &plik, const std::string &haslo)
{
    const TestPki &pki = testPki();
    BIO *bc = BIO_new_file(pki.certPodpisu.c_str(), "r");
    X509 *x = bc ? PEM_read_bio_X509(bc, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bc);
    BIO *bk = BIO_new_file(pki.kluczPodpisu.c_str(), "r");
    EVP_PKEY *k = bk ? PEM_read_bio_PrivateKey(bk, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bk);
    PKCS12 *p12 = x && k ? PKCS12_create(haslo.c_str(), "Jan", k, x, nullptr, 0, 0, 0, 0, 0) : nullptr;
    BIO *out = p12 ? BIO_new_file(plik.c_str(), "wb") : nullptr;
    const bool ok = out && i2d_PKCS12_bio(out, p12) == 1;
    BIO_free(out);
    PKCS12_free(p12);
    EVP_PKEY_free(k);
    X509_free(x);
    return ok;
}

bool zapiszPemPodpisu(const std::string &plik, const std::string &haslo)
{
    const TestPki &pki = testPki();
    BIO *bc = BIO_new_file(pki.certPodpisu.c_str(), "r");
    X509 *x = bc ? PEM_read_bio_X509(bc, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bc);
    BIO *bk = BIO_new_file(pki.kluczPodpisu.c_str(), "r");
    EVP_PKEY *k = bk ? PEM_read_bio_PrivateKey(bk, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bk);
    BIO *out = x && k ? BIO_new_file(plik.c_str(), "wb") : nullptr;
    const bool ok = out && PEM_write_bio_X509(out, x) == 1
                    && PEM_write_bio_PKCS8PrivateKey(out, k, EVP_aes_256_cbc(), nullptr, 0, nullptr,
                                                     const_cast<char *>(haslo.c_str()))
                           == 1;
    BIO_free(out);
    EVP_PKEY_free(k);
    X509_free(x);
    return ok;
}

} // namespace uslugitest
