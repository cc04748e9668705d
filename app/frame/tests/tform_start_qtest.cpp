#include "vimo_qtest.h"
#include "okna_testowe.h"
#include "logowanie_bazy.h"
#include "tdm.h"
#include "tform_logowanie.h"
#include "tform_main.h"
#include "watek.h"

#include <tform_conowego.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include "modalne.h"
#include "pki_uslug.h"
#include "standin_uslug.h"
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

using namespace vimo;

namespace {

using vimo::testing::OknaTestowe;
using vimo::testing::zrzutOkna;

QPushButton *przyciskOTekscie(QWidget *w, const QString &tekst)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == tekst)
            return b;
    return nullptr;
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
        db::testing::prepareEmbeddedEngine();
        QTemporaryDir dom;
        qputenv("VIMO_HOME", dom.path().toUtf8());
        qputenv("VIMO_PROTECT_KEY", dom.filePath(QStringLiteral("k.key")).toUtf8());
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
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

    // The heartbeat looks at the update folder by itself: with the folder's
    // address in the settings, a newer version there makes the main window
    // show its new-version image at the next key or the mouse on a button,
    // without the user asking. One successful look is the last of the run.
    void heartbeatFindsANewerVersionByItself()
    {
        db::testing::prepareEmbeddedEngine();
        QTemporaryDir dom;
        qputenv("VIMO_HOME", dom.path().toUtf8());
        qputenv("VIMO_PROTECT_KEY", dom.filePath(QStringLiteral("k.key")).toUtf8());
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
        uslugitest::Standin folder{QJsonObject{
            {QStringLiteral("GET /vimo/vimoqxvz_ver.txt"),
             QJsonObject{{QStringLiteral("status"), 200}, {QStringLiteral("text"), QStringLiteral("1.03.000\r\n")}}}}};
        Tdm d;
        OknaTestowe okna;
        d.ustawOkna(&okna);
        auto zaloguj = [](const QString &haslo, bool pierwszy) {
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
        };
        rama::TMain_form::Opcje o;
        o.okresSercaMs = 10;
        {
            // the first start makes the database the setting goes into
            zaloguj(QString(), true);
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

        zaloguj(QStringLiteral("Nowe1"), false);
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
