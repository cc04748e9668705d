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

// Drops the decimal point and reads the remaining digits as hundredths, so "1235.50" becomes
// 123550 at scale 2. The text must carry exactly two decimals: "10" would come out as 0.10.
Money zlUe(const char *t)
{
    return *Money::fromScaled(QString::fromLatin1(t).remove(u'.').toLongLong(), 2);
}

// Base data shared by the tests, with no lines yet. The period is 2 both in the header and in
// mc_kw, so the same data reads as February when typ_m_k is 1 and as the second quarter when it is
// 3. The date, REGON and period are expected again in the documents below, so changing them here
// breaks those checks.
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

// Builds through the VAT-27 or the VAT-UE builder and returns the saved text. A builder that
// leaves no root element gives an empty string, which is how the refusal test recognises a
// document that was not built; the builder's return code goes to kod when the caller asks for it.
std::string tekstUe(const DaneUe &d, int *kod = nullptr, bool v27 = false)
{
    xb::XmlDocument doc;
    doc.options().nodeAutoIndent = true;
    const int k = v27 ? zbudujV27(doc, d) : zbudujUe(doc, d);
    if (kod)
        *kod = k;
    return doc.hasDocumentElement() ? doc.saveToText() : std::string();
}

// Plain substring search: a bare name such as "P_Ca" matches wherever it occurs, while a tag with
// its value ties the check to one exact element.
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
// Quarterly rows stand only at edition (3) of VAT-UE and (1) of VAT-27, because the later editions
// refuse a quarter and would yield no text to check. The position of a row is also the parameter
// of the schema test.
constexpr DokumentUe kDokumentyUe[] = {
    {"3", 0, 3, false}, {"3", 1, 1, false}, {"4", 0, 1, false}, {"4", 1, 1, false}, {"5", 0, 1, false},
    {"5", 1, 1, false}, {"1", 0, 1, true},  {"1", 0, 3, true},  {"2", 1, 1, true},
};

DaneUe zLiniami(DaneUe d, std::vector<WierszUe> linie, std::vector<Wiersz27> linie27 = {})
{
    d.linie = std::move(linie);
    d.linie27 = std::move(linie27);
    return d;
}

// The document with lines in every section it may have.
DaneUe zLiniami(const DokumentUe &x)
{
    // Both kinds of lines are filled in whatever x.v27 says, so one set of data serves either
    // builder. The C line holds a present and an earlier half (10.00 against 9.00), which gives a
    // correction both sides to write.
    return zLiniami(daneUe(x.w, x.cel, x.typ),
                    {{"C", "DE100", "DE101", "", "", "T", "", "", "", zlUe("10.00"), zlUe("9.00")},
                     {"E", "FR200", "", "", "", "", "", "", "", zlUe("20.00"), {}},
                     {"F", "DE300", "", "DE301", "", "", "", "", "", {}, {}}},
                    {{"C", "T", "Nabywca", "5260250274", zlUe("100.10")}, {"D", "N", "Drugi", "5260250274", zlUe("5.00")}});
}

// One built document and what it must hold, must not hold, and which of
// its texts stand before which.
struct OczekiwanyDokument
{
    // Printed at the start of each failure message, since many documents are checked inside one
    // test.
    const char *opis;
    DaneUe dane;
    bool v27;
    std::vector<std::string> ma, nieMa;
    std::vector<std::pair<std::string, std::string>> przed;
};

void sprawdzDokumenty(const std::vector<OczekiwanyDokument> &dokumenty)
{
    for (const OczekiwanyDokument &o : dokumenty) {
        const std::string xml = tekstUe(o.dane, nullptr, o.v27);
        for (const std::string &t : o.ma)
            EXPECT_TRUE(ma(xml, t)) << o.opis << ": no " << t << "\n" << xml;
        for (const std::string &t : o.nieMa)
            EXPECT_FALSE(ma(xml, t)) << o.opis << ": " << t;
        for (const auto &[a, b] : o.przed) {
            // A missing first text gets its own message here; otherwise npos, the largest
            // position, would show up only as a wrong order.
            EXPECT_NE(xml.find(a), std::string::npos) << o.opis << ": no " << a;
            EXPECT_LT(xml.find(a), xml.find(b)) << o.opis << ": " << a << " after " << b;
        }
    }
}

// Chooses by the same flag as tekstUe, so the unit describes the document that was built. The
// result may be null, and callers assert it before use.
const xb::UnitInfo *unitDokumentu(const DokumentUe &x, const DaneUe &d)
{
    return x.v27 ? unitV27(d) : unitUe(d);
}

} // namespace

TEST(EdekUe, NumbersSplitIntoCountryAndRest)
{
    // Separators are dropped and letters raised to capitals, so "el_12-3" gives EL and 123. GD
    // maps to country GB but stays in the number, and GR is not taken as a country, which leaves
    // the country empty and the number whole.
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

TEST(EdekUe, FilingsAndCorrectionsCarryTheirLines)
{
    // The filing gives its E line before the C lines, so Grupa1 standing before Grupa3 proves that
    // sections are sorted by the builder, not by input. The amounts pin the rounding of halves:
    // 1234.50 must give 1235, where rounding to even would give 1234, and 1235.50 gives 1236. In
    // the correction, DE100 has only a present half and DE200 only an earlier one, while DE300 has
    // both and yields 31 and 30. GR1, whose split finds no country, must not appear.
    sprawdzDokumenty({
        {"a filing: sections in order, amounts in whole zloty, no section F before edition (5)",
         zLiniami(daneUe("4", 0),
                  {{"E", "DE111", "", "", "", "", "", "", "", zlUe("1235.50"), {}},
                   {"C", "AT222", "", "", "", "T", "", "", "", zlUe("1234.50"), {}},
                   {"C", "XI333", "", "", "", "N", "", "", "", zlUe("-200.00"), {}},
                   {"F", "DE444", "", "", "", "", "", "T", "", {}, {}}}),
         false,
         {"<P_Da>AT</P_Da>", "<P_Dc>1235</P_Dc>", "<P_Dd>2</P_Dd>", "<P_Da>XI</P_Da>", "<P_Dc>-200</P_Dc>",
          "<P_Uc>1236</P_Uc>", "<Miesiac>2</Miesiac>", "<CelZlozenia>1</CelZlozenia>", "<etd:REGON>123456785</etd:REGON>",
          "<Pouczenie>1</Pouczenie>"},
         {"P_Ca"},
         {{"<Grupa1>", "<Grupa3>"}}},
        {"edition (5): section F, no REGON",
         zLiniami(daneUe("5", 0),
                  {{"F", "DE444", "", "", "", "", "", "T", "", {}, {}},
                   {"F", "DE555", "", "DE999", "", "", "", "", "", {}, {}}}),
         false,
         {"<P_Cd>2</P_Cd>", "<P_Cc>999</P_Cc>"},
         {"REGON"},
         {}},
        {"an empty quarter of edition (3): its positions before the statement",
         daneUe("3", 0, 3),
         false,
         {"<Kwartal>2</Kwartal>", "<PozycjeSzczegolowe></PozycjeSzczegolowe>"},
         {},
         {{"PozycjeSzczegolowe", "<Pouczenie>Za podanie nieprawdy"}}},
        {"a correction writes the halves that exist",
         zLiniami(daneUe("4", 1),
                  {{"C", "DE100", "", "", "", "", "", "", "", zlUe("10.00"), {}},
                   {"C", "", "DE200", "", "", "", "T", "", "", {}, zlUe("20.00")},
                   {"C", "DE300", "DE300", "", "", "", "", "", "", zlUe("31.00"), zlUe("30.00")},
                   {"C", "GR1", "", "", "", "", "", "", "", zlUe("5.00"), {}}}),
         false,
         {"kodSystemowy=\"VATUEK (4)\"", ">VAT-UEK</KodFormularza>", "<CelZlozenia>1</CelZlozenia>",
          "<P_DJb>100</P_DJb>", "<P_DBb>200</P_DBb>", "<P_DBd>2</P_DBd>", "<P_DBc>30</P_DBc>", "<P_DJc>31</P_DJc>"},
         {"GR1"},
         {}},
    });
}

TEST(EdekUe, AQuarterIsRefusedWhereTheEditionKnowsOnlyMonths)
{
    // The last two rows are monthly, so their refusal comes from the edition alone: (3) is built
    // as VAT-UE elsewhere but is unknown as VAT-27.
    const struct { const char *w; int typ; bool v27; int kod; } p[] = {
        {"4", 3, false, okresKwartalny}, {"5", 3, false, okresKwartalny}, {"2", 3, true, okresKwartalny},
        {"6", 1, false, nieobslugiwanaWersja}, {"3", 1, true, nieobslugiwanaWersja},
    };
    for (const auto &x : p) {
        // Starts at -1 so that a code never passed back cannot be mistaken for an expected one.
        int kod = -1;
        EXPECT_EQ(tekstUe(daneUe(x.w, 0, x.typ), &kod, x.v27), "") << x.w;
        EXPECT_EQ(kod, x.kod) << x.w << (x.v27 ? " VAT-27" : " VAT-UE");
    }
    EXPECT_EQ(komunikatBledu(okresKwartalny, {}), "Ta wersja formularza nie obejmuje kwartału.");
}

TEST(EdekV27, LinesTotalsTelephoneAndDate)
{
    DaneUe telefon = daneUe("2", 0);
    telefon.wiersz.teksty["tel"] = QStringLiteral(" 22 1 ");
    // The totals are kept per section: the two C lines give 100.10 + 200.20 = 300.30 in P_11, and
    // the D line alone gives -50.00 in P_12. Unlike VAT-UE, the grosze are kept. The telephone
    // loses only its outer spaces, so " 22 1 " becomes "22 1".
    sprawdzDokumenty({
        {"a correction of (1): changes, names trimmed, NIP digits, totals, date",
         zLiniami(daneUe("1", 1), {},
                  {{"C", "T", " Nabywca ", "123-456-78-90", zlUe("100.10")},
                   {"D", "N", "Drugi", "5260250274", zlUe("-50.00")},
                   {"C", "", "Trzeci", "5260250274", zlUe("200.20")}}),
         true,
         {"<P_C1>1</P_C1>", "<P_C2>Nabywca</P_C2>", "<P_C3>1234567890</P_C3>", "<P_11>300.30</P_11>",
          "<P_12>-50.00</P_12>", "<P_15>0</P_15>", "<P_16>2019-03-10</P_16>", "<CelZlozenia poz=\"P_8\">2</CelZlozenia>"},
         {"xmlns:etd=\"http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2011"},
         {{"<P_11>", "<Grupa_D"}}},
        {"VAT-27K (1): the NIP as typed, no change marks",
         zLiniami(daneUe("1", 0, 3), {}, {{"C", "T", "Nabywca", "123-456-78-90", zlUe("1.00")}}),
         true,
         {"<P_C3>123-456-78-90</P_C3>", "<Kwartal>2</Kwartal>"},
         {"P_C1"},
         {}},
        {"(2) without lines: zero totals, the telephone trimmed",
         telefon,
         true,
         {"<P_10>0.00</P_10>", "<P_14>22 1</P_14>", "<CelZlozenia poz=\"P_7\">1</CelZlozenia>"},
         {},
         {}},
    });
}

TEST(EdekWiersze, LinesWithNullsInTheComparedColumnsAreKept)
{
    // Declared before the connection, so it is destroyed after it and the database outlives its
    // user.
    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
    db::Connection f = baza.connect();
    {
        db::Transaction t(f);
        t.execute("INSERT INTO vat_ue_l (id, rok, typ_m_k, mc_kw, verdekl, cel, status, rodz_pod, nazwisko_zu, regon) "
                  "VALUES (7, 2019, 1, 2, 4, 1, 4, 1, 'Firma', '123456785')");
        // The parent id 7 and section C are fixed in the statement; the parameters are the line
        // id, then each present value followed by its earlier one.
        const char *ins = "INSERT INTO vat_ue_t (id, id_vue, sekcja, nip, nip_bylo, wartosc, wartosc_bylo, tr3s, "
                          "tr3s_bylo) VALUES (?, 7, 'C', ?, ?, ?, ?, ?, ?)";
        // Nothing differs between the two halves, so this line must be left out of the result.
        t.execute(ins, db::Params{1, "DE1", "DE1", db::Value(Money::fromUnits(10)), db::Value(Money::fromUnits(10)), "N", "N"});
        // The earlier columns are NULL. In SQL a plain inequality with NULL is not true, so a
        // filter written that way would lose this new line.
        t.execute(ins, db::Params{2, "DE2", db::Value(), db::Value(Money::fromUnits(20)), db::Value(), "N", db::Value()});
        // Only the amount differs, 30 against 29, which is enough to keep the line.
        t.execute(ins, db::Params{3, "DE3", "DE3", db::Value(Money::fromUnits(30)), db::Value(Money::fromUnits(29)), "N", "N"});
        t.commit();
    }
    const auto linie = wczytajLinieUe(f, 7);
    // Two of the three lines remain. The assertion stops the test before the indexing below could
    // run past the end.
    ASSERT_EQ(linie.size(), 2u);
    EXPECT_EQ(linie[0].nip.trimmed(), "DE2");
    EXPECT_EQ(linie[1].wartosc_bylo, Money::fromUnits(29));

    const auto w = wczytajWiersz(f, Rodzaj::vatUe, 7);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cel, 1);
    EXPECT_EQ(w->verdekl, 4);
    EXPECT_EQ(w->rodz_pod, 1);
    EXPECT_EQ(w->tekst("nazwisko_zu"), "Firma");
    // An id with no row gives an empty result.
    EXPECT_FALSE(wczytajWiersz(f, Rodzaj::vatUe, 8));
}

TEST(EdekStrukturaUe, EveryDocumentKeepsTheOrderOfItsUnit)
{
    for (const DokumentUe &x : kDokumentyUe) {
        // Lines in every section make the optional groups appear, so their order is checked as
        // well.
        const DaneUe d = zLiniami(x);
        const xb::UnitInfo *u = unitDokumentu(x, d);
        ASSERT_TRUE(u);
        const std::string xml = tekstUe(d, nullptr, x.v27);
        // The saved text is parsed again, so the check sees the order as written out.
        auto doc = xb::XmlDocument::loadText(xml);
        std::string bledy;
        // Appends one line for each position found out of place; an empty string means the order
        // holds.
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
    // P_10 follows P_11 and Naglowek follows PozycjeSzczegolowe, so each is reported at the later
    // element with its path, and the check goes on after the first finding.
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
    // A non-empty answer is the reason the schema cannot be used; the test is then skipped with
    // that reason instead of failing.
    const std::string czeka = xb::schemaUnavailable(xb::schemaDir(), u->schema);
    if (!czeka.empty())
        GTEST_SKIP() << u->name << ": " << czeka;
    EXPECT_EQ(xb::validateAgainstSchema(tekstUe(d, nullptr, x.v27), xb::schemaDir(), u->schema), "") << u->name;
}

// The end of Range is exclusive, so the parameters run from 0 to 8 for the nine rows, and a row
// added to the table gets its own test.
INSTANTIATE_TEST_SUITE_P(Dokumenty, EdekSchematUe, ::testing::Range(0, int(std::size(kDokumentyUe))));
