/*
 * Checks how a PIT-5 computation reads as text lines and on paper, and what the transfer form gets
 * in its fields. The computation tests start from one filled record, change what they need, pass
 * it to linieWyliczenia and look for captions and figures in the result. One of them also prints
 * the lines onto a recording surface, so the pieces of text and their positions can be measured
 * without a printer. For this it replaces the shared surface factory and has to clear it again.
 * The transfer test fills its own record and reads the resulting map key by key.
 */
#include <wydruk_pit5.h>

#include <kwoty_testowe.h>

#include <moje_drukowanie.h>
#include <surface.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::pit5;

namespace {

// The smallest record to print: the book is the only source, with 12000 - 2000 = 10000 of income.
// The tax has grosze (1243.98) and the total due is whole (1244), so both number formats show up.
// Nothing is computed here, so a test that changes one amount must set the results that belong to
// it.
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

// An empty list gives false, so a check that a text is absent means something only beside a check
// that another one is present.
bool zawiera(const QStringList &l, const QString &t)
{
    return std::any_of(l.begin(), l.end(), [&](const QString &x) { return x.contains(t); });
}

TEST(WydrukPit5, ComputationPrintsOnlyTheSourcesItHas)
{
    DaneWydrukuPit5 d = wersjaDoWydruku(16);
    QStringList l = linieWyliczenia(d);
    EXPECT_TRUE(zawiera(l, QStringLiteral(" Według księgi")));
    // The check is on the end of the line because "RAZEM DO ZAPŁATY" also contains " RAZEM" and is
    // printed here.
    EXPECT_FALSE(std::any_of(l.begin(), l.end(), [](const QString &x) { return x.endsWith(QStringLiteral(" RAZEM")); }));
    EXPECT_FALSE(zawiera(l, QStringLiteral("Ubezpieczenie zdrowotne")));
    EXPECT_FALSE(zawiera(l, QStringLiteral("Dochód zwolniony")));
    EXPECT_TRUE(zawiera(l, QStringLiteral("1 243,98 Podatek od podstawy")));
    // The four blanks are the width of the missing ",00" plus the usual single gap, which keeps
    // whole amounts in line with those that have grosze.
    EXPECT_TRUE(zawiera(l, QStringLiteral("1 244    RAZEM DO ZAPŁATY")));
    EXPECT_EQ(l.count(liniaReguly()), 4);
    // Form 15 prints the health insurance even at 0; a rental prints its
    // line and the sum.
    d = wersjaDoWydruku(15);
    d.w.dane.prz_n1 = zl("100");
    d.w.wynik.doch_n1 = zl("100");
    // The blanks around the name are deliberate: the expected "Najem 1 Garaż" proves that the
    // description is trimmed.
    d.w.opisy.opis_n1 = QStringLiteral("  Garaż ");
    l = linieWyliczenia(d);
    EXPECT_TRUE(zawiera(l, QStringLiteral("0,00 Ubezpieczenie zdrowotne")));
    EXPECT_TRUE(zawiera(l, QStringLiteral("Najem 1 Garaż")));
    EXPECT_TRUE(std::any_of(l.begin(), l.end(), [](const QString &x) { return x.endsWith(QStringLiteral(" RAZEM")); }));
}

// The figures of a line as they read on paper: its text without the
// pitch codes, split where two blanks or more stand (one blank is the gap
// between groups of thousands).
QStringList figury(const QString &linia, const QString &etykieta, qsizetype *koniecTrzeciej = nullptr)
{
    QString t = linia;
    // A pitch code is ESC and two more characters. The search restarts after each removal until
    // none is left.
    for (qsizetype i = t.indexOf(printing::ESC); i >= 0; i = t.indexOf(printing::ESC))
        t.remove(i, 3);
    // If the label isn't in the line, indexOf gives -1 and left() then returns the whole text.
    t = t.left(t.indexOf(etykieta));
    QStringList f;
    // Groups of three digits stand after a single blank and two decimals are required, so "1 244"
    // without grosze doesn't count as a figure here.
    static const QRegularExpression liczba(QStringLiteral("-?\\d{1,3}( \\d{3})*,\\d\\d"));
    // The match must cover the whole piece. For "1 000,00 123 456 789,00" it covers 8 of 23
    // characters, so the piece is dropped and the comparison of lists fails.
    for (const QString &k : t.split(QRegularExpression(QStringLiteral(" {2,}")), Qt::SkipEmptyParts))
        if (liczba.match(k.trimmed()).capturedLength() == k.trimmed().size())
            f << k.trimmed();
    // Each search starts where the previous figure ended, so equal figures such as two of "0,00"
    // are found in their own places. With fewer than three figures the caller's value stays as it
    // was.
    if (koniecTrzeciej && f.size() >= 3) {
        qsizetype od = 0;
        for (int i = 0; i < 3; ++i)
            od = t.indexOf(f[i], od) + f[i].size();
        *koniecTrzeciej = od;
    }
    return f;
}

// 8- to 10-digit figures in the columns that stand side by side: each one
// whole with its groups and two blanks before it, never run
// into its neighbour ("1 000,00" then "123 456 789,00" read as one).
TEST(WydrukPit5, LargeFiguresKeepTheirGroupsAndAGap)
{
    struct P
    {
        const char *prz, *kosz, *doch, *str;
        QStringList widoczne;
    };
    // The results are given by hand to fit the inputs, e.g. 8024690700 - 99999999.99 =
    // 7924690700.01. The second row is a pure loss, and the last has ten digits with a minus sign
    // in two neighbouring columns.
    const P przypadki[] = {
        {"12345678", "1000", "12344678", "0", {"12 345 678,00", "1 000,00", "12 344 678,00", "0,00"}},
        {"0", "80000149", "0", "80000149", {"0,00", "80 000 149,00", "0,00", "80 000 149,00"}},
        {"123456789", "1000", "123455789", "0", {"123 456 789,00", "1 000,00", "123 455 789,00", "0,00"}},
        {"8024690700", "99999999.99", "7924690700.01", "0", {"8 024 690 700,00", "99 999 999,99", "7 924 690 700,01", "0,00"}},
        {"-8024690700", "-8024690700", "0", "0", {"-8 024 690 700,00", "-8 024 690 700,00", "0,00", "0,00"}},
    };
    for (const P &p : przypadki) {
        DaneWydrukuPit5 d = wersjaDoWydruku(16);
        d.w.dane.prz_k = zl(p.prz);
        d.w.dane.kosz_k = zl(p.kosz);
        d.w.wynik.doch_k = zl(p.doch);
        d.w.wynik.str_k = zl(p.str);
        d.w.dane.dochzw = zl("8024690700");
        const QStringList l = linieWyliczenia(d);
        QString ksiega, zwolniony;
        for (const QString &x : l) {
            if (x.contains(QStringLiteral("Według księgi")))
                ksiega = x;
            if (x.contains(QStringLiteral("Dochód zwolniony")))
                zwolniony = x;
        }
        // If figury finds fewer than three figures, koniec stays -1 and the alignment check below
        // fails too.
        qsizetype koniec = -1, koniecZw = -1;
        EXPECT_EQ(figury(ksiega, QStringLiteral(" Według księgi"), &koniec), p.widoczne)
            << p.prz << ": " << ksiega.toStdString();
        // the exempt income under the third column
        const QStringList zw = figury(zwolniony, QStringLiteral(" Dochód zwolniony"));
        EXPECT_EQ(zw, QStringList{QStringLiteral("8 024 690 700,00")}) << zwolniony.toStdString();
        QString bez = zwolniony;
        // Takes off the pitch code at the start of the line, so that positions count as in figury,
        // which works on text without codes.
        bez.remove(0, 3);
        // 16 is the length of "8 024 690 700,00", so this is the position just after the figure.
        koniecZw = bez.indexOf(QStringLiteral("8 024 690 700,00")) + 16;
        EXPECT_EQ(koniecZw, koniec) << zwolniony.toStdString();
    }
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
    // and with ten-digit figures, the table in a narrower pitch
    for (bool duze : {false, true}) {
    SCOPED_TRACE(duze);
    // The second pass changes the same record, so the deduction and the limit of the first pass
    // are printed again beside the large figures.
    if (duze) {
        d.w.dane.prz_i1 = zl("8024690700");
        d.w.wynik.doch_i1 = zl("-8024690700");
        d.w.opisy.opis_i1 = QStringLiteral("Sprzedaż środka trwałego, który był w najmie przez lata");
    }
    // The surface belongs to the printing object. This pointer only looks at it, and may be used
    // no longer than the inner block in which that object lives.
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
            // The right edge is the start plus characters times width. Where no character width
            // was recorded, 0.6 of the point size is used for it.
            EXPECT_LE(n.x + n.tekst.size() * (n.szerokoscZnaku > 0 ? n.szerokoscZnaku : n.punkty * 0.6), szerokosc)
                << n.tekst.toStdString();
        }
        // The separator marks where pieces begin: a caption found with "|" before it starts a
        // piece of its own.
        const QString caly = teksty.join(u'|');
        EXPECT_TRUE(caly.contains(QStringLiteral("|Dochód po odliczeniach d. zw. i strat"))) << caly.toStdString();
        EXPECT_TRUE(caly.contains(QStringLiteral("|Inne źr. 1 Sprzedaż środka"))) << caly.toStdString();
        EXPECT_TRUE(caly.contains(QStringLiteral("|Ogr. poboru decyzja US"))) << caly.toStdString();
        if (duze) {
            EXPECT_TRUE(caly.contains(QStringLiteral("  8 024 690 700,00"))) << caly.toStdString();
            EXPECT_TRUE(caly.contains(QStringLiteral("  -8 024 690 700,00"))) << caly.toStdString();
            // The long description may be printed in several pieces, so the separators are taken
            // out before looking for its end.
            EXPECT_TRUE(QString(caly).remove(u'|').contains(QStringLiteral("przez lata"))) << caly.toStdString();
        }
        e.druk_stop(true);
    }
    // The factory holds a reference to this pass's zapis, so it must not be left in place once
    // that variable is gone.
    printing::moje_drukowanie::fabryka() = nullptr;
    }
}

TEST(WydrukPit5, TransferFormOfAQuarterlyLinearCorrection)
{
    DanePrzelewuPit5 d;
    d.podatnik.nazwa_b = QStringLiteral(" Jan Nowak ");
    d.podatnik.nip = QStringLiteral("5260001246");
    d.podatnik.mikrorach = QStringLiteral("12 3456");
    d.podatnik.konto_b = QStringLiteral("99 8888");
    // 50 characters, so the name has to be split: the first 40 go to US1 and the remaining 10 to
    // US2.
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
    // The code is built from the two-digit year, K for a quarter or M for a month, and the
    // two-digit period number.
    EXPECT_EQ(p.value(QStringLiteral("okr")), QStringLiteral("23K02"));
    EXPECT_EQ(p.value(QStringLiteral("formularz")), QStringLiteral("PPL"));
    EXPECT_EQ(p.value(QStringLiteral("ident_zobow")), QStringLiteral("Podatek dochodowy - korekta"));
    EXPECT_EQ(p.value(QStringLiteral("US1")), QString(40, u'A'));
    EXPECT_EQ(p.value(QStringLiteral("US2")), QString(10, u'B'));
    // With a work date in 2023 the payment goes to the taxpayer's own account. The 2019 case below
    // expects the office's account, although the declaration's year is still 2023.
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
