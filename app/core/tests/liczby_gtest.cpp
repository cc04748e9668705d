/*
 * Tests the number and text helpers of Tdm and a few free functions: rounding, amounts in words,
 * NIP and EU numbers, dates, SQL literals, amount patterns and file names. Most tests run a table
 * of inputs and expected results through one helper, with a trace or message naming the row that
 * failed. Rounding is tested first on doubles, then on Money, then on both against each other and
 * the formatters, because all of them must give the same figure. No database connection is needed.
 */
#include <pyx_functions.h>
#include <tdm.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include "teksty_testowe.h"
#include "kwoty_testowe.h"
#include "lokalizacja_testowa.h"

using vimo::Money;
using vimo::Tdm;
using vimo::TDate;

namespace {

} // namespace

struct RoundCase
{
    double x;
    int places;
    double expected;
    const char *why;
};

// A double seldom holds a decimal half exactly: 2.675 is stored as 2.67499999..., and rounding
// that stored value directly would give 2.67. The expected results follow the decimal figure as
// written, and the sign never changes the size of the result.
const RoundCase roundCases[] = {
    {2.675, 2, 2.68, "stored just below the half, lifted over it"},
    {1.005, 2, 1.01, "1.005 * 100 is 100.4999..., lifted"},
    {2.5, 0, 3, "an exact half goes up"},
    {-2.5, 0, -3, "a negative half goes away from zero, as the positive one"},
    {2.675, 0, 3, "plain rounding up"},
    {1.005, 0, 1, "plain rounding down"},
    {2.5, 2, 2.5, "nothing to round"},
    {-2.5, 2, -2.5, "nothing to round, negative"},
    {-2.675, 2, -2.68, "negative stored just above the half, lifted over it on the magnitude"},
    {0.125, 2, 0.13, "exact binary half"},
    {-0.125, 2, -0.13, "exact negative binary half"},
    {2.345, 2, 2.35, "the grid helpers' example"},
    {1234.56785, 4, 1234.5679, "four places"},
};

TEST(Myround, FollowsTheProgramRule)
{
    for (const auto &c : roundCases) {
        SCOPED_TRACE(c.why);
        EXPECT_DOUBLE_EQ(Tdm::myround(c.x, int8_t(c.places)), c.expected) << c.x << " to " << c.places;
    }
}

TEST(Myround, MoneyOverloadGivesTheSameResults)
{
    // Money counts ten-thousandths, so these halves are exact and need no lifting: 1.2345 is 12345
    // raw and gives 1.235 at three places.
    const struct { const char *x; int places; const char *expected; } cases[] = {
        {"2.675", 2, "2.68"}, {"1.005", 2, "1.01"}, {"2.5", 0, "3"},    {"-2.5", 0, "-3"},
        {"2.675", 0, "3"},    {"1.005", 0, "1"},    {"-2.675", 2, "-2.68"}, {"-1.005", 2, "-1.01"},
        {"-0.0051", 2, "-0.01"}, {"1.2345", 4, "1.2345"}, {"1.2345", 3, "1.235"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(Tdm::myround(zl(c.x), int8_t(c.places)), zl(c.expected));
    }
}

TEST(Myround, MoneyOverloadMatchesTheRealRuleBelowTenMillionUnits)
{
    // The fixed seed repeats the same amounts on every run with the same library, so a failure can
    // be reproduced.
    std::mt19937_64 rng(12345);
    for (int places : {0, 2, 3}) {
        // The last kept place in raw ten-thousandths: 10000 for whole units, 100 for two places,
        // 10 for three.
        const int64_t unit = 10000 / (places == 0 ? 1 : places == 2 ? 100 : 1000);
        // Amounts whose product with 10^places stays below 10^7.
        const int64_t span = int64_t(10000000) * unit;
        std::uniform_int_distribution<int64_t> any(-span, span);
        for (int i = 0; i < 20000; ++i) {
            int64_t raw = any(rng);
            // Every second draw is moved onto a half. At two places 12345 becomes 12300 + 50 =
            // 12350, that is 1.2350; -12345 becomes -12300 + 50 = -12250, also a half, because the
            // division cuts towards zero.
            if (i % 2 == 0) // a half of the last kept place, the hard case
                raw = raw / unit * unit + unit / 2;
            const Money m = Money::fromRaw(raw);
            const double viaReal = Tdm::myround(m.toDouble(), int8_t(places));
            const Money exact = Tdm::myround(m, int8_t(places));
            ASSERT_DOUBLE_EQ(exact.toDouble(), viaReal) << m.toString(4) << " to " << places;
        }
    }
}

// Every rounding of the program and every formatter of an amount over the
// same table: the tax rule rounds the magnitude, a half and more away from
// zero (-2.50 gives -3, -1.005 gives -1.01), so that a correction rounds to
// the exact opposite of what it corrects.
TEST(JednaRegulaZaokraglen, HelpersAndFormattersAgreeOnEverySign)
{
    // zlote is the result at no places and grosze at two, each written as the formatters would
    // show it.
    const struct { const char *x; const char *zlote; const char *grosze; } cases[] = {
        {"2.5", "3", "2.50"},     {"-2.5", "-3", "-2.50"},   {"2.49", "2", "2.49"},    {"-2.49", "-2", "-2.49"},
        {"1.005", "1", "1.01"},   {"-1.005", "-1", "-1.01"}, {"2.675", "3", "2.68"},   {"-2.675", "-3", "-2.68"},
        {"0.005", "0", "0.01"},   {"-0.005", "0", "-0.01"},  {"-0.115", "0", "-0.12"}, {"-0.0049", "0", "0.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        const Money x = zl(c.x);
        for (const auto &[places, tekst] : {std::pair{0, c.zlote}, std::pair{2, c.grosze}}) {
            SCOPED_TRACE(places);
            const Money expected = zl(tekst);
            EXPECT_EQ(Tdm::myround(x, int8_t(places)), expected);
            const double d = QString::fromLatin1(c.x).toDouble();
            EXPECT_DOUBLE_EQ(Tdm::myround(d, int8_t(places)), expected.toDouble());
            EXPECT_DOUBLE_EQ(vimo::pyx_myround(d, int8_t(places)), expected.toDouble());
            EXPECT_EQ(x.rounded(places), expected);
            // The quotient counts kept places and is multiplied back to raw: 2.675 is 26750,
            // divided by 100 it is 267.5, rounded 268, and 26800 is 2.68.
            EXPECT_EQ(Money::fromRaw(int64_t(vimo::roundedQuotient(x.raw(), places == 0 ? 10000 : 100)
                                             * (places == 0 ? 10000 : 100))),
                      expected);
            // One unit as the second factor leaves the amount itself, so only the rounding is
            // tested.
            EXPECT_EQ(vimo::productRounded(x, Money::fromUnits(1), 1, places), expected);
            // The formatters show the same figure (a negative amount that
            // rounds to nothing keeps its sign there, as it always did).
            const QString pattern = places == 0 ? q("0") : q("0.00");
            // Leaves out, for instance, -0.0049 at two places, where the pattern formatter keeps a
            // minus that the rounded zero no longer has.
            if (!(x.isNegative() && expected.isZero())) {
                EXPECT_EQ(Tdm::myformatcurr(pattern, x), Tdm::myformatcurr(pattern, expected));
            }
            if (places == 2) {
                // cts has no such exception: -0.0049 must give "0.00" without a sign, so every row
                // is checked here.
                EXPECT_EQ(Tdm::cts(x), QString::fromLatin1(tekst));
            }
        }
        // The amount in words names the same grosze.
        if (!(x.isNegative() && zl(c.grosze).isZero())) {
            // slownie rounds to grosze itself, so 2.675 and 2.68 must read alike. The width of 200
            // keeps line breaks out of the comparison.
            EXPECT_EQ(Tdm::slownie(x, q(" zł"), 200), Tdm::slownie(zl(c.grosze), q(" zł"), 200));
        }
    }
}

TEST(Slownie, AmountWithMillionsAndGrosze)
{
    const QString full = q("jeden milion dwieście trzydzieści cztery tysiące pięćset sześćdziesiąt siedem zł 05/100");
    // Long enough for one line: the whole text.
    EXPECT_EQ(Tdm::slownie(zl("1234567.05"), q(" zł"), 100), vimo::aostring{full});
    // The first 60 characters end inside "sześćdziesiąt": the line ends at the blank before it.
    const vimo::aostring two = {q("jeden milion dwieście trzydzieści cztery tysiące pięćset"),
                                q("sześćdziesiąt siedem zł 05/100")};
    // The first line has 56 characters; the blank at the break belongs to neither line.
    EXPECT_EQ(Tdm::slownie(zl("1234567.05"), q(" zł"), 60), two);
    // At 70 the word "sześćdziesiąt" ends exactly on the limit; the last blank
    // within the first 70 characters is still the one before it.
    EXPECT_EQ(Tdm::slownie(zl("1234567.05"), q(" zł"), 70), two);
}

TEST(Slownie, GroupWordsByNumber)
{
    // The group word follows Polish number grammar: 22000 takes "tysiące", while 12000 and also
    // 21000 take "tysięcy", and only a lone 1 takes "tysiąc". Grosze are rounded first, so 0.125
    // gives 13/100 and 1.995 becomes exactly 2 with no grosze part. An amount too large for the
    // words gives asterisks instead of a wrong text.
    const struct { const char *amount; const char *words; } cases[] = {
        {"0", "zero"},
        {"1", "jeden zł"},
        {"1000", "jeden tysiąc zł"},
        {"5000", "pięć tysięcy zł"},
        {"12000", "dwanaście tysięcy zł"},
        {"21000", "dwadzieścia jeden tysięcy zł"},
        {"22000", "dwadzieścia dwa tysiące zł"},
        {"101000", "sto jeden tysięcy zł"},
        {"1001000", "jeden milion jeden tysiąc zł"},
        {"2000000", "dwa miliony zł"},
        {"101000000", "sto jeden milionów zł"},
        {"1000000000", "jeden miliard zł"},
        {"99000000000", "dziewięćdziesiąt dziewięć miliardów zł"},
        {"-0.50", "minus zero zł 50/100"},
        {"0.125", "zero zł 13/100"},
        {"-0.125", "minus zero zł 13/100"},
        {"1.995", "dwa zł"},
        {"100000000001", "**********"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        // The zero row expects the bare word, so it is called without a currency. The string_view
        // compares the characters; == on the pointers would compare addresses.
        const QString currency = std::string_view(c.amount) == "0" ? QString() : q(" zł");
        EXPECT_EQ(Tdm::slownie(zl(c.amount), currency, 70), vimo::aostring{q(c.words)});
    }
}

TEST(Slownie, WordLongerThanTheWidthIsCut)
{
    // "siedem" has no blank to break at, so it is cut at exactly four letters.
    EXPECT_EQ(Tdm::slownie(zl("7"), QString(), 4), (vimo::aostring{q("sied"), q("em")}));
    // A width below 1 is taken as 1.
    EXPECT_EQ(Tdm::slownie(zl("7"), QString(), 0), (vimo::aostring{q("s"), q("i"), q("e"), q("d"), q("e"), q("m")}));
}

TEST(SlownieSimple, DigitAbbreviations)
{
    // Each digit is given by the first three letters of its name, with a comma before the grosze.
    // The rows below show that whole amounts have no grosze part, that the final zero of .50 is
    // not written, and that a negative amount gives only asterisks.
    EXPECT_EQ(Tdm::slownie_simple(zl("123.45")), q("/jed/dwa/trz/ , /czt/pię/"));
    EXPECT_EQ(Tdm::slownie_simple(zl("100")), q("/jed/zer/zer/"));
    EXPECT_EQ(Tdm::slownie_simple(zl("0.50")), q("/zer/ , /pię/"));
    EXPECT_EQ(Tdm::slownie_simple(zl("-5")), q("***"));
}

// One number with the verdicts of two checks: lenient is expected from nip_pl_ok, strict from
// nip_ok, which accepts nothing but ten valid digits.
struct NipCase
{
    const char *nip;
    bool lenient;
    bool strict;
    const char *why;
};

// The first nine digits are multiplied by 6 5 7 2 3 4 5 6 7, and the sum mod 11 must equal the
// tenth. 123456321 gives 118, remainder 8, so 1234563218 is valid. 123456789 gives 230, remainder
// 10, which no single digit can match, so any tenth digit fails.
const NipCase nipCases[] = {
    {"1234563218", true, true, "checksum 8"},
    {"1234563211", false, false, "wrong checksum"},
    {"123456321", false, false, "nine digits"},
    {"12345632180", false, false, "eleven digits"},
    {"", true, false, "empty passes the entry forms only"},
    {"   ", true, false, "blank is empty"},
    {"DE123", true, false, "foreign number not checked"},
    {"PL1234563218", true, false, "PL prefix read by its digits"},
    {"pl 123-456-32-18", true, false, "lower-case prefix and dashes"},
    {"123-456-32-18", true, false, "dashes read by their digits"},
    {" 1234563218", true, false, "strict takes the text as it is"},
    {"0234563218", false, false, "first digit 0"},
    {"1004563218", false, false, "second and third digit 0"},
    {"1234567890", false, false, "remainder 10 never matches"},
    {"1234567891", false, false, "remainder 10, other last digit"},
    {"-1234563218", true, false, "not a digit first, not PL: unchecked"},
};

TEST(Nip, LenientAndStrictTable)
{
    for (const auto &c : nipCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Tdm::nip_pl_ok(q(c.nip)), c.lenient) << c.nip;
        EXPECT_EQ(vimo::nip_ok(q(c.nip)), c.strict) << c.nip;
    }
}

// A partner's number as its save judges it: every number the entry forms
// mark passes or fails alike, with the reason; a sign that is no digit,
// dash or blank between the digits is refused too, never read past.
TEST(Nip, APartnersNumberIsRefusedWithItsReason)
{
    for (const auto &c : nipCases) {
        SCOPED_TRACE(c.why);
        // An empty reason means accepted; it must agree with nip_pl_ok on every row, or a number
        // the form marks as good would be refused on saving.
        EXPECT_EQ(Tdm::powod_nip_kontrahenta(q(c.nip)).isEmpty(), c.lenient) << c.nip;
    }
    // The start of the text decides whether it is checked. "1234x563218" begins with a digit and
    // is judged as a Polish number, whereas "DE123456789" and "brak" begin with other letters than
    // PL and pass unchecked.
    const struct { const char *nip, *powod; } przypadki[] = {
        {"1234563219", "Nieprawidłowy NIP: błędna cyfra kontrolna"},
        {"PL 1234563219", "Nieprawidłowy NIP: błędna cyfra kontrolna"},
        {"12345632", "NIP musi mieć 10 cyfr (wpisano 8)"},
        {"1234x563218", "NIP może zawierać tylko cyfry, kreski i spacje (znak „x”)"},
        {"DE123456789", ""},
        {"brak", ""},
    };
    for (const auto &p : przypadki)
        EXPECT_EQ(Tdm::powod_nip_kontrahenta(QString::fromUtf8(p.nip)).toStdString(), p.powod) << p.nip;
}

TEST(DataOk, YearRange)
{
    // The accepted years run from 1901 to 2029, both included.
    const struct { int y, m, d; bool ok; } cases[] = {
        {1901, 1, 1, true}, {2029, 12, 31, true}, {2030, 1, 1, false}, {1900, 12, 31, false}, {2024, 2, 29, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vimo::data_ok(TDate::fromYmd(c.y, c.m, c.d)), c.ok) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_FALSE(vimo::data_ok(TDate()));          // the empty date is 1899
    EXPECT_FALSE(vimo::data_ok(TDate(3000000)));   // cannot be decoded
}

TEST(SqlTexts, QuotesDatesAndAmounts)
{
    EXPECT_EQ(Tdm::sts(q("  O'Brien ")), q("'O''Brien'"));
    // The doubled quote keeps the rest of the text inside the literal, so it reaches the database
    // as data and not as a second statement.
    EXPECT_EQ(Tdm::sts(q("x'); DROP TABLE firmy_qx; --")), q("'x''); DROP TABLE firmy_qx; --'"));
    EXPECT_EQ(Tdm::sts(q(" abcdef "), 3), q("'abc'"));
    // The text is cut to three characters before the quote is doubled. Cutting afterwards could
    // split the pair and leave the literal open.
    EXPECT_EQ(Tdm::sts(q("ab'cd"), 3), q("'ab'''"));
    EXPECT_EQ(Tdm::dts(TDate()), q("NULL"));
    // Day 0 and the days before it count as no date and are written as NULL.
    EXPECT_EQ(Tdm::dts(TDate(-5)), q("NULL"));
    EXPECT_EQ(Tdm::dts(TDate::fromYmd(2024, 3, 5)), q("'2024-03-05'"));
    EXPECT_EQ(Tdm::cts(zl("12.345")), q("12.35"));
    EXPECT_EQ(Tdm::cts(zl("-12.345")), q("-12.35"));
    EXPECT_EQ(Tdm::cts(zl("1234567")), q("1234567.00"));
    EXPECT_EQ(Tdm::cts(Money()), q("0.00"));
}

// The SQL literal of a float keeps its point under the users' locale too,
// where the C library writes a comma (4,2512 became "4..2512").
TEST(SqlTexts, FloatsInGeneralForm)
{
    // Small and large values switch to an exponent without a plus sign or padding zeros: 0.0000015
    // gives 1.5E-6 and 1e20 gives 1E20, while 0.00001 is still written out.
    const struct { long double x; const char *tekst; } cases[] = {
        {0.1L, "0.1"},         {-2.5L, "-2.5"},       {100.0L, "100"},   {123.456L, "123.456"},
        {0.00001L, "0.00001"}, {0.0000015L, "1.5E-6"}, {1e20L, "1E20"},  {0.0L, "0"},
        {4.2512L, "4.2512"},   {0.123456L, "0.123456"}, {-1234567.25L, "-1234567.25"},
    };
    for (const char *lokalizacja : {"C", vimo::testing::kLokalizacjaUzytkownika}) {
        SCOPED_TRACE(lokalizacja);
        const vimo::testing::LokalizacjaTestu l(lokalizacja);
        // Stops here if the locale is not installed; otherwise the comma case would pass without
        // having been tried.
        ASSERT_TRUE(l.ok()) << "no locale " << lokalizacja << " (scripts/install-deps.sh generates it)";
        for (const auto &c : cases)
            EXPECT_EQ(Tdm::fts(c.x), q(c.tekst)) << double(c.x);
    }
}

TEST(DateTexts, FormsAndFallbacks)
{
    const TDate d = TDate::fromYmd(2024, 3, 5);
    EXPECT_EQ(Tdm::dtos(d), q("20240305"));
    // The empty date is day 0, 1899-12-30. A date that cannot be decoded gives 18991231 instead,
    // so the two remain distinct.
    EXPECT_EQ(Tdm::dtos(TDate()), q("18991230"));
    EXPECT_EQ(Tdm::dtos(TDate(3000000)), q("18991231"));
    EXPECT_EQ(Tdm::mydatetostr(d), q("2024-03-05"));
    // The readable forms have a fallback of their own for dates out of range, 1910-07-15, and with
    // a time 01:01:01.
    EXPECT_EQ(Tdm::mydatetostr(TDate(-700000)), q("1910-07-15"));
    // The time part is in milliseconds since midnight: 47045 seconds times 1000 is 13:04:05.
    EXPECT_EQ(Tdm::mydatetimetostr({d, (13 * 3600 + 4 * 60 + 5) * 1000}), q("2024-03-05 13:04:05"));
    EXPECT_EQ(Tdm::mydatetimetostr({TDate(3000000), 0}), q("1910-07-15 01:01:01"));
    EXPECT_EQ(Tdm::stod(q("2024-03-05")), d);
    // February 30 does not exist. Text that is no valid date gives the empty date, not an error.
    EXPECT_EQ(Tdm::stod(q("20240230")), TDate());
    EXPECT_EQ(Tdm::stod(q("2024")), TDate());
    EXPECT_EQ(TDate::fromYmd(1899, 12, 30), TDate());
    // Day 0 is 1899-12-30, so the first day of 1900 is number 2.
    EXPECT_EQ(TDate::fromYmd(1900, 1, 1).dayNumber(), 2);
}

TEST(Myformatcurr, PolishSeparatorsWhateverTheLocale)
{
    EXPECT_EQ(Tdm::myformatcurr(q("#,##0.00"), zl("1234567.891")), q("1 234 567,89"));
    EXPECT_EQ(Tdm::myformatcurr(q("#,##0.00"), zl("-1234.5")), q("-1 234,50"));
    EXPECT_EQ(Tdm::myformatcurr(q("0.00 zł"), zl("5")), q("5,00 zł"));
    // "#" after the point shows a digit only when there is one, so no zero follows the 5.
    EXPECT_EQ(Tdm::myformatcurr(q("0.##"), zl("5.5")), q("5,5"));
    EXPECT_EQ(Tdm::myformatcurr(q("#,##0.00"), zl("0.004")), q("0,00"));
    // Sections between semicolons serve positive, negative and zero amounts; here the second is
    // left empty and the third supplies a quoted dash.
    EXPECT_EQ(Tdm::myformatcurr(q("0.00;;'-'"), Money()), q("-"));
}

TEST(Myformatcurr, LiteralBlanksKeepTheirPlaceFromTheRight)
{
    struct Przypadek
    {
        const char *wzor;
        const char *liczba;
        const char *wynik;
    };
    // A blank in the pattern holds its place counted from the right and is not repeated as a
    // thousands separator. 1234567.89 rounds to 1234568, and "# ##0" has one blank, so "1234 568"
    // results. A blank with no digit to its left is dropped, as for 123, but "0" forces digits: 5
    // under "0 000" gives "0 005".
    const Przypadek przypadki[] = {
        {"# ##0", "1234.5", "1 235"},
        {"# ##0", "1234567.89", "1234 568"},
        {"# ##0", "123", "123"},
        {"# ##0", "0.2", "0"},
        {"# ##0", "-1234.5", "-1 235"},
        {"# ### ### ##0", "1234567", "1 234 567"},
        {"# ### ### ##0", "1234567890", "1 234 567 890"},
        {"# ### ### ##0.00", "1234567.5", "1 234 567,50"},
        {"# ##0.00", "1234567.5", "1234 567,50"},
        {"# ##0.00", "12.5", "12,50"},
        {"0 000", "5", "0 005"},
    };
    for (const Przypadek &p : przypadki)
        EXPECT_EQ(Tdm::myformatcurr(q(p.wzor), zl(p.liczba)), q(p.wynik)) << p.wzor << " " << p.liczba;
}

TEST(Jnipue, SplitsEuNumbers)
{
    // The country's own prefix is not accepted as an EU partner's, in either letter case, and no
    // country is returned.
    const vimo::TNIPUE pl = Tdm::jnip_ue(q("pl123"));
    EXPECT_FALSE(pl.ok);
    EXPECT_TRUE(pl.kraj.isEmpty());
    // Outer blanks and the one after the prefix are dropped, and the prefix is returned in
    // capitals.
    const vimo::TNIPUE de = Tdm::jnip_ue(q(" de 123456789"));
    EXPECT_TRUE(de.ok);
    EXPECT_EQ(de.kraj, q("DE"));
    EXPECT_EQ(de.numer, q("123456789"));
    // The number part is cut to 20 characters; the input has 22 after its prefix.
    EXPECT_EQ(Tdm::jnip_ue(q("EL0123456789012345678999")).numer, q("01234567890123456789"));
}

TEST(Jnipue, NorthernIrelandFrom2021BritainBefore)
{
    EXPECT_TRUE(Tdm::jnip_ue(q("XI123456789"), 2021).ok);
    EXPECT_EQ(Tdm::jnip_ue(q("XI123456789"), 2025).kraj, q("XI"));
    EXPECT_FALSE(Tdm::jnip_ue(q("XI123456789"), 2020).ok);
    EXPECT_TRUE(Tdm::jnip_ue(q("GB123456789"), 2020).ok);
    EXPECT_FALSE(Tdm::jnip_ue(q("GB123456789"), 2021).ok);
    // Without a year neither GB nor XI is ruled out, since there is no date to choose between
    // them.
    EXPECT_TRUE(Tdm::jnip_ue(q("GB123456789")).ok);
    EXPECT_TRUE(Tdm::jnip_ue(q("XI123456789")).ok);
    EXPECT_FALSE(Tdm::jnip_ue(q("PL1234567890"), 2024).ok);
}

TEST(CharHelpers, RemoveReplaceAndPick)
{
    // A soch is a set of character codes below 256; a letter beyond that range cannot be in it.
    vimo::soch lineEnds;
    lineEnds.set('\n');
    lineEnds.set('\r');
    EXPECT_EQ(Tdm::charrem(lineEnds, q("ą\r\nb")), q("ąb"));
    vimo::soch high;
    high.set(0x0105 & 0xFF); // the low byte of 'ą' must not remove 'ą'
    EXPECT_EQ(Tdm::charrem(high, q("ą")), q("ą"));
    EXPECT_EQ(Tdm::charrepl(q(","), q("1,5"), q(".")), q("1.5"));
    // The first argument is sought as a whole string and not as a set of characters: ",;" does not
    // occur in "a;b", so nothing is replaced.
    EXPECT_EQ(Tdm::charrepl(q(",;"), q("a;b"), q(".")), q("a;b"));
    // The dots of "ur." and "r." must not be taken into the date. The result is still text, and
    // empty when no date is found.
    EXPECT_EQ(Tdm::getdateur(q("ur. 12.03.1980 r.")), q("12.03.1980"));
    EXPECT_EQ(Tdm::getdateur(q("brak")), QString());
}

TEST(GetFilename, FirstFreeCounter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.filePath(q("eksport"));
    // get_filename only proposes a name and creates no file; the counter moves on once the caller
    // has made one, as the test does next.
    EXPECT_EQ(Tdm::get_filename(base, q("xml")), base + q("_0000.xml"));
    QFile f(base + q("_0000.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(Tdm::get_filename(base, q("xml")), base + q("_0001.xml"));
}
