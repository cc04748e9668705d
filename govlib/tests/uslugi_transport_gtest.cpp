// The HTTP transport against the loopback stand-in.
#include "frame.h"
#include "http_transport.h"
#include "uslugi_standin.h"
#include "uslugi_testpki.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <pliki_nie_zwykle.h>
#include <w_terminie.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace uslugitest;

namespace {

// The last error text starts as "poprzedni", so a test can tell a call that left it alone from one
// that wrote its own.
struct UslugiTransport : ::testing::Test {
    void SetUp() override
    {
        fw::ustawUstawienie("Uslugi", "PlikCA", testPki().caCert);
        fw::ustawUstawienie("Uslugi", "CzasPolaczenia", "5");
        fw::ustawBlad("poprzedni");
    }
};

// Turns the recorded [name, value] pairs into "name: value" lines, keeping the order in which the
// headers arrived so that tests can compare order as well as content.
std::vector<std::string> naglowkiZadania(const nlohmann::json &j)
{
    std::vector<std::string> w;
    for (const auto &h : j["headers"])
        w.push_back(h[0].get<std::string>() + ": " + h[1].get<std::string>());
    return w;
}

// The name is compared exactly, letter case included, and the value is not looked at.
bool maNaglowek(const nlohmann::json &j, const std::string &nazwa)
{
    for (const auto &h : j["headers"])
        if (h[0].get<std::string>() == nazwa)
            return true;
    return false;
}

TEST_F(UslugiTransport, ErrorStatusComesBackWithItsBodyAndLeavesTheLastErrorText)
{
    Standin s;
    std::string odp;
    // An HTTP error is still an answer: the status is the return value, the body is handed over,
    // and the last error text is left alone. Only a failed transfer returns 0 and writes a
    // message.
    EXPECT_EQ(fw::RestGetPost(s.origin() + "/nic", "", "", odp, fw::TRestMethod::rmGet, {}), 404);
    EXPECT_EQ(odp, "{\"Message\":\"no route\"}");
    EXPECT_EQ(fw::ostatniBlad(), "poprzedni");
    const auto j = s.dziennik().at(0);
    // With no body and no type given, the request must not announce a content type either.
    EXPECT_EQ(j["length"], 0);
    EXPECT_FALSE(maNaglowek(j, "Content-Type"));
}

TEST_F(UslugiTransport, ExtraHeaderLinesGoInOrderAndTheBodyIsRawBytes)
{
    Standin s;
    std::string odp;
    // The length is given explicitly because the text holds a zero byte: built from the literal
    // alone the string would end after "a" and be 1 byte long, not 4.
    const std::string cialo("a\0b\xff", 4);
    // The method is given here as a word, elsewhere as a TRestMethod value. The header lines
    // differ in the space after the colon on purpose; they must all arrive as "name: value".
    EXPECT_EQ(fw::RestGetPost(s.origin() + "/nic", "application/json", cialo, odp, "PUT",
                              {"X-Jeden:1", "X-Dwa: 2", "X-Trzy:3"}), 404);
    const auto j = s.dziennik().at(0);
    EXPECT_EQ(j["method"], "PUT");
    EXPECT_EQ(j["length"], 4);
    std::vector<std::string> wlasne;
    // The request also carries headers the HTTP library adds by itself, so only the caller's own
    // lines are kept. Comparing the whole vector then checks their order and that none is doubled.
    for (const auto &h : naglowkiZadania(j))
        if (h.rfind("X-", 0) == 0 || h.rfind("Content-Type", 0) == 0)
            wlasne.push_back(h);
    EXPECT_EQ(wlasne, (std::vector<std::string>{"Content-Type: application/json", "X-Jeden: 1", "X-Dwa: 2", "X-Trzy: 3"}));
}

TEST_F(UslugiTransport, NoAnswerKeepsTheResponseAndSetsTheTransportMessage)
{
    // A port that was free a moment ago: nobody listens there.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so bind lets the system pick a free one; getsockname then reads which it
    // was, and close gives it up before the call is made.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n);
    close(fd);
    // A marker text: with no answer there is no body, and the caller's string must stay as it was,
    // neither emptied nor partly written.
    std::string odp = "bez zmian";
    EXPECT_EQ(fw::RestGetPost("https://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/", "", "", odp, "GET", {}), 0);
    EXPECT_EQ(odp, "bez zmian");
    EXPECT_EQ(fw::ostatniBlad(), "Błąd połączenia HTTP: serwer odmówił połączenia lub jest nieosiągalny");
}

// libcurl's failures reach the user in Polish; its own English text only
// tells which certificate fault it was.
TEST_F(UslugiTransport, TransferFailuresInPolishTable)
{
    // For CURLE_PEER_FAILED_VERIFICATION the code alone is not enough: libcurl's text decides
    // between expired, wrong name and unknown issuer, and an unfamiliar text gets the general
    // wording. A code without a sentence of its own is shown by number, as CURLE_FILESIZE_EXCEEDED
    // is with 63.
    const struct { CURLcode kod; const char *oryginal, *tekst; } t[] = {
        {CURLE_OPERATION_TIMEDOUT, "Operation too slow. Less than 1 bytes/sec transferred the last 90 seconds",
         "przekroczono czas oczekiwania na odpowiedź serwera"},
        {CURLE_COULDNT_CONNECT, "Failed to connect to 127.0.0.1 port 9: Connection refused",
         "serwer odmówił połączenia lub jest nieosiągalny"},
        {CURLE_COULDNT_RESOLVE_HOST, "Could not resolve host: e-dokumenty.example",
         "nie odnaleziono serwera o podanej nazwie (sprawdź połączenie z Internetem)"},
        {CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem: certificate has expired", "certyfikat serwera wygasł"},
        {CURLE_PEER_FAILED_VERIFICATION, "SSL: no alternative certificate subject name matches target host name 'x'",
         "certyfikat serwera wystawiono dla innej nazwy serwera"},
        {CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem: unable to get local issuer certificate",
         "certyfikat serwera nie pochodzi od zaufanego wystawcy"},
        {CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem: something new", "certyfikat serwera nie został potwierdzony"},
        {CURLE_SSL_CONNECT_ERROR, "OpenSSL SSL_connect: SSL_ERROR_SYSCALL",
         "nie udało się nawiązać połączenia szyfrowanego (TLS) z serwerem"},
        {CURLE_RECV_ERROR, "Recv failure: Connection reset by peer", "połączenie zostało przerwane podczas odbierania odpowiedzi"},
        {CURLE_SEND_ERROR, "Send failure: Broken pipe", "połączenie zostało przerwane podczas wysyłania danych"},
        {CURLE_GOT_NOTHING, "Empty reply from server", "serwer zamknął połączenie bez odpowiedzi"},
        {CURLE_ABORTED_BY_CALLBACK, "Callback aborted", "przesyłanie przerwano na żądanie użytkownika"},
        {CURLE_FILESIZE_EXCEEDED, "Maximum file size exceeded", "błąd komunikacji z serwerem (kod 63)"},
    };
    for (const auto &p : t)
        EXPECT_EQ(fw::opisBleduPolaczenia(int(p.kod), p.oryginal), p.tekst) << p.oryginal;
}

TEST_F(UslugiTransport, WithoutTheTestCaTheStandInIsNotTrusted)
{
    Standin s;
    fw::ustawUstawienie("Uslugi", "PlikCA", "");
    std::string odp;
    // The server is up and would answer this address with 404, so the 0 comes from the certificate
    // check alone.
    EXPECT_EQ(fw::RestGetPost(s.origin() + "/nic", "", "", odp, "GET", {}), 0);
    EXPECT_EQ(fw::ostatniBlad(), "Błąd połączenia HTTP: certyfikat serwera nie pochodzi od zaufanego wystawcy");
}

// A CA file that is no regular file (a fifo, a folder, a device, a link to
// nothing) is refused before anything is sent, naming the setting's file,
// and the call comes back at once; with the file mended, the call goes on.
TEST_F(UslugiTransport, ACaFileThatIsNoRegularFileIsRefusedAtOnceNamingIt)
{
    Standin s;
    // mkdtemp writes the chosen name over the XXXXXX in place, so the string must be writable, and
    // afterwards it holds the folder's real path.
    std::string wzor = (std::filesystem::temp_directory_path() / "plik_ca_XXXXXX").string();
    ASSERT_NE(::mkdtemp(wzor.data()), nullptr);
    const std::filesystem::path folder(wzor);
    const std::string ca = (folder / "ca.pem").string();
    const std::string adres = s.origin() + "/nic";
    // std::function lets the ready-made creators and the lambda with a captured path, added below,
    // stand in one list.
    struct Przypadek
    {
        std::string nazwa;
        std::function<bool(const char *)> poloz;
    };
    std::vector<Przypadek> przypadki;
    for (const vimo::testing::PlikNieZwykly &p : vimo::testing::plikiNieZwykle())
        przypadki.push_back({p.rodzaj, p.utworz});
    const std::string nigdzie = (folder / "nie_ma_mnie.pem").string();
    // The link itself exists but its target was never created, which a check that follows links
    // sees as no file at all.
    przypadki.push_back({"a dangling link", [nigdzie](const char *p) { return ::symlink(nigdzie.c_str(), p) == 0; }});
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Every kind is put at the same path, so each must be removed at the end of its turn or
        // the next could not be created there.
        ASSERT_TRUE(p.poloz(ca.c_str()));
        fw::ustawUstawienie("Uslugi", "PlikCA", ca);
        // curl reading a device would never end: the call has a thread of its own
        vimo::testing::wTerminie("a call with " + p.nazwa + " as its CA file", std::chrono::seconds(20), [adres, ca] {
            // Runs on the other thread with copies of the address and path, so it does not depend
            // on the loop's variables should it pass its 20 seconds.
            std::string odp;
            EXPECT_EQ(fw::RestGetPost(adres, "", "", odp, "GET", {}), 0);
            // Only the beginning is compared: the reason after the last colon depends on the kind
            // of file. The part checked must name both the file and the setting that led to it.
            EXPECT_EQ(fw::ostatniBlad().rfind("Nie wysłano żądania: plik certyfikatów CA " + ca
                                                  + " (ustawienie [Uslugi] PlikCA w fiskwire.dll.ini): ",
                                              0),
                      0u)
                << fw::ostatniBlad();
        });
        // The CA file is looked at before connecting, so the journal must still be empty after
        // every kind.
        EXPECT_TRUE(s.dziennik().empty()) << "a request went out";
        vimo::testing::usunNieZwykly(ca.c_str());
    }
    // the setting pointed at the authority again, the call is answered
    fw::ustawUstawienie("Uslugi", "PlikCA", testPki().caCert);
    std::string odp;
    EXPECT_EQ(fw::RestGetPost(adres, "", "", odp, "GET", {}), 404);
    std::filesystem::remove_all(folder);
}

// A file to send that is no regular file is refused before anything is
// sent, and without waiting at a fifo; a regular one goes out whole.
TEST_F(UslugiTransport, AFileToSendThatIsNoRegularFileIsRefusedAtOnce)
{
    Standin s;
    std::string wzor = (std::filesystem::temp_directory_path() / "plik_wysylki_XXXXXX").string();
    ASSERT_NE(::mkdtemp(wzor.data()), nullptr);
    const std::filesystem::path folder(wzor);
    const std::string plik = (folder / "jpk.xml").string();
    for (const vimo::testing::PlikNieZwykly &p : vimo::testing::plikiNieZwykle()) {
        SCOPED_TRACE(p.rodzaj);
        ASSERT_TRUE(p.utworz(plik.c_str()));
        std::string odp;
        // Opening a fifo for reading normally blocks until a writer comes. This guard bounds such
        // a wait to 10 seconds, so that a send which does wait fails the check on koniec() below
        // instead of hanging the test.
        vimo::testing::ZwalnianieKolejki zwalnianie(plik, std::chrono::seconds(10));
        EXPECT_EQ(fw::RestWyslijPlik(s.origin() + "/nic", "application/xml", plik, odp, "PUT", {}),
                  fw::REST_PLIK_NIECZYTELNY);
        EXPECT_FALSE(zwalnianie.koniec()) << "the send waited at the fifo";
        EXPECT_TRUE(s.dziennik().empty()) << "a request went out";
        vimo::testing::usunNieZwykly(plik.c_str());
    }
    {
        // The temporary stream is closed at the end of the statement, so all four bytes are on
        // disk before the send opens the file.
        std::ofstream(plik, std::ios::binary) << "<a/>";
    }
    std::string odp;
    EXPECT_EQ(fw::RestWyslijPlik(s.origin() + "/nic", "application/xml", plik, odp, "PUT", {}), 404);
    // A single entry means that this send went out once and that none of the refused files before
    // it produced a request; its length is the 4 bytes of "<a/>".
    ASSERT_EQ(s.dziennik().size(), 1u);
    EXPECT_EQ(s.dziennik().at(0)["length"], 4);
    std::filesystem::remove_all(folder);
}

} // namespace
