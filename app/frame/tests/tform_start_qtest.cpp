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

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace vimo;

namespace {

using vimo::testing::OknaTestowe;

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
        QTRY_VERIFY_WITH_TIMEOUT(okno.gotowe(), 15000);
        QVERIFY(zalogowany);
        QCOMPARE(login_operatora, QStringLiteral("ADM"));
        QVERIFY(okna.komunikaty.contains(
            QStringLiteral("UWAGA/Nowa wersja programu./Zostanie wykonane sprawdzenie struktury bazy danych.")));
        QCOMPARE(d.konfiguracja_czytaj(QStringLiteral("wersja"), QStringLiteral("nr"), QString()),
                 QStringLiteral("1.02.003"));
        QVERIFY(okno.Panel_login->text().endsWith(QStringLiteral("ADM/Administrator")));
        QVERIFY(d.watek_2);
        QTRY_VERIFY_WITH_TIMEOUT(d.watek_2->ilosc_runow > 2, 5000);
        d.wstrzymaj_watek();
        const QString blad = d.watek_2->opis_bledu;
        const int bledy = d.watek_2->ilosc_bledow;
        d.wznow_watek();
        QVERIFY2(bledy == 0, qPrintable(blad));

        // Only the last good configuration is noted: the password is empty,
        // and even that is stored sealed.
        const PlikLogowania::Ustawienia u = PlikLogowania().czytaj();
        QCOMPARE(u.oldbaza, PlikLogowania::domyslnaBaza());
        QVERIFY(u.oldpassword.startsWith(QStringLiteral("~Q~")));
        d.ustawOkna(nullptr);
    }
};

VIMO_QTEST(StartProgramuTest)
#include "tform_start_qtest.moc"
