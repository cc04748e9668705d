// VAT-UE / VAT-UEK and VAT-27 documents: numbers split by country, the
// halves of a correction, the sections' order, totals, the refusal of a
// quarter in a monthly edition, and the lines read from a firm database.

#include "porzadek_testowy.h"

#include <deklaracja_ue_edek.h>
#include <deklaracja_v7_edek.h>
#include <wiersze_edek.h>

#include <bazy_testowe.h>
#include <declarationcheck.h>
#include <schemacheck.h>
#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::edecl;

namespace {

Money zlUe(const char *t)
{
    return Money::fromScaled(QString::fromLatin1(t).remove(u'.').toLongLong(), 2);
}

DaneUe daneUe(const char *wersja, int cel, int typ_m_k = 1)
{
    DaneUe d;
    d.rvat7.wersja = QLatin1String(wersja);
    d.rvat7.rok = QStringLiteral("2019");
    d.rvat7.okres = QStringLiteral("2");
    d.kodUrzedu = QStringLiteral("1471");
    d.wiersz.cel = cel;
    d.wiersz.typ_m_k = typ_m_k;
    d.wiersz.mc_kw = 2;
    d.wiersz.rodz_pod = 1;
    d.wiersz.data = TDate::fromYmd(2019, 3, 10);
    d.podmiot.nip = QStringLiteral("5260250274");
    d.podmiot.nazwa = QStringLiteral("Firma sp. z o.o.");
    d.podmiot.regon = QStringLiteral("123456785");
    return d;
}

std::string tekstUe(const DaneUe &d, int *kod = nullptr, bool v27 = false)
{
    xb::XmlDocument doc;
    doc.options().nodeAutoIndent = true;
    const int k = v27 ? zbudujV27(doc, d) : zbudujUe(doc, d);
    if (kod)
        *kod = k;
    return doc.hasDocumentElement() ? doc.saveToText() : std::string();
}

bool ma(const std::string &xml, const std::string &co)
{
    return xml.find(co) != std::string::npos;
}

// Every VAT-UE and VAT-27 document: the edition, the purpose, monthly (1)
// or quarterly (3), and whether it is a VAT-27.
struct DokumentUe
{
    const char *w;
    int cel, typ;
    bool v27;
};
constexpr DokumentUe kDokumentyUe[] = {
    {"3", 0, 3, false}, {"3", 1, 1, false}, {"4", 0, 1, false}, {"4", 1, 1, false}, {"5", 0, 1, false},
    {"5", 1, 1, false}, {"1", 0, 1, true},  {"1", 0, 3, true},  {"2", 1, 1, true},
};

// The document with lines in every section it may have.
DaneUe zLiniami(const DokumentUe &x)
{
    DaneUe d = daneUe(x.w, x.cel, x.typ);
    d.linie = {{"C", "DE100", "DE101", "", "", "T", "", "", "", zlUe("10.00"), zlUe("9.00")},
               {"E", "FR200", "", "", "", "", "", "", "", zlUe("20.00"), {}},
               {"F", "DE300", "", "DE301", "", "", "", "", "", {}, {}}};
    d.linie27 = {{"C", "T", "Nabywca", "5260250274", zlUe("100.10")}, {"D", "N", "Drugi", "5260250274", zlUe("5.00")}};
    return d;
}

const xb::UnitInfo *unitDokumentu(const DokumentUe &x, const DaneUe &d)
{
    return x.v27 ? unitV27(d) : unitUe(d);
}

} // namespace

TEST(EdekUe, NumbersSplitIntoCountryAndRest)
{
    const struct { const char *nip, *kraj, *reszta; } p[] = {
        {"de 123 456 789", "DE", "123456789"}, {"GD123", "GB", "GD123"},   {"GR123456789", "", "GR123456789"},
        {"FR-AB123456789", "FR", "AB123456789"}, {"XI123456789", "XI", "123456789"}, {"el_12-3", "EL", "123"},
    };
    for (const auto &x : p) {
        const auto [k, r] = rozbijNip(QLatin1String(x.nip));
        EXPECT_EQ(k, x.kraj) << x.nip;
        EXPECT_EQ(r, x.reszta) << x.nip;
    }
}

TEST(EdekUe, AFilingWritesItsSectionsInOrderAndAnEmptyOneItsPositions)
{
    DaneUe d = daneUe("4", 0);
    d.linie = {{"E", "DE111", "", "", "", "", "", "", "", zlUe("1235.50"), {}},
               {"C", "AT222", "", "", "", "T", "", "", "", zlUe("1234.50"), {}},
               {"C", "XI333", "", "", "", "N", "", "", "", zlUe("-200.00"), {}},
               {"F", "DE444", "", "", "", "", "", "T", "", {}, {}}};
    const std::string xml = tekstUe(d);
    EXPECT_TRUE(ma(xml, "<P_Da>AT</P_Da>")) << xml;
    EXPECT_TRUE(ma(xml, "<P_Dc>1235</P_Dc>"));
    EXPECT_TRUE(ma(xml, "<P_Dd>2</P_Dd>"));
    EXPECT_TRUE(ma(xml, "<P_Da>XI</P_Da>"));
    EXPECT_TRUE(ma(xml, "<P_Dc>-200</P_Dc>"));
    EXPECT_TRUE(ma(xml, "<P_Uc>1236</P_Uc>"));
    EXPECT_FALSE(ma(xml, "P_Ca")); // no section F before edition (5)
    EXPECT_LT(xml.find("<Grupa1>"), xml.find("<Grupa3>"));
    EXPECT_TRUE(ma(xml, "<Miesiac>2</Miesiac>"));
    EXPECT_TRUE(ma(xml, "<CelZlozenia>1</CelZlozenia>"));
    EXPECT_TRUE(ma(xml, "<etd:REGON>123456785</etd:REGON>"));
    EXPECT_TRUE(ma(xml, "<Pouczenie>1</Pouczenie>"));

    DaneUe f5 = daneUe("5", 0);
    f5.linie = {{"F", "DE444", "", "", "", "", "", "T", "", {}, {}},
                {"F", "DE555", "", "DE999", "", "", "", "", "", {}, {}}};
    const std::string x5 = tekstUe(f5);
    EXPECT_TRUE(ma(x5, "<P_Cd>2</P_Cd>")) << x5;
    EXPECT_TRUE(ma(x5, "<P_Cc>999</P_Cc>"));
    EXPECT_FALSE(ma(x5, "REGON"));

    const std::string pusty = tekstUe(daneUe("3", 0, 3));
    EXPECT_TRUE(ma(pusty, "<Kwartal>2</Kwartal>")) << pusty;
    EXPECT_TRUE(ma(pusty, "<PozycjeSzczegolowe></PozycjeSzczegolowe>") || ma(pusty, "<PozycjeSzczegolowe/>")) << pusty;
    EXPECT_LT(pusty.find("PozycjeSzczegolowe"), pusty.find("<Pouczenie>Za podanie nieprawdy"));
}

TEST(EdekUe, ACorrectionWritesTheHalvesThatExist)
{
    DaneUe d = daneUe("4", 1);
    d.linie = {{"C", "DE100", "", "", "", "", "", "", "", zlUe("10.00"), {}},
               {"C", "", "DE200", "", "", "", "T", "", "", {}, zlUe("20.00")},
               {"C", "DE300", "DE300", "", "", "", "", "", "", zlUe("31.00"), zlUe("30.00")},
               {"C", "GR1", "", "", "", "", "", "", "", zlUe("5.00"), {}}};
    const std::string xml = tekstUe(d);
    EXPECT_TRUE(ma(xml, "kodSystemowy=\"VATUEK (4)\"")) << xml;
    EXPECT_TRUE(ma(xml, ">VAT-UEK</KodFormularza>"));
    EXPECT_TRUE(ma(xml, "<CelZlozenia>1</CelZlozenia>"));
    EXPECT_TRUE(ma(xml, "<P_DJb>100</P_DJb>"));
    EXPECT_TRUE(ma(xml, "<P_DBb>200</P_DBb>"));
    EXPECT_TRUE(ma(xml, "<P_DBd>2</P_DBd>"));
    EXPECT_TRUE(ma(xml, "<P_DBc>30</P_DBc>"));
    EXPECT_TRUE(ma(xml, "<P_DJc>31</P_DJc>"));
    EXPECT_FALSE(ma(xml, "GR1"));
}

TEST(EdekUe, AQuarterIsRefusedWhereTheEditionKnowsOnlyMonths)
{
    const struct { const char *w; int typ; bool v27; int kod; } p[] = {
        {"4", 3, false, okresKwartalny}, {"5", 3, false, okresKwartalny}, {"2", 3, true, okresKwartalny},
        {"6", 1, false, nieobslugiwanaWersja}, {"3", 1, true, nieobslugiwanaWersja},
    };
    for (const auto &x : p) {
        int kod = -1;
        EXPECT_EQ(tekstUe(daneUe(x.w, 0, x.typ), &kod, x.v27), "") << x.w;
        EXPECT_EQ(kod, x.kod) << x.w << (x.v27 ? " VAT-27" : " VAT-UE");
    }
    EXPECT_EQ(komunikatBledu(okresKwartalny, {}), "Ta wersja formularza nie obejmuje kwartału.");
}

TEST(EdekV27, LinesTotalsTelephoneAndDate)
{
    DaneUe d = daneUe("1", 1);
    d.linie27 = {{"C", "T", " Nabywca ", "123-456-78-90", zlUe("100.10")},
                 {"D", "N", "Drugi", "5260250274", zlUe("-50.00")},
                 {"C", "", "Trzeci", "5260250274", zlUe("200.20")}};
    std::string xml = tekstUe(d, nullptr, true);
    EXPECT_TRUE(ma(xml, "<P_C1>1</P_C1>")) << xml;
    EXPECT_TRUE(ma(xml, "<P_C2>Nabywca</P_C2>"));
    EXPECT_TRUE(ma(xml, "<P_C3>1234567890</P_C3>"));
    EXPECT_TRUE(ma(xml, "<P_11>300.30</P_11>"));
    EXPECT_TRUE(ma(xml, "<P_12>-50.00</P_12>"));
    EXPECT_TRUE(ma(xml, "<P_15>0</P_15>"));
    EXPECT_TRUE(ma(xml, "<P_16>2019-03-10</P_16>"));
    EXPECT_TRUE(ma(xml, "<CelZlozenia poz=\"P_8\">2</CelZlozenia>"));
    EXPECT_FALSE(ma(xml, "xmlns:etd=\"http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2011"));
    EXPECT_LT(xml.find("<P_11>"), xml.find("<Grupa_D"));

    d = daneUe("1", 0, 3);
    d.linie27 = {{"C", "T", "Nabywca", "123-456-78-90", zlUe("1.00")}};
    xml = tekstUe(d, nullptr, true);
    EXPECT_TRUE(ma(xml, "<P_C3>123-456-78-90</P_C3>")) << xml;
    EXPECT_FALSE(ma(xml, "P_C1"));
    EXPECT_TRUE(ma(xml, "<Kwartal>2</Kwartal>"));

    d = daneUe("2", 0);
    d.wiersz.teksty["tel"] = QStringLiteral(" 22 1 ");
    xml = tekstUe(d, nullptr, true);
    EXPECT_TRUE(ma(xml, "<P_10>0.00</P_10>")) << xml;
    EXPECT_TRUE(ma(xml, "<P_14>22 1</P_14>"));
    EXPECT_TRUE(ma(xml, "<CelZlozenia poz=\"P_7\">1</CelZlozenia>"));
}

TEST(EdekWiersze, LinesWithNullsInTheComparedColumnsAreKept)
{
    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
    db::Connection f = baza.connect();
    {
        db::Transaction t(f);
        t.execute("INSERT INTO vat_ue_l (id, rok, typ_m_k, mc_kw, verdekl, cel, status, rodz_pod, nazwisko_zu, regon) "
                  "VALUES (7, 2019, 1, 2, 4, 1, 4, 1, 'Firma', '123456785')");
        const char *ins = "INSERT INTO vat_ue_t (id, id_vue, sekcja, nip, nip_bylo, wartosc, wartosc_bylo, tr3s, "
                          "tr3s_bylo) VALUES (?, 7, 'C', ?, ?, ?, ?, ?, ?)";
        t.execute(ins, db::Params{1, "DE1", "DE1", db::Value(Money::fromUnits(10)), db::Value(Money::fromUnits(10)), "N", "N"});
        t.execute(ins, db::Params{2, "DE2", db::Value(), db::Value(Money::fromUnits(20)), db::Value(), "N", db::Value()});
        t.execute(ins, db::Params{3, "DE3", "DE3", db::Value(Money::fromUnits(30)), db::Value(Money::fromUnits(29)), "N", "N"});
        t.commit();
    }
    const auto linie = wczytajLinieUe(f, 7);
    ASSERT_EQ(linie.size(), 2u);
    EXPECT_EQ(linie[0].nip.trimmed(), "DE2");
    EXPECT_EQ(linie[1].wartosc_bylo, Money::fromUnits(29));

    const auto w = wczytajWiersz(f, Rodzaj::vatUe, 7);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cel, 1);
    EXPECT_EQ(w->verdekl, 4);
    EXPECT_EQ(w->rodz_pod, 1);
    EXPECT_EQ(w->tekst("nazwisko_zu"), "Firma");
    EXPECT_FALSE(wczytajWiersz(f, Rodzaj::vatUe, 8));
}

TEST(EdekStrukturaUe, EveryDocumentKeepsTheOrderOfItsUnit)
{
    for (const DokumentUe &x : kDokumentyUe) {
        const DaneUe d = zLiniami(x);
        const xb::UnitInfo *u = unitDokumentu(x, d);
        ASSERT_TRUE(u);
        const std::string xml = tekstUe(d, nullptr, x.v27);
        auto doc = xb::XmlDocument::loadText(xml);
        std::string bledy;
        edektest::porzadekJakWKlasie(doc->docBinding(u->rootTag, u->ns, *u->rootClass), "", bledy);
        EXPECT_EQ(bledy, "") << u->name << "\n" << xml;
    }
    // The check itself sees a position out of its place.
    auto zly = xb::XmlDocument::loadText("<Deklaracja xmlns=\"http://crd.gov.pl/wzor/2017/01/11/3844/\">"
                                         "<PozycjeSzczegolowe><P_11>1</P_11><P_10>1</P_10></PozycjeSzczegolowe>"
                                         "<Naglowek/></Deklaracja>");
    const DaneUe d = daneUe("2", 0);
    const xb::UnitInfo *u = unitV27(d);
    std::string bledy;
    edektest::porzadekJakWKlasie(zly->docBinding(u->rootTag, u->ns, *u->rootClass), "", bledy);
    EXPECT_EQ(bledy, "/PozycjeSzczegolowe/P_10 out of order\n/Naglowek out of order\n");
}

// Every VAT-UE and VAT-27 document built with lines against its schema.
class EdekSchematUe : public ::testing::TestWithParam<int> {};

TEST_P(EdekSchematUe, BuiltDocumentIsValid)
{
    const DokumentUe &x = kDokumentyUe[GetParam()];
    const DaneUe d = zLiniami(x);
    const xb::UnitInfo *u = unitDokumentu(x, d);
    ASSERT_TRUE(u);
    const std::string czeka = xb::schemaUnavailable(xb::testSchemaDir(), u->schema);
    if (!czeka.empty())
        GTEST_SKIP() << u->name << ": " << czeka;
    EXPECT_EQ(xb::validateAgainstSchema(tekstUe(d, nullptr, x.v27), xb::testSchemaDir(), u->schema), "") << u->name;
}

INSTANTIATE_TEST_SUITE_P(Dokumenty, EdekSchematUe, ::testing::Range(0, int(std::size(kDokumentyUe))));
