/*
 * Checks the catalogue that turns a layout code into an ordered list of pairs, field name and
 * column header. ustaw_nagl takes the code with its modifiers and a WejscieKatalogu carrying the
 * show_id switch, the work period and the tax rates. An empty header marks a hidden column whose
 * pair stays in the list, so the tests tell a hidden field from a missing one. Most tests are
 * tables: each row builds an input with wejscie, asks for the list and looks up one header with
 * naglowek.
 */
#include "katalog_kolumn.h"

#include <gtest/gtest.h>

#include <set>

using namespace vimo;
using namespace vimo::grids;

namespace {

// Defaults to June 2022 with technical columns hidden, so a test that names no period gets the
// headers of that month, such as "Data zapł. {10}" for ZD_ZDNIA in REJ. The rates keep their
// default values; a test that needs some sets them itself.
WejscieKatalogu wejscie(bool showId = false, int rok = 2022, int mc = 6)
{
    WejscieKatalogu w;
    w.show_id = showId;
    w.rok = rok;
    w.mc = mc;
    return w;
}

// The header of a field; "<none>" when the catalogue has no such pair.
QString naglowek(const aos &a, const char *pole)
{
    // Takes the first exact, case-sensitive match, so a second pair of the same field would go
    // unnoticed here; NoFieldTwiceInAnEntry covers that for the larger entries.
    for (const auto &p : a)
        if (p.first == QLatin1String(pole))
            return p.second;
    // Differs from an empty string on purpose: a test expecting "" fails if the field is missing
    // altogether.
    return QStringLiteral("<none>");
}

} // namespace

struct LiczbaPar
{
    const char *kod;
    // Counts hidden columns too, since their pairs remain in the list with an empty header.
    size_t par;
};

TEST(KatalogKolumn, EveryCodeHasItsNumberOfPairs)
{
    // Modifiers in these rows change headers but not the number of pairs: V7T and V7TJ both have
    // 167, IMPUB-S and IMPUBJPKS-S-G both 63. A code the catalogue doesn't know gives 1, the lone
    // ID pair.
    const LiczbaPar przypadki[] = {
        {"LOG", 6}, {"OPS", 6}, {"ZDR", 16}, {"ZDR2", 22}, {"ZDR3", 22}, {"FIRMY", 9}, {"FMA", 35},
        {"WSP", 27}, {"URZ_SK", 6}, {"KONTR", 12}, {"KSG", 6}, {"KPR", 39}, {"KPR_an", 39},
        {"KPR_k", 15}, {"RYCZ", 32}, {"REJ", 111}, {"REJ_X", 77}, {"P5T", 67}, {"V7T", 167},
        {"V7TJ", 167}, {"VZD", 7}, {"ZTD", 19}, {"JPK2", 13}, {"BLK", 7}, {"V27L", 24}, {"V27T", 8},
        {"VUEL", 22}, {"VUET_C", 15}, {"VUET_E_K", 15}, {"SRTRW", 36}, {"WYPOS", 12}, {"FVTR", 12},
        {"FV_L", 22}, {"IMPUB-S", 63}, {"IMPUBJPKS-S-G", 63}, {"JPK", 4},
        {"", 1},          // empty code
        {"kpr", 1},       // codes are case-sensitive
        {"KPR_S", 1},     // a layout section, not a code
        {"XYZ", 1},
    };
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.kod);
        EXPECT_EQ(ustaw_nagl(QString::fromLatin1(c.kod), wejscie(true)).size(), c.par);
    }
}

TEST(KatalogKolumn, NoFieldTwiceInAnEntry)
{
    // A second pair of a field would never be used; the catalogue has none.
    for (const char *kod : {"REJ", "REJ_X", "V7T", "P5T", "IMPUBJPKS-S-G", "FMA", "KPR", "RYCZ", "SRTRW"}) {
        SCOPED_TRACE(kod);
        // A new set for each code, as different entries may share a field. insert reports false in
        // second when the field is already there.
        std::set<QString> pola;
        for (const auto &p : ustaw_nagl(QString::fromLatin1(kod), wejscie(true)))
            EXPECT_TRUE(pola.insert(p.first).second) << qPrintable(p.first);
    }
}

TEST(KatalogKolumn, UnknownCodeGivesOnlyId)
{
    // The lower-case spelling is not recognised, so the fallback applies. Its ID is titled even
    // with show_id off, whereas LOG hides its ID then.
    const aos a = ustaw_nagl(QStringLiteral("kpr"), wejscie());
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].first, QStringLiteral("ID"));
    EXPECT_EQ(a[0].second, QStringLiteral("Id"));
}

TEST(KatalogKolumn, ShowIdTitlesTechnicalColumns)
{
    // zId is the header expected with show_id on, bezId with it off. Equal values mean that the
    // switch has no effect on that field.
    struct Przypadek { const char *kod; const char *pole; const char *zId; const char *bezId; };
    const Przypadek przypadki[] = {
        {"LOG", "ID", "Id", ""},
        {"ZDR", "ID_WSP", "Id_wsp", ""},
        {"V7T", "KTO", "Kto", ""},
        {"V7T", "VERQX", "Ver.QX", ""},
        {"REJ", "RD", "Rd {5}", ""},
        {"FIRMY", "ID", "Nr firmy {8}", "Nr firmy {8}"}, // always titled
        {"KSG", "ID", "Nr Ident. {8}", "Nr Ident. {8}"},
        {"LOG", "HASLO", "", ""},                        // always hidden
    };
    for (const auto &c : przypadki) {
        SCOPED_TRACE(std::string(c.kod) + " " + c.pole);
        EXPECT_EQ(naglowek(ustaw_nagl(QString::fromLatin1(c.kod), wejscie(true)), c.pole), QString::fromUtf8(c.zId));
        EXPECT_EQ(naglowek(ustaw_nagl(QString::fromLatin1(c.kod), wejscie(false)), c.pole), QString::fromUtf8(c.bezId));
    }
}

TEST(KatalogKolumn, ModifiersOfTheirEntry)
{
    // One row is a code with its modifiers, the switch and one field; why goes into the trace and
    // says which rule the row stands for.
    struct Przypadek { const char *kod; bool showId; const char *pole; const char *naglowek; const char *why; };
    // Neighbouring rows mostly change one condition at a time. TR3S_BYLO needs _K and no _E: it is
    // empty for VUET_E_K and titled for VUET_C_K. STAT_POZ needs _K together with show_id, so
    // either one alone leaves it empty. Modifiers work in lower case as well, though the base code
    // itself is case-sensitive.
    const Przypadek przypadki[] = {
        {"V7T", false, "SP_NRAZEM", "Razem sp.net. {14.2}", "totals shown"},
        {"V7TJ", false, "SP_NRAZEM", "", "J hides the totals"},
        {"V7Tj", false, "E_DO_PRZEN", "", "j hides them too"},
        {"V7Tj", false, "E_WPLATA", "", "all six"},
        {"VUET_C", false, "TR3S", "Tr.3str.", "triangular shown"},
        {"VUET_E", false, "TR3S", "", "_E hides triangular"},
        {"VUET_E_K", false, "TR3S_BYLO", "", "_E hides the correction one too"},
        {"VUET_E_K", false, "NIP_BYLO", "NIP kontr.(było) {16}", "_K shows the (było) columns"},
        {"VUET_C_K", false, "TR3S_BYLO", "Tr.3str.(było)", "_K without _E"},
        {"VUET_C", false, "NIP_BYLO", "", "no correction"},
        {"VUET_C_K", false, "STAT_POZ", "", "status needs show_id as well"},
        {"VUET_C_K", true, "STAT_POZ", "Status", "_K and show_id"},
        {"VUET_C", true, "STAT_POZ", "", "show_id alone"},
        {"IMPUB-Z", false, "DATA2", "D.zakupu {10}", "purchase side"},
        {"IMPUB-Z", false, "DATA3", "D.wpływu {10}", "purchase side"},
        {"IMPUB-Z", false, "FISK", "", "purchase side"},
        {"IMPUB-Z", false, "RD", "Rodzaj.dok. {11}", "not from JPK"},
        {"IMPUB-Z", false, "ART100", "", "not JPKS"},
        {"IMPUB-Z", false, "GTU_01", "", "no -G"},
        {"IMPUB-S", false, "DATA2", "D.wystaw. {10}", "sales side"},
        {"IMPUB-S", false, "DATA3", "D.sprzed. {10}", "sales side"},
        {"IMPUB-S", false, "FISK", "Fisk. {5}", "sales side"},
        {"IMPUBJPKS-S-G", false, "RD", "", "JPK hides the kind"},
        {"IMPUBJPKS-S-G", false, "ART129", "Art129", "JPKS"},
        {"IMPUBJPKS-S-G", false, "ART28B", "", "not JPKZ"},
        {"IMPUBJPKZ-Z", false, "ART28B", "Art28b", "JPKZ"},
        {"IMPUBJPKS-S-G", false, "GTU_13", "GTU_13  ", "-G"},
        {"IMPUBJPKS-S-G", false, "MPP_BRAK", "MPP_brak  ", "-G"},
        {"IMPUBJPKS-S-G", false, "VAT_RR", "VAT_RR  ", "-G"},
        {"IMPUBjpks-s-g", false, "GTU_01", "GTU_01  ", "modifiers ignore case"},
        {"KPR", false, "DZIEN", "Dzień {5}", "book"},
        {"KPR_an", false, "DZIEN", "Dzień {10}", "analysis"},
    };
    for (const auto &c : przypadki) {
        SCOPED_TRACE(std::string(c.kod) + " " + c.pole + ": " + c.why);
        // Headers hold Polish letters and need UTF-8 decoding; the codes are plain ASCII, so
        // Latin-1 is enough for them.
        EXPECT_EQ(naglowek(ustaw_nagl(QString::fromLatin1(c.kod), wejscie(c.showId)), c.pole),
                  QString::fromUtf8(c.naglowek));
    }
}

TEST(KatalogKolumn, WorkPeriodDecidesSomeHeaders)
{
    // One row is a code, the work period as year and month, and the header one field must have in
    // that period.
    struct Przypadek { const char *kod; int rok; int mc; const char *pole; const char *naglowek; };
    // Many rows come in pairs on both sides of a change, so a limit moved by one month fails.
    // J_MPP has two limits: empty in 10/2019, titled in 11/2019 and still in 12/2021, empty again
    // in 1/2022. In IMPUB the IED header depends on the period and the -G modifier together: in
    // 5/2022 it is titled with -G and empty without.
    const Przypadek przypadki[] = {
        {"REJ", 2021, 12, "SW", "SW  "},
        {"REJ", 2022, 1, "SW", ""},
        {"REJ", 2021, 12, "WSTO_EE", ""},
        {"REJ", 2022, 1, "WSTO_EE", "WSTO_EE {7}"},
        {"REJ", 2022, 1, "IED", "IED {3}"},
        {"REJ", 2019, 10, "J_MPP", ""},
        {"REJ", 2019, 11, "J_MPP", "MPP {3}"},
        {"REJ", 2021, 12, "J_MPP", "MPP {3}"},
        {"REJ", 2022, 1, "J_MPP", ""},
        {"REJ", 2021, 6, "ZD_ZDNIA", "Z dnia {10}"},
        {"REJ", 2022, 6, "ZD_ZDNIA", "Data zapł. {10}"},
        {"REJ_X", 2022, 6, "ZD_ZDNIA", "Data zapł. {10}"},
        {"VZD", 2021, 3, "DATA", "Data wyst."},
        {"VZD", 2022, 3, "DATA", "Data zapł."},
        {"ZTD", 2019, 12, "V27DEKL", "Vat27 {10}"},
        {"ZTD", 2020, 1, "V27DEKL", ""},
        {"ZTD", 2020, 9, "JPKDEKL", "JPK {10}"},
        {"ZTD", 2020, 10, "JPKDEKL", ""},
        {"KPR", 2015, 12, "OPIS_BIR", ""},
        {"KPR", 2016, 1, "OPIS_BIR", "Koszty B+R opis {20}"},
        {"IMPUB-S-G", 2021, 5, "EE", "EE  "},
        {"IMPUB-S-G", 2022, 5, "EE", ""},
        {"IMPUB-S-G", 2022, 5, "IED", "IED  "},
        {"IMPUB-S", 2022, 5, "IED", ""},
    };
    for (const auto &c : przypadki) {
        // The period is part of the trace because the same code and field occur in several rows.
        SCOPED_TRACE(std::string(c.kod) + " " + std::to_string(c.rok) + "/" + std::to_string(c.mc) + " " + c.pole);
        EXPECT_EQ(naglowek(ustaw_nagl(QString::fromLatin1(c.kod), wejscie(false, c.rok, c.mc)), c.pole),
                  QString::fromUtf8(c.naglowek));
    }
}

TEST(KatalogKolumn, RatesInHeaders)
{
    WejscieKatalogu w = wejscie();
    // The position decides the column: the first rate goes to the fields ending in A, the third to
    // those ending in C. So NETTO_A shows 23% and VAT_C shows 5%.
    w.stawkiVat = {Money::fromUnits(23), Money::fromUnits(8), Money::fromUnits(5), Money(), Money()};
    // Seven rates for the numbered SPRZEDAZ fields, counted from 1: SPRZEDAZ_4 takes the fourth,
    // 5.555, which is shown rounded as 5,56%.
    w.stawkiRycz = {*Money::parse("8.5"), Money::fromUnits(3), *Money::parse("12.5"), *Money::parse("5.555"),
                    Money(), Money(), Money()};
    const aos rej = ustaw_nagl(QStringLiteral("REJ"), w);
    EXPECT_EQ(naglowek(rej, "NETTO_A"), QStringLiteral("Netto 23% {12.2}"));
    EXPECT_EQ(naglowek(rej, "VAT_C"), QStringLiteral("VAT 5% {12.2}"));
    const aos rycz = ustaw_nagl(QStringLiteral("RYCZ"), w);
    EXPECT_EQ(naglowek(rycz, "SPRZEDAZ_1"), QString::fromUtf8("Przychód 8,5% {14.2}"));
    EXPECT_EQ(naglowek(rycz, "SPRZEDAZ_4"), QString::fromUtf8("Przychód 5,56% {14.2}"));
    // A zero rate still leaves the column titled, with 0% in the header; it does not hide it.
    EXPECT_EQ(naglowek(rycz, "SPRZEDAZ_7"), QString::fromUtf8("Przychód 0% {14.2}")); // no rate
}

TEST(KatalogKolumn, RateText)
{
    struct Przypadek { const char *stawka; const char *tekst; };
    // The text has a decimal comma, at most two decimals and no trailing zeros: 8.5 gives 8,5% and
    // 12.25 keeps both digits. A half in the third decimal rounds up, so 3.005 becomes 3,01%.
    const Przypadek przypadki[] = {
        {"23", "23%"}, {"8.5", "8,5%"}, {"0", "0%"}, {"12.25", "12,25%"}, {"3.005", "3,01%"}, {"0.1", "0,1%"},
    };
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.stawka);
        EXPECT_EQ(tekstStawki(*Money::parse(c.stawka)), QString::fromLatin1(c.tekst));
    }
}

TEST(KatalogKolumn, MarkedBlanksBelongToTheTitle)
{
    const aos rej = ustaw_nagl(QStringLiteral("REJ"), wejscie());
    // Both blanks before the brace count, as do the two at the end of GTU_01 and TT_WNT; trimming
    // or collapsing blanks in the headers would break these comparisons.
    EXPECT_EQ(naglowek(rej, "NETTO_KOSZT"), QStringLiteral("Netto  {12.2}"));
    EXPECT_EQ(naglowek(rej, "GTU_01"), QStringLiteral("GTU_01  "));
    EXPECT_EQ(naglowek(rej, "TT_WNT"), QStringLiteral("TT_WNT  "));
    EXPECT_EQ(naglowek(rej, "ZD_NR"), QString());
    // The pairs keep the order of the entry, and LP_REJ comes first in REJ.
    EXPECT_EQ(rej.front().first, QStringLiteral("LP_REJ"));
}
