#include "pomocnicze.h"

#include "fiskwire.h"
#include "cert.h"
#include "frame.h"
#include "podpis.h"
#include "xades_testowe.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

using namespace testfw;

namespace {

const char *const DEKLARACJA =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- komentarz przed -->\n"
    "<Deklaracja xmlns=\"http://crd.gov.pl/wzor/2016/08/05/3412/\" zz=\"2\" aa=\"1\">\n"
    "  <!-- komentarz w środku -->\n"
    "  <Naglowek><KodFormularza kodSystemowy=\"VAT-7 (17)\">VAT-7</KodFormularza></Naglowek>\n"
    "  <Pozycje><P_10>Zażółć &amp; gęślą</P_10><Puste/></Pozycje>\n"
    "</Deklaracja>\n";

bool wellFormed(const std::string &tekst)
{
    xmlDocPtr d = xmlReadMemory(tekst.data(), int(tekst.size()), "x.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR);
    xmlFreeDoc(d);
    return d != nullptr;
}

struct FwPodpis : Srodowisko {
    void SetUp() override
    {
        Srodowisko::SetUp();
        zapisz(sciezka("fiskwire.dll.ini"), "[Debug]\nLogowanie=1\nPlikLog=" + sciezka("fiskwire.log") + "\n");
        edekInicjuj(0, 2, 2);
        zapisz(sciezka("dek.xml"), DEKLARACJA);
    }

    // A self-signed certificate whose issuer holds "&", with its key.
    std::string dodajCertyfikat(const std::string &plik, CertOpis opis = {}, const char *haslo = nullptr)
    {
        if (opis.o == "Firma Testowa")
            opis.o = "Kowalski & Syn <Sp. J.>";
        X509 *c = certyfikat(opis, kluczRsa());
        if (plik.size() > 4 && plik.substr(plik.size() - 4) == ".p12")
            zapiszP12(certs(plik), c, kluczRsa(), haslo);
        else
            zapiszPem(certs(plik), c, kluczRsa(), haslo);
        zapiszCertPem(sciezka(plik + ".cert.pem"), c);
        X509_free(c);
        return sciezka(plik + ".cert.pem");
    }

    // xmlsec1 checks both references and the signature value.
    int weryfikujXmlsec(const std::string &plik, const std::string &certPem, std::string *out)
    {
        return uruchom({"xmlsec1", "--verify", "--pubkey-cert-pem", certPem, "--id-attr:Id",
                        "http://uri.etsi.org/01903/v1.3.2#:SignedProperties", "--id-attr:Id",
                        "http://www.w3.org/2000/09/xmldsig#:Object", plik},
                       out);
    }
};

TEST_F(FwPodpis, SignedDocumentVerifiesWithXmlsecForBothDigests)
{
    const std::string cert = dodajCertyfikat("a.pem");
    for (const uint32_t sha : {1u, 2u}) {
        SCOPED_TRACE(sha);
        edekInicjuj(0, 2, sha);
        const std::string wyj = sciezka("dek" + std::to_string(sha) + ".xml.sig");
        ASSERT_EQ(edekPodpisz(u(sciezka("dek.xml")).c_str(), u(wyj).c_str(), 0, nullptr), 0)
            << utf8(edekOstatniBladTekst());
        const std::string podpis = wczytaj(wyj);
        ASSERT_TRUE(wellFormed(podpis));
        std::string out;
        EXPECT_EQ(weryfikujXmlsec(wyj, cert, &out), 0) << out;
        EXPECT_EQ(uslugitest::bladCertyfikatuXades(podpis, cert), "");

        // Each reference really is checked: a changed document or a changed
        // signed property breaks the signature.
        const std::pair<const char *, const char *> zmiany[] = {
            {"VAT-7</KodFormularza>", "VAT-8</KodFormularza>"},
            {"<ds:X509SerialNumber>1001<", "<ds:X509SerialNumber>1002<"},
        };
        for (const auto &[z, na] : zmiany) {
            std::string zmieniony = podpis;
            const size_t poz = zmieniony.find(z);
            ASSERT_NE(poz, std::string::npos) << z;
            zmieniony.replace(poz, std::strlen(z), na);
            zapisz(sciezka("zmieniony.sig"), zmieniony);
            EXPECT_NE(weryfikujXmlsec(sciezka("zmieniony.sig"), cert, &out), 0) << z;
        }

        std::smatch m;
        ASSERT_TRUE(std::regex_search(podpis, m, std::regex("<ds:DigestValue>([^<]*)</ds:DigestValue>")));
        EXPECT_EQ(m[1].length(), sha == 2 ? 44 : 28);
        const char *metoda = sha == 2 ? "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"
                                      : "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
        EXPECT_NE(podpis.find(metoda), std::string::npos);
        EXPECT_EQ(podpis.find(sha == 2 ? "xmldsig#sha1" : "xmlenc#sha256"), std::string::npos);
    }
}

// SigningCertificate names the certificate that signed: the digest of its
// DER form under the chosen digest, its issuer (not its subject) and its
// serial number, also one past 32 bits.
TEST_F(FwPodpis, SigningCertificateIsTheSignersOwn)
{
    CertOpis opis;
    opis.issuerCn = "Centrum Certyfikacji Testowe";
    opis.serial = 4242424242L;
    const std::string cert = dodajCertyfikat("wystawiony.pem", opis);
    for (const uint32_t sha : {1u, 2u}) {
        SCOPED_TRACE(sha);
        edekInicjuj(0, 2, sha);
        const std::string wyj = sciezka("wystawiony" + std::to_string(sha) + ".xml.sig");
        ASSERT_EQ(edekPodpisz(u(sciezka("dek.xml")).c_str(), u(wyj).c_str(), 0, nullptr), 0)
            << utf8(edekOstatniBladTekst());
        const std::string podpis = wczytaj(wyj);
        EXPECT_EQ(uslugitest::bladCertyfikatuXades(podpis, cert), "");
        EXPECT_NE(podpis.find("<ds:X509IssuerName>CN=Centrum Certyfikacji Testowe,"), std::string::npos);

        // The check itself catches a digest over other bytes.
        std::string zmieniony = podpis;
        const size_t poz = zmieniony.find("<ds:DigestValue>", zmieniony.find("<xades:CertDigest>"));
        ASSERT_NE(poz, std::string::npos);
        zmieniony[poz + 16] = zmieniony[poz + 16] == 'A' ? 'B' : 'A';
        EXPECT_NE(uslugitest::bladCertyfikatuXades(zmieniony, cert), "");
    }
}

TEST_F(FwPodpis, SignedDocumentIsTheCanonicalInputWithTheIssuerEscaped)
{
    dodajCertyfikat("a.pem");
    ASSERT_EQ(edekPodpisz(u"dek.xml", u"dek.xml.sig", 0, nullptr), 0) << utf8(edekOstatniBladTekst());
    const std::string podpis = wczytaj(sciezka("dek.xml.sig"));
    EXPECT_EQ(podpis.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ds:Signature ", 0), 0u);
    EXPECT_EQ(podpis.find("komentarz"), std::string::npos);
    EXPECT_NE(podpis.find("<Deklaracja xmlns=\"http://crd.gov.pl/wzor/2016/08/05/3412/\" aa=\"1\" zz=\"2\">"),
              std::string::npos);
    EXPECT_NE(podpis.find("<Puste></Puste>"), std::string::npos);
    EXPECT_NE(podpis.find("<ds:X509IssuerName>CN=Jan Testowy, O=\"Kowalski &amp; Syn &lt;Sp. J.&gt;\", C=PL"
                          "</ds:X509IssuerName><ds:X509SerialNumber>1001</ds:X509SerialNumber>"),
              std::string::npos)
        << podpis;
}

TEST_F(FwPodpis, SerialFromTheStoresListSigns)
{
    CertOpis a;
    a.cn = "Pierwszy";
    a.serial = 500;
    dodajCertyfikat("1.pem", a);
    CertOpis b;
    b.cn = "Drugi";
    b.serial = 0x9F;
    const std::string certB = dodajCertyfikat("2.pem", b);
    ASSERT_EQ(edekCertyfikatIlosc(), 2);
    char16_t *serial = nullptr;
    ASSERT_GT(edekCertyfikatDane(1, 4, &serial), 0);
    EXPECT_EQ(utf8(serial), "159");

    // Index 0 points elsewhere: the serial decides.
    EXPECT_EQ(edekPodpisz(u"dek.xml", u"dek.xml.sig", 0, serial), 0) << utf8(edekOstatniBladTekst());
    edekZwolnijTekst(serial);
    const std::string podpis = wczytaj(sciezka("dek.xml.sig"));
    EXPECT_NE(podpis.find("<ds:X509SerialNumber>159</ds:X509SerialNumber>"), std::string::npos);
    std::string out;
    EXPECT_EQ(weryfikujXmlsec(sciezka("dek.xml.sig"), certB, &out), 0) << out;
}

struct Porazka {
    const char *wej;
    int32_t indeks;
    const char16_t *serial;
    int32_t wynik;
    const char *komunikat;
    const char *why;
};

TEST_F(FwPodpis, FailuresWriteNoOutputFile)
{
    dodajCertyfikat("1.pem");
    dodajCertyfikat("2.pem");
    zapisz(sciezka("zly.xml"), "<Deklaracja><a></Deklaracja>");
    const Porazka cases[] = {
        {"brak.xml", 0, nullptr, 1, "Nie znaleziono pliku wejsciowego", "missing input"},
        {nullptr, 0, nullptr, 1, "Nie znaleziono pliku wejsciowego", "null input"},
        {"dek.xml", 3, nullptr, 1, "Nie znaleziono certyfikatu (indeks: 3, nr ser.: <nil>)", "index beyond a store of two"},
        {"dek.xml", 0, u"999", 1, "Nie znaleziono certyfikatu (indeks: 0, nr ser.: 999)", "unknown serial"},
        {"zly.xml", 0, nullptr, 1, "Nie udala sie kanonizacja pliku XML", "not well-formed"},
    };
    for (const Porazka &c : cases) {
        SCOPED_TRACE(c.why);
        const std::u16string wej = c.wej ? u(c.wej) : u"";
        EXPECT_EQ(edekPodpisz(c.wej ? wej.c_str() : nullptr, u"wyj.sig", c.indeks, c.serial), c.wynik);
        EXPECT_EQ(utf8(edekOstatniBladTekst()), c.komunikat);
        EXPECT_FALSE(istnieje(sciezka("wyj.sig")));
    }
}

TEST_F(FwPodpis, KeyPasswordComesFromTheHost)
{
    const std::string cert = dodajCertyfikat("klucz.pem", {}, "pin-1234");
    odpowiedzHasla = [](const std::string &) { return std::optional<std::string>("pin-1234"); };
    ASSERT_EQ(edekPodpisz(u"dek.xml", u"a.sig", 0, nullptr), 0) << utf8(edekOstatniBladTekst());
    EXPECT_EQ(pytaniaOHaslo, 1);
    std::string out;
    EXPECT_EQ(weryfikujXmlsec(sciezka("a.sig"), cert, &out), 0) << out;

    // The unlocked key is kept: a second signature asks nothing.
    odpowiedzHasla = nullptr;
    ASSERT_EQ(edekPodpisz(u"dek.xml", u"a2.sig", 0, nullptr), 0) << utf8(edekOstatniBladTekst());
    EXPECT_EQ(pytaniaOHaslo, 1);

    // A fresh process: the user gives up, then (fresh again) types it wrong.
    fw::zapomnijListeCertyfikatow();
    EXPECT_EQ(edekPodpisz(u"dek.xml", u"b.sig", 0, nullptr), 2);
    EXPECT_EQ(utf8(edekOstatniBladTekst()), "Nie podano hasła klucza prywatnego certyfikatu (plik klucz.pem)");
    EXPECT_FALSE(istnieje(sciezka("b.sig")));

    // Three wrong tries end the signature; the key is not written off for the
    // process: the next signature asks again, saying the last was wrong,
    // and the right password then signs.
    fw::zapomnijListeCertyfikatow();
    pytaniaOHaslo = 0;
    pytaniaPonowne = 0;
    odpowiedzHasla = [](const std::string &) { return std::optional<std::string>("zle"); };
    EXPECT_EQ(edekPodpisz(u"dek.xml", u"c.sig", 0, nullptr), 2);
    EXPECT_EQ(utf8(edekOstatniBladTekst()), "Nieprawidłowe hasło klucza prywatnego certyfikatu (plik klucz.pem)");
    EXPECT_FALSE(istnieje(sciezka("c.sig")));
    EXPECT_EQ(pytaniaOHaslo, 3);
    EXPECT_EQ(pytaniaPonowne, 2);
    odpowiedzHasla = [](const std::string &) { return std::optional<std::string>("pin-1234"); };
    ASSERT_EQ(edekPodpisz(u"dek.xml", u"c.sig", 0, nullptr), 0) << utf8(edekOstatniBladTekst());
    EXPECT_EQ(pytaniaOHaslo, 4);
    EXPECT_EQ(pytaniaPonowne, 3);
    EXPECT_EQ(weryfikujXmlsec(sciezka("c.sig"), cert, &out), 0) << out;

    EXPECT_EQ(wczytaj(sciezka("fiskwire.log")).find("pin-1234"), std::string::npos);
}

TEST_F(FwPodpis, PkcsTwelveSigns)
{
    const std::string cert = dodajCertyfikat("osobisty.p12", {}, "haslo-p12");
    odpowiedzHasla = [](const std::string &) { return std::optional<std::string>("haslo-p12"); };
    ASSERT_EQ(edekPodpisz(u"dek.xml", u"a.sig", 0, nullptr), 0) << utf8(edekOstatniBladTekst());
    std::string out;
    EXPECT_EQ(weryfikujXmlsec(sciezka("a.sig"), cert, &out), 0) << out;
}

TEST_F(FwPodpis, CertificateWithAnotherKeyIsRefused)
{
    X509 *c = certyfikat({}, kluczRsa());
    zapiszPem(certs("obcy.pem"), c, kluczRsaDrugi());
    X509_free(c);
    EXPECT_EQ(edekPodpisz(u"dek.xml", u"a.sig", 0, nullptr), 1);
    EXPECT_EQ(utf8(edekOstatniBladTekst()),
              "Nie udalo sie polaczyc z kluczem certyfikatu: klucz prywatny nie pasuje do certyfikatu");
    EXPECT_FALSE(istnieje(sciezka("a.sig")));
}

// A key block that cannot be decoded is no wrong password: nothing is asked.
TEST_F(FwPodpis, DamagedKeySaysSo)
{
    X509 *c = certyfikat({}, kluczRsa());
    zapiszPem(certs("uszkodzony.pem"), c, nullptr);
    X509_free(c);
    zapisz(certs("uszkodzony.pem"), wczytaj(certs("uszkodzony.pem"))
                                        + "-----BEGIN ENCRYPTED PRIVATE KEY-----\n!!!!\n-----END ENCRYPTED PRIVATE KEY-----\n");
    odpowiedzHasla = [](const std::string &) { return std::optional<std::string>("cokolwiek"); };
    EXPECT_EQ(edekPodpisz(u"dek.xml", u"a.sig", 0, nullptr), 1);
    EXPECT_EQ(utf8(edekOstatniBladTekst()), "Uszkodzony klucz prywatny certyfikatu (plik uszkodzony.pem)");
    EXPECT_EQ(pytaniaOHaslo, 0);
    EXPECT_FALSE(istnieje(sciezka("a.sig")));
}

TEST_F(FwPodpis, UnwritableOutputFailsWithTheReason)
{
    dodajCertyfikat("a.pem");
    EXPECT_EQ(edekPodpisz(u"dek.xml", u"brak/a.sig", 0, nullptr), 1);
    // the system's text, in the user's language
    EXPECT_NE(utf8(edekOstatniBladTekst()).find(std::strerror(ENOENT)), std::string::npos);
}

// ---- Authorisation data ----

std::string podpiszAut(const std::string &wej, const char16_t *nazwisko, const char16_t *kwota, int32_t *wynik)
{
    *wynik = edekPodpiszAut(u(wej).c_str(), u"aut.xml", u"1234563218", u"Jan", nazwisko, u"1980-05-17", kwota);
    return wczytaj("aut.xml");
}

TEST_F(FwPodpis, AuthorisationBlockIsTheRootsLastChild)
{
    int32_t wynik = -1;
    const std::string out = podpiszAut("dek.xml", u"Kowalski & Syn", u"", &wynik);
    ASSERT_EQ(wynik, 0) << utf8(edekOstatniBladTekst());
    EXPECT_EQ(out.find("<?xml"), std::string::npos);
    EXPECT_EQ(out.find("komentarz"), std::string::npos);
    const std::string blok =
        "<podp:DaneAutoryzujace xmlns:podp=\"http://e-deklaracje.mf.gov.pl/Repozytorium/Definicje/Podpis/\">"
        "<podp:NIP>1234563218</podp:NIP><podp:ImiePierwsze>Jan</podp:ImiePierwsze>"
        "<podp:Nazwisko>Kowalski &amp; Syn</podp:Nazwisko><podp:DataUrodzenia>1980-05-17</podp:DataUrodzenia>"
        "<podp:Kwota></podp:Kwota></podp:DaneAutoryzujace></Deklaracja>";
    EXPECT_NE(out.find(blok), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - blok.size()), blok);
    EXPECT_TRUE(wellFormed(out));
}

TEST_F(FwPodpis, AuthorisationBlockUnderAPrefixedRoot)
{
    zapisz(sciezka("pref.xml"), "<tns:Deklaracja xmlns:tns=\"http://crd.gov.pl/wzor/2016/08/05/3412/\">"
                                "<tns:Naglowek/><Deklaracja>wewnątrz</Deklaracja></tns:Deklaracja>");
    int32_t wynik = -1;
    const std::string out = podpiszAut("pref.xml", u"Nowak", u"100", &wynik);
    ASSERT_EQ(wynik, 0);
    EXPECT_TRUE(wellFormed(out)) << out;
    EXPECT_NE(out.find("<Deklaracja>wewnątrz</Deklaracja><podp:DaneAutoryzujace"), std::string::npos) << out;
    EXPECT_NE(out.find("</podp:DaneAutoryzujace></tns:Deklaracja>"), std::string::npos) << out;
}

TEST_F(FwPodpis, AuthorisationFailures)
{
    zapisz(sciezka("aut.xml"), "stary");
    int32_t wynik = -1;
    podpiszAut("brak.xml", u"Nowak", u"1", &wynik);
    EXPECT_EQ(wynik, 1);
    EXPECT_EQ(utf8(edekOstatniBladTekst()), "Nie znaleziono pliku wejsciowego");
    EXPECT_EQ(wczytaj(sciezka("aut.xml")), "stary");

    zapisz(sciezka("zly.xml"), "<Deklaracja>");
    podpiszAut("zly.xml", u"Nowak", u"1", &wynik);
    EXPECT_EQ(wynik, 1);
    EXPECT_EQ(utf8(edekOstatniBladTekst()), "Nie udalo sie utworzycz kanoonicznej wersji pliku XML");

    // A control character cannot be written as XML at all.
    podpiszAut("dek.xml", u"Now\u0001ak", u"1", &wynik);
    EXPECT_EQ(wynik, 1);
    EXPECT_EQ(wczytaj(sciezka("aut.xml")), "stary");
}

TEST_F(FwPodpis, LogCarriesNoSecrets)
{
    dodajCertyfikat("a.pem", {}, "PIN-7777");
    odpowiedzHasla = [](const std::string &) { return std::optional<std::string>("PIN-7777"); };
    ASSERT_EQ(edekPodpisz(u"dek.xml", u"a.sig", 0, nullptr), 0);
    ASSERT_EQ(edekPodpiszAut(u"dek.xml", u"aut.xml", u"9512345678", u"Bożydar", u"Tajemniczy", u"1971-02-03",
                             u"98765.43"),
              0);
    const std::string log = wczytaj(sciezka("fiskwire.log"));
    ASSERT_NE(log.find("edekPodpisz - ok"), std::string::npos) << log;
    for (const char *sekret : {"PIN-7777", "9512345678", "Bożydar", "Tajemniczy", "1971-02-03", "98765.43"}) {
        SCOPED_TRACE(sekret);
        EXPECT_EQ(log.find(sekret), std::string::npos);
    }
}

} // namespace

namespace {

TEST_F(FwPodpis, PkcsTwelvePasswordIsAskedOncePerFileAndProcess)
{
    const std::string cert = dodajCertyfikat("b-osobisty.p12", {}, "haslo-p12");
    CertOpis pem;
    pem.cn = "Inny";
    pem.serial = 2002;
    dodajCertyfikat("a-inny.pem", pem);
    odpowiedzHasla = [](const std::string &) { return std::optional<std::string>("haslo-p12"); };
    // The list, the details and two signatures: one question.
    ASSERT_EQ(edekCertyfikatIlosc(), 2);
    edekCertyfikatPokaz(1);
    ASSERT_EQ(edekPodpisz(u"dek.xml", u"a.sig", 1, nullptr), 0) << utf8(edekOstatniBladTekst());
    ASSERT_EQ(edekPodpisz(u"dek.xml", u"b.sig", 1, nullptr), 0) << utf8(edekOstatniBladTekst());
    // Signing with the PEM certificate asks nothing more.
    ASSERT_EQ(edekPodpisz(u"dek.xml", u"c.sig", 0, u"2002"), 0) << utf8(edekOstatniBladTekst());
    EXPECT_EQ(pytaniaOHaslo, 1);
    std::string out;
    EXPECT_EQ(weryfikujXmlsec(sciezka("b.sig"), cert, &out), 0) << out;
}

// A wrong password is asked for again, a few times; then the file is left
// out of that reading and the failure says the password was wrong. The next
// listing asks again, and the right password brings the certificate back.
TEST_F(FwPodpis, PkcsTwelveWithAWrongPasswordSaysSo)
{
    const std::string cert = dodajCertyfikat("osobisty.p12", {}, "haslo-p12");
    odpowiedzHasla = [](const std::string &) { return std::optional<std::string>("zle"); };
    EXPECT_EQ(edekPodpisz(u"dek.xml", u"a.sig", 0, nullptr), 2);
    EXPECT_EQ(utf8(edekOstatniBladTekst()), "Nieprawidłowe hasło klucza prywatnego certyfikatu (plik osobisty.p12)");
    EXPECT_EQ(edekPodpisz(u"dek.xml", u"a.sig", -1, u"1001"), 2);
    EXPECT_EQ(pytaniaOHaslo, 3);
    EXPECT_FALSE(istnieje(sciezka("a.sig")));

    char16_t *t = nullptr;
    EXPECT_EQ(edekCertyfikatPominiete(&t), 1);
    EXPECT_EQ(utf8(t), "Nieprawidłowe hasło klucza prywatnego certyfikatu (plik osobisty.p12)");
    edekZwolnijTekst(t);
    odpowiedzHasla = [](const std::string &) { return std::optional<std::string>("haslo-p12"); };
    pytaniaPonowne = 0;
    ASSERT_EQ(edekCertyfikatIlosc(), 1);
    EXPECT_EQ(pytaniaOHaslo, 4);
    EXPECT_EQ(pytaniaPonowne, 1);  // the question said the last password was wrong
    t = nullptr;
    EXPECT_EQ(edekCertyfikatPominiete(&t), 0);
    EXPECT_EQ(utf8(t), "");
    edekZwolnijTekst(t);
    ASSERT_EQ(edekPodpisz(u"dek.xml", u"a.sig", 0, nullptr), 0) << utf8(edekOstatniBladTekst());
    EXPECT_EQ(pytaniaOHaslo, 4);
    std::string out;
    EXPECT_EQ(weryfikujXmlsec(sciezka("a.sig"), cert, &out), 0) << out;
}

TEST_F(FwPodpis, PkcsTwelveWithoutItsPasswordSaysSo)
{
    dodajCertyfikat("osobisty.p12", {}, "haslo-p12");
    odpowiedzHasla = [](const std::string &) { return std::optional<std::string>(); };
    EXPECT_EQ(edekPodpisz(u"dek.xml", u"a.sig", 0, nullptr), 2);
    EXPECT_EQ(utf8(edekOstatniBladTekst()), "Nie podano hasła klucza prywatnego certyfikatu (plik osobisty.p12)");
    EXPECT_EQ(pytaniaOHaslo, 1);
    EXPECT_FALSE(istnieje(sciezka("a.sig")));
}

TEST_F(FwPodpis, PkcsTwelveRightPasswordAfterAWrongOneSigns)
{
    const std::string cert = dodajCertyfikat("osobisty.p12", {}, "haslo-p12");
    odpowiedzHasla = [](const std::string &) {
        return std::optional<std::string>(pytaniaOHaslo == 1 ? "zle" : "haslo-p12");
    };
    ASSERT_EQ(edekCertyfikatIlosc(), 1);
    ASSERT_EQ(edekPodpisz(u"dek.xml", u"a.sig", 0, nullptr), 0) << utf8(edekOstatniBladTekst());
    EXPECT_EQ(pytaniaOHaslo, 2);
    std::string out;
    EXPECT_EQ(weryfikujXmlsec(sciezka("a.sig"), cert, &out), 0) << out;
}

TEST_F(FwPodpis, SharedSerialWithoutAnIndexIsAmbiguous)
{
    CertOpis a;
    a.serial = 77;
    dodajCertyfikat("a.pem", a);
    CertOpis b;
    b.serial = 77;
    b.issuerCn = "Inne CA";
    dodajCertyfikat("b.pem", b);
    EXPECT_EQ(edekPodpisz(u"dek.xml", u"a.sig", -1, u"77"), 1);
    EXPECT_EQ(utf8(edekOstatniBladTekst()),
              "Numer seryjny 77 ma kilka certyfikatów różnych wystawców: wskaż certyfikat z listy");
    EXPECT_FALSE(istnieje(sciezka("a.sig")));
    EXPECT_EQ(edekPodpisz(u"dek.xml", u"a.sig", 1, u"77"), 0) << utf8(edekOstatniBladTekst());
}

TEST_F(FwPodpis, EcKeyIsRefusedByItsType)
{
    EVP_PKEY *ec = EVP_EC_gen("P-256");
    X509 *c = certyfikat({}, ec);
    zapiszPem(certs("ec.pem"), c, ec);
    X509_free(c);
    EVP_PKEY_free(ec);
    EXPECT_EQ(edekPodpisz(u"dek.xml", u"a.sig", 0, nullptr), 1);
    EXPECT_EQ(utf8(edekOstatniBladTekst()), "Nieobsługiwany typ klucza certyfikatu (id-ecPublicKey): podpis wymaga klucza RSA");
    EXPECT_FALSE(istnieje(sciezka("a.sig")));
}

TEST_F(FwPodpis, LibxmlMessagesGoToTheLog)
{
    zapisz(sciezka("zly.xml"), "<a><b></a>");
    testing::internal::CaptureStderr();
    EXPECT_NE(edekPodpisz(u"zly.xml", u"a.sig", 0, nullptr), 0);
    EXPECT_NE(edekWeryfikuj(u"zly.xml"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
