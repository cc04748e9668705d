/*
 * Turns raw bytes into Base64 text in the forms the exports need: digests, an AES-CBC cipher text,
 * an RSA signature and an RSA-wrapped secret. Failing steps pass through bladOpenSSL, which takes
 * the code from OpenSSL's error queue; the helpers above it differ in whether they log, set the
 * last error text or throw. BCObliczSHA and BCObliczSHAiPodpisz refuse to work until edekInicjuj
 * has run, and take SHA-1 or SHA-256 from stan(). The AES, MD5, stream digest and RSA encryption
 * routines have no such check.
 */
#include "crypto.h"

#include "cert.h"
#include "frame.h"

#include <certstore.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace fw {

namespace {

// Set by WczytajNCrypt and read by gotowe; nothing here sets it back to false.
bool g_zwiazane = false;

// Deleters for std::unique_ptr, so that the early returns and the throws of rsaBlad free the
// OpenSSL objects without cleanup code at each exit.
struct CtxFree { void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); } };
struct MdCtxFree { void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); } };
struct PkeyCtxFree { void operator()(EVP_PKEY_CTX *c) const { EVP_PKEY_CTX_free(c); } };
struct PkeyFree { void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); } };
struct X509Free { void operator()(X509 *x) const { X509_free(x); } };
struct BioFree { void operator()(BIO *b) const { BIO_free(b); } };

// Reads the newest error, then empties the whole queue, so that a later failure cannot report a
// code left over from this one. The code goes to kod even when it is 0, which happens when a step
// failed without queueing an error; the text is then "nieznany błąd".
std::string bladOpenSSL(unsigned long *kod = nullptr)
{
    const unsigned long e = ERR_peek_last_error();
    if (kod)
        *kod = e;
    ERR_clear_error();
    if (e == 0)
        return "nieznany błąd";
    char b[256];
    ERR_error_string_n(e, b, sizeof b);
    return b;
}

const EVP_MD *algorytmSHA()
{
    return stan().uzyjSHA256 ? EVP_sha256() : EVP_sha1();
}

const char *nazwaSHA()
{
    return stan().uzyjSHA256 ? "SHA256" : "SHA1";
}

// A failing step: the log line, the text for the caller, the step's code.
int aesBlad(const char *krok, int kodKroku)
{
    unsigned long kod = 0;
    const std::string powod = bladOpenSSL(&kod);
    GMDebugLnF("SzyfrujAES256 - blad - %s - : %lX", krok, kod);
    ustawBlad(std::string(krok) + ": " + powod);
    return kodKroku;
}

// Returns false in every case, so a bool routine can write "return bcBlad(...)" while
// BCObliczSHAiPodpisz calls it and then returns its own code. The text is built once and serves
// both the log and the last error text; it holds the step and the hex code, not OpenSSL's wording.
bool bcBlad(const char *krok)
{
    unsigned long kod = 0;
    bladOpenSSL(&kod);
    char tekst[160];
    std::snprintf(tekst, sizeof tekst, "%s : %lX", krok, kod);
    ustawBlad(tekst);
    GMDebugLn(tekst);
    return false;
}

// Both flags are needed: edekInicjuj calls WczytajNCrypt first and sets zainicjowana last, so a
// call that broke off in between on first use still counts as not initialised.
bool gotowe()
{
    if (g_zwiazane && stan().zainicjowana)
        return true;
    ustawBlad("Funkcje kryptograficzne nie są dostępne: nie wywołano edekInicjuj");
    return false;
}

// Writes wynik only after the last step succeeded; on failure it keeps what the caller put there,
// which is why BCObliczSHA clears it first.
bool skrot(const EVP_MD *md, const void *dane, size_t dlugosc, std::string &wynik)
{
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1)
        return bcBlad("EVP_DigestInit_ex");
    if (EVP_DigestUpdate(ctx.get(), dane, dlugosc) != 1)
        return bcBlad("EVP_DigestUpdate");
    unsigned char b[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_DigestFinal_ex(ctx.get(), b, &n) != 1)
        return bcBlad("EVP_DigestFinal_ex");
    wynik = Base64Encode(b, n);
    return true;
}

// Being noreturn, it lets CryptoAPI_Encrypt_RSA use its pointers right after each check. The code
// and text are fetched before the message is built, since bladOpenSSL empties the queue.
[[noreturn]] void rsaBlad(const char *wywolanie)
{
    unsigned long kod = 0;
    const std::string powod = bladOpenSSL(&kod);
    char tekst[512];
    std::snprintf(tekst, sizeof tekst, "Error [x%lx]: %s failed.\r\n%s", kod, wywolanie, powod.c_str());
    throw ERSAEncryptionError(tekst);
}

} // namespace

std::string Base64Encode(const void *dane, size_t dlugosc)
{
    // Each started group of 3 bytes gives 4 characters: 1 byte gives 4 * (3 / 3) = 4, and 4 bytes
    // give 4 * (6 / 3) = 8. EVP_EncodeBlock also writes a closing NUL, which falls on the string's
    // own terminator.
    std::string out(4 * ((dlugosc + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                                  static_cast<const unsigned char *>(dane), int(dlugosc));
    out.resize(n > 0 ? size_t(n) : 0);
    return out;
}

std::string Base64Encode(std::string_view dane)
{
    return Base64Encode(dane.data(), dane.size());
}

bool Base64Decode(std::string_view tekst, std::string &wynik)
{
    // Whitespace goes first, because the length test below counts only the characters that carry
    // data. An empty text passes that test and decodes to an empty result with true.
    std::string czysty;
    for (const char c : tekst)
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t')
            czysty += c;
    wynik.clear();
    if (czysty.size() % 4 != 0)
        return false;
    std::string out(czysty.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                                  reinterpret_cast<const unsigned char *>(czysty.data()), int(czysty.size()));
    if (n < 0)
        return false;
    // EVP_DecodeBlock counts the bytes that "=" stands for as data, so they are cut off here.
    // "TQ==" decodes to 3 bytes, both tests subtract one, and 1 byte stays; "TWE=" keeps 2.
    size_t dl = size_t(n);
    if (!czysty.empty() && czysty.back() == '=')
        --dl;
    if (czysty.size() > 1 && czysty[czysty.size() - 2] == '=')
        --dl;
    out.resize(dl);
    wynik = std::move(out);
    return true;
}

TKluczAES256 GenerujKluczAES()
{
    TKluczAES256 k{};
    // A failure throws instead of returning the array, so the caller can't go on with a key that
    // was not drawn at random.
    if (RAND_bytes(k.data(), int(k.size())) != 1)
        throw std::runtime_error("RAND_bytes: " + bladOpenSSL());
    return k;
}

TAESVI TworzAESVI()
{
    TAESVI v{};
    if (RAND_bytes(v.data(), int(v.size())) != 1)
        throw std::runtime_error("RAND_bytes: " + bladOpenSSL());
    return v;
}

int SzyfrujAES256(std::string &bufor, const TKluczAES256 &klucz, const TAESVI &vi)
{
    // The set-up is split into three calls only so that each failure has its own code. The cipher
    // has to come first, as it fixes the key and IV lengths that the next two calls read.
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, nullptr, nullptr) != 1)
        return aesBlad("EVP_EncryptInit_ex", 2);
    if (EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, klucz.data(), nullptr) != 1)
        return aesBlad("EVP_EncryptInit_ex(klucz)", 3);
    if (EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, nullptr, vi.data()) != 1)
        return aesBlad("EVP_EncryptInit_ex(IV)", 4);
    // PKCS#7 padding adds 1 to 16 bytes, so 16 spare bytes suffice: 5 bytes become 16, 16 become
    // 32, and an empty buffer still gives one block of 16.
    std::string wynik(bufor.size() + 16, '\0');
    int n1 = 0;
    int n2 = 0;
    auto *out = reinterpret_cast<unsigned char *>(wynik.data());
    if (EVP_EncryptUpdate(ctx.get(), out, &n1, reinterpret_cast<const unsigned char *>(bufor.data()),
                          int(bufor.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), out + n1, &n2) != 1) {
        // bufor has not been touched yet, so after a failure the caller still holds the plain text
        // and has to deal with it, as SzyfrujAES265Dane does.
        OPENSSL_cleanse(wynik.data(), wynik.size());
        return aesBlad("EVP_EncryptUpdate", 6);
    }
    wynik.resize(size_t(n1 + n2));
    // The plain text is wiped before the move, because afterwards its old storage is out of reach.
    OPENSSL_cleanse(bufor.data(), bufor.size());
    bufor = std::move(wynik);
    return 0;
}

int SzyfrujAES256Plik(const std::string &wejscie, const std::string &wyjscie, const TKluczAES256 &klucz,
                      const TAESVI &vi, std::string &md5)
{
    md5.clear();
    std::string dane;
    if (!QuickLoad(wejscie, dane))
        return 1;
    if (const int kod = SzyfrujAES256(dane, klucz, vi); kod != 0)
        return kod;
    if (!QuickSave(wyjscie, dane))
        return 1;
    // dane now holds the cipher text, so the MD5 is that of the encrypted file just written, not
    // of the input file.
    md5 = ObliczMD5(dane.data(), dane.size());
    return md5.empty() ? 7 : 0;
}

int SzyfrujAES265Dane(std::string_view dane, std::string &wynik, const TKluczAES256 &klucz, const TAESVI &vi)
{
    wynik.clear();
    // SzyfrujAES256 works in place, hence the copy. On success that copy was wiped and replaced
    // there; on failure it still holds the plain text and is wiped here.
    std::string bufor(dane);
    const int kod = SzyfrujAES256(bufor, klucz, vi);
    if (kod != 0) {
        OPENSSL_cleanse(bufor.data(), bufor.size());
        return kod;
    }
    wynik = Base64Encode(bufor);
    return wynik.empty() ? 7 : 0;
}

std::string ObliczMD5(const void *dane, size_t dlugosc)
{
    GMDebugLnF("ObliczMD5 - rozmiar: %zu", dlugosc);
    unsigned char b[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(dane, dlugosc, b, &n, EVP_md5(), nullptr) != 1 || n != 16) {
        unsigned long kod = 0;
        bladOpenSSL(&kod);
        GMDebugLnF("   EVP_Digest - Blad: %lu", kod);
        return {};
    }
    GMDebugLn("   EVP_Digest - OK");
    const std::string wynik = Base64Encode(b, n);
    GMDebugLn("   wyjscie z ObliczMD5: " + wynik);
    return wynik;
}

bool WczytajNCrypt()
{
    g_zwiazane = true;
    return true;
}

bool BCObliczSHA(const void *dane, size_t dlugosc, std::string &wynik)
{
    wynik.clear();
    if (!gotowe())
        return false;
    return skrot(algorytmSHA(), dane, dlugosc, wynik);
}

int BCObliczSHAiPodpisz(const void *dane, size_t dlugosc, const vimo::certstore::Entry &certyfikat, std::string &podpis)
{
    podpis.clear();
    if (!gotowe())
        return 1;
    // The key is borrowed from the cache in cert.h, so it must not be put into a PkeyFree pointer
    // here. podpis was cleared on entry and is filled only at the very end, so each non-zero code
    // leaves it empty.
    const KluczCertyfikatu k = kluczCertyfikatu(certyfikat);
    if (k.wynik == WynikKlucza::BrakHasla) {
        GMDebugLn("edekPodpisz - CryptAcquireCertificatePrivateKey - brak hasla");
        ustawBlad(k.powod);
        return 2;
    }
    if (k.wynik != WynikKlucza::Ok) {
        ustawBlad(k.powod);
        return 1;
    }
    // The signature method the documents name is RSA; another key would
    // sign something no verifier of the ministry accepts.
    if (EVP_PKEY_base_id(k.klucz) != EVP_PKEY_RSA) {
        const char *typ = OBJ_nid2sn(EVP_PKEY_base_id(k.klucz));
        GMDebugLnF("edekPodpisz - nieobslugiwany typ klucza: %s", typ ? typ : "?");
        ustawBlad(std::string("Nieobsługiwany typ klucza certyfikatu (") + (typ ? typ : "?")
                  + "): podpis wymaga klucza RSA");
        return 1;
    }
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    EVP_PKEY_CTX *pctx = nullptr;
    // pctx belongs to ctx and is freed with it. EVP_DigestSign hashes the data itself, so the
    // callers pass the raw bytes and not a digest.
    if (!ctx || EVP_DigestSignInit(ctx.get(), &pctx, algorytmSHA(), nullptr, k.klucz) != 1
        || EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) <= 0) {
        bcBlad("EVP_DigestSignInit");
        return 1;
    }
    // The first call, with a null buffer, only asks for the room needed; the second signs and sets
    // the real length. A 2048-bit key gives 256 bytes, so 344 Base64 characters.
    size_t rozmiar = 0;
    if (EVP_DigestSign(ctx.get(), nullptr, &rozmiar, static_cast<const unsigned char *>(dane), dlugosc) != 1) {
        bcBlad("EVP_DigestSign(1)");
        return 1;
    }
    std::string sygnatura(rozmiar, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(sygnatura.data()), &rozmiar,
                       static_cast<const unsigned char *>(dane), dlugosc) != 1) {
        bcBlad("EVP_DigestSign(2)");
        return 1;
    }
    sygnatura.resize(rozmiar);
    GMDebugLnF("edekPodpisz - podpis %s, %zu bajtow", nazwaSHA(), rozmiar);
    podpis = Base64Encode(sygnatura);
    return 0;
}

// SHA-256 whatever stan().uzyjSHA256 says, unlike BCObliczSHA.
bool RSAMakeSHA256Hash(std::istream *strumien, std::string &wynik)
{
    return RSAMakeHash(EVP_sha256(), strumien, wynik);
}

bool RSAMakeHash(const EVP_MD *algorytm, std::istream *strumien, std::string &wynik)
{
    wynik.clear();
    if (!strumien || !algorytm)
        return false;
    // A stream already read to its end has its fail flag set, and seekg would then not move it, so
    // the flags are cleared first. The digest covers the stream from its start, wherever the
    // caller left it.
    strumien->clear();
    strumien->seekg(0, std::ios::beg);
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), algorytm, nullptr) != 1)
        return false;
    char bufor[65536];
    size_t razem = 0;
    // The last short read sets the end flags but still delivers bytes, so gcount decides and not
    // the stream's state. 150000 bytes arrive as 65536, 65536 and 18928.
    while (*strumien) {
        strumien->read(bufor, sizeof bufor);
        const std::streamsize n = strumien->gcount();
        if (n <= 0)
            break;
        razem += size_t(n);
        if (EVP_DigestUpdate(ctx.get(), bufor, size_t(n)) != 1)
            return false;
    }
    // Reaching the end is normal; bad() picks out a real read error, which would otherwise yield
    // the digest of a truncated stream.
    if (strumien->bad() || razem == 0)
        return false;
    unsigned char b[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_DigestFinal_ex(ctx.get(), b, &n) != 1)
        return false;
    wynik = Base64Encode(b, n);
    return true;
}

std::string CryptoAPI_Encrypt_RSA(std::string_view dane, const std::string &zasob)
{
    const std::string plik = ustawienie("CertyfikatyMF", zasob);
    std::string pem;
    // The message names the setting and where the desktop program sets it,
    // so that the first send of a fresh installation says what to do.
    if (plik.empty()) {
        ustawBlad("Brak certyfikatu szyfrującego MF: nie ustawiono [CertyfikatyMF] " + zasob
                  + " w fiskwire.dll.ini – wskaż plik certyfikatu w programie: Ustawienia / Konfiguracja,"
                    " zakładka „Zaawansowana”, grupa „Certyfikat szyfrujący MF”");
        return {};
    }
    if (!plikIstnieje(plik) || !QuickLoad(plik, pem)) {
        ustawBlad("Błąd przy próbie wczytania certyfikatu MF (" + zasob + "): nie można odczytać pliku " + plik);
        return {};
    }
    if (pem.empty() || dane.empty())
        return {};
    // The BIO reads straight from pem without copying it, so pem must stay unchanged until the
    // certificate is parsed.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), int(pem.size())));
    std::unique_ptr<X509, X509Free> cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!cert)
        rsaBlad("PEM_read_bio_X509");
    // X509_get_pubkey hands out a reference of its own, which klucz releases. A key that is not
    // RSA is no OpenSSL error, so the exception may then carry code 0.
    std::unique_ptr<EVP_PKEY, PkeyFree> klucz(X509_get_pubkey(cert.get()));
    if (!klucz || EVP_PKEY_base_id(klucz.get()) != EVP_PKEY_RSA)
        rsaBlad("X509_get_pubkey");
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new(klucz.get(), nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
        rsaBlad("EVP_PKEY_encrypt_init");
    // The padding takes at least 11 bytes of the modulus, so a 2048-bit key accepts at most 256 -
    // 11 = 245 bytes; longer input ends in the exception.
    size_t rozmiar = 0;
    const auto *we = reinterpret_cast<const unsigned char *>(dane.data());
    if (EVP_PKEY_encrypt(ctx.get(), nullptr, &rozmiar, we, dane.size()) != 1)
        rsaBlad("EVP_PKEY_encrypt");
    std::string szyfr(rozmiar, '\0');
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char *>(szyfr.data()), &rozmiar, we, dane.size()) != 1)
        rsaBlad("EVP_PKEY_encrypt");
    szyfr.resize(rozmiar);
    return Base64Encode(szyfr);
}

} // namespace fw
