/*
 * Checks lump-sum sales entries from the rate lookup down to the rows in the database. Amounts go
 * into a SiatkaRyczaltu, whose rows stand for lump-sum rates and whose columns stand for VAT
 * treatments. zlecenieWpisu joins that grid with a DaneWpisu into one order, and ksiega::ksieguj
 * writes the order as a rycz row and a rej row linked by id_wrycz. zapiszEdycje and usunWpis later
 * work on those rows by id. Grid row n, element n-1 of the rate array and the n-th lettered column
 * of rycz must agree, so a change to the order of rates touches all three. The parts without a
 * database are tested on plain values.
 */
#include "wpis_ryczaltu.h"
#include "ryczalt_lista.h"
#include <bazy_testowe.h>

#include "struktura_upgrade.h"
#include "tdm.h"

#include <globalne_testowe.h>
#include <lokalizacja_testowa.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

using namespace vimo;
using namespace vimo::ryczalt;

namespace {

// Dereferences the parse result with no check, so pass only literals that Money::parse accepts,
// written with a decimal point.
Money zl(const char *t)
{
    return *Money::parse(t);
}

// Position matters: grid column 1 is taxed at the first rate here, 23%. The columns used below
// without VAT, such as 4, 5 and 10, have no entry in this array.
const std::array<Money, 3> kVat{Money::fromUnits(23), Money::fromUnits(8), Money::fromUnits(5)};

// ---- the rate fetch ----

// A bank that knows EUR for the days listed, with the table's own date.
struct BankTestowy
{
    // Each call is recorded, failed ones too, so the tests can count how often the bank was asked.
    std::vector<TDate> pytania;
    std::vector<std::pair<TDate, TDate>> tabele; // asked day -> table's day
    // PLN gets the rate 1 and EUR gets 4.5, both only on a listed day. For another day or currency
    // the ok flag is left at its default and the message comes padded with a space on both ends,
    // which lets the tests see where the caller trims it.
    rwaluta_info operator()(const QString &kod, TDate data)
    {
        pytania.push_back(data);
        rwaluta_info w;
        for (const auto &[dzien, tabela] : tabele)
            if (dzien == data && (kod == u"EUR" || kod == u"PLN")) {
                w.ok = true;
                w.waluta = kod;
                w.przelicznik = 1;
                w.kurs = kod == u"PLN" ? Money::fromUnits(1) : zl("4.5");
                w.zdnia = tabela;
                return w;
            }
        w.blad = QStringLiteral(" brak tabeli ");
        return w;
    }
};

// The two days have different tables, so each side can fail alone. The conversion flag is expected
// only when both rates were found and the currency is not PLN: PLN succeeds on both days and still
// gives false.
TEST(PobierzKursyTest, ErrorTextsNameTheSideThatFailed)
{
    const TDate d1 = TDate::fromQDate(QDate(2023, 4, 30)), d2 = TDate::fromQDate(QDate(2023, 5, 7));
    const TDate t1 = TDate::fromQDate(QDate(2023, 4, 28)), t2 = TDate::fromQDate(QDate(2023, 5, 5));
    struct Przypadek
    {
        const char *kod;
        std::vector<std::pair<TDate, TDate>> tabele;
        const char *blad;
        bool przeliczaj;
    };
    // The padded message shows how the text is put together. The first side's message is trimmed
    // at both ends, the second keeps its leading space, and when both fail the two parts are
    // joined by one space, first side first.
    const Przypadek przypadki[] = {
        {"EUR", {{d1, t1}, {d2, t2}}, "", true},
        {"EUR", {{d2, t2}}, "R.prz.: [brak tabeli]", false},
        {"EUR", {{d1, t1}}, "Rej.: [ brak tabeli]", false},
        {"EUR", {}, "R.prz.: [brak tabeli] Rej.: [ brak tabeli]", false},
        {"PLN", {{d1, d1}, {d2, d2}}, "", false},
    };
    for (const Przypadek &p : przypadki) {
        BankTestowy bank{{}, p.tabele};
        // Passed by reference because pobierz_kursy would otherwise record its questions in a
        // copy, and bank.pytania here would stay empty.
        const PobraneKursy k = pobierz_kursy(std::ref(bank), QString::fromLatin1(p.kod), d1, d2);
        EXPECT_EQ(k.blad, QString::fromLatin1(p.blad)) << p.kod << ' ' << p.tabele.size();
        EXPECT_EQ(k.przeliczaj, p.przeliczaj) << p.kod << ' ' << p.tabele.size();
        // Two questions even when the first one fails: the second side is still asked, so that one
        // message can name both failures.
        EXPECT_EQ(bank.pytania.size(), size_t(2));
    }
}

// When both days are equal one answer serves both sides. The date reported back is the table's
// own, 28 April, not the 2 May that was asked for.
TEST(PobierzKursyTest, OneDateIsAskedOnceForBothSides)
{
    const TDate d = TDate::fromQDate(QDate(2023, 5, 2)), t = TDate::fromQDate(QDate(2023, 4, 28));
    BankTestowy bank{{}, {{d, t}}};
    const PobraneKursy k = pobierz_kursy(std::ref(bank), QStringLiteral("EUR"), d, d);
    EXPECT_EQ(bank.pytania.size(), size_t(1));
    EXPECT_TRUE(k.qx.ok && k.rej.ok);
    EXPECT_EQ(k.rej.zdnia, t);
    EXPECT_TRUE(k.przeliczaj);
}

// ---- the amount grid ----

TEST(SiatkaRyczaltuTest, VatAndGrossFollowTheColumnAndWarnWhenTypedApart)
{
    // The grid gets its VAT rates once, here. Setting a net amount fills in the VAT and the gross
    // of that column: 100.00 gives 23.00 and 123.00.
    SiatkaRyczaltu s(kVat);
    s.ustawNetto(1, 1, zl("100.00"));
    EXPECT_EQ(s.vat(1), zl("23.00"));
    EXPECT_EQ(s.brutto(1), zl("123.00"));
    EXPECT_TRUE(s.uwaga(1).isEmpty());

    // A difference of 0.01 from the computed VAT is tolerated, so 22.99 against 23.00 raises no
    // remark, while 22.98, off by 0.02, does. The gross follows the typed VAT in both cases.
    s.ustawVat(1, zl("22.99"));
    EXPECT_EQ(s.brutto(1), zl("122.99"));
    EXPECT_TRUE(s.uwaga(1).isEmpty());
    s.ustawVat(1, zl("22.98"));
    EXPECT_EQ(s.brutto(1), zl("122.98"));
    EXPECT_EQ(s.uwaga(1), QStringLiteral("Netto * 23% ≠ VAT"));

    // After the net is entered again VAT is back at 23.00 instead of the typed 22.98, so only the
    // gross is out of line: 100.00 + 23.00 is 123.00, not 124.00. A typed gross changes neither
    // the net nor the VAT.
    s.ustawNetto(1, 1, zl("100.00"));
    s.ustawBrutto(1, zl("124.00"));
    EXPECT_EQ(s.sumaKolumny(1), zl("100.00"));
    EXPECT_EQ(s.vat(1), zl("23.00"));
    EXPECT_EQ(s.uwaga(1), QStringLiteral("Netto + VAT ≠ Brutto"));

    // VAT of the column sum, not of each cell; 8.5 shown as a plain number.
    SiatkaRyczaltu t({Money::fromRaw(85000), kVat[1], kVat[2]});
    // 8.5% of 0.05 is 0.00425, which rounds to 0.00 in each cell and would add up to nothing.
    // Taken from the column sum, 0.10 gives 0.0085, which rounds to 0.01.
    t.ustawNetto(1, 1, zl("0.05"));
    t.ustawNetto(1, 2, zl("0.05"));
    EXPECT_EQ(t.vat(1), zl("0.01"));
    t.ustawVat(1, zl("0.50"));
    EXPECT_EQ(t.uwaga(1), QStringLiteral("Netto * 8.5% ≠ VAT"));
}

TEST(SiatkaRyczaltuTest, TotalsRowsAndColumnsWithoutVat)
{
    // Only column 1 bears VAT here. The net is 50 + 50 + 30 - 10 = 120.00, the VAT is 23% of
    // 100.00 = 23.00, and the gross is 143.00. Row 2 adds up across columns, 50 + 30 = 80.00, and
    // the negative amount lowers the total.
    SiatkaRyczaltu s(kVat);
    s.ustawNetto(1, 1, zl("50.00"));
    s.ustawNetto(1, 2, zl("50.00"));
    EXPECT_EQ(s.vat(1), zl("23.00"));
    s.ustawNetto(5, 2, zl("30.00"));  // exempt
    s.ustawNetto(10, 7, zl("-10.00")); // not subject to VAT
    EXPECT_EQ(s.sumaWiersza(1), zl("50.00"));
    EXPECT_EQ(s.sumaWiersza(2), zl("80.00"));
    EXPECT_EQ(s.sumaNetto(), zl("120.00"));
    EXPECT_EQ(s.sumaVat(), zl("23.00"));
    EXPECT_EQ(s.sumaBrutto(), zl("143.00"));
    EXPECT_TRUE(s.jcosn());
    EXPECT_TRUE(s.jcosv());

    // An amount in a column without VAT leaves the VAT total at zero, so gross and net agree.
    // jcosn() is false on a grid nobody has filled.
    SiatkaRyczaltu bez(kVat);
    bez.ustawNetto(4, 3, zl("70.00"));
    EXPECT_EQ(bez.sumaBrutto(), bez.sumaNetto());
    EXPECT_EQ(bez.sumaVat(), Money());
    EXPECT_FALSE(SiatkaRyczaltu(kVat).jcosn());
}

TEST(SiatkaRyczaltuTest, ConvertedTotalsByTheRatesAndTheUnitCount)
{
    // The two rates are separate arguments, one for each side of the entry, and the last argument
    // is the number of currency units the rate is quoted for. Each amount is rounded to 0.01 after
    // conversion.
    SiatkaRyczaltu s(kVat);
    s.ustawNetto(1, 1, zl("100.00"));
    const auto p = s.wgKursu(zl("4.3215"), zl("4.3215"), 1);
    EXPECT_EQ(p.rej_prz, zl("432.15"));
    EXPECT_EQ(p.netto, zl("432.15"));
    EXPECT_EQ(p.vat, zl("99.39")); // 23.00 * 4.3215 = 99.3945
    EXPECT_EQ(p.brutto, zl("531.54"));

    // A rate quoted for 100 units: 1000.00 * 1.2345 / 100 = 12.345, and the half is rounded up to
    // 12.35.
    SiatkaRyczaltu sto(kVat);
    sto.ustawNetto(5, 1, zl("1000.00"));
    EXPECT_EQ(sto.wgKursu(zl("1.2345"), zl("1.2345"), 100).rej_prz, zl("12.35"));
}

// ---- the rate-column rule ----

TEST(KolumnyStawekTest, StoredColumnsFindTheirCurrentRate)
{
    const astawkirycz sr{Money::fromUnits(3), zl("8.5"), Money::fromUnits(15), Money::fromUnits(17),
                         Money::fromUnits(12), Money::fromUnits(14), Money::fromUnits(10)};
    // Four columns are filled, the other three stay at zero. The result is indexed by the current
    // rates in sr, not by where an amount was stored: 20.00 and 5.00, both at 3%, meet in slot 0
    // because 3% comes first in sr.
    std::array<Money, 7> kw{zl("10.00"), zl("20.00"), zl("5.00"), zl("7.00")};
    std::array<Money, 7> st{zl("8.5"), Money::fromUnits(3), Money::fromUnits(3), Money::fromUnits(20)};
    const KolumnyStawek k = kolumnyStawek(kw, st, sr);
    // Crosswise, the two columns of 3% summed, 20% no longer current.
    EXPECT_EQ(k.kwoty[0], zl("25.00"));
    EXPECT_EQ(k.kwoty[1], zl("10.00"));
    // An amount whose rate is not among the current ones is kept apart instead of being dropped,
    // and the total still includes it: 25 + 10 + 7 = 42.00.
    EXPECT_EQ(k.inne, zl("7.00"));
    EXPECT_EQ(k.razem, zl("42.00"));
}

// ---- saving, editing and deleting on a firm database ----

class ZapisRyczaltuTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so each one starts on its own temporary
    // database. The global logins and dm's connection have to be set before a test body calls
    // ksieguj, and the ledger takes the lowest id found in ksiegi.
    ZapisRyczaltuTest() : f(baza.connect())
    {
        vimo::testing::ustawGlobalneLogowania(baza);
        dm.FBCONNf = &f;
        ksiega.id_ks = f.queryValue("SELECT MIN(id) FROM ksiegi").toInt();
    }
    // dm only borrows f. The pointer is cleared before the members are destroyed, so dm does not
    // outlast this step holding a connection about to close.
    ~ZapisRyczaltuTest() override { dm.FBCONNf = nullptr; }

    // Base data for an entry in May 2024, with the VAT date equal to the event day. Tests change
    // single fields afterwards. The VAT rates set here must be the ones the grid was built with,
    // which is why the grids below use kVat too.
    DaneWpisu dane(int dzien)
    {
        DaneWpisu d;
        d.ksiega = ksiega;
        d.data_qx = TDate::fromYmd(2024, 5, dzien);
        d.data_vat = d.data_qx;
        d.dowod = QStringLiteral("FV 1/05");
        d.firma = QStringLiteral("Odbiorca sp. z o.o.");
        d.sr = sr;
        d.sv = kVat;
        d.maska = QStringLiteral("000XXXXXXXXXX-0X0---XXXXX");
        return d;
    }
    // The SQL must contain the :x_id placeholder and select a single value.
    Money kwota(const std::string &sql, int id)
    {
        return f.queryValue(sql, db::Params{{"x_id", id}}).toMoney();
    }

    // Declared before f on purpose: members are built in this order and destroyed in reverse, so
    // the database exists before the connection opens and outlives it.
    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy(QStringLiteral("Firma testowa"))};
    db::Connection f;
    Tdm dm;
    // The id of 0 is only a start value, which the constructor replaces.
    raktywna_ksiega ksiega{1, 0, QStringLiteral("Ewidencja")};
    // The order decides the columns of rycz: 17% is row 1 and column a, 12% is row 5 and column e,
    // 8.5% is row 7 and column g.
    const astawkirycz sr{Money::fromUnits(17), Money::fromUnits(15), Money::fromUnits(14), zl("12.5"),
                         Money::fromUnits(12), Money::fromUnits(10), zl("8.5")};
};

TEST_F(ZapisRyczaltuTest, AnEntryAtTwoRatesWritesItsRowAndItsRegisterRow)
{
    // Net 100.00 at 23% VAT in row 1 and 50.00 without VAT in row 5. The register's gross is
    // therefore 100 + 23 + 50 = 173.00.
    SiatkaRyczaltu s(kVat);
    s.ustawNetto(1, 1, zl("100.00"));
    s.ustawNetto(5, 5, zl("50.00"));
    const ksiega::Wynik w = ksiega::ksieguj(dm, f, zlecenieWpisu(dane(7), s));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    ASSERT_GT(w.id_rycz, 0);
    EXPECT_EQ(kwota("SELECT sprzedaz_a FROM rycz WHERE id=:x_id", w.id_rycz), zl("100.00"));
    EXPECT_EQ(kwota("SELECT sprzedaz_e FROM rycz WHERE id=:x_id", w.id_rycz), zl("50.00"));
    EXPECT_EQ(kwota("SELECT stawka_e FROM rycz WHERE id=:x_id", w.id_rycz), Money::fromUnits(12));
    // Rates are stored for columns without an amount as well: row 7 is empty here, yet stawka_g
    // holds 8.5.
    EXPECT_EQ(kwota("SELECT stawka_g FROM rycz WHERE id=:x_id", w.id_rycz), zl("8.5"));
    EXPECT_EQ(f.queryValue("SELECT lp_rycz FROM rycz WHERE id=:x_id", db::Params{{"x_id", w.id_rycz}}).toInt(), 1);
    const db::QueryResult r = f.query("SELECT netto_a, vat_a, netto_Vzw, wart_br, war_rej, typ_rej, lp_rej, kurs"
                                      " FROM rej WHERE id_wrycz=:x_id", db::Params{{"x_id", w.id_rycz}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.at(0, "netto_a").toMoney(), zl("100.00"));
    EXPECT_EQ(r.at(0, "vat_a").toMoney(), zl("23.00"));
    EXPECT_EQ(r.at(0, "netto_Vzw").toMoney(), zl("50.00"));
    EXPECT_EQ(r.at(0, "wart_br").toMoney(), zl("173.00"));
    EXPECT_EQ(r.at(0, "war_rej").toInt(), 0);
    EXPECT_EQ(r.at(0, "typ_rej").toTrimmed(), "S");
    EXPECT_EQ(r.at(0, "kurs").toMoney(), Money()); // the neutral value: no rate
}

// The rates each year offers out of the box: 20 % in 2020; 3 % (trade) in
// 2024; 12.5 % in 2021 once the firm chooses it among the year's eight. An
// entry booked at the offered rate lands under it in the period summary.
TEST_F(ZapisRyczaltuTest, EachYearOffersItsRatesAndAnEntryAtThemIsSummedUnderThem)
{
    // The year's default rates live in the main database and the firm's own choice in the firm
    // database, so get_stawki_rycz is given both connections. The defaults are written and
    // committed first.
    db::testing::TempDatabase glowna{vimo::testing::opcjeBazyGlownej()};
    db::Connection m = glowna.connect();
    {
        db::Transaction t(m);
        Tdm::zapisz_rycz(t);
        t.commit();
    }
    // Seven flags are on, a and c to h, matching the seven rates an entry holds. Flag b is off,
    // which takes 15% out of the 2021 offer.
    f.execute("INSERT INTO stawki_rycz_akt (od_roku, st_a_akt, st_b_akt, st_c_akt, st_d_akt, st_e_akt, st_f_akt,"
              " st_g_akt, st_h_akt, st_i_akt, st_j_akt, st_k_akt, st_l_akt) VALUES (2021, 1, 0, 1, 1, 1, 1, 1, 1, 0,"
              " 0, 0, 0)");
    struct Przypadek { int rok; const char *stawka; };
    for (const Przypadek &c : {Przypadek{2020, "20"}, Przypadek{2024, "3"}, Przypadek{2021, "12.5"}}) {
        SCOPED_TRACE(c.rok);
        const astawkirycz st = Tdm::get_stawki_rycz(m, f, c.rok);
        const auto it = std::find(st.begin(), st.end(), zl(c.stawka));
        // Stops the test if the rate is missing, because the row number below is worked out from
        // the position found and would point past the last rate.
        ASSERT_NE(it, st.end()) << c.stawka << "% is not offered";
        const int wiersz = int(it - st.begin()) + 1;
        SiatkaRyczaltu s(kVat);
        s.ustawNetto(5, wiersz, zl("100.00"));
        DaneWpisu d = dane(7);
        // Both dates move to the tested year. Left in 2024, the entry would fall outside the
        // summary asked for below, which covers May of c.rok only.
        d.data_qx = d.data_vat = TDate::fromYmd(c.rok, 5, 7);
        d.sr = st;
        const ksiega::Wynik w = ksiega::ksieguj(dm, f, zlecenieWpisu(d, s));
        ASSERT_TRUE(w.ok) << w.text.toStdString();
        const ryczalt::SumyOkresu sumy = ryczalt::sumyOkresu(f, st, {ksiega.id_ks}, c.rok, 5, 5);
        EXPECT_EQ(sumy.s[size_t(wiersz - 1)], zl("100.00"));
        EXPECT_EQ(sumy.si, Money());
    }
    // 15 % gave way to 12.5 % in the firm's 2021 choice: 2022 and on keep
    // their own default.
    const astawkirycz st2021 = Tdm::get_stawki_rycz(m, f, 2021);
    EXPECT_EQ(std::find(st2021.begin(), st2021.end(), Money::fromUnits(15)), st2021.end());
    const astawkirycz st2022 = Tdm::get_stawki_rycz(m, f, 2022);
    EXPECT_NE(std::find(st2022.begin(), st2022.end(), Money::fromUnits(15)), st2022.end());
}

TEST_F(ZapisRyczaltuTest, ConvertedAmountsAndTheWaitingRegister)
{
    SiatkaRyczaltu s(kVat);
    s.ustawNetto(1, 1, zl("100.00"));
    DaneWpisu d = dane(3);
    d.konwersja = true;
    d.waluta = QStringLiteral("EUR");
    // The rate is given as a number for the calculation and as text for the note. The number ends
    // up in the kurs column, the text with its comma in uwagi_rycz.
    d.k1 = d.k2 = zl("4.3215");
    d.k1_tekst = d.k2_tekst = QStringLiteral("4,3215");
    d.data_k1_tekst = d.data_k2_tekst = QStringLiteral("02.05.2024");
    d.uwagi_rycz = QStringLiteral("zaliczka");
    d.oczekujacy = true;
    const ksiega::Wynik w = ksiega::ksieguj(dm, f, zlecenieWpisu(d, s));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    EXPECT_EQ(kwota("SELECT sprzedaz_a FROM rycz WHERE id=:x_id", w.id_rycz), zl("432.15"));
    EXPECT_EQ(kwota("SELECT kurs FROM rycz WHERE id=:x_id", w.id_rycz), zl("4.3215"));
    // The note is the typed text, the rate and the date of its table, 32 characters in full, so
    // the last two digits of the year are lost.
    EXPECT_EQ(f.queryValue("SELECT uwagi_rycz FROM rycz WHERE id=:x_id", db::Params{{"x_id", w.id_rycz}}).toTrimmed(),
              "zaliczka 1 EUR=4,3215 02.05.20"); // cut to 30
    const db::QueryResult r = f.query("SELECT war_rej, data_rej, kurs, netto_a, vat_a FROM rej WHERE id_wrycz=:x_id",
                                      db::Params{{"x_id", w.id_rycz}});
    ASSERT_EQ(r.size(), 1u);
    // A waiting entry is marked with 4 and has no register date, while an ordinary one gets 0. Its
    // amounts are converted and written just the same.
    EXPECT_EQ(r.at(0, "war_rej").toInt(), 4);
    EXPECT_TRUE(r.at(0, "data_rej").isNull());
    EXPECT_EQ(r.at(0, "kurs").toMoney(), zl("4.3215"));
    EXPECT_EQ(r.at(0, "netto_a").toMoney(), zl("432.15"));
    EXPECT_EQ(r.at(0, "vat_a").toMoney(), zl("99.39"));

    // A rate per 100 units must be divided on the way to the database too: 1000.00 * 1.2345 / 100
    // is stored as 12.35, in column b because the amount sits in row 2.
    SiatkaRyczaltu sto(kVat);
    sto.ustawNetto(4, 2, zl("1000.00"));
    DaneWpisu e = dane(4);
    e.konwersja = true;
    e.waluta = QStringLiteral("HUF");
    e.k1 = e.k2 = zl("1.2345");
    e.przelicznik = 100;
    const ksiega::Wynik w2 = ksiega::ksieguj(dm, f, zlecenieWpisu(e, sto));
    ASSERT_TRUE(w2.ok) << w2.text.toStdString();
    EXPECT_EQ(kwota("SELECT sprzedaz_b FROM rycz WHERE id=:x_id", w2.id_rycz), zl("12.35"));
}

// Under the users' locale, where the C library writes a decimal comma, the
// rate still goes into the SQL with its point: an entry in a currency is
// saved, its rate in the lump-sum row and in its register row.
TEST_F(ZapisRyczaltuTest, AnEntryInACurrencyIsSavedUnderThePolishLocale)
{
    // A named local, so it lives until the end of the test and covers each save in the loop.
    const vimo::testing::LokalizacjaTestu pl(vimo::testing::kLokalizacjaUzytkownika);
    // Fails outright where the locale is not installed. Carrying on would test the point notation
    // without the decimal comma and prove nothing.
    ASSERT_TRUE(pl.ok()) << "no locale pl_PL.UTF-8 (scripts/install-deps.sh generates it)";
    // The stored rate is for one unit of the currency: 1.2345 per 100 HUF becomes 0.012345, and
    // 100.00 HUF gives 1.2345, rounded to 1.23.
    const struct { const char *waluta, *kurs; int przelicznik; const char *sprzedaz, *zapisany; } cases[] = {
        {"EUR", "4.2512", 1, "425.12", "4.2512"},
        {"HUF", "1.2345", 100, "1.23", "0.012345"},
        {"USD", "3.9", 1, "390.00", "3.9"},
    };
    int dzien = 6;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.waluta);
        SiatkaRyczaltu s(kVat);
        s.ustawNetto(1, 1, zl("100.00"));
        DaneWpisu d = dane(dzien++);
        d.konwersja = true;
        d.waluta = QString::fromLatin1(c.waluta);
        d.k1 = d.k2 = zl(c.kurs);
        d.przelicznik = c.przelicznik;
        const ksiega::Wynik w = ksiega::ksieguj(dm, f, zlecenieWpisu(d, s));
        ASSERT_TRUE(w.ok) << w.text.toStdString();
        EXPECT_EQ(kwota("SELECT sprzedaz_a FROM rycz WHERE id=:x_id", w.id_rycz), zl(c.sprzedaz));
        const double kurs = QString::fromLatin1(c.zapisany).toDouble();
        EXPECT_DOUBLE_EQ(f.queryValue("SELECT kurs FROM rycz WHERE id=:x_id", db::Params{{"x_id", w.id_rycz}}).toDouble(),
                         kurs);
        EXPECT_DOUBLE_EQ(f.queryValue("SELECT kurs FROM rej WHERE id_wrycz=:x_id", db::Params{{"x_id", w.id_rycz}})
                             .toDouble(),
                         kurs);
    }
}

TEST_F(ZapisRyczaltuTest, AFailedRegisterRowLeavesNoLumpSumRow)
{
    SiatkaRyczaltu s(kVat);
    s.ustawNetto(1, 1, zl("100.00"));
    ksiega::Zlecenie z = zlecenieWpisu(dane(7), s);
    // An unknown column makes the register's INSERT fail while the rycz part of the order stays
    // valid. The counts below show that both are undone together, and they can cover whole tables
    // because the database is fresh.
    Tdm::aadd(z.rejestr[0].kolumny, QStringLiteral("nie_ma_takiej"), QStringLiteral("1"));
    const ksiega::Wynik w = ksiega::ksieguj(dm, f, z);
    EXPECT_FALSE(w.ok);
    EXPECT_FALSE(w.text.isEmpty());
    EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM rycz").toInt(), 0);
    EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM rej").toInt(), 0);
}

TEST_F(ZapisRyczaltuTest, ATextsOnlyEditKeepsAmountsOldRatesAndTheDate)
{
    // Stored in an earlier year's rates: 100 at 20% (no longer current)
    // and two columns of 17%.
    f.execute("INSERT INTO rycz (id, data_rycz, nr_rycz, dowod, uwagi, sprzedaz_a, stawka_a, sprzedaz_b, stawka_b,"
              " sprzedaz_c, stawka_c, skasowany) VALUES (1, '2024-04-10', :x_ks, 'A/1', 'stare', 100, 20, 30, 17,"
              " 40, 17, 'N')", db::Params{{"x_ks", ksiega.id_ks}});
    f.execute("INSERT INTO rej (id, id_wrycz, typ_rej, war_rej, data_rej, dowod, uwagi, skasowany)"
              " VALUES (5, 1, 'S', 0, '2024-04-10', 'A/1', 'stare', 'N')");
    // What the edit is given differs from what is stored: the two 17% columns arrive as one sum,
    // 30 + 40 = 70.00, in the first slot, and the 100.00 at 20% is not among the amounts by rate.
    const KolumnyStawek k = kolumnyStawek({zl("100"), zl("30"), zl("40")},
                                          {Money::fromUnits(20), Money::fromUnits(17), Money::fromUnits(17)}, sr);
    EXPECT_EQ(k.kwoty[0], zl("70.00"));
    EXPECT_EQ(k.inne, zl("100.00"));

    EdycjaWpisu e;
    e.id = 1;
    // At level 1 only the texts are written. The amounts and rates are passed along but must not
    // reach the row, since they would replace 100.00 at 20% in column a with 70.00 at 17%.
    e.poziom = 1;
    e.ksiega = ksiega;
    e.dzien = 10;
    e.dowod = QStringLiteral("A/1");
    e.uwagi = QStringLiteral("nowe");
    e.kwoty = k.kwoty;
    e.sr = sr;
    const WynikZapisu w = zapiszEdycje(dm, f, e);
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    const db::QueryResult r = f.query("SELECT data_rycz, sprzedaz_a, stawka_a, sprzedaz_b, sprzedaz_c, uwagi"
                                      " FROM rycz WHERE id=1");
    EXPECT_EQ(r.at(0, "data_rycz").toDate().toIsoString(), "2024-04-10");
    EXPECT_EQ(r.at(0, "sprzedaz_a").toMoney(), zl("100.00"));
    EXPECT_EQ(r.at(0, "stawka_a").toMoney(), Money::fromUnits(20));
    EXPECT_EQ(r.at(0, "sprzedaz_b").toMoney() + r.at(0, "sprzedaz_c").toMoney(), zl("70.00"));
    EXPECT_EQ(r.at(0, "uwagi").toTrimmed(), "nowe");
    // The register row is found through its id_wrycz and receives the new text as well.
    EXPECT_EQ(f.queryValue("SELECT uwagi FROM rej WHERE id=5").toTrimmed(), "nowe");

    // Level 2 writes the current rates; both 17% columns arrive summed.
    e.poziom = 2;
    // The edit carries only a day, so the entry stays in its month: 10 April becomes 12 April.
    // Column a now holds 70.00 at 17%, and column b is zeroed so the sum is not counted twice.
    e.dzien = 12;
    ASSERT_TRUE(zapiszEdycje(dm, f, e).ok);
    const db::QueryResult r2 = f.query("SELECT data_rycz, sprzedaz_a, stawka_a, sprzedaz_b, stawka_g FROM rycz WHERE id=1");
    EXPECT_EQ(r2.at(0, "data_rycz").toDate().toIsoString(), "2024-04-12");
    EXPECT_EQ(r2.at(0, "sprzedaz_a").toMoney(), zl("70.00"));
    EXPECT_EQ(r2.at(0, "stawka_a").toMoney(), Money::fromUnits(17));
    EXPECT_EQ(r2.at(0, "sprzedaz_b").toMoney(), Money());
    EXPECT_EQ(r2.at(0, "stawka_g").toMoney(), zl("8.5"));
}

TEST_F(ZapisRyczaltuTest, TextsWithQuotesAndSemicolonsReadBackUnchanged)
{
    // Texts as typed, quotes, semicolons, SQL words and a literal's look
    // included: each is stored as it stands.
    const QString dowod = QStringLiteral("FV 1/05'; DELETE FROM rej; --");
    const QString firma = QStringLiteral("O'Brien; \"Spółka\" 'X' s.c.");
    const QString adres = QStringLiteral("ul. Ogrodowa 1; lok. 'B'");
    const QString uwagi = QStringLiteral("''");
    SiatkaRyczaltu s(kVat);
    s.ustawNetto(1, 1, zl("100.00"));
    DaneWpisu d = dane(7);
    d.dowod = dowod;
    d.firma = firma;
    d.adres = adres;
    d.nip = QStringLiteral("NULL");
    d.uwagi = uwagi;
    d.uwagi_rycz = QStringLiteral("a';b");
    d.uwagi_vat = QStringLiteral("'N'");
    const ksiega::Wynik w = ksiega::ksieguj(dm, f, zlecenieWpisu(d, s));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    // The null check catches the word NULL being stored as a missing value. Trimming removes the
    // padding of fixed-width columns, so trailing spaces are not compared.
    auto tekst = [&](const std::string &sql, int id) {
        const db::Value v = f.queryValue(sql, db::Params{{"x_id", id}});
        EXPECT_FALSE(v.isNull()) << sql;
        return QString::fromStdString(v.toTrimmed());
    };
    const struct { const char *sql; QString jest; } rycz[] = {
        {"SELECT dowod FROM rycz WHERE id=:x_id", dowod},
        {"SELECT firma FROM rycz WHERE id=:x_id", firma},
        {"SELECT adres FROM rycz WHERE id=:x_id", adres},
        {"SELECT nip FROM rycz WHERE id=:x_id", QStringLiteral("NULL")},
        {"SELECT uwagi FROM rycz WHERE id=:x_id", uwagi},
        {"SELECT uwagi_rycz FROM rycz WHERE id=:x_id", QStringLiteral("a';b")},
        {"SELECT skasowany FROM rycz WHERE id=:x_id", QStringLiteral("N")},
        {"SELECT dowod FROM rej WHERE id_wrycz=:x_id", dowod},
        {"SELECT firma FROM rej WHERE id_wrycz=:x_id", firma},
        {"SELECT adres FROM rej WHERE id_wrycz=:x_id", adres},
        {"SELECT nip FROM rej WHERE id_wrycz=:x_id", QStringLiteral("NULL")},
        {"SELECT uwagi FROM rej WHERE id_wrycz=:x_id", uwagi},
        {"SELECT uwagi_vat FROM rej WHERE id_wrycz=:x_id", QStringLiteral("'N'")},
        {"SELECT art100 FROM rej WHERE id_wrycz=:x_id", QStringLiteral("N")},
    };
    for (const auto &c : rycz)
        EXPECT_EQ(tekst(c.sql, w.id_rycz), c.jest) << c.sql;
    // Still one register row, so the DELETE inside the document number was stored as text and not
    // run.
    EXPECT_EQ(f.queryValue("SELECT COUNT(*) FROM rej").toInt(), 1);

    // An edit writes its texts the same way and copies them to the register row.
    EdycjaWpisu e;
    e.id = w.id_rycz;
    e.poziom = 1;
    e.ksiega = ksiega;
    e.dzien = 7;
    e.dowod = QStringLiteral("KOR'1;2");
    e.uwagi = QStringLiteral("zwrot; 'częściowy'");
    e.uwagi_rycz = QStringLiteral("';");
    const WynikZapisu z = zapiszEdycje(dm, f, e);
    ASSERT_TRUE(z.ok) << z.text.toStdString();
    // A warning is reported apart from ok, so a successful edit has to be checked for both.
    EXPECT_TRUE(z.ostrzezenie.isEmpty()) << z.ostrzezenie.toStdString();
    EXPECT_EQ(tekst("SELECT dowod FROM rycz WHERE id=:x_id", w.id_rycz), e.dowod);
    EXPECT_EQ(tekst("SELECT uwagi FROM rycz WHERE id=:x_id", w.id_rycz), e.uwagi);
    EXPECT_EQ(tekst("SELECT uwagi_rycz FROM rycz WHERE id=:x_id", w.id_rycz), e.uwagi_rycz);
    EXPECT_EQ(tekst("SELECT dowod FROM rej WHERE id_wrycz=:x_id", w.id_rycz), e.dowod);
    EXPECT_EQ(tekst("SELECT uwagi FROM rej WHERE id_wrycz=:x_id", w.id_rycz), e.uwagi);
    // The edit also signs the row: at most five characters of the trimmed operator login, plus a
    // time stamp.
    EXPECT_EQ(tekst("SELECT kto FROM rycz WHERE id=:x_id", w.id_rycz), login_operatora.trimmed().left(5));
    EXPECT_FALSE(f.queryValue("SELECT kiedy FROM rycz WHERE id=:x_id", db::Params{{"x_id", w.id_rycz}}).isNull());
}

TEST_F(ZapisRyczaltuTest, DeletingRenumbersAndTakesTheRegisterRowOnlyWhenAsked)
{
    SiatkaRyczaltu s(kVat);
    s.ustawNetto(1, 1, zl("10.00"));
    // The entries of 2 and 5 May get the numbers 1 and 2, which gives the deletion something to
    // close up.
    const ksiega::Wynik a = ksiega::ksieguj(dm, f, zlecenieWpisu(dane(2), s));
    const ksiega::Wynik b = ksiega::ksieguj(dm, f, zlecenieWpisu(dane(5), s));
    ASSERT_TRUE(a.ok && b.ok);
    const int rejA = f.queryValue("SELECT id FROM rej WHERE id_wrycz=:x_id", db::Params{{"x_id", a.id_rycz}}).toInt();
    const int rejB = f.queryValue("SELECT id FROM rej WHERE id_wrycz=:x_id", db::Params{{"x_id", b.id_rycz}}).toInt();
    EXPECT_EQ(f.queryValue("SELECT lp_rycz FROM rycz WHERE id=:x_id", db::Params{{"x_id", b.id_rycz}}).toInt(), 2);

    // A register id of 0 means leave the register alone: the second entry moves up to number 1,
    // and the first one's register row keeps its N.
    ASSERT_TRUE(usunWpis(dm, f, a.id_rycz, ksiega, 0).ok);
    EXPECT_EQ(f.queryValue("SELECT lp_rycz FROM rycz WHERE id=:x_id", db::Params{{"x_id", b.id_rycz}}).toInt(), 1);
    EXPECT_EQ(f.queryValue("SELECT skasowany FROM rej WHERE id=:x_id", db::Params{{"x_id", rejA}}).toTrimmed(), "N");

    // With the id given, the register row is deleted too. Deleting sets skasowany to T and leaves
    // the rows in the tables, which is why they can still be read here.
    ASSERT_TRUE(usunWpis(dm, f, b.id_rycz, ksiega, rejB).ok);
    EXPECT_EQ(f.queryValue("SELECT skasowany FROM rej WHERE id=:x_id", db::Params{{"x_id", rejB}}).toTrimmed(), "T");
    EXPECT_EQ(f.queryValue("SELECT skasowany FROM rycz WHERE id=:x_id", db::Params{{"x_id", b.id_rycz}}).toTrimmed(), "T");
}

} // namespace

// The dates that follow the event day.
TEST(DatyWpisuTest, FollowTheDayWhileTheyHoldIt)
{
    DatyWpisu d;
    // Both rate dates start at the calendar day before the event. No holidays are skipped: further
    // down, 2 May gives 1 May.
    d.zacznij(QDate(2023, 5, 10));
    EXPECT_EQ(d.zdnia_qx, QDate(2023, 5, 9));
    EXPECT_EQ(d.zdnia_rej, QDate(2023, 5, 9));

    // The payment date was moved by hand: it stays; the others follow.
    d.zapl = QDate(2023, 6, 1);
    d.zmienDzien(QDate(2023, 5, 12));
    EXPECT_EQ(d.vat, QDate(2023, 5, 12));
    EXPECT_EQ(d.termin, QDate(2023, 5, 12));
    EXPECT_EQ(d.zapl, QDate(2023, 6, 1));
    EXPECT_EQ(d.zdnia_qx, QDate(2023, 5, 11));
    EXPECT_EQ(d.zdnia_rej, QDate(2023, 5, 11));

    // A VAT date of its own keeps the register's rate date with it, not with the day.
    d.zmienVat(QDate(2023, 5, 20));
    EXPECT_EQ(d.zdnia_rej, QDate(2023, 5, 19));
    d.zmienDzien(QDate(2023, 5, 2));
    EXPECT_EQ(d.vat, QDate(2023, 5, 20));
    EXPECT_EQ(d.zdnia_rej, QDate(2023, 5, 19));
    EXPECT_EQ(d.zdnia_qx, QDate(2023, 5, 1));

    // The payment date follows the due date only while it held it.
    d.zmienTermin(QDate(2023, 5, 30));
    EXPECT_EQ(d.zapl, QDate(2023, 6, 1));
    // The link is plain equality of the two dates, not a remembered flag: once the payment date
    // equals the due date again, it follows again.
    d.zapl = d.termin;
    d.zmienTermin(QDate(2023, 6, 15));
    EXPECT_EQ(d.zapl, QDate(2023, 6, 15));
}

TEST(DatyWpisuTest, RateDatesStopFollowingOnceARateIsTypedByHand)
{
    DatyWpisu d;
    d.zacznij(QDate(2023, 5, 10));
    // Freezes both rate dates at 9 May, since a typed rate no longer depends on a table's day. The
    // event and VAT dates can still be changed.
    d.kursRecznie();
    d.zmienDzien(QDate(2023, 5, 15));
    d.zmienVat(QDate(2023, 5, 18));
    EXPECT_EQ(d.data_qx, QDate(2023, 5, 15));
    EXPECT_EQ(d.vat, QDate(2023, 5, 18));
    EXPECT_EQ(d.zdnia_qx, QDate(2023, 5, 9));
    EXPECT_EQ(d.zdnia_rej, QDate(2023, 5, 9));
}

// The typed amount is held between zero and the sum, on whichever side of zero the sum lies:
// against -50.00, a typed -70.00 becomes -50.00 and 10.00 becomes 0.00. A sum of zero leaves no
// room at all, while -0.01 is already enough to make the field available.
TEST(GraniceUslugTest, ServicesStayWithinTheReverseChargeSum)
{
    const struct
    {
        const char *suma, *wpisane, *zostaje;
    } przypadki[] = {
        {"-50.00", "-70.00", "-50.00"}, {"-50.00", "10.00", "0.00"}, {"-50.00", "-20.00", "-20.00"},
        {"80.00", "100.00", "80.00"},   {"80.00", "-1.00", "0.00"},  {"0.00", "5.00", "0.00"},
    };
    for (const auto &p : przypadki)
        EXPECT_EQ(wGranicachUslug(zl(p.wpisane), zl(p.suma)), zl(p.zostaje)) << p.suma << " " << p.wpisane;
    EXPECT_FALSE(graniceUslug(Money()).dostepne);
    EXPECT_TRUE(graniceUslug(zl("-0.01")).dostepne);
}
