#pragma once
// What a XAdES signature says of its signing certificate, checked against the
// certificate itself. xmlsec1 verifies the references and the signature
// value, not that SigningCertificate names the certificate that signed: a
// digest over the wrong bytes or the subject written as the issuer would
// pass it.

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <memory>
#include <string>

namespace uslugitest {

namespace xades_p {

inline std::string miedzy(const std::string &s, const std::string &od, const std::string &doo, size_t &poz)
{
    const size_t a = s.find(od, poz);
    if (a == std::string::npos)
        return {};
    const size_t b = s.find(doo, a + od.size());
    if (b == std::string::npos)
        return {};
    poz = b + doo.size();
    return s.substr(a + od.size(), b - a - od.size());
}

inline std::string bezEncji(std::string s)
{
    const std::pair<const char *, const char *> encje[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto &[e, z] : encje)
        for (size_t p = s.find(e); p != std::string::npos; p = s.find(e, p + 1))
            s.replace(p, std::string(e).size(), z);
    return s;
}

} // namespace xades_p

// Empty when the SigningCertificate of `podpis` is the certificate of the PEM
// file `certPem`: CertDigest the digest of its DER form under the digest
// method given there, IssuerSerial its issuer (the name's parts from the last
// to the first, quotes aside) and its serial number in decimal. Otherwise
// what differs.
inline std::string bladCertyfikatuXades(const std::string &podpis, const std::string &certPem)
{
    using namespace xades_p;
    FILE *f = std::fopen(certPem.c_str(), "r");
    if (!f)
        return "cannot read " + certPem;
    std::unique_ptr<X509, decltype(&X509_free)> cert(PEM_read_X509(f, nullptr, nullptr, nullptr), X509_free);
    std::fclose(f);
    if (!cert)
        return "no certificate in " + certPem;

    size_t poz = podpis.find("<xades:SigningCertificate>");
    if (poz == std::string::npos)
        return "no SigningCertificate";
    const std::string metoda = miedzy(podpis, "<ds:DigestMethod Algorithm=\"", "\"", poz);
    const std::string skrot = miedzy(podpis, "<ds:DigestValue>", "</ds:DigestValue>", poz);
    const std::string wystawca = bezEncji(miedzy(podpis, "<ds:X509IssuerName>", "</ds:X509IssuerName>", poz));
    const std::string numer = miedzy(podpis, "<ds:X509SerialNumber>", "</ds:X509SerialNumber>", poz);

    const EVP_MD *md = metoda == "http://www.w3.org/2000/09/xmldsig#sha1"      ? EVP_sha1()
                       : metoda == "http://www.w3.org/2001/04/xmlenc#sha256" ? EVP_sha256()
                                                                             : nullptr;
    if (!md)
        return "unknown CertDigest method '" + metoda + "'";
    unsigned char *der = nullptr;
    const int dl = i2d_X509(cert.get(), &der);
    unsigned char wynik[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(der, size_t(dl), wynik, &n, md, nullptr);
    OPENSSL_free(der);
    std::string b64(4 * ((n + 2) / 3) + 1, '\0');
    b64.resize(size_t(EVP_EncodeBlock(reinterpret_cast<unsigned char *>(b64.data()), wynik, int(n))));
    std::string bledy;
    if (skrot != b64)
        bledy += "CertDigest " + skrot + " is not " + b64 + " of the certificate; ";

    std::string oczekiwany;
    X509_NAME *nazwa = X509_get_issuer_name(cert.get());
    for (int i = X509_NAME_entry_count(nazwa) - 1; i >= 0; --i) {
        const X509_NAME_ENTRY *e = X509_NAME_get_entry(nazwa, i);
        unsigned char *u = nullptr;
        const int ul = ASN1_STRING_to_UTF8(&u, X509_NAME_ENTRY_get_data(e));
        if (!oczekiwany.empty())
            oczekiwany += ", ";
        oczekiwany += std::string(OBJ_nid2sn(OBJ_obj2nid(X509_NAME_ENTRY_get_object(e)))) + "="
                      + std::string(reinterpret_cast<char *>(u), size_t(ul > 0 ? ul : 0));
        OPENSSL_free(u);
    }
    std::string bezCudzyslowow;
    for (const char c : wystawca)
        if (c != '"')
            bezCudzyslowow += c;
    if (bezCudzyslowow != oczekiwany)
        bledy += "X509IssuerName '" + wystawca + "' is not the issuer '" + oczekiwany + "'; ";

    BIGNUM *bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert.get()), nullptr);
    char *dec = BN_bn2dec(bn);
    if (numer != dec)
        bledy += "X509SerialNumber " + numer + " is not " + dec + "; ";
    OPENSSL_free(dec);
    BN_free(bn);
    return bledy;
}

} // namespace uslugitest
