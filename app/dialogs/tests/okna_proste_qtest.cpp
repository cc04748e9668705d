/*
 * Opens two small modal windows, one showing lines of text and one an empty frame with OK and
 * cancel buttons, and checks which keys and buttons end them. For a modal run the steps go to
 * naModalnymVDialog first and the window is opened after, since the opening call returns only once
 * the steps have closed it. The outcome is then read from the return value or from the frame's ico
 * flag.
 */
#include "vimo_qtest.h"
#include "modalne_vdialog.h"
#include "tfshowtextinfo.h"
#include "tform_empty.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

using vimo::dialogi::TFShowTextInfo;
using vimo::dialogi::TForm_empty;
using vimo::dialogi::pokaz_tekst_info;

using namespace vimo;

class OknaProsteTest : public QObject
{
    Q_OBJECT
private slots:
    void textInfoShowsLinesAndClosesOnlyOnEscOrButton()
    {
        naModalnymVDialog<TFShowTextInfo>([](TFShowTextInfo *f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Informacja "));
            QCOMPARE(f->LabelInfo->text(), QStringLiteral("Rodzaj towarów/usług: GTU_01"));
            QCOMPARE(f->Memo1->blockCount(), 3);
            QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("pierwsza\ndruga\ntrzecia"));
            QCOMPARE(f->Button1->text(), QStringLiteral("Zamknij"));
            for (const auto k : {Qt::Key_Return, Qt::Key_A, Qt::Key_PageDown, Qt::Key_F4})
                QTest::keyClick(f, k);
            f->close();
            QVERIFY(f->isVisible());
            QTest::keyClick(f, Qt::Key_Escape);
        });
        // The text mixes \r\n with a lone \r. Each counts as one line break, so the memo holds
        // three lines; a \r\n taken as two breaks would make four.
        QCOMPARE(pokaz_tekst_info(QStringLiteral("Rodzaj towarów/usług: GTU_01"),
                                  QStringLiteral("pierwsza\r\ndruga\rtrzecia")),
                 27);
    }

    void textInfoEmptyTextStillNeedsTheButton()
    {
        naModalnymVDialog<TFShowTextInfo>([](TFShowTextInfo *f) {
            QVERIFY(f->Memo1->toPlainText().isEmpty());
            f->Button1->click();
        });
        QCOMPARE(pokaz_tekst_info(QStringLiteral("Nagłówek"), QString()), 27);
    }

    void emptyFrameButtonsAndKeys_data()
    {
        QTest::addColumn<int>("klawisz");
        QTest::addColumn<bool>("ico");
        QTest::newRow("PgDn confirms") << int(Qt::Key_PageDown) << true;
        QTest::newRow("Esc cancels") << int(Qt::Key_Escape) << false;
    }

    void emptyFrameButtonsAndKeys()
    {
        QFETCH(int, klawisz);
        QFETCH(bool, ico);
        TForm_empty f(nullptr);
        QCOMPARE(f.windowTitle(), QStringLiteral("Form_empty"));
        QCOMPARE(f.Button_OK->text(), QStringLiteral("OK [PgDn]"));
        QCOMPARE(f.Button_esc->text(), QStringLiteral("Anuluj [Esc]"));
        naModalnymVDialog<TForm_empty>([=](TForm_empty *d) {
            QTest::keyClick(d, Qt::Key_Return);
            d->close();
            QVERIFY(d->isVisible());
            QTest::keyClick(d, Qt::Key(klawisz));
        });
        // Starts from the opposite answer, so the key itself has to write the flag: the Esc row
        // goes in with true and must come out with false.
        f.ico = !ico;
        f.exec();
        QCOMPARE(f.ico, ico);
    }

    void emptyFrameDisabledOkIgnoresPgDn()
    {
        TForm_empty f(nullptr);
        // PgDn stands for the OK button, so while the button is disabled the key must neither
        // close the frame nor set ico.
        f.Button_OK->setEnabled(false);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::keyClick(&f, Qt::Key_PageDown);
        QVERIFY(f.isVisible());
        QVERIFY(!f.ico);
        f.Button_escClick();
    }

    void enterInACallersEditMovesOn()
    {
        TForm_empty f(nullptr);
        auto *e1 = new QLineEdit(f.SB);
        auto *etykieta = new QLabel(QStringLiteral("Wartość"), f.SB);
        auto *e2 = new QLineEdit(f.SB);
        e2->setFocusPolicy(Qt::ClickFocus);  // outside the tab order, still reached
        e1->setGeometry(10, 10, 100, 24);
        etykieta->setGeometry(10, 40, 100, 24);
        e2->setGeometry(10, 700, 100, 24);  // past the box: it scrolls
        f.uzyjEdit_KeyPress(e1);
        // An edit the caller drops again is simply forgotten.
        auto *zbedny = new QLineEdit(f.SB);
        f.uzyjEdit_KeyPress(zbedny);
        delete zbedny;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The lower edit ends at 700 + 24 = 724, and the box must be at least that tall to scroll
        // it into view.
        QVERIFY(f.SB->minimumHeight() >= 724);
        e1->setFocus();
        QTest::keyClick(e1, Qt::Key_Return);
        QVERIFY(f.isVisible());
        // Enter passes over the label to the next edit. focusWidget() is asked because it answers
        // even when the window is not active, which waiting for exposure does not ensure.
        QCOMPARE(f.focusWidget(), e2);
        f.Button_escClick();
    }
};

VIMO_QTEST(OknaProsteTest)
#include "okna_proste_qtest.moc"
