/*
 * Exercises the yearly health contribution screen and the dialogs F4 opens from it, against
 * temporary databases. A test sets the global period, creates the firm with one partner, inserts
 * book, lump-sum or PIT-5 rows by SQL, opens the screen and plays the user inside the modal
 * dialog; the result is then read from the screen's rows, the messages recorded or the database.
 * The period must be set before the screen is built, since the screen is not given a year. Amounts
 * are chosen so that half shares, insurance and 9 % can be checked by hand.
 */
#include "vimo_qtest.h"

#include <bazy_wspolnika.h>

#include <tform_zdrowotne.h>

#include <bazy_testowe.h>
#include <kwoty_testowe.h>
#include <modalne.h>
#include <modalne_vdialog.h>
#include <okna_testowe.h>
#include <pole_kwoty.h>
#include <tdm.h>
#include <tekst_widoczny.h>
#include <tform_stamp.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QLabel>
#include <QPushButton>
#include <dbgrid.h>
#include <QScopeGuard>
#include <QTest>

using vimo::health::TForm_zdr_wylicz_ogolne;

using namespace vimo;

namespace {

// A firm with one monthly partner (half share) and its book or lump-sum
// register.
class TForm_zdrowotneTest : public QObject, public testy::EkranWspolnika
{
    Q_OBJECT

private:

    void otworzBazy(bool liniowy)
    {
        // Creates both databases first; the health rates and tax scales are then committed to m,
        // so that they are in place for any screen opened later.
        zalozBazy(QStringLiteral("Firma ZDR"));
        db::Transaction t(*m);
        Tdm::zapisz_zdr(t);
        Tdm::zapisz_skale_lat(t);
        t.commit();
        // The partner has 50 %, which is why every income expected in these tests is half of what
        // the books hold. ekran() opens the screen for this idwsp unless a test replaces it.
        idwsp = bazy->wspolnik("Nowak", "Jan", 50, liniowy);
    }
    std::unique_ptr<health::TForm_zdrowotne> ekran(bool ryczalt, int mc)
    {
        auto e = std::make_unique<health::TForm_zdrowotne>(nullptr, *f, *m, ryczalt, idwsp, mc);
        // A failed preparation comes back as null, so callers check the pointer before they touch
        // the screen.
        if (!e->przygotuj())
            return nullptr;
        e->show();
        return e;
    }

private slots:
    void init()
    {
        // Runs before every test and every data row, so each one starts from fresh globals; its
        // counterpart is cleanup(), which Qt Test also runs after a failed test.
        przygotujGlobalne();
    }

    void cleanup() { zwolnijBazy(); }

    // The seeded placeholder partner of a new firm is shown as the owner
    // entered in the firm's data.
    void theSeededPartnerShowsTheFirmsOwner()
    {
        okres = rokres{2024, 3};
        otworzBazy(false);
        // The placeholder is found by its literal surname, beside the Jan Nowak that otworzBazy()
        // has just added.
        const db::Value zastepczy = f->queryValue("SELECT id FROM wspolnicy WHERE nazwisko='<Nazwisko>'");
        QVERIFY2(!zastepczy.isNull(), "the new firm has no seeded partner");
        const rdanefirmy bylo = dm().firma;
        // The firm's data is global. The guard restores it even when a check below fails, because
        // a failed QVERIFY returns from the test at once.
        const auto przywroc = qScopeGuard([bylo] { dm().firma = bylo; });
        dm().firma.imie = QStringLiteral("Łucja");
        dm().firma.nazwisko = QStringLiteral("Żółkiewska");
        // Replaces the partner set by otworzBazy(), so that ekran() opens the placeholder's
        // screen.
        idwsp = zastepczy.toInt();
        auto e = ekran(false, 3);
        QVERIFY(e);
        QCOMPARE(e->Label_tytul->text(), QStringLiteral("Łucja Żółkiewska - składka zdrowotna za 2024r. (zas.og.skala)"));
    }

    // A month's description the database refuses is said over its box,
    // which stays open with what was typed; once the database takes it,
    // Enter saves it and the box closes.
    void aDescriptionTheDatabaseRefusesStaysToBeSavedAgain()
    {
        okres = rokres{2024, 3};
        otworzBazy(false);
        auto e = ekran(false, 3);
        QVERIFY(e);
        // The screen stands on the month it was opened for: record 3 is March, held at index 2 of
        // wiersze().
        QCOMPARE(e->CDS.recNo(), 3);
        const int id = e->wiersze()[2].id;
        QVERIFY(id > 0);
        // Cleared so that the count of one below covers the refused save alone.
        okna.komunikaty.clear();
        const QStringList przebieg =
            testy::opisOdrzuconyIZapisanyPonownie(*f, "zdrow2", [&] { e->Button_opisClick(); });
        // The order of events: still open after the refusal, the typed "K" still in the box,
        // closed after the second attempt.
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("K"),
                                        QStringLiteral("zamknięty")}));
        QCOMPARE(okna.komunikaty.size(), 1);
        QVERIFY2(okna.komunikaty.front().startsWith(QStringLiteral("BŁĄD/Opis nie został zapisany/")),
                 qPrintable(okna.komunikaty.front()));
        QCOMPARE(QString::fromStdString(f->queryValue("SELECT opis FROM zdrow2 WHERE id=?", {id}).toTrimmed()),
                 QStringLiteral("K"));
    }

    // General rules, March 2024 from February's book: the dialog proposes
    // the partner's half, the base and the minimum; the save fills the row.
    void generalRulesMonthIsComputedAndSaved()
    {
        okres = rokres{2024, 3};
        otworzBazy(false);
        // The document is dated February because March's contribution is computed from the income
        // up to the end of the month before.
        f->execute("INSERT INTO kpr (id, nr_kpr, data_kpr, coto, sprzedaz, zakup, skasowany)"
                   " VALUES (GEN_ID(KPR_ID_GEN, 1), 1, '2024-02-10', 1, 20000.01, 4000, 'N')");
        auto e = ekran(false, 3);
        QVERIFY(e);
        QCOMPARE(e->CDS.recordCount(), 12);
        QCOMPARE(e->Label_tytul->text(), QStringLiteral("Jan Nowak - składka zdrowotna za 2024r. (zas.og.skala)"));
        QCOMPARE(e->CDS.fieldByName("MIESIAC").asString().trimmed(), QStringLiteral("Marzec"));
        QCOMPARE(e->CDS.recNo(), 3);
        QVERIFY(e->Button_F4->isEnabled());
        // The compute button follows the current row: enabled on March, disabled on April, so the
        // record is moved back before F4 is pressed.
        e->CDS.setRecNo(4);
        QVERIFY(!e->Button_F4->isEnabled());
        e->CDS.setRecNo(3);

        bool widziany = false;
        naModalnym<TForm_zdr_wylicz_ogolne>([&](TForm_zdr_wylicz_ogolne *d) {
            widziany = true;
            QCOMPARE(d->windowTitle(), QStringLiteral("Wyliczenie składki zdrowotnej 3.2024"));
            QCOMPARE(d->Label_1->text(), QStringLiteral("1-2.2024"));
            QCOMPARE(d->CE_przychod_1->kwota(), zl("10000.01"));   // 10000.005 half up
            QCOMPARE(d->CE_koszty_1->kwota(), zl("2000"));
            QVERIFY(d->CE_doch_3->isVisible());
            // 10 000.01 less 2 000 is 8 000.01, and 9 % of it is 720.0009, shown as 720,00. That
            // is above the minimum, so the minimum's label stays hidden.
            QCOMPARE(d->CE_podstawa->kwota(), zl("8000.01"));
            QCOMPARE(d->Label_procent->text(), QStringLiteral(" x 9.00%"));
            QCOMPARE(d->Label_zdrowotne->text(), QStringLiteral("720,00"));
            QVERIFY(!d->Label_mini->isVisible());
            // A cost typed: a loss, and the minimum of 2024.
            d->CE_innek_1->ustawKwote(zl("9000"));
            // ustawKwote() sets the field from code, so the recalculation is asked for explicitly
            // before the results are read.
            d->przelicz();
            // 10 000.01 - 2 000 - 9 000 = -999.99: a loss gives a base of zero, not a negative
            // one, and the contribution falls to the minimum.
            QCOMPARE(d->CE_podstawa->kwota(), Money());
            QCOMPARE(d->Label_zdrowotne->text(), QStringLiteral("381,78"));
            QVERIFY(d->Label_mini->isVisible());
            // Page Down does what OK does: it saves and closes. Without a close here the key click
            // on the grid below would not return.
            QTest::keyClick(d, Qt::Key_PageDown);
        });
        QTest::keyClick(e->Grid, Qt::Key_F4);
        // Shows that the dialog really opened; otherwise the checks inside the handler would be
        // skipped unnoticed.
        QVERIFY(widziany);
        const health::WierszZdrowotnej &r = e->wiersze()[2];
        QCOMPARE(r.zdrowotne, std::optional<Money>(zl("381.78")));
        QCOMPARE(r.inny_koszt1, std::optional<Money>(zl("9000")));
        QCOMPARE(r.kto, QStringLiteral("JAN"));
        // The same amount is read from the row structure and from the dataset, because the grid
        // shows the dataset and both must follow the save.
        QCOMPARE(e->CDS.fieldByName("ZDROWOTNE").asCurrency(), zl("381.78"));
        QCOMPARE(e->CDS.recNo(), 3);
        QVERIFY(okna.komunikaty.isEmpty());

        // Esc of the dialog saves nothing.
        naModalnym<TForm_zdr_wylicz_ogolne>([](TForm_zdr_wylicz_ogolne *d) { QTest::keyClick(d, Qt::Key_Escape); });
        QTest::keyClick(e->Grid, Qt::Key_F4);
        QCOMPARE(e->wiersze()[2].zdrowotne, std::optional<Money>(zl("381.78")));

        // A save the firm's database refuses keeps the dialog with the cost
        // typed, the failure said; once it takes it, OK saves.
        f->execute("CREATE EXCEPTION test_zdr 'zapis zdrowotnej'");
        // The trigger makes any update of zdrow2 fail, while reading the rows for the dialog still
        // works.
        f->execute("CREATE TRIGGER test_zdr_bu FOR zdrow2 ACTIVE BEFORE UPDATE AS BEGIN EXCEPTION test_zdr; END");
        QStringList przebieg;
        naModalnym<TForm_zdr_wylicz_ogolne>([&](TForm_zdr_wylicz_ogolne *d) {
            d->CE_innek_1->setFocus();
            d->CE_innek_1->selectAll();
            QTest::keyClicks(d->CE_innek_1, QStringLiteral("100"));
            QTest::keyClick(d, Qt::Key_PageDown);
            // Recorded after the refused save: the dialog must still be visible and hold the
            // 100.00 typed over the earlier 9 000.
            przebieg << (d->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"))
                     << QString::fromStdString(d->CE_innek_1->kwota().toString());
            // Dropped while the dialog is still open, so the second Page Down repeats the same
            // save with nothing retyped.
            f->execute("DROP TRIGGER test_zdr_bu");
            QTest::keyClick(d, Qt::Key_PageDown);
            przebieg << (d->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
            // Closes the dialog if the second save failed as well, so the test goes on to a failed
            // comparison instead of waiting in the modal loop.
            if (d->isVisible())
                d->Button_esc->click();
        });
        QTest::keyClick(e->Grid, Qt::Key_F4);
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("100.00"), QStringLiteral("zamknięty")}));
        // One message for two attempts: the refused save reports, the successful one is silent.
        QCOMPARE(okna.komunikaty.size(), 1);
        QVERIFY2(okna.komunikaty.front().contains(QStringLiteral("Wystąpił błąd zapisu")),
                 qPrintable(okna.komunikaty.front()));
        QCOMPARE(e->wiersze()[2].inny_koszt1, std::optional<Money>(zl("100")));
        okna.komunikaty.clear();

        // Set up before Esc so that it catches the screen's result. An id of 0 is the value that
        // ends the month loop in otworz_zdrowotne().
        dialogi::OdbiorWyniku odbior(e.get());
        QTest::keyClick(e->Grid, Qt::Key_Escape);
        QVERIFY(odbior.jest());
        QCOMPARE(odbior.id(), 0);
    }

    // A quarterly payer mid-quarter: the dialog proposes the last quarter's
    // insurance with the month after it at the quarter's monthly amount,
    // says so beside the amount, and the proposal is saved as it stands.
    void aQuarterlyPayersMonthIsProposedItsOwnInsurance()
    {
        okres = rokres{2024, 5};
        otworzBazy(false);
        // Changes the partner from a monthly to a quarterly payer, so a PIT-5 covers three months
        // and the months after it have to be estimated.
        f->execute("UPDATE wsp_pit SET okres='N' WHERE id_wsp=:w", db::Params{{"w", idwsp}});
        f->execute("INSERT INTO kpr (id, nr_kpr, data_kpr, coto, sprzedaz, zakup, skasowany)"
                   " VALUES (GEN_ID(KPR_ID_GEN, 1), 1, '2024-04-10', 1, 20000, 0, 'N')");
        // The PIT-5 of the first quarter: mc_kw holds the quarter's number here, and zus the 4 200
        // of insurance for January to March.
        f->execute("INSERT INTO pit5 (id, id_wsp, rok, typ_m_k, typ_s_l, mc_kw, cel, status, zus)"
                   " VALUES (GEN_ID(PIT5_ID_GEN, 1), :w, 2024, 3, 1, 1, 0, 4, 4200)", db::Params{{"w", idwsp}});
        auto e = ekran(false, 5);
        QVERIFY(e);
        bool widziany = false;
        naModalnym<TForm_zdr_wylicz_ogolne>([&](TForm_zdr_wylicz_ogolne *d) {
            widziany = true;
            // 4 200 over three months is 1 400 a month. May's contribution counts insurance up to
            // April, so one month is added: 4 200 + 1 400 = 5 600.
            QCOMPARE(d->CE_ZUS_1->kwota(), zl("5600"));
            QVERIFY(d->Label_zus->isVisible());
            QCOMPARE(d->Label_zus->text(),
                     QStringLiteral("ZUS: 1-3.2024 z PIT-5 za 1 kwartał 2024r., 4.2024 po 1 400,00 miesięcznie"));
            // Half of 20 000 less 5 600: 4 400 at 9 %.
            QCOMPARE(d->Label_zdrowotne->text(), QStringLiteral("396,00"));
            QTest::keyClick(d, Qt::Key_PageDown);
        });
        QTest::keyClick(e->Grid, Qt::Key_F4);
        QVERIFY(widziany);
        // Index 4 is May. The proposed insurance is stored with the contribution, not just used to
        // compute it.
        QCOMPARE(e->wiersze()[4].ubezp_spol1, std::optional<Money>(zl("5600")));
        QCOMPARE(e->wiersze()[4].zdrowotne, std::optional<Money>(zl("396")));
    }

    // Where nothing is held the dialog asks for the insurance, and the 0
    // taken as proposed is not carried: the next month asks again. Once the
    // year before is known, a year of which nothing is known yet goes on at
    // its last monthly amount, and the months proposed before count it too.
    void aProposedZeroIsNotCarriedAndTheYearBeforeIs()
    {
        okres = rokres{2025, 2};
        otworzBazy(false);
        f->execute("UPDATE wsp_pit SET okres='N' WHERE id_wsp=:w", db::Params{{"w", idwsp}});
        for (const char *data : {"2025-01-10", "2025-02-10", "2025-03-10"})
            f->execute("INSERT INTO kpr (id, nr_kpr, data_kpr, coto, sprzedaz, zakup, skasowany)"
                       " VALUES (GEN_ID(KPR_ID_GEN, 1), 1, :d, 1, 20000, 0, 'N')",
                       db::Params{{"d", std::string(data)}});
        // Opens the given month on a new screen, records what the dialog proposes, accepts it
        // unchanged and compares. Each call saves its month, so the order of the calls matters:
        // later months see what the earlier ones stored.
        const auto miesiac = [&](int mc, const QString &zrodlo, Money zus, const QString &zdrowotne) {
            // The period moves together with the month, so the month under test is also the
            // current one.
            okres = rokres{2025, mc};
            auto e = ekran(false, mc);
            QVERIFY(e);
            // Read as shown, compared once the dialog has closed.
            bool widziany = false, widoczny = false;
            QString tekst, wynik;
            Money kwota;
            naModalnym<TForm_zdr_wylicz_ogolne>([&](TForm_zdr_wylicz_ogolne *d) {
                widziany = true;
                widoczny = d->Label_zus->isVisible();
                tekst = d->Label_zus->text();
                kwota = d->CE_ZUS_1->kwota();
                wynik = d->Label_zdrowotne->text();
                // Accepting the proposal is part of the scenario: it is what leaves a stored zero
                // for the following month to deal with.
                QTest::keyClick(d, Qt::Key_PageDown);
            });
            QTest::keyClick(e->Grid, Qt::Key_F4);
            QVERIFY(widziany);
            QVERIFY(widoczny);
            QCOMPARE(tekst, zrodlo);
            QCOMPARE(kwota, zus);
            QCOMPARE(wynik, zdrowotne);
            // A proposal accepted as it came is marked 'P' in the saved row, so that its amount
            // can be told from other insurance amounts.
            QCOMPARE(e->wiersze()[size_t(mc - 1)].zus_zrodlo, 'P');
        };
        // The partner's half of 20 000 at 9 %, nothing to take off.
        miesiac(2, QStringLiteral("ZUS: brak PIT-5 i zapisanych miesięcy, podaj kwotę"), Money(),
                QStringLiteral("900,00"));
        // February was saved with zero by the call above, yet the text is again the request for an
        // amount, not a source based on February.
        miesiac(3, QStringLiteral("ZUS: brak PIT-5 i zapisanych miesięcy, podaj kwotę"), Money(),
                QStringLiteral("900,00"));
        // The third and fourth quarters of 2024 saved: 4 200 over the last
        // three months. March's own income: 10 000 - 1 400 = 8 600, 9 % of it.
        for (const auto &[kwartal, zus] : {std::pair{3, 12600}, std::pair{4, 16800}})
            f->execute("INSERT INTO pit5 (id, id_wsp, rok, typ_m_k, typ_s_l, mc_kw, cel, status, zus)"
                       " VALUES (GEN_ID(PIT5_ID_GEN, 1), :w, 2024, 3, 1, :k, 0, 4, :z)",
                       db::Params{{"w", idwsp}, {"k", kwartal}, {"z", zus}});
        // The PIT-5 amounts run from the start of the year: 16 800 - 12 600 = 4 200 for the fourth
        // quarter, 1 400 a month, so 4 200 for January to March. Income to March is 30 000 - 4 200
        // = 25 800, and to February 20 000 - 2 800 = 17 200, which leaves 8 600 for March. Had the
        // earlier months kept their zero, only 5 800 would be left and the contribution would be
        // 522,00.
        miesiac(4, QStringLiteral("ZUS: 1-3.2025 po 1 400,00 miesięcznie jak pod koniec 2024r."), zl("4200"),
                QStringLiteral("774,00"));
    }

    // A quarterly payer whose firm opened in July 2024: the dialog counts
    // the insurance from July and says so, whole. The partner's half of
    // 20 000 a month; 1 400 a month of insurance from July, the third
    // quarter's PIT-5 saved after September.
    void aFirmOpenedInJulyCountsItsInsuranceFromJuly()
    {
        okres = rokres{2024, 8};
        otworzBazy(false);
        // Quarterly again, so the only insurance on record can come from a whole quarter's PIT-5.
        f->execute("UPDATE wsp_pit SET okres='N' WHERE id_wsp=:w", db::Params{{"w", idwsp}});
        // The earliest document is from July and each month holds one of 20 000, so the partner's
        // income grows by 10 000 a month from then on.
        for (const char *data : {"2024-07-10", "2024-08-10", "2024-09-10", "2024-10-10"})
            f->execute("INSERT INTO kpr (id, nr_kpr, data_kpr, coto, sprzedaz, zakup, skasowany)"
                       " VALUES (GEN_ID(KPR_ID_GEN, 1), 1, :d, 1, 20000, 0, 'N')",
                       db::Params{{"d", std::string(data)}});
        // Opens, records, accepts and saves one month. The calls below go in calendar order
        // because each one builds on the months stored before it.
        const auto miesiac = [&](int mc, const QString &zrodlo, Money zus, const QString &zdrowotne) {
            okres = rokres{2024, mc};
            auto e = ekran(false, mc);
            QVERIFY(e);
            // Read as shown, compared once the dialog has closed.
            bool widziany = false;
            QString tekst, niewidoczny, wynik;
            Money kwota;
            naModalnym<TForm_zdr_wylicz_ogolne>([&](TForm_zdr_wylicz_ogolne *d) {
                widziany = true;
                // Collects any part of the label's text that does not fit on screen; it must be
                // empty, since the note about the opening month makes the text long.
                niewidoczny = vimo::testing::tekstNiewidoczny(d->Label_zus);
                tekst = d->Label_zus->text();
                kwota = d->CE_ZUS_1->kwota();
                wynik = d->Label_zdrowotne->text();
                QTest::keyClick(d, Qt::Key_PageDown);
            });
            QTest::keyClick(e->Grid, Qt::Key_F4);
            QVERIFY(widziany);
            QVERIFY2(niewidoczny.isEmpty(), qPrintable(niewidoczny));
            QCOMPARE(tekst, zrodlo);
            QCOMPARE(kwota, zus);
            QCOMPARE(wynik, zdrowotne);
        };
        // Nothing held yet: asked for, taken at 0 (9 % of 10 000).
        const QString podaj =
            QStringLiteral("ZUS: brak PIT-5 i zapisanych miesięcy, podaj kwotę (działalność od 7.2024)");
        miesiac(8, podaj, Money(), QStringLiteral("900,00"));
        miesiac(9, podaj, Money(), QStringLiteral("900,00"));
        // Inserted only after August and September have been saved at zero, as when the quarter is
        // settled once it has ended.
        f->execute("INSERT INTO pit5 (id, id_wsp, rok, typ_m_k, typ_s_l, mc_kw, cel, status, zus)"
                   " VALUES (GEN_ID(PIT5_ID_GEN, 1), :w, 2024, 3, 1, 3, 0, 4, 4200)", db::Params{{"w", idwsp}});
        // Each month's own income 10 000 - 1 400 = 8 600, 9 % of it.
        miesiac(10, QStringLiteral("ZUS: PIT-5 za 3 kwartał 2024r."), zl("4200"), QStringLiteral("774,00"));
        // The quarter's 4 200 covers three months of activity, so one month is 1 400 and October
        // brings the total to 5 600. Income to October is 40 000 - 5 600 = 34 400 against 25 800
        // to September: again 8 600.
        miesiac(11,
                QStringLiteral("ZUS: 7-9.2024 z PIT-5 za 3 kwartał 2024r., 10.2024 po 1 400,00 miesięcznie "
                               "(działalność od 7.2024)"),
                zl("5600"), QStringLiteral("774,00"));
    }

    // The lump sum's dialog says where its insurance comes from: the
    // quarter's summary and the months since at its monthly amount. May
    // 2024: half of 130 000 less 7 000 is 58 000, the first bracket.
    void theLumpSumNamesTheSourceOfItsInsurance()
    {
        okres = rokres{2024, 5};
        otworzBazy(false);
        // The lump sum estimates by quarters too, so the partner is made a quarterly payer here as
        // well.
        f->execute("UPDATE wsp_pit SET okres='N' WHERE id_wsp=:w", db::Params{{"w", idwsp}});
        // Five documents of 26 000, January to May, make the 130 000. The month is padded to two
        // digits to give dates such as 2024-01-10.
        for (int mc = 1; mc <= 5; ++mc)
            f->execute("INSERT INTO rycz (id, nr_rycz, data_rycz, sprzedaz_a, skasowany)"
                       " VALUES (GEN_ID(RYCZ_ID_GEN, 1), 1, :d, 26000, 'N')",
                       db::Params{{"d", QStringLiteral("2024-%1-10").arg(mc, 2, 10, QLatin1Char('0')).toStdString()}});
        // For the lump sum the quarter's insurance is read from pit_rycz, column spoleczne, and
        // not from pit5.
        f->execute("INSERT INTO pit_rycz (id_wsp, rok, typ_m_k, mc_kw, spoleczne) VALUES (:w, 2024, 3, 1, 4200)",
                   db::Params{{"w", idwsp}});
        auto e = ekran(true, 5);
        QVERIFY(e);
        // Read as shown, compared once the dialog has closed.
        bool widziany = false, widoczny = false;
        Money kwota;
        QString zrodlo, prog, wynik;
        naModalnym<health::TForm_zdr_wylicz_rycz>([&](health::TForm_zdr_wylicz_rycz *d) {
            widziany = true;
            kwota = d->CE_ZUS->kwota();
            widoczny = d->Label_zus_zrodlo->isVisible();
            zrodlo = d->Label_zus_zrodlo->text();
            prog = d->Label_prog->text();
            wynik = d->Label_zdrowotne->text();
            QTest::keyClick(d, Qt::Key_PageDown);
        });
        QTest::keyClick(e->Grid, Qt::Key_F4);
        QVERIFY(widziany);
        // 4 200 for the quarter and two months at 1 400 make 7 000. The lump sum counts May
        // itself, while the general rules in the same month stop at April.
        QCOMPARE(kwota, zl("7000"));
        QVERIFY(widoczny);
        QCOMPARE(zrodlo, QStringLiteral("ZUS: 1-3.2024 z podsumowania ryczałtu za 1 kwartał 2024r., "
                                        "4-5.2024 po 1 400,00 miesięcznie"));
        // The bracket is chosen after the insurance is taken off: 65 000 of revenue less 7 000 is
        // 58 000.
        QCOMPARE(prog, QStringLiteral("Próg 1"));
        QCOMPARE(wynik, QStringLiteral("419,46"));
        QCOMPARE(e->wiersze()[4].ubezp_spol, std::optional<Money>(zl("7000")));
        QCOMPARE(e->wiersze()[4].zus_zrodlo, 'P');
    }

    // A year without rates of its own says so over the list; the social
    // insurance typed into the dialog is what the save keeps, and what the
    // month proposes when computed again.
    void aYearWithoutItsOwnRatesWarnsAndTheTypedInsuranceIsKept()
    {
        // A year later than the rates written by otworzBazy(), so the screen has to fall back on
        // those of an earlier year.
        okres = rokres{2027, 3};
        otworzBazy(false);
        f->execute("INSERT INTO kpr (id, nr_kpr, data_kpr, coto, sprzedaz, zakup, skasowany)"
                   " VALUES (GEN_ID(KPR_ID_GEN, 1), 1, '2027-02-10', 1, 20000, 0, 'N')");
        auto e = ekran(false, 3);
        QVERIFY(e);
        QVERIFY(e->Label_skala->isVisible());
        QCOMPARE(e->Label_skala->text(),
                 QStringLiteral("UWAGA: brak stawek składki zdrowotnej na 2027r., użyto stawek z lat poprzednich"));
        naModalnym<TForm_zdr_wylicz_ogolne>([&](TForm_zdr_wylicz_ogolne *d) {
            QCOMPARE(d->CE_ZUS_1->kwota(), Money());
            d->CE_ZUS_1->setFocus();
            d->CE_ZUS_1->selectAll();
            // The proposed zero is removed first, so that the digits typed next make 1400 and
            // nothing is left of the old text.
            QTest::keyClick(d->CE_ZUS_1, Qt::Key_Backspace);
            QTest::keyClicks(d->CE_ZUS_1, QStringLiteral("1400"));
            // Saved straight from the edit: what was typed counts.
            QTest::keyClick(d, Qt::Key_PageDown);
        });
        QTest::keyClick(e->Grid, Qt::Key_F4);
        QCOMPARE(e->wiersze()[2].ubezp_spol1, std::optional<Money>(zl("1400")));
        // 10 000 - 1 400 = 8 600 at 9 % (the 2026 rates).
        QCOMPARE(e->wiersze()[2].zdrowotne, std::optional<Money>(zl("774")));
        // Computing the same month again starts from the 1 400 saved, not from the zero proposed
        // the first time; Esc leaves the row as it is.
        naModalnym<TForm_zdr_wylicz_ogolne>([&](TForm_zdr_wylicz_ogolne *d) {
            QCOMPARE(d->CE_ZUS_1->kwota(), zl("1400"));
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::keyClick(e->Grid, Qt::Key_F4);
        // The 2027 screen is gone before the global period changes to 2026, so no open screen sees
        // the year change under it.
        e.reset();

        okres = rokres{2026, 3};
        auto biezacy = ekran(false, 3);
        QVERIFY(biezacy);
        // The counterpart: a year with its own rates shows no warning.
        QVERIFY(!biezacy->Label_skala->isVisible());
        biezacy.reset();
        // The lump sum screen gives the warning as well, not only the general rules one.
        okres = rokres{2027, 5};
        auto ryczalt = ekran(true, 5);
        QVERIFY(ryczalt);
        QVERIFY(ryczalt->Label_skala->isVisible());
    }

    // Ctrl+P offers the month first, then the amounts of each form, the base
    // and the contribution (or the lump sum's revenue, insurance and
    // contribution) summed.
    void printOffersTheMonthFirst_data()
    {
        QTest::addColumn<bool>("ryczalt");
        QTest::addColumn<QStringList>("kolumny");
        // A "+" after a name means the column is also proposed for summing. The order counts too,
        // with the month first and the description last.
        QTest::newRow("general rules")
            << false
            << QStringList{"MIESIAC",        "PRZ_K1",      "KOSZ_K1",     "UBEZP_SPOL1", "INNY_PRZYCHOD1",
                           "INNY_KOSZT1",    "PODSTAWA+",   "ZDROWOTNE+",  "OPIS"};
        QTest::newRow("lump sum") << true
                                  << QStringList{"MIESIAC", "PRZ_K+", "UBEZP_SPOL+", "ZDROWOTNE+", "OPIS"};
    }
    void printOffersTheMonthFirst()
    {
        QFETCH(bool, ryczalt);
        QFETCH(QStringList, kolumny);
        okres = rokres{2024, 3};
        otworzBazy(false);
        auto e = ekran(ryczalt, 3);
        QVERIFY(e);
        QStringList wybrane;
        naModalnymVDialog<printing::TForm_stamp>([&](printing::TForm_stamp *s) {
            // Only the columns ticked for printing are collected, in the order the print dialog
            // holds them, and written in the notation of the data table.
            for (const printing::rpola_dodr &r : s->pola_dodr)
                if (r.drukowac)
                    wybrane << r.nazwa_pola + (r.sumowac ? QStringLiteral("+") : QString());
            // Left by its Esc button: the test needs the proposed columns, not a printout.
            s->Button_esc->click();
        });
        QTest::keyClick(e->Grid, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(wybrane, kolumny);
    }

    // January 2022 is typed by hand, 419.92 proposed.
    void january2022IsTypedByHand()
    {
        okres = rokres{2022, 1};
        // The partner is on the flat rate here, which the title shows as "(zas.og.lin.)".
        otworzBazy(true);
        auto e = ekran(false, 1);
        QVERIFY(e);
        QVERIFY(e->Label_tytul->text().endsWith(QStringLiteral("(zas.og.lin.)")));
        // For this month F4 opens the dialog for typing an amount instead of the one that computes
        // it, and OK saves the proposal as it stands.
        naModalnym<health::TForm_zdr_podaj>([](health::TForm_zdr_podaj *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Zdrowotne styczeń 2022"));
            QCOMPARE(d->CE_zdrowotne->kwota(), zl("419.92"));
            d->Button_OK->click();
        });
        QTest::keyClick(e->Grid, Qt::Key_F4);
        QCOMPARE(e->wiersze()[0].zdrowotne, std::optional<Money>(zl("419.92")));
    }

    // Lump sum 2022: a base of exactly 60 000.00 stays in the first
    // bracket, a grosz more takes the second.
    void lumpSumBracketsByTheCumulativeBase()
    {
        okres = rokres{2022, 2};
        otworzBazy(false);
        f->execute("INSERT INTO rycz (id, nr_rycz, data_rycz, sprzedaz_a, skasowany)"
                   " VALUES (GEN_ID(RYCZ_ID_GEN, 1), 1, '2022-01-10', 100000, 'N')");
        // Other documents go to another revenue column, sprzedaz_c, and to another month.
        // February's base must add both: 100 000 + 20 000, half of it 60 000.
        f->execute("INSERT INTO rycz (id, nr_rycz, data_rycz, sprzedaz_c, skasowany)"
                   " VALUES (GEN_ID(RYCZ_ID_GEN, 1), 1, '2022-02-10', 20000, 'N')");
        auto e = ekran(true, 2);
        QVERIFY(e);
        QCOMPARE(e->CDS.recordCount(), 12);
        QVERIFY(e->Label_tytul->text().endsWith(QStringLiteral("(ryczałt)")));
        // The lump sum's columns from its catalogue, the base derived.
        const grids::TColumn *podstawa = e->Grid->Columns.findByField(QStringLiteral("PODSTAWA"));
        // PODSTAWA is shown as a column of the lump sum, while PRZ_K1, which belongs to the
        // general rules, must be absent.
        QVERIFY(podstawa && podstawa->Visible);
        QVERIFY(e->Grid->Columns.findByField(QStringLiteral("ZDROWOTNE")));
        QVERIFY(!e->Grid->Columns.findByField(QStringLiteral("PRZ_K1")));
        bool widziany = false;
        naModalnym<health::TForm_zdr_wylicz_rycz>([&](health::TForm_zdr_wylicz_rycz *d) {
            widziany = true;
            QCOMPARE(d->CE_przychod->kwota(), zl("60000"));   // half of 120 000
            QVERIFY(!d->Label_zus->isVisible());
            QCOMPARE(d->Label_prog->text(), QStringLiteral("Próg 1"));
            QCOMPARE(d->Label_zdrowotne->text(), QStringLiteral("335,94"));
            // One grosz over the limit is enough to change the bracket, and the contribution rises
            // from 335,94 to 559,89.
            d->CE_przychod->ustawKwote(zl("60000.01"));
            d->przelicz();
            QCOMPARE(d->Label_prog->text(), QStringLiteral("Próg 2"));
            QCOMPARE(d->Label_zdrowotne->text(), QStringLiteral("559,89"));
            // Put back to the limit and saved directly: the stored 335.94 must follow the field's
            // last value, not the 559,89 worked out for the second bracket.
            d->CE_przychod->ustawKwote(zl("60000"));
            QTest::keyClick(d, Qt::Key_PageDown);
        });
        QTest::keyClick(e->Grid, Qt::Key_F4);
        QVERIFY(widziany);
        QCOMPARE(e->wiersze()[1].zdrowotne, std::optional<Money>(zl("335.94")));
        QCOMPARE(e->wiersze()[1].prz_k, std::optional<Money>(zl("60000")));
    }

    // Each dialog that saves a month's amounts: Esc over the proposal as it
    // came closes at once; over an amount typed it asks "Zapisać zmiany?":
    // "Anuluj" stays with it, "Nie" saves nothing, "Tak" saves as OK does.
    // The hand-typed January asks at the window's close as well.
    void escOverATypedAmountAsksToSaveIt_data()
    {
        QTest::addColumn<int>("rok");
        QTest::addColumn<int>("mc");
        QTest::addColumn<bool>("ryczalt");
        QTest::addColumn<bool>("liniowy");
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("zapisane");
        // the computation dialogs have no close box of their own
        QTest::addColumn<bool>("krzyzyk");
        // Each row names the dialog's amount field by its object name and the row member that the
        // amount is saved to.
        QTest::newRow("general rules") << 2024 << 3 << false << false << QStringLiteral("CE_ZUS_1")
                                       << QStringLiteral("ubezp_spol1") << false;
        QTest::newRow("lump sum") << 2024 << 3 << true << false << QStringLiteral("CE_ZUS") << QStringLiteral("ubezp_spol")
                                  << false;
        QTest::newRow("January 2022 by hand") << 2022 << 1 << false << true << QStringLiteral("CE_zdrowotne")
                                              << QStringLiteral("zdrowotne") << true;
    }
    void escOverATypedAmountAsksToSaveIt()
    {
        QFETCH(int, rok);
        QFETCH(int, mc);
        QFETCH(bool, ryczalt);
        QFETCH(bool, liniowy);
        QFETCH(QString, pole);
        QFETCH(QString, zapisane);
        QFETCH(bool, krzyzyk);
        okres = rokres{rok, mc};
        otworzBazy(liniowy);
        // February documents go into both the book and the lump-sum register, so one setup serves
        // the general rules and the lump sum; each form reads its own table.
        const std::string luty = QStringLiteral("%1-02-10").arg(rok).toStdString();
        f->execute("INSERT INTO kpr (id, nr_kpr, data_kpr, coto, sprzedaz, zakup, skasowany)"
                   " VALUES (GEN_ID(KPR_ID_GEN, 1), 1, :d, 1, 20000, 0, 'N')",
                   db::Params{{"d", luty}});
        f->execute("INSERT INTO rycz (id, nr_rycz, data_rycz, sprzedaz_a, skasowany)"
                   " VALUES (GEN_ID(RYCZ_ID_GEN, 1), 1, :d, 20000, 'N')",
                   db::Params{{"d", luty}});
        auto e = ekran(ryczalt, mc);
        QVERIFY(e);
        // Reads the saved amount afresh at each call. A missing value is given as "<brak>", which
        // keeps "nothing saved" apart from a saved zero.
        const auto kwota = [&] {
            const health::WierszZdrowotnej &w = e->wiersze()[mc - 1];
            const std::optional<Money> k = zapisane == QStringLiteral("ubezp_spol1") ? w.ubezp_spol1
                                           : zapisane == QStringLiteral("ubezp_spol") ? w.ubezp_spol
                                                                                    : w.zdrowotne;
            return k ? QString::fromStdString(k->toString()) : QStringLiteral("<brak>");
        };
        const QStringList pytanie{QStringLiteral("Zapisać zmiany?")};
        // What the dialog did, read as it happened, compared once it closed.
        QStringList przebieg;
        const auto stan = [&](QDialog *d) {
            przebieg << (d->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
        };
        // Opens the dialog with F4 and hands it to akcja with its amount field. Both records are
        // emptied first, so each scenario is judged on its own questions and events.
        const auto otworz = [&](std::function<void(QDialog *, kwoty::PoleKwoty *)> akcja) {
            przebieg.clear();
            okna.pytania.clear();
            // Taken as a plain QDialog because the three data rows open three different types. The
            // action is copied, so the handler does not depend on the parameter still existing.
            naModalnym<QDialog>([&, akcja](QDialog *d) {
                auto *k = d->findChild<kwoty::PoleKwoty *>(pole);
                if (!k) {
                    przebieg << QStringLiteral("no field ") + pole;
                    // Without the field there is nothing to test, but the dialog must still be
                    // closed or F4 would never return; the note in przebieg then fails the
                    // comparison.
                    d->done(QDialog::Rejected);
                    return;
                }
                akcja(d, k);
                // Closes a dialog that the scenario left open, for the same reason: the modal loop
                // has to end before the checks can run.
                if (d->isVisible())
                    d->done(QDialog::Rejected);
            });
            QTest::keyClick(e->Grid, Qt::Key_F4);
        };
        // Types as a user would, through key events, so that the dialog sees an edit and not a
        // value set by code.
        const auto wpisz = [](kwoty::PoleKwoty *k, const QString &t) {
            k->setFocus();
            k->selectAll();
            QTest::keyClick(k, Qt::Key_Backspace);
            QTest::keyClicks(k, t);
        };
        // The amount before any dialog, against which the two scenarios that must not save are
        // compared.
        const QString przed = kwota();

        // Focus alone is no change: Esc closes at once and no question is recorded.
        otworz([&](QDialog *d, kwoty::PoleKwoty *k) {
            k->setFocus();
            QTest::keyClick(k, Qt::Key_Escape);
            stan(d);
        });
        QCOMPARE(przebieg, QStringList{QStringLiteral("zamknięty")});
        QCOMPARE(okna.pytania, QStringList());
        QCOMPARE(kwota(), przed);

        otworz([&](QDialog *d, kwoty::PoleKwoty *k) {
            wpisz(k, QStringLiteral("1234"));
            // The answers are button numbers: 3 is "Anuluj", 2 is "Nie" and 1 is "Tak". Each is
            // set just before the key that raises the question.
            okna.odpowiedzi = {3};
            QTest::keyClick(k, Qt::Key_Escape);
            stan(d);
            // The field's text is read after "Anuluj" to show that the typed 1234 survives the
            // question.
            przebieg << k->text();
            okna.odpowiedzi = {2};
            QTest::keyClick(k, Qt::Key_Escape);
            stan(d);
        });
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("1234"), QStringLiteral("zamknięty")}));
        // Two Esc presses over a changed amount ask twice; the first "Anuluj" does not silence the
        // second question.
        QCOMPARE(okna.pytania, (QStringList{pytanie.first(), pytanie.first()}));
        QCOMPARE(kwota(), przed);

        otworz([&](QDialog *d, kwoty::PoleKwoty *k) {
            wpisz(k, QStringLiteral("1234"));
            // "Tak" saves and closes in one step, so the stored value becomes 1234.00, the text
            // form of the typed 1234.
            okna.odpowiedzi = {1};
            QTest::keyClick(k, Qt::Key_Escape);
            stan(d);
        });
        QCOMPARE(przebieg, QStringList{QStringLiteral("zamknięty")});
        QCOMPARE(okna.pytania, pytanie);
        QCOMPARE(kwota(), QStringLiteral("1234.00"));

        // Only January 2022 gets here. close() must ask the same question as Esc: "Anuluj" keeps
        // the window, "Nie" lets it go.
        if (krzyzyk) {
            otworz([&](QDialog *d, kwoty::PoleKwoty *k) {
                wpisz(k, QStringLiteral("99"));
                okna.odpowiedzi = {3};
                d->close();
                stan(d);
                okna.odpowiedzi = {2};
                d->close();
                stan(d);
            });
            QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("zamknięty")}));
            QCOMPARE(okna.pytania, (QStringList{pytanie.first(), pytanie.first()}));
            // Still the 1234.00 saved by the scenario before; the 99 typed here was dropped.
            QCOMPARE(kwota(), QStringLiteral("1234.00"));
        }
    }

};

} // namespace

VIMO_QTEST(TForm_zdrowotneTest)
#include "tform_zdrowotne_qtest.moc"
