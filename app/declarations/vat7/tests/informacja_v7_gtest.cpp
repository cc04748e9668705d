/*
 * Checks the printed information sheet of a VAT-7 filing. Each test saves a filing in the test
 * database through zapisany() and then prints it with drukujInformacje(), while a replaced printer
 * factory supplies a surface that captures the texts. The first three tests look at the content,
 * including whether printed boxes agree with the stored columns; the last one looks at where each
 * text stands on the paper. The factory is shared by the whole program, so it has to be set before
 * printing and cleared afterwards.
 */
#include <baza_deklaracji.h>

#include <deklaracje_v7.h>
#include <informacja_v7.h>
#include <pola_v7.h>
#include <przelicz_v7.h>
#include <raport_v7.h>

#include <vimo/db/db.h>

#include <moje_drukowanie.h>
#include <strony_deklaracji.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace vimo::vat7 {
namespace {

using testy::kwota;

// Joins the database with the list of captured lines. A filing has to be saved with zapisany()
// before drukuj() can print it, since printing works from the row's id.
class InformacjaV7 : public ::testing::Test
{
protected:
    testy::BazaDeklaracji b;
    QStringList strony;

    void SetUp() override
    {
        // The factory keeps a pointer to this object and its surfaces write into `strony`.
        // TearDown() therefore clears it before the object is destroyed; otherwise a later print
        // would write into freed memory.
        printing::moje_drukowanie::fabryka() = [this](QWidget *, const print::UstawieniaDrukarki &, bool) {
            return std::unique_ptr<print::Surface>(new testy::StronyDeklaracji(strony, testy::StronyDeklaracji::Wiersze));
        };
    }
    void TearDown() override { printing::moje_drukowanie::fabryka() = nullptr; }

    // Saves a filing for any period and returns its id. The period is local here, so one database
    // can hold filings of several periods.
    int zapisany(int rok, int mc, bool mies, const std::function<void(ZapisV7 &)> &wypelnij)
    {
        const OkresV7 o = okresDeklaracji(rok, mc, mies);
        const refekt r = zapewnijWierszRoboczy(b.f, o, b.firma, autorBiezacy());
        EXPECT_TRUE(r.ok);
        ZapisV7 z;
        z.id = r.id;
        z.okres = o;
        z.wersja = o.wersja.verdekl_obow;
        z.verdekl_edytowana = o.verdeklWiersza();
        z.a.nazwa_zu = QStringLiteral("Kowalski");
        z.a.imie_zu = QStringLiteral("Jan");
        z.a.data_ur = TDate::fromYmd(1970, 5, 4);
        // The caller's changes come before the calculation, so a version set in them is the one
        // przelicz() uses and the totals include the amounts just filled in.
        wypelnij(z);
        przelicz(z.k, z.a, z.wersja, rok, 0);
        EXPECT_TRUE(zapiszDeklaracje(b.f, z, b.firma, autorBiezacy()).ok);
        return r.id;
    }
    // Joins all captured pages into one text, so contains() finds a phrase on whichever page it
    // was printed.
    QString drukuj(int id, OpcjeInformacji o)
    {
        printing::moje_drukowanie d;
        EXPECT_TRUE(drukujInformacje(d, b.f, id, o));
        return strony.join(u'\n');
    }
};

// The record has a birth date and a breakdown amount, and neither may appear: version 22 leaves
// out the date, and the breakdown is not printed because `war_v7` is not set.
TEST_F(InformacjaV7, Wersja22BezPomocniczychZDwiemaLiniamiZwrotu)
{
    const int id = zapisany(2023, 3, true, [](ZapisV7 &z) {
        z.k.na = kwota("1000");
        z.k.va = kwota("230");
        z.k.zv_in_op = kwota("1230");
        z.k.zn_in_op = kwota("5000");
        z.a.bank = kwota("1000");
        z.a.trasa = Trasa::d60;
    });
    OpcjeInformacji o;
    o.wersja = 22;
    o.tytul = QStringLiteral("VAT-7 za Marzec 2023r.");
    o.celText = QStringLiteral("Złożenie");
    o.data = TDate::fromYmd(2023, 4, 20);
    const QString t = drukuj(id, o);
    EXPECT_TRUE(t.contains(QStringLiteral("ROZLICZENIE PODATKU NALEŻNEGO")));
    EXPECT_TRUE(t.contains(QStringLiteral("Kwota pod. od wewnątrzwsp. nabycia towarów (art.103)")));
    EXPECT_FALSE(t.contains(QStringLiteral("(dost.)")));
    EXPECT_TRUE(t.contains(QStringLiteral("Wart.netto") + QString(27, u' ') + QStringLiteral("Pod.nalicz.")));
    EXPECT_FALSE(t.contains(QStringLiteral("   Krajowe opodatkowane")));
    // The refund route is marked on one line: d60 puts an X at 60 days and leaves dashes at 40 and
    // 180.
    EXPECT_TRUE(t.contains(QStringLiteral("            w 40 dni -, w 60 dni X   , w 180 dni -")));
    EXPECT_TRUE(t.contains(QStringLiteral("INFORMACJE DODATKOWE")));
    EXPECT_TRUE(t.contains(QStringLiteral("Korekta, o której mowa w art. 89a ust.1 ustawy")));
    EXPECT_FALSE(t.contains(QStringLiteral("Imię i nazwisko: ")));
    EXPECT_FALSE(t.contains(QStringLiteral("e_Deklaracja")));
    EXPECT_TRUE(t.contains(QStringLiteral("Jan Kowalski")));
    EXPECT_FALSE(t.contains(QStringLiteral("04-05-1970")));
}

TEST_F(InformacjaV7, Wersja15ZPomocniczymiIKontaktem)
{
    const int id = zapisany(2016, 3, true, [](ZapisV7 &z) {
        // Set in the record itself, so that the totals are calculated by the rules of version 16;
        // the print options below repeat the number for the layout.
        z.wersja = 16;
        z.k.zn_in_op = kwota("100");
        z.k.zv_in_op = kwota("-23");
        z.a.imie = QStringLiteral("Anna");
        z.a.nazwisko = QStringLiteral("Nowak");
    });
    OpcjeInformacji o;
    // Turns on the breakdown rows, which the first test leaves out.
    o.war_v7 = 5;
    o.wersja = 16;
    o.status = 16;
    o.eDeklar = QStringLiteral("0202 / ABC123 ");
    const QString t = drukuj(id, o);
    EXPECT_TRUE(t.contains(QStringLiteral("e_Deklaracja: 0202 / ABC123")));
    EXPECT_TRUE(t.contains(QStringLiteral("Wart.netto         Kwota VATu        Pod.nalicz.        VAT pozost.")));
    // a breakdown row with only a negative value is printed, empty ones are not
    EXPECT_TRUE(t.contains(QStringLiteral("   Krajowe opodatkowane")));
    EXPECT_FALSE(t.contains(QStringLiteral("   Krajowe zwolnione")));
    EXPECT_TRUE(t.contains(QStringLiteral("Zwiększenie podatku naliczonego (art.89b): ")));
    EXPECT_TRUE(t.contains(QStringLiteral(", liczba zał. ZD: 0")));
    EXPECT_TRUE(t.contains(QStringLiteral("Imię i nazwisko: Anna Nowak")));
    EXPECT_TRUE(t.contains(QStringLiteral("04-05-1970")));
}

// Every box is saved whole, and each printed box shows the saved value: the
// grosze of the registers are rounded, never cut (6 600,50 is 6 601).
TEST_F(InformacjaV7, DrukowanePoleRownaZapisanemu)
{
    // The amounts lie on both sides of the half: 10000.40 becomes 10000, 459.89 becomes 460, and
    // the exact halves 6600.50 and 1999.50 go up to 6601 and 2000.
    const int id = zapisany(2023, 3, true, [](ZapisV7 &z) {
        z.k.na = kwota("10000.40");
        z.k.va = kwota("2300.09");
        z.k.zn_in_op = kwota("6600.50");
        z.k.zv_in_op = kwota("1518.12");
        z.k.zn_st_op = kwota("1999.50");
        z.k.zv_st_op = kwota("459.89");
    });
    // A copy of the row taken before the UPDATE further down. The two columns changed there
    // therefore need their expected texts written out in the table of cases.
    const db::QueryResult r = b.f.query("SELECT * FROM vat7 WHERE id=:x_id", db::Params{{"x_id", id}});
    ASSERT_EQ(r.size(), 1u);
    for (const PoleV7 &p : polaV7()) {
        // Passes over boxes that version 22 does not have, with position 0, and those that hold
        // neither a calculated nor a typed amount.
        if (pozycja(p, 22) == 0 || (!p.kwota && !p.wpis))
            continue;
        // A value equal to its own rounding to whole zlotys has no grosze.
        const Money m = r.at(0, p.kolumna).toMoney();
        EXPECT_EQ(m, naZlote(m)) << p.kolumna;
    }
    EXPECT_EQ(r.at(0, "z_nin").toMoney(), kwota("6601"));
    EXPECT_EQ(r.at(0, "z_nst").toMoney(), kwota("2000"));
    // the breakdown keeps its grosze
    EXPECT_EQ(r.at(0, "nin_op").toMoney(), kwota("6600.50"));

    // A filing stored with grosze in its boxes (as earlier versions of the
    // program stored them) prints them rounded too.
    b.f.execute("UPDATE vat7 SET sp_nb = 1000.50, sp_vb = 80.49 WHERE id = ?", db::Params{id});

    OpcjeInformacji o;
    o.wersja = 22;
    const QStringList linie = drukuj(id, o).split(u'\n');
    // Returns the figures after a label on the first line that contains it. Three blanks part two
    // figures, and the single blanks between groups of digits are then removed, so "10 000   2
    // 300" gives "10000" and "2300". A missing line gives a readable text instead of an empty
    // list, which makes the failure message clear.
    const auto liczby = [&](const QString &etykieta) {
        for (const QString &l : linie) {
            if (!l.contains(etykieta))
                continue;
            QStringList w;
            for (const QString &s : l.mid(l.indexOf(etykieta) + etykieta.size()).split(QStringLiteral("   "), Qt::SkipEmptyParts))
                w << QString(s).remove(u' ');
            return w;
        }
        return QStringList{QStringLiteral("brak wiersza")};
    };
    struct Przypadek
    {
        const char *etykieta;
        std::vector<const char *> kolumny;
        std::vector<const char *> drukowane{}; // when not the boxes saved above
    };
    const Przypadek przypadki[] = {
        {"opod. stawką 22% albo 23%", {"sp_na", "sp_va"}},
        {"opod. stawką 7% albo 8%", {"sp_nb", "sp_vb"}, {"1001", "80"}},
        {"Nabycie towarów i usług zalicz. u podatnika do środków trwałych", {"z_nst", "z_vst"}},
        {"Nabycie towarów i usług pozostałych", {"z_nin", "z_vin"}},
        {"Razem kwota podatku naliczonego do odliczenia", {"z_razem"}},
        {"Kwota podatku podlegająca wpłacie do urzędu skarbowego", {"e_wplata"}},
    };
    for (const Przypadek &c : przypadki) {
        QStringList oczekiwane;
        for (const char *k : c.kolumny)
            oczekiwane << QString::fromStdString(r.at(0, k).toMoney().toString(0));
        if (!c.drukowane.empty()) {
            oczekiwane.clear();
            for (const char *k : c.drukowane)
                oczekiwane << QString::fromLatin1(k);
        }
        // Comparing whole lists also checks the number of figures, so an additional or missing
        // column fails too.
        EXPECT_EQ(liczby(QString::fromUtf8(c.etykieta)), oczekiwane) << c.etykieta;
    }

    // The same filing goes through the parameters of the declaration report, which must round in
    // the same way. The two blanks in front belong to the value.
    DaneRaportu d;
    d.wersja = 20;
    d.mies = true;
    d.za_okres = 3;
    d.rok = 2023;
    const auto p = parametryDeklaracji(b.f, id, d);
    EXPECT_EQ(p.value(QStringLiteral("zn_in")), QStringLiteral("  6 601"));
    EXPECT_EQ(p.value(QStringLiteral("zn_st")), QStringLiteral("  2 000"));
}

// Ten-digit boxes, the largest net a field takes and the breakdown's grosze:
// every figure whole with its groups and two blanks before it, the headings
// ending where their columns end, and nothing past the paper's edge.
TEST_F(InformacjaV7, TenDigitBoxesPrintWholeUnderTheirHeadings)
{
    const int id = zapisany(2023, 3, true, [](ZapisV7 &z) {
        z.k.na = kwota("8024690700");
        z.k.va = kwota("1845678861");
        z.k.zn_in_op = kwota("79999999");
        z.k.zv_in_op = kwota("18399999.77");
    });
    std::vector<print::SurfaceZapisu::Napis> napisy;
    double szerokosc = 0;
    // A class declared inside a function cannot use that function's local variables, so it gets
    // pointers to them. Inside it, napisy() is the method of the base class and not the vector
    // above.
    struct Zbierz : print::SurfaceZapisu
    {
        std::vector<Napis> *cel;
        double *szer;
        bool zakoncz() override
        {
            // The texts are copied out when printing ends, because the surface belongs to the
            // printing code and may be gone by the time they are checked.
            cel->assign(napisy().begin(), napisy().end());
            *szer = rozmiarStrony().width();
            return SurfaceZapisu::zakoncz();
        }
    };
    // Replaces the factory from SetUp(), so this test works on `napisy` and `strony` plays no
    // part.
    printing::moje_drukowanie::fabryka() = [&](QWidget *, const print::UstawieniaDrukarki &, bool) {
        auto s = std::make_unique<Zbierz>();
        s->cel = &napisy;
        s->szer = &szerokosc;
        return std::unique_ptr<print::Surface>(std::move(s));
    };
    OpcjeInformacji o;
    o.wersja = 22;
    o.war_v7 = 5;
    printing::moje_drukowanie d;
    ASSERT_TRUE(drukujInformacje(d, b.f, id, o));
    ASSERT_FALSE(napisy.empty());
    // where a text's ink ends (the heading's centred lines end in blanks)
    auto prawa = [](const print::SurfaceZapisu::Napis &n) {
        qsizetype dl = n.tekst.size();
        while (dl > 0 && n.tekst.at(dl - 1) == u' ')
            --dl;
        return n.x + dl * (n.szerokoscZnaku > 0 ? n.szerokoscZnaku : n.punkty * 0.6);
    };
    QString wszystko;
    for (const auto &n : napisy) {
        // The small tolerance covers floating-point error for a text that ends exactly at the
        // edge.
        EXPECT_LE(prawa(n), szerokosc + 1e-6) << n.tekst.toStdString();
        wszystko += n.tekst + u'\n';
    }
    EXPECT_FALSE(wszystko.contains(u'*')) << wszystko.toStdString();
    EXPECT_TRUE(wszystko.contains(QStringLiteral("Podatek do odliczenia\n"))) << wszystko.toStdString();
    // the figures of the line after a label, read where two blanks part them
    auto figury = [&](const char *etykieta, const print::SurfaceZapisu::Napis **n = nullptr) {
        for (size_t i = 0; i + 1 < napisy.size(); ++i)
            if (napisy[i].tekst.contains(QString::fromUtf8(etykieta))) {
                if (n)
                    *n = &napisy[i + 1];
                return napisy[i + 1].tekst.trimmed().split(QRegularExpression(QStringLiteral(" {2,}")));
            }
        return QStringList{QStringLiteral("brak wiersza")};
    };
    EXPECT_EQ(figury("opod. stawką 22% albo 23%").join(u'|'), QStringLiteral("8 024 690 700|1 845 678 861"));
    const print::SurfaceZapisu::Napis *zakup = nullptr, *rozbicie = nullptr;
    // The box rounds the VAT of 18 399 999,77 to 18 400 000, while the breakdown in the next check
    // keeps the grosze.
    EXPECT_EQ(figury("Nabycie towarów i usług pozostałych", &zakup).join(u'|'), QStringLiteral("79 999 999|18 400 000"));
    EXPECT_EQ(figury("   Krajowe opodatkowane", &rozbicie).join(u'|'), QStringLiteral("79 999 999,00|18 399 999,77"));
    // "Pod.nalicz." ends where the purchases' and the breakdown's third
    // column ends
    const print::SurfaceZapisu::Napis *naglowek = nullptr;
    for (const auto &n : napisy)
        if (n.tekst.endsWith(QStringLiteral("VAT pozost.")))
            naglowek = &n;
    ASSERT_NE(naglowek, nullptr);
    ASSERT_NE(zakup, nullptr);
    ASSERT_NE(rozbicie, nullptr);
    // Three quarters of the way from the heading's left edge to its right one. With edges at 100
    // and 500 this is 500 * 3/4 + 100/4 = 400.
    const double kolumna = prawa(*naglowek) / 4 * 3 + naglowek->x / 4; // the end of the third of four columns
    EXPECT_NEAR(prawa(*zakup), kolumna, 0.01);
    EXPECT_NEAR(prawa(*rozbicie), kolumna, 0.01);
    // The factory refers to local variables of this test, so it is cleared before they go out of
    // scope.
    printing::moje_drukowanie::fabryka() = nullptr;
}

} // namespace
} // namespace vimo::vat7
