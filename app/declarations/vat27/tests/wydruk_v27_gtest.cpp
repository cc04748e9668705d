/*
 * Checks the printouts of VAT-27 without a printer. The form is tested on the parameters that
 * stronyV27 fills for each page, the plain listing on the text that drukujInformacjeV27 sends to a
 * surface collecting pages. Both take their lines from linie, whose amounts follow from the line
 * number, so that the expected totals can be worked out by hand.
 */
#include <tform_vat27.h>
#include <wydruk_v27.h>

#include <moje_drukowanie.h>
#include <strony_deklaracji.h>

#include <gtest/gtest.h>

namespace vimo::vat27 {
namespace {

// Goods line i is worth i and service line i is worth 1000 * i, so c lines total c * (c + 1) / 2.
// Only the second goods line is marked as changed, which lets a test see where the mark is
// printed.
PozycjeV27 linie(int c, int d)
{
    PozycjeV27 p;
    for (int i = 1; i <= c; ++i) {
        p.c.push_back({i == 2, QStringLiteral("Nabywca %1").arg(i), QStringLiteral("%1").arg(i), Money::fromUnits(i), 0});
        p.wartosc_c += Money::fromUnits(i);
    }
    for (int i = 1; i <= d; ++i) {
        p.d.push_back({false, QStringLiteral("Usługobiorca %1").arg(i), QStringLiteral("9%1").arg(i),
                       Money::fromUnits(1000 * i), 0});
        p.wartosc_d += Money::fromUnits(1000 * i);
    }
    return p;
}

TEST(WydrukV27, StronyFormularza)
{
    EXPECT_EQ(kwotaV27(Money::fromUnits(1234567)), QStringLiteral("1 234 567,00"));
    EXPECT_EQ(kwotaV27(-*Money::parse("1234.5")), QStringLiteral("-1 234,50"));
    DaneWydrukuV27 d;
    d.za_okres = 5;
    d.rok = 2018;
    d.nipFirmy = QStringLiteral(" 111-222-33-44 ");
    d.w.status = 16;
    d.w.edek_idus = QStringLiteral("1471");
    d.w.edek_ref = QStringLiteral("ref-9");
    const PozycjeV27 p = linie(31, 3);
    // 31 goods lines at 30 to a page need a second page; the 3 services fit on the first. Without
    // lines there are no form pages at all.
    EXPECT_EQ(stronyFormularza(p), 2);
    EXPECT_EQ(stronyFormularza(linie(0, 0)), 0);
    // Asks for page 2 alone, yet both pages come back.
    auto s = stronyV27(d, p, 2, 2);
    ASSERT_EQ(s.size(), 2u);
    // page 1 is filled (the lines move on) but not printed
    EXPECT_FALSE(s[0].drukowac);
    EXPECT_TRUE(s[1].drukowac);
    EXPECT_EQ(s[0].parametry.value(QStringLiteral("nr_zal")), QStringLiteral("1/2"));
    EXPECT_EQ(s[1].parametry.value(QStringLiteral("nr_zal")), QStringLiteral("2/2"));
    EXPECT_EQ(s[0].parametry.value(QStringLiteral("cn30")), QStringLiteral("Nabywca 30"));
    EXPECT_EQ(s[0].parametry.value(QStringLiteral("zmiana_2")), QStringLiteral("X"));
    EXPECT_EQ(s[0].parametry.value(QStringLiteral("dn3")), QStringLiteral("Usługobiorca 3"));
    // The totals stand only on the last page.
    EXPECT_FALSE(s[0].parametry.contains(QStringLiteral("cw")));
    EXPECT_EQ(s[1].parametry.value(QStringLiteral("cn1")), QStringLiteral("Nabywca 31"));
    // 1 + 2 + ... + 31 = 31 * 32 / 2 = 496, the whole section and not just this page; the services
    // give 1000 + 2000 + 3000.
    EXPECT_EQ(s[1].parametry.value(QStringLiteral("cw")), QStringLiteral("496,00"));
    EXPECT_EQ(s[1].parametry.value(QStringLiteral("dw")), QStringLiteral("6 000,00"));
    // The blanks around the firm's number are cut off, the hyphens stay.
    EXPECT_EQ(s[1].parametry.value(QStringLiteral("nip")), QStringLiteral("111-222-33-44"));
    EXPECT_EQ(s[1].parametry.value(QStringLiteral("edek")), QStringLiteral("ref-9"));
    EXPECT_EQ(s[1].parametry.value(QStringLiteral("mc_kw")), QStringLiteral("05"));
    EXPECT_EQ(s[1].parametry.value(QStringLiteral("cel_1")), QStringLiteral("X"));
}

TEST(WydrukV27, Informacja)
{
    QStringList strony;
    printing::moje_drukowanie::fabryka() = [&strony](QWidget *, const print::UstawieniaDrukarki &, bool) {
        return std::unique_ptr<print::Surface>(new testy::StronyDeklaracji(strony));
    };
    DaneWydrukuV27 d;
    d.tytul = QStringLiteral("VAT-27 za Maj 2018r.");
    d.w.cel = 1;
    d.w.status = 11;
    d.w.imie = QStringLiteral("Anna");
    d.w.nazwisko = QStringLiteral("Nowak");
    printing::moje_drukowanie e;
    EXPECT_TRUE(drukujInformacjeV27(e, d, linie(2, 0), false, true));
    // The factory refers to the local strony, so it is cleared once the printing is done.
    printing::moje_drukowanie::fabryka() = nullptr;
    const QString t = strony.join(u'\n');
    EXPECT_TRUE(t.contains(QStringLiteral("Cel: Korekta 1")));
    EXPECT_FALSE(t.contains(QStringLiteral("e_Deklaracja")));
    EXPECT_TRUE(t.contains(QStringLiteral("C. INFORMACJA O DOSTAWACH TOWARÓW")));
    // With no services the whole section D is left out, heading included.
    EXPECT_FALSE(t.contains(QStringLiteral("D. INFORMACJA")));
    EXPECT_TRUE(t.contains(QStringLiteral("  2 X Tak  Nabywca 2"))) << t.toStdString();
    // 1 + 2 = 3,00; the exact blanks hold the total in its column.
    EXPECT_TRUE(t.contains(QString(81, u' ') + QStringLiteral("Razem: ") + QString(10, u' ') + QStringLiteral("3,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("Imię i nazwisko: Anna Nowak")));
}

} // namespace
} // namespace vimo::vat27
