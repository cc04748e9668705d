// The JPK store on a firm database: the empty row of an opened file, the
// save with the next empty row and the lock of earlier versions, the texts.

#include "magazyn_jpk.h"

#include <bazy_testowe.h>
#include <upo_wiersza.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::jpk;

namespace {

// Runs the store's functions against a temporary firm database, which each test gets new, so every
// test starts from an empty jpk table. The usual path is otworzPlik, which makes a file's empty
// row, then zapisz, which fills a row through zapiszWersje and leaves the next empty one behind
// it. ustawStatus then puts a row into a state that saving alone would not give, and wersjeJpk or
// plain SQL reads back what became of it. The order matters: a row has to be opened before its id
// can be saved, and the tests take rows by index, counting on wersjeJpk to list them by rising
// cel.
class MagazynJpk : public ::testing::Test
{
protected:
    MagazynJpk() : f(baza.connect()) {}

    // Counts the trailing empty row too, so a file saved once gives 2.
    int ile(const PlikJpk &p) { return int(wersjeJpk(f, p).size()); }
    int status(int id) { return f.queryValue("SELECT status FROM jpk WHERE id = ?", {db::Value(id)}).toInt(); }
    // Writes the column directly, past the store's own rules, so a test can set up a sent, failed
    // or locked row without a transmission.
    void ustawStatus(int id, int s) { f.execute("UPDATE jpk SET status = ? WHERE id = ?", {db::Value(s), db::Value(id)}); }
    // Expects the save to succeed and returns the row count after it. A test of a refused save has
    // to call zapiszWersje itself.
    int zapisz(const PlikJpk &p, int id, const QString &tekst = QStringLiteral("<JPK/>"))
    {
        const Wynik<> w = zapiszWersje(f, p, ZapisJpk{id, 3, QString(), tekst}, autor);
        EXPECT_TRUE(w.ok()) << w.blad().toStdString();
        return ile(p);
    }

    // Must stay declared before f: members are built in this order, and the constructor connects f
    // through baza. They are destroyed in reverse, so the connection goes before its database.
    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
    db::Connection f;
    AutorJpk autor{QStringLiteral("ADM"), 1010, 1, 271};
    PlikJpk vat{2021, 3, QStringLiteral("VAT"), QString()};
};

// A JPK_V7 month's files are kept with its VAT-7 rows: the VAT manager of
// such a month says where and how many versions there are; before October
// 2020 and for the book's files it says nothing.
TEST_F(MagazynJpk, TheVatManagerOfAJpkV7MonthSaysWhereItsFilesAre)
{
    EXPECT_TRUE(gdziePlikiV7(f, vat).contains(QStringLiteral("Nie zapisano jeszcze żadnej wersji.")));
    // Two saved versions, cel 0 and 1, each with a status above 0 and a time stamp. These are the
    // 2 expected in the text below.
    for (int cel : {0, 1})
        f.execute("INSERT INTO vat7 (id, rok, mc_kw, cel, typ, status, kiedy) VALUES (GEN_ID(VAT7_ID_GEN, 1), 2021, 3, ?,"
                  " 'V7M', 8, '2021-04-20 10:15:00')",
                  {db::Value(cel)});
    // the working row of the next version is not a saved one
    f.execute("INSERT INTO vat7 (id, rok, mc_kw, cel, typ, status) VALUES (GEN_ID(VAT7_ID_GEN, 1), 2021, 3, 2, 'V7M', 0)");
    // the time as the manager's "Ostatni zapis" line above it writes one,
    // whatever the workstation's locale
    const QString t = gdziePlikiV7(f, vat);
    EXPECT_TRUE(t.contains(QStringLiteral("Podatki / VAT-7 / Deklaracja"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Zapisane wersje: 2, ostatnia: 20.04.2021 10:15:00."))) << t.toStdString();
    // September 2020 is the last month before the change, so it tests the boundary itself.
    EXPECT_TRUE(gdziePlikiV7(f, PlikJpk{2020, 9, QStringLiteral("VAT"), QString()}).isEmpty());
    EXPECT_TRUE(gdziePlikiV7(f, PlikJpk{2021, 3, QStringLiteral("PKPIR"), QStringLiteral("1")}).isEmpty());
}

TEST_F(MagazynJpk, OpeningAnEmptyMonthCreatesExactlyOneEmptyFirstFiling)
{
    const auto w = otworzPlik(f, vat, autor);
    ASSERT_TRUE(w.ok()) << w.blad().toStdString();
    ASSERT_EQ(w->size(), 1u);
    EXPECT_EQ((*w)[0].cel, 0);
    EXPECT_EQ((*w)[0].status, 0);
    EXPECT_EQ((*w)[0].verdekl, 3);
    EXPECT_EQ((*w)[0].celText(), QStringLiteral("Złożenie"));
    EXPECT_EQ((*w)[0].statusText(), QStringLiteral("Pusta"));
    const db::QueryResult r = f.query("SELECT typ, typ_m_k, kiedy, kto FROM jpk");
    ASSERT_EQ(r.size(), 1u);
    // Only the first three characters are compared, so padding up to the column's width would not
    // matter.
    EXPECT_EQ(r.rows[0][0].toString().substr(0, 3), "VAT");
    EXPECT_EQ(r.rows[0][1].toInt(), 1);
    // Opening is not a save, so the row has no time stamp yet.
    EXPECT_TRUE(r.rows[0][2].isNull());
    // Opening again adds nothing.
    ASSERT_TRUE(otworzPlik(f, vat, autor).ok());
    EXPECT_EQ(ile(vat), 1);
}

TEST_F(MagazynJpk, AFileWithoutAnEmptyRowGetsTheNextCel)
{
    ASSERT_TRUE(otworzPlik(f, vat, autor).ok());
    const int id0 = wersjeJpk(f, vat)[0].id;
    EXPECT_EQ(zapisz(vat, id0), 2);  // the save added cel 1
    const int id1 = wersjeJpk(f, vat)[1].id;
    // The only empty row is now taken, leaving none with status 0. The next opening must therefore
    // add one, with cel one above the highest: 1 + 1 = 2.
    ustawStatus(id1, 16);
    const auto w = otworzPlik(f, vat, autor);
    ASSERT_TRUE(w.ok());
    ASSERT_EQ(w->size(), 3u);
    EXPECT_EQ((*w)[2].cel, 2);
    EXPECT_EQ((*w)[2].status, 0);
    EXPECT_EQ((*w)[2].celText(), QStringLiteral("Korekta 2"));
}

TEST_F(MagazynJpk, SavingACorrectionLocksOnlyTheUnsentEarlierVersionsOfThatFile)
{
    // Status of the first filing before and after its correction is saved: 4 (saved) and 6 (failed
    // send) turn into 8 (locked), the others must stay as they are.
    const struct { int przed, po; } przypadki[] = {{4, 8}, {6, 8}, {10, 10}, {11, 11}, {14, 14}, {16, 16}};
    int mc = 1;
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.przed);
        // Each case gets a month of its own, so the row counts below start afresh.
        const PlikJpk plik{2021, mc++, QStringLiteral("VAT"), QString()};
        const PlikJpk obok{plik.rok, plik.mc, QStringLiteral("PKPIR"), QStringLiteral("1")};
        ASSERT_TRUE(otworzPlik(f, plik, autor).ok());
        ASSERT_TRUE(otworzPlik(f, obok, autor).ok());
        const int id0 = wersjeJpk(f, plik)[0].id;
        EXPECT_EQ(zapisz(plik, id0), 2);
        EXPECT_EQ(status(id0), 4);
        ustawStatus(id0, p.przed);
        const int obokId = wersjeJpk(f, obok)[0].id;
        // The neighbour gets 4, a status that the lock does change. Were the lock to ignore the
        // kind of file, this row would turn into 8 and the last check of the loop would show it.
        ustawStatus(obokId, 4);

        const int id1 = wersjeJpk(f, plik)[1].id;
        // The arguments are the row's cel and status: a correction not saved yet, so the warning
        // is about locking the earlier versions.
        EXPECT_EQ(pierwszaOpcjaZapisu(1, 0),
                  QStringLiteral("Zapisz. (Uwaga: zapisanie spowoduje zablokowanie poprzednich wersji pliku)"));
        EXPECT_EQ(zapisz(plik, id1), 3);
        EXPECT_EQ(status(id0), p.po);
        EXPECT_EQ(status(id1), 4);
        const auto w = wersjeJpk(f, plik);
        EXPECT_EQ(w[2].cel, 2);
        EXPECT_EQ(w[2].status, 0);
        // Another kind of the same month is not touched.
        EXPECT_EQ(status(obokId), 4);
    }
}

TEST_F(MagazynJpk, OverwritingKeepsTheRowsAndALockedRowIsRefused)
{
    ASSERT_TRUE(otworzPlik(f, vat, autor).ok());
    const int id0 = wersjeJpk(f, vat)[0].id;
    // A first filing never saved has no text to overwrite and no earlier version to lock, so
    // nothing needs asking. Once its status is 4, the question comes.
    EXPECT_TRUE(zapisBezPytania(0, 0));
    EXPECT_EQ(zapisz(vat, id0), 2);
    EXPECT_FALSE(zapisBezPytania(0, 4));
    EXPECT_EQ(pierwszaOpcjaZapisu(0, 4), QStringLiteral("Nadpisz. (Uwaga: Plik był już poprzednio zapisany)"));
    // Still 2 rows: the text is replaced in place, and as the empty row with cel 1 is already
    // there, no other is added.
    EXPECT_EQ(zapisz(vat, id0, QStringLiteral("<JPK>nowy</JPK>")), 2);
    EXPECT_EQ(*tekstWersji(f, QStringLiteral("jpk"), id0), QStringLiteral("<JPK>nowy</JPK>"));
    EXPECT_EQ(f.queryValue("SELECT edek_idus FROM jpk WHERE id = ?", {db::Value(id0)}).toString().substr(0, 3), "271");

    // A row with status 8 refuses the save, and its earlier text must survive the attempt.
    ustawStatus(id0, 8);
    const Wynik<> w = zapiszWersje(f, vat, ZapisJpk{id0, 3, QString(), QStringLiteral("x")}, autor);
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(*tekstWersji(f, QStringLiteral("jpk"), id0), QStringLiteral("<JPK>nowy</JPK>"));
    EXPECT_FALSE(tekstWersji(f, QStringLiteral("rej; DROP"), id0).ok());
}

// The answer's note belongs to the file that was sent: a version whose send
// failed, saved again, is another file, not sent yet, and shows its own state.
TEST_F(MagazynJpk, AVersionSavedAgainLeavesTheNoteOfTheFileSentBefore)
{
    ASSERT_TRUE(otworzPlik(f, vat, autor).ok());
    const int id0 = wersjeJpk(f, vat)[0].id;
    zapisz(vat, id0);
    ustawStatus(id0, 6);
    {
        // The block ends the transaction before f is used again for the reads and the save below.
        db::Transaction t(f);
        zapiszUwage(t, QStringLiteral("jpk"), id0, {400, QStringLiteral("Nieprawidłowy podpis")});
        t.commit();
    }
    // Asserted first, because the checks after the second save prove nothing unless the note was
    // there to be removed.
    ASSERT_EQ(wersjeJpk(f, vat)[0].statusListy(), QStringLiteral("Zapisana [Wysłana/błąd] – [400] Nieprawidłowy podpis"));
    zapisz(vat, id0, QStringLiteral("<JPK>nowy</JPK>"));
    EXPECT_EQ(wersjeJpk(f, vat)[0].statusListy(), QStringLiteral("Zapisana"));
    EXPECT_EQ(wczytajUwage(f, QStringLiteral("jpk"), id0).powod, QString());
}

TEST_F(MagazynJpk, BookFilesVersionsDescriptionAndSummary)
{
    const PlikJpk pkpir{2021, 3, QStringLiteral("pkpir"), QStringLiteral("3")};
    EXPECT_EQ(pkpir.typ(), QStringLiteral("PKPIR3"));
    // The parentheses around the braces are needed: the macro would otherwise split its arguments
    // at the commas inside them.
    EXPECT_EQ(PlikJpk({2021, 3, QStringLiteral("EWP"), QStringLiteral("1")}).typ(), QStringLiteral("EWP1"));
    ASSERT_TRUE(otworzPlik(f, pkpir, autor).ok());
    const int id = wersjeJpk(f, pkpir)[0].id;
    ASSERT_TRUE(zapiszWersje(f, pkpir, ZapisJpk{id, 2, QStringLiteral("do końca Czerwca"), QStringLiteral("<a/>")},
                             autor).ok());
    EXPECT_EQ(wersjeJpk(f, pkpir)[0].opis, QStringLiteral("do końca Czerwca"));
    // Trimming comes before the cut to 60 characters. Cutting first would keep the two spaces and
    // leave only 58 letters.
    ASSERT_TRUE(zapiszOpisJpk(f, id, QStringLiteral("  ") + QString(70, u'x')).ok());
    EXPECT_EQ(wersjeJpk(f, pkpir)[0].opis, QString(60, u'x'));

    const struct { const char *r; int rok, v; } wersje[] = {
        {"VAT", 2017, 2}, {"VAT", 2018, 3}, {"PKPIR", 2021, 2}, {"EWP", 2020, 1}, {"EWP", 2021, 2}, {"EWP", 2022, 3}};
    for (const auto &w : wersje)
        EXPECT_EQ(verdeklObowiazujaca(QString::fromLatin1(w.r), w.rok), w.v) << w.r << w.rok;

    EXPECT_EQ(statusTekst(3), QStringLiteral("???     "));
    EXPECT_EQ(statusTekst(16), QStringLiteral("OK - potwierdzona"));
    // The difference is 230.5 - 30 = 200.50, written with a comma and two decimals.
    EXPECT_EQ(podsumowanieJpk(QStringLiteral("VAT"),
                              QStringLiteral("<PodatekNalezny>230.5</PodatekNalezny><PodatekNaliczony>30</PodatekNaliczony>")),
              QStringLiteral("Sprzedaż: 230,50 Zakupy: 30,00 VAT=200,50"));
    // A book's file gets no VAT summary, even when its text holds such an element.
    EXPECT_EQ(podsumowanieJpk(QStringLiteral("PKPIR"), QStringLiteral("<PodatekNalezny>1</PodatekNalezny>")), QString());
}

TEST_F(MagazynJpk, OverviewOfTheNeighbouringMonthsAndTheLateChange)
{
    const PlikJpk grudzien{2021, 12, QStringLiteral("VAT"), QString()};
    const PlikJpk marzec{2021, 3, QStringLiteral("VAT"), QString()};
    const PlikJpk listopad2020{2020, 11, QStringLiteral("VAT"), QString()};
    ASSERT_TRUE(otworzPlik(f, listopad2020, autor).ok());
    zapisz(listopad2020, wersjeJpk(f, listopad2020)[0].id);
    // The second save leaves an empty row with cel 2, yet the overview must show the last saved
    // version, Korekta 1.
    zapisz(listopad2020, wersjeJpk(f, listopad2020)[1].id);
    const auto m = przegladMiesiecy(f, marzec);
    ASSERT_EQ(m.size(), 12u);
    // Twelve months, from ten before the chosen one to one after it: for March 2021, May 2020 to
    // April 2021. Index 6 is thus November and index 10 the chosen month.
    EXPECT_EQ(m.front().rok, 2020);
    EXPECT_EQ(m.front().mc, 5);
    EXPECT_EQ(m.back().mc, 4);
    EXPECT_EQ(m[6].stan, QStringLiteral("Korekta 1"));  // November 2020
    EXPECT_EQ(m[7].stan, QStringLiteral("Pusta"));
    EXPECT_TRUE(m[10].biezacy);
    EXPECT_EQ(m[10].stan, QStringLiteral("Tabela powyżej"));
    const auto g = przegladMiesiecy(f, grudzien);
    EXPECT_EQ(g.front().mc, 2);
    EXPECT_EQ(g.back().rok, 2022);
    EXPECT_EQ(g.back().mc, 1);
    // November is the edge case: ten months back is January of the same year, with no step into
    // the year before.
    EXPECT_EQ(przegladMiesiecy(f, PlikJpk{2021, 11, QStringLiteral("VAT"), QString()}).front().mc, 1);

    // stamps in the program's format, whatever the workstation's locale
    EXPECT_EQ(ostatniaZmiana(f, marzec).tekst, QStringLiteral("UWAGA: brak zapisów w rejestrach."));
    EXPECT_EQ(ostatniaZmiana(f, PlikJpk{2021, 3, QStringLiteral("PKPIR"), QStringLiteral("1")}).tekst,
              QStringLiteral("UWAGA: brak zapisów w księgach podatkowych."));
    EXPECT_EQ(ostatniaZmiana(f, PlikJpk{2021, 3, QStringLiteral("EWP"), QStringLiteral("1")}).tekst,
              QStringLiteral("UWAGA: brak wpisów."));
    f.execute("INSERT INTO rej (id, typ_rej, war_rej, skasowany, data_rej, lp_rej, kto, kiedy) VALUES"
              " (1, 'Z', 0, 'N', '2021-03-05', 1, 'ADM', '2021-04-29 08:00:00')");
    const OstatniaZmiana z = ostatniaZmiana(f, marzec);
    EXPECT_EQ(z.tekst, QStringLiteral("Ostatni zapis: ADM, 29.04.2021 08:00:00 (Modyfikacja, Rejestr zakupu)"));
    EXPECT_TRUE(z.poTerminie);
    // A row marked as deleted is still the latest change, but is told in other words, with its id.
    f.execute("INSERT INTO rycz (id, nr_rycz, lp_rycz, data_rycz, skasowany, kto, kiedy) VALUES"
              " (5, 1, 3, '2021-03-05', 'T', 'ADM', '2021-03-06 09:00:00')");
    EXPECT_EQ(ostatniaZmiana(f, PlikJpk{2021, 3, QStringLiteral("EWP"), QStringLiteral("1")}).tekst,
              QStringLiteral("Usunięcie zapisu (Id=5)\nWykonana przez ADM, w dniu 06.03.2021 09:00:00"));

    // the heading names the book of a book's file
    f.execute("INSERT INTO ksiegi (id, nazwa) VALUES (2, 'Księga sklepu  ')");
    // The trailing spaces of the name must not reach the heading. Book 9 in the last case does not
    // exist, so that heading goes without a name.
    const struct { PlikJpk p; const char *tekst; } naglowki[] = {
        {marzec, "JPK_VAT za Marzec 2021r."},
        {PlikJpk{2021, 12, QStringLiteral("PKPIR"), QStringLiteral("2")}, "JPK_PKPIR - Księga sklepu za Grudzień 2021r."},
        {PlikJpk{2020, 1, QStringLiteral("EWP"), QStringLiteral("9")}, "JPK_EWP za Styczeń 2020r."},
    };
    for (const auto &n : naglowki)
        EXPECT_EQ(naglowekOkresu(f, n.p), QString::fromUtf8(n.tekst));

    // For a period ending on 31 March, 28 April is still in time even at 23:00, and 29 April is
    // late from the morning on. A missing stamp is never late.
    const QDate koniec(2021, 3, 31);
    EXPECT_TRUE(zmianaPoTerminie(koniec, QDateTime(QDate(2021, 4, 29), QTime(8, 0))));
    EXPECT_FALSE(zmianaPoTerminie(koniec, QDateTime(QDate(2021, 4, 28), QTime(23, 0))));
    EXPECT_FALSE(zmianaPoTerminie(koniec, QDateTime()));
}

} // namespace
