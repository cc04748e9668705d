#include "pki_uslug.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <vimo/db/testing/tempdatabase.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace uslugitest {

namespace {

void rozszerzenie(X509 *cert, X509 *wystawca, int nid, const char *wartosc)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, wystawca, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, wartosc);
    if (!ext)
        throw std::runtime_error("bad certificate extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

X509 *certyfikat(EVP_PKEY *klucz, const char *cn, X509 *wystawca, EVP_PKEY *kluczWystawcy, bool ca, long serial)
{
    X509 *c = X509_new();
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    X509_gmtime_adj(X509_getm_notBefore(c), -86400L);
    X509_gmtime_adj(X509_getm_notAfter(c), 30L * 86400L);
    X509_set_pubkey(c, klucz);
    X509_NAME *n = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(cn), -1, -1, 0);
    X509 *iss = wystawca ? wystawca : c;
    X509_set_issuer_name(c, X509_get_subject_name(iss));
    if (ca) {
        rozszerzenie(c, iss, NID_basic_constraints, "critical,CA:TRUE");
        rozszerzenie(c, iss, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        rozszerzenie(c, iss, NID_basic_constraints, "CA:FALSE");
        rozszerzenie(c, iss, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    rozszerzenie(c, iss, NID_subject_key_identifier, "hash");
    X509_sign(c, kluczWystawcy ? kluczWystawcy : klucz, EVP_sha256());
    return c;
}

template <typename F>
void zapisz(const QString &sciezka, F pisz)
{
    FILE *f = fopen(QFile::encodeName(sciezka).constData(), "wb");
    if (!f)
        throw std::runtime_error("cannot write test key files");
    pisz(f);
    fclose(f);
}

EVP_PKEY *kluczPodpisuMakera = nullptr;

// Where each file lies in folder `katalog`.
Pki wFolderze(const QString &katalog)
{
    Pki p;
    p.katalog = katalog;
    auto plik = [&](const char *nazwa) { return QDir(p.katalog).filePath(QString::fromLatin1(nazwa)); };
    p.caCert = plik("ca.pem");
    p.kluczSerwera = plik("serwer.key");
    p.certSerwera = plik("serwer.pem");
    p.certObcy = plik("obcy.pem");
    p.kluczPodpisu = plik("podpis.key");
    p.publicznyPodpisu = plik("podpis_pub.pem");
    p.publicznyObcy = plik("obcy_pub.pem");
    return p;
}

// Makes the keys and certificates into folder `katalog`.
Pki utworzPki(const QString &katalog)
{
    Pki p = wFolderze(katalog);
    EVP_PKEY *kca = EVP_EC_gen("P-256");
    EVP_PKEY *ks = EVP_EC_gen("P-256");
    kluczPodpisuMakera = EVP_RSA_gen(2048);
    EVP_PKEY *kobcy = EVP_EC_gen("P-256");
    X509 *ca = certyfikat(kca, "VIMO test CA", nullptr, nullptr, true, 1);
    X509 *srv = certyfikat(ks, "127.0.0.1", ca, kca, false, 2);
    X509 *obcy = certyfikat(ks, "127.0.0.1", nullptr, nullptr, false, 3);
    zapisz(p.caCert, [&](FILE *f) { PEM_write_X509(f, ca); });
    zapisz(p.certSerwera, [&](FILE *f) { PEM_write_X509(f, srv); });
    zapisz(p.certObcy, [&](FILE *f) { PEM_write_X509(f, obcy); });
    zapisz(p.kluczSerwera, [&](FILE *f) { PEM_write_PrivateKey(f, ks, nullptr, nullptr, 0, nullptr, nullptr); });
    zapisz(p.kluczPodpisu, [&](FILE *f) { PEM_write_PrivateKey(f, kluczPodpisuMakera, nullptr, nullptr, 0, nullptr, nullptr); });
    zapisz(p.publicznyPodpisu, [&](FILE *f) { PEM_write_PUBKEY(f, kluczPodpisuMakera); });
    zapisz(p.publicznyObcy, [&](FILE *f) { PEM_write_PUBKEY(f, kobcy); });
    X509_free(ca);
    X509_free(srv);
    X509_free(obcy);
    EVP_PKEY_free(kca);
    EVP_PKEY_free(ks);
    EVP_PKEY_free(kobcy);
    return p;
}

// The PKI of the CTest run's processes of this test program (the run's
// shared folder, VIMO_TEST_TEMPLATES/<pid of ctest>): made by the first of
// them, read by the others, since its RSA key costs a busy machine up to a
// second. Named by the program's name, size and time of its build; made
// under a name of this process and renamed whole. Empty outside a run.
QString pkiPrzebiegu()
{
    const char *baza = std::getenv("VIMO_TEST_TEMPLATES");
    const std::string przebieg = baza && *baza ? vimo::db::testing::runFolder(baza) : std::string();
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    struct stat st {};
    if (przebieg.empty() || ec || stat(program.c_str(), &st) != 0)
        return {};
    const std::filesystem::path wspolny = std::filesystem::path(przebieg)
        / ("pki-uslug-" + program.filename().string() + "-" + std::to_string(st.st_size) + "-"
           + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec));
    if (!std::filesystem::is_directory(wspolny, ec)) {
        std::string czesc = wspolny.string() + ".part-XXXXXX";
        if (!mkdtemp(czesc.data()))
            return {};
        utworzPki(QString::fromStdString(czesc));
        EVP_PKEY_free(kluczPodpisuMakera);
        kluczPodpisuMakera = nullptr;
        if (::rename(czesc.c_str(), wspolny.c_str()) != 0)
            std::filesystem::remove_all(czesc, ec);
    }
    return std::filesystem::is_directory(wspolny, ec) ? QString::fromStdString(wspolny.string()) : QString();
}

Pki zrob()
{
    if (const QString wspolny = pkiPrzebiegu(); !wspolny.isEmpty()) {
        Pki p = wFolderze(wspolny);
        if (FILE *f = fopen(QFile::encodeName(p.kluczPodpisu).constData(), "rb")) {
            kluczPodpisuMakera = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
            fclose(f);
        }
        if (kluczPodpisuMakera)
            return p;
    }
    static QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    return utworzPki(dir.path());
}

} // namespace

const Pki &pki()
{
    static const Pki p = zrob();
    return p;
}

QByteArray podpisz(const QByteArray &dane)
{
    pki();
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    size_t n = 0;
    QByteArray podpis;
    if (EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, kluczPodpisuMakera) == 1
        && EVP_DigestSign(ctx, nullptr, &n, reinterpret_cast<const unsigned char *>(dane.constData()), dane.size()) == 1) {
        podpis.resize(static_cast<qsizetype>(n));
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(podpis.data()), &n,
                       reinterpret_cast<const unsigned char *>(dane.constData()), dane.size());
        podpis.resize(static_cast<qsizetype>(n));
    }
    EVP_MD_CTX_free(ctx);
    return podpis;
}

} // namespace uslugitest
