// The JPK micro gateway and the VAT-payer check against the loopback stand-in.
#include "frame.h"
#include "jpk_micro.h"
#include "status_vat.h"
#include "uslugi_standin.h"
#include "uslugi_testpki.h"
#include "w_terminie.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include "pomocnicze.h"

using namespace uslugitest;
namespace fs = std::filesystem;

namespace {

// Exactly 93 characters long, which is how much of the portal's text decides a positive verdict.
// PortalVerdictTable below adds a tail to it to show that the rest does not count.
const std::string SUKCES = "Podmiot o podanym identyfikatorze podatkowym NIP jest zarejestrowany jako podatnik VAT czynny";

// Each test works in a folder of its own. jpk is the document to send; wyj is the message that
// jpkMicroPodpisz writes and jpkMicroWyslij then uploads, so the upload tests must call the former
// first.
struct UslugiMicro : ::testing::Test {
    fs::path dir;
    std::string jpk, wyj;
    void SetUp() override
    {
        dir = testfw::nowyFolder("fiskwire-micro-");
        jpk = (dir / "micro.xml").string();
        wyj = (dir / "micro.msg").string();
        // Binary mode, a CRLF and a non-ASCII letter are deliberate: any newline conversion or
        // recoding on the way into the message would break the byte comparisons below.
        std::ofstream(jpk, std::ios::binary) << "<JPK>\r\nmicro ż</JPK>";
        fw::ustawUstawienie("Uslugi", "PlikCA", testPki().caCert);
        fw::ustawBlad("");
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(UslugiMicro, MessageCarriesEscapedAuthorisationDataAndTheFileUnchanged)
{
    // The names hold the characters XML must escape, and the last field, the e-mail address, is
    // empty for the first message and filled in for the second.
    fw::DaneMicro d{"1234563218", "Jan & Maria", "<Kowalski>", "1970-01-01", "10.00", ""};
    ASSERT_EQ(fw::jpkMicroPodpisz(jpk, wyj, d), 0);
    const std::string m = testfw::wczytaj(wyj);
    // rfind with position 0 yields 0 only when the text begins with the pattern, so this pins the
    // start of the message: boundary, part headers, blank line, then the root element with nothing
    // in between.
    EXPECT_EQ(m.rfind("--jpkmicro\r\nContent-Type: text/xml\r\nContent-ID: <JPKMicro>\r\n\r\n<tns:JPKMicro ", 0), 0u);
    EXPECT_NE(m.find("    <podp:ImiePierwsze>Jan &amp; Maria</podp:ImiePierwsze>\r\n"), std::string::npos);
    EXPECT_NE(m.find("    <podp:Nazwisko>&lt;Kowalski&gt;</podp:Nazwisko>\r\n"), std::string::npos);
    // No e-mail: the end tag follows the authorisation block's line directly.
    EXPECT_NE(m.find("  </podp:DaneAutoryzujace>\r\n</tns:JPKMicro>\r\n\r\n--jpkmicro\r\n"), std::string::npos);
    EXPECT_EQ(m.find("tns:Email"), std::string::npos);
    // The document stands between its part headers and the closing boundary exactly as SetUp wrote
    // it, with no escaping and no change to its own line break.
    EXPECT_NE(m.find("Content-ID: <DokumentJPK>\r\n\r\n<JPK>\r\nmicro ż</JPK>\r\n\r\n--jpkmicro--\r\n\r\n"), std::string::npos);

    d.email = "a&b@example.pl";
    ASSERT_EQ(fw::jpkMicroPodpisz(jpk, wyj, d), 0);
    EXPECT_NE(testfw::wczytaj(wyj).find("  </podp:DaneAutoryzujace>\r\n  <tns:Email>a&amp;b@example.pl</tns:Email>\r\n</tns:JPKMicro>"),
              std::string::npos);

    // A path that leads nowhere and no path at all both give 1. The message file from the call
    // before is still there, so only the return code and the text tell the failure.
    EXPECT_EQ(fw::jpkMicroPodpisz((dir / "brak.xml").string(), wyj, d), 1);
    EXPECT_EQ(fw::ostatniBlad(), "Nie znaleziono pliku wejsciowego");
    EXPECT_EQ(fw::jpkMicroPodpisz(std::nullopt, wyj, d), 1);
}

TEST_F(UslugiMicro, UploadAnswersTable)
{
    // Empty authorisation data is enough here, because the rows look at how the gateway's answer
    // is read and not at what the message says.
    ASSERT_EQ(fw::jpkMicroPodpisz(jpk, wyj, fw::DaneMicro{}), 0);
    // An output of std::nullopt means the call must leave it unset, which is not the same as an
    // empty text or a zero.
    struct Przypadek {
        nlohmann::json konfiguracja;
        int wynik;
        std::optional<std::string> ref, opis;
        std::optional<int32_t> status;
        const char *dlaczego;
    };
    // On a refusal the status comes from the body's Code and not from HTTP: an answer of 400 with
    // Code 410 reports 410. A 404 sets none of the outputs even though its body has both fields.
    // The 70000-character Message is over 64 KB (65536), so a fixed text takes its place while the
    // Code is still reported.
    const Przypadek przypadki[] = {
        {nlohmann::json::object(), 0, "MICRO-1", "Dokument zostal wyslany.", 200, "multipart answer"},
        {{{"micro_plain_json", true}}, 0, "MICRO-1", "Dokument zostal wyslany.", 200, "plain JSON answer"},
        {{{"micro_status", 400}, {"micro_body", "{\"Code\":410,\"Message\":\"Błędny dokument\"}"}}, 2, std::nullopt,
         "Błędny dokument", 410, "refusal with Code and Message"},
        {{{"micro_status", 404}, {"micro_body", "{\"Code\":1,\"Message\":\"x\"}"}}, 2, std::nullopt, std::nullopt,
         std::nullopt, "404 writes nothing"},
        {{{"micro_status", 400}, {"micro_body", "{\"Code\":410,\"Message\":\"" + std::string(70000, 'x') + "\"}"}}, 2,
         std::nullopt, "Nieprawidłowa odpowiedź bramki: pole Message dłuższe niż 64 KB", 410, "a refusal's Message past its bound"},
    };
    // one gateway, each case's script given anew
    Standin s;
    // The second argument of jpkMicroWyslij chooses the gateway: true goes to the MicroTest
    // address set here, while the receipt test passes false and sets MicroProd.
    fw::ustawUstawienie("Uslugi", "MicroTest", s.origin());
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.dlaczego);
        s.skrypt(p.konfiguracja);
        // Declared inside the loop so that a row expecting std::nullopt cannot see values left by
        // the row before.
        std::optional<std::string> ref, opis;
        std::optional<int32_t> status;
        EXPECT_EQ(fw::jpkMicroWyslij(wyj, true, ref, status, opis), p.wynik);
        EXPECT_EQ(ref, p.ref);
        EXPECT_EQ(opis, p.opis);
        EXPECT_EQ(status, p.status);
        // The uploaded body must equal the message file byte for byte; at(0) throws if no upload
        // was recorded.
        EXPECT_EQ(s.zadania("POST", "/jpkmicro/UploadJPK").at(0)["text"], testfw::wczytaj(wyj));
    }
}

TEST_F(UslugiMicro, ReceiptIsWrittenAsUtf8AndAMissingOneCreatesNoFile)
{
    Standin s;
    fw::ustawUstawienie("Uslugi", "MicroProd", s.origin());
    const std::string upo = (dir / "upo.xml").string();
    std::optional<std::string> opis;
    std::optional<int32_t> status;
    // The receipt goes to the file while status and description come back through the outputs, so
    // a successful call is checked in both places.
    ASSERT_EQ(fw::jpkMicroPobierzUPO(upo, "MICRO-1", false, status, opis), 0);
    EXPECT_EQ(testfw::wczytaj(upo), "<Potwierdzenie>Gdańsk ąę</Potwierdzenie>");
    EXPECT_EQ(status, 200);
    EXPECT_EQ(opis, "Przetworzono");

    // A document can be processed without a receipt in the answer. The call still returns 0, so
    // callers must look for the file itself and not rely on the return code to know that a receipt
    // exists.
    const std::string upo2 = (dir / "upo2.xml").string();
    ASSERT_EQ(fw::jpkMicroPobierzUPO(upo2, "BEZ-UPO", false, status, opis), 0);
    EXPECT_FALSE(fs::exists(upo2));
    EXPECT_EQ(opis, "Przetworzono");
}

// A hostile answer of the gateway is refused in words naming why, within
// a bound: no reference number, no receipt written.
TEST_F(UslugiMicro, HostileAnswersAreRefusedInWords)
{
    ASSERT_EQ(fw::jpkMicroPodpisz(jpk, wyj, fw::DaneMicro{}), 0);
    // wysylka picks the call under test: true uploads the message, false asks for the receipt.
    // komunikat is the whole expected last error text.
    struct Przypadek {
        nlohmann::json konfiguracja;
        bool wysylka;
        std::string komunikat;
    };
    const std::string glebiej = "Nieprawidłowa odpowiedź bramki: elementy odpowiedzi są zagnieżdżone głębiej niż 64 poziomy";
    // The depth limit is tried on the multipart answer, on the plain JSON one and on the
    // receipt's. The size limits differ by field: 64 KB for ReferenceNumber and Description, 4 MB
    // for Upo, which carries a whole receipt.
    const Przypadek przypadki[] = {
        {{{"micro_hostile", "deep"}}, true, glebiej},
        {{{"micro_hostile", "deep"}, {"micro_plain_json", true}}, true, glebiej},
        {{{"micro_hostile", "long"}}, true, "Nieprawidłowa odpowiedź bramki: pole ReferenceNumber dłuższe niż 64 KB"},
        {{{"micro_status_hostile", {"deep", ""}}}, false, glebiej},
        {{{"micro_status_hostile", {"huge", "Upo"}}}, false, "Nieprawidłowa odpowiedź bramki: pole Upo dłuższe niż 4 MB"},
        {{{"micro_status_hostile", {"long", "Description"}}}, false,
         "Nieprawidłowa odpowiedź bramki: pole Description dłuższe niż 64 KB"},
    };
    // one gateway, each case's answer its script anew; a case past its bound
    // leaves its request running with its stand-in, and the cases after it
    // get one of their own
    auto s = std::make_shared<Standin>();
    for (const auto &p : przypadki) {
        s->skrypt(p.konfiguracja);
        fw::ustawUstawienie("Uslugi", "MicroTest", s->origin());
        const std::string upo = (dir / "upo.xml").string(), wiadomosc = wyj;
        const bool skonczony = vimo::testing::wTerminie(p.konfiguracja.dump(), std::chrono::seconds(60), [s, p, upo, wiadomosc] {
            std::optional<std::string> ref, opis;
            std::optional<int32_t> status;
            if (p.wysylka)
                EXPECT_EQ(fw::jpkMicroWyslij(wiadomosc, true, ref, status, opis), 2);
            else
                EXPECT_EQ(fw::jpkMicroPobierzUPO(upo, "MICRO-1", true, status, opis), 2);
            // Unlike the over-long refusal in UploadAnswersTable, which reports its Code and a
            // description, nothing is passed out here: the reason is found only in the last error
            // text.
            EXPECT_EQ(fw::ostatniBlad(), p.komunikat);
            EXPECT_EQ(ref, std::nullopt);
            EXPECT_EQ(status, std::nullopt);
            EXPECT_EQ(opis, std::nullopt);
            EXPECT_FALSE(fs::exists(upo));
        });
        if (!skonczony)
            s = std::make_shared<Standin>();
    }
}

TEST(UslugiStatusVat, LocalChecksTable)
{
    struct Przypadek {
        const char *nip;
        uint32_t wynik;
        const char *komunikat;
        const char *dlaczego;
    };
    // The format is checked before the checksum, hence 2 and 3. For 123456321 the weights
    // 6,5,7,2,3,4,5,6,7 sum to 118, and 118 mod 11 is 8, so a final 1 is wrong. For 123456326 the
    // sum is 153 and the remainder 10, which no single digit can equal.
    const Przypadek przypadki[] = {
        {"12345632181", 2, "Nieprawidłowy nr NIP (niewłaściwy format)", "eleven digits"},
        {"", 2, "Nieprawidłowy nr NIP (niewłaściwy format)", "empty"},
        {"123456321", 2, "Nieprawidłowy nr NIP (niewłaściwy format)", "nine digits"},
        {"1234563211", 3, "Nieprawidłowy nr NIP (niewłaściwa suma kontrolna)", "wrong check digit"},
        {"1234563260", 3, "Nieprawidłowy nr NIP (niewłaściwa suma kontrolna)", "remainder 10 never matches"},
    };
    // Nothing may reach the portal: it is the stand-in, and its journal must stay empty.
    Standin s;
    // The authority and the address are both valid, so a request made by mistake would arrive and
    // be recorded instead of failing unnoticed on the way.
    fw::ustawUstawienie("Uslugi", "PlikCA", testPki().caCert);
    fw::ustawUstawienie("Uslugi", "PortalVat", s.origin());
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.dlaczego);
        EXPECT_EQ(fw::mfSprawdzVAT(p.nip), p.wynik);
        EXPECT_EQ(fw::ostatniBlad(), p.komunikat);
    }
    EXPECT_TRUE(s.dziennik().empty());
}

TEST(UslugiStatusVat, PortalVerdictTable)
{
    // Maps a NIP to the text the portal shows for it. 1234563218 is not listed, and the first row
    // expects SUKCES for it.
    Standin s(nlohmann::json{{"portal", {{"1234563201", "Podmiot o podanym identyfikatorze podatkowym NIP nie jest zarejestrowany jako podatnik VAT"},
                           {"5260250274", SUKCES + " od 2001 roku"}}}});
    fw::ustawUstawienie("Uslugi", "PlikCA", testPki().caCert);
    fw::ustawUstawienie("Uslugi", "PortalVat", s.origin());
    struct Przypadek {
        const char *nip;
        uint32_t wynik;
        std::string komunikat;
        const char *dlaczego;
    };
    // Verdict 1 needs the first 93 characters to equal SUKCES, yet the whole text, tail included,
    // is kept as the last error text. That text is therefore set on a positive verdict too.
    // Dashes, a space and the PL prefix are removed before the number is checked.
    const Przypadek przypadki[] = {
        {"123-456-32-18", 1, SUKCES, "dashes are dropped"},
        {"PL 5260250274", 1, SUKCES + " od 2001 roku", "only the first 93 characters count"},
        {"1234563201", 0, "Podmiot o podanym identyfikatorze podatkowym NIP nie jest zarejestrowany jako podatnik VAT",
         "not registered"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.dlaczego);
        EXPECT_EQ(fw::mfSprawdzVAT(p.nip), p.wynik);
        EXPECT_EQ(fw::ostatniBlad(), p.komunikat);
    }
    // One event post for each of the three checks. The first shows that the number left without
    // its dashes and that the post carried the session cookie.
    const auto events = s.zadania("POST", "/_/EventOccurred");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["form"]["b-7"], "1234563218");
    EXPECT_EQ(events[0]["cookie"], "sesja=abc");
}

// A hostile answer of the portal is refused in words naming why, within a
// bound: no verdict either way; the next check is read as ever.
TEST(UslugiStatusVat, HostileAnswersAreRefusedInWords)
{
    fw::ustawUstawienie("Uslugi", "PlikCA", testPki().caCert);
    const struct {
        const char *postac;
        const char *powod;
    } przypadki[] = {
        {"deep", "elementy zagnieżdżone głębiej niż 64 poziomy"},
        {"deep_json", "elementy odpowiedzi są zagnieżdżone głębiej niż 64 poziomy"},
        {"long", "komunikat dłuższy niż 64 KB"},
    };
    // (as above: one portal, a new one after a case past its bound)
    auto s = std::make_shared<Standin>();
    for (const auto &c : przypadki) {
        s->skrypt(nlohmann::json{{"portal_hostile", c.postac}});
        fw::ustawUstawienie("Uslugi", "PortalVat", s->origin());
        const std::string oczekiwany = std::string("Nieprawidłowa odpowiedź portalu: ") + c.powod;
        const bool skonczony = vimo::testing::wTerminie(c.postac, std::chrono::seconds(60), [s, oczekiwany] {
            // The same 4 as for a portal that cannot be reached: callers learn that there is no
            // verdict, and only the text says why.
            EXPECT_EQ(fw::mfSprawdzVAT("1234563218"), 4u);
            EXPECT_EQ(fw::ostatniBlad(), oczekiwany);
        });
        if (!skonczony)
            s = std::make_shared<Standin>();
    }
    s->skrypt(nlohmann::json::object());
    fw::ustawUstawienie("Uslugi", "PortalVat", s->origin());
    EXPECT_EQ(fw::mfSprawdzVAT("1234563218"), 1u);
    EXPECT_EQ(fw::ostatniBlad(), SUKCES);
}

TEST(UslugiStatusVat, UnreachablePortalGivesFour)
{
    // The server does listen but presents an expired certificate. The right authority is set
    // below, so expiry is the reason reported and not an unknown issuer.
    Standin s(nlohmann::json::object(), testPki().certWygasly);
    fw::ustawUstawienie("Uslugi", "PlikCA", testPki().caCert);
    fw::ustawUstawienie("Uslugi", "PortalVat", s.origin());
    EXPECT_EQ(fw::mfSprawdzVAT("1234563218"), 4u);
    EXPECT_EQ(fw::ostatniBlad().rfind("Błąd połączenia HTTP: ", 0), 0u) << fw::ostatniBlad();
    EXPECT_NE(fw::ostatniBlad().find("certyfikat serwera wygasł"), std::string::npos) << fw::ostatniBlad();
}

} // namespace
