// Validation against a schema of a local folder: the text and the loaded
// tree give the same answer, a schema is compiled once and shared by
// threads, and one that does not compile is tried again once mended.

#include <schemacheck.h>
#include <xmlbinding.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace vimo::xb;

namespace {

constexpr const char kSchema[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="http://example.invalid/v/"
           xmlns="http://example.invalid/v/" elementFormDefault="qualified">
  <xs:element name="Rejestr">
    <xs:complexType><xs:sequence>
      <xs:element name="Wiersz" maxOccurs="unbounded">
        <xs:complexType><xs:sequence>
          <xs:element name="Dowod" type="xs:string"/>
          <xs:element name="Kwota" type="xs:decimal"/>
        </xs:sequence></xs:complexType>
      </xs:element>
    </xs:sequence></xs:complexType>
  </xs:element>
</xs:schema>
)";

constexpr const char kCatalog[] = R"(<?xml version="1.0"?>
<catalog xmlns="urn:oasis:names:tc:entity:xmlns:xml:catalog"/>
)";

std::string rejestr(int wiersze, const char *kwota = "10.50")
{
    std::string x = "<Rejestr xmlns=\"http://example.invalid/v/\">";
    for (int i = 0; i < wiersze; ++i)
        x += "<Wiersz><Dowod>FV/" + std::to_string(i) + "</Dowod><Kwota>" + kwota + "</Kwota></Wiersz>";
    return x + "</Rejestr>";
}

class SchemaFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("schemacheck_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        write("catalog.xml", kCatalog);
        write("rejestr.xsd", kSchema);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void write(const char *name, const std::string &text) { std::ofstream(dir / name, std::ios::binary) << text; }
    std::string folder() const { return dir.string(); }

    std::filesystem::path dir;
};

} // namespace

// The stream check reads text of many parser blocks: a large register,
// valid, and one whose only fault is in its last row.
TEST_F(SchemaFolder, TheTextTheStreamAndTheLoadedTreeGetTheSameAnswer)
{
    std::string zlyKoniec = rejestr(5000);
    zlyKoniec.replace(zlyKoniec.rfind("10.50"), 5, "x");
    const struct
    {
        std::string xml;
        const char *names;   // what the validator's reason names; empty when valid
    } cases[] = {
        {rejestr(3), ""},
        {rejestr(2, "dziesięć"), "Kwota"},
        {"<Rejestr xmlns=\"http://example.invalid/v/\"/>", "Rejestr"},
        {"<Rejestr xmlns=\"http://example.invalid/inny/\"><Wiersz/></Rejestr>", "Rejestr"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + rejestr(5000), ""},
        {zlyKoniec, "'x' is not a valid value"},
    };
    for (const auto &c : cases) {
        const std::string text = validateAgainstSchema(c.xml, folder(), "rejestr.xsd");
        const std::string tree = validateDocument(*XmlDocument::loadText(c.xml), folder(), "rejestr.xsd");
        const std::string stream = validateStream(c.xml, folder(), "rejestr.xsd");
        EXPECT_EQ(text, tree) << c.xml.substr(0, 200);
        EXPECT_EQ(stream, tree) << c.xml.substr(0, 200);
        if (*c.names)
            EXPECT_NE(tree.find(c.names), std::string::npos) << tree;
        else
            EXPECT_EQ(tree, "");
    }
    EXPECT_EQ(validateAgainstSchema("<Rejestr", folder(), "rejestr.xsd"), "document is not well-formed");
    EXPECT_EQ(validateStream("<Rejestr xmlns=\"http://example.invalid/v/\"><Wiersz>", folder(), "rejestr.xsd"),
              "document is not well-formed");
}

// A text still being read in, in place, by another thread: the check waits
// for each part as it is published and answers as for the whole text; a
// text its writer gives up is given up too, at once, however far it got.
TEST_F(SchemaFolder, AGrowingTextIsCheckedAsItComesInAndGivenUpWithItsWriter)
{
    std::string zlyKoniec = rejestr(5000);
    zlyKoniec.replace(zlyKoniec.rfind("10.50"), 5, "x");
    for (const std::string &xml : {rejestr(5000), zlyKoniec}) {
        // Room for the whole text from the start, filled part by part.
        std::string room(xml.size(), '\0');
        GrowingText text(room.data());
        std::thread writer([&] {
            for (size_t at = 0; at < xml.size();) {
                const size_t n = std::min<size_t>(7777, xml.size() - at);
                std::copy_n(xml.data() + at, n, room.data() + at);
                at += n;
                text.publish(at, at == xml.size());
            }
        });
        const SchemaFault f = checkStream(text, folder(), "rejestr.xsd");
        writer.join();
        const SchemaFault whole = checkStream(xml, folder(), "rejestr.xsd");
        EXPECT_EQ(f.messages, whole.messages);
        EXPECT_EQ(f.line, whole.line);
        EXPECT_FALSE(f.stopped);
    }
    const std::string xml = rejestr(50);
    GrowingText text(xml.data());
    text.publish(xml.size() / 2, false);
    std::thread writer([&] { text.abandon(); });
    const SchemaFault f = checkStream(text, folder(), "rejestr.xsd");
    writer.join();
    EXPECT_TRUE(f.stopped);
    EXPECT_FALSE(f.messages.empty());
}

TEST_F(SchemaFolder, ASchemaThatDoesNotCompileIsTriedAgainOnceMended)
{
    write("zepsuty.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"A\" type=\"B\"/>"
                         "</xs:schema>");
    EXPECT_NE(schemaUnavailable(folder(), "zepsuty.xsd"), "");
    EXPECT_EQ(validateAgainstSchema(rejestr(1), folder(), "zepsuty.xsd").rfind("schema did not compile: ", 0), 0u);
    EXPECT_EQ(schemaUnavailable(folder(), "brak.xsd"), "waits for the schema brak.xsd (not in the schema folder)");
    write("zepsuty.xsd", kSchema);
    EXPECT_EQ(schemaUnavailable(folder(), "zepsuty.xsd"), "");
    EXPECT_EQ(validateAgainstSchema(rejestr(1), folder(), "zepsuty.xsd"), "");
}

TEST_F(SchemaFolder, ThreadsShareTheCompiledSchema)
{
    const auto dobry = XmlDocument::loadText(rejestr(200));
    const auto zly = XmlDocument::loadText(rejestr(200, "x"));
    std::atomic<int> bledne{0};
    std::vector<std::thread> watki;
    for (int t = 0; t < 4; ++t)
        watki.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                const bool valid = (i + t) % 2 == 0;
                const std::string r = validateDocument(valid ? *dobry : *zly, folder(), "rejestr.xsd");
                if (r.empty() != valid)
                    ++bledne;
            }
        });
    for (auto &w : watki)
        w.join();
    EXPECT_EQ(bledne.load(), 0);
}

namespace {

constexpr const char kTypy[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="http://example.invalid/v/"
           xmlns="http://example.invalid/v/" elementFormDefault="qualified">
  <xs:simpleType name="TKwota"><xs:restriction base="xs:decimal"/></xs:simpleType>
</xs:schema>
)";

// A schema whose type comes from another file: compiling it loads an
// outside entity through the loader.
std::string zTypami(const std::string &skad)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="http://example.invalid/v/"
           xmlns="http://example.invalid/v/" elementFormDefault="qualified">
  <xs:include schemaLocation=")" + skad + R"("/>
  <xs:element name="Kwota" type="TKwota"/>
</xs:schema>
)";
}

const std::string kKwota = "<Kwota xmlns=\"http://example.invalid/v/\">1.5</Kwota>";

} // namespace

// Folders with and without a catalog in one process, the one without first:
// each schema compiles through the loader libxml2 had, never through ours
// calling itself, and each folder resolves through its own catalog.
TEST(SchemaFolders, AFolderWithoutItsCatalogLeavesTheLoaderSound)
{
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("schemacheck_foldery_" + std::to_string(::getpid()));
    const std::filesystem::path bez = root / "bez", z = root / "z";
    std::filesystem::create_directories(bez);
    std::filesystem::create_directories(z);
    const auto write = [](const std::filesystem::path &p, const std::string &t) { std::ofstream(p, std::ios::binary) << t; };
    write(bez / "typy.xsd", kTypy);
    write(bez / "a.xsd", zTypami("typy.xsd"));
    write(bez / "b.xsd", zTypami("typy.xsd"));
    write(z / "typy.xsd", kTypy);
    write(z / "c.xsd", zTypami("http://example.invalid/schematy/typy.xsd"));
    write(z / "catalog.xml", R"(<?xml version="1.0"?>
<catalog xmlns="urn:oasis:names:tc:entity:xmlns:xml:catalog">
  <rewriteURI uriStartString="http://example.invalid/schematy/" rewritePrefix="./"/>
  <rewriteSystem systemIdStartString="http://example.invalid/schematy/" rewritePrefix="./"/>
</catalog>
)");
    // two imports' worth: two schemas of the folder without a catalog
    EXPECT_EQ(validateAgainstSchema(kKwota, bez.string(), "a.xsd"), "");
    EXPECT_EQ(validateAgainstSchema(kKwota, bez.string(), "b.xsd"), "");
    EXPECT_EQ(missingSchema(bez.string(), "a.xsd"), "");
    // the remote address is the catalog's to map, in its own folder only
    EXPECT_EQ(validateAgainstSchema(kKwota, z.string(), "c.xsd"), "");
    write(bez / "c.xsd", zTypami("http://example.invalid/schematy/typy.xsd"));
    EXPECT_EQ(missingSchema(bez.string(), "c.xsd"), "Brak schematu c.xsd – zainstaluj program ponownie");
    EXPECT_EQ(missingSchema(bez.string(), "brak.xsd"), "Brak schematu brak.xsd – zainstaluj program ponownie");
    std::filesystem::remove_all(root);
}
