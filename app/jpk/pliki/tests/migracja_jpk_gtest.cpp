// Taking over the folder-based manager's JPK folders into the store.

#include "migracja_jpk.h"

#include <bazy_testowe.h>
#include <inifile.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include <sys/statvfs.h>

using namespace vimo;
using namespace vimo::jpk;

namespace {

class MigracjaJpk : public ::testing::Test
{
protected:
    MigracjaJpk() : f(baza.connect()) {}

    // One old folder with its XML (and an answer); `wiek` minutes old.
    QString stary(const QString &nazwa, const char *plik, int cel, int wariant, int wiek, const char *kod = nullptr)
    {
        const QString d = kat.path() + QStringLiteral("/eJPK/firma5/") + nazwa;
        QDir().mkpath(d);
        QFile x(d + u'/' + QString::fromLatin1(plik));
        EXPECT_TRUE(x.open(QIODevice::WriteOnly));
        x.write(QStringLiteral("<?xml version=\"1.0\"?>\n<JPK>\n<Naglowek>\n<WariantFormularza>%1</WariantFormularza>\n"
                               "<CelZlozenia>%2</CelZlozenia>\n</Naglowek>\n</JPK>\n")
                    .arg(wariant).arg(cel).toUtf8());
        x.close();
        if (kod) {
            QFile ini(d + QStringLiteral("/dokument.ini"));
            EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(QByteArray("[WysloJPK]\r\nOdpowiedz_Status_Code=") + kod + "\r\n");
        }
        postarz(d, wiek);
        return d;
    }
    static void postarz(const QString &d, int wiek)
    {
        std::filesystem::last_write_time(std::filesystem::path(d.toStdString()),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::minutes(wiek));
    }
    static QByteArray uslugaPliku(const QString &sciezka)
    {
        QFile x(sciezka);
        return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray();
    }
    static void plik(const QString &sciezka, const QByteArray &tresc)
    {
        QFile x(sciezka);
        ASSERT_TRUE(x.open(QIODevice::WriteOnly | QIODevice::Truncate));
        x.write(tresc);
    }
    std::vector<WersjaJpk> otworz(const PlikJpk &p)
    {
        const auto w = otworzPlik(f, p, autor);
        EXPECT_TRUE(w.ok());
        return *w;
    }

    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
    db::Connection f;
    QTemporaryDir kat;
    AutorJpk autor{QStringLiteral("ADM"), 1010, 2, 271};
};

TEST_F(MigracjaJpk, BookFoldersBecomeVersionsByTheirTimeStamps)
{
    const PlikJpk p{2021, 3, QStringLiteral("PKPIR"), QStringLiteral("3")};
    const QString potwierdzony = stary(QStringLiteral("JPK_PKPiR_f5K3_202103"), "JPK_PKPiR.xml", 0, 1, 30, "200");
    plik(potwierdzony + QStringLiteral("/upo.xml"), "<Potwierdzenie/>");
    postarz(potwierdzony, 30);
    stary(QStringLiteral("JPK_PKPiR_f5K3_202103_1"), "JPK_PKPiR.xml", 0, 1, 50);
    stary(QStringLiteral("JPK_PKPiR_f5K3_202103_2"), "JPK_PKPiR.xml", 7, 1, 10, "410");
    stary(QStringLiteral("JPK_PKPiR_f5K2_202103"), "JPK_PKPiR.xml", 0, 1, 10);  // another book
    stary(QStringLiteral("JPK_PKPiR_f5K3_202104"), "JPK_PKPiR.xml", 0, 1, 10);  // another month
    stary(QStringLiteral("JPK_PKPiR_f5K3_202103_3"), "inny.xml", 0, 1, 10);     // no XML
    const PlanMigracji plan = planMigracji(kat.path(), 5, p);
    ASSERT_EQ(plan.kandydaci.size(), 3u);
    EXPECT_TRUE(plan.kandydaci[0].folder.endsWith(QStringLiteral("_1")));
    EXPECT_EQ(plan.kandydaci[2].cel, 2);
    EXPECT_EQ(plan.kandydaci[2].status, 6);

    const auto w = otworz(p);
    const Wynik<int> m = migrujDoMagazynu(f, p, w[0].id, plan, kat.path(), 5, autor);
    ASSERT_TRUE(m.ok()) << m.blad().toStdString();
    EXPECT_EQ(*m, 3);
    const auto po = wersjeJpk(f, p);
    ASSERT_EQ(po.size(), 4u);
    EXPECT_EQ(po[0].status, 8);
    EXPECT_EQ(po[1].status, 16);  // 200 of the folder in the middle, locked at its own
    EXPECT_EQ(po[2].status, 6);
    EXPECT_EQ(po[3].cel, 3);
    EXPECT_EQ(po[3].status, 0);
    EXPECT_TRUE(po[0].kiedy.isNull());
    const QString nowy = kat.path() + QStringLiteral("/eJPKv2/firma5/JPK_PKPIR_id3_2021-03_1");
    EXPECT_TRUE(QFile::exists(nowy + QStringLiteral("/JPK.xml")));
    EXPECT_TRUE(QFile::exists(nowy + QStringLiteral("/dokument.ini")));
    EXPECT_TRUE(QFile::exists(kat.path() + QStringLiteral("/eJPK/firma5/JPK_PKPiR_f5K3_202103/dokument.ini")));
    // a file with versions is not taken over again
    EXPECT_EQ(otworz(p).size(), 4u);
}

// An old folder's 200 confirms the file only with the receipt posto kept;
// the ministry's refusal in it ends the waiting with its reasons.
TEST_F(MigracjaJpk, AnOldFoldersAnswerConfirmsOnlyWithTheReceiptPostoKept)
{
    const char *odmowa = "Ministerstwo nie przyjęło dokumentu: Błąd sumy kontrolnej; Brak podpisu";
    const QByteArray upoOdmowy = "<Potwierdzenie><Przyjeto>false</Przyjeto></Potwierdzenie>";
    const struct
    {
        const char *nazwa;
        const char *opis;         // the answer's description
        bool nieprzyjety;         // posto's mark of the ministry's refusal
        const char *upo;          // upo.xml, none when null
        int status;
        int kod;                  // the row's note: code, reason, the refused receipt
        const char *powod;
        QByteArray cialo;
    } przypadki[] = {
        {"200 without a receipt waits for it", "Przetwarzanie zakończone", false, nullptr, 14, 0, "", {}},
        {"200 whose receipt the ministry refused", odmowa, true, nullptr, 13, 200, odmowa, upoOdmowy},
        {"200 with the receipt posto kept", "Pobrano UPO", false, "<Potwierdzenie/>", 16, 0, "", {}},
    };
    int mc = 0;
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        const PlikJpk p{2021, ++mc, QStringLiteral("PKPIR"), QStringLiteral("3")};
        const QString d = stary(QStringLiteral("JPK_PKPiR_f5K3_20210") + QString::number(mc), "JPK_PKPiR.xml", 0, 1, 5);
        // as posto writes it
        IniFile ini(QFile::encodeName(d + QStringLiteral("/dokument.ini")).toStdString(), IniEncoding::Ansi);
        ASSERT_TRUE(ini.writeString("WysloJPK", "Odpowiedz_Status_Code", "200"));
        ASSERT_TRUE(ini.writeString("WysloJPK", "Odpowiedz_Status_Description", c.opis));
        ASSERT_TRUE(ini.writeString("WysloJPK", "Odpowiedz_Status_Details", "ref-" + std::to_string(mc)));
        if (c.nieprzyjety) {
            ASSERT_TRUE(ini.writeInteger("VIMO_JPK", "NIEPRZYJETY", 1));
            plik(d + QStringLiteral("/upo_nieprzyjete.xml"), upoOdmowy);
        }
        if (c.upo)
            plik(d + QStringLiteral("/upo.xml"), c.upo);
        const auto w = otworz(p);
        const Wynik<int> m = migrujDoMagazynu(f, p, w[0].id, planMigracji(kat.path(), 5, p), kat.path(), 5, autor);
        ASSERT_TRUE(m.ok()) << m.blad().toStdString();
        // read back as another station reads it
        db::Connection druga = baza.connect();
        const auto po = wersjeJpk(druga, p);
        ASSERT_EQ(po.size(), 2u);
        EXPECT_EQ(po[0].status, c.status);
        const UwagaWiersza u = wczytajUwage(druga, QStringLiteral("jpk"), po[0].id);
        EXPECT_EQ(u.kod, c.kod);
        EXPECT_EQ(u.powod, QString::fromUtf8(c.powod));
        EXPECT_EQ(u.nieprzyjete, c.cialo);
        EXPECT_EQ(po[1].status, 0);
        // a sent file goes with the row as the transmitter keeps it: its
        // receipt once confirmed, every station holding the proof
        // (a refusal's note alone holds no sent file)
        const std::optional<UpoWiersza> zBazy = wczytajUpo(druga, QStringLiteral("jpk"), po[0].id);
        EXPECT_EQ(zBazy && !zBazy->dokument.isEmpty(), c.status != 13);
        if (c.status != 13 && zBazy) {
            EXPECT_EQ(zBazy->ref, QStringLiteral("ref-") + QString::number(mc));
            EXPECT_EQ(zBazy->tekst, c.upo ? QByteArray(c.upo) : QByteArray());
            EXPECT_TRUE(zBazy->dokument.contains("<CelZlozenia>0</CelZlozenia>"));
        }
    }
}

// Copies onto a disk that fills up: each failed copy told in Polish words
// (never the file engine's English), naming the file, on the list and in the
// row's note, and the row is what the copies in the working folder prove. A
// sent file whose receipt could not be copied waits for it by its reference
// (not confirmed with a receipt the program does not hold); a file not sent
// whose XML could not be copied keeps its text with the row, from which the
// transmitter writes it again.
TEST_F(MigracjaJpk, CopiesOnAFullDiskAreToldAndTheRowIsWhatTheyProve)
{
    db::testing::SmallFilesystem dysk(4);
    if (!dysk.mounted())
        GTEST_SKIP() << dysk.reason();
    const QString program = QString::fromStdString(dysk.folder());
    auto folder = [&](const QString &nazwa, int cel) {
        const QString d = program + QStringLiteral("/eJPK/firma5/") + nazwa;
        EXPECT_TRUE(QDir().mkpath(d));
        plik(d + QStringLiteral("/JPK_PKPiR.xml"),
             QStringLiteral("<?xml version=\"1.0\"?>\n<JPK>\n<Naglowek>\n<WariantFormularza>1</WariantFormularza>\n"
                            "<CelZlozenia>%1</CelZlozenia>\n</Naglowek>\n</JPK>\n").arg(cel).toUtf8());
        return d;
    };
    const QString nie = QStringLiteral("dysk jest pełny – zwolnij miejsce na dysku i uruchom przeniesienie ponownie.");

    // confirmed in the old folder: its receipt larger than the room left
    const QString wyslany = folder(QStringLiteral("JPK_PKPiR_f5K3_202107"), 0);
    {
        IniFile ini(QFile::encodeName(wyslany + QStringLiteral("/dokument.ini")).toStdString(), IniEncoding::Ansi);
        ASSERT_TRUE(ini.writeString("WysloJPK", "Odpowiedz_Status_Code", "200"));
        ASSERT_TRUE(ini.writeString("WysloJPK", "Odpowiedz_Status_Details", "ref-lipiec"));
    }
    plik(wyslany + QStringLiteral("/upo.xml"), "<Potwierdzenie>" + QByteArray(1 << 20, 'u') + "</Potwierdzenie>");
    // not sent: the whole disk taken before its copy
    const QString zapisany = folder(QStringLiteral("JPK_PKPiR_f5K3_202108"), 0);
    {
        struct statvfs v {};
        ASSERT_EQ(::statvfs(dysk.folder().c_str(), &v), 0);
        QFile wypelnienie(program + QStringLiteral("/.wypelnienie"));
        ASSERT_TRUE(wypelnienie.open(QIODevice::WriteOnly));
        ASSERT_TRUE(wypelnienie.resize(qint64(v.f_bavail) * qint64(v.f_bsize) - (256 << 10)));
        const QByteArray blok(1 << 16, 'x');
        for (qint64 n = 0; n < wypelnienie.size(); n += blok.size())
            ASSERT_EQ(wypelnienie.write(blok.left(int(std::min<qint64>(blok.size(), wypelnienie.size() - n)))),
                      std::min<qint64>(blok.size(), wypelnienie.size() - n));
        ASSERT_TRUE(wypelnienie.flush());
    }

    const PlikJpk lipiec{2021, 7, QStringLiteral("PKPIR"), QStringLiteral("3")};
    const auto w = otworz(lipiec);
    QStringList bledy;
    const Wynik<int> m = migrujDoMagazynu(f, lipiec, w[0].id, planMigracji(program, 5, lipiec), program, 5, autor, &bledy);
    ASSERT_TRUE(m.ok()) << m.blad().toStdString();
    const QString nowy = program + QStringLiteral("/eJPKv2/firma5/JPK_PKPIR_id3_2021-07_0");
    const QString bladUpo = QStringLiteral("Nie skopiowano pliku ") + wyslany + QStringLiteral("/upo.xml do ") + nowy
                            + QStringLiteral("/upo.xml: ") + nie;
    EXPECT_EQ(bledy, QStringList{bladUpo});
    EXPECT_FALSE(QFile::exists(nowy + QStringLiteral("/upo.xml")));
    db::Connection druga = baza.connect();
    const auto po = wersjeJpk(druga, lipiec);
    ASSERT_EQ(po.size(), 2u);
    EXPECT_EQ(po[0].status, 14);
    EXPECT_EQ(QString::fromStdString(druga.queryValue("SELECT edek_ref FROM jpk WHERE id = ?", {db::Value(po[0].id)})
                                         .toString()),
              QStringLiteral("ref-lipiec"));
    EXPECT_EQ(wczytajUwage(druga, QStringLiteral("jpk"), po[0].id).powod, bladUpo);
    // the file sent is the row's, its receipt still to be asked for
    const std::optional<UpoWiersza> zBazy = wczytajUpo(druga, QStringLiteral("jpk"), po[0].id);
    ASSERT_TRUE(zBazy);
    EXPECT_EQ(zBazy->ref, QStringLiteral("ref-lipiec"));
    EXPECT_EQ(zBazy->tekst, QByteArray());
    EXPECT_TRUE(zBazy->dokument.contains("<CelZlozenia>0</CelZlozenia>"));

    dysk.fill();
    const PlikJpk sierpien{2021, 8, QStringLiteral("PKPIR"), QStringLiteral("3")};
    const auto ws = otworz(sierpien);
    bledy.clear();
    const Wynik<int> ms =
        migrujDoMagazynu(f, sierpien, ws[0].id, planMigracji(program, 5, sierpien), program, 5, autor, &bledy);
    ASSERT_TRUE(ms.ok()) << ms.blad().toStdString();
    const QString nowyS = program + QStringLiteral("/eJPKv2/firma5/JPK_PKPIR_id3_2021-08_0");
    const QString bladXml = QStringLiteral("Nie skopiowano pliku ") + zapisany + QStringLiteral("/JPK_PKPiR.xml do ")
                            + nowyS + QStringLiteral("/JPK.xml: ") + nie;
    ASSERT_FALSE(bledy.isEmpty());
    EXPECT_EQ(bledy.front(), bladXml);
    for (const QString &b : bledy)
        EXPECT_TRUE(b.endsWith(nie)) << b.toStdString();
    const auto poS = wersjeJpk(druga, sierpien);
    ASSERT_EQ(poS.size(), 2u);
    EXPECT_EQ(poS[0].status, 4);
    EXPECT_TRUE(wczytajUwage(druga, QStringLiteral("jpk"), poS[0].id).powod.startsWith(bladXml));
    // the file kept whole with the row, whatever its folder lacks
    dysk.freeUp();
    EXPECT_EQ(QString::fromStdString(druga.queryValue("SELECT tekst FROM jpk WHERE id = ?", {db::Value(poS[0].id)})
                                         .toString()),
              QString::fromUtf8(uslugaPliku(zapisany + QStringLiteral("/JPK_PKPiR.xml"))));
}

// A sent file whose folder's answer cannot be copied into the working
// folder (a folder stands where dokument.ini would go): told, naming the
// file, on the screen's list and in the row's note; the row keeps what the
// old folder proves, sent with the gateway's reference, so that the
// transmitter asks for its receipt by it and never sends it as new.
TEST_F(MigracjaJpk, ACopyThatFailsIsToldAndTheRowKeepsItsReference)
{
    const PlikJpk p{2021, 6, QStringLiteral("PKPIR"), QStringLiteral("3")};
    const QString d = stary(QStringLiteral("JPK_PKPiR_f5K3_202106"), "JPK_PKPiR.xml", 0, 1, 5);
    IniFile ini(QFile::encodeName(d + QStringLiteral("/dokument.ini")).toStdString(), IniEncoding::Ansi);
    ASSERT_TRUE(ini.writeString("WysloJPK", "Odpowiedz_Status_Code", "120"));
    ASSERT_TRUE(ini.writeString("WysloJPK", "Odpowiedz_Status_Details", "ref-czerwiec"));
    const QString nowy = kat.path() + QStringLiteral("/eJPKv2/firma5/JPK_PKPIR_id3_2021-06_0");
    ASSERT_TRUE(QDir().mkpath(nowy + QStringLiteral("/dokument.ini")));
    const auto w = otworz(p);
    QStringList bledy;
    const Wynik<int> m = migrujDoMagazynu(f, p, w[0].id, planMigracji(kat.path(), 5, p), kat.path(), 5, autor, &bledy);
    ASSERT_TRUE(m.ok()) << m.blad().toStdString();
    const QString blad = QStringLiteral("Nie skopiowano pliku ") + d + QStringLiteral("/dokument.ini do ") + nowy
                         + QStringLiteral("/dokument.ini: nie można usunąć pliku, który tam jest.");
    EXPECT_EQ(bledy, QStringList{blad});
    db::Connection druga = baza.connect();
    const auto po = wersjeJpk(druga, p);
    ASSERT_EQ(po.size(), 2u);
    EXPECT_EQ(po[0].status, 14);
    EXPECT_EQ(QString::fromStdString(druga.queryValue("SELECT edek_ref FROM jpk WHERE id = ?", {db::Value(po[0].id)})
                                         .toString()),
              QStringLiteral("ref-czerwiec"));
    EXPECT_EQ(wczytajUwage(druga, QStringLiteral("jpk"), po[0].id).powod, blad);
    // the file itself was copied
    EXPECT_TRUE(QFile::exists(nowy + QStringLiteral("/JPK.xml")));
}

TEST_F(MigracjaJpk, VatFoldersByTheirCelVariantThreeOnly)
{
    const PlikJpk p{2019, 5, QStringLiteral("VAT"), QString()};
    stary(QStringLiteral("jpk_VAT_f5_201905"), "JPK_VAT.xml", 1, 3, 30, "120");
    stary(QStringLiteral("jpk_VAT_f5_201905_1"), "JPK_VAT.xml", 1, 3, 20);
    stary(QStringLiteral("jpk_VAT_f5_201905_2"), "JPK_VAT.xml", 0, 2, 10);
    const PlanMigracji plan = planMigracji(kat.path(), 5, p);
    ASSERT_EQ(plan.kandydaci.size(), 1u);
    EXPECT_EQ(plan.kandydaci[0].cel, 1);
    // "sent" with no reference to ask for its receipt by: it waits for
    // nothing, so it is locked and says why
    EXPECT_EQ(plan.kandydaci[0].status, 8);
    const auto w = otworz(p);
    ASSERT_TRUE(migrujDoMagazynu(f, p, w[0].id, plan, kat.path(), 5, autor).ok());
    const auto po = wersjeJpk(f, p);
    ASSERT_EQ(po.size(), 2u);
    EXPECT_EQ(po[0].cel, 1);
    EXPECT_EQ(po[0].status, 8);
    db::Connection druga = baza.connect();
    const UwagaWiersza u = wczytajUwage(druga, QStringLiteral("jpk"), po[0].id);
    EXPECT_EQ(u.kod, 120);
    EXPECT_EQ(u.powod, QStringLiteral("Folder ") + plan.kandydaci[0].folder
                           + QStringLiteral(" podaje status 120 bez numeru referencyjnego wysyłki: nie można zapytać "
                                            "bramki o UPO. Sprawdź, czy plik został złożony, zanim wyślesz go ponownie."));
    const std::optional<UpoWiersza> zBazy = wczytajUpo(druga, QStringLiteral("jpk"), po[0].id);
    EXPECT_TRUE(!zBazy || zBazy->dokument.isEmpty());
    EXPECT_EQ(po[1].cel, 2);

    // the months of JPK_VAT (2) are left to the folder-based manager
    stary(QStringLiteral("jpk_VAT_f5_201801"), "JPK_VAT.xml", 0, 2, 10);
    EXPECT_TRUE(planMigracji(kat.path(), 5, PlikJpk{2018, 1, QStringLiteral("VAT"), QString()}).staraWersjaVat);
    EXPECT_FALSE(planMigracji(kat.path(), 5, PlikJpk{2018, 2, QStringLiteral("VAT"), QString()}).staraWersjaVat);
    EXPECT_TRUE(planMigracji(kat.path(), 5, PlikJpk{2020, 1, QStringLiteral("VAT"), QString()}).kandydaci.empty());
}

TEST_F(MigracjaJpk, HeaderNumbersAndAFailedWriteLeavesNothing)
{
    const QString d = stary(QStringLiteral("jpk_EWP_f5E1_202101"), "JPK_EWP.xml", 2, 1, 5);
    EXPECT_EQ(liczbaZNaglowka(d + QStringLiteral("/JPK_EWP.xml"), QStringLiteral("CelZlozenia")), 2);
    EXPECT_EQ(liczbaZNaglowka(d + QStringLiteral("/JPK_EWP.xml"), QStringLiteral("KodUrzedu")), 0);
    EXPECT_THROW(liczbaZNaglowka(d + QStringLiteral("/brak.xml"), QStringLiteral("CelZlozenia")), std::runtime_error);
    const PlikJpk p{2021, 1, QStringLiteral("EWP"), QStringLiteral("1")};
    const PlanMigracji plan = planMigracji(kat.path(), 5, p);
    ASSERT_EQ(plan.kandydaci.size(), 1u);
    otworz(p);
    // a row that is not there: the update writes nothing and the added row goes with the rollback
    f.execute("DELETE FROM jpk");
    const Wynik<int> m = migrujDoMagazynu(f, p, 999999, plan, kat.path(), 5, autor);
    EXPECT_TRUE(m.ok());
    EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM jpk WHERE status > 0").toInt(), 0);
}

} // namespace
