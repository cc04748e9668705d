/*
 * Drives the VAT-7 declaration screen against a test database: listing, computing, editing,
 * saving, correcting, refusing and printing. init() prepares a firm, one sale and one purchase for
 * March 2023; a test then opens the screen with otworz, sends keys and reads the grid, the docked
 * sheet, the collected message boxes and the table vat7. Answers to choice panels and modal
 * windows are arranged before the key that brings them up. The JPK generator, the structure
 * question, the JPK sender and the print surface are replaceable functions shared by the whole
 * program, so whatever a test puts in must be taken out again.
 */
#include <ekran_deklaracji_testowy.h>

#include "okna_testowe.h"
#include "vimo_qtest.h"

#include <moje_drukowanie.h>
#include <ustawgrid.h>
#include <dokumenty.h>
#include <pole_kwoty.h>
#include <money.h>
#include <surface.h>
#include <tusz_strony.h>
#include <zrzuty_testowe.h>
#include <tform_conowego.h>
#include <tform_upo_nieprzyjete.h>
#include <tform_taknie.h>
#include <tform_v7.h>
#include <tform_vat7.h>
#include <upo_wiersza.h>
#include <wysylka_v7.h>

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using vimo::vat7::TForm_V7;
using vimo::vat7::show_vat7_declarations;

using vimo::kwoty::PoleKwoty;

using namespace vimo;

using testy::wybierzPanel;

// QObject has to come first among the bases, as moc requires. The screen, the database, the
// collected boxes and the key and dialog helpers used below are not declared here but come from
// EkranDeklaracji.
class TFormVat7Test : public QObject, public testy::EkranDeklaracji<vat7::TForm_VAT7>
{
    Q_OBJECT

    void otworz(int mc = 3)
    {
        m_ekran = show_vat7_declarations(nullptr, nullptr, mc);
        // When no screen comes up, the boxes shown meanwhile are printed as the reason, since the
        // screen explains a refusal in them.
        QVERIFY2(m_ekran, qPrintable(m_okna.boxy.join(u'|')));
        pokazEkran();
    }

private slots:
    // Qt runs this before each test function and each data row, so the tests do not see one
    // another's declarations. Tests of another period change okres afterwards and add their own
    // rows.
    void init()
    {
        zalozBaze(&rdanefirmy::vat1m, rokres{2023, 3});
        vat7::generatorRejestruJpk() = [](db::Connection &, const vat7::OpcjeRejestruJpk &o, QString *) {
            return std::optional<QString>(QStringLiteral("<?xml version=\"1.0\"?>\n<Ewidencja>\n<PodatekNalezny>")
                                          + QString::number(o.miesiac * 100)
                                          + QStringLiteral("</PodatekNalezny>\n</Ewidencja>"));
        };
        // The figures many tests rest on: output VAT of 230 less 23 of input VAT, deducted in full
        // (odl_vat 1), leaves 207 to pay.
        m_b->rej("S", 0, {2023, 3, 5}, {{"netto_a", testy::kwota("1000")}, {"vat_a", testy::kwota("230")}});
        m_b->rej("K", 0, {2023, 3, 6}, {{"netto_koszt", testy::kwota("100")}, {"vat_koszt", testy::kwota("23")}, {"odl_vat", 1}});
    }
    void cleanup()
    {
        zwolnijBaze();
        // Both functions outlive the test, and some tests put in lambdas that hold references to
        // their local variables. Left in place, these would be called after the variables are
        // gone.
        vat7::generatorRejestruJpk() = nullptr;
        vat7::oknoStrukturyJpk() = nullptr;
    }

    void okresSprzedWersji15JestOdmowiony()
    {
        // The last month before the supported versions begin, so it tests the border itself. The
        // firm settles by quarters here, and June lies in quarter 2, the number passed to the
        // screen.
        okres = rokres{2015, 6};
        m_b->dm.firma.vat1m = false;
        QVERIFY(!show_vat7_declarations(nullptr, nullptr, 2));
        QCOMPARE(m_okna.boxy.value(0), QStringLiteral("UWAGA|Program obsługuje deklaracje VAT-7 począwszy od "
                                                      "Ver.15/9K|tj. od VII 2015r."));
    }

    // A natural person without a birth date shows none, not the day the
    // program counts dates from.
    void naglowekOsobyFizycznejBezDatyUrodzenia_data()
    {
        QTest::addColumn<QDate>("dataUr");
        QTest::addColumn<QString>("naglowek");
        // An invalid QDate stands for no birth date. The header then ends after the comma and the
        // space, with nothing in the date's place.
        QTest::newRow("pusta") << QDate() << QStringLiteral("Imię i nazwisko, data ur.: Jan Kowalski, ");
        QTest::newRow("dana") << QDate(1975, 3, 15) << QStringLiteral("Imię i nazwisko, data ur.: Jan Kowalski, 15-03-1975");
    }
    void naglowekOsobyFizycznejBezDatyUrodzenia()
    {
        QFETCH(QDate, dataUr);
        QFETCH(QString, naglowek);
        m_b->dm.firma.rodzaj = 2;
        m_b->dm.firma.imie = QStringLiteral("Jan");
        m_b->dm.firma.nazwisko = QStringLiteral("Kowalski");
        // The firm is changed before the screen is opened, because the header is built from it.
        m_b->dm.firma.data_ur = dataUr.isValid() ? TDate::fromQDate(dataUr) : TDate();
        otworz();
        // The answer must be arranged before the key: the choice panel comes up and is answered
        // while the key is still being handled.
        wybierzPanel(1);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QVERIFY(m_ekran->wEdycji());
        QCOMPARE(m_ekran->Label_nazwa_p->text(), naglowek);
    }

    // The amounts of the list and of the sheet's JPK summary read as the
    // program's amounts do, "17 000,00": the thousands apart.
    void kwotyListyWFormieProgramu()
    {
        // One amount has a single decimal and the other none, so the two decimals of the summary
        // must come from formatting. Its last figure is the difference: 17 000,50 less 1 234,00 is
        // 15 766,50.
        vat7::generatorRejestruJpk() = [](db::Connection &, const vat7::OpcjeRejestruJpk &, QString *) {
            return std::optional<QString>(QStringLiteral("<?xml version=\"1.0\"?>\n<Ewidencja>\n<PodatekNalezny>17000.5"
                                                         "</PodatekNalezny>\n<PodatekNaliczony>1234</PodatekNaliczony>\n"
                                                         "</Ewidencja>"));
        };
        otworz();
        wybierzPanel(1);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        TForm_V7 *a = m_ekran->arkusz();
        QVERIFY(a);
        // Copied while the sheet is there: after the save editing is over and the screen has no
        // sheet to ask.
        const QString podsumowanie = a->Label_podsum_jpk->text();
        wybierzPanel(1);
        klawisz(a->PC, Qt::Key_F9);
        QVERIFY(!m_ekran->wEdycji());
        // Written straight into the saved row to get figures the registers would not give, among
        // them a million, with two gaps between its digits, and a negative amount. The refresh
        // after it makes the list read them.
        m_b->f.execute("UPDATE vat7 SET sp_nrazem=17000, sp_vrazem=3910, z_razem=1234.5, e_wplata=2675.5,"
                       " e_nadw=1000000, e_do_przen=-12345.67 WHERE cel=0");
        m_ekran->odswiez();
        // The shown texts are gathered first and compared in one loop, whose message names the
        // place, so a wrong format is traced to its column.
        const struct
        {
            const char *gdzie;
            QString pokazana;
            const char *oczekiwana;
        } kwoty[] = {
            {"\"Razem sp.net.\"", m_ekran->Grid->item(0, 4)->text(), "17 000,00"},
            {"\"Razem sp.VAT\"", m_ekran->Grid->item(0, 5)->text(), "3 910,00"},
            {"\"Razem zak.VAT\"", m_ekran->Grid->item(0, 6)->text(), "1 234,50"},
            {"\"Do wpłaty\"", m_ekran->Grid->item(0, 7)->text(), "2 675,50"},
            {"\"Nadwyżka\"", m_ekran->Grid->item(0, 8)->text(), "1 000 000,00"},
            {"\"Do przen.\"", m_ekran->Grid->item(0, 9)->text(), "-12 345,67"},
            {"the sheet's JPK summary", podsumowanie, "Sprzedaż: 17 000,50 Zakupy: 1 234,00 VAT=15 766,50"},
        };
        for (const auto &k : kwoty)
            QVERIFY2(k.pokazana == QString::fromUtf8(k.oczekiwana),
                     qPrintable(QStringLiteral("%1: \"%2\"").arg(QString::fromUtf8(k.gdzie), k.pokazana)));
    }

    // One long walk through the life of a declaration: an empty period, editing, saving, handing
    // over, the year's amounts, an abandoned correction, a read-only view and closing. The steps
    // depend on the state left by the ones before them, so their order matters.
    void nowyOkresEdycjaZapisIKorekta()
    {
        otworz();
        QCOMPARE(m_ekran->Label_okres->text(), QStringLiteral("VAT-7 za Marzec 2023r."));
        // A period with nothing saved still has one row, the blank filing to start from. It can be
        // edited but not viewed.
        QCOMPARE(m_ekran->Grid->rowCount(), 1);
        QCOMPARE(m_ekran->Grid->item(0, 0)->text(), QStringLiteral("Złożenie"));
        QCOMPARE(m_ekran->Grid->item(0, 1)->text(), QStringLiteral("Pusta"));
        QVERIFY(m_ekran->Button_F4->isEnabled());
        QVERIFY(!m_ekran->Button_view->isEnabled());
        QVERIFY(m_ekran->Label_last->text().startsWith(QStringLiteral("Ostatni zapis: ")));

        QString tytul;
        wybierzPanel(1, &tytul);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QCOMPARE(tytul, QStringLiteral("Wariant edycji:"));
        QVERIFY(m_ekran->wEdycji());
        // the first period without an earlier declaration says so once
        QCOMPARE(m_okna.boxy.filter(QStringLiteral("przeniesienia")),
                 QStringList{QStringLiteral("Komunikat|Brak kwoty \"z przeniesienia\"|"
                                            "z poprzedniego okresu rozliczeniowego")});
        TForm_V7 *a = m_ekran->arkusz();
        QVERIFY(a);
        QCOMPARE(a->etykieta(QStringLiteral("sp_va"))->text(), QStringLiteral("230"));
        // 230 of output VAT less 23 of input VAT.
        QCOMPARE(a->etykieta(QStringLiteral("e_wplata"))->text(), QStringLiteral("207"));
        QVERIFY(a->Memo_JPK->toPlainText().startsWith(QStringLiteral("<JPK>\n<Ewidencja>")));
        QCOMPARE(a->Label_podsum_jpk->text(), QStringLiteral("Sprzedaż: 300,00 "));
        QVERIFY(m_ekran->Label_tytul->text().startsWith(QStringLiteral("[EDYCJA]    VAT-7 za Marzec 2023r.")));

        // the sheet's keys: Alt with a digit turns the page
        klawisz(a->PC, Qt::Key_3, Qt::AltModifier);
        QCOMPARE(a->PC->currentIndex(), 3);
        klawisz(a->PC, Qt::Key_5, Qt::AltModifier);
        QCOMPARE(a->PC->currentIndex(), 5);

        // F9 saves after its question
        wybierzPanel(1, &tytul);
        klawisz(a->PC, Qt::Key_F9);
        QCOMPARE(tytul, QStringLiteral("ZAPIS DEKLARACJI"));
        QVERIFY(!m_ekran->wEdycji());
        // Saving turns the blank row into the filing and adds a blank "Korekta 1" below it, while
        // the saved row stays current for the keys that follow.
        QCOMPARE(m_ekran->Grid->rowCount(), 2);
        QCOMPARE(m_ekran->Grid->item(0, 1)->text(), QStringLiteral("Zapisana"));
        QCOMPARE(m_ekran->Grid->item(1, 0)->text(), QStringLiteral("Korekta 1"));
        QCOMPARE(m_ekran->Grid->currentRow(), 0);
        QVERIFY(m_ekran->Button_view->isEnabled());
        // Read from the table, since the grid could show the amount without its having been
        // stored.
        QCOMPARE(m_b->f.queryValue("SELECT e_wplata FROM vat7 WHERE cel=0").toMoney(), testy::kwota("207"));

        // F6 hands a JPK_V7 version to the JPK transmitter: without one the
        // program says so, with one it gets the row and the parts to send
        klawisz(m_ekran->Grid, Qt::Key_F6);
        QCOMPARE(m_okna.boxy.last(), QStringLiteral("Komunikat|Funkcja \"JPK - transmiter\" nie jest jeszcze dostępna.|"
                                                    "Zostanie udostępniona w kolejnej wersji programu."));
        // Starts at 0, so a sender that is not called shows in the comparison with the row's id.
        int wyslany = 0;
        vat7::CzesciJpk czesci;
        vat7::nadawcyV7().jpk = [&](QWidget *, db::Connection &, const vat7::WierszListyV7 &w, const vat7::CzesciJpk &c) {
            wyslany = w.id;
            czesci = c;
            return false;
        };
        klawisz(m_ekran->Grid, Qt::Key_F6);
        // Taken out right after the key: the lambda holds references to wyslany and czesci, and
        // cleanup() does not reset the senders.
        vat7::nadawcyV7().jpk = nullptr;
        QCOMPARE(wyslany, m_b->f.queryValue("SELECT id FROM vat7 WHERE cel=0").toInt());
        QVERIFY(czesci.dekl && czesci.ewid && !czesci.bez_roznic);

        // L: the year's amounts in a text window
        QString tytulKwot;
        QStringList linieKwot;
        // The callback runs while the window is open, so it copies out what the test needs and
        // closes the window itself; until then the key press below would not return.
        naModalnym<dialogi::TForm_conowego>([&](dialogi::TForm_conowego *t) {
            tytulKwot = t->Label_tytul->text();
            linieKwot = t->linie();
            t->Button_zamknijClick();
        });
        klawisz(m_ekran->Grid, Qt::Key_L);
        QCOMPARE(tytulKwot, QStringLiteral("VAT-7 2023r."));
        QVERIFY(linieKwot.join(u'\n').contains(QStringLiteral("Marzec     ") + Tdm::doprawej(QStringLiteral("207,00"), 20)));

        // the correction: Esc asks, "Powróć" keeps the edit, "Wyjdź" leaves it
        m_ekran->Grid->setCurrentCell(1, 0);
        wybierzPanel(1);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QVERIFY(m_ekran->wEdycji());
        // The same question twice: option 1 keeps the edit open and option 2 leaves it. The title
        // is checked once, for the first.
        wybierzPanel(1, &tytul);
        klawisz(m_ekran->arkusz()->PC, Qt::Key_Escape);
        QCOMPARE(tytul, QStringLiteral("UWAGA: deklaracja w trybie EDYCJI"));
        QVERIFY(m_ekran->wEdycji());
        wybierzPanel(2);
        klawisz(m_ekran->arkusz()->PC, Qt::Key_Escape);
        QVERIFY(!m_ekran->wEdycji());
        // The correction was left without a save, so the list is as long as before: the filing and
        // the blank correction.
        QCOMPARE(m_ekran->Grid->rowCount(), 2);

        // Enter views the saved filing read-only
        m_ekran->Grid->setCurrentCell(0, 0);
        klawisz(m_ekran->Grid, Qt::Key_Return);
        QVERIFY(m_ekran->Panel_dekl->isVisible());
        QVERIFY(!m_ekran->Button_zapisz->isEnabled());
        QVERIFY(m_ekran->Label_tytul->text().startsWith(QStringLiteral("[PODGLĄD]")));
        // The buttons tell about the screen; this checks that the sheet's own amount field is
        // closed to typing too.
        QVERIFY(m_ekran->arkusz()->pole(QStringLiteral("e_kasy_odl"))->isReadOnly());
        klawisz(m_ekran->arkusz()->PC, Qt::Key_Escape);
        QVERIFY(!m_ekran->Panel_dekl->isVisible());

        // Esc on the list closes the screen and hands back nothing
        dialogi::OdbiorWyniku odbior(m_ekran);
        klawisz(m_ekran->Grid, Qt::Key_Escape);
        // The result comes through the event loop as the screen closes, so it is waited for. An id
        // of 0 means that nothing was chosen.
        QTRY_VERIFY(odbior.jest());
        QCOMPARE(odbior.id(), 0);
    }

    // Every label of the sheet has the program's menu of a text; the sheet
    // left from one of its own boxes is undocked at once and freed after.
    void arkuszMenuEtykietIZamkniecie()
    {
        otworz();
        wybierzPanel(1);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QVERIFY(m_ekran->wEdycji());
        // QPointer turns null by itself when the sheet is destroyed, so it can be asked afterwards
        // whether the sheet is gone; a plain pointer could not.
        QPointer<TForm_V7> a = m_ekran->arkusz();
        QVERIFY(a);

        grids::MenuGrida &menu = grids::MenuGrida::instance();
        // With opening switched off, the right click only fills in the menu's values, and no open
        // menu holds up the test.
        menu.otwieraj = false;
        // The menu is one object for the whole program. The guard switches it back on also when a
        // QVERIFY leaves the test early.
        const auto otwieraj = qScopeGuard([&] { menu.otwieraj = true; });
        a->PC->setCurrentIndex(1);
        struct P
        {
            QLabel *etykieta;
            bool kalkulator;
        };
        QLabel *podpis = a->findChild<QLabel *>(QStringLiteral("Label_nazwa_zu"));
        QVERIFY(podpis);
        // Two amounts and one caption: the calculator is offered for an amount and not for plain
        // text.
        for (const P &p : {P{a->etykieta(QStringLiteral("sp_va")), true}, P{a->etykieta(QStringLiteral("e_wplata")), true},
                           P{podpis, false}}) {
            QVERIFY(p.etykieta);
            // Emptied before each click, so the text left by the previous label cannot pass for
            // this one's.
            menu.popup_string_value.clear();
            // Each label is on a different page, and the page must be in front for the click to
            // land on a visible label: 0 for the caption, 1 for sp_va, 3 for e_wplata.
            a->PC->setCurrentIndex(p.etykieta == podpis ? 0 : p.etykieta == a->etykieta(QStringLiteral("sp_va")) ? 1 : 3);
            QTest::mouseClick(p.etykieta, Qt::RightButton);
            QCOMPARE(menu.popup_string_value, p.etykieta->text().trimmed());
            QCOMPARE(menu.Kalkulator1->isVisible(), p.kalkulator);
        }

        // Esc on a box of part 3, "Wyjdź": the list is back, no sheet in the
        // panel, and the sheet is gone once the event loop has run
        a->PC->setCurrentIndex(3);
        PoleKwoty *kasy = a->pole(QStringLiteral("e_kasy_odl"));
        kasy->setFocus();
        wybierzPanel(2);
        // The key is handled inside a field that belongs to the very sheet being closed, so the
        // sheet has to outlive the handling of the key.
        klawisz(kasy, Qt::Key_Escape);
        QVERIFY(!m_ekran->wEdycji());
        // The screen lets go of the sheet at once, before the object itself has to be gone.
        QVERIFY(!m_ekran->arkusz());
        QVERIFY(m_ekran->Panel_V7->findChildren<TForm_V7 *>().isEmpty());
        // The wait runs the event loop, where the delayed deletion is carried out.
        QTRY_VERIFY(!a);

        // a second opening docks one sheet again
        wybierzPanel(1);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QVERIFY(m_ekran->arkusz());
        // Two sheets here would mean that the first one was left behind in the panel.
        QCOMPARE(m_ekran->Panel_V7->findChildren<TForm_V7 *>().size(), 1);
        // and its labels have the menu too
        m_ekran->arkusz()->PC->setCurrentIndex(1);
        menu.popup_string_value.clear();
        QTest::mouseClick(m_ekran->arkusz()->etykieta(QStringLiteral("sp_va")), Qt::RightButton);
        QCOMPARE(menu.popup_string_value, QStringLiteral("230"));
    }

    // Saves the first filing and then its correction, and checks that the earlier row is locked
    // and that one blank row is left for the next correction.
    void zapisDrugiegoRoboczegoBlokujeIZostawiaJeden()
    {
        otworz();
        // The steps of one edit and save for a given row. Leaving the edit is checked after F9,
        // since a refused save would keep it open.
        auto edytujIZapisz = [&](int wiersz) {
            m_ekran->Grid->setCurrentCell(wiersz, 0);
            wybierzPanel(1);
            klawisz(m_ekran->Grid, Qt::Key_F4);
            QVERIFY(m_ekran->wEdycji());
            wybierzPanel(1);
            klawisz(m_ekran->arkusz()->PC, Qt::Key_F9);
            QVERIFY(!m_ekran->wEdycji());
        };
        edytujIZapisz(0);
        edytujIZapisz(1);
        // Row 0 is the first filing, now locked, row 1 the saved correction and row 2 a new blank
        // one.
        QCOMPARE(m_ekran->Grid->rowCount(), 3);
        QCOMPARE(m_ekran->Grid->item(0, 1)->text(), QStringLiteral("Blokada"));
        QVERIFY(m_ekran->Grid->item(2, 1)->text() == QStringLiteral("Pusta"));
        m_ekran->Grid->setCurrentCell(0, 0);
        QVERIFY(!m_ekran->Button_F4->isEnabled());
        // isVisibleTo asks whether the button would be seen with the screen shown, whatever the
        // state of the window above it.
        QVERIFY(m_ekran->Button_status->isVisibleTo(m_ekran));
    }

    // A row whose filing is under way or was left with its outcome unknown,
    // on any station, is closed to editing with why: the ministry may hold
    // its figures already. Once the filing has ended it opens again.
    void niepewnaWysylkaZamykaEdycje_data()
    {
        // stan is the stored state of the filing, wiek the age in seconds of its last sign of
        // life, and co the part of the message that differs, with %1 for the time.
        QTest::addColumn<int>("stan");
        QTest::addColumn<int>("wiek");
        QTest::addColumn<QString>("co");
        // The same state 1 reads in two ways: with a sign of life from just now the filing is
        // going on, with one 120 seconds old it counts as broken off. The rows with states 2 and 3
        // read as an unknown outcome.
        QTest::newRow("wysyłana") << 1 << 0 << QStringLiteral("wysyłane na stanowisku S2 (ID=2) (%1)");
        QTest::newRow("przerwana") << 1 << 120
                                   << QStringLiteral("wysyłka przerwana na stanowisku S2 (ID=2) (%1) – dokument mógł "
                                                     "dotrzeć do bramki");
        QTest::newRow("bez numeru") << 2 << 0
                                    << QStringLiteral("wynik wysyłki na stanowisku S2 (ID=2) (%1) jest nieznany – dokument "
                                                      "mógł dotrzeć do bramki");
        QTest::newRow("bez odpowiedzi") << 3 << 120
                                        << QStringLiteral("wynik wysyłki na stanowisku S2 (ID=2) (%1) jest nieznany – "
                                                          "dokument mógł dotrzeć do bramki");
    }
    void niepewnaWysylkaZamykaEdycje()
    {
        QFETCH(int, stan);
        QFETCH(int, wiek);
        QFETCH(QString, co);
        otworz();
        m_ekran->Grid->setCurrentCell(0, 0);
        wybierzPanel(1);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QVERIFY(m_ekran->wEdycji());
        wybierzPanel(1);
        klawisz(m_ekran->arkusz()->PC, Qt::Key_F9);
        QVERIFY(!m_ekran->wEdycji());
        const int id = m_b->f.queryValue("SELECT id FROM vat7 WHERE cel = 0").toInt();
        // The age is subtracted on the server's clock, so the stored time is in the past by
        // exactly wiek seconds. The station's name and number are put in by hand, so the message
        // must take them from the row.
        m_b->f.execute("UPDATE vat7 SET wysyla_stan = ?, wysyla_komp = 2, wysyla_stacja = 'S2', wysyla_zywy = "
                       "DATEADD(? SECOND TO CURRENT_TIMESTAMP) WHERE id = ?",
                       {db::Value(stan), db::Value(-wiek), db::Value(id)});
        // The time is read back and not computed here, because only the stored value matches the
        // message to the second; left(8) keeps the hours, minutes and seconds and drops the
        // fraction.
        const db::Timestamp z = m_b->f.queryValue("SELECT wysyla_zywy FROM vat7 WHERE id = ?", {db::Value(id)}).toTimestamp();
        const QString kiedy = QString::fromStdString(z.date.toIsoString()) + u' ' + QString::fromStdString(z.time.toIsoString()).left(8);
        m_ekran->odswiez(id);
        m_ekran->Grid->setCurrentCell(0, 0);
        const int przed = int(m_okna.boxy.size());
        wybierzPanel(1);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QVERIFY(!m_ekran->wEdycji());
        // Exactly one more box: the refusal is said once.
        QCOMPARE(int(m_okna.boxy.size()), przed + 1);
        QCOMPARE(m_okna.boxy.last(), QStringLiteral("BŁĄD|Edycja deklaracji zablokowana|[Tej deklaracji nie można teraz "
                                                     "zmienić: ")
                                         + co.arg(kiedy)
                                         + QStringLiteral(". Ministerstwo może już mieć wysłany dokument – najpierw "
                                                          "zakończ jego wysyłkę (F6).]"));
        // the filing ended: the row opens again
        m_b->f.execute("UPDATE vat7 SET wysyla_stan = 0 WHERE id = ?", {db::Value(id)});
        wybierzPanel(1);
        // The list was not refreshed after the state was cleared, so the refusal cannot rest on
        // what the list had loaded: the state is looked up when editing starts.
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QVERIFY(m_ekran->wEdycji());
    }

    // A VAT-7 the ministry refused shows its reasons beside its status, and
    // the refused receipt opens from the row, read from the firm database:
    // this station holds no working folder of it.
    void odrzuconaDeklaracjaOtwieraNieprzyjeteUpo()
    {
        otworz();
        m_ekran->Grid->setCurrentCell(0, 0);
        wybierzPanel(1);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QVERIFY(m_ekran->wEdycji());
        wybierzPanel(1);
        klawisz(m_ekran->arkusz()->PC, Qt::Key_F9);
        QVERIFY(!m_ekran->wEdycji());
        m_ekran->Grid->setCurrentCell(0, 0);
        // The button belongs to rows with a receipt, and the declaration has only been saved so
        // far.
        QVERIFY(!m_ekran->Button_upo->isVisibleTo(m_ekran));
        const int id = m_b->f.queryValue("SELECT id FROM vat7 WHERE cel = 0").toInt();
        const QString powod = QStringLiteral("Ministerstwo nie przyjęło dokumentu: Błędna kwota P_51");
        const QByteArray upo = "<Potwierdzenie><Przyjeto>false</Przyjeto><Blad>Błędna kwota P_51</Blad></Potwierdzenie>";
        m_b->f.execute("UPDATE vat7 SET status = 13 WHERE id = ?", {db::Value(id)});
        {
            // The inner block ends the transaction before the screen reads the row again; the
            // remark is visible to that reading only once it is committed.
            db::Transaction t(m_b->f);
            zapiszUwage(t, QStringLiteral("vat7"), id, {200, powod, upo});
            t.commit();
        }
        m_ekran->odswiez(id);
        m_ekran->Grid->setCurrentCell(0, 0);
        QCOMPARE(m_ekran->Grid->item(0, 1)->text(), QStringLiteral("Błąd potwierdzenia – ") + powod);
        // On a screen 1280 wide the note gives no column the push off it:
        // the status is read whole, the note whole in the cell's hint.
        m_ekran->resize(1260, 700);
        // A resize is carried out through the window system and may come late, so the width is
        // waited for before the columns are measured.
        QTRY_COMPARE(m_ekran->width(), 1260);
        // An empty answer means that the named columns are within the view; otherwise it tells
        // which are not.
        const QString poza = testy::kolumnyWWidoku(m_ekran->Grid, {"Data wysłania", "e-Deklaracja", "DE"}, 0,
                                                    QStringLiteral("Błąd potwierdzenia"));
        QVERIFY2(poza.isEmpty(), qPrintable(poza));
        vimo::testing::zrzutOkna(m_ekran, "vat7_lista_odrzucona");
        QVERIFY(m_ekran->Button_upo->isVisibleTo(m_ekran));
        // shown as the accepted receipt's fields are, with its reasons
        QString tytul;
        QStringList wiersze;
        // Collects the captions and values while the window is open, leaving out the fields
        // without a value, and then closes it. The comparisons wait until the window is gone.
        naModalnym<dialogi::TForm_upo_nieprzyjete>([&](dialogi::TForm_upo_nieprzyjete *p) {
            tytul = p->Label_tytul->text();
            for (int i = 0; i < p->Grid->rowCount(); ++i)
                if (!p->Grid->item(i, 1)->text().isEmpty())
                    wiersze << p->Grid->item(i, 0)->text() + u' ' + p->Grid->item(i, 1)->text();
            p->Button_zamknij->click();
        });
        m_ekran->Button_upo->click();
        QCOMPARE(tytul, powod);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(wiersze, (QStringList{QStringLiteral("Przyjęto: nie"), QStringLiteral("Błąd: Błędna kwota P_51")}));
        // the empty row holds none
        m_ekran->Grid->setCurrentCell(m_ekran->Grid->rowCount() - 1, 0);
        QVERIFY(!m_ekran->Button_upo->isVisibleTo(m_ekran));
    }

    // A save that fails must cost the user nothing: the sheet stays open for editing, with the
    // typed amount in it.
    void nieudanyZapisZostajeWEdycjiZWpisanymi()
    {
        otworz();
        wybierzPanel(1);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QVERIFY(m_ekran->wEdycji());
        kwoty::PoleKwoty *kasy = m_ekran->arkusz()->pole(QStringLiteral("e_kasy_odl"));
        // This amount exists only on the sheet, so finding it after the refusal proves that the
        // sheet was not loaded again from the database.
        kasy->ustawKwote(testy::kwota("50"));
        // another station saved and locked the row meanwhile
        m_b->f.execute("UPDATE vat7 SET status=8");
        wybierzPanel(1);
        klawisz(m_ekran->arkusz()->PC, Qt::Key_F9);
        // The row was still open when the edit began, so the save has to check it as it is in the
        // database now.
        QVERIFY(m_ekran->wEdycji());
        QCOMPARE(m_ekran->arkusz()->pole(QStringLiteral("e_kasy_odl"))->kwota(), testy::kwota("50"));
        QVERIFY(m_okna.boxy.last().startsWith(QStringLiteral("BŁĄD|Deklaracja nie została zapisana|")));
    }

    // A description the database refuses is said over its prompt, which
    // stays open with what was typed; once the database takes it, OK saves
    // it and the prompt closes.
    void opisOdrzuconyZostajeDoPonownegoZapisu()
    {
        otworz();
        const vat7::WierszListyV7 *w = m_ekran->biezacy();
        QVERIFY(w);
        // The id and the old text are copied out at once, so the later checks do not depend on the
        // row behind the pointer, which the save may change.
        const int id = w->id;
        const QString przed = w->opis.trimmed();
        m_b->f.execute("CREATE EXCEPTION test_opis 'zapis opisu'");
        // While this trigger exists, any update of vat7 fails in the database itself, so the real
        // error path is taken.
        m_b->f.execute("CREATE TRIGGER test_opis_bu FOR vat7 ACTIVE BEFORE UPDATE AS BEGIN EXCEPTION test_opis; END");
        m_okna.boxy.clear();
        QStringList przebieg;
        // QVERIFY in a callback would leave only the callback, with the dialog still open. The
        // steps are therefore written to a list, which is compared after the dialog has closed.
        naModalnym<QDialog>([&](QDialog *d) {
            auto *e = d->findChild<QLineEdit *>(QStringLiteral("Edit_opis"));
            if (!e) {
                przebieg << QStringLiteral("no Edit_opis");
                // The dialog has to be closed here too, or the call that opened it would never
                // return; the entry just added makes the comparison fail with a reason.
                d->done(QDialog::Rejected);
                return;
            }
            e->setFocus();
            // End removes any selection and goes behind the text, so the "K" is added to the old
            // description and does not replace it.
            QTest::keyClick(e, Qt::Key_End);
            QTest::keyClicks(e, QStringLiteral("K"));
            QTest::keyClick(e, Qt::Key_Return);
            przebieg << (d->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty")) << e->text();
            if (!d->isVisible())
                return;
            // From here the database accepts the update, and the same text is sent again by
            // another Enter, with nothing typed in between.
            m_b->f.execute("DROP TRIGGER test_opis_bu");
            QTest::keyClick(e, Qt::Key_Return);
            przebieg << (d->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
            // A way out for the failing case, so that a prompt that stays open cannot hang the
            // test.
            if (d->isVisible())
                d->done(QDialog::Rejected);
        });
        m_ekran->Button_opisClick();
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), przed + u'K', QStringLiteral("zamknięty")}));
        // One box for the two attempts: the refusal spoke, and the successful save said nothing.
        QVERIFY2(m_okna.boxy.size() == 1, qPrintable(m_okna.boxy.join(u'\n')));
        QVERIFY2(m_okna.boxy.front().startsWith(QStringLiteral("BŁĄD|Opis nie został zapisany|")),
                 qPrintable(m_okna.boxy.front()));
        QCOMPARE(QString::fromStdString(m_b->f.queryValue("SELECT opis FROM vat7 WHERE id=?", {id}).toTrimmed()),
                 przed + u'K');
        // The exception can go only now that the trigger using it has been dropped; the database
        // refuses to drop an object that another one depends on.
        m_b->f.execute("DROP EXCEPTION test_opis");
    }

    // The whole road: the registers' month computed, saved, and its form
    // printed to a PDF file through the print options dialog.
    void zapisanaDeklaracjaDrukowanaDoPdf()
    {
        QTemporaryDir tmp;
        const QString plik = tmp.filePath(QStringLiteral("vat7.pdf"));
        // The print asks this function for a surface to draw on. Here it gives a PDF file in the
        // temporary directory, which is deleted with its contents at the end of the test.
        printing::moje_drukowanie::fabryka() = [plik](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            return print::powierzchniaPdf(plik, u.poziomo, u.tytulZadania);
        };
        otworz();
        wybierzPanel(1);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        wybierzPanel(1);
        klawisz(m_ekran->arkusz()->PC, Qt::Key_F9);
        m_ekran->Grid->setCurrentCell(0, 0);
        QVERIFY(m_ekran->Button_druk->isEnabled());
        QString kind;
        naModalnym<printing::TForm_druk>([&kind](printing::TForm_druk *d) {
            // Copied out because the dialog is gone by the time the value is compared.
            kind = d->paramwe;
            // version 22: only the information print and the amount are offered
            QVERIFY(!d->RB_V7_dekl->isVisible());
            d->RB_V7_przelew->setChecked(true);
            d->Button_drukujClick();
        });
        klawisz(m_ekran->Grid, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(kind, QStringLiteral("V"));
        // The file is waited for, and a size above 1000 bytes tells a written page from an empty
        // or barely started file.
        QTRY_VERIFY(QFileInfo(plik).size() > 1000);
        testing::kopiaDoObejrzenia(plik, QStringLiteral("vat7_przelew.pdf"));
        // the information print of the same row
        QStringList strony;
        // Nothing is chosen this time, so the dialog prints what it offers by default, the
        // information print.
        naModalnym<printing::TForm_druk>([](printing::TForm_druk *d) { d->Button_drukujClick(); });
        printing::moje_drukowanie::fabryka() = [&strony](QWidget *, const print::UstawieniaDrukarki &, bool) {
            // Records the print instead of drawing it. A local struct cannot use the lambda's
            // captures, so the list to fill comes in through the constructor.
            struct Zapis : print::SurfaceZapisu
            {
                QStringList &cel;
                explicit Zapis(QStringList &c) : cel(c) {}
                bool zakoncz() override
                {
                    // The pages are complete when the print ends, and their text is copied before
                    // the base class finishes. It goes to a list of the test because the surface
                    // is handed over to its caller and need not live on.
                    for (int s = 0; s < strony(); ++s)
                        cel << tekstStrony(s);
                    return SurfaceZapisu::zakoncz();
                }
            };
            return std::unique_ptr<print::Surface>(new Zapis(strony));
        };
        klawisz(m_ekran->Grid, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(strony.join(u'\n').contains(QStringLiteral("ROZLICZENIE PODATKU NALEŻNEGO")));
        // the same print on paper keeps its margins, the footer's rule too
        const QString informacja = tmp.filePath(QStringLiteral("informacja.pdf"));
        // A third surface for the same row: the recording gave the text, while the margins can be
        // measured only on a real PDF.
        printing::moje_drukowanie::fabryka() = [informacja](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            return print::powierzchniaPdf(informacja, u.poziomo, u.tytulZadania);
        };
        naModalnym<printing::TForm_druk>([](printing::TForm_druk *d) { d->Button_drukujClick(); });
        klawisz(m_ekran->Grid, Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(QFileInfo(informacja).size() > 1000);
        for (const QString &pdf : {plik, informacja}) {
            // The answer is empty when no ink lies nearer to the page's edge than 4.5, and
            // otherwise says where it does.
            const QString tusz = testing::tuszBlizejKrawedzi(pdf, 4.5);
            QVERIFY2(tusz.isEmpty(), qPrintable(pdf + u' ' + tusz));
        }
        // on a machine with no printer, the default printer ticked: the
        // transfer form's print says so rather than nothing; then the
        // screen goes on
        printing::moje_drukowanie::fabryka() = nullptr;
        // Runs only on a machine without printers; elsewhere the same steps would send a page to a
        // real one.
        if (print::drukarki().isEmpty()) {
            m_okna.boxy.clear();
            naModalnym<printing::TForm_druk>([](printing::TForm_druk *d) {
                d->CB_def_prin->setChecked(true);
                d->RB_V7_przelew->setChecked(true);
                d->Button_drukujClick();
            });
            klawisz(m_ekran->Grid, Qt::Key_P, Qt::ControlModifier);
            // The filter leaves the boxes about printers, and comparing the whole list proves that
            // the message came exactly once.
            QTRY_COMPARE(m_okna.boxy.filter(QStringLiteral("drukarki")),
                         QStringList{QStringLiteral("UWAGA|Brak drukarki w systemie.|Wydruk nie został wykonany.")});
            QVERIFY(m_ekran->Button_druk->isEnabled());
        }
    }

    // The same road for an older period, where the dialog has the official form chosen from the
    // start, unlike version 22, where that choice is not shown.
    void formularzWersji20DoPdf()
    {
        // a 2019 monthly firm: the official form of version 20, both pages
        QTemporaryDir tmp;
        const QString plik = tmp.filePath(QStringLiteral("vat7_20.pdf"));
        printing::moje_drukowanie::fabryka() = [plik](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            return print::powierzchniaPdf(plik, u.poziomo, u.tytulZadania);
        };
        // init() has prepared March 2023, so the period is moved first; its rows lie outside
        // December 2019, and this test adds a sale of its own.
        okres = rokres{2019, 12};
        m_b->rej("S", 0, {2019, 12, 5}, {{"netto_a", testy::kwota("2000")}, {"vat_a", testy::kwota("460")},
                                         {"netto_VwUE", testy::kwota("1500")}});
        otworz(12);
        // No answer is arranged before this key: for this period the edit starts without the
        // question about its variant.
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QVERIFY(m_ekran->wEdycji());
        wybierzPanel(1);
        klawisz(m_ekran->arkusz()->PC, Qt::Key_F9);
        m_ekran->Grid->setCurrentCell(0, 0);
        naModalnym<printing::TForm_druk>([](printing::TForm_druk *d) {
            QVERIFY(d->RB_V7_dekl->isChecked());
            d->Button_drukujClick();
        });
        klawisz(m_ekran->Grid, Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(QFileInfo(plik).size() > 1000);
        testing::kopiaDoObejrzenia(plik, QStringLiteral("vat7_formularz_20.pdf"));
        const QString tusz = testing::tuszBlizejKrawedzi(plik, 4.5);
        QVERIFY2(tusz.isEmpty(), qPrintable(tusz));
        // cleanup() does not touch the print surface, so the test puts it back itself; otherwise
        // later prints would go to a file in a deleted directory.
        printing::moje_drukowanie::fabryka() = nullptr;
    }

    // A month posted through the book with its register rows: a sale at 23%
    // and a purchase of goods; the declaration computed from them, saved and
    // its form printed to a PDF file.
    void miesiacZKsiegiDoDeklaracji()
    {
        // a firm of the book's seed rows instead of the bare one
        m_b->dm.ustawOkna(nullptr);
        // The old database is let go before the new one is built. With the assignment alone, both
        // would exist for a while, since the new object is made before the old one is released.
        m_b.reset();
        m_b = std::make_unique<testy::BazaDeklaracji>(QStringLiteral("Firma testowa"));
        // The new database needs the box collector again, or its messages would not reach m_okna.
        m_b->dm.ustawOkna(&m_okna);
        m_b->firma.vat1m = true;
        m_b->dm.firma = m_b->firma;
        okres = rokres{2019, 5};
        const raktywna_ksiega ksiega{1, 0, QStringLiteral("Księga")};
        ksiega::Sprzedaz s;
        s.tryb.ksiega = ksiega;
        s.tryb.data_kpr = s.data_vat = TDate::fromYmd(2019, 5, 10);
        s.dowod = QStringLiteral("FV 1/05");
        s.opis = QStringLiteral("SPRZEDAŻ");
        s.kontrahent = {QStringLiteral("Kupiec Sp. z o.o."), QStringLiteral("Łódź"), QStringLiteral("7250000000")};
        s.stawki = {Money::fromUnits(23), Money::fromUnits(8), Money::fromUnits(5)};
        // The amounts are chosen for their rounding: 23% of 436.52 is 100.40 and 8% of 2505.00 is
        // 200.40. Together they make 300.80, which would round to 301, while the boxes of 100 and
        // 200 add up to 300.
        s.grupy[0] = ksiega::poNetto(testy::kwota("436.52"), s.stawki[0]);
        s.grupy[1] = ksiega::poNetto(testy::kwota("2505.00"), s.stawki[1]);
        s.maska = QStringLiteral("000XXXXXXXXXX00X0000");
        const ksiega::Wynik ws = ksiega::ksieguj(m_b->dm, m_b->f, ksiega::zlecenie(s));
        // A refused posting would leave the month empty and make the later amounts fail for no
        // visible reason, so its own message is shown here.
        QVERIFY2(ws.ok, qPrintable(ws.text));
        ksiega::Zakup z;
        z.tryb.ksiega = ksiega;
        z.tryb.data_kpr = z.data_vat = TDate::fromYmd(2019, 5, 12);
        z.dowod = QStringLiteral("FZ 7/05");
        z.opis = QStringLiteral("ZAKUP TOWARÓW");
        z.kontrahent = {QStringLiteral("Hurtownia Żak"), QStringLiteral("Gdańsk"), QStringLiteral("5260001246")};
        z.stawki = s.stawki;
        // Net 100 at 23% gives the 23 of input VAT expected in z_vin.
        z.grupy[0] = ksiega::poNetto(testy::kwota("100.00"), z.stawki[0]);
        z.maska = QStringLiteral("000XXXXXXXXXX00X0000");
        const ksiega::Wynik wz = ksiega::ksieguj(m_b->dm, m_b->f, ksiega::zlecenie(z));
        QVERIFY2(wz.ok, qPrintable(wz.text));

        QTemporaryDir tmp;
        const QString plik = tmp.filePath(QStringLiteral("vat7_ksiega.pdf"));
        printing::moje_drukowanie::fabryka() = [plik](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            return print::powierzchniaPdf(plik, u.poziomo, u.tytulZadania);
        };
        otworz(5);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QVERIFY(m_ekran->wEdycji());
        TForm_V7 *a = m_ekran->arkusz();
        // 100.40 at 23% and 200.40 at 8% are boxes of 100 and 200 and a total of 300
        QCOMPARE(a->etykieta(QStringLiteral("sp_va"))->text(), QStringLiteral("100"));
        QCOMPARE(a->etykieta(QStringLiteral("sp_vb"))->text(), QStringLiteral("200"));
        // The total is the sum of the rounded boxes, so it agrees with what is printed above it.
        QCOMPARE(a->etykieta(QStringLiteral("sp_vrazem"))->text(), QStringLiteral("300"));
        QCOMPARE(a->etykieta(QStringLiteral("z_vin"))->text(), QStringLiteral("23"));
        // 300 of output VAT less 23 of input VAT; the pennies dropped in the boxes do not come
        // back here.
        QCOMPARE(a->etykieta(QStringLiteral("e_wplata"))->text(), QStringLiteral("277"));
        wybierzPanel(1);
        klawisz(a->PC, Qt::Key_F9);
        QCOMPARE(m_b->f.queryValue("SELECT e_wplata FROM vat7 WHERE cel=0").toMoney(), testy::kwota("277"));
        m_ekran->Grid->setCurrentCell(0, 0);
        naModalnym<printing::TForm_druk>([](printing::TForm_druk *d) { d->Button_drukujClick(); });
        klawisz(m_ekran->Grid, Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(QFileInfo(plik).size() > 1000);
        testing::kopiaDoObejrzenia(plik, QStringLiteral("vat7_z_ksiegi.pdf"));
        printing::moje_drukowanie::fabryka() = nullptr;
    }

    // Input VAT of mixed sales in a JPK_V7 month: the sales structure is
    // asked, and both the sheet and the records part take its answer.
    void strukturaSprzedazyPytanaPrzyEdycji()
    {
        // odl_vat 2 marks the purchase as one of mixed sales, and this is what makes the structure
        // needed: init()'s own purchase has 1.
        m_b->rej("K", 0, {2023, 3, 7}, {{"netto_koszt", testy::kwota("200")}, {"vat_koszt", testy::kwota("46")}, {"odl_vat", 2}});
        // The -1 stands for a question never asked, because 0 is an answer the test expects.
        int pytanoO = -1, rokPytania = 0;
        vat7::oknoStrukturyJpk() = [&](QWidget *, db::Connection &, int rok, int idv7) {
            pytanoO = idv7;
            rokPytania = rok;
            return vat7::StrukturaJpk{50, true};
        };
        vat7::OpcjeRejestruJpk opcje;
        // Replaces the register of init() with one that keeps the options it was given, so the
        // test can see what reached the records part.
        vat7::generatorRejestruJpk() = [&](db::Connection &, const vat7::OpcjeRejestruJpk &o, QString *) {
            opcje = o;
            return std::optional<QString>(QStringLiteral("<?xml version=\"1.0\"?>\n<Ewidencja/>"));
        };
        otworz();
        wybierzPanel(1);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QVERIFY(m_ekran->wEdycji());
        // March's first filing with no February declaration: none to offer
        QCOMPARE(pytanoO, 0);
        QCOMPARE(rokPytania, 2023);
        TForm_V7 *a = m_ekran->arkusz();
        PoleKwoty *proc = a->pole(QStringLiteral("proc"));
        // The percentage field shows the answer but is disabled, so the question is its source.
        QCOMPARE(proc->kwota(), Money::fromUnits(50));
        QVERIFY(!proc->isEnabled());
        // 23 deducted in full and half of 46
        QCOMPARE(a->etykieta(QStringLiteral("z_vin"))->text(), QStringLiteral("46"));
        // The same 50 and the second member of the answer must reach the generator; if the sheet
        // alone had them, the two parts of one file would disagree.
        QCOMPARE(opcje.struktura, 50);
        QVERIFY(opcje.tez_netto);
    }

    // "Wylicz %" of the sheets before JPK_V7: the previous year's sales
    // structure, or why there is none.
    void wyliczProcentZeStrukturySprzedazy()
    {
        okres = rokres{2020, 6};
        // The only purchase of the month, 100 of VAT on mixed sales, so the deducted amount in
        // z_vin reads directly as the percentage.
        m_b->rej("K", 0, {2020, 6, 6}, {{"netto_koszt", testy::kwota("400")}, {"vat_koszt", testy::kwota("100")}, {"odl_vat", 2}});
        otworz(6);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QVERIFY(m_ekran->wEdycji());
        TForm_V7 *a = m_ekran->arkusz();
        QCOMPARE(a->wersja(), 20);
        QVERIFY(a->Button_proc);
        PoleKwoty *proc = a->pole(QStringLiteral("proc"));
        // A value that neither outcome gives: staying at 90 shows that the failed calculation left
        // the field alone, and 75 later shows that the successful one wrote to it.
        proc->ustawKwote(Money::fromUnits(90));
        a->Button_proc->click();
        QCOMPARE(m_okna.boxy.last(), QStringLiteral("Komunikat|Sprzedaż wynikająca z rejestru za poprzedni rok jest "
                                                    "zerowa|Ustalenie struktury niemożliwe"));
        QCOMPARE(proc->kwota(), Money::fromUnits(90));
        // a sales row as the register writes it: every rate column filled
        std::vector<std::pair<std::string, db::Value>> sprzedaz{{"netto_a", testy::kwota("750")},
                                                                {"netto_Vzw", testy::kwota("250")},
                                                                {"uwagi", std::string()}};
        for (const char *k : {"netto_Vptk", "netto_V0", "netto_c", "netto_b", "netto_VwUE", "netto_Vexp", "netto_Vpjn"})
            sprzedaz.emplace_back(k, testy::kwota("0"));
        // The date is in 2019, the year before the declaration's, which is the year the structure
        // is taken from.
        m_b->rej("S", 0, {2019, 4, 2}, std::move(sprzedaz));
        a->Button_proc->click();
        // 750 out of 750 and 250 together is 75 percent.
        QCOMPARE(proc->kwota(), Money::fromUnits(75));
        // 75 % of the 100 of mixed sales is deducted
        QCOMPARE(a->etykieta(QStringLiteral("z_vin"))->text(), QStringLiteral("75"));
        QVERIFY(!TForm_V7(21, 2023).Button_proc);
    }

    // Makes the calculation fail after the screen has opened and checks that the list is usable
    // again and the reason is shown.
    void nieudaneWyliczenieWracaDoListy()
    {
        otworz();
        // the registers cannot be read: the list comes back as it was
        m_b->f.execute("ALTER TABLE rej DROP art28b");
        // The column was dropped with the screen already open, so the failure falls in the
        // computing of the declaration and not in loading the list.
        wybierzPanel(1);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QVERIFY(!m_ekran->wEdycji());
        QVERIFY(!m_ekran->Panel_dekl->isVisible());
        QVERIFY(m_ekran->Panel_pitow->isVisible());
        QVERIFY(m_ekran->Button_F4->isEnabled());
        // Only the start of the box is compared, since what follows the bracket is the error's own
        // text.
        QVERIFY(m_okna.boxy.last().startsWith(QStringLiteral("BŁĄD|Wyliczenie deklaracji zakończone porażką|[")));
    }

    // The sheet alone, outside its screen: Enter moves the focus on, and from the last field of
    // page 0 it turns to page 1.
    void arkuszEnterPrzechodziDalej()
    {
        TForm_V7 a(22, 2023);
        a.resize(800, 600);
        a.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a));
        a.activateWindow();
        a.Edit_nazwa_zu->setFocus();
        QTRY_VERIFY(a.Edit_nazwa_zu->hasFocus());
        QTest::keyClick(a.Edit_nazwa_zu, Qt::Key_Return);
        QVERIFY(!a.Edit_nazwa_zu->hasFocus());
        // The first Enter may have moved on from the starting page, so the page is set again
        // before the second one is tried.
        a.PC->setCurrentIndex(0);
        QTest::keyClick(a.Edit_REGON_zu, Qt::Key_Return);
        QCOMPARE(a.PC->currentIndex(), 1);
        QVERIFY(a.trasa(vat7::Trasa::d15));
        TForm_V7 v21(21, 2023);
        // The 15-day route is in version 22 and not in 21, where null is returned for it, while
        // the 180-day route is still found.
        QVERIFY(!v21.trasa(vat7::Trasa::d15));
        QVERIFY(v21.trasa(vat7::Trasa::d180));
    }
};

// As the class is declared in this source, its moc output is included below it and not compiled on
// its own.
VIMO_QTEST(TFormVat7Test)
#include "tform_vat7_qtest.moc"
