/*
 * Checks the read-only queries of Tdm against a small hand-made schema: company data, the kind of
 * PIT settlement, and the deduction share counted from the sales register. The fixture creates the
 * three tables empty, each test inserts the rows it needs, and the results come back in dmod.firma
 * or in a refekt. Two of the queries are static and need only the connection and a year;
 * get_dane_firmy fills the fixture's own Tdm.
 */
#include "tdm.h"

#include <vimo/db/testing/dbtest.h>

using namespace vimo;
namespace vdb = vimo::db;

namespace {

class OdczytyTest : public vdb::testing::DatabaseTest
{
protected:
    void SetUp() override
    {
        conn.execute("CREATE TABLE firma (id INTEGER NOT NULL PRIMARY KEY, od_r INTEGER, osf CHAR(1),"
                     " ryczalt CHAR(1), vat3 CHAR(1), vue_3 CHAR(1), v27_3 CHAR(1), nazwa VARCHAR(60),"
                     " imie VARCHAR(30), nazwisko VARCHAR(40), data_ur DATE, regon VARCHAR(15), id_us INTEGER,"
                     " miasto VARCHAR(40), konto VARCHAR(40), mikrorach VARCHAR(40), nazwa_b VARCHAR(50),"
                     " adres_b VARCHAR(50), woj VARCHAR(30), powiat VARCHAR(40), gmina VARCHAR(40),"
                     " ulica VARCHAR(40), nr_d VARCHAR(10), nr_l VARCHAR(10), kod_p VARCHAR(10),"
                     " poczta VARCHAR(40), email VARCHAR(50))");
        conn.execute("CREATE TABLE urz_sk (id INTEGER NOT NULL PRIMARY KEY, nazwa VARCHAR(60), nr_ident INTEGER,"
                     " adres VARCHAR(60), konto VARCHAR(40), konto_pit VARCHAR(40), skasowany CHAR(1))");
        conn.execute("CREATE TABLE rej (id INTEGER NOT NULL PRIMARY KEY, data_rej DATE, typ_rej CHAR(1),"
                     " war_rej INTEGER, skasowany CHAR(1), uwagi VARCHAR(30), netto_Vzw DECIMAL(12,2),"
                     " netto_Vptk DECIMAL(12,2), netto_V0 DECIMAL(12,2), netto_c DECIMAL(12,2),"
                     " netto_b DECIMAL(12,2), netto_a DECIMAL(12,2), netto_VwUE DECIMAL(12,2),"
                     " netto_Vexp DECIMAL(12,2), netto_Vpjn DECIMAL(12,2))");
    }
    Tdm dmod;
};

// A row of firma holds from its od_r until a later row takes over. Asked for 2022, the rows of
// 2019 and 2023 must give the 2019 one; asked for 2024, the 2023 one, which is why get_rozl_pit
// answers differently for the two years.
TEST_F(OdczytyTest, FirmDataOfTheYearFromTheValidRow)
{
    conn.execute("INSERT INTO firma (id, od_r, osf, ryczalt, vat3, nazwa, imie, nazwisko, id_us) "
                 "VALUES (1, 2019, 'T', 'N', 'T', 'Sklep', 'Jan', 'Nowak', 1811)");
    conn.execute("INSERT INTO firma (id, od_r, osf, ryczalt, vat3, nazwa, id_us) "
                 "VALUES (2, 2023, 'N', 'T', 'N', 'Spółka', 1811)");
    // The office is matched by nr_ident, 1811 as in id_us, and not by its id, which is 1 here. The
    // insert names no columns, so its values depend on the column order in SetUp.
    conn.execute("INSERT INTO urz_sk VALUES (1, 'URZĄD SKARBOWY W ŁAŃCUCIE', 1811, '', '', '', 'N')");
    // One test database holds both firma and urz_sk, so the same connection serves for both
    // arguments.
    ASSERT_TRUE(dmod.get_dane_firmy(conn, conn, 2022).ok);
    EXPECT_EQ(dmod.firma.rodzaj, 2);
    EXPECT_EQ(dmod.firma.nazwaf_1_2, QStringLiteral("Jan Nowak"));
    EXPECT_FALSE(dmod.firma.vat1m);
    EXPECT_FALSE(dmod.firma.vue1m);   // empty vue_3 follows vat3
    EXPECT_TRUE(dmod.firma.zas_og);
    EXPECT_EQ(dmod.firma.urz_sk, QStringLiteral("URZĄD SKARBOWY W ŁAŃCUCIE"));
    EXPECT_TRUE(Tdm::get_rozl_pit(conn, 2022));
    EXPECT_FALSE(Tdm::get_rozl_pit(conn, 2024));
}

TEST_F(OdczytyTest, DeductionStructureOfThePreviousYear)
{
    // Despite its name, all is the taxed amount put in netto_a, not the total. The share is all /
    // (zw + all): 975 / (25 + 975) = 97.5 %.
    struct Przypadek { const char *zw; const char *all; bool ok; int p; const char *why; };
    const Przypadek przypadki[] = {
        {"25", "975", true, 100, "97.5 % rounds up to 98, reported as 100"},
        {"990", "10", true, 0, "1 % is reported as 0"},
        {"500", "500", true, 50, "half"},
        {"0", "0", false, 0, "no sales"},
        {"2.02", "97.98", true, 100, "97.98 % rounds up to 98"},
        {"2.98", "97.02", true, 100, "97.02 % rounds up to 98, reported as 100"},
        {"3.00", "97.00", true, 97, "97 %"},
        {"97.99", "2.01", true, 3, "2.01 % rounds up to 3"},
        {"98.00", "2.00", true, 0, "2 % is reported as 0"},
        // Exempt sales corrected below zero against a whole of a grosz: a
        // share of billions of per cent, all of it taxed.
        {"-9999999.00", "9999999.01", true, 100, "a share past what an int holds"},
    };
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.why);
        // Every case reuses id 1, and a row left behind would also add to the next sum.
        conn.execute("DELETE FROM rej");
        conn.execute("INSERT INTO rej (id, data_rej, typ_rej, war_rej, skasowany, uwagi, netto_Vzw, netto_Vptk,"
                     " netto_V0, netto_c, netto_b, netto_a, netto_VwUE, netto_Vexp, netto_Vpjn) VALUES (1,"
                     " '2023-05-01', 'S', 0, 'N', '', CAST(:x_zw AS DECIMAL(12,2)), 0, 0, 0, 0,"
                     " CAST(:x_a AS DECIMAL(12,2)), 0, 0, 0)",
                     vdb::Params{{"x_zw", c.zw}, {"x_a", c.all}});
        // The year passed is the one the share is for; the sales are read from the year before,
        // hence the 2023 dates.
        const refekt r = Tdm::get_strukture(conn, 2024);
        EXPECT_EQ(r.ok, c.ok);
        if (c.ok) {
            // On success the id field carries the percentage; on failure only the text has a
            // meaning here.
            EXPECT_EQ(r.id, c.p);
        } else {
            EXPECT_EQ(r.text, QStringLiteral("Sprzedaż wynikająca z rejestru za poprzedni rok jest zerowa"));
        }
    }
}

// Rows with an empty rate column, remark or deletion mark still count; a
// row marked STRU in its remarks and a deleted one do not.
TEST_F(OdczytyTest, DeductionStructureCountsRowsWithEmptyColumns)
{
    conn.execute("INSERT INTO rej (id, data_rej, typ_rej, war_rej, skasowany, uwagi, netto_Vzw, netto_a)"
                 " VALUES (1, '2023-02-01', 'S', 0, NULL, NULL, 300, NULL)");
    conn.execute("INSERT INTO rej (id, data_rej, typ_rej, war_rej, skasowany, uwagi, netto_a)"
                 " VALUES (2, '2023-03-01', 'S', 0, 'N', NULL, 700)");
    conn.execute("INSERT INTO rej (id, data_rej, typ_rej, war_rej, skasowany, uwagi, netto_Vzw, netto_a)"
                 " VALUES (3, '2023-04-01', 'S', 0, 'N', 'stru 2022', 0, 5000)");
    conn.execute("INSERT INTO rej (id, data_rej, typ_rej, war_rej, skasowany, uwagi, netto_Vzw, netto_a)"
                 " VALUES (4, '2023-05-01', 'S', 0, 'T', '', 0, 5000)");
    const refekt r = Tdm::get_strukture(conn, 2024);
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    // 700 / (300 + 700) = 70 %. Losing the first row would give 100, losing the second 0, and
    // counting either 5000 row would raise the share to 95 % or more.
    EXPECT_EQ(r.id, 70);
}

} // namespace
