/*
 * Checks how edekWeryfikuj validates tax documents against XML schemas, from the text of the
 * document to the return code and the last error text. The fixture prepares a working folder with
 * a local schema, names a catalog for the imported ones and starts the library; its helper then
 * writes each text to a file and has it validated. In these tests 0 means valid, 1 a document that
 * is wrong or lacks the data to find its schema, 2 a schema that could not be loaded, and a
 * negative number a file that could not be parsed. The valid document is joined from three
 * constants, which fit together only in the order header, entity, sales.
 */
#include "pomocnicze.h"

#include "fiskwire.h"
#include "frame.h"
#include "weryfikacja.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <instalacja.h>

#include <filesystem>

using namespace testfw;

namespace {

std::string katalogSchematow()
{
    return vimo::instalacja::katalogSchematow();
}

// Opens the JPK element and leaves it open; SPRZEDAZ closes it. Its default namespace and the
// kodSystemowy attribute are what the schema is found by.
const char *const NAGLOWEK =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<JPK xmlns=\"http://jpk.mf.gov.pl/wzor/2017/11/13/1113/\" "
    "xmlns:etd=\"http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2016/01/25/eD/DefinicjeTypy/\">\n"
    "  <Naglowek>\n"
    "    <KodFormularza kodSystemowy=\"JPK_VAT (3)\" wersjaSchemy=\"1-1\">JPK_VAT</KodFormularza>\n"
    "    <WariantFormularza>3</WariantFormularza>\n"
    "    <CelZlozenia>0</CelZlozenia>\n"
    "    <DataWytworzeniaJPK>2018-02-10T10:00:00</DataWytworzeniaJPK>\n"
    "    <DataOd>2018-01-01</DataOd>\n"
    "    <DataDo>2018-01-31</DataDo>\n"
    "    <NazwaSystemu>VIMO</NazwaSystemu>\n"
    "  </Naglowek>\n";

// A piece of its own so that ResultTable can leave it out and get a well-formed document which
// breaks the schema.
const char *const PODMIOT =
    "  <Podmiot1>\n"
    "    <NIP>1234563218</NIP>\n"
    "    <PelnaNazwa>Firma &amp; Syn</PelnaNazwa>\n"
    "  </Podmiot1>\n";

// The control block agrees with the rows: one row, and tax of 23.00 equal to its K_20. It ends
// with the closing JPK tag, so nothing may be appended after it.
const char *const SPRZEDAZ =
    "  <SprzedazWiersz>\n"
    "    <LpSprzedazy>1</LpSprzedazy>\n"
    "    <NrKontrahenta>5260250274</NrKontrahenta>\n"
    "    <NazwaKontrahenta>Kontrahent</NazwaKontrahenta>\n"
    "    <AdresKontrahenta>Warszawa</AdresKontrahenta>\n"
    "    <DowodSprzedazy>FV 1/2018</DowodSprzedazy>\n"
    "    <DataWystawienia>2018-01-15</DataWystawienia>\n"
    "    <K_19>100.00</K_19>\n"
    "    <K_20>23.00</K_20>\n"
    "  </SprzedazWiersz>\n"
    "  <SprzedazCtrl>\n"
    "    <LiczbaWierszySprzedazy>1</LiczbaWierszySprzedazy>\n"
    "    <PodatekNalezny>23.00</PodatekNalezny>\n"
    "  </SprzedazCtrl>\n"
    "</JPK>\n";

// The base SetUp comes first, since sciezka and the folder belong to it, and edekInicjuj comes
// last, once the schema and the ini file are in place for it.
struct FwWeryfikacja : Srodowisko {
    void SetUp() override
    {
        Srodowisko::SetUp();
        // What posto ships: xsd/JPKVAT3.xsd in its folder; the imports resolve
        // through the catalog of the official schemas.
        std::filesystem::create_directory(sciezka("xsd"));
        std::filesystem::copy_file(katalogSchematow() + "/jpk_vat/Schemat_JPK_VAT(3)_v1-1.xsd",
                                   sciezka("xsd/JPKVAT3.xsd"));
        zapisz(sciezka("fiskwire.dll.ini"), "[Schematy]\nKatalog=" + katalogSchematow() + "/catalog.xml\n");
        edekInicjuj(0, 2, 2);
    }
    // Overwrites dok.xml on each call, so a test can validate several texts in turn. The file is
    // written by full path but passed by bare name, which the library has to resolve to the
    // working folder.
    int32_t weryfikuj(const std::string &tresc)
    {
        zapisz(sciezka("dok.xml"), tresc);
        return edekWeryfikuj(u"dok.xml");
    }
};

TEST_F(FwWeryfikacja, ValidJpkVatValidatesOffline)
{
    EXPECT_EQ(weryfikuj(std::string(NAGLOWEK) + PODMIOT + SPRZEDAZ), 0) << utf8(edekOstatniBladTekst());
    // From the cache the second time, even with the file gone.
    std::filesystem::remove(sciezka("xsd/JPKVAT3.xsd"));
    EXPECT_EQ(weryfikuj(std::string(NAGLOWEK) + PODMIOT + SPRZEDAZ), 0) << utf8(edekOstatniBladTekst());
}

TEST_F(FwWeryfikacja, MissingLocalSchemaGivesTwo)
{
    // Removed before anything is validated in this test, so there is no remembered schema to fall
    // back on, unlike in the test above.
    std::filesystem::remove(sciezka("xsd/JPKVAT3.xsd"));
    EXPECT_EQ(weryfikuj(std::string(NAGLOWEK) + PODMIOT + SPRZEDAZ), 2);
    EXPECT_EQ(utf8(edekOstatniBladTekst()).rfind("Blad podczas pobierania schematu: ", 0), 0u);
    // Not remembered: once the file is there the same form validates.
    std::filesystem::copy_file(katalogSchematow() + "/jpk_vat/Schemat_JPK_VAT(3)_v1-1.xsd",
                               sciezka("xsd/JPKVAT3.xsd"));
    EXPECT_EQ(weryfikuj(std::string(NAGLOWEK) + PODMIOT + SPRZEDAZ), 0) << utf8(edekOstatniBladTekst());
}

TEST_F(FwWeryfikacja, ImportsAreNeverFetched)
{
    // Without the catalog the import names a remote address: refused, not fetched.
    zapisz(sciezka("fiskwire.dll.ini"), "[Schematy]\nKatalog=\n");
    // edekInicjuj has already run in SetUp, so the setting is changed directly as well as in the
    // ini file.
    fw::ustawUstawienie("Schematy", "Katalog", "");
    // libxml2 takes its default catalogs from this variable, and one installed on the machine
    // could otherwise resolve the import. The change lasts for the whole process, beyond this
    // test.
    setenv("XML_CATALOG_FILES", "", 1);
    EXPECT_EQ(weryfikuj(std::string(NAGLOWEK) + PODMIOT + SPRZEDAZ), 2);
    EXPECT_NE(utf8(edekOstatniBladTekst()).find("nie jest pobierany"), std::string::npos)
        << utf8(edekOstatniBladTekst());
}

TEST_F(FwWeryfikacja, FormSchemaOutsideTheMapComesFromTheCatalog)
{
    // Only the JPK_VAT (3) schema lies in the local folder, so this form's schema has to come
    // through the catalog. A result of 1 and not 2 shows that it was found and loaded.
    const std::string v7 =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<JPK xmlns=\"http://crd.gov.pl/wzor/2021/12/27/11148/\">\n"
        "  <Naglowek><KodFormularza kodSystemowy=\"JPK_V7M (2)\" wersjaSchemy=\"1-0E\">JPK_VAT</KodFormularza>"
        "</Naglowek>\n"
        "</JPK>\n";
    // Incomplete on purpose: the schema loads and the document breaks it.
    EXPECT_EQ(weryfikuj(v7), 1) << utf8(edekOstatniBladTekst());
    EXPECT_NE(utf8(edekOstatniBladTekst()).find("Naglowek"), std::string::npos) << utf8(edekOstatniBladTekst());

    const std::string nieznany =
        "<Deklaracja xmlns=\"http://crd.gov.pl/wzor/1999/01/01/1/\">"
        "<Naglowek><KodFormularza kodSystemowy=\"X (1)\">X</KodFormularza></Naglowek></Deklaracja>";
    // The catalog does not know this namespace. The message must name the address that was looked
    // for, which is the namespace with "schemat.xsd" added to its end.
    EXPECT_EQ(weryfikuj(nieznany), 2);
    EXPECT_NE(utf8(edekOstatniBladTekst()).find("http://crd.gov.pl/wzor/1999/01/01/1/schemat.xsd"), std::string::npos)
        << utf8(edekOstatniBladTekst());
}

struct Przypadek {
    std::string tresc;
    int32_t wynik;
    const char *komunikat;  // the beginning of the text; nullptr: any
    const char *why;
};

TEST_F(FwWeryfikacja, ResultTable)
{
    // All three give 1 but at different stages: the first document reaches validation and breaks
    // the schema, while the other two lack what is needed to choose a schema and so have a fixed
    // message to compare.
    const Przypadek cases[] = {
        {std::string(NAGLOWEK) + SPRZEDAZ, 1, nullptr, "missing required Podmiot1"},
        {"<JPK xmlns=\"http://jpk.mf.gov.pl/wzor/2017/11/13/1113/\"><Naglowek/></JPK>", 1,
         "Nie mozna wczytac kodu deklaracji (/Deklaracja/Naglowek/KodFormularza/@kodSystemowy)", "no KodFormularza"},
        {"<Inny><KodFormularza kodSystemowy=\"X\"/></Inny>", 1, "Nie mozna wczytac scieżki schematu (/Deklaracja/@xmlns)",
         "no Deklaracja or JPK element"},
    };
    for (const Przypadek &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(weryfikuj(c.tresc), c.wynik);
        if (c.komunikat) {
            EXPECT_EQ(utf8(edekOstatniBladTekst()), c.komunikat);
        }
    }
}

TEST_F(FwWeryfikacja, NamespaceFromTheTnsPrefix)
{
    std::string dok = std::string(NAGLOWEK) + PODMIOT + SPRZEDAZ;
    // Same document, every element under the tns prefix.
    dok = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<tns:JPK xmlns:tns=\"http://jpk.mf.gov.pl/wzor/2017/11/13/1113/\">"
          "<tns:Naglowek><tns:KodFormularza kodSystemowy=\"JPK_VAT (3)\" wersjaSchemy=\"1-1\">JPK_VAT</tns:KodFormularza>"
          "</tns:Naglowek></tns:JPK>";
    // The schema loads from the tns namespace; the short document then fails
    // validation rather than the namespace look-up.
    EXPECT_EQ(weryfikuj(dok), 1);
    // Both look-up failures in ResultTable begin with "Nie mozna", so a text that begins otherwise
    // shows that the prefixed namespace was understood and the schema itself was applied.
    EXPECT_NE(utf8(edekOstatniBladTekst()).rfind("Nie mozna", 0), 0u) << utf8(edekOstatniBladTekst());
}

TEST_F(FwWeryfikacja, NotWellFormedGivesANegativeCodeWithLineAndColumn)
{
    // The mismatched tag is on the third line, hence "Linia: 3" below. The message repeats that
    // line with its two spaces of indentation, which is why three spaces follow "Tresc:". The
    // column is left open.
    const int32_t r = weryfikuj("<?xml version=\"1.0\"?>\n<JPK>\n  <a></b>\n</JPK>\n");
    EXPECT_LT(r, 0);
    const std::string t = utf8(edekOstatniBladTekst());
    EXPECT_NE(t.find(" Linia: 3 Kol: "), std::string::npos) << t;
    EXPECT_NE(t.find("\r\n Tresc:   <a></b>"), std::string::npos) << t;
}

TEST_F(FwWeryfikacja, MissingFileIsNotWellFormed)
{
    // An absent document gives a negative code like one that cannot be parsed, not the 2 that
    // stands for an absent schema.
    EXPECT_LT(edekWeryfikuj(u"brak.xml"), 0);
}

} // namespace
