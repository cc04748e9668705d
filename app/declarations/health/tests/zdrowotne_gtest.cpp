#include <zdrowotne.h>

#include <bazy_testowe.h>
#include <kwoty_testowe.h>
#include <pit5_wyliczenie.h>
#include <rycz_suma.h>
#include <skala_pit5.h>
#include <tdm.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

#include <functional>

using namespace vimo;
using namespace vimo::health;

namespace {

// grosze * rate in thousandths of a percent / 10^5, to the nearest grosz, a
// half away from zero: the exact decimal share, worked in integers.
int64_t dokladnieGrosze(int64_t grosze, int64_t tysiacznePromila)
{
    const int64_t n = grosze * tysiacznePromila;
    const int64_t q = (n < 0 ? -n : n) / 100000;
    const int64_t r = (n < 0 ? -n : n) % 100000;
    const int64_t w = r * 2 >= 100000 ? q + 1 : q;
    return n < 0 ? -w : w;
}

Money zGroszy(int64_t g)
{
    return Money::fromRaw(g * 100);
}

// Every helper that takes a percentage of an amount to grosze rounds the
// exact product once: the partner's share of the book (PIT-5 and the
// health base), the lump sum's share, the health contribution and the
// percentage itself taken to two places.
TEST(ProcentRazZaokraglony, EveryHelperRoundsTheExactProductOnce)
{
    using Pomocnik = std::function<Money(Money, Money)>;
    const std::vector<std::pair<const char *, Pomocnik>> pomocnicy = {
        {"procentZ", [](Money a, Money p) { return pit5::procentZ(a, p, 2); }},
        {"udzialWspolnika", [](Money a, Money p) { return pit5::udzialWspolnika(a, p); }},
        {"udzialPodatnika", [](Money a, Money p) { return ryczalt::udzialPodatnika(a, p); }},
        {"przeliczOgolne",
         [](Money a, Money p) { return przeliczOgolne(WejscieOgolne{a, {}, {}, {}, {}, {}, p, {}}).zdrowotne; }},
    };
    struct Przypadek { const char *kwota, *procent, *wynik; };
    const Przypadek tabela[] = {
        {"501.50", "33.333", "167.16"},  // 167.164995: four places first would give 167.17
        {"0.45", "9.999", "0.04"},       // 0.0449955
        {"6000.51", "4.9", "294.02"},    // 294.02499
        {"6000.00", "4.9", "294.00"},
        {"4242.38", "7.75", "328.78"},   // 328.78445
        {"4026.00", "7.75", "312.02"},   // 312.015: the half goes up
        {"3803.56", "9", "342.32"},      // 342.3204
        {"19000.01", "50", "9500.01"},   // 9500.005
        {"0.01", "50", "0.01"},
        {"0.01", "49.999", "0.00"},
        {"100", "100", "100.00"},
        {"0", "33.333", "0.00"},
    };
    for (const auto &[nazwa, f] : pomocnicy)
        for (const Przypadek &c : tabela)
            EXPECT_EQ(f(zl(c.kwota), zl(c.procent)), zl(c.wynik)) << nazwa << ": " << c.kwota << " x " << c.procent;

    // The lump sum's share and the PIT-5 share also take losses and
    // corrections: the magnitude rounds, the sign stays.
    for (const auto &[nazwa, f] : pomocnicy) {
        if (std::string(nazwa) == "przeliczOgolne")
            continue; // a base is never below 0
        EXPECT_EQ(f(zl("-501.50"), zl("33.333")), zl("-167.16")) << nazwa;
        EXPECT_EQ(f(zl("-0.45"), zl("9.999")), zl("-0.04")) << nazwa;
    }

    // A sweep of the amounts 0.01..2 000.00 at the shares and rates met in
    // practice, against the integer reference.
    const int64_t stawki[] = {33333, 9999, 4900, 9000, 50000, 12500, 66667};
    for (const auto &[nazwa, f] : pomocnicy)
        for (const int64_t st : stawki) {
            int bledy = 0;
            const Money procent = Money::fromRaw(st * 10);
            for (int64_t g = 1; g <= 200000 && bledy < 5; ++g)
                if (f(zGroszy(g), procent) != zGroszy(dokladnieGrosze(g, st))) {
                    ADD_FAILURE() << nazwa << ": " << g << " gr x " << st << " / 1000 %";
                    ++bledy;
                }
        }
    // The health bases 6 000.00..12 000.00 at 4.9 %.
    int bledy = 0;
    for (int64_t g = 600000; g <= 1200000 && bledy < 5; ++g)
        if (przeliczOgolne(WejscieOgolne{zGroszy(g), {}, {}, {}, {}, {}, zl("4.9"), {}}).zdrowotne
            != zGroszy(dokladnieGrosze(g, 4900))) {
            ADD_FAILURE() << g << " gr x 4.9 %";
            ++bledy;
        }
}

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
    ASSERT_TRUE(zapiszOgolne(f, luty.id, PropozycjaOgolne{}, WejscieOgolne{zl("5000.01"), zl("1000"), zl("400"), {}, {}, {}, zl("9"), {}},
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
    ASSERT_TRUE(zapiszOgolne(f, marzec.id, p, p.we, r, QStringLiteral("ADMINISTRATOR")).ok);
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
    // A quarterly payer's PIT-5 gives the whole insurance of the quarter's
    // last month; May adds April's and May's at the quarter's monthly
    // 1 000, February is its part of the quarter.
    pit5(w, 2024, 3, 1, 0, "3000", 4, 2);
    EXPECT_EQ(zaproponujOgolne(f, m, w, 2024, 6, {1}, WierszZdrowotnej{}).we.zus, zl("5000"));
    EXPECT_EQ(zaproponujOgolne(f, m, w, 2024, 4, {1}, WierszZdrowotnej{}).we.zus, zl("3000"));
    EXPECT_EQ(zaproponujOgolne(f, m, w, 2024, 3, {1}, WierszZdrowotnej{}).we.zus, zl("2000"));
}

// A book of the same income and social insurance every month of 2024, the
// PIT-5s saved monthly or at the quarters' ends, every proposal accepted as
// it is: the base of each month is the month's income less its own
// insurance, whatever the period of the advances. 5 000 less 1 400 is
// 3 600, 9 % of it (324.00) is below the minimum of 2024 (9 % of 4 242.00,
// 381.78); 10 000 less 1 000 is 9 000, 9 % of it 810.00.
TEST_F(ZdrowotneBazaTest, MonthlyAndQuarterlyPayersPayTheSameMonthByMonth)
{
    struct Przypadek { int przychod, spoleczne; const char *zdrowotne, *razem; };
    const Przypadek tabela[] = {
        {5000, 1400, "381.78", "2290.68"},
        {10000, 1000, "810.00", "4860.00"},
    };
    for (const Przypadek &c : tabela) {
        SCOPED_TRACE(c.przychod);
        f.execute("DELETE FROM kpr");
        const int mies = wspolnik("100", false, true);
        const int kw = wspolnik("100", false, false);
        for (int mc = 1; mc <= 6; ++mc)
            wpisKsiegi(QStringLiteral("2024-%1-10").arg(mc, 2, 10, QLatin1Char('0')).toUtf8().constData(),
                       Money::fromUnits(c.przychod).toString(2).c_str(), "0");
        for (int mc = 1; mc <= 6; ++mc)
            pit5(mies, 2024, 1, mc, 0, Money::fromUnits(c.spoleczne * mc).toString(2).c_str());
        for (int kwartal = 1; kwartal <= 2; ++kwartal)
            pit5(kw, 2024, 3, kwartal, 0, Money::fromUnits(c.spoleczne * 3 * kwartal).toString(2).c_str());
        utworzMiesiaceOgolne(f, mies, 2024, false);
        utworzMiesiaceOgolne(f, kw, 2024, false);

        Money suma[2];
        for (int mc = 2; mc <= 7; ++mc) {
            const int md = mc - 1;
            for (int i = 0; i < 2; ++i) {
                const int w = i == 0 ? mies : kw;
                const WierszZdrowotnej biezacy = wiersz(w, 2024, mc);
                const PropozycjaOgolne p = zaproponujOgolne(f, m, w, 2024, mc, {1}, biezacy);
                EXPECT_EQ(p.we.przychod, Money::fromUnits(c.przychod * md));
                EXPECT_EQ(p.we.zus, Money::fromUnits(c.spoleczne * md)) << i << "/" << mc;
                const WynikOgolne r = przeliczOgolne(p.we);
                EXPECT_EQ(r.podstawa, Money::fromUnits(c.przychod - c.spoleczne)) << i << "/" << mc;
                EXPECT_EQ(r.zdrowotne, zl(c.zdrowotne)) << i << "/" << mc;
                suma[i] += r.zdrowotne;
                ASSERT_TRUE(zapiszOgolne(f, biezacy.id, p, p.we, r, QStringLiteral("ADMIN")).ok);
            }
        }
        EXPECT_EQ(suma[0], zl(c.razem));
        EXPECT_EQ(suma[1], zl(c.razem));
    }
}

// What was typed for a month stays when the month is computed again, and
// the months after it build on it until a PIT-5 ends with them.
TEST_F(ZdrowotneBazaTest, TheInsuranceTypedForAMonthStays)
{
    const int kw = wspolnik("100", false, false);
    pit5(kw, 2024, 3, 1, 0, "4200");
    pit5(kw, 2024, 3, 2, 0, "8400");
    utworzMiesiaceOgolne(f, kw, 2024, false);
    const WierszZdrowotnej maj = wiersz(kw, 2024, 5);
    PropozycjaOgolne p = zaproponujOgolne(f, m, kw, 2024, 5, {1}, maj);
    EXPECT_EQ(p.we.zus, zl("5600"));
    WejscieOgolne wpisane = p.we;
    wpisane.zus = zl("5900");
    ASSERT_TRUE(zapiszOgolne(f, maj.id, p, wpisane, przeliczOgolne(wpisane), QStringLiteral("ADMIN")).ok);
    const PropozycjaOgolne ponownie = zaproponujOgolne(f, m, kw, 2024, 5, {1}, wiersz(kw, 2024, 5));
    EXPECT_EQ(ponownie.we.zus, zl("5900"));
    EXPECT_EQ(ponownie.zrodloZus, QStringLiteral("ZUS: kwota zapisana przy poprzednim wyliczeniu miesiąca"));
    // June: the rest of the second quarter's 8 400 over May.
    EXPECT_EQ(zaproponujOgolne(f, m, kw, 2024, 6, {1}, wiersz(kw, 2024, 6)).we.zus, zl("7150"));
    EXPECT_EQ(zaproponujOgolne(f, m, kw, 2024, 7, {1}, wiersz(kw, 2024, 7)).we.zus, zl("8400"));
}

// Where no PIT-5 ends with the income month, the insurance to its end is
// built from what the program holds for the months since the last one, and
// the dialog says where it comes from.
TEST_F(ZdrowotneBazaTest, TheMonthsInsuranceWhereNoPit5EndsWithIt)
{
    struct Pit5 { int okres; const char *zus; };
    struct Przypadek
    {
        const char *nazwa;
        bool miesiecznie;
        std::vector<Pit5> pity;
        std::vector<std::pair<int, const char *>> wiersze; // month of the row, its insurance
        const char *wlasny;                                 // saved for the row computed
        int mcDochodu;
        const char *zus;
        const char *zrodlo;
    };
    const Przypadek tabela[] = {
        {"the month's own PIT-5", true, {{2, "2800"}, {3, "4300"}}, {}, nullptr, 3, "4300",
         "ZUS: PIT-5 za Marzec 2024r."},
        {"the quarter's PIT-5 in its last month", false, {{1, "4200"}}, {{3, "1"}}, "2", 3, "4200",
         "ZUS: PIT-5 za 1 kwartał 2024r."},
        {"monthly, the last amount carried", true, {{1, "1400"}, {2, "2800"}}, {}, nullptr, 4, "5600",
         "ZUS: 1-2.2024 z PIT-5 za Luty 2024r., 3-4.2024 po 1 400,00 miesięcznie"},
        {"quarterly, the last quarter's months carried", false, {{1, "4200"}}, {}, nullptr, 5, "7000",
         "ZUS: 1-3.2024 z PIT-5 za 1 kwartał 2024r., 4-5.2024 po 1 400,00 miesięcznie"},
        {"the rows saved since the PIT-5", false, {{1, "4200"}}, {{5, "5700"}, {6, "7200"}}, nullptr, 6, "8700",
         "ZUS: 1-3.2024 z PIT-5 za 1 kwartał 2024r., 4-5.2024 wg zapisanych miesięcy, 6.2024 po 1 500,00 miesięcznie"},
        {"the rows alone", false, {}, {{2, "1500"}}, nullptr, 2, "3000",
         "ZUS: 1.2024 wg zapisanych miesięcy, 2.2024 po 1 500,00 miesięcznie"},
        {"the quarter's PIT-5 spread", false, {{1, "1000"}}, {}, nullptr, 2, "666.67",
         "ZUS: 1-2.2024 z PIT-5 za 1 kwartał 2024r. rozłożonego na miesiące"},
        {"the quarter's PIT-5 spread after a saved row", false, {{1, "4500"}}, {{2, "1400"}}, nullptr, 2, "2950",
         "ZUS: 1.2024 wg zapisanych miesięcy, 2.2024 z PIT-5 za 1 kwartał 2024r. rozłożonego na miesiące"},
        {"a month left out between two monthly PIT-5s", true, {{1, "1000"}, {3, "3400"}}, {}, nullptr, 2, "2200",
         "ZUS: 1.2024 z PIT-5 za Styczeń 2024r., 2.2024 z PIT-5 za Marzec 2024r. rozłożonego na miesiące"},
        {"the amount saved for the month", false, {{2, "8400"}}, {}, "5555", 4, "5555",
         "ZUS: kwota zapisana przy poprzednim wyliczeniu miesiąca"},
        {"nothing held", false, {}, {}, nullptr, 2, "0", "ZUS: brak PIT-5 i zapisanych miesięcy, podaj kwotę"},
    };
    for (const Przypadek &c : tabela) {
        SCOPED_TRACE(c.nazwa);
        const int w = wspolnik("100", false, c.miesiecznie);
        for (const Pit5 &p : c.pity)
            pit5(w, 2024, c.miesiecznie ? 1 : 3, p.okres, 1, p.zus);
        // The corrected version and the empty one after it count for nothing.
        if (!c.pity.empty()) {
            pit5(w, 2024, c.miesiecznie ? 1 : 3, c.pity[0].okres, 0, "77777");
            pit5(w, 2024, c.miesiecznie ? 1 : 3, c.pity[0].okres, 2, "99999", 0);
        }
        std::vector<WierszZdrowotnej> wiersze(12);
        for (int i = 0; i < 12; ++i)
            wiersze[size_t(i)].mc = i + 1;
        for (const auto &[mc, zus] : c.wiersze)
            wiersze[size_t(mc - 1)].ubezp_spol1 = zl(zus);
        WierszZdrowotnej biezacy;
        biezacy.mc = c.mcDochodu + 1;
        if (c.wlasny)
            biezacy.ubezp_spol1 = zl(c.wlasny);
        const ZusDoKonca z = zusDoKoncaMiesiaca(f, w, 2024, c.mcDochodu, biezacy, wiersze);
        EXPECT_EQ(z.zus, zl(c.zus));
        EXPECT_EQ(z.zrodlo, QString::fromUtf8(c.zrodlo));
    }
}

// A year's insurance counts from the firm's first month in it: the first
// with an entry in the book, the lump-sum register or a VAT register, or
// with the partner's health month saved; January for a firm that ran in
// December of the year before. A quarterly payer, the third
// quarter's PIT-5 4 200 and October asked for: from July 1 400 a month,
// counted from January 466.67.
TEST_F(ZdrowotneBazaTest, TheInsuranceCountsFromTheFirmsFirstMonth)
{
    struct Przypadek
    {
        const char *nazwa;
        std::function<void(int idwsp)> wpisz;
        int mcDochodu;
        const char *zus;
        const char *zrodlo;
    };
    const auto ksiega = [&](const char *data, const char *skasowany = "N") {
        f.execute("INSERT INTO kpr (id, nr_kpr, data_kpr, coto, sprzedaz, skasowany) VALUES (:id, 1, :d, 1, 100, :s)",
                  db::Params{{"id", f.nextId("KPR_ID_GEN")}, {"d", data}, {"s", skasowany}});
    };
    const char *odLipca =
        "ZUS: 7-9.2024 z PIT-5 za 3 kwartał 2024r., 10.2024 po 1 400,00 miesięcznie (działalność od 7.2024)";
    const Przypadek tabela[] = {
        {"a book entry", [&](int) { ksiega("2024-07-31"); }, 10, "5600", odLipca},
        {"a lump-sum register entry",
         [&](int) {
             f.execute("INSERT INTO rycz (id, nr_rycz, data_rycz, sprzedaz_a, skasowany)"
                       " VALUES (:id, 1, '2024-07-01', 100, 'N')",
                       db::Params{{"id", f.nextId("RYCZ_ID_GEN")}});
         },
         10, "5600", odLipca},
        {"a VAT register entry",
         [&](int) {
             f.execute("INSERT INTO rej (id, typ_rej, war_rej, data_rej, skasowany)"
                       " VALUES (0, 'S', 0, '2024-07-15', 'N')");
         },
         10, "5600", odLipca},
        {"the partner's health month saved",
         [&](int w) {
             f.execute("INSERT INTO zdrow2 (id_wsp, rok, mc, verpita, typ, zdrowotne)"
                       " VALUES (:w, 2024, 7, 1, 2, 381.78)",
                       db::Params{{"w", w}});
         },
         10, "5600", odLipca},
        {"the earliest of them",
         [&](int w) {
             ksiega("2024-09-01");
             f.execute("INSERT INTO zdrow (id_wsp, rok, mc, verpita, typ, zdrowotne) VALUES (:w, 2024, 7, 1, 3, 419.46)",
                       db::Params{{"w", w}});
         },
         10, "5600", odLipca},
        {"a deleted entry, another year and an empty health month count for nothing",
         [&](int w) {
             ksiega("2024-03-01", "T");
             ksiega("2023-11-30");
             ksiega("2025-01-02");
             ksiega("2024-07-02");
             f.execute("INSERT INTO zdrow2 (id_wsp, rok, mc, verpita, typ) VALUES (:w, 2024, 2, 1, 2)",
                       db::Params{{"w", w}});
         },
         10, "5600", odLipca},
        {"nothing: from January", [&](int) {}, 10, "4666.67",
         "ZUS: 1-9.2024 z PIT-5 za 3 kwartał 2024r., 10.2024 po 466,67 miesięcznie"},
        {"a firm of the whole year", [&](int) { ksiega("2024-01-02"); }, 10, "4666.67",
         "ZUS: 1-9.2024 z PIT-5 za 3 kwartał 2024r., 10.2024 po 466,67 miesięcznie"},
        {"insurance declared before the first entry: from January",
         [&](int w) {
             ksiega("2024-07-02");
             pit5(w, 2024, 3, 2, 0, "2100");
         },
         10, "4900", "ZUS: 1-9.2024 z PIT-5 za 3 kwartał 2024r., 10.2024 po 700,00 miesięcznie"},
        {"a firm that ran in December of the year before",
         [&](int) {
             ksiega("2023-12-31");
             ksiega("2024-07-02");
         },
         10, "4666.67", "ZUS: 1-9.2024 z PIT-5 za 3 kwartał 2024r., 10.2024 po 466,67 miesięcznie"},
        {"a health month saved for December of the year before",
         [&](int w) {
             ksiega("2024-07-02");
             f.execute("INSERT INTO zdrow2 (id_wsp, rok, mc, verpita, typ, zdrowotne)"
                       " VALUES (:w, 2023, 12, 1, 2, 314.10)",
                       db::Params{{"w", w}});
         },
         10, "4666.67", "ZUS: 1-9.2024 z PIT-5 za 3 kwartał 2024r., 10.2024 po 466,67 miesięcznie"},
        {"the quarter's PIT-5 spread over the firm's months", [&](int) { ksiega("2024-07-31"); }, 8, "2800",
         "ZUS: 7-8.2024 z PIT-5 za 3 kwartał 2024r. rozłożonego na miesiące (działalność od 7.2024)"},
        {"before the first month", [&](int) { ksiega("2024-07-31"); }, 6, "0",
         "ZUS: nie dotyczy (działalność od 7.2024)"},
    };
    for (const Przypadek &c : tabela) {
        SCOPED_TRACE(c.nazwa);
        f.execute("DELETE FROM kpr");
        f.execute("DELETE FROM rycz");
        f.execute("DELETE FROM rej");
        const int w = wspolnik("100", false, false);
        pit5(w, 2024, 3, 3, 0, "4200");
        c.wpisz(w);
        std::vector<WierszZdrowotnej> wiersze(12);
        for (int i = 0; i < 12; ++i)
            wiersze[size_t(i)].mc = i + 1;
        WierszZdrowotnej biezacy;
        biezacy.mc = c.mcDochodu + 1;
        const ZusDoKonca z = zusDoKoncaMiesiaca(f, w, 2024, c.mcDochodu, biezacy, wiersze);
        EXPECT_EQ(z.zus, zl(c.zus));
        EXPECT_EQ(z.zrodlo, QString::fromUtf8(c.zrodlo));
    }
}

// A bookkeeper's months in calendar order, through the calls of the health
// screen's "Wylicz [F4]" and its save: after each month ends, a PIT-5 or a
// lump-sum summary whose period ends with it is saved, and the health month
// is proposed, accepted as it stands and saved before the next. On the
// general rules the PIT-5 of the income month is saved before the health
// month computed from it; on the lump sum the month's contribution is
// computed before the month's summary (both are due by the 20th).
//
// Figures by hand from the statute: general rules 9 % of the month's own
// income (its revenue less that month's social insurance), at least the
// minimum of the contribution year (February to January): 2024 9 % of
// 4 242.00 = 381.78, 2025 9 % of 75 % of 4 666.00 = 314.96. Lump sum: the
// year's revenue to the end of the month less the insurance to its end, at
// most 60 000 / 300 000 / above, 9 % of 60 % / 100 % / 180 % of the average
// wage of the fourth quarter of the year before: 2024 (7 767.85) 419.46,
// 699.11, 1 258.39; 2026 (9 228.64) 498.35, 830.58, 1 495.04.
//
// A month whose insurance nothing held tells is asked for ("podaj kwotę")
// and taken at 0 as proposed: its figure is what the statute gives for an
// insurance of 0, and the months after do not build on that 0. Where the
// bookkeeper types it instead, it is the month's true insurance.
//
// A firm opened during the year has neither revenue nor insurance before
// its first month, and no declaration for a period before it.
TEST_F(ZdrowotneBazaTest, MonthByMonthInTheOrderABookkeeperWorks)
{
    struct Przypadek
    {
        const char *nazwa;
        bool ryczalt, miesiecznie;
        int przychod;        // the revenue of every month
        int zusI, zusII;     // the insurance of each month of the first quarter, and from April
        bool rokWczesniej;   // the year before kept: its declarations saved
        int rok, mcOd;       // the first health month
        std::vector<const char *> zdrowotne;             // month by month from it
        std::vector<std::pair<size_t, const char *>> zrodla; // the note for the month of that index
        int otwarcie = 1;    // the firm's first month in `rok`
        int wpisany = -1;    // the index of the month whose insurance is typed when asked
        // January's health month saved with a contribution of 0 before
        // anything else, as a month before the opening is closed
        bool styczenZerem = false;
    };
    const std::vector<const char *> x381_78(11, "381.78"), x810(11, "810.00");
    const auto razy = [](std::initializer_list<std::pair<int, const char *>> l) {
        std::vector<const char *> v;
        for (const auto &[n, kw] : l)
            v.insert(v.end(), size_t(n), kw);
        return v;
    };
    const Przypadek tabela[] = {
        // 5 000 - 1 400 = 3 600, 9 % = 324.00, below the minimum: 381.78.
        {"general 5 000 / 1 400 monthly", false, true, 5000, 1400, 1400, false, 2024, 2, x381_78, {}},
        // February and March: nothing held, 9 % of 5 000 = 450.00; from April
        // the first quarter's PIT-5 gives January to March 1 400 each.
        {"general 5 000 / 1 400 quarterly", false, false, 5000, 1400, 1400, false, 2024, 2,
         razy({{2, "450.00"}, {9, "381.78"}}),
         {{0, "ZUS: brak PIT-5 i zapisanych miesięcy, podaj kwotę"},
          {1, "ZUS: brak PIT-5 i zapisanych miesięcy, podaj kwotę"},
          {2, "ZUS: PIT-5 za 1 kwartał 2024r."},
          {3, "ZUS: 1-3.2024 z PIT-5 za 1 kwartał 2024r., 4.2024 po 1 400,00 miesięcznie"}}},
        // 10 000 - 1 000 = 9 000, 9 % = 810.00.
        {"general 10 000 / 1 000 monthly", false, true, 10000, 1000, 1000, false, 2024, 2, x810,
         {{0, "ZUS: PIT-5 za Styczeń 2024r."}}},
        // February and March 9 % of 10 000 = 900.00 (asked for); April: March's
        // own income is 10 000 - 1 000 again, the quarter's 3 000 spread over
        // the three months: 810.00.
        {"general 10 000 / 1 000 quarterly", false, false, 10000, 1000, 1000, false, 2024, 2,
         razy({{2, "900.00"}, {9, "810.00"}}), {}},
        // 10 000 - 1 400 = 8 600, 9 % = 774.00, February 2024 to May 2025.
        {"general kept year monthly", false, true, 10000, 1400, 1400, false, 2024, 2, razy({{16, "774.00"}}), {}},
        // 2024: February and March asked for (900.00), then 774.00; 2025:
        // January from the fourth quarter's PIT-5, February and March at
        // December's 1 400 carried (the fourth quarter's 4 200 over its
        // months), April and May from the first quarter's PIT-5.
        {"general kept year quarterly", false, false, 10000, 1400, 1400, false, 2024, 2,
         razy({{2, "900.00"}, {14, "774.00"}}),
         {{11, "ZUS: PIT-5 za 4 kwartał 2024r."},
          {12, "ZUS: 1.2025 po 1 400,00 miesięcznie jak pod koniec 2024r."},
          {13, "ZUS: 1-2.2025 po 1 400,00 miesięcznie jak pod koniec 2024r."},
          {14, "ZUS: PIT-5 za 1 kwartał 2025r."}}},
        // Income months January to March: 10 000 - 1 400 = 8 600, 774.00;
        // from April 10 000 - 1 600 = 8 400, 756.00.
        {"general 1 400 then 1 600 monthly", false, true, 10000, 1400, 1600, true, 2024, 2,
         razy({{3, "774.00"}, {8, "756.00"}}), {{0, "ZUS: PIT-5 za Styczeń 2024r."}}},
        // Quarterly: January and February at the 1 400 of the end of 2023;
        // April's and May's 1 600 is not known before the second quarter's
        // PIT-5, so May and June are proposed at the first quarter's 1 400
        // (774.00); from July the second quarter's 4 800 gives each of its
        // months 1 600: June's own income 8 400, 756.00.
        {"general 1 400 then 1 600 quarterly", false, false, 10000, 1400, 1600, true, 2024, 2,
         razy({{5, "774.00"}, {6, "756.00"}}),
         {{0, "ZUS: 1.2024 po 1 400,00 miesięcznie jak pod koniec 2023r."},
          {4, "ZUS: 1-3.2024 z PIT-5 za 1 kwartał 2024r., 4-5.2024 po 1 400,00 miesięcznie"},
          {5, "ZUS: PIT-5 za 2 kwartał 2024r."},
          {6, "ZUS: 1-6.2024 z PIT-5 za 2 kwartał 2024r., 7.2024 po 1 600,00 miesięcznie"}}},
        // Lump sum 13 000 - 1 400 = 11 600 a month: to May at most 58 000
        // (first bracket), from June 69 600 (second).
        {"lump sum 2024 13 000 monthly", true, true, 13000, 1400, 1400, true, 2024, 1,
         razy({{5, "419.46"}, {7, "699.11"}}),
         {{0, "ZUS: 1.2024 po 1 400,00 miesięcznie jak pod koniec 2023r."},
          {4, "ZUS: 1-4.2024 z podsumowania ryczałtu za Kwiecień 2024r., 5.2024 po 1 400,00 miesięcznie"}}},
        // May: 65 000 - 7 000 = 58 000, the first bracket.
        {"lump sum 2024 13 000 quarterly", true, false, 13000, 1400, 1400, true, 2024, 1,
         razy({{5, "419.46"}, {7, "699.11"}}),
         {{2, "ZUS: 1-3.2024 po 1 400,00 miesięcznie jak pod koniec 2023r."},
          {4, "ZUS: 1-3.2024 z podsumowania ryczałtu za 1 kwartał 2024r., 4-5.2024 po 1 400,00 miesięcznie"}}},
        // 30 500 - 1 400 = 29 100 a month: February 58 200 (first), March to
        // October up to 291 000 (second), November 320 100 (third).
        {"lump sum 2024 30 500 monthly", true, true, 30500, 1400, 1400, true, 2024, 1,
         razy({{2, "419.46"}, {8, "699.11"}, {2, "1258.39"}}),
         {{9, "ZUS: 1-9.2024 z podsumowania ryczałtu za Wrzesień 2024r., 10.2024 po 1 400,00 miesięcznie"}}},
        {"lump sum 2024 30 500 quarterly", true, false, 30500, 1400, 1400, true, 2024, 1,
         razy({{2, "419.46"}, {8, "699.11"}, {2, "1258.39"}}), {}},
        {"lump sum 2026 13 000 monthly", true, true, 13000, 1400, 1400, true, 2026, 1,
         razy({{5, "498.35"}, {7, "830.58"}}), {}},
        {"lump sum 2026 13 000 quarterly", true, false, 13000, 1400, 1400, true, 2026, 1,
         razy({{5, "498.35"}, {7, "830.58"}}), {}},
        {"lump sum 2026 30 500 monthly", true, true, 30500, 1400, 1400, true, 2026, 1,
         razy({{2, "498.35"}, {8, "830.58"}, {2, "1495.04"}}), {}},
        {"lump sum 2026 30 500 quarterly", true, false, 30500, 1400, 1400, true, 2026, 1,
         razy({{2, "498.35"}, {8, "830.58"}, {2, "1495.04"}}),
         {{1, "ZUS: 1-2.2026 po 1 400,00 miesięcznie jak pod koniec 2025r."}}},
        // Opened in July 2024, the health months from August (the first
        // from an income month of the firm) to February 2025: 10 000 -
        // 1 400 = 8 600, 9 % = 774.00, above the minimums of 2024 (381.78)
        // and 2025 (314.96).
        {"general opened in July monthly", false, true, 10000, 1400, 1400, false, 2024, 8, razy({{7, "774.00"}}),
         {{0, "ZUS: PIT-5 za Lipiec 2024r."}}, 7},
        // August and September asked for (9 % of 10 000 = 900.00); from
        // October the third quarter's 4 200 is July's to September's, 1 400
        // each: 774.00. February 2025 at December's 1 400 carried.
        {"general opened in July quarterly", false, false, 10000, 1400, 1400, false, 2024, 8,
         razy({{2, "900.00"}, {5, "774.00"}}),
         {{0, "ZUS: brak PIT-5 i zapisanych miesięcy, podaj kwotę (działalność od 7.2024)"},
          {2, "ZUS: PIT-5 za 3 kwartał 2024r."},
          {3, "ZUS: 7-9.2024 z PIT-5 za 3 kwartał 2024r., 10.2024 po 1 400,00 miesięcznie (działalność od 7.2024)"},
          {6, "ZUS: 1.2025 po 1 400,00 miesięcznie jak pod koniec 2024r."}},
         7},
        // July's 1 400 typed when August asks; September builds on it.
        {"general opened in July quarterly, July typed", false, false, 10000, 1400, 1400, false, 2024, 8,
         razy({{7, "774.00"}}),
         {{0, "ZUS: brak PIT-5 i zapisanych miesięcy, podaj kwotę (działalność od 7.2024)"},
          {1, "ZUS: 7.2024 wg zapisanych miesięcy, 8.2024 po 1 400,00 miesięcznie (działalność od 7.2024)"}},
         7, 0},
        // Opened in March 2024, January's health month saved with 0 first: a
        // month of 0 is no activity. April from the first quarter's PIT-5
        // (March's 1 400 alone), May and June at March's 1 400 carried, July
        // from the second quarter's: 10 000 - 1 400 = 8 600, 9 % = 774.00,
        // above the minimum (381.78). Counted from January, the first
        // quarter's 1 400 would be 466.67 a month, 858.00.
        {"general opened in March quarterly, January saved with 0", false, false, 10000, 1400, 1400, false, 2024, 4,
         razy({{4, "774.00"}}),
         {{0, "ZUS: PIT-5 za 1 kwartał 2024r."},
          {1, "ZUS: 3.2024 z PIT-5 za 1 kwartał 2024r., 4.2024 po 1 400,00 miesięcznie (działalność od 3.2024)"},
          {2, "ZUS: 3.2024 z PIT-5 za 1 kwartał 2024r., 4-5.2024 po 1 400,00 miesięcznie (działalność od 3.2024)"},
          {3, "ZUS: PIT-5 za 2 kwartał 2024r."}},
         3, -1, true},
        // Lump sum 13 300 - 1 400 = 11 900 a month from July: to November at
        // most 5 x 11 900 = 59 500 (first bracket), December 71 400
        // (second); 2025 from January, 9 % of 60 % of 8 549.18 = 461.66.
        {"lump sum opened in July monthly", true, true, 13300, 1400, 1400, false, 2024, 7,
         razy({{5, "419.46"}, {1, "699.11"}, {2, "461.66"}}),
         {{0, "ZUS: brak podsumowania ryczałtu i zapisanych miesięcy, podaj kwotę (działalność od 7.2024)"},
          {1, "ZUS: 7.2024 z podsumowania ryczałtu za Lipiec 2024r., 8.2024 po 1 400,00 miesięcznie"
              " (działalność od 7.2024)"}},
         7},
        // July to September asked for (at most 39 900, first bracket);
        // November 66 500 - 7 000 = 59 500, still the first.
        {"lump sum opened in July quarterly", true, false, 13300, 1400, 1400, false, 2024, 7,
         razy({{5, "419.46"}, {1, "699.11"}, {2, "461.66"}}),
         {{2, "ZUS: brak podsumowania ryczałtu i zapisanych miesięcy, podaj kwotę (działalność od 7.2024)"},
          {4, "ZUS: 7-9.2024 z podsumowania ryczałtu za 3 kwartał 2024r., 10-11.2024 po 1 400,00 miesięcznie"
              " (działalność od 7.2024)"},
          {7, "ZUS: 1-2.2025 po 1 400,00 miesięcznie jak pod koniec 2024r."}},
         7},
    };
    for (const Przypadek &c : tabela) {
        SCOPED_TRACE(c.nazwa);
        f.execute("DELETE FROM kpr");
        f.execute("DELETE FROM rycz");
        const int w = wspolnik("100", false, c.miesiecznie);
        const int okresy = c.miesiecznie ? 1 : 3;
        if (c.styczenZerem) {
            utworzMiesiaceOgolne(f, w, c.rok, false);
            ASSERT_TRUE(zapiszOgolne(f, wiersz(w, c.rok, 1).id, PropozycjaOgolne{}, WejscieOgolne{}, WynikOgolne{},
                                     QStringLiteral("ADMIN"))
                            .ok);
        }
        // The year's insurance to the end of month mc, from the firm's first
        // month; the year before at the first quarter's amount throughout.
        const auto zusDo = [&](int rok, int mc) {
            if (rok < c.rok)
                return Money::fromUnits(int64_t(mc) * c.zusI);
            int64_t zus = 0;
            for (int k = rok == c.rok ? c.otwarcie : 1; k <= mc; ++k)
                zus += k <= 3 ? c.zusI : c.zusII;
            return Money::fromUnits(zus);
        };
        const auto deklaracja = [&](int rok, int mc) {
            if (mc % okresy != 0 || (rok == c.rok && mc < c.otwarcie))
                return;
            if (c.ryczalt)
                f.execute("INSERT INTO pit_rycz (id_wsp, rok, typ_m_k, mc_kw, spoleczne) VALUES (:w, :r, :mk, :o, :z)",
                          db::Params{{"w", w}, {"r", rok}, {"mk", okresy}, {"o", mc / okresy}, {"z", zusDo(rok, mc)}});
            else
                pit5(w, rok, okresy, mc / okresy, 0, zusDo(rok, mc).toString(2).c_str());
        };
        if (c.rokWczesniej)
            for (int mc = 1; mc <= 12; ++mc)
                deklaracja(c.rok - 1, mc);
        const int ostatni = c.mcOd - 1 + int(c.zdrowotne.size()); // months from January of c.rok
        for (int n = c.otwarcie - 1; n < ostatni; ++n) {
            const QString data = QStringLiteral("%1-%2-10").arg(c.rok + n / 12).arg(n % 12 + 1, 2, 10, QLatin1Char('0'));
            if (c.ryczalt)
                f.execute("INSERT INTO rycz (id, nr_rycz, data_rycz, sprzedaz_a, skasowany) VALUES (:id, 1, :d, :a, 'N')",
                          db::Params{{"id", f.nextId("RYCZ_ID_GEN")}, {"d", data.toStdString()},
                                     {"a", Money::fromUnits(c.przychod)}});
            else
                wpisKsiegi(data.toUtf8().constData(), Money::fromUnits(c.przychod).toString(2).c_str(), "0");
        }
        for (size_t i = 0; i < c.zdrowotne.size(); ++i) {
            const int n = c.mcOd - 1 + int(i);
            const int rok = c.rok + n / 12, mc = n % 12 + 1;
            SCOPED_TRACE(QStringLiteral("%1.%2").arg(mc).arg(rok).toStdString());
            Money zdrowotne;
            QString zrodlo;
            const bool wpisany = int(i) == c.wpisany;
            if (c.ryczalt) {
                utworzMiesiaceRycz(f, w, rok);
                const PropozycjaRycz p = zaproponujRycz(f, w, rok, mc, {1});
                const Money zus = wpisany ? zusDo(rok, mc) : p.zus;
                const WynikRycz r = przeliczRycz(p.przychod, zus, p.inne, progiRycz(m, rok));
                ASSERT_TRUE(zapiszRycz(f, wierszeRycz(f, w, rok)[size_t(mc - 1)].id, p, p.przychod, zus, p.inne,
                                       r.zdrowotne, QStringLiteral("ADMIN"))
                                .ok);
                deklaracja(rok, mc);
                zdrowotne = r.zdrowotne;
                zrodlo = p.zrodloZus;
            } else {
                if (mc == 1)
                    deklaracja(rok - 1, 12);
                else
                    deklaracja(rok, mc - 1);
                utworzMiesiaceOgolne(f, w, rok, false);
                const WierszZdrowotnej biezacy = wiersz(w, rok, mc);
                const PropozycjaOgolne p = zaproponujOgolne(f, m, w, rok, mc, {1}, biezacy);
                WejscieOgolne we = p.we;
                if (wpisany)
                    we.zus = zusDo(p.rokDochodu, p.mcDochodu);
                const WynikOgolne r = przeliczOgolne(we);
                ASSERT_TRUE(zapiszOgolne(f, biezacy.id, p, we, r, QStringLiteral("ADMIN")).ok);
                zdrowotne = r.zdrowotne;
                zrodlo = p.zrodloZus;
            }
            EXPECT_EQ(zdrowotne, zl(c.zdrowotne[i]));
            for (const auto &[indeks, tekst] : c.zrodla) {
                if (indeks == i) {
                    EXPECT_EQ(zrodlo, QString::fromUtf8(tekst));
                }
            }
        }
    }
}

TEST_F(ZdrowotneBazaTest, AYearWithoutItsOwnRatesIsNamed)
{
    // The seeded rows reach 2026.
    EXPECT_TRUE(ostrzezenieStawek(m, false, 2026).isEmpty());
    EXPECT_TRUE(ostrzezenieStawek(m, true, 2026).isEmpty());
    for (bool ryczalt : {false, true})
        EXPECT_EQ(ostrzezenieStawek(m, ryczalt, 2027),
                  QStringLiteral("UWAGA: brak stawek składki zdrowotnej na 2027r., użyto stawek z lat poprzednich"))
            << ryczalt;
    EXPECT_TRUE(ostrzezenieStawek(m, false, 2021).startsWith(QStringLiteral("UWAGA: brak stawek")));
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
    // No pit_rycz row: January's typed 300 and February's own at it.
    EXPECT_EQ(l.zus, zl("600"));
    EXPECT_EQ(l.zrodloZus, QStringLiteral("ZUS: 1.2024 wg zapisanych miesięcy, 2.2024 po 300,00 miesięcznie"));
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
    // A quarterly payer: nothing held asks for the amount; a quarter's
    // summary is spread over its months.
    const int q = wspolnik("100", false, false);
    EXPECT_EQ(zaproponujRycz(f, q, 2024, 2, {1}).zus, Money());
    EXPECT_EQ(zaproponujRycz(f, q, 2024, 2, {1}).zrodloZus,
              QStringLiteral("ZUS: brak podsumowania ryczałtu i zapisanych miesięcy, podaj kwotę"));
    f.execute("INSERT INTO pit_rycz (id_wsp, rok, typ_m_k, mc_kw, spoleczne) VALUES (:w, 2024, 3, 1, 999)",
              db::Params{{"w", q}});
    EXPECT_EQ(zaproponujRycz(f, q, 2024, 2, {1}).zus, zl("666"));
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
    EXPECT_EQ(l[1].left(32), QStringLiteral("Styczeń        100,00     100,00"));
    EXPECT_EQ(l[2].left(32), QStringLiteral("Luty            50,50     150,50"));
    EXPECT_TRUE(l[2].endsWith(QStringLiteral("    419,46     838,92")));
    EXPECT_TRUE(l[12].endsWith(QStringLiteral("      0,00     838,92")));
    // General rules: the pairs, the base, the contribution and its total.
    std::vector<WierszZdrowotnej> o(12);
    for (int i = 0; i < 12; ++i)
        o[size_t(i)].mc = i + 1;
    o[2].zdrowotne = zl("381.78");
    const QStringList g = podsumowanie(o, false).split(u'\r');
    ASSERT_EQ(g.size(), 14);
    EXPECT_TRUE(g[3].endsWith(QStringLiteral("    381,78     381,78")));
    EXPECT_TRUE(g[12].endsWith(QStringLiteral("      0,00     381,78")));
    EXPECT_EQ(g[1].length(), 11 + 5 * 21 + 10 + 10 + 11);
}

} // namespace
