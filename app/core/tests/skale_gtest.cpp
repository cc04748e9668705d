/*
 * Checks the yearly scales that Tdm keeps for income tax, lump-sum tax, VAT and the health
 * contribution. The fixture creates empty tables, zasiej() and the local siej lambda have Tdm seed
 * them, and the tests read them back through Tdm's getters or plain SQL. A scale row serves its
 * own od_roku and the following years until a later row takes over, so several cases ask for a
 * year that has no row. Seeding runs more than once in a test because it has to leave stored years
 * as they are. The plain TESTs use no database and check pure calculations.
 */
#include "tdm.h"

#include <vimo/db/testing/dbtest.h>

using namespace vimo;
namespace vdb = vimo::db;

namespace {

class SkaleTest : public vdb::testing::DatabaseTest
{
protected:
    void SetUp() override
    {
        std::string st;
        // Builds ", st_a DECIMAL(6,2)" up to ", st_l DECIMAL(6,2)", twelve columns. The leading
        // comma lets the text follow od_roku directly in the CREATE TABLE below.
        for (char c = 'a'; c <= 'l'; ++c)
            st += std::string(", st_") + c + " DECIMAL(6,2)";
        std::string akt;
        for (char c = 'a'; c <= 'l'; ++c)
            akt += std::string(", st_") + c + "_akt INTEGER";
        const std::string ddl[] = {
            "CREATE TABLE skala_pit (id INTEGER NOT NULL PRIMARY KEY, od_roku INTEGER, doch_do1 DECIMAL(12,2),"
            " procent1 DECIMAL(6,2), doch_do2 DECIMAL(12,2), procent2 DECIMAL(6,2), doch_do3 DECIMAL(12,2),"
            " procent3 DECIMAL(6,2), doch_do4 DECIMAL(12,2), procent4 DECIMAL(6,2), doch_do5 DECIMAL(12,2),"
            " procent5 DECIMAL(6,2), liniowa DECIMAL(6,2), wolna INTEGER, od_mc INTEGER, lim_zdr DECIMAL(12,2))",
            "CREATE TABLE skala_rycz (id INTEGER NOT NULL PRIMARY KEY, od_roku INTEGER" + st + ")",
            "CREATE TABLE skala_vat (id INTEGER NOT NULL PRIMARY KEY, od_roku INTEGER, vat_a DECIMAL(6,2),"
            " vat_b DECIMAL(6,2), vat_c DECIMAL(6,2), vat_d DECIMAL(6,2), vat_e DECIMAL(6,2))",
            "CREATE TABLE skala_zdr (id INTEGER NOT NULL PRIMARY KEY, od_roku INTEGER, wg_linio DECIMAL(5,2),"
            " wg_skali DECIMAL(5,2), min_linio DECIMAL(8,2), min_skali DECIMAL(8,2))",
            "CREATE TABLE skala_zdr_rycz (id INTEGER NOT NULL PRIMARY KEY, od_roku INTEGER,"
            " przych_do1 DECIMAL(12,2), kwota1 DECIMAL(12,2), przych_do2 DECIMAL(12,2), kwota2 DECIMAL(12,2),"
            " przych_do3 DECIMAL(12,2), kwota3 DECIMAL(12,2), przych_do4 DECIMAL(12,2), kwota4 DECIMAL(12,2),"
            " przych_do5 DECIMAL(12,2), kwota5 DECIMAL(12,2))",
            "CREATE TABLE stawki_rycz_akt (id INTEGER NOT NULL PRIMARY KEY, od_roku INTEGER" + akt + ")",
        };
        for (const auto &s : ddl)
            conn.execute(s);
        // stawki_rycz_akt is not in this list and gets no generator, so a test that inserts into
        // it must give the id itself. In the five tables named here a missing id is filled by the
        // trigger.
        for (const char *t : {"skala_pit", "skala_rycz", "skala_vat", "skala_zdr", "skala_zdr_rycz"}) {
            conn.execute(std::string("CREATE GENERATOR ") + t + "_id_gen");
            conn.execute(std::string("CREATE TRIGGER bi_") + t + " FOR " + t
                         + " BEFORE INSERT AS BEGIN IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(" + t
                         + "_id_gen, 1); END");
        }
    }
    // Seeds all defaults in one committed transaction. The four calls fill five tables:
    // skala_zdr_rycz gets its rows here too, without a call of its own. It can be called again at
    // any point of a test.
    void zasiej()
    {
        vdb::Transaction t(conn);
        Tdm::zapisz_pit(t);
        Tdm::zapisz_rycz(t);
        Tdm::zapisz_vat(t);
        Tdm::zapisz_zdr(t);
        t.commit();
    }
    // Takes hundredths, while the raw unit of Money is a ten-thousandth, hence the factor of 100:
    // m(2300) becomes raw 230000, which is 23.00.
    static Money m(int64_t setne) { return Money::fromRaw(setne * 100); }
};

TEST_F(SkaleTest, DefaultsAreWrittenOnceAndApplyToEveryYear)
{
    zasiej();
    // The second run meets the rows of the first. If it inserted again, the triggers would hand
    // out fresh ids without complaint and skala_rycz would hold 8 rows instead of 4.
    zasiej();
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM skala_pit").toInt(), 1);
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM skala_rycz").toInt(), 4);
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM skala_zdr").toInt(), 2);
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM skala_zdr_rycz").toInt(), 2);
    EXPECT_EQ(conn.queryValue("SELECT kwota3 FROM skala_zdr_rycz WHERE od_roku=2023").toMoney(), m(112848));
    const astawkivat v = Tdm::get_stawki_vat(conn, 2024);
    EXPECT_EQ(v[0], m(2300));
    EXPECT_EQ(v[1], m(800));
    EXPECT_EQ(v[2], m(500));
    // Starts a new VAT row in 2025. The year 2024 lies before it and keeps 23 %, while 2026 has no
    // row of its own and takes the 25 % of 2025.
    conn.execute("INSERT INTO skala_vat (od_roku, vat_a) VALUES (2025, 25)");
    EXPECT_EQ(Tdm::get_stawki_vat(conn, 2024)[0], m(2300));
    EXPECT_EQ(Tdm::get_stawki_vat(conn, 2026)[0], m(2500));
}

TEST_F(SkaleTest, ActiveLumpSumRatesAreFilledUpToSeven)
{
    zasiej();
    // No choice of the firm: 17, 15, 14, 12, 8.5, 5.5 and 3 of the row of 2022.
    EXPECT_EQ(Tdm::get_rycz_akt(conn, 2024), (aaktywne{1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0}));
    // The row for 2021 has its rates in other places than the one for 2022, so the default choice
    // is simply the first seven columns, a to g.
    EXPECT_EQ(Tdm::get_rycz_akt(conn, 2021), (aaktywne{1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}));
    conn.execute("INSERT INTO stawki_rycz_akt (id, od_roku, st_a_akt, st_b_akt, st_c_akt, st_d_akt, st_e_akt,"
                 " st_f_akt, st_g_akt, st_h_akt, st_i_akt, st_j_akt, st_k_akt, st_l_akt)"
                 " VALUES (1, 2024, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1)");
    // The firm chose only b and l. The five missing flags are filled from the left, a, c, d, e and
    // f, which makes seven, so g stays 0 although the default choice has it.
    EXPECT_EQ(Tdm::get_rycz_akt(conn, 2024), (aaktywne{1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1}));
    // Both connection arguments are conn, because the fixture keeps the scales and the firm's
    // choices in one database.
    const astawkirycz s = Tdm::get_stawki_rycz(conn, conn, 2024);
    // The seven rates follow the order of the active columns. The last is 0 because l is active
    // but has no rate in this row.
    EXPECT_EQ(s, (astawkirycz{m(1700), m(1500), m(1400), m(1250), m(1200), m(1000), m(0)}));
}

TEST_F(SkaleTest, EachYearIsOfferedTheLumpSumRatesOfItsOwnAct)
{
    zasiej();
    struct Przypadek { int rok; astawkirycz stawki; };
    const Przypadek tabela[] = {
        // Before 2019 the rates of 2019 held already (the default row of
        // year 0 holds today's): 20, 17, 10, 8.5, 5.5, 3 and 2.
        {2005, {m(2000), m(1700), m(1000), m(850), m(550), m(300), m(200)}},
        {2018, {m(2000), m(1700), m(1000), m(850), m(550), m(300), m(200)}},
        {2019, {m(2000), m(1700), m(1000), m(850), m(550), m(300), m(200)}},
        {2020, {m(2000), m(1700), m(1000), m(850), m(550), m(300), m(200)}},
        {2021, {m(1700), m(1500), m(1000), m(850), m(550), m(300), m(200)}},
        // Out of the box a trading firm has 3 % and production 5.5 %.
        {2023, {m(1700), m(1500), m(1400), m(1200), m(850), m(550), m(300)}},
        {2024, {m(1700), m(1500), m(1400), m(1200), m(850), m(550), m(300)}},
    };
    // Must run before the inserts below: with stawki_rycz_akt still empty, each year shows its
    // default choice.
    for (const Przypadek &p : tabela)
        EXPECT_EQ(Tdm::get_stawki_rycz(conn, conn, p.rok), p.stawki) << p.rok;
    // Up to 2021 the firm chooses too: 12.5 % (h) in place of 15 % (b). The
    // choice does not carry into 2022, whose row has other rates in its places.
    conn.execute("INSERT INTO stawki_rycz_akt (id, od_roku, st_a_akt, st_b_akt, st_c_akt, st_d_akt, st_e_akt,"
                 " st_f_akt, st_g_akt, st_h_akt, st_i_akt, st_j_akt, st_k_akt, st_l_akt)"
                 " VALUES (2, 2021, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0)");
    // Exactly seven flags are set, so nothing is filled up. Leaving out b moves the rates of c to
    // g one place forward, and the 12.5 % of h comes last, since the order is that of the columns
    // and not of size.
    EXPECT_EQ(Tdm::get_stawki_rycz(conn, conn, 2021),
              (astawkirycz{m(1700), m(1000), m(850), m(550), m(300), m(200), m(1250)}));
    EXPECT_EQ(Tdm::get_stawki_rycz(conn, conn, 2023)[6], m(300));
    // From 2022 the firm's flags reach the three lowest rates.
    conn.execute("INSERT INTO stawki_rycz_akt (id, od_roku, st_a_akt, st_b_akt, st_c_akt, st_d_akt, st_e_akt,"
                 " st_f_akt, st_g_akt, st_h_akt, st_i_akt, st_j_akt, st_k_akt, st_l_akt)"
                 " VALUES (1, 2022, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0)");
    // The flags c and e to j pick 14, 12, 10, 8.5, 5.5, 3 and 2. The choice was saved for 2022 and
    // is read for 2023, so it carries forward as long as the scale row stays the same.
    EXPECT_EQ(Tdm::get_stawki_rycz(conn, conn, 2023),
              (astawkirycz{m(1400), m(1200), m(1000), m(850), m(550), m(300), m(200)}));
    // A year the operator set keeps its own row.
    conn.execute("DELETE FROM skala_rycz WHERE od_roku=2021");
    // Replaces the seeded row deleted just before, so that 2021 has a single row. The next
    // zasiej() must take the year as present and leave the 16 % alone.
    conn.execute("INSERT INTO skala_rycz (od_roku, st_a) VALUES (2021, 16)");
    zasiej();
    EXPECT_EQ(Tdm::get_stawki_rycz(conn, conn, 2021)[0], m(1600));
    // So does an earlier year saved by the operator, and the years after it.
    conn.execute("INSERT INTO skala_rycz (od_roku, st_a) VALUES (2015, 19)");
    EXPECT_EQ(Tdm::get_stawki_rycz(conn, conn, 2016)[0], m(1900));
    // 2014 lies before the operator's row of 2015, so it still falls back to the rates of 2019,
    // with 20 % in the first place.
    EXPECT_EQ(Tdm::get_stawki_rycz(conn, conn, 2014)[0], m(2000));
}

// The health contribution deducted from the tax 2019-2021: 7.75 % of the
// base announced for the year (75 % of the previous fourth quarter's
// average wage), a month.
TEST(SkaleZdrowotnej, DeductibleHealthPartOfEachYear)
{
    struct Przypadek { int rok; const char *kwota; };
    // The years 2018 and 2022 stand on either side of the range and give a plain 0, not an error.
    const Przypadek tabela[] = {
        {2018, "0"}, {2019, "294.78"}, {2020, "312.02"}, {2021, "328.78"}, {2022, "0"},
    };
    for (const Przypadek &p : tabela)
        EXPECT_EQ(Tdm::zdrowotna_od_podatku_mc(p.rok), *Money::parse(p.kwota)) << p.rok;
}

// The rules in force from 2019: one row per year, two for 2022 (from
// January and from June), each read back as the statute gives it; the
// defaults of year 0 stay for what comes before.
TEST_F(SkaleTest, TheYearsRulesAreSeededOnceBesideTheDefaults)
{
    zasiej();
    // Each call commits its own transaction, so the second call works against rows that are
    // already stored.
    const auto siej = [&] {
        vdb::Transaction t(conn);
        Tdm::zapisz_skale_lat(t);
        t.commit();
    };
    siej();
    siej();
    // One default row of year 0 and the ten rows listed in pit below; the second siej() adds none.
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM skala_pit").toInt(), 11);
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM skala_pit WHERE od_roku=2022").toInt(), 2);
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM skala_pit WHERE od_roku=0").toInt(), 1);
    // Amounts and rates are in hundredths, ready for m(): 55602 is 556.02 and 1800 is 18 %. The
    // field mc is the month from which the row holds, needed because 2019 and 2022 have two rows
    // each.
    struct Pit { int rok; int mc; int64_t minus; int64_t prog; int64_t stawka; int wolna; int64_t limit; };
    const Pit pit[] = {
        {2019, 1, 55602, 8552800, 1800, 1, 0},   {2019, 10, 52512, 8552800, 1700, 1, 0},
        {2020, 1, 52512, 8552800, 1700, 1, 0},   {2021, 1, 52512, 8552800, 1700, 1, 0},
        {2022, 1, 510000, 12000000, 1700, 0, 0}, {2022, 6, 360000, 12000000, 1200, 0, 870000},
        {2023, 1, 360000, 12000000, 1200, 0, 1020000}, {2024, 1, 360000, 12000000, 1200, 0, 1160000},
        {2025, 1, 360000, 12000000, 1200, 0, 1290000}, {2026, 1, 360000, 12000000, 1200, 0, 1410000},
    };
    for (const Pit &p : pit) {
        const vdb::QueryResult r = conn.query("SELECT * FROM skala_pit WHERE od_roku=:r AND od_mc=:m",
                                              vdb::Params{{"r", p.rok}, {"m", p.mc}});
        ASSERT_EQ(r.size(), 1u) << p.rok << "/" << p.mc;
        // doch_do1 is checked through the amount it yields, as the column has only two decimals.
        // No such income gives exactly 525.12 at 17 %: 3088.94 gives 525.1198, so the result has
        // to be rounded.
        EXPECT_EQ(Tdm::kwota_zmniejszajaca(r.at(0, "doch_do1").toMoney(), r.at(0, "procent2").toMoney()), m(p.minus))
            << p.rok;
        EXPECT_EQ(r.at(0, "doch_do2").toMoney(), m(p.prog)) << p.rok;
        EXPECT_EQ(r.at(0, "procent2").toMoney(), m(p.stawka)) << p.rok;
        EXPECT_EQ(r.at(0, "procent3").toMoney(), m(3200)) << p.rok;
        EXPECT_EQ(r.at(0, "liniowa").toMoney(), m(1900)) << p.rok;
        EXPECT_EQ(r.at(0, "wolna").toInt(), p.wolna) << p.rok;
        EXPECT_EQ(r.at(0, "lim_zdr").toMoney(), m(p.limit)) << p.rok;
    }
    struct Zdr { int rok; int64_t minimum; int64_t k1, k2, k3; };
    const Zdr zdr[] = {{2022, 27090, 33594, 55989, 100781}, {2023, 31410, 37616, 62693, 112848},
                       {2024, 38178, 41946, 69911, 125839}, {2025, 31496, 46166, 76943, 138497},
                       {2026, 43254, 49835, 83058, 149504}};
    for (const Zdr &z : zdr) {
        const vdb::Params p{{"r", z.rok}};
        const vdb::QueryResult a = conn.query("SELECT * FROM skala_zdr WHERE od_roku=:r", p);
        ASSERT_EQ(a.size(), 1u) << z.rok;
        EXPECT_EQ(a.at(0, "wg_skali").toMoney(), m(900));
        EXPECT_EQ(a.at(0, "wg_linio").toMoney(), m(490));
        EXPECT_EQ(a.at(0, "min_skali").toMoney(), m(z.minimum)) << z.rok;
        EXPECT_EQ(a.at(0, "min_linio").toMoney(), m(z.minimum)) << z.rok;
        const vdb::QueryResult b = conn.query("SELECT * FROM skala_zdr_rycz WHERE od_roku=:r", p);
        // zasiej() had already stored a skala_zdr_rycz row for 2023, so one row here also shows
        // that siej() did not add another beside it.
        ASSERT_EQ(b.size(), 1u) << z.rok;
        EXPECT_EQ(b.at(0, "przych_do1").toMoney(), m(6000000));
        EXPECT_EQ(b.at(0, "przych_do2").toMoney(), m(30000000));
        EXPECT_EQ(b.at(0, "kwota1").toMoney(), m(z.k1)) << z.rok;
        EXPECT_EQ(b.at(0, "kwota2").toMoney(), m(z.k2)) << z.rok;
        EXPECT_EQ(b.at(0, "kwota3").toMoney(), m(z.k3)) << z.rok;
    }
    // A year the operator already set keeps its rows, and gets no second.
    conn.execute("DELETE FROM skala_pit WHERE od_roku=2025");
    // This row leaves od_mc NULL. A plain match on year and month would miss it and add a second
    // row, so the count of 1 below shows that the year alone is enough.
    conn.execute("INSERT INTO skala_pit (od_roku, liniowa) VALUES (2025, 18)");
    conn.execute("UPDATE skala_zdr SET min_skali=400 WHERE od_roku=2026");
    siej();
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM skala_pit WHERE od_roku=2025").toInt(), 1);
    // Only the value was changed here, not the row's year. The 400.00 must survive siej(), whose
    // own value for 2026 is 432.54.
    EXPECT_EQ(conn.queryValue("SELECT min_skali FROM skala_zdr WHERE od_roku=2026").toMoney(), m(40000));
}

TEST(KwotaZmniejszajaca, MinusAndBackAndZeroRateRefused)
{
    const Money doch = Money::fromUnits(30000);
    const Money proc = Money::fromUnits(12);
    EXPECT_EQ(Tdm::kwota_zmniejszajaca(doch, proc), Money::fromUnits(3600));
    QString blad;
    // The inverse of the call above: 30000 at 12 % gives 3600, and 3600 divided by 12 % must give
    // 30000 again.
    const auto d = Tdm::doch_do1_z_kwoty(Money::fromUnits(3600), proc, &blad);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(*d, doch);
    // With a rate of 0 no income could yield 3600, so the result is empty and the reason goes to
    // blad.
    EXPECT_FALSE(Tdm::doch_do1_z_kwoty(Money::fromUnits(3600), Money(), &blad).has_value());
    EXPECT_EQ(blad, QStringLiteral("Stawka podatku w pierwszym progu nie może wynosić 0 przy kwocie zmniejszającej."));
}

// An amount the editor takes at a rate it takes may give an income past the
// column of doch_do1, or past 64 bits: refused with its reason, never cut to
// another income; within the column it is exact.
TEST(KwotaZmniejszajaca, AnIncomePastItsColumnIsRefusedNeverCut)
{
    // The income is minus * 100 / procent, and nullptr in doch marks a refusal. 100000 at 0.001 %
    // gives 10000000000.00, just above the 9999999999.99 that twelve digits with two decimals can
    // hold, while 99999.99 gives 9999999000 and fits. The negative case shows that the limit holds
    // on both sides of zero.
    const struct { const char *minus, *procent, *doch; } tabela[] = {
        {"999999999999", "0.0001", nullptr}, // 10^22 ten-thousandths: past 64 bits
        {"100000", "0.001", nullptr},         // 10 000 000 000,00
        {"-100000", "0.001", nullptr},
        {"99999.99", "0.001", "9999999000"},
        {"3600", "0.0001", "3600000000"},
    };
    for (const auto &w : tabela) {
        SCOPED_TRACE(w.minus);
        QString blad;
        const auto d = Tdm::doch_do1_z_kwoty(*Money::parse(w.minus), *Money::parse(w.procent), &blad);
        if (!w.doch) {
            EXPECT_FALSE(d.has_value()) << (d ? d->toString(2) : std::string());
            EXPECT_EQ(blad, QStringLiteral("Kwota zmniejszająca jest zbyt duża przy stawce podatku w pierwszym progu."));
        } else {
            ASSERT_TRUE(d.has_value()) << blad.toStdString();
            EXPECT_EQ(*d, *Money::parse(w.doch));
        }
    }
}

} // namespace
