/*
 * Builds small sets of register rows in the fixture's database, runs ewidencjaV7 over one month
 * and compares the resulting text, row counts and sums with values worked out by hand. Most tests
 * go through buduj, which also completes the built part to a whole file, validates it against the
 * schema of its form and reads it back through that form's bindings. The tests run with years up
 * to 2021 for version 1 and 2022 for version 2, and often reuse their rows by moving data_rej to
 * the other year. Rows persist in the table within a test, so the order of inserts, updates and
 * builds matters.
 */
#include "ewidencja_v7.h"
#include "jpk_testowe.h"

#include <Schemat_JPK_V7K1_v10.h>
#include <Schemat_JPK_V7K2_v10B.h>
#include <Schemat_JPK_V7M1_v10.h>
#include <Schemat_JPK_V7M2_v10B.h>

#include <globalne_testowe.h>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::jpk;
using namespace vimo::jpk::testy;

namespace {

// Keeps the build and its checks in one place, so that a test states only its rows and the
// expected text. The checks use EXPECT, so a failure there is recorded and the test carries on.
class EwidencjaV7 : public BazaJpk
{
protected:
    // Overwrites o.wersja and o.nip whatever the caller set, so the version has to be passed as an
    // argument. Pass sprawdz as false where the result cannot satisfy the schema, or where the
    // test validates a changed file itself.
    DokumentJpk buduj(int rok, int mc, int wersja = 2, OpcjeEwidencjiV7 o = {}, bool sprawdz = true)
    {
        o.wersja = wersja;
        // Given with dashes on purpose: the header test expects the digits alone, 5260250274.
        o.nip = QStringLiteral("526-025-02-74");
        DokumentJpk d = ewidencjaV7(f, rok, mc, o);
        if (sprawdz)
            sprawdzPlik(d, wersja, o.podatnik_kwartalny);
        return d;
    }

    // The file validates once completed, and its rows read back through the
    // bindings add up to the control sums written.
    template<class Unit>
    void czytajZPowrotem(const std::string &xml, const DokumentJpk &d, Unit)
    {
        // The sums are recomputed from the parsed rows, not taken from the builder, so an amount
        // written to the wrong element or with the wrong sign shows up as a difference.
        auto doc = wczytaj(xml);
        auto ew = Unit::GetJPK(*doc).Ewidencja();
        // Both arguments are evaluated before the call, so this alone does not stop a missing
        // element from being read; the conditional inside VIMO_R does that. A missing element
        // counts as zero.
        auto k = [](auto has, auto get) { return has ? kwota(get) : Money(); };
        Money nalezny;
        auto sw = ew.SprzedazWiersz();
        for (int i = 0; i < sw.Count(); ++i) {
            // An FP row is skipped for the tax sum only; the row count compared further down still
            // includes it.
            auto w = sw.Items(i);
            if (w.HasTypDokumentu() && w.TypDokumentu() == "FP")
                continue;
// Pastes the element's name into both the Has test and the getter, and relies on the loop variable
// being called w. Both loops use it, so it is undefined only after the purchase loop.
#define VIMO_R(N) k(w.Has##N(), w.Has##N() ? w.N() : std::string())
            // K_35 and K_36 reduce the tax due, so they are subtracted. A row with K_35 of 5 and
            // nothing else adds -5.
            nalezny += VIMO_R(K_16) + VIMO_R(K_18) + VIMO_R(K_20) + VIMO_R(K_24) + VIMO_R(K_26) + VIMO_R(K_28) +
                       VIMO_R(K_30) + VIMO_R(K_32) + VIMO_R(K_33) + VIMO_R(K_34) - VIMO_R(K_35) - VIMO_R(K_36);
        }
        Money naliczony;
        auto zw = ew.ZakupWiersz();
        for (int i = 0; i < zw.Count(); ++i) {
            auto w = zw.Items(i);
            // Only the tax elements are added. The bases K_40 and K_42 stay out, since the control
            // sum holds tax alone.
            naliczony += VIMO_R(K_41) + VIMO_R(K_43) + VIMO_R(K_44) + VIMO_R(K_45) + VIMO_R(K_46) + VIMO_R(K_47);
#undef VIMO_R
        }
        // Three values have to agree for each list: the sum of the rows, the control element in
        // the file and the sum returned in DokumentJpk. Comparing only two of them would let the
        // third drift unnoticed.
        EXPECT_EQ(kwota(ew.SprzedazCtrl().PodatekNalezny()), nalezny);
        EXPECT_EQ(kwota(ew.ZakupCtrl().PodatekNaliczony()), naliczony);
        EXPECT_EQ(nalezny, d.sumaSprzedazy);
        EXPECT_EQ(naliczony, d.sumaZakupu);
        EXPECT_EQ(static_cast<int>(ew.SprzedazCtrl().LiczbaWierszySprzedazy()), sw.Count());
        EXPECT_EQ(static_cast<int>(ew.ZakupCtrl().LiczbaWierszyZakupow()), zw.Count());
    }

    // Checks the line layout first, since that needs no schema, then validates and reads back with
    // the bindings of the same form. The version and the payer's kind must match those used for
    // the build, or the wrong schema is applied.
    void sprawdzPlik(const DokumentJpk &d, int wersja, bool kwartalny)
    {
        const std::string xml = d.tekst();
        // The sending step copies these lines as they are.
        EXPECT_NE(xml.find("\r\n  <Ewidencja>\r\n"), std::string::npos) << xml;
        // The match includes the CR LF ends and the two-space indent, so a change to the
        // document's indentation or line ends fails here even though the XML would still mean the
        // same.
        EXPECT_NE(xml.find("\r\n  </Ewidencja>\r\n"), std::string::npos) << xml;
        const char *schemat = wersja == 1 ? (kwartalny ? Schemat_JPK_V7K1_v10::unitInfo.schema
                                                       : Schemat_JPK_V7M1_v10::unitInfo.schema)
                                          : (kwartalny ? Schemat_JPK_V7K2_v10B::unitInfo.schema
                                                       : Schemat_JPK_V7M2_v10B::unitInfo.schema);
        // Without the schema at hand the check ends here, and the read-back is left out with it;
        // the line checks above have already run.
        if (!schematJest(schemat))
            return;
        // ewidencjaV7 gives only part of what the schema asks for, so the rest is filled in before
        // validating. An empty answer from bladSchematu means that the file passed.
        const std::string caly = calyPlikV7(xml);
        EXPECT_EQ(bladSchematu(caly, schemat), "") << caly;
        if (wersja == 1 && kwartalny)
            czytajZPowrotem(xml, d, Schemat_JPK_V7K1_v10_unit{});
        else if (wersja == 1)
            czytajZPowrotem(xml, d, Schemat_JPK_V7M1_v10_unit{});
        else if (kwartalny)
            czytajZPowrotem(xml, d, Schemat_JPK_V7K2_v10B_unit{});
        else
            czytajZPowrotem(xml, d, Schemat_JPK_V7M2_v10B_unit{});
    }

    // A type to hand to czytajZPowrotem, which deduces Unit from its unnamed last argument and
    // reaches the form's bindings through Unit::GetJPK. A new form needs such a type and a branch
    // in sprawdzPlik. The member functions above may use these types because class member bodies
    // are compiled with the whole class known.
    struct Schemat_JPK_V7M1_v10_unit
    {
        static auto GetJPK(xb::XmlDocument &d) { return Schemat_JPK_V7M1_v10::GetJPK(d); }
    };
    struct Schemat_JPK_V7K1_v10_unit
    {
        static auto GetJPK(xb::XmlDocument &d) { return Schemat_JPK_V7K1_v10::GetJPK(d); }
    };
    struct Schemat_JPK_V7M2_v10B_unit
    {
        static auto GetJPK(xb::XmlDocument &d) { return Schemat_JPK_V7M2_v10B::GetJPK(d); }
    };
    struct Schemat_JPK_V7K2_v10B_unit
    {
        static auto GetJPK(xb::XmlDocument &d) { return Schemat_JPK_V7K2_v10B::GetJPK(d); }
    };
};

} // namespace

// With no rows the control elements must still be present and hold 0, while no row element is
// written. This differs from JPK_VAT, where an empty list gets a row of zeros.
TEST_F(EwidencjaV7, AnEmptyMonthGivesZeroControlsAndNoRows)
{
    for (int wersja : {1, 2}) {
        const DokumentJpk d = buduj(wersja == 1 ? 2021 : 2022, 3, wersja);
        const std::string xml = d.tekst();
        EXPECT_NE(xml.find(znacznik("LiczbaWierszySprzedazy", "0")), std::string::npos) << xml;
        EXPECT_NE(xml.find(znacznik("PodatekNalezny", "0")), std::string::npos);
        EXPECT_NE(xml.find(znacznik("LiczbaWierszyZakupow", "0")), std::string::npos);
        EXPECT_NE(xml.find(znacznik("PodatekNaliczony", "0")), std::string::npos);
        EXPECT_EQ(xml.find("SprzedazWiersz"), std::string::npos);
        EXPECT_EQ(xml.find("ZakupWiersz"), std::string::npos);
        EXPECT_NE(xml.find(wersja == 1 ? "kodSystemowy=\"JPK_V7M (1)\"" : "kodSystemowy=\"JPK_V7M (2)\""),
                  std::string::npos);
        EXPECT_NE(xml.find("VIMO-QX_VZ (v."), std::string::npos);
        // The system name also carries the period, from the first to the last day of the month,
        // and the NIP reduced to digits. For version 2 the text ends with "2022-03-01 -
        // 2022-03-31. NIP:5260250274".
        EXPECT_NE(xml.find(") 20" + std::string(wersja == 1 ? "21" : "22") + "-03-01 - 20" +
                           (wersja == 1 ? "21" : "22") + "-03-31. NIP:5260250274</NazwaSystemu>"),
                  std::string::npos) << xml;
    }
}

// One row of register T yields a purchase in the month of data_rej and a sale in the month of
// data_rej_2. Here March gets the purchase with tax of 23, and April the sale with K_23 of 100 and
// K_24 of 23.
TEST_F(EwidencjaV7, OtherTransactionsSplitBetweenRegisterAndObligationMonth)
{
    wstawRej(f, 1, "T", dzienDb(2022, 3, 20),
             {{"data_rej_2", dzienDb(2022, 4, 5)}, {"netto_a", Money::fromUnits(100)},
              {"vat_a", Money::fromUnits(23)}, {"odl_vat", 1}, {"dowod", "WNT/1"}, {"gtu_06", 1}});
    const DokumentJpk marzec = buduj(2022, 3);
    // Each month is built from the same unchanged row. Checking both counts in both months catches
    // a row written twice as well as one lost.
    EXPECT_EQ(marzec.wierszeSprzedazy, 0);
    EXPECT_EQ(marzec.wierszeZakupu, 1);
    EXPECT_EQ(marzec.sumaZakupu, Money::fromUnits(23));
    const DokumentJpk kwiecien = buduj(2022, 4);
    EXPECT_EQ(kwiecien.wierszeSprzedazy, 1);
    EXPECT_EQ(kwiecien.wierszeZakupu, 0);
    const std::string xml = kwiecien.tekst();
    EXPECT_NE(xml.find(znacznik("K_23", "100") + "\r\n      " + znacznik("K_24", "23")), std::string::npos) << xml;
    // The other transactions carry no sales markers.
    EXPECT_EQ(xml.find("GTU_06"), std::string::npos);
}

// Letters in front are split off as the country only in some cases: "de" becomes DE, PL is dropped
// without a country element, and US stays part of the number. An empty number is written as BRAK.
TEST_F(EwidencjaV7, TaxNumbersSplitIntoCountryAndNumber)
{
    const struct { const char *nip; const char *kraj; const char *numer; } przypadki[] = {
        {"de 123-456 789", "DE", "123456789"},
        {"PL5260250274", nullptr, "5260250274"},
        {"US-99", nullptr, "US99"},
        {"", nullptr, "BRAK"},
    };
    int id = 1;
    for (const auto &p : przypadki) {
        // The earlier row has to go: a KodKrajuNadaniaTIN left from the DE case would break the
        // later cases that expect none.
        f.execute("DELETE FROM rej");
        wstawRej(f, id++, "S", dzienDb(2022, 5, 10),
                 {{"nip", p.nip}, {"netto_a", Money::fromUnits(10)}, {"vat_a", Money::fromRaw(23000)}});
        const std::string xml = buduj(2022, 5).tekst();
        EXPECT_NE(xml.find(znacznik("NrKontrahenta", p.numer)), std::string::npos) << p.nip << "\n" << xml;
        if (p.kraj)
            EXPECT_NE(xml.find(znacznik("KodKrajuNadaniaTIN", p.kraj)), std::string::npos) << p.nip;
        else
            EXPECT_EQ(xml.find("KodKrajuNadaniaTIN"), std::string::npos) << p.nip;
    }
}

TEST_F(EwidencjaV7, DocumentTypeAndMarkersOfASale)
{
    // Has both ro and fp set and is expected to come out as RO, so its tax of 23 counts in the
    // sum. The FP in the file comes from the second row alone.
    wstawRej(f, 1, "S", dzienDb(2022, 6, 1),
             {{"ro", 1}, {"fp", 1}, {"netto_a", Money::fromUnits(100)}, {"vat_a", Money::fromUnits(23)}});
    wstawRej(f, 2, "S", dzienDb(2022, 6, 2),
             {{"fp", 1}, {"netto_a", Money::fromUnits(200)}, {"vat_a", Money::fromUnits(46)}});
    wstawRej(f, 3, "S", dzienDb(2022, 6, 3),
             {{"gtu_06", 1}, {"tp", 1}, {"sw", 1}, {"j_mpp", 1}, {"wsto_ee", 1},
              {"netto_b", Money::fromUnits(50)}, {"vat_b", Money::fromUnits(4)}});
    const DokumentJpk d2 = buduj(2022, 6);
    const std::string xml = d2.tekst();
    EXPECT_NE(xml.find(znacznik("TypDokumentu", "RO")), std::string::npos) << xml;
    EXPECT_NE(xml.find(znacznik("TypDokumentu", "FP")), std::string::npos);
    // An FP document is written with its amounts but counts in no sum.
    EXPECT_NE(xml.find(znacznik("K_20", "46")), std::string::npos);
    // 23 from the RO row and 4 from the third; the 46 of the FP row is in K_20 but not here.
    EXPECT_EQ(d2.sumaSprzedazy, Money::fromUnits(23 + 4));
    // Version 2 keeps the GTU, TP and WSTO_EE markers but has no SW or MPP, although the row has
    // sw and j_mpp set.
    EXPECT_NE(xml.find(znacznik("GTU_06", "1")), std::string::npos);
    EXPECT_NE(xml.find(znacznik("TP", "1")), std::string::npos);
    EXPECT_NE(xml.find(znacznik("WSTO_EE", "1")), std::string::npos);
    EXPECT_EQ(xml.find("<SW>"), std::string::npos);
    EXPECT_EQ(xml.find("<MPP>"), std::string::npos);

    // Built before the dates are moved, to show that June 2021 does not pick up rows of June 2022.
    const std::string xml1 = buduj(2021, 6, 1).tekst();
    EXPECT_EQ(xml1.find("SprzedazWiersz"), std::string::npos);
    // Moves all three rows to one day, so the same flags can be read in version 1: SW and MPP
    // appear and WSTO_EE is gone.
    f.execute("UPDATE rej SET data_rej = '2021-06-03'");
    const std::string v1 = buduj(2021, 6, 1).tekst();
    EXPECT_NE(v1.find(znacznik("SW", "1")), std::string::npos) << v1;
    EXPECT_NE(v1.find(znacznik("MPP", "1")), std::string::npos);
    EXPECT_EQ(v1.find("WSTO_EE"), std::string::npos);
}

TEST_F(EwidencjaV7, AZeroInvoiceIsLeftOutOfTheSecondFormOnly)
{
    // No amount is given, so this is the row that version 1 writes and version 2 leaves out.
    wstawRej(f, 1, "S", dzienDb(2021, 12, 1), {{"dowod", "FV/ANUL"}});
    // A NULL in one summed column hides no real sale.
    wstawRej(f, 2, "S", dzienDb(2021, 12, 2),
             {{"dowod", "FV/2"}, {"netto_vzw", db::Null{}}, {"netto_a", Money::fromUnits(100)},
              {"vat_a", Money::fromUnits(23)}});
    // Net and tax are zero, yet the margin of 7 must keep the row in version 2. A test for zero
    // that looked only at the net and tax columns would lose it.
    wstawRej(f, 3, "S", dzienDb(2021, 12, 3),
             {{"dowod", "FV/MARZA"}, {"netto_a", Money()}, {"vat_a", Money()}, {"sp_vat_marza", Money::fromUnits(7)}});
    const DokumentJpk d1 = buduj(2021, 12, 1);
    EXPECT_EQ(d1.wierszeSprzedazy, 3);
    EXPECT_NE(d1.tekst().find("FV/ANUL"), std::string::npos);
    // Shifts each row by a year to rebuild the same data in version 2. The count falls from 3 to
    // 2, and the sum is 23, because the margin amount is not tax due.
    f.execute("UPDATE rej SET data_rej = DATEADD(1 YEAR TO data_rej)");
    const DokumentJpk d2 = buduj(2022, 12);
    EXPECT_EQ(d2.wierszeSprzedazy, 2);
    EXPECT_EQ(d2.tekst().find("FV/ANUL"), std::string::npos);
    EXPECT_NE(d2.tekst().find(znacznik("SprzedazVAT_Marza", "7")), std::string::npos);
    EXPECT_EQ(d2.sumaSprzedazy, Money::fromUnits(23));
}

// Each kind of sale writes its own amounts. The parts "of which" (K_12 of
// the sales outside the country, K_14 of the 0 % domestic sales) are written
// only when they hold an amount; a base and its tax go together, a tax of 0
// included.
TEST_F(EwidencjaV7, EachKindOfSaleWritesItsAmountsAndThePartsOfWhichOnlyWhenHeld)
{
    const Money sto = Money::fromUnits(100);
    // The last field is the full sequence of K_ elements expected for the row, in order, so an
    // additional element fails the test as much as a missing one.
    struct Sprzedaz { const char *dowod; Kolumny kolumny; const char *kwoty; };
    // Money keeps four decimal places, so fromRaw(100) is 0.01: a base of one grosz has a tax of
    // 0, and K_18 must still be written. In the last entry war_rej 2 turns 50 into -50, in K_11
    // and in its part K_12 alike.
    const Sprzedaz tabela[] = {
        {"ZW", {{"netto_vzw", Money::fromUnits(40)}}, "<K_10>40</K_10>"},
        {"POZA", {{"netto_vptk", Money::fromUnits(50)}}, "<K_11>50</K_11>"},
        {"POZA-100", {{"netto_vptk", Money::fromUnits(50)}, {"art100", "T"}}, "<K_11>50</K_11><K_12>50</K_12>"},
        {"ZERO", {{"netto_v0", Money::fromUnits(300)}}, "<K_13>300</K_13>"},
        {"ZERO-129", {{"netto_v0", Money::fromUnits(300)}, {"art129", "T"}}, "<K_13>300</K_13><K_14>300</K_14>"},
        {"OSIEM-ZERO", {{"netto_b", Money::fromRaw(100)}, {"vat_b", Money()}}, "<K_17>0.01</K_17><K_18>0</K_18>"},
        {"PIEC", {{"netto_c", sto}, {"vat_c", Money::fromUnits(5)}}, "<K_15>100</K_15><K_16>5</K_16>"},
        {"DWADZIESCIA-TRZY", {{"netto_a", sto}, {"vat_a", Money::fromUnits(23)}}, "<K_19>100</K_19><K_20>23</K_20>"},
        {"WDT", {{"netto_vwue", Money::fromUnits(70)}}, "<K_21>70</K_21>"},
        {"EKSPORT", {{"netto_vexp", Money::fromUnits(80)}}, "<K_22>80</K_22>"},
        {"KOREKTA-POZA", {{"war_rej", 2}, {"netto_vptk", Money::fromUnits(50)}, {"art100", "T"}},
         "<K_11>-50</K_11><K_12>-50</K_12>"},
    };
    for (int wersja : {1, 2}) {
        SCOPED_TRACE(wersja);
        f.execute("DELETE FROM rej");
        const int rok = wersja == 1 ? 2021 : 2022;
        int id = 0;
        for (const Sprzedaz &s : tabela) {
            // Copied because the document number is added to it; the table itself is used again
            // for the other version.
            Kolumny k = s.kolumny;
            k.push_back({"dowod", s.dowod});
            wstawRej(f, ++id, "S", dzienDb(rok, 8, 2), k);
        }
        const std::string xml = buduj(rok, 8, wersja).tekst();
        for (const Sprzedaz &s : tabela) {
            // The number finds the row whatever order the builder writes them in. The amounts come
            // after DowodSprzedazy in the row, so searching from here misses none.
            const size_t od = xml.find(znacznik("DowodSprzedazy", s.dowod));
            ASSERT_NE(od, std::string::npos) << s.dowod << "\n" << xml;
            const size_t koniec = xml.find("</SprzedazWiersz>", od);
            // The row's amounts in order, without the line breaks.
            std::string kwoty;
            // "<K_" matches no closing tag and no KorektaPodstawyOpodt. When no further amount
            // exists, find returns npos, which is larger than any position and ends the loop.
            for (size_t k = xml.find("<K_", od); k < koniec; k = xml.find("<K_", k + 1))
                kwoty += xml.substr(k, xml.find("\r\n", k) - k);
            EXPECT_EQ(kwoty, s.kwoty) << s.dowod;
        }
    }
}

// The tax is 10.01 and 73 % of it is 7.3073, written as 7.31. The control sum has to add the
// rounded row amounts, not round a total of its own.
TEST_F(EwidencjaV7, ProportionRoundedOnceSoTheControlSumMatchesTheRows)
{
    wstawRej(f, 1, "K", dzienDb(2022, 2, 1),
             {{"odl_vat", 2}, {"vat_koszt", Money::fromRaw(100100)}, {"netto_koszt", Money::fromUnits(100)}});
    // The same amounts in a correcting register: the tax goes to K_46 as -7.31 instead of K_43,
    // and the two rows cancel to exactly 0.
    wstawRej(f, 2, "K", dzienDb(2022, 2, 2),
             {{"war_rej", 2}, {"odl_vat", 2}, {"vat_koszt", Money::fromRaw(100100)},
              {"netto_koszt", Money::fromUnits(100)}});
    OpcjeEwidencjiV7 o;
    o.proc_stru = 73;
    const DokumentJpk d = buduj(2022, 2, 2, o);
    const std::string xml = d.tekst();
    EXPECT_NE(xml.find(znacznik("K_42", "100") + "\r\n      " + znacznik("K_43", "7.31")), std::string::npos) << xml;
    EXPECT_NE(xml.find(znacznik("K_46", "-7.31")), std::string::npos);
    EXPECT_EQ(d.sumaZakupu, Money());
    EXPECT_NE(xml.find(znacznik("PodatekNaliczony", "0")), std::string::npos);
    // With tez_netto the base takes the proportion too, so K_42 falls from 100 to 73; without it
    // the base stays whole.
    o.tez_netto = true;
    EXPECT_NE(buduj(2022, 2, 2, o).tekst().find(znacznik("K_42", "73")), std::string::npos);
}

// The sign of the correction picks the date: a negative one carries TerminPlatnosci from zd_term,
// a positive one DataZaplaty from zd_zdnia. The sign is taken after war_rej has been applied.
TEST_F(EwidencjaV7, BadDebtCorrectionCarriesItsDate)
{
    // Both dates are filled in, but the amounts are negative, so only zd_term may be written. The
    // later search for 2022-03-15 proves that the other one stayed out.
    wstawRej(f, 1, "S", dzienDb(2022, 4, 1),
             {{"kor", 1}, {"netto_a", Money::fromUnits(-100)}, {"vat_a", Money::fromUnits(-23)},
              {"zd_term", dzienDb(2022, 3, 10)}, {"zd_zdnia", dzienDb(2022, 3, 15)}});
    wstawRej(f, 2, "S", dzienDb(2022, 4, 2),
             {{"kor", 1}, {"netto_a", Money::fromUnits(100)}, {"vat_a", Money::fromUnits(23)},
              {"zd_zdnia", dzienDb(2022, 5, 2)}});
    // A correcting register's positive VAT counts as negative.
    wstawRej(f, 3, "S", dzienDb(2022, 4, 3),
             {{"kor", 1}, {"war_rej", 2}, {"netto_a", Money::fromUnits(100)}, {"vat_a", Money::fromUnits(23)},
              {"zd_term", dzienDb(2022, 1, 31)}, {"dowod", "KOR/3"}});
    const std::string xml = buduj(2022, 4).tekst();
    EXPECT_NE(xml.find(znacznik("DowodSprzedazy", "KOR/3") + "\r\n      " + znacznik("DataWystawienia", "2022-04-03") +
                       "\r\n      " + znacznik("KorektaPodstawyOpodt", "1") + "\r\n      " +
                       znacznik("TerminPlatnosci", "2022-01-31")),
              std::string::npos) << xml;
    EXPECT_NE(xml.find(znacznik("KorektaPodstawyOpodt", "1") + "\r\n      " + znacznik("TerminPlatnosci", "2022-03-10") +
                       "\r\n      " + znacznik("K_19", "-100")),
              std::string::npos) << xml;
    EXPECT_NE(xml.find(znacznik("KorektaPodstawyOpodt", "1") + "\r\n      " + znacznik("DataZaplaty", "2022-05-02")),
              std::string::npos);
    EXPECT_EQ(xml.find("2022-03-15"), std::string::npos);
    // Without the date that applies neither is written (the schema then
    // refuses the file: the row lacks its date).
    f.execute("UPDATE rej SET zd_term = NULL WHERE id = 3");
    // Schema checking is off for this build. K_19 directly after the marker can only be row 3,
    // since row 1 still has its payment term between the two.
    const std::string bez = buduj(2022, 4, 2, {}, false).tekst();
    EXPECT_NE(bez.find(znacznik("KorektaPodstawyOpodt", "1") + "\r\n      " + znacznik("K_19", "-100")), std::string::npos)
        << bez;
}

// The quarterly option changes the form's code and schema, while the rows still cover the single
// month asked for. The marker MPP on a purchase again belongs to version 1 only.
TEST_F(EwidencjaV7, AQuarterlyPayersFileIsItsOwnForm)
{
    wstawRej(f, 1, "Z", dzienDb(2022, 9, 1),
             {{"netto_a", Money::fromUnits(100)}, {"vat_a", Money::fromUnits(23)}, {"j_mpp", 1}, {"mk", 1},
              {"data_zaku", dzienDb(2022, 8, 30)}, {"data_wply", dzienDb(2022, 9, 1)}});
    OpcjeEwidencjiV7 o;
    o.podatnik_kwartalny = true;
    const std::string xml = buduj(2022, 9, 2, o).tekst();
    EXPECT_NE(xml.find("kodSystemowy=\"JPK_V7K (2)\""), std::string::npos);
    EXPECT_NE(xml.find(znacznik("DokumentZakupu", "MK")), std::string::npos);
    EXPECT_EQ(xml.find("<MPP>"), std::string::npos);
    EXPECT_NE(xml.find(znacznik("DataWplywu", "2022-09-01")), std::string::npos);
    // Only data_rej moves to 2021, as it decides the month that the row falls in; the other dates
    // keep their 2022 values.
    f.execute("UPDATE rej SET data_rej = '2021-09-01'");
    const std::string v1 = buduj(2021, 9, 1, o).tekst();
    EXPECT_NE(v1.find("kodSystemowy=\"JPK_V7K (1)\" wersjaSchemy=\"1-2E\""), std::string::npos) << v1;
    EXPECT_NE(v1.find(znacznik("MPP", "1")), std::string::npos);
}

// A natural person's subject carries the "etd" prefix of the file's root:
// the whole file validates only when that prefix names the shared types the
// form's own schema imports.
TEST_F(EwidencjaV7, ANaturalPersonsPrefixedSubjectValidatesInEveryForm)
{
    wstawRej(f, 1, "S", dzienDb(2021, 5, 10), {{"netto_a", Money::fromUnits(100)}, {"vat_a", Money::fromUnits(23)}});
    const std::string fizyczna = "<Podmiot1 rola=\"Podatnik\"><OsobaFizyczna><etd:NIP>5260250274</etd:NIP>"
                                 "<etd:ImiePierwsze>Jan</etd:ImiePierwsze><etd:Nazwisko>Nowak</etd:Nazwisko>"
                                 "<etd:DataUrodzenia>1970-01-01</etd:DataUrodzenia><Email>jan@example.com</Email>"
                                 "</OsobaFizyczna></Podmiot1>\r\n";
    for (int wersja : {1, 2})
        for (bool kwartalny : {false, true}) {
            SCOPED_TRACE(std::to_string(wersja) + (kwartalny ? " K" : " M"));
            // Runs after both version 1 forms are done, since the row must then leave 2021.
            // Repeating it for the second payer kind changes nothing.
            if (wersja == 2)
                f.execute("UPDATE rej SET data_rej = '2022-05-10'");
            OpcjeEwidencjiV7 o;
            o.podatnik_kwartalny = kwartalny;
            // Validation inside buduj is skipped because the file is validated below, once its
            // subject has been replaced.
            const std::string xml = buduj(wersja == 1 ? 2021 : 2022, 5, wersja, o, false).tekst();
            const char *schemat = wersja == 1 ? (kwartalny ? Schemat_JPK_V7K1_v10::unitInfo.schema
                                                           : Schemat_JPK_V7M1_v10::unitInfo.schema)
                                              : (kwartalny ? Schemat_JPK_V7K2_v10B::unitInfo.schema
                                                           : Schemat_JPK_V7M2_v10B::unitInfo.schema);
            if (!schematJest(schemat))
                return;
            std::string caly = calyPlikV7(xml);
            const size_t od = caly.find("<Podmiot1");
            const size_t po = caly.find("</Podmiot1>\r\n");
            ASSERT_NE(od, std::string::npos);
            ASSERT_NE(po, std::string::npos);
            // Cuts from the opening tag through the closing tag and its line end: "</Podmiot1>"
            // has 11 characters and CR LF adds 2, which makes 13. The replacement brings its own
            // line end, so the layout stays intact.
            caly.replace(od, po + 13 - od, fizyczna);
            EXPECT_EQ(bladSchematu(caly, schemat), "") << caly;
        }
}

// For register P the code in rd chooses the element that vat_koszt goes to. K_35 lowers the tax
// due, so the read-back expects 0.23 - 5 = -4.77 for the sales.
TEST_F(EwidencjaV7, AuxiliaryRowsAndDateWarnings)
{
    wstawRej(f, 1, "P", dzienDb(2022, 7, 1), {{"rd", "01S03"}, {"vat_koszt", Money::fromUnits(5)}});
    wstawRej(f, 2, "P", dzienDb(2022, 7, 1), {{"rd", "01Z06"}, {"vat_koszt", Money::fromUnits(6)}});
    wstawRej(f, 3, "S", dzienDb(2022, 7, 2),
             {{"dowod", "FV<7>"}, {"data_wyst", dzienDb(2019, 7, 2)}, {"netto_a", Money::fromUnits(1)},
              {"vat_a", Money::fromRaw(2300)}});
    OpcjeEwidencjiV7 o;
    // The invoice date of 2019 is compared with this year and gives a warning, but the row is
    // still written.
    o.rokPracy = 2022;
    const DokumentJpk d = buduj(2022, 7, 2, o);
    const std::string xml = d.tekst();
    EXPECT_NE(xml.find(znacznik("K_35", "5")), std::string::npos) << xml;
    EXPECT_NE(xml.find(znacznik("K_45", "6")), std::string::npos);
    // The file holds the number escaped, while the warning shows it plain, because that text goes
    // to the user and not into XML.
    EXPECT_NE(xml.find(znacznik("DowodSprzedazy", "FV&lt;7&gt;")), std::string::npos) << xml;
    EXPECT_EQ(d.ostrzezenia, QStringLiteral("S: FV<7> - Data wystawienia 2019-07-02\r"));
}

TEST_F(EwidencjaV7, ProgressIsReportedAndCancelStopsTheBuild)
{
    // Calls ewidencjaV7 directly from here on, as buduj takes no progress callbacks.
    wstawRej(f, 1, "S", dzienDb(2022, 1, 5), {{"netto_a", Money::fromUnits(1)}});
    QStringList teksty;
    PostepJpk p;
    p.pokaz = [&](int, const QString &t) { teksty << t; };
    OpcjeEwidencjiV7 o;
    ewidencjaV7(f, 2022, 1, o, p);
    // The whole list is compared, order and repeats included, so adding or rewording a progress
    // message means changing it here.
    EXPECT_EQ(teksty, (QStringList{"Tworzę XML...", "Wczytuję rejestry VAT...", "Przetwarzam (1 poz.)",
                                   "Uzupełniam XML", "Uzupełniam XML"}));
    // Answers yes the first time it is asked. The builder must then leave by PrzerwanoJpk and
    // return no document, which lets a caller tell a cancel from other BladJpk errors.
    p.przerwac = [] { return true; };
    EXPECT_THROW(ewidencjaV7(f, 2022, 1, o, p), PrzerwanoJpk);
}
