/*
 * Drives the settings dialog through clicks and key presses, then reads the settings back with
 * danebazy_czytaj to see what was really stored. Each case builds its own KluczTestowy and
 * BazaImportu before the form. b.okna stands in for the message boxes: it records the questions in
 * pytania and answers them from odpowiedzi, where 1 is "Tak", 2 is "Nie" and 3 is "Anuluj". An
 * answer has to be queued before the key press that raises the question.
 */
#include "baza_importu.h"

#include <tform_mag_cfg.h>
#include <zrodla_importu.h>

#include <edytor_sciezki.h>
#include <klucz_testowy.h>
#include <vimo_qtest.h>
#include <vimo/db/db.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace vimo;
using namespace vimo::import;
using vimo::testy::BazaImportu;

// QTest runs each private slot as a separate test. Q_OBJECT in a .cpp needs the .moc included at
// the end of the file.
class TForm_mag_cgfTest : public QObject
{
    Q_OBJECT
private slots:
    void applyKeepsTheDialogOpenAndEscSavesNothing()
    {
        KluczTestowy klucz;
        BazaImportu b;
        TForm_mag_cgf f(nullptr);
        f.wypelnij(danebazy_czytaj());
        f.show();
        // Nothing is saved yet, so the form opens on the default source, typ 1, with the login and
        // password edits locked.
        QVERIFY(f.RadioButton1->isChecked());
        QVERIFY(!f.Edit2->isEnabled());
        QVERIFY(!f.Edit3->isEnabled());
        QCOMPARE(f.Edit3->echoMode(), QLineEdit::Password);
        f.CheckBox_haslo->click();
        QVERIFY(f.Edit3->isEnabled());
        f.Edit3->setText(QStringLiteral("nowe"));
        f.RadioButton2->click();
        // The box not chosen keeps its title in full colour; what is in it waits.
        QVERIFY(f.GroupBox1->isEnabled() && !f.Edit1->isEnabled() && !f.Button_test->isEnabled());
        QVERIFY(f.GroupBox2->isEnabled() && f.FNedit->isEnabled());
        QVERIFY(!f.FNedit_jpk->isEnabled());
        // chosen again, the password edit follows its box as before
        f.RadioButton1->click();
        // CheckBox_haslo is still ticked, so Edit3 unlocks again with the source; Edit2 stays
        // locked because nothing unlocked it before.
        QVERIFY(f.Edit1->isEnabled() && f.Edit3->isEnabled() && !f.Edit2->isEnabled());
        f.RadioButton2->click();
        f.Button_zast->click();
        QVERIFY(f.isVisible());
        QCOMPARE(danebazy_czytaj().typ, 2);
        // The password was typed under source 1 and is written although source 2 is now chosen.
        QCOMPARE(danebazy_czytaj().password, QStringLiteral("nowe"));

        // what was applied is no change to ask about at Esc
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QCOMPARE(b.okna.pytania, QStringList());
        // The same form is shown again without wypelnij, so it still holds typ 2 as applied.
        // Choosing source 3 is then a real change, and "Nie" must leave typ at 2.
        f.show();
        f.RadioButton3->click();
        b.okna.odpowiedzi = {2};
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QCOMPARE(b.okna.pytania, QStringList{QStringLiteral("Zapisać zmiany?")});
        QCOMPARE(danebazy_czytaj().typ, 2);
    }

    // Esc over the settings as they opened closes without a question; over
    // a path typed it asks "Zapisać zmiany?": "Anuluj" stays with the text,
    // "Nie" writes nothing, "Tak" writes as "Zastosuj i zamknij" does. A
    // write that fails (another station holds the settings) keeps the dialog
    // with what was typed; once the station lets go, the same save writes.
    void escOverChangedSettingsAsksToSaveThem()
    {
        KluczTestowy klucz;
        BazaImportu b;
        const QStringList pytanie{QStringLiteral("Zapisać zmiany?")};
        // Expected paths are built from the stored one, so the test does not depend on what the
        // default path is.
        const QString bazaNaWejsciu = danebazy_czytaj().baza;
        const auto otworz = [&](TForm_mag_cgf &f) {
            f.wypelnij(danebazy_czytaj());
            f.show();
            f.activateWindow();
            f.Edit1->setFocus();
            // End drops any selection and puts the cursor after the last character, so the typed
            // suffix is appended instead of replacing the path.
            QTest::keyClick(f.Edit1, Qt::Key_End);
        };
        {
            TForm_mag_cgf f(nullptr);
            otworz(f);
            // The key goes to the focused edit, not to the form, so this also proves that Esc
            // works from inside a field.
            QTest::keyClick(f.Edit1, Qt::Key_Escape);
            QVERIFY(!f.isVisible());
            QCOMPARE(b.okna.pytania, QStringList());
        }
        {
            TForm_mag_cgf f(nullptr);
            otworz(f);
            QTest::keyClicks(f.Edit1, QStringLiteral(".nowa"));
            b.okna.odpowiedzi = {3};
            QTest::keyClick(f.Edit1, Qt::Key_Escape);
            QVERIFY(f.isVisible());
            QCOMPARE(f.Edit1->text(), bazaNaWejsciu + QStringLiteral(".nowa"));
            b.okna.odpowiedzi = {2};
            QTest::keyClick(f.Edit1, Qt::Key_Escape);
            QVERIFY(!f.isVisible());
            // Two entries, as both Esc presses asked: "Anuluj" left the text unsaved, so the
            // second press found the same change.
            QCOMPARE(b.okna.pytania, (QStringList{pytanie.first(), pytanie.first()}));
            QCOMPARE(danebazy_czytaj().baza, bazaNaWejsciu);
        }
        {
            // The record outlives the form, so the two questions of the block above are cleared
            // before this one is counted.
            b.okna.pytania.clear();
            TForm_mag_cgf f(nullptr);
            otworz(f);
            QTest::keyClicks(f.Edit1, QStringLiteral(".tak"));
            b.okna.odpowiedzi = {1};
            QTest::keyClick(f.Edit1, Qt::Key_Escape);
            QVERIFY(!f.isVisible());
            QCOMPARE(b.okna.pytania, pytanie);
            QCOMPARE(danebazy_czytaj().baza, bazaNaWejsciu + QStringLiteral(".tak"));
        }
        {
            b.okna.pytania.clear();
            TForm_mag_cgf f(nullptr);
            otworz(f);
            QTest::keyClicks(f.Edit1, QStringLiteral(".druga"));
            // A second connection plays the other station. WITH LOCK holds the rows until its
            // transaction ends, so the save below cannot write them.
            db::Connection druga = b.glowna.connect();
            auto blokada = std::make_unique<db::Transaction>(druga);
            blokada->query("SELECT * FROM konfiguracja_qx WITH LOCK");
            // Cleared so that a box found below can only come from the failed save.
            b.okna.boxy.clear();
            b.okna.odpowiedzi = {1};
            QTest::keyClick(f.Edit1, Qt::Key_Escape);
            QVERIFY(f.isVisible());
            QCOMPARE(f.Edit1->text(), bazaNaWejsciu + QStringLiteral(".tak.druga"));
            QVERIFY(!b.okna.boxy.isEmpty());
            blokada->commit();
            // The failed save left nothing behind: the path is still the ".tak" one from the block
            // above.
            QCOMPARE(danebazy_czytaj().baza, bazaNaWejsciu + QStringLiteral(".tak"));
            f.Button_OK->click();
            QVERIFY(!f.isVisible());
            QCOMPARE(danebazy_czytaj().baza, bazaNaWejsciu + QStringLiteral(".tak.druga"));
        }
    }

    void theTestShowsItsOutcomeAndAnEditHidesIt()
    {
        KluczTestowy klucz;
        BazaImportu b;
        TForm_mag_cgf f(nullptr);
        // Port 1 on the local machine stands for a server that does not answer, so the test needs
        // no real one.
        f.Edit1->setText(QStringLiteral("127.0.0.1/1:/nie/ma.fdb"));
        f.show();
        f.Button_test->click();
        QVERIFY(!f.Label_error->isHidden());
        // In Polish and whole; the server's own text is the tooltip's detail.
        QVERIFY2(f.Label_error->text().startsWith(QStringLiteral("Błąd połączenia z bazą: Brak połączenia z serwerem")),
                 qPrintable(f.Label_error->text()));
        QVERIFY(!f.Label_error->text().contains(u'['));
        QVERIFY(f.Label_error->toolTip().startsWith(u'['));
        QVERIFY(f.Label_error->styleSheet().contains(QStringLiteral("red")));
        // setText emits textChanged but not textEdited, so the label must hide on a change made by
        // code too.
        f.Edit1->setText(QStringLiteral("inna"));
        QVERIFY(f.Label_error->isHidden());
        // Saving does not depend on a passed connection test: "inna" is stored as typed.
        f.Button_OK->click();
        QVERIFY(!f.isVisible());
        QCOMPARE(danebazy_czytaj().baza, QStringLiteral("inna"));
    }
};
VIMO_QTEST(TForm_mag_cgfTest)

#include "tform_mag_cfg_qtest.moc"
