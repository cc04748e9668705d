/*
 * Makes the test keys and certificates with OpenSSL, writes them as PEM files into one temporary
 * folder, and signs data with the maker's key. The certificates are built on the first call of
 * pki() and the signing key apart from them on the first call of podpisMakera(), each kept in a
 * static for later calls. The signing pair goes into the folder pki() made, so asking for it makes
 * the certificates too. Signing uses the key held in memory, not the file.
 */
#include "pki_uslug.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace uslugitest {

namespace {

// The context names issuer and subject because some values are worked out from them: "hash" is
// taken from the public key of `cert`, which must therefore be set already. Throws when OpenSSL
// does not accept the value.
void rozszerzenie(X509 *cert, X509 *wystawca, int nid, const char *wartosc)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, wystawca, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, wartosc);
    if (!ext)
        throw std::runtime_error("bad certificate extension");
    // The certificate takes a copy, put after the extensions it has (-1), so `ext` is still ours
    // to free.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// With a null `wystawca` the certificate names itself as issuer, and with a null `kluczWystawcy`
// it is signed with its own key; a certificate with an issuer needs both. The caller frees the
// result.
X509 *certyfikat(EVP_PKEY *klucz, const char *cn, X509 *wystawca, EVP_PKEY *kluczWystawcy, bool ca, long serial)
{
    X509 *c = X509_new();
    // Versions count from zero: 2 is X.509 v3, the one that allows extensions.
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
    // The signature covers all the fields above, so it has to come last.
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

// Null until zrobPodpis() sets it, then held until the process ends.
EVP_PKEY *kluczPodpisuMakera = nullptr;

Pki zrob()
{
    // Static, so the folder and the paths in Pki last until the program exits, when the folder is
    // removed.
    static QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    Pki p;
    p.katalog = dir.path();
    auto plik = [&](const char *nazwa) { return QDir(p.katalog).filePath(QString::fromLatin1(nazwa)); };
    p.caCert = plik("ca.pem");
    p.kluczSerwera = plik("serwer.key");
    p.certSerwera = plik("serwer.pem");
    p.certObcy = plik("obcy.pem");
    p.publicznyObcy = plik("obcy_pub.pem");

    EVP_PKEY *kca = EVP_EC_gen("P-256");
    EVP_PKEY *ks = EVP_EC_gen("P-256");
    EVP_PKEY *kobcy = EVP_EC_gen("P-256");
    X509 *ca = certyfikat(kca, "VIMO test CA", nullptr, nullptr, true, 1);
    X509 *srv = certyfikat(ks, "127.0.0.1", ca, kca, false, 2);
    // Made with the server's key `ks`, so kluczSerwera fits this certificate as well; only its
    // issuer differs.
    X509 *obcy = certyfikat(ks, "127.0.0.1", nullptr, nullptr, false, 3);
    zapisz(p.caCert, [&](FILE *f) { PEM_write_X509(f, ca); });
    zapisz(p.certSerwera, [&](FILE *f) { PEM_write_X509(f, srv); });
    zapisz(p.certObcy, [&](FILE *f) { PEM_write_X509(f, obcy); });
    // No cipher is given, so the key is stored unencrypted and loads without a password.
    zapisz(p.kluczSerwera, [&](FILE *f) { PEM_write_PrivateKey(f, ks, nullptr, nullptr, 0, nullptr, nullptr); });
    zapisz(p.publicznyObcy, [&](FILE *f) { PEM_write_PUBKEY(f, kobcy); });
    X509_free(ca);
    X509_free(srv);
    X509_free(obcy);
    EVP_PKEY_free(kca);
    EVP_PKEY_free(ks);
    EVP_PKEY_free(kobcy);
    return p;
}

PodpisMakera zrobPodpis()
{
    const QDir katalog(pki().katalog);
    PodpisMakera p;
    p.klucz = katalog.filePath(QStringLiteral("podpis.key"));
    p.publiczny = katalog.filePath(QStringLiteral("podpis_pub.pem"));
    kluczPodpisuMakera = EVP_RSA_gen(2048);
    if (!kluczPodpisuMakera)
        throw std::runtime_error("cannot make the signing key");
    zapisz(p.klucz, [&](FILE *f) { PEM_write_PrivateKey(f, kluczPodpisuMakera, nullptr, nullptr, 0, nullptr, nullptr); });
    zapisz(p.publiczny, [&](FILE *f) { PEM_write_PUBKEY(f, kluczPodpisuMakera); });
    return p;
}

} // namespace

const Pki &pki()
{
    static const Pki p = zrob();
    return p;
}

const PodpisMakera &podpisMakera()
{
    static const PodpisMakera p = zrobPodpis();
    return p;
}

QByteArray podpisz(const QByteArray &dane)
{
    // Makes sure kluczPodpisuMakera is set before it is used below.
    podpisMakera();
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    size_t n = 0;
    QByteArray podpis;
    // Called without a buffer, EVP_DigestSign only gives the size needed: 256 bytes for the
    // 2048-bit key. The second call signs and sets `n` to the length written. When the size cannot
    // be had, the result is empty.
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
