#include "vimo_qtest.h"
#include "modalne.h"
#include "tform_get_edit.h"
#include "okna_testowe.h"
#include "tform_info.h"

#include <tdm.h>

#include <tdm_types.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using vimo::dialogi::TForm_get_edit;
using vimo::dialogi::podaj_tekst;

using namespace vimo;

class TForm_get_editTest : public QObject
{
    Q_OBJECT
private slots:
    // The limits are 1 and 20 and the text starts empty, so OK is off from the start. Typing "a"
    // gives length 1 and turns it on; Backspace returns to 0 and turns it off again.
    void okFollowsMinimumAndErrorLineWaitsForEdit()
    {
        TForm_get_edit f(nullptr);
        f.ustaw(QStringLiteral("Podaj"), QString(), 1, 20);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(!f.Button_OK->isEnabled());
        // The text is too short already, but the error line stays hidden because the user has not
        // edited anything yet. After the Backspace below the same empty text does show it.
        QVERIFY(!f.Label_blad->isVisible());
        QTest::keyClick(f.Edit1, Qt::Key_A);
        QVERIFY(f.Button_OK->isEnabled());
        QTest::keyClick(f.Edit1, Qt::Key_Backspace);
        QVERIFY(!f.Button_OK->isEnabled());
        QVERIFY(f.Label_blad->isVisible());
        QCOMPARE(f.Label_blad->text(), QStringLiteral("Tekst za krótki, min. 1 zn."));
        QTest::keyClicks(f.Edit1, QStringLiteral("   "));
        QVERIFY(!f.Button_OK->isEnabled());  // blanks only count as nothing
    }

    // A "\r" in the prompt splits it over the two labels. The starting text is cut to the maximum:
    // 8 characters with a limit of 5 leave "abcde".
    void promptAndInitialText()
    {
        TForm_get_edit f(nullptr);
        f.ustaw(QStringLiteral("Wpisz\rnazwę"), QStringLiteral("abcdefgh"), 0, 5);
        QCOMPARE(f.windowTitle(), QStringLiteral("Wprowadź:"));
        QCOMPARE(f.Label1->text(), QStringLiteral("Wpisz"));
        QCOMPARE(f.Label2->text(), QStringLiteral("nazwę"));
        QCOMPARE(f.Edit1->text(), QStringLiteral("abcde"));
        QCOMPARE(f.Button_OK->text(), QStringLiteral("OK [Enter]"));
        QCOMPARE(f.Button_esc->text(), QStringLiteral("Anuluj [Esc]"));
    }

    // Blanks do not help to reach the minimum, yet they are not trimmed from the result: " x "
    // passes a minimum of 1 thanks to the "x" and comes back with both blanks.
    void confirmedTextAsTyped()
    {
        naModalnym<TForm_get_edit>([](TForm_get_edit *f) {
            QTest::keyClicks(f->Edit1, QStringLiteral(" x "));
            QTest::keyClick(f->Edit1, Qt::Key_Return);
        });
        refekt r;
        podaj_tekst(nullptr, QStringLiteral("Szukaj"), QString(), 1, 20, r);
        QVERIFY(r.ok);
        QCOMPARE(r.text, QStringLiteral(" x "));
    }

    void escLeavesNothing()
    {
        naModalnym<TForm_get_edit>([](TForm_get_edit *f) {
            QTest::keyClicks(f->Edit1, QStringLiteral("tekst"));
            QTest::keyClick(f->Edit1, Qt::Key_Escape);
        });
        refekt r;
        // An old value is put in first, so the empty text at the end proves that Esc clears the
        // field and does not merely leave it alone. Neither the initial "abc" nor the typed text
        // may come back.
        r.text = QStringLiteral("stare");
        podaj_tekst(nullptr, QStringLiteral("Szukaj"), QStringLiteral("abc"), 1, 20, r);
        QVERIFY(!r.ok);
        QVERIFY(r.text.isEmpty());
    }

    // A text that is kept (a declaration's description): Esc over it as it
    // came closes at once; over a change it asks "Zapisać zmiany?":
    // "Anuluj" stays with it, "Nie" gives nothing back, "Tak" confirms it.
    // A search text typed is dropped without a question.
    void escOverAKeptTextChangedAsks()
    {
        testing::OknaTestowe okna;
        dm().ustawOkna(&okna);
        // The program would otherwise keep a pointer to the local okna after the test. A failing
        // QCOMPARE returns early, so the reset sits in a guard, which also runs before okna is
        // destroyed because it is declared later.
        const auto bezOkien = qScopeGuard([] { dm().ustawOkna(nullptr); });
        const QStringList pytanie{QStringLiteral("Zapisać zmiany?")};
        QStringList przebieg;
        // Runs the dialog once over the text "opis" and returns the confirmed text. The minimum is
        // 0, so an empty text could be confirmed as well; "<nic>" keeps a refusal apart from that.
        // Both logs are cleared first, so each run is compared on its own.
        const auto podaj = [&](bool kept, std::function<void(TForm_get_edit *)> akcja) {
            przebieg.clear();
            okna.pytania.clear();
            naModalnym<TForm_get_edit>([&, akcja](TForm_get_edit *f) {
                akcja(f);
                // An action may leave the dialog open, for example when the question was answered
                // with "stay". Without this close podaj_tekst would not return and the test would
                // hang.
                if (f->isVisible())
                    f->zamknij(QDialog::Rejected);
            });
            refekt r;
            podaj_tekst(nullptr, QStringLiteral("Opis deklaracji"), QStringLiteral("opis"), 0, 60, r, kept);
            return r.ok ? r.text : QStringLiteral("<nic>");
        };
        // Notes the dialog's state for a later comparison in the test body. A QCOMPARE failing
        // inside the callback would leave just the callback, not the test.
        const auto stan = [&](TForm_get_edit *f) {
            przebieg << (f->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
        };
        // End moves the cursor behind "opis" and drops a selection, so the typing appends and
        // gives "opis nowy" instead of replacing the text.
        const auto dopisz = [](TForm_get_edit *f) {
            QTest::keyClick(f->Edit1, Qt::Key_End);
            QTest::keyClicks(f->Edit1, QStringLiteral(" nowy"));
        };

        QCOMPARE(podaj(true, [&](TForm_get_edit *f) {
                     QTest::keyClick(f->Edit1, Qt::Key_Escape);
                     stan(f);
                 }),
                 QStringLiteral("<nic>"));
        QCOMPARE(przebieg, QStringList{QStringLiteral("zamknięty")});
        QCOMPARE(okna.pytania, QStringList());

        // Two Esc presses in one run. Answer 3 keeps the dialog open with the changed text intact,
        // then answer 2 closes it and gives nothing back, so the question is logged twice.
        QCOMPARE(podaj(true, [&](TForm_get_edit *f) {
                     dopisz(f);
                     okna.odpowiedzi = {3};
                     QTest::keyClick(f->Edit1, Qt::Key_Escape);
                     stan(f);
                     przebieg << f->Edit1->text();
                     okna.odpowiedzi = {2};
                     QTest::keyClick(f->Edit1, Qt::Key_Escape);
                     stan(f);
                 }),
                 QStringLiteral("<nic>"));
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("opis nowy"), QStringLiteral("zamknięty")}));
        QCOMPARE(okna.pytania, (QStringList{pytanie.first(), pytanie.first()}));

        QCOMPARE(podaj(true, [&](TForm_get_edit *f) {
                     dopisz(f);
                     // Answer 1 turns Esc into a confirmation: the dialog closes and podaj_tekst
                     // reports ok with the changed text.
                     okna.odpowiedzi = {1};
                     QTest::keyClick(f->Edit1, Qt::Key_Escape);
                     stan(f);
                 }),
                 QStringLiteral("opis nowy"));
        QCOMPARE(przebieg, QStringList{QStringLiteral("zamknięty")});
        QCOMPARE(okna.pytania, pytanie);

        // The same change with kept set to false closes at the first Esc, and the list of
        // questions stays empty.
        QCOMPARE(podaj(false, [&](TForm_get_edit *f) {
                     dopisz(f);
                     QTest::keyClick(f->Edit1, Qt::Key_Escape);
                     stan(f);
                 }),
                 QStringLiteral("<nic>"));
        QCOMPARE(przebieg, QStringList{QStringLiteral("zamknięty")});
        QCOMPARE(okna.pytania, QStringList());
    }

    // The length is checked again when OK is clicked, not just through the button's state. One
    // character against a minimum of 2 brings up the warning box, and the dialog stays open after
    // it.
    void tooShortOkWarnsAndStays()
    {
        TForm_get_edit f(nullptr);
        f.ustaw(QStringLiteral("Podaj"), QStringLiteral("ab"), 2, 20);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.Edit1->setText(QStringLiteral("a"));
        f.Button_OK->setEnabled(true);  // reach the check behind the disabled button
        // The warning opens inside the click() below and blocks it, so the action that reads and
        // closes it has to be registered first.
        naModalnym<dialogi::TForm_info>([](dialogi::TForm_info *info) {
            QCOMPARE(info->Panel1->text(), QStringLiteral("UWAGA"));
            QCOMPARE(info->Label_info1->text(), QStringLiteral("Wprowadzono za krótki tekst"));
            QCOMPARE(info->Label_info2->text(), QStringLiteral("Minimum 2 zn."));
            QTest::keyClick(info, Qt::Key_Return);
        });
        f.Button_OK->click();
        QVERIFY(f.isVisible());
        QCOMPARE(f.klawisz, 27);
        f.close();
        QVERIFY(f.isVisible());  // no close but by its buttons
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the output of moc has to be included by
// hand after it.
VIMO_QTEST(TForm_get_editTest)
#include "tform_get_edit_qtest.moc"
