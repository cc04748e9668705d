/*
 * Checks how filter conditions are written, collected and applied. A condition is built from a
 * quick-search text or from a column, a relation and a value, then stored in a table as a pair of
 * condition and description. The table's conditions are joined with "and", compiled by the filter
 * language and set on the data set, so the tests compare both the exact text and the rows that
 * remain. The same three rows serve throughout, chosen so that a name, an amount, a number or a
 * date can single one out.
 */
#include "tabela_filtrow.h"

#include "dbgrid.h"
#include "wyrazenie_filtra.h"

#include <gtest/gtest.h>

#include <QApplication>

using vimo::dane::ClientDataSet;
using vimo::dane::TFieldType;
using vimo::dane::kompilujFiltr;

using namespace vimo;
using namespace vimo::grids;
using namespace vimo::dane;

namespace {

// These are the columns the quick search looks through. Their order decides the order of the terms
// in the condition, which the tests compare as text.
const std::vector<KolumnaSzybka> kKolumny{
    {QStringLiteral("NAZWA"), TFieldType::ftWideString}, {QStringLiteral("KOD"), TFieldType::ftFixedChar},
    {QStringLiteral("KWOTA"), TFieldType::ftFMTBcd},     {QStringLiteral("LP"), TFieldType::ftInteger},
    {QStringLiteral("DATA"), TFieldType::ftDate},        {QStringLiteral("MALA"), TFieldType::ftSmallint},
};

void wczytaj(ClientDataSet &ds)
{
    // The rows are picked for their edges: an apostrophe in a name, codes padded to the fixed
    // length of 3, amounts of 100.00 and 100.01 one grosz apart, and a null date.
    ds.load({{"NAZWA", TFieldType::ftWideString, 60, 0, {}, false},
             {"KOD", TFieldType::ftFixedChar, 3, 0, {}, false},
             {"KWOTA", TFieldType::ftFMTBcd, 0, 2, {}, false},
             {"LP", TFieldType::ftInteger, 0, 0, {}, false},
             {"DATA", TFieldType::ftDate, 0, 0, {}, false},
             {"MALA", TFieldType::ftSmallint, 0, 0, {}, false}},
            {{"Kowalski", "A  ", db::ScaledInt{1250, 2}, 1, db::Date{2023, 2, 1}, 1},
             {"O'Brien", "B  ", db::ScaledInt{10000, 2}, 12, db::Date{2023, 3, 1}, 2},
             {"Nowak", "C  ", db::ScaledInt{10001, 2}, 3, db::Null{}, 3}});
}

// Gives the names of the rows that pass the current filter, in the order of the set, so one
// comparison checks both which rows stay and how they are sorted.
QStringList nazwy(const ClientDataSet &ds)
{
    QStringList n;
    for (int i = 0; i < ds.recordCount(); ++i)
        n << QString::fromStdString(ds.row(i)[0].toString());
    return n;
}

} // namespace

TEST(WarunekSzybki, TermsByFieldType)
{
    struct Case { const char *t; const char *w; };
    // Text columns always get a term, the others just when the text reads as their type: "12,5"
    // suits the amount but not the integer LP, while "12" suits both. The text is lowered to match
    // lower() and its apostrophe doubled. An empty text gives no condition, which means no
    // filtering.
    const Case cases[] = {
        {"abc", "((lower(NAZWA) like '%abc%') or (lower(KOD) like '%abc%'))"},
        {"O'Brien", "((lower(NAZWA) like '%o''brien%') or (lower(KOD) like '%o''brien%'))"},
        {"12,5", "((lower(NAZWA) like '%12,5%') or (lower(KOD) like '%12,5%') or (KWOTA = 12,5))"},
        {"12", "((lower(NAZWA) like '%12%') or (lower(KOD) like '%12%') or (KWOTA = 12) or (LP = 12))"},
        {"01.02.2023", "((lower(NAZWA) like '%01.02.2023%') or (lower(KOD) like '%01.02.2023%') or (DATA =  '01.02.2023'))"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(warunek_szybki(QString::fromUtf8(c.t), kKolumny), QString::fromUtf8(c.w));
    }
    // Without a text column a text may fit nowhere. The answer is then a condition no row meets,
    // since an empty one would show the whole list. 99999999999 looks like a number but exceeds
    // the 32-bit limit of 2147483647, so it gives no term for LP.
    const std::vector<KolumnaSzybka> liczby{{QStringLiteral("LP"), TFieldType::ftInteger},
                                            {QStringLiteral("DATA"), TFieldType::ftDate}};
    EXPECT_EQ(warunek_szybki(QStringLiteral("xyz"), liczby), QStringLiteral("(1=2)"));
    EXPECT_EQ(warunek_szybki(QStringLiteral("99999999999"), liczby), QStringLiteral("(1=2)"));
}

TEST(TabelaFiltrow, JoinsRemovesAndApplies)
{
    aos t{{QStringLiteral("LP > 0"), QStringLiteral("Lp > 0")},
          {QStringLiteral("(lower(NAZWA) like '%k%')"), QStringLiteral("Fdyn_on ^^")},
          {QStringLiteral("KOD <> 'X'"), QStringLiteral("Firmy aktywne **")}};
    EXPECT_EQ(polacz_warunki(t), QStringLiteral("(LP > 0) and ((lower(NAZWA) like '%k%')) and (KOD <> 'X')"));
    // Of the three entries one counts as the user's own; those whose descriptions end in "^^" or
    // "**" are left out.
    EXPECT_EQ(wpisy_uzytkownika(t), 1);
    EXPECT_TRUE(polacz_warunki({}).isEmpty());

    ClientDataSet ds;
    wczytaj(ds);
    EXPECT_TRUE(zastosuj_tabele(t, ds).isEmpty());
    // O'Brien is the one name without a "k"; the other two conditions hold for all three rows.
    EXPECT_EQ(nazwy(ds), (QStringList{QStringLiteral("Kowalski"), QStringLiteral("Nowak")}));
    ds.last(); // Nowak stays current through the removal
    // Dropping the middle entry moves the later one into its place and brings O'Brien back. The
    // cursor has to follow the row and not its number, because Nowak goes from second to third.
    EXPECT_TRUE(usun_wpis_filtra(t, 1, ds, true).isEmpty());
    EXPECT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].second, QStringLiteral("Firmy aktywne **"));
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(QString::fromStdString(ds.fieldByName("NAZWA").value().toString()), QStringLiteral("Nowak"));
    // without re-applying the rows stay as they are
    EXPECT_TRUE(usun_wpis_filtra(t, 0, ds, false).isEmpty());
    EXPECT_EQ(t.size(), 1u);
    // An index past the end is no error: the table stays as it was.
    EXPECT_TRUE(usun_wpis_filtra(t, 5, ds, true).isEmpty());
    EXPECT_EQ(t.size(), 1u);
    // With the last entry gone the set must be switched to unfiltered, not left with an empty
    // condition.
    EXPECT_TRUE(usun_wpis_filtra(t, 0, ds, true).isEmpty());
    EXPECT_FALSE(ds.filtered());
}

TEST(TabelaFiltrow, AddingAppliesCaseInsensitivelyAndUndoesFailures)
{
    ClientDataSet ds;
    wczytaj(ds);
    aos t;
    // the older builder's conditions: begins with, amount window, quick search
    EXPECT_TRUE(dodaj_wpis_filtra(t, QStringLiteral("(upper(NAZWA) like 'KOW%')"), QStringLiteral("Nazwa = 'kow'"), ds)
                    .isEmpty());
    EXPECT_EQ(nazwy(ds), QStringList{QStringLiteral("Kowalski")});
    t.clear();
    // A star at the end of a compared text means "begins with", and case does not matter: 'now*'
    // takes Nowak.
    EXPECT_TRUE(dodaj_wpis_filtra(t, QStringLiteral("NAZWA = 'now*'"), QStringLiteral("Nazwa = 'now'"), ds).isEmpty());
    EXPECT_EQ(nazwy(ds), QStringList{QStringLiteral("Nowak")});
    t.clear();
    // An equal amount is written as a narrow window with decimal commas. 100.00 falls inside it,
    // while 100.01 and 12.50 do not.
    EXPECT_TRUE(dodaj_wpis_filtra(t, QStringLiteral("(KWOTA>99,9999) AND (KWOTA<100,0001)"), QStringLiteral("Kwota= 100"), ds)
                    .isEmpty());
    EXPECT_EQ(nazwy(ds), QStringList{QStringLiteral("O'Brien")});
    t.clear();
    for (const char *tekst : {"o'brien", "12", "01.03.2023"}) {
        SCOPED_TRACE(tekst);
        // A fresh table for each text keeps the conditions from adding up. All three texts lead to
        // O'Brien by different columns: the name, LP = 12 and the date. The amount 12.50 is not
        // equal to 12.
        aos q;
        EXPECT_TRUE(dodaj_wpis_filtra(q, warunek_szybki(QString::fromUtf8(tekst), kKolumny), QStringLiteral("Fdyn_on ^^"), ds)
                        .isEmpty());
        EXPECT_EQ(nazwy(ds), QStringList{QStringLiteral("O'Brien")});
    }

    aos zKod{{QStringLiteral("LP <> 1"), QStringLiteral("Lp <> 1")}};
    EXPECT_TRUE(zastosuj_tabele(zKod, ds).isEmpty());
    ASSERT_EQ(ds.recordCount(), 2);
    // The column does not exist, so the condition cannot be applied. The new entry has to leave
    // the table again, and the two rows with LP other than 1 must still be the ones shown.
    const QString blad = dodaj_wpis_filtra(zKod, QStringLiteral("NIEMA = 1"), QStringLiteral("zły"), ds);
    EXPECT_TRUE(blad.contains(QStringLiteral("NIEMA"))) << blad.toStdString();
    EXPECT_EQ(zKod.size(), 1u);
    EXPECT_EQ(ds.recordCount(), 2); // the previous filtering is back
    EXPECT_TRUE(ds.filtered());
}

TEST(TabelaFiltrow, EachFilteringGoesOverTheRowsOnce)
{
    // A grid repaints on every change of the rows: a keystroke of the quick
    // search over a large list must not show (and filter) it unfiltered first.
    struct Licznik : dane::ObserwatorZbioru
    {
        int zmiany = 0;
        // Called when the rows change, so the count shows how many times a grid attached to the
        // set would have been told to repaint.
        void dataChanged() override { ++zmiany; }
    } licznik;
    ClientDataSet ds;
    wczytaj(ds);
    ds.addObserver(&licznik);
    struct Krok
    {
        const char *warunek; // "" clears the filter
        int zmian;
        QStringList zostaja;
    };
    // The steps follow a user typing "owak" letter by letter and then clearing the field. Each
    // must cost one notification, including a step that changes no rows, such as "ow" to "owa",
    // and the last one, which removes the filter.
    const Krok kroki[] = {
        {"(lower(NAZWA) like '%o%')", 1, {QStringLiteral("Kowalski"), QStringLiteral("O'Brien"), QStringLiteral("Nowak")}},
        {"(lower(NAZWA) like '%ow%')", 1, {QStringLiteral("Kowalski"), QStringLiteral("Nowak")}},
        {"(lower(NAZWA) like '%owa%')", 1, {QStringLiteral("Kowalski"), QStringLiteral("Nowak")}},
        {"(lower(NAZWA) like '%owak%')", 1, {QStringLiteral("Nowak")}},
        {"", 1, {QStringLiteral("Kowalski"), QStringLiteral("O'Brien"), QStringLiteral("Nowak")}},
    };
    for (const Krok &k : kroki) {
        SCOPED_TRACE(k.warunek);
        licznik.zmiany = 0;
        // Clearing is expressed by a table without entries, not by an entry with an empty
        // condition.
        const aos t = *k.warunek ? aos{{QString::fromUtf8(k.warunek), QStringLiteral("Fdyn_on ^^")}} : aos{};
        EXPECT_TRUE(zastosuj_tabele(t, ds).isEmpty());
        EXPECT_EQ(licznik.zmiany, k.zmian);
        EXPECT_EQ(nazwy(ds), k.zostaja);
    }

    // The same filter again takes in a row changed since.
    const aos t{{QStringLiteral("(lower(NAZWA) like '%owak%')"), QStringLiteral("Fdyn_on ^^")}};
    ASSERT_TRUE(zastosuj_tabele(t, ds).isEmpty());
    // The filter has left Nowak as the one visible row, so that is the row edited. "Nowacki" no
    // longer contains "owak"; if an unchanged condition were taken as nothing to do, the row would
    // wrongly stay.
    ds.edit();
    ds.fieldByName("NAZWA").setValue("Nowacki");
    ds.post();
    ASSERT_TRUE(zastosuj_tabele(t, ds).isEmpty());
    EXPECT_EQ(nazwy(ds), QStringList());
    // The observer is a local object, so it is detached once the counting is over.
    ds.removeObserver(&licznik);
}

TEST(TabelaFiltrow, NonInteractiveEntryGrowsTheTable)
{
    // The platform is read when QApplication is constructed, so it must be set before. The grid is
    // a widget and needs the application to exist first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    // QApplication keeps references to argc and argv, so both live in variables that outlast it.
    char nazwa[] = "test";
    char *argv[] = {nazwa, nullptr};
    QApplication app(argc, argv);

    ClientDataSet ds;
    wczytaj(ds);
    TJvDBGrid grid;
    grid.setDataSet(&ds);

    aos tabl;
    // the same table in and out, as the list frame passes it
    filtruj_grid(nullptr, tabl, &grid, tabl, 1,
                 aos{{QStringLiteral("LP < 10"), QStringLiteral("Małe **")},
                     {QStringLiteral("lower(NAZWA) like '%a%'"), QStringLiteral("Z literą a")}},
                 nullptr);
    // Both given conditions become entries at once. Kowalski and Nowak have LP below 10 and an "a"
    // in the name; O'Brien, with LP 12, fails both.
    ASSERT_EQ(tabl.size(), 2u);
    EXPECT_EQ(nazwy(ds), (QStringList{QStringLiteral("Kowalski"), QStringLiteral("Nowak")}));
    // more than the dialog's limit: this entry does not stop at it
    aos pelna(7, {QStringLiteral("LP > 0"), QStringLiteral("x")});
    const aos wynik = filtruj_grid(nullptr, pelna, &grid, pelna, 1,
                                   aos{{QStringLiteral("LP = 3"), QStringLiteral("Fdyn_on ^^")}}, nullptr);
    // Seven entries grow to eight, and the table returned equals the one changed in place, so a
    // caller may go on with either.
    EXPECT_EQ(wynik.size(), 8u);
    EXPECT_EQ(pelna, wynik);
    EXPECT_EQ(nazwy(ds), QStringList{QStringLiteral("Nowak")});
}

TEST(WarunekWlasny, BuildsConditionsAndDescriptions)
{
    const KolumnaSzybka nazwa{QStringLiteral("NAZWA"), TFieldType::ftWideString};
    const KolumnaSzybka kwota{QStringLiteral("KWOTA"), TFieldType::ftFMTBcd};
    const KolumnaSzybka lp{QStringLiteral("LP"), TFieldType::ftInteger};
    const KolumnaSzybka data{QStringLiteral("DATA"), TFieldType::ftDate};
    auto tekst = [](const char *t) { WartoscWarunku v; v.tekst = QString::fromUtf8(t); return v; };
    // A value carries the text as typed and, beside it, the value in the column's own type; which
    // of them the condition uses depends on the type of the column.
    WartoscWarunku sto;
    sto.tekst = QStringLiteral("100");
    sto.kwota = Money::fromUnits(100);
    WartoscWarunku piec;
    piec.tekst = QStringLiteral("5");
    piec.calkowita = 5;
    WartoscWarunku luty;
    luty.data = QDate(2023, 2, 1);

    struct Case { KolumnaSzybka k; const char *r; WartoscWarunku v; bool nie; bool lub; const char *W; const char *D; };
    // Text loses its outer spaces, and the condition has it in capitals while the description
    // keeps the typed case. Amount limits are shifted by 0.0001: "< 100" becomes < 99,9999, which
    // still takes 99.99 but not 100.00, and "<= 100" becomes <= 100,0001, which takes 100.00 but
    // not 100.01. The alternatives leave out upper() and compare with a star; the Я puts the limit
    // behind the names that begin with the typed text.
    const Case cases[] = {
        {nazwa, " = ", tekst("kow  "), false, false, "(upper(NAZWA) like 'KOW%')", "Nazwa = 'kow'"},
        {nazwa, " = ", tekst("  "), false, false, "NAZWA is NULL or trim(NAZWA)=''", "Rubryka \"Nazwa\" jest pusta"},
        {nazwa, " zawiera ", tekst(" O'B "), true, false,
         "not ((upper(NAZWA) like '%O''B%') OR (upper(NAZWA) = 'O''B'))", "Nazwa nie zawiera 'O''B'"},
        {nazwa, " >= ", tekst("m"), false, false, "(upper(trimright(NAZWA)) >= 'M')", "Nazwa >= 'm'"},
        {kwota, " = ", sto, false, false, "(KWOTA>99,9999) AND (KWOTA<100,0001)", "Kwota = 100"},
        {kwota, " <> ", sto, false, false, "( not ((KWOTA>99,9999) AND (KWOTA<100,0001)))", "Kwota <> 100"},
        {kwota, " < ", sto, false, false, "KWOTA < 99,9999", "Kwota < 100"},
        {kwota, " <= ", sto, false, false, "KWOTA <= 100,0001", "Kwota <= 100"},
        {lp, " > ", piec, false, false, "LP > 5", "Lp > 5"},
        {data, " >= ", luty, false, false, "DATA >= '01.02.2023'", "Data >= '01.02.2023'"},
        // as alternatives ("Lub...")
        {nazwa, " zawiera ", tekst("ab"), false, true, "NAZWA like '%ab%'", "Nazwa zawiera 'ab'"},
        {nazwa, " = ", tekst("ab"), false, true, "NAZWA = 'ab*'", "Nazwa = 'ab'"},
        {nazwa, " > ", tekst("ab"), false, true, "NAZWA > 'abЯ*'", "Nazwa > 'ab'"},
        {nazwa, " <= ", tekst("ab"), true, true, "not (NAZWA <= 'abЯ*')", "Nazwa nie <= 'ab'"},
        {nazwa, " < ", tekst(""), false, true, "NAZWA is NULL or trim(NAZWA)=''", "Rubryka \"Nazwa\" jest pusta"},
        {lp, " > ", piec, false, true, "LP > 5", "Lp > 5"},
    };
    // The first title has spaces around it, and the expected descriptions begin with plain
    // "Nazwa", so the builder has to trim it.
    const QString tytuly[] = {QStringLiteral(" Nazwa "), QStringLiteral("Kwota"), QStringLiteral("Lp"),
                              QStringLiteral("Data")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.W);
        const QString &tytul = c.k.fieldName == u"NAZWA" ? tytuly[0]
            : c.k.fieldName == u"KWOTA"                 ? tytuly[1]
            : c.k.fieldName == u"LP"                    ? tytuly[2]
                                                         : tytuly[3];
        const QString rel = QString::fromUtf8(c.r);
        // Both builders take the same arguments, and the lub flag of the case picks one. The same
        // relation can give different text: " = " on a name is a like in one and a starred
        // comparison in the other.
        const WarunekWlasny w = c.lub ? alternatywa(c.k, tytul, rel, c.v, c.nie) : warunek_wlasny(c.k, tytul, rel, c.v, c.nie);
        EXPECT_EQ(w.W, QString::fromUtf8(c.W));
        EXPECT_EQ(w.D, QString::fromUtf8(c.D));
    }

    // two alternatives and the last condition make one entry
    QString war, opis;
    // The alternatives gather in war and opis, which start empty; the first one must therefore get
    // no "or" in front.
    dolacz_alternatywe(war, opis, alternatywa(nazwa, tytuly[0], QStringLiteral(" = "), tekst("ko"), false));
    dolacz_alternatywe(war, opis, alternatywa(nazwa, tytuly[0], QStringLiteral(" = "), tekst("no"), false));
    // Every part keeps its own brackets, so a condition with an "and" or "or" inside cannot mix
    // with its neighbours.
    const WarunekWlasny calosc = z_alternatywami(war, opis, warunek_wlasny(lp, tytuly[2], QStringLiteral(" = "), piec, false));
    EXPECT_EQ(calosc.W, QStringLiteral("(NAZWA = 'ko*') or (NAZWA = 'no*') or (LP = 5)"));
    EXPECT_EQ(calosc.D, QStringLiteral("Nazwa = 'ko' lub Nazwa = 'no' lub Lp = 5"));

    // every condition reads in the filter language and does what it says
    ClientDataSet ds;
    wczytaj(ds);
    aos t;
    ASSERT_TRUE(dodaj_wpis_filtra(t, calosc.W, calosc.D, ds).isEmpty());
    // Nobody has LP equal to 5, so the rows come from the two alternatives: "ko" brings Kowalski
    // and "no" brings Nowak.
    EXPECT_EQ(nazwy(ds), (QStringList{QStringLiteral("Kowalski"), QStringLiteral("Nowak")}));
    t.clear();
    // The apostrophe has to survive being doubled in the condition and read back by the filter:
    // just O'Brien contains "o'b" and is dropped.
    const WarunekWlasny nieOB = warunek_wlasny(nazwa, tytuly[0], QStringLiteral(" zawiera "), tekst("o'b"), true);
    ASSERT_TRUE(dodaj_wpis_filtra(t, nieOB.W, nieOB.D, ds).isEmpty());
    EXPECT_EQ(nazwy(ds), (QStringList{QStringLiteral("Kowalski"), QStringLiteral("Nowak")}));
    t.clear();
    const WarunekWlasny zaK = alternatywa(nazwa, tytuly[0], QStringLiteral(" > "), tekst("k"), false);
    ASSERT_TRUE(dodaj_wpis_filtra(t, zaK.W, zaK.D, ds).isEmpty());
    // Kowalski begins with "k" and must not count as greater than it, although in plain order the
    // longer name would come later.
    EXPECT_EQ(nazwy(ds), (QStringList{QStringLiteral("O'Brien"), QStringLiteral("Nowak")}));
}

// The firm list's names are CHAR columns: the builder once had no editor for
// them and wrote "(NAZWA = )". Every kind a list shows now gets an editor and
// a condition that the filter language reads and that keeps its value.
TEST(WarunekWlasny, EveryColumnKindBuildsAConditionWithItsValue)
{
    // One value is filled in for every kind of editor. A builder that took the wrong field for a
    // type would show at once, as a date or time differs from 7.
    WartoscWarunku v;
    v.tekst = QStringLiteral("7");
    v.calkowita = 7;
    v.kwota = Money::fromUnits(7);
    v.data = QDate(2023, 2, 1);
    v.czas = QTime(8, 30, 5);
    struct Case { TFieldType typ; EdytorWartosci e; const char *W; };
    const Case cases[] = {
        {TFieldType::ftString, EdytorWartosci::tekst, "(upper(P) like '7%')"},
        {TFieldType::ftFixedChar, EdytorWartosci::tekst, "(upper(P) like '7%')"},
        {TFieldType::ftWideString, EdytorWartosci::tekst, "(upper(P) like '7%')"},
        {TFieldType::ftWideMemo, EdytorWartosci::tekst, "(upper(P) like '7%')"},
        {TFieldType::ftBoolean, EdytorWartosci::calkowita, "P = 7"},
        {TFieldType::ftSmallint, EdytorWartosci::calkowita, "P = 7"},
        {TFieldType::ftInteger, EdytorWartosci::calkowita, "P = 7"},
        {TFieldType::ftLargeint, EdytorWartosci::calkowita, "P = 7"},
        {TFieldType::ftFloat, EdytorWartosci::kwota, "(P>6,9999) AND (P<7,0001)"},
        {TFieldType::ftCurrency, EdytorWartosci::kwota, "(P>6,9999) AND (P<7,0001)"},
        {TFieldType::ftBCD, EdytorWartosci::kwota, "(P>6,9999) AND (P<7,0001)"},
        {TFieldType::ftFMTBcd, EdytorWartosci::kwota, "(P>6,9999) AND (P<7,0001)"},
        {TFieldType::ftDate, EdytorWartosci::data, "P = '01.02.2023'"},
        {TFieldType::ftDateTime, EdytorWartosci::data, "P = '01.02.2023'"},
        {TFieldType::ftTimeStamp, EdytorWartosci::data, "P = '01.02.2023'"},
        {TFieldType::ftTime, EdytorWartosci::czas, "P = '08:30:05'"},
        // nothing to type a value into: no condition at all
        {TFieldType::ftBlob, EdytorWartosci::brak, ""},
        {TFieldType::ftUnknown, EdytorWartosci::brak, ""},
    };
    for (const auto &c : cases) {
        // Many kinds share the same expected text, so a failure is marked with the number of the
        // type instead.
        SCOPED_TRACE(int(c.typ));
        EXPECT_EQ(edytorWartosci(c.typ), c.e);
        const KolumnaSzybka k{QStringLiteral("P"), c.typ};
        // The negation is asked for on purpose: each condition must come wrapped in "not (...)",
        // and a type without an editor must give an empty text, not "not ()".
        const WarunekWlasny w = warunek_wlasny(k, QStringLiteral("Pole"), QStringLiteral(" = "), v, true);
        const QString oczekiwany = QString::fromUtf8(c.W);
        EXPECT_EQ(w.W, oczekiwany.isEmpty() ? QString() : QStringLiteral("not (") + oczekiwany + u')');
        if (c.e == EdytorWartosci::brak)
            continue;
        EXPECT_FALSE(w.D.isEmpty());
        // The column P is declared with the type under test, so the condition is compiled against
        // that type and not just compared as text.
        EXPECT_NO_THROW(kompilujFiltr(w.W, {{"P", c.typ, 10, 2, {}, false}}, {}));
    }
}
