// The HTTP transport against the loopback stand-in.
#include "frame.h"
#include "http_transport.h"
#include "uslugi_standin.h"
#include "uslugi_testpki.h"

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
    EXPECT_EQ(fw::ostatniBlad().rfind("Błąd połączenia HTTP: ", 0), 0u) << fw::ostatniBlad();
}

TEST_F(UslugiTransport, WithoutTheTestCaTheStandInIsNotTrusted)
{
    Standin s;
    fw::ustawUstawienie("Uslugi", "PlikCA", "");
    std::string odp;
    EXPECT_EQ(fw::RestGetPost(s.origin() + "/nic", "", "", odp, "GET", {}), 0);
    EXPECT_NE(fw::ostatniBlad().find("certificate"), std::string::npos) << fw::ostatniBlad();
}

} // namespace
