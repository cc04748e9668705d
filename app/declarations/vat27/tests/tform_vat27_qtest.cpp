/*
 * Drives the VAT-27 screen through its keys, from the list of filings to the edit, the save, the
 * view and the printout, and compares the texts shown with the rows put in the register. Each slot
 * works on its own database, filled before the screen is opened, since opening it makes the
 * working row. The printing slots swap the surface factory for one that collects pages as text,
 * and give the screen a second, main database for as long as they run. Dialogs are answered by
 * handlers set up before the key that opens them.
 */
#include <ekran_deklaracji_testowy.h>
#include <strony_deklaracji.h>

#include "okna_testowe.h"
#include "vimo_qtest.h"

#include <moje_drukowanie.h>
#include <surface.h>
#include <tform_druk.h>
#include <tform_taknie.h>
#include <tform_vat27.h>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace vimo;
using namespace vimo::vat27;

using testy::wybierzPanel;

class TFormVat27Test : public QObject, public testy::EkranDeklaracji<TForm_VAT27>
{
    Q_OBJECT

    void otworz(int okres)
    {
        // QVERIFY returns from this helper only, so a slot goes on after a failure here.
        m_ekran = show_vat27_declarations(nullptr, nullptr, okres);
        QVERIFY(m_ekran);
        pokazEkran();
    }
    void zapisz() { zapiszF9(m_ekran->Form_V27()->PC); }

private slots:
    // QTest runs init and cleanup around each slot, so no slot sees another's rows. The firm
    // starts as a monthly filer in May 2018; a slot that needs a quarter changes the flag before
    // opening the screen.
    void init()
    {
        zalozBaze(&rdanefirmy::v27_1m, rokres{2018, 5});
    }
    void cleanup() { zwolnijBaze(); }

    void pustyOkresZapisujeNaglowek()
    {
        otworz(5);
        QCOMPARE(m_ekran->Label_okres->text(), QStringLiteral("VAT-27 za Maj 2018r."));
        QCOMPARE(m_ekran->Label_last->text(), QStringLiteral("UWAGA: brak zapisów w rejestrze."));
        // Opening the screen has already made the working row, though the register is empty.
        QCOMPARE(m_ekran->Grid->rowCount(), 1);
        QCOMPARE(m_ekran->Grid->item(0, 0)->text(), QStringLiteral("Złożenie"));
        QCOMPARE(m_ekran->Grid->item(0, 1)->text(), QStringLiteral("Pusta"));
        // The status can't be changed before the first save; below, the same button is enabled
        // after it.
        QVERIFY(!m_ekran->Button_status->isEnabled());
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QVERIFY(m_ekran->wEdycji());
        // The object name tells which version of the form was built: 2, for a month after 2016.
        QCOMPARE(m_ekran->Form_V27()->objectName(), QStringLiteral("TForm_V27_2"));
        QCOMPARE(m_ekran->Label_jest_cos->text(), QStringLiteral("Brak informacji (tabele puste)"));
        // isVisibleTo asks about the label relative to the screen, so the answer doesn't depend on
        // the window itself being shown.
        QVERIFY(m_ekran->Label_jest_cos->isVisibleTo(m_ekran));
        QCOMPARE(m_ekran->Form_V27()->Label_RAZEM_C->text(), QStringLiteral("0,00"));
        zapisz();
        // The save adds the next working row below the saved one.
        QCOMPARE(m_ekran->Grid->rowCount(), 2);
        QCOMPARE(m_ekran->Grid->item(0, 4)->text(), QStringLiteral("0,00"));
        QVERIFY(m_ekran->Button_status->isEnabled());
        // A NULL total would fail "=0", so the count of 1 also shows that zeros were written.
        QCOMPARE(m_b->f.queryValue("SELECT COUNT(*) FROM vat_27_l WHERE status=4 AND wartosc_c=0 AND wartosc_d=0")
                     .toInt(),
                 1);
    }

    void liniePodgladIKorekta()
    {
        // One buyer under two spellings of the number: goods 1234.50 + (1000 - 300) = 1934.50,
        // services 300.
        m_b->rej("S", 0, {2018, 5, 3}, {{"firma", "Beta"}, {"nip", "DE 123-456-789"},
                                         {"netto_Vpjn", testy::kwota("1234.5")}});
        m_b->rej("S", 0, {2018, 5, 4}, {{"firma", "Beta"}, {"nip", "de123456789"}, {"netto_Vpjn", testy::kwota("1000")},
                                         {"netto_Vpjn8", testy::kwota("300")}});
        otworz(5);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        TForm_V27 *a = m_ekran->Form_V27();
        QCOMPARE(a->Grid_c->rowCount(), 1);
        QCOMPARE(a->Grid_c->item(0, 2)->text(), QStringLiteral("123456789"));
        QCOMPARE(a->Grid_c->item(0, 3)->text(), QStringLiteral("1 934,50"));
        QCOMPARE(a->Grid_d->rowCount(), 1);
        QCOMPARE(a->Label_RAZEM_D->text(), QStringLiteral("300,00"));
        QVERIFY(!m_ekran->Label_jest_cos->isVisibleTo(m_ekran));
        zapisz();

        // the correction: nothing changed, nothing marked
        m_ekran->Grid->setCurrentCell(1, 0);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        // Three blanks stand for a line that isn't marked as changed.
        QCOMPARE(m_ekran->Form_V27()->Grid_c->item(0, 0)->text(), QStringLiteral("   "));
        zapisz();
        // Saving the correction locks the filing before it.
        QCOMPARE(m_ekran->Grid->item(0, 1)->text(), QStringLiteral("Blokada"));

        // Enter views; Alt+2 turns to the services
        m_ekran->Grid->setCurrentCell(1, 0);
        // Enter opens the saved correction to look at, where F4 would edit it; the title and the
        // read-only field below tell the two apart.
        klawisz(m_ekran->Grid, Qt::Key_Return);
        QVERIFY(m_ekran->wWersji());
        QVERIFY(m_ekran->Label_tytul->text().startsWith(QStringLiteral("[PODGLĄD]    VAT-27 za Maj 2018r.    (wer.2)")));
        a = m_ekran->Form_V27();
        QVERIFY(a->Edit_tel->isReadOnly());
        klawisz(a->Grid_c, Qt::Key_2, Qt::AltModifier);
        // The services are on the page with index 2, the same digit as in the shortcut.
        QCOMPARE(a->PC->currentIndex(), 2);
        QCOMPARE(a->Grid_d->rowCount(), 1);
        klawisz(a->Grid_d, Qt::Key_Escape);
        QVERIFY(!m_ekran->wWersji());
    }

    void drukFormularza()
    {
        QStringList strony;
        // The factory keeps a reference to strony, so it must not outlive this slot.
        printing::moje_drukowanie::fabryka() = [&strony](QWidget *, const print::UstawieniaDrukarki &, bool) {
            return std::unique_ptr<print::Surface>(new testy::StronyDeklaracji(strony));
        };
        db::testing::TempDatabase glowna(testing::opcjeBazyGlownej());
        db::Connection m = glowna.connect();
        m_b->dm.FBCONNm = &m;
        // Declared after strony, glowna and m, the guard runs before they are destroyed, also when
        // a QVERIFY leaves the slot early. Otherwise the factory and FBCONNm would be left
        // pointing at dead objects.
        const auto sprzatnij = qScopeGuard([this] {
            m_b->dm.FBCONNm = nullptr;
            printing::moje_drukowanie::fabryka() = nullptr;
        });
        m_b->rej("S", 0, {2018, 5, 3}, {{"firma", "Beta"}, {"nip", "1112223344"}, {"netto_Vpjn", testy::kwota("100")}});
        otworz(5);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        zapisz();
        int doStrony = -1;
        // Set before Ctrl+P, because the modal dialog holds up the key click until it is closed.
        // The value is copied out and compared afterwards, once the dialog is gone.
        naModalnym<printing::TForm_druk>([&doStrony](printing::TForm_druk *f) {
            doStrony = f->JV_V27_do->value();
            QVERIFY(!f->JV_V27_do->isEnabled());
            f->RB_V27_dekl->setChecked(true);
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        klawisz(m_ekran->Grid, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(doStrony, 1);
        // One form page by the dialog's count, yet two printed pages: the lines come on the first,
        // the signature on the second.
        QCOMPARE(strony.size(), 2);
        QVERIFY(strony[0].contains(QStringLiteral("Beta")));
        QVERIFY(strony[0].contains(QStringLiteral("100,00")));
        QVERIFY(strony[1].contains(QStringLiteral("PODPIS PODATNIKA")));
        QVERIFY2(m_okna.boxy.isEmpty(), qPrintable(m_okna.boxy.join(u'\n')));
    }

    // Every amount the sheet, its list and its printout show reads as the
    // program's amounts do, "1 234,56": a decimal comma, the thousands apart.
    void kwotyWFormieProgramu()
    {
        QStringList strony;
        // As in drukFormularza, the pages are collected as text in strony, and the guard below
        // takes the factory away before strony goes.
        printing::moje_drukowanie::fabryka() = [&strony](QWidget *, const print::UstawieniaDrukarki &, bool) {
            return std::unique_ptr<print::Surface>(new testy::StronyDeklaracji(strony));
        };
        db::testing::TempDatabase glowna(testing::opcjeBazyGlownej());
        db::Connection m = glowna.connect();
        m_b->dm.FBCONNm = &m;
        const auto sprzatnij = qScopeGuard([this] {
            m_b->dm.FBCONNm = nullptr;
            printing::moje_drukowanie::fabryka() = nullptr;
        });
        m_b->rej("S", 0, {2018, 5, 3}, {{"firma", "Beta"}, {"nip", "DE 123-456-789"},
                                         {"netto_Vpjn", testy::kwota("1234.5")}});
        m_b->rej("S", 0, {2018, 5, 4}, {{"firma", "Beta"}, {"nip", "de123456789"}, {"netto_Vpjn", testy::kwota("1000")},
                                         {"netto_Vpjn8", testy::kwota("300")}});
        otworz(5);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        TForm_V27 *a = m_ekran->Form_V27();
        // The amounts are gathered first and compared in one loop at the end; gdzie names the
        // place in the failure message.
        struct Kwota
        {
            const char *gdzie;
            QString pokazana, oczekiwana;
        };
        // The texts are copied before the save, while the edit sheet still stands.
        std::vector<Kwota> kwoty = {{"the sheet's line", a->Grid_c->item(0, 3)->text(), QStringLiteral("1 934,50")},
                                    {"\"Razem C\"", a->Label_RAZEM_C->text(), QStringLiteral("1 934,50")},
                                    {"\"Razem D\"", a->Label_RAZEM_D->text(), QStringLiteral("300,00")}};
        zapisz();
        kwoty.push_back({"the list's \"Wartość C\"", m_ekran->Grid->item(0, 4)->text(), QStringLiteral("1 934,50")});
        kwoty.push_back({"the list's \"Wartość D\"", m_ekran->Grid->item(0, 5)->text(), QStringLiteral("300,00")});
        naModalnym<printing::TForm_druk>([](printing::TForm_druk *f) {
            f->RB_V27_dekl->setChecked(true);
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        klawisz(m_ekran->Grid, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(!strony.isEmpty());
        // the printout's amounts: each part's line and its total
        const QStringList linie = strony.join(u'\n').split(u'\n');
        // Counts the printed lines that hold the amount, not its occurrences. Runs of blanks are
        // reduced to one first, so column padding can't hide a match.
        const auto naWydruku = [&linie](const QString &kwota) {
            int ile = 0;
            for (const QString &l : linie)
                ile += int(l.split(u' ', Qt::SkipEmptyParts).join(u' ').contains(kwota));
            return ile;
        };
        // With a single buyer the line and the total show the same amount, hence 2 for each
        // section.
        kwoty.push_back({"the printout's line and \"Razem C\"", QString::number(naWydruku(QStringLiteral("1 934,50"))),
                         QStringLiteral("2")});
        kwoty.push_back({"the printout's \"Razem D\" and its line", QString::number(naWydruku(QStringLiteral("300,00"))),
                         QStringLiteral("2")});
        // "934.50" leaves out the thousands, so it finds a decimal point whichever way the
        // thousands are set apart.
        kwoty.push_back({"the printout, with a point", QString::number(naWydruku(QStringLiteral("934.50"))
                                                                       + naWydruku(QStringLiteral("300.00"))),
                         QStringLiteral("0")});
        for (const Kwota &k : kwoty)
            QVERIFY2(k.pokazana == k.oczekiwana, qPrintable(QStringLiteral("%1: \"%2\", not \"%3\"\n%4")
                                                                .arg(QString::fromUtf8(k.gdzie), k.pokazana, k.oczekiwana,
                                                                     strony.join(QStringLiteral("\n----\n")))));
    }

    // The firm starts with several gaps, which are filled one by one; each call must stop at the
    // next gap with its own message.
    void menuOdmawiaPrzyNiepelnychDanych()
    {
        // The menu reads the firm data again from the databases, as another
        // station may have changed them: the checks see what is stored.
        db::testing::TempDatabase glowna(testing::opcjeBazyGlownej());
        db::Connection m = glowna.connect();
        m_b->dm.FBCONNm = &m;
        m_b->dm.firma.id = 1;
        const auto sprzatnij = qScopeGuard([this] { m_b->dm.FBCONNm = nullptr; });
        // Any office with this number is removed first, so that exactly one row answers to 9901.
        m.execute("DELETE FROM urz_sk WHERE nr_ident=9901");
        m.execute("INSERT INTO urz_sk (id, nazwa, nr_ident) VALUES ((SELECT COALESCE(MAX(id), 0) + 1 FROM urz_sk),"
                  " 'US', 9901)");
        m_b->f.execute("DELETE FROM firma");
        // A natural person without a birth date and without a tax office: both are missing, and
        // the office is reported first.
        m_b->f.execute("INSERT INTO firma (id, od_r, osf, nazwisko, imie, data_ur, id_us)"
                       " VALUES (1, 2000, 'T', 'Kowalski', 'Jan', NULL, 0)");

        // from 2020 the question's default is No: nothing opens
        okres = rokres{2021, 3};
        otworz_vat27_z_menu(nullptr, nullptr);
        QVERIFY(m_okna.boxy.isEmpty());
        // A period before 2020 brings no question, so the call gets as far as the checks of the
        // firm data.
        okres = rokres{2018, 3};
        otworz_vat27_z_menu(nullptr, nullptr);
        QCOMPARE(m_okna.boxy.value(0),
                 QStringLiteral("UWAGA|Nieokreślony urząd skarbowy|Uzupełnij w: Firma / Dane firmy"));
        // With the office known, the NULL birth date is the next thing to stop the call.
        m_b->f.execute("UPDATE firma SET id_us=9901");
        otworz_vat27_z_menu(nullptr, nullptr);
        QCOMPARE(m_okna.boxy.value(1),
                 QStringLiteral("UWAGA|Nieokreślone nazwisko lub pusta data urodzenia|Uzupełnij w: Firma / Dane firmy"));
        // A company is checked on its name and REGON instead; the name is there, so the NULL regon
        // is what stops it.
        m_b->f.execute("UPDATE firma SET osf='N', nazwa='Spółka', regon=NULL");
        otworz_vat27_z_menu(nullptr, nullptr);
        QCOMPARE(m_okna.boxy.value(2),
                 QStringLiteral("UWAGA|Nieokreślona nazwa firmy lub pusty REGON|Uzupełnij w: Firma / Dane firmy"));
        // Three refusals gave one message each, and none of the calls left a working row behind.
        QCOMPARE(m_okna.boxy.size(), 3);
        QCOMPARE(m_b->f.queryValue("SELECT COUNT(*) FROM vat_27_l").toInt(), 0);
    }

    void kwartalnyWersja1IPytanieOWersje()
    {
        // With the monthly flag off, the 2 passed to otworz means the second quarter, not
        // February.
        m_b->dm.firma.v27_1m = false;
        otworz(2);
        QCOMPARE(m_ekran->Label_okres->text(), QStringLiteral("VAT-27 za 2 kwartał 2018r."));
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QCOMPARE(m_ekran->Form_V27()->objectName(), QStringLiteral("TForm_V27_1"));
        zapisz();
        // a saved version 1 row under version 2 asks; Esc leaves the list alone
        m_b->f.execute("UPDATE vat_27_l SET verdekl=2 WHERE cel=0");
        // The row was changed behind the screen's back, so the list has to be read again before
        // F4.
        m_ekran->odswiez();
        m_ekran->Grid->setCurrentCell(0, 0);
        QString tytul;
        // The answer is set before F4, as the question holds up the key click; the title is kept
        // to show which question came.
        wybierzPanel(0, &tytul);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QCOMPARE(tytul, QStringLiteral("Deklaracja zapisana w innej wersji niż obowiązująca"));
        QVERIFY(!m_ekran->wWersji());
    }
};

VIMO_QTEST(TFormVat27Test)
#include "tform_vat27_qtest.moc"
