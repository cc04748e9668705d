/*
 * Drives the VAT-UE screen by keys and clicks, then compares its widgets with the firm database
 * that init() sets up for each test. The usual path is register rows, otworz(), edytuj(), a change
 * in the form, zapisz(), then the list and the tables. Register rows must be there before editing
 * starts, since the lines are computed from them. A modal window holds up the call that opens it,
 * so its handler is given to naModalnym beforehand and must close the window. Questions and
 * message boxes go through m_okna, which records them and supplies the answers set in advance.
 */
#include <ekran_deklaracji_testowy.h>
#include <strony_deklaracji.h>

#include "okna_testowe.h"
#include "vimo_qtest.h"

#include <moje_drukowanie.h>
#include <surface.h>
#include <tform_druk.h>
#include <tform_taknie.h>
#include <tform_conowego.h>
#include <tform_upo_nieprzyjete.h>
#include <tform_vat_ue.h>
#include <upo_wiersza.h>

#include <vimo/db/db.h>

#include <QCheckBox>
#include <QScopeGuard>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTest>

using namespace vimo;
using namespace vimo::vatue;

using testy::wybierzPanel;

// The base class template brings the database m_b, the screen m_ekran and the window helpers. A
// failed QVERIFY in the helpers below returns from the helper alone, so the test slot carries on
// after it.
class TFormVatUeTest : public QObject, public testy::EkranDeklaracji<TForm_VAT_UE>
{
    Q_OBJECT

    void otworz(int mc = 3)
    {
        m_ekran = show_vat_ue_declarations(nullptr, nullptr, mc);
        QVERIFY(m_ekran);
        pokazEkran();
    }
    void sprzedaz(const char *nip, const char *kwota, int war = 0)
    {
        // The date is fixed in March 2023, the month otworz() opens by default; a test of another
        // period has to write its own rows, as the print test does.
        m_b->rej("S", war, {2023, 3, 15}, {{"nip", nip}, {"netto_VwUE", testy::kwota(kwota)}});
    }
    void edytuj()
    {
        // F4 edits the row the list's cursor is on, so a test that wants the correction moves the
        // cursor first.
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QVERIFY(m_ekran->wWersji());
        QVERIFY(m_ekran->Form_VUE());
    }
    void zapisz() { zapiszF9(m_ekran->Form_VUE()->PC); }

private slots:
    void init()
    {
        // The firm starts as a monthly filer in March 2023, which gives version 5. The quarterly
        // tests turn vue1m off before they open anything.
        zalozBaze(&rdanefirmy::vue1m, rokres{2023, 3});
    }
    void cleanup() { zwolnijBaze(); }

    // A natural person without a birth date shows none, not the day the
    // program counts dates from.
    void naglowekOsobyFizycznejBezDatyUrodzenia_data()
    {
        // Qt Test finds this slot by its _data suffix and runs the test once for each row, with
        // init() and cleanup() around every run.
        QTest::addColumn<QDate>("dataUr");
        QTest::addColumn<QString>("naglowek");
        QTest::newRow("pusta") << QDate() << QStringLiteral("Imię i nazwisko, data ur.: Jan Kowalski, ");
        QTest::newRow("dana") << QDate(1975, 3, 15) << QStringLiteral("Imię i nazwisko, data ur.: Jan Kowalski, 15-03-1975");
    }
    void naglowekOsobyFizycznejBezDatyUrodzenia()
    {
        QFETCH(QDate, dataUr);
        QFETCH(QString, naglowek);
        // The firm data is changed before the screen opens, so that the header is built from it.
        // An invalid QDate becomes an empty TDate, and the expected text then ends right after the
        // comma and the blank.
        m_b->dm.firma.rodzaj = 2;
        m_b->dm.firma.imie = QStringLiteral("Jan");
        m_b->dm.firma.nazwisko = QStringLiteral("Kowalski");
        m_b->dm.firma.data_ur = dataUr.isValid() ? TDate::fromQDate(dataUr) : TDate();
        sprzedaz("DE123456789", "100");
        otworz();
        edytuj();
        QCOMPARE(m_ekran->Label_nazwa_p->text(), naglowek);
    }

    // A VAT-UE the ministry refused shows its reasons beside its status, and
    // the refused receipt opens from the row, read from the firm database:
    // this station holds no working folder of it.
    void odrzuconaDeklaracjaOtwieraNieprzyjeteUpo()
    {
        sprzedaz("DE123456789", "100");
        otworz();
        edytuj();
        zapisz();
        m_ekran->Grid->setCurrentCell(0, 0);
        QVERIFY(!m_ekran->Button_upo->isVisibleTo(m_ekran));
        // cel 0 is the first filing; corrections count from 1.
        const int id = m_b->f.queryValue("SELECT id FROM vat_ue_l WHERE cel = 0").toInt();
        const QString powod = QStringLiteral("Ministerstwo nie przyjęło dokumentu: Błędny numer kontrahenta");
        const QByteArray upo = "<Potwierdzenie><Przyjeto>false</Przyjeto><Blad>Błędny numer kontrahenta</Blad></Potwierdzenie>";
        // Status 13 is what the list shows as "Błąd potwierdzenia"; the reason after the dash
        // comes from the note stored below.
        m_b->f.execute("UPDATE vat_ue_l SET status = 13 WHERE id = ?", {db::Value(id)});
        {
            db::Transaction t(m_b->f);
            zapiszUwage(t, QStringLiteral("vat_ue_l"), id, {200, powod, upo});
            t.commit();
        }
        // The row was changed directly in the database, so the screen has to read its list again
        // before the new status and the note can show.
        m_ekran->odswiez(id);
        m_ekran->Grid->setCurrentCell(0, 0);
        QCOMPARE(m_ekran->Grid->item(0, 1)->text(), QStringLiteral("Błąd potwierdzenia – ") + powod);
        // the note gives no column the push off a screen 1280 wide
        m_ekran->resize(1260, 700);
        // A resize may take effect later, through the event loop, so the width is awaited before
        // the columns are measured.
        QTRY_COMPARE(m_ekran->width(), 1260);
        // The helper returns a description of what does not fit, so an empty text is the good
        // result and anything else becomes the failure message.
        const QString poza = testy::kolumnyWWidoku(m_ekran->Grid, {"Data wysłania", "e-Deklaracja"}, 0,
                                                    QStringLiteral("Błąd potwierdzenia"));
        QVERIFY2(poza.isEmpty(), qPrintable(poza));
        QVERIFY(m_ekran->Button_upo->isVisibleTo(m_ekran));
        // shown as the accepted receipt's fields are, with its reasons
        QString tytul;
        QStringList wiersze;
        // The handler copies the texts out and then closes the window; without that click the call
        // to Button_upo->click() would not return. Rows with an empty value are skipped, which
        // leaves the two lines expected below.
        naModalnym<dialogi::TForm_upo_nieprzyjete>([&](dialogi::TForm_upo_nieprzyjete *p) {
            tytul = p->Label_tytul->text();
            for (int i = 0; i < p->Grid->rowCount(); ++i)
                if (!p->Grid->item(i, 1)->text().isEmpty())
                    wiersze << p->Grid->item(i, 0)->text() + u' ' + p->Grid->item(i, 1)->text();
            p->Button_zamknij->click();
        });
        m_ekran->Button_upo->click();
        QCOMPARE(tytul, powod);
        QCOMPARE(wiersze, (QStringList{QStringLiteral("Przyjęto: nie"), QStringLiteral("Błąd: Błędny numer kontrahenta")}));
        // The last row is the working correction. It has no receipt, so the button has to
        // disappear again when the cursor moves there.
        m_ekran->Grid->setCurrentCell(m_ekran->Grid->rowCount() - 1, 0);
        QVERIFY(!m_ekran->Button_upo->isVisibleTo(m_ekran));
    }

    void edycjaZapisIKorektaBezZmian()
    {
        // The blank in the first number must not split the contractor: both rows make one line,
        // 1000.40 - 200.60 = 799.80, shown as 800.
        sprzedaz("DE 123456789", "1000.40");
        sprzedaz("DE123456789", "200.60", 2);
        otworz();
        QCOMPARE(m_ekran->Label_okres->text(), QStringLiteral("VAT-UE za Marzec 2023r."));
        QVERIFY(m_ekran->Label_last->text().startsWith(QStringLiteral("Ostatni zapis: ")));
        QCOMPARE(m_ekran->Grid->rowCount(), 1);
        QCOMPARE(m_ekran->Grid->item(0, 1)->text(), QStringLiteral("Pusta"));
        QVERIFY(m_ekran->Button_F4->isEnabled());
        QVERIFY(!m_ekran->Button_view->isEnabled());
        QVERIFY(!m_ekran->Button_status->isVisibleTo(m_ekran));

        edytuj();
        TForm_VUE *a = m_ekran->Form_VUE();
        // The object name carries the version, which tells the tests which variant of the form was
        // opened.
        QCOMPARE(a->objectName(), QStringLiteral("TForm_VUE_5"));
        QVERIFY(m_ekran->Label_tytul->text().startsWith(QStringLiteral("[EDYCJA]    VAT-UE za Marzec 2023r.    (wer.5)")));
        QCOMPARE(a->PC->currentIndex(), 1);
        QCOMPARE(a->Grid_c->rowCount(), 1);
        // The grid shows the number in two columns, the country letters apart from the digits,
        // though the line holds them as one text.
        QCOMPARE(a->Grid_c->item(0, 1)->text(), QStringLiteral("DE"));
        QCOMPARE(a->Grid_c->item(0, 2)->text(), QStringLiteral("123456789"));
        QCOMPARE(a->Grid_c->item(0, 3)->text(), QStringLiteral("800"));
        QCOMPARE(a->Label_C->text(), QStringLiteral("800"));
        QVERIFY(!m_ekran->Label_jest_cos->isVisibleTo(m_ekran));
        QCOMPARE(a->Edit_nazwa_zu->text(), QStringLiteral("Kowalski"));
        // the signature takes no more than its columns
        QCOMPARE(a->Edit_imie->maxLength(), 25);
        QCOMPARE(a->Edit_nazwisko->maxLength(), 25);
        QCOMPARE(a->Edit_tel->maxLength(), 20);
        a->Edit_imie->setText(QStringLiteral("Anna"));
        zapisz();
        // Saving adds the working row of the next correction, while the cursor stays on the filing
        // just saved.
        QCOMPARE(m_ekran->Grid->rowCount(), 2);
        QCOMPARE(m_ekran->Grid->item(0, 1)->text(), QStringLiteral("Zapisana"));
        QCOMPARE(m_ekran->Grid->item(1, 0)->text(), QStringLiteral("Korekta 1"));
        QCOMPARE(m_ekran->Grid->currentRow(), 0);
        QCOMPARE(m_b->f.queryValue("SELECT imie FROM vat_ue_l WHERE cel=0").toTrimmed(), std::string("Anna"));

        // the correction with nothing changed says so and may be saved;
        // it takes the signature of the filing before it
        m_ekran->Grid->setCurrentCell(1, 0);
        edytuj();
        QCOMPARE(m_ekran->Label_jest_cos->text(), QStringLiteral("Brak zmian (C, D, E)"));
        QVERIFY(m_ekran->Label_jest_cos->isVisibleTo(m_ekran));
        // The correction does hold the line, but as unchanged, so the grid has no rows while the
        // save is still allowed.
        QCOMPARE(m_ekran->Form_VUE()->Grid_c->rowCount(), 0);
        QCOMPARE(m_ekran->Form_VUE()->Edit_imie->text(), QStringLiteral("Anna"));
        QVERIFY(m_ekran->Button_zapisz->isEnabled());
        zapisz();
        QCOMPARE(m_ekran->Grid->rowCount(), 3);
        // Once a correction is saved the filing before it is locked: F4 is disabled and the status
        // button appears.
        QCOMPARE(m_ekran->Grid->item(0, 1)->text(), QStringLiteral("Blokada"));
        m_ekran->Grid->setCurrentCell(0, 0);
        QVERIFY(!m_ekran->Button_F4->isEnabled());
        QVERIFY(m_ekran->Button_status->isVisibleTo(m_ekran));

        // F6 hands a saved version to the transmitter the program installs
        std::string tabela;
        int wyslany = 0;
        // The hook is global and captures local variables by reference, so it is cleared right
        // after the key press; left in place, it would refer to variables that no longer exist.
        deklaracje::transmiterDeklaracji() = [&](QWidget *, db::Connection &, const std::string &t, int id) {
            tabela = t;
            wyslany = id;
            return false;
        };
        m_ekran->Grid->setCurrentCell(1, 0);
        QVERIFY(m_ekran->Button_edek->isEnabled());
        klawisz(m_ekran->Grid, Qt::Key_F6);
        deklaracje::transmiterDeklaracji() = nullptr;
        QCOMPARE(tabela, std::string("vat_ue_l"));
        QCOMPARE(wyslany, m_b->f.queryValue("SELECT id FROM vat_ue_l WHERE cel=1").toInt());
        m_ekran->Grid->setCurrentCell(0, 0);

        // Enter views the first filing read-only; Alt with a digit turns the page
        klawisz(m_ekran->Grid, Qt::Key_Return);
        QVERIFY(m_ekran->wWersji());
        QVERIFY(!m_ekran->Button_zapisz->isEnabled());
        QVERIFY(m_ekran->Label_tytul->text().startsWith(QStringLiteral("[PODGLĄD]")));
        // The form is fetched again, because the pointer was taken during the earlier edit and the
        // screen has been closed and opened since.
        a = m_ekran->Form_VUE();
        QVERIFY(a->Edit_imie->isReadOnly());
        QVERIFY(!a->Button_F3->isEnabled());
        QCOMPARE(a->Grid_c->rowCount(), 1);
        klawisz(a->Grid_c, Qt::Key_3, Qt::AltModifier);
        QCOMPARE(a->PC->currentIndex(), 3);
        // A view has nothing to save, so Esc returns to the list without a question.
        klawisz(a->PC, Qt::Key_Escape);
        QVERIFY(!m_ekran->wWersji());

        // Esc on the list closes the screen and hands back nothing
        dialogi::OdbiorWyniku odbior(m_ekran);
        klawisz(m_ekran->Grid, Qt::Key_Escape);
        QTRY_VERIFY(odbior.jest());
        QCOMPARE(odbior.id(), 0);
    }

    void bledneNumeryBlokujaZapis_data()
    {
        QTest::addColumn<QString>("nip");
        QTest::addColumn<QString>("tekst");
        QTest::newRow("bez kraju") << QStringLiteral("1234567890") << QStringLiteral("Brak kodu kraju (C - poz. 1)");
        QTest::newRow("bez cyfr") << QStringLiteral("DE") << QStringLiteral("Brak NIPu (C - poz. 1)");
    }
    void bledneNumeryBlokujaZapis()
    {
        QFETCH(QString, nip);
        QFETCH(QString, tekst);
        // The bytes from toUtf8() live until the end of this statement, long enough for the call;
        // the pointer must not be kept beyond it.
        sprzedaz(nip.toUtf8().constData(), "10");
        otworz();
        edytuj();
        QCOMPARE(m_ekran->Label_jest_cos->text(), tekst);
        QVERIFY(!m_ekran->Button_zapisz->isEnabled());
        QVERIFY(m_ekran->Form_VUE()->Edit_imie->isReadOnly());
        // the section F buttons stay usable
        QVERIFY(m_ekran->Form_VUE()->Button_F3->isEnabled());
        // F9 must do nothing while the save is blocked: the form stays open, and the count at the
        // end finds no filing with a status above 0.
        klawisz(m_ekran->Form_VUE()->PC, Qt::Key_F9);
        QVERIFY(m_ekran->wWersji());
        // nothing to lose: Esc leaves without a question
        klawisz(m_ekran->Form_VUE()->PC, Qt::Key_Escape);
        QVERIFY(!m_ekran->wWersji());
        QCOMPARE(m_b->f.queryValue("SELECT COUNT(*) FROM vat_ue_l WHERE status>0").toInt(), 0);
    }

    void sekcjaFIWyjscieZEdycji()
    {
        // No sales are written, so C, D and E stay empty and the label speaks until an F line is
        // added.
        otworz();
        edytuj();
        TForm_VUE *a = m_ekran->Form_VUE();
        QCOMPARE(m_ekran->Label_jest_cos->text(), QStringLiteral("Brak informacji (C, D, E)"));
        klawisz(a->Grid_c, Qt::Key_4, Qt::AltModifier);
        QCOMPARE(a->PC->currentIndex(), 4);
        naModalnym<TForm_UE_F>([](TForm_UE_F *f) {
            // A first filing has no before half, so those fields are hidden in the editor.
            QVERIFY(!f->Edit_NIP1_bylo->isVisible());
            // A replaced contractor and a return movement exclude each other: with the second
            // number typed, the box is disabled. PgDn then accepts the line.
            QTest::keyClicks(f->Edit_NIP2, QStringLiteral("FR1"));
            QVERIFY(!f->CB_powrotne->isEnabled());
            f->Edit_NIP1->setText(QStringLiteral("DE1"));
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        klawisz(a->grid_f, Qt::Key_F3);
        QCOMPARE(a->grid_f->rowCount(), 1);
        // a changed F line is something to report
        QVERIFY(!m_ekran->Label_jest_cos->isVisibleTo(m_ekran));
        QCOMPARE(m_ekran->pozycje().f.at(0).stat_poz, 2);
        QCOMPARE(a->grid_f->item(0, 2)->text(), QStringLiteral("FR1"));

        // Del in a typed field is the field's
        a->Edit_imie->setText(QStringLiteral("Ann"));
        // Delete has a meaning on the section F grid too, so the key pressed in a text field must
        // leave the grid's line alone.
        klawisz(a->Edit_imie, Qt::Key_Delete);
        QCOMPARE(a->grid_f->rowCount(), 1);

        // Esc asks: "Powróć" keeps the edit, "Wyjdź" leaves it and writes nothing
        QString tytul;
        // The answer is set up before Esc, because the question blocks the key press. Panel 1 is
        // "Powróć", panel 2 "Wyjdź".
        wybierzPanel(1, &tytul);
        klawisz(a->grid_f, Qt::Key_Escape);
        QCOMPARE(tytul, QStringLiteral("UWAGA: deklaracja w trybie EDYCJI"));
        QVERIFY(m_ekran->wEdycji());
        wybierzPanel(2);
        klawisz(a->grid_f, Qt::Key_Escape);
        QVERIFY(!m_ekran->wWersji());
        QCOMPARE(m_b->f.queryValue("SELECT COUNT(*) FROM vat_ue_t").toInt(), 0);

        // again, saved with its F line
        edytuj();
        // The abandoned edit left nothing behind, so the line is entered anew, in a form fetched
        // after the second opening.
        a = m_ekran->Form_VUE();
        klawisz(a->Grid_c, Qt::Key_4, Qt::AltModifier);
        naModalnym<TForm_UE_F>([](TForm_UE_F *f) {
            f->Edit_NIP1->setText(QStringLiteral("DE1"));
            // The second number is empty this time, so the box can be used; the table stores it as
            // powrotne 'T'.
            f->CB_powrotne->setChecked(true);
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        klawisz(a->grid_f, Qt::Key_F3);
        zapisz();
        QCOMPARE(m_b->f.queryValue("SELECT COUNT(*) FROM vat_ue_t WHERE sekcja='F' AND powrotne='T'").toInt(), 1);
    }

    // Esc over an F line as it opened closes it at once; over a number
    // typed it asks "Zapisać zmiany?": "Anuluj" stays with it (and the
    // number is checked again as it is left), "Nie" adds no line, "Tak"
    // adds it as PgDn does.
    void sekcjaFEscPytaOZmiany()
    {
        otworz();
        edytuj();
        TForm_VUE *a = m_ekran->Form_VUE();
        klawisz(a->Grid_c, Qt::Key_4, Qt::AltModifier);
        const QStringList pytanie{QStringLiteral("Zapisać zmiany?")};
        QStringList przebieg;
        // Notes whether the editor is still open after a key. The notes are compared after the
        // window has closed, when its widgets can no longer be asked.
        const auto stan = [&](TForm_UE_F *f) {
            przebieg << (f->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
        };
        // Opens the editor with F3 and runs one scenario in it, clearing the notes and the
        // recorded questions first so that scenarios do not mix.
        const auto dopisz = [&](std::function<void(TForm_UE_F *)> akcja) {
            przebieg.clear();
            m_okna.pytania.clear();
            naModalnym<TForm_UE_F>([akcja](TForm_UE_F *f) {
                akcja(f);
                // A window the scenario left open would block the test for good, so it is closed
                // here with OK; the number of grid rows would then show the extra line.
                if (f->isVisible())
                    f->Button_OK->click();
            });
            klawisz(a->grid_f, Qt::Key_F3);
        };

        dopisz([&](TForm_UE_F *f) {
            f->Edit_NIP1->setFocus();
            QTest::keyClick(f->Edit_NIP1, Qt::Key_Escape);
            stan(f);
        });
        QCOMPARE(przebieg, QStringList{QStringLiteral("zamknięty")});
        QCOMPARE(m_okna.pytania, QStringList());
        QCOMPARE(a->grid_f->rowCount(), 0);

        dopisz([&](TForm_UE_F *f) {
            f->Edit_NIP1->setFocus();
            QTest::keyClicks(f->Edit_NIP1, QStringLiteral("DE1"));
            // The answers are numbered by button: 1 "Tak", 2 "Nie", 3 "Anuluj". They are set
            // before Esc because the question is asked during the key press.
            m_okna.odpowiedzi = {3};
            QTest::keyClick(f->Edit_NIP1, Qt::Key_Escape);
            stan(f);
            przebieg << f->Edit_NIP1->text();
            m_okna.odpowiedzi = {2};
            QTest::keyClick(f->Edit_NIP1, Qt::Key_Escape);
            stan(f);
        });
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("DE1"), QStringLiteral("zamknięty")}));
        // Two presses of Esc give two questions: after "Anuluj" the text typed still counts as a
        // change.
        QCOMPARE(m_okna.pytania, (QStringList{pytanie.first(), pytanie.first()}));
        QCOMPARE(a->grid_f->rowCount(), 0);

        dopisz([&](TForm_UE_F *f) {
            f->Edit_NIP1->setFocus();
            QTest::keyClicks(f->Edit_NIP1, QStringLiteral("DE1"));
            m_okna.odpowiedzi = {1};
            QTest::keyClick(f->Edit_NIP1, Qt::Key_Escape);
            stan(f);
        });
        QCOMPARE(przebieg, QStringList{QStringLiteral("zamknięty")});
        QCOMPARE(m_okna.pytania, pytanie);
        // "Tak" adds the line as accepting the editor would, so the grid gains a row and the
        // number reaches the screen's lines.
        QCOMPARE(a->grid_f->rowCount(), 1);
        QCOMPARE(m_ekran->pozycje().f.at(0).nip, QStringLiteral("DE1"));
    }

    // The saved declaration's description ("Opis"): Esc over it as it
    // opened closes at once; over a text typed it asks "Zapisać zmiany?":
    // "Anuluj" stays with it, "Nie" writes nothing, "Tak" writes it as OK
    // does; the window's close asks the same.
    void opisDeklaracjiEscPytaOZmiany()
    {
        otworz();
        edytuj();
        zapisz();
        QVERIFY(m_ekran->biezacy());
        const QStringList pytanie{QStringLiteral("Zapisać zmiany?")};
        // Reads the text from the database and not from the screen, so the checks see what was
        // really written. The status condition leaves out the working row.
        const auto opis = [this] {
            return QString::fromStdString(m_b->f.queryValue("SELECT opis FROM vat_ue_l WHERE status>0").toTrimmed());
        };
        QStringList przebieg;
        const auto stan = [&](QDialog *d) {
            przebieg << (d->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
        };
        // The prompt is a plain QDialog, recognised by its Edit_opis field. If the field is not
        // there, a note is added, which makes the comparison fail with a readable text instead of
        // using a null pointer.
        const auto otworzOpis = [&](std::function<void(QDialog *, QLineEdit *)> akcja) {
            przebieg.clear();
            m_okna.pytania.clear();
            naModalnym<QDialog>([&, akcja](QDialog *d) {
                if (auto *e = d->findChild<QLineEdit *>(QStringLiteral("Edit_opis")))
                    akcja(d, e);
                else
                    przebieg << QStringLiteral("no Edit_opis");
                // done() closes the dialog directly, without the question, so the click that
                // opened it can return even after a failed scenario.
                if (d->isVisible())
                    d->done(QDialog::Rejected);
            });
            m_ekran->Button_opisClick();
        };
        const QString przed = opis();
        // End drops any selection made when the field gets the focus; otherwise the X could
        // replace the text instead of being added to it, and the checks expect the old text plus
        // X.
        const auto napisz = [](QLineEdit *e) {
            e->setFocus();
            QTest::keyClick(e, Qt::Key_End);
            QTest::keyClicks(e, QStringLiteral("X"));
        };

        otworzOpis([&](QDialog *d, QLineEdit *e) {
            QTest::keyClick(e, Qt::Key_Escape);
            stan(d);
        });
        QCOMPARE(przebieg, QStringList{QStringLiteral("zamknięty")});
        QCOMPARE(m_okna.pytania, QStringList());

        // Esc with "Anuluj", the window's close with "Anuluj" and Esc with "Nie" make three
        // questions. The typed text survives the first, and the database keeps the old one
        // throughout.
        otworzOpis([&](QDialog *d, QLineEdit *e) {
            napisz(e);
            m_okna.odpowiedzi = {3};
            QTest::keyClick(e, Qt::Key_Escape);
            stan(d);
            przebieg << e->text();
            m_okna.odpowiedzi = {3};
            d->close();
            stan(d);
            m_okna.odpowiedzi = {2};
            QTest::keyClick(e, Qt::Key_Escape);
            stan(d);
        });
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), przed + u'X', QStringLiteral("otwarty"),
                                        QStringLiteral("zamknięty")}));
        QCOMPARE(m_okna.pytania, (QStringList{pytanie.first(), pytanie.first(), pytanie.first()}));
        QCOMPARE(opis(), przed);

        otworzOpis([&](QDialog *d, QLineEdit *e) {
            napisz(e);
            m_okna.odpowiedzi = {1};
            QTest::keyClick(e, Qt::Key_Escape);
            stan(d);
        });
        QCOMPARE(przebieg, QStringList{QStringLiteral("zamknięty")});
        QCOMPARE(m_okna.pytania, pytanie);
        QCOMPARE(opis(), przed + u'X');
    }

    // A description the database refuses is said over its prompt, which
    // stays open with what was typed (OK and Esc's "Tak" alike); once the
    // database takes it, the same key saves it and the prompt closes.
    void opisOdrzuconyZostajeDoPonownegoZapisu()
    {
        otworz();
        edytuj();
        zapisz();
        QVERIFY(m_ekran->biezacy());
        const auto opis = [this] {
            return QString::fromStdString(m_b->f.queryValue("SELECT opis FROM vat_ue_l WHERE status>0").toTrimmed());
        };
        // The exception has to exist before a trigger can name it, and it is dropped at the end,
        // when no trigger uses it any more.
        m_b->f.execute("CREATE EXCEPTION test_opis 'zapis opisu'");
        // The first pass accepts with Enter, the second with Esc answered "Tak"; both must behave
        // the same when the write is refused.
        for (const bool esc : {false, true}) {
            m_b->f.execute("CREATE TRIGGER test_opis_bu FOR vat_ue_l ACTIVE BEFORE UPDATE AS BEGIN EXCEPTION test_opis; END");
            // Read again in each pass: the second one starts from a text that already ends with
            // the K of the first.
            const QString przed = opis();
            const QString wpis = esc ? QStringLiteral("E") : QStringLiteral("K");
            m_okna.boxy.clear();
            QStringList przebieg;
            naModalnym<QDialog>([&](QDialog *d) {
                auto *e = d->findChild<QLineEdit *>(QStringLiteral("Edit_opis"));
                if (!e) {
                    przebieg << QStringLiteral("no Edit_opis");
                    d->done(QDialog::Rejected);
                    return;
                }
                const auto przyjmij = [&] {
                    if (esc)
                        m_okna.odpowiedzi = {1};
                    QTest::keyClick(e, esc ? Qt::Key_Escape : Qt::Key_Return);
                };
                e->setFocus();
                QTest::keyClick(e, Qt::Key_End);
                QTest::keyClicks(e, wpis);
                przyjmij();
                przebieg << (d->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty")) << e->text();
                if (!d->isVisible())
                    return;
                // The trigger goes while the prompt is still open, so the same key pressed again
                // now succeeds with the text that was kept. The next pass creates the trigger
                // anew.
                m_b->f.execute("DROP TRIGGER test_opis_bu");
                przyjmij();
                przebieg << (d->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
                if (d->isVisible())
                    d->done(QDialog::Rejected);
            });
            m_ekran->Button_opisClick();
            QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), przed + wpis, QStringLiteral("zamknięty")}));
            // One box for two attempts: the refused one reports the error, the successful one says
            // nothing.
            QVERIFY2(m_okna.boxy.size() == 1, qPrintable(m_okna.boxy.join(u'\n')));
            QVERIFY2(m_okna.boxy.front().startsWith(QStringLiteral("BŁĄD|Opis nie został zapisany|")),
                     qPrintable(m_okna.boxy.front()));
            QCOMPARE(opis(), przed + wpis);
            // The row the screen holds in memory must carry the new text too, not just the table.
            QCOMPARE(m_ekran->biezacy()->opis.trimmed(), przed + wpis);
        }
        m_b->f.execute("DROP EXCEPTION test_opis");
    }

    void drukFormularzaIInformacji()
    {
        QStringList strony;
        // Printing goes to a surface that collects the text of the pages in strony. The factory is
        // global and captures that local list, so it is reset at the end of the test.
        printing::moje_drukowanie::fabryka() = [&strony](QWidget *, const print::UstawieniaDrukarki &, bool) {
            return std::unique_ptr<print::Surface>(new testy::StronyDeklaracji(strony));
        };
        // the form-or-information choice of version 4 is remembered in the main database
        db::testing::TempDatabase glowna(testing::opcjeBazyGlownej());
        db::Connection m = glowna.connect();
        m_b->dm.FBCONNm = &m;
        // Locals are destroyed in reverse order, so this guard clears the pointer before the
        // connection m and its database go away, also when a check ends the test early.
        const auto bezGlownej = qScopeGuard([this] { m_b->dm.FBCONNm = nullptr; });
        // March 2019 filed monthly is version 4. The rows below carry dates of that month, because
        // sprzedaz() writes to 2023.
        okres = rokres{2019, 3};
        m_b->rej("S", 0, {2019, 3, 15}, {{"nip", "DE123456789"}, {"netto_VwUE", testy::kwota("1000.40")}});
        m_b->rej("S", 2, {2019, 3, 16}, {{"nip", "DE123456789"}, {"netto_VwUE", testy::kwota("200.60")}});
        otworz();
        edytuj();
        QCOMPARE(m_ekran->Form_VUE()->objectName(), QStringLiteral("TForm_VUE_4"));
        zapisz();
        // version 4 prints on the version-3 form
        QString podpis;
        naModalnym<printing::TForm_druk>([&podpis](printing::TForm_druk *f) {
            podpis = f->RB_VUE_dekl->text();
            f->RB_VUE_dekl->setChecked(true);
            // One line fits on the main form, so there is no attachment to choose and its box is
            // disabled.
            QVERIFY(!f->cb_vue_A_1->isEnabled());
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        klawisz(m_ekran->Grid, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(podpis, QStringLiteral("Formularz v.3"));
        QCOMPARE(strony.size(), 2);
        QVERIFY(strony[0].contains(QStringLiteral("PL")));
        QVERIFY(strony[0].contains(QStringLiteral("123456789")));
        QVERIFY(strony[0].contains(QStringLiteral("800")));
        QVERIFY2(m_okna.boxy.isEmpty(), qPrintable(m_okna.boxy.join(u'\n')));

        // the information print
        strony.clear();
        naModalnym<printing::TForm_druk>([](printing::TForm_druk *f) {
            f->RB_VUE_info->setChecked(true);
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        klawisz(m_ekran->Grid, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(!strony.isEmpty());
        QVERIFY(strony.join(u'\n').contains(QStringLiteral("C. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYCH DOSTAWACH TOWARÓW")));
        printing::moje_drukowanie::fabryka() = nullptr;
    }

    void menuKwartalnegoPoRoku2016PytaOUstawienie()
    {
        // A quarterly firm after 2016 is asked whether to change the setting;
        // the change opens the firm data at the VAT-UE group, nothing is saved.
        m_b->dm.firma.vue1m = false;
        m_b->dm.firma.id = 1;
        QString podpowiedz;
        // The hook takes the place of the firm data window and keeps just the hint it was given.
        // The guard clears it even if a comparison returns early, since it refers to a local
        // variable.
        deklaracje::zmianaRozliczenia() = [&podpowiedz](QWidget *, QWidget *, const QString &p) { podpowiedz = p; };
        const auto sprzatnij = qScopeGuard([] { deklaracje::zmianaRozliczenia() = nullptr; });
        QStringList widziane;
        naModalnym<dialogi::TForm_taknie>([&widziane](dialogi::TForm_taknie *f) {
            widziane << f->Label_tytul->text();
            // The title and the captions of the choices are gathered in one list, so that a
            // missing, extra or reordered choice fails the comparison. The first panel is then
            // clicked, the one that changes the setting.
            for (auto *p : f->pan)
                widziane << p->caption;
            QTest::mouseClick(f->pan.at(0), Qt::LeftButton);
        });
        otworz_vat_ue_z_menu(nullptr, nullptr);
        QCOMPARE(widziane, (QStringList{QStringLiteral("Wybrana firma ma ustawione rozliczenie VAT-UE kwartalnie"),
                                        QStringLiteral("Chcę zmienić ustawienie"), QStringLiteral("Kontynuuję")}));
        QCOMPARE(podpowiedz, QStringLiteral("VATUE-01"));
        QVERIFY2(m_okna.boxy.isEmpty(), qPrintable(m_okna.boxy.join(u'\n')));
        // Choosing to change the setting must not lead into the declaration, so not even a working
        // row is written.
        QCOMPARE(m_b->f.queryValue("SELECT COUNT(*) FROM vat_ue_l").toInt(), 0);
    }

    void kwartalnyWersja3ZLicznikami()
    {
        m_b->dm.firma.vue1m = false;
        // For a quarterly firm the last argument is the quarter, so 1 is January to March. The
        // quarterly rule also gives version 3 in 2023.
        m_ekran = show_vat_ue_declarations(nullptr, nullptr, 1);
        QVERIFY(m_ekran);
        QCOMPARE(m_ekran->Label_okres->text(), QStringLiteral("VAT-UE za 1 kwartał 2023r."));
        QVERIFY(QTest::qWaitForWindowExposed(m_ekran));
        edytuj();
        TForm_VUE *a = m_ekran->Form_VUE();
        QCOMPARE(a->objectName(), QStringLiteral("TForm_VUE_3"));
        // Version 3 has no section F: the form has four pages, while in version 5 the F page has
        // index 4, and Button_F3 is a null pointer, so code shared by the versions must test it
        // before use.
        QCOMPARE(a->PC->count(), 4);
        QCOMPARE(a->Label_zal_a->text(), QStringLiteral("VAT-UE/A:   0"));
        QVERIFY(!a->Button_F3);
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the output of moc is included after it;
// without that its meta-object would be missing at link time.
VIMO_QTEST(TFormVatUeTest)
#include "tform_vat_ue_qtest.moc"
