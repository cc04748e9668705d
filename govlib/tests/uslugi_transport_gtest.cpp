// The HTTP transport against the loopback stand-in.
#include "frame.h"
#include "http_transport.h"
#include "uslugi_standin.h"
#include "uslugi_testpki.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace uslugitest;

namespace {

struct UslugiTransport : ::testing::Test {
    void SetUp() override
    {
        fw::ustawUstawienie("Uslugi", "PlikCA", testPki().caCert);
        fw::ustawUstawienie("Uslugi", "CzasPolaczenia", "5");
        fw::ustawBlad("poprzedni");
    }
};

std::vector<std::string> naglowkiZadania(const nlohmann::json &j)
{
    std::vector<std::string> w;
    for (const auto &h : j["headers"])
        w.push_back(h[0].get<std::string>() + ": " + h[1].get<std::string>());
    return w;
}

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
    EXPECT_EQ(fw::RestGetPost(s.origin() + "/nic", "", "", odp, fw::TRestMethod::rmGet, {}), 404);
    EXPECT_EQ(odp, "{\"Message\":\"no route\"}");
    EXPECT_EQ(fw::ostatniBlad(), "poprzedni");
    const auto j = s.dziennik().at(0);
    EXPECT_EQ(j["length"], 0);
    EXPECT_FALSE(maNaglowek(j, "Content-Type"));
}

TEST_F(UslugiTransport, ExtraHeaderLinesGoInOrderAndTheBodyIsRawBytes)
{
    Standin s;
    std::string odp;
    const std::string cialo("a\0b\xff", 4);
    EXPECT_EQ(fw::RestGetPost(s.origin() + "/nic", "application/json", cialo, odp, "PUT",
                              {"X-Jeden:1", "X-Dwa: 2", "X-Trzy:3"}), 404);
    const auto j = s.dziennik().at(0);
    EXPECT_EQ(j["method"], "PUT");
    EXPECT_EQ(j["length"], 4);
    std::vector<std::string> wlasne;
    for (const auto &h : naglowkiZadania(j))
        if (h.rfind("X-", 0) == 0 || h.rfind("Content-Type", 0) == 0)
            wlasne.push_back(h);
    EXPECT_EQ(wlasne, (std::vector<std::string>{"Content-Type: application/json", "X-Jeden: 1", "X-Dwa: 2", "X-Trzy: 3"}));
}

TEST_F(UslugiTransport, NoAnswerKeepsTheResponseAndSetsTheTransportMessage)
{
    // A port that was free a moment ago: nobody listens there.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n);
    close(fd);
    std::string odp = "bez zmian";
    EXPECT_EQ(fw::RestGetPost("https://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/", "", "", odp, "GET", {}), 0);
    EXPECT_EQ(odp, "bez zmian");
    EXPECT_EQ(fw::ostatniBlad(), "Błąd połączenia HTTP: serwer odmówił połączenia lub jest nieosiągalny");
}

// libcurl's failures reach the user in Polish; its own English text only
// tells which certificate fault it was.
TEST_F(UslugiTransport, TransferFailuresInPolishTable)
{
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
    EXPECT_EQ(fw::RestGetPost(s.origin() + "/nic", "", "", odp, "GET", {}), 0);
    EXPECT_EQ(fw::ostatniBlad(), "Błąd połączenia HTTP: certyfikat serwera nie pochodzi od zaufanego wystawcy");
}

} // namespace
