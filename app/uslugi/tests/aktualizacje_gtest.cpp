// The update check against a loopback stand-in of the maker's update folder:
// version comparison, the change lines, and installers that are kept only
// when their detached signature checks out.

#include "aktualizacje.h"
#include "pki_uslug.h"
#include "standin_uslug.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vimo::uslugi;
using uslugitest::Standin;

namespace {

const char kZmiany[] =
    "wersja 3.07.002\r\n- nowy JPK\r\n- poprawki\r\n"
    "wersja 3.06.010b\r\n- kursy walut\r\n"
    "wersja 3.05.001\r\n- stara zmiana\r\n"
    "wersja 3.04.000\r\n- jeszcze starsza\r\n";

QJsonObject odpowiedzTekstowa(const QByteArray &t, int status = 200)
{
    return QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("text"), QString::fromLatin1(t)},
                       {QStringLiteral("encoding"), QStringLiteral("latin-1")}};
}

const QByteArray kInstalator = QByteArray("#!/bin/sh\necho instalator\n") + QByteArray(70000, 'x');

QJsonObject folder(const QByteArray &wersja, const QByteArray &podpis, bool zmiany = true)
{
    QJsonObject t;
    t[QStringLiteral("GET /vimo/demo/vimoqxvz_ver.txt")] = odpowiedzTekstowa(wersja);
    if (zmiany)
        t[QStringLiteral("GET /vimo/demo/co_nowego_qx_vz.txt")] = odpowiedzTekstowa(kZmiany);
    t[QStringLiteral("GET /vimo/demo/Instalator_VIMO-QX_VZ_V_3_07_Aktualizacja.exe")] = odpowiedzTekstowa(kInstalator);
    if (!podpis.isNull())
        t[QStringLiteral("GET /vimo/demo/Instalator_VIMO-QX_VZ_V_3_07_Aktualizacja.exe.sig")] = odpowiedzTekstowa(podpis);
    return t;
}

UstawieniaAktualizacji ustawienia(const Standin &s, const QString &klucz = uslugitest::podpisMakera().publiczny)
{
    return UstawieniaAktualizacji{s.adres() + QStringLiteral("/vimo/demo/"), klucz, UstawieniaSieci{uslugitest::pki().caCert, 10}};
}

} // namespace

TEST(Aktualizacje, SameVersionIsUpToDate)
{
    Standin s{folder(" 3.05.001\r\n", {})};
    const auto w = sprawdz_aktualizacje(ustawienia(s), QStringLiteral(" 3.05.001"));
    EXPECT_EQ(w.stan, WynikSprawdzenia::Aktualna);
    EXPECT_EQ(w.nowa_wersja, QStringLiteral("3.05.001"));
    // The sub-version letter counts.
    EXPECT_EQ(sprawdz_aktualizacje(ustawienia(s), QStringLiteral(" 3.05.001a")).stan, WynikSprawdzenia::Aktualna);
}

TEST(Aktualizacje, TwoNewerVersionsAreBothListed)
{
    Standin s{folder("3.07.002\n", {})};
    const auto w = sprawdz_aktualizacje(ustawienia(s), QStringLiteral(" 3.05.001"));
    ASSERT_EQ(w.stan, WynikSprawdzenia::Nowa);
    EXPECT_EQ(w.nowa_wersja, QStringLiteral("3.07.002"));
    const QStringList oczekiwane = {QStringLiteral("Co nowego:"), QString(27, QLatin1Char('_')),
                                    QStringLiteral("wersja 3.07.002"), QStringLiteral("   - nowy JPK"), QStringLiteral("   - poprawki"),
                                    QStringLiteral("wersja 3.06.010b"), QStringLiteral("   - kursy walut")};
    EXPECT_EQ(w.co_nowego, oczekiwane);
}

TEST(Aktualizacje, ChangeLines)
{
    const QStringList linie = QString::fromLatin1(kZmiany).split(QStringLiteral("\r\n"));
    // The first header is the installed version: nothing to show.
    EXPECT_TRUE(co_nowego(linie, QStringLiteral(" 3.07.002")).isEmpty());
    // A letter on the server is newer than none installed.
    EXPECT_EQ(co_nowego(linie, QStringLiteral(" 3.06.010")).size(), 2 + 5);
    EXPECT_TRUE(co_nowego({QStringLiteral(" "), QStringLiteral("wersja 9.99.999")}, QStringLiteral(" 3.05.001")).isEmpty());
}

TEST(Aktualizacje, ReadProblemsAndMissingInformation)
{
    Standin bezZmian{folder("3.07.002\n", {}, false)};
    auto w = sprawdz_aktualizacje(ustawienia(bezZmian), QStringLiteral(" 3.05.001"));
    EXPECT_EQ(w.stan, WynikSprawdzenia::BladOdczytu);
    EXPECT_EQ(w.blad, QStringLiteral("HTTP 404"));

    Standin pusty{folder("\r\n", {})};
    EXPECT_EQ(sprawdz_aktualizacje(ustawienia(pusty), QStringLiteral(" 3.05.001")).stan, WynikSprawdzenia::BrakInformacji);

    Standin obcy{folder("3.07.002\n", {}), uslugitest::pki().certObcy};
    w = sprawdz_aktualizacje(ustawienia(obcy), QStringLiteral(" 3.05.001"));
    EXPECT_EQ(w.stan, WynikSprawdzenia::BladOdczytu);
    EXPECT_TRUE(obcy.dziennik().isEmpty());
}

TEST(Aktualizacje, SignedInstallerIsKeptAndMadeExecutable)
{
    Standin s{folder("3.07.002\n", uslugitest::podpisz(kInstalator))};
    QTemporaryDir katalog;
    const auto w = pobierz_instalator(ustawienia(s), QStringLiteral("3.07.002"), katalog.path());
    ASSERT_TRUE(w.ok) << w.blad.toStdString();
    EXPECT_EQ(QFileInfo(w.plik).fileName(), QStringLiteral("Instalator_VIMO-QX_VZ_Aktualizacja_V_3_07_002.exe"));
    QFile f(w.plik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kInstalator);
    EXPECT_TRUE(QFileInfo(w.plik).isExecutable());
}

TEST(Aktualizacje, BadOrMissingSignatureDeletesTheDownload)
{
    QByteArray zly = uslugitest::podpisz(kInstalator);
    zly[10] = static_cast<char>(zly[10] ^ 0x01);
    struct {
        const char *opis;
        QByteArray podpis;
        QString klucz;
    } przypadki[] = {
        {"damaged signature", zly, uslugitest::podpisMakera().publiczny},
        {"no signature file", QByteArray(), uslugitest::podpisMakera().publiczny},
        {"empty signature", QByteArray(""), uslugitest::podpisMakera().publiczny},
        {"another signer", uslugitest::podpisz(kInstalator), uslugitest::pki().publicznyObcy},
        {"no key set", uslugitest::podpisz(kInstalator), QString()},
        {"key file missing", uslugitest::podpisz(kInstalator), QStringLiteral("/nonexistent/klucz.pem")},
    };
    for (const auto &p : przypadki) {
        Standin s{folder("3.07.002\n", p.podpis)};
        QTemporaryDir katalog;
        const auto w = pobierz_instalator(ustawienia(s, p.klucz), QStringLiteral("3.07.002"), katalog.path());
        EXPECT_FALSE(w.ok) << p.opis;
        EXPECT_TRUE(w.odrzucony) << p.opis;
        EXPECT_TRUE(w.plik.isEmpty()) << p.opis;
        EXPECT_TRUE(QDir(katalog.path()).entryList(QDir::Files).isEmpty()) << p.opis;
        EXPECT_FALSE(w.blad.isEmpty()) << p.opis;
    }
}

TEST(Aktualizacje, MissingInstallerIsADownloadProblem)
{
    Standin s{QJsonObject{}};
    QTemporaryDir katalog;
    const auto w = pobierz_instalator(ustawienia(s), QStringLiteral("3.07.002"), katalog.path());
    EXPECT_FALSE(w.ok);
    EXPECT_FALSE(w.odrzucony);
    EXPECT_EQ(w.blad, QStringLiteral("HTTP 404"));
}

// No update address set: the program's own words, and no request at all.
TEST(Aktualizacje, NoAddressIsSaidInTheProgramsWords)
{
    UstawieniaAktualizacji u;
    const auto w = sprawdz_aktualizacje(u, QStringLiteral(" 3.05.001"));
    EXPECT_EQ(w.stan, WynikSprawdzenia::BladOdczytu);
    EXPECT_EQ(w.blad, QStringLiteral("Brak adresu serwera aktualizacji w ustawieniach"));
    QTemporaryDir katalog;
    EXPECT_EQ(pobierz_instalator(u, QStringLiteral("3.07.002"), katalog.path()).blad,
              QStringLiteral("Brak adresu serwera aktualizacji w ustawieniach"));
}

// The transport's failures reach the screens in Polish, never in libcurl's English.
TEST(Aktualizacje, TransportFailuresInPolish)
{
    struct
    {
        const char *adres, *poczatek;
    } const przypadki[] = {
        {"nie adres", "Nieprawidłowy adres serwera"},
        {"http://127.0.0.1:1/", "Nieprawidłowy adres serwera"},
        {"https://127.0.0.1:1/", "Nie można połączyć się z serwerem"},
    };
    for (const auto &p : przypadki) {
        const OdpowiedzHttp o = pobierz(QString::fromUtf8(p.adres), UstawieniaSieci{});
        EXPECT_FALSE(o.polaczono) << p.adres;
        EXPECT_TRUE(o.opisBledu().startsWith(QString::fromUtf8(p.poczatek))) << p.adres << ": " << o.opisBledu().toStdString();
    }
}

// A server that takes the connection and never completes the secure
// handshake is left at the connection's bound, said as such.
TEST(Aktualizacje, AStalledHandshakeIsAConnectionNotMade)
{
    QTcpServer milczacy;
    ASSERT_TRUE(milczacy.listen(QHostAddress::LocalHost, 0));
    const OdpowiedzHttp o = pobierz(QStringLiteral("https://127.0.0.1:%1/vimoqxvz_ver.txt").arg(milczacy.serverPort()),
                                    UstawieniaSieci{uslugitest::pki().caCert, 2});
    EXPECT_FALSE(o.polaczono);
    EXPECT_EQ(o.opisBledu(), QStringLiteral("Nie udało się połączyć z serwerem w ciągu 2 s"));
}

// The heartbeat's own look: the first line of the version file, or nothing
// when there is no address or no answer (it then tries again later).
TEST(Aktualizacje, HeartbeatReadsOnlyTheVersionLine)
{
    Standin s{folder(" 3.07.002 \r\nreszta\r\n", {}, false)};
    AktualizacjeSerwera serwer{ustawienia(s)};
    EXPECT_EQ(serwer.wersjaNaSerwerze(), std::optional<QString>(QStringLiteral(" 3.07.002 ")));
    ASSERT_EQ(s.dziennik().size(), 1);
    EXPECT_EQ(s.dziennik()[0].toObject()[QStringLiteral("path")].toString(), QStringLiteral("/vimo/demo/vimoqxvz_ver.txt"));

    UstawieniaAktualizacji zlyFolder = ustawienia(s);
    zlyFolder.adres = s.adres() + QStringLiteral("/gdzie/indziej/");
    EXPECT_EQ(AktualizacjeSerwera{zlyFolder}.wersjaNaSerwerze(), std::nullopt);
    UstawieniaAktualizacji bezAdresu = ustawienia(s);
    bezAdresu.adres = QStringLiteral("  ");
    EXPECT_EQ(AktualizacjeSerwera{bezAdresu}.wersjaNaSerwerze(), std::nullopt);
    Standin obcy{folder("3.07.002\n", {}), uslugitest::pki().certObcy};
    EXPECT_EQ(AktualizacjeSerwera{ustawienia(obcy)}.wersjaNaSerwerze(), std::nullopt);
    EXPECT_EQ(s.dziennik().size(), 2); // the wrong folder was asked, the blank address not
}

// A server that floods or drips is left at the request's bound with a message
// naming it, and nothing of its answer is kept. The version file is a
// look-up with a small bound; the installer's download has room for a real
// installer and a time bound of its own. A flood is given time bounds it
// cannot reach however busy the machine: the size bound alone must end it.
TEST(Aktualizacje, AnAnswerPastItsBoundIsLeftAndNothingIsKept)
{
    const double mb = 1024 * 1024;
    const QString wersja = QStringLiteral("GET /vimo/demo/vimoqxvz_ver.txt");
    const QString instalator = QStringLiteral("GET /vimo/demo/Instalator_VIMO-QX_VZ_V_3_07_Aktualizacja.exe");
    const QString rozmiar = QStringLiteral("Odpowiedź serwera przekracza %1 MB, odbieranie przerwano");
    const QString czas = QStringLiteral("Wymiana z serwerem nie zakończyła się w ciągu %1 s, połączenie przerwano");
    auto zalew = [](double bajty, bool zapowiedziany) {
        return QJsonObject{{QStringLiteral("flood"), bajty}, {QStringLiteral("announced"), zapowiedziany}};
    };
    const QJsonObject kapanie{{QStringLiteral("drip"), 0.2}};
    // The drips' bounds differ, so that the message says which one ended
    // the request; a flood's are out of its reach.
    const int sekundy = 2, sekundyPobrania = 4, nieosiagalne = uslugitest::kSekundPozaZasiegiem;
    struct
    {
        const char *opis;
        QString trasa;
        QJsonObject odpowiedz;
        int limitSekund, limitSekundPobrania;
        QString blad;
        int trwa;   // the seconds it must have waited before giving up
    } const przypadki[] = {
        {"version file flooding", wersja, zalew(17 * mb, false), nieosiagalne, nieosiagalne, rozmiar.arg(16), 0},
        {"version file announcing too much", wersja, zalew(17 * mb, true), nieosiagalne, nieosiagalne, rozmiar.arg(16), 0},
        {"version file dripping", wersja, kapanie, sekundy, sekundyPobrania, czas.arg(sekundy), sekundy},
        {"installer flooding", instalator, zalew(257 * mb, false), nieosiagalne, nieosiagalne, rozmiar.arg(256), 0},
        {"installer announcing too much", instalator, zalew(257 * mb, true), nieosiagalne, nieosiagalne, rozmiar.arg(256), 0},
        {"installer dripping", instalator, kapanie, sekundy, sekundyPobrania, czas.arg(sekundyPobrania), sekundyPobrania},
        // Past a look-up's bound, yet the size of a real installer: it is
        // downloaded whole, and refused only for its missing signature.
        {"installer of 17 MB", instalator, zalew(17 * mb, false), nieosiagalne, nieosiagalne,
         QStringLiteral("Plik nie przeszedł weryfikacji: Brak podpisu pliku instalacyjnego (HTTP 404)"), 0},
    };
    for (const auto &p : przypadki) {
        QJsonObject trasy = folder("3.07.002\n", {});
        trasy[p.trasa] = p.odpowiedz;
        Standin s{trasy};
        UstawieniaAktualizacji u = ustawienia(s);
        u.siec.limitSekund = p.limitSekund;
        u.siec.limitSekundPobrania = p.limitSekundPobrania;
        QTemporaryDir katalog;
        QElapsedTimer zegar;
        zegar.start();
        QString blad;
        if (p.trasa == wersja) {
            const auto w = sprawdz_aktualizacje(u, QStringLiteral(" 3.05.001"));
            EXPECT_EQ(w.stan, WynikSprawdzenia::BladOdczytu) << p.opis;
            EXPECT_TRUE(w.nowa_wersja.isEmpty()) << p.opis;
            blad = w.blad;
        } else {
            const auto w = pobierz_instalator(u, QStringLiteral("3.07.002"), katalog.path());
            EXPECT_FALSE(w.ok) << p.opis;
            EXPECT_TRUE(w.plik.isEmpty()) << p.opis;
            EXPECT_TRUE(QDir(katalog.path()).entryList(QDir::Files).isEmpty()) << p.opis;
            blad = w.blad;
        }
        const qint64 ms = zegar.elapsed();
        EXPECT_EQ(blad, p.blad) << p.opis << ": " << blad.toStdString();
        EXPECT_GE(ms, p.trwa * 1000 - 100) << p.opis;
        if (p.trwa > 0) {
            EXPECT_LT(ms, 60000) << p.opis << ": the drip was not left within a minute";
        }
    }
}
