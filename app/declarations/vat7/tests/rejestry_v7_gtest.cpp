#include <baza_deklaracji.h>

#include <przelicz_v7.h>
#include <rejestry_v7.h>

#include <gtest/gtest.h>

namespace vimo::vat7 {
namespace {

using testy::kwota;

class RejestryV7 : public ::testing::Test
{
protected:
    testy::BazaDeklaracji b;
    const TDate d1 = TDate::fromYmd(2023, 3, 1), d2 = TDate::fromYmd(2023, 3, 31);
    WynikRejestrow wylicz(int wersja = 22) { return wyliczZRejestrow(b.f, d1, d2, wersja); }
};

TEST_F(RejestryV7, SprzedazKorygujacaObnizaPozycjeZnaczyRkIDajeWierszZd)
{
    b.rej("S", 0, {2023, 3, 5}, {{"netto_a", kwota("1000")}, {"vat_a", kwota("230")}, {"netto_Vzw", kwota("50")}});
    b.rej("S", 2, {2023, 3, 20},
          {{"netto_a", kwota("200")}, {"vat_a", kwota("46")}, {"firma", "Dłużnik sp. z o.o."}, {"nip", "5260001246"},
           {"dowod", "FV/7/2022"}, {"zd_term", db::Date{2022, 9, 30}}});
    // outside the period, deleted, waiting: none of them counts
    b.rej("S", 0, {2023, 4, 1}, {{"netto_a", kwota("999")}});
    b.rej("S", 0, {2023, 3, 6}, {{"netto_a", kwota("999")}, {"skasowany", "T"}});
    b.rej("S", 4, {2023, 3, 7}, {{"netto_a", kwota("999")}});
    for (int wersja : {20, 22}) {
        const WynikRejestrow w = wylicz(wersja);
        EXPECT_EQ(w.kwoty.na, kwota("800"));
        EXPECT_EQ(w.kwoty.va, kwota("184"));
        EXPECT_EQ(w.kwoty.nzw, kwota("50"));
        EXPECT_TRUE(w.rk[7]);
        EXPECT_FALSE(w.rk[0]);
        ASSERT_EQ(w.zd.size(), 1u);
        EXPECT_EQ(w.zd[0].dluznik, QStringLiteral("Dłużnik sp. z o.o."));
        EXPECT_EQ(w.zd[0].kwota_vat, kwota("46"));
        EXPECT_EQ(w.zd[0].termin, TDate::fromYmd(2022, 9, 30));
        EXPECT_EQ(w.zd[0].kwota_netto, kwota("200"));
        EXPECT_EQ(w.wierszy, 2u);
    }
}

TEST_F(RejestryV7, ZdZeroweTylkoWWersji22IWarRej1BezZd)
{
    b.rej("S", 2, {2023, 3, 20}, {{"netto_a", kwota("-100")}, {"vat_a", kwota("-23")}, {"zd_zdnia", db::Date{2023, 3, 15}}});
    b.rej("S", 1, {2023, 3, 21}, {{"netto_b", kwota("100")}, {"vat_b", kwota("8")}});
    const WynikRejestrow w21 = wylicz(21);
    EXPECT_TRUE(w21.zd.empty());
    EXPECT_EQ(w21.kwoty.nb, kwota("-100"));
    EXPECT_TRUE(w21.rk[6]);
    const WynikRejestrow w22 = wylicz(22);
    ASSERT_EQ(w22.zd.size(), 1u);
    EXPECT_EQ(w22.zd[0].data, TDate::fromYmd(2023, 3, 15));
    EXPECT_TRUE(w22.zd[0].termin.isEmpty());
}

TEST_F(RejestryV7, ZakupyWgOdliczeniaIUlgaNaZleDlugi)
{
    b.rej("K", 0, {2023, 3, 2}, {{"netto_koszt", kwota("100")}, {"vat_koszt", kwota("23")}, {"odl_vat", 1}});
    b.rej("K", 0, {2023, 3, 2}, {{"netto_koszt", kwota("200")}, {"vat_koszt", kwota("46")}, {"odl_vat", 2}});
    b.rej("K", 0, {2023, 3, 2}, {{"netto_koszt", kwota("300")}, {"vat_koszt", kwota("69")}, {"odl_vat", 7}});
    b.rej("I", 0, {2023, 3, 3}, {{"netto_koszt", kwota("1000")}, {"vat_koszt", kwota("230")}, {"odl_vat", 1}});
    b.rej("Z", 0, {2023, 3, 4}, {{"netto_a", kwota("10")}, {"vat_a", kwota("2.30")}, {"netto_VnoV", kwota("5")}});
    b.rej("K", 2, {2023, 3, 5}, {{"vat_koszt", kwota("11")}, {"odl_vat", 1}});
    b.rej("K", 2, {2023, 3, 5}, {{"vat_koszt", kwota("-7")}, {"odl_vat", 1}});
    const WynikRejestrow w = wylicz(22);
    const KwotyV7 &k = w.kwoty;
    EXPECT_EQ(k.zn_in_op, kwota("100"));
    EXPECT_EQ(k.zv_in_kwota, kwota("46"));
    EXPECT_EQ(k.zn_st_op, kwota("1000"));
    EXPECT_EQ(k.zn_tow_handl, kwota("15"));
    EXPECT_EQ(k.zv_tow_handl, kwota("2.30"));
    EXPECT_EQ(k.zv_zd_in_op, kwota("-11"));
    EXPECT_EQ(k.zv_zd4_in_op, kwota("7"));
    // versions 15-16: the paid debt raises the ordinary input tax
    const WynikRejestrow w15 = wylicz(15);
    EXPECT_EQ(w15.kwoty.zv_in_op, kwota("30"));
    EXPECT_TRUE(w15.rk[16]);
    EXPECT_TRUE(w15.rb89b_tak);
}

TEST_F(RejestryV7, TransakcjePozostaleWgDatyObowiazku)
{
    // period date now, obligation next month: input now, output later
    const int id = b.rej("T", 0, {2023, 3, 10}, {{"netto_a", kwota("1000")}, {"vat_a", kwota("230")}, {"odl_vat", 1}});
    b.f.execute("UPDATE rej SET data_rej_2='2023-04-02' WHERE id=?", db::Params{id});
    // period date last month, obligation now
    const int id2 = b.rej("T", 0, {2023, 2, 10}, {{"netto_b", kwota("500")}, {"vat_b", kwota("115")}, {"odl_vat", 1}});
    b.f.execute("UPDATE rej SET data_rej_2='2023-03-02' WHERE id=?", db::Params{id2});
    b.rej("T", 0, {2023, 3, 12}, {{"netto_c", kwota("100")}, {"vat_c", kwota("23")}, {"art28b", "T"}, {"odl_vat", 3},
                                  {"st", "T"}, {"vat_V0", kwota("4")}});
    const WynikRejestrow w = wylicz(22);
    const KwotyV7 &k = w.kwoty;
    EXPECT_EQ(k.zv_in_ue_op, kwota("230"));
    EXPECT_EQ(k.nwnt, Money());
    EXPECT_EQ(k.nit, kwota("500"));
    EXPECT_EQ(k.vit, kwota("115"));
    EXPECT_EQ(k.niu_28b, kwota("100"));
    EXPECT_EQ(k.zn_st_ue_zw, kwota("100"));
    EXPECT_EQ(k.zv_st_ue_zw, kwota("19"));
    EXPECT_EQ(k.zv_st_ue_niep, kwota("4"));
}

TEST_F(RejestryV7, RejestrPomocniczyWgKodu)
{
    b.rej("P", 0, {2023, 3, 1}, {{"rd", "0105"}, {"vat_koszt", kwota("10")}});
    b.rej("P", 0, {2023, 3, 1}, {{"rd", "01-05"}, {"vat_koszt", kwota("5")}});
    b.rej("P", 0, {2023, 3, 1}, {{"rd", "0107"}, {"vat_koszt", kwota("99")}});
    b.rej("P", 0, {2023, 3, 1}, {{"rd", "0201"}, {"vat_koszt", kwota("99")}});
    b.rej("P", 0, {2023, 3, 1}, {{"rd", "0101"}, {"vat_koszt", kwota("3")}});
    const WynikRejestrow w = wylicz(22);
    EXPECT_EQ(w.kwoty.zkor_st_v7, kwota("15"));
    EXPECT_EQ(w.kwoty.v_rem_s, kwota("3"));
    KwotyPomocnicze zapisane;
    zapisane.zkor_st_v7 = kwota("20");
    EXPECT_EQ(uwagiRejestruPomocniczego(zapisane, kwotyPomocnicze(w.kwoty)).size(), 1);
}

TEST_F(RejestryV7, SprzedazFpPomijanaWJpkAleDajeZd)
{
    b.rej("S", 2, {2023, 3, 20}, {{"netto_a", kwota("100")}, {"vat_a", kwota("23")}, {"fp", 1}});
    const WynikRejestrow w = wylicz(22);
    EXPECT_EQ(w.kwoty.na, Money());
    EXPECT_FALSE(w.rk[7]);
    EXPECT_EQ(w.zd.size(), 1u);
    EXPECT_EQ(wylicz(20).kwoty.na, kwota("-100"));
}

TEST_F(RejestryV7, ZnacznikMimoZeKorektySieZnosza)
{
    b.rej("S", 2, {2023, 3, 20}, {{"netto_Vzw", kwota("100")}});
    b.rej("S", 2, {2023, 3, 21}, {{"netto_Vzw", kwota("-100")}});
    const WynikRejestrow w = wylicz(22);
    EXPECT_EQ(w.kwoty.nzw, Money());
    EXPECT_TRUE(w.rk[0]);
    EXPECT_EQ(w.wierszy, 2u);
}

TEST_F(RejestryV7, PustyOkresDajeZera)
{
    const WynikRejestrow w = wylicz(22);
    EXPECT_EQ(w.wierszy, 0u);
    EXPECT_TRUE(w.zd.empty());
    for (bool r : w.rk)
        EXPECT_FALSE(r);
}

} // namespace
} // namespace vimo::vat7
