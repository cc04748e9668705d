#include "baza_importu.h"

#include <tform_mag_cfg.h>
#include <zrodla_importu.h>

#include <edytor_sciezki.h>
#include <klucz_testowy.h>
#include <vimo_qtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace vimo;
using namespace vimo::import;
using vimo::testy::BazaImportu;

class TForm_mag_cgfTest : public QObject
{
    Q_OBJECT
private slots:
    void applyKeepsTheDialogOpenAndEscSavesNothing()
    {
        KluczTestowy klucz;
        BazaImportu b;
        TForm_mag_cgf f(nullptr);
        f.wypelnij(danebazy_czytaj());
        f.show();
        QVERIFY(f.RadioButton1->isChecked());
        QVERIFY(!f.Edit2->isEnabled());
        QVERIFY(!f.Edit3->isEnabled());
        QCOMPARE(f.Edit3->echoMode(), QLineEdit::Password);
        f.CheckBox_haslo->click();
        QVERIFY(f.Edit3->isEnabled());
        f.Edit3->setText(QStringLiteral("nowe"));
        f.RadioButton2->click();
        // The box not chosen keeps its title in full colour; what is in it waits.
        QVERIFY(f.GroupBox1->isEnabled() && !f.Edit1->isEnabled() && !f.Button_test->isEnabled());
        QVERIFY(f.GroupBox2->isEnabled() && f.FNedit->isEnabled());
        QVERIFY(!f.FNedit_jpk->isEnabled());
        // chosen again, the password edit follows its box as before
        f.RadioButton1->click();
        QVERIFY(f.Edit1->isEnabled() && f.Edit3->isEnabled() && !f.Edit2->isEnabled());
        f.RadioButton2->click();
        f.Button_zast->click();
        QVERIFY(f.isVisible());
        QCOMPARE(danebazy_czytaj().typ, 2);
        QCOMPARE(danebazy_czytaj().password, QStringLiteral("nowe"));

        f.RadioButton3->click();
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QCOMPARE(danebazy_czytaj().typ, 2);
    }

    void theTestShowsItsOutcomeAndAnEditHidesIt()
    {
        KluczTestowy klucz;
        BazaImportu b;
        TForm_mag_cgf f(nullptr);
        f.Edit1->setText(QStringLiteral("127.0.0.1/1:/nie/ma.fdb"));
        f.show();
        f.Button_test->click();
        QVERIFY(!f.Label_error->isHidden());
        // In Polish and whole; the server's own text is the tooltip's detail.
        QVERIFY2(f.Label_error->text().startsWith(QStringLiteral("Błąd połączenia z bazą: Brak połączenia z serwerem")),
                 qPrintable(f.Label_error->text()));
        QVERIFY(!f.Label_error->text().contains(u'['));
        QVERIFY(f.Label_error->toolTip().startsWith(u'['));
        QVERIFY(f.Label_error->styleSheet().contains(QStringLiteral("red")));
        f.Edit1->setText(QStringLiteral("inna"));
        QVERIFY(f.Label_error->isHidden());
        f.Button_OK->click();
        QVERIFY(!f.isVisible());
        QCOMPARE(danebazy_czytaj().baza, QStringLiteral("inna"));
    }
};
VIMO_QTEST(TForm_mag_cgfTest)

#include "tform_mag_cfg_qtest.moc"
