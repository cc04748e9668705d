// posto's windows driven with Qt Test: the start-up states of the main
// window, the confirmation box, the certificate list, the authorisation-data
// form, the receipt window and its printout.
#include "vimo_qtest.h"
#include "czesci_daty_pola.h"
#include "zrzuty_testowe.h"
#include "class_jpk.h"
#include "form_certs.h"
#include "form_jpk.h"
#include "form_jpk_sign_data.h"
#include "pole_daty_czesciami.h"
#include "form_upo.h"
#include "kwoty_wpisane.h"
#include "modalne.h"
#include "odmowa_pola.h"
#include "odmowy_pokazane.h"
#include "pole_kwoty.h"
#include "tekst_widoczny.h"
#include "PYX_view_txt.h"
#include "pliki_nie_zwykle.h"
#include "pliki_posto.h"
#include "podpis_w_oknie.h"
#include "srodowisko_posto.h"
#include "tak_nie_.h"
#include "tekst_widoczny.h"
#include "tlumaczenia_posto.h"
#include "uslugi_standin.h"
#include "uslugi_testpki.h"

#include <fiskwire.h>
#include <cstring>
#include <cerrno>
#include <instalacja.h>
#include <protect.h>
#include <surface.h>

#include <QCryptographicHash>
#include <QFileDialog>
#include <QTextCursor>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>

#include <algorithm>
#include <chrono>
#include <memory>

#include <sys/stat.h>

using namespace postotest;
using namespace posto;

class PostoOkna : public QObject {
    Q_OBJECT

    // The test signer's certificate and key as a PKCS#12 file under "dobre".
    static void zapiszPkcs12(const QString &plik)
    {
        QDir().mkpath(QFileInfo(plik).path());
        QVERIFY(uslugitest::zapiszPkcs12Podpisu(QFile::encodeName(plik).toStdString(), "dobre"));
    }

    // Answers posto's next password questions in turn, noting what each asked.
    static void odpowiadaj(QStringList &pytania, QStringList odpowiedzi)
    {
        if (odpowiedzi.isEmpty())
            return;
        naModalnym<QInputDialog>([&pytania, odpowiedzi](QInputDialog *d) mutable {
            pytania << d->labelText();
            d->setTextValue(odpowiedzi.takeFirst());
            odpowiadaj(pytania, odpowiedzi);
            d->accept();
        });
    }

private slots:
    // The printer set-up and the other dialogs Qt draws itself speak Polish.
    void dialogiQtPoPolsku()
    {
        QVERIFY(zaladujTlumaczeniaQt(*qApp));
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QString::fromUtf8("Drukowanie"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("Anuluj"));
        for (QTranslator *t : qApp->findChildren<QTranslator *>())
            QCoreApplication::removeTranslator(t);
    }

    void bezParametrowPustyStan()
    {
        Srodowisko sr;
        TFJPK okno({});
        QCOMPARE(okno.lblSerwerType->text(), QString("Pusta lista parametrów "));
        QCOMPARE(okno.windowTitle(), QString("WYSLO JPK  (VIMO)  "));
        QVERIFY(okno.btnAction->isHidden());
        QVERIFY(okno.Button2->isHidden());
        QVERIFY(!okno.btnClose->isHidden());
        QCOMPARE(okno.Memo1->toPlainText(), QString("Parametry"));
        QVERIFY(!okno.job());
        okno.close();
        QVERIFY(!QFile::exists(QString::fromStdString(sr.katalog) + "/posto/posto.ini"));
    }

    // The start writes xsd/JPKVAT3.xsd when missing: it takes the published
    // JPK_VAT (3) schema from the schema folder, which then checks a file.
    void schematJpkVat3PrzyStarcie()
    {
        Srodowisko sr;
        {
            TFJPK okno({});
            okno.close();
        }
        const QString xsd = QString::fromStdString(sr.katalog) + "/posto/xsd/JPKVAT3.xsd";
        QVERIFY(QFile::exists(xsd));
        const QString schematy = QString::fromStdString(vimo::instalacja::katalogSchematow());
        const QString dokument = QString::fromStdString(sr.katalog) + "/jpk_vat3.xml";
        zapisz(dokument, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<JPK xmlns=\"http://jpk.mf.gov.pl/wzor/2017/11/13/1113/\"><Naglowek/></JPK>\n");
        QProcess xmllint;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XML_CATALOG_FILES", schematy + "/catalog.xml");
        xmllint.setProcessEnvironment(env);
        xmllint.start("xmllint", {"--noout", "--nonet", "--schema", xsd, dokument});
        if (!xmllint.waitForFinished(30000))
            QSKIP("xmllint is not installed");
        const QString wynik = QString::fromUtf8(xmllint.readAllStandardError());
        // The schema compiles and knows the root: the empty header is what fails.
        QVERIFY2(wynik.contains("fails to validate") && wynik.contains("Naglowek"), qPrintable(wynik));

        // An existing file is left as it is; without the published schema nothing is written.
        QVERIFY(przygotujXsd(QString::fromStdString(sr.katalog) + "/posto/"));
        QVERIFY(!przygotujXsd(QString::fromStdString(sr.katalog) + "/inny/", QString::fromStdString(sr.katalog)));
        QVERIFY(!QFile::exists(QString::fromStdString(sr.katalog) + "/inny/xsd/JPKVAT3.xsd"));
    }

    // While the server keeps the answer back the window stays painted and
    // says what it waits for; the step ends as it would have.
    void oczekiwanieNaSerwerPokazujeCoTrwa()
    {
        Srodowisko sr;
        uslugitest::Standin s(nlohmann::json{{"upo", UPO_TESTOWE}, {"status_script", {200}}, {"status_delay", 1.0}});
        sr.uslugi(s);
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        zapisz(f + "dokument.ini",
               wczytaj(f + "dokument.ini") + "\r\n[VIMO_JPK]\r\nprogress=3\r\nReferenceNumber=REF-0001\r\n");
        TFJPK okno({"123-456-32-18", "02", "-J", "-T", f});
        QCOMPARE(okno.job()->progress(), 3);
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        QStringList widziane;
        QTimer podglad;
        podglad.setInterval(20);
        connect(&podglad, &QTimer::timeout, &okno, [&] { widziane << okno.lblStatus->text(); });
        podglad.start();
        naModalnym<TFUPO>([](TFUPO *d) { d->reject(); });
        okno.btnAction->click();
        podglad.stop();
        QCOMPARE(okno.job()->progress(), 4);
        QVERIFY2(widziane.size() > 10, qPrintable(QString::number(widziane.size())));
        QVERIFY2(std::any_of(widziane.begin(), widziane.end(),
                             [](const QString &t) {
                                 return t.startsWith("Pobieranie statusu i UPO z serwera MF - oczekiwanie na odpowiedź serwera");
                             }),
                 qPrintable(widziane.join('|')));
        QCOMPARE(okno.lblStatus->text(), QString("Odebrano UPO"));
    }

    // A stalled gateway holds the send. The window stays closable: closed by
    // its frame or with "Zamknij " during the stall, it cancels the transfer
    // and goes within a second. The request had reached the gateway, which
    // may have taken it: the window says so before it goes, and the folder
    // keeps the send as unanswered (the progress back to 1, as after any close
    // of a signed document). The next run asks first, by default sends nothing.
    void zamkniecieWTrakcieWysylkiJejNiePozostawia()
    {
        for (const bool przyciskiem : {false, true}) {
            Srodowisko sr;
            uslugitest::Standin s(nlohmann::json{
                {"gate_upo", UPO_EDEK}, {"stall", {{"path", "/uslugi/dokumenty"}, {"mode", "silent"}, {"times", 1}}}});
            sr.uslugi(s);
            const QString f = sr.folder("DEKLARACJA.XML", DEKLARACJA);
            // signs with the store's one certificate and confirms the send
            auto podpiszIWyslij = [&f](TFJPK &okno) {
                podpiszCertyfikatem(okno);
                if (QTest::currentTestFailed())
                    return;
                QVERIFY(QFile::exists(f + "DEKLARACJA.XML.sig"));
                naModalnym<TForm_tak_nie>([](TForm_tak_nie *b) { b->Button1->click(); });
            };
            QElapsedTimer odZamkniecia;
            {
                TFJPK okno({"5260250274", "01", "-E", "-T", f});
                okno.show();
                QVERIFY(QTest::qWaitForWindowExposed(&okno));
                podpiszIWyslij(okno);
                if (QTest::currentTestFailed())
                    return;
                QString stanWTrakcie;
                bool zamknietoPrzyciskiem = false;
                QTimer zamyka;
                zamyka.setInterval(10);
                connect(&zamyka, &QTimer::timeout, &okno, [&] {
                    // the request is at the gateway, which does not answer
                    if (s.zadania("POST", "/uslugi/dokumenty").empty())
                        return;
                    zamyka.stop();
                    stanWTrakcie = okno.lblStatus->text();
                    odZamkniecia.start();
                    zamknietoPrzyciskiem = przyciskiem && okno.btnClose->isEnabled();
                    if (przyciskiem)
                        okno.btnClose->click();
                    else
                        okno.close();
                });
                zamyka.start();
                QString ostrzezenie = QStringLiteral("no warning"), niewidoczne;
                naModalnym<QMessageBox>([&](QMessageBox *m) {
                    ostrzezenie = m->text();
                    niewidoczne = vimo::testing::tekstNiewidoczny(m->findChild<QLabel *>("qt_msgbox_label"));
                    m->accept();
                });
                okno.btnAction->click();
                QCOMPARE(ostrzezenie, QString("Wysyłanie przerwano po wysłaniu dokumentu do bramki: mógł on do niej "
                                              "dotrzeć. Nie zostanie wysłany ponownie bez Twojej decyzji."));
                QVERIFY2(niewidoczne.isEmpty(), qPrintable(niewidoczne));
                QVERIFY(odZamkniecia.isValid());
                // The gateway stalls until the stand-in ends: a bound far
                // inside that shows the close cancelled the transfer.
                QVERIFY2(odZamkniecia.elapsed() < 20000, qPrintable(QString::number(odZamkniecia.elapsed())));
                QVERIFY(!okno.isVisible());
                QVERIFY(!okno.job());
                QCOMPARE(zamknietoPrzyciskiem, przyciskiem);
                QVERIFY2(stanWTrakcie.startsWith("Wysyłanie pliku do serwera MF - oczekiwanie na odpowiedź serwera"),
                         qPrintable(stanWTrakcie));
                // sent, its answer unknown: never a send that reached nothing
                QCOMPARE(ini(f + "dokument.ini", "VIMO_JPK", "progress"), std::string("1"));
                QCOMPARE(ini(f + "dokument.ini", "VIMO_JPK", "WYSLANO_BEZ_ODPOWIEDZI"), std::string("1"));
                const std::string przerwane = "Wyjatek podczas wysylania dokumentu: Błąd połączenia HTTP: "
                                              "przesyłanie przerwano na żądanie użytkownika";
                QCOMPARE(ini(f + "dokument.ini", "VIMO_JPK", "BEZ_ODPOWIEDZI"), przerwane);
                QVERIFY(!QFile::exists(f + "upo.xml"));
                // the journal's last entry: the send, cancelled after it went out
                const std::string wpis = "VIMO_JKP_EVENT_" + ini(f + "log.INI", "counter", "counter");
                QCOMPARE(ini(f + "log.INI", wpis, "name"), std::string("SEND"));
                QCOMPARE(ini(f + "log.INI", wpis, "line0"), ostrzezenie.toStdString());
                QCOMPARE(ini(f + "log.INI", wpis, "line3"), "Błąd wysyłania:  " + przerwane);
            }
            QCOMPARE(int(s.zadania("POST", "/uslugi/dokumenty").size()), 1);

            // later: signed again; the send asks first and by default sends
            // nothing, then the bookkeeper's word sends it
            TFJPK okno({"5260250274", "01", "-E", "-T", f});
            okno.show();
            QVERIFY(QTest::qWaitForWindowExposed(&okno));
            podpiszCertyfikatem(okno);
            if (QTest::currentTestFailed())
                return;
            QString pytanie = QStringLiteral("no question");
            naModalnym<TForm_tak_nie>([&pytanie](TForm_tak_nie *b) {
                pytanie = b->Label1->text();
                QTest::keyClick(b, Qt::Key_Return);
            });
            okno.btnAction->click();
            QVERIFY2(pytanie.startsWith("Bramka nie odpowiedziała na poprzednie wysłanie tego pliku: mógł on do niej "
                                        "dotrzeć."),
                     qPrintable(pytanie));
            QCOMPARE(okno.job()->progress(), 2);
            QCOMPARE(int(s.zadania("POST", "/uslugi/dokumenty").size()), 1);
            naModalnym<TForm_tak_nie>([](TForm_tak_nie *b) { b->Button1->click(); });
            naModalnym<TFUPO>([](TFUPO *d) { d->reject(); });
            okno.btnAction->click();
            QCOMPARE(okno.job()->progress(), 4);
            const auto brama = s.zadania("POST", "/uslugi/dokumenty");
            QCOMPARE(int(brama.size()), 3);
            QCOMPARE(QString::fromStdString(brama[1].value("op", "")), QString("sendDocument"));
            QCOMPARE(QString::fromStdString(brama[2].value("op", "")), QString("requestUPO"));
            std::string upo = UPO_EDEK;
            upo.replace(upo.find("{NumerReferencyjny}"), 19, brama[2]["fields"].value("refId", ""));
            QCOMPARE(wczytaj(f + "upo.xml"), upo);
            okno.close();
        }
    }

    void startNaSwiezymFolderze()
    {
        Srodowisko sr;
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        {
            TFJPK okno({"123-456-32-18", "02", "-J", "-T", f});
            QCOMPARE(okno.btnAction->text(), QString("Podpisz certyfikatem"));
            QVERIFY(!okno.btnAction1->isHidden());
            QCOMPARE(okno.lblSerwerType->text(), QString("SERWER:  TESTOWY"));
            QCOMPARE(okno.lblStatus->text(), QString("Plik wczytany "));
            QCOMPARE(okno.windowTitle(), QString("WYSLO JPK  (VIMO) (v. 01.001.010.002)"));
            QVERIFY(okno.Memo1->toPlainText().contains("P3 : -J"));
            QCOMPARE(okno.RichEdit1->toPlainText(), QString());
            QCOMPARE(ini(f + "dokument.ini", "VIMO_JPK", "progress"), std::string("1"));
            okno.close();
        }
        const QString ustawienia = QString::fromStdString(sr.katalog) + "/posto/posto.ini";
        QCOMPARE(ini(ustawienia, "NIP1234563218", "usertype"), std::string("02"));
        QCOMPARE(ini(ustawienia, "COMMON", "SHA"), std::string("2"));

        // Only "-P" means production, and "-e" is a JPK file.
        TFJPK male({"1234563218", "01", "-e", "-p", f});
        QCOMPARE(male.serwerType, 1);
        QCOMPARE(male.windowTitle().left(17), QString("WYSLO JPK  (VIMO)"));
    }

    void nieprawidlowyFolder()
    {
        Srodowisko sr;
        const QString brak = QString::fromStdString(sr.katalog) + "/nie-ma";
        TFJPK okno({"1", "01", "-J", "-T", brak});
        QCOMPARE(okno.lblStatus->text(), "Nieprawidłowy folder roboczy:   '" + brak + "'");
        QVERIFY(okno.btnAction->isHidden());
        QVERIFY(!okno.btnClose->isHidden());
    }

    void potwierdzenieEnterNaNie()
    {
        int wynik = 0;
        naModalnym<TForm_tak_nie>([](TForm_tak_nie *box) {
            QCOMPARE(box->windowTitle(), QString("POTWIERDŹ:"));
            QVERIFY(box->Button2->hasFocus());
            QTest::keyClick(box, Qt::Key_Return);
        });
        wynik = askConfirmation(nullptr, "POTWIERDŹ:", "Czy wysłać plik do serwera TESTOWEGO MF?", "TAK - Wyślij",
                                "NIE - Nie wysyłaj", 2, Qt::red);
        QCOMPARE(wynik, 2);
        naModalnym<TForm_tak_nie>([](TForm_tak_nie *box) {
            QCOMPARE(box->windowTitle(), QString("Wybierz !!"));
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(askConfirmation(nullptr, "  ", "?", "a", "b", 1, Qt::black), 27);
    }

    void wyslijINieWysylaj()
    {
        Srodowisko sr;
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        zapisz(f + "dokument.ini", "[VIMO_JPK]\r\nprogress=2\r\nserwer=1\r\n[WysloJPKPliki]\r\nPlikXMLNazwa=JPK.XML\r\n");
        TFJPK okno({"1", "01", "-J", "-T", f});
        QCOMPARE(okno.btnAction->text(), QString("Wyślij"));
        naModalnym<TForm_tak_nie>([](TForm_tak_nie *box) {
            QCOMPARE(box->Label1->text(), QString("Czy wysłać plik do serwera TESTOWEGO MF?"));
            box->Button2->click();
        });
        okno.btnAction->click();
        QCOMPARE(okno.job()->progress(), 2);
        QVERIFY(!QFile::exists(f + "log.INI"));
        okno.close();
        QCOMPARE(ini(f + "dokument.ini", "VIMO_JPK", "progress"), std::string("1"));
    }

    // A send whose answer never came may have been taken: the next "Wyślij"
    // says so before its question, whose default sends nothing.
    void wyslijPoWysylceBezOdpowiedzi()
    {
        Srodowisko sr;
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        zapisz(f + "dokument.ini", "[VIMO_JPK]\r\nprogress=2\r\nserwer=1\r\nWYSLANO_BEZ_ODPOWIEDZI=1\r\n"
                                   "BEZ_ODPOWIEDZI=Błąd połączenia HTTP: przekroczono czas oczekiwania na odpowiedź serwera\r\n"
                                   "[WysloJPKPliki]\r\nPlikXMLNazwa=JPK.XML\r\n");
        TFJPK okno({"1", "01", "-J", "-T", f});
        QString widac = QStringLiteral("no question");
        naModalnym<TForm_tak_nie>([&widac](TForm_tak_nie *box) {
            QCOMPARE(box->Label1->text(),
                     QString("Bramka nie odpowiedziała na poprzednie wysłanie tego pliku: mógł on do niej dotrzeć. Wyślij "
                             "go ponownie tylko wtedy, gdy wiesz, że bramka go nie przyjęła.\n\nCzy wysłać plik do "
                             "serwera TESTOWEGO MF?"));
            QVERIFY(box->Button2->hasFocus());
            widac = vimo::testing::tekstNiewidoczny(box->Label1);
            QTest::keyClick(box, Qt::Key_Return);
        });
        okno.btnAction->click();
        QVERIFY2(widac.isEmpty(), qPrintable(widac));
        QCOMPARE(okno.job()->progress(), 2);
        okno.close();
        // still marked for the desktop program
        QCOMPARE(ini(f + "dokument.ini", "VIMO_JPK", "WYSLANO_BEZ_ODPOWIEDZI"), std::string("1"));
    }

    void listaCertyfikatowPusta()
    {
        Srodowisko sr;
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        TJPK job(0, 1, f);
        job.action();
        TFCertificates okno;
        okno.setJpk(job);
        QCOMPARE(okno.Label1->text(), QString("Nie odnaleziono ceryfikatów"));
        QVERIFY(okno.Button1->isHidden());
        QVERIFY(okno.Button3->isHidden());
        QCOMPARE(okno.StringGrid1->horizontalHeaderItem(2)->text(), QString("Ważny od"));
        QTimer::singleShot(0, &okno, [&okno] { QTest::keyClick(&okno, Qt::Key_Escape); });
        QCOMPARE(okno.exec(), 27);
        QCOMPARE(okno.selectedCertificateIndex, -1);
    }

    // A wrong password of a PKCS#12 file is told and asked for again; the
    // right one then brings the certificate into the list.
    void zleHasloPkcs12PytaPonownie()
    {
        Srodowisko sr;
        zapiszPkcs12(QString::fromStdString(sr.katalog) + "/certs/jan.p12");
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        QStringList pytania;
        odpowiadaj(pytania, {"zle", "dobre"});
        TJPK job(0, 1, f);
        job.wczytajCertyfikaty();
        QCOMPARE(job.ceryficates.size(), size_t(1));
        QCOMPARE(pytania.size(), 2);
        QVERIFY2(pytania[0].startsWith("Hasło klucza prywatnego certyfikatu z pliku:"), qPrintable(pytania[0]));
        QVERIFY2(pytania[1].startsWith("Nieprawidłowe hasło. Podaj hasło ponownie."), qPrintable(pytania[1]));
        QVERIFY(pytania[1].endsWith("jan.p12"));
        QVERIFY(job.pominieteCertyfikaty.isEmpty());
    }

    // A password longer than what the library takes is refused at its key
    // with its reason, not cut off without a word and then refused by the
    // key as wrong: what the field shows is the password given.
    void hasloDluzszeNizPrzyjmieBibliotekaOdmawiaZnaku()
    {
        std::unique_ptr<QObject> regula(vimo::kwoty::odmowaKlawiszyPol(*qApp));
        QStringList odmowy, niewidoczne;
        QString wPolu;
        naModalnym<QInputDialog>([&](QInputDialog *d) {
            QLineEdit *e = d->findChild<QLineEdit *>();
            if (!e)
                return d->reject();
            vimo::testing::PudloOdmow pudlo;
            e->setFocus();
            QTest::keyClicks(e, "tajne123");
            odmowy = pudlo.pokazane;
            niewidoczne = pudlo.niewidoczne;
            wPolu = e->text();
            d->accept();
        });
        char16_t bufor[8];
        std::fill(std::begin(bufor), std::end(bufor), u'x');
        const std::u16string plik = u"jan.p12";
        QCOMPARE(fiskwireHasloKlucza(plik.c_str(), 0, bufor, 8), 1);
        QCOMPARE(odmowy, QStringList{QString::fromUtf8("Najwyżej 7 znaków/tajne123")});
        QVERIFY2(niewidoczne.isEmpty(), qPrintable(niewidoczne.join(u'|')));
        QCOMPARE(wPolu, QString("tajne12"));
        QCOMPARE(QString::fromUtf16(bufor), wPolu);
    }

    // posto starts without asking for a password, also with a file still to
    // sign (the key is asked for when a certificate is chosen to sign); a
    // job that signs nothing (sent, or confirmed and only showing its
    // receipt) reads no key of the store, and showing the receipt asks for
    // none either.
    void zadanieBezPodpisuNiePytaOHaslo()
    {
        const struct
        {
            int progress;
            int pytan;
        } przypadki[] = {{1, 0}, {3, 0}, {4, 0}};
        for (const auto &c : przypadki) {
            Srodowisko sr;
            zapiszPkcs12(QString::fromStdString(sr.katalog) + "/certs/jan.p12");
            const QString f = sr.folder("JPK.XML", JPK_V7M2);
            zapisz(f + "dokument.ini", "[VIMO_JPK]\r\nserwer=1\r\nprogress=" + std::to_string(c.progress)
                                           + "\r\nReferenceNumber=REF-0001\r\n[WysloJPKTest]\r\n"
                                             "Odpowiedz_Status_Details=REF-0001\r\nOdpowiedz_Status_Code=200\r\n");
            zapisz(f + "upo.xml", UPO_TESTOWE);
            QStringList pytania;
            // answered when asked while the window lives
            const QPointer<QTimer> pytajacy = naModalnym<QInputDialog>(
                [&pytania](QInputDialog *d) {
                    pytania << d->labelText();
                    d->setTextValue("dobre");
                    d->accept();
                });
            {
                TFJPK okno({"1234563218", "01", "-J", "-T", f});
                QCOMPARE(okno.job()->progress(), c.progress);
                if (c.progress == 4) {
                    naModalnym<TFUPO>([](TFUPO *u) { u->btnClose->click(); });
                    okno.btnAction->click();
                    QVERIFY(okno.job()->text().contains("NumerReferencyjny : REF-0001"));
                }
                okno.close();
            }
            // the window gone, no question can come: a handler never used
            // ends before the next window opens
            zakonczCzekanie(pytajacy);
            QCOMPARE(pytania.size(), c.pytan);
        }
    }

    // Three wrong passwords leave the PKCS#12 file out of the list: the list
    // says why (and names a damaged file beside it) instead of claiming there
    // is no certificate, and asks for the password again from its button.
    void plikPominietyWLiscieCertyfikatow()
    {
        Srodowisko sr;
        const QString certs = QString::fromStdString(sr.katalog) + "/certs";
        zapiszPkcs12(certs + "/jan.p12");
        zapisz(certs + "/stary.pem", "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n");
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        QStringList pytania;
        odpowiadaj(pytania, {"zle", "zle", "zle"});
        TJPK job(0, 1, f);
        job.wczytajCertyfikaty();
        QCOMPARE(pytania.size(), 3);
        QVERIFY(job.ceryficates.empty());
        QCOMPARE(job.pominieteDoPonowienia, 1);

        TFCertificates okno;
        okno.setJpk(job);
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        QCOMPARE(okno.Label1->text(), QString("Nie odczytano certyfikatu"));
        QCOMPARE(okno.LabelPominiete->text(),
                 QString("Nieprawidłowe hasło klucza prywatnego certyfikatu (plik jan.p12)\n"
                         "Uszkodzony plik certyfikatu (plik stary.pem)"));
        QVERIFY(okno.LabelPominiete->isVisible());
        QVERIFY(okno.ButtonHaslo->isVisible());
        QVERIFY(!okno.Button1->isVisible());
        vimo::testing::zrzutOkna(&okno, "posto_lista_pominiety_plik");

        odpowiadaj(pytania, {"dobre"});
        okno.ButtonHaslo->click();
        QCOMPARE(pytania.size(), 4);
        QVERIFY2(pytania[3].startsWith("Nieprawidłowe hasło. Podaj hasło ponownie."), qPrintable(pytania[3]));
        QCOMPARE(okno.StringGrid1->rowCount(), 1);
        QCOMPARE(okno.Label1->text(), QString("Lista ceryfikatów"));
        QCOMPARE(okno.LabelPominiete->text(), QString("Uszkodzony plik certyfikatu (plik stary.pem)"));
        QVERIFY(!okno.ButtonHaslo->isVisible());
        QVERIFY(okno.Button1->isVisible());
        vimo::testing::zrzutOkna(&okno, "posto_lista_po_hasle");
        QTimer::singleShot(0, &okno, [&okno] { okno.Button1->click(); });
        QCOMPARE(okno.exec(), 13);
        QCOMPARE(okno.selectedCertificateIndex, 0);
    }

    // A new user signs with no certificate held: the list says where posto
    // looks for one; a PKCS#12 file put there while posto stays open is
    // listed at the next "Podpisz certyfikatem", its password asked for only
    // then, over posto's window, however another window had the focus.
    void pierwszyCertyfikatBezPonownegoStartu()
    {
        Srodowisko sr;
        const QString certs = QString::fromStdString(sr.katalog) + "/certs";
        const QString f = sr.folder("DEKLARACJA.XML", DEKLARACJA);
        QStringList pytania;
        QWidget *nadOknem = nullptr;
        bool aktywne = false;
        naModalnym<QInputDialog>(
            [&](QInputDialog *d) {
                pytania << d->labelText();
                nadOknem = d->parentWidget();
                aktywne = d->isActiveWindow();
                d->setTextValue("dobre");
                d->accept();
            },
            600000);
        TFJPK okno({"5260250274", "01", "-E", "-T", f});
        okno.show();
        QVERIFY(QTest::qWaitForWindowActive(&okno));
        QCOMPARE(okno.btnAction->text(), QString("Podpisz certyfikatem"));

        QString tytul, folder, niewidoczny;
        naModalnym<TFCertificates>([&](TFCertificates *l) {
            tytul = l->Label1->text();
            folder = l->LabelFolder->text();
            niewidoczny = vimo::testing::tekstNiewidoczny(l->LabelFolder);
            vimo::testing::zrzutOkna(l, "posto_lista_bez_certyfikatow");
            l->Button2->click();
        });
        okno.btnAction->click();
        QCOMPARE(tytul, QString("Nie odnaleziono ceryfikatów"));
        QCOMPARE(folder, "Pliki certyfikatów (.p12, .pfx, .pem, .crt) są odczytywane z folderu: " + certs);
        QCOMPARE(niewidoczny, QString());
        QCOMPARE(okno.job()->progress(), 1);
        QVERIFY(pytania.isEmpty());

        zapiszPkcs12(certs + "/jan.p12");
        QWidget inne;
        inne.show();
        inne.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &inne);
        int wierszy = -1;
        naModalnym<TFCertificates>([&](TFCertificates *l) {
            wierszy = l->StringGrid1->rowCount();
            tytul = l->Label1->text();
            (wierszy > 0 ? l->Button1 : l->Button2)->click();
        });
        okno.btnAction->click();
        QCOMPARE(pytania.size(), 1);
        QVERIFY2(pytania[0].startsWith("Hasło klucza prywatnego certyfikatu z pliku:"), qPrintable(pytania[0]));
        QVERIFY(pytania[0].endsWith(certs + "/jan.p12"));
        QCOMPARE(nadOknem, static_cast<QWidget *>(&okno));
        QVERIFY(aktywne);
        QCOMPARE(wierszy, 1);
        QCOMPARE(tytul, QString("Lista ceryfikatów"));
        QCOMPARE(okno.job()->progress(), 2);
        QCOMPARE(okno.lblStatus->text(), QString("Plik podpisany ceryfikatem kwalifikowanym"));
        QVERIFY(QFile::exists(f + "DEKLARACJA.XML.sig"));
        okno.close();
    }

    void listaCertyfikatowOstatniWybrany()
    {
        Srodowisko sr;
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        TJPK job(0, 1, f);
        for (int i = 0; i < 5; ++i)
            job.ceryficates.push_back({i, "Cert " + QString::number(i), "2021-01-01", "2031-01-01", QString::number(100 + i)});
        job.setLastSelectedCertificateIndex(3);
        TFCertificates piec;
        piec.setJpk(job);
        QCOMPARE(piec.StringGrid1->currentRow(), 3);
        QTimer::singleShot(0, &piec, [&piec] { piec.Button1->click(); });
        QCOMPARE(piec.exec(), 13);
        QCOMPARE(piec.selectedCertificateIndex, 3);

        job.ceryficates.resize(2);
        TFCertificates dwa;
        dwa.setJpk(job);
        QCOMPARE(dwa.StringGrid1->currentRow(), 0);
    }

    void daneAutoryzacyjne()
    {
        Srodowisko sr;
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        TJPK job(0, 1, f);
        job.SignDataUr = QDate(1975, 4, 3);
        TFJPK_sign_data okno;
        okno.setJpk(&job);
        QCOMPARE(okno.dtEditData->date(), QDate(1975, 4, 3));
        QCOMPARE(okno.currEditKwota->text(), QString("0,00"));
        okno.edtNIP->insert("123-456-32-18");
        okno.edtImie->setText("Jan");
        okno.currEditKwota->setText("1234,56");
        QTest::keyClick(okno.edtImie, Qt::Key_Return);
        QTimer::singleShot(0, &okno, [&okno] { okno.Button1->click(); });
        QCOMPARE(okno.exec(), 13);
        QCOMPARE(job.SignDataNIP(), QString("1234563218"));
        QCOMPARE(job.SignDataKwota.raw(), int64_t(12345600));
        QCOMPARE(job.SignDataImie, QString("Jan"));
        QCOMPARE(job.SignDataUr, QDate(1975, 4, 3));
    }

    // The NIP signs for the taxpayer: checked as the program checks the
    // firm's own. Dashes and spaces between the digits are taken and the
    // digits kept; a wrong check digit or another count of digits is refused
    // at "Podpisz" with why, whole in sight, the window waiting on the NIP
    // and nothing signed; put right, the same keys sign.
    void daneAutoryzacyjneNipSprawdzany()
    {
        struct Przypadek { const char *wpisano; const char *powod; };
        const Przypadek przypadki[] = {
            {"1234563218", ""},
            {"123 456 32 18", ""},
            {"", ""},
            {"1234563219", "Nieprawidłowy NIP: błędna cyfra kontrolna"},
            {"0034563218", "Nieprawidłowy NIP: błędna cyfra kontrolna"},
            {"12345632181", "NIP musi mieć 10 cyfr (wpisano 11)"},
            {"123-456-32-1", "NIP musi mieć 10 cyfr (wpisano 9)"},
        };
        for (const Przypadek &p : przypadki) {
            const QString wpisano = QString::fromUtf8(p.wpisano), powod = QString::fromUtf8(p.powod);
            Srodowisko sr;
            const QString f = sr.folder("JPK.XML", JPK_V7M2);
            TJPK job(0, 1, f);
            job.SignDataUr = QDate(1975, 4, 3);
            job.setSignDataNIP(QString());
            TFJPK_sign_data okno;
            okno.setJpk(&job);
            okno.show();
            okno.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&okno));
            const auto podpisz = [&] {
                okno.Button1->setFocus(Qt::TabFocusReason);
                QTRY_VERIFY(okno.Button1->hasFocus());
                QTest::keyClick(okno.Button1, Qt::Key_Return);
            };
            okno.edtNIP->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(okno.edtNIP->hasFocus());
            QTest::keyClicks(okno.edtNIP, wpisano);
            vimo::testing::PudelkoOstrzezen pudelko;
            podpisz();
            if (powod.isEmpty()) {
                QVERIFY2(!okno.isVisible(), qPrintable(wpisano));
                QCOMPARE(okno.result(), 13);
                QCOMPARE(job.SignDataNIP(), QString(wpisano).remove(' ').remove('-'));
                QCOMPARE(pudelko.pokazane, QStringList());
                continue;
            }
            QTRY_COMPARE(pudelko.pokazane, QStringList{"Uwaga/" + powod + "/"});
            // the box shows its reason whole (it has no second line)
            pudelko.pytania.removeAll(QStringLiteral("no label"));
            QVERIFY2(pudelko.pytania.isEmpty(), qPrintable(pudelko.pytania.join(u'\n')));
            QVERIFY2(okno.isVisible(), qPrintable(wpisano));
            QTRY_VERIFY(okno.edtNIP->hasFocus());
            QCOMPARE(okno.edtNIP->text(), wpisano);
            QCOMPARE(job.SignDataNIP(), QString());
            okno.edtNIP->selectAll();
            QTest::keyClicks(okno.edtNIP, QStringLiteral("123-456-32-18"));
            podpisz();
            QTRY_VERIFY(!okno.isVisible());
            QCOMPARE(okno.result(), 13);
            QCOMPARE(job.SignDataNIP(), QString("1234563218"));
        }
    }

    // posto remembers the taxpayer's data only when it signs with them. Esc,
    // "Anuluj" and the window's close over the data as the job gave them
    // close at once; over data typed they ask in posto's own box, shown
    // whole, whether to close without signing: "NIE" (the focused button)
    // and Esc keep the window with what was typed, "TAK" closes as
    // "Anuluj" did, the job keeping its values. No answer signs; "Podpisz"
    // after a "NIE" signs with what was typed.
    void daneAutoryzacyjneZamkniecieOWpisanychPyta()
    {
        Srodowisko sr;
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        TJPK job(0, 1, f);
        job.SignDataUr = QDate(1975, 4, 3);
        job.SignDataImie = "Anna";
        QStringList pytania;
        QString niewidoczne;
        // answers the next box with the button given (0: Esc), noting its words
        const auto odpowiedz = [&](int przycisk) {
            return naModalnym<TForm_tak_nie>([&, przycisk](TForm_tak_nie *b) {
                pytania << b->windowTitle() + "|" + b->Label1->text() + "|" + b->Button1->text() + "|"
                               + b->Button2->text() + "|" + (b->Button2->hasFocus() ? "NIE" : "TAK");
                niewidoczne += vimo::testing::tekstNiewidoczny(b->Label1);
                if (przycisk == 1)
                    b->Button1->click();
                else if (przycisk == 2)
                    b->Button2->click();
                else
                    QTest::keyClick(b->Button2, Qt::Key_Escape);
            });
        };
        const auto pokaz = [&](TFJPK_sign_data &o) {
            o.setJpk(&job);
            o.show();
            o.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&o));
            o.edtImie->setFocus();
            QTest::keyClick(o.edtImie, Qt::Key_End);
        };
        {
            TFJPK_sign_data okno;
            pokaz(okno);
            QPointer<QTimer> straz = odpowiedz(2);
            QTest::keyClick(okno.edtImie, Qt::Key_Escape);
            QVERIFY(!okno.isVisible());
            QCOMPARE(okno.result(), int(TJPK::ANULOWANO));
            QCOMPARE(pytania, QStringList());
            if (straz)
                straz->deleteLater();
        }
        const QString pytanie = "POTWIERDŹ:|Zamknąć bez podpisu? Wpisane dane nie zostaną zapamiętane.|"
                                "TAK - Zamknij|NIE - Wróć|NIE";
        {
            TFJPK_sign_data okno;
            pokaz(okno);
            QTest::keyClicks(okno.edtImie, " Maria");
            odpowiedz(2);
            QTest::keyClick(okno.edtImie, Qt::Key_Escape);
            QTRY_COMPARE(pytania.size(), 1);
            QVERIFY(okno.isVisible());
            QCOMPARE(okno.edtImie->text(), QString("Anna Maria"));
            odpowiedz(0);
            okno.close();
            QTRY_COMPARE(pytania.size(), 2);
            QVERIFY(okno.isVisible());
            odpowiedz(1);
            okno.Button2->click();
            QTRY_VERIFY(!okno.isVisible());
            QCOMPARE(pytania, QStringList(3, pytanie));
            QVERIFY2(niewidoczne.isEmpty(), qPrintable(niewidoczne));
            QCOMPARE(okno.result(), int(TJPK::ANULOWANO));
            QCOMPARE(job.SignDataImie, QString("Anna"));
        }
        {
            pytania.clear();
            TFJPK_sign_data okno;
            pokaz(okno);
            QTest::keyClicks(okno.edtImie, " Maria");
            odpowiedz(2);
            QTest::keyClick(okno.edtImie, Qt::Key_Escape);
            QTRY_COMPARE(pytania, QStringList{pytanie});
            QVERIFY(okno.isVisible());
            okno.Button1->click();
            QCOMPARE(okno.result(), int(TJPK::WYBRANO));
            QCOMPARE(job.SignDataImie, QString("Anna Maria"));
        }
    }

    // "Kwota" typed so that it reads as no amount is refused with its
    // reason, the window waits on the field and the amount held stays: the
    // signature never carries 0 in its place.
    void daneAutoryzacyjneNieczytelnaKwota_data()
    {
        QTest::addColumn<QString>("wpisane");
        // a minus is refused at its key here (nothing below zero is an
        // income): the table of amounts typed holds it
        QTest::newRow("a bare comma") << QString(",");
        QTest::newRow("a bare point") << QString(".");
    }
    void daneAutoryzacyjneNieczytelnaKwota()
    {
        QFETCH(QString, wpisane);
        Srodowisko sr;
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        TJPK job(0, 1, f);
        job.SignDataKwota = *vimo::Money::parse("1234.56");
        TFJPK_sign_data okno;
        okno.setJpk(&job);
        okno.show();
        okno.currEditKwota->setFocus();
        okno.currEditKwota->selectAll();
        QTest::keyClicks(okno.currEditKwota, wpisane);
        QCOMPARE(okno.currEditKwota->text(), wpisane);
        // refused beside the field, as the program's amount fields refuse
        QSignalSpy odrzucenia(okno.currEditKwota, &vimo::kwoty::PoleKwoty::odrzucono);
        okno.Button1->click();
        QCOMPARE(odrzucenia.count(), 1);
        QCOMPARE(odrzucenia.at(0).at(0).toString(), QString("Nieprawidłowa kwota"));
        QVERIFY(okno.isVisible());
        QCOMPARE(okno.result(), 0);
        QCOMPARE(okno.currEditKwota->text(), wpisane);
        QCOMPARE(job.SignDataKwota, *vimo::Money::parse("1234.56"));
    }

    // The table of amounts typed over "Kwota", the dialog left by a click on
    // "Podpisz": what the signature carries is what the field shows, a date
    // is no amount, and nothing below zero is taken. Typed anew, the dialog
    // shows the amount as the program writes amounts.
    void daneAutoryzacyjneKwotaWpisana()
    {
        Srodowisko sr;
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        std::unique_ptr<TJPK> job;
        std::unique_ptr<TFJPK_sign_data> okno;
        const QString blad = vimo::testing::sprawdzKwotyWpisane("Kwota", [&] {
            okno.reset();
            job = std::make_unique<TJPK>(0, 1, f);
            job->SignDataUr = QDate(1975, 4, 3);
            okno = std::make_unique<TFJPK_sign_data>();
            okno->setJpk(job.get());
            okno->show();
            TFJPK_sign_data *o = okno.get();
            TJPK *j = job.get();
            return vimo::testing::EkranKwoty{o->currEditKwota, o->Button1, j->SignDataKwota, [o, j] {
                                                 return o->result() == TJPK::WYBRANO
                                                            ? std::optional<vimo::Money>(j->SignDataKwota)
                                                            : std::nullopt;
                                             }};
        });
        QVERIFY2(blad.isEmpty(), qPrintable(blad));
        TFJPK_sign_data ponownie;
        job->SignDataKwota = *vimo::Money::parse("1234.56");
        ponownie.setJpk(job.get());
        QCOMPARE(ponownie.currEditKwota->text(), QString("1 234,56"));
    }

    // The NIP takes digits, dashes and blanks: under the keys rule posto
    // installs, a letter or a comma is refused at its key beside the field,
    // whole, the digits typed before it kept and the keys after it landing
    // as if it had not come; a paste the same, the NIP held kept; a NIP pasted with a
    // control character is taken without it.
    void nipOdmawiaZnakuWPudelku()
    {
        std::unique_ptr<QObject> regula(vimo::kwoty::odmowaKlawiszyPol(*qApp));
        Srodowisko sr;
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        TJPK job(0, 1, f);
        job.SignDataUr = QDate(1975, 4, 3);
        TFJPK_sign_data okno;
        okno.setJpk(&job);
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        const QString litera = QStringLiteral("Niedozwolony znak „e”");
        const QString przecinek = QStringLiteral("Niedozwolony znak „,”");
        const QString trzymany = QStringLiteral("123");
        const QString blad = vimo::testing::sprawdzKlawiszePola(
            QStringLiteral("NIP"), okno.edtNIP, okno.edtNIP,
            {{"a letter of an exponent", QStringLiteral("1e5"), false, QStringLiteral("15"), litera},
             {"a comma", QStringLiteral("0,005"), false, QStringLiteral("0005"), przecinek},
             {"pasted with an exponent", QStringLiteral("1e5"), true, trzymany, litera},
             {"pasted with a comma", QStringLiteral("0,005"), true, trzymany, przecinek},
             {"pasted with dashes", QStringLiteral("123-456-32-18"), true, QStringLiteral("123-456-32-18"), {}},
             {"pasted with a control character", QStringLiteral("123-456\u0001-32-18\n"), true,
              QStringLiteral("123-456-32-18"), {}}},
            [&] {
                okno.activateWindow();
                okno.edtNIP->setText(trzymany);
                okno.edtNIP->setFocus(Qt::TabFocusReason);
                okno.edtNIP->selectAll();
            });
        QVERIFY2(blad.isEmpty(), qPrintable(blad));
        // what the bookkeeper does next: the NIP typed is signed with
        okno.edtNIP->selectAll();
        QTest::keyClicks(okno.edtNIP, QStringLiteral("1234563218"));
        okno.edtImie->setText("Jan");
        okno.currEditKwota->setText("1234,56");
        QTimer::singleShot(0, &okno, [&okno] { okno.Button1->click(); });
        QCOMPARE(okno.exec(), 13);
        QCOMPARE(job.SignDataNIP(), QString("1234563218"));
    }

    // A fifo, a folder or a device at the key's name holds no start: the job
    // is made at once, the sealed amount asked for again, the name left as
    // it stood.
    void kluczNieBedacyPlikiemNieWstrzymujeStartu()
    {
        for (const vimo::testing::PlikNieZwykly &n : vimo::testing::plikiNieZwykle()) {
            Srodowisko sr;
            const QString f = sr.folder("JPK.XML", JPK_V7M2);
            const std::string klucz = sr.katalog + "/protect.key";
            const auto zapieczona = vimo::protect::Sejf(klucz).zapiecz("250000.00");
            QVERIFY(zapieczona);
            const QString cert = QString::fromStdString(sr.katalog) + "/posto/cert.ini";
            QDir().mkpath(QFileInfo(cert).path());
            {
                QFile p(cert);
                QVERIFY(p.open(QIODevice::WriteOnly));
                p.write("[VIMO_JPK_SIGN_DATA1234563218]\r\nkwota=" + QByteArray::fromStdString(*zapieczona) + "\r\n");
            }
            QVERIFY(QFile::remove(QString::fromStdString(klucz)));
            QVERIFY2(n.utworz(klucz.c_str()), n.rodzaj);
            vimo::testing::ZwalnianieKolejki zwalnianie(klucz, std::chrono::seconds(10));
            TJPK job(0, 1, f);
            QVERIFY2(!zwalnianie.koniec(), n.rodzaj);
            QVERIFY2(job.SignDataKwotaNieczytelna, n.rodzaj);
            struct stat st {};
            QCOMPARE(::lstat(klucz.c_str(), &st), 0);
            QVERIFY2(!S_ISREG(st.st_mode), n.rodzaj);
            vimo::testing::usunNieZwykly(klucz.c_str());
        }
    }

    // An amount kept that cannot be unsealed is no 0: the field stays empty
    // and says so, the signature waits for it, and the file keeps what it
    // held until an amount is typed.
    void daneAutoryzacyjneKwotaNieDoOdczytania()
    {
        Srodowisko sr;
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        const QString cert = QString::fromStdString(sr.katalog) + "/posto/cert.ini";
        QDir().mkpath(QFileInfo(cert).path());
        {
            QFile p(cert);
            QVERIFY(p.open(QIODevice::WriteOnly));
            p.write("[VIMO_JPK_SIGN_DATA1234563218]\r\nkwota=AAAAzepsute\r\nimie=Anna\r\n");
        }
        // each start writes the file again: the amount held stays as it was
        TJPK job(0, 1, f);
        QVERIFY(job.SignDataKwotaNieczytelna);
        QVERIFY(TJPK(0, 1, f).SignDataKwotaNieczytelna);
        {
            QFile p(cert);
            QVERIFY(p.open(QIODevice::ReadOnly));
            QVERIFY(p.readAll().contains("kwota=AAAAzepsute"));
        }
        job.SignDataUr = QDate(1975, 4, 3);
        TFJPK_sign_data okno;
        okno.setJpk(&job);
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        QCOMPARE(okno.currEditKwota->text(), QString());
        QCOMPARE(okno.lblKwota->text(), QString("Zapisanej kwoty nie można odczytać: wpisz ją ponownie"));
        QVERIFY2(vimo::testing::tekstNiewidoczny(okno.lblKwota).isEmpty(),
                 qPrintable(vimo::testing::tekstNiewidoczny(okno.lblKwota)));
        vimo::testing::zrzutOkna(&okno, "posto_kwota_nieczytelna");
        QSignalSpy odrzucenia(okno.currEditKwota, &vimo::kwoty::PoleKwoty::odrzucono);
        okno.Button1->click();
        QVERIFY(okno.isVisible());
        QCOMPARE(odrzucenia.count(), 1);
        QCOMPARE(odrzucenia.at(0).at(0).toString(), QString("Podaj kwotę"));
        okno.currEditKwota->setFocus();
        QTest::keyClicks(okno.currEditKwota, "250000");
        okno.Button1->click();
        QCOMPARE(okno.result(), int(TJPK::WYBRANO));
        QCOMPARE(job.SignDataKwota, vimo::Money::fromUnits(250000));
        QVERIFY(!job.SignDataKwotaNieczytelna);
    }

    // "Data urodzenia" typed part by part and whole over the selection: the
    // date field's table in birth years, the refusals said beside the field
    // and no box; the signature takes the date typed or the one before,
    // never one put right.
    void dataUrodzeniaCzesciami()
    {
        Srodowisko sr;
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        TJPK job(0, 1, f);
        job.SignDataUr = QDate(1970, 5, 5);
        TFJPK_sign_data okno;
        okno.setJpk(&job);
        okno.show();
        okno.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&okno));
        vimo::testing::typujKazdaCzescPola<vimo::testing::PudelkoOstrzezen>(okno.dtEditData, okno.edtNIP, {}, true,
                                                                             1970);
        if (QTest::currentTestFailed())
            return;
        okno.Button1->click();
        QCOMPARE(job.SignDataUr, vimo::testing::czesciDaty(1970).back().wynik);
    }

    // "Data urodzenia" over 15.03.1980, typed with the cursor anywhere and
    // nothing selected ("30.02.1980" with the cursor in the day): the keys
    // stay in the field, the income typed beside it and the names keep
    // what they hold, and "Podpisz" signs with them as typed.
    void dataUrodzeniaKlawiszeZostajaWPolu()
    {
        Srodowisko sr;
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        TJPK job(0, 1, f);
        job.SignDataUr = QDate(1980, 3, 15);
        job.SignDataImie = QStringLiteral("Jan");
        job.SignDataNazwisko = QStringLiteral("Nowak");
        job.SignDataKwota = *vimo::Money::parse("123456.78");
        job.setSignDataNIP(QStringLiteral("1234563218"));
        TFJPK_sign_data okno;
        okno.setJpk(&job);
        okno.show();
        okno.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&okno));
        QCOMPARE(okno.currEditKwota->text(), QStringLiteral("123 456,78"));
        vimo::testing::PudloOdmow odmowy;
        const QStringList bledy = vimo::testing::klawiszeZostajaWPolu(
            okno.dtEditData, {okno.edtImie, okno.edtNazwisko, okno.edtNIP, okno.edtEmail, okno.currEditKwota},
            QDate(1980, 3, 15));
        QVERIFY2(bledy.isEmpty(), qPrintable(bledy.join(u'\n')));
        okno.dtEditData->ustaw(QDate(1980, 3, 15));
        QTimer::singleShot(0, &okno, [&okno] { okno.Button1->click(); });
        QCOMPARE(okno.exec(), int(TJPK::WYBRANO));
        QCOMPARE(job.SignDataKwota, *vimo::Money::parse("123456.78"));
        QCOMPARE(job.SignDataUr, QDate(1980, 3, 15));
    }

    // The first signing with the taxpayer's data, posto holding no birth
    // date: the field starts empty and "Podpisz" says the date is missing,
    // the dialog kept. A birth date typed whole (with points or digits only)
    // or part by part is taken; one before 1900 or after today is refused
    // beside the field when it is left, the focus and the text typed kept,
    // then given up with Esc, the date before kept. The signature takes the
    // date typed. The keys go where the focus is, as a keyboard's do.
    void dataUrodzeniaOdPierwszegoPodpisu()
    {
        Srodowisko sr;
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        TJPK job(0, 1, f);
        TFJPK_sign_data okno;
        okno.setJpk(&job);
        okno.show();
        okno.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&okno));
        vimo::daty::PoleDatyCzesciami *pole = okno.dtEditData;
        const QLineEdit *tekst = pole->findChild<QLineEdit *>();
        QVERIFY(pole->pusta());
        QCOMPARE(tekst->text().trimmed(), QString());
        const auto klawisz = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
        const auto pisz = [](const QString &t) {
            for (const QChar c : t)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        };
        const auto podpisz = [&] {
            okno.Button1->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(okno.Button1->hasFocus());
            klawisz(Qt::Key_Return);
        };
        // reached by Tab from the NIP, its whole text selected
        const auto doPola = [&] {
            okno.edtNIP->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(okno.edtNIP->hasFocus());
            klawisz(Qt::Key_Tab);
            QTRY_VERIFY(pole->hasFocus());
        };
        const QString zakres = "Data spoza zakresu od 01.01.1900 do " + QDate::currentDate().toString("dd.MM.yyyy") + "/";
        const QString jutro = QDate::currentDate().addDays(1).toString("dd.MM.yyyy");
        // `zostaje`: refused when left by Tab, the text kept shown
        struct Wpis { const char *opis; bool czesc; QString klawisze; QDate data; QStringList odmowy; QString zostaje; };
        const Wpis wpisy[] = {
            {"typed whole with points", false, "17.05.1980", QDate(1980, 5, 17), {}, {}},
            {"typed whole, digits only", false, "21061981", QDate(1981, 6, 21), {}, {}},
            {"the year typed part by part", true, "1979", QDate(1979, 6, 21), {}, {}},
            {"a day before 1900", false, "31.12.1899", QDate(1979, 6, 21), {zakres + "31.12.1899"}, "31.12.1899"},
            {"the day after today", false, jutro, QDate(1979, 6, 21), {zakres + jutro}, jutro},
            // the date edit takes no year out of its range: its last digit is refused
            {"a year before 1900 typed part by part", true, "1899", QDate(1979, 6, 21),
             {zakres + "21.06.1899", "Nieprawidłowa data/21.06.189"}, "21.06.189"},
        };
        {
            vimo::testing::PudelkoOstrzezen pudelko;
            podpisz();
            QTRY_COMPARE(pudelko.pokazane, QStringList{"Uwaga/Podaj datę urodzenia/"});
            QVERIFY(okno.isVisible());
            QTRY_VERIFY(pole->hasFocus());
            QVERIFY(pole->pusta());
        }
        for (const Wpis &w : wpisy) {
            doPola();
            if (w.czesc) {
                // the year picked as a click does
                pole->setSelectedSection(QDateTimeEdit::YearSection);
                QCOMPARE(tekst->selectedText(), pole->sectionText(QDateTimeEdit::YearSection));
            } else {
                QCOMPARE(tekst->selectedText(), tekst->text());
            }
            vimo::testing::PudelkoOstrzezen pudelko;
            vimo::testing::PudloOdmow odmowy;
            pisz(w.klawisze);
            klawisz(Qt::Key_Tab);
            QCOMPARE(odmowy.pokazane, w.odmowy);
            QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
            QVERIFY2(pudelko.pokazane.isEmpty(), qPrintable(pudelko.pokazane.join(u'|')));
            QVERIFY2(pole->date() == w.data, qPrintable(QString(w.opis) + ": " + pole->date().toString()));
            if (w.zostaje.isEmpty()) {
                QTRY_VERIFY2(okno.currEditKwota->hasFocus(), w.opis);
            } else {
                QVERIFY2(pole->hasFocus(), w.opis);
                QCOMPARE(tekst->text(), w.zostaje);
                // given up: the date before, and Tab leaves
                klawisz(Qt::Key_Escape);
                QCOMPARE(tekst->text(), w.data.toString("dd.MM.yyyy"));
                klawisz(Qt::Key_Tab);
                QTRY_VERIFY2(okno.currEditKwota->hasFocus(), w.opis);
            }
        }
        podpisz();
        QTRY_VERIFY(!okno.isVisible());
        QCOMPARE(okno.result(), int(TJPK::WYBRANO));
        QCOMPARE(job.SignDataUr, QDate(1979, 6, 21));
    }

    // The receipt view names the ministry's verdict on the document in a
    // row of its own, as xsd:boolean reads it; a receipt without one shows
    // no such row. The fields are the receipt's own, not elements of their
    // names deeper down.
    void oknoUpoPrzyjeto_data()
    {
        QTest::addColumn<QString>("zamiast");   // in place of <Przyjeto>true</Przyjeto>
        QTest::addColumn<QString>("przyjeto");  // the row's value; empty: no row
        QTest::newRow("true") << QString("<Przyjeto>true</Przyjeto>") << QString("tak");
        QTest::newRow("1 among blanks") << QString("<Przyjeto> 1\n</Przyjeto>") << QString("tak");
        QTest::newRow("false") << QString("<Przyjeto>false</Przyjeto>") << QString("nie");
        QTest::newRow("0") << QString("<Przyjeto>0</Przyjeto>") << QString("nie");
        QTest::newRow("empty") << QString("<Przyjeto/>") << QString("nie");
        QTest::newRow("none") << QString() << QString();
        QTest::newRow("nested only") << QString("<Dodatek><Przyjeto>false</Przyjeto></Dodatek>") << QString();
    }
    void oknoUpoPrzyjeto()
    {
        QFETCH(QString, zamiast);
        QFETCH(QString, przyjeto);
        std::string upo = UPO_TESTOWE;
        const std::string tak = "<Przyjeto>true</Przyjeto>";
        upo.replace(upo.find(tak), tak.size(), zamiast.toStdString());
        Srodowisko sr;
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        zapisz(f + "upo.xml", upo);
        TJPK job(0, 1, f);
        TFUPO okno;
        okno.setUpoinfo(job.UPOInfo());
        QCOMPARE(okno.StringGrid1->rowCount(), przyjeto.isEmpty() ? 12 : 13);
        QCOMPARE(okno.StringGrid1->item(7, 1)->text(), QString("1234563218"));
        if (przyjeto.isEmpty())
            return;
        QCOMPARE(okno.StringGrid1->item(12, 0)->text(), QString("Przyjęto:"));
        QCOMPARE(okno.StringGrid1->item(12, 1)->text(), przyjeto);
    }

    void oknoUpoIWydruk()
    {
        Srodowisko sr;
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        zapisz(f + "upo.xml", UPO_TESTOWE);
        TJPK job(0, 1, f);
        const TUPORec r = job.UPOInfo();
        TFUPO okno;
        okno.setUpoinfo(r);
        QCOMPARE(okno.lblInfo->text(), QString("TESTOWE POŚWIADCZENIE ODBIORU DOKUMENTU ELEKTRONICZNEGO"));
        QCOMPARE(okno.StringGrid1->item(2, 1)->text(), QString("REF-0001"));
        int wydruki = 0;
        okno.printUpoProcedure = [&wydruki] { ++wydruki; };
        okno.btnPrint->click();
        QCOMPARE(wydruki, 1);
        QVERIFY(!okno.isVisible() || okno.result() == 0);

        const QString pdf = qEnvironmentVariableIsSet("POSTO_PDF") ? qEnvironmentVariable("POSTO_PDF") : QString::fromStdString(sr.katalog) + "/upo.pdf";
        auto s = powierzchniaUpoPdf(pdf);
        QVERIFY(s);
        QVERIFY(drukujUpo(*s, r));
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        const QString tekst = QString::fromUtf8(p.readAllStandardOutput());
        for (const char *pole : {"TESTOWE POŚWIADCZENIE ODBIORU", "REF-0001", "Ministerstwo Finansów - TEST",
                                 "1234563218", "1471", "Nazwa podmiotu: Jan Kowalski",
                                 "Za okres od: 01.02.2021 do: 28.02.2021", "SKROT-DOK", "2021-04-20T10:15:09"})
            QVERIFY2(tekst.contains(QString::fromUtf8(pole)), qPrintable(QString::fromUtf8(pole) + " w: " + tekst));
    }

    void przegladarkaLogu()
    {
        Srodowisko sr;
        const QString plik = QString::fromStdString(sr.katalog) + "/log.INI";
        zapisz(plik, "[counter]\r\ncounter=1\r\n");
        TF_text_view okno;
        okno.ustaw(QString(), QString(), plik, 0);
        QVERIFY(okno.btnSaveAs->isHidden());
        QVERIFY(okno.Memo1->isReadOnly());
        QCOMPARE(okno.lblFileName->text(), "Plik : " + plik);
        QVERIFY(okno.Memo1->toPlainText().contains("counter=1"));
        TF_text_view brak;
        brak.ustaw(QString(), QString(), plik + ".nie", txtSave);
        QVERIFY(brak.Memo1->toPlainText().isEmpty());
        QVERIFY(!brak.btnSaveAs->isHidden());
    }

    // "Zapisz jako" of the document shown keeps the very file that was sent
    // (its BOM and every CR, so that its SHA-256 is still the envelope's
    // HashValue), in Qt's own dialog; a write that fails says so and why,
    // and leaves nothing at the name; a text edited in the viewer is saved
    // as its text.
    void zapiszJakoZapisujeTenSamPlik()
    {
        // the name typed as the bookkeeper types it, and the dialog's own
        // accept, which checks it (reached through its base)
        const auto wybierzPlik = [](QFileDialog *d, const QString &plik) {
            auto *nazwa = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(nazwa);
            nazwa->setText(plik);
            static_cast<QDialog *>(d)->accept();
        };
        Srodowisko sr;
        const QString folder = QString::fromStdString(sr.katalog) + "/";
        const std::string jpk = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<JPK>\r\n"
                                "  <Naglowek>Łódź</Naglowek>\r\n</JPK>\r\n";
        zapisz(folder + "JPK.XML", jpk);
        TF_text_view okno;
        okno.ustaw(QString(), QString(), folder + "JPK.XML", txtSave | txtUTF8);
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        const QString brak = folder + "nie_ma/kopia.xml";
        const struct
        {
            QString cel;
            QString blad;  // the message shown, none when saved
        } przypadki[] = {
            {folder + "kopia.xml", QString()},
            {brak, "Nie można zapisać pliku " + brak + ": " + QString::fromLocal8Bit(std::strerror(ENOENT))
                       + ". Kopia nie została zapisana."},
        };
        for (const auto &c : przypadki) {
            bool wybrano = false;
            QString komunikat;
            naModalnym<QFileDialog>([&](QFileDialog *d) {
                wybrano = true;
                wybierzPlik(d, c.cel);
            });
            if (!c.blad.isEmpty())
                naModalnym<QMessageBox>([&](QMessageBox *m) {
                    komunikat = m->text();
                    m->accept();
                });
            okno.btnSaveAs->click();
            QVERIFY2(wybrano, qPrintable(c.cel));
            QCOMPARE(komunikat, c.blad);
            if (c.blad.isEmpty()) {
                QCOMPARE(wczytaj(c.cel), jpk);
                QCOMPARE(QCryptographicHash::hash(QByteArray::fromStdString(wczytaj(c.cel)), QCryptographicHash::Sha256),
                         QCryptographicHash::hash(QByteArray::fromStdString(jpk), QCryptographicHash::Sha256));
            } else {
                QVERIFY(!QFileInfo::exists(c.cel));
            }
            QVERIFY(okno.isVisible());
        }
        // the viewer's own text once it was edited there
        TF_text_view edycja;
        edycja.ustaw(QString(), QString(), folder + "JPK.XML", txtSave | txtUTF8 | txtEdit);
        edycja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edycja));
        edycja.Memo1->setFocus();
        edycja.Memo1->moveCursor(QTextCursor::End);
        QTest::keyClicks(edycja.Memo1, "x");
        const QString zmieniony = folder + "zmieniony.xml";
        naModalnym<QFileDialog>([&](QFileDialog *d) {
            wybierzPlik(d, zmieniony);
        });
        edycja.btnSaveAs->click();
        QCOMPARE(QString::fromStdString(wczytaj(zmieniony)), edycja.Memo1->toPlainText());
    }

    // dokument.ini, the journal or the document standing at its name as a
    // fifo, a folder or a link to a device: the viewer opens at once with
    // why in place of the text, whole in sight, and nothing to save; the
    // same name a regular file again shows the file.
    void przegladarkaOdmawiaPlikuNieZwyklego()
    {
        Srodowisko sr;
        const QString folder = QString::fromStdString(sr.katalog) + "/";
        for (const char *nazwa : {"dokument.ini", "log.INI", "JPK.XML"}) {
            for (const vimo::testing::PlikNieZwykly &r : vimo::testing::plikiNieZwykle()) {
                const QString plik = folder + nazwa;
                const QString przypadek = plik + ": " + QString::fromUtf8(r.rodzaj);
                const QByteArray p = QFile::encodeName(plik);
                QVERIFY2(r.utworz(p.constData()), qPrintable(przypadek));
                const TFtextViewOptions opcje = QString(nazwa) == "JPK.XML" ? txtSave | txtUTF8 : 0;
                {
                    TF_text_view okno;
                    vimo::testing::ZwalnianieKolejki zwalnianie(p.toStdString(), std::chrono::seconds(10));
                    okno.ustaw(QString(), QString(), plik, opcje);
                    QVERIFY2(!zwalnianie.koniec(), qPrintable("the viewer waited on " + przypadek));
                    okno.show();
                    QVERIFY(QTest::qWaitForWindowExposed(&okno));
                    QCOMPARE(okno.Memo1->toPlainText(), QString::fromUtf8("Plik „") + plik
                                 + QString::fromUtf8("” nie został odczytany: to nie jest zwykły plik, lecz ")
                                 + QString::fromUtf8(r.opis));
                    QVERIFY2(okno.Memo1->horizontalScrollBar()->maximum() == 0, qPrintable("the reason passes the memo's edge: " + przypadek));
                    QVERIFY(okno.btnSaveAs->isHidden());
                    QVERIFY(okno.Memo1->isReadOnly());
                    QCOMPARE(okno.lblFileName->text(), "Plik : " + plik);
                }
                vimo::testing::usunNieZwykly(p.constData());
                zapisz(plik, "[counter]\r\ncounter=1\r\n");
                TF_text_view okno;
                okno.ustaw(QString(), QString(), plik, opcje);
                QCOMPARE(okno.Memo1->toPlainText(), QString("[counter]\ncounter=1\n"));
                QCOMPARE(okno.btnSaveAs->isHidden(), !(opcje & txtSave));
                QVERIFY(QFile::remove(plik));
            }
        }
    }
};

VIMO_QTEST(PostoOkna)
#include "posto_okna_qtest.moc"
