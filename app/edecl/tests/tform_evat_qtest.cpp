// The transmitter screen offscreen on a real firm database, with a stand-in
// posto: the loaded row's title and status line, one run that records the
// answer, and the hand-back of the changed row.

#include "vimo_qtest.h"

#include <zajecie_wysylki.h>
#include <modalne.h>
#include <tform_taknie.h>

#include <bazy_testowe.h>
#include <ekran_deklaracji.h>
#include <tform_evat.h>
#include <tform_info.h>
#include <modalne_vdialog.h>
#include <schemacheck.h>
#include <wysylka_v7.h>
#include <tekst_widoczny.h>
#include <zrzuty_testowe.h>
#include <uslugi_standin.h>
#include <uslugi_testpki.h>

#include <fiskwire.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QTest>

using namespace vimo;
using namespace vimo::edecl;

namespace {

// A file that can't be opened reads as empty, the same as an empty one. The caller only asks
// whether an answer is in the file yet, so a missing file counts as "no answer", not as a failure.
QByteArray readAll(const QString &plik)
{
    QFile f(plik);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TFormEvatTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<db::testing::TempDatabase> m_baza;
    // Declared after m_baza, so that it is also destroyed before it: the connection must be gone
    // when the temporary database is taken down.
    std::unique_ptr<db::Connection> m_f;
    QTemporaryDir m_tmp;

    UstawieniaTransmitera ustawienia(const QByteArray &odpowiedz)
    {
        QFile o(m_tmp.filePath("odp.ini"));
        o.open(QIODevice::WriteOnly);
        o.write(odpowiedz);
        o.close();
        QFile s(m_tmp.filePath("posto"));
        // The loop in the script leaves its last argument in `d`, which is the work folder. The
        // answer is copied there as dokument.ini, over whatever had that name. The other arguments
        // are ignored, so the same script can play either sender.
        s.open(QIODevice::WriteOnly);
        // (a receipt beside the answer, as posto leaves one it took)
        s.write("#!/bin/sh\nfor a in \"$@\"; do d=\"$a\"; done\ncp \"" + m_tmp.filePath("odp.ini").toUtf8()
                + "\" \"$d/dokument.ini\"\necho '<Potwierdzenie/>' > \"$d/upo.xml\"\n");
        // Closing writes out the buffered text, so that the whole script is on disk before a run
        // can start it.
        s.close();
        // Without the execute bit the program could not be started at all; the "niewykonywalny"
        // row of the wait test shows that case.
        s.setPermissions(s.permissions() | QFileDevice::ExeOwner);
        UstawieniaTransmitera u;
        u.katalogDanych = m_tmp.path();
        u.programPosto = m_tmp.filePath("posto");
        // The production side: the tests of the server's name expect BramkaProd to count and
        // BramkaTest not to. The test of the older sender turns this on.
        u.test = false;
        u.rokPracy = 2016;
        // The firm's number comes back in the expected texts: "Firma12" in the title line and
        // firma12 in the path of the work folder.
        u.firma.id = 12;
        u.firma.id_us = 3025;
        // The number has to pass its checksum: the first nine digits weighted 6, 5, 7, 2, 3, 4, 5,
        // 6, 7 give 169, and 169 mod 11 is 4, the last digit. A changed digit would end the run
        // tests with a taxpayer's data error.
        u.firma.dane_listy.nip = QStringLiteral("5260250274");
        return u;
    }

    // The screen in a panel no larger than the one the smallest main window
    // docks its screens in.
    static TForm_eVAT *zadokowany(QWidget &panel, TForm_eVAT *e)
    {
        auto *l = new QVBoxLayout(&panel);
        // With no margins the screen gets the full 640 by 400, the size at which the checks for
        // hidden text are meant to hold.
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(e);
        panel.resize(640, 400);
        panel.show();
        e->pokaz(nullptr);
        return e;
    }

    // Inserts the one VAT-7 declaration, id 9, for March 2016. It can be called once in a test, as
    // the id is fixed and the database is new each time. From status 14 up the row also gets a
    // reference number; below that, as with 0, 4 or 6, the column stays NULL.
    void wiersz(int status, const char *uzasadnienie)
    {
        // Committed before the screen opens, so that a second connection, as in the test with
        // another station, sees the row as well.
        db::Transaction t(*m_f);
        // (a row the gateway took has its reference number)
        t.execute("INSERT INTO vat7 (id, rok, typ_m_k, mc_kw, verdekl, cel, status, rodz_pod, nazwisko_ZU, imie_ZU, "
                  "data_ur, uzasadnienie, data, edek_ref) VALUES (9, 2016, 1, 3, 17, 0, ?, 0, 'Kowalska', '', '1970-05-01', ?, "
                  "'2016-04-20', ?)",
                  db::Params{db::Value(status), db::Value(uzasadnienie),
                             status >= 14 ? db::Value(std::string("1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d")) : db::Value()});
        t.commit();
    }

private slots:
    // Runs before each test function, and again before each row of a data-driven one, so a status
    // changed by one row is not seen by the next.
    void init()
    {
        m_baza = std::make_unique<db::testing::TempDatabase>(vimo::testing::opcjeBazyFirmy());
        m_f = std::make_unique<db::Connection>(m_baza->connect());
    }

    // The connection goes first, otherwise the database would be taken down while a connection to
    // it is still open.
    void cleanup()
    {
        m_f.reset();
        m_baza.reset();
    }

    // The screen names the host posto, which it starts, sends to: the
    // production gateway's address in posto's e-services settings of the
    // data folder, read as the e-services library reads them, the
    // ministry's when the key is missing.
    void showsTheHostOfPostosSettings_data()
    {
        QTest::addColumn<QByteArray>("ini");   // posto/fiskwire.dll.ini; empty: none
        QTest::addColumn<QString>("serwer");
        // With no settings file the built-in address of the ministry is named.
        QTest::newRow("no settings") << QByteArray() << "[server: bramka.e-deklaracje.mf.gov.pl]";
        // The plain http address is accepted here because HttpLoopback is 1 and the host is the
        // loopback interface; both are needed. The label shows the host with its port and leaves
        // out the scheme.
        QTest::newRow("the loopback stand-in")
            << QByteArray("[Uslugi]\r\nPlikCA=/tmp/ca.pem\r\nHttpLoopback=1\r\nBramkaProd=http://127.0.0.1:47011\r\n"
                          "BramkaTest=http://127.0.0.1:47012\r\n")
            << "[server: 127.0.0.1:47011]";
        // plain http the library sends to nowhere but the loopback interface,
        // and only when the settings allow it: said before the send
        QTest::newRow("plain http to the loopback, not allowed")
            << QByteArray("[Uslugi]\r\nBramkaProd=http://127.0.0.1:47011\r\n")
            << "[server: Adres usługi musi zaczynać się od https:// (ustawienie [Uslugi] BramkaProd w "
               "posto/fiskwire.dll.ini)]";
        QTest::newRow("plain http elsewhere, loopback allowed")
            << QByteArray("[Uslugi]\r\nHttpLoopback=1\r\nBramkaProd=http://bramka.example.pl\r\n")
            << "[server: Adres usługi musi zaczynać się od https:// (ustawienie [Uslugi] BramkaProd w "
               "posto/fiskwire.dll.ini)]";
        // the switch that lets plain http through takes its own values only
        QTest::newRow("loopback switch 10")
            << QByteArray("[Uslugi]\r\nHttpLoopback=10\r\nBramkaProd=http://127.0.0.1:47011\r\n")
            << "[server: Nieprawidłowa wartość „10” ustawienia [Uslugi] HttpLoopback w posto/fiskwire.dll.ini "
               "(dozwolone: 0 lub 1)]";
        QTest::newRow("loopback switch 1;x")
            << QByteArray("[Uslugi]\r\nHttpLoopback=1;x\r\nBramkaProd=https://bramka.example.pl\r\n")
            << "[server: Nieprawidłowa wartość „1;x” ustawienia [Uslugi] HttpLoopback w posto/fiskwire.dll.ini "
               "(dozwolone: 0 lub 1)]";
        // 0 is a valid value, unlike 10 or "1;x", so the complaint is about the address and not
        // about the switch: the result is the same as with the switch left out.
        QTest::newRow("loopback switch 0")
            << QByteArray("[Uslugi]\r\nHttpLoopback=0\r\nBramkaProd=http://127.0.0.1:47011\r\n")
            << "[server: Adres usługi musi zaczynać się od https:// (ustawienie [Uslugi] BramkaProd w "
               "posto/fiskwire.dll.ini)]";
        // A key that is there with nothing after it is not a missing key: it is reported, while a
        // missing one falls back to the ministry's address.
        QTest::newRow("empty")
            << QByteArray("[Uslugi]\r\nBramkaProd=\r\n")
            << "[server: Brak adresu usługi: ustawienie [Uslugi] BramkaProd w posto/fiskwire.dll.ini jest puste]";
        // Section and key are matched whatever their case and the blanks around them are dropped.
        // The path after the host, /uslugi, is not part of the name shown.
        QTest::newRow("names in another case, blanks around")
            << QByteArray("[USLUGI]\r\n bramkaprod = https://bramka.example.pl/uslugi\r\n") << "[server: bramka.example.pl]";
        // The settings made by ustawienia() are for production, so the address of the test gateway
        // does not count and the production key is simply missing.
        QTest::newRow("only the test gateway set")
            << QByteArray("[Uslugi]\r\nBramkaTest=https://127.0.0.1:47012\r\n") << "[server: bramka.e-deklaracje.mf.gov.pl]";
    }
    // The label is read from a docked screen at the smallest size, because some of the expected
    // texts are long refusals that have to be readable there in full, not only present in the
    // label.
    void showsTheHostOfPostosSettings()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, serwer);
        wiersz(4, "");
        // the data folder of its own: posto's folder in it
        QTemporaryDir dane;
        // No folder and no file are made for the row without settings, so that row covers a data
        // folder that has no posto folder at all.
        if (!ini.isEmpty()) {
            QVERIFY(QDir().mkpath(dane.filePath("posto")));
            QFile f(dane.filePath("posto/fiskwire.dll.ini"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini);
        }
        UstawieniaTransmitera u = ustawienia("[WysloJPK]\r\n");
        u.katalogDanych = dane.path();
        QWidget panel;
        TForm_eVAT *e = zadokowany(panel, new TForm_eVAT(&panel, *m_f, Rodzaj::vat7, 9, QString(), u));
        // The screen is not ready right after pokaz(): the macro runs the event loop until it
        // reports that it has been shown, and the labels are read only then.
        QTRY_VERIFY(e->pokazanaJuz());
        QCOMPARE(e->Label_test->text(), serwer);
        QCOMPARE(vimo::testing::tekstNiewidoczny(e->Label_test), QString());
    }

    // The host named is the one the e-services library sends to, for files
    // the Windows profile reading would read otherwise: asked of the library
    // itself (libfiskwire.so, started in posto's folder as posto starts it),
    // whose receipt question reaches the loopback gateway or is refused.
    // `{bramka}` is the gateway's address, `{obca}` one nobody answers at.
    void namesTheHostTheLibrarySendsTo_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("wyslano");      // the library asked the gateway
        QTest::addColumn<QString>("serwer");    // `{port}`: the gateway's
        QTest::addColumn<QString>("blad");      // the library's refusal, when it sent nothing
        // The library names the file without a folder, since it reads it where it runs. The screen
        // names it from the data folder, as posto/fiskwire.dll.ini, so the two refusals differ in
        // that part.
        const QString httpsOnly = QStringLiteral("Błąd zapytania o UPO: Adres usługi musi zaczynać się od "
                                                 "https:// (ustawienie [Uslugi] BramkaProd w fiskwire.dll.ini)");
        QTest::newRow("a key given twice, the last counts")
            << QByteArray("[Uslugi]\r\nBramkaProd={obca}\r\nBramkaProd={bramka}\r\n") << true
            << "[server: 127.0.0.1:{port}]" << QString();
        // The second [USLUGI] has to continue the first one: a reader that stopped at the first
        // section would take the dead address, and one that minds the case would not see the
        // second at all.
        QTest::newRow("a section given twice, in another case, goes on")
            << QByteArray("[Uslugi]\r\nBramkaProd={obca}\r\n[Debug]\r\nLogowanie=0\r\n[USLUGI]\r\nBramkaProd={bramka}\r\n")
            << true << "[server: 127.0.0.1:{port}]" << QString();
        QTest::newRow("quotes are kept, and the library refuses the address")
            << QByteArray("[Uslugi]\r\nBramkaProd=\"{bramka}\"\r\n") << false
            << "[server: Adres usługi musi zaczynać się od https:// (ustawienie [Uslugi] BramkaProd w "
               "posto/fiskwire.dll.ini)]"
            << httpsOnly;
        // a ';' after a value is the value's, as the profile API reads it:
        // no address, said by both, never the ministry's host in its place
        QTest::newRow("a comment after the value")
            << QByteArray("[Uslugi]\r\nBramkaProd={bramka} ; komentarz\r\n") << false
            << "[server: nieprawidłowy adres „https://127.0.0.1:{port} ; komentarz” (ustawienie [Uslugi] BramkaProd w "
               "posto/fiskwire.dll.ini)]"
            << "Błąd zapytania o UPO: Nieprawidłowy adres usługi „https://127.0.0.1:{port} ; "
               "komentarz” (ustawienie [Uslugi] BramkaProd w fiskwire.dll.ini; komentarz zapisz w osobnym wierszu, "
               "zaczynając go od średnika)";
        QTest::newRow("plain http")
            << QByteArray("[Uslugi]\r\nBramkaProd=http://bramka.example.pl/uslugi\r\n") << false
            << "[server: Adres usługi musi zaczynać się od https:// (ustawienie [Uslugi] BramkaProd w "
               "posto/fiskwire.dll.ini)]"
            << httpsOnly;
        // If CR alone did not end a line, the whole text would be a single line and no key would
        // be found. The commented key at the end holds the dead address, so taking it for a key
        // would show as well.
        QTest::newRow("CR-only line ends")
            << QByteArray("[Debug]\rLogowanie=0\r[Uslugi]\rBramkaProd={bramka}\r; BramkaProd={obca}\r") << true
            << "[server: 127.0.0.1:{port}]" << QString();
        // If the mark were taken as part of the first line, that line would not be a section
        // header and the key below it would belong to no section.
        QTest::newRow("a byte-order mark")
            << QByteArray("\xEF\xBB\xBF[Uslugi]\r\nBramkaProd={bramka}\r\n") << true << "[server: 127.0.0.1:{port}]" << QString();
        // Blanks are allowed inside the brackets of the section too, and around the key, the
        // equals sign and the value.
        QTest::newRow("blanks and tabs around, blank lines, LF alone")
            << QByteArray("\n  [ Uslugi ]\t\n\n \tbramkaprod \t=  {bramka} \t\n\n") << true
            << "[server: 127.0.0.1:{port}]" << QString();
        // The three lines that must not count stand after the good key and hold the dead address.
        // As the last key given wins, taking just one of them for a key would send the question
        // elsewhere and fail the row.
        QTest::newRow("comments and a line without a value are no keys")
            << QByteArray("[Uslugi]\r\nBramkaProd={bramka}\r\n;BramkaProd={obca}\r\n#BramkaProd={obca}\r\n"
                          "BramkaProd {obca}\r\n")
            << true << "[server: 127.0.0.1:{port}]" << QString();
    }
    // Reads one settings file twice, first with the library and then with the screen, and requires
    // that they agree: when the library reaches the gateway the screen names its host, and when
    // the library refuses the screen shows the matching refusal in red.
    void namesTheHostTheLibrarySendsTo()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, wyslano);
        QFETCH(QString, serwer);
        QFETCH(QString, blad);
        uslugitest::Standin s;
        const QByteArray bramka = QByteArray::fromStdString(s.origin());
        ini.replace("{bramka}", bramka).replace("{obca}", "https://127.0.0.1:1");
        // the trust of the loopback gateway, apart from the keys the row is about
        ini += "\r\n[Uslugi]\r\nPlikCA=" + QByteArray::fromStdString(uslugitest::testPki().caCert) + "\r\n";
        serwer.replace(QStringLiteral("{port}"), QString::number(s.port()));
        blad.replace(QStringLiteral("{port}"), QString::number(s.port()));
        wiersz(4, "");
        QTemporaryDir dane;
        QVERIFY(QDir().mkpath(dane.filePath("posto")));
        {
            QFile f(dane.filePath("posto/fiskwire.dll.ini"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini);
        }

        // the library's reading: it reads the file where posto runs
        const QString biezacy = QDir::currentPath();
        // The library looks for its settings in the current folder, which is shared by the whole
        // process, so it has to be changed before the library is initialised on the lines below.
        QVERIFY(QDir::setCurrent(dane.filePath("posto")));
        // A failed check returns from the function at once, so the folder is restored by a guard
        // and not by a last line. The guard is declared after `dane` and therefore runs before
        // that directory is removed.
        const auto powrot = qScopeGuard([&] { QDir::setCurrent(biezacy); });
        QCOMPARE(edekInicjuj(0, 2, 2), 1u);
        // What the question returns, its status included, is of no interest: the test only looks
        // at whether a request left and, if none did, at the library's last error text.
        int32_t status = 0;
        char16_t *opis = nullptr;
        const QString upo = dane.filePath("upo.xml");
        (void)edekPobierzUPO(u"REF-0001", 0, reinterpret_cast<const char16_t *>(upo.utf16()), &status, &opis);
        // The text was allocated by the library, so it is given back through the library's own
        // function.
        edekZwolnijTekst(opis);
        QCOMPARE(!s.zadania("POST", "/").empty(), wyslano);
        if (!wyslano)
            QCOMPARE(QString::fromUtf16(edekOstatniBladTekst()), blad);

        // the screen's
        UstawieniaTransmitera u = ustawienia("[WysloJPK]\r\n");
        // The screen is given the data folder and finds posto/fiskwire.dll.ini in it by itself; it
        // does not depend on the current folder, which is still the one set for the library.
        u.katalogDanych = dane.path();
        QWidget panel;
        TForm_eVAT *e = zadokowany(panel, new TForm_eVAT(&panel, *m_f, Rodzaj::vat7, 9, QString(), u));
        QTRY_VERIFY(e->pokazanaJuz());
        QCOMPARE(e->Label_test->text(), serwer);
        QCOMPARE(vimo::testing::tekstNiewidoczny(e->Label_test), QString());
        // Compared both ways: red when the library refused, and not red when it sent.
        QCOMPARE(e->Label_test->styleSheet().contains(QStringLiteral("red")), !wyslano);
    }

    // Taxpayer's data the document could not be built with are said as the
    // window opens, in red, with the run off: not only once it is asked for.
    void taxpayerDataAreCheckedWithTheParameters_data()
    {
        // Each row spoils one value and keeps the others valid, so the message can only come from
        // that value.
        QTest::addColumn<int>("urzad");
        QTest::addColumn<QString>("nip");
        QTest::addColumn<QString>("nazwisko");
        QTest::addColumn<QString>("komunikat");
        QTest::newRow("no office") << 0 << "5260250274" << "Kowalska" << "BŁĄD: Brak Kodu Urzędu Skarbowego.";
        // 0 counts as no office given, while 9999 is a number that is no office's code; the two
        // have different messages.
        QTest::newRow("office code") << 9999 << "5260250274" << "Kowalska"
                                     << "BŁĄD: Nieprawidłowy kod Urzędu Skarbowego.";
        // The last digit is 5 where the checksum of the first nine gives 4 (169 mod 11).
        QTest::newRow("NIP") << 3025 << "5260250275" << "Kowalska" << "BŁĄD: Nieprawidłowy NIP podatnika.";
        QTest::newRow("surname") << 3025 << "5260250274" << "" << "BŁĄD: Brak nazwiska podatnika.";
    }
    void taxpayerDataAreCheckedWithTheParameters()
    {
        QFETCH(int, urzad);
        QFETCH(QString, nip);
        QFETCH(QString, nazwisko);
        QFETCH(QString, komunikat);
        wiersz(4, "korekta VAT-ZD");
        // wiersz() writes a fixed surname, so the row is changed afterwards; the screen reads it
        // only when it is created below.
        m_f->execute("UPDATE vat7 SET nazwisko_ZU = ? WHERE id = 9", {db::Value(nazwisko.toStdString())});
        UstawieniaTransmitera u = ustawienia("[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\n");
        u.firma.id_us = urzad;
        u.firma.dane_listy.nip = nip;
        // The screen has no parent and deletes itself after it is closed. The QPointer turns null
        // when that happens, which is what the last line waits for.
        QPointer<TForm_eVAT> e = new TForm_eVAT(nullptr, *m_f, Rodzaj::vat7, 9, QStringLiteral("UD"), u);
        e->pokaz(nullptr);
        QTRY_VERIFY(e->pokazanaJuz());
        QCOMPARE(e->Label_komunikat->text(), komunikat);
        QVERIFY(e->Label_komunikat->styleSheet().contains(QStringLiteral("red")));
        QVERIFY(!e->Button_run->isEnabled());
        QTest::keyClick(e, Qt::Key_Escape);
        QTRY_VERIFY(!e);
    }

    // Follows one sending from the opened screen to its close: the labels before the run, the
    // answer shown, the status and reference stored in the row, the document on disk, and the
    // row's id handed back on Esc.
    void oneRunRecordsPostosAnswerAndHandsBackTheRow()
    {
        // The justification has two visible effects: it ticks the VAT-ZD box, and it goes into the
        // document as "korekta VAT_ZD", with an underscore in place of the hyphen.
        wiersz(4, "korekta VAT-ZD");
        QPointer<TForm_eVAT> e = new TForm_eVAT(nullptr, *m_f, Rodzaj::vat7, 9, QStringLiteral("UD"),
                                                ustawienia("[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\n"
                                                           "Odpowiedz_Status_Description=OK\r\n"
                                                           "Odpowiedz_Status_Details=ABC123\r\n"));
        // -1 is no row's id, so the wait for 9 at the end can be met only by the signal.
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
        // The other window has to be really active before the click, otherwise the later check
        // that the screen came back to the front would prove nothing.
        QTRY_COMPARE(QApplication::activeWindow(), &inne);
        // The click returns only when the run is over, so the texts after it can be compared
        // directly. The activation of the window depends on the window system and is waited for.
        QTest::mouseClick(e->Button_run, Qt::LeftButton);
        QCOMPARE(e->Label_komunikat->text(), QStringLiteral("Program komunikacyjny Wyslo E-Deklaracje (posto) został zakończony."));
        QTRY_COMPARE(QApplication::activeWindow(), e->window());
        // The three lines are the code, description and details of the answer, in that order.
        QVERIFY(e->Memo_odp->toPlainText().startsWith(QStringLiteral("Status: 200\nOpis: OK\nIdentyfikator: ABC123")));
        QVERIFY(e->Memo_odp->isVisible());
        QVERIFY(!e->Label_odp_potw->isVisible()); // posto's answer has no receipt caption
        QVERIFY(!e->Button_run->isEnabled());
        QVERIFY(e->Button_close->isEnabled());
        const db::QueryResult r = m_f->query("SELECT status, edek_ref FROM vat7 WHERE id=9");
        // The answer's code 200 moves the row from 4 to 16. The row had no reference number at
        // status 4, so ABC123 can only have come from the answer's details.
        QCOMPARE(r.at(0, "status").toInt(), 16);
        QCOMPARE(QString::fromStdString(r.at(0, "edek_ref").toTrimmed()), QStringLiteral("ABC123"));
        // The path is made of the data folder, the kind of declaration, the firm's number and the
        // period: March 2016 of firm 12 lies in eVAT/firma12/2016-03_0.
        QFile xml(m_tmp.filePath("eVAT/firma12/2016-03_0/deklaracja.xml"));
        QVERIFY(xml.open(QIODevice::ReadOnly));
        QVERIFY(xml.readAll().contains("<zzu:P_13>korekta VAT_ZD</zzu:P_13>"));

        QTest::keyClick(e, Qt::Key_Escape);
        QTRY_COMPARE(oddany, 9);
        QTRY_VERIFY(!e);
    }

    // The installation's schema folder holds no schema of VAT-7 (17) whole
    // (its attachments were never public): the screen says so once before
    // posto starts, and the declaration goes.
    void aFormWithoutItsSchemaIsSentWithTheStatementFirst()
    {
        wiersz(4, "");
        UstawieniaTransmitera u = ustawienia("[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\n"
                                             "Odpowiedz_Status_Description=OK\r\nOdpowiedz_Status_Details=R7\r\n");
        // The other tests leave this folder unset and expect no such statement. Here the folder is
        // real but lacks the form's schema, which makes the screen speak before it sends.
        u.katalogSchematow = QString::fromStdString(xb::schemaDir());
        auto *e = new TForm_eVAT(nullptr, *m_f, Rodzaj::vat7, 9, QString(), u);
        e->pokaz(nullptr);
        QTRY_VERIFY(e->pokazanaJuz());
        QStringList uwagi;
        // Both start with a value that fails the checks, so the test can't pass when the box did
        // not appear. An answer left in the work folder by an earlier test would also keep
        // `przedPosto` false, as m_tmp is shared.
        bool przedPosto = false;
        QString niewidoczny = QStringLiteral("not shown");
        // Has to be set up before the click: the click does not return while the box is open, so
        // the box can be read only from this handler.
        naModalnymVDialog<dialogi::TForm_info>([&](dialogi::TForm_info *i) {
            uwagi << i->Panel1->text() + u'|' + i->Label_info1->text();
            niewidoczny = vimo::testing::tekstNiewidoczny(i->Label_info1);
            // posto's answer is not in the folder yet
            przedPosto = !readAll(m_tmp.filePath("eVAT/firma12/2016-03_0/dokument.ini")).contains("Odpowiedz_Status_Code");
        });
        QTest::mouseClick(e->Button_run, Qt::LeftButton);
        // Comparing the whole list also proves that the box came once; a second one would have
        // added an entry.
        QCOMPARE(uwagi, QStringList{QStringLiteral("UWAGA|Schemat VAT-7 (17) (http://crd.gov.pl/wzor/2016/08/05/3412/schemat.xsd)"
                                                   " nie jest dostępny w tej instalacji – plik sprawdzi bramka ministerstwa.")});
        QVERIFY(przedPosto);
        QVERIFY2(niewidoczny.isEmpty(), qPrintable(niewidoczny));
        QCOMPARE(e->Label_komunikat->text(), QStringLiteral("Program komunikacyjny Wyslo E-Deklaracje (posto) został zakończony."));
        // A missing schema is a notice only: the row still ends in status 16, as after a checked
        // sending.
        QCOMPARE(m_f->queryValue("SELECT status FROM vat7 WHERE id=9").toInt(), 16);
        QTest::keyClick(e, Qt::Key_Escape);
    }

    // A refused row says why beside its status, as any station reads it.
    void aRefusedRowShowsItsReasonBesideTheStatus()
    {
        wiersz(6, "");
        {
            // The inner block ends the transaction before the screen opens and reads the note.
            db::Transaction t(*m_f);
            zapiszUwage(t, QStringLiteral("vat7"), 9, {400, QStringLiteral("Zły podpis")});
            t.commit();
        }
        QPointer<TForm_eVAT> e = new TForm_eVAT(nullptr, *m_f, Rodzaj::vat7, 9, QStringLiteral("UD"), ustawienia(""));
        e->pokaz(nullptr);
        QTRY_VERIFY(e->pokazanaJuz());
        // The note is added after the name of the status, its code in brackets: code 400 with "Zły
        // podpis" gives " – [400] Zły podpis". The table's names are trimmed, as padding does not
        // belong in the sentence.
        QCOMPARE(e->Label_komunikat->text(), QStringLiteral("Parametry prawidłowe. Status deklaracji: ")
                                                 + nazwy_statusow[6].trimmed() + QStringLiteral(" – [400] Zły podpis"));
        QTest::keyClick(e, Qt::Key_Escape);
        QTRY_VERIFY(!e);
    }

    // F6 while another station files the row: refused on the screen whole,
    // naming that station, nothing sent; once that filing has ended, F6
    // goes on (here the row, still saved, is sent).
    void anotherStationsFilingIsNamedAndNothingIsSent()
    {
        wiersz(4, "");
        // A second connection to the same database plays the other station. Its calls have an
        // order: it claims the row, then records that posto has started, and near the end releases
        // the claim.
        db::Connection druga = m_baza->connect();
        const ZajecieWysylki z = zajmijWysylke(druga, QStringLiteral("vat7"), 9, {2, QStringLiteral("Komputer_VIMO-VZ_nr_002")}, 12);
        // Cast to int so that QCOMPARE can print both values when they differ.
        QCOMPARE(int(z.wynik), int(ZajecieWysylki::Wynik::zajete));
        // (its posto started: from here the filing may reach the gateway)
        QVERIFY(przekazanieWysylki(druga, QStringLiteral("vat7"), 9, 2));
        UstawieniaTransmitera u = ustawienia("[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\nOdpowiedz_Status_Description=OK\r\n"
                                             "Odpowiedz_Status_Details=ABC123\r\n");
        // This screen's station has number 1, the claim belongs to number 2, so the claim counts
        // as somebody else's.
        u.stanowisko = {1, QStringLiteral("Komputer_VIMO-VZ_nr_001")};
        {
            // Each attempt has a panel and screen of its own in its own block, so no label or
            // loaded row carries over from the one before.
            QWidget panel;
            QPointer<TForm_eVAT> e = zadokowany(panel, new TForm_eVAT(&panel, *m_f, Rodzaj::vat7, 9, QString(), u));
            QTRY_VERIFY(e->pokazanaJuz());
            QTest::mouseClick(e->Button_run, Qt::LeftButton);
            QCOMPARE(e->Label_komunikat->text(), QStringLiteral("BŁĄD: Ten dokument wysyła teraz stanowisko "
                                                                "Komputer_VIMO-VZ_nr_002 (ID=2). Poczekaj na koniec jego "
                                                                "wysyłki."));
            const QString niewidoczny = vimo::testing::tekstNiewidoczny(e->Label_komunikat);
            QVERIFY2(niewidoczny.isEmpty(), qPrintable(niewidoczny));
            // A refused attempt leaves the row as it was, in status 4, and shows no answer.
            QCOMPARE(m_f->queryValue("SELECT status FROM vat7 WHERE id=9").toInt(), 4);
            QVERIFY(!e->Memo_odp->isVisible());
            QTest::keyClick(e, Qt::Key_Escape);
            QTRY_VERIFY(!e);
        }
        // that station died (its claim past the lock window): asked, the
        // default sends nothing, and what was not done is read whole
        m_f->execute("UPDATE vat7 SET wysyla_zywy = DATEADD(-60 SECOND TO CURRENT_TIMESTAMP) WHERE id = 9");
        {
            QWidget panel;
            QPointer<TForm_eVAT> e = zadokowany(panel, new TForm_eVAT(&panel, *m_f, Rodzaj::vat7, 9, QString(), u));
            QTRY_VERIFY(e->pokazanaJuz());
            // The title comes first in the list and the captions of the choices follow, which is
            // why they are compared from index 1 on.
            QStringList pytanie;
            QString niewidoczny = QStringLiteral("no question");
            naModalnym<dialogi::TForm_taknie>([&](dialogi::TForm_taknie *d) {
                // What is hidden can be judged only once the dialog has been laid out on the
                // screen. A failed check here leaves just the handler, so `niewidoczny` keeps "no
                // question" and the check after the click fails.
                QVERIFY(QTest::qWaitForWindowExposed(d));
                niewidoczny = vimo::testing::tekstNiewidoczny(d->Label_tytul);
                pytanie << d->Label_tytul->text();
                for (auto *p : d->pan)
                    pytanie << p->caption;
                // Esc chooses "Nie wysyłaj", so nothing may be sent; the message and the unchanged
                // status 4 below confirm it.
                QTest::keyClick(d, Qt::Key_Escape);
            });
            QTest::mouseClick(e->Button_run, Qt::LeftButton);
            QVERIFY2(niewidoczny.isEmpty(), qPrintable(niewidoczny));
            QCOMPARE(pytanie.mid(1), (QStringList{QStringLiteral("Wyślij ponownie"), QStringLiteral("Nie wysyłaj [Esc]")}));
            // Ends at the opening bracket: what stands inside the brackets is not compared, only
            // the text before and after it.
            const QString opis = QStringLiteral("Wysyłka tego dokumentu rozpoczęta na stanowisku Komputer_VIMO-VZ_nr_002 (ID=2) (");
            QVERIFY2(pytanie.value(0).startsWith(opis), qPrintable(pytanie.value(0)));
            QVERIFY2(e->Label_komunikat->text().startsWith(QStringLiteral("BŁĄD: ") + opis), qPrintable(e->Label_komunikat->text()));
            QVERIFY2(e->Label_komunikat->text().endsWith(QStringLiteral(") nie została zakończona: dokument mógł dotrzeć do bramki "
                                                                        "ministerstwa. Folder roboczy wysyłki: eVAT/firma12/2016-03_0 "
                                                                        "(w folderze danych tamtego stanowiska). Dokument nie został "
                                                                        "wysłany.")),
                     qPrintable(e->Label_komunikat->text()));
            const QString n = vimo::testing::tekstNiewidoczny(e->Label_komunikat);
            QVERIFY2(n.isEmpty(), qPrintable(n));
            QCOMPARE(m_f->queryValue("SELECT status FROM vat7 WHERE id=9").toInt(), 4);
            QTest::keyClick(e, Qt::Key_Escape);
            QTRY_VERIFY(!e);
        }
        // the other station's filing ended: F6 again
        QVERIFY(zwolnijWysylke(druga, QStringLiteral("vat7"), 9, 2));
        // With the claim released, the same settings and the same row lead to a normal run, so the
        // refusals above came from the claim alone.
        QWidget panel;
        QPointer<TForm_eVAT> e = zadokowany(panel, new TForm_eVAT(&panel, *m_f, Rodzaj::vat7, 9, QString(), u));
        QTRY_VERIFY(e->pokazanaJuz());
        QTest::mouseClick(e->Button_run, Qt::LeftButton);
        QCOMPARE(e->Label_komunikat->text(), QStringLiteral("Program komunikacyjny Wyslo E-Deklaracje (posto) został zakończony."));
        QCOMPARE(m_f->queryValue("SELECT status FROM vat7 WHERE id=9").toInt(), 16);
        // The screen's own run must leave no claim behind, or the next attempt would meet it.
        // COALESCE lets an empty column count as released.
        QCOMPARE(m_f->queryValue("SELECT COALESCE(wysyla_stan, 0) FROM vat7 WHERE id=9").toInt(), 0);
    }

    // A receipt that was not accepted keeps the row waiting with a long
    // note: the status line shows all of it, wrapped.
    void aReceiptNotAcceptedIsReadWholeInTheStatusLine()
    {
        // Status 14 gives the row the reference number that the note names as the expected one.
        wiersz(14, "");
        const QString uwaga = QStringLiteral("Nie przyjęto UPO: UPO dotyczy innej wysyłki (numer referencyjny "
                                             "9f3c2a7e4b1d4e0f8a6b5c4d3e2f1a0b, oczekiwany "
                                             "1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d)");
        {
            db::Transaction t(*m_f);
            zapiszUwage(t, QStringLiteral("vat7"), 9, {200, uwaga});
            t.commit();
        }
        QWidget panel;
        // Docked in the small panel on purpose: the note is far longer than one line at a width of
        // 640, so only a wrapped label can show all of it.
        QPointer<TForm_eVAT> e = zadokowany(panel, new TForm_eVAT(&panel, *m_f, Rodzaj::vat7, 9, QString(), ustawienia("")));
        QTRY_VERIFY(e->pokazanaJuz());
        QVERIFY2(e->Label_komunikat->text().endsWith(uwaga), qPrintable(e->Label_komunikat->text()));
        const QString niewidoczny = vimo::testing::tekstNiewidoczny(e->Label_komunikat);
        QVERIFY2(niewidoczny.isEmpty(), qPrintable(niewidoczny));
        vimo::testing::zrzutOkna(e, "evat_nie_przyjeto_upo");
        QTest::keyClick(e, Qt::Key_Escape);
        QTRY_VERIFY(!e);
    }

    // "Program komunikacyjny, lokalizacja" shows the program the run
    // starts: posto's path for a new document and for a filing posto goes
    // on with (its marker in the folder, or the folder rebuilt from the
    // firm database); the older sender's path only for a filing whose
    // folder holds that sender's request.
    void theLocationShowsTheSenderTheRunStarts_data()
    {
        // The status alone does not decide: three rows have status 14 and differ in what the work
        // folder or the database holds. Only the older sender's request without posto's marker
        // leads to the older path.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("wFolderze");   // "marker", "request" or nothing
        QTest::addColumn<bool>("zBazy");          // the sent document kept with the row
        QTest::addColumn<bool>("posto");
        QTest::newRow("a new document") << 4 << QString() << false << true;
        QTest::newRow("asked again, posto's marker") << 14 << QStringLiteral("marker") << false << true;
        QTest::newRow("asked again, rebuilt from the firm database") << 14 << QString() << true << true;
        QTest::newRow("asked again, the older sender's request") << 14 << QStringLiteral("request") << false << false;
    }
    void theLocationShowsTheSenderTheRunStarts()
    {
        QFETCH(int, status);
        QFETCH(QString, wFolderze);
        QFETCH(bool, zBazy);
        QFETCH(bool, posto);
        wiersz(status, "");
        const QString folder = m_tmp.filePath("eVAT/firma12/2016-03_0");
        // The folder is the same for all the rows and outlives each of them, so a marker or a
        // request left by the row before would decide this one.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        if (wFolderze == u"marker")
            QVERIFY(zapiszZnacznikPosto(folder));
        if (wFolderze == u"request") {
            // The older sender's request has the name dokument.ini too, and it is the
            // [eDeklaracje] section that shows whose it is. No answer is needed, as nothing is run
            // here.
            QFile d(folder + QStringLiteral("/dokument.ini"));
            QVERIFY(d.open(QIODevice::WriteOnly));
            d.write("[eDeklaracje]\r\nPlikXMLNazwa=deklaracja.xml\r\n");
        }
        if (zBazy) {
            db::Transaction t(*m_f);
            // Keeps the reference number and the sent document with the row, the receipt left
            // empty. The folder itself stays empty, so posto can be chosen only because of what
            // the database holds.
            zapiszUpo(t, QStringLiteral("vat7"), 9, {QStringLiteral("REF-0001"), "<Deklaracja/>", {}});
            t.commit();
        }
        UstawieniaTransmitera u = ustawienia("");
        // The program need not exist: the path is only shown, not started.
        u.lokalizacjaEdek = QStringLiteral("C:\\Vendaris\\Wyslo do e-Deklaracje\\edek.exe");
        QWidget panel;
        auto *e = zadokowany(panel, new TForm_eVAT(&panel, *m_f, Rodzaj::vat7, 9, QString(), u));
        QTRY_VERIFY(e->pokazanaJuz());
        // One or the other is visible: posto's path as a plain label, or the editable path of the
        // older sender with its browse button.
        QCOMPARE(e->Label_posto->isVisible(), posto);
        QCOMPARE(e->FilenameEdit_edek->isVisible(), !posto);
        QCOMPARE(e->Button_browse_edek->isVisible(), !posto);
        // The label holds posto's path even in the row where it is hidden.
        QCOMPARE(e->Label_posto->text(), m_tmp.filePath("posto"));
        if (posto)
            QVERIFY2(vimo::testing::tekstNiewidoczny(e->Label_posto).isEmpty(),
                     qPrintable(vimo::testing::tekstNiewidoczny(e->Label_posto)));
        else
            QCOMPARE(e->FilenameEdit_edek->text(), u.lokalizacjaEdek);
        // The data row's name goes into the picture's name so that the rows don't overwrite each
        // other's: "a new document" gives evat_lokalizacja_a_new_document.
        vimo::testing::zrzutOkna(e, QStringLiteral("evat_lokalizacja_%1").arg(QTest::currentDataTag()).replace(u' ', u'_'));
        QTest::keyClick(e, Qt::Key_Escape);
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
        // The answer is in the [eDeklaracjeTest] section with the older sender's keys, since the
        // same script now plays that program in test mode.
        UstawieniaTransmitera u = ustawienia("[eDeklaracjeTest]\r\nOdpowiedzWyslanyStatusKod=200\r\n"
                                             "OdpowiedzUPOStatusKod=200\r\nOdpowiedzUPOStatusOpis=Przyjeto\r\n");
        u.lokalizacjaEdek = QStringLiteral("C:\\Vendaris\\edek.exe");
        u.test = true;
        QStringList zapisane;
        // Takes the place of the code that stores the path: it collects what it is given and
        // reports success, so the test sees which path was stored and how many times.
        u.zapiszLokalizacjeEdek = [&zapisane](const QString &s) -> Wynik<> {
            zapisane << s;
            return {};
        };
        auto *e = new TForm_eVAT(nullptr, *m_f, Rodzaj::vat7, 9, QString(), u);
        e->pokaz(nullptr);
        QTRY_VERIFY(e->pokazanaJuz());
        QCOMPARE(e->Label_test->text(), QStringLiteral("*** TEST ***"));
        QCOMPARE(e->FilenameEdit_edek->text(), QStringLiteral("C:\\Vendaris\\edek.exe"));
        // A document already sent, in status 14, can't be built anew, so the choice of writing
        // only the XML file is off.
        QVERIFY(!e->RB_xml->isEnabled());
        // The path is typed in quotation marks, as it may be pasted. They must be gone both when
        // the program is started and in the path that is stored.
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
        // In status 0 the row exists but counts as not saved, so there is nothing to send.
        wiersz(0, "");
        auto *e = new TForm_eVAT(nullptr, *m_f, Rodzaj::vat7, 9, QString(), ustawienia(""));
        e->pokaz(nullptr);
        QTRY_VERIFY(e->pokazanaJuz());
        QCOMPARE(e->Label_komunikat->text(), QStringLiteral("Baza danych nie zawiera zapisanych informacji."));
        QVERIFY(!e->Button_run->isEnabled());
        QTest::keyClick(e, Qt::Key_Escape);

        db::Transaction t(*m_f);
        // Now the row is saved but has no surname. A new screen is opened for it, because the
        // first one has already read the old values.
        t.execute("UPDATE vat7 SET status=4, nazwisko_ZU=NULL WHERE id=9");
        t.commit();
        auto *z = new TForm_eVAT(nullptr, *m_f, Rodzaj::vat7, 9, QString(), ustawienia(""));
        z->pokaz(nullptr);
        QTRY_VERIFY(z->pokazanaJuz());
        QTest::mouseClick(z->Button_run, Qt::LeftButton);
        // The message has to stand after the click, and the run must not have replaced it with
        // that of a finished sending.
        QCOMPARE(z->Label_komunikat->text(), QStringLiteral("BŁĄD: Brak nazwiska podatnika."));
        QTest::keyClick(z, Qt::Key_Escape);
    }

    // The other kind of declaration, with tables, folder (eUE) and title of its own. Only the file
    // is written; the sender is not started.
    void aVatUeRowBuildsItsDocumentOnly()
    {
        {
            db::Transaction t(*m_f);
            t.execute("INSERT INTO vat_ue_l (id, rok, typ_m_k, mc_kw, verdekl, cel, status, rodz_pod, nazwisko_zu, "
                      "regon) VALUES (3, 2019, 1, 2, 4, 0, 4, 1, 'Firma', '123456785')");
            // The line belongs to the declaration through id_vue = 3. A number with its country
            // prefix and a round amount make the conversion visible in the file.
            t.execute("INSERT INTO vat_ue_t (id, id_vue, sekcja, nip, nip_bylo, wartosc, wartosc_bylo, tr3s, tr3s_bylo) "
                      "VALUES (1, 3, 'C', 'XI123', NULL, 100.00, NULL, 'N', NULL)");
            t.commit();
        }
        UstawieniaTransmitera u = ustawienia("");
        // Set to the year of the inserted declaration, as the settings say 2016.
        u.rokPracy = 2019;
        auto *e = new TForm_eVAT(nullptr, *m_f, Rodzaj::vatUe, 3, QString(), u);
        e->pokaz(nullptr);
        QTRY_VERIFY(e->pokazanaJuz());
        QCOMPARE(e->windowTitle(), QStringLiteral("eVAT-UE  transmiter"));
        QCOMPARE(e->Label_head->text(), QStringLiteral("VAT-UE (4) za miesiąc 2.2019 - Firma12  Cel: Złożenie"));
        // The box for VAT-ZD belongs to VAT-7 and is hidden for this kind.
        QVERIFY(!e->CB_ZD->isVisible());
        e->RB_xml->setChecked(true);
        QTest::mouseClick(e->Button_run, Qt::LeftButton);
        const QString plik = m_tmp.filePath("eUE/firma12/2019-02_0/deklaracja.xml");
        QCOMPARE(e->Label_komunikat->text(), QStringLiteral("Plik XML został zapisany w ") + m_tmp.filePath("eUE/firma12/2019-02_0") + QStringLiteral("/deklaracja.xml"));
        QFile xml(plik);
        QVERIFY(xml.open(QIODevice::ReadOnly));
        const QByteArray t = xml.readAll();
        // The country code is split from XI123 into P_Da, and 100.00 is written as 100, without
        // decimals.
        QVERIFY2(t.contains("<P_Da>XI</P_Da>") && t.contains("<P_Dc>100</P_Dc>"), t.constData());
        QTest::keyClick(e, Qt::Key_Escape);
    }

    // The screen's parts: the kind's panel, the older sender's group with
    // its help box, the close button's key. A built document's message
    // stays two seconds, the window working, before the sender starts.
    void thePartsOfTheScreenAndThePauseBeforeTheSender()
    {
        wiersz(4, "");
        // Code 120 is an answer still in progress; the run ends with the same closing message as
        // after 200.
        auto *e = new TForm_eVAT(nullptr, *m_f, Rodzaj::vat7, 9, QString(),
                                 ustawienia("[WysloJPK]\r\nOdpowiedz_Status_Code=120\r\nOdpowiedz_Status_Description=W toku\r\n"
                                            "Odpowiedz_Status_Details=R1\r\n"));
        e->pokaz(nullptr);
        QTRY_VERIFY(e->pokazanaJuz());
        QCOMPARE(e->Panel_jaka->text(), QStringLiteral("VAT-7"));
        QCOMPARE(e->GroupBox_edek->title(), QStringLiteral(" Program komunikacyjny, lokalizacja: "));
        QCOMPARE(e->GroupBox_zadanie->title(), QStringLiteral(" Zadanie "));
        QCOMPARE(e->Button_close->text(), QStringLiteral("Zamknij [Esc]"));
        QVERIFY(e->FilenameEdit_edek->isEnabled() && !e->FilenameEdit_edek->isReadOnly());
        QString pomoc;
        naModalnymVDialog<dialogi::TForm_info>([&](dialogi::TForm_info *i) {
            pomoc = i->Panel1->text() + u'|' + i->Label_info1->text() + u'|' + i->Label_info2->text();
        });
        QTest::mouseClick(e->Button_help_edek, Qt::LeftButton);
        // The settings hold no address of the program's page, so the box says so where the address
        // would stand.
        QCOMPARE(pomoc, QStringLiteral("Informacja|Program komunikacyjny do pobrania z|Brak adresu strony programu w ustawieniach"));

        // The message about the built document is replaced before the click returns, so only a
        // timer that fires during the run can catch it.
        QStringList widziane;
        int tykniecia = 0;
        QTimer zegar;
        zegar.setInterval(100);
        connect(&zegar, &QTimer::timeout, this, [&] {
            ++tykniecia;
            widziane << e->Label_komunikat->text();
        });
        zegar.start();
        QElapsedTimer czas;
        czas.start();
        QTest::mouseClick(e->Button_run, Qt::LeftButton);
        // The click covers the whole run, the pause included, so it takes at least 2000 ms. In
        // that time a timer of 100 ms can fire about 20 times; 10 are enough, which leaves room
        // for a slow machine and still fails if the window was blocked.
        QVERIFY2(czas.elapsed() >= 2000, qPrintable(QString::number(czas.elapsed())));
        QVERIFY(tykniecia >= 10);
        QVERIFY(widziane.contains(QStringLiteral("Plik XML został zapisany w ") + m_tmp.filePath("eVAT/firma12/2016-03_0")
                                  + QStringLiteral("/deklaracja.xml")));
        QCOMPARE(e->Label_komunikat->text(), QStringLiteral("Program komunikacyjny Wyslo E-Deklaracje (posto) został zakończony."));
        QTest::keyClick(e, Qt::Key_Escape);
    }

    // The wait for a sender ends on the process's own signals while the
    // program's timers keep running at their pace (no 100 ms polls); a
    // failed start or a crash reaches the caller as a failure.
    void theSendersWaitFollowsTheProcessAndKeepsTheLoopRunning()
    {
        // A script that would succeed but has no execute bit, for the case where the file exists
        // and still can't be started.
        QFile tekst(m_tmp.filePath("niewykonywalny"));
        QVERIFY(tekst.open(QIODevice::WriteOnly));
        tekst.write("#!/bin/sh\nexit 0\n");
        tekst.close();
        // `ok` tells whether the program ran to its own end, `kod` what it returned. Exit code 3
        // is therefore a success with the value 3, while a killed process, a missing program and
        // one that can't be executed are failures, for which `kod` is not looked at.
        const struct { const char *program; QStringList argumenty; bool ok; int kod; } t[] = {
            {"/bin/sh", {"-c", "sleep 0.4; exit 0"}, true, 0},
            {"/bin/sh", {"-c", "exit 3"}, true, 3},
            {"/bin/sh", {"-c", "kill -9 $$"}, false, 0},
            {"brak", {}, false, 0},
            {"niewykonywalny", {}, false, 0},
        };
        for (const auto &p : t) {
            // Names without a leading slash are looked up in m_tmp: "brak" does not exist there
            // and "niewykonywalny" was written above.
            const QString program = QString::fromLatin1(p.program).startsWith(u'/') ? QString::fromLatin1(p.program)
                                                                                  : m_tmp.filePath(p.program);
            int tykniecia = 0;
            QTimer zegar;
            zegar.setInterval(10);
            connect(&zegar, &QTimer::timeout, this, [&tykniecia] { ++tykniecia; });
            zegar.start();
            QElapsedTimer czas;
            czas.start();
            const Wynik<int> w = uruchomIZaczekaj(Polecenie{program, p.argumenty, {}});
            const qint64 ms = czas.elapsed();
            QVERIFY2(w.ok() == p.ok, p.program);
            if (p.ok)
                QCOMPARE(*w, p.kod);
            // Only the program that sleeps runs long enough to count ticks. value(1) is an empty
            // string for the rows without arguments, so they are passed over without reading
            // beyond the list.
            if (p.argumenty.value(1).startsWith(QLatin1String("sleep"))) {
                // a poll of 100 ms would let the 10 ms timer through a few times only
                QVERIFY2(tykniecia >= int(ms / 10) / 3, qPrintable(QString::number(tykniecia) + u'/' + QString::number(ms)));
                // The wait must not end before the program does. For 400 ms the bound above is 400
                // / 10 / 3, that is 13 ticks of about 40 possible, where polls of 100 ms would let
                // only about 4 through.
                QVERIFY(ms >= 400);
            }
        }
    }

    // The two hooks are shared by the whole process. They are emptied first, so that the checks
    // show what wlaczTransmiter() itself installs, and emptied again at the end so that nothing
    // installed here stays behind.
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

// The class with Q_OBJECT is defined in this .cpp, so the generated .moc has to be included below
// it, where the class is already known.
VIMO_QTEST(TFormEvatTest)
#include "tform_evat_qtest.moc"
