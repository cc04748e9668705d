// The data module's routines that the entry forms use before a posting.
#include "baza_firmy.h"

using namespace vimo;
using vimo::testy::BazaFirmyTest;

namespace {

class DaneModuluTest : public BazaFirmyTest
{
protected:
    // `coto` 99 is the row the posting check accepts as the opening stock-taking; the July row
    // below passes 98 instead and counts as a later entry.
    void rem(TDate data, int coto = 99)
    {
        f.execute("INSERT INTO kpr (id, data_kpr, nr_kpr, coto, zakup, skasowany) VALUES (0, :d, :k, :c, 10, 'N')",
                  {{"d", db::Date::fromDayNumber(data.dayNumber())}, {"k", ksiega.id_ks}, {"c", coto}});
    }
    int pytania = 0;
    QString tytul;
    // The dialogs answer `zgoda` to a question, count it and keep its text. The callback holds
    // `this`, so the result must not outlive the fixture.
    Tdm::DialogiKsiegowania dialogi(bool zgoda)
    {
        Tdm::DialogiKsiegowania d;
        d.potwierdz = [this, zgoda](const QString &t, TColor) {
            ++pytania;
            tytul = t;
            return zgoda;
        };
        return d;
    }
};

TEST_F(DaneModuluTest, PostingMonthNeedsTheOpeningStockTakingAndGivesTheLowestDay)
{
    // Work period May 2024.
    rmozna_ksiegowac w = dm.czy_mozna_kiegowac(f, false, ksiega, dialogi(true));
    // The dialogs would agree, yet without an opening row the check refuses with a message box.
    EXPECT_FALSE(w.ok);
    ASSERT_EQ(okna.boxy.size(), 1);
    EXPECT_EQ(okna.boxy[0], QStringLiteral("UWAGA|Brak remanentu|Najpierw zaksięguj remanent"));

    // The row of 6 May falls in the work month, so its day becomes `minday`, and with nothing
    // posted later no question is asked.
    rem(d(2024, 5, 6));
    w = dm.czy_mozna_kiegowac(f, false, ksiega, dialogi(true));
    EXPECT_TRUE(w.ok);
    EXPECT_EQ(w.minday, 6);
    EXPECT_EQ(pytania, 0);

    // A later entry asks; refusing stops the posting.
    rem(d(2024, 7, 15), 98);
    w = dm.czy_mozna_kiegowac(f, false, ksiega, dialogi(false));
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(tytul, QStringLiteral("UWAGA: są księgowania w następnych miesiącach"));
    w = dm.czy_mozna_kiegowac(f, false, ksiega, dialogi(true));
    EXPECT_TRUE(w.ok);
}

TEST_F(DaneModuluTest, AnOpeningStockTakingAfterTheWorkMonthRefusesAndAMissingOneIsOffered)
{
    rmozna_ksiegowac w;
    Tdm::DialogiKsiegowania dlg;
    dlg.potwierdz = [](const QString &, TColor) { return true; };
    dlg.dopisz_remanent = [] { return std::optional<std::pair<int, TDate>>({77, TDate::fromYmd(2024, 5, 2)}); };
    // With `true` as the second argument the check calls `dopisz_remanent` instead of only
    // warning. The result is still not ok, but `id_rem` carries the id the callback returned, 77.
    w = dm.czy_mozna_kiegowac(f, true, ksiega, dlg);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.id_rem, 77);

    // The callback above wrote no row, so this one of 1 June is the only stock-taking, and it lies
    // after the May work period.
    rem(d(2024, 6, 1));
    w = dm.czy_mozna_kiegowac(f, true, ksiega, dlg);
    EXPECT_FALSE(w.ok);
    ASSERT_FALSE(okna.boxy.isEmpty());
    EXPECT_EQ(okna.boxy.last(), QStringLiteral("UWAGA|Nie można księgować w bieżącym miesiącu|"
                                               "Data remanentu otwierającego (01.06.2024) jest późniejsza."));
}

TEST_F(DaneModuluTest, DeductionStructureOnlyWhenThePeriodDeductedByStructure)
{
    // An empty register gives the full 100.
    EXPECT_EQ(Tdm::stru_kosztow(f, 2024, 1, 3), 100);
    // Last year's sales: 80 taxed, 20 exempt, so a structure of 80 %.
    f.execute("INSERT INTO rej (id, typ_rej, war_rej, data_rej, netto_a, netto_b, netto_c, netto_V0, netto_Vzw,"
              " netto_Vptk, netto_VwUE, netto_Vexp, netto_Vpjn, skasowany, uwagi)"
              " VALUES (0, 'S', 0, '2023-06-01', 80, 0, 0, 0, 20, 0, 0, 0, 0, 'N', '')");
    // This cost row lies in the asked months but has `odl_vat` 1, so last year's structure is not
    // applied.
    f.execute("INSERT INTO rej (id, typ_rej, war_rej, data_rej, vat_koszt, odl_vat, skasowany)"
              " VALUES (0, 'K', 0, '2024-02-10', 23, 1, 'N')");
    EXPECT_EQ(Tdm::stru_kosztow(f, 2024, 1, 3), 100);
    // Posted rows carry no empty amounts.
    f.execute("INSERT INTO rej (id, typ_rej, war_rej, data_rej, vat_a, vat_b, vat_c, vat_d, vat_e, vat_V0, odl_vat,"
              " skasowany) VALUES (0, 'T', 0, '2024-03-10', 23, 0, 0, 0, 0, 0, 2, 'N')");
    // The March row has `odl_vat` 2, so the structure counts: 80 / (80 + 20) gives 80.
    EXPECT_EQ(Tdm::stru_kosztow(f, 2024, 1, 3), 80);
    // April holds no row with `odl_vat` 2, so the result falls back to 100.
    EXPECT_EQ(Tdm::stru_kosztow(f, 2024, 4, 4), 100);
}

TEST_F(DaneModuluTest, ContractorRecordComesFromItsRow)
{
    f.execute("INSERT INTO kontrahenci (id, logo, nazwa, adres, nip, opis, def_nr, tel1, nazwa_pelna, g_tp, g_mk,"
              " skasowany) VALUES (0, 'KUP', 'Kupiec', 'Łódź', '7250000000', 'TOWARY', 'FV/', '123', 'Kupiec pełny',"
              " 1, 0, 'N')");
    const db::QueryResult r = f.query("SELECT * FROM kontrahenci");
    const rkontr k = Tdm::podstaw_dane_kontrahenta(r, 0);
    // The row was inserted with id 0, so a positive id shows that the database assigned its own.
    EXPECT_GT(k.id, 0);
    EXPECT_EQ(k.logo, QStringLiteral("KUP"));
    EXPECT_EQ(k.adres, QStringLiteral("Łódź"));
    EXPECT_EQ(k.nr_dok, QStringLiteral("FV/"));
    EXPECT_EQ(k.tel, QStringLiteral("123"));
    EXPECT_EQ(k.nazwa_plus, QStringLiteral("Kupiec pełny"));
    EXPECT_EQ(k.tp, 1);
    EXPECT_EQ(k.mk, 0);
    EXPECT_FALSE(k.wskazano);
}

} // namespace
