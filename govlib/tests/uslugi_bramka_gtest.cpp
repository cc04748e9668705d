// The e-Deklaracje gateway client against the loopback stand-in.
#include "bramka_edek.h"
#include "frame.h"
#include "uslugi_standin.h"
#include "uslugi_testpki.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <w_terminie.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include "pomocnicze.h"

using namespace uslugitest;
namespace fs = std::filesystem;

namespace {

// Lower-case hex of the MD5 digest over the bytes of `d`. The round-trip test expects the
// gateway's reference for a sent document to equal this value computed from the file on disk.
std::string md5Hex(const std::string &d)
{
    unsigned char s[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(d.data(), d.size(), s, &n, EVP_md5(), nullptr);
    static const char h[] = "0123456789abcdef";
    std::string w;
    for (unsigned i = 0; i < n; ++i) {
        // High four bits first, then the low four: byte 0xA7 gives h[10] and h[7], so "a7". The
        // unsigned bytes keep both indexes within 0..15.
        w += h[s[i] >> 4];
        w += h[s[i] & 15];
    }
    return w;
}

// Gives each test its own folder with a small document in it. Tear-down removes that folder but
// touches no setting, so a test that sets a switch has to put it back itself.
struct UslugiBramka : ::testing::Test {
    fs::path dir;
    std::string dokument;
    void SetUp() override
    {
        dir = testfw::nowyFolder("fiskwire-bramka-");
        dokument = (dir / "deklaracja.xml").string();
        // The stream is a temporary, closed and flushed at the end of this statement, so the
        // document is complete on disk before a test sends it.
        std::ofstream(dokument, std::ios::binary) << "<Deklaracja>zażółć &amp; gęślą</Deklaracja>";
        // Makes the test CA the trusted one. Without it the successful sends could not pass the
        // check of the server's certificate that UntrustedGatewayGivesThree relies on.
        fw::ustawUstawienie("Uslugi", "PlikCA", testPki().caCert);
        // Clears the error text, so that a message left by an earlier test cannot pass for one of
        // this test's.
        fw::ustawBlad("");
    }
    void TearDown() override { fs::remove_all(dir); }
    void naStandin(const Standin &s, bool testowa = true)
    {
        fw::ustawUstawienie("Uslugi", testowa ? "BramkaTest" : "BramkaProd", s.origin());
    }
};

TEST_F(UslugiBramka, SendDocumentRoundTrip)
{
    // `podpis` drives three things at once: the address that is set and both flags of edekWyslij.
    // The signed case thus goes through BramkaTest and the unsigned one through BramkaProd. `pola`
    // is compared whole, so a field too many fails as well as a missing one.
    struct Przypadek {
        bool podpis;
        const char *operacja;
        nlohmann::json pola;
    };
    const Przypadek przypadki[] = {
        {true, "sendDocument", nlohmann::json::object()},
        // Messages about an unsigned document are asked for in Polish.
        {false, "sendUnsignDocument", {{"language", "pl"}, {"signatureType", "PIT"}}},
    };
    // one gateway, its state anew for each case
    Standin s;
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.operacja);
        s.skrypt(nlohmann::json::object());
        naStandin(s, p.podpis);
        std::string ref, opis;
        int32_t status = 0;
        ASSERT_EQ(fw::edekWyslij(dokument, p.podpis, p.podpis, ref, status, opis), 0) << fw::ostatniBlad();
        EXPECT_EQ(ref, md5Hex(testfw::wczytaj(dokument)));
        EXPECT_EQ(status, 300);
        // The count is in bytes, not letters: the fixture's document has 43 characters but 50
        // bytes in UTF-8, since seven of its letters take two bytes each.
        EXPECT_EQ(opis, "Dokument w trakcie przetwarzania, " + std::to_string(testfw::wczytaj(dokument).size()) + " bajtów");
        // Entry 0 is this case's request only because the script was set anew above; a journal
        // carried over would show the first case's sendDocument again.
        const auto j = s.dziennik().at(0);
        EXPECT_EQ(j["op"], p.operacja);
        EXPECT_EQ(j["soapAction"], std::string("\"urn:") + p.operacja + "\"");
        EXPECT_EQ(j["fields"], p.pola);
        EXPECT_TRUE(j["ns_ok"].get<bool>());
        EXPECT_EQ(j["path"], "/uslugi/dokumenty");
    }
}

TEST_F(UslugiBramka, RequestUpoWritesTheReceiptAsUtf8)
{
    Standin s;
    naStandin(s);
    const std::string upo = (dir / "upo.xml").string();
    int32_t status = 0;
    std::string opis;
    ASSERT_EQ(fw::edekPobierzUPO("ABC", true, upo, status, opis), 0) << fw::ostatniBlad();
    EXPECT_EQ(status, 200);
    EXPECT_EQ(opis, "Przetwarzanie dokumentu zakończone poprawnie");
    EXPECT_EQ(testfw::wczytaj(upo), "<Potwierdzenie>Łódź zażółć</Potwierdzenie>");
    const auto j = s.dziennik().at(0);
    EXPECT_EQ(j["op"], "requestUPO");
    EXPECT_EQ(j["fields"], (nlohmann::json{{"refId", "ABC"}, {"language", "pl"}}));
}

TEST_F(UslugiBramka, EmptyReceiptCreatesNoFile)
{
    Standin s;
    naStandin(s);
    const std::string upo = (dir / "upo.xml").string();
    int32_t status = 0;
    std::string opis;
    // A result of 0 with status 200 does not promise a receipt on disk: when the receipt is empty
    // the call still succeeds, and only the missing file shows it.
    ASSERT_EQ(fw::edekPobierzUPO("PUSTE", true, upo, status, opis), 0);
    EXPECT_EQ(status, 200);
    EXPECT_FALSE(fs::exists(upo));
}

TEST_F(UslugiBramka, SoapFaultGivesThreeWithTheFaultText)
{
    Standin s(nlohmann::json{{"soap_fault", "Dokument odrzucony"}});
    naStandin(s);
    // Odd starting values tell an untouched out value from one that was reset: a call that cleared
    // them before failing would leave "" and 0, and the checks below would catch it.
    std::string ref = "x", opis = "y";
    int32_t status = 7;
    fw::ustawBlad("");
    EXPECT_EQ(fw::edekWyslij(dokument, true, true, ref, status, opis), 3);
    EXPECT_EQ(fw::ostatniBlad(), "Wyjatek podczas wysylania dokumentu: Dokument odrzucony");
    EXPECT_EQ(ref, "x");
    EXPECT_EQ(status, 7);
    EXPECT_EQ(fw::edekPobierzUPO("ABC", true, (dir / "u.xml").string(), status, opis), 3);
    EXPECT_FALSE(fs::exists(dir / "u.xml"));
}

TEST_F(UslugiBramka, MissingFileSendsNothingAndChangesNoOutValue)
{
    std::string ref = "x", opis = "y";
    int32_t status = 7;
    EXPECT_EQ(fw::edekWyslij((dir / "brak.xml").string(), true, true, ref, status, opis), 1);
    EXPECT_EQ(fw::ostatniBlad(), "Brak pliku wejściowego");
    EXPECT_EQ(ref, "x");
    EXPECT_EQ(opis, "y");
    EXPECT_EQ(status, 7);
}

TEST_F(UslugiBramka, UntrustedGatewayGivesThree)
{
    Standin s(nlohmann::json::object(), testPki().certObcy);
    naStandin(s);
    std::string ref, opis;
    int32_t status = 0;
    EXPECT_EQ(fw::edekWyslij(dokument, true, true, ref, status, opis), 3);
    // rfind with position 0 matches only at the very start, so this is a "begins with" check; the
    // wording after the prefix is checked separately for the reason.
    EXPECT_EQ(fw::ostatniBlad().rfind("Wyjatek podczas wysylania dokumentu: Błąd połączenia HTTP: ", 0), 0u) << fw::ostatniBlad();
    EXPECT_NE(fw::ostatniBlad().find("certyfikat serwera nie pochodzi od zaufanego wystawcy"), std::string::npos)
        << fw::ostatniBlad();
    // The connection is given up during the TLS handshake, before any HTTP request, so the journal
    // stays empty.
    EXPECT_TRUE(s.dziennik().empty());
}

// A hostile answer of the gateway, for either operation: refused as a
// malformed one with its reason, quickly and within bounded memory, before
// any of it is read; nothing written, no out value changed.
TEST_F(UslugiBramka, HostileAnswersAreRefusedBeforeTheyAreRead)
{
    const struct {
        const char *postac;
        const char *powod;
    } przypadki[] = {
        {"laughs", "odpowiedź zawiera niedozwoloną deklarację typu dokumentu (DTD)"},
        {"external", "odpowiedź zawiera niedozwoloną deklarację typu dokumentu (DTD)"},
        {"dtd", "odpowiedź zawiera niedozwoloną deklarację typu dokumentu (DTD)"},
        {"deep", "elementy odpowiedzi są zagnieżdżone głębiej niż 64 poziomy"},
        {"attributes", "element odpowiedzi ma więcej niż 64 atrybuty"},
        // what is read is bounded too: no field of the gateway's is that long
        {"long", "pole statusOpis dłuższe niż 64 KB"},
        // written in UTF-7, no '<' byte is left for a scan of bytes
        {"utf7_attributes", "odpowiedź ma niedozwolone kodowanie znaków (dozwolone: UTF-8, UTF-16, ISO-8859-2, windows-1250)"},
        {"utf7_deep", "odpowiedź ma niedozwolone kodowanie znaków (dozwolone: UTF-8, UTF-16, ISO-8859-2, windows-1250)"},
        {"utf7_external", "odpowiedź ma niedozwolone kodowanie znaków (dozwolone: UTF-8, UTF-16, ISO-8859-2, windows-1250)"},
        // what the parser refuses is said in Polish, with what is wrong
        {"blanks", "odpowiedź nie jest poprawnym dokumentem XML: deklaracja XML nie stoi na początku dokumentu (wiersz 1)"},
        {"cut", "odpowiedź nie jest poprawnym dokumentem XML: dokument urywa się przed końcem (wiersz 1)"},
        {"version11", "odpowiedź ma wersję XML inną niż 1.0"},
        {"not_soap", "odpowiedź nie jest kopertą SOAP (element główny <inny>, HTTP 200)"},
    };
    // Each answer is under 1.5 MB; read as it says, it would be hundreds.
    constexpr long kWzrostPamieciKB = 64 * 1024;
    // On Linux ru_maxrss is the process's peak in KB and never falls. The difference is therefore
    // how far a case raised the peak, and it is 0 for a case that stays below an earlier one.
    const auto maksRssKB = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return u.ru_maxrss;
    };
    // one gateway, each case's answer its script anew; a case past its bound
    // leaves its request running with its stand-in, and the cases after it
    // get one of their own
    auto s = std::make_shared<Standin>();
    for (const auto &c : przypadki) {
        s->skrypt(nlohmann::json{{"gate_hostile", c.postac}});
        naStandin(*s);
        // Copies for the closures below, which hold everything by value: a body that overruns its
        // time goes on after this iteration, when references to locals or to the fixture would
        // dangle.
        const std::string upo = (dir / "upo.xml").string(), dok = dokument;
        const std::string oczekiwany = std::string("Nieprawidłowa odpowiedź bramki: ") + c.powod;
        const long przed = maksRssKB();
        bool skonczone = vimo::testing::wTerminie(std::string("sendDocument, ") + c.postac, std::chrono::seconds(60),
                                 [s, dok, oczekiwany] {
                                     std::string ref = "x", opis = "y";
                                     int32_t status = 7;
                                     EXPECT_EQ(fw::edekWyslij(dok, true, true, ref, status, opis), 3);
                                     EXPECT_EQ(fw::ostatniBlad(), oczekiwany);
                                     EXPECT_EQ(ref, "x");
                                     EXPECT_EQ(opis, "y");
                                     EXPECT_EQ(status, 7);
                                 });
        // `&=` evaluates its right side even when the first operation overran, so requestUPO is
        // tried for every answer; `&&` would skip it.
        skonczone &= vimo::testing::wTerminie(std::string("requestUPO, ") + c.postac, std::chrono::seconds(60),
                                 [s, upo, oczekiwany] {
                                     std::string opis = "y";
                                     int32_t status = 7;
                                     EXPECT_EQ(fw::edekPobierzUPO("ABC", true, upo, status, opis), 3);
                                     EXPECT_EQ(fw::ostatniBlad(), oczekiwany);
                                     EXPECT_EQ(opis, "y");
                                     EXPECT_EQ(status, 7);
                                 });
        EXPECT_LT(maksRssKB() - przed, kWzrostPamieciKB) << c.postac;
        EXPECT_FALSE(fs::exists(upo)) << c.postac;
        // Exactly two requests, one for each operation: both reached the gateway, so the refusal
        // concerns its answer, and neither was repeated.
        EXPECT_EQ(s->dziennik().size(), 2u) << c.postac;
        if (!skonczone)
            s = std::make_shared<Standin>();
    }
}

} // namespace

namespace {

// A switch that turns a check off or the log on takes 0 or 1 only: any
// other value refuses the request with the reason, nothing sent.
TEST_F(UslugiBramka, ASwitchSetToNoValueOfItsOwnRefusesTheRequest)
{
    Standin s;
    naStandin(s);
    // "10" and "1;x" both begin with a valid 1, so a reader that looked only at the first
    // character or the leading number would accept them.
    const struct
    {
        const char *sekcja, *klucz, *wartosc;
    } przypadki[] = {
        {"Uslugi", "HttpLoopback", "10"}, {"Uslugi", "HttpLoopback", "1;x"}, {"Uslugi", "HttpLoopback", "tak"},
        {"Debug", "Logowanie", "10"},     {"Debug", "Logowanie", "1;x"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(std::string(p.klucz) + "=" + p.wartosc);
        fw::ustawUstawienie(p.sekcja, p.klucz, p.wartosc);
        std::string ref = "x", opis = "y";
        int32_t status = 7;
        EXPECT_EQ(fw::edekWyslij(dokument, true, true, ref, status, opis), 3);
        EXPECT_EQ(fw::ostatniBlad(), std::string("Wyjatek podczas wysylania dokumentu: Nieprawidłowa wartość „") + p.wartosc + "” ustawienia [" + p.sekcja
                                         + "] " + p.klucz + " w fiskwire.dll.ini (dozwolone: 0 lub 1)");
        EXPECT_EQ(ref, "x");
        // The journal is never reset in this loop, so being empty here means that no case so far
        // has sent anything.
        EXPECT_TRUE(s.dziennik().empty());
        // Back to a valid value before the next case. A bad HttpLoopback left in place could
        // refuse the Logowanie cases too, with a message naming the wrong setting.
        fw::ustawUstawienie(p.sekcja, p.klucz, "0");
    }
    // its own values work
    std::string ref, opis;
    int32_t status = 0;
    // Logowanie already stands at 0 from the loop's last pass, so this send covers one switch on
    // and the other off.
    fw::ustawUstawienie("Uslugi", "HttpLoopback", "1");
    EXPECT_EQ(fw::edekWyslij(dokument, true, true, ref, status, opis), 0) << fw::ostatniBlad();
    // Neither value set above is left behind for the tests that follow, as tear-down does not undo
    // settings.
    fw::ustawUstawienie("Uslugi", "HttpLoopback", "");
    fw::ustawUstawienie("Debug", "Logowanie", "");
}

} // namespace
