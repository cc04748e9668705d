// The VAT-7 (15) to (17) and VAT-7K (9) to (11) units: namespaces, form codes,
// variants and element order of each, the four attachments in their own
// namespaces, refusal of documents of another form, and the schema checks
// that wait for the published schemas and their imports.

#include <declarationcheck.h>
#include <schemat_VAT7K_10.h>
#include <schemat_VAT7K_11.h>
#include <schemat_VAT7K_9.h>
#include <schemat_VAT7_15.h>
#include <schemat_VAT7_16.h>
#include <schemat_VAT7_17.h>

#include <gtest/gtest.h>

#include <string>

using namespace vimo::xb;
using namespace vimo::xb::checks;

namespace {

// The common start of the attachment namespaces; attachments() appends a dated path and the name
// of the form to it.
constexpr const char kMf[] = "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/";

// One row of expectations for a form, together with the function that builds a sample of it. The
// rows of kForms are filled by position, so a field added or moved here has to be added or moved
// in every row.
struct Form
{
    const UnitInfo *unit;
    const char *ns;
    // The text of KodFormularza, such as VAT-7, as opposed to systemCode, which goes into its
    // kodSystemowy attribute and includes the variant, as in VAT-7 (17).
    const char *formCode;
    const char *systemCode;
    int variant;
    // The name of the element between Rok and KodUrzedu: Miesiac in the monthly forms, Kwartal in
    // the quarterly ones.
    const char *period;
    const char *topLevel;
    const char *positions;
    const char *attachments;
    // The namespace of another form that has the same root name. It is used to show that the name
    // alone does not get a document accepted.
    const char *otherNs;
    // The builder is a template instance bound to one binding unit. It receives the row as an
    // argument because the codes and the variant are known only there.
    std::string (*build)(const Form &);
};

// The three position lists agree from P_10 to P_67 and differ only in their tails: P_71 P_72 here,
// P_68 P_72 P_73 in the next, and P_68 P_69 P_73 P_74 in the last. Names are separated by single
// spaces because the lists are compared as whole strings.
const char kPositions15[] =
    "P_10 P_11 P_12 P_13 P_14 P_15 P_16 P_17 P_18 P_19 P_20 P_21 P_22 P_23 P_24 P_25 P_26 P_27 P_28 P_29 "
    "P_30 P_31 P_32 P_33 P_34 P_35 P_36 P_37 P_38 P_39 P_40 P_41 P_42 P_43 P_44 P_45 P_46 P_47 P_48 P_49 "
    "P_50 P_51 P_52 P_53 P_54 P_55 P_56 P_57 P_58 P_59 P_60 P_61 P_62 P_63 P_64 P_65 P_66 P_67 P_71 P_72";
const char kPositions16[] =
    "P_10 P_11 P_12 P_13 P_14 P_15 P_16 P_17 P_18 P_19 P_20 P_21 P_22 P_23 P_24 P_25 P_26 P_27 P_28 P_29 "
    "P_30 P_31 P_32 P_33 P_34 P_35 P_36 P_37 P_38 P_39 P_40 P_41 P_42 P_43 P_44 P_45 P_46 P_47 P_48 P_49 "
    "P_50 P_51 P_52 P_53 P_54 P_55 P_56 P_57 P_58 P_59 P_60 P_61 P_62 P_63 P_64 P_65 P_66 P_67 P_68 P_72 P_73";
const char kPositions17[] =
    "P_10 P_11 P_12 P_13 P_14 P_15 P_16 P_17 P_18 P_19 P_20 P_21 P_22 P_23 P_24 P_25 P_26 P_27 P_28 P_29 "
    "P_30 P_31 P_32 P_33 P_34 P_35 P_36 P_37 P_38 P_39 P_40 P_41 P_42 P_43 P_44 P_45 P_46 P_47 P_48 P_49 "
    "P_50 P_51 P_52 P_53 P_54 P_55 P_56 P_57 P_58 P_59 P_60 P_61 P_62 P_63 P_64 P_65 P_66 P_67 P_68 P_69 P_73 P_74";
const char kTop15[] = "Naglowek Podmiot1 PozycjeSzczegolowe Pouczenie1 Pouczenie2 Zalaczniki";
// Differs from the older layout in one place: a single Pouczenia replaces Pouczenie1 and
// Pouczenie2. The builder has to make the same distinction.
const char kTop17[] = "Naglowek Podmiot1 PozycjeSzczegolowe Pouczenia Zalaczniki";

// Writes each attachment as its namespace in braces followed by its local name, the notation
// childElements gives for children outside the form's namespace. The arguments are the dated path
// parts, in document order.
std::string attachments(const char *zz, const char *zt, const char *zd, const char *zu)
{
    return std::string("{") + kMf + zz + "eD/VATZZ/}Wniosek_VAT-ZZ {" + kMf + zt + "eD/VATZT/}Wniosek_VAT-ZT {" + kMf
           + zd + "eD/VATZD/}Wniosek_VAT-ZD {" + kMf + zu + "eD/ORDZU/}Zalacznik_ORD-ZU";
}
// These strings must live as long as kForms, which keeps only their c_str() pointers, and must be
// defined above it so that they are initialised first.
const std::string kZal15 = attachments("2012/08/28/", "2012/08/28/", "2013/01/10/", "2011/10/07/");
const std::string kZal17 = attachments("2016/08/03/", "2016/07/29/", "2016/07/29/", "2016/02/05/");

// A template because KodFormularza has a different type in each unit and attachment. The argument
// is a copy of the binding object, yet the writes reach the document, because the copy refers to
// the same element.
template<class Kod>
void formCode(Kod kod, const char *system, const char *version, const char *text)
{
    kod.kodSystemowy(system);
    kod.wersjaSchemy(version);
    kod.setText(text);
}

// A declaration with every attachment, in the builder's order.
template<auto Get>
std::string build(const Form &f)
{
    XmlDocument doc;
    // Indentation puts white space between the elements, which affects child positions when the
    // text is loaded again.
    doc.options().nodeAutoIndent = true;
    auto d = Get(doc);
    auto h = d.Naglowek();
    h.KodFormularza().kodPodatku("VAT");
    h.KodFormularza().rodzajZobowiazania("Z");
    formCode(h.KodFormularza(), f.systemCode, "1-0E", f.formCode);
    // The row stores a plain int, so the cast makes the narrowing explicit; the variants in kForms
    // run from 9 to 17 and fit.
    h.WariantFormularza(static_cast<int8_t>(f.variant));
    h.CelZlozenia().poz("P_7");
    h.CelZlozenia().setText("1");
    h.Rok("2016");
    // Chosen at compile time by whether the header type has a Miesiac setter. The other branch is
    // discarded in that instance, so a quarterly unit compiles although it has no such method.
    if constexpr (requires { h.Miesiac(int8_t{}); })
        h.Miesiac(12);
    else
        h.Kwartal(4);
    h.KodUrzedu("1471");
    d.Podmiot1().rola("Podatnik");
    d.Podmiot1().OsobaFizyczna().NIP("1234563218");
    d.Podmiot1().OsobaFizyczna().ImiePierwsze("Anna");
    d.Podmiot1().OsobaFizyczna().Nazwisko("Kowalska");
    d.Podmiot1().OsobaFizyczna().DataUrodzenia("1970-01-01");
    auto p = d.PozycjeSzczegolowe();
    p.P_10(0);
    // A negative amount, which the document test later looks for as -5 in the saved text.
    p.P_35(-5);
    p.P_36("");
    // The same compile-time choice for the instructions: one element where the unit offers
    // Pouczenia, two numbered ones otherwise.
    if constexpr (requires { d.Pouczenia(std::string_view{}); }) {
        d.Pouczenia("1");
    } else {
        d.Pouczenie1("1");
        d.Pouczenie2("1");
    }
    auto z = d.Zalaczniki();
    // The attachments carry their own codes and variants, which are the same for every form. Their
    // namespaces do differ between forms and come from the binding unit, not from this function.
    formCode(z.Wniosek_VATZZ().Naglowek().KodFormularza(), "VAT-ZZ (5)", "1-0E", "VAT-ZZ");
    z.Wniosek_VATZZ().Naglowek().WariantFormularza(5);
    z.Wniosek_VATZZ().PozycjeSzczegolowe().P_8(1);
    z.Wniosek_VATZZ().PozycjeSzczegolowe().P_9("1200");
    z.Wniosek_VATZZ().PozycjeSzczegolowe().P_10().setText("Uzasadnienie");
    formCode(z.Wniosek_VATZT().Naglowek().KodFormularza(), "VAT-ZT (5)", "1-0E", "VAT-ZT");
    z.Wniosek_VATZT().Naglowek().WariantFormularza(5);
    z.Wniosek_VATZT().PozycjeSzczegolowe().P_10("1200");
    z.Wniosek_VATZT().PozycjeSzczegolowe().P_11().setText("Uzasadnienie");
    formCode(z.Wniosek_VATZD().Naglowek().KodFormularza(), "VAT-ZD (1)", "1-0E", "VAT-ZD");
    z.Wniosek_VATZD().Naglowek().WariantFormularza(1);
    // P_B repeats, so an entry is added first and then filled through the returned object; the
    // neighbouring fields are single elements and are set directly.
    auto b = z.Wniosek_VATZD().PozycjeSzczegolowe().P_B().Add();
    b.typ("G");
    b.P_BB("Dłużnik");
    z.Wniosek_VATZD().PozycjeSzczegolowe().P_10("100");
    z.Wniosek_VATZD().PozycjeSzczegolowe().P_11("23");
    formCode(z.Zalacznik_ORDZU().Naglowek().KodFormularza(), "ORD-ZU (2)", "2-0E", "ORD-ZU");
    z.Zalacznik_ORDZU().Naglowek().WariantFormularza(2);
    z.Zalacznik_ORDZU().PozycjeSzczegolowe().P_13().setText("Wyjaśnienie");
    return doc.saveToText();
}

// The rows come in pairs of a monthly and a quarterly form, and each row's otherNs is the
// namespace of its partner. VAT-7 (17) is thus tried against the namespace of VAT-7K (11), and the
// other way round.
const Form kForms[] = {
    {&schemat_VAT7_17::unitInfo, "http://crd.gov.pl/wzor/2016/08/05/3412/", "VAT-7", "VAT-7 (17)", 17, "Miesiac", kTop17,
     kPositions17, kZal17.c_str(), "http://crd.gov.pl/wzor/2016/08/05/3413/", build<&schemat_VAT7_17::GetDeklaracja>},
    {&schemat_VAT7K_11::unitInfo, "http://crd.gov.pl/wzor/2016/08/05/3413/", "VAT-7K", "VAT-7K (11)", 11, "Kwartal", kTop17,
     kPositions17, kZal17.c_str(), "http://crd.gov.pl/wzor/2016/08/05/3412/", build<&schemat_VAT7K_11::GetDeklaracja>},
    {&schemat_VAT7_16::unitInfo, "http://crd.gov.pl/wzor/2016/01/18/3120/", "VAT-7", "VAT-7 (16)", 16, "Miesiac", kTop15,
     kPositions16, kZal15.c_str(), "http://crd.gov.pl/wzor/2016/01/18/3119/", build<&schemat_VAT7_16::GetDeklaracja>},
    {&schemat_VAT7K_10::unitInfo, "http://crd.gov.pl/wzor/2016/01/18/3119/", "VAT-7K", "VAT-7K (10)", 10, "Kwartal", kTop15,
     kPositions16, kZal15.c_str(), "http://crd.gov.pl/wzor/2016/01/18/3120/", build<&schemat_VAT7K_10::GetDeklaracja>},
    {&schemat_VAT7_15::unitInfo, "http://crd.gov.pl/wzor/2015/09/04/2567/", "VAT-7", "VAT-7 (15)", 15, "Miesiac", kTop15,
     kPositions15, kZal15.c_str(), "http://crd.gov.pl/wzor/2015/07/09/2480/", build<&schemat_VAT7_15::GetDeklaracja>},
    {&schemat_VAT7K_9::unitInfo, "http://crd.gov.pl/wzor/2015/07/09/2480/", "VAT-7K", "VAT-7K (9)", 9, "Kwartal", kTop15,
     kPositions15, kZal15.c_str(), "http://crd.gov.pl/wzor/2015/09/04/2567/", build<&schemat_VAT7K_9::GetDeklaracja>},
};

class Vat7Form : public ::testing::TestWithParam<Form> {};

// Reads only the static tables and builds no document. A failure here points to the binding unit
// itself, not to the way documents are written.
TEST_P(Vat7Form, TablesGiveTheNamespaceAndTheElementOrderOfTheForm)
{
    const Form &f = GetParam();
    // These are C strings, so they are compared by content; EXPECT_EQ would compare the pointers.
    EXPECT_STREQ(f.unit->ns, f.ns);
    EXPECT_STREQ(f.unit->rootTag, "Deklaracja");
    EXPECT_EQ(memberNames(*f.unit->rootClass), f.topLevel);
    EXPECT_EQ(memberNames(*classAt(*f.unit, {"Naglowek"})),
              std::string("KodFormularza WariantFormularza CelZlozenia Rok ") + f.period + " KodUrzedu");
    EXPECT_EQ(memberNames(*classAt(*f.unit, {"Podmiot1", "OsobaNiefizyczna"})), "NIP PelnaNazwa REGON");
    EXPECT_EQ(memberNames(*classAt(*f.unit, {"Podmiot1", "OsobaFizyczna"})), "NIP ImiePierwsze Nazwisko DataUrodzenia");
    EXPECT_EQ(memberNames(*classAt(*f.unit, {"PozycjeSzczegolowe"})), f.positions);
    EXPECT_EQ(memberNames(*classAt(*f.unit, {"Zalaczniki"})), "Wniosek_VAT-ZZ Wniosek_VAT-ZT Wniosek_VAT-ZD Zalacznik_ORD-ZU");
}

TEST_P(Vat7Form, BuiltDocumentCarriesTheFormCodeVariantAndPeriodInSchemaOrder)
{
    const Form &f = GetParam();
    const std::string xml = f.build(f);
    auto doc = XmlDocument::loadText(xml);
    const Node root = doc->documentElement();
    EXPECT_EQ(root.namespaceURI(), f.ns);
    EXPECT_EQ(childElements(root), f.topLevel);
    // Child 0 of the root is the white space added by the indentation, so Naglowek is child 1.
    // Turning indentation off in build would shift this index.
    EXPECT_EQ(childElements(root.childAt(1)),
              std::string("KodFormularza WariantFormularza CelZlozenia Rok ") + f.period + " KodUrzedu");
    EXPECT_NE(xml.find(std::string(">") + f.formCode + "</KodFormularza>"), std::string::npos);
    EXPECT_NE(xml.find(std::string("kodSystemowy=\"") + f.systemCode + "\""), std::string::npos);
    EXPECT_NE(xml.find("<WariantFormularza>" + std::to_string(f.variant) + "</WariantFormularza>"), std::string::npos);
    EXPECT_NE(xml.find("<P_35>-5</P_35>"), std::string::npos);
    Node zal;
    // Zalaczniki is searched for by name because its index depends on the white space and on
    // whether the form has one or two instruction elements. If it were missing, zal would stay an
    // empty node.
    for (int i = 0; i < root.childCount(); ++i)
        if (root.childAt(i).localName() == "Zalaczniki")
            zal = root.childAt(i);
    EXPECT_EQ(childElements(zal), f.attachments);
}

// Two documents with the right root name are tried: one in the partner form's namespace and one in
// no namespace at all.
TEST_P(Vat7Form, DocumentOfAnotherFormOrRootIsRefused)
{
    const Form &f = GetParam();
    for (const std::string &xml : {std::string("<Deklaracja xmlns=\"") + f.otherNs + "\"/>",
                                   std::string("<Deklaracja/>")}) {
        expectRefused(*f.unit, xml);
    }
}

// GoogleTest needs test names that are unique and made of letters, digits and underscores, so the
// unit name is used rather than a form code with its spaces and brackets.
INSTANTIATE_TEST_SUITE_P(Units, Vat7Form, ::testing::ValuesIn(kForms),
                         [](const auto &info) { return std::string(info.param.unit->name); });

// The checks that need the published schema: a suite of their own, which
// CTest runs check by check, so that one whose schema is missing shows as
// skipped.
using Vat7FormPublishedSchema = Vat7Form;

TEST_P(Vat7FormPublishedSchema, TablesMatchThePublishedSchema) { expectTablesMatchSchema(*GetParam().unit); }

TEST_P(Vat7FormPublishedSchema, BuiltDocumentIsValid) { expectValid(*GetParam().unit, GetParam().build(GetParam())); }

// GoogleTest tells suites apart by the name written in the macro. The alias therefore needs its
// own instantiation with the same rows, although it is the same class as Vat7Form.
INSTANTIATE_TEST_SUITE_P(Units, Vat7FormPublishedSchema, ::testing::ValuesIn(kForms),
                         [](const auto &info) { return std::string(info.param.unit->name); });

TEST(Vat7Bindings2016, SubjectOfVat7_17IsWrittenInTheSharedDefinitions)
{
    XmlDocument doc;
    auto d = schemat_VAT7_17::GetDeklaracja(doc);
    // Declared on the root before the subject is written, so that its elements take the etd
    // prefix. Podmiot1 itself belongs to the form and stays without one.
    d.declareNamespace("etd", "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2016/01/25/eD/DefinicjeTypy/");
    d.Podmiot1().rola("Podatnik");
    d.Podmiot1().OsobaNiefizyczna().NIP("5260250274");
    d.Podmiot1().OsobaNiefizyczna().REGON("012345678");
    EXPECT_EQ(d.Podmiot1().xml(), "<Podmiot1 rola=\"Podatnik\"><etd:OsobaNiefizyczna><etd:NIP>5260250274</etd:NIP>"
                                  "<etd:REGON>012345678</etd:REGON></etd:OsobaNiefizyczna></Podmiot1>");
    // The 2015 forms keep the subject in the form's own namespace.
    XmlDocument old;
    auto o = schemat_VAT7_15::GetDeklaracja(old).Podmiot1();
    o.OsobaNiefizyczna().NIP("1");
    // Neither the subject nor its children get a prefix here, so code that searches the saved text
    // for etd:NIP would find nothing in this form.
    EXPECT_EQ(o.xml(), "<Podmiot1><OsobaNiefizyczna><NIP>1</NIP></OsobaNiefizyczna></Podmiot1>");
}

} // namespace
