// Two workstations (two data folders) filing the same declaration of one
// firm database through the private Firebird server the station tests run
// on, each a process of its own (wysylka_stacja) with a stand-in posto that
// journals every send and receipt question: an e-declaration and a JPK_V7M
// (2) are sent once whoever presses F6 and whenever, also after the program
// died while posto waited.

#include <serwer_testowy.h>
#include <struktura.h>
#include <struktura_upgrade.h>
#include <tdm.h>
#include <zajecie_wysylki.h>

#include <ewidencja_v7.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <signal.h>
#include <unistd.h>

using namespace vimo;
namespace fs = std::filesystem;

namespace {

QByteArray czytaj(const QString &plik)
{
    QFile f(plik);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void zapisz(const QString &plik, const QByteArray &t)
{
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(t);
}

// A stand-in of posto. A folder the gateway took (progress 3) is asked for
// its receipt, which the gateway gives ("ASK <reference>" in the journal).
// Any other is sent ("SEND <reference>"): the reference goes into the folder
// as posto writes it after the send, and posto waits on its receipt until
// the test lets it go (the file `zwolnij`), or exits 3 without writing
// anything when `bez_zapisu` exists (an answer it could not write).
const char *const kPosto = R"sh(#!/bin/sh
k=$(dirname "$0")
d="$5"
if grep -q '^progress=3' "$d/dokument.ini" 2>/dev/null; then
  ref=$(sed -n 's/^ReferenceNumber=//p' "$d/dokument.ini" | tr -d '\r')
  echo "ASK $ref" >> "$k/dziennik"
  printf '[VIMO_JPK]\r\nprogress=4\r\nserwer=0\r\nReferenceNumber=%s\r\n[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\nOdpowiedz_Status_Description=Pobrano UPO\r\nOdpowiedz_Status_Details=%s\r\n' "$ref" "$ref" > "$d/.odp"
  echo "<Potwierdzenie>$ref</Potwierdzenie>" > "$d/upo.xml"
  mv "$d/.odp" "$d/dokument.ini"
  exit 0
fi
ref="REF-$$"
echo "SEND $ref" >> "$k/dziennik"
echo $$ > "$k/posto.pid"
if [ -e "$k/bez_zapisu" ]; then exit 3; fi
printf '[WysloJPKPliki]\r\nPlikXMLNazwa=%s\r\n[VIMO_JPK]\r\nprogress=3\r\nserwer=0\r\nReferenceNumber=%s\r\nODPOWIEDZ_WYSYLKI=1\r\nBEZ_ODPOWIEDZI=Brak odpowiedzi na zapytanie o UPO: posto zakończył pracę przed odpowiedzią\r\n[WysloJPK]\r\nOdpowiedz_Status_Details=%s\r\n' "$(ls "$d" | grep -i -m1 '\.xml$')" "$ref" "$ref" > "$d/.odp"
mv "$d/.odp" "$d/dokument.ini"
i=0
while [ ! -e "$k/zwolnij" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done
exit 0
)sh";

struct Sciezka
{
    const char *nazwa;   // the transmitter
    int id;              // its vat7 row
    const char *folder;  // the working folder under a data folder
    const char *nieWyslano;  // the end of the message of a filing whose answer posto could not write
};

const Sciezka kEdek{"edek", 5, "eVAT/firma12/2019-03_0", " Dokument nie zostanie wysłany ponownie bez Twojej zgody."};
const Sciezka kJpk{"jpk", 6, "eJPKv2/firma12/JPK_V7M_2023-03_0", " Plik nie zostanie wysłany ponownie bez Twojej zgody."};

class StacjeWysylki : public ::testing::TestWithParam<Sciezka>
{
protected:
    void SetUp() override
    {
        std::string nazwa = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(nazwa.begin(), nazwa.end(), '/', '_');
        const vimo::testing::BazaSerweraTestowego b = vimo::testing::bazaSerweraTestowego(nazwa);
        if (!b.pominiecie.empty())
            GTEST_SKIP() << b.pominiecie;
        ASSERT_EQ(b.blad, "");
        plik = b.plik;
        params = b.params;
        db::CreateParams cp;
        cp.connect = params;
        f = db::Connection::create(cp);
        ASSERT_TRUE(sprawdzStrukture(f, tabeleBazyFirmy(), kat.filePath("vimo_update.log").toStdString()));
        {
            db::Transaction t(f);
            Tdm::zasiej_baze_firmy(t, QStringLiteral("Firma testowa"));
            t.commit();
        }
        db::Transaction t(f);
        // the e-declaration: a VAT-7 (20) of March 2019
        t.execute("INSERT INTO vat7 (id, rok, typ_m_k, mc_kw, verdekl, cel, status, rodz_pod, nazwisko_ZU, regon, "
                  "sp_nc, e_nadw, tel, data) VALUES (5, 2019, 1, 3, 20, 0, 4, 1, 'Firma sp. z o.o.', '123456785', "
                  "1234.50, -17.00, '22 1', '2019-04-20')");
        t.commit();
        // the JPK_V7M (2) of March 2023, its records part as the program builds it
        jpk::OpcjeEwidencjiV7 o;
        o.nip = QStringLiteral("5260250274");
        const std::string ewidencja = jpk::ewidencjaV7(f, 2023, 3, o).tekst();
        f.execute("INSERT INTO vat7 (id, rok, typ_m_k, mc_kw, verdekl, cel, status, typ, rodz_pod, nazwisko_ZU, "
                  "sp_nc, sp_vc, sp_vrazem, sp_nrazem, z_nst, z_vst, z_razem, e_wplata, tekst) VALUES (6, 2023, 1, 3, "
                  "22, 0, 4, 'V7M', 1, 'Przykład Sp. z o.o.', 1000, 230, 230, 1000, 0, 0, 0, 230, ?)",
                  {db::Value(ewidencja)});
        zapisz(kat.filePath("posto"), kPosto);
        QFile(kat.filePath("posto")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void TearDown() override
    {
        for (auto &p : procesy)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        zwolnij();
        if (f.isOpen())
            f.close();
        std::error_code ec;
        fs::remove(plik, ec);
    }

    // F6 on station `nr` (its own data folder), the question answered `tak`.
    QProcess *f6(int nr, bool tak = false)
    {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(VIMO_WYSYLKA_STACJA));
        p->setArguments({QString::fromStdString(params.database), QString::fromStdString(params.password),
                         kat.filePath(QStringLiteral("stacja") + QString::number(nr)), QString::fromLatin1(GetParam().nazwa),
                         QString::number(GetParam().id), QString::number(nr), QStringLiteral("S") + QString::number(nr),
                         kat.filePath("posto"), tak ? QStringLiteral("tak") : QStringLiteral("nie")});
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start();
        EXPECT_TRUE(p->waitForStarted(10000));
        procesy.push_back(std::move(p));
        return procesy.back().get();
    }

    // Whether a station's F6 has ended (the process's state is learnt by
    // waiting on it: the test has no event loop).
    static bool skonczony(QProcess *p)
    {
        if (p->state() != QProcess::NotRunning)
            p->waitForFinished(10);
        return p->state() == QProcess::NotRunning;
    }

    // What a station said once its F6 ended; empty when it did not end within its bound.
    static QString koniec(QProcess *p)
    {
        if (p->state() != QProcess::NotRunning && !p->waitForFinished(60000))
            return QStringLiteral("(the station's F6 did not end within 60 s)");
        return QString::fromUtf8(p->readAll());
    }

    // The whole run of F6 on station `nr`.
    QString uruchom(int nr, bool tak = false) { return koniec(f6(nr, tak)); }

    // Waits for what `warunek` says, within a bound that names it.
    static void czekaj(const std::function<bool()> &warunek, const char *co)
    {
        QElapsedTimer t;
        t.start();
        while (!warunek()) {
            ASSERT_LT(t.elapsed(), 30000) << "waited 30 s for " << co;
            QThread::msleep(20);
        }
    }

    QStringList dziennik() const
    {
        return QString::fromUtf8(czytaj(kat.filePath("dziennik"))).split(u'\n', Qt::SkipEmptyParts);
    }
    QStringList wysylki() const { return dziennik().filter(QStringLiteral("SEND ")); }
    void zwolnij() { zapisz(kat.filePath("zwolnij"), "1"); }

    db::QueryResult wiersz()
    {
        db::Connection c(params);
        c.open();
        return c.query("SELECT status, edek_ref, wysyla_stan, wysyla_komp FROM vat7 WHERE id = ?",
                       {db::Value(GetParam().id)});
    }
    int status() { return wiersz().at(0, "status").toInt(); }
    QString ref() { return QString::fromStdString(wiersz().at(0, "edek_ref").toTrimmed()); }

    // The claim's alive time put back past the lock window: its station
    // has not renewed it since (it died).
    void postarzZajecie()
    {
        f.execute("UPDATE vat7 SET wysyla_zywy = DATEADD(-60 SECOND TO CURRENT_TIMESTAMP) WHERE id = ?",
                  {db::Value(GetParam().id)});
    }

    static QString zajeteText(int nr)
    {
        return QStringLiteral("KOMUNIKAT: Ten dokument wysyła teraz stanowisko S") + QString::number(nr) + QStringLiteral(" (ID=")
               + QString::number(nr) + QStringLiteral("). Poczekaj na koniec jego wysyłki.\n");
    }

    std::string plik;
    db::ConnectParams params;
    db::Connection f;
    QTemporaryDir kat;
    std::vector<std::unique_ptr<QProcess>> procesy;
};

} // namespace

// F6 on two stations 0 ms, 300 ms and 3 s apart, the first's posto still
// waiting on the receipt: one send; the other station is told who files it,
// and once the filing ended its F6 only asks for the receipt.
TEST_P(StacjeWysylki, TwoStationsPressingF6SendOnce)
{
    for (const int odstep : {0, 300, 3000}) {
        SCOPED_TRACE(odstep);
        if (odstep > 0) {
            // a fresh row for each pair of presses
            f.execute("UPDATE vat7 SET status = 4, edek_ref = NULL, kiedy_edek = NULL, wysyla_stan = NULL, "
                      "wysyla_komp = NULL, wysyla_stacja = NULL, wysyla_zywy = NULL WHERE id = ?",
                      {db::Value(GetParam().id)});
            f.execute("DELETE FROM upo");
            QFile::remove(kat.filePath("dziennik"));
            QFile::remove(kat.filePath("zwolnij"));
            QDir(kat.filePath("stacja1")).removeRecursively();
            QDir(kat.filePath("stacja2")).removeRecursively();
        }
        QProcess *a = f6(1);
        if (odstep > 0)
            QThread::msleep(odstep);
        QProcess *b = f6(2);
        // the one that lost ends at once; the winner's posto waits
        czekaj([&] { return skonczony(a) || skonczony(b); }, "one station's F6 to be refused");
        const bool wygralA = !skonczony(a);
        QProcess *przegrany = wygralA ? b : a;
        const int zwyciezca = wygralA ? 1 : 2;
        const QString odmowa = koniec(przegrany);
        EXPECT_TRUE(odmowa.startsWith(zajeteText(zwyciezca))) << odmowa.toStdString();
        czekaj([&] { return status() == 14; }, "the winner's reference recorded while posto waits");
        const QString pierwszy = ref();
        EXPECT_EQ(wysylki(), QStringList{QStringLiteral("SEND ") + pierwszy});
        zwolnij();
        const QString w = koniec(wygralA ? a : b);
        EXPECT_TRUE(w.endsWith(QStringLiteral("STATUS: 14\n"))) << w.toStdString();
        EXPECT_EQ(wiersz().at(0, "wysyla_stan").toInt(), 0);
        // the other station's F6 afterwards only asks, on the first reference
        const QString drugi = uruchom(wygralA ? 2 : 1);
        EXPECT_TRUE(drugi.endsWith(QStringLiteral("STATUS: 16\n"))) << drugi.toStdString();
        EXPECT_EQ(dziennik(), (QStringList{QStringLiteral("SEND ") + pierwszy, QStringLiteral("ASK ") + pierwszy}));
        EXPECT_EQ(ref(), pierwszy);
    }
}

// The program killed while posto waits for the receipt (posto killed too,
// or left to end), then F6 on the same station and from a second data
// folder: the row waits at 14 with the first reference, nothing is sent
// again, and with the gateway healthy F6 reaches 16 on that reference.
TEST_P(StacjeWysylki, TheProgramKilledWhilePostoWaitsIsNeverSentAgain)
{
    for (const bool postoZabity : {true, false}) {
        for (const int kto : {1, 2}) {
            SCOPED_TRACE(std::string(postoZabity ? "posto killed" : "posto left to end") + ", F6 on station "
                         + std::to_string(kto));
            f.execute("UPDATE vat7 SET status = 4, edek_ref = NULL, kiedy_edek = NULL, wysyla_stan = NULL, "
                      "wysyla_komp = NULL, wysyla_stacja = NULL, wysyla_zywy = NULL WHERE id = ?",
                      {db::Value(GetParam().id)});
            f.execute("DELETE FROM upo");
            for (const char *p : {"dziennik", "zwolnij", "posto.pid"})
                QFile::remove(kat.filePath(p));
            QDir(kat.filePath("stacja1")).removeRecursively();
            QDir(kat.filePath("stacja2")).removeRecursively();

            QProcess *a = f6(1);
            czekaj([&] { return status() == 14; }, "the reference recorded while posto waits");
            const QString pierwszy = ref();
            EXPECT_EQ(pierwszy, QString::fromUtf8(czytaj(kat.filePath("posto.pid"))).trimmed().prepend(QStringLiteral("REF-")));
            ::kill(pid_t(a->processId()), SIGKILL);
            a->waitForFinished(10000);
            if (postoZabity)
                ::kill(pid_t(QString::fromUtf8(czytaj(kat.filePath("posto.pid"))).trimmed().toInt()), SIGKILL);
            else
                zwolnij();
            EXPECT_EQ(status(), 14);

            if (kto == 2) {
                // the dead station's claim is fresh yet: it is named
                const QString odmowa = uruchom(2);
                EXPECT_TRUE(odmowa.startsWith(zajeteText(1))) << odmowa.toStdString();
                // past the lock window: a filing the gateway took is only asked about
                postarzZajecie();
            }
            const QString w = uruchom(kto);
            EXPECT_TRUE(w.endsWith(QStringLiteral("STATUS: 16\n"))) << w.toStdString();
            EXPECT_EQ(dziennik(), (QStringList{QStringLiteral("SEND ") + pierwszy, QStringLiteral("ASK ") + pierwszy}));
            EXPECT_EQ(ref(), pierwszy);
            // the filing has ended: the row is nobody's
            EXPECT_EQ(wiersz().at(0, "wysyla_stan").toInt(), 0);
        }
    }
}

// The program died before the row learnt the reference: the folder of the
// station that began it says the gateway took the document, and its F6
// only asks (the row still at 4).
TEST_P(StacjeWysylki, AFolderTheGatewayTookIsOnlyAskedAbout)
{
    const QString folder = kat.filePath(QStringLiteral("stacja1/") + QString::fromLatin1(GetParam().folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString xml = GetParam().id == kEdek.id ? QStringLiteral("deklaracja.xml") : QStringLiteral("JPK.XML");
    zapisz(folder + u'/' + xml, "<wyslany/>");
    zapisz(folder + "/posto.ini", "; Plik kontrolny - NIE KASUJ\r\n");
    zapisz(folder + "/dokument.ini", "[WysloJPKPliki]\r\nPlikXMLNazwa=" + xml.toLatin1()
                                         + "\r\n[VIMO_JPK]\r\nprogress=3\r\nserwer=0\r\nReferenceNumber=REF-1\r\n"
                                           "ODPOWIEDZ_WYSYLKI=1\r\nBEZ_ODPOWIEDZI=Brak odpowiedzi\r\n[WysloJPK]\r\n"
                                           "Odpowiedz_Status_Details=REF-1\r\n");
    // the claim its killed session left
    f.execute("UPDATE vat7 SET wysyla_stan = 1, wysyla_komp = 1, wysyla_stacja = 'S1', wysyla_zywy = CURRENT_TIMESTAMP "
              "WHERE id = ?",
              {db::Value(GetParam().id)});
    const QString w = uruchom(1);
    EXPECT_TRUE(w.endsWith(QStringLiteral("STATUS: 16\n"))) << w.toStdString();
    EXPECT_EQ(dziennik(), QStringList{QStringLiteral("ASK REF-1")});
    // the document as it was sent, never built anew
    EXPECT_EQ(czytaj(folder + u'/' + xml), "<wyslany/>");
    EXPECT_EQ(ref(), QStringLiteral("REF-1"));
}

// A filing begun on a station that died before the gateway's reference was
// known, and one whose answer posto could not write: either may have reached
// the gateway. F6 anywhere tells the bookkeeper so and sends nothing unless
// they say so explicitly.
TEST_P(StacjeWysylki, AnUnfinishedFilingIsSentOnlyOnTheBookkeepersWord)
{
    // posto could not write the gateway's answer
    zapisz(kat.filePath("bez_zapisu"), "1");
    const QString w = uruchom(1);
    EXPECT_EQ(w, QStringLiteral("KOMUNIKAT: ") + bezZapisuPosto() + QString::fromUtf8(GetParam().nieWyslano)
                     + QStringLiteral("\nSTATUS: 4\n"));
    ASSERT_EQ(wysylki().size(), 1);
    QFile::remove(kat.filePath("bez_zapisu"));
    for (const int kto : {1, 2}) {
        SCOPED_TRACE(kto);
        const QString n = uruchom(kto);
        EXPECT_TRUE(n.startsWith(QStringLiteral("PYTANIE: Program posto na stanowisku S1 (ID=1) ("))) << n.toStdString();
        EXPECT_TRUE(n.contains(QStringLiteral(") nie zapisał odpowiedzi bramki: dokument mógł zostać wysłany, jego numer "
                                              "referencyjny jest nieznany. Folder roboczy wysyłki: ")))
            << n.toStdString();
        EXPECT_TRUE(n.contains(QStringLiteral("\n\nWysłać dokument ponownie? Wyślij go tylko wtedy, gdy wiesz, że bramka go "
                                              "nie przyjęła.\n")))
            << n.toStdString();
        EXPECT_TRUE(n.endsWith(QStringLiteral(". Dokument nie został wysłany.\nSTATUS: 4\n"))) << n.toStdString();
        EXPECT_EQ(wysylki().size(), 1);
    }

    // a station that died before the reference was known, its claim past the window
    f.execute("UPDATE vat7 SET wysyla_stan = 1, wysyla_komp = 1, wysyla_stacja = 'S1', wysyla_zywy = CURRENT_TIMESTAMP "
              "WHERE id = ?",
              {db::Value(GetParam().id)});
    postarzZajecie();
    const QString m = uruchom(2);
    EXPECT_TRUE(m.startsWith(QStringLiteral("PYTANIE: Wysyłka tego dokumentu rozpoczęta na stanowisku S1 (ID=1) (")))
        << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral(") nie została zakończona: dokument mógł dotrzeć do bramki ministerstwa. Folder "
                                          "roboczy wysyłki: ")
                           + QString::fromLatin1(GetParam().folder)
                           + QStringLiteral(" (w folderze danych tamtego stanowiska).\n")))
        << m.toStdString();
    EXPECT_TRUE(m.endsWith(QStringLiteral(". Dokument nie został wysłany.\nSTATUS: 4\n"))) << m.toStdString();
    EXPECT_EQ(wysylki().size(), 1);

    // the bookkeeper's explicit word: sent
    zwolnij();
    const QString t = uruchom(2, true);
    EXPECT_TRUE(t.endsWith(QStringLiteral("STATUS: 14\n"))) << t.toStdString();
    EXPECT_EQ(wysylki().size(), 2);
    EXPECT_EQ(wiersz().at(0, "wysyla_stan").toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sciezki, StacjeWysylki, ::testing::Values(kEdek, kJpk),
                         [](const ::testing::TestParamInfo<Sciezka> &i) { return std::string(i.param.nazwa); });
