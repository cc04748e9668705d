/*
 * Puts questions to the multiple-choice dialog in two ways. The keyboard and mouse tests go
 * through wybor, which returns the chosen position, with zapytaj lining up the action that will
 * answer it. The other tests build the form themselves, call ustaw before show, and read its
 * labels, panels and geometry, waiting for the window to be exposed where sizes count. Positions
 * passed in and returned start at 1, but indexes into pan start at 0.
 */
#include "vimo_qtest.h"
#include "modalne.h"
#include "tform_czytaj.h"
#include "tform_taknie.h"
#include "tekst_widoczny.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using vimo::dialogi::TForm_czytaj;
using vimo::dialogi::TForm_taknie;
using vimo::dialogi::wybor;

using namespace vimo;

namespace {
// The '&' marks a hot key, shown underlined. The third caption has none, so its entry in przyciski
// is -1 and typing W does not pick it.
const QStringList kTrzy{QStringLiteral("&Zapisz"), QStringLiteral("&Porzuć"), QStringLiteral("Wróć")};

int zapytaj(const QStringList &captions, int domyslny, int naEsc, std::function<void(TForm_taknie *)> akcja,
            const QString &tytul = QStringLiteral("Co zrobić?"))
{
    // The action has to be handed over first: wybor returns only once the dialog is answered, so
    // nothing after it could still press a key.
    naModalnym<TForm_taknie>(akcja);
    return wybor(nullptr, tytul, captions, domyslny, naEsc);
}
} // namespace

class TForm_taknieTest : public QObject
{
    Q_OBJECT
private slots:
    void keys_data()
    {
        QTest::addColumn<int>("domyslny");
        QTest::addColumn<int>("naEsc");
        QTest::addColumn<QList<int>>("klawisze");
        QTest::addColumn<int>("wynik");
        using L = QList<int>;
        QTest::newRow("Enter returns the default") << 2 << 0 << L{Qt::Key_Return} << 2;
        QTest::newRow("Esc returns nr_esc") << 1 << 3 << L{Qt::Key_Escape} << 3;
        // With -1, Esc leaves the dialog open, so the Return that follows gives the default, 1.
        QTest::newRow("negative nr_esc disables Esc") << 1 << -1 << L{Qt::Key_Escape, Qt::Key_Return} << 1;
        QTest::newRow("Down moves the highlight") << 1 << 0 << L{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << 3;
        // The first Up goes from 2 to 1 and the second stays there; wrapping round would give 3.
        QTest::newRow("Up stops at the first") << 2 << 0 << L{Qt::Key_Up, Qt::Key_Up, Qt::Key_Return} << 1;
        QTest::newRow("hot key in upper case") << 1 << 0 << L{Qt::Key_P} << 2;
        QTest::newRow("default 0 is the first") << 0 << 0 << L{Qt::Key_Return} << 1;
        QTest::newRow("default beyond is the last") << 9 << 0 << L{Qt::Key_Return} << 3;
        QTest::newRow("a letter without hot key does nothing") << 1 << 0 << L{Qt::Key_W, Qt::Key_Return} << 1;
    }
    void keys()
    {
        QFETCH(int, domyslny);
        QFETCH(int, naEsc);
        QFETCH(QList<int>, klawisze);
        QFETCH(int, wynik);
        const int w = zapytaj(kTrzy, domyslny, naEsc, [klawisze](TForm_taknie *f) {
            // Each row ends with the key that answers, so no key is sent after the dialog has
            // closed.
            for (int k : klawisze)
                QTest::keyClick(f, Qt::Key(k));
        });
        QCOMPARE(w, wynik);
    }

    void clickReturnsClickedChoice()
    {
        const int w = zapytaj(kTrzy, 1, 0, [](TForm_taknie *f) { QTest::mouseClick(f->pan.at(2), Qt::LeftButton); });
        QCOMPARE(w, 3);
    }

    void closeRequestRefused()
    {
        // A QDialog can normally be dismissed by closing its window or by reject(); here both must
        // leave the question standing until a choice is made.
        TForm_taknie f(nullptr);
        f.ustaw(QStringLiteral("x"), kTrzy, 1, 0, clMoneyGreen, clBlack, {});
        f.show();
        f.close();
        QVERIFY(f.isVisible());
        f.reject();
        QVERIFY(f.isVisible());
    }

    void layoutAndHighlight()
    {
        TForm_taknie f(nullptr);
        f.ustaw(QString(), kTrzy, 2, 0, clMoneyGreen, clBlack, {});
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // An empty title gives the window a default caption and hides the title label.
        QCOMPARE(f.windowTitle(), QStringLiteral("Wybierz:"));
        QVERIFY(!f.Label_tytul->isVisible());
        QVERIFY(!f.Button_help->isVisible());
        // 31 px for each choice and 78 px for the rest: 171 px for three.
        QCOMPARE(f.height(), 31 * 3 + 78);
        // Default 2 highlights index 1. The label's text is HTML, so the angle brackets around the
        // caption are escaped.
        QCOMPARE(f.pan.at(1)->text(), QStringLiteral("*** &lt;<u>P</u>orzuć&gt; ***"));
        QCOMPARE(f.pan.at(0)->text(), QStringLiteral("<u>Z</u>apisz"));
        // Panels follow each other every 31 px from 33, so the third starts at 95.
        QCOMPARE(f.pan.at(2)->geometry().top(), 33 + 62);
        QCOMPARE(f.przyciski, (QList<int>{'Z', 'P', -1}));
    }

    // The declaration's save choice is a whole sentence: highlighted (bold,
    // between "*** <" and "> ***") it shows whole, and so do the others.
    void longChoiceShowsWholeWhenHighlighted()
    {
        TForm_taknie f(nullptr);
        f.ustaw(QStringLiteral("ZAPIS DEKLARACJI"),
                {QStringLiteral("Zapisz. (Uwaga: zapisanie spowoduje zablokowanie poprzednich wersji deklaracji)"),
                 QStringLiteral("Nie zapisuj"), QStringLiteral("Anuluj [Esc]")},
                1, 3, clMoneyGreen, clBlack, {});
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.pan.at(0)->text().startsWith(QStringLiteral("*** &lt;")));
        for (int i = 0; i < f.pan.size(); ++i) {
            // Focus moves the highlight, and a highlighted caption takes the most room, so each
            // choice is measured while it has the focus.
            f.pan.at(i)->setFocus();
            QTRY_VERIFY(f.pan.at(i)->text().startsWith(QStringLiteral("*** &lt;")));
            QVERIFY2(f.pan.at(i)->sizeHint().width() <= f.pan.at(i)->width(), qPrintable(f.pan.at(i)->caption));
            QVERIFY(f.pan.at(i)->geometry().right() < f.width());
        }
        QVERIFY(f.width() <= f.screen()->availableGeometry().width());
        // A short choice keeps the dialog's usual width.
        TForm_taknie k(nullptr);
        k.ustaw(QString(), kTrzy, 1, 0, clMoneyGreen, clBlack, {});
        k.show();
        QCOMPARE(k.width(), 704);
    }

    // A title that is a whole statement wraps: every caller's text shows
    // whole, the choices under it, with or without "?".
    void longTitleWrapsAboveTheChoices_data()
    {
        QTest::addColumn<QString>("tytul");
        QTest::addColumn<bool>("pomoc");
        const QString v7 = QStringLiteral("Plik JPK_V7M jest w wersji 2, a za okresy od lutego 2026 r. ministerstwo "
                                          "oczekuje wersji 3 (JPK_V7M (3)) – bramka ministerstwa odrzuci ten plik.");
        QTest::newRow("the statement before a refused version") << v7 << false;
        QTest::newRow("with help, the title keeps clear of \"?\"") << v7 << true;
        QTest::newRow("three lines") << (v7 + u' ' + v7 + u' ' + v7) << false;
        QTest::newRow("short, one line") << QStringLiteral("Co zrobić?") << false;
    }
    void longTitleWrapsAboveTheChoices()
    {
        QFETCH(QString, tytul);
        QFETCH(bool, pomoc);
        TForm_taknie f(nullptr);
        f.ustaw(tytul, {QStringLiteral("Wyślij mimo to"), QStringLiteral("Nie wysyłaj [Esc]")}, 2, 2, clYellow, clBlack,
                pomoc ? QStringList{QStringLiteral("linia")} : QStringList{});
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Empty when the label shows all its text; otherwise it serves as the failure message.
        const QString brak = testing::tekstNiewidoczny(f.Label_tytul);
        QVERIFY2(brak.isEmpty(), qPrintable(brak));
        if (pomoc)
            QVERIFY(f.Label_tytul->geometry().right() < f.Button_help->geometry().left());
        QVERIFY(f.pan.first()->geometry().top() > f.Label_tytul->geometry().bottom());
        QVERIFY(f.pan.last()->geometry().bottom() < f.height());
        // The minimum equals the height, so the window cannot be shrunk until choices disappear.
        QCOMPARE(f.minimumHeight(), f.height());
        // Only the ten-character title gets here: a single line adds nothing to the usual height,
        // 31 * 2 + 78 = 140.
        if (tytul.size() < 20)
            QCOMPARE(f.height(), 31 * 2 + 78);
    }

    void helpWindowShowsLines()
    {
        TForm_taknie f(nullptr);
        f.ustaw(QStringLiteral("Tytuł"), kTrzy, 1, 0, clMoneyGreen, clBlack,
                {QStringLiteral("linia 1"), QStringLiteral("linia 2")});
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.Button_help->isVisible());
        QCOMPARE(f.Label_tytul->text(), QStringLiteral("Tytuł"));
        f.Button_help->click();
        TForm_czytaj *h = TForm_czytaj::biezace();
        QVERIFY(h);
        QCOMPARE(h->windowTitle(), QStringLiteral("Pomoc"));
        QCOMPARE(h->Memo->toPlainText(), QStringLiteral("linia 1\nlinia 2"));
        // A second click must keep the same window; biezace() is null again once the window's own
        // button closes it.
        f.Button_help->click();
        QCOMPARE(TForm_czytaj::biezace(), h);  // one at a time
        h->Button_koniec->click();
        QVERIFY(!TForm_czytaj::biezace());
    }
};

VIMO_QTEST(TForm_taknieTest)
#include "tform_taknie_qtest.moc"
