/*
 * Checks the import from source rows to booking plan on tables built in memory, with no database.
 * Documents are added as a header plus rate buckets, each source rate is then given an index into
 * the list of register rates, and podstawStawki writes the chosen label into the rows. Only after
 * that can planuj return either a plan or an error with its text. The first tests stop at the
 * table and its marks; the later ones read the planned register and book columns back as SQL text.
 */
#include "plan_importu.h"
#include "tabela_importu.h"

#include <kwoty_testowe.h>

#include <gtest/gtest.h>

#include <functional>
#include <span>

using namespace vimo;
using namespace vimo::import;
using namespace Qt::StringLiterals;

namespace {

// The order matters: the first three give the labels at indexes 0, 1 and 2 of the rate list, and
// the two zero amounts fill the remaining places.
const astawkivat kStawki{Money::fromUnits(23), Money::fromUnits(8), Money::fromUnits(5), Money(), Money()};

// The document totals stay 600.00 and 700.00 whatever buckets a test adds, so a result that
// follows the buckets can be told from one that follows the header. The default day lies inside
// the month set by ustawienia.
WierszImportu naglowek(int id_ub, const QString &nr, int dzien = 10)
{
    WierszImportu w;
    w.id_ub = id_ub;
    w.dokument = nr;
    w.data = TDate::fromYmd(2024, 3, dzien);
    w.data2 = w.data;
    w.kontrahent = QStringLiteral("Odbiorca");
    w.netto_dok = zl("600.00");
    w.brutto_dok = zl("700.00");
    return w;
}

// The rows mapped as the rate combos would map them.
void mapuj(TabelaImportu &t, const QStringList &lista, std::initializer_list<std::pair<const char *, int>> m)
{
    // Source rates are compared as exact text, with the leading blank of " 8.0". An entry not
    // named in m keeps the index it had, so a second call can add to an earlier mapping.
    for (auto &s : t.stawki())
        for (const auto &[ub, qx] : m)
            if (s.ub == QLatin1String(ub))
                s.qx = qx;
    // The indexes alone change no row; this call puts the labels into them, and planning reads the
    // rows as labelled here.
    podstawStawki(t, lista);
}

// Mode 1 plans a sale and mode 0 a purchase. The rate list is built from the same mode and rates,
// because the mapped indexes have meaning only against that list.
UstawieniaPlanu ustawienia(int mode = 1)
{
    UstawieniaPlanu u;
    u.mode = mode;
    u.ksiega = {1, 0, QStringLiteral("Księga")};
    u.okres = {2024, 3};
    u.sv = kStawki;
    u.stawki = dopuszczalneStawki(mode != 0, kStawki);
    return u;
}

// Returns the value of the first column with that name. The "<brak>" answer tells a column left
// out of the statement from one written with an empty value.
QString kolumna(const asql &k, const QString &nazwa)
{
    for (const auto &[p, w] : k)
        if (p == nazwa)
            return w;
    return QStringLiteral("<brak>");
}

TEST(TabelaImportuTest, ThreeBucketsGiveAFirstRowAndTwoContinuations)
{
    TabelaImportu t;
    // Four buckets go in and three rows come out: the one with net 0.005 and no VAT counts as
    // empty, so it gives neither a row nor an entry in the list of source rates.
    const TabelaImportu::Kubelek k[] = {{QStringLiteral("23.0"), zl("100"), zl("23")},
                                        {QStringLiteral(" 0.0"), zl("0.005"), zl("0")},
                                        {QStringLiteral(" 8.0"), zl("200"), zl("16")},
                                        {QStringLiteral("zw"), zl("300"), zl("0")}};
    EXPECT_EQ(t.dodajDokument(naglowek(77, QStringLiteral("FV/1")), k), 3);
    const TabelaImportu::Kubelek k2[] = {{QStringLiteral("23.0"), zl("10"), zl("2.30")}};
    t.dodajDokument(naglowek(78, QStringLiteral("FV/2")), k2);

    const auto &w = t.wiersze();
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0].first, QStringLiteral("T"));
    EXPECT_EQ(w[0].lp, 1);
    EXPECT_EQ(w[0].dokument, QStringLiteral("FV/1"));
    EXPECT_EQ(w[0].netto_dok, zl("600.00"));
    // Continuations keep the source id and date but carry zero document totals, so adding up a
    // document's rows counts its totals once.
    for (int i : {1, 2}) {
        EXPECT_EQ(w[i].first, QStringLiteral("N"));
        EXPECT_EQ(w[i].lp, 0);
        EXPECT_EQ(w[i].dokument, QStringLiteral("FV/1 - c.d."));
        EXPECT_TRUE(w[i].netto_dok.isZero());
        EXPECT_TRUE(w[i].brutto_dok.isZero());
        EXPECT_EQ(w[i].id_ub, 77);
        EXPECT_EQ(w[i].data, w[0].data);
    }
    // lp numbers the documents and id numbers the rows: the second document is 2, while its row is
    // the fourth.
    EXPECT_EQ(w[3].lp, 2);
    EXPECT_EQ(w[3].id, 4);
    // One entry per distinct source rate, in order of first appearance.
    ASSERT_EQ(t.stawki().size(), 3u);
    EXPECT_EQ(t.stawki()[0].ub, QStringLiteral("23.0"));
    EXPECT_EQ(t.stawki()[2].ub, QStringLiteral("zw"));
    EXPECT_EQ(t.stawki()[0].qx, -1);
    EXPECT_EQ(w[0].vat_qx, QStringLiteral("???"));
    // Asked about a continuation, it goes back to the document's first row, 0. The 3 is here both
    // the number of its rows and the index just after them.
    EXPECT_EQ(t.dokumentWiersza(1), std::make_pair(size_t{0}, size_t{3}));
}

TEST(TabelaImportuTest, OptionalColumnsFollowTheKinds)
{
    // Kind -1 leaves the optional columns out, 0 gives the purchase set and 1 the sale set. The 25
    // columns counted below are what remains with both kinds at -1.
    const TabelaImportu wlasne(RodzajeKolumn{-1, -1});
    EXPECT_FALSE(wlasne.maKolumne(QStringLiteral("ART28B")));
    EXPECT_FALSE(wlasne.maKolumne(QStringLiteral("GTU_01")));
    EXPECT_TRUE(wlasne.maKolumne(QStringLiteral("SKIP")));
    EXPECT_EQ(kolumnyTabeliImportu({-1, -1}).size(), 25u);

    const TabelaImportu jpkZakup(RodzajeKolumn{0, 0});
    EXPECT_TRUE(jpkZakup.maKolumne(QStringLiteral("ART28B")));
    EXPECT_TRUE(jpkZakup.maKolumne(QStringLiteral("VAT_RR")));
    EXPECT_FALSE(jpkZakup.maKolumne(QStringLiteral("GTU_01")));
    EXPECT_FALSE(jpkZakup.maKolumne(QStringLiteral("ART100")));

    const TabelaImportu jpkSprzedaz(RodzajeKolumn{1, 1});
    EXPECT_TRUE(jpkSprzedaz.maKolumne(QStringLiteral("ART129")));
    EXPECT_TRUE(jpkSprzedaz.maKolumne(QStringLiteral("FP")));
    const auto k = kolumnyTabeliImportu({1, 1});
    // The optional columns go between the fixed ones: LP stays first and SKIP last even with the
    // full sale set.
    EXPECT_STREQ(k.front().nazwa, "LP");
    EXPECT_STREQ(k.back().nazwa, "SKIP");
}

TEST(TabelaImportuTest, RegisterRateListAndMapping)
{
    // The position in this list is what a source rate's qx holds, so the order is part of the
    // contract: a changed order would silently map rows to other registers.
    const QStringList s = dopuszczalneStawki(true, kStawki);
    ASSERT_EQ(s.size(), 12);
    EXPECT_EQ(s[0], QStringLiteral("Kraj 23% -S"));
    EXPECT_EQ(s[2], QStringLiteral("Kraj 5% -S"));
    EXPECT_EQ(s[4], QStringLiteral("Zwolniona -S"));
    EXPECT_EQ(s[10], QStringLiteral("Podatn.nabywca(Usł.)-S"));
    EXPECT_EQ(s[11], QStringLiteral("Nie księguj -X"));
    const QStringList z = dopuszczalneStawki(false, kStawki);
    EXPECT_EQ(z[1], QStringLiteral("Kraj 8% -Z"));
    EXPECT_EQ(z[5], QStringLiteral("WNT -TP"));
    // The limit is reached exactly: "Podatn.nabywca(Usł.)-S" has 22 characters, so no label can
    // grow past it.
    for (const QString &x : s + z)
        EXPECT_LE(x.size(), 22) << x.toStdString();

    TabelaImportu t;
    const TabelaImportu::Kubelek k[] = {{QStringLiteral("23.0"), zl("100"), zl("23")},
                                        {QStringLiteral("WNT"), zl("50"), zl("0")}};
    t.dodajDokument(naglowek(1, QStringLiteral("Z/1")), k);
    // The star marks a row as changed by hand, which is what makes podstawStawki ask before it
    // replaces the label.
    t.wiersze()[1].edytowano = QStringLiteral("*");
    t.stawki()[0].qx = 0;
    t.stawki()[1].qx = 5;
    int pytania = 0;
    // An edited row is asked about; "no" keeps it.
    EXPECT_FALSE(podstawStawki(t, z, [&](const WierszImportu &) { ++pytania; return false; }));
    // Only the edited row raises a question. The refusal holds back that row alone: the other one
    // already has its new label, although the call returned false.
    EXPECT_EQ(pytania, 1);
    EXPECT_EQ(t.wiersze()[0].vat_qx, QStringLiteral("Kraj 23% -Z"));
    EXPECT_EQ(t.wiersze()[1].vat_qx, QStringLiteral("???"));
    // With no question function given, an edited row is overwritten too, and its star is cleared.
    EXPECT_TRUE(podstawStawki(t, z));
    EXPECT_EQ(t.wiersze()[1].vat_qx, QStringLiteral("WNT -TP"));
    EXPECT_EQ(t.wiersze()[1].edytowano, QStringLiteral(" "));
    EXPECT_EQ(brakPrzypisania(t, z), std::nullopt);
}

TEST(TabelaImportuTest, SourceDatesOutOfRangeAreRefused)
{
    const rokres marzec{2024, 3};
    // The date comes as three plain numbers, because values such as month 268 or day 0 must be
    // judged before a date is made of them.
    struct P { int r, m, d; bool ok; };
    // Two kinds of refusal are mixed here: days that do not exist, such as 30 February, and real
    // days outside March 2024, such as 1 April 2024 or 1 March 2023. The last day of the month is
    // still accepted.
    for (const P &p : {P{2024, 3, 31, true}, P{2024, 268, 1, false}, P{2024, 4, 31, false}, P{2024, 0, 5, false},
                       P{2024, 2, 30, false}, P{2024, 4, 1, false}, P{2023, 3, 1, false}, P{2024, 3, 0, false}}) {
        // An empty result means the date is accepted; otherwise it holds the message, which has to
        // name the document so that the user can find it.
        const auto b = bladDatyZrodla(p.r, p.m, p.d, marzec, QStringLiteral("FV/9"));
        EXPECT_EQ(!b.has_value(), p.ok) << p.r << '-' << p.m << '-' << p.d;
        if (b) {
            EXPECT_TRUE(b->contains(QStringLiteral("FV/9")));
        }
    }
}

// A document is a repeat only when every field the booking takes is the
// same: a copy differing in any one of them (the header's, a row's, or a
// row more) is booked too. The one before it may stand anywhere earlier.
TEST(TabelaImportuTest, ADocumentIsARepeatOnlyWhenEveryFieldIsTheSame)
{
    using Zmiana = std::function<void(std::vector<WierszImportu> &, size_t)>;
    // The two helpers aim a change at one row of the copy: this one at its first row, the next at
    // the continuation after it. Both take the index where the copy starts.
    const auto naglowka = [](auto f) { return Zmiana([f](std::vector<WierszImportu> &w, size_t od) { f(w[od]); }); };
    const auto wiersza = [](auto f) { return Zmiana([f](std::vector<WierszImportu> &w, size_t od) { f(w[od + 1]); }); };
    // Differs from the 10th, the day naglowek gives to the first two dates; the other dates are
    // left unset there, so setting them is a change as well.
    const TDate inny = TDate::fromYmd(2024, 3, 20);
    struct Przypadek
    {
        const char *co;
        Zmiana zmiana;
        bool powtorzony;
        // Set only for the last case, where the copy gets a third bucket instead of a changed
        // field.
        bool wierszWiecej = false;
    };
    // Only the first two cases are repeats: blanks around the number are ignored, while its letter
    // case counts. Amounts differ by one grosz, so no tolerance is allowed.
    const Przypadek przypadki[] = {
        {"the same", naglowka([](WierszImportu &) {}), true},
        {"the number with blanks around it", naglowka([](WierszImportu &g) { g.dokument = u" FV/1 "_s; }), true},
        {"another number", naglowka([](WierszImportu &g) { g.dokument = u"FV/1A"_s; }), false},
        {"the number in other letters", naglowka([](WierszImportu &g) { g.dokument = u"fv/1"_s; }), false},
        {"the date", naglowka([&](WierszImportu &g) { g.data = inny; }), false},
        {"the sale date", naglowka([&](WierszImportu &g) { g.data2 = inny; }), false},
        {"the third date", naglowka([&](WierszImportu &g) { g.data3 = inny; }), false},
        {"the due date", naglowka([&](WierszImportu &g) { g.termin = inny; }), false},
        {"the payment date", naglowka([&](WierszImportu &g) { g.zaplata = inny; }), false},
        {"the bad debt's term", naglowka([&](WierszImportu &g) { g.zd_term = inny; }), false},
        {"the bad debt's payment", naglowka([&](WierszImportu &g) { g.zd_zdnia = inny; }), false},
        {"the contractor", naglowka([](WierszImportu &g) { g.kontrahent = u"Odbiorca 2"_s; }), false},
        {"the address", naglowka([](WierszImportu &g) { g.adres = u"Radom"_s; }), false},
        {"the NIP", naglowka([](WierszImportu &g) { g.nip = u"1234563218"_s; }), false},
        {"the document's net", naglowka([](WierszImportu &g) { g.netto_dok = zl("600.01"); }), false},
        {"the document's gross", naglowka([](WierszImportu &g) { g.brutto_dok = zl("699.99"); }), false},
        {"the kind", naglowka([](WierszImportu &g) { g.rd = u"2"_s; }), false},
        {"the fiscal mark", naglowka([](WierszImportu &g) { g.fisk = u"$"_s; }), false},
        {"a row's rate", wiersza([](WierszImportu &r) { r.vat_ub = u" 5.0"_s; }), false},
        {"a row's net", wiersza([](WierszImportu &r) { r.kwota_netto = zl("200.01"); }), false},
        {"a row's VAT", wiersza([](WierszImportu &r) { r.kwota_vat = zl("16.01"); }), false},
        {"a row's split payment", wiersza([](WierszImportu &r) { r.mpp = 1; }), false},
        {"a row's art. 28b", wiersza([](WierszImportu &r) { r.art28b = u"T"_s; }), false},
        {"a row's art. 100", wiersza([](WierszImportu &r) { r.art100 = u"T"_s; }), false},
        {"a row's art. 129", wiersza([](WierszImportu &r) { r.art129 = u"T"_s; }), false},
        {"a row's marker set", wiersza([](WierszImportu &r) { r.znaczniki[u"GTU_06"_s] = 0; }), false},
        {"a row's marker more", wiersza([](WierszImportu &r) { r.znaczniki[u"TP"_s] = 1; }), false},
        {"a row more", naglowka([](WierszImportu &) {}), false, true},
    };
    const TabelaImportu::Kubelek k[] = {{u"23.0"_s, zl("100"), zl("23")}, {u" 8.0"_s, zl("200"), zl("16")}};
    const TabelaImportu::Kubelek k3[] = {
        {u"23.0"_s, zl("100"), zl("23")}, {u" 8.0"_s, zl("200"), zl("16")}, {u"zw"_s, zl("300"), zl("0")}};
    for (const Przypadek &p : przypadki) {
        // Names the case in a failure message, as all of them run through the same checks.
        SCOPED_TRACE(p.co);
        TabelaImportu t;
        const auto dodaj = [&](const QString &nr, std::span<const TabelaImportu::Kubelek> kub) {
            // Taken before the document is added, this is the index of its first row, which the
            // changes below rely on.
            const size_t od = t.wiersze().size();
            t.dodajDokument(naglowek(1, nr), kub);
            for (size_t i = od; i < t.wiersze().size(); ++i)
                t.wiersze()[i].znaczniki = {{u"GTU_06"_s, 1}};
            return od;
        };
        // FV/2 stands between the original and its copy, so comparing neighbours only would miss
        // the repeat. All three share the same source id, which therefore cannot be what tells
        // them apart.
        dodaj(u"FV/1"_s, k);
        dodaj(u"FV/2"_s, k);
        const size_t od = dodaj(u"FV/1"_s, p.wierszWiecej ? std::span<const TabelaImportu::Kubelek>(k3) : k);
        p.zmiana(t.wiersze(), od);
        // The result counts documents, not rows: a repeated document of two rows gives 1.
        EXPECT_EQ(oznaczPowtorzone(t), p.powtorzony ? 1 : 0);
        QStringList znaki;
        for (const WierszImportu &w : t.wiersze())
            znaki << w.ignoruj;
        const QString x = p.powtorzony ? u"X"_s : u" "_s;
        // Rows 0 to 3 are the original and FV/2 and must stay unmarked; both rows of the copy get
        // the mark, since a document is left out whole.
        QStringList oczekiwane{u" "_s, u" "_s, u" "_s, u" "_s, x, x};
        if (p.wierszWiecej)
            oczekiwane << x;
        EXPECT_EQ(znaki, oczekiwane);
        // The amounts agree with the header, net 600.00 and VAT as 700.00 less 600.00, and not
        // with the buckets, which add up to 300.00 and 39.00.
        EXPECT_EQ(opisPominietych(t.pominiete()),
                  p.powtorzony ? u"Dokumenty powtórzone w źródle importu, oznaczone X (księgowane raz): 1 dok., "
                                 "netto 600,00, VAT 100,00 (FV/1)"_s
                               : QString());
    }
}

// ---- the plan ----

TEST(PlanImportuTest, SaleWithThreeBucketsGivesOneRegisterRowWithTheTotals)
{
    TabelaImportu t;
    const TabelaImportu::Kubelek k[] = {{QStringLiteral("23.0"), zl("100"), zl("23")},
                                        {QStringLiteral(" 8.0"), zl("200"), zl("16")},
                                        {QStringLiteral("zw"), zl("300"), zl("0")}};
    WierszImportu g = naglowek(1, QStringLiteral("FV/1"));
    // The second date is set apart from the first, so that the checks below can show which of the
    // two each result uses.
    g.data2 = TDate::fromYmd(2024, 3, 8);
    t.dodajDokument(g, k);
    const UstawieniaPlanu u = ustawienia();
    mapuj(t, u.stawki, {{"23.0", 0}, {" 8.0", 1}, {"zw", 4}});
    const WynikPlanu p = planuj(t, u);
    ASSERT_TRUE(p.ok()) << p.blad.tekst.toStdString();
    ASSERT_EQ(p.plan->dokumenty.size(), 1u);
    const DokumentPlanu &d = p.plan->dokumenty[0];
    // The three rates fill separate columns of a single register row, so the number of rows in the
    // table is not the number of register rows.
    ASSERT_EQ(d.rejestr.size(), 1u);
    const asql &r = d.rejestr[0].kolumny;
    EXPECT_EQ(d.rejestr[0].typ_rej, QStringLiteral("S"));
    EXPECT_EQ(kolumna(r, QStringLiteral("netto_a")), QStringLiteral("100.00"));
    EXPECT_EQ(kolumna(r, QStringLiteral("vat_a")), QStringLiteral("23.00"));
    EXPECT_EQ(kolumna(r, QStringLiteral("netto_b")), QStringLiteral("200.00"));
    EXPECT_EQ(kolumna(r, QStringLiteral("netto_Vzw")), QStringLiteral("300.00"));
    // The gross comes from the buckets, 100 + 23 + 200 + 16 + 300 = 639, and not from the header's
    // 700.00.
    EXPECT_EQ(kolumna(r, QStringLiteral("wart_br")), QStringLiteral("639.00"));
    // The issue date is taken from data2, the 8th, while the plan's first day below comes from
    // data, the 10th.
    EXPECT_EQ(kolumna(r, QStringLiteral("data_wyst")), QStringLiteral("'2024-03-08'"));
    EXPECT_EQ(kolumna(r, QStringLiteral("data_sprz")), QStringLiteral("<brak>"));
    ASSERT_TRUE(d.ksiega);
    // The book takes the net of all three buckets, 100 + 200 + 300, without VAT.
    EXPECT_EQ(kolumna(*d.ksiega, QStringLiteral("sprzedaz")), QStringLiteral("600.00"));
    EXPECT_EQ(kolumna(*d.ksiega, QStringLiteral("coto")), QStringLiteral("1"));
    EXPECT_EQ(p.plan->od, TDate::fromYmd(2024, 3, 10));
}

TEST(PlanImportuTest, NonZeroVatOfAnExemptRateStopsAtStepThirteen)
{
    TabelaImportu t;
    const TabelaImportu::Kubelek k[] = {{QStringLiteral("23.0"), zl("100"), zl("23")},
                                        {QStringLiteral("zw"), zl("300"), zl("0.01")}};
    // The trailing blank is deliberate input: the error text expected below has the number without
    // it.
    t.dodajDokument(naglowek(1, QStringLiteral("FV/13 ")), k);
    const UstawieniaPlanu u = ustawienia();
    mapuj(t, u.stawki, {{"23.0", 0}, {"zw", 4}});
    const WynikPlanu p = planuj(t, u);
    ASSERT_FALSE(p.ok());
    // komunikat() gives the general message with the step number, while tekst holds the detail
    // with the rate and the document.
    EXPECT_EQ(p.blad.komunikat(), QStringLiteral("Wystąpił błąd importu #13"));
    EXPECT_EQ(p.blad.tekst, QStringLiteral("Niezerowa kwota VAT dla stawki \"Zwolniona -S\" - dokument: FV/13"));
    // Within 0.009 it counts as zero.
    t.wiersze()[1].kwota_vat = zl("0.009");
    // The same table can be planned again once a row is put right; 0.01 was refused above and
    // 0.009 passes.
    EXPECT_TRUE(planuj(t, u).ok());
}

TEST(PlanImportuTest, PurchaseBucketsChooseTheRegistersAndTheBookKind)
{
    struct P { std::vector<std::pair<const char *, int>> kubelki; int zak, tp; const char *coto; };
    // Domestic and WNT buckets together give one row in each register and book kind 4; WNT alone
    // gives 5 and domestic alone 2.
    for (const P &c : {P{{{"23.0", 0}, {"WNT", 5}}, 1, 1, "4"}, P{{{"WNT", 5}}, 0, 1, "5"},
                       P{{{"23.0", 0}}, 1, 0, "2"}}) {
        TabelaImportu t(RodzajeKolumn{-1, 0});
        std::vector<TabelaImportu::Kubelek> k;
        for (const auto &[ub, qx] : c.kubelki)
            k.push_back({QLatin1String(ub), zl("100"), zl("23")});
        t.dodajDokument(naglowek(1, QStringLiteral("Z/1")), k);
        UstawieniaPlanu u = ustawienia(0);
        // Does the work of mapuj by hand, since that helper takes an initializer list and the
        // buckets here are a vector.
        for (auto &s : t.stawki())
            for (const auto &[ub, qx] : c.kubelki)
                if (s.ub == QLatin1String(ub))
                    s.qx = qx;
        podstawStawki(t, u.stawki);
        const WynikPlanu p = planuj(t, u);
        ASSERT_TRUE(p.ok()) << p.blad.tekst.toStdString();
        const DokumentPlanu &d = p.plan->dokumenty[0];
        int zak = 0, tp = 0;
        // Every register row whose type is not Z is counted as tp.
        for (const auto &r : d.rejestr)
            (r.typ_rej == QLatin1String("Z") ? zak : tp) += 1;
        EXPECT_EQ(zak, c.zak);
        EXPECT_EQ(tp, c.tp);
        EXPECT_EQ(kolumna(*d.ksiega, QStringLiteral("coto")), QLatin1String(c.coto));
    }
}

TEST(PlanImportuTest, IncidentalCostGoesToItsBookColumnButStaysInTheRegister)
{
    TabelaImportu t;
    const TabelaImportu::Kubelek k[] = {{QStringLiteral("23.0"), zl("100"), zl("23")},
                                        {QStringLiteral("KUZ"), zl("10"), zl("2.30")}};
    t.dodajDokument(naglowek(1, QStringLiteral("Z/2")), k);
    UstawieniaPlanu u = ustawienia(0);
    // Both source rates get the same register rate, so only the source text KUZ can send the
    // second amount to another book column.
    mapuj(t, u.stawki, {{"23.0", 0}, {"KUZ", 0}});
    const WynikPlanu p = planuj(t, u);
    ASSERT_TRUE(p.ok());
    const DokumentPlanu &d = p.plan->dokumenty[0];
    EXPECT_EQ(kolumna(*d.ksiega, QStringLiteral("zakup")), QStringLiteral("100.00"));
    EXPECT_EQ(kolumna(*d.ksiega, QStringLiteral("k_uboczny")), QStringLiteral("10.00"));
    // The register knows no such split: 100 + 10 stand together under the one rate.
    EXPECT_EQ(kolumna(d.rejestr[0].kolumny, QStringLiteral("netto_a")), QStringLiteral("110.00"));
}

TEST(PlanImportuTest, TargetsSkipsExclusionsAndDates)
{
    TabelaImportu t;
    const TabelaImportu::Kubelek k[] = {{QStringLiteral("23.0"), zl("100"), zl("23")}};
    // One bucket each, so row i - 1 is document FV/i, dated from the 11th to the 14th.
    for (int i = 1; i <= 4; ++i)
        t.dodajDokument(naglowek(i, QStringLiteral("FV/%1").arg(i), 10 + i), k);
    t.wiersze()[0].fisk = QStringLiteral("$");
    t.wiersze()[1].skip = QStringLiteral("*");
    t.wiersze()[2].ignoruj = QStringLiteral("X");
    UstawieniaPlanu u = ustawienia();
    mapuj(t, u.stawki, {{"23.0", 0}});

    WynikPlanu p = planuj(t, u);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.plan->dokumenty.size(), 2u);     // the skipped and the excluded are left out
    EXPECT_EQ(p.plan->od, TDate::fromYmd(2024, 3, 11));
    // Turning this off brings back FV/2, marked with a star in skip, but not FV/3: the X in
    // ignoruj excludes a document whatever the setting.
    u.pomin_duplikaty = false;
    EXPECT_EQ(planuj(t, u).plan->dokumenty.size(), 3u);

    // The target decides only where a document goes: the three documents keep their register rows
    // while the book gets none.
    u.cel = CelKsiegowania::TylkoRejestry;
    p = planuj(t, u);
    EXPECT_EQ(p.plan->wierszeKsiegi(), 0);
    EXPECT_EQ(p.plan->wierszeRejestru(), 3);
    u.cel = CelKsiegowania::RejestryINiefiskalne;
    p = planuj(t, u);
    EXPECT_EQ(p.plan->wierszeKsiegi(), 2);       // the fiscal one only in the register
    EXPECT_FALSE(p.plan->dokumenty[0].ksiega);

    // The earliest booked day decides the stock-taking check.
    u.minday = 12;
    EXPECT_EQ(najwczesniejszaData(t, false), TDate::fromYmd(2024, 3, 11));
    EXPECT_FALSE(planuj(t, u).ok());
    u.pomin_duplikaty = true;
    t.wiersze()[0].ignoruj = QStringLiteral("X");
    EXPECT_EQ(najwczesniejszaData(t, true), TDate::fromYmd(2024, 3, 14));
    EXPECT_TRUE(planuj(t, u).ok());

    // A date outside the work month is refused, not booked.
    t.wiersze()[3].data = TDate::fromYmd(2024, 4, 1);
    p = planuj(t, u);
    ASSERT_FALSE(p.ok());
    EXPECT_TRUE(p.blad.tekst.contains(QStringLiteral("FV/4"))) << p.blad.tekst.toStdString();
}

TEST(PlanImportuTest, UnmappedRowsAndTheNotBookedRate)
{
    TabelaImportu t;
    const TabelaImportu::Kubelek k[] = {{QStringLiteral("23.0"), zl("100"), zl("23")},
                                        {QStringLiteral("np"), zl("5"), zl("0")}};
    t.dodajDokument(naglowek(1, QStringLiteral("FV/1")), k);
    UstawieniaPlanu u = ustawienia();
    mapuj(t, u.stawki, {{"23.0", 0}});
    // The answer is the index of the first row without a valid rate, here the np row, and not a
    // document number.
    EXPECT_EQ(brakPrzypisania(t, u.stawki), std::optional<size_t>(1));
    WynikPlanu p = planuj(t, u);
    ASSERT_FALSE(p.ok());
    EXPECT_EQ(p.blad.tekst, QStringLiteral("Złe przypisanie stawki VAT (") + QStringLiteral("???") + u')');
    // The 23.0 entry keeps its index from the first call. Choosing not to book is a valid mapping,
    // unlike a rate left unset.
    mapuj(t, u.stawki, {{"np", kNieKsieguj}});
    p = planuj(t, u);
    ASSERT_TRUE(p.ok());
    // The np bucket of 5 is left out of the gross as well: 100 + 23 remain.
    EXPECT_EQ(kolumna(p.plan->dokumenty[0].rejestr[0].kolumny, QStringLiteral("wart_br")), QStringLiteral("123.00"));
}

TEST(PlanImportuTest, DuplicateIndexMarksBookedNumbers)
{
    TabelaImportu t;
    const TabelaImportu::Kubelek k[] = {{QStringLiteral("23.0"), zl("100"), zl("23")},
                                        {QStringLiteral(" 8.0"), zl("100"), zl("8")}};
    // Two rows a document put the first rows at 0, 2 and 4, the indexes checked below.
    for (int i = 1; i <= 3; ++i)
        t.dodajDokument(naglowek(i, QStringLiteral("FV/%1").arg(i)), k);
    IndeksDokumentow x;
    // The number is entered once with a trailing blank and once without, and both must be found
    // for FV/1.
    x.dodajKsiegi(QStringLiteral("FV/1 "), 1, 7, TDate::fromYmd(2024, 2, 3));
    x.dodajKsiegi(QStringLiteral("FV/1"), 1, 9, TDate::fromYmd(2024, 2, 4));
    x.dodajRejestru(QStringLiteral("FV/3"), QStringLiteral("S"), 2, TDate::fromYmd(2024, 3, 1));
    const Duplikaty d = oznaczDuplikaty(t, x);
    // Documents are counted, not the entries found: FV/1 has two in the book and still counts
    // once, with one line that shows Lp 7, the entry added first.
    EXPECT_EQ(d.ile, 2);
    EXPECT_TRUE(d.wKsiedze);
    EXPECT_TRUE(d.niefiskalnyWKsiedze);
    // This comes from FV/3, found only in the register; FV/2 is in neither place and stays
    // unmarked.
    EXPECT_TRUE(d.wRejestrze);
    EXPECT_EQ(t.wiersze()[0].skip, QStringLiteral("*"));
    EXPECT_EQ(t.wiersze()[1].skip, QStringLiteral(" "));  // continuation rows are not looked up
    EXPECT_EQ(t.wiersze()[2].skip, QStringLiteral(" "));
    EXPECT_EQ(t.wiersze()[4].skip, QStringLiteral("*"));
    ASSERT_EQ(d.linie.size(), 2);
    EXPECT_TRUE(d.linie[0].startsWith(QStringLiteral("FV/1 (Id.KPR=1, Lp=7, Data=")));
    EXPECT_TRUE(d.linie[1].contains(QStringLiteral("(Typ Rej=S, Lp=2")));
}

} // namespace

namespace {

TEST(PlanImportuTest, WithoutTheYearsRatesNothingIsBooked)
{
    TabelaImportu t;
    const TabelaImportu::Kubelek k[] = {{QStringLiteral(" 0.0"), zl("100"), zl("0")}};
    t.dodajDokument(naglowek(1, QStringLiteral("FV/1")), k);
    UstawieniaPlanu u = ustawienia();
    // The list is built again from the emptied rates, so the mapping below uses the labels that
    // planning will compare with.
    u.sv = {};
    u.stawki = dopuszczalneStawki(true, u.sv);
    // The row itself is mapped and carries no VAT, so nothing but the absent rates can stop the
    // plan.
    mapuj(t, u.stawki, {{" 0.0", 3}});
    const WynikPlanu p = planuj(t, u);
    ASSERT_FALSE(p.ok());
    // The year in the text is that of the work period in the settings.
    EXPECT_EQ(p.blad.tekst, QStringLiteral("Brak stawek VAT roku 2024"));
}

} // namespace
