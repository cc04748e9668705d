/*
 * Drives the contractor editor and the contractor chooser with real key presses and window closes,
 * then checks the result in a temporary firm database. One connection is opened before the first
 * test and lent to the shared data module, and the tests use the same connection to read back what
 * a save wrote. Qt Test runs the slots in the order they are declared and they share that
 * database, so a row left by one test is there for the next. For this reason the later tests
 * compare row counts before and after, or look up their own row, instead of expecting an empty
 * table.
 */
#include "vimo_qtest.h"
#include "kontrahenci.h"
#include "tform_kon_edit.h"
#include "tform_kontr_wybor.h"
#include "zrzuty_testowe.h"
#include "odmowy_pokazane.h"

#include <bazy_testowe.h>
#include <okna_testowe.h>
#include "tdm.h"

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace vimo;
using namespace vimo::registers;

class KontrahenciTest : public QObject
{
    Q_OBJECT

    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
    // Members are destroyed in reverse order, so this connection goes before the temporary
    // database declared above it. Keep that order when adding members.
    db::Connection f;
    Tdm dm;

private slots:
    // Qt Test calls this once before the first test slot and cleanupTestCase once after the last,
    // so the connection is common to all the slots.
    void initTestCase()
    {
        f = baza.connect();
        // The data module holds a plain pointer, not a copy. The forms below are constructed
        // without a connection, so this must be set before the first of them is used.
        dm.FBCONNf = &f;
        // This login is what the first test expects in the KTO column of the saved row.
        login_operatora = QStringLiteral("ADM");
    }
    void cleanupTestCase() { dm.FBCONNf = nullptr; }

    // A name or address past the column's 50 is marked while typed and
    // refused on save with its reason, nothing saved; shortened, it is
    // saved as shown.
    void aLongNameIsMarkedAndRefusedUntilShortened()
    {
        TForm_kon_edit e(nullptr);
        rkontr k;
        // An id of -1 means a contractor not yet in the table: the window is titled "Nowy
        // kontrahent" and the save inserts a row.
        k.id = -1;
        k.logo = QStringLiteral("DLUGI");
        k.nip = QStringLiteral("7250000016");
        e.ustaw(k);
        QCOMPARE(e.windowTitle(), QStringLiteral("Nowy kontrahent"));
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        // Cut to 55 characters the text ends in "Sp. J", five past the limit. Its 50th character
        // is the space after "Synowie", which is why the shortened name is trimmed further down
        // and comes to 49.
        const QString nazwa = QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe Łąka i Synowie Sp. J. Kowal").left(55);
        QCOMPARE(nazwa.size(), 55);
        e.Edit_nazwa->setFocus();
        e.Edit_nazwa->setText(nazwa.left(50));
        QVERIFY(!e.Label_za_dluga_nazwa->isVisible());
        // Moves the cursor to the end without selecting, so the five typed characters are appended
        // to the 50 already there. The marker then shows the excess, 55 - 50 = 5.
        e.Edit_nazwa->end(false);
        QTest::keyClicks(e.Edit_nazwa, nazwa.mid(50));
        QVERIFY(e.Label_za_dluga_nazwa->isVisible());
        QCOMPARE(e.Label_za_dluga_nazwa->text(), QStringLiteral("za długa (5)"));
        QVERIFY(!e.Label_za_dlugi_adres->isVisible());
        e.Edit_adres->setText(QString(52, u'A'));
        QCOMPARE(e.Label_za_dlugi_adres->text(), QStringLiteral("za długi (2)"));
        // MK and VAT_RR exclude each other; RO stays as ticked.
        e.CB_GTU_MK->setChecked(true);
        // Ticking this box has to clear MK, which was ticked just before. The saved row confirms
        // the result with G_VAT_RR = 1.
        e.CB_GTU_VAT_RR->setChecked(true);
        QVERIFY(!e.CB_GTU_MK->isChecked());
        e.CB_GTU_RO->setChecked(true);
        vimo::testing::zrzutOkna(&e, "kontrahent_edycja");
        const size_t przed = f.query("SELECT id FROM kontrahenci").size();
        {
            // Records the refusals shown while it is in scope, each as "reason/text of the field".
            // The later comparison of two entries relies on one recorder covering both attempts.
            testing::PudloOdmow odmowy;
            QTest::keyClick(e.Edit_nazwa, Qt::Key_PageDown);
            // Both fields are too long at this point, but just the name is reported: the check
            // stops at the first bad field. The address gets its turn after the name has been
            // shortened.
            QCOMPARE(odmowy.pokazane, QStringList{QStringLiteral("Najwyżej 50 znaków/") + nazwa});
            QVERIFY(e.Edit_nazwa->hasFocus());
            QCOMPARE(e.Edit_nazwa->text(), nazwa);
            QCOMPARE(f.query("SELECT id FROM kontrahenci").size(), przed);
            e.Edit_nazwa->setText(nazwa.left(50).trimmed());
            QTest::keyClick(e.Edit_nazwa, Qt::Key_PageDown);
            QCOMPARE(odmowy.pokazane.size(), 2);
            QCOMPARE(odmowy.pokazane.last(), QStringLiteral("Najwyżej 50 znaków/") + QString(52, u'A'));
            QVERIFY(e.Edit_adres->hasFocus());
            QCOMPARE(f.query("SELECT id FROM kontrahenci").size(), przed);
            QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
        }
        // Exactly 50 characters is the longest value accepted, so this time PgDn saves.
        e.Edit_adres->setText(QString(50, u'A'));
        QTest::keyClick(e.Edit_adres, Qt::Key_PageDown);
        // After a successful save idk holds the id of the row, and the query below uses it to find
        // that row.
        QVERIFY(e.idk > 0);
        const db::QueryResult r = f.query("SELECT nazwa, adres, g_ro, g_imp, g_vat_rr, g_mk, skasowany, kto FROM"
                                          " kontrahenci WHERE id=?", db::Params{e.idk});
        QCOMPARE(r.size(), size_t(1));
        QCOMPARE(QString::fromStdString(r.at(0, "NAZWA").toString()), nazwa.left(50).trimmed());
        QCOMPARE(QString::fromStdString(r.at(0, "ADRES").toString()).size(), 50);
        QCOMPARE(r.at(0, "G_RO").toInt64(), 1);
        QCOMPARE(r.at(0, "G_IMP").toInt64(), 0);
        QCOMPARE(r.at(0, "G_VAT_RR").toInt64(), 1);
        QCOMPARE(QString::fromStdString(r.at(0, "SKASOWANY").toString()).trimmed(), QStringLiteral("N"));
        QCOMPARE(QString::fromStdString(r.at(0, "KTO").toString()).trimmed(), QStringLiteral("ADM"));

        // Edited again: the same row is updated, and the chooser finds it
        // by "PL" + digits although it is stored without the prefix.
        rkontr k2;
        // Passing the id of the saved row makes this an update. The count of 1 further down proves
        // that no second row was inserted, and it holds because this test runs first on an empty
        // table.
        k2.id = e.idk;
        k2.logo = QStringLiteral("DLUGI");
        k2.nazwa = QStringLiteral("Łąka i Synowie");
        k2.nip = QStringLiteral("725-000-00-16");
        const refekt z = zapisz_kontrahenta(f, k2, login_operatora);
        QVERIFY2(z.ok, qPrintable(z.text));
        QCOMPARE(z.id, e.idk);
        QCOMPARE(f.query("SELECT id FROM kontrahenci").size(), size_t(1));
        QWidget host;
        // The chooser and the line edit are children of host, which deletes them when it goes out
        // of scope.
        auto *w = new registers::TForm_kontr_wybor(&host);
        auto *dalej = new QLineEdit(&host);
        w->skocz_do = dalej;
        host.resize(700, 140);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        w->Edit_NIP->setFocus();
        QTest::keyClicks(w->Edit_NIP, QStringLiteral("PL7250000016"));
        // Leaving the field with Tab starts the search. The number was saved with hyphens as
        // 725-000-00-16 and is typed here as PL7250000016, so the match has to ignore both the
        // hyphens and the prefix.
        QTest::keyClick(w->Edit_NIP, Qt::Key_Tab);
        QCOMPARE(w->Edit_nazwa->text(), QStringLiteral("Łąka i Synowie"));
        QCOMPARE(dm.kontrahent.id, e.idk);
        vimo::testing::zrzutOkna(&host, "wybor_kontrahenta");
    }

    // A Polish NIP or REGON the check refuses (a wrong check digit, a
    // wrong length) is refused at PgDn with its reason beside its field,
    // the focus on it, nothing written; another country's number keeps its
    // own form. Mended, the contractor is saved as typed, and read back.
    void aNipOrRegonWithAWrongCheckDigitIsRefusedAtTheSave()
    {
        // Each case gives the numbers typed, the refusal expected and the mended value. For NIP
        // 123456321 the weighted sum is 118, and 118 mod 11 = 8, so 1234563218 passes and
        // 1234563219 does not. For REGON 12345678 the sum is 192, and 192 mod 11 = 5, so the
        // number ending in 5 passes and the one ending in 6 does not. Two empty numbers are
        // accepted.
        const struct
        {
            const char *nip, *regon;
            const char *odmowa; // "reason/text", nullptr: saved at once
            const char *pole, *poprawiony;
        } przypadki[] = {
            {"1234563219", "", "Nieprawidłowy NIP: błędna cyfra kontrolna/1234563219", "Edit_nip", "1234563218"},
            {"PL 123-456-3219", "", "Nieprawidłowy NIP: błędna cyfra kontrolna/PL 123-456-3219", "Edit_nip",
             "PL1234563218"},
            {"123456321", "", "NIP musi mieć 10 cyfr (wpisano 9)/123456321", "Edit_nip", "123-456-32-18"},
            {"1234563218", "123456786", "Nieprawidłowy REGON: błędna cyfra kontrolna/123456786", "Edit_regon",
             "123456785"},
            {"DE123456789", "12345678512347", nullptr, nullptr, nullptr},
            {"", "", nullptr, nullptr, nullptr},
        };
        int n = 0;
        for (const auto &p : przypadki) {
            const QString gdzie = QString::fromUtf8(p.nip) + u'|' + QString::fromUtf8(p.regon);
            TForm_kon_edit e(nullptr);
            rkontr k;
            k.id = -1;
            // The counter gives each case its own LOGO, NUMER1 to NUMER6.
            k.logo = QStringLiteral("NUMER") + QString::number(++n);
            k.nazwa = QStringLiteral("Kowal i Syn");
            e.ustaw(k);
            e.show();
            e.activateWindow();
            // A widget reports focus only while its window is active, so the focus checks below
            // need the form activated, not just shown.
            QVERIFY2(QTest::qWaitForWindowActive(&e), qPrintable(gdzie));
            e.Edit_nip->setText(QString::fromUtf8(p.nip));
            e.Edit_regon->setText(QString::fromUtf8(p.regon));
            // The focus starts in the name field, so finding it later in the NIP or REGON field
            // proves that the refusal moved it there.
            e.Edit_nazwa->setFocus();
            QTRY_VERIFY2(e.Edit_nazwa->hasFocus(), qPrintable(gdzie));
            const size_t przed = f.query("SELECT id FROM kontrahenci").size();
            // These are the values expected in the database. In a refused case the one belonging
            // to the refused field is replaced by the mended text, hyphens included, because the
            // number is stored as typed.
            QString nip = QString::fromUtf8(p.nip), regon = QString::fromUtf8(p.regon);
            if (p.odmowa) {
                testing::PudloOdmow odmowy;
                QTest::keyClick(e.Edit_nazwa, Qt::Key_PageDown);
                QCOMPARE(odmowy.pokazane, QStringList{QString::fromUtf8(p.odmowa)});
                QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(gdzie + odmowy.niewidoczne.join(u'|')));
                QVERIFY2(e.isVisible(), qPrintable(gdzie));
                QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(p.pole));
                QCOMPARE(f.query("SELECT id FROM kontrahenci").size(), przed);
                (QLatin1String(p.pole) == QLatin1String("Edit_nip") ? nip : regon) = QString::fromUtf8(p.poprawiony);
                // The mended number is typed into whichever field the refusal left focused.
                // Selecting the old text first makes the typing replace it instead of adding to
                // it.
                auto *pole = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                pole->selectAll();
                QTest::keyClicks(pole, QString::fromUtf8(p.poprawiony));
                QTest::keyClick(pole, Qt::Key_PageDown);
                // Still one refusal, the first: the second PgDn was accepted without another
                // message.
                QCOMPARE(odmowy.pokazane.size(), 1);
            } else {
                QTest::keyClick(e.Edit_nazwa, Qt::Key_PageDown);
            }
            QVERIFY2(!e.isVisible(), qPrintable(gdzie));
            QVERIFY2(e.idk > 0, qPrintable(gdzie));
            const db::QueryResult r = f.query("SELECT nip, regon FROM kontrahenci WHERE id=?", db::Params{e.idk});
            QCOMPARE(r.size(), size_t(1));
            QCOMPARE(QString::fromStdString(r.at(0, "NIP").toString()).trimmed(), nip);
            QCOMPARE(QString::fromStdString(r.at(0, "REGON").toString()).trimmed(), regon);
            f.execute("DELETE FROM kontrahenci WHERE id=?", db::Params{e.idk});
        }
        // The save itself refuses it too, whoever calls it.
        rkontr k;
        k.logo = QStringLiteral("BEZOKNA");
        k.nazwa = QStringLiteral("Kowal");
        k.nip = QStringLiteral("1234563219");
        // No form is involved here, so the result carries the bare reason, without the "/text"
        // part that the recorder adds for a field.
        const refekt r = zapisz_kontrahenta(f, k, login_operatora);
        QVERIFY(!r.ok);
        QCOMPARE(r.text, QStringLiteral("Nieprawidłowy NIP: błędna cyfra kontrolna"));
        QVERIFY(f.query("SELECT id FROM kontrahenci WHERE logo='BEZOKNA'").empty());
    }

    // The title bar's close box and Alt+F4 (the window system's close)
    // do what Esc does: a form left as filled closes; a changed one asks
    // "Zapisać zmiany?", and "Tak" saves it, a refused NIP keeping it open.
    void theWindowsCloseAsksAsEscDoes()
    {
        vimo::testing::NagraneOkna okna;
        dm.ustawOkna(&okna);
        // QVERIFY and QCOMPARE leave the function on failure, so the recorder is unhooked by a
        // deleter, not by a last line. This guard is declared after okna and therefore runs before
        // okna is destroyed, so dm never keeps a pointer to a dead object.
        const std::unique_ptr<Tdm, void (*)(Tdm *)> zdejmij(&dm, [](Tdm *d) { d->ustawOkna(nullptr); });
        rkontr k;
        k.id = -1;
        k.logo = QStringLiteral("ZAMYKANY");
        k.nazwa = QStringLiteral("Kowal");
        {
            // An untouched form closes without a question, and idk stays 0 because nothing was
            // saved.
            TForm_kon_edit e(nullptr);
            e.ustaw(k);
            e.show();
            QVERIFY(QTest::qWaitForWindowExposed(&e));
            e.windowHandle()->close();
            QVERIFY(!e.isVisible());
            QCOMPARE(e.idk, 0);
            QCOMPARE(okna.pytania, QStringList());
        }
        TForm_kon_edit e(nullptr);
        e.ustaw(k);
        e.show();
        e.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&e));
        e.Edit_nip->setText(QStringLiteral("1234563219"));
        // "Anuluj": back to the form; "Tak" with the NIP refused: still there
        okna.odpowiedzi = {3, 1};
        {
            testing::PudloOdmow odmowy;
            // The first close takes answer 3 and returns to the form. The second takes answer 1
            // and tries to save, which the wrong check digit stops. That makes two questions but a
            // single refusal.
            e.windowHandle()->close();
            QVERIFY(e.isVisible());
            e.windowHandle()->close();
            QVERIFY(e.isVisible());
            QCOMPARE(odmowy.pokazane,
                     QStringList{QStringLiteral("Nieprawidłowy NIP: błędna cyfra kontrolna/1234563219")});
        }
        QCOMPARE(okna.pytania, (QStringList{QStringLiteral("Zapisać zmiany?"), QStringLiteral("Zapisać zmiany?")}));
        QVERIFY(f.query("SELECT id FROM kontrahenci WHERE logo='ZAMYKANY'").empty());
        e.Edit_nip->setText(QStringLiteral("1234563218"));
        okna.odpowiedzi = {1};
        e.windowHandle()->close();
        QVERIFY(!e.isVisible());
        QVERIFY(e.idk > 0);
        QCOMPARE(QString::fromStdString(
                     f.queryValue("SELECT TRIM(nip) FROM kontrahenci WHERE id=?", db::Params{e.idk}).toString()),
                 QStringLiteral("1234563218"));
        f.execute("DELETE FROM kontrahenci WHERE id=?", db::Params{e.idk});
    }

    // LOGO is checked before NAZWA, so an empty record reports LOGO first. Deleting keeps the row
    // and sets SKASOWANY to "T", which is why the row can still be queried by its id afterwards.
    void emptyLogoOrNameIsRefusedAndDeleteMarksTheRow()
    {
        rkontr k;
        QCOMPARE(brak_pola(k), QStringLiteral("Pole \"LOGO\" nie może być puste"));
        k.logo = QStringLiteral("X");
        QCOMPARE(brak_pola(k), QStringLiteral("Pole \"NAZWA\" nie może być puste"));
        k.nazwa = QStringLiteral("X sp. z o.o.");
        QVERIFY(brak_pola(k).isEmpty());
        const refekt r = zapisz_kontrahenta(f, k, login_operatora);
        QVERIFY(r.ok);
        QVERIFY(skasuj_kontrahenta(f, r.id, login_operatora).ok);
        QCOMPARE(QString::fromStdString(f.query("SELECT skasowany FROM kontrahenci WHERE id=?", db::Params{r.id})
                                            .at(0, "SKASOWANY")
                                            .toString())
                     .trimmed(),
                 QStringLiteral("T"));
        QCOMPARE(znak_za_dlugi(QString(50, u'x'), false), QString());
    }

    // A save the database refuses (another station holds the contractor)
    // keeps the editor with the name typed and says why; once the station
    // lets go, PgDn again saves it.
    void aRefusedSaveKeepsTheEditor()
    {
        vimo::testing::NagraneOkna okna;
        dm.ustawOkna(&okna);
        const std::unique_ptr<Tdm, void (*)(Tdm *)> zdejmij(&dm, [](Tdm *d) { d->ustawOkna(nullptr); });
        rkontr k;
        k.id = -1;
        k.logo = QStringLiteral("BLOKADA");
        k.nazwa = QStringLiteral("Kowal");
        // The row is saved and committed first so that the second connection can see it and lock
        // it. Its id then goes into k, which makes the editor update it.
        const refekt r = zapisz_kontrahenta(f, k, login_operatora);
        QVERIFY(r.ok);
        k.id = r.id;
        const auto wBazie = [&] {
            return QString::fromStdString(
                f.queryValue("SELECT TRIM(nazwa) FROM kontrahenci WHERE id=?", db::Params{r.id}).toString());
        };
        TForm_kon_edit e(nullptr);
        e.ustaw(k);
        e.show();
        e.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&e));
        e.Edit_nazwa->setFocus();
        e.Edit_nazwa->end(false);
        QTest::keyClicks(e.Edit_nazwa, QStringLiteral(" i Syn"));
        db::Connection druga = baza.connect();
        // The lock lasts as long as this transaction. It belongs to a second connection because a
        // lock held by f's own work would not stand for another station.
        auto blokada = std::make_unique<db::Transaction>(druga);
        blokada->query("SELECT * FROM kontrahenci WHERE id=" + std::to_string(r.id) + " WITH LOCK");
        QTest::keyClick(e.Edit_nazwa, Qt::Key_PageDown);
        QVERIFY(e.isVisible());
        QCOMPARE(e.Edit_nazwa->text(), QStringLiteral("Kowal i Syn"));
        QCOMPARE(okna.boxy.size(), 1);
        // Only the start of the message is compared, since what follows the last bar comes from
        // the database.
        QVERIFY2(okna.boxy.front().startsWith(QStringLiteral("BŁĄD|Zapis danych napotkał błąd:|")),
                 qPrintable(okna.boxy.front()));
        blokada->commit();
        // Read after the lock is gone: the old name shows that the refused save left nothing
        // behind, even though the editor still displays the new one.
        QCOMPARE(wBazie(), QStringLiteral("Kowal"));
        QTest::keyClick(e.Edit_nazwa, Qt::Key_PageDown);
        QVERIFY(!e.isVisible());
        // The id is unchanged, so the retry updated the locked row and did not insert another.
        QCOMPARE(e.idk, r.id);
        QCOMPARE(wBazie(), QStringLiteral("Kowal i Syn"));
        f.execute("DELETE FROM kontrahenci WHERE id=?", db::Params{r.id});
    }
};

VIMO_QTEST(KontrahenciTest)
#include "kontrahenci_qtest.moc"
