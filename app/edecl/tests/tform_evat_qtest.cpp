// The transmitter screen offscreen on a real firm database, with a stand-in
// posto: the loaded row's title and status line, one run that records the
// answer, and the hand-back of the changed row.

#include "vimo_qtest.h"

#include <bazy_testowe.h>
#include <ekran_deklaracji.h>
#include <tform_evat.h>
#include <wysylka_v7.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace vimo;
using namespace vimo::edecl;

class TFormEvatTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<db::testing::TempDatabase> m_baza;
    std::unique_ptr<db::Connection> m_f;
    QTemporaryDir m_tmp;

    UstawieniaTransmitera ustawienia(const QByteArray &odpowiedz)
    {
        QFile o(m_tmp.filePath("odp.ini"));
        o.open(QIODevice::WriteOnly);
        o.write(odpowiedz);
        o.close();
        QFile s(m_tmp.filePath("posto"));
        s.open(QIODevice::WriteOnly);
        s.write("#!/bin/sh\nfor a in \"$@\"; do d=\"$a\"; done\ncp \"" + m_tmp.filePath("odp.ini").toUtf8()
                + "\" \"$d/dokument.ini\"\n");
        s.close();
        s.setPermissions(s.permissions() | QFileDevice::ExeOwner);
        UstawieniaTransmitera u;
        u.katalogDanych = m_tmp.path();
        u.programPosto = m_tmp.filePath("posto");
        u.test = false;
        u.rokPracy = 2016;
        u.firma.id = 12;
        u.firma.id_us = 3025;
        u.firma.dane_listy.nip = QStringLiteral("5260250274");
        return u;
    }

    void wiersz(int status, const char *uzasadnienie)
    {
        db::Transaction t(*m_f);
        t.execute("INSERT INTO vat7 (id, rok, typ_m_k, mc_kw, verdekl, cel, status, rodz_pod, nazwisko_ZU, imie_ZU, "
                  "data_ur, uzasadnienie, data) VALUES (9, 2016, 1, 3, 17, 0, ?, 0, 'Kowalska', '', '1970-05-01', ?, "
                  "'2016-04-20')",
                  db::Params{status, uzasadnienie});
        t.commit();
    }

private slots:
    void init()
    {
        m_baza = std::make_unique<db::testing::TempDatabase>(vimo::testing::opcjeBazyFirmy());
        m_f = std::make_unique<db::Connection>(m_baza->connect());
    }

    void cleanup()
    {
        m_f.reset();
        m_baza.reset();
    }

    void oneRunRecordsPostosAnswerAndHandsBackTheRow()
    {
        wiersz(4, "korekta VAT-ZD");
        QPointer<TForm_eVAT> e = new TForm_eVAT(nullptr, *m_f, Rodzaj::vat7, 9, QStringLiteral("UD"),
                                                ustawienia("[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\n"
                                                           "Odpowiedz_Status_Description=OK\r\n"
                                                           "Odpowiedz_Status_Details=ABC123\r\n"));
        int oddany = -1;
        connect(e, &dialogi::EkranDokowany::zakonczony, this, [&oddany](const dialogi::WynikEkranu &w) { oddany = w.id; });
        e->pokaz(nullptr);
        QTRY_VERIFY(e->pokazanaJuz());
        QCOMPARE(e->windowTitle(), QStringLiteral("eVAT-7  transmiter"));
        QCOMPARE(e->Label_head->text(), QStringLiteral("VAT-7 (17) za miesiąc 3.2016 - Firma12  Cel: Złożenie"));
        QCOMPARE(e->Label_komunikat->text(), QStringLiteral("Parametry prawidłowe. Status deklaracji: Zapisana"));
        QCOMPARE(e->Label_test->text(), QStringLiteral("[server: bramka.e-deklaracje.mf.gov.pl]"));
        QCOMPARE(e->Label_odp_potw->text(), QStringLiteral("Potwierdzenie:"));
        QVERIFY(!e->Label_odp_potw->isVisible());
        QVERIFY(e->CB_ZU->isChecked());
        QVERIFY(e->CB_ZD->isChecked());
        QVERIFY(!e->CB_ZZ->isChecked());
        QVERIFY(e->Button_run->isEnabled());

        // another window had the user while the sender worked
        QWidget inne;
        inne.show();
        inne.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &inne);
        QTest::mouseClick(e->Button_run, Qt::LeftButton);
        QCOMPARE(e->Label_komunikat->text(), QStringLiteral("Program komunikacyjny Wyslo JPK (posto) został zakończony."));
        QTRY_COMPARE(QApplication::activeWindow(), e->window());
        QVERIFY(e->Memo_odp->toPlainText().startsWith(QStringLiteral("Status: 200\nOpis: OK\nIdentyfikator: ABC123")));
        QVERIFY(e->Memo_odp->isVisible());
        QVERIFY(!e->Label_odp_potw->isVisible()); // posto's answer has no receipt caption
        QVERIFY(!e->Button_run->isEnabled());
        QVERIFY(e->Button_close->isEnabled());
        const db::QueryResult r = m_f->query("SELECT status, edek_ref FROM vat7 WHERE id=9");
        QCOMPARE(r.at(0, "status").toInt(), 16);
        QCOMPARE(QString::fromStdString(r.at(0, "edek_ref").toTrimmed()), QStringLiteral("ABC123"));
        QFile xml(m_tmp.filePath("eVAT/firma12/2016-03_0/deklaracja.xml"));
        QVERIFY(xml.open(QIODevice::ReadOnly));
        QVERIFY(xml.readAll().contains("<zzu:P_13>korekta VAT_ZD</zzu:P_13>"));

        QTest::keyClick(e, Qt::Key_Escape);
        QTRY_COMPARE(oddany, 9);
        QTRY_VERIFY(!e);
    }

    // A row sent earlier without the marker is asked of the older sender:
    // the path typed on the screen is the one started, and stored once it
    // ran; its receipt shows under "Potwierdzenie:". The test mark stands
    // instead of the server's name.
    void theOlderSendersReceiptAndItsChangedPath()
    {
        wiersz(14, "");
        // a folder of the earlier session, without posto's marker
        QDir(m_tmp.filePath("eVAT/firma12/2016-03_0")).removeRecursively();
        QDir().mkpath(m_tmp.filePath("eVAT/firma12/2016-03_0"));
        UstawieniaTransmitera u = ustawienia("[eDeklaracjeTest]\r\nOdpowiedzWyslanyStatusKod=200\r\n"
                                             "OdpowiedzUPOStatusKod=200\r\nOdpowiedzUPOStatusOpis=Przyjeto\r\n");
        u.lokalizacjaEdek = QStringLiteral("C:\\Vendaris\\edek.exe");
        u.test = true;
        QStringList zapisane;
        u.zapiszLokalizacjeEdek = [&zapisane](const QString &s) -> Wynik<> {
            zapisane << s;
            return {};
        };
        auto *e = new TForm_eVAT(nullptr, *m_f, Rodzaj::vat7, 9, QString(), u);
        e->pokaz(nullptr);
        QTRY_VERIFY(e->pokazanaJuz());
        QCOMPARE(e->Label_test->text(), QStringLiteral("*** TEST ***"));
        QCOMPARE(e->FilenameEdit_edek->text(), QStringLiteral("C:\\Vendaris\\edek.exe"));
        QVERIFY(!e->RB_xml->isEnabled());
        e->FilenameEdit_edek->setText(u'"' + m_tmp.filePath("posto") + u'"');
        QTest::mouseClick(e->Button_run, Qt::LeftButton);
        QCOMPARE(e->Label_komunikat->text(), QStringLiteral("Program komunikacyjny e-Deklaracje został zakończony."));
        QCOMPARE(zapisane, QStringList{m_tmp.filePath("posto")});
        QVERIFY(e->Label_odp_potw->isVisible());
        QCOMPARE(e->Label_odp_wys->text(), QStringLiteral("Status wysyłki:200 / "));
        QCOMPARE(e->Memo_odp->toPlainText(), QStringLiteral("Kod odpowiedzi: 200\nPrzyjeto"));
        // the test gateway confirms nothing
        QCOMPARE(m_f->queryValue("SELECT status FROM vat7 WHERE id=9").toInt(), 14);
        QTest::keyClick(e, Qt::Key_Escape);
    }

    void aRowNotSavedCannotRunAndAFailedCheckShowsInRed()
    {
        wiersz(0, "");
        auto *e = new TForm_eVAT(nullptr, *m_f, Rodzaj::vat7, 9, QString(), ustawienia(""));
        e->pokaz(nullptr);
        QTRY_VERIFY(e->pokazanaJuz());
        QCOMPARE(e->Label_komunikat->text(), QStringLiteral("Baza danych nie zawiera zapisanych informacji."));
        QVERIFY(!e->Button_run->isEnabled());
        QTest::keyClick(e, Qt::Key_Escape);

        db::Transaction t(*m_f);
        t.execute("UPDATE vat7 SET status=4, nazwisko_ZU=NULL WHERE id=9");
        t.commit();
        auto *z = new TForm_eVAT(nullptr, *m_f, Rodzaj::vat7, 9, QString(), ustawienia(""));
        z->pokaz(nullptr);
        QTRY_VERIFY(z->pokazanaJuz());
        QTest::mouseClick(z->Button_run, Qt::LeftButton);
        QCOMPARE(z->Label_komunikat->text(), QStringLiteral("BŁĄD: Brak nazwiska podatnika."));
        QTest::keyClick(z, Qt::Key_Escape);
    }

    void aVatUeRowBuildsItsDocumentOnly()
    {
        {
            db::Transaction t(*m_f);
            t.execute("INSERT INTO vat_ue_l (id, rok, typ_m_k, mc_kw, verdekl, cel, status, rodz_pod, nazwisko_zu, "
                      "regon) VALUES (3, 2019, 1, 2, 4, 0, 4, 1, 'Firma', '123456785')");
            t.execute("INSERT INTO vat_ue_t (id, id_vue, sekcja, nip, nip_bylo, wartosc, wartosc_bylo, tr3s, tr3s_bylo) "
                      "VALUES (1, 3, 'C', 'XI123', NULL, 100.00, NULL, 'N', NULL)");
            t.commit();
        }
        UstawieniaTransmitera u = ustawienia("");
        u.rokPracy = 2019;
        auto *e = new TForm_eVAT(nullptr, *m_f, Rodzaj::vatUe, 3, QString(), u);
        e->pokaz(nullptr);
        QTRY_VERIFY(e->pokazanaJuz());
        QCOMPARE(e->windowTitle(), QStringLiteral("eVAT-UE  transmiter"));
        QCOMPARE(e->Label_head->text(), QStringLiteral("VAT-UE (4) za miesiąc 2.2019 - Firma12  Cel: Złożenie"));
        QVERIFY(!e->CB_ZD->isVisible());
        e->RB_xml->setChecked(true);
        QTest::mouseClick(e->Button_run, Qt::LeftButton);
        const QString plik = m_tmp.filePath("eUE/firma12/2019-02_0/deklaracja.xml");
        QCOMPARE(e->Label_komunikat->text(), QStringLiteral("Plik XML został zapisany w ") + m_tmp.filePath("eUE/firma12/2019-02_0") + QStringLiteral("/deklaracja.xml"));
        QFile xml(plik);
        QVERIFY(xml.open(QIODevice::ReadOnly));
        const QByteArray t = xml.readAll();
        QVERIFY2(t.contains("<P_Da>XI</P_Da>") && t.contains("<P_Dc>100</P_Dc>"), t.constData());
        QTest::keyClick(e, Qt::Key_Escape);
    }

    void theProgramInstallsTheTransmitterForTheDeclarationLists()
    {
        vat7::transmiterEdeklaracji() = nullptr;
        deklaracje::transmiterDeklaracji() = nullptr;
        wlaczTransmiter();
        QVERIFY(bool(vat7::transmiterEdeklaracji()));
        QVERIFY(bool(deklaracje::transmiterDeklaracji()));
        vat7::transmiterEdeklaracji() = nullptr;
        deklaracje::transmiterDeklaracji() = nullptr;
    }
};

VIMO_QTEST(TFormEvatTest)
#include "tform_evat_qtest.moc"
