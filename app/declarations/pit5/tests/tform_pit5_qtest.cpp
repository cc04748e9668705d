/*
 * Drives the PIT-5 screen, its printouts and its variant dialog through key presses, clicks and
 * typed amounts, then checks the labels, the list and the rows in the database. Each test starts
 * from `init()`, which builds a firm with one partner and two book entries; the inherited `f`
 * holds the firm's data and `m` the tax scale. `ekran()` opens the screen for one month. Modal
 * dialogs block the key press that opens them, so their answers are armed beforehand through
 * `wybierz()` or a `naModalnym` callback. Amounts expected for February depend on January having
 * been saved first in the same test.
 */
#include "vimo_qtest.h"

#include <bazy_wspolnika.h>

#include <tform_pit5.h>
#include <tform_pit5_war.h>

#include <dbgrid.h>
#include <ustawgrid.h>

#include <bazy_testowe.h>
#include <kwoty_testowe.h>
#include <modalne_vdialog.h>
#include <moje_drukowanie.h>
#include <surface.h>
#include <tform_druk.h>
#include <zrzuty_testowe.h>
#include <tform_conowego.h>
#include <okna_testowe.h>
#include <pole_kwoty.h>
#include <tdm.h>
#include <tform_taknie.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

using vimo::pit5::TForm_PIT5;

using vimo::dialogi::TForm_taknie;

using namespace vimo;

namespace {

// A firm on the book with one monthly partner on the scale with the
// tax-free bracket, its book in January to March 2024.
class TForm_PIT5Test : public QObject, public testy::EkranWspolnika
{
    Q_OBJECT

private:

    // Adds one live entry to the book, signed JAN and stamped with the current time. All entries
    // get the number 1, so they differ by id and date alone. The amounts are given as text and
    // turned into money by `zl`.
    void wpis(const char *data, const char *sprzedaz, const char *zakup)
    {
        f->execute("INSERT INTO kpr (id, nr_kpr, data_kpr, coto, sprzedaz, zakup, skasowany, kto, kiedy)"
                   " VALUES (:id, 1, :d, 1, :s, :z, 'N', 'JAN', CURRENT_TIMESTAMP)",
                   db::Params{{"id", f->nextId("KPR_ID_GEN")}, {"d", data}, {"s", zl(sprzedaz)}, {"z", zl(zakup)}});
    }
    // A cell of the list (row from 0), the selection kept.
    static QString komorka(TForm_PIT5 &e, int wiersz, const char *pole)
    {
        // Reading another row means moving the data set itself, so the place is marked first and
        // restored after the read. Without that, a check of one row would change which filing the
        // next F4 opens.
        const auto b = e.CDS.bookmark();
        // Record numbers count from 1 while the tests count rows from 0, so row 0 is record 1.
        e.CDS.setRecNo(wiersz + 1);
        const QString t = e.CDS.fieldByName(pole).asString();
        e.CDS.gotoBookmark(b);
        return t;
    }
    static int biezacyWiersz(TForm_PIT5 &e) { return e.CDS.recNo() - 1; }
    // Builds the screen for the partner in `idwsp` and the month `za_okres`, without loading it: a
    // test must still call `przygotuj()`. The year is not a parameter; a test for another year
    // sets the global `okres` before calling.
    std::unique_ptr<TForm_PIT5> ekran(int za_okres)
    {
        auto e = std::make_unique<TForm_PIT5>(nullptr, *f, *m, idwsp, za_okres);
        // The question about the stock is answered yes with both amounts left as they came, so no
        // dialog for it interrupts a computation.
        e->zapytajOZapas = [](const std::vector<pit5::RemanentKsiegi> &, Money &, Money &) { return true; };
        return e;
    }
    // Answers the next choice dialog with its `n`-th caption, noting them.
    void wybierz(int n, QStringList *widziane = nullptr)
    {
        // Only arms the answer, so it must be called before the key or click that opens the
        // dialog. `n` counts from 1: 1 clicks `pan.at(0)`. The captions are written through the
        // pointer when the dialog appears, so the caller's list must still exist then, and it is
        // empty until that moment.
        naModalnym<TForm_taknie>([n, widziane](TForm_taknie *t) {
            if (widziane) {
                widziane->clear();
                for (auto *p : t->pan)
                    *widziane << p->caption;
            }
            QTest::mouseClick(t->pan.at(n - 1), Qt::LeftButton);
        });
    }

private slots:
    // Qt Test calls this before every test and skips the test if a check in here fails. Whatever a
    // test changes in the partner, the period or the variant is therefore set anew for the next
    // one.
    void init()
    {
        przygotujGlobalne();
        // The year 2024 set here is the one the screens show; the month 3 is not what they open
        // on, as each test names its own month to `ekran()`.
        okres = rokres{2024, 3};
        konf.pit5_wariant = 2;
        zalozBazy(QStringLiteral("Firma PIT"));
        {
            // The PIT tables and the scales of past years go in under one transaction, committed
            // before the partner is added and any screen computes.
            // `missingScaleRefusesTheComputation` deletes these scale rows again.
            db::Transaction t(*m);
            Tdm::zapisz_pit(t);
            Tdm::zapisz_skale_lat(t);
            t.commit();
        }
        idwsp = bazy->wspolnik("Kowalska", "Anna", 100, false, "5260001246");
        QVERIFY2(!Tdm::get_ksiegi(*f, 2024).empty(), "the new firm has no active book");
        // These two entries are the base of the expected sums. January has 60 000 less 10 000, an
        // income of 50 000. February counts from the start of the year: 70 000 of sales less 10
        // 000 of costs, an income of 60 000.
        wpis("2024-01-10", "60000", "10000");
        wpis("2024-02-10", "10000", "0");
    }

    // Called by Qt Test after each test, also after one that failed half-way.
    void cleanup() { zwolnijBazy(); }

    // The last book entry's time reads as everywhere else in the program.
    void lastEntryShowsTheProgramsDateAndTime()
    {
        // `wpis()` stamps entries with the current time, which no fixed text could match. All rows
        // are first set to one old moment, then a single January row to a later one, so the label
        // has exactly one newest entry to show.
        f->execute("UPDATE kpr SET kiedy='2024-01-20 08:05:09'");
        f->execute("UPDATE kpr SET kiedy='2026-12-16 12:35:21' WHERE id=(SELECT MIN(id) FROM kpr"
                   " WHERE data_kpr BETWEEN '2024-01-01' AND '2024-01-31')");
        auto e = ekran(1);
        QVERIFY(e->przygotuj());
        QCOMPARE(e->Label_last->text(), QStringLiteral("Ostatni zapis: JAN, 16.12.2026 12:35:21 (Modyfikacja)"));
    }

    // A new firm's partner that still holds the seeded placeholder names
    // stands for the owner entered in the firm's data, on the screen and so
    // on the printout's header.
    void theSeededPartnerShowsTheFirmsOwner()
    {
        // The seeded partner is found by its placeholder surname, angle brackets included; a
        // partner made by `init()` would not exercise the substitution.
        const db::Value zastepczy = f->queryValue("SELECT id FROM wspolnicy WHERE nazwisko='<Nazwisko>'");
        QVERIFY2(!zastepczy.isNull(), "the new firm has no seeded partner");
        const rdanefirmy bylo = dm().firma;
        // The firm's data is shared by the whole program. The guard holds its own copy and puts it
        // back on every way out, including the early return a failed check makes.
        const auto przywroc = qScopeGuard([bylo] { dm().firma = bylo; });
        dm().firma.imie = QStringLiteral("Łucja");
        dm().firma.nazwisko = QStringLiteral("Żółkiewska");
        dm().firma.dane_listy.nip = QStringLiteral("5260001246");
        // `ekran()` reads `idwsp`, so pointing it at the seeded partner is enough to open the
        // screen for that one. The next `init()` sets it again.
        idwsp = zastepczy.toInt();
        auto e = ekran(1);
        QVERIFY(e->przygotuj());
        QCOMPARE(e->Label_podatnik->text(), QStringLiteral("Łucja Żółkiewska, NIP: 5260001246"));
        QCOMPARE(e->podatnik().imie, QStringLiteral("Łucja"));
        // a partner with names of its own keeps them
        QCOMPARE(dm().podatnik_deklaracji(*f, bazy->wspolnik("Nowak", "Jan", 0, false)).nazwisko, QStringLiteral("Nowak"));
    }

    // A saved filing's description the database refuses is said over its
    // box, which stays open with what was typed; once the database takes
    // it, Enter saves it and the box closes.
    void aDescriptionTheDatabaseRefusesStaysToBeSavedAgain()
    {
        // Opened and dropped at once, just to have the empty first filing created, since the
        // UPDATE below needs a row to change.
        QVERIFY(ekran(1)->przygotuj());
        // No WHERE is needed, as the opening above made the table's single row. A status above 0
        // makes it count as saved; the empty filing has 0. The screen under test is opened only
        // after this, so that it loads the new status and description.
        f->execute("UPDATE pit5 SET status=4, opis='Styczeń'");
        auto e = ekran(1);
        QVERIFY(e->przygotuj());
        const pit5::WersjaPit5 *w = e->biezaca();
        QVERIFY(w && w->status > 0);
        // Kept apart from `w`, so the query at the end does not depend on what the pointer refers
        // to after the list has changed.
        const int id = w->id;
        okna.komunikaty.clear();
        // The three steps returned are the box still open after the refusal, the text still in it
        // with the typed K at its end, and the box closed after the second try. Just one message
        // may come out of the two tries.
        const QStringList przebieg = testy::opisOdrzuconyIZapisanyPonownie(*f, "pit5", [&] { e->Button_opisClick(); });
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("StyczeńK"),
                                        QStringLiteral("zamknięty")}));
        QCOMPARE(okna.komunikaty.size(), 1);
        QVERIFY2(okna.komunikaty.front().startsWith(QStringLiteral("BŁĄD/Opis nie został zapisany/")),
                 qPrintable(okna.komunikaty.front()));
        QCOMPARE(QString::fromStdString(f->queryValue("SELECT opis FROM pit5 WHERE id=?", {id}).toTrimmed()),
                 QStringLiteral("StyczeńK"));
    }

    // The first opening makes the empty first filing; F4 computes it from
    // the book, a typed amount recomputes, F9 saves it and adds Korekta 1.
    void computeFromTheBookAndSave()
    {
        auto e = ekran(1);
        QVERIFY(e->przygotuj());
        e->show();
        QVERIFY(QTest::qWaitForWindowExposed(e.get()));
        QCOMPARE(e->Label_okres->text(), QStringLiteral("PIT-5 za Styczeń 2024r."));
        QCOMPARE(e->Label_podatnik->text(), QStringLiteral("Anna Kowalska, NIP: 5260001246"));
        QVERIFY(e->Label_last->text().startsWith(QStringLiteral("Ostatni zapis: JAN, ")));
        QVERIFY(!e->Label_skala->isVisible());
        // One row although nothing was saved: `przygotuj()` itself writes the empty first filing.
        // That is also why a second opening has to be checked for adding another.
        QCOMPARE(e->CDS.recordCount(), 1);
        QCOMPARE(komorka(*e, 0, "CEL_TEXT"), QStringLiteral("Złożenie"));
        QCOMPARE(komorka(*e, 0, "STATUS_TEXT"), QStringLiteral("Pusta"));
        QVERIFY(e->Button_F4->isEnabled());
        QVERIFY(!e->Button_podglad->isEnabled());
        QVERIFY(!e->Button_druk->isEnabled());
        // Opening again adds nothing.
        {
            auto drugi = ekran(1);
            QVERIFY(drugi->przygotuj());
            QCOMPARE(drugi->CDS.recordCount(), 1);
        }

        QTest::keyClick(e->Grid, Qt::Key_F4);
        QVERIFY(e->Panel_PITa->isVisible());
        QVERIFY(e->wEdycji());
        QVERIFY(e->Label_tytul->text().startsWith(QStringLiteral("[EDYCJA] ")));
        QCOMPARE(e->L["prz_k"]->text(), QStringLiteral("60 000,00"));
        QCOMPARE(e->L["kosz_k"]->text(), QStringLiteral("10 000,00"));
        // 50 000 at 12 % less 3 600.
        QCOMPARE(e->L["podstawa"]->text(), QStringLiteral("50 000"));
        QCOMPARE(e->L["podat"]->text(), QStringLiteral("2 400,00"));
        QCOMPARE(e->L["dozap_razem"]->text(), QStringLiteral("2 400"));
        // Form 16: no health insurance from the tax.
        QVERIFY(!e->CE["zdr"]->isVisible());
        // The amount is set from code here, so the recomputation is called for explicitly before
        // the labels are read.
        e->CE["zus"]->ustawKwote(zl("1000.50"));
        e->przelicz();
        // 48 999.50 to whole zloty, half up.
        QCOMPARE(e->L["podstawa"]->text(), QStringLiteral("49 000"));
        // 49 000 at 12 % is 5 880, less 3 600 leaves 2 280. The base is rounded before the rate is
        // applied.
        QCOMPARE(e->L["dozap_razem"]->text(), QStringLiteral("2 280"));

        // Alt with a digit brings a tab forward from inside an edit.
        e->activateWindow();
        // Qt gives keyboard focus only within the active window, so the focus checks below would
        // fail if the window had not become active first.
        QVERIFY(QTest::qWaitForWindowActive(e.get()));
        e->CE["zus"]->setFocus();
        QTest::keyClick(e->CE["zus"], Qt::Key_3, Qt::AltModifier);
        // Tabs are indexed from 0, so Alt+3 brings forward index 2.
        QCOMPARE(e->PageControl->currentIndex(), 2);
        // Enter in the last field of a tab goes to the next tab's first,
        // Arrow-Up back.
        e->PageControl->setCurrentIndex(0);
        e->CE["straty"]->setFocus();
        QTest::keyClick(e->CE["straty"], Qt::Key_Return);
        QCOMPARE(e->PageControl->currentIndex(), 1);
        QVERIFY(e->CE["zus"]->hasFocus());
        QTest::keyClick(e->CE["zus"], Qt::Key_Up);
        QVERIFY(e->CE["straty"]->hasFocus());
        e->PageControl->setCurrentIndex(1);
        e->CE["odlp2"]->setFocus();
        QTest::keyClick(e->CE["odlp2"], Qt::Key_Return);
        QCOMPARE(e->PageControl->currentIndex(), 2);
        QVERIFY(e->CE["zaliczki"]->hasFocus());
        QStringList widziane;
        // Must stand before F9: the key press does not return until the dialog it opens is closed.
        // The first choice saves.
        wybierz(1, &widziane);
        QTest::keyClick(e->CE["zaliczki"], Qt::Key_F9);
        QCOMPARE(widziane.value(0), QStringLiteral("Zapisz"));
        QVERIFY(!e->Panel_PITa->isVisible());
        // The saved filing and the empty correction added behind it. The selection stays on the
        // saved one, so Enter further down views that filing and not the correction.
        QCOMPARE(e->CDS.recordCount(), 2);
        QCOMPARE(komorka(*e, 0, "STATUS_TEXT"), QStringLiteral("Zapisana"));
        QCOMPARE(komorka(*e, 1, "CEL_TEXT"), QStringLiteral("Korekta 1"));
        QCOMPARE(biezacyWiersz(*e), 0);
        // Read back from the database rather than from the screen, to prove the save. The last
        // number of the key is the month: 1 here, 3 where a test opens March.
        const auto w = pit5::wersje(*f, {idwsp, 2024, 1, 1, 1});
        QCOMPARE(w[0].wynik.dozap_razem, zl("2280"));
        QCOMPARE(w[0].dane.zus, zl("1000.50"));
        QCOMPARE(w[0].kto, QStringLiteral("JAN"));

        // Viewing it changes nothing and saves nothing.
        QTest::keyClick(e->Grid, Qt::Key_Return);
        // Enter opens the same panel as F4 but read-only, without the coloured title of an edit.
        // No answer is armed before Esc, because closing a view asks nothing.
        QVERIFY(e->Panel_PITa->isVisible());
        QVERIFY(!e->Button_zapisz->isEnabled());
        QVERIFY(e->CE["zus"]->isReadOnly());
        QVERIFY(e->Label_tytul->styleSheet().isEmpty());
        QTest::keyClick(e.get(), Qt::Key_Escape);
        QVERIFY(!e->Panel_PITa->isVisible());
        QVERIFY(okna.komunikaty.isEmpty());
    }

    // The list's columns come from the catalogue "P5T"; while the version
    // panel is shown the Arrow-Up hook watches Shift (Shift+Arrow-Up moves
    // nowhere) and every label offers its text to the copy menu; leaving
    // the panel removes the hook.
    // An amount typed and left with Tab reads as the amounts around it,
    // "5 123,45", whichever tab it is on.
    void aTypedAmountReadsAsTheProgramsAmounts()
    {
        auto e = ekran(1);
        QVERIFY(e->przygotuj());
        e->show();
        QVERIFY(QTest::qWaitForWindowExposed(e.get()));
        QTest::keyClick(e->Grid, Qt::Key_F4);
        QVERIFY(e->wEdycji());
        // Each row gives the tab's index, the field's key in `CE`, its name for the failure
        // message, the text typed and the text expected. A comma, a dot and a typed space are all
        // accepted: "1234.5" must read "1 234,50" and "1 500,5" must read "1 500,50".
        const struct
        {
            int zakladka;
            const char *pole, *opis, *wpisane, *pokazane;
        } kwoty[] = {
            {1, "zus", "Ubezpieczenie społeczne", "5123,45", "5 123,45"},
            {1, "zus", "Ubezpieczenie społeczne", "1234.5", "1 234,50"},
            {1, "odld2", "Odliczenie od dochodu 2", "12000", "12 000,00"},
            {1, "zwi_podst", "Zwiększenie podstawy opodatkowania", "1 500,5", "1 500,50"},
            {0, "straty", "Nierozliczone straty", "2000,00", "2 000,00"},
        };
        for (const auto &k : kwoty) {
            // The tab comes first, since a field on a hidden page cannot take the focus.
            e->PageControl->setCurrentIndex(k.zakladka);
            kwoty::PoleKwoty *pole = e->CE[k.pole];
            pole->setFocus(Qt::TabFocusReason);
            // Focus may change only once events have been processed, so both the arrival and the
            // departure are waited for instead of being checked once.
            QTRY_VERIFY2(pole->hasFocus(), k.pole);
            // Selecting everything makes the typing replace the old amount. This matters for
            // "zus", which appears twice in the table and still holds 5 123,45 the second time.
            pole->selectAll();
            QTest::keyClicks(pole, QString::fromUtf8(k.wpisane));
            // Leaving the field is what reformats the text, so the comparison has to wait until
            // the focus is gone.
            QTest::keyClick(pole, Qt::Key_Tab);
            QTRY_VERIFY2(!pole->hasFocus(), k.pole);
            QVERIFY2(pole->text() == QString::fromUtf8(k.pokazane),
                     qPrintable(QStringLiteral("%1 \"%2\": \"%3\"")
                                    .arg(QString::fromUtf8(k.opis), QString::fromUtf8(k.wpisane), pole->text())));
        }
    }

    void listColumnsArrowUpHookAndLabelMenu()
    {
        auto e = ekran(1);
        QVERIFY(e->przygotuj());
        e->show();
        QVERIFY(QTest::qWaitForWindowExposed(e.get()));
        // Gives the title of a visible column and an empty text otherwise. The loop over the
        // hidden fields therefore passes both for a column that is absent and for one that is
        // present but not shown.
        const auto tytul = [&](const char *pole) {
            const grids::TColumn *k = e->Grid->Columns.findByField(QString::fromLatin1(pole));
            return k && k->Visible ? k->Title.Caption.trimmed() : QString();
        };
        QCOMPARE(tytul("CEL_TEXT"), QStringLiteral("Cel"));
        QCOMPARE(tytul("KIEDY"), QStringLiteral("Data zapisania"));
        QCOMPARE(tytul("PRZ_K"), QStringLiteral("Przych.wg ks"));
        QCOMPARE(tytul("DOZAP_RAZEM"), QStringLiteral("RAZEM do zapł."));
        for (const char *ukryte : {"ID", "KTO", "CEL", "STATUS", "PRZ_I1", "ID_WSP"})
            QVERIFY2(tytul(ukryte).isEmpty(), ukryte);
        QVERIFY(!e->hakAktywny());
        vimo::testing::zrzutOkna(e.get(), "pit5_lista");

        QTest::keyClick(e->Grid, Qt::Key_F4);
        QVERIFY(e->wEdycji());
        QVERIFY(e->hakAktywny());
        QVERIFY(e->Label_tytul->styleSheet().contains(QStringLiteral("221, 102, 153")));
        e->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e.get()));
        e->PageControl->setCurrentIndex(1);
        e->CE["zus"]->setFocus();
        // Shift is held with a press of its own so that the flag can be seen going up; it must be
        // down again after the release. The same Arrow-Up without Shift then moves from "zus" back
        // to "straty" on the tab before.
        QTest::keyPress(e->CE["zus"], Qt::Key_Shift);
        QVERIFY(e->shift_pressed);
        QTest::keyClick(e->CE["zus"], Qt::Key_Up, Qt::ShiftModifier);
        QVERIFY(e->CE["zus"]->hasFocus());
        QTest::keyRelease(e->CE["zus"], Qt::Key_Shift);
        QVERIFY(!e->shift_pressed);
        // The breakdown's button tells its key while its amount has the focus.
        QCOMPARE(e->Button_podgladPozycji["zus"]->text(), QStringLiteral("Podgląd [F10]"));
        QCOMPARE(e->Button_podgladPozycji["zwi_podst"]->text(), QStringLiteral("Podgląd"));
        QTest::keyClick(e->CE["zus"], Qt::Key_Up);
        QCOMPARE(e->PageControl->currentIndex(), 0);
        QVERIFY(e->CE["straty"]->hasFocus());
        // The key is dropped from the caption again as soon as the focus leaves the amount.
        QCOMPARE(e->Button_podgladPozycji["zus"]->text(), QStringLiteral("Podgląd"));

        grids::MenuGrida &menu = grids::MenuGrida::instance();
        // With opening switched off, the menu still records the text it was offered but does not
        // pop up. It is one shared instance, so the guard switches opening on again for later
        // tests.
        menu.otwieraj = false;
        const auto otwieraj = qScopeGuard([&] { menu.otwieraj = true; });
        e->PageControl->setCurrentIndex(1);
        QLabel *podatek = e->L["podat"];
        QTest::mouseClick(podatek, Qt::RightButton);
        QCOMPARE(menu.popup_string_value, podatek->text().trimmed());
        // Guards the comparison above, which two empty texts would also pass.
        QVERIFY(!menu.popup_string_value.isEmpty());

        // Esc out of an edit asks what to do; the second choice leaves without saving.
        wybierz(2);
        QTest::keyClick(e.get(), Qt::Key_Escape);
        QVERIFY(!e->Panel_PITa->isVisible());
        QVERIFY(!e->hakAktywny());
        QVERIFY(okna.komunikaty.isEmpty());
    }

    // "Nie zapisuj" writes nothing; the correction's save locks the first
    // filing and the next period starts from the saved amounts.
    void correctionLocksAndNextPeriodCarriesOver()
    {
        {
            auto e = ekran(1);
            QVERIFY(e->przygotuj());
            e->show();
            QTest::keyClick(e->Grid, Qt::Key_F4);
            e->CE["zus"]->ustawKwote(zl("500"));
            // The second choice closes the panel but writes nothing, so the filing keeps status 0.
            // The next F4 starts from an empty "zus", which shows that the typed 500 was not kept.
            wybierz(2);
            QTest::keyClick(e.get(), Qt::Key_F9);
            QVERIFY(!e->Panel_PITa->isVisible());
            QCOMPARE(pit5::wersje(*f, {idwsp, 2024, 1, 1, 1})[0].status, 0);
            QTest::keyClick(e->Grid, Qt::Key_F4);
            QCOMPARE(e->CE["zus"]->kwota(), Money());
            e->CE["zus"]->ustawKwote(zl("500"));
            e->przelicz();
            wybierz(1);
            QTest::keyClick(e.get(), Qt::Key_F9);
            // The correction: "Korekta 1" selected, its save locks.
            e->CDS.setRecNo(1 + 1);
            QTest::keyClick(e->Grid, Qt::Key_F4);
            QStringList widziane;
            wybierz(1, &widziane);
            QTest::keyClick(e.get(), Qt::Key_F9);
            QVERIFY(widziane.value(0).startsWith(QStringLiteral("Zapisz. (Uwaga: zapisanie spowoduje zablokowanie")));
            // Locked first filing, saved Korekta 1 and a new empty correction after it. A locked
            // filing can still be previewed, but F4 is disabled for it.
            QCOMPARE(e->CDS.recordCount(), 3);
            QCOMPARE(komorka(*e, 0, "STATUS_TEXT"), QStringLiteral("Blokada"));
            e->CDS.setRecNo(0 + 1);
            QVERIFY(!e->Button_F4->isEnabled());
            QVERIFY(e->Button_podglad->isEnabled());
        }
        auto luty = ekran(2);
        QVERIFY(luty->przygotuj());
        luty->show();
        QVERIFY(luty->GroupBox_idz->isVisibleTo(luty.get()));
        QCOMPARE(luty->ComboBox_idz->currentText(), QStringLiteral("Styczeń"));
        // One label for each month, January at index 0. January shows its last saved filing and
        // not the empty correction behind it, February points to its own table above, and March
        // has nothing yet.
        QCOMPARE(luty->Label_okresy.size(), size_t(12));
        QCOMPARE(luty->Label_okresy[0].second->text(), QStringLiteral("Korekta 1"));
        QCOMPARE(luty->Label_okresy[1].second->text(), QStringLiteral("Tabela powyżej"));
        QCOMPARE(luty->Label_okresy[2].second->text(), QStringLiteral("Pusta"));
        QTest::keyClick(luty->Grid, Qt::Key_F4);
        QCOMPARE(luty->CE["zus"]->kwota(), zl("500"));
        // January's advances due: 50 000 less 500 at 12 % less 3 600: 2 340.
        QCOMPARE(luty->CE["zaliczki"]->kwota(), zl("2340"));
        // Amounts from the book run from the start of the year: 60 000 of January plus 10 000 of
        // February.
        QCOMPARE(luty->L["prz_k"]->text(), QStringLiteral("70 000,00"));
        // 59 500 at 12 % less 3 600 = 3 540; less January's 2 340.
        QCOMPARE(luty->L["zal"]->text(), QStringLiteral("1 200"));
        // Leaving the edit asks first.
        naModalnym<TForm_taknie>([](TForm_taknie *t) { QTest::mouseClick(t->pan.at(1), Qt::LeftButton); });
        QTest::keyClick(luty.get(), Qt::Key_Escape);
        QVERIFY(!luty->Panel_PITa->isVisible());
        // Created before the click, since it has to be listening when the button ends the screen
        // with a result. The id it receives is the month picked in the box, 1 for January.
        dialogi::OdbiorWyniku odbior(luty.get());
        luty->Button_idz->click();
        QVERIFY(odbior.jest());
        QCOMPARE(odbior.id(), 1);
    }

    // Form 15 of 2021: the health insurance typed whole (381.81) is held to
    // its deductible 7.75 % of 4 242.38 (328.78), and the screen says so.
    void healthFromTheTaxIsHeldToItsDeductiblePart()
    {
        // Set before `ekran()`, because the screen takes its year from here. The book needs an
        // entry in that year too, as those made by `init()` are from 2024.
        okres = rokres{2021, 1};
        wpis("2021-01-10", "20000", "0");
        auto e = ekran(1);
        QVERIFY(e->przygotuj());
        e->show();
        QTest::keyClick(e->Grid, Qt::Key_F4);
        QVERIFY(e->Panel_PITa->isVisible());
        okna.komunikaty.clear();
        // An amount under the limit has to pass unchanged and without a message, so the message
        // list is emptied just before.
        e->CE["zdr"]->ustawKwote(zl("300"));
        e->przelicz();
        QCOMPARE(e->CE["zdr"]->kwota(), zl("300"));
        QVERIFY(okna.komunikaty.isEmpty());
        e->CE["zdr"]->ustawKwote(zl("381.81"));
        e->przelicz();
        QCOMPARE(e->CE["zdr"]->kwota(), zl("328.78"));
        QCOMPARE(okna.komunikaty.size(), 1);
        QCOMPARE(okna.komunikaty.at(0),
                 QStringLiteral("UWAGA/UWAGA: odliczenie składki zdrowotnej przekracza 7,75% podstawy jej wymiaru"
                                " (328,78 zł)/Odliczono kwotę graniczną"));
        // The field now holds the limit itself, 328.78, which is no longer above it. Another
        // recomputation must not repeat the warning.
        e->przelicz();
        QCOMPARE(okna.komunikaty.size(), 1);
    }

    // Without a scale row the computation is refused, never a tax of 0;
    // a year without its own row is warned of.
    void missingScaleRefusesTheComputation()
    {
        // Only rows from 2024 on go, so older scales remain and the screen warns that 2024 has
        // none of its own. The inner block destroys this screen before the remaining rows are
        // deleted.
        m->execute("DELETE FROM skala_pit WHERE od_roku>=2024");
        {
            auto e = ekran(3);
            QVERIFY(e->przygotuj());
            e->show();
            QVERIFY(e->Label_skala->isVisible());
            QVERIFY(e->Label_skala->text().contains(QStringLiteral("2024")));
        }
        m->execute("DELETE FROM skala_pit");
        auto e = ekran(3);
        QVERIFY(e->przygotuj());
        e->show();
        QVERIFY(e->Label_skala->isVisible());
        QTest::keyClick(e->Grid, Qt::Key_F4);
        QVERIFY(!e->Panel_PITa->isVisible());
        // Exactly one message in the whole test: the missing year is told by the label alone, and
        // only the refused F4 raises a box.
        QCOMPARE(okna.komunikaty.size(), 1);
        QVERIFY(okna.komunikaty.at(0).startsWith(QStringLiteral("BŁĄD/Tabela stawek podatkowych jest pusta/")));
        // The refusal leaves the filing of March empty, with status 0, instead of storing a
        // computed version.
        QCOMPARE(pit5::wersje(*f, {idwsp, 2024, 1, 1, 3}).at(0).status, 0);
    }

    // The summary lists the saved periods with the running total.
    void summaryOfTheYear()
    {
        auto e = ekran(1);
        QVERIFY(e->przygotuj());
        e->show();
        QTest::keyClick(e->Grid, Qt::Key_F4);
        wybierz(1);
        QTest::keyClick(e.get(), Qt::Key_F9);
        QString tekst;
        // The dialog exists only while the key press below is running, so its text is copied out
        // inside the callback and checked afterwards.
        naModalnymVDialog<dialogi::TForm_conowego>([&](dialogi::TForm_conowego *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Podsumowanie PIT"));
            tekst = d->RichEdit1->toPlainText();
        });
        QTest::keyClick(e->Grid, Qt::Key_L);
        QVERIFY2(tekst.contains(QStringLiteral("Styczeń")), qPrintable(tekst));
        QVERIFY(tekst.contains(QStringLiteral("2 400,00")));
        // Months without a saved version are listed as having no data, next to January with its 2
        // 400,00.
        QVERIFY(tekst.contains(QStringLiteral("brak danych")));
    }

    // The transfer form of a saved version, to a PDF file; the computation
    // printout on the same engine.
    void printsTheTransferFormAndTheComputation()
    {
        auto e = ekran(1);
        QVERIFY(e->przygotuj());
        e->show();
        QTest::keyClick(e->Grid, Qt::Key_F4);
        wybierz(1);
        QTest::keyClick(e.get(), Qt::Key_F9);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("przelew.pdf"));
        // The factory is shared by all printing, so the form and the computation both land in the
        // same PDF file. Each printout has to be read, or copied, before the next one replaces it.
        printing::moje_drukowanie::fabryka() = [pdf](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            return print::powierzchniaPdf(pdf, u.poziomo, QStringLiteral("PIT-5"));
        };
        // Prints through the dialog opened by Ctrl+P and returns the text of the PDF. `przelew`
        // picks the transfer form, otherwise the computation. The text comes from the external
        // program `pdftotext`, whose last argument "-" sends it to standard output; without a PDF
        // to read, the result is empty.
        const auto drukuj = [&](bool przelew) -> QString {
            naModalnymVDialog<printing::TForm_druk>([&](printing::TForm_druk *d) {
                QVERIFY(d->GB_pit->isVisible());
                QCOMPARE(d->Edit_kwota_p5->text(), QStringLiteral("2 400,00"));
                (przelew ? d->RB_p5_kwota : d->RB_p5_info)->setChecked(true);
                d->CB_def_prin->setChecked(true);
                d->Button_drukujClick();
            });
            QTest::keyClick(e->Grid, Qt::Key_P, Qt::ControlModifier);
            QProcess p;
            p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            p.waitForFinished(30000);
            return QString::fromUtf8(p.readAllStandardOutput());
        };
        // The partner has no office yet: the transfer is not printed to none.
        QFile::remove(pdf);
        // The file is removed first, so that its absence afterwards proves nothing was printed.
        // The returned text is not used here.
        drukuj(true);
        QCOMPARE(okna.komunikaty, QStringList{QStringLiteral("UWAGA/Wybierz urząd skarbowy wspólnika Anna Kowalska/"
                                                             "Pole „Urząd Skarbowy” w: Firma / Dane firmy, Lista wspólników")});
        QVERIFY(!QFileInfo::exists(pdf));
        okna.komunikaty.clear();
        // The office is written straight to the database and the same screen prints again without
        // being reopened, so it has to be looked up at the time of printing.
        f->execute("UPDATE wspolnicy SET id_us=1471 WHERE id=:x", db::Params{{"x", idwsp}});
        const QString przelew = drukuj(true);
        QVERIFY2(okna.komunikaty.isEmpty(), qPrintable(okna.komunikaty.join(u'#')));
        // The boxes print a letter a cell.
        const QString bezOdstepow = QString(przelew).remove(u' ');
        QVERIFY2(bezOdstepow.contains(QStringLiteral("24M01")), qPrintable(przelew));
        QVERIFY(bezOdstepow.contains(QStringLiteral("2400,00")));
        QVERIFY(bezOdstepow.contains(QStringLiteral("PIT")));
        QVERIFY(bezOdstepow.contains(QStringLiteral("5260001246")));
        QVERIFY(bezOdstepow.contains(QStringLiteral("Podatekdochodowy")));
        vimo::testing::kopiaDoObejrzenia(pdf, QStringLiteral("pit5_przelew.pdf"));
        const QString wyliczenie = drukuj(false);
        QVERIFY2(wyliczenie.contains(QStringLiteral("RAZEM DO ZAPŁATY")), qPrintable(wyliczenie));
        QVERIFY(wyliczenie.contains(QStringLiteral("Według księgi")));
        vimo::testing::kopiaDoObejrzenia(pdf, QStringLiteral("pit5_wyliczenie.pdf"));
    }

    // "Podgląd" beside the social insurance: January's own part and
    // February's part of the value on the screen, which OK takes back.
    void breakdownOfTheInsuranceByMonth()
    {
        {
            auto e = ekran(1);
            QVERIFY(e->przygotuj());
            e->show();
            QTest::keyClick(e->Grid, Qt::Key_F4);
            // January is saved with 1 000, which becomes its own part of the total February
            // carries on.
            e->CE["zus"]->ustawKwote(zl("1000"));
            e->przelicz();
            wybierz(1);
            QTest::keyClick(e.get(), Qt::Key_F9);
        }
        auto e = ekran(2);
        QVERIFY(e->przygotuj());
        e->show();
        QTest::keyClick(e->Grid, Qt::Key_F4);
        // The field holds the total since January: 1 800 less January's 1 000 leaves the 800,00
        // that the breakdown must offer as February's part.
        e->CE["zus"]->ustawKwote(zl("1800"));
        QStringList wiersze;
        naModalnym<QDialog>([&](QDialog *d) {
            for (QLabel *l : d->findChildren<QLabel *>())
                wiersze << l->text();
            // The part is added to the list after all the labels, which is why `wiersze.last()` is
            // the amount of February. It is read before 900 is put in its place.
            auto *c = d->findChild<kwoty::PoleKwoty *>(QStringLiteral("CE_czesc"));
            wiersze << c->text();
            c->ustawKwote(zl("900"));
            d->accept();
        });
        e->Button_podgladPozycji["zus"]->click();
        QVERIFY2(wiersze.contains(QStringLiteral("Ubezpieczenie społeczne")), qPrintable(wiersze.join(u'|')));
        QVERIFY(wiersze.contains(QStringLiteral("Styczeń")));
        QVERIFY(wiersze.contains(QStringLiteral("1 000,00")));
        QVERIFY(wiersze.contains(QStringLiteral("Luty")));
        QCOMPARE(wiersze.last(), QStringLiteral("800,00"));
        // OK adds the changed part to the earlier months: 1 000 plus 900 gives 1 900.
        QCOMPARE(e->CE["zus"]->kwota(), zl("1900"));
        // The tax followed: 70 000 less 1 900 at 12 % less 3 600, less January.
        QCOMPARE(e->L["podstawa"]->text(), QStringLiteral("58 100"));
    }

    // The variant dialog writes the setting only when it changes.
    void variantDialog()
    {
        // The dialog takes its choice from the setting when it is built, so the setting must be in
        // place first. The blocks below build on each other: OK leaves 1, "Nie" keeps 1, and "Tak"
        // ends with 2.
        konf.pit5_wariant = 2;
        pit5::TForm_PIT5_war d(nullptr);
        QVERIFY(d.RadioButton2->isChecked());
        d.RadioButton1->setChecked(true);
        d.Button_OKClick();
        QCOMPARE(int(konf.pit5_wariant), 1);
        // Esc over the variant as it opened closes at once; over the other
        // one it asks "Zapisać zmiany?": "Anuluj" stays with the choice,
        // "Nie" writes nothing, "Tak" writes it as OK does.
        const QStringList pytanie{QStringLiteral("Zapisać zmiany?")};
        okna.pytania.clear();
        {
            pit5::TForm_PIT5_war z(nullptr);
            z.show();
            QTest::keyClick(&z, Qt::Key_Escape);
            QVERIFY(!z.isVisible());
            QCOMPARE(z.result(), int(QDialog::Rejected));
            QCOMPARE(okna.pytania, QStringList());
        }
        {
            pit5::TForm_PIT5_war z(nullptr);
            z.show();
            QVERIFY(z.RadioButton1->isChecked());
            QTest::keyClick(z.RadioButton2, Qt::Key_Space);
            // Prepared answers to the question, by the number of the button: 1 is "Tak", 2 is
            // "Nie", 3 is "Anuluj". They have to be set before Esc asks.
            okna.odpowiedzi = {3};
            QTest::keyClick(&z, Qt::Key_Escape);
            QVERIFY(z.isVisible());
            QVERIFY(z.RadioButton2->isChecked());
            QCOMPARE(okna.pytania, pytanie);
            okna.odpowiedzi = {2};
            QTest::keyClick(&z, Qt::Key_Escape);
            QVERIFY(!z.isVisible());
            QCOMPARE(z.result(), int(QDialog::Rejected));
            // The list was not cleared in between, so it holds the question from both presses of
            // Esc.
            QCOMPARE(okna.pytania, (QStringList{pytanie.first(), pytanie.first()}));
        }
        QCOMPARE(int(konf.pit5_wariant), 1);
        // The stored setting is checked beside the one in memory, as "Nie" must leave both of them
        // at 1.
        QCOMPARE(dm().konfiguracja_czytaj(QStringLiteral("konfiguracja"), QStringLiteral("pit5_wariant"), QString()),
                 QStringLiteral("1"));
        okna.pytania.clear();
        {
            pit5::TForm_PIT5_war z(nullptr);
            z.show();
            QTest::keyClick(z.RadioButton2, Qt::Key_Space);
            okna.odpowiedzi = {1};
            QTest::keyClick(&z, Qt::Key_Escape);
            QVERIFY(!z.isVisible());
            QCOMPARE(z.result(), int(QDialog::Accepted));
            QCOMPARE(okna.pytania, pytanie);
        }
        QCOMPARE(int(konf.pit5_wariant), 2);
        QCOMPARE(dm().konfiguracja_czytaj(QStringLiteral("konfiguracja"), QStringLiteral("pit5_wariant"), QString()),
                 QStringLiteral("2"));
        konf.pit5_wariant = 2;
    }
};

} // namespace

// The class with `Q_OBJECT` is defined in a .cpp file, so its generated moc code has to be
// included here, after the definition.
VIMO_QTEST(TForm_PIT5Test)
#include "tform_pit5_qtest.moc"
