// The VIES checkVat call against a loopback stand-in: valid, invalid and an
// outage each come back as such, never as an exception.

#include "pki_uslug.h"
#include "standin_uslug.h"
#include "vies.h"

#include <gtest/gtest.h>

using namespace vimo::uslugi;
using uslugitest::Standin;

namespace {

QString odpowiedz(const QString &tresc)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\"><env:Header/><env:Body>%1"
                          "</env:Body></env:Envelope>").arg(tresc);
}

QJsonObject trasa(const char *zawiera, const QString &tekst, int status = 200)
{
    return QJsonObject{{QStringLiteral("contains"), QString::fromUtf8(zawiera)}, {QStringLiteral("status"), status},
                       {QStringLiteral("text"), tekst}, {QStringLiteral("type"), QStringLiteral("text/xml")}};
}

QJsonObject trasyVies()
{
    const QString ns = QStringLiteral("urn:ec.europa.eu:taxud:vies:services:checkVat:types");
    QJsonArray post;
    post.append(trasa("<urn:vatNumber>123456789</urn:vatNumber>", odpowiedz(QStringLiteral(
        "<ns2:checkVatResponse xmlns:ns2=\"%1\"><ns2:countryCode>DE</ns2:countryCode><ns2:vatNumber>123456789</ns2:vatNumber>"
        "<ns2:requestDate>2024-05-06+02:00</ns2:requestDate><ns2:valid>true</ns2:valid>"
        "<ns2:name>Müller &amp; Söhne GmbH</ns2:name><ns2:address>Hauptstr. 1\n10115 Berlin</ns2:address>"
        "</ns2:checkVatResponse>").arg(ns))));
    post.append(trasa("<urn:vatNumber>000000000</urn:vatNumber>", odpowiedz(QStringLiteral(
        "<ns2:checkVatResponse xmlns:ns2=\"%1\"><ns2:countryCode>DE</ns2:countryCode><ns2:vatNumber>000000000</ns2:vatNumber>"
        "<ns2:requestDate>2024-05-06+02:00</ns2:requestDate><ns2:valid>false</ns2:valid><ns2:name>---</ns2:name>"
        "</ns2:checkVatResponse>").arg(ns))));
    post.append(trasa("<urn:countryCode>FR</urn:countryCode>", odpowiedz(QStringLiteral(
        "<env:Fault><faultcode>env:Server</faultcode><faultstring>MS_UNAVAILABLE</faultstring></env:Fault>")), 500));
    post.append(trasa("<urn:vatNumber>999</urn:vatNumber>", QStringLiteral("<html>proxy error</html>"), 502));
    post.append(trasa("", QStringLiteral("to nie jest XML"), 200));
    return QJsonObject{{QStringLiteral("POST /vies"), post}};
}

struct ViesTest : ::testing::Test {
    Standin vies{trasyVies()};
    TVatEuStatus sprawdz(const QString &kraj, const QString &numer)
    {
        return checkVatEu(kraj, numer, vies.adres() + QStringLiteral("/vies"), UstawieniaSieci{uslugitest::pki().caCert, 10});
    }
};

} // namespace

TEST_F(ViesTest, ValidNumberWithNameAndAddress)
{
    const auto s = sprawdz(QStringLiteral("DE"), QStringLiteral("123456789"));
    ASSERT_TRUE(s.ok) << s.errorMessage.toStdString();
    EXPECT_TRUE(s.valid);
    EXPECT_EQ(s.name, QStringLiteral("Müller & Söhne GmbH"));
    EXPECT_EQ(s.adress, QStringLiteral("Hauptstr. 1\n10115 Berlin"));
    EXPECT_EQ(s.countryCode, QStringLiteral("DE"));
    EXPECT_EQ(s.vatNumber, QStringLiteral("123456789"));
    EXPECT_TRUE(s.errorMessage.isEmpty());
    const auto zadanie = vies.dziennik()[0].toObject();
    EXPECT_TRUE(zadanie[QStringLiteral("type")].toString().startsWith(QStringLiteral("text/xml")));
}

TEST_F(ViesTest, UnknownNumberIsAnsweredAsInvalid)
{
    const auto s = sprawdz(QStringLiteral("DE"), QStringLiteral("000000000"));
    EXPECT_TRUE(s.ok);
    EXPECT_FALSE(s.valid);
    EXPECT_TRUE(s.adress.isEmpty());
}

TEST_F(ViesTest, OutagesAndFaultsAreNotOk)
{
    // The service's own fault.
    auto s = sprawdz(QStringLiteral("FR"), QStringLiteral("12345678901"));
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.errorMessage, QStringLiteral("MS_UNAVAILABLE"));
    // A gateway's error page.
    s = sprawdz(QStringLiteral("DE"), QStringLiteral("999"));
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.errorMessage, QStringLiteral("HTTP 502"));
    // A success status with no SOAP in it.
    s = sprawdz(QStringLiteral("DE"), QStringLiteral("1"));
    EXPECT_FALSE(s.ok);
    EXPECT_FALSE(s.errorMessage.isEmpty());
    // Nobody listening: the transport's message.
    s = checkVatEu(QStringLiteral("DE"), QStringLiteral("1"), QStringLiteral("https://127.0.0.1:%1/vies").arg(uslugitest::wolnyPort()),
                   UstawieniaSieci{uslugitest::pki().caCert, 5});
    EXPECT_FALSE(s.ok);
    EXPECT_FALSE(s.errorMessage.isEmpty());
}

// A flooding or dripping service is left at the look-up's bound, in words
// naming which bound it was. The flood has all the time it could want: the
// size bound alone must end it.
TEST(Vies, AnAnswerPastItsBoundIsLeftWithItsOwnMessage)
{
    struct
    {
        const char *opis;
        QJsonObject odpowiedz;
        int sekundy;
        QString blad;
    } const przypadki[] = {
        {"flooding", QJsonObject{{QStringLiteral("flood"), 17.0 * 1024 * 1024}}, uslugitest::kSekundPozaZasiegiem,
         QStringLiteral("Odpowiedź serwera przekracza 16 MB, odbieranie przerwano")},
        {"dripping", QJsonObject{{QStringLiteral("drip"), 0.2}}, 2,
         QStringLiteral("Wymiana z serwerem nie zakończyła się w ciągu 2 s, połączenie przerwano")},
    };
    for (const auto &p : przypadki) {
        Standin s{QJsonObject{{QStringLiteral("POST /vies"), QJsonArray{p.odpowiedz}}}};
        const auto w = checkVatEu(QStringLiteral("DE"), QStringLiteral("123456789"), s.adres() + QStringLiteral("/vies"),
                                  UstawieniaSieci{uslugitest::pki().caCert, p.sekundy});
        EXPECT_FALSE(w.ok) << p.opis;
        EXPECT_EQ(w.errorMessage, p.blad) << p.opis;
    }
}

TEST(Vies, UntrustedCertificateIsRefusedBeforeAnythingIsSent)
{
    Standin obcy{trasyVies(), uslugitest::pki().certObcy};
    const auto s = checkVatEu(QStringLiteral("DE"), QStringLiteral("123456789"), obcy.adres() + QStringLiteral("/vies"),
                              UstawieniaSieci{uslugitest::pki().caCert, 5});
    EXPECT_FALSE(s.ok);
    EXPECT_TRUE(obcy.dziennik().isEmpty());
}

TEST_F(ViesTest, TypedTextStaysText)
{
    const auto s = sprawdz(QStringLiteral("DE"), QStringLiteral("1</urn:vatNumber><x>&"));
    EXPECT_FALSE(s.ok);
    const QString body = vies.dziennik()[0].toObject()[QStringLiteral("body")].toString();
    EXPECT_TRUE(body.contains(QStringLiteral("1&lt;/urn:vatNumber&gt;&lt;x&gt;&amp;"))) << body.toStdString();
}
