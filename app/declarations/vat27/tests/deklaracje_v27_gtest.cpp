/*
 * Checks the VAT-27 rules on a test database: the form version of a period, the merging of
 * register rows into buyer lines, the marks of a correction and what a save leaves in the tables.
 * The fixture fills the register with sprzedaz, makes the working row with roboczy, computes it
 * with edycja and stores it with zapisz. roboczy has to come first, because edycja and zapisz pick
 * their row by its index in a list read afresh.
 */
#include <baza_deklaracji.h>

#include <deklaracje_v27.h>

#include <gtest/gtest.h>

namespace vimo::vat27 {
namespace {

using testy::kwota;

TEST(WersjaV27, WedlugRokuIOkresu)
{
    EXPECT_EQ(wersjaObowiazujaca(2018, false), 1);
    EXPECT_EQ(wersjaObowiazujaca(2018, true), 2);
    EXPECT_EQ(wersjaObowiazujaca(2016, true), 1);
    EXPECT_EQ(wersjaObowiazujaca(2017, true), 2);
    EXPECT_EQ(okresV27(2018, 4, false).tytul(), QStringLiteral("VAT-27 za 4 kwartał 2018r."));
    EXPECT_EQ(okresV27(2018, 4, false).data2, TDate::fromYmd(2018, 12, 31));
}

class V27Baza : public ::testing::Test
{
protected:
    testy::BazaDeklaracji b;
    OkresV27 okres = okresV27(2018, 5, true);
    QDate dzien{2018, 5, 10};

    // Goods "50" with services "20" go in as 70 in netto_Vpjn and 20 in netto_Vpjn8, which the
    // query splits again.
    void sprzedaz(const char *firma, const char *nip, const char *towary, const char *uslugi = "0", int war = 0)
    {
        // the reverse-charge net amount holds both, its services part apart
        b.rej("S", war, dzien, {{"firma", firma}, {"nip", nip}, {"netto_Vpjn", kwota(towary) + kwota(uslugi)},
                                {"netto_Vpjn8", kwota(uslugi)}});
    }
    std::vector<deklaracje::WierszListy> lista() { return wczytajListe(b.f, okres); }
    EdycjaV27 edycja(size_t wiersz)
    {
        const auto l = lista();
        const Wynik<EdycjaV27> e = wyliczEdycje(b.f, okres, l, wiersz);
        // EXPECT and not ASSERT, as a gtest ASSERT can't be used in a function that returns a
        // value; a failure gives an empty edit.
        EXPECT_TRUE(e.ok()) << e.blad().toStdString();
        return e.ok() ? *e : EdycjaV27{};
    }
    void zapisz(size_t wiersz, const PozycjeV27 &p)
    {
        const Wynik<> w = zapiszV27(b.f, okres, lista().at(wiersz).id, okres.verdekl_obow, {}, p, b.firma,
                                    deklaracje::autorBiezacy());
        ASSERT_TRUE(w.ok()) << w.blad().toStdString();
    }
    void roboczy() { ASSERT_TRUE(zapewnijWierszRoboczy(b.f, okres, b.firma, deklaracje::autorBiezacy()).ok()); }
};

TEST_F(V27Baza, JedenNabywcaJednaLinia)
{
    sprzedaz("Beta", "DE 123-456-789", "100.10");
    // Same digits under another name and spelling: goods 100.10 + 50 = 150.10 on one line, and 20
    // of services.
    sprzedaz("Beta sp. z o.o.", "de123456789", "50", "20");
    sprzedaz("Alfa", "111-222-33-44", "0", "30");       // services only
    sprzedaz("Gamma", "5555555555", "40");
    sprzedaz("Gamma", "5555555555", "40", "0", 2);      // cancels out
    // war_rej 4 lies outside the query's limit of 3, so Delta must not appear despite its amount.
    b.rej("S", 4, dzien, {{"firma", "Delta"}, {"nip", "1"}, {"netto_Vpjn", kwota("9")}});
    const PozycjeV27 p = pozycjeZRejestrow(b.f, okres.data1, okres.data2);
    ASSERT_EQ(p.c.size(), 1u);
    EXPECT_EQ(p.c[0].nip, QStringLiteral("123456789"));
    EXPECT_EQ(p.c[0].nazwa, QStringLiteral("Beta"));
    EXPECT_EQ(p.c[0].wartosc, kwota("150.10"));
    ASSERT_EQ(p.d.size(), 2u);
    EXPECT_EQ(p.d[0].nazwa, QStringLiteral("Alfa"));
    EXPECT_EQ(p.d[0].nip, QStringLiteral("1112223344"));
    EXPECT_EQ(p.d[1].wartosc, kwota("20"));
}

TEST_F(V27Baza, PustyZapisujeNaglowekZZerami)
{
    roboczy();
    const EdycjaV27 e = edycja(0);
    EXPECT_EQ(e.jestCos, QStringLiteral("Brak informacji (tabele puste)"));
    zapisz(0, e.p);
    const auto l = lista();
    // The saved row and the next working row.
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].status, 4);
    EXPECT_EQ(l[0].verdekl, 2);
    const Wynik<SumyV27> s = sumyWiersza(b.f, l[0].id);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->c, kwota("0.00"));
    EXPECT_EQ(s->d, kwota("0.00"));
    // sumyWiersza turns NULL into zero, so the column itself is read to show that a zero was
    // stored.
    EXPECT_FALSE(b.f.queryValue("SELECT wartosc_c FROM vat_27_l WHERE id=?", db::Params{l[0].id}).isNull());
}

TEST_F(V27Baza, KorektaZaznaczaZmianyIZapisZostawiaIdentyczne)
{
    sprzedaz("Alfa", "1112223344", "100");
    sprzedaz("Beta", "2223334455", "50", "10");
    roboczy();
    EdycjaV27 e = edycja(0);
    EXPECT_TRUE(e.jestCos.isEmpty());
    EXPECT_EQ(e.p.wartosc_c, kwota("150"));
    EXPECT_EQ(e.p.wartosc_d, kwota("10"));
    EXPECT_FALSE(e.p.c[0].zmiana);
    zapisz(0, e.p);
    const auto ids = [&] {
        std::vector<int> w;
        const db::QueryResult r = b.f.query("SELECT id FROM vat_27_t ORDER BY id");
        for (const auto &x : r.rows)
            w.push_back(x[0].toInt());
        return w;
    };
    const std::vector<int> przed = ids();
    // Alfa's goods, Beta's goods and Beta's services.
    ASSERT_EQ(przed.size(), 3u);

    // saved again unchanged: every line keeps its id
    e = edycja(0);
    zapisz(0, e.p);
    EXPECT_EQ(ids(), przed);

    // the correction: Beta's goods changed
    sprzedaz("Beta", "2223334455", "5");
    // Beta's goods are now 50 + 5 = 55 and match no stored line; Alfa's 100 and Beta's services of
    // 10 still do, so only one line is marked.
    e = edycja(1);
    ASSERT_EQ(e.p.c.size(), 2u);
    EXPECT_FALSE(e.p.c[0].zmiana);
    EXPECT_TRUE(e.p.c[1].zmiana);
    EXPECT_FALSE(e.p.d[0].zmiana);
    zapisz(1, e.p);
    const auto l = lista();
    // Saving the correction moves the first filing on from status 4 to 8.
    EXPECT_EQ(l[0].status, 8);
    const Wynik<PozycjeV27> w = wczytajPozycje(b.f, l[1].id);
    ASSERT_TRUE(w.ok());
    ASSERT_EQ(w->c.size(), 2u);
    EXPECT_TRUE(w->c[1].zmiana);
    // 100 + 55, read from the header of the correction.
    EXPECT_EQ(w->wartosc_c, kwota("155"));
}

TEST_F(V27Baza, KwartalnyRok2018)
{
    okres = okresV27(2018, 2, false);
    roboczy();
    const auto l = lista();
    ASSERT_EQ(l.size(), 1u);
    // The year is past 2016, but a quarterly filer stays on version 1.
    EXPECT_EQ(l[0].verdekl, 1);
    EXPECT_EQ(l[0].typ_m_k, 3);
}

} // namespace
} // namespace vimo::vat27
