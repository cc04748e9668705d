/*
 * Checks the texts, rounding and period helpers of the declaration cycle on plain values, then
 * runs the cycle itself against a real firm database. The cycle tests start from a draft row, save
 * it, and read the list back to see the statuses and the draft added for the next correction. They
 * share a fixture whose period and table name steer its helpers, so changing the period in
 * mid-test moves later calls to another month. Each cycle test is run once per filing table.
 */
#include "baza_deklaracji.h"

#include <cykl_deklaracji.h>

#include <gtest/gtest.h>

namespace vimo::deklaracje {
namespace {

using testy::kwota;

TEST(CyklTeksty, CelStatusIPierwszaOpcja)
{
    EXPECT_EQ(tekstCelu(0), QStringLiteral("Złożenie"));
    EXPECT_EQ(tekstCelu(2), QStringLiteral("Korekta 2"));
    EXPECT_EQ(tekstStatusu(0), QStringLiteral("Pusta"));
    EXPECT_EQ(tekstStatusu(4), QStringLiteral("Zapisana"));
    // A status without a text of its own gives question marks padded with spaces to eight
    // characters, not an empty string.
    EXPECT_EQ(tekstStatusu(7), QStringLiteral("???     "));
    EXPECT_EQ(pierwszaOpcjaZapisu(0, 0), QStringLiteral("Zapisz"));
    // The arguments are the filing's number (0 the first, 2 the second correction) and its status.
    // An unsaved correction warns of locking the earlier versions; status 4 warns of overwriting
    // instead.
    EXPECT_EQ(pierwszaOpcjaZapisu(2, 0),
              QStringLiteral("Zapisz. (Uwaga: zapisanie spowoduje zablokowanie poprzednich wersji deklaracji)"));
    EXPECT_EQ(pierwszaOpcjaZapisu(0, 4), QStringLiteral("Nadpisz. (Uwaga: Deklaracja była już poprzednio zapisana)"));
}

TEST(CyklTeksty, PrzyciskiWedlugStatusu)
{
    struct P { int status; bool edycja, podglad, odblokuj; };
    // Status 8 and 13 swap editing for the unlock button, while 14 and 16 leave only preview and
    // print. Print has no column because it must follow preview.
    for (const P p : {P{0, true, false, false}, P{4, true, true, false}, P{6, true, true, false},
                      P{8, false, true, true}, P{13, false, true, true}, P{14, false, true, false},
                      P{16, false, true, false}}) {
        const StanPrzyciskow s = stanPrzyciskow(p.status);
        EXPECT_EQ(s.edycja, p.edycja) << p.status;
        EXPECT_EQ(s.podglad, p.podglad) << p.status;
        EXPECT_EQ(s.druk, p.podglad) << p.status;
        EXPECT_EQ(s.odblokujWidoczny, p.odblokuj) << p.status;
    }
}

TEST(CyklTeksty, ZaokraglenieOdZera)
{
    // Halves go away from zero on both sides, so -0.5 gives -1, while -2.49 is nearer to -2.
    for (const auto &[z, na] : std::vector<std::pair<const char *, const char *>>{
             {"799.80", "800"}, {"0.5", "1"}, {"-0.5", "-1"}, {"-2.49", "-2"}, {"2.4999", "2"}, {"0", "0"}})
        EXPECT_EQ(naZlote(kwota(z)), kwota(na)) << z;
    // Division rounds up: 68 items at 59 each need 2 parts, exactly 59 need 1, and none need 0.
    EXPECT_EQ(podzielWGore(68, 59), 2);
    EXPECT_EQ(podzielWGore(59, 59), 1);
    EXPECT_EQ(podzielWGore(0, 59), 0);
}

TEST(CyklTeksty, OkresyITytuly)
{
    TDate od, do_;
    dniOkresu(2024, 1, false, od, do_);
    EXPECT_EQ(od, TDate::fromYmd(2024, 1, 1));
    EXPECT_EQ(do_, TDate::fromYmd(2024, 3, 31));
    // The flag makes the 2 a month, not a quarter, and the leap year ends it on the 29th.
    dniOkresu(2024, 2, true, od, do_);
    EXPECT_EQ(do_, TDate::fromYmd(2024, 2, 29));
    EXPECT_EQ(tytulOkresu(QStringLiteral("VAT-UE"), 2021, 3, true), QStringLiteral("VAT-UE za Marzec 2021r."));
    EXPECT_EQ(tytulOkresu(QStringLiteral("VAT-27"), 2021, 2, false), QStringLiteral("VAT-27 za 2 kwartał 2021r."));
}

// The lifecycle over either filing table of the shared header.
class CyklDeklaracji : public ::testing::TestWithParam<const char *>
{
protected:
    testy::BazaDeklaracji b;
    OkresDeklaracji okres{2023, 1, 3};
    std::string tabela = GetParam();
    TabeleDeklaracji tabele()
    {
        // Any name other than vat_ue_l gets the VAT-27 tables, so a third parameter value needs
        // its own branch here.
        return tabela == "vat_ue_l" ? TabeleDeklaracji{"vat_ue_l", "vat_ue_t", "id_vue"}
                                    : TabeleDeklaracji{"vat_27_l", "vat_27_t", "id_v27"};
    }
    int roboczy()
    {
        const Wynik<int> w = zapewnijWierszRoboczy(b.f, tabela, okres, 5, b.firma, autorBiezacy());
        // EXPECT, since ASSERT cannot be used in a function that returns a value; a failure is
        // recorded and id 0 returned.
        EXPECT_TRUE(w.ok()) << w.blad().toStdString();
        return w.ok() ? *w : 0;
    }
    Wynik<> zapisz(int id, Naglowek n = {})
    {
        ZapisWersji z;
        z.id = id;
        // The saved row gets 4 and the new draft 5, so a test can tell which of the two numbers a
        // row received.
        z.verdekl = 4;
        z.verdeklNowego = 5;
        z.naglowek = n;
        return zapiszWersje(b.f, tabele(), z, b.firma, autorBiezacy());
    }
    std::vector<WierszListy> lista() { return wczytajListe(b.f, tabela, okres); }
    void ustawStatus(int id, int s)
    {
        // Writes the status past the cycle's own functions, to reach states that saving does not
        // produce here.
        b.f.execute("UPDATE " + tabela + " SET status=? WHERE id=?", db::Params{s, id});
    }
};

TEST_P(CyklDeklaracji, WierszRoboczyZapisIBlokada)
{
    const int id0 = roboczy();
    EXPECT_EQ(roboczy(), id0);
    auto l = lista();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].cel, 0);
    EXPECT_EQ(l[0].verdekl, 5);
    EXPECT_EQ(l[0].nazwisko_zu, QStringLiteral("Kowalski"));
    EXPECT_EQ(l[0].urz_sk, QStringLiteral("Urząd Skarbowy Warszawa-Śródmieście"));

    ASSERT_TRUE(zapisz(id0).ok());
    l = lista();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].status, 4);
    EXPECT_EQ(l[0].verdekl, 4);
    EXPECT_FALSE(l[0].kiedy.isEmpty());
    EXPECT_EQ(l[1].cel, 1);
    EXPECT_EQ(l[1].status, 0);
    EXPECT_EQ(l[1].verdekl, 5);

    // saved again: nothing added, nothing locked
    ASSERT_TRUE(zapisz(id0).ok());
    EXPECT_EQ(lista().size(), 2u);

    // the first save of correction 2 locks 0 and 1, a sent one stays
    ASSERT_TRUE(zapisz(l[1].id).ok());
    l = lista();
    ASSERT_EQ(l.size(), 3u);
    // Set before correction 2 is saved, so that the locking meets a row in status 11 and has to
    // pass it by.
    ustawStatus(l[1].id, 11);
    ASSERT_TRUE(zapisz(l[2].id).ok());
    l = lista();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0].status, 8);
    EXPECT_EQ(l[1].status, 11);
    EXPECT_EQ(l[2].status, 4);
    EXPECT_EQ(l[3].status, 0);
    EXPECT_EQ(l[3].cel, 3);

    // a locked row is refused, unlocked it saves again
    const Wynik<> z = zapisz(l[0].id);
    EXPECT_FALSE(z.ok());
    EXPECT_TRUE(z.blad().contains(QStringLiteral("zablokowana")));
    ASSERT_TRUE(odblokuj(b.f, tabela, l[0].id).ok());
    // Unlocking also takes status 11 back to 4, not just the locked 8.
    ASSERT_TRUE(odblokuj(b.f, tabela, l[1].id).ok());
    l = lista();
    EXPECT_EQ(l[0].status, 4);
    EXPECT_EQ(l[1].status, 4);
    ustawStatus(l[1].id, 16);
    // On status 16 the call succeeds yet changes nothing, so ok() alone does not prove a row was
    // unlocked.
    ASSERT_TRUE(odblokuj(b.f, tabela, l[1].id).ok());
    EXPECT_EQ(lista()[1].status, 16);
}

TEST_P(CyklDeklaracji, PodpisIOpisPrzycieteDoKolumn)
{
    const int id = roboczy();
    Naglowek n;
    // Ż takes two bytes in UTF-8, so keeping 25 of them shows the cut counts characters, not
    // bytes.
    n.imie = QString(30, u'Ż');
    n.nazwisko = QStringLiteral("  Nowak  ");
    n.tel = QString(24, u'1');
    n.data = TDate::fromYmd(2023, 4, 2);
    ASSERT_TRUE(zapisz(id, n).ok());
    ASSERT_TRUE(zapiszOpis(b.f, tabela, id, QString(70, u'x') + QStringLiteral("  ")).ok());
    const WierszListy w = lista()[0];
    EXPECT_EQ(w.imie, QString(25, u'Ż'));
    EXPECT_EQ(w.nazwisko, QStringLiteral("Nowak"));
    EXPECT_EQ(w.tel, QString(20, u'1'));
    EXPECT_EQ(w.data, TDate::fromYmd(2023, 4, 2));
    EXPECT_EQ(w.opis, QString(60, u'x'));
    EXPECT_EQ(szerokoscKolumny(tabela, "IMIE"), 25);
}

TEST_P(CyklDeklaracji, PodpisPrzenoszony)
{
    // December of the year before, two saved filings: the later one signs
    okres = {2022, 1, 12};
    const int g0 = roboczy();
    Naglowek n;
    n.imie = QStringLiteral("Anna");
    n.nazwisko = QStringLiteral("Nowak");
    n.tel = QStringLiteral("123");
    ASSERT_TRUE(zapisz(g0, n).ok());
    n.imie = QStringLiteral("Ewa");
    ASSERT_TRUE(zapisz(lista()[1].id, n).ok());

    okres = {2023, 1, 1};
    // January's row stays an unsaved draft, so the signature has to come from December, across the
    // turn of the year.
    roboczy();
    auto p = podpisDoPrzeniesienia(b.f, tabela, okres, 0);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->imie, QStringLiteral("Ewa"));
    EXPECT_TRUE(p->nowyOkres);
    // a correction takes the filing just before it
    EXPECT_FALSE(podpisDoPrzeniesienia(b.f, tabela, okres, 1).has_value());
    okres = {2022, 1, 12};
    p = podpisDoPrzeniesienia(b.f, tabela, okres, 1);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->imie, QStringLiteral("Anna"));
    EXPECT_FALSE(p->nowyOkres);
}

INSTANTIATE_TEST_SUITE_P(Tabele, CyklDeklaracji, ::testing::Values("vat_ue_l", "vat_27_l"));

} // namespace
} // namespace vimo::deklaracje
