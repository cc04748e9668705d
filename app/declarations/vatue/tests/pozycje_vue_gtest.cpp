/*
 * Tests the VAT-UE lines in two layers. The plain tests build PozycjeVue and LiniaZapisana by hand
 * and pass them to the checks, the pairing and the page counts. The VueBaza tests write register
 * rows to a firm database, then follow the order the program needs: a working row, wyliczEdycje on
 * a list index, zapiszVue, and the next index as the correction. What one save stores is what the
 * next computation compares with, so the steps inside such a test cannot be reordered.
 */
#include <baza_deklaracji.h>

#include <deklaracje_vue.h>
#include <okres_vue.h>
#include <pozycje_vue.h>

#include <gtest/gtest.h>

namespace vimo::vatue {
namespace {

using testy::kwota;

// The version follows the year, the month and the monthly flag. Monthly filings go from 3 to 4 at
// 2017/1 and from 4 to 5 at 2020/7, and both sides of each border are tried; a quarterly filing
// stays at 3 even in 2023.
TEST(WersjaVue, WedlugRokuIOkresu)
{
    struct P { int rok, okres; bool mies; int w; };
    for (const P p : {P{2016, 12, true, 3}, P{2017, 1, true, 4}, P{2019, 12, true, 4}, P{2020, 6, true, 4},
                      P{2020, 7, true, 5}, P{2023, 1, true, 5}, P{2017, 2, false, 3}, P{2023, 4, false, 3}})
        EXPECT_EQ(wersjaObowiazujaca(p.rok, p.okres, p.mies), p.w) << p.rok << "/" << p.okres << " " << p.mies;
    // With the monthly flag off, the second argument is a quarter: 2 runs from 1 April to 30 June,
    // and its key carries typ_m_k 3.
    const OkresVue o = okresVue(2021, 2, false);
    EXPECT_EQ(o.tytul(), QStringLiteral("VAT-UE za 2 kwartał 2021r."));
    EXPECT_EQ(o.data1, TDate::fromYmd(2021, 4, 1));
    EXPECT_EQ(o.data2, TDate::fromYmd(2021, 6, 30));
    EXPECT_EQ(o.klucz().typ_m_k, 3);
}

// A current line as the registers would give it: the number is normalized here, while the before
// half and stat_poz keep their defaults.
PozycjaUe linia(const char *nip, const char *wartosc, QChar tr = u'-')
{
    PozycjaUe p;
    p.nip = normalizujNip(QString::fromUtf8(nip));
    p.wartosc = kwota(wartosc);
    p.tr3s = tr;
    return p;
}

// Unlike linia(), this leaves the number as written, so a test can hand the comparison a stored
// "de 1".
LiniaZapisana zapisana(char s, const char *nip, const char *wartosc, bool tr = false)
{
    LiniaZapisana z;
    z.sekcja = s;
    z.nip = QString::fromUtf8(nip);
    z.wartosc = kwota(wartosc);
    z.tr3s = tr;
    return z;
}

TEST(SprawdzenieVue, KodKrajuINip)
{
    // The year decides which country codes count: XI is refused for 2020 and accepted for 2021, GB
    // the other way round.
    struct P { const char *nip; int rok; QString blad; };
    const P przypadki[] = {
        {"1234567890", 2023, QStringLiteral("Brak kodu kraju (C - poz. 1)")},
        {"DE", 2023, QStringLiteral("Brak NIPu (C - poz. 1)")},
        {"DE123456789", 2023, QString()},
        {"XI123456789", 2021, QString()},
        {"XI123456789", 2020, QStringLiteral("Brak kodu kraju (C - poz. 1)")},
        {"GB123456789", 2020, QString()},
        {"GB123456789", 2021, QStringLiteral("Brak kodu kraju (C - poz. 1)")},
    };
    for (const P &p : przypadki) {
        PozycjeVue v;
        v.c.push_back(linia(p.nip, "100"));
        const Walidacja w = sprawdz(v, p.rok, false, 5);
        EXPECT_EQ(w.blokada, p.blad) << p.nip << " " << p.rok;
        // For a faulty number the label repeats the blocking message. For a sound one it is empty,
        // because a visible line of 100 is already something to report.
        EXPECT_EQ(tekstJestCos(v, w, false, 5), p.blad) << p.nip;
    }
    // the position counts the visible lines of its section; the before half too
    PozycjeVue v;
    // FR1 is unchanged and so hidden, which makes FR2 position 1 and FR3 position 2. FR3 itself is
    // sound; the message comes from its before half, "FR" without digits.
    v.e.push_back(linia("FR1", "5"));
    v.e.back().stat_poz = 2;
    v.e.push_back(linia("FR2", "5"));
    v.e.push_back(linia("FR3", "5"));
    v.e.back().nip_bylo = QStringLiteral("FR");
    v.e.back().wartosc_bylo = kwota("7");
    EXPECT_EQ(sprawdz(v, 2023, true, 4).blokada, QStringLiteral("Brak NIPu (E - poz. 2)"));
}

TEST(SprawdzenieVue, SekcjaFTylkoOstrzega)
{
    PozycjeVue v;
    PozycjaUe f;
    f.nip = QStringLiteral("DE1");
    f.powrotne = u'T';
    f.stat_poz = 2;
    v.f.push_back(f); // a return movement without a replaced contractor passes
    // push_back copied the first line, so these changes touch the second one alone. "12" has no
    // country letters, hence the warning at F position 2.
    f.nip2 = QStringLiteral("12");
    f.powrotne = u'-';
    v.f.push_back(f);
    const Walidacja w = sprawdz(v, 2023, false, 5);
    EXPECT_TRUE(w.blokada.isEmpty());
    EXPECT_EQ(w.ostrzezenie, QStringLiteral("Brak kodu kraju (F - poz. 2)"));
    // The same lines in a correction give no warning. In version 4 they are not something to
    // report either, since C, D and E are empty.
    EXPECT_TRUE(sprawdz(v, 2023, true, 5).ostrzezenie.isEmpty());
    EXPECT_TRUE(cosDoZgloszenia(v, 5));
    EXPECT_FALSE(cosDoZgloszenia(v, 4));
}

TEST(SprawdzenieVue, EdytorLiniiF)
{
    // The first argument is the number being left and comes first in the message, so swapping the
    // two turns "DE ≠ FR" into "FR ≠ DE".
    const UwagaNipu u = uwagaNipuF(QStringLiteral("DE123456789"), QStringLiteral("FR12345678901"), 2023);
    EXPECT_EQ(u.linia1, QStringLiteral("Niezgodny kod kraju"));
    EXPECT_EQ(u.linia2, QStringLiteral("DE ≠ FR"));
    EXPECT_EQ(uwagaNipuF(QStringLiteral("FR12345678901"), QStringLiteral("DE1"), 2023).linia2,
              QStringLiteral("FR ≠ DE"));
    EXPECT_EQ(uwagaNipuF(QString(), QString(), 2023).linia1, QStringLiteral("Brak kodu kraju"));
    EXPECT_EQ(uwagaNipuF(QStringLiteral("DE"), QString(), 2023).linia1, QStringLiteral("Brak cyfr NIPu"));
    EXPECT_TRUE(uwagaNipuF(QStringLiteral("DE1"), QStringLiteral("DE2"), 2023).linia1.isEmpty());
    // A second number without country letters gives nothing to compare with, so no mismatch is
    // reported for the number being left.
    EXPECT_TRUE(uwagaNipuF(QStringLiteral("DE1"), QStringLiteral("12"), 2023).linia1.isEmpty());

    // a line carried over and accepted as it was stays unchanged; the box alone changes it
    PozycjaUe l;
    l.nip = l.nip_bylo = QStringLiteral("DE1");
    // In a fresh PozycjaUe tr3s is '-' and tr3s_bylo a blank, yet the status must be 0: the
    // triangular flag does not count when the halves of an F line are compared.
    EXPECT_EQ(statusLiniiF(l), 0);
    l.powrotne = u'T';
    EXPECT_EQ(statusLiniiF(l), 2);
    // a new line of a correction has an empty before half: changed
    PozycjaUe n;
    n.nip = QStringLiteral("DE1");
    EXPECT_EQ(statusLiniiF(n), 2);
}

TEST(KorektaVue, ParowaniePoNumerze)
{
    // A disappeared, B new: one line, B after and A before
    PozycjeVue v;
    // DE2 finds no previous line of its own number and DE1 no current one, so the leftover DE1
    // with 40 fills the before half of the DE2 line instead of adding a second line.
    v.c = {linia("DE2", "50")};
    porownajZPoprzednia(v, {zapisana('C', "DE1", "40")});
    ASSERT_EQ(v.c.size(), 1u);
    EXPECT_EQ(v.c[0].nip, QStringLiteral("DE2"));
    EXPECT_EQ(v.c[0].nip_bylo, QStringLiteral("DE1"));
    EXPECT_EQ(v.c[0].wartosc_bylo, kwota("40"));
    EXPECT_EQ(v.c[0].stat_poz, 1);

    // A disappeared and nothing new: an empty after half
    v = {};
    porownajZPoprzednia(v, {zapisana('D', "FR1", "40", true)});
    ASSERT_EQ(v.d.size(), 1u);
    EXPECT_TRUE(v.d[0].nip.isEmpty());
    EXPECT_TRUE(v.d[0].wartosc.isZero());
    EXPECT_EQ(v.d[0].tr3s_bylo, u'X');
    EXPECT_EQ(v.d[0].stat_poz, 1);

    // a number that only begins with the previous one is another contractor
    v = {};
    v.c = {linia("DE12", "50")};
    // DE1 stands first on purpose: a comparison by prefix would let it take the DE12 line before
    // the true DE12 came up. The real DE12 pairs as unchanged, and DE1 is appended with an empty
    // after half.
    porownajZPoprzednia(v, {zapisana('C', "DE1", "100", true), zapisana('C', "DE12", "50")});
    ASSERT_EQ(v.c.size(), 2u);
    EXPECT_EQ(v.c[0].stat_poz, 2);
    EXPECT_EQ(v.c[1].nip_bylo, QStringLiteral("DE1"));
    EXPECT_TRUE(v.c[1].nip.isEmpty());
    EXPECT_EQ(liczbaWidocznych(v.c, 'C'), 1);

    // the same number with another flag is changed, the amount rounded
    v = {};
    v.c = {linia("DE1", "100", u'X')};
    // 100.40 is rounded to 100 before comparing, so the amounts agree and the flag alone, 'X'
    // against '-', makes the line changed.
    porownajZPoprzednia(v, {zapisana('C', "de 1", "100.40")});
    EXPECT_EQ(v.c[0].stat_poz, 1);
    EXPECT_EQ(v.c[0].wartosc_bylo, kwota("100"));
    EXPECT_EQ(v.c[0].tr3s_bylo, u'-');
}

TEST(KorektaVue, LinieBezNumeruNigdyNiePasuja)
{
    PozycjeVue v;
    // The stored DE1 pairs with its number and is unchanged. The stored line of 100 without a
    // number then fills the before half of the current one, giving status 1 although the amounts
    // agree. The zero line adds nothing, so two lines remain.
    v.c = {linia("", "100"), linia("DE1", "10")};
    // the empty after half an earlier correction left reports nothing
    porownajZPoprzednia(v, {zapisana('C', "", "0"), zapisana('C', "", "100"), zapisana('C', "DE1", "10")});
    ASSERT_EQ(v.c.size(), 2u);
    EXPECT_EQ(v.c[0].stat_poz, 1); // not unchanged: it pairs as a leftover
    EXPECT_EQ(v.c[1].stat_poz, 2);
    EXPECT_TRUE(cosDoZgloszenia(v, 4));
}

TEST(KorektaVue, ZalacznikiIStronyKorekty)
{
    PozycjeVue v;
    for (int i = 0; i < 80; ++i)
        v.c.push_back(linia("DE1", "1"));
    for (int i = 0; i < 13; ++i)
        v.e.push_back(linia("DE1", "1"));
    // In C 80 - 12 = 68 lines overflow, and at 59 a form that takes 2 forms. In E 13 - 12 = 1 line
    // still needs a whole form, and the empty D needs none.
    const Zalaczniki z = zalaczniki(v);
    EXPECT_EQ(z.a, 2);
    EXPECT_EQ(z.b, 0);
    EXPECT_EQ(z.c, 1);
    v.c.resize(7);
    v.e.resize(2);
    // The longest section decides: 7 lines of C at 6 a page need 2 pages, and the 2 lines of E fit
    // on the first.
    EXPECT_EQ(stronyKorekty(v), 2);
    EXPECT_EQ(sumaSekcji(v, 'C'), kwota("7"));
}

// The computation and the save on a real firm database.
class VueBaza : public ::testing::Test
{
protected:
    // The defaults below belong together: dzien lies inside okres, and March 2023 filed monthly is
    // version 5, the default of edycja() and zapisz(). A test that moves one has to move the
    // others.
    testy::BazaDeklaracji b;
    OkresVue okres = okresVue(2023, 3, true);
    QDate dzien{2023, 3, 15};

    void sprzedaz(const char *nip, const char *kwota, int war = 0, bool tr = false)
    {
        // The parameter kwota hides the function of that name, hence the qualified call. War 0 is
        // the basic register and 2 the correcting one, whose amounts are subtracted.
        b.rej("S", war, dzien, {{"nip", nip}, {"netto_VwUE", testy::kwota(kwota)}, {"tr3str", tr ? "T" : "N"}});
    }
    // Read anew on every call, because a save adds a row: index 0 is the first filing, 1 the first
    // correction, and so on.
    std::vector<deklaracje::WierszListy> lista() { return wczytajListe(b.f, okres); }
    EdycjaVue edycja(size_t wiersz, int wersja = 5)
    {
        // The list is kept in a local while wyliczEdycje works on it. ASSERT_TRUE cannot be used
        // in a function that returns a value, so a failure is recorded and an empty EdycjaVue
        // handed back.
        const auto l = lista();
        const Wynik<EdycjaVue> e = wyliczEdycje(b.f, okres, l, wiersz, wersja);
        EXPECT_TRUE(e.ok()) << e.blad().toStdString();
        return e.ok() ? *e : EdycjaVue{};
    }
    void zapisz(size_t wiersz, const PozycjeVue &p, int wersja = 5)
    {
        deklaracje::Naglowek n;
        n.nazwisko_zu = QStringLiteral("Kowalski");
        const Wynik<> w = zapiszVue(b.f, okres, lista().at(wiersz).id, wersja, n, p, b.firma,
                                    deklaracje::autorBiezacy());
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // its next line.
        ASSERT_TRUE(w.ok()) << w.blad().toStdString();
    }
    int liczba(const std::string &warunek)
    {
        return b.f.queryValue("SELECT COUNT(*) FROM vat_ue_t WHERE " + warunek).toInt();
    }
};

TEST_F(VueBaza, LinieZRejestrow)
{
    // The two spellings become one number: 1000.40 - 200.60 = 799.80, rounded to 800. Rounding
    // comes after the sum.
    sprzedaz("DE 123 456 789", "1000.40");
    sprzedaz("de123-456-789", "200.60", 2);     // correcting: subtracted, same contractor
    // 100.50 rounds away from zero to 101. The two FR1 lines come out with '-' before 'X', the
    // order the indexes below rely on.
    sprzedaz("FR1", "100.50", 0, true);         // triangular and not: two lines
    sprzedaz("FR1", "30");
    sprzedaz("IT1", "50");
    sprzedaz("IT1", "50", 2);                   // cancels out
    b.rej("S", 0, dzien, {{"nip", "AT1"}, {"netto_VwUE", kwota("7")}, {"skasowany", "T"}});
    // A row without its deletion flag counts nowhere, as in the VAT-7.
    b.rej("S", 0, dzien, {{"nip", "AT4"}, {"netto_VwUE", kwota("7")}, {"skasowany", db::Value()}});
    b.rej("T", 0, dzien, {{"nip", "AT5"}, {"netto_a", kwota("7")}, {"skasowany", db::Value()}});
    b.rej("S", 4, dzien, {{"nip", "AT2"}, {"netto_VwUE", kwota("7")}});
    b.rej("S", 0, QDate(2023, 4, 1), {{"nip", "AT3"}, {"netto_VwUE", kwota("7")}});
    // one row feeds C and E
    b.rej("S", 0, dzien, {{"nip", "NL1"}, {"netto_VwUE", kwota("10")}, {"netto_Vptk", kwota("20")}, {"art100", "T"}});
    b.rej("S", 0, dzien, {{"nip", "NL2"}, {"netto_Vptk", kwota("20")}}); // not art. 100
    // acquisitions by the obligation date
    b.rej("T", 0, QDate(2023, 1, 5), {{"nip", "CZ1"}, {"netto_a", kwota("99.5")}, {"data_rej_2", db::Date{2023, 3, 2}}});
    b.rej("T", 0, QDate(2023, 3, 5), {{"nip", "CZ2"}, {"netto_a", kwota("10")}, {"data_rej_2", db::Date{2023, 4, 2}}});
    b.rej("T", 0, dzien, {{"nip", "CZ3"}, {"netto_a", kwota("1")}});

    const PozycjeVue p = pozycjeZRejestrow(b.f, okres.data1, okres.data2);
    ASSERT_EQ(p.c.size(), 4u);
    EXPECT_EQ(p.c[0].nip, QStringLiteral("DE123456789"));
    EXPECT_EQ(p.c[0].wartosc, kwota("800"));
    EXPECT_EQ(p.c[1].nip, QStringLiteral("FR1"));
    EXPECT_EQ(p.c[1].tr3s, u'-');
    EXPECT_EQ(p.c[1].wartosc, kwota("30"));
    EXPECT_EQ(p.c[2].tr3s, u'X');
    EXPECT_EQ(p.c[2].wartosc, kwota("101"));
    EXPECT_EQ(p.c[3].nip, QStringLiteral("NL1"));
    ASSERT_EQ(p.d.size(), 2u);
    EXPECT_EQ(p.d[0].nip, QStringLiteral("CZ1"));
    EXPECT_EQ(p.d[0].wartosc, kwota("100"));
    EXPECT_EQ(p.d[1].nip, QStringLiteral("CZ3"));
    ASSERT_EQ(p.e.size(), 1u);
    EXPECT_EQ(p.e[0].nip, QStringLiteral("NL1"));
    EXPECT_EQ(p.e[0].wartosc, kwota("20"));
}

TEST_F(VueBaza, KorektaBezZmianIPonownyZapis)
{
    sprzedaz("DE123456789", "1000.40");
    sprzedaz("DE123456789", "200.60", 2);
    ASSERT_TRUE(zapewnijWierszRoboczy(b.f, okres, b.firma, deklaracje::autorBiezacy()).ok());
    EdycjaVue e = edycja(0);
    EXPECT_TRUE(e.cos);
    EXPECT_TRUE(e.jestCos.isEmpty());
    EXPECT_TRUE(e.walidacja.blokada.isEmpty());
    zapisz(0, e.p);
    // The table stores the flag as 'N' where the line in memory holds '-'.
    EXPECT_EQ(liczba("sekcja='C' AND wartosc=800 AND tr3s='N'"), 1);

    // saved again unchanged: the line keeps its id
    const int idLinii = b.f.queryValue("SELECT id FROM vat_ue_t").toInt();
    e = edycja(0);
    ASSERT_EQ(e.p.c.size(), 1u);
    // old_id ties the computed line to its stored row; the save then keeps that row, and the id
    // read after it must be the same.
    EXPECT_EQ(e.p.c[0].old_id, idLinii);
    zapisz(0, e.p);
    EXPECT_EQ(b.f.queryValue("SELECT id FROM vat_ue_t").toInt(), idLinii);

    // the correction with nothing changed may be saved; its lines are kept
    e = edycja(1);
    ASSERT_EQ(e.p.c.size(), 1u);
    EXPECT_EQ(e.p.c[0].stat_poz, 2);
    EXPECT_FALSE(e.cos);
    EXPECT_EQ(e.jestCos, QStringLiteral("Brak zmian (C, D, E)"));
    EXPECT_TRUE(e.walidacja.blokada.isEmpty());
    zapisz(1, e.p);
    const auto l = lista();
    // Saving the correction leaves three rows: the first filing, now with status 8, the
    // correction, and a new working row.
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].status, 8);
    // An unchanged line is written with its before half too, which lets the view recognise it as
    // unchanged and hide it.
    EXPECT_EQ(liczba("id_vue=" + std::to_string(l[1].id) + " AND wartosc_bylo=800"), 1);

    // the view hides the unchanged line
    const Wynik<PozycjeVue> w = wczytajPozycje(b.f, l[1].id, 5);
    ASSERT_TRUE(w.ok());
    ASSERT_EQ(w->c.size(), 1u);
    EXPECT_EQ(liczbaWidocznych(w->c, 'C'), 0);
    EXPECT_EQ(liczbaWidocznych(wczytajPozycje(b.f, l[0].id, 5)->c, 'C'), 1);
}

TEST_F(VueBaza, BlednyNumerBlokujeZapis)
{
    sprzedaz("1234567890", "10");
    ASSERT_TRUE(zapewnijWierszRoboczy(b.f, okres, b.firma, deklaracje::autorBiezacy()).ok());
    const EdycjaVue e = edycja(0);
    EXPECT_EQ(e.walidacja.blokada, QStringLiteral("Brak kodu kraju (C - poz. 1)"));
    EXPECT_EQ(e.jestCos, e.walidacja.blokada);
}

TEST_F(VueBaza, NiezmienioneLinieFZostajaDlaKolejnejKorekty)
{
    ASSERT_TRUE(zapewnijWierszRoboczy(b.f, okres, b.firma, deklaracje::autorBiezacy()).ok());
    EdycjaVue e = edycja(0);
    EXPECT_EQ(e.jestCos, QStringLiteral("Brak informacji (C, D, E)"));
    PozycjaUe f;
    f.nip = QStringLiteral("DE1");
    f.nip2 = QStringLiteral("DE2");
    f.stat_poz = 2;
    e.p.f.push_back(f);
    zapisz(0, e.p);

    // the first correction starts from the filing's F line, unchanged
    e = edycja(1);
    ASSERT_EQ(e.p.f.size(), 1u);
    // Both halves are equal after the copy, so the status is 0 and the line is not something to
    // report, unlike the 2 it was saved with.
    EXPECT_EQ(e.p.f[0].stat_poz, 0);
    EXPECT_EQ(e.p.f[0].nip_bylo, QStringLiteral("DE1"));
    EXPECT_FALSE(e.cos);
    zapisz(1, e.p);
    const int id1 = lista()[1].id;
    // The unchanged F line has to be stored with the correction, because the second correction
    // starts from the lines of the filing before it.
    EXPECT_EQ(liczba("id_vue=" + std::to_string(id1) + " AND sekcja='F' AND nip_bylo='DE1'"), 1);

    // the second correction still sees it
    e = edycja(2);
    ASSERT_EQ(e.p.f.size(), 1u);
    EXPECT_EQ(e.p.f[0].nip, QStringLiteral("DE1"));
    EXPECT_EQ(e.p.f[0].nip2_bylo, QStringLiteral("DE2"));
}

TEST_F(VueBaza, PodpisZPoprzedniegoOkresu)
{
    OkresVue luty = okresVue(2023, 2, true);
    ASSERT_TRUE(zapewnijWierszRoboczy(b.f, luty, b.firma, deklaracje::autorBiezacy()).ok());
    deklaracje::Naglowek n;
    n.imie = QStringLiteral("Anna");
    n.tel = QStringLiteral("600");
    // February is saved with no lines at all, just the signature. March has no earlier filing of
    // its own, so it takes that signature and marks it with nowyOkres.
    ASSERT_TRUE(zapiszVue(b.f, luty, wczytajListe(b.f, luty)[0].id, 5, n, {}, b.firma, deklaracje::autorBiezacy()).ok());
    ASSERT_TRUE(zapewnijWierszRoboczy(b.f, okres, b.firma, deklaracje::autorBiezacy()).ok());
    const EdycjaVue e = edycja(0);
    ASSERT_TRUE(e.podpis.has_value());
    EXPECT_EQ(e.podpis->imie, QStringLiteral("Anna"));
    EXPECT_TRUE(e.podpis->nowyOkres);
}

} // namespace
} // namespace vimo::vatue
