/*
 * Checks the PIT-5 advance from the scale row up to the saved versions of a period. The scale
 * tests run on a temporary main database filled with the program's seeded rows, the computation
 * tests use a scale built in memory, and the version tests run on a temporary firm database.
 * Expected amounts are written out as text and compared exactly, so a change of rounding by one
 * grosz shows up. The version tests follow the order the screen needs: obtain the empty version,
 * compute, save, then read the list again.
 */
#include <pit5_wersje.h>
#include <pit5_wyliczenie.h>
#include <skala_pit5.h>

#include <bazy_testowe.h>
#include <kwoty_testowe.h>
#include <skale_podatkowe.h>
#include <tdm.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::pit5;

namespace {

// A main database with the program's seeded scale rows.
class SkalaPit5Test : public ::testing::Test
{
protected:
    // The rates and the yearly scales are written in one transaction, so the tests start from
    // committed rows.
    void SetUp() override
    {
        db::Transaction t(m);
        Tdm::zapisz_pit(t);
        Tdm::zapisz_skale_lat(t);
        t.commit();
    }
    // The database is declared before its connection: members are built in this order and
    // destroyed in reverse, so the connection closes before the database goes.
    db::testing::TempDatabase baza{vimo::testing::opcjeBazyGlownej()};
    db::Connection m{baza.connect()};
};

// The pairs around a change of scale matter most: September and October 2019, then May and June
// 2022. Years 2018 and 2027 have no row of their own and must fall back to an earlier one, which
// wlasnyRok reports as false.
TEST_F(SkalaPit5Test, TheRowInForceFollowsTheLastMonthOfThePeriod)
{
    struct Przypadek { int rok; int mc; const char *prog; const char *stawka; const char *minus; bool wlasny; int wolna; };
    const Przypadek tabela[] = {
        {2018, 12, "85528", "18", "556.02", false, 1},
        {2019, 9, "85528", "18", "556.02", true, 1},
        {2019, 10, "85528", "17", "525.12", true, 1},
        {2020, 1, "85528", "17", "525.12", true, 1},
        {2021, 12, "85528", "17", "525.12", true, 1},
        {2022, 3, "120000", "17", "5100", true, 0}, // first quarter
        {2022, 5, "120000", "17", "5100", true, 0},
        {2022, 6, "120000", "12", "3600", true, 0}, // June, and the second quarter
        {2024, 1, "120000", "12", "3600", true, 0},
        {2026, 12, "120000", "12", "3600", true, 0},
        {2027, 1, "120000", "12", "3600", false, 0},
    };
    for (const Przypadek &p : tabela) {
        const SkalaPodatku s = wczytajSkale(m, p.rok, p.mc);
        // Without a row the remaining comparisons would only repeat the same failure, so the test
        // stops here.
        ASSERT_TRUE(s.stawki_ok) << p.rok;
        EXPECT_EQ(s.doch_do[1], zl(p.prog)) << p.rok << "/" << p.mc;
        EXPECT_EQ(s.procent[1], zl(p.stawka)) << p.rok << "/" << p.mc;
        EXPECT_EQ(kwotaZmniejszajaca(s), zl(p.minus)) << p.rok << "/" << p.mc;
        EXPECT_EQ(s.wlasnyRok, p.wlasny) << p.rok;
        EXPECT_EQ(s.wolna, p.wolna) << p.rok;
        EXPECT_EQ(s.stawkalin, zl("19"));
    }
    // Up to 2016 the tax-free bracket is never lost.
    EXPECT_EQ(wczytajSkale(m, 2016, 1).wolna, 0);
    // An empty table must give a refusal flag and zero amounts, not an exception.
    m.execute("DELETE FROM skala_pit");
    const SkalaPodatku brak = wczytajSkale(m, 2024, 1);
    EXPECT_FALSE(brak.stawki_ok);
    EXPECT_EQ(brak.stawkalin, Money());
}

// A year row added through the tax tables' editor starts from the year
// before and keeps its linear health limit: a linear December advance of
// 2027 with 20 000 of health typed deducts 14 100, as 2026 does (without
// the limit it would be 5 900 x 19 % = 1 121 lower).
TEST_F(SkalaPit5Test, AYearRowSavedByTheEditorKeepsTheHealthLimit)
{
    // Before the row is added, 2027 reads the row of 2026.
    const SkalaPodatku poprzedni = wczytajSkale(m, 2027, 12);
    // The fallback row already carries the limit, which is where the editor's new row has to take
    // it from.
    EXPECT_FALSE(poprzedni.wlasnyRok);
    EXPECT_EQ(poprzedni.lim_zdr, zl("14100"));
    const rama::SkalaPit edytowana = rama::czytaj_skale_pit(m, 2027);
    EXPECT_EQ(edytowana.lim_zdr, zl("14100"));
    // The row is saved under 2027 with the columns read for that year, so the limit survives only
    // if both the reading and the column list include it.
    ASSERT_TRUE(rama::zapisz_skale(m, "skala_pit", 2027, rama::kolumny_pit(edytowana)).ok());
    const SkalaPodatku s2027 = wczytajSkale(m, 2027, 12);
    EXPECT_TRUE(s2027.wlasnyRok);
    EXPECT_EQ(s2027.lim_zdr, zl("14100"));
    rtyp_pit liniowy;
    liniowy.liniowy = true;
    DanePit5 d;
    d.prz_k = zl("200000");
    d.odld1 = zl("20000");
    d.zdrowotnaOdDochodu = true;
    // Both years must agree: 200000 - 14100 = 185900, and 19 % of that is 35321.
    for (int rok : {2026, 2027}) {
        const auto w = przelicz(d, wczytajSkale(m, rok, 12), liniowy);
        ASSERT_TRUE(w) << rok;
        EXPECT_EQ(w->odld1, zl("14100")) << rok;
        EXPECT_EQ(w->podstawa, zl("185900")) << rok;
        EXPECT_EQ(w->podat, zl("35321")) << rok;
    }
}

TEST_F(SkalaPit5Test, TaxOnTheBaseByTheRulesOfEachYear)
{
    struct Przypadek { int rok; int mc; const char *podstawa; bool liniowy; bool ulga; const char *podatek; };
    const Przypadek tabela[] = {
        // 2017 to September 2019: (10000 - 3089) x 18 %.
        {2019, 9, "10000", false, true, "1243.98"},
        {2019, 9, "10000", false, false, "1800.00"},
        // From October 2019: 17 % less 525.12, lost above 85 528.
        {2020, 3, "10000", false, true, "1174.88"},
        {2020, 3, "10000", false, false, "1700.00"},
        {2020, 3, "100000", false, true, "19170.80"}, // 14 539.76 + 32 % of 14 472
        {2020, 3, "3000", false, true, "0"},
        // January-May 2022: 17 % less 5 100; above 120 000: 15 300 + 32 %.
        {2022, 5, "10000", false, true, "0"},
        {2022, 5, "50000", false, true, "3400.00"},
        {2022, 5, "150000", false, true, "24900.00"},
        // From June 2022: 12 % less 3 600; above: 10 800 + 32 %, the
        // reducing amount kept.
        {2022, 6, "50000", false, true, "2400.00"},
        {2024, 12, "10000", false, true, "0"},
        {2024, 12, "50000", false, true, "2400.00"},
        {2024, 12, "150000", false, true, "20400.00"},
        {2024, 12, "150000", false, false, "24000.00"},
        // Linear 19 % in every year.
        {2024, 12, "10000", true, true, "1900.00"},
        {2019, 1, "10001", true, false, "1900.19"},
        {2024, 1, "0", false, false, "0"},
    };
    for (const Przypadek &p : tabela)
        EXPECT_EQ(podatekWgSkali(zl(p.podstawa), wczytajSkale(m, p.rok, p.mc), p.liniowy, p.ulga), zl(p.podatek))
            << p.rok << "/" << p.mc << " " << p.podstawa;
}

TEST(Pit5Zaokraglenia, WholeZlotyAndGroszeHalvesAwayFromZero)
{
    // The pair 1234.50 and 1234.4999 sits on either side of the half, so a rounding that looked at
    // fewer decimals would fail one of them.
    EXPECT_EQ(zaokraglij(zl("1234.50"), 0), zl("1235"));
    EXPECT_EQ(zaokraglij(zl("1234.4999"), 0), zl("1234"));
    EXPECT_EQ(zaokraglij(zl("-1234.50"), 0), zl("-1235"));
    // Half a grosz below zero must move away from zero; rounding towards plus infinity would give
    // 0.
    EXPECT_EQ(zaokraglij(zl("-0.005"), 2), zl("-0.01"));
    // 500.005 rounded half up; a negative book sum on its magnitude.
    EXPECT_EQ(udzialWspolnika(zl("1000.01"), zl("50")), zl("500.01"));
    EXPECT_EQ(udzialWspolnika(zl("-1000.01"), zl("50")), zl("-500.01"));
    // The exact share is 333.33, so nothing may be added by rounding.
    EXPECT_EQ(udzialWspolnika(zl("1000"), zl("33.333")), zl("333.33"));
}

// A scale of the old kind, as the default row holds it.
SkalaPodatku skalaStara()
{
    // Bracket 2 has a bound far above the bases used here, and the two unused brackets have none.
    // Since wolna is 1, the reducing amount is lost above 85528.
    SkalaPodatku s;
    s.doch_do = {zl("3089"), zl("85528"), zl("999999999"), Money(), Money()};
    s.procent = {Money(), zl("18"), zl("32"), Money(), Money()};
    s.stawkalin = zl("19");
    s.wolna = 1;
    s.stawki_ok = true;
    return s;
}

TEST(Pit5Przeliczenie, WithoutAScaleTheComputationIsRefused)
{
    DanePit5 d;
    d.prz_k = zl("10000");
    QString blad;
    // A default scale has stawki_ok false, and that flag alone must stop the computation even
    // though income was entered.
    EXPECT_FALSE(przelicz(d, SkalaPodatku{}, rtyp_pit{}, &blad).has_value());
    EXPECT_EQ(blad, QStringLiteral("Tabela stawek podatkowych jest pusta"));
}

// One source earns 100 and another loses 20, the smallest case in which the variants differ. The
// totals of revenue and cost, 310 and 230, do not depend on the variant, while the per-source loss
// stays visible as 20 even where variant 1 nets it away.
TEST(Pit5Przeliczenie, VariantsSumSourcesAndRentalsApart)
{
    DanePit5 d;
    d.prz_k = zl("300");
    d.kosz_k = zl("200");  // income 100
    d.prz_i1 = zl("10");
    d.kosz_i1 = zl("30");  // loss 20
    d.wariant = 1;
    auto w = przelicz(d, skalaStara(), rtyp_pit{});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->doch_s, zl("80"));
    EXPECT_EQ(w->str_s, Money());
    EXPECT_EQ(w->str_i1, zl("20"));
    EXPECT_EQ(w->prz_s, zl("310"));
    EXPECT_EQ(w->kosz_s, zl("230"));
    d.wariant = 2;
    w = przelicz(d, skalaStara(), rtyp_pit{});
    EXPECT_EQ(w->doch_s, zl("100"));
    EXPECT_EQ(w->str_s, zl("20"));
    // A setting of neither variant reads as the default, 2.
    d.wariant = 7;
    EXPECT_EQ(przelicz(d, skalaStara(), rtyp_pit{})->doch_s, zl("100"));

    // A rental's loss never lowers the book's income, in either variant.
    DanePit5 n;
    // The book earns 1000 and the rental has costs of 400 with no revenue. Netting across the
    // groups would give 600, so an unchanged base of 1000 proves they are kept apart.
    n.prz_k = zl("1000");
    n.kosz_n1 = zl("400");
    for (int wariant : {1, 2}) {
        n.wariant = wariant;
        const auto r = przelicz(n, skalaStara(), rtyp_pit{});
        EXPECT_EQ(r->doch_s, zl("1000")) << wariant;
        EXPECT_EQ(r->str_s, zl("400")) << wariant;
        EXPECT_EQ(r->podstawa, zl("1000")) << wariant;
    }
}

// Walks through the three ways the increase of 500 can meet the book's result, with the rental
// income fixed at 1000.
TEST(Pit5Przeliczenie, IncreaseOfTheBaseAgainstTheLossOfTheBook)
{
    DanePit5 d;
    d.kosz_k = zl("300"); // loss A 300
    d.prz_n1 = zl("1000"); // rental income 1000
    d.zwi_podst = zl("500");
    // The loss of 300 is below the increase, so only the remaining 200 raises the base.
    EXPECT_EQ(przelicz(d, skalaStara(), rtyp_pit{})->podstawa, zl("1200"));
    d.kosz_k = zl("600");
    // A loss of 600 covers the whole increase; the excess of 100 must not lower the rental income.
    EXPECT_EQ(przelicz(d, skalaStara(), rtyp_pit{})->podstawa, zl("1000"));
    d.kosz_k = Money();
    d.prz_k = zl("10");
    // The book now has an income of 10, so the increase counts in full: 10 + 1000 + 500.
    EXPECT_EQ(przelicz(d, skalaStara(), rtyp_pit{})->podstawa, zl("1510"));
}

// Follows one set of amounts through the whole chain, changing one input at a time. The same
// objects are reused on purpose, so each later step still carries the values set before it.
TEST(Pit5Przeliczenie, AdvancesLimitationAndTheAmountsToPay)
{
    rtyp_pit ulga;
    ulga.ulga = true;
    DanePit5 d;
    d.prz_k = zl("12000.40");
    d.kosz_k = zl("1000");
    d.zus = zl("1000.90"); // 9999.50 to the base: 10 000
    d.zaliczki = zl("200");
    d.verdekl = 15;
    d.zdr = zl("43.98");
    auto w = przelicz(d, skalaStara(), ulga);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->dochod_poodl, zl("9999.50"));
    // 9999.50 lies exactly on the half zloty and rounds up. The tax is then 18 % of 10000 less
    // 556.02, that is 1243.98.
    EXPECT_EQ(w->podstawa, zl("10000"));
    EXPECT_EQ(w->podat, zl("1243.98"));
    EXPECT_EQ(w->podat_po, zl("1200"));
    // 1200 of tax less 200 of earlier advances; zal_suma then adds those 200 back.
    EXPECT_EQ(w->zal, zl("1000"));
    EXPECT_EQ(w->zal_suma, zl("1200"));
    EXPECT_EQ(w->dozap_razem, zl("1000"));
    // Form 16 deducts no health insurance from the tax.
    d.verdekl = 16;
    w = przelicz(d, skalaStara(), ulga);
    EXPECT_EQ(w->zdr, Money());
    EXPECT_EQ(w->podat_po, zl("1243.98"));
    EXPECT_EQ(w->zal, zl("1044")); // 1043.98
    // The limitation is held between 0 and the advance.
    d.ogr = zl("5000");
    // A limitation larger than the advance is cut to it, leaving nothing to pay.
    w = przelicz(d, skalaStara(), ulga);
    EXPECT_EQ(w->ogr, zl("1044"));
    EXPECT_EQ(w->zal_po, Money());
    d.ogr = zl("-10");
    w = przelicz(d, skalaStara(), ulga);
    EXPECT_EQ(w->ogr, Money());
    d.ogr = zl("44");
    d.rem = zl("10.50");
    d.ods = zl("3.40");
    // Rounding happens at each step: 1044 - 44 = 1000, then 1000 + 10.50 gives 1011, then 1011 +
    // 3.40 gives 1014. Adding everything first would give 1013.90 and the same 1014, but dozap1 is
    // reported separately and must be whole.
    w = przelicz(d, skalaStara(), ulga);
    EXPECT_EQ(w->zal_po, zl("1000"));
    EXPECT_EQ(w->dozap1, zl("1011"));
    EXPECT_EQ(w->dozap_razem, zl("1014"));
    // Earlier advances above the tax: nothing due, the sum kept whole.
    d.zaliczki = zl("2000.50");
    // The running total is rounded even when nothing is added, so 2000.50 becomes 2001.
    w = przelicz(d, skalaStara(), ulga);
    EXPECT_EQ(w->zal, Money());
    EXPECT_EQ(w->zal_suma, zl("2001"));
}

// The first half checks the limit in the computation, the second the dates and form numbers on
// which the period turns it on.
TEST(Pit5Przeliczenie, LinearHealthDeductionIsHeldToTheYearsLimit)
{
    SkalaPodatku s = skalaStara();
    s.lim_zdr = zl("11600");
    rtyp_pit liniowy;
    liniowy.liniowy = true;
    DanePit5 d;
    d.prz_k = zl("100000");
    d.odld1 = zl("12000");
    d.zdrowotnaOdDochodu = true;
    auto w = przelicz(d, s, liniowy);
    // 100000 - 11600 = 88400, and 19 % of it is 16796; the result reports the amount deducted, not
    // the 12000 typed.
    EXPECT_EQ(w->odld1, zl("11600"));
    EXPECT_EQ(w->podstawa, zl("88400"));
    EXPECT_EQ(w->podat, zl("16796"));
    d.zdrowotnaOdDochodu = false;
    // Without the flag odld1 is an ordinary deduction and the limit must not touch it.
    EXPECT_EQ(przelicz(d, s, liniowy)->odld1, zl("12000"));

    EXPECT_FALSE((OkresPit5{2022, 5, true}.zdrowotnaOdDochodu(true)));
    EXPECT_TRUE((OkresPit5{2022, 6, true}.zdrowotnaOdDochodu(true)));
    // Quarter 1 ends in March and quarter 2 in June, so only the second reaches the June
    // threshold.
    EXPECT_FALSE((OkresPit5{2022, 1, false}.zdrowotnaOdDochodu(true)));
    EXPECT_TRUE((OkresPit5{2022, 2, false}.zdrowotnaOdDochodu(true)));
    EXPECT_FALSE((OkresPit5{2024, 2, false}.zdrowotnaOdDochodu(false)));
    EXPECT_EQ((OkresPit5{2021, 4, false}.verdekl()), 15);
    EXPECT_EQ((OkresPit5{2022, 1, true}.verdekl()), 16);
    EXPECT_EQ((OkresPit5{2024, 1, false}.data2()), TDate::fromYmd(2024, 3, 31));
    // A leap year's February shows that the end is computed from the calendar.
    EXPECT_EQ((OkresPit5{2024, 2, true}.data2()), TDate::fromYmd(2024, 2, 29));
}

// Form 15 deducts from the tax at most 7.75 % of the year's contribution
// base a month: 2019 294.78, 2020 312.02, 2021 328.78 (of 3 803.56,
// 4 026.00, 4 242.38); the whole contribution typed is held to it.
TEST(Pit5Przeliczenie, HealthFromTheTaxIsHeldToItsDeductiblePart)
{
    struct Przypadek { int rok; int za_okres; bool miesiecznie; const char *wpisana; const char *odliczona; };
    const Przypadek tabela[] = {
        {2021, 1, true, "381.81", "328.78"},
        {2021, 12, true, "4581.72", "3945.36"},
        {2021, 2, false, "1900", "1972.68"},   // the second quarter: six months, below
        {2020, 1, false, "1087.02", "936.06"},
        {2019, 1, true, "342.32", "294.78"},
        {2019, 1, true, "294.78", "294.78"},
        {2018, 1, true, "500", "500"},          // no announced limit: as typed
    };
    for (const Przypadek &p : tabela) {
        const OkresPit5 o{p.rok, p.za_okres, p.miesiecznie};
        DanePit5 d;
        d.prz_k = zl("100000");
        d.zdr = zl(p.wpisana);
        d.verdekl = o.verdekl();
        // Amounts are cumulative, so the monthly limit is multiplied by the months since January:
        // 328.78 x 6 = 1972.68 for the second quarter of 2021.
        d.lim_zdr_podatku = Tdm::zdrowotna_od_podatku_mc(p.rok) * o.mcKonca();
        const auto w = przelicz(d, skalaStara(), rtyp_pit{});
        ASSERT_TRUE(w);
        // The last column holds the limit rather than the deduction, so a typed amount below it,
        // such as 1900 against 1972.68, is expected unchanged.
        const Money odl = std::min(zl(p.wpisana), zl(p.odliczona));
        EXPECT_EQ(w->zdr, odl) << p.rok << "/" << p.za_okres;
        EXPECT_EQ(w->podat_po, w->podat - odl) << p.rok;
    }
}

TEST(Pit5Przeliczenie, StockChangeMovesNegativeCostsIntoRevenue)
{
    // 100 + 500 - 800 is -200; costs become 0 and revenue rises from 1000 to 1200.
    const SumyKsiegi s = poZmianieZapasu({zl("1000"), zl("100")}, zl("500"), zl("800"));
    EXPECT_EQ(s.koszty, Money());
    EXPECT_EQ(s.przychod, zl("1200"));
    // The opposite change only raises the costs, 100 + 800 - 500 = 400, and leaves the revenue
    // alone.
    const SumyKsiegi t = poZmianieZapasu({zl("1000"), zl("100")}, zl("800"), zl("500"));
    EXPECT_EQ(t.koszty, zl("400"));
    EXPECT_EQ(t.przychod, zl("1000"));
}

// A firm database with its book rows and PIT-5 versions.
class Pit5BazaTest : public ::testing::Test
{
protected:
    // As with the scale fixture, the database must be declared first so that it outlives the
    // connection.
    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
    db::Connection f{baza.connect()};

    // Adds one book row. The second revenue column and the three smaller cost columns are set to
    // 1, so each counted row adds 1 to the revenue and 3 to the costs, and a column dropped from
    // the sums changes the result.
    void wpis(int ks, const char *data, int coto, const char *sprzedaz, const char *zakup, bool skasowany = false)
    {
        f.execute("INSERT INTO kpr (id, nr_kpr, data_kpr, coto, sprzedaz, przychod, zakup, k_uboczny, k_wynagr,"
                  " k_inne, skasowany) VALUES (:id, :ks, :d, :c, :s, 1, :z, 1, 1, 1, :sk)",
                  db::Params{{"id", f.nextId("KPR_ID_GEN")}, {"ks", ks}, {"d", data}, {"c", coto},
                             {"s", zl(sprzedaz)}, {"z", zl(zakup)}, {"sk", skasowany ? "T" : "N"}});
    }
};

// Three rows count, and each of the other four breaks exactly one condition. Their amounts are
// different from the counted ones, so a wrong total points to the condition that failed.
TEST_F(Pit5BazaTest, BookSumsTakeEntriesOfTheActiveBooksInThePeriod)
{
    wpis(1, "2024-01-10", 1, "1000", "100");
    wpis(1, "2024-03-31", 2, "500", "50");
    wpis(2, "2024-02-01", 1, "200", "20");
    wpis(1, "2024-04-01", 1, "7000", "700");          // after the period
    wpis(1, "2024-02-02", 1, "9000", "900", true);    // deleted
    wpis(1, "2024-01-01", 99, "0", "5000");           // opening stock-taking
    wpis(3, "2024-02-01", 1, "300", "30");            // a book not active
    // The row of 31 March lies on the upper limit and must be included.
    const SumyKsiegi s = sumyKsiegi(f, {1, 2}, TDate::fromYmd(2024, 1, 1), TDate::fromYmd(2024, 3, 31));
    EXPECT_EQ(s.przychod, zl("1703"));  // 1000 + 500 + 200 and 1 each
    EXPECT_EQ(s.koszty, zl("179"));     // 100 + 50 + 20 and 3 each
    // No active books gives 0 without running a query.
    EXPECT_EQ(sumyKsiegi(f, {}, TDate::fromYmd(2024, 1, 1), TDate::fromYmd(2024, 3, 31)).przychod, Money());
}

// Follows one period from its first empty version to a locked filing and a second correction. The
// list is read again after each save because ids and statuses come from the database.
TEST_F(Pit5BazaTest, VersionsOfAPeriodSaveLockAndSummarise)
{
    const KluczPit5 k{7, 2024, 1, 1, 1};
    const int id0 = zapewnijPusta(f, k, 16);
    // Asking again must return the same row; a second insert would leave two empty versions.
    EXPECT_EQ(zapewnijPusta(f, k, 16), id0);
    auto lista = wersje(f, k);
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0].cel, 0);
    EXPECT_EQ(lista[0].status, 0);

    DanePit5 d;
    d.prz_k = zl("12000");
    d.zus = zl("1000");
    // Half a grosz shows that amounts are rounded on saving: it comes back as 0.01.
    d.dochzw = zl("0.005");
    OpisyPit5 o;
    o.opis_i1 = QStringLiteral("  Najem garażu  ");
    rtyp_pit t;
    t.ulga = true;
    const auto w = przelicz(d, skalaStara(), t);
    ASSERT_TRUE(w);
    WynikZapisu z = zapiszWersje(f, id0, d, o, *w, 16, QStringLiteral("ADMINISTRATOR"));
    ASSERT_TRUE(z.ok) << z.blad.toStdString();
    lista = wersje(f, k);
    // One save turns the empty version into a saved one and adds the next empty one behind it.
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].status, 4);
    // The operator's name comes back cut to its first five characters.
    EXPECT_EQ(lista[0].kto, QStringLiteral("ADMIN"));
    EXPECT_FALSE(lista[0].kiedy.isEmpty());
    EXPECT_EQ(lista[0].opisy.opis_i1, QStringLiteral("Najem garażu"));
    EXPECT_EQ(lista[0].dane.dochzw, zl("0.01"));
    EXPECT_EQ(lista[0].wynik.zal, w->zal);
    EXPECT_EQ(lista[1].cel, 1);
    EXPECT_EQ(lista[1].status, 0);
    EXPECT_EQ(tekstCelu(lista[1].cel), QStringLiteral("Korekta 1"));
    EXPECT_EQ(tekstStatusu(lista[0].status), QStringLiteral("Zapisana"));

    // Overwriting a saved version neither adds nor locks.
    ASSERT_TRUE(zapiszWersje(f, id0, d, o, *w, 16, QStringLiteral("JAN")).ok);
    EXPECT_EQ(wersje(f, k).size(), 2u);
    // Saving the correction locks the first filing and adds Korekta 2.
    ASSERT_TRUE(zapiszWersje(f, lista[1].id, d, o, *w, 16, QStringLiteral("JAN")).ok);
    lista = wersje(f, k);
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_EQ(tekstStatusu(lista[0].status), QStringLiteral("Blokada "));
    EXPECT_EQ(lista[1].status, 4);
    EXPECT_EQ(lista[2].cel, 2);
    // A locked version is refused and stays as it was.
    const WynikZapisu odmowa = zapiszWersje(f, lista[0].id, DanePit5{}, o, WynikPit5{}, 16, QStringLiteral("JAN"));
    EXPECT_FALSE(odmowa.ok);
    EXPECT_EQ(wersja(f, lista[0].id)->dane.prz_k, zl("12000"));
    // Locking covers the amounts only; the description can still be changed, and its outer spaces
    // are trimmed.
    ASSERT_TRUE(zapiszOpis(f, lista[0].id, QStringLiteral(" złożona w urzędzie ")).ok);
    EXPECT_EQ(wersja(f, lista[0].id)->opis, QStringLiteral("złożona w urzędzie"));
    // Another partner's period is apart.
    EXPECT_TRUE(wersje(f, KluczPit5{8, 2024, 1, 1, 1}).empty());
}

// Covers the three outcomes of looking for a source: nothing to carry, a source needed but not
// found, and a source found in the previous period or version.
TEST_F(Pit5BazaTest, CarryOverComesFromThePreviousVersionOrPeriod)
{
    const KluczPit5 sty{7, 2024, 1, 1, 1};
    EXPECT_FALSE(zrodloPrzeniesienia(f, sty, 0).potrzebne);
    const KluczPit5 lut{7, 2024, 1, 1, 2};
    ZrodloPrzeniesienia z = zrodloPrzeniesienia(f, lut, 0);
    // potrzebne without a version is a different answer from "nothing to carry", and a caller has
    // to tell them apart.
    EXPECT_TRUE(z.potrzebne);
    EXPECT_FALSE(z.wersja);

    DanePit5 d;
    d.prz_k = zl("10000");
    d.zus = zl("1500");
    // The 7 of earlier advances is chosen so that it cannot be confused with zal_suma, which
    // decides below which of the two was copied.
    d.zaliczki = zl("7");
    d.rem = zl("3");
    OpisyPit5 o;
    o.opis_d2 = QStringLiteral("Darowizna");
    const auto w = przelicz(d, skalaStara(), rtyp_pit{});
    ASSERT_TRUE(zapiszWersje(f, zapewnijPusta(f, sty, 16), d, o, *w, 16, QStringLiteral("JAN")).ok);

    z = zrodloPrzeniesienia(f, lut, 0);
    ASSERT_TRUE(z.wersja);
    EXPECT_TRUE(z.poprzedniOkres);
    DanePit5 n;
    OpisyPit5 no;
    przeniesDane(*z.wersja, z.poprzedniOkres, n, no);
    EXPECT_EQ(n.zus, zl("1500"));
    EXPECT_EQ(n.rem, zl("3"));
    // For a new period the earlier advances are January's total, its own advance included.
    EXPECT_EQ(n.zaliczki, w->zal_suma);
    EXPECT_EQ(no.opis_d2, QStringLiteral("Darowizna"));
    // A correction of January takes the first filing's own earlier advances.
    z = zrodloPrzeniesienia(f, sty, 1);
    ASSERT_TRUE(z.wersja);
    EXPECT_FALSE(z.poprzedniOkres);
    // The same targets are filled again, so this also shows that zaliczki is overwritten and not
    // added to.
    przeniesDane(*z.wersja, z.poprzedniOkres, n, no);
    EXPECT_EQ(n.zaliczki, zl("7"));
}

TEST_F(Pit5BazaTest, SummaryOfTheYearRunsOverEveryPeriod)
{
    // Saves through the period's empty version, so a second call for the same month lands on its
    // correction. The assertion inside leaves only this lambda, not the test.
    const auto zapisz = [&](int mc, const char *dozap) {
        WynikPit5 w;
        w.dozap_razem = zl(dozap);
        ASSERT_TRUE(zapiszWersje(f, zapewnijPusta(f, KluczPit5{7, 2024, 1, 1, mc}, 16), DanePit5{}, OpisyPit5{}, w,
                                 16, QStringLiteral("JAN")).ok);
    };
    zapisz(1, "100");
    zapisz(3, "200");
    // The correction of March is the one that counts.
    zapisz(3, "250");
    // The summary spans the year, so the key's period is left at 0. Lines are separated by a
    // carriage return alone.
    const QStringList linie = podsumowanieRoku(f, KluczPit5{7, 2024, 1, 1, 0}, true).split(u'\r');
    ASSERT_EQ(linie.size(), 15);
    EXPECT_EQ(linie[0], QStringLiteral("Okres rozl.          Do zapłaty   Narastająco"));
    EXPECT_EQ(linie[1], QString(45, u'-'));
    EXPECT_EQ(linie[2], QStringLiteral("Styczeń                  100,00        100,00"));
    // A period without a saved version gets a text in place of amounts, and the running total
    // passes over it.
    EXPECT_EQ(linie[3], QStringLiteral("Luty                brak danych"));
    // March shows the corrected 250, not 200, and the total is 100 + 250 = 350.
    EXPECT_EQ(linie[4], QStringLiteral("Marzec                   250,00        350,00"));
    EXPECT_EQ(linie[13], QStringLiteral("Grudzień            brak danych"));
    const QStringList kw = podsumowanieRoku(f, KluczPit5{7, 2024, 3, 1, 0}, false).split(u'\r');
    EXPECT_EQ(kw[2], QStringLiteral("Kwartał 1           brak danych"));
}

} // namespace

namespace {

// Uses cumulative values with a gap in March, so the parts must come from the last period that has
// data and not simply from the month before.
TEST_F(Pit5BazaTest, BreakdownOfATypedAmountByPeriod)
{
    // Each save takes the current empty version, so repeated calls for one month pile up
    // corrections, and the highest saved one is the value that counts.
    const auto zapisz = [&](int mc, const char *zus, int razy = 1) {
        for (int i = 0; i < razy; ++i) {
            DanePit5 d;
            d.zus = zl(zus);
            ASSERT_TRUE(zapiszWersje(f, zapewnijPusta(f, KluczPit5{7, 2024, 1, 1, mc}, 16), d, OpisyPit5{}, WynikPit5{},
                                     16, QStringLiteral("JAN")).ok);
        }
    };
    zapisz(1, "900");
    zapisz(1, "1000", 1); // the correction counts
    zapisz(2, "2000");
    zapisz(4, "3500");
    zapisz(5, "9999"); // the period itself is left out
    // The own parts are 1000, 2000 - 1000 = 1000 and, across the gap, 3500 - 2000 = 1500. The
    // current part is 4200 - 3500 = 700; the 9999 saved for May itself plays no role.
    const auto z = zestawienie(f, KluczPit5{7, 2024, 1, 1, 5}, "zus", zl("4200"));
    ASSERT_TRUE(z);
    ASSERT_EQ(z->wczesniej.size(), 3u);
    EXPECT_EQ(z->wczesniej[0].mc_kw, 1);
    EXPECT_EQ(z->wczesniej[0].czesc, zl("1000"));
    EXPECT_EQ(z->wczesniej[1].czesc, zl("1000"));
    EXPECT_EQ(z->wczesniej[2].mc_kw, 4);
    EXPECT_EQ(z->wczesniej[2].czesc, zl("1500"));
    EXPECT_EQ(z->biezacaCzesc, zl("700"));
    // The reverse direction: an own part of 800 typed on top of 3500 gives 4300 on the screen.
    EXPECT_EQ(z->narastajaco(zl("800")), zl("4300"));
    // A text that is not one of the known column names gives no breakdown.
    EXPECT_FALSE(zestawienie(f, KluczPit5{7, 2024, 1, 1, 5}, "zus; DROP TABLE pit5", zl("1")));
    // With no earlier period the whole screen value belongs to the current one.
    const auto pierwszy = zestawienie(f, KluczPit5{7, 2024, 1, 1, 1}, "odld1", zl("50"));
    ASSERT_TRUE(pierwszy);
    EXPECT_TRUE(pierwszy->wczesniej.empty());
    EXPECT_EQ(pierwszy->biezacaCzesc, zl("50"));
}

} // namespace
