#include <wydruk_pit5.h>

#include <kwoty_testowe.h>

#include <moje_drukowanie.h>
#include <surface.h>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::pit5;

namespace {

DaneWydrukuPit5 wersjaDoWydruku(int verdekl)
{
    DaneWydrukuPit5 d;
    d.verdekl = verdekl;
    d.w.dane.prz_k = zl("12000");
    d.w.dane.kosz_k = zl("2000");
    d.w.wynik.doch_k = zl("10000");
    d.w.wynik.podstawa = zl("10000");
    d.w.wynik.podat = zl("1243.98");
    d.w.wynik.dozap_razem = zl("1244");
    d.etykietaDochodu = QStringLiteral("Dochód po odliczeniach d. zw. i strat");
    return d;
}

bool zawiera(const QStringList &l, const QString &t)
{
    return std::any_of(l.begin(), l.end(), [&](const QString &x) { return x.contains(t); });
}

TEST(WydrukPit5, ComputationPrintsOnlyTheSourcesItHas)
{
    DaneWydrukuPit5 d = wersjaDoWydruku(16);
    QStringList l = linieWyliczenia(d);
    EXPECT_TRUE(zawiera(l, QStringLiteral(" Według księgi")));
    EXPECT_FALSE(std::any_of(l.begin(), l.end(), [](const QString &x) { return x.endsWith(QStringLiteral(" RAZEM")); }));
    EXPECT_FALSE(zawiera(l, QStringLiteral("Ubezpieczenie zdrowotne")));
    EXPECT_FALSE(zawiera(l, QStringLiteral("Dochód zwolniony")));
    EXPECT_TRUE(zawiera(l, QStringLiteral("1 243,98 Podatek od podstawy")));
    EXPECT_TRUE(zawiera(l, QStringLiteral("1 244    RAZEM DO ZAPŁATY")));
    EXPECT_EQ(l.count(liniaReguly()), 4);
    // Form 15 prints the health insurance even at 0; a rental prints its
    // line and the sum.
    d = wersjaDoWydruku(15);
    d.w.dane.prz_n1 = zl("100");
    d.w.wynik.doch_n1 = zl("100");
    d.w.opisy.opis_n1 = QStringLiteral("  Garaż ");
    l = linieWyliczenia(d);
    EXPECT_TRUE(zawiera(l, QStringLiteral("0,00 Ubezpieczenie zdrowotne")));
    EXPECT_TRUE(zawiera(l, QStringLiteral("Najem 1 Garaż")));
    EXPECT_TRUE(std::any_of(l.begin(), l.end(), [](const QString &x) { return x.endsWith(QStringLiteral(" RAZEM")); }));
}

// 8- and 9-digit figures in the columns that stand side by side: each one
// whole with its groups and a blank before it, or marked as cut, never run
// into its neighbour ("1 000,00" then "123 456 789,00" read as one).
TEST(WydrukPit5, LargeFiguresKeepTheirGroupsAndAGap)
{
    struct P
    {
        const char *prz, *kosz, *doch;
        QString widoczne;
    };
    const P przypadki[] = {
        {"12345678", "1000", "12344678", QStringLiteral(" 12 345 678,00      1 000,00 12 344 678,00")},
        // 14 signs with no room for the blank: marked as cut
        {"123456789", "1000", "123455789", QStringLiteral(" *3 456 789,00      1 000,00 *3 455 789,00")},
        {"99999999.99", "12345678.9", "87654321.09", QStringLiteral(" 99 999 999,99 12 345 678,90 87 654 321,09")},
    };
    for (const P &p : przypadki) {
        DaneWydrukuPit5 d = wersjaDoWydruku(16);
        d.w.dane.prz_k = zl(p.prz);
        d.w.dane.kosz_k = zl(p.kosz);
        d.w.wynik.doch_k = zl(p.doch);
        const QStringList l = linieWyliczenia(d);
        EXPECT_TRUE(zawiera(l, p.widoczne)) << p.prz << ": " << l.join(u'\n').toStdString();
    }
    // a figure past its column is marked so, whole groups in what is shown
    DaneWydrukuPit5 d = wersjaDoWydruku(16);
    d.w.dane.prz_k = zl("1234567890");
    d.w.dane.kosz_k = zl("1000");
    const QStringList l = linieWyliczenia(d);
    EXPECT_TRUE(zawiera(l, QStringLiteral(" *4 567 890,00      1 000,00"))) << l.join(u'\n').toStdString();
}

// On paper the pitch codes switch the pitch and are never printed; every
// piece of text, the small-print captions included, stays on the page.
TEST(WydrukPit5, PrintedComputationCarriesNoControlCodeAndStaysOnThePage)
{
    DaneWydrukuPit5 d = wersjaDoWydruku(16);
    d.w.dane.prz_i1 = zl("1000");
    d.w.wynik.doch_i1 = zl("1000");
    d.w.opisy.opis_i1 = QStringLiteral("Sprzedaż środka trwałego");
    d.w.dane.odlp1 = zl("10");
    d.w.opisy.opis_p1 = QStringLiteral("Ulga na internet");
    d.w.wynik.ogr = zl("5");
    d.w.opisy.opis_ogr = QStringLiteral("decyzja US");
    print::SurfaceZapisu *zapis = nullptr;
    printing::moje_drukowanie::fabryka() = [&zapis](QWidget *, const print::UstawieniaDrukarki &, bool) {
        auto s = std::make_unique<print::SurfaceZapisu>();
        zapis = s.get();
        return std::unique_ptr<print::Surface>(std::move(s));
    };
    {
        printing::moje_drukowanie e;
        ASSERT_TRUE(e.druk_start(QStringLiteral("1"), true));
        drukujLinieWyliczenia(e, linieWyliczenia(d));
        ASSERT_NE(zapis, nullptr);
        const double szerokosc = zapis->rozmiarStrony().width();
        QStringList teksty;
        for (const auto &n : zapis->napisy()) {
            teksty << n.tekst;
            EXPECT_FALSE(n.tekst.contains(printing::ESC)) << n.tekst.toStdString();
            EXPECT_LE(n.x + n.tekst.size() * (n.szerokoscZnaku > 0 ? n.szerokoscZnaku : n.punkty * 0.6), szerokosc)
                << n.tekst.toStdString();
        }
        const QString caly = teksty.join(u'|');
        EXPECT_TRUE(caly.contains(QStringLiteral("|Dochód po odliczeniach d. zw. i strat"))) << caly.toStdString();
        EXPECT_TRUE(caly.contains(QStringLiteral("|Inne źr. 1 Sprzedaż środka trwałego"))) << caly.toStdString();
        EXPECT_TRUE(caly.contains(QStringLiteral("|Ogr. poboru decyzja US"))) << caly.toStdString();
        e.druk_stop(true);
    }
    printing::moje_drukowanie::fabryka() = nullptr;
}

TEST(WydrukPit5, TransferFormOfAQuarterlyLinearCorrection)
{
    DanePrzelewuPit5 d;
    d.podatnik.nazwa_b = QStringLiteral(" Jan Nowak ");
    d.podatnik.nip = QStringLiteral("5260001246");
    d.podatnik.mikrorach = QStringLiteral("12 3456");
    d.podatnik.konto_b = QStringLiteral("99 8888");
    d.urzad.nazwa = QString(40, u'A') + QString(10, u'B');
    d.urzad.konto_pit = QStringLiteral("77 0000");
    d.rokDatyRoboczej = 2023;
    d.rok = 2023;
    d.miesiecznie = false;
    d.za_okres = 2;
    d.kwota = zl("1234.5");
    d.liniowy = true;
    d.cel = 1;
    QMap<QString, QString> p = parametryPrzelewu(d);
    EXPECT_EQ(p.value(QStringLiteral("okr")), QStringLiteral("23K02"));
    EXPECT_EQ(p.value(QStringLiteral("formularz")), QStringLiteral("PPL"));
    EXPECT_EQ(p.value(QStringLiteral("ident_zobow")), QStringLiteral("Podatek dochodowy - korekta"));
    EXPECT_EQ(p.value(QStringLiteral("US1")), QString(40, u'A'));
    EXPECT_EQ(p.value(QStringLiteral("US2")), QString(10, u'B'));
    EXPECT_EQ(p.value(QStringLiteral("kontoUS")), QStringLiteral("12 3456"));
    EXPECT_EQ(p.value(QStringLiteral("kontopdt")), QStringLiteral("99 8888"));
    EXPECT_EQ(p.value(QStringLiteral("got")), QStringLiteral("X"));
    EXPECT_EQ(p.value(QStringLiteral("pdt1")), QStringLiteral("Jan Nowak"));
    // A first filing of a monthly scale payer, work date in 2019.
    d.rokDatyRoboczej = 2019;
    d.miesiecznie = true;
    d.za_okres = 5;
    d.liniowy = false;
    d.cel = 0;
    p = parametryPrzelewu(d);
    EXPECT_EQ(p.value(QStringLiteral("okr")), QStringLiteral("23M05"));
    EXPECT_EQ(p.value(QStringLiteral("formularz")), QStringLiteral("PIT"));
    EXPECT_EQ(p.value(QStringLiteral("ident_zobow")), QStringLiteral("Podatek dochodowy"));
    EXPECT_EQ(p.value(QStringLiteral("kontoUS")), QStringLiteral("77 0000"));
}

} // namespace
