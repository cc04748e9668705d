/*
 * Checks the figures of the tax summary: its headings, the VAT of a period, and the income and
 * lump-sum tax of a partner. The cases on Baza fill the tables with a few rows and ask the reading
 * functions for one period, so each expected amount can be worked out from the inserted lines. A
 * period without a matching row has to come back as no value and not as zero.
 */
#include "zest_pdt.h"

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>
#include "kwoty_testowe.h"

using namespace vimo;
using namespace vimo::printing;

namespace {

// The saved computations' tables, as far as the summary reads them.
struct Baza : ::testing::Test
{
    // Has to stay before the connection, which is opened from it and must be closed before the
    // database goes.
    db::testing::TempDatabase baza;
    db::Connection c = baza.connect();

    void SetUp() override
    {
        sql("CREATE TABLE vat7 (rok INTEGER, typ_m_k INTEGER, mc_kw INTEGER, cel INTEGER, status INTEGER,"
            " e_wplata DECIMAL(12,2), e_do_zwr DECIMAL(12,2), e_do_przen DECIMAL(12,2))");
        sql("CREATE TABLE pit5 (id_wsp INTEGER, rok INTEGER, typ_m_k INTEGER, typ_s_l INTEGER, mc_kw INTEGER,"
            " cel INTEGER, status INTEGER, doch_s DECIMAL(12,2), zal DECIMAL(12,2), podat_po DECIMAL(12,2))");
        sql("CREATE TABLE pit_rycz (id_wsp INTEGER, rok INTEGER, typ_m_k INTEGER, mc_kw INTEGER,"
            " podatek DECIMAL(12,2), dozap DECIMAL(12,2))");
    }
    // Each statement is committed in a transaction of its own, so the tables exist before the
    // inserts and the rows are there for the reading function.
    void sql(const std::string &t)
    {
        db::Transaction tr(c);
        tr.execute(t);
        tr.commit();
    }
};

} // namespace

TEST(InformacjePodatkowe, HeadingsAndAmounts)
{
    EXPECT_EQ(naglowekVat(2024, 3, true), QStringLiteral("VAT - miesiąc Marzec 2024r."));
    // Without monthly settlement the month is turned into its quarter: May is in the 2nd and
    // December in the 4th.
    EXPECT_EQ(naglowekVat(2024, 5, false), QStringLiteral("VAT - kwartał 2/2024r."));
    EXPECT_EQ(naglowekPit(2024, 12, false), QStringLiteral("Podatek dochod. - kwartał 4/2024r."));
    EXPECT_EQ(kwotaPodatku(zl("1234567.5")), QStringLiteral("1 234 567,50"));
}

TEST_F(Baza, VatOfTheLatestSavedDeclaration)
{
    EXPECT_FALSE(vatOkresu(c, 2024, 3, true));
    sql("INSERT INTO vat7 VALUES (2024, 1, 3, 0, 4, 100, 0, 0)");
    // This correction, with cel 1, wins over the first filing: 150 and not 100 is expected. The
    // row with cel 2 is higher still but is passed over for its status 3.
    sql("INSERT INTO vat7 VALUES (2024, 1, 3, 1, 5, 150, 0, 20)");
    sql("INSERT INTO vat7 VALUES (2024, 1, 3, 2, 3, 999, 0, 0)"); // not saved yet
    const auto v = vatOkresu(c, 2024, 3, true);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->dozap, zl("150"));
    EXPECT_EQ(v->doprzen, zl("20"));
    EXPECT_FALSE(vatOkresu(c, 2024, 3, false)); // quarterly: another kind
}

TEST_F(Baza, IncomeOfThePeriodIsTheDifferenceOfTheCumulatives)
{
    rtyp_pit t;
    t.miesiecznie = true;
    sql("INSERT INTO pit5 VALUES (7, 2024, 1, 1, 1, 0, 1, 1000, 100, 100)");
    // The income is kept as a running total, so February alone is 2500 - 1000 = 1500, while the
    // tax since the start of the year is read as it stands, 250.
    sql("INSERT INTO pit5 VALUES (7, 2024, 1, 1, 2, 0, 1, 2500, 150, 250)");
    const rpit_okresu styczen = pitOgolny(c, 7, 2024, 1, t);
    EXPECT_EQ(*styczen.dochodOkres, zl("1000")); // the first period: its own cumulative
    const rpit_okresu luty = pitOgolny(c, 7, 2024, 2, t);
    EXPECT_EQ(*luty.dochodOkres, zl("1500"));
    EXPECT_EQ(*luty.podatekNarast, zl("250"));
    // There is no row for March, so no value comes back instead of the last one known; the same
    // goes for partner 8, who has no rows at all.
    EXPECT_FALSE(pitOgolny(c, 7, 2024, 3, t).podatekOkres);
    EXPECT_FALSE(pitOgolny(c, 8, 2024, 2, t).dochodNarast);
}

TEST_F(Baza, LumpSumTaxNotCumulativeAddsThePeriods)
{
    sql("INSERT INTO pit_rycz VALUES (7, 2024, 11, 1, 30, 30)");
    sql("INSERT INTO pit_rycz VALUES (7, 2024, 11, 2, 40, 40)");
    const rpit_okresu r = pitRyczalt(c, 7, 2024, 2, true, false);
    EXPECT_EQ(*r.podatekOkres, zl("40"));
    // Here each row holds the tax of its own month, so the total up to February is 30 + 40 = 70.
    EXPECT_EQ(*r.podatekNarast, zl("70"));
    // Only the last argument differs, and the same rows no longer answer the question.
    EXPECT_FALSE(pitRyczalt(c, 7, 2024, 2, true, true).podatekOkres);
}
