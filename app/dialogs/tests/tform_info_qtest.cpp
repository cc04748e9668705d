/*
 * Tests the message box with its coloured caption panel, two text lines and optional countdown.
 * Most tests call ustaw, whose last argument is the number of seconds, then show the box and watch
 * its labels, timer and size. The blocking routines are covered too: pokaz_info_czas must return
 * by itself when told to close at once, and pokaz_info_log must write its entry after the box has
 * closed.
 */
#include "vimo_qtest.h"
#include "modalne.h"
#include "tform_info.h"

#include <tdm.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using vimo::dialogi::TForm_info;
using vimo::dialogi::pokaz_info_czas;
using vimo::dialogi::pokaz_info_log;

using namespace vimo;

class TForm_infoTest : public QObject
{
    Q_OBJECT
private slots:
    // QTest runs closingKeys once for every row here, matching the two by the _data suffix. The
    // key travels as an int and is cast back to Qt::Key where it is pressed.
    void closingKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    // A countdown of 5 seconds is running and visible, and the key has to close the box without
    // waiting for it.
    void closingKeys()
    {
        QFETCH(int, key);
        TForm_info f(nullptr);
        f.ustaw(QStringLiteral("UWAGA"), QStringLiteral("a"), QStringLiteral("b"), clYellow, clBlack, 5);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.CheckBox_close->isVisible());
        QTest::keyClick(&f, Qt::Key(key));
        QVERIFY(!f.isVisible());
    }

    // Unlike the dialogs that ask for input, this box accepts an ordinary close().
    void closeBoxClosesToo()
    {
        TForm_info f(nullptr);
        f.show();
        f.close();
        QVERIFY(!f.isVisible());
    }

    // The text is written before the count goes down: with 3 seconds the first tick still says 3,
    // the next two say 2 and 1, and the fourth closes the box.
    void countdownTicks()
    {
        TForm_info f(nullptr);
        f.ustaw(QStringLiteral("Komunikat"), QStringLiteral("Zapisano"), QString(), clMoneyGreen, clBlack, 3);
        f.show();
        QCOMPARE(f.CheckBox_close->text(), QStringLiteral("Zamknięcie za 3 s."));
        // With the real timer running, an extra tick could slip in between the calls and shift the
        // texts by one.
        f.Timer_autoclose->stop();  // ticks are driven by hand below
        const char *oczekiwane[] = {"Zamknięcie za 3 s.", "Zamknięcie za 2 s.", "Zamknięcie za 1 s."};
        for (const char *t : oczekiwane) {
            f.Timer_autocloseTimer();
            QCOMPARE(f.CheckBox_close->text(), QString::fromUtf8(t));
            QVERIFY(f.isVisible());
        }
        f.Timer_autocloseTimer();  // the fourth tick closes
        QVERIFY(!f.isVisible());
    }

    // Clicking the ticked box cancels the automatic close for good: the timer stops, the check box
    // disappears, and the message stays until the user closes it.
    void untickingStopsCountdown()
    {
        TForm_info f(nullptr);
        f.ustaw(QStringLiteral("Komunikat"), QString(), QString(), clMoneyGreen, clBlack, 2);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::mouseClick(f.CheckBox_close, Qt::LeftButton);
        QVERIFY(!f.Timer_autoclose->isActive());
        QVERIFY(!f.CheckBox_close->isVisible());
        QVERIFY(f.isVisible());
    }

    // The special value is tested twice: first on a box owned by the test, whose timer can be
    // inspected, then through the blocking routine. The first box lives in a scope of its own, so
    // it is gone before the second opens.
    void closesAtOnceWith666()
    {
        {
            // Shown, the box sets its close off at once, not at a countdown's
            // second, and closes with no key and no countdown shown.
            TForm_info f(nullptr);
            f.ustaw(QStringLiteral("Komunikat"), QStringLiteral("x"), QString(), clMoneyGreen, clBlack,
                    TForm_info::kZamknijOdRazu);
            f.show();
            QVERIFY(!f.CheckBox_close->isVisible());
            QVERIFY(f.Timer_autoclose->isActive());
            QVERIFY2(f.Timer_autoclose->interval() < 1000, qPrintable(QString::number(f.Timer_autoclose->interval())));
            // The macro keeps processing events while it waits, which the timer needs in order to
            // fire. The long bound matters on failure alone; normally the wait ends as soon as the
            // box closes.
            QTRY_VERIFY2_WITH_TIMEOUT(!f.isVisible(), "the box did not close by itself within 30 s", 30000);
            QCOMPARE(f.result(), int(QDialog::Accepted));
        }
        // The routine returns by itself; a box still open at the test's
        // bound is closed so that the failure is told.
        QTimer straz;
        // A watchdog for the blocking call below. Its timeout is delivered by the event loop that
        // runs while the box is open, so it can end a call that would otherwise hang the test.
        straz.setSingleShot(true);
        bool zostal = false;
        connect(&straz, &QTimer::timeout, [&] {
            // The box is created inside pokaz_info_czas and the test holds no pointer to it, so it
            // is looked up as the active modal window.
            if (auto *w = qobject_cast<TForm_info *>(QApplication::activeModalWidget())) {
                zostal = true;
                w->Button_okClick();
            }
        });
        straz.start(30000);
        pokaz_info_czas(nullptr, QStringLiteral("Komunikat"), QStringLiteral("x"), QString(), clMoneyGreen,
                        clBlack, TForm_info::kZamknijOdRazu);
        QVERIFY2(!zostal, "the box stayed open for 30 s");
    }

    // Line breaks are flattened so that each text stays on one line: "\r\n" becomes a comma and
    // two blanks, a lone "\r" becomes one blank. Short texts leave the box at its basic width of
    // 370.
    void linesAndColours()
    {
        TForm_info f(nullptr);
        f.ustaw(QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd\r\nzapisu"), QStringLiteral("\rdysk"),
                clRed, clBlack, 0);
        QCOMPARE(f.windowTitle(), QStringLiteral("INFO PROGRAMU"));
        QCOMPARE(f.Panel1->text(), QStringLiteral("BŁĄD"));
        QCOMPARE(f.Panel1->palette().color(QPalette::Window), QColor(255, 0, 0));
        QCOMPARE(f.Label_info1->text(), QStringLiteral("Wystąpił błąd,  zapisu"));
        QCOMPARE(f.Label_info2->text(), QStringLiteral(" dysk"));
        QCOMPARE(f.Button_ok->text(), QStringLiteral("OK"));
        QCOMPARE(f.width(), 370);
    }

    // The width is worked out in ustaw, so the box need not be shown. 2000 letters hit the cap of
    // 95% of the screen, for example 760 on a screen 800 wide.
    void longLineWidensUpToScreen()
    {
        TForm_info f(nullptr);
        f.ustaw(QStringLiteral("UWAGA"), QString(), QString(2000, u'W'), clYellow, clBlack, 0);
        const int ekran = QGuiApplication::primaryScreen()->geometry().width();
        QCOMPARE(f.width(), int(ekran * 0.95));
        TForm_info g(nullptr);
        // Forty wide letters are meant to land between the basic width and the cap, which depends
        // on the font and the screen in use. Within these limits the box widens and the line does
        // not wrap.
        g.ustaw(QStringLiteral("UWAGA"), QString(), QString(40, u'W'), clYellow, clBlack, 0);
        QVERIFY(g.width() > 370 && g.width() < ekran * 0.95);
        QVERIFY(!g.Label_info2->wordWrap());
    }

    // Past the screen's width a line wraps and the box grows down: nothing
    // of the text is cut off at its edge.
    void lineLongerThanTheScreenWraps()
    {
        QString dlugi;
        // The text has blanks throughout, so it can be broken between words, and its 60 pieces
        // make it far longer than a screen line.
        for (int i = 0; i < 60; ++i)
            dlugi += QStringLiteral("[ I/O error during write on disk %1 ] ").arg(i);
        TForm_info f(nullptr);
        f.ustaw(QStringLiteral("BŁĄD"), QStringLiteral("Aktualizacja bazy zakończona błędem. Kontynuacja niemożliwa."),
                dlugi, clRed, clBlack, 0);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.Label_info2->wordWrap());
        // Wrapping is decided for each line separately: the short first line is not affected by
        // the long second one.
        QVERIFY(!f.Label_info1->wordWrap());
        const QFontMetrics fm(f.Label_info2->font());
        // Measures the height the text needs when wrapped at the label's actual width. The
        // rectangle is made very tall so that it does not limit the result.
        const QRect potrzeba = fm.boundingRect(QRect(0, 0, f.Label_info2->width(), 100000),
                                               Qt::TextWordWrap | Qt::AlignCenter, dlugi);
        QVERIFY2(potrzeba.height() <= f.Label_info2->height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(potrzeba.height()).arg(f.Label_info2->height())));
        QVERIFY(f.height() > 175);
        // The button has to move down with the growing label, otherwise it would cover the text.
        QVERIFY(f.Button_ok->geometry().top() >= f.Label_info2->geometry().bottom());
        f.Button_ok->click();
    }

    void logWrittenAfterClose()
    {
        QTemporaryDir dir;
        // A fresh, empty home directory, so that the check inside the callback cannot meet a log
        // left by an earlier test.
        qputenv("VIMO_HOME", dir.path().toUtf8());
        naModalnym<TForm_info>([](TForm_info *f) {
            // still nothing logged while the box is open
            QVERIFY(!QFile::exists(Tdm::errorLogPath()));
            QTest::keyClick(f, Qt::Key_Return);
        });
        pokaz_info_log(nullptr, QStringLiteral("BŁĄD"), QStringLiteral("Nie zapisano"), QStringLiteral("dysk pełny"),
                       clRed, clBlack, QStringLiteral("Form_filtruj.Button_filtruj"));
        QFile log(Tdm::errorLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray tresc = log.readAll();
        QVERIFY(tresc.contains("Form_filtruj.Button_filtruj"));
        // Both text lines are logged as one, joined by a blank. The expected piece stops before
        // the "ł" of "pełny", so the check does not depend on how the log encodes Polish letters.
        QVERIFY(tresc.contains("Nie zapisano dysk pe"));
    }
};

VIMO_QTEST(TForm_infoTest)
#include "tform_info_qtest.moc"
