// The taxpayer's checks, the working folder and title, and the VAT-7 /
// VAT-7K documents of every form version: values, conditions, element order,
// attachments and the published schemas where the schema folder holds them.

#include "porzadek_testowy.h"

#include <deklaracja_v7_edek.h>
#include <podatnik_edek.h>

#include <declarationcheck.h>
#include <schemacheck.h>
#include <xmlbinding.h>

#include <gtest/gtest.h>

#include <QString>

#include <string>

using namespace vimo;
using namespace vimo::edecl;

namespace {

// Money from text such as "1235.50": the dot is dropped and 123550 is read as hundredths. The text
// must carry exactly two decimals, because "12.5" would become 125 hundredths, that is 1.25.
Money zl(const char *t)
{
    return *Money::fromScaled(QString::fromLatin1(t).remove(u'.').toLongLong(), 2);
}

// A company that passes every taxpayer check. Tests spoil one field at a time, so an error code
// can be traced to that field; id 12 comes back in the folder and title as firma12.
rdanefirmy firmaEdek()
{
    rdanefirmy f;
    f.id = 12;
    f.dane_listy.nip = QStringLiteral("526-025-02-74");
    f.id_us = 1471;
    return f;
}

// A natural person's monthly row that passes the checks. The phone is padded with spaces on
// purpose, to show that the document gets it trimmed. Tests that need a company set rodz_pod to 1
// and add a name and REGON.
WierszDeklaracji osoba()
{
    WierszDeklaracji w;
    w.typ_m_k = 1;
    w.mc_kw = 3;
    w.verdekl = 17;
    w.status = 4;
    w.data = TDate::fromYmd(2016, 4, 20);
    w.data_ur = TDate::fromYmd(1970, 5, 1);
    w.teksty["nazwisko_zu"] = QStringLiteral("Kowalska");
    w.teksty["imie_zu"] = QStringLiteral("Anna");
    w.teksty["tel"] = QStringLiteral(" 22 123 45 67 ");
    w.teksty["email"] = QStringLiteral("anna@firma.pl");
    return w;
}

// Fits the row to the form version: a quarterly one gets typ_m_k 3 and quarter 1, a monthly one
// typ_m_k 1 and month 3. Whatever the caller put in verdekl, typ_m_k or mc_kw is overwritten; all
// else in the row is kept.
DaneV7 dane(const WersjaV7 &v, WierszDeklaracji w)
{
    DaneV7 d;
    w.verdekl = v.wariant;
    w.typ_m_k = v.kwartal ? 3 : 1;
    w.mc_kw = v.kwartal ? 1 : 3;
    d.wiersz = w;
    d.rvat7.wersja = QLatin1String(v.wersja);
    d.rvat7.rok = v.numer >= 19 ? QStringLiteral("2019") : QStringLiteral("2016");
    d.rvat7.okres = QString::number(d.wiersz.mc_kw);
    d.kodUrzedu = kodUrzedu(1471);
    // The check also fills d.podmiot, which the document is built from, so it has to run before
    // zbudujV7. EXPECT is used because ASSERT cannot stand in a function that returns a value. A
    // spoiled row passed to this helper therefore fails the test here.
    EXPECT_EQ(sprawdzPodatnika(firmaEdek(), d.wiersz, 2016, d.podmiot), 0);
    return d;
}

// Returns the text even when the build reports an error; the code is lost unless the caller passes
// kod.
std::string zbuduj(const DaneV7 &d, int *kod = nullptr)
{
    xb::XmlDocument doc;
    doc.options().nodeAutoIndent = true;
    const int k = zbudujV7(doc, d);
    if (kod)
        *kod = k;
    return doc.saveToText();
}

// The text of the first element of that local name, or "(brak)".
std::string element(const std::string &xml, const std::string &nazwa)
{
    // Only a start tag without attributes matches, unprefixed first and then with etd:. An element
    // such as CelZlozenia with its poz attribute, or one in an attachment's namespace, would read
    // as "(brak)", so tests look for those with xml.find.
    for (const std::string &otw : {"<" + nazwa + ">", "<etd:" + nazwa + ">"}) {
        const auto p = xml.find(otw);
        if (p == std::string::npos)
            continue;
        // The text ends at the next "<", so this suits elements holding text alone. Entities come
        // back still escaped.
        const auto k = xml.find('<', p + otw.size());
        return xml.substr(p + otw.size(), k - p - otw.size());
    }
    return "(brak)";
}

} // namespace

TEST(EdekPodatnik, OfficeCodesFollowTheListOfOffices)
{
    // The code has four digits: short numbers are padded with zeros, and of longer ones the last
    // four digits stay, so 12345 gives 2345.
    EXPECT_EQ(kodUrzedu(61), "0061");
    EXPECT_EQ(kodUrzedu(12345), "2345");
    EXPECT_EQ(kodUrzedu(0), "0000");
    for (const char *dobry : {"0202", "0234", "0271", "1473", "3025", "3039", "3072", "3271"})
        EXPECT_TRUE(urzadZnany(QLatin1String(dobry))) << dobry;
    // Several of these lie right beside an accepted code: 0234 is known and 0235 is not, and the
    // same goes for 0271 and 0272, 1473 and 1474, 3025 and 3024.
    for (const char *zly : {"3024", "0201", "0235", "0272", "1474", "3221", "0000", "3300", "12a4"})
        EXPECT_FALSE(urzadZnany(QLatin1String(zly))) << zly;

    Rpodmiot p;
    rdanefirmy f = firmaEdek();
    f.id_us = 3024;
    EXPECT_EQ(sprawdzPodatnika(f, osoba(), 2016, p), zlyKodUrzedu);
    f.id_us = 3025;
    EXPECT_EQ(sprawdzPodatnika(f, osoba(), 2016, p), bezBledu);
    // The NIP is stored without its hyphens.
    EXPECT_EQ(p.nip, "5260250274");
}

TEST(EdekPodatnik, ChecksOfTheTaxpayerInTheirOrder)
{
    Rpodmiot p;
    rdanefirmy f = firmaEdek();
    f.id_us = 0;
    f.dane_listy.nip = QStringLiteral("123");
    EXPECT_EQ(sprawdzPodatnika(f, osoba(), 2016, p), zlyNip); // replaces the missing office
    f = firmaEdek();
    f.id_us = 0;
    EXPECT_EQ(sprawdzPodatnika(f, osoba(), 2016, p), brakUrzedu);

    WierszDeklaracji w = osoba();
    // A missing first name is no error; "X" is put in its place.
    w.teksty["imie_zu"] = QString();
    EXPECT_EQ(sprawdzPodatnika(firmaEdek(), w, 2016, p), bezBledu);
    EXPECT_EQ(p.imie, "X");
    w.teksty["nazwisko_zu"] = QString();
    // Surname and birth date are now both missing, and the birth date is what gets reported.
    // Changing the order of the checks would change this answer.
    w.data_ur = TDate();
    EXPECT_EQ(sprawdzPodatnika(firmaEdek(), w, 2016, p), zlaDataUrodzenia);

    WierszDeklaracji spolka = osoba();
    spolka.rodz_pod = 1;
    spolka.teksty["nazwisko_zu"] = QStringLiteral(" Firma sp. z o.o. ");
    // The REGON check digit is the weighted sum of the first eight digits modulo 11. For 12345678
    // the sum is 192, and 192 mod 11 is 5, so a final 6 is wrong. The same number is refused for
    // 2019 and accepted for 2020.
    spolka.teksty["regon"] = QStringLiteral("123456786");
    EXPECT_EQ(sprawdzPodatnika(firmaEdek(), spolka, 2019, p), zlyRegon);
    EXPECT_EQ(sprawdzPodatnika(firmaEdek(), spolka, 2020, p), bezBledu);
    EXPECT_EQ(p.nazwa, "Firma sp. z o.o.");
    spolka.teksty["regon"] = QStringLiteral("123456785");
    EXPECT_EQ(sprawdzPodatnika(firmaEdek(), spolka, 2019, p), bezBledu);
    spolka.teksty["nazwisko_zu"] = QString();
    EXPECT_EQ(sprawdzPodatnika(firmaEdek(), spolka, 2019, p), brakNazwy);

    Zalaczniki z;
    // Both attachments are requested, but the row from osoba() holds no justification for either.
    // With nothing requested, the same row passes.
    z.zz = z.zu = true;
    EXPECT_EQ(sprawdzZalaczniki(z, osoba()), niekompletnyZalacznik);
    EXPECT_EQ(sprawdzZalaczniki(Zalaczniki{}, osoba()), bezBledu);
}

TEST(EdekPodatnik, WorkingFolderAndTitle)
{
    WierszDeklaracji w = osoba();
    // The month is written with two digits, while the quarter below has one. The last part of the
    // name follows cel, so a correction gets a folder apart from the first filing.
    EXPECT_EQ(folderRoboczy(Rodzaj::vat7, 12, 2016, w), "eVAT/firma12/2016-03_0");
    EXPECT_EQ(wersjaFormularza(Rodzaj::vat7, w), "17");
    EXPECT_EQ(tytul(Rodzaj::vat7, 12, 2016, w), "VAT-7 (17) za miesiąc 3.2016 - Firma12  Cel: Złożenie");
    w.typ_m_k = 3;
    w.mc_kw = 4;
    w.verdekl = 11;
    w.cel = 1;
    EXPECT_EQ(wersjaFormularza(Rodzaj::vat7, w), "11K");
    EXPECT_EQ(folderRoboczy(Rodzaj::vat7, 12, 2016, w), "eVAT/firma12/2016-4_1");
    EXPECT_EQ(tytul(Rodzaj::vat7, 12, 2016, w), "VAT-7K (11) za kwartał 4.2016 - Firma12  Cel: Korekta 1");
    // typ_m_k is still 3 and cel still 1 from above, hence VAT-UEK, the quarter and the _1 ending.
    w.verdekl = 3;
    w.mc_kw = 2;
    EXPECT_EQ(folderRoboczy(Rodzaj::vatUe, 12, 2017, w), "eUE/firma12/2017-2_1");
    EXPECT_EQ(tytul(Rodzaj::vatUe, 12, 2017, w), "VAT-UEK (3) za kwartał 2.2017 - Firma12  Cel: Korekta 1");
}

TEST(EdekWartosci, WholeZlotyHalfAwayFromZeroOnTheMagnitude)
{
    // 1234.50 and 1235.50 both go up, which rounding half to even would not do. -1234.50 moves
    // away from zero to -1235, and -0.49 must give "0" without a minus sign.
    const struct { const char *kwota, *tekst; } przyklady[] = {
        {"1235.50", "1236"}, {"1234.50", "1235"}, {"-17.00", "-17"}, {"-1234.50", "-1235"},
        {"12.49", "12"},     {"0.50", "1"},       {"-0.49", "0"},    {"0.00", "0"},
    };
    for (const auto &p : przyklady)
        EXPECT_EQ(calkowite(zl(p.kwota)), p.tekst) << p.kwota;
    EXPECT_EQ(zGroszami(zl("100.25")), "100.25");
    EXPECT_EQ(zGroszami(Money::fromUnits(1000)), "1000.00");
    // Form codes are recognised in either case and written in capitals with an underscore; the
    // rest of the text stays as it was.
    EXPECT_EQ(kodyZPodkreslnikiem(QStringLiteral("korekta vat-7 i VAT-ZD")), "korekta VAT_7 i VAT_ZD");
    EXPECT_EQ(kodyZPodkreslnikiem(QStringLiteral("VAT-7K")), "VAT_7K");
}

TEST(EdekV7, PositionsAreRoundedAndAZeroRowWritesEveryAmount)
{
    const WersjaV7 &v15 = *wersjaV7(QStringLiteral("15"));
    WierszDeklaracji w = osoba();
    w.kwoty["sp_nc"] = zl("1234.50");
    w.kwoty["e_nadw"] = zl("-17.00");
    std::string xml = zbuduj(dane(v15, w));
    EXPECT_EQ(element(xml, "P_15"), "1235");
    EXPECT_EQ(element(xml, "P_53"), "-17");
    w.kwoty["sp_nc"] = zl("1235.50");
    xml = zbuduj(dane(v15, w));
    EXPECT_EQ(element(xml, "P_15"), "1236");

    xml = zbuduj(dane(v15, osoba()));
    // A row with no amounts still writes each position from 10 to 58 as 0, whereas P_59 is left
    // out altogether.
    for (int n = 10; n <= 58; ++n)
        EXPECT_EQ(element(xml, "P_" + std::to_string(n)), "0") << n;
    EXPECT_EQ(element(xml, "P_59"), "(brak)");
    EXPECT_EQ(element(xml, "P_63"), "2");
    EXPECT_EQ(element(xml, "P_71"), "22 123 45 67");
    EXPECT_EQ(element(xml, "P_72"), "2016-04-20");
    EXPECT_EQ(element(xml, "P_67"), "(brak)");
    EXPECT_NE(xml.find("<Pouczenie1>W przypadku niewpłacenia w obowiązującym terminie kwoty z poz. 51 lub"),
              std::string::npos);
    EXPECT_EQ(xml.find("Zalaczniki"), std::string::npos);
}

TEST(EdekV7, TheRowSavedBeforeTheBadDebtTotalsTakesItsOwnColumn)
{
    WierszDeklaracji w = osoba();
    // Different amounts in the two columns show which one was read.
    w.kwoty["z_spis"] = Money::fromUnits(5);
    w.kwoty["z_spis_suma"] = Money::fromUnits(7);
    // 10100600 is the first verkp that reads z_spis_suma; the number just below it still reads
    // z_spis. Version 16 carries the same amount in P_48 instead of P_47.
    w.verkp = 10100599;
    EXPECT_EQ(element(zbuduj(dane(*wersjaV7(QStringLiteral("15")), w)), "P_47"), "5");
    w.verkp = 10100600;
    EXPECT_EQ(element(zbuduj(dane(*wersjaV7(QStringLiteral("15")), w)), "P_47"), "7");
    EXPECT_EQ(element(zbuduj(dane(*wersjaV7(QStringLiteral("16")), w)), "P_48"), "7");
}

TEST(EdekV7, RefundsAndFlagsOfTheLaterForms)
{
    const WersjaV7 &v20 = *wersjaV7(QStringLiteral("20"));
    WierszDeklaracji w = osoba();
    w.teksty["jwn_zwr_vat"] = QStringLiteral("T");
    w.teksty["art119"] = QStringLiteral("t");
    w.teksty["art108d"] = QStringLiteral("T");
    w.teksty["j_mpp"] = QStringLiteral("N");
    std::string xml = zbuduj(dane(v20, w));
    // With no refund amount, P_61 stands as 0 and the refund positions are missing, even though
    // the row sets jwn_zwr_vat. Once amounts are given below, P_58 and P_59 appear and P_61 goes.
    EXPECT_EQ(element(xml, "P_61"), "0");
    for (const char *brak : {"P_58", "P_59", "P_60", "P_62", "P_68", "P_63", "P_69", "DataUrodzenia", "P_71", "P_72"})
        EXPECT_EQ(element(xml, brak), "(brak)") << brak;
    EXPECT_EQ(element(xml, "P_67"), "1");
    EXPECT_EQ(element(xml, "P_70"), "2");
    EXPECT_EQ(element(xml, "P_73"), "anna@firma.pl");
    EXPECT_EQ(element(xml, "P_75"), "2016-04-20");
    EXPECT_EQ(element(xml, "Pouczenia"), "1");

    w.kwoty["e_do_zwr_vat"] = Money::fromUnits(150);
    w.kwoty["e_do_zwr_25"] = Money::fromUnits(300);
    w.teksty["jvat_zd"] = QStringLiteral("T");
    // An address without a dot in its domain is left out of P_73, while an empty phone is written
    // as "-" in P_74.
    w.teksty["email"] = QStringLiteral("anna@firma");
    w.teksty["tel"] = QString();
    xml = zbuduj(dane(v20, w));
    EXPECT_EQ(element(xml, "P_58"), "150");
    EXPECT_EQ(element(xml, "P_68"), "1");
    EXPECT_EQ(element(xml, "P_59"), "300");
    EXPECT_EQ(element(xml, "P_61"), "(brak)");
    EXPECT_EQ(element(xml, "P_70"), "1");
    EXPECT_EQ(element(xml, "P_73"), "(brak)");
    EXPECT_EQ(element(xml, "P_74"), "-");
    // Elements do not follow their numbers: P_68 comes before P_59.
    EXPECT_LT(xml.find("<P_68>"), xml.find("<P_59>"));

    // VAT-7 (18): the choices of the refund stand where its schema has them.
    const WersjaV7 &v18 = *wersjaV7(QStringLiteral("18"));
    w = osoba();
    xml = zbuduj(dane(v18, w));
    EXPECT_EQ(element(xml, "P_69"), "2");
    EXPECT_EQ(element(xml, "P_70"), "(brak)");
    EXPECT_LT(xml.find("<P_61>"), xml.find("<P_69>"));
    // In this version P_70 is written only with a refund, and then between P_59 and P_69; P_69 is
    // there either way.
    w.kwoty["e_do_zwr_25"] = Money::fromUnits(300);
    xml = zbuduj(dane(v18, w));
    EXPECT_EQ(element(xml, "P_70"), "2");
    EXPECT_LT(xml.find("<P_59>"), xml.find("<P_70>"));
    EXPECT_LT(xml.find("<P_70>"), xml.find("<P_69>"));
}

TEST(EdekV7, HeaderAndSubjectOfACompanyAndACorrection)
{
    const WersjaV7 &v12 = *wersjaV7(QStringLiteral("12K"));
    WierszDeklaracji w = osoba();
    w.rodz_pod = 1;
    w.cel = 2;
    w.teksty["nazwisko_zu"] = QStringLiteral("Firma sp. z o.o.");
    w.teksty["regon"] = QStringLiteral("123456785");
    DaneV7 d = dane(v12, w);
    const std::string xml = zbuduj(d);
    // The element has an attribute, which element() would not match.
    EXPECT_NE(xml.find("<CelZlozenia poz=\"P_7\">2</CelZlozenia>"), std::string::npos) << xml;
    EXPECT_EQ(element(xml, "Kwartal"), "1");
    EXPECT_EQ(element(xml, "Miesiac"), "(brak)");
    EXPECT_EQ(element(xml, "KodUrzedu"), "1471");
    EXPECT_EQ(element(xml, "PelnaNazwa"), "Firma sp. z o.o.");
    // The row has a REGON, and it passes the check, but this form does not write it.
    EXPECT_EQ(element(xml, "REGON"), "(brak)");
    EXPECT_NE(xml.find("kodSystemowy=\"VAT-7K (12)\""), std::string::npos);
    EXPECT_NE(xml.find("wersjaSchemy=\"1-2E\""), std::string::npos);
    EXPECT_NE(xml.find(">VAT-7K</KodFormularza>"), std::string::npos);

    EXPECT_EQ(wersjaV7(QStringLiteral("21")), nullptr);
    DaneV7 z = dane(v12, osoba());
    // dane() needs a known version, so the unknown one is put in afterwards. The build must refuse
    // it before adding anything to the document.
    z.rvat7.wersja = QStringLiteral("21");
    xb::XmlDocument doc;
    EXPECT_EQ(zbudujV7(doc, z), nieobslugiwanaWersja);
    EXPECT_FALSE(doc.hasDocumentElement());
}

TEST(EdekV7, VatZdLinesTotalsAndTheirChecks)
{
    const WersjaV7 &v20 = *wersjaV7(QStringLiteral("20"));
    DaneV7 d = dane(v20, osoba());
    d.zalaczniki.zd = true;
    // Starting from -1 proves that the 0 below came from the build.
    int kod = -1;
    std::string xml = zbuduj(d, &kod);
    EXPECT_EQ(kod, 0);
    // An attachment with no lines still writes its totals, as 0.
    EXPECT_NE(xml.find("<vzd:P_10>0</vzd:P_10>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("P_B "), std::string::npos);

    // The amounts are summed first and rounded afterwards: 100.25 + 200.30 = 300.55 gives 301,
    // while rounding each line would give 300. The tax is 23.06 + 0.00, so 23. The lines
    // themselves keep their grosze.
    d.zd = {{QStringLiteral(" Dłużnik "), QStringLiteral("526-025-02-74"), QStringLiteral("FV/1"),
             TDate::fromYmd(2019, 1, 10), TDate::fromYmd(2019, 1, 24), zl("100.25"), zl("23.06")},
            {QStringLiteral("Drugi"), QStringLiteral("5260250274"), QStringLiteral("FV/2"),
             TDate::fromYmd(2012, 1, 1), TDate::fromYmd(2012, 2, 1), zl("200.30"), zl("0.00")}};
    xml = zbuduj(d, &kod);
    EXPECT_EQ(kod, 0);
    EXPECT_NE(xml.find("<vzd:P_BB>Dłużnik</vzd:P_BB>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<vzd:P_BF>100.25</vzd:P_BF>"), std::string::npos);
    EXPECT_NE(xml.find("<vzd:P_10>301</vzd:P_10>"), std::string::npos);
    EXPECT_NE(xml.find("<vzd:P_11>23</vzd:P_11>"), std::string::npos);

    d.zd[0].nip = QStringLiteral("526025027");
    zbuduj(d, &kod);
    EXPECT_EQ(kod, zlyNipZd);
    // 2011-12-31 is refused, though 2012-01-01 passed above. The first line's NIP is still too
    // short, so two checks fail here.
    d.zd[1].data = TDate::fromYmd(2011, 12, 31);
    zbuduj(d, &kod);
    EXPECT_EQ(kod, zlaDataZd); // the last failing check stands
}

TEST(EdekV7, AFreeTextWithAFormCodeNeverBreaksTheDocument)
{
    WierszDeklaracji w = osoba();
    // The text mixes a form code, markup characters and the name of a document element, so
    // replacing text in the finished XML would be caught here.
    w.teksty["uzasadnienie"] = QStringLiteral("  korekta VAT-ZD i <P_B> & Naglowek>  ");
    w.teksty["uzas_zz"] = QStringLiteral(" zwrot VAT-7 ");
    w.powod_zz = 1;
    for (const char *wersja : {"16", "17", "19"}) {
        DaneV7 d = dane(*wersjaV7(QLatin1String(wersja)), w);
        d.zalaczniki.zu = d.zalaczniki.zz = true;
        const std::string xml = zbuduj(d);
        auto doc = xb::XmlDocument::loadText(xml);
        // Version 16 keeps the hyphen in the form code; 17 and 19 write an underscore. Markup is
        // escaped in all three.
        const std::string oczekiwany = std::string(wersja) == "16" ? "korekta VAT-ZD i &lt;P_B&gt; &amp; Naglowek&gt;"
                                                                   : "korekta VAT_ZD i &lt;P_B&gt; &amp; Naglowek&gt;";
        EXPECT_NE(xml.find("<zzu:P_13>" + oczekiwany + "</zzu:P_13>"), std::string::npos) << xml;
        // Nothing after the text moves into another namespace.
        EXPECT_NE(xml.find("</zzu:Zalacznik_ORD-ZU>"), std::string::npos) << xml;
        if (std::string(wersja) != "19") {
            EXPECT_NE(xml.find(std::string("<vzz:P_10>") + (std::string(wersja) == "16" ? "zwrot VAT-7" : "zwrot VAT_7")),
                      std::string::npos) << xml;
        }
    }
}

// Every version built in full (every attachment it has, a company and a
// person) against its published schema; where the folder does not hold the
// schema (or its imports) the test says what it waits for and is skipped, and
// the structure is checked against the binding unit instead.
class EdekSchemat : public ::testing::TestWithParam<const WersjaV7 *> {};
// Kept apart from EdekSchemat so that a skipped schema test does not skip the order check. The
// parameters are pointers to entries of wersjeV7(), which must outlive the tests.
class EdekStruktura : public ::testing::TestWithParam<const WersjaV7 *> {};

namespace {

// Fills what the optional parts depend on: a refund amount, a reason for each attachment that
// takes one, and one VAT-ZD line.
std::string pelna(const WersjaV7 &v, bool spolka)
{
    WierszDeklaracji w = osoba();
    if (spolka) {
        w.rodz_pod = 1;
        w.teksty["nazwisko_zu"] = QStringLiteral("Firma sp. z o.o.");
        w.teksty["regon"] = QStringLiteral("123456785");
    }
    w.powod_zz = 2;
    w.teksty["uzas_zz"] = QStringLiteral("Zwrot");
    w.teksty["uzas_zt"] = QStringLiteral("Przyspieszenie");
    w.teksty["uzasadnienie"] = QStringLiteral("korekta VAT-ZD");
    w.kwoty["sp_na"] = zl("1000.40");
    w.kwoty["sp_va"] = zl("230.09");
    w.kwoty["e_do_zwr_25"] = Money::fromUnits(10);
    w.teksty["art119"] = QStringLiteral("T");
    DaneV7 d = dane(v, w);
    // The flags are set by position, so this depends on the order of the fields in Zalaczniki; a
    // flag added later would not be switched on here.
    d.zalaczniki = {true, true, true, true};
    d.zd = {{QStringLiteral("Dłużnik"), QStringLiteral("5260250274"), QStringLiteral("FV/1"),
             TDate::fromYmd(2016, 1, 10), TDate::fromYmd(2016, 1, 24), zl("100.25"), zl("23.06")}};
    return zbuduj(d);
}

} // namespace

// Element order against the binding unit (whose tables the bindings' own
// tests hold against the published schemas), for every version.
TEST_P(EdekStruktura, EveryVersionBuiltInFullKeepsTheOrderOfItsUnit)
{
    const WersjaV7 &v = *GetParam();
    for (bool spolka : {false, true}) {
        const std::string xml = pelna(v, spolka);
        auto doc = xb::XmlDocument::loadText(xml);
        // The root must be bound to its class first, since porzadekJakWKlasie returns at once for
        // a node without class information and would report nothing.
        const xb::Node root = doc->docBinding(v.unit->rootTag, v.unit->ns, *v.unit->rootClass);
        std::string bledy;
        edektest::porzadekJakWKlasie(root, "", bledy);
        EXPECT_EQ(bledy, "") << xml;
        // The order check accepts missing elements, so the three leading children are required
        // here by name. rfind with position 0 tests the beginning of the list only.
        EXPECT_EQ(xb::checks::childElements(root).rfind("Naglowek Podmiot1 PozycjeSzczegolowe", 0), 0u) << xml;
    }
}

TEST_P(EdekSchemat, EveryVersionBuiltInFullIsValid)
{
    const WersjaV7 &v = *GetParam();
    // An empty answer means the schema can be used; otherwise the text says what is missing and
    // becomes the skip message.
    const std::string czeka = xb::schemaUnavailable(xb::schemaDir(), v.unit->schema);
    if (!czeka.empty())
        GTEST_SKIP() << v.wersja << ": " << czeka;
    for (bool spolka : {false, true})
        EXPECT_EQ(xb::validateAgainstSchema(pelna(v, spolka), xb::schemaDir(), v.unit->schema), "") << v.wersja;
}

// The last argument names each test after its version, such as V12K. GoogleTest needs these names
// to be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(Wersje, EdekSchemat,
                         ::testing::ValuesIn([] {
                             std::vector<const WersjaV7 *> w;
                             for (const WersjaV7 &v : wersjeV7())
                                 w.push_back(&v);
                             return w;
                         }()),
                         [](const auto &info) { return std::string("V") + info.param->wersja; });

// Each fixture needs its own instantiation; both walk the same table, so a version added there
// enters both suites.
INSTANTIATE_TEST_SUITE_P(Wersje, EdekStruktura,
                         ::testing::ValuesIn([] {
                             std::vector<const WersjaV7 *> w;
                             for (const WersjaV7 &v : wersjeV7())
                                 w.push_back(&v);
                             return w;
                         }()),
                         [](const auto &info) { return std::string("V") + info.param->wersja; });
