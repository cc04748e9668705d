/*
 * Tests the import from table to booked rows against a real database. A table is built by hand or
 * read from own invoices, source rates are mapped to register rates, repeats may be marked,
 * `planuj` turns the table into a plan and `ksiegujPlan` writes that plan to the book (`kpr`) and
 * the registers (`rej`). The tests then query both tables for amounts, links and numbering.
 * Failures are provoked at each stage, in planning, in an insert and by killing the process, to
 * show that a booking is written whole or not at all.
 */
#include "baza_importu.h"
#include "faktury_wlasne.h"
#include "ksiegowanie_importu.h"
#include "plan_importu.h"

#include <kwoty_testowe.h>

#include <QProcess>

using namespace vimo;
using namespace vimo::import;
using vimo::testy::BazaImportu;
using vimo::testy::dataBazy;

namespace {

// Google Test builds a new fixture object for each test, so each one starts with its own databases
// and an empty register.
class KsiegowanieImportuTest : public ::testing::Test, public BazaImportu
{
protected:
    static TDate d(int dd) { return TDate::fromYmd(2024, 3, dd); }

    // Mode 0 takes the purchase rate list and other modes the sales one. The same choice has to be
    // made for `podstawStawki`, or the labels in the rows would not be found in the plan's list.
    UstawieniaPlanu ustawienia(int mode = 1)
    {
        UstawieniaPlanu u;
        u.mode = mode;
        u.ksiega = ksiega;
        u.okres = okres;
        u.sv = sv;
        u.stawki = dopuszczalneStawki(mode != 0, sv);
        return u;
    }

    // Documents of one 23% bucket and one 8% bucket, mapped.
    TabelaImportu sprzedaz(std::initializer_list<std::pair<int, const char *>> dokumenty)
    {
        // Each document becomes two rows with a net of 150, VAT of 27 and so a gross of 177; the
        // checks on booked sums below rest on these figures.
        TabelaImportu t;
        int id = 0;
        for (const auto &[dzien, nr] : dokumenty) {
            WierszImportu w;
            w.id_ub = ++id;
            w.dokument = QString::fromUtf8(nr);
            w.data = d(dzien);
            w.kontrahent = QStringLiteral("Odbiorca");
            const TabelaImportu::Kubelek k[] = {{QStringLiteral("23.0"), zl("100"), zl("23")},
                                                {QStringLiteral(" 8.0"), zl("50"), zl("4")}};
            t.dodajDokument(w, k);
        }
        // The rate list fills up while documents are added, so the mapping can be chosen only
        // after the loop, and it must be chosen before `podstawStawki` applies it. Labels are
        // compared exactly: " 8.0" has a leading space.
        for (auto &s : t.stawki())
            s.qx = s.ub == QLatin1String("23.0") ? 0 : 1;
        podstawStawki(t, dopuszczalneStawki(true, sv));
        return t;
    }

    // Plans and books in one go for tests that expect the plan to succeed. A refused plan is
    // recorded as a failure and an empty result returned, because the plan is then not there to
    // dereference; ASSERT_TRUE cannot be used in a function that returns a value.
    WynikKsiegowania ksieguj(const TabelaImportu &t, const UstawieniaPlanu &u)
    {
        const WynikPlanu p = planuj(t, u);
        EXPECT_TRUE(p.ok()) << p.blad.tekst.toStdString();
        if (!p.ok())
            return {};
        return ksiegujPlan(dm, f, *p.plan);
    }

    // The rows are ordered by date and id, not by their number, so a result of 1, 2, 3 proves that
    // the numbering follows the dates. Deleted rows are left out.
    std::vector<int> numeryKsiegi()
    {
        std::vector<int> w;
        for (const auto &r : f.query("SELECT lp_kpr FROM kpr WHERE skasowany='N' ORDER BY data_kpr, id").rows)
            w.push_back(r[0].toInt());
        return w;
    }
};

std::vector<int> odJednego(int n)
{
    std::vector<int> w;
    for (int i = 1; i <= n; ++i)
        w.push_back(i);
    return w;
}

TEST_F(KsiegowanieImportuTest, BooksEveryDocumentAndRenumbersFromTheEarliestDate)
{
    // Book rows already there, one after the import's days and one before.
    dodajWpis(d(2), QStringLiteral("STARY/1"), 1);
    dodajWpis(d(25), QStringLiteral("STARY/2"), 2);
    // The documents are given out of date order on purpose. With the old rows the book's days are
    // 2, 5, 12, 20 and 25, so STARY/2 must move from number 2 to 5.
    const TabelaImportu t = sprzedaz({{12, "FV/2"}, {5, "FV/1"}, {20, "FV/3"}});
    const WynikKsiegowania w = ksieguj(t, ustawienia());
    ASSERT_TRUE(w.ok) << w.blad.tekst.toStdString();
    EXPECT_EQ(w.dokumenty, 3);
    EXPECT_EQ(numeryKsiegi(), odJednego(5));
    EXPECT_EQ(ile("SELECT lp_kpr FROM kpr WHERE dowod='STARY/2'"), 5);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE typ_rej='S'"), 3);
    // Each register row points at its document's book row.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej r JOIN kpr k ON k.id=r.id_wkpr AND k.dowod=r.dowod"), 3);
    // The sale is the net of both buckets, 100 + 50, without VAT.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr WHERE sprzedaz=150 AND kto='ADM' AND opis='SPRZEDAŻ'"), 3);
    // Three documents with 23 + 4 of VAT each make 81.
    EXPECT_EQ(f.queryValue("SELECT SUM(vat_a + vat_b) FROM rej").toMoney(), zl("81"));
    std::vector<int> lp;
    for (const auto &r : f.query("SELECT lp_rej FROM rej ORDER BY data_rej, id").rows)
        lp.push_back(r[0].toInt());
    EXPECT_EQ(lp, odJednego(3));
}

// A source may give two documents one id (two invoices of one order): each
// is booked under its own number, and deleting one leaves the other.
TEST_F(KsiegowanieImportuTest, DocumentsSharingTheSourcesIdAreBookedApart)
{
    TabelaImportu t = sprzedaz({{5, "FV/7/A"}, {6, "FV/7/B"}, {7, "FV/8"}});
    // With one id on all six rows, just the first-row marks can tell the documents apart.
    for (WierszImportu &w : t.wiersze())
        w.id_ub = 7;
    ASSERT_EQ(t.wiersze().size(), 6u);
    // Row 3 is the second row of FV/7/B, so the range has to be found backwards to its first row
    // as well as forwards: rows 2 and 3, end excluded.
    EXPECT_EQ(t.dokumentWiersza(3), (std::pair<size_t, size_t>{2, 4}));

    // The deletion is tried on a copy, because the whole table is booked afterwards.
    TabelaImportu bezB = t;
    bezB.usunDokument(3);
    QStringList zostaly;
    for (const WierszImportu &w : bezB.wiersze())
        zostaly << w.dokument;
    EXPECT_EQ(zostaly, (QStringList{"FV/7/A", "FV/7/A - c.d.", "FV/8", "FV/8 - c.d."}));

    const WynikKsiegowania w = ksieguj(t, ustawienia());
    ASSERT_TRUE(w.ok) << w.blad.tekst.toStdString();
    EXPECT_EQ(w.dokumenty, 3);
    const auto r = f.query("SELECT dowod, sprzedaz FROM kpr ORDER BY data_kpr");
    ASSERT_EQ(r.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r.rows[i][0].toTrimmed(), std::string(i == 0 ? "FV/7/A" : i == 1 ? "FV/7/B" : "FV/8"));
        EXPECT_EQ(r.rows[i][1].toMoney(), zl("150"));
    }
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE typ_rej='S' AND netto_a=100 AND vat_a=23 AND netto_b=50"), 3);
}

TEST_F(KsiegowanieImportuTest, RegistersOnlyWritesNoBookRowLinksToNoneAndStillRenumbersTheBook)
{
    // Both old rows carry 7 so that the outcomes differ: a book left alone would read 7, 7, one
    // renumbered from its start 1, 2, and one renumbered from the import's day 7, 8.
    dodajWpis(d(3), QStringLiteral("STARY/1"), 7);
    dodajWpis(d(9), QStringLiteral("STARY/2"), 7);
    UstawieniaPlanu u = ustawienia();
    u.cel = CelKsiegowania::TylkoRejestry;
    const WynikKsiegowania w = ksieguj(sprzedaz({{8, "FV/8"}}), u);
    ASSERT_TRUE(w.ok) << w.blad.tekst.toStdString();
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 2);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE dowod='FV/8' AND id_wkpr=0"), 1);
    // From the import's day on: the row before it keeps its number, the one
    // after continues from it.
    EXPECT_EQ(numeryKsiegi(), std::vector<int>({7, 8}));
}

TEST_F(KsiegowanieImportuTest, DocumentsAlreadyInTheYearsBookAreMarkedAndLeftOut)
{
    dodajWpis(d(1), QStringLiteral("FV/2"), 1);
    // The index is loaded for 2024, so this FV/1 of December 2023 must not make the new FV/1 a
    // repeat.
    dodajWpis(TDate::fromYmd(2023, 12, 1), QStringLiteral("FV/1"), 1);  // another year
    TabelaImportu t = sprzedaz({{5, "FV/1"}, {6, "FV/2"}, {7, "FV/3"}});
    const Duplikaty dup = oznaczDuplikaty(t, IndeksDokumentow::wczytaj(f, 2024));
    // FV/2 is found in the book alone, since the helper writes no register row; hence the two
    // flags differ.
    EXPECT_EQ(dup.ile, 1);
    EXPECT_TRUE(dup.wKsiedze);
    EXPECT_FALSE(dup.wRejestrze);
    // Each document has two rows, so index 2 is the first row of FV/2.
    EXPECT_EQ(t.wiersze()[2].skip, QStringLiteral("*"));
    const WynikKsiegowania w = ksieguj(t, ustawienia());
    ASSERT_TRUE(w.ok);
    // The one row is the old one. The marked document was left out by the plan, and the registers
    // get just FV/1 and FV/3.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr WHERE dowod='FV/2'"), 1);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej"), 2);
}

TEST_F(KsiegowanieImportuTest, AFailedInsertLeavesNothingAndNamesItsStep)
{
    TabelaImportu t = sprzedaz({{5, "FV/1"}, {6, "FV/2"}});
    UstawieniaPlanu u = ustawienia();
    // The plan is made here and not through `ksieguj`, because it has to be spoilt between
    // planning and booking.
    WynikPlanu p = planuj(t, u);
    ASSERT_TRUE(p.ok());
    // A register column the table lacks fails the second document's row.
    p.plan->dokumenty[1].rejestr[0].kolumny.push_back({QStringLiteral("nie_ma_takiej"), QStringLiteral("1")});
    const WynikKsiegowania w = ksiegujPlan(dm, f, *p.plan);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.blad.komunikat(), QStringLiteral("Wystąpił błąd importu #30"));
    EXPECT_TRUE(w.blad.tekst.startsWith(QStringLiteral("sprz "))) << w.blad.tekst.toStdString();
    // FV/1 has nothing wrong with it, yet it must be gone too: the documents of one plan share
    // their fate.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 0);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej"), 0);
}

TEST_F(KsiegowanieImportuTest, AKilledBookingLeavesNothingOfTheImport)
{
    dodajWpis(d(1), QStringLiteral("STARY/1"), 1);
    // The child opens the file itself: the embedded engine lets one process have it.
    f.close();
    QProcess stacja;
    // The child gets the database path, its password and the number of documents; with "stop" it
    // reports SRODEK part of the way through, which is the moment to kill it.
    stacja.start(QStringLiteral(VIMO_IMPORT_STACJA),
                 {QString::fromStdString(baza.path()), QString::fromStdString(baza.params().password),
                  QStringLiteral("40"), QStringLiteral("stop")});
    ASSERT_TRUE(stacja.waitForStarted(10000));
    QByteArray wyjscie;
    // Output is gathered across reads because the marker may arrive in pieces. The loop also ends
    // when nothing comes for 30 seconds or the child exits, and the assertion after it then fails
    // with the child's error output.
    while (!wyjscie.contains("SRODEK") && stacja.waitForReadyRead(30000))
        wyjscie += stacja.readAllStandardOutput();
    ASSERT_TRUE(wyjscie.contains("SRODEK")) << stacja.readAllStandardError().toStdString();
    stacja.kill();  // SIGKILL: no rollback, no goodbye
    // The child has to be gone before the file is opened again here, since one process at a time
    // can have it.
    ASSERT_TRUE(stacja.waitForFinished(10000));
    // A crash exit shows that the child was really cut off in the middle and had not finished by
    // itself.
    EXPECT_EQ(stacja.exitStatus(), QProcess::CrashExit);

    f.open();
    // The one row left is STARY/1, entered before the child ran.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 1);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej"), 0);

    // The same import run to the end commits everything.
    f.close();
    QProcess cala;
    cala.start(QStringLiteral(VIMO_IMPORT_STACJA),
               {QString::fromStdString(baza.path()), QString::fromStdString(baza.params().password),
                QStringLiteral("40")});
    ASSERT_TRUE(cala.waitForFinished(60000));
    EXPECT_EQ(cala.exitCode(), 0) << cala.readAllStandardError().toStdString();
    EXPECT_TRUE(cala.readAllStandardOutput().contains("OK 40"));
    f.open();
    // Forty imported documents and STARY/1 make 41, numbered without a gap although the killed run
    // came first.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 41);
    EXPECT_EQ(numeryKsiegi(), odJednego(41));
}

// ---- own issued invoices ----

TEST_F(KsiegowanieImportuTest, OwnInvoicesBecomeRowsPerRate)
{
    // The fourth argument says how the invoice is priced: false means from gross, true from net.
    // Both ways are used here, as the tax is worked out differently.
    const int a = dodajFakture(d(5), QStringLiteral("FV"), 1, false,
                               {{"1", "100.00", "123.00", "23"}, {"2", "50.00", "54.00", "8"}});
    dodajFakture(d(6), QStringLiteral("FV"), 2, true, {{"1", "100.00", "123.00", "23"}}, QStringLiteral("GOTÓWKA"));
    dodajFakture(d(7), QStringLiteral("FV"), 3, true,
                 {{"1", "10.00", "12.30", "23"}, {"1", "-10.00", "-12.30", "23"}, {"3", "20.00", "20.00", "zw"}},
                 QStringLiteral("przelew"), d(21));
    // This invoice is marked deleted, so it must give no row and use up no running number.
    dodajFakture(d(8), QStringLiteral("FV"), 4, true, {{"1", "100.00", "123.00", "23"}}, QStringLiteral("przelew"),
                 {}, QStringLiteral("T"));
    dodajFakture(d(20), QStringLiteral("FV"), 5, true, {{"1", "100.00", "123.00", "23"}});
    // Its lines cancel out whole: no row, and told as not taken.
    dodajFakture(d(12), QStringLiteral("FV"), 6, true, {{"1", "10.00", "12.30", "23"}, {"1", "-10.00", "-12.30", "23"}});

    // Six invoices give four rows: two for FV1 and one each for FV2 and FV3. FV4 is deleted, FV5
    // is dated the 20th and outside days 1 to 15, and the lines of FV6 cancel out.
    const TabelaImportu t = *czytajFakturyWlasne(f, okres, 1, 15);
    const auto &w = t.wiersze();
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0].dokument, QStringLiteral("FV1/2024"));
    EXPECT_EQ(w[0].id_ub, a);
    EXPECT_EQ(w[0].first, QStringLiteral("T"));
    // The order of the rate rows within a document is not relied on, so the 23% row is looked up.
    const int i23 = w[0].vat_ub == QLatin1String("23.0") ? 0 : 1;
    EXPECT_EQ(w[i23].kwota_netto, zl("100.00"));   // gross priced: 123.00 at 23 %
    EXPECT_EQ(w[i23].kwota_vat, zl("23.00"));
    EXPECT_EQ(w[1].dokument, QStringLiteral("FV1/2024 - c.d."));
    EXPECT_EQ(w[1].first, QStringLiteral("N"));
    EXPECT_TRUE(w[0].zaplata.isEmpty());
    EXPECT_EQ(w[2].dokument, QStringLiteral("FV2/2024"));
    EXPECT_EQ(w[2].kwota_vat, zl("23.00"));        // net priced
    EXPECT_EQ(w[2].zaplata, d(6));                 // cash, due the same day
    // The lines that cancel out give no row: the exempt one is the first.
    EXPECT_EQ(w[3].dokument, QStringLiteral("FV3/2024"));
    EXPECT_EQ(w[3].first, QStringLiteral("T"));
    EXPECT_EQ(w[3].vat_ub, QStringLiteral("zw"));
    EXPECT_TRUE(w[3].kwota_vat.isZero());
    // The running number counts documents, not rows: this fourth row belongs to the third
    // document.
    EXPECT_EQ(w[3].lp, 3);
    EXPECT_EQ(opisPominietych(t.pominiete()), QStringLiteral("Dokumenty bez kwot (netto i VAT 0,00): 1 dok. (FV6/2024)"));
    EXPECT_EQ(tytulImportu(QStringLiteral("Import wystawionych faktur"), 1, 15, okres),
              QStringLiteral("Import wystawionych faktur w dniach od 1 do 15 Marca 2024r."));
    EXPECT_EQ(tytulImportu(QStringLiteral("Import wystawionych faktur"), 5, 5, okres),
              QStringLiteral("Import wystawionych faktur w dniu 5 Marca 2024r."));
    // The last invoice is of the 20th, so these days hold none. That gives an empty table, whereas
    // a reading broken off by its callback gives no table at all.
    EXPECT_TRUE(czytajFakturyWlasne(f, okres, 21, 31)->wiersze().empty());
    // Given up while reading: nothing comes back.
    EXPECT_FALSE(czytajFakturyWlasne(f, okres, 1, 31, [](int przeczytane, int) { return przeczytane < 2; }));
}

// A line of a rate below zero, saved before the invoice refused it, has no
// net and VAT of its gross (at -50 % the net was twice the gross, the VAT
// minus the gross): the invoice is told as not taken; its rate corrected,
// it is read.
TEST_F(KsiegowanieImportuTest, AnOwnInvoiceOfARateBelowZeroIsToldNotTaken)
{
    dodajFakture(d(4), QStringLiteral("FV"), 1, true, {{"1", "100.00", "123.00", "23"}});
    // One good line beside the bad one: the invoice must be left out whole, not booked with the
    // 23% line alone.
    const int b = dodajFakture(d(5), QStringLiteral("FV"), 2, false,
                               {{"1", "100.00", "123.00", "23"}, {"1", "100.00", "50.00", "-50"}});
    const TabelaImportu t = *czytajFakturyWlasne(f, okres, 1, 31);
    ASSERT_EQ(t.wiersze().size(), 1u);
    EXPECT_EQ(t.wiersze()[0].dokument, QStringLiteral("FV1/2024"));
    // The text before the first colon is the kind; the count, sums and numbers follow it.
    EXPECT_EQ(opisPominietych(t.pominiete()).section(u':', 0, 0),
              QStringLiteral("Faktury z pozycją o ujemnej stawce VAT (do poprawienia na fakturze)"));
    EXPECT_TRUE(opisPominietych(t.pominiete()).contains(QStringLiteral("(FV2/2024)")));

    // Just the line is corrected, while the invoice header keeps its old gross of 173.00. The
    // amounts expected below, 200.00 and 46.00, therefore have to come from the lines.
    f.execute("UPDATE fv_zawartosc SET stvatc='23', cb=123 WHERE id_fv=" + std::to_string(b) + " AND stvatc='-50'");
    const TabelaImportu poprawiona = *czytajFakturyWlasne(f, okres, 1, 31);
    // Both lines of FV2 are now at 23%, so they merge into one row; with the row of FV1 that makes
    // two.
    ASSERT_EQ(poprawiona.wiersze().size(), 2u);
    EXPECT_TRUE(poprawiona.pominiete().empty());
    EXPECT_EQ(poprawiona.wiersze()[1].dokument, QStringLiteral("FV2/2024"));
    EXPECT_EQ(poprawiona.wiersze()[1].kwota_netto, zl("200.00"));
    EXPECT_EQ(poprawiona.wiersze()[1].kwota_vat, zl("46.00"));
}

TEST_F(KsiegowanieImportuTest, OwnInvoicesOfAMonthGoIntoTheBookAndTheSalesRegisterOnce)
{
    dodajWpis(d(1), QStringLiteral("STARY/1"), 1);
    dodajWpis(d(30), QStringLiteral("STARY/2"), 2);
    dodajFakture(d(4), QStringLiteral("FV"), 1, false, {{"1", "100.00", "123.00", "23"}, {"2", "50.00", "54.00", "8"}});
    dodajFakture(d(9), QStringLiteral("FV"), 2, true, {{"3", "20.00", "20.00", "zw"}});
    dodajFakture(d(15), QStringLiteral("FV"), 3, true, {{"1", "200.00", "246.00", "23"}});

    TabelaImportu t = *czytajFakturyWlasne(f, okres, 1, 31);
    UstawieniaPlanu u = ustawienia(10);
    // Three source labels occur here; what is neither 23% nor 8% is the exempt "zw", sent to index
    // 4, whose net lands in the `netto_Vzw` column checked below.
    for (auto &s : t.stawki())
        s.qx = s.ub == QLatin1String("23.0") ? 0 : s.ub == QLatin1String(" 8.0") ? 1 : 4;
    podstawStawki(t, u.stawki);
    EXPECT_EQ(oznaczDuplikaty(t, IndeksDokumentow::wczytaj(f, 2024)).ile, 0);
    const WynikKsiegowania w = ksieguj(t, u);
    ASSERT_TRUE(w.ok) << w.blad.tekst.toStdString();

    // The book's days are 1, 4, 9, 15 and 30, so STARY/2 goes from 2 to 5.
    EXPECT_EQ(numeryKsiegi(), odJednego(5));
    // 123.00 gross at 23% is 100.00 net, and 2 x 54.00 gross at 8% is another 100.00. The
    // register's gross for the same invoice is 123.00 + 108.00 = 231.00.
    EXPECT_EQ(f.queryValue("SELECT sprzedaz FROM kpr WHERE dowod='FV1/2024'").toMoney(), zl("200.00"));
    EXPECT_EQ(f.queryValue("SELECT sprzedaz FROM kpr WHERE dowod='FV2/2024'").toMoney(), zl("60.00"));
    EXPECT_EQ(f.queryValue("SELECT wart_br FROM rej WHERE dowod='FV1/2024'").toMoney(), zl("231.00"));
    EXPECT_EQ(f.queryValue("SELECT netto_Vzw FROM rej WHERE dowod='FV2/2024'").toMoney(), zl("60.00"));
    EXPECT_EQ(f.queryValue("SELECT vat_a FROM rej WHERE dowod='FV3/2024'").toMoney(), zl("46.00"));
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej r JOIN kpr k ON k.id=r.id_wkpr WHERE r.typ_rej='S'"), 3);

    // A second import of the same month offers every invoice as booked.
    TabelaImportu znowu = *czytajFakturyWlasne(f, okres, 1, 31);
    // The index is loaded again, since the one read before the booking knows nothing of the three
    // invoices.
    const Duplikaty dup = oznaczDuplikaty(znowu, IndeksDokumentow::wczytaj(f, 2024));
    EXPECT_EQ(dup.ile, 3);
    for (const auto &r : znowu.wiersze())
        if (r.pierwszy()) {
            EXPECT_EQ(r.skip, QStringLiteral("*")) << r.dokument.toStdString();
        }
}

} // namespace

// Amounts no register column can hold (DECIMAL(12,2): 9 999 999 999.99 at
// most either way) are refused before anything is written, naming the
// document and the amount: the engine would store them as written and the
// registers' sums would wrap.
TEST_F(KsiegowanieImportuTest, AnAmountNoRegisterColumnHoldsIsRefusedNamingTheDocument)
{
    // One document: its rows of the 23% bucket, net and VAT.
    struct Dokument
    {
        const char *numer;
        std::vector<std::pair<const char *, const char *>> kwoty;
    };
    // The planner's message names the amount, whether it is net or VAT, and the register rate, so
    // the cases expect the exact words.
    const QString zaDuzo = QStringLiteral("Kwota 10 000 000 000,00 (netto Kraj 23% -S) przekracza największą kwotę, jaką "
                                          "mieści baza danych (9 999 999 999,99)");
    // The limit is tried on a single amount, on the sum of a document's rows (5 000 000 000 twice
    // is one grosz too much) and on sums beyond Money itself, which holds 600 000 000 000 000 but
    // not its double. Two such documents must be refused for the first one's own amount, before
    // any total across documents can overflow.
    const struct
    {
        std::vector<Dokument> dokumenty;
        QString blad;  // empty: booked
        const char *why;
    } cases[] = {
        {{{"FV/1", {{"9999999999.99", "0"}}}}, "", "the largest a column holds"},
        {{{"FV/1", {{"-9999999999.99", "0"}}}}, "", "the most negative"},
        {{{"FV/1", {{"10000000000.00", "0"}}}}, "Dokument FV/1: " + zaDuzo, "one grosz more: 10 000 000 000,00"},
        {{{"FV/1", {{"100", "23"}}}, {"FV/2", {{"10000000000", "0"}}}}, "Dokument FV/2: " + zaDuzo,
         "the second document: nothing of the first is booked"},
        {{{"FV/1", {{"100", "10000000000"}}}},
         QStringLiteral("Dokument FV/1: Kwota 10 000 000 000,00 (VAT Kraj 23% -S) przekracza największą kwotę, jaką mieści "
                        "baza danych (9 999 999 999,99)"),
         "a VAT amount"},
        {{{"FV/1", {{"5000000000", "0"}, {"5000000000", "0"}}}}, "Dokument FV/1: " + zaDuzo,
         "two rows of one document that one column cannot hold together"},
        {{{"FV/1", {{"600000000000000", "0"}}}, {"FV/2", {{"600000000000000", "0"}}}},
         QStringLiteral("Dokument FV/1: Kwota 600 000 000 000 000,00 (netto Kraj 23% -S) przekracza największą kwotę, jaką "
                        "mieści baza danych (9 999 999 999,99)"),
         "two documents whose sum Money cannot hold"},
        {{{"FV/1", {{"600000000000000", "0"}, {"600000000000000", "0"}}}},
         QStringLiteral("Dokument FV/1: suma kwot przekracza największą kwotę, jaką mieści baza danych "
                        "(9 999 999 999,99)"),
         "two rows whose sum Money cannot hold"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        TabelaImportu t;
        int id = 0;
        for (const Dokument &dok : c.dokumenty) {
            WierszImportu w;
            w.id_ub = ++id;
            w.dokument = QString::fromUtf8(dok.numer);
            w.data = d(5);
            w.kontrahent = QStringLiteral("Odbiorca");
            std::vector<TabelaImportu::Kubelek> k;
            // Buckets of the same label are not merged when the document is added, so each pair
            // becomes a row and the adding up is left to the planner.
            for (const auto &[netto, vat] : dok.kwoty)
                k.push_back({QStringLiteral("23.0"), zl(netto), zl(vat)});
            t.dodajDokument(w, k);
        }
        for (auto &s : t.stawki())
            s.qx = 0;
        podstawStawki(t, dopuszczalneStawki(true, sv));
        // The planner is called directly because most cases expect it to refuse, which `ksieguj`
        // would count as a failure.
        const WynikPlanu p = planuj(t, ustawienia());
        if (c.blad.isEmpty()) {
            ASSERT_TRUE(p.ok()) << p.blad.tekst.toStdString();
            const WynikKsiegowania w = ksiegujPlan(dm, f, *p.plan);
            ASSERT_TRUE(w.ok) << w.blad.tekst.toStdString();
            // The accepted cases have one document with one bucket and no VAT, so the same amount
            // is expected as the sale, the register net and the gross.
            const Money kwota = zl(c.dokumenty[0].kwoty[0].first);
            EXPECT_EQ(f.queryValue("SELECT sprzedaz FROM kpr WHERE dowod='FV/1'").toMoney(), kwota);
            EXPECT_EQ(f.queryValue("SELECT netto_a FROM rej WHERE dowod='FV/1'").toMoney(), kwota);
            EXPECT_EQ(f.queryValue("SELECT SUM(wart_br) FROM rej").toMoney(), kwota);
            // The tables are emptied for the cases that follow, which share this database and
            // check that both counts are zero.
            f.execute("DELETE FROM rej");
            f.execute("DELETE FROM kpr");
            continue;
        }
        ASSERT_FALSE(p.ok());
        EXPECT_EQ(p.blad.tekst.toStdString(), c.blad.toStdString());
        // A refusal while planning carries number 12, unlike the failed insert above, which
        // reports 30.
        EXPECT_EQ(p.blad.komunikat(), QStringLiteral("Wystąpił błąd importu #12"));
        EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 0);
        EXPECT_EQ(ile("SELECT COUNT(*) FROM rej"), 0);
    }
}

// A plan made otherwise than by planuj is held to the same columns.
TEST_F(KsiegowanieImportuTest, TheBookingRefusesAPlanWhoseAmountNoColumnHolds)
{
    const WynikPlanu p = planuj(sprzedaz({{5, "FV/1"}, {6, "FV/2"}}), ustawienia());
    ASSERT_TRUE(p.ok());
    PlanImportu plan = *p.plan;
    // The values of a plan are text, so an amount far beyond the column can be put in after the
    // planner's own check. It goes into the second document, so that a good one stands before it.
    for (auto &[kolumna, wartosc] : plan.dokumenty[1].rejestr[0].kolumny)
        if (kolumna == QLatin1String("vat_b"))
            wartosc = QStringLiteral("922337203685477.58");
    const WynikKsiegowania w = ksiegujPlan(dm, f, plan);
    EXPECT_FALSE(w.ok);
    // The booking knows the column and its text, not the rate, so the message gives the amount
    // unformatted and the column name.
    EXPECT_EQ(w.blad.tekst.toStdString(), QStringLiteral("Dokument FV/2: Kwota 922337203685477.58 (vat_b) przekracza "
                                           "największą kwotę, jaką mieści baza danych (9 999 999 999,99)").toStdString());
    // FV/1 would fit, yet it is not booked either.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 0);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej"), 0);
}
