// The service exports end to end through the C interface: settings from
// fiskwire.dll.ini, UTF-16 texts, the certificate signature of the library.
#include "fiskwire.h"
#include "pomocnicze.h"
#include "uslugi_standin.h"
#include "uslugi_testpki.h"

#include <gtest/gtest.h>
#include <pliki_nie_zwykle.h>
#include <w_terminie.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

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
    ASSERT_EQ(jpkWyslij(u(sciezka("JPK.XML.env.sig")).c_str(), -1, &ref), 200) << utf8(edekOstatniBladTekst());
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(utf8(ref), "REF-0001");
    for (const auto &j : s.dziennik())
        EXPECT_FALSE(j.contains("check")) << j.dump();
    EXPECT_EQ(s.zadania("PUT", "/blob/").size(), 1u);

    EXPECT_EQ(jpkPobierzUPO(ref, u"upo.xml", -1), 120);
    EXPECT_EQ(utf8(edekOstatniBladTekst()), "Opis statusu 120");
    EXPECT_FALSE(istnieje(sciezka("upo.xml")));
    EXPECT_EQ(jpkPobierzUPO(ref, u"upo.xml", -1), 200);
    EXPECT_EQ(wczytaj(sciezka("upo.xml")), "<Potwierdzenie>zażółć gęślą jaźń</Potwierdzenie>");
    edekZwolnijTekst(ref);
}

// A fifo, a folder or a device at fiskwire.dll.ini: the library's start
// returns at once naming the file, and every request is refused with it,
// nothing sent; the file put right, the request goes.
TEST_F(UslugiEksporty, ASettingsFileThatIsNoRegularFileRefusesEveryRequestNamingIt)
{
    Standin s;
    przygotuj(s);
    ASSERT_EQ(jpkPodpisz(u(sciezka("JPK.XML")).c_str(), 0, -1, nullptr), 0) << utf8(edekOstatniBladTekst());
    const std::string plik = sciezka("fiskwire.dll.ini"), dobry = wczytaj(plik);
    for (const auto &p : vimo::testing::plikiNieZwykle()) {
        SCOPED_TRACE(p.rodzaj);
        std::remove(plik.c_str());
        ASSERT_TRUE(p.utworz(plik.c_str()));
        // named as the library names it: in its current folder
        const std::string odmowa = vimo::testing::odmowaPlikuUstawien("fiskwire.dll.ini", p);
        const std::string env = sciezka("JPK.XML.env.sig");
        const size_t przed = s.dziennik().size();
        const bool skonczone = vimo::testing::wTerminie(std::string("edekInicjuj with ") + p.rodzaj,
                                                        std::chrono::seconds(10), [odmowa, env] {
            EXPECT_EQ(edekInicjuj(0, 2, 2), 1u);
            EXPECT_EQ(utf8(edekOstatniBladTekst()), odmowa);
            char16_t *ref = nullptr;
            EXPECT_NE(jpkWyslij(u(env).c_str(), -1, &ref), 200);
            EXPECT_NE(utf8(edekOstatniBladTekst()).find(odmowa), std::string::npos) << utf8(edekOstatniBladTekst());
            edekZwolnijTekst(ref);
        });
        if (!skonczone)
            return;
        EXPECT_EQ(s.dziennik().size(), przed);
        vimo::testing::usunNieZwykly(plik.c_str());
    }
    zapisz(plik, dobry);
    edekInicjuj(0, 2, 2);
    char16_t *ref = nullptr;
    EXPECT_EQ(jpkWyslij(u(sciezka("JPK.XML.env.sig")).c_str(), -1, &ref), 200) << utf8(edekOstatniBladTekst());
    edekZwolnijTekst(ref);
}

// A stalled service, from another thread: the one that waits on it is
// released within a second of the cancel, told it was cancelled (not a
// timeout: the idle limit is far off, and a trickle never reaches it), and
// nothing goes out until the cancel is taken back.
TEST_F(UslugiEksporty, CancelFromAnotherThreadEndsAStalledTransfer)
{
    using zegar = std::chrono::steady_clock;
    for (const char *tryb : {"silent", "trickle"}) {
        SCOPED_TRACE(tryb);
        Standin s(nlohmann::json{{"stall", {{"path", "/api/Storage/Status/"}, {"mode", tryb}, {"times", 1}}}});
        przygotuj(s);
        zapisz(sciezka("fiskwire.dll.ini"),
               wczytaj(sciezka("fiskwire.dll.ini")) + "[Uslugi]\r\nCzasBezczynnosci=30\r\n");
        edekInicjuj(0, 2, 2);
        struct Odwolaj {
            ~Odwolaj() { edekPrzerwij(0); }
        } odwolaj;
        zegar::time_point przerwano{};
        std::thread przerywa([&] {
            // the request is at the service, and its answer does not come
            while (s.zadania("GET", "/api/Storage/Status/").empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            przerwano = zegar::now();
            edekPrzerwij(1);
        });
        const int wynik = jpkPobierzUPO(u"REF-0001", u"upo.xml", -1);
        const auto koniec = zegar::now();
        przerywa.join();
        EXPECT_EQ(wynik, 0);
        // The abort's text tells it from the idle limit of 30 s; the bound
        // only shows the wait did not go on to that limit.
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(koniec - przerwano).count(), 20000);
        EXPECT_EQ(utf8(edekOstatniBladTekst()), "Błąd połączenia HTTP: przesyłanie przerwano na żądanie użytkownika");
        EXPECT_FALSE(istnieje(sciezka("upo.xml")));

        // still cancelled: the next call ends at once and never reaches the
        // service (the journal says so; the bound is one a busy machine keeps)
        const auto przed = zegar::now();
        EXPECT_EQ(jpkPobierzUPO(u"REF-0001", u"upo.xml", -1), 0);
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(zegar::now() - przed).count(), 10000);
        EXPECT_EQ(s.dziennik().size(), 1u);
        // and says so: a caller may take it as a request the service never got
        EXPECT_EQ(utf8(edekOstatniBladTekst()), "Błąd połączenia HTTP: nie wysłano żądania: przesyłanie przerwano na "
                                                "żądanie użytkownika przed jego wysłaniem");

        // taken back: the same question gets its answer
        edekPrzerwij(0);
        EXPECT_EQ(jpkPobierzUPO(u"REF-0001", u"upo.xml", -1), 120);
        EXPECT_EQ(s.dziennik().size(), 2u);
    }
}

TEST_F(UslugiEksporty, SignatureByACertificateOutsideTheTrustedCaIsRefused)
{
    Standin s;
    przygotuj(s);
    const auto &pki = testPki();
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
    ASSERT_EQ(edekWyslij(u"JPK.XML", -1, 0, &refId, &status, &opis), 0) << utf8(edekOstatniBladTekst());
    EXPECT_EQ(status, 300);
    EXPECT_EQ(utf8(opis).rfind("Dokument w trakcie przetwarzania", 0), 0u);
    edekZwolnijTekst(opis);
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
    EXPECT_EQ(mfSprawdzVAT(u"123-456-32-18"), 1u);
    EXPECT_EQ(mfSprawdzVAT(u"12345632181"), 2u);
    EXPECT_EQ(mfSprawdzVAT(nullptr), 2u);
    EXPECT_EQ(mfSprawdzVAT(u"1234563211"), 3u);
    EXPECT_EQ(utf8(edekOstatniBladTekst()), "Nieprawidłowy nr NIP (niewłaściwa suma kontrolna)");
    EXPECT_EQ(s.zadania("POST", "/_/EventOccurred").size(), 1u);
}

} // namespace

namespace {

// Every number of an answer is range-checked: a status that does not fit, a
// fraction, a text or 1e300 is a malformed answer, never a receipt.
TEST_F(UslugiEksporty, ReceiptReadersRefuseMalformedNumbersTable)
{
    struct Przypadek {
        const char *czytnik;   // "jpk", "bramka", "micro"
        std::string wartosc;   // the status as the answer writes it
        bool poprawny;
    };
    const Przypadek przypadki[] = {
        {"jpk", "200", true},      {"jpk", "4294967496", false}, {"jpk", "1e300", false},
        {"jpk", "\"200\"", false}, {"jpk", "200.5", false},      {"jpk", "-200", false},
        {"jpk", "2", false},       {"bramka", "200", true},      {"bramka", "4294967496", false},
        {"bramka", "1e300", false}, {"bramka", " 200", false},   {"bramka", "2", false},
        {"micro", "200", true},    {"micro", "4294967496", false}, {"micro", "1e300", false},
        {"micro", "\"200\"", false},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(std::string(p.czytnik) + " " + p.wartosc);
        const std::string cialo = "{\"Code\":" + p.wartosc + ",\"Description\":\"Opis\",\"Upo\":\"<Upo/>\"}";
        nlohmann::json konf;
        if (std::string(p.czytnik) == "jpk") {
            konf = {{"status_http", 200}, {"status_body", cialo}};
        } else if (std::string(p.czytnik) == "bramka") {
            konf = {{"gate_status", p.wartosc}, {"gate_upo", "<Upo/>"}};
        } else {
            konf = {{"micro_status_body", cialo}};
        }
        Standin s(konf);
        przygotuj(s);
        zapisz(sciezka("fiskwire.dll.ini"), wczytaj(sciezka("fiskwire.dll.ini")) + "[Uslugi]\r\nMicroTest=" + s.origin()
                                                  + "\r\n");
        edekInicjuj(0, 2, 2);
        std::remove(sciezka("upo.xml").c_str());
        int32_t status = -7;
        char16_t *opis = nullptr;
        int32_t r = 0;
        if (std::string(p.czytnik) == "jpk") {
            r = jpkPobierzUPO(u"REF-1", u"upo.xml", -1);
            EXPECT_EQ(r, p.poprawny ? 200 : 2);
        } else if (std::string(p.czytnik) == "bramka") {
            r = edekPobierzUPO(u"REF-1", -1, u"upo.xml", &status, &opis);
            EXPECT_EQ(r, p.poprawny ? 0 : 3);
            EXPECT_EQ(status, p.poprawny ? 200 : -7);
        } else {
            r = jpkMicroPobierzUPO(u"upo.xml", u"REF-1", -1, &status, &opis);
            EXPECT_EQ(r, p.poprawny ? 0 : 2);
            if (p.poprawny)
                EXPECT_EQ(status, 200);
            else
                EXPECT_NE(status, 200);
        }
        edekZwolnijTekst(opis);
        EXPECT_EQ(istnieje(sciezka("upo.xml")), p.poprawny);
        if (!p.poprawny) {
            EXPECT_EQ(utf8(edekOstatniBladTekst()).rfind("Nieprawidłowa odpowiedź", 0), 0u) << utf8(edekOstatniBladTekst());
        }
    }
}

TEST_F(UslugiEksporty, PlainHttpBaseAddressIsRefused)
{
    Standin s;
    przygotuj(s);
    zapisz(sciezka("fiskwire.dll.ini"), wczytaj(sciezka("fiskwire.dll.ini")) + "[Uslugi]\r\nJpkTest=http://127.0.0.1:"
                                              + std::to_string(s.port()) + "\r\nBramkaTest=http://ministerstwo.example\r\n");
    edekInicjuj(0, 2, 2);
    ASSERT_EQ(jpkPodpisz(u(sciezka("JPK.XML")).c_str(), 0, -1, nullptr), 0) << utf8(edekOstatniBladTekst());
    char16_t *ref = nullptr;
    EXPECT_EQ(jpkWyslij(u(sciezka("JPK.XML.env.sig")).c_str(), -1, &ref), 3);
    EXPECT_NE(utf8(edekOstatniBladTekst()).find("https:// (ustawienie [Uslugi] JpkTest"), std::string::npos)
        << utf8(edekOstatniBladTekst());
    EXPECT_EQ(jpkPobierzUPO(u"REF-1", u"upo.xml", -1), 2);
    int32_t status = 0;
    char16_t *opis = nullptr;
    EXPECT_EQ(edekPobierzUPO(u"REF-1", -1, u"upo.xml", &status, &opis), 3);
    EXPECT_NE(utf8(edekOstatniBladTekst()).find("[Uslugi] BramkaTest"), std::string::npos);
    EXPECT_TRUE(s.dziennik().empty());
    EXPECT_EQ(ref, nullptr);
}

TEST_F(UslugiEksporty, RefusalWithAnEmptyBodyStillSaysWhat)
{
    for (const char *krok : {"InitUploadSigned", "FinishUpload"}) {
        SCOPED_TRACE(krok);
        Standin s(std::string(krok) == "FinishUpload" ? nlohmann::json{{"finish_status", 400}}
                                                      : nlohmann::json{{"init_status", 400}, {"init_body", ""}});
        przygotuj(s);
        ASSERT_EQ(jpkPodpisz(u(sciezka("JPK.XML")).c_str(), 0, -1, nullptr), 0) << utf8(edekOstatniBladTekst());
        char16_t *ref = nullptr;
        EXPECT_EQ(jpkWyslij(u(sciezka("JPK.XML.env.sig")).c_str(), -1, &ref), 400);
        EXPECT_EQ(utf8(edekOstatniBladTekst()), std::string("Usługa odrzuciła żądanie ") + krok + " (HTTP 400)");
        EXPECT_EQ(ref, nullptr);
    }
}

// An upload's step left unanswered past the idle limit: only the request
// that finishes the upload can have filed it, and only then is its
// reference handed back with the 0, for the caller to ask about it. The
// limit is the setting's, counted from the request's last byte: not some
// five seconds later, as libcurl's averaged low-speed check would leave it
// (the upper bound is one a busy machine keeps, well short of that).
TEST_F(UslugiEksporty, AnUnansweredFinishUploadHandsBackItsReference)
{
    using zegar = std::chrono::steady_clock;
    const struct
    {
        const char *krok;
        const char *ref;  // handed back, or null
    } przypadki[] = {{"/api/Storage/InitUploadSigned", nullptr}, {"/api/Storage/FinishUpload", "REF-0001"}};
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.krok);
        Standin s(nlohmann::json{{"stall", {{"path", c.krok}, {"mode", "silent"}, {"times", 1}}}});
        przygotuj(s);
        zapisz(sciezka("fiskwire.dll.ini"), wczytaj(sciezka("fiskwire.dll.ini")) + "[Uslugi]\r\nCzasBezczynnosci=1\r\n");
        edekInicjuj(0, 2, 2);
        ASSERT_EQ(jpkPodpisz(u(sciezka("JPK.XML")).c_str(), 0, -1, nullptr), 0) << utf8(edekOstatniBladTekst());
        char16_t *ref = nullptr;
        // when the stand-in has read the stalled request whole
        std::atomic<bool> wrocil{false};
        zegar::time_point wstrzymany{};
        std::thread patrzy([&] {
            const auto stoi = [&] {
                for (const auto &j : s.dziennik())
                    if (j.contains("stalled"))
                        return true;
                return false;
            };
            while (!wrocil && !stoi())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            wstrzymany = zegar::now();
        });
        EXPECT_EQ(jpkWyslij(u(sciezka("JPK.XML.env.sig")).c_str(), -1, &ref), 0);
        const auto koniec = zegar::now();
        wrocil = true;
        patrzy.join();
        EXPECT_EQ(utf8(edekOstatniBladTekst()),
                  "Błąd połączenia HTTP: przekroczono czas oczekiwania na odpowiedź serwera");
        const auto czekal = std::chrono::duration_cast<std::chrono::milliseconds>(koniec - wstrzymany).count();
        EXPECT_GE(czekal, 800) << "given up before its idle limit of 1 s";
        EXPECT_LT(czekal, 4000) << "given up past its idle limit of 1 s";
        if (c.ref) {
            ASSERT_NE(ref, nullptr);
            EXPECT_EQ(utf8(ref), c.ref);
        } else {
            EXPECT_EQ(ref, nullptr);
        }
        edekZwolnijTekst(ref);
    }
}

} // namespace
