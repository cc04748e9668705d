// The folder-based manager: a generated file added to the folders twice
// (the second under "_1"), its status, the older outside sender started on
// it (a stand-in script recording its arguments), a folder moved aside; the
// search in the list, the clipboard, the file's location, the sender's
// information box and the refused close.

#include "vimo_qtest.h"

#include <foldery_jpk.h>
#include <tform_jpk.h>

#include <bazy_testowe.h>
#include <dbgrid.h>
#include <modalne_vdialog.h>
#include <tform_info.h>
#include <tform_szukaj.h>
#include <ustawgrid.h>
#include <globalne_testowe.h>
#include <okna_testowe.h>
#include <tdm.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QLabel>
#include <QTest>

using namespace vimo;
using namespace vimo::jpk;

namespace {

// Answers every question with its first choice ("Tak").
struct OknaNaTak : vimo::testing::NagraneOkna
{
    QStringList pytania;
    int pytanie(const QString &, const QString &tekst, bool, int, Ikona) override
    {
        pytania << tekst;
        return 1;
    }
};

} // namespace

class ManagerFolderowJpk : public QObject
{
    Q_OBJECT
private slots:
    void generujDodajWyslijOdsun()
    {
        db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
        db::Connection f = baza.connect();
        vimo::testing::ustawGlobalneLogowania(baza);
        OknaNaTak okna;
        Tdm dm;
        dm.FBCONNf = &f;
        dm.ustawOkna(&okna);
        dm.firma.id = 12;
        dm.firma.rodzaj = 1;
        dm.firma.nazwa = QStringLiteral("Przykład");
        dm.firma.dane_listy.nip = QStringLiteral("5260250274");
        dm.firma.id_us = 1471;
        dm.firma.email = QStringLiteral("biuro@example.com");
        okres.rok = 2021;
        QTemporaryDir kat;
        const QString program = kat.path() + QStringLiteral("/stary");
        {
            QFile s(program);
            QVERIFY(s.open(QIODevice::WriteOnly));
            s.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/argv.txt\"\n"
                    "printf '[WysloJPK]\\r\\nOdpowiedz_Status_Code=120\\r\\nOdpowiedz_Status_Description=W toku\\r\\n' > \"$2/dokument.ini\"\n");
        }
        QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        TForm_JPK okno(nullptr, f, kat.path());
        okno.pytajOkres = [](int &m1, int &m2) { m1 = m2 = 3; return true; };
        okno.pytajWersje = [](int &w, int &n) { w = 3; n = 0; return true; };
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        QCOMPARE(okno.CDS.recordCount(), 0);
        okno.Button_generujClick();
        QVERIFY(okno.Memo1->toPlainText().contains(QStringLiteral("JPK_VAT (3)")));
        QVERIFY(okno.Button_do_edka->isEnabled());
        QVERIFY(okno.Button_pokaz->isEnabled());
        // "Lokalizacja pliku": the file dialog on the generated copy, then its path
        QString wskazany;
        okno.wskazPlik = [&](const QString &p) {
            wskazany = p;
            return true;
        };
        QString sciezka;
        naModalnymVDialog<TForm_info>([&](TForm_info *i) {
            sciezka = i->Panel1->text() + u'|' + i->Label_info1->text();
            i->Button_okClick();
        });
        okno.Button_pokazClick();
        QCOMPARE(wskazany, okno.ostatni.plikxmltemp);
        QCOMPARE(sciezka, QStringLiteral("Ścieżka i nazwa pliku|") + QDir::toNativeSeparators(wskazany));
        okno.Button_do_edkaClick();
        QVERIFY(!okno.Button_pokaz->isEnabled());
        QCOMPARE(okno.CDS.recordCount(), 1);
        QCOMPARE(okno.biezacyFolder(), QStringLiteral("JPK_VAT_F12_20210301_20210331"));
        const QString folder = folderWyslo(kat.path(), 12) + QStringLiteral("/JPK_VAT_F12_20210301_20210331");
        QVERIFY(QFile::exists(folder + QStringLiteral("/JPK_VAT.xml")));
        QFile info(folder + QStringLiteral("/JPK_VAT_info.txt"));
        QVERIFY(info.open(QIODevice::ReadOnly));
        QCOMPARE(info.readAll(), QByteArray("3\r\n \r\n"));
        QCOMPARE(okno.Memo_status->toPlainText(), QStringLiteral("Status: Oczekuje na wysyłkę"));
        // the same month again, kept under another name
        const Wynik<QString> drugi = dodajDoWyslo(kat.path(), 12, okno.ostatni.plikxmltemp,
                                                  kat.path() + QStringLiteral("/JPK_VAT_F12_20210301_20210331.XML"),
                                                  QStringLiteral("JPK_VAT"), 3, false);
        QVERIFY(drugi.ok());
        QCOMPARE(*drugi, QStringLiteral("JPK_VAT_F12_20210301_20210331_1"));

        okno.wczytaj_liste();
        okno.CDS.first();
        okno.FilenameEdit_edek->setText(QStringLiteral("\"") + program + QStringLiteral("\""));
        okno.Button_edekClick();
        QTRY_VERIFY_WITH_TIMEOUT(okno.isEnabled(), 10000);
        QFile argv(kat.path() + QStringLiteral("/argv.txt"));
        QVERIFY(argv.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(argv.readAll()), QStringLiteral("-P\n") + folder + u'\n');
        QCOMPARE(okno.Memo_status->toPlainText(), QStringLiteral("Status: 120\nOpis: W toku"));
        QVERIFY(QFile(folder + QStringLiteral("/dokument.ini")).size() > 0);

        okno.CDS.first();
        okno.Button_usunClick();
        QCOMPARE(okno.CDS.recordCount(), 1);
        QVERIFY(QFile::exists(folderWyslo(kat.path(), 12) + QStringLiteral("/DELETED_JPK_VAT_F12_20210301_20210331")));
        dm.ustawOkna(nullptr);
        dm.FBCONNf = nullptr;
    }

    void szukajSchowekPomocZamkniecie()
    {
        db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
        db::Connection f = baza.connect();
        vimo::testing::ustawGlobalneLogowania(baza);
        vimo::testing::NagraneOkna okna;
        Tdm dm;
        dm.FBCONNf = &f;
        dm.ustawOkna(&okna);
        dm.firma.id = 3;
        QTemporaryDir kat;
        for (const char *n : {"JPK_VAT_F3_20210101_20210131", "JPK_VAT_F3_20210201_20210228", "JPK_PKPIR_F3_X"})
            QVERIFY(QDir().mkpath(folderWyslo(kat.path(), 3) + u'/' + QString::fromLatin1(n)));

        TForm_JPK okno(nullptr, f, kat.path());
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        // the kind's folders only, the last one current
        QCOMPARE(okno.CDS.recordCount(), 2);
        QVERIFY(okno.Button_szukaj->isEnabled());
        QVERIFY(!okno.Button_kontynuuj->isEnabled());
        QCOMPARE(okno.Grid->Hint, QStringLiteral("jpk"));
        QCOMPARE(okno.Grid->Columns.findByField(QStringLiteral("FOLDER"))->Title.Caption, QStringLiteral("Folder "));

        // the search runs in the current column from the current row
        okno.CDS.first();
        okno.Grid->setSelectedIndex(okno.Grid->Columns.findByField(QStringLiteral("FOLDER"))->Index());
        naModalnym<grids::TForm_szukaj>([](grids::TForm_szukaj *d) {
            d->Edit_czego->setText(QStringLiteral("20210201"));
            QTest::keyClick(d->Edit_czego, Qt::Key_Return);
        });
        okno.Button_szukajClick();
        QCOMPARE(okno.biezacyFolder(), QStringLiteral("JPK_VAT_F3_20210201_20210228"));
        QVERIFY(okno.Button_kontynuuj->isEnabled());

        // the first filling sorts by creation time; a sort chosen on the folder
        // title stays through a refill
        QCOMPARE(okno.CDS.indexName(), std::string("index_UTWORZONO"));
        QVERIFY(okno.Grid->Columns.findByField(QStringLiteral("UTWORZONO"))->Title.Font.font.bold());
        QVERIFY(!okno.Grid->Columns.findByField(QStringLiteral("FOLDER"))->Title.Font.font.bold());
        grids::GridTitleClick(*okno.Grid, *okno.Grid->Columns.findByField(QStringLiteral("FOLDER")));
        okno.wczytaj_liste();
        QCOMPARE(okno.CDS.indexName(), std::string("index_FOLDER"));
        QVERIFY(okno.Grid->Columns.findByField(QStringLiteral("FOLDER"))->Title.Font.font.bold());
        QVERIFY(!okno.Grid->Columns.findByField(QStringLiteral("UTWORZONO"))->Title.Font.font.bold());
        QCOMPARE(okno.biezacyFolder(), QStringLiteral("JPK_VAT_F3_20210201_20210228"));

        // moving in the list with the focus on it shows the folder's file
        {
            QFile x(folderWyslo(kat.path(), 3) + QStringLiteral("/JPK_VAT_F3_20210201_20210228/JPK_VAT.xml"));
            QVERIFY(x.open(QIODevice::WriteOnly));
            x.write("<JPK>luty</JPK>");
        }
        okno.activateWindow();
        okno.Grid->setFocus();
        QTRY_VERIFY(okno.Grid->hasFocus());
        okno.CDS.first();
        QVERIFY(okno.Memo1->toPlainText().startsWith(QStringLiteral("BŁĄD: ")));
        QVERIFY(!okno.Label_co_w_memo->isVisible());
        okno.CDS.last();
        QCOMPARE(okno.Memo1->toPlainText(), QStringLiteral("<JPK>luty</JPK>"));
        QCOMPARE(okno.Label_co_w_memo->text(), QStringLiteral("Plik z tabeli"));
        QVERIFY(okno.Label_co_w_memo->isVisible());

        okno.Memo1->setPlainText(QStringLiteral("<JPK/>"));
        okno.Button_schowekClick();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("<JPK/>"));

        db::testing::TempDatabase glowna{vimo::testing::opcjeBazyGlownej()};
        db::Connection m = glowna.connect();
        dm.FBCONNm = &m;
        QStringList bezAdresu;
        naModalnymVDialog<TForm_info>([&](TForm_info *i) {
            bezAdresu << i->Label_info2->text();
            i->Button_okClick();
        });
        okno.Button_help_edekClick();
        QCOMPARE(bezAdresu, QStringList({"Brak adresu strony programu w ustawieniach"}));
        QVERIFY(dm.konfiguracja_pisz(QStringLiteral("jpk"), QStringLiteral("strona_edek"),
                                     QStringLiteral("https://nadawca.example")));
        QStringList pomoc;
        naModalnymVDialog<TForm_info>([&](TForm_info *i) {
            pomoc << i->Panel1->text() << i->Label_info1->text() << i->Label_info2->text();
            i->Button_okClick();
        });
        okno.Button_help_edekClick();
        QCOMPARE(pomoc, QStringList({"Informacja", "Program komunikacyjny (KOMPONENT) do pobrania z",
                                     "https://nadawca.example"}));

        // the window frame does not close it; "Zakończ [Esc]" does
        QVERIFY(!okno.close());
        QVERIFY(okno.isVisible());
        QCOMPARE(okna.boxy.value(0), QStringLiteral("Użyj przycisku [Zakończ]lub klawisza [Esc]"));
        QTest::keyClick(&okno, Qt::Key_Escape);
        QVERIFY(!okno.isVisible());
        QCOMPARE(okna.boxy.size(), 1);
        dm.ustawOkna(nullptr);
        dm.FBCONNf = nullptr;
        dm.FBCONNm = nullptr;
    }
};

VIMO_QTEST(ManagerFolderowJpk)
#include "tform_jpk_qtest.moc"
