// The whole filing of one month, end to end: a new firm's sales and
// purchases posted through the book's posting service, the VAT-7 computed
// from its registers and saved with the records part, the JPK_V7M (2) built
// and checked against its schema, and handed to the real posto, which signs
// it with a test certificate and sends it to the loopback stand-in of the
// ministry's gateway. Qt loads a small plugin into posto that clicks its
// buttons as the bookkeeper would; posto is not changed for the test. The
// receipt comes back and the row reaches status 16 with the reference
// number; the sent file's control sums are the register's. posto is the
// one beside the program, as the program finds it. A JPK_PKPIR of the JPK
// store goes the same way, and one its schema refuses never reaches posto.

#include "vimo_qtest.h"

#include <dokument_v7.h>
#include <ewidencja_v7.h>
#include <generator_jpk.h>
#include <magazyn_jpk.h>
#include <tform_ejpk.h>
#include <transmisja_jpk.h>

#include <deklaracje_v7.h>
#include <pola_wpisu.h>
#include <wysylka_v7.h>
#include <znaczniki_jpk.h>

#include <schemacheck.h>

#include <firma_wysylki.h>
#include <srodowisko_posto.h>
#include <uslugi_standin.h>
#include <uslugi_testpki.h>

#include <vimo/db/db.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vimo;

namespace {

const std::string kUpo =
    vimo::testing::upoTestowe("REF-0001", "JPK_V7M(2)_v1-0E.xsd", "2024-06-20", "JPK_V7M");

using uslugitest::wczytajPlik;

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

        // The VAT-7 of the period computed from the registers and saved with
        // its records part, as the VAT-7 screen saves it.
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

    // Sends the row's JPK_V7 (or, for `tabela` "jpk", the stored file)
    // through the real posto, found as the program finds it beside itself;
    // the answer's state.
    static jpk::StanOdpowiedzi wyslij(Firma &fi, int id, const QString &typ, const QString &katalog,
                                      QString *argumenty, QString *folder, const QString &tabela = QStringLiteral("vat7"),
                                      const std::string &upo = kUpo, QString *komunikat = nullptr,
                                      int *zadania = nullptr)
    {
        uslugitest::Standin s(nlohmann::json{{"upo", upo}});
        uslugitest::SrodowiskoPosto sp(katalog + QStringLiteral("/dom"), s.origin(), QStringLiteral(VIMO_WTYCZKI));
        jpk::UstawieniaTransmisji u;
        u.tabela = tabela;
        u.id = id;
        u.jaka_dekl = typ;
        u.dekl = true;
        u.ewid = true;
        u.katalogProgramu = katalog + QStringLiteral("/program");
        u.programPosto = jpk::programPosto();
        u.firma = fi.firma;
        jpk::TransmisjaJpk t(fi.f, u);
        jpk::StanOdpowiedzi stan;
        if (!t.przygotuj()) {
            qWarning() << t.komunikat();
            return stan;
        }
        const auto przed = [&] {
            if (komunikat)
                *komunikat = t.komunikat();
            if (zadania)
                *zadania = int(s.zadania("POST", "/api/Storage/InitUploadSigned").size()
                               + s.zadania("POST", "/api/Storage/InitUpload").size());
        };
        bool koniec = false;
        QObject::connect(&t, &jpk::TransmisjaJpk::zakonczono, [&](bool, const jpk::StanOdpowiedzi &st) {
            stan = st;
            koniec = true;
        });
        t.uruchom();
        if (!QTest::qWaitFor([&] { return koniec; }, 90000))
            qWarning() << "posto did not end";
        if ((!koniec || stan.status != 16) && !komunikat)
            qWarning().noquote() << t.komunikat() << "\n" << sp.dziennik() << stan.memo;
        *argumenty = t.argumenty().join(u' ');
        *folder = t.xmldir();
        przed();
        // the envelope reached the gateway with its signature verified, and the parts followed
        if (!komunikat && s.zadania("POST", "/api/Storage/InitUploadSigned").empty()
            && s.zadania("POST", "/api/Storage/InitUpload").empty())
            stan.status = -100;
        return stan;
    }

    static void sprawdzWyslany(Firma &fi, int id, const QString &folder, int rok, int mc, const char *schemat,
                               const char *p38)
    {
        const db::QueryResult r = fi.f.query("SELECT status, edek_ref, edek_idus, d_i_e, kiedy_edek FROM vat7 WHERE id = ?",
                                             {db::Value(id)});
        QCOMPARE(r.rows[0][0].toInt(), 16);
        QCOMPARE(QString::fromStdString(r.rows[0][1].toString()), QStringLiteral("REF-0001"));
        QCOMPARE(QString::fromStdString(r.rows[0][2].toString()), QStringLiteral("1471"));
        QCOMPARE(QString::fromStdString(r.rows[0][3].toString()), QStringLiteral("DE"));
        QVERIFY(!r.rows[0][4].isNull());
        QCOMPARE(wczytajPlik(folder + QStringLiteral("/upo.xml")), std::string(kUpo));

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
        // its control sums are the register's
        const db::Params okres{db::Value(db::Date{rok, mc, 1}), db::Value(db::Date{rok, mc, QDate(rok, mc, 1).daysInMonth()})};
        const db::QueryResult s = fi.f.query(
            "SELECT COUNT(*), SUM(CASE WHEN war_rej = 0 THEN 1 ELSE -1 END * (vat_a + vat_b + vat_c)) FROM rej"
            " WHERE typ_rej = 'S' AND skasowany = 'N'"
            " AND data_rej BETWEEN ? AND ?", okres);
        const db::QueryResult z = fi.f.query(
            "SELECT COUNT(*), SUM(CASE WHEN war_rej = 0 THEN 1 ELSE -1 END * (vat_a + vat_b + vat_c)) FROM rej"
            " WHERE typ_rej = 'Z' AND skasowany = 'N'"
            " AND data_rej BETWEEN ? AND ?", okres);
        QCOMPARE(element(x, QStringLiteral("LiczbaWierszySprzedazy")).toInt(), s.rows[0][0].toInt());
        QCOMPARE(element(x, QStringLiteral("LiczbaWierszyZakupow")).toInt(), z.rows[0][0].toInt());
        QCOMPARE(*Money::parse(element(x, QStringLiteral("PodatekNalezny")).toStdString()), s.rows[0][1].toMoney());
        QCOMPARE(*Money::parse(element(x, QStringLiteral("PodatekNaliczony")).toStdString()), z.rows[0][1].toMoney());
        QCOMPARE(element(x, QStringLiteral("PodatekNalezny")), QStringLiteral("241.62"));
        QCOMPARE(element(x, QStringLiteral("PodatekNaliczony")), QStringLiteral("115"));
        QVERIFY(x.contains(QStringLiteral("<K_19>-200</K_19>")));
        // the declaration computed from the same registers: whole zloty of the same sums
        QCOMPARE(element(x, QStringLiteral("P_38")), QString::fromLatin1(p38));
    }

    // The book's JPK_PKPIR of a month, generated and saved in the JPK store
    // as its manager does, then sent from the store's row.
    static int plikKsiegi(Firma &fi, int rok, int mc)
    {
        jpk::ZlecenieJpk z{.rodzaj = QStringLiteral("PKPIR"), .rok = rok, .m1 = mc, .m2 = mc,
                           .id_ks = QString::number(fi.ksiega.id_ks)};
        QTemporaryDir tmp;
        const auto g = jpk::generujJpk(fi.f, fi.firma, z, tmp.path() + QStringLiteral("/JPK_temp_1"));
        if (!g || g->xml.isEmpty()) {
            qWarning() << (g ? QStringLiteral("no rows") : g.blad());
            return 0;
        }
        const jpk::PlikJpk p{rok, mc, QStringLiteral("PKPIR"), QString::number(fi.ksiega.id_ks)};
        const jpk::AutorJpk a{QStringLiteral("ADMIN"), 1, fi.firma.rodzaj, fi.firma.id_us};
        const auto w = jpk::otworzPlik(fi.f, p, a);
        if (!w || w->empty())
            return 0;
        const int id = w->back().id;
        if (const auto zap = jpk::zapiszWersje(fi.f, p, {id, g->wersja, QString(), g->xml}, a); !zap) {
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
    void miesiecznaFirmaWysylaMiesiacAzDoUpo()
    {
        Firma fi;
        fi.miesiac(2024, 5);
        const int id = fi.deklaracja(2024, 5, true, 5);
        QVERIFY(id > 0);
        QCOMPARE(fi.f.queryValue("SELECT status FROM vat7 WHERE id = ?", {db::Value(id)}).toInt(), 4);
        QTemporaryDir kat;
        QString argumenty, folder;
        const jpk::StanOdpowiedzi stan = wyslij(fi, id, QStringLiteral("V7M"), kat.path(), &argumenty, &folder);
        QCOMPARE(argumenty, QStringLiteral("5260250274 01 -J -P ") + folder);
        QCOMPARE(folder, kat.path() + QStringLiteral("/program/eJPKv2/firma3/JPK_V7M_2024-05_0"));
        QCOMPARE(stan.status, 16);
        QCOMPARE(stan.memo.value(0), QStringLiteral("Status: 200"));
        QCOMPARE(stan.memo.value(2), QStringLiteral("Identyfikator: REF-0001"));
        sprawdzWyslany(fi, id, folder, 2024, 5, "jpk_v7/Schemat_JPK_V7M(2)_v1-0E.xsd", "242");
        const QString x = QString::fromStdString(wczytajPlik(folder + QStringLiteral("/JPK.XML")));
        QCOMPARE(element(x, QStringLiteral("P_20")), QStringLiteral("242"));
        QCOMPARE(element(x, QStringLiteral("P_43")), QStringLiteral("115"));
        QCOMPARE(element(x, QStringLiteral("P_51")), QStringLiteral("127"));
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
        const jpk::StanOdpowiedzi stan = wyslij(fi, id, QStringLiteral("V7K"), kat.path(), &argumenty, &folder);
        QCOMPARE(folder, kat.path() + QStringLiteral("/program/eJPKv2/firma3/JPK_V7K_2024-06_0"));
        QCOMPARE(stan.status, 16);
        // the quarter's two months in the declaration, the third month's rows in the records
        sprawdzWyslany(fi, id, folder, 2024, 6, "jpk_v7/Schemat_JPK_V7K(2)_v1-0E.xsd", "483");
        const QString x = QString::fromStdString(wczytajPlik(folder + QStringLiteral("/JPK.XML")));
        QVERIFY(x.contains(QStringLiteral("<Kwartal>2</Kwartal>")));
        QVERIFY(x.contains(QStringLiteral("kodSystemowy=\"JPK_V7K (2)\"")));
    }
};

VIMO_QTEST(CalaWysylkaJpkV7)

// The JPK store's files go the same way from the store's row; one that its
// schema refuses never reaches posto.
class CalaWysylkaMagazynuJpk : public QObject, WysylkaTestowa
{
    Q_OBJECT
private slots:
    void plikKsiegiZMagazynuAzDoUpo()
    {
        Firma fi;
        fi.firma.miejscowosc = QStringLiteral("Warszawa");
        fi.dm.firma = fi.firma;
        fi.miesiac(2024, 5);
        const int id = plikKsiegi(fi, 2024, 5);
        QVERIFY(id > 0);
        QTemporaryDir kat;
        QString argumenty, folder;
        const std::string upo = vimo::testing::upoTestowe("REF-0001", "JPK_PKPIR(2)_v1-0.xsd", "2024-06-20", "JPK_PKPIR");
        const jpk::StanOdpowiedzi stan =
            wyslij(fi, id, jpk::rodzajJpk(QStringLiteral("PKPIR")), kat.path(), &argumenty, &folder, QStringLiteral("jpk"), upo);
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
        QVERIFY2(komunikat.startsWith(QStringLiteral("BŁĄD: Plik XML niezgodny ze schematem. Pole Miejscowosc jest puste "
                                                     "lub błędne – uzupełnij „Miejscowość” w oknie Firma / Dane firmy.")),
                 qPrintable(komunikat));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/JPK.XML")));
    }

};

VIMO_QTEST(CalaWysylkaMagazynuJpk)
#include "cala_wysylka_qtest.moc"
