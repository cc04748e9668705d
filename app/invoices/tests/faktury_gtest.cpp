// The invoices on a fresh firm database: numbering and approval, totals,
// the list with its rate breakdown, the printout and the transfer file.

#include "dokument_fv.h"
#include "eksport_fv.h"
#include "przelew.h"
#include "wydruk_listy.h"
#include "faktury.h"
#include "wydruk_faktury.h"

#include <export_1.h>
#include <moje_drukowanie.h>
#include <struktura.h>
#include <struktura_upgrade.h>
#include <surface.h>
#include <tdm.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <tuple>

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

using namespace vimo;
using namespace vimo::faktury;

namespace {

// The literals here hold Polish letters in UTF-8, so they are decoded as such before being
// compared with the program's texts.
QString q(const char *s)
{
    return QString::fromUtf8(s);
}

// The text must be a valid amount with a point as separator, because the parse result is
// dereferenced directly. Up to four decimals are used below, as in "-0.0049".
Money zl(const char *s)
{
    return *Money::parse(s);
}

// Prepares a database with the firm's tables by running the program's own structure pass on it. A
// failed pass throws, so no test goes on with incomplete tables.
db::testing::TempDatabase::Options opcjeBazyFirmy()
{
    db::testing::TempDatabase::Options o;
    o.templateKey = "baza-firmy-fv";
    o.prepare = [](const db::ConnectParams &p) {
        db::Connection c(p);
        c.open();
        if (!sprawdzStrukture(c, tabeleBazyFirmy(), "/dev/null"))
            throw std::runtime_error("the structure pass of the test firm database failed");
    };
    return o;
}

// Net and gross price are taken as given and not derived from each other. Tests use this to build
// a text line (gross 0.00) or a pair that does not match its rate; id, symbol and pkwiu keep their
// defaults.
Linia linia(const char *nazwa, const char *ilosc, const char *cn, const char *cb, const char *stawka)
{
    Linia l;
    l.nazwa = q(nazwa);
    l.jm = q("szt");
    l.ilosc = zl(ilosc);
    l.cn = zl(cn);
    l.cb = zl(cb);
    l.stvatc = q(stawka);
    return l;
}

TDate d(int y, int m, int dd)
{
    return TDate::fromYmd(y, m, dd);
}

// GoogleTest builds a new fixture object for each test, so numbers and record ids start afresh and
// tests may rely on them. The database is declared before the connection: members are destroyed in
// reverse order, so the connection goes first.
class FakturyTest : public ::testing::Test
{
protected:
    db::testing::TempDatabase baza{opcjeBazyFirmy()};
    db::Connection f = baza.connect();

    // A proforma that approval accepts as long as its lines have a value: buyer and seller are
    // filled and the term is 14 days on (10 May gives 24 May). The id and number stay 0 and the
    // direction stays net to gross; a test changes just the field it is about.
    Faktura dokument(TDate data, std::vector<Linia> linie, const char *nabywca = "Odbiorca sp. z o.o.")
    {
        Faktura x;
        x.nagl.data_fv = x.nagl.data_wyst = data;
        x.nagl.termin = data + 14;
        x.nagl.forma = q("przelew");
        x.nagl.nabywca_nzw = q(nabywca);
        x.nagl.nabywca_adr = q("ul. Długa 1, 00-001 Warszawa");
        x.nagl.nabywca_nip = q("5260250274");
        x.nagl.typdok = q("Faktura VAT");
        // Filled by position: name, address, account, NIP, town. They share one type, so a swapped
        // pair would still compile.
        x.sprzedawca = {q("Sprzedawca Jan Kowalski"), q("ul. Krótka 2, Łódź"), q("11 2222 3333 4444 5555 6666 7777"),
                        q("7251801126"), q("Łódź")};
        x.linie = std::move(linie);
        return x;
    }

    // Approves a copy under the number the year proposes and returns the new id. The copy means
    // the caller's document does not receive the number or the id. A refusal is reported with
    // EXPECT, since ASSERT cannot be used in a function that returns a value; tests that depend on
    // the id check it themselves.
    int64_t zatwierdzona(Faktura x)
    {
        const Propozycja p = proponujNumer(f, x.nagl.data_fv.toQDate().year());
        // A year without invoices proposes an empty prefix, and then the document's own prefix
        // stays.
        x.nagl.numer1 = p.numer1.isEmpty() ? x.nagl.numer1 : p.numer1;
        x.nagl.numer2 = p.numer2;
        const Wynik w = zatwierdz(f, x, q("ADM"));
        EXPECT_TRUE(w.ok) << w.linia1.toStdString() << ' ' << w.linia2.toStdString();
        return w.id;
    }
};

} // namespace

TEST(KwotyFaktury, TaxOnTheSumOfEachRatesValuesInTheDocumentsDirection)
{
    // Two lines of 0.01 net at 23 %: the tax on 0.02 is round2(0.0046).
    const std::vector<Linia> grosze{linia("a", "1", "0.01", "0.01", "23"), linia("b", "1", "0.01", "0.01", "23")};
    const Sumy s = przelicz(grosze, true);
    EXPECT_EQ(s.netto, zl("0.02"));
    EXPECT_EQ(s.brutto, zl("0.02"));

    // Priced gross: the tax contained in 100.00 is 100 * 23 / 123 = 18.699, so 18.70, and the net
    // is what remains, 81.30.
    const Sumy w = przelicz({linia("a", "1", "81.30", "100.00", "23")}, false);
    EXPECT_EQ(w.brutto, zl("100.00"));
    EXPECT_EQ(w.netto, zl("81.30"));

    // "zw" counts as 0 %; a quantity of 0 adds nothing.
    const Sumy z = przelicz({linia("a", "3", "10.00", "10.00", "zw"), linia("b", "0", "5.00", "6.15", "23")}, true);
    EXPECT_EQ(z.netto, zl("30.00"));
    EXPECT_EQ(z.brutto, zl("30.00"));

    // Products that end in an exact half: 2.50 * 0.33 = 0.825 and 1.5 * 0.01 = 0.015. They come
    // out right only if the product is exact before it is rounded.
    struct P
    {
        const char *a, *b, *iloczyn;
    } iloczyny[] = {{"2.50", "0.33", "0.83"}, {"1.5", "0.01", "0.02"}, {"3", "33.33", "99.99"}, {"-1.5", "0.01", "-0.02"}};
    // -0.015: the half goes away from zero, as +0.015 gives 0.02.
    for (const P &p : iloczyny)
        EXPECT_EQ(iloczyn2(zl(p.a), zl(p.b)), zl(p.iloczyn)) << p.a << " * " << p.b;
    // 99.99 * 1.08 = 107.9892 gives 107.99, and 107.99 / 1.08 = 99.9907 gives 99.99 back.
    EXPECT_EQ(bruttoZNetto(zl("99.99"), zl("8")), zl("107.99"));
    EXPECT_EQ(nettoZBrutto(zl("107.99"), zl("8")), zl("99.99"));
}

// The tax of each rate is computed on the sum of its lines' net values, as
// the VAT Act asks, never summed from per-line rounded tax: three lines of
// 1.50 at 23 % have 1.035 of tax (1.04), not 3 * 0.35; two of 10.05 at 8 %
// 1.608 (1.61), not 2 * 0.80; ten of 0.02 at 23 % 0.046 (0.05), not 0.00.
struct PrzypadekStawek
{
    // Names the case in the trace of a failed assertion.
    const char *opis;
    std::vector<Linia> linie;
    // True when the net prices are the base of the sums, false when the gross prices are.
    bool wprzod;
    // The expected rows, one per rate, in the order in which the rates first appear on the lines;
    // the tests compare them by index.
    std::vector<std::tuple<const char *, const char *, const char *>> stawki; // net, VAT, gross
};

// Shared by the tests of the computation, of the stored and listed figures and of the printed
// summary. The last of these takes the first case, so the case with two rates has to stay in
// front.
std::vector<PrzypadekStawek> przypadkiStawek()
{
    std::vector<Linia> dziesiec;
    // Ten separate lines on purpose: a single line of quantity 10 would give the same tax whether
    // it is rounded by line or by rate.
    for (int i = 0; i < 10; ++i)
        dziesiec.push_back(linia("Drobiazg", "1", "0.02", "0.02", "23"));
    // The same three lines give a net of 4.50 when priced net but 4.51 (5.55 - 1.04) when priced
    // gross, so a mixed-up direction shows in the result.
    return {
        {"1.50 x3 at 23, 10.05 x2 at 8",
         {linia("A", "1", "1.50", "1.85", "23"), linia("B", "1", "1.50", "1.85", "23"),
          linia("C", "1", "1.50", "1.85", "23"), linia("D", "1", "10.05", "10.85", "8"),
          linia("E", "1", "10.05", "10.85", "8")},
         true,
         {{"4.50", "1.04", "5.54"}, {"20.10", "1.61", "21.71"}}},
        {"ten lines of 0.02 at 23", dziesiec, true, {{"0.20", "0.05", "0.25"}}},
        {"one line of quantity 3", {linia("A", "3", "1.50", "1.85", "23")}, true, {{"4.50", "1.04", "5.54"}}},
        // Gross prices: the tax contained in the gross sum, 5.55 * 23 / 123 = 1.0378.
        {"gross 1.85 x3 at 23",
         {linia("A", "1", "1.50", "1.85", "23"), linia("B", "1", "1.50", "1.85", "23"),
          linia("C", "1", "1.50", "1.85", "23")},
         false,
         {{"4.51", "1.04", "5.55"}}},
        // A correction reverses its original exactly.
        {"-1.50 x3 at 23", {linia("A", "-3", "1.50", "1.85", "23")}, true, {{"-4.50", "-1.04", "-5.54"}}},
    };
}

TEST(KwotyFaktury, EachRatesTaxIsOnTheSumOfItsValues)
{
    for (const PrzypadekStawek &c : przypadkiStawek()) {
        SCOPED_TRACE(c.opis);
        const auto st = stawkiFaktury(c.linie, c.wprzod);
        // Must stop the test on a mismatch, because the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(st.size(), c.stawki.size());
        Sumy razem;
        for (size_t i = 0; i < st.size(); ++i) {
            EXPECT_EQ(st[i].netto, zl(std::get<0>(c.stawki[i])));
            EXPECT_EQ(st[i].vat, zl(std::get<1>(c.stawki[i])));
            EXPECT_EQ(st[i].brutto, zl(std::get<2>(c.stawki[i])));
            razem.netto += st[i].netto;
            razem.brutto += st[i].brutto;
        }
        // The document's totals have to be the sums of the rows just checked. In the first case
        // these are 4.50 + 20.10 = 24.60 net and 5.54 + 21.71 = 27.25 gross.
        const Sumy s = przelicz(c.linie, c.wprzod);
        EXPECT_EQ(s.netto, razem.netto);
        EXPECT_EQ(s.brutto, razem.brutto);
    }
}

TEST(KwotyFaktury, LineValuesRoundLikeEveryAmount)
{
    // The one rule on every sign: the magnitude rounded, a half away from zero.
    const struct { const char *x, *grosze; } tabela[] = {
        {"2.5", "2.50"},   {"-2.5", "-2.50"},   {"2.49", "2.49"},   {"-2.49", "-2.49"},
        {"1.005", "1.01"}, {"-1.005", "-1.01"}, {"2.675", "2.68"},  {"-2.675", "-2.68"},
        {"0.005", "0.01"}, {"-0.005", "-0.01"}, {"-0.0049", "0.00"},
    };
    // Multiplying by 1 and converting at a rate of 0 leave nothing but the rounding, so the three
    // functions must agree on each row of the table.
    for (const auto &c : tabela) {
        EXPECT_EQ(iloczyn2(zl(c.x), zl("1")), zl(c.grosze)) << c.x;
        EXPECT_EQ(bruttoZNetto(zl(c.x), Money()), zl(c.grosze)) << c.x;
        EXPECT_EQ(nettoZBrutto(zl(c.x), Money()), zl(c.grosze)) << c.x;
    }
}

// The line's values in grosze are narrowed to Money through its range: a
// product past it is refused with the program's reason, never wrapped.
TEST(KwotyFaktury, AValuePastWhatMoneyHoldsIsRefusedNeverNarrowed)
{
    // The largest raw value that is a whole number of grosze: a raw unit is a hundredth of a
    // grosz, so the last two digits are cleared (...775807 becomes ...775800). Rounding to two
    // places therefore leaves it as it is, and the multiplication by 1 has to return it unchanged.
    const Money najwiecej = Money::fromRaw(INT64_MAX / 100 * 100);
    EXPECT_EQ(iloczyn2(najwiecej, zl("1")), najwiecej);
    EXPECT_EQ(iloczyn2(-najwiecej, zl("1")), -najwiecej);
    // Each entry leaves the range by another way. At -99.99 % the divisor 1 + r/100 is 0.0001, so
    // taking the net multiplies the amount by ten thousand.
    const struct { const char *co; std::function<Money()> f; } poza[] = {
        {"twice the largest", [&] { return iloczyn2(najwiecej, zl("2")); }},
        {"twice the smallest", [&] { return iloczyn2(-najwiecej, zl("2")); }},
        {"its gross at 23 %", [&] { return bruttoZNetto(najwiecej, zl("23")); }},
        {"the net of a gross at -99,99 %", [&] { return nettoZBrutto(najwiecej, zl("-99.99")); }},
    };
    for (const auto &p : poza) {
        SCOPED_TRACE(p.co);
        // A returned value is a failure in itself and is printed, so that a wrapped amount can be
        // seen. An exception of another type is not caught here and fails the test through the
        // framework.
        try {
            const Money m = p.f();
            ADD_FAILURE() << "no refusal: " << m.toString();
        } catch (const std::range_error &e) {
            EXPECT_STREQ(e.what(), "Kwota zbyt duża");
        }
    }
}

TEST(KwotyFaktury, RateKeysJoinTheSameValue)
{
    EXPECT_EQ(kluczStawki(q("23")), kluczStawki(q("23.0")));
    EXPECT_EQ(kluczStawki(q("23")), Tdm::myformatcurr(q("#0.00"), zl("23")));
    EXPECT_TRUE(kluczStawki(q("23")).startsWith(q("23")));
    // Five characters are "23", the separator and two decimals. The length is checked instead of
    // the text because the separator depends on the program's settings.
    EXPECT_EQ(kluczStawki(q("23")).length(), 5);
    EXPECT_EQ(kluczStawki(q(" zw ")), q("zw"));
    // A mark that is no number keeps its letter case; only the blanks around it are dropped, as
    // for " zw " above.
    EXPECT_EQ(kluczStawki(q("OOt")), q("OOt"));
}

// The steps build on one another: number 1 is approved, 2 is approved and deleted, and a document
// that still asks for 2 ends with 3.
TEST_F(FakturyTest, NumberingStartsAtOneAndNeverGivesANumberTwice)
{
    Propozycja p = proponujNumer(f, 2024);
    EXPECT_EQ(p.numer1, QString());
    EXPECT_EQ(p.numer2, 1);
    EXPECT_EQ(p.numer3, QString());
    EXPECT_FALSE(p.mpp);

    Faktura a = dokument(d(2024, 5, 10), {linia("Usługa", "1", "100.00", "123.00", "23")});
    a.nagl.numer1 = q("FV/");
    a.nagl.numer3 = q("/2024");
    a.nagl.mpp = true;
    a.nagl.numer2 = 1;
    ASSERT_TRUE(zatwierdz(f, a, q("ADM")).ok);
    // Prefix, suffix and the MPP flag are carried over from the invoice just approved, while the
    // number moves one on.
    p = proponujNumer(f, 2024);
    EXPECT_EQ(p.numer1, q("FV/"));
    EXPECT_EQ(p.numer2, 2);
    EXPECT_EQ(p.numer3, q("/2024"));
    EXPECT_TRUE(p.mpp);
    // The year is the one asked for, so the invoice of 2024 does not affect 2025.
    EXPECT_EQ(proponujNumer(f, 2025).numer2, 1) << "every year counts from 1";

    // The last invoice deleted: its number stays given out.
    Faktura b = dokument(d(2024, 5, 11), {linia("Usługa", "1", "100.00", "123.00", "23")});
    b.nagl.numer2 = 2;
    ASSERT_TRUE(zatwierdz(f, b, q("ADM")).ok);
    ASSERT_TRUE(usun(f, b.id, q("ADM")).ok);
    EXPECT_EQ(proponujNumer(f, 2024).numer2, 3);

    // A number approved meanwhile by someone else is not given again: the
    // stale proposal becomes the next free number.
    Faktura c = dokument(d(2024, 5, 12), {linia("Usługa", "1", "100.00", "123.00", "23")});
    c.nagl.numer2 = 2;
    // Approval writes the number it really took back into the document passed in; the next two
    // checks compare that and the stored row.
    ASSERT_TRUE(zatwierdz(f, c, q("ADM")).ok);
    EXPECT_EQ(c.nagl.numer2, 3);
    EXPECT_EQ(f.queryValue("SELECT numer2 FROM fv_lista WHERE id=:x", {{"x", c.id}}).toInt(), 3);
    // The deleted row is still there: it carries the login that was passed in and the mark "T",
    // and that is how its number stays used.
    EXPECT_EQ(f.queryValue("SELECT kto FROM fv_lista WHERE id=:x", {{"x", b.id}}).toTrimmed(), "ADM");
    EXPECT_EQ(f.queryValue("SELECT skasowany FROM fv_lista WHERE id=:x", {{"x", b.id}}).toTrimmed(), "T");
    // An id of 0 stands for no invoice and is refused with a message, without an exception.
    EXPECT_FALSE(usun(f, 0, q("ADM")).ok);
    EXPECT_EQ(usun(f, 0, q("ADM")).linia1, q("Pozycja pusta"));
}

// Each case spoils a single thing in a document that would otherwise be approved, so the message
// can be traced to its cause.
TEST_F(FakturyTest, ApprovalRefusesEmptyBuyerSellerOrZeroValue)
{
    const char *kBrakSprzedawcy = "Pusta nazwa lub adres sprzedawcy (Faktury - Dane / ustawienia)";
    // The seller's two fields have defaults, so the rows about the buyer and the price can leave
    // them out and still have a valid seller.
    struct P
    {
        const char *nazwa, *adres, *cena, *komunikat;
        const char *sprzedawca = "Sprzedawca", *adresSprzedawcy = "ul. Krótka 2";
    } przypadki[] = {
        {"Odbiorca", "", "10.00", "Pusta nazwa lub adres kontrahenta"},
        {"   ", "ul. Długa 1", "10.00", "Pusta nazwa lub adres kontrahenta"},
        {"Odbiorca", "ul. Długa 1", "0.00", "Zerowa wartość faktury"},
        {"Odbiorca", "ul. Długa 1", "0.004", "Zerowa wartość faktury"},
        {"Odbiorca", "ul. Długa 1", "10.00", kBrakSprzedawcy, " ", "ul. Krótka 2"},
        {"Odbiorca", "ul. Długa 1", "10.00", kBrakSprzedawcy, "Sprzedawca", ""},
    };
    for (const P &p : przypadki) {
        // One price serves as net and gross. With 0.004 the price is above zero, but the line is
        // worth 0.00 after rounding, and approval judges the value.
        Faktura x = dokument(d(2024, 5, 10), {linia("Usługa", "1", p.cena, p.cena, "23")});
        x.nagl.nabywca_nzw = q(p.nazwa);
        x.nagl.nabywca_adr = q(p.adres);
        x.sprzedawca.nazwa = q(p.sprzedawca);
        x.sprzedawca.adres = q(p.adresSprzedawcy);
        const Wynik w = zatwierdz(f, x, q("ADM"));
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(w.tytul, q("UWAGA"));
        EXPECT_EQ(w.linia1, q(p.komunikat));
        EXPECT_EQ(w.linia2, q("Zatwierdzenie niemożliwe"));
    }
    // Checked after the whole loop, so it covers every refusal above: no header was written and no
    // number was used up.
    EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM fv_lista").toInt64(), 0);
    EXPECT_EQ(proponujNumer(f, 2024).numer2, 1) << "a refused approval takes no number";
}

TEST_F(FakturyTest, ApprovedInvoiceKeepsItsLinesAndSellerOfItsDay)
{
    // One line of each kind: priced, without quantity, without a net price, text with a net price
    // but no gross one, and priced at a second rate. The first, fourth and fifth are copied; the
    // first and fifth are summed.
    Faktura x = dokument(d(2024, 5, 10), {linia("Usługa", "2", "10.00", "12.30", "23"),
                                         linia("Zerowa", "0", "5.00", "6.15", "23"),
                                         linia("Bez ceny", "1", "0.00", "0.00", "23"),
                                         linia("Tekst", "1", "1.00", "0.00", "23"),
                                         linia("Książka", "1", "20.00", "21.00", "5")});
    const int64_t id = zatwierdzona(x);
    ASSERT_GT(id, 0);
    // The working lines stay for the next invoice; a later settings change
    // and a change of the working lines touch nothing of the invoice.
    Sprzedawca dzis{q("Nowa nazwa"), q("Nowy adres"), q(""), q("000"), q("Kraków")};
    f.execute("UPDATE fv_tresc SET nazwa='x'");
    // Today's seller is handed over only as a fallback. As long as the invoice has its own seller
    // stored, none of these values may appear in the result.
    const Faktura r = wczytajFakture(f, id, dzis);
    EXPECT_TRUE(r.zatwierdzona());
    EXPECT_EQ(r.sprzedawca.nazwa, q("Sprzedawca Jan Kowalski"));
    EXPECT_EQ(r.sprzedawca.miasto, q("Łódź"));
    ASSERT_EQ(r.linie.size(), 3u) << "quantity 0 and net price 0 are not copied";
    EXPECT_EQ(r.linie[0].nazwa, q("Usługa"));
    EXPECT_EQ(r.linie[0].ilosc, zl("2"));
    EXPECT_EQ(r.linie[1].nazwa, q("Tekst"));
    EXPECT_EQ(r.linie[2].stvatc, q("5"));
    EXPECT_EQ(r.nagl.typdok, q("Faktura VAT"));
    // The text line (no gross price) is printed without values: it sums nothing, in the stored totals too.
    EXPECT_EQ(f.queryValue("SELECT netto FROM fv_lista WHERE id=:x", {{"x", id}}).toMoney(), zl("40.00"));
    // 20.00 at 23 % is 24.60 and 20.00 at 5 % is 21.00. If the text line were counted, the net
    // above would be 41.00.
    EXPECT_EQ(f.queryValue("SELECT brutto FROM fv_lista WHERE id=:x", {{"x", id}}).toMoney(), zl("45.60"));
    // Beside the rate's text the line also stores its value as a number.
    EXPECT_EQ(f.queryValue("SELECT stvatn FROM fv_zawartosc WHERE id_fv=:x AND stvatc='5'", {{"x", id}}).toInt(), 5);

    // An invoice approved before the seller was kept shows today's seller.
    f.execute("DELETE FROM fv_sprzedawca");
    // With the stored seller gone, the one passed in is returned.
    EXPECT_EQ(wczytajFakture(f, id, dzis).sprzedawca.nazwa, q("Nowa nazwa"));
}

TEST_F(FakturyTest, ListBreaksMultiRateInvoicesDownAndSumsEachOnce)
{
    zatwierdzona(dokument(d(2024, 3, 5), {linia("Jedna", "1", "100.00", "123.00", "23")}));
    // Rate 23 appears on two lines with another rate between them, so the breakdown has to gather
    // them: 0.99 + 0.33 = 1.32.
    Faktura dwie = dokument(d(2024, 4, 7), {linia("A", "3", "0.33", "0.41", "23"), linia("B", "2", "10.00", "10.80", "8"),
                                           linia("C", "1", "0.33", "0.41", "23")});
    const int64_t id2 = zatwierdzona(dwie);
    Faktura wstecz = dokument(d(2024, 4, 8), {linia("D", "1", "81.30", "100.00", "23"), linia("E", "1", "9.26", "10.00", "8")});
    // Makes the gross prices the base for this invoice; its breakdown is checked in rows 5 and 6.
    wstecz.nagl.wprzod = false;
    const int64_t id3 = zatwierdzona(wstecz);
    const int64_t usunieta = zatwierdzona(dokument(d(2024, 4, 9), {linia("F", "1", "1.00", "1.23", "23")}));
    usun(f, usunieta, q("ADM"));
    zatwierdzona(dokument(d(2023, 12, 31), {linia("G", "1", "1.00", "1.23", "23")}));

    const auto w = wczytajListe(f, 2024);
    // One row for the single-rate invoice and three (header and two rates) for each of the other
    // two make seven. The deleted invoice and the one of 2023 add none.
    ASSERT_EQ(w.size(), 7u);
    EXPECT_EQ(w[0].typ_linii, 1);
    EXPECT_EQ(w[0].stvatc, q("23"));
    EXPECT_EQ(w[0].vat, zl("23.00"));
    // Type 11 is the header row of an invoice with several rates; it shows dots where a single
    // rate would stand.
    EXPECT_EQ(w[1].typ_linii, 11);
    EXPECT_EQ(w[1].stvatc, q("...."));
    EXPECT_EQ(w[1].numer, q("2"));
    // Breakdown rows follow, by rate text, summed before rounding.
    EXPECT_EQ(w[2].typ_linii, 2);
    EXPECT_EQ(w[2].stvatc, q("23"));
    EXPECT_EQ(w[2].netto, zl("1.32"));
    // The tax on 1.32 is 0.3036, so 0.30, which gives 1.62.
    EXPECT_EQ(w[2].brutto, zl("1.62"));
    EXPECT_EQ(w[2].ilst, 2);
    // The id is a double so that a rate's row can sit just behind its invoice: the first one has
    // the invoice's id plus 0.1.
    EXPECT_DOUBLE_EQ(w[2].id, double(id2) + 0.1);
    // The visible date is blank on a rate's row, while the hidden one still carries the invoice's
    // date.
    EXPECT_TRUE(w[2].data_fv.isEmpty());
    EXPECT_EQ(w[2].data_fv_hidden, d(2024, 4, 7));
    EXPECT_EQ(w[3].stvatc, q("8"));
    EXPECT_EQ(w[3].netto, zl("20.00"));
    EXPECT_EQ(w[3].brutto, zl("21.60"));
    // Gross to net: the net comes from the gross sum.
    EXPECT_DOUBLE_EQ(w[4].id, double(id3));
    EXPECT_EQ(w[5].brutto, zl("100.00"));
    EXPECT_EQ(w[5].netto, zl("81.30"));
    // 10.00 * 8 / 108 = 0.7407, so 0.74 of tax and 9.26 net.
    EXPECT_EQ(w[6].netto, zl("9.26"));

    const SumyListy s = sumujListe(w);
    // Rows 0, 1 and 4 are the invoices. Adding the rate rows as well would count the invoices with
    // several rates twice.
    EXPECT_EQ(s.netto, w[0].netto + w[1].netto + w[4].netto);
    EXPECT_EQ(s.brutto, w[0].brutto + w[1].brutto + w[4].brutto);
    // Two rates, not three: the dots of the header rows must not become a rate of their own.
    ASSERT_EQ(s.stawki.size(), 2u);
    EXPECT_EQ(s.stawki[0].stawka, q("23"));
    // The single-rate invoice enters its rate by its own row, the other two by their breakdown
    // rows.
    EXPECT_EQ(s.stawki[0].netto, zl("100.00") + zl("1.32") + zl("81.30"));
    EXPECT_EQ(s.stawki[1].netto, zl("20.00") + zl("9.26"));
    EXPECT_TRUE(wczytajListe(f, 2022).empty());
}

// Printed, stored and listed: one figure per rate.
TEST_F(FakturyTest, PrintoutStoredTotalsAndListShowTheSameTaxPerRate)
{
    for (const PrzypadekStawek &c : przypadkiStawek()) {
        if (c.stawki.front() == std::tuple<const char *, const char *, const char *>{"-4.50", "-1.04", "-5.54"})
            continue; // an invoice of nothing but a negative value is not approved
        SCOPED_TRACE(c.opis);
        Faktura x = dokument(d(2024, 6, 3), c.linie);
        x.nagl.wprzod = c.wprzod;
        const int64_t id = zatwierdzona(x);
        ASSERT_GT(id, 0);
        Money netto, vat;
        // The expected totals are built from the rate rows of the case, so the stored header is
        // compared with the same figures as the printout and the list.
        for (const auto &[n, v, b] : c.stawki) {
            netto += zl(n);
            vat += zl(v);
        }
        EXPECT_EQ(f.queryValue("SELECT netto FROM fv_lista WHERE id=:x", {{"x", id}}).toMoney(), netto);
        // The difference is taken by the database from the stored columns, so it tests what was
        // written and not what was computed.
        EXPECT_EQ(f.queryValue("SELECT brutto - netto FROM fv_lista WHERE id=:x", {{"x", id}}).toMoney(), vat);

        const Faktura r = wczytajFakture(f, id, {});
        const auto druk = podsumowanieStawek(r);
        ASSERT_EQ(druk.size(), c.stawki.size());
        for (size_t i = 0; i < druk.size(); ++i)
            EXPECT_EQ(druk[i].vat, zl(std::get<1>(c.stawki[i])));

        const auto lista = wczytajListe(f, 2024);
        std::vector<Money> zListy;
        // Picks the rows of this invoice by the id range that also takes in its rate rows (the id
        // plus a fraction). With several rates only the rate rows count; with one rate there is no
        // breakdown and the invoice's row carries the tax.
        for (const WierszListy &w : lista)
            if (w.id >= double(id) && w.id < double(id) + 0.5 && (w.typ_linii == 2 || c.stawki.size() == 1))
                zListy.push_back(w.vat);
        std::vector<Money> oczekiwane;
        for (const auto &[n, v, b] : c.stawki)
            oczekiwane.push_back(zl(v));
        // The list orders rates by their text and the case by first appearance, so both sides are
        // sorted and only the amounts are compared.
        std::sort(zListy.begin(), zListy.end());
        std::sort(oczekiwane.begin(), oczekiwane.end());
        EXPECT_EQ(zListy, oczekiwane);
        // Clears the invoice before the next case. The numbers given out stay, which does no harm
        // here because zatwierdzona asks for the next proposal each time.
        f.execute("DELETE FROM fv_zawartosc");
        f.execute("DELETE FROM fv_lista");
    }
}

// A quantity reads back as typed, through the working line and the approval:
// a FLOAT column gave 300 000.56 and 1 000 000.00.
TEST_F(FakturyTest, QuantitiesReadBackAsTypedAfterApproval)
{
    std::vector<Linia> linie;
    for (const char *il : {"300000.55", "999999.99", "0.01", "12345678.91"}) {
        Linia l = linia("Towar", il, "0.10", "0.12", "23");
        // Saved through the program's own function, so the quantity passes through the column of
        // the working lines first.
        ASSERT_TRUE(zapiszLinieTresci(f, l).ok);
    }
    const std::vector<Linia> tresc = wczytajTresc(f);
    ASSERT_EQ(tresc.size(), 4u);
    EXPECT_EQ(tresc[0].ilosc, zl("300000.55"));
    EXPECT_EQ(tresc[1].ilosc, zl("999999.99"));
    EXPECT_EQ(tresc[3].ilosc, zl("12345678.91"));
    // Approves the lines as read back from the database, not as typed, so a loss in either table
    // would show in the checks below.
    const int64_t id = zatwierdzona(dokument(d(2024, 6, 4), tresc));
    const Faktura r = wczytajFakture(f, id, {});
    ASSERT_EQ(r.linie.size(), 4u);
    EXPECT_EQ(r.linie[0].ilosc, zl("300000.55"));
    EXPECT_EQ(r.linie[1].ilosc, zl("999999.99"));
    EXPECT_EQ(r.linie[2].ilosc, zl("0.01"));
    EXPECT_EQ(r.linie[3].ilosc, zl("12345678.91"));
    // The reprint's total is the stored one.
    EXPECT_EQ(przelicz(r.linie, true).netto, f.queryValue("SELECT netto FROM fv_lista WHERE id=:x", {{"x", id}}).toMoney());
    // 30000.055, 99999.999, 0.001 and 1234567.891, each line to grosze.
    EXPECT_EQ(przelicz(r.linie, true).netto, zl("1364567.95"));
}

namespace {

// Every job goes to a recording surface that outlives the engine's handle.
struct Zapis
{
    // The handle given to the printing engine: it passes every call on to the recording and keeps
    // nothing itself. The engine may destroy it when the job ends, and the recorded pages can
    // still be read.
    class Trzymana : public print::Surface
    {
    public:
        explicit Trzymana(print::SurfaceZapisu *s) : m_s(s) {}
        QSizeF rozmiarStrony() const override { return m_s->rozmiarStrony(); }
        void ustawCzcionke(const print::Czcionka &c) override { m_s->ustawCzcionke(c); }
        print::Czcionka czcionkaBiezaca() const override { return m_s->czcionkaBiezaca(); }
        double wysokoscLinii() const override { return m_s->wysokoscLinii(); }
        double wysokoscTekstu() const override { return m_s->wysokoscTekstu(); }
        double szerokoscTekstu(const QString &t) const override { return m_s->szerokoscTekstu(t); }
        void tekst(double x, double y, const QString &t) override { m_s->tekst(x, y, t); }
        void ramka(const QRectF &r, double g) override { m_s->ramka(r, g); }
        void wypelnij(const QRectF &r, const QColor &k) override { m_s->wypelnij(r, k); }
        void linia(double a, double b, double c, double d, double g) override { m_s->linia(a, b, c, d, g); }
        void obrazek(const QRectF &r, const QImage &o) override { m_s->obrazek(r, o); }
        void nowaStrona() override { m_s->nowaStrona(); }
        bool zakoncz() override { return m_s->zakoncz(); }

    private:
        // Not owned; Zapis holds the recording and must outlive the handle.
        print::SurfaceZapisu *m_s;
    };
    // Null until something is printed, and replaced when another job starts, so a test reads the
    // latest job only.
    std::unique_ptr<print::SurfaceZapisu> s;
    // Puts a factory into the one shared slot of the printing class. The lambda keeps a pointer to
    // this object, so the object must stay where it is, and two of them at a time would displace
    // each other.
    Zapis()
    {
        printing::moje_drukowanie::fabryka() = [this](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            s = std::make_unique<print::SurfaceZapisu>(u.poziomo);
            return std::unique_ptr<print::Surface>(new Trzymana(s.get()));
        };
    }
    // Empties the slot, so that a later print does not call a lambda whose object is gone.
    ~Zapis() { printing::moje_drukowanie::fabryka() = {}; }
    // The text of all pages, one after the other. A job must have been started, since the
    // recording is used without a check.
    QString wszystko() const
    {
        QStringList t;
        for (int i = 0; i < s->strony(); ++i)
            t << s->tekstStrony(i);
        return t.join(u'\n');
    }
};

// The rates that call for the reverse-charge note, passed to each invoice printout. "OOt" below is
// among them; "zw" and the number rates are not.
const QStringList kOdwrotne{q("OOt"), q("OOu"), q("n/p")};

} // namespace

TEST_F(FakturyTest, PrintoutSumsRatesByKeyAndNotesReverseCharge)
{
    Zapis z;
    // The second line writes the same rate as "23.0", and the third has a quantity and a net price
    // but no gross price, which makes it text.
    Faktura x = dokument(d(2024, 5, 10), {linia("Towar A", "1", "10.00", "12.30", "23"),
                                         linia("Towar B", "2", "5.00", "6.15", "23.0"),
                                         linia("Opis", "2", "1.00", "0.00", "23"),
                                         linia("Montaż", "1", "50.00", "50.00", "OOt")});
    // A number may be set before approval: the id is still 0, so the printout says "Proforma" and
    // shows the number all the same.
    x.nagl.numer2 = 7;
    x.nagl.numer1 = q("FV/");
    x.sprzedawca.konto = q("12345678901234567890123456");
    printing::moje_drukowanie md;
    OpcjeWydruku o;
    o.wystawiajacy = q("Jan Kowalski");
    ASSERT_TRUE(drukujFakture(md, x, kOdwrotne, o));
    ASSERT_TRUE(z.s);
    EXPECT_EQ(z.s->strony(), 1);
    const QString t = z.wszystko();
    EXPECT_TRUE(t.contains(q("Proforma")));
    EXPECT_TRUE(t.contains(q("nr FV/7")));
    EXPECT_TRUE(t.contains(q("Sprzedawca: ")));
    // Dates as the program shows them everywhere.
    EXPECT_TRUE(t.contains(q("Łódź, 10.05.2024")));
    EXPECT_TRUE(t.contains(q("Data sprzedaży i wystawienia: 10.05.2024")));
    EXPECT_TRUE(t.contains(q("Termin zapłaty: 24.05.2024")));
    EXPECT_TRUE(t.contains(q("Odwrotne obciążenie. Dotyczy St.VAT \"OOt\"")));
    EXPECT_TRUE(t.contains(q("Nabywca jest zobowiązany do rozliczenia podatku VAT.")));
    EXPECT_TRUE(t.contains(q("Słownie: ")));
    // The account labelled and in its written groups; the rates as percentages.
    EXPECT_TRUE(t.contains(q("Nr konta: 12 3456 7890 1234 5678 9012 3456"))) << t.toStdString();
    EXPECT_TRUE(t.contains(q("|  23%|"))) << t.toStdString();
    // The rate as stored must not reach the table; both spellings are printed as 23%.
    EXPECT_FALSE(t.contains(q("23.0|")));
    EXPECT_TRUE(t.contains(q("|  OOt|")));
    // The text row has no number; the priced rows after it go on counting.
    EXPECT_TRUE(t.contains(q("|   |Opis")));
    EXPECT_TRUE(t.contains(q("|  3|Montaż")));
    const auto st = podsumowanieStawek(x);
    ASSERT_EQ(st.size(), 2u) << "23 and 23.0 share one key";
    // 10.00 + 2 * 5.00 = 20.00, and 4.60 of tax gives 24.60. The text line would have added 2.00
    // net.
    EXPECT_EQ(st[0].netto, zl("20.00"));
    EXPECT_EQ(st[0].brutto, zl("24.60"));
    EXPECT_EQ(st[1].klucz, q("OOt"));
    EXPECT_EQ(t.count(q("Razem:")), 1);
}

// The printed summary by rate shows the tax on each rate's sum, and the
// total to pay is their sum: 4.50 + 1.04 and 20.10 + 1.61.
TEST_F(FakturyTest, PrintedSummaryShowsTheTaxOnEachRatesSum)
{
    Zapis z;
    const PrzypadekStawek c = przypadkiStawek().front();
    Faktura x = dokument(d(2024, 6, 3), c.linie);
    printing::moje_drukowanie md;
    ASSERT_TRUE(drukujFakture(md, x, kOdwrotne, OpcjeWydruku{}));
    const QString t = z.wszystko();
    // Builds the expected row with the printing class's own padding, width 10 for the rate and 18
    // for each amount. The check thus covers figures and column positions together without
    // spelled-out blanks.
    const auto wiersz = [](const char *klucz, const char *n, const char *v, const char *b) {
        return printing::moje_drukowanie::doprawej(q(klucz), 10) + printing::moje_drukowanie::dodsp(zl(n), 18, 2, false)
               + printing::moje_drukowanie::dodsp(zl(v), 18, 2, false) + printing::moje_drukowanie::dodsp(zl(b), 18, 2, false);
    };
    EXPECT_TRUE(t.contains(wiersz("23%", "4.50", "1.04", "5.54"))) << t.toStdString();
    EXPECT_TRUE(t.contains(wiersz("8%", "20.10", "1.61", "21.71"))) << t.toStdString();
    // The total row adds the rounded figures above it: the tax is 1.04 + 1.61 = 2.65.
    EXPECT_TRUE(t.contains(wiersz("Razem:", "24.60", "2.65", "27.25"))) << t.toStdString();
    EXPECT_TRUE(t.contains(q("Razem do zapłaty: 27,25")));
}

// A hundred lines at an eight-digit price make a ten-digit summary by rate;
// a quantity of eight digits: every figure whole with its groups, two
// blanks before each figure of the summary, and every text on the page.
TEST_F(FakturyTest, EightAndTenDigitFiguresPrintWhole)
{
    Zapis z;
    // Each line carries 18 456 788.61 of tax; a hundred of them make 9 870 369 561.00 gross, still
    // below the largest total an invoice may have.
    std::vector<Linia> linie(100, linia("Maszyna", "1", "80246907.00", "98703695.61", "23"));
    // Adds 12345678 * 0.01 = 123 456.78 without tax, so the total row differs from the row of rate
    // 23.
    linie.push_back(linia("Śruba", "12345678", "0.01", "0.01", "zw"));
    Faktura x = dokument(d(2024, 6, 3), linie);
    printing::moje_drukowanie md;
    ASSERT_TRUE(drukujFakture(md, x, kOdwrotne, OpcjeWydruku{}));
    const QString t = z.wszystko();
    EXPECT_FALSE(t.contains(u'*')) << t.toStdString();
    EXPECT_TRUE(t.contains(q("| 80 246 907,00|  23%| 80 246 907,00| 18 456 788,61| 98 703 695,61|"))) << t.toStdString();
    EXPECT_TRUE(t.contains(q("| 12 345 678,00|"))) << t.toStdString();
    // In the pattern a blank followed by " +" means at least two blanks, so neighbouring figures
    // may not run together, while a wider column still matches.
    const QRegularExpression stawka(q("23%  +8 024 690 700,00  +1 845 678 861,00  +9 870 369 561,00"));
    EXPECT_TRUE(t.contains(stawka)) << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression(q("Razem:  +8 024 814 156,78  +1 845 678 861,00  +9 870 493 017,78"))))
        << t.toStdString();
    EXPECT_TRUE(t.contains(q("Razem do zapłaty: 9 870 493 017,78")));
    const double szerokosc = z.s->rozmiarStrony().width();
    for (const auto &n : z.s->napisy()) {
        // Trailing blanks are padding and may pass the edge unseen, so they are dropped before the
        // right end of the text is worked out.
        const QString tekst = QString(n.tekst).remove(QRegularExpression(q(" +$")));
        // The right end is the start plus the characters times their width; a text recorded
        // without a character width is estimated at 0.6 of its point size. The small allowance
        // absorbs floating-point error.
        EXPECT_LE(n.x + tekst.size() * (n.szerokoscZnaku > 0 ? n.szerokoscZnaku : n.punkty * 0.6), szerokosc + 1e-6)
            << n.tekst.toStdString();
    }
}

// The words of a whole amount carry its grosze too; an account number that
// is not a Polish one is printed as typed.
TEST_F(FakturyTest, WordsOfAWholeAmountCarryTheirGrosze)
{
    Zapis z;
    Faktura x = dokument(d(2024, 5, 10), {linia("Towar", "1", "100.00", "123.00", "23")});
    // Two letters and 20 digits. A 26-digit account is regrouped by the printout, as the proforma
    // test shows, so the blanks expected here are the typed ones.
    x.sprzedawca.konto = q("DE89 3704 0044 0532 0130 00");
    printing::moje_drukowanie md;
    ASSERT_TRUE(drukujFakture(md, x, kOdwrotne, OpcjeWydruku{}));
    const QString t = z.wszystko();
    EXPECT_TRUE(t.contains(q("Słownie: sto dwadzieścia trzy zł 00/100"))) << t.toStdString();
    EXPECT_TRUE(t.contains(q("Nr konta: DE89 3704 0044 0532 0130 00"))) << t.toStdString();
}

TEST_F(FakturyTest, TwoCopiesGiveOnePageEjectAndOneFooter)
{
    Zapis z;
    Faktura x = dokument(d(2024, 5, 10), {linia("Towar", "1", "10.00", "12.30", "23")});
    printing::moje_drukowanie md;
    OpcjeWydruku o;
    o.kopii = 2;
    ASSERT_TRUE(drukujFakture(md, x, kOdwrotne, o));
    // Exactly two: a page eject after the last copy as well would leave an empty third page.
    ASSERT_EQ(z.s->strony(), 2);
    // The footer belongs to the whole job and comes on its last page, while each copy has its own
    // total to pay.
    EXPECT_EQ(z.s->tekstStrony(0).join(u'\n').count(q("Wydruk z ")), 0);
    EXPECT_EQ(z.s->tekstStrony(1).join(u'\n').count(q("Wydruk z ")), 1);
    EXPECT_EQ(z.s->tekstStrony(0).join(u'\n').count(q("Razem do zapłaty")), 1);
    EXPECT_EQ(z.s->tekstStrony(1).join(u'\n').count(q("Razem do zapłaty")), 1);
}

TEST_F(FakturyTest, ReprintShowsTheInvoiceAsApprovedToPdf)
{
    int argc = 1;
    char arg0[] = "invoices_gtest";
    char *argv[] = {arg0, nullptr};
    static QGuiApplication *app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)app;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(q("faktura.pdf"));
    // This job goes to a real PDF file instead of a recording. The lambda refers to the local
    // path, so it may not stay installed after this test.
    printing::moje_drukowanie::fabryka() = [&](QWidget *, const print::UstawieniaDrukarki &u, bool) {
        return print::powierzchniaPdf(pdf, u.poziomo);
    };
    Faktura x = dokument(d(2024, 5, 10), {linia("Towar A", "2", "10.00", "12.30", "23"),
                                         linia("Książka", "1", "100.00", "105.00", "5")});
    const int64_t id = zatwierdzona(x);
    // The fallback seller differs from the approved one on purpose; its name must not turn up in
    // the text of the PDF.
    const Faktura r = wczytajFakture(f, id, Sprzedawca{q("Inny sprzedawca"), q("x"), q(""), q(""), q("x")});
    printing::moje_drukowanie md;
    OpcjeWydruku o;
    o.wystawiajacy = q("Jan Kowalski");
    // The result is kept and checked only after the factory is cleared: a failed ASSERT leaves the
    // function at once and would leave the lambda installed.
    const bool ok = drukujFakture(md, r, kOdwrotne, o);
    printing::moje_drukowanie::fabryka() = {};
    ASSERT_TRUE(ok);
    QProcess p;
    // Needs the pdftotext tool on the path. "-layout" keeps the columns, and the last "-" sends
    // the text to standard output; if the tool cannot be started, the wait below returns false.
    p.start(q("pdftotext"), {q("-layout"), pdf, q("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString t = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(t.contains(q("Faktura"))) << "the wide title of the approved type";
    // 20.00 at 23 % is 24.60 and 100.00 at 5 % is 105.00, together 129.60, which the words must
    // repeat with the grosze as 60/100.
    for (const char *s : {"nr 1", "Sprzedawca Jan Kowalski", "Odbiorca sp. z o.o.", "Towar A", "Książka",
                          "Podsumowanie wg stawek VAT", "Razem do zapłaty: 129,60", "Słownie: sto dwadzieścia dziewięć zł 60/100"})
        EXPECT_TRUE(t.contains(q(s))) << s << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(q("Inny sprzedawca")));
    EXPECT_FALSE(t.contains(q("Proforma")));
    // With this variable set, the PDF is copied out of the temporary directory for viewing.
    // QFile::copy does not overwrite, so an existing target keeps its old content.
    if (const char *kopia = std::getenv("VIMO_FV_PDF"))
        QFile::copy(pdf, QString::fromUtf8(kopia));
}

TEST_F(FakturyTest, ExportWritesOneDocumentPerInvoiceWithItsRates)
{
    Faktura a = dokument(d(2024, 4, 7), {linia("A", "1", "100.00", "123.00", "23"), linia("B", "2", "10.00", "10.80", "8")});
    a.nagl.forma = q("gotówka");
    // Cash due on the day of the invoice is exported as settled ("T"). The second invoice is cash
    // too but keeps its 14-day term, and gets "N".
    a.nagl.termin = a.nagl.data_fv;
    zatwierdzona(a);
    Faktura b = dokument(d(2024, 4, 9), {linia("C", "1", "1.50", "1.85", "23")});
    b.nagl.forma = q("Gotówka");
    zatwierdzona(b);
    zatwierdzona(dokument(d(2024, 6, 1), {linia("D", "1", "1.00", "1.23", "23")}));

    QTemporaryDir dir;
    const QString plik = dir.filePath(q("exp_fv_4-5.xml"));
    const auto lista = wczytajListe(f, 2024);
    eksportujXml(lista, lista, 2024, 4, 5, QDateTime(QDate(2024, 6, 2), QTime(10, 0)), plik);

    const auto doc = xb::XmlDocument::loadFile(plik.toStdString());
    auto exp = export_1::Getexport(*doc);
    EXPECT_EQ(exp.Naglowek().DataOd(), "2024-04-01");
    // The period ends on the last day of its last month, whatever day the file is made.
    EXPECT_EQ(exp.Naglowek().DataDo(), "2024-05-31");
    EXPECT_EQ(exp.Naglowek().WersjaBazy(), "NotUsed");
    auto dok = exp.DokumentyFV();
    ASSERT_EQ(dok.Count(), 2) << "June lies outside the range";
    auto pierwszy = dok.Items(0);
    EXPECT_EQ(pierwszy.NaglowekFV().NumerDok(), "1");
    EXPECT_EQ(pierwszy.NaglowekFV().DataDok(), "2024-04-07");
    EXPECT_EQ(pierwszy.NaglowekFV().IdDok(), 1);
    EXPECT_EQ(pierwszy.NaglowekFV().Typ(), "S");
    EXPECT_EQ(pierwszy.Kontrahent().Id(), -1);
    EXPECT_EQ(pierwszy.Kontrahent().Nip(), "5260250274");
    EXPECT_EQ(pierwszy.Platnosci().Items(0).RozliczaS(), "T");
    const std::string sep = Tdm::decimalsep().toStdString();
    // 123.00 + 21.60 = 144.60, written without the closing zero and with the program's decimal
    // separator; the VAT rows below follow the same form.
    EXPECT_EQ(pierwszy.Platnosci().Items(0).Kwota(), "144" + sep + "6");
    auto vaty = pierwszy.VATYFV();
    ASSERT_EQ(vaty.Count(), 2);
    EXPECT_EQ(vaty.Items(0).StVat(), "23");
    EXPECT_EQ(vaty.Items(0).Netto(), "100");
    EXPECT_EQ(vaty.Items(0).Vat(), "23");
    EXPECT_EQ(vaty.Items(1).StVat(), "8");
    EXPECT_EQ(vaty.Items(1).Netto(), "20");
    EXPECT_EQ(vaty.Items(1).Vat(), "1" + sep + "6");
    auto drugi = dok.Items(1);
    // The first invoice takes list row 1 and its two rates rows 2 and 3, so the second invoice is
    // row 4. The number is the place in the list, not the count of documents.
    EXPECT_EQ(drugi.NaglowekFV().IdDok(), 4) << "the record number of the list row";
    EXPECT_EQ(drugi.Platnosci().Items(0).RozliczaS(), "N") << "cash paid later";
    ASSERT_EQ(drugi.VATYFV().Count(), 1);
    EXPECT_EQ(drugi.VATYFV().Items(0).Netto(), "1" + sep + "5");
    // 1.50 * 0.23 = 0.345, a half that rounds up to 0.35.
    EXPECT_EQ(drugi.VATYFV().Items(0).Vat(), "0" + sep + "35");

    // An empty list writes the header only.
    eksportujXml({}, {}, 2024, 1, 1, QDateTime::currentDateTime(), plik);
    const auto pusty = xb::XmlDocument::loadFile(plik.toStdString());
    // The path is the one used before, so a count of 0 also shows that the earlier content was
    // replaced.
    EXPECT_EQ(export_1::Getexport(*pusty).DokumentyFV().Count(), 0);
    EXPECT_EQ(export_1::Getexport(*pusty).Naglowek().DataDo(), "2024-01-31");
}

// One order is changed step by step: first a transfer, then the same order as cash, then amounts
// whose words are too long or whose value is zero.
TEST(PrzelewDowolny, ParametersOfTransferAndCashPayment)
{
    Przelew p;
    p.nazwa_d = q(" Firma testowa ");
    p.adres_d = q("ul. Krótka 2, Łódź");
    p.konto_d = q("11 2222 3333 4444 5555 6666 7777");
    p.nazwa_w = q("Odbiorca o nazwie dłuższej niż czterdzieści znaków w sumie");
    p.adres_w = q("ul. Długa 1");
    p.konto_w = q(" 22 1111 ");
    // Longer than 40 characters, so that a cut like that of the payee's name would be noticed.
    p.tyt_1 = q("Zapłata za fakturę FV/1/2024 z dnia 10.05.2024 i dalsze");
    p.kwota = zl("1234.5");
    auto m = parametryPrzelewu(p);
    EXPECT_EQ(m[q("odb1")], p.nazwa_w.left(40));
    EXPECT_EQ(m[q("kontoodb")], q("22 1111"));
    EXPECT_EQ(m[q("kwota")], q("*** 1 234,50"));
    EXPECT_EQ(m[q("got")], q("X"));
    EXPECT_EQ(m[q("przel")], QString());
    EXPECT_EQ(m[q("kontopdt")], q("11 2222 3333 4444 5555 6666 7777"));
    EXPECT_EQ(m[q("tyt1")], p.tyt_1) << "the title is not cut";
    EXPECT_EQ(m[q("forma")], q("nr rachunku zleceniodawcy (przelew)"));

    p.gotowka = true;
    m = parametryPrzelewu(p);
    EXPECT_EQ(m[q("przel")], q("X"));
    EXPECT_EQ(m[q("forma")], q("kwota słownie (wpłata)"));
    // The words of 1234.50 fit into one line of 60, so they are taken whole, without the simple
    // form.
    EXPECT_EQ(m[q("kontopdt")], Tdm::slownie(p.kwota, QString(), 60).front().trimmed());
    p.kwota = zl("777777.77");
    EXPECT_EQ(parametryPrzelewu(p)[q("kontopdt")], Tdm::slownie_simple(p.kwota)) << "words longer than a line";
    p.kwota = Money();
    EXPECT_EQ(parametryPrzelewu(p)[q("kwota")], q("*** 0,00"));

    // The report layer draws straight on the surface it is given, so the recording is passed in
    // directly and no factory is installed.
    print::SurfaceZapisu s;
    ASSERT_TRUE(drukujPrzelew(p, s));
    const QString t = s.tekstStrony(0).join(u'\n');
    EXPECT_TRUE(t.contains(q("Firma testowa")));
    EXPECT_TRUE(t.contains(q("*** 0,00")));
}

TEST_F(FakturyTest, ListPrintoutSumsPagesAndRates)
{
    zatwierdzona(dokument(d(2024, 3, 5), {linia("Jedna", "1", "100.00", "123.00", "23")}, "Krótki"));
    zatwierdzona(dokument(d(2024, 4, 7), {linia("A", "1", "10.00", "12.30", "23"), linia("B", "1", "10.00", "10.80", "8")}));
    const auto w = wczytajListe(f, 2024);
    // One row for the first invoice, and a header with two rate rows for the second.
    ASSERT_EQ(w.size(), 4u);
    {
        Zapis z;
        printing::moje_drukowanie md;
        ASSERT_TRUE(drukujListe(md, w, q("Lista faktur w roku 2024r."), {q("Faktury z datą sprzedaży w 4.2024r.")},
                                d(2024, 5, 31), true));
        ASSERT_EQ(z.s->strony(), 1);
        const QString t = z.wszystko();
        EXPECT_EQ(t.count(q("RAZEM NA STRONIE")), 1);
        EXPECT_TRUE(t.contains(q("1. Faktury z datą sprzedaży w 4.2024r.")));
        EXPECT_TRUE(t.contains(q(" - w tym: ")));
        // Page sums count the invoice rows only: 100 + 20 net.
        const QStringList linie = t.split(u'\n');
        // Returns the first printed line that holds the text, or an empty string when there is
        // none, so a missing line fails the check that follows. Within this block it hides the
        // helper of the same name that builds invoice lines.
        const auto linia = [&](const char *s) {
            for (const QString &l : linie)
                if (l.contains(q(s)))
                    return l;
            return QString();
        };
        EXPECT_TRUE(linia(" RAZEM NA STRONIE:").contains(q("120,00"))) << linia(" RAZEM NA STRONIE:").toStdString();
        // The list fits on one page, so nothing is carried forward and the sum equals the page's
        // own.
        EXPECT_TRUE(linia(" Z PRZENIESIENIA:").contains(q("0,00")));
        EXPECT_TRUE(linia(" SUMA:").contains(q("120,00")));
        // 100.00 from the first invoice and 10.00 from the rate row of the second.
        EXPECT_TRUE(linia("w tym w stawce 23").contains(q("110,00"))) << t.toStdString();
        EXPECT_TRUE(linia("w tym w stawce 8").contains(q("10,00")));
        // A buyer with a NIP takes two lines.
        EXPECT_TRUE(t.contains(q("5260250274")));
    }
}

// Two invoices at the largest total the list's column holds: every figure
// of the rows, the page sums and the summary whole with its groups, the
// summary's apart by two blanks, and the widened table on the paper.
TEST_F(FakturyTest, ListPrintoutHoldsTheLargestTotalsWhole)
{
    // The rows are made by hand and keep the default type 1, so they count as invoice rows in the
    // totals.
    std::vector<WierszListy> w(2);
    for (size_t i = 0; i < w.size(); ++i) {
        w[i].data_fv = w[i].data_wyst = d(2024, 5, 10 + int(i));
        w[i].numer = q("FV/%1/2024").arg(i + 1);
        w[i].nabywca_nzw = q("Odbiorca");
        w[i].stvatc = q("23");
        // 23 % of 8 130 081 300.00 is 1 869 918 699.00, which gives a gross of 9 999 999 999.00.
        w[i].netto = zl("8130081300.00");
        w[i].vat = zl("1869918699.00");
        w[i].brutto = zl("9999999999.00");
    }
    Zapis z;
    printing::moje_drukowanie md;
    ASSERT_TRUE(drukujListe(md, w, q("Lista faktur w roku 2024r."), {}, d(2024, 5, 31), true));
    const QString t = z.wszystko();
    EXPECT_FALSE(t.contains(u'*')) << t.toStdString();
    EXPECT_TRUE(t.contains(q("| 8 130 081 300,00| 1 869 918 699,00| 9 999 999 999,00|"))) << t.toStdString();
    // Twice the row above gives eleven digits; the figure now fills its column, with no blank left
    // after the border.
    EXPECT_TRUE(t.contains(q("|16 260 162 600,00| 3 739 837 398,00|19 999 999 998,00|"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression(q("RAZEM w stawce 23 +16 260 162 600,00  +3 739 837 398,00  +19 999 999 998,00"))))
        << t.toStdString();
    const double szerokosc = z.s->rozmiarStrony().width();
    for (const auto &n : z.s->napisy()) {
        const QString tekst = QString(n.tekst).remove(QRegularExpression(q(" +$")));
        EXPECT_LE(n.x + tekst.size() * (n.szerokoscZnaku > 0 ? n.szerokoscZnaku : n.punkty * 0.6), szerokosc + 1e-6)
            << n.tekst.toStdString();
    }
}

// An invoice whose total its list's column cannot hold (DECIMAL(12,2)) is
// not approved: the engine would keep it as written, the registers could not.
TEST_F(FakturyTest, AnInvoiceWhoseTotalNoColumnHoldsIsNotApproved)
{
    // 100 * 81 300 813.00 is 8 130 081 300.00 net and 9 999 999 999.00 gross, 99 grosze below the
    // limit.
    Faktura tak = dokument(d(2024, 5, 10), {linia("a", "100", "81300813.00", "99999999.99", "23")});
    const Propozycja p = proponujNumer(f, 2024);
    tak.nagl.numer1 = p.numer1;
    tak.nagl.numer2 = p.numer2;
    const Wynik w = zatwierdz(f, tak, q("ADM"));
    ASSERT_TRUE(w.ok) << w.linia1.toStdString();
    EXPECT_EQ(f.queryValue("SELECT brutto FROM fv_lista WHERE id=:i", {{"i", w.id}}).toMoney(), zl("9999999999.00"));

    // One piece more: the net of 8 211 382 113.00 would still fit, but the gross does not, so the
    // refusal names the gross amount.
    Faktura nie = dokument(d(2024, 5, 11), {linia("a", "101", "81300813.00", "99999999.99", "23")});
    nie.nagl.numer1 = p.numer1;
    nie.nagl.numer2 = p.numer2 + 1;
    const Wynik z = zatwierdz(f, nie, q("ADM"));
    EXPECT_FALSE(z.ok);
    EXPECT_EQ(z.tytul.toStdString(), "UWAGA");
    EXPECT_EQ(z.linia1.toStdString(), "Kwota 10 099 999 998,99 (brutto) przekracza największą kwotę, jaką mieści baza "
                                      "danych (9 999 999 999,99)");
    EXPECT_EQ(z.linia2.toStdString(), "Zatwierdzenie niemożliwe");
    // Just the first invoice is stored; the refused one left no header.
    EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM fv_lista").toInt(), 1);
}

// Price × quantity through the line, its totals, the approval and the
// printout: a value the invoice holds is carried whole to the grosz, one
// past its columns is refused with its reason by the line, the approval and
// the printout alike, and nothing is written.
TEST_F(FakturyTest, ALineWorthMoreThanTheInvoiceHoldsIsRefusedNeverWrapped)
{
    struct P
    {
        const char *opis;
        std::vector<Linia> linie;
        bool wprzod;
        // An accepted case has both totals and no refusal text; a refused one has the start of its
        // text and null totals, which are not read.
        const char *netto, *brutto, *uwaga;
    };
    // The common ending of the refusals; a case gives only the amount and the direction in front
    // of it.
    const char *kNajwiecej = "przekracza największą kwotę, jaką mieści baza danych (9 999 999 999,99)";
    // Cases on both sides of the limit. For example, 100 * 81 300 813.01 = 8 130 081 301.00 net
    // fits, but with its tax it is 10 000 000 000.23; two lines of 5 999 999 999.40 fit singly,
    // but not their sum of 11 999 999 998.80.
    const P przypadki[] = {
        {"100 × 2", {linia("Usługa", "2", "100.00", "123.00", "23")}, true, "200.00", "246.00", nullptr},
        {"12 345 678,00 × 99 999 999",
         {linia("Usługa", "99999999", "12345678.00", "15185183.94", "23")}, true, nullptr, nullptr,
         "Kwota 1 234 567 787 654 322,00 (netto) "},
        {"20 000 000 × 92 233 720,37",
         {linia("Usługa", "92233720.37", "20000000.00", "24600000.00", "23")}, true, nullptr, nullptr,
         "Kwota 1 844 674 407 400 000,00 (netto) "},
        {"the largest of each",
         {linia("Usługa", "99999999.99", "99999999.99", "99999999.99", "zw")}, true, nullptr, nullptr,
         "Kwota 9 999 999 998 000 000,00 (netto) "},
        {"the largest of each, gross",
         {linia("Usługa", "99999999.99", "81300813.00", "99999999.99", "23")}, false, nullptr, nullptr,
         "Kwota 9 999 999 998 000 000,00 (brutto) "},
        {"a net value that fits, its gross not",
         {linia("Usługa", "100", "81300813.01", "99999999.00", "23")}, true, nullptr, nullptr,
         "Kwota 10 000 000 000,23 (brutto) "},
        {"the largest value the invoice holds",
         {linia("Usługa", "100.01", "99990000.00", "99990000.00", "zw")}, true, "9999999900.00", "9999999900.00",
         nullptr},
        {"two lines that fit, their sum not",
         {linia("Usługa", "60", "99999999.99", "99999999.99", "zw"),
          linia("Usługa", "60", "99999999.99", "99999999.99", "zw")},
         true, nullptr, nullptr, "Kwota 11 999 999 998,80 (netto) "},
    };
    for (const P &c : przypadki) {
        SCOPED_TRACE(c.opis);
        // A document of two lines is left out here: each of its lines is acceptable alone, and
        // only the check of the totals can refuse it.
        if (c.linie.size() == 1) {
            const Linia &l = c.linie.front();
            const QString u = uwagaLinii({l.cn, l.cb, l.ilosc, l.stvatc}, c.wprzod);
            EXPECT_EQ(u, c.uwaga ? q(c.uwaga) + q(kNajwiecej) : QString());
        }
        Faktura x = dokument(d(2024, 6, 3), c.linie);
        x.nagl.wprzod = c.wprzod;
        Zapis z;
        printing::moje_drukowanie md;
        QString blad;
        // Printed before approval, so a document that will not be approved is refused on paper as
        // a proforma too, with the same text.
        const bool wydrukowana = drukujFakture(md, x, kOdwrotne, OpcjeWydruku{}, &blad);
        const Wynik spr = sprawdzZatwierdzenie(x);
        // A fixed number works because each accepted case clears the numbers given out at its end.
        x.nagl.numer2 = 1;
        const Wynik w = zatwierdz(f, x, q("ADM"));
        if (c.uwaga) {
            const QString uwaga = q(c.uwaga) + q(kNajwiecej);
            EXPECT_FALSE(wydrukowana);
            EXPECT_EQ(blad, uwaga);
            EXPECT_EQ(spr.linia1, uwaga);
            EXPECT_FALSE(w.ok);
            EXPECT_EQ(w.tytul + u'|' + w.linia1 + u'|' + w.linia2, q("UWAGA|") + uwaga + q("|Zatwierdzenie niemożliwe"));
            // Also confirms that the accepted cases before this one cleaned up after themselves.
            EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM fv_lista").toInt64(), 0);
            continue;
        }
        const Sumy s = przelicz(x.linie, c.wprzod);
        EXPECT_EQ(s.netto, zl(c.netto));
        EXPECT_EQ(s.brutto, zl(c.brutto));
        ASSERT_TRUE(wydrukowana) << blad.toStdString();
        // The figure whole, with its groups or without where the column is narrow.
        const QString druk = z.wszystko();
        const qsizetype razem = druk.indexOf(q("Razem do zapłaty: "));
        ASSERT_GE(razem, 0) << druk.toStdString();
        // The label is 18 characters long, so the amount starts there and runs to the end of the
        // line. Its blanks are removed, because the grouping may be dropped in a narrow column.
        const QString doZaplaty = druk.mid(razem + 18, druk.indexOf(u'\n', razem) - razem - 18).remove(u' ');
        EXPECT_EQ(doZaplaty, Tdm::myformatcurr(q("0.00"), zl(c.brutto)));
        EXPECT_TRUE(spr.ok);
        ASSERT_TRUE(w.ok) << w.linia1.toStdString();
        EXPECT_EQ(f.queryValue("SELECT netto FROM fv_lista WHERE id=:x", {{"x", w.id}}).toMoney(), zl(c.netto));
        EXPECT_EQ(f.queryValue("SELECT brutto FROM fv_lista WHERE id=:x", {{"x", w.id}}).toMoney(), zl(c.brutto));
        const SumyListy lista = sumujListe(wczytajListe(f, 2024));
        EXPECT_EQ(lista.brutto, zl(c.brutto));
        f.execute("DELETE FROM fv_zawartosc");
        f.execute("DELETE FROM fv_lista");
        // Needed besides the two deletes above: with number 1 still recorded as given out, the
        // next case would be moved on to another number.
        f.execute("DELETE FROM fv_numery");
    }
}

// A rate below zero, left in a line from before its field refused the
// minus: the line is refused with it, and nothing divides by 1 + r.
TEST(KwotyFaktury, ARateBelowZeroIsRefusedNeverDividedBy)
{
    // At -100 the divisor 1 + r/100 is 0, at -150 it is negative, and at -8 it is a
    // harmless-looking 0.92; the sign alone is reason enough to refuse.
    for (const char *st : {"-100", "-150", "-8"}) {
        const QString r = QString::fromLatin1(st);
        EXPECT_EQ(uwagaWartosci(Money::fromUnits(1), Money::fromUnits(100), Money::fromUnits(100), r, false),
                  QStringLiteral("Stawka VAT nie może być ujemna (") + r + u')')
            << st;
        Linia l;
        l.nazwa = QStringLiteral("x");
        l.ilosc = Money::fromUnits(1);
        l.cb = Money::fromUnits(100);
        // Called outside any EXPECT, so the conversion of a price at such a rate must itself
        // return without throwing.
        l.cn = cenaNetto(l.cb, r);
        l.stvatc = r;
        // The check of a whole document must find the bad rate as well, not only the check of
        // single values above.
        EXPECT_FALSE(uwagaWartosci(std::vector<Linia>{l}, false).isEmpty()) << st;
        // The summing is called without the check before it: even then, a rate of -100, where 100
        // + r is 0, must not end in an exception.
        EXPECT_NO_THROW(stawkiFaktury({l}, false)) << st;
    }
}
