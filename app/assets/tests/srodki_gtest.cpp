#include "amortyzacja.h"
#include "baza_srodkow.h"
#include "plan_amortyzacji.h"
#include "srodki_trwale.h"
#include "wyposazenie.h"

#include <pit5_wyliczenie.h>
#include <sumy_ksiegi.h>

#include <gtest/gtest.h>

#include <kwoty.h>

#include <numeric>
#include <stdexcept>

using namespace vimo;
using namespace vimo::srodki;

namespace {

Money zl(const char *t)
{
    return *Money::parse(t);
}

TDate d(int y, int m, int dd)
{
    return TDate::fromYmd(y, m, dd);
}

DanePlanu dane(const char *wart, const char *umorz, const char *stawka, TDate przyj, TDate wycof = TDate())
{
    DanePlanu p;
    p.wart_pocz = zl(wart);
    p.umorz = zl(umorz);
    p.stawka = zl(stawka);
    p.data_przyj = przyj;
    p.data_wycof = wycof;
    return p;
}

// The months as "m:amount" for the months that have one.
std::string miesiace(const Plan &p)
{
    std::string s;
    for (int m = 0; m < 12; ++m)
        if (!p.k[m].isZero())
            s += (s.empty() ? "" : " ") + std::to_string(m + 1) + ":" + p.k[m].toString(2);
    return s;
}

// ---- the plan ----

TEST(PlanTest, MonthsFollowTheDatesTakenIntoUseAndWithdrawn)
{
    struct Przypadek { DanePlanu d; const char *kwm, *kwr, *miesiace; };
    const std::string kwiecienGrudzien = "4:100.00 5:100.00 6:100.00 7:100.00 8:100.00 9:100.00 10:100.00 11:100.00 12:100.00";
    const Przypadek tabela[] = {
        // In use from 15 March: depreciation from April.
        {dane("12000.00", "0", "10", d(2024, 3, 15)), "100.00", "900.00", kwiecienGrudzien.c_str()},
        // From 1 March: March is still not counted.
        {dane("12000.00", "0", "10", d(2024, 3, 1)), "100.00", "900.00", kwiecienGrudzien.c_str()},
        // Almost used up in an earlier year: January takes the rest.
        {dane("12000.00", "11950.00", "10", d(2015, 6, 10)), "100.00", "50.00", "1:50.00"},
        // Withdrawn in June, on the 15th, the 1st or the 30th: June counts
        // (to the end of the month of withdrawal), July does not.
        {dane("1200.00", "0", "10", d(2023, 1, 10), d(2024, 6, 15)), "10.00", "60.00",
         "1:10.00 2:10.00 3:10.00 4:10.00 5:10.00 6:10.00"},
        {dane("1200.00", "0", "10", d(2023, 1, 10), d(2024, 6, 1)), "10.00", "60.00",
         "1:10.00 2:10.00 3:10.00 4:10.00 5:10.00 6:10.00"},
        {dane("1200.00", "0", "10", d(2023, 1, 10), d(2024, 6, 30)), "10.00", "60.00",
         "1:10.00 2:10.00 3:10.00 4:10.00 5:10.00 6:10.00"},
        // Withdrawn on 31 May: June does not count.
        {dane("1200.00", "0", "10", d(2023, 1, 10), d(2024, 5, 31)), "10.00", "50.00",
         "1:10.00 2:10.00 3:10.00 4:10.00 5:10.00"},
        // Taken into use next year: nothing this year.
        {dane("1200.00", "0", "10", d(2025, 2, 1)), "10.00", "0.00", ""},
    };
    for (const auto &c : tabela) {
        const Plan p = wylicz(c.d, 2024);
        EXPECT_EQ(p.kwm, zl(c.kwm));
        EXPECT_EQ(p.kwr, zl(c.kwr));
        EXPECT_EQ(miesiace(p), c.miesiace);
    }
}

TEST(PlanTest, ProductsRoundLikeEveryAmount)
{
    // The one rule on every sign: the magnitude rounded, a half away from zero.
    const struct { const char *x, *grosze; } tabela[] = {
        {"2.5", "2.50"},   {"-2.5", "-2.50"},   {"2.49", "2.49"},   {"-2.49", "-2.49"},
        {"1.005", "1.01"}, {"-1.005", "-1.01"}, {"2.675", "2.68"},  {"-2.675", "-2.68"},
        {"0.005", "0.01"}, {"-0.005", "-0.01"}, {"-0.0049", "0.00"},
    };
    for (const auto &c : tabela) {
        EXPECT_EQ(iloczyn2(zl(c.x), zl("1")), zl(c.grosze)) << c.x;
        EXPECT_EQ(kwotaMiesieczna(zl("1200"), zl(c.x)), zl(c.grosze)) << c.x;
    }
}

// The table of products of the invoice line over the asset's plan and the
// book's conversions: a product Money holds is exact to the grosz, one past
// it refused ("Kwota zbyt duża"), never wrapped.
TEST(PlanTest, AProductPastTheRangeIsRefusedNeverWrapped)
{
    using Iloczyn = Money (*)(Money, Money);
    const std::pair<const char *, Iloczyn> iloczyny[] = {
        {"value × revaluation", [](Money a, Money b) { return iloczyn2(a, b); }},
        {"currency amount × rate", [](Money a, Money b) { return ksiega::przelicz(a, b, 1); }},
    };
    const Money najwieksza = Money::fromRaw(INT64_MAX);
    const struct { Money a, b; std::optional<Money> iloczyn; } tabela[] = {
        {zl("100"), zl("2"), zl("200.00")},
        {zl("12345678.00"), zl("99999999"), std::nullopt},
        {zl("20000000"), zl("92233720.37"), std::nullopt},
        {zl("20000000"), zl("46116860.18"), zl("922337203600000.00")},
        {najwieksza, najwieksza, std::nullopt},
        {-najwieksza, zl("1"), Money::fromRaw(-9223372036854775800)},
    };
    for (const auto &[nazwa, f] : iloczyny) {
        for (const auto &c : tabela) {
            SCOPED_TRACE(std::string(nazwa) + ": " + c.a.toString(4) + " × " + c.b.toString(4));
            try {
                const Money m = f(c.a, c.b);
                EXPECT_EQ(std::optional<Money>(m), c.iloczyn) << m.toString(4);
            } catch (const std::range_error &e) {
                EXPECT_FALSE(c.iloczyn.has_value()) << e.what();
                EXPECT_STREQ(e.what(), "Kwota zbyt duża");
            }
        }
    }
    // The month of a plan is the year's rate of the value: 12 345 678,00 at
    // 99 999 999 % a year holds, the largest value at 1 200 % does not.
    EXPECT_EQ(kwotaMiesieczna(zl("99999999"), zl("12345678.00")), zl("1028806489711.94"));
    EXPECT_THROW(kwotaMiesieczna(zl("1200.01"), najwieksza), std::range_error);
}

TEST(PlanTest, ARevaluationIsRoundedToGroszeBeforeThePlan)
{
    DanePlanu p = dane("1000.05", "100.01", "20", d(2020, 1, 1));
    p.umorz_1 = zl("0.02");
    p.wsp = zl("1.2345");
    const Plan w = wylicz(p, 2024);
    EXPECT_EQ(w.wpzakt, zl("1234.56")); // 1234.561725
    EXPECT_EQ(w.umzakt, zl("123.49"));  // 123.487035
    EXPECT_EQ(w.kwm, zl("20.58"));      // 20.576
}

// Year after year the copy carries the plan on; whatever the amounts, the
// months of all the years sum to the revalued initial value less what was
// depreciated before, to the grosz.
TEST(PlanTest, APlanRunToItsEndSumsExactlyToTheValueLeft)
{
    struct Przypadek { const char *wart, *umorz, *umorz_1, *wsp, *stawka; TDate przyj; };
    const Przypadek tabela[] = {
        {"10000.00", "0", "0", "1", "7", d(2020, 1, 15)},
        {"12345.67", "1234.56", "0", "1", "14", d(2019, 11, 30)},
        {"999.99", "0", "100.00", "1.2", "33.333", d(2020, 7, 1)},
        {"7.00", "0", "0", "1", "100", d(2020, 2, 3)},
    };
    for (const auto &c : tabela) {
        DanePlanu p{zl(c.wart), zl(c.umorz), zl(c.umorz_1), zl(c.wsp), zl(c.stawka), c.przyj, TDate()};
        Plan w = wylicz(p, 2020);
        const Money doZamortyzowania = w.wpzakt - w.umzakt;
        Money razem = w.kwr;
        Money umorzAkt = w.umzakt;
        for (int rok = 2021; rok < 2060; ++rok) {
            const Przeniesienie pr = przeniesienie(w.wpzakt, umorzAkt, w.kwr, p.umorz_1);
            p.wart_pocz = pr.wart_pocz;
            p.umorz = pr.umorz;
            p.wsp = Money::fromUnits(1);
            w = wylicz(p, rok);
            EXPECT_EQ(w.umzakt, pr.umorz_akt) << c.wart << " " << rok;
            umorzAkt = w.umzakt;
            razem += w.kwr;
        }
        EXPECT_EQ(razem, doZamortyzowania) << c.wart;
        EXPECT_EQ(w.kwr, Money()) << c.wart;
    }
}

// ---- the register in the firm database ----

class SrodkiBazaTest : public ::testing::Test
{
protected:
    testy::FirmaSrodkow t;
    int64_t ile(const std::string &sql, const db::Params &p = {}) { return t.f.queryValue(sql, p).toInt64(); }
    db::Value pole(const std::string &sql, const db::Params &p = {}) { return t.f.queryValue(sql, p); }

    int dodaj(int rok, const char *wart, const char *umorz, const char *stawka, TDate przyj, const char *opis = "Auto")
    {
        SrodekTrwaly s;
        s.opis = QString::fromUtf8(opis);
        s.data_nab = przyj;
        s.dane = dane(wart, umorz, stawka, przyj);
        const refekt r = zapisz(t.dm, t.f, 0, s, rok);
        EXPECT_TRUE(r.ok) << r.text.toStdString();
        return r.id;
    }
};

TEST_F(SrodkiBazaTest, TheEditorStoresThePlanWithItsInputsAndEmptyDatesAsNull)
{
    SrodekTrwaly s;
    s.opis = QStringLiteral("  Koparka gąsienicowa z osprzętem i kabiną ogrzewaną  ");
    s.data_nab = d(2024, 3, 10);
    s.dane = dane("12000.00", "0", "2.5", d(2024, 3, 15));
    s.dane.wsp = zl("1.2345");
    s.grupa = grupy()[4];
    const refekt r = zapisz(t.dm, t.f, 0, s, 2024);
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    const db::QueryResult q = t.f.query("SELECT * FROM sr_trw WHERE id=?", {r.id});
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q.at(0, "OPIS").toString(), "Koparka gąsienicowa z osprzętem i kabiną"); // 40 characters
    EXPECT_EQ(q.at(0, "WSP").toMoney(), zl("1.2345"));
    EXPECT_EQ(q.at(0, "STAWKA").toMoney(), zl("2.5"));
    EXPECT_EQ(q.at(0, "WART_POCZ_AKT").toMoney(), zl("14814.00"));
    EXPECT_EQ(q.at(0, "KWOTA_MC").toMoney(), zl("30.86"));
    EXPECT_EQ(q.at(0, "MC3").toMoney(), Money());
    EXPECT_EQ(q.at(0, "MC4").toMoney(), zl("30.86"));
    EXPECT_EQ(q.at(0, "KWOTA_ROK").toMoney(), zl("277.74"));
    EXPECT_TRUE(q.at(0, "DATA_WYCOF").isNull());
    EXPECT_TRUE(q.at(0, "DATA_SPRZED").isNull());
    EXPECT_EQ(q.at(0, "SKASOWANY").toTrimmed(), "N");
    EXPECT_EQ(q.at(0, "KTO").toTrimmed(), "ADM");
    EXPECT_EQ(q.at(0, "GRUPA").toString(), "4 - Maszyny ogóln.");

    s.dane.data_wycof = d(2024, 6, 15);
    ASSERT_TRUE(zapisz(t.dm, t.f, r.id, s, 2024).ok);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM sr_trw"), 1);
    EXPECT_EQ(pole("SELECT kwota_rok FROM sr_trw WHERE id=?", {r.id}).toMoney(), zl("92.58"));

    ASSERT_TRUE(usun(t.dm, t.f, r.id).ok);
    EXPECT_EQ(pole("SELECT skasowany FROM sr_trw WHERE id=?", {r.id}).toTrimmed(), "T");
    EXPECT_EQ(ile("SELECT COUNT(*) FROM sr_trw WHERE rok=2024 AND skasowany<>'T'"), 0);
}

TEST_F(SrodkiBazaTest, TheCopyOfLastYearPlansByTheEditorsRule)
{
    auto stary = [&](const char *opis, const char *wpa, const char *umorz, const char *kwr, const char *stawka,
                     TDate przyj, const char *skas) {
        const int id = Tdm::get_id(QStringLiteral("sr_trw"), t.f);
        t.f.execute("INSERT INTO sr_trw (id, rok, data_przyj, opis, wart_pocz, umorz, umorz_1, wsp, wart_pocz_akt, "
                    "umorz_akt, stawka, kwota_rok, skasowany, nr_klas) VALUES (?, 2023, ?, ?, ?, ?, 0, 1, ?, ?, ?, ?, ?, 7)",
                    {id, db::Date::fromDayNumber(przyj.dayNumber()), opis, zl(wpa), zl(umorz), zl(wpa), zl(umorz),
                     zl(stawka), zl(kwr), skas});
        return id;
    };
    const int a = stary("Koniec", "1000.00", "800.00", "150.00", "20", d(2019, 5, 5), "N");
    stary("Pełny", "12000.00", "2000.00", "1200.00", "10", d(2021, 1, 5), "N");
    stary("Skasowany", "500.00", "0", "0", "10", d(2023, 12, 5), "T");
    // A row taken into use in December of last year: January is its first month.
    stary("Grudzień", "1200.00", "0", "0", "10", d(2023, 12, 5), "N");
    ASSERT_TRUE(t.dm.update_blob(a, QStringLiteral("F"), QStringLiteral("sr_trw"), QStringLiteral("notes"),
                                 QStringLiteral("Notatka ąę").toUtf8()).ok);

    const refekt r = przepisz(t.dm, t.f, 2024);
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    EXPECT_EQ(r.id, 4);
    const db::QueryResult q =
        t.f.query("SELECT opis, umorz, umorz_akt, kwota_mc, mc1, mc2, mc3, mc4, mc12, kwota_rok, wsp, skasowany, "
                  "lp_migr, nr_klas, notes FROM sr_trw WHERE rok=2024 ORDER BY id");
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q.at(0, "UMORZ_AKT").toMoney(), zl("950.00"));
    EXPECT_EQ(q.at(0, "KWOTA_MC").toMoney(), zl("16.67"));
    EXPECT_EQ(q.at(0, "MC1").toMoney(), zl("16.67"));
    EXPECT_EQ(q.at(0, "MC2").toMoney(), zl("16.67"));
    EXPECT_EQ(q.at(0, "MC3").toMoney(), zl("16.66"));
    EXPECT_EQ(q.at(0, "MC4").toMoney(), Money());
    EXPECT_EQ(q.at(0, "KWOTA_ROK").toMoney(), zl("50.00"));
    EXPECT_EQ(q.at(0, "LP_MIGR").toInt(), 0);
    EXPECT_EQ(q.at(0, "NR_KLAS").toInt(), 7);
    EXPECT_NE(q.at(0, "NOTES").toString().find("Notatka ąę"), std::string::npos);
    EXPECT_EQ(q.at(1, "MC1").toMoney(), zl("100.00"));
    EXPECT_EQ(q.at(1, "MC12").toMoney(), zl("100.00"));
    EXPECT_EQ(q.at(1, "KWOTA_ROK").toMoney(), zl("1200.00"));
    EXPECT_EQ(q.at(2, "SKASOWANY").toTrimmed(), "T");
    EXPECT_EQ(q.at(3, "MC1").toMoney(), zl("10.00"));
    EXPECT_EQ(q.at(3, "KWOTA_ROK").toMoney(), zl("120.00"));

    // A second copy finds every asset in place: nothing is duplicated. An
    // asset added last year since is the only one copied.
    int pominiete = -1;
    const refekt drugi = przepisz(t.dm, t.f, 2024, &pominiete);
    ASSERT_TRUE(drugi.ok) << drugi.text.toStdString();
    EXPECT_EQ(drugi.id, 0);
    EXPECT_EQ(pominiete, 4);
    stary("Dokupiony", "600.00", "0", "0", "10", d(2023, 11, 5), "N");
    const refekt trzeci = przepisz(t.dm, t.f, 2024, &pominiete);
    ASSERT_TRUE(trzeci.ok) << trzeci.text.toStdString();
    EXPECT_EQ(trzeci.id, 1);
    EXPECT_EQ(pominiete, 4);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM sr_trw WHERE rok=2024"), 5);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM sr_trw WHERE rok=2024 AND opis='Dokupiony'"), 1);

    // Nothing last year: nothing written.
    const refekt pusty = przepisz(t.dm, t.f, 2023);
    EXPECT_TRUE(pusty.ok);
    EXPECT_EQ(pusty.id, 0);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM sr_trw"), 10);
}

// A copied row opened in the editor and saved unchanged keeps its months:
// the copy plans by the editor's rule, also where the two used to differ (a
// withdrawal on the first day of a month, the month of taking into use).
TEST_F(SrodkiBazaTest, ACopiedRowSavedInTheEditorKeepsItsMonths)
{
    struct Przypadek
    {
        const char *opis, *wpa, *umorz, *kwr, *stawka;
        TDate przyj, wycof;
        const char *miesiace;
    };
    const Przypadek tabela[] = {
        {"Wycofany 1 marca", "1200.00", "0", "120.00", "10", d(2020, 5, 5), d(2024, 3, 1),
         "1:10.00 2:10.00 3:10.00"},
        {"Wycofany 1 czerwca", "1200.00", "0", "120.00", "10", d(2020, 5, 5), d(2024, 6, 1),
         "1:10.00 2:10.00 3:10.00 4:10.00 5:10.00 6:10.00"},
        {"Wycofany 15 marca", "1200.00", "0", "120.00", "10", d(2020, 5, 5), d(2024, 3, 15),
         "1:10.00 2:10.00 3:10.00"},
        {"Ostatnie miesiące", "1000.00", "800.00", "150.00", "20", d(2019, 5, 5), TDate(), "1:16.67 2:16.67 3:16.66"},
        {"Przyjęty w grudniu", "1200.00", "0", "0", "10", d(2023, 12, 5), TDate(),
         "1:10.00 2:10.00 3:10.00 4:10.00 5:10.00 6:10.00 7:10.00 8:10.00 9:10.00 10:10.00 11:10.00 12:10.00"},
    };
    for (const Przypadek &c : tabela) {
        const int id = Tdm::get_id(QStringLiteral("sr_trw"), t.f);
        t.f.execute("INSERT INTO sr_trw (id, rok, data_przyj, data_wycof, opis, wart_pocz, umorz, umorz_1, wsp, "
                    "wart_pocz_akt, umorz_akt, stawka, kwota_rok, skasowany) VALUES (?, 2023, ?, ?, ?, ?, ?, 0, 1, ?, ?, "
                    "?, ?, 'N')",
                    {id, db::Date::fromDayNumber(c.przyj.dayNumber()),
                     c.wycof.isEmpty() ? db::Value() : db::Value(db::Date::fromDayNumber(c.wycof.dayNumber())), c.opis,
                     zl(c.wpa), zl(c.umorz), zl(c.wpa), zl(c.umorz), zl(c.stawka), zl(c.kwr)});
    }
    ASSERT_TRUE(przepisz(t.dm, t.f, 2024).ok);
    const db::QueryResult q = t.f.query("SELECT * FROM sr_trw WHERE rok=2024 ORDER BY id");
    ASSERT_EQ(q.size(), std::size(tabela));
    for (size_t i = 0; i < q.size(); ++i) {
        const Przypadek &c = tabela[i];
        Plan zapisany;
        for (int m = 0; m < 12; ++m)
            zapisany.k[size_t(m)] = q.at(i, ("MC" + std::to_string(m + 1)).c_str()).toMoney();
        EXPECT_EQ(miesiace(zapisany), c.miesiace) << c.opis;
        // What the editor computes from the copied row's inputs.
        DanePlanu e;
        e.wart_pocz = q.at(i, "WART_POCZ").toMoney();
        e.umorz = q.at(i, "UMORZ").toMoney();
        e.umorz_1 = q.at(i, "UMORZ_1").toMoney();
        e.wsp = q.at(i, "WSP").toMoney();
        e.stawka = q.at(i, "STAWKA").toMoney();
        e.data_przyj = c.przyj;
        e.data_wycof = c.wycof;
        const Plan w = wylicz(e, 2024);
        EXPECT_EQ(miesiace(w), c.miesiace) << c.opis;
        EXPECT_EQ(w.kwr, q.at(i, "KWOTA_ROK").toMoney()) << c.opis;
        EXPECT_EQ(w.umzakt, q.at(i, "UMORZ_AKT").toMoney()) << c.opis;
    }
}

// ---- the posting ----

TEST_F(SrodkiBazaTest, TheMonthIsPostedAsOneCostRowWithTheDialogsDefaults)
{
    const rdo_zaksiegowania z = do_zaksiegowania(2024, 5, 1, zl("123.45"));
    EXPECT_EQ(z.nr, QStringLiteral("DW-st/05"));
    EXPECT_EQ(z.opis, QStringLiteral("Amortyzacja"));
    EXPECT_EQ(z.data, d(2024, 5, 31));
    EXPECT_EQ(do_zaksiegowania(2024, 2, 1, Money()).data, d(2024, 2, 29));

    const int a = dodaj(2024, "12000.00", "0", "10", d(2024, 1, 10), "Auto");
    const int b = dodaj(2024, "2400.00", "0", "10", d(2024, 1, 10), "Laptop");
    const std::vector<OdpisSrodka> odpisy{{a, zl("100.00"), QStringLiteral("Auto")},
                                          {b, zl("20.00"), QStringLiteral("Laptop")}};
    rdo_zaksiegowania wpis = do_zaksiegowania(2024, 5, 1, suma(odpisy));
    EXPECT_EQ(wpis.kwota, zl("120.00"));
    wpis.kwota = zl("-5.00"); // the dialog's amount goes in, not the sum
    const ksiega::Wynik w = zaksieguj(t.dm, t.f, t.ksiega, 2024, 5, 31, wpis, odpisy);
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    const db::QueryResult q = t.f.query("SELECT * FROM kpr WHERE id=?", {w.id_kpr});
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q.at(0, "COTO").toInt(), 3);
    EXPECT_EQ(q.at(0, "K_INNE").toMoney(), zl("-5.00"));
    EXPECT_EQ(q.at(0, "DOWOD").toString(), "DW-st/05");
    EXPECT_EQ(q.at(0, "OPIS").toString(), "Amortyzacja");
    EXPECT_EQ(q.at(0, "DATA_KPR").toDate().toIsoString(), "2024-05-31");
    EXPECT_EQ(q.at(0, "TERMIN").toDate().toIsoString(), "2024-05-31");
    EXPECT_EQ(q.at(0, "DATA_ZAPL").toDate().toIsoString(), "2024-05-31");
    EXPECT_EQ(q.at(0, "NR_KPR").toInt(), t.ksiega.id_ks);
    EXPECT_GT(q.at(0, "LP_KPR").toInt(), 0);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM sr_trw_ksieg WHERE id_kpr=? AND mc=5", {w.id_kpr}), 2);
}

// The second posting of an asset's month is refused, from this opening of
// the list or another; a month with nothing in it, or one whose book row was
// deleted, may be posted again.
TEST_F(SrodkiBazaTest, TheSameMonthOfAnAssetIsNeverPostedTwice)
{
    const int a = dodaj(2024, "12000.00", "0", "10", d(2024, 1, 10), "Auto");
    const int b = dodaj(2024, "2400.00", "0", "10", d(2024, 1, 10), "Laptop");
    const rdo_zaksiegowania wpis = do_zaksiegowania(2024, 5, 1, zl("100.00"));
    const ksiega::Wynik w1 = zaksieguj(t.dm, t.f, t.ksiega, 2024, 5, 31, wpis, {{a, zl("100.00"), QStringLiteral("Auto")}});
    ASSERT_TRUE(w1.ok) << w1.text.toStdString();

    // The list filtered to the other asset: its month is still open.
    const ksiega::Wynik w2 = zaksieguj(t.dm, t.f, t.ksiega, 2024, 5, 31, wpis, {{b, zl("20.00"), QStringLiteral("Laptop")}});
    ASSERT_TRUE(w2.ok) << w2.text.toStdString();

    const ksiega::Wynik w3 = zaksieguj(t.dm, t.f, t.ksiega, 2024, 5, 30, wpis,
                                       {{b, zl("0.00"), QStringLiteral("Laptop")}, {a, zl("100.00"), QStringLiteral("Auto")}});
    EXPECT_FALSE(w3.ok);
    EXPECT_FALSE(w3.konflikt);
    EXPECT_EQ(w3.text, QStringLiteral("Amortyzacja środka \"Auto\" za ten miesiąc jest już zaksięgowana (dowód DW-st/05)."));
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr WHERE coto=3"), 2);

    // Another month of the same asset is its own.
    EXPECT_TRUE(zaksieguj(t.dm, t.f, t.ksiega, 2024, 6, 30, wpis, {{a, zl("100.00"), QStringLiteral("Auto")}}).ok);
    // Nothing in the month: nothing to post twice.
    EXPECT_TRUE(zaksieguj(t.dm, t.f, t.ksiega, 2024, 5, 31, wpis, {{b, Money(), QStringLiteral("Laptop")}}).ok);

    t.f.execute("UPDATE kpr SET skasowany='T' WHERE id=?", {w1.id_kpr});
    EXPECT_TRUE(zaksieguj(t.dm, t.f, t.ksiega, 2024, 5, 31, wpis, {{a, zl("100.00"), QStringLiteral("Auto")}}).ok);
}

// A month of an asset is posted once whichever year's table posts it: the
// 2026 copy of an asset bought in 2025 finds December posted through the
// 2025 table, and a table posts no month outside its own year. The book of
// 2025 then holds what the plan says: 1 800,00, nine rows of 200,00, the
// year's costs and December's PIT-5 sums the same, and the 2026 copy
// still plans 200,00 a month from 1 800,00 depreciated.
TEST_F(SrodkiBazaTest, AMonthIsPostedOnceThroughEveryYearsTableOfTheAsset)
{
    const int st25 = dodaj(2025, "12000.00", "0", "20", d(2025, 3, 15), "Laptop Dell");
    auto posting = [&](int id, int rok, int mc) {
        const rdo_zaksiegowania z = do_zaksiegowania(rok, mc, 1, zl("200.00"));
        return zaksieguj(t.dm, t.f, t.ksiega, rok, mc, z.data.toQDate().day(), z,
                         {{id, zl("200.00"), QStringLiteral("Laptop Dell")}});
    };
    for (int mc = 4; mc <= 11; ++mc)
        ASSERT_TRUE(posting(st25, 2025, mc).ok) << mc;
    ASSERT_TRUE(posting(st25, 2025, 12).ok);
    int pominiete = 0;
    ASSERT_TRUE(przepisz(t.dm, t.f, 2026, &pominiete).ok);
    const int st26 = pole("SELECT id FROM sr_trw WHERE rok=2026").toInt();
    ASSERT_GT(st26, 0);
    // A book row of April deleted: its month is open again, once.
    const int kwiecien = pole("SELECT id FROM kpr WHERE dowod='DW-st/04'").toInt();
    t.f.execute("UPDATE kpr SET skasowany='T' WHERE id=?", {kwiecien});

    auto wiersze = [&](int rok, int mc) {
        return ile("SELECT COUNT(*) FROM kpr WHERE coto=3 AND skasowany<>'T' AND EXTRACT(YEAR FROM data_kpr)=? "
                   "AND EXTRACT(MONTH FROM data_kpr)=?",
                   {rok, mc});
    };
    const QString juz12 =
        QStringLiteral("Amortyzacja środka \"Laptop Dell\" za ten miesiąc jest już zaksięgowana (dowód DW-st/12).");
    struct Przypadek
    {
        const char *opis;
        int id, rok, mc;
        bool ok;
        QString tekst;
        int64_t wierszy;
    };
    const Przypadek przypadki[] = {
        {"the same table and month again", st25, 2025, 12, false, juz12, 1},
        {"the next year's copy, December of the year before", st26, 2025, 12, false, juz12, 1},
        {"the next year's copy, a month of the year before not posted", st26, 2025, 3, false,
         QStringLiteral("Amortyzacji środka \"Laptop Dell\" za 03.2025 nie księguje się z tabeli 2026 roku."), 0},
        {"last year's table, a month of the next year", st25, 2026, 1, false,
         QStringLiteral("Amortyzacji środka \"Laptop Dell\" za 01.2026 nie księguje się z tabeli 2025 roku."), 0},
        {"a month whose book row was deleted, through the next year's copy", st26, 2025, 4, false,
         QStringLiteral("Amortyzacji środka \"Laptop Dell\" za 04.2025 nie księguje się z tabeli 2026 roku."), 0},
        {"a month whose book row was deleted, through its own table", st25, 2025, 4, true, QString(), 1},
        {"that month once more", st25, 2025, 4, false,
         QStringLiteral("Amortyzacja środka \"Laptop Dell\" za ten miesiąc jest już zaksięgowana (dowód DW-st/04)."), 1},
    };
    for (const Przypadek &p : przypadki) {
        const ksiega::Wynik w = posting(p.id, p.rok, p.mc);
        EXPECT_EQ(w.ok, p.ok) << p.opis;
        if (!p.ok) {
            EXPECT_EQ(w.text, p.tekst) << p.opis;
        }
        EXPECT_EQ(wiersze(p.rok, p.mc), p.wierszy) << p.opis;
    }
    EXPECT_EQ(ile("SELECT COUNT(*) FROM sr_trw_ksieg WHERE id_sr_trw=?", {st26}), 0);

    // The path on: the year's costs are the plan's, as summed by hand.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr WHERE coto=3 AND skasowany<>'T'"), 9);
    const ksiega::SumyKsiegi rokSumy = ksiega::sumyPodsumowania(t.f, {t.ksiega.id_ks}, false, 2025, 12);
    EXPECT_EQ(rokSumy.razemWydatki(), zl("1800.00"));
    const pit5::SumyKsiegi grudzien =
        pit5::sumyKsiegi(t.f, {t.ksiega.id_ks}, d(2025, 1, 1), d(2025, 12, 31));
    EXPECT_EQ(grudzien.koszty, zl("1800.00"));
    const db::QueryResult plan =
        t.f.query("SELECT umorz, umorz_akt, kwota_mc, mc1, mc12, kwota_rok FROM sr_trw WHERE id=?", {st26});
    EXPECT_EQ(plan.at(0, "UMORZ").toMoney(), zl("1800.00"));
    EXPECT_EQ(plan.at(0, "KWOTA_MC").toMoney(), zl("200.00"));
    EXPECT_EQ(plan.at(0, "MC1").toMoney(), zl("200.00"));
    EXPECT_EQ(plan.at(0, "MC12").toMoney(), zl("200.00"));
    EXPECT_EQ(plan.at(0, "KWOTA_ROK").toMoney(), zl("2400.00"));
    // January 2026 posts through the 2026 table.
    EXPECT_TRUE(posting(st26, 2026, 1).ok);
    EXPECT_EQ(wiersze(2026, 1), 1);
}

// The next year's copy is the asset it was copied from whatever is edited
// in it: its description or inventory number changed in the 2026 table,
// the 2025 table copied again makes no second copy, and January is posted
// once. A copy made before the rows were linked is still known by its
// number, description and date of taking into use.
TEST_F(SrodkiBazaTest, AnEditedCopyIsStillTheAssetItWasCopiedFrom)
{
    struct Przypadek
    {
        const char *opis, *nr_ewid;
    };
    const Przypadek przypadki[] = {
        {"Laptop Dell XPS", "ST/1"},
        {"Laptop Dell", "ST/1/2026"},
        {"Laptop", "ST/7"},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.opis);
        t.f.execute("DELETE FROM sr_trw_ksieg");
        t.f.execute("DELETE FROM kpr");
        t.f.execute("DELETE FROM sr_trw");
        SrodekTrwaly s;
        s.opis = QStringLiteral("Laptop Dell");
        s.nr_ewid = QStringLiteral("ST/1");
        s.data_nab = d(2025, 3, 15);
        s.dane = dane("12000.00", "0", "20", d(2025, 3, 15));
        const refekt st25 = zapisz(t.dm, t.f, 0, s, 2025);
        ASSERT_TRUE(st25.ok) << st25.text.toStdString();
        const rdo_zaksiegowania grudzien = do_zaksiegowania(2025, 12, 1, zl("200.00"));
        ASSERT_TRUE(zaksieguj(t.dm, t.f, t.ksiega, 2025, 12, 31, grudzien, {{st25.id, zl("200.00"), s.opis}}).ok);
        ASSERT_TRUE(przepisz(t.dm, t.f, 2026).ok);
        const int st26 = pole("SELECT id FROM sr_trw WHERE rok=2026").toInt();
        // The copy edited in its own table, as the editor saves it.
        s.opis = QString::fromUtf8(p.opis);
        s.nr_ewid = QString::fromUtf8(p.nr_ewid);
        s.dane = dane("12000.00", "1800.00", "20", d(2025, 3, 15));
        ASSERT_TRUE(zapisz(t.dm, t.f, st26, s, 2026).ok);
        // December of 2025 through the edited copy: posted already.
        const ksiega::Wynik drugiGrudzien =
            zaksieguj(t.dm, t.f, t.ksiega, 2025, 12, 31, grudzien, {{st26, zl("200.00"), s.opis}});
        EXPECT_FALSE(drugiGrudzien.ok);
        EXPECT_EQ(drugiGrudzien.text, QStringLiteral("Amortyzacja środka \"") + s.opis
                                          + QStringLiteral("\" za ten miesiąc jest już zaksięgowana (dowód DW-st/12)."));

        int pominiete = 0;
        const refekt znowu = przepisz(t.dm, t.f, 2026, &pominiete);
        ASSERT_TRUE(znowu.ok) << znowu.text.toStdString();
        EXPECT_EQ(znowu.id, 0);
        EXPECT_EQ(pominiete, 1);
        EXPECT_EQ(ile("SELECT COUNT(*) FROM sr_trw WHERE rok=2026"), 1);

        // Each 2026 row posts January; the asset's January once.
        const rdo_zaksiegowania z = do_zaksiegowania(2026, 1, 1, zl("200.00"));
        int zaksiegowane = 0;
        for (const auto &w : t.f.query("SELECT id FROM sr_trw WHERE rok=2026 ORDER BY id").rows)
            zaksiegowane += zaksieguj(t.dm, t.f, t.ksiega, 2026, 1, 31, z, {{w[0].toInt(), zl("200.00"), s.opis}}).ok;
        EXPECT_EQ(zaksiegowane, 1);
        EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr WHERE coto=3 AND skasowany<>'T'"), 2);
    }

    // A copy of a database from before the link: known as it always was.
    t.f.execute("UPDATE sr_trw SET id_poprz=NULL, opis='Laptop Dell', nr_ewid='ST/1'");
    int pominiete = 0;
    ASSERT_TRUE(przepisz(t.dm, t.f, 2026, &pominiete).ok);
    EXPECT_EQ(pominiete, 1);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM sr_trw WHERE rok=2026"), 1);
}

// No rate writes off more than the asset's value in a year: one outside
// 0 to 100 % is refused with its bounds and nothing is written.
TEST_F(SrodkiBazaTest, ARateAboveAHundredPercentIsRefusedWithItsBounds)
{
    const struct { const char *stawka; bool ok; } tabela[] = {
        {"250", false}, {"100.001", false}, {"-1", false}, {"100", true}, {"0", true}, {"20", true},
    };
    for (const auto &c : tabela) {
        SCOPED_TRACE(c.stawka);
        SrodekTrwaly s;
        s.opis = QStringLiteral("Laptop");
        s.dane = dane("12000.00", "0", c.stawka, d(2025, 7, 1));
        const refekt r = zapisz(t.dm, t.f, 0, s, 2025);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.text, c.ok ? QString() : QStringLiteral("Stawka amortyzacji spoza zakresu od 0 do 100%"));
        EXPECT_EQ(ile("SELECT COUNT(*) FROM sr_trw WHERE stawka=?", {zl(c.stawka)}), c.ok ? 1 : 0);
    }
    // The largest rate writes the value off within the year, never more.
    const int id = pole("SELECT id FROM sr_trw WHERE stawka=100").toInt();
    EXPECT_EQ(pole("SELECT kwota_rok FROM sr_trw WHERE id=?", {id}).toMoney(), zl("5000.00"));
}

// A new asset is offered dates of its table's year: the work date in it,
// else the last day of the work month of that year.
TEST(PlanTest, ANewAssetIsOfferedItsTablesYear)
{
    const struct { TDate robocza; int rok, mc; TDate oferta; } tabela[] = {
        {d(2026, 12, 25), 2025, 12, d(2025, 12, 31)},
        {d(2026, 12, 25), 2025, 2, d(2025, 2, 28)},
        {d(2025, 6, 10), 2025, 6, d(2025, 6, 10)},
        {d(2024, 1, 5), 2024, 1, d(2024, 1, 5)},
        {TDate(), 2024, 2, d(2024, 2, 29)},
    };
    for (const auto &c : tabela)
        EXPECT_EQ(dataNowegoSrodka(c.robocza, c.rok, c.mc), c.oferta) << c.rok << '.' << c.mc;
}

// ---- equipment ----

TEST_F(SrodkiBazaTest, EquipmentIsStoredWithNullForAnEmptyLiquidationDate)
{
    srodki::wyposazenie::Skladnik s;
    s.data_nab = d(2024, 5, 6);
    s.nazwa = QString(45, u'ż');
    s.cena = zl("1234.56");
    s.faktura = QStringLiteral("FV 1/2024");
    const refekt r = srodki::wyposazenie::zapisz(t.dm, t.f, 0, s);
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    EXPECT_TRUE(pole("SELECT data_likw FROM wyposaz WHERE id=?", {r.id}).isNull());
    EXPECT_EQ(QString::fromStdString(pole("SELECT nazwa FROM wyposaz WHERE id=?", {r.id}).toString()).size(), 40);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM wyposaz WHERE data_likw IS NULL AND nr=0"), 1);

    t.f.execute("UPDATE wyposaz SET nr=5 WHERE id=?", {r.id});
    s.data_likw = d(2024, 6, 1);
    s.przyczyna = QStringLiteral("Zniszczenie");
    ASSERT_TRUE(srodki::wyposazenie::zapisz(t.dm, t.f, r.id, s).ok);
    EXPECT_EQ(pole("SELECT data_likw FROM wyposaz WHERE id=?", {r.id}).toDate().toIsoString(), "2024-06-01");
    EXPECT_EQ(ile("SELECT nr FROM wyposaz WHERE id=?", {r.id}), 0);

    ASSERT_TRUE(srodki::wyposazenie::usun(t.f, r.id).ok);
    EXPECT_EQ(pole("SELECT skasowany FROM wyposaz WHERE id=?", {r.id}).toTrimmed(), "T");
    EXPECT_EQ(t.f.query(srodki::wyposazenie::kSqlListy).size(), 0u);
}

} // namespace
