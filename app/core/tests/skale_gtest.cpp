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
        for (char c = 'a'; c <= 'l'; ++c)
            st += std::string(", st_") + c + " DECIMAL(6,2)";
        std::string akt;
        for (char c = 'a'; c <= 'l'; ++c)
            akt += std::string(", st_") + c + "_akt INTEGER";
        const std::string ddl[] = {
            "CREATE TABLE skala_pit (id INTEGER NOT NULL PRIMARY KEY, od_roku INTEGER, doch_do1 DECIMAL(12,2),"
            " procent1 DECIMAL(6,2), doch_do2 DECIMAL(12,2), procent2 DECIMAL(6,2), doch_do3 DECIMAL(12,2),"
            " procent3 DECIMAL(6,2), doch_do4 DECIMAL(12,2), procent4 DECIMAL(6,2), doch_do5 DECIMAL(12,2),"
            " procent5 DECIMAL(6,2), liniowa DECIMAL(6,2), wolna INTEGER)",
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
        for (const char *t : {"skala_pit", "skala_rycz", "skala_vat", "skala_zdr", "skala_zdr_rycz"}) {
            conn.execute(std::string("CREATE GENERATOR ") + t + "_id_gen");
            conn.execute(std::string("CREATE TRIGGER bi_") + t + " FOR " + t
                         + " BEFORE INSERT AS BEGIN IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(" + t
                         + "_id_gen, 1); END");
        }
    }
    void zasiej()
    {
        vdb::Transaction t(conn);
        Tdm::zapisz_pit(t);
        Tdm::zapisz_rycz(t);
        Tdm::zapisz_vat(t);
        Tdm::zapisz_zdr(t);
        t.commit();
    }
    static Money m(int64_t setne) { return Money::fromRaw(setne * 100); }
};

TEST_F(SkaleTest, DefaultsAreWrittenOnceAndApplyToEveryYear)
{
    zasiej();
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
    conn.execute("INSERT INTO skala_vat (od_roku, vat_a) VALUES (2025, 25)");
    EXPECT_EQ(Tdm::get_stawki_vat(conn, 2024)[0], m(2300));
    EXPECT_EQ(Tdm::get_stawki_vat(conn, 2026)[0], m(2500));
}

TEST_F(SkaleTest, ActiveLumpSumRatesAreFilledUpToSeven)
{
    zasiej();
    // No choice of the firm: 17, 15, 14, 12, 8.5, 5.5 and 3 of the row of 2022.
    EXPECT_EQ(Tdm::get_rycz_akt(conn, 2024), (aaktywne{1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(Tdm::get_rycz_akt(conn, 2021), (aaktywne{1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}));
    conn.execute("INSERT INTO stawki_rycz_akt (id, od_roku, st_a_akt, st_b_akt, st_c_akt, st_d_akt, st_e_akt,"
                 " st_f_akt, st_g_akt, st_h_akt, st_i_akt, st_j_akt, st_k_akt, st_l_akt)"
                 " VALUES (1, 2024, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1)");
    EXPECT_EQ(Tdm::get_rycz_akt(conn, 2024), (aaktywne{1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1}));
    const astawkirycz s = Tdm::get_stawki_rycz(conn, conn, 2024);
    EXPECT_EQ(s, (astawkirycz{m(1700), m(1500), m(1400), m(1250), m(1200), m(1000), m(0)}));
}

TEST_F(SkaleTest, EachYearIsOfferedTheLumpSumRatesOfItsOwnAct)
{
    zasiej();
    struct Przypadek { int rok; astawkirycz stawki; };
    const Przypadek tabela[] = {
        {2018, {m(1700), m(1500), m(1400), m(1250), m(850), m(550), m(300)}},
        {2019, {m(2000), m(1700), m(1000), m(850), m(550), m(300), m(200)}},
        {2020, {m(2000), m(1700), m(1000), m(850), m(550), m(300), m(200)}},
        {2021, {m(1700), m(1500), m(1000), m(850), m(550), m(300), m(200)}},
        // Out of the box a trading firm has 3 % and production 5.5 %.
        {2023, {m(1700), m(1500), m(1400), m(1200), m(850), m(550), m(300)}},
        {2024, {m(1700), m(1500), m(1400), m(1200), m(850), m(550), m(300)}},
    };
    for (const Przypadek &p : tabela)
        EXPECT_EQ(Tdm::get_stawki_rycz(conn, conn, p.rok), p.stawki) << p.rok;
    // Up to 2021 the firm chooses too: 12.5 % (h) in place of 15 % (b). The
    // choice does not carry into 2022, whose row has other rates in its places.
    conn.execute("INSERT INTO stawki_rycz_akt (id, od_roku, st_a_akt, st_b_akt, st_c_akt, st_d_akt, st_e_akt,"
                 " st_f_akt, st_g_akt, st_h_akt, st_i_akt, st_j_akt, st_k_akt, st_l_akt)"
                 " VALUES (2, 2021, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0)");
    EXPECT_EQ(Tdm::get_stawki_rycz(conn, conn, 2021),
              (astawkirycz{m(1700), m(1000), m(850), m(550), m(300), m(200), m(1250)}));
    EXPECT_EQ(Tdm::get_stawki_rycz(conn, conn, 2023)[6], m(300));
    // From 2022 the firm's flags reach the three lowest rates.
    conn.execute("INSERT INTO stawki_rycz_akt (id, od_roku, st_a_akt, st_b_akt, st_c_akt, st_d_akt, st_e_akt,"
                 " st_f_akt, st_g_akt, st_h_akt, st_i_akt, st_j_akt, st_k_akt, st_l_akt)"
                 " VALUES (1, 2022, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0)");
    EXPECT_EQ(Tdm::get_stawki_rycz(conn, conn, 2023),
              (astawkirycz{m(1400), m(1200), m(1000), m(850), m(550), m(300), m(200)}));
    // A year the operator set keeps its own row.
    conn.execute("DELETE FROM skala_rycz WHERE od_roku=2021");
    conn.execute("INSERT INTO skala_rycz (od_roku, st_a) VALUES (2021, 16)");
    zasiej();
    EXPECT_EQ(Tdm::get_stawki_rycz(conn, conn, 2021)[0], m(1600));
}

TEST(KwotaZmniejszajaca, MinusAndBackAndZeroRateRefused)
{
    const Money doch = Money::fromUnits(30000);
    const Money proc = Money::fromUnits(12);
    EXPECT_EQ(Tdm::kwota_zmniejszajaca(doch, proc), Money::fromUnits(3600));
    QString blad;
    const auto d = Tdm::doch_do1_z_kwoty(Money::fromUnits(3600), proc, &blad);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(*d, doch);
    EXPECT_FALSE(Tdm::doch_do1_z_kwoty(Money::fromUnits(3600), Money(), &blad).has_value());
    EXPECT_EQ(blad, QStringLiteral("Stawka podatku w pierwszym progu nie może wynosić 0 przy kwocie zmniejszającej."));
}

} // namespace
