// The whole filing of a month's e-declarations, end to end: a firm's sales
// and purchases posted through the book's posting service, the VAT-7 (20)
// and the VAT-UE (4) of November 2019 computed from its registers and saved
// as their screens save them, built by the transmitter, checked against the
// published schema where the schema folder holds it, and handed to the real
// posto (-E, production), which signs them with a test certificate and
// sends them to the loopback stand-in of the e-declaration gateway. The
// stand-in verifies the signature; the receipt comes back and the row
// reaches status 16 with the document's reference number. A plugin loaded
// into posto presses its buttons as the bookkeeper would.

#include "vimo_qtest.h"
#include "utf7_testowe.h"

#include "porzadek_testowy.h"

#include <przebieg_edek.h>
#include <wysylka_edek.h>

#include <deklaracje_v7.h>
#include <okres_v7.h>
#include <deklaracje_vue.h>
#include <schemacheck.h>

#include <firma_wysylki.h>
#include <lokalizacja_testowa.h>
#include <odpowiedz_bez_zapisu.h>
#include <srodowisko_posto.h>
#include <termin_posto.h>
#include <uslugi_standin.h>

#include <vimo/db/db.h>

#include <QCryptographicHash>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

using namespace vimo;
using namespace vimo::edecl;

namespace {

// One posto run, signing and sending through the stand-in: a few seconds,
// a minute on a loaded machine.
constexpr std::chrono::seconds kTerminPosto{120};

// (the stand-in puts in the number asked for)
// (a send made now arrives today)
const std::string kUpo =
    vimo::testing::upoTestowe("{NumerReferencyjny}", "VAT-7(20)_v1-0E.xsd", vimo::testing::dzisiaj(), "VAT-7");

// The gateway's good receipt of the form (the stand-in puts in the number
// asked for), its schema named by the form's code and variant.
QByteArray upoFormularza(const QString &formularz)
{
    QString struktura = formularz;
    struktura.remove(u' ');
    return QByteArray::fromStdString(vimo::testing::upoTestowe(
        "{NumerReferencyjny}", (struktura + QStringLiteral("_v1-0E.xsd")).toLatin1().constData(),
        vimo::testing::dzisiaj(), formularz.startsWith(QStringLiteral("VAT-UE")) ? "VAT-UE" : "VAT-7"));
}

QString element(const QString &xml, const QString &nazwa)
{
    const QRegularExpression r(QStringLiteral("<(?:\\w+:)?") + nazwa + QStringLiteral("(?:\\s[^>]*)?>([^<]*)</"));
    return r.match(xml).captured(1);
}

// What one hand-off left behind.
struct Wysylka
{
    WynikPrzebiegu w;
    Polecenie polecenie;
    QString folder;
    std::string upo;                      // the receipt the gateway gives
    std::vector<nlohmann::json> wyslane;  // the gateway's sendDocument requests
    std::vector<nlohmann::json> kontrole; // its signature checks
    QString dziennik;                     // the plugin's steps
    std::optional<int> kodPosto;          // posto's exit code (none: not started, or crashed)
    QStringList uwagi;                    // what the bookkeeper was told before the hand-off
    bool uwagaPoStarcie = false;          // one came once posto had been started
};

struct Opcje
{
    bool test = false;             // the test gateway
    const char *statusUpo = "200"; // what the gateway answers for the receipt
    bool bezUpo = false;           // posto is closed without asking for the receipt again
    // The gateway holds the send without an answer, and posto's window is
    // closed during the wait.
    bool zamknijWTrakcie = false;
    // The gateway answers the send with this HTTP status (a redirect to
    // another host) instead of its SOAP answer; 0: it does not.
    int przekierowanie = 0;
    std::string upo = kUpo;        // the receipt the gateway gives
    bool doUpo = true;             // the receipt is expected to confirm the row
    int rokPracy = 2019;           // the program's work year, the row's
    // more of the gateway's script (its status for a document it took, a
    // failing receipt question)
    nlohmann::json bramka = nlohmann::json::object();
    // posto is killed once the gateway holds its receipt question (which
    // the script then stalls)
    bool zabijPrzyUpo = false;
    // the firm database as the program opened it; null: the firm's own
    db::Connection *baza = nullptr;
    QString katalogDanych;         // the program's data folder; empty: the test's own
    Wysylajacy stanowisko;         // the station that files
    // the bookkeeper's answer to the question after an unfinished filing
    std::function<bool(const QString &)> pytanieOZajecie;
};

} // namespace

class CalaWysylkaEdek : public QObject
{
    Q_OBJECT
    friend class PokwitowanieEdek;
    friend class ZapytanieUpoEdek;
    friend class BezZapisuOdpowiedziEdek;
private:
    struct Firma : vimo::testing::FirmaWysylki
    {
        Firma() : FirmaWysylki(12)
        {
            firma.regon = QStringLiteral("123456785");
            dm.firma = firma;
        }

        // November 2019: a domestic sale and its correction, two supplies to
        // a buyer in Germany (one number typed in two ways), a purchase.
        void listopad()
        {
            const ksiega::Kontrahent krajowy{QStringLiteral("Kupiec Sp. z o.o."), QStringLiteral("Łódź, Piotrkowska 1"),
                                             QStringLiteral("725-001-23-45")};
            const ksiega::Kontrahent niemiecki{QStringLiteral("Käufer GmbH"), QStringLiteral("Berlin"),
                                               QStringLiteral("DE 123-456 789")};
            sprzedaz(2019, 11, "FV 1", "1000.00", krajowy);
            sprzedaz(2019, 11, "KOR 1", "200.00", krajowy, {}, 2);
            sprzedaz(2019, 11, "WDT 1", "0", niemiecki, {}, 0, "2000.20");
            sprzedaz(2019, 11, "WDT 2", "0", {niemiecki.nazwa, niemiecki.adres, QStringLiteral("de123456789")}, {}, 0,
                     "500.30");
            zakup(2019, 11, "ZAK 1", "400.00", "92.00");
        }

        // August 2020: a supply to a buyer in Germany (VAT-UE (5)).
        void sierpien2020()
        {
            sprzedaz(2020, 8, "WDT 1", "0", {QStringLiteral("Käufer GmbH"), QStringLiteral("Berlin"),
                                             QStringLiteral("DE 123-456 789")}, {}, 0, "2000.20");
        }

        // The VAT-7 of the month computed from the registers and saved, as
        // its screen saves it.
        int vat7(int mc)
        {
            return zapiszVat7(2019, mc, true, [this](vat7::ZapisV7 &z) {
                z.a.regon_zu = firma.regon;
                z.a.rodz_pod = firma.rodzaj;
                z.a.data_wyp = TDate::fromYmd(2019, 12, 20);
            });
        }

        // The saved row of the form: a VAT-UE (5) of August 2020, a VAT-7 of
        // 2019 (October's is (19), November's (20)); its id, 0 for none.
        int formularz(const QString &f)
        {
            if (f.startsWith(QStringLiteral("VAT-UE"))) {
                sierpien2020();
                return vatUe(8, 2020);
            }
            listopad();
            return vat7(f == u"VAT-7 (19)" ? 10 : 11);
        }

        // The VAT-UE of the month from the registers, saved as its screen does.
        int vatUe(int mc, int rok = 2019)
        {
            const vatue::OkresVue o = vatue::okresVue(rok, mc, true);
            if (const Wynik<int> r = vatue::zapewnijWierszRoboczy(f, o, firma, deklaracje::autorBiezacy()); !r)
                qWarning() << r.blad();
            const auto lista = vatue::wczytajListe(f, o);
            if (lista.empty())
                return 0;
            const Wynik<vatue::EdycjaVue> e = vatue::wyliczEdycje(f, o, lista, 0, o.verdekl_obow);
            if (!e) {
                qWarning() << e.blad();
                return 0;
            }
            deklaracje::Naglowek n;
            n.nazwisko_zu = firma.nazwa;
            n.regon = firma.regon;
            const Wynik<> s = vatue::zapiszVue(f, o, lista[0].id, o.verdekl_obow, n, e->p, firma,
                                               deklaracje::autorBiezacy());
            if (!s)
                qWarning() << s.blad();
            return s ? lista[0].id : 0;
        }
    };

    // Builds the row's document and hands it to the real posto (a row that
    // reached the gateway: asks posto again).
    static Wysylka wyslij(Firma &fi, Rodzaj rodzaj, int id, const QString &katalog, Opcje o = {})
    {
        nlohmann::json bramka{{"gate_verify_signature", true}, {"gate_upo", o.upo}, {"gate_status", o.statusUpo}};
        if (o.zamknijWTrakcie)
            bramka["stall"] = {{"path", "/uslugi/dokumenty"}, {"mode", "silent"}, {"times", 1}};
        if (o.przekierowanie) {
            bramka["gate_http"] = o.przekierowanie;
            bramka["location"] = "https://127.0.0.1:9/uslugi/dokumenty";
        }
        if (o.zabijPrzyUpo)
            bramka["stall"] = {{"path", "/uslugi/dokumenty"}, {"op", "requestUPO"}, {"mode", "silent"}, {"times", 1}};
        bramka.update(o.bramka);
        // (the process's one gateway, its state anew for this hand-off)
        uslugitest::Standin &s = uslugitest::standinProcesu(bramka);
        uslugitest::SrodowiskoPosto sp(katalog + QStringLiteral("/dom"), s.origin(), QStringLiteral(VIMO_WTYCZKI));
        if (o.bezUpo)
            qputenv("VIMO_KLIKACZ_BEZ_UPO", "1");
        if (o.zamknijWTrakcie)
            qputenv("VIMO_KLIKACZ_ZAMKNIJ_W_TRAKCIE", "1");
        const auto bezUpo = qScopeGuard([] {
            qunsetenv("VIMO_KLIKACZ_BEZ_UPO");
            qunsetenv("VIMO_KLIKACZ_ZAMKNIJ_W_TRAKCIE");
        });
        Wysylka out;
        out.upo = o.upo;
        UstawieniaTransmitera u;
        u.katalogDanych = o.katalogDanych.isEmpty() ? katalog + QStringLiteral("/program") : o.katalogDanych;
        u.stanowisko = o.stanowisko;
        u.programPosto = sciezkaPosto();
        u.katalogSchematow = QString::fromStdString(xb::schemaDir());
        u.test = o.test;  // both gateways' addresses are the stand-in's
        u.rokPracy = o.rokPracy;
        u.firma = fi.firma;
        u.uruchom = [&out](const Polecenie &p) {
            out.polecenie = p;
            Wynik<int> kod = uruchomIZaczekaj(p);
            if (kod)
                out.kodPosto = *kod;
            return kod;
        };
        Transmiter t(o.baza ? *o.baza : fi.f, rodzaj, id, u);
        if (o.pytanieOZajecie)
            t.pytanieOZajecie(o.pytanieOZajecie);
        t.przedWysylka([&out](const QString &uwaga) {
            out.uwagi << uwaga;
            out.uwagaPoStarcie = out.uwagaPoStarcie || !out.polecenie.program.isEmpty();
        });
        if (const Wynik<> p = t.przygotuj(); !p) {
            qWarning() << p.blad();
            return out;
        }
        out.folder = t.rvat7().xmldir;
        {
            const uslugitest::TerminPosto termin(QStringLiteral("posto, awaited by uruchomIZaczekaj"), kTerminPosto,
                                                 u.programPosto, [&sp] { return sp.dziennik(); });
            // Killed once the gateway holds the receipt question: the send's
            // answer is in the folder, the receipt's never comes. (The
            // bound above ends a posto that never asks.)
            std::atomic<bool> koniec{false};
            std::thread zabojca;
            if (o.zabijPrzyUpo)
                zabojca = std::thread([&] {
                    auto wstrzymane = [&s] {
                        for (const nlohmann::json &j : s.dziennik())
                            if (j.contains("stalled"))
                                return true;
                        return false;
                    };
                    while (!koniec && !wstrzymane())
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    if (!koniec)
                        uslugitest::zatrzymajDzieci(u.programPosto.toStdString());
                });
            out.w = t.uruchom({}, true);
            koniec = true;
            if (zabojca.joinable())
                zabojca.join();
        }
        out.wyslane = s.zadania("POST", "/uslugi/dokumenty");
        for (const nlohmann::json &j : s.dziennik())
            if (j.contains("check"))
                out.kontrole.push_back(j);
        out.dziennik = sp.dziennik();
        if (!o.test && !o.zamknijWTrakcie && !o.przekierowanie && out.w.nowyStatus != (QByteArray(o.statusUpo) == "200" && o.doUpo ? 16 : 14))
            qWarning().noquote() << out.w.komunikat << "\n" << out.w.memo.join(u'\n') << "\n" << out.dziennik;
        return out;
    }

    // The document that reached the gateway: signed, verified, and the one
    // the transmitter saved; the row confirmed with its reference number.
    static QString sprawdzWyslana(Firma &fi, const char *tabela, int id, const Wysylka &w)
    {
        [&] {
            QCOMPARE(w.w.kod, 0);
            QVERIFY(w.w.zbudowano);
            QVERIFY(w.w.wyslano);
            QCOMPARE(w.polecenie.argumenty,
                     QStringList({QStringLiteral("5260250274"), QStringLiteral("01"), QStringLiteral("-E"),
                                  QStringLiteral("-P"), w.folder}));
            QCOMPARE(w.w.nowyStatus, 16);
            QCOMPARE(w.w.serwis, QStringLiteral("Status: 4 => 16"));
            QCOMPARE(w.w.komunikat, QStringLiteral("Program komunikacyjny Wyslo E-Deklaracje (posto) został zakończony."));
        }();
        if (QTest::currentTestFailed())
            return {};
        [&] {
            // signed with the test certificate, the signature verified by the gateway
            QCOMPARE(int(w.wyslane.size()), 2);
            QCOMPARE(QString::fromStdString(w.wyslane[0].value("op", "")), QStringLiteral("sendDocument"));
            QCOMPARE(QString::fromStdString(w.wyslane[1].value("op", "")), QStringLiteral("requestUPO"));
            QCOMPARE(int(w.kontrole.size()), 1);
            QCOMPARE(QString::fromStdString(w.kontrole[0].value("check", "")), QStringLiteral("signature verified"));
        }();
        if (QTest::currentTestFailed())
            return {};
        const QByteArray podpisany =
            QByteArray::fromBase64(QByteArray::fromStdString(w.wyslane[0].value("document_b64", "")));
        const QString ref = QString::fromLatin1(QCryptographicHash::hash(podpisany, QCryptographicHash::Md5).toHex());
        [&] {
            QVERIFY(podpisany.contains("Signature"));
            QCOMPARE(QString::fromStdString(w.wyslane[1]["fields"].value("refId", "")), ref);
            QCOMPARE(w.w.memo.value(0), QStringLiteral("Status: 200"));
            QCOMPARE(w.w.memo.value(2), QStringLiteral("Identyfikator: ") + ref);
            const db::QueryResult r =
                fi.f.query(std::string("SELECT status, edek_ref, edek_idus, kiedy_edek FROM ") + tabela + " WHERE id = ?",
                           {db::Value(id)});
            QCOMPARE(r.rows[0][0].toInt(), 16);
            QCOMPARE(QString::fromStdString(r.rows[0][1].toString()).trimmed(), ref);
            QCOMPARE(QString::fromStdString(r.rows[0][2].toString()), QStringLiteral("1471"));
            QVERIFY(!r.rows[0][3].isNull());
            QCOMPARE(uslugitest::wczytajPlik(w.folder + QStringLiteral("/upo.xml")),
                     vimo::testing::zNumerem(w.upo, ref.toStdString()));
        }();
        if (QTest::currentTestFailed())
            return {};
        // The signed document carries the saved declaration.
        const QString xml = QString::fromStdString(uslugitest::wczytajPlik(w.folder + QStringLiteral("/deklaracja.xml")));
        const QString wyslany = QString::fromUtf8(podpisany);
        for (const char *e : {"KodFormularza", "Rok", "Miesiac", "KodUrzedu", "NIP", "PelnaNazwa"}) {
            const QString v = element(xml, QString::fromLatin1(e));
            if (v.isEmpty() || !wyslany.contains(u'>' + v + u'<'))
                QTest::qFail(qPrintable(QStringLiteral("the signed document lacks ") + QLatin1String(e) + u' ' + v),
                             __FILE__, __LINE__);
        }
        return xml;
    }

    // What was sent passes its published schema where the schema folder
    // holds it whole; otherwise its elements keep the order of its binding
    // unit (which the bindings' tests hold against the schema), and the test
    // says what the folder waits for.
    static void sprawdzSchemat(const QString &xml, const xb::UnitInfo *unit)
    {
        QVERIFY(unit);
        const std::string dir = xb::schemaDir();
        if (const std::string czeka = xb::schemaUnavailable(dir, unit->schema); !czeka.empty()) {
            qInfo("%s: not validated, %s", unit->name, czeka.c_str());
            auto doc = xb::XmlDocument::loadText(xml.toStdString());
            const xb::Node root = doc->docBinding(unit->rootTag, unit->ns, *unit->rootClass);
            std::string bledy;
            edektest::porzadekJakWKlasie(root, "", bledy);
            QCOMPARE(bledy, std::string());
            return;
        }
        QCOMPARE(xb::validateAgainstSchema(xml.toStdString(), dir, unit->schema), std::string());
    }

private slots:
    void vat7Za2019DocierDoUpo()
    {
        Firma fi;
        fi.listopad();
        const int id = fi.vat7(11);
        QVERIFY(id > 0);
        const db::QueryResult r = fi.f.query("SELECT status, verdekl FROM vat7 WHERE id = ?", {db::Value(id)});
        QCOMPARE(r.rows[0][0].toInt(), 4);
        QCOMPARE(r.rows[0][1].toInt(), 20);
        QTemporaryDir kat;
        const Wysylka w = wyslij(fi, Rodzaj::vat7, id, kat.path());
        QCOMPARE(w.folder, kat.path() + QStringLiteral("/program/eVAT/firma12/2019-11_0"));
        // its schema is not public: the gateway alone checks it, and the
        // bookkeeper is told so once before posto starts
        QCOMPARE(w.uwagi, QStringList{QStringLiteral("Schemat VAT-7 (20) (http://crd.gov.pl/wzor/2019/11/08/8836/schemat.xsd)"
                                                     " nie jest dostępny w tej instalacji – plik sprawdzi bramka ministerstwa.")});
        QVERIFY(!w.uwagaPoStarcie);
        const QString xml = sprawdzWyslana(fi, "vat7", id, w);
        if (QTest::currentTestFailed())
            return;
        sprawdzSchemat(xml, wersjaV7(QStringLiteral("20"))->unit);
        QVERIFY(xml.contains(QStringLiteral("kodSystemowy=\"VAT-7 (20)\"")));
        QCOMPARE(element(xml, QStringLiteral("Miesiac")), QStringLiteral("11"));
        QCOMPARE(element(xml, QStringLiteral("Rok")), QStringLiteral("2019"));
        // the registers' sums in whole zloty: 1000 - 200 at 23%, the supplies
        // to Germany 2000.20 + 500.30 = 2500.50, half up to 2501
        QCOMPARE(element(xml, QStringLiteral("P_19")), QStringLiteral("800"));
        QCOMPARE(element(xml, QStringLiteral("P_20")), QStringLiteral("184"));
        QCOMPARE(element(xml, QStringLiteral("P_21")), QStringLiteral("2501"));
        // the purchase's 92 deducted from 184: 92 to pay
        QCOMPARE(element(xml, QStringLiteral("P_51")), QStringLiteral("92"));
        QCOMPARE(element(xml, QStringLiteral("P_54")), QStringLiteral("92"));
        QCOMPARE(element(xml, QStringLiteral("P_75")), QStringLiteral("2019-12-20"));
    }

    // The month posted, its VAT-7 computed and its document built ("Tylko
    // XML") under "C" and under the users' pl_PL.UTF-8, where the C library
    // writes a decimal comma: the two documents are the same byte for byte.
    // The month holds a purchase in euro, whose rate goes into the SQL.
    void deklaracjaTaSamaWKazdejLokalizacji()
    {
        const QDateTime teraz(QDate(2019, 12, 20), QTime(10, 30, 0));
        QStringList dokumenty;
        for (const char *lokalizacja : {"C", vimo::testing::kLokalizacjaUzytkownika}) {
            const vimo::testing::LokalizacjaTestu l(lokalizacja);
            QVERIFY2(l.ok(), lokalizacja);
            Firma fi;
            fi.listopad();
            fi.zakup(TDate::fromYmd(2019, 11, 20), "EUR/11", {QStringLiteral("Dystrybutor Sp. z o.o."),
                                                             QStringLiteral("Gdańsk, Morska 5"), QStringLiteral("583-000-11-26")},
                     [](ksiega::ZakupMix &m) {
                         m.na = *Money::parse("1234.56");
                         m.va = *Money::parse("283.95");
                         m.waluta.przeliczaj = true;
                         m.waluta.kod = QStringLiteral("EUR");
                         m.waluta.kurs_kpr = m.waluta.kurs_rej = *Money::parse("4.2512");
                         m.waluta.data_kpr = m.waluta.data_rej = TDate::fromYmd(2019, 11, 19);
                     });
            if (QTest::currentTestFailed())
                return;
            const int id = fi.vat7(11);
            QVERIFY2(id > 0, lokalizacja);
            QTemporaryDir kat;
            UstawieniaTransmitera u;
            u.katalogDanych = kat.path() + QStringLiteral("/program");
            u.katalogSchematow = QString::fromStdString(xb::schemaDir());
            u.rokPracy = 2019;
            u.firma = fi.firma;
            u.teraz = [teraz] { return teraz; };
            Transmiter t(fi.f, Rodzaj::vat7, id, u);
            const Wynik<> p = t.przygotuj();
            QVERIFY2(p, qPrintable(p.blad()));
            const WynikPrzebiegu w = t.uruchom({}, false);
            QVERIFY2(w.zbudowano, qPrintable(w.komunikat));
            dokumenty << QString::fromStdString(uslugitest::wczytajPlik(t.rvat7().xmldir + QStringLiteral("/deklaracja.xml")));
            // 1234.56 EUR at 4.2512 is 5248.36 net and 283.95 EUR 1207.13 VAT:
            // the input boxes hold them with the month's purchase of 400 / 92
            QCOMPARE(element(dokumenty.last(), QStringLiteral("P_45")), QStringLiteral("5648"));
            QCOMPARE(element(dokumenty.last(), QStringLiteral("P_46")), QStringLiteral("1299"));
        }
        QVERIFY(!dokumenty[0].isEmpty());
        QCOMPARE(dokumenty[1], dokumenty[0]);
    }

    // The gateway has not processed the document yet and the bookkeeper
    // closes posto: the row waits for its receipt with the reference number,
    // the folder stays. Opened again, the transmitter builds nothing and
    // asks posto, which fetches the receipt of the same document: it is
    // never sent twice.
    void potwierdzenieZPonownegoZapytania()
    {
        Firma fi;
        fi.listopad();
        const int id = fi.vat7(11);
        QVERIFY(id > 0);
        QTemporaryDir kat;
        Opcje czeka;
        czeka.statusUpo = "301";
        czeka.bezUpo = true;
        const Wysylka pierwsza = wyslij(fi, Rodzaj::vat7, id, kat.path(), czeka);
        QVERIFY(pierwsza.w.zbudowano);
        QCOMPARE(pierwsza.w.nowyStatus, 14);
        QCOMPARE(pierwsza.w.serwis, QStringLiteral("Status: 4 => 14"));
        QCOMPARE(int(pierwsza.wyslane.size()), 2);
        const QByteArray podpisany =
            QByteArray::fromBase64(QByteArray::fromStdString(pierwsza.wyslane[0].value("document_b64", "")));
        const QString ref = QString::fromLatin1(QCryptographicHash::hash(podpisany, QCryptographicHash::Md5).toHex());
        auto wiersz = [&] {
            return fi.f.query("SELECT status, edek_ref, edek_idus FROM vat7 WHERE id = ?", {db::Value(id)});
        };
        QCOMPARE(wiersz().rows[0][0].toInt(), 14);
        QCOMPARE(QString::fromStdString(wiersz().rows[0][1].toString()).trimmed(), ref);
        QVERIFY(QFile::exists(pierwsza.folder + QStringLiteral("/deklaracja.xml")));
        QVERIFY(!QFile::exists(pierwsza.folder + QStringLiteral("/upo.xml")));

        const Wysylka druga = wyslij(fi, Rodzaj::vat7, id, kat.path());
        QCOMPARE(druga.folder, pierwsza.folder);
        QVERIFY(!druga.w.zbudowano);
        QVERIFY(druga.w.wyslano);
        // told once, with the document that went: asking again tells nothing
        QCOMPARE(pierwsza.uwagi.size(), 1);
        QCOMPARE(druga.uwagi, QStringList());
        QCOMPARE(druga.w.nowyStatus, 16);
        QCOMPARE(druga.w.serwis, QStringLiteral("Status: 14 => 16"));
        // only the receipt was asked for, of the document sent the first time
        QCOMPARE(int(druga.wyslane.size()), 1);
        QCOMPARE(QString::fromStdString(druga.wyslane[0].value("op", "")), QStringLiteral("requestUPO"));
        QCOMPARE(QString::fromStdString(druga.wyslane[0]["fields"].value("refId", "")), ref);
        QCOMPARE(wiersz().rows[0][0].toInt(), 16);
        QCOMPARE(QString::fromStdString(wiersz().rows[0][1].toString()).trimmed(), ref);
        QCOMPARE(QString::fromStdString(wiersz().rows[0][2].toString()), QStringLiteral("1471"));
        QCOMPARE(uslugitest::wczytajPlik(druga.folder + QStringLiteral("/upo.xml")),
                 vimo::testing::zNumerem(kUpo, ref.toStdString()));
    }

    // A filing waiting for its receipt, gone on with from another station's
    // data folder (rebuilt from the firm database): its receipt is matched
    // against the time it was sent, so one dated years before is not taken;
    // that station's questions leave the send's time as it was; a third
    // station that opens the confirmed row only looks at it: the row, its
    // send time and the receipt kept with it stay as they were taken.
    void drugaStacjaIdzieDalejBezZmianyWysylki()
    {
        Firma fi;
        fi.listopad();
        const int id = fi.vat7(11);
        QVERIFY(id > 0);
        QTemporaryDir pierwsza, druga, trzecia;
        auto wiersz = [&] {
            db::Connection stacja = fi.baza.connect();
            const db::QueryResult r = stacja.query("SELECT v.status, v.kiedy_edek, u.kiedy, u.dokument, u.tekst FROM vat7 v "
                                                   "JOIN upo u ON u.tabela = 'vat7' AND u.id_wiersza = v.id WHERE v.id = ?",
                                                   {db::Value(id)});
            QStringList w;
            for (const db::Value &v : r.rows.at(0))
                w << (v.isNull() ? QStringLiteral("NULL")
                      : v.holds<db::Timestamp>()
                          ? QString::fromStdString(v.toTimestamp().toIsoString()) + u'.' + QString::number(v.toTimestamp().time.fraction)
                          : QString::fromStdString(v.toString()));
            return w;
        };
        Opcje czeka;
        czeka.statusUpo = "301";
        czeka.bezUpo = true;
        const Wysylka wyslana = wyslij(fi, Rodzaj::vat7, id, pierwsza.path(), czeka);
        QCOMPARE(wyslana.w.nowyStatus, 14);
        const QStringList poWysylce = wiersz();
        QCOMPARE(poWysylce.value(0), QStringLiteral("14"));
        QVERIFY(poWysylce.value(1) != u"NULL");

        // the second station: a receipt of the filing's own number dated 2016
        Opcje stare;
        stare.upo = vimo::testing::upoTestowe("{NumerReferencyjny}", "VAT-7(20)_v1-0E.xsd", "2016-03-10", "VAT-7");
        stare.doUpo = false;
        const Wysylka zStarym = wyslij(fi, Rodzaj::vat7, id, druga.path(), stare);
        QCOMPARE(zStarym.w.serwis, QStringLiteral("Status: 14 => 14"));
        QCOMPARE(int(zStarym.wyslane.size()), 1);
        QCOMPARE(QString::fromStdString(zStarym.wyslane[0].value("op", "")), QStringLiteral("requestUPO"));
        db::Connection stacja = fi.baza.connect();
        QCOMPARE(wczytajUwage(stacja, QStringLiteral("vat7"), id).powod,
                 QString::fromStdString("Nie przyjęto UPO: UPO podaje datę wpłynięcia sprzed wysyłki (DataWplyniecia "
                                        "2016-03-10T10:15:07, wysłano " + vimo::testing::dzisiaj() + ")"));
        QCOMPARE(wiersz().value(1), poWysylce.value(1));

        // its next question gets the good receipt: confirmed, sent when it was sent
        const Wysylka potwierdzona = wyslij(fi, Rodzaj::vat7, id, druga.path());
        QCOMPARE(potwierdzona.w.serwis, QStringLiteral("Status: 14 => 16"));
        const QStringList poPotwierdzeniu = wiersz();
        QCOMPARE(poPotwierdzeniu.value(0), QStringLiteral("16"));
        QCOMPARE(poPotwierdzeniu.value(1), poWysylce.value(1));
        QVERIFY(!poPotwierdzeniu.value(4).isEmpty());

        // a third station opens the confirmed row: posto shows the receipt,
        // asks the gateway nothing, and nothing of the row is written
        const Wysylka ogladana = wyslij(fi, Rodzaj::vat7, id, trzecia.path());
        QVERIFY(ogladana.w.wyslano);
        QVERIFY(!ogladana.w.zbudowano);
        QCOMPARE(int(ogladana.wyslane.size()), 0);
        QCOMPARE(ogladana.w.serwis, QStringLiteral("Status: 16 => 16"));
        QCOMPARE(ogladana.w.memo.mid(0, 3),
                 QStringList({QStringLiteral("Status: 200"), QStringLiteral("Opis: Pobrano UPO"),
                              QStringLiteral("Identyfikator: ") + QString::fromStdString(
                                                                      wyslana.wyslane[1]["fields"].value("refId", ""))}));
        QVERIFY(!ogladana.w.bylaZmiana);
        QCOMPARE(wiersz(), poPotwierdzeniu);
        QCOMPARE(uslugitest::wczytajPlik(ogladana.folder + QStringLiteral("/upo.xml")),
                 poPotwierdzeniu.value(4).toStdString());
    }

    // A stalled gateway: posto's window is closed while it waits (posto's
    // own test closes it with "Zamknij " as well). The transfer is cancelled
    // and posto ends at once; the request had gone out whole, so the gateway
    // may have taken it: the row is as it was, the next F6 asks first and by
    // default sends nothing; only on the bookkeeper's word is it sent again,
    // and that send, which the gateway answers, confirms it.
    void zastojBramkiZamknietyPostoWierszBezZmian()
    {
        Firma fi;
        fi.listopad();
        const int id = fi.vat7(11);
        QVERIFY(id > 0);
        QTemporaryDir kat;
        auto wiersz = [&] {
            return fi.f.query("SELECT status, edek_ref, kiedy_edek FROM vat7 WHERE id = ?", {db::Value(id)});
        };
        {
            Opcje o;
            o.zamknijWTrakcie = true;
            QElapsedTimer czas;
            czas.start();
            const Wysylka w = wyslij(fi, Rodzaj::vat7, id, kat.path(), o);
            // the plugin gives up after a minute: posto ended long before
            QVERIFY2(czas.elapsed() < 40000, qPrintable(QString::number(czas.elapsed())));
            QVERIFY2(w.dziennik.contains(QStringLiteral("zamykam posto w trakcie: Wysyłanie pliku do serwera MF")),
                     qPrintable(w.dziennik));
            QVERIFY2(!w.dziennik.contains(QStringLiteral("koniec czasu")),
                     qPrintable(w.dziennik));
            QVERIFY(w.w.wyslano);
            QVERIFY(!w.w.nowyStatus);
            // the one request the gateway got, never answered
            QCOMPARE(int(w.wyslane.size()), 1);
            QCOMPARE(wiersz().rows[0][0].toInt(), 4);
            QVERIFY(wiersz().rows[0][1].isNull());
            QVERIFY(wiersz().rows[0][2].isNull());
            QVERIFY(!QFile::exists(w.folder + QStringLiteral("/upo.xml")));
            QCOMPARE(w.w.komunikat,
                     QStringLiteral("Bramka ministerstwa nie odpowiedziała na wysłanie dokumentu: dokument mógł do niej "
                                    "dotrzeć. Dokument nie zostanie wysłany ponownie bez Twojej zgody."));
        }
        QStringList pytania;
        Opcje nie;
        nie.pytanieOZajecie = [&pytania](const QString &p) {
            pytania << p;
            return false;
        };
        const Wysylka d = wyslij(fi, Rodzaj::vat7, id, kat.path(), nie);
        QCOMPARE(pytania.size(), 1);
        QVERIFY2(pytania[0].contains(QStringLiteral("dokument mógł dotrzeć do bramki")), qPrintable(pytania[0]));
        QVERIFY(d.polecenie.program.isEmpty());
        QVERIFY(d.wyslane.empty());
        QCOMPARE(wiersz().rows[0][0].toInt(), 4);
        Opcje tak;
        tak.pytanieOZajecie = [](const QString &) { return true; };
        const Wysylka w = wyslij(fi, Rodzaj::vat7, id, kat.path(), tak);
        sprawdzWyslana(fi, "vat7", id, w);
    }

    // The gateway redirects the send elsewhere: posto follows it nowhere,
    // the gateway took nothing, and the row stays as it was with posto's
    // reason as its note for every station; the next send reaches the receipt.
    void przekierowanaWysylkaZostawiaPowod()
    {
        Firma fi;
        fi.listopad();
        const int id = fi.vat7(11);
        QVERIFY(id > 0);
        QTemporaryDir kat;
        Opcje o;
        o.przekierowanie = 303;
        const Wysylka w = wyslij(fi, Rodzaj::vat7, id, kat.path(), o);
        QVERIFY(w.w.wyslano);
        QVERIFY(!w.w.nowyStatus);
        QCOMPARE(int(w.wyslane.size()), 1);
        const QString powod =
            QStringLiteral("Wyjatek podczas wysylania dokumentu: nieprawidłowa odpowiedź bramki (HTTP 303)");
        QCOMPARE(w.w.odpowiedz, QStringLiteral("Brak odpowiedzi z e-Wyslo JPK"));
        QCOMPARE(w.w.memo.value(1), QStringLiteral("Opis: ") + powod);
        db::Connection druga = fi.baza.connect();
        const db::QueryResult r = druga.query("SELECT status, edek_ref FROM vat7 WHERE id = ?", {db::Value(id)});
        QCOMPARE(r.rows[0][0].toInt(), 4);
        QVERIFY(r.rows[0][1].isNull());
        const UwagaWiersza uwaga = wczytajUwage(druga, QStringLiteral("vat7"), id);
        QCOMPARE(uwaga.powod, powod);
        QCOMPARE(uwaga.kod, 0);
        const Wysylka d = wyslij(fi, Rodzaj::vat7, id, kat.path());
        sprawdzWyslana(fi, "vat7", id, d);
        QCOMPARE(wczytajUwage(druga, QStringLiteral("vat7"), id).powod, QString());
    }

    // The test gateway's receipt is shown as such and changes nothing.
    void serwerTestowyNiePotwierdzaDeklaracji()
    {
        Firma fi;
        fi.listopad();
        const int id = fi.vat7(11);
        QVERIFY(id > 0);
        QTemporaryDir kat;
        Opcje test;
        test.test = true;
        const Wysylka w = wyslij(fi, Rodzaj::vat7, id, kat.path(), test);
        QCOMPARE(w.polecenie.argumenty.value(3), QStringLiteral("-T"));
        QVERIFY(w.w.wyslano);
        QCOMPARE(int(w.wyslane.size()), 2);
        QVERIFY(!w.w.nowyStatus);
        QCOMPARE(w.w.memo.value(0), QStringLiteral("Status: [TEST] 200"));
        QCOMPARE(w.w.odpowiedz, QStringLiteral("Odpowiedź serwera testowego nie zmienia statusu deklaracji."));
        const db::QueryResult r = fi.f.query("SELECT status, edek_ref FROM vat7 WHERE id = ?", {db::Value(id)});
        QCOMPARE(r.rows[0][0].toInt(), 4);
        QVERIFY(r.rows[0][1].isNull());
        QVERIFY(QFile::exists(w.folder + QStringLiteral("/upo.xml")));
    }

    void vatUe4Za2019DocierDoUpo()
    {
        Firma fi;
        fi.listopad();
        const int id = fi.vatUe(11);
        QVERIFY(id > 0);
        const db::QueryResult r = fi.f.query("SELECT status, verdekl FROM vat_ue_l WHERE id = ?", {db::Value(id)});
        QCOMPARE(r.rows[0][0].toInt(), 4);
        QCOMPARE(r.rows[0][1].toInt(), 4);
        QTemporaryDir kat;
        Opcje o;
        o.upo = vimo::testing::upoTestowe("{NumerReferencyjny}", "VAT-UE(4)_v1-0E.xsd", vimo::testing::dzisiaj(), "VAT-UE");
        const Wysylka w = wyslij(fi, Rodzaj::vatUe, id, kat.path(), o);
        QCOMPARE(w.folder, kat.path() + QStringLiteral("/program/eUE/firma12/2019-11_0"));
        // its schema imports a code list that is not public
        QCOMPARE(w.uwagi, QStringList{QStringLiteral("Schemat VAT-UE (4) (http://crd.gov.pl/wzor/2017/01/11/3846/schemat.xsd)"
                                                     " nie jest dostępny w tej instalacji – plik sprawdzi bramka ministerstwa.")});
        const QString xml = sprawdzWyslana(fi, "vat_ue_l", id, w);
        if (QTest::currentTestFailed())
            return;
        // what was sent passes its published schema
        DaneUe d;
        d.rvat7.wersja = QStringLiteral("4");
        const xb::UnitInfo *unit = unitUe(d);
        sprawdzSchemat(xml, unit);
        // one line for the German buyer however his number was typed
        QCOMPARE(xml.count(QStringLiteral("Grupa1>")), 2);
        QCOMPARE(element(xml, QStringLiteral("P_Da")), QStringLiteral("DE"));
        QCOMPARE(element(xml, QStringLiteral("P_Db")), QStringLiteral("123456789"));
        QCOMPARE(element(xml, QStringLiteral("P_Dc")), QStringLiteral("2501"));
    }
};

VIMO_QTEST(CalaWysylkaEdek)

// The receipt's fields through the transmitter and the real posto: a class of
// its own, each row a whole filing.
class PokwitowanieEdek : public QObject
{
    Q_OBJECT
private slots:
    // The gateway's 200 proves nothing by itself: its receipt must hold its
    // fields, where its schema puts them (children of Potwierdzenie, not
    // elements of their names deeper down), name this filing, this taxpayer
    // and this form, and not say that the ministry refused the document. A
    // receipt that does not leaves the declaration waiting for its receipt
    // (14) with the reason, the list shows the reason without the gateway's
    // 200, and the refused receipt is kept with the row for every station; a
    // later answer that brings no receipt is shown beside the reason and
    // keeps both; the next receipt that proves the filing confirms the row
    // and leaves nothing of the refused one. Read over a second connection,
    // as another station reads it.
    void pokwitowanieTylkoZPolamiWypelnienia_data()
    {
        QTest::addColumn<QString>("formularz"); // VAT-7 (19), VAT-7 (20), VAT-UE (5)
        QTest::addColumn<QByteArray>("upo");
        QTest::addColumn<QString>("braki");   // empty: the receipt confirms the row
        QTest::addColumn<bool>("ponow");      // a second run follows (the class's time is bounded)
        // the gateway's answer of a run between the two, without a receipt; empty: none
        QTest::addColumn<QByteArray>("pozniej");
        const QString v19 = QStringLiteral("VAT-7 (19)"), v20 = QStringLiteral("VAT-7 (20)"),
                      ue5 = QStringLiteral("VAT-UE (5)");
        const std::string dobre = kUpo;
        const std::string dobreUe = upoFormularza(ue5).toStdString();
        auto bez = [&](const std::string &pole, const std::string &z = kUpo) {
            std::string t = z;
            const size_t a = t.find("<" + pole + ">"), b = t.find("</" + pole + ">") + pole.size() + 3;
            return QByteArray::fromStdString(t.erase(a, b - a));
        };
        auto zamiast = [&](const std::string &co, const std::string &czym, const std::string &z = kUpo) {
            std::string t = z;
            return QByteArray::fromStdString(t.replace(t.find(co), co.size(), czym));
        };
        const QByteArray nic;
        const size_t od = dobre.find("<NazwaPodmiotu");
        const std::string pola = dobre.substr(od, dobre.find("</Potwierdzenie>") - od);
        QTest::newRow("the test gateway's, bare") << v20 << QByteArray::fromStdString(dobre) << QString() << false << nic;
        QTest::newRow("production, inside its signature")
            << v20
            << QByteArray::fromStdString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ds:Signature "
                                         "xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"Signature\">"
                                         "<ds:SignedInfo/><ds:SignatureValue>AAAA</ds:SignatureValue><ds:Object>"
                                         "<Potwierdzenie xmlns=\"http://e-deklaracje.mf.gov.pl/Repozytorium/Definicje/"
                                         "Potwierdzenie/\">"
                                         + pola + "</Potwierdzenie></ds:Object></ds:Signature>")
            << QString() << false << nic;
        QTest::newRow("an empty receipt") << v20 << QByteArray("<Potwierdzenie>tekst</Potwierdzenie>")
                                          << QStringLiteral("w UPO brak pól: NumerReferencyjny, SkrotDokumentu, DataWplyniecia, "
                                                            "NazwaStrukturyLogicznej, NIP1, KodFormularza")
                                          << true << nic;
        QTest::newRow("no NumerReferencyjny") << v20 << bez("NumerReferencyjny")
                                              << QStringLiteral("w UPO brak pól: NumerReferencyjny") << false << nic;
        QTest::newRow("no SkrotDokumentu") << v20 << bez("SkrotDokumentu") << QStringLiteral("w UPO brak pól: SkrotDokumentu")
                                           << false << nic;
        QTest::newRow("no DataWplyniecia") << v20 << bez("DataWplyniecia") << QStringLiteral("w UPO brak pól: DataWplyniecia")
                                           << false << nic;
        QTest::newRow("another filing's reference")
            << v20 << zamiast("{NumerReferencyjny}", "NR-INNEJ-WYSYLKI")
            << QStringLiteral("UPO dotyczy innej wysyłki (numer referencyjny NR-INNEJ-WYSYLKI, oczekiwany {ref})") << false
            << nic;
        QTest::newRow("another taxpayer's NIP, later in progress, then confirmed")
            << v20 << zamiast("<NIP1>5260250274</NIP1>", "<NIP1>1111111111</NIP1>")
            << QStringLiteral("UPO dotyczy innego podatnika (NIP1 1111111111, oczekiwany 5260250274)") << true
            << QByteArray("301");
        QTest::newRow("another form")
            << v20 << zamiast("<KodFormularza>VAT-7</KodFormularza>", "<KodFormularza>VAT-UE (4)</KodFormularza>")
            << QStringLiteral("UPO dotyczy innego formularza (KodFormularza VAT-UE (4), oczekiwany VAT-7 (20))") << false
            << nic;
        QTest::newRow("the firm's NIP1 nested, another taxpayer's in its place")
            << v20
            << zamiast("<NIP1>5260250274</NIP1>", "<Dodatek><NIP1>5260250274</NIP1></Dodatek><NIP1>1111111111</NIP1>")
            << QStringLiteral("UPO dotyczy innego podatnika (NIP1 1111111111, oczekiwany 5260250274)") << false << nic;
        QTest::newRow("the form nested, another one in its place")
            << v20
            << zamiast("<KodFormularza>VAT-7</KodFormularza>",
                       "<Dodatek><KodFormularza>VAT-7</KodFormularza></Dodatek><KodFormularza>VAT-UE (4)</KodFormularza>")
            << QStringLiteral("UPO dotyczy innego formularza (KodFormularza VAT-UE (4), oczekiwany VAT-7 (20))") << false
            << nic;
        // the ministry's verdict on the document: a refusal, not a receipt to
        // wait for; the bookkeeper mends what it names and sends again
        const std::string dobre19 = upoFormularza(v19).toStdString();
        QTest::newRow("VAT-7 (19) not accepted, mended, sent again") << v19
            << zamiast("<Przyjeto>true</Przyjeto>",
                       "<Przyjeto>false</Przyjeto><Blad>Nieprawidłowy kod urzędu skarbowego: 1471</Blad>", dobre19)
            << QStringLiteral("!Ministerstwo nie przyjęło dokumentu: Nieprawidłowy kod urzędu skarbowego: 1471") << true
            << nic;
        QTest::newRow("VAT-7 (20) without a verdict") << v20 << bez("Przyjeto") << QString() << false << nic;
        QTest::newRow("VAT-UE (5) not accepted, mended, sent again") << ue5
            << zamiast("<Przyjeto>true</Przyjeto>", "<Przyjeto> false </Przyjeto>", dobreUe)
            << QStringLiteral("!Ministerstwo nie przyjęło dokumentu") << true << nic;
        QTest::newRow("VAT-UE (5) without a verdict") << ue5 << bez("Przyjeto", dobreUe) << QString() << false << nic;
        QTest::newRow("Przyjeto twice")
            << v20 << zamiast("<Przyjeto>true</Przyjeto>", "<Przyjeto>true</Przyjeto><Przyjeto>false</Przyjeto>")
            << QStringLiteral("w UPO więcej niż jedno pole: Przyjeto") << false << nic;
        // the taxpayer: NIP1, once, in its place
        const std::string nip = "<NIP1>5260250274</NIP1>";
        QTest::newRow("no NIP1") << v20 << bez("NIP1") << QStringLiteral("w UPO brak pól: NIP1") << false << nic;
        QTest::newRow("NIP1 only nested") << v20 << zamiast(nip, "<Dodatek>" + nip + "</Dodatek>")
                                          << QStringLiteral("w UPO brak pól: NIP1") << false << nic;
        QTest::newRow("NIP1 twice, the filing's first") << v20 << zamiast(nip, nip + "<NIP1>1111111111</NIP1>")
                                                        << QStringLiteral("w UPO więcej niż jedno pole: NIP1") << false << nic;
        QTest::newRow("PESEL1 in place of NIP1")
            << v20 << zamiast(nip, "<PESEL1>70010112345</PESEL1>")
            << QStringLiteral("UPO dotyczy innego podatnika (PESEL1 70010112345, oczekiwany NIP1 5260250274)") << false << nic;
        // the form: KodFormularza, once, in its place
        const std::string kod = "<KodFormularza>VAT-7</KodFormularza>";
        QTest::newRow("no KodFormularza") << v20 << bez("KodFormularza") << QStringLiteral("w UPO brak pól: KodFormularza")
                                          << false << nic;
        QTest::newRow("KodFormularza only nested") << v20 << zamiast(kod, "<Dodatek>" + kod + "</Dodatek>")
                                                   << QStringLiteral("w UPO brak pól: KodFormularza") << false << nic;
        QTest::newRow("KodFormularza twice, the filing's first")
            << v20 << zamiast(kod, kod + "<KodFormularza>VAT-UE (4)</KodFormularza>")
            << QStringLiteral("w UPO więcej niż jedno pole: KodFormularza") << false << nic;
        // the schema of the document sent, and the arrival
        QTest::newRow("another form's schema")
            << v20 << zamiast("VAT-7(20)_v1-0E.xsd", "VAT-UE(4)_v1-0E.xsd")
            << QStringLiteral("UPO dotyczy innej struktury logicznej (NazwaStrukturyLogicznej VAT-UE(4)_v1-0E.xsd, "
                              "oczekiwana VAT-7 (20))")
            << false << nic;
        const std::string przed = QDate::currentDate().addDays(-5).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        QTest::newRow("arrived days before the sending")
            << v20 << zamiast(vimo::testing::dzisiaj() + "T10:15:07", przed + "T10:15:07")
            << QString::fromStdString("UPO podaje datę wpłynięcia sprzed wysyłki (DataWplyniecia " + przed
                                      + "T10:15:07, wysłano " + vimo::testing::dzisiaj() + ")")
            << false << nic;
        // a receipt of another tax office is another filing's, also one dated
        // within a station's clock before the sending
        const std::string przedWysylka =
            QDateTime::currentDateTime().addSecs(-55 * 60).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
        QTest::newRow("55 minutes before the sending, for another office")
            << v20
            << zamiast("<KodUrzedu>1471</KodUrzedu>", "<KodUrzedu>0202</KodUrzedu>",
                       zamiast(vimo::testing::dzisiaj() + "T10:15:07", przedWysylka).toStdString())
            << QStringLiteral("UPO dotyczy innego urzędu skarbowego (KodUrzedu 0202, oczekiwany 1471)") << false << nic;
        // nor later than the day after the receipt came
        const std::string zaRok = QDate::currentDate().addYears(1).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        const QString poPobraniu = QString::fromStdString("UPO podaje datę wpłynięcia późniejszą niż dzień pobrania "
                                                          "(DataWplyniecia " + zaRok + "T10:15:07, pobrano "
                                                          + vimo::testing::dzisiaj() + ")");
        QTest::newRow("VAT-7 (19) arrived a year after the sending")
            << v19 << zamiast(vimo::testing::dzisiaj() + "T10:15:07", zaRok + "T10:15:07", dobre19) << poPobraniu
            << false << nic;
        QTest::newRow("VAT-UE (5) arrived a year after the sending")
            << ue5 << zamiast(vimo::testing::dzisiaj() + "T10:15:07", zaRok + "T10:15:07", dobreUe) << poPobraniu
            << false << nic;
        // a scan of the first encoding sees UTF-8, the reader decodes by the
        // last: refused at once, never read for a minute and confirmed
        std::string glebokie;
        for (int i = 0; i < 100000; ++i)
            glebokie += "<a>";
        for (int i = 0; i < 100000; ++i)
            glebokie += "</a>";
        QTest::newRow("two encodings, UTF-7, 100 000 elements nested in Blad")
            << v20
            << QByteArray::fromStdString(vimo::testing::dokumentDwaKodowania(
                   zamiast("</Potwierdzenie>", "<Blad>" + glebokie + "</Blad></Potwierdzenie>").toStdString()))
            << QStringLiteral("odpowiedź nie jest dokumentem UPO: dokument ma nieprawidłową deklarację XML (dozwolone po "
                              "kolei: version, encoding, standalone, każde najwyżej raz)")
            << false << nic;
    }

    void pokwitowanieTylkoZPolamiWypelnienia()
    {
        QFETCH(QString, formularz);
        QFETCH(QByteArray, upo);
        QFETCH(QString, braki);
        const bool ue = formularz.startsWith(QStringLiteral("VAT-UE"));
        const Rodzaj rodzaj = ue ? Rodzaj::vatUe : Rodzaj::vat7;
        const QString tabela = QString::fromLatin1(tabelaRodzaju(rodzaj));
        CalaWysylkaEdek::Firma fi;
        const int id = fi.formularz(formularz);
        QVERIFY(id > 0);
        QCOMPARE(fi.f.queryValue("SELECT verdekl FROM " + tabela.toStdString() + " WHERE id = ?", {db::Value(id)}).toInt(),
                 formularz.section(u'(', 1).section(u')', 0, 0).toInt());
        QTemporaryDir kat;
        const int rok = ue ? 2020 : 2019;
        Opcje o;
        o.upo = upo.toStdString();
        o.doUpo = braki.isEmpty();
        o.rokPracy = rok;
        const Wysylka w = CalaWysylkaEdek::wyslij(fi, rodzaj, id, kat.path(), o);
        QVERIFY(w.w.wyslano);
        // the send, then the receipt (asked once more for a refused one)
        QVERIFY(w.wyslane.size() >= 2);
        QCOMPARE(QString::fromStdString(w.wyslane[0].value("op", "")), QStringLiteral("sendDocument"));
        const QByteArray podpisany =
            QByteArray::fromBase64(QByteArray::fromStdString(w.wyslane[0].value("document_b64", "")));
        const QString ref = QString::fromLatin1(QCryptographicHash::hash(podpisany, QCryptographicHash::Md5).toHex());
        const std::string przyszlo = vimo::testing::zNumerem(o.upo, ref.toStdString());

        db::Connection druga = fi.baza.connect();
        auto status = [&] {
            return druga.queryValue("SELECT status FROM " + tabela.toStdString() + " WHERE id = ?", {db::Value(id)}).toInt();
        };
        auto listy = [&] {
            if (ue) {
                for (const deklaracje::WierszListy &r : vatue::wczytajListe(druga, vatue::okresVue(2020, 8, true)))
                    if (r.id == id)
                        return r.statusListy();
                return QString();
            }
            for (const vat7::WierszListyV7 &r :
                 vat7::wczytajListe(druga, vat7::okresDeklaracji(2019, formularz == u"VAT-7 (19)" ? 10 : 11, true)))
                if (r.id == id)
                    return r.statusListy();
            return QString();
        };
        auto upoWiersza = [&] {
            return druga.query("SELECT tekst, nieprzyjete FROM upo WHERE tabela = ? AND id_wiersza = ?",
                               {db::Value(tabela.toStdString()), db::Value(id)});
        };
        if (braki.isEmpty()) {
            QCOMPARE(w.w.nowyStatus.value_or(0), 16);
            QCOMPARE(status(), 16);
            QCOMPARE(wczytajUwage(druga, tabela, id).powod, QString());
            QCOMPARE(listy(), QStringLiteral("OK - potwierdzona"));
            QCOMPARE(upoWiersza().rows[0][0].toString(), przyszlo);
            return;
        }
        // ("!": the ministry's refusal of the filing, its folder set aside)
        const bool odmowa = braki.startsWith(u'!');
        const QString powod = odmowa ? braki.mid(1)
                                     : QStringLiteral("Nie przyjęto UPO: ") + braki.replace(QStringLiteral("{ref}"), ref);
        const int czeka = odmowa ? 13 : 14;
        QCOMPARE(w.w.nowyStatus.value_or(0), czeka);
        QCOMPARE(status(), czeka);
        const UwagaWiersza uwaga = wczytajUwage(druga, tabela, id);
        QCOMPARE(uwaga.powod, powod);
        QCOMPARE(listy(), nazwaStatusu(czeka) + QStringLiteral(" – ") + powod);
        QCOMPARE(QFileInfo::exists(w.folder + QStringLiteral("/dokument.ini")), !odmowa);
        // the refused receipt is kept with the row, not as its proof
        QCOMPARE(uwaga.nieprzyjete.toStdString(), przyszlo);
        QVERIFY(upoWiersza().rows[0][0].isNull() || upoWiersza().rows[0][0].toString().empty());
        QVERIFY(!QFile::exists(w.folder + QStringLiteral("/upo.xml")));
        QFETCH(bool, ponow);
        if (!ponow)
            return;

        if (odmowa) {
            // The bookkeeper mends what the ministry refused (the firm's tax
            // office, in the firm's data) and sends again with F6: a new
            // document is built and sent, a transmission of its own, in the
            // folder the refused one left free; it is confirmed.
            const QFileInfo odlozony(w.folder);
            QCOMPARE(QDir(odlozony.path()).entryList({odlozony.fileName() + QStringLiteral("_Err_*")}, QDir::Dirs).size(), 1);
            fi.firma.id_us = 1435;
            Opcje dobra;
            // (the receipt of the office the mended document names)
            dobra.upo = upoFormularza(formularz).toStdString();
            dobra.upo.replace(dobra.upo.find("<KodUrzedu>1471<"), 16, "<KodUrzedu>1435<");
            dobra.rokPracy = rok;
            const Wysylka nowa = CalaWysylkaEdek::wyslij(fi, rodzaj, id, kat.path(), dobra);
            QCOMPARE(nowa.w.komunikat, QStringLiteral("Program komunikacyjny Wyslo E-Deklaracje (posto) został zakończony."));
            QVERIFY(nowa.w.zbudowano);
            QCOMPARE(nowa.folder, w.folder);
            QCOMPARE(nowa.w.serwis, QStringLiteral("Status: 13 => 16"));
            QCOMPARE(int(nowa.wyslane.size()), 2);
            QCOMPARE(QString::fromStdString(nowa.wyslane[0].value("op", "")), QStringLiteral("sendDocument"));
            QCOMPARE(QString::fromStdString(nowa.wyslane[1].value("op", "")), QStringLiteral("requestUPO"));
            const QByteArray nowyPodpisany =
                QByteArray::fromBase64(QByteArray::fromStdString(nowa.wyslane[0].value("document_b64", "")));
            QVERIFY(nowyPodpisany.contains(">1435<"));
            const QString nowyRef =
                QString::fromLatin1(QCryptographicHash::hash(nowyPodpisany, QCryptographicHash::Md5).toHex());
            QVERIFY(nowyRef != ref);
            QCOMPARE(status(), 16);
            QCOMPARE(listy(), QStringLiteral("OK - potwierdzona"));
            const UwagaWiersza po = wczytajUwage(druga, tabela, id);
            QCOMPARE(po.powod, QString());
            QCOMPARE(po.nieprzyjete, QByteArray());
            const db::QueryResult r = druga.query("SELECT edek_ref, edek_idus FROM " + tabela.toStdString() + " WHERE id = ?",
                                                  {db::Value(id)});
            QCOMPARE(QString::fromStdString(r.rows[0][0].toString()).trimmed(), nowyRef);
            QCOMPARE(QString::fromStdString(r.rows[0][1].toString()), QStringLiteral("1435"));
            QCOMPARE(upoWiersza().rows[0][0].toString(), vimo::testing::zNumerem(dobra.upo, nowyRef.toStdString()));
            return;
        }

        // a run whose answer brings no receipt: the refused one and its
        // reason stay with the row, the later code beside them
        QFETCH(QByteArray, pozniej);
        if (!pozniej.isEmpty()) {
            Opcje p;
            p.statusUpo = pozniej.constData();
            p.upo = upoFormularza(formularz).toStdString();
            p.doUpo = false;
            p.rokPracy = rok;
            const Wysylka trwa = CalaWysylkaEdek::wyslij(fi, rodzaj, id, kat.path(), p);
            QVERIFY(!trwa.w.zbudowano);
            QCOMPARE(trwa.w.nowyStatus.value_or(0), 14);
            QCOMPARE(status(), 14);
            const UwagaWiersza obok = wczytajUwage(druga, tabela, id);
            const QString zPozniejszym = powod + QStringLiteral(" (później: ") + QString::fromLatin1(pozniej) + u')';
            QCOMPARE(obok.powod, zPozniejszym);
            QCOMPARE(obok.nieprzyjete.toStdString(), przyszlo);
            QCOMPARE(listy(), QStringLiteral("Oczekuje na potwierdzenie – ") + zPozniejszym);
        }

        // the next run asks again, and the good receipt confirms the row
        Opcje dobra;
        dobra.upo = upoFormularza(formularz).toStdString();
        dobra.rokPracy = rok;
        const Wysylka druga_wysylka = CalaWysylkaEdek::wyslij(fi, rodzaj, id, kat.path(), dobra);
        QVERIFY(!druga_wysylka.w.zbudowano);
        QCOMPARE(int(druga_wysylka.wyslane.size()), 1);
        QCOMPARE(QString::fromStdString(druga_wysylka.wyslane[0].value("op", "")), QStringLiteral("requestUPO"));
        QCOMPARE(QString::fromStdString(druga_wysylka.wyslane[0]["fields"].value("refId", "")), ref);
        QCOMPARE(druga_wysylka.w.nowyStatus.value_or(0), 16);
        QCOMPARE(status(), 16);
        const UwagaWiersza po = wczytajUwage(druga, tabela, id);
        QCOMPARE(po.powod, QString());
        QCOMPARE(po.nieprzyjete, QByteArray());
        QCOMPARE(listy(), QStringLiteral("OK - potwierdzona"));
        QCOMPARE(upoWiersza().rows[0][0].toString(), vimo::testing::zNumerem(dobra.upo, ref.toStdString()));
        QVERIFY(!QFile::exists(w.folder + QStringLiteral("/upo_nieprzyjete.xml")));
    }

};

VIMO_QTEST(PokwitowanieEdek)

// A receipt question that fails once the gateway has taken the declaration:
// the gateway answers it with an HTTP status and no SOAP, resets the
// connection, answers with a page that is no answer of its own, or posto is
// killed while it waits. The declaration is filed all the same: the row
// waits for its receipt (14) with the reference number and posto's reason,
// and the next F6, the gateway healthy, only asks for the receipt and
// confirms the row; the gateway got one sendDocument of it.
class ZapytanieUpoEdek : public QObject
{
    Q_OBJECT
private slots:
    void zapytanieBezOdpowiedziNieWysylaPonownie_data()
    {
        QTest::addColumn<QString>("formularz");
        QTest::addColumn<int>("statusWysylki");   // the gateway's status for the document it took
        QTest::addColumn<QByteArray>("awaria");   // upo_failure as JSON; empty: posto killed
        QTest::addColumn<QString>("powod");       // posto's reason, the row's note
        QTest::addColumn<bool>("ponownieOtwarty"); // the program closed and opened again before F6
        // said as what it is: the document went, its receipt question failed
        const QString nieprawidlowa = QStringLiteral("Nie pobrano UPO (dokument wysłany, czeka na UPO): Błąd zapytania o "
                                                     "UPO: nieprawidłowa odpowiedź bramki (HTTP %1)");
        const QString zabity = QStringLiteral("Brak odpowiedzi na zapytanie o UPO: posto zakończył pracę przed odpowiedzią");
        const QByteArray strona = R"({"body": "<html><body>Przerwa techniczna</body></html>"})";
        for (const QString &f : {QStringLiteral("VAT-7 (19)"), QStringLiteral("VAT-UE (5)")}) {
            // the stand-in's 300 for the VAT-7, a status below 200 for the VAT-UE
            const int s = f.startsWith(QStringLiteral("VAT-7")) ? 300 : 100;
            const QByteArray n = f.toLatin1();
            for (int http : {503, 500, 404, 302})
                QTest::addRow("%s, HTTP %d", n.constData(), http)
                    << f << s << QByteArray(R"({"http": )") + QByteArray::number(http) + '}' << nieprawidlowa.arg(http)
                    << (http == 503);
            QTest::addRow("%s, reset", n.constData()) << f << s << QByteArray(R"({"reset": true})")
                                                      << QStringLiteral("?reset") << false;
            // a page with the status of success is said with what it is not
            QTest::addRow("%s, a page", n.constData())
                << f << s << strona
                << QStringLiteral("Nie pobrano UPO (dokument wysłany, czeka na UPO): Nieprawidłowa odpowiedź bramki: "
                                  "odpowiedź nie jest kopertą SOAP (element główny <html>, HTTP 200)")
                << false;
            QTest::addRow("%s, posto killed", n.constData()) << f << s << QByteArray() << zabity << false;
            QTest::addRow("%s, posto killed, reopened", n.constData()) << f << s << QByteArray() << zabity << true;
        }
    }

    void zapytanieBezOdpowiedziNieWysylaPonownie()
    {
        QFETCH(QString, formularz);
        QFETCH(int, statusWysylki);
        QFETCH(QByteArray, awaria);
        QFETCH(QString, powod);
        QFETCH(bool, ponownieOtwarty);
        const bool ue = formularz.startsWith(QStringLiteral("VAT-UE"));
        const Rodzaj rodzaj = ue ? Rodzaj::vatUe : Rodzaj::vat7;
        const std::string tabela = tabelaRodzaju(rodzaj);
        CalaWysylkaEdek::Firma fi;
        const int id = fi.formularz(formularz);
        QVERIFY(id > 0);
        QCOMPARE(fi.f.queryValue("SELECT verdekl FROM " + tabela + " WHERE id = ?", {db::Value(id)}).toInt(),
                 formularz.section(u'(', 1).section(u')', 0, 0).toInt());
        QTemporaryDir kat;
        Opcje o;
        o.rokPracy = ue ? 2020 : 2019;
        o.upo = upoFormularza(formularz).toStdString();
        o.doUpo = false;
        o.bramka["gate_send_status"] = statusWysylki;
        if (awaria.isEmpty())
            o.zabijPrzyUpo = true;
        else
            o.bramka["upo_failure"] = nlohmann::json::parse(awaria.toStdString());
        const Wysylka w = CalaWysylkaEdek::wyslij(fi, rodzaj, id, kat.path(), o);
        QVERIFY(w.w.zbudowano);
        // the send, then receipt questions only (posto's button pressed
        // once more where posto offers it); a killed posto asked once
        QVERIFY(w.wyslane.size() >= 2);
        if (o.zabijPrzyUpo)
            QCOMPARE(int(w.wyslane.size()), 2);
        QCOMPARE(QString::fromStdString(w.wyslane[0].value("op", "")), QStringLiteral("sendDocument"));
        const QByteArray podpisany =
            QByteArray::fromBase64(QByteArray::fromStdString(w.wyslane[0].value("document_b64", "")));
        const QString ref = QString::fromLatin1(QCryptographicHash::hash(podpisany, QCryptographicHash::Md5).toHex());
        for (size_t i = 1; i < w.wyslane.size(); ++i) {
            QCOMPARE(QString::fromStdString(w.wyslane[i].value("op", "")), QStringLiteral("requestUPO"));
            QCOMPARE(QString::fromStdString(w.wyslane[i]["fields"].value("refId", "")), ref);
        }

        // read as another station reads it
        db::Connection druga = fi.baza.connect();
        auto wiersz = [&] {
            return druga.query("SELECT status, edek_ref FROM " + tabela + " WHERE id = ?", {db::Value(id)});
        };
        QCOMPARE(w.w.nowyStatus.value_or(0), 14);
        QCOMPARE(wiersz().rows[0][0].toInt(), 14);
        QCOMPARE(QString::fromStdString(wiersz().rows[0][1].toString()).trimmed(), ref);
        const UwagaWiersza uwaga = wczytajUwage(druga, QString::fromStdString(tabela), id);
        if (powod == u"?reset")
            QVERIFY2(uwaga.powod.startsWith(QStringLiteral("Nie pobrano UPO (dokument wysłany, czeka na UPO): Błąd zapytania "
                                                          "o UPO: ")),
                     qPrintable(uwaga.powod));
        else
            QCOMPARE(uwaga.powod, powod);
        // the gateway's own last code, never an HTTP status
        QCOMPARE(uwaga.kod, statusWysylki);
        // the folder stays, with the sent document: nothing went aside
        QVERIFY(QFile::exists(w.folder + QStringLiteral("/deklaracja.xml")));
        QCOMPARE(QDir(QFileInfo(w.folder).path()).entryList({QFileInfo(w.folder).fileName() + QStringLiteral("_Err_*")},
                                                             QDir::Dirs).size(),
                 0);

        // F6, the gateway healthy: only the receipt is asked for, and it confirms
        Opcje dobra;
        dobra.rokPracy = o.rokPracy;
        dobra.upo = o.upo;
        db::Connection ponownie = fi.baza.connect();
        if (ponownieOtwarty)
            dobra.baza = &ponownie;
        const Wysylka d = CalaWysylkaEdek::wyslij(fi, rodzaj, id, kat.path(), dobra);
        QVERIFY(!d.w.zbudowano);
        QCOMPARE(d.folder, w.folder);
        QCOMPARE(int(d.wyslane.size()), 1);
        QCOMPARE(QString::fromStdString(d.wyslane[0].value("op", "")), QStringLiteral("requestUPO"));
        QCOMPARE(QString::fromStdString(d.wyslane[0]["fields"].value("refId", "")), ref);
        QCOMPARE(d.w.serwis, QStringLiteral("Status: 14 => 16"));
        QCOMPARE(wiersz().rows[0][0].toInt(), 16);
        QCOMPARE(QString::fromStdString(wiersz().rows[0][1].toString()).trimmed(), ref);
        QCOMPARE(wczytajUwage(druga, QString::fromStdString(tabela), id).powod, QString());
        QCOMPARE(uslugitest::wczytajPlik(d.folder + QStringLiteral("/upo.xml")),
                 vimo::testing::zNumerem(o.upo, ref.toStdString()));
    }
};

VIMO_QTEST(ZapytanieUpoEdek)

// posto cannot write the gateway's answer once the gateway has taken the
// declaration (a full disk, a folder made read-only): posto's window says
// so and names the reference, posto ends with its exit code for it, and the
// program takes the filing as sent, its reference unknown, never as one the
// gateway did not take. The row keeps the claim with posto's word beside
// it; the next F6, the disk freed, asks and sends nothing on the default
// answer. The gateway got one sendDocument.
class BezZapisuOdpowiedziEdek : public QObject
{
    Q_OBJECT
private slots:
    void odpowiedzBramkiNiezapisanaNieWysylaPonownie()
    {
        CalaWysylkaEdek::Firma fi;
        fi.listopad();
        const int id = fi.vat7(11);
        QVERIFY(id > 0);
        QTemporaryDir kat;
        vimo::testing::OdpowiedzBezZapisu dysk(kat.path() + QStringLiteral("/zapas"));
        if (!dysk.powod().empty())
            QSKIP(dysk.powod().c_str());
        Opcje o;
        o.katalogDanych = dysk.folder();
        o.stanowisko = {3, QStringLiteral("KSIEGOWA-1")};
        o.doUpo = false;
        o.bramka["on_take"] = {{dysk.poPrzyjeciu().first, dysk.poPrzyjeciu().second}};
        const Wysylka w = CalaWysylkaEdek::wyslij(fi, Rodzaj::vat7, id, kat.path(), o);
        dysk.zwolnij();
        QVERIFY(w.w.zbudowano);
        QVERIFY(!w.wyslane.empty());
        QCOMPARE(QString::fromStdString(w.wyslane[0].value("op", "")), QStringLiteral("sendDocument"));
        const QByteArray podpisany =
            QByteArray::fromBase64(QByteArray::fromStdString(w.wyslane[0].value("document_b64", "")));
        const QString ref = QString::fromLatin1(QCryptographicHash::hash(podpisany, QCryptographicHash::Md5).toHex());

        // posto's window as the bookkeeper closed it, and its exit code
        const QStringList okno = w.dziennik.mid(w.dziennik.lastIndexOf(QStringLiteral("okno posto: "))).split(u'\n');
        const QString bladZapisu = QStringLiteral("Nie można zapisać odpowiedzi w pliku ") + w.folder
                                   + QStringLiteral("/dokument.ini: ");
        QVERIFY2(!okno.filter(bladZapisu).isEmpty(), qPrintable(w.dziennik));
        // the system's reason whole, in the bookkeeper's language
        QCOMPARE(okno.filter(bladZapisu).first(), bladZapisu + dysk.powodSystemu());
        QVERIFY2(okno.contains(QStringLiteral("Bramka przyjęła dokument, numer referencyjny: ") + ref
                               + QStringLiteral(" – nie wysyłaj dokumentu ponownie.")),
                 qPrintable(w.dziennik));
        QCOMPARE(w.kodPosto, std::optional<int>(3));

        // sent, its reference unknown: said so, nothing of a failed send
        const QString bezZapisu = QStringLiteral("Program posto nie zapisał odpowiedzi bramki w folderze roboczym: "
                                                 "dokument mógł zostać wysłany, jego numer referencyjny jest nieznany "
                                                 "(podało go okno programu posto).");
        QCOMPARE(w.w.komunikat, bezZapisu + QStringLiteral(" Dokument nie zostanie wysłany ponownie bez Twojej zgody."));
        QVERIFY(w.w.blad);
        QCOMPARE(w.w.memo, QStringList{bezZapisu});
        QVERIFY(!w.w.nowyStatus);
        // read as another station reads it: the folder as it was before the
        // send, the row claimed as sent without its reference
        QCOMPARE(postepWysylki(w.folder), 2);
        db::Connection druga = fi.baza.connect();
        const vimo::testing::ZajecieWiersza z = vimo::testing::zajecieWiersza(druga, "vat7", id);
        QCOMPARE(z.status, 4);
        QCOMPARE(z.ref, QString());
        QCOMPARE(z.stan, int(StanWysylki::bezNumeru));
        QCOMPARE(z.komp, 3);
        QCOMPARE(wczytajUwage(druga, QStringLiteral("vat7"), id).powod, bezZapisu);

        // the next F6 on this station, the disk freed: asked, and on the
        // default answer nothing is built or sent
        const QString opis = vimo::testing::opisBezNumeru(QStringLiteral("KSIEGOWA-1 (ID=3)"), z, w.folder);
        QStringList pytania;
        Opcje dalej;
        dalej.katalogDanych = dysk.folder();
        dalej.stanowisko = o.stanowisko;
        dalej.pytanieOZajecie = [&pytania](const QString &p) {
            pytania << p;
            return false;
        };
        const Wysylka d = CalaWysylkaEdek::wyslij(fi, Rodzaj::vat7, id, kat.path(), dalej);
        QCOMPARE(pytania, QStringList{opis + QStringLiteral("\n\nWysłać dokument ponownie? Wyślij go tylko wtedy, gdy "
                                                             "wiesz, że bramka go nie przyjęła.")});
        QCOMPARE(d.w.komunikat, opis + QStringLiteral(" Dokument nie został wysłany."));
        QVERIFY(d.w.blad);
        QVERIFY(d.w.zajete);
        QVERIFY(!d.w.zbudowano);
        QVERIFY(d.polecenie.program.isEmpty());
        QVERIFY(d.wyslane.empty());
        int wysylek = 0;
        for (const nlohmann::json &j : w.wyslane)
            wysylek += j.value("op", "") == "sendDocument";
        QCOMPARE(wysylek, 1);
        QCOMPARE(vimo::testing::zajecieWiersza(druga, "vat7", id).status, 4);
        QCOMPARE(vimo::testing::zajecieWiersza(druga, "vat7", id).stan, int(StanWysylki::bezNumeru));
        QCOMPARE(postepWysylki(d.folder), 2);
    }
};

VIMO_QTEST(BezZapisuOdpowiedziEdek)

#include "cala_wysylka_edek_qtest.moc"
