// The shape of each JPK_VAT, JPK_PKPIR, JPK_EWP and JPK_FA unit as the
// builders and the import address it: the root's namespace, which unit
// accepts which root, how many properties a class has and where the
// version-specific ones stand, and which properties are lists, single
// children or attributes.

#include "bledy_testowe.h"
#include <Schemat_JPK_EWP2_v11.h>
#include <Schemat_JPK_EWP3_v11.h>
#include <Schemat_JPK_EWP_v10.h>
#include <Schemat_JPK_FA1_v10.h>
#include <Schemat_JPK_FA2_v10.h>
#include <Schemat_JPK_FA3_v10.h>
#include <Schemat_JPK_FA4_v10.h>
#include <Schemat_JPK_PKPIR2_v10.h>
#include <Schemat_JPK_VAT2_v10.h>
#include <Schemat_JPK_VAT3_v11.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>


using vimo::testing::errorOf;
using namespace vimo::xb;

namespace {

// Each unit's GetJPK returns a root type of its own. Taking the function as a template argument
// and returning the plain Node gives all instantiations one signature, so their addresses fit the
// getJpk pointer in the table below.
template<auto GetJPK>
Node rootOf(XmlDocument &doc)
{
    return GetJPK(doc);
}

struct UnitCase
{
    const UnitInfo *info;
    Node (*getJpk)(XmlDocument &);
    const char *nsPath;         // after the tax administration's schema host
    std::size_t classes;        // list classes included
};

// One row per unit. The cross-opening test walks this table twice and recognises a unit by the
// address of its row, so both loops must run over this array itself and not over copies of its
// rows.
const UnitCase kUnits[] = {
    {&Schemat_JPK_VAT3_v11::unitInfo, rootOf<Schemat_JPK_VAT3_v11::GetJPK>, "/wzor/2017/11/13/1113/", 10},
    {&Schemat_JPK_VAT2_v10::unitInfo, rootOf<Schemat_JPK_VAT2_v10::GetJPK>, "/wzor/2016/10/26/10261/", 12},
    {&Schemat_JPK_PKPIR2_v10::unitInfo, rootOf<Schemat_JPK_PKPIR2_v10::GetJPK>, "/wzor/2016/10/26/10262/", 12},
    {&Schemat_JPK_EWP3_v11::unitInfo, rootOf<Schemat_JPK_EWP3_v11::GetJPK>, "/wzor/2022/02/01/02011/", 12},
    {&Schemat_JPK_EWP2_v11::unitInfo, rootOf<Schemat_JPK_EWP2_v11::GetJPK>, "/wzor/2021/01/25/01251/", 9},
    {&Schemat_JPK_EWP_v10::unitInfo, rootOf<Schemat_JPK_EWP_v10::GetJPK>, "/wzor/2016/03/09/03097/", 9},
    {&Schemat_JPK_FA4_v10::unitInfo, rootOf<Schemat_JPK_FA4_v10::GetJPK>, "/wzor/2022/02/17/02171/", 19},
    {&Schemat_JPK_FA3_v10::unitInfo, rootOf<Schemat_JPK_FA3_v10::GetJPK>, "/wzor/2019/09/27/09271/", 19},
    {&Schemat_JPK_FA2_v10::unitInfo, rootOf<Schemat_JPK_FA2_v10::GetJPK>, "/wzor/2019/03/21/03211/", 14},
    {&Schemat_JPK_FA1_v10::unitInfo, rootOf<Schemat_JPK_FA1_v10::GetJPK>, "/wzor/2016/03/09/03095/", 14},
};

// Searches by exact name and returns null when the unit has no such class. Callers assert on the
// result before they dereference it, which turns a misspelled table row into a test failure
// instead of a crash.
const ClassInfo *findClass(const UnitInfo &unit, const char *name)
{
    for (std::size_t i = 0; i < unit.classCount; ++i)
        if (std::strcmp(unit.classes[i]->name, name) == 0)
            return unit.classes[i];
    return nullptr;
}

// Returns the members of a class with the inherited ones included, in the order flattenMembers
// writes them. The position checks depend on that order.
std::vector<const MemberInfo *> membersOf(const ClassInfo &cls)
{
    // The 512 slots are working space for flattenMembers, whose return value then cuts the vector
    // to the members really written. Without the resize the unused null pointers would be
    // dereferenced by the callers. The largest class in the tables below has 57 members, so there
    // is ample room.
    std::vector<const MemberInfo *> out(512);
    out.resize(flattenMembers(cls, out.data(), out.size()));
    return out;
}

TEST(JpkUnitShape, RootIsJpkInTheUnitsNamespaceAsDefaultNamespace)
{
    for (const auto &u : kUnits) {
        SCOPED_TRACE(u.info->name);
        // The expected namespace is put together from a literal host and the row's path, not read
        // from the unit, so a wrong character in the unit's own table is noticed.
        const std::string ns = std::string("http://jpk.mf.gov.pl") + u.nsPath;
        EXPECT_EQ(u.info->ns, ns);
        XmlDocument doc;
        const Node root = u.getJpk(doc);
        EXPECT_EQ(root.nodeName(), "JPK");
        EXPECT_EQ(root.namespaceURI(), ns);
        // Asking an empty document for its root creates the root. The exact text pins three things
        // at once: the namespace is declared without a prefix, the empty root is written
        // self-closed, and both lines end in CR LF.
        EXPECT_EQ(doc.saveToText(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<JPK xmlns=\"" + ns + "\"/>\r\n");
    }
}

TEST(JpkUnitShape, EachUnitOpensOnlyItsOwnRoot)
{
    // Every unit's document is offered to every unit, ten times ten pairs. The text is saved once
    // per maker and loaded afresh for each opener, so one attempt cannot influence the next.
    for (const auto &made : kUnits) {
        XmlDocument empty;
        made.getJpk(empty);
        const std::string text = empty.saveToText();
        for (const auto &opener : kUnits) {
            SCOPED_TRACE(std::string(made.info->name) + " opened by " + opener.info->name);
            auto doc = XmlDocument::loadText(text);
            const std::string result = errorOf<BindingError>([&] { opener.getJpk(*doc); });
            // Comparing addresses tells whether maker and opener are the same row. Only then may
            // the root open without an error; the other nine openers must be refused with this
            // exact message.
            EXPECT_EQ(result, &made == &opener ? "(no error)" : "Interface not supported");
            // Neither a refusal nor a successful opening may alter the document, so a caller can
            // try one unit after another on the same document.
            EXPECT_EQ(doc->saveToText(), text);
        }
    }
}

TEST(JpkUnitShape, ClassCountsIncludingListClasses)
{
    for (const auto &u : kUnits) {
        SCOPED_TRACE(u.info->name);
        // A set, because the same item class can be reached more than once, for example when a
        // derived class repeats the list it inherits. Each distinct item class stands for one list
        // class and is added once to the unit's own class count, so a row's 10 is the sum of both.
        std::set<const ClassInfo *> items;
        for (std::size_t i = 0; i < u.info->classCount; ++i)
            for (const MemberInfo *m : membersOf(*u.info->classes[i]))
                if (m->kind == Kind::List)
                    items.insert(m->cls);
        EXPECT_EQ(u.info->classCount + items.size(), u.classes);
    }
}

// Expected figures for one class of one unit. A class may have several rows when more than one
// stretch of names is worth checking, as TXMLJPK_Faktura of FA (2) does; the counts are then
// repeated and must agree.
struct ShapeCase
{
    const UnitInfo *unit;
    const char *cls;
    std::size_t properties;     // elements and attributes, inherited ones included
    std::size_t attributes;
    std::size_t booleans;
    const char *run;            // names that stand next to each other, in this order
    const char *why;
};

// Attributes are part of the property count: a VAT (2) sales row has 38 properties with one
// attribute, while the VAT (3) row has 37 and none, the difference being typ. Likewise the FA (4)
// invoice has 57 against 56 in FA (3), because of P_14_5. When a table gains a member, both the
// count and the run around it may need a change.
const ShapeCase kShapes[] = {
    {&Schemat_JPK_FA4_v10::unitInfo, "TXMLJPK_Faktura", 57, 0, 11, "P_13_5 P_14_5 P_13_6", "FA (4) gains P_14_5"},
    {&Schemat_JPK_FA3_v10::unitInfo, "TXMLJPK_Faktura", 56, 0, 11, "P_13_5 P_13_6", "FA (3) has no P_14_5"},
    {&Schemat_JPK_FA2_v10::unitInfo, "TXMLJPK_Faktura", 52, 1, 9, "typ P_1", "typ first, no currency"},
    {&Schemat_JPK_FA2_v10::unitInfo, "TXMLJPK_Faktura", 52, 1, 9, "P_13_5 P_14_5 P_13_6", "FA (2) has P_14_5"},
    {&Schemat_JPK_FA1_v10::unitInfo, "TXMLJPK_Faktura", 52, 1, 9, "P_21C P_22A P_22B P_22C P_23", "no P_22 flag"},
    {&Schemat_JPK_FA4_v10::unitInfo, "TXMLJPK_FakturaWiersz", 11, 0, 0, "P_12 P_12_XII", "FA (4) line"},
    {&Schemat_JPK_FA3_v10::unitInfo, "TXMLJPK_FakturaWiersz", 10, 0, 0, "P_11A P_12", "FA (3) line"},
    {&Schemat_JPK_FA2_v10::unitInfo, "TXMLJPK_FakturaWiersz", 11, 1, 0, "typ P_2B", "FA (2) line"},
    {&Schemat_JPK_FA4_v10::unitInfo, "TXMLJPK_Zamowienie_ZamowienieWiersz", 8, 0, 0, "P_12Z P_12Z_XII", "order line"},
    {&Schemat_JPK_FA3_v10::unitInfo, "TXMLJPK_Zamowienie_ZamowienieWiersz", 7, 0, 0, "P_11VatZ P_12Z", "order line"},
    {&Schemat_JPK_FA4_v10::unitInfo, "TXMLTIdentyfikatorOsobyNiefizycznej1", 4, 0, 0, "NIP EUPLVATID IMPLVATID PelnaNazwa", "FA (4) identifier"},
    {&Schemat_JPK_FA4_v10::unitInfo, "TXMLJPK_Naglowek", 7, 0, 0, "DataDo KodUrzedu", "header through its base"},
    {&Schemat_JPK_FA1_v10::unitInfo, "TXMLJPK_Naglowek", 8, 0, 0, "DataDo DomyslnyKodWaluty KodUrzedu", "header through its base"},
    {&Schemat_JPK_FA2_v10::unitInfo, "TXMLJPK_StawkiPodatku", 5, 0, 0, "Stawka1 Stawka2 Stawka3 Stawka4 Stawka5", "rates"},
    {&Schemat_JPK_FA2_v10::unitInfo, "TXMLJPK", 7, 0, 0, "FakturaCtrl StawkiPodatku FakturaWiersz", "rates between the lists"},
    {&Schemat_JPK_FA3_v10::unitInfo, "TXMLJPK", 8, 0, 0, "FakturaWierszCtrl Zamowienie ZamowienieCtrl", "orders last"},
    {&Schemat_JPK_VAT3_v11::unitInfo, "TXMLTNaglowek", 7, 0, 0, "DataDo NazwaSystemu", "VAT (3) header"},
    {&Schemat_JPK_VAT3_v11::unitInfo, "TXMLJPK_Podmiot1", 3, 0, 0, "NIP PelnaNazwa Email", "subject values directly"},
    {&Schemat_JPK_VAT3_v11::unitInfo, "TXMLJPK_SprzedazWiersz", 37, 0, 0, "DataSprzedazy K_10", "no typ"},
    {&Schemat_JPK_VAT3_v11::unitInfo, "TXMLJPK_ZakupWiersz", 15, 0, 0, "DataWplywu K_43", "no typ"},
    {&Schemat_JPK_VAT2_v10::unitInfo, "TXMLJPK_SprzedazWiersz", 38, 1, 0, "typ LpSprzedazy", "typ first"},
    {&Schemat_JPK_VAT2_v10::unitInfo, "TXMLJPK_ZakupWiersz", 16, 1, 0, "typ LpZakupu", "typ first"},
    {&Schemat_JPK_VAT2_v10::unitInfo, "TXMLTAdresJPK", 10, 0, 0, "KodPocztowy Poczta", "Poczta last"},
    {&Schemat_JPK_PKPIR2_v10::unitInfo, "TXMLJPK_PKPIRWiersz", 19, 1, 0, "K_15 K_16A K_16B K_17", "no K_16"},
    {&Schemat_JPK_PKPIR2_v10::unitInfo, "TXMLJPK_PKPIRSpis", 3, 1, 0, "typ P_5A P_5B", "stock-taking"},
    {&Schemat_JPK_PKPIR2_v10::unitInfo, "TXMLTIdentyfikatorOsobyNiefizycznej_etd", 3, 0, 0, "PelnaNazwa REGON", "REGON third"},
    {&Schemat_JPK_EWP3_v11::unitInfo, "TXMLJPK", 6, 0, 0, "EWPCtrl Wykaz WykazCtrl", "EWP (3) list"},
    {&Schemat_JPK_EWP3_v11::unitInfo, "TXMLJPK_EWPWiersz", 15, 0, 0, "K_14 K_15", "EWP (3) row"},
    {&Schemat_JPK_EWP3_v11::unitInfo, "TXMLJPK_Wykaz", 12, 0, 0, "KW_9 KW_10A KW_10B KW_10C", "no KW_10"},
    {&Schemat_JPK_EWP2_v11::unitInfo, "TXMLJPK", 4, 0, 0, "EWPWiersz EWPCtrl", "no Wykaz"},
    {&Schemat_JPK_EWP2_v11::unitInfo, "TXMLJPK_EWPWiersz", 13, 0, 0, "K_12 K_13", "EWP (2) row"},
    {&Schemat_JPK_EWP2_v11::unitInfo, "TXMLTAdresPolski1_etd", 9, 0, 0, "Miejscowosc KodPocztowy", "no Poczta"},
    {&Schemat_JPK_EWP_v10::unitInfo, "TXMLJPK_EWPWiersz", 13, 1, 0, "typ K_1", "EWP (1) row"},
    {&Schemat_JPK_EWP_v10::unitInfo, "TXMLTAdresPolski_etd", 10, 0, 0, "KodPocztowy Poczta", "Poczta last"},
};

TEST(JpkUnitShape, PropertyCountsAndPlaces)
{
    for (const auto &c : kShapes) {
        SCOPED_TRACE(std::string(c.unit->name) + " " + c.cls + ": " + c.why);
        const ClassInfo *cls = findClass(*c.unit, c.cls);
        // A failed ASSERT leaves the whole test, so a missing class also ends the check of the
        // rows after it. The EXPECT lines below let the loop go on.
        ASSERT_NE(cls, nullptr);
        const auto members = membersOf(*cls);
        std::size_t attributes = 0, booleans = 0;
        std::string names;
        for (const MemberInfo *m : members) {
            // The comparison gives 0 or 1, so adding it counts the members of that kind.
            attributes += m->kind == Kind::Attribute;
            booleans += m->kind == Kind::Boolean;
            names += std::string(" ") + m->name;
        }
        EXPECT_EQ(members.size(), c.properties);
        EXPECT_EQ(attributes, c.attributes);
        EXPECT_EQ(booleans, c.booleans);
        // The blanks at both ends make the search match whole names only. Without them the run
        // "typ P_1" would also be found in "typ P_106E_2". The run must be unbroken as well:
        // "P_13_5 P_13_6" is not found where P_14_5 stands between the two, which is how the table
        // proves that a name is absent.
        EXPECT_NE((names + " ").find(std::string(" ") + c.run + " "), std::string::npos) << names;
    }
}

// Pins the kind of one named member, where the shape rows above only count attributes and booleans
// and look at places.
struct KindCase
{
    const UnitInfo *unit;
    const char *cls;
    const char *member;
    Kind kind;
    const char *why;
};

// The same name can have different kinds in different units, so a row holds for its own unit only:
// CelZlozenia is text in VAT (3) but an 8-bit number in VAT (2). Code shared between units must
// not assume one type for it.
const KindCase kKinds[] = {
    {&Schemat_JPK_FA2_v10::unitInfo, "TXMLJPK", "StawkiPodatku", Kind::Child, "one table of rates"},
    {&Schemat_JPK_FA1_v10::unitInfo, "TXMLJPK", "StawkiPodatku", Kind::Child, "one table of rates"},
    {&Schemat_JPK_FA1_v10::unitInfo, "TXMLJPK", "FakturaWiersz", Kind::List, "lines beside the invoices"},
    {&Schemat_JPK_FA4_v10::unitInfo, "TXMLJPK", "Zamowienie", Kind::List, "orders"},
    {&Schemat_JPK_FA4_v10::unitInfo, "TXMLJPK_Zamowienie", "ZamowienieWiersz", Kind::List, "lines inside each order"},
    {&Schemat_JPK_FA3_v10::unitInfo, "TXMLJPK_Zamowienie", "ZamowienieWiersz", Kind::List, "lines inside each order"},
    {&Schemat_JPK_FA4_v10::unitInfo, "TXMLJPK_Podmiot1", "AdresPodmiotu2", Kind::Child, "foreign address"},
    {&Schemat_JPK_VAT2_v10::unitInfo, "TXMLJPK_SprzedazWiersz", "typ", Kind::Attribute, "row type"},
    {&Schemat_JPK_VAT2_v10::unitInfo, "TXMLJPK_ZakupWiersz", "typ", Kind::Attribute, "row type"},
    {&Schemat_JPK_FA2_v10::unitInfo, "TXMLJPK_Faktura", "typ", Kind::Attribute, "invoice type"},
    {&Schemat_JPK_FA1_v10::unitInfo, "TXMLJPK_FakturaWiersz", "typ", Kind::Attribute, "line type"},
    {&Schemat_JPK_PKPIR2_v10::unitInfo, "TXMLJPK_PKPIRSpis", "typ", Kind::Attribute, "stock-taking type"},
    {&Schemat_JPK_EWP_v10::unitInfo, "TXMLJPK_EWPWiersz", "typ", Kind::Attribute, "row type"},
    {&Schemat_JPK_VAT3_v11::unitInfo, "TXMLTNaglowek", "CelZlozenia", Kind::Text, "text in VAT (3)"},
    {&Schemat_JPK_VAT3_v11::unitInfo, "TXMLTNaglowek", "WariantFormularza", Kind::Int8, "a number everywhere"},
    {&Schemat_JPK_VAT2_v10::unitInfo, "TXMLTNaglowek", "CelZlozenia", Kind::Int8, "a number in VAT (2)"},
    {&Schemat_JPK_FA4_v10::unitInfo, "TXMLJPK_Naglowek", "CelZlozenia", Kind::Int8, "inherited"},
    {&Schemat_JPK_FA4_v10::unitInfo, "TXMLJPK_Faktura", "P_22", Kind::Boolean, "flag since FA (3)"},
    {&Schemat_JPK_FA2_v10::unitInfo, "TXMLJPK_Faktura", "P_22A", Kind::Text, "text beside no flag"},
    {&Schemat_JPK_FA3_v10::unitInfo, "TXMLJPK_Faktura", "P_106E_3A", Kind::Text, "lettered: text"},
};

TEST(JpkUnitShape, ListsSingleChildrenAndAttributes)
{
    for (const auto &c : kKinds) {
        SCOPED_TRACE(std::string(c.unit->name) + " " + c.cls + "." + c.member + ": " + c.why);
        const ClassInfo *cls = findClass(*c.unit, c.cls);
        ASSERT_NE(cls, nullptr);
        const MemberInfo *found = nullptr;
        // The vector lives only as long as this loop. The found pointer stays usable afterwards
        // because the vector holds pointers to the member records and not the records themselves.
        for (const MemberInfo *m : membersOf(*cls))
            if (std::strcmp(m->name, c.member) == 0)
                found = m;
        ASSERT_NE(found, nullptr);
        // The kinds are compared as integers, so a failure prints two readable numbers.
        EXPECT_EQ(static_cast<int>(found->kind), static_cast<int>(c.kind));
    }
}

TEST(JpkUnitShape, RowTypeIsAnAttributeNeverAChildElement)
{
    XmlDocument doc;
    auto row = Schemat_JPK_VAT2_v10::GetJPK(doc).SprzedazWiersz().Add();
    row.typ("G");
    EXPECT_EQ(row.xml(), "<SprzedazWiersz typ=\"G\"/>");

    // Here typ is deliberately a child element, which the attribute property must not pick up.
    auto loaded = XmlDocument::loadText("<JPK xmlns=\"http://jpk.mf.gov.pl/wzor/2016/10/26/10261/\">"
                                        "<SprzedazWiersz><typ>K</typ></SprzedazWiersz></JPK>");
    auto first = Schemat_JPK_VAT2_v10::GetJPK(*loaded).SprzedazWiersz().Items(0);
    // Reading the missing attribute gives an empty string, not the "K" of the child element. The
    // read also has an effect, which the next line shows: the element now carries typ="", while
    // the child is left as it was. The two checks therefore depend on this order.
    EXPECT_EQ(first.typ(), "");
    EXPECT_EQ(first.xml(), "<SprzedazWiersz typ=\"\"><typ>K</typ></SprzedazWiersz>");
}

TEST(JpkUnitShape, OrderLinesBelongToTheirOrderAndRatesAreOneElement)
{
    XmlDocument fa4;
    auto jpk = Schemat_JPK_FA4_v10::GetJPK(fa4);
    // Both orders are added before either gets its lines. The handles must go on pointing at their
    // own elements while the document grows, or the lines would end up in the wrong order.
    auto first = jpk.Zamowienie().Add();
    auto second = jpk.Zamowienie().Add();
    first.ZamowienieWiersz().Add().P_7Z("Towar");
    first.ZamowienieWiersz().Add().P_7Z("Usługa");
    second.ZamowienieWiersz().Add().P_7Z("Inny");
    // The counts differ on purpose, two against one, so a list that searched the whole document
    // would show 3 for both orders.
    EXPECT_EQ(first.ZamowienieWiersz().Count(), 2);
    EXPECT_EQ(second.ZamowienieWiersz().Count(), 1);
    EXPECT_EQ(second.ZamowienieWiersz().Items(0).P_7Z(), "Inny");
    // The invoice lines at the root are a different list and must not pick up the order lines.
    EXPECT_EQ(jpk.FakturaWiersz().Count(), 0);

    XmlDocument fa2;
    auto jpk2 = Schemat_JPK_FA2_v10::GetJPK(fa2);
    // StawkiPodatku is a single child: the first call creates it and the second finds it again.
    // Both rates therefore end up in one element, and the root has one child and not two.
    jpk2.StawkiPodatku().Stawka1("0.23");
    jpk2.StawkiPodatku().Stawka2("0.08");
    EXPECT_EQ(jpk2.childCount(), 1);
    EXPECT_EQ(jpk2.StawkiPodatku().xml(), "<StawkiPodatku><Stawka1>0.23</Stawka1><Stawka2>0.08</Stawka2></StawkiPodatku>");
}

} // namespace
