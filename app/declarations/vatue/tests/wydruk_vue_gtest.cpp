/*
 * Checks the VAT-UE printout in both its shapes: the plain text listing, and the form split into
 * runs of pages with their parameters. For the listing, the fixture replaces the global surface
 * factory, so what is printed lands in a string list that drukuj joins into one text to search.
 * The form tests need no surface, because they call the function that plans the runs and look at
 * page ranges and parameter values. Column widths and page capacities are pinned by exact blanks
 * and by line counts that just overflow a page.
 */
#include <wydruk_vue.h>

#include <moje_drukowanie.h>
#include <strony_deklaracji.h>

#include <gtest/gtest.h>

namespace vimo::vatue {
namespace {

// The country code is the prefix of nip, and the printouts split it off: "DE123456789" prints as
// DE and 123456789. stat_poz keeps its default, so a test that depends on it sets it itself.
PozycjaUe linia(const char *nip, int wartosc, QChar tr = u'-')
{
    PozycjaUe l;
    l.nip = QString::fromLatin1(nip);
    l.wartosc = Money::fromUnits(wartosc);
    l.tr3s = tr;
    return l;
}

class WydrukVue : public ::testing::Test
{
protected:
    // Grows with every print until cleared, so a second print within one test must call clear()
    // first or its negative checks would see the earlier text.
    QStringList strony;
    DaneWydrukuVue dane;

    void SetUp() override
    {
        // The factory is global and the lambda holds this fixture's address, so it must not
        // outlive the test.
        printing::moje_drukowanie::fabryka() = [this](QWidget *, const print::UstawieniaDrukarki &, bool) {
            return std::unique_ptr<print::Surface>(new testy::StronyDeklaracji(strony, testy::StronyDeklaracji::Wiersze));
        };
        dane.w.cel = 0;
        // With status 16 the listing shows the e_Deklaracja reference; the first test later
        // switches to 11, where it must be absent.
        dane.w.status = 16;
        dane.w.edek_idus = QStringLiteral("1471");
        dane.w.edek_ref = QStringLiteral("abc123");
        dane.w.nazwisko_zu = QStringLiteral("Kowalski");
        dane.w.imie_zu = QStringLiteral("Jan");
        dane.w.imie = QStringLiteral("Anna");
        dane.w.nazwisko = QStringLiteral("Nowak");
        dane.w.data = TDate::fromYmd(2023, 4, 5);
        dane.wersja = 5;
        dane.tytul = QStringLiteral("VAT-UE za Marzec 2023r.");
        dane.nipFirmy = QStringLiteral("111-222-33-44");
        dane.mies = true;
        dane.za_okres = 3;
        dane.rok = 2023;
        dane.data = TDate::fromYmd(2023, 4, 10);
    }
    // Drops the lambda before the fixture dies; a later test that printed would otherwise write
    // through a dangling pointer.
    void TearDown() override { printing::moje_drukowanie::fabryka() = nullptr; }
    QString drukuj(const PozycjeVue &p)
    {
        printing::moje_drukowanie d;
        EXPECT_TRUE(drukujInformacjeVue(d, dane, p, false, true));
        return strony.join(u'\n');
    }
};

TEST_F(WydrukVue, InformacjaZlozenia)
{
    PozycjeVue p;
    p.c = {linia("DE123456789", 800), linia("FR1", 101, u'X')};
    PozycjaUe f;
    f.nip = QStringLiteral("DE1");
    f.powrotne = u'T';
    f.stat_poz = 2;
    p.f = {f};
    const QString t = drukuj(p);
    EXPECT_TRUE(t.contains(QStringLiteral("Cel: Złożenie"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("e_Deklaracja: abc123")));
    EXPECT_TRUE(t.contains(QStringLiteral("C. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYCH DOSTAWACH TOWARÓW")));
    EXPECT_TRUE(t.contains(QStringLiteral("Lp. Kod kraju   NIP                     Kwota transakcji  Tr.3str.")));
    // The number fills 20 columns plus a blank, and the amount is right-aligned in 17: 14 blanks
    // and the three digits of 800.
    EXPECT_TRUE(t.contains(QStringLiteral("  1       DE    123456789            ") + QString(14, u' ')
                           + QStringLiteral("800      -")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("  2       FR    1                    ") + QString(14, u' ')
                           + QStringLiteral("101      X")));
    // p.d was left empty, and an empty section still prints its heading, with a note in place of
    // rows.
    EXPECT_TRUE(t.contains(QStringLiteral("D. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYCH NABYCIACH TOWARÓW - Tabela pusta")));
    EXPECT_TRUE(t.contains(QStringLiteral(" CALL-OFF STOCK NA TERYTORIUM PAŃSTWA CZŁONKOWSKIEGO INNE NIŻ TERYTORIUM KRAJU")));
    EXPECT_TRUE(t.contains(QStringLiteral("  1       DE    1                    ") + QString(21, u' ') + u'T'));
    EXPECT_TRUE(t.contains(QStringLiteral("Imię i nazwisko: Anna Nowak")));
    EXPECT_TRUE(t.contains(QStringLiteral("Data wypełnienia: 05.04.2023")));

    // version 4 has no section F; another status prints no reference
    strony.clear();
    dane.wersja = 4;
    dane.w.status = 11;
    const QString t4 = drukuj(p);
    EXPECT_FALSE(t4.contains(QStringLiteral("CALL-OFF")));
    EXPECT_FALSE(t4.contains(QStringLiteral("e_Deklaracja")));
}

TEST_F(WydrukVue, InformacjaKorektyTylkoZmiany)
{
    // A nonzero cel turns the listing into a correction, with the columns "Jest" and "Było" side
    // by side.
    dane.w.cel = 1;
    PozycjeVue p;
    p.c = {linia("DE1", 100), linia("DE2", 50)};
    // In a correction a line with stat_poz 2 is left out, while those with 1 are printed, so DE1
    // must be missing below and DE2 must appear beside its earlier DE3.
    p.c[0].stat_poz = 2;
    p.c[1].nip_bylo = QStringLiteral("DE3");
    p.c[1].wartosc_bylo = Money::fromUnits(40);
    p.c[1].tr3s_bylo = u'-';
    p.c[1].stat_poz = 1;
    PozycjaUe e; // a disappeared contractor: the after half empty
    e.tr3s = u' ';
    e.nip_bylo = QStringLiteral("IT9");
    e.wartosc_bylo = Money::fromUnits(7);
    e.stat_poz = 1;
    p.e = {e};
    const QString t = drukuj(p);
    EXPECT_TRUE(t.contains(QStringLiteral("C. KOREKTA INFORMACJI O WEWNĄTRZWSPÓLNOTOWYCH DOSTAWACH TOWARÓW")));
    EXPECT_TRUE(t.contains(QStringLiteral("    Jest") + QString(62, u' ') + QStringLiteral("Było")));
    EXPECT_FALSE(t.contains(QStringLiteral("DE    1 ")));
    EXPECT_TRUE(t.contains(QStringLiteral("DE    2  ")));
    EXPECT_TRUE(t.contains(QStringLiteral("DE    3  ")));
    // the empty after half prints no zero
    EXPECT_TRUE(t.contains(QStringLiteral("  1") + QString(7 + 4 + 2 + 20 + 1 + 17, u' ') + QString(21, u' ')
                           + QStringLiteral("IT    9")))
        << t.toStdString();
}

TEST(FormularzVue, ZakresyIStrony)
{
    // Each two-letter key is followed by two numbers padded to two places, so "ZA10-12" gives 10
    // and 12, and "KO 1- 2" gives 1 and 2.
    EXPECT_EQ(zakresListy(QStringLiteral("D1D2KO 1- 2ZA10-12ZB 0- 0ZC 0- 0"), QStringLiteral("ZA")),
              std::make_pair(10, 12));
    EXPECT_EQ(zakresListy(QStringLiteral("D1D2KO 1- 2ZA10-12ZB 0- 0ZC 0- 0"), QStringLiteral("KO")),
              std::make_pair(1, 2));

    DaneWydrukuVue dane;
    dane.rok = 2016;
    dane.mies = false;
    dane.za_okres = 2;
    dane.nipFirmy = QStringLiteral("111-222-33-44");
    dane.wersja = 3;
    PozycjeVue p;
    // Thirteen lines are one more than section C of the main form holds, so DE13 has to move to an
    // attachment.
    for (int i = 1; i <= 13; ++i)
        p.c.push_back(linia(qPrintable(QStringLiteral("DE%1").arg(i, 2, 10, QChar(u'0'))), i * 10));
    auto przebiegi = przebiegiFormularzaVue(dane, p, QStringLiteral("D1D2A1A2KO 0- 0ZA 1- 1ZB 0- 0ZC 0- 0"));
    ASSERT_EQ(przebiegi.size(), 2u);
    // D1 and D2 are neighbouring pages and share one run, 1 to 2; A1 and A2 likewise give 3 to 4.
    EXPECT_EQ(przebiegi[0].od, 1);
    EXPECT_EQ(przebiegi[0].do_, 2);
    const auto &m = przebiegi[0].parametry;
    EXPECT_EQ(m.value(QStringLiteral("nip")), QStringLiteral("PL1112223344"));
    // A quarterly filing fills kw and leaves mc empty.
    EXPECT_EQ(m.value(QStringLiteral("kw")), QStringLiteral(" 02"));
    EXPECT_EQ(m.value(QStringLiteral("mc")), QString());
    EXPECT_EQ(m.value(QStringLiteral("C_kod_12")), QStringLiteral("DE"));
    EXPECT_EQ(m.value(QStringLiteral("C_nip_12")), QStringLiteral("12"));
    EXPECT_EQ(m.value(QStringLiteral("C_kwota_1")), QStringLiteral("          10"));
    EXPECT_FALSE(m.contains(QStringLiteral("C_kod_13")));
    EXPECT_EQ(m.value(QStringLiteral("zal_a")), QStringLiteral("1"));
    EXPECT_EQ(przebiegi[1].od, 3);
    EXPECT_EQ(przebiegi[1].do_, 4);
    // Row numbering restarts on the attachment, so the thirteenth line becomes its row 1.
    EXPECT_EQ(przebiegi[1].parametry.value(QStringLiteral("nip_1")), QStringLiteral("13"));
    EXPECT_EQ(przebiegi[1].parametry.value(QStringLiteral("nr_zal")), QStringLiteral("1"));

    // attachments 10 to 12 with only "/A s.2": page 4 of each
    przebiegi = przebiegiFormularzaVue(dane, p, QStringLiteral("A2KO 0- 0ZA10-12ZB 0- 0ZC 0- 0"));
    // Each attachment number is a run of its own: 10, 11 and 12 give three.
    ASSERT_EQ(przebiegi.size(), 3u);
    for (const auto &r : przebiegi) {
        EXPECT_EQ(r.od, 4);
        EXPECT_EQ(r.do_, 4);
    }
}

TEST(FormularzVue, StronyKorekty)
{
    DaneWydrukuVue dane;
    dane.w.cel = 1;
    dane.rok = 2019;
    PozycjeVue p;
    // A correction page takes six C lines, so the seventh opens a second page, while both E lines
    // fit on the first.
    for (int i = 1; i <= 7; ++i) {
        p.c.push_back(linia(qPrintable(QStringLiteral("DE%1").arg(i)), i));
        p.c.back().stat_poz = 1;
    }
    p.e = {linia("FR1", 5), linia("FR2", 6)};
    // D1D2 adds no run here: a correction yields just its own pages 9 to 10, one run for each
    // number in the KO range.
    const auto przebiegi = przebiegiFormularzaVue(dane, p, QStringLiteral("D1D2KO 1- 2ZA 0- 0ZB 0- 0ZC 0- 0"));
    ASSERT_EQ(przebiegi.size(), 2u);
    EXPECT_EQ(przebiegi[0].od, 9);
    EXPECT_EQ(przebiegi[0].do_, 10);
    EXPECT_EQ(przebiegi[0].parametry.value(QStringLiteral("nr_zal")), QStringLiteral("1/2"));
    EXPECT_EQ(przebiegi[0].parametry.value(QStringLiteral("Ej_nip_2")), QStringLiteral("2"));
    EXPECT_EQ(przebiegi[1].parametry.value(QStringLiteral("Cj_nip_1")), QStringLiteral("7"));
    EXPECT_FALSE(przebiegi[1].parametry.contains(QStringLiteral("Ej_nip_1")));
    // a before half without a number prints its zero as blanks
    EXPECT_EQ(przebiegi[1].parametry.value(QStringLiteral("Cb_kwota_1")), QString());
}

} // namespace
} // namespace vimo::vatue
