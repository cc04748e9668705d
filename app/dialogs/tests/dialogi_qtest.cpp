/*
 * Drives the modal choosers and the text viewer with key presses and clicks, then checks what they
 * hand back. A podaj_ or pokaz_ call does not return until its dialog has ended, so a test first
 * passes a lambda to naModalnym or naModalnymVDialog; that lambda works the dialog while the call
 * waits. The checks after the call read the outcome from a refekt, or from the dates passed in.
 * The month and quarter choosers start from the shared okres, which has to be set before the call.
 * Tests that need no waiting call build the viewer as a local object, fill it with ustaw and only
 * then show it.
 */
#include "vimo_qtest.h"
#include "czesci_daty.h"
#include "modalne_vdialog.h"
#include "odmowy_pokazane.h"
#include "tform_conowego.h"
#include "tform_dwiedaty.h"
#include "tform_get_edit.h"
#include "tform_mce.h"

#include <surface.h>
#include <tdm_types.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QScrollBar>
#include <QScreen>
#include <QTest>
#include <QTextEdit>

using vimo::dialogi::TForm_conowego;
using vimo::dialogi::TForm_dwiedaty;
using vimo::dialogi::TForm_get_edit;
using vimo::dialogi::TForm_mce;
using vimo::dialogi::podaj_kwartal;
using vimo::dialogi::podaj_miesiac;
using vimo::dialogi::podaj_zakres_dat;
using vimo::dialogi::podaj_zakres_miesiecy;
using vimo::dialogi::pokaz_tekst;

using namespace vimo;

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data is not a
// test: it supplies the rows for the slot of the same name, which runs once per row and reads its
// values with QFETCH.
class DialogiTest : public QObject
{
    Q_OBJECT
private slots:
    void monthRangeChooser()
    {
        // The chooser takes its starting month from here: with mc at 3, both ends of the range
        // open on March.
        okres.rok = 2024;
        okres.mc = 3;
        naModalnym<TForm_mce>([](TForm_mce *f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Okres:"));
            QCOMPARE(f->Label_tyt->text(), QStringLiteral("Podaj zakres miesięcy"));
            QCOMPARE(f->e_od->value(), 3);
            QCOMPARE(f->e_do->value(), 3);
            // Moving the first month past the last pulls the last along, so the range cannot run
            // backwards: 3 to 3 becomes 5 to 5, not 5 to 3.
            f->e_od->setValue(5);
            QCOMPARE(f->e_do->value(), 5);
            QTest::keyClick(f, Qt::Key_Return);
        });
        refekt r;
        podaj_zakres_miesiecy(nullptr, 0, true, r);
        QVERIFY(r.ok);
        QCOMPARE(r.m1, 5);
        QCOMPARE(r.m2, 5);
    }

    // A range's last month typed as the bookkeeper types it: "12" after a
    // first month of May is no January on the way. From a fixed first month
    // an earlier last month is refused with its reason, the dialog kept;
    // the month typed then is the one taken.
    void monthRangeLastMonthTyped_data()
    {
        // An empty odmowa means that no refusal is expected. The text after the slash in a refusal
        // is the entry as it was typed, here the 3 that lies below the fixed first month of 5.
        QTest::addColumn<bool>("staly");
        QTest::addColumn<QString>("odmowa");
        QTest::addColumn<int>("m1");
        QTest::addColumn<int>("m2");
        QTest::newRow("fixed first month") << true << QStringLiteral("Liczba spoza zakresu od 5 do 12/3") << 5 << 12;
        QTest::newRow("first month editable") << false << QString() << 5 << 12;
    }

    void monthRangeLastMonthTyped()
    {
        QFETCH(bool, staly);
        QFETCH(QString, odmowa);
        QFETCH(int, m1);
        QFETCH(int, m2);
        okres.rok = 2024;
        okres.mc = 5;
        testing::PudloOdmow odmowy;
        // Problems met inside the lambda are collected here and checked after the call. A QVERIFY
        // in the lambda would return from it at once, before the keys that end the dialog are
        // sent.
        QStringList bledy;
        naModalnym<TForm_mce>([&](TForm_mce *f) {
            // The chooser opens with the focus on the last month in both rows, even when the first
            // one can be edited. The focus comes with the window's activation, so it is waited
            // for.
            QTRY_VERIFY(f->e_do->hasFocus());
            if (staly) {
                f->e_do->selectAll();
                QTest::keyClicks(f->e_do, QStringLiteral("3"));
                QTest::keyClick(f->e_do, Qt::Key_Return);
                // A refused Enter must leave three things as they were: the dialog open, the focus
                // in the field, and the typed 3 neither raised to 5 nor cleared.
                if (!f->isVisible() || !f->e_do->hasFocus() || f->e_do->cleanText() != QStringLiteral("3"))
                    bledy << QStringLiteral("an end before the fixed first month was not kept to be put right");
            }
            // Selecting everything makes the new digits replace what the field holds. In the fixed
            // row that is the refused 3, which would otherwise stay in front of or behind the 12.
            f->e_do->selectAll();
            QTest::keyClicks(f->e_do, QStringLiteral("12"));
            QTest::keyClick(f->e_do, Qt::Key_Return);
        });
        refekt r;
        // The third argument says whether the first month may be changed, hence the negation of
        // staly.
        podaj_zakres_miesiecy(nullptr, 5, !staly, r);
        QVERIFY2(bledy.isEmpty(), qPrintable(bledy.join(u'|')));
        // The whole list is compared, so the fixed row allows exactly one refusal and the editable
        // row none. The 1 that stands in the field on the way to 12 is below 5 and must not raise
        // a refusal of its own.
        QCOMPARE(odmowy.pokazane, odmowa.isEmpty() ? QStringList() : QStringList{odmowa});
        QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
        QVERIFY(r.ok);
        QCOMPARE(r.m1, m1);
        QCOMPARE(r.m2, m2);
    }

    // "13" typed into the month prompt is refused as 13 (never a "3" refused
    // and January kept) by Enter and by a click on OK alike; "12" then is
    // December.
    void aMonthPastTheLastIsRefusedWhole_data()
    {
        QTest::addColumn<bool>("klik");
        QTest::newRow("Enter") << false;
        QTest::newRow("a click on OK") << true;
    }
    void aMonthPastTheLastIsRefusedWhole()
    {
        QFETCH(bool, klik);
        okres.rok = 2024;
        okres.mc = 1;
        testing::PudloOdmow odmowy;
        QStringList bledy;
        naModalnym<TForm_mce>([&](TForm_mce *f) {
            QTRY_VERIFY(f->e_od->hasFocus());
            f->e_od->selectAll();
            QTest::keyClicks(f->e_od, QStringLiteral("13"));
            // Enter is handled from within the field, while the click goes to another widget. Both
            // ways out have to run into the same range check.
            if (klik)
                QTest::mouseClick(f->Button_OK, Qt::LeftButton);
            else
                QTest::keyClick(f->e_od, Qt::Key_Return);
            // The focus is waited for, up to 5000 ms, because after a click on OK it may come back
            // to the field only later. The text must still be the whole 13, so that the user can
            // correct what was typed.
            if (!f->isVisible() || !QTest::qWaitFor([f] { return f->e_od->hasFocus(); }, 5000)
                || f->e_od->cleanText() != QStringLiteral("13"))
                bledy << QStringLiteral("13 not kept to be put right: ") + f->e_od->cleanText();
            f->e_od->selectAll();
            QTest::keyClicks(f->e_od, QStringLiteral("12"));
            QTest::keyClick(f->e_od, Qt::Key_Return);
        });
        refekt r;
        podaj_miesiac(nullptr, 0, r);
        QVERIFY2(bledy.isEmpty(), qPrintable(bledy.join(u'|')));
        QVERIFY(!odmowy.pokazane.isEmpty());
        // Only the first refusal is compared, so later ones do not fail the test. Its text has to
        // end in 13: a field that took the digits one by one and turned down the second would
        // report something else.
        QCOMPARE(odmowy.pokazane.first(), QStringLiteral("Liczba spoza zakresu od 1 do 12/13"));
        QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
        QVERIFY(r.ok);
        QCOMPARE(r.m1, 12);
    }

    void monthAndQuarterChoosers()
    {
        okres.rok = 2024;
        okres.mc = 8;
        naModalnym<TForm_mce>([](TForm_mce *f) {
            QVERIFY(!f->e_do->isVisible());
            QVERIFY(f->Label_rok->isVisible());
            QCOMPARE(f->Label_rok->text(), QStringLiteral("2024 r."));
            QTest::keyClick(f, Qt::Key_Escape);
        });
        refekt r;
        podaj_miesiac(nullptr, 0, r);
        QVERIFY(!r.ok);
        // Esc leaves ok false, yet m1 still carries the month the chooser opened on. A caller
        // therefore has to look at ok before using the months.
        QCOMPARE(r.m1, 8);
        naModalnym<TForm_mce>([](TForm_mce *f) {
            QCOMPARE(f->Label_tyt->text(), QStringLiteral("Podaj kwartał"));
            QCOMPARE(f->e_od->maximum(), 4);
            // The quarter is derived from the month in okres: August gives (8 - 1) / 3 + 1 = 3 in
            // whole numbers.
            QCOMPARE(f->e_od->value(), 3);
            f->e_od->setValue(4);
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        podaj_kwartal(nullptr, r);
        // The same r is used again, and the cancelled call left ok false, so a true value here can
        // only come from the quarter chooser.
        QVERIFY(r.ok);
        // A quarter is handed back as its first and last month: quarter 4 gives 4 * 3 - 2 = 10 and
        // 4 * 3 = 12.
        QCOMPARE(r.m1, 10);
        QCOMPARE(r.m2, 12);
    }

    void dateRangeKeys()
    {
        // Both dates go in as the starting range and come out as the chosen one, so the second
        // dialog below opens on what the first one wrote.
        QDate od(2024, 1, 1), do_(2024, 2, 15);
        naModalnym<TForm_dwiedaty>([](TForm_dwiedaty *f) {
            QVERIFY(!f->Button_mp->isEnabled());
            f->RadioButton_mcdodzis->click();
            QVERIFY(f->DateEdit_od->isReadOnly());
            QVERIFY(f->Button_mp->isEnabled() && !f->Button_dp->isEnabled());
            // In this mode the dates move by whole months. The range ended on 15.02.2024, and one
            // step leads to March from its first day to its 31st.
            QTest::keyClick(f, Qt::Key_Plus);
            QCOMPARE(f->DateEdit_od->date(), QDate(2024, 3, 1));
            QCOMPARE(f->DateEdit_do->date(), QDate(2024, 3, 31));
            f->close();  // refused
            QVERIFY(f->isVisible());
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        QVERIFY(podaj_zakres_dat(nullptr, od, do_));
        QCOMPARE(od, QDate(2024, 3, 1));
        QCOMPARE(do_, QDate(2024, 3, 31));

        naModalnym<TForm_dwiedaty>([](TForm_dwiedaty *f) {
            f->RadioButton_br->click();
            QTest::keyClick(f, Qt::Key_Escape);
        });
        // Esc makes the call return false and leaves the caller's date alone, although another
        // radio button was chosen before it.
        QVERIFY(!podaj_zakres_dat(nullptr, od, do_));
        QCOMPARE(od, QDate(2024, 3, 1));
    }

    // Both dates of the range typed part by part: the date field's table,
    // in each field of the dialog as the printouts open it.
    void rangeDatesPartTyped_data()
    {
        QTest::addColumn<bool>("od");
        QTest::newRow("from") << true;
        QTest::newRow("to") << false;
    }

    void rangeDatesPartTyped()
    {
        QFETCH(bool, od);
        // The two ends lie far apart, so either of them can be taken to 29.02.2028, the date the
        // last case leaves, without passing the other.
        QDate d1(2020, 1, 1), d2(2030, 12, 31);
        naModalnymVDialog<TForm_dwiedaty>([od](TForm_dwiedaty *f) {
            QVERIFY(QTest::qWaitForWindowActive(f));
            // Up in a date goes to the field before, as Enter goes to the
            // next; "-" steps the range, but not within a date being typed
            testing::typujKazdaCzesc(od ? f->DateEdit_od : f->DateEdit_do, f->RadioButton_dowolne, {}, false);
            // A failed check inside the helper returns only from the helper. Without this question
            // the lambda would go on and accept the dialog as if the typing had worked.
            if (QTest::currentTestFailed())
                return;
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        QVERIFY(podaj_zakres_dat(nullptr, d1, d2));
        // the last case: 29.02.2028 kept when 2027 was typed
        QCOMPARE(od ? d1 : d2, QDate(2028, 2, 29));
        // The end that was not typed in must come back exactly as it was passed.
        QCOMPARE(od ? d2 : d1, od ? QDate(2030, 12, 31) : QDate(2020, 1, 1));
    }

    void viewerDropsBlankLinesAndReturnsText()
    {
        // A failed check closes the viewer, so that the test fails instead of hanging.
        naModalnymVDialog<TForm_conowego>([](TForm_conowego *f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Co nowego?"));
            QVERIFY(!f->Button_OK->isVisible());
            QVERIFY(f->RichEdit1->isReadOnly());
            // The focus arrives with the window's activation, which a busy
            // machine may deliver after the viewer is already visible.
            QTRY_VERIFY(f->Button_zamknij->hasFocus());
            QTest::keyClick(f, Qt::Key_PageDown);  // no OK in a read-only text
            QVERIFY(f->isVisible());
            QTest::keyClick(f, Qt::Key_Escape);
        });
        refekt r;
        pokaz_tekst(nullptr, QStringLiteral("Co nowego?"), QStringLiteral("Zmiany"),
                    QStringLiteral("raz\r\n\r\n  dwa\n"), false, 0, QStringLiteral("Tahoma"), 716, r);
        // Leaving with Esc is no confirmation, but the text is handed back all the same.
        QVERIFY(!r.ok);
        // The blank line, the two spaces before "dwa" and the final line break are gone, and the
        // break that remains is a lone carriage return instead of the pair that was passed.
        QCOMPARE(r.text, QStringLiteral("raz\rdwa"));
    }

    // The window takes the height its text needs in the font it is drawn
    // in, so no line hides behind a scroll bar; a text taller than the
    // screen stops at the screen and scrolls.
    void viewerFitsItsText_data()
    {
        QTest::addColumn<int>("wierszy");
        QTest::addColumn<QString>("czcionka");
        QTest::addColumn<bool>("miesciSie");
        QTest::newRow("five lines") << 5 << "Tahoma" << true;
        QTest::newRow("one line") << 1 << "Tahoma" << true;
        QTest::newRow("twelve in courier") << 12 << "Courier" << true;
        // With 400 lines the text is meant to exceed the screen, so this row expects a scroll bar
        // where the others expect none.
        QTest::newRow("taller than the screen") << 400 << "Tahoma" << false;
    }

    void viewerFitsItsText()
    {
        QFETCH(int, wierszy);
        QFETCH(QString, czcionka);
        QFETCH(bool, miesciSie);
        QStringList tekst;
        for (int i = 1; i <= wierszy; ++i)
            tekst << QStringLiteral("%1. Uzupełnij dane firmy: Firma / Dane firmy.").arg(i);
        TForm_conowego f(nullptr);
        f.ustaw(QStringLiteral("Jak zacząć?"), QStringLiteral("T"), tekst.join(u'\n'), false, czcionka);
        // The size depends on the text and its font, so it is asked for after ustaw. The 716 is a
        // lower limit for the width: the result may be wider, not narrower.
        const QSize r = f.rozmiarDlaTekstu(716);
        QVERIFY(r.width() >= 716);
        f.resize(r);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.screen());
        QVERIFY(f.height() <= f.screen()->availableGeometry().height());
        const QScrollBar *pasek = f.RichEdit1->verticalScrollBar();
        // A maximum of 0 means there is nothing to scroll to. Comparing that with miesciSie tests
        // both directions, and the retry gives the layout time to settle after the window is
        // shown.
        QTRY_COMPARE(pasek->maximum() == 0, miesciSie);
    }

    void viewerEditModeOk()
    {
        naModalnym<TForm_conowego>([](TForm_conowego *f) {
            QVERIFY(f->Button_OK->isVisible());
            QVERIFY(!f->Label_zmieniono->isVisible());
            QTest::keyClicks(f->RichEdit1, QStringLiteral("s"));  // plain S types in edit mode
            QVERIFY(f->Label_zmieniono->isVisible());
            // Page Down confirms here because the text can be edited; the read-only viewer ignores
            // the same key.
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        refekt r;
        pokaz_tekst(nullptr, QStringLiteral("E"), QStringLiteral("T"), QStringLiteral("abc"), true, 0,
                    QStringLiteral("Courier"), 716, r);
        QVERIFY(r.ok);
        // "abc" and the typed "s" make 4 characters. Only the length is checked, so it does not
        // matter where the cursor stood.
        QCOMPARE(r.text.size(), 4);
    }

    void viewerSearchKeyAndResultLine()
    {
        TForm_conowego f(nullptr);
        f.ustaw(QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("jeden ABC dwa"), false, QStringLiteral("Courier"));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The S key opens a modal prompt and keyClick does not return before that prompt ends, so
        // the lambda has to be in place before the key is sent.
        naModalnym<TForm_get_edit>([](TForm_get_edit *e) {
            QCOMPARE(e->Label1->text(), QStringLiteral("Wpisz tekst, który chcesz znaleźć"));
            QCOMPARE(e->Edit1->maxLength(), 20);
            QTest::keyClicks(e->Edit1, QStringLiteral("abc"));
            QTest::keyClick(e->Edit1, Qt::Key_Return);
        });
        QTest::keyClick(&f, Qt::Key_S, Qt::ShiftModifier);
        QCOMPARE(f.Label_jest->text(), QStringLiteral("Jest \"abc\""));
        // The search ignores case: "abc" finds "ABC". The selection shows the text as it stands in
        // the document, while the result line repeats what was typed.
        QCOMPARE(f.RichEdit1->textCursor().selectedText(), QStringLiteral("ABC"));
        naModalnym<TForm_get_edit>([](TForm_get_edit *e) {
            QCOMPARE(e->Edit1->text(), QStringLiteral("abc"));
            QTest::keyClick(e->Edit1, Qt::Key_Return);
        });
        // The prompt offers the last search again, and the search goes on after the current match.
        // The text holds "ABC" only once, so this round finds nothing more.
        QTest::keyClick(&f, Qt::Key_S);
        QCOMPARE(f.Label_jest->text(), QStringLiteral("Nie ma więcej \"abc\""));
    }

    void viewerPrintsOnTheChosenSurface()
    {
        print::SurfaceZapisu *zapis = nullptr;
        bool poziomo = false;
        bool domyslna = false;
        // Plain auto makes a copy of the current factory. A reference would follow the assignment
        // below, and there would be nothing left to put back.
        auto poprzednia = TForm_conowego::fabrykaWydruku();
        TForm_conowego::fabrykaWydruku() = [&](QWidget *, bool p, bool d) -> std::unique_ptr<print::Surface> {
            poziomo = p;
            domyslna = d;
            auto s = std::make_unique<print::SurfaceZapisu>(p);
            zapis = s.get();
            return s;
        };
        // Set before the viewer is built, because the checkbox tested below takes its state from
        // this setting.
        konf.druk_def = true;
        TForm_conowego f(nullptr);
        // A single line of 157 characters is wide enough that the viewer must ask for poziomo.
        f.ustaw(QStringLiteral("C"), QStringLiteral("Zestawienie"), QString(157, u'x'), false, QStringLiteral("Courier"));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.CB_def_prin->isChecked());
        f.Button_druk->click();
        QVERIFY(zapis);  // the surface was destroyed after the job; only flags are checked
        QVERIFY(poziomo);
        QVERIFY(domyslna);
        // The replacement captures locals of this test by reference, so it must be out of the
        // shared factory before they go.
        TForm_conowego::fabrykaWydruku() = poprzednia;
        konf.druk_def = false;
    }
};

VIMO_QTEST(DialogiTest)
#include "dialogi_qtest.moc"
