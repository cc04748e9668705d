// The version dialog and the sales-structure dialog.

#include "vimo_qtest.h"

#include <tform_jpk_dialogi.h>

#include <bazy_testowe.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QScopeGuard>

using namespace vimo;
using namespace vimo::jpk;

// Each test opens the real dialog with exec() and drives it from a zero-delay timer queued
// beforehand, so the checks run inside the dialog's own event loop. The outcome is read from the
// dialog's public fields once exec() has returned. A failed check returns from the lambda alone,
// so a scope guard there closes the dialog; without it exec() would wait for a user.
class DialogiJpk : public QObject
{
    Q_OBJECT
private slots:
    void wersjaIKorekta()
    {
        // Return and Page Down both accept, Escape gives versja -1. In the third row version 3 is
        // proposed and position 3 chosen, so versja 3 and nrdekl 3 come back.
        const struct { int proponowana; bool v2; int pozycja; int klawisz; int versja, nrdekl; } t[] = {
            {2, true, 1, Qt::Key_Return, 2, 1},
            {2, true, 0, Qt::Key_PageDown, 2, 0},
            {3, false, 3, Qt::Key_Return, 3, 3},
            {3, false, 0, Qt::Key_Escape, -1, 0},
        };
        for (const auto &p : t) {
            TForm_JPK_wer d(nullptr);
            d.versja = p.proponowana;
            d.GB_VAT->setVisible(true);
            QTimer::singleShot(0, &d, [&] {
                // After a handled key the dialog is already hidden, and the visibility test keeps
                // the guard from clicking the cancel button over an accepted result.
                const auto zamknij = qScopeGuard([&] { if (d.isVisible()) d.Button_esc->click(); });
                QCOMPARE(d.RB_VAT_2->isChecked(), p.v2);
                QCOMPARE(d.CB_VAT_3->isEnabled(), !p.v2);
                QCOMPARE(d.CB_VAT_3->count(), 20);
                (p.v2 ? d.CB_VAT_2 : d.CB_VAT_3)->setCurrentIndex(p.pozycja);
                QTest::keyClick(&d, Qt::Key(p.klawisz));
            });
            d.exec();
            QCOMPARE(d.versja, p.versja);
            QCOMPARE(d.nrdekl, p.nrdekl);
        }
    }

    void strukturaZDeklaracjiAlboDomyslna()
    {
        db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
        db::Connection f = baza.connect();
        {
            TForm_stru_jpk d(nullptr, f, 2021);
            QTimer::singleShot(0, &d, [&] {
                const auto zamknij = qScopeGuard([&] { d.Button_OK->click(); });
                QCOMPARE(d.Label_p1->text(), QStringLiteral("?"));
                QCOMPARE(d.Label_p2->text(), QStringLiteral("?"));
                QVERIFY(d.Label_komunikat_1->isVisible());
                QVERIFY(d.Label_komunikat_1->text().endsWith(QStringLiteral("Ustalenie struktury niemożliwe")));
                QVERIFY(d.Label_komunikat_2->isVisible());
                QCOMPARE(d.VE_proc->value(), 100);
                // The focus is noted before the clicks can move it, but verified last, so that a
                // wrong focus does not cut the other steps short.
                const bool fokus = d.focusWidget() == d.VE_proc;
                // A spin box clamps to its range, so 150 becomes 100.
                d.VE_proc->setValue(150);
                QCOMPARE(d.VE_proc->value(), 100);
                d.VE_proc->setValue(60);
                d.Button_OK->click();
                QVERIFY(fokus);
            });
            d.exec();
            QCOMPARE(d.procent, 60);
        }
        const int id = int(f.nextId("VAT7_ID_GEN"));
        f.execute("INSERT INTO vat7 (id, rok, typ_m_k, mc_kw, cel, status, proc) VALUES (?, 2021, 1, 3, 0, 4, 87)",
                  {db::Value(id)});
        TForm_stru_jpk d(nullptr, f, 2021);
        // idv7 is set between construction and exec(), the same order a caller has to keep.
        d.idv7 = id;
        QTimer::singleShot(0, &d, [&] {
            const auto zamknij = qScopeGuard([&] { d.Button_OK->click(); });
            QCOMPARE(d.Label_p2->text(), QStringLiteral("87"));
            const bool fokus = d.focusWidget() == d.Button_OK;
            d.Button_OK->click();
            QCOMPARE(d.VE_proc->value(), 87);
            QVERIFY(fokus);
        });
        d.exec();
        QCOMPARE(d.procent, 87);
    }
};

VIMO_QTEST(DialogiJpk)
#include "tform_jpk_dialogi_qtest.moc"
