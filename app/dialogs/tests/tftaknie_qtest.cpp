/*
 * Answers the two-button question with keys or the close box and checks what tak_nie returns: 1 or
 * 2 for a button, 27 for Esc. Each action is handed to naModalnym before tak_nie opens the dialog.
 * The last test fills the form directly to read its text and font, whose size comes from the
 * global takNieRozmiarCzcionki.
 */
#include "vimo_qtest.h"
#include "modalne.h"
#include "tftaknie.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using vimo::dialogi::TFTakNie;
using vimo::dialogi::tak_nie;
using vimo::dialogi::takNieRozmiarCzcionki;

using namespace vimo;

class TFTakNieTest : public QObject
{
    Q_OBJECT
private slots:
    void answers_data()
    {
        QTest::addColumn<QString>("b1");
        QTest::addColumn<QString>("b2");
        QTest::addColumn<int>("fokus");
        QTest::addColumn<QList<int>>("klawisze");
        QTest::addColumn<int>("wynik");
        using L = QList<int>;
        QTest::newRow("Esc") << "Tak" << "Nie" << 1 << L{Qt::Key_Escape} << 27;
        QTest::newRow("first letter, lower case") << "Tak" << "Nie" << 1 << L{Qt::Key_N} << 2;
        QTest::newRow("same letters: second wins") << "Zapisz" << "Zamknij" << 1 << L{Qt::Key_Z} << 2;
        QTest::newRow("Enter on first focus") << "Tak" << "Nie" << 1 << L{Qt::Key_Return} << 1;
        QTest::newRow("Enter on second focus") << "Tak" << "Nie" << 2 << L{Qt::Key_Enter} << 2;
        // Space presses the button with the focus; the answer 1 shows that the first button has it
        // after both arrows.
        QTest::newRow("arrows do nothing") << "Tak" << "Nie" << 1 << L{Qt::Key_Down, Qt::Key_Up, Qt::Key_Space} << 1;
    }
    void answers()
    {
        QFETCH(QString, b1);
        QFETCH(QString, b2);
        QFETCH(int, fokus);
        QFETCH(QList<int>, klawisze);
        QFETCH(int, wynik);
        naModalnym<TFTakNie>([klawisze](TFTakNie *f) {
            // Enter and Space depend on which button has the focus, so keys go to the focused
            // widget, and to the form only when there is none.
            for (int k : klawisze)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key(k),
                                Qt::NoModifier);
        });
        QCOMPARE(tak_nie(nullptr, QString(), QStringLiteral("Usunąć?"), b1, b2, fokus), wynik);
    }

    void closeBoxAnswersSecond()
    {
        // Closing the window gives 2, the second button, unlike Esc, which gives 27.
        naModalnym<TFTakNie>([](TFTakNie *f) { f->close(); });
        QCOMPARE(tak_nie(nullptr, QStringLiteral("Pytanie"), QStringLiteral("?"), QStringLiteral("Tak"),
                         QStringLiteral("Nie"), 1),
                 2);
    }

    void textCaptionAndFontReset()
    {
        takNieRozmiarCzcionki = 20;
        TFTakNie f(nullptr);
        f.ustaw(QStringLiteral("  "), QStringLiteral("Linia 1\r\nLinia 2"), QStringLiteral("Tak"),
                QStringLiteral("Nie"), 1);
        QCOMPARE(f.windowTitle(), QStringLiteral("Wybierz !!"));
        // The text gets an empty line in front and a line of three spaces behind, and CRLF becomes
        // a plain line break.
        QCOMPARE(f.Memo1->toPlainText(), QStringLiteral("\nLinia 1\nLinia 2\n   "));
        QCOMPARE(f.Memo1->font().pixelSize(), 20);
        // The size 20 held for this one form; the global is back at 16 for the next.
        QCOMPARE(takNieRozmiarCzcionki, 16);
        QCOMPARE(f.Memo1->focusPolicy(), Qt::NoFocus);
    }
};

VIMO_QTEST(TFTakNieTest)
#include "tftaknie_qtest.moc"
