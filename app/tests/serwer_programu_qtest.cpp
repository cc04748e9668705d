// The program over a Firebird server of the test's own (the script the
// multi-station tests run, on a free port of 127.0.0.1), which this test
// kills: the database login refused for a missing password, told in the
// login window in Polish; the server killed under an open firm, told
// once with the firm closed, the next key saying that no firm is open; and
// the server's port typed in the login window, the service menu's backup,
// restore and housekeeping reaching it.
#include "vimo_qtest.h"
#include "klawisze_testowe.h"
#include "modalne.h"
#include "bazy_testowe.h"
#include "czytnik_komunikatow.h"
#include "okno_glowne_testowe.h"
#include "tekst_widoczny.h"

#include "../wlacz_program.h"

#include <logowanie_bazy.h>
#include <obsluga_bazy.h>
#include <sciezki.h>
#include <tdm.h>
#include <tform_log_do_bazy.h>
#include <tform_main.h>
#include <tform_okna.h>
#include <vimo/db/db.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <unistd.h>

using namespace vimo;

namespace {

QString pierwszaLinia(const QString &plik)
{
    QFile f(plik);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readLine()).trimmed() : QString();
}

// Whether process `pid` is gone (a zombie no longer serves).
bool zakonczony(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray s = stat.readAll();
    const qsizetype nawias = s.lastIndexOf(')');
    return nawias < 0 || s.mid(nawias + 2, 1) == "Z";
}

// The database of a test template (made once per process) copied to
// `plik`, over a file there: the stations of an office have their files on
// the server. Empty when copied, else why not.
QString wzorWPliku(const db::testing::TempDatabase::Options &opcje, const QString &plik)
{
    const db::testing::TempDatabase wzor(opcje);
    std::error_code blad;
    std::filesystem::copy_file(wzor.path(), plik.toStdString(), std::filesystem::copy_options::overwrite_existing, blad);
    return blad ? QString::fromStdString(wzor.path() + ": " + blad.message()) : QString();
}

// The data module on a main database of the server, put back on the test's
// own however the test ends: it is left on a connection that lives.
struct PowrotGlownej
{
    testing::OknoGlowneTestowe &t;
    db::Connection &glowna;
    ~PowrotGlownej()
    {
        t.dm->ustawOkna(&t.okna);
        t.dm->zamknij_firme();
        t.dm->FBCONNm = t.conn.get();
        try {
            glowna.close();
        } catch (const db::DbError &) {
            // its server is gone
        }
        t.sprzataj();
    }
};

// Answers each question box of the program "Tak" as the bookkeeper does,
// for as long as it lives: notes "title/question" and what of the question
// was not in view.
class OdpowiedziTak
{
public:
    OdpowiedziTak()
    {
        m_zegar.setInterval(5);
        QObject::connect(&m_zegar, &QTimer::timeout, &m_zegar, [this] {
            auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!m || !m->isVisible() || m == m_ostatnie)
                return;
            m_ostatnie = m;
            widziane << m->windowTitle() + u'/' + m->text();
            const auto *l = m->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            if (const QString n = l ? testing::tekstNiewidoczny(l) : QStringLiteral("no text label"); !n.isEmpty())
                niewidoczny = n;
            for (QAbstractButton *b : m->buttons())
                if (b->text() == QStringLiteral("Tak"))
                    b->click();
        });
        m_zegar.start();
    }

    QStringList widziane;
    QString niewidoczny;

private:
    QTimer m_zegar;
    QPointer<QMessageBox> m_ostatnie;
};

} // namespace

class SerwerProgramu : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_bazaSerwerow;
    QString m_folder;
    QString m_port;
    QString m_haslo;

    // The script's run is its parent: this process, so that the server
    // and its folder go with it however it ends.
    bool skrypt(const char *polecenie)
    {
        QProcess p;
        p.start(QStringLiteral("bash"), {QStringLiteral(VIMO_SERWER_FB_SH), QString::fromLatin1(polecenie),
                                         m_bazaSerwerow.path()});
        if (!p.waitForFinished(120000)) {
            qWarning("serwer_fb.sh %s did not end within 120 s", polecenie);
            p.kill();
            p.waitForFinished();
            return false;
        }
        if (p.exitCode() != 0)
            qWarning() << "serwer_fb.sh" << polecenie << p.readAll();
        return p.exitCode() == 0;
    }

    // A server of this test's own; false with the reason when it did not
    // start, and a skip where the server is not installed (CI installs it).
    bool uruchomSerwer(QString &brak)
    {
        if (!m_bazaSerwerow.isValid() || !skrypt("start"))
            return false;
        // (the run's folder may be a link to where the server keeps it: the
        // program makes nothing through a link, so the test names the folder itself)
        m_folder = m_bazaSerwerow.filePath(QString::number(::getpid()));
        if (const QString wlasciwy = QFileInfo(m_folder).canonicalFilePath(); !wlasciwy.isEmpty())
            m_folder = wlasciwy;
        if (QFile::exists(m_folder + QStringLiteral("/brak_serwera"))) {
            brak = QStringLiteral("firebird3.0-server is not installed (/usr/sbin/firebird missing)");
            return !qEnvironmentVariableIsSet("CI");
        }
        m_port = pierwszaLinia(m_folder + QStringLiteral("/port"));
        m_haslo = pierwszaLinia(m_folder + QStringLiteral("/haslo"));
        return !m_port.isEmpty() && !m_haslo.isEmpty();
    }

    QString naSerwerze(const QString &plik) const
    {
        return QStringLiteral("127.0.0.1/") + m_port + u':' + m_folder + QStringLiteral("/bazy/") + plik;
    }

private slots:
    void cleanup() { skrypt("stop"); }

    // The login window says in Polish that the server refused the login,
    // with the engine's text after it, all of it in view; the password
    // typed there then opens the database.
    void aLoginWithoutAPasswordIsToldInPolish()
    {
        QString brak;
        QVERIFY2(uruchomSerwer(brak), "the test's server did not start");
        if (!brak.isEmpty())
            QSKIP(qPrintable(brak));
        db::testing::prepareEmbeddedEngine();
        QTemporaryDir dom;
        qputenv("VIMO_HOME", dom.path().toUtf8());
        qputenv("VIMO_PROTECT_KEY", dom.filePath(QStringLiteral("k.key")).toUtf8());
        Tdm d;
        testing::OknaTestowe okna;
        d.ustawOkna(&okna);
        const QString baza = naSerwerze(QStringLiteral("vimo_qx.fdb"));
        {
            db::CreateParams cp;
            cp.connect.database = baza.toStdString();
            cp.connect.password = m_haslo.toStdString();
            db::Connection::create(cp).close();
        }
        // The server and its user set, no password.
        QCOMPARE(PlikLogowania().zapisz(baza, QStringLiteral("SYSDBA"), PlikLogowania::NoweHaslo{}), QString());
        QCOMPARE(PlikLogowania().czytaj().password, QString());

        QString blad;
        QString niewidoczny;
        int okien = 0;
        naModalnym<rama::TForm_log_do_bazy>([&](rama::TForm_log_do_bazy *f) {
            ++okien;
            blad = f->Label_error->text();
            niewidoczny = testing::tekstNiewidoczny(f->Label_error);
            f->CheckBox_haslo->setChecked(true);
            f->Edit3->setText(m_haslo);
            f->Button1->click();
        }, 60000);
        db::Connection polaczenie;
        const bool otwarta = rama::log_do_bazy(polaczenie, true);
        QCOMPARE(okien, 1);
        const QString polski = QStringLiteral("Błąd: [Serwer bazy danych nie przyjął użytkownika albo hasła. Wpisz "
                                              "użytkownika i hasło, które nadał administrator serwera bazy danych. "
                                              "Komunikat serwera bazy danych: ");
        QVERIFY2(blad.startsWith(polski) && blad.endsWith(u']') && blad.size() > polski.size() + 1,
                 qPrintable(blad));
        QVERIFY2(niewidoczny.isEmpty(), qPrintable(niewidoczny));
        QVERIFY(otwarta);
        QVERIFY(polaczenie.isOpen());
        QCOMPARE(polaczenie.queryValue("SELECT 1 FROM rdb$database").toInt(), 1);
        polaczenie.close();
        d.ustawOkna(nullptr);
    }

    // The server killed while a firm on it is open: the key that meets the
    // lost connection says so once and the firm is closed (not marked as
    // damaged: the next start opens it again); the next key says that no
    // firm is open.
    void aKilledServerIsToldOnceAndTheFirmClosed()
    {
        QString brak;
        QVERIFY2(uruchomSerwer(brak), "the test's server did not start");
        if (!brak.isEmpty())
            QSKIP(qPrintable(brak));
        testing::OknoGlowneTestowe t;
        QVERIFY(t.przygotuj());
        wlacz_program(*t.okno, *t.dm);
        QVERIFY(t.pokaz());
        // The main database and the firm's both on the server, as the
        // stations of an office have them: the kill takes both connections.
        {
            const QString blad = wzorWPliku(testing::opcjeBazyGlownej(), m_folder + QStringLiteral("/bazy/vimo_qx.fdb"));
            QVERIFY2(blad.isEmpty(), qPrintable(blad));
        }
        db::ConnectParams pm;
        pm.database = naSerwerze(QStringLiteral("vimo_qx.fdb")).toStdString();
        pm.password = m_haslo.toStdString();
        db::Connection glowna(pm);
        try {
            glowna.open();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        t.dm->FBCONNm = &glowna;
        const PowrotGlownej powrot{t, glowna};
        dane_bazy.baza = naSerwerze(QStringLiteral("vimo_qx.fdb"));
        dane_bazy.user = QStringLiteral("SYSDBA");
        dane_bazy.password = m_haslo;
        const refekt nowa =
            Tdm::dodaj_firme(glowna, QStringLiteral("Firma na serwerze"), QStringLiteral("1234563218"), 1, QStringLiteral("ADM"));
        QVERIFY2(nowa.ok, qPrintable(nowa.text));
        const int id = nowa.id;
        const QString plikFirmy = m_folder + QStringLiteral("/bazy/FIRMA_%1.FDB").arg(id);
        {
            // In place of the empty file the new firm got: the opening's
            // structure check then finds the tables and only seeds them.
            const QString blad = wzorWPliku(testing::opcjeBazyFirmy(), plikFirmy);
            QVERIFY2(blad.isEmpty(), qPrintable(blad));
        }
        t.dm->firma.id = id;
        const refekt r = t.dm->podlacz_baze_firmy(nullptr);
        QVERIFY2(r.ok, qPrintable(r.text));
        QVERIFY(t.dm->FBCONNf);
        QCOMPARE(QString::fromStdString(t.dm->FBCONNf->params().attachString()), naSerwerze(QFileInfo(plikFirmy).fileName()));

        rama::OknaQt oknaProgramu;
        t.dm->ustawOkna(&oknaProgramu);
        testing::CzytnikKomunikatow czytnik;
        const QStringList &widziane = czytnik.widziane;

        const qint64 pid = pierwszaLinia(m_folder + QStringLiteral("/pid")).toLongLong();
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(zakonczony(pid), "the killed server was still running after 30 s", 30000);

        rama::TMain_form &o = *t.okno;
        testing::klawiszWOknie(&o, o.Button_QX, Qt::Key_F5);
        QTRY_VERIFY2_WITH_TIMEOUT(t.dm->firma.id == 0 && !widziane.isEmpty(),
                                  "the firm was not closed with a word within 60 s of the key", 60000);
        // Whatever else is still queued has its turn before the next key.
        QCoreApplication::processEvents();
        QCOMPARE(widziane,
                 QStringList{QStringLiteral("BŁĄD/Połączenie z serwerem bazy danych firmy [%1] Firma na serwerze "
                                            "zostało przerwane. Firma została zamknięta./Sprawdź sieć i działanie "
                                            "serwera bazy danych, wybierz firmę przyciskiem <Firma> i sprawdź, czy "
                                            "ostatnia zmiana została zapisana.")
                                 .arg(id)});
        QVERIFY2(czytnik.niewidoczny.isEmpty(), qPrintable(czytnik.niewidoczny));
        QCOMPARE(t.dm->FBCONNf, nullptr);
        QVERIFY(!t.dm->uszkodzenie_czeka());
        QCOMPARE(t.dm->uszkodzona_od(id), QString());

        testing::klawiszWOknie(&o, o.Button_QX, Qt::Key_F5);
        QTRY_VERIFY2_WITH_TIMEOUT(widziane.size() == 2, "the next key said nothing within 30 s", 30000);
        QCOMPARE(widziane.at(1), QStringLiteral("UWAGA/Brak aktywnej firmy/Użyj przycisku <Firma>"));
    }

    // The server on a port of its own, typed in the login window as
    // host/port:path (the settings file then names it so, no host apart):
    // the service menu's backup, its restore and the housekeeping reach it;
    // the restored file holds the firm's row and the firm works on.
    void aServerTypedWithItsPortServesTheServiceMenu()
    {
        QString brak;
        QVERIFY2(uruchomSerwer(brak), "the test's server did not start");
        if (!brak.isEmpty())
            QSKIP(qPrintable(brak));
        testing::OknoGlowneTestowe t;
        QVERIFY(t.przygotuj());
        qputenv("VIMO_PROTECT_KEY", t.dir.filePath(QStringLiteral("k.key")).toUtf8());
        wlacz_program(*t.okno, *t.dm);
        db::Connection glowna;
        const PowrotGlownej powrot{t, glowna};
        QVERIFY(t.pokaz());
        const QString plikGlownej = m_folder + QStringLiteral("/bazy/vimo_qx.fdb");
        {
            const QString blad = wzorWPliku(testing::opcjeBazyGlownej(), plikGlownej);
            QVERIFY2(blad.isEmpty(), qPrintable(blad));
        }
        // The station's settings named the server without its port: the
        // login fails there and the window comes.
        const PlikLogowania ustawienia(plikWKataloguProgramu(QStringLiteral("config_qx.ini")));
        QCOMPARE(ustawienia.sciezka(), PlikLogowania().sciezka());
        PlikLogowania::NoweHaslo haslo;
        haslo.rodzaj = PlikLogowania::NoweHaslo::Wpisane;
        haslo.jawne = m_haslo;
        QCOMPARE(ustawienia.zapisz(QStringLiteral("127.0.0.1:") + plikGlownej, QStringLiteral("SYSDBA"), haslo), QString());

        const QString baza = naSerwerze(QStringLiteral("vimo_qx.fdb"));
        QString bladLogowania;
        int okien = 0;
        naModalnym<rama::TForm_log_do_bazy>([&](rama::TForm_log_do_bazy *f) {
            ++okien;
            bladLogowania = f->Label_error->text();
            f->Edit1->clear();
            QTest::keyClicks(f->Edit1, baza);
            f->Button1->click();
        }, 60000);
        QVERIFY(rama::log_do_bazy(glowna, true));
        QCOMPARE(okien, 1);
        QVERIFY2(bladLogowania.startsWith(QStringLiteral("Błąd: [")), qPrintable(bladLogowania));
        QVERIFY(glowna.isOpen());
        {
            QFile ini(ustawienia.sciezka());
            QVERIFY(ini.open(QIODevice::ReadOnly));
            QStringList linie;
            for (const QString &l : QString::fromUtf8(ini.readAll()).split(u'\n'))
                linie << l.trimmed();
            QVERIFY2(linie.contains(QStringLiteral("baza=") + baza), qPrintable(linie.join(u'|')));
            for (const QString &l : linie)
                QVERIFY2(!l.startsWith(QStringLiteral("host=")), qPrintable(l));
        }
        QCOMPARE(dane_bazy.baza, baza);
        QCOMPARE(dane_bazy.host, QString());
        t.dm->FBCONNm = &glowna;

        const refekt nowa =
            Tdm::dodaj_firme(glowna, QStringLiteral("Kopia na serwerze"), QStringLiteral("1234563218"), 1, QStringLiteral("ADM"));
        QVERIFY2(nowa.ok, qPrintable(nowa.text));
        const int id = nowa.id;
        const QString plikFirmy = Tdm::sciezka_bazy_firmy(baza, id);
        {
            const QString blad =
                wzorWPliku(testing::opcjeBazyFirmy(), QString::fromStdString(db::databaseAddress(plikFirmy.toStdString()).path));
            QVERIFY2(blad.isEmpty(), qPrintable(blad));
        }
        t.dm->firma.id = id;
        const refekt r = t.dm->podlacz_baze_firmy(nullptr);
        QVERIFY2(r.ok, qPrintable(r.text));
        QVERIFY(t.dm->FBCONNf);
        t.dm->FBCONNf->execute("INSERT INTO kpr (id, nr_kpr, data_kpr, coto, dowod, sprzedaz, skasowany)"
                               " VALUES (1, 1, '2024-05-05', 1, 'FV 1/05', 1234.56, 'N')");

        rama::OknaQt oknaProgramu;
        t.dm->ustawOkna(&oknaProgramu);
        testing::CzytnikKomunikatow czytnik;
        OdpowiedziTak pytania;
        rama::TMain_form &o = *t.okno;
        konf.sciezka_backup = m_folder + QStringLiteral("/kopie");
        const QDate dzis = QDate::currentDate();
        const PlikiKopii p = KopiaBazy::pliki(konf.sciezka_backup, id, dzis);

        o.akcja(QStringLiteral("Kopiabazy1Click"))->trigger();
        QCOMPARE(pytania.widziane, QStringList{QStringLiteral("Potwierdź:/Wykonać kopię do \"") + p.glowna
                                               + QStringLiteral("\" i \"") + p.firmy + QStringLiteral("\"?")});
        QCOMPARE(czytnik.widziane,
                 QStringList{QStringLiteral("Kopia została pomyślnie wykonana./Baza główna do pliku \"") + p.glowna
                             + QStringLiteral("\"/Baza firmy do pliku \"") + p.firmy + u'"'});
        QVERIFY(QFile::exists(p.glowna));

        const QString cel = OdtworzenieBazy::cel(baza, p.firmy);
        QVERIFY(cel.startsWith(QStringLiteral("127.0.0.1/") + m_port + u':'));
        naModalnym<QFileDialog>([&](QFileDialog *d) {
            d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(p.firmy);
            QMetaObject::invokeMethod(d, "accept");
        });
        o.akcja(QStringLiteral("Odtworzeniebazyzkopii1Click"))->trigger();
        QCOMPARE(pytania.widziane.value(1),
                 QStringLiteral("Potwierdź:/Wykonać odtworzenie bazy z kopii zapasowej \"") + p.firmy + QStringLiteral("\"?"));
        // The box shows the message's lines as one.
        QCOMPARE(czytnik.widziane.value(1),
                 QStringLiteral("Informacja/Zakończono, sprawdź plik:/") + cel
                     + QStringLiteral(" Kopia zawiera firmę nr %1 „Kopia na serwerze” (NIP 1234563218). Baza w użyciu nie "
                                      "została zmieniona. Aby pracować na odtworzonej bazie, zamknij program na wszystkich "
                                      "stanowiskach i zastąp tym plikiem plik ")
                           .arg(id)
                     + plikFirmy + u'.');
        {
            db::ConnectParams pc = glowna.params();
            pc.database = cel.toStdString();
            db::Connection c(pc);
            c.open();
            QCOMPARE(QString::fromStdString(c.queryValue("SELECT dowod FROM kpr WHERE id = 1").toTrimmed()),
                     QStringLiteral("FV 1/05"));
            c.close();
        }

        o.akcja(QStringLiteral("Porzdkowaniebazy1Click"))->trigger();
        QCOMPARE(pytania.widziane.value(2), QStringLiteral("Potwierdź/Uruchomić porządkowanie bazy firmy?"));
        QCOMPARE(czytnik.widziane.value(2), QStringLiteral("Komunikat/Porządkowanie wykonane poprawnie/"));
        QCOMPARE(pytania.widziane.size(), 3);
        QCOMPARE(czytnik.widziane.size(), 3);
        QVERIFY2(pytania.niewidoczny.isEmpty(), qPrintable(pytania.niewidoczny));
        QVERIFY2(czytnik.niewidoczny.isEmpty(), qPrintable(czytnik.niewidoczny));
        // The firm works on: its row read again over the address typed.
        QCOMPARE(t.dm->firma.id, id);
        QVERIFY(t.dm->FBCONNf && t.dm->FBCONNf->isOpen());
        QCOMPARE(t.dm->FBCONNf->queryValue("SELECT COUNT(*) FROM kpr").toInt(), 1);
        QVERIFY(o.isEnabled());
    }
};

VIMO_QTEST(SerwerProgramu)
#include "serwer_programu_qtest.moc"
