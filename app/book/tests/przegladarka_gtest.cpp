/*
 * Checks the book's browser and entry editing, mostly against a test database: rows go into kpr,
 * the code under test runs, and the result is read back from the loaded dataset or by SQL. The
 * helpers build on each other: dodaj stores and numbers a row, otworz loads May 2024 into cds, and
 * stan takes a snapshot of cds by id. A snapshot sees only what cds holds, so a row added after
 * otworz needs odswiezWiersz or another load before stan can show it.
 */
#include "baza_firmy.h"
#include "przegladarka_kpr.h"

#include <client_dataset.h>
#include <tform_grid.h>

using namespace vimo;
using namespace vimo::ksiega;
using vimo::testy::BazaFirmyTest;

namespace {

class PrzegladarkaTest : public BazaFirmyTest
{
protected:
    // The row goes in with lp_kpr 0 and gets its real number from numeruj_qx, so adding an earlier
    // date can shift rows already stored. The text in zakup must be an amount Money::parse
    // accepts, because its result is dereferenced directly.
    int dodaj(TDate data, const std::string &dowod, const char *zakup = "0", int coto = 2)
    {
        const int id = static_cast<int>(f.nextId("KPR_ID_GEN"));
        f.execute("INSERT INTO kpr (id, nr_kpr, data_kpr, lp_kpr, dowod, zakup, sprzedaz, przychod, k_uboczny, "
                  "k_wynagr, k_inne, pusta, ulga_bir, coto, skasowany) VALUES (?, ?, ?, 0, ?, ?, 0, 0, 0, 0, 0, 0, "
                  "0, ?, 'N')",
                  {id, ksiega.id_ks, db::Date::fromDayNumber(data.dayNumber()), dowod, *Money::parse(zakup), coto});
        // Numbering comes after the insert so that the new row takes part in it, and it is
        // committed before the id is handed back.
        db::Transaction t(f);
        Tdm::numeruj_qx(t, ksiega, data);
        t.commit();
        return id;
    }
    // A failed ASSERT_TRUE leaves only this helper: the failure is recorded, but the calling test
    // carries on with whatever cds holds.
    void otworz(const UstawieniaPrzegladarki &u = {})
    {
        const Zapytanie z = zapytanieMiesiaca(ksiega, 2024, 5, u);
        const refekt r = grids::wczytajZapytanie(cds, f, z.sql, z.parametry);
        ASSERT_TRUE(r.ok) << r.text.toStdString();
    }
    // id -> (lp, zd_nr) of the loaded rows.
    std::map<int, std::pair<int, QString>> stan()
    {
        std::map<int, std::pair<int, QString>> m;
        // The column positions are looked up once, and rows are then read by position without
        // moving the cursor. The refresh test relies on this when it checks the current ID after
        // calling stan.
        const int fid = cds.fieldByName("ID").index(), flp = cds.fieldByName("LP_KPR").index(),
                  fzd = cds.fieldByName("ZD_NR").index();
        for (int p = 0; p < cds.recordCount(); ++p)
            m[cds.row(p)[fid].toInt()] = {cds.row(p)[flp].toInt(), QString::fromStdString(cds.row(p)[fzd].toString())};
        return m;
    }
    dane::ClientDataSet cds;
};

TEST_F(PrzegladarkaTest, RepeatedDocumentNumbersAreMarkedByTheEngine)
{
    const int a = dodaj(d(2024, 5, 2), "FV 1");
    // The trailing blank must not hide the repeat of "FV 1", while "FV 10" below must not match on
    // its beginning alone.
    const int b = dodaj(d(2024, 5, 3), "FV 1 ");
    const int c = dodaj(d(2024, 5, 4), "FV 10");
    // Two rows without a number are equal as text, yet neither may be marked.
    const int e1 = dodaj(d(2024, 5, 5), "");
    const int e2 = dodaj(d(2024, 5, 6), "");
    // The quote, semicolon and dashes have to be compared as plain text, so these two rows simply
    // repeat each other.
    const int q1 = dodaj(d(2024, 5, 7), "A'B; DROP TABLE kpr --");
    const int q2 = dodaj(d(2024, 5, 8), "A'B; DROP TABLE kpr --");
    dodaj(d(2024, 4, 8), "FV 10"); // another month does not count
    otworz();
    auto s = stan();
    // Eight rows were added, and the April one stays outside the loaded month.
    ASSERT_EQ(s.size(), 7u);
    EXPECT_EQ(s[a].second, "*");
    EXPECT_EQ(s[b].second, "*");
    EXPECT_EQ(s[c].second, " ");
    EXPECT_EQ(s[e1].second, " ");
    EXPECT_EQ(s[e2].second, " ");
    EXPECT_EQ(s[q1].second, "*");
    EXPECT_EQ(s[q2].second, "*");
    // Only the distance between the numbers is checked, not the number the month starts with.
    EXPECT_EQ(s[a].first + 1, s[b].first);

    // Off: nothing marked; a zero purchase never counts.
    UstawieniaPrzegladarki u;
    u.zdnr = false;
    // All the rows have dodaj's default purchase of 0, so they would be marked as repeats if zero
    // counted.
    u.zdza = true;
    otworz(u);
    for (auto &[id, w] : stan())
        EXPECT_EQ(w.second, " ");
    EXPECT_EQ(cds.fieldByName("ZD_ZA").asString().trimmed(), "");
}

// A single odswiezWiersz call must also correct the loaded neighbours: the row of 5 May lands
// between those of the 2nd and 10th, pushing later numbers up by one.
TEST_F(PrzegladarkaTest, OneRowIsBroughtInLineWithoutReloading)
{
    const int a = dodaj(d(2024, 5, 2), "FV 1");
    const int b = dodaj(d(2024, 5, 10), "FV 2");
    const int c = dodaj(d(2024, 5, 20), "FV 3");
    otworz();
    const UstawieniaPrzegladarki u;
    // A new row in the middle of the month with a repeated number.
    const int n = dodaj(d(2024, 5, 5), "FV 2");
    ASSERT_TRUE(odswiezWiersz(f, cds, ksiega, 2024, 5, u, n).ok);
    auto s = stan();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[n].first, s[a].first + 1);
    EXPECT_EQ(s[b].first, s[n].first + 1);
    EXPECT_EQ(s[c].first, s[b].first + 1);
    EXPECT_EQ(s[n].second, "*");
    // This row was not the one refreshed, but it gains the mark because the new row repeats its
    // number.
    EXPECT_EQ(s[b].second, "*");
    EXPECT_EQ(cds.fieldByName("ID").asInteger(), n);

    // Deleted elsewhere: it leaves, the numbers close up, the mark goes.
    f.execute("UPDATE kpr SET skasowany='T' WHERE id=?", {n});
    {
        // The plain UPDATE above only sets the flag, so the stored numbers have to be closed up
        // here before the dataset is brought in line with them.
        db::Transaction t(f);
        Tdm::numeruj_qx(t, ksiega, d(2024, 5, 1));
        t.commit();
    }
    ASSERT_TRUE(odswiezWiersz(f, cds, ksiega, 2024, 5, u, n).ok);
    s = stan();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[b].first, s[a].first + 1);
    EXPECT_EQ(s[b].second, " ");
    // Consecutive numbers alone could still be wrong, so each loaded number is compared with the
    // stored one.
    for (auto &[id, w] : stan())
        EXPECT_EQ(w.first, f.queryValue("SELECT lp_kpr FROM kpr WHERE id=?", {id}).toInt());
}

TEST_F(PrzegladarkaTest, TitleAndPaymentDates)
{
    EXPECT_EQ(tytulPrzegladarki(3, true), QStringLiteral("Księga przychodów-rozchodów, Marzec"));
    EXPECT_EQ(tytulPrzegladarki(3, false), QStringLiteral("Księga przychodów-rozchodów, Marzec (tabela skrócona)"));
    EXPECT_EQ(powodBrakuEdycjiPlatnosci(0, 1), QStringLiteral("Pozycja pusta"));
    EXPECT_EQ(powodBrakuEdycjiPlatnosci(5, 98), QStringLiteral("Pozycja jest remanentem"));
    // An empty text means that nothing prevents editing the payment dates.
    EXPECT_EQ(powodBrakuEdycjiPlatnosci(5, 2), QString());

    const int id = dodaj(d(2024, 5, 2), "FV 1");
    // Two register rows of different types hang on one book entry; the count of 2 below shows that
    // both are updated through id_wkpr.
    f.execute("INSERT INTO rej (id, id_wkpr, typ_rej, lp_rej, skasowany) VALUES (-1, ?, 'Z', '1', 'N')", {id});
    f.execute("INSERT INTO rej (id, id_wkpr, typ_rej, lp_rej, skasowany) VALUES (-1, ?, 'K', '1', 'N')", {id});
    // An empty TDate is stored as NULL, which the data_zapl conditions below check.
    ASSERT_TRUE(zapiszPlatnosci(f, id, d(2024, 5, 16), TDate()).ok);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE id_wkpr=? AND termin='2024-05-16' AND data_zapl IS NULL", {id}), 2);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr WHERE id=? AND termin='2024-05-16' AND data_zapl IS NULL", {id}), 1);
    // A failing register update takes the book's change back with it.
    f.execute("CREATE EXCEPTION e_test 'nie'");
    f.execute("CREATE TRIGGER t_test FOR rej BEFORE UPDATE AS BEGIN EXCEPTION e_test; END");
    // The failure comes back in ok, and termin in kpr must still be 16 May, not the 20th.
    EXPECT_FALSE(zapiszPlatnosci(f, id, d(2024, 5, 20), d(2024, 5, 21)).ok);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr WHERE id=? AND termin='2024-05-16'", {id}), 1);
}

// The kind depends on which amounts are non-zero. The third amount alone gives 2 for a new entry
// even with coto 5, but an edited entry of kind 5 stays 5. The first and third together give 4.
TEST_F(PrzegladarkaTest, KindOfTheSavedRow)
{
    const Money z = Money::fromUnits(10), o;
    struct P { KwotyZapisu k; bool edycja; int coto; int wynik; };
    const P tabela[] = {
        {{z, o, o, o, o, o, o, o}, false, 0, 1},
        {{o, o, o, o, z, o, o, o}, false, 0, 3},
        {{o, o, z, o, o, o, o, o}, false, 5, 2}, // new: the cursor's row does not count
        {{o, o, z, o, o, o, o, o}, true, 5, 5},
        {{o, o, z, o, o, o, o, o}, true, 2, 2},
        {{o, o, o, o, o, o, z, z}, false, 0, 4}, // the empty column and B+R play no part
        {{z, o, z, o, o, o, o, o}, false, 0, 4},
    };
    for (const P &p : tabela)
        EXPECT_EQ(rodzajZapisu(p.k, p.edycja, p.coto), p.wynik);
}

// The percentage is applied when the entry is created: 100.00 at 75 is stored as 75.00. The later
// edit passes 80.00 with 100, and 80.00 is stored as given while pit_proc_odl stays 75.
TEST_F(PrzegladarkaTest, SavingKeepsThePercentageAndFollowsTheRegisterTexts)
{
    login_operatora = QStringLiteral("ADM");
    ZapisEdytora z;
    z.ksiega = ksiega;
    z.data_kpr = d(2024, 5, 7);
    z.dowod = QStringLiteral("R/1");
    z.kwoty.k_inne = *Money::parse("100.00");
    z.procent = Money::fromUnits(75);
    WynikZapisu w = zapiszZapis(dm, f, z);
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    EXPECT_EQ(kwota("SELECT k_inne FROM kpr WHERE id=?", {w.id}), *Money::parse("75.00"));
    EXPECT_EQ(kwota("SELECT pit_proc_odl FROM kpr WHERE id=?", {w.id}), Money::fromUnits(75));
    // With k_inne as the only amount, the saved kind is 3.
    EXPECT_EQ(ile("SELECT coto FROM kpr WHERE id=?", {w.id}), 3);
    EXPECT_EQ(ile("SELECT lp_kpr FROM kpr WHERE id=?", {w.id}), 1);

    f.execute("INSERT INTO rej (id, id_wkpr, typ_rej, lp_rej, dowod, nip, skasowany) VALUES (-1, ?, 'K', '1', "
              "'R/1', '123', 'N')", {w.id});
    // An edit changing only the amount keeps the percentage and the register.
    ZapisEdytora e = z;
    e.id = w.id;
    e.coto_edytowanego = 3;
    e.kwoty.k_inne = *Money::parse("80.00");
    e.procent = Money::fromUnits(100);
    // The old number equals the current one here, so the register rows are left alone; once dowod
    // differs from it, they are rewritten.
    e.stary_dowod = z.dowod;
    // A NIP different from the register's 123 shows whether a save touched the register row.
    e.nip = QStringLiteral("999");
    ASSERT_TRUE(zapiszZapis(dm, f, e).ok);
    EXPECT_EQ(kwota("SELECT pit_proc_odl FROM kpr WHERE id=?", {w.id}), Money::fromUnits(75));
    EXPECT_EQ(kwota("SELECT k_inne FROM kpr WHERE id=?", {w.id}), *Money::parse("80.00"));
    EXPECT_EQ(f.queryValue("SELECT nip FROM rej WHERE id_wkpr=?", {w.id}).toTrimmed(), "123");
    // A new number reaches the register rows, with the NIP.
    e.dowod = QStringLiteral("R/1'x");
    ASSERT_TRUE(zapiszZapis(dm, f, e).ok);
    EXPECT_EQ(f.queryValue("SELECT dowod FROM rej WHERE id_wkpr=?", {w.id}).toTrimmed(), "R/1'x");
    EXPECT_EQ(f.queryValue("SELECT nip FROM rej WHERE id_wkpr=?", {w.id}).toTrimmed(), "999");

    // Deleting with the registers marks both and renumbers.
    ASSERT_TRUE(usunZapis(dm, f, ksiega, w.id, true).ok);
    // Deletion keeps the rows and only sets skasowany, so they can still be counted by id; the
    // final true argument extends it to rej.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr WHERE id=? AND skasowany='T'", {w.id}), 1);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE id_wkpr=? AND skasowany='T'", {w.id}), 1);
}

} // namespace
