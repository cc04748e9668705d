/*
 * Exercises the calculator window by sending keys to the window itself and reading its result
 * label. Run_Kalkulator opens it modally over an edit, a window or a plain value, and the tests
 * check what it takes over at the start and whether it writes anything back. The way back is a
 * calculated result followed by Page Down; Esc leaves the source as it was. The clipboard and the
 * rule that one calculator may be open at a time are tested as well.
 */
#include "vimo_qtest.h"
#include "modalne.h"
#include "tform_kalkulator.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using vimo::dialogi::Run_Kalkulator;
using vimo::dialogi::TForm_Kalkulator;
using vimo::dialogi::kalkulatorOtwarty;

using namespace vimo;

class TForm_KalkulatorTest : public QObject
{
    Q_OBJECT
private slots:
    // Comma and dot are both accepted as the decimal sign, while results are shown with a comma.
    // The percent key finishes the sum by itself: 10% of 200 is 20, so "200+10%" gives 220 with no
    // "=" pressed. An endless fraction is cut to ten decimals.
    void keysOfTheKeypad_data()
    {
        QTest::addColumn<QString>("klawisze");
        QTest::addColumn<QString>("wynik");
        QTest::newRow("1/3=") << "1/3\r" << "0,3333333333";
        QTest::newRow("0,1+0,2") << "0,1+0.2\r" << "0,3";
        QTest::newRow("200+10%") << "200+10%" << "220";
        QTest::newRow("5*0") << "5*0=" << "0";
    }
    void keysOfTheKeypad()
    {
        QFETCH(QString, klawisze);
        QFETCH(QString, wynik);
        TForm_Kalkulator f(nullptr, QStringLiteral("0"), nullptr, false);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // "\r" in a row stands for the Return key and is sent as such; the other characters are
        // plain ASCII and can be sent as they are.
        for (const QChar c : klawisze) {
            if (c == u'\r')
                QTest::keyClick(&f, Qt::Key_Return);
            else
                QTest::keyClick(&f, c.toLatin1());
        }
        QCOMPARE(f.Label_wynik->text(), wynik);
        // Return works as "=" here, so it must not close the window as it would in an ordinary
        // dialog.
        QVERIFY(f.isVisible());
    }

    // The number is picked out of the formatted text: "1 234,56 zł" starts the calculator with
    // 1234,56. After adding 1 the result replaces the whole edit, so the grouping blank and the
    // currency are gone.
    void insertsIntoTheEditItCameFrom()
    {
        QWidget okno;
        auto *edit = new QLineEdit(QStringLiteral("1 234,56 zł"), &okno);
        new QVBoxLayout(&okno);
        okno.layout()->addWidget(edit);
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        // The call below is given the window, not the edit, so the edit is focused first as the
        // place the calculator is called from.
        edit->setFocus();
        naModalnym<TForm_Kalkulator>([](TForm_Kalkulator *f) {
            QCOMPARE(f->Label_dane->text(), QStringLiteral("1234,56"));
            QCOMPARE(f->windowTitle(), QStringLiteral("VIMO-Kalkulator"));
            // The caption is the window's own, whole within its 210 pixels,
            // and the window manager is asked for no frame of its own (no
            // icons, no close box).
            QCOMPARE(f->size(), QSize(210, 300));
            QVERIFY(f->windowFlags() & Qt::FramelessWindowHint);
            QCOMPARE(f->Label_tytul->text(), QStringLiteral("VIMO-Kalkulator"));
            QVERIFY(f->Label_tytul->isVisible());
            // The caption's measured width has to be smaller than the space inside the label, or
            // part of it would be cut off.
            QVERIFY(f->Label_tytul->fontMetrics().horizontalAdvance(f->Label_tytul->text())
                    < f->Label_tytul->contentsRect().width());
            for (QPushButton *b : {f->Button_wstaw, f->Button_rowne, f->Button0})
                QVERIFY2(f->rect().contains(b->geometry()) && !b->geometry().intersects(f->Label_tytul->geometry()),
                         qPrintable(b->objectName()));
            QVERIFY(f->rect().contains(f->CB_inkognito->geometry()));
            // Inserting needs a finished calculation. The first Page Down is ignored and leaves
            // the window open; the same key after Return inserts the result and closes it.
            QTest::keyClick(f, Qt::Key_PageDown);  // before "=": nothing
            QVERIFY(f->isVisible());
            QTest::keyClick(f, '+');
            QTest::keyClick(f, '1');
            QTest::keyClick(f, Qt::Key_Return);
            QVERIFY(f->Button_wstaw->isEnabled());
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        Run_Kalkulator(&okno);
        QCOMPARE(edit->text(), QStringLiteral("1235,56"));
        QVERIFY(!kalkulatorOtwarty());
    }

    void escLeavesTheEditAlone()
    {
        QLineEdit edit(QStringLiteral("12"));
        edit.setEchoMode(QLineEdit::Password);
        naModalnym<TForm_Kalkulator>([](TForm_Kalkulator *f) {
            QVERIFY(f->CB_inkognito->isChecked());
            QCOMPARE(f->Label_dane->text(), QStringLiteral("??"));
            QTest::keyClick(f, '5');
            QTest::keyClick(f, Qt::Key_Return);
            QTest::keyClick(f, Qt::Key_Escape);
        });
        Run_Kalkulator(&edit);
        QCOMPARE(edit.text(), QStringLiteral("12"));
    }

    // A value passed as a number has no edit to go back to, so the insert button stays disabled
    // even after "=". The number -2.5 is shown with a comma.
    void fromGridNeverInserts()
    {
        naModalnym<TForm_Kalkulator>([](TForm_Kalkulator *f) {
            QCOMPARE(f->Label_dane->text(), QStringLiteral("-2,5"));
            QTest::keyClick(f, Qt::Key_Return);
            QVERIFY(!f->Button_wstaw->isEnabled());
            QTest::keyClick(f, Qt::Key_Escape);
        });
        Run_Kalkulator(nullptr, -2.5);
    }

    void secondOpeningDoesNothing()
    {
        // Starts at -1, so the final comparison also fails if the callback did not run at all.
        int otwarte = -1;
        naModalnym<TForm_Kalkulator>([&otwarte](TForm_Kalkulator *f) {
            QVERIFY(kalkulatorOtwarty());
            // Called while the first calculator is still open and its own call has not returned.
            // The top-level windows are then counted to show that no second one was made, hidden
            // or not.
            Run_Kalkulator(nullptr, 0.0, QStringLiteral("7"));  // returns at once
            otwarte = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                otwarte += qobject_cast<TForm_Kalkulator *>(w) != nullptr;
            QTest::keyClick(f, Qt::Key_Escape);
        });
        Run_Kalkulator(nullptr, 0.0, QStringLiteral("3"));
        QCOMPARE(otwarte, 1);
    }

    // The buttons follow the state: pasting needs digits on the clipboard, copying needs a result.
    // Copying 42 puts digits on the clipboard and so enables the paste button too.
    void copyAndPaste()
    {
        // Set before the window is built, so that the paste button's first state is judged on a
        // text without digits.
        QGuiApplication::clipboard()->setText(QStringLiteral("brak cyfr"));
        TForm_Kalkulator f(nullptr, QStringLiteral("0"), nullptr, false);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(!f.Button_Ctrl_V->isEnabled());
        QVERIFY(!f.Button_Ctrl_C->isEnabled());
        QTest::keyClicks(&f, QStringLiteral("6*7="));
        QVERIFY(f.Button_Ctrl_C->isEnabled());
        QTest::keyClick(&f, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("42"));
        QVERIFY(f.Button_Ctrl_V->isEnabled());
        // Pasted text is worked through like typed keys: the blanks around it are skipped, the dot
        // is taken as a decimal sign and the "=" finishes the sum, so 2,5 replaces the earlier 42.
        QGuiApplication::clipboard()->setText(QStringLiteral(" 1.5+1= "));
        QTest::keyClick(&f, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.Label_wynik->text(), QStringLiteral("2,5"));
        f.close();
        QVERIFY(f.isVisible());  // no close box
    }
};

VIMO_QTEST(TForm_KalkulatorTest)
#include "tform_kalkulator_qtest.moc"
