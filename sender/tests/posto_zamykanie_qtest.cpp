// posto's window closed while the receipt question waits on the server,
// whatever the server would answer: the close is never dropped (posto ends
// and the desktop program waiting for it goes on), the question is given up
// and the job stays where it was, so the next run asks again; no receipt
// window is shown to a bookkeeper who already closed posto. Closed while the
// send waits for its connection, nothing went out: the send stays unmade.
// (Closed once the send's request reached the gateway, the send is left
// unanswered: posto_okna_qtest.)
#include "vimo_qtest.h"
#include "class_jpk.h"
#include "form_jpk.h"
#include "form_upo.h"
#include "podpis_w_oknie.h"
#include "srodowisko_posto.h"
#include "tak_nie_.h"
#include "uslugi_standin.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A port of 127.0.0.1 that takes connections into its queue and never
// accepts one: a client's TCP connect succeeds there, its TLS handshake
// never ends, so no request of it goes out.
class NieprzyjmujacyPort {
public:
    NieprzyjmujacyPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), n) == 0 && ::listen(m_fd, 4) == 0
            && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &n) == 0)
            m_port = ntohs(a.sin_port);
    }
    ~NieprzyjmujacyPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    NieprzyjmujacyPort(const NieprzyjmujacyPort &) = delete;
    NieprzyjmujacyPort &operator=(const NieprzyjmujacyPort &) = delete;

    int port() const { return m_port; }
    // a connection waits in the queue
    bool czeka() const
    {
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

} // namespace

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

    // The e-declaration's send cancelled before its connection was made (its
    // TLS handshake never answered): provably nothing reached the gateway, so
    // the folder keeps what the signing wrote, no warning holds the close, and
    // the next run sends without a question of an earlier send.
    void zamkniecieWysylkiPrzedPolaczeniem()
    {
        Srodowisko sr;
        uslugitest::Standin s(nlohmann::json{{"gate_upo", UPO_EDEK}});
        sr.uslugi(s);
        NieprzyjmujacyPort cisza;
        QVERIFY(cisza.port() > 0);
        const QString ustawienia = QString::fromStdString(sr.katalog + "/fiskwire.dll.ini");
        const std::string doStandina = wczytaj(ustawienia);
        std::string u = doStandina;
        const std::string bramka = "BramkaTest=" + s.origin();
        QVERIFY(u.find(bramka) != std::string::npos);
        u.replace(u.find(bramka), bramka.size(), "BramkaTest=https://127.0.0.1:" + std::to_string(cisza.port()));
        zapisz(ustawienia, u);
        const QString f = sr.folder("DEKLARACJA.XML", DEKLARACJA);
        std::string podpisany;
        {
            TFJPK okno({"5260250274", "01", "-E", "-T", f});
            okno.show();
            QVERIFY(QTest::qWaitForWindowExposed(&okno));
            podpiszCertyfikatem(okno);
            if (QTest::currentTestFailed())
                return;
            podpisany = wczytaj(f + "dokument.ini");
            naModalnym<TForm_tak_nie>([](TForm_tak_nie *b) { b->Button1->click(); });
            bool zamknieto = false;
            QString ostrzezenie;
            QTimer zamyka;
            zamyka.setInterval(10);
            connect(&zamyka, &QTimer::timeout, &okno, [&] {
                if (auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    ostrzezenie = m->text();
                    m->accept();
                }
                if (zamknieto || !cisza.czeka())
                    return;
                zamknieto = true;
                okno.close();
            });
            zamyka.start();
            okno.btnAction->click();
            zamyka.stop();
            QVERIFY2(zamknieto, "the send's connection never reached the port");
            QVERIFY2(QTest::qWaitFor([&] { return !okno.isVisible(); }, 30000), "the window did not go");
            QCOMPARE(ostrzezenie, QString());
            const std::string wpis = "VIMO_JKP_EVENT_" + ini(f + "log.INI", "counter", "counter");
            QCOMPARE(ini(f + "log.INI", wpis, "name"), std::string("SEND"));
            QCOMPARE(ini(f + "log.INI", wpis, "line0"), std::string("Wysyłanie przerwano na żądanie użytkownika"));
            QCOMPARE(ini(f + "log.INI", wpis, "line1"),
                     std::string("Błąd wysyłania:  Wyjatek podczas wysylania dokumentu: Błąd połączenia HTTP: nie "
                                 "wysłano żądania: przesyłanie przerwano na żądanie użytkownika przed jego wysłaniem"));
        }
        // what the signing wrote, but the progress
        podpisany.replace(podpisany.find("progress=2"), 10, "progress=1");
        QCOMPARE(wczytaj(f + "dokument.ini"), podpisany);
        QCOMPARE(ini(f + "dokument.ini", "VIMO_JPK", "WYSLANO_BEZ_ODPOWIEDZI"), std::string("0"));
        QVERIFY(s.zadania("POST", "/uslugi/dokumenty").empty());

        // the gateway back: signed again, the send's question is the plain one
        zapisz(ustawienia, doStandina);
        TFJPK okno({"5260250274", "01", "-E", "-T", f});
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        podpiszCertyfikatem(okno);
        if (QTest::currentTestFailed())
            return;
        QString pytanie = QStringLiteral("no question");
        naModalnym<TForm_tak_nie>([&pytanie](TForm_tak_nie *b) {
            pytanie = b->Label1->text();
            b->Button1->click();
        });
        naModalnym<TFUPO>([](TFUPO *d) { d->reject(); });
        okno.btnAction->click();
        QCOMPARE(pytanie, QString("Czy wysłać plik do serwera TESTOWEGO MF?"));
        QCOMPARE(okno.job()->progress(), 4);
        QCOMPARE(int(s.zadania("POST", "/uslugi/dokumenty").size()), 2);  // the send and its receipt
        okno.close();
    }
};

VIMO_QTEST(PostoZamykanie)
#include "posto_zamykanie_qtest.moc"
