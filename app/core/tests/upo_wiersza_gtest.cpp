#include <bazy_testowe.h>
#include <odpowiedz_posto.h>
#include <upo_wiersza.h>

#include <vimo/db/db.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <vector>

using namespace vimo;

// The row's note through a run of answers, each written as the answers'
// readers write it, and read over a second connection as another station
// reads it: a receipt that was not taken stays with its reason until a
// receipt is taken or another one is refused; the answers between stand
// beside the reason, the last one alone.
TEST(UwagaWiersza, ARefusedReceiptStaysUntilAReceiptIsTaken)
{
    const QString nie = QStringLiteral("Nie przyjęto UPO: ministerstwo nie przyjęło dokumentu (Przyjeto: false)");
    const UwagaWiersza odrzucone{200, nie, QByteArray("<Potwierdzenie>odrzucone</Potwierdzenie>")};
    const struct Przypadek
    {
        const char *nazwa;
        std::vector<UwagaWiersza> odpowiedzi;
        UwagaWiersza wynik;   // the note afterwards
    } przypadki[] = {
        {"refused alone", {odrzucone}, odrzucone},
        {"then in progress", {odrzucone, {120, {}}}, {200, nie + " (później: 120)", odrzucone.nieprzyjete}},
        {"then in progress twice, the last code alone",
         {odrzucone, {120, {}}, {301, {}}},
         {200, nie + " (później: 301)", odrzucone.nieprzyjete}},
        {"then refused for good, with its reason",
         {odrzucone, {409, QStringLiteral("Opis statusu 409")}},
         {200, nie + " (później: 409 Opis statusu 409)", odrzucone.nieprzyjete}},
        {"then no answer at all",
         {odrzucone, {0, QStringLiteral("Błąd połączenia HTTP")}},
         {200, nie + " (później: Błąd połączenia HTTP)", odrzucone.nieprzyjete}},
        {"then an answer without a code or reason", {odrzucone, {0, {}}}, odrzucone},
        {"then taken", {odrzucone, {120, {}}, {200, {}}}, {200, {}, {}}},
        {"then another refused",
         {odrzucone, {120, {}}, {200, QStringLiteral("Nie przyjęto UPO: w UPO brak pól: SkrotDokumentu"), "inne"}},
         {200, QStringLiteral("Nie przyjęto UPO: w UPO brak pól: SkrotDokumentu"), "inne"}},
        // no refused receipt on record: every answer writes its own note
        {"a refusal, then in progress", {{409, QStringLiteral("Opis statusu 409")}, {120, {}}}, {120, {}, {}}},
    };
    for (const Przypadek &c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        db::testing::TempDatabase baza(vimo::testing::opcjeBazyFirmy());
        db::Connection f = baza.connect();
        for (const UwagaWiersza &u : c.odpowiedzi) {
            db::Transaction t(f);
            zapiszUwage(t, QStringLiteral("vat7"), 7, u);
            t.commit();
        }
        db::Connection druga = baza.connect();
        const UwagaWiersza u = wczytajUwage(druga, QStringLiteral("vat7"), 7);
        EXPECT_EQ(u.kod, c.wynik.kod);
        EXPECT_EQ(u.powod.toStdString(), c.wynik.powod.toStdString());
        EXPECT_EQ(u.nieprzyjete.toStdString(), c.wynik.nieprzyjete.toStdString());
    }
}

// A folder rebuilt from the firm database: links planted at each name it
// writes, at files elsewhere or at nothing, are replaced by the files, no
// target touched; the folder and its files are the owner's alone.
TEST(OdtworzenieFolderu, LinksPlantedAtItsFilesAreReplacedNeverWrittenThrough)
{
    QTemporaryDir tmp;
    const mode_t umaskDotad = ::umask(022);
    const QString folder = tmp.filePath("eJPK/firma12/2024-03_0");
    ASSERT_TRUE(QDir().mkpath(folder));
    const char *const nazwy[] = {"JPK.xml", "upo.xml", "posto.ini", "dokument.ini"};
    int i = 0;
    for (const char *n : nazwy) {
        const QString ofiara = tmp.filePath(QString::number(i));
        if (i++ % 2 == 0) {
            QFile f(ofiara);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("cudze");
        }
        ASSERT_TRUE(QFile::link(ofiara, folder + u'/' + QString::fromLatin1(n)));
    }
    const UpoWiersza u{QStringLiteral("REF-1"), "<JPK/>", "<Potwierdzenie/>"};
    EXPECT_TRUE(odtworzFolderPosto(folder, QStringLiteral("JPK.xml"), u, 0, true, QDateTime()));
    ::umask(umaskDotad);
    i = 0;
    for (const char *n : nazwy) {
        SCOPED_TRACE(n);
        QFile ofiara(tmp.filePath(QString::number(i)));
        if (i++ % 2 == 0) {
            ASSERT_TRUE(ofiara.open(QIODevice::ReadOnly));
            EXPECT_EQ(ofiara.readAll(), QByteArray("cudze"));
        } else {
            EXPECT_FALSE(ofiara.exists());
        }
        const QString plik = folder + u'/' + QString::fromLatin1(n);
        EXPECT_FALSE(QFileInfo(plik).isSymLink());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(plik).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    QFile jpk(folder + "/JPK.xml");
    ASSERT_TRUE(jpk.open(QIODevice::ReadOnly));
    EXPECT_EQ(jpk.readAll(), QByteArray("<JPK/>"));
}

// A waiting filing rebuilt on another station keeps the gateway's last code
// the row's note holds, as posto keeps it in the folder of the station that
// sent it: read as sent and awaiting its receipt, its note with that code.
// posto's own results, a receipt not taken and none give no code.
TEST(OdtworzenieFolderu, AWaitingFilingKeepsTheGatewaysLastCode)
{
    const struct
    {
        int kod;
        QString wFolderze;
    } przypadki[] = {{300, QStringLiteral("300")}, {120, QStringLiteral("120")}, {200, {}}, {50, {}}, {0, {}}};
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.kod);
        QTemporaryDir tmp;
        const QString folder = tmp.filePath("eVAT/firma12/2019-03_0");
        const UpoWiersza u{QStringLiteral("REF-1"), "<Deklaracja/>", {}};
        ASSERT_TRUE(odtworzFolderPosto(folder, QStringLiteral("DEKLARACJA.XML"), u, c.kod, false, QDateTime()));
        OdpowiedzJpk o = czytajOdpowiedz(folder);
        EXPECT_EQ(o.kod, c.wFolderze);
        EXPECT_TRUE(o.wyslanaBezOdpowiedziUpo());
        EXPECT_EQ(statusOdpowiedzi(o, 14), 14);
        // posto's failed question there
        o.bezOdpowiedzi = QStringLiteral("Nie pobrano UPO (dokument wysłany, czeka na UPO): HTTP 503");
        EXPECT_EQ(uwagaOdpowiedzi(o, 14).tekst(),
                  (c.wFolderze.isEmpty() ? QString() : u'[' + c.wFolderze + QStringLiteral("] ")) + o.bezOdpowiedzi);
    }
    // a receipt the row holds is shown as taken
    QTemporaryDir tmp;
    const QString folder = tmp.filePath("eVAT/firma12/2019-03_0");
    ASSERT_TRUE(odtworzFolderPosto(folder, QStringLiteral("DEKLARACJA.XML"),
                                   UpoWiersza{QStringLiteral("REF-1"), "<Deklaracja/>", "<Potwierdzenie/>"}, 300, false,
                                   QDateTime()));
    const OdpowiedzJpk o = czytajOdpowiedz(folder);
    EXPECT_EQ(o.kod, QStringLiteral("200"));
    EXPECT_TRUE(o.upo);
    EXPECT_EQ(statusOdpowiedzi(o, 14), 16);
}

// posto's switches say yes or no, never anything else: one that holds
// neither 0 nor 1 is not read as 0 (a refused filing confirmed by its
// receipt beside it, a send the gateway took read as a failed one that is
// sent again). The row keeps its status; the note names the key.
TEST(OdpowiedzPosto, ASwitchThatIsNeitherZeroNorOneDecidesNothing)
{
    const struct
    {
        const char *dlaczego;
        const char *vimoJpk;  // the switches' section, posto's progress in it
        const char *kod;
        const char *powod;
    } przypadki[] = {
        {"the ministry's refusal unreadable, a receipt beside it", "progress=4\r\nNIEPRZYJETY=tak\r\n", "200",
         "Nieprawidłowa wartość „tak” ustawienia [VIMO_JPK] NIEPRZYJETY w dokument.ini (dozwolone: 0 lub 1)"},
        {"a send the gateway took unreadable, a refusal's code", "progress=3\r\nODPOWIEDZ_WYSYLKI=2\r\n", "400",
         "Nieprawidłowa wartość „2” ustawienia [VIMO_JPK] ODPOWIEDZ_WYSYLKI w dokument.ini (dozwolone: 0 lub 1)"},
        {"an empty switch", "progress=3\r\nODPOWIEDZ_WYSYLKI=\r\n", "400",
         "Nieprawidłowa wartość „” ustawienia [VIMO_JPK] ODPOWIEDZ_WYSYLKI w dokument.ini (dozwolone: 0 lub 1)"},
    };
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.dlaczego);
        QTemporaryDir tmp;
        QFile ini(tmp.filePath("dokument.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("[VIMO_JPK]\r\n") + c.vimoJpk + "[WysloJPK]\r\nOdpowiedz_Status_Code=" + c.kod
                  + "\r\nOdpowiedz_Status_Details=REF-1\r\n");
        ini.close();
        QFile upo(tmp.filePath("upo.xml"));
        ASSERT_TRUE(upo.open(QIODevice::WriteOnly));
        upo.write("<Potwierdzenie/>");
        upo.close();
        const OdpowiedzJpk o = czytajOdpowiedz(tmp.path());
        EXPECT_EQ(o.blad, QString::fromUtf8(c.powod));
        EXPECT_EQ(statusOdpowiedzi(o, 14), 14);
        EXPECT_EQ(statusOdpowiedzi(o, 4), 4);
        const UwagaWiersza u = uwagaOdpowiedzi(o, 14);
        EXPECT_EQ(u.tekst(), QString::fromUtf8(c.powod));
        EXPECT_FALSE(u.odrzuconeUpo());
    }
}
