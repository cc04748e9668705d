/*
 * Runs the certificate store mostly through the exported functions: a test writes certificate
 * files into the store folder of its fixture, lists them with edekCertyfikatIlosc, and then reads
 * fields or shows details by index. An index refers to the list as last read, so the order of
 * writing, listing and reading matters. Passwords and shown details pass through the host hooks,
 * whose answers and records the tests set and inspect. Two tests go below the exports, to the
 * choice of a signing certificate and to the text form of an X.500 name.
 */
#include "pomocnicze.h"

#include "cert.h"
#include "fiskwire.h"
#include "frame.h"

#include <certstore.h>

#include <openssl/x509.h>

#include <gtest/gtest.h>

#include <filesystem>

using namespace testfw;

namespace {

// Reads one field as UTF-8 and releases the library's copy. The returned length has to count
// UTF-16 units without the terminator, or be 0 when no text was set. "<nil>" keeps a pointer left
// null apart from an allocated empty text.
std::string pole(int32_t indeks, int32_t nr)
{
    char16_t *t = nullptr;
    const int32_t n = edekCertyfikatDane(indeks, nr, &t);
    std::string r = t ? utf8(t) : "<nil>";
    EXPECT_EQ(size_t(n), t ? fw::doUtf16(r).size() : 0u);
    edekZwolnijTekst(t);
    return r;
}

std::time_t utc(int r, int m, int d, int h, int min)
{
    std::tm tm{};
    tm.tm_year = r - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = min;
    // timegm takes the fields as UTC; mktime would apply the local zone and shift the validity
    // dates with the machine's settings.
    return timegm(&tm);
}

struct FwMagazyn : Srodowisko {
    void SetUp() override
    {
        Srodowisko::SetUp();
        edekInicjuj(0, 2, 2);
    }
    void dodaj(const std::string &plik, const CertOpis &opis, EVP_PKEY *klucz = kluczRsa())
    {
        X509 *c = certyfikat(opis, klucz);
        zapiszPem(certs(plik), c, klucz);
        X509_free(c);
    }
};

TEST_F(FwMagazyn, EmptyStoreHasNoCertificates)
{
    EXPECT_EQ(edekCertyfikatIlosc(), 0);
    // A made-up non-null pointer shows that a failed call leaves the output argument alone. It is
    // only compared, never read or released.
    char16_t *t = reinterpret_cast<char16_t *>(0x1);
    EXPECT_EQ(edekCertyfikatDane(0, 1, &t), 0);
    EXPECT_EQ(t, reinterpret_cast<char16_t *>(0x1));
}

TEST_F(FwMagazyn, FieldsOfACertificate)
{
    CertOpis s;
    s.cn = "Żaneta Łęcka";
    s.serial = 159;  // DER content 00 9F
    s.od = utc(2021, 3, 1, 0, 30);
    // At UTC+14 this becomes 13:59 on 2023-03-01, while the start above stays on its day at 14:30.
    // So the end date is the one that would give away a conversion to local time.
    s.doKiedy = utc(2023, 2, 28, 23, 59);
    dodaj("a.pem", s);
    setenv("TZ", "Pacific/Kiritimati", 1);  // UTC+14: a local date would be a day later
    tzset();
    ASSERT_EQ(edekCertyfikatIlosc(), 1);
    EXPECT_EQ(pole(0, 1), "Żaneta Łęcka");
    EXPECT_EQ(pole(0, 2), "2021-03-01");
    EXPECT_EQ(pole(0, 3), "2023-02-28");
    EXPECT_EQ(pole(0, 4), "159");
    EXPECT_EQ(pole(0, 5), "");   // unknown field: empty text, still allocated
    EXPECT_EQ(pole(1, 1), "<nil>");
    EXPECT_EQ(pole(-1, 1), "<nil>");
    // The zone belongs to the whole process, so it is put back for the tests that follow; tzset
    // makes the C library read it again.
    unsetenv("TZ");
    tzset();
}

TEST_F(FwMagazyn, OrderIsByFileNameAndTheListIsKept)
{
    CertOpis b;
    b.cn = "Drugi";
    // Written before a.crt, so the order expected below cannot come from the order of creation.
    dodaj("b.pem", b);
    CertOpis a;
    a.cn = "Pierwszy";
    dodaj("a.crt", a);
    // A file with another extension is passed over silently: it is neither counted nor named among
    // the skipped ones below, unlike the damaged .pem.
    zapisz(certs("notatka.txt"), "nie certyfikat");
    zapisz(certs("zepsuty.pem"), "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n");
    ASSERT_EQ(edekCertyfikatIlosc(), 2);
    EXPECT_EQ(pole(0, 1), "Pierwszy");
    EXPECT_EQ(pole(1, 1), "Drugi");
    // The damaged file is named, and no password would open it.
    char16_t *t = nullptr;
    EXPECT_EQ(edekCertyfikatPominiete(&t), 0);
    EXPECT_EQ(utf8(t), "Uszkodzony plik certyfikatu (plik zepsuty.pem)");
    edekZwolnijTekst(t);

    // Added after the first look: the details keep to the list the user
    // saw, so an index always names the certificate shown at it, until the
    // next listing reads the folder again and counts it.
    CertOpis c;
    c.cn = "Trzeci";
    dodaj("c.pem", c);
    edekCertyfikatPokaz(2);
    EXPECT_EQ(ostatnieSzczegoly.find("Trzeci"), std::string::npos);
    edekCertyfikatPokaz(1);
    EXPECT_NE(ostatnieSzczegoly.find("Drugi"), std::string::npos);
    ASSERT_EQ(edekCertyfikatIlosc(), 3);
    EXPECT_EQ(pole(2, 1), "Trzeci");
    edekCertyfikatPokaz(2);
    EXPECT_NE(ostatnieSzczegoly.find("Trzeci"), std::string::npos);

    // A file taken away leaves the list at the next listing, and one
    // written anew under its name (a renewed certificate) is read anew.
    std::filesystem::remove(certs("b.pem"));
    CertOpis odnowiony;
    odnowiony.cn = "Pierwszy odnowiony";
    odnowiony.serial = 77;
    dodaj("a.crt", odnowiony);
    // With b.pem gone the files are a.crt and c.pem, so "Trzeci" moves from index 2 to index 1.
    // Indexes are not stable across listings.
    ASSERT_EQ(edekCertyfikatIlosc(), 2);
    EXPECT_EQ(pole(0, 1), "Pierwszy odnowiony");
    EXPECT_EQ(pole(0, 4), "77");
    EXPECT_EQ(pole(1, 1), "Trzeci");
}

TEST_F(FwMagazyn, PkcsTwelveAsksForItsPasswordThroughTheHost)
{
    X509 *c = certyfikat({}, kluczRsa());
    zapiszP12(certs("osobisty.p12"), c, kluczRsa(), "tajne-haslo", "Mój podpis");
    X509_free(c);
    // The password is given for this file name only, so the test also shows that the host is told
    // which file is being opened.
    odpowiedzHasla = [](const std::string &plik) -> std::optional<std::string> {
        return plik.find("osobisty.p12") != std::string::npos ? std::optional<std::string>("tajne-haslo")
                                                              : std::nullopt;
    };
    ASSERT_EQ(edekCertyfikatIlosc(), 1);
    // The name stored with the PKCS#12 entry is the one shown in field 1.
    EXPECT_EQ(pole(0, 1), "Mój podpis");
    // One question covers both the listing and the field read after it; asking again for each
    // field would trouble the user repeatedly.
    EXPECT_EQ(pytaniaOHaslo, 1);
}

TEST_F(FwMagazyn, PkcsTwelveWithoutItsPasswordIsLeftOut)
{
    X509 *c = certyfikat({}, kluczRsa());
    zapiszP12(certs("osobisty.p12"), c, kluczRsa(), "tajne-haslo");
    X509_free(c);
    // The host does answer here, but wrongly: a file that cannot be opened drops out of the count
    // instead of failing the listing.
    odpowiedzHasla = [](const std::string &) { return std::optional<std::string>("zle"); };
    EXPECT_EQ(edekCertyfikatIlosc(), 0);
}

TEST_F(FwMagazyn, DetailsGoToTheHost)
{
    CertOpis a;
    a.cn = "Anna";
    a.o = "Kowalski & Syn";
    // The serial is shown in decimal: 0x1234 is 4096 + 512 + 48 + 4 = 4660.
    a.serial = 0x1234;
    dodaj("a.pem", a);
    CertOpis b;
    b.cn = "Bartek";
    dodaj("b.pem", b);

    // No listing was made before this call, so showing details has to read the store by itself; a
    // negative index means the first certificate.
    edekCertyfikatPokaz(-1);
    EXPECT_NE(ostatnieSzczegoly.find("Nazwa: Anna"), std::string::npos);
    // No issuerCn was given, so the certificate carries its own subject as issuer. The ampersand
    // must arrive unescaped and without quotes.
    EXPECT_NE(ostatnieSzczegoly.find("Wystawiony przez: CN=Anna, O=Kowalski & Syn, C=PL"), std::string::npos)
        << ostatnieSzczegoly;
    EXPECT_NE(ostatnieSzczegoly.find("Numer seryjny: 4660"), std::string::npos);
    edekCertyfikatPokaz(1);
    EXPECT_NE(ostatnieSzczegoly.find("Nazwa: Bartek"), std::string::npos);
    EXPECT_EQ(pokazania, 2);
    edekCertyfikatPokaz(5);  // beyond the end: nothing shown, nothing reported
    EXPECT_EQ(pokazania, 2);
}

TEST_F(FwMagazyn, UnreadableStoreFolder)
{
    // A store that cannot be listed. Root reads a folder of any mode, so a
    // file stands where the folder should be: listing it fails for anyone.
    std::filesystem::remove_all(certs(""));
    zapisz(m_dir + "/certs", "nie folder");
    EXPECT_EQ(edekCertyfikatIlosc(), 0);
    // Unlike an index beyond the end, which reports nothing, a store that cannot be read leaves an
    // error text.
    edekCertyfikatPokaz(0);
    EXPECT_EQ(utf8(edekOstatniBladTekst()), "Nie udalo sie otowrzyc certyfikatow");
}

// One row of the selection table. A null `serial` becomes std::nullopt and an empty one is passed
// on as an empty text, so both ways of giving no serial are tried.
struct Wybor {
    int32_t indeks;
    const char *serial;  // nullptr: none given
    const char *oczekiwany; // CN of the chosen certificate, nullptr: none
    const char *why;
};

TEST_F(FwMagazyn, ChoosingTheCertificateToSignWith)
{
    CertOpis a;
    a.cn = "A";
    a.serial = 11;
    dodaj("1.pem", a);
    CertOpis b;
    b.cn = "B";
    b.serial = 22;
    dodaj("2.pem", b);
    // Same serial as B from another issuer.
    CertOpis c;
    c.cn = "C";
    c.serial = 22;
    c.issuerCn = "Inne CA";
    dodaj("3.pem", c);

    // The file names fix the indexes: A is 0, B is 1, C is 2. Serial 22 belongs to B and C, so
    // index 1 or 2 settles the choice, while 0 or -1 points at neither and must give nothing
    // rather than a guess that signs with the wrong key.
    const Wybor cases[] = {
        {0, nullptr, "A", "index without serial"},
        {-5, nullptr, "A", "negative index: the first"},
        {2, nullptr, "C", "last index"},
        {3, nullptr, nullptr, "beyond the end"},
        {1, "11", "A", "the serial wins over the index"},
        {0, "", "A", "an empty serial counts as none"},
        {0, "99", nullptr, "unknown serial never falls back to the index"},
        {1, "22", "B", "shared serial: the index says which"},
        {2, "22", "C", "shared serial: the index says which"},
        {0, "22", nullptr, "shared serial and the index elsewhere: ambiguous"},
        {-1, "22", nullptr, "shared serial without an index: ambiguous, not the first file"},
        {-1, "11", "A", "unique serial without an index"},
    };
    vimo::certstore::Store magazyn;
    ASSERT_TRUE(magazyn.open(nullptr));
    for (const Wybor &w : cases) {
        SCOPED_TRACE(w.why);
        const auto serial = w.serial ? std::optional<std::string>(w.serial) : std::nullopt;
        const vimo::certstore::Entry *e = fw::ZnajdzCertyfikat(magazyn, w.indeks, serial);
        if (!w.oczekiwany) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        ASSERT_NE(e, nullptr);
        EXPECT_NE(fw::NazwaPodmiotu(e->cert.get()).find(std::string("CN=") + w.oczekiwany), std::string::npos);
    }
}

TEST(FwNazwaX500, QuotesValuesWithSpecialCharacters)
{
    X509_NAME *n = X509_NAME_new();
    // The first -1 lets OpenSSL measure the text, the second appends the entry at the end, and the
    // 0 starts a new RDN.
    X509_NAME_add_entry_by_txt(n, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>("PL"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(n, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>("Firma, \"Nowa\""), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(n, "organizationIdentifier", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char *>("VATPL-1234563218"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>("A&B <x>"), -1, -1, 0);
    X509 *x = X509_new();
    X509_set_issuer_name(x, n);
    // Entries come out in reverse of the order they were added. Values with a comma, quote,
    // ampersand or angle bracket are quoted, with inner quotes doubled; the organisation
    // identifier is written by its OID, and its value stays bare.
    EXPECT_EQ(fw::NazwaWystawcy(x), "CN=\"A&B <x>\", OID.2.5.4.97=VATPL-1234563218, O=\"Firma, \"\"Nowa\"\"\", C=PL");
    X509_free(x);
    X509_NAME_free(n);
}

} // namespace
