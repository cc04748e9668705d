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
        std::string wzor = (fs::temp_directory_path() / "certstoreXXXXXX").string();
        ASSERT_NE(mkdtemp(wzor.data()), nullptr);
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
    ASSERT_TRUE(s.open([&](const std::string &, bool) { ++pytania; return std::optional<std::string>(); }));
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

// Answers typed by the user, in turn; "<anuluj>" gives up. What they see:
// whether each question said that the password before was wrong.
struct Odpowiedzi {
    std::vector<std::string> kolejne;
    size_t n = 0;
    std::string ponowne{};  // "0"/"1" per question
    vimo::certstore::PasswordCallback pytaj()
    {
        return [this](const std::string &, bool ponownie) -> std::optional<std::string> {
            ponowne += ponownie ? '1' : '0';
            if (n >= kolejne.size() || kolejne[n] == "<anuluj>") {
                ++n;
                return std::nullopt;
            }
            return kolejne[n++];
        };
    }
};

struct ProbaHasla {
    const char *plik;                   // .p12 or .pem, the password "dobre"
    std::vector<std::string> odpowiedzi;
    vimo::certstore::KeyStatus wynik;
    const char *ponowne;                // what each question said
    const char *why;
};

// The same answers give the same outcome for a PKCS#12 file (asked while the
// store reads it) and for an encrypted PEM key (asked for the key): a wrong
// password is asked for again, saying so, three times in all.
TEST_F(CertStoreTest, WrongPasswordIsAskedForAgainAndTold)
{
    using vimo::certstore::KeyStatus;
    const ProbaHasla cases[] = {
        {"a.p12", {"dobre"}, KeyStatus::Ok, "0", "right at once"},
        {"a.p12", {"zle", "dobre"}, KeyStatus::Ok, "01", "one wrong, then right"},
        {"a.p12", {"zle", "zle", "zle"}, KeyStatus::WrongPassword, "011", "three wrong"},
        {"a.p12", {"zle", "<anuluj>"}, KeyStatus::Aborted, "01", "one wrong, then given up"},
        {"a.p12", {"<anuluj>"}, KeyStatus::Aborted, "0", "given up"},
        {"a.pem", {"dobre"}, KeyStatus::Ok, "0", "right at once"},
        {"a.pem", {"zle", "dobre"}, KeyStatus::Ok, "01", "one wrong, then right"},
        {"a.pem", {"zle", "zle", "zle"}, KeyStatus::WrongPassword, "011", "three wrong"},
        {"a.pem", {"zle", "<anuluj>"}, KeyStatus::Aborted, "01", "one wrong, then given up"},
    };
    for (const ProbaHasla &c : cases) {
        SCOPED_TRACE(std::string(c.plik) + ": " + c.why);
        fs::remove_all(dir);
        fs::create_directory(dir);
        X509 *x = certyfikat("Jan");
        const std::string sciezka = dir + "/" + c.plik;
        if (fs::path(c.plik).extension() == ".p12") {
            PKCS12 *p12 = PKCS12_create("dobre", "Jan", klucz(), x, nullptr, 0, 0, 0, 0, 0);
            FILE *f = std::fopen(sciezka.c_str(), "wb");
            i2d_PKCS12_fp(f, p12);
            std::fclose(f);
            PKCS12_free(p12);
        } else {
            FILE *f = std::fopen(sciezka.c_str(), "wb");
            PEM_write_X509(f, x);
            PEM_write_PKCS8PrivateKey(f, klucz(), EVP_aes_256_cbc(), nullptr, 0, nullptr, const_cast<char *>("dobre"));
            std::fclose(f);
        }
        X509_free(x);

        Odpowiedzi o{c.odpowiedzi};
        vimo::certstore::Store s(dir);
        ASSERT_TRUE(s.open(o.pytaj()));
        KeyStatus wynik;
        if (fs::path(c.plik).extension() == ".p12") {
            wynik = s.entries().empty() ? s.skipped().at(0).status : KeyStatus::Ok;
            EXPECT_EQ(s.entries().size() + s.skipped().size(), 1u);
            if (wynik == KeyStatus::Ok) {  // the key came with the certificate: nothing asked for it
                EXPECT_EQ(s.privateKey(s.entries()[0], nullptr).status, KeyStatus::Ok);
            }
        } else {
            ASSERT_EQ(s.entries().size(), 1u);  // the certificate itself is plain
            EXPECT_TRUE(o.ponowne.empty());
            const vimo::certstore::KeyResult k = s.privateKey(s.entries()[0], o.pytaj());
            wynik = k.status;
            EXPECT_EQ(bool(k.key), wynik == KeyStatus::Ok);
        }
        EXPECT_EQ(int(wynik), int(c.wynik));
        EXPECT_EQ(o.ponowne, c.ponowne);
        EXPECT_EQ(o.n, c.odpowiedzi.size());
    }
}

// A PKCS#12 file left out for its password is asked for again when the list
// is read again, and joins it at its place; a damaged file is never asked.
TEST_F(CertStoreTest, FileLeftOutForItsPasswordOpensLater)
{
    using vimo::certstore::KeyStatus;
    X509 *x = certyfikat("Jan");
    PKCS12 *p12 = PKCS12_create("dobre", "Jan", klucz(), x, nullptr, 0, 0, 0, 0, 0);
    FILE *f = std::fopen((dir + "/b.p12").c_str(), "wb");
    i2d_PKCS12_fp(f, p12);
    std::fclose(f);
    // the same file cut short: it is no PKCS#12 file any more
    unsigned char *der = nullptr;
    const int dl = i2d_PKCS12(p12, &der);
    f = std::fopen((dir + "/d-uciety.p12").c_str(), "wb");
    std::fwrite(der, 1, size_t(dl / 2), f);
    std::fclose(f);
    OPENSSL_free(der);
    PKCS12_free(p12);
    X509_free(x);
    pem("a.pem", "A", true);
    pem("c.pem", "C", true);
    f = std::fopen((dir + "/e-zepsuty.pem").c_str(), "wb");
    std::fputs("-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n", f);
    std::fclose(f);

    Odpowiedzi o{{"zle", "zle", "zle", "dobre"}};
    vimo::certstore::Store s(dir);
    ASSERT_TRUE(s.open(o.pytaj()));
    ASSERT_EQ(s.entries().size(), 2u);
    ASSERT_EQ(s.skipped().size(), 3u);
    EXPECT_EQ(int(s.skipped()[0].status), int(KeyStatus::WrongPassword));
    EXPECT_EQ(int(s.skipped()[1].status), int(KeyStatus::Damaged));
    EXPECT_EQ(int(s.skipped()[2].status), int(KeyStatus::Damaged));
    EXPECT_EQ(o.ponowne, "011");

    ASSERT_TRUE(s.reopenSkipped(o.pytaj()));
    EXPECT_EQ(o.ponowne, "0111");  // the new question says the last one was wrong
    ASSERT_EQ(s.entries().size(), 3u);
    EXPECT_EQ(cn(s.entries()[0]), "A");
    EXPECT_EQ(cn(s.entries()[1]), "Jan");
    EXPECT_EQ(cn(s.entries()[2]), "C");
    EXPECT_EQ(s.skipped().size(), 2u);
    EXPECT_EQ(s.privateKey(s.entries()[1], nullptr).status, KeyStatus::Ok);
    // nothing left to ask for
    EXPECT_FALSE(s.reopenSkipped(o.pytaj()));
    EXPECT_EQ(o.n, 4u);
}

// A file put into the folder while the program runs is read by the next
// reading, its password asked for then; a file read before is not asked for
// again, and one taken away leaves the list.
TEST_F(CertStoreTest, FolderReadAgainTakesNewFilesAndAsksOnlyForThem)
{
    auto p12 = [this](const std::string &plik, const char *nazwa) {
        X509 *x = certyfikat(nazwa);
        PKCS12 *p = PKCS12_create("dobre", nazwa, klucz(), x, nullptr, 0, 0, 0, 0, 0);
        FILE *f = std::fopen((dir + "/" + plik).c_str(), "wb");
        i2d_PKCS12_fp(f, p);
        std::fclose(f);
        PKCS12_free(p);
        X509_free(x);
    };
    Odpowiedzi o{{"dobre", "dobre"}};
    vimo::certstore::Store s(dir + "/certs");
    ASSERT_TRUE(s.open(o.pytaj()));
    EXPECT_TRUE(s.entries().empty());
    EXPECT_TRUE(s.reread(o.pytaj()).empty());

    fs::create_directory(dir + "/certs");
    p12("certs/b.p12", "Jan");
    const std::vector<std::string> pierwsze = s.reread(o.pytaj());
    EXPECT_EQ(pierwsze, std::vector<std::string>{dir + "/certs/b.p12"});
    ASSERT_EQ(s.entries().size(), 1u);
    EXPECT_EQ(o.n, 1u);

    pem("certs/a.pem", "Anna", true);
    EXPECT_EQ(s.reread(o.pytaj()), std::vector<std::string>{dir + "/certs/a.pem"});
    ASSERT_EQ(s.entries().size(), 2u);
    EXPECT_EQ(cn(s.entries()[0]), "Anna");
    EXPECT_EQ(cn(s.entries()[1]), "Jan");
    EXPECT_EQ(o.n, 1u);  // the PKCS#12 file read before is not asked again
    EXPECT_NE(s.entries()[1].key, nullptr);

    fs::remove(dir + "/certs/a.pem");
    EXPECT_EQ(s.reread(o.pytaj()), std::vector<std::string>{dir + "/certs/a.pem"});
    ASSERT_EQ(s.entries().size(), 1u);
    EXPECT_EQ(cn(s.entries()[0]), "Jan");
    EXPECT_TRUE(s.reread(o.pytaj()).empty());
    EXPECT_EQ(o.n, 1u);
}

// A damaged key block is told apart from a wrong password: not even asked.
TEST_F(CertStoreTest, DamagedKeyIsNotAWrongPassword)
{
    X509 *x = certyfikat("Jan");
    FILE *f = std::fopen((dir + "/a.pem").c_str(), "wb");
    PEM_write_X509(f, x);
    std::fputs("-----BEGIN ENCRYPTED PRIVATE KEY-----\n!!!!\n-----END ENCRYPTED PRIVATE KEY-----\n", f);
    std::fclose(f);
    X509_free(x);
    Odpowiedzi o{{"dobre"}};
    vimo::certstore::Store s(dir);
    ASSERT_TRUE(s.open(o.pytaj()));
    ASSERT_EQ(s.entries().size(), 1u);
    EXPECT_EQ(int(s.privateKey(s.entries()[0], o.pytaj()).status), int(vimo::certstore::KeyStatus::Damaged));
    EXPECT_EQ(o.n, 0u);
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
