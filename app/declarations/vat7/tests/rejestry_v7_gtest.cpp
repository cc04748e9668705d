/*
 * Tests how register rows become declaration amounts. b.rej inserts a row with its register
 * letter, a kind number, a date and the columns that matter; wylicz then runs wyliczZRejestrow
 * over March 2023 and returns the amounts, the correction marks rk, the bad-debt list zd and the
 * number of rows taken. The same rows are often run under several versions, because the rules
 * differ between them. One longer test computes its expectations row by row with simple code of
 * its own and compares them with the result.
 */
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
    // The period is fixed and the version is passed separately, so rules of old versions such as
    // 15 can be tested on rows from 2023.
    const TDate d1 = TDate::fromYmd(2023, 3, 1), d2 = TDate::fromYmd(2023, 3, 31);
    WynikRejestrow wylicz(int wersja = 22) { return wyliczZRejestrow(b.f, d1, d2, wersja); }
};

TEST_F(RejestryV7, SprzedazKorygujacaObnizaPozycjeZnaczyRkIDajeWierszZd)
{
    b.rej("S", 0, {2023, 3, 5}, {{"netto_a", kwota("1000")}, {"vat_a", kwota("230")}, {"netto_Vzw", kwota("50")}});
    // Kind 2 is subtracted: 1000 - 200 = 800 net and 230 - 46 = 184 tax. It also sets mark 7 and
    // adds a zd entry, where the amounts stay positive. Mark 0 stays clear, since netto_Vzw came
    // only from an ordinary row.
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
        // The three excluded rows are not counted either, so wierszy is the number of rows taken
        // and not of rows stored.
        EXPECT_EQ(w.wierszy, 2u);
    }
}

TEST_F(RejestryV7, ZdZeroweTylkoWWersji22IWarRej1BezZd)
{
    // A bad debt with negative tax means the money came in after all. Version 21 lists only debts
    // with positive tax, version 22 takes this one too. The kind 1 row below lowers its amount and
    // sets mark 6 but gives no entry in either.
    b.rej("S", 2, {2023, 3, 20}, {{"netto_a", kwota("-100")}, {"vat_a", kwota("-23")}, {"zd_zdnia", db::Date{2023, 3, 15}}});
    b.rej("S", 1, {2023, 3, 21}, {{"netto_b", kwota("100")}, {"vat_b", kwota("8")}});
    const WynikRejestrow w21 = wylicz(21);
    EXPECT_TRUE(w21.zd.empty());
    EXPECT_EQ(w21.kwoty.nb, kwota("-100"));
    EXPECT_TRUE(w21.rk[6]);
    const WynikRejestrow w22 = wylicz(22);
    ASSERT_EQ(w22.zd.size(), 1u);
    // The entry takes its date from zd_zdnia, 15 March, and not from the row's own date, 20 March.
    EXPECT_EQ(w22.zd[0].data, TDate::fromYmd(2023, 3, 15));
    EXPECT_TRUE(w22.zd[0].termin.isEmpty());
}

TEST_F(RejestryV7, ZakupyWgOdliczeniaIUlgaNaZleDlugi)
{
    b.rej("K", 0, {2023, 3, 2}, {{"netto_koszt", kwota("100")}, {"vat_koszt", kwota("23")}, {"odl_vat", 1}});
    b.rej("K", 0, {2023, 3, 2}, {{"netto_koszt", kwota("200")}, {"vat_koszt", kwota("46")}, {"odl_vat", 2}});
    // 7 is outside the deduction codes 1 to 3, so this row must leave the two sums checked below,
    // 100 and 46, as they are.
    b.rej("K", 0, {2023, 3, 2}, {{"netto_koszt", kwota("300")}, {"vat_koszt", kwota("69")}, {"odl_vat", 7}});
    b.rej("I", 0, {2023, 3, 3}, {{"netto_koszt", kwota("1000")}, {"vat_koszt", kwota("230")}, {"odl_vat", 1}});
    // Both nets go to trade goods: 10 taxed and 5 without VAT make 15.
    b.rej("Z", 0, {2023, 3, 4}, {{"netto_a", kwota("10")}, {"vat_a", kwota("2.30")}, {"netto_VnoV", kwota("5")}});
    // For kind 2 purchases the sign of the tax picks the field, and the value enters negated: 11
    // gives -11 in zv_zd_in_op, and -7 gives 7 in zv_zd4_in_op.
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
    // 23 of ordinary input tax plus the 7 from the paid debt.
    EXPECT_EQ(w15.kwoty.zv_in_op, kwota("30"));
    EXPECT_TRUE(w15.rk[16]);
    EXPECT_TRUE(w15.rb89b_tak);
}

TEST_F(RejestryV7, TransakcjePozostaleWgDatyObowiazku)
{
    // period date now, obligation next month: input now, output later
    const int id = b.rej("T", 0, {2023, 3, 10}, {{"netto_a", kwota("1000")}, {"vat_a", kwota("230")}, {"odl_vat", 1}});
    // Moves only the obligation date. Input tax follows the period date and output tax the
    // obligation date, so March gets 230 of input and nothing in nwnt; the row with id2 tests the
    // reverse.
    b.f.execute("UPDATE rej SET data_rej_2='2023-04-02' WHERE id=?", db::Params{id});
    // period date last month, obligation now
    const int id2 = b.rej("T", 0, {2023, 2, 10}, {{"netto_b", kwota("500")}, {"vat_b", kwota("115")}, {"odl_vat", 1}});
    b.f.execute("UPDATE rej SET data_rej_2='2023-03-02' WHERE id=?", db::Params{id2});
    // Code 3 with st set leads to the zw fields for fixed assets. The 4 in vat_V0 is not
    // deductible, so tax of 23 splits into 19 and 4.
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
    // The code is matched with or without its dash, so 10 + 5 = 15 under 0105. The two rows with
    // 99 would show at once if they leaked into the sums checked.
    b.rej("P", 0, {2023, 3, 1}, {{"rd", "0105"}, {"vat_koszt", kwota("10")}});
    b.rej("P", 0, {2023, 3, 1}, {{"rd", "01-05"}, {"vat_koszt", kwota("5")}});
    b.rej("P", 0, {2023, 3, 1}, {{"rd", "0107"}, {"vat_koszt", kwota("99")}});
    b.rej("P", 0, {2023, 3, 1}, {{"rd", "0201"}, {"vat_koszt", kwota("99")}});
    b.rej("P", 0, {2023, 3, 1}, {{"rd", "0101"}, {"vat_koszt", kwota("3")}});
    const WynikRejestrow w = wylicz(22);
    EXPECT_EQ(w.kwoty.zkor_st_v7, kwota("15"));
    EXPECT_EQ(w.kwoty.v_rem_s, kwota("3"));
    KwotyPomocnicze zapisane;
    // The stored 20 differs from the 15 computed from the registers, and that yields one remark.
    zapisane.zkor_st_v7 = kwota("20");
    EXPECT_EQ(uwagiRejestruPomocniczego(zapisane, kwotyPomocnicze(w.kwoty)).size(), 1);
}

TEST_F(RejestryV7, SprzedazFpPomijanaWJpkAleDajeZd)
{
    // From version 21 on a row with fp set is skipped in amounts and marks, yet it still gives a
    // bad-debt entry. Version 20 knows no such exception and subtracts its 100.
    b.rej("S", 2, {2023, 3, 20}, {{"netto_a", kwota("100")}, {"vat_a", kwota("23")}, {"fp", 1}});
    const WynikRejestrow w = wylicz(22);
    EXPECT_EQ(w.kwoty.na, Money());
    EXPECT_FALSE(w.rk[7]);
    EXPECT_EQ(w.zd.size(), 1u);
    EXPECT_EQ(wylicz(20).kwoty.na, kwota("-100"));
}

TEST_F(RejestryV7, ZnacznikMimoZeKorektySieZnosza)
{
    // Marks are set row by row: these corrections cancel to zero, but mark 0 must still be on.
    // Deriving it from the total would lose it.
    b.rej("S", 2, {2023, 3, 20}, {{"netto_Vzw", kwota("100")}});
    b.rej("S", 2, {2023, 3, 21}, {{"netto_Vzw", kwota("-100")}});
    const WynikRejestrow w = wylicz(22);
    EXPECT_EQ(w.kwoty.nzw, Money());
    EXPECT_TRUE(w.rk[0]);
    EXPECT_EQ(w.wierszy, 2u);
}

// Plain rows mixed with corrections, bad debts, marks, "FP", empty amounts
// and obligations next month, against the rules applied one row at a time.
TEST_F(RejestryV7, MieszaneWierszeJakLiczoneWierszPoWierszu)
{
    // One sale as it is both stored and recalculated. A null amount is inserted as an empty value
    // and counted as zero; war is the kind passed to b.rej.
    struct Sprzedaz
    {
        int war;
        const char *netto, *vat, *ptk, *n0, *nov;
        bool a100, a129, fp;
        int jmpp;
    };
    // Order matters, since the position gives the document number: the sixth row becomes FV/6. Net
    // total under version 20 is 1462.55; version 22 leaves out the two fp rows (60.00 and the
    // reversed -12.00) and gives 1390.55.
    const Sprzedaz sprzedaz[] = {
        {0, "100.01", "23.00", "7.10", "0.00", "1.00", false, false, false, 0},
        {0, "250.55", "57.63", "3.00", "9.99", "0.00", true, false, false, 0},
        {0, "80.00", "18.40", "0.00", "4.40", "2.00", false, true, false, 0},
        {0, nullptr, nullptr, "1.25", nullptr, nullptr, false, false, false, 0},
        {0, "60.00", "4.80", "5.00", "0.00", "0.00", false, false, true, 1},
        {2, "40.00", "9.20", "0.00", "0.00", "0.00", false, false, false, 0},
        {2, "-12.00", "-2.76", "0.00", "0.00", "0.00", false, false, true, 0},
        {1, "0.00", "0.00", "2.50", "0.00", "0.00", true, false, false, 0},
        {0, "999.99", "229.99", "0.00", "0.00", "0.00", false, false, false, 0},
    };
    struct Koszt
    {
        const char *typ;
        int war, odl;
        const char *netto, *vat;
    };
    // Code 9 and the kind 1 rows are here to be left out of the purchase sums. Kind 2 rows must
    // keep codes 1 to 3 in the K register, because the check below uses the code as an array
    // index.
    const Koszt koszty[] = {
        {"K", 0, 1, "10.00", "2.30"}, {"K", 0, 2, "20.00", "4.60"}, {"K", 0, 3, "30.00", "6.90"},
        {"K", 0, 9, "40.00", "9.20"}, {"K", 0, 1, "0.50", "0.12"},  {"I", 0, 1, "1000.00", "230.00"},
        {"K", 2, 1, "0.00", "5.00"},  {"K", 2, 2, "0.00", "-3.00"}, {"K", 1, 1, "7.00", "1.61"},
        {"Z", 0, 0, "11.00", "2.53"}, {"Z", 0, 0, "9.00", "0.72"},  {"Z", 2, 0, "0.00", "4.00"},
        {"Z", 1, 0, "1.00", "0.23"},
    };
    struct Transakcja
    {
        int war, odl;
        const char *na, *va, *nb, *v0, *n0;
        bool pozniej; // the tax obligation falls next month
    };
    const Transakcja transakcje[] = {
        {0, 1, "100.00", "23.00", "10.00", "1.00", "4.00", false}, {0, 2, "50.00", "11.50", nullptr, nullptr, nullptr, false},
        {0, 3, "20.00", "4.60", "2.00", "0.50", "1.00", false},    {0, 1, "7.77", "1.79", "0.00", "0.00", "0.00", true},
        {2, 1, "-30.00", "-6.90", "0.00", "0.00", "0.00", false},  {0, 5, "9.00", "2.07", "0.00", "0.30", "0.00", false},
    };
    // k prepares values for the insert and m for the expected sums, so one null in the tables
    // means an empty column in the first and zero in the second.
    auto k = [](const char *t) { return t ? db::Value(kwota(t)) : db::Value(); };
    auto m = [](const char *t) { return t ? kwota(t) : Money(); };
    int dzien = 0;
    for (const Sprzedaz &r : sprzedaz) {
        ++dzien;
        b.rej("S", r.war, {2023, 3, dzien},
              {{"netto_a", k(r.netto)}, {"vat_a", k(r.vat)}, {"netto_Vptk", k(r.ptk)}, {"netto_V0", k(r.n0)},
               {"netto_VnoV", k(r.nov)}, {"art100", r.a100 ? "T" : "N"}, {"art129", r.a129 ? "T" : "N"},
               {"fp", r.fp ? 1 : 0}, {"j_mpp", r.jmpp}, {"dowod", "FV/" + std::to_string(dzien)}});
    }
    for (const Koszt &r : koszty) {
        const bool zakup = r.typ[0] == 'Z';
        // The counter runs on from the sales; the remainder keeps the day between 1 and 28, so
        // added rows still fall in March.
        b.rej(r.typ, r.war, {2023, 3, ++dzien % 28 + 1},
              {{zakup ? "netto_a" : "netto_koszt", k(r.netto)}, {zakup ? "vat_a" : "vat_koszt", k(r.vat)},
               {"odl_vat", r.odl}});
    }
    for (const Transakcja &r : transakcje) {
        const int id = b.rej("T", r.war, {2023, 3, 15},
                             {{"netto_a", k(r.na)}, {"vat_a", k(r.va)}, {"netto_b", k(r.nb)}, {"vat_V0", k(r.v0)},
                              {"netto_n0", k(r.n0)}, {"odl_vat", r.odl}});
        // Only the row with 7.77 is moved to April; its input tax should still count in March.
        if (r.pozniej)
            b.f.execute("UPDATE rej SET data_rej_2='2023-04-05' WHERE id=?", db::Params{id});
    }
    for (const int wersja : {20, 22}) {
        SCOPED_TRACE(wersja);
        const bool jpk = wersja >= 21;
        KwotyV7 e;
        std::array<bool, 51> rk{};
        std::vector<QString> zd;
        bool jmpp = false;
        // Starts again so that the numbers rebuilt here match those inserted; both loops must go
        // through the table in the same order and skip nothing.
        dzien = 0;
        for (const Sprzedaz &r : sprzedaz) {
            // Ordinary rows add and corrections of either kind subtract, so a negative correction
            // raises the sum.
            const int s = r.war == 0 ? 1 : -1;
            ++dzien;
            if (!(jpk && r.fp)) {
                e.na += s * m(r.netto);
                e.va += s * m(r.vat);
                e.nptk += s * m(r.ptk);
                e.n0 += s * m(r.n0);
                e.nnp += s * m(r.nov);
                // The amount under art100 is a part of nptk and not an extra, so it is added to
                // both; a129 and n0 work the same way.
                if (r.a100)
                    e.a100 += s * m(r.ptk);
                if (r.a129)
                    e.a129 += s * m(r.n0);
                // The only row with this mark also has fp set, so the result is true under version
                // 20 and false under 22.
                jmpp = jmpp || r.jmpp > 0;
                if (s < 0) {
                    rk[7] = rk[7] || !m(r.netto).isZero() || !m(r.vat).isZero();
                    rk[1] = rk[1] || !m(r.ptk).isZero();
                    rk[2] = rk[2] || (r.a100 && !m(r.ptk).isZero());
                }
            }
            // Stands outside the fp condition on purpose: a skipped row still gives its entry.
            // Version 20 expects FV/6 alone, version 22 also FV/7, whose tax is negative.
            if (r.war == 2 && (wersja == 22 || m(r.vat) > Money()))
                zd.push_back(QString::fromStdString("FV/" + std::to_string(dzien)));
        }
        for (const Koszt &r : koszty) {
            const Money n = m(r.netto), v = m(r.vat);
            if (r.typ[0] == 'Z') {
                if (r.war == 0)
                    e.zn_tow_handl += n, e.zv_tow_handl += v;
                else if (r.war == 2)
                    (v > Money() ? e.zv_zd_tow_handl : e.zv_zd4_tow_handl) -= v;
                continue;
            }
            const bool st = r.typ[0] == 'I';
            if (r.war == 0 && r.odl >= 1 && r.odl <= 3) {
                Money *nn[] = {&e.zn_in_op, &e.zn_in_opizw, &e.zn_in_zw, &e.zn_st_op, &e.zn_st_opizw, &e.zn_st_zw};
                Money *vv[] = {&e.zv_in_op, &e.zv_in_kwota, &e.zv_in_zw, &e.zv_st_op, &e.zv_st_kwota, &e.zv_st_zw};
                *nn[(st ? 3 : 0) + r.odl - 1] += n;
                *vv[(st ? 3 : 0) + r.odl - 1] += v;
            } else if (r.war == 2) {
                Money *zd1[] = {&e.zv_zd_in_op, &e.zv_zd_in_kwota, &e.zv_zd_in_zw};
                Money *zd4[] = {&e.zv_zd4_in_op, &e.zv_zd4_in_kwota, &e.zv_zd4_in_zw};
                *(v > Money() ? zd1 : zd4)[r.odl - 1] -= v;
            }
        }
        for (const Transakcja &r : transakcje) {
            const int s = r.war == 0 ? 1 : -1;
            // Worked through for the first row: net is 100 + 10 = 110, less n0 of 4 leaves 106,
            // and tax is 23 - 1 = 22.
            const Money n = s * (m(r.na) + m(r.nb)), v = s * m(r.va), v0 = s * m(r.v0), n0 = s * m(r.n0);
            // Added before the code is looked at, so the row with code 5 still counts: 1.00 + 0.50
            // + 0.30 = 1.80.
            e.zv_in_ue_niep += v0;
            Money *nn[] = {&e.zn_in_ue_op, &e.zn_in_ue_opizw, &e.zn_in_ue_zw};
            Money *vv[] = {&e.zv_in_ue_op, &e.zv_in_ue_kwota, &e.zv_in_ue_zw};
            if (r.odl >= 1 && r.odl <= 3)
                *nn[r.odl - 1] += n - n0, *vv[r.odl - 1] += v - v0;
            if (s < 0)
                rk[16] = rk[16] || !n.isZero() || !(v - v0).isZero();
            // Only output amounts wait for the obligation date; the input side above has already
            // taken the row.
            if (!r.pozniej) {
                e.nwnt += s * m(r.na), e.vwnt += s * m(r.va), e.nit += s * m(r.nb);
                if (s < 0)
                    rk[11] = rk[11] || !m(r.na).isZero() || !m(r.va).isZero();
            }
        }
        const WynikRejestrow w = wylicz(wersja);
        const KwotyV7 &g = w.kwoty;
        const std::pair<Money, Money> pary[] = {
            {g.na, e.na}, {g.va, e.va}, {g.nptk, e.nptk}, {g.n0, e.n0}, {g.nnp, e.nnp}, {g.a100, e.a100},
            {g.a129, e.a129}, {g.zn_tow_handl, e.zn_tow_handl}, {g.zv_tow_handl, e.zv_tow_handl},
            {g.zv_zd_tow_handl, e.zv_zd_tow_handl}, {g.zv_zd4_tow_handl, e.zv_zd4_tow_handl},
            {g.zn_in_op, e.zn_in_op}, {g.zn_in_opizw, e.zn_in_opizw}, {g.zn_in_zw, e.zn_in_zw},
            {g.zv_in_op, e.zv_in_op}, {g.zv_in_kwota, e.zv_in_kwota}, {g.zv_in_zw, e.zv_in_zw},
            {g.zn_st_op, e.zn_st_op}, {g.zv_st_op, e.zv_st_op}, {g.zv_zd_in_op, e.zv_zd_in_op},
            {g.zv_zd4_in_kwota, e.zv_zd4_in_kwota}, {g.zv_in_ue_niep, e.zv_in_ue_niep},
            {g.zn_in_ue_op, e.zn_in_ue_op}, {g.zn_in_ue_opizw, e.zn_in_ue_opizw}, {g.zn_in_ue_zw, e.zn_in_ue_zw},
            {g.zv_in_ue_op, e.zv_in_ue_op}, {g.zv_in_ue_kwota, e.zv_in_ue_kwota}, {g.zv_in_ue_zw, e.zv_in_ue_zw},
            {g.nwnt, e.nwnt}, {g.vwnt, e.vwnt}, {g.nit, e.nit}};
        // The printed index is the position in pary, which is how to find the field that failed.
        for (size_t i = 0; i < std::size(pary); ++i)
            EXPECT_EQ(pary[i].first, pary[i].second) << "amount " << i;
        EXPECT_EQ(g.j_mpp, jmpp);
        // Only these five marks are recalculated above, so the others are not compared.
        for (const int i : {1, 2, 7, 11, 16})
            EXPECT_EQ(w.rk[size_t(i)], rk[size_t(i)]) << "*RK " << i;
        // Fatal on a difference, because the loop below indexes both lists; it also expects the
        // entries in the order of the sales table.
        ASSERT_EQ(w.zd.size(), zd.size());
        for (size_t i = 0; i < zd.size(); ++i)
            EXPECT_EQ(w.zd[i].dokument, zd[i]);
        // 9 + 13 + 6 = 28 rows under both versions: rows that add nothing, such as code 9 or a
        // skipped fp sale, are still counted as taken.
        EXPECT_EQ(w.wierszy, std::size(sprzedaz) + std::size(koszty) + std::size(transakcje));
    }
}

TEST_F(RejestryV7, PustyOkresDajeZera)
{
    // No row has been inserted, so the result must be complete and empty: no entries and no marks
    // left on by default.
    const WynikRejestrow w = wylicz(22);
    EXPECT_EQ(w.wierszy, 0u);
    EXPECT_TRUE(w.zd.empty());
    for (bool r : w.rk)
        EXPECT_FALSE(r);
}

} // namespace
} // namespace vimo::vat7
