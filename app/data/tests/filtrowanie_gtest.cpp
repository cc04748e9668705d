/*
 * Checks how filter conditions and quick-search terms become expression text and Polish
 * descriptions, and how that text then filters a dataset. The early tests compare strings exactly,
 * spaces and brackets included, so a change of spacing in the builders shows up here. The middle
 * ones use TFiltrowanie with no dataset attached, looking at how its kinds of filter are joined,
 * named and switched off. The last two attach it to a small in-memory table, where each change to
 * a filter refilters at once and the surviving rows are counted or listed.
 */
#include "filtrowanie.h"

#include <gtest/gtest.h>

using vimo::dane::KolumnaFiltru;
using vimo::dane::TBasicFiltr;
using vimo::dane::TFieldType;
using vimo::dane::TFiltrowanie;
using vimo::dane::TSimpleFilter;
using vimo::dane::Tfiltr;

using namespace vimo;
using namespace vimo::dane;
using db::Value;

namespace {

// The spaces around the caption are deliberate: the expected descriptions start with "Nazwa", so
// they only match if the caption is trimmed.
const KolumnaFiltru kNazwa{QStringLiteral("NAZWA"), QStringLiteral(" Nazwa "), TFieldType::ftWideString, 0};
const KolumnaFiltru kKwota{QStringLiteral("KWOTA"), QStringLiteral("Kwota"), TFieldType::ftFMTBcd, 0};
const KolumnaFiltru kData{QStringLiteral("DATA"), QStringLiteral("Data"), TFieldType::ftDate, 0};
const KolumnaFiltru kLp{QStringLiteral("LP"), QStringLiteral("Lp"), TFieldType::ftInteger, 0};

// Fills in only the column, the condition and the value. The ready-made expression and description
// stay unset, so the filter has to build both itself.
Tfiltr warunek(const KolumnaFiltru &k, const char *c, const char *v)
{
    Tfiltr t;
    t.column = k;
    t.condition = QString::fromUtf8(c);
    t.Value = QString::fromUtf8(v);
    return t;
}

// A list of four contractors, as a grid of the newer kind would hold them.
struct Lista
{
    // Declared before f, which is given a pointer to it. Members are destroyed in reverse order,
    // so the dataset outlives the filter object that refers to it.
    dane::ClientDataSet ds;
    TFiltrowanie f;
    int przewiniecia = 0;

    Lista()
    {
        // Amounts are an integer and a scale: {1250, 2} is 12.50, {-500, 2} is -5.00 and {20000,
        // 2} is 200.00. Abacki has no date and the fourth row has nothing but its LP, which gives
        // the null cases something to hit.
        ds.load({{"NAZWA", TFieldType::ftWideString, 60, 0, {}, false},
                 {"KWOTA", TFieldType::ftFMTBcd, 0, 2, {}, false},
                 {"DATA", TFieldType::ftDate, 0, 0, {}, false},
                 {"LP", TFieldType::ftInteger, 0, 0, {}, false}},
                {{"Kowalski", db::ScaledInt{1250, 2}, db::Date{2023, 2, 1}, 1},
                 {"O'Brien", db::ScaledInt{-500, 2}, db::Date{2023, 3, 1}, 2},
                 {"Abacki", db::ScaledInt{20000, 2}, db::Null{}, 3},
                 {db::Null{}, db::Null{}, db::Null{}, 4}});
        // The handler captures this, so a Lista must stay where it was built; a copy's dataset
        // would count into the original.
        ds.afterScroll = [this](dane::ClientDataSet &) { ++przewiniecia; };
        f.setColumns({kNazwa, kKwota, kData, kLp});
        f.setDataset(&ds);
    }

    // Lists the names that pass the current filter, in row order. Rows are read by index rather
    // than by moving the cursor, so calling this does not disturb the scroll count. A null name
    // comes out as an empty string.
    QStringList nazwy()
    {
        QStringList n;
        for (int i = 0; i < ds.recordCount(); ++i)
            n << QString::fromStdString(ds.row(i)[0].toString());
        return n;
    }
};

} // namespace

TEST(TBasicFiltr, ConditionTemplates)
{
    struct Case { KolumnaFiltru k; const char *c; const char *v; const char *wyr; const char *opis; };
    // Text is compared in lower case with quotes doubled: O'B becomes 'o''b'. For text "=" means
    // "begins with", so Kow gives 'kow%', while a blank value asks for blank or null. Numbers and
    // dates get an added not-null test. A value that does not parse as the column's type, or a
    // condition the type does not support, gives an empty expression, yet the description is still
    // made from the raw input.
    const Case cases[] = {
        {kNazwa, "zawiera", "AbC", "(lower(NAZWA) like '%abc%' )", "Nazwa zawiera 'AbC'"},
        {kNazwa, " nie zawiera ", "x", "(not (lower(NAZWA) like '%x%' ))", "Nazwa nie zawiera 'x'"},
        {kNazwa, "=", "Kow", "(lower(NAZWA) like 'kow%' )", "Nazwa = 'Kow'"},
        {kNazwa, ">=", "O'B", "(lower(NAZWA) >= 'o''b' )", "Nazwa >= 'O'B'"},
        {kNazwa, "=", "  ", "((trim(NAZWA) = '' ) or (NAZWA is null))", "Nazwa = '  '"},
        {kNazwa, "nie jest pusty", "", " (not ((trim(NAZWA) = '' ) or (NAZWA is null)))", "Nazwa nie jest pusty"},
        {kNazwa, "<", "", "(lower(NAZWA) < '' )", "Nazwa < ''"},
        {kNazwa, "<>", "a", "", "Nazwa <> 'a'"},
        {kKwota, ">", "100", "((KWOTA > 100 ) and (not (KWOTA is null)))", "Kwota > 100"},
        {kKwota, "=", "12,5", "((KWOTA = 12,5 ) and (not (KWOTA is null)))", "Kwota = 12,5"},
        {kKwota, "=", "1) or (1=1", "", "Kwota = 1) or (1=1"},
        {kKwota, "zawiera", "1", "", "Kwota zawiera 1"},
        {kData, "<=", "01.02.2023", "((DATA <= '01.02.2023' ) and (not (DATA is null)))", "Data <= 01.02.2023"},
        {kData, "=", "x' or 'a'='a", "", "Data = x' or 'a'='a"},
        {kLp, "<>", "3", "((LP <> 3 ) and (not (LP is null)))", "Lp <> 3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wyr);
        // The filter has no owner here, so setting it and reading both texts must work with a null
        // one.
        TBasicFiltr b(nullptr);
        b.setFiltr(warunek(c.k, c.c, c.v));
        EXPECT_EQ(b.filterExpression(), QString::fromUtf8(c.wyr));
        EXPECT_EQ(b.filterDescripction(), QString::fromUtf8(c.opis));
    }
    // without a column the expression and its name are kept as given
    TBasicFiltr gotowy(nullptr);
    Tfiltr t;
    t.FfilterExpression = QStringLiteral("kwota > 0");
    // The carriage return has to come out as a space, which keeps the description on one line.
    t.FfilterDescripction = QStringLiteral("Dodatnie\rkwoty");
    gotowy.setFiltr(t);
    EXPECT_EQ(gotowy.filterExpression(), QStringLiteral("kwota > 0"));
    EXPECT_EQ(gotowy.filterDescripction(), QStringLiteral("Dodatnie kwoty"));
}

TEST(TSimpleFilter, OrAndGroups)
{
    TFiltrowanie f;
    TSimpleFilter *g = f.softFilters.newSimpleFilter();
    f.pushSoftFilter(g, warunek(kNazwa, "zawiera", "a"))->setVisible(true);
    f.pushSoftFilter(g, warunek(kKwota, ">", "100"))->setVisible(true);
    // A new group joins its members with "or" by default. The two spaces after "or" and "lub" are
    // part of the expected text; "and" and "i" are followed by one.
    EXPECT_EQ(g->filterExpression(),
              QStringLiteral("((lower(NAZWA) like '%a%' ) or  ((KWOTA > 100 ) and (not (KWOTA is null))))"));
    EXPECT_EQ(g->filterDescription(), QStringLiteral("Nazwa zawiera 'a' lub  Kwota > 100"));
    g->booleanOr = false;
    EXPECT_EQ(g->filterExpression(),
              QStringLiteral("((lower(NAZWA) like '%a%' ) and ((KWOTA > 100 ) and (not (KWOTA is null))))"));
    EXPECT_EQ(g->filterDescription(), QStringLiteral("Nazwa zawiera 'a' i Kwota > 100"));
    // inactive or empty members are skipped; a group with none gives nothing
    g->filters[0]->setActive(false);
    // With one member left the joining word goes too, but the group's own brackets stay.
    EXPECT_EQ(g->filterExpression(), QStringLiteral("(((KWOTA > 100 ) and (not (KWOTA is null))))"));
    g->filters[1]->setActive(false);
    // The result must be empty text rather than "()", so that the collection above can leave the
    // group out as well.
    EXPECT_TRUE(g->filterExpression().isEmpty());
    EXPECT_TRUE(f.softFilters.filterExpression().isEmpty());
}

TEST(TBrowseFilter, QuickSearchTerms)
{
    TFiltrowanie f;
    f.setColumns({kNazwa, kKwota, kData, kLp});
    struct Case { const char *t; bool contains; bool kolumna; const char *wyr; const char *opis; };
    // A term is tried on each column whose type can hold it, and the hits are joined with "or". So
    // "12" searches NAZWA, KWOTA and LP, "12,5" leaves out the integer LP, and "01.02.2023" adds
    // DATA. If no column can take the term, the result is " 1=2 ", which matches no row; a blank
    // term gives no expression at all.
    const Case cases[] = {
        {"abc", true, false, "(( (lower(NAZWA) like '%abc%') ))", "Tabela zawiera : \"abc\""},
        {"12,5", true, false, "(( (lower(NAZWA) like '%12,5%') ) or ( (KWOTA = 12,5) ))",
         "Tabela zawiera : \"12,5\""},
        {"O'Brien", true, false, "(( (lower(NAZWA) like '%o''brien%') ))", "Tabela zawiera : \"O''Brien\""},
        {"12", true, false,
         "(( (lower(NAZWA) like '%12%') ) or ( (KWOTA = 12) ) or ( (LP = 12) ))", "Tabela zawiera : \"12\""},
        {"01.02.2023", true, false, "(( (lower(NAZWA) like '%01.02.2023%') ) or ( DATA='01.02.2023'  ))",
         "Tabela zawiera : \"01.02.2023\""},
        {" abc ", false, false, "(not (( (lower(NAZWA) like '%abc%') )))", "Tabela nie zawiera : \"abc\""},
        {"xyz", true, true, " 1=2 ", ""},
        {"7", true, true, "(( (KWOTA = 7) ))", "Kolumna zawiera : \"7\""},
        {"   ", true, false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.t);
        dane::TBrowseFilter b(&f);
        // Choosing a column narrows the search to it and changes the description from "Tabela" to
        // "Kolumna".
        if (c.kolumna)
            b.setColumn(kKwota);
        b.setContains(c.contains);
        b.setText(QString::fromUtf8(c.t));
        EXPECT_EQ(b.filterExpression(), QString::fromUtf8(c.wyr));
        EXPECT_EQ(b.filterDescription(), QString::fromUtf8(c.opis));
    }
    // a grid without text columns cannot take letters
    TFiltrowanie liczby;
    liczby.setColumns({kKwota, kLp});
    liczby.setBrowseNoWaitFilter(QStringLiteral("xyz"));
    // An always-false condition makes the grid empty. An empty expression would mean no filter and
    // would show every row.
    EXPECT_EQ(liczby.filterExpression(), QStringLiteral("( 1=2 )"));
    // a column tagged 1 is skipped
    TFiltrowanie tag;
    tag.setColumns({{QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), TFieldType::ftWideString, 1}, kLp});
    tag.setBrowseNoWaitFilter(QStringLiteral("5"));
    EXPECT_EQ(tag.browseFiltersExpression(), QStringLiteral("(( (LP = 5) ))"));
}

TEST(TFiltrowanie, FourKindsInOrderAndTexts)
{
    TFiltrowanie f;
    f.setColumns({kNazwa, kKwota});
    QStringList kolejnosc;
    // The two handlers record each filtering run, so every push should add one "przed" and one
    // "po", even with no dataset attached.
    f.setBeforeFiltr([&](TFiltrowanie &) { kolejnosc << QStringLiteral("przed"); });
    f.setAfterFiltr([&](TFiltrowanie &) { kolejnosc << QStringLiteral("po"); });

    // A leading "#" makes a hard filter's name appear in the texts, without the sign itself.
    // "ukryty" has none, so it filters but is not listed.
    f.pushHardFilter(QStringLiteral("LP > 0"), QStringLiteral("#Bez zerowych"), false);
    f.pushHardFilter(QStringLiteral("LP < 100"), QStringLiteral("ukryty"), false);
    EXPECT_EQ(kolejnosc, (QStringList{QStringLiteral("przed"), QStringLiteral("po"), QStringLiteral("przed"),
                                      QStringLiteral("po")}));
    TBasicFiltr *d = f.pushPreDefinedFilter(QStringLiteral("kwota > 0"), QStringLiteral("Dodatnie"), true);
    EXPECT_EQ(f.preDefinedFilters.filterExpression(), QStringLiteral("(kwota > 0)"));
    TSimpleFilter *g = f.softFilters.newSimpleFilter();
    f.pushSoftFilter(g, warunek(kNazwa, "zawiera", "a"))->setVisible(true);
    f.setBrowseNoWaitFilter(QStringLiteral("abc"));

    // The order is hard, predefined, soft, then quick search, each kind in its own brackets and
    // joined with "and". The two hard filters are joined with "or" inside theirs.
    EXPECT_EQ(f.filterExpression(),
              QStringLiteral("(LP > 0 or  LP < 100) and (kwota > 0) and (((lower(NAZWA) like '%a%' ))) and "
                             "((( (lower(NAZWA) like '%abc%') )))"));
    // The quick search comes first and unnumbered; the numbering runs over the other visible
    // filters and skips the hidden one.
    EXPECT_EQ(f.astext(true), (QStringList{QStringLiteral("Tabela zawiera : \"abc\""),
                                           QStringLiteral("Filtr 1: Bez zerowych"), QStringLiteral("Filtr 2: Dodatnie"),
                                           QStringLiteral("Filtr 3: Nazwa zawiera 'a'")}));
    EXPECT_EQ(f.astext(false).size(), 3);

    // a switched-off predefined filter leaves both the expression and the texts
    d->saveActive();
    d->setActive(false);
    EXPECT_FALSE(f.filterExpression().contains(QStringLiteral("kwota > 0")));
    EXPECT_EQ(f.astext(false).size(), 2);
    // Restoring brings back the state stored by saveActive, so that call has to come before the
    // filter is switched off.
    EXPECT_TRUE(d->restoreActive());
    EXPECT_TRUE(f.filterExpression().contains(QStringLiteral("kwota > 0")));

    EXPECT_EQ(f.findPreDefinedFilterByName(QStringLiteral("Dodatnie")), d);
    // Lookup by name is case-sensitive.
    EXPECT_EQ(f.findPreDefinedFilterByName(QStringLiteral("dodatnie")), nullptr);
    EXPECT_EQ(f.deleteHardFilterByName(QStringLiteral("nie ma")), 0);
    EXPECT_EQ(f.deleteHardFilterByName(QStringLiteral("ukryty")), 1);
    EXPECT_TRUE(f.filterExpression().startsWith(QStringLiteral("(LP > 0) and")));

    // an update holds the filtering back until it is asked for
    f.beginUpdate();
    // Outside an update, setActive changes the expression at once, as above. Inside one,
    // filterExpression keeps returning the text of the last run.
    const QString przed = f.filterExpression();
    d->setActive(false);
    EXPECT_EQ(f.filterExpression(), przed);
    f.endUpdate();
    f.applyFilteres();
    EXPECT_NE(f.filterExpression(), przed);
}

TEST(TFiltrowanie, QuickFilterBoxes)
{
    TFiltrowanie f;
    f.setColumns({kNazwa});
    ASSERT_EQ(f.browseFilters().size(), 1u);
    f.setBrowseNoWaitFilter(QStringLiteral("ab"));
    // a filled box gets an empty one after it, and its close button
    ASSERT_EQ(f.browseFilters().size(), 2u);
    EXPECT_TRUE(f.browseFilters()[0]->closeOptionVisible);
    EXPECT_FALSE(f.browseFilters()[1]->closeOptionVisible);
    f.browseFilters()[1]->setText(QStringLiteral("cd"));
    EXPECT_EQ(f.filterExpression(),
              QStringLiteral("((( (lower(NAZWA) like '%ab%') )) and (( (lower(NAZWA) like '%cd%') )))"));
    // Numbers start at 1, so the empty box just added at index 2 is number 3.
    EXPECT_EQ(f.browseFilters()[2]->number, 3);
    EXPECT_TRUE(f.isUserFilter());
    f.browseFilters()[0]->close();
    EXPECT_EQ(f.filterExpression(), QStringLiteral("((( (lower(NAZWA) like '%cd%') )))"));
    // Right after a close, number is not simply the index plus one, so do not work one out from
    // the other.
    EXPECT_EQ(f.browseFilters()[1]->number, 1);
    f.prepareBrowseFilters();
    EXPECT_EQ(f.browseFilters().size(), 2u);
    // the chosen column goes to every box
    f.setColumn(kNazwa);
    EXPECT_EQ(f.browseFilters()[0]->filterDescription(), QStringLiteral("Kolumna zawiera : \"cd\""));
    f.clearBrowseFilters();
    EXPECT_TRUE(f.filterExpression().isEmpty());
    // Clearing leaves one empty box, the same state as after setColumns.
    EXPECT_EQ(f.browseFilters().size(), 1u);
    EXPECT_TRUE(f.isEmptyUserFilteres());
}

TEST(TFiltrowanie, FiltersTheDatasetKeepingTheRow)
{
    Lista l;
    l.ds.first();
    l.ds.next(); // O'Brien
    // Moving to the second row may have been counted, so the counter restarts to measure the
    // filtering alone.
    l.przewiniecia = 0;
    l.f.setBrowseNoWaitFilter(QStringLiteral("O'Brien"));
    EXPECT_EQ(l.nazwy(), QStringList{QStringLiteral("O'Brien")});
    EXPECT_EQ(l.przewiniecia, 1); // once per filtering, not per move
    EXPECT_EQ(QString::fromStdString(l.ds.fieldByName("NAZWA").value().toString()), QStringLiteral("O'Brien"));
    EXPECT_TRUE(l.f.filterTime().count() >= 0);

    // Setting the term replaces the previous one. It is found through the amount 12.50, as no name
    // contains "12,5".
    l.f.setBrowseNoWaitFilter(QStringLiteral("12,5"));
    EXPECT_EQ(l.nazwy(), QStringList{QStringLiteral("Kowalski")});
    l.f.setBrowseNoWaitFilter(QStringLiteral("k"));
    EXPECT_EQ(l.nazwy(), (QStringList{QStringLiteral("Kowalski"), QStringLiteral("Abacki")}));

    // "=" with a few letters: begins with, any case; empty: blank and null
    l.f.clearBrowseFilters();
    TSimpleFilter *g = l.f.softFilters.newSimpleFilter();
    TBasicFiltr *b = l.f.pushSoftFilter(g, warunek(kNazwa, "=", "kOW"));
    EXPECT_EQ(l.nazwy(), QStringList{QStringLiteral("Kowalski")});
    b->setFiltr(warunek(kNazwa, "=", ""));
    // One row with a null name, not an empty result: the expected list holds a single empty
    // string.
    EXPECT_EQ(l.nazwy(), QStringList{QString()});
    // Kowalski's date is the bound itself and is kept; the two rows with null dates drop out.
    b->setFiltr(warunek(kData, ">=", "01.02.2023"));
    EXPECT_EQ(l.nazwy(), (QStringList{QStringLiteral("Kowalski"), QStringLiteral("O'Brien")}));
    l.f.popSoftFilter();
    EXPECT_EQ(l.ds.recordCount(), 4);
    // When no filter is left, the dataset's filtering is switched off altogether.
    EXPECT_FALSE(l.ds.filtered());

    // user filters give way to the hard ones alone, and later changes filter again
    l.f.pushHardFilter(QStringLiteral("LP <= 3"), QStringLiteral("#do trzech"), true);
    l.f.pushPreDefinedFilter(QStringLiteral("KWOTA > 0"), QStringLiteral("Dodatnie"), true);
    l.f.setBrowseNoWaitFilter(QStringLiteral("a"));
    // LP <= 3 leaves three rows, KWOTA > 0 drops O'Brien with -5.00, and both remaining names
    // contain "a".
    EXPECT_EQ(l.ds.recordCount(), 2);
    l.f.clearUserFilters();
    EXPECT_TRUE(l.f.isEmptyUserFilteres());
    // O'Brien is back, so predefined filters count as user filters and are cleared with them; only
    // the hard one still applies.
    EXPECT_EQ(l.ds.recordCount(), 3);
    l.f.setBrowseNoWaitFilter(QStringLiteral("abac"));
    EXPECT_EQ(l.nazwy(), QStringList{QStringLiteral("Abacki")});
    l.f.clearAllFilters();
    EXPECT_EQ(l.ds.recordCount(), 4);
}

TEST(TFiltrowanie, BadExpressionReachesTheCaller)
{
    Lista l;
    l.ds.first();
    l.przewiniecia = 0;
    // NIEMA is not a column of the dataset, so the error arises when the filter is applied during
    // the push and must pass through to the caller.
    EXPECT_THROW(l.f.pushHardFilter(QStringLiteral("NIEMA = 1"), QStringLiteral("zły"), false), dane::DataSetError);
    // the after-scroll handler is back and was told once
    EXPECT_TRUE(static_cast<bool>(l.ds.afterScroll));
    EXPECT_EQ(l.przewiniecia, 1);
    // The filter object stays usable after the exception: a hard filter can still be deleted, and
    // all four rows are then visible.
    EXPECT_EQ(l.f.deleteHardFilter(0), 0);
    EXPECT_EQ(l.ds.recordCount(), 4);
}
