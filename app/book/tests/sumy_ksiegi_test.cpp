#include "baza_firmy.h"
#include "podsumowanie_mcy.h"
#include "sumy_ksiegi.h"
#include "kwoty_testowe.h"

using namespace vimo;
using namespace vimo::ksiega;
using vimo::testy::BazaFirmyTest;

namespace {

QStringList opisy(const printing::tlista &l)
{
    QStringList o;
    for (const auto &p : l)
        o << p.opis;
    return o;
}

TEST(PodsumowanieKsiegiTest, ItemsFollowTheWorkYear)
{
    SumyKsiegi s;
    s.sprzedaz = zl("100.10");
    s.przychod = zl("0.20");
    s.k_wynagr = zl("5.00");
    s.k_inne = zl("0.05");
    auto l = pozycjePodsumowania(s, 2024);
    ASSERT_EQ(l.size(), 10u) << "no R&D and no free column: ends at the expense total";
    EXPECT_EQ(l.back().opis, QStringLiteral("Razem wydatki"));
    EXPECT_DOUBLE_EQ(l[2].wart, 100.30);
    EXPECT_DOUBLE_EQ(l[9].wart, 5.05);
    EXPECT_EQ(pozycjePodsumowania(s, 2016).size(), 11u) << "ends with the separator";
    s.ulga_bir = zl("0.01");
    l = pozycjePodsumowania(s, 2024);
    EXPECT_EQ(opisy(l).mid(10), (QStringList{"-", " [pusta]", " K. B+R kwota"}));
    EXPECT_EQ(pozycjePodsumowania(s, 2016).size(), 11u);
    EXPECT_EQ(tytulPodsumowania(true, 2024, 3, false), QStringLiteral("Podsumowanie miesiąca Marzec 2024r."));
    EXPECT_EQ(tytulPodsumowania(false, 2024, 3, true),
              QStringLiteral("Podsumowanie do końca miesiąca Marzec 2024r. (Wszystkie księgi) "));
}

class SumyKsiegiTest : public BazaFirmyTest
{
protected:
    void dopisz(int ks, TDate d, int coto, const char *sprzedaz, const char *skasowany = "N")
    {
        f.execute("INSERT INTO kpr (id, nr_kpr, data_kpr, coto, sprzedaz, skasowany)"
                  " VALUES (GEN_ID(KPR_ID_GEN, 1), ?, ?, ?, ?, ?)",
                  db::Params{ks, db::Date::fromDayNumber(d.dayNumber()), coto, zl(sprzedaz), skasowany});
    }
};

TEST_F(SumyKsiegiTest, MonthAndYearSumLiveEntriesOfTheChosenBooks)
{
    const int inna = ksiega.id_ks + 1000;
    dopisz(ksiega.id_ks, d(2024, 1, 5), 1, "10.00");
    dopisz(ksiega.id_ks, d(2024, 3, 1), 1, "1.00");
    dopisz(ksiega.id_ks, d(2024, 3, 31), 1, "2.00");
    dopisz(ksiega.id_ks, d(2024, 3, 15), 99, "500.00");   // stock-taking
    dopisz(ksiega.id_ks, d(2024, 3, 16), 1, "70.00", "T"); // deleted
    dopisz(ksiega.id_ks, d(2024, 4, 1), 1, "30.00");       // next month
    dopisz(inna, d(2024, 3, 2), 1, "4.00");

    EXPECT_EQ(sumyPodsumowania(f, {ksiega.id_ks}, true, 2024, 3).sprzedaz, zl("3.00"));
    EXPECT_EQ(sumyPodsumowania(f, {ksiega.id_ks}, false, 2024, 3).sprzedaz, zl("13.00"));
    EXPECT_EQ(sumyPodsumowania(f, {ksiega.id_ks, inna}, true, 2024, 3).sprzedaz, zl("7.00"));
    // January: the year so far is the month.
    EXPECT_EQ(sumyPodsumowania(f, {ksiega.id_ks}, false, 2024, 1), sumyPodsumowania(f, {ksiega.id_ks}, true, 2024, 1));
    EXPECT_EQ(sumyPodsumowania(f, {}, true, 2024, 3), SumyKsiegi{});

    // Rows shown on a filtered grid count as shown, a stock-taking too.
    WierszDruku rem;
    rem.coto = 99;
    rem.zakup = zl("500.00");
    WierszDruku sp;
    sp.sprzedaz = zl("1.00");
    EXPECT_EQ(sumyWierszy({rem, sp}).zakup, zl("500.00"));
    EXPECT_EQ(sumyWierszy({rem, sp}).sprzedaz, zl("1.00"));
}

} // namespace

TEST_F(SumyKsiegiTest, SummaryByMonthsCoversTheWorkYearOfTheListedBooks)
{
    const int druga = ksiega.id_ks + 1;
    const int obca = ksiega.id_ks + 2;
    dopisz(ksiega.id_ks, d(2024, 1, 1), 1, "10.00");
    dopisz(druga, d(2024, 1, 31), 1, "5.25");
    dopisz(ksiega.id_ks, d(2024, 12, 31), 1, "1.00");
    dopisz(ksiega.id_ks, d(2023, 12, 31), 1, "400.00");      // the year before
    dopisz(ksiega.id_ks, d(2025, 1, 1), 1, "400.00");        // the year after
    dopisz(ksiega.id_ks, d(2024, 6, 30), 98, "500.00");      // stock-taking
    dopisz(ksiega.id_ks, d(2024, 6, 1), 1, "70.00", "T");    // deleted
    dopisz(obca, d(2024, 6, 1), 1, "900.00");                // a book not asked for
    // A row whose other revenue is empty adds nothing to the revenue total.
    f.execute("UPDATE kpr SET przychod=0 WHERE sprzedaz<>5.25");

    const auto w = podsumowanieWgMiesiecy(f, QString::number(ksiega.id_ks) + ", " + QString::number(druga), 2024);
    ASSERT_EQ(w.size(), 13u);
    for (int m = 0; m < 12; ++m) {
        EXPECT_EQ(w[m].mc, m + 1);
        EXPECT_EQ(w[m].miesiac.size(), 11) << m;
    }
    EXPECT_EQ(w[9].miesiac, QStringLiteral("Październik"));
    EXPECT_EQ(w[12].mc, 13);
    EXPECT_EQ(w[12].miesiac, QStringLiteral("RAZEM"));
    EXPECT_EQ(w[0].kwoty[0], zl("15.25"));
    EXPECT_EQ(w[0].kwoty[2], zl("10.00"));
    EXPECT_EQ(w[5].kwoty[0], Money());
    EXPECT_EQ(w[11].kwoty[0], zl("1.00"));
    EXPECT_EQ(w[12].kwoty[0], zl("16.25"));
    EXPECT_EQ(w[12].kwoty[2], zl("11.00"));
    EXPECT_EQ(nazwaMiesiacaSumy(13), QString(11, u' '));
    EXPECT_THROW(podsumowanieWgMiesiecy(f, QStringLiteral("1, 1 OR 1=1"), 2024), std::invalid_argument);
}
