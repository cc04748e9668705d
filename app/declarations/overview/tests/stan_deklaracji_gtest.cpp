#include <stan_deklaracji.h>

#include <bazy_testowe.h>
#include <inifile.h>
#include <kwoty_testowe.h>
#include <tdm.h>
#include <upo_wiersza.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using namespace vimo;
using namespace vimo::overview;

namespace {

TEST(OkresDeklaracji, AQuarterlyKindLooksAtTheQuarterOfTheWorkMonth)
{
    const OkresDeklaracji k = okresDeklaracji(rokres{2019, 5}, 3);
    EXPECT_EQ(k.okres, 2);
    EXPECT_EQ(k.mc1, 4);
    EXPECT_EQ(k.mc2, 6);
    const OkresDeklaracji m = okresDeklaracji(rokres{2019, 5}, 1);
    EXPECT_EQ(m.okres, 5);
    EXPECT_EQ(m.mc1, 5);
    EXPECT_EQ(okresDeklaracji(rokres{2019, 12}, 3).okres, 4);
}

// A firm whose VAT-7 is monthly and VAT-UE and VAT-27 quarterly, in May 2019.
class StanDeklaracjiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        f.execute("UPDATE firma SET vat3='N', vue_3='T', v27_3='T'");
    }
    void wiersz(const char *tabela, int mc_kw, int typ_m_k, int cel, int status)
    {
        f.execute(std::string("INSERT INTO ") + tabela + " (rok, mc_kw, typ_m_k, cel, status) VALUES (2019, :m, :t, :c, :s)",
                  db::Params{{"m", mc_kw}, {"t", typ_m_k}, {"c", cel}, {"s", status}});
    }
    void rejestr(const char *data, const char *kolumna, const char *kwota)
    {
        f.execute(std::string("INSERT INTO rej (id, typ_rej, war_rej, data_rej, skasowany, ") + kolumna
                      + ") VALUES (GEN_ID(REJ_ID_GEN, 1), 'S', 0, :d, 'N', :k)",
                  db::Params{{"d", data}, {"k", zl(kwota)}});
    }
    QTemporaryDir dir;
    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy(QStringLiteral("Biuro"))};
    db::Connection f{baza.connect()};
    const rokres maj{2019, 5};
};

TEST_F(StanDeklaracjiTest, SavedDeclarationsAndWhatIsDue)
{
    ASSERT_EQ(f.queryValue("SELECT COUNT(*) FROM firma").toInt(), 1);
    wiersz("vat7", 5, 1, 0, 8);
    wiersz("vat7", 5, 1, 1, 0);          // the empty version does not count
    wiersz("vat_ue_l", 2, 3, 0, 8);
    wiersz("vat_ue_l", 2, 3, 1, 4);
    wiersz("vat_ue_l", 5, 1, 3, 4);      // a monthly row of May is another period
    Trec_dekl t = czytaj_deklaracje(f, 7, maj, dir.path());
    ASSERT_TRUE(t.daneok);
    EXPECT_EQ(t.dv7.kwartalna, 1);
    EXPECT_EQ(t.dvue.kwartalna, 3);
    EXPECT_EQ(t.dv27.kwartalna, 3);
    TekstStanu s = tekstStanu(t, t.dv7);
    EXPECT_EQ(s.dekl, QStringLiteral("Złożenie"));
    EXPECT_EQ(s.stat, QStringLiteral("Blokada"));
    EXPECT_TRUE(s.nada.isEmpty());
    s = tekstStanu(t, t.dvue);
    EXPECT_EQ(s.dekl, QStringLiteral("Korekta 1"));
    EXPECT_EQ(s.stat, QStringLiteral("Zapisana"));
    // VAT-27 not filed, nothing in the registers: "(?)"; JPK always due.
    s = tekstStanu(t, t.dv27);
    EXPECT_EQ(s.dekl, QStringLiteral("BRAK"));
    EXPECT_EQ(s.nada, QStringLiteral("(?)"));
    EXPECT_EQ(tekstStanu(t, t.dvjpk).nada, QStringLiteral("Wykonaj"));

    // A reverse-charge sale in April (the quarter) makes VAT-27 due; an
    // intra-EU sale in March does not touch the second quarter.
    rejestr("2019-04-30", "netto_Vpjn", "100");
    rejestr("2019-03-31", "netto_VwUE", "100");
    f.execute("DELETE FROM vat_ue_l");
    t = czytaj_deklaracje(f, 7, maj, dir.path());
    EXPECT_EQ(tekstStanu(t, t.dv27).nada, QStringLiteral("Wykonaj"));
    EXPECT_EQ(tekstStanu(t, t.dvue).nada, QStringLiteral("(?)"));
    rejestr("2019-06-01", "netto_VwUE", "-5");
    t = czytaj_deklaracje(f, 7, maj, dir.path());
    EXPECT_EQ(tekstStanu(t, t.dvue).nada, QStringLiteral("Wykonaj"));
}

// The ministry's refusal of an earlier file stays readable beside the
// receipt of the corrected one, on any station's "Status deklaracji"; a
// filing under way says so from its claim.
TEST_F(StanDeklaracjiTest, TheFilingsHistoryAndWhatIsUnderWay)
{
    wiersz("vat7", 5, 1, 0, 16);
    const int id = f.queryValue("SELECT id FROM vat7").toInt();
    {
        db::Transaction t(f);
        zapiszOdmowe(t, QStringLiteral("vat7"), id, QStringLiteral("REF9"), {200, QStringLiteral("Zła kwota"), {}});
        t.commit();
    }
    db::Connection druga = baza.connect();
    Trec_dekl t = czytaj_deklaracje(druga, 7, maj, dir.path());
    const QStringList odmowy = wczytajOdmowy(druga, QStringLiteral("vat7"), id);
    ASSERT_EQ(odmowy.size(), 1);
    EXPECT_TRUE(odmowy[0].endsWith(QStringLiteral(", nr ref. REF9: Zła kwota"))) << odmowy[0].toStdString();
    EXPECT_EQ(tekstStanu(t, t.dv7).stat, nazwaStatusu(16));
    EXPECT_EQ(tekstStanu(t, t.dv7).historia, QStringList{QStringLiteral("Wcześniej nie przyjęto: ") + odmowy[0]});

    // sent again, the receipt asked for on station S2
    f.execute("UPDATE vat7 SET status = 14, wysyla_stan = 1, wysyla_komp = 2, wysyla_stacja = 'S2', "
              "wysyla_zywy = CURRENT_TIMESTAMP WHERE id = ?",
              db::Params{id});
    t = czytaj_deklaracje(druga, 7, maj, dir.path());
    const QString stat = tekstStanu(t, t.dv7).stat;
    EXPECT_TRUE(stat.startsWith(nazwaStatusu(14) + QStringLiteral(" – wysłane, czeka na UPO – pyta stanowisko S2 (ID=2) (")))
        << stat.toStdString();
    EXPECT_TRUE(stat.endsWith(u')')) << stat.toStdString();
    EXPECT_EQ(tekstStanu(t, t.dv7).historia, QStringList{QStringLiteral("Wcześniej nie przyjęto: ") + odmowy[0]});
}

TEST_F(StanDeklaracjiTest, JpkFileOnDiskAndItsAnswer)
{
    const QString firma = QDir(dir.path()).filePath(QStringLiteral("firma7"));
    // upo: the receipt posto took lies in the folder; reszta: more of dokument.ini
    const auto folder = [&](const QString &nazwa, int cel, const char *kod, int sekundyTemu, bool upo = true,
                            const QByteArray &reszta = {}) {
        const QString p = QDir(firma).filePath(nazwa);
        QDir().mkpath(p);
        QFile x(QDir(p).filePath(QStringLiteral("JPK_VAT.XML")));
        x.open(QIODevice::WriteOnly);
        x.write(QStringLiteral("<?xml version=\"1.0\"?>\n<tns:JPK><tns:Naglowek>\n<tns:CelZlozenia>%1</tns:CelZlozenia>")
                    .arg(cel)
                    .toUtf8());
        x.close();
        if (kod) {
            QFile ini(QDir(p).filePath(QStringLiteral("dokument.ini")));
            ini.open(QIODevice::WriteOnly);
            ini.write(QByteArray("[WysloJPK]\r\nOdpowiedz_Status_Code=") + kod
                      + "\r\nOdpowiedz_Status_Description=Przetwarzanie dokumentu zakonczone poprawnie\r\n" + reszta);
            ini.close();
            if (upo) {
                QFile u(QDir(p).filePath(QStringLiteral("upo.xml")));
                u.open(QIODevice::WriteOnly);
                u.write("<Potwierdzenie/>");
            }
        }
        std::filesystem::last_write_time(p.toStdString(),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::seconds(sekundyTemu));
    };
    folder(QStringLiteral("JPK_VAT_F7_201905_1"), 1, "200", 100);
    Trec_dekl t = czytaj_deklaracje(f, 7, maj, dir.path());
    TekstStanu s = tekstStanu(t, t.dvjpk);
    EXPECT_EQ(s.dekl, QStringLiteral("Złożenie"));
    EXPECT_EQ(s.stat, QStringLiteral("OK - potwierdzona"));
    // A later correction written after it decides; another month does not.
    folder(QStringLiteral("JPK_VAT_F7_201905_2"), 2, nullptr, 10);
    folder(QStringLiteral("JPK_VAT_F7_201906_1"), 1, "200", 1);
    t = czytaj_deklaracje(f, 7, maj, dir.path());
    s = tekstStanu(t, t.dvjpk);
    EXPECT_EQ(s.dekl, QStringLiteral("Korekta"));
    EXPECT_EQ(s.stat, QStringLiteral("Zapisana"));
    // A row of the table goes before the folders.
    f.execute("INSERT INTO jpk (rok, mc_kw, typ_m_k, typ, cel, status) VALUES (2019, 5, 1, 'VAT', 0, 14)");
    t = czytaj_deklaracje(f, 7, maj, dir.path());
    s = tekstStanu(t, t.dvjpk);
    EXPECT_EQ(s.dekl, QStringLiteral("Złożenie"));
    EXPECT_EQ(s.stat, QStringLiteral("Oczekuje na potwierdzenie"));
}

// The folder's answer read as the JPK transmitter reads it: posto writes the
// gateway's 200 also for a receipt it did not take, or one saying that the
// ministry did not accept the file, and a test server confirms nothing.
TEST_F(StanDeklaracjiTest, JpkFolderOnDiskConfirmedOnlyByTheReceiptPostoTook)
{
    const struct
    {
        const char *nazwa;
        const char *kod;
        bool upo;
        QByteArray reszta;
        const char *stat;
    } przypadki[] = {
        {"the receipt taken", "200", true, {}, "OK - potwierdzona"},
        {"a receipt not taken", "200", false, {}, "Oczekuje na potwierdzenie"},
        {"not accepted by the ministry", "200", false, "[VIMO_JPK]\r\nNIEPRZYJETY=1\r\n", "Błąd potwierdzenia"},
        {"the test server's receipt", "200", true,
         "[WysloJPKTest]\r\nOdpowiedz_Status_Code=200\r\n", "Zapisana"},
        {"awaiting the receipt", "120", false, {}, "Oczekuje na potwierdzenie"},
        {"refused", "409", false, {}, "Zapisana [Wysłana/błąd]"},
        // the gateway's "being verified", and an upload whose request was
        // redirected, which posto keeps apart from the codes
        {"being verified", "302", false, {}, "Oczekuje na potwierdzenie"},
        // a failed send with posto's reason, never the HTTP status as a code
        {"upload redirected", "", false,
         "Odpowiedz_HTTP_Status=302\r\nOdpowiedz_Status_Description=Odrzucono InitUploadSigned (HTTP 302)\r\n",
         "Zapisana [Wysłana/błąd] – Odrzucono InitUploadSigned (HTTP 302)"},
        {"upload unavailable", "", false,
         "Odpowiedz_HTTP_Status=503\r\nOdpowiedz_Status_Description=Odrzucono FinishUpload (HTTP 503)\r\n",
         "Zapisana [Wysłana/błąd] – Odrzucono FinishUpload (HTTP 503)"},
        // posto's refusal holds over a receipt file lying beside it
        {"not accepted, a receipt file beside it", "200", true, "[VIMO_JPK]\r\nNIEPRZYJETY=1\r\n", "Błąd potwierdzenia"},
        // sent, the receipt question unanswered: posto's reason beside the code
        {"sent, its receipt question unanswered", "120", false,
         "Odpowiedz_Status_Details=REF-0001\r\n[VIMO_JPK]\r\nprogress=3\r\nODPOWIEDZ_WYSYLKI=1\r\n"
         "BEZ_ODPOWIEDZI=Przekroczono czas oczekiwania na odpowiedz\r\n",
         "Oczekuje na potwierdzenie – [120] Przekroczono czas oczekiwania na odpowiedz"},
    };
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        const QString firma = QDir(dir.path()).filePath(QStringLiteral("firma7"));
        QDir(firma).removeRecursively();
        const QString p = QDir(firma).filePath(QStringLiteral("JPK_VAT_F7_201905_1"));
        QDir().mkpath(p);
        QFile x(QDir(p).filePath(QStringLiteral("JPK_VAT.XML")));
        x.open(QIODevice::WriteOnly);
        x.write("<?xml version=\"1.0\"?>\n<tns:JPK><tns:Naglowek>\n<tns:CelZlozenia>1</tns:CelZlozenia>");
        x.close();
        QFile ini(QDir(p).filePath(QStringLiteral("dokument.ini")));
        ini.open(QIODevice::WriteOnly);
        const bool test = c.reszta.startsWith("[WysloJPKTest]");
        ini.write((test ? QByteArray() : QByteArray("[WysloJPK]\r\nOdpowiedz_Status_Code=") + c.kod + "\r\n") + c.reszta);
        ini.close();
        QFile::remove(QDir(p).filePath(QStringLiteral("upo.xml")));
        if (c.upo) {
            QFile u(QDir(p).filePath(QStringLiteral("upo.xml")));
            u.open(QIODevice::WriteOnly);
            u.write("<Potwierdzenie/>");
        }
        const Trec_dekl t = czytaj_deklaracje(f, 7, maj, dir.path());
        EXPECT_EQ(tekstStanu(t, t.dvjpk).stat, QString::fromUtf8(c.stat));
    }
}

// A JPK_VAT file on disk as its version numbers its filings: JPK_VAT (3)
// counts from 0 (0 the first, n the n-th correction), the versions before it
// say 1 for the first and 2 for a correction; a value its version does not
// have, or a version the program does not know, is said as unreadable.
TEST_F(StanDeklaracjiTest, JpkVatFileReadInItsVersionsNumbering)
{
    const struct
    {
        const char *wersja; // kodSystemowy, nullptr: none in the file
        const char *cel;
        const char *dekl;
    } przypadki[] = {
        {"JPK_VAT (3)", "0", "Złożenie"},
        {"JPK_VAT (3)", "2", "Korekta 2"},
        {"JPK_VAT (3)", "1000", "? - błąd"},
        {"JPK_VAT (2)", "1", "Złożenie"},
        {"JPK_VAT (2)", "2", "Korekta"},
        {"JPK_VAT (2)", "0", "? - błąd"},
        {"JPK_VAT (1)", "1", "Złożenie"},
        {nullptr, "2", "Korekta"},
        {"JPK_VAT (4)", "0", "? - błąd"},
    };
    for (const auto &c : przypadki) {
        SCOPED_TRACE(std::string(c.wersja ? c.wersja : "no version") + " " + c.cel);
        const QString p = QDir(dir.path()).filePath(QStringLiteral("firma7/JPK_VAT_F7_201905_1"));
        QDir(p).removeRecursively();
        QDir().mkpath(p);
        QFile x(QDir(p).filePath(QStringLiteral("JPK_VAT.XML")));
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
        x.write(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tns:JPK xmlns:tns=\"http://jpk.mf.gov.pl/wzor/2017/11/13/1113/\">"
                           "<tns:Naglowek><tns:KodFormularza")
                + (c.wersja ? QByteArray(" kodSystemowy=\"") + c.wersja + "\" wersjaSchemy=\"1-1\"" : QByteArray())
                + ">JPK_VAT</tns:KodFormularza><tns:WariantFormularza>3</tns:WariantFormularza>"
                  "<tns:CelZlozenia>" + c.cel + "</tns:CelZlozenia><tns:DataWytworzeniaJPK>2019-06-10T10:00:00"
                  "</tns:DataWytworzeniaJPK>");
        x.close();
        const Trec_dekl t = czytaj_deklaracje(f, 7, maj, dir.path());
        EXPECT_EQ(tekstStanu(t, t.dvjpk).dekl, QString::fromUtf8(c.dekl));
        EXPECT_EQ(tekstStanu(t, t.dvjpk).stat, QStringLiteral("Zapisana"));
    }
}

// The answer's reason found on disk beside its status, as posto left it in
// dokument.ini (ANSI): the ministry's texts of a refusal, a receipt posto
// did not take; a confirmation and a test server's answer have none.
TEST_F(StanDeklaracjiTest, JpkFolderOnDiskShowsTheAnswersReason)
{
    const QString odmowa = QStringLiteral("Ministerstwo nie przyjęło dokumentu: Błąd weryfikacji: P_10 zawiera "
                                          "niedozwoloną wartość; Niezgodna suma kontrolna deklaracji");
    const struct
    {
        const char *nazwa, *sekcja, *kod;
        QString opis;
        bool nieprzyjety, upo;
        QString stat;
    } przypadki[] = {
        {"refused by the ministry", "WysloJPK", "200", odmowa, true, false, QStringLiteral("Błąd potwierdzenia – ") + odmowa},
        {"a receipt not taken", "WysloJPK", "200", QStringLiteral("Nie przyjęto UPO: w UPO brak pól: NIP1"), false, false,
         QStringLiteral("Oczekuje na potwierdzenie – Nie przyjęto UPO: w UPO brak pól: NIP1")},
        {"refused by the gateway", "WysloJPK", "409", QStringLiteral("Opis statusu 409 [Błąd weryfikacji]"), false, false,
         QStringLiteral("Zapisana [Wysłana/błąd] – [409] Opis statusu 409 [Błąd weryfikacji]")},
        {"confirmed", "WysloJPK", "200", QStringLiteral("Pobrano UPO"), false, true, QStringLiteral("OK - potwierdzona")},
        {"the test server refused", "WysloJPKTest", "200", odmowa, true, false, QStringLiteral("Zapisana")},
    };
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        const QString p = QDir(dir.path()).filePath(QStringLiteral("firma7/JPK_VAT_F7_201905_1"));
        QDir(p).removeRecursively();
        QDir().mkpath(p);
        QFile x(QDir(p).filePath(QStringLiteral("JPK_VAT.XML")));
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
        x.write("<?xml version=\"1.0\"?>\n<tns:JPK><tns:Naglowek>\n<tns:CelZlozenia>1</tns:CelZlozenia>");
        x.close();
        IniFile ini(QFile::encodeName(QDir(p).filePath(QStringLiteral("dokument.ini"))).toStdString(), IniEncoding::Ansi);
        ASSERT_TRUE(ini.writeString(c.sekcja, "Odpowiedz_Status_Code", c.kod));
        ASSERT_TRUE(ini.writeString(c.sekcja, "Odpowiedz_Status_Description", c.opis.toStdString()));
        ASSERT_TRUE(ini.writeInteger("VIMO_JPK", "NIEPRZYJETY", c.nieprzyjety ? 1 : 0));
        if (c.upo) {
            QFile u(QDir(p).filePath(QStringLiteral("upo.xml")));
            ASSERT_TRUE(u.open(QIODevice::WriteOnly));
            u.write("<Potwierdzenie/>");
        }
        const Trec_dekl t = czytaj_deklaracje(f, 7, maj, dir.path());
        EXPECT_EQ(tekstStanu(t, t.dvjpk).stat, c.stat);
    }
}

TEST(StanDeklaracjiBledy, UnopenableOrUnreadableFirmShowsTheError)
{
    rdanebazy dane;
    QTemporaryDir dir;
    dane.baza = QDir(dir.path()).filePath(QStringLiteral("vimo_qx.fdb"));
    const Trec_dekl t = czytaj_deklaracje(dane, 42, rokres{2024, 5}, dir.path());
    EXPECT_FALSE(t.daneok);
    EXPECT_FALSE(t.blad.isEmpty());
    for (const Tstatusdekl *d : {&t.dv7, &t.dvue, &t.dv27, &t.dvjpk}) {
        const TekstStanu s = tekstStanu(t, *d);
        EXPECT_EQ(s.stat, QStringLiteral("Błąd"));
        EXPECT_EQ(s.nada, QStringLiteral("(X)"));
        EXPECT_NE(s.dekl, QStringLiteral("BRAK"));
    }
    // A database without the firm's tables: every kind failed.
    db::testing::TempDatabase glowna{vimo::testing::opcjeBazyGlownej()};
    db::Connection m = glowna.connect();
    const Trec_dekl z = czytaj_deklaracje(m, 1, rokres{2024, 5}, dir.path());
    EXPECT_TRUE(z.daneok);
    EXPECT_EQ(z.dvue.trzeba, -1);
    EXPECT_EQ(tekstStanu(z, z.dv7).stat, QStringLiteral("Błąd"));
    EXPECT_EQ(tekstStanu(z, z.dv7).nada, QStringLiteral("(X)"));
}

} // namespace
