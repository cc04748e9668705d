// The folder-based manager: a generated file added to the folders twice
// (the second under "_1"), its status, the older outside sender started on
// it (a stand-in script recording its arguments), a folder moved aside.

#include "vimo_qtest.h"

#include <foldery_jpk.h>
#include <tform_jpk.h>

#include <bazy_testowe.h>
#include <globalne_testowe.h>
#include <okna_testowe.h>
#include <tdm.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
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
        QCOMPARE(okno.Grid->rowCount(), 0);
        okno.Button_generujClick();
        QVERIFY(okno.Memo1->toPlainText().contains(QStringLiteral("JPK_VAT (3)")));
        QVERIFY(okno.Button_do_edka->isEnabled());
        okno.Button_do_edkaClick();
        QCOMPARE(okno.Grid->rowCount(), 1);
        QCOMPARE(okno.Grid->item(0, 0)->text(), QStringLiteral("JPK_VAT_F12_20210301_20210331"));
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
        okno.Grid->selectRow(0);
        okno.FilenameEdit_edek->setText(QStringLiteral("\"") + program + QStringLiteral("\""));
        okno.Button_edekClick();
        QTRY_VERIFY_WITH_TIMEOUT(okno.isEnabled(), 10000);
        QFile argv(kat.path() + QStringLiteral("/argv.txt"));
        QVERIFY(argv.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(argv.readAll()), QStringLiteral("-P\n") + folder + u'\n');
        QCOMPARE(okno.Memo_status->toPlainText(), QStringLiteral("Status: 120\nOpis: W toku"));
        QVERIFY(QFile(folder + QStringLiteral("/dokument.ini")).size() > 0);

        okno.Grid->selectRow(0);
        okno.Button_usunClick();
        QCOMPARE(okno.Grid->rowCount(), 1);
        QVERIFY(QFile::exists(folderWyslo(kat.path(), 12) + QStringLiteral("/DELETED_JPK_VAT_F12_20210301_20210331")));
        dm.ustawOkna(nullptr);
        dm.FBCONNf = nullptr;
    }
};

VIMO_QTEST(ManagerFolderowJpk)
#include "tform_jpk_qtest.moc"
