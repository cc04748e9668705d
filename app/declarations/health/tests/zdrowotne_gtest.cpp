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
                ASSERT_TRUE(zapiszOgolne(f, biezacy.id, p.we, r, QStringLiteral("ADMIN")).ok);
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
    p.we.zus = zl("5900");
    ASSERT_TRUE(zapiszOgolne(f, maj.id, p.we, przeliczOgolne(p.we), QStringLiteral("ADMIN")).ok);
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
