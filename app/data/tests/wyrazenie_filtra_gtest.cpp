#include "wyrazenie_filtra.h"

#include <gtest/gtest.h>

#include <ctime>

using vimo::dane::DataSetError;
using vimo::dane::TFieldType;
using vimo::dane::TFilterOptions;
using vimo::dane::czytajCzasFiltra;
using vimo::dane::czytajDateCzasFiltra;
using vimo::dane::czytajDateFiltra;
using vimo::dane::kompilujFiltr;

using namespace vimo;
using namespace vimo::dane;
using db::Value;

namespace {

std::vector<dane::TFieldDef> polaFiltra()
{
    return {
        {"NAZWA", TFieldType::ftWideString, 60, 0, {}, false},
        {"KWOTA", TFieldType::ftFMTBcd, 0, 2, {}, false},
        {"LP", TFieldType::ftInteger, 0, 0, {}, false},
        {"DATA", TFieldType::ftDate, 0, 0, {}, false},
        {"KIEDY", TFieldType::ftTimeStamp, 0, 0, {}, false},
        {"GODZ", TFieldType::ftTime, 0, 0, {}, false},
        {"KOD", TFieldType::ftFixedChar, 5, 0, {}, false},
        {"KURS", TFieldType::ftFloat, 0, 0, {}, false},
        {"ZD_NR", TFieldType::ftFixedChar, 1, 0, {}, false},
        {"UKRYTA", TFieldType::ftFixedChar, 1, 0, {}, false},
    };
}

std::vector<Value> wiersz(Value nazwa, Value kwota, Value lp = db::Null{}, Value data = db::Null{},
                          Value kiedy = db::Null{}, Value godz = db::Null{}, Value kod = db::Null{},
                          Value kurs = db::Null{}, Value zd = db::Null{}, Value ukryta = db::Null{})
{
    return {nazwa, kwota, lp, data, kiedy, godz, kod, kurs, zd, ukryta};
}

Value kw(int64_t setne) { return db::ScaledInt{setne, 2}; }

bool spelnia(const char *wyr, const std::vector<Value> &w, TFilterOptions o = {})
{
    return kompilujFiltr(QString::fromUtf8(wyr), polaFiltra(), o)->spelnia(w);
}

} // namespace

TEST(WyrazenieFiltra, ExpressionsOverRows)
{
    const auto kowalski = wiersz("Kowalski Jan", kw(1250), 7, db::Date{2023, 2, 1},
                                 db::Timestamp{{2023, 2, 1}, {10, 30, 0, 0}}, db::Time{8, 15, 0, 0}, "AB   ",
                                 1.5, "*", "N");
    const auto obrien = wiersz("O'Brien Ltd", kw(-10001), 100, db::Date{2022, 12, 31});
    const auto pusty = wiersz("   ", kw(0), 0);
    const auto nulle = wiersz(db::Null{}, db::Null{});
    const auto zolw = wiersz("ŻÓŁW Łódź", kw(10000), 1);

    struct Case { const char *wyr; const std::vector<Value> *w; bool ok; };
    const Case cases[] = {
        // the condition templates of the newer grid's filter dialog
        {"(lower(NAZWA) like '%jan%' )", &kowalski, true},
        {"(lower(NAZWA) like '%jan%' )", &obrien, false},
        {"(not (lower(NAZWA) like '%jan%' ))", &obrien, true},
        {"(lower(NAZWA) like 'kow%' )", &kowalski, true},
        {"(lower(NAZWA) like 'jan%' )", &kowalski, false},
        {"(lower(NAZWA) > 'k' )", &kowalski, true},
        {"(lower(NAZWA) <= 'k' )", &kowalski, false},
        {"(lower(NAZWA) >= 'o''brien ltd' )", &obrien, true},
        {"((trim(NAZWA) = '' ) or (NAZWA is null))", &pusty, true},
        {"((trim(NAZWA) = '' ) or (NAZWA is null))", &nulle, true},
        {"((trim(NAZWA) = '' ) or (NAZWA is null))", &kowalski, false},
        {" (not ((trim(NAZWA) = '' ) or (NAZWA is null)))", &kowalski, true},
        {" (not ((trim(NAZWA) = '' ) or (NAZWA is null)))", &pusty, false},
        {"(lower(NAZWA) > '' )", &kowalski, true},
        {"((KWOTA = 12,5 ) and (not (KWOTA is null)))", &kowalski, true},
        {"((KWOTA = 12.50 ) and (not (KWOTA is null)))", &kowalski, true},
        {"((KWOTA <> 12,5 ) and (not (KWOTA is null)))", &kowalski, false},
        {"((KWOTA < -100 ) and (not (KWOTA is null)))", &obrien, true},
        {"((KWOTA >= -100 ) and (not (KWOTA is null)))", &obrien, false},
        {"((KWOTA > 0 ) and (not (KWOTA is null)))", &nulle, false},
        {"((DATA = '01.02.2023' ) and (not (DATA is null)))", &kowalski, true},
        {"((DATA < '01.02.2023' ) and (not (DATA is null)))", &obrien, true},
        {"((DATA > '2023-01-31' ) and (not (DATA is null)))", &kowalski, true},
        {"((KIEDY >= '01.02.2023' ) and (not (KIEDY is null)))", &kowalski, true},
        {"KIEDY = '01.02.2023 10:30:00'", &kowalski, true},
        {"GODZ < '08:16:00'", &kowalski, true},
        // the quick search's terms
        {"(( (lower(NAZWA) like '%o''brien%') ))", &obrien, true},
        {"(( (lower(NAZWA) like '%abc%') ) or ( (KWOTA = 12,5) ))", &kowalski, true},
        {"( (LP = 7) )", &kowalski, true},
        {"( DATA='01.02.2023'  )", &kowalski, true},
        {"(DATA =  '1.2.2023')", &kowalski, true},
        {"(lower(NAZWA) like '%łódź%')", &zolw, true},
        {"(lower(NAZWA) like '%żółw%')", &zolw, true},
        {"(KURS = 1,5)", &kowalski, true},
        {" 1=2 ", &kowalski, false},
        {"(1=2)", &kowalski, false},
        // the older builder's conditions
        {"(upper(NAZWA) like '%JAN%') OR (upper(NAZWA) = 'JAN')", &kowalski, true},
        {"(upper(NAZWA) like 'ŻÓŁ%')", &zolw, true},
        {"(upper(trimright(KOD)) = 'AB')", &kowalski, true},
        {"(upper(KOD) = 'AB')", &kowalski, false},
        {"NAZWA is NULL or trim(NAZWA)=''", &pusty, true},
        {"LP>5", &kowalski, true},
        {"LP<>7", &kowalski, false},
        {"(KWOTA>99,9999) AND (KWOTA<100,0001)", &zolw, true},
        {"( not ((KWOTA>99,9999) AND (KWOTA<100,0001)))", &zolw, false},
        {"DATA>='01.02.2023'", &kowalski, true},
        {"not (LP>5)", &kowalski, false},
        {"(LP = 1) or (LP = 7)", &kowalski, true},
        {"NAZWA = 'Kow*'", &kowalski, true},
        {"NAZWA = 'Jan*'", &kowalski, false},
        {"NAZWA >= 'Kowalski*'", &kowalski, true},
        {"NAZWA > 'KowЯ*'", &kowalski, false},
        {"NAZWA <= 'KowЯ*'", &kowalski, true},
        {"trim(ZD_NR)='*'", &kowalski, true},
        {"trim(ZD_NR)='*'", &obrien, false},
        {"ukryta like '%N%'", &kowalski, true},
        {"kwota > 0", &kowalski, true},
        // NULL: no comparison holds, nor its negation
        {"NAZWA = 'x'", &nulle, false},
        {"not (NAZWA = 'x')", &nulle, true},
        {"NAZWA <> 'x'", &nulle, false},
        {"lower(NAZWA) like '%'", &nulle, false},
        {"trim(NAZWA) = ''", &nulle, false},
        {"NAZWA is not null", &nulle, false},
        {"NAZWA is not null", &kowalski, true},
        // letter case: by default exact
        {"NAZWA = 'kowalski jan'", &kowalski, false},
        {"NAZWA like 'kow%'", &kowalski, false},
        {"LOWER(nazwa) LIKE 'kow%' AND NOT (lp IS NULL)", &kowalski, true},
        // a literal on the left
        {"5 < LP", &kowalski, true},
        {"'Kowalski Jan' = NAZWA", &kowalski, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wyr);
        EXPECT_EQ(spelnia(c.wyr, *c.w), c.ok);
    }
}

TEST(WyrazenieFiltra, DecimalsCompareExactly)
{
    // 0,1 + 0,2 style neighbours must not pass through binary floating point
    EXPECT_TRUE(spelnia("KWOTA = 0,3", wiersz("a", db::ScaledInt{30, 2})));
    EXPECT_TRUE(spelnia("KWOTA = 0,3", wiersz("a", db::ScaledInt{3000, 4})));
    EXPECT_FALSE(spelnia("KWOTA = 0,3", wiersz("a", db::ScaledInt{3001, 4})));
    EXPECT_TRUE(spelnia("KWOTA > 999999999999,99", wiersz("a", db::ScaledInt{100000000000000, 2})));
    EXPECT_TRUE(spelnia("KWOTA = 12,5", wiersz("a", Value(Money::fromRaw(125000)))));
    // the older builder's amount "= 100" as a window of one ten-thousandth each side
    const char *rowne100 = "(KWOTA>99,9999) AND (KWOTA<100,0001)";
    EXPECT_TRUE(spelnia(rowne100, wiersz("a", kw(10000))));
    EXPECT_FALSE(spelnia(rowne100, wiersz("a", kw(10001))));
    EXPECT_TRUE(spelnia("KWOTA = '12,5'", wiersz("a", kw(1250))));
}

TEST(WyrazenieFiltra, Options)
{
    const auto w = wiersz("Kowalski Jan", kw(0), db::Null{}, db::Null{}, db::Null{}, db::Null{}, "ab*");
    TFilterOptions bezWielkosci;
    bezWielkosci.caseInsensitive = true;
    TFilterOptions bezGwiazdki;
    bezGwiazdki.noPartialCompare = true;

    struct Case { const char *wyr; TFilterOptions o; bool ok; };
    const Case cases[] = {
        {"NAZWA = 'kowalski jan'", bezWielkosci, true},
        {"NAZWA like '%JAN'", bezWielkosci, true},
        {"NAZWA = 'kow*'", bezWielkosci, true},
        {"NAZWA = 'kow*'", {}, false},
        {"NAZWA = 'Kow*'", bezGwiazdki, false},
        {"KOD = 'ab*'", bezGwiazdki, true},
        {"upper(NAZWA) = 'kowalski jan'", bezWielkosci, true},
        {"NAZWA like 'kow%'", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wyr);
        EXPECT_EQ(spelnia(c.wyr, w, c.o), c.ok);
    }
}

TEST(WyrazenieFiltra, ContainsAcrossTheTextsShapes)
{
    // "%x%" with x of plain ASCII is searched byte by byte, decoding only
    // the characters outside ASCII; any other pattern character by
    // character: both must give the same answers.
    struct Case { const char *wyr; const char *nazwa; bool ok; };
    const Case cases[] = {
        {"lower(NAZWA) like '%kow%'", "Kowalski", true},        // at the start
        {"lower(NAZWA) like '%jan%'", "Kowalski Jan", true},    // at the very end
        {"lower(NAZWA) like '%jana%'", "Kowalski Jan", false},  // runs past the end
        {"lower(NAZWA) like '%aab%'", "xaaab", true},           // a false start just before
        {"lower(NAZWA) like '%abab%'", "abaabab", true},
        {"lower(NAZWA) like '%x%'", "", false},
        {"lower(NAZWA) like '%ab%'", "a", false},
        {"NAZWA like '%jan%'", "Kowalski Jan", false},          // letter case kept
        {"upper(NAZWA) like '%JAN%'", "kowalski jan", true},
        {"lower(NAZWA) like '%kontrahent nr 4321%'", "Kontrahent nr 4321", true},
        {"lower(NAZWA) like '%kontrahent nr 4321%'", "Kontrahent nr 432", false},
        // a letter outside ASCII that changes case into one inside it
        // (the Kelvin sign lowers to "k")
        {"lower(NAZWA) like '%kelvin%'", "\u212Aelvin", true},
        {"lower(NAZWA) like '%kraków%'", "KRAKÓW 1", true},
        {"lower(NAZWA) like '%ow 1%'", "KRAKÓW 1", false},
        // a pattern of plain ASCII over text that is not: found before,
        // after and between letters outside it, never inside one
        {"lower(NAZWA) like '%towar%'", "Sprzedaż towarów", true},
        {"lower(NAZWA) like '%sprzeda%'", "SPRZEDAŻ", true},
        {"lower(NAZWA) like '%w 1%'", "KRAKÓW 1", true},
        {"lower(NAZWA) like '%aab%'", "ąaaab", true},           // a false start after a letter outside
        {"lower(NAZWA) like '%za%'", "żaba", false},           // "ż" is no "z"
        {"lower(NAZWA) like '%ba%'", "żab", false},
        {"lower(NAZWA) like '%ab%'", "\xC5" "a\xC5" "b", false},    // a broken sequence reads as its first byte
        {"lower(NAZWA) like '%ab%'", "\xC5" "ab", true},
        // texts read eight bytes at a time: a match across the blocks, one
        // that begins a block, one that ends the text, false starts crowding
        // one block, and a letter outside ASCII beyond the first block
        {"lower(NAZWA) like '%kow%'", "abcdefgKowal", true},
        {"lower(NAZWA) like '%kow%'", "12345678kow", true},
        {"lower(NAZWA) like '%kow%'", "0123456789abckow", true},
        {"lower(NAZWA) like '%kow%'", "0123456789abcdko", false},
        {"lower(NAZWA) like '%kow%'", "kkkkkkkkkKow", true},
        {"lower(NAZWA) like '%kow%'", "kokokokokokokoko", false},
        {"lower(NAZWA) like '%4321%'", "Kontrahent nr 4321", true},
        {"lower(NAZWA) like '%kelvin%'", "Firma dla \u212Aelvina", true},
        {"upper(NAZWA) like '%SKA%'", "Polna \u017Fka", true},    // "ſ" raises to "S"
        {"upper(NAZWA) like '%IN%'", "Firma \u0131n", true},     // "ı" raises to "I"
        // bytes that only look like the first letter once its case is set aside
        {"lower(NAZWA) like '%+1%'", "a\v1 +1", true},
        {"lower(NAZWA) like '%+1%'", "aaaaaaa\v1", false},
        {"lower(NAZWA) like '%@x%'", "aaaaaaa`x", false},
        // more than one run of "%": the general walk
        {"lower(NAZWA) like '%a%c%'", "abc", true},
        {"lower(NAZWA) like '%c%a%'", "abc", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wyr + std::string(" / ") + c.nazwa);
        EXPECT_EQ(spelnia(c.wyr, wiersz(c.nazwa, kw(0))), c.ok);
    }
}

TEST(WyrazenieFiltra, ErrorsAreDataSetErrors)
{
    const char *zle[] = {
        "NIEMA = 1",              // unknown field
        "(NAZWA = 'a'",           // unbalanced
        "NAZWA = 'a",             // unterminated string
        "NAZWA = ",               // nothing to compare with
        "NAZWA 'a'",              // no operator
        "NAZWA == 'a'",           // no such operator
        "KWOTA = 'abc'",          // not a number for a decimal field
        "DATA = '31.02.2023'",    // no such date
        "DATA = 'wczoraj'",
        "foo(NAZWA) = 'a'",       // unknown function
        "NAZWA like KOD",         // a pattern must be a literal
        "NAZWA = 'a' and",
        "NAZWA = 'a' ; drop",
        "NAZWA is 5",
    };
    for (const char *z : zle) {
        SCOPED_TRACE(z);
        EXPECT_THROW(kompilujFiltr(QString::fromUtf8(z), polaFiltra(), {}), DataSetError);
    }
    try {
        kompilujFiltr(QStringLiteral("niema = 1"), polaFiltra(), {});
        FAIL();
    } catch (const DataSetError &e) {
        EXPECT_STREQ(e.what(), "Field 'niema' not found");
    }
    // nothing to filter by lets every row through
    EXPECT_TRUE(kompilujFiltr(QStringLiteral("  "), polaFiltra(), {})->spelnia(wiersz("a", kw(1))));
}

TEST(WyrazenieFiltra, ReadsDatesAndTimesAsTheWritersDo)
{
    EXPECT_EQ(czytajDateFiltra(u"01.02.2023"), (db::Date{2023, 2, 1}));
    EXPECT_EQ(czytajDateFiltra(u"1.2.2023"), (db::Date{2023, 2, 1}));
    EXPECT_EQ(czytajDateFiltra(u"2023-02-01"), (db::Date{2023, 2, 1}));
    EXPECT_FALSE(czytajDateFiltra(u"29.02.2023"));
    EXPECT_FALSE(czytajDateFiltra(u"12,5"));
    EXPECT_FALSE(czytajDateFiltra(u"1.2.23"));
    EXPECT_EQ(czytajCzasFiltra(u"8:05"), (db::Time{8, 5, 0, 0}));
    EXPECT_FALSE(czytajCzasFiltra(u"24:00:00"));
    EXPECT_EQ(czytajDateCzasFiltra(u"01.02.2023 10:30:15"), (db::Timestamp{{2023, 2, 1}, {10, 30, 15, 0}}));
    EXPECT_EQ(czytajDateCzasFiltra(u"01.02.2023"), (db::Timestamp{{2023, 2, 1}, {}}));
    EXPECT_FALSE(czytajDateCzasFiltra(u"10:30"));
}

TEST(WyrazenieFiltra, FiltersManyRowsQuickly)
{
    std::vector<std::vector<Value>> wiersze;
    wiersze.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        wiersze.push_back(wiersz("Kontrahent numer " + std::to_string(i) + " spółka z o.o.", kw(i),
                                 i, db::Date{2023, 1 + i % 12, 1}));
    const auto f = kompilujFiltr(
        QStringLiteral("(( (lower(NAZWA) like '%99%') ) or ( (lower(NAZWA) like '%zzz%') ) or ( (KWOTA = 12,5) )"
                       " or ( DATA='01.02.2023'  ))"),
        polaFiltra(), {});
    // Processor time, which a busy machine does not stretch as it
    // stretches the wall clock.
    const std::clock_t start = std::clock();
    int n = 0;
    for (const auto &w : wiersze)
        n += f->spelnia(w) ? 1 : 0;
    const double ms = 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC;
    RecordProperty("filtrowanie_ms", int(ms));
    EXPECT_GT(n, 8000);
    EXPECT_LT(ms, 900); // well under a second of the processor
}

// Deep nesting once overflowed the stack and ended the program; now the text
// is refused with the language's error at the place where it went too deep.
TEST(WyrazenieFiltra, DeepNestingIsRefusedWithItsPosition)
{
    auto blad = [](const QString &t) -> std::string {
        try {
            kompilujFiltr(t, polaFiltra(), {});
        } catch (const DataSetError &e) {
            return e.what();
        }
        return {};
    };
    const QString nawiasy = QString(6600, u'(') + QStringLiteral("LP = 1") + QString(6600, u')');
    const std::string e1 = blad(nawiasy);
    EXPECT_EQ(e1.rfind("Filter expression error at position 201: nesting deeper than 200 levels", 0), 0u) << e1;

    QString nie;
    for (int i = 0; i < 58000; ++i)
        nie += QStringLiteral("not ");
    nie += QStringLiteral("LP = 1");
    const std::string e2 = blad(nie);
    EXPECT_EQ(e2.rfind("Filter expression error at position 801: nesting deeper than 200 levels", 0), 0u)
        << e2.substr(0, 120);

    QString funkcje = QStringLiteral("NAZWA = ");
    for (int i = 0; i < 5000; ++i)
        funkcje += QStringLiteral("lower(");
    funkcje += QStringLiteral("'a'") + QString(5000, u')');
    EXPECT_NE(blad(funkcje).find("nesting deeper than 200 levels"), std::string::npos);

    // what the filter builders write stays well inside the limit, even with
    // a long chain of ands and ors, which do not nest
    const QString gleboko = QString(200, u'(') + QStringLiteral("LP = 1") + QString(200, u')');
    EXPECT_TRUE(kompilujFiltr(gleboko, polaFiltra(), {})->spelnia(wiersz("a", kw(1), 1)));
    EXPECT_TRUE(kompilujFiltr(QString(199, u'(') + QStringLiteral("not LP = 2") + QString(199, u')'), polaFiltra(), {})
                    ->spelnia(wiersz("a", kw(1), 1)));
    QString lancuch = QStringLiteral("LP = 1");
    for (int i = 0; i < 20000; ++i)
        lancuch += QStringLiteral(" or (LP = 2 and not NAZWA = 'x')");
    EXPECT_TRUE(kompilujFiltr(lancuch, polaFiltra(), {})->spelnia(wiersz("a", kw(1), 1)));
}
