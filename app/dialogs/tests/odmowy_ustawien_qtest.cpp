#include "vimo_qtest.h"
#include "okna_testowe.h"
#include "pliki_nie_zwykle.h"

#include <certyfikat_mf.h>
#include <logowanie_bazy.h>
#include <notatki.h>
#include <odpowiedz_posto.h>
#include <pokaz_bledu.h>
#include <sciezki.h>
#include <tdm.h>

#include <inivalues.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

using namespace vimo;

// A fifo, a folder or a device at each settings name of the program: its
// reader returns at once with what it reads when there is no file, and the
// bookkeeper is told in the failure box which file and why, once for each
// version of the file; put right, the file is read again.
class OdmowyUstawienTest : public QObject
{
    Q_OBJECT
    Tdm *m_dm = nullptr;
    testing::OknaTestowe m_okna;
    QTemporaryDir m_dir;

    // `czytaj` on a thread of its own, at most a bound: a read that waits on
    // the fifo fails here, named, instead of holding the test for ever.
    static std::optional<QString> wTerminie(const std::function<QString()> &czytaj)
    {
        auto gotowe = std::make_shared<std::promise<QString>>();
        std::future<QString> koniec = gotowe->get_future();
        std::thread([gotowe, czytaj] { gotowe->set_value(czytaj()); }).detach();
        if (koniec.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
            return std::nullopt;
        return koniec.get();
    }

private slots:
    void initTestCase()
    {
        qputenv("VIMO_HOME", m_dir.path().toUtf8());
        m_dm = new Tdm();
        m_dm->ustawOkna(&m_okna);
    }
    // as the program starts: what was told before is not held against a row
    // (the same device at the same name is the same version of the file)
    void init() { dialogi::pokazujOdmowyUstawien(); }
    void cleanupTestCase()
    {
        setIniRefusalHandler(nullptr);
        m_dm->ustawOkna(nullptr);
        delete m_dm;
    }

    void eachSettingsFileThatIsNoRegularFileIsToldNamingIt_data()
    {
        QTest::addColumn<QString>("nazwa");
        QTest::addColumn<int>("rodzaj");
        for (const char *nazwa : {"config_qx.ini (logowanie)", "config_qx.ini (notatki)", "posto/fiskwire.dll.ini",
                                  "eVAT/dokument.ini"})
            for (int r = 0; r < int(testing::plikiNieZwykle().size()); ++r)
                QTest::newRow(qPrintable(QString::fromUtf8(nazwa) + QStringLiteral(": ")
                                         + QString::fromUtf8(testing::plikiNieZwykle()[size_t(r)].rodzaj)))
                    << QString::fromUtf8(nazwa) << r;
    }
    void eachSettingsFileThatIsNoRegularFileIsToldNamingIt()
    {
        QFETCH(QString, nazwa);
        QFETCH(int, rodzaj);
        const testing::PlikNieZwykly &r = testing::plikiNieZwykle()[size_t(rodzaj)];
        const QString katalog = katalogProgramu();
        const QString plik = katalog + u'/' + nazwa.section(u' ', 0, 0);
        QVERIFY(QDir().mkpath(QFileInfo(plik).path()));
        const QByteArray p = QFile::encodeName(plik);
        testing::usunNieZwykly(p.constData());
        QVERIFY(r.utworz(p.constData()));
        const QString folder = QFileInfo(plik).path();
        std::function<QString()> czytaj;
        QString brak; // what the reader gives when there is no file
        if (nazwa.contains(QStringLiteral("logowanie"))) {
            czytaj = [] { return PlikLogowania().czytaj().user; };
            brak = QStringLiteral("sysdba");
        } else if (nazwa.contains(QStringLiteral("notatki"))) {
            czytaj = [] { return Notatki(PlikLogowania().sciezka()).czytaj(1); };
        } else if (nazwa.contains(QStringLiteral("fiskwire"))) {
            czytaj = [katalog] { return certyfikatMf(katalog, true); };
        } else {
            czytaj = [folder] { return czytajOdpowiedz(folder).kod; };
        }
        m_okna.komunikaty.clear();
        const std::optional<QString> przeczytane = wTerminie(czytaj);
        QVERIFY2(przeczytane, qPrintable(QStringLiteral("the read of ") + plik + QStringLiteral(" did not end")));
        QCOMPARE(*przeczytane, brak);
        const QString oczekiwany = QStringLiteral("BŁĄD/Plik ustawień „") + plik
            + QStringLiteral("” nie został odczytany/[to nie jest zwykły plik, lecz ") + QString::fromUtf8(r.opis) + u']';
        QTRY_COMPARE(m_okna.komunikaty, QStringList{oczekiwany});
        // read again while it stays so: nothing more told
        QCOMPARE(wTerminie(czytaj), std::optional<QString>(brak));
        QCoreApplication::processEvents();
        QCOMPARE(m_okna.komunikaty, QStringList{oczekiwany});

        // put right, the program reads and writes it as before
        testing::usunNieZwykly(p.constData());
        if (nazwa.contains(QStringLiteral("logowanie"))) {
            QCOMPARE(PlikLogowania().zapisz(QStringLiteral("/x/baza.fdb"), QStringLiteral("ksiegowa"), {}), QString());
            QCOMPARE(PlikLogowania().czytaj().user, QStringLiteral("ksiegowa"));
            QFile::remove(plik);
        }
        QCoreApplication::processEvents();
        QCOMPARE(m_okna.komunikaty, QStringList{oczekiwany});
    }
};

VIMO_QTEST(OdmowyUstawienTest)

#include "odmowy_ustawien_qtest.moc"
