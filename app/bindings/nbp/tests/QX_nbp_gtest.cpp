// The rate table as the rate routine reads it: items in document order,
// the unit count as an integer, the rate text untouched.

#include <QX_nbp.h>

#include <gtest/gtest.h>

using namespace vimo::xb;

namespace {

// Builds a complete table document: a fixed header, then pozycji generated entries, then dodatkowe
// copied in unchanged before the closing tag. With pozycji at 0 the caller's own entries start at
// index 0.
std::string tabela(int pozycji, const std::string &dodatkowe = {})
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n"
                      "<tabela_kursow typ=\"A\" uid=\"24a001\">\n"
                      "<numer_tabeli>001/A/NBP/2024</numer_tabeli>\n"
                      "<data_publikacji>2024-01-02</data_publikacji>\n";
    // The index makes each entry distinct: i = 11 gives code W11 and rate 4,1011, so an entry read
    // from the wrong position shows up.
    for (int i = 0; i < pozycji; ++i)
        xml += "<pozycja><nazwa_waluty>waluta " + std::to_string(i) + "</nazwa_waluty><przelicznik>1</przelicznik>"
               "<kod_waluty>W" + std::to_string(i) + "</kod_waluty><kurs_sredni>4," + std::to_string(1000 + i) +
               "</kurs_sredni></pozycja>\n";
    return xml + dodatkowe + "</tabela_kursow>\n";
}

} // namespace

TEST(QxNbp, TableOfTwelveEntriesReadsInDocumentOrder)
{
    auto doc = XmlDocument::loadText(tabela(12));
    auto t = QX_nbp::Gettabela_kursow(*doc);
    EXPECT_EQ(t.typ(), "A");
    EXPECT_EQ(t.uid(), "24a001");
    EXPECT_EQ(t.numer_tabeli(), "001/A/NBP/2024");
    EXPECT_EQ(t.data_publikacji(), "2024-01-02");
    // An assertion that stops the test here, because Items(11) below needs all twelve entries.
    ASSERT_EQ(t.pozycja().Count(), 12);
    EXPECT_EQ(t.pozycja().Items(0).kod_waluty(), "W0");
    EXPECT_EQ(t.pozycja().Items(11).kurs_sredni(), "4,1011");
}

TEST(QxNbp, UnitCountIsAnIntegerAndTheRateStaysText)
{
    // The byte \xEA is ę in the encoding that tabela declares. The escape ends there because the
    // following g is no hex digit.
    auto doc = XmlDocument::loadText(tabela(0,
        // The bank writes its tables in ISO-8859-2.
        "<pozycja><nazwa_waluty>forint (W\xEAgry)</nazwa_waluty><przelicznik>100</przelicznik>"
        "<kod_waluty>HUF</kod_waluty><kurs_sredni>1,1346</kurs_sredni></pozycja>"));
    auto p = QX_nbp::Gettabela_kursow(*doc).pozycja().Items(0);
    EXPECT_EQ(p.przelicznik(), 100);
    EXPECT_EQ(p.kurs_sredni(), "1,1346");
    EXPECT_EQ(p.nazwa_waluty(), "forint (Węgry)");
}

TEST(QxNbp, MissingOrNonNumericUnitCountFailsToConvert)
{
    // The first entry has no unit count at all, the second has a word in its place; both must
    // raise the same error type.
    auto doc = XmlDocument::loadText(tabela(0,
        "<pozycja><kod_waluty>EUR</kod_waluty></pozycja><pozycja><przelicznik>jeden</przelicznik></pozycja>"));
    auto lista = QX_nbp::Gettabela_kursow(*doc).pozycja();
    EXPECT_THROW(lista.Items(0).przelicznik(), ConversionError);
    EXPECT_THROW(lista.Items(1).przelicznik(), ConversionError);
    // A missing child reads as empty text.
    EXPECT_EQ(lista.Items(1).kod_waluty(), "");
}

TEST(QxNbp, AnotherDocumentElementIsRefused)
{
    // The name only starts like the expected root, so this shows that the whole name is compared.
    auto doc = XmlDocument::loadText("<tabela_kursow_b/>");
    EXPECT_THROW(QX_nbp::Gettabela_kursow(*doc), InterfaceCastError);
}

TEST(QxNbp, SettersWriteInElementOrder)
{
    XmlDocument doc;
    // On an empty document the getter creates the root element, so the setters have something to
    // write into.
    auto t = QX_nbp::Gettabela_kursow(doc);
    t.typ("A");
    t.numer_tabeli("002/A/NBP/2024");
    auto p = t.pozycja().Add();
    p.kod_waluty("EUR");
    p.przelicznik(1);
    // The list is fetched again here and still counts the added entry, since both list objects
    // stand for the same node.
    EXPECT_EQ(t.pozycja().Count(), 1);
    const std::string xml = doc.saveToText();
    EXPECT_NE(xml.find("<tabela_kursow typ=\"A\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<kod_waluty>EUR</kod_waluty><przelicznik>1</przelicznik>"), std::string::npos) << xml;
}
