/*
 * Table cases and single checks pin the text helpers behind the dialogs: joining and splitting
 * strings, finding a shortcut key, and choosing a print layout. Each test calls pure functions on
 * literals, so the tests share no state and can run in any order.
 */
#include "teksty.h"

#include <gtest/gtest.h>

using vimo::dialogi::jednaLinia;
using vimo::dialogi::klawiszSkrotu;
using vimo::dialogi::liniePokazTekstu;
using vimo::dialogi::podkreslSkrot;
using vimo::dialogi::podzielPrompt;
using vimo::dialogi::ukladDlaLinii;

using namespace vimo;

TEST(JednaLinia, JoinsBreaksIntoOneLine)
{
    struct Case { const char *we; const char *wy; const char *why; };
    // Trimming has to come before the commas go: "\rtekst" turns into ", tekst", and trimming last
    // would eat the blank expected here.
    const Case cases[] = {
        {"Ala\r\nma", "Ala,  ma", "CR LF between words: comma and two blanks"},
        {"\rtekst", " tekst", "a leading carriage return loses its comma, not the blank"},
        {"tekst\r", "tekst", "a trailing comma is dropped"},
        {"  a\nb  ", "a b", "line feed becomes a blank, then trimmed"},
        {"", "", "empty"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(jednaLinia(QString::fromUtf8(c.we)), QString::fromUtf8(c.wy));
    }
    // Cutting to 250 before dropping the leading comma would leave 249.
    EXPECT_EQ(jednaLinia(QStringLiteral(",") + QString(300, u'x')).size(), 250);
}

TEST(KlawiszSkrotu, LetterAfterFirstAmpersandInUpperCase)
{
    EXPECT_EQ(klawiszSkrotu(QStringLiteral("&tak")), 'T');
    EXPECT_EQ(klawiszSkrotu(QStringLiteral("Zapisz &i wyjdź")), 'I');
    EXPECT_EQ(klawiszSkrotu(QStringLiteral("bez")), -1);
    // An ampersand with nothing after it names no key, the same -1 as no ampersand.
    EXPECT_EQ(klawiszSkrotu(QStringLiteral("koniec&")), -1);
    EXPECT_EQ(podkreslSkrot(QStringLiteral("&Tak <1>")), QStringLiteral("<u>T</u>ak &lt;1&gt;"));
}

TEST(PodzielPrompt, SplitsAtCarriageReturnFromSecondPosition)
{
    auto d = podzielPrompt(QStringLiteral("Pierwsza\rDruga"));
    EXPECT_EQ(d.pierwsza, QStringLiteral("Pierwsza"));
    EXPECT_EQ(d.druga, QStringLiteral("Druga"));
    // A return at position 0 does not split; it is trimmed away with the blanks.
    d = podzielPrompt(QStringLiteral("\r  Cały  "));
    EXPECT_EQ(d.pierwsza, QStringLiteral("Cały"));
    EXPECT_TRUE(d.druga.isEmpty());
    d = podzielPrompt(QStringLiteral("A\r") + QString(300, u'x'));
    EXPECT_EQ(d.druga.size(), 200);
}

TEST(LiniePokazTekstu, DropsBlankLinesAndLeadingBlanksKeepsQuotes)
{
    // The line feed between the apostrophes does not split, so 'a\nb' c stays one entry.
    const QStringList l = liniePokazTekstu(QStringLiteral("  pierwsza\r\n\r\n   \ndruga  \n'a\nb' c"));
    EXPECT_EQ(l, (QStringList{QStringLiteral("pierwsza"), QStringLiteral("druga  "), QStringLiteral("'a\nb' c")}));
    EXPECT_TRUE(liniePokazTekstu(QString()).isEmpty());
}

TEST(UkladWydruku, PitchFollowsLongestLine)
{
    struct Case { int n; int cpi; bool poziomo; };
    // Cases sit in pairs on both sides of each limit; past 156 the pitch stays 20 and the page
    // turns.
    const Case cases[] = {{78, 10, false}, {79, 12, false}, {93, 12, false}, {94, 17, false},
                          {132, 17, false}, {133, 20, false}, {156, 20, false}, {157, 20, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        // trailing blanks never count
        const auto u = ukladDlaLinii({QStringLiteral("x"), QString(c.n, u'a') + QStringLiteral("      ")});
        EXPECT_EQ(u.cpi, c.cpi);
        EXPECT_EQ(u.poziomo, c.poziomo);
    }
}
