/*
 * Checks the firm list at two levels. The ListaFirmRegula tests call static rules with fixed
 * times, ids and dates, so they need no database. The ListaFirmTest cases run the list against a
 * main database, with one Tdm shared by the test and the list: the test writes rows or calls the
 * list, then reads the outcome back from the table, the open-firm data and the recorded panel.
 * Opening takes two calls in order, ustawFirme to name the firm and otworz to connect it.
 */
#include "baza_glowna_test.h"
#include "lista_firm.h"
#include "globalne_testowe.h"

#include <struktura_upgrade.h>
#include <tdm.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/dbtest.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include "teksty_testowe.h"

using vimo::firmy::KomunikatListy;
using vimo::firmy::ListaFirm;

using namespace vimo;
namespace vdb = vimo::db;

namespace {

// Stands in for the message windows so that no test waits for a click: each question gets the
// default answer its caller passed.
struct CicheOkna : Okna
{
    QStringList tytuly;
    int pytanie(const QString &, const QString &, bool, int domyslny, Ikona) override { return domyslny; }
    void pokaz_info(QObject *, const QString &t, const QString &, const QString &, TColor, TColor) override
    {
        tytuly << t;
    }
    void qq(const QString &) override {}
};

// Keeps the last panel and note state that Tdm sent, so a test can check what the operator would
// see.
struct Widok : Tdm::WidokFirmy
{
    Tdm::PanelFirmy panel;
    bool notatka = false;
    void pokaz_panel_firmy(const Tdm::PanelFirmy &p) override { panel = p; }
    void pokaz_notatke(bool widoczna, const std::optional<QString> &) override { notatka = widoczna; }
};

// All times fall on one fixed day, so two values differ only by their time of day.
vdb::Timestamp ts(int h, int m, int s)
{
    return vdb::Timestamp{vdb::Date{2024, 3, 10}, vdb::Time{h, m, s, 0}};
}

// A main database as the start-up makes it, workstation 1 with ADM signed in.
class ListaFirmTest : public vimo::testing::BazaGlownaTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(katalog.isValid());
        ::setenv("VIMO_HOME", katalog.path().toLocal8Bit().constData(), 1);
        vimo::testing::ustawGlobalneLogowania(db);
        dm.lock_interval = 10;
        // Tdm is given bare pointers to the connection, the windows and the view, so all three
        // must outlive it.
        dm.FBCONNm = &conn;
        dm.ustawOkna(&okna);
        dm.ustawWidokFirmy(&widok);
    }
    void TearDown() override
    {
        ::unsetenv("VIMO_HOME");
    }

    std::vector<int> idListy()
    {
        std::vector<int> w;
        for (const firmy::WierszFirmy &f : lista.wiersze())
            w.push_back(f.id);
        return w;
    }

    QTemporaryDir katalog;
    CicheOkna okna;
    Widok widok;
    // Members are destroyed in reverse order: the list goes first, then Tdm, then the view and
    // windows Tdm points to. Moving dm above them would leave it with dangling pointers during
    // destruction.
    Tdm dm;
    ListaFirm lista{dm};
};

} // namespace

TEST(ListaFirmRegula, LockWindowCountsWholeSecondsEitherWay)
{
    struct Przypadek
    {
        std::optional<vdb::Timestamp> zywy;
        int komp;
        bool zablokowana;
        const char *opis;
    };
    const vdb::Timestamp teraz = ts(12, 0, 30);
    // The limit is inclusive and works in both directions: against 12:00:30, a mark at 12:00:18 or
    // 12:00:42 is 12 seconds away and locks, while 12:00:17 or 12:00:43 is 13 away and does not.
    // The row marked by station 1 is one second old and still free, because the station asking is
    // also 1.
    const Przypadek przypadki[] = {
        {ts(12, 0, 18), 2, true, "12 s ago by another station"},
        {ts(12, 0, 17), 2, false, "13 s ago is free"},
        {ts(12, 0, 42), 2, true, "12 s ahead (another clock)"},
        {ts(12, 0, 43), 2, false, "13 s ahead"},
        {ts(12, 0, 29), 1, false, "this station's own row (after a crash)"},
        {std::nullopt, 2, false, "never touched"},
        {vdb::Timestamp{}, 2, false, "a new firm's zero date-time"},
    };
    for (const Przypadek &p : przypadki)
        EXPECT_EQ(ListaFirm::zablokowana(p.zywy, teraz, p.komp, 1, 12), p.zablokowana) << p.opis;
}

TEST(ListaFirmRegula, ButtonsAndRefusalsFollowTheOpenFirm)
{
    EXPECT_TRUE(ListaFirm::moznaWskazac(3));
    EXPECT_FALSE(ListaFirm::moznaWskazac(0));
    EXPECT_TRUE(ListaFirm::moznaZmienic(3, 3));
    EXPECT_FALSE(ListaFirm::moznaZmienic(4, 3));
    // Equal ids are not enough: 0 against 0 means an empty row with no firm open, and nothing can
    // be changed there.
    EXPECT_FALSE(ListaFirm::moznaZmienic(0, 0));

    // An empty result means the action is allowed; otherwise it carries the message lines. Id 0 is
    // reported as an empty row even though it also differs from the open firm 3.
    EXPECT_FALSE(ListaFirm::odmowaUsuniecia(3, 3));
    EXPECT_EQ(ListaFirm::odmowaUsuniecia(0, 3)->linia1, q("Pozycja pusta"));
    EXPECT_EQ(ListaFirm::odmowaUsuniecia(4, 3)->linia2, q("Skasowanie niemożliwe"));
    EXPECT_FALSE(ListaFirm::odmowaZmiany(3, 3));
    EXPECT_EQ(ListaFirm::odmowaZmiany(0, 3)->linia2, q("Modyfikacja niemożliwa"));
    EXPECT_EQ(ListaFirm::odmowaZmiany(4, 3)->linia1, q("Wybrana firma niezgodna z podświetloną"));
    EXPECT_EQ(ListaFirm::odmowaZmiany(4, 3)->linia2, q("Modyfikacja danych niemożliwa"));
}

TEST(ListaFirmRegula, BackupOfferedWhenTheLastOneIsOldEnough)
{
    const QDate dzis(2024, 3, 10);
    struct Przypadek
    {
        int L, nowa;
        bool robic;
        const char *data;
        bool oferta;
        const char *opis;
    };
    // With a 7-day interval, 3 March to 10 March is exactly 7 days and is offered, 4 March gives 6
    // and is not. The last three rows carry a very old date, so only the switch, the missing firm
    // or the unchanged firm can be what stops the offer.
    const Przypadek przypadki[] = {
        {5, 6, true, "20240303", true, "exactly 7 days"},
        {5, 6, true, "20240304", false, "6 days"},
        {5, 6, true, "2024-03-03", true, "only digits count"},
        {5, 6, true, "20000101", true, "never backed up"},
        {5, 6, false, "20000101", false, "reminders off"},
        {0, 6, true, "20000101", false, "no firm was open"},
        {5, 5, true, "20000101", false, "the open firm chosen again"},
    };
    for (const Przypadek &p : przypadki)
        EXPECT_EQ(ListaFirm::ofertaKopii(p.L, p.nowa, p.robic, 7, q(p.data), dzis), p.oferta) << p.opis;
    // The trailing space of the name must not end up inside the quotation marks.
    EXPECT_EQ(ListaFirm::pytanieKopii(q("Piekarnia ")), q("Wykonać kopię bazy danych firmy \"Piekarnia\"?"));
}

TEST_F(ListaFirmTest, ListShowsRowsNeverMarkedAndHidesDeletedOnes)
{
    conn.execute("INSERT INTO firmy_qx (id, nazwa, ukryta, skasowana) VALUES (1, 'Aktywna', 'N', 'N')");
    // The NULL matters here: in SQL a comparison with NULL is not true, so a plain test for "not
    // T" would drop this row from the list.
    conn.execute("INSERT INTO firmy_qx (id, nazwa, ukryta, skasowana) VALUES (2, 'Stara', 'T', NULL)");
    conn.execute("INSERT INTO firmy_qx (id, nazwa, ukryta, skasowana) VALUES (3, 'Usunięta', 'N', 'T')");
    QString blad;
    const std::vector<firmy::WierszFirmy> w = lista.wiersze(&blad);
    ASSERT_TRUE(blad.isEmpty()) << blad.toStdString();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].aktywna, q("Tak"));
    EXPECT_EQ(w[1].id, 2);
    EXPECT_EQ(w[1].aktywna, q("Nie"));
    EXPECT_FALSE(lista.testBlokady(2)) << "a firm never marked can be chosen";
    // The deleted row still exists in the table, yet the lock test reports it as a changed list
    // instead of as free.
    EXPECT_EQ(lista.testBlokady(3)->linia1, q("Lista firm uległa zmianie"));
}

TEST_F(ListaFirmTest, LockTestUsesTheServersClock)
{
    // The marks are computed by the server, so a difference between its clock and the test
    // machine's cannot change the result. Ages of 5 and 60 seconds lie well on either side of the
    // limit, which leaves room for a slow run.
    conn.execute("INSERT INTO firmy_qx (id, nazwa, ukryta, skasowana, komp, operator, zywy) "
                 "VALUES (1, 'Cudza', 'N', 'N', 2, 'JAN', DATEADD(-5 SECOND TO CURRENT_TIMESTAMP))");
    conn.execute("INSERT INTO firmy_qx (id, nazwa, ukryta, skasowana, komp, operator, zywy) "
                 "VALUES (2, 'Dawna', 'N', 'N', 2, 'JAN', DATEADD(-60 SECOND TO CURRENT_TIMESTAMP))");
    // This mark is as fresh as it can be, but it belongs to station 1, the one the test runs as,
    // so it does not lock.
    conn.execute("INSERT INTO firmy_qx (id, nazwa, ukryta, skasowana, komp, operator, zywy) "
                 "VALUES (3, 'Moja', 'N', 'N', 1, 'ADM', CURRENT_TIMESTAMP)");
    const std::optional<KomunikatListy> k = lista.testBlokady(1);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->tytul, q("Komunikat"));
    EXPECT_EQ(k->linia1, q("Firma jest aktualnie zablokowana"));
    EXPECT_EQ(k->linia2, q("przez użytk. JAN na komp. nr 2"));
    EXPECT_FALSE(lista.testBlokady(2));
    EXPECT_FALSE(lista.testBlokady(3));
}

// Adding creates the row and the empty file; the first opening makes every
// table of a firm database.
TEST_F(ListaFirmTest, NewFirmGetsItsDatabaseWithEveryTable)
{
    const refekt r = lista.dodaj(q("Nowa Sp. z o.o."), q("1234563218"));
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    const QString plik = Tdm::sciezka_bazy_firmy(dane_bazy.baza, r.id);
    EXPECT_TRUE(QFile::exists(plik));
    const vdb::QueryResult w = conn.query("SELECT zywy, komp, operator, numer FROM firmy_qx WHERE id=:x",
                                          vdb::Params{{"x", r.id}});
    ASSERT_EQ(w.size(), 1u);
    // Both NULL and a zero date count as never used; a current time here would make the new firm
    // look occupied to other stations.
    EXPECT_TRUE(w.at(0, "zywy").isNull() || w.at(0, "zywy").toTimestamp().isDayZero());
    EXPECT_TRUE(w.at(0, "numer").isNull());
    EXPECT_FALSE(lista.testBlokady(r.id)) << "free at once";

    lista.ustawFirme(r.id, 0);
    const std::optional<KomunikatListy> blad = lista.otworz();
    ASSERT_FALSE(blad) << blad->linia2.toStdString();
    EXPECT_EQ(widok.panel.caption, u'[' + QString::number(r.id) + q("] Nowa Sp. z o.o."));
    const char *tabele[] = {"FIRMA", "JPK", "KONTRAHENCI", "KPR", "KSIEGI", "KSIEGI_NB", "REJ", "RYCZ",
                            "STAWKI_RYCZ_AKT", "PIT5", "PIT_RYCZ", "SR_TRW", "VAT_27_L", "VAT_27_T", "VAT_UE_L",
                            "VAT_UE_T", "VAT7", "VAT_ZD", "WSPOLNICY", "WSP_PIT", "WYPOSAZ", "FV_TRESC",
                            "FV_ZAWARTOSC", "FV_LISTA", "ZDROW", "ZDROW2"};
    // Firebird stores unquoted table names in upper case in rdb$relations, and the comparison is
    // case-sensitive, so the names are listed that way.
    for (const char *t : tabele)
        EXPECT_FALSE(dm.FBCONNf->query("SELECT 1 FROM rdb$relations WHERE rdb$relation_name=:x",
                                       vdb::Params{{"x", t}})
                         .empty())
            << t;
}

TEST_F(ListaFirmTest, ChangeShowsTheNewNameAndDeleteKeepsTheFile)
{
    const int id = lista.dodaj(q("Przed"), q("")).id;
    // The second firm shows that the deletion removes one row and leaves the other in the list.
    const int inna = lista.dodaj(q("Inna"), q("")).id;
    lista.ustawFirme(id, 0);
    ASSERT_FALSE(lista.otworz());

    // The last argument is the active flag: false is stored as 'T' in ukryta, the opposite sense.
    // The changed firm is the open one, so the panel and the data held in memory must follow the
    // table.
    ASSERT_TRUE(lista.zmien(id, q("Po zmianie"), q("5260250274"), false).ok);
    EXPECT_EQ(widok.panel.caption, u'[' + QString::number(id) + q("] Po zmianie"));
    EXPECT_EQ(dm.firma.dane_listy.nip, q("5260250274"));
    const vdb::Value ukryta = conn.queryValue("SELECT ukryta FROM firmy_qx WHERE id=:x", vdb::Params{{"x", id}});
    EXPECT_EQ(ukryta.toTrimmed(), "T");

    // Deleting the open firm must also close it: the id returns to 0, the connection is dropped
    // and the panel goes back to its empty caption.
    lista.usun(id);
    EXPECT_EQ(dm.firma.id, 0);
    EXPECT_EQ(dm.FBCONNf, nullptr) << "no screen writes into a deleted firm";
    EXPECT_EQ(widok.panel.caption, q("<Firma>"));
    EXPECT_FALSE(widok.notatka);
    EXPECT_EQ(idListy(), std::vector<int>{inna});
    EXPECT_TRUE(QFile::exists(Tdm::sciezka_bazy_firmy(dane_bazy.baza, id)));
}

TEST_F(ListaFirmTest, FirmThatCannotBeOpenedLeavesNoneOpen)
{
    const int id = lista.dodaj(q("Bez pliku"), q("")).id;
    // Removing the file while the row stays makes the lock test irrelevant and the connection
    // itself the step that fails.
    ASSERT_TRUE(QFile::remove(Tdm::sciezka_bazy_firmy(dane_bazy.baza, id)));
    lista.ustawFirme(id, 0);
    const std::optional<KomunikatListy> k = lista.otworz();
    ASSERT_TRUE(k);
    EXPECT_EQ(k->tytul, q("BŁĄD"));
    EXPECT_EQ(k->linia1, q("Podłączenie do bazy firmy napotkało problem"));
    // Only the start is compared, since the rest of the line depends on the particular failure.
    EXPECT_TRUE(k->linia2.startsWith(q("Nie można podłączyć bazy firmy "))) << k->linia2.toStdString();
    // The id chosen by ustawFirme must not survive the failed opening, or the program would show a
    // firm with no database behind it.
    EXPECT_EQ(dm.firma.id, 0);
    EXPECT_EQ(widok.panel.caption, q("<Firma>"));
}
