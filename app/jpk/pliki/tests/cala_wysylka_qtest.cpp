// The whole filing of one month, end to end: a new firm's sales and
// purchases posted through the book's posting service, the VAT-7 computed
// from its registers and saved with the records part, the JPK_V7M (2) built
// and checked against its schema, and handed to the real posto, which signs
// it with a test certificate and sends it to the loopback stand-in of the
// ministry's gateway. Qt loads a small plugin into posto that clicks its
// buttons as the bookkeeper would; posto is not changed for the test. The
// receipt comes back and the row reaches status 16 with the reference
// number. The month holds what a real one does (four rates, WDT, WNT, an
// import of services, an ordinary and a bad-debt correction, a purchase in
// euro at the bank's rate): every box of the declaration and both control
// sums are compared with figures worked out by hand from the VAT act, and
// the stand-in opens the upload as the ministry does (the key unwrapped,
// the part decrypted and unzipped) so that what arrived is compared byte
// for byte with the file built. The signer's certificate is a PKCS#12 file
// whose password is typed into posto's dialog. posto is the one beside the
// program, as the program finds it. A JPK_PKPIR of the JPK store goes the
// same way, and one its schema refuses never reaches posto.

#include "vimo_qtest.h"

#include <dokument_v7.h>
#include <ewidencja_v7.h>
#include <generator_jpk.h>
#include <magazyn_jpk.h>
#include <tform_ejpk.h>
#include <tform_jpk_v2.h>
#include <transmisja_jpk.h>

#include <deklaracje_v7.h>
#include <pola_wpisu.h>
#include <wysylka_v7.h>
#include <znaczniki_jpk.h>

#include <ekran_dokowany.h>
#include <ksiegowanie.h>
#include <kursy_nbp.h>
#include <modalne.h>
#include <odpowiedz_posto.h>
#include <schemacheck.h>
#include <tform_conowego.h>
#include <upo_wiersza.h>
#include <wpis_ryczaltu.h>

#include <firma_wysylki.h>
#include <lokalizacja_testowa.h>
#include <odpowiedz_bez_zapisu.h>
#include <srodowisko_posto.h>
#include <termin_posto.h>
#include <uslugi_standin.h>
#include <uslugi_testpki.h>

#include <vimo/db/db.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace vimo;

namespace {

const std::string kUpo =
    vimo::testing::upoTestowe("REF-0001", "JPK_V7M(2)_v1-0E.xsd", vimo::testing::dzisiaj(), "JPK_V7M");

using uslugitest::wczytajPlik;

// The bank's table service as the stand-in serves it: May 2024's list and
// three tables around the euro purchase of Monday 20 May. Its tax point is
// that day, so the rate is the one of the last working day before it,
// Friday 17 May (art. 31a(1) of the VAT act); the tables of Thursday and of
// the Monday itself carry other rates, so that taking either shows.
nlohmann::json tabeleBanku()
{
    auto tabela = [](const char *numer, const char *data, const char *eur) {
        return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tabela_kursow typ=\"A\" uid=\"x\"><numer_tabeli>")
               + numer + "</numer_tabeli><data_publikacji>" + data
               + "</data_publikacji><pozycja><nazwa_waluty>dolar amerykański</nazwa_waluty><przelicznik>1</przelicznik>"
                 "<kod_waluty>USD</kod_waluty><kurs_sredni>3,9750</kurs_sredni></pozycja><pozycja><nazwa_waluty>euro"
                 "</nazwa_waluty><przelicznik>1</przelicznik><kod_waluty>EUR</kod_waluty><kurs_sredni>"
               + eur + "</kurs_sredni></pozycja></tabela_kursow>\n";
    };
    return nlohmann::json{
        {"files",
         {{"/kursy/dir2024.txt", "\xEF\xBB\xBF" "a093z240514\r\na094z240515\r\na095z240516\r\nc095z240516\r\n"
                                 "a096z240517\r\nh020z240517\r\na097z240520\r\n"},
          {"/kursy/a095z240516.xml", tabela("095/A/NBP/2024", "2024-05-16", "4,3301")},
          {"/kursy/a096z240517.xml", tabela("096/A/NBP/2024", "2024-05-17", "4,3213")},
          {"/kursy/a097z240520.xml", tabela("097/A/NBP/2024", "2024-05-20", "4,3388")}}}};
}

Money zl(const char *t)
{
    return *Money::parse(t);
}

QString element(const QString &xml, const QString &nazwa)
{
    const QRegularExpression r(u'<' + nazwa + QStringLiteral(">([^<]*)</") + nazwa + u'>');
    return r.match(xml).captured(1);
}

} // namespace

// What the whole-filing classes share: the firm, the send through the real
// posto and the checks of what was sent.
struct WysylkaTestowa
{
    struct Firma : vimo::testing::FirmaWysylki
    {
        Firma() : FirmaWysylki(3)
        {
            firma.email = QStringLiteral("biuro@example.com");
            dm.firma = firma;
        }

        // A month of sales and purchases: markers, a correction, a foreign buyer.
        void miesiac(int rok, int mc)
        {
            jpk::setJpkAttrYear(rok);
            const ksiega::Kontrahent krajowy{QStringLiteral("Kupiec Sp. z o.o."), QStringLiteral("Łódź, Piotrkowska 1"),
                                             QStringLiteral("725-001-23-45")};
            sprzedaz(rok, mc, "FV 1", "1000.00", krajowy,
                     ksiega::znacznikiSprzedazy({jpk::TGtuID::GTU_06}, {jpk::TProcedureID::TP}));
            sprzedaz(rok, mc, "FV 2", "250.50", {QStringLiteral("Käufer GmbH"), QStringLiteral("Berlin"),
                                                 QStringLiteral("DE 123-456 789")},
                     ksiega::znacznikiSprzedazy({jpk::TGtuID::GTU_12}, {}));
            // the correcting register keeps a correction's amounts as they are
            // typed; it is its register that makes them a reduction
            sprzedaz(rok, mc, "KOR 1", "200.00", krajowy, ksiega::znacznikiSprzedazy({}, {}), 2);
            zakup(rok, mc, "ZAK 1", "400.00", "92.00", ksiega::znacznikiZakupu({jpk::TProcedureID::MPP}));
            zakup(rok, mc, "ZAK 2", "100.00", "23.00", ksiega::znacznikiZakupu({}));
        }

        // What else a real month holds: sales at 8, 5 and 0 %, an intra-EU
        // supply, an ordinary correcting invoice in the basic register, an
        // intra-EU acquisition, an import of services from a taxpayer of
        // another member state (art. 28b) and a domestic purchase invoiced
        // in euro, converted at the rate the form fetches from the bank's
        // service for the rate dates the form sets.
        void resztaMiesiaca(int rok, int mc, const uslugi::KursyNbp &bank)
        {
            const ksiega::Kontrahent krajowy{QStringLiteral("Kupiec Sp. z o.o."), QStringLiteral("Łódź, Piotrkowska 1"),
                                             QStringLiteral("725-001-23-45")};
            const ksiega::Znaczniki bez = ksiega::znacznikiSprzedazy({}, {});
            sprzedaz(rok, mc, "FV 3", krajowy, [](ksiega::Sprzedaz &s) { s.grupy[1] = ksiega::poNetto(zl("500.00"), s.stawki[1]); }, bez);
            sprzedaz(rok, mc, "FV 4", krajowy, [](ksiega::Sprzedaz &s) { s.grupy[2] = ksiega::poNetto(zl("300.00"), s.stawki[2]); }, bez);
            sprzedaz(rok, mc, "FV 5", krajowy, [](ksiega::Sprzedaz &s) { s.v0 = zl("150.00"); }, bez);
            sprzedaz(rok, mc, "FV 6", {QStringLiteral("Käufer GmbH"), QStringLiteral("Berlin"), QStringLiteral("DE 123-456 789")},
                     [](ksiega::Sprzedaz &s) { s.wue = zl("2000.00"); }, bez);
            // a correcting invoice lowering FV 1 by 100.00 net: the basic
            // register with negative amounts, no bad-debt relief
            sprzedaz(rok, mc, "FK 1/FV 1", krajowy, [](ksiega::Sprzedaz &s) { s.grupy[0] = ksiega::poNetto(zl("-100.00"), s.stawki[0]); }, bez);
            const ksiega::Znaczniki bezZ = ksiega::znacznikiZakupu({});
            zakup(TDate::fromYmd(rok, mc, 14), "WNT 1", {QStringLiteral("Lieferant AG"), QStringLiteral("München"),
                                                        QStringLiteral("DE 811 000 111")},
                  [](ksiega::ZakupMix &m) {
                      m.nT[0] = zl("1000.00");
                      m.vT[0] = zl("230.00");
                  },
                  bezZ);
            zakup(TDate::fromYmd(rok, mc, 14), "IU 1", {QStringLiteral("Cloud Services Ltd"), QStringLiteral("Dublin"),
                                                       QStringLiteral("IE 6388047V")},
                  [](ksiega::ZakupMix &m) {
                      m.nT[2] = zl("600.00");
                      m.vT[2] = zl("138.00");
                      m.art28b = true;
                  },
                  bezZ);
            const TDate dzien = TDate::fromYmd(rok, mc, 20);
            const ksiega::PobraneKursy p = ksiega::pobierz_kursy(
                [&bank](const QString &w, TDate d) { return bank.get_kurs(w, d); }, QStringLiteral("EUR"),
                ksiega::dataKursu(dzien), ksiega::dataKursu(dzien), true);
            QVERIFY2(p.blad.isEmpty(), qPrintable(p.blad));
            QVERIFY(p.przeliczaj);
            zakup(dzien, "EUR/2024/7", {QStringLiteral("Dystrybutor Sp. z o.o."), QStringLiteral("Gdańsk, Morska 5"),
                                        QStringLiteral("583-000-11-26")},
                  [&p](ksiega::ZakupMix &m) {
                      m.na = zl("1234.56");
                      m.va = zl("283.95");
                      m.waluta.przeliczaj = true;
                      m.waluta.kod = QStringLiteral("EUR");
                      m.waluta.przelicznik = std::max(1, p.rej.przelicznik);
                      m.waluta.kurs_kpr = p.kpr.kurs;
                      m.waluta.kurs_rej = p.rej.kurs;
                      m.waluta.data_kpr = p.kpr.zdnia;
                      m.waluta.data_rej = p.rej.zdnia;
                  },
                  bezZ);
        }

        // The VAT-7 of the period prepared as "Edycja [F4]" prepares it and
        // saved with its records part, as the VAT-7 screen saves it.
        int deklaracja(int rok, int za_okres, bool mies, int mcJpk)
        {
            return zapiszVat7(rok, za_okres, mies, [&](vat7::ZapisV7 &z) {
                jpk::OpcjeEwidencjiV7 e;
                e.nip = firma.dane_listy.nip;
                e.podatnik_kwartalny = !mies;
                z.a.memo_jpk =
                    vat7::tekstJpkDoArkusza(QString::fromStdString(jpk::ewidencjaV7(f, rok, mcJpk, e).tekst()));
            });
        }
    };

    // What the run told the bookkeeper before posto started, and the answer
    // given to its question.
    struct Uwagi
    {
        bool dalej = true;
        QStringList teksty;
        QList<bool> pytania;
        // one came once posto had started or the gateway had been reached
        bool poStarcie = false;
    };

    // Sends the row's JPK_V7 (or, for `tabela` "jpk", the stored file)
    // through the real posto, found as the program finds it beside itself;
    // the answer's state. `ustaw` changes the transmitter's settings and
    // the stand-in's script first.
    static jpk::StanOdpowiedzi wyslij(Firma &fi, int id, const QString &typ, const QString &katalog,
                                      QString *argumenty, QString *folder, const QString &tabela = QStringLiteral("vat7"),
                                      const std::string &upo = kUpo, QString *komunikat = nullptr,
                                      int *zadania = nullptr, std::string *odebrany = nullptr,
                                      const std::function<void(const QString &dom)> &przygotujDom = {},
                                      Uwagi *uwagi = nullptr,
                                      const std::function<void(jpk::UstawieniaTransmisji &, nlohmann::json &)> &ustaw = {})
    {
        jpk::UstawieniaTransmisji u;
        nlohmann::json skrypt{{"upo", upo}};
        if (ustaw)
            ustaw(u, skrypt);
        // (the process's one gateway, its state anew for this hand-off)
        uslugitest::Standin &s = uslugitest::standinProcesu(skrypt);
        uslugitest::SrodowiskoPosto sp(katalog + QStringLiteral("/dom"), s.origin(), QStringLiteral(VIMO_WTYCZKI));
        if (przygotujDom)
            przygotujDom(katalog + QStringLiteral("/dom"));
        u.tabela = tabela;
        u.id = id;
        u.jaka_dekl = typ;
        u.dekl = true;
        u.ewid = true;
        if (u.katalogProgramu.isEmpty())
            u.katalogProgramu = katalog + QStringLiteral("/program");
        u.programPosto = jpk::programPosto();
        u.firma = fi.firma;
        jpk::TransmisjaJpk t(fi.f, u);
        if (uwagi)
            t.ustawUwage([&](const QString &tekst, bool pytanie) {
                uwagi->teksty << tekst;
                uwagi->pytania << pytanie;
                uwagi->poStarcie = uwagi->poStarcie || t.trwa() || !t.argumenty().isEmpty()
                                   || !s.zadania("POST", "/api/Storage/InitUploadSigned").empty();
                return uwagi->dalej;
            });
        jpk::StanOdpowiedzi stan;
        // (a row the transmitter refuses to prepare: its run ends at once with the reason)
        if (!t.przygotuj() && !komunikat)
            qWarning() << t.komunikat();
        const auto przed = [&] {
            if (komunikat)
                *komunikat = t.komunikat();
            // (InitUploadSigned and InitUpload alike: the path's beginning)
            if (zadania)
                *zadania = int(s.zadania("POST", "/api/Storage/InitUpload").size());
        };
        bool koniec = false;
        QObject::connect(&t, &jpk::TransmisjaJpk::zakonczono, [&](bool, const jpk::StanOdpowiedzi &st) {
            stan = st;
            koniec = true;
        });
        {
            // posto stopped at its bound ends the transmission as one that crashed
            const uslugitest::TerminPosto termin(QStringLiteral("posto, awaited by TransmisjaJpk"),
                                                 std::chrono::seconds(120), u.programPosto,
                                                 [&sp] { return sp.dziennik(); });
            t.uruchom();
            if (!QTest::qWaitFor([&] { return koniec; }, 135000))
                QTest::qFail("\"TransmisjaJpk::zakonczono\" did not come within 135 s", __FILE__, __LINE__);
        }
        if ((!koniec || stan.status != 16) && !komunikat)
            qWarning().noquote() << t.komunikat() << "\n" << sp.dziennik() << stan.memo;
        *argumenty = t.argumenty().join(u' ');
        *folder = t.xmldir();
        przed();
        if (odebrany)
            *odebrany = s.odebrany("REF-0001", "JPK.XML");
        // the envelope reached the gateway with its signature verified, and the parts followed
        if (!komunikat && s.zadania("POST", "/api/Storage/InitUploadSigned").empty()
            && s.zadania("POST", "/api/Storage/InitUpload").empty())
            stan.status = -100;
        return stan;
    }

    // The control sums of the records part as worked out by hand: rows and
    // the exact sum of their output (K_16 … K_34 less K_35, K_36) and input
    // tax (K_41 … K_47).
    struct Sumy
    {
        int sprzedazy;
        const char *nalezny;
        int zakupow;
        const char *naliczony;
    };

    static void sprawdzWyslany(Firma &fi, int id, const QString &folder, const char *schemat, const Sumy &sumy,
                               const char *p38, const std::string &upo = kUpo)
    {
        const db::QueryResult r = fi.f.query("SELECT status, edek_ref, edek_idus, d_i_e, kiedy_edek FROM vat7 WHERE id = ?",
                                             {db::Value(id)});
        QCOMPARE(r.rows[0][0].toInt(), 16);
        QCOMPARE(QString::fromStdString(r.rows[0][1].toString()), QStringLiteral("REF-0001"));
        QCOMPARE(QString::fromStdString(r.rows[0][2].toString()), QStringLiteral("1471"));
        QCOMPARE(QString::fromStdString(r.rows[0][3].toString()), QStringLiteral("DE"));
        QVERIFY(!r.rows[0][4].isNull());
        QCOMPARE(wczytajPlik(folder + QStringLiteral("/upo.xml")), upo);

        // the file posto signed and sent
        const std::string plik = wczytajPlik(folder + QStringLiteral("/JPK.XML"));
        QVERIFY(plik.rfind("\xEF\xBB\xBF", 0) == 0);
        QCOMPARE(xb::validateAgainstSchema(plik.substr(3), xb::schemaDir(), schemat), std::string());
        const QString x = QString::fromUtf8(plik);
        QVERIFY(x.contains(QStringLiteral("<GTU_06>1</GTU_06>")));
        QVERIFY(x.contains(QStringLiteral("<TP>1</TP>")));
        QVERIFY(x.contains(QStringLiteral("<KodKrajuNadaniaTIN>DE</KodKrajuNadaniaTIN>")));
        QVERIFY(x.contains(QStringLiteral("<DowodSprzedazy>KOR 1</DowodSprzedazy>")));
        QVERIFY(x.contains(QStringLiteral("<Deklaracja>")));
        QVERIFY(x.contains(QStringLiteral("<K_19>-200</K_19>")));
        QCOMPARE(element(x, QStringLiteral("LiczbaWierszySprzedazy")).toInt(), sumy.sprzedazy);
        QCOMPARE(element(x, QStringLiteral("PodatekNalezny")), QString::fromLatin1(sumy.nalezny));
        QCOMPARE(element(x, QStringLiteral("LiczbaWierszyZakupow")).toInt(), sumy.zakupow);
        QCOMPARE(element(x, QStringLiteral("PodatekNaliczony")), QString::fromLatin1(sumy.naliczony));
        QCOMPARE(element(x, QStringLiteral("P_38")), QString::fromLatin1(p38));
    }

    // Two lump-sum entries of a month, posted as the lump-sum entry form
    // posts them: 1000.00 at 17 % on the 7th, 250.55 at 8.5 % on the 14th.
    static bool wpisyRyczaltu(Firma &fi, int rok, int mc)
    {
        const astawkirycz stawki{Money::fromUnits(17), Money::fromUnits(15), Money::fromUnits(14), zl("12.5"),
                                 Money::fromUnits(12), Money::fromUnits(10), zl("8.5")};
        const struct
        {
            int dzien;
            const char *dowod;
            int wiersz;  // the lump-sum rate's row: 1 is 17 %, 7 is 8.5 %
            const char *kwota;
        } wpisy[] = {{7, "FV 1/05", 1, "1000.00"}, {14, "FV 2/05", 7, "250.55"}};
        for (const auto &w : wpisy) {
            ryczalt::SiatkaRyczaltu siatka({Money::fromUnits(23), Money::fromUnits(8), Money::fromUnits(5)});
            siatka.ustawNetto(1, w.wiersz, zl(w.kwota));
            ryczalt::DaneWpisu d;
            d.ksiega = fi.ksiega;
            d.data_qx = d.data_vat = TDate::fromYmd(rok, mc, w.dzien);
            d.dowod = QString::fromLatin1(w.dowod);
            d.firma = QStringLiteral("Odbiorca sp. z o.o.");
            d.sr = stawki;
            d.sv = {Money::fromUnits(23), Money::fromUnits(8), Money::fromUnits(5)};
            d.maska = QStringLiteral("000XXXXXXXXXX-0X0---XXXXX");
            const ksiega::Wynik k = ksiega::ksieguj(fi.dm, fi.f, ryczalt::zlecenieWpisu(d, siatka));
            if (!k.ok) {
                qWarning() << k.text;
                return false;
            }
        }
        return true;
    }

    // The book's JPK_PKPIR of a month, generated and saved in the JPK store
    // as its manager does, then sent from the store's row.
    static int plikKsiegi(Firma &fi, int rok, int mc, bool jednaLinia = false)
    {
        return plikKsiegi(fi, QStringLiteral("PKPIR"), rok, mc, jednaLinia);
    }
    // The same for a file of another kind of the firm's book ("EWP");
    // jednaLinia: the file stored as a program writing it on one line
    // writes it, nothing between its elements.
    static int plikKsiegi(Firma &fi, const QString &rodzaj, int rok, int mc, bool jednaLinia = false)
    {
        jpk::ZlecenieJpk z{.rodzaj = rodzaj, .rok = rok, .m1 = mc, .m2 = mc,
                           .id_ks = QString::number(fi.ksiega.id_ks)};
        QTemporaryDir tmp;
        const auto g = jpk::generujJpk(fi.f, fi.firma, z, tmp.path() + QStringLiteral("/JPK_temp_1"));
        if (!g || g->xml.isEmpty()) {
            qWarning() << (g ? QStringLiteral("no rows") : g.blad());
            return 0;
        }
        const jpk::PlikJpk p{rok, mc, rodzaj, QString::number(fi.ksiega.id_ks)};
        const jpk::AutorJpk a{QStringLiteral("ADMIN"), 1, fi.firma.rodzaj, fi.firma.id_us};
        const auto w = jpk::otworzPlik(fi.f, p, a);
        if (!w || w->empty())
            return 0;
        const int id = w->back().id;
        QString xml = g->xml;
        if (jednaLinia)
            xml = xml.trimmed().replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
        if (const auto zap = jpk::zapiszWersje(fi.f, p, {id, g->wersja, QString(), xml}, a); !zap) {
            qWarning() << zap.blad();
            return 0;
        }
        return id;
    }

};

class CalaWysylkaJpkV7 : public QObject, WysylkaTestowa
{
    Q_OBJECT
private slots:
    // A monthly firm's May 2024 as a real month holds it, sent to the
    // gateway and opened there again.
    void miesiecznaFirmaWysylaMiesiacAzDoUpo()
    {
        Firma fi;
        fi.miesiac(2024, 5);
        {
            uslugitest::Standin bank(tabeleBanku());
            QTemporaryDir katalogBanku;
            fi.resztaMiesiaca(2024, 5, uslugi::KursyNbp(QString::fromStdString(bank.origin()) + QStringLiteral("/kursy/"),
                                                       katalogBanku.path(), 1,
                                                       uslugi::UstawieniaSieci{QString::fromStdString(uslugitest::testPki().caCert), 10}));
            if (QTest::currentTestFailed())
                return;
            // the list, then the Friday's table, and no other
            QStringList pobrane;
            for (const auto &z : bank.zadania("GET", "/kursy/"))
                pobrane << QString::fromStdString(z.value("path", ""));
            QCOMPARE(pobrane, (QStringList{QStringLiteral("/kursy/dir2024.txt"), QStringLiteral("/kursy/a096z240517.xml")}));
        }
        const int id = fi.deklaracja(2024, 5, true, 5);
        QVERIFY(id > 0);
        QCOMPARE(fi.f.queryValue("SELECT status FROM vat7 WHERE id = ?", {db::Value(id)}).toInt(), 4);
        QTemporaryDir kat;
        QString argumenty, folder;
        std::string odebrany;
        // the signer's certificate as a password-protected PKCS#12 file in
        // posto's store, the password typed into posto's dialog
        const auto pkcs12 = [](const QString &dom) {
            QFile::remove(dom + QStringLiteral("/certs/jan.pem"));
            QVERIFY(uslugitest::zapiszPkcs12Podpisu((dom + QStringLiteral("/certs/jan.p12")).toStdString(), "Tajne-Hasło 7"));
        };
        qputenv("VIMO_KLIKACZ_HASLA", "Tajne-Hasło 7");
        const jpk::StanOdpowiedzi stan = wyslij(fi, id, QStringLiteral("V7M"), kat.path(), &argumenty, &folder,
                                                QStringLiteral("vat7"), kUpo, nullptr, nullptr, &odebrany, pkcs12);
        qunsetenv("VIMO_KLIKACZ_HASLA");
        QCOMPARE(argumenty, QStringLiteral("5260250274 01 -J -P ") + folder);
        QCOMPARE(folder, kat.path() + QStringLiteral("/program/eJPKv2/firma3/JPK_V7M_2024-05_0"));
        QCOMPARE(stan.status, 16);
        QCOMPARE(stan.memo.value(0), QStringLiteral("Status: 200"));
        QCOMPARE(stan.memo.value(2), QStringLiteral("Identyfikator: REF-0001"));
        // posto asked for the key's password once, and got it typed
        const QString kroki = QString::fromStdString(wczytajPlik(kat.path() + QStringLiteral("/dom/klikacz.txt")));
        QCOMPARE(kroki.count(QStringLiteral("hasło: ")), 1);
        QVERIFY(kroki.contains(QStringLiteral("hasło: Hasło klucza prywatnego certyfikatu z pliku:")));
        QVERIFY(!kroki.contains(QStringLiteral("Tajne")));

        // Output tax, by row (net, VAT at the row's rate rounded to the grosz):
        //   FV 1 23 % 1000.00 / 230.00    FV 2 23 % 250.50 / 57.62 (57.615)
        //   KOR 1 bad-debt relief (art. 89a) −200.00 / −46.00
        //   FK 1 correcting invoice of FV 1 −100.00 / −23.00
        //   FV 3 8 % 500.00 / 40.00       FV 4 5 % 300.00 / 15.00
        //   FV 5 0 % 150.00               FV 6 WDT 2000.00 (0 %, art. 42)
        //   WNT 1 1000.00 / 230.00 (art. 9, output and input alike)
        //   IU 1 import of services, art. 28b: 600.00 / 138.00 (art. 17(1)(4), output and input)
        // Input tax:
        //   ZAK 1 400.00 / 92.00          ZAK 2 100.00 / 23.00
        //   EUR/2024/7: 1234.56 EUR net, 283.95 EUR VAT at 4.3213 (table of
        //   Fri 17 May, the last working day before the tax point of Mon 20
        //   May, art. 31a(1)): 5334.904128 → 5334.90 and 1227.033135 →
        //   1227.03 (the VAT amount converted, art. 106e(11); 23 % of
        //   5334.90 is 1227.03 as well)
        // A box is its amounts' sum in whole zloty, 50 grosz and more up
        // (art. 63 of the tax ordinance); P_37, P_38 and P_48 sum the boxes.
        const std::pair<const char *, const char *> pola[] = {
            {"P_10", ""}, {"P_11", ""}, {"P_12", ""},
            {"P_13", "150"},                  // FV 5
            {"P_14", ""},
            {"P_15", "300"}, {"P_16", "15"},  // FV 4
            {"P_17", "500"}, {"P_18", "40"},  // FV 3
            {"P_19", "951"},                  // 1000 + 250.50 − 200 − 100 = 950.50
            {"P_20", "219"},                  // 230 + 57.62 − 46 − 23 = 218.62
            {"P_21", "2000"},                 // FV 6
            {"P_22", ""},
            {"P_23", "1000"}, {"P_24", "230"}, // WNT 1
            {"P_25", ""}, {"P_26", ""}, {"P_27", ""}, {"P_28", ""},
            {"P_29", "600"}, {"P_30", "138"}, // IU 1
            {"P_31", ""}, {"P_32", ""}, {"P_33", ""}, {"P_34", ""}, {"P_35", ""}, {"P_36", ""},
            {"P_37", "5501"},                 // 150 + 300 + 500 + 951 + 2000 + 1000 + 600
            {"P_38", "642"},                  // 15 + 40 + 219 + 230 + 138
            {"P_39", ""},                     // no earlier declaration
            {"P_40", ""}, {"P_41", ""},
            {"P_42", "7435"},                 // 400 + 100 + 1000 + 600 + 5334.90 = 7434.90
            {"P_43", "1710"},                 // 92 + 23 + 230 + 138 + 1227.03 = 1710.03
            {"P_44", ""}, {"P_45", ""}, {"P_46", ""}, {"P_47", ""},
            {"P_48", "1710"},                 // P_39 + P_43
            {"P_49", ""}, {"P_50", ""},
            {"P_51", "0"},                    // P_38 < P_48: nothing to pay
            {"P_52", ""},
            {"P_53", "1068"},                 // 1710 − 642
            {"P_54", ""}, {"P_540", ""}, {"P_55", ""}, {"P_56", ""}, {"P_560", ""}, {"P_57", ""}, {"P_58", ""},
            {"P_59", ""}, {"P_60", ""}, {"P_61", ""},
            {"P_62", "1068"},                 // the whole excess carried to June
            {"P_68", "-200"}, {"P_69", "-46"}, // KOR 1's relief, art. 89a(1)
        };
        const QString x = QString::fromStdString(wczytajPlik(folder + QStringLiteral("/JPK.XML")));
        const QString deklaracja = x.section(QStringLiteral("<Deklaracja>"), 1).section(QStringLiteral("</Deklaracja>"), 0, 0);
        QVERIFY(!deklaracja.isEmpty());
        QStringList rozne;
        for (const auto &[pole, wartosc] : pola)
            if (element(deklaracja, QString::fromLatin1(pole)) != QString::fromLatin1(wartosc))
                rozne << QString::fromLatin1(pole) + u'=' + element(deklaracja, QString::fromLatin1(pole))
                             + QStringLiteral(" (") + QString::fromLatin1(wartosc) + u')';
        QVERIFY2(rozne.isEmpty(), qPrintable(rozne.join(QStringLiteral(", "))));
        // Records: ten sales rows (eight sales, WNT 1 and IU 1's output)
        // with 230 + 57.62 − 46 − 23 + 40 + 15 + 230 + 138 = 641.62, and five
        // purchase rows with 92 + 23 + 230 + 138 + 1227.03 = 1710.03.
        sprawdzWyslany(fi, id, folder, "jpk_v7/Schemat_JPK_V7M(2)_v1-0E.xsd", {10, "641.62", 5, "1710.03"}, "642");
        QVERIFY(x.contains(QStringLiteral("<K_21>2000</K_21>")));
        QVERIFY(x.contains(QStringLiteral("<K_43>1227.03</K_43>")));

        // what the gateway opened (the key unwrapped with the ministry's
        // key, the part decrypted and unzipped, its SHA-256 the envelope's)
        // is the file built, byte for byte
        QVERIFY(!odebrany.empty());
        QVERIFY(odebrany == wczytajPlik(folder + QStringLiteral("/JPK.XML")));
    }

    // The month posted (the euro purchase's rate goes into the SQL), its
    // VAT-7 computed and its JPK_V7M built under "C" and under the users'
    // pl_PL.UTF-8, where the C library writes a decimal comma: the two files
    // are the same byte for byte, their creation time aside.
    void plikTakiSamWKazdejLokalizacji()
    {
        QStringList pliki;
        for (const char *lokalizacja : {"C", vimo::testing::kLokalizacjaUzytkownika}) {
            const vimo::testing::LokalizacjaTestu l(lokalizacja);
            QVERIFY2(l.ok(), lokalizacja);
            Firma fi;
            fi.miesiac(2024, 5);
            {
                uslugitest::Standin bank(tabeleBanku());
                QTemporaryDir katalogBanku;
                fi.resztaMiesiaca(2024, 5, uslugi::KursyNbp(QString::fromStdString(bank.origin()) + QStringLiteral("/kursy/"),
                                                           katalogBanku.path(), 1,
                                                           uslugi::UstawieniaSieci{QString::fromStdString(uslugitest::testPki().caCert), 10}));
            }
            if (QTest::currentTestFailed())
                return;
            const int id = fi.deklaracja(2024, 5, true, 5);
            QVERIFY2(id > 0, lokalizacja);
            const jpk::DokumentV7 d = jpk::dokumentV7(jpk::wczytajWierszTransmisji(fi.f, QStringLiteral("vat7"), id), fi.firma,
                                                      QStringLiteral("V7M"), true, true);
            QVERIFY2(d.kod == 0, qPrintable(jpk::komunikatV7(d.kod, QStringLiteral("V7M"), d.powod)));
            QString x = QString::fromStdString(d.xml);
            // the euro purchase at the bank's 4,3213: 1227.03 VAT, and its
            // 5334.90 net in the box of the month's purchases
            QVERIFY2(x.contains(QStringLiteral("<K_43>1227.03</K_43>")), lokalizacja);
            QCOMPARE(element(x, QStringLiteral("P_42")), QStringLiteral("7435"));
            static const QRegularExpression czas(QStringLiteral("<DataWytworzeniaJPK>[^<]*</DataWytworzeniaJPK>"));
            QCOMPARE(x.count(czas), 1);
            pliki << x.replace(czas, QStringLiteral("<DataWytworzeniaJPK/>"));
        }
        QCOMPARE(pliki[1], pliki[0]);
    }

    // A quarterly firm's third month: the declaration of the quarter and the
    // records of the month in one JPK_V7K file.
    void kwartalnaFirmaWysylaTrzeciMiesiac()
    {
        Firma fi;
        fi.firma.vat1m = false;
        fi.dm.firma = fi.firma;
        fi.miesiac(2024, 4);
        fi.miesiac(2024, 6);
        const int id = fi.deklaracja(2024, 6, false, 6);
        QVERIFY(id > 0);
        QCOMPARE(QString::fromStdString(fi.f.queryValue("SELECT typ FROM vat7 WHERE id = ?", {db::Value(id)}).toString()).trimmed(),
                 QStringLiteral("V7K"));
        QTemporaryDir kat;
        QString argumenty, folder;
        // (a receipt of the quarterly file: one of JPK_V7M would prove nothing)
        const std::string upo = vimo::testing::upoTestowe("REF-0001", "JPK_V7K(2)_v1-0E.xsd", vimo::testing::dzisiaj(), "JPK_V7K");
        const jpk::StanOdpowiedzi stan = wyslij(fi, id, QStringLiteral("V7K"), kat.path(), &argumenty, &folder,
                                                QStringLiteral("vat7"), upo);
        QCOMPARE(folder, kat.path() + QStringLiteral("/program/eJPKv2/firma3/JPK_V7K_2024-06_0"));
        QCOMPARE(stan.status, 16);
        // the quarter's two months in the declaration, the third month's rows in the records
        // the quarter's P_38: twice 241.62 = 483.24; the records are June's:
        // FV 1, FV 2, KOR 1 with 230 + 57.62 − 46, ZAK 1, ZAK 2 with 92 + 23
        sprawdzWyslany(fi, id, folder, "jpk_v7/Schemat_JPK_V7K(2)_v1-0E.xsd", {3, "241.62", 2, "115"}, "483", upo);
        const QString x = QString::fromStdString(wczytajPlik(folder + QStringLiteral("/JPK.XML")));
        QVERIFY(x.contains(QStringLiteral("<Kwartal>2</Kwartal>")));
        QVERIFY(x.contains(QStringLiteral("kodSystemowy=\"JPK_V7K (2)\"")));
    }

    // From February 2026 the gateway takes JPK_V7M (3) only, and refuses the
    // second version the program builds: before posto starts, the
    // bookkeeper is told and chooses to stop or to send it still. January
    // 2026 goes as ever.
    void okresOdLutego2026Ostrzega_data()
    {
        QTest::addColumn<int>("mc");
        QTest::addColumn<bool>("dalej");
        QTest::addColumn<bool>("ostrzega");
        QTest::addColumn<int>("status");
        QTest::newRow("styczeń 2026") << 1 << false << false << 16;
        QTest::newRow("marzec 2026, nie wysyłaj") << 3 << false << true << 4;
        QTest::newRow("marzec 2026, wyślij mimo to") << 3 << true << true << 16;
    }
    void okresOdLutego2026Ostrzega()
    {
        QFETCH(int, mc);
        QFETCH(bool, dalej);
        QFETCH(bool, ostrzega);
        QFETCH(int, status);
        Firma fi;
        fi.miesiac(2026, mc);
        const int id = fi.deklaracja(2026, mc, true, mc);
        QVERIFY(id > 0);
        QCOMPARE(fi.f.queryValue("SELECT verdekl FROM vat7 WHERE id = ?", {db::Value(id)}).toInt(), 22);
        QTemporaryDir kat;
        QString argumenty, folder, komunikat;
        int zadania = -1;
        Uwagi uwagi;
        uwagi.dalej = dalej;
        const jpk::StanOdpowiedzi stan = wyslij(fi, id, QStringLiteral("V7M"), kat.path(), &argumenty, &folder,
                                                QStringLiteral("vat7"), kUpo, &komunikat, &zadania, nullptr, {}, &uwagi);
        if (ostrzega) {
            QCOMPARE(uwagi.teksty, QStringList{QStringLiteral(
                                       "Plik JPK_V7M jest w wersji 2, a za okresy od lutego 2026 r. ministerstwo oczekuje "
                                       "wersji 3 (JPK_V7M (3)) – bramka ministerstwa odrzuci ten plik.")});
            QCOMPARE(uwagi.pytania, QList<bool>{true});
            QVERIFY(!uwagi.poStarcie);
        } else {
            QCOMPARE(uwagi.teksty, QStringList());
        }
        QCOMPARE(stan.status, status);
        QCOMPARE(fi.f.queryValue("SELECT status FROM vat7 WHERE id = ?", {db::Value(id)}).toInt(), status);
        if (status == 4) {
            // stopped: posto never started and nothing reached the gateway
            QVERIFY(argumenty.isEmpty());
            QCOMPARE(zadania, 0);
            QCOMPARE(komunikat, QStringLiteral("Plik nie został przekazany do wysyłki."));
        } else {
            QCOMPARE(argumenty, QStringLiteral("5260250274 01 -J -P ") + folder);
            QVERIFY(zadania > 0);
        }
    }
};

VIMO_QTEST(CalaWysylkaJpkV7)

// posto cannot write the gateway's answer once the gateway has taken the
// JPK_V7M (2) (a full disk, a folder made read-only): posto's window says
// so and names the reference, and the program takes the filing as sent,
// its reference unknown (posto's exit code for it), never as one the
// gateway did not take. The row keeps the claim with posto's word beside
// it; the next F6, the disk freed, asks and uploads nothing on the default
// answer. The gateway got one InitUploadSigned.
class BezZapisuOdpowiedziJpk : public QObject, WysylkaTestowa
{
    Q_OBJECT
private slots:
    void odpowiedzBramkiNiezapisanaNieWysylaPonownie()
    {
        Firma fi;
        fi.miesiac(2024, 5);
        const int id = fi.deklaracja(2024, 5, true, 5);
        QVERIFY(id > 0);
        QTemporaryDir kat;
        vimo::testing::OdpowiedzBezZapisu dysk(kat.path() + QStringLiteral("/zapas"));
        if (!dysk.powod().empty())
            QSKIP(dysk.powod().c_str());
        auto naDysku = [&](bool naPrzyjecie) {
            return [&dysk, naPrzyjecie](jpk::UstawieniaTransmisji &u, nlohmann::json &skrypt) {
                u.katalogProgramu = dysk.folder();
                u.stanowisko = {3, QStringLiteral("KSIEGOWA-1")};
                if (naPrzyjecie)
                    skrypt["on_take"] = {{dysk.poPrzyjeciu().first, dysk.poPrzyjeciu().second}};
            };
        };
        QString argumenty, folder, komunikat;
        int zadania = -1;
        std::string odebrany;
        const jpk::StanOdpowiedzi stan = wyslij(fi, id, QStringLiteral("V7M"), kat.path(), &argumenty, &folder,
                                                QStringLiteral("vat7"), kUpo, &komunikat, &zadania, &odebrany, {},
                                                nullptr, naDysku(true));
        dysk.zwolnij();
        // the gateway took the file and opened it
        QCOMPARE(zadania, 1);
        QVERIFY(!odebrany.empty());

        // posto's window as the bookkeeper closed it
        const QString dziennik = QString::fromStdString(wczytajPlik(kat.path() + QStringLiteral("/dom/klikacz.txt")));
        const QStringList okno = dziennik.mid(dziennik.lastIndexOf(QStringLiteral("okno posto: "))).split(u'\n');
        const QString bladZapisu = QStringLiteral("Nie można zapisać odpowiedzi w pliku ") + folder
                                   + QStringLiteral("/dokument.ini: ");
        QVERIFY2(!okno.filter(bladZapisu).isEmpty(), qPrintable(dziennik));
        // the system's reason whole, in the bookkeeper's language
        QCOMPARE(okno.filter(bladZapisu).first(), bladZapisu + dysk.powodSystemu());
        QVERIFY2(okno.contains(QStringLiteral("Bramka przyjęła dokument, numer referencyjny: REF-0001 – nie wysyłaj "
                                              "dokumentu ponownie.")),
                 qPrintable(dziennik));

        // sent, its reference unknown: said so, nothing of a failed send
        const QString bezZapisu = QStringLiteral("Program posto nie zapisał odpowiedzi bramki w folderze roboczym: "
                                                 "dokument mógł zostać wysłany, jego numer referencyjny jest nieznany "
                                                 "(podało go okno programu posto).");
        QCOMPARE(komunikat, bezZapisu + QStringLiteral(" Plik nie zostanie wysłany ponownie bez Twojej zgody."));
        QCOMPARE(stan.status, 4);
        QCOMPARE(stan.memo, QStringList{bezZapisu});
        QCOMPARE(stan.servis, QStringLiteral("Status: 4 => 4"));
        QVERIFY(stan.zapisano);
        // read as another station reads it: the folder as it was before the
        // send, the row claimed as sent without its reference
        QCOMPARE(czytajOdpowiedz(folder).postep, 2);
        db::Connection druga = fi.baza.connect();
        const vimo::testing::ZajecieWiersza z = vimo::testing::zajecieWiersza(druga, "vat7", id);
        QCOMPARE(z.status, 4);
        QCOMPARE(z.ref, QString());
        QCOMPARE(z.stan, int(StanWysylki::bezNumeru));
        QCOMPARE(z.komp, 3);
        QCOMPARE(wczytajUwage(druga, QStringLiteral("vat7"), id).powod, bezZapisu);

        // the upload's reference was kept before the file went up
        QCOMPARE(czytajOdpowiedz(folder).refWysylki, QStringLiteral("REF-0001"));

        // the next F6 on this station, the disk freed: the gateway asked by
        // that reference cannot say (503), so the bookkeeper is asked, and on
        // the default answer nothing is built or uploaded
        const QString opis = vimo::testing::opisBezNumeru(QStringLiteral("KSIEGOWA-1 (ID=3)"), z, folder);
        Uwagi uwagi;
        uwagi.dalej = false;
        QString argumenty2, folder2, komunikat2;
        int zadania2 = -1;
        const auto bezStatusu = [&](jpk::UstawieniaTransmisji &u, nlohmann::json &skrypt) {
            naDysku(false)(u, skrypt);
            skrypt["status_http"] = 503;
        };
        const jpk::StanOdpowiedzi dalej = wyslij(fi, id, QStringLiteral("V7M"), kat.path(), &argumenty2, &folder2,
                                                 QStringLiteral("vat7"), kUpo, &komunikat2, &zadania2, nullptr, {},
                                                 &uwagi, bezStatusu);
        QCOMPARE(uwagi.teksty, QStringList{opis + QStringLiteral("\n\nWysłać dokument ponownie? Wyślij go tylko wtedy, "
                                                                  "gdy wiesz, że bramka go nie przyjęła.")});
        QCOMPARE(uwagi.pytania, QList<bool>{true});
        QCOMPARE(komunikat2, opis + QStringLiteral(" Dokument nie został wysłany."));
        // posto started only to ask for that upload's status: nothing uploaded
        QVERIFY(!argumenty2.isEmpty());
        QCOMPARE(zadania2, 0);
        QCOMPARE(dalej.status, 4);
        // the claim as it was: sent, its reference unknown to the gateway's word
        QCOMPARE(vimo::testing::zajecieWiersza(druga, "vat7", id).status, 4);
        QCOMPARE(vimo::testing::zajecieWiersza(druga, "vat7", id).stan, int(StanWysylki::bezNumeru));
        QCOMPARE(vimo::testing::zajecieWiersza(druga, "vat7", id).komp, 3);
        const OdpowiedzJpk pytanie = czytajOdpowiedz(folder2);
        QVERIFY(pytanie.pytanieOWysylke);
        QCOMPARE(pytanie.refWysylki, QStringLiteral("REF-0001"));
        QCOMPARE(pytanie.numer, 0);
    }
};

VIMO_QTEST(BezZapisuOdpowiedziJpk)

// The JPK store's files go the same way from the store's row; one that its
// schema refuses never reaches posto.
class CalaWysylkaMagazynuJpk : public QObject, WysylkaTestowa
{
    Q_OBJECT
private slots:
    // As the store keeps the file the program made, and as one written on
    // one line (by another program, or by hand) is kept: a whole file either way.
    void plikKsiegiZMagazynuAzDoUpo_data()
    {
        QTest::addColumn<bool>("jednaLinia");
        QTest::newRow("as the program writes it") << false;
        QTest::newRow("on one line") << true;
    }
    void plikKsiegiZMagazynuAzDoUpo()
    {
        QFETCH(bool, jednaLinia);
        Firma fi;
        fi.firma.miejscowosc = QStringLiteral("Warszawa");
        fi.dm.firma = fi.firma;
        fi.miesiac(2024, 5);
        const int id = plikKsiegi(fi, 2024, 5, jednaLinia);
        QVERIFY(id > 0);
        QCOMPARE(jpk::tekstWersji(fi.f, QStringLiteral("jpk"), id)->trimmed().contains(u'\n'), !jednaLinia);
        QTemporaryDir kat;
        QString argumenty, folder;
        const std::string upo = vimo::testing::upoTestowe("REF-0001", "JPK_PKPIR(2)_v1-0.xsd", vimo::testing::dzisiaj(), "JPK_PKPIR");
        std::string odebrany;
        const jpk::StanOdpowiedzi stan = wyslij(fi, id, jpk::rodzajJpk(QStringLiteral("PKPIR")), kat.path(), &argumenty,
                                                &folder, QStringLiteral("jpk"), upo, nullptr, nullptr, &odebrany);
        QCOMPARE(stan.status, 16);
        const db::QueryResult r = fi.f.query("SELECT status, edek_ref FROM jpk WHERE id = ?", {db::Value(id)});
        QCOMPARE(r.rows[0][0].toInt(), 16);
        QCOMPARE(QString::fromStdString(r.rows[0][1].toString()).trimmed(), QStringLiteral("REF-0001"));
        // the file posto signed is the stored one (the store's text ends with
        // a line break that the row's reading leaves out), and its schema's
        const std::string plik = wczytajPlik(folder + QStringLiteral("/JPK.XML"));
        QVERIFY(plik.rfind("\xEF\xBB\xBF", 0) == 0);
        QCOMPARE(QString::fromStdString(plik.substr(3)), jpk::tekstWersji(fi.f, QStringLiteral("jpk"), id)->trimmed());
        QCOMPARE(xb::validateAgainstSchema(plik.substr(3), xb::schemaDir(), "jpk_pkpir/Schemat_JPK_PKPIR(2)_v1-0.xsd"),
                 std::string());
        QVERIFY(QString::fromStdString(plik).contains(QStringLiteral("<Miejscowosc>Warszawa</Miejscowosc>")));
        // and the gateway opened that very file
        QVERIFY(!odebrany.empty());
        QVERIFY(odebrany == plik);
    }

    // A firm without its town: the stored JPK_PKPIR is refused before posto
    // signs it, with the field and the screen where it is filled in; the row
    // stays as it was and nothing reaches the gateway.
    void plikFirmyBezMiejscowosciNieWychodzi()
    {
        Firma fi;
        fi.firma.miejscowosc.clear();
        fi.dm.firma = fi.firma;
        fi.miesiac(2024, 5);
        const int id = plikKsiegi(fi, 2024, 5);
        QVERIFY(id > 0);
        const int status = fi.f.queryValue("SELECT status FROM jpk WHERE id = ?", {db::Value(id)}).toInt();
        QTemporaryDir kat;
        QString argumenty, folder, komunikat;
        int zadania = -1;
        const jpk::StanOdpowiedzi stan = wyslij(fi, id, jpk::rodzajJpk(QStringLiteral("PKPIR")), kat.path(), &argumenty,
                                                &folder, QStringLiteral("jpk"), kUpo, &komunikat, &zadania);
        QCOMPARE(stan.status, status);
        QVERIFY(argumenty.isEmpty());
        QCOMPARE(zadania, 0);
        QCOMPARE(fi.f.queryValue("SELECT status FROM jpk WHERE id = ?", {db::Value(id)}).toInt(), status);
        // in Polish alone: nothing of the validator's own English
        QCOMPARE(komunikat, QStringLiteral("BŁĄD: Plik XML niezgodny ze schematem. Pole Miejscowosc jest puste "
                                           "lub błędne – uzupełnij „Miejscowość” w oknie Firma / Dane firmy."));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/JPK.XML")));
    }

    // A stored file the hand-off cannot take: one that is not XML (cut
    // short, as a damaged database or a change from outside leaves it) is
    // said with the window it is made again in; a refused field of an entry
    // names the entry, by its document number and date, and the window
    // where it is mended. In Polish alone, nothing of the validator's text;
    // nothing reaches posto and the row stays as it was.
    void zapisanyPlikNiezgodnyNieWychodzi_data()
    {
        QTest::addColumn<QString>("z");    // in the stored text ("*": the whole text)
        QTest::addColumn<QString>("na");   // replaced by
        QTest::addColumn<QString>("komunikat");
        const QString nieXml = QStringLiteral("BŁĄD: Zapisany plik JPK nie jest poprawnym plikiem XML (jest niekompletny "
                                              "lub uszkodzony) – utwórz go ponownie w oknie Podatki / JPK.");
        QTest::newRow("nothing stored") << QStringLiteral("*") << QString() << QStringLiteral("Plik do wysyłki jest pusty.");
        QTest::newRow("only blanks stored") << QStringLiteral("*") << QStringLiteral(" \r\n ")
                                            << QStringLiteral("Plik do wysyłki jest pusty.");
        QTest::newRow("not XML at all") << QStringLiteral("*") << QStringLiteral("to nie jest XML") << nieXml;
        QTest::newRow("not XML, on lines") << QStringLiteral("*") << QStringLiteral("to nie\r\njest XML") << nieXml;
        QTest::newRow("cut short") << QStringLiteral("</JPK>") << QString()
                                   << QStringLiteral("BŁĄD: Zapisany plik JPK nie jest poprawnym plikiem XML (jest "
                                                     "niekompletny lub uszkodzony) – utwórz go ponownie w oknie "
                                                     "Podatki / JPK.");
        QTest::newRow("an entry's amount") << QStringLiteral("<K_7>1000</K_7>") << QStringLiteral("<K_7>1000,00</K_7>")
                                           << QStringLiteral("BŁĄD: Plik XML niezgodny ze schematem. Pole K_7 jest "
                                                             "puste lub błędne we wpisie „FV 1” z dnia 2024-05-10 – "
                                                             "popraw go w oknie Książka / Książka [F5].");
        // the date as the file holds it
        QTest::newRow("an entry's date") << QStringLiteral("<K_2>2024-05-10</K_2>\r\n    <K_3>FV 1</K_3>")
                                         << QStringLiteral("<K_2>10.05.2024</K_2>\r\n    <K_3>FV 1</K_3>")
                                         << QStringLiteral("BŁĄD: Plik XML niezgodny ze schematem. Pole K_2 jest "
                                                           "puste lub błędne we wpisie „FV 1” z dnia 10.05.2024 – "
                                                           "popraw go w oknie Książka / Książka [F5].");
        QTest::newRow("an entry without its number") << QStringLiteral("<K_3>FV 1</K_3>") << QStringLiteral("<K_3></K_3>")
                                                     << QStringLiteral("BŁĄD: Plik XML niezgodny ze schematem. Pole "
                                                                       "K_3 jest puste lub błędne we wpisie bez numeru "
                                                                       "dowodu z dnia 2024-05-10 – popraw go w oknie "
                                                                       "Książka / Książka [F5].");
        // the field left out is named, not the entry that lacks it
        QTest::newRow("an entry's last field left out") << QStringLiteral("\r\n    <K_16B>0</K_16B>") << QString()
                                                        << QStringLiteral("BŁĄD: Plik XML niezgodny ze schematem. Pole "
                                                                          "K_16B jest puste lub błędne we wpisie „FV 1” "
                                                                          "z dnia 2024-05-10 – popraw go w oknie "
                                                                          "Książka / Książka [F5].");
    }
    void zapisanyPlikNiezgodnyNieWychodzi()
    {
        QFETCH(QString, z);
        QFETCH(QString, na);
        QFETCH(QString, komunikat);
        Firma fi;
        fi.firma.miejscowosc = QStringLiteral("Warszawa");
        fi.dm.firma = fi.firma;
        fi.miesiac(2024, 5);
        const int id = plikKsiegi(fi, 2024, 5);
        QVERIFY(id > 0);
        // in the first entry, FV 1's
        QString tekst = *jpk::tekstWersji(fi.f, QStringLiteral("jpk"), id);
        if (z == u"*") {
            tekst = na;
        } else {
            const qsizetype gdzie = tekst.indexOf(z);
            QVERIFY2(gdzie > 0, qPrintable(tekst));
            tekst.replace(gdzie, z.size(), na);
        }
        fi.f.execute("UPDATE jpk SET tekst = ? WHERE id = ?", {db::Value(tekst.toStdString()), db::Value(id)});
        const int status = fi.f.queryValue("SELECT status FROM jpk WHERE id = ?", {db::Value(id)}).toInt();
        QTemporaryDir kat;
        QString argumenty, folder, wynik;
        int zadania = -1;
        const jpk::StanOdpowiedzi stan = wyslij(fi, id, jpk::rodzajJpk(QStringLiteral("PKPIR")), kat.path(), &argumenty,
                                                &folder, QStringLiteral("jpk"), kUpo, &wynik, &zadania);
        QCOMPARE(wynik, komunikat);
        QCOMPARE(stan.status, status);
        QVERIFY(argumenty.isEmpty());
        QCOMPARE(zadania, 0);
        QCOMPARE(fi.f.queryValue("SELECT status FROM jpk WHERE id = ?", {db::Value(id)}).toInt(), status);
        QVERIFY(!QFile::exists(folder + QStringLiteral("/JPK.XML")));
    }

    // A lump-sum firm's JPK_EWP (3) of 2024, its entries posted as the
    // lump-sum entry form posts them. The installation cannot hold its
    // schema (never published where it could be copied from): the
    // bookkeeper is told so once before posto starts, and the file goes to
    // the gateway, which checks it, and comes back confirmed.
    void ewidencjaRyczaltuBezSchematuAzDoUpo()
    {
        Firma fi;
        fi.firma.miejscowosc = QStringLiteral("Warszawa");
        fi.dm.firma = fi.firma;
        QVERIFY(wpisyRyczaltu(fi, 2024, 5));
        const int id = plikKsiegi(fi, QStringLiteral("EWP"), 2024, 5);
        QVERIFY(id > 0);
        QCOMPARE(fi.f.queryValue("SELECT verdekl FROM jpk WHERE id = ?", {db::Value(id)}).toInt(), 3);
        QTemporaryDir kat;
        QString argumenty, folder;
        const std::string upo = vimo::testing::upoTestowe("REF-0001", "JPK_EWP(3)_v1-1.xsd", vimo::testing::dzisiaj(), "JPK_EWP");
        std::string odebrany;
        Uwagi uwagi;
        const jpk::StanOdpowiedzi stan = wyslij(fi, id, jpk::rodzajJpk(QStringLiteral("EWP")), kat.path(), &argumenty,
                                                &folder, QStringLiteral("jpk"), upo, nullptr, nullptr, &odebrany, {},
                                                &uwagi);
        QCOMPARE(uwagi.teksty, QStringList{QStringLiteral("Schemat JPK_EWP (3) (Schemat_JPK_EWP(3)_v1-1.xsd) nie jest "
                                                          "dostępny w tej instalacji – plik sprawdzi bramka ministerstwa.")});
        QCOMPARE(uwagi.pytania, QList<bool>{false});
        QVERIFY(!uwagi.poStarcie);
        QCOMPARE(stan.status, 16);
        const db::QueryResult r = fi.f.query("SELECT status, edek_ref FROM jpk WHERE id = ?", {db::Value(id)});
        QCOMPARE(r.rows[0][0].toInt(), 16);
        QCOMPARE(QString::fromStdString(r.rows[0][1].toString()).trimmed(), QStringLiteral("REF-0001"));
        // the gateway opened the stored file: both entries at their rates
        // (K_8 is 17 %, K_14 8.5 %; K_7 the total of the row)
        const std::string plik = wczytajPlik(folder + QStringLiteral("/JPK.XML"));
        QVERIFY(!odebrany.empty());
        QVERIFY(odebrany == plik);
        const QString x = QString::fromStdString(plik);
        QVERIFY(x.contains(QStringLiteral("kodSystemowy=\"JPK_EWP (3)\"")));
        QCOMPARE(element(x, QStringLiteral("SumaPrzychodow")), QStringLiteral("1250.55"));
        QCOMPARE(element(x, QStringLiteral("LiczbaWierszy")), QStringLiteral("2"));
    }

    // "Generuj [F4]" in the JPK manager checks the file it saves as the
    // hand-off would, for every kind it saves: a firm without its town gets
    // the refusal worded for the file, naming the field and the screen in
    // Polish alone, and nothing is saved; with the town, or in a form that
    // carries no address or puts a placeholder for a blank one, the file is
    // saved.
    void zapisPlikuKsiegiWManagerze_data()
    {
        QTest::addColumn<QString>("rodzaj");
        QTest::addColumn<int>("rok");
        QTest::addColumn<QString>("miejscowosc");
        QTest::addColumn<QString>("pole");       // the refused element; empty: saved
        QTest::addColumn<QString>("etykieta");   // its label on "Firma / Dane firmy"
        const QString bez;
        const QString miasto = QStringLiteral("Miejscowosc"), miastoE = QStringLiteral("Miejscowość");
        QTest::newRow("JPK_PKPIR (2) bez miejscowości") << QStringLiteral("PKPIR") << 2024 << bez << miasto << miastoE;
        QTest::newRow("JPK_PKPIR (2) z miejscowością") << QStringLiteral("PKPIR") << 2024 << QStringLiteral("Warszawa")
                                                      << bez << bez;
        QTest::newRow("JPK_VAT (2) bez miejscowości") << QStringLiteral("VAT") << 2017 << bez << miasto << miastoE;
        // JPK_VAT (3) names the taxpayer without an address
        QTest::newRow("JPK_VAT (3) bez miejscowości") << QStringLiteral("VAT") << 2019 << bez << bez << bez;
        // the lump-sum files put "Brak miejscowości" / "BRAK" for a blank
        // town; the first form's placeholder of a blank house number is
        // longer than its field allows
        QTest::newRow("JPK_EWP (2) bez miejscowości") << QStringLiteral("EWP") << 2021 << bez << bez << bez;
        QTest::newRow("JPK_EWP (1) bez numeru domu") << QStringLiteral("EWP") << 2019 << QStringLiteral("Warszawa")
                                                    << QStringLiteral("NrDomu") << QStringLiteral("Nr domu");
    }
    void zapisPlikuKsiegiWManagerze()
    {
        QFETCH(QString, rodzaj);
        QFETCH(int, rok);
        QFETCH(QString, miejscowosc);
        QFETCH(QString, pole);
        QFETCH(QString, etykieta);
        const bool zapisany = pole.isEmpty();
        Firma fi;
        fi.firma.miejscowosc = miejscowosc;
        fi.dm.firma = fi.firma;
        if (rodzaj == u"EWP")
            QVERIFY(wpisyRyczaltu(fi, rok, 12));
        else
            fi.miesiac(rok, 12);
        const int rokPracy = okres.rok;
        okres.rok = rok;
        const auto przywroc = qScopeGuard([rokPracy] { okres.rok = rokPracy; });
        // December: the file covers its month without asking for more
        jpk::TForm_JPK_v2 *e = jpk::show_jpk_manager(nullptr, nullptr, 12, rodzaj, -1,
                                                     rodzaj == u"VAT" ? QString() : QString::number(fi.ksiega.id_ks));
        QVERIFY(e);
        dialogi::OdbiorWyniku odbior(e);
        QVERIFY(QTest::qWaitForWindowExposed(e));
        naModalnym<dialogi::TForm_conowego>([](dialogi::TForm_conowego *p) { p->Button_OK->click(); });
        e->Button_F4Click();
        const db::QueryResult r = fi.f.query("SELECT status, tekst FROM jpk WHERE cel = 0");
        QCOMPARE(r.rows.size(), size_t(1));
        const QString boxy = fi.okna.boxy.join(u'\n');
        if (zapisany) {
            QCOMPARE(r.rows[0][0].toInt(), 4);
            QVERIFY2(!boxy.contains(QStringLiteral("nie został zapisany")), qPrintable(boxy));
        } else {
            QCOMPARE(r.rows[0][0].toInt(), 0);
            QVERIFY(r.rows[0][1].isNull() || r.rows[0][1].toString().empty());
            QCOMPARE(fi.okna.boxy, QStringList{QStringLiteral("BŁĄD|Plik JPK nie został zapisany|[Plik XML niezgodny ze "
                                                              "schematem. Pole ")
                                               + pole + QStringLiteral(" jest puste lub błędne – uzupełnij „") + etykieta
                                               + QStringLiteral("” w oknie Firma / Dane firmy.]")});
        }
        e->Button_escClick();
        QTRY_VERIFY(odbior.jest());
    }

};

VIMO_QTEST(CalaWysylkaMagazynuJpk)
#include "cala_wysylka_qtest.moc"
