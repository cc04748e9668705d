/*
 * Runs the VAT-7 and JPK_V7 filing code against a test database, following a filing from its empty
 * working row through saving, locking and sending to the texts shown in lists. A typical test
 * takes the row's id from roboczy(), fills the record from zapis(), stores it with zapisz() and
 * reads the result back through lista(), wczytajDeklaracje() or a single column. These helpers
 * share the period in `okres`, so a test for another period sets it before it asks for the working
 * row. Statuses that saving does not produce are put in with a direct UPDATE or INSERT. The later
 * tests cover neighbouring periods, the yearly summary, amounts carried into a correction and the
 * sales structure percentage.
 */
#include <baza_deklaracji.h>

#include <deklaracje_v7.h>
#include <edycja_v7.h>
#include <przelicz_v7.h>
#include <wysylka_v7.h>

#include <upo_wiersza.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vimo::vat7 {
namespace {

using testy::kwota;

// GoogleTest builds a new object of this class for each test, so the database member and the
// period start afresh and no test relies on rows left by another. March 2023 filed monthly is only
// the default period; KwartalnaFirmaMiesiacTylkoEwidencji and the 2016 test replace it.
class DeklaracjeV7 : public ::testing::Test
{
protected:
    testy::BazaDeklaracji b;
    OkresV7 okres = okresDeklaracji(2023, 3, true);

    std::vector<WierszListyV7> lista() { return wczytajListe(b.f, okres); }
    // Returns the id of the period's working row and creates the row when there is none. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value, so after a failure the
    // test goes on with whatever id came back.
    int roboczy()
    {
        const refekt r = zapewnijWierszRoboczy(b.f, okres, b.firma, autorBiezacy());
        EXPECT_TRUE(r.ok) << r.text.toStdString();
        return r.id;
    }
    // Builds the record in memory and reads nothing from the row. Amounts a test does not set keep
    // their defaults, and saving the record again writes those over what the row held.
    ZapisV7 zapis(int id)
    {
        ZapisV7 z;
        z.id = id;
        z.okres = okres;
        z.wersja = okres.wersja.verdekl_obow;
        z.verdekl_edytowana = okres.verdeklWiersza();
        z.a.nazwa_zu = b.firma.nazwisko;
        return z;
    }
    refekt zapisz(const ZapisV7 &z) { return zapiszDeklaracje(b.f, z, b.firma, autorBiezacy()); }
    // The column name is joined into the SQL because a placeholder can stand only for a value.
    // Callers pass literals from this file; the id goes in as a parameter.
    Money kolumna(int id, const char *k)
    {
        return b.f.queryValue(std::string("SELECT ") + k + " FROM vat7 WHERE id=?", db::Params{id}).toMoney();
    }
};

TEST_F(DeklaracjeV7, NowyOkresDostajeJedenWierszRoboczy)
{
    const int id = roboczy();
    // The second call must find the first row instead of adding another, which the list size of 1
    // below confirms.
    EXPECT_EQ(roboczy(), id);
    const auto l = lista();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].celText(), QStringLiteral("Złożenie"));
    EXPECT_EQ(l[0].statusText(), QStringLiteral("Pusta"));
    EXPECT_EQ(l[0].verdeklText(), QStringLiteral("22"));
    EXPECT_EQ(l[0].typ, QStringLiteral("V7M"));
    EXPECT_TRUE(l[0].kiedy.isEmpty());
    const StanPrzyciskow s = stanPrzyciskow(l[0].status);
    EXPECT_TRUE(s.edycja);
    EXPECT_FALSE(s.podglad);
    EXPECT_FALSE(s.odblokujWidoczny);
    // the working row has no percentage yet: the sheet starts at 100, not 0
    const auto d = wczytajDeklaracje(b.f, id, 20, 2023, true, b.firma);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->a.proc, Money::fromUnits(100));
}

// Status 0 is the working row, 4 a saved filing and 8 a locked one. Saving the working row turns
// it into 4, locks the filing before it and appends a new working row with `cel` one higher. After
// two such saves the list reads 8, 4, 0 with `cel` 0, 1, 2.
TEST_F(DeklaracjeV7, ZapisKorektyBlokujePoprzednieIZostawiaJedenRoboczy)
{
    const int id0 = roboczy();
    EXPECT_EQ(pierwszaOpcjaZapisu(0, 0), QStringLiteral("Zapisz"));
    ASSERT_TRUE(zapisz(zapis(id0)).ok);
    auto l = lista();
    // The tests index the list by position: it runs from the oldest filing to the newest, with the
    // working row last.
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].statusText(), QStringLiteral("Zapisana"));
    EXPECT_EQ(l[1].celText(), QStringLiteral("Korekta 1"));
    EXPECT_EQ(l[1].status, 0);
    EXPECT_FALSE(l[0].kiedy.isEmpty());

    // a second save of the saved filing ("Nadpisz") adds nothing
    ASSERT_TRUE(zapisz(zapis(id0)).ok);
    EXPECT_EQ(lista().size(), 2u);

    // The id comes from the list read before the second save, which is still right because
    // "Nadpisz" added no row.
    const int id1 = l[1].id;
    ASSERT_TRUE(zapisz(zapis(id1)).ok);
    l = lista();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].status, 8);
    EXPECT_EQ(l[0].statusText(), QStringLiteral("Blokada"));
    EXPECT_EQ(l[1].status, 4);
    EXPECT_EQ(l[2].status, 0);
    EXPECT_EQ(l[2].cel, 2);
    EXPECT_FALSE(stanPrzyciskow(8).edycja);
    EXPECT_TRUE(stanPrzyciskow(8).odblokujWidoczny);

    // the same working row saved twice (two stations, a double key) never
    // leaves two working rows
    ASSERT_TRUE(zapisz(zapis(l[2].id)).ok);
    ASSERT_TRUE(zapisz(zapis(l[2].id)).ok);
    // The list is reloaded only here, so both saves above went to the same id: the first found a
    // working row, the second a row already saved. That row was `cel` 2, so the single new working
    // row has to be `cel` 3.
    l = lista();
    int robocze = 0;
    for (const auto &w : l)
        robocze += w.status == 0;
    EXPECT_EQ(robocze, 1);
    EXPECT_EQ(l.back().status, 0);
    EXPECT_EQ(l.back().cel, 3);

    // a locked version is refused and nothing changes
    const refekt r = zapisz(zapis(id0));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(lista()[0].status, 8);
}

// The lock that a later correction puts on its predecessor must not overwrite status 16, or the
// list would no longer show that the filing was sent. Unlocking a row at status 10 takes it to 4
// and leaves its reference number in place.
TEST_F(DeklaracjeV7, WyslanaZostajeWyslanaPrzyBlokadzie)
{
    const int id0 = roboczy();
    ASSERT_TRUE(zapisz(zapis(id0)).ok);
    b.f.execute("UPDATE vat7 SET status=16, edek_ref='REF1' WHERE id=?", db::Params{id0});
    const int id1 = lista()[1].id;
    ASSERT_TRUE(zapisz(zapis(id1)).ok);
    EXPECT_EQ(lista()[0].status, 16);
    // Passes when the unlock is refused, and also when it reports success but leaves 16 in place.
    // It fails only if success is reported and the status has changed. The list is read after
    // odblokuj() because && evaluates its left side first.
    EXPECT_FALSE(odblokuj(b.f, id0).ok && lista()[0].status != 16);
    b.f.execute("UPDATE vat7 SET status=10 WHERE id=?", db::Params{id0});
    ASSERT_TRUE(odblokuj(b.f, id0).ok);
    EXPECT_EQ(lista()[0].status, 4);
    EXPECT_EQ(lista()[0].edek_ref, QStringLiteral("REF1"));
}

// A filing handed to posto, as every station's list and "Status deklaracji"
// show it from the claim in the firm database: who files it and when it
// was last heard of, sent and waiting for its receipt, or broken off and
// possibly at the gateway; the row's own note after it; nothing once the
// filing ended.
TEST_F(DeklaracjeV7, ListaMowiCoSieDziejeZWysylka)
{
    const int id = roboczy();
    ASSERT_TRUE(zapisz(zapis(id)).ok);
    // The claim counts as alive at an age of 0 seconds and as broken off at 120. The %1 in an
    // expected text stands for the claim's alive time, filled in below once the database has
    // computed it.
    const struct
    {
        const char *nazwa;
        int status, stan, wiek;  // the claim's alive time `wiek` seconds ago
        const char *powod;       // the row's note
        QString uwaga;           // as the list shows it, after the status
    } przypadki[] = {
        {"handed to posto", 4, 1, 0, "", QStringLiteral("wysyłane na stanowisku S1 (ID=1) (%1)")},
        {"sent, its receipt asked for", 14, 1, 0, "",
         QStringLiteral("wysłane, czeka na UPO – pyta stanowisko S1 (ID=1) (%1)")},
        {"its station gone before the reference", 4, 1, 120, "",
         QStringLiteral("wysyłka przerwana na stanowisku S1 (ID=1) (%1) – dokument mógł dotrzeć do bramki")},
        {"its station gone while it waits", 14, 1, 120, "Nie pobrano UPO",
         QStringLiteral("wysłane, czeka na UPO – pytanie o UPO przerwane na stanowisku S1 (ID=1) (%1); Nie pobrano UPO")},
        {"ended", 14, 0, 0, "Nie pobrano UPO", QStringLiteral("Nie pobrano UPO")},
        // (the transmitters' own notes say the rest)
        {"sent, its reference unknown", 4, 2, 120, "Program posto nie zapisał", QStringLiteral("Program posto nie zapisał")},
    };
    // Reading through a second connection shows what another station would see, which is committed
    // data only.
    db::Connection druga = b.baza.connect();
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        // The age is negated so that DATEADD goes back in time: 120 gives a moment two minutes
        // ago. Station name and number are filled in for every case, so in the "ended" case it is
        // `wysyla_stan` 0 that keeps them out of the text.
        b.f.execute("UPDATE vat7 SET status = ?, wysyla_stan = ?, wysyla_komp = 1, wysyla_stacja = 'S1', wysyla_zywy = "
                    "DATEADD(? SECOND TO CURRENT_TIMESTAMP) WHERE id = ?",
                    db::Params{c.status, c.stan, -c.wiek, id});
        // Removes the note of the previous case; without this a case with an empty note would
        // still show the old one.
        b.f.execute("DELETE FROM upo");
        // An empty string has the terminator as its first character, so such cases write no note.
        // The others must commit before `druga` can read the note.
        if (*c.powod) {
            db::Transaction t(b.f);
            zapiszUwage(t, QStringLiteral("vat7"), id, {0, QString::fromUtf8(c.powod), {}});
            t.commit();
        }
        // The time comes from the server's clock, so it is read back and not computed here. The
        // first 19 characters hold the date and time to the second, as in "2023-03-01 12:00:00",
        // without the fraction.
        const QString zywy = QString::fromStdString(
            druga.queryValue("SELECT CAST(wysyla_zywy AS VARCHAR(24)) FROM vat7 WHERE id = ?", db::Params{id}).toString()).left(19);
        // QString::arg() warns when the text has no place marker, so texts without one are used as
        // they are.
        const QString uwaga = c.uwaga.contains(u'%') ? c.uwaga.arg(zywy) : c.uwaga;
        const auto l = wczytajListe(druga, okres);
        ASSERT_EQ(l.size(), 2u);
        EXPECT_EQ(l[0].statusListy(), nazwaStatusu(c.status) + QStringLiteral(" – ") + uwaga);
        // "Status deklaracji" reads the row on its own
        EXPECT_EQ(uwagaZZajeciem(druga, QStringLiteral("vat7"), id).tekst(), uwaga);
        // the empty working row has nothing to say
        EXPECT_EQ(l[1].statusListy(), l[1].statusText());
    }
}

// The refund amount goes to the one column chosen by `trasa`, and the other five must hold zero.
TEST_F(DeklaracjeV7, TrasaZwrotuWersji22)
{
    const int id = roboczy();
    ZapisV7 z = zapis(id);
    z.a.bank = kwota("1500");
    z.a.trasa = Trasa::d15;
    ASSERT_TRUE(zapisz(z).ok);
    EXPECT_EQ(kolumna(id, "e_do_zwr_15"), kwota("1500.00"));
    for (const char *k : {"e_do_zwr_vat", "e_do_zwr_25", "e_do_zwr_40", "e_do_zwr_60", "e_do_zwr_180"})
        EXPECT_EQ(kolumna(id, k), Money()) << k;
    // The route stays at d15 while the amount drops to zero, so this save has to overwrite the
    // 1500 stored before and not just skip an empty refund.
    z.a.bank = Money();
    ASSERT_TRUE(zapisz(z).ok);
    for (const char *k : {"e_do_zwr_15", "e_do_zwr_vat", "e_do_zwr_25", "e_do_zwr_40", "e_do_zwr_60", "e_do_zwr_180"})
        EXPECT_EQ(kolumna(id, k), Money()) << k;
}

// Follows one filing through calculation, saving and loading, and checks which texts come back cut
// or tidied and which come back exactly as given.
TEST_F(DeklaracjeV7, ZapisWypelnieniePowrotneIObciecieTekstow)
{
    const int id = roboczy();
    ZapisV7 z = zapis(id);
    z.k.va = kwota("100.40");
    z.k.vb = kwota("200.40");
    // The totals are worked out here, before the save. Each box is rounded before it is added:
    // 100.40 gives 100 and 200.40 gives 200, so the total is 300. Adding first would give 300.80
    // and so 301.
    przelicz(z.k, z.a, 22, 2023, 1);
    // The line break comes back as a plain \n and the blanks that open the second line are gone.
    z.a.uzasadnienie = QStringLiteral("Powód korekty\r\n  druga linia");
    // Of these 150 characters 100 are kept.
    z.a.przyszle_zob_rodzaj = QString(150, u'x');
    // Unlike the justification, the memo must come back unchanged, line break and Polish letter
    // included.
    z.a.memo_jpk = QStringLiteral("<JPK>\n<Ewidencja>ą</Ewidencja>");
    Tdm::rvat_zd zd;
    zd.dluznik = QStringLiteral("Dłużnik");
    zd.kwota_netto = kwota("100");
    zd.kwota_vat = kwota("23");
    z.zd = {zd};
    ASSERT_TRUE(zapisz(z).ok);
    EXPECT_EQ(kolumna(id, "sp_vrazem"), kwota("300"));
    EXPECT_EQ(kolumna(id, "e_wplata"), kwota("300"));
    const auto d = wczytajDeklaracje(b.f, id, 22, 2023, false, b.firma);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->k.vrazem_sp, kwota("300"));
    EXPECT_EQ(d->a.nazwa_zu, QStringLiteral("Kowalski"));
    EXPECT_EQ(d->a.przyszle_zob_rodzaj.size(), 100);
    EXPECT_EQ(d->a.uzasadnienie, QStringLiteral("Powód korekty\ndruga linia"));
    EXPECT_EQ(d->a.memo_jpk, z.a.memo_jpk);
    std::vector<Tdm::rvat_zd> zdZapisane;
    // The attachments are rows of their own, so they are read separately by the filing's id.
    b.dm.sel_vat_zd(id, zdZapisane);
    ASSERT_EQ(zdZapisane.size(), 1u);
    EXPECT_EQ(zdZapisane[0].dluznik, QStringLiteral("Dłużnik"));
    // The description has its own save and its own limit: 80 characters go in and 60 are kept,
    // without an error.
    ASSERT_TRUE(zapiszOpis(b.f, id, QString(80, u'o')).ok);
    EXPECT_EQ(lista()[0].opis.size(), 60);
}

// A save is all or nothing. The attachment is what breaks it, since its 5000 of VAT violates the
// constraint added below, and the error has to reach the caller as a text.
TEST_F(DeklaracjeV7, NieudanyZapisNicNieZostawia)
{
    const int id = roboczy();
    ZapisV7 z = zapis(id);
    z.k.va = kwota("50");
    // the last write of the save fails: nothing of it stays
    b.f.execute("ALTER TABLE vat_zd ADD CONSTRAINT vat_zd_test CHECK (kwota_vat < 1000)");
    Tdm::rvat_zd zd;
    zd.kwota_vat = kwota("5000");
    z.zd = {zd};
    const refekt r = zapisz(z);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.text.isEmpty());
    // One row, still at status 0, means that neither the change of status nor the next working row
    // survived. The zero in `sp_va` shows the same for the amounts, although the record carried
    // 50.
    const auto l = lista();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].status, 0);
    EXPECT_EQ(kolumna(id, "sp_va"), Money());
}

TEST_F(DeklaracjeV7, KwartalnaFirmaMiesiacTylkoEwidencji)
{
    // Replaced before roboczy(), because both the working row and the record from zapis() take
    // their period from here. February does not end a quarter, so 123 of output VAT in the record
    // still leaves `sp_va` at zero.
    okres = okresDeklaracji(2023, 2, false);
    const int id = roboczy();
    ZapisV7 z = zapis(id);
    z.k.va = kwota("123");
    ASSERT_TRUE(zapisz(z).ok);
    EXPECT_EQ(kolumna(id, "sp_va"), Money());
    const auto l = lista();
    EXPECT_EQ(l[0].verdeklText(), QStringLiteral("16K"));
    EXPECT_EQ(l[0].typ, QStringLiteral("V7K"));
}

// Checks the small decisions made before a filing is sent: the two-letter parameter, the parts of
// the JPK to offer, and the comparison and summary of JPK texts. The rows are built in memory,
// with only the fields each decision needs.
TEST_F(DeklaracjeV7, WysylkaParametryICzesci)
{
    WierszListyV7 w;
    w.cel = 2;
    w.vat_zd = 3;
    w.jwn_zwr = QStringLiteral("T");
    EXPECT_EQ(parametrEdeklaracji(w), QStringLiteral("UD"));
    // Clears the row so that `cel` 2 and the three attachments of the first case do not count in
    // the second.
    w = {};
    w.jwn_zwr = QStringLiteral("T");
    w.powod_zz = 4;
    w.jwn_przysp = QStringLiteral("T");
    EXPECT_EQ(parametrEdeklaracji(w), QStringLiteral("ZT"));

    WierszListyV7 st14;
    st14.status = 14;
    // The value carries a trailing blank and must still be read as the declaration part alone.
    st14.d_i_e = QStringLiteral("D ");
    const CzesciJpk c = czesciJpk(b.f, st14, nullptr, true, 3);
    EXPECT_TRUE(c.dekl);
    EXPECT_FALSE(c.ewid);
    EXPECT_FALSE(c.dekl_wlaczona);
    // May is not the last month of a quarter, so a quarterly firm is offered the registers and no
    // declaration.
    WierszListyV7 maj;
    maj.status = 4;
    const CzesciJpk m = czesciJpk(b.f, maj, nullptr, false, 5);
    EXPECT_TRUE(m.ewid);
    EXPECT_FALSE(m.dekl);

    // Only the part from <Ewidencja> on is compared. A changed header is no difference, a changed
    // value inside the registers is one, and so is an additional line at the end, even an empty
    // one.
    const QStringList a{QStringLiteral("<JPK>"), QStringLiteral("<Naglowek>1</Naglowek>"),
                        QStringLiteral("<Ewidencja>"), QStringLiteral("<x>1</x>")};
    QStringList bb = a;
    bb[1] = QStringLiteral("<Naglowek>2</Naglowek>");
    EXPECT_FALSE(rozneEwidencje(a, bb));
    bb[3] = QStringLiteral(" <x>2</x>");
    EXPECT_TRUE(rozneEwidencje(a, bb));
    EXPECT_TRUE(rozneEwidencje(a, a + QStringList{QString()}));

    // The VAT figure is output less input tax, 300.50 - 100 = 200.50, and appears only when both
    // totals are found. With the sales total alone the text ends after it, and with neither it is
    // empty.
    EXPECT_EQ(podsumujJpk(QStringLiteral("<PodatekNalezny>300.50</PodatekNalezny><PodatekNaliczony>100</PodatekNaliczony>")),
              QStringLiteral("Sprzedaż: 300,50 Zakupy: 100,00 VAT=200,50"));
    EXPECT_EQ(podsumujJpk(QStringLiteral("<PodatekNalezny>5</PodatekNalezny>")), QStringLiteral("Sprzedaż: 5,00 "));
    EXPECT_TRUE(podsumujJpk(QStringLiteral("<a/>")).isEmpty());
    // The XML declaration in the first line gives way to <JPK>; the rest stays.
    EXPECT_EQ(tekstJpkDoArkusza(QStringLiteral("<?xml?>\n<a/>")), QStringLiteral("<JPK>\n<a/>"));
}

TEST_F(DeklaracjeV7, RozneDeklaracjePorownujeWartosci)
{
    const int id0 = roboczy();
    ZapisV7 z = zapis(id0);
    ASSERT_TRUE(zapisz(z).ok);
    // The first save created this working row. Saving it with the same contents gives two filings
    // that can differ only by the updates below.
    const int id1 = lista()[1].id;
    ZapisV7 z1 = zapis(id1);
    ASSERT_TRUE(zapisz(z1).ok);
    // only the taxpayer kind differs: no difference
    b.f.execute("UPDATE vat7 SET rodz_pod=1 WHERE id=?", db::Params{id1});
    EXPECT_FALSE(rozneDeklaracje(b.f, id0, id1));
    b.f.execute("UPDATE vat7 SET sp_va=1 WHERE id=?", db::Params{id1});
    EXPECT_TRUE(rozneDeklaracje(b.f, id0, id1));
}

// A comparison that fails offers both parts and says why.
TEST_F(DeklaracjeV7, NieudanePorownanieOferujeCzesciIPodajePowod)
{
    // Both rows exist only in memory. A correction with an earlier filing passed in is what makes
    // czesciJpk() compare the two.
    WierszListyV7 poprzedni, w;
    poprzedni.id = 1;
    w.id = 2;
    w.cel = 1;
    w.status = 4;
    // A closed connection makes the comparison's query fail for certain.
    db::Connection zamknieta = b.baza.connect();
    zamknieta.close();
    const CzesciJpk c = czesciJpk(zamknieta, w, &poprzedni, true, 3);
    EXPECT_TRUE(c.dekl);
    EXPECT_TRUE(c.ewid);
    EXPECT_FALSE(c.bladPorownania.isEmpty());
    // The same call on an open connection gives no message, so the one above came from the failure
    // and not from the rows.
    const CzesciJpk dobre = czesciJpk(b.f, w, &poprzedni, true, 3);
    EXPECT_TRUE(dobre.bladPorownania.isEmpty());
}

// A monthly list has twelve entries: the ten months before the current one, the current one at
// index 10 and the month after it. For January 2020 that is March 2019 to February 2020, and for
// December 2020 it starts at February 2020.
TEST_F(DeklaracjeV7, SasiednieOkresyMiesieczneIKwartalne)
{
    // Inserts a bare row, past the saving code, so that a period can have any type and status.
    // `typ` is 1 for a month and 3 for a quarter.
    auto wiersz = [&](int rok, int typ, int mc, int cel, int status, int typfirmamk = 0) {
        b.f.execute("INSERT INTO vat7 (id, rok, typ_m_k, mc_kw, cel, status, typfirmamk)"
                    " VALUES (GEN_ID(VAT7_ID_GEN, 1), ?, ?, ?, ?, ?, ?)",
                    db::Params{rok, typ, mc, cel, status, typfirmamk});
    };
    // March gets a filing and its correction, and the list must show the later one. April has just
    // a working row, so it shows as "Pusta" and not in bold.
    wiersz(2019, 1, 3, 0, 4);
    wiersz(2019, 1, 3, 1, 4);
    wiersz(2019, 1, 4, 0, 0);
    const auto m = sasiednieOkresy(b.f, okresDeklaracji(2020, 1, true));
    ASSERT_EQ(m.size(), 12u);
    EXPECT_EQ(m.front().okres, QStringLiteral("2019r. Marzec"));
    EXPECT_EQ(m.front().stan, QStringLiteral("Korekta 1"));
    EXPECT_EQ(m[1].stan, QStringLiteral("Pusta"));
    EXPECT_FALSE(m[1].pogrubiony);
    EXPECT_EQ(m[10].okres, QStringLiteral("2020r. Styczeń"));
    EXPECT_EQ(m[10].stan, QStringLiteral("Tabela powyżej"));
    EXPECT_EQ(m.back().okres, QStringLiteral("2020r. Luty"));
    EXPECT_EQ(sasiednieOkresy(b.f, okresDeklaracji(2020, 12, true)).front().okres, QStringLiteral("2020r. Luty"));

    wiersz(2020, 3, 3, 0, 11);
    // A row of monthly type for December with `typfirmamk` 3 has to count as the fourth quarter of
    // 2020, which is the entry q[1] below.
    wiersz(2020, 1, 12, 0, 4, 3);
    // The quarterly list has four entries: two quarters back, the current one at index 2 and the
    // next. It is built only for a month that ends a quarter, so January 2021 further down gives
    // an empty list.
    const auto q = sasiednieOkresy(b.f, okresDeklaracji(2021, 3, false));
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].okres, QStringLiteral("2020r. Kwartał 3"));
    EXPECT_EQ(q[0].stan, QStringLiteral("Złożenie"));
    EXPECT_EQ(q[1].stan, QStringLiteral("Złożenie"));
    EXPECT_EQ(q[2].stan, QStringLiteral("Tabela powyżej"));
    EXPECT_EQ(q[3].okres, QStringLiteral("2021r. Kwartał 2"));
    EXPECT_EQ(q[3].stan, QStringLiteral("Pusta"));
    EXPECT_TRUE(sasiednieOkresy(b.f, okresDeklaracji(2021, 1, false)).empty());
}

// Each month counts once, with its latest filing. March has 100, 150 and 175, so 175 is used; May
// is only a working row, so its 999 is left out; June adds 20. The total is 175 + 20 = 195.
TEST_F(DeklaracjeV7, ZestawienieRoczneOstatniejWersjiOkresu)
{
    // The last two amounts are fixed at zero, so a month with a filing prints "0,00" in its second
    // and third columns.
    auto wiersz = [&](int rok, int mc, int cel, int status, const char *wplata) {
        b.f.execute("INSERT INTO vat7 (id, rok, typ_m_k, mc_kw, cel, status, e_wplata, e_do_przen, e_do_zwr)"
                    " VALUES (GEN_ID(VAT7_ID_GEN, 1), ?, 1, ?, ?, ?, ?, 0, 0)",
                    db::Params{rok, mc, cel, status, kwota(wplata)});
    };
    wiersz(2023, 3, 0, 4, "100");
    wiersz(2023, 3, 1, 8, "150");
    wiersz(2023, 3, 2, 4, "175");
    wiersz(2023, 5, 0, 0, "999");
    wiersz(2023, 6, 0, 11, "20");
    const ZestawienieV7 z = zestawienieRoczne(b.f, 2023, true);
    EXPECT_EQ(z.tytul, QStringLiteral("VAT-7 2023r."));
    // Lines are parted by \r. Two lines come before the months, so month n is at index n + 1,
    // March at 4 and December at 13, and the total follows at 14. Month names are padded to 11
    // characters.
    const QStringList l = z.tekst.split(u'\r', Qt::SkipEmptyParts);
    ASSERT_EQ(l.size(), 15);
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("RAZEM      ")));
    EXPECT_EQ(l[4], QStringLiteral("Marzec     ") + Tdm::doprawej(QStringLiteral("175,00"), 20)
                        + Tdm::doprawej(QStringLiteral("0,00"), 19) + Tdm::doprawej(QStringLiteral("0,00"), 12));
    EXPECT_EQ(l[5], QStringLiteral("Kwiecień   ") + Tdm::doprawej(QStringLiteral("brak danych"), 20));
    EXPECT_EQ(l[6], QStringLiteral("Maj        ") + Tdm::doprawej(QStringLiteral("brak danych"), 20));
    EXPECT_TRUE(l[7].startsWith(QStringLiteral("Czerwiec   ") + Tdm::doprawej(QStringLiteral("20,00"), 20)));
    EXPECT_TRUE(l[14].startsWith(QStringLiteral("RAZEM      ") + Tdm::doprawej(QStringLiteral("195,00"), 20)));
}

// Up to 2016 the sheet's own amounts were typed: a correction starts from
// the ones of the filing it corrects, so nothing has to be typed again
// (version 17 added the fuel and the art. 89b ust. 4 amounts).
TEST_F(DeklaracjeV7, KorektaDo2016PrzejmujeKwotyWpisaneWDeklaracji)
{
    using Kwoty = std::vector<std::pair<Money ArkuszV7::*, const char *>>;
    // Each field has a different amount, so a value carried into the wrong field shows up, and the
    // negative one checks that the sign survives.
    const Kwoty wspolne = {{&ArkuszV7::rem_s, "111.00"}, {&ArkuszV7::zwr_kas, "33.00"}, {&ArkuszV7::transp, "22.00"},
                           {&ArkuszV7::kor_st, "44.00"}, {&ArkuszV7::kor_in, "-55.00"}, {&ArkuszV7::rem_z, "66.00"}};
    Kwoty wersji17 = wspolne;
    wersji17.insert(wersji17.end(), {{&ArkuszV7::paliw, "77.00"}, {&ArkuszV7::rem_z4, "88.00"}});
    const struct
    {
        // The month decides which form version is in force: May 2016 gives 16 and September 2016
        // gives 17. Version 17 has the two additional fields.
        int mc, wersja;
        Kwoty kwoty;
        QChar rb89b; // typed on versions 15 and 16 only
    } przypadki[] = {
        {5, 16, wspolne, u'T'},
        {9, 17, wersji17, QChar()},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.wersja);
        ::vimo::okres = rokres{2016, p.mc};
        // The program's global period and the member here both have to be set. The member hides
        // the global name, hence the full qualification in the line above.
        okres = okresDeklaracji(2016, p.mc, true);
        const int wersja = okres.wersja.verdekl_obow;
        // Checked first because the list of fields to expect depends on the version.
        ASSERT_EQ(wersja, p.wersja);
        const int id0 = roboczy();
        ZapisV7 z = zapis(id0);
        for (const auto &[pole, k] : p.kwoty)
            z.a.*pole = kwota(k);
        if (!p.rb89b.isNull())
            z.a.rb89b = p.rb89b;
        ASSERT_TRUE(zapisz(z).ok);
        // The save left the filing at index 0 and the working row of its first correction at index
        // 1. The amounts were typed only in the filing, so whatever the correction shows was
        // carried over.
        const auto l = lista();
        ASSERT_EQ(l.size(), 2u);
        ASSERT_EQ(l[1].cel, 1);
        const EdycjaV7 e = przygotujEdycje(b.f, okres, l[1].id, wersja, b.firma);
        for (const auto &[pole, k] : p.kwoty)
            EXPECT_EQ(e.d.a.*pole, kwota(k)) << k;
        if (!p.rb89b.isNull()) {
            EXPECT_EQ(e.d.a.rb89b, p.rb89b);
        }
        // The first filing of the next month takes none of them.
        ::vimo::okres = rokres{2016, p.mc + 1};
        // The next month's working row is a first filing and not a correction, so typed amounts
        // must start at zero even though the previous month has them.
        okres = okresDeklaracji(2016, p.mc + 1, true);
        const EdycjaV7 n = przygotujEdycje(b.f, okres, roboczy(), wersja, b.firma);
        for (const auto &[pole, k] : p.kwoty)
            EXPECT_EQ(n.d.a.*pole, Money()) << k;
    }
}

TEST(StrukturaJpk, KtoraDeklaracjaPodajeSwojProcent)
{
    const Tprev_v7id prev{11, 22}; // previous period's, previous filing of this period
    struct P
    {
        int cel, za_okres, id;
    };
    // A first filing in January has no declaration to take the percentage from, hence 0. A first
    // filing in a later month takes the previous period's, 11. A correction takes the previous
    // filing of its own period, 22, whatever the month.
    for (const P &p : {P{0, 1, 0}, P{0, 5, 11}, P{1, 1, 22}, P{3, 7, 22}}) {
        // Joins both inputs into one number to name the failing case: `cel` 3 with month 7 shows
        // as 307.
        SCOPED_TRACE(p.cel * 100 + p.za_okres);
        EXPECT_EQ(deklaracjaStruktury(p.cel, p.za_okres, prev), p.id);
    }
}

// A JPK_V7 month asks the structure only when its registers hold input VAT
// of mixed sales; the answer is the sheet's percentage and net flag.
TEST_F(DeklaracjeV7, StrukturaPytanaPrzyOdliczeniuMieszanym)
{
    ::vimo::okres = rokres{2023, 3};
    const int id = roboczy();
    // `pytania` records the id passed with each question, so its size tells how often the user
    // would have been asked. The answer is captured by reference, which lets the test change it
    // between calls.
    std::vector<int> pytania;
    std::optional<StrukturaJpk> odpowiedz = StrukturaJpk{87, true};
    auto pytaj = [&](int idv7) {
        pytania.push_back(idv7);
        return odpowiedz;
    };
    EdycjaV7 e = przygotujEdycje(b.f, okres, id, 22, b.firma, pytaj);
    EXPECT_TRUE(pytania.empty());
    EXPECT_EQ(e.d.a.proc, Money::fromUnits(100));

    // Adds a purchase of 100 net and 23 VAT, marked by `odl_vat` 2 as deducted in proportion. It
    // is what makes the next call ask.
    b.rej("K", 0, {2023, 3, 6}, {{"netto_koszt", kwota("100")}, {"vat_koszt", kwota("23")}, {"odl_vat", 2}});
    e = przygotujEdycje(b.f, okres, id, 22, b.firma, pytaj);
    // The id passed is 0 because this first filing has no earlier declaration to take a percentage
    // from.
    EXPECT_EQ(pytania, std::vector<int>{0});
    EXPECT_EQ(e.d.a.proc, Money::fromUnits(87));
    EXPECT_TRUE(e.d.k.tez_netto);
    EXPECT_TRUE(e.uwagaProc); // not 100 and no earlier declaration it came from
    // 87 % of 23 deducted
    EXPECT_EQ(e.d.k.zv_in_doodl, kwota("20.01"));

    // no answer: the year's structure, which cannot be set without last year's sales
    odpowiedz.reset();
    e = przygotujEdycje(b.f, okres, id, 22, b.firma, pytaj);
    EXPECT_EQ(e.d.a.proc, Money::fromUnits(100));
    EXPECT_FALSE(e.d.k.tez_netto);
    EXPECT_FALSE(e.uwagaProc);
    // nobody to ask: the same, with the notice
    e = przygotujEdycje(b.f, okres, id, 22, b.firma);
    EXPECT_TRUE(e.uwagaProc);
    // Two questions so far, one answered and one not; the call without a callback added none.
    EXPECT_EQ(pytania.size(), 2u);
    // the forms before JPK_V7 never ask
    przygotujEdycje(b.f, okres, id, 20, b.firma, pytaj);
    EXPECT_EQ(pytania.size(), 2u);
}

} // namespace
} // namespace vimo::vat7
