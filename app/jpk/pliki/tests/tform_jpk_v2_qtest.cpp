// The JPK manager docked on its own (no main window): opening an empty
// month, generating and saving the first filing through the preview, the
// buttons by status, the description, and Esc handing back.

#include "vimo_qtest.h"

#include <tform_jpk_v2.h>

#include <bazy_testowe.h>
#include <dbgrid.h>
#include <globalne_testowe.h>
#include <modalne.h>
#include <modalne_vdialog.h>
#include <edytor_sciezki.h>
#include <tform_getfile.h>
#include <okna_testowe.h>
#include <tdm.h>
#include <tform_conowego.h>
#include <tform_upo_nieprzyjete.h>
#include <tform_empty.h>
#include <tform_mce.h>
#include <tform_taknie.h>
#include <tekst_widoczny.h>
#include <upo_wiersza.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSpinBox>
#include <QPushButton>
#include <QTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using vimo::dialogi::TForm_conowego;
using vimo::dialogi::TForm_taknie;

using namespace vimo;
using namespace vimo::jpk;

// Qt Test runs the private slots with init() before and cleanup() after each test function and
// each data row, so a test starts from a fresh temporary database and data module. A test
// registers its answer to a modal window first and then presses the button that opens it, because
// the button's handler does not return until the window is closed.
class ManagerJpkV2 : public QObject
{
    Q_OBJECT
private:
    // Kept as a pointer so that init() can build a new database for each test and cleanup() can
    // drop it before the next one.
    std::unique_ptr<db::testing::TempDatabase> baza;
    db::Connection f;
    std::unique_ptr<Tdm> dm;
    // Stands in for the program's message boxes. The tests read each box from okna.boxy as one
    // string with its parts joined by "|", for example "Komunikat|Funkcja aktywna od 2017r.|".
    vimo::testing::NagraneOkna okna;

private slots:
    // The order matters: the connection comes from the temporary database, the global login data
    // are set from that same database, and the data module is then given the address of the open
    // connection.
    void init()
    {
        baza = std::make_unique<db::testing::TempDatabase>(vimo::testing::opcjeBazyFirmy());
        f = baza->connect();
        vimo::testing::ustawGlobalneLogowania(*baza);
        dm = std::make_unique<Tdm>();
        // The data module gets a plain pointer to the member connection, so cleanup() takes it
        // away again before the connection is closed.
        dm->FBCONNf = &f;
        dm->ustawOkna(&okna);
        dm->firma.id = 2;
        dm->firma.rodzaj = 1;
        dm->firma.nazwa = QStringLiteral("Przykład Sp. z o.o.");
        dm->firma.dane_listy.nip = QStringLiteral("5260250274");
        dm->firma.id_us = 1471;
        dm->firma.email = QStringLiteral("biuro@example.com");
        // The work period is a global. A test that needs another year sets it itself, and this
        // line puts 2021 back for the next one.
        okres.rok = 2021;
    }
    // Undoes init() from the outside in: the borrowed pointers are cleared, the data module goes,
    // then the connection is closed, and the database it was opened on goes last.
    void cleanup()
    {
        dm->ustawOkna(nullptr);
        dm->FBCONNf = nullptr;
        dm.reset();
        f.close();
        baza.reset();
    }

    // Takes one window through a whole sequence, so later steps rest on earlier ones: the version
    // saved by F4 is the one overwritten, described and then refused by the trigger.
    void pustyMiesiacGenerujZapiszIOpis()
    {
        // The 3 is the month. Together with the work year 2021 from init() it gives the label
        // "Marzec 2021r." checked below.
        TForm_JPK_v2 *e = show_jpk_manager(nullptr, nullptr, 3, QStringLiteral("VAT"), -1);
        QVERIFY(e);
        // The receiver is attached while the window is open, so that the result handed back on Esc
        // can be picked up at the end of the test.
        dialogi::OdbiorWyniku odbior(e);
        QVERIFY(QTest::qWaitForWindowExposed(e));
        QCOMPARE(e->Label_okres->text(), QStringLiteral("JPK_VAT za Marzec 2021r."));
        QCOMPARE(e->Label_last->text(), QStringLiteral("UWAGA: brak zapisów w rejestrach."));
        // A month without filings still lists one record: the empty version with purpose
        // "Złożenie" and status "Pusta", which F4 then fills.
        QCOMPARE(e->CDS.recordCount(), 1);
        // findChildren() searches at all depths, so the 24 counts the labels nested in inner
        // panels too. A label added to this panel changes the number.
        const auto etykiety = e->Panel_przeglad->findChildren<QLabel *>();
        QCOMPARE(etykiety.size(), 24);
        QCOMPARE(std::count_if(etykiety.begin(), etykiety.end(),
                               [](QLabel *l) { return l->text() == QStringLiteral("Tabela powyżej"); }),
                 1);
        QCOMPARE(e->CDS.fieldByName("CEL_TEXT").asString(), QStringLiteral("Złożenie"));
        QCOMPARE(e->CDS.fieldByName("STATUS_TEXT").asString(), QStringLiteral("Pusta"));
        QVERIFY(e->Button_F4->isEnabled());
        QVERIFY(!e->Button_view->isEnabled());
        QVERIFY(!e->Button_edek->isEnabled());

        // the first filing is saved from the preview without a question
        naModalnym<TForm_conowego>([](TForm_conowego *p) {
            // The caption tells the preview from the other uses of this form: the list of doubtful
            // dates is a TForm_conowego as well.
            QCOMPARE(p->Button_OK->text(), QStringLiteral("Zapisz [PgDn]"));
            QVERIFY(p->RichEdit1->toPlainText().contains(QStringLiteral("JPK_VAT (3)")));
            p->Button_OK->click();
        });
        // the form has the keys before its grid
        QTest::keyClick(e->Grid, Qt::Key_F4);
        // Saving turns the empty version into a saved one and adds a new empty one after it, so
        // the count goes from 1 to 2. Index 0 now has status 4, and index 1 is the next filing
        // with cel 1.
        QCOMPARE(e->CDS.recordCount(), 2);
        QCOMPARE(e->wersje()[0].status, 4);
        QCOMPARE(e->wersje()[0].verdekl, 3);
        QCOMPARE(e->wersje()[1].cel, 1);
        // The cursor has to stay on the version just saved, since the view and e-filing buttons
        // follow the current row.
        QCOMPARE(e->CDS.position(), 0);
        QVERIFY(e->Button_view->isEnabled());
        QVERIFY(e->Button_edek->isEnabled());

        // overwriting asks first; "Nie zapisuj" keeps the saved text
        const QString przed = QString::fromUtf8(f.queryValue("SELECT tekst FROM jpk WHERE cel = 0").toString());
        // Both answers are registered before the button is pressed, because Button_F4Click() goes
        // through the preview and the question before it returns.
        naModalnym<TForm_conowego>([](TForm_conowego *p) { p->Button_OK->click(); });
        naModalnym<TForm_taknie>([](TForm_taknie *t) { QTest::keyClick(t, Qt::Key_Escape); });
        e->Button_F4Click();
        QCOMPARE(QString::fromUtf8(f.queryValue("SELECT tekst FROM jpk WHERE cel = 0").toString()), przed);
        QCOMPARE(e->CDS.recordCount(), 2);

        naModalnym<dialogi::TForm_empty>([](dialogi::TForm_empty *d) {
            // The spaces around the word are there to be trimmed: the version's description must
            // come back as "pierwszy".
            d->findChild<QLineEdit *>()->setText(QStringLiteral("  pierwszy  "));
            d->Button_OK->click();
        });
        e->Button_opisClick();
        QCOMPARE(e->wersje()[0].opis, QStringLiteral("pierwszy"));

        // A description the database refuses keeps the dialog with the text
        // typed; once it takes it, OK saves.
        f.execute("CREATE EXCEPTION test_opis 'zapis opisu'");
        // While this trigger exists every UPDATE of the jpk table fails, which makes the database
        // itself refuse the description. The exception has to be created first because the trigger
        // names it.
        f.execute("CREATE TRIGGER test_opis_bu FOR jpk ACTIVE BEFORE UPDATE AS BEGIN EXCEPTION test_opis; END");
        // Collects what the handler sees, in order, so that one comparison after the dialog has
        // closed checks the whole course.
        QStringList przebieg;
        okna.boxy.clear();
        naModalnym<dialogi::TForm_empty>([&](dialogi::TForm_empty *d) {
            auto *pole = d->findChild<QLineEdit *>();
            // end(false) puts the cursor behind the existing text without selecting it, so the
            // typed " drugi" is added to "pierwszy" and does not replace it.
            pole->setFocus();
            pole->end(false);
            QTest::keyClicks(pole, QStringLiteral(" drugi"));
            d->Button_OK->click();
            przebieg << (d->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty")) << pole->text();
            // Dropping the trigger between the two clicks lets the second OK of the same dialog
            // succeed with the text that was refused a moment before.
            f.execute("DROP TRIGGER test_opis_bu");
            d->Button_OK->click();
            przebieg << (d->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
            // If the second OK did not close the dialog, it is closed here. Otherwise the modal
            // loop would go on and the test would hang instead of failing at the comparison below.
            if (d->isVisible())
                d->zamknij(0);
        });
        e->Button_opisClick();
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("pierwszy drugi"),
                                        QStringLiteral("zamknięty")}));
        // One box for two clicks: the refused save reports, the successful one says nothing.
        QCOMPARE(okna.boxy.size(), 1);
        QVERIFY2(okna.boxy.front().startsWith(QStringLiteral("BŁĄD|Opis nie został zapisany|")),
                 qPrintable(okna.boxy.front()));
        QCOMPARE(e->wersje()[0].opis, QStringLiteral("pierwszy drugi"));
        okna.boxy.clear();

        QTest::keyClick(e, Qt::Key_Escape);
        // The result may arrive through the event loop, so it is waited for. Leaving by Esc hands
        // back id 0.
        QTRY_VERIFY(odbior.jest());
        QCOMPARE(odbior.wynik().id, 0);
    }

    // A JPK whose schema this installation does not hold (JPK_EWP (3)) is
    // saved and written to a file, each time with the word that it was not
    // checked against its schema; the file holds the version as saved.
    void plikBezSchematuMowiOTymPrzyZapisieIEksporcie()
    {
        okres.rok = 2026;
        // The entry lies in December 2026 and in book 7, matching the month 12 and the "7" passed
        // to the manager below.
        f.execute("INSERT INTO rycz (id, nr_rycz, lp_rycz, data_rycz, dowod, skasowany, kto, kiedy) VALUES"
                  " (5, 7, 1, '2026-12-05', 'FV 1/12', 'N', 'ADM', '2026-12-05 10:00:00')");
        // December: the year's file, no range of months to ask.
        TForm_JPK_v2 *e = show_jpk_manager(nullptr, nullptr, 12, QStringLiteral("EWP"), -1, QStringLiteral("7"));
        QVERIFY(e);
        dialogi::OdbiorWyniku odbior(e);
        QVERIFY(QTest::qWaitForWindowExposed(e));
        // Stays empty when the preview names the expected form. Otherwise it takes the whole
        // preview text, so that the comparison after the window has closed prints what was shown.
        QString wariant;
        naModalnym<TForm_conowego>([&](TForm_conowego *p) {
            wariant = p->RichEdit1->toPlainText().contains(QStringLiteral("JPK_EWP (3)")) ? QString() : p->RichEdit1->toPlainText();
            p->Button_OK->click();
        });
        e->Button_F4Click();
        QCOMPARE(wariant, QString());
        // The shared second half of both warnings. The first half differs: one speaks of the saved
        // version, the other of the exported file.
        const QString uwaga = QStringLiteral("Schemat JPK_EWP (3) (Schemat_JPK_EWP(3)_v1-1.xsd) nie jest dostępny w tej "
                                             "instalacji – plik sprawdzi "
                                             "bramka ministerstwa.");
        QCOMPARE(okna.boxy, QStringList{QStringLiteral("UWAGA|Plik JPK został zapisany bez sprawdzenia ze schematem|")
                                        + uwaga});
        // A missing schema does not hold up the save: the version gets the same status 4 as one
        // whose schema is there.
        QCOMPARE(e->wersje()[0].status, 4);

        // Emptied so that the next comparison of the complete list sees the export's box alone.
        okna.boxy.clear();
        QTemporaryDir katalog;
        const QString plik = katalog.filePath(QStringLiteral("JPK.XML"));
        naModalnymVDialog<dialogi::TForm_getfile>([&](dialogi::TForm_getfile *g) {
            g->FilenameEdit1->setText(plik);
            g->Button_OKClick();
        });
        e->Button_zapiszClick();
        QCOMPARE(okna.boxy, QStringList{QStringLiteral("UWAGA|Plik JPK zapisano do pliku bez sprawdzenia ze schematem|")
                                        + uwaga});
        QFile zapisany(plik);
        QVERIFY(zapisany.open(QIODevice::ReadOnly));
        // The first three bytes, the length of a UTF-8 byte order mark, precede the text in the
        // file and are not part of the database column. The rest must equal the saved text
        // exactly.
        QCOMPARE(QString::fromUtf8(zapisany.readAll().mid(3)),
                 QString::fromUtf8(f.queryValue("SELECT tekst FROM jpk WHERE cel = 0").toString()));
        e->Button_escClick();
        QTRY_VERIFY(odbior.jest());
    }

    // A version the ministry refused shows its reasons beside its status, and
    // the refused receipt opens from the row, read from the firm database:
    // this station holds no working folder of it.
    void odrzuconaWersjaOtwieraNieprzyjeteUpo()
    {
        TForm_JPK_v2 *e = show_jpk_manager(nullptr, nullptr, 3, QStringLiteral("VAT"), -1);
        QVERIFY(e);
        {
            // The block ends this receiver before e is pointed at the second manager window, which
            // gets a receiver of its own.
            dialogi::OdbiorWyniku odbior(e);
            QVERIFY(QTest::qWaitForWindowExposed(e));
            naModalnym<TForm_conowego>([](TForm_conowego *p) { p->Button_OK->click(); });
            QTest::keyClick(e->Grid, Qt::Key_F4);
            QCOMPARE(e->CDS.recordCount(), 2);
            QCOMPARE(e->CDS.position(), 0);
            // isVisibleTo() asks whether the button would show within its window, so the answer
            // does not depend on the state of the window itself. A version saved but never sent
            // has no receipt to open.
            QVERIFY(!e->Button_upo->isVisibleTo(e));
            QTest::keyClick(e, Qt::Key_Escape);
            QTRY_VERIFY(odbior.jest());
        }
        const int id = f.queryValue("SELECT id FROM jpk WHERE cel = 0").toInt();
        const QString powod = QStringLiteral("Ministerstwo nie przyjęło dokumentu: Błędna suma kontrolna; Zły kod urzędu");
        const QByteArray upo = "<Potwierdzenie><Przyjeto>false</Przyjeto><Blad>Błędna suma kontrolna</Blad></Potwierdzenie>";
        // The refusal is set up straight in the database, as if another station had received it:
        // the status here, the reason and the receipt in the note below.
        f.execute("UPDATE jpk SET status = 13 WHERE id = ?", {db::Value(id)});
        {
            db::Transaction t(f);
            // The note carries the gateway's code 200, the reason for the status column and the
            // receipt's bytes. It is committed before the window opens, so the manager reads
            // finished data.
            zapiszUwage(t, QStringLiteral("jpk"), id, {200, powod, upo});
            t.commit();
        }
        // Opened anew because the row was changed in the database after the first window had read
        // it.
        e = show_jpk_manager(nullptr, nullptr, 3, QStringLiteral("VAT"), -1);
        QVERIFY(e);
        dialogi::OdbiorWyniku odbior(e);
        QVERIFY(QTest::qWaitForWindowExposed(e));
        e->CDS.first();
        QCOMPARE(e->CDS.fieldByName("STATUS_TEXT").asString(), QStringLiteral("Błąd potwierdzenia – ") + powod);
        QVERIFY(e->Button_upo->isVisibleTo(e));
        // shown as the accepted receipt's fields are, with its reasons
        QString tytul;
        QStringList wiersze;
        naModalnym<dialogi::TForm_upo_nieprzyjete>([&](dialogi::TForm_upo_nieprzyjete *p) {
            tytul = p->Label_tytul->text();
            // Rows with an empty second column are skipped, which leaves the fields present in the
            // receipt: "false" is shown as "nie", followed by the error text.
            for (int i = 0; i < p->Grid->rowCount(); ++i)
                if (!p->Grid->item(i, 1)->text().isEmpty())
                    wiersze << p->Grid->item(i, 0)->text() + u' ' + p->Grid->item(i, 1)->text();
            p->Button_zamknij->click();
        });
        e->Button_upo->click();
        QCOMPARE(tytul, powod);
        QCOMPARE(wiersze, (QStringList{QStringLiteral("Przyjęto: nie"), QStringLiteral("Błąd: Błędna suma kontrolna")}));
        // the next, empty version holds none
        e->CDS.next();
        QVERIFY(!e->Button_upo->isVisibleTo(e));
        QTest::keyClick(e, Qt::Key_Escape);
        QTRY_VERIFY(odbior.jest());
    }

    // A version built with dates far from the work year shows them before
    // its preview, as a line each of "UWAGA - Daty wymagające sprawdzenia.".
    void datyDoSprawdzeniaPrzedPodgladem()
    {
        // The entry belongs to the register of March 2021, yet its issue date is 2017-03-01, four
        // years before the work year. That distance puts it on the list of dates to check.
        f.execute("INSERT INTO rej (id, typ_rej, war_rej, skasowany, data_rej, lp_rej, dowod, data_wyst, netto_a, vat_a)"
                  " VALUES (1, 'S', 0, 'N', '2021-03-05', 1, 'FV 7/2017', '2017-03-01', 100, 23)");
        TForm_JPK_v2 *e = show_jpk_manager(nullptr, nullptr, 3, QStringLiteral("VAT"), -1);
        QVERIFY(e);
        dialogi::OdbiorWyniku odbior(e);
        QVERIFY(QTest::qWaitForWindowExposed(e));
        QStringList okienka;
        QString tekst;
        naModalnym<TForm_conowego>([&](TForm_conowego *o) {
            okienka << o->windowTitle();
            tekst = o->RichEdit1->toPlainText();
            // Registered from inside the first handler, since both windows are of the same class.
            // Registered earlier, it could answer the dates window instead of the preview that
            // follows it.
            naModalnym<TForm_conowego>([&](TForm_conowego *p) {
                okienka << p->Button_OK->text();
                p->zamknij(QDialog::Rejected);
            });
            // Closing the list of dates with Rejected does not stop the run: the preview still
            // opens, as the two entries in okienka show.
            o->zamknij(QDialog::Rejected);
        });
        e->Button_F4Click();
        QCOMPARE(okienka, QStringList({QStringLiteral("UWAGA - Daty wymagające sprawdzenia."),
                                       QStringLiteral("Zapisz [PgDn]")}));
        QVERIFY2(tekst.contains(QStringLiteral("FV 7/2017 - Data wystawienia 2017-03-01")), qPrintable(tekst));
        e->Button_escClick();
        QTRY_VERIFY(odbior.jest());
    }

    // The list is laid out by the catalogue's "JPK2" entry: its titles, the
    // hidden codes, and "Id", "Kto" and "Ver.QX" only with the ids shown.
    void listaWedlugKatalogu_data()
    {
        QTest::addColumn<bool>("showId");
        // The row names say whether the id columns are shown. The hidden codes and the six visible
        // titles are checked in both rows.
        QTest::newRow("bez id") << false;
        QTest::newRow("z id") << true;
    }
    void listaWedlugKatalogu()
    {
        QFETCH(bool, showId);
        const bool bylo = konf.show_id;
        konf.show_id = showId;
        TForm_JPK_v2 *e = show_jpk_manager(nullptr, nullptr, 4, QStringLiteral("VAT"), -1);
        QVERIFY(e);
        dialogi::OdbiorWyniku odbior(e);
        QVERIFY(QTest::qWaitForWindowExposed(e));
        // The setting is global and is read while the window opens. Putting it back before the
        // column checks keeps a failure among them from leaking into later tests.
        konf.show_id = bylo;
        QCOMPARE(e->Grid->Hint, QStringLiteral("JPK2"));
        const auto kolumna = [e](const char *pole) { return e->Grid->Columns.findByField(QString::fromLatin1(pole)); };
        // The captions are compared to the letter, including the space at the end of each.
        const std::pair<const char *, QString> widoczne[] = {
            {"CEL_TEXT", QStringLiteral("Cel ")},   {"STATUS_TEXT", QStringLiteral("Status ")},
            {"KIEDY", QStringLiteral("Data zapisania ")}, {"OPIS", QStringLiteral("Opis ")},
            {"EDEKLAR", QStringLiteral("e-Wyslo ")}, {"VERDEKL", QStringLiteral("Ver. ")}};
        for (const auto &[pole, tytul] : widoczne) {
            QVERIFY2(kolumna(pole) && kolumna(pole)->Visible, pole);
            QCOMPARE(kolumna(pole)->Title.Caption, tytul);
        }
        for (const char *pole : {"CEL", "STATUS"})
            QVERIFY2(!kolumna(pole)->Visible, pole);
        // These three columns must exist in both rows of data, since the pointer is used without a
        // test. What changes is their Visible flag, which has to equal the setting.
        for (const char *pole : {"ID", "KTO", "VERQX"})
            QVERIFY2(kolumna(pole)->Visible == showId, pole);
        e->Button_escClick();
        QTRY_VERIFY(odbior.jest());
    }

    // The menu's JPK: the month, then the kind; a book file of the firm's book.
    void zMenuMiesiacIRodzaj()
    {
        dm->firma.zas_og = true;
        // the declaration's firm data are complete
        dm->firma.urz_sk = QStringLiteral("Urząd Skarbowy Warszawa-Śródmieście");
        dm->firma.regon = QStringLiteral("123456785");
        // the firm's book through the work year
        f.execute("INSERT INTO ksiegi (id, nazwa, od_roku, do_roku, skasowany) VALUES (7, 'Księga', '2000', '2099', 'N')");
        QStringList rodzaje;
        naModalnym<dialogi::TForm_mce>([](dialogi::TForm_mce *m) {
            // Month 5 is entered here and found again in mc_kw of the version created below.
            m->e_od->setValue(5);
            m->Button_OKClick();
        });
        naModalnym<TForm_taknie>([&](TForm_taknie *t) {
            rodzaje << t->Label_tytul->text();
            // The panels are read with the Cancel panel among them, so the comparison below fixes
            // their number and their order too.
            for (auto *p : t->pan)
                rodzaje << p->caption;
            // Panel 1 is the second one, "PKPIR". In rodzaje it stands at index 2 because the
            // title comes first.
            QTest::mouseClick(t->pan.at(1), Qt::LeftButton);
        });
        otworz_jpk_z_menu(nullptr, nullptr);
        QCOMPARE(rodzaje, QStringList({"Wybierz typ JPK", "VAT", "PKPIR", "Anuluj [Esc]"}));
        // The menu function hands no window back to its caller, so the manager is looked for among
        // the top-level windows.
        TForm_JPK_v2 *e = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<TForm_JPK_v2 *>(w))
                e = m;
        // If no manager opened, the recorded message boxes are printed and show why the menu
        // function stopped.
        QVERIFY2(e, qPrintable(okna.boxy.join(u'\n')));
        dialogi::OdbiorWyniku odbior(e);
        const int ks = 7;
        // The kind is stored with the book number joined to it, "PKPIR" and 7 giving "PKPIR7". The
        // query has no WHERE, as opening the manager put the table's first version there.
        // trimmed() drops padding of the column.
        QCOMPARE(QString::fromStdString(f.queryValue("SELECT typ FROM jpk").toString()).trimmed(),
                 QStringLiteral("PKPIR") + QString::number(ks));
        QCOMPARE(f.queryValue("SELECT mc_kw FROM jpk").toInt(), 5);
        e->Button_escClick();
        QTRY_VERIFY(odbior.jest());

        // (the fixture has no main database to reload the firm data from)
        okna.boxy.clear();
        // For a year before 2017 the function answers with a message and stops. No handlers are
        // registered here, since neither the month nor the kind is asked for.
        okres.rok = 2016;
        otworz_jpk_z_menu(nullptr, nullptr);
        QCOMPARE(okna.boxy.value(0), QStringLiteral("Komunikat|Funkcja aktywna od 2017r.|"));
    }

    // Each kind's manager names its month's last change with the stamp as
    // the program writes one, not as the workstation's locale would; the
    // VAT manager's note of the month's JPK_V7 versions likewise.
    void ostatniZapisWFormacieProgramu_data()
    {
        QTest::addColumn<QString>("rodzaj");
        QTest::addColumn<QString>("wiersz");
        QTest::addColumn<QString>("ostatni");
        // The entry's date lies in November and its change stamp in December, so the expected text
        // can come from kiedy alone and not from data_kpr.
        QTest::newRow("JPK_PKPIR")
            << "PKPIR"
            << "INSERT INTO kpr (id, nr_kpr, coto, skasowany, lp_kpr, data_kpr, dowod, kto, kiedy) VALUES"
               " (1, 7, 1, 'N', 1, '2026-11-05', 'FV 1', 'ADM', '2026-12-17 04:01:36')"
            << "Ostatni zapis: ADM, 17.12.2026 04:01:36 (Modyfikacja)";
        QTest::newRow("JPK_VAT")
            << "VAT"
            << "INSERT INTO rej (id, typ_rej, war_rej, skasowany, data_rej, lp_rej, kto, kiedy) VALUES"
               " (1, 'S', 0, 'N', '2026-11-05', 1, 'ADM', '2026-12-17 04:01:36')"
            << "Ostatni zapis: ADM, 17.12.2026 04:01:36 (Modyfikacja, Rejestr sprzedaży)";
        QTest::newRow("JPK_EWP")
            << "EWP"
            << "INSERT INTO rycz (id, nr_rycz, lp_rycz, data_rycz, skasowany, kto, kiedy) VALUES"
               " (5, 7, 3, '2026-11-05', 'N', 'ADM', '2026-12-17 04:01:36')"
            << "Nowy wpis/Modyfikacja Lp.=3\nWykonana przez ADM, w dniu 17.12.2026 04:01:36";
        // The same entry as in the row before, marked deleted with 'T'. The text then names it by
        // its id 5 instead of its position 3.
        QTest::newRow("JPK_EWP, the last change a deletion")
            << "EWP"
            << "INSERT INTO rycz (id, nr_rycz, lp_rycz, data_rycz, skasowany, kto, kiedy) VALUES"
               " (5, 7, 3, '2026-11-05', 'T', 'ADM', '2026-12-17 04:01:36')"
            << "Usunięcie zapisu (Id=5)\nWykonana przez ADM, w dniu 17.12.2026 04:01:36";
    }
    void ostatniZapisWFormacieProgramu()
    {
        QFETCH(QString, rodzaj);
        QFETCH(QString, wiersz);
        QFETCH(QString, ostatni);
        okres.rok = 2026;
        f.execute(wiersz.toStdString());
        // Inserted for every kind, though its stamp is checked in the VAT manager alone, the one
        // with the note on JPK_V7 versions.
        f.execute("INSERT INTO vat7 (id, rok, mc_kw, cel, typ, status, kiedy) VALUES (GEN_ID(VAT7_ID_GEN, 1), 2026, 11,"
                  " 0, 'V7M', 4, '2026-12-17 04:05:20')");
        // a version saved and sent: both stamps of the list
        const std::string typ = rodzaj == u"VAT" ? std::string("VAT") : rodzaj.toStdString() + "7";
        // typ must match what the manager looks up: "VAT" stands alone, while the book kinds carry
        // the number 7, as in "PKPIR7" and "EWP7". With another value the saved version would not
        // be listed.
        f.execute("INSERT INTO jpk (id, rok, verdekl, verkp, mc_kw, status, cel, kto, kiedy, kiedy_edek, typ_m_k, typ)"
                  " VALUES (GEN_ID(JPK_ID_GEN, 1), 2026, 1, 0, 11, 16, 0, 'ADM', '2026-12-17 07:32:29',"
                  " '2026-12-17 07:40:05', 1, ?)",
                  {db::Value(typ)});
        TForm_JPK_v2 *e = show_jpk_manager(nullptr, nullptr, 11, rodzaj, -1, QStringLiteral("7"));
        QVERIFY(e);
        dialogi::OdbiorWyniku odbior(e);
        QVERIFY(QTest::qWaitForWindowExposed(e));
        QCOMPARE(e->Label_last->text(), ostatni);
        // Holds the part of the label's text that cannot be seen. It must be empty, and is printed
        // if it is not.
        const QString niewidoczny = vimo::testing::tekstNiewidoczny(e->Label_last);
        QVERIFY2(niewidoczny.isEmpty(), qPrintable(niewidoczny));
        // The list's stamp columns write the program's date and time whole.
        QCOMPARE(e->CDS.recordCount(), 2);
        // Measured with the grid's own font, so that the widths below are those the cells really
        // need.
        const QFontMetrics miara(e->Grid->Font().font);
        const std::pair<const char *, QString> znaczniki[] = {{"KIEDY", QStringLiteral("17.12.2026 07:32:29")},
                                                              {"KIEDY_EDEK", QStringLiteral("17.12.2026 07:40:05")}};
        for (const auto &[pole, tekst] : znaczniki) {
            const grids::TColumn *k = e->Grid->Columns.findByField(QString::fromLatin1(pole));
            QVERIFY2(k && k->Visible, pole);
            QCOMPARE(e->Grid->displayText(0, *k), tekst);
            // A column narrower than the 19 characters of a stamp would cut its end off, so the
            // column width is held against the measured text width.
            QVERIFY2(k->Width >= miara.horizontalAdvance(tekst),
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(pole).arg(k->Width).arg(miara.horizontalAdvance(tekst))));
        }
        if (rodzaj == u"VAT")
            QVERIFY2(e->Label_v7->text().endsWith(QStringLiteral("Zapisane wersje: 1, ostatnia: 17.12.2026 04:05:20.")),
                     qPrintable(e->Label_v7->text()));
        e->Button_escClick();
        QTRY_VERIFY(odbior.jest());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included here. Without
// it the class's meta-object code would be missing at link time.
VIMO_QTEST(ManagerJpkV2)
#include "tform_jpk_v2_qtest.moc"
