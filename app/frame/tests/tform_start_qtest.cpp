#include "vimo_qtest.h"
#include "okna_testowe.h"
#include "logowanie_bazy.h"
#include "start_programu.h"
#include "tdm.h"
#include "tform_logowanie.h"
#include "tform_main.h"
#include "watek.h"

#include <tform_conowego.h>
#include <tform_okna.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include "modalne.h"
#include "pki_uslug.h"
#include "standin_uslug.h"
#include "czytnik_komunikatow.h"
#include "zrzuty_testowe.h"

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
#include <QTimer>

#include <filesystem>
#include <set>

using namespace vimo;

namespace {

QByteArray bajty(const QString &plik)
{
    QFile f(plik);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The numbers of the pages in which two images of one file differ.
std::set<qsizetype> rozneStrony(const QByteArray &a, const QByteArray &b, qsizetype strona)
{
    std::set<qsizetype> wynik;
    for (qsizetype s = 0; s < std::max(a.size(), b.size()); s += strona)
        if (a.mid(s, strona) != b.mid(s, strona))
            wynik.insert(s / strona);
    return wynik;
}

using vimo::testing::OknaTestowe;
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
    DomStartu()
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

} // namespace

class StartProgramuTest : public QObject
{
    Q_OBJECT

private slots:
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
        const DomStartu dom;
        Tdm d;
        OknaTestowe okna;
        d.ustawOkna(&okna);
        rama::TMain_form::Opcje o;
        o.okresSercaMs = 50;
        QVERIFY2(pierwszyStart(o), "the first start did not end within 30 s");
        const QString plik = PlikLogowania::domyslnaBaza();
        const QByteArray dobry = bajty(plik);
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
        const QByteArray uszkodzony = bajty(plik);

        // What a bare read of a copy writes: the engine's own bookkeeping.
        const qsizetype strona = [&] {
            db::Connection c(p);
            c.open();
            return qsizetype(c.info().pageSize);
        }();
        const QString kopia = plik + QStringLiteral(".kopia");
        QVERIFY(QFile::copy(plik, kopia));
        {
            db::ConnectParams k = p;
            k.database = kopia.toStdString();
            db::Connection c(k);
            c.open();
            c.queryValue("SELECT COUNT(*) FROM rdb$database");
        }
        const std::set<qsizetype> golyOdczyt = rozneStrony(uszkodzony, bajty(kopia), strona);
        QFile::remove(kopia);

        const QString oczekiwany =
            QStringLiteral("BŁĄD/Baza danych programu %1 jest uszkodzona. Program zostanie zamknięty, aby nic więcej "
                           "nie zostało w niej zapisane./Odtwórz ją z kopii bezpieczeństwa (plik "
                           "vimo_QX_main_backup_<dzień>.fbk w folderze kopii) w miejsce tego pliku albo zleć jej "
                           "sprawdzenie i naprawę, a potem uruchom program ponownie.")
                .arg(plik);
        // The program's own boxes, each read whole and closed as the
        // bookkeeper closes it.
        rama::OknaQt oknaProgramu;
        d.ustawOkna(&oknaProgramu);
        for (const char *ktory : {"the next start", "the start after it"}) {
            testing::CzytnikKomunikatow czytnik;
            const QStringList &widziane = czytnik.widziane;
            // The start ends before the login: a login window is closed
            // unanswered, and the start then ends by itself.
            bool logowanie = false;
            QPointer<QTimer> straz = naModalnym<rama::TForm_logowanie>([&](rama::TForm_logowanie *f) {
                logowanie = true;
                f->done(QDialog::Rejected);
            }, 30000);
            rama::TMain_form okno(o);
            QVERIFY2(okno.zalogowano(), ktory);
            okno.show();
            QTRY_VERIFY2_WITH_TIMEOUT((!widziane.isEmpty() || logowanie) && !okno.isVisible(),
                                      qPrintable(QStringLiteral("%1 did not end within 30 s").arg(QLatin1String(ktory))),
                                      30000);
            delete straz.data();
            QVERIFY2(!logowanie, qPrintable(QStringLiteral("%1 asked for the login").arg(QLatin1String(ktory))));
            QCOMPARE(widziane, QStringList{oczekiwany});
            QVERIFY2(czytnik.niewidoczny.isEmpty(), qPrintable(czytnik.niewidoczny));
            QVERIFY(!okno.gotowe());
            QVERIFY(!d.watek_2);
            const std::set<qsizetype> zmienione = rozneStrony(uszkodzony, bajty(plik), strona);
            for (qsizetype s : zmienione)
                QVERIFY2(golyOdczyt.count(s),
                         qPrintable(QStringLiteral("%1 wrote page %2 of the damaged file").arg(QLatin1String(ktory)).arg(s)));
            // The end asked the application to quit; a short run of its
            // loop takes that back for the next start.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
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
        const DomStartu dom;
        Tdm d;
        OknaTestowe okna;
        d.ustawOkna(&okna);
        rama::TMain_form::Opcje o;
        o.okresSercaMs = 50;
        QVERIFY2(pierwszyStart(o), "the first start did not end within 30 s");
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

VIMO_QTEST(StartProgramuTest)
#include "tform_start_qtest.moc"
