#include <import_zewnetrzny.h>
#include <tform_imp_ub.h>

#include <bazy_testowe.h>
#include <globalne_testowe.h>
#include <modalne.h>
#include <okna_testowe.h>
#include <tekst_widoczny.h>
#include <tdm.h>
#include <vimo_qtest.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QApplication>
#include <QLabel>
#include <QFile>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <dbgrid.h>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vimo;
using namespace vimo::import;

namespace {

// A main database, a firm and a data module whose boxes are recorded; work
// period March 2022.
struct Firma
{
    Firma() : m(glowna.connect()), f(baza.connect())
    {
        vimo::testing::ustawGlobalneLogowania(glowna);
        okres = rokres{2022, 3};
        if (m.queryValue("SELECT COUNT(*) FROM skala_vat").toInt() == 0)
            m.execute("INSERT INTO skala_vat (od_roku, vat_a, vat_b, vat_c, vat_d, vat_e) VALUES (0, 23, 8, 5, 0, 0)");
        dm.FBCONNm = &m;
        dm.FBCONNf = &f;
        dm.firma.id = 3;
        dm.ustawOkna(&okna);
        ksiega.id_ks = f.queryValue("SELECT MIN(id) FROM ksiegi").toInt();
    }
    ~Firma()
    {
        dm.ustawOkna(nullptr);
        dm.FBCONNf = nullptr;
        dm.FBCONNm = nullptr;
    }
    QString zapisz(const std::string &t)
    {
        const QString p = katalog.filePath(QStringLiteral("jpk.xml"));
        QFile x(p);
        x.open(QIODevice::WriteOnly);
        x.write(t.data(), static_cast<qint64>(t.size()));
        return p;
    }
    db::testing::TempDatabase glowna{vimo::testing::opcjeBazyGlownej()};
    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy(QStringLiteral("Firma"))};
    db::Connection m, f;
    vimo::testing::NagraneOkna okna;
    Tdm dm;
    raktywna_ksiega ksiega{1, 0, QStringLiteral("Księga")};
    QTemporaryDir katalog;
};

const std::string kPlik =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><tns:JPK xmlns:tns=\"http://crd.gov.pl/wzor/2021/12/27/11148/\">"
    "<tns:Naglowek><tns:KodFormularza kodSystemowy=\"JPK_V7M (2)\" wersjaSchemy=\"1-0E\">JPK_VAT</tns:KodFormularza>"
    "<tns:WariantFormularza>2</tns:WariantFormularza><tns:DataWytworzeniaJPK>2022-04-05T10:00:00Z"
    "</tns:DataWytworzeniaJPK><tns:NazwaSystemu>T</tns:NazwaSystemu><tns:CelZlozenia poz=\"P_7\">1</tns:CelZlozenia>"
    "<tns:KodUrzedu>0271</tns:KodUrzedu><tns:Rok>2022</tns:Rok><tns:Miesiac>3</tns:Miesiac></tns:Naglowek>"
    "<tns:Podmiot1 rola=\"Podatnik\"><tns:OsobaNiefizyczna><tns:NIP>5260250274</tns:NIP><tns:PelnaNazwa>F"
    "</tns:PelnaNazwa><tns:Email>a@b.pl</tns:Email></tns:OsobaNiefizyczna></tns:Podmiot1><tns:Ewidencja>"
    "<tns:SprzedazWiersz><tns:LpSprzedazy>1</tns:LpSprzedazy><tns:NrKontrahenta>5260250274</tns:NrKontrahenta>"
    "<tns:NazwaKontrahenta>N</tns:NazwaKontrahenta><tns:DowodSprzedazy>FV/1</tns:DowodSprzedazy>"
    "<tns:DataWystawienia>2022-03-05</tns:DataWystawienia><tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>"
    "</tns:SprzedazWiersz><tns:SprzedazCtrl><tns:LiczbaWierszySprzedazy>1</tns:LiczbaWierszySprzedazy>"
    "<tns:PodatekNalezny>23</tns:PodatekNalezny></tns:SprzedazCtrl><tns:ZakupCtrl><tns:LiczbaWierszyZakupow>0"
    "</tns:LiczbaWierszyZakupow><tns:PodatekNaliczony>0</tns:PodatekNaliczony></tns:ZakupCtrl></tns:Ewidencja></tns:JPK>";

// Boxes whose every question presses "Przerwij" of the progress window.
struct Przerywajace : vimo::testing::NagraneOkna
{
    int pytanie(const QString &, const QString &, bool, int, Ikona) override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QProgressDialog *>(w)) {
                d->cancel();
                ++przerwane;
            }
        return 1;
    }
    int przerwane = 0;
};

// A watch of a test only: a review screen, were one shown, is noted and closed.
struct StrazEkranu
{
    StrazEkranu()
    {
        QObject::connect(&zegar, &QTimer::timeout, [this] {
            if (auto *s = qobject_cast<TForm_imp_UB *>(QApplication::activeModalWidget())) {
                pokazany = true;
                s->Button_escClick();
            }
        });
        zegar.start(5);
    }
    QTimer zegar;
    bool pokazany = false;
};

// The progress window as it shows the building of the review screen: its
// values and whether its text and button are seen whole; with `przerwij`,
// its "Przerwij" is clicked as soon as it shows (the click is seen between
// two steps).
struct PostepPrzegladu : QObject
{
    explicit PostepPrzegladu(bool przerwij_) : przerwij(przerwij_) { qApp->installEventFilter(this); }
    ~PostepPrzegladu() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *d = qobject_cast<QProgressDialog *>(o);
        if (!d || e->type() != QEvent::Show || d->labelText() != QStringLiteral("Przygotowuję dokumenty do przeglądu"))
            return false;
        pokazany = true;
        auto *przycisk = d->findChild<QPushButton *>();
        auto *pasek = d->findChild<QProgressBar *>();
        if (!przycisk || !pasek)
            return false;
        tekstPrzycisku = przycisk->text();
        QObject::connect(pasek, &QProgressBar::valueChanged, d, [this, d, przycisk](int v) {
            wartosci << v;
            if (v == 100) {
                niewidoczny = vimo::testing::tekstNiewidoczny(d->findChild<QLabel *>());
                przyciskWidoczny = przycisk->isVisible();
            }
        });
        if (przerwij)
            QMetaObject::invokeMethod(przycisk, &QPushButton::click, Qt::QueuedConnection);
        return false;
    }
    const bool przerwij;
    bool pokazany = false, przyciskWidoczny = false;
    QString tekstPrzycisku, niewidoczny = QStringLiteral("not seen at 100 %");
    QList<int> wartosci;
};

} // namespace

class ImportZewnetrznyTest : public QObject
{
    Q_OBJECT
private slots:
    void aCutOffFileShowsTheReasonAndNoScreen()
    {
        Firma b;
        const QString p = b.zapisz(kPlik.substr(0, kPlik.size() - 30));
        QVERIFY(!import_z_pliku_jpk(nullptr, p, 1, 31, 1, QStringLiteral("JM2"), b.ksiega, 1, 0, false));
        QCOMPARE(b.okna.boxy.size(), 1);
        QVERIFY2(b.okna.boxy[0].startsWith(QStringLiteral("BŁĄD|Wystąpił błąd importu z JPK|[")),
                 qPrintable(b.okna.boxy[0]));
        QCOMPARE(b.f.queryValue("SELECT COUNT(*) FROM rej").toInt(), 0);
    }

    // A file its schema refuses, or the parser, is told in the program's
    // words first, with the line and the element, then the checker's text
    // (the transfer file's parser in aTransferFileOfNoKnownKindIsToldInAMessage).
    void aRefusedFileIsToldInPolishFirstWithTheLineAndTheElement()
    {
        Firma b;
        std::string zly = kPlik;
        zly.replace(zly.find("<tns:Ewidencja>"), 15, "\n<tns:Ewidencja>\n");
        zly.replace(zly.find("<tns:K_19>100"), 13, "<tns:K_19>sto");
        QVERIFY(!import_z_pliku_jpk(nullptr, b.zapisz(zly), 1, 31, 1, QStringLiteral("JM2"), b.ksiega, 1, 0, false));
        QCOMPARE(b.okna.boxy,
                 QStringList{QStringLiteral(
                     "BŁĄD|Wystąpił błąd importu z JPK|[Plik nie jest zgodny ze schematem pliku JPK_V7M (2) "
                     "(wiersz 3, element K_19).\nElement '{http://crd.gov.pl/wzor/2021/12/27/11148/}K_19': 'sto' is "
                     "not a valid value of the atomic type '{http://crd.gov.pl/wzor/2021/12/27/11148/}TKwotowy'.]")});
        QCOMPARE(b.f.queryValue("SELECT COUNT(*) FROM rej").toInt(), 0);
        // Not well-formed: a damaged file, the parser's line.
        b.okna.boxy.clear();
        zly = kPlik;
        zly.replace(zly.find("<tns:Ewidencja>"), 15, "\n<tns:Ewidencja>\n");
        zly.replace(zly.find("</tns:K_20>"), 11, "</tns:K_21>");
        QVERIFY(!import_z_pliku_jpk(nullptr, b.zapisz(zly), 1, 31, 1, QStringLiteral("JM2"), b.ksiega, 1, 0, false));
        QCOMPARE(b.okna.boxy,
                 QStringList{QStringLiteral("BŁĄD|Wystąpił błąd importu z JPK|[Plik jest uszkodzony – nie jest "
                                            "poprawnym plikiem XML (wiersz 3).\nOpening and ending tag mismatch: K_20 "
                                            "line 3 and K_21 (line 3)]")});
    }

    // The program's words in the green box, not a parser's in a red one,
    // for a JPK file and a transfer file alike: an empty file, or one of no
    // text (of NULs).
    void anEmptyFileIsToldInAMessage()
    {
        Firma b;
        const QString pusty = QStringLiteral("Komunikat|Wskazany plik jest pusty|");
        const QString nieTekst = QStringLiteral("Komunikat|Wskazany plik nie jest plikiem tekstowym|");
        const std::pair<std::string, QString> pliki[] = {
            {std::string(), pusty},
            {std::string(" \r\n "), pusty},
            {std::string("\xEF\xBB\xBF"), pusty},
            {std::string("\xFF\xFE"), pusty},
            {std::string(1 << 20, '\0'), nieTekst},
        };
        for (const auto &[t, box] : pliki) {
            for (const bool jpk : {true, false}) {
                b.okna.boxy.clear();
                const QString p = b.zapisz(t);
                QVERIFY(!(jpk ? import_z_pliku_jpk(nullptr, p, 1, 31, 1, QStringLiteral("JM2"), b.ksiega, 1, 0, false)
                              : import_z_pliku_xml(nullptr, p, 1, 31, 1, b.ksiega, 1, 0, false)));
                QCOMPARE(b.okna.boxy, QStringList{box});
            }
        }
    }

    // "Przerwij" of the progress window gives the reading up: no review
    // screen, no box, nothing booked. It is pressed while the reading asks
    // its question (a sale of the month before), so that it comes in time.
    void aReadingGivenUpOffersNothing()
    {
        Przerywajace okna;
        Firma b;
        b.dm.ustawOkna(&okna);
        std::string t = kPlik;
        t.replace(t.find("2022-03-05"), 10, "2022-02-25");
        StrazEkranu straz;
        QVERIFY(!import_z_pliku_jpk(nullptr, b.zapisz(t), 1, 31, 1, QStringLiteral("JM2"), b.ksiega, 1, 0, false));
        QCOMPARE(okna.przerwane, 1);
        QVERIFY(okna.boxy.isEmpty());
        QVERIFY(!straz.pokazany);
        QCOMPARE(b.f.queryValue("SELECT COUNT(*) FROM kpr").toInt(), 0);
        QCOMPARE(b.f.queryValue("SELECT COUNT(*) FROM rej").toInt(), 0);
        b.dm.ustawOkna(&b.okna);
    }

    // What the reading did not take is told before the review: a JPK file's
    // amounts that no bucket takes, a transfer file's invoice of no amount.
    void whatWasNotTakenIsToldBeforeTheReview()
    {
        std::string jpk = kPlik;
        const std::string zakup =
            "<tns:ZakupWiersz><tns:LpZakupu>1</tns:LpZakupu><tns:NrDostawcy>5260250274</tns:NrDostawcy>"
            "<tns:NazwaDostawcy>D</tns:NazwaDostawcy><tns:DowodZakupu>ST/1</tns:DowodZakupu>"
            "<tns:DataZakupu>2022-03-05</tns:DataZakupu><tns:K_40>1000</tns:K_40><tns:K_41>230</tns:K_41>"
            "<tns:K_42>10</tns:K_42><tns:K_43>2.30</tns:K_43></tns:ZakupWiersz>";
        jpk.replace(jpk.find("<tns:ZakupCtrl>"), 0, zakup);
        jpk.replace(jpk.find("<tns:LiczbaWierszyZakupow>0"), 27, "<tns:LiczbaWierszyZakupow>1");
        const auto faktura = [](const char *numer, const char *netto, const char *vat) {
            return std::string("<DokumentFV><NaglowekFV><IdDok>1</IdDok><NumerDok>") + numer +
                   "</NumerDok><DataDok>2022-03-15</DataDok><Typ>S</Typ><Rodzaj>1</Rodzaj><Isfisk>0</Isfisk>"
                   "</NaglowekFV><Kontrahent><Nazwa>Nabywca</Nazwa><Nip/></Kontrahent><VATYFV><VatFV><Netto>" +
                   netto + "</Netto><Vat>" + vat + "</Vat><StVat>23</StVat></VatFV></VATYFV></DokumentFV>";
        };
        const std::string transfer =
            "<export><Naglowek><DataOd>2022-03-01</DataOd><DataDo>2022-03-31</DataDo></Naglowek><DokumentyFV>" +
            faktura("FV/1", "100", "23") + faktura("FV/0", "0.00", "0.00") + "</DokumentyFV></export>";
        const struct
        {
            bool jpk;
            std::string tekst;
            QString box;
        } przypadki[] = {
            {true, jpk,
             QStringLiteral("UWAGA|Z pliku nie zaimportowano:|Nabycie środków trwałych (K_40, K_41): 1 dok., netto "
                            "1 000,00, VAT 230,00 (ST/1)")},
            {false, transfer,
             QStringLiteral("UWAGA|Z pliku nie zaimportowano:|Dokumenty bez kwot (netto i VAT 0,00): 1 dok. (FV/0)")},
        };
        for (const auto &p : przypadki) {
            Firma b;
            int wiersze = -1;
            QStringList boxyPrzed;
            naModalnym<TForm_imp_UB>([&](TForm_imp_UB *s) {
                wiersze = s->grid->model()->rowCount();
                boxyPrzed = b.okna.boxy;
                s->Button_escClick();
            });
            const QString plik = b.zapisz(p.tekst);
            QVERIFY(p.jpk ? !import_z_pliku_jpk(nullptr, plik, 1, 31, 0, QStringLiteral("JM2"), b.ksiega, 1, 0, false)
                          : !import_z_pliku_xml(nullptr, plik, 1, 31, 1, b.ksiega, 1, 0, false));
            QCOMPARE(wiersze, 1);
            QCOMPARE(boxyPrzed, QStringList{p.box});
            QCOMPARE(b.f.queryValue("SELECT COUNT(*) FROM rej").toInt(), 0);
        }
    }

    // A transfer file's invoice dated outside the file's period and one given
    // twice are told before the review, with their sums; the review offers
    // the second marked not to be booked, and booking takes it once.
    void anInvoiceOutsideThePeriodAndOneGivenTwiceAreToldBeforeTheReview()
    {
        const auto faktura = [](const char *numer, const char *data, const char *netto, const char *vat) {
            return std::string("<DokumentFV><NaglowekFV><IdDok>1</IdDok><NumerDok>") + numer + "</NumerDok><DataDok>" +
                   data + "</DataDok><Typ>S</Typ><Rodzaj>1</Rodzaj><Isfisk>0</Isfisk></NaglowekFV><Kontrahent>"
                   "<Nazwa>Nabywca</Nazwa><Nip/></Kontrahent><VATYFV><VatFV><Netto>" +
                   netto + "</Netto><Vat>" + vat + "</Vat><StVat>23</StVat></VatFV></VATYFV></DokumentFV>";
        };
        const std::string transfer =
            "<export><Naglowek><DataOd>2022-03-01</DataOd><DataDo>2022-03-31</DataDo></Naglowek><DokumentyFV>" +
            faktura("FV/1", "2022-03-15", "100", "23") + faktura("FV/2", "2022-04-02", "10", "2.30") +
            faktura("FV/1", "2022-03-15", "100", "23") + "</DokumentyFV></export>";
        Firma b;
        QStringList boxyPrzed, wiersze;
        naModalnym<TForm_imp_UB>([&](TForm_imp_UB *s) {
            boxyPrzed = b.okna.boxy;
            for (const WierszImportu &w : s->tabela().wiersze())
                wiersze << w.dokument + u'|' + w.ignoruj;
            s->Button_escClick();
        });
        QVERIFY(!import_z_pliku_xml(nullptr, b.zapisz(transfer), 1, 31, 1, b.ksiega, 1, 0, false));
        QCOMPARE(boxyPrzed,
                 QStringList{QStringLiteral("UWAGA|Z pliku nie zaimportowano:|Dokumenty z datą spoza okresu pliku (od "
                                            "01.03.2022 do 31.03.2022): 1 dok., netto 10,00, VAT 2,30 (FV/2)\n"
                                            "Dokumenty powtórzone w źródle importu, oznaczone X (księgowane raz): 1 dok., "
                                            "netto 100,00, VAT 23,00 (FV/1)")});
        QCOMPARE(wiersze, (QStringList{QStringLiteral("FV/1| "), QStringLiteral("FV/1|X")}));
    }

    // A transfer file that is none is told as a JPK file that is none.
    void aTransferFileOfNoKnownKindIsToldInAMessage()
    {
        Firma b;
        for (const std::string &t : {std::string("To nie jest plik XML"), kPlik, std::string("<export><Naglowek>")}) {
            b.okna.boxy.clear();
            QVERIFY(!import_z_pliku_xml(nullptr, b.zapisz(t), 1, 31, 1, b.ksiega, 1, 0, false));
            QCOMPARE(b.okna.boxy, QStringList{QStringLiteral("Komunikat|Wskazany plik nie zawiera oczekiwanych danych|"
                                                             "lub nieobsługiwany wariant pliku.")});
        }
        // A transfer file cut off after its header is an error of the reading.
        b.okna.boxy.clear();
        QVERIFY(!import_z_pliku_xml(nullptr,
                                    b.zapisz("<export><Naglowek><DataOd>2022-03-01</DataOd><DataDo>2022-03-31</DataDo>"
                                             "</Naglowek><DokumentyFV><DokumentFV>"),
                                    1, 31, 1, b.ksiega, 1, 0, false));
        // Told in the program's words first, as a JPK file's refusal is;
        // the parser's own text follows (read block by block, as the JPK
        // file is, libxml2 names a cut-off document so).
        QCOMPARE(b.okna.boxy,
                 QStringList{QStringLiteral("BŁĄD|Wystąpił błąd importu z XMLa|[Plik jest uszkodzony – nie jest "
                                            "poprawnym plikiem XML (wiersz 1).\nExtra content at the end of "
                                            "the document (line 1)]")});
    }

    // A transfer file is read under the same progress window as a JPK file:
    // "Przerwij", pressed while the reading asks about the file's period,
    // gives it up with nothing shown and nothing booked.
    void aTransferReadingGivenUpOffersNothing()
    {
        Przerywajace okna;
        Firma b;
        b.dm.ustawOkna(&okna);
        const std::string t =
            "<export><Naglowek><DataOd>2022-03-10</DataOd><DataDo>2022-03-31</DataDo></Naglowek><DokumentyFV>"
            "<DokumentFV><NaglowekFV><IdDok>1</IdDok><NumerDok>FV/1</NumerDok><DataDok>2022-03-15</DataDok><Typ>S"
            "</Typ><Rodzaj>1</Rodzaj><Isfisk>0</Isfisk></NaglowekFV><Kontrahent><Nazwa>Nabywca</Nazwa><Nip/>"
            "</Kontrahent><VATYFV><VatFV><Netto>100</Netto><Vat>23</Vat>"
            "<StVat>23</StVat></VatFV></VATYFV></DokumentFV></DokumentyFV></export>";
        StrazEkranu straz;
        QVERIFY(!import_z_pliku_xml(nullptr, b.zapisz(t), 1, 31, 1, b.ksiega, 1, 0, false));
        QCOMPARE(okna.przerwane, 1);
        QVERIFY(okna.boxy.isEmpty());
        QVERIFY(!straz.pokazany);
        QCOMPARE(b.f.queryValue("SELECT COUNT(*) FROM rej").toInt(), 0);
        b.dm.ustawOkna(&b.okna);
    }

    // A marker of the transfer file that cannot be set (a value other than
    // 0 or 1, a name in small letters) is told before the review, whole, and
    // the invoice offered without it, the markers it was given set.
    void aMarkerThatCannotBeSetIsToldBeforeTheReviewOfferingTheInvoiceWithoutIt()
    {
        Firma b;
        const std::string t =
            "<export><Naglowek><DataOd>2022-03-01</DataOd><DataDo>2022-03-31</DataDo></Naglowek><DokumentyFV>"
            "<DokumentFV><NaglowekFV><IdDok>1</IdDok><NumerDok>FV/1</NumerDok><DataDok>2022-03-15</DataDok><Typ>S"
            "</Typ><Rodzaj>1</Rodzaj><Isfisk>0</Isfisk></NaglowekFV><Kontrahent><Nazwa>Nabywca</Nazwa><Nip/>"
            "</Kontrahent>\n<Params><Param><Name>JPK_G_GTU_01</Name><Value>1.0</Value></Param>"
            "<Param><Name>JPK_G_GTU_02</Name><Value>1</Value></Param>"
            "<Param><Name>jpk_g_gtu_03</Name><Value>1</Value></Param></Params>\n<VATYFV><VatFV><Netto>100</Netto>"
            "<Vat>23</Vat><StVat>23</StVat></VatFV></VATYFV></DokumentFV></DokumentyFV></export>";
        QStringList boxyPrzed;
        std::map<QString, int> znaczniki;
        naModalnym<TForm_imp_UB>([&](TForm_imp_UB *s) {
            boxyPrzed = b.okna.boxy;
            if (s->tabela().wiersze().size() == 1)
                znaczniki = s->tabela().wiersze()[0].znaczniki;
            s->Button_escClick();
        });
        QVERIFY(!import_z_pliku_xml(nullptr, b.zapisz(t), 1, 31, 1, b.ksiega, 1, 0, false));
        QCOMPARE(boxyPrzed,
                 QStringList{QStringLiteral("UWAGA, wystąpiły błędy:|Dokument FV/1: '1.0' nie jest ani 0, ani 1 "
                                            "(znacznik GTU_01, wiersz 2)\nDokument FV/1: parametr 'jpk_g_gtu_03' nie "
                                            "jest znacznikiem JPK (znaczniki pisze się wielkimi literami, wiersz 2)|")});
        QCOMPARE(znaczniki.count(QStringLiteral("GTU_01")), size_t(0));
        QCOMPARE(znaczniki.count(QStringLiteral("GTU_03")), size_t(0));
        QCOMPARE(znaczniki[QStringLiteral("GTU_02")], 1);
        QCOMPARE(b.f.queryValue("SELECT COUNT(*) FROM rej").toInt(), 0);
    }

    // The review screen of a large file takes seconds to build: it is built
    // under the reading's window, which shows how far it has got, and whose
    // "Przerwij" gives the import up there with nothing shown and nothing
    // booked; a transfer file's as a JPK file's.
    void theReviewIsBuiltUnderTheProgressWindowWhoseButtonGivesItUp()
    {
        Firma b;
        const std::string transfer =
            "<export><Naglowek><DataOd>2022-03-01</DataOd><DataDo>2022-03-31</DataDo></Naglowek><DokumentyFV>"
            "<DokumentFV><NaglowekFV><IdDok>1</IdDok><NumerDok>FV/1</NumerDok><DataDok>2022-03-15</DataDok><Typ>S"
            "</Typ><Rodzaj>1</Rodzaj><Isfisk>0</Isfisk></NaglowekFV><Kontrahent><Nazwa>Nabywca</Nazwa><Nip/>"
            "</Kontrahent><VATYFV><VatFV><Netto>100</Netto><Vat>23</Vat>"
            "<StVat>23</StVat></VatFV></VATYFV></DokumentFV></DokumentyFV></export>";
        for (const bool jpk : {true, false}) {
            const QString p = b.zapisz(jpk ? kPlik : transfer);
            const auto importuj = [&] {
                return jpk ? import_z_pliku_jpk(nullptr, p, 1, 31, 1, QStringLiteral("JM2"), b.ksiega, 1, 0, false)
                           : import_z_pliku_xml(nullptr, p, 1, 31, 1, b.ksiega, 1, 0, false);
            };
            {
                PostepPrzegladu postep(false);
                int wiersze = -1;
                bool oknoZniknelo = false;
                naModalnym<TForm_imp_UB>([&](TForm_imp_UB *s) {
                    wiersze = s->grid->model()->rowCount();
                    oknoZniknelo = true;
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (qobject_cast<QProgressDialog *>(w) && w->isVisible())
                            oknoZniknelo = false;
                    s->Button_escClick();
                });
                QVERIFY(!importuj());
                QVERIFY2(postep.pokazany, jpk ? "JPK" : "transfer");
                QCOMPARE(postep.tekstPrzycisku, QStringLiteral("Przerwij"));
                QVERIFY(postep.przyciskWidoczny);
                QVERIFY2(postep.niewidoczny.isEmpty(), qPrintable(postep.niewidoczny));
                QVERIFY(std::is_sorted(postep.wartosci.begin(), postep.wartosci.end()));
                QVERIFY(postep.wartosci.contains(50));
                QCOMPARE(postep.wartosci.last(), 100);
                QCOMPARE(wiersze, 1);
                QVERIFY(oknoZniknelo);
            }
            PostepPrzegladu postep(true);
            StrazEkranu straz;
            QVERIFY(!importuj());
            QVERIFY(postep.pokazany);
            QVERIFY(!straz.pokazany);
            QVERIFY2(b.okna.boxy.isEmpty(), qPrintable(b.okna.boxy.join(u'\n')));
            QCOMPARE(b.f.queryValue("SELECT COUNT(*) FROM rej").toInt(), 0);
        }
    }

    void theRowsOfAFileAreOfferedOnTheReviewScreen()
    {
        Firma b;
        const QString p = b.zapisz(kPlik);
        int wiersze = -1;
        QString tytul, klucz, naglowek;
        bool gtu = false;
        naModalnym<TForm_imp_UB>([&](TForm_imp_UB *s) {
            wiersze = s->grid->model()->rowCount();
            tytul = s->windowTitle();
            klucz = s->grid->Hint;
            if (const grids::TColumn *c = s->grid->Columns.findByField(QStringLiteral("DOKUMENT")))
                naglowek = c->Title.Caption;
            const grids::TColumn *g = s->grid->Columns.findByField(QStringLiteral("GTU_01"));
            gtu = g && g->Visible;
            s->Button_escClick();
        });
        QVERIFY(!import_z_pliku_jpk(nullptr, p, 1, 31, 1, QStringLiteral("JM2"), b.ksiega, 1, 0, false));
        QVERIFY2(b.okna.boxy.isEmpty(), qPrintable(b.okna.boxy.join(u'\n')));
        QCOMPARE(wiersze, 1);
        QCOMPARE(tytul, QStringLiteral("Import z pliku JPK"));
        // A sale from a JPK_V7 file: its own saved layout, the catalogue's
        // columns with the markers.
        QCOMPARE(klucz, QStringLiteral("IMP_V7_S"));
        QVERIFY2(naglowek.startsWith(QStringLiteral("Nr faktury")), qPrintable(naglowek));
        QVERIFY(gtu);
    }
};
VIMO_QTEST(ImportZewnetrznyTest)

#include "import_zewnetrzny_qtest.moc"
