/*
 * Checks the lump-sum calculation, the settlement periods, the transfer form, the printed lines
 * and the stored rows against amounts worked out by hand. The first tests need no database: they
 * fill an input structure, call one function and compare exact amounts. Those on RyczaltBazaTest
 * book entries first and then follow them through the list's SQL, the period sums and, in one
 * case, on to the printout. Amounts are written as text and parsed, so that no binary fraction
 * gets into a comparison.
 */
#include "ryczalt_baza.h"

#include <rycz_suma.h>
#include <ryczalt_lista.h>

#include <moje_drukowanie.h>
#include <przelew_us.h>
#include <report.h>
#include <surface.h>

#include <gtest/gtest.h>

namespace vimo::ryczalt {
namespace {

// The text must be a valid amount with a decimal point, as the result of the parse is used without
// a check.
Money m(const char *t) { return *Money::parse(t); }

asumy7 siedem(std::initializer_list<const char *> l)
{
    // Positions without a text stay zero, so a test names only the leading rates or revenues. At
    // most seven texts fit the array.
    asumy7 a{};
    size_t i = 0;
    for (const char *t : l)
        a[i++] = m(t);
    return a;
}

TEST(WyliczenieRyczaltu, UdzialZaokraglaJakKazdaKwota)
{
    // The one rule on every sign: the magnitude rounded, a half away from zero.
    const struct { const char *x, *grosze; } tabela[] = {
        {"2.5", "2.50"},   {"-2.5", "-2.50"},   {"2.49", "2.49"},   {"-2.49", "-2.49"},
        {"1.005", "1.01"}, {"-1.005", "-1.01"}, {"2.675", "2.68"},  {"-2.675", "-2.68"},
        {"0.005", "0.01"}, {"-0.005", "-0.01"}, {"-0.0049", "0.00"},
    };
    // A share of 100 percent leaves the amount as it is, so the table tests the rounding alone.
    // -0.0049 is below half a grosz and becomes zero.
    for (const auto &c : tabela)
        EXPECT_EQ(udzialPodatnika(m(c.x), m("100")), m(c.grosze)) << c.x;
}

TEST(WyliczenieRyczaltu, ResztaSkladekIdzieDoPierwszejNajwiekszejKolumny)
{
    WejscieWyliczenia we;
    // Each column has 1000 of 3000, a share of 0.3333 at four places. 100 x 0.3333 = 33.33 three
    // times makes 99.99, and the missing 0.01 goes to the first of the equally large columns.
    we.s = siedem({"1000", "1000", "1000"});
    we.sr = siedem({"17", "15", "14", "12.5", "12", "10", "8.5"});
    we.udzial = m("100");
    we.zus = m("100");
    const WynikWyliczenia w = wylicz(we);
    EXPECT_EQ(w.f[0], m("0.3333"));
    EXPECT_EQ(w.usp[0], m("33.34"));
    EXPECT_EQ(w.usp[1], m("33.33"));
    EXPECT_EQ(w.usp[2], m("33.33"));
    // A column without revenue takes no part of the contribution.
    EXPECT_EQ(w.usp[3], Money());
    // 1000 - 33.34 = 966.66 gives a base of 967; 1000 - 33.33 gives 967 too.
    EXPECT_EQ(w.pop[0], m("967"));
    // 967 x 17 % = 164.39, 967 x 15 % = 145.05 and 967 x 14 % = 135.38. They add up to 444.82,
    // which is rounded to whole zlotys only at the end, giving 445.
    EXPECT_EQ(w.pod[0], m("164.39"));
    EXPECT_EQ(w.pod[1], m("145.05"));
    EXPECT_EQ(w.pod[2], m("135.38"));
    EXPECT_EQ(w.pod_r, m("444.82"));
    EXPECT_EQ(w.pdt, m("445"));
}

// Up to 2021 the tax is lowered by the deductible 7.75 % of the health
// contribution: in 2021 at most 328.78 a month (7.75 % of 4 242.38), so a
// month that types the whole 381.81 pays 53 zł more than it would claim.
TEST(WyliczenieRyczaltu, ZdrowotnaOdPodatkuDoLimituOkresu)
{
    struct Przypadek { int rok; int miesiecy; const char *wpisana; const char *odliczona; const char *pdt; };
    // The last column is the tax in whole zlotys: the tax before the deduction is 10000 x 17 % =
    // 1700, less the amount in the fourth column. For the quarter that is 1700 - 986.34 = 713.66,
    // so 714.
    const Przypadek tabela[] = {
        {2021, 1, "381.81", "328.78", "1371"},   // 1700 - 328.78 = 1371.22
        {2021, 1, "300", "300", "1400"},
        {2021, 3, "1145.43", "986.34", "714"},   // a quarter: 3 x 328.78
        {2020, 1, "362.34", "312.02", "1388"},
        {2019, 1, "342.32", "294.78", "1405"},
        {2018, 1, "400", "400", "1300"},          // no announced limit
    };
    for (const Przypadek &p : tabela) {
        WejscieWyliczenia we;
        we.s = siedem({"10000"});
        we.sr = siedem({"17"});
        we.udzial = m("100");
        we.zdr = m(p.wpisana);
        // For 2018 the limit comes out as 0, which wylicz reads as no limit, not as nothing
        // deductible: the whole 400 is taken and 1300 remains.
        we.lim_zdr = limitZdrowotnej(p.rok, p.miesiecy);
        const WynikWyliczenia w = wylicz(we);
        EXPECT_EQ(w.zdr, m(p.odliczona)) << p.rok << " " << p.wpisana;
        EXPECT_EQ(w.pdt, m(p.pdt)) << p.rok << " " << p.wpisana;
    }
}

TEST(WyliczenieRyczaltu, ReszteBierzeNajwiekszaKolumnaNieZawszePierwsza)
{
    WejscieWyliczenia we;
    // The shares are 0.2, 0.4 and 0.4 of 500, so the contribution splits into 20, 40 and 40 and
    // adds up to 100 again.
    we.s = siedem({"100", "200", "200"});
    we.sr = siedem({"17", "15", "14"});
    we.udzial = m("100");
    we.zus = m("100");
    const WynikWyliczenia w = wylicz(we);
    EXPECT_EQ(w.usp[0], m("20"));
    EXPECT_EQ(w.usp[1] + w.usp[2] + w.usp[0], m("100"));
    EXPECT_EQ(w.usp[1], m("40"));
}

TEST(WyliczenieRyczaltu, BezPrzychoduCalaSkladkaWPierwszejKolumnieIPodstawaZero)
{
    WejscieWyliczenia we;
    // Only rates are set and the revenue stays zero, so there is no total to take shares of.
    we.sr = siedem({"17", "15"});
    we.udzial = m("100");
    we.zus = m("1200.55");
    const WynikWyliczenia w = wylicz(we);
    // The contribution is not lost: the first column carries it whole, while its base stops at
    // zero instead of falling to -1200.55.
    EXPECT_EQ(w.usp[0], m("1200.55"));
    EXPECT_EQ(w.pop[0], Money());
    EXPECT_EQ(w.pdt, Money());
}

TEST(WyliczenieRyczaltu, DoZaplatyNigdyUjemneAMetodaOkresowaPlaciPodatek)
{
    WejscieWyliczenia we;
    // Half of 10000 is 5000, and 8.5 % of that is 425.
    we.s = siedem({"10000"});
    we.sr = siedem({"8.5"});
    we.udzial = m("50");
    we.narastajaco = true;
    we.zaplacono = m("1000");
    WynikWyliczenia w = wylicz(we);
    EXPECT_EQ(w.p[0], m("5000"));
    EXPECT_EQ(w.pdt, m("425"));
    // Cumulatively, 425 less the 1000 already paid would be negative, so the amount to pay is held
    // at zero.
    EXPECT_EQ(w.dozap, Money());
    // Same input with only the method changed: for a period settled alone the earlier payments are
    // not subtracted, and the full 425 is due.
    we.narastajaco = false;
    w = wylicz(we);
    EXPECT_EQ(w.dozap, m("425"));
}

TEST(WyliczenieRyczaltu, ZdrowotnaOdliczaProcentZaplaconejIRozkladaReszte)
{
    WejscieWyliczenia we;
    we.s = siedem({"1000", "1000", "1000"});
    we.sr = siedem({"17", "15", "14"});
    we.udzial = m("100");
    // The paid contribution and its percentage count only with this flag set. Here 50 percent of
    // 100 leaves 50 to spread over the columns.
    we.zdrowotnaPl = true;
    we.zdr_pl = m("100");
    we.procent = 50;
    const WynikWyliczenia w = wylicz(we);
    EXPECT_EQ(w.zdr_pl_doodl, m("50"));
    // 16.665 rounds up in every column; the first largest column takes back the grosz.
    EXPECT_EQ(w.zdrpl[0], m("16.66"));
    EXPECT_EQ(w.zdrpl[1], m("16.67"));
    EXPECT_EQ(w.zdrpl[2], m("16.67"));
}

TEST(OkresPodsumowania, SekcjaZdrowotnaOdCzerwcaAlboDrugiegoKwartalu2022)
{
    // okr is a month when mies is true and a quarter otherwise. The cases stand on both sides of
    // the start, May and June 2022 or quarters 1 and 2, with 2021 wholly before it and 2023
    // covered from its first month.
    struct Przypadek { int rok; bool mies; int okr; bool jest; };
    const Przypadek t[] = {{2021, true, 12, false}, {2022, true, 5, false}, {2022, true, 6, true},
                           {2022, false, 1, false}, {2022, false, 2, true}, {2023, true, 1, true}};
    for (const Przypadek &p : t)
        EXPECT_EQ(jestSekcjaZdrowotna(p.rok, p.mies, p.okr), p.jest) << p.rok << " " << p.okr;
}

TEST(OkresPodsumowania, KodOkresuMaDwieCyfryRoku)
{
    // Kinds 1 and 11 give M, 3 and 13 give K. Year and period are padded to two digits, so 2009
    // gives "09" and 2000 gives "00".
    EXPECT_EQ(kodOkresu(2023, 11, 5), QStringLiteral("23M05"));
    EXPECT_EQ(kodOkresu(2023, 3, 2), QStringLiteral("23K02"));
    EXPECT_EQ(kodOkresu(2009, 1, 12), QStringLiteral("09M12"));
    EXPECT_EQ(kodOkresu(2000, 13, 4), QStringLiteral("00K04"));
}

TEST(OkresPodsumowania, MiesiaceMusząPasowacDoRozliczenia)
{
    // A cumulative range starts in January: months 1..5 suit a monthly payer but not a quarterly
    // one, whose range has to end with a quarter, as 1..6 does.
    EXPECT_TRUE(okresPasuje(true, true, 1, 5));
    EXPECT_FALSE(okresPasuje(true, false, 1, 5));
    EXPECT_TRUE(okresPasuje(true, false, 1, 6));
    EXPECT_TRUE(okresPasuje(false, true, 5, 5));
    // Settled alone, the range must be exactly one period: a single month, or a full quarter such
    // as 4..6.
    EXPECT_FALSE(okresPasuje(false, true, 4, 5));
    EXPECT_FALSE(okresPasuje(false, false, 1, 2));
    EXPECT_TRUE(okresPasuje(false, false, 4, 6));
    rokres_podsumowania o;
    o.mc1 = 4;
    o.mc2 = 6;
    // Months 4..6 taken alone by quarters are kind 13, and the last month 6 gives quarter 2.
    ustawOkres(o, false);
    EXPECT_EQ(o.typ_faktyczny, 13);
    EXPECT_EQ(o.nrokr, 2);
    o.narastajaco = true;
    // The same months, now cumulative and monthly: kind 1, with the last month as the period
    // number.
    ustawOkres(o, true);
    EXPECT_EQ(o.typ_faktyczny, 1);
    EXPECT_EQ(o.nrokr, 6);
}

TEST(OkresPodsumowania, PrzelewGotowkaISlownie)
{
    DanePrzelewu d;
    // The 90 characters are longer than one field. US1 takes the first 40, all A; US2 takes the
    // next 40, which are the ten A left over and thirty B.
    d.urzad.nazwa = QString(50, u'A') + QString(40, u'B');
    d.urzad.konto_pit = QStringLiteral("11 1010");
    d.podatnik.mikrorach = QStringLiteral("22 2020");
    d.podatnik.konto_b = QStringLiteral("33 3030");
    // The working date's year selects the account: 2019 still uses the office's own konto_pit,
    // 2020 the taxpayer's mikrorach. Three different numbers make it visible which one was used.
    d.rokDatyRoboczej = 2019;
    d.rok = 2019;
    d.typ_faktyczny = 1;
    d.nrokr = 3;
    d.kwota = m("445");
    d.gotowka = true;
    auto p = parametryPrzelewu(d);
    EXPECT_EQ(p["US1"].size(), 40);
    EXPECT_EQ(p["US2"], QString(10, u'A') + QString(30, u'B'));
    EXPECT_EQ(p["kontoUS"], QStringLiteral("11 1010"));
    EXPECT_EQ(p["przel"], QStringLiteral("X"));
    EXPECT_TRUE(p["got"].isEmpty());
    EXPECT_FALSE(p["kontopdt"].isEmpty());
    // With gotowka set the field is filled, but not with the payer's own account; that appears
    // only once the flag is cleared below.
    EXPECT_NE(p["kontopdt"], QStringLiteral("33 3030"));
    EXPECT_EQ(p["okr"], QStringLiteral("19M03"));
    EXPECT_EQ(p["kwota"], QStringLiteral("*** 445,00"));
    d.gotowka = false;
    d.rokDatyRoboczej = 2020;
    p = parametryPrzelewu(d);
    EXPECT_EQ(p["kontoUS"], QStringLiteral("22 2020"));
    EXPECT_EQ(p["kontopdt"], QStringLiteral("33 3030"));
    EXPECT_EQ(p["got"], QStringLiteral("X"));
}

// The transfer form prints the office, its account, the period and the payer,
// not the amount alone: the parameters reach our template's boxes.
TEST(OkresPodsumowania, PrzelewDrukujeUrzadOkresIPlatnika)
{
    DanePrzelewu d;
    d.urzad.nazwa = QStringLiteral("Urząd Skarbowy w Żyrardowie");
    d.podatnik.mikrorach = QStringLiteral("22 2020 3030");
    d.podatnik.konto_b = QStringLiteral("33 3030");
    d.podatnik.nazwa_b = QStringLiteral("Łucja Żółkiewska");
    d.podatnik.nip = QStringLiteral("5260001246");
    d.rokDatyRoboczej = 2024;
    d.rok = 2024;
    d.typ_faktyczny = 1;
    d.nrokr = 5;
    d.kwota = m("445");
    QString blad;
    const auto sz = report::szablon(QStringLiteral("Przelew_US"), &blad);
    // Must stop the test on failure, because the template is dereferenced below; the message gives
    // the reason the loader reported.
    ASSERT_TRUE(sz.has_value()) << blad.toStdString();
    // Records the drawn text instead of printing it, so the finished page can be searched.
    print::SurfaceZapisu s;
    report::drukuj(*sz, printing::polaPrzelewuUS(parametryPrzelewu(d), false), s);
    const QString strona = s.tekstStrony(0).join(u'\n');
    // "222020" is the start of the account with its spaces removed, and "24M05" is the period code
    // made from year, kind and month.
    for (const char *t : {"Urząd Skarbowy w Żyrardowie", "222020", "24M05", "Łucja Żółkiewska", "5260001246", "PPE"})
        EXPECT_TRUE(strona.contains(QString::fromUtf8(t))) << t;
}

TEST(ZestawienieOkresow, KazdyOkresSwojaCzescABiezacyResztaNarastajaco)
{
    // Running totals of earlier periods; the current and later ones are not listed.
    const std::vector<std::pair<int, Money>> w{{1, m("100")}, {2, m("250")}, {4, m("900")}, {5, m("999")}};
    // Each line is the difference to the previous stored total: 100, 250 - 100 = 150, 900 - 250 =
    // 650. March is not stored, so its part is inside April's. The current period has 1300 - 900 =
    // 400; the 999 stored for it is ignored in favour of the edited value.
    const Zestawienie z = zestawienie(w, true, 5, m("1300"));
    ASSERT_EQ(z.linie.size(), 3u);
    const struct { const char *okres; const char *kwota; } oczek[] = {
        {"Styczeń", "100"}, {"Luty", "150"}, {"Kwiecień", "650"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(z.linie[i].okres, QString::fromUtf8(oczek[i].okres));
        EXPECT_EQ(z.linie[i].kwota, m(oczek[i].kwota)) << i;
    }
    EXPECT_EQ(z.biezacy, QStringLiteral("Maj"));
    EXPECT_EQ(z.poprzednio, m("900"));
    EXPECT_EQ(z.biezaca, m("400"));

    // Quarters; the first period has nothing before it.
    const Zestawienie k = zestawienie({{1, m("300")}}, false, 2, m("200"));
    ASSERT_EQ(k.linie.size(), 1u);
    EXPECT_EQ(k.linie[0].okres, QStringLiteral("Kwartał 1"));
    EXPECT_EQ(k.biezacy, QStringLiteral("Kwartał 2"));
    EXPECT_EQ(k.biezaca, m("-100")); // a running total typed below the earlier one shows as negative
    // With nothing stored, the whole edited amount belongs to the current period.
    const Zestawienie p = zestawienie({}, true, 1, m("80"));
    EXPECT_TRUE(p.linie.empty());
    EXPECT_EQ(p.biezaca, m("80"));
}

TEST(WydrukSumy, BezPanelaPodatkuTylkoPrzychodyIKoniec)
{
    // Both panels are left off, so the taxpayer's lines and the tax lines must not appear.
    DaneWydrukuSumy d;
    d.metoda = QStringLiteral("Metoda wyliczenia: Za podany okres (nienarastająco)");
    d.stawki = siedem({"17", "8.5"});
    d.s = siedem({"100", "200"});
    d.s_razem = m("300");
    d.pokazInne = true;
    d.si = m("5");
    const QStringList l = linieWydrukuSumy(d);
    // The checks below pick lines by position, so a changed line count has to stop the test here.
    ASSERT_EQ(l.size(), 10);
    using printing::moje_drukowanie;
    // A row starts with a heading of 19 characters, followed by right-aligned columns of 16. Rates
    // are printed with a decimal comma.
    EXPECT_TRUE(l[4].startsWith(QStringLiteral(" Stawka            ") + moje_drukowanie::doprawej(QStringLiteral("17%"), 16)
                                + moje_drukowanie::doprawej(QStringLiteral("8,5%"), 16)));
    EXPECT_TRUE(l[4].endsWith(QStringLiteral("           RAZEM")));
    EXPECT_EQ(l[3], QString(printing::ESC) + QStringLiteral("17"));
    EXPECT_TRUE(l[6].contains(QStringLiteral("(UWAGA: Przychód w niedozwolonej stawce    5,00)")));
    EXPECT_TRUE(l[7].startsWith(QStringLiteral(" Przychód firmy    ")));
    EXPECT_TRUE(l[7].endsWith(QStringLiteral("300,00")));
    EXPECT_EQ(l.last(), QStringLiteral("---------- KONIEC WYDRUKU -----------"));
}

TEST(WydrukSumy, PrawyBlokStoiPodKolumnaRazem)
{
    DaneWydrukuSumy d;
    d.s = siedem({"1000"});
    d.stawki = siedem({"17"});
    // Both panels are switched on, since the tax block checked below stands at the end of the
    // printout.
    d.panelPodatnika = d.panelPodatku = true;
    d.zus = m("100");
    d.rok = 2021;
    d.w.dozap = m("153");
    const QStringList l = linieWydrukuSumy(d);
    const QString razem = l[6];
    const QString doZaplaty = l[l.size() - 3];
    // 112 spaces and the caption of 19 characters make 131, the same as a row heading of 19 and
    // seven columns of 16. The amount to pay therefore starts where the total column does, and the
    // equal line lengths confirm that it ends there too.
    EXPECT_TRUE(doZaplaty.startsWith(QString(112, u' ') + QStringLiteral("Podatek do wpłac.  ")));
    EXPECT_EQ(doZaplaty.size(), razem.size());
    EXPECT_TRUE(l.join(u'\n').contains(QStringLiteral("Ubezp. zdrowotne   ")));
    // The health deduction from the tax ends with 2021, so the same data printed for 2022 has no
    // such line.
    d.rok = 2022;
    EXPECT_FALSE(linieWydrukuSumy(d).join(u'\n').contains(QStringLiteral("Ubezp. zdrowotne   ")));
}

TEST(DokumentKsiegowania, DrukujeWlasnaDateWpisuIPomijaPusteKwoty)
{
    // lp stays 0 and there are no document lines, so both optional parts must be left out.
    DaneDokumentu d;
    d.data = TDate::fromYmd(2023, 3, 14);
    d.dowod = QStringLiteral(" FV 1 ");
    d.podpisy = {QStringLiteral("Przychód 17%"), QStringLiteral("Przychód 8,5%")};
    // Index 1 pairs the amount with the second caption. The first amount is zero and gets no line,
    // which is why one line with "Przychód" is expected.
    d.kwoty[1] = m("1234.5");
    const QStringList l = linieDokumentu(d);
    EXPECT_FALSE(l.contains(QStringLiteral("Dokument:")));
    EXPECT_FALSE(l.join(u'\n').contains(QStringLiteral("Lp.")));
    EXPECT_TRUE(l.contains(QStringLiteral("Data zdarzenia   14.03.2023")));
    EXPECT_TRUE(l.contains(QStringLiteral("Nr dowodu        FV 1")));
    EXPECT_EQ(l.filter(QStringLiteral("Przychód")).size(), 1);
    // The caption fills 30 characters and the amount 14, so the amounts stand in one column with
    // the total.
    EXPECT_TRUE(l.contains(QStringLiteral("Przychód 8,5%").leftJustified(30) + QStringLiteral("1 234,50").rightJustified(14)));
    EXPECT_TRUE(l.contains(QStringLiteral("RAZEM").leftJustified(30) + QStringLiteral("1 234,50").rightJustified(14)));
}

TEST(KolumnyDruku, TylkoStawkiZObrotem)
{
    // "111", then 2, 0, 2 and four zeros for the seven rates, then "211". A total of a single
    // grosz is above 0.009 and still keeps its column.
    EXPECT_EQ(kodyKolumnDruku(siedem({"10", "0", "0.01"})), QStringLiteral("1112020000211"));
    EXPECT_EQ(kodyKolumnDruku(asumy7{}), QStringLiteral("111") + QString(7, u'0') + QStringLiteral("211"));
    EXPECT_EQ(tytulListy(5, 5), QStringLiteral("Ewidencja przychodów: Maj"));
    EXPECT_EQ(tytulListy(1, 3), QStringLiteral("Ewidencja przychodów: Styczeń - Marzec"));
}

// The second base supplies the database connection `f`, the register, the year and the helpers
// that book entries and partners. GoogleTest creates a new fixture object for each test.
class RyczaltBazaTest : public ::testing::Test, public testy::BazaRyczaltu
{
};

TEST_F(RyczaltBazaTest, ListaPokazujeKwotyPodBiezacymiStawkamiAInnePoza)
{
    const astawkirycz sr = {m("17"), m("15"), m("14"), m("12.5"), m("12"), m("10"), m("8.5")};
    // Rate 2 kept in column a, rate 1 in column b; 20% is not current.
    wpis(3, 5, QStringLiteral("A"), {{150, 15}, {170, 17}, {1, 20}});
    // The amount equals its rate on purpose: 8.5 at 8.5 % must land in the seventh column, the
    // place of that rate in `sr`.
    wpis(4, 5, QStringLiteral("B"), {{8.5, 8.5}});
    wpis(4, 6, QStringLiteral("C"), {{1000, 17}});
    const QString sql = rdzenKomendy(sr) + warunekListy();
    const db::QueryResult r =
        f.query(sql.toStdString(), db::Params{{"x_nr", ksiega.id_ks}, {"x_rok", rok}, {"x_mc1", 5}, {"x_mc2", 5}});
    // The entry of June is outside the months asked for. The two of May come in date order, so row
    // 0 is the one of the 3rd.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r.at(0, "sprzedaz_1").toMoney(), m("170"));
    EXPECT_EQ(r.at(0, "sprzedaz_2").toMoney(), m("150"));
    EXPECT_EQ(r.at(0, "inne").toMoney(), m("1"));
    // 170 + 150 + 1: the total takes in the revenue at the rate that is not current.
    EXPECT_EQ(r.at(0, "razem").toMoney(), m("321"));
    EXPECT_EQ(r.at(1, "sprzedaz_7").toMoney(), m("8.5"));
    EXPECT_EQ(r.at(1, "inne").toMoney(), Money());
    EXPECT_TRUE(r.at(1, "w_rej").isNull());

    // Months 5..6 bring in June's entry as well: 170 + 1000 = 1170 in the first column.
    const SumyOkresu s = sumyOkresu(f, sr, {ksiega.id_ks}, rok, 5, 6);
    EXPECT_EQ(s.s[0], m("1170"));
    EXPECT_EQ(s.si, m("1"));
}

// One entry with two amounts at one rate (0.10 in column a, 0.20 in column
// c, both at 17 %): the list, the period summary and its printout count 0.30,
// as the entry viewer does.
TEST_F(RyczaltBazaTest, DwieKwotyWJednejStawceLiczaSieObie)
{
    const astawkirycz sr = {m("17"), m("15"), m("14"), m("12"), m("8.5"), m("5.5"), m("3")};
    wpis(3, 5, QStringLiteral("A"), {{0.10, 17}, {5, 3}, {0.20, 17}});
    const QString sql = rdzenKomendy(sr) + warunekListy();
    const db::QueryResult r =
        f.query(sql.toStdString(), db::Params{{"x_nr", ksiega.id_ks}, {"x_rok", rok}, {"x_mc1", 5}, {"x_mc2", 5}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.at(0, "sprzedaz_1").toMoney(), m("0.30"));
    EXPECT_EQ(r.at(0, "sprzedaz_7").toMoney(), m("5"));
    EXPECT_EQ(r.at(0, "inne").toMoney(), Money());
    EXPECT_EQ(r.at(0, "razem").toMoney(), m("5.30"));

    const SumyOkresu s = sumyOkresu(f, sr, {ksiega.id_ks}, rok, 5, 5);
    EXPECT_EQ(s.s[0], m("0.30"));
    EXPECT_EQ(s.si, Money());
    EXPECT_TRUE(s.stawki_inne.empty());

    // The sums just read go on into the printout, so the 0.30 is checked along the whole way from
    // the stored entry to the printed line.
    DaneWydrukuSumy d;
    d.stawki = sr;
    d.s = s.s;
    d.s_razem = m("5.30");
    const QStringList l = linieWydrukuSumy(d);
    const QString przychod = l.filter(QStringLiteral(" Przychód firmy    ")).value(0);
    EXPECT_TRUE(przychod.startsWith(QStringLiteral(" Przychód firmy    ")
                                    + printing::moje_drukowanie::doprawej(QStringLiteral("0,30"), 16)))
        << przychod.toStdString();

    // A rate that is current twice is summed in its first column only.
    const astawkirycz podwojna = {m("17"), m("17"), m("3")};
    // The second 17 must show zero. Were both columns summed, the same 0.30 would be counted
    // twice.
    const SumyOkresu p = sumyOkresu(f, podwojna, {ksiega.id_ks}, rok, 5, 5);
    EXPECT_EQ(p.s[0], m("0.30"));
    EXPECT_EQ(p.s[1], Money());
    EXPECT_EQ(p.s[2], m("5"));
}

// Revenue at a rate the firm's seven do not hold is never taxed as if it
// were not there: the summary is refused and the warning names the rate.
TEST_F(RyczaltBazaTest, PrzychodWStawceSpozaRokuJestNazwanyAPodatekNiePoliczony)
{
    const astawkirycz sr = {m("17"), m("15"), m("14"), m("12"), m("8.5"), m("5.5"), m("3")};
    // Other rates hold 100 + 20 + 30 = 150, and the current 3 % holds 50 + 40 = 90. The 10 %
    // occurs in two entries but may be named only once.
    const int a = wpis(3, 5, QStringLiteral("A"), {{100, 10}, {50, 3}, {0, 12.5}});
    wpis(4, 5, QStringLiteral("B"), {{20, 2}, {30, 10}});
    wpis(5, 5, QStringLiteral("C"), {{40, 3}});
    const SumyOkresu s = sumyOkresu(f, sr, {ksiega.id_ks}, rok, 5, 5);
    EXPECT_EQ(s.si, m("150"));
    EXPECT_EQ(s.s[6], m("90"));
    // 12.5 holds no amount: it is not named.
    EXPECT_EQ(s.stawki_inne, (std::vector<Money>{m("2"), m("10")}));
    EXPECT_EQ(uwagaStawekInnych(s.stawki_inne), QStringLiteral("UWAGA: są przychody w stawkach niedozwolonych: 2%, 10%"));
    // Only the first entry is asked about, so the 2 % of the second is not reported.
    EXPECT_EQ(stawkiInneWpisow(f, sr, {a}), (std::vector<Money>{m("10")}));
    EXPECT_TRUE(stawkiInneWpisow(f, sr, {}).empty());
    // Without known rates the warning stands alone, with no colon after it.
    EXPECT_EQ(uwagaStawekInnych({}), QStringLiteral("UWAGA: są przychody w stawkach niedozwolonych"));
    EXPECT_EQ(uwagaStawekInnych({m("12.5")}), QStringLiteral("UWAGA: są przychody w stawkach niedozwolonych: 12,5%"));
}

TEST_F(RyczaltBazaTest, ZapisOkresuWstawiaPotemAktualizujeANieudanyNieZmieniaId)
{
    const int w = wspolnik(QStringLiteral("Nowak"), 100, true);
    ZapisPitRycz z;
    z.id_wsp = w;
    z.rok = rok;
    z.typ_m_k = 1;
    z.mc_kw = 4;
    z.kto = QStringLiteral("ADM");
    z.spoleczne = m("400");
    z.dozap = m("120");
    // The id is still -1, so this inserts a row. The returned id is put into z, which makes the
    // next save an update of that row.
    refekt r = zapiszPitRycz(f, z);
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    z.id = r.id;
    z.dozap = m("130");
    r = zapiszPitRycz(f, z);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.id, z.id);
    // Back to -1 for the next month, so a second row is inserted and the first one is kept.
    z.id = -1;
    z.mc_kw = 5;
    z.spoleczne = m("500");
    z.dozap = m("50");
    ASSERT_TRUE(zapiszPitRycz(f, z).ok);

    const auto wiersze = czytajPitRycz(f, w, rok, 1);
    ASSERT_EQ(wiersze.size(), 2u);
    // 130 shows that the second save replaced the 120 instead of adding a row beside it.
    EXPECT_EQ(wiersze[0].dozap, m("130"));
    // Period 6 is not stored, so the id is -1 and the insurance starts from the latest stored
    // running total, 500. The paid amount adds up the earlier periods: 130 + 50 = 180.
    StanOkresu s = stanOkresu(wiersze, true, 6);
    EXPECT_EQ(s.id, -1);
    EXPECT_EQ(s.spoleczne, m("500"));
    EXPECT_EQ(s.zaplacono, m("180"));
    // Period 5 is stored, so its own row id comes back and a later save would update that row.
    s = stanOkresu(wiersze, true, 5);
    EXPECT_EQ(s.id, wiersze[1].id);
    // Rows belong to one summary kind: those saved as kind 1 are not found under 11.
    EXPECT_TRUE(czytajPitRycz(f, w, rok, 11).empty());
    // The last argument limits the period, itself included, so only the row of month 4 is read.
    EXPECT_EQ(czytajPitRycz(f, w, rok, 1, 4).size(), 1u);

}

} // namespace
} // namespace vimo::ryczalt
