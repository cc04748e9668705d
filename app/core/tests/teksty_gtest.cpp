/*
 * Pins down the results of static Tdm helpers that clean typed text, turn it into amounts, dates
 * and version numbers, or judge identifiers and posting sums. Inputs and expected results go
 * through q() before the call or the comparison. One-argument text helpers mostly run through a
 * shared table checker, while helpers with other signatures are called directly or from a local
 * table. No Tdm object is created and no test leaves state behind, so the tests can run in any
 * order.
 */
#include <tdm.h>

#include <gtest/gtest.h>
#include "teksty_testowe.h"

using vimo::Money;
using vimo::Tdm;
using vimo::TDate;

namespace {

struct Case
{
    const char *in;
    const char *out;
    const char *why;
};

// N is deduced from the array, so a new row needs no count. F must be callable with one argument,
// which is why helpers taking more are checked outside. EXPECT_EQ lets the remaining rows run
// after a failure.
template <typename F, size_t N>
void checkTable(F f, const Case (&cases)[N])
{
    for (const auto &c : cases) {
        // The trace lasts until the end of this loop pass, so a failure shows the reason of its
        // own row only.
        SCOPED_TRACE(c.why);
        EXPECT_EQ(f(q(c.in)), q(c.out)) << "input: " << c.in;
    }
}

} // namespace

// Whichever separator comes first counts as the decimal one. In "1.234,5" the point becomes the
// comma and the real comma stops the scan, leaving "1,234".
TEST(Filters, StringWaluty)
{
    const Case cases[] = {
        {"12,50 zł", "12,50", "currency text dropped"},
        {"1.234,5", "1,234", "the second separator ends it"},
        {"-5", "-5", "leading sign kept"},
        {"5-3", "5", "a later sign ends it"},
        {"", "0", "empty"},
        {"abc", "0", "nothing kept"},
        {"12.5", "12,5", "point becomes the Polish comma"},
    };
    checkTable(Tdm::stringwaluty, cases);
}

TEST(Filters, StringIntCyfrowyLiterowy)
{
    // The "0" fallback covers only an empty result: "+-5" keeps its first sign, stops at the
    // second and returns a bare "+", which is not a number.
    const Case ints[] = {{"-12a3", "-123", "letters dropped"}, {"12-3", "12", "later sign ends"}, {"x", "0", "empty"},
                         {"+-5", "+", "second sign after the first"}};
    checkTable(Tdm::stringint, ints);
    EXPECT_EQ(Tdm::stringcyfrowy(q("PL 123-45")), q("12345"));
    // Letters with diacritics are dropped, not replaced by plain ones: "Zażółć" leaves only Z and
    // a, and the result is in capitals.
    EXPECT_EQ(Tdm::stringliterowy(q("Zażółć 12 ab")), q("ZAAB"));
    EXPECT_EQ(Tdm::stringliterowy(q("ab1ć")), q("AB"));
    EXPECT_EQ(Tdm::stringdopuszczalny(q("aAbB"), q("ab")), q("ab"));
}

TEST(Filters, StringPlik)
{
    // The default name answers empty input only. Text without a single allowed character still
    // yields an underscore.
    const Case cases[] = {
        {"Faktura 1/2024", "Faktura_1_2024", "each run becomes one underscore"},
        {"ąęść", "_", "only diacritics"},
        {"  x", "_x", "a leading run too"},
        {"", "NAZWA_PLIKU", "empty"},
        {"JPK(1)[a]!", "JPK(1)[a]!", "allowed punctuation kept"},
    };
    checkTable(Tdm::stringplik, cases);
}

TEST(Filters, BlanksQuotesAndDigits)
{
    EXPECT_EQ(Tdm::killspace(q(" a b  c ")), q("abc"));
    EXPECT_EQ(Tdm::killdoublespace(q("a  b   c ")), q("a b c "));
    // The two blanks after the minus end up before it and the letters are gone, while the blank
    // between 12 and 3 stays. Without a minus the text comes back unchanged.
    EXPECT_EQ(Tdm::killspace_between_minus_and_digit(q("ab-  12 3")), q("  -12 3"));
    EXPECT_EQ(Tdm::killspace_between_minus_and_digit(q("ab 12")), q("ab 12"));
    EXPECT_EQ(Tdm::unquoteplik(q("\"/tmp/a b.txt\"")), q("/tmp/a b.txt"));
    EXPECT_EQ(Tdm::unquoteplik(q("\"/tmp/a")), q("\"/tmp/a"));
    // A lone quote is both first and last character, yet it is not a pair and must stay.
    EXPECT_EQ(Tdm::unquoteplik(q("\"")), q("\""));
    // The outer blanks have to go first, or the last one would shield the 15. Removal stops at the
    // slash, so 2024 survives.
    EXPECT_EQ(Tdm::usun_koncowe_cyfry(q(" FV/2024/15 ")), q("FV/2024/"));
    EXPECT_EQ(Tdm::usun_koncowe_cyfry(q("123")), QString());
}

TEST(Conversions, String2Liczba)
{
    const Case cases[] = {
        {" 1 234,50 zł", "1234,5", "blanks dropped, trailing zero gone"},
        {"-12.00", "-12", "point read, whole number"},
        {",5", "0,5", "no whole part"},
        {"12,5,6", "12,5", "a second separator ends it"},
        {"abc", "0", "no number"},
        {"-", "0", "only a sign"},
        {"007", "7", "leading zeros"},
        {"5-3", "5", "a minus inside ends it"},
    };
    checkTable(Tdm::string2liczba, cases);
}

TEST(Conversions, AmountsAndVatRates)
{
    EXPECT_EQ(Tdm::stc(q("1 234,56 zł")), *Money::parse("1234.56"));
    EXPECT_EQ(Tdm::stc(q("abc")), Money());
    // Amounts keep four decimals, rounded: 1,234567 becomes 1.2346. A VAT rate is rounded to two,
    // so 5,555 becomes 5.56.
    EXPECT_EQ(Tdm::stc(q("1,234567")), *Money::parse("1.2346"));
    EXPECT_EQ(Tdm::wart_vat(q("23%")), *Money::parse("23"));
    EXPECT_EQ(Tdm::wart_vat(q("zw")), Money());
    EXPECT_EQ(Tdm::wart_vat(q("5,555")), *Money::parse("5.56"));

    // Numeric rates get one decimal after a point and are padded on the left to four characters;
    // the letter codes are not padded.
    const Case vat[] = {
        {"23", "23.0", "whole rate"}, {"8", " 8.0", "right-aligned"}, {"0%", " 0.0", "zero rate"},
        {"zw", "zw", "exempt stays"}, {"np", "np", "not taxed stays"}, {"", "rez.", "empty"},
        {"rez.", "rez.", "reserve"}, {"5,5", " 5.5", "decimal rate"}, {"23%", "23.0", "with per cent"},
    };
    checkTable(Tdm::standard_vat, vat);
}

TEST(Conversions, SmallHelpers)
{
    EXPECT_TRUE(Tdm::sa_litery(q("12ż")));
    EXPECT_FALSE(Tdm::sa_litery(q("12%")));
    EXPECT_EQ(Tdm::decimalsep(), q(","));
    // Positions count from 1 and matches may overlap: in "aaa" the last "aa" starts at 2. Zero
    // means not found.
    EXPECT_EQ(Tdm::posexlast(q("aa"), q("aaa")), 2);
    EXPECT_EQ(Tdm::posexlast(q("x"), q("aaa")), 0);
    EXPECT_EQ(Tdm::tnb2s(true), q("T"));
    EXPECT_TRUE(Tdm::tns2b(q(" t ")));
    EXPECT_FALSE(Tdm::tns2b(q("Tak")));
    EXPECT_EQ(Tdm::iif(true, "a", "b"), q("a"));
    EXPECT_EQ(Tdm::dolewej(q("abc"), 5), q("abc  "));
    EXPECT_EQ(Tdm::dolewej(q("abcdef"), 3), q("abc"));
    EXPECT_EQ(Tdm::doprawej(q("abc"), 5), q("  abc"));
    // Too long a text loses its beginning here, whereas dolewej cuts off the end.
    EXPECT_EQ(Tdm::doprawej(q("abcdef"), 3), q("def"));
    EXPECT_EQ(Tdm::formdate(TDate::fromYmd(2024, 3, 5), q("DD-mm-RRRR / yyyy")), q("05-03-2024 / 2024"));
    // The time part is in milliseconds after midnight: 25689 seconds times 1000 is 07:08:09.
    EXPECT_EQ(Tdm::formtime({TDate(), (7 * 3600 + 8 * 60 + 9) * 1000}, q("GG:MM:ss")), q("07:08:09"));
    EXPECT_EQ(Tdm::make_adres(q(" 00-950 "), q("Warszawa "), q(" Prosta "), q("5"), q(" 3 ")),
              q("00-950 Warszawa, Prosta 5/3"));
    EXPECT_EQ(Tdm::make_adres(QString(), q("Kraków"), QString(), q("5"), QString()), q("Kraków 5"));
    EXPECT_EQ(Tdm::mc2kwartal(0), -1);
    EXPECT_EQ(Tdm::mc2kwartal(13), -1);
    EXPECT_EQ(Tdm::mc2kwartal(12), 4);
    EXPECT_EQ(Tdm::mc2kwartal(4), 2);
    // Year and month are compared, not the distance: one day apart across a month end counts as
    // different, and so does the same month a year earlier.
    EXPECT_TRUE(Tdm::winnymmcu(TDate::fromYmd(2024, 1, 31), TDate::fromYmd(2024, 2, 1)));
    EXPECT_TRUE(Tdm::winnymmcu(TDate::fromYmd(2023, 2, 1), TDate::fromYmd(2024, 2, 1)));
    EXPECT_FALSE(Tdm::winnymmcu(TDate::fromYmd(2024, 2, 1), TDate::fromYmd(2024, 2, 29)));
}

TEST(Checks, Email)
{
    const struct { const char *email; bool ok; } cases[] = {
        {"a@b.c", true},   {"@b.c", false}, {"a@.c", false}, {"a@b.", false},
        {"a@b@c.d", false}, {"", false},     {" a@b.c ", true}, {"a@b", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Tdm::emailok(q(c.email)), c.ok) << c.email;
}

TEST(Checks, Regon)
{
    // For 12345678 the weights 8, 9, 2, 3, 4, 5, 6, 7 give 192, and 192 mod 11 is the check digit
    // 5. For 10000005 the sum is 43 with remainder 10, which is written as 0.
    const struct { const char *regon; bool ok; const char *why; } cases[] = {
        {"123456785", true, "nine digits, checksum 5"},
        {"123456784", false, "wrong checksum"},
        {"100000050", true, "remainder 10 needs 0"},
        {"100000051", false, "remainder 10 with 1"},
        {"12345678901235", true, "fourteen digits"},
        {"12345678901234", false, "fourteen, wrong checksum"},
        {"12345678", false, "eight digits"},
        {"12345678A", false, "a letter"},
        {"", false, "empty"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Tdm::regon_ok(q(c.regon)), c.ok) << c.regon;
    }
}

TEST(Checks, RozbijNip)
{
    // A recognised prefix moves to kraj. An unknown one stays in cyfry with kraj empty, and GD
    // yields GB but also remains in cyfry.
    const struct { const char *in; const char *kraj; const char *cyfry; } cases[] = {
        {"de 123 456-789", "DE", "123456789"},
        {"123-456-78-90", "", "1234567890"},
        {"PL123_456", "PL", "123456"},
        {"gd123", "GB", "GD123"},
        {"xx-1", "", "XX1"},
    };
    for (const auto &c : cases) {
        const vimo::rnip r = Tdm::rozbijnip(q(c.in));
        EXPECT_EQ(r.kraj, q(c.kraj)) << c.in;
        EXPECT_EQ(r.cyfry, q(c.cyfry)) << c.in;
    }
}

TEST(Checks, RozbijNipNorthernIrelandAndBritainByPeriod)
{
    // XI counts as a country from 2021 and GB up to 2020; outside its period the prefix stays in
    // cyfry. Year 0 sets no period, so both are accepted.
    const struct { const char *in; int rok; const char *kraj; const char *cyfry; } cases[] = {
        {"XI123456789", 2021, "XI", "123456789"},
        {"xi 123-456-789", 2024, "XI", "123456789"},
        {"XI123456789", 2020, "", "XI123456789"},
        {"GB123456789", 2020, "GB", "123456789"},
        {"GB123456789", 2021, "", "GB123456789"},
        {"GD123", 2021, "", "GD123"},
        {"XI123456789", 0, "XI", "123456789"},
        {"GB123456789", 0, "GB", "123456789"},
        {"PL1234567890", 2024, "PL", "1234567890"},
    };
    for (const auto &c : cases) {
        const vimo::rnip r = Tdm::rozbijnip(q(c.in), c.rok);
        EXPECT_EQ(r.kraj, q(c.kraj)) << c.in << " " << c.rok;
        EXPECT_EQ(r.cyfry, q(c.cyfry)) << c.in << " " << c.rok;
    }
}

TEST(Checks, TypedDates)
{
    // stringdaty only rearranges and does not check the calendar. Its fallback 1.1.1 is itself
    // accepted by sprawdzdate below.
    const Case cases[] = {
        {"2024-5-7", "7.5.2024", "year first is turned round"},
        {"7/5/2024", "7.5.2024", "slashes"},
        {"07.05.2024 r.", "07.05.2024", "text dropped, digits as typed"},
        {"1.2.3.4", "1.2.3", "stops before the third separator"},
        {"12.5", "1.1.1", "no year"},
        {"abc", "1.1.1", "nothing"},
    };
    checkTable(Tdm::stringdaty, cases);

    const struct { const char *in; bool ok; } checks[] = {
        {"29.02.2024", true}, {"29.02.2023", false}, {"1.1.2024", true}, {"31.04.2024", false},
        {"..2024", false},    {"12.05", false},      {"1a.05.2024", false}, {"1.1.1", true},
    };
    for (const auto &c : checks)
        EXPECT_EQ(Tdm::sprawdzdate(q(c.in)), c.ok) << c.in;
}

TEST(Versions, Numbers)
{
    EXPECT_EQ(Tdm::wylicz_ver(q(" 3.05.001")), Tdm::wylicz_ver(q("3.05.001")));
    // Dots are skipped and the digits form one number times 100, plus the letter's place in the
    // alphabet: 305001 gives 30500100. Versions therefore compare properly only when written with
    // equally many digits, since 21.0.15b gives just 2101502.
    EXPECT_EQ(Tdm::wylicz_ver(q("3.05.001")), std::optional<int64_t>(30500100));
    EXPECT_EQ(Tdm::wylicz_ver(q("21.0.15.1")), std::optional<int64_t>(21015100));
    EXPECT_EQ(Tdm::wylicz_ver(q("21.0.15b")), std::optional<int64_t>(2101502));
    EXPECT_EQ(Tdm::wylicz_ver(q(" 3.05.001a")).value() - Tdm::wylicz_ver(q(" 3.05.001")).value(), 1);
    EXPECT_EQ(Tdm::wylicz_ver(q("3.05.001z")).value() - Tdm::wylicz_ver(q("3.05.001")).value(), 26);
    EXPECT_EQ(Tdm::wylicz_ver(q("3.05.001B")), Tdm::wylicz_ver(q("3.05.001")));  // capitals do not count
    EXPECT_EQ(Tdm::wylicz_ver(q("")), std::optional<int64_t>(0));
    // The limit is 2147483647 although the result is 64-bit: 21474836 times 100 still fits, one
    // more does not.
    EXPECT_EQ(Tdm::wylicz_ver(q("21474836")), std::optional<int64_t>(2147483600));
    EXPECT_EQ(Tdm::wylicz_ver(q("21474837")), std::nullopt);     // the product passes the limit
    EXPECT_EQ(Tdm::wylicz_ver(q("2147483648")), std::nullopt);   // the digits pass it

    const vimo::rwer w = Tdm::ver_segmenty(q(" 3.05.001a"));
    EXPECT_EQ(w.segm_a, 3);
    EXPECT_EQ(w.segm_b, 5);
    EXPECT_EQ(Tdm::ver_segmenty(q("x")).segm_b, 0);
}

TEST(PostingChecks, StructureDecision)
{
    EXPECT_EQ(Tdm::struKosztowZSum(Money(), Money(), 55), 100);
    // Sums under 0.01 in absolute value count as zero, so 100 is returned. From 0.01 up, of either
    // sign, the third argument decides, and -1 stands for its absence.
    EXPECT_EQ(Tdm::struKosztowZSum(*Money::parse("0.009"), *Money::parse("-0.009"), 55), 100);
    EXPECT_EQ(Tdm::struKosztowZSum(*Money::parse("0.01"), Money(), 55), 55);
    EXPECT_EQ(Tdm::struKosztowZSum(Money(), *Money::parse("-0.01"), std::nullopt), -1);
}

TEST(PostingChecks, LaterEntriesWarning)
{
    // Work month March 2024, ending on the 31st.
    EXPECT_FALSE(Tdm::ostrzezeniePozniejszychWpisow(TDate::fromYmd(2024, 3, 31), 2024, 3));
    // Nineteen days past the month end gives the milder text and twenty-five the firmer one, so
    // the threshold lies between these dates.
    const auto soon = Tdm::ostrzezeniePozniejszychWpisow(TDate::fromYmd(2024, 4, 19), 2024, 3);
    // ASSERT leaves the test here, because reading an empty optional below would be undefined.
    ASSERT_TRUE(soon);
    EXPECT_EQ(soon->first, q("UWAGA: rozpoczęto księgowanie w następnym miesiącu"));
    EXPECT_EQ(soon->second, vimo::TColor(0x6699BB));
    // 25 days on but still only the next month.
    const auto next = Tdm::ostrzezeniePozniejszychWpisow(TDate::fromYmd(2024, 4, 25), 2024, 3);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->first, q("UWAGA: są księgowania w następnym miesiącu"));
    EXPECT_EQ(next->second, vimo::clYellow);
    const auto later = Tdm::ostrzezeniePozniejszychWpisow(TDate::fromYmd(2024, 5, 2), 2024, 3);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->first, q("UWAGA: są księgowania w następnych miesiącach"));
    EXPECT_EQ(later->second, vimo::clFuchsia);
}
