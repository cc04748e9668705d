/*
 * Pins the VAT-7 rules that are tested here without a database: which form version a period
 * selects, which box number a field has in a version, how amounts round, and how przelicz turns
 * entered amounts into totals, tax due and refund. przelicz works in place on KwotyV7 and
 * ArkuszV7, so the tests fill both, call it and read the results from the same objects. Where a
 * test calls it again, the second run starts from what the first one left, so the order of
 * assignments and calls matters.
 */
#include <okres_v7.h>
#include <pola_v7.h>
#include <przelicz_v7.h>

#include <gtest/gtest.h>

#include <set>

namespace vimo::vat7 {
namespace {

// The parse result is dereferenced unchecked, so pass only literals that Money::parse accepts.
Money zl(const char *t) { return *Money::parse(t); }

struct PrzypadekWersji
{
    // okres is a month when mies is true. With mies false it is a quarter up to 2020/3 and a month
    // from 2020/10 on, which is why 10 and 12 appear in quarterly rows.
    int rok, okres;
    bool mies;
    int wersja; // 0 refused
};

TEST(WersjaObowiazujaca, OkresyWybieraja)
{
    // The rows sit on both sides of the version changes, so a limit moved by one period fails
    // here: June 2015 is refused and July gives 15, quarter 2 of 2015 is refused and quarter 3
    // gives 15.
    const PrzypadekWersji przypadki[] = {
        {2014, 12, true, 0}, {2015, 6, true, 0},  {2015, 2, false, 0}, {2015, 7, true, 15}, {2015, 3, false, 15},
        {2016, 6, true, 16}, {2016, 3, false, 17}, {2017, 1, false, 17}, {2018, 2, false, 17}, {2018, 7, true, 18},
        {2019, 10, true, 19}, {2019, 11, true, 20}, {2019, 3, false, 19}, {2019, 4, false, 20}, {2020, 9, true, 20},
        {2020, 3, false, 20}, {2020, 10, false, 21}, {2020, 10, true, 21}, {2021, 1, false, 21}, {2022, 1, true, 22},
        {2026, 12, false, 22},
    };
    for (const auto &p : przypadki) {
        const WersjaV7 w = wersjaObowiazujaca(p.rok, p.okres, p.mies);
        SCOPED_TRACE(std::to_string(p.rok) + "/" + std::to_string(p.okres));
        EXPECT_EQ(w.obslugiwana, p.wersja != 0);
        EXPECT_EQ(w.verdekl_obow, p.wersja);
        if (p.wersja) {
            // The quarterly form is numbered six below the monthly one: 20 pairs with 14, 15 with
            // 9.
            EXPECT_EQ(w.verdeklk_obow, p.wersja - 6);
            EXPECT_EQ(w.jjpk, p.wersja > 20);
        }
    }
    EXPECT_EQ(odmowaLinia1(), QStringLiteral("Program obsługuje deklaracje VAT-7 począwszy od Ver.15/9K"));
    EXPECT_EQ(odmowaLinia2(), QStringLiteral("tj. od VII 2015r."));
}

TEST(WersjaObowiazujaca, TytulyIDatyOkresow)
{
    EXPECT_EQ(okresDeklaracji(2021, 3, true).tytul(), QStringLiteral("VAT-7 za Marzec 2021r."));
    // June closes a quarter, so the quarter is named beside the month; January, below, gets the
    // month alone. In 2019 the same argument is a quarter number.
    EXPECT_EQ(okresDeklaracji(2021, 6, false).tytul(), QStringLiteral("VAT-7K za Czerwiec (2 kwartał) 2021r."));
    EXPECT_EQ(okresDeklaracji(2022, 1, false).tytul(), QStringLiteral("VAT-7K za Styczeń 2022r."));
    EXPECT_EQ(okresDeklaracji(2019, 3, false).tytul(), QStringLiteral("VAT-7K za 3 kwartał 2019r."));

    // A quarterly payer in May 2021 carries two ranges at once: data1 to data2 span the whole
    // quarter, data1jpk to data2jpk only the month. May does not end the quarter, and tylko_jpk is
    // set. The row version is 21 - 6 = 15.
    const OkresV7 k = okresDeklaracji(2021, 5, false);
    EXPECT_TRUE(k.tylko_jpk);
    EXPECT_EQ(k.typ_m_k, 1);
    EXPECT_EQ(k.typfirmamk, 3);
    EXPECT_EQ(k.data1, TDate::fromYmd(2021, 4, 1));
    EXPECT_EQ(k.data2, TDate::fromYmd(2021, 6, 30));
    EXPECT_EQ(k.data1jpk, TDate::fromYmd(2021, 5, 1));
    EXPECT_EQ(k.data2jpk, TDate::fromYmd(2021, 5, 31));
    EXPECT_EQ(k.verdeklWiersza(), 15);

    const OkresV7 q = okresDeklaracji(2019, 4, false);
    EXPECT_FALSE(q.tylko_jpk);
    EXPECT_EQ(q.typ_m_k, 3);
    EXPECT_EQ(q.data1, TDate::fromYmd(2019, 10, 1));
    EXPECT_EQ(q.data2, TDate::fromYmd(2019, 12, 31));
    EXPECT_EQ(okresDeklaracji(2024, 2, true).data2, TDate::fromYmd(2024, 2, 29));

    // A K suffix in either case adds six to reach the common numbering (14 + 6 = 20); a number
    // without it is taken as it stands.
    EXPECT_EQ(wersjaWiersza(QStringLiteral("14K")), 20);
    EXPECT_EQ(wersjaWiersza(QStringLiteral("16k")), 22);
    EXPECT_EQ(wersjaWiersza(QStringLiteral("19")), 19);
    // The 1 and 3 are the typ_m_k and typfirmamk values that period k above holds.
    EXPECT_EQ(verdeklTekst(15, 1, 3), QStringLiteral("15K"));
}

TEST(TabelaPol, JednaTabelaPozycjiWszystkichWersji)
{
    const PoleV7 *nadw = poleV7("e_nadw");
    ASSERT_NE(nadw, nullptr);
    // One field can move between versions, here 53, 56 and back to 53, so a box number means
    // nothing without its version.
    EXPECT_EQ(pozycja(*nadw, 15), 53);
    EXPECT_EQ(pozycja(*nadw, 17), 56);
    EXPECT_EQ(pozycja(*nadw, 22), 53);
    // Zero means that the version has no such box.
    EXPECT_EQ(pozycja(*poleV7("e_do_zwr_15"), 21), 0);
    EXPECT_EQ(pozycja(*poleV7("e_do_zwr_15"), 22), 540);
    EXPECT_EQ(pozycja(*poleV7("sp_npjn_sp"), 21), 0);
    EXPECT_EQ(pozycja(*poleV7("e_do_zwr_25"), 17), 58);
    EXPECT_EQ(pozycja(*poleV7("e_do_zwr_25"), 18), 59);
    // No box number repeats within a version.
    for (int v = 15; v <= 22; ++v) {
        std::set<int> uzyte;
        for (const PoleV7 &p : polaV7()) {
            const int n = pozycja(p, v);
            // Absent fields share the number 0, so they must be left out before looking for
            // duplicates.
            if (n) {
                EXPECT_TRUE(uzyte.insert(n).second) << p.kolumna << " v" << v;
            }
        }
    }
    EXPECT_EQ(szerokoscKolumny("opis"), 60);
    EXPECT_EQ(szerokoscKolumny("imie_ZU"), 30);
    EXPECT_EQ(szerokoscKolumny("sp_zw"), 0);
}

TEST(Zaokraglenia, PolowyOdZeraNaModule)
{
    EXPECT_EQ(naZlote(zl("2.5")), zl("3"));
    EXPECT_EQ(naZlote(zl("-2.5")), zl("-3"));
    EXPECT_EQ(naZlote(zl("-2.49")), zl("-2"));
    EXPECT_EQ(naGrosze(zl("0.005")), zl("0.01"));
    EXPECT_EQ(naGrosze(zl("-0.005")), zl("-0.01"));
    // 50% of 100.05 is 50.025, and the half grosz goes away from zero; the negative amount must
    // mirror it.
    EXPECT_EQ(procentKwoty(zl("100.05"), zl("50")), zl("50.03"));
    EXPECT_EQ(procentKwoty(zl("-100.05"), zl("50")), zl("-50.03"));
}

TEST(Przeliczenie, SumySaSumamiZaokraglonychPozycji)
{
    KwotyV7 k;
    ArkuszV7 a;
    k.na = zl("436.52");
    k.va = zl("100.40");
    k.nb = zl("2505.00");
    k.vb = zl("200.40");
    // Positions are rounded before they are added: 100.40 and 200.40 become 100 and 200, total
    // 300. Adding first would give 300.80 and so 301, which would not match the printed boxes.
    przelicz(k, a, 22, 2024, 0);
    EXPECT_EQ(k.va, zl("100"));
    EXPECT_EQ(k.vb, zl("200"));
    EXPECT_EQ(k.vrazem_sp, zl("300"));
    EXPECT_EQ(k.nrazem_sp, zl("437") + zl("2505"));
    EXPECT_EQ(k.do_us, zl("300"));
}

TEST(Przeliczenie, KasyOgraniczonePodatkiemIBezNadwyzki)
{
    for (int wersja : {15, 17, 20}) {
        KwotyV7 k;
        ArkuszV7 a;
        k.va = zl("1000");
        k.zv_in_op = zl("400");
        // Tax is 1000 - 400 = 600, so the 700 entered for cash registers is cut to 600. Nothing is
        // then left for zaniech or for payment, and the cut-off 100 must not turn into an excess.
        a.kas_odl = zl("700");
        przelicz(k, a, wersja, 2019, 0);
        EXPECT_EQ(a.kas_odl, zl("600")) << wersja;
        EXPECT_EQ(a.zaniech, Money());
        EXPECT_EQ(k.do_us, Money());
        EXPECT_EQ(k.nadwyzka, Money());
    }
}

TEST(Przeliczenie, ZwrotNieWiekszyNizNadwyzka)
{
    KwotyV7 k;
    ArkuszV7 a;
    k.va = zl("300");
    k.zv_in_op = zl("1000");
    // The excess is 1000 - 300 = 700, so a refund of 900 is cut to 700 and nothing is carried
    // forward. With 200 requested below, 500 is carried.
    a.bank = zl("900");
    przelicz(k, a, 19, 2019, 0);
    EXPECT_EQ(k.nadwyzka, zl("700"));
    EXPECT_EQ(a.bank, zl("700"));
    EXPECT_EQ(k.do_przen, Money());
    a.bank = zl("200");
    przelicz(k, a, 19, 2019, 0);
    EXPECT_EQ(k.do_przen, zl("500"));
}

TEST(Przeliczenie, NadwyzkaZeroPrzyPodatkuDoZaplatyTakzeWpisanaRecznie)
{
    for (int wersja : {21, 22}) {
        KwotyV7 k;
        ArkuszV7 a;
        k.va = zl("1000");
        k.zv_in_op = zl("400");
        // A typed excess does not override tax due: 1000 - 400 leaves 600 to pay, so the typed 250
        // must be ignored.
        a.nadwyzka_auto = false;
        a.nadwyzka_reczna = zl("250");
        przelicz(k, a, wersja, 2022, 0);
        EXPECT_EQ(k.do_us, zl("600")) << wersja;
        EXPECT_EQ(k.nadwyzka, Money()) << wersja;
        EXPECT_EQ(k.do_przen, Money());
    }
}

TEST(Przeliczenie, NadwyzkaWersji22WCalychZlotych)
{
    KwotyV7 k;
    ArkuszV7 a;
    k.va = zl("300.40");
    k.zv_in_op = zl("1000.60");
    // The excess comes from rounded amounts: 1001 - 300 = 701, while the raw difference of 700.20
    // would round to 700. After the refund of 100, 601 is carried.
    a.bank = zl("100");
    przelicz(k, a, 22, 2023, 0);
    EXPECT_EQ(k.vrazem_sp, zl("300"));
    EXPECT_EQ(k.zv_in, zl("1001"));
    EXPECT_EQ(k.nadwyzka, zl("701"));
    // In automatic mode the computed excess is also written to the field for the typed one.
    EXPECT_EQ(a.nadwyzka_reczna, zl("701"));
    EXPECT_EQ(k.do_przen, zl("601"));
    EXPECT_EQ(a.trasa, Trasa::d180);
    // a typed excess is whole zloty too
    a.nadwyzka_auto = false;
    a.nadwyzka_reczna = zl("650.50");
    przelicz(k, a, 22, 2023, 0);
    EXPECT_EQ(k.nadwyzka, zl("651"));
    EXPECT_EQ(k.do_przen, zl("551"));
}

TEST(Przeliczenie, PodzialZwrotuWersji17)
{
    KwotyV7 k;
    ArkuszV7 a;
    k.na = zl("100");
    k.va = zl("23");
    k.zv_in_op = zl("1023");
    a.bank = zl("1000");
    a.bank60 = zl("1000");
    przelicz(k, a, 17, 2017, 0);
    a.bank25 = zl("300");
    // Zrodlo names the field just edited. That field keeps its value up to the refund total and
    // the others give way: 300 in bank25 leaves 700 of 1000 in bank60, and 1200 is cut to 1000 and
    // empties bank60.
    przelicz(k, a, 17, 2017, 0, Zrodlo::bank25);
    EXPECT_EQ(a.bank25, zl("300"));
    EXPECT_EQ(a.bank60, zl("700"));
    a.bank25 = zl("1200");
    przelicz(k, a, 17, 2017, 0, Zrodlo::bank25);
    EXPECT_EQ(a.bank25, zl("1000"));
    EXPECT_EQ(a.bank60, Money());
    // a division that does not add up falls back to 60 days
    a.bank25 = zl("300");
    a.bank60 = a.bank180 = Money();
    przelicz(k, a, 17, 2017, 0);
    EXPECT_EQ(a.bank60, zl("1000"));
    EXPECT_EQ(a.bank25, Money());
}

TEST(Przeliczenie, JednaTrasaWersji19)
{
    KwotyV7 k;
    ArkuszV7 a;
    k.na = zl("100");
    k.va = zl("23");
    k.zv_in_op = zl("1023");
    a.bank = zl("1000");
    a.rach_vat = zl("1000");
    przelicz(k, a, 19, 2019, 0);
    // In version 19 the refund goes by one route, so an amount typed here acts as a choice: 1
    // becomes the full 1000 and clears rach_vat. Emptying the field sends the whole refund back to
    // rach_vat.
    a.bank60 = zl("1");
    przelicz(k, a, 19, 2019, 0, Zrodlo::bank60);
    EXPECT_EQ(a.bank60, zl("1000"));
    EXPECT_EQ(a.rach_vat, Money());
    a.bank60 = Money();
    przelicz(k, a, 19, 2019, 0, Zrodlo::bank60);
    EXPECT_EQ(a.rach_vat, zl("1000"));
    EXPECT_EQ(a.bank60, Money());
    EXPECT_TRUE(a.gb_zwrot);
    EXPECT_EQ(a.zwrot, u'T');
}

TEST(Przeliczenie, ZwrotBezSprzedazyKrajowejNa180DniZKomunikatem)
{
    KwotyV7 k;
    ArkuszV7 a;
    k.exp = zl("5000");
    k.zv_in_op = zl("1000");
    a.bank = zl("1000");
    // The 10 does not match the refund of 1000. With exports but no domestic sale the whole sum
    // goes to bank180 and the message is raised; with no sales at all, as in pusta, there is no
    // message.
    a.bank25 = zl("10");
    przelicz(k, a, 19, 2019, 0);
    EXPECT_EQ(a.bank180, zl("1000"));
    EXPECT_TRUE(a.komunikat1);
    KwotyV7 pusta;
    ArkuszV7 b;
    pusta.zv_in_op = zl("1000");
    b.bank = zl("1000");
    b.bank25 = zl("10");
    przelicz(pusta, b, 19, 2019, 0);
    EXPECT_FALSE(b.komunikat1);
}

TEST(Przeliczenie, UlgaNaZleDlugiNigdyDodatniaAUst4ZeZnakiem)
{
    KwotyV7 k;
    ArkuszV7 a;
    // A positive value here is cut to zero, while the field with 4 in its name keeps its sign.
    // Negative relief rounds away from zero, -120.50 to -121.
    k.zv_zd_in_op = zl("120");
    k.zv_zd4_in_op = zl("-80");
    przelicz(k, a, 17, 2016, 0);
    EXPECT_EQ(k.zv_zd_suma, Money());
    EXPECT_EQ(k.zv_zd4_suma, zl("-80"));
    k.zv_zd_in_op = zl("-120.50");
    przelicz(k, a, 17, 2016, 0);
    EXPECT_EQ(k.zv_zd_suma, zl("-121"));
}

TEST(Przeliczenie, DrugiePrzeliczenieNicNieZmieniaTakzeProcentNetto)
{
    KwotyV7 k;
    ArkuszV7 a;
    a.proc = zl("40");
    k.tez_netto = true;
    k.zn_in_opizw = zl("1000.55");
    k.zv_in_kwota = zl("230.13");
    // Keeps the net amount as it was before the percentage. 40% of 1000.55 is 400.22; a second run
    // that started from 400.22 would give 160.09.
    k.netto_mieszane_rej = {Money(), Money(), k.zn_in_opizw, Money()};
    k.va = zl("50");
    przelicz(k, a, 22, 2023, 0);
    const KwotyV7 pierwsze = k;
    EXPECT_EQ(k.zn_in_opizw, zl("400.22"));
    // 40% of 230.13 is 92.05, and the rest, 138.08, is what may not be deducted; the two add up to
    // the source amount.
    EXPECT_EQ(k.zv_in_doodl, zl("92.05"));
    EXPECT_EQ(k.zv_in_nodl, zl("138.08"));
    przelicz(k, a, 22, 2023, 0);
    EXPECT_EQ(k.zn_in_opizw, pierwsze.zn_in_opizw);
    EXPECT_EQ(k.zv_in, pierwsze.zv_in);
    EXPECT_EQ(k.do_przen, pierwsze.do_przen);
}

TEST(Przeliczenie, ZalacznikiZdIUwagiZwrotu)
{
    KwotyV7 k;
    ArkuszV7 a;
    // The last argument, 9, gives two ZD sheets, in line with podzielWGore(9, 8) below, which
    // rounds up.
    przelicz(k, a, 18, 2018, 9);
    EXPECT_EQ(a.zd, u'T');
    EXPECT_EQ(a.ce_zd, 2);
    EXPECT_EQ(a.zwrot, u'N');
    EXPECT_FALSE(a.gb_zwrot);
    EXPECT_FALSE(a.gb_przysp);
    EXPECT_TRUE(uwagaZwrotu(a).isEmpty());
    // uwagaZwrotu reads the sheet as it stands, so the fields are set by hand with no
    // recalculation between.
    a.zwrot = u'T';
    a.bank = zl("100");
    a.bank25 = zl("100");
    EXPECT_EQ(uwagaZwrotu(a), QStringLiteral("Załącznik VAT-ZT?"));
    EXPECT_EQ(podzielWGore(8, 8), 1);
    EXPECT_EQ(podzielWGore(9, 8), 2);
}

} // namespace
} // namespace vimo::vat7
