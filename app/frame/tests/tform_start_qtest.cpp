#include "vimo_qtest.h"
#include "okna_testowe.h"
#include "bazy_testowe.h"
#include "logowanie_bazy.h"
#include "polecenia_uslug.h"
#include "start_programu.h"
#include "tdm.h"
#include "tform_logowanie.h"
#include "tform_main.h"
#include "watek.h"

#include <inivalues.h>
#include <pokaz_bledu.h>
#include <tform_conowego.h>
#include <tform_okna.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include "modalne.h"
#include "pki_uslug.h"
#include "standin_uslug.h"
#include "czytnik_komunikatow.h"
#include "pliki_nie_zwykle.h"
#include "strony_bazy.h"
#include "zrzuty_testowe.h"

#include <QDialog>
#include <QEnterEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>

using namespace vimo;

namespace {

using vimo::testing::golyOdczyt;
using vimo::testing::OknaTestowe;
using vimo::testing::rozmiarStrony;
using vimo::testing::zapisanaStrona;
using vimo::testing::zrzutOkna;

QPushButton *przyciskOTekscie(QWidget *w, const QString &tekst)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == tekst)
            return b;
    return nullptr;
}

// A data folder of its own for whole starts of the program, version 1.2.3.
struct DomStartu
{
    QTemporaryDir dom;
    DomStartu() { ustaw(); }
    // The program's environment pointed at this folder again.
    void ustaw() const
    {
        db::testing::prepareEmbeddedEngine();
        qputenv("VIMO_HOME", dom.path().toUtf8());
        qputenv("VIMO_PROTECT_KEY", dom.filePath(QStringLiteral("k.key")).toUtf8());
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    }
};

// The operator login of a start over a data folder with no firm: ADM with
// `haslo`, the first start setting the password Nowe1; each start ends
// with the getting-started text.
void zalogujPrzyStarcie(const QString &haslo, bool pierwszy)
{
    naModalnym<rama::TForm_logowanie>([=](rama::TForm_logowanie *f) {
        if (pierwszy)
            naModalnym<dialogi::VDialog>([](dialogi::VDialog *n) {
                n->findChild<QLineEdit *>(QStringLiteral("Edit_nowe1"))->setText(QStringLiteral("Nowe1"));
                n->findChild<QLineEdit *>(QStringLiteral("Edit_nowe2"))->setText(QStringLiteral("Nowe1"));
                przyciskOTekscie(n, QStringLiteral("OK [Enter]"))->click();
            });
        naModalnym<dialogi::TForm_conowego>([](dialogi::TForm_conowego *t) { t->Button_zamknijClick(); }, 30000);
        f->Edit_login->setText(QStringLiteral("adm"));
        f->Edit_haslo->setText(haslo);
        f->Button_zaloguj->click();
    }, 30000);
}

// The first start on an empty data folder, its database made and ADM's
// password set, through to the end of the start; false when it did not end
// within 30 s.
bool pierwszyStart(const rama::TMain_form::Opcje &o)
{
    zalogujPrzyStarcie(QString(), true);
    rama::TMain_form okno(o);
    okno.show();
    return QTest::qWaitFor([&] { return okno.gotowe(); }, 30000);
}

QString uszkodzonaGlowna(const QString &plik)
{
    return QStringLiteral("BŁĄD/Baza danych programu %1 jest uszkodzona. Program zostanie zamknięty, aby nic więcej "
                          "nie zostało w niej zapisane./Odtwórz ją z kopii bezpieczeństwa (plik "
                          "vimo_QX_main_backup_<dzień>.fbk w folderze kopii) w miejsce tego pliku albo zleć jej "
                          "sprawdzenie i naprawę, a potem uruchom program ponownie.")
        .arg(plik);
}

// A start over the damaged main database `p`, the program's own boxes (the
// data module's windows the program's) each read whole and closed as the bookkeeper closes it: it says so once,
// ends before the login and writes no page beyond those of a bare read. What
// went otherwise, empty when all went so.
QString startOUszkodzonejBazie(const rama::TMain_form::Opcje &o, const db::ConnectParams &p,
                               const QByteArray &uszkodzony, const std::set<qsizetype> &goly, qsizetype strona)
{
    QString blad;
    {
        testing::CzytnikKomunikatow czytnik;
        // The start ends before the login: a login window is closed
        // unanswered, and the start then ends by itself.
        bool logowanie = false;
        QPointer<QTimer> straz = naModalnym<rama::TForm_logowanie>([&](rama::TForm_logowanie *f) {
            logowanie = true;
            f->done(QDialog::Rejected);
        }, 30000);
        rama::TMain_form okno(o);
        const bool koniec = okno.zalogowano() && [&] {
            okno.show();
            return QTest::qWaitFor([&] { return (!czytnik.widziane.isEmpty() || logowanie) && !okno.isVisible(); },
                                   30000);
        }();
        delete straz.data();
        const QString plik = QString::fromStdString(p.database);
        if (!koniec)
            blad = QStringLiteral("did not end within 30 s (%1, %2)").arg(czytnik.widziane.join(u'|')).arg(okno.isVisible());
        else if (logowanie)
            blad = QStringLiteral("asked for the login");
        else if (czytnik.widziane != QStringList{uszkodzonaGlowna(plik)})
            blad = QStringLiteral("showed ") + czytnik.widziane.join(u'|');
        else if (!czytnik.niewidoczny.isEmpty())
            blad = QStringLiteral("cut its box: ") + czytnik.niewidoczny;
        else if (okno.gotowe() || dm().watek_2)
            blad = QStringLiteral("went on");
        else if (const qsizetype s = zapisanaStrona(uszkodzony, testing::bajtyPliku(plik), goly, strona); s >= 0)
            blad = QStringLiteral("wrote page %1 of the damaged file").arg(s);
    }
    // The end asked the application to quit; a short run of its loop takes
    // that back for the next start.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    return blad;
}

} // namespace

class StartProgramuTest : public QObject
{
    Q_OBJECT

    // The data folder as the first start on an empty one leaves it: the
    // first start runs once (the database made by the structure pass, ADM's
    // password set); every later call puts that folder back whole at the
    // same place, so that each test starts from the same files.
    std::unique_ptr<DomStartu> m_domPierwszego;
    QTemporaryDir m_poPierwszym;

    bool poPierwszymStarcie(const rama::TMain_form::Opcje &o)
    {
        namespace fs = std::filesystem;
        const fs::path wzor = m_poPierwszym.path().toStdString();
        if (!m_domPierwszego) {
            m_domPierwszego = std::make_unique<DomStartu>();
            if (!pierwszyStart(o)) {
                m_domPierwszego.reset();
                return false;
            }
            fs::copy(m_domPierwszego->dom.path().toStdString(), wzor, fs::copy_options::recursive);
            return true;
        }
        m_domPierwszego->ustaw();
        const fs::path dom = m_domPierwszego->dom.path().toStdString();
        for (const fs::directory_entry &e : fs::directory_iterator(dom))
            fs::remove_all(e.path());
        fs::copy(wzor, dom, fs::copy_options::recursive);
        return true;
    }

private slots:
    // A fifo, a folder or a device where the program's settings file is: the
    // start does not wait on it, it opens the database of the defaults, and
    // its first box says which file was not read and why, whole, once.
    void aSettingsFileThatIsNoRegularFileIsToldAndTheStartGoesOn()
    {
        for (const testing::PlikNieZwykly &r : testing::plikiNieZwykle()) {
            const DomStartu dom;
            Tdm d;
            rama::OknaQt okna;
            d.ustawOkna(&okna);
            // as the program's main sets it
            dialogi::pokazujOdmowyUstawien();
            const QString plik = dom.dom.filePath(QStringLiteral("config_qx.ini"));
            const QByteArray p = QFile::encodeName(plik);
            QVERIFY(r.utworz(p.constData()));
            testing::ZwalnianieKolejki zwalnianie(p.toStdString(), std::chrono::seconds(20));
            {
                testing::CzytnikKomunikatow czytnik;
                {
                    // the database of the defaults, as with no settings file
                    rama::TMain_form okno(rama::TMain_form::Opcje{});
                    QVERIFY(okno.zalogowano());
                    QTRY_VERIFY(!czytnik.widziane.isEmpty());
                }
                QVERIFY2(!zwalnianie.koniec(), qPrintable(QStringLiteral("the start waited on ") + plik));
                // the first box of the start, and once; the start's own
                // (the new version's check) come after it
                QCOMPARE(czytnik.widziane.filter(QStringLiteral("Plik ustawień")).size(), 1);
                QCOMPARE(czytnik.widziane.first(), QStringLiteral("BŁĄD/Plik ustawień „") + plik
                                                          + QStringLiteral("” nie został odczytany/[to nie jest zwykły "
                                                                           "plik, lecz ")
                                                          + QString::fromUtf8(r.opis) + u']');
                QCOMPARE(czytnik.niewidoczny, QString());
            }
            setIniRefusalHandler(nullptr);
            d.ustawOkna(nullptr);
            testing::usunNieZwykly(p.constData());
        }
    }

    // No settings file and no database: the program creates the default
    // database, builds its structure, makes ADM set a password and opens.
    void firstRunOnEmptyDataFolder()
    {
        const DomStartu dom;
        Tdm d;
        OknaTestowe okna;
        d.ustawOkna(&okna);

        bool zalogowany = false;
        naModalnym<rama::TForm_logowanie>([&](rama::TForm_logowanie *f) {
            QCOMPARE(f->Edit_login->text(), QStringLiteral("ADM"));
            naModalnym<dialogi::VDialog>([&](dialogi::VDialog *n) {
                QCOMPARE(n->objectName(), QStringLiteral("Form_nowe_haslo"));
                n->findChild<QLineEdit *>(QStringLiteral("Edit_nowe1"))->setText(QStringLiteral("Nowe1"));
                n->findChild<QLineEdit *>(QStringLiteral("Edit_nowe2"))->setText(QStringLiteral("Nowe1"));
                przyciskOTekscie(n, QStringLiteral("OK [Enter]"))->click();
                zalogowany = true;
            });
            // No firm yet: the start ends with the getting-started text.
            naModalnym<dialogi::TForm_conowego>([](dialogi::TForm_conowego *t) { t->Button_zamknijClick(); }, 30000);
            f->Edit_login->setText(QStringLiteral("adm"));
            f->Edit_haslo->clear();
            f->Button_zaloguj->click();
        }, 30000);

        rama::TMain_form::Opcje o;
        o.okresSercaMs = 50;
        rama::TMain_form okno(o);
        QVERIFY(okno.zalogowano());
        QVERIFY(QFile::exists(PlikLogowania::domyslnaBaza()));
        okno.show();
        QTRY_VERIFY_WITH_TIMEOUT(okno.gotowe(), 30000);
        QVERIFY(zalogowany);
        QCOMPARE(login_operatora, QStringLiteral("ADM"));
        QVERIFY(okna.komunikaty.contains(
            QStringLiteral("UWAGA/Nowa wersja programu./Zostanie wykonane sprawdzenie struktury bazy danych.")));
        QCOMPARE(d.konfiguracja_czytaj(QStringLiteral("wersja"), QStringLiteral("nr"), QString()),
                 QStringLiteral("1.02.003"));
        QVERIFY(okno.Panel_login->text().endsWith(QStringLiteral("ADM/Administrator")));
        QVERIFY(d.watek_2);
        QTRY_VERIFY_WITH_TIMEOUT(d.watek_2->ilosc_runow > 2, 30000);
        d.wstrzymaj_watek();
        const QString blad = d.watek_2->opis_bledu;
        const int bledy = d.watek_2->ilosc_bledow;
        d.wznow_watek();
        QVERIFY2(bledy == 0, qPrintable(blad));

        // The work month switched by its key is the one the next login
        // opens: logging out (F12) and in again by keys keeps it.
        okno.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&okno));
        QTRY_VERIFY(QApplication::focusWidget());
        const int przed = okres.mc;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
        const rokres ustawiony = okres;
        QVERIFY(ustawiony.mc != przed);
        bool ponownie = false;
        naModalnym<rama::TForm_logowanie>([&](rama::TForm_logowanie *f) {
            QCOMPARE(f->Edit_login->text(), QStringLiteral("ADM"));
            f->Edit_haslo->setFocus();
            QTest::keyClicks(f->Edit_haslo, QStringLiteral("Nowe1"));
            QTest::keyClick(f->Edit_haslo, Qt::Key_Return);
            ponownie = true;
        }, 30000);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        QVERIFY(ponownie);
        QCOMPARE(login_operatora, QStringLiteral("ADM"));
        QCOMPARE(okno.e_rokb->value(), ustawiony.rok);
        QCOMPARE(okno.e_mb->value(), ustawiony.mc);
        QCOMPARE(okres.mc, ustawiony.mc);

        // Only the last good configuration is noted: the password is empty,
        // and even that is stored sealed.
        const PlikLogowania::Ustawienia u = PlikLogowania().czytaj();
        QCOMPARE(u.oldbaza, PlikLogowania::domyslnaBaza());
        QVERIFY(u.oldpassword.startsWith(QStringLiteral("~Q~")));
        d.ustawOkna(nullptr);
    }

    // A data page of a table of the main database damaged (the settings
    // with the stored version, the operators' table the login reads, the
    // stations', the firms' list, the tax scales...): each start says so
    // once, naming the file and the way back, and ends before the login
    // with nothing written into the file beyond what the engine's own
    // bookkeeping of a bare read writes; once the good file is put back the
    // program starts as always.
    void aDamagedMainDatabaseIsToldAndNothingIsWritten_data()
    {
        QTest::addColumn<QString>("tabela");
        for (const char *t : {"KONFIGURACJA_QX", "LOGINY_QX", "KOMPUTERY_QX", "FIRMY_QX", "SKALA_PIT", "SKALA_RYCZ",
                              "SKALA_VAT", "SKALA_ZDR", "SKALA_ZDR_RYCZ", "URZ_SK"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void aDamagedMainDatabaseIsToldAndNothingIsWritten()
    {
        QFETCH(QString, tabela);
        Tdm d;
        OknaTestowe okna;
        d.ustawOkna(&okna);
        rama::TMain_form::Opcje o;
        o.okresSercaMs = 50;
        QVERIFY2(poPierwszymStarcie(o), "the first start did not end within 30 s");
        const QString plik = PlikLogowania::domyslnaBaza();
        const QByteArray dobry = testing::bajtyPliku(plik);
        db::ConnectParams p;
        p.database = plik.toStdString();
        if (tabela == QStringLiteral("FIRMY_QX")) {
            // The first start leaves the firms' list empty.
            db::Connection c(p);
            c.open();
            const refekt r = Tdm::dodaj_firme(c, QStringLiteral("Firma Pierwsza"), QStringLiteral("1234563218"), 1,
                                              QStringLiteral("ADM"));
            QVERIFY2(r.ok, qPrintable(r.text));
        }
        QVERIFY(db::testing::zeroDataPage(p, tabela.toStdString()) > 0);
        const QByteArray uszkodzony = testing::bajtyPliku(plik);
        const qsizetype strona = rozmiarStrony(p);
        const std::set<qsizetype> goly = golyOdczyt(p, uszkodzony, strona);
        rama::OknaQt oknaProgramu;
        d.ustawOkna(&oknaProgramu);
        for (const char *ktory : {"the next start", "the start after it"}) {
            const QString blad = startOUszkodzonejBazie(o, p, uszkodzony, goly, strona);
            QVERIFY2(blad.isEmpty(), qPrintable(QLatin1String(ktory) + u' ' + blad));
        }

        // The good file back: the start goes as always.
        d.ustawOkna(&okna);
        {
            QFile f(plik);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(dobry), dobry.size());
        }
        okna.komunikaty.clear();
        zalogujPrzyStarcie(QStringLiteral("Nowe1"), false);
        rama::TMain_form okno(o);
        okno.show();
        QTRY_VERIFY2_WITH_TIMEOUT(okno.gotowe(), "the start on the good file did not end within 30 s", 30000);
        QVERIFY2(okna.komunikaty.isEmpty(), qPrintable(okna.komunikaty.join(u'\n')));
        d.ustawOkna(nullptr);
    }

    // The operators' table found damaged by the login itself (a page no
    // read of the start reached): no wrong password counted, the window
    // closes, and the start that called it says so and ends.
    void aDamagedOperatorsTableAtTheLoginIsNoWrongPassword()
    {
        Tdm d;
        OknaTestowe okna;
        d.ustawOkna(&okna);
        rama::TMain_form::Opcje o;
        o.okresSercaMs = 50;
        QVERIFY2(poPierwszymStarcie(o), "the first start did not end within 30 s");
        db::ConnectParams p;
        p.database = PlikLogowania::domyslnaBaza().toStdString();
        QVERIFY(db::testing::zeroDataPage(p, "LOGINY_QX") > 0);
        okna.komunikaty.clear();
        db::Connection c(p);
        c.open();
        d.FBCONNm = &c;
        StartProgramu start(d);
        rama::TForm_logowanie f(nullptr);
        f.show();
        f.Edit_login->setText(QStringLiteral("adm"));
        f.Edit_haslo->setText(QStringLiteral("Nowe1"));
        f.Button_zaloguj->click();
        QVERIFY2(!f.Label_blad->isVisible(), qPrintable(f.Label_blad->text()));
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QVERIFY(!f.isVisible());
        QVERIFY(start.bazaGlownaUszkodzona());
        QCOMPARE(okna.komunikaty.size(), 1);
        QVERIFY2(okna.komunikaty.value(0).startsWith(QStringLiteral("BŁĄD/Baza danych programu ")),
                 qPrintable(okna.komunikaty.value(0)));
        d.FBCONNm = nullptr;
        d.ustawOkna(nullptr);
    }

    // The heartbeat looks at the update folder by itself: with the folder's
    // address in the settings, a newer version there makes the main window
    // show its new-version image at the next key or the mouse on a button,
    // without the user asking. One successful look is the last of the run.
    void heartbeatFindsANewerVersionByItself()
    {
        const DomStartu dom;
        uslugitest::Standin folder{QJsonObject{
            {QStringLiteral("GET /vimo/vimoqxvz_ver.txt"),
             QJsonObject{{QStringLiteral("status"), 200}, {QStringLiteral("text"), QStringLiteral("1.03.000\r\n")}}}}};
        Tdm d;
        OknaTestowe okna;
        d.ustawOkna(&okna);
        rama::TMain_form::Opcje o;
        o.okresSercaMs = 10;
        {
            // the first start makes the database the setting goes into
            zalogujPrzyStarcie(QString(), true);
            rama::TMain_form okno(o);
            okno.show();
            QTRY_VERIFY_WITH_TIMEOUT(okno.gotowe(), 30000);
            QVERIFY(d.konfiguracja_pisz(QStringLiteral("konfiguracja"), QStringLiteral("aktualizacje_adres"),
                                        folder.adres() + QStringLiteral("/vimo/")));
            QVERIFY(d.konfiguracja_pisz(QStringLiteral("konfiguracja"), QStringLiteral("siec_ca"),
                                        uslugitest::pki().caCert));
            // nothing was configured when this run began: no look at all
            QTRY_VERIFY_WITH_TIMEOUT(d.watek_2->ilosc_runow > 61, 20000);
            QVERIFY(!d.watek_2->nowa_wersja_dostepna);
            d.wyrejestruj_hosta();
        }
        QVERIFY(folder.dziennik().isEmpty());

        zalogujPrzyStarcie(QStringLiteral("Nowe1"), false);
        rama::TMain_form okno(o);
        okno.show();
        QTRY_VERIFY_WITH_TIMEOUT(okno.gotowe(), 30000);
        QVERIFY(d.watek_2);
        QTRY_VERIFY_WITH_TIMEOUT(d.watek_2->nowa_wersja_dostepna, 30000);
        QCOMPARE(d.watek_2->aktual_do_spr.load(), 1000);
        // the first look waits for the sixtieth pass
        QVERIFY(d.watek_2->ilosc_runow >= 60);
        QVERIFY(!okno.Image_new_ver->isVisible());
        QTest::keyClick(&okno, Qt::Key_Shift);
        QVERIFY(okno.Image_new_ver->isVisible());
        zrzutOkna(&okno, "nowa_wersja_z_serca");
        okno.Image_new_ver->hide();
        QEnterEvent wejscie(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
        QApplication::sendEvent(okno.Button_QX, &wejscie);
        QVERIFY(okno.Image_new_ver->isVisible());

        const int passes = int(d.watek_2->ilosc_runow);
        QTRY_VERIFY_WITH_TIMEOUT(d.watek_2->ilosc_runow > passes + 10, 20000);
        const QJsonArray zadania = folder.dziennik();
        QCOMPARE(zadania.size(), 1);
        QCOMPARE(zadania[0][QStringLiteral("path")].toString(), QStringLiteral("/vimo/vimoqxvz_ver.txt"));
        QCOMPARE(zadania[0][QStringLiteral("agent")].toString(), QStringLiteral("VIMO"));
        d.ustawOkna(nullptr);
    }
};

// What the bookkeeper does next in a session, the main database's table met
// first by it.
enum class Krok { Serce, Operatorzy, Rok, Pit, Vat, Ryczalt, Zdrowotne };
Q_DECLARE_METATYPE(Krok)

// The program started as the bookkeeper starts it, with the operator's firm
// opened at the login; a data page of a table of the main database found
// zeroed later in the session, by what the bookkeeper does next.
class UszkodzonaGlownaWSesjiTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DomStartu> m_dom;
    QString m_plik;
    QString m_plikFirmy;
    QByteArray m_glowna;
    QByteArray m_firma;
    int m_id = 0;

    db::ConnectParams glowna() const
    {
        db::ConnectParams p;
        p.database = m_plik.toStdString();
        return p;
    }

private slots:
    // The data folder of a first start with one firm, its tax office set,
    // opened once (its structure and version stored, and the operator's
    // last firm): each case starts from copies of both files.
    void initTestCase()
    {
        m_dom = std::make_unique<DomStartu>();
        Tdm d;
        OknaTestowe okna;
        d.ustawOkna(&okna);
        rama::TMain_form::Opcje o;
        QVERIFY2(pierwszyStart(o), "the first start did not end within 30 s");
        m_plik = PlikLogowania::domyslnaBaza();
        db::Connection c(glowna());
        c.open();
        const refekt r = Tdm::dodaj_firme(c, QStringLiteral("Firma Pierwsza"), QStringLiteral("1234563218"), 1,
                                          QStringLiteral("ADM"));
        QVERIFY2(r.ok, qPrintable(r.text));
        m_id = r.id;
        m_plikFirmy = Tdm::sciezka_bazy_firmy(m_plik, m_id);
        {
            const db::testing::TempDatabase wzor(testing::opcjeBazyFirmy());
            std::filesystem::copy_file(wzor.filePath("test.fdb"), m_plikFirmy.toStdString(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        const int urzad = c.queryValue("SELECT FIRST 1 nr_ident FROM urz_sk ORDER BY id").toInt();
        QVERIFY(urzad > 0);
        d.FBCONNm = &c;
        d.firma.id = m_id;
        const refekt f = d.podlacz_baze_firmy(nullptr);
        QVERIFY2(f.ok, qPrintable(f.text));
        d.FBCONNf->execute("UPDATE firma SET id_us = ?", {urzad});
        d.zamknij_firme();
        d.FBCONNm = nullptr;
        c.close();
        d.ustawOkna(nullptr);
        m_glowna = testing::bajtyPliku(m_plik);
        m_firma = testing::bajtyPliku(m_plikFirmy);
    }

    void cleanupTestCase() { m_dom.reset(); }

    // The heartbeat's next pass (the stations' table, and the firms' list
    // for the open firm), the operators' list, the work year set back (the
    // settings: the operator's period), each tax scale's editor, the health
    // contribution's parameters (the firm's data with its tax office, then
    // the scale of the firm's kind): the bookkeeper reads the start's box
    // once, whole; the program ends with 1 through the main window; the file
    // gets no page beyond those of a bare read, neither from the heartbeat's
    // passes nor from the station's last one at the end; and the next start
    // says the same and ends.
    void aDamageMetInASessionIsToldOnceAndTheProgramEnds_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<Krok>("krok");
        QTest::addColumn<bool>("ryczalt");
        QTest::newRow("KOMPUTERY_QX") << QStringLiteral("KOMPUTERY_QX") << Krok::Serce << false;
        QTest::newRow("FIRMY_QX") << QStringLiteral("FIRMY_QX") << Krok::Serce << false;
        QTest::newRow("LOGINY_QX") << QStringLiteral("LOGINY_QX") << Krok::Operatorzy << false;
        QTest::newRow("KONFIGURACJA_QX") << QStringLiteral("KONFIGURACJA_QX") << Krok::Rok << false;
        QTest::newRow("SKALA_PIT") << QStringLiteral("SKALA_PIT") << Krok::Pit << false;
        QTest::newRow("SKALA_VAT") << QStringLiteral("SKALA_VAT") << Krok::Vat << false;
        QTest::newRow("SKALA_RYCZ") << QStringLiteral("SKALA_RYCZ") << Krok::Ryczalt << false;
        QTest::newRow("SKALA_ZDR") << QStringLiteral("SKALA_ZDR") << Krok::Zdrowotne << false;
        QTest::newRow("SKALA_ZDR_RYCZ") << QStringLiteral("SKALA_ZDR_RYCZ") << Krok::Zdrowotne << true;
        QTest::newRow("URZ_SK") << QStringLiteral("URZ_SK") << Krok::Zdrowotne << true;
    }
    void aDamageMetInASessionIsToldOnceAndTheProgramEnds()
    {
        QFETCH(QString, tabela);
        QFETCH(Krok, krok);
        QFETCH(bool, ryczalt);
        for (const auto &[plik, tresc] : {std::pair{m_plik, m_glowna}, std::pair{m_plikFirmy, m_firma}}) {
            QFile f(plik);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(tresc), tresc.size());
        }
        {
            db::ConnectParams pf;
            pf.database = m_plikFirmy.toStdString();
            db::Connection f(pf);
            f.open();
            f.execute("UPDATE firma SET ryczalt = ?", {std::string(ryczalt ? "T" : "N")});
        }
        Tdm d;
        rama::OknaQt oknaProgramu;
        d.ustawOkna(&oknaProgramu);
        rama::TMain_form::Opcje o;
        // The heartbeat's own pass meets its tables; for the others it
        // passes at the start and at the end only.
        o.okresSercaMs = krok == Krok::Serce ? 50 : 600000;
        naModalnym<rama::TForm_logowanie>([](rama::TForm_logowanie *f) {
            f->Edit_login->setText(QStringLiteral("adm"));
            f->Edit_haslo->setText(QStringLiteral("Nowe1"));
            f->Button_zaloguj->click();
        }, 30000);
        auto okno = std::make_unique<rama::TMain_form>(o);
        rama::dodaj_polecenia_uslug(*okno);
        okno->ustawPodlaczanieFirmy([&d](int) {
            const refekt r = d.podlacz_baze_firmy(nullptr);
            return r.ok ? QString() : r.text;
        });
        QVERIFY(okno->zalogowano());
        okno->show();
        QTRY_VERIFY2_WITH_TIMEOUT(okno->gotowe(), "the start did not end within 30 s", 30000);
        QCOMPARE(d.firma.id, m_id);

        auto czytnik = std::make_unique<testing::CzytnikKomunikatow>();
        // A window the step would open all the same over the damage is
        // closed as the bookkeeper closes it (Esc), and named.
        auto inne = std::make_unique<testing::ZamykaczInnychOkien>();

        // No attachment holds the file for a moment (the heartbeat between
        // two passes): the engine keeps none of its pages, and the zeroed one
        // is read from the disk, as a page long out of the cache would be.
        d.wstrzymaj_watek();
        d.FBCONNm->close();
        const db::ConnectParams p = glowna();
        {
            // The row versions the heartbeat's passes left behind are cleaned
            // up first, as any read of their tables cleans them up: that
            // write of a page read before the damage is met is the engine's.
            db::Connection c(p);
            c.open();
            for (const char *t : {"komputery_qx", "firmy_qx"})
                c.queryValue(std::string("SELECT COUNT(*) FROM ") + t);
        }
        QVERIFY(db::testing::zeroDataPage(p, tabela.toStdString()) > 0);
        const QByteArray uszkodzony = testing::bajtyPliku(m_plik);
        const qsizetype strona = rozmiarStrony(p);
        const std::set<qsizetype> goly = golyOdczyt(p, uszkodzony, strona);
        d.FBCONNm->open();
        d.wznow_watek();

        // The step in the application's loop, as the program runs it.
        d.poziom_petli_glownej = 1;
        QTimer krokWPetli;
        krokWPetli.setSingleShot(true);
        connect(&krokWPetli, &QTimer::timeout, &krokWPetli, [&] {
            rama::TMain_form &w = *okno;
            switch (krok) {
            case Krok::Serce: break;
            case Krok::Operatorzy: w.akcja(QStringLiteral("Operatorzy1Click"))->trigger(); break;
            case Krok::Rok: w.Button_rokm->click(); break;
            case Krok::Pit: w.akcja(QStringLiteral("PIT1Click"))->trigger(); break;
            case Krok::Vat: w.akcja(QStringLiteral("Stawki2Click"))->trigger(); break;
            case Krok::Ryczalt: w.akcja(QStringLiteral("Ryczat1Click"))->trigger(); break;
            case Krok::Zdrowotne: w.akcja(QStringLiteral("Parametry1Click"))->trigger(); break;
            }
        });
        krokWPetli.start(0);
        const std::optional<int> kod = testing::petlaProgramu(30000);
        const QStringList otwarte = inne->otwarte;
        inne.reset();
        d.poziom_petli_glownej = 0;
        QVERIFY2(kod, "the program did not end within 30 s");
        QCOMPARE(*kod, 1);
        QVERIFY(!okno->isVisible());
        QCOMPARE(czytnik->widziane, QStringList{uszkodzonaGlowna(m_plik)});
        QVERIFY2(czytnik->niewidoczny.isEmpty(), qPrintable(czytnik->niewidoczny));
        QVERIFY2(otwarte.isEmpty(),
                 qPrintable(QStringLiteral("opened before the box: ") + otwarte.join(QStringLiteral(", "))));
        czytnik.reset();
        // The window goes as at the program's end: the station's last pass.
        okno.reset();
        const qsizetype zapisana = zapisanaStrona(uszkodzony, testing::bajtyPliku(m_plik), goly, strona);
        // The last window closed asked the application to quit once more:
        // a short run of its loop takes that back for the next start.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        QVERIFY2(zapisana < 0, qPrintable(QStringLiteral("page %1 of the damaged file was written").arg(zapisana)));

        const QString blad = startOUszkodzonejBazie(o, p, uszkodzony, goly, strona);
        QVERIFY2(blad.isEmpty(), qPrintable(QStringLiteral("the next start ") + blad));
        d.ustawOkna(nullptr);
    }
};

VIMO_QTEST(StartProgramuTest)
VIMO_QTEST(UszkodzonaGlownaWSesjiTest)
#include "tform_start_qtest.moc"
