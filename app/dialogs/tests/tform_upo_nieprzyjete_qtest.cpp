// The receipt not taken as proof of a filing, as its window shows it: the
// fields the accepted receipt's window labels, the verdict and the
// ministry's reasons, from a bare receipt and from a signed one.
#include "vimo_qtest.h"
#include "tekst_widoczny.h"
#include "tform_upo_nieprzyjete.h"
#include "upo_pola.h"
#include "utf7_testowe.h"
#include "zrzuty_testowe.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

#include <chrono>
#include <future>

using vimo::dialogi::PolaUpo;
using vimo::dialogi::TForm_upo_nieprzyjete;
using vimo::dialogi::polaUpo;

namespace {

// Receipt content shared by the bare and the signed case, with traps for the reader: the NIP1
// inside Inne must not be taken for the direct child 1234563218, the verdict has spaces around it,
// and the second Blad has extra spaces that must collapse to one. KodFormularza gets no row. The
// elements also stand in another order than the rows expected of polaUpo.
const char *const kPola =
    "<NazwaPodmiotuPrzyjmujacego>Ministerstwo Finansów</NazwaPodmiotuPrzyjmujacego>"
    "<NumerReferencyjny>REF-0001</NumerReferencyjny><SkrotDokumentu>SKROT-DOK</SkrotDokumentu>"
    "<SkrotZlozonejStruktury>SKROT-ZLOZ</SkrotZlozonejStruktury>"
    "<NazwaStrukturyLogicznej>JPK_V7M(2)_v1-0E.xsd</NazwaStrukturyLogicznej>"
    "<DataWplyniecia>2026-12-17T10:15:07</DataWplyniecia><StempelCzasu>2026-12-17T10:15:09</StempelCzasu>"
    "<Inne><NIP1>9999999999</NIP1></Inne><NIP1>1234563218</NIP1><KodUrzedu>1471</KodUrzedu>"
    "<KodFormularza>JPK_V7M</KodFormularza><Przyjeto> false </Przyjeto>"
    "<Blad>Błąd weryfikacji: P_10 zawiera niedozwoloną wartość</Blad><Blad>  Niezgodna   suma kontrolna </Blad>";

// label: value, the rows with a value
QStringList wiersze(const QList<QPair<QString, QString>> &w)
{
    // Rows without a value are dropped here, so a comparison of this list cannot notice a missing
    // empty row; the test checks the full row count separately.
    QStringList l;
    for (const auto &[etykieta, wartosc] : w)
        if (!wartosc.isEmpty())
            l << etykieta + u' ' + wartosc;
    return l;
}

} // namespace

class TFormUpoNieprzyjeteTest : public QObject
{
    Q_OBJECT
private slots:
    void fieldsAsTheReceiptWindowLabelsThem_data()
    {
        QTest::addColumn<QByteArray>("upo");
        QTest::addColumn<QString>("podpisano");  // the signing time's row, when the receipt has one
        // Here the receipt is the root element, and its names come from a default namespace, so
        // they carry no prefix. There is no signing time, so no row for it is expected among those
        // with a value.
        QTest::newRow("the test gateway's bare receipt")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Potwierdzenie "
                          "xmlns=\"http://e-deklaracje.mf.gov.pl/Repozytorium/Definicje/Potwierdzenie/\">")
                   + kPola + "</Potwierdzenie>"
            << QString();
        // The signature wraps the receipt: Potwierdzenie sits in the first ds:Object and the
        // signing time in the second, outside the receipt. polaUpo has to find both below a root
        // of another name.
        QTest::newRow("production's enveloping signature")
            << QByteArray("<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><ds:SignedInfo/>"
                          "<ds:Object><Potwierdzenie xmlns=\"http://e-deklaracje.mf.gov.pl/Repozytorium/Definicje/"
                          "Potwierdzenie/\">")
                   + kPola
                   + "</Potwierdzenie></ds:Object><ds:Object><xades:QualifyingProperties "
                     "xmlns:xades=\"http://uri.etsi.org/01903/v1.3.2#\"><xades:SignedProperties>"
                     "<xades:SignedSignatureProperties><xades:SigningTime>2026-12-17T10:16:00</xades:SigningTime>"
                     "</xades:SignedSignatureProperties></xades:SignedProperties></xades:QualifyingProperties>"
                     "</ds:Object></ds:Signature>"
            << QStringLiteral("Data i czas wystawienia dokumentu 2026-12-17T10:16:00");
    }
    void fieldsAsTheReceiptWindowLabelsThem()
    {
        QFETCH(QByteArray, upo);
        QFETCH(QString, podpisano);
        const PolaUpo p = polaUpo(upo);
        // blad tells why the text could not be read as a receipt and is empty on success; bledy,
        // checked below, holds the reasons the receipt itself gives.
        QCOMPARE(p.blad, QString());
        QStringList oczekiwane{
            QStringLiteral("Nazwa pełna podmiotu, któremu doręczono dokument elektroniczny: Ministerstwo Finansów"),
            QStringLiteral("Identyfikator dokumentu: REF-0001"),
            QStringLiteral("Dnia (data,czas): 2026-12-17T10:15:07"),
            QStringLiteral("Skrót złożonego dokumentu - identyczny z wartością użytą do podpisu dokumentu: SKROT-DOK"),
            QStringLiteral("Skrót dokumentu w postaci otrzymanej przez system (łącznie z podpisem elektronicznym): "
                           "SKROT-ZLOZ"),
            QStringLiteral("Dokument zweryfikowano pod względem zgodności ze strukturą logiczną: JPK_V7M(2)_v1-0E.xsd"),
            QStringLiteral("Identyfikator podatkowy podmiotu występującego jako pierwszy na dokumencie: 1234563218"),
            QStringLiteral("Urząd skarbowy, do którego został złożony dokument: 1471"),
            QStringLiteral("Stempel czasu: 2026-12-17T10:15:09")};
        // The lists are compared in order: the signing time goes after the time stamp and before
        // the verdict.
        if (!podpisano.isEmpty())
            oczekiwane << podpisano;
        oczekiwane << QStringLiteral("Przyjęto: nie");
        QCOMPARE(wiersze(p.wiersze), oczekiwane);
        // Ten of the twelve have a value in the bare receipt, eleven in the signed one.
        QCOMPARE(p.wiersze.size(), 12);  // the fields the receipt lacks stay, empty
        QCOMPARE(p.bledy, (QStringList{QStringLiteral("Błąd weryfikacji: P_10 zawiera niedozwoloną wartość"),
                                       QStringLiteral("Niezgodna suma kontrolna")}));

        TForm_upo_nieprzyjete okno(nullptr);
        okno.ustaw(QStringLiteral("Ministerstwo nie przyjęło dokumentu: Błąd weryfikacji: P_10 zawiera niedozwoloną "
                                  "wartość; Niezgodna suma kontrolna"),
                   p);
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        QCOMPARE(vimo::testing::tekstNiewidoczny(okno.Label_tytul), QString());
        // The first eight characters of the row's tag keep the names of the two pictures apart:
        // "the test" and "producti".
        vimo::testing::zrzutOkna(&okno, QStringLiteral("upo_nieprzyjete_") + QString::fromLatin1(QTest::currentDataTag()).left(8));
        // Twelve field rows, empty ones included, then one row for each of the two reasons, which
        // therefore land at indexes 12 and 13.
        QCOMPARE(okno.Grid->rowCount(), 14);
        QCOMPARE(okno.Grid->item(12, 0)->text() + u' ' + okno.Grid->item(12, 1)->text(),
                 QStringLiteral("Błąd: Błąd weryfikacji: P_10 zawiera niedozwoloną wartość"));
        QCOMPARE(okno.Grid->item(13, 0)->text() + u' ' + okno.Grid->item(13, 1)->text(),
                 QStringLiteral("Błąd: Niezgodna suma kontrolna"));
        // every label whole in its column, and the table within the window
        const QFontMetrics fm(okno.Grid->font());
        for (int i = 0; i < okno.Grid->rowCount(); ++i)
            QVERIFY2(fm.horizontalAdvance(okno.Grid->item(i, 0)->text()) < okno.Grid->columnWidth(0),
                     qPrintable(okno.Grid->item(i, 0)->text()));
        QVERIFY(okno.Grid->columnWidth(0) < okno.Grid->viewport()->width());
        okno.Button_zamknij->click();
        QVERIFY(!okno.isVisible());
    }

    // A window that only shows: Esc closes it, and so does its close box.
    // 800 px wide, every value is read whole, hashes without a space among
    // them: wrapped within its column, never cut off.
    void closedByEscAndItsCloseBoxValuesWholeAt800()
    {
        // 64 bytes in hexadecimal make 128 characters; with "==" that is 130 without a space to
        // break at.
        const QByteArray skrot = QByteArray(64, 'a').toHex() + "==";
        const PolaUpo p = polaUpo(QByteArray("<Potwierdzenie>") + kPola + "</Potwierdzenie>");
        // The long hashes go into a copy of the parsed fields. Both values starting with SKROT are
        // replaced, SKROT-DOK and SKROT-ZLOZ, which gives the two long values counted on below.
        PolaUpo dlugie = p;
        for (auto &[etykieta, wartosc] : dlugie.wiersze)
            if (wartosc.startsWith(QStringLiteral("SKROT")))
                wartosc = QString::fromLatin1(skrot);
        for (const char *jak : {"Esc", "close box"}) {
            // A fresh window for each way of closing, as the first pass ends with its window
            // hidden.
            TForm_upo_nieprzyjete okno(nullptr);
            okno.ustaw(QStringLiteral("Ministerstwo nie przyjęło dokumentu"), dlugie);
            okno.show();
            QVERIFY(QTest::qWaitForWindowExposed(&okno));
            okno.resize(800, 520);
            // A resize may take effect only later, through the window system and the layout, so
            // window and table are both waited for before anything is measured.
            QTRY_COMPARE(okno.width(), 800);
            QTRY_VERIFY(okno.Grid->viewport()->width() < 800);
            const QFontMetrics fm(okno.Grid->font());
            // Qt's item delegates keep this margin on each side of a cell's text, so the width
            // left for text is the column less twice the margin.
            const int margines = okno.Grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, okno.Grid) + 1;
            const int szerokosc = okno.Grid->columnWidth(1) - 2 * margines;
            // the values' column within the table, each value's lines within its row
            QVERIFY(okno.Grid->columnViewportPosition(1) + okno.Grid->columnWidth(1) <= okno.Grid->viewport()->width());
            // Counts the values too wide for one line. Without them the height check could pass
            // with nothing wrapped.
            int dlugich = 0;
            for (int i = 0; i < okno.Grid->rowCount(); ++i) {
                const QString w = okno.Grid->item(i, 1)->text();
                // The height the text needs at that width when it may break between any two
                // characters. The 100000 is only a height these values do not reach, so the
                // rectangle does not limit the result.
                const int potrzeba = fm.boundingRect(QRect(0, 0, szerokosc, 100000), Qt::TextWrapAnywhere, w).height();
                QVERIFY2(potrzeba <= okno.Grid->rowHeight(i),
                         qPrintable(w + u' ' + QString::number(potrzeba) + u'/' + QString::number(okno.Grid->rowHeight(i))));
                dlugich += fm.horizontalAdvance(w) > szerokosc;
            }
            // (the hashes are wider than their column: the case shown)
            QVERIFY(dlugich >= 2);
            vimo::testing::zrzutOkna(&okno, QStringLiteral("upo_nieprzyjete_800"));
            // Esc goes to the table, not to the window, so the test also covers the key getting
            // from the table to the window it closes.
            if (QByteArray(jak) == "Esc")
                QTest::keyClick(okno.Grid, Qt::Key_Escape);
            else
                okno.close();
            QVERIFY2(!okno.isVisible(), jak);
        }
    }

    // A receipt nested or attributed past any real one is no receipt: said
    // with the reason at once, never a crash or minutes of reading.
    void aReceiptPastTheBoundsIsRefused_data()
    {
        QTest::addColumn<QByteArray>("upo");
        QTest::addColumn<QString>("powod");
        // Each opening tag has its closing one, so the depth alone can be the reason for refusal.
        const QByteArray glebokie = QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000);
        QByteArray atrybuty;
        // Numbered names, a0 to a99999: XML forbids repeating an attribute within an element, and
        // a repeat would be an error of its own.
        for (int i = 0; i < 100000; ++i)
            atrybuty += " a" + QByteArray::number(i) + "=\"x\"";
        QTest::newRow("100 000 elements nested in Blad")
            << QByteArray("<Potwierdzenie>") + kPola + "<Blad>" + glebokie + "</Blad></Potwierdzenie>"
            << QStringLiteral("To nie jest UPO: dokument ma elementy zagnieżdżone głębiej niż 64 poziomy");
        QTest::newRow("100 000 attributes on Potwierdzenie")
            << QByteArray("<Potwierdzenie") + atrybuty + ">" + kPola + "</Potwierdzenie>"
            << QStringLiteral("To nie jest UPO: dokument ma element z więcej niż 64 atrybutami");
        // The entity stands for a plain word and refers to nothing outside the document; the DTD
        // itself is enough for refusal.
        QTest::newRow("an entity of a DTD")
            << QByteArray("<!DOCTYPE Potwierdzenie [<!ENTITY e \"Ministerstwo\">]><Potwierdzenie>"
                          "<NazwaPodmiotuPrzyjmujacego>&e;</NazwaPodmiotuPrzyjmujacego></Potwierdzenie>")
            << QStringLiteral("To nie jest UPO: dokument zawiera niedozwoloną deklarację typu dokumentu (DTD)");
        // in UTF-7 no '<' byte is left for a scan of bytes to see
        const QString kodowanie = QStringLiteral(
            "To nie jest UPO: dokument ma niedozwolone kodowanie znaków (dozwolone: UTF-8, UTF-16, ISO-8859-2, windows-1250)");
        // The three UTF-7 rows carry nesting, attributes and a DTD like those refused above for
        // their own reasons. Here the encoding's message is expected for all three, so the
        // encoding has to be judged before the content.
        const auto wUtf7 = [](const QByteArray &upo) {
            return QByteArray::fromStdString(vimo::testing::dokumentUtf7(upo.toStdString()));
        };
        QTest::newRow("UTF-7, 100 000 elements nested in Blad")
            << wUtf7(QByteArray("<Potwierdzenie>") + kPola + "<Blad>" + glebokie + "</Blad></Potwierdzenie>") << kodowanie;
        QTest::newRow("UTF-7, 100 000 attributes on Potwierdzenie")
            << wUtf7(QByteArray("<Potwierdzenie") + atrybuty + ">" + kPola + "</Potwierdzenie>") << kodowanie;
        QTest::newRow("UTF-7, an external entity")
            << wUtf7("<!DOCTYPE Potwierdzenie [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><Potwierdzenie>"
                     "<NazwaPodmiotuPrzyjmujacego>&e;</NazwaPodmiotuPrzyjmujacego></Potwierdzenie>")
            << kodowanie;
        // a scan of the first encoding sees UTF-8, Qt decodes by the last
        const QString deklaracja = QStringLiteral("To nie jest UPO: dokument ma nieprawidłową deklarację XML (dozwolone "
                                                  "po kolei: version, encoding, standalone, każde najwyżej raz)");
        // The message must name the declaration and not the attributes or the DTD inside, so the
        // declaration has to be judged before them.
        const auto dwaKodowania = [](const QByteArray &upo) {
            return QByteArray::fromStdString(vimo::testing::dokumentDwaKodowania(upo.toStdString()));
        };
        QTest::newRow("two encodings, UTF-7, 100 000 attributes on Potwierdzenie")
            << dwaKodowania(QByteArray("<Potwierdzenie") + atrybuty + ">" + kPola + "</Potwierdzenie>") << deklaracja;
        // one parser reads 1.1, another refuses it: no reader takes it
        QTest::newRow("version 1.1") << QByteArray("<?xml version=\"1.1\"?><Potwierdzenie>") + kPola + "</Potwierdzenie>"
                                     << QStringLiteral("To nie jest UPO: dokument ma wersję XML inną niż 1.0");
        QTest::newRow("two encodings, UTF-7, an entity of a DTD")
            << dwaKodowania("<!DOCTYPE Potwierdzenie [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><Potwierdzenie>"
                            "<NazwaPodmiotuPrzyjmujacego>&e;</NazwaPodmiotuPrzyjmujacego></Potwierdzenie>")
            << deklaracja;
    }
    void aReceiptPastTheBoundsIsRefused()
    {
        QFETCH(QByteArray, upo);
        QFETCH(QString, powod);
        // std::launch::async forces a thread of its own; a deferred task would run only at get(),
        // and wait_for would not report it ready. The lambda holds its own copy of the bytes.
        auto wynik = std::async(std::launch::async, [upo] { return polaUpo(upo); });
        QVERIFY2(wynik.wait_for(std::chrono::seconds(30)) == std::future_status::ready,
                 "the receipt's fields were not read within 30 s");
        const PolaUpo p = wynik.get();
        // A refusal gives the exact reason and nothing else: fields met before the refusal must
        // not come back as if the receipt had been read.
        QCOMPARE(p.blad, powod);
        QVERIFY(p.wiersze.isEmpty());
        QVERIFY(p.bledy.isEmpty());
    }

    // What cannot be read as XML has no fields: said in Polish with what is
    // wrong and where, never an empty table.
    void aTextThatIsNoXmlIsRefused()
    {
        const std::pair<QByteArray, QString> przypadki[] = {
            {"to nie jest XML", QStringLiteral("oczekiwano znacznika otwierającego element (wiersz 1)")},
            {"<Potwierdzenie><Przyjeto>false</Przyjeto>", QStringLiteral("dokument urywa się przed końcem (wiersz 1)")},
            {" <?xml version=\"1.0\"?><Potwierdzenie/>", QStringLiteral("deklaracja XML nie stoi na początku dokumentu (wiersz 1)")},
            {"<Potwierdzenie></Przyjeto>", QStringLiteral("znacznik zamykający nie pasuje do otwierającego (wiersz 1)")},
        };
        for (const auto &[upo, powod] : przypadki) {
            const PolaUpo p = polaUpo(upo);
            QCOMPARE(p.blad, QStringLiteral("UPO nie jest poprawnym dokumentem XML: ") + powod);
            QVERIFY(p.wiersze.isEmpty());
        }
    }
};

VIMO_QTEST(TFormUpoNieprzyjeteTest)
#include "tform_upo_nieprzyjete_qtest.moc"
