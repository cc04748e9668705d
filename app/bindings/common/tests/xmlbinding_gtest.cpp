// The binding runtime on a small unit of its own: what every binding family
// inherits (lookups, lists, conversions, attributes, layout, loading).

#include "bledy_testowe.h"
#include "pamiec_procesu.h"
#include "TestUnit.h"

#include <gtest/gtest.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

using vimo::testing::errorOf;
using namespace vimo::xb;
using namespace TestUnit;

namespace {

constexpr const char kNs[] = "http://example.invalid/test/";

std::vector<std::string> childNames(const Node &n)
{
    std::vector<std::string> names;
    for (int i = 0; i < n.childCount(); ++i) {
        const Node c = n.childAt(i);
        names.push_back(c.isElement() ? c.localName() : "#text");
    }
    return names;
}

std::unique_ptr<XmlDocument> loaded(const std::string &body)
{
    return XmlDocument::loadText(std::string("<Root xmlns=\"") + kNs + "\">" + body + "</Root>");
}

TEST(BindingRuntime, ReadsCreateMissingNodesAndWithoutAutoCreateTheyFail)
{
    XmlDocument doc;
    auto head = GetRoot(doc).Head();
    EXPECT_EQ(head.Name(), "");
    EXPECT_EQ(head.Code().version(), "");
    EXPECT_EQ(head.xml(), "<Head><Name></Name><Code version=\"\"/></Head>");

    doc.options().nodeAutoCreate = false;
    EXPECT_EQ(errorOf<BindingError>([&] { head.Count(); }), "Node \"Count\" not found");
    EXPECT_EQ(errorOf<BindingError>([&] { head.Code().system(); }), "Node \"system\" not found");
    EXPECT_EQ(head.Name(), "");
}

// What XML 1.0 cannot hold is refused where it is set, the element named,
// and the document keeps what it held: a file written with it would be
// refused whole by every reader. Tab, line feed and carriage return are
// XML's; a text of no UTF-8 is refused as U+FFFD.
TEST(BindingRuntime, ATextXmlCannotHoldIsRefusedWhereItIsSet)
{
    struct Przypadek
    {
        const char *opis;
        std::string tekst;
        std::optional<char32_t> znak;
    };
    const Przypadek przypadki[] = {
        {"plain Polish", "Żółw sp. z o.o.", std::nullopt},
        {"tab, line feed, carriage return", "a\tb\nc\rd", std::nullopt},
        {"U+0001", std::string("Odbiorca\x01 sp."), char32_t(0x01)},
        {"U+001F", std::string("FV\x1F/1"), char32_t(0x1F)},
        {"NUL", std::string("a\0b", 3), char32_t(0)},
        {"U+FFFE", "a\xEF\xBF\xBE", char32_t(0xFFFE)},
        {"U+FFFF", "a\xEF\xBF\xBF", char32_t(0xFFFF)},
        {"a lone continuation byte", "a\x80", char32_t(0xFFFD)},
        {"a cut sequence", "a\xC5", char32_t(0xFFFD)},
    };
    for (const Przypadek &p : przypadki) {
        EXPECT_EQ(invalidXmlChar(p.tekst), p.znak) << p.opis;
        XmlDocument doc;
        auto head = GetRoot(doc).Head();
        head.Name("przed");
        auto code = head.Code();
        if (!p.znak) {
            head.Name(p.tekst);
            code.system(p.tekst);
            EXPECT_EQ(head.Name(), p.tekst) << p.opis;
            continue;
        }
        EXPECT_NE(errorOf<InvalidCharError>([&] { head.Name(p.tekst); }).find("Element \"Name\": character U+"),
                  std::string::npos)
            << p.opis;
        EXPECT_NE(errorOf<InvalidCharError>([&] { code.system(p.tekst); }).find("Element \"system\""), std::string::npos)
            << p.opis;
        EXPECT_NE(errorOf<InvalidCharError>([&] { code.setText(p.tekst); }).find("Element \"Code\""), std::string::npos)
            << p.opis;
        EXPECT_EQ(head.Name(), "przed") << p.opis;
    }
}

// Values are checked several bytes at a time: a character XML cannot
// hold is found at every place of a short value and a long one, and the
// printable ends of ASCII (space, DEL) pass.
TEST(BindingRuntime, ACharacterXmlCannotHoldIsFoundWhereverItStands)
{
    const struct
    {
        std::string znak;
        char32_t kod;
    } zle[] = {{std::string(1, '\0'), 0}, {"\x01", 0x01}, {"\x1F", 0x1F}, {"\x80", 0xFFFD}, {"\xEF\xBF\xBE", 0xFFFE}};
    for (std::size_t dl = 1; dl <= 17; ++dl) {
        std::string czysty(dl, 'a');
        czysty.front() = ' ';
        czysty.back() = '\x7F';
        EXPECT_EQ(invalidXmlChar(czysty), std::nullopt) << dl;
        for (std::size_t gdzie = 0; gdzie < dl; ++gdzie)
            for (const auto &z : zle) {
                const std::string t = std::string(gdzie, 'a') + z.znak + std::string(dl - gdzie - 1, 'a');
                EXPECT_EQ(invalidXmlChar(t), z.kod) << "length " << dl << ", at " << gdzie << ", U+" << std::hex
                                                    << unsigned(z.kod);
            }
    }
}

TEST(BindingRuntime, AttributesAreSetReplacedAndKeptWhenEmpty)
{
    XmlDocument doc;
    auto code = GetRoot(doc).Head().Code();
    code.setText("X");
    code.system("A");
    code.version("1");
    code.system("B");
    code.system("");
    EXPECT_EQ(code.xml(), "<Code system=\"\" version=\"1\">X</Code>");
    EXPECT_EQ(code.text(), "X");
}

TEST(BindingRuntime, AttributeWriteOfNoValueRemovesTheAttribute)
{
    auto doc = loaded("<Head><Code system=\"A\" version=\"1\">X</Code></Head>");
    auto code = GetRoot(*doc).Head().Code();
    code.setAttribute("system", std::nullopt);
    code.setAttribute("absent", std::nullopt);
    EXPECT_EQ(code.xml(), "<Code version=\"1\">X</Code>");
    EXPECT_EQ(code.attribute("system"), std::nullopt);
}

TEST(BindingRuntime, OfTwoElementsOfOneTagThePropertyIsTheFirst)
{
    auto doc = loaded("<Head><Name>first</Name><Name>second</Name></Head>");
    auto head = GetRoot(*doc).Head();
    EXPECT_EQ(head.Name(), "first");
    head.Name("changed");
    EXPECT_EQ(head.xml(), "<Head><Name>changed</Name><Name>second</Name></Head>");
}

TEST(BindingRuntime, AViewKeepsItsDocumentAlive)
{
    IXMLRoot_Head head;
    {
        auto doc = loaded("<Head><Name>kept</Name></Head>");
        head = GetRoot(*doc).Head();
    }
    EXPECT_EQ(head.Name(), "kept");
}

TEST(BindingRuntime, BooleanAndMoneyLeaves)
{
    const struct { const char *text; std::string result; } booleans[] = {
        {"true", "1"}, {"FALSE", "0"}, {"0", "0"}, {"2", "1"}, {"", "Could not convert variant of type (Null) into type (Boolean)"},
        {"tak", "Could not convert variant of type (OleStr) into type (Boolean)"},
    };
    for (const auto &c : booleans) {
        auto doc = loaded(std::string("<Head><Flag>") + c.text + "</Flag></Head>");
        auto head = GetRoot(*doc).Head();
        std::string got;
        try {
            got = head.Flag() ? "1" : "0";
        } catch (const ConversionError &e) {
            got = e.what();
        }
        EXPECT_EQ(got, c.result) << c.text;
    }
    XmlDocument doc;
    auto head = GetRoot(doc).Head();
    head.Flag(true);
    head.Amount(vimo::Money::fromRaw(-12345000));
    EXPECT_EQ(head.xml(), "<Head><Flag>true</Flag><Amount>-1234.5</Amount></Head>");
    EXPECT_EQ(head.Amount(), vimo::Money::fromRaw(-12345000));
    head.Amount(vimo::Money::fromUnits(7));
    EXPECT_EQ(head.Amount().raw(), 70000);
}

TEST(BindingRuntime, TextOfAnElementWithChildrenFails)
{
    auto doc = loaded("<Head><Name>a<!--c-->b</Name></Head>");
    auto head = GetRoot(*doc).Head();
    EXPECT_EQ(errorOf<BindingError>([&] { head.Name(); }), "Element \"Name\" does not contain a single text node");
    EXPECT_EQ(errorOf<BindingError>([&] { head.Name("x"); }), "Element \"Name\" does not contain a single text node");
    auto cdata = loaded("<Head><Name><![CDATA[a<b]]></Name></Head>");
    EXPECT_EQ(GetRoot(*cdata).Head().Name(), "a<b");
}

TEST(BindingRuntime, ListItemsAreTheParentsChildrenOfTheItemNameInItsNamespace)
{
    auto doc = XmlDocument::loadText(
        "<t:Root xmlns:t=\"HTTP://EXAMPLE.INVALID/test/\" xmlns:o=\"urn:other\"><t:Rows>"
        "<t:Row><t:Lp>1</t:Lp></t:Row><o:Row/><t:Ctrl/><t:Row><t:Lp>2</t:Lp></t:Row>"
        "</t:Rows></t:Root>");
    auto rows = GetRoot(*doc).Rows();
    auto list = rows.Row();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(1).Lp(), "2");
    std::vector<std::string> walked;
    list.forEachItem([&](auto row) { walked.push_back(row.Lp()); });
    EXPECT_EQ(walked, (std::vector<std::string>{"1", "2"}));
    // New items take the prefix the namespace is declared under.
    list.Add().Lp("3");
    EXPECT_EQ(list.Items(2).nodeName(), "t:Row");
    EXPECT_EQ(list.Items(2).childAt(0).nodeName(), "t:Lp");
    EXPECT_EQ(list.Count(), 3);

    list.Delete(0);
    EXPECT_EQ(list.Items(0).Lp(), "2");
    EXPECT_EQ(list.Remove(rows.Ctrl()), -1);
    EXPECT_EQ(list.Remove(list.Items(1)), 1);
    EXPECT_EQ(list.Count(), 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(childNames(rows), std::vector<std::string>{"Row"});   // the other namespace's Row stays
    EXPECT_EQ(errorOf<BindingError>([&] { list.Items(0); }), "List index out of bounds (0)");
    EXPECT_EQ(errorOf<BindingError>([&] { list.Nodes(-1); }), "List index out of bounds (-1)");
}

// A built document holds no layout text even when it indents (the writer
// lays it out), so its positions count the elements alone.
TEST(BindingRuntime, InsertInABuiltDocumentCountsElementsAndMinusOneAppends)
{
    XmlDocument doc;
    doc.options().nodeAutoIndent = true;
    auto rows = GetRoot(doc).Rows();
    rows.Row().Add().Lp("a");
    rows.Ctrl();
    EXPECT_EQ(childNames(rows), (std::vector<std::string>{"Row", "Ctrl"}));
    rows.Row().Insert(0).Lp("first");
    EXPECT_EQ(childNames(rows), (std::vector<std::string>{"Row", "Row", "Ctrl"}));
    EXPECT_EQ(rows.childAt(0).childAt(0).text(), "first");
    rows.Row().Insert(-1).Lp("last");
    rows.Row().Insert(1000).Lp("beyond");
    auto list = rows.Row();
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Items(0).Lp(), "first");
    EXPECT_EQ(list.Items(1).Lp(), "a");
    EXPECT_EQ(list.Items(2).Lp(), "last");
    EXPECT_EQ(list.Items(3).Lp(), "beyond");
    EXPECT_EQ(errorOf<BindingError>([&] { rows.Row().Insert(-2); }), "List index out of bounds (-2)");
    // Wherever a row went in, every element stands on a line of its own.
    EXPECT_NE(doc.saveToText().find("<Rows>\r\n    <Row>\r\n      <Lp>first</Lp>\r\n    </Row>\r\n    <Row>"),
              std::string::npos) << doc.saveToText();
}

TEST(BindingRuntime, InsertInALoadedDocumentCountsEveryChildNode)
{
    auto doc = loaded("<Rows>\n  <Row><Lp>a</Lp></Row>\n  <Ctrl/>\n</Rows>");
    auto rows = GetRoot(*doc).Rows();
    EXPECT_EQ(childNames(rows), (std::vector<std::string>{"#text", "Row", "#text", "Ctrl", "#text"}));
    rows.Row().Insert(0).Lp("first");
    EXPECT_EQ(childNames(rows).front(), "Row");
    // Position 3 is the line break after the loaded row, not the Ctrl element
    // (counting elements only, it would lie past the end and append).
    rows.Row().Insert(3).Lp("between");
    EXPECT_EQ(childNames(rows), (std::vector<std::string>{"Row", "#text", "Row", "Row", "#text", "Ctrl", "#text"}));
    auto list = rows.Row();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0).Lp(), "first");
    EXPECT_EQ(list.Items(1).Lp(), "a");
    EXPECT_EQ(list.Items(2).Lp(), "between");
    rows.Row().Insert(-1).Lp("last");
    EXPECT_EQ(childNames(rows).back(), "Row");
}

TEST(BindingRuntime, ABuiltDocumentIsLaidOutWhenSaved)
{
    const struct {
        const char *name;
        std::string indent;
        std::string expected;
    } cases[] = {
        {"two spaces", "  ",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
         "<Root xmlns=\"http://example.invalid/test/\" xmlns:etd=\"http://example.invalid/types/\">\r\n"
         "  <Head>\r\n    <Code system=\"S\"/>\r\n    <Name>a&#13;b\r\nc</Name>\r\n"
         "    <etd:NIP>&#13;\r\n</etd:NIP>\r\n  </Head>\r\n"
         "  <Rows>\r\n    <Row>\r\n      <Lp>1</Lp>\r\n      <Value></Value>\r\n    </Row>\r\n"
         "    <Row>\r\n      <Lp>2</Lp>\r\n    </Row>\r\n    <Ctrl/>\r\n  </Rows>\r\n"
         "</Root>\r\n"},
        {"tab", "\t",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
         "<Root xmlns=\"http://example.invalid/test/\" xmlns:etd=\"http://example.invalid/types/\">\r\n"
         "\t<Head>\r\n\t\t<Code system=\"S\"/>\r\n\t\t<Name>a&#13;b\r\nc</Name>\r\n"
         "\t\t<etd:NIP>&#13;\r\n</etd:NIP>\r\n\t</Head>\r\n"
         "\t<Rows>\r\n\t\t<Row>\r\n\t\t\t<Lp>1</Lp>\r\n\t\t\t<Value></Value>\r\n\t\t</Row>\r\n"
         "\t\t<Row>\r\n\t\t\t<Lp>2</Lp>\r\n\t\t</Row>\r\n\t\t<Ctrl/>\r\n\t</Rows>\r\n"
         "</Root>\r\n"},
    };
    for (const auto &c : cases) {
        XmlDocument doc;
        doc.options().nodeAutoIndent = true;
        doc.options().indent = c.indent;
        auto root = GetRoot(doc);
        root.Head().Code().system("S");
        root.Head().Name("a\rb\nc");
        // A value of nothing but a line end is a value too: its CR survives.
        root.Head().NIP("\r\n");
        auto rows = root.Rows();
        rows.Row().Add().Lp("2");
        rows.Ctrl();
        auto first = rows.Row().Insert(0);
        first.Lp("1");
        first.Value("");
        const std::string text = doc.saveToText();
        EXPECT_EQ(text, c.expected) << c.name;
        auto back = XmlDocument::loadText(text);
        EXPECT_EQ(GetRoot(*back).Head().Name(), "a\rb\nc");
        EXPECT_EQ(GetRoot(*back).Head().NIP(), "\r\n");
        // A part of the document shows the layout it has in the whole.
        EXPECT_EQ(first.xml(), "<Row>\r\n" + c.indent + c.indent + c.indent + "<Lp>1</Lp>\r\n" + c.indent + c.indent + c.indent
                                   + "<Value></Value>\r\n" + c.indent + c.indent + "</Row>")
            << c.name;
    }

    // A text of an element before its first child element keeps that element
    // on the text's line, as the layout of earlier versions had it; without
    // indentation nothing is laid out at all.
    XmlDocument mixed;
    mixed.options().nodeAutoIndent = true;
    auto rows = GetRoot(mixed).Rows();
    rows.setText("t");
    rows.Ctrl();
    rows.Row().Add();
    EXPECT_EQ(rows.xml(), "<Rows>t  <Ctrl/>\r\n    <Row/>\r\n  </Rows>");
    mixed.options().nodeAutoIndent = false;
    EXPECT_EQ(rows.xml(), "<Rows>t<Ctrl/><Row/></Rows>");
}

// Elements added to a loaded document bring their layout with them, so that
// saved again it stays readable (and loads back to the same values).
TEST(BindingRuntime, ElementsAddedToALoadedDocumentAreLaidOutAsTheyGoIn)
{
    auto doc = loaded("\n  <Rows>\n    <Row><Lp>a</Lp></Row>\n  </Rows>\n");
    doc->options().nodeAutoIndent = true;
    auto rows = GetRoot(*doc).Rows();
    rows.Row().Add().Lp("b");
    rows.Ctrl().Number(2);
    const std::string text = doc->saveToText();
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                    "<Root xmlns=\"http://example.invalid/test/\">\r\n"
                    "  <Rows>\r\n    <Row><Lp>a</Lp></Row>\r\n"
                    "    <Row>\r\n      <Lp>b</Lp>\r\n    </Row>\r\n"
                    "    <Ctrl>\r\n      <Number>2</Number>\r\n    </Ctrl>\r\n  </Rows>\r\n"
                    "</Root>\r\n");
    auto back = XmlDocument::loadText(text);
    auto list = GetRoot(*back).Rows().Row();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(1).Lp(), "b");
    EXPECT_EQ(GetRoot(*back).Rows().Ctrl().Number(), 2u);
    EXPECT_EQ(back->saveToText(), text);
}

TEST(BindingRuntime, ForeignNamespaceLeavesAreDeclaredOnceOnTheDocumentElement)
{
    XmlDocument doc;
    auto root = GetRoot(doc);
    root.Head().NIP("1");
    root.Head().NIP("2");
    EXPECT_EQ(doc.saveToText(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<Root xmlns=\"http://example.invalid/test/\" xmlns:etd=\"http://example.invalid/types/\">"
              "<Head><etd:NIP>2</etd:NIP></Head></Root>\r\n");

    // A prefix the document already uses for something else is not reused.
    auto taken = XmlDocument::loadText("<Root xmlns=\"http://example.invalid/test/\" xmlns:etd=\"urn:x\"/>");
    GetRoot(*taken).Head().NIP("3");
    EXPECT_NE(taken->saveToText().find("xmlns:etd1=\"http://example.invalid/types/\""), std::string::npos);
    EXPECT_NE(taken->saveToText().find("<etd1:NIP>3</etd1:NIP>"), std::string::npos);
}

TEST(BindingRuntime, OutsideFilesLoadWithoutDtdEntitiesOrNetwork)
{
    EXPECT_NE(errorOf<BindingError>([] {
                  XmlDocument::loadText("<?xml version=\"1.0\"?><!DOCTYPE Root [<!ENTITY e \"boom\">]>"
                                        "<Root xmlns=\"http://example.invalid/test/\">&e;</Root>");
              }).find("DTD"),
              std::string::npos);
    EXPECT_NE(errorOf<BindingError>([] {
                  XmlDocument::loadText("<!DOCTYPE Root SYSTEM \"http://127.0.0.1:9/x.dtd\"><Root/>");
              }).find("DTD"),
              std::string::npos);
    EXPECT_NE(errorOf<BindingError>([] { XmlDocument::loadText("<Root><unclosed></Root>"); }), "(no error)");
    EXPECT_NE(errorOf<BindingError>([] { XmlDocument::loadFile("/nonexistent/file.xml"); }), "(no error)");
}

TEST(BindingRuntime, SavedTextEscapesAndKeepsCrLfLineEnds)
{
    auto doc = loaded("\n<Head>\n<Name>a &amp; b &lt; c</Name></Head>\n");
    auto head = GetRoot(*doc).Head();
    EXPECT_EQ(head.Name(), "a & b < c");
    head.Code().system("x\"y");
    const std::string text = doc->saveToText();
    EXPECT_NE(text.find("<Root xmlns=\"http://example.invalid/test/\">\r\n<Head>\r\n<Name>a &amp; b &lt; c</Name>"),
              std::string::npos) << text;
    EXPECT_NE(text.find("system=\"x&quot;y\""), std::string::npos);
}

TEST(BindingRuntime, CarriageReturnsOfValuesSurviveASave)
{
    XmlDocument doc;
    auto head = GetRoot(doc).Head();
    head.Name("A\rB");
    head.Code().system("C\rD");
    auto again = XmlDocument::loadText(doc.saveToText());
    EXPECT_EQ(GetRoot(*again).Head().Name(), "A\rB");
    EXPECT_EQ(GetRoot(*again).Head().Code().system(), "C\rD");

    // A Windows line end in a value keeps both characters; an indented
    // document keeps its own CR LF layout raw.
    XmlDocument indented;
    indented.options().nodeAutoIndent = true;
    GetRoot(indented).Head().Name("x\r\ny");
    const std::string text = indented.saveToText();
    EXPECT_NE(text.find("<Name>x&#13;\r\ny</Name>"), std::string::npos) << text;
    EXPECT_NE(text.find(">\r\n  <Head>\r\n    <Name>"), std::string::npos) << text;
    EXPECT_EQ(GetRoot(*XmlDocument::loadText(text)).Head().Name(), "x\r\ny");
}

TEST(BindingRuntime, ALoadedAndResavedDocumentIsCanonicallyUnchanged)
{
    const std::string original = std::string("<Root xmlns=\"") + kNs + "\" xmlns:etd=\"http://example.invalid/types/\">\n"
        "  <Head a=\"1&#13;2\">\n    <Name>line1\nline2&#13;end &amp; &lt;x&gt;</Name>\n"
        "    <etd:NIP>123</etd:NIP>\n  </Head>\n  <!-- note -->\n</Root>\n";
    auto canonical = [](const std::string &xml) {
        xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
        xmlChar *out = nullptr;
        const int n = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 1, &out);
        std::string s(reinterpret_cast<const char *>(out), static_cast<std::size_t>(n));
        xmlFree(out);
        xmlFreeDoc(doc);
        return s;
    };
    auto doc = XmlDocument::loadText(original);
    const std::string once = doc->saveToText();
    EXPECT_EQ(canonical(once), canonical(original));
    EXPECT_EQ(canonical(XmlDocument::loadText(once)->saveToText()), canonical(original));
}

// A load keeps no text node for the line breaks and indentation between
// elements; what it makes of them must still be what the file had: saved
// again, counted among the child nodes, and apart from values of nothing but
// blanks and the blanks of mixed content, which stay text.
TEST(BindingRuntime, ALoadedDocumentKeepsTheLayoutItCameWith)
{
    struct Case
    {
        const char *name;
        std::string body;
        std::string headName;   // Head's Name as read, where the case has one
    };
    const std::vector<Case> cases = {
        {"the program's own layout",
         "\r\n  <Head>\r\n    <Name>a</Name>\r\n    <etd:NIP>1</etd:NIP>\r\n  </Head>\r\n  <Rows>\r\n    <Row>\r\n"
         "      <Lp>1</Lp>\r\n    </Row>\r\n    <Ctrl>\r\n      <Number>1</Number>\r\n    </Ctrl>\r\n  </Rows>\r\n",
         "a"},
        {"tabs and LF", "\n\t<Head>\n\t\t<Name>a</Name>\n\t</Head>\n", "a"},
        {"one line", "<Head><Name>a</Name></Head><Rows><Row><Lp>1</Lp></Row></Rows>", "a"},
        {"irregular", "<Head>  <Name>a</Name>\n\n   <Count>2</Count></Head>   \n", "a"},
        {"comments and instructions", "\n  <!-- c -->\n  <Head>\n    <?pi x?>\n    <Name>a</Name>\n  </Head>\n  <!-- d -->\n", "a"},
        {"values of nothing but blanks", "\n  <Head>\n    <Name>   </Name>\n    <etd:NIP>\n    </etd:NIP>\n  </Head>\n", "   "},
        {"CDATA after layout", "\n  <Head>\n    <![CDATA[x]]>\n    <Name>a</Name>\n  </Head>\n", "a"},
        {"mixed content", "\n  <Head>text\n    <Name>a</Name>\n  after  <Count>1</Count>\n  </Head>\n", "a"},
        {"space kept by xml:space", "\n  <Head xml:space=\"preserve\">\n    <Name>a</Name>\n  </Head>\n", "a"},
        {"layout longer than the parser's chunks", "\n" + std::string(700, ' ') + "<Head>\n\t \n<Name>a</Name></Head>\n", "a"},
    };
    const auto withCrLf = [](const std::string &s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                continue;
            if (s[i] == '\n')
                out += '\r';
            out += s[i];
        }
        return out;
    };
    const std::string open = std::string("<Root xmlns=\"") + kNs + "\" xmlns:etd=\"http://example.invalid/types/\">";
    // The child nodes of every element, as libxml2 gives them keeping all text.
    const auto allChildren = [](const std::string &xml) {
        std::vector<std::vector<std::string>> all;
        xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
        std::vector<xmlNodePtr> todo{xmlDocGetRootElement(doc)};
        while (!todo.empty()) {
            xmlNodePtr n = todo.front();
            todo.erase(todo.begin());
            std::vector<std::string> names;
            for (xmlNodePtr c = n->children; c; c = c->next) {
                names.push_back(c->type == XML_ELEMENT_NODE ? reinterpret_cast<const char *>(c->name) : "#text");
                if (c->type == XML_ELEMENT_NODE)
                    todo.push_back(c);
            }
            all.push_back(names);
        }
        xmlFreeDoc(doc);
        return all;
    };
    const auto ourChildren = [](const XmlDocument &doc) {
        std::vector<std::vector<std::string>> all;
        std::vector<Node> todo{doc.documentElement()};
        while (!todo.empty()) {
            const Node n = todo.front();
            todo.erase(todo.begin());
            all.push_back(childNames(n));
            for (int i = 0; i < n.childCount(); ++i)
                if (n.childAt(i).isElement())
                    todo.push_back(n.childAt(i));
        }
        return all;
    };
    for (const Case &c : cases) {
        const std::string text = open + c.body + "</Root>";
        const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + withCrLf(text) + "\r\n";

        auto doc = XmlDocument::loadText(text, DocOptions{.nodeAutoCreate = false});
        // No blank text stands before an element outside mixed content: the
        // layout is not held as nodes.
        const std::string kind = c.name;
        if (kind != "mixed content" && kind != "space kept by xml:space" && kind != "CDATA after layout") {
            std::vector<xmlNodePtr> todo{xmlDocGetRootElement(doc->libxmlTree())};
            while (!todo.empty()) {
                xmlNodePtr n = todo.back();
                todo.pop_back();
                for (xmlNodePtr k = n->children; k; k = k->next) {
                    if (k->type == XML_ELEMENT_NODE) {
                        todo.push_back(k);
                    } else {
                        EXPECT_FALSE(k->type == XML_TEXT_NODE && k->next && xmlIsBlankNode(k)) << c.name;
                    }
                }
            }
        }
        auto root = GetRoot(*doc);
        if (root.HasHead() && root.Head().HasName()) {
            EXPECT_EQ(root.Head().Name(), c.headName) << c.name;
        }
        if (root.HasRows()) {
            EXPECT_EQ(root.Rows().Row().Count(), 1) << c.name;
        }
        EXPECT_EQ(doc->saveToText(), expected) << c.name;
        // Counted and walked, the child nodes are those of the file, and the
        // text saved is still the same.
        EXPECT_EQ(ourChildren(*doc), allChildren(text)) << c.name;
        EXPECT_EQ(doc->saveToText(), expected) << c.name;
        EXPECT_EQ(XmlDocument::loadText(expected)->saveToText(), expected) << c.name;
    }

    // A part of a loaded document shows the layout it has in the whole.
    auto part = XmlDocument::loadText(open + cases[0].body + "</Root>");
    EXPECT_EQ(GetRoot(*part).Head().xml(), "<Head>\r\n    <Name>a</Name>\r\n    <etd:NIP>1</etd:NIP>\r\n  </Head>");

    // A row taken out of a loaded register leaves the layout around it, and
    // one put in brings its own, as in a document that had its layout as text.
    auto doc = XmlDocument::loadText(open + cases[0].body + "</Root>");
    doc->options().nodeAutoIndent = true;
    auto rows = GetRoot(*doc).Rows().Row();
    rows.Delete(0);
    rows.Add().Lp("2");
    EXPECT_EQ(doc->saveToText(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + open
                                     + "\r\n  <Head>\r\n    <Name>a</Name>\r\n    <etd:NIP>1</etd:NIP>\r\n  </Head>\r\n"
                                       "  <Rows>\r\n    \r\n    <Ctrl>\r\n      <Number>1</Number>\r\n    </Ctrl>\r\n"
                                       "    <Row>\r\n      <Lp>2</Lp>\r\n    </Row>\r\n  </Rows>\r\n</Root>\r\n");
}

TEST(BindingRuntime, NamespaceUrisKeepTheirAmpersandOverSaves)
{
    auto doc = XmlDocument::loadText("<Root xmlns=\"urn:a?x=1&amp;y=2\" xmlns:p=\"urn:b&#38;c\"><p:X/></Root>");
    EXPECT_EQ(doc->documentElement().namespaceURI(), "urn:a?x=1&y=2");
    std::string text = doc->saveToText();
    for (int round = 0; round < 3; ++round)
        text = XmlDocument::loadText(text)->saveToText();
    EXPECT_NE(text.find("xmlns=\"urn:a?x=1&amp;y=2\" xmlns:p=\"urn:b&amp;c\""), std::string::npos) << text;
    EXPECT_EQ(XmlDocument::loadText(text)->documentElement().childAt(0).namespaceURI(), "urn:b&c");
}

TEST(BindingRuntime, PresenceChecksCreateNothingInEitherMode)
{
    auto doc = loaded("<Head><Name>n</Name><Code system=\"s\"/></Head>");
    auto head = GetRoot(*doc).Head();
    const std::string before = doc->saveToText();
    EXPECT_TRUE(head.HasName());
    EXPECT_FALSE(head.HasCount());
    EXPECT_FALSE(head.HasNIP());
    EXPECT_TRUE(head.Code().Hassystem());
    EXPECT_FALSE(head.Code().Hasversion());
    EXPECT_FALSE(GetRoot(*doc).HasRows());
    EXPECT_EQ(doc->saveToText(), before);

    // The importer's way: creation off, optional fields asked for first.
    auto strict = XmlDocument::loadText(before, DocOptions{.nodeAutoCreate = false});
    auto h = GetRoot(*strict).Head();
    EXPECT_EQ(h.HasCount() ? h.Count() : -1, -1);
    EXPECT_EQ(h.Name(), "n");
    EXPECT_EQ(strict->saveToText(), before);
}

TEST(BindingRuntime, ChildTextsAreReadAsTextReadsThemAndCreateNothing)
{
    auto doc = loaded("<Head>\n  <Name>Kowalski &amp; syn</Name><!-- uwaga --><Count/><Code><![CDATA[<7>]]></Code>"
                      "<Total></Total>\n</Head>");
    const Node head = GetRoot(*doc).Head();
    const std::string before = doc->saveToText();
    std::vector<std::pair<std::string, std::string>> read;
    head.readChildTexts([&](const char *name, const char *text) { read.emplace_back(name, text); });
    EXPECT_EQ(read, (std::vector<std::pair<std::string, std::string>>{
                        {"Name", "Kowalski & syn"}, {"Count", ""}, {"Code", "<7>"}, {"Total", ""}}));
    EXPECT_EQ(doc->saveToText(), before);

    // An element of more than one text node is refused as text() refuses it.
    for (const char *body : {"<Head><Name>a<!-- b -->c</Name></Head>", "<Head><Name><Code/></Name></Head>"}) {
        auto d = loaded(body);
        const Node h = GetRoot(*d).Head();
        const std::string blad = errorOf<XmlDocError>([&] { h.readChildTexts([](const char *, const char *) {}); });
        EXPECT_NE(blad, "(no error)") << body;
        EXPECT_EQ(blad, errorOf<XmlDocError>([&] { (void)h.childAt(0).text(); })) << body;
    }
}

TEST(BindingRuntime, WalkingChildNodesByIndexIsLinear)
{
    XmlDocument doc;
    auto rows = GetRoot(doc).Rows();
    auto list = rows.Row();
    const int n = 20000;
    for (int i = 0; i < n; ++i)
        list.Add().Lp(std::to_string(i));
    // Nested walks (a row's own children between two rows) keep their place.
    long cells = 0;
    std::string last;
    for (int i = 0, c = rows.childCount(); i < c; ++i) {
        const Node row = rows.childAt(i);
        for (int j = 0; j < row.childCount(); ++j)
            ++cells;
        last = row.childAt(0).text();
    }
    EXPECT_EQ(cells, n);
    EXPECT_EQ(last, std::to_string(n - 1));
    // Backwards and after a change the positions stay right.
    EXPECT_EQ(rows.childAt(5).childAt(0).text(), "5");
    list.Insert(3).Lp("new");
    EXPECT_EQ(rows.childAt(3).childAt(0).text(), "new");
    EXPECT_EQ(rows.childAt(4).childAt(0).text(), "3");
    EXPECT_EQ(rows.childCount(), n + 1);
    list.Delete(0);
    EXPECT_EQ(rows.childAt(0).childAt(0).text(), "1");
    EXPECT_EQ(rows.childCount(), n);
    EXPECT_EQ(errorOf<BindingError>([&] { rows.childAt(n); }), "List index out of bounds (" + std::to_string(n) + ")");
}

// Short values are kept inside their text nodes, built and loaded alike;
// rewriting one across that size, either way, and freeing it must hold.
TEST(BindingRuntime, ValuesOfEveryLengthSurviveRewritesSavesAndLoads)
{
    const std::vector<std::string> values = {
        "", "1", "2022-01-15", "123456789012345", "1234567890123456", "FV/12345/01/2022",
        "Przykład Spółka z o.o.", "&<>", std::string(300, 'x'),
    };
    for (const std::string &first : values) {
        for (const std::string &second : values) {
            XmlDocument doc;
            doc.options().nodeAutoIndent = true;
            auto head = GetRoot(doc).Head();
            head.Name(first);
            auto list = GetRoot(doc).Rows().Row();
            list.Add().Lp(first);
            EXPECT_EQ(head.Name(), first);
            head.Name(second);
            EXPECT_EQ(head.Name(), second);

            auto back = XmlDocument::loadText(doc.saveToText());
            auto loadedHead = GetRoot(*back).Head();
            EXPECT_EQ(loadedHead.Name(), second);
            EXPECT_EQ(GetRoot(*back).Rows().Row().Items(0).Lp(), first);
            loadedHead.Name(first);
            GetRoot(*back).Rows().Row().Items(0).Lp(second);
            auto again = XmlDocument::loadText(back->saveToText());
            EXPECT_EQ(GetRoot(*again).Head().Name(), first) << first << " / " << second;
            EXPECT_EQ(GetRoot(*again).Rows().Row().Items(0).Lp(), second) << first << " / " << second;
            GetRoot(*back).Rows().Row().Clear();
            list.Clear();
        }
    }
}

TEST(BindingRuntime, FilesAreReadAndWrittenWhole)
{
    const std::string path = ::testing::TempDir() + "/xmlbinding_file_" + std::to_string(::getpid()) + ".xml";
    XmlDocument doc;
    doc.options().nodeAutoIndent = true;
    auto list = GetRoot(doc).Rows().Row();
    for (int i = 0; i < 30000; ++i)     // more than one write block
        list.Add().Value("wartość " + std::to_string(i));
    doc.saveToFile(path);
    auto back = XmlDocument::loadFile(path);
    EXPECT_EQ(back->saveToText(), doc.saveToText());
    EXPECT_EQ(GetRoot(*back).Rows().Row().Items(29999).Value(), "wartość 29999");
    std::remove(path.c_str());
    EXPECT_NE(errorOf<BindingError>([&] { doc.saveToFile("/nonexistent/dir/x.xml"); }), "(no error)");
}

std::vector<std::string> filesIn(const std::string &dir)
{
    std::vector<std::string> names;
    if (DIR *d = ::opendir(dir.c_str())) {
        while (const dirent *e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

// A document of `rows` rows of about 240 bytes each, laid out.
void fillRows(XmlDocument &doc, int rows)
{
    doc.options().nodeAutoIndent = true;
    auto list = GetRoot(doc).Rows().Row();
    const std::string value(200, 'w');
    for (int i = 0; i < rows; ++i)
        list.Add().Value(value + " " + std::to_string(i));
}

// The text goes into the fresh file as it is made: what a save holds
// besides the tree is one block, whatever the document's size (a register
// of 240 000 rows is a file of 100 MB).
TEST(BindingRuntime, ASaveHoldsABlockOfTheTextNotTheWholeFile)
{
    const std::string path = ::testing::TempDir() + "/xmlbinding_block_" + std::to_string(::getpid()) + ".xml";
    XmlDocument doc;
    fillRows(doc, 40000);
    ASSERT_TRUE(vimo::testing::zerujSzczytPamieci()) << "/proc/self/clear_refs";
    const long before = vimo::testing::pamiecProcesuKb("VmRSS:");
    doc.saveToFile(path);
    const long extraKb = vimo::testing::pamiecProcesuKb("VmHWM:") - before;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    ASSERT_GT(st.st_size, 8'000'000);
    EXPECT_LT(extraKb * 1024, st.st_size / 4) << "the save held " << extraKb << " kB for a file of " << st.st_size;
    auto back = XmlDocument::loadFile(path);
    EXPECT_EQ(GetRoot(*back).Rows().Row().Count(), 40000);
    EXPECT_EQ(GetRoot(*back).Rows().Row().Items(39999).Value(), std::string(200, 'w') + " 39999");
    std::remove(path.c_str());
}

// A save that fails part-way (the disk full, the size a file may have)
// leaves the earlier file as it was, with its mode, and nothing beside it;
// the next save, once it can, writes the whole file.
TEST(BindingRuntime, ASaveFailingPartWayLeavesTheEarlierFile)
{
    const std::string dir = ::testing::TempDir() + "/xmlbinding_limit_" + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    const std::string path = dir + "/x.xml";
    {
        std::ofstream earlier(path, std::ios::binary);
        earlier << "wcześniejszy";
    }
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    XmlDocument doc;
    fillRows(doc, 20000);     // 5 MB: blocks written before the limit stops one
    rlimit was {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    // Past the limit a write fails (EFBIG) instead of the signal ending the process.
    const auto signalWas = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = was;
    small.rlim_cur = 1536 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = errorOf<XmlDocError>([&] { doc.saveToFile(path); });
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, signalWas);
    EXPECT_EQ(error, "Cannot write file \"" + path + "\"");
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "wcześniejszy");
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"x.xml"});

    doc.saveToFile(path);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // a file rewritten keeps only its owner's part of the earlier mode
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(GetRoot(*XmlDocument::loadFile(path)).Rows().Row().Items(19999).Value(), std::string(200, 'w') + " 19999");
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"x.xml"});
    std::remove(path.c_str());
    ::rmdir(dir.c_str());
}

// A link planted under the file's name is replaced by the file, never
// written through; a file saved again keeps its mode.
TEST(BindingRuntime, APlantedLinkIsReplacedNotWrittenThrough)
{
    const std::string dir = ::testing::TempDir() + "/xmlbinding_link_" + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    const std::string path = dir + "/x.xml", victim = dir + "/ofiara";
    std::FILE *v = std::fopen(victim.c_str(), "wb");
    ASSERT_TRUE(v);
    std::fputs("nietknięty", v);
    std::fclose(v);
    ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
    XmlDocument doc;
    GetRoot(doc).Rows().Row().Add().Value("zapisany");
    doc.saveToFile(path);
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(GetRoot(*XmlDocument::loadFile(path)).Rows().Row().Items(0).Value(), "zapisany");
    std::ifstream in(victim, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "nietknięty");
    // a declaration an earlier version left readable by others, saved again:
    // the owner's alone
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    doc.saveToFile(path);
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    std::remove(path.c_str());
    std::remove(victim.c_str());
    ::rmdir(dir.c_str());
}

} // namespace

#include "NoNsUnit.h"


namespace {

TEST(BindingRuntime, DocumentsWithoutNamespaceBindAndRefuseNamespacedOnes)
{
    vimo::xb::XmlDocument doc;
    auto exp = NoNsUnit::Getexport(doc);
    auto d = exp.dokument().Add();
    d.id("7");
    d.numer("FV/1");
    EXPECT_EQ(doc.saveToText(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                "<export><dokument id=\"7\"><numer>FV/1</numer></dokument></export>\r\n");
    auto loaded = vimo::xb::XmlDocument::loadText("<export><dokument><numer>A</numer></dokument></export>");
    EXPECT_EQ(NoNsUnit::Getexport(*loaded).dokument().Items(0).numer(), "A");
    auto other = vimo::xb::XmlDocument::loadText("<export xmlns=\"urn:x\"/>");
    EXPECT_EQ(errorOf<BindingError>([&] { NoNsUnit::Getexport(*other); }), "Interface not supported");
}

} // namespace
