/*
 * Opens TForm_druk for the declaration kinds U3, U4, U5 and I, works its boxes and keys, and
 * compares what it hands back in retval. Each case sets paramwe, shows the form, then leaves it by
 * Page Down to print or Escape to cancel. The remembered choice is read straight from the main
 * database, which init() builds anew for every test function, so no choice passes from one to the
 * next.
 */
#include "vimo_qtest.h"
#include "tform_druk.h"

#include <bazy_testowe.h>
#include <tdm.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

using namespace vimo;
using namespace vimo::printing;

// The print options of the VAT-UE and VAT-27 declarations, with the main
// database holding the remembered choice.
class TFormDrukDeklaracjeTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<db::testing::TempDatabase> m_glowna;
    // Declared between the database and Tdm, so that destruction in reverse order also drops the
    // user of the connection first and the database last.
    std::unique_ptr<db::Connection> m_conn;
    std::unique_ptr<Tdm> m_dm;

    // The "-" is the default for a missing entry, so "nothing remembered" can be told from a
    // stored value.
    QString zapamietany(const char *sekcja)
    {
        return m_dm->konfiguracja_czytaj(QString::fromLatin1(sekcja), QStringLiteral("def_typ"), QStringLiteral("-"));
    }

private slots:
    // Tdm gets only a plain pointer to the connection; m_conn keeps the ownership and has to
    // outlive that use.
    void init()
    {
        m_glowna = std::make_unique<db::testing::TempDatabase>(testing::opcjeBazyGlownej());
        m_conn = std::make_unique<db::Connection>(m_glowna->connect());
        m_dm = std::make_unique<Tdm>();
        m_dm->FBCONNm = m_conn.get();
    }
    // Taken down against the order of init(): the borrowed pointer is cleared first, then Tdm, the
    // connection and the database go.
    void cleanup()
    {
        m_dm->FBCONNm = nullptr;
        m_dm.reset();
        m_conn.reset();
        m_glowna.reset();
    }

    void vueWersja3ZZalacznikami()
    {
        TForm_druk f(nullptr);
        f.paramwe = QStringLiteral("U3");
        // a first filing with two /A attachments, as the screen prepares it
        f.jestvuea = true;
        for (QWidget *w : {static_cast<QWidget *>(f.cb_vue_A_1), static_cast<QWidget *>(f.cb_vue_A_2),
                           static_cast<QWidget *>(f.JV_VUE_Aod), static_cast<QWidget *>(f.JV_VUE_Ado)})
            w->show();
        f.cb_vue_A_1->setChecked(true);
        f.cb_vue_A_2->setChecked(true);
        f.JV_VUE_Aod->setRange(1, 2);
        f.JV_VUE_Ado->setRange(1, 2);
        // The ranges come first because a spin box forces its value into the range it has. With 2
        // here the attachments run from 1 to 2.
        f.JV_VUE_Ado->setValue(2);
        f.JV_VUE_Aod->setEnabled(true);
        f.JV_VUE_Ado->setEnabled(true);
        f.JV_VUE_Bod->setEnabled(false);
        f.show();
        QVERIFY(f.GB_vue->isVisible());
        QVERIFY(!f.GB_v27->isVisible());
        QVERIFY(f.RB_VUE_dekl->isChecked());
        QCOMPARE(f.RB_VUE_dekl->text(), QStringLiteral("Formularz:"));
        QVERIFY(f.vue_za_en);
        QVERIFY(!f.vue_zb_en);
        QVERIFY(f.cb_vue_A_1->isEnabled());
        QVERIFY(!f.cb_vue_B_1->isEnabled());
        QVERIFY(f.JV_VUE_Aod->isEnabled());
        // the information print takes every page box off
        f.RB_VUE_info->setChecked(true);
        QVERIFY(!f.CB_VUE_s1->isEnabled());
        QVERIFY(!f.cb_vue_A_1->isEnabled());
        f.RB_VUE_dekl->setChecked(true);
        // a range without a ticked box is off
        f.cb_vue_A_1->setChecked(false);
        f.cb_vue_A_2->setChecked(false);
        QVERIFY(!f.JV_VUE_Aod->isEnabled());
        // One ticked box is enough for the range to count again, so it appears in the list below
        // as "ZA 1- 2".
        f.cb_vue_A_2->setChecked(true);
        f.CB_VUE_s1->setChecked(false);
        // Page Down accepts the form and fills retval.
        QTest::keyClick(&f, Qt::Key_PageDown);
        QVERIFY(f.retval.drukuj);
        QCOMPARE(f.retval.war_vue, 1);
        // With the first boxes of the form and of attachment A unticked, page 2 of each is left:
        // "D2" and "A2". The ranges that were not set read "0- 0".
        QCOMPARE(f.retval.lista_vue, QStringLiteral("D2A2KO 0- 0ZA 1- 2ZB 0- 0ZC 0- 0"));
        QCOMPARE(listaVue(f), f.retval.lista_vue);
        // version 3 remembers nothing
        QCOMPARE(zapamietany("druk_V-UE"), QStringLiteral("-"));
    }

    void vueWersja4PamietaWybor()
    {
        {
            TForm_druk f(nullptr);
            f.paramwe = QStringLiteral("U4");
            f.show();
            QCOMPARE(f.RB_VUE_dekl->text(), QStringLiteral("Formularz v.3"));
            // Nothing is stored yet in the fresh database, so version 4 opens on the information
            // print.
            QVERIFY(f.RB_VUE_info->isChecked());
            f.RB_VUE_dekl->setChecked(true);
            QTest::keyClick(&f, Qt::Key_PageDown);
            QCOMPARE(f.retval.war_vue, 1);
        }
        // The first form is already destroyed here; the value can only come from the database,
        // where war_vue 1 was kept as text.
        QCOMPARE(zapamietany("druk_V-UE"), QStringLiteral("1"));
        TForm_druk f(nullptr);
        f.paramwe = QStringLiteral("U4");
        f.show();
        QVERIFY(f.RB_VUE_dekl->isChecked());
    }

    void vueWersja5TylkoInformacja()
    {
        TForm_druk f(nullptr);
        f.paramwe = QStringLiteral("U5");
        f.show();
        QVERIFY(f.RB_VUE_info->isChecked());
        QVERIFY(f.RB_VUE_info->isVisible());
        QVERIFY(!f.RB_VUE_dekl->isVisible());
        QVERIFY(!f.CB_VUE_s1->isVisible());
        QTest::keyClick(&f, Qt::Key_PageDown);
        // The information print is the only choice on view, so accepting the form untouched hands
        // back 4.
        QCOMPARE(f.retval.war_vue, 4);
    }

    void vat27ArkuszeIZapamietanyWybor()
    {
        {
            TForm_druk f(nullptr);
            f.paramwe = QStringLiteral("I");
            // The range alone is set here; the lower box is read back as 1 further down, without a
            // value of its own being given.
            f.JV_V27_od->setRange(1, 2);
            f.JV_V27_do->setRange(1, 2);
            f.JV_V27_do->setValue(2);
            f.show();
            QVERIFY(f.GB_v27->isVisible());
            QVERIFY(f.RB_V27_info->isChecked());
            QVERIFY(!f.CB_V27_s1->isEnabled());
            f.RB_V27_dekl->setChecked(true);
            QVERIFY(f.CB_V27_s1->isEnabled());
            f.CB_V27_s1->setChecked(false);
            QTest::keyClick(&f, Qt::Key_PageDown);
            QCOMPARE(f.retval.war_v27, 1);
            // Sheet 1 was unticked, which leaves "2". The range of attachments 1 to 2 goes back
            // separately.
            QCOMPARE(f.retval.lista_v27, QStringLiteral("2"));
            QCOMPARE(f.retval.s_v27_od, 1);
            QCOMPARE(f.retval.s_v27_do, 2);
        }
        QCOMPARE(zapamietany("druk_V-27"), QStringLiteral("1"));
        TForm_druk f(nullptr);
        f.paramwe = QStringLiteral("I");
        f.show();
        QVERIFY(f.RB_V27_dekl->isChecked());
        f.RB_V27_info->setChecked(true);
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.retval.drukuj);
        // The other choice was ticked before Escape, yet the stored "1" stays: a cancelled form
        // does not write its choice.
        QCOMPARE(zapamietany("druk_V-27"), QStringLiteral("1"));
    }
};

// The class with Q_OBJECT is defined in a source file, so the generated moc code has to be
// included after it.
VIMO_QTEST(TFormDrukDeklaracjeTest)
#include "tform_druk_deklaracje_qtest.moc"
