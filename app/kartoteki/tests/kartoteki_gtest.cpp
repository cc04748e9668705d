/*
 * Tests the data layer behind the screens for the firm's data, books, partners, tax offices,
 * descriptions and settings. The firm tests run on a temporary firm database with its seed rows,
 * the others that need data on the fixture of the main database, and the tests of plain texts on
 * none. Database tests save through the module's functions, then read back through them or with
 * direct SQL, so a mistake shared by writer and reader can still show. DaneFirmyTest is also the
 * base of the book and partner fixtures.
 */
#include "dane_firmy.h"
#include <bazy_testowe.h>
#include "ksiegi_firmy.h"
#include "opisy.h"
#include "urzedy_skarbowe.h"
#include "wspolnicy_firmy.h"
#include "ustawienia.h"

#include <baza_glowna_test.h>
#include <globalne_testowe.h>
#include <struktura.h>
#include <struktura_upgrade.h>
#include <tdm.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace vimo;
using namespace vimo::kartoteki;

namespace {

// Converted to std::string so that a failed comparison prints readable text.
std::string s(const QString &q)
{
    return q.toStdString();
}

} // namespace

// A firm database as the program makes it: every firm table and the seed
// rows (one firm row valid always).
class DaneFirmyTest : public ::testing::Test
{
protected:
    // Declared before the connection, because members are built in this order and destroyed in
    // reverse: the connection goes first, then the database it uses.
    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy(QStringLiteral("Firma testowa"))};
    db::Connection f = baza.connect();

    // Starts from the first stored row, so id and od_r are real and a correction finds its target.
    // Every other field gets a value of its own, which makes a swapped column show up in
    // porownajWiersze.
    kartoteki::dane_firmy::WierszFirmy pelny()
    {
        kartoteki::dane_firmy::WierszFirmy w = kartoteki::dane_firmy::wczytaj(f).at(0);
        w.osf = true;
        w.vat3 = true;
        // The one false flag among true ones: a writer that stored T everywhere, or vat3 in place
        // of vue_3, would be caught.
        w.vue_3 = false;
        w.v27_3 = true;
        w.mp = true;
        w.ryczalt = true;
        w.id_us = 1435;
        // The apostrophe and the semicolon would break the statement if the name were pasted into
        // the SQL instead of bound.
        w.nazwa = QStringLiteral("O'Brien & Syn; DROP TABLE firma");
        w.regon = QStringLiteral("123456785");
        w.imie = QStringLiteral("Zofia");
        w.nazwisko = QStringLiteral("Łęcka");
        w.data_ur = TDate::fromYmd(1971, 2, 28);
        w.kraj = QStringLiteral("Polska");
        w.woj = QStringLiteral("mazowieckie");
        w.powiat = QStringLiteral("warszawski");
        w.gmina = QStringLiteral("Ursus");
        w.ulica = QStringLiteral("Żytnia");
        w.nr_d = QStringLiteral("12a");
        w.nr_l = QStringLiteral("3");
        w.miasto = QStringLiteral("Warszawa");
        w.kod_p = QStringLiteral("01-234");
        w.poczta = QStringLiteral("Warszawa 5");
        w.konto = QStringLiteral("61109010140000071219812874");
        w.mikrorach = QStringLiteral("12345678901234567890123456");
        w.nazwa_b = QStringLiteral("Zofia Łęcka");
        w.adres_b = QStringLiteral("Żytnia 12a/3");
        w.email = QStringLiteral("biuro@example.test");
        return w;
    }
};

namespace {

// id and od_r are left out because they differ between a row and the change made from it; the
// tests check those two themselves.
void porownajWiersze(const kartoteki::dane_firmy::WierszFirmy &a, const kartoteki::dane_firmy::WierszFirmy &b)
{
    EXPECT_EQ(a.osf, b.osf);
    EXPECT_EQ(a.vat3, b.vat3);
    EXPECT_EQ(a.vue_3, b.vue_3);
    EXPECT_EQ(a.v27_3, b.v27_3);
    EXPECT_EQ(a.mp, b.mp);
    EXPECT_EQ(a.ryczalt, b.ryczalt);
    EXPECT_EQ(a.id_us, b.id_us);
    EXPECT_EQ(a.data_ur, b.data_ur);
    // Collected in pairs so that one loop compares all the texts; a new text field of WierszFirmy
    // has to be added here to be covered.
    const std::vector<std::pair<QString, QString>> teksty{
        {a.nazwa, b.nazwa},     {a.regon, b.regon},       {a.imie, b.imie},           {a.nazwisko, b.nazwisko},
        {a.kraj, b.kraj},       {a.woj, b.woj},           {a.powiat, b.powiat},       {a.gmina, b.gmina},
        {a.ulica, b.ulica},     {a.nr_d, b.nr_d},         {a.nr_l, b.nr_l},           {a.miasto, b.miasto},
        {a.kod_p, b.kod_p},     {a.poczta, b.poczta},     {a.konto, b.konto},         {a.mikrorach, b.mikrorach},
        {a.nazwa_b, b.nazwa_b}, {a.adres_b, b.adres_b},   {a.email, b.email}};
    for (const auto &[x, y] : teksty)
        EXPECT_EQ(s(x), s(y));
}

} // namespace

// A correction writes every field of the panel into the selected row and
// adds none; texts that look like SQL stay texts.
TEST_F(DaneFirmyTest, CorrectionWritesEveryFieldIntoTheRow)
{
    const kartoteki::dane_firmy::WierszFirmy w = pelny();
    // The year argument is 0 here since a correction does not use it; the check on od_r below
    // shows that it stayed as it was.
    const refekt r = kartoteki::dane_firmy::zapisz(f, w, false, 0);
    ASSERT_TRUE(r.ok) << s(r.text);
    EXPECT_EQ(r.id, w.id);
    const std::vector<kartoteki::dane_firmy::WierszFirmy> po = kartoteki::dane_firmy::wczytaj(f);
    ASSERT_EQ(po.size(), 1u);
    EXPECT_EQ(po[0].od_r, 0);
    porownajWiersze(po[0], w);
    // Reads the stored letters without wczytaj, in the order osf, vat3, vue_3, v27_3, mp, ryczalt.
    // The N in third place is the false flag set by pelny.
    EXPECT_EQ(f.queryValue("SELECT osf||vat3||vue_3||v27_3||mp||ryczalt FROM firma").toString(), "TTNTTT");
}

// The firm's REGON and a partner's NIP: nine or fourteen digits (ten for
// the NIP) with their check digit, dashes and spaces taken and dropped;
// anything else refused with its reason and nothing written.
TEST_F(DaneFirmyTest, RegonAndAPartnersNipAreTheirDigitsWithAValidCheckDigit)
{
    // A null zapisany means that the text must be refused; powod is then the expected reason.
    struct P { const char *tekst, *zapisany, *powod; };
    // The nine-digit check digit uses the weights 8, 9, 2, 3, 4, 5, 6, 7: for 12345678 the sum is
    // 192, and 192 mod 11 is 5, so 123456785 passes and 123456784 does not. The fourteen-digit
    // number has a check digit of its own: its sum is 260, which leaves 7. The entry with the
    // letter holds fourteen digits besides it, so counting digits would not catch it.
    const P regony[] = {
        {"123456785", "123456785", nullptr},
        {"123-456-785", "123456785", nullptr},
        {"12345678512347", "12345678512347", nullptr},
        {"", "", nullptr},
        {"123456784", nullptr, "Nieprawidłowy REGON: błędna cyfra kontrolna"},
        {"12a345678901234", nullptr, "REGON może zawierać tylko cyfry, kreski i spacje (znak „a”)"},
        {"1234567851", nullptr, "REGON musi mieć 9 lub 14 cyfr (wpisano 10)"},
        {"12345678512348", nullptr, "Nieprawidłowy REGON: błędna cyfra kontrolna"},
    };
    for (const P &p : regony) {
        SCOPED_TRACE(p.tekst);
        // A known old value is put back before each case, so a refusal can be told from a save:
        // after a refusal the row must still read "przed".
        f.execute("UPDATE firma SET regon='przed'");
        kartoteki::dane_firmy::WierszFirmy w = pelny();
        w.regon = QString::fromUtf8(p.tekst);
        const refekt r = kartoteki::dane_firmy::zapisz(f, w, false, 0);
        EXPECT_EQ(r.ok, p.zapisany != nullptr);
        // For an accepted number the text is compared with itself, so only the refusals really
        // check the message.
        EXPECT_EQ(s(r.text), p.powod ? p.powod : s(r.text));
        EXPECT_EQ(s(kartoteki::dane_firmy::wczytaj(f).at(0).regon), p.zapisany ? p.zapisany : "przed");
    }
    // The weights are 6, 5, 7, 2, 3, 4, 5, 6, 7: for 526025027 the sum is 169, and 169 mod 11 is
    // 4, which makes 5260250274 valid. The entry with the x also has eleven digits, yet the
    // character is the reason expected, so it must be reported before the length.
    const P nipy[] = {
        {"5260250274", "5260250274", nullptr},
        {"526-025-02-74", "5260250274", nullptr},
        {"526 025 02 74", "5260250274", nullptr},
        {"5260250275", nullptr, "Nieprawidłowy NIP: błędna cyfra kontrolna"},
        {"526-025-02-51x9", nullptr, "NIP może zawierać tylko cyfry, kreski i spacje (znak „x”)"},
        {"52602502519", nullptr, "NIP musi mieć 10 cyfr (wpisano 11)"},
    };
    for (const P &p : nipy) {
        SCOPED_TRACE(p.tekst);
        // Each case starts without the partner of the case before, or the row count below would
        // add up. The tax rows go first because they point to partners through id_wsp.
        f.execute("DELETE FROM wsp_pit");
        f.execute("DELETE FROM wspolnicy WHERE nazwisko='Nowak'");
        kartoteki::wspolnicy_firmy::Wspolnik w;
        w.nazwisko = QStringLiteral("Nowak");
        w.imie = QStringLiteral("Jan");
        w.udzial = Money::fromUnits(10);
        w.nip = QString::fromUtf8(p.tekst);
        const refekt r = kartoteki::wspolnicy_firmy::zapisz(f, w, 2024, QStringLiteral("ADM"));
        EXPECT_EQ(r.ok, p.zapisany != nullptr) << s(r.text);
        if (p.powod) {
            EXPECT_EQ(s(r.text), p.powod);
        }
        // Read with plain SQL so that the stored form is seen: digits only, with no dashes or
        // spaces. For a refused NIP not even the partner's row may exist.
        const db::QueryResult z = f.query("SELECT TRIM(nip) FROM wspolnicy WHERE nazwisko='Nowak'");
        if (p.zapisany) {
            ASSERT_EQ(z.size(), 1u);
            EXPECT_EQ(z.rows[0][0].toString(), p.zapisany);
        } else {
            EXPECT_EQ(z.size(), 0u);
        }
    }
}

// A change from a year is a new row carrying the panel's values; the row
// before it keeps its own; a second change from the same year is refused
// by the check the screen runs first.
TEST_F(DaneFirmyTest, ChangeFromAYearAddsARow)
{
    // Read before anything is written, so it can prove later that the older row did not change.
    const kartoteki::dane_firmy::WierszFirmy przed = kartoteki::dane_firmy::wczytaj(f).at(0);
    // Without this check, the true result after the save would not show that the save caused it.
    EXPECT_FALSE(kartoteki::dane_firmy::jestRok(f, 2025));
    const kartoteki::dane_firmy::WierszFirmy w = pelny();
    const refekt r = kartoteki::dane_firmy::zapisz(f, w, true, 2025);
    ASSERT_TRUE(r.ok) << s(r.text);
    EXPECT_NE(r.id, w.id);
    EXPECT_TRUE(kartoteki::dane_firmy::jestRok(f, 2025));
    const std::vector<kartoteki::dane_firmy::WierszFirmy> po = kartoteki::dane_firmy::wczytaj(f);
    ASSERT_EQ(po.size(), 2u);
    // wczytaj orders by od_r, so the row valid always is at index 0 and the change from 2025 at
    // index 1.
    porownajWiersze(po[0], przed);
    EXPECT_EQ(po[1].od_r, 2025);
    EXPECT_EQ(po[1].id, r.id);
    porownajWiersze(po[1], w);
}

// usun reports ok for both calls, because a DELETE that matches nothing is no error. What proves
// the rule is the row left at the end: the one with od_r 0, while the row from 2024 is gone.
TEST_F(DaneFirmyTest, RowValidAlwaysCannotBeDeleted)
{
    const int zawsze = kartoteki::dane_firmy::wczytaj(f).at(0).id;
    const refekt r = kartoteki::dane_firmy::zapisz(f, pelny(), true, 2024);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(kartoteki::dane_firmy::usun(f, zawsze).ok);
    EXPECT_TRUE(kartoteki::dane_firmy::usun(f, r.id).ok);
    const std::vector<kartoteki::dane_firmy::WierszFirmy> po = kartoteki::dane_firmy::wczytaj(f);
    ASSERT_EQ(po.size(), 1u);
    EXPECT_EQ(po[0].id, zawsze);
}

// Rows written before the VAT-UE and VAT-27 periods existed follow VAT-7;
// the correction of a row deleted meanwhile is a failure, not a success.
TEST_F(DaneFirmyTest, OldRowsAndVanishedRows)
{
    // Null and the empty string are the two forms the query treats as not filled in; each flag
    // takes one of them, and both must come back as the T of vat3.
    f.execute("UPDATE firma SET vat3='T', vue_3=NULL, v27_3=''");
    const kartoteki::dane_firmy::WierszFirmy w = kartoteki::dane_firmy::wczytaj(f).at(0);
    EXPECT_TRUE(w.vue_3);
    EXPECT_TRUE(w.v27_3);
    kartoteki::dane_firmy::WierszFirmy brak = w;
    // No row has this key, so the UPDATE matches nothing and zapisz has to turn the zero count
    // into a failure with a text.
    brak.id = 999999;
    const refekt r = kartoteki::dane_firmy::zapisz(f, brak, false, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.text.isEmpty());
}

TEST(DaneFirmyTekstyTest, HeaderAndYearOfChange)
{
    struct Przypadek
    {
        int od_r;
        std::optional<int> nastepny;
        const char *naglowek;
    };
    // Covers each start, always and a real year, both with and without a later row; the end year
    // is one less than that row's.
    const Przypadek przypadki[] = {
        {0, std::nullopt, "Dane obowiązują od Zawsze"},
        {0, 2023, "Dane obowiązują od Zawsze do 2022"},
        {2023, std::nullopt, "Dane obowiązują od 2023"},
        {2023, 2025, "Dane obowiązują od 2023 do 2024"},
    };
    for (const Przypadek &p : przypadki)
        EXPECT_EQ(s(kartoteki::dane_firmy::naglowek(p.od_r, p.nastepny)), p.naglowek);
    // These are the lower clamp, the plain case and the upper clamp: 1 becomes 2000, 2023 gives
    // 2024, and 2101 comes down to 2100.
    EXPECT_EQ(kartoteki::dane_firmy::rokZmiany(0), 2000);
    EXPECT_EQ(kartoteki::dane_firmy::rokZmiany(2023), 2024);
    EXPECT_EQ(kartoteki::dane_firmy::rokZmiany(2100), 2100);
    // 1900 itself is still refused; the first year that may be deleted is 1901.
    EXPECT_FALSE(kartoteki::dane_firmy::moznaUsunac(0));
    EXPECT_FALSE(kartoteki::dane_firmy::moznaUsunac(1900));
    EXPECT_TRUE(kartoteki::dane_firmy::moznaUsunac(1901));
}

// ---- books ----

class KsiegiFirmyTest : public DaneFirmyTest
{
protected:
    // The lowest key belongs to the seeded book, because books added by a test get later ones.
    int ksiega() { return f.queryValue("SELECT MIN(id) FROM ksiegi").toInt(); }
    // Inserts an entry directly, with any number and deletion mark the test wants, and returns its
    // key. The column names follow the table: nr_kpr, data_kpr and lp_kpr for kpr, the same with
    // rycz otherwise.
    int wpis(const char *tabela, int ks, db::Date data, int lp, const char *skasowany = "N")
    {
        const std::string t(tabela);
        // Names of generators and tables cannot be bound as parameters, so they are joined from
        // the literals the tests pass. Each call moves the generator on by one, so entries made
        // later have higher keys, which the tests of the order rely on.
        const int id = f.queryValue("SELECT GEN_ID(" + t + "_ID_GEN, 1) FROM rdb$database").toInt();
        const std::string kol = t == "kpr" ? "kpr" : "rycz";
        f.execute("INSERT INTO " + t + " (id, nr_" + kol + ", data_" + kol + ", lp_" + kol +
                      ", skasowany) VALUES (:x_id, :x_ks, :x_d, :x_lp, :x_s)",
                  {{"x_id", id}, {"x_ks", ks}, {"x_d", data}, {"x_lp", lp}, {"x_s", skasowany}});
        return id;
    }
    // Reads the current number straight from the table, so the check does not depend on the code
    // that renumbers.
    int lp(const char *tabela, int id)
    {
        const std::string t(tabela);
        return f.queryValue("SELECT lp_" + std::string(t == "kpr" ? "kpr" : "rycz") + " FROM " + t + " WHERE id=:x",
                            {{"x", id}})
            .toInt();
    }
};

// Base number 0 -> 100 renumbers that year's entries from 101 in date
// order (then by id); other years and deleted entries keep their numbers.
TEST_F(KsiegiFirmyTest, ChangedBaseNumberRenumbersTheYear)
{
    const int ks = ksiega();
    // The old numbers 7, 3 and 9 and the order of insertion both differ from the expected result,
    // so neither can pass for the order by date.
    const int marzec = wpis("kpr", ks, {2024, 3, 1}, 7);
    // Despite its name this entry is inserted before styczen1, so of the two with the same date it
    // has the lower key and must get 101.
    const int styczen2 = wpis("kpr", ks, {2024, 1, 5}, 3);
    const int styczen1 = wpis("kpr", ks, {2024, 1, 5}, 9);
    const int skasowany = wpis("kpr", ks, {2024, 2, 1}, 55, "T");
    // The last day before the tested year: a range that began one day too early would renumber it.
    const int rok2023 = wpis("kpr", ks, {2023, 12, 31}, 44);
    kartoteki::ksiegi_firmy::Ksiega k;
    k.iksi = ks;
    k.nazwa = QStringLiteral("Księga główna");
    k.od_roku = 2024;
    k.nr_bazowy = 100;
    // The renumbering starts from the difference between this value and nr_bazowy; with both at
    // 100 the entries would keep their old numbers.
    k.old_nr_baz = 0;
    const refekt r = kartoteki::ksiegi_firmy::zapisz(f, k, 2024, true, QStringLiteral("ADM"));
    ASSERT_TRUE(r.ok) << s(r.text);
    EXPECT_EQ(lp("kpr", styczen2), 101);
    EXPECT_EQ(lp("kpr", styczen1), 102);
    EXPECT_EQ(lp("kpr", marzec), 103);
    EXPECT_EQ(lp("kpr", skasowany), 55);
    EXPECT_EQ(lp("kpr", rok2023), 44);
    EXPECT_EQ(f.queryValue("SELECT nr_bazowy FROM ksiegi_nb WHERE id_ks=:x AND rok=2024", {{"x", ks}}).toInt(), 100);
    EXPECT_EQ(f.queryValue("SELECT nazwa FROM ksiegi WHERE id=:x", {{"x", ks}}).toTrimmed(), "Księga główna");

    // A lump-sum firm renumbers its register the same way.
    const int r1 = wpis("rycz", ks, {2024, 6, 2}, 1);
    // The earlier date gets the later key here, so an order by key alone would swap 11 and 12.
    const int r0 = wpis("rycz", ks, {2024, 6, 1}, 2);
    // The overload that takes a connection opens and commits its own transaction. It uses the base
    // number passed in, 10, and not the 100 stored above.
    ASSERT_TRUE(kartoteki::ksiegi_firmy::przenumeruj_ksiege(f, ks, 2024, 10, false).ok);
    EXPECT_EQ(lp("rycz", r0), 11);
    EXPECT_EQ(lp("rycz", r1), 12);
}

// A new book gets its base-number row even with 0; a blank name is
// refused; the only book cannot be deleted, a second one can.
TEST_F(KsiegiFirmyTest, NewBookAndDeletion)
{
    kartoteki::ksiegi_firmy::Ksiega k;
    k.nazwa = QStringLiteral("  ");
    EXPECT_EQ(s(kartoteki::ksiegi_firmy::odmowaZapisu(k)), "Nazwa księgi nie może być pusta");
    // The seed holds a single book, so the refusal is tried before the second one is added.
    const refekt jedyna = kartoteki::ksiegi_firmy::usun(f, ksiega(), QStringLiteral("ADM"));
    EXPECT_FALSE(jedyna.ok);
    EXPECT_EQ(s(jedyna.text), "Nie można usunąć jedynej księgi");
    k.nazwa = QStringLiteral("Nowa księga");
    k.od_roku = 2024;
    // iksi is still 0, which makes this an insert. The base number is 0 as well and equals
    // old_nr_baz, so the row checked next comes from the rule that a missing one is always added.
    const refekt r = kartoteki::ksiegi_firmy::zapisz(f, k, 2024, true, QStringLiteral("ADM"));
    ASSERT_TRUE(r.ok) << s(r.text);
    EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM ksiegi_nb WHERE id_ks=:x AND rok=2024 AND nr_bazowy=0", {{"x", r.id}})
                  .toInt(),
              1);
    const db::QueryResult lista = f.query(s(kartoteki::ksiegi_firmy::sqlListy()),
                                          kartoteki::ksiegi_firmy::parametryListy(2024));
    EXPECT_EQ(lista.size(), 2u);
    // Now two books are not deleted, so one may go. Its row stays in the table with the mark T,
    // and only the list loses it.
    ASSERT_TRUE(kartoteki::ksiegi_firmy::usun(f, r.id, QStringLiteral("ADM")).ok);
    EXPECT_EQ(f.queryValue("SELECT skasowany FROM ksiegi WHERE id=:x", {{"x", r.id}}).toTrimmed(), "T");
    EXPECT_EQ(f.query(s(kartoteki::ksiegi_firmy::sqlListy()), kartoteki::ksiegi_firmy::parametryListy(2024)).size(),
              1u);
}

// ---- partners ----

class WspolnicyFirmyTest : public DaneFirmyTest
{
protected:
    // The seeded partner has the lowest key, also after a test has added others.
    int placeholder() { return f.queryValue("SELECT MIN(id) FROM wspolnicy").toInt(); }
    // Counts the tax rows of all years, which shows whether a save rewrote a row or added one.
    int ileWierszyPit(int id)
    {
        return f.queryValue("SELECT COUNT(*) FROM wsp_pit WHERE id_wsp=:x", {{"x", id}}).toInt();
    }
};

// Even shares of a new partner; the warning only beyond 0.1 off 100, the
// sum as "####.###" with the decimal comma.
TEST(WspolnicyTekstyTest, SharesAndTheirWarning)
{
    // The share is 100 divided by the partners including the new one: 100 / 1, 100 / 2 and 100 /
    // 3, the last cut to the three places 33.333.
    EXPECT_EQ(kartoteki::wspolnicy_firmy::udzialNowego(0), Money::fromUnits(100));
    EXPECT_EQ(kartoteki::wspolnicy_firmy::udzialNowego(1), Money::fromUnits(50));
    EXPECT_EQ(kartoteki::wspolnicy_firmy::udzialNowego(2), *Money::fromScaled(33333, 3));
    struct Przypadek
    {
        const char *suma;
        const char *ostrzezenie;
    };
    // Both edges are tried: 100.1 and 99.9 are exactly 0.1 away and pass in silence, while 100.101
    // and 99.899 are 0.101 away and warn. The last three show that zeros at the end are dropped,
    // as in 90 and 99,5.
    const Przypadek przypadki[] = {
        {"100", ""},
        {"99.999", ""}, // 33.333 three times
        {"100.1", ""},
        {"99.9", ""},
        {"100.101", "(wynosi 100,101%)"},
        {"99.899", "(wynosi 99,899%)"},
        {"90", "(wynosi 90%)"},
        {"99.5", "(wynosi 99,5%)"},
        {"160", "(wynosi 160%)"},
    };
    for (const Przypadek &p : przypadki)
        EXPECT_EQ(s(kartoteki::wspolnicy_firmy::ostrzezenieUdzialow(*Money::parse(p.suma))), p.ostrzezenie) << p.suma;
}

// The share box reads its text as every amount field does, exactly and
// within 0.001..100 with three places; anything else is no share.
TEST(WspolnicyTekstyTest, ShareTextReadsExactly)
{
    struct Przypadek
    {
        const char *tekst;
        std::optional<Money> udzial;
    };
    // An empty optional marks a text that must be refused. fromScaled takes the digits and the
    // number of decimal places, so 33333 with 3 is 33.333. A comma or a point may each be the
    // decimal sign, but "1.234,5" uses both and is no share.
    const Przypadek przypadki[] = {
        {"50", Money::fromUnits(50)},
        {"33,333", *Money::fromScaled(33333, 3)},
        {"33.333", *Money::fromScaled(33333, 3)}, // the keypad's point is a decimal one
        {" 1 00 ", Money::fromUnits(100)},       // blanks between the digits
        {"100,000", Money::fromUnits(100)},
        {"0,001", *Money::fromScaled(1, 3)},
        {",5", *Money::fromScaled(5, 1)},
        {"12,1", *Money::fromScaled(121, 1)}, // no binary fraction on the way
        {"", std::nullopt},
        {"0", std::nullopt},
        {"0,000", std::nullopt},
        {"0,0005", std::nullopt}, // a fourth place is not rounded into range
        {"33,3333", std::nullopt},
        {"100,001", std::nullopt},
        {"150", std::nullopt},
        {"-5", std::nullopt},
        {",", std::nullopt},
        {"12,5%", std::nullopt},
        {"1.234,5", std::nullopt},
    };
    for (const Przypadek &p : przypadki)
        EXPECT_EQ(kartoteki::wspolnicy_firmy::czytajUdzial(QString::fromUtf8(p.tekst)), p.udzial) << p.tekst;
}

// A new partner gets his row and a tax row from the work year; his edit
// rewrites that row instead of adding one; the edit of the seeded partner,
// whose settings hold always, adds a row of the work year and keeps the old.
TEST_F(WspolnicyFirmyTest, SaveWritesPartnerAndTaxRowOfTheYear)
{
    kartoteki::wspolnicy_firmy::Wspolnik w;
    // The first name is still missing here, so the refusal shows that both names are required.
    w.nazwisko = QStringLiteral("Kowalska");
    EXPECT_EQ(s(kartoteki::wspolnicy_firmy::odmowaZapisu(w)), "Nazwisko i imię nie mogą być puste");
    w.imie = QStringLiteral("Anna");
    EXPECT_TRUE(kartoteki::wspolnicy_firmy::odmowaZapisu(w).isEmpty());
    w.udzial = *Money::fromScaled(33333, 3);
    w.nip = QStringLiteral("123-456-32-18");
    w.data_ur = TDate::fromQDate(QDate(1980, 5, 17));
    w.miasto = QStringLiteral("Łódź");
    w.liniowy = true;
    w.miesiecznie = false;
    const refekt r = kartoteki::wspolnicy_firmy::zapisz(f, w, 2024, QStringLiteral("ADM"));
    ASSERT_TRUE(r.ok) << s(r.text);
    // Read for the same year as the save, so the tax row just written is the one found.
    kartoteki::wspolnicy_firmy::Wspolnik z = *kartoteki::wspolnicy_firmy::wczytaj(f, r.id, 2024);
    EXPECT_EQ(z.nazwisko, w.nazwisko);
    EXPECT_EQ(z.udzial, w.udzial);
    EXPECT_EQ(z.nip, QStringLiteral("1234563218")) << "kept as its digits";
    EXPECT_EQ(z.data_ur.toQDate(), QDate(1980, 5, 17));
    EXPECT_EQ(z.miasto, w.miasto);
    // This test sets no tax office, so 1811 is supplied by the code under test.
    EXPECT_EQ(z.id_us, 1811);
    EXPECT_TRUE(z.liniowy);
    EXPECT_FALSE(z.miesiecznie);
    // Above 0 means that tax settings were found for the year; the save further down relies on
    // this key.
    EXPECT_GT(z.ipit, 0);
    EXPECT_EQ(f.queryValue("SELECT skasowany FROM wspolnicy WHERE id=:x", {{"x", r.id}}).toTrimmed(), "N");
    // A year before has none of his settings.
    EXPECT_EQ(kartoteki::wspolnicy_firmy::wczytaj(f, r.id, 2023)->ipit, 0);

    // z still carries the key of its tax row from the read above, so saving it rewrites that row
    // and the count stays at 1.
    z.liniowy = false;
    z.udzial = Money::fromUnits(40);
    ASSERT_TRUE(kartoteki::wspolnicy_firmy::zapisz(f, z, 2024, QStringLiteral("ADM")).ok);
    EXPECT_EQ(ileWierszyPit(r.id), 1);
    EXPECT_FALSE(kartoteki::wspolnicy_firmy::wczytaj(f, r.id, 2024)->liniowy);

    // The seeded partner has a tax row with od_roku 0, yet ipit is 0 for 2024. Saving therefore
    // adds a second row for the year, and the count of rows with od_roku 0 shows that the old one
    // is still there.
    kartoteki::wspolnicy_firmy::Wspolnik p = *kartoteki::wspolnicy_firmy::wczytaj(f, placeholder(), 2024);
    EXPECT_EQ(p.ipit, 0);
    p.udzial = Money::fromUnits(50);
    ASSERT_TRUE(kartoteki::wspolnicy_firmy::zapisz(f, p, 2024, QStringLiteral("ADM")).ok);
    EXPECT_EQ(ileWierszyPit(placeholder()), 2);
    EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM wsp_pit WHERE id_wsp=:x AND od_roku=0", {{"x", placeholder()}})
                  .toInt(),
              1);
    // 40 of the edited partner and 50 of the seeded one; the shares they had before must not
    // count.
    EXPECT_EQ(kartoteki::wspolnicy_firmy::sumaUdzialow(f), Money::fromUnits(90));
    EXPECT_EQ(f.query(s(kartoteki::wspolnicy_firmy::sqlListy())).size(), 2u);
}

// The only partner stays; a second one is marked deleted and leaves the
// list and the sum of the shares.
// What the database refuses comes back as the read's failure with the
// database's text; nothing is thrown at the screen.
TEST_F(WspolnicyFirmyTest, AFailedReadIsAResultNotAThrow)
{
    // The main database has no table wspolnicy, so the read fails inside the database itself. An
    // exception that got out would end the test here, before the checks on the result.
    db::testing::TempDatabase glowna(vimo::testing::opcjeBazyGlownej());
    db::Connection g = glowna.connect();
    const Wynik<kartoteki::wspolnicy_firmy::Wspolnik> w = kartoteki::wspolnicy_firmy::wczytaj(g, 1, 2024);
    EXPECT_FALSE(w.ok());
    EXPECT_TRUE(w.bladBazy());
    // The table's name must appear in the message, which shows that the database's own text is
    // passed on; its letter case is left open.
    EXPECT_TRUE(w.blad().contains(QStringLiteral("WSPOLNICY"), Qt::CaseInsensitive)) << s(w.blad());
    // The same call on a firm database succeeds, so the failure above comes from the database used
    // and not from the arguments.
    ASSERT_TRUE(kartoteki::wspolnicy_firmy::wczytaj(f, placeholder(), 2024).ok());
}

TEST_F(WspolnicyFirmyTest, OnlyPartnerStaysAnotherIsMarkedDeleted)
{
    const refekt jedyny = kartoteki::wspolnicy_firmy::usun(f, placeholder(), QStringLiteral("ADM"));
    EXPECT_FALSE(jedyny.ok);
    // As with the only book, -1 tells this refusal from a failure of the database.
    EXPECT_EQ(jedyny.id, -1);
    EXPECT_EQ(s(jedyny.text), "Nie można usunąć jedynego wspólnika");
    kartoteki::wspolnicy_firmy::Wspolnik w;
    w.nazwisko = QStringLiteral("Nowak");
    w.imie = QStringLiteral("Jan");
    w.udzial = Money::fromUnits(30);
    const refekt r = kartoteki::wspolnicy_firmy::zapisz(f, w, 2024, QStringLiteral("ADM"));
    ASSERT_TRUE(r.ok) << s(r.text);
    // 100 of the seeded partner and 30 of the new one. Saving does not hold the sum to 100, and
    // the deletion below brings it back there.
    EXPECT_EQ(kartoteki::wspolnicy_firmy::sumaUdzialow(f), Money::fromUnits(130));
    ASSERT_TRUE(kartoteki::wspolnicy_firmy::usun(f, r.id, QStringLiteral("ADM")).ok);
    EXPECT_EQ(f.queryValue("SELECT skasowany FROM wspolnicy WHERE id=:x", {{"x", r.id}}).toTrimmed(), "T");
    EXPECT_EQ(kartoteki::wspolnicy_firmy::sumaUdzialow(f), Money::fromUnits(100));
    EXPECT_EQ(f.query(s(kartoteki::wspolnicy_firmy::sqlListy())).size(), 1u);
}

// ---- tax offices ----

class UrzedyTest : public vimo::testing::BazaGlownaTest
{
};

// A pick hands on every field of the office picked: an income-tax account
// of the office picked before never stays behind.
TEST_F(UrzedyTest, PickSetsEveryFieldOfTheOffice)
{
    // The blanks around the name are there to be trimmed, and the two accounts differ so that a
    // mix-up would show.
    rurz_sk u = urzedy::wskazanie(5, 1435, QStringLiteral(" US Warszawa-Ursus "), QStringLiteral("ul. Skoroszewska 4"),
                                  QStringLiteral("11 1010"), QStringLiteral("22 2020"));
    EXPECT_TRUE(u.jest);
    EXPECT_EQ(u.ident, 1435);
    EXPECT_EQ(s(u.nazwa), "US Warszawa-Ursus");
    EXPECT_EQ(s(u.konto_pit), "22 2020");
    // Assigned to the same variable with empty texts: anything left from the first office would
    // show in the checks below.
    u = urzedy::wskazanie(6, 201, QStringLiteral("US Bolesławiec"), QString(), QString(), QString());
    EXPECT_EQ(u.ident, 201);
    EXPECT_EQ(s(u.nazwa), "US Bolesławiec");
    EXPECT_TRUE(u.adres.isEmpty());
    EXPECT_TRUE(u.konto.isEmpty());
    EXPECT_TRUE(u.konto_pit.isEmpty());
    // The key 0 stands for no office picked, which jest reports as false.
    EXPECT_FALSE(urzedy::wskazanie(0, 0, QString(), QString(), QString(), QString()).jest);
}

TEST_F(UrzedyTest, NewEditAndDelete)
{
    urzedy::DaneUrzedu d;
    d.nazwa = QStringLiteral("   ");
    EXPECT_EQ(s(urzedy::odmowaZapisu(d)), "Pole \"NAZWA\" nie może być puste");
    d.ident = 9001;
    d.nazwa = QStringLiteral("  Urząd O'Hara  ");
    d.adres = QStringLiteral(" Adres ");
    d.konto = QStringLiteral("111");
    d.konto_pit = QStringLiteral("222");
    EXPECT_TRUE(urzedy::odmowaZapisu(d).isEmpty());
    // idp has not been set yet, so this save inserts; the key it returns serves the queries below
    // and the edit that follows.
    const refekt r = urzedy::zapisz(conn, d, QStringLiteral("ADM"));
    ASSERT_TRUE(r.ok) << s(r.text);
    ASSERT_GT(r.id, 0);
    const db::Params id{{"x_id", r.id}};
    // Selected by key with plain SQL, so the columns the list does not show, such as kto and
    // kiedy, can be checked too.
    db::QueryResult w = conn.query("SELECT * FROM urz_sk WHERE id=:x_id", id);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w.at(0, "nr_ident").toInt(), 9001);
    EXPECT_EQ(w.at(0, "nazwa").toTrimmed(), "Urząd O'Hara");
    EXPECT_EQ(w.at(0, "adres").toTrimmed(), "Adres");
    EXPECT_EQ(w.at(0, "konto_pit").toTrimmed(), "222");
    EXPECT_EQ(w.at(0, "skasowany").toTrimmed(), "N");
    EXPECT_EQ(w.at(0, "kto").toTrimmed(), "ADM");
    EXPECT_FALSE(w.at(0, "kiedy").isNull());

    // With the key filled in, the next save becomes an edit of the same row.
    d.idp = r.id;
    // An emptied account must overwrite the stored "222"; a save that skipped empty fields would
    // leave it there.
    d.konto_pit.clear();
    d.nazwa = QStringLiteral("Urząd zmieniony");
    ASSERT_TRUE(urzedy::zapisz(conn, d, QStringLiteral("JAN")).ok);
    w = conn.query("SELECT * FROM urz_sk WHERE id=:x_id", id);
    EXPECT_EQ(w.at(0, "nazwa").toTrimmed(), "Urząd zmieniony");
    EXPECT_EQ(w.at(0, "konto_pit").toTrimmed(), "");
    // The mark of who wrote last must follow the second login, not stay with the first.
    EXPECT_EQ(w.at(0, "kto").toTrimmed(), "JAN");

    // The office is only marked, so the row can still be read by key, while the list query must
    // leave it out.
    ASSERT_TRUE(urzedy::usun(conn, r.id, QStringLiteral("ADM")).ok);
    EXPECT_EQ(conn.queryValue("SELECT skasowany FROM urz_sk WHERE id=:x_id", id).toTrimmed(), "T");
    const db::QueryResult lista = conn.query(urzedy::kSqlListy);
    for (size_t i = 0; i < lista.size(); ++i)
        EXPECT_NE(lista.at(i, "id").toInt(), r.id);
}

// ---- standard descriptions ----

class OpisyTest : public vimo::testing::BazaGlownaTest
{
protected:
    // Joins each description with the label of its owner and sorts the result, because the list
    // query gives no order. Label padding such as that of "Wszystkie  " is trimmed away before the
    // comparison.
    std::vector<std::string> lista(int firma)
    {
        std::vector<std::string> w;
        const db::QueryResult r = conn.query(s(kartoteki::opisy::sqlListy()), kartoteki::opisy::parametryListy(firma));
        for (size_t i = 0; i < r.size(); ++i)
            w.push_back(r.at(i, "opis").toTrimmed() + "|" + r.at(i, "firmy").toTrimmed());
        std::sort(w.begin(), w.end());
        return w;
    }
};

TEST_F(OpisyTest, KindsTitleAndRefusals)
{
    EXPECT_EQ(s(kartoteki::opisy::dotyczy({true, true, true, true, true})), "SZKTI");
    EXPECT_EQ(s(kartoteki::opisy::dotyczy({false, true, false, true, false})), "ZT");
    EXPECT_EQ(s(kartoteki::opisy::dotyczy({false, false, false, false, false})), "");
    // The blanks after the letters are like the padding of a fixed-width column; they must not
    // tick anything.
    EXPECT_EQ(kartoteki::opisy::zDotyczy(QStringLiteral("SK      ")),
              (std::array<bool, 5>{true, false, true, false, false}));
    EXPECT_EQ(s(kartoteki::opisy::tytul(0)), "Opisy zdarzeń gosp. (Ogólne)");
    EXPECT_EQ(s(kartoteki::opisy::tytul(7)), "Opisy zdarzeń gosp. (Ogólne oraz dla Firmy 7)");
    kartoteki::opisy::Opis o;
    o.opis = QStringLiteral("  ");
    EXPECT_EQ(s(kartoteki::opisy::odmowaZapisu(o)), "Opis nie może być pusty");
    o.opis = QStringLiteral("Zakup towarów");
    // Clears the five ticks, all of which are set by default. The text is filled in by now, so
    // only the second refusal can apply.
    o.dotyczy = {};
    EXPECT_EQ(s(kartoteki::opisy::odmowaZapisu(o)), "Opis nie dotyczy żadnego zdarzenia");
}

// A firm's description is seen by that firm only; the common ones by all.
TEST_F(OpisyTest, FirmDescriptionsStayWithTheirFirm)
{
    kartoteki::opisy::Opis wspolny;
    wspolny.opis = QStringLiteral("Sprzedaż towarów");
    kartoteki::opisy::Opis wlasny;
    wlasny.opis = QStringLiteral("Najem lokalu 'B'");
    wlasny.tylkoFirmy = true;
    wlasny.priorytet = 10;
    // Both are saved with firm 7 open; only tylkoFirmy decides whether that number or 0 is stored.
    ASSERT_TRUE(kartoteki::opisy::zapisz(conn, wspolny, 7).ok);
    const refekt r = kartoteki::opisy::zapisz(conn, wlasny, 7);
    ASSERT_TRUE(r.ok) << s(r.text);
    EXPECT_EQ(lista(7), (std::vector<std::string>{"Najem lokalu 'B'|Firma 7", "Sprzedaż towarów|Wszystkie"}));
    EXPECT_EQ(lista(8), (std::vector<std::string>{"Sprzedaż towarów|Wszystkie"}));
    // With no firm open the list holds just the common descriptions.
    EXPECT_EQ(lista(0), (std::vector<std::string>{"Sprzedaż towarów|Wszystkie"}));
    EXPECT_EQ(conn.queryValue("SELECT priorytet FROM opisy WHERE id=:x_id", {{"x_id", r.id}}).toInt(), 10);

    // An edit may make it common and change its kinds.
    wlasny.tid = r.id;
    // The save now stores firma 0, so firm 8, which saw one description before, sees two. The
    // ticks left are the third and fifth kind, stored as "KI".
    wlasny.tylkoFirmy = false;
    wlasny.dotyczy = {false, false, true, false, true};
    ASSERT_TRUE(kartoteki::opisy::zapisz(conn, wlasny, 7).ok);
    EXPECT_EQ(lista(8).size(), 2u);
    EXPECT_EQ(conn.queryValue("SELECT dotyczy FROM opisy WHERE id=:x_id", {{"x_id", r.id}}).toTrimmed(), "KI");

    ASSERT_TRUE(kartoteki::opisy::usun(conn, r.id).ok);
    // Unlike books, partners and tax offices, a description is really deleted, so no row may
    // remain.
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM opisy WHERE id=:x_id", {{"x_id", r.id}}).toInt(), 0);
}

// ---- settings ----

TEST(UstawieniaTest, KeysInOrderWithStationAndOperator)
{
    rkonfiguracja k;
    k.druk_def = true;
    k.grid_font = 4;
    k.kopia_robic = false;
    k.wer_bind = 2;
    k.sciezka_backup = QStringLiteral("  /kopie  ");
    k.kopia_co_dni = 7;
    k.gus_host = QStringLiteral("gus.example.test");
    k.gus_port = 8443;
    // Station 3 and operator JAN become parts of the keys: some carry both, as druk_def_3_JAN,
    // some only one, as backup_3 or rej_vat_JAN, and some none, as gus_port.
    const auto kl = kartoteki::ustawienia::klucze(k, 3, QStringLiteral("JAN"));
    // The vector keeps the order in which the keys come, which a map would lose; the map serves to
    // look up single values.
    std::vector<std::string> nazwy;
    std::map<std::string, std::string> wartosci;
    for (const auto &[n, w] : kl) {
        nazwy.push_back(s(n));
        wartosci[s(n)] = s(w);
    }
    EXPECT_EQ(nazwy, (std::vector<std::string>{"druk_def_3_JAN", "auto_drdek_JAN", "grid_zera_3_JAN", "grid_font_3_JAN",
                                               "grid_bold_3_JAN", "show_id", "wer_bind", "kopia_robic", "backup_3",
                                               "kopia_co_dni", "zdubl_nr_JAN", "zdubl_za_JAN", "zdubl_pr_JAN",
                                               "zdubl_ko_JAN", "tab_pelna_JAN", "rej_vat_JAN", "edek_test", "gus_host",
                                               "gus_port"}));
    EXPECT_EQ(wartosci["druk_def_3_JAN"], "T");
    EXPECT_EQ(wartosci["grid_zera_3_JAN"], "N");
    EXPECT_EQ(wartosci["grid_font_3_JAN"], "4");
    EXPECT_EQ(wartosci["wer_bind"], "2");
    EXPECT_EQ(wartosci["kopia_robic"], "N");
    // The blanks set around the path above must be gone.
    EXPECT_EQ(wartosci["backup_3"], "/kopie");
    EXPECT_EQ(wartosci["gus_port"], "8443");
    k.wer_bind = 0;
    // Index 6 is wer_bind in the order checked above, so a key inserted before it shifts this
    // check. The value 0 has to be written as 1.
    EXPECT_EQ(s(kartoteki::ustawienia::klucze(k, 3, QStringLiteral("JAN"))[6].second), "1");
    EXPECT_EQ(s(kartoteki::ustawienia::tytulHasla(17)), "Podaj hasło serwisowe nr QX-17");
}

class UstawieniaBazaTest : public vimo::testing::BazaGlownaTest
{
};

// Two operators on one station and one operator on two stations keep
// their own values.
TEST_F(UstawieniaBazaTest, PerStationAndPerOperatorValuesStayApart)
{
    Tdm d;
    // Tdm works through a pointer to the fixture's connection; it is cleared at the end, so d is
    // destroyed without it.
    d.FBCONNm = &conn;
    rkonfiguracja k;
    k.grid_zera = true;
    // Three saves give station 1 with ADM, station 1 with JAN and station 2 with JAN. Neighbouring
    // ones differ in grid_zera, so a key that lacked the station or the operator would be
    // overwritten by a later save.
    ASSERT_TRUE(kartoteki::ustawienia::zapisz(d, k, 1, QStringLiteral("ADM")));
    k.grid_zera = false;
    ASSERT_TRUE(kartoteki::ustawienia::zapisz(d, k, 1, QStringLiteral("JAN")));
    k.grid_zera = true;
    k.grid_font = 6;
    ASSERT_TRUE(kartoteki::ustawienia::zapisz(d, k, 2, QStringLiteral("JAN")));
    // The last argument is the value for a key that is not there, so a wrongly built key shows as
    // "?" and not as a plausible N or 0.
    auto czytaj = [&](const char *klucz) {
        return s(d.konfiguracja_czytaj(QStringLiteral("konfiguracja"), QString::fromLatin1(klucz), QStringLiteral("?")));
    };
    EXPECT_EQ(czytaj("grid_zera_1_ADM"), "T");
    EXPECT_EQ(czytaj("grid_zera_1_JAN"), "N");
    EXPECT_EQ(czytaj("grid_zera_2_JAN"), "T");
    // Still the 0 from JAN's save on station 1: the 6 was set only before the save on station 2.
    EXPECT_EQ(czytaj("grid_font_1_JAN"), "0");
    EXPECT_EQ(czytaj("grid_font_2_JAN"), "6");
    d.FBCONNm = nullptr;
}
