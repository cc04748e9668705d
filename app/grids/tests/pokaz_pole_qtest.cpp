/*
 * Drives two modal dialogs from inside: the read-only viewer of one cell's text and the list
 * dialog answering with 13 or 27. Both block their caller, so a test first hands naModalnymVDialog
 * a callback and then opens the dialog; the callback checks the form, presses keys and must end by
 * closing it. The sizing rule is also checked alone, without a window, through szerokoscDla.
 */
#include "vimo_qtest.h"
#include "modalne_vdialog.h"
#include "pokaz_pole.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using vimo::grids::TForm_lista;
using vimo::grids::TForm_show_edit;
using vimo::grids::pokaz_pole;

using namespace vimo;

class PokazPoleTest : public QObject
{
    Q_OBJECT
private slots:
    void longCellIsAsWideAsTheScreenLessForty()
    {
        // Five hundred wide letters need far more pixels than a usual screen has, so the width
        // must come from the screen limit and not from the text.
        const QString tekst(500, u'W');
        const int ekran = QGuiApplication::primaryScreen()->availableGeometry().width();
        QLineEdit edit;
        edit.show();
        naModalnymVDialog<TForm_show_edit>([&](TForm_show_edit *f) {
            QCOMPARE(f->width(), ekran - 40);
            QCOMPARE(f->Edit_tekst->text(), tekst);
            QVERIFY(f->Edit_tekst->isReadOnly());
            QVERIFY(!f->Edit_tekst->hasSelectedText());
            QVERIFY(f->windowTitle().endsWith(QStringLiteral(" - INFO")));
            QTest::keyClick(f, Qt::Key_Escape);
        });
        // The two spaces on either side must be gone in the viewer: the callback compares its text
        // with the bare tekst.
        pokaz_pole(&edit, QStringLiteral("  ") + tekst + QStringLiteral("  "));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void widthFollowsTheText_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<int>("ekran");
        QTest::newRow("blank cell: the minimum") << QString() << 1000;
        QTest::newRow("short text: its width plus 40") << QStringLiteral("Kowalski Jan sp. z o.o.") << 1000;
        QTest::newRow("text wider than the screen") << QString(400, u'M') << 800;
    }

    void widthFollowsTheText()
    {
        QFETCH(QString, tekst);
        QFETCH(int, ekran);
        const QFontMetrics fm(QApplication::font());
        const int w = TForm_show_edit::szerokoscDla(fm, tekst, ekran);
        // The minimum is applied last, so it wins over the screen limit too. A blank cell gives 0
        // + 40 = 40, raised to 100; the 400 letters on a screen of 800 are cut to 760.
        const int oczekiwana = std::max(100, std::min(fm.horizontalAdvance(tekst) + 40, ekran - 40));
        QCOMPARE(w, oczekiwana);
    }

    void blankCellOpensAtTheMinimumWidth()
    {
        // Three spaces count as an empty text, and the viewer opens without an edit to belong to.
        // This callback leaves through the button, not a key.
        naModalnymVDialog<TForm_show_edit>([](TForm_show_edit *f) {
            QCOMPARE(f->width(), TForm_show_edit::kMinimum);
            QVERIFY(f->Edit_tekst->text().isEmpty());
            f->Button1->click();
        });
        pokaz_pole(nullptr, QStringLiteral("   "));
    }

    void viewerClosesOnItsKeysOnly_data()
    {
        QTest::addColumn<int>("klawisz");
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void viewerClosesOnItsKeysOnly()
    {
        QFETCH(int, klawisz);
        bool zamkniety = false;
        // A letter key and close() must both leave the viewer open before the tested key ends it.
        // A failed QVERIFY leaves just the lambda, so the result is carried out in zamkniety,
        // which then stays false and fails the outer check.
        naModalnymVDialog<TForm_show_edit>([&](TForm_show_edit *f) {
            QTest::keyClick(f, Qt::Key_A);
            f->close();
            QVERIFY(f->isVisible());
            QTest::keyClick(f, Qt::Key(klawisz));
            zamkniety = !f->isVisible();
        });
        pokaz_pole(nullptr, QStringLiteral("tekst"));
        QVERIFY(zamkniety);
    }

    void listAnswers13Or27AndRefusesOtherCloses_data()
    {
        QTest::addColumn<int>("klawisz");
        QTest::addColumn<int>("wynik");
        QTest::newRow("Enter presses OK") << int(Qt::Key_Return) << 13;
        QTest::newRow("Esc presses Anuluj") << int(Qt::Key_Escape) << 27;
    }

    void listAnswers13Or27AndRefusesOtherCloses()
    {
        QFETCH(int, klawisz);
        QFETCH(int, wynik);
        TForm_lista f(nullptr);
        QCOMPARE(f.windowTitle(), QStringLiteral("Lista"));
        QCOMPARE(f.Label_tyt_panelu->text(), QStringLiteral("tytul listy"));
        QCOMPARE(f.Button_panel_OK->text(), QStringLiteral("OK [Enter]"));
        QCOMPARE(f.Button_panel_esc->text(), QStringLiteral("Anuluj [Esc]"));
        QVERIFY(f.width() >= 650 && f.height() >= 510);
        // The labels overfill the scroll box: the last one lies at y = 30 + 30 * 19 = 600.
        for (int i = 0; i < 20; ++i) {
            auto *l = new QLabel(QStringLiteral("Stacja %1").arg(i), f.ScrollBox_PZnaFV);
            l->move(10, 30 + 30 * i);
        }
        // Set before exec(), which does not return until the key has closed the dialog; close()
        // alone must be refused.
        naModalnymVDialog<TForm_lista>([=](TForm_lista *d) {
            d->close();
            QVERIFY(d->isVisible());
            QTest::keyClick(d, Qt::Key(klawisz));
        });
        QCOMPARE(f.exec(), wynik);
    }

    void listDisabledOkIgnoresEnter()
    {
        TForm_lista f(nullptr);
        f.Button_panel_OK->setEnabled(false);
        naModalnymVDialog<TForm_lista>([](TForm_lista *d) {
            QTest::keyClick(d, Qt::Key_Return);
            QVERIFY(d->isVisible());
            // Enter had no effect, so the dialog still has to be ended, here with the answer 27.
            d->Button_panel_esc->click();
        });
        QCOMPARE(f.exec(), 27);
    }
};

VIMO_QTEST(PokazPoleTest)
#include "pokaz_pole_qtest.moc"
