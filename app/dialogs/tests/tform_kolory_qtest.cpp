/*
 * Tests the two colour pickers, TForm_kolory and TFkolory, which offer a list of colours as panels
 * and return the one chosen. The tests either open them through wybierz_kolor and
 * pyx_wybierz_kolor, with the user's actions registered beforehand, or build the window directly
 * to inspect its panels and layout. The panels in aop stand in the order of the colours in kolors,
 * so they are addressed by position. The last test goes on into Qt's own colour dialog and checks
 * that the user's custom colours survive it.
 */
#include "vimo_qtest.h"
#include "kolory.h"
#include "modalne_vdialog.h"
#include "tform_kolory.h"

#include <QColorDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using vimo::dialogi::TFkolory;
using vimo::dialogi::TForm_kolory;
using vimo::dialogi::kKolorAnulowany;
using vimo::dialogi::pyx_wybierz_kolor;
using vimo::dialogi::qkolor;
using vimo::dialogi::wybierz_kolor;

using namespace vimo;

namespace {
// The order matters: the tests address the panels as 0 for red, 1 for yellow and 2 for money
// green.
const std::vector<TColor> kOferowane{clRed, clYellow, clMoneyGreen};

// Twenty different greys, enough to make the list scroll. The last one is 19 times 0x0A in each
// byte, that is 0xBE, so no byte overflows into its neighbour. The first is black, which the
// scrolling test uses as its start colour, so no extra panel is added.
std::vector<TColor> dwadziescia()
{
    std::vector<TColor> w;
    for (int i = 0; i < 20; ++i)
        w.push_back(TColor(0x0A0A0A * i));
    return w;
}
} // namespace

class TForm_koloryTest : public QObject
{
    Q_OBJECT
private slots:
    void enterAtOnceReturnsTheStartColour_data()
    {
        QTest::addColumn<uint>("start");
        QTest::newRow("in the list") << uint(clYellow);
        QTest::newRow("not in the list") << uint(clSkyBlue);
    }

    // Confirming without choosing gives back the start colour, even when it is not among the
    // colours offered.
    void enterAtOnceReturnsTheStartColour()
    {
        QFETCH(uint, start);
        naModalnymVDialog<TForm_kolory>([](TForm_kolory *f) { QTest::keyClick(f, Qt::Key_Return); });
        QCOMPARE(wybierz_kolor(nullptr, kOferowane, start, true), TColor(start));
    }

    // Cancelling is reported through a value of its own, not by returning the start colour, so
    // callers must compare with kKolorAnulowany before using the result.
    void escReturnsCancelled()
    {
        naModalnymVDialog<TFkolory>([](TFkolory *f) {
            f->close();
            QVERIFY(f->isVisible());  // no close but by its buttons
            QTest::keyClick(f, Qt::Key_Escape);
        });
        QCOMPARE(pyx_wybierz_kolor(nullptr, kOferowane, clRed, false), kKolorAnulowany);
    }

    // A start colour found in the list is marked where it stands and the list keeps its 3 panels.
    // One that is missing is put in front and marked there, which makes 4.
    void startColourMarkedAndListedOnce()
    {
        TForm_kolory w(nullptr, kOferowane, clYellow, true);
        QCOMPARE(w.windowTitle(), QStringLiteral("Kolory"));
        QCOMPARE(w.aop.size(), size_t(3));
        QCOMPARE(w.aop[1]->text(), QStringLiteral("Wybrany"));
        QVERIFY(w.aop[0]->text().isEmpty() && w.aop[2]->text().isEmpty());
        // The text is the colour in hexadecimal with red before green and blue last: yellow has
        // full red and green, hence FFFF00 after the leading zeros.
        QCOMPARE(w.Panel_wybrany->text(), QStringLiteral("00FFFF00"));
        QCOMPARE(w.Panel_wybrany->toolTip(), QStringLiteral("00FFFF00"));

        TForm_kolory n(nullptr, kOferowane, clSkyBlue, true);
        QCOMPARE(n.kolors.front(), clSkyBlue);
        QCOMPARE(n.aop.size(), size_t(4));
        QCOMPARE(n.aop[0]->text(), QStringLiteral("Wybrany"));
        QCOMPARE(n.Button_OK->text(), QStringLiteral("OK [Enter]"));
        QCOMPARE(n.Button_esc->text(), QStringLiteral("Anuluj [Esc]"));
        QCOMPARE(n.Button_wlasne->text(), QStringLiteral("Więcej kolorów"));
    }

    void clickingAPanelChoosesIt()
    {
        naModalnymVDialog<TForm_kolory>([](TForm_kolory *f) {
            QCOMPARE(f->focusWidget(), f->aop.front());
            // One click moves the mark and the preview to the new colour but leaves the window
            // open; Enter then returns it.
            QTest::mouseClick(f->aop[2], Qt::LeftButton);
            QCOMPARE(f->Panel_wybrany->text(), QStringLiteral("00C0DCC0"));
            QCOMPARE(f->Panel_wybrany->palette().color(QPalette::Window), qkolor(clMoneyGreen));
            QCOMPARE(f->aop[2]->text(), QStringLiteral("Wybrany"));
            QVERIFY(f->aop[0]->text().isEmpty() && f->aop[1]->text().isEmpty());
            QTest::keyClick(f, Qt::Key_Enter);
        });
        QCOMPARE(wybierz_kolor(nullptr, kOferowane, clRed, false), clMoneyGreen);
    }

    // With 20 colours the window stops growing at nine tenths of the screen and the panels scroll.
    // They are then 60 pixels narrower than the scroll area instead of 40, which leaves room for
    // the scroll bar.
    void longListScrollsWithNarrowerPanels()
    {
        TForm_kolory f(nullptr, dwadziescia(), TColor(0), false);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(!f.Button_wlasne->isVisible());
        const int ekran = f.screen()->geometry().height();
        QVERIFY(f.height() <= ekran * 9 / 10);
        QVERIFY(f.ScrollBox1->viewport()->height() < 625);
        QTRY_VERIFY(f.ScrollBox1->verticalScrollBar()->isVisible());
        // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge.
        // Another 10 pixels of margin complete the 625 of the whole list.
        QCOMPARE(f.aop.back()->geometry().bottom() + 1 + 10, 625);
        QCOMPARE(f.aop.front()->width(), f.ScrollBox1->width() - 60);
        // Coming back to the window narrows them no further.
        QEvent aktywacja(QEvent::WindowActivate);
        // The event is sent straight to the window, so the check does not depend on the window
        // manager switching windows.
        QApplication::sendEvent(&f, &aktywacja);
        QCOMPARE(f.aop.front()->width(), f.ScrollBox1->width() - 60);
        f.Button_escClick();

        // The counterpart with three colours: everything fits, no scroll bar appears and the
        // panels keep their full width.
        TForm_kolory k(nullptr, kOferowane, clRed, false);
        k.show();
        QVERIFY(QTest::qWaitForWindowExposed(&k));
        QVERIFY(!k.ScrollBox1->verticalScrollBar()->isVisible());
        QCOMPARE(k.aop.front()->width(), k.ScrollBox1->width() - 40);
        k.Button_escClick();
    }

    void moreColoursTakesTheDialogsChoice_data()
    {
        QTest::addColumn<bool>("pyx");
        QTest::newRow("settings picker clears the custom colours") << false;
        QTest::newRow("grid picker keeps them") << true;
    }

    // Both rows go through the same checks; pyx selects which picker is opened. Qt keeps its
    // custom colours for the whole process, so two slots are noted before the pickers run and
    // compared again at the end.
    void moreColoursTakesTheDialogsChoice()
    {
        QFETCH(bool, pyx);
        // The user's own custom colour, as other Qt programs left it.
        const QColor inny(0x12, 0x34, 0x56);
        QColorDialog::setCustomColor(1, inny);
        const QColor nulty = QColorDialog::customColor(0);
        // Takes the common base of both pickers, so one action serves either of them.
        auto akcja = [](dialogi::OknoKolorow *f) {
            // Registered from inside the picker's own callback, because the colour dialog opens
            // during the click() below and blocks it until it is closed.
            naModalnym<QColorDialog>([](QColorDialog *d) {
                // The checks sit in a lambda of their own. If one fails, just this lambda is left,
                // and the code after it can still reject the colour dialog, so the click returns
                // and the test does not hang.
                const auto sprawdz = [d] {
                    QCOMPARE(d->currentColor(), qkolor(clYellow));
                    // The picker's start colour is offered in the first custom slot as well as
                    // being the dialog's current colour.
                    QCOMPARE(QColorDialog::customColor(0), qkolor(clYellow));
                    // The program's colours, never the user's.
                    QCOMPARE(QColorDialog::customColor(1), QColor(Qt::white));
                    d->setCurrentColor(QColor(1, 2, 3));
                    d->accept();
                };
                sprawdz();
                if (d->isVisible())
                    d->reject();
            });
            f->Button_wlasne->click();
            QCOMPARE(f->Panel_wybrany->text(), QStringLiteral("00010203"));
            // The colour taken from the dialog is not in the list, so no panel may stay marked.
            // The focus moves to the preview, and Return confirms what it shows.
            for (auto *p : f->aop)
                QVERIFY(p->text().isEmpty());
            QCOMPARE(f->focusWidget(), f->Panel_wybrany);
            QTest::keyClick(f, Qt::Key_Return);
        };
        TColor wynik;
        if (pyx) {
            naModalnymVDialog<TFkolory>(akcja);
            wynik = pyx_wybierz_kolor(nullptr, kOferowane, clYellow, true);
        } else {
            naModalnymVDialog<TForm_kolory>(akcja);
            wynik = wybierz_kolor(nullptr, kOferowane, clYellow, true);
        }
        // QColor(1, 2, 3) comes back with red in the highest of the three bytes, which gives
        // 0x010203.
        QCOMPARE(wynik, TColor(0x010203));
        // What Qt writes into the user's configuration at exit is the user's.
        QCOMPARE(QColorDialog::customColor(1), inny);
        QCOMPARE(QColorDialog::customColor(0), nulty);
    }
};

VIMO_QTEST(TForm_koloryTest)
#include "tform_kolory_qtest.moc"
