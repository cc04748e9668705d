// Documents built through the JPK_VAT, JPK_PKPIR, JPK_EWP and JPK_FA units,
// every element touched in schema order, validate against the official
// schemas as they are; and what callers of these units rely on.

#include "bledy_testowe.h"
#include <Schemat_JPK_EWP2_v11.h>
#include <Schemat_JPK_EWP_v10.h>
#include <Schemat_JPK_FA1_v10.h>
#include <Schemat_JPK_FA2_v10.h>
#include <Schemat_JPK_FA3_v10.h>
#include <Schemat_JPK_FA4_v10.h>
#include <Schemat_JPK_PKPIR2_v10.h>
#include <Schemat_JPK_VAT2_v10.h>
#include <Schemat_JPK_VAT3_v11.h>
#include <schemacheck.h>

#include <gtest/gtest.h>

#include <functional>


using vimo::testing::errorOf;
using namespace vimo::xb;

namespace {

// Fills the Naglowek of whichever unit the caller bound. An absent element is created as the last
// child the moment it is first touched, so these calls stand in schema order and swapping two of
// them would swap the elements in the document. Nagl is a template parameter because the units'
// header classes differ in their setters.
template<class Nagl>
void header(Nagl n, const char *kodFormularza, const char *kodSystemowy, const char *wersja, int8_t wariant)
{
    auto kod = n.KodFormularza();
    kod.setText(kodFormularza);
    kod.kodSystemowy(kodSystemowy);
    kod.wersjaSchemy(wersja);
    n.WariantFormularza(wariant);
    // The setter takes a number in some units and text in others. The argument is int8_t{1}
    // because an integer does not convert to string_view: a text setter makes the
    // requires-expression false, and "1" is written instead. The branch not taken is never
    // instantiated.
    if constexpr (requires { n.CelZlozenia(int8_t{1}); })
        n.CelZlozenia(1);
    else
        n.CelZlozenia("1");
    n.DataWytworzeniaJPK("2022-02-10T09:30:00");
    n.DataOd("2022-01-01");
    n.DataDo("2022-01-31");
    // Units whose class lacks one of these three setters skip the call at compile time; where the
    // setter exists, the call must keep its place in the order.
    if constexpr (requires { n.DomyslnyKodWaluty("PLN"); })
        n.DomyslnyKodWaluty("PLN");
    if constexpr (requires { n.KodUrzedu("1471"); })
        n.KodUrzedu("1471");
    if constexpr (requires { n.NazwaSystemu("VIMO"); })
        n.NazwaSystemu("VIMO");
}

// The view is taken by value; a copy refers to the same element, so the writes land in the
// caller's document.
template<class Id>
void identifier(Id id)
{
    id.NIP("5260250274");
    id.PelnaNazwa("Przykład Spółka z o.o.");
}

// Writes the address parts in order. Poczta comes last and needs two things: a class that has the
// setter and a caller that asks for it with `poczta`.
template<class Adres>
void polishAddress(Adres a, bool poczta)
{
    a.KodKraju("PL");
    a.Wojewodztwo("mazowieckie");
    a.Powiat("Warszawa");
    a.Gmina("Warszawa");
    a.Ulica("Prosta");
    a.NrDomu("1");
    a.NrLokalu("2");
    a.Miejscowosc("Warszawa");
    a.KodPocztowy("00-001");
    if constexpr (requires { a.Poczta("Warszawa"); })
        if (poczta)
            a.Poczta("Warszawa");
}

// Adds one sales row and one purchase row, each followed by its control element. `typ` tells
// whether the rows get a typ value, and it has effect only where the row class has that setter.
template<class Jpk>
void vatRegisters(Jpk jpk, bool typ)
{
    // The row is kept in a variable because a second Add() would append another row instead of
    // returning this one.
    auto s = jpk.SprzedazWiersz().Add();
    if constexpr (requires { s.typ("G"); })
        if (typ)
            s.typ("G");
    s.LpSprzedazy("1");
    s.NrKontrahenta("1234563218");
    s.NazwaKontrahenta("Odbiorca");
    s.AdresKontrahenta("Warszawa, Prosta 1");
    s.DowodSprzedazy("FV/1/2022");
    s.DataWystawienia("2022-01-15");
    s.K_19("100.00");
    s.K_20("23.00");
    // The control figures agree with the single row above: count 1, and 23.00 as in K_20. The
    // purchase side does the same with K_46. A further row would call for new figures here.
    auto sc = jpk.SprzedazCtrl();
    sc.LiczbaWierszySprzedazy("1");
    sc.PodatekNalezny("23.00");
    auto z = jpk.ZakupWiersz().Add();
    if constexpr (requires { z.typ("G"); })
        if (typ)
            z.typ("G");
    z.LpZakupu("1");
    z.NrDostawcy("1234563218");
    z.NazwaDostawcy("Dostawca");
    z.AdresDostawcy("Kraków, Długa 2");
    z.DowodZakupu("12/2022");
    z.DataZakupu("2022-01-10");
    z.K_45("100.00");
    z.K_46("23.00");
    auto zc = jpk.ZakupCtrl();
    zc.LiczbaWierszyZakupow("1");
    zc.PodatekNaliczony("23.00");
}

// This unit's Podmiot1 takes NIP, name and e-mail directly, without the identifier and address
// elements that the other builders fill, so the two helpers for those are not used.
std::string vat3()
{
    XmlDocument doc;
    // Has its effect in saveToText(), which lays out a built document; the text is then readable
    // when a failed validation prints it.
    doc.options().nodeAutoIndent = true;
    auto jpk = Schemat_JPK_VAT3_v11::GetJPK(doc);
    header(jpk.Naglowek(), "JPK_VAT", "JPK_VAT (3)", "1-1", 3);
    auto p = jpk.Podmiot1();
    p.NIP("5260250274");
    p.PelnaNazwa("Przykład Spółka z o.o.");
    p.Email("biuro@example.com");
    vatRegisters(jpk, false);
    return doc.saveToText();
}

std::string vat2()
{
    XmlDocument doc;
    doc.options().nodeAutoIndent = true;
    auto jpk = Schemat_JPK_VAT2_v10::GetJPK(doc);
    header(jpk.Naglowek(), "JPK_VAT", "JPK_VAT (2)", "1-0", 2);
    identifier(jpk.Podmiot1().IdentyfikatorPodmiotu());
    // The second Podmiot1() call finds the element the first one created, so the identifier and
    // the address end up under one parent, in that order.
    polishAddress(jpk.Podmiot1().AdresPodmiotu(), true);
    vatRegisters(jpk, true);
    return doc.saveToText();
}

// Builds a book with one inventory entry and one row. Info, inventory, row and control element are
// touched in that order, which becomes their order under the document element.
std::string pkpir2()
{
    XmlDocument doc;
    doc.options().nodeAutoIndent = true;
    auto jpk = Schemat_JPK_PKPIR2_v10::GetJPK(doc);
    header(jpk.Naglowek(), "JPK_PKPIR", "JPK_PKPIR (2)", "1-0", 2);
    identifier(jpk.Podmiot1().IdentyfikatorPodmiotu());
    polishAddress(jpk.Podmiot1().AdresPodmiotu(), true);
    auto info = jpk.PKPIRInfo();
    info.P_1("0.00");
    info.P_2("0.00");
    info.P_3("100.00");
    info.P_4("100.00");
    auto spis = jpk.PKPIRSpis().Add();
    spis.typ("G");
    spis.P_5A("2022-01-01");
    spis.P_5B("0.00");
    auto w = jpk.PKPIRWiersz().Add();
    w.typ("G");
    w.K_1("1");
    w.K_2("2022-01-15");
    w.K_3("FV/1/2022");
    w.K_4("Odbiorca");
    w.K_5("Warszawa, Prosta 1");
    w.K_6("sprzedaż towarów");
    w.K_7("100.00");
    w.K_8("0.00");
    w.K_9("100.00");
    w.K_10("0.00");
    w.K_11("0.00");
    w.K_12("0.00");
    w.K_13("0.00");
    w.K_14("0.00");
    w.K_15("0.00");
    w.K_16A("badania");
    w.K_16B("0.00");
    w.K_17("uwagi");
    // Count 1 and 100.00 restate the one row above, whose K_9 is 100.00.
    auto c = jpk.PKPIRCtrl();
    c.LiczbaWierszy("1");
    c.SumaPrzychodow("100.00");
    return doc.saveToText();
}

// Shared by both EWP units, whose rows end differently: `lastColumn` is the value for the final
// column, "uwagi" from ewp2() and a date from ewp1().
template<class Jpk>
void ewpRows(Jpk jpk, const char *lastColumn)
{
    auto w = jpk.EWPWiersz().Add();
    if constexpr (requires { w.typ("G"); })
        w.typ("G");
    w.K_1("1");
    w.K_2("2022-01-15");
    w.K_3("2022-01-15");
    w.K_4("FV/1/2022");
    w.K_5("0.00");
    w.K_6("0.00");
    w.K_7("0.00");
    w.K_8("100.00");
    w.K_9("0.00");
    w.K_10("0.00");
    w.K_11("0.00");
    // K_13 is the last column where the class has it, and K_12 is then an ordinary amount;
    // otherwise K_12 is last and takes the caller's value.
    if constexpr (requires { w.K_13("uwagi"); }) {
        w.K_12("0.00");
        w.K_13(lastColumn);
    } else {
        w.K_12(lastColumn);
    }
    auto c = jpk.EWPCtrl();
    c.LiczbaWierszy("1");
    c.SumaPrzychodow("100.00");
}

std::string ewp2()
{
    XmlDocument doc;
    doc.options().nodeAutoIndent = true;
    auto jpk = Schemat_JPK_EWP2_v11::GetJPK(doc);
    header(jpk.Naglowek(), "JPK_EWP", "JPK_EWP (2)", "1-1", 2);
    identifier(jpk.Podmiot1().IdentyfikatorPodmiotu());
    polishAddress(jpk.Podmiot1().AdresPodmiotu(), false);
    ewpRows(jpk, "uwagi");
    return doc.saveToText();
}

std::string ewp1()
{
    XmlDocument doc;
    doc.options().nodeAutoIndent = true;
    auto jpk = Schemat_JPK_EWP_v10::GetJPK(doc);
    header(jpk.Naglowek(), "JPK_EWP", "JPK_EWP (1)", "1-0", 1);
    identifier(jpk.Podmiot1().IdentyfikatorPodmiotu());
    polishAddress(jpk.Podmiot1().AdresPodmiotu(), true);
    ewpRows(jpk, "2022-01-15");
    return doc.saveToText();
}

// Fills one invoice for all four FA units. Setters that not every unit need have are probed with
// requires, at the place in the order where their element belongs.
template<class F>
void invoiceCommon(F f, bool typ)
{
    if constexpr (requires { f.typ("G"); })
        if (typ)
            f.typ("G");
    if constexpr (requires { f.KodWaluty("PLN"); })
        f.KodWaluty("PLN");
    f.P_1("2022-01-15");
    f.P_2A("FV/1/2022");
    f.P_3A("Odbiorca");
    f.P_3B("Warszawa, Prosta 1");
    f.P_3C("Przykład Spółka z o.o.");
    f.P_3D("Warszawa, Prosta 2");
    f.P_4A("PL");
    f.P_4B("5260250274");
    f.P_5B("1234563218");
    f.P_6("2022-01-15");
    // The amounts fit together: 100.00 + 23.00 gives the 123.00 of P_15, which the callers repeat
    // in WartoscFaktur.
    f.P_13_1("100.00");
    f.P_14_1("23.00");
    f.P_15("123.00");
    // A false flag is still written out. An element left out is not the same as false: reading one
    // fails with a conversion error, as the last test shows for P_17.
    f.P_16(false);
    f.P_17(false);
    f.P_18(false);
    if constexpr (requires { f.P_18A(false); })
        f.P_18A(false);
    f.P_19(false);
    f.P_20(false);
    f.P_21(false);
    if constexpr (requires { f.P_22(false); })
        f.P_22(false);
    f.P_23(false);
    f.P_106E_2(false);
    f.P_106E_3(false);
    f.RodzajFaktury("VAT");
}

// Adds one line for the invoice of invoiceCommon(), tied to it by the same number, FV/1/2022, in
// P_2B and P_2A. Here 1 × 100.00 gives P_11, and WartoscWierszyFaktur repeats that 100.00, not the
// invoice's 123.00.
template<class Jpk>
void invoiceLines(Jpk jpk, bool typ)
{
    auto w = jpk.FakturaWiersz().Add();
    if constexpr (requires { w.typ("G"); })
        if (typ)
            w.typ("G");
    w.P_2B("FV/1/2022");
    w.P_7("Towar");
    w.P_8A("szt.");
    w.P_8B("1");
    w.P_9A("100.00");
    w.P_11("100.00");
    w.P_12("23");
    auto c = jpk.FakturaWierszCtrl();
    c.LiczbaWierszyFaktur("1");
    c.WartoscWierszyFaktur("100.00");
}

// Builder for FA1 and FA2. `get` binds a document to the unit's root view; it is a callable
// because each unit returns a type of its own. Rows get typ, and StawkiPodatku goes between the
// invoice control element and the lines.
template<class Unit>
std::string faOld(Unit get, const char *kodSystemowy, int8_t wariant)
{
    XmlDocument doc;
    doc.options().nodeAutoIndent = true;
    auto jpk = get(doc);
    header(jpk.Naglowek(), "JPK_FA", kodSystemowy, "1-0", wariant);
    identifier(jpk.Podmiot1().IdentyfikatorPodmiotu());
    polishAddress(jpk.Podmiot1().AdresPodmiotu(), true);
    invoiceCommon(jpk.Faktura().Add(), true);
    auto c = jpk.FakturaCtrl();
    c.LiczbaFaktur("1");
    c.WartoscFaktur("123.00");
    auto st = jpk.StawkiPodatku();
    st.Stawka1("0.23");
    st.Stawka2("0.08");
    st.Stawka3("0.05");
    st.Stawka4("0.00");
    st.Stawka5("0.00");
    invoiceLines(jpk, true);
    return doc.saveToText();
}

// Builder for FA3 and FA4: as faOld(), but without typ, Poczta and the StawkiPodatku element.
template<class Unit>
std::string faNew(Unit get, const char *kodSystemowy, int8_t wariant)
{
    XmlDocument doc;
    doc.options().nodeAutoIndent = true;
    auto jpk = get(doc);
    header(jpk.Naglowek(), "JPK_FA", kodSystemowy, "1-0", wariant);
    auto id = jpk.Podmiot1().IdentyfikatorPodmiotu();
    id.NIP("5260250274");
    id.PelnaNazwa("Przykład Spółka z o.o.");
    polishAddress(jpk.Podmiot1().AdresPodmiotu(), false);
    invoiceCommon(jpk.Faktura().Add(), false);
    auto c = jpk.FakturaCtrl();
    c.LiczbaFaktur("1");
    c.WartoscFaktur("123.00");
    invoiceLines(jpk, false);
    return doc.saveToText();
}

// One test case. `schema` is a path relative to the schema folder, and `make` builds the document
// only when called, so an exception from a builder fails its own case.
struct Fixture
{
    const char *name;
    const char *schema;
    std::function<std::string()> make;
};

// Found by gtest through argument-dependent lookup, so it must stay in the namespace of Fixture;
// without it gtest would print the object's raw bytes.
void PrintTo(const Fixture &f, std::ostream *os) { *os << f.name; }

// The names become the suffixes of the test names, so they must be unique and hold only letters,
// digits and underscores.
const Fixture kFixtures[] = {
    {"VAT3", Schemat_JPK_VAT3_v11::unitInfo.schema, vat3},
    {"VAT2", Schemat_JPK_VAT2_v10::unitInfo.schema, vat2},
    {"PKPIR2", Schemat_JPK_PKPIR2_v10::unitInfo.schema, pkpir2},
    {"EWP2", Schemat_JPK_EWP2_v11::unitInfo.schema, ewp2},
    {"EWP1", Schemat_JPK_EWP_v10::unitInfo.schema, ewp1},
    {"FA1", Schemat_JPK_FA1_v10::unitInfo.schema,
     [] { return faOld([](XmlDocument &d) { return Schemat_JPK_FA1_v10::GetJPK(d); }, "JPK_FA (1)", 1); }},
    {"FA2", Schemat_JPK_FA2_v10::unitInfo.schema,
     [] { return faOld([](XmlDocument &d) { return Schemat_JPK_FA2_v10::GetJPK(d); }, "JPK_FA (2)", 2); }},
    {"FA3", Schemat_JPK_FA3_v10::unitInfo.schema,
     [] { return faNew([](XmlDocument &d) { return Schemat_JPK_FA3_v10::GetJPK(d); }, "JPK_FA (3)", 3); }},
    {"FA4", Schemat_JPK_FA4_v10::unitInfo.schema,
     [] { return faNew([](XmlDocument &d) { return Schemat_JPK_FA4_v10::GetJPK(d); }, "JPK_FA (4)", 4); }},
};

class JpkFixture : public ::testing::TestWithParam<Fixture> {};

TEST_P(JpkFixture, BuiltDocumentValidatesAgainstTheOfficialSchema)
{
    const std::string xml = GetParam().make();
    // The expected result is an empty string; on a mismatch the whole document is printed beside
    // the returned text.
    EXPECT_EQ(validateAgainstSchema(xml, schemaDir(), GetParam().schema), "") << xml;
}

INSTANTIATE_TEST_SUITE_P(Units, JpkFixture, ::testing::ValuesIn(kFixtures),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(JpkUnits, CallersSeeTheKindsOfTheirUnit)
{
    // JPK_VAT (3) keeps the purpose of filing as text, JPK_VAT (2) as a number.
    auto v3 = XmlDocument::loadText("<JPK xmlns=\"http://jpk.mf.gov.pl/wzor/2017/11/13/1113/\"><Naglowek>"
                                    "<CelZlozenia>1</CelZlozenia><WariantFormularza>true</WariantFormularza>"
                                    "</Naglowek></JPK>");
    // The namespace in the text must be this unit's, or GetJPK() would refuse the document
    // element.
    auto n3 = Schemat_JPK_VAT3_v11::GetJPK(*v3).Naglowek();
    EXPECT_EQ(n3.CelZlozenia(), "1");
    // The numeric read accepts the word "true" and gives 1.
    EXPECT_EQ(n3.WariantFormularza(), 1);
    // The element name JPK fits this unit too, but its namespace does not, so the binding is
    // refused.
    EXPECT_EQ(errorOf<BindingError>([&] { Schemat_JPK_VAT2_v10::GetJPK(*v3); }), "Interface not supported");

    XmlDocument fa;
    auto f = Schemat_JPK_FA4_v10::GetJPK(fa).Faktura().Add();
    f.P_16(true);
    EXPECT_TRUE(f.P_16());
    // No xmlns appears on Faktura, since its namespace is inherited from the document element.
    EXPECT_EQ(f.xml(), "<Faktura><P_16>true</P_16></Faktura>");
    // Must follow the xml() check: with node creation on, reading the absent P_17 first appends an
    // empty element, and converting its missing value then fails.
    EXPECT_EQ(errorOf<BindingError>([&] { f.P_17(); }), "Could not convert variant of type (Null) into type (Boolean)");

    // The subject's identifier and address are in the shared definitions' namespace.
    XmlDocument vat2;
    auto id = Schemat_JPK_VAT2_v10::GetJPK(vat2).Podmiot1().IdentyfikatorPodmiotu();
    id.NIP("5260250274");
    // Index 0 is NIP because a built document holds no layout text that would count as a child.
    EXPECT_EQ(id.childAt(0).prefix(), "etd");
}

} // namespace
