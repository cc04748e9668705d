/*
 * Checks auxiliary VAT register rows, payment date warnings and multi-line purchases, partly
 * through plain helper functions and partly against a company database. The database tests follow
 * one path: fill a form structure, turn it into an order with zlecenie(), post it with ksieguj(),
 * then read the stored rows back with SQL by the ids in the returned Wynik. Postings within one
 * test stay in the tables, so later row numbers and unfiltered counts depend on what was posted
 * before them.
 */
#include "baza_firmy.h"
#include "dokumenty.h"
#include "ksiegowanie.h"
#include "przegladarka_kpr.h"
#include "tform_qx_pomocniczy.h"
#include "tform_platnosc.h"

#include "kwoty_testowe.h"

#include <stdexcept>

using namespace vimo;
using namespace vimo::ksiega;
using vimo::testy::BazaFirmyTest;
using vimo::testy::dataBazy;

namespace {

// ---- the auxiliary register ----

TEST(RejestrPomocniczyTest, EachDescriptionKeepsItsLetterAndCode)
{
    // Entry 0 is only the prompt, so the six usable descriptions are 1 to 6.
    const QStringList l = opisy_pomocnicze(1);
    ASSERT_EQ(l.size(), 7);
    EXPECT_EQ(l[0], QStringLiteral("--- Wybierz opis ---"));
    struct Przypadek { int indeks; QChar litera; const char *kod; };
    // A code is "01", the description's letter and its index in two digits: entry 3 has the letter
    // s, so it gives 01s03, and rozbierz_kod() turns that back into the pair {1, 3}. The letter's
    // case is kept, as s and S both occur.
    const Przypadek tabela[] = {
        {1, u'S', "01S01"}, {2, u'S', "01S02"}, {3, u's', "01s03"},
        {4, u's', "01s04"}, {5, u'Z', "01Z05"}, {6, u'Z', "01Z06"},
    };
    for (const auto &c : tabela) {
        EXPECT_EQ(litera_opisu(l[c.indeks]), c.litera) << c.indeks;
        EXPECT_EQ(kod_opisu(1, c.indeks), QString::fromLatin1(c.kod));
        const auto k = rozbierz_kod(QString::fromLatin1(c.kod));
        // Stops the test before the empty optional would be dereferenced.
        ASSERT_TRUE(k);
        EXPECT_EQ(*k, (std::pair{1, c.indeks}));
    }
    // The token is found in any case; a text without one gives X.
    EXPECT_EQ(litera_opisu(QStringLiteral("korekta [-z]")), QChar(u'z'));
    EXPECT_EQ(litera_opisu(QStringLiteral("bez znacznika")), QChar(u'X'));
    EXPECT_EQ(opisy_pomocnicze(2), QStringList());
    // Each malformed text breaks the pattern in its own way: empty, one leading digit short, no
    // digits, a letter inside the index, and an extra character in front.
    for (const char *zly : {"", "1S01", "ab", "01S0x", "x1S01"})
        EXPECT_FALSE(rozbierz_kod(QString::fromLatin1(zly))) << zly;
}

TEST(RejestrPomocniczyTest, AZeroAmountOrNoDescriptionIsRefusedWithBothLines)
{
    // l1 is the complaint about the amount and l2 the one about the description. They are judged
    // separately, so an entry with both faults fills both and a single fault leaves the other
    // empty.
    struct Przypadek { const char *vat; int indeks; const char *l1, *l2; };
    const Przypadek tabela[] = {
        {"0.00", 3, "Kwota VAT nie może być zerowa", ""},
        {"15.00", 0, "", "Należy wybrać opis"},
        {"0.00", 0, "Kwota VAT nie może być zerowa", "Należy wybrać opis"},
        // An index the list lacks (a row written elsewhere) is no description.
        {"15.00", 9, "", "Należy wybrać opis"},
        {"15.00", -1, "", "Należy wybrać opis"},
    };
    for (const auto &c : tabela) {
        ZapisPomocniczy z;
        z.vat = zl(c.vat);
        z.index_opisu = c.indeks;
        const auto b = bladPomocniczego(z);
        ASSERT_TRUE(b) << c.vat << " " << c.indeks;
        EXPECT_EQ(b->first, QString::fromUtf8(c.l1));
        EXPECT_EQ(b->second, QString::fromUtf8(c.l2));
        // zlecenie() refuses the same entries itself, so one that fails the check cannot become an
        // order even when a caller did not run bladPomocniczego() first.
        EXPECT_THROW(zlecenie(z), std::invalid_argument);
    }
    // Only zero is refused, not a negative amount: -0.01 with the last description, 6, passes.
    ZapisPomocniczy ok;
    ok.vat = zl("-0.01");
    ok.index_opisu = 6;
    EXPECT_FALSE(bladPomocniczego(ok));
}

class RejestrPomocniczyBazaTest : public BazaFirmyTest
{
protected:
    // Leaves id_pozvat and data_def at their defaults, which makes the entry a new row; a test of
    // an edit sets both afterwards.
    ZapisPomocniczy zapis(TDate data, int indeks, const char *vat)
    {
        ZapisPomocniczy z;
        z.data_vat = data;
        z.dowod = QStringLiteral("SPIS/1");
        z.kontrahent = {QStringLiteral("Urząd"), QStringLiteral("Długa 1"), QString()};
        z.index_opisu = indeks;
        z.vat = zl(vat);
        return z;
    }
    int lp(int id) { return int(ile("SELECT lp_rej FROM rej WHERE id=:i", {{"i", id}})); }
};

TEST_F(RejestrPomocniczyBazaTest, ANewRowIsWrittenWithItsCodeAndNumberedInItsMonth)
{
    const Wynik w = ksieguj(dm, f, zlecenie(zapis(d(2024, 3, 15), 3, "500.00")));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    ASSERT_EQ(w.id_rej.size(), 1u);
    const int id = w.id_rej[0];
    ASSERT_GT(id, 0);
    // An auxiliary entry lives in rej alone and adds no row to the book; the check of id_wkpr
    // below accepts null or 0 as no link to one.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 0);
    const db::QueryResult r = f.query("SELECT typ_rej, rd, war_rej, odl_vat, id_wkpr, opis_p, data_rej FROM rej WHERE id=:i",
                                      {{"i", id}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toTrimmed(), "P");
    EXPECT_EQ(r.rows[0][1].toTrimmed(), "01s03");
    EXPECT_EQ(r.rows[0][2].toInt(), 0);
    EXPECT_EQ(r.rows[0][3].toInt(), 1);
    EXPECT_TRUE(r.rows[0][4].isNull() || r.rows[0][4].toInt() == 0);
    EXPECT_EQ(QString::fromStdString(r.rows[0][5].toTrimmed()), opisy_pomocnicze(1)[3]);
    EXPECT_EQ(r.rows[0][6].toDate(), dataBazy(d(2024, 3, 15)));
    EXPECT_EQ(kwota("SELECT vat_koszt FROM rej WHERE id=:i", {{"i", id}}), zl("500.00"));
    // The entry has no net part, so the gross amount equals the VAT, 500.00.
    EXPECT_EQ(kwota("SELECT netto_koszt FROM rej WHERE id=:i", {{"i", id}}), Money());
    EXPECT_EQ(kwota("SELECT wart_br FROM rej WHERE id=:i", {{"i", id}}), zl("500.00"));
    EXPECT_EQ(kwota("SELECT vat_proc_odl FROM rej WHERE id=:i", {{"i", id}}), zl("100.00"));
    EXPECT_EQ(lp(id), 1);

    // An earlier row of the month takes number 1; a negative amount is kept as typed.
    const Wynik w2 = ksieguj(dm, f, zlecenie(zapis(d(2024, 3, 2), 6, "-20.00")));
    ASSERT_TRUE(w2.ok) << w2.text.toStdString();
    EXPECT_EQ(lp(w2.id_rej[0]), 1);
    // Numbers follow the date and not the order of posting: the row of 15 March moves from 1 to 2
    // once one of 2 March is added.
    EXPECT_EQ(lp(id), 2);
    EXPECT_EQ(kwota("SELECT vat_koszt FROM rej WHERE id=:i", {{"i", w2.id_rej[0]}}), zl("-20.00"));
}

TEST_F(RejestrPomocniczyBazaTest, AnEditAcrossMonthsRenumbersBothMonths)
{
    // at(0) throws when the posting returned no id, so a failed setup ends the test here.
    const int a = ksieguj(dm, f, zlecenie(zapis(d(2024, 3, 10), 1, "10.00"))).id_rej.at(0);
    const int b = ksieguj(dm, f, zlecenie(zapis(d(2024, 3, 31), 1, "20.00"))).id_rej.at(0);
    const int c = ksieguj(dm, f, zlecenie(zapis(d(2024, 4, 5), 1, "30.00"))).id_rej.at(0);
    ASSERT_EQ(lp(b), 2);
    ASSERT_EQ(lp(c), 1);
    ZapisPomocniczy e = zapis(d(2024, 4, 1), 5, "25.00");
    e.id_pozvat = b;
    // data_def is the date the row had before the edit. With the new date of 1 April it names the
    // two months, March and April, that need new numbers.
    e.data_def = d(2024, 3, 31);
    const Wynik w = ksieguj(dm, f, zlecenie(e));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    // Still three rows: the edit changes row b in place and adds none.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej"), 3);
    EXPECT_EQ(f.queryValue("SELECT rd FROM rej WHERE id=:i", {{"i", b}}).toTrimmed(), "01Z05");
    // March keeps only a, as number 1. In April, b of the 1st comes before c of the 5th, so b
    // takes 1 and c moves from 1 to 2.
    EXPECT_EQ(lp(a), 1);
    EXPECT_EQ(lp(b), 1);
    EXPECT_EQ(lp(c), 2);
}

// ---- payment dates ----

TEST(PlatnosciTest, TheWarningsCompareOnlyTheDatesGiven)
{
    const TDate ks = TDate::fromYmd(2024, 3, 10);
    const QString przed = QStringLiteral("Termin wcześniejszy niż data księgowania\r");
    const QString zaplata = QStringLiteral("Zapłata wcześniejsza niż termin\r");
    struct Przypadek { TDate termin, zapl; QString wynik; };
    // An empty TDate means the date was not given. The due date is compared with the booking date,
    // 10 March, and the payment only with the due date, so a payment of 1 January without a due
    // date gives no warning. Equal dates give none either. Due 1 March and paid 28 February gives
    // both texts, the due date's first.
    const Przypadek tabela[] = {
        {TDate::fromYmd(2024, 3, 9), TDate(), przed},
        {TDate::fromYmd(2024, 3, 20), TDate::fromYmd(2024, 3, 15), zaplata},
        {TDate::fromYmd(2024, 3, 1), TDate::fromYmd(2024, 2, 28), przed + zaplata},
        {TDate(), TDate::fromYmd(2024, 1, 1), QString()},
        {TDate::fromYmd(2024, 3, 10), TDate::fromYmd(2024, 3, 10), QString()},
        {TDate(), TDate(), QString()},
    };
    for (const auto &c : tabela)
        EXPECT_EQ(uwagiPlatnosci(ks, c.termin, c.zapl), c.wynik) << c.termin.dayNumber() << " " << c.zapl.dayNumber();
}

// ---- the multi-line purchase: what the form hands over ----

class ZakupMixBazaTest : public BazaFirmyTest
{
protected:
    // A purchase with two pairs of net and VAT, both at 23%: 100.00 with 23.00 and 50.00 with
    // 11.50. It yields two register rows, which the tests below count on.
    ZakupMix mix()
    {
        ZakupMix m;
        m.ksiega = ksiega;
        m.data_kpr = d(2024, 5, 14);
        m.data_vat = d(2024, 5, 14);
        m.dowod = QStringLiteral("FV/M/1");
        m.stawki = {Money::fromUnits(23), Money::fromUnits(8), Money::fromUnits(5)};
        m.na = zl("100.00");
        m.va = zl("23.00");
        m.nK = zl("50.00");
        m.vK = zl("11.50");
        m.maska = QStringLiteral("000XXXXX00XX");
        return m;
    }
};

TEST_F(ZakupMixBazaTest, AColumnALaterRowLacksLeavesNothing)
{
    Zlecenie z = zlecenie(mix());
    ASSERT_EQ(z.rejestr.size(), 2u);
    // The unknown column goes into the second register row, so the empty tables at the end show
    // that one bad row keeps out the book row and the first register row as well.
    Tdm::aadd(z.rejestr[1].kolumny, QStringLiteral("netto_x"), QStringLiteral("1"));
    const Wynik w = ksieguj(dm, f, z);
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.text.contains(QStringLiteral("Brak pola NETTO_X"))) << w.text.toStdString();
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 0);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej"), 0);
}

TEST_F(ZakupMixBazaTest, TheWaitingRegisterAndTheSwitchesOfTheRegisters)
{
    ZakupMix m = mix();
    m.oczekuje = true;
    Wynik w = ksieguj(dm, f, zlecenie(m));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    // Both register rows wait without any of the three dates, while the book row keeps its own.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE data_rej IS NULL AND data_zaku IS NULL AND data_wply IS NULL"
                  " AND war_rej=4"),
              2);
    EXPECT_EQ(f.queryValue("SELECT data_kpr FROM kpr").toDate(), dataBazy(d(2024, 5, 14)));

    // Without the purchase register and without the costs register only the book row is left.
    m = mix();
    m.nie_do_rejestru = true;
    m.koszty_bez_rejestru = true;
    w = ksieguj(dm, f, zlecenie(m));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    // The rows of the first posting are still in the tables, so these queries are limited to the
    // new book row.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE id_wkpr=:i", {{"i", w.id_kpr}}), 0);
    EXPECT_EQ(kwota("SELECT zakup FROM kpr WHERE id=:i", {{"i", w.id_kpr}}), zl("100.00"));
    EXPECT_EQ(kwota("SELECT k_uboczny FROM kpr WHERE id=:i", {{"i", w.id_kpr}}), zl("50.00"));

    // The non-deductible VAT alone writes no row of other transactions.
    m = mix();
    m.vndo = zl("10.00");
    w = ksieguj(dm, f, zlecenie(m));
    ASSERT_TRUE(w.ok);
    // Counts over the whole table, so it also covers the two earlier postings.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE typ_rej='T'"), 0);
}

} // namespace
