/*
 * Checks the rules behind the export, date and colour dialogs by calling them directly, without
 * opening a window. TypyPlikow is the one with state to follow: zapiszNazwe stores a name for the
 * type now chosen, and wybierz then switches the type and returns its name, so the order of these
 * calls matters. The case tables give a reason with each row, which SCOPED_TRACE adds to a
 * failure.
 */
#include "kolory.h"
#include "lista_kolorow.h"
#include "lokalizacja.h"
#include "zmiana_daty.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vimo::dialogi::ListaKolorow;
using vimo::dialogi::Lokalizacja;
using vimo::dialogi::TypyPlikow;
using vimo::dialogi::ZmianaDaty;
using vimo::dialogi::qkolor;
using vimo::dialogi::tkolor;

using namespace vimo;

struct PlikCase { const char *plik; const char *typ; const char *wynik; const char *why; };
// Quotes go first, then the extension check: a quoted lista becomes lista.xls, while a single
// quote has no partner and stays part of the name. The check looks at the file name alone, so the
// dot in v.1 does not count.
const PlikCase plikCases[] = {
    {"lista", "XLS", "lista.xls", "no extension gets one"},
    {"lista.xlsx", "XLS", "lista.xlsx", "xlsx kept"},
    {"LISTA.XLS", "XLS", "LISTA.XLS", "extension compared in upper case"},
    {"lista.csv", "XLS", "lista.csv.xls", "another extension is not enough"},
    {"\"/tmp/a b/lista.xls\"", "XLS", "/tmp/a b/lista.xls", "quotes removed"},
    {"\"lista\"", "XLS", "lista.xls", "quotes removed before the extension check"},
    {"/tmp/v.1/lista", "XLS", "/tmp/v.1/lista.xls", "a dot in the folder is no extension"},
    {"lista", "CSV", "lista", "only XLS gains an extension"},
    {"", "XLS", "", "an empty name stays empty"},
    {"\"", "XLS", "\".xls", "a lone quote is no pair"},
};

TEST(PlikEksportu, NameRules)
{
    for (const auto &c : plikCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Lokalizacja::plikEksportu(QString::fromUtf8(c.plik), QString::fromUtf8(c.typ)),
                  QString::fromUtf8(c.wynik));
    }
}

TEST(PlikEksportu, Filters)
{
    EXPECT_EQ(Lokalizacja::filtrTypu(QStringLiteral("XLS")), QStringLiteral("Pliki typu (*.XLS)"));
    EXPECT_EQ(Lokalizacja::filtrWszystkie(), QStringLiteral("Wszystkie pliki (*.*)"));
}

struct KatalogCase { const char *typ; bool ok; const char *why; };
// Slash and backslash are both refused, whatever the platform's own separator is.
const KatalogCase katalogCases[] = {
    {"XLS", true, "plain"},
    {"..", false, "climbs out"},
    {".", false, "the folder itself"},
    {"../etc", false, "separator"},
    {"a\\b", false, "Windows separator"},
    {" ", false, "blank"},
};

TEST(PlikEksportu, TypeFoldersCreatedOnlyForPlainNames)
{
    for (const auto &c : katalogCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Lokalizacja::bezpiecznaNazwaKatalogu(QString::fromUtf8(c.typ)), c.ok);
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString baza = dir.filePath(QStringLiteral("dane"));  // not there yet
    // The base folder has to be created along the way. From dane, ../ucieczka would land beside it
    // in the temporary folder, which is where its absence is checked.
    Lokalizacja::utworzKatalogiTypow(baza, {QStringLiteral("XLS"), QStringLiteral("CSV"), QStringLiteral("../ucieczka")});
    EXPECT_TRUE(QDir(baza + QStringLiteral("/XLS")).exists());
    EXPECT_TRUE(QDir(baza + QStringLiteral("/CSV")).exists());
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("ucieczka"))).exists());
    // A second call finds them and leaves them.
    Lokalizacja::utworzKatalogiTypow(baza, {QStringLiteral("XLS")});
    EXPECT_TRUE(QDir(baza + QStringLiteral("/XLS")).exists());
}

TEST(TypyPlikow, XlsPreselectedWithinTheDefaultNames)
{
    const QString csv = QStringLiteral("CSV"), xls = QStringLiteral("XLS"), xml = QStringLiteral("XML");
    EXPECT_EQ(TypyPlikow({csv, xls, xml}, {QStringLiteral("a.csv"), QStringLiteral("a.xls"), QStringLiteral("a.xml")}).wybrany(), 1);
    EXPECT_EQ(TypyPlikow({csv, xml}, {QStringLiteral("a"), QStringLiteral("b")}).wybrany(), 0);
    // Fewer default names than types: the choice stays within the names.
    const TypyPlikow krotka({csv, xls}, {QStringLiteral("a.csv")});
    EXPECT_EQ(krotka.wybrany(), 0);
    EXPECT_EQ(krotka.nazwa(), QStringLiteral("a.csv"));
    // Empty lists also give 0, though there is no entry 0 to read.
    EXPECT_EQ(TypyPlikow({}, {}).wybrany(), 0);
}

TEST(TypyPlikow, EachTypeKeepsWhatWasTypedForIt)
{
    TypyPlikow t({QStringLiteral("XLS"), QStringLiteral("CSV")}, {QStringLiteral("a.xls"), QStringLiteral("a.csv")});
    // The name is stored trimmed for the current type, XLS, before wybierz moves on; it comes back
    // as moja, with no extension added.
    t.zapiszNazwe(QStringLiteral("  moja  "));
    EXPECT_EQ(t.wybierz(1), QStringLiteral("a.csv"));
    t.zapiszNazwe(QStringLiteral("inna.csv"));
    EXPECT_EQ(t.wybierz(0), QStringLiteral("moja"));
    EXPECT_EQ(t.wybierz(1), QStringLiteral("inna.csv"));
    EXPECT_EQ(t.wybierz(5), QStringLiteral("inna.csv"));  // out of range: no change
    EXPECT_EQ(t.typ(), QStringLiteral("CSV"));
}

TEST(ZmianaDaty, ProposesYesterdayAcrossBoundaries)
{
    // 2024 is a leap year, so the day before 1 March is the 29th.
    EXPECT_EQ(ZmianaDaty::propozycja(QDate(2024, 3, 1)), QDate(2024, 2, 29));
    EXPECT_EQ(ZmianaDaty::propozycja(QDate(2025, 1, 1)), QDate(2024, 12, 31));
    EXPECT_EQ(ZmianaDaty::opisDatySystemowej(QDate(2024, 3, 5)), QStringLiteral("Data systemowa: 05.03.2024"));
}

// The work date's field takes the years the program keeps books for
// (2000 to 2100, those of the year switch), past or future of today.
TEST(ZmianaDaty, AnyDayOfTheBooksYearsIsAccepted)
{
    EXPECT_EQ(ZmianaDaty::najwczesniejsza(), QDate(2000, 1, 1));
    EXPECT_EQ(ZmianaDaty::najpozniejsza(), QDate(2100, 12, 31));
    for (const QDate d : {QDate(2000, 1, 1), QDate(2024, 2, 29), QDate(2090, 6, 15), QDate(2100, 12, 31)}) {
        const dialogi::rresult r = ZmianaDaty::podana(d);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.data.toQDate(), d);
    }
    // An invalid date and a cancelled dialog both come back with ok false.
    EXPECT_FALSE(ZmianaDaty::podana(QDate()).ok);
    EXPECT_FALSE(ZmianaDaty::anulowana().ok);
}

TEST(ListaKolorow, StartColourListedOnceOrInFront)
{
    const std::vector<TColor> oferowane{clRed, clYellow, clMoneyGreen};
    // A start colour already offered keeps its place; the list is not reordered.
    EXPECT_EQ(ListaKolorow::koloryDoPokazania(oferowane, clYellow), oferowane);
    EXPECT_EQ(ListaKolorow::koloryDoPokazania(oferowane, clSkyBlue),
              (std::vector<TColor>{clSkyBlue, clRed, clYellow, clMoneyGreen}));
    EXPECT_EQ(ListaKolorow::koloryDoPokazania({}, clBlack), std::vector<TColor>{clBlack});
}

TEST(ListaKolorow, HexCaptionAndQtConversion)
{
    EXPECT_EQ(ListaKolorow::hex8(clMoneyGreen), QStringLiteral("00C0DCC0"));
    EXPECT_EQ(ListaKolorow::hex8(clBlack), QStringLiteral("00000000"));
    for (const TColor c : {clBlack, clRed, clMoneyGreen, TColor(0x123456), TColor(0xFFFFFF)}) {
        const QColor q = qkolor(c);
        EXPECT_EQ(tkolor(q), c);
    }
    // Red is in the high byte. This line fixes the byte order: the round trips above would also
    // succeed with red and blue swapped in both directions, and clMoneyGreen has C0 at both ends.
    EXPECT_EQ(qkolor(TColor(0x123456)), QColor(0x12, 0x34, 0x56));
}

TEST(ListaKolorow, PanelGeometry)
{
    // 30 px for each colour plus 25: 20 * 30 + 25 = 625 and 30 + 25 = 55. Without colours the
    // height is 0, not 25.
    EXPECT_EQ(ListaKolorow::wysokoscListy(20), 625);
    EXPECT_EQ(ListaKolorow::wysokoscListy(1), 55);
    EXPECT_EQ(ListaKolorow::wysokoscListy(0), 0);
    // Index 2 starts at 20 + 2 * 30 = 80, and the width is 300 less 20 on each side; with true it
    // loses another 20.
    EXPECT_EQ(ListaKolorow::panel(2, 300, false), QRect(20, 80, 260, 25));
    EXPECT_EQ(ListaKolorow::panel(2, 300, true), QRect(20, 80, 240, 25));
}

struct FormaCase { int formy, listy, potrzebna, ekranu, wynik; const char *why; };
// The form grows by what the list lacks, 400 + (625 - 300) = 725, but at most to 90 % of the
// screen: 600 gives 540, and 805 gives 724.5, cut to 724. The present height wins over that limit:
// 90 % of 333 is below 400, so the form stays at 400.
const FormaCase formaCases[] = {
    {400, 300, 200, 1000, 400, "the list fits"},
    {400, 300, 625, 1000, 725, "grows by the difference"},
    {400, 300, 625, 600, 540, "at most 90 % of the screen"},
    {400, 300, 625, 333, 400, "never shrinks"},
    {400, 300, 625, 805, 724, "90 % truncated"},
};

TEST(ListaKolorow, FormGrowth)
{
    for (const auto &c : formaCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ListaKolorow::wysokoscFormy(c.formy, c.listy, c.potrzebna, c.ekranu), c.wynik);
    }
}
