// The VAT-7 (18) to (20) and VAT-7K (12) to (14) units: namespaces, form codes,
// variants and element order of each, attachments in their own namespaces,
// refusal of documents of another form, and the schema checks that wait for
// the published schemas.

#include "bledy_testowe.h"

#include <declarationcheck.h>
#include <schemat_VAT7K_12_v2.h>
#include <schemat_VAT7K_13.h>
#include <schemat_VAT7K_14_1.h>
#include <schemat_VAT7_18_v1.h>
#include <schemat_VAT7_19.h>
#include <schemat_VAT7_20_1.h>

#include <gtest/gtest.h>

#include <string>

using vimo::testing::errorOf;
using namespace vimo::xb;
using namespace vimo::xb::checks;

namespace {

// Runs the same checks over a table of VAT-7 and VAT-7K units, one row per form. A row pairs a
// unit's own tables with the values expected of it, and its build function writes a sample
// declaration through that unit's typed accessors. The parameterized tests compare the tables,
// parse the built text again and look at order and namespaces, and offer the unit documents it
// must refuse. The single tests after them cover how the accessors create, order, prefix and read
// elements. Expected strings made at start-up must be defined before the table that points into
// them.
constexpr const char kMf[] = "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/";

// One row of expectations. The strings are borrowed pointers, so whatever they point to must live
// as long as the tests run. build takes the row itself, which lets one template fill in the codes
// of whichever form it is instantiated for.
struct Form
{
    const UnitInfo *unit;
    const char *ns;
    const char *formCode;
    const char *systemCode;
    const char *schemaVersion;
    int variant;
    const char *period;
    const char *otherNs;            // the namespace of the other period's form
    const char *positions;          // the positions' elements in the order the form's schema gives them
    const char *attachments;
    std::string (*build)(const Form &);
};

// The order is the schema's and not numeric: P_68 stands between P_58 and P_59, and P_69 follows
// P_67. Sorting the list would break the comparison with the unit's table. The numbering also has
// gaps, here from P_70 straight to P_73.
const char kPositions20[] =
    "P_10 P_11 P_12 P_13 P_14 P_15 P_16 P_17 P_18 P_19 P_20 P_21 P_22 P_23 P_24 P_25 P_26 P_27 P_28 P_29 "
    "P_30 P_31 P_32 P_33 P_34 P_35 P_36 P_37 P_38 P_39 P_40 P_41 P_42 P_43 P_44 P_45 P_46 P_47 P_48 P_49 "
    "P_50 P_51 P_52 P_53 P_54 P_55 P_56 P_57 P_58 P_68 P_59 P_60 P_61 P_62 P_63 P_64 P_65 P_66 P_67 P_69 "
    "P_70 P_73 P_74 P_75";
const char kPositions19[] =
    "P_10 P_11 P_12 P_13 P_14 P_15 P_16 P_17 P_18 P_19 P_20 P_21 P_22 P_23 P_24 P_25 P_26 P_27 P_28 P_29 "
    "P_30 P_31 P_32 P_33 P_34 P_35 P_36 P_37 P_38 P_39 P_40 P_41 P_42 P_43 P_44 P_45 P_46 P_47 P_48 P_49 "
    "P_50 P_51 P_52 P_53 P_54 P_55 P_56 P_57 P_58 P_68 P_59 P_60 P_61 P_62 P_63 P_64 P_65 P_66 P_67 P_69 "
    "P_72 P_73 P_74";
// Differs from the later forms in more than its tail: P_70 comes between P_59 and P_60, and P_69
// between P_61 and P_62.
const char kPositions18[] =
    "P_10 P_11 P_12 P_13 P_14 P_15 P_16 P_17 P_18 P_19 P_20 P_21 P_22 P_23 P_24 P_25 P_26 P_27 P_28 P_29 "
    "P_30 P_31 P_32 P_33 P_34 P_35 P_36 P_37 P_38 P_39 P_40 P_41 P_42 P_43 P_44 P_45 P_46 P_47 P_48 P_49 "
    "P_50 P_51 P_52 P_53 P_54 P_55 P_56 P_57 P_58 P_68 P_59 P_70 P_60 P_61 P_69 P_62 P_63 P_64 P_65 P_66 "
    "P_67 P_71 P_74 P_75 P_76";

// A declaration as the e-declaration builder writes it: header, subject, some
// positions, the instruction and every attachment the form has.
template<auto Get>
std::string build(const Form &f)
{
    // The setters append elements in the order they are called, so the statements below follow the
    // schema's order. Moving one moves its element in the output and fails the order checks and
    // the validation.
    XmlDocument doc;
    // Indenting puts white space between elements. The tests that read the text back count on it
    // when they take the header as child 1 and not child 0.
    doc.options().nodeAutoIndent = true;
    auto d = Get(doc);
    auto kod = d.Naglowek().KodFormularza();
    kod.kodSystemowy(f.systemCode);
    kod.kodPodatku("VAT");
    kod.rodzajZobowiazania("Z");
    kod.wersjaSchemy(f.schemaVersion);
    kod.setText(f.formCode);
    // The accessor takes an int8_t while the row holds an int; the variants here run from 12 to
    // 20, so the cast loses nothing.
    d.Naglowek().WariantFormularza(static_cast<int8_t>(f.variant));
    d.Naglowek().CelZlozenia().poz("P_7");
    d.Naglowek().CelZlozenia().setText("1");
    d.Naglowek().Rok("2019");
    // The accessor that compiles decides the period: a class with Miesiac gets a month, otherwise
    // a quarter is written. Both get the value 1, which the test later looks for between the tags
    // named by the row's period.
    if constexpr (requires { d.Naglowek().Miesiac(int8_t{}); })
        d.Naglowek().Miesiac(1);
    else
        d.Naglowek().Kwartal(1);
    d.Naglowek().KodUrzedu("1471");
    d.Podmiot1().rola("Podatnik");
    d.Podmiot1().OsobaNiefizyczna().NIP("5260250274");
    d.Podmiot1().OsobaNiefizyczna().PelnaNazwa("Firma sp. z o.o.");
    auto p = d.PozycjeSzczegolowe();
    p.P_10(0);
    p.P_51(120);
    p.P_68(2);
    p.P_62("0");
    d.Pouczenia("1");
    auto z = d.Zalaczniki();
    // Only the 2018 forms list these two attachments, so for the others this block is dropped at
    // compile time. It comes before VAT-ZD because kZal2018 expects VAT-ZZ, VAT-ZT, VAT-ZD and
    // ORD-ZU in that order.
    if constexpr (requires { z.Wniosek_VATZZ(); }) {
        auto zz = z.Wniosek_VATZZ();
        zz.Naglowek().KodFormularza().kodSystemowy("VAT-ZZ (5)");
        zz.Naglowek().KodFormularza().wersjaSchemy("2-1E");
        zz.Naglowek().KodFormularza().setText("VAT-ZZ");
        zz.Naglowek().WariantFormularza(5);
        zz.PozycjeSzczegolowe().P_8(1);
        zz.PozycjeSzczegolowe().P_9("120");
        zz.PozycjeSzczegolowe().P_10().setText("Zwrot na rachunek");
        auto zt = z.Wniosek_VATZT();
        zt.Naglowek().KodFormularza().kodSystemowy("VAT-ZT (5)");
        zt.Naglowek().KodFormularza().wersjaSchemy("2-0E");
        zt.Naglowek().KodFormularza().setText("VAT-ZT");
        zt.Naglowek().WariantFormularza(5);
        zt.PozycjeSzczegolowe().P_10("120");
        zt.PozycjeSzczegolowe().P_11().setText("Uzasadnienie");
    }
    auto zd = z.Wniosek_VATZD();
    zd.Naglowek().KodFormularza().kodSystemowy("VAT-ZD (1)");
    zd.Naglowek().KodFormularza().wersjaSchemy("3-0E");
    zd.Naglowek().KodFormularza().setText("VAT-ZD");
    zd.Naglowek().WariantFormularza(1);
    // Two rows are the least that shows repetition. The totals written after the loop agree with
    // them: 2 x 100.00 gives 200 and 2 x 23.00 gives 46.
    for (int i = 1; i <= 2; ++i) {
        // Add appends a new P_B and returns it, so the setters below fill this row and not the
        // previous one.
        auto b = zd.PozycjeSzczegolowe().P_B().Add();
        b.typ("G");
        b.P_BB("Dłużnik " + std::to_string(i));
        b.P_BC("1234563218");
        b.P_BD1("FV/" + std::to_string(i));
        b.P_BD2("2019-01-10");
        b.P_BE("2019-01-24");
        b.P_BF("100.00");
        b.P_BG("23.00");
    }
    zd.PozycjeSzczegolowe().P_10("200");
    zd.PozycjeSzczegolowe().P_11("46");
    auto zu = z.Zalacznik_ORDZU();
    zu.Naglowek().KodFormularza().kodSystemowy("ORD-ZU (3)");
    zu.Naglowek().KodFormularza().wersjaSchemy("2-0E");
    zu.Naglowek().KodFormularza().setText("ORD-ZU");
    zu.Naglowek().WariantFormularza(3);
    // The text holds a carriage return and a line feed on purpose, to check that both survive
    // being saved.
    zu.PozycjeSzczegolowe().P_13().setText("Korekta\r\nz powodu faktury");
    return doc.saveToText();
}

// Gives the name in the form childElements uses for an element whose namespace differs from its
// parent's: the namespace in braces, then the local name.
std::string vzd(const char *path) { return std::string("{") + kMf + path + "eD/VATZD/}Wniosek_VAT-ZD"; }
std::string zzu(const char *path) { return std::string("{") + kMf + path + "eD/ORDZU/}Zalacznik_ORD-ZU"; }

// These strings are built at start-up, and kForms keeps their c_str() pointers. Within one source
// file such objects are initialized in order of definition, so both must stay above the table, and
// they must not change afterwards.
const std::string kZal2019 = vzd("2019/02/07/") + " " + zzu("2018/08/24/");
const std::string kZal2018 = std::string("{") + kMf + "2016/08/03/eD/VATZZ/}Wniosek_VAT-ZZ {" + kMf
                             + "2016/07/29/eD/VATZT/}Wniosek_VAT-ZT " + vzd("2016/07/29/") + " " + zzu("2016/02/05/");

// Monthly and quarterly forms of the same period stand in pairs, each naming the other's namespace
// as otherNs. For example VAT-7 (19) has 7013 and refuses 7012, while VAT-7K (13) has them the
// other way round.
const Form kForms[] = {
    {&schemat_VAT7_20_1::unitInfo, "http://crd.gov.pl/wzor/2019/11/08/8836/", "VAT-7", "VAT-7 (20)", "1-0E", 20,
     "Miesiac", "http://crd.gov.pl/wzor/2019/11/08/8838/", kPositions20, kZal2019.c_str(),
     build<&schemat_VAT7_20_1::GetDeklaracja>},
    {&schemat_VAT7K_14_1::unitInfo, "http://crd.gov.pl/wzor/2019/11/08/8838/", "VAT-7K", "VAT-7K (14)", "1-0E", 14,
     "Kwartal", "http://crd.gov.pl/wzor/2019/11/08/8836/", kPositions20, kZal2019.c_str(),
     build<&schemat_VAT7K_14_1::GetDeklaracja>},
    {&schemat_VAT7_19::unitInfo, "http://crd.gov.pl/wzor/2019/02/11/7013/", "VAT-7", "VAT-7 (19)", "1-0E", 19,
     "Miesiac", "http://crd.gov.pl/wzor/2019/02/11/7012/", kPositions19, kZal2019.c_str(),
     build<&schemat_VAT7_19::GetDeklaracja>},
    {&schemat_VAT7K_13::unitInfo, "http://crd.gov.pl/wzor/2019/02/11/7012/", "VAT-7K", "VAT-7K (13)", "1-0E", 13,
     "Kwartal", "http://crd.gov.pl/wzor/2019/02/11/7013/", kPositions19, kZal2019.c_str(),
     build<&schemat_VAT7K_13::GetDeklaracja>},
    {&schemat_VAT7_18_v1::unitInfo, "http://crd.gov.pl/wzor/2018/08/27/5658/", "VAT-7", "VAT-7 (18)", "1-1E", 18,
     "Miesiac", "http://crd.gov.pl/wzor/2018/08/28/5663/", kPositions18, kZal2018.c_str(),
     build<&schemat_VAT7_18_v1::GetDeklaracja>},
    {&schemat_VAT7K_12_v2::unitInfo, "http://crd.gov.pl/wzor/2018/08/28/5663/", "VAT-7K", "VAT-7K (12)", "1-2E", 12,
     "Kwartal", "http://crd.gov.pl/wzor/2018/08/27/5658/", kPositions18, kZal2018.c_str(),
     build<&schemat_VAT7K_12_v2::GetDeklaracja>},
};

// Carries no state of its own; a test gets its row from GetParam.
class Vat7Form : public ::testing::TestWithParam<Form> {};

TEST_P(Vat7Form, TablesGiveTheNamespaceAndTheElementOrderOfTheForm)
{
    const Form &f = GetParam();
    EXPECT_STREQ(f.unit->ns, f.ns);
    EXPECT_STREQ(f.unit->rootTag, "Deklaracja");
    EXPECT_EQ(memberNames(*f.unit->rootClass), "Naglowek Podmiot1 PozycjeSzczegolowe Pouczenia Zalaczniki");
    // The two kinds of form differ in a single header element, so the row's period name is spliced
    // into an otherwise fixed list.
    EXPECT_EQ(memberNames(*classAt(*f.unit, {"Naglowek"})),
              std::string("KodFormularza WariantFormularza CelZlozenia Rok ") + f.period + " KodUrzedu");
    EXPECT_EQ(memberNames(*classAt(*f.unit, {"Naglowek", "KodFormularza"})),
              "kodSystemowy kodPodatku rodzajZobowiazania wersjaSchemy");
    EXPECT_EQ(memberNames(*classAt(*f.unit, {"Podmiot1"})), "OsobaFizyczna OsobaNiefizyczna rola");
    // classAt follows the element names down from the root class. The lists of memberNames hold
    // attributes as well as elements, as rola and typ show.
    EXPECT_EQ(memberNames(*classAt(*f.unit, {"PozycjeSzczegolowe"})), f.positions);
    EXPECT_EQ(memberNames(*classAt(*f.unit, {"Zalaczniki", "Wniosek_VAT-ZD", "PozycjeSzczegolowe", "P_B"})),
              "typ P_BB P_BC P_BD1 P_BD2 P_BE P_BF P_BG");
}

TEST_P(Vat7Form, BuiltDocumentCarriesTheFormCodeVariantAndPeriodInSchemaOrder)
{
    const Form &f = GetParam();
    const std::string xml = f.build(f);
    // Parsing the saved text again checks what a reader would get, not the tree the builder still
    // holds in memory.
    auto doc = XmlDocument::loadText(xml);
    const Node root = doc->documentElement();
    EXPECT_EQ(root.localName(), "Deklaracja");
    EXPECT_EQ(root.namespaceURI(), f.ns);
    EXPECT_EQ(childElements(root), "Naglowek Podmiot1 PozycjeSzczegolowe Pouczenia Zalaczniki");
    // Child 0 is the white space that indenting put before the header, so the header is child 1.
    const Node head = root.childAt(1);
    EXPECT_EQ(childElements(head), std::string("KodFormularza WariantFormularza CelZlozenia Rok ") + f.period + " KodUrzedu");
    EXPECT_NE(xml.find(std::string(">") + f.formCode + "</KodFormularza>"), std::string::npos);
    EXPECT_NE(xml.find(std::string("kodSystemowy=\"") + f.systemCode + "\""), std::string::npos);
    EXPECT_NE(xml.find("<WariantFormularza>" + std::to_string(f.variant) + "</WariantFormularza>"), std::string::npos);
    EXPECT_NE(xml.find(std::string("<") + f.period + ">1</" + f.period + ">"), std::string::npos);
    // The name of the other period must not occur anywhere in the text, which also catches an
    // empty element created by accident. A monthly form is searched for Kwartal, a quarterly one
    // for Miesiac.
    EXPECT_EQ(xml.find(std::string(f.period) == "Miesiac" ? "Kwartal" : "Miesiac"), std::string::npos);
    // The attachments stand in the namespaces of their own schemas, the rows
    // of VAT-ZD before its totals, and the ORD-ZU text keeps its line end.
    Node zal;
    // The attachments are found by name because their index depends on the white space nodes in
    // between.
    for (int i = 0; i < root.childCount(); ++i)
        if (root.childAt(i).localName() == "Zalaczniki")
            zal = root.childAt(i);
    EXPECT_EQ(childElements(zal), f.attachments);
    EXPECT_NE(xml.find("<vzd:P_B typ=\"G\">"), std::string::npos) << xml;
    // Compares the end of the last row with the start of the first P_10 of the attachment. The vzd
    // prefix keeps the form's own P_10 out of the search.
    EXPECT_LT(xml.rfind("</vzd:P_B>"), xml.find("<vzd:P_10>"));
    // An XML parser turns a literal CR LF into a single LF, so the carriage return is saved as a
    // character reference. On reading, the reference gives CR and the literal line end gives LF,
    // which restores the original pair.
    EXPECT_NE(xml.find("Korekta&#13;\r\nz powodu faktury"), std::string::npos);
}

// Each document is wrong in one way: the right root in the paired form's namespace, another root
// in the right namespace, and the right root with no namespace. A unit must therefore check both
// the name and the namespace.
TEST_P(Vat7Form, DocumentOfAnotherFormOrRootIsRefused)
{
    const Form &f = GetParam();
    for (const std::string &xml : {std::string("<Deklaracja xmlns=\"") + f.otherNs + "\"/>",
                                   std::string("<JPK xmlns=\"") + f.ns + "\"/>",
                                   std::string("<Deklaracja/>")}) {
        expectRefused(*f.unit, xml);
    }
    // The unit's own document binds again and keeps what it holds.
    auto own = XmlDocument::loadText(f.build(f));
    // The counterpart of the refusals: without it, a unit that refused every document would pass
    // this test.
    EXPECT_NO_THROW(own->docBinding(f.unit->rootTag, f.unit->ns, *f.unit->rootClass));
}

// The unit's name becomes part of the test name, so it must be unique in the table and hold only
// characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Units, Vat7Form, ::testing::ValuesIn(kForms),
                         [](const auto &info) { return std::string(info.param.unit->name); });

// The checks that need the published schema: a suite of their own, which
// CTest runs check by check, so that one whose schema is missing shows as
// skipped.
using Vat7FormPublishedSchema = Vat7Form;

// The suite's name is an alias of the fixture class. TEST_P takes the suite name from the written
// token, so the same class and the same rows give a second suite that can be run apart from the
// first.
TEST_P(Vat7FormPublishedSchema, TablesMatchThePublishedSchema) { expectTablesMatchSchema(*GetParam().unit); }

TEST_P(Vat7FormPublishedSchema, BuiltDocumentIsValid) { expectValid(*GetParam().unit, GetParam().build(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Units, Vat7FormPublishedSchema, ::testing::ValuesIn(kForms),
                         [](const auto &info) { return std::string(info.param.unit->name); });

// The first call creates the root and the second finds it, so the two handles are equal and one
// element is saved. Indenting is off here, yet the declaration and the root still end in CR LF.
TEST(Vat7Bindings, AnEmptyDocumentGetsOneDeklaracjaInTheFormsNamespace)
{
    XmlDocument doc;
    auto first = schemat_VAT7_19::GetDeklaracja(doc);
    auto again = schemat_VAT7_19::GetDeklaracja(doc);
    EXPECT_TRUE(first == again);
    EXPECT_EQ(doc.saveToText(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                "<Deklaracja xmlns=\"http://crd.gov.pl/wzor/2019/02/11/7013/\"/>\r\n");
}

// Writing appends, with no sorting by number or by schema. The first half follows the order of the
// VAT-7 (18) schema, with P_68 and P_70 among the fifties; the second departs from the schema on
// purpose.
TEST(Vat7Bindings, PositionsComeOutInTheOrderTheyAreWritten)
{
    XmlDocument doc;
    auto p = schemat_VAT7_18_v1::GetDeklaracja(doc).PozycjeSzczegolowe();
    p.P_58("1");
    p.P_68(1);
    p.P_59("2");
    p.P_70(2);
    p.P_60("3");
    p.P_63(-1);
    EXPECT_EQ(childElements(p), "P_58 P_68 P_59 P_70 P_60 P_63");
    EXPECT_EQ(p.xml(), "<PozycjeSzczegolowe><P_58>1</P_58><P_68>1</P_68><P_59>2</P_59><P_70>2</P_70>"
                       "<P_60>3</P_60><P_63>-1</P_63></PozycjeSzczegolowe>");

    XmlDocument late;
    auto q = schemat_VAT7_20_1::GetDeklaracja(late).PozycjeSzczegolowe();
    // The string goes in unchecked: "x" is stored as it stands, so the content is left to the
    // caller and to schema validation.
    q.P_59("x");
    q.P_68(0);
    q.P_10(0);
    EXPECT_EQ(childElements(q), "P_59 P_68 P_10");   // the caller's order, even where the schema has another
    // With no argument the accessor reads, and the stored text 0 comes back as a number. A
    // position holding zero is thus still written and readable, not treated as absent.
    EXPECT_EQ(q.P_68(), 0);
    EXPECT_EQ(q.xml(), "<PozycjeSzczegolowe><P_59>x</P_59><P_68>0</P_68><P_10>0</P_10></PozycjeSzczegolowe>");
}

// In VAT-7 (19) the person element belongs to the form's namespace while its fields belong to the
// shared definitions. childElements shows this: OsobaFizyczna appears bare, as it shares its
// parent's namespace, and the fields carry theirs in braces. The attribute rola is not listed.
TEST(Vat7Bindings, SubjectOfTheSharedDefinitionsIsWrittenInTheirNamespace)
{
    XmlDocument doc;
    auto d = schemat_VAT7_19::GetDeklaracja(doc);
    d.Podmiot1().rola("Podatnik");
    auto os = d.Podmiot1().OsobaFizyczna();
    os.Nazwisko("Kowalska");
    os.NIP("1234563218");
    EXPECT_EQ(childElements(d.Podmiot1()), "OsobaFizyczna");
    EXPECT_EQ(childElements(os), "{http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2018/08/24/eD/DefinicjeTypy/}Nazwisko "
                                 "{http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2018/08/24/eD/DefinicjeTypy/}NIP");
    // A builder that declares the prefix on the root first gets it used.
    XmlDocument declared;
    auto r = schemat_VAT7_18_v1::GetDeklaracja(declared);
    // The declaration must come before the fields are written, and the address must be exactly the
    // one this form uses: VAT-7 (18) takes the 2016/01/25 definitions, VAT-7 (19) those of
    // 2018/08/24.
    r.declareNamespace("etd", "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2016/01/25/eD/DefinicjeTypy/");
    r.Podmiot1().OsobaFizyczna().NIP("1");
    EXPECT_NE(declared.saveToText().find("<OsobaFizyczna><etd:NIP>1</etd:NIP></OsobaFizyczna>"), std::string::npos);
    // The 2020 forms keep the whole subject in the form's own namespace.
    XmlDocument own;
    auto o = schemat_VAT7K_14_1::GetDeklaracja(own).Podmiot1().OsobaFizyczna();
    o.NIP("1");
    EXPECT_EQ(childElements(o), "NIP");
}

TEST(Vat7Bindings, ReadersAskForPresenceWithoutAddingElements)
{
    XmlDocument built;
    auto d = schemat_VAT7_20_1::GetDeklaracja(built);
    d.Naglowek().Rok("2019");
    // With automatic creation off, asking for a missing element cannot quietly add it. The source
    // document was built with it on, which is how Naglowek came to exist from the Rok call alone.
    auto doc = XmlDocument::loadText(built.saveToText(), DocOptions{.nodeAutoCreate = false});
    auto r = schemat_VAT7_20_1::GetDeklaracja(*doc);
    EXPECT_TRUE(r.HasNaglowek());
    EXPECT_FALSE(r.HasZalaczniki());
    EXPECT_FALSE(r.Naglowek().HasMiesiac());
    EXPECT_EQ(r.Naglowek().Rok(), "2019");
    // A plain read of a missing element throws, so a reader asks HasMiesiac first. The message
    // names the element that was sought.
    EXPECT_EQ(errorOf<BindingError>([&] { r.Naglowek().Miesiac(); }), "Node \"Miesiac\" not found");
    // Equal texts before and after show that neither the presence questions nor the failed read
    // changed the document.
    EXPECT_EQ(doc->saveToText(), built.saveToText());
}

TEST(Vat7Bindings, VatZdRowsAreAddedBeforeTheTotalsAndReadByIndex)
{
    XmlDocument doc;
    auto poz = schemat_VAT7_19::GetDeklaracja(doc).Zalaczniki().Wniosek_VATZD().PozycjeSzczegolowe();
    // Asking for the list and its count adds no row; a row appears only through Add.
    EXPECT_EQ(poz.P_B().Count(), 0);
    poz.P_B().Add().P_BB("A");
    poz.P_B().Add().P_BB("B");
    poz.P_10("2");
    poz.P_B().Add().P_BB("C");     // after the totals: where the caller put it
    EXPECT_EQ(childElements(poz), "P_B P_B P_10 P_B");
    // Indexes start at 0 and count only the P_B elements. Items(2) is the third row although it is
    // the fourth child, because P_10 between the rows is skipped.
    EXPECT_EQ(poz.P_B().Items(1).P_BB(), "B");
    EXPECT_EQ(poz.P_B().Items(2).P_BB(), "C");
}

} // namespace
