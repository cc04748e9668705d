/*
 * Checks digests, Base64, AES encryption and RSA key wrapping against known values and against the
 * openssl command line tool. Files and wrapped keys made by the library are decrypted by that
 * tool, so a mistake in key, IV, mode or padding cannot cancel itself out. The fixture initialises
 * the library first, because the choice of digest lives in process-wide state. Key and IV are
 * fixed, so results can be repeated.
 */
#include "pomocnicze.h"

#include "crypto.h"
#include "fiskwire.h"
#include "frame.h"

#include <openssl/x509.h>

#include <gtest/gtest.h>

#include <sstream>

using namespace testfw;

namespace {

// Writes the high half of each byte first, 0x9F as "9f", which is the form openssl enc takes for
// -K and -iv.
std::string hexText(const unsigned char *b, size_t n)
{
    static const char *d = "0123456789abcdef";
    std::string r;
    for (size_t i = 0; i < n; ++i) {
        r += d[b[i] >> 4];
        r += d[b[i] & 15];
    }
    return r;
}

// Bytes 1, 8, 15 and so on up to 31 * 7 + 1 = 218: no wrap and no repeats, so a shifted or
// reversed key would not decrypt.
fw::TKluczAES256 kluczTestowy()
{
    fw::TKluczAES256 k{};
    for (size_t i = 0; i < k.size(); ++i)
        k[i] = static_cast<unsigned char>(i * 7 + 1);
    return k;
}

fw::TAESVI viTestowe()
{
    fw::TAESVI v{};
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<unsigned char>(0xF0 - i);
    return v;
}

struct FwKryptografia : Srodowisko {
    void SetUp() override
    {
        Srodowisko::SetUp();
        edekInicjuj(0, 2, 2);
    }
};

TEST_F(FwKryptografia, DigestsOfAbcAreTheStandardOnes)
{
    std::string s;
    ASSERT_TRUE(fw::BCObliczSHA("abc", 3, s));
    EXPECT_EQ(s, "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
    // The last argument switches the same function to SHA-1, whose 20 bytes give 28 Base64
    // characters instead of the 44 of SHA-256.
    edekInicjuj(0, 2, 1);
    ASSERT_TRUE(fw::BCObliczSHA("abc", 3, s));
    EXPECT_EQ(s, "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
    EXPECT_EQ(fw::ObliczMD5("abc", 3), "kAFQmDzST7DWlj99KOF/cg==");
}

TEST(FwKryptografiaBezInicjalizacji, DigestFailsBeforeInitialisation)
{
    // Earlier tests may have initialised the shared state, so it is reset. The fixture is not used
    // here because its SetUp would initialise it again.
    fw::stan() = fw::Stan{};
    // Starts non-empty to show that a failed digest clears the output, leaving no stale value to
    // be taken for a result.
    std::string s = "x";
    EXPECT_FALSE(fw::BCObliczSHA("abc", 3, s));
    EXPECT_TRUE(s.empty());
    EXPECT_FALSE(fw::ostatniBlad().empty());
}

TEST(FwBase64, RoundTripAndPadding)
{
    const std::pair<std::string, std::string> cases[] = {{"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}};
    for (const auto &[dane, tekst] : cases) {
        SCOPED_TRACE(dane);
        EXPECT_EQ(fw::Base64Encode(dane), tekst);
        std::string back;
        ASSERT_TRUE(fw::Base64Decode(tekst, back));
        EXPECT_EQ(back, dane);
    }
    // 1000 bytes encode to 1336 characters, well past the length at which many encoders break
    // lines; the result has to stay on one line.
    std::string dlugi(1000, 'z');
    EXPECT_EQ(fw::Base64Encode(dlugi).find('\n'), std::string::npos);
}

TEST_F(FwKryptografia, AesFileDecryptsWithOpensslEnc)
{
    const auto k = kluczTestowy();
    const auto v = viTestowe();
    // 22 bytes of UTF-8 text and 1000 letters make 1022, not a multiple of 16, so the last block
    // is partly padding and the output has 1024 bytes.
    const std::string jawny = "Zawartość pliku JPK\n" + std::string(1000, 'x');
    zapisz(sciezka("jawny.bin"), jawny);
    std::string md5;
    ASSERT_EQ(fw::SzyfrujAES256Plik(sciezka("jawny.bin"), sciezka("szyfr.aes"), k, v, md5), 0) << fw::ostatniBlad();
    const std::string szyfr = wczytaj(sciezka("szyfr.aes"));
    EXPECT_EQ(szyfr.size() % 16, 0u);
    // The MD5 handed back is that of the encrypted file, not of the plain one.
    EXPECT_EQ(md5, fw::ObliczMD5(szyfr.data(), szyfr.size()));

    std::string out;
    ASSERT_EQ(uruchom({"openssl", "enc", "-d", "-aes-256-cbc", "-K", hexText(k.data(), k.size()), "-iv",
                       hexText(v.data(), v.size()), "-in", sciezka("szyfr.aes"), "-out", sciezka("odszyfr.bin")},
                      &out),
              0)
        << out;
    EXPECT_EQ(wczytaj(sciezka("odszyfr.bin")), jawny);
}

TEST_F(FwKryptografia, AesSizesAlwaysAddAPaddingBlock)
{
    std::string b64;
    ASSERT_EQ(fw::SzyfrujAES265Dane(std::string(16, 'a'), b64, kluczTestowy(), viTestowe()), 0);
    // 16 bytes already fill a block, so padding adds a whole second one: 32 bytes, which is 44
    // Base64 characters.
    EXPECT_EQ(b64.size(), 44u);

    zapisz(sciezka("pusty"), "");
    std::string md5;
    // An empty file is valid input and gives a single block of padding.
    ASSERT_EQ(fw::SzyfrujAES256Plik(sciezka("pusty"), sciezka("pusty.aes"), kluczTestowy(), viTestowe(), md5), 0);
    EXPECT_EQ(wczytaj(sciezka("pusty.aes")).size(), 16u);
}

TEST_F(FwKryptografia, AesOfAMissingFileWritesNothing)
{
    std::string md5;
    EXPECT_EQ(fw::SzyfrujAES256Plik(sciezka("brak"), sciezka("brak.aes"), kluczTestowy(), viTestowe(), md5), 1);
    EXPECT_FALSE(istnieje(sciezka("brak.aes")));
    EXPECT_NE(fw::ostatniBlad().find("Błąd podczas wczytywania pliku: "), std::string::npos);
}

TEST_F(FwKryptografia, WrappedKeyDecryptsWithTheTestKey)
{
    X509 *cert = certyfikat({}, kluczRsa());
    zapiszCertPem(sciezka("mf.pem"), cert);
    X509_free(cert);
    // The private half of the certificate's key, needed only so that openssl can undo the
    // wrapping.
    zapiszKluczPem(sciezka("mf.key"), kluczRsa());
    fw::ustawUstawienie("CertyfikatyMF", "JPKTESTPEM", sciezka("mf.pem"));

    const auto k = kluczTestowy();
    const std::string tajny(reinterpret_cast<const char *>(k.data()), k.size());
    const std::string b64 = fw::CryptoAPI_Encrypt_RSA(tajny, "JPKTESTPEM");
    // A 2048-bit RSA result is 256 bytes, which is 344 Base64 characters.
    ASSERT_EQ(b64.size(), 344u);
    std::string szyfr;
    ASSERT_TRUE(fw::Base64Decode(b64, szyfr));
    // openssl pkeyutl reads raw bytes, so the Base64 layer is removed first.
    zapisz(sciezka("klucz.rsa"), szyfr);
    std::string out;
    ASSERT_EQ(uruchom({"openssl", "pkeyutl", "-decrypt", "-inkey", sciezka("mf.key"), "-pkeyopt",
                       "rsa_padding_mode:pkcs1", "-in", sciezka("klucz.rsa"), "-out", sciezka("klucz.bin")},
                      &out),
              0)
        << out;
    EXPECT_EQ(wczytaj(sciezka("klucz.bin")), tajny);
}

TEST_F(FwKryptografia, WrappingWithoutTheCertificateSetting)
{
    EXPECT_EQ(fw::CryptoAPI_Encrypt_RSA("sekret", "JPKPRODPEM"), "");
    EXPECT_EQ(fw::ostatniBlad(), "Brak certyfikatu szyfrującego MF: nie ustawiono [CertyfikatyMF] JPKPRODPEM w fiskwire.dll.ini"
                                  " – wskaż plik certyfikatu w programie: Ustawienia / Konfiguracja, zakładka „Zaawansowana”, grupa „Certyfikat szyfrujący MF”");

    X509 *cert = certyfikat({}, kluczRsa());
    zapiszCertPem(sciezka("mf.pem"), cert);
    X509_free(cert);
    fw::ustawUstawienie("CertyfikatyMF", "JPKPRODPEM", sciezka("mf.pem"));
    // The certificate is configured by now and the error cleared, so the empty result below comes
    // from the empty input alone and is not reported as a failure.
    fw::ustawBlad("");
    EXPECT_EQ(fw::CryptoAPI_Encrypt_RSA("", "JPKPRODPEM"), "");
    EXPECT_EQ(fw::ostatniBlad(), "");

    zapisz(sciezka("zly.pem"), "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n");
    fw::ustawUstawienie("CertyfikatyMF", "JPKPRODPEM", sciezka("zly.pem"));
    // The setting exists but the file holds no usable certificate: this case throws, while a
    // missing setting returns an empty text with an error set. Callers have to handle both.
    EXPECT_THROW(fw::CryptoAPI_Encrypt_RSA("sekret", "JPKPRODPEM"), fw::ERSAEncryptionError);
}

TEST_F(FwKryptografia, StreamDigest)
{
    std::string s;
    std::istringstream pusty("");
    // An empty stream counts as a failure, just like a null one, although an empty file can be
    // encrypted.
    EXPECT_FALSE(fw::RSAMakeSHA256Hash(&pusty, s));
    EXPECT_TRUE(s.empty());
    EXPECT_FALSE(fw::RSAMakeSHA256Hash(nullptr, s));
    // More than one chunk.
    std::istringstream duzy(std::string(200000, 'a'));
    ASSERT_TRUE(fw::RSAMakeSHA256Hash(&duzy, s));
    std::string oczekiwany;
    ASSERT_TRUE(fw::BCObliczSHA(std::string(200000, 'a').data(), 200000, oczekiwany));
    EXPECT_EQ(s, oczekiwany);
}

} // namespace
