// posto's window closed while the receipt question waits on the server,
// whatever the server would answer: the close is never dropped (posto ends
// and the desktop program waiting for it goes on), the question is given up
// and the job stays where it was, so the next run asks again; no receipt
// window is shown to a bookkeeper who already closed posto.
#include "vimo_qtest.h"
#include "class_jpk.h"
#include "form_jpk.h"
#include "form_upo.h"
#include "srodowisko_posto.h"
#include "uslugi_standin.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace postotest;
using namespace posto;

class PostoZamykanie : public QObject {
    Q_OBJECT
private slots:
    void zamkniecieWCzasieOczekiwania()
    {
        struct Przypadek {
            const char *nazwa;
            nlohmann::json odpowiedz;   // the status question's answer
        };
        const Przypadek przypadki[] = {
            {"refused", {{"status_script", {409}}, {"status_details", "Błąd weryfikacji"}}},
            {"receipt", {{"upo", UPO_TESTOWE}, {"status_script", {200}}}},
        };
        for (const Przypadek &c : przypadki) {
            Srodowisko sr;
            nlohmann::json bramka = c.odpowiedz;
            bramka["status_delay"] = 1.0;
            uslugitest::Standin s(bramka);
            sr.uslugi(s);
            const QString f = sr.folder("JPK.XML", JPK_V7M2);
            zapisz(f + "dokument.ini",
                   wczytaj(f + "dokument.ini") + "\r\n[VIMO_JPK]\r\nprogress=3\r\nReferenceNumber=REF-0001\r\n");
            TFJPK okno({"123-456-32-18", "02", "-J", "-T", f});
            okno.show();
            QVERIFY(QTest::qWaitForWindowExposed(&okno));
            bool zamknieto = false, pokazanoUpo = false;
            QTimer zamykanie;
            zamykanie.setInterval(20);
            connect(&zamykanie, &QTimer::timeout, &okno, [&] {
                if (auto *upo = qobject_cast<TFUPO *>(QApplication::activeModalWidget())) {
                    pokazanoUpo = true;
                    upo->reject();
                    return;
                }
                if (zamknieto || !okno.lblStatus->text().contains("oczekiwanie na odpowiedź serwera"))
                    return;
                zamknieto = true;
                okno.close();
            });
            zamykanie.start();
            okno.btnAction->click();
            zamykanie.stop();
            QVERIFY2(zamknieto, c.nazwa);
            QVERIFY2(!pokazanoUpo, c.nazwa);
            QVERIFY2(QTest::qWaitFor([&] { return !okno.isVisible(); }, 30000), c.nazwa);
            QCOMPARE(ini(f + "dokument.ini", "VIMO_JPK", "progress"), std::string("3"));
            // no answer recorded: the question was given up before the server spoke
            const std::string kod = ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Code");
            QVERIFY2(kod.empty() || kod == "<brak>", kod.c_str());
        }
    }
};

VIMO_QTEST(PostoZamykanie)
#include "posto_zamykanie_qtest.moc"
