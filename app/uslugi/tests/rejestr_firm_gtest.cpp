// The company-register look-up: the client over its HTTPS wire format against
// a loopback stand-in of the maker's server, and the descrambling of the session.

#include "pki_uslug.h"
#include "rejestr_firm.h"
#include "standin_uslug.h"
#include "w_terminie.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::uslugi;
using uslugitest::Standin;

namespace {

// The session route in trasyRejestru matches on this same text, so the two literals must change
// together; a client with another key gets the error answer instead.
const QByteArray kDostep = "ABCDEFGHIJKLMNOP";
// The session the test server hands out is four bytes long, so descrambling it reads only "kluc"
// from this key.
const QByteArray kSesja = "klucz-sesji-22-znakowy";

// Answers come as an object whose "result" is an array holding the returned value. Because v is a
// QJsonValue, the braces build a one-element array even when v itself holds an array, so a data
// set of one firm ends up as [[{...}]] and an empty one as [[]].
QJsonObject wynik(const QJsonValue &v)
{
    return QJsonObject{{QStringLiteral("result"), QJsonArray{v}}};
}

QJsonObject trasa(const char *zawiera, const QJsonObject &odp, int status = 200)
{
    return QJsonObject{{QStringLiteral("contains"), QString::fromUtf8(zawiera)}, {QStringLiteral("status"), status},
                       {QStringLiteral("text"), QString::fromUtf8(QJsonDocument(odp).toJson(QJsonDocument::Compact))},
                       {QStringLiteral("type"), QStringLiteral("application/json")}};
}

// For bodies that are not to pass through QJsonDocument, such as HTML or nesting too deep to be
// worth building as a tree. Status and type are left unset.
QJsonObject trasaTekst(const char *zawiera, const char *tekst)
{
    return QJsonObject{{QStringLiteral("contains"), QString::fromUtf8(zawiera)}, {QStringLiteral("text"), QString::fromUtf8(tekst)}};
}

// A complete record, with its values as JSON strings; the REGON starts with a zero, which a number
// would lose. The closing date 1899-12-30 is day zero of the Delphi calendar, and
// FillsTheContractorFields expects it back as that very date. There is no status code in the
// record, and the same test expects that field to stay empty.
QJsonObject firma()
{
    return QJsonObject{{QStringLiteral("nip"), QStringLiteral("5260250274")}, {QStringLiteral("nazwa"), QStringLiteral("Żółw Sp. z o.o.")},
                       {QStringLiteral("regon"), QStringLiteral("012345678")}, {QStringLiteral("wojewodztwo"), QStringLiteral("MAZOWIECKIE")},
                       {QStringLiteral("powiat"), QStringLiteral("Warszawa")}, {QStringLiteral("gmina"), QStringLiteral("Śródmieście")},
                       {QStringLiteral("miejscowosc"), QStringLiteral("Warszawa")}, {QStringLiteral("kodpocztowy"), QStringLiteral("00-950")},
                       {QStringLiteral("ulica"), QStringLiteral("ul. Długa")}, {QStringLiteral("nrnieruchomosci"), QStringLiteral("12")},
                       {QStringLiteral("nrlokalu"), QStringLiteral("3a")}, {QStringLiteral("telefon"), QStringLiteral("221234567")},
                       {QStringLiteral("email"), QStringLiteral("biuro@zolw.pl")}, {QStringLiteral("aktywny"), QStringLiteral("A")},
                       {QStringLiteral("info"), QStringLiteral("")}, {QStringLiteral("datazakonczeniadzialalnosci"), QStringLiteral("1899-12-30")},
                       {QStringLiteral("statusVat"), QStringLiteral("Czynny")}, {QStringLiteral("opisVat"), QStringLiteral("Podatnik VAT czynny")}};
}

// A look-up takes two calls, getSessionId and then getDataByDate, so both need routes. A wrong
// access key meets the second session route, with status 500 and an error text, and so ends before
// any firm is asked for.
QJsonObject trasyRejestru()
{
    QJsonObject t;
    // "AAAA" descrambles with the key's first four bytes.
    t[QStringLiteral("POST /datasnap/rest/TServerMethods1/getSessionId")] =
        QJsonArray{trasa("ABCDEFGHIJKLMNOP", wynik(QStringLiteral("AAAA"))),
                   trasa("", QJsonObject{{QStringLiteral("error"), QStringLiteral("Nieznany klucz")}}, 500)};
    QJsonArray dane;
    // The quotes belong to the matched text: the tax number has to appear as a whole JSON string,
    // so digits inside a longer value do not select this answer.
    dane.append(trasa("\"5260250274\"", wynik(QJsonArray{firma()})));
    // The call succeeds here but its data set holds no rows.
    dane.append(trasa("\"1111111111\"", wynik(QJsonArray{})));
    // One row does come back, but its number begins with "?" and the explanation is in "info".
    dane.append(trasa("\"2222222222\"", wynik(QJsonArray{QJsonObject{{QStringLiteral("nip"), QStringLiteral("?brak")},
                                                                     {QStringLiteral("info"), QStringLiteral("Nie znaleziono podmiotu")}}})));
    dane.append(trasaTekst("\"3333333333\"", "<html>not json</html>"));
    // Well-formed JSON of the wrong shape: "result" is a string where the client needs an array.
    dane.append(trasa("\"4444444444\"", QJsonObject{{QStringLiteral("result"), QStringLiteral("x")}}));
    t[QStringLiteral("POST /datasnap/rest/TServerMethods1/getDataByDate")] = dane;
    return t;
}

// The members are initialised in the order they are declared, and klient asks serwer for its host
// and port, so serwer must stay first. Each test gets a new pair and therefore an empty request
// log.
struct RejestrTest : ::testing::Test {
    Standin serwer{trasyRejestru()};
    KlientRejestruHttps klient{serwer.host(), QString::number(serwer.port()), UstawieniaSieci{uslugitest::pki().caCert, 10}};
    // Runs one look-up with the fixture's client. The user's number, the identifier and the
    // version are fixed so that FillsTheContractorFields can find them again in the logged
    // request; the leading blank of the version is part of the value and must arrive unchanged.
    TBIR1RegonNip pobierz(const QString &nip, KluczeRejestru k = {kDostep, kSesja})
    {
        ZapytanieRejestru z;
        z.nip = nip;
        z.nipUzytkownika = QStringLiteral("7770001122");
        z.identyfikator = QStringLiteral("F12");
        z.wersja = QStringLiteral(" 3.05.001a");
        return GetCompanyData(klient, z, k);
    }
};

} // namespace

TEST_F(RejestrTest, FillsTheContractorFields)
{
    const auto r = pobierz(QStringLiteral("5260250274"));
    ASSERT_TRUE(r.ok) << r.Info.toStdString();
    EXPECT_EQ(r.NIP, QStringLiteral("5260250274"));
    EXPECT_EQ(r.Nazwa, QStringLiteral("Żółw Sp. z o.o."));
    EXPECT_EQ(r.REGON, QStringLiteral("012345678"));
    EXPECT_EQ(r.Wojewodztwo, QStringLiteral("MAZOWIECKIE"));
    EXPECT_EQ(r.Powiat, QStringLiteral("Warszawa"));
    EXPECT_EQ(r.Gmina, QStringLiteral("Śródmieście"));
    EXPECT_EQ(r.Miejscowosc, QStringLiteral("Warszawa"));
    EXPECT_EQ(r.KodPocztowy, QStringLiteral("00-950"));
    EXPECT_EQ(r.Ulica, QStringLiteral("ul. Długa"));
    EXPECT_EQ(r.NrNieruchomosci, QStringLiteral("12"));
    EXPECT_EQ(r.NrLokalu, QStringLiteral("3a"));
    EXPECT_EQ(r.Telefon, QStringLiteral("221234567"));
    EXPECT_EQ(r.eMail, QStringLiteral("biuro@zolw.pl"));
    EXPECT_TRUE(r.Aktywny);
    EXPECT_EQ(r.statusVat, QStringLiteral("Czynny"));
    EXPECT_EQ(r.opisVat, QStringLiteral("Podatnik VAT czynny"));
    EXPECT_EQ(r.DataZakonczeniaDzialalnosci.date, TDate::fromYmd(1899, 12, 30));
    EXPECT_TRUE(r.StatusCode.isEmpty());

    // The inputs in the order of the server's method, the session descrambled.
    const auto log = serwer.dziennik();
    // Exactly one session request and one data request, in that order, so log[1] is the data call.
    ASSERT_EQ(log.size(), 2);
    // The log keeps the request body as text, so it is parsed again to reach the parameters by
    // position.
    const QJsonArray p = QJsonDocument::fromJson(log[1].toObject()[QStringLiteral("body")].toString().toUtf8())
                             .object()[QStringLiteral("_parameters")].toArray();
    ASSERT_EQ(p.size(), 7);
    // The session goes out descrambled, not as received. With "AAAA" and "kluc": 65 + 107 = 172,
    // less 127 is 45, "-"; the next three give 46, 55 and 37, so the parameter is "-.7%".
    EXPECT_EQ(p[0].toString(), QString::fromLatin1(odszyfruj_sesje("AAAA", kSesja)));
    EXPECT_EQ(p[1].toString(), QStringLiteral("5260250274"));
    EXPECT_EQ(p[2].toString(), QStringLiteral("7770001122"));
    EXPECT_EQ(p[3].toString(), QStringLiteral("F12"));
    EXPECT_EQ(p[4].toString(), QStringLiteral("VIMO-QX"));
    EXPECT_EQ(p[5].toString(), QStringLiteral(" 3.05.001a"));
}

// Two ways of finding nothing, which callers must tell apart. No rows gives ok false with an empty
// Info, unlike a failure, which fills it. A row with a "?" number gives ok true, so ok alone does
// not mean that a firm was found: the first character of NIP has to be looked at too.
TEST_F(RejestrTest, EmptyDataSetAndNothingUsableFound)
{
    auto r = pobierz(QStringLiteral("1111111111"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.Info.isEmpty());
    r = pobierz(QStringLiteral("2222222222"));
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.NIP.startsWith(QLatin1Char('?')));
    EXPECT_EQ(r.Info, QStringLiteral("Nie znaleziono podmiotu"));
}

TEST_F(RejestrTest, UnreadableAnswersAreErrorsNotEmptyFirms)
{
    // The first number is answered with text that is not JSON, the second with JSON of the wrong
    // shape. Both must give a bracketed message, the mark of a failure, so that neither passes for
    // the empty data set above.
    for (const char *nip : {"3333333333", "4444444444"}) {
        const auto r = pobierz(QString::fromLatin1(nip));
        EXPECT_FALSE(r.ok) << nip;
        EXPECT_TRUE(r.Info.startsWith(QLatin1Char('[')) && r.Info.endsWith(QLatin1Char(']'))) << r.Info.toStdString();
        EXPECT_TRUE(r.Nazwa.isEmpty());
    }
}

TEST_F(RejestrTest, ServerErrorsAndMissingKeys)
{
    // The server's own error text reaches the caller, put in brackets by the client.
    auto r = pobierz(QStringLiteral("5260250274"), {QByteArray("zly klucz"), kSesja});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.Info, QStringLiteral("[Nieznany klucz]"));
    // No key built in: nothing is sent without both settings.
    const auto przed = serwer.dziennik().size();
    // An explicit {} gives empty keys; leaving the argument out would take the default ones.
    r = pobierz(QStringLiteral("5260250274"), {});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.Info.isEmpty());
    EXPECT_EQ(serwer.dziennik().size(), przed);
}

TEST(Rejestr, CertificateIsCheckedAndRefusalIsAnError)
{
    // This server presents a certificate other than the one the client's CA vouches for. The
    // handshake fails before HTTP begins, which is why its log must stay empty.
    Standin obcy{trasyRejestru(), uslugitest::pki().certObcy};
    KlientRejestruHttps k{obcy.host(), QString::number(obcy.port()), UstawieniaSieci{uslugitest::pki().caCert, 5}};
    ZapytanieRejestru z;
    z.nip = QStringLiteral("5260250274");
    auto r = GetCompanyData(k, z, {kDostep, kSesja});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(obcy.dziennik().isEmpty());

    // A free port with nobody listening: the refused connection must come back as a bracketed
    // message too.
    KlientRejestruHttps nikt{QStringLiteral("127.0.0.1"), QString::number(uslugitest::wolnyPort()), UstawieniaSieci{uslugitest::pki().caCert, 5}};
    r = GetCompanyData(nikt, z, {kDostep, kSesja});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.Info.startsWith(QLatin1Char('[')));
}

// A flooding or dripping server is left at the look-up's bound, in words
// naming which bound it was. The flood has all the time it could want: the
// size bound alone must end it.
TEST(Rejestr, AnAnswerPastItsBoundIsLeftWithItsOwnMessage)
{
    // Each case pairs an answer with the client's time limit. The flood of 17 MB is just past the
    // 16 MB bound and gets a limit far out of reach; the drip gets 2 s, and the expected message
    // repeats that number.
    struct
    {
        const char *opis;
        QJsonObject odpowiedz;
        int sekundy;
        QString info;
    } const przypadki[] = {
        {"flooding", QJsonObject{{QStringLiteral("flood"), 17.0 * 1024 * 1024}, {QStringLiteral("announced"), true}},
         uslugitest::kSekundPozaZasiegiem, QStringLiteral("[Odpowiedź serwera przekracza 16 MB, odbieranie przerwano]")},
        {"dripping", QJsonObject{{QStringLiteral("drip"), 0.2}}, 2,
         QStringLiteral("[Wymiana z serwerem nie zakończyła się w ciągu 2 s, połączenie przerwano]")},
    };
    for (const auto &p : przypadki) {
        QJsonObject trasy = trasyRejestru();
        // Only the data route is replaced. The session call still succeeds, so the bound is met
        // while the firm's answer is being received.
        trasy[QStringLiteral("POST /datasnap/rest/TServerMethods1/getDataByDate")] = QJsonArray{p.odpowiedz};
        Standin s{trasy};
        KlientRejestruHttps k{s.host(), QString::number(s.port()), UstawieniaSieci{uslugitest::pki().caCert, p.sekundy}};
        ZapytanieRejestru z;
        z.nip = QStringLiteral("5260250274");
        const auto r = GetCompanyData(k, z, {kDostep, kSesja});
        EXPECT_FALSE(r.ok) << p.opis;
        EXPECT_EQ(r.Info, p.info) << p.opis;
    }
}

TEST(Rejestr, SessionDescrambling)
{
    // Bytes plus the cycling key modulo 256; above 127 folds down by 127;
    // only 32..125 are kept, others become "x".
    EXPECT_EQ(odszyfruj_sesje(QByteArray("\x10\x20\x30", 3), QByteArray("\x20\x20", 2)), QByteArray("0@P"));
    // The lengths are given because a zero byte would otherwise end the literal. 126 is the first
    // value past the kept range.
    EXPECT_EQ(odszyfruj_sesje(QByteArray("\x7E\x00", 2), QByteArray("\x00", 1)), QByteArray("xx"));  // 126 and 0
    EXPECT_EQ(odszyfruj_sesje(QByteArray("\xC1", 1), QByteArray("\x00", 1)), QByteArray("B"));       // 193 - 127 = 66
    EXPECT_EQ(odszyfruj_sesje(QByteArray("\xFF\x01", 2), QByteArray("\x42", 1)), QByteArray("AC")); // 0x141 % 256 = 0x41
    EXPECT_EQ(odszyfruj_sesje(QByteArray("\x7F\x80", 2), QByteArray("\x00", 1)), QByteArray("xx"));  // 127; 128 - 127 = 1
}

// A hostile answer is refused in words naming why, within a bound, and
// leaves the contractor's fields empty; the next look-up is read as ever.
TEST(Rejestr, HostileAnswersAreRefusedInWords)
{
    const int n = 100000;
    // With the outer object and array the text is 100 002 levels deep, against a limit of 64.
    const QString gleboko = QStringLiteral("{\"result\":[") + QString(n, QLatin1Char('[')) + QString(n, QLatin1Char(']'))
        + QStringLiteral("]}");
    QJsonObject dluga = firma();
    // 70 000 characters against a limit of 65 536; the rest of the record stays ordinary, so the
    // name alone causes the refusal.
    dluga[QStringLiteral("nazwa")] = QString(70000, QLatin1Char('x'));
    struct
    {
        const char *opis;
        QJsonObject trasa;
        QString info;
    } const przypadki[] = {
        {"100 000 nested arrays", trasaTekst("\"5260250274\"", gleboko.toUtf8().constData()),
         QStringLiteral("[Nieprawidłowa odpowiedź serwera danych rejestru: elementy zagnieżdżone głębiej niż 64 poziomy]")},
        {"a name of 70 000 characters", trasa("\"5260250274\"", wynik(QJsonArray{dluga})),
         QStringLiteral("[Nieprawidłowa odpowiedź serwera danych rejestru: tekst dłuższy niż 65536 znaków]")},
        {"an error text of 70 000 characters",
         trasa("\"5260250274\"", QJsonObject{{QStringLiteral("error"), QString(70000, QLatin1Char('e'))}}, 500),
         QStringLiteral("[Nieprawidłowa odpowiedź serwera danych rejestru: tekst dłuższy niż 65536 znaków]")},
    };
    for (const auto &p : przypadki) {
        // The lambda takes its own copy of the case and builds server and client inside, so it
        // does not depend on the loop variable. The client's 30 s limit is shorter than the 60 s
        // allowed for the whole step.
        vimo::testing::wTerminie(p.opis, std::chrono::seconds(60), [p] {
            QJsonObject trasy = trasyRejestru();
            QJsonArray dane = trasy[QStringLiteral("POST /datasnap/rest/TServerMethods1/getDataByDate")].toArray();
            // Put in front, because trasyRejestru already holds an ordinary answer for this
            // number. toArray gives a copy, so the changed list has to be stored back.
            dane.prepend(p.trasa);
            trasy[QStringLiteral("POST /datasnap/rest/TServerMethods1/getDataByDate")] = dane;
            Standin s{trasy};
            KlientRejestruHttps k{s.host(), QString::number(s.port()), UstawieniaSieci{uslugitest::pki().caCert, 30}};
            ZapytanieRejestru z;
            z.nip = QStringLiteral("5260250274");
            const auto r = GetCompanyData(k, z, {kDostep, kSesja});
            EXPECT_FALSE(r.ok) << p.opis;
            EXPECT_EQ(r.Info, p.info) << p.opis;
            EXPECT_TRUE(r.Nazwa.isEmpty() && r.NIP.isEmpty()) << p.opis;

            // The same server's real answer for another firm is still read.
            z.nip = QStringLiteral("2222222222");
            const auto dalej = GetCompanyData(k, z, {kDostep, kSesja});
            EXPECT_TRUE(dalej.ok) << p.opis;
            EXPECT_EQ(dalej.Info, QStringLiteral("Nie znaleziono podmiotu")) << p.opis;
        });
    }
}
