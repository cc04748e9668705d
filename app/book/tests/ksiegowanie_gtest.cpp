/*
 * Checks two layers of the bookkeeping: the arithmetic behind the entry forms, called directly
 * with amounts and rates, and the posting of whole documents into a firm database. In the posting
 * tests a form's data (a sale, costs, a purchase of several lines, an investment) is turned by
 * zlecenie into an order, ksieguj writes that order in the firm's connection and returns a Wynik,
 * and SQL then reads back what the tables hold. The fixture supplies the connection, the data
 * module, the book and the recorded message boxes. Rows that a posting must renumber or leave
 * alone are seeded before it, because most expectations compare the tables after the posting with
 * those seeds.
 */
#include "baza_firmy.h"
#include "dochod_roczny.h"
#include "dokumenty.h"
#include "dokumenty_rejestru.h"
#include "ksiegowanie.h"

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include "kwoty_testowe.h"
#include "lokalizacja_testowa.h"

using vimo::ksiega::liczbaProcentu;

using vimo::ksiega::TDochodRoczny;

using namespace vimo;
using namespace vimo::ksiega;
using vimo::testy::BazaFirmyTest;
using vimo::testy::dataBazy;

namespace {

// ---- the arithmetic of the forms ----

TEST(KwotyTest, RateGroupsSplitAndJoinNetVatAndGross)
{
    // A rate is a Money holding the percentage itself, 23 and not 0.23.
    const Money st = Money::fromUnits(23);
    GrupaStawki g = poNetto(zl("100.00"), st);
    EXPECT_EQ(g.vat, zl("23.00"));
    EXPECT_EQ(g.brutto, zl("123.00"));

    // With an empty group the gross is split: 100.00 / 1.23 = 81.3008, so the net is 81.30 and the
    // VAT is the rest, 18.70. The two must add up to the typed gross again.
    g = poBrutto(GrupaStawki{}, zl("123.00"), st);
    EXPECT_EQ(g.netto, zl("100.00"));
    EXPECT_EQ(g.vat, zl("23.00"));
    g = poBrutto(GrupaStawki{}, zl("100.00"), st);
    EXPECT_EQ(g.netto, zl("81.30"));
    EXPECT_EQ(g.vat, zl("18.70"));
    // A gross typed beside a net changes nothing else.
    g = poBrutto(GrupaStawki{zl("50.00"), zl("11.50"), zl("61.50")}, zl("70.00"), st);
    EXPECT_EQ(g.netto, zl("50.00"));
    EXPECT_EQ(g.vat, zl("11.50"));

    // Two separate checks give two remarks. Here 23% of 100.00 is 23.00 and not 25.00. In the next
    // case the VAT agrees with the rate, but 100.00 + 23.00 is not 120.00, so the remark is about
    // the sum.
    EXPECT_EQ(uwagaGrupy(poVat(zl("100.00"), zl("25.00")), st), QStringLiteral("Netto * 23% ≠ VAT"));
    EXPECT_EQ(uwagaGrupy(GrupaStawki{zl("100.00"), zl("23.00"), zl("120.00")}, st),
              QStringLiteral("Netto + VAT ≠ Brutto"));
    EXPECT_TRUE(uwagaGrupy(poNetto(zl("100.00"), st), st).isEmpty());
}

// The result is amount x rate / przelicznik, rounded to grosze. For instance 1000.00 x 12.3456 /
// 100 = 123.456 gives 123.46, and 0.01 x 4.3050 = 0.04305 gives 0.04. The largest row,
// 365423995.4322 before rounding, shows that big amounts lose no grosze on the way.
TEST(KwotyTest, CurrencyAmountsAreConvertedOneByOneExactly)
{
    struct Przypadek { const char *kwota, *kurs; int przelicznik; const char *wynik; };
    const Przypadek tabela[] = {
        {"100.00", "4.3210", 1, "432.10"},
        {"1000.00", "12.3456", 100, "123.46"},
        {"0.01", "4.3050", 1, "0.04"},
        {"-99.99", "4.3100", 1, "-430.96"},
        {"79999999.00", "4.5678", 1, "365423995.43"},
    };
    for (const auto &c : tabela)
        EXPECT_EQ(przelicz(zl(c.kwota), zl(c.kurs), c.przelicznik), zl(c.wynik)) << c.kwota << " x " << c.kurs;
    // The rate for one unit needs six decimals here, while Money keeps four, so it is made as text
    // and not as a Money.
    EXPECT_EQ(kursTekst(zl("12.3456"), 100), QStringLiteral("0.123456"));
    // The user's remark alone has 28 characters. The rate's details added to it pass the limit,
    // and the whole is cut to 30.
    EXPECT_EQ(uwagaKursu(QStringLiteral("Uwaga dość długa do obcięcia"), 1, QStringLiteral("EUR"),
                         QStringLiteral("4,3210"), QStringLiteral("01.02.2024"))
                  .size(),
              30);
}

TEST(KwotyTest, AConversionIsTheExactProductRoundedOnce)
{
    // 6.45495 is below the half grosz: rounding first to four places (6.4550)
    // and then to grosze gave 6.46.
    EXPECT_EQ(przelicz(zl("1.50"), zl("4.3033"), 1), zl("6.45"));
    EXPECT_EQ(przelicz(zl("-1.50"), zl("4.3033"), 1), zl("-6.45"));
    // An exact half grosz goes away from zero for both signs.
    EXPECT_EQ(przelicz(zl("0.50"), zl("0.0100"), 1), zl("0.01"));
    EXPECT_EQ(przelicz(zl("-0.50"), zl("0.0100"), 1), zl("-0.01"));
    // Quoted per 100 units: 100.00 x 0.0123 / 100 = 0.0123, which rounds down to 0.01.
    EXPECT_EQ(przelicz(zl("100.00"), zl("0.0123"), 100), zl("0.01"));
}

// Every amount from -200.00 to 200.00 by a grosz at five rates against the
// exact decimal product, read digit by digit: the grosze are the product
// cut after its second decimal, raised by one when the next digit is 5 or
// more, and the sign put back.
TEST(KwotyTest, ConversionsAgreeWithExactDecimalArithmeticOverTheWholeSweep)
{
    // Rates are raw Money values, in ten-thousandths: 43033 is 4.3033.
    const struct { int64_t kurs; int przelicznik; } kursy[] = {
        {43033, 1}, {45678, 100}, {39999, 1}, {123, 1}, {10001, 1}};
    for (const auto &k : kursy) {
        // The product of grosze and ten-thousandths has six decimals; per
        // 100 units the point moves two places further.
        const int64_t kropka = k.przelicznik == 100 ? 100000000 : 1000000;
        // Counts every mismatch at this rate, while only the first five are printed, so a broken
        // rounding rule does not flood the log with thousands of lines.
        int64_t zlych = 0;
        for (int64_t g = -20000; g <= 20000; ++g) {
            // The magnitude is multiplied and the sign put back at the end. Integer division cuts
            // towards zero and % keeps the sign, so a negative product would never show a next
            // digit of 5 or more. The largest product here is below a thousand million, far inside
            // int64_t.
            const int64_t iloczyn = (g < 0 ? -g : g) * k.kurs;
            // For 1.50 at 4.3033 the product is 150 x 43033 = 6454950. Divided by 10000 it gives
            // 645 grosze, and the next digit, 6454 % 10 = 4, leaves it at 6.45.
            int64_t grosze = iloczyn / (kropka / 100);
            if ((iloczyn / (kropka / 1000)) % 10 >= 5)
                ++grosze;
            // A grosz is 100 raw units, since Money counts ten-thousandths.
            const Money oczekiwane = Money::fromRaw((g < 0 ? -grosze : grosze) * 100);
            const Money kwota = Money::fromRaw(g * 100);
            const Money wynik = przelicz(kwota, Money::fromRaw(k.kurs), k.przelicznik);
            if (wynik != oczekiwane && ++zlych <= 5)
                ADD_FAILURE() << kwota.toString(2) << " x " << Money::fromRaw(k.kurs).toString(4) << " / "
                              << k.przelicznik << " gives " << wynik.toString(2) << ", exactly "
                              << oczekiwane.toString(2);
        }
        EXPECT_EQ(zlych, 0) << "rate " << k.kurs;
    }
}

TEST(KwotyTest, VatOfACorrectionIsTheOppositeOfItsOriginal)
{
    const Money st = Money::fromUnits(23);
    for (const char *n : {"0.50", "2.50", "10.05", "1.50", "0.02"}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(poNetto(-zl(n), st).vat, -poNetto(zl(n), st).vat);
        EXPECT_EQ(procent(-zl(n), st), -procent(zl(n), st));
        EXPECT_EQ(poBrutto(GrupaStawki{}, -zl(n), st).netto, -poBrutto(GrupaStawki{}, zl(n), st).netto);
    }
    // -0.115 is a half grosz: away from zero, never towards plus infinity.
    EXPECT_EQ(procent(zl("0.50"), st), zl("0.12"));
    EXPECT_EQ(procent(zl("-0.50"), st), zl("-0.12"));
}

TEST(KwotyTest, ConversionAndPercentageRoundLikeEveryAmount)
{
    // The one rule on every sign: the magnitude rounded, a half away from zero.
    const struct { const char *x, *grosze; } tabela[] = {
        {"2.5", "2.50"},   {"-2.5", "-2.50"},   {"2.49", "2.49"},   {"-2.49", "-2.49"},
        {"1.005", "1.01"}, {"-1.005", "-1.01"}, {"2.675", "2.68"},  {"-2.675", "-2.68"},
        {"0.005", "0.01"}, {"-0.005", "-0.01"}, {"-0.0049", "0.00"},
    };
    // A rate of 1, a rate of 100 per 100 units and 100 percent all leave the amount as it is, so
    // what remains visible is the rounding, and it must be the same on the three paths. For
    // instance 2.675 becomes 2.68 and -0.0049 becomes plain zero.
    for (const auto &c : tabela) {
        EXPECT_EQ(przelicz(zl(c.x), zl("1"), 1), zl(c.grosze)) << c.x;
        EXPECT_EQ(przelicz(zl(c.x), zl("100"), 100), zl(c.grosze)) << c.x;
        EXPECT_EQ(procent(zl(c.x), zl("100")), zl(c.grosze)) << c.x;
    }
}

TEST(KwotyTest, CostsSplitTheVatByDeductionAndTheBookByShare)
{
    // Percentages not set count as full: the whole VAT is deducted, so the cost in the book is the
    // net 1000.00 alone.
    Koszty k;
    k.netto = zl("1000.00");
    k.vat = zl("230.00");
    KosztyWynik w = oblicz(k);
    EXPECT_EQ(w.k_inne, zl("1000.00"));
    EXPECT_EQ(w.suma_brutto, zl("1230.00"));

    // Half of the VAT, 115.00, is deducted and goes to the register with half of the net, 500.00 +
    // 115.00 = 615.00. The other half of the VAT becomes a cost, and the book takes its share of
    // net and that VAT together: (1000.00 + 115.00) x 75% = 836.25. Taking 75% of the net alone
    // would give 750.00.
    k.proc_vat = Money::fromUnits(50);
    k.proc_pit = Money::fromUnits(75);
    w = oblicz(k);
    EXPECT_EQ(w.vat_do_odl, zl("115.00"));
    EXPECT_EQ(w.netto_do_rej, zl("500.00"));
    EXPECT_EQ(w.suma_brutto, zl("615.00"));
    EXPECT_EQ(w.vat_nieodl, zl("115.00"));
    EXPECT_EQ(w.k_inne, zl("836.25"));

    // With nothing deducted the whole VAT is a cost: 1000.00 + 230.00 = 1230.00. The salaries of
    // 3000.00 must not leak into k_inne.
    k.proc_vat = Money();
    k.proc_pit = Money::fromUnits(100);
    k.wynagr = zl("3000.00");
    w = oblicz(k);
    EXPECT_EQ(w.netto_koszt, zl("3000.00"));
    EXPECT_EQ(w.vat_do_odl, Money());
    EXPECT_EQ(w.k_inne, zl("1230.00"));

    // Outside its range a percentage becomes 100 instead of an error. For the income tax share
    // zero counts as outside too, so an empty or zero box means the full cost.
    EXPECT_EQ(procentVat(QStringLiteral("120")), Money::fromUnits(100));
    EXPECT_EQ(procentPit(QStringLiteral("0")), Money::fromUnits(100));
    EXPECT_EQ(procentVat(QStringLiteral("  50")), Money::fromUnits(50));
}

// The percentage boxes read their text as the amount fields do: blanks,
// a comma or a point, a place beyond their own rounded a half away from
// zero; what reads as no amount is zero, which each box's rule then caps.
TEST(KwotyTest, PercentageBoxesReadTheirTextAsAmounts)
{
    // The same text goes through four readings. liczba3 is the bare number at three places, vat
    // and pit add their own caps to it, and inwestycja keeps a fourth place and has no cap. So
    // "33,3335" is 33.334 in the first three and 33.3335 in the last, and "-5" is 100 for VAT and
    // income tax but stays -5 for an investment.
    struct Przypadek { const char *tekst; const char *liczba3, *vat, *pit, *inwestycja; };
    const Przypadek tabela[] = {
        {"  50", "50", "50", "50", "50"},
        {"12,5", "12.5", "12.5", "12.5", "12.5"},
        {"12.5", "12.5", "12.5", "12.5", "12.5"},
        {"33,3335", "33.334", "33.334", "33.334", "33.3335"},
        {"", "0", "0", "100", "0"},
        {"abc", "0", "0", "100", "0"},
        {"-5", "-5", "100", "100", "-5"},
        {"100,0001", "100", "100", "100", "100.0001"},
    };
    for (const Przypadek &p : tabela) {
        SCOPED_TRACE(p.tekst);
        const QString t = QString::fromUtf8(p.tekst);
        EXPECT_EQ(liczbaProcentu(t, 3), zl(p.liczba3));
        EXPECT_EQ(procentVat(t), zl(p.vat));
        EXPECT_EQ(procentPit(t), zl(p.pit));
        EXPECT_EQ(procentInwestycji(t), zl(p.inwestycja));
    }
}

// A mark is a bracket, the letter in either case, digits and a closing bracket. VAT takes 0 to
// 100, while a zero for P is no mark. A bracket that does not qualify is passed over and the
// search goes on, so "(V150) (V40)" gives 40 and "Kontrola (VIES) (V50)" gives 50.
TEST(KwotyTest, OnlyALetterFollowedByDigitsInBracketsSetsAPercentage)
{
    // An empty wynik means that the description sets no percentage, which differs from a
    // percentage of zero: "(V0)" gives 0.
    struct Przypadek { const char *opis; char litera; std::optional<int> wynik; };
    const Przypadek tabela[] = {
        {"Paliwo (V50)", 'V', 50}, {"paliwo (v50)", 'V', 50}, {"(V150)", 'V', std::nullopt},
        {"(P0)", 'P', std::nullopt}, {"(P75) auto", 'P', 75}, {"(V0)", 'V', 0},
        {"Kontrola (VIES)", 'V', std::nullopt}, {"Koszt (V", 'V', std::nullopt}, {"(V50", 'V', std::nullopt},
        {"Bez znacznika", 'V', std::nullopt}, {"(PIT)", 'P', std::nullopt},
        {"Kontrola (VIES) (V50)", 'V', 50}, {"(PIT) auto (P20)", 'P', 20}, {"(V150) (V40)", 'V', 40},
    };
    for (const auto &c : tabela) {
        const auto v = procentZOpisu(QString::fromUtf8(c.opis), QChar::fromLatin1(c.litera));
        if (c.wynik)
            EXPECT_EQ(v, Money::fromUnits(*c.wynik)) << c.opis;
        else
            EXPECT_FALSE(v.has_value()) << c.opis;
    }
}

// Money is a 64-bit count of ten-thousandths, so rounding up close to the end of the range can
// need a value that does not exist. A wrapped result would be a huge amount of the opposite sign,
// hence the exception.
TEST(KwotyTest, RoundingAnAmountAtTheEdgeOfTheRangeIsReportedNeverWrapped)
{
    // INT64_MAX ends in 5807. To whole units that rounds up to the next multiple of 10000, which
    // is past the end; INT64_MIN does the same downwards. With the ending replaced by exactly 5000
    // the half still goes up, and still throws.
    EXPECT_THROW(Tdm::myround(Money::fromRaw(INT64_MAX), 0), std::range_error);
    EXPECT_THROW(Tdm::myround(Money::fromRaw(INT64_MIN), 0), std::range_error);
    EXPECT_THROW(Tdm::myround(Money::fromRaw(INT64_MAX - 5807 + 5000), 0), std::range_error);
    // The last amounts whose rounded value exists keep their exact answer.
    EXPECT_EQ(Tdm::myround(Money::fromRaw(INT64_MAX), 2).raw(), INT64_MAX - 7);
    // An ending of 4999 rounds down to the last multiple of 10000, which exists. One raw unit more
    // is the throwing case above.
    EXPECT_EQ(Tdm::myround(Money::fromRaw(INT64_MAX - 5807 + 4999), 0).raw(), INT64_MAX - 5807);
    // INT64_MIN ends in 5808, and at two places the nearest multiple of 100 lies 8 units towards
    // zero, inside the range.
    EXPECT_EQ(Tdm::myround(Money::fromRaw(INT64_MIN), 2).raw(), INT64_MIN + 8);
}

// ---- postings into a firm database ----

class KsiegowanieTest : public BazaFirmyTest
{
protected:
    // A book row as an earlier posting left it (numbered).
    void wpisKsiegi(TDate data, int coto = 1, const char *zakup = "0")
    {
        // The row and the book's numbering go in one transaction, so a seeded book starts
        // correctly numbered and any later change of its numbers comes from the posting under
        // test. The purchase amount is bound as text and cast in the SQL to the column's two
        // decimals.
        db::Transaction t(f);
        t.execute("INSERT INTO kpr (id, data_kpr, nr_kpr, coto, zakup, sprzedaz, przychod, k_uboczny, k_wynagr, k_inne,"
                  " skasowany) VALUES (0, :d, :k, :c, CAST(:z AS DECIMAL(12,2)), 0, 0, 0, 0, 0, 'N')",
                  db::Params{{"d", dataBazy(data)}, {"k", ksiega.id_ks}, {"c", coto}, {"z", zakup}});
        ASSERT_TRUE(Tdm::numeruj_qx(t, ksiega, data).ok);
        t.commit();
    }
    // The register's counterpart of wpisKsiegi. Numbering is asked for one register type, one
    // war_rej and the month of the given date, so seeds of different months each start from 1.
    void wpisRejestru(const char *typ, TDate data)
    {
        db::Transaction t(f);
        t.execute("INSERT INTO rej (id, typ_rej, war_rej, data_rej, skasowany) VALUES (0, :t, 0, :d, 'N')",
                  db::Params{{"t", typ}, {"d", dataBazy(data)}});
        ASSERT_TRUE(Tdm::numeruj_vat(t, QString::fromLatin1(typ), 0, data).ok);
        t.commit();
    }
    // The numbers of the book in date order.
    std::vector<int> numeryKsiegi()
    {
        // Rows of one day are ordered by id, which makes the expected list definite when two
        // entries share a date.
        std::vector<int> n;
        for (const auto &w : f.query("SELECT lp_kpr FROM kpr ORDER BY data_kpr, id").rows)
            n.push_back(w[0].toInt());
        return n;
    }
    // Lists the numbers of one register type across all its months, so the count is expected to
    // start again from 1 at a month's first row.
    std::vector<int> numeryRejestru(const char *typ)
    {
        std::vector<int> n;
        // A row without a number is listed as -1, which no expected list contains, so it shows up
        // as a difference.
        for (const auto &w : f.query("SELECT lp_rej FROM rej WHERE typ_rej=:t ORDER BY data_rej, id",
                                     db::Params{{"t", typ}}).rows)
            n.push_back(w[0].isNull() ? -1 : w[0].toInt());
        return n;
    }

    // The sale from which most tests start: net 100.00 at 23%, so VAT 23.00 and gross 123.00, with
    // one date for the book and the VAT register. As it stands it posts to both; tests change the
    // copy they get, for instance tryb.wariant, to reach the other paths.
    Sprzedaz sprzedaz(TDate data)
    {
        Sprzedaz s;
        s.tryb.ksiega = ksiega;
        s.tryb.data_kpr = data;
        s.data_vat = data;
        s.dowod = QStringLiteral("FV 1/05");
        s.opis = QStringLiteral("SPRZEDAŻ");
        s.kontrahent = {QStringLiteral("Kupiec Sp. z o.o."), QStringLiteral("Łódź, Piotrkowska 1"),
                        QStringLiteral("7250000000")};
        s.stawki = {Money::fromUnits(23), Money::fromUnits(8), Money::fromUnits(5)};
        s.grupy[0] = poNetto(zl("100.00"), s.stawki[0]);
        s.maska = QStringLiteral("000XXXXXXXXXX00X0000");
        // Each flag names a register column and is stored there as a number; the set one is read
        // back as 1 by the first posting test.
        s.znaczniki = {{QStringLiteral("gtu_01"), true}, {QStringLiteral("tp"), false}};
        return s;
    }
};

TEST_F(KsiegowanieTest, BookSaleWritesOneBookRowAndOneLinkedRegisterRowAndRenumbersBoth)
{
    // The sale of 10 May falls between the first two of these rows. It must take number 2, moving
    // 20 May from 2 to 3 and 31 December from 3 to 4.
    wpisKsiegi(d(2024, 4, 30));
    wpisKsiegi(d(2024, 5, 20));
    wpisKsiegi(d(2024, 12, 31));
    // The register counts by month: April keeps its 1, while in May the 3rd stays 1, the new row
    // gets 2 and the 25th moves from 2 to 3. In date order that reads 1, 1, 2, 3.
    wpisRejestru("S", d(2024, 4, 28));
    wpisRejestru("S", d(2024, 5, 3));
    wpisRejestru("S", d(2024, 5, 25));

    const Wynik w = ksieguj(dm, f, zlecenie(sprzedaz(d(2024, 5, 10))));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    ASSERT_GT(w.id_kpr, 0);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr WHERE coto=1 AND id=:i", {{"i", w.id_kpr}}), 1);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE typ_rej='S' AND id_wkpr=:i", {{"i", w.id_kpr}}), 1);
    EXPECT_EQ(kwota("SELECT sprzedaz FROM kpr WHERE id=:i", {{"i", w.id_kpr}}), zl("100.00"));
    EXPECT_EQ(kwota("SELECT wart_br FROM rej WHERE id_wkpr=:i", {{"i", w.id_kpr}}), zl("123.00"));
    EXPECT_EQ(kwota("SELECT vat_a FROM rej WHERE id_wkpr=:i", {{"i", w.id_kpr}}), zl("23.00"));
    EXPECT_EQ(ile("SELECT gtu_01 FROM rej WHERE id_wkpr=:i", {{"i", w.id_kpr}}), 1);
    EXPECT_EQ(f.queryValue("SELECT kto FROM kpr WHERE id=:i", {{"i", w.id_kpr}}).toTrimmed(), "ADM");
    EXPECT_FALSE(f.queryValue("SELECT kiedy FROM rej WHERE id_wkpr=:i", {{"i", w.id_kpr}}).isNull());
    // The book to 31 December, the register for May only.
    EXPECT_EQ(numeryKsiegi(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(ile("SELECT lp_kpr FROM kpr WHERE id=:i", {{"i", w.id_kpr}}), 2);
    EXPECT_EQ(numeryRejestru("S"), (std::vector<int>{1, 1, 2, 3}));
    EXPECT_EQ(ile("SELECT lp_rej FROM rej WHERE id_wkpr=:i", {{"i", w.id_kpr}}), 2);
}

// Another station in the middle of its posting holds the firm's lock, or a
// station is saving the firm's data: this posting waits for it and goes in
// once it is free, never refused for it.
TEST_F(KsiegowanieTest, APostingWaitsForAnotherStationsPosting)
{
    const struct
    {
        const char *kto;
        bool rezerwacja;        // the firm table reserved, as a posting holds it
        const char *polecenie;  // what the other transaction does meanwhile
    } przypadki[] = {
        {"another posting", true, "SELECT COUNT(*) FROM kpr"},
        {"the firm's data being saved", false, "UPDATE firma SET nazwa=nazwa WHERE id=(SELECT MIN(id) FROM firma)"},
    };
    // The database is not reset between the two cases, so the expected number of book rows grows
    // by one with each.
    int64_t wpisy = 0;
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.kto);
        // The lock has to belong to another connection, as it would for another station.
        db::Connection inna = baza.connect();
        db::TransactionOptions o = db::TransactionOptions::waitFor(5);
        if (p.rezerwacja)
            o.protectedWrite = {"FIRMA"};
        // Held by pointer because it must outlive this block of set-up: it is opened here, before
        // the posting starts, and committed by the thread below.
        auto blokada = std::make_unique<db::Transaction>(inna, o);
        blokada->execute(p.polecenie);
        // While it waits, the posting has prepared its statements (outside
        // the lock, so that the stations queued behind it do only the
        // writing in turn) and holds no transaction.
        const int64_t stacja = f.queryValue("SELECT CURRENT_CONNECTION FROM RDB$DATABASE").toInt64();
        // Starts at -1 so that a count that was not taken cannot pass for the expected 4 or 0.
        // These variables are written by the thread and read here after join, which puts the
        // writes before the reads.
        int64_t przygotowane = -1;
        int64_t transakcje = -1;
        std::chrono::steady_clock::time_point zwolniono{};
        std::thread zwolnij([&] {
            db::Connection obserwator = baza.connect();
            const db::Params a{{"a", stacja}};
            // The posting is at the lock once its statements are prepared
            // and its preparation's own transaction has ended; one that
            // never gets there is let go at this bound and fails below.
            const auto granica = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            for (;;) {
                przygotowane = obserwator
                                   .queryValue("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID=:a AND"
                                               " (MON$SQL_TEXT STARTING WITH 'INSERT INTO kpr' OR MON$SQL_TEXT"
                                               " STARTING WITH 'INSERT INTO rej' OR MON$SQL_TEXT STARTING WITH"
                                               " 'EXECUTE BLOCK')",
                                               a)
                                   .toInt64();
                transakcje = obserwator
                                 .queryValue("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID=:a", a)
                                 .toInt64();
                // Both conditions are needed. Four prepared statements can already be there while
                // the transaction that prepared them is still open; once that has ended, what is
                // left for the posting is the wait for the lock.
                if ((przygotowane == 4 && transakcje == 0) || std::chrono::steady_clock::now() > granica)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            // Noted before the commit that frees the lock. A posting that really waited cannot end
            // earlier than this moment, while one that ignored the lock would.
            zwolniono = std::chrono::steady_clock::now();
            blokada->commit();
        });
        const Wynik w = ksieguj(dm, f, zlecenie(sprzedaz(d(2024, 5, 10))));
        const auto skonczone = std::chrono::steady_clock::now();
        // Joined before the first check, as the checks read what the thread wrote.
        zwolnij.join();
        EXPECT_TRUE(w.ok) << w.text.toStdString();
        EXPECT_FALSE(w.konflikt);
        EXPECT_GE(skonczone, zwolniono) << "the posting did not wait for the lock";
        EXPECT_EQ(przygotowane, 4) << "both inserts, the book's and the register month's numbering, within 30 s";
        EXPECT_EQ(transakcje, 0);
        EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), ++wpisy);
    }
    // Both sales carry the same date, so they are numbered in the order of their ids.
    EXPECT_EQ(numeryKsiegi(), (std::vector<int>{1, 2}));
}

TEST_F(KsiegowanieTest, AFailingRegisterInsertLeavesNoBookRowAndNoRenumbering)
{
    wpisKsiegi(d(2024, 5, 20));
    wpisRejestru("S", d(2024, 5, 25));
    // Made after the seeds and limited to one document number, so that the insert of this
    // posting's register row is what fails. A trigger's refusal is an error of its own and must
    // not be reported as a conflict with another station, which is why konflikt is checked too.
    f.execute("CREATE EXCEPTION ex_test 'rejestr zamkniety'");
    f.execute("CREATE TRIGGER rej_test FOR rej ACTIVE BEFORE INSERT POSITION 5 AS BEGIN"
              " IF (NEW.dowod = 'ZLY') THEN EXCEPTION ex_test; END");
    Sprzedaz s = sprzedaz(d(2024, 5, 10));
    s.dowod = QStringLiteral("ZLY");
    const Wynik w = ksieguj(dm, f, zlecenie(s));
    EXPECT_FALSE(w.ok);
    EXPECT_FALSE(w.konflikt);
    EXPECT_TRUE(w.text.startsWith(QStringLiteral("Błąd przy dopisywaniu do tabeli rej."))) << w.text.toStdString();
    EXPECT_TRUE(w.text.contains(QStringLiteral("rejestr zamkniety"))) << w.text.toStdString();
    // The single rows left are the seeds. Had the book row of 10 May survived, the seed of 20 May
    // would be number 2.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 1);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej"), 1);
    EXPECT_EQ(numeryKsiegi(), (std::vector<int>{1}));
}

TEST_F(KsiegowanieTest, AColumnTheTableLacksFailsThePostingInsteadOfBeingDropped)
{
    Zlecenie z = zlecenie(sprzedaz(d(2024, 5, 10)));
    // Added to the finished order, past the form's own data, so that it is the posting that must
    // compare the columns with the table. Dropping an unknown column quietly would save an entry
    // without something the user had marked.
    Tdm::aadd(z.rejestr[0].kolumny, QStringLiteral("gtu_99"), QStringLiteral("1"));
    const Wynik w = ksieguj(dm, f, z);
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.text.contains(QStringLiteral("Brak pola GTU_99"))) << w.text.toStdString();
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 0);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej"), 0);
    // The failure is also shown once to the user in a service message, beside the text in the
    // result.
    ASSERT_EQ(okna.boxy.size(), 1);
    EXPECT_TRUE(okna.boxy[0].startsWith(QStringLiteral("UWAGA SERVISOWA|Brak pola GTU_99")));
}

TEST_F(KsiegowanieTest, AFailingUpdateOfALinkedRowRollsBackThePosting)
{
    wpisKsiegi(d(2024, 5, 20));
    Zlecenie z = zlecenie(sprzedaz(d(2024, 5, 10)));
    // An update names its table, the row's id and the columns to set. This column does not exist,
    // so the order fails at its update, and the sale's book and register rows must go with it; the
    // one book row counted below is the seed.
    z.aktualizacje.push_back({QStringLiteral("kpr"), 1, {{QStringLiteral("nie_ma"), QStringLiteral("1")}}});
    const Wynik w = ksieguj(dm, f, z);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 1);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej"), 0);
}

TEST_F(KsiegowanieTest, RegisterSaleTakesTheGeneratorsKeyAndHandsItBack)
{
    Sprzedaz s = sprzedaz(d(2024, 5, 10));
    // Variant '3' posts to the VAT register alone. No book row is made, so id_kpr and the row's
    // id_wkpr are both 0, and the register row can be found again just by the key handed back in
    // id_rej.
    s.tryb.wariant = '3';
    const Wynik w = ksieguj(dm, f, zlecenie(s));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    EXPECT_EQ(w.id_kpr, 0);
    ASSERT_EQ(w.id_rej.size(), 1u);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE id=:i AND id_wkpr=0", {{"i", w.id_rej[0]}}), 1);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 0);
}

// Variant '4' rewrites an existing register row, and stara_data tells which month it leaves.
// Without it the old month would keep a gap or a wrong order. March goes from 1, 2 to just 1; in
// April the moved row of the 2nd takes 1 and pushes the 5th to 2.
TEST_F(KsiegowanieTest, AnEditAcrossMonthsRenumbersBothMonths)
{
    wpisRejestru("S", d(2024, 3, 10));
    wpisRejestru("S", d(2024, 3, 31));
    wpisRejestru("S", d(2024, 4, 5));
    const int id = f.queryValue("SELECT id FROM rej WHERE data_rej=:d", {{"d", dataBazy(d(2024, 3, 31))}}).toInt();
    Sprzedaz s = sprzedaz(d(2024, 4, 2));
    s.tryb.wariant = '4';
    s.tryb.id_pozvat = id;
    s.tryb.stara_data = d(2024, 3, 31);
    const Wynik w = ksieguj(dm, f, zlecenie(s));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    EXPECT_EQ(numeryRejestru("S"), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(ile("SELECT lp_rej FROM rej WHERE id=:i", {{"i", id}}), 1);
    // Still the three seeds: the edit changed its row and added none.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej"), 3);
}

TEST_F(KsiegowanieTest, AWaitingSaleHasNoDatesAndNoNumber)
{
    Sprzedaz s = sprzedaz(d(2024, 5, 10));
    // With war_rej 4 the three date columns stay null, although the sale was given 10 May for both
    // the book and the VAT.
    s.tryb.war_rej = 4;
    const Wynik w = ksieguj(dm, f, zlecenie(s));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    const auto r = f.query("SELECT data_rej, data_sprz, data_wyst, lp_rej, war_rej FROM rej");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_TRUE(r.rows[0][0].isNull());
    EXPECT_TRUE(r.rows[0][1].isNull());
    EXPECT_TRUE(r.rows[0][2].isNull());
    EXPECT_EQ(r.rows[0][4].toInt(), 4);
}

// Each amount is converted and rounded separately: 100.00 gives 432.10, 23.00 gives 99.383 and so
// 99.38, and 10.01 gives 43.25321 and so 43.25. Their sum is 574.73, whereas converting the gross
// of 133.01 at once would give 574.74 and disagree with the columns beside it.
TEST_F(KsiegowanieTest, SaleInCurrencyConvertsEveryAmountByItself)
{
    Sprzedaz s = sprzedaz(d(2024, 5, 10));
    s.grupy[0] = poNetto(zl("100.00"), s.stawki[0]);
    s.zw = zl("10.01");
    s.waluta.przeliczaj = true;
    s.waluta.kurs_kpr = zl("4.3210");
    s.waluta.kurs_rej = zl("4.3210");
    s.waluta.data_kpr = d(2024, 5, 9);
    s.waluta.data_rej = d(2024, 5, 9);
    const Wynik w = ksieguj(dm, f, zlecenie(s));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    EXPECT_EQ(kwota("SELECT netto_a FROM rej"), zl("432.10"));
    EXPECT_EQ(kwota("SELECT vat_a FROM rej"), zl("99.38"));
    EXPECT_EQ(kwota("SELECT netto_Vzw FROM rej"), zl("43.25"));
    // The gross is the sum of the rounded amounts, not the converted gross.
    EXPECT_EQ(kwota("SELECT wart_br FROM rej"), zl("574.73"));
    // The book's sale is the sum of the converted nets, 432.10 + 43.25, without the VAT.
    EXPECT_EQ(kwota("SELECT sprzedaz FROM kpr"), zl("475.35"));
    EXPECT_EQ(f.queryValue("SELECT waluta FROM kpr").toTrimmed(), "EUR");
    EXPECT_DOUBLE_EQ(f.queryValue("SELECT kurs FROM rej").toDouble(), 4.321);
}

TEST_F(KsiegowanieTest, AReductionMovesTheAmountsOutOfTheEarlierRow)
{
    f.execute("INSERT INTO rej (id, typ_rej, war_rej, data_rej, netto_a, vat_a, wart_br, skasowany)"
              " VALUES (0, 'S', 0, '2024-05-02', 1000, 230, 1230, 'N')");
    const int id = f.queryValue("SELECT id FROM rej").toInt();
    Sprzedaz s = sprzedaz(d(2024, 5, 10));
    s.tryb.wariant = '3';
    // Redukcja carries the earlier row's id and the amounts it holds. Posting the sale of 100.00 +
    // 23.00 takes the same amounts out of that row, 1000.00 - 100.00 = 900.00 and 1230.00 - 123.00
    // = 1107.00, so the two rows together still make 1230.00.
    Redukcja r;
    r.id = id;
    r.netto[0] = zl("1000.00");
    r.vat[0] = zl("230.00");
    r.br = zl("1230.00");
    s.redukcja = r;
    const Wynik w = ksieguj(dm, f, zlecenie(s));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    EXPECT_EQ(kwota("SELECT netto_a FROM rej WHERE id=:i", {{"i", id}}), zl("900.00"));
    EXPECT_EQ(kwota("SELECT vat_a FROM rej WHERE id=:i", {{"i", id}}), zl("207.00"));
    EXPECT_EQ(kwota("SELECT wart_br FROM rej WHERE id=:i", {{"i", id}}), zl("1107.00"));
    EXPECT_EQ(kwota("SELECT SUM(wart_br) FROM rej"), zl("1230.00"));

    // An amount the reduced row cannot give up is refused before anything is written.
    s.noV = zl("5.00");
    EXPECT_TRUE(bladRedukcji(s).has_value());
    EXPECT_THROW(zlecenie(s), std::invalid_argument);
    // Each refused amount is cleared before the next is tried, so that every refusal has a single
    // cause: a column the earlier row has nothing in, a negative amount, and a net one grosz above
    // the 1000.00 available.
    s.noV = Money();
    s.zw = zl("-1.00");
    EXPECT_TRUE(bladRedukcji(s).has_value());
    s.zw = Money();
    s.grupy[0] = poNetto(zl("1000.01"), s.stawki[0]);
    EXPECT_TRUE(bladRedukcji(s).has_value());
}

// The same figures as in the arithmetic test, now followed into the tables: the book gets 836.25,
// the register the deductible half, 500.00 + 115.00 = 615.00. The percentages are stored with the
// rows, at four places.
TEST_F(KsiegowanieTest, CostsWithPartialDeductionWriteTheBookShareAndTheDeductibleVat)
{
    KosztyDokument k;
    k.tryb.ksiega = ksiega;
    k.tryb.data_kpr = d(2024, 5, 7);
    k.data_vat = d(2024, 5, 7);
    k.dowod = QStringLiteral("F/7");
    k.kwoty.netto = zl("1000.00");
    k.kwoty.vat = zl("230.00");
    k.kwoty.proc_vat = Money::fromUnits(50);
    k.kwoty.proc_pit = Money::fromUnits(75);
    k.maska = QStringLiteral("0000XX0000000");
    k.znaczniki = {{QStringLiteral("mk"), false}, {QStringLiteral("j_mpp"), true}};
    const Wynik w = ksieguj(dm, f, zlecenie(k));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    EXPECT_EQ(kwota("SELECT k_inne FROM kpr WHERE coto=3"), zl("836.25"));
    EXPECT_EQ(kwota("SELECT pit_proc_odl FROM kpr"), zl("75.0000"));
    EXPECT_EQ(kwota("SELECT vat_koszt FROM rej WHERE typ_rej='K'"), zl("115.00"));
    EXPECT_EQ(kwota("SELECT netto_koszt FROM rej"), zl("500.00"));
    EXPECT_EQ(kwota("SELECT wart_br FROM rej"), zl("615.00"));
    EXPECT_EQ(kwota("SELECT vat_proc_odl FROM rej"), zl("50.0000"));
    EXPECT_EQ(ile("SELECT j_mpp FROM rej"), 1);

    // "NIE zapisywać do rejestru VAT": the book row alone.
    k.odl_vat = 4;
    // The same document posted again adds a book row, so the book has two while the register stays
    // at one.
    ASSERT_TRUE(ksieguj(dm, f, zlecenie(k)).ok);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 2);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej"), 1);

    // An edit shows the stored amounts at 100 % and keeps the stored deduction.
    const int id = f.queryValue("SELECT id FROM rej").toInt();
    KosztyDokument e = k;
    // The copy comes from a document kept out of the register, so this has to be set back for the
    // register row to be written at all.
    e.odl_vat = 1;
    e.tryb.wariant = '4';
    e.tryb.id_pozvat = id;
    e.tryb.stara_data = d(2024, 5, 7);
    // Fresh amounts also bring back the full percentages. The stored 50 must survive them, or
    // editing an entry would silently turn a half deduction into a full one.
    e.kwoty = Koszty{};
    ASSERT_TRUE(ksieguj(dm, f, zlecenie(e)).ok);
    EXPECT_EQ(kwota("SELECT vat_proc_odl FROM rej WHERE id=:i", {{"i", id}}), zl("50.0000"));
}

// A purchase whose book rate (4.30) and register rate (4.31) differ on purpose, so that a stored
// amount tells which of the two was used. Tests that need złoty switch the conversion off in their
// copy.
ZakupMix zakupEur(const raktywna_ksiega &ks, TDate data)
{
    ZakupMix m;
    m.ksiega = ks;
    m.data_kpr = data;
    m.data_vat = data;
    m.dowod = QStringLiteral("INV-7");
    m.stawki = {Money::fromUnits(23), Money::fromUnits(8), Money::fromUnits(5)};
    m.na = zl("100.00");
    m.va = zl("23.00");
    m.waluta.przeliczaj = true;
    m.waluta.kurs_kpr = zl("4.30");
    m.waluta.kurs_rej = zl("4.31");
    m.maska = QStringLiteral("000XXXXX00XX");
    return m;
}

TEST_F(KsiegowanieTest, MultiLinePurchaseInEuroUsesTheBookAndTheRegisterRate)
{
    const Wynik w = ksieguj(dm, f, zlecenie(zakupEur(ksiega, d(2024, 5, 14))));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    // The book takes 100.00 x 4.30 = 430.00. The register takes 100.00 x 4.31 = 431.00 and 23.00 x
    // 4.31 = 99.13, and its gross is their sum, 530.13.
    EXPECT_EQ(kwota("SELECT zakup FROM kpr WHERE coto=0"), zl("430.00"));
    EXPECT_EQ(kwota("SELECT k_uboczny FROM kpr"), Money());
    EXPECT_EQ(kwota("SELECT netto_a FROM rej WHERE typ_rej='Z'"), zl("431.00"));
    EXPECT_EQ(kwota("SELECT vat_a FROM rej WHERE typ_rej='Z'"), zl("99.13"));
    EXPECT_EQ(kwota("SELECT wart_br FROM rej WHERE typ_rej='Z'"), zl("530.13"));
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE id_wkpr=:i", {{"i", w.id_kpr}}), 1);
}

// Under the users' locale the C library writes a decimal comma; the rate
// still goes into the SQL with its point, and each entry in a currency is
// saved with it: in the book, in its register, in the VAT register alone.
TEST_F(KsiegowanieTest, EntriesInACurrencyAreSavedUnderThePolishLocale)
{
    // The locale is held by this object until the test ends, so building the orders, posting them
    // and reading them back all run under it.
    const vimo::testing::LokalizacjaTestu pl(vimo::testing::kLokalizacjaUzytkownika);
    ASSERT_TRUE(pl.ok()) << "no locale pl_PL.UTF-8 (scripts/install-deps.sh generates it)";
    // Sets one rate for the book and the register, so that a single expected value serves both
    // rows.
    const auto naKurs = [&](Waluta &w, const char *kurs, int przelicznik) {
        w.przeliczaj = true;
        w.przelicznik = przelicznik;
        w.kurs_kpr = w.kurs_rej = zl(kurs);
        w.data_kpr = w.data_rej = d(2024, 5, 9);
    };
    const struct
    {
        const char *nazwa;
        // A function and not a ready order, so each entry is built inside the loop, under its own
        // trace.
        std::function<Zlecenie()> zlecenie;
        bool ksiega; // a book row beside the register's
        // A rate quoted for 100 units is stored divided: 12.3456 / 100 = 0.123456.
        double kurs; // as stored: for one unit
    } cases[] = {
        {"sale in the book and its register",
         [&] {
             Sprzedaz s = sprzedaz(d(2024, 5, 10));
             naKurs(s.waluta, "4.2512", 1);
             return zlecenie(s);
         },
         true, 4.2512},
        {"purchase of several lines in the book and its register",
         [&] {
             ZakupMix m = zakupEur(ksiega, d(2024, 5, 11));
             naKurs(m.waluta, "4.2512", 1);
             return zlecenie(m);
         },
         true, 4.2512},
        {"a rate for 100 units",
         [&] {
             Sprzedaz s = sprzedaz(d(2024, 5, 12));
             naKurs(s.waluta, "12.3456", 100);
             return zlecenie(s);
         },
         true, 0.123456},
        {"investment in the VAT register alone",
         [&] {
             Inwestycja x;
             x.tryb.wariant = '3';
             x.tryb.ksiega = ksiega;
             x.data_vat = d(2024, 5, 13);
             x.dowod = QStringLiteral("FV 7/05");
             x.kontrahent = {QStringLiteral("Budowa sp. z o.o."), QStringLiteral("Kraków"), QStringLiteral("6760000000")};
             x.netto = zl("100.00");
             x.vat = zl("23.00");
             x.maska = QStringLiteral("000000");
             naKurs(x.waluta, "4.2512", 1);
             return zlecenie(x);
         },
         false, 4.2512},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nazwa);
        const Wynik w = ksieguj(dm, f, c.zlecenie());
        ASSERT_TRUE(w.ok) << w.text.toStdString();
        ASSERT_FALSE(w.id_rej.empty());
        // The key in id_rej may be 0 when the register row is linked to a book row; it is then
        // found through that link. An entry in the register alone has its own key here.
        const int rej = w.id_rej[0] ? w.id_rej[0]
                                    : f.queryValue("SELECT id FROM rej WHERE id_wkpr=:i", {{"i", w.id_kpr}}).toInt();
        EXPECT_DOUBLE_EQ(f.queryValue("SELECT kurs FROM rej WHERE id=:i", {{"i", rej}}).toDouble(), c.kurs);
        if (c.ksiega) {
            ASSERT_GT(w.id_kpr, 0);
            EXPECT_DOUBLE_EQ(f.queryValue("SELECT kurs FROM kpr WHERE id=:i", {{"i", w.id_kpr}}).toDouble(), c.kurs);
        }
    }
}

// One purchase spreads over several rows. The book row collects 100.00 + 1000.00 as purchases,
// 50.00 as side costs and 20.00 as other expenses. The VAT register gets four rows linked to it,
// among them 50.00 + 11.50 = 61.50 for the side costs and 1000.00 + 230.00 = 1230.00 for type T.
TEST_F(KsiegowanieTest, MultiLinePurchaseWritesCostAndOtherTransactionRows)
{
    ZakupMix m = zakupEur(ksiega, d(2024, 5, 14));
    m.waluta.przeliczaj = false;
    m.nK = zl("50.00");
    m.vK = zl("11.50");
    m.npw = zl("20.00");
    m.nT[0] = zl("1000.00");
    m.vT[0] = zl("230.00");
    m.tr3str = true;
    const Wynik w = ksieguj(dm, f, zlecenie(m));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    EXPECT_EQ(kwota("SELECT zakup FROM kpr"), zl("1100.00"));
    EXPECT_EQ(kwota("SELECT k_uboczny FROM kpr"), zl("50.00"));
    EXPECT_EQ(kwota("SELECT k_inne FROM kpr"), zl("20.00"));
    EXPECT_EQ(kwota("SELECT wart_br FROM rej WHERE uwagi_vat='Koszty uboczne zakupu'"), zl("61.50"));
    EXPECT_EQ(kwota("SELECT wart_br FROM rej WHERE uwagi_vat='Pozostałe wydatki'"), zl("20.00"));
    EXPECT_EQ(kwota("SELECT wart_br FROM rej WHERE typ_rej='T'"), zl("1230.00"));
    EXPECT_EQ(f.queryValue("SELECT tr3str FROM rej WHERE typ_rej='T'").toTrimmed(), "T");
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE id_wkpr=:i", {{"i", w.id_kpr}}), 4);
    // The other expenses come second in their register's month, so rows written by one posting are
    // numbered one after another too.
    EXPECT_EQ(ile("SELECT lp_rej FROM rej WHERE uwagi_vat='Pozostałe wydatki'"), 2);
}

TEST_F(KsiegowanieTest, AFailingRenumberingOfTheOtherTransactionsRegisterLeavesNothing)
{
    // The trigger fires on updates of T rows and not on inserts. All rows therefore go in first
    // and the failure comes at the numbering, late in the posting, when there is the most to take
    // back.
    f.execute("CREATE EXCEPTION ex_numer 'numeracja T'");
    f.execute("CREATE TRIGGER rej_numer FOR rej ACTIVE BEFORE UPDATE POSITION 5 AS BEGIN"
              " IF (NEW.typ_rej = 'T') THEN EXCEPTION ex_numer; END");
    ZakupMix m = zakupEur(ksiega, d(2024, 5, 14));
    m.nT[0] = zl("10.00");
    m.vT[0] = zl("2.30");
    const Wynik w = ksieguj(dm, f, zlecenie(m));
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.text.contains(QStringLiteral("numeracja T"))) << w.text.toStdString();
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 0);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej"), 0);
}

TEST_F(KsiegowanieTest, YearlyIncomeCountsTheBookRowsAndTheStocksOfTheYearOfTheEndDate)
{
    // Inserts a row with every amount zero, then sets the one under test. The column's name is
    // joined into the SQL because a parameter can stand for a value but not for a name.
    auto wiersz = [&](TDate data, int coto, const char *pole, const char *kw) {
        f.execute(std::string("INSERT INTO kpr (id, data_kpr, nr_kpr, coto, skasowany, sprzedaz, przychod, zakup,"
                              " k_uboczny, k_wynagr, k_inne) VALUES (0, :d, :k, :c, 'N', 0, 0, 0, 0, 0, 0)"),
                  {{"d", dataBazy(data)}, {"k", ksiega.id_ks}, {"c", coto}});
        // The row just added is found as the one with the highest id, so a later row has to get a
        // larger key. The updates by MAX(id) further down rely on the same and must directly
        // follow their wiersz.
        f.execute(std::string("UPDATE kpr SET ") + pole + "=CAST(:v AS DECIMAL(12,2)) WHERE id=(SELECT MAX(id) FROM kpr)",
                  {{"v", kw}});
    };
    wiersz(d(2023, 1, 1), 99, "zakup", "50.00");
    wiersz(d(2023, 2, 1), 1, "sprzedaz", "1000.00");
    wiersz(d(2023, 2, 2), 2, "zakup", "300.00");
    wiersz(d(2023, 2, 3), 2, "k_uboczny", "20.00");
    wiersz(d(2023, 2, 4), 3, "k_inne", "100.00");
    wiersz(d(2023, 6, 30), 98, "zakup", "80.00");
    // Marked as deleted in the next step, so its 999.00 must stay out of the revenue.
    wiersz(d(2023, 7, 1), 1, "sprzedaz", "999.00");
    f.execute("UPDATE kpr SET skasowany='T' WHERE sprzedaz=999");
    // A row whose other revenue column is NULL still counts its sale, and one
    // whose salaries are NULL its other expenses.
    wiersz(d(2023, 3, 1), 1, "sprzedaz", "5.00");
    // Adding a NULL to a number in SQL gives NULL, so a plain sum of columns would lose this row's
    // 5.00 of sales and 2.00 of expenses.
    f.execute("UPDATE kpr SET przychod=NULL, k_wynagr=NULL, k_inne=2 WHERE id=(SELECT MAX(id) FROM kpr)");
    // Stocks of the work year (2024) must not count for a 2023 end date.
    wiersz(d(2024, 1, 1), 99, "zakup", "7000.00");

    const TDochodRoczny r(f, {ksiega}, 1, QString::number(ksiega.id_ks), d(2023, 12, 31));
    // 1000.00 + 5.00, with the deleted sale left out.
    EXPECT_EQ(r.przychod, zl("1005.00"));
    EXPECT_EQ(r.bo, zl("50.00"));
    ASSERT_EQ(r.zapasy.size(), 1u);
    EXPECT_EQ(r.zapasy[0], zl("80.00"));
    // Costs are purchases, side costs and expenses plus the opening stock less the closing one:
    // 300.00 + 20.00 + 102.00 + 50.00 - 80.00 = 392.00. The income is then 1005.00 - 392.00 =
    // 613.00.
    const Money koszty = TDochodRoczny::koszty(r.zakup, r.k_uboczny, r.wydatki, r.bo, r.zapasy[0]);
    EXPECT_EQ(koszty, zl("392.00"));
    EXPECT_EQ(r.przychod - koszty, zl("613.00"));
    EXPECT_EQ(r.opisy[0], ksiega.nazwa);

    // With 3 in place of 1 the stocks are left out of the count. An opening stock of -1 says so,
    // as zero could be a real stock, and the list of closing stocks is empty.
    const TDochodRoczny bez(f, {ksiega}, 3, QString::number(ksiega.id_ks), d(2023, 3, 15));
    EXPECT_EQ(bez.bo, Money::fromUnits(-1));
    EXPECT_TRUE(bez.zapasy.empty());
    EXPECT_EQ(bez.zakup, zl("300.00"));
    // The books are passed as text, and a text that holds more than ids throws instead of reaching
    // a query.
    EXPECT_THROW(TDochodRoczny(f, {ksiega}, 1, QStringLiteral("1; DROP"), d(2023, 3, 15)), std::invalid_argument);
}

} // namespace

// Every form's entry goes through the posting: an amount its column cannot
// hold (DECIMAL(12,2), the engine would store it as written) is refused
// there, named, and nothing is written.
TEST_F(KsiegowanieTest, AnAmountItsColumnCannotHoldIsRefusedNamedAndNothingWritten)
{
    // The limit applies to each column, so the derived gross can break it while the net still
    // fits. At 23%, 8130081300.80 gives a VAT of 1869918699.18 and a gross of 9999999999.98; two
    // grosze more on the net give a VAT of 1869918699.19 and a gross of 10000000000.01. In the
    // last case the net is itself too large, and the message names the book's column.
    const struct
    {
        const char *netto;
        const char *blad;  // empty: posted
    } cases[] = {
        {"8130081300.80", ""},  // gross 9 999 999 999.98: the largest the register's columns take
        {"8130081300.82",
         "Kwota 10 000 000 000,01 (wart_br) przekracza największą kwotę, jaką mieści baza danych (9 999 999 999,99)"},
        {"10000000000.00",
         "Kwota 10 000 000 000,00 (sprzedaz) przekracza największą kwotę, jaką mieści baza danych "
         "(9 999 999 999,99)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.netto);
        Sprzedaz s = sprzedaz(d(2024, 5, 10));
        s.grupy[0] = poNetto(zl(c.netto), s.stawki[0]);
        // The order is built without complaint here; the refusal comes back from ksieguj as a
        // failed result, not as an exception.
        const Wynik w = ksieguj(dm, f, zlecenie(s));
        if (!*c.blad) {
            ASSERT_TRUE(w.ok) << w.text.toStdString();
            EXPECT_EQ(kwota("SELECT sprzedaz FROM kpr WHERE id=:i", {{"i", w.id_kpr}}), zl(c.netto));
            // Emptied so that the refused cases after it can expect both tables to hold nothing.
            f.execute("DELETE FROM rej");
            f.execute("DELETE FROM kpr");
            continue;
        }
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(w.text, QString::fromUtf8(c.blad));
        EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 0);
        EXPECT_EQ(ile("SELECT COUNT(*) FROM rej"), 0);
    }
}
