// What callers of the JPK_V7 bindings observe: the root check, element order,
// value conversions, namespaces of the subject and the layout of the output.

#include "bledy_testowe.h"
#include <Schemat_JPK_V7K1_v10.h>
#include <Schemat_JPK_V7K2_v10B.h>
#include <Schemat_JPK_V7M1_v10.h>
#include <Schemat_JPK_V7M2_v10B.h>

#include <gtest/gtest.h>

#include <vector>


using vimo::testing::errorOf;
using namespace vimo::xb;
namespace m2 = Schemat_JPK_V7M2_v10B;

namespace {

// The namespaces of the monthly and the quarterly form differ only in the last number of the path.
// That alone decides which unit accepts a document, as the root element is called JPK in both.
constexpr const char kNsM2[] = "http://crd.gov.pl/wzor/2021/12/27/11148/";
constexpr const char kNsK2[] = "http://crd.gov.pl/wzor/2021/12/27/11149/";
constexpr const char kEtd8[] = "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2021/06/08/eD/DefinicjeTypy/";

// Names of the direct children in document order. Nodes other than elements are left out, so
// whitespace or text between the elements does not disturb a comparison.
std::vector<std::string> elementNames(const Node &n)
{
    std::vector<std::string> names;
    for (int i = 0; i < n.childCount(); ++i)
        if (n.childAt(i).isElement())
            names.push_back(n.childAt(i).localName());
    return names;
}

// Wraps the body in a JPK root whose default namespace is ns, so unprefixed elements in the body
// belong to that namespace. The body is inserted as it is and must be well-formed, with special
// characters already escaped.
std::unique_ptr<XmlDocument> loaded(const std::string &body, const char *ns = kNsM2)
{
    return XmlDocument::loadText(std::string("<?xml version=\"1.0\"?><JPK xmlns=\"") + ns + "\">" + body + "</JPK>");
}

TEST(JpkV7Root, EmptyDocumentGetsOneUnprefixedRootAndRebindingCreatesNothing)
{
    XmlDocument doc;
    auto jpk = m2::GetJPK(doc);
    EXPECT_EQ(jpk.localName(), "JPK");
    EXPECT_EQ(jpk.namespaceURI(), kNsM2);
    EXPECT_EQ(jpk.prefix(), "");
    const std::string once = doc.saveToText();
    EXPECT_EQ(once, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                    "<JPK xmlns=\"http://crd.gov.pl/wzor/2021/12/27/11148/\"/>\r\n");
    // The second call must find the existing root. Its result is not needed; the unchanged text
    // proves that nothing was added.
    m2::GetJPK(doc);
    EXPECT_EQ(doc.saveToText(), once);
}

TEST(JpkV7Root, DocumentOfAnotherVersionIsRefusedAndLeftUnchanged)
{
    auto doc = loaded("<Naglowek><Rok>2022</Rok></Naglowek>", kNsK2);
    const std::string before = doc->saveToText();
    EXPECT_EQ(errorOf<BindingError>([&] { m2::GetJPK(*doc); }), "Interface not supported");
    EXPECT_EQ(doc->saveToText(), before);
    // The refused document still opens with the unit it belongs to and keeps its content, so a
    // caller can go on to try the next unit.
    EXPECT_EQ(Schemat_JPK_V7K2_v10B::GetJPK(*doc).Naglowek().Rok(), "2022");

    // The reverse case: the namespace is right but the element name is wrong. The root check needs
    // both to match.
    auto other = XmlDocument::loadText("<Deklaracja xmlns=\"http://crd.gov.pl/wzor/2021/12/27/11148/\"/>");
    EXPECT_EQ(errorOf<BindingError>([&] { m2::GetJPK(*other); }), "Interface not supported");
}

TEST(JpkV7Root, NodesOfOneUnitAnswerToNoInterfaceOfAnother)
{
    XmlDocument doc;
    auto nagl = m2::GetJPK(doc).Naglowek();
    // The check happens when a node is wrapped in an interface. An equal class name is not enough,
    // since this interface belongs to another unit, and the next line shows that another class of
    // the same unit is refused too.
    EXPECT_EQ(errorOf<BindingError>([&] { Schemat_JPK_V7M1_v10::IXMLJPK_Naglowek{nagl}; }), "Interface not supported");
    EXPECT_EQ(errorOf<BindingError>([&] { m2::IXMLJPK_Podmiot1{nagl}; }), "Interface not supported");
    m2::IXMLTNaglowek asBase{nagl};     // the base interface of the same unit is fine
    asBase.Rok("2023");
    // The base interface works on the same element, so a value written through it is read back
    // through the derived one.
    EXPECT_EQ(nagl.Rok(), "2023");
}

// One source text with the result of both reads: the plain one, which wraps to 8 bits, and the
// checked one, which is empty when the number does not fit.
struct IntCase
{
    const char *text;
    int8_t int8;
    std::optional<int8_t> int8Checked;
};

TEST(JpkV7Values, Int8ReadsWrapAndTheCheckedReadTellsOutOfRange)
{
    // The plain read keeps the low 8 bits as a signed number: 300 less 256 is 44, 128 becomes
    // -128, and -129 plus 256 is 127. The words true and false count as 1 and 0, and blanks around
    // a number are ignored. For the texts that fit, both reads agree.
    const IntCase cases[] = {
        {"300", 44, std::nullopt}, {"128", -128, std::nullopt}, {"257", 1, std::nullopt},
        {"true", 1, 1}, {"false", 0, 0}, {"-1", -1, -1}, {" 12 ", 12, 12}, {"-129", 127, std::nullopt},
    };
    for (const auto &c : cases) {
        auto doc = loaded(std::string("<Naglowek><Miesiac>") + c.text + "</Miesiac></Naglowek>");
        auto nagl = m2::GetJPK(*doc).Naglowek();
        EXPECT_EQ(nagl.Miesiac(), c.int8) << c.text;
        EXPECT_EQ(nagl.Miesiac(checked), c.int8Checked) << c.text;
    }
}

TEST(JpkV7Values, UInt32ReadsWrapAndTheCheckedReadTellsOutOfRange)
{
    // Here the wrap is at 4294967296: 4294967297 gives 1, and -1 gives the largest value. A plain
    // read cannot tell these from real values, so callers who must notice them need the checked
    // read.
    const struct { const char *text; uint32_t value; std::optional<uint32_t> inRange; } cases[] = {
        {"4294967297", 1, std::nullopt}, {"-1", 4294967295u, std::nullopt}, {"4294967296", 0, std::nullopt},
        {"4294967295", 4294967295u, 4294967295u}, {"0", 0, 0},
    };
    // Wrapping has a limit for the 8-bit property: 99999999999 does not even fit in 32 bits, and
    // the plain read throws instead of wrapping. The checked read still answers with an empty
    // value and does not throw.
    auto huge = loaded("<Naglowek><Miesiac>99999999999</Miesiac></Naglowek>");
    EXPECT_EQ(m2::GetJPK(*huge).Naglowek().Miesiac(checked), std::nullopt);
    EXPECT_THROW(m2::GetJPK(*huge).Naglowek().Miesiac(), OverflowError);
    for (const auto &c : cases) {
        auto doc = loaded(std::string("<Ewidencja><SprzedazCtrl><LiczbaWierszySprzedazy>") + c.text
                          + "</LiczbaWierszySprzedazy></SprzedazCtrl></Ewidencja>");
        auto ctrl = m2::GetJPK(*doc).Ewidencja().SprzedazCtrl();
        EXPECT_EQ(ctrl.LiczbaWierszySprzedazy(), c.value) << c.text;
        EXPECT_EQ(ctrl.LiczbaWierszySprzedazy(checked), c.inRange) << c.text;
    }
    XmlDocument doc;
    auto ctrl = m2::GetJPK(doc).Ewidencja().ZakupCtrl();
    // The largest unsigned value must be written as such and not as -1, which a signed conversion
    // would give.
    ctrl.LiczbaWierszyZakupow(4294967295u);
    EXPECT_NE(doc.saveToText().find("<LiczbaWierszyZakupow>4294967295</LiczbaWierszyZakupow>"), std::string::npos);
}

TEST(JpkV7Values, ConversionFailuresKeepTheirTextsAndTheCreatedElement)
{
    XmlDocument doc;
    auto poz = m2::GetJPK(doc).Deklaracja().PozycjeSzczegolowe();
    // Reading a number creates the missing element first and only then fails on its empty content.
    // The next two checks show the empty P_10 left behind, so even a failed read changes the
    // document.
    EXPECT_EQ(errorOf<BindingError>([&] { poz.P_10(); }), "Could not convert variant of type (Null) into type (Integer)");
    EXPECT_EQ(elementNames(poz), std::vector<std::string>{"P_10"});
    EXPECT_EQ(poz.childAt(0).xml(), "<P_10></P_10>");

    // P_33 is a text property, so content that is no number passes through in both directions
    // without conversion.
    poz.P_33("12,50 zł");
    EXPECT_EQ(poz.P_33(), "12,50 zł");
    auto doc2 = loaded("<Deklaracja><PozycjeSzczegolowe><P_10>abc</P_10><P_11>2147483648</P_11>"
                       "<P_12>-2147483648</P_12></PozycjeSzczegolowe></Deklaracja>");
    auto poz2 = m2::GetJPK(*doc2).Deklaracja().PozycjeSzczegolowe();
    // For text that is not a number the message speaks of Boolean and not of Integer. The exact
    // wording is pinned here, so it must stay as it is.
    EXPECT_EQ(errorOf<BindingError>([&] { poz2.P_10(); }), "Could not convert variant of type (OleStr) into type (Boolean)");
    // 2147483648 is one more than a signed 32-bit integer can hold, so this read fails, while the
    // lowest value, -2147483648, is still accepted below.
    EXPECT_EQ(errorOf<BindingError>([&] { poz2.P_11(); }), "Overflow while converting variant of type (OleStr) into type (Integer)");
    // Written as a subtraction because 2147483648 on its own does not fit an int, and the minus
    // sign would be applied only afterwards.
    EXPECT_EQ(poz2.P_12(), -2147483647 - 1);
}

TEST(JpkV7Values, WritesGiveDecimalText)
{
    XmlDocument doc;
    auto jpk = m2::GetJPK(doc);
    auto poz = jpk.Deklaracja().PozycjeSzczegolowe();
    poz.P_10(100);
    poz.P_38(-5);
    poz.P_540(1);
    poz.P_55(-128);
    poz.P_37(2147483647);
    // P_37 comes last because it was written last. The text also shows plain digits with a leading
    // minus where needed, up to the largest 32-bit value.
    EXPECT_EQ(poz.xml(), "<PozycjeSzczegolowe><P_10>100</P_10><P_38>-5</P_38><P_540>1</P_540>"
                         "<P_55>-128</P_55><P_37>2147483647</P_37></PozycjeSzczegolowe>");
    EXPECT_EQ(poz.P_38(), -5);
    // text() works only on an element whose content is a single text node. The root has child
    // elements, so asking for its text is an error and not an empty string.
    EXPECT_EQ(errorOf<BindingError>([&] { jpk.Naglowek(); jpk.text(); }),
              "Element \"JPK\" does not contain a single text node");
}

TEST(JpkV7Order, RowsAndControlElementsStandInTheOrderOfFirstTouch)
{
    XmlDocument doc;
    doc.options().nodeAutoIndent = true;
    auto ewid = m2::GetJPK(doc).Ewidencja();
    for (int i = 0; i < 3; ++i)
        ewid.SprzedazWiersz().Add().LpSprzedazy(std::to_string(i + 1));
    // SprzedazCtrl is called twice but appears once in the names below: the first call creates it
    // after the three rows, and the second finds it.
    ewid.SprzedazCtrl().LiczbaWierszySprzedazy(3);
    ewid.SprzedazCtrl().PodatekNalezny("23.00");
    for (int i = 0; i < 2; ++i)
        ewid.ZakupWiersz().Add().LpZakupu(std::to_string(i + 1));
    ewid.ZakupCtrl().LiczbaWierszyZakupow(2);
    EXPECT_EQ(elementNames(ewid), (std::vector<std::string>{"SprzedazWiersz", "SprzedazWiersz", "SprzedazWiersz",
                                                            "SprzedazCtrl", "ZakupWiersz", "ZakupWiersz", "ZakupCtrl"}));
    // The rows and control elements share one parent, yet each list counts only the elements of
    // its own name: 3 and 2 out of seven children.
    EXPECT_EQ(ewid.SprzedazWiersz().Count(), 3);
    EXPECT_EQ(ewid.ZakupWiersz().Count(), 2);
    EXPECT_EQ(ewid.SprzedazWiersz().Items(2).LpSprzedazy(), "3");
    // Indexes start at 0, so with two rows the index 2 is the first invalid one. The message
    // carries the requested index.
    EXPECT_EQ(errorOf<BindingError>([&] { ewid.ZakupWiersz().Items(2); }), "List index out of bounds (2)");

    // A row added after the control element comes after it.
    ewid.SprzedazWiersz().Add().LpSprzedazy("4");
    EXPECT_EQ(elementNames(ewid).back(), "SprzedazWiersz");
    // The new row stands behind ZakupCtrl, apart from the first three, but the list still reaches
    // it as its fourth item. Correct numbering therefore does not prove correct placement; writers
    // must add all rows before they touch the control element.
    EXPECT_EQ(ewid.SprzedazWiersz().Items(3).LpSprzedazy(), "4");
}

TEST(JpkV7Order, PositionsFollowTheOrderOfFirstTouch)
{
    XmlDocument doc;
    auto poz = m2::GetJPK(doc).Deklaracja().PozycjeSzczegolowe();
    // Nothing is sorted afterwards, so the caller alone is responsible for touching the positions
    // in the order the schema asks for.
    poz.P_58(1);
    poz.P_540(1);
    EXPECT_EQ(elementNames(poz), (std::vector<std::string>{"P_58", "P_540"}));
}

TEST(JpkV7Subject, PersonIdentifiersAreCreatedInTheSharedDefinitionsNamespace)
{
    XmlDocument doc;
    auto jpk = m2::GetJPK(doc);
    auto osoba = jpk.Podmiot1().OsobaFizyczna();
    osoba.NIP("1234563218");
    osoba.ImiePierwsze("Jan");
    osoba.Email("jan@example.com");
    // The children of one element belong to two namespaces: the first, NIP, to the shared
    // definitions under the prefix etd, the third, Email, to the form itself.
    const Node nip = osoba.childAt(0);
    EXPECT_EQ(nip.namespaceURI(), kEtd8);
    EXPECT_EQ(nip.prefix(), "etd");
    EXPECT_EQ(osoba.childAt(2).namespaceURI(), kNsM2);
    const std::string text = doc.saveToText();
    // The prefix is declared once on the root, although it is first needed much deeper in the
    // tree, so the identifiers below carry only the prefix and no declaration of their own.
    EXPECT_NE(text.find("<JPK xmlns=\"http://crd.gov.pl/wzor/2021/12/27/11148/\" xmlns:etd=\"" + std::string(kEtd8) + "\">"),
              std::string::npos) << text;
    EXPECT_NE(text.find("<etd:NIP>1234563218</etd:NIP><etd:ImiePierwsze>Jan</etd:ImiePierwsze><Email>"),
              std::string::npos) << text;

    // The legal person's identifier is the JPK schema's own type.
    auto firma = jpk.Podmiot1().OsobaNiefizyczna();
    firma.NIP("5260250274");
    EXPECT_EQ(firma.childAt(0).namespaceURI(), kNsM2);
    // Touching the other alternative created it: the caller touches only one.
    EXPECT_EQ(elementNames(jpk.Podmiot1()), (std::vector<std::string>{"OsobaFizyczna", "OsobaNiefizyczna"}));
}

TEST(JpkV7Subject, LoadedIdentifiersAreFoundUnderAnyPrefixOfTheirNamespace)
{
    // Two elements are called NIP here: one in the shared namespace under the unusual prefix x,
    // the other without a prefix and so in the namespace of the form.
    auto doc = loaded(std::string("<Podmiot1 rola=\"Podatnik\"><OsobaFizyczna xmlns:x=\"") + kEtd8
                      + "\"><x:NIP>1234563218</x:NIP><NIP>9999999999</NIP></OsobaFizyczna></Podmiot1>");
    auto p = m2::GetJPK(*doc).Podmiot1();
    EXPECT_EQ(p.rola(), "Podatnik");
    // The lookup goes by namespace and local name and not by prefix, so it returns the first
    // number and not 9999999999. The child count of 2 then proves that the read found the element
    // and did not create another.
    EXPECT_EQ(p.OsobaFizyczna().NIP(), "1234563218");
    EXPECT_EQ(p.OsobaFizyczna().childCount(), 2);
}

TEST(JpkV7Layout, IndentedDocumentsHaveOneElementPerLineWithCrLf)
{
    XmlDocument doc;
    doc.options().nodeAutoIndent = true;
    auto jpk = m2::GetJPK(doc);
    auto nagl = jpk.Naglowek();
    auto kod = nagl.KodFormularza();
    kod.setText("JPK_VAT");
    kod.kodSystemowy("JPK_V7M (2)");
    kod.wersjaSchemy("1-0E");
    nagl.WariantFormularza(2);
    nagl.Rok("2022");
    jpk.Ewidencja().SprzedazWiersz().Add().K_19("100.00");
    // The full text fixes the layout: two blanks per level, CR LF after each line including the
    // last, and an element that holds only text kept on one line so that no whitespace gets into
    // its value. Attributes appear in the order they were set.
    EXPECT_EQ(doc.saveToText(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<JPK xmlns=\"http://crd.gov.pl/wzor/2021/12/27/11148/\">\r\n"
              "  <Naglowek>\r\n"
              "    <KodFormularza kodSystemowy=\"JPK_V7M (2)\" wersjaSchemy=\"1-0E\">JPK_VAT</KodFormularza>\r\n"
              "    <WariantFormularza>2</WariantFormularza>\r\n"
              "    <Rok>2022</Rok>\r\n"
              "  </Naglowek>\r\n"
              "  <Ewidencja>\r\n"
              "    <SprzedazWiersz>\r\n"
              "      <K_19>100.00</K_19>\r\n"
              "    </SprzedazWiersz>\r\n"
              "  </Ewidencja>\r\n"
              "</JPK>\r\n");
}

TEST(JpkV7Units, QuarterlyHeaderAndFirstVersionRowsHaveTheirOwnElements)
{
    XmlDocument k2;
    // Kwartal belongs to the declaration header of the quarterly form, and it follows the variant
    // because it is touched second.
    auto dn = Schemat_JPK_V7K2_v10B::GetJPK(k2).Deklaracja().Naglowek();
    dn.WariantFormularzaDekl(16);
    dn.Kwartal(4);
    EXPECT_EQ(dn.Kwartal(), 4);
    EXPECT_EQ(elementNames(dn), (std::vector<std::string>{"WariantFormularzaDekl", "Kwartal"}));

    XmlDocument m1;
    auto row = Schemat_JPK_V7M1_v10::GetJPK(m1).Ewidencja().SprzedazWiersz().Add();
    row.SW(1);
    row.EE(1);
    row.MPP(1);
    EXPECT_EQ(elementNames(row), (std::vector<std::string>{"SW", "EE", "MPP"}));
    // The document was made by the monthly unit of the first version, so the quarterly unit of the
    // same version must refuse it.
    EXPECT_EQ(errorOf<BindingError>([&] { Schemat_JPK_V7K1_v10::GetJPK(m1); }), "Interface not supported");
}

} // namespace
