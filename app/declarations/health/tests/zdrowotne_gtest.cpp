#include <zdrowotne.h>

#include <bazy_testowe.h>
#include <kwoty_testowe.h>
#include <tdm.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::health;

namespace {

TEST(ZdrowotneOgolne, RateOfTheBaseAtLeastTheMinimum)
{
    struct Przypadek { const char *przychod, *koszty, *zus, *ip, *ik, *wczesniej, *procent, *minimum; const char *zdrowotne; bool min; };
    const Przypadek tabela[] = {
        {"20000", "8000", "2000", "0", "0", "0", "9", "270.90", "900.00", false},
        {"20000", "8000", "2000", "0", "0", "0", "4.9", "270.90", "490.00", false},
        {"1234.57", "0", "0", "0", "0", "0", "9", "0", "111.11", false},         // 111.1113
        {"1234.50", "0", "0", "0", "0", "0", "4.9", "0", "60.49", false},        // 60.4905
        {"1000", "0", "0", "50", "0", "0", "9", "270.90", "270.90", true},       // 94.50: the minimum
        {"5000", "9000", "0", "0", "0", "0", "9", "270.90", "270.90", true},     // a loss: base 0
        {"30000", "0", "0", "0", "0", "25000", "9", "270.90", "450.00", false},  // the earlier months apart
        {"30000", "0", "0", "0", "1000", "40000", "9", "270.90", "270.90", true}, // below them: base 0
    };
    for (const Przypadek &p : tabela) {
        const WejscieOgolne we{zl(p.przychod), zl(p.koszty), zl(p.zus), zl(p.ip), zl(p.ik), zl(p.wczesniej),
                               zl(p.procent), zl(p.minimum)};
        const WynikOgolne w = przeliczOgolne(we);
        EXPECT_EQ(w.zdrowotne, zl(p.zdrowotne)) << p.przychod;
        EXPECT_EQ(w.minimalne, p.min) << p.przychod;
        EXPECT_GE(w.podstawa, Money());
    }
    EXPECT_TRUE(recznieWStyczniu2022(2022, 1));
    EXPECT_FALSE(recznieWStyczniu2022(2023, 1));
    EXPECT_FALSE(recznieWStyczniu2022(2022, 2));
    EXPECT_EQ(proponowanaStyczen2022(), zl("419.92"));
}

TEST(ZdrowotneOgolne, EarlierMonthsIncomesFromTheRowAfterEach)
{
    std::vector<WierszZdrowotnej> w(5);
    for (int i = 0; i < 5; ++i)
        w[size_t(i)].mc = i + 1;
    // Row 2 holds January's cumulative income, row 3 February's and so on.
    w[1].prz_k1 = zl("1500");
    w[1].kosz_k1 = zl("500");
    w[2].prz_k1 = zl("3000");
    w[2].ubezp_spol1 = zl("500");
    w[3].prz_k1 = zl("2000");       // a loss in March
    w[4].prz_k1 = zl("4000");
    w[4].inny_przychod1 = zl("100");
    w[4].inny_koszt1 = zl("600");
    const std::vector<MiesiacDochodu> d = dochodyWczesniejszych(w, 5);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].dochod, zl("1000"));
    EXPECT_EQ(d[1].dochod, zl("1500"));
    EXPECT_EQ(d[2].dochod, Money());
    EXPECT_EQ(d[3].dochod, zl("1000")); // 3500 less the 2500 counted
    EXPECT_TRUE(dochodyWczesniejszych(w, 1).empty());
}

TEST(ZdrowotneOgolne, EarlierMonthsAfterALossCountOnlyTheNewIncome)
{
    std::vector<WierszZdrowotnej> w(4);
    for (int i = 0; i < 4; ++i)
        w[size_t(i)].mc = i + 1;
    w[1].prz_k1 = zl("1000");
    w[2].prz_k1 = zl("800");
    w[3].prz_k1 = zl("1500");
    const std::vector<MiesiacDochodu> d = dochodyWczesniejszych(w, 4);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].dochod, zl("1000"));
    EXPECT_EQ(d[1].dochod, Money());
    EXPECT_EQ(d[2].dochod, zl("500"));
}

TEST(ZdrowotneRycz, BoundsBelongToTheirBracketAndTheLastIsOpen)
{
    ProgiRycz p;
    p.przych_do = {zl("60000"), zl("300000"), zl("999999999"), Money(), Money()};
    p.kwota = {zl("335.94"), zl("559.89"), zl("1007.81"), Money(), Money()};
    struct Przypadek { const char *przychod, *zus, *inne; const char *zdrowotne; int prog; };
    const Przypadek tabela[] = {
        {"0", "0", "0", "335.94", 1},
        {"60000.00", "0", "0", "335.94", 1},
        {"60000.01", "0", "0", "559.89", 2},
        {"61000", "1000", "0", "335.94", 1},
        {"61000", "500", "499.99", "559.89", 2},
        {"300000.00", "0", "0", "559.89", 2},
        {"300000.01", "0", "0", "1007.81", 3},
        {"999999999.01", "0", "0", "1007.81", 3},
        {"100", "500", "0", "335.94", 1},
    };
    for (const Przypadek &c : tabela) {
        const WynikRycz w = przeliczRycz(zl(c.przychod), zl(c.zus), zl(c.inne), p);
        EXPECT_EQ(w.zdrowotne, zl(c.zdrowotne)) << c.przychod;
        EXPECT_EQ(w.prog, c.prog) << c.przychod;
    }
    // Two brackets only: everything above the second bound pays the second.
    ProgiRycz dwa;
    dwa.przych_do = {zl("60000"), zl("300000"), Money(), Money(), Money()};
    dwa.kwota = {zl("1"), zl("2"), Money(), Money(), Money()};
    EXPECT_EQ(przeliczRycz(zl("5000000"), Money(), Money(), dwa).zdrowotne, zl("2"));
}

// A main database with the seeded rates and a firm database with a
// partner, its book and its declarations.
class ZdrowotneBazaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::Transaction t(m);
        Tdm::zapisz_zdr(t);
        Tdm::zapisz_skale_lat(t);
        t.commit();
    }

    int wspolnik(const char *udzial, bool liniowy, bool miesiecznie)
    {
        const int id = int(f.nextId("WSPOLNICY_ID_GEN"));
        f.execute("INSERT INTO wspolnicy (id, nazwisko, imie, udzial, skasowany) VALUES (:a, 'Nowak', 'Jan', :u, 'N')",
                  db::Params{{"a", id}, {"u", zl(udzial)}});
        f.execute("INSERT INTO wsp_pit (id, id_wsp, od_roku, typ, ulga, okres) VALUES (GEN_ID(WSP_PIT_ID_GEN, 1), :a,"
                  " 2000, :t, 'T', :o)",
                  db::Params{{"a", id}, {"t", liniowy ? "T" : "N"}, {"o", miesiecznie ? "T" : "N"}});
        return id;
    }
    void wpisKsiegi(const char *data, const char *przychod, const char *koszt, int coto = 1)
    {
        f.execute("INSERT INTO kpr (id, nr_kpr, data_kpr, coto, sprzedaz, zakup, skasowany)"
                  " VALUES (:id, 1, :d, :c, :s, :z, 'N')",
                  db::Params{{"id", f.nextId("KPR_ID_GEN")}, {"d", data}, {"c", coto}, {"s", zl(przychod)},
                             {"z", zl(koszt)}});
    }
    void pit5(int idwsp, int rok, int typ_m_k, int mc_kw, int cel, const char *zus, int status = 4, int typ_s_l = 1)
    {
        f.execute("INSERT INTO pit5 (id, id_wsp, rok, typ_m_k, typ_s_l, mc_kw, cel, status, zus)"
                  " VALUES (:id, :w, :r, :mk, :sl, :okr, :c, :s, :z)",
                  db::Params{{"id", f.nextId("PIT5_ID_GEN")}, {"w", idwsp}, {"r", rok}, {"mk", typ_m_k}, {"sl", typ_s_l},
                             {"okr", mc_kw}, {"c", cel}, {"s", status}, {"z", zl(zus)}});
    }
    WierszZdrowotnej wiersz(int idwsp, int rok, int mc)
    {
        for (const WierszZdrowotnej &w : wierszeOgolne(f, idwsp, rok))
            if (w.mc == mc)
                return w;
        return {};
    }

    db::testing::TempDatabase glowna{vimo::testing::opcjeBazyGlownej()};
    db::Connection m{glowna.connect()};
    db::testing::TempDatabase firma{vimo::testing::opcjeBazyFirmy()};
    db::Connection f{firma.connect()};
};

TEST_F(ZdrowotneBazaTest, MonthRowsAreCreatedOnlyWhereMissing)
{
    const int w = wspolnik("100", false, true);
    f.execute("INSERT INTO zdrow2 (id_wsp, rok, mc, verpita, typ, zdrowotne) VALUES (:w, 2024, 3, 1, 2, 500)",
              db::Params{{"w", w}});
    f.execute("INSERT INTO zdrow2 (id_wsp, rok, mc, verpita, typ) VALUES (:w, 2024, 7, 1, 2)", db::Params{{"w", w}});
    EXPECT_EQ(utworzMiesiaceOgolne(f, w, 2024, false), 10);
    EXPECT_EQ(utworzMiesiaceOgolne(f, w, 2024, false), 0);
    const std::vector<WierszZdrowotnej> r = wierszeOgolne(f, w, 2024);
    ASSERT_EQ(r.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(r[size_t(i)].mc, i + 1);
    EXPECT_EQ(r[2].zdrowotne, zl("500"));
    EXPECT_EQ(r[0].typ, 2);
    // Another partner's year and the lump sum's table are apart.
    EXPECT_EQ(utworzMiesiaceOgolne(f, w + 1, 2024, true), 12);
    EXPECT_EQ(wierszeOgolne(f, w + 1, 2024)[0].typ, 1);
    f.execute("INSERT INTO zdrow (id_wsp, rok, mc, verpita, typ) VALUES (:w, 2024, 12, 1, 3)", db::Params{{"w", w}});
    EXPECT_EQ(utworzMiesiaceRycz(f, w, 2024), 11);
    EXPECT_EQ(utworzMiesiaceRycz(f, w, 2024), 0);
    EXPECT_EQ(wierszeRycz(f, w, 2024).size(), 12u);
}

TEST_F(ZdrowotneBazaTest, GeneralRowsTakeOverTheLumpSumRowsWithAContribution)
{
    const int w = wspolnik("100", false, true);
    f.execute("INSERT INTO zdrow (id_wsp, rok, mc, verpita, typ, prz_k, kosz_k, ubezp_spol, remanent, zdrowotne, opis)"
              " VALUES (:w, 2024, 1, 1, 3, 1000, 200, 100, 50, 400, 'styczeń')", db::Params{{"w", w}});
    f.execute("INSERT INTO zdrow (id_wsp, rok, mc, verpita, typ, prz_k, kosz_k, zdrowotne)"
              " VALUES (:w, 2024, 2, 1, 3, 500, 600, 381.78)", db::Params{{"w", w}});
    f.execute("INSERT INTO zdrow (id_wsp, rok, mc, verpita, typ, prz_k) VALUES (:w, 2024, 3, 1, 3, 700)",
              db::Params{{"w", w}});
    ASSERT_EQ(utworzMiesiaceOgolne(f, w, 2024, false), 12);
    const std::vector<WierszZdrowotnej> r = wierszeOgolne(f, w, 2024);
    EXPECT_EQ(r[0].kto, QStringLiteral("MIGR."));
    EXPECT_EQ(r[0].opis, QStringLiteral("styczeń"));
    EXPECT_EQ(r[0].prz_k1, zl("1000"));
    EXPECT_EQ(r[0].inny_koszt1, zl("50"));
    EXPECT_FALSE(r[0].prz_k2);
    EXPECT_EQ(r[0].podstawa, zl("650"));
    EXPECT_EQ(r[1].prz_k1, zl("1500"));
    EXPECT_EQ(r[1].kosz_k1, zl("800"));
    EXPECT_EQ(r[1].prz_k2, zl("1000"));
    EXPECT_EQ(r[1].podstawa, Money());
    EXPECT_EQ(r[1].zdrowotne, zl("381.78"));
    // March has no contribution: not taken over, its base still shown.
    EXPECT_TRUE(r[2].kto.isEmpty());
    EXPECT_FALSE(r[2].prz_k1);
    EXPECT_EQ(r[2].podstawa, zl("700"));
    EXPECT_FALSE(r[3].podstawa);
}

TEST_F(ZdrowotneBazaTest, GeneralProposalFromTheIncomeMonth)
{
    const int w = wspolnik("50", false, true);
    utworzMiesiaceOgolne(f, w, 2024, false);
    wpisKsiegi("2024-01-15", "10000.01", "2000");
    wpisKsiegi("2024-02-10", "9000", "1000");
    wpisKsiegi("2024-03-01", "7777", "0");         // after the income month of March
    wpisKsiegi("2024-02-28", "0", "3000", 98);     // a stock-taking: no book entry
    pit5(w, 2024, 1, 2, 0, "800");
    pit5(w, 2024, 1, 2, 1, "900");
    pit5(w, 2024, 1, 2, 2, "5000", 0);              // the empty version does not count

    // January's own income as February's row holds it.
    const WierszZdrowotnej luty = wiersz(w, 2024, 2);
    ASSERT_TRUE(zapiszOgolne(f, luty.id, WejscieOgolne{zl("5000.01"), zl("1000"), zl("400"), {}, {}, {}, zl("9"), {}},
                             przeliczOgolne(WejscieOgolne{zl("5000.01"), zl("1000"), zl("400"), {}, {}, {}, zl("9"),
                                                          zl("381.78")}),
                             QStringLiteral("JAN")).ok);

    WierszZdrowotnej marzec = wiersz(w, 2024, 3);
    const PropozycjaOgolne p = zaproponujOgolne(f, m, w, 2024, 3, {1}, marzec);
    EXPECT_EQ(p.okres, QStringLiteral("1-2.2024"));
    EXPECT_EQ(p.we.przychod, zl("9500.01")); // 19000.005 halved, half up
    EXPECT_EQ(p.we.koszty, zl("1500"));
    EXPECT_EQ(p.we.zus, zl("900"));
    EXPECT_EQ(p.we.procent, zl("9"));
    EXPECT_EQ(p.we.minimalne, zl("381.78"));
    ASSERT_EQ(p.wczesniej.size(), 1u);
    EXPECT_EQ(p.wczesniej[0].dochod, zl("3600.01"));
    const WynikOgolne r = przeliczOgolne(p.we);
    EXPECT_EQ(r.podstawa, zl("3500"));         // 7100.01 less 3600.01
    EXPECT_EQ(r.zdrowotne, zl("381.78"));      // 315.00 is below the minimum
    EXPECT_TRUE(r.minimalne);
    ASSERT_TRUE(zapiszOgolne(f, marzec.id, p.we, r, QStringLiteral("ADMINISTRATOR")).ok);
    marzec = wiersz(w, 2024, 3);
    EXPECT_EQ(marzec.zdrowotne, zl("381.78"));
    EXPECT_EQ(marzec.podstawa, zl("3500"));
    EXPECT_EQ(marzec.kto, QStringLiteral("ADMIN"));
    EXPECT_EQ(marzec.ubezp_spol1, zl("900"));

    // Without a saved PIT-5 the row's own insurance is proposed.
    const WierszZdrowotnej kwiecien = wiersz(w, 2024, 4);
    f.execute("UPDATE zdrow2 SET ubezp_spol1=123.45, inny_przychod1=7 WHERE id=:id", db::Params{{"id", kwiecien.id}});
    const PropozycjaOgolne k = zaproponujOgolne(f, m, w, 2024, 4, {1}, wiersz(w, 2024, 4));
    EXPECT_EQ(k.we.zus, zl("123.45"));
    EXPECT_EQ(k.we.inne_przychody, zl("7"));
}

TEST_F(ZdrowotneBazaTest, JanuaryBelongsToThePreviousYearsMinimum)
{
    const int w = wspolnik("100", true, false);
    struct Przypadek { int rok, mc; const char *minimum; const char *procent; };
    const Przypadek tabela[] = {
        {2022, 2, "270.90", "4.9"}, {2023, 1, "270.90", "4.9"}, {2023, 2, "314.10", "4.9"},
        {2024, 1, "314.10", "4.9"}, {2024, 2, "381.78", "4.9"}, {2025, 1, "381.78", "4.9"},
        {2025, 2, "314.96", "4.9"}, {2026, 2, "432.54", "4.9"}, {2027, 1, "432.54", "4.9"},
    };
    for (const Przypadek &p : tabela) {
        const PropozycjaOgolne r = zaproponujOgolne(f, m, w, p.rok, p.mc, {1}, WierszZdrowotnej{});
        EXPECT_EQ(r.we.minimalne, zl(p.minimum)) << p.rok << "/" << p.mc;
        EXPECT_EQ(r.we.procent, zl(p.procent)) << p.rok << "/" << p.mc;
    }
    // January: the whole previous year and its last quarter's PIT-5.
    wpisKsiegi("2023-03-01", "50000", "10000");
    wpisKsiegi("2023-12-31", "10000", "0");
    pit5(w, 2023, 3, 4, 0, "12000", 4, 2);
    pit5(w, 2023, 3, 3, 0, "9000", 4, 2);
    pit5(w, 2023, 3, 4, 1, "99999", 4, 1);  // a scale row is not the linear partner's
    utworzMiesiaceOgolne(f, w, 2023, true);
    const PropozycjaOgolne s = zaproponujOgolne(f, m, w, 2024, 1, {1}, WierszZdrowotnej{});
    EXPECT_EQ(s.okres, QStringLiteral("1-12.2023"));
    EXPECT_EQ(s.we.przychod, zl("60000"));
    EXPECT_EQ(s.we.zus, zl("12000"));
    EXPECT_EQ(s.wczesniej.size(), 11u);
    // A quarterly payer in May takes the first quarter's insurance.
    pit5(w, 2024, 3, 1, 0, "3000", 4, 2);
    EXPECT_EQ(zaproponujOgolne(f, m, w, 2024, 6, {1}, WierszZdrowotnej{}).we.zus, zl("3000"));
    EXPECT_EQ(zaproponujOgolne(f, m, w, 2024, 3, {1}, WierszZdrowotnej{}).we.zus, Money());
}

TEST_F(ZdrowotneBazaTest, LumpSumYearsFromTheirOwnRows)
{
    struct Przypadek { int rok; const char *przychod; const char *zdrowotne; };
    const Przypadek tabela[] = {
        {2022, "60000.00", "335.94"}, {2022, "60000.01", "559.89"}, {2023, "60000.00", "376.16"},
        {2024, "60000.00", "419.46"}, {2024, "300000.00", "699.11"}, {2024, "300000.01", "1258.39"},
        {2025, "10", "461.66"},       {2025, "60000.01", "769.43"},  {2025, "400000", "1384.97"},
        {2026, "10", "498.35"},       {2026, "60000.01", "830.58"},  {2026, "400000", "1495.04"},
        {2027, "10", "498.35"},
    };
    for (const Przypadek &p : tabela)
        EXPECT_EQ(przeliczRycz(zl(p.przychod), Money(), Money(), progiRycz(m, p.rok)).zdrowotne, zl(p.zdrowotne))
            << p.rok << " " << p.przychod;
    // Without a row the built-in amounts.
    m.execute("DELETE FROM skala_zdr_rycz");
    EXPECT_EQ(przeliczRycz(zl("60000.01"), Money(), Money(), progiRycz(m, 2024)).zdrowotne, zl("559.89"));
}

TEST_F(ZdrowotneBazaTest, LumpSumProposalAndTheMonthsOwnPart)
{
    const int w = wspolnik("50", false, true);
    utworzMiesiaceRycz(f, w, 2024);
    const auto wpis = [&](const char *data, const char *a, const char *c, int nr = 1, const char *sk = "N") {
        f.execute("INSERT INTO rycz (id, nr_rycz, data_rycz, sprzedaz_a, sprzedaz_c, skasowany)"
                  " VALUES (:id, :nr, :d, :a, :c, :sk)",
                  db::Params{{"id", f.nextId("RYCZ_ID_GEN")}, {"nr", nr}, {"d", data},
                             {"a", a ? db::Value(zl(a)) : db::Value()}, {"c", c ? db::Value(zl(c)) : db::Value()},
                             {"sk", sk}});
    };
    wpis("2024-01-05", "0.01", nullptr);
    wpis("2024-01-06", "0.01", nullptr);
    wpis("2024-02-06", nullptr, "1000");
    wpis("2024-02-07", "500", "500", 2);          // another register, not active
    wpis("2024-02-08", "500", "500", 1, "T");     // deleted
    wpis("2024-03-01", "9000", nullptr);          // after February
    PropozycjaRycz s = zaproponujRycz(f, w, 2024, 1, {1});
    EXPECT_EQ(s.przychod, zl("0.02"));            // each row's share to grosze
    EXPECT_EQ(s.zus, Money());
    const auto rows = wierszeRycz(f, w, 2024);
    ASSERT_TRUE(zapiszRycz(f, rows[0].id, s, s.przychod, zl("300"), zl("20"), zl("419.46"), QStringLiteral("JAN")).ok);

    PropozycjaRycz l = zaproponujRycz(f, w, 2024, 2, {1});
    EXPECT_EQ(l.przychod, zl("500.02"));
    EXPECT_EQ(l.p0, zl("0.02"));
    EXPECT_EQ(l.z0, zl("300"));
    EXPECT_EQ(l.zus, zl("300"));                  // no pit_rycz row: the earlier months' sum
    EXPECT_EQ(l.inne, zl("20"));                  // "Inne" proposes the earlier months' sum
    f.execute("INSERT INTO pit_rycz (id_wsp, rok, typ_m_k, mc_kw, spoleczne) VALUES (:w, 2024, 1, 2, 650)",
              db::Params{{"w", w}});
    l = zaproponujRycz(f, w, 2024, 2, {1});
    EXPECT_EQ(l.zus, zl("650"));
    ASSERT_TRUE(zapiszRycz(f, rows[1].id, l, l.przychod, l.zus, l.inne, zl("419.46"), QStringLiteral("JAN")).ok);
    const auto po = wierszeRycz(f, w, 2024);
    EXPECT_EQ(po[1].prz_k, zl("500"));
    EXPECT_EQ(po[1].ubezp_spol, zl("350"));
    EXPECT_EQ(po[1].remanent, Money());
    EXPECT_EQ(po[0].podstawa, Money());           // 0.02 - 300 - 20
    EXPECT_EQ(po[1].podstawa, zl("150"));
    // A quarterly payer outside the quarter's last month: the stored sum.
    const int q = wspolnik("100", false, false);
    f.execute("INSERT INTO pit_rycz (id_wsp, rok, typ_m_k, mc_kw, spoleczne) VALUES (:w, 2024, 3, 1, 999)",
              db::Params{{"w", q}});
    EXPECT_EQ(zaproponujRycz(f, q, 2024, 2, {1}).zus, Money());
    EXPECT_EQ(zaproponujRycz(f, q, 2024, 3, {1}).zus, zl("999"));
}

} // namespace

namespace {

TEST(ZdrowotnePodsumowanie, RunningTotalsByMonth)
{
    std::vector<WierszZdrowotnej> w(12);
    for (int i = 0; i < 12; ++i)
        w[size_t(i)].mc = i + 1;
    w[0].prz_k = zl("100");
    w[0].zdrowotne = zl("419.46");
    w[1].prz_k = zl("50.5");
    w[1].zdrowotne = zl("419.46");
    const QStringList l = podsumowanie(w, true).split(u'\r');
    ASSERT_EQ(l.size(), 14);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("Mc            Przychód    narast.")));
    EXPECT_EQ(l[1].left(32), QStringLiteral("Styczeń        100.00     100.00"));
    EXPECT_EQ(l[2].left(32), QStringLiteral("Luty            50.50     150.50"));
    EXPECT_TRUE(l[2].endsWith(QStringLiteral("    419.46     838.92")));
    EXPECT_TRUE(l[12].endsWith(QStringLiteral("      0.00     838.92")));
    // General rules: the pairs, the base, the contribution and its total.
    std::vector<WierszZdrowotnej> o(12);
    for (int i = 0; i < 12; ++i)
        o[size_t(i)].mc = i + 1;
    o[2].zdrowotne = zl("381.78");
    const QStringList g = podsumowanie(o, false).split(u'\r');
    ASSERT_EQ(g.size(), 14);
    EXPECT_TRUE(g[3].endsWith(QStringLiteral("    381.78     381.78")));
    EXPECT_TRUE(g[12].endsWith(QStringLiteral("      0.00     381.78")));
    EXPECT_EQ(g[1].length(), 11 + 5 * 21 + 10 + 10 + 11);
}

} // namespace
