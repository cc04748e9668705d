#include "certstore.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A small key is enough to tell files apart; nothing here is signed for real.
EVP_PKEY *klucz()
{
    static EVP_PKEY *k = EVP_RSA_gen(1024);
    return k;
}

X509 *certyfikat(const char *cn)
{
    X509 *x = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(x), 7);
    X509_gmtime_adj(X509_getm_notBefore(x), 0);
    X509_gmtime_adj(X509_getm_notAfter(x), 3600);
    X509_set_pubkey(x, klucz());
    X509_NAME *n = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(cn), -1, -1, 0);
    X509_set_issuer_name(x, n);
    X509_sign(x, klucz(), EVP_sha256());
    return x;
}

std::string cn(const vimo::certstore::Entry &e)
{
    char b[256];
    X509_NAME_get_text_by_NID(X509_get_subject_name(e.cert.get()), NID_commonName, b, sizeof b);
    return b;
}

struct CertStoreTest : ::testing::Test {
    void SetUp() override
    {
        char wzor[] = "/tmp/certstoreXXXXXX";
        ASSERT_NE(mkdtemp(wzor), nullptr);
        dir = wzor;
    }
    void TearDown() override { fs::remove_all(dir); }

    void pem(const std::string &plik, const char *nazwa, bool zKluczem)
    {
        X509 *x = certyfikat(nazwa);
        FILE *f = std::fopen((dir + "/" + plik).c_str(), "wb");
        PEM_write_X509(f, x);
        if (zKluczem)
            PEM_write_PrivateKey(f, klucz(), nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(f);
        X509_free(x);
    }
    std::string dir;
};

TEST_F(CertStoreTest, MissingFolderIsAnEmptyStore)
{
    vimo::certstore::Store s(dir + "/brak");
    EXPECT_TRUE(s.open(nullptr));
    EXPECT_TRUE(s.entries().empty());
}

TEST_F(CertStoreTest, FilesInNameOrderWhateverTheirExtensionCase)
{
    pem("b.PEM", "B", true);
    pem("a.crt", "A", false);
    pem("c.txt", "C", true);  // not a certificate file
    X509 *x = certyfikat("D");
    PKCS12 *p12 = PKCS12_create(nullptr, "D", klucz(), x, nullptr, 0, 0, 0, 0, 0);
    FILE *f = std::fopen((dir + "/d.pfx").c_str(), "wb");
    i2d_PKCS12_fp(f, p12);
    std::fclose(f);
    PKCS12_free(p12);
    X509_free(x);

    int pytania = 0;
    vimo::certstore::Store s(dir);
    ASSERT_TRUE(s.open([&](const std::string &) { ++pytania; return std::optional<std::string>(); }));
    ASSERT_EQ(s.entries().size(), 3u);
    EXPECT_EQ(cn(s.entries()[0]), "A");
    EXPECT_EQ(cn(s.entries()[1]), "B");
    EXPECT_EQ(cn(s.entries()[2]), "D");
    EXPECT_EQ(s.entries()[2].friendlyName, "D");
    EXPECT_EQ(pytania, 0);  // a PKCS#12 file without a password opens at once

    EXPECT_EQ(s.privateKey(s.entries()[0], nullptr).status, vimo::certstore::KeyStatus::Failed);
    EXPECT_EQ(s.privateKey(s.entries()[1], nullptr).status, vimo::certstore::KeyStatus::Ok);
    EXPECT_EQ(s.privateKey(s.entries()[2], nullptr).status, vimo::certstore::KeyStatus::Ok);
}

TEST(CertStoreFolder, DataFolderFollowsTheEnvironment)
{
    setenv("VIMO_HOME", "/dane/vimo", 1);
    EXPECT_EQ(vimo::certstore::defaultFolder(), "/dane/vimo/certs");
    unsetenv("VIMO_HOME");
    setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(vimo::certstore::dataFolder(), "/xdg/vimo-qx");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/jan", 1);
    EXPECT_EQ(vimo::certstore::dataFolder(), "/home/jan/.local/share/vimo-qx");
}

} // namespace
