// The gateway's answers that are not a receipt, end to end: a month's VAT-7
// with its records handed to the real posto (the one beside the program,
// its buttons pressed by the tests' plugin as the bookkeeper presses them),
// and the loopback stand-in answering as the gateway does when it refuses
// the upload (400), refuses the document after processing it (409, the
// reason in Details), has no receipt ready yet (120) or keeps the upload
// unanswered until posto gives up. For each: the row's status and note as
// another station reads them from the firm database, what the bookkeeper
// reads in the transmitter and in posto's window, that posto ends by itself
// once its window is closed, and a second send that reaches 16. A receipt
// that proves nothing keeps the row waiting with a note. A refused version goes aside and is built and sent
// anew; a filing waiting for its receipt is reopened and only asks for the
// receipt, which the stand-in's request log shows.

#include "vimo_qtest.h"
#include "utf7_testowe.h"

#include <ewidencja_v7.h>
#include <foldery_jpk.h>
#include <tform_ejpk.h>
#include <transmisja_jpk.h>

#include <deklaracje_v7.h>
#include <edycja_v7.h>
#include <stan_deklaracji.h>
#include <pola_wpisu.h>
#include <wysylka_v7.h>
#include <znaczniki_jpk.h>

#include <firma_wysylki.h>
#include <srodowisko_posto.h>
#include <uslugi_standin.h>

#include <odpowiedz_posto.h>
#include <upo_wiersza.h>
#include <vimo/db/db.h>

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vimo;

// named: the test programs are built in unity batches
namespace odmowy_bramki {

// One hand-off to posto against a stand-in answering as `bramka` says.
struct Przebieg
{
    jpk::StanOdpowiedzi stan;
    bool koniec = false;     // posto ended and its answer was read
    qint64 ms = 0;           // from the start to posto's end
    QString komunikat;       // the transmitter's message afterwards
    QString dziennik;        // the plugin's steps, posto's window text among them
    int wysylki = 0;         // uploads the stand-in saw
    int zapytania = 0;       // status questions the stand-in saw
};

class Firma : public vimo::testing::FirmaWysylki
{
public:
    Firma() : FirmaWysylki(5)
    {
        firma.email = QStringLiteral("biuro@example.com");
        dm.firma = firma;
    }

    // A small month: a sale and a purchase, the VAT-7 saved with its records.
    int miesiac(int rok, int mc)
    {
        jpk::setJpkAttrYear(rok);
        sprzedaz(rok, mc, "FV 1", "1000.00",
                 {QStringLiteral("Kupiec Sp. z o.o."), QStringLiteral("Łódź, Piotrkowska 1"), QStringLiteral("725-001-23-45")});
        zakup(rok, mc, "ZAK 1", "400.00", "92.00");
        return zapiszVat7(rok, mc, true, [&](vat7::ZapisV7 &z) { z.a.memo_jpk = ewidencja(rok, mc); });
    }

    QString ewidencja(int rok, int mc)
    {
        jpk::OpcjeEwidencjiV7 e;
        e.nip = firma.dane_listy.nip;
        return vat7::tekstJpkDoArkusza(QString::fromStdString(jpk::ewidencjaV7(f, rok, mc, e).tekst()));
    }

    // "Edycja [F4]" on the saved version `id` and "Zapisz [F9]", as the
    // VAT-7 screen prepares and saves it; the save's failure, empty when saved.
    QString zapiszPonownie(int id, int rok, int mc)
    {
        const vat7::OkresV7 o = vat7::okresDeklaracji(rok, mc, true);
        vat7::ZapisV7 z;
        z.id = id;
        z.okres = o;
        z.wersja = o.wersja.verdekl_obow;
        z.verdekl_edytowana = o.verdeklWiersza();
        vat7::EdycjaV7 e = vat7::przygotujEdycje(f, o, id, z.wersja, firma);
        z.k = e.d.k;
        z.a = e.d.a;
        z.zd = std::move(e.zd);
        z.a.nazwa_zu = firma.nazwa;
        z.a.memo_jpk = ewidencja(rok, mc);
        const refekt s = vat7::zapiszDeklaracje(f, z, firma, vat7::autorBiezacy());
        return s.ok ? QString() : s.text;
    }

    // czasBezczynnosci: the e-services' setting of how long posto waits on a
    // silent server, in seconds (0: as installed).
    // przygotowanie: the transmitter's line once it has read the row.
    Przebieg wyslij(int id, const QString &katalog, const nlohmann::json &bramka, int czasBezczynnosci = 0,
                    QString *przygotowanie = nullptr)
    {
        Przebieg p;
        // (the process's one gateway, its state anew for this hand-off)
        uslugitest::Standin &s = uslugitest::standinProcesu(bramka);
        const QString dom = katalog + QStringLiteral("/dom");
        QFile::remove(dom + QStringLiteral("/klikacz.txt"));
        uslugitest::SrodowiskoPosto sp(dom, s.origin(), QStringLiteral(VIMO_WTYCZKI));
        if (czasBezczynnosci > 0) {
            const QString ini = dom + QStringLiteral("/posto/fiskwire.dll.ini");
            std::string t = uslugitest::wczytajPlik(ini);
            t.insert(t.find("[Uslugi]\r\n") + 10, "CzasBezczynnosci=" + std::to_string(czasBezczynnosci) + "\r\n");
            uslugitest::zapiszPlik(ini, t);
        }
        jpk::UstawieniaTransmisji u;
        u.tabela = QStringLiteral("vat7");
        u.id = id;
        u.jaka_dekl = QStringLiteral("V7M");
        u.dekl = u.ewid = true;
        u.katalogProgramu = katalog + QStringLiteral("/program");
        u.programPosto = jpk::programPosto();
        u.firma = firma;
        jpk::TransmisjaJpk t(f, u);
        const bool gotowa = t.przygotuj();
        if (przygotowanie)
            *przygotowanie = t.komunikat();
        if (!gotowa) {
            p.komunikat = t.komunikat();
            return p;
        }
        const auto polaczenie =
            QObject::connect(&t, &jpk::TransmisjaJpk::zakonczono, [&](bool uruchomiono, const jpk::StanOdpowiedzi &st) {
            p.stan = st;
            p.koniec = uruchomiono;
        });
        QElapsedTimer czas;
        czas.start();
        t.uruchom();
        // the plugin gives up after a minute of steps; posto must end well before
        (void)QTest::qWaitFor([&] { return p.koniec || !t.trwa(); }, 75000);
        (void)QTest::qWaitFor([&] { return p.koniec; }, 20000);
        // a posto still running is ended with the run: that is no answer
        QObject::disconnect(polaczenie);
        p.ms = czas.elapsed();
        p.komunikat = t.komunikat();
        p.dziennik = sp.dziennik();
        p.wysylki = int(s.zadania("POST", "/api/Storage/InitUpload").size());
        p.zapytania = int(s.zadania("GET", "/api/Storage/Status/").size());
        return p;
    }

    int status(int id) { return f.queryValue("SELECT status FROM vat7 WHERE id = ?", {db::Value(id)}).toInt(); }

    // The row as another station's VAT-7 list reads it: a connection of its own.
    vat7::WierszListyV7 zDrugiejStacji(int id, int rok, int mc)
    {
        db::Connection druga = baza.connect();
        vat7::OkresV7 o;
        o.rok = rok;
        o.za_okres = mc;
        for (const vat7::WierszListyV7 &w : vat7::wczytajListe(druga, o))
            if (w.id == id)
                return w;
        return {};
    }
};

// the day a receipt of a send made now says it arrived
const std::string kDzis = vimo::testing::dzisiaj();

const std::string kUpoOdmowy = vimo::testing::upoTestowe("REF-0001", "JPK_V7M(2)_v1-0E.xsd", kDzis, "JPK_V7M");

// The filing's own receipt saying that the ministry did not accept the
// file, with two reasons, and how the row's note says it.
std::string upoNieprzyjete()
{
    std::string t = kUpoOdmowy;
    return t.replace(t.find("<Przyjeto>true</Przyjeto>"), 25,
                     "<Przyjeto>false</Przyjeto><Blad>Błąd weryfikacji: P_10 zawiera niedozwoloną wartość</Blad>"
                     "<Blad>Niezgodna suma kontrolna deklaracji</Blad>");
}
const QString kOdmowa = QStringLiteral("Ministerstwo nie przyjęło dokumentu: Błąd weryfikacji: P_10 zawiera "
                                       "niedozwoloną wartość; Niezgodna suma kontrolna deklaracji");

// One row of the receipt tables: the receipt the stand-in gives the first
// send, the row's status and note afterwards.
struct Pokwitowanie
{
    const char *nazwa;
    std::string upo;
    int status;
    QString uwaga;         // the row's note after the answer's code
    bool pozniej = false;  // a run answering 120 comes before the good receipt
};

// The receipt decides, not the answer's 200: a receipt that does not prove
// the filing keeps the row waiting with a note (shown without the gateway's
// 200), the body kept aside and with the row for every station, and the next
// run asks again; an answer without a receipt (120) stands beside the note
// and keeps both; a good receipt leaves nothing of the refused one. The
// filing's own receipt saying that the ministry did not accept the file
// ends the waiting (13), its folder set aside. Read over a second connection.
void sprawdzPokwitowania(const std::vector<Pokwitowanie> &przypadki)
{
    for (const auto &c : przypadki) {
        Firma fi;
        const int id = fi.miesiac(2024, 5);
        QVERIFY2(id > 0, c.nazwa);
        QTemporaryDir kat;
        const Przebieg p = fi.wyslij(id, kat.path(), {{"status_script", {200}}, {"upo", c.upo}});
        QVERIFY2(p.koniec, qPrintable(QString::fromLatin1(c.nazwa) + u'\n' + p.komunikat + u'\n' + p.dziennik));
        QCOMPARE(p.stan.status, c.status);
        QCOMPARE(fi.status(id), c.status);
        const vat7::WierszListyV7 druga = fi.zDrugiejStacji(id, 2024, 5);
        QCOMPARE(druga.status, c.status);
        QCOMPARE(druga.uwaga.powod, c.uwaga);
        const QString folder = p.stan.folder;
        if (c.status == 16) {
            QCOMPARE(uslugitest::wczytajPlik(folder + QStringLiteral("/upo.xml")), c.upo);
            QCOMPARE(druga.statusListy(), nazwaStatusu(16) + (c.uwaga.isEmpty() ? QString() : QStringLiteral(" – ") + c.uwaga));
            continue;
        }
        QCOMPARE(druga.uwaga.kod, 200);
        QCOMPARE(druga.statusListy(), nazwaStatusu(c.status) + QStringLiteral(" – ") + c.uwaga);
        db::Connection stacja = fi.baza.connect();
        QCOMPARE(wczytajUwage(stacja, QStringLiteral("vat7"), id).nieprzyjete.toStdString(), c.upo);
        QCOMPARE(p.stan.memo.value(1), QStringLiteral("Opis: ") + c.uwaga);
        QVERIFY2(p.dziennik.contains(c.uwaga), qPrintable(p.dziennik));
        // no receipt in the folder nor with the row, the body kept aside
        QVERIFY(!QFile::exists(folder + QStringLiteral("/upo.xml")));
        QCOMPARE(uslugitest::wczytajPlik(folder + QStringLiteral("/upo_nieprzyjete.xml")), c.upo);
        // the ministry's refusal: the folder goes aside, a corrected file is sent anew
        QCOMPARE(folder.contains(QStringLiteral("_Err_")), c.status == 13);
        if (c.status == 13)
            continue;
        const std::optional<UpoWiersza> zBazy = wczytajUpo(fi.f, QStringLiteral("vat7"), id);
        QVERIFY(zBazy && zBazy->ref == u"REF-0001" && zBazy->tekst.isEmpty());

        if (c.pozniej) {
            // not ready yet: the refused receipt and its note stay, the code beside them
            const Przebieg t = fi.wyslij(id, kat.path(), {{"status_script", {120}}});
            QVERIFY2(t.koniec, qPrintable(QString::fromLatin1(c.nazwa) + u'\n' + t.komunikat + u'\n' + t.dziennik));
            QCOMPARE(t.stan.status, 14);
            QCOMPARE(t.wysylki, 0);
            const QString zPozniejszym = c.uwaga + QStringLiteral(" (później: 120)");
            const vat7::WierszListyV7 trzecia = fi.zDrugiejStacji(id, 2024, 5);
            QCOMPARE(trzecia.status, 14);
            QCOMPARE(trzecia.uwaga.powod, zPozniejszym);
            QCOMPARE(trzecia.statusListy(), QStringLiteral("Oczekuje na potwierdzenie – ") + zPozniejszym);
            QCOMPARE(wczytajUwage(stacja, QStringLiteral("vat7"), id).nieprzyjete.toStdString(), c.upo);
        }

        // the next run asks again, and a receipt that proves it confirms the row
        const Przebieg d = fi.wyslij(id, kat.path(), {{"status_script", {200}}, {"upo", kUpoOdmowy}});
        QVERIFY2(d.koniec, qPrintable(QString::fromLatin1(c.nazwa) + u'\n' + d.komunikat + u'\n' + d.dziennik));
        QCOMPARE(d.stan.status, 16);
        QCOMPARE(d.wysylki, 0);
        QCOMPARE(fi.zDrugiejStacji(id, 2024, 5).uwaga.powod, QString());
        QCOMPARE(wczytajUwage(stacja, QStringLiteral("vat7"), id).nieprzyjete, QByteArray());
        QVERIFY(!QFile::exists(folder + QStringLiteral("/upo_nieprzyjete.xml")));
    }
}

// The receipt's fields of a JPK_V7M (2) of firm 526-025-02-74 sent now, bare
// as the test gateway gives it: `zamien` puts `na` in place of `co`.
const std::string kPola = "<NazwaPodmiotuPrzyjmujacego>Ministerstwo Finansów Test</NazwaPodmiotuPrzyjmujacego>"
                          "<NumerReferencyjny>REF-0001</NumerReferencyjny><SkrotDokumentu>QUJD</SkrotDokumentu>"
                          "<SkrotZlozonejStruktury>REVG</SkrotZlozonejStruktury>"
                          "<NazwaStrukturyLogicznej>JPK_V7M(2)_v1-0E.xsd</NazwaStrukturyLogicznej>"
                          "<DataWplyniecia>" + kDzis + "T10:15:07+02:00</DataWplyniecia>"
                          "<NIP1>5260250274</NIP1><KodUrzedu>1471</KodUrzedu>"
                          "<KodFormularza>JPK_V7M (2)</KodFormularza><Przyjeto>true</Przyjeto>";

std::string zamien(const std::string &co, const std::string &na)
{
    std::string t = "<Potwierdzenie>" + kPola + "</Potwierdzenie>";
    return t.replace(t.find(co), co.size(), na);
}

} // namespace odmowy_bramki

class OdmowyBramkiJpk : public QObject
{
    Q_OBJECT
private slots:
    void odmowaIDrugaWysylka()
    {
        struct Przypadek
        {
            const char *nazwa;
            nlohmann::json bramka;   // the stand-in's answers to the first send
            int status;              // the row's status afterwards
            QStringList memo;        // the transmitter's answer lines
            QStringList okno;        // what posto's window says of it
            int wysylki, zapytania;  // what reached the stand-in
            int kod;                 // the row's note: the answer's code
            QString uwaga;           // and its reason, empty for none
            int czasBezczynnosci = 0;
        };
        const QString powod = QStringLiteral("Błąd weryfikacji: element P_10 zawiera niedozwoloną wartość");
        const QString czas = QStringLiteral("Błąd połączenia HTTP: przekroczono czas oczekiwania na odpowiedź serwera");
        const QString przekierowanie = QStringLiteral("Usługa odrzuciła żądanie InitUploadSigned (HTTP 302)");
        const QString niedostepna = QStringLiteral("Usługa chwilowo niedostępna (HTTP 503)");
        const std::string nieprzyjete = odmowy_bramki::upoNieprzyjete();
        const QString odmowa = odmowy_bramki::kOdmowa;
        const Przypadek przypadki[] = {
            {"upload refused", {{"init_status", 400}, {"init_body", R"({"Message":"Nieprawidłowy podpis"})"}}, 6,
             {QStringLiteral("Status: HTTP 400"), QStringLiteral("Opis: Nieprawidłowy podpis")},
             {QStringLiteral("Błąd wysyłania:  Nieprawidłowy podpis")}, 1, 0, 0, QStringLiteral("Nieprawidłowy podpis")},
            // a redirect is a refused request, followed nowhere: the file never
            // reached the gateway, nothing waits for its receipt
            {"upload redirected",
             {{"init_status", 302}, {"init_body", ""}, {"location", "https://127.0.0.1:9/api/Storage/InitUploadSigned"}},
             6, {QStringLiteral("Status: HTTP 302"), QStringLiteral("Opis: ") + przekierowanie},
             {QStringLiteral("Błąd wysyłania:  ") + przekierowanie}, 1, 0, 0, przekierowanie},
            {"finish redirected", {{"finish_status", 307}, {"location", "https://127.0.0.1:9/api/Storage/FinishUpload"}}, 6,
             {QStringLiteral("Status: HTTP 307"), QStringLiteral("Opis: Usługa odrzuciła żądanie FinishUpload (HTTP 307)")},
             {QStringLiteral("Błąd wysyłania:  Usługa odrzuciła żądanie FinishUpload (HTTP 307)")}, 1, 0, 0,
             QStringLiteral("Usługa odrzuciła żądanie FinishUpload (HTTP 307)")},
            // the storage refusing a part is a refused request as well
            {"part redirected", {{"part_status", 302}, {"location", "https://127.0.0.1:9/api/Storage/PUT"}}, 6,
             {QStringLiteral("Status: HTTP 302"), QStringLiteral("Opis: Plik nie został przyjęty (HTTP 302)")},
             {QStringLiteral("Błąd wysyłania:  Plik nie został przyjęty (HTTP 302)")}, 1, 0, 0,
             QStringLiteral("Plik nie został przyjęty (HTTP 302)")},
            // "not now" at each step of the upload: a refused request as well,
            // the gateway's code (none yet) left as it was
            {"upload unavailable", {{"init_status", 503}, {"init_body", ""}}, 6,
             {QStringLiteral("Status: HTTP 503"), QStringLiteral("Opis: ") + niedostepna},
             {QStringLiteral("Błąd wysyłania:  ") + niedostepna}, 1, 0, 0, niedostepna},
            {"part unavailable", {{"part_status", 503}}, 6,
             {QStringLiteral("Status: HTTP 503"), QStringLiteral("Opis: ") + niedostepna},
             {QStringLiteral("Błąd wysyłania:  ") + niedostepna}, 1, 0, 0, niedostepna},
            {"finish unavailable", {{"finish_status", 503}}, 6,
             {QStringLiteral("Status: HTTP 503"), QStringLiteral("Opis: ") + niedostepna},
             {QStringLiteral("Błąd wysyłania:  ") + niedostepna}, 1, 0, 0, niedostepna},
            // refused for good: posto offers no second status question
            {"refused after processing", {{"status_script", {409}}, {"status_details", powod.toStdString()}}, 6,
             {QStringLiteral("Status: 409"), QStringLiteral("Opis: Opis statusu 409 [") + powod + u']'},
             {QStringLiteral("okno posto: Plik odrzucony przez serwer MF (status 409)\n"),
              QStringLiteral("Status tekst: Opis statusu 409 [") + powod + u']'},
             1, 1, 409, QStringLiteral("Opis statusu 409 [") + powod + u']'},
            {"receipt not ready", {{"status_script", {120}}}, 14,
             {QStringLiteral("Status: 120"), QStringLiteral("Opis: Opis statusu 120")},
             {QStringLiteral("NIE pobrano UPO")}, 1, 2, 120, QString()},
            // the filing's own receipt: the ministry did not accept the file,
            // for its reasons; nothing left to ask, posto offers no action
            {"not accepted by the ministry", {{"status_script", {200}}, {"upo", nieprzyjete}}, 13,
             {QStringLiteral("Status: 200"), QStringLiteral("Opis: ") + odmowa},
             {QStringLiteral("okno posto: Ministerstwo nie przyjęło dokumentu\n"), odmowa}, 1, 1, 200, odmowa},
            // posto's own reason: the status stays, the note says why
            {"upload unanswered", {{"stall", {{"path", "/api/Storage/InitUpload"}, {"mode", "silent"}, {"times", 1}}}}, 4,
             {QStringLiteral("Status: 0"), QStringLiteral("Opis: ") + czas},
             {QStringLiteral("Błąd wysyłania:  ") + czas}, 1, 0, 0, czas, 2},
        };
        for (const Przypadek &c : przypadki) {
            odmowy_bramki::Firma fi;
            const int id = fi.miesiac(2024, 5);
            QVERIFY2(id > 0, c.nazwa);
            QTemporaryDir kat;

            const odmowy_bramki::Przebieg p = fi.wyslij(id, kat.path(), c.bramka, c.czasBezczynnosci);
            QVERIFY2(p.koniec, qPrintable(QString::fromLatin1(c.nazwa) + u'\n' + p.komunikat + u'\n' + p.dziennik));
            // posto ended once its window was closed, not when the plugin gave up
            QVERIFY2(!p.dziennik.contains(QStringLiteral("koniec czasu")), qPrintable(p.dziennik));
            QVERIFY2(p.ms < 60000, qPrintable(QString::number(p.ms) + u'\n' + p.dziennik));
            QCOMPARE(p.komunikat, QStringLiteral("Program komunikacyjny Wyslo JPK (posto) został zakończony."));
            QCOMPARE(p.stan.status, c.status);
            QCOMPARE(fi.status(id), c.status);
            QVERIFY2(p.stan.zapisano, c.nazwa);
            QCOMPARE(p.stan.memo.mid(0, 2), c.memo);
            for (const QString &o : c.okno)
                QVERIFY2(p.dziennik.contains(o), qPrintable(QString::fromLatin1(c.nazwa) + u'\n' + p.dziennik));
            QCOMPARE(p.wysylki, c.wysylki);
            QCOMPARE(p.zapytania, c.zapytania);
            // a refused version goes aside, a filing waiting for its receipt stays
            QCOMPARE(p.stan.folder.contains(QStringLiteral("_Err_")), c.status < 14 && c.status != 4);
            // the reason is the row's, whichever station and folder
            const vat7::WierszListyV7 druga = fi.zDrugiejStacji(id, 2024, 5);
            QCOMPARE(druga.status, c.status);
            QCOMPARE(druga.uwaga.powod, c.uwaga);
            if (!c.uwaga.isEmpty()) {
                QCOMPARE(druga.uwaga.kod, c.kod);
                QCOMPARE(druga.statusListy(), druga.statusText().trimmed() + QStringLiteral(" – ")
                                                  + (c.kod && c.kod != 200 ? QStringLiteral("[%1] ").arg(c.kod) : QString())
                                                  + c.uwaga);
            } else {
                QCOMPARE(druga.statusListy(), druga.statusText());
            }
            // a receipt refused by the ministry is the row's, its body read from
            // the firm database on a station that has no working folder
            db::Connection stacja = fi.baza.connect();
            QCOMPARE(wczytajUwage(stacja, QStringLiteral("vat7"), id).nieprzyjete.toStdString(),
                     c.status == 13 ? nieprzyjete : std::string());
            // a request the service refused, as the JPK manager and "Status
            // deklaracji" read it from the folder on disk
            if (c.memo.value(0).startsWith(QStringLiteral("Status: HTTP "))) {
                QCOMPARE(jpk::statusFolderu(p.stan.folder), c.memo);
                const overview::Trec_dekl stan = overview::czytaj_deklaracje(stacja, fi.firma.id, rokres{2024, 5}, kat.path());
                QCOMPARE(overview::tekstStanu(stan, stan.dv7).stat, druga.statusListy());
            }
            if (c.status == 13) {
                QCOMPARE(druga.statusListy(), QStringLiteral("Błąd potwierdzenia – ") + odmowa);
                // "Status deklaracji" of the firm, read on that station
                const overview::Trec_dekl stan = overview::czytaj_deklaracje(stacja, fi.firma.id, rokres{2024, 5}, kat.path());
                QCOMPARE(overview::tekstStanu(stan, stan.dv7).stat, QStringLiteral("Błąd potwierdzenia – ") + odmowa);
                QCOMPARE(uslugitest::wczytajPlik(p.stan.folder + QStringLiteral("/upo_nieprzyjete.xml")), nieprzyjete);
                QVERIFY(!QFile::exists(p.stan.folder + QStringLiteral("/upo.xml")));
            }

            int stan = c.status;
            const QString odmowaWiersza = wczytajUwage(stacja, QStringLiteral("vat7"), id).tekst();
            if (c.status == 13) {
                // the corrected file sent and waiting: nothing of the refusal is
                // its record any more
                const odmowy_bramki::Przebieg t = fi.wyslij(id, kat.path(), {{"status_script", {120}}});
                QVERIFY2(t.koniec, qPrintable(QString::fromLatin1(c.nazwa) + u'\n' + t.komunikat + u'\n' + t.dziennik));
                QCOMPARE(t.stan.status, 14);
                QCOMPARE(t.wysylki, 1);
                const vat7::WierszListyV7 czeka = fi.zDrugiejStacji(id, 2024, 5);
                QCOMPARE(czeka.status, 14);
                QCOMPARE(czeka.uwaga.powod, QString());
                QCOMPARE(czeka.statusListy(), czeka.statusText());
                QCOMPARE(wczytajUwage(stacja, QStringLiteral("vat7"), id).nieprzyjete, QByteArray());
                stan = 14;
            }
            // the second send: a refused version is built and uploaded anew,
            // a waiting one only asks for its receipt
            const odmowy_bramki::Przebieg d = fi.wyslij(id, kat.path(), {{"status_script", stan == 14 ? nlohmann::json::array({200})
                                                                                        : nlohmann::json::array({120, 200})},
                                                          {"upo", odmowy_bramki::kUpoOdmowy}});
            QVERIFY2(d.koniec, qPrintable(QString::fromLatin1(c.nazwa) + u'\n' + d.komunikat + u'\n' + d.dziennik));
            QCOMPARE(d.stan.status, 16);
            QCOMPARE(fi.status(id), 16);
            QCOMPARE(d.stan.memo.value(0), QStringLiteral("Status: 200"));
            QCOMPARE(d.stan.memo.value(2), QStringLiteral("Identyfikator: REF-0001"));
            QCOMPARE(d.wysylki, stan == 14 ? 0 : 1);
            QVERIFY2(d.zapytania >= 1, c.nazwa);
            QCOMPARE(uslugitest::wczytajPlik(d.stan.folder + QStringLiteral("/upo.xml")), odmowy_bramki::kUpoOdmowy);
            // a confirmed row has nothing left to explain
            QCOMPARE(fi.zDrugiejStacji(id, 2024, 5).uwaga.powod, QString());
            QCOMPARE(wczytajUwage(stacja, QStringLiteral("vat7"), id).nieprzyjete, QByteArray());
            // but the refusal of the first attempt stays its history, whatever
            // its code, read on the other station, and the closing pane shows it
            const QStringList historia = wczytajOdmowy(stacja, QStringLiteral("vat7"), id);
            if (c.status == 13) {
                QCOMPARE(historia.size(), qsizetype(1));
                QVERIFY2(historia[0].endsWith(QStringLiteral(", nr ref. REF-0001: ") + odmowaWiersza), qPrintable(historia[0]));
                QCOMPARE(d.stan.memo.last(), QStringLiteral("Wcześniej nie przyjęto: ") + historia[0]);
            } else if (c.status < 13 && c.status != 4) {
                // (a refused request by its HTTP status, no code of the gateway's)
                const QString http = QStringLiteral("Status: HTTP ");
                const QString tekst = c.memo.value(0).startsWith(http)
                                          ? QStringLiteral("[HTTP ") + c.memo.value(0).mid(http.size()) + QStringLiteral("] ") + c.uwaga
                                          : odmowaWiersza;
                QCOMPARE(historia.size(), qsizetype(1));
                QVERIFY2(historia[0].endsWith(QStringLiteral(": ") + tekst), qPrintable(historia[0] + u'\n' + tekst));
                QCOMPARE(d.stan.memo.last(), QStringLiteral("Wcześniej nie przyjęto: ") + historia[0]);
            } else {
                QCOMPARE(historia, QStringList());
            }
        }
    }

    // A refused version unlocked ("Odblokuj") is still the version that was
    // sent: the refusal stays beside it. Edited and saved again ("Edycja
    // [F4]", "Zapisz [F9]") it is another document, not sent yet: the list,
    // another station's list and the transmitter show its own state, and
    // the file sent from it is confirmed.
    void odmowaNalezyDoWyslanejWersji()
    {
        odmowy_bramki::Firma fi;
        const int id = fi.miesiac(2024, 5);
        QVERIFY(id > 0);
        QTemporaryDir kat;
        const odmowy_bramki::Przebieg p =
            fi.wyslij(id, kat.path(), {{"status_script", {200}}, {"upo", odmowy_bramki::upoNieprzyjete()}});
        QVERIFY2(p.koniec, qPrintable(p.komunikat + u'\n' + p.dziennik));
        QCOMPARE(fi.status(id), 13);
        QCOMPARE(fi.zDrugiejStacji(id, 2024, 5).statusListy(), QStringLiteral("Błąd potwierdzenia – ") + odmowy_bramki::kOdmowa);

        QVERIFY(vat7::odblokuj(fi.f, id).ok);
        QCOMPARE(fi.zDrugiejStacji(id, 2024, 5).statusListy(), QStringLiteral("Zapisana – ") + odmowy_bramki::kOdmowa);

        QCOMPARE(fi.zapiszPonownie(id, 2024, 5), QString());
        const vat7::WierszListyV7 zapisana = fi.zDrugiejStacji(id, 2024, 5);
        QCOMPARE(zapisana.status, 4);
        QCOMPARE(zapisana.statusListy(), QStringLiteral("Zapisana"));
        QString przygotowanie;
        const odmowy_bramki::Przebieg d =
            fi.wyslij(id, kat.path(), {{"status_script", {200}}, {"upo", odmowy_bramki::kUpoOdmowy}}, 0, &przygotowanie);
        QCOMPARE(przygotowanie, QStringLiteral("Parametry prawidłowe. Status: Zapisana"));
        QVERIFY2(d.koniec, qPrintable(d.komunikat + u'\n' + d.dziennik));
        QCOMPARE(d.wysylki, 1);
        QCOMPARE(d.stan.status, 16);
        QCOMPARE(fi.zDrugiejStacji(id, 2024, 5).statusListy(), QStringLiteral("OK - potwierdzona"));
    }

    // A working folder whose file system takes no locks (ENOLCK, a share
    // without a lock service; the lock made to fail so in posto alone): no
    // other posto is blamed, nothing is signed or sent, and the true reason,
    // naming the folder, is posto's word and the row's note on every
    // station. Once the lock can be taken the row is filed once.
    void folderBezBlokadNieJestInnymPosto()
    {
        odmowy_bramki::Firma fi;
        const int id = fi.miesiac(2024, 5);
        QVERIFY(id > 0);
        QTemporaryDir kat;
        odmowy_bramki::Przebieg p;
        {
            const QByteArray bylo = qgetenv("LD_PRELOAD");
            qputenv("LD_PRELOAD", VIMO_BEZ_BLOKAD);
            p = fi.wyslij(id, kat.path(), {{"status_script", {200}}, {"upo", odmowy_bramki::kUpoOdmowy}});
            bylo.isEmpty() ? qunsetenv("LD_PRELOAD") : qputenv("LD_PRELOAD", bylo);
        }
        QVERIFY2(p.koniec, qPrintable(p.komunikat + u'\n' + p.dziennik));
        const QString folder = p.stan.folder;
        QVERIFY2(!folder.isEmpty(), qPrintable(p.dziennik));
        const QString powod = postoBezBlokady(folder);
        QCOMPARE(p.komunikat, powod);
        QCOMPARE(p.stan.memo, QStringList{powod});
        QCOMPARE(p.stan.status, 4);
        QCOMPARE(p.wysylki, 0);
        QVERIFY2(p.dziennik.contains(QStringLiteral("okno posto: Nie można założyć blokady folderu roboczego ") + folder
                                     + QStringLiteral(": system plików tego folderu nie obsługuje blokad plików. Bez niej "
                                                      "nie można wykluczyć, że nad folderem pracuje drugi program posto, "
                                                      "więc dokument nie został wysłany. Przenieś folder danych programu "
                                                      "na dysk obsługujący blokady plików.")),
                 qPrintable(p.dziennik));
        QVERIFY2(!p.dziennik.contains(QStringLiteral("inny program posto")), qPrintable(p.dziennik));
        QVERIFY2(!p.dziennik.contains(QStringLiteral("klik: Podpisz")), qPrintable(p.dziennik));
        const vat7::WierszListyV7 druga = fi.zDrugiejStacji(id, 2024, 5);
        QCOMPARE(druga.status, 4);
        QCOMPARE(druga.statusListy(), QStringLiteral("Zapisana – ") + powod);

        const odmowy_bramki::Przebieg d =
            fi.wyslij(id, kat.path(), {{"status_script", {200}}, {"upo", odmowy_bramki::kUpoOdmowy}});
        QVERIFY2(d.koniec, qPrintable(d.komunikat + u'\n' + d.dziennik));
        QCOMPARE(d.stan.status, 16);
        QCOMPARE(d.wysylki, 1);
        QCOMPARE(fi.zDrugiejStacji(id, 2024, 5).statusListy(), QStringLiteral("OK - potwierdzona"));
    }

    // The sent file damaged in the folder while its receipt is awaited:
    // posto cannot read it back and asks for nothing, and its reason stands
    // beside the waiting row for every station.
    void uszkodzonyWyslanyPlikZostawiaPowod()
    {
        odmowy_bramki::Firma fi;
        const int id = fi.miesiac(2024, 5);
        QVERIFY(id > 0);
        QTemporaryDir kat;
        const odmowy_bramki::Przebieg p = fi.wyslij(id, kat.path(), {{"status_script", {120}}});
        QVERIFY2(p.koniec, qPrintable(p.komunikat + u'\n' + p.dziennik));
        QCOMPARE(p.stan.status, 14);
        uslugitest::zapiszPlik(p.stan.folder + QStringLiteral("/JPK.XML"), "<JPK><Naglowek></JPK>");
        const odmowy_bramki::Przebieg d =
            fi.wyslij(id, kat.path(), {{"status_script", {200}}, {"upo", odmowy_bramki::kUpoOdmowy}});
        QVERIFY2(d.koniec, qPrintable(d.komunikat + u'\n' + d.dziennik));
        QCOMPARE(d.stan.status, 14);
        QCOMPARE(d.zapytania, 0);
        const QString blad = QStringLiteral("Nie można wczytać dokumentu: Plik ") + p.stan.folder
                             + QStringLiteral("/JPK.XML nie jest poprawnym dokumentem XML: ");
        QVERIFY2(d.dziennik.contains(QStringLiteral("okno posto: ") + blad), qPrintable(d.dziennik));
        const vat7::WierszListyV7 druga = fi.zDrugiejStacji(id, 2024, 5);
        QCOMPARE(druga.status, 14);
        QVERIFY2(druga.uwaga.powod.startsWith(blad), qPrintable(druga.uwaga.powod));
        // the gateway's last code stays beside posto's reason
        QCOMPARE(druga.uwaga.kod, 120);
        QCOMPARE(druga.statusListy(), QStringLiteral("Oczekuje na potwierdzenie – [120] ") + druga.uwaga.powod);
    }
};

VIMO_QTEST(OdmowyBramkiJpk)

// The receipt's fields, each row a whole filing through the real posto:
// classes of their own, for their time.
class PokwitowanieJpk : public QObject
{
    Q_OBJECT
private slots:
    // A receipt whose Potwierdzenie (bare, or inside the enveloping signature
    // as production sends it) lacks its fields or names another filing,
    // taxpayer or form (its own fields, not elements of their names deeper
    // down), or says that the ministry did not accept the document.
    void pokwitowanieBezPolNiePotwierdza()
    {
        using odmowy_bramki::zamien;
        const std::string &pola = odmowy_bramki::kPola;
        const QString nie = QStringLiteral("Nie przyjęto UPO: ");
        odmowy_bramki::sprawdzPokwitowania({
            {"production, inside its signature",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" "
             "Id=\"Signature\"><ds:SignedInfo/><ds:SignatureValue>AAAA</ds:SignatureValue><ds:Object><Potwierdzenie>"
                 + pola + "</Potwierdzenie></ds:Object></ds:Signature>",
             16, QString()},
            {"test gateway, bare", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Potwierdzenie>" + pola + "</Potwierdzenie>",
             16, QString()},
            {"empty body", "", 14, nie + QStringLiteral("odpowiedź nie zawiera dokumentu UPO")},
            {"a text only", "<Potwierdzenie>tekst</Potwierdzenie>", 14,
             nie + QStringLiteral("w UPO brak pól: NumerReferencyjny, SkrotDokumentu, DataWplyniecia, "
                                  "NazwaStrukturyLogicznej, NIP1, KodFormularza, Przyjeto")},
            {"no reference number", zamien("<NumerReferencyjny>REF-0001</NumerReferencyjny>", ""), 14,
             nie + QStringLiteral("w UPO brak pól: NumerReferencyjny")},
            {"another row's reference number", zamien("REF-0001", "REF-0002"), 14,
             nie + QStringLiteral("UPO dotyczy innej wysyłki (numer referencyjny REF-0002, oczekiwany REF-0001)")},
            {"another taxpayer", zamien("<NIP1>5260250274</NIP1>", "<NIP1>1111111111</NIP1>"), 14,
             nie + QStringLiteral("UPO dotyczy innego podatnika (NIP1 1111111111, oczekiwany 5260250274)"), true},
            {"another form", zamien("JPK_V7M (2)", "JPK_MAG (1)"), 14,
             nie + QStringLiteral("UPO dotyczy innego formularza (KodFormularza JPK_MAG (1), oczekiwany JPK_V7M (2))")},
            {"the firm's NIP1 nested, another taxpayer's in its place",
             zamien("<NIP1>5260250274</NIP1>", "<Dodatek><NIP1>5260250274</NIP1></Dodatek><NIP1>1111111111</NIP1>"), 14,
             nie + QStringLiteral("UPO dotyczy innego podatnika (NIP1 1111111111, oczekiwany 5260250274)")},
            {"the form nested, another one in its place",
             zamien("<KodFormularza>JPK_V7M (2)</KodFormularza>",
                    "<Dodatek><KodFormularza>JPK_V7M (2)</KodFormularza></Dodatek><KodFormularza>JPK_MAG (1)"
                    "</KodFormularza>"),
             14, nie + QStringLiteral("UPO dotyczy innego formularza (KodFormularza JPK_MAG (1), oczekiwany JPK_V7M (2))")},
            // the ministry's own verdict on the file: no receipt to wait for
            {"not accepted by the ministry", zamien("<Przyjeto>true</Przyjeto>", "<Przyjeto>false</Przyjeto>"), 13,
             QStringLiteral("Ministerstwo nie przyjęło dokumentu")},
            // the receipt of a JPK file always gives the verdict
            {"without a verdict", zamien("<Przyjeto>true</Przyjeto>", ""), 14,
             nie + QStringLiteral("w UPO brak pól: Przyjeto")},
            // a scan of the first encoding sees UTF-8, the reader decodes by
            // the last: refused at once, never read for a minute and confirmed
            {"two encodings, UTF-7, 100 000 elements nested in Blad",
             vimo::testing::dokumentDwaKodowania(
                 zamien("</Potwierdzenie>", "<Blad>" + QByteArray("<a>").repeated(100000).toStdString()
                                                + QByteArray("</a>").repeated(100000).toStdString() + "</Blad></Potwierdzenie>")),
             14,
             nie + QStringLiteral("odpowiedź nie jest dokumentem UPO: dokument ma nieprawidłową deklarację XML (dozwolone po "
                                  "kolei: version, encoding, standalone, każde najwyżej raz)")},
        });
    }
};

VIMO_QTEST(PokwitowanieJpk)

class PokwitowanieJpkPola : public QObject
{
    Q_OBJECT
private slots:
    // Each field once, in its place (a child of Potwierdzenie) and the
    // filing's: the taxpayer's NIP1, the form, the schema of the file sent
    // and an arrival no earlier than the day before the sending.
    void kazdePoleRazIWlasne()
    {
        using odmowy_bramki::zamien;
        const QString nie = QStringLiteral("Nie przyjęto UPO: ");
        const std::string nip = "<NIP1>5260250274</NIP1>", kod = "<KodFormularza>JPK_V7M (2)</KodFormularza>";
        const QString przed = QDate::currentDate().addDays(-5).toString(QStringLiteral("yyyy-MM-dd"));
        const QString zaRok = QDate::currentDate().addYears(1).toString(QStringLiteral("yyyy-MM-dd"));
        odmowy_bramki::sprawdzPokwitowania({
            {"Przyjeto twice", zamien("<Przyjeto>true</Przyjeto>", "<Przyjeto>true</Przyjeto><Przyjeto>false</Przyjeto>"),
             14, nie + QStringLiteral("w UPO więcej niż jedno pole: Przyjeto")},
            {"no NIP1", zamien(nip, ""), 14, nie + QStringLiteral("w UPO brak pól: NIP1")},
            {"NIP1 only nested", zamien(nip, "<Dodatek>" + nip + "</Dodatek>"), 14,
             nie + QStringLiteral("w UPO brak pól: NIP1")},
            {"NIP1 twice, the filing's first", zamien(nip, nip + "<NIP1>1111111111</NIP1>"), 14,
             nie + QStringLiteral("w UPO więcej niż jedno pole: NIP1")},
            {"PESEL1 in place of NIP1", zamien(nip, "<PESEL1>70010112345</PESEL1>"), 14,
             nie + QStringLiteral("UPO dotyczy innego podatnika (PESEL1 70010112345, oczekiwany NIP1 5260250274)")},
            {"no KodFormularza", zamien(kod, ""), 14, nie + QStringLiteral("w UPO brak pól: KodFormularza")},
            {"KodFormularza only nested", zamien(kod, "<Dodatek>" + kod + "</Dodatek>"), 14,
             nie + QStringLiteral("w UPO brak pól: KodFormularza")},
            {"KodFormularza twice, the filing's first", zamien(kod, kod + "<KodFormularza>JPK_MAG (1)</KodFormularza>"), 14,
             nie + QStringLiteral("w UPO więcej niż jedno pole: KodFormularza")},
            {"another form's schema", zamien("JPK_V7M(2)_v1-0E.xsd", "Schemat_JPK_MAG(1)_v1-0.xsd"), 14,
             nie + QStringLiteral("UPO dotyczy innej struktury logicznej (NazwaStrukturyLogicznej "
                                  "Schemat_JPK_MAG(1)_v1-0.xsd, oczekiwana JPK_V7M (2))")},
            {"arrived days before the sending", zamien(odmowy_bramki::kDzis + "T", przed.toStdString() + "T"), 14,
             nie + QStringLiteral("UPO podaje datę wpłynięcia sprzed wysyłki (DataWplyniecia ") + przed
                 + QStringLiteral("T10:15:07+02:00, wysłano ") + QString::fromStdString(odmowy_bramki::kDzis) + u')'},
            // taken for what it proves, the office left unchecked said beside the row
            {"no KodUrzedu", zamien("<KodUrzedu>1471</KodUrzedu>", ""), 16,
             QStringLiteral("UPO nie podaje kodu urzędu skarbowego (KodUrzedu): nie sprawdzono, czy dokument trafił do "
                            "urzędu 1471.")},
            {"arrived a year after the sending", zamien(odmowy_bramki::kDzis + "T", zaRok.toStdString() + "T"), 14,
             nie + QStringLiteral("UPO podaje datę wpłynięcia późniejszą niż dzień pobrania (DataWplyniecia ") + zaRok
                 + QStringLiteral("T10:15:07+02:00, pobrano ") + QString::fromStdString(odmowy_bramki::kDzis) + u')'},
        });
    }
};

VIMO_QTEST(PokwitowanieJpkPola)
#include "odmowy_bramki_qtest.moc"
