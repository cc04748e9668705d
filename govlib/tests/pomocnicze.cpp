#include "pomocnicze.h"

#include "cert.h"
#include "fiskwire.h"
#include "frame.h"
#include "weryfikacja.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <climits>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace testfw {

std::function<std::optional<std::string>(const std::string &)> odpowiedzHasla;
int pytaniaOHaslo = 0;
int pytaniaPonowne = 0;
std::string ostatnieSzczegoly;
int pokazania = 0;

namespace {

// CTest runs every test in a process of its own, so a key is generated once
// per test program and kept in the build folder for the other processes; a
// parallel first run may make it twice, and the rename keeps one whole file.
EVP_PKEY *nowyKlucz(const char *nazwa)
{
    const std::string plik = std::string(FW_TEST_KEY_DIR) + "/" + nazwa;
    if (FILE *f = std::fopen(plik.c_str(), "rb")) {
        EVP_PKEY *k = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
        std::fclose(f);
        if (k)
            return k;
    }
    EVP_PKEY *k = EVP_RSA_gen(2048);
    if (!k)
        throw std::runtime_error("EVP_RSA_gen");
    const std::string tymczasowy = plik + "." + std::to_string(getpid());
    if (FILE *f = std::fopen(tymczasowy.c_str(), "wb")) {
        const bool ok = PEM_write_PrivateKey(f, k, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(f);
        if (!ok || std::rename(tymczasowy.c_str(), plik.c_str()) != 0)
            std::remove(tymczasowy.c_str());
    }
    return k;
}

void sprawdz(bool ok, const char *co)
{
    if (!ok)
        throw std::runtime_error(co);
}

} // namespace

EVP_PKEY *kluczRsa()
{
    static EVP_PKEY *k = nowyKlucz("fiskwire-test-1.key");
    return k;
}

EVP_PKEY *kluczRsaDrugi()
{
    static EVP_PKEY *k = nowyKlucz("fiskwire-test-2.key");
    return k;
}

X509 *certyfikat(const CertOpis &opis, EVP_PKEY *klucz)
{
    X509 *x = X509_new();
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), opis.serial);
    ASN1_TIME_set(X509_getm_notBefore(x), opis.od);
    ASN1_TIME_set(X509_getm_notAfter(x), opis.doKiedy);
    X509_set_pubkey(x, klucz);
    auto nazwa = [](const std::string &cn, const std::string &o) {
        X509_NAME *n = X509_NAME_new();
        X509_NAME_add_entry_by_txt(n, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>("PL"), -1, -1, 0);
        if (!o.empty())
            X509_NAME_add_entry_by_txt(n, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(o.c_str()), -1,
                                       -1, 0);
        X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(cn.c_str()), -1,
                                   -1, 0);
        return n;
    };
    X509_NAME *podmiot = nazwa(opis.cn, opis.o);
    X509_NAME *wystawca = opis.issuerCn.empty() ? X509_NAME_dup(podmiot) : nazwa(opis.issuerCn, opis.o);
    X509_set_subject_name(x, podmiot);
    X509_set_issuer_name(x, wystawca);
    X509_NAME_free(podmiot);
    X509_NAME_free(wystawca);
    // Signed with the subject's own key even when the issuer differs: the tests
    // only need distinct issuer names, not a chain.
    sprawdz(X509_sign(x, klucz, EVP_sha256()) > 0, "X509_sign");
    return x;
}

void zapiszCertPem(const std::string &plik, X509 *cert)
{
    FILE *f = std::fopen(plik.c_str(), "wb");
    sprawdz(f && PEM_write_X509(f, cert), "PEM_write_X509");
    std::fclose(f);
}

void zapiszKluczPem(const std::string &plik, EVP_PKEY *klucz, const char *haslo)
{
    FILE *f = std::fopen(plik.c_str(), "ab");
    sprawdz(f != nullptr, "fopen");
    const int ok = haslo ? PEM_write_PKCS8PrivateKey(f, klucz, EVP_aes_256_cbc(), haslo, int(std::strlen(haslo)),
                                                     nullptr, nullptr)
                         : PEM_write_PrivateKey(f, klucz, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    sprawdz(ok, "PEM_write_PrivateKey");
}

void zapiszPem(const std::string &plik, X509 *cert, EVP_PKEY *klucz, const char *haslo)
{
    zapiszCertPem(plik, cert);
    if (klucz)
        zapiszKluczPem(plik, klucz, haslo);
}

void zapiszP12(const std::string &plik, X509 *cert, EVP_PKEY *klucz, const char *haslo, const char *nazwa)
{
    PKCS12 *p12 = PKCS12_create(haslo, nazwa, klucz, cert, nullptr, 0, 0, 0, 0, 0);
    sprawdz(p12 != nullptr, "PKCS12_create");
    FILE *f = std::fopen(plik.c_str(), "wb");
    sprawdz(f && i2d_PKCS12_fp(f, p12), "i2d_PKCS12_fp");
    std::fclose(f);
    PKCS12_free(p12);
}

std::string wczytaj(const std::string &plik)
{
    std::ifstream f(plik, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void zapisz(const std::string &plik, const std::string &tresc)
{
    std::ofstream f(plik, std::ios::binary | std::ios::trunc);
    f << tresc;
}

namespace {

std::string wzorTymczasowy(const std::string &przedrostek)
{
    return (std::filesystem::temp_directory_path() / (przedrostek + "XXXXXX")).string();
}

} // namespace

std::string nowyFolder(const std::string &przedrostek)
{
    std::string wzor = wzorTymczasowy(przedrostek);
    if (!mkdtemp(wzor.data()))
        throw std::runtime_error("mkdtemp " + wzor);
    return wzor;
}

std::string nowyPlik(const std::string &przedrostek, int *fd)
{
    std::string wzor = wzorTymczasowy(przedrostek);
    *fd = mkstemp(wzor.data());
    return *fd < 0 ? std::string() : wzor;
}

bool istnieje(const std::string &plik)
{
    return std::filesystem::exists(plik);
}

int uruchom(const std::vector<std::string> &argv, std::string *wyjscie)
{
    int fd = -1;
    const std::string wzor = nowyPlik("fwtest-out", &fd);
    if (fd < 0)
        return -1;
    posix_spawn_file_actions_t akcje;
    posix_spawn_file_actions_init(&akcje);
    posix_spawn_file_actions_adddup2(&akcje, fd, 1);
    posix_spawn_file_actions_adddup2(&akcje, fd, 2);
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int r = posix_spawnp(&pid, args[0], &akcje, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&akcje);
    close(fd);
    int status = 0;
    const bool ok = r == 0 && waitpid(pid, &status, 0) == pid;
    if (wyjscie)
        *wyjscie = wczytaj(wzor);
    unlink(wzor.c_str());
    return ok && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::u16string u(const std::string &s)
{
    return fw::doUtf16(s);
}

std::string utf8(const char16_t *s)
{
    return fw::doUtf8(s);
}

void Srodowisko::SetUp()
{
    m_dir = nowyFolder("fwtest");
    std::filesystem::create_directory(m_dir + "/certs");
    char cwd[PATH_MAX];
    m_poprzedni = getcwd(cwd, sizeof cwd) ? cwd : "/";
    ASSERT_EQ(chdir(m_dir.c_str()), 0);
    setenv("VIMO_HOME", m_dir.c_str(), 1);
    odpowiedzHasla = nullptr;
    pytaniaOHaslo = 0;
    pytaniaPonowne = 0;
    ostatnieSzczegoly.clear();
    pokazania = 0;
    fw::stan() = fw::Stan{};
    fw::zapomnijListeCertyfikatow();
    fw::zwolnijSchematy();
}

void Srodowisko::TearDown()
{
    if (chdir(m_poprzedni.c_str()) != 0)
        ADD_FAILURE() << "chdir";
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

} // namespace testfw

extern "C" int32_t fiskwireHasloKlucza(const char16_t *APlik, int32_t APonownie, char16_t *AHaslo, int32_t ARozmiar)
{
    ++testfw::pytaniaOHaslo;
    testfw::pytaniaPonowne += APonownie != 0;
    if (!testfw::odpowiedzHasla)
        return 0;
    const std::optional<std::string> h = testfw::odpowiedzHasla(fw::doUtf8(APlik));
    if (!h)
        return 0;
    const std::u16string w = fw::doUtf16(*h);
    if (int32_t(w.size()) + 1 > ARozmiar)
        return 0;
    std::copy(w.begin(), w.end(), AHaslo);
    AHaslo[w.size()] = 0;
    return 1;
}

extern "C" void fiskwirePokazCertyfikat(const char16_t *ASzczegoly)
{
    ++testfw::pokazania;
    testfw::ostatnieSzczegoly = fw::doUtf8(ASzczegoly);
}
