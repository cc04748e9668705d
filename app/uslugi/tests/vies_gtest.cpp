// The VIES checkVat call against a loopback stand-in: valid, invalid and an
// outage each come back as such, never as an exception.

#include "pki_uslug.h"
#include "standin_uslug.h"
#include "vies.h"

#include <gtest/gtest.h>
#include <w_terminie.h>
#include <utf7_testowe.h>

#include <sys/resource.h>

#include <memory>

using namespace vimo::uslugi;
using uslugitest::Standin;

namespace {

// The content is inserted by a single arg call, so a percent sign inside it is not taken for
// another placeholder.
QString odpowiedz(const QString &tresc)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\"><env:Header/><env:Body>%1"
                          "</env:Body></env:Envelope>").arg(tresc);
}

// The text is passed on as it stands, well-formed or not, always labelled text/xml; only the
// status varies.
QJsonObject trasa(const char *zawiera, const QString &tekst, int status = 200)
{
    return QJsonObject{{QStringLiteral("contains"), QString::fromUtf8(zawiera)}, {QStringLiteral("status"), status},
                       {QStringLiteral("text"), tekst}, {QStringLiteral("type"), QStringLiteral("text/xml")}};
}

// The routes match on the request's serialised text, prefix included, so they depend on checkVatEu
// naming the types namespace "urn". The answers use the prefix ns2 for the same namespace, which
// shows that the client compares namespace addresses and not prefixes.
QJsonObject trasyVies()
{
    const QString ns = QStringLiteral("urn:ec.europa.eu:taxud:vies:services:checkVat:types");
    QJsonArray post;
    // The name holds an escaped ampersand and the address a line break: the first must come back
    // decoded, the second kept.
    post.append(trasa("<urn:vatNumber>123456789</urn:vatNumber>", odpowiedz(QStringLiteral(
        "<ns2:checkVatResponse xmlns:ns2=\"%1\"><ns2:countryCode>DE</ns2:countryCode><ns2:vatNumber>123456789</ns2:vatNumber>"
        "<ns2:requestDate>2024-05-06+02:00</ns2:requestDate><ns2:valid>true</ns2:valid>"
        "<ns2:name>Müller &amp; Söhne GmbH</ns2:name><ns2:address>Hauptstr. 1\n10115 Berlin</ns2:address>"
        "</ns2:checkVatResponse>").arg(ns))));
    // The address element is missing altogether, which must read as an empty address and not as an
    // error.
    post.append(trasa("<urn:vatNumber>000000000</urn:vatNumber>", odpowiedz(QStringLiteral(
        "<ns2:checkVatResponse xmlns:ns2=\"%1\"><ns2:countryCode>DE</ns2:countryCode><ns2:vatNumber>000000000</ns2:vatNumber>"
        "<ns2:requestDate>2024-05-06+02:00</ns2:requestDate><ns2:valid>false</ns2:valid><ns2:name>---</ns2:name>"
        "</ns2:checkVatResponse>").arg(ns))));
    // Chosen by country, whatever the number. The fault comes with status 500, and its children
    // carry no namespace.
    post.append(trasa("<urn:countryCode>FR</urn:countryCode>", odpowiedz(QStringLiteral(
        "<env:Fault><faultcode>env:Server</faultcode><faultstring>MS_UNAVAILABLE</faultstring></env:Fault>")), 500));
    // This page happens to be well-formed XML, so it gets through the parser and is turned down
    // for its status and missing envelope.
    post.append(trasa("<urn:vatNumber>999</urn:vatNumber>", QStringLiteral("<html>proxy error</html>"), 502));
    post.append(trasa("", QStringLiteral("to nie jest XML"), 200));
    return QJsonObject{{QStringLiteral("POST /vies"), post}};
}

// Holds one server per test, so dziennik()[0] is the request of that test's first look-up.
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
    // The log also keeps the request's content type, which has to be text/xml for this SOAP call.
    const auto zadanie = vies.dziennik()[0].toObject();
    EXPECT_TRUE(zadanie[QStringLiteral("type")].toString().startsWith(QStringLiteral("text/xml")));
}

// ok tells whether the service gave an answer, valid what the answer was. A number the service
// does not know is therefore ok true with valid false, and callers must not treat it as an outage.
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
    // The same two bounds as in the register look-up, here without brackets around the message. 17
    // MB is just over the size bound, and its time limit is out of reach; the drip is cut by the 2
    // s limit, which the message names.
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

// A hostile answer is refused as a malformed one, with its reason, quickly
// and within bounded memory, before any of it is read: no name, no address.
TEST(Vies, HostileAnswersAreRefusedBeforeTheyAreRead)
{
    const QString ns = QStringLiteral("urn:ec.europa.eu:taxud:vies:services:checkVat:types");
    // name and address the entity where the answer declares one
    const auto odpowiedzZ = [&](const QString &dtd, const QString &atrybuty, const QString &nazwa) {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + dtd
            + QStringLiteral("<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\"><env:Body>"
                             "<ns2:checkVatResponse xmlns:ns2=\"%1\"%2><ns2:valid>true</ns2:valid>"
                             "<ns2:name>%3</ns2:name><ns2:address>%3</ns2:address></ns2:checkVatResponse>"
                             "</env:Body></env:Envelope>")
                  .arg(ns, atrybuty, nazwa);
    };
    // Entities that multiply: a0 is 1000 characters, and each of the five further levels repeats
    // the one before ten times, so a5 would unfold to 100 000 000 characters. Used in both name
    // and address, that is about 200 MB from a few KB.
    QString smiech = QStringLiteral("<!DOCTYPE env:Envelope [<!ENTITY a0 \"%1\">").arg(QString(QStringLiteral("ha")).repeated(500));
    for (int i = 1; i <= 5; ++i)
        smiech += QStringLiteral("<!ENTITY a%1 \"%2\">").arg(i).arg(QStringLiteral("&a%1;").arg(i - 1).repeated(10));
    smiech += QStringLiteral("<!ENTITY e \"&a5;\">]>");
    QString atrybuty;
    // The names differ, since a repeated attribute would make the document malformed and hide the
    // limit being tested.
    for (int i = 0; i < 100000; ++i)
        atrybuty += QStringLiteral(" a%1=\"x\"").arg(i);
    // Declares no entity at all: the declaration by itself must be enough for a refusal.
    const QString dtd = QStringLiteral("<!DOCTYPE env:Envelope>");
    // 700 000 bytes, and 1.4 MB once it stands in both fields.
    const QString zagniezdzone = QStringLiteral("<a>").repeated(100000) + QStringLiteral("</a>").repeated(100000);
    const auto wUtf7 = [](const QString &odpowiedz) {
        return QString::fromStdString(vimo::testing::dokumentUtf7(odpowiedz.toStdString()));
    };
    const QString kodowanie =
        QStringLiteral("odpowiedź ma niedozwolone kodowanie znaków (dozwolone: UTF-8, UTF-16, ISO-8859-2, windows-1250)");
    const struct
    {
        const char *opis;
        QString odpowiedz;
        QString powod;
    } przypadki[] = {
        {"laughs", odpowiedzZ(smiech, {}, QStringLiteral("&e;")), QStringLiteral("odpowiedź zawiera niedozwoloną deklarację typu dokumentu (DTD)")},
        {"external entity",
         odpowiedzZ(QStringLiteral("<!DOCTYPE env:Envelope [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>"), {},
                    QStringLiteral("&e;")),
         QStringLiteral("odpowiedź zawiera niedozwoloną deklarację typu dokumentu (DTD)")},
        {"a DTD alone", odpowiedzZ(dtd, {}, QStringLiteral("Firma")),
         QStringLiteral("odpowiedź zawiera niedozwoloną deklarację typu dokumentu (DTD)")},
        {"100 000 nested elements", odpowiedzZ({}, {}, zagniezdzone),
         QStringLiteral("odpowiedź ma elementy zagnieżdżone głębiej niż 64 poziomy")},
        {"100 000 attributes", odpowiedzZ({}, atrybuty, QStringLiteral("Firma")),
         QStringLiteral("odpowiedź ma element z więcej niż 64 atrybutami")},
        // what is read is bounded too: no name is that long
        {"a name of 70 000 characters", odpowiedzZ({}, {}, QString(70000, u'x')),
         QStringLiteral("pole name dłuższe niż 64 KB")},
        // in UTF-7 no '<' byte is left for a scan of bytes to see
        {"UTF-7, 100 000 attributes", wUtf7(odpowiedzZ({}, atrybuty, QStringLiteral("Firma"))), kodowanie},
        {"UTF-7, 100 000 nested elements", wUtf7(odpowiedzZ({}, {}, zagniezdzone)), kodowanie},
        {"UTF-7, an external entity",
         wUtf7(odpowiedzZ(QStringLiteral("<!DOCTYPE env:Envelope [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>"), {},
                          QStringLiteral("&e;"))),
         kodowanie},
        // what the parser refuses, or an answer of another shape, is said
        {"a blank before the declaration", QStringLiteral(" ") + odpowiedzZ({}, {}, QStringLiteral("Firma")),
         QStringLiteral("odpowiedź nie jest poprawnym dokumentem XML: deklaracja XML nie stoi na początku dokumentu (wiersz 1)")},
        {"version 1.1", odpowiedzZ({}, {}, QStringLiteral("Firma")).replace(QStringLiteral("version=\"1.0\""),
                                                                          QStringLiteral("version=\"1.1\"")),
         QStringLiteral("odpowiedź ma wersję XML inną niż 1.0")},
        {"another document", QStringLiteral("<?xml version=\"1.0\"?><inny/>"),
         QStringLiteral("odpowiedź nie jest kopertą SOAP")},
    };
    // Each answer is under 1.5 MB; read as it says, it would be hundreds.
    constexpr long kWzrostPamieciKB = 64 * 1024;
    // ru_maxrss is the highest resident size the process has reached, in KB on Linux. It never
    // falls when memory is freed, so a difference of two readings shows how far a look-up pushed
    // the peak up.
    const auto maksRssKB = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return u.ru_maxrss;
    };
    for (const auto &p : przypadki) {
        // Shared with the lambda, which holds its own reference and so keeps the server alive for
        // as long as it runs.
        auto s = std::make_shared<Standin>(QJsonObject{{QStringLiteral("POST /vies"),
                                                        QJsonArray{trasa("", p.odpowiedz)}}});
        const QString powod = QStringLiteral("Nieprawidłowa odpowiedź serwisu VIES: ") + p.powod;
        // Read after the server and its answer are built, so that their memory is not charged to
        // the look-up.
        const long przed = maksRssKB();
        vimo::testing::wTerminie(p.opis, std::chrono::seconds(60), [s, powod] {
            const auto w = checkVatEu(QStringLiteral("DE"), QStringLiteral("123456789"), s->adres() + QStringLiteral("/vies"),
                                      UstawieniaSieci{uslugitest::pki().caCert, 30});
            EXPECT_FALSE(w.ok);
            // Compared as std::string so that a failure prints readable text.
            EXPECT_EQ(w.errorMessage.toStdString(), powod.toStdString());
            EXPECT_TRUE(w.name.isEmpty());
            EXPECT_TRUE(w.adress.isEmpty());
        });
        // 64 MB of growth is allowed; unfolding the entities in even one field would take about
        // 100 MB.
        EXPECT_LT(maksRssKB() - przed, kWzrostPamieciKB) << p.opis;
    }
}

TEST(Vies, UntrustedCertificateIsRefusedBeforeAnythingIsSent)
{
    // The client is given a CA that did not issue this certificate, so the handshake fails and the
    // request with the tax number is never sent.
    Standin obcy{trasyVies(), uslugitest::pki().certObcy};
    const auto s = checkVatEu(QStringLiteral("DE"), QStringLiteral("123456789"), obcy.adres() + QStringLiteral("/vies"),
                              UstawieniaSieci{uslugitest::pki().caCert, 5});
    EXPECT_FALSE(s.ok);
    EXPECT_TRUE(obcy.dziennik().isEmpty());
}

// Markup typed as a number must reach the service escaped, inside the one vatNumber element, and
// must not close it or add another. The look-up itself fails because no specific route fits such a
// number; what counts is the logged body.
TEST_F(ViesTest, TypedTextStaysText)
{
    const auto s = sprawdz(QStringLiteral("DE"), QStringLiteral("1</urn:vatNumber><x>&"));
    EXPECT_FALSE(s.ok);
    const QString body = vies.dziennik()[0].toObject()[QStringLiteral("body")].toString();
    EXPECT_TRUE(body.contains(QStringLiteral("1&lt;/urn:vatNumber&gt;&lt;x&gt;&amp;"))) << body.toStdString();
}
