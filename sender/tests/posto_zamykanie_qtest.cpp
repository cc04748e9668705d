// posto's window closed while a step waits on the server: the close is kept
// and carried out once the answer is in, whatever the answer, so posto ends
// and the desktop program waiting for it goes on. The answer is in the
// working folder as if the window had stayed open, and a receipt that came
// meanwhile is not shown to a bookkeeper who already closed the window.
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
            int progress;               // the job's stage afterwards
            const char *kod;            // the answer's code in dokument.ini
        };
        const Przypadek przypadki[] = {
            {"refused", {{"status_script", {409}}, {"status_details", "Błąd weryfikacji"}}, 3, "409"},
            {"receipt", {{"upo", UPO_TESTOWE}, {"status_script", {200}}}, 4, "200"},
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
            bool zamknieto = false, otwarteMimoZamkniecia = false, pokazanoUpo = false;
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
                otwarteMimoZamkniecia = okno.isVisible();
            });
            zamykanie.start();
            okno.btnAction->click();
            zamykanie.stop();
            QVERIFY2(zamknieto, c.nazwa);
            QVERIFY2(!pokazanoUpo, c.nazwa);
            // the job is in use until the answer: the window stayed meanwhile
            QVERIFY2(otwarteMimoZamkniecia, c.nazwa);
            QVERIFY2(QTest::qWaitFor([&] { return !okno.isVisible(); }, 5000), c.nazwa);
            QCOMPARE(ini(f + "dokument.ini", "VIMO_JPK", "progress"), std::to_string(c.progress));
            QCOMPARE(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Code"), std::string(c.kod));
        }
    }
};

VIMO_QTEST(PostoZamykanie)
#include "posto_zamykanie_qtest.moc"
