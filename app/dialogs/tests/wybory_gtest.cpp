/*
 * Checks the logic behind the dialogs on its own: month and quarter choices, date ranges, text
 * search and text printing. Each test builds its object directly, makes the calls a dialog would
 * make and compares the state after them, so the order of calls inside a test matters. The print
 * tests paint on a recording surface and then read back the texts, their places and the number of
 * pages.
 */
#include "okres_wybor.h"
#include "szukanie_tekstu.h"
#include "wydruk_tekstu.h"
#include "zakres_dat.h"

#include <surface.h>
#include <tdm_types.h>

#include <gtest/gtest.h>

using vimo::dialogi::OkresWybor;
using vimo::dialogi::ZakresDat;
using vimo::dialogi::drukujTekst;

using namespace vimo;

TEST(OkresWybor, RangeKeepsItsOrder)
{
    auto o = OkresWybor::zakres(0, true, 3);  // work month March
    EXPECT_EQ(o.od(), 3);
    EXPECT_EQ(o.do_(), 3);
    // Moving one end past the other drags the other along: raising the first month to 5 lifts the
    // last from 3 to 5, and lowering the last to 2 pulls the first down to 2.
    o.zmienOd(5);
    EXPECT_EQ(o.do_(), 5);
    o.zmienDo(2);
    EXPECT_EQ(o.od(), 2);

    auto staly = OkresWybor::zakres(11, false, 2);
    EXPECT_EQ(staly.od(), 11);
    EXPECT_EQ(staly.do_(), 11);
    staly.zmienDo(7);  // snaps back to the fixed first month
    EXPECT_EQ(staly.do_(), 11);
    EXPECT_EQ(OkresWybor::zakres(4, true, 9).do_(), 9);
}

TEST(OkresWybor, QuarterAndMonthResults)
{
    auto q = OkresWybor::kwartal(8);
    EXPECT_EQ(q.od(), 3);
    // Quarter 4 is filled in as months 4 * 3 - 2 = 10 to 4 * 3 = 12.
    q.zmienOd(4);
    refekt r;
    r.id = 77;
    q.wypelnij(r, true);
    EXPECT_EQ(r.m1, 10);
    EXPECT_EQ(r.m2, 12);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.id, 77);  // other members untouched

    // A month of 0 gives way to the second argument, here 6.
    auto m = OkresWybor::miesiac(0, 6);
    m.wypelnij(r, false);
    EXPECT_EQ(r.m1, 6);
    EXPECT_EQ(r.m2, 6);
    EXPECT_FALSE(r.ok);
}

TEST(ZakresDat, QuickModes)
{
    ZakresDat z(QDate(2024, 1, 10), QDate(2024, 2, 15));
    // The month is that of the later date, February rather than January, and has 29 days in the
    // leap year 2024.
    z.ustawTryb(ZakresDat::Tryb::Miesiac);
    EXPECT_EQ(z.od(), QDate(2024, 2, 1));
    EXPECT_EQ(z.do_(), QDate(2024, 2, 29));
    z.przesun(1);
    EXPECT_EQ(z.od(), QDate(2024, 3, 1));
    EXPECT_EQ(z.do_(), QDate(2024, 3, 31));

    ZakresDat r(QDate(2023, 5, 5), QDate(2023, 7, 7));
    r.ustawTryb(ZakresDat::Tryb::Rok);
    r.przesun(-1);
    r.przesun(-1);
    EXPECT_EQ(r.od(), QDate(2021, 1, 1));
    EXPECT_EQ(r.do_(), QDate(2021, 12, 31));

    ZakresDat d(QDate(2024, 1, 1), QDate(2024, 12, 31));
    d.ustawTryb(ZakresDat::Tryb::Dzien);
    // Day mode takes the later date, 31 December, so one step forward crosses into the next year.
    d.przesun(1);
    EXPECT_EQ(d.od(), QDate(2025, 1, 1));
    EXPECT_EQ(d.do_(), QDate(2025, 1, 1));
}

TEST(ZakresDat, LeavingAnEditOrdersTheDates)
{
    ZakresDat z(QDate(2024, 1, 1), QDate(2024, 1, 31));
    z.ustawOd(QDate(2024, 3, 1));
    z.opuszczonoOd();
    EXPECT_EQ(z.do_(), QDate(2024, 3, 1));
    z.ustawDo(QDate(2024, 2, 1));
    z.opuszczonoDo();
    EXPECT_EQ(z.od(), QDate(2024, 2, 1));
}

TEST(SzukanieTekstu, FindsOnceThenReportsNoMoreAndRestarts)
{
    dialogi::SzukanieTekstu s;
    const QString t = QStringLiteral("xx ABC yy");
    auto w = s.szukaj(t, QStringLiteral("abc"));
    EXPECT_TRUE(w.znaleziono);
    EXPECT_EQ(w.pozycja, 3);
    EXPECT_EQ(w.komunikat, QStringLiteral("Jest \"abc\""));
    // The repeat starts past the hit at 3, finds no second one and sets the start back to 0.
    w = s.szukaj(t, QStringLiteral("abc"));
    EXPECT_FALSE(w.znaleziono);
    EXPECT_EQ(w.komunikat, QStringLiteral("Nie ma więcej \"abc\""));
    EXPECT_EQ(s.szukaj_od, 0);
    EXPECT_TRUE(s.szukaj(t, QStringLiteral("abc")).znaleziono);  // from the beginning again
    w = s.szukaj(t, QStringLiteral("zz"));
    EXPECT_TRUE(w.wyczysc);  // a new text clears the earlier highlight
    EXPECT_EQ(w.komunikat, QStringLiteral("Nie ma \"zz\""));
}

TEST(DrukujTekst, HeaderLinesAtPitchAndClosingLine)
{
    print::SurfaceZapisu s;
    const QStringList linie{QStringLiteral("a   "), QStringLiteral("b")};
    ASSERT_TRUE(drukujTekst(s, QStringLiteral("Zestawienie"), QDate(2024, 3, 5), linie, 17));
    const auto &n = s.napisy();
    ASSERT_EQ(n.size(), 6);
    EXPECT_EQ(n.at(0).tekst, QStringLiteral("Zestawienie"));
    EXPECT_EQ(n.at(1).tekst, QStringLiteral("05.03.2024"));
    EXPECT_EQ(n.at(3).tekst, QStringLiteral("a"));  // trailing blanks removed
    EXPECT_EQ(n.at(3).rodzina, QStringLiteral("Liberation Mono"));
    // A character is 0.6 of the font size wide, so at about 7.06 points 17 of them fill 72 points,
    // one inch.
    EXPECT_NEAR(n.at(3).punkty * 0.6 * 17, 72.0, 1e-9);  // 17 characters per inch
    EXPECT_EQ(n.at(5).tekst, QStringLiteral("=============== Koniec wydruku ==============="));
    EXPECT_NEAR(n.at(5).punkty * 0.6 * 10, 72.0, 1e-9);
    EXPECT_TRUE(s.zakonczona());
}

TEST(DrukujTekst, LongTextsBreakIntoPages)
{
    print::SurfaceZapisu s;
    QStringList linie;
    for (int i = 0; i < 200; ++i)
        linie << QString::number(i);
    drukujTekst(s, QStringLiteral("T"), QDate(2024, 1, 1), linie, 10);
    EXPECT_GT(s.strony(), 1);
    // With a line height of 12 * 1.2 = 14.4 points, even the lowest text must end within the page;
    // 1e-9 absorbs rounding.
    for (const auto &n : s.napisy())
        EXPECT_LE(n.y + 12 * 1.2, s.rozmiarStrony().height() + 1e-9);
}
