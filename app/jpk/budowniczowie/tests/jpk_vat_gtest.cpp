/*
 * Builds the second and third versions of JPK_VAT from rows put into the rej table and checks the
 * text of the files. Tests mostly go through miesiac, which turns a month into a period for buduj;
 * buduj picks the builder by version and hands each result to sprawdz before returning it. There
 * the text is validated against its schema, loaded, and its tax recomputed row by row in czytaj. A
 * test can alter firma between builds, and the next build uses the altered data.
 */
#include "jpk_testowe.h"
#include "jpk_vat.h"

#include <Schemat_JPK_VAT2_v10.h>
#include <Schemat_JPK_VAT3_v11.h>

#include <globalne_testowe.h>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::jpk;
using namespace vimo::jpk::testy;

namespace {

class JpkVat : public BazaJpk
{
protected:
    DokumentJpk buduj(int wersja, QDate od, QDate do_, OpcjeJpkVat o = {})
    {
        // Any version other than 2 goes to the third version's builder. The checks in sprawdz do
        // not stop the test, so the document is returned even when one of them fails.
        DokumentJpk d = wersja == 2 ? jpkVat2(f, {od, do_}, firma, o) : jpkVat3(f, {od, do_}, firma, o);
        sprawdz(d, wersja);
        return d;
    }
    DokumentJpk miesiac(int wersja, int rok, int mc, OpcjeJpkVat o = {})
    {
        // The last day is found by going one month on and one day back, which needs no table of
        // month lengths: 1 February 2018 becomes 1 March and then 28 February.
        const QDate od(rok, mc, 1);
        return buduj(wersja, od, od.addMonths(1).addDays(-1), o);
    }

    // The two versions have separate binding types with the same member names, so one template
    // reads both.
    template<class Jpk>
    void czytaj(Jpk jpk, const DokumentJpk &d)
    {
        // An amount absent from a row counts as zero, as optional elements may be left out of the
        // file.
        auto k = [](bool jest, const std::string &t) { return jest ? kwota(t) : Money(); };
// Has is asked twice because both arguments are evaluated before k runs; the second test keeps N
// from being read on an element that is not there. The macro relies on a row named w in the
// enclosing loop.
#define VIMO_R(N) k(w.Has##N(), w.Has##N() ? w.N() : std::string())
        Money s;
        auto sw = jpk.SprzedazWiersz();
        for (int i = 0; i < sw.Count(); ++i) {
            auto w = sw.Items(i);
            // Only the tax columns are added, not the net ones, and K_38 and K_39 are taken off.
            s += VIMO_R(K_16) + VIMO_R(K_18) + VIMO_R(K_20) + VIMO_R(K_24) + VIMO_R(K_26) + VIMO_R(K_28) +
                 VIMO_R(K_30) + VIMO_R(K_33) + VIMO_R(K_35) + VIMO_R(K_36) + VIMO_R(K_37) - VIMO_R(K_38) -
                 VIMO_R(K_39);
        }
        Money z;
        auto zw = jpk.ZakupWiersz();
        for (int i = 0; i < zw.Count(); ++i) {
            auto w = zw.Items(i);
            z += VIMO_R(K_44) + VIMO_R(K_46) + VIMO_R(K_47) + VIMO_R(K_48) + VIMO_R(K_49) + VIMO_R(K_50);
        }
#undef VIMO_R
        EXPECT_EQ(kwota(jpk.SprzedazCtrl().PodatekNalezny()), s);
        EXPECT_EQ(kwota(jpk.ZakupCtrl().PodatekNaliczony()), z);
        EXPECT_EQ(s, d.sumaSprzedazy);
        EXPECT_EQ(z, d.sumaZakupu);
        // The control counts are compared with the rows in the file and not with wierszeSprzedazy,
        // because an empty period writes one zero row while the document reports 0.
        EXPECT_EQ(jpk.SprzedazCtrl().LiczbaWierszySprzedazy(), std::to_string(sw.Count()));
        EXPECT_EQ(jpk.ZakupCtrl().LiczbaWierszyZakupow(), std::to_string(zw.Count()));
    }

    void sprawdz(const DokumentJpk &d, int wersja)
    {
        const char *schemat = wersja == 2 ? Schemat_JPK_VAT2_v10::unitInfo.schema
                                          : Schemat_JPK_VAT3_v11::unitInfo.schema;
        // When the schema is missing nothing is read back here, but the calling test goes on with
        // its own searches and is reported as skipped at the end.
        if (!schematJest(schemat))
            return;
        const std::string xml = d.tekst();
        EXPECT_EQ(bladSchematu(xml, schemat), "") << xml;
        auto doc = wczytaj(xml);
        if (wersja == 2)
            czytaj(Schemat_JPK_VAT2_v10::GetJPK(*doc), d);
        else
            czytaj(Schemat_JPK_VAT3_v11::GetJPK(*doc), d);
    }
};

} // namespace

TEST_F(JpkVat, AnEmptyPeriodGivesOneZeroRowOnEachSide)
{
    for (int wersja : {2, 3}) {
        const DokumentJpk d = miesiac(wersja, 2018, 1);
        const std::string xml = d.tekst();
        EXPECT_NE(xml.find(znacznik("LiczbaWierszySprzedazy", "1")), std::string::npos) << xml;
        EXPECT_NE(xml.find(znacznik("PodatekNalezny", "0")), std::string::npos);
        EXPECT_NE(xml.find(znacznik("LiczbaWierszyZakupow", "1")), std::string::npos);
        EXPECT_NE(xml.find(znacznik("PodatekNaliczony", "0")), std::string::npos);
        EXPECT_NE(xml.find(znacznik("K_39", "0")), std::string::npos);
        EXPECT_NE(xml.find(znacznik("K_50", "0")), std::string::npos);
        // The placeholder for a missing contractor number differs: a dash in version 2, the word
        // brak in version 3.
        EXPECT_NE(xml.find(znacznik("NrKontrahenta", wersja == 2 ? "-" : "brak")), std::string::npos);
        EXPECT_EQ(d.wierszeSprzedazy, 0);
    }
}

TEST_F(JpkVat, HeaderAndSubjectOfTheSecondVersion)
{
    const std::string xml = miesiac(2, 2018, 1).tekst();
    EXPECT_NE(xml.find(znacznik("KodUrzedu", "0271")), std::string::npos) << xml;
    // The stored name has doubled and trailing spaces, which the file must not carry over;
    // likewise the NIP is stored with dashes and written as bare digits.
    EXPECT_NE(xml.find(znacznik("etd:PelnaNazwa", "Przykład Spółka z o.o.")), std::string::npos);
    EXPECT_NE(xml.find(znacznik("etd:NIP", "5260250274")), std::string::npos);
    EXPECT_NE(xml.find(znacznik("etd:REGON", "012100784")), std::string::npos);
    EXPECT_EQ(xml.find("NrLokalu"), std::string::npos);
    EXPECT_EQ(xml.find("etd:KodKraju"), std::string::npos);
    // No element of the subject is written twice or in the wrong namespace.
    EXPECT_EQ(xml.find("<NIP>"), std::string::npos);

    // A REGON of three digits is left out as a whole element. With rodzaj 2 the name is put
    // together from nazwisko and imie, trimmed, instead of nazwa, and an office code of four
    // digits needs no leading zero.
    firma.regon = QStringLiteral("123");
    firma.rodzaj = 2;
    firma.nazwisko = QStringLiteral(" Kowalski ");
    firma.imie = QStringLiteral("Jan");
    firma.id_us = 1471;
    const std::string osoba = miesiac(2, 2018, 1).tekst();
    EXPECT_EQ(osoba.find("REGON"), std::string::npos);
    EXPECT_NE(osoba.find(znacznik("etd:PelnaNazwa", "Kowalski Jan")), std::string::npos);
    EXPECT_NE(osoba.find(znacznik("KodUrzedu", "1471")), std::string::npos);
}

TEST_F(JpkVat, AnOfficeOfTenOrLessIsRefusedBeforeTheBuildStarts)
{
    firma.id_us = 5;
    int wywolania = 0;
    PostepJpk p;
    p.pokaz = [&](int, const QString &) { ++wywolania; };
    try {
        // The builder is called directly because miesiac takes no progress object; the counter
        // must stay at 0, which shows that the refusal comes before any progress is reported.
        jpkVat2(f, {QDate(2018, 1, 1), QDate(2018, 1, 31)}, firma, {}, p);
        ADD_FAILURE() << "no refusal";
    } catch (const BladJpk &e) {
        EXPECT_EQ(e.tekst(), QStringLiteral("Brak kodu Urzędu skarbowego"));
    }
    EXPECT_EQ(wywolania, 0);
    EXPECT_EQ(kodUrzedu(1434), QStringLiteral("1434"));
    EXPECT_EQ(kodUrzedu(11), QStringLiteral("0011"));
    EXPECT_EQ(kodUrzedu(271), QStringLiteral("0271"));
}

TEST_F(JpkVat, OtherTransactionsAndCorrectionsAndTheProportion)
{
    // A row of type T counts twice: its 23 is deducted in March, by data_rej, and is due as K_24
    // in April, by data_rej_2.
    wstawRej(f, 1, "T", dzienDb(2018, 3, 20),
             {{"data_rej_2", dzienDb(2018, 4, 5)}, {"netto_a", Money::fromUnits(100)},
              {"vat_a", Money::fromUnits(23)}, {"odl_vat", 1}});
    // With war_rej 2 the stored amounts are positive and the file carries them negated, so 100 and
    // 23 become -100 and -23.
    wstawRej(f, 2, "S", dzienDb(2018, 3, 21),
             {{"war_rej", 2}, {"netto_a", Money::fromUnits(100)}, {"vat_a", Money::fromUnits(23)},
              {"dowod", "KOR<1>"}});
    // With odl_vat 2 the tax is deducted by the proportion in proc_stru: 10.01 at 73 % is 7.3073,
    // written as 7.31.
    wstawRej(f, 3, "K", dzienDb(2018, 3, 22),
             {{"odl_vat", 2}, {"vat_koszt", Money::fromRaw(100100)}, {"netto_koszt", Money::fromUnits(100)}});
    wstawRej(f, 4, "Z", dzienDb(2018, 3, 23), {{"war_rej", 2}, {"vat_a", Money::fromUnits(50)}});
    // A purchase row by its type, but with this rd its tax goes to the sales side as K_36, so
    // March has two sales rows and three purchase rows.
    wstawRej(f, 5, "P", dzienDb(2018, 3, 24), {{"rd", "01S01"}, {"vat_koszt", Money::fromUnits(3)}});
    OpcjeJpkVat o;
    o.proc_stru = 73;
    const DokumentJpk marzec = miesiac(2, 2018, 3, o);
    const std::string xml = marzec.tekst();
    EXPECT_EQ(marzec.wierszeSprzedazy, 2);
    EXPECT_EQ(marzec.wierszeZakupu, 3);
    EXPECT_NE(xml.find(znacznik("K_19", "-100")), std::string::npos) << xml;
    EXPECT_NE(xml.find(znacznik("DowodSprzedazy", "KOR&lt;1&gt;")), std::string::npos);
    EXPECT_NE(xml.find(znacznik("K_46", "7.31")), std::string::npos);
    EXPECT_NE(xml.find(znacznik("K_49", "-50")), std::string::npos);
    EXPECT_NE(xml.find(znacznik("K_36", "3")), std::string::npos);
    // The control sums are the sums of the written amounts.
    EXPECT_EQ(marzec.sumaZakupu, Money::fromRaw(230000 + 73100 - 500000));
    EXPECT_EQ(marzec.sumaSprzedazy, Money::fromUnits(-23 + 3));
    const DokumentJpk kwiecien = miesiac(2, 2018, 4, o);
    EXPECT_EQ(kwiecien.wierszeSprzedazy, 1);
    EXPECT_EQ(kwiecien.wierszeZakupu, 0);
    EXPECT_NE(kwiecien.tekst().find(znacznik("K_24", "23")), std::string::npos);

    const DokumentJpk v3 = miesiac(3, 2018, 3, o);
    const std::string t3 = v3.tekst();
    // version 3 keeps what its token type allows: the angle brackets too
    EXPECT_NE(t3.find(znacznik("DowodSprzedazy", "KOR&lt;1&gt;")), std::string::npos) << t3;
    // K_10 has nothing stored for it in these rows, and this version leaves the element out.
    EXPECT_EQ(t3.find("<K_10>"), std::string::npos);
    EXPECT_NE(t3.find(znacznik("K_19", "-100") + "\r\n    " + znacznik("K_20", "-23")), std::string::npos);
}

TEST_F(JpkVat, TheThirdVersionsDatesAndWarnings)
{
    // The issue date of 2016 is old but still accepted, so it is written as stored and also named
    // in a warning for the working year 2018.
    wstawRej(f, 1, "S", dzienDb(2018, 5, 10),
             {{"data_wyst", dzienDb(2016, 5, 9)}, {"data_sprz", dzienDb(2018, 5, 8)},
              {"netto_Vptk", Money::fromUnits(0)}, {"art100", "T"}, {"netto_a", Money::fromUnits(0)},
              {"netto_Vzw", Money::fromUnits(5)}, {"dowod", "FV/1"}});
    wstawRej(f, 2, "S", dzienDb(2018, 5, 11), {{"data_wyst", dzienDb(2005, 1, 1)}, {"netto_Vzw", Money::fromUnits(1)}});
    OpcjeJpkVat o;
    o.rokPracy = 2018;
    const DokumentJpk d = miesiac(3, 2018, 5, o);
    const std::string xml = d.tekst();
    EXPECT_NE(xml.find(znacznik("DataWystawienia", "2016-05-09") + "\r\n    " +
                       znacznik("DataSprzedazy", "2018-05-08")),
              std::string::npos) << xml;
    // A date before 2011 is taken as missing: the register date, no sale date.
    EXPECT_NE(xml.find(znacznik("DataWystawienia", "2018-05-11") + "\r\n    " + znacznik("K_10", "1")),
              std::string::npos);
    // The comparison is with the whole text, so it also proves that row 2, whose date of 2005 was
    // replaced, adds no warning of its own.
    EXPECT_EQ(d.ostrzezenia, QStringLiteral("S: FV/1 - Data wystawienia 2016-05-09\r"));
}
