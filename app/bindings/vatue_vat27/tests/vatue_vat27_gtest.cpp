// The VAT-UE, VAT-UEK and VAT-27 units: namespaces, form codes, variants and
// element order of each, the shared definitions in their own namespace,
// refusal of documents of another form, and the schema checks that wait for
// the published schemas and their imports.

#include <declarationcheck.h>
#include <schemat_UEK_3.h>
#include <schemat_UEK_4.h>
#include <schemat_UEK_5.h>
#include <schemat_UE_3.h>
#include <schemat_UE_4.h>
#include <schemat_UE_5.h>
#include <schemat_V27K_1.h>
#include <schemat_V27_1.h>
#include <schemat_V27_2.h>

#include <gtest/gtest.h>

#include <string>

using namespace vimo::xb;
using namespace vimo::xb::checks;

namespace {

// Checks the VAT-UE, VAT-UEK and VAT-27 units against a table with one row per form. Each row's
// build function writes a sample declaration, choosing at compile time among the accessors the
// form's classes have, since the forms differ in header, period and row layout. The tests compare
// the unit's tables with the row, parse the built text to check order and namespaces, and offer
// documents the unit must refuse. Two further tests cover the optional quarter and the repeated
// lists. The namespace strings must be defined before the table that keeps pointers to them.
constexpr const char kEtd[] = "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/";

// One row of expectations, holding borrowed pointers that must outlive the tests. header and
// positions are lists separated by single spaces; the first word of positions must name a repeated
// group, because a test cuts it out to look up firstGroup.
struct Form
{
    const UnitInfo *unit;
    const char *ns;
    const char *formCode;
    const char *systemCode;
    const char *schemaVersion;
    int variant;
    const char *header;         // the header's elements in the order the form's schema gives them
    const char *positions;
    const char *firstGroup;     // the elements of one item of the first list
    const char *etd;            // namespace of the subject's fields, or nullptr for the form's own
    const char *otherNs;
    std::string (*build)(const Form &);
};

// Header, subject, one row of the first list and the caution, in schema order.
template<auto Get>
std::string build(const Form &f)
{
    // Setters append in call order, so the conditional blocks below stand where the schema wants
    // their elements, not grouped by form.
    XmlDocument doc;
    doc.options().nodeAutoIndent = true;
    auto d = Get(doc);
    auto h = d.Naglowek();
    auto kod = h.KodFormularza();
    kod.kodSystemowy(f.systemCode);
    // One question answers for two attributes: a class that has kodPodatku is taken to have
    // rodzajZobowiazania as well.
    if constexpr (requires { kod.kodPodatku(std::string_view{}); }) {
        kod.kodPodatku("VAT");
        kod.rodzajZobowiazania("Z");
    }
    kod.wersjaSchemy(f.schemaVersion);
    kod.setText(f.formCode);
    h.WariantFormularza(static_cast<int8_t>(f.variant));
    // CelZlozenia comes in two shapes. Here it is an element with a poz attribute and stands
    // before Rok, as in the VAT-27 headers.
    if constexpr (requires { h.CelZlozenia().poz(std::string_view{}); }) {
        h.CelZlozenia().poz("P_7");
        h.CelZlozenia().setText("1");
    }
    h.Rok("2020");
    // A form with both periods takes this first branch, so VAT-UE (3) gets month 7 and no quarter.
    // The header check relies on that choice.
    if constexpr (requires { h.Miesiac(int8_t{}); })
        h.Miesiac(7);
    else
        h.Kwartal(3);
    // The other shape is a plain number that follows the period, as in the VAT-UE and VAT-UEK
    // headers. The two conditions test different signatures, so the element is written in the
    // place that suits its form.
    if constexpr (requires { h.CelZlozenia(int8_t{}); })
        h.CelZlozenia(1);
    h.KodUrzedu("1471");
    d.Podmiot1().rola("Podatnik");
    d.Podmiot1().OsobaNiefizyczna().NIP("5260250274");
    d.Podmiot1().OsobaNiefizyczna().PelnaNazwa("Firma sp. z o.o.");
    auto p = d.PozycjeSzczegolowe();
    // The name of the first list tells the families apart: Grupa1 for VAT-UE and VAT-UEK, Grupa_C
    // for VAT-27.
    if constexpr (requires { p.Grupa1(); }) {
        auto g = p.Grupa1().Add();
        // A VAT-UE row has four fields; a VAT-UEK row has two sets of four, here differing only in
        // the amount, 1000 and 1200.
        if constexpr (requires { g.P_Da(std::string_view{}); }) {
            g.P_Da("DE");
            g.P_Db("811128135");
            g.P_Dc("1000");
            g.P_Dd(1);
        } else {
            g.P_DBa("DE");
            g.P_DBb("811128135");
            g.P_DBc("1000");
            g.P_DBd(1);
            g.P_DJa("DE");
            g.P_DJb("811128135");
            g.P_DJc("1200");
            g.P_DJd(1);
        }
    } else {
        // P_C1 is left out although the group's table lists it, so the sample also covers a row
        // with a missing field.
        auto c = p.Grupa_C().Add();
        c.typ("G");
        c.P_C2("Nabywca sp. z o.o.");
        c.P_C3("1234563218");
        c.P_C4("1000.00");
    }
    d.Pouczenie("1");
    return doc.saveToText();
}

const char kUeHeader[] = "KodFormularza WariantFormularza Rok Miesiac CelZlozenia KodUrzedu";
// Version 3 is the one whose table holds both periods. A document built here carries only one of
// them, so this list fits the unit's table but not the built header until Kwartal is removed.
const char kUe3Header[] = "KodFormularza WariantFormularza Rok Miesiac Kwartal CelZlozenia KodUrzedu";
const char kUe1[] = "P_Da P_Db P_Dc P_Dd";
const char kUek1[] = "P_DBa P_DBb P_DBc P_DBd P_DJa P_DJb P_DJc P_DJd";
const char kV27Group[] = "typ P_C1 P_C2 P_C3 P_C4";

// Built at start-up and pointed into by kForms, so these three must stay above it: objects in one
// source file are initialized in order of definition.
const std::string kEtd2011 = std::string(kEtd) + "2011/06/21/eD/DefinicjeTypy/";
const std::string kEtd2016 = std::string(kEtd) + "2016/01/25/eD/DefinicjeTypy/";
const std::string kEtd2020 = std::string(kEtd) + "2020/03/11/eD/DefinicjeTypy/";

// otherNs is usually the sibling form of the same period, but VAT-UE (3) and VAT-27 (2) name a
// form of another year, so refusal is tried across versions too. The two 2015 forms have nullptr
// as etd because their subject stays in the form's own namespace.
const Form kForms[] = {
    {&schemat_UE_5::unitInfo, "http://crd.gov.pl/wzor/2020/07/03/9690/", "VAT-UE", "VAT-UE (5)", "1-0E", 5, kUeHeader,
     "Grupa1 Grupa2 Grupa3 Grupa4", kUe1, kEtd2020.c_str(), "http://crd.gov.pl/wzor/2020/07/03/9689/",
     build<&schemat_UE_5::GetDeklaracja>},
    {&schemat_UEK_5::unitInfo, "http://crd.gov.pl/wzor/2020/07/03/9689/", "VAT-UEK", "VATUEK (5)", "1-0E", 5, kUeHeader,
     "Grupa1 Grupa2 Grupa3 Grupa4", kUek1, kEtd2020.c_str(), "http://crd.gov.pl/wzor/2020/07/03/9690/",
     build<&schemat_UEK_5::GetDeklaracja>},
    {&schemat_V27_2::unitInfo, "http://crd.gov.pl/wzor/2017/01/11/3844/", "VAT-27", "VAT-27 (2)", "1-0E", 2,
     "KodFormularza WariantFormularza CelZlozenia Rok Miesiac KodUrzedu", "Grupa_C P_10 Grupa_D P_11 P_14 P_15",
     kV27Group, kEtd2016.c_str(), "http://crd.gov.pl/wzor/2015/09/04/2565/", build<&schemat_V27_2::GetDeklaracja>},
    {&schemat_UE_4::unitInfo, "http://crd.gov.pl/wzor/2017/01/11/3846/", "VAT-UE", "VAT-UE (4)", "1-0E", 4, kUeHeader,
     "Grupa1 Grupa2 Grupa3", kUe1, kEtd2016.c_str(), "http://crd.gov.pl/wzor/2017/01/11/3845/",
     build<&schemat_UE_4::GetDeklaracja>},
    {&schemat_UEK_4::unitInfo, "http://crd.gov.pl/wzor/2017/01/11/3845/", "VAT-UEK", "VATUEK (4)", "1-0E", 4, kUeHeader,
     "Grupa1 Grupa2 Grupa3", kUek1, kEtd2016.c_str(), "http://crd.gov.pl/wzor/2017/01/11/3846/",
     build<&schemat_UEK_4::GetDeklaracja>},
    {&schemat_UE_3::unitInfo, "http://crd.gov.pl/wzor/2013/06/18/1215/", "VAT-UE", "VAT-UE (3)", "1-0E", 3, kUe3Header,
     "Grupa1 Grupa2 Grupa3", kUe1, kEtd2011.c_str(), "http://crd.gov.pl/wzor/2017/01/11/3846/",
     build<&schemat_UE_3::GetDeklaracja>},
    {&schemat_UEK_3::unitInfo, "http://crd.gov.pl/wzor/2013/06/18/1214/", "VAT-UEK", "VATUEK (3)", "1-0E", 3, kUe3Header,
     "Grupa1 Grupa2 Grupa3", kUek1, kEtd2011.c_str(), "http://crd.gov.pl/wzor/2013/06/18/1215/",
     build<&schemat_UEK_3::GetDeklaracja>},
    {&schemat_V27_1::unitInfo, "http://crd.gov.pl/wzor/2015/09/04/2565/", "VAT-27", "VAT-27 (1)", "1-1E", 1,
     "KodFormularza WariantFormularza CelZlozenia Rok Miesiac KodUrzedu", "Grupa_C P_11 Grupa_D P_12 P_15 P_16",
     kV27Group, nullptr, "http://crd.gov.pl/wzor/2015/09/04/2566/", build<&schemat_V27_1::GetDeklaracja>},
    {&schemat_V27K_1::unitInfo, "http://crd.gov.pl/wzor/2015/09/04/2566/", "VAT-27", "VAT27K (1)", "1-1E", 1,
     "KodFormularza WariantFormularza CelZlozenia Rok Kwartal KodUrzedu", "Grupa_C P_11 Grupa_D P_12 P_15 P_16",
     kV27Group, nullptr, "http://crd.gov.pl/wzor/2015/09/04/2565/", build<&schemat_V27K_1::GetDeklaracja>},
};

// Carries no state of its own; a test gets its row from GetParam.
class UeForm : public ::testing::TestWithParam<Form> {};

TEST_P(UeForm, TablesGiveTheNamespaceAndTheElementOrderOfTheForm)
{
    const Form &f = GetParam();
    EXPECT_STREQ(f.unit->ns, f.ns);
    EXPECT_STREQ(f.unit->rootTag, "Deklaracja");
    EXPECT_EQ(memberNames(*f.unit->rootClass), "Naglowek Podmiot1 PozycjeSzczegolowe Pouczenie");
    EXPECT_EQ(memberNames(*classAt(*f.unit, {"Naglowek"})), f.header);
    EXPECT_EQ(memberNames(*classAt(*f.unit, {"Podmiot1"})), "OsobaFizyczna OsobaNiefizyczna rola");
    EXPECT_EQ(memberNames(*classAt(*f.unit, {"PozycjeSzczegolowe"})), f.positions);
    // Takes the name of the first list from the unit itself. In "Grupa1 Grupa2 Grupa3" the first
    // space is at index 6, which gives Grupa1; in "Grupa_C P_10 ..." it is at 7, which gives
    // Grupa_C.
    const std::string first = memberNames(*classAt(*f.unit, {"PozycjeSzczegolowe"}));
    EXPECT_EQ(memberNames(*classAt(*f.unit, {"PozycjeSzczegolowe", first.substr(0, first.find(' '))})), f.firstGroup);
}

TEST_P(UeForm, BuiltDocumentCarriesTheFormCodeVariantAndSubjectInSchemaOrder)
{
    const Form &f = GetParam();
    const std::string xml = f.build(f);
    // The checks run on the parsed text, so they see what was saved and not the builder's tree.
    auto doc = XmlDocument::loadText(xml);
    const Node root = doc->documentElement();
    EXPECT_EQ(root.namespaceURI(), f.ns);
    EXPECT_EQ(childElements(root), "Naglowek Podmiot1 PozycjeSzczegolowe Pouczenie");
    // A copy is edited because the row describes the table and not the document. For version 3,
    // "Rok Miesiac Kwartal CelZlozenia" becomes "Rok Miesiac CelZlozenia"; other headers stay
    // whole.
    std::string header = f.header;
    for (const char *other : {" Kwartal", " Miesiac"})     // a form with both writes one of them
        if (std::string(f.header).find("Miesiac Kwartal") != std::string::npos && std::string(other) == " Kwartal")
            header.erase(header.find(other), std::string(other).size());
    // Child 0 is the white space from indenting, so the header is child 1.
    EXPECT_EQ(childElements(root.childAt(1)), header);
    EXPECT_NE(xml.find(std::string(">") + f.formCode + "</KodFormularza>"), std::string::npos);
    EXPECT_NE(xml.find(std::string("kodSystemowy=\"") + f.systemCode + "\""), std::string::npos);
    EXPECT_NE(xml.find("<WariantFormularza>" + std::to_string(f.variant) + "</WariantFormularza>"), std::string::npos);
    // childElements writes a namespace in braces only where it differs from the parent's. The
    // prefix is therefore empty for forms that keep the subject in their own namespace.
    const std::string ns = f.etd ? std::string("{") + f.etd + "}" : std::string();
    Node podmiot;
    for (int i = 0; i < root.childCount(); ++i)
        if (root.childAt(i).localName() == "Podmiot1")
            podmiot = root.childAt(i);
    EXPECT_EQ(childElements(podmiot), ns + "OsobaNiefizyczna");
    Node osoba;
    // Skips the white space around the single subject element, whose index is thus not assumed.
    for (int i = 0; i < podmiot.childCount(); ++i)
        if (podmiot.childAt(i).isElement())
            osoba = podmiot.childAt(i);
    // The fields appear bare even when the shared definitions are used, because they share the
    // namespace of OsobaNiefizyczna itself. That bare list alone would not tell which namespace it
    // is, so the next line checks the first field's address.
    EXPECT_EQ(childElements(osoba), "NIP PelnaNazwa");
    EXPECT_EQ(osoba.childAt(1).namespaceURI(), f.etd ? f.etd : f.ns);
}

// Tries a right root in another form's namespace, then a root that differs only in its last
// letter, in the right namespace. The name must match in full, not just at its beginning.
TEST_P(UeForm, DocumentOfAnotherFormOrRootIsRefused)
{
    const Form &f = GetParam();
    for (const std::string &xml : {std::string("<Deklaracja xmlns=\"") + f.otherNs + "\"/>",
                                   std::string("<Deklaracje xmlns=\"") + f.ns + "\"/>"}) {
        expectRefused(*f.unit, xml);
    }
}

// Unit names end up in test names, so they must be unique and made of characters GoogleTest
// accepts.
INSTANTIATE_TEST_SUITE_P(Units, UeForm, ::testing::ValuesIn(kForms),
                         [](const auto &info) { return std::string(info.param.unit->name); });

// The checks that need the published schema: a suite of their own, which
// CTest runs check by check, so that one whose schema is missing shows as
// skipped.
using UeFormPublishedSchema = UeForm;

// The alias gives the fixture a second suite name, because TEST_P uses the name as written. The
// rows are the same, but these checks can be run and skipped on their own.
TEST_P(UeFormPublishedSchema, TablesMatchThePublishedSchema) { expectTablesMatchSchema(*GetParam().unit); }

TEST_P(UeFormPublishedSchema, BuiltDocumentIsValid) { expectValid(*GetParam().unit, GetParam().build(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Units, UeFormPublishedSchema, ::testing::ValuesIn(kForms),
                         [](const auto &info) { return std::string(info.param.unit->name); });

// Writes the quarter instead of the month, the choice build never makes for version 3. Asking
// HasMiesiac afterwards gives false, so the month was neither needed nor created.
TEST(UeBindings, Ue3PeriodStandsBetweenMonthAndPurpose)
{
    XmlDocument doc;
    auto h = schemat_UE_3::GetDeklaracja(doc).Naglowek();
    h.Rok("2016");
    h.Kwartal(2);
    h.CelZlozenia(1);
    EXPECT_EQ(childElements(h), "Rok Kwartal CelZlozenia");
    EXPECT_EQ(h.Kwartal(), 2);
    EXPECT_FALSE(h.HasMiesiac());
}

// Lists are told apart by element name and counted separately: two Grupa1 rows leave Grupa2 at one
// and Grupa3 at none. Indexes start at 0, so Items(1) is the second row, FR. Counting an empty
// list adds nothing, as the unchanged list of children shows.
TEST(UeBindings, RowsOfEachListAreItsOwnAndKeepTheirOrder)
{
    XmlDocument doc;
    auto p = schemat_UE_5::GetDeklaracja(doc).PozycjeSzczegolowe();
    p.Grupa1().Add().P_Da("DE");
    p.Grupa1().Add().P_Da("FR");
    p.Grupa2().Add().P_Na("CZ");
    p.Grupa4().Add().P_Cd(-1);
    EXPECT_EQ(childElements(p), "Grupa1 Grupa1 Grupa2 Grupa4");
    EXPECT_EQ(p.Grupa1().Count(), 2);
    EXPECT_EQ(p.Grupa1().Items(1).P_Da(), "FR");
    EXPECT_EQ(p.Grupa3().Count(), 0);
    EXPECT_EQ(p.Grupa4().Items(0).P_Cd(), -1);

    // In VAT-27 the totals stand between the lists, so a list's rows must be added before its
    // total is written. A row given only its attribute is saved as an empty element.
    XmlDocument v27;
    auto q = schemat_V27_2::GetDeklaracja(v27).PozycjeSzczegolowe();
    q.Grupa_C().Add().typ("G");
    q.P_10("100.00");
    q.Grupa_D().Add().typ("G");
    q.P_11("0.00");
    EXPECT_EQ(childElements(q), "Grupa_C P_10 Grupa_D P_11");
    EXPECT_EQ(q.xml(), "<PozycjeSzczegolowe><Grupa_C typ=\"G\"/><P_10>100.00</P_10><Grupa_D typ=\"G\"/>"
                       "<P_11>0.00</P_11></PozycjeSzczegolowe>");
}

} // namespace
