// The service exports end to end through the C interface: settings from
// fiskwire.dll.ini, UTF-16 texts, the certificate signature of the library.
#include "fiskwire.h"
#include "pomocnicze.h"
#include "uslugi_standin.h"
#include "uslugi_testpki.h"

#include <gtest/gtest.h>

using namespace testfw;
using uslugitest::Standin;
using uslugitest::testPki;

namespace {

const char *const JPK = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<JPK xmlns=\"http://jpk.mf.gov.pl/wzor/2020/05/08/9393/\"><Naglowek>"
                        "<KodFormularza kodSystemowy=\"JPK_V7M (1)\" wersjaSchemy=\"1-2E\">JPK_VAT</KodFormularza>"
                        "</Naglowek><Pozycja>zażółć</Pozycja></JPK>\n";

struct UslugiEksporty : Srodowisko {
    void przygotuj(const Standin &s)
    {
        const auto &pki = testPki();
        zapisz(sciezka("fiskwire.dll.ini"),
               "[Uslugi]\r\nPlikCA=" + pki.caCert + "\r\nJpkTest=" + s.origin() + "\r\nBramkaTest=" + s.origin()
                   + "\r\nPortalVat=" + s.origin() + "\r\n[CertyfikatyMF]\r\nJPKTESTPEM=" + pki.certSzyfrowania + "\r\n");
        // The signer's certificate and key, issued by the stand-in's trusted CA.
        zapisz(certs("jan.pem"), wczytaj(pki.certPodpisu) + wczytaj(pki.kluczPodpisu));
        edekInicjuj(0, 2, 2);
        zapisz(sciezka("JPK.XML"), JPK);
    }
};

TEST_F(UslugiEksporty, SignedJpkUploadAndReceipt)
{
    Standin s;
    przygotuj(s);
    ASSERT_EQ(jpkPodpisz(u(sciezka("JPK.XML")).c_str(), 0, -1, nullptr), 0) << utf8(edekOstatniBladTekst());
    char16_t *ref = nullptr;
    // Success here is the HTTP status 200, not 0. The reference text belongs to the library and
    // goes back through edekZwolnijTekst.
    ASSERT_EQ(jpkWyslij(u(sciezka("JPK.XML.env.sig")).c_str(), -1, &ref), 200) << utf8(edekOstatniBladTekst());
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(utf8(ref), "REF-0001");
    for (const auto &j : s.dziennik())
        EXPECT_FALSE(j.contains("check")) << j.dump();
    EXPECT_EQ(s.zadania("PUT", "/blob/").size(), 1u);

    // The same call is made twice: the first answer, 120, must leave no file, the second, 200,
    // writes the receipt. The bare name upo.xml lands in the fixture's directory.
    EXPECT_EQ(jpkPobierzUPO(ref, u"upo.xml", -1), 120);
    EXPECT_EQ(utf8(edekOstatniBladTekst()), "Opis statusu 120");
    EXPECT_FALSE(istnieje(sciezka("upo.xml")));
    EXPECT_EQ(jpkPobierzUPO(ref, u"upo.xml", -1), 200);
    EXPECT_EQ(wczytaj(sciezka("upo.xml")), "<Potwierdzenie>zażółć gęślą jaźń</Potwierdzenie>");
    edekZwolnijTekst(ref);
}

TEST_F(UslugiEksporty, SignatureByACertificateOutsideTheTrustedCaIsRefused)
{
    Standin s;
    przygotuj(s);
    const auto &pki = testPki();
    // The foreign certificate is paired with the usual key, so signing still succeeds locally and
    // the refusal comes from the upload.
    zapisz(certs("jan.pem"), wczytaj(pki.certPodpisuObcy) + wczytaj(pki.kluczPodpisu));
    ASSERT_EQ(jpkPodpisz(u(sciezka("JPK.XML")).c_str(), 0, -1, nullptr), 0) << utf8(edekOstatniBladTekst());
    char16_t *ref = nullptr;
    EXPECT_EQ(jpkWyslij(u(sciezka("JPK.XML.env.sig")).c_str(), -1, &ref), 400);
    EXPECT_EQ(ref, nullptr);
    EXPECT_NE(utf8(edekOstatniBladTekst()).find("signature not verified"), std::string::npos);
    EXPECT_TRUE(s.zadania("PUT", "/").empty());
}

TEST_F(UslugiEksporty, AuthorisationDataUploadAndGateway)
{
    Standin s;
    przygotuj(s);
    ASSERT_EQ(jpkPodpiszAut(u(sciezka("JPK.XML")).c_str(), -1, 0, u"1234563218", u"Jan", u"Kowalski", u"1970-01-01",
                            u"100.00"), 0) << utf8(edekOstatniBladTekst());
    EXPECT_FALSE(istnieje(sciezka("JPK.XML.env.xml")));
    char16_t *ref = nullptr;
    ASSERT_EQ(jpkWyslij2(u(sciezka("JPK.XML.env.sig")).c_str(), -1, -1, &ref), 200) << utf8(edekOstatniBladTekst());
    edekZwolnijTekst(ref);

    char16_t *refId = nullptr, *opis = nullptr;
    int32_t status = 0;
    // The return value says that the call worked; the state of the document comes separately in
    // status.
    ASSERT_EQ(edekWyslij(u"JPK.XML", -1, 0, &refId, &status, &opis), 0) << utf8(edekOstatniBladTekst());
    EXPECT_EQ(status, 300);
    EXPECT_EQ(utf8(opis).rfind("Dokument w trakcie przetwarzania", 0), 0u);
    edekZwolnijTekst(opis);
    // The pointer is cleared after the release, so the next call does not start from a freed
    // address.
    opis = nullptr;
    ASSERT_EQ(edekPobierzUPO(refId, -1, u"upo.xml", &status, &opis), 0);
    EXPECT_EQ(wczytaj(sciezka("upo.xml")), "<Potwierdzenie>Łódź zażółć</Potwierdzenie>");
    edekZwolnijTekst(refId);
    edekZwolnijTekst(opis);
}

TEST_F(UslugiEksporty, VatCheckThroughTheExport)
{
    Standin s;
    przygotuj(s);
    // Separators are ignored. The weighted sum of 123456321 is 118, and 118 mod 11 is 8, so a
    // final 8 passes and a final 1 gives 3; eleven digits or null give 2.
    EXPECT_EQ(mfSprawdzVAT(u"123-456-32-18"), 1u);
    EXPECT_EQ(mfSprawdzVAT(u"12345632181"), 2u);
    EXPECT_EQ(mfSprawdzVAT(nullptr), 2u);
    EXPECT_EQ(mfSprawdzVAT(u"1234563211"), 3u);
    EXPECT_EQ(utf8(edekOstatniBladTekst()), "Nieprawidłowy nr NIP (niewłaściwa suma kontrolna)");
    // Four calls, one request: the malformed numbers were turned away before any traffic.
    EXPECT_EQ(s.zadania("POST", "/_/EventOccurred").size(), 1u);
}

} // namespace
