/*
 * Checks the rules behind the fields of a bookkeeping entry: fetching exchange rates, splitting a
 * gross amount, moving a payment date, setting markers and listing sums converted at a rate. Each
 * test fills plain structures by hand, calls the functions under test and compares exact amounts,
 * so rounding to the grosz is part of what is fixed. Rates come from a fake bank that answers from
 * a map, and printed lists are flattened into pairs of text before they are compared. Two tests
 * change a setting outside their own data, the marker year and the locale, and the checks depend
 * on when it is in force.
 */
#include "pola_wpisu.h"
#include "kwoty.h"

#include "kwoty_testowe.h"
#include "lokalizacja_testowa.h"

#include <gtest/gtest.h>

#include <map>

using namespace vimo;
using namespace vimo::ksiega;
using P = vimo::jpk::TProcedureID;

namespace {

TDate dz(int y, int m, int d)
{
    return TDate::fromYmd(y, m, d);
}

// Builds a successful answer. The day of the rate, zdnia, is separate from the day asked for: the
// tests ask about 4 March and get a rate dated 1 March.
rwaluta_info kurs(const char *wartosc, TDate zdnia, int przelicznik = 1)
{
    rwaluta_info w;
    w.ok = true;
    w.kurs = zl(wartosc);
    w.przelicznik = przelicznik;
    w.zdnia = zdnia;
    w.waluta = QStringLiteral("EUR");
    return w;
}

rwaluta_info blad(const char *tekst)
{
    rwaluta_info w;
    w.blad = QString::fromUtf8(tekst);
    return w;
}

// A bank that answers per day and counts what it was asked.
struct Bank
{
    std::map<int32_t, rwaluta_info> dni;
    mutable int pytania = 0;
    // The returned function keeps a pointer to this Bank, so the Bank must outlive it. The counter
    // is mutable because the asking happens through a const object.
    PobierzKurs pobierz() const
    {
        // The currency code is ignored, so a question about PLN is answered and counted like one
        // about EUR. A day that is not in the map gives the error answer.
        return [this](const QString &, TDate d) {
            ++pytania;
            const auto i = dni.find(d.dayNumber());
            return i == dni.end() ? blad("Kursu nie pobrano") : i->second;
        };
    }
};

} // namespace

TEST(PolaWpisuTest, RateFetchCollectsBothResultsAndTheirErrors)
{
    const TDate k = dz(2024, 3, 4), r = dz(2024, 3, 7);
    struct Przypadek
    {
        const char *opis;
        std::map<int32_t, rwaluta_info> dni;
        TDate data_rej;
        bool ksiega;
        const char *kod;
        int pytania;
        // Expected to be true only when the currency is foreign and the rates that are needed have
        // arrived. In the PLN case the rate arrives and still nothing is converted.
        bool przeliczaj;
        const char *blad;
    };
    const rwaluta_info kk = kurs("4.3210", dz(2024, 3, 1)), kr = kurs("4.3300", dz(2024, 3, 6));
    // A failed book rate does not stop the question about the register, hence two questions and
    // both errors joined in one text. In the last case the book rate fails too, but with ksiega
    // false its error is dropped and conversion stays on.
    const std::vector<Przypadek> przypadki{
        {"one date asks once", {{k.dayNumber(), kk}}, k, true, "EUR", 1, true, ""},
        {"two dates ask twice", {{k.dayNumber(), kk}, {r.dayNumber(), kr}}, r, true, "EUR", 2, true, ""},
        {"złoty converts nothing", {{k.dayNumber(), kk}}, k, true, "PLN", 1, false, ""},
        {"book failed", {{r.dayNumber(), kr}}, r, true, "EUR", 2, false, "KPR: [Kursu nie pobrano]"},
        {"register failed", {{k.dayNumber(), kk}}, r, true, "EUR", 2, false, "Rej.: [Kursu nie pobrano]"},
        {"both failed", {}, r, true, "EUR", 2, false, "KPR: [Kursu nie pobrano] Rej.: [Kursu nie pobrano]"},
        {"the register needs no book rate", {{r.dayNumber(), kr}}, r, false, "EUR", 2, true, ""},
    };
    for (const Przypadek &p : przypadki) {
        // A fresh Bank for each case starts the count of questions at zero.
        Bank b{p.dni};
        const PobraneKursy w = pobierz_kursy(b.pobierz(), QString::fromLatin1(p.kod), k, p.data_rej, p.ksiega);
        EXPECT_EQ(b.pytania, p.pytania) << p.opis;
        EXPECT_EQ(w.przeliczaj, p.przeliczaj) << p.opis;
        EXPECT_EQ(w.blad, QString::fromUtf8(p.blad)) << p.opis;
    }
    // One answer serves both halves when the dates agree.
    Bank b{{{k.dayNumber(), kk}}};
    // With a single question asked, the register half must carry the book day's rate and that
    // rate's own date, not stay empty.
    const PobraneKursy w = pobierz_kursy(b.pobierz(), QStringLiteral("EUR"), k, k, true);
    EXPECT_EQ(w.rej.kurs, zl("4.3210"));
    EXPECT_EQ(w.rej.zdnia, dz(2024, 3, 1));
}

TEST(PolaWpisuTest, CostRateButtonsGoForwardOrSplitTheGross)
{
    struct Przypadek
    {
        const char *netto, *vat, *brutto, *stawka;
        // True counts VAT from the net and overwrites whatever VAT was there, as with the 50.00 in
        // the second case. False starts from the gross: 100.00 at 23 % is 100 / 1.23 = 81.30 net,
        // and the remaining 18.70 is VAT.
        bool wprzod;
        const char *n, *v;
    };
    const Przypadek przypadki[] = {
        {"100.00", "0.00", "0.00", "8", true, "100.00", "8.00"},
        {"100.00", "50.00", "0.00", "23", true, "100.00", "23.00"},
        {"0.00", "0.00", "123.00", "23", false, "100.00", "23.00"},
        {"0.00", "0.00", "100.00", "23", false, "81.30", "18.70"},
        // The gross typed last wins over a net already there.
        {"100.00", "0.00", "50.00", "23", false, "40.65", "9.35"},
        // The rate is taken as a factor of two places: 5.5 % counts as 6 %.
        {"0.00", "0.00", "106.00", "5.5", false, "100.00", "6.00"},
        {"-100.00", "0.00", "0.00", "23", true, "-100.00", "-23.00"},
        // VAT between two grosze: 2.3115 is 2.31.
        {"10.05", "0.00", "0.00", "23", true, "10.05", "2.31"},
        // Exactly half a grosz goes up.
        {"0.50", "0.00", "0.00", "23", true, "0.50", "0.12"},
        {"10.50", "0.00", "0.00", "23", true, "10.50", "2.42"},
    };
    for (const Przypadek &p : przypadki) {
        const GrupaStawki g = kosztZeStawki({zl(p.netto), zl(p.vat), zl(p.brutto)}, zl(p.stawka), p.wprzod);
        EXPECT_EQ(g.netto, zl(p.n)) << p.brutto << " " << p.stawka;
        EXPECT_EQ(g.vat, zl(p.v)) << p.brutto << " " << p.stawka;
        // Holds in both directions: going forward, the gross that came in as 0.00 is replaced, for
        // example by 108.00 for 100.00 at 8 %.
        EXPECT_EQ(g.brutto, g.netto + g.vat);
    }
    // Only a gross below net plus VAT is reported. 130.00 against 123.00 passes, and so does
    // 122.991, which is short by less than one grosz.
    EXPECT_TRUE(bruttoZaNiskie({zl("100.00"), zl("23.00"), zl("50.00")}));
    EXPECT_FALSE(bruttoZaNiskie({zl("100.00"), zl("23.00"), zl("123.00")}));
    EXPECT_FALSE(bruttoZaNiskie({zl("100.00"), zl("23.00"), zl("130.00")}));
    EXPECT_FALSE(bruttoZaNiskie({zl("100.00"), zl("23.00"), zl("122.991")}));
}

// A gross sum at a rate of -100 % or below (kept in a year's table of rates
// before its editor refused the minus) divided by nothing and ended the
// program: the rate buttons of a cost and a gross typed in a rate row leave
// it unsplit; the same gross at the corrected rate splits as ever.
TEST(PolaWpisuTest, AGrossAtARateOfMinusHundredOrBelowIsLeftUnsplit)
{
    // The cost's buttons take the rate as a factor of two places: -99.6 % is -1.00.
    for (const char *stawka : {"-100", "-99.6", "-150"}) {
        SCOPED_TRACE(stawka);
        const GrupaStawki k = kosztZeStawki({Money(), Money(), zl("123.00")}, zl(stawka), false);
        EXPECT_EQ(k.netto, Money());
        EXPECT_EQ(k.vat, Money());
    }
    for (const char *stawka : {"-100", "-150"}) {
        SCOPED_TRACE(stawka);
        // The typed gross must survive even though it cannot be split, so the user's figure is not
        // lost while net and VAT stay zero.
        const GrupaStawki b = poBrutto(GrupaStawki{}, zl("123.00"), zl(stawka));
        EXPECT_EQ(b.brutto, zl("123.00"));
        EXPECT_EQ(b.netto, Money());
        EXPECT_EQ(b.vat, Money());
        // Left so, the row says its sums do not agree.
        EXPECT_EQ(uwagaGrupy(b, zl(stawka)), QStringLiteral("Netto + VAT ≠ Brutto"));
    }
    // The ordinary path still works beside the guarded one: 123.00 / 1.23 gives 100.00 net and
    // 23.00 VAT.
    const GrupaStawki k = kosztZeStawki({Money(), Money(), zl("123.00")}, zl("23"), false);
    EXPECT_EQ(k.netto, zl("100.00"));
    EXPECT_EQ(k.vat, zl("23.00"));
    const GrupaStawki b = poBrutto(GrupaStawki{}, zl("123.00"), zl("23"));
    EXPECT_EQ(b.netto, zl("100.00"));
    EXPECT_EQ(b.vat, zl("23.00"));
}

TEST(PolaWpisuTest, AnAdditionalDateIsQuestionedBeyondHalfAYear)
{
    // The limit is 180 days inclusive on either side. Counted from 31 March 2024, 27 September
    // 2024 still passes and 28 September is questioned. An empty date is not questioned at all.
    const TDate vat = dz(2024, 3, 31);
    EXPECT_FALSE(dataDaleko(vat + 180, vat));
    EXPECT_TRUE(dataDaleko(vat + 181, vat));
    EXPECT_FALSE(dataDaleko(vat - 180, vat));
    EXPECT_TRUE(dataDaleko(vat - 181, vat));
    EXPECT_FALSE(dataDaleko(TDate(), vat));
}

TEST(PolaWpisuTest, APaymentDateOnTheOldDueDateMovesWithIt)
{
    const TDate stary = dz(2024, 3, 20), nowy = dz(2024, 4, 5);
    struct Przypadek
    {
        const char *co;
        TDate zaplata, stary, nowy, wynik;
    };
    // The payment moves only if it equals the old due date and both due dates are set. Equality
    // alone is not enough: in the sixth case both the payment and the old date are empty, and the
    // payment must stay empty instead of taking the new date.
    const Przypadek przypadki[] = {
        {"payment on the old due date follows", stary, stary, nowy, nowy},
        {"payment set apart stays", dz(2024, 3, 25), stary, nowy, dz(2024, 3, 25)},
        {"payment on the new due date already stays", nowy, stary, nowy, nowy},
        {"due date left unchanged", stary, stary, stary, stary},
        {"due date moved back follows as well", stary, stary, dz(2024, 3, 1), dz(2024, 3, 1)},
        {"no due date on entry moves nothing", TDate(), TDate(), nowy, TDate()},
        {"a cleared due date leaves the payment", stary, stary, TDate(), stary},
    };
    for (const Przypadek &p : przypadki)
        EXPECT_EQ(zaplataPoTerminie(p.zaplata, p.stary, p.nowy), p.wynik) << p.co;
}

TEST(PolaWpisuTest, MarkerBoxesAndTheContractorsMarkers)
{
    jpk::TProcedureSet s{P::WEW, P::RO, P::TP};
    // Ticking FP removes WEW and RO but leaves TP, so the set is changed selectively and not
    // replaced.
    s = poFP(s, true);
    EXPECT_EQ(s, jpk::TProcedureSet({P::FP, P::TP}));
    // Unticking FP brings nothing back.
    EXPECT_EQ(poFP(s, false), jpk::TProcedureSet({P::TP}));
    EXPECT_EQ(zEdytuZnacznika({}, P::RO, QStringLiteral("1")), jpk::TProcedureSet({P::RO}));
    // Only the exact text "1" sets the marker; "11" and an empty text clear it. The other marker,
    // MK, is untouched either way.
    for (const char *inna : {"0", "5", "", "11"})
        EXPECT_EQ(zEdytuZnacznika({P::RO, P::MK}, P::RO, QString::fromLatin1(inna)), jpk::TProcedureSet({P::MK})) << inna;
    EXPECT_EQ(etykietaZnacznikow(QStringLiteral("MK;")), QStringLiteral("[MK;]"));
}

TEST(PolaWpisuTest, SaleMarkerColumnsLeaveMppToItsBox)
{
    // The year is a setting that outlasts this call, so the former value is kept and put back
    // straight after the columns are built. Restoring it before the checks matters because at()
    // throws on a missing column, which would leave 2021 in force for later tests.
    const int rok = jpk::setJpkAttrYear(2021);
    const Znaczniki z = znacznikiSprzedazy({jpk::TGtuID::GTU_05}, {P::MPP, P::FP});
    jpk::setJpkAttrYear(rok);
    // A map drops repeated keys, so a smaller size than the list's reveals a column written twice.
    std::map<QString, bool> k(z.begin(), z.end());
    EXPECT_EQ(k.size(), z.size()) << "a column twice";
    EXPECT_FALSE(k.count(QStringLiteral("J_MPP")));
    EXPECT_TRUE(k.at(QStringLiteral("GTU_05")));
    // Unset markers are listed as false rather than left out; at() would throw if the column were
    // missing.
    EXPECT_FALSE(k.at(QStringLiteral("GTU_01")));
    EXPECT_TRUE(k.at(QStringLiteral("FP")));
    EXPECT_FALSE(k.at(QStringLiteral("KOR")));
    // The purchase writes its MPP column with the rest.
    const Znaczniki zz = znacznikiZakupu({P::MPP, P::IMP});
    std::map<QString, bool> kz(zz.begin(), zz.end());
    EXPECT_TRUE(kz.at(QStringLiteral("J_MPP")));
    EXPECT_TRUE(kz.at(QStringLiteral("IMP")));
    EXPECT_FALSE(kz.at(QStringLiteral("MK")));
}

namespace {

// Flattens a printed list to description and amount. An entry with poprz of 0 gets an empty
// amount, which is how rate lines and separators appear. QString::number ignores the locale, so
// amounts here have a point, while the rate in a description has a comma.
std::vector<std::pair<QString, QString>> pozycje(const printing::tlista &l)
{
    std::vector<std::pair<QString, QString>> w;
    for (const printing::rpozycja &p : l)
        w.emplace_back(p.opis, p.poprz ? QString::number(p.wart, 'f', p.poprz) : QString());
    return w;
}

// The book and register rates and their dates differ on purpose for the comparison: an amount
// converted at the wrong one, or a rate line with the wrong date, shows up in the expected text.
Waluta euro()
{
    Waluta w;
    w.przeliczaj = true;
    w.kod = QStringLiteral("EUR");
    w.kurs_kpr = zl("4.3210");
    w.kurs_rej = zl("4.3300");
    w.data_kpr = dz(2024, 3, 1);
    w.data_rej = dz(2024, 3, 6);
    return w;
}

} // namespace

// The summary's amounts keep their grosze under the users' locale, where
// the C library reads "425.12" as 425 (the point ends its number).
TEST(PolaWpisuTest, SumsAtTheRateKeepTheGroszeUnderThePolishLocale)
{
    // Must be created before the sums are computed below and stay alive until they have been
    // compared.
    const vimo::testing::LokalizacjaTestu pl(vimo::testing::kLokalizacjaUzytkownika);
    ASSERT_TRUE(pl.ok()) << "no locale pl_PL.UTF-8 (scripts/install-deps.sh generates it)";
    Waluta w = euro();
    // At 4.2512 the amounts 100.00, 23.00 and 123.00 become 425.12, 97.78 (from 97.7776) and
    // 522.90 (from 522.8976), so a lost fraction is visible in each.
    w.kurs_kpr = zl("4.2512");
    w.kurs_rej = zl("4.2512");
    const GrupaStawki sto{zl("100.00"), zl("23.00"), zl("123.00")};
    Sprzedaz s;
    s.waluta = w;
    s.grupy[0] = sto;
    Zakup z;
    z.waluta = w;
    z.grupy[0] = sto;
    using V = std::vector<std::pair<QString, QString>>;
    const struct
    {
        const char *nazwa;
        printing::tlista lista;
        V ksiega;
    } cases[] = {
        {"sale", sumaWgKursu(s), {{"KPR (netto)", "425.12"}}},
        {"purchase", sumaWgKursu(z), {{"KPR (netto)", "425.12"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nazwa);
        const V p = pozycje(c.lista);
        // An assertion that ends the test, since the iterator ranges below would run outside a
        // shorter list.
        ASSERT_EQ(p.size(), size_t(7));
        EXPECT_EQ(V(p.begin(), p.begin() + 1), c.ksiega);
        // Entries 1 and 2, the book's rate line and the separator, are skipped; the register part
        // starts at index 3.
        EXPECT_EQ(V(p.begin() + 3, p.end()), (V{{"Rejestr VAT (netto)", "425.12"},
                                                 {"Rejestr VAT (VAT)", "97.78"},
                                                 {"Rejestr VAT (brutto)", "522.90"},
                                                 {"[Kurs] 1 EUR = 4,2512 zł (06.03.2024)", ""}}));
    }
}

TEST(PolaWpisuTest, SumsAtTheRateConvertEachAmountByItself)
{
    Sprzedaz s;
    // The book sum is 100.00 + 0.01 + 10.00 + 5.00 = 115.01, times 4.3210 gives 496.96. The
    // register leaves out the margin: 433.00 + 0.04 + 43.30 = 476.34.
    s.waluta = euro();
    s.grupy[0] = {zl("100.00"), zl("23.00"), zl("123.00")};
    s.grupy[1] = {zl("0.01"), zl("0.00"), zl("0.01")};
    s.v0 = zl("10.00");
    s.marza = zl("5.00");
    using V = std::vector<std::pair<QString, QString>>;
    // The book takes the sum converted, the register each amount converted
    // (0.01 becomes 0.04 by itself), the margin in the book only.
    EXPECT_EQ(pozycje(sumaWgKursu(s)), (V{{"KPR (netto)", "496.96"},
                                          {"[Kurs] 1 EUR = 4,3210 zł (01.03.2024)", ""},
                                          {"-", ""},
                                          {"Rejestr VAT (netto)", "476.34"},
                                          {"Rejestr VAT (VAT)", "99.59"},
                                          {"Rejestr VAT (brutto)", "575.93"},
                                          {"[Kurs] 1 EUR = 4,3300 zł (06.03.2024)", ""}}));
    // In this variant the book lines disappear and the list begins with the register.
    s.tryb.wariant = '3';
    EXPECT_EQ(pozycje(sumaWgKursu(s)).front().first, QStringLiteral("Rejestr VAT (netto)"));

    Zakup z;
    z.waluta = euro();
    // The rate is per 100 units, so 432.1000 converts exactly like 4.3210 for one; only the rate
    // line's wording changes.
    z.waluta.przelicznik = 100;
    z.waluta.kurs_kpr = zl("432.1000");
    z.waluta.kurs_rej = zl("433.0000");
    z.grupy[0] = {zl("100.00"), zl("23.00"), zl("123.00")};
    z.nK = zl("10.00");
    z.vK = zl("2.30");
    // The side costs nK and vK are already filled in, yet they are not listed until koszty is set,
    // which appends five entries after the first seven.
    const V bez = pozycje(sumaWgKursu(z));
    EXPECT_EQ(bez.size(), size_t(7));
    EXPECT_EQ(bez[1].first, QStringLiteral("[Kurs] 100 EUR = 432,1000 zł (01.03.2024)"));
    z.koszty = true;
    const V zk = pozycje(sumaWgKursu(z));
    EXPECT_EQ(V(zk.begin() + 7, zk.end()), (V{{"-", ""},
                                              {"KPR koszt netto", "43.21"},
                                              {"KPR koszt VAT", "9.94"},
                                              {"Rej. VAT (koszt netto)", "43.30"},
                                              {"Rej. VAT (koszt VAT)", "9.96"}}));

    KosztyDokument k;
    k.waluta = euro();
    k.kwoty.netto = zl("1000.00");
    k.kwoty.vat = zl("230.00");
    // Half of the VAT, 115.00, is deducted and the other half raises the cost: (1000.00 + 115.00)
    // at 75 % is the 836.25 that becomes 3613.44. The register takes half of the net and of the
    // VAT, 500.00 and 115.00, giving 2165.00 and 497.95.
    k.kwoty.proc_vat = Money::fromUnits(50);
    k.kwoty.proc_pit = Money::fromUnits(75);
    // Wages 0: no wages line; the book line is the 836.25 of the book share.
    EXPECT_EQ(pozycje(sumaWgKursu(k)), (V{{"Pozostałe wydatki", "3613.44"},
                                          {"[Kurs] 1 EUR = 4,3210 zł (01.03.2024)", ""},
                                          {"-", ""},
                                          {"Rejestr VAT (netto)", "2165.00"},
                                          {"Rejestr VAT (VAT)", "497.95"},
                                          {"Rejestr VAT (brutto)", "2662.95"},
                                          {"[Kurs] 1 EUR = 4,3300 zł (06.03.2024)", ""}}));
    // Blanks around the document number are trimmed before it goes into the title.
    EXPECT_EQ(tytulSumyWgKursu(QStringLiteral(" FV 7 ")), QStringLiteral("wg kursu walutowego: FV 7"));
}

TEST(PolaWpisuTest, SumsAtTheRateOfTheMultiLinePurchase)
{
    ZakupMix m;
    m.waluta = euro();
    m.na = zl("100.00");
    m.va = zl("23.00");
    m.nb = zl("0.01");
    m.nc = zl("0.01");
    m.nK = zl("10.00");
    m.vK = zl("2.30");
    m.npw = zl("20.00");
    m.vpw = zl("4.60");
    // The book converts 100.02 + 50.02 = 150.04 once, giving 648.32; converting the two groups
    // apart would give 432.19 + 216.14 = 648.33. The grosz-sized amounts are there to make such
    // differences visible.
    m.nT = {zl("0.01"), zl("0.01"), Money(), zl("50.00"), Money()};
    m.vT[3] = zl("11.51");
    using V = std::vector<std::pair<QString, QString>>;
    // The purchase register converts amount by amount (each 0.01 becomes
    // 0.04), the other transactions once over their sum (50.02 is 216.59,
    // not 216.58); the book takes purchases and other transactions together.
    EXPECT_EQ(pozycje(sumaWgKursu(m)), (V{{"KPR (zakup i TP)", "648.32"},
                                          {"[Kurs] 1 EUR = 4,3210 zł (01.03.2024)", ""},
                                          {"Rejestr zakupu (netto)", "433.08"},
                                          {"Rejestr zakupu (VAT)", "99.59"},
                                          {"Rejestr zakupu (brutto)", "532.67"},
                                          {"[Kurs] 1 EUR = 4,3300 zł (06.03.2024)", ""},
                                          {"-", ""},
                                          {"KPR koszt uboczny", "43.21"},
                                          {"KPR pozost. wydatki", "86.42"},
                                          {"Rejestr kosztów (koszt ub. netto)", "43.30"},
                                          {"Rejestr kosztów (koszt ub. VAT)", "9.96"},
                                          {"Rejestr kosztów (pozost. wydatki netto)", "86.60"},
                                          {"Rejestr kosztów (pozost. wydatki VAT)", "19.92"},
                                          {"-", ""},
                                          {"Rejestr tr. pozost. (netto)", "216.59"},
                                          {"Rejestr tr. pozost. (VAT)", "49.84"}}));
    // Per 100 units the rate line names the count.
    m.waluta.przelicznik = 100;
    // Only the book rate is restated per 100 units, because just the first two entries, the book
    // amount and its rate line, are compared afterwards.
    m.waluta.kurs_kpr = zl("432.1000");
    const V sto = pozycje(sumaWgKursu(m));
    EXPECT_EQ(sto[0].second, QStringLiteral("648.32"));
    EXPECT_EQ(sto[1].first, QStringLiteral("[Kurs] 100 EUR = 432,1000 zł (01.03.2024)"));
}
