// JPK_PKPIR and JPK_EWP on a firm database's book and lump-sum register.

#include "jpk_ewp.h"
#include "jpk_pkpir.h"
#include "jpk_testowe.h"

#include <Schemat_JPK_EWP2_v11.h>
#include <Schemat_JPK_EWP3_v11.h>
#include <Schemat_JPK_EWP_v10.h>
#include <Schemat_JPK_PKPIR2_v10.h>

#include <globalne_testowe.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using namespace vimo;
using namespace vimo::jpk;
using namespace vimo::jpk::testy;

namespace {

// Fixture for the book and the lump-sum register: a test puts rows into the firm database with kpr
// or rycz, builds a file from them with jpkPkpir or jpkEwp, and passes the result to sprawdz. That
// check reads the written text back through the schema's binding and compares its rows with both
// the control element in the file and the figures DokumentJpk reports. The later searches in the
// text pin single elements and run whether or not the schema was found.
class JpkKsiegi : public BazaJpk
{
protected:
    // Every amount 0 unless given, as the book's posting writes a row.
    void kpr(int id, int nr, int coto, db::Date data, Kolumny k)
    {
        // polacz lets k replace a default as well as add a column, so a test can give lp_kpr a
        // value of its own although it otherwise equals id. Columns named in neither list are left
        // out of the INSERT altogether.
        wstaw(f, "kpr", polacz({{"id", id}, {"nr_kpr", nr}, {"coto", coto}, {"skasowany", "N"}, {"lp_kpr", id},
                                {"data_kpr", data}, {"sprzedaz", Money()}, {"przychod", Money()},
                                {"zakup", Money()}, {"k_uboczny", Money()}, {"k_wynagr", Money()},
                                {"k_inne", Money()}, {"pusta", Money()}},
                               k));
    }
    void rycz(int id, int nr, db::Date data, Kolumny k)
    {
        // Unlike kpr, no amounts are filled in here: a sprzedaz_ or stawka_ column the test does
        // not give is left out of the INSERT, so the builder also meets rows with most of their
        // rate columns unset.
        wstaw(f, "rycz",
              polacz({{"id", id}, {"nr_rycz", nr}, {"skasowany", "N"}, {"lp_rycz", id}, {"data_rycz", data}}, k));
    }

    // Valid against its schema (or skipped, naming the schema, when it is
    // missing), and its rows read back through the binding add up to the
    // control sum.
    template<class Unit>
    void sprawdz(const DokumentJpk &d, const xb::UnitInfo &unit, Unit get, const char *razem)
    {
        // A binding generated without a schema carries the name "none". Setting pominiete does not
        // stop the test: the caller goes on with its own expectations, and TearDown turns the text
        // into a skip at the end.
        if (std::strcmp(unit.schema, "none") == 0) {
            pominiete = std::string(unit.name) + ": waits for the published schema of " + unit.ns
                        + " (not among the installation's schemas)";
            return;
        }
        const char *schemat = unit.schema;
        if (!schematJest(schemat))
            return;
        const std::string xml = d.tekst();
        EXPECT_EQ(bladSchematu(xml, schemat), "") << xml;
        auto doc = wczytaj(xml);
        auto jpk = get(*doc);
        Money suma;
        int ile = 0;
        // The book and the register have differently named row and control elements. Since jpk
        // depends on the template parameter, the branch whose members the binding lacks is
        // discarded and never compiled, which lets one function serve all the bindings.
        if constexpr (requires { jpk.PKPIRWiersz(); }) {
            auto l = jpk.PKPIRWiersz();
            for (int i = 0; i < l.Count(); ++i)
                suma += kwota(l.Items(i).K_9());
            ile = l.Count();
            EXPECT_EQ(jpk.PKPIRCtrl().LiczbaWierszy(), std::to_string(ile));
            EXPECT_EQ(kwota(jpk.PKPIRCtrl().SumaPrzychodow()), suma);
        } else {
            auto l = jpk.EWPWiersz();
            for (int i = 0; i < l.Count(); ++i) {
                auto w = l.Items(i);
                // The column with a row's total moves between the versions of the register: K_14,
                // K_12 or K_10. The members of the row type decide what can be compiled, and razem
                // then picks the total, because a binding may have K_12 while its total stands in
                // K_10.
                if constexpr (requires { w.K_14(); }) {
                    suma += kwota(std::string(razem) == "K_14" ? w.K_14() : w.K_12());
                } else if constexpr (requires { w.K_12(); }) {
                    suma += kwota(std::string(razem) == "K_12" ? w.K_12() : w.K_10());
                }
            }
            ile = l.Count();
            EXPECT_EQ(jpk.EWPCtrl().LiczbaWierszy(), std::to_string(ile));
            EXPECT_EQ(kwota(jpk.EWPCtrl().SumaPrzychodow()), suma);
        }
        // The rows read back have already been matched with the control element; these two lines
        // tie them to the counts and sums the builder reports, so the three cannot drift apart
        // unnoticed.
        EXPECT_EQ(ile, d.liczbaWierszy);
        EXPECT_EQ(suma, d.sumaPrzychodow);
    }
};

} // namespace

TEST_F(JpkKsiegi, PkpirHoldsThePeriodsRowsAndTheWholeYearsFigures)
{
    // Each row tests one rule of selection. Rows 2 and 3 are the only ones that belong in the
    // February to March file; row 4 is deleted, row 5 is in book 8, and row 7 falls after the
    // period but still counts in the year. Rows 1 and 6, with coto 99 and 98, are stock-takings:
    // they feed the yearly figures and are not counted as revenue or cost.
    kpr(1, 7, 99, dzienDb(2019, 1, 1), {{"zakup", Money::fromUnits(1000)}});
    kpr(2, 7, 1, dzienDb(2019, 2, 10),
        {{"dowod", "FV/2"}, {"sprzedaz", Money::fromUnits(100)}, {"przychod", Money::fromUnits(20)},
         {"firma", "Odbiorca"}, {"opis", "sprzedaż"}, {"uwagi", "uw"}});
    // Raw amounts are in ten-thousandths, so 805000 is 80.50.
    kpr(3, 7, 2, dzienDb(2019, 3, 5),
        {{"sprzedaz", Money::fromRaw(805000)}, {"k_wynagr", Money::fromUnits(50)}, {"k_inne", Money::fromUnits(30)},
         {"zakup", Money::fromUnits(7)}});
    kpr(4, 7, 2, dzienDb(2019, 3, 6), {{"sprzedaz", Money::fromUnits(999)}, {"skasowany", "T"}});
    kpr(5, 8, 2, dzienDb(2019, 3, 7), {{"sprzedaz", Money::fromUnits(999)}});
    kpr(6, 7, 98, dzienDb(2019, 6, 30), {{"zakup", Money::fromUnits(400)}});
    kpr(7, 7, 1, dzienDb(2019, 9, 1), {{"sprzedaz", Money::fromUnits(5)}});

    const DokumentJpk d = jpkPkpir(f, {QDate(2019, 2, 1), QDate(2019, 3, 31)}, firma, 7);
    sprawdz(d, Schemat_JPK_PKPIR2_v10::unitInfo,
            [](xb::XmlDocument &x) { return Schemat_JPK_PKPIR2_v10::GetJPK(x); }, "K_9");
    const std::string xml = d.tekst();
    EXPECT_EQ(d.liczbaWierszy, 2);
    // 120 from row 2 and 80.50 from row 3; the two rows of 999 would show here at once if the
    // deleted row or the other book got in.
    EXPECT_NE(xml.find(znacznik("SumaPrzychodow", "200.5")), std::string::npos) << xml;
    EXPECT_NE(xml.find(znacznik("K_7", "100") + "\r\n    " + znacznik("K_8", "20") + "\r\n    " + znacznik("K_9", "120")),
              std::string::npos);
    EXPECT_NE(xml.find(znacznik("K_12", "50") + "\r\n    " + znacznik("K_13", "30") + "\r\n    " + znacznik("K_14", "80")),
              std::string::npos);
    // Row 3 was stored without a dowod, and the file gets a dash in its place.
    EXPECT_NE(xml.find(znacznik("K_3", "-")), std::string::npos);
    EXPECT_NE(xml.find(znacznik("K_17", "uw")), std::string::npos);
    // The year: opening 1000, the last stock-taking 400, costs 7 + 80,
    // revenue 120 + 80.5 + 5; the income 205.5 - (87 + 1000 - 400).
    EXPECT_NE(xml.find(znacznik("P_1", "1000") + "\r\n    " + znacznik("P_2", "400") + "\r\n    " + znacznik("P_3", "87") +
                       "\r\n    " + znacznik("P_4", "-481.5")),
              std::string::npos);
    // A stock-taking is listed with its date and value even though 30 June lies after the period's
    // end, while the opening one of 1 January appears only as P_1.
    EXPECT_NE(xml.find(znacznik("P_5A", "2019-06-30") + "\r\n    " + znacznik("P_5B", "400")), std::string::npos);
    EXPECT_EQ(xml.find("2019-01-01</P_5A>"), std::string::npos);

    // April has no rows in book 7, and the builder still gives a file, with a count of 0 and a
    // written sum of 0.
    const DokumentJpk pusty = jpkPkpir(f, {QDate(2019, 4, 1), QDate(2019, 4, 30)}, firma, 7);
    EXPECT_EQ(pusty.liczbaWierszy, 0);
    EXPECT_NE(pusty.tekst().find(znacznik("SumaPrzychodow", "0")), std::string::npos);

    // This changes the fixture's own firma, so it has to come after every build that is meant to
    // succeed.
    firma.id_us = 5;
    EXPECT_THROW(jpkPkpir(f, {QDate(2019, 2, 1), QDate(2019, 3, 31)}, firma, 7), BladJpk);
}

// The firm's NIP reaches the file as its ten digits; one stored before the
// firm's data refused a wrong NIP is named, no file built with it.
TEST_F(JpkKsiegi, TheFirmsNipReachesTheFileAsItsDigitsOrIsNamed)
{
    // The first two entries must come out as the same ten digits, and the search text starts at
    // NIP so that it matches with or without a namespace prefix. The last entry fails on its check
    // digit alone: the weights 6, 5, 7, 2, 3, 4, 5, 6, 7 give 169 for 526025027, and 169 mod 11 is
    // 4, so only a final 4 is accepted.
    const struct { const char *nip, *wynik; } tabela[] = {
        {"5260250274", "NIP>5260250274</"},
        {"526-025-02-74", "NIP>5260250274</"},
        {"526-025-02-51x9", "NIP firmy: NIP może zawierać tylko cyfry, kreski i spacje (znak „x”)"},
        {"52602502519", "NIP firmy: NIP musi mieć 10 cyfr (wpisano 11)"},
        {"5260250275", "NIP firmy: Nieprawidłowy NIP: błędna cyfra kontrolna"},
    };
    for (const auto &c : tabela) {
        SCOPED_TRACE(c.nip);
        rdanefirmy firma = firmaTestowa();
        firma.dane_listy.nip = QString::fromUtf8(c.nip);
        // Here 0 stands for the book's file and 2 for the second version of the register's, so
        // both builders must treat the number alike.
        for (int wersja : {0, 2}) {
            // Holds either the finished file or the refusal's message, which lets one search serve
            // the accepted and the refused numbers.
            std::string tekst;
            try {
                tekst = wersja == 0 ? jpkPkpir(f, {QDate(2019, 4, 1), QDate(2019, 4, 30)}, firma, 7).tekst()
                                    : jpkEwp(f, {QDate(2019, 4, 1), QDate(2019, 4, 30)}, firma, 3, wersja).tekst();
            } catch (const BladJpk &e) {
                tekst = e.what();
            }
            EXPECT_NE(tekst.find(c.wynik), std::string::npos) << tekst.substr(0, 400);
        }
    }
}

// A row whose stored name or number holds a control character (a paste
// before the fields dropped it) is named before anything is written,
// never a file every reader refuses; put right, the file is built.
TEST_F(JpkKsiegi, AStoredTextNoFileMayHoldNamesItsRow)
{
    // Row 1 is sound, so the message has to pick out row 2 and not merely the first row it meets.
    kpr(1, 7, 1, dzienDb(2019, 2, 10), {{"dowod", "FV/1"}, {"sprzedaz", Money::fromUnits(100)}, {"firma", "Odbiorca"}});
    kpr(2, 7, 1, dzienDb(2019, 2, 11),
        {{"dowod", "FV/2"}, {"sprzedaz", Money::fromUnits(50)}, {"firma", std::string("Odbiorca\x01 sp. z o.o.")}});
    try {
        jpkPkpir(f, {QDate(2019, 2, 1), QDate(2019, 2, 28)}, firma, 7);
        // Without this line a build that went through would leave the test green, since the
        // expectation on the message sits in the catch block.
        ADD_FAILURE() << "built";
    } catch (const BladJpk &e) {
        EXPECT_EQ(e.tekst(), QStringLiteral("Wiersz 2 księgi (dowód FV/2): pole K_4 zawiera znak U+0001, którego nie może "
                                            "zawierać plik JPK – popraw zapis i utwórz plik ponownie"));
    }
    // A hex escape takes in every hex digit that follows it, so the slash after 1F is what ends
    // it; a letter from A to F there would change the character. In the message the control
    // character inside the document number is shown as a question mark.
    rycz(1, 3, dzienDb(2019, 2, 12),
         {{"dowod", std::string("R\x1F/1")}, {"sprzedaz_a", Money::fromUnits(10)}, {"stawka_a", Money::fromUnits(3)}});
    try {
        jpkEwp(f, {QDate(2019, 2, 1), QDate(2019, 2, 28)}, firma, 3, 2);
        ADD_FAILURE() << "built";
    } catch (const BladJpk &e) {
        EXPECT_EQ(e.tekst(), QStringLiteral("Wiersz 1 ewidencji (dowód R?/1): pole K_4 zawiera znak U+001F, którego nie może "
                                            "zawierać plik JPK – popraw zapis i utwórz plik ponownie"));
    }

    // Only the name is corrected; both rows must then be in the file, and the text must load
    // through the reader.
    f.execute("UPDATE kpr SET firma = 'Odbiorca sp. z o.o.' WHERE id = 2");
    const DokumentJpk d = jpkPkpir(f, {QDate(2019, 2, 1), QDate(2019, 2, 28)}, firma, 7);
    EXPECT_EQ(d.liczbaWierszy, 2);
    EXPECT_NO_THROW(wczytaj(d.tekst()));
}

// P_4 is the year's income as the book's yearly summary forms it: revenue
// less the costs, the opening stock-taking added and the closing one taken
// off; the rows go in the book's own numbering, not in the order written.
TEST_F(JpkKsiegi, PkpirIncomeOfTheYearWithStockTakingAtBothEnds)
{
    kpr(1, 7, 99, dzienDb(2024, 1, 1), {{"zakup", Money::fromUnits(3000)}});
    // The row written first gets the higher lp_kpr and the later date, so following the order of
    // id would put 20 May before 3 May and fail the checks at the end.
    kpr(2, 7, 1, dzienDb(2024, 5, 20), {{"lp_kpr", 2}, {"sprzedaz", *Money::parse("10305.65")},
                                        {"zakup", *Money::parse("5221.50")}});
    kpr(3, 7, 1, dzienDb(2024, 5, 3), {{"lp_kpr", 1}, {"sprzedaz", Money::fromUnits(6000)},
                                       {"k_wynagr", Money::fromUnits(3000)}, {"k_uboczny", Money::fromUnits(500)}});
    kpr(4, 7, 98, dzienDb(2024, 12, 31), {{"zakup", Money::fromUnits(4500)}});

    const DokumentJpk d = jpkPkpir(f, {QDate(2024, 5, 1), QDate(2024, 5, 31)}, firma, 7);
    sprawdz(d, Schemat_JPK_PKPIR2_v10::unitInfo,
            [](xb::XmlDocument &x) { return Schemat_JPK_PKPIR2_v10::GetJPK(x); }, "K_9");
    const std::string xml = d.tekst();
    // Revenue 16 305.65, costs 8 721.50: 16 305.65 - (8 721.50 + 3 000 - 4 500).
    EXPECT_NE(xml.find(znacznik("P_1", "3000") + "\r\n    " + znacznik("P_2", "4500") + "\r\n    "
                       + znacznik("P_3", "8721.5") + "\r\n    " + znacznik("P_4", "9084.15")),
              std::string::npos)
        << xml;
    const size_t pierwszy = xml.find(znacznik("K_1", "1"));
    const size_t drugi = xml.find(znacznik("K_1", "2"));
    // Both positions must exist before they are compared: npos is the largest size_t, so a missing
    // second row would otherwise pass as coming after the first.
    ASSERT_NE(pierwszy, std::string::npos);
    ASSERT_NE(drugi, std::string::npos);
    EXPECT_LT(pierwszy, drugi);
    EXPECT_LT(xml.find(znacznik("K_2", "2024-05-03")), xml.find(znacznik("K_2", "2024-05-20")));
}

namespace {

// Fills the register shared by the tests of versions 2 and 3. The fixture's rycz is a protected
// member that a free function cannot call, so each test hands it over wrapped in a lambda.
void zapiszRycz(const std::function<void(int, int, db::Date, Kolumny)> &rycz)
{
    // Each entry of kol is a column letter with its amount and rate, so 'a' with 100 and 8.5 fills
    // sprzedaz_a and stawka_a. The rate belongs to the row and not to the letter, which is why 'a'
    // carries 8.5, 14 and 10 % in turn.
    auto zapis = [&](int id, db::Date d, std::vector<std::pair<char, std::pair<Money, Money>>> kol,
                     const char *dowod = "R/1") {
        Kolumny k = {{"dowod", dowod}};
        for (auto &c : kol) {
            k.push_back({std::string("sprzedaz_") + c.first, c.second.first});
            k.push_back({std::string("stawka_") + c.first, c.second.second});
        }
        rycz(id, 3, d, k);
    };
    const Money p8i5 = Money::fromRaw(85000), p3 = Money::fromUnits(3), p14 = Money::fromUnits(14);
    zapis(5, dzienDb(2022, 3, 2), {{'a', {Money::fromUnits(100), p8i5}}, {'b', {Money::fromUnits(50), p3}}});
    // The empty document number is deliberate: version 2 must write BRAK for it.
    zapis(6, dzienDb(2022, 3, 3), {{'a', {Money::fromUnits(10), p14}}, {'g', {Money::fromUnits(7), p3}}}, "");
    // The 1 at 2 % in column 'c' counts in the total of neither version, and row 8 below is in
    // register 4, so it must not appear in register 3.
    zapis(7, dzienDb(2022, 3, 4), {{'a', {Money::fromUnits(500), Money::fromUnits(10)}},
                                   {'c', {Money::fromUnits(1), Money::fromUnits(2)}}});
    rycz(8, 4, dzienDb(2022, 3, 4), {{"sprzedaz_a", Money::fromUnits(9)}, {"stawka_a", p3}});
}

const OkresJpk kMarzec{QDate(2022, 3, 1), QDate(2022, 3, 31)};

} // namespace

TEST_F(JpkKsiegi, EwpSplitsRevenueByTheRatesOfItsVersion)
{
    zapiszRycz([&](int id, int nr, db::Date d, Kolumny k) { rycz(id, nr, d, k); });
    const OkresJpk &marzec = kMarzec;
    // The expected total is 150 from row 5, 7 from row 6 without its 10 at 14 %, and 500 from row
    // 7.
    const DokumentJpk v2 = jpkEwp(f, marzec, firma, 3, 2);
    sprawdz(v2, Schemat_JPK_EWP2_v11::unitInfo,
            [](xb::XmlDocument &x) { return Schemat_JPK_EWP2_v11::GetJPK(x); }, "K_12");
    const std::string t2 = v2.tekst();
    // K_1 carries the number stored with the row, here 5 for the first row of the file, and does
    // not restart at 1.
    EXPECT_NE(t2.find(znacznik("K_1", "5")), std::string::npos) << t2;
    // Row 5 split by rate: 100 at 8.5 % in K_9, 50 at 3 % in K_11, and their sum in K_12. The line
    // breaks and indentation are part of the search, so it also proves that the elements are
    // adjacent.
    EXPECT_NE(t2.find(znacznik("K_9", "100") + "\r\n    " + znacznik("K_10", "0") + "\r\n    " + znacznik("K_11", "50") +
                      "\r\n    " + znacznik("K_12", "150")),
              std::string::npos);
    EXPECT_NE(t2.find(znacznik("K_4", "BRAK")), std::string::npos);
    EXPECT_NE(t2.find(znacznik("etd:Wojewodztwo", "mazowieckie")), std::string::npos);
    // 14 % is no rate of the second version; 10 % is.
    EXPECT_EQ(v2.sumaPrzychodow, Money::fromUnits(150 + 7 + 500));
}

// A suite of its own: CTest reports it as skipped while the published schema
// of JPK_EWP (3) is not in the schema folder.
class JpkEwp3 : public JpkKsiegi {};

TEST_F(JpkEwp3, TheThirdEwpKnowsFourteenAndTwelvePercent)
{
    zapiszRycz([&](int id, int nr, db::Date d, Kolumny k) { rycz(id, nr, d, k); });
    const OkresJpk &marzec = kMarzec;
    // Built from the same rows as version 2, but the 10 at 14 % now has a column of its own, K_7,
    // so row 6 brings 17 instead of 7 and the total grows from 657 to 667.
    const DokumentJpk v3 = jpkEwp(f, marzec, firma, 3, 3);
    sprawdz(v3, Schemat_JPK_EWP3_v11::unitInfo,
            [](xb::XmlDocument &x) { return Schemat_JPK_EWP3_v11::GetJPK(x); }, "K_14");
    const std::string t3 = v3.tekst();
    EXPECT_NE(t3.find(znacznik("K_11", "100") + "\r\n    " + znacznik("K_12", "0") + "\r\n    " + znacznik("K_13", "50") +
                      "\r\n    " + znacznik("K_14", "150")),
              std::string::npos) << t3;
    EXPECT_NE(t3.find(znacznik("K_7", "10")), std::string::npos);
    EXPECT_EQ(v3.sumaPrzychodow, Money::fromUnits(150 + 17 + 500));
}

TEST_F(JpkKsiegi, TheFirstEwpKeepsTenPercentOutOfTheTotal)
{
    // Of these three rows only the first adds to the total, 1000 and 200. The 500 at 10 % goes to
    // K_11, outside K_10, and the 70 in column 'f' is not counted, yet all three rows are written
    // and LiczbaWierszy is 3.
    rycz(1, 3, dzienDb(2019, 5, 2),
         {{"dowod", ""}, {"sprzedaz_a", Money::fromUnits(1000)}, {"stawka_a", Money::fromRaw(85000)},
          {"sprzedaz_c", Money::fromUnits(200)}, {"stawka_c", Money::fromUnits(3)}});
    rycz(2, 3, dzienDb(2019, 5, 3), {{"sprzedaz_b", Money::fromUnits(500)}, {"stawka_b", Money::fromUnits(10)}});
    rycz(3, 3, dzienDb(2019, 5, 4), {{"sprzedaz_f", Money::fromUnits(70)}, {"stawka_f", Money::fromUnits(3)}});
    // An empty voivodeship must give a text in its place, while a flat number makes the NrLokalu
    // element appear.
    firma.wojewodztwo.clear();
    firma.nr_l = QStringLiteral("4");
    const DokumentJpk d = jpkEwp(f, {QDate(2019, 5, 1), QDate(2019, 5, 31)}, firma, 3, 1);
    sprawdz(d, Schemat_JPK_EWP_v10::unitInfo,
            [](xb::XmlDocument &x) { return Schemat_JPK_EWP_v10::GetJPK(x); }, "K_10");
    const std::string xml = d.tekst();
    EXPECT_NE(xml.find(znacznik("K_7", "1000") + "\r\n    " + znacznik("K_8", "0") + "\r\n    " + znacznik("K_9", "200") +
                       "\r\n    " + znacznik("K_10", "1200") + "\r\n    " + znacznik("K_11", "0")),
              std::string::npos) << xml;
    EXPECT_NE(xml.find(znacznik("K_10", "0") + "\r\n    " + znacznik("K_11", "500")), std::string::npos);
    // An empty document number becomes a dash in this version, where version 2 writes BRAK.
    EXPECT_NE(xml.find(znacznik("K_4", "-")), std::string::npos);
    EXPECT_NE(xml.find(znacznik("etd:Wojewodztwo", "Brak województwa")), std::string::npos);
    EXPECT_NE(xml.find(znacznik("etd:NrLokalu", "4")), std::string::npos);
    EXPECT_NE(xml.find("<EWPWiersz typ=\"G\">"), std::string::npos);
    EXPECT_EQ(d.sumaPrzychodow, Money::fromUnits(1200));
    EXPECT_EQ(d.liczbaWierszy, 3);
    firma.id_us = 5;
    // All three versions must refuse the office number 5, though the rows and the period are the
    // ones that have just been built.
    for (int wersja : {1, 2, 3})
        EXPECT_THROW(jpkEwp(f, {QDate(2019, 5, 1), QDate(2019, 5, 31)}, firma, 3, wersja), BladJpk) << wersja;
}
