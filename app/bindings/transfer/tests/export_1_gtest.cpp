// The transfer file as its readers and writers use it: children found
// wherever they stand, unknown ones ignored, lists that count only their
// items, integer values that fail loudly.

#include "bledy_testowe.h"
#include <export_1.h>

#include <gtest/gtest.h>


using vimo::testing::errorOf;
using namespace vimo::xb;

namespace {

// Saved text is compared byte for byte, so the line break after the declaration must be CR LF, as
// the writer produces it.
constexpr const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// Every child in another order than the writer's, with elements and a
// namespace that no reader knows between them.
constexpr const char kShuffled[] = R"(<?xml version="1.0"?>
<export xmlns:obcy="urn:obcy">
  <DokumentyFK>
    <DokumentFK>
      <PozycjeFK>
        <PozycjaFK><ZaCo><Termin>2024-04-30</Termin><Numer>FV/7/2024</Numer><Id>7</Id></ZaCo><Ma>10.50</Ma><Winien>0</Winien></PozycjaFK>
      </PozycjeFK>
      <NaglowekFK><Typ>12</Typ><IdDok>31</IdDok></NaglowekFK>
    </DokumentFK>
  </DokumentyFK>
  <Nieznany><DokumentFV/></Nieznany>
  <DokumentyFV>
    <DokumentFV>
      <VATYFV>
        <VatFV><StVat>23%</StVat><Vat>23,00</Vat><Netto>100,00</Netto></VatFV>
        <Suma>123,00</Suma>
        <VatFV><StVat>zw</StVat><Vat>0</Vat><Netto>5</Netto></VatFV>
      </VATYFV>
      <Platnosci>
        <Platnosc>
          <RozliczaS>T</RozliczaS><Termin>2024-04-14</Termin><RozliczaZ>N</RozliczaZ>
          <Kontrahent><Nazwa>nie płatnik</Nazwa></Kontrahent>
          <Platnik><Nazwa>Płatnik sp. z o.o.</Nazwa></Platnik>
        </Platnosc>
      </Platnosci>
      <Kontrahent>
        <NrLokalu>3</NrLokalu><Nazwa>Żółw S.A.</Nazwa><Nip>5260250274</Nip><Kod>00-950</Kod>
      </Kontrahent>
      <Params>
        <obcy:Param><Name>JPK_G_GTU_02</Name><Value>1</Value></obcy:Param>
        <Param><Value>1</Value><Name>JPK_G_GTU_01</Name></Param>
        <Parametr><Name>JPK_P_TP</Name></Parametr>
        <Param><Name>Uwagi</Name><Value>x</Value></Param>
      </Params>
      <NaglowekFV>
        <Isfisk>0</Isfisk><Typ>S</Typ><Rodzaj>13</Rodzaj><DataDok>2024-03-31</DataDok>
        <NumerDok>FV/7/2024</NumerDok><IdDok>7</IdDok><Zbedny>1</Zbedny>
      </NaglowekFV>
    </DokumentFV>
    <Uwaga/>
  </DokumentyFV>
  <Naglowek><DataDo>2024-03-31</DataDo><DataOd>2024-03-01</DataOd></Naglowek>
</export>
)";

// The caller owns the returned document; the bindings are then opened on a reference to it.
std::unique_ptr<XmlDocument> transferDocument(const std::string &xml)
{
    return XmlDocument::loadText(xml);
}

// Opening an empty document adds the root at once, before any value is set, which is why the first
// save already shows an empty export element.
TEST(TransferFile, EmptyDocumentGetsARootWithoutNamespace)
{
    XmlDocument doc;
    auto exp = export_1::Getexport(doc);
    EXPECT_EQ(exp.nodeName(), "export");
    EXPECT_EQ(exp.namespaceURI(), "");
    EXPECT_EQ(doc.saveToText(), std::string(kDeclaration) + "<export/>\r\n");

    // One setter at the end of the chain is enough: the missing DokumentyFV, its new DokumentFV,
    // the NaglowekFV and the NumerDok all come into being on the way, and the saved text has no
    // indentation between them.
    exp.DokumentyFV().Add().NaglowekFV().NumerDok("FV/1/2024");
    EXPECT_EQ(doc.saveToText(), std::string(kDeclaration)
                                    + "<export><DokumentyFV><DokumentFV><NaglowekFV><NumerDok>FV/1/2024</NumerDok>"
                                      "</NaglowekFV></DokumentFV></DokumentyFV></export>\r\n");
}

TEST(TransferFile, RootsOfOtherNamesOrInANamespaceAreRefusedAndKept)
{
    const char *const roots[] = {
        "<Export/>",                            // letter case counts
        "<export xmlns=\"urn:sprzedaz\"/>",     // default namespace
        "<t:export xmlns:t=\"urn:sprzedaz\"/>", // prefixed namespace
        "<JPK xmlns=\"http://jpk.mf.gov.pl/wzor/2019/09/27/09271/\"/>",
    };
    for (const char *root : roots) {
        SCOPED_TRACE(root);
        auto doc = transferDocument(root);
        // The snapshot is taken from the saved form, not from the source string, because saving
        // adds an XML declaration. Comparing the two saves shows that a refused root is neither
        // replaced nor changed.
        const std::string before = doc->saveToText();
        EXPECT_EQ(errorOf<BindingError>([&] { export_1::Getexport(*doc); }), "Interface not supported");
        EXPECT_EQ(doc->saveToText(), before);
    }
}

TEST(TransferFile, ChildrenAreFoundInAnyOrderAndUnknownOnesIgnored)
{
    auto doc = transferDocument(kShuffled);
    auto exp = export_1::Getexport(*doc);
    EXPECT_EQ(exp.Naglowek().DataOd(), "2024-03-01");
    EXPECT_EQ(exp.Naglowek().DataDo(), "2024-03-31");

    auto faktury = exp.DokumentyFV();
    // The DokumentFV under Nieznany and the Uwaga beside the real invoice are both left out, so a
    // list counts only direct children that carry its item name.
    ASSERT_EQ(faktury.Count(), 1);
    auto fv = faktury.Items(0);
    auto nagl = fv.NaglowekFV();
    EXPECT_EQ(nagl.IdDok(), 7);
    EXPECT_EQ(nagl.NumerDok(), "FV/7/2024");
    EXPECT_EQ(nagl.DataDok(), "2024-03-31");
    // Typ is text in this header, while the Typ of NaglowekFK further down is read as an integer.
    // The two headers share names but not value kinds.
    EXPECT_EQ(nagl.Typ(), "S");
    EXPECT_EQ(nagl.Rodzaj(), 13);
    EXPECT_EQ(nagl.Isfisk(), 0);

    auto k = fv.Kontrahent();
    EXPECT_EQ(k.Nip(), "5260250274");
    EXPECT_EQ(k.Nazwa(), "Żółw S.A.");
    EXPECT_EQ(k.Kod(), "00-950");
    EXPECT_EQ(k.NrLokalu(), "3");

    // Only the parameters in no namespace and of the item name count.
    auto params = fv.Params();
    // Params has four child elements. The first is in a foreign namespace and the third is named
    // Parametr, which leaves two. Indices run over the matching items only, so Items(0) is the
    // second element in the file and Items(1) the fourth.
    ASSERT_EQ(params.Count(), 2);
    EXPECT_EQ(params.Items(0).Name(), "JPK_G_GTU_01");
    EXPECT_EQ(params.Items(0).Value(), "1");
    EXPECT_EQ(params.Items(1).Name(), "Uwagi");

    auto vat = fv.VATYFV();
    // A Suma element stands between the two VatFV entries; Items(1) has to step over it to reach
    // the zw entry.
    ASSERT_EQ(vat.Count(), 2);
    EXPECT_EQ(vat.Items(0).Netto(), "100,00");
    EXPECT_EQ(vat.Items(0).Vat(), "23,00");
    EXPECT_EQ(vat.Items(1).StVat(), "zw");
    // The highest valid index is Count() - 1, so 2 is the first one out of range. It must raise an
    // error that names the index, not return an empty item.
    EXPECT_EQ(errorOf<BindingError>([&] { vat.Items(2); }), "List index out of bounds (2)");

    auto platnosci = fv.Platnosci();
    ASSERT_EQ(platnosci.Count(), 1);
    auto p = platnosci.Items(0);
    EXPECT_EQ(p.Termin(), "2024-04-14");
    EXPECT_EQ(p.RozliczaZ(), "N");
    EXPECT_EQ(p.RozliczaS(), "T");
    // A payment's payer is its Platnik; a Kontrahent beside it is foreign there.
    EXPECT_EQ(p.Platnik().Nazwa(), "Płatnik sp. z o.o.");

    auto fk = exp.DokumentyFK().Items(0);
    EXPECT_EQ(fk.NaglowekFK().IdDok(), 31);
    EXPECT_EQ(fk.NaglowekFK().Typ(), 12);
    auto zaCo = fk.PozycjeFK().Items(0).ZaCo();
    EXPECT_EQ(zaCo.Id(), 7);
    EXPECT_EQ(zaCo.Numer(), "FV/7/2024");
    // Amounts are handed over as the text in the file: this one keeps its point and trailing zero,
    // while Netto above keeps its comma. A caller that calculates with them has to accept both
    // separators.
    EXPECT_EQ(fk.PozycjeFK().Items(0).Ma(), "10.50");
}

TEST(TransferFile, AbsentListsAndElementsReadAsEmpty)
{
    // NaglowekFV is present but empty, while the lists and Kontrahent are missing altogether, so
    // both kinds of absence are covered.
    auto doc = transferDocument("<export><Naglowek><DataOd>2024-01-01</DataOd></Naglowek>"
                                "<DokumentyFV><DokumentFV><NaglowekFV/></DokumentFV></DokumentyFV></export>");
    auto exp = export_1::Getexport(*doc);
    // Reading a missing list gives a list of length zero instead of an error, so callers can loop
    // over it without first testing that it exists.
    EXPECT_EQ(exp.DokumentyWZPZ().Count(), 0);
    EXPECT_EQ(exp.DokumentyFK().Count(), 0);
    auto fv = exp.DokumentyFV().Items(0);
    EXPECT_EQ(fv.Platnosci().Count(), 0);
    EXPECT_EQ(fv.Params().Count(), 0);
    EXPECT_EQ(fv.VATYFV().Count(), 0);
    EXPECT_EQ(fv.NaglowekFV().NumerDok(), "");
    EXPECT_EQ(fv.Kontrahent().Nazwa(), "");
    // Two levels are missing here: DanePodmiotu and the NIP inside it. The chain still ends in
    // empty text rather than failing halfway.
    EXPECT_EQ(exp.Naglowek().DanePodmiotu().NIP(), "");
}

TEST(TransferFile, FileInTheWindowsCodePageReadsAsUtf8)
{
    // In windows-1250 the bytes AF, F3 and B3 are Ż, ó and ł. The four characters come back as
    // seven bytes of UTF-8, so the declared encoding must be honoured on loading.
    auto doc = transferDocument("<?xml version=\"1.0\" encoding=\"windows-1250\"?><export><Naglowek>"
                                "<NazwaSystemu>\xaf\xf3\xb3w</NazwaSystemu></Naglowek></export>");
    EXPECT_EQ(export_1::Getexport(*doc).Naglowek().NazwaSystemu(), "Żółw");
}

TEST(TransferFile, IntegerValuesThatAreNoNumberFailToRead)
{
    // Each case holds the content of an invoice header and the expected outcome as text: the
    // number that was read or the full message of the error. Empty and absent elements give the
    // same Null message. 2147483648 is one above the largest signed 32-bit value, 2147483647, and
    // so reports an overflow. An element in place of text fails before any conversion.
    const struct { const char *naglowek; std::string result; const char *why; } cases[] = {
        {"<IdDok>12</IdDok>", "12", "a number"},
        {"<IdDok>-1</IdDok>", "-1", "negative"},
        {"<IdDok>12a</IdDok>", "Could not convert variant of type (OleStr) into type (Boolean)", "letters after the digits"},
        {"<IdDok></IdDok>", "Could not convert variant of type (Null) into type (Integer)", "empty"},
        {"", "Could not convert variant of type (Null) into type (Integer)", "absent"},
        {"<IdDok>2147483648</IdDok>", "Overflow while converting variant of type (OleStr) into type (Integer)",
         "beyond 32 bits"},
        {"<IdDok><Id>1</Id></IdDok>", "Element \"IdDok\" does not contain a single text node", "an element, no text"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        auto doc = transferDocument(std::string("<export><DokumentyFV><DokumentFV><NaglowekFV>") + c.naglowek
                                    + "</NaglowekFV></DokumentFV></DokumentyFV></export>");
        auto nagl = export_1::Getexport(*doc).DokumentyFV().Items(0).NaglowekFV();
        std::string got;
        // The number and the error message end up in the same string, so one comparison serves
        // every case. Only BindingError and types derived from it are caught; any other exception
        // fails the test.
        try {
            got = std::to_string(nagl.IdDok());
        } catch (const BindingError &e) {
            got = e.what();
        }
        EXPECT_EQ(got, c.result);
    }
}

TEST(TransferFile, WrittenDocumentReadsBack)
{
    XmlDocument doc;
    auto exp = export_1::Getexport(doc);
    auto nagl = exp.Naglowek();
    nagl.WersjaBazy("NotUsed");
    nagl.IdBazy("NotUsed");
    nagl.DataOd("2024-03-01");
    nagl.DataDo("2024-03-31");
    auto fv = exp.DokumentyFV().Add();
    fv.NaglowekFV().IdDok(7);
    fv.NaglowekFV().NumerDok("FV/7/2024");
    // Kontrahent() is called once for the id and once for the name. Both values are later read
    // from a single element, so repeated calls return the existing child instead of adding
    // another.
    fv.Kontrahent().Id(-1);
    // The ampersand and angle brackets must be escaped on saving and restored on loading, or the
    // document would not parse again.
    fv.Kontrahent().Nazwa("Odbiorca & syn <sp.j.>");
    auto par = fv.Params().Add();
    par.Name("JPK_G_GTU_01");
    par.Value("1");
    fv.Platnosci().Add().Kwota("123,5");
    fv.VATYFV().Add().StVat("23%");
    // Insert(0) puts the new entry ahead of the one added just before. The 8% rate therefore comes
    // first and 23% moves to index 1, as the checks at the end expect.
    fv.VATYFV().Insert(0).StVat("8%");

    // The values are read from a second document parsed from the saved text, so nothing held in
    // memory by the first one can make the checks pass.
    auto back = transferDocument(doc.saveToText());
    auto exp2 = export_1::Getexport(*back);
    EXPECT_EQ(exp2.Naglowek().WersjaBazy(), "NotUsed");
    auto fv2 = exp2.DokumentyFV().Items(0);
    EXPECT_EQ(fv2.NaglowekFV().IdDok(), 7);
    EXPECT_EQ(fv2.Kontrahent().Id(), -1);
    EXPECT_EQ(fv2.Kontrahent().Nazwa(), "Odbiorca & syn <sp.j.>");
    EXPECT_EQ(fv2.Params().Items(0).Name(), "JPK_G_GTU_01");
    EXPECT_EQ(fv2.Platnosci().Items(0).Kwota(), "123,5");
    ASSERT_EQ(fv2.VATYFV().Count(), 2);
    EXPECT_EQ(fv2.VATYFV().Items(0).StVat(), "8%");
    EXPECT_EQ(fv2.VATYFV().Items(1).StVat(), "23%");
}

// Wrapping an element in a type is checked at run time against what the element is. A matching set
// of children is not enough.
TEST(TransferFile, ElementTypesOfLikeChildrenStayApart)
{
    XmlDocument doc;
    auto fv = export_1::Getexport(doc).DokumentyFV().Add();
    // Platnik and Kontrahent have the same children, but one is never the other.
    EXPECT_EQ(errorOf<BindingError>([&] { export_1::IXMLPlatnikType{fv.Kontrahent()}; }), "Interface not supported");
    EXPECT_EQ(errorOf<BindingError>([&] { export_1::IXMLKontrahentType{fv.Platnosci().Add().Platnik()}; }),
              "Interface not supported");
    // Nor is a list element one of its items.
    EXPECT_EQ(errorOf<BindingError>([&] { export_1::IXMLDokumentFVType{export_1::Getexport(doc).DokumentyFV()}; }),
              "Interface not supported");
    // The contractor is one type in all three document kinds.
    export_1::IXMLKontrahentType fromWzpz = export_1::Getexport(doc).DokumentyWZPZ().Add().Kontrahent();
    // Assigning to the shared type works for either parent, but the elements remain separate
    // nodes: writing B to the contractor of the FK document leaves the A of the WZPZ document as
    // it was.
    export_1::IXMLKontrahentType fromFk = export_1::Getexport(doc).DokumentyFK().Add().Kontrahent();
    fromWzpz.Nazwa("A");
    fromFk.Nazwa("B");
    EXPECT_EQ(export_1::Getexport(doc).DokumentyWZPZ().Items(0).Kontrahent().Nazwa(), "A");
}

} // namespace
