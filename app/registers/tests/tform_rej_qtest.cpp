/*
 * Tests the VAT register browser, docked in its grid frame, over temporary main and company
 * databases. initTestCase seeds five sales rows that the tests count on, so a test that adds rows
 * also deletes them, and one that changes a global such as the work period, the printer factory or
 * the hooks puts it back. Modal windows block the call that opens them, so a handler is armed with
 * naModalnym first, then the key or button is fired, and the values the handler collected are
 * compared afterwards. The tests reach the browser both through its public button handlers and
 * through keys sent to the grid.
 */
#include "vimo_qtest.h"
#include "tform_rej.h"

#include "standin_nip.h"
#include "strony_wydruku.h"
#include "rejestr_w_ramce.h"

#include <bazy_testowe.h>
#include <modalne.h>
#include <moje_drukowanie.h>
#include <okresy.h>
#include <okno_glowne_testowe.h>
#include <tform_grid_easy.h>
#include <tform_info.h>
#include <globalne_testowe.h>
#include <tdm.h>
#include <tform_grid.h>
#include <inifile.h>
#include <ustawgrid.h>
#include <zrzuty_testowe.h>
#include <tekst_widoczny.h>
#include <utf7_testowe.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <optional>
#include <set>

using vimo::dialogi::TForm_info;
using vimo::dialogi::VDialog;

using namespace vimo;
using namespace vimo::registers;
using vimo::registers::testy::StronyWydruku;
using vimo::testing::zrzutOkna;

namespace {

// The summary window's rows as "caption|NETTO|VAT", from its heading on.
QStringList wierszeSumy(QDialog *d)
{
    // Stays empty when the window has no grid layout, so a changed layout shows up as a failed
    // comparison and not as a crash.
    QStringList wynik;
    auto *g = qobject_cast<QGridLayout *>(d->layout());
    if (!g)
        return wynik;
    for (int r = 2; r < g->rowCount(); ++r) {
        QStringList k;
        // A row counts when at least one of its first three cells holds a visible label. Rows of
        // spacers, other widgets or hidden labels are left out.
        bool jest = false;
        for (int c = 0; c < 3; ++c) {
            // A missing or hidden cell adds an empty text, so a row gives three parts whatever it
            // holds: a caption alone reads "w tym:||".
            QString t;
            if (QLayoutItem *it = g->itemAtPosition(r, c))
                if (auto *e = qobject_cast<QLabel *>(it->widget()); e && e->isVisible()) {
                    t = e->text().trimmed();
                    jest = true;
                }
            k << t;
        }
        if (jest)
            wynik << k.join(u'|');
    }
    return wynik;
}

} // namespace

class TFormRejTest : public QObject
{
    Q_OBJECT

    db::testing::TempDatabase glowna{vimo::testing::opcjeBazyGlownej()};
    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
    // The connections stand after both databases in the class, so they are closed before the
    // databases are removed.
    db::Connection m;
    db::Connection f;
    Tdm dm;
    vimo::testing::OknaTestowe okna;

    // Net is 100 and VAT 23 in each row, whatever the gross amount given. The summary tests build
    // on this: three shown rows give 300,00 and 69,00, though their gross amounts differ widely.
    void dodaj(const char *typ, int war, db::Date d, const char *dowod, const char *brutto)
    {
        f.execute("INSERT INTO rej (id, typ_rej, war_rej, data_rej, dowod, firma, nip, wart_br, netto_a, vat_a, "
                  "lp_rej, skasowany, kto) VALUES (0, :t, :w, :d, :dow, 'Kupiec Sp. z o.o.', '7250000000', :br, "
                  "100, 23, 0, 'N', 'ADM')",
                  db::Params{{"t", typ}, {"w", war}, {"d", d}, {"dow", dowod}, {"br", Money::parse(brutto).value()}});
    }

    // The browser docked in its frame as the program docks it, shown; the
    // test deletes the frame.
    std::pair<grids::TForm_grid *, TForm_rej *> otworz(int indeks, int mm1, int mm2)
    {
        // The index picks the register: 1 is sales, 3 is the one with type K, while 2 and 4 have
        // no rows here. The two numbers after it are the first and last month shown. Ownership
        // passes to the caller with release.
        auto [fg, r] = testy::rejestrWRamce(indeks, mm1, mm2);
        return {fg.release(), r};
    }

    // Keys reach the browser through the grid of the active frame.
    void fokus(grids::TForm_grid *fg)
    {
        // A widget gets the keyboard focus only in an active window, so the window is activated
        // and waited for before the grid is asked to take it.
        fg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fg));
        fg->grid->setFocus();
        QTRY_VERIFY(fg->grid->hasFocus());
    }

private slots:
    void initTestCase()
    {
        m = glowna.connect();
        f = baza.connect();
        vimo::testing::ustawGlobalneLogowania(glowna);
        // The year and month of work: the browser takes its year from here, while its months come
        // from the opening.
        okres = rokres{2024, 3};
        dm.FBCONNm = &m;
        dm.FBCONNf = &f;
        // The test windows stand in for message and question boxes: they record the texts and give
        // queued answers, so no such box waits for a user.
        dm.ustawOkna(&okna);
        // This number comes back as "F12" in the grid's layout section and in the names of the
        // export files.
        dm.firma.id = 12;
        dm.firma.zas_og = true;
        // The first three rows fall in January to March 2024 and make up the quarter. The next
        // belongs to the waiting variant, 4, and to another year; the last is of April, so it
        // counts for the year but not for the quarter.
        dodaj("S", 0, db::Date{2024, 1, 10}, "FV/1/2024", "2500000.00");
        dodaj("S", 0, db::Date{2024, 2, 11}, "FV/2/2024", "2500000.00");
        dodaj("S", 0, db::Date{2024, 2, 12}, "FV/2/2024", "123.00");
        dodaj("S", 4, db::Date{2023, 11, 5}, "FV/OCZ/1", "10.00");
        dodaj("S", 0, db::Date{2024, 4, 1}, "FV/4/2024", "1.00");
    }
    void cleanupTestCase()
    {
        // The data module keeps pointers to members of this class; they are cleared while their
        // targets still exist.
        dm.ustawOkna(nullptr);
        dm.FBCONNf = nullptr;
        dm.FBCONNm = nullptr;
    }

    void salesOfAQuarterShowTheirRowsTitleAndTheYearsGrossSales()
    {
        auto [fg, r] = otworz(1, 1, 3);
        QCOMPARE(fg->Label_tytul->text(), QStringLiteral("Rejestr VAT sprzedaży: Styczeń - Marzec "));
        QCOMPARE(fg->CDS.recordCount(), 3);
        QVERIFY(fg->Label_kwota->isVisible());
        // The year's sum, not the quarter's: 2 500 000 + 2 500 000 + 123 for the shown rows, plus
        // 1 for April, gives 5 000 124. The waiting row of 10,00 is from 2023 and is not in it.
        QCOMPARE(fg->Label_kwota->text(), QStringLiteral("5 000 124,00"));
        QVERIFY(fg->Label_kwota->font().bold());
        QVERIFY(!r->Button_podst->isEnabled());
        QVERIFY(r->Label_joczek->isVisible());
        zrzutOkna(fg, "rejestr_S");

        // O shows the waiting variant without months; O again goes back.
        r->Button_rej_2_Click(r->Button_oczek);
        QCOMPARE(r->war_rej, kOczekujacy);
        QCOMPARE(fg->Label_tytul->text(), QStringLiteral("OCZEKUJĄCY Rejestr VAT sprzedaży"));
        // The row is dated November 2023, outside the months the browser was opened with, and
        // still shows.
        QCOMPARE(fg->CDS.recordCount(), 1);
        QVERIFY(!r->Button_save->isEnabled());
        QCOMPARE(r->Button_oczek->text(), QStringLiteral("Rejestr podstawowy [O]"));
        zrzutOkna(fg, "rejestr_S_oczekujacy");
        r->Button_rej_2_Click(r->Button_oczek);
        QCOMPARE(r->war_rej, kPodstawowy);
        QCOMPARE(fg->CDS.recordCount(), 3);

        // The correcting variant remembers the row it was entered from.
        fg->CDS.first();
        // The ID is read from the dataset because the rows are inserted with id 0, so the test
        // assumes no particular value.
        const int id = fg->CDS.fieldByName("ID").asInteger();
        r->Button_rej_2_Click(r->Button_kor);
        QCOMPARE(r->korekta_do_id, id);
        // Visibility is asked relative to the browser itself, so the answer does not depend on
        // whether the windows around it are shown.
        QVERIFY(r->Button_F9->isVisibleTo(r));
        r->Button_rej_2_Click(r->Button_kor);
        QCOMPARE(r->korekta_do_id, 0);
        delete fg;
    }

    // The work year set under the open browser: its rows, the year's gross
    // sales and the dates a new entry takes are the new year's, in the
    // months chosen at the opening.
    void theBrowserFollowsTheWorkYear()
    {
        dodaj("S", 0, db::Date{2025, 2, 3}, "FV/1/2025", "50.00");
        // Runs on every way out, a failed check included; a leftover row or the year 2025 would
        // spoil the counts of the tests that follow.
        const auto sprzatnij = qScopeGuard([&] {
            f.execute("DELETE FROM rej WHERE dowod='FV/1/2025'");
            okres = rokres{2024, 3};
        });
        auto [fg, r] = otworz(1, 1, 3);
        QCOMPARE(fg->CDS.recordCount(), 3);
        okres = rokres{2025, 3};
        // The browser is already open, so the new period is both stored in the global and
        // announced to the listeners.
        okresy::zmianyOkresu().oglos(okres);
        // The seeded rows are of 2023 and 2024, so the row added above is the whole first quarter
        // of 2025 and its 50,00 the whole year's sales.
        QCOMPARE(fg->CDS.recordCount(), 1);
        QCOMPARE(fg->CDS.fieldByName("DOWOD").asString().trimmed(), QStringLiteral("FV/1/2025"));
        QCOMPARE(fg->Label_kwota->text(), QStringLiteral("50,00"));
        QCOMPARE(fg->Label_tytul->text(), QStringLiteral("Rejestr VAT sprzedaży: Styczeń - Marzec "));
        // The year is new but the months are those of the opening, 1 to 3, so the range runs from
        // 1 January to 31 March 2025.
        QCOMPARE(r->daty.data1, TDate::fromYmd(2025, 1, 1));
        QCOMPARE(r->daty.data2, TDate::fromYmd(2025, 3, 31));
        delete fg;
    }

    void f6LooksUpTheNipOfTheRowUnderTheCursor()
    {
        dodaj("K", 0, db::Date{2024, 2, 1}, "K/PL/1", "123.00");
        dodaj("K", 0, db::Date{2024, 2, 2}, "K/DE/1", "123.00");
        // The insert helper writes the same NIP into each row, so the Polish and the German number
        // are set afterwards.
        f.execute("UPDATE rej SET nip='PL7250000016' WHERE dowod='K/PL/1'");
        f.execute("UPDATE rej SET nip='DE123456789' WHERE dowod='K/DE/1'");
        rejestrytest::StandinNip standin(QJsonObject{
            {QStringLiteral("vies"),
             QJsonObject{{QStringLiteral("DE123456789"),
                          QJsonObject{{QStringLiteral("valid"), true}, {QStringLiteral("name"), QStringLiteral("Z GmbH")},
                                      {QStringLiteral("address"), QStringLiteral("Berlin")}}}}},
            {QStringLiteral("rejestr"),
             QJsonObject{{QStringLiteral("7250000016"),
                          QJsonObject{{QStringLiteral("nip"), QStringLiteral("7250000016")},
                                      {QStringLiteral("nazwa"), QStringLiteral("Kowalski")},
                                      {QStringLiteral("statusVat"), QStringLiteral("C")}}}}}});
        standin.zainstaluj();
        auto [fg, r] = otworz(3, 1, 3);
        QCOMPARE(fg->CDS.recordCount(), 2);
        // The cursor on the Polish row: the register's answer in its window.
        QVERIFY(fg->CDS.locate("DOWOD", {db::Value(std::string("K/PL/1"))}));
        QString pobrana;
        naModalnym<QDialog>([&](QDialog *d) {
            // If the expected label is missing, the texts of all labels are gathered instead, so
            // the failed comparison tells which window did open.
            if (auto *l = d->findChild<QLabel *>(QStringLiteral("Label_nazwa")))
                pobrana = l->text();
            else
                for (QLabel *l : d->findChildren<QLabel *>())
                    pobrana += u'|' + l->text();
            // Without this Esc the window would stay open and the key click on F6 below would not
            // return.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        fokus(fg);
        QTest::keyClick(fg->grid, Qt::Key_F6);
        QCOMPARE(pobrana, QStringLiteral("Kowalski"));
        // The row holds PL7250000016, but the register is asked for 7250000016: the prefix decides
        // the service and is then dropped.
        QVERIFY(standin.dziennik().contains(QStringLiteral("REJESTR 7250000016")));
        QVERIFY(!standin.dziennik().join(u' ').contains(QStringLiteral("VIES")));
        // The EU row goes to VIES.
        QVERIFY(fg->CDS.locate("DOWOD", {db::Value(std::string("K/DE/1"))}));
        // The VIES answer comes as a message recorded by the test windows, not as a modal window,
        // so the list is emptied before the key.
        okna.komunikaty.clear();
        fokus(fg);
        QTest::keyClick(fg->grid, Qt::Key_F6);
        QCOMPARE(okna.komunikaty, QStringList{QStringLiteral("Komunikat/Tak, numer VAT aktywny/w obrębie UE")});
        QVERIFY(standin.dziennik().contains(QStringLiteral("VIES DE123456789")));
        delete fg;
        f.execute("DELETE FROM rej WHERE typ_rej='K'");

        // An empty register asks nobody.
        auto [pusty, rp] = otworz(4, 1, 3);
        // The log still holds the two earlier queries, so its size is compared before and after
        // and not against zero.
        const int pytan = standin.dziennik().size();
        QString pusta;
        naModalnym<TForm_info>([&](TForm_info *i) {
            pusta = i->Label_info1->text();
            i->zamknij(0);
        });
        fokus(pusty);
        QTest::keyClick(pusty->grid, Qt::Key_F6);
        QCOMPARE(pusta, QStringLiteral("Pozycja pusta"));
        QCOMPARE(standin.dziennik().size(), pytan);
        delete pusty;
    }

    void openingCopiesTheOldLayoutIntoTheFirmsSectionOnce()
    {
        QTemporaryDir dom;
        QVERIFY(dom.isValid());
        const QByteArray stary = qgetenv("VIMO_HOME");
        // The path of the operator's grid file is asked for after the home directory is switched,
        // so the test writes to the temporary directory and not to the user's own settings.
        qputenv("VIMO_HOME", dom.path().toUtf8());
        const QString plik = grids::plikGridowOperatora();
        {
            // The inner block ends the life of this object before the browser opens and works with
            // the same file.
            IniFile ini(plik.toStdString());
            QVERIFY(ini.writeString("GRID_REJZ0", "POLE_DOWOD", "140").ok());
        }
        auto [fg, r] = otworz(2, 1, 3);
        // A fresh object reads the file again. The width 140 was written under GRID_REJZ0 and is
        // now expected under the same name with the firm's suffix, _F12.
        QCOMPARE(QString::fromStdString(IniFile(plik.toStdString()).readString("GRID_REJZ0_F12", "POLE_DOWOD")),
                 QStringLiteral("140"));
        delete fg;
        // A null value means the variable was not set at all, which differs from set but empty, so
        // it is removed in that case and not written back as an empty text.
        if (stary.isNull())
            qunsetenv("VIMO_HOME");
        else
            qputenv("VIMO_HOME", stary);
    }

    void theSummaryPrintsWhatItShowsOnCtrlP()
    {
        auto [fg, r] = otworz(1, 1, 3);
        QStringList strony;
        auto stara = printing::moje_drukowanie::fabryka();
        // The factory makes the surface a print job draws on. This one hands over a recorder that
        // fills the test's list with page texts when the job ends, so no printer is needed.
        printing::moje_drukowanie::fabryka() = [&](QWidget *, const print::UstawieniaDrukarki &, bool) {
            return std::unique_ptr<print::Surface>(std::make_unique<StronyWydruku>(strony));
        };
        konf.druk_def = true;
        bool domyslna = false;
        QString tytul;
        naModalnym<VDialog>([&](VDialog *d) {
            auto *s = dynamic_cast<TForm_rej_suma *>(d);
            // A failed check inside the handler leaves just the lambda, not the test, so values
            // are copied out here and compared after the window has closed.
            QVERIFY(s);
            domyslna = s->CB_def_prin->isChecked();
            tytul = s->tytul;
            zrzutOkna(s, "rejestr_S_podsumowanie");
            QTest::keyClick(s, Qt::Key_P, Qt::ControlModifier);
            s->close(); // refused: only Esc closes it
            QVERIFY(s->isVisible());
            QTest::keyClick(s, Qt::Key_Escape);
        });
        // Blocks until the handler above has closed the summary with Esc.
        r->Button_LiczClick();
        // The factory goes back before the first comparison, because a failed one returns from the
        // test at once.
        printing::moje_drukowanie::fabryka() = stara;
        QVERIFY(domyslna);
        QCOMPARE(tytul, QStringLiteral("Podsumowanie rejestru sprzedaży: Styczeń - Marzec  2024r."));
        const QString t = strony.join(u'\n');
        // Three rows of 100 and 23 make 300,00 and 69,00. In the pattern a space with a plus
        // stands for one or more spaces between the columns, not for a printed plus sign.
        QVERIFY2(t.contains(QRegularExpression(QStringLiteral("Opodatkowana 23% +300,00 +69,00"))), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("KONIEC WYDRUKU")));
        delete fg;
    }

    // Every label of the summary offers its text: copy always, the
    // calculator only for a number that is not zero.
    void theSummarysLabelsOfferTheirValue()
    {
        auto [fg, r] = otworz(1, 1, 3);
        grids::MenuGrida &m = grids::MenuGrida::instance();
        // With opening switched off the menu is prepared but not popped up, so the right click
        // returns and the state of its entries can be read.
        m.otwieraj = false;
        const auto przywroc = qScopeGuard([&m] { m.otwieraj = true; });
        struct Przypadek
        {
            const char *tekst;
            bool kalkulator;
        };
        // The amounts are those of the three shown rows. "Opodatkowana 23%" has digits in it but
        // is no number as a whole, so it must not offer the calculator.
        const Przypadek przypadki[] = {
            {"300,00", true}, {"69,00", true}, {"0,00", false}, {"Opodatkowana 23%", false}, {"VAT", false},
        };
        struct Wynik
        {
            bool znaleziona = false;
            QString wartosc;
            bool kalkulator = false;
            QString schowek;
        };
        std::vector<Wynik> wyniki;
        naModalnym<VDialog>([&](VDialog *d) {
            // The guard closes the window however the handler ends; otherwise the button call
            // below would go on waiting.
            const auto zamknij = qScopeGuard([d] { QTest::keyClick(d, Qt::Key_Escape); });
            for (const Przypadek &p : przypadki) {
                Wynik w;
                for (QLabel *l : d->findChildren<QLabel *>()) {
                    // The first visible label with the text is taken, which is enough where
                    // several show the same one, as with "0,00".
                    if (l->text().trimmed() != QString::fromUtf8(p.tekst) || !l->isVisible())
                        continue;
                    w.znaleziona = true;
                    // The menu's value and the clipboard are emptied before each click, so the
                    // result of the case before cannot pass for this one.
                    grids::MenuGrida::instance().popup_string_value.clear();
                    QApplication::clipboard()->clear();
                    QTest::mouseClick(l, Qt::RightButton, {}, QPoint(2, 2));
                    w.wartosc = grids::MenuGrida::instance().popup_string_value;
                    w.kalkulator = m.Kalkulator1->isVisible();
                    m.Kopiuj1->trigger();
                    w.schowek = QApplication::clipboard()->text();
                    break;
                }
                wyniki.push_back(w);
            }
        });
        r->Button_LiczClick();
        // Also catches a handler that never ran, and has to come before the loop that uses the
        // same index for both lists.
        QCOMPARE(wyniki.size(), std::size(przypadki));
        for (size_t i = 0; i < wyniki.size(); ++i) {
            const QString tekst = QString::fromUtf8(przypadki[i].tekst);
            QVERIFY2(wyniki[i].znaleziona, qPrintable(tekst));
            QCOMPARE(wyniki[i].wartosc, tekst);
            QCOMPARE(wyniki[i].kalkulator, przypadki[i].kalkulator);
            QCOMPARE(wyniki[i].schowek, tekst);
        }
        delete fg;
    }

    // Each register's summary reads as its statement: its heading, the rows
    // in order, the cost rows' second caption line under the first, the
    // "w tym:" of register T; the auxiliary register has no NETTO.
    void theSummaryShowsTheStatementOfItsRegister()
    {
        using dane::TFieldType;
        auto kw = [](const char *t) { return db::Value(*Money::parse(t)); };
        // The amounts come from the first cost row alone, 100 and 23; the second, 50 and 4, has
        // odl_vat 0 and is missing from RAZEM too. An entry ending in two bars is a caption line
        // without amounts.
        const QStringList koszty = {
            "Zakupy dotyczące obrotu zwolnionego|0,00|0,00", "i niepodlegającego opodatkowaniu||",
            "Zakupy dotyczące obrotu opodatkowanego|0,00|0,00", "lub niepodlegającego opodatkowaniu||",
            "Zakupy dotyczące wyłącznie|100,00|23,00", "obrotu opodatkowanego||", "RAZEM|100,00|23,00"};
        struct Przypadek
        {
            const char *litera;
            std::vector<dane::TFieldDef> pola;
            std::vector<std::vector<db::Value>> wiersze;
            QStringList oczekiwane;
        };
        const std::vector<dane::TFieldDef> polaKosztow = {{"NETTO_KOSZT", TFieldType::ftFMTBcd, 0, 2},
                                                           {"VAT_KOSZT", TFieldType::ftFMTBcd, 0, 2},
                                                           {"ODL_VAT", TFieldType::ftInteger}};
        // A row with odl_vat 0 counts nowhere.
        const std::vector<std::vector<db::Value>> wierszeKosztow = {{kw("100.00"), kw("23.00"), db::Value(1)},
                                                                    {kw("50.00"), kw("4.00"), db::Value(0)}};
        // In T, ART28B "Tak" sends 10 and 2,30 to the art.28b row. RAZEM is 200 + 10 = 210 and 46
        // + 2,30 = 48,30; less the 20 and 4 that are not deductible, 190 and 44,30 remain. In P
        // the RD code picks the row: "S" goes to the plus side of the output VAT, "Sz" to the
        // minus side.
        const Przypadek przypadki[] = {
            {"K", polaKosztow, wierszeKosztow, QStringList{"KOSZTY|NETTO|VAT"} + koszty},
            {"I", polaKosztow, wierszeKosztow, QStringList{"ZAKUPY INWESTYCYJNE|NETTO|VAT"} + koszty},
            {"T",
             {{"NET_UE", TFieldType::ftFMTBcd, 0, 2},
              {"VAT_UE", TFieldType::ftFMTBcd, 0, 2},
              {"NET_IU", TFieldType::ftFMTBcd, 0, 2},
              {"VAT_IU", TFieldType::ftFMTBcd, 0, 2},
              {"ART28B", TFieldType::ftWideString, 5},
              {"NETTO_NODL", TFieldType::ftFMTBcd, 0, 2},
              {"VAT_NODL", TFieldType::ftFMTBcd, 0, 2}},
             {{kw("200.00"), kw("46.00"), kw("10.00"), kw("2.30"), db::Value(std::string("Tak")), kw("20.00"),
               kw("4.00")}},
             // No reverse-charge amounts in 2024: no "pkt. 7, 8" row.
             {"TRANSAKCJE|NETTO|VAT", "Wewnątrzwsp. nabycie towarów|200,00|46,00", "Import towarów|0,00|0,00",
              "Import usług z wył. (...) art.28b|0,00|0,00", "Import usług do kt. stosuje się art.28b|10,00|2,30",
              "Dostawa, podatnikiem jest nabywca (pkt. 5)|0,00|0,00", "RAZEM|210,00|48,30", "w tym:||",
              "kwoty nie podlegające naliczeniu|20,00|4,00", "kwoty pozostające jako naliczone|190,00|44,30"}},
            {"P",
             {{"RD", TFieldType::ftWideString, 5}, {"VAT_S", TFieldType::ftFMTBcd, 0, 2}},
             {{db::Value(std::string("S")), kw("10.00")}, {db::Value(std::string("Sz")), kw("3.00")}},
             {"||VAT", "VAT należny (+)||10,00", "VAT należny (-)||3,00", "VAT naliczony (+)||0,00",
              "VAT naliczony (-)||0,00", "VAT inny||0,00"}},
        };
        for (const Przypadek &p : przypadki) {
            // The rows are loaded by hand, so the summary is tested without a browser and without
            // further rows in the shared database.
            dane::ClientDataSet ds;
            ds.load(p.pola, p.wiersze);
            QStringList widac;
            naModalnym<VDialog>([&](VDialog *d) {
                widac = wierszeSumy(d);
                zrzutOkna(d, (std::string("rejestr_") + p.litera + "_zestawienie").c_str());
                QTest::keyClick(d, Qt::Key_Escape);
            });
            // Called directly with no parent window. It blocks until Esc closes the summary and is
            // expected to return an empty text.
            const QString wynik = pokaz_podsumowanie_rejestru(nullptr, QString::fromLatin1(p.litera),
                                                              QStringLiteral("x"), ds, {}, 0);
            QCOMPARE(widac, p.oczekiwane);
            QCOMPARE(wynik, QString());
        }
    }

    // The marker button: the question names the markers in the order of the
    // register's list; yes changes every shown row and no other, no or an
    // empty choice or a cancelled dialog change nothing.
    void theMarkerButtonChangesEveryShownRowAfterTheQuestion()
    {
        auto [fg, r] = otworz(1, 1, 3);
        QVERIFY(r->Button_GTU->isVisible());
        // The hooks are shared by the whole program, so a copy is kept for the guard below to put
        // back.
        const HakiRejestru stare = hakiRejestru();
        using Wybor = std::optional<std::pair<std::set<QString>, std::set<QString>>>;
        Wybor wybor;
        HakiRejestru h = stare;
        // Takes the place of the marker dialog. No value means cancelled; otherwise the first set
        // holds the markers to set and the second those to remove. A letter other than S counts as
        // cancelled, so a wrong register would fail the test.
        h.znacznikiJpk = [&](TForm_rej &, const QString &litera) { return litera == u"S" ? wybor : Wybor(); };
        ustawHakiRejestru(h);
        QStringList komunikaty;
        // The cases show one message or two, so a repeating timer closes whichever message is on
        // top, instead of a handler armed for a single window.
        QTimer zamykacz;
        zamykacz.setInterval(5);
        QObject::connect(&zamykacz, &QTimer::timeout, [&] {
            if (auto *i = qobject_cast<TForm_info *>(QApplication::activeModalWidget()); i && i->isVisible()) {
                komunikaty << i->Label_info1->text();
                i->zamknij(0);
            }
        });
        zamykacz.start();
        // Answers left in the queue would be given to the questions of a later test, so they are
        // cleared together with the hooks.
        const auto przywroc = qScopeGuard([&] {
            ustawHakiRejestru(stare);
            okna.odpowiedzi.clear();
        });
        // Changes all rows of register S, the waiting one and the April one too, so that "no other
        // row" can be checked against a known start.
        f.execute("UPDATE rej SET j_mpp=1, b_spv=1, gtu_01=0, gtu_05=0, ee=0, tp=0 WHERE typ_rej='S'");
        // The IDs are collected before a marker is changed, so the later counts refer to the rows
        // shown at the start even if the browser reloads.
        std::vector<int64_t> widoczne;
        for (fg->CDS.first(); !fg->CDS.eof(); fg->CDS.next())
            widoczne.push_back(fg->CDS.fieldByName("ID").asLargeInt());
        QCOMPARE(widoczne.size(), size_t(3));
        // Rows of register S with all of the given markers, shown or not.
        auto ile = [&](const char *warunek, bool pokazane) {
            int n = 0;
            for (const int64_t id : widoczne)
                n += f.queryValue("SELECT COUNT(*) FROM rej WHERE id=:id AND " + std::string(warunek),
                                  db::Params{{"id", id}})
                         .toInt();
            const int wszystkie =
                f.queryValue("SELECT COUNT(*) FROM rej WHERE typ_rej='S' AND " + std::string(warunek)).toInt();
            return pokazane ? n : wszystkie - n;
        };
        const QString uwaga = QStringLiteral("Definiowanie znaczników będzie obejmować");

        struct Przypadek
        {
            const char *nazwa;
            Wybor wybor;
            int odpowiedz; // 0: the default button
            QStringList komunikaty;
            QString pytanie;
        };
        const Przypadek przypadki[] = {
            {"cancelled", std::nullopt, 0, {uwaga}, {}},
            {"nothing ticked", std::pair{std::set<QString>{}, std::set<QString>{}}, 0,
             {uwaga, QStringLiteral("BRAK ZNACZNIKÓW DO ZMIANY")}, {}},
            {"answered no", std::pair{std::set<QString>{QStringLiteral("GTU_01")}, std::set<QString>{}}, 2, {uwaga},
             QStringLiteral("Ustawić [GTU_01;]\ndla WSZYSTKICH pozycji tabeli?")},
        };
        for (const Przypadek &p : przypadki) {
            wybor = p.wybor;
            komunikaty.clear();
            okna.pytania.clear();
            // An answer is queued just for the case that reaches the question; the other two end
            // before it, and their answer would stay behind.
            if (p.odpowiedz)
                okna.odpowiedzi.push_back(p.odpowiedz);
            r->Button_GTUClick();
            QVERIFY2(komunikaty == p.komunikaty, p.nazwa);
            QCOMPARE(okna.pytania, p.pytanie.isEmpty() ? QStringList() : QStringList{p.pytanie});
            // All three shown rows still have the values set before the loop, so none of the cases
            // wrote to them.
            QCOMPARE(ile("gtu_01=0 AND j_mpp=1", true), 3);
        }

        // The sets sort by name, which would give EE before GTU_05. The question below has GTU_05
        // first, which shows that it follows the register's own list.
        wybor = std::pair{std::set<QString>{QStringLiteral("TP"), QStringLiteral("GTU_05"), QStringLiteral("EE")},
                          std::set<QString>{QStringLiteral("MPP"), QStringLiteral("B_SPV")}};
        komunikaty.clear();
        okna.pytania.clear();
        // No answer is queued here, so the question gets its default button, and the changes
        // checked below show that this means yes.
        r->Button_GTUClick();
        QCOMPARE(okna.pytania, QStringList{QStringLiteral("Ustawić [GTU_05;EE;TP;]\nUsunąć [B_SPV;MPP;]\n"
                                                          "dla WSZYSTKICH pozycji tabeli?")});
        QCOMPARE(komunikaty, (QStringList{uwaga, QStringLiteral("Wykonano")}));
        QCOMPARE(ile("gtu_05=1 AND ee=1 AND tp=1 AND j_mpp=0 AND b_spv=0 AND gtu_01=0", true), 3);
        // The rows not shown must all match the old values. Of the five seeded rows three are
        // shown, so both sides count the waiting row and the April one.
        QCOMPARE(ile("gtu_05=0 AND ee=0 AND tp=0 AND j_mpp=1 AND b_spv=1", false), ile("1=1", false));
        QCOMPARE(fg->CDS.recordCount(), 3);
        delete fg;
    }

    // The frame's first-row mark follows the cursor only while the grid has
    // the focus; entering the grid brings it up to date.
    void theFirstRowMarkFollowsTheCursorOfTheFocusedGrid()
    {
        auto [fg, r] = otworz(1, 1, 3);
        fokus(fg);
        QCOMPARE(fg->CDS.recNo(), 3); // opened on the last row
        QVERIFY(!fg->Label_arrow->isVisible());
        fg->CDS.first();
        QVERIFY(fg->Label_arrow->isVisible());
        // The glyph or the older systems' text, never a box the font cannot fill.
        QVERIFY(fg->Label_arrow->text() == QStringLiteral("⭡") || fg->Label_arrow->text() == QStringLiteral("[^]"));
        // Goes by whole code points, since a character outside the basic plane would take two
        // units of a QString and be looked up wrongly in halves.
        for (const char32_t c : fg->Label_arrow->text().toUcs4())
            QVERIFY(QFontMetrics(fg->Label_arrow->font()).inFontUcs4(c));
        fg->CDS.last();
        QVERIFY(!fg->Label_arrow->isVisible());
        fg->grid->clearFocus();
        // The cursor reaches the first row without the focus, so the mark stays hidden. It appears
        // below when the grid is entered, though the cursor has not moved since.
        fg->CDS.first();
        QVERIFY(!fg->Label_arrow->isVisible());
        fg->grid->setFocus();
        QTRY_VERIFY(fg->grid->hasFocus());
        QVERIFY(fg->Label_arrow->isVisible());
        delete fg;
    }

    void theImportShowsTheFilesRowsBeforeBooking()
    {
        auto [fg, r] = otworz(1, 1, 3);
        QTemporaryDir tmp;
        const QString plik = tmp.filePath(QStringLiteral("Exp_Rejestr_S_0_F12_2024-03-15.xml"));
        // The file is made from the browser's own three rows, and an empty result means that the
        // export succeeded.
        QVERIFY(eksportuj_rejestr(fg->CDS, f, plik).isEmpty());
        const int przed = f.queryValue("SELECT COUNT(*) FROM rej").toInt();
        // Esc in the preview books nothing.
        naModalnym<grids::TForm_grid_easy>([](grids::TForm_grid_easy *p) { QTest::keyClick(p, Qt::Key_Escape); });
        r->Button_loadClick(plik);
        QCOMPARE(f.queryValue("SELECT COUNT(*) FROM rej").toInt(), przed);
        QString tytul, przycisk, okno;
        int wierszy = 0;
        naModalnym<grids::TForm_grid_easy>([&](grids::TForm_grid_easy *p) {
            tytul = p->Label_tytul->text();
            przycisk = p->Button_enter->text();
            okno = p->windowTitle();
            wierszy = p->CDS.recordCount();
            zrzutOkna(p, "rejestr_import_podglad");
            // Armed from inside the preview's handler, because F9 below opens the closing message
            // and does not return until that is closed.
            naModalnym<TForm_info>([&](TForm_info *i) {
                okno += u'|' + i->Label_info1->text();
                i->zamknij(0);
            });
            QTest::keyClick(p, Qt::Key_F9);
        });
        // The queued answer agrees to the question asked before booking.
        okna.odpowiedzi = {1};
        r->Button_loadClick(plik);
        QCOMPARE(tytul, QStringLiteral("Rejestr VAT sprzedaży (dane wczytane z pliku ") + plik + u')');
        QCOMPARE(przycisk, QStringLiteral("Księguj [F9]"));
        QCOMPARE(okno, QStringLiteral("Import rejestru z pliku|Import zakończony poprawnie. Zaksięgowano 3 poz."));
        QCOMPARE(wierszy, 3);
        // The same three documents are already in the table, and the import adds them again, so
        // the count grows by three.
        QCOMPARE(f.queryValue("SELECT COUNT(*) FROM rej").toInt(), przed + 3);
        // Booked rows carry "ADM^" and the seeded ones "ADM", which lets the delete take out just
        // what the import added.
        f.execute("DELETE FROM rej WHERE kto='ADM^'");
        delete fg;
    }

    // The file's rows of another month than the browser's are named, and
    // the message that tells them stays until it is closed.
    void theImportNamesTheRowsOfAnotherMonthItDoesNotBook()
    {
        auto [fg, r] = otworz(1, 1, 3);
        QTemporaryDir tmp;
        const QString plik = tmp.filePath(QStringLiteral("Exp_Rejestr_S_0_F12_2024-03-15.xml"));
        QVERIFY(eksportuj_rejestr(fg->CDS, f, plik).isEmpty());
        delete fg;
        // The file holds January to March, this browser February alone. Both rows numbered
        // FV/2/2024 are of February and get booked; FV/1/2024 of 10 January is left out and named.
        auto [luty, rl] = otworz(1, 2, 2);
        const int przed = f.queryValue("SELECT COUNT(*) FROM rej").toInt();
        QString tytul, linia1, linia2;
        // Starts as true, so the check below also fails when the handler never ran.
        bool samoZamyka = true;
        naModalnym<grids::TForm_grid_easy>([&](grids::TForm_grid_easy *p) {
            naModalnym<TForm_info>([&](TForm_info *i) {
                tytul = i->Panel1->text();
                samoZamyka = i->Timer_autoclose->isActive();
                linia1 = i->Label_info1->text();
                linia2 = i->Label_info2->text();
                i->zamknij(0);
            });
            QTest::keyClick(p, Qt::Key_F9);
        });
        okna.odpowiedzi = {1};
        rl->Button_loadClick(plik);
        QCOMPARE(linia1, QStringLiteral("Import zakończony. Zaksięgowano 2 poz."));
        // The date is put together with the program's own formatter, so the expected text follows
        // its format.
        QCOMPARE(linia2, QStringLiteral("Nie zaksięgowano (data spoza okresu rejestru): 1 poz. – FV/1/2024 z ")
                             + Tdm::mydatetostr(TDate::fromYmd(2024, 1, 10)) + u'.');
        QCOMPARE(tytul, QStringLiteral("UWAGA"));
        QVERIFY(!samoZamyka);
        QCOMPARE(f.queryValue("SELECT COUNT(*) FROM rej").toInt(), przed + 2);
        f.execute("DELETE FROM rej WHERE kto='ADM^'");
        delete luty;
    }

    // "Wczytaj" reads a file from anywhere: one past the bounds of a
    // register's file, or in an encoding or with a DTD the reader would
    // follow, is refused at once with its reason in Polish, whole in sight,
    // books nothing, and the register's own export still loads after it.
    void theImportRefusesAHostileFileAtOnce_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("powod"); // after "Plik <the file> "
        const QByteArray poczatek = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><zbior wersja=\"1\"><pola>";
        const QByteArray koniec = "</pola></zbior>";
        QByteArray atrybuty;
        // The names run from a0 to a99999, because an element with the same attribute twice would
        // be malformed and refused for another reason.
        for (int i = 0; i < 100000; ++i)
            atrybuty += " a" + QByteArray::number(i) + "=\"x\"";
        const QByteArray glebokie = QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000);
        // Entity a0 is "ha" and each further one repeats the one before it ten times, so a9 would
        // unfold to a billion copies, two billion characters, from a document of under a thousand.
        QByteArray smiech = "<?xml version=\"1.0\"?><!DOCTYPE zbior [<!ENTITY a0 \"ha\">";
        for (int i = 1; i < 10; ++i)
            smiech += "<!ENTITY a" + QByteArray::number(i) + " \"" + QByteArray("&a" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
        smiech += "]><zbior wersja=\"1\"><pola><pole nazwa=\"&a9;\"/></pola></zbior>";
        QTest::newRow("100 000 attributes") << poczatek + "<pole" + atrybuty + "/>" + koniec
                                            << QStringLiteral("ma element z więcej niż 256 atrybutami");
        QTest::newRow("100 000 nested") << poczatek + glebokie + koniec
                                        << QStringLiteral("ma elementy zagnieżdżone głębiej niż 64 poziomy");
        QTest::newRow("billion laughs") << smiech
                                        << QStringLiteral("zawiera niedozwoloną deklarację typu dokumentu (DTD)");
        // The content is the same as in the attribute case, but the expected reason is the
        // encoding: the file has to be refused before its elements are counted.
        QTest::newRow("UTF-7, 100 000 attributes")
            << QByteArray::fromStdString(vimo::testing::dokumentUtf7((poczatek + "<pole" + atrybuty + "/>" + koniec).toStdString()))
            << QStringLiteral("ma niedozwolone kodowanie znaków (dozwolone: UTF-8, UTF-16, ISO-8859-2, windows-1250)");
        QTest::newRow("two encodings, UTF-7, 100 000 nested")
            << QByteArray::fromStdString(vimo::testing::dokumentDwaKodowania((poczatek + glebokie + koniec).toStdString()))
            << QStringLiteral("ma nieprawidłową deklarację XML (dozwolone po kolei: version, encoding, standalone, "
                              "każde najwyżej raz)");
        // White space after the root element is allowed in XML, so the padding leaves the document
        // well formed. With the elements in front of it the file is longer than 16 × 1024 × 1024
        // bytes, and size is the reason left.
        QTest::newRow("past the size bound")
            << poczatek + "<pole nazwa=\"A\" typ=\"ftInteger\" rozmiar=\"0\" skala=\"0\"/>" + koniec
                   + QByteArray(16 * 1024 * 1024, ' ')
            << QStringLiteral("jest większy niż 16 MB");
    }
    // Runs once for each row of the data function above, with a browser and a temporary directory
    // of its own.
    void theImportRefusesAHostileFileAtOnce()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, powod);
        auto [fg, r] = otworz(1, 1, 3);
        QTemporaryDir tmp;
        // The name is that of a proper export of this register, so the refusal has to come from
        // the content.
        const QString plik = tmp.filePath(QStringLiteral("Exp_Rejestr_S_0_F12_2024-03-15.xml"));
        {
            // The block closes the file, and so flushes it, before the browser reads it.
            QFile o(plik);
            QVERIFY(o.open(QIODevice::WriteOnly));
            QCOMPARE(o.write(xml), xml.size());
        }
        const int przed = f.queryValue("SELECT COUNT(*) FROM rej").toInt();
        QString tekst, przyczyna, niewidoczny;
        naModalnym<TForm_info>([&](TForm_info *i) {
            tekst = i->Label_info1->text();
            przyczyna = i->Label_info2->text();
            // Collects the part of the reason that the label cannot show; it must be empty, since
            // a cut message would hide why the file was refused.
            niewidoczny = vimo::testing::tekstNiewidoczny(i->Label_info2);
            i->zamknij(0);
        });
        QElapsedTimer czas;
        czas.start();
        r->Button_loadClick(plik);
        // the reader of old took 17 s over the attributes on an idle machine
        QVERIFY2(czas.elapsed() < 10000, qPrintable(QStringLiteral("the refusal came after %1 ms").arg(czas.elapsed())));
        QCOMPARE(tekst, QStringLiteral("Wystapił błąd - Nieprawidłowy plik"));
        QCOMPARE(przyczyna, QStringLiteral("[Plik ") + plik + u' ' + powod + u']');
        QVERIFY2(niewidoczny.isEmpty(), qPrintable(niewidoczny));
        QCOMPARE(f.queryValue("SELECT COUNT(*) FROM rej").toInt(), przed);
        // the register's own file goes on to its preview
        QVERIFY(eksportuj_rejestr(fg->CDS, f, plik).isEmpty());
        int wierszy = 0;
        naModalnym<grids::TForm_grid_easy>([&](grids::TForm_grid_easy *p) {
            wierszy = p->CDS.recordCount();
            QTest::keyClick(p, Qt::Key_Escape);
        });
        r->Button_loadClick(plik);
        QCOMPARE(wierszy, 3);
        QCOMPARE(f.queryValue("SELECT COUNT(*) FROM rej").toInt(), przed);
        delete fg;
    }

    void keysWithoutTheirScreenHandTheFocusBackToTheGrid_data()
    {
        QTest::addColumn<int>("klawisz");
        QTest::addColumn<int>("indeks");
        QTest::addColumn<QString>("komunikat");
        // Register 1 has rows but F3 has no form to open here; register 2 is empty, so F4 and
        // Delete have no row to work on. Each ends in a message box, by a different way out.
        QTest::newRow("new entry without its form")
            << int(Qt::Key_F3) << 1 << QStringLiteral("Funkcja \"Nowy wpis\" nie jest jeszcze dostępna.");
        QTest::newRow("edit on an empty register") << int(Qt::Key_F4) << 2 << QStringLiteral("Pozycja pusta");
        QTest::newRow("delete on an empty register") << int(Qt::Key_Delete) << 2 << QStringLiteral("Pozycja pusta");
    }

    // The message box takes the focus while it shows; a way out that left it
    // nowhere left every key of the browser, Esc among them, doing nothing.
    void keysWithoutTheirScreenHandTheFocusBackToTheGrid()
    {
        QFETCH(int, klawisz);
        QFETCH(int, indeks);
        QFETCH(QString, komunikat);
        auto [fg, r] = otworz(indeks, 1, 3);
        fg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fg));
        fg->grid->setFocus();
        QString tekst;
        naModalnym<TForm_info>([&](TForm_info *i) {
            tekst = i->Label_info1->text();
            i->zamknij(0);
        });
        // Returns after the handler has closed the message, so the text can be compared straight
        // away.
        QTest::keyClick(fg->grid, Qt::Key(klawisz));
        QCOMPARE(tekst, komunikat);
        // The window active again, as the window manager makes it.
        fg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fg));
        // QCOMPARE needs both sides to be of the same type, hence the cast of the grid to a plain
        // widget pointer.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(fg->grid));
        delete fg;
    }
};

// As the class is defined in this source file, its meta-object code is included after it.
VIMO_QTEST(TFormRejTest)
#include "tform_rej_qtest.moc"
