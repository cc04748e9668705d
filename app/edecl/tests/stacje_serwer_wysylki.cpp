// Two workstations (two data folders) filing the same declaration of one
// firm database through the private Firebird server the station tests run
// on, each a process of its own (wysylka_stacja) handing the document to the
// real posto, whose buttons the tests' plugin presses, against the loopback
// stand-in of the gateway, whose journal counts what reached it: an
// e-declaration (sendDocument) and a JPK_V7M (2) (InitUploadSigned,
// FinishUpload) are sent once whoever presses F6 and whenever, also after
// the program died while posto waited for the receipt, or when posto could
// not write the gateway's answer.

#include <serwer_testowy.h>
#include <struktura.h>
#include <struktura_upgrade.h>
#include <tdm.h>
#include <upo_wiersza.h>
#include <odpowiedz_posto.h>
#include <deklaracje_v7.h>
#include <zajecie_wysylki.h>

#include <ewidencja_v7.h>

#include <firma_wysylki.h>
#include <odpowiedz_bez_zapisu.h>
#include <srodowisko_posto.h>
#include <uslugi_standin.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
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
#include <stdexcept>
#include <string_view>

#include <signal.h>
#include <unistd.h>

using namespace vimo;
namespace fs = std::filesystem;

// (the failures name the texts, not their bytes)
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

QByteArray czytaj(const QString &plik)
{
    QFile f(plik);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Sciezka
{
    const char *nazwa;   // the transmitter
    int id;              // its vat7 row
    const char *folder;  // the working folder under a data folder
    const char *nieWyslano;  // the end of the message of a filing whose answer posto could not write
};

const Sciezka kEdek{"edek", 5, "eVAT/firma12/2019-03_0", " Dokument nie zostanie wysłany ponownie bez Twojej zgody."};
const Sciezka kJpk{"jpk", 6, "eJPKv2/firma12/JPK_V7M_2023-03_0", " Plik nie zostanie wysłany ponownie bez Twojej zgody."};

// posto's bound of a silent server (CzasBezczynnosci) where a case waits
// for it: the least the setting takes. The transfer is given up once its
// speed, which libcurl averages over the last five seconds, has stayed
// under a byte a second that long: some six seconds after the request went
// out, against eight at 3 s.
constexpr int kCisza = 1;

// How the posto of a program killed while it waits for the receipt ends.
enum class KoniecPosto {
    zabity,    // killed too
    termin,    // left to end: its question at its own bound of a silent
               // server (CzasBezczynnosci), then closed by the bookkeeper
    zamkniety  // closed by the bookkeeper while it waits
};

const char *nazwaKonca(KoniecPosto k)
{
    switch (k) {
    case KoniecPosto::zabity: return "posto killed";
    case KoniecPosto::termin: return "posto ended at its own bound";
    case KoniecPosto::zamkniety: return "posto closed while it waits";
    }
    return "";
}

// The station's lines on standard output (posto's messages go to its
// standard error): each "CO: tekst", a text of several lines kept whole.
QStringList linie(const QString &wyjscie)
{
    QStringList w;
    for (const QString &l : QString(wyjscie).chopped(wyjscie.endsWith(u'\n') ? 1 : 0).split(u'\n')) {
        const bool nowa = l.startsWith(QStringLiteral("KOMUNIKAT: ")) || l.startsWith(QStringLiteral("PYTANIE: "))
                          || l.startsWith(QStringLiteral("STATUS: ")) || l.startsWith(u'(');
        if (nowa || w.isEmpty())
            w << l;
        else
            w.last() += u'\n' + l;
    }
    return w;
}

QStringList zakonczony(const QString &komunikat, int status)
{
    return {QStringLiteral("KOMUNIKAT: ") + komunikat, QStringLiteral("STATUS: ") + QString::number(status)};
}

// posto named as it files the path's document
bool edeklaracja(const Sciezka &s)
{
    return s.nazwa == std::string_view("edek");
}
QString postoZakonczony(const Sciezka &s)
{
    return edeklaracja(s) ? QStringLiteral("Program komunikacyjny Wyslo E-Deklaracje (posto) został zakończony.")
                          : QStringLiteral("Program komunikacyjny Wyslo JPK (posto) został zakończony.");
}
// What F6 says of a filing that may have reached the gateway, `opis`, when
// the bookkeeper keeps the default answer: nothing is sent.
QStringList nieWyslanoBezZgody(const QString &opis)
{
    return {QStringLiteral("PYTANIE: ") + opis
                + QStringLiteral("\n\nWysłać dokument ponownie? Wyślij go tylko wtedy, gdy wiesz, że bramka go nie "
                                 "przyjęła."),
            QStringLiteral("KOMUNIKAT: ") + opis + QStringLiteral(" Dokument nie został wysłany."), QStringLiteral("STATUS: 4")};
}

// How another station is told of a filing that S1 began and did not end
// (its claim's alive time `kiedy`), its working folder `folder`.
QString opisNiezakonczonej(const QString &kiedy, const QString &folder)
{
    return QStringLiteral("Wysyłka tego dokumentu rozpoczęta na stanowisku S1 (ID=1) (") + kiedy
           + QStringLiteral(") nie została zakończona: dokument mógł dotrzeć do bramki ministerstwa. Folder roboczy "
                            "wysyłki: ")
           + folder + QStringLiteral(" (w folderze danych tamtego stanowiska).");
}

// posto's reason for a receipt question it asked and ended before its answer
const QString kPrzedOdpowiedzia =
    QStringLiteral("Brak odpowiedzi na zapytanie o UPO: posto zakończył pracę przed odpowiedzią");

// How a station's F6 goes.
struct Opcje
{
    bool tak = false;        // the question answered yes
    bool bezUpo = false;     // posto closed by the bookkeeper when it offers to ask for the receipt
    bool zamknij = false;    // posto closed by the bookkeeper while it waits on the gateway,
                             // once the test says so (zamknijPosto)
};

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
        // The firm database as the structure pass makes it and seeds it,
        // made once for the process: each test starts from its own copy.
        static vimo::testing::WzorBazySerwera wzor([](db::Connection &c) {
            QTemporaryDir log;
            if (!sprawdzStrukture(c, tabeleBazyFirmy(), log.filePath("vimo_update.log").toStdString()))
                throw std::runtime_error("the structure pass failed");
            db::Transaction t(c);
            Tdm::zasiej_baze_firmy(t, QStringLiteral("Firma testowa"));
            t.commit();
        });
        ASSERT_EQ(wzor.kopiuj(b), "");
        f = db::Connection(params);
        f.open();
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
    }

    void TearDown() override
    {
        for (auto &p : procesy)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        // the posto of a station killed by the test, or left by a failed one
        for (const int nr : {1, 2})
            for (const pid_t p : postoStacji(nr))
                ::kill(p, SIGKILL);
        srodowisko.reset();
        bramka.reset();
        if (f.isOpen())
            f.close();
        std::error_code ec;
        fs::remove(plik, ec);
    }

    bool edek() const { return GetParam().id == kEdek.id; }

    // The gateway from now on: a fresh stand-in whose script holds the
    // first `wstrzymane` receipt questions silently (posto waits for them)
    // and answers the later ones with the filing's receipt, or, `awaria`,
    // answers them 503; posto's data folder sends its services there.
    // czasBezczynnosci: how long posto waits on a silent server, in seconds
    // (0: as installed); dodatek: more of the script. The journal of the one
    // before is counted on.
    void nowaBramka(int wstrzymane, int czasBezczynnosci = 0, bool awaria = false, const nlohmann::json &dodatek = {})
    {
        srodowisko.reset();
        if (bramka) {
            wczesniejWysylki += wysylkiBramki();
            wczesniejPytania += pytaniaBramki();
        }
        bramka.reset();
        const std::string dzis = vimo::testing::dzisiaj();
        nlohmann::json skrypt;
        if (edek()) {
            skrypt["gate_upo"] = vimo::testing::upoTestowe("{NumerReferencyjny}", "VAT-7(20)_v1-0E.xsd", dzis, "VAT-7");
            skrypt["stall"] = {{"path", "/uslugi/dokumenty"}, {"op", "requestUPO"}, {"mode", "silent"}, {"times", wstrzymane}};
            if (awaria)
                skrypt["upo_failure"] = {{"http", 503}};
        } else {
            skrypt["upo"] = vimo::testing::upoTestowe("{NumerReferencyjny}", "JPK_V7M(2)_v1-0E.xsd", dzis, "JPK_V7M");
            // (the file processed at the first question answered)
            skrypt["status_script"] = {200};
            skrypt["stall"] = {{"path", "/api/Storage/Status/"}, {"mode", "silent"}, {"times", wstrzymane}};
            if (awaria)
                skrypt["status_http"] = 503;
        }
        if (wstrzymane == 0)
            skrypt.erase("stall");
        if (dodatek.is_object())
            skrypt.update(dodatek);
        bramka = std::make_unique<uslugitest::Standin>(skrypt);
        const QString dom = kat.filePath("dom");
        srodowisko = std::make_unique<uslugitest::SrodowiskoPosto>(dom, bramka->origin(), QStringLiteral(VIMO_WTYCZKI));
        if (czasBezczynnosci > 0) {
            const QString ini = dom + QStringLiteral("/posto/fiskwire.dll.ini");
            std::string t = uslugitest::wczytajPlik(ini);
            t.insert(t.find("[Uslugi]\r\n") + 10, "CzasBezczynnosci=" + std::to_string(czasBezczynnosci) + "\r\n");
            uslugitest::zapiszPlik(ini, t);
        }
    }

    // The script's stall of the request that files the document, held once
    // and never answered.
    nlohmann::json wstrzymanaWysylka() const
    {
        return edek() ? nlohmann::json{{"path", "/uslugi/dokumenty"}, {"op", "sendDocument"}, {"mode", "silent"}, {"times", 1}}
                      : nlohmann::json{{"path", "/api/Storage/FinishUpload"}, {"mode", "silent"}, {"times", 1}};
    }

    // A gateway whose status of the upload `ref` answers `kody` in turn (the
    // others' the script's), its new uploads numbered after 500.
    static nlohmann::json statusWysylki(const QString &ref, const std::vector<int> &kody)
    {
        nlohmann::json s = nlohmann::json::object();
        s["status_by_ref"] = nlohmann::json::object();
        s["status_by_ref"][ref.toStdString()] = kody;
        s["ref_start"] = 500;
        return s;
    }

    // The reference of the upload the row's claim holds, as another station reads it.
    QString refWysylki()
    {
        db::Connection c(params);
        c.open();
        const db::Value v = c.queryValue("SELECT wysyla_ref FROM vat7 WHERE id = ?", {db::Value(GetParam().id)});
        return v.isNull() ? QString() : QString::fromStdString(v.toString()).trimmed();
    }
    // The row's history as another station reads it.
    QStringList historia()
    {
        db::Connection c(params);
        c.open();
        return wczytajOdmowy(c, QStringLiteral("vat7"), GetParam().id);
    }

    // The row as it was before its first F6, no station's folder, no journal.
    void odNowa()
    {
        srodowisko.reset();
        bramka.reset();
        wczesniejWysylki = wczesniejPytania = 0;
        f.execute("UPDATE vat7 SET status = 4, edek_ref = NULL, kiedy_edek = NULL, wysyla_stan = NULL, "
                  "wysyla_komp = NULL, wysyla_stacja = NULL, wysyla_zywy = NULL, wysyla_ref = NULL WHERE id = ?",
                  {db::Value(GetParam().id)});
        f.execute("DELETE FROM upo");
        for (const char *p : {"klikacz1.txt", "klikacz2.txt", "zamknij1", "zamknij2"})
            QFile::remove(kat.filePath(p));
        QDir(kat.filePath("stacja1")).removeRecursively();
        QDir(kat.filePath("stacja2")).removeRecursively();
    }

    // Station `nr`'s data folder: its own under the test's, or the one the
    // test gave the first station (`folderPierwszej`).
    QString folderStacji(int nr) const
    {
        return nr == 1 && !folderPierwszej.isEmpty() ? folderPierwszej
                                                     : kat.filePath(QStringLiteral("stacja") + QString::number(nr));
    }

    // F6 on station `nr` (its own data folder).
    QProcess *f6(int nr, Opcje o = {})
    {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(VIMO_WYSYLKA_STACJA));
        p->setArguments({QString::fromStdString(params.database), QString::fromStdString(params.password),
                         folderStacji(nr), QString::fromLatin1(GetParam().nazwa),
                         QString::number(GetParam().id), QString::number(nr), QStringLiteral("S") + QString::number(nr),
                         QStringLiteral(VIMO_POSTO),
                         o.tak ? QStringLiteral("tak") : QStringLiteral("nie")});
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("VIMO_KLIKACZ_DZIENNIK"), kat.filePath(QStringLiteral("klikacz%1.txt").arg(nr)));
        if (o.bezUpo)
            e.insert(QStringLiteral("VIMO_KLIKACZ_BEZ_UPO"), QStringLiteral("1"));
        if (o.zamknij)
            e.insert(QStringLiteral("VIMO_KLIKACZ_ZAMKNIJ_NA_ZNAK"), znakZamkniecia(nr));
        p->setProcessEnvironment(e);
        // what the station says; posto's and Qt's messages pass to the test's own output
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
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

    // What a station said once its F6 ended.
    static QString koniec(QProcess *p)
    {
        if (p->state() != QProcess::NotRunning && !p->waitForFinished(90000))
            return QStringLiteral("(the station's F6 did not end within 90 s)");
        return QString::fromUtf8(p->readAllStandardOutput());
    }

    // The bookkeeper closes the posto of station `nr`'s F6 of Opcje::zamknij
    // now, while it waits on the gateway (the test has seen what it waits for).
    QString znakZamkniecia(int nr) const { return kat.filePath(QStringLiteral("zamknij%1").arg(nr)); }
    void zamknijPosto(int nr)
    {
        QFile z(znakZamkniecia(nr));
        EXPECT_TRUE(z.open(QIODevice::WriteOnly)) << z.fileName().toStdString();
    }

    // The whole run of F6 on station `nr`.
    QString uruchom(int nr, Opcje o = {}) { return koniec(f6(nr, o)); }

    // Waits for what `warunek` says, within a bound that names it.
    static void czekaj(const std::function<bool()> &warunek, const char *co)
    {
        QElapsedTimer t;
        t.start();
        while (!warunek()) {
            ASSERT_LT(t.elapsed(), 60000) << "waited 60 s for " << co;
            QThread::msleep(20);
        }
    }

    // The posto processes working on station `nr`'s folders (a station
    // killed leaves its posto without a parent the test could ask).
    std::vector<pid_t> postoStacji(int nr) const
    {
        std::vector<pid_t> w;
        std::error_code ec;
        const fs::path program = fs::weakly_canonical(VIMO_POSTO, ec);
        const std::string folder = folderStacji(nr).toStdString() + '/';
        for (const auto &e : fs::directory_iterator("/proc", ec)) {
            const std::string nazwa = e.path().filename().string();
            if (nazwa.empty() || nazwa.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::error_code e2;
            if (fs::read_symlink(e.path() / "exe", e2) != program)
                continue;
            std::ifstream cmd(e.path() / "cmdline");
            const std::string argumenty((std::istreambuf_iterator<char>(cmd)), std::istreambuf_iterator<char>());
            if (argumenty.find(folder) != std::string::npos)
                w.push_back(pid_t(std::stol(nazwa)));
        }
        return w;
    }

    // What the plugin did in each station's posto, for a failure's message.
    std::string klikacz() const
    {
        return "\nposto of S1:\n" + czytaj(kat.filePath("klikacz1.txt")).toStdString() + "posto of S2:\n"
               + czytaj(kat.filePath("klikacz2.txt")).toStdString();
    }

    // The gateways' journals: the filings that reached them (sendDocument;
    // InitUploadSigned, each with its FinishUpload), the receipt questions
    // (held ones among them) and the reference of the first filing.
    std::vector<nlohmann::json> zadaniaBramki(const char *co) const
    {
        std::vector<nlohmann::json> w;
        for (const nlohmann::json &j : bramka->dziennik())
            if (j.value("path", "").rfind(co, 0) == 0 || (edek() && j.value("op", "") == co))
                w.push_back(j);
        return w;
    }
    int wysylkiBramki() const
    {
        if (edek())
            return int(zadaniaBramki("sendDocument").size());
        const int inicjacje = int(zadaniaBramki("/api/Storage/InitUploadSigned").size());
        EXPECT_EQ(int(zadaniaBramki("/api/Storage/FinishUpload").size()), inicjacje);
        return inicjacje;
    }
    int pytaniaBramki() const { return int(zadaniaBramki(edek() ? "requestUPO" : "/api/Storage/Status/").size()); }
    int wysylki() const { return wczesniejWysylki + wysylkiBramki(); }
    int pytania() const { return wczesniejPytania + pytaniaBramki(); }
    bool wstrzymane() const
    {
        for (const nlohmann::json &j : bramka->dziennik())
            if (j.contains("stalled"))
                return true;
        return false;
    }
    QString pierwszyRef() const
    {
        if (edek()) {
            // the gateway's reference: the digest of the signed document it took
            const auto w = zadaniaBramki("sendDocument");
            return w.empty() ? QString()
                             : QString::fromLatin1(QCryptographicHash::hash(QByteArray::fromBase64(QByteArray::fromStdString(
                                                                                w[0].value("document_b64", ""))),
                                                                            QCryptographicHash::Md5)
                                                       .toHex());
        }
        const auto w = zadaniaBramki("/api/Storage/FinishUpload");
        return w.empty() ? QString() : QString::fromStdString(w[0]["json"].value("ReferenceNumber", ""));
    }

    // The row's filing as another station reads it.
    vimo::testing::ZajecieWiersza wiersz()
    {
        db::Connection c(params);
        c.open();
        return vimo::testing::zajecieWiersza(c, "vat7", GetParam().id);
    }
    int status() { return wiersz().status; }
    // The row's status as another station's VAT-7 list shows it, its note after it.
    QString notaListy()
    {
        db::Connection c(params);
        c.open();
        for (const vat7::WierszListyV7 &w : vat7::wczytajListe(c, vat7::okresDeklaracji(edek() ? 2019 : 2023, 3, true)))
            if (w.id == GetParam().id)
                return w.statusListy();
        return QStringLiteral("(no row %1 in the list)").arg(GetParam().id);
    }
    QString ref() { return wiersz().ref; }
    UwagaWiersza uwaga() { return wczytajUwage(f, QStringLiteral("vat7"), GetParam().id); }

    // The claim's alive time put back past the lock window: its station
    // has not renewed it since (it died).
    void postarzZajecie()
    {
        f.execute("UPDATE vat7 SET wysyla_zywy = DATEADD(-60 SECOND TO CURRENT_TIMESTAMP) WHERE id = ?",
                  {db::Value(GetParam().id)});
    }

    // S1's send went out unanswered (its claim `z`): F6 on either station
    // asks first, and by default sends nothing more than the one send.
    void pytajaObieNieWysylajac(const vimo::testing::ZajecieWiersza &z)
    {
        const QString folder = QString::fromLatin1(GetParam().folder);
        for (const int kto : {1, 2}) {
            SCOPED_TRACE(kto);
            const QString opis = QStringLiteral("Program posto na stanowisku S1 (ID=1) (") + z.kiedy
                                 + QStringLiteral(") wysłał dokument i nie otrzymał odpowiedzi bramki: dokument mógł "
                                                  "dotrzeć do bramki ministerstwa. Folder roboczy wysyłki: ")
                                 + (kto == 1 ? folderStacji(1) + u'/' + folder
                                             : folder + QStringLiteral(" (w folderze danych tamtego stanowiska)"))
                                 + u'.';
            EXPECT_EQ(linie(uruchom(kto)), nieWyslanoBezZgody(opis)) << klikacz();
            EXPECT_EQ(wysylki(), 1);
        }
    }

    static QString zajeteText(int nr)
    {
        return QStringLiteral("KOMUNIKAT: Ten dokument wysyła teraz stanowisko S") + QString::number(nr) + QStringLiteral(" (ID=")
               + QString::number(nr) + QStringLiteral("). Poczekaj na koniec jego wysyłki.");
    }

    std::string plik;
    db::ConnectParams params;
    db::Connection f;
    QTemporaryDir kat;
    std::vector<std::unique_ptr<QProcess>> procesy;
    std::unique_ptr<uslugitest::Standin> bramka;
    std::unique_ptr<uslugitest::SrodowiskoPosto> srodowisko;
    QString folderPierwszej;
    int wczesniejWysylki = 0;
    int wczesniejPytania = 0;
};

} // namespace

// F6 on two stations 0 ms, 300 ms and 3 s apart, the first's posto still
// waiting on the receipt the gateway holds: one send reaches the gateway;
// the other station is told who files it, and once the filing ended (its
// posto gone before the receipt) its F6 only asks, on the first reference,
// and so does the first station's, whose folder still waits for the receipt.
TEST_P(StacjeWysylki, TwoStationsPressingF6SendOnce)
{
    for (const int odstep : {0, 300, 3000}) {
        SCOPED_TRACE(odstep);
        odNowa();
        nowaBramka(1);
        QProcess *a = f6(1);
        if (odstep > 0)
            QThread::msleep(odstep);
        QProcess *b = f6(2);
        // the one that lost ends at once; the winner's posto waits
        ASSERT_NO_FATAL_FAILURE(
            czekaj([&] { return skonczony(a) || skonczony(b); }, "one station's F6 to be refused"));
        const bool wygralA = !skonczony(a);
        const int zwyciezca = wygralA ? 1 : 2;
        const QStringList odmowa = linie(koniec(wygralA ? b : a));
        // (the row at 4 or, once the winner's posto has its reference, 14)
        ASSERT_EQ(odmowa.size(), 2) << odmowa.join(u'\n').toStdString();
        EXPECT_EQ(odmowa[0], zajeteText(zwyciezca));
        EXPECT_TRUE(odmowa[1] == u"STATUS: 4" || odmowa[1] == u"STATUS: 14") << odmowa[1].toStdString();
        ASSERT_NO_FATAL_FAILURE(czekaj([&] { return wstrzymane() && status() == 14; },
                                       "the winner's receipt question held by the gateway and its reference in the row"));
        const QString pierwszy = pierwszyRef();
        EXPECT_EQ(ref(), pierwszy);
        EXPECT_EQ(wysylki(), 1) << klikacz();
        // while posto waits no reason of a posto that ended stands beside the row
        EXPECT_EQ(uwaga().powod, QString());
        // the winner's filing ends: its posto gone before the receipt
        const std::vector<pid_t> posto = postoStacji(zwyciezca);
        ASSERT_EQ(posto.size(), 1u);
        ::kill(posto[0], SIGKILL);
        EXPECT_EQ(linie(koniec(wygralA ? a : b)), zakonczony(postoPrzedUpo(edeklaracja(GetParam())), 14));
        EXPECT_EQ(uwaga().powod, kPrzedOdpowiedzia);
        EXPECT_EQ(wiersz().stan, 0);
        // the other station's F6 afterwards only asks, on the first reference
        EXPECT_EQ(linie(uruchom(wygralA ? 2 : 1)), zakonczony(postoZakonczony(GetParam()), 16)) << klikacz();
        EXPECT_EQ(wysylki(), 1);
        EXPECT_EQ(pytania(), 2);
        EXPECT_EQ(ref(), pierwszy);
        // and the first's, whose folder never got the receipt, asks too
        EXPECT_EQ(linie(uruchom(zwyciezca)), zakonczony(postoZakonczony(GetParam()), 16)) << klikacz();
        EXPECT_EQ(wysylki(), 1);
        EXPECT_EQ(pytania(), 3);
        EXPECT_EQ(ref(), pierwszy);
    }
}

// The program killed while posto waits for the receipt the gateway holds
// (posto killed too, left to end at its own bound, or closed meanwhile),
// started again: F6 on the same station, or from a second data folder,
// while the receipt question still fails leaves the row at 14 with the
// first reference and sends nothing again; with the gateway answering, a
// later F6 reaches 16 on that reference.
TEST_P(StacjeWysylki, TheProgramKilledWhilePostoWaitsIsNeverSentAgain)
{
    for (const KoniecPosto jak : {KoniecPosto::zabity, KoniecPosto::termin, KoniecPosto::zamkniety}) {
        for (const int kto : {1, 2}) {
            const bool zabity = jak == KoniecPosto::zabity;
            SCOPED_TRACE(std::string(nazwaKonca(jak)) + ", F6 on station " + std::to_string(kto));
            odNowa();
            nowaBramka(1, jak == KoniecPosto::termin ? kCisza : 0);
            Opcje o;
            o.bezUpo = jak == KoniecPosto::termin;
            o.zamknij = jak == KoniecPosto::zamkniety;
            QProcess *a = f6(1, o);
            // posto held still from its question on, so that it ends only once the program is dead
            ASSERT_NO_FATAL_FAILURE(czekaj([&] { return wstrzymane(); }, "posto's receipt question held by the gateway"));
            const std::vector<pid_t> posto = postoStacji(1);
            ASSERT_EQ(posto.size(), 1u) << klikacz();
            ::kill(posto[0], SIGSTOP);
            ASSERT_NO_FATAL_FAILURE(czekaj([&] { return status() == 14; }, "the reference recorded while posto waits"));
            const QString pierwszy = pierwszyRef();
            ASSERT_FALSE(pierwszy.isEmpty());
            EXPECT_EQ(ref(), pierwszy);
            EXPECT_EQ(uwaga().powod, QString());
            ::kill(pid_t(a->processId()), SIGKILL);
            a->waitForFinished(10000);
            if (jak == KoniecPosto::zamkniety)
                zamknijPosto(1);
            ::kill(posto[0], zabity ? SIGKILL : SIGCONT);
            ASSERT_NO_FATAL_FAILURE(
                czekaj([&] { return postoStacji(1).empty(); }, "the killed program's posto to end"));
            EXPECT_EQ(status(), 14);
            EXPECT_EQ(ref(), pierwszy);
            EXPECT_EQ(wysylki(), 1) << klikacz();
            EXPECT_EQ(pytania(), 1);

            if (kto == 2) {
                // the dead station's claim is fresh yet: it is named
                EXPECT_EQ(linie(uruchom(2)), (QStringList{zajeteText(1), QStringLiteral("STATUS: 14")}));
                // past the lock window: a filing the gateway took is only asked about
                postarzZajecie();
            }
            // started again, the receipt question fails (the gateway answers 503)
            nowaBramka(0, 0, true);
            EXPECT_EQ(linie(uruchom(kto)), zakonczony(postoZakonczony(GetParam()), 14)) << klikacz();
            EXPECT_EQ(wysylki(), 1);
            EXPECT_EQ(pytania(), 2);
            EXPECT_EQ(ref(), pierwszy);
            // why it waits, as every station reads it beside the status,
            // whichever station asked: the gateway's last code with it (the
            // e-declaration's send answered 300; the JPK upload gives none)
            EXPECT_EQ(uwaga().tekst(), (edek() ? QStringLiteral("[300] ") : QString())
                                           + QStringLiteral("Nie pobrano UPO (dokument wysłany, czeka na UPO): ")
                                           + (edek() ? QStringLiteral("Błąd zapytania o UPO: nieprawidłowa odpowiedź "
                                                                      "bramki (HTTP 503)")
                                                     : QStringLiteral("Usługa chwilowo niedostępna (HTTP 503)")));
            // the gateway answers
            nowaBramka(0);
            EXPECT_EQ(linie(uruchom(kto)), zakonczony(postoZakonczony(GetParam()), 16)) << klikacz();
            EXPECT_EQ(wysylki(), 1);
            EXPECT_EQ(pytania(), 3);
            EXPECT_EQ(ref(), pierwszy);
            EXPECT_EQ(uwaga().powod, QString());
            // the filing has ended: the row is nobody's
            EXPECT_EQ(wiersz().stan, 0);
        }
    }
}

// The program killed before the row learnt the reference (it was held
// still from posto's start): the folder of the station that began it says
// the gateway took the document, the row is still at 4. A second station's
// F6 is told the filing may have reached the gateway and sends nothing;
// F6 on the first only asks, on the document as it was sent.
TEST_P(StacjeWysylki, AFolderTheGatewayTookIsOnlyAskedAbout)
{
    odNowa();
    nowaBramka(1);
    QProcess *a = f6(1);
    std::vector<pid_t> posto;
    ASSERT_NO_FATAL_FAILURE(czekaj([&] { return !(posto = postoStacji(1)).empty(); }, "the station to start posto"));
    ::kill(pid_t(a->processId()), SIGSTOP);
    ASSERT_NO_FATAL_FAILURE(czekaj([&] { return wstrzymane(); }, "posto's receipt question held by the gateway"));
    ::kill(pid_t(a->processId()), SIGKILL);
    a->waitForFinished(10000);
    ::kill(posto[0], SIGKILL);
    EXPECT_EQ(status(), 4);
    EXPECT_EQ(ref(), QString());
    EXPECT_EQ(wysylki(), 1);
    const QString folder = kat.filePath(QStringLiteral("stacja1/") + QString::fromLatin1(GetParam().folder));
    const QString xml = folder + (edek() ? QStringLiteral("/deklaracja.xml") : QStringLiteral("/JPK.XML"));
    const QByteArray wyslany = czytaj(xml);
    ASSERT_FALSE(wyslany.isEmpty());

    postarzZajecie();
    EXPECT_EQ(linie(uruchom(2)), nieWyslanoBezZgody(opisNiezakonczonej(wiersz().kiedy, QString::fromLatin1(GetParam().folder))));
    EXPECT_EQ(wysylki(), 1);

    EXPECT_EQ(linie(uruchom(1)), zakonczony(postoZakonczony(GetParam()), 16)) << klikacz();
    EXPECT_EQ(wysylki(), 1);
    EXPECT_EQ(pytania(), 2);
    // the document as it was sent, never built anew
    EXPECT_EQ(czytaj(xml), wyslany);
    EXPECT_EQ(ref(), pierwszyRef());
}

// A filing whose answer posto could not write may have reached the
// gateway (the first station's data folder struck the moment the gateway
// took the document: a full file system of its own, or read-only folders),
// and so may one begun on a station that died before the gateway's
// reference was known: F6 anywhere tells the bookkeeper so and sends nothing
// unless they say so explicitly.
TEST_P(StacjeWysylki, AnUnfinishedFilingIsSentOnlyOnTheBookkeepersWord)
{
    vimo::testing::OdpowiedzBezZapisu dysk(kat.filePath("zapas"));
    if (!dysk.powod().empty())
        GTEST_SKIP() << dysk.powod();
    folderPierwszej = dysk.folder();
    nowaBramka(0, 0, false, {{"on_take", {{dysk.poPrzyjeciu().first, dysk.poPrzyjeciu().second}}}});
    EXPECT_EQ(linie(uruchom(1)), zakonczony(bezZapisuPosto() + QString::fromUtf8(GetParam().nieWyslano), 4)) << klikacz();
    ASSERT_EQ(wysylki(), 1);
    // the bookkeeper frees the disk; the gateway strikes nothing more
    dysk.zwolnij();
    nowaBramka(0, 0, true);
    // as every station reads it: sent, its reference unknown
    const vimo::testing::ZajecieWiersza z = wiersz();
    EXPECT_EQ(z.status, 4);
    EXPECT_EQ(z.ref, QString());
    EXPECT_EQ(z.stan, int(StanWysylki::bezNumeru));
    EXPECT_EQ(z.komp, 1);
    EXPECT_EQ(uwaga().powod, bezZapisuPosto());
    const QString folder = QString::fromLatin1(GetParam().folder);
    for (const int kto : {1, 2}) {
        SCOPED_TRACE(kto);
        const QString opis = vimo::testing::opisBezNumeru(
            QStringLiteral("S1 (ID=1)"), z,
            kto == 1 ? folderStacji(1) + u'/' + folder : folder + QStringLiteral(" (w folderze danych tamtego stanowiska)"));
        EXPECT_EQ(linie(uruchom(kto)), nieWyslanoBezZgody(opis));
        EXPECT_EQ(wysylki(), 1);
    }
    // the first station's working folder lost meanwhile: the question says it is gone
    ASSERT_TRUE(QDir(folderStacji(1) + u'/' + folder).removeRecursively());
    EXPECT_EQ(linie(uruchom(1)),
              nieWyslanoBezZgody(vimo::testing::opisBezNumeru(
                  QStringLiteral("S1 (ID=1)"), z,
                  folderStacji(1) + u'/' + folder + QStringLiteral(" (tego foldera wysyłki nie ma już na tym stanowisku)"))));
    EXPECT_EQ(wysylki(), 1);

    // a station that died before the reference was known, its claim past the window
    f.execute("UPDATE vat7 SET wysyla_stan = 1, wysyla_komp = 1, wysyla_stacja = 'S1', wysyla_zywy = CURRENT_TIMESTAMP "
              "WHERE id = ?",
              {db::Value(GetParam().id)});
    postarzZajecie();
    EXPECT_EQ(linie(uruchom(2)), nieWyslanoBezZgody(opisNiezakonczonej(wiersz().kiedy, folder)));
    EXPECT_EQ(wysylki(), 1);

    // the bookkeeper's explicit word: sent (its receipt question fails)
    Opcje tak;
    tak.tak = true;
    const QString t = uruchom(2, tak);
    EXPECT_TRUE(t.endsWith(QStringLiteral("STATUS: 14\n"))) << t.toStdString() << klikacz();
    EXPECT_EQ(wysylki(), 2);
    EXPECT_EQ(wiersz().stan, 0);
}

// How the first station's attempt failed.
enum class PierwszaProba {
    odmowa,  // the gateway answered the send 503: it took nothing
    cisza,   // the send (sendDocument, FinishUpload) read whole and never
             // answered until posto's own bound
    odrzucona,  // taken, and refused by the gateway's status (the
                // e-declaration's 408, the JPK file's 409)
};

// Station S1's F6 fails (the gateway refuses the send, or reads it whole and
// never answers), S2 then files the row (to 16, or to 14 waiting for the
// receipt); S1's old working folder, answering no to every question, sends
// nothing again: the firm database decides, and S1 only asks for the
// receipt with S2's reference. An unanswered send is no proof that nothing
// was sent: F6 on either station first asks, and by default sends nothing.
TEST_P(StacjeWysylki, AFailedAttemptsFolderNeverSendsARowFiledSince)
{
    for (const PierwszaProba proba : {PierwszaProba::odmowa, PierwszaProba::cisza, PierwszaProba::odrzucona}) {
        for (const int koniecS2 : {16, 14}) {
            if (proba == PierwszaProba::odrzucona && koniecS2 == 14)
                continue;
            SCOPED_TRACE(std::string(proba == PierwszaProba::odmowa  ? "503 on the send"
                                     : proba == PierwszaProba::cisza ? "a silent send"
                                                                     : "a refusing status")
                         + ", S2 files to " + std::to_string(koniecS2));
            odNowa();
            const bool cisza = proba == PierwszaProba::cisza;
            QString pierwszaWysylka;
            nlohmann::json skrypt;
            if (cisza)
                skrypt["stall"] = wstrzymanaWysylka();
            else if (proba == PierwszaProba::odrzucona && edek())
                skrypt["gate_status"] = "408";
            else if (proba == PierwszaProba::odrzucona)
                skrypt["status_script"] = {409};
            else if (edek())
                skrypt["gate_http"] = 503;
            else
                skrypt["finish_status"] = 503;
            nowaBramka(0, cisza ? kCisza : 0, false, skrypt);
            const QStringList s1 = linie(uruchom(1));
            ASSERT_EQ(wysylki(), 1) << klikacz();
            // (the e-declaration's reference only once the gateway answered the send)
            if (!edek() || proba == PierwszaProba::odrzucona)
                pierwszaWysylka = pierwszyRef();
            const vimo::testing::ZajecieWiersza z1 = wiersz();
            const QString folder = QString::fromLatin1(GetParam().folder);
            if (cisza) {
                // sent, its answer unknown: the claim says so on every station
                const QString bezOdp = bezOdpowiedziBramki();
                EXPECT_EQ(s1, zakonczony(bezOdp + QString::fromUtf8(GetParam().nieWyslano), 4)) << klikacz();
                const vimo::testing::ZajecieWiersza z = wiersz();
                EXPECT_EQ(z.stan, int(StanWysylki::bezOdpowiedzi));
                EXPECT_TRUE(uwaga().powod.startsWith(bezOdp)) << uwaga().powod.toStdString();
                // (the JPK upload's status cannot be had either: the bookkeeper is asked)
                nowaBramka(0, 0, true);
                ASSERT_NO_FATAL_FAILURE(pytajaObieNieWysylajac(z));
            } else {
                // a refusal proves that nothing was taken: the row is free
                EXPECT_EQ(wiersz().stan, 0) << s1.join(u'\n').toStdString();
                EXPECT_LE(status(), 13);
            }
            // S2 files the row (the bookkeeper's explicit word after a send left
            // unanswered; the JPK upload asked of the gateway first, which never
            // finished it, or cannot say)
            nowaBramka(0, 0, koniecS2 == 14,
                       cisza && !edek() ? statusWysylki(pierwszaWysylka, {100}) : nlohmann::json{});
            Opcje tak;
            tak.tak = cisza;
            const QString s2 = uruchom(2, tak);
            ASSERT_TRUE(s2.endsWith(QStringLiteral("STATUS: ") + QString::number(koniecS2) + u'\n'))
                << s2.toStdString() << klikacz();
            ASSERT_EQ(wysylki(), 2);
            const QString refS2 = pierwszyRef();
            ASSERT_FALSE(refS2.isEmpty());
            EXPECT_EQ(ref(), refS2);
            EXPECT_EQ(wiersz().stan, 0);
            // the first attempt's end stays in the row's history beside the
            // filing S2 made, as another station reads it
            const QStringList h = historia();
            const QString numerS1 = QStringLiteral(", nr ref. ") + (pierwszaWysylka.isEmpty() ? QStringLiteral("?") : pierwszaWysylka)
                                    + QStringLiteral(": ");
            QString wpis;
            if (proba == PierwszaProba::odrzucona)
                wpis = numerS1 + (edek() ? QStringLiteral("[408] Dokument w trakcie przetwarzania, sprawdź wynik następnej "
                                                          "weryfikacji dokumentu")
                                         : QStringLiteral("[409] Opis statusu 409"));
            else if (proba == PierwszaProba::odmowa && !edek())
                wpis = numerS1 + QStringLiteral("[HTTP 503] Usługa chwilowo niedostępna (HTTP 503)");
            else if (cisza && !edek() && koniecS2 == 16)
                wpis = numerS1 + QStringLiteral("[100] bramka nie ma zakończonej wysyłki o tym numerze (Opis statusu 100)");
            else if (cisza)
                wpis = numerS1 + QStringLiteral("wynik wysyłki ze stanowiska S1 (ID=1) (") + z1.kiedy
                       + QStringLiteral(") nieznany, dokument mógł dotrzeć do bramki ministerstwa");
            if (!wpis.isEmpty()) {
                ASSERT_EQ(h.size(), 1) << h.join(u'\n').toStdString();
                EXPECT_TRUE(h[0].endsWith(wpis)) << h[0].toStdString() << "\nexpected the end: " << wpis.toStdString();
                EXPECT_EQ(h[0].startsWith(QStringLiteral("Wysłano bez odpowiedzi bramki, wysłano ponownie: ")),
                          cisza && (edek() || koniecS2 == 14));
            }

            // S1's next F6, its old folder still there, answering no
            nowaBramka(0);
            const int pytaniaPrzed = pytania();
            EXPECT_EQ(linie(uruchom(1)), zakonczony(postoZakonczony(GetParam()), 16)) << klikacz();
            EXPECT_EQ(wysylki(), 2) << klikacz();
            EXPECT_EQ(ref(), refS2);
            if (koniecS2 == 14) {
                // only asked for the receipt, by S2's reference
                EXPECT_EQ(pytania(), pytaniaPrzed + 1);
                const auto pytaniaS1 = zadaniaBramki(edek() ? "requestUPO" : "/api/Storage/Status/");
                ASSERT_EQ(pytaniaS1.size(), 1u);
                if (edek())
                    EXPECT_EQ(QString::fromStdString(pytaniaS1[0]["fields"].value("refId", "")), refS2);
                else
                    EXPECT_TRUE(QString::fromStdString(pytaniaS1[0].value("path", "")).endsWith(refS2));
            }
            // the attempt's folder set aside beside the filing's
            const QFileInfo roboczy(folderStacji(1) + u'/' + folder);
            EXPECT_FALSE(roboczy.dir().entryList({roboczy.fileName() + QStringLiteral("_Err_*")}, QDir::Dirs).isEmpty());
            EXPECT_EQ(wiersz().stan, 0);
        }
    }
}

// posto killed while the gateway holds its send, the program alive: the
// document may have reached the gateway, and F6 on either station asks
// first, by default sending nothing.
TEST_P(StacjeWysylki, APostoKilledWhileSendingMayHaveSent)
{
    odNowa();
    nowaBramka(0, 0, false, {{"stall", wstrzymanaWysylka()}});
    QProcess *a = f6(1);
    ASSERT_NO_FATAL_FAILURE(czekaj([&] { return wstrzymane(); }, "posto's send held by the gateway"));
    const std::vector<pid_t> posto = postoStacji(1);
    ASSERT_EQ(posto.size(), 1u) << klikacz();
    ::kill(posto[0], SIGKILL);
    EXPECT_EQ(linie(koniec(a)), zakonczony(postoPodczasWysylki(edeklaracja(GetParam())) + QString::fromUtf8(GetParam().nieWyslano), 4)) << klikacz();
    const vimo::testing::ZajecieWiersza z = wiersz();
    EXPECT_EQ(z.stan, int(StanWysylki::bezOdpowiedzi));
    EXPECT_EQ(uwaga().powod, postoPodczasWysylki(edeklaracja(GetParam())));
    EXPECT_EQ(wysylki(), 1);
    nowaBramka(0, 0, true);
    ASSERT_NO_FATAL_FAILURE(pytajaObieNieWysylajac(z));
}

// posto closed by the bookkeeper while the gateway holds its send (the
// request had reached it): the close cancels the transfer, the document may
// have been taken, and F6 on either station asks first, by default sending
// nothing.
TEST_P(StacjeWysylki, APostoClosedWhileSendingMayHaveSent)
{
    odNowa();
    nowaBramka(0, 0, false, {{"stall", wstrzymanaWysylka()}});
    Opcje zamknij;
    zamknij.zamknij = true;
    QProcess *a = f6(1, zamknij);
    ASSERT_NO_FATAL_FAILURE(czekaj([&] { return wstrzymane(); }, "posto's send held by the gateway"));
    zamknijPosto(1);
    const QStringList s1 = linie(koniec(a));
    EXPECT_EQ(s1, zakonczony(bezOdpowiedziBramki() + QString::fromUtf8(GetParam().nieWyslano), 4)) << klikacz();
    EXPECT_TRUE(wstrzymane()) << klikacz();
    // the window said so before it went
    EXPECT_TRUE(czytaj(kat.filePath("klikacz1.txt"))
                    .contains("okno: Uwaga Wysyłanie przerwano po wysłaniu dokumentu do bramki: mógł on do niej dotrzeć. "
                              "Nie zostanie wysłany ponownie bez Twojej decyzji."))
        << klikacz();
    const vimo::testing::ZajecieWiersza z = wiersz();
    EXPECT_EQ(z.stan, int(StanWysylki::bezOdpowiedzi));
    EXPECT_EQ(wysylki(), 1);
    nowaBramka(0, 0, true);
    ASSERT_NO_FATAL_FAILURE(pytajaObieNieWysylajac(z));
}

// The program killed while its posto waits on the gateway (posto left
// running), started again: F6 on that folder says posto still works it and
// starts no second one; once that posto has ended, F6 goes on with the
// filing by the reference it recorded.
TEST_P(StacjeWysylki, APostoLeftByAKilledProgramKeepsItsFolder)
{
    odNowa();
    nowaBramka(1);
    QProcess *a = f6(1);
    ASSERT_NO_FATAL_FAILURE(czekaj([&] { return wstrzymane() && status() == 14; },
                                   "posto's receipt question held by the gateway and its reference in the row"));
    // another station's list, while S1 asks for the receipt
    const QString wToku = nazwaStatusu(14) + QStringLiteral(" – wysłane, czeka na UPO – pyta stanowisko S1 (ID=1) (");
    EXPECT_TRUE(notaListy().startsWith(wToku)) << notaListy().toStdString();
    ::kill(pid_t(a->processId()), SIGKILL);
    a->waitForFinished(10000);
    const std::vector<pid_t> posto = postoStacji(1);
    ASSERT_EQ(posto.size(), 1u) << klikacz();
    // nothing renews the claim since: broken off, on every station
    f.execute("UPDATE vat7 SET wysyla_zywy = DATEADD(-120 SECOND TO CURRENT_TIMESTAMP) WHERE id = ?",
              {db::Value(GetParam().id)});
    const QString przerwana = QStringLiteral("wysłane, czeka na UPO – pytanie o UPO przerwane na stanowisku S1 (ID=1) (")
                              + wiersz().kiedy + u')';
    EXPECT_EQ(notaListy(), nazwaStatusu(14) + QStringLiteral(" – ") + przerwana);
    {
        db::Connection c(params);
        c.open();
        EXPECT_EQ(uwagaZZajeciem(c, QStringLiteral("vat7"), GetParam().id).tekst(), przerwana);
    }
    const QString folder = folderStacji(1) + u'/' + QString::fromLatin1(GetParam().folder);
    EXPECT_EQ(linie(uruchom(1)),
              (QStringList{QStringLiteral("KOMUNIKAT: ") + postoPracuje(long(posto[0]), folder), QStringLiteral("STATUS: 14")}));
    EXPECT_EQ(postoStacji(1), posto);
    EXPECT_EQ(wysylki(), 1);
    // that posto ends; F6 asks for the receipt of the first send
    ::kill(posto[0], SIGKILL);
    ASSERT_NO_FATAL_FAILURE(czekaj([&] { return postoStacji(1).empty(); }, "the left posto to end"));
    postarzZajecie();
    nowaBramka(0);
    EXPECT_EQ(linie(uruchom(1)), zakonczony(postoZakonczony(GetParam()), 16)) << klikacz();
    EXPECT_EQ(wysylki(), 1);
    // ended: the list says nothing more than its status
    EXPECT_EQ(notaListy().trimmed(), nazwaStatusu(16));
}

namespace {

// How S1's upload went unanswered once FinishUpload had reached the gateway.
enum class KoniecWysylki {
    cisza,         // never answered: posto's own bound of a silent server
    zamkniety,     // posto closed by the bookkeeper while it waits
    zabity,        // posto killed while it waits, the program alive
    programZabity  // the program killed, and its posto
};
// What the gateway answers when asked for that upload's status.
enum class StatusBramki {
    przetwarzana,  // 120, then 200 with the receipt
    przyjeta,      // 200 with the receipt
    brak           // 100: no finished upload of that reference
};
struct PytanieOWysylke
{
    KoniecWysylki koniec;
    int kto;  // the station whose F6 follows
    StatusBramki status;
};

std::string opisPytania(const PytanieOWysylke &p)
{
    static const char *const konce[] = {"unanswered", "posto closed", "posto killed", "program and posto killed"};
    static const char *const statusy[] = {"120 then 200", "200", "no finished upload"};
    return std::string(konce[int(p.koniec)]) + ", F6 on S" + std::to_string(p.kto) + ", the gateway answers "
           + statusy[int(p.status)];
}

} // namespace

// S1's JPK upload reaches FinishUpload and its answer never comes (posto's
// bound, posto closed or killed meanwhile, the program killed with it): the
// row keeps the reference InitUploadSigned gave, and the next F6 on either
// station asks the gateway by it before anything else, every question
// answered no. Taken (120, 200): the filing goes on by that reference, no
// second upload; never finished: a new upload at once, under the same
// claim, the first one's end in the row's history.
TEST_P(StacjeWysylki, AnUnansweredUploadIsAskedOfTheGatewayByItsReference)
{
    if (edek())
        GTEST_SKIP() << "an e-declaration's sendDocument has no reference before its answer: its question stays";
    const PytanieOWysylke przypadki[] = {
        {KoniecWysylki::cisza, 1, StatusBramki::przetwarzana},
        {KoniecWysylki::cisza, 2, StatusBramki::brak},
        {KoniecWysylki::zamkniety, 2, StatusBramki::przyjeta},
        {KoniecWysylki::zabity, 2, StatusBramki::przetwarzana},
        {KoniecWysylki::programZabity, 2, StatusBramki::przyjeta},
        {KoniecWysylki::programZabity, 1, StatusBramki::brak},
    };
    for (const PytanieOWysylke &p : przypadki) {
        SCOPED_TRACE(opisPytania(p));
        odNowa();
        nowaBramka(0, p.koniec == KoniecWysylki::cisza ? kCisza : 0, false, {{"stall", wstrzymanaWysylka()}});
        Opcje o;
        o.zamknij = p.koniec == KoniecWysylki::zamkniety;
        QProcess *a = f6(1, o);
        if (o.zamknij) {
            ASSERT_NO_FATAL_FAILURE(czekaj([&] { return wstrzymane() && !refWysylki().isEmpty(); },
                                           "S1's FinishUpload held by the gateway and its reference with the row"));
            zamknijPosto(1);
        }
        if (p.koniec == KoniecWysylki::zabity || p.koniec == KoniecWysylki::programZabity) {
            ASSERT_NO_FATAL_FAILURE(czekaj([&] { return wstrzymane() && !refWysylki().isEmpty(); },
                                           "S1's FinishUpload held by the gateway and its reference with the row"));
            const std::vector<pid_t> posto = postoStacji(1);
            ASSERT_EQ(posto.size(), 1u) << klikacz();
            if (p.koniec == KoniecWysylki::programZabity) {
                ::kill(pid_t(a->processId()), SIGKILL);
                a->waitForFinished(10000);
            }
            ::kill(posto[0], SIGKILL);
            ASSERT_NO_FATAL_FAILURE(czekaj([&] { return postoStacji(1).empty(); }, "S1's posto to end"));
            if (p.koniec == KoniecWysylki::programZabity)
                postarzZajecie();
        }
        if (p.koniec != KoniecWysylki::programZabity) {
            const QString t = koniec(a);
            ASSERT_TRUE(t.endsWith(QStringLiteral("STATUS: 4\n"))) << t.toStdString() << klikacz();
        }
        ASSERT_TRUE(wstrzymane()) << klikacz();
        const QString pierwszy = pierwszyRef();
        ASSERT_FALSE(pierwszy.isEmpty());
        // the reference InitUploadSigned gave, with the row on every station
        EXPECT_EQ(refWysylki(), pierwszy);
        EXPECT_EQ(status(), 4);
        EXPECT_EQ(ref(), QString());
        EXPECT_EQ(wysylki(), 1);

        const std::vector<int> kody = p.status == StatusBramki::przetwarzana ? std::vector<int>{120, 200}
                                      : p.status == StatusBramki::przyjeta   ? std::vector<int>{200}
                                                                             : std::vector<int>{100};
        nowaBramka(0, 0, false, statusWysylki(pierwszy, kody));
        const QStringList l = linie(uruchom(p.kto));
        const auto pytaniaS = zadaniaBramki("/api/Storage/Status/");
        ASSERT_FALSE(pytaniaS.empty()) << klikacz();
        // asked by that reference first
        EXPECT_TRUE(QString::fromStdString(pytaniaS[0].value("path", "")).endsWith(pierwszy));
        if (p.status == StatusBramki::brak) {
            // never finished: sent anew at once, without a question
            EXPECT_EQ(l, zakonczony(postoZakonczony(GetParam()), 16)) << klikacz();
            EXPECT_EQ(wysylki(), 2);
            EXPECT_EQ(ref(), QStringLiteral("REF-0501"));
            const QStringList h = historia();
            ASSERT_EQ(h.size(), 1) << h.join(u'\n').toStdString();
            EXPECT_TRUE(h[0].endsWith(QStringLiteral(", nr ref. ") + pierwszy
                                      + QStringLiteral(": [100] bramka nie ma zakończonej wysyłki o tym numerze (Opis "
                                                       "statusu 100)")))
                << h[0].toStdString();
        } else {
            const QString przyjeta = QStringLiteral("Bramka ministerstwa przyjęła wcześniejszą wysyłkę tego pliku (numer "
                                                    "referencyjny ")
                                     + pierwszy + QStringLiteral("): plik nie został wysłany ponownie.");
            EXPECT_EQ(l, zakonczony(przyjeta, p.status == StatusBramki::przyjeta ? 16 : 14)) << klikacz();
            EXPECT_EQ(wysylki(), 1);
            EXPECT_EQ(ref(), pierwszy);
            if (p.status == StatusBramki::przetwarzana) {
                // the other station goes on with it by that reference
                EXPECT_EQ(linie(uruchom(3 - p.kto)), zakonczony(postoZakonczony(GetParam()), 16)) << klikacz();
                EXPECT_EQ(wysylki(), 1);
                EXPECT_EQ(ref(), pierwszy);
            }
            EXPECT_EQ(historia(), QStringList());
        }
        // ended: the row is nobody's, and holds no upload under way
        EXPECT_EQ(wiersz().stan, 0);
        EXPECT_EQ(refWysylki(), QString());
    }
}

// S1's program killed while its posto waits on a send (sendDocument,
// FinishUpload) the gateway answers late; S2's F6 meanwhile files the row
// anew (a JPK upload found unfinished by its reference, an e-declaration on
// the bookkeeper's word). Then S1's posto gets its answer and the receipt of
// its own filing: the ministry holds two. S1's next F6 tells the bookkeeper
// so, with both references, keeps that receipt's folder (never set aside as
// a failed attempt) and puts the second filing into the row's history,
// which another station reads.
TEST_P(StacjeWysylki, ALateReceiptOfAnEarlierUploadIsASecondFiling)
{
    odNowa();
    const QString odpowiedz = kat.filePath(QStringLiteral("wysylka_odpowiedz"));
    nlohmann::json skrypt = statusWysylki(QStringLiteral("REF-0001"), {100, 200});
    skrypt.erase("ref_start");
    skrypt["stall"] = wstrzymanaWysylka();
    skrypt["stall"]["mode"] = "until";
    skrypt["stall"]["until"] = odpowiedz.toStdString();
    // (the e-declaration sent twice alike is two filings, each of its own number)
    skrypt["gate_ref_unique"] = true;
    nowaBramka(0, 0, false, skrypt);
    QProcess *a = f6(1);
    ASSERT_NO_FATAL_FAILURE(czekaj([&] { return wstrzymane() && (edek() || !refWysylki().isEmpty()); },
                                   "S1's send held by the gateway (a JPK upload's reference with the row)"));
    ASSERT_EQ(postoStacji(1).size(), 1u) << klikacz();
    // the program killed; its posto waits on
    ::kill(pid_t(a->processId()), SIGKILL);
    a->waitForFinished(10000);
    postarzZajecie();
    Opcje tak;
    tak.tak = edek();
    const QString s2 = uruchom(2, tak);
    ASSERT_TRUE(s2.endsWith(QStringLiteral("STATUS: 16\n"))) << s2.toStdString() << klikacz();
    const QString refS2 = ref();
    ASSERT_FALSE(refS2.isEmpty());
    // the gateway answers S1's send now: S1's posto takes the receipt of its own filing
    {
        QFile f(odpowiedz);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_NO_FATAL_FAILURE(czekaj([&] { return postoStacji(1).empty(); }, "S1's posto to end with its receipt"));
    const QString folder = folderStacji(1) + u'/' + QString::fromLatin1(GetParam().folder);
    ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("/upo.xml"))) << klikacz();
    const QString refS1 = czytajOdpowiedz(folder).szczegoly;
    ASSERT_FALSE(refS1.isEmpty());
    ASSERT_NE(refS1, refS2);
    EXPECT_EQ(wysylki(), 2);

    // S1's program started again
    const QString drugie = folder + QStringLiteral("_UPO_") + refS1;
    EXPECT_EQ(linie(uruchom(1)),
              zakonczony(QStringLiteral("UWAGA: ministerstwo ma drugie złożenie tej deklaracji. Wcześniejsza wysyłka (numer "
                                        "referencyjny ")
                             + refS1 + QStringLiteral(") została przyjęta obok złożenia o numerze referencyjnym ") + refS2
                             + QStringLiteral(" – jej UPO jest w folderze ") + drugie
                             + QStringLiteral(". Sprawdź, czy potrzebna jest korekta deklaracji."),
                         16))
        << klikacz();
    EXPECT_EQ(wysylki(), 2);
    EXPECT_EQ(ref(), refS2);
    // the receipt kept, never set aside as a failed attempt
    EXPECT_TRUE(QFileInfo::exists(drugie + QStringLiteral("/upo.xml")));
    const QFileInfo roboczy(folder);
    EXPECT_EQ(roboczy.dir().entryList({roboczy.fileName() + QStringLiteral("_Err_*")}, QDir::Dirs), QStringList());
    // both references in the history, as another station reads it, after
    // what became of S1's send when S2 filed
    const QStringList h = historia();
    ASSERT_EQ(h.size(), 2) << h.join(u'\n').toStdString();
    if (edek())
        EXPECT_TRUE(h[0].startsWith(QStringLiteral("Wysłano bez odpowiedzi bramki, wysłano ponownie: "))) << h[0].toStdString();
    else
        EXPECT_TRUE(h[0].endsWith(QStringLiteral(", nr ref. REF-0001: [100] bramka nie ma zakończonej wysyłki o tym "
                                                 "numerze (Opis statusu 100)")))
            << h[0].toStdString();
    EXPECT_TRUE(h[1].startsWith(QStringLiteral("Drugie złożenie w ministerstwie (przyjęte): "))) << h[1].toStdString();
    EXPECT_TRUE(h[1].endsWith(QStringLiteral(", nr ref. ") + refS1
                              + QStringLiteral(": UPO wcześniejszej wysyłki tego dokumentu, obok złożenia o numerze "
                                               "referencyjnym ")
                              + refS2 + QStringLiteral(": ministerstwo ma dwa złożenia tej deklaracji")))
        << h[1].toStdString();
    // the next F6 goes on with the row's own filing; the history holds it once
    EXPECT_EQ(linie(uruchom(1)), zakonczony(postoZakonczony(GetParam()), 16)) << klikacz();
    EXPECT_EQ(historia(), h);
    EXPECT_EQ(wysylki(), 2);
}

INSTANTIATE_TEST_SUITE_P(Sciezki, StacjeWysylki, ::testing::Values(kEdek, kJpk),
                         [](const ::testing::TestParamInfo<Sciezka> &i) { return std::string(i.param.nazwa); });
