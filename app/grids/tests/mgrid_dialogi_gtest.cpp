// The plain logic behind the newer grid's dialogs: the filter dialog's work
// on the filter manager, the column settings, the row preview's field texts
// and the shared helper routines.
#include "filtr_dialogu.h"

#include <gtest/gtest.h>

#include "teksty_testowe.h"

using vimo::dane::TFieldType;

using namespace vimo;
using namespace vimo::grids;
using namespace vimo::dane;

namespace {

// The argument is in hundredths because the scale is 2: 15000 stands for 150.00 and -100 for
// -1.00.
db::Value kwotaFiltru(int64_t setne) { return db::ScaledInt{setne, 2}; }

// A list of five rows with three predefined filters, the second one on.
struct ListaDialoguFiltru
{
    // The filter manager keeps a pointer to this dataset, so the dataset is declared first and is
    // destroyed after the manager.
    dane::ClientDataSet ds;
    dane::TFiltrowanie f;
    // Counts the manager's after-filter callbacks, which lets a test see that whoever listens
    // behind the dialog was told.
    int poFiltrze = 0;
    ListaDialoguFiltru(bool zPredefiniowanymi = true)
    {
        // The third name is empty and the fourth is missing, so tests can tell whether a condition
        // treats the two alike. LP numbers the rows 1 to 5 and identifies them in the expected
        // lists.
        ds.load({{"NAZWA", TFieldType::ftWideString, 40},
                 {"KWOTA", TFieldType::ftFMTBcd, 0, 2},
                 {"LP", TFieldType::ftInteger},
                 {"DATA", TFieldType::ftDate},
                 {"KOD", TFieldType::ftFixedChar, 3}},
                {{"abc sp.", kwotaFiltru(15000), 1, db::Date{2024, 3, 5}, "A01"},
                 {"xabcx", kwotaFiltru(5000), 2, db::Date{2024, 4, 1}, "B02"},
                 {"", kwotaFiltru(20000), 3, db::Null{}, "C03"},
                 {db::Null{}, kwotaFiltru(-100), 4, db::Date{2024, 1, 1}, "D04"},
                 {"inny", kwotaFiltru(10001), 5, db::Date{2023, 12, 31}, "E05"}});
        // The order matters: a condition row names its column by its index in this list, so 0 is
        // NAZWA, 2 is LP and 9 is out of range.
        f.setColumns({{q("NAZWA"), q("Nazwa"), TFieldType::ftWideString},
                      {q("KWOTA"), q("Kwota\rbrutto"), TFieldType::ftFMTBcd},
                      {q("LP"), q("Lp"), TFieldType::ftInteger},
                      {q("DATA"), q("Data"), TFieldType::ftDate},
                      {q("KOD"), q("Kod"), TFieldType::ftFixedChar}});
        f.setDataset(&ds);
        // The callback captures this, so the fixture has to stay where it was built and must not
        // be copied or moved.
        f.setAfterFiltr([this](dane::TFiltrowanie &) { ++poFiltrze; });
        if (zPredefiniowanymi) {
            // The last argument is the starting state. With only "LP <> 5" on, a test starts from
            // rows 1 to 4.
            f.pushPreDefinedFilter(q("LP <> 1"), q("Bez pierwszego"), false);
            f.pushPreDefinedFilter(q("LP <> 5"), q("Bez piątego"), true);
            f.pushPreDefinedFilter(q("LP <> 2"), q("Bez drugiego"), false);
        }
        f.prepareBrowseFilters();
    }
    QList<int> lp()
    {
        // Reads by row index what the dataset shows after filtering. Field 2 is LP, so the result
        // lists the surviving rows by number.
        QList<int> w;
        for (int i = 0; i < ds.recordCount(); ++i)
            w << int(ds.row(i)[2].toInt64());
        return w;
    }
    // The index counts from 0, while the dialog's digits count from 1: cyfra(3) is checked with
    // aktywny(2).
    bool aktywny(int i) const { return f.preDefinedFilters.filters[size_t(i)]->active(); }
};

// Text, number and date are separate members of a condition row. The column's kind decides which
// one is read, so a call fills in just the one that matters.
WierszWarunku wierszDialogu(int kolumna, const char *op, const char *tekst = "", double liczba = 0, QDate data = {})
{
    WierszWarunku w;
    w.kolumna = kolumna;
    w.operacja = QString::fromUtf8(op);
    w.tekst = QString::fromUtf8(tekst);
    w.liczba = liczba;
    w.data = data;
    return w;
}

} // namespace

TEST(FiltrDialogu, OperatorsAndValueEditsByColumnKind)
{
    // Text columns offer no " <> ", and the operators keep their surrounding blanks except for
    // "nie jest pusty". The comparison is exact, so blanks and order both count.
    const QStringList tekst{q(" = "), q(" zawiera "), q(" nie zawiera "), q(" > "), q(" >= "), q(" < "), q(" <= "),
                            q("nie jest pusty")};
    const QStringList inne{q(" = "), q(" > "), q(" >= "), q(" < "), q(" <= "), q(" <> ")};
    struct Przypadek
    {
        TFieldType typ;
        QStringList operatory;
        RodzajWartosci rodzaj;
        int miejsca;
    } przypadki[] = {
        {TFieldType::ftWideString, tekst, RodzajWartosci::tekst, 4},
        {TFieldType::ftString, tekst, RodzajWartosci::tekst, 4},
        // fixed-length characters are not text columns here
        {TFieldType::ftFixedChar, inne, RodzajWartosci::tekst, 4},
        {TFieldType::ftInteger, inne, RodzajWartosci::liczba, 0},
        {TFieldType::ftLargeint, inne, RodzajWartosci::liczba, 0},
        {TFieldType::ftSmallint, inne, RodzajWartosci::liczba, 0},
        {TFieldType::ftFMTBcd, inne, RodzajWartosci::liczba, 4},
        {TFieldType::ftFloat, inne, RodzajWartosci::liczba, 4},
        {TFieldType::ftDate, inne, RodzajWartosci::data, 4},
        {TFieldType::ftTimeStamp, inne, RodzajWartosci::data, 4},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(int(p.typ));
        EXPECT_EQ(operatoryKolumny(p.typ), p.operatory);
        EXPECT_EQ(rodzajWartosci(p.typ), p.rodzaj);
        // Decimal places are compared for number columns alone; the 4 in the text and date cases
        // is only a filler.
        if (p.rodzaj == RodzajWartosci::liczba) {
            EXPECT_EQ(miejscaDziesietne(p.typ), p.miejsca);
        }
    }
}

TEST(FiltrDialogu, WhichRowsMakeAConditionAndWhatItSays)
{
    ListaDialoguFiltru l;
    FiltrDialogu d(l.f);
    struct Przypadek
    {
        WierszWarunku w;
        bool wazny;
        QString wartosc;
    } przypadki[] = {
        {wierszDialogu(-1, " = ", "abc"), false, {}},               // no column
        {wierszDialogu(0, "", "abc"), false, {}},                   // no operator
        {wierszDialogu(0, " zawiera ", "abc"), true, q("abc")},
        {wierszDialogu(0, " zawiera ", "   "), false, {}},          // blank value
        {wierszDialogu(0, " = ", ""), true, q("")},                 // a blank "=": empty or missing
        {wierszDialogu(0, "nie jest pusty", ""), true, q("")},
        {wierszDialogu(1, " > ", "", 100.5), true, q("100,5000")},  // the locale's number format
        {wierszDialogu(1, " > ", "", 1234567.25), true, q("1234567,2500")}, // no grouping
        {wierszDialogu(2, " >= ", "", 3), true, q("3")},
        {wierszDialogu(3, " < ", "", 0, QDate(2024, 3, 5)), true, q("05.03.2024")},
        {wierszDialogu(9, " = ", "x"), false, {}},                  // a column the list has not
    };
    // isValid() and getFiltr() have to agree: a refused row yields a filter without a column. An
    // amount is written with four decimals and an integer with none, so 100.5 becomes "100,5000"
    // and 3 stays "3".
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.w.operacja.toStdString() + "|" + p.w.tekst.toStdString());
        EXPECT_EQ(d.isValid(p.w), p.wazny);
        const dane::Tfiltr t = d.getFiltr(p.w);
        EXPECT_EQ(t.column.has_value(), p.wazny);
        if (p.wazny) {
            EXPECT_EQ(t.Value, p.wartosc);
            EXPECT_EQ(t.condition, p.w.operacja); // as listed, with its blanks
        }
    }
}

TEST(FiltrDialogu, TestBuildsOneGroupOfTheValidRowsJoinedAsChosen)
{
    ListaDialoguFiltru l;
    FiltrDialogu d(l.f);
    // With the predefined filters off, row 5 can take part. "abc" is in rows 1 and 2, and rows 1,
    // 3 and 5 are above 100.00, so AND leaves row 1 and OR leaves 1, 2, 3 and 5.
    d.predefiniowane = {false, false, false}; // every row shows
    d.wiersze[0] = wierszDialogu(0, " zawiera ", "abc");
    // Valid rows need not be adjacent: slots 0 and 2 are filled, slot 1 is empty, and the group
    // still gets exactly two conditions.
    d.wiersze[2] = wierszDialogu(1, " > ", "", 100);
    d.wiersze[5] = wierszDialogu(0, " zawiera ", "  "); // ignored
    d.lubOraz = false;
    d.test();
    ASSERT_EQ(l.f.softFilters.filters.size(), 1u);
    dane::TSimpleFilter *g = l.f.softFilters.filters[0].get();
    // softFilter() points at the group the manager owns, so the pointer is read again after each
    // test() instead of being kept.
    EXPECT_EQ(d.softFilter(), g);
    EXPECT_FALSE(g->booleanOr);
    EXPECT_TRUE(g->singleLine);
    ASSERT_EQ(g->filters.size(), 2u);
    for (const auto &b : g->filters)
        EXPECT_TRUE(b->active() && b->visible());
    EXPECT_EQ(l.lp(), (QList<int>{1})); // abc and above 100
    EXPECT_TRUE(d.tested);

    // tested again with OR: the first test's group is replaced
    d.lubOraz = true;
    d.test();
    ASSERT_EQ(l.f.softFilters.filters.size(), 1u);
    EXPECT_TRUE(l.f.softFilters.filters[0]->booleanOr);
    EXPECT_EQ(l.lp(), (QList<int>{1, 2, 3, 5}));

    // no valid row left: the dialog's group goes
    for (auto &w : d.wiersze)
        w.clear();
    // A test with nothing to apply must also remove the earlier group, otherwise the list would
    // stay filtered by conditions the dialog no longer shows.
    d.test();
    EXPECT_TRUE(l.f.softFilters.filters.empty());
    EXPECT_EQ(d.softFilter(), nullptr);
    EXPECT_EQ(l.lp(), (QList<int>{1, 2, 3, 4, 5}));
}

TEST(FiltrDialogu, BlankEqualsFindsEmptyAndMissingTexts)
{
    // No predefined filters here, so row 5 is not held back and the two blank conditions split the
    // five rows exactly: 3 and 4 against 1, 2 and 5.
    ListaDialoguFiltru l(false);
    FiltrDialogu d(l.f);
    d.wiersze[0] = wierszDialogu(0, " = ", "");
    d.test();
    EXPECT_EQ(l.lp(), (QList<int>{3, 4}));
    d.wiersze[0] = wierszDialogu(0, "nie jest pusty", "");
    d.test();
    EXPECT_EQ(l.lp(), (QList<int>{1, 2, 5}));
    // Row 1 has exactly this date and passes because the bound is inclusive. Row 3 has no date and
    // drops out.
    d.wiersze[0] = wierszDialogu(3, " >= ", "", 0, QDate(2024, 3, 5));
    d.test();
    EXPECT_EQ(l.lp(), (QList<int>{1, 2}));
}

TEST(FiltrDialogu, CancelUndoesTheTestAndTheBoxes)
{
    ListaDialoguFiltru l;
    // a group the user made earlier stays whatever the dialog does
    dane::Tfiltr t;
    t.column = l.f.columns()[2];
    t.condition = q("<>");
    t.Value = q("4");
    // Pushed before the dialog is built, so it is not the dialog's own. It removes row 4 and the
    // predefined "LP <> 5" removes row 5.
    l.f.pushSoftFilter(l.f.softFilters.newSimpleFilter(), t);
    EXPECT_EQ(l.lp(), (QList<int>{1, 2, 3}));

    FiltrDialogu d(l.f);
    EXPECT_EQ(d.predefiniowane, (std::vector<bool>{false, true, false}));
    // Turns the first filter on and the second off. Row 1 then goes by "LP <> 1", row 4 by the
    // user's group and row 5 by "LP <= 3", which leaves 2 and 3.
    d.predefiniowane = {true, false, false};
    d.wiersze[0] = wierszDialogu(2, " <= ", "", 3);
    d.test();
    EXPECT_EQ(l.lp(), (QList<int>{2, 3}));
    EXPECT_EQ(l.f.softFilters.filters.size(), 2u);
    // Taken after test(), which may call back too, so the later comparison sees just the callbacks
    // caused by cancelling.
    const int przed = l.poFiltrze;
    d.anuluj();
    EXPECT_GT(l.poFiltrze, przed); // the grid behind is told
    EXPECT_EQ(l.f.softFilters.filters.size(), 1u);
    EXPECT_FALSE(l.aktywny(0));
    EXPECT_TRUE(l.aktywny(1));
    EXPECT_EQ(l.lp(), (QList<int>{1, 2, 3}));
}

TEST(FiltrDialogu, ClearStartsAgainFromTheFiltersAsTheyAre)
{
    ListaDialoguFiltru l;
    FiltrDialogu d(l.f);
    // All three filters on leave rows 3 and 4, and neither name contains "abc", so the list is
    // empty.
    d.predefiniowane = {true, true, true};
    d.wiersze[0] = wierszDialogu(0, " zawiera ", "abc");
    d.test();
    EXPECT_EQ(l.lp(), (QList<int>{}));
    d.wyczysc();
    // as cancelling: the states of the opening, no group, empty rows
    EXPECT_EQ(d.predefiniowane, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(l.f.softFilters.filters.empty());
    for (const auto &w : d.wiersze)
        EXPECT_EQ(w.kolumna, -1);
    // the states now are what a later cancel goes back to
    d.predefiniowane = {false, false, false};
    // Applies the second filter as off, so the cancel below has something to restore.
    d.test();
    EXPECT_FALSE(l.aktywny(1));
    d.anuluj();
    EXPECT_TRUE(l.aktywny(1));
}

TEST(FiltrDialogu, ADigitSwitchesItsPredefinedFilterOn)
{
    ListaDialoguFiltru l;
    FiltrDialogu d(l.f);
    // Digits count from 1. One outside the list returns false and must not run a test, which the
    // check of tested confirms.
    EXPECT_FALSE(d.cyfra(0));
    EXPECT_FALSE(d.cyfra(4)); // only three
    EXPECT_FALSE(d.tested);
    // Digit 3 adds "LP <> 2" to the filter that was already on, so rows 2 and 5 are missing.
    EXPECT_TRUE(d.cyfra(3));
    EXPECT_TRUE(l.aktywny(2));
    EXPECT_TRUE(l.aktywny(1));
    EXPECT_EQ(l.lp(), (QList<int>{1, 3, 4}));

    ListaDialoguFiltru bez(false);
    FiltrDialogu e(bez.f);
    EXPECT_FALSE(e.cyfra(1));
}

TEST(FiltrDialogu, AppliedGroupStaysAnOrdinarySoftGroup)
{
    ListaDialoguFiltru l;
    {
        // The inner block destroys the dialog before the checks, which shows that the group
        // outlives the dialog that made it.
        FiltrDialogu d(l.f);
        d.wiersze[0] = wierszDialogu(0, " zawiera ", "x");
        d.test();
    }
    ASSERT_EQ(l.f.softFilters.filters.size(), 1u);
    EXPECT_TRUE(l.f.isUserFilter());
    EXPECT_EQ(l.lp(), (QList<int>{2}));
    // a second dialog starts empty and leaves the first one's group alone
    FiltrDialogu d2(l.f);
    // This condition matches every row, so it changes the number of groups but not the list.
    // Cancelling must take away this group and no other.
    d2.wiersze[0] = wierszDialogu(2, " > ", "", 0);
    d2.test();
    EXPECT_EQ(l.f.softFilters.filters.size(), 2u);
    d2.anuluj();
    EXPECT_EQ(l.f.softFilters.filters.size(), 1u);
    EXPECT_EQ(l.lp(), (QList<int>{2}));
}
