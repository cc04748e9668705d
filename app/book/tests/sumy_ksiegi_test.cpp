/*
 * Checks the sums printed for the revenue and expense book and for the lump-sum register: the
 * lines of a printed summary, totals for a month or the year so far, and tables by month. Most
 * tests insert rows straight into the database `f` through a fixture helper, then compare what the
 * summing functions return with amounts worked out by hand. Rows that must be left out carry large
 * amounts, so one counted by mistake shows at once in the total. The tests of summary lines,
 * titles and already loaded rows build their input in memory instead.
 */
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
    // ASSERT rather than EXPECT, because the lines below index up to `l[9]` and must not run on a
    // shorter list.
    ASSERT_EQ(l.size(), 10u) << "no R&D and no free column: ends at the expense total";
    EXPECT_EQ(l.back().opis, QStringLiteral("Razem wydatki"));
    // Revenue total: 100.10 + 0.20. The expense total in the last line is likewise 5.00 + 0.05.
    // `wart` is compared as a floating-point value, hence DOUBLE_EQ.
    EXPECT_DOUBLE_EQ(l[2].wart, 100.30);
    EXPECT_DOUBLE_EQ(l[9].wart, 5.05);
    EXPECT_EQ(pozycjePodsumowania(s, 2016).size(), 11u) << "ends with the separator";
    // A single grosz of relief is enough to add three lines after the expense total for 2024. For
    // 2016 the list keeps its 11 lines, so the amount alone does not bring them in.
    s.ulga_bir = zl("0.01");
    l = pozycjePodsumowania(s, 2024);
    EXPECT_EQ(opisy(l).mid(10), (QStringList{"-", " [pusta]", " K. B+R kwota"}));
    EXPECT_EQ(pozycjePodsumowania(s, 2016).size(), 11u);
    EXPECT_EQ(tytulPodsumowania(true, 2024, 3, false), QStringLiteral("Podsumowanie miesiąca Marzec 2024r."));
    // The first argument switches between the month and the year up to its end; the last one
    // appends the all-books note, whose trailing space is part of the expected text.
    EXPECT_EQ(tytulPodsumowania(false, 2024, 3, true),
              QStringLiteral("Podsumowanie do końca miesiąca Marzec 2024r. (Wszystkie księgi) "));
}

class SumyKsiegiTest : public BazaFirmyTest
{
protected:
    // Inserts one entry with a generated id. Columns not named here, such as `przychod`, are left
    // to the table's defaults, which the by-months test relies on. The placeholders are
    // positional, so the parameters must keep the order of the column list.
    void dopisz(int ks, TDate d, int coto, const char *sprzedaz, const char *skasowany = "N")
    {
        f.execute("INSERT INTO kpr (id, nr_kpr, data_kpr, coto, sprzedaz, skasowany)"
                  " VALUES (GEN_ID(KPR_ID_GEN, 1), ?, ?, ?, ?, ?)",
                  db::Params{ks, db::Date::fromDayNumber(d.dayNumber()), coto, zl(sprzedaz), skasowany});
    }
};

TEST_F(SumyKsiegiTest, MonthAndYearSumLiveEntriesOfTheChosenBooks)
{
    // Just a different book number; the test creates no book for it and only files an entry under
    // it.
    const int inna = ksiega.id_ks + 1000;
    dopisz(ksiega.id_ks, d(2024, 1, 5), 1, "10.00");
    dopisz(ksiega.id_ks, d(2024, 3, 1), 1, "1.00");
    dopisz(ksiega.id_ks, d(2024, 3, 31), 1, "2.00");
    dopisz(ksiega.id_ks, d(2024, 3, 15), 99, "500.00");   // stock-taking
    dopisz(ksiega.id_ks, d(2024, 3, 16), 1, "70.00", "T"); // deleted
    dopisz(ksiega.id_ks, d(2024, 4, 1), 1, "30.00");       // next month
    dopisz(inna, d(2024, 3, 2), 1, "4.00");

    // March holds 1.00 and 2.00, on its first and last day, so both ends of the month are
    // included. The year so far adds January's 10.00, and the second book adds 4.00 to the month.
    EXPECT_EQ(sumyPodsumowania(f, {ksiega.id_ks}, true, 2024, 3).sprzedaz, zl("3.00"));
    EXPECT_EQ(sumyPodsumowania(f, {ksiega.id_ks}, false, 2024, 3).sprzedaz, zl("13.00"));
    EXPECT_EQ(sumyPodsumowania(f, {ksiega.id_ks, inna}, true, 2024, 3).sprzedaz, zl("7.00"));
    // January: the year so far is the month.
    EXPECT_EQ(sumyPodsumowania(f, {ksiega.id_ks}, false, 2024, 1), sumyPodsumowania(f, {ksiega.id_ks}, true, 2024, 1));
    // An empty list of books means zero sums, not the sums of all books.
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
    // Entries on the first and last day of the year, and on the last day of January, pin down the
    // inclusive limits of the year and month.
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

    // The ids go in as comma-separated text, and a space after the comma is accepted.
    const auto w = podsumowanieWgMiesiecy(f, QString::number(ksiega.id_ks) + ", " + QString::number(druga), 2024);
    // Twelve months in calendar order, then the total at index 12.
    ASSERT_EQ(w.size(), 13u);
    for (int m = 0; m < 12; ++m) {
        EXPECT_EQ(w[m].mc, m + 1);
        // Month names are padded with spaces to 11 characters, the length of "Październik"; the
        // total's label is not padded.
        EXPECT_EQ(w[m].miesiac.size(), 11) << m;
    }
    EXPECT_EQ(w[9].miesiac, QStringLiteral("Październik"));
    EXPECT_EQ(w[12].mc, 13);
    EXPECT_EQ(w[12].miesiac, QStringLiteral("RAZEM"));
    EXPECT_EQ(w[0].kwoty[0], zl("15.25"));
    // January has 10.00 + 5.25 in sales, but the 5.25 row was skipped by the UPDATE and has no
    // `przychod`, so the revenue total takes in just 10.00. Over the year that gives 16.25 against
    // 11.00.
    EXPECT_EQ(w[0].kwoty[2], zl("10.00"));
    // June has just a stock-taking, a deleted entry and one of another book, so it stays at zero.
    EXPECT_EQ(w[5].kwoty[0], Money());
    EXPECT_EQ(w[11].kwoty[0], zl("1.00"));
    EXPECT_EQ(w[12].kwoty[0], zl("16.25"));
    EXPECT_EQ(w[12].kwoty[2], zl("11.00"));
    EXPECT_EQ(nazwaMiesiacaSumy(13), QString(11, u' '));
    // An element that is more than a number must end in an exception, not in sums.
    EXPECT_THROW(podsumowanieWgMiesiecy(f, QStringLiteral("1, 1 OR 1=1"), 2024), std::invalid_argument);
}

namespace {

class SumyRyczaltuTest : public BazaFirmyTest
{
protected:
    // One lump-sum entry: pairs of amount and rate in the stored columns a, b, ...;
    // an empty amount leaves the column without a value but with its rate.
    void wpis(int rejestr, TDate d, std::initializer_list<std::pair<const char *, const char *>> kwoty,
              const char *skasowany = "N")
    {
        // One letter per amount column, so an entry takes at most seven pairs.
        static const char litery[] = "abcdefg";
        std::string kolumny = "id, lp_rycz, nr_rycz, data_rycz, dowod, skasowany";
        std::string wartosci = "GEN_ID(RYCZ_ID_GEN, 1), 1, :x_nr, :x_d, 'FV', :x_sk";
        // Named parameters, since the number of columns varies. `x_sk` cannot clash with a rate's
        // `x_s` plus letter, because the letters stop at g.
        db::Params p{{"x_nr", rejestr}, {"x_d", db::Date::fromDayNumber(d.dayNumber())}, {"x_sk", skasowany}};
        size_t i = 0;
        for (const auto &[kwota, stawka] : kwoty) {
            // The letter advances for an empty amount too, so later pairs keep their place: {"",
            // "17"}, {"0.01", "14"} fills `stawka_a`, `stawka_b` and `sprzedaz_b`.
            const std::string c(1, litery[i++]);
            kolumny += ", stawka_" + c;
            wartosci += ", :x_s" + c;
            p.add("x_s" + c, zl(stawka));
            if (*kwota) {
                kolumny += ", sprzedaz_" + c;
                wartosci += ", :x_k" + c;
                p.add("x_k" + c, zl(kwota));
            }
        }
        f.execute("INSERT INTO rycz (" + kolumny + ") VALUES (" + wartosci + ")", p);
    }

    // The rates of a year from 2022 on with 12% and 8.5% among the seven offered.
    const astawkirycz sr{zl("17"), zl("15"), zl("14"), zl("12.5"), zl("12"), zl("8.5"), zl("3")};
};

// Turns the amounts into text, so a whole row is compared at once, its length included.
QStringList kwotyMiesiaca(const MiesiacRyczaltu &m)
{
    QStringList k;
    for (Money x : m.kwoty)
        k << QString::fromStdString(x.toString());
    return k;
}

TEST_F(SumyRyczaltuTest, MonthsSpreadTheRevenueOverTheYearsRates)
{
    const int drugi = ksiega.id_ks + 1;
    const int obcy = ksiega.id_ks + 2;
    // Columns a and c at 8.5% and 3%: each under its own rate, both in the total.
    wpis(ksiega.id_ks, d(2023, 1, 10), {{"100.00", "8.5"}, {"", "0"}, {"50.00", "3"}});
    // Rate 2 stored in column a, rate 1 in column b.
    wpis(drugi, d(2023, 1, 31), {{"20.00", "15"}, {"7.00", "17"}});
    // 20% is not a rate of the year: it reaches only the total.
    wpis(ksiega.id_ks, d(2023, 3, 1), {{"40.00", "20"}, {"1.10", "12"}});
    // A column whose rate is set but its amount empty adds nothing.
    wpis(ksiega.id_ks, d(2023, 12, 31), {{"", "17"}, {"0.01", "14"}});
    // Two amounts at one rate in one row: both count.
    wpis(ksiega.id_ks, d(2023, 11, 5), {{"0.10", "17"}, {"5.00", "3"}, {"0.20", "17"}});
    wpis(ksiega.id_ks, d(2023, 3, 2), {{"900.00", "17"}}, "T");   // deleted
    wpis(ksiega.id_ks, d(2022, 12, 31), {{"900.00", "17"}});      // the year before
    wpis(ksiega.id_ks, d(2024, 1, 1), {{"900.00", "17"}});        // the year after
    wpis(obcy, d(2023, 1, 15), {{"900.00", "17"}});               // a register not asked for

    const auto w = podsumowanieRyczaltuWgMiesiecy(f, QString::number(ksiega.id_ks) + ", " + QString::number(drugi),
                                                  2023, sr);
    ASSERT_EQ(w.size(), 13u);
    const QStringList zera(8, QStringLiteral("0.00"));
    // In March the 40.00 at 20% has no rate column, so the total is 41.10 beside a lone 1.10. For
    // the same reason the year's rate columns add up to 183.41 while the total is 223.41.
    const struct { size_t wiersz; QStringList kwoty; } oczekiwane[] = {
        //          17%     15%      14%     12.5%   12%     8.5%      3%       razem
        {0, {"7.00", "20.00", "0.00", "0.00", "0.00", "100.00", "50.00", "177.00"}},
        {1, zera},
        {2, {"0.00", "0.00", "0.00", "0.00", "1.10", "0.00", "0.00", "41.10"}},
        {10, {"0.30", "0.00", "0.00", "0.00", "0.00", "0.00", "5.00", "5.30"}},
        {11, {"0.00", "0.00", "0.01", "0.00", "0.00", "0.00", "0.00", "0.01"}},
        {12, {"7.30", "20.00", "0.01", "0.00", "1.10", "100.00", "55.00", "223.41"}},
    };
    for (const auto &o : oczekiwane)
        EXPECT_EQ(kwotyMiesiaca(w[o.wiersz]), o.kwoty) << o.wiersz;
    EXPECT_EQ(w[0].miesiac, QStringLiteral("Styczeń    "));
    EXPECT_EQ(w[12].mc, 13);
    EXPECT_EQ(w[12].miesiac, QStringLiteral("RAZEM"));
    EXPECT_EQ(kolumnyRyczaltu().back(), std::string("razem"));
}

TEST_F(SumyRyczaltuTest, AYearWithoutEntriesAndBadIds)
{
    // An entry in the same year but in another register, so zeros below prove that an unknown id,
    // or an empty list, does not fall back to all registers.
    wpis(ksiega.id_ks, d(2023, 6, 1), {{"10.00", "17"}});
    for (const QString &ids : {QString::number(ksiega.id_ks + 5), QString()}) {
        const auto w = podsumowanieRyczaltuWgMiesiecy(f, ids, 2023, sr);
        ASSERT_EQ(w.size(), 13u) << ids.toStdString();
        for (const auto &m : w)
            EXPECT_EQ(kwotyMiesiaca(m), QStringList(8, QStringLiteral("0.00"))) << m.mc;
    }
    EXPECT_THROW(podsumowanieRyczaltuWgMiesiecy(f, QStringLiteral("1) OR (1=1"), 2023, sr), std::invalid_argument);
}

} // namespace
