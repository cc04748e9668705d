/*
 * Checks the decimal arithmetic and the calculator built on it by feeding keys and comparing
 * texts, without opening a window. Keys reach a Kalkulator one character at a time through krok,
 * or as a whole text through wklej; afterwards retval gives the result and ldane the entry being
 * typed. Expected values are texts with a decimal comma, so rounding, dropped zeros and the switch
 * to an exponent are checked together with the value.
 */
#include "dziesietna.h"
#include "kalkulator.h"

#include <gtest/gtest.h>

using vimo::dialogi::Dziesietna;
using vimo::dialogi::Kalkulator;

using namespace vimo;

namespace {
// Feeds the keys of `klawisze` ("E" stands for Esc, "B" for backspace,
// "W" for the insert command) into a calculator started on `start`.
Kalkulator policz(const char *klawisze, std::optional<QString> start = QStringLiteral("0"), bool canBack = false)
{
    Kalkulator k;
    // An empty optional means there is no number to start from, which is not the same as starting
    // from "0": the insert command depends on the difference.
    k.start(start, canBack);
    for (const char *p = klawisze; *p; ++p) {
        QChar c = QLatin1Char(*p);
        if (*p == 'B')
            c = QChar(Kalkulator::kBackspace);
        else if (*p == 'W')
            c = QChar(Kalkulator::kWstaw);
        // The effect that krok returns is dropped here. Tests that care about it send the deciding
        // key themselves to the calculator they get back.
        k.krok(c);
    }
    return k;
}
} // namespace

TEST(Dziesietna, ExactDecimalArithmetic)
{
    // The optional is dereferenced unchecked, so this helper is only for texts that parse.
    // Malformed ones go through the loop at the end.
    auto d = [](const char *t) { return *Dziesietna::zTekstu(QString::fromLatin1(t)); };
    EXPECT_EQ(d("0,1").plus(d("0,2"))->tekst(), QStringLiteral("0,3"));
    // A quotient that does not end is rounded to 15 significant digits, which is why 2/3 ends in
    // 7.
    EXPECT_EQ(d("1").przez(d("3"))->tekst(), QStringLiteral("0,333333333333333"));
    EXPECT_EQ(d("2").przez(d("3"))->tekst(), QStringLiteral("0,666666666666667"));
    EXPECT_EQ(d("1234,5600").tekst(), QStringLiteral("1234,56"));
    EXPECT_EQ(d("-0,5").razy(d("4"))->tekst(), QStringLiteral("-2"));
    EXPECT_EQ(d("1E20").tekst(), QStringLiteral("1E20"));
    // Small values stay in plain notation down to 0,00001; the next power of ten down is written
    // with an exponent.
    EXPECT_EQ(d("0,00001").tekst(), QStringLiteral("0,00001"));
    EXPECT_EQ(d("0,000001").tekst(), QStringLiteral("1E-6"));
    EXPECT_EQ(d("123456789012345").tekst(), QStringLiteral("123456789012345"));
    // Sixteen digits are one too many: the last 6 rounds the 5 before it up, and the rest is
    // written with an exponent.
    EXPECT_EQ(d("1234567890123456").tekst(), QStringLiteral("1,23456789012346E15"));
    EXPECT_FALSE(d("1").przez(d("0")).has_value());
    for (const char *zle : {"", "-", ",", "1,2,3", "12a", "1 2", "E5"})
        EXPECT_FALSE(Dziesietna::zTekstu(QString::fromLatin1(zle)).has_value()) << zle;
}

TEST(Dziesietna, HugeProductsOverflowInsteadOfWrapping)
{
    auto duza = *Dziesietna::zTekstu(u"100000000000000000");
    auto w = duza.razy(duza);
    // The square still fits, so it must be a value. Only the next multiplication goes past the
    // range, and it has to give an empty optional instead of a wrong number.
    ASSERT_TRUE(w.has_value());
    EXPECT_FALSE(w->razy(duza).has_value());
}

TEST(Kalkulator, Chains)
{
    struct Case { const char *klawisze; const char *wynik; const char *why; };
    // A per cent entry after plus or minus is taken of the running value: 200+10% is 200 + 20 =
    // 220. Results are rounded to ten decimals, fewer than Dziesietna itself keeps: 0,0000000001
    // times 0,4 lies below half of the last place and gives 0, while times 0,5 it is exactly half
    // and rounds up to 1E-10.
    const Case cases[] = {
        {"5+3=", "8", "simple sum"},
        {"5+3=*3=", "24", "an operator after = continues with the result"},
        {"5+3=7+1=", "8", "a digit after = starts anew and its operator replaces the result"},
        {"1/3=", "0,3333333333", "ten decimals"},
        {"2/3=", "0,6666666667", "rounded, not cut"},
        {"0,1+0,2=", "0,3", "exact decimals"},
        {"200+10%", "220", "per cent ends a chain"},
        {"200-10%", "180", "per cent off"},
        {"200*10%", "20", "per cent of"},
        {"10/0=", "10", "division by zero is skipped"},
        {"5*0=", "0", "a typed zero is a number"},
        {"5+0=", "5", "adding a typed zero"},
        {"5*=", "5", "an untouched entry keeps the result"},
        {"5*3B=", "5", "an entry backspaced away is untouched again"},
        {",5*2=", "1", "a leading separator reads as 0,"},
        {"7-9=", "-2", "negative result"},
        {"0,0000000001*0,4=", "0", "below half of the tenth decimal becomes 0"},
        {"0,0000000001*0,5=", "1E-10", "half of it rounds up"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(policz(c.klawisze).retval(), QString::fromUtf8(c.wynik)) << c.klawisze;
    }
}

TEST(Kalkulator, EntryDisplay)
{
    struct Case { const char *klawisze; const char *dane; const char *why; };
    // These cases read the entry, not the result. The limit of 14 digits keeps a typed number
    // within the 15 that Dziesietna shows without rounding.
    const Case cases[] = {
        {",", "0,", "a separator first shows 0,"},
        {"1,2,3", "1,23", "a second separator is ignored"},
        {"123456789012345", "12345678901234", "a 15th digit is ignored"},
        {"05", "5", "a digit after a typed zero replaces it"},
        {"0,05", "0,05", "zero then separator is kept"},
        {"12B", "1", "backspace"},
        {"5+", "0", "after an operator the entry is 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(policz(c.klawisze).ldane(), QString::fromUtf8(c.dane)) << c.klawisze;
    }
}

TEST(Kalkulator, StartTextIsReplacedByFirstDigitAndUsedByFirstOperator)
{
    // The first digit replaces the start text; appended, it would give 1234,567. An operator
    // pressed first takes the start text as its left side instead: 1234,56 + 1 = 1235,56.
    EXPECT_EQ(policz("7", QStringLiteral("1234,56")).ldane(), QStringLiteral("7"));
    EXPECT_EQ(policz("+1=", QStringLiteral("1234,56")).retval(), QStringLiteral("1235,56"));
    EXPECT_EQ(policz("", std::nullopt).ldane(), QStringLiteral("0"));
}

TEST(Kalkulator, InsertOnlyAfterEqualsAndOnlyWithAnEditTarget)
{
    Kalkulator k = policz("", QStringLiteral("0"), true);
    EXPECT_FALSE(k.wstawWlaczone());
    // The equals key alone is enough to enable inserting, even with nothing typed. It also moves
    // the focus to the insert button.
    k.krok(u'=');
    EXPECT_TRUE(k.wstawWlaczone());
    EXPECT_TRUE(k.fokusNaWstaw());
    EXPECT_EQ(k.krok(QChar(Kalkulator::kWstaw)), Kalkulator::Skutek::Wstaw);

    EXPECT_FALSE(policz("5=", QStringLiteral("3"), false).wstawWlaczone());
    EXPECT_FALSE(policz("5=", std::nullopt, true).wstawWlaczone());  // no number to start from
    Kalkulator esc;
    esc.start(QStringLiteral("0"), true);
    EXPECT_EQ(esc.krok(QChar(Kalkulator::kZamknij)), Kalkulator::Skutek::Zamknij);
}

TEST(Kalkulator, PasteStopsAtCloseAndMapsPoint)
{
    Kalkulator k;
    k.start(QStringLiteral("0"), false);
    // Spaces in the pasted text do no harm and the point is read as a decimal comma, so this runs
    // as 12,5*2= and gives 25.
    EXPECT_EQ(k.wklej(QStringLiteral("  12.5*2= ")), Kalkulator::Skutek::Nic);
    EXPECT_EQ(k.retval(), QStringLiteral("25"));
    // The quote ends the paste with the insert effect, and the 2 behind it is not entered. The
    // entry then reads 0, not 1 or 12.
    EXPECT_EQ(k.wklej(QStringLiteral("1\"2")), Kalkulator::Skutek::Wstaw);
    EXPECT_EQ(k.ldane(), QStringLiteral("0"));
}

TEST(Kalkulator, IncognitoMasksEveryLabel)
{
    Kalkulator k = policz("123");
    k.setInkognito(true);
    EXPECT_EQ(k.Label_dane(), QStringLiteral("???"));
    // The operator gives the other two labels a result and a sign to hide. The sign is masked by
    // one question mark, the numbers by three.
    k.krok(u'+');
    EXPECT_EQ(k.Label_wynik(), QStringLiteral("???"));
    EXPECT_EQ(k.Label_znak(), QStringLiteral("?"));
}

TEST(Kalkulator, StartTexts)
{
    struct Case { const char *we; const char *wy; };
    // Cleaning drops spaces and letters, turns a point into a comma and stops at a second
    // separator or a later minus, so "-12-3" gives -12. Text without digits becomes "0".
    const Case czyste[] = {{"1 234,56 zł", "1234,56"}, {"12,5,3", "12,5"}, {"", "0"}, {"-12-3", "-12"},
                           {"1.5", "1,5"}, {"abc", "0"}};
    for (const auto &c : czyste)
        EXPECT_EQ(Kalkulator::oczysc_liczbe(QString::fromUtf8(c.we)), QString::fromUtf8(c.wy)) << c.we;
    EXPECT_EQ(Kalkulator::tekst_z_liczby(QStringLiteral(" -1 234.50 zł")), QStringLiteral("-1234,5"));
    EXPECT_EQ(Kalkulator::tekst_z_liczby(QStringLiteral("1,2,3")), QStringLiteral("1,2"));
    // Unlike oczysc_liczbe, this conversion reports text without a number as an empty optional, so
    // a caller can tell it from a real zero. It also drops trailing zeros, as the -1234,5 above
    // shows.
    EXPECT_FALSE(Kalkulator::tekst_z_liczby(QStringLiteral("zł")).has_value());
    // A double cannot hold 0.1 exactly; the text must show the short decimal and not the digits of
    // its binary value.
    EXPECT_EQ(Kalkulator::tekst_z_real(0.1), QStringLiteral("0,1"));
    EXPECT_EQ(Kalkulator::tekst_z_real(-2.5), QStringLiteral("-2,5"));
}
