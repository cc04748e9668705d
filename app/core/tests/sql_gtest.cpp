#include "tdm.h"

#include <vimo/db/testing/dbtest.h>

#include <QByteArray>
#include <QStringList>
#include "teksty_testowe.h"

using namespace vimo;
namespace vdb = vimo::db;

namespace {

struct Box
{
    QString tytul, linia1, linia2;
    TColor panel = 0;
};

// Keeps what Tdm would show, in the order of the calls, so boxy[0] is the first box. Nothing
// empties the lists by itself; a test that counts several runs has to clear them in between.
struct OknaSql : Okna
{
    std::vector<Box> boxy;
    QStringList komunikaty;
    // Answers with the default at once, so no test waits for a user.
    int pytanie(const QString &, const QString &, bool, int domyslny, Ikona) override { return domyslny; }
    void pokaz_info(QObject *, const QString &tytul, const QString &l1, const QString &l2, TColor panel,
                    TColor) override
    {
        boxy.push_back({tytul, l1, l2, panel});
    }
    void qq(const QString &tekst) override { komunikaty << tekst; }
};

// A table of the program's kind: ID from its generator by the before-insert trigger.
void tabela(vdb::Connection &c, const std::string &nazwa, const std::string &kolumny)
{
    c.execute("CREATE TABLE " + nazwa + " (id BIGINT NOT NULL PRIMARY KEY, " + kolumny + ")");
    c.execute("CREATE GENERATOR " + nazwa + "_id_gen");
    // An id of 0 counts as missing, just like NULL. An insert may therefore write 0 for an omitted
    // id and still get a generated one, while a positive id is kept.
    c.execute("CREATE TRIGGER bi_" + nazwa + "_id FOR " + nazwa + " ACTIVE BEFORE INSERT POSITION 0 AS BEGIN"
              " IF ((NEW.id IS NULL) OR (NEW.id<=0)) THEN  NEW.id = GEN_ID(" + nazwa + "_id_gen, 1); END");
}

class TdmSqlTest : public vdb::testing::DatabaseTest
{
protected:
    void SetUp() override
    {
        // opisy exists only in the main database and kpr only in the firm's, so a write sent to
        // the wrong one fails on an unknown table.
        tabela(conn, "opisy", "opis VARCHAR(60)");
        tabela(firma, "kpr", "opis VARCHAR(100), kwota DECIMAL(12,2), data_dok DATE, kiedy TIMESTAMP,"
                             " ilosc INTEGER, kurs DOUBLE PRECISION, uwagi BLOB SUB_TYPE TEXT, znacznik CHAR(1),"
                             " tresc BLOB SUB_TYPE 0");
        // dane_bazy lives outside the fixture and one test points it at a missing file, so it is
        // rebuilt for each test. The spare connection takes its login and path from here, not from
        // conn or firma.
        dane_bazy = rdanebazy{};
        dane_bazy.baza = QString::fromStdString(db.path());
        dane_bazy.bazafirmy = QString::fromStdString(firmaDb.path());
        dane_bazy.user = q("SYSDBA");
        dm.FBCONNm = &conn;
        dm.FBCONNf = &firma;
        dm.ustawOkna(&okna);
    }

    void TearDown() override
    {
        // The pointer is empty until a call has needed the spare connection. It is closed here,
        // while both temporary databases still exist.
        if (dm.FB_conn_4IU)
            dm.FB_conn_4IU->close();
    }

    int64_t ile(vdb::Connection &c, const std::string &tabela)
    {
        return c.queryValue("SELECT COUNT(*) FROM " + tabela).toInt64();
    }

    // The order of these members matters. firma is created from firmaDb, and destruction runs
    // backwards: dm goes first, then the window double and the connection it points to, and the
    // database last.
    vdb::testing::TempDatabase firmaDb;
    vdb::Connection firma = firmaDb.connect();
    OknaSql okna;
    Tdm dm;
};

} // namespace

TEST(TdmSqlLiteralTest, OnlyWholeLiteralsAreAccepted)
{
    struct Case { const char *value; bool ok; const char *why; };
    // The whole value has to be one literal, not merely start with one: "'x'); DELETE FROM kpr;
    // --" begins with a correct literal and is refused for the rest. Expressions such as
    // CURRENT_DATE are refused too, although the database would accept them as a value.
    const Case cases[] = {
        {"'abc'", true, "sts"},
        {"'O''Brien'", true, "a quote doubled by sts"},
        {"''", true, "empty text"},
        {"'1910-07-15'", true, "dts"},
        {"NULL", true, "dts of an empty date"},
        {"null", true, "any case"},
        {"1234.56", true, "cts"},
        {"-0.01", true, "negative amount"},
        {"17", true, "plain number"},
        {"1.5E-7", true, "fts of a small number"},
        {"'x'); DELETE FROM kpr; --", false, "a statement after the literal"},
        {"'O'Brien'", false, "an inner quote not doubled"},
        {"'open", false, "no closing quote"},
        {"1; DELETE FROM kpr", false, "a statement after a number"},
        {"1 OR 1=1", false, "a condition"},
        {"CURRENT_DATE", false, "an expression"},
        {"(SELECT 1 FROM RDB$DATABASE)", false, "a query"},
        {"", false, "nothing"},
        {"1e", false, "an exponent without digits"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Tdm::jestLiteralem(q(c.value)), c.ok) << c.value;
    }
}

TEST(TdmSqlLiteralTest, AaddTrimsNameAndValue)
{
    asql w;
    // Only the blanks around the value go. The one inside the quotes belongs to the text, so "  'x
    // '  " becomes "'x '".
    Tdm::aadd(w, q("  opis "), q("  'x '  "));
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].first, q("opis"));
    EXPECT_EQ(w[0].second, q("'x '"));
    aostring l;
    Tdm::aadd(l, q(" a "));
    EXPECT_EQ(l, aostring{q("a")});
}

TEST_F(TdmSqlTest, InsertFillsOmittedColumnsWithNeutralValues)
{
    asql w;
    Tdm::aadd(w, q("opis"), Tdm::sts(q("Sprzedaż")));
    const refekt r = dm.insert(q("F"), q("kpr"), w);
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    EXPECT_EQ(r.text, q("OK"));
    const vdb::QueryResult row = firma.query("SELECT * FROM kpr");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row.at(0, "id").toInt64(), 1); // 0 went in, the trigger gave the generator's value
    EXPECT_EQ(row.at(0, "opis").toString(), "Sprzedaż");
    EXPECT_EQ(row.at(0, "kwota").toMoney(), Money());
    // Tells a stored 0.00 from a NULL: an omitted amount is written as a real zero.
    EXPECT_FALSE(row.at(0, "kwota").isNull());
    EXPECT_EQ(row.at(0, "ilosc").toInt64(), 0);
    EXPECT_DOUBLE_EQ(row.at(0, "kurs").toDouble(), 0.0);
    EXPECT_EQ(row.at(0, "znacznik").toString(), " ");
    EXPECT_TRUE(row.at(0, "data_dok").isNull());
    // The neutral value depends on the column's type. A timestamp gets midnight of 1 January 2000,
    // a date and a text BLOB stay NULL, numbers become 0 and a CHAR(1) a blank.
    EXPECT_EQ(row.at(0, "kiedy").toTimestamp(), (vdb::Timestamp{{2000, 1, 1}, {}}));
    EXPECT_TRUE(row.at(0, "uwagi").isNull());
    EXPECT_TRUE(okna.boxy.empty());
}

TEST_F(TdmSqlTest, InsertKeepsAGivenId)
{
    asql w;
    // The name is in capitals here and in small letters elsewhere, and both find the column. As 77
    // is above 0, the trigger leaves it alone.
    Tdm::aadd(w, q("ID"), q("77"));
    ASSERT_TRUE(dm.insert(q("F"), q("kpr"), w).ok);
    EXPECT_EQ(firma.queryValue("SELECT id FROM kpr").toInt64(), 77);
}

TEST_F(TdmSqlTest, ValuesOfTheQuotingRoutinesArriveExactly)
{
    // sts doubles the inner quote, so the whole text, with its bracket, semicolon and comment
    // sign, stays inside one literal and is stored as plain data.
    const QString hostile = q("O'Brien'); DELETE FROM kpr; -- żółć");
    asql w;
    Tdm::aadd(w, q("opis"), Tdm::sts(hostile));
    // 9999999999.99 uses all twelve digits of the column, so a detour through a less exact number
    // would show in the text compared below.
    Tdm::aadd(w, q("kwota"), Tdm::cts(*Money::fromScaled(999999999999, 2)));
    Tdm::aadd(w, q("data_dok"), Tdm::dts(TDate::fromYmd(2024, 2, 29)));
    Tdm::aadd(w, q("kiedy"), q("'2024-05-17 13:45:30'"));
    Tdm::aadd(w, q("ilosc"), q("-3"));
    Tdm::aadd(w, q("kurs"), Tdm::fts(4.5678L));
    Tdm::aadd(w, q("uwagi"), Tdm::sts(q("długi\r\ntekst")));
    const refekt r = dm.insert(q("F"), q("kpr"), w);
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    const vdb::QueryResult row = firma.query("SELECT * FROM kpr");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(QString::fromStdString(row.at(0, "opis").toString()), hostile);
    EXPECT_EQ(row.at(0, "kwota").toString(), "9999999999.99");
    EXPECT_EQ(row.at(0, "data_dok").toDate(), (vdb::Date{2024, 2, 29}));
    EXPECT_EQ(row.at(0, "kiedy").toTimestamp(), (vdb::Timestamp{{2024, 5, 17}, {13, 45, 30, 0}}));
    EXPECT_EQ(row.at(0, "ilosc").toInt64(), -3);
    EXPECT_DOUBLE_EQ(row.at(0, "kurs").toDouble(), 4.5678);
    EXPECT_EQ(row.at(0, "uwagi").toString(), "długi\r\ntekst");
}

TEST_F(TdmSqlTest, TextThatIsNoLiteralNeverReachesTheDatabase)
{
    firma.execute("INSERT INTO kpr (id, opis) VALUES (5, 'stary')");
    // Each value is either a literal followed by more SQL or an expression. If one were run, it
    // would change the count or the text of row 5, which the end of the test checks.
    const char *hostile[] = {
        "'x'); DELETE FROM kpr; --",
        "1; DELETE FROM kpr",
        "(SELECT COUNT(*) FROM kpr)",
        "'a' || (SELECT opis FROM kpr)",
    };
    for (const char *h : hostile) {
        SCOPED_TRACE(h);
        asql w;
        // Goes around aadd and the quoting routines, so the check has to sit in insert and update
        // themselves.
        w.emplace_back(q("opis"), q(h)); // not built by sts
        const refekt ins = dm.insert(q("F"), q("kpr"), w);
        EXPECT_FALSE(ins.ok);
        EXPECT_EQ(ins.text, q("Błąd przy dopisywaniu do tabeli kpr. (Wartość pola OPIS nie jest literałem SQL)"));
        const refekt upd = dm.update(5, q("F"), q("kpr"), w);
        EXPECT_FALSE(upd.ok);
        EXPECT_EQ(upd.text, q("Błąd przy aktualizacji tabeli kpr. (Wartość pola OPIS nie jest literałem SQL)"));
    }
    EXPECT_EQ(ile(firma, "kpr"), 1);
    EXPECT_EQ(firma.queryValue("SELECT opis FROM kpr WHERE id = 5").toString(), "stary");
}

TEST_F(TdmSqlTest, NamesMustBePlainIdentifiers)
{
    asql w;
    Tdm::aadd(w, q("opis) VALUES ('x'); --"), q("'x'"));
    EXPECT_FALSE(dm.insert(q("F"), q("kpr"), w).ok);
    asql dobre;
    Tdm::aadd(dobre, q("opis"), q("'x'"));
    // The column list is a good one here, so the refusal can only come from the table's name.
    const refekt r = dm.insert(q("F"), q("kpr (opis) VALUES ('y'); --"), dobre);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.text.indexOf(q("Niedozwolona nazwa tabeli")), -1);
    EXPECT_EQ(ile(firma, "kpr"), 0);
}

TEST_F(TdmSqlTest, ColumnTheTableLacksShowsTheServiceBoxAndWritesNothing)
{
    asql w;
    Tdm::aadd(w, q("opis"), q("'x'"));
    Tdm::aadd(w, q("nie_ma"), q("1"));
    Tdm::aadd(w, q("Tez_Nie"), q("'y'"));
    // All missing columns are gathered before the insert gives up: one result text lists both, in
    // capitals, while each gets its own box. The valid opis is not written either.
    const refekt r = dm.insert(q("F"), q("kpr"), w);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, q("Błąd przy dopisywaniu do tabeli kpr. (Brak pola NIE_MA, TEZ_NIE w tabeli kpr)"));
    ASSERT_EQ(okna.boxy.size(), 2u); // one per missing column
    EXPECT_EQ(okna.boxy[0].tytul, q("UWAGA SERVISOWA"));
    EXPECT_EQ(okna.boxy[0].linia1, q("Brak pola NIE_MA"));
    EXPECT_EQ(okna.boxy[0].linia2, q("w tabeli kpr"));
    EXPECT_EQ(okna.boxy[0].panel, TColor{0x800080});
    EXPECT_EQ(okna.boxy[1].linia1, q("Brak pola TEZ_NIE"));
    EXPECT_EQ(ile(firma, "kpr"), 0);
}

TEST_F(TdmSqlTest, InsertIntoAMissingTableGivesTheDatabasesError)
{
    asql w;
    Tdm::aadd(w, q("opis"), q("'x'"));
    const refekt r = dm.insert(q("F"), q("brak_tabeli"), w);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.text.startsWith(q("Błąd przy dopisywaniu do tabeli brak_tabeli. ("))) << r.text.toStdString();
    EXPECT_NE(r.text.indexOf(q("Table unknown")), -1) << r.text.toStdString();
    // A missing table is reported only in the result. It is not treated as a table that lacks the
    // column, which would have shown a box.
    EXPECT_TRUE(okna.boxy.empty());
}

TEST_F(TdmSqlTest, APreparedInsertWritesWhatTheInsertWritesInALaterTransaction)
{
    // Prepared in a read-only transaction that has ended, executed in
    // another: the same rows, texts and service boxes as the insert.
    const struct
    {
        const char *tabela;
        std::vector<std::pair<const char *, const char *>> kolumny;
        const char *tekst; // the result's text, or its start
        size_t boxy;
    } przypadki[] = {
        {"kpr", {{"opis", "'Sprzedaż'"}, {"kwota", "12.50"}}, "OK", 0},
        {"kpr", {{"ID", "77"}, {"opis", "'x'"}}, "OK", 0},
        {"kpr", {{"opis", "'x'"}, {"nie_ma", "1"}},
         "Błąd przy dopisywaniu do tabeli kpr. (Brak pola NIE_MA w tabeli kpr)", 1},
        {"brak_tabeli", {{"opis", "'x'"}}, "Błąd przy dopisywaniu do tabeli brak_tabeli. (", 0},
    };
    // Each case runs twice, first with the plain insert, whose rows and boxes serve as the
    // reference, then with the prepared one. kpr and boxy are emptied before each run so that the
    // two can be compared.
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.tabela + std::string(" ") + p.kolumny.back().first);
        asql w;
        for (const auto &[k, v] : p.kolumny)
            Tdm::aadd(w, q(k), q(v));
        Tdm::PrzygotowanyInsert przygotowany;
        {
            vdb::TransactionOptions o;
            o.readOnly = true;
            vdb::Transaction r(firma, o);
            // Preparing succeeds even for brak_tabeli. The error about a missing table or column
            // comes only when the insert is carried out, with the same text as the plain insert
            // gives.
            ASSERT_TRUE(Tdm::przygotuj_insert(r, q(p.tabela), przygotowany).ok);
            r.commit();
        }
        firma.execute("DELETE FROM kpr");
        okna.boxy.clear();
        {
            vdb::Transaction t(firma);
            const refekt r = dm.insert(t, q(p.tabela), w);
            EXPECT_TRUE(r.text.startsWith(q(p.tekst))) << r.text.toStdString();
            t.commit();
        }
        const vdb::QueryResult wzor = firma.query("SELECT * FROM kpr");
        const size_t boxyWzoru = okna.boxy.size();
        firma.execute("DELETE FROM kpr");
        okna.boxy.clear();
        {
            vdb::Transaction t(firma);
            const refekt r = dm.insert(t, przygotowany, w, vdb::Params());
            EXPECT_TRUE(r.text.startsWith(q(p.tekst))) << r.text.toStdString();
            t.commit();
        }
        const vdb::QueryResult wynik = firma.query("SELECT * FROM kpr");
        EXPECT_EQ(okna.boxy.size(), p.boxy);
        EXPECT_EQ(boxyWzoru, p.boxy);
        ASSERT_EQ(wynik.size(), wzor.size());
        // ID is left out of the comparison because the generator has moved on between the two
        // runs, so equal rows carry different ids.
        for (size_t i = 0; i < wynik.size(); ++i)
            for (size_t c = 0; c < wynik.columns.size(); ++c)
                if (wynik.columns[c].name != "ID") {
                    EXPECT_EQ(wynik.rows[i][c].toString(), wzor.rows[i][c].toString()) << wynik.columns[c].name;
                }
    }
    // One preparation serves every row of a posting, each with its own values.
    Tdm::PrzygotowanyInsert przygotowany;
    // The count of two rows at the end relies on kpr being empty here. It is, because the last
    // case above writes to brak_tabeli after kpr was cleared.
    vdb::Transaction t(firma);
    ASSERT_TRUE(Tdm::przygotuj_insert(t, q("kpr"), przygotowany).ok);
    for (const char *opis : {"'a'", "'b'"}) {
        asql w;
        Tdm::aadd(w, q("opis"), q(opis));
        // opis comes as a literal in w, while kwota is bound as a parameter. Both rows get 3.00,
        // which makes the sum of 6.00 checked at the end.
        ASSERT_TRUE(dm.insert(t, przygotowany, w, vdb::Params{{"kwota", Money::fromUnits(3)}}).ok);
    }
    // The table's name is checked while preparing, unlike its existence, so a name carrying SQL
    // never gets as far as an insert.
    EXPECT_TRUE(Tdm::przygotuj_insert(t, q("kpr (opis) VALUES ('y'); --"), przygotowany)
                    .text.contains(q("Niedozwolona nazwa tabeli")));
    t.commit();
    EXPECT_EQ(firma.query("SELECT opis, kwota FROM kpr ORDER BY opis").rows.size(), 2u);
    EXPECT_EQ(firma.queryValue("SELECT SUM(kwota) FROM kpr").toMoney(), Money::fromUnits(6));
}

TEST_F(TdmSqlTest, SelectorMMeansTheMainDatabaseAnythingElseTheFirm)
{
    struct Case { const char *baza; bool glowna; };
    // Two selectors lead to opisy and three to kpr, which are the counts at the end. An empty or
    // unknown selector is no error and means the firm.
    const Case cases[] = {{"M", true}, {"m", true}, {"F", false}, {"", false}, {"x", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.baza);
        asql w;
        Tdm::aadd(w, q("opis"), q("'x'"));
        const refekt r = dm.insert(q(c.baza), c.glowna ? q("opisy") : q("kpr"), w);
        EXPECT_TRUE(r.ok) << r.text.toStdString();
    }
    EXPECT_EQ(ile(conn, "opisy"), 2);
    EXPECT_EQ(ile(firma, "kpr"), 3);
}

TEST_F(TdmSqlTest, WritesRunInTheCallersTransaction)
{
    asql w;
    Tdm::aadd(w, q("opis"), q("'x'"));
    // The selector form joins the transaction already open on firma. If insert or update committed
    // on its own, the rollback would leave a row behind.
    firma.startTransaction();
    ASSERT_TRUE(dm.insert(q("F"), q("kpr"), w).ok);
    ASSERT_TRUE(dm.update(1, q("F"), q("kpr"), w).ok);
    firma.rollback();
    EXPECT_EQ(ile(firma, "kpr"), 0);

    vdb::Transaction t(firma);
    ASSERT_TRUE(dm.insert(t, q("kpr"), w).ok);
    // The id is 2 because generators stand outside transactions: the rolled-back insert above used
    // up 1 for good.
    ASSERT_TRUE(dm.update(t, 2, q("kpr"), {{q("kwota"), q("1.50")}}).ok);
    t.commit();
    EXPECT_EQ(firma.queryValue("SELECT kwota FROM kpr").toMoney(), *Money::fromScaled(150, 2));
}

TEST_F(TdmSqlTest, SpareConnectionIsKeptWhileTheLoginStaysTheSame)
{
    asql w;
    Tdm::aadd(w, q("opis"), q("'x'"));
    ASSERT_TRUE(dm.insert(q("F"), q("kpr"), w).ok);
    // The first insert opens the spare connection, and it stays open after the call for the next
    // one.
    ASSERT_TRUE(dm.FB_conn_4IU && dm.FB_conn_4IU->isOpen());
    EXPECT_EQ(dm.FB_conn_4IU->params().serverCharSet, "NONE");
    EXPECT_EQ(dm.FB_conn_4IU->params().database, firmaDb.path());
    // Kept only to compare addresses: a second insert into the same database must reuse the object
    // and not log in again.
    const vdb::Connection *pierwsze = dm.FB_conn_4IU.get();
    ASSERT_TRUE(dm.insert(q("F"), q("kpr"), w).ok);
    EXPECT_EQ(dm.FB_conn_4IU.get(), pierwsze);
    ASSERT_TRUE(dm.insert(q("M"), q("opisy"), w).ok);
    // The selector M needs another database path, so the spare connection is now on the main
    // database.
    EXPECT_EQ(dm.FB_conn_4IU->params().database, db.path());
}

TEST_F(TdmSqlTest, UnreachableStructureGivesUpAfterTenAttempts)
{
    // Only the path in dane_bazy is wrong; firma itself stays open and usable. The insert still
    // fails, because it reads the table's structure over the spare connection.
    dane_bazy.bazafirmy = QString::fromStdString(firmaDb.filePath("nie_ma.fdb"));
    asql w;
    Tdm::aadd(w, q("opis"), q("'x'"));
    const refekt r = dm.insert(q("F"), q("kpr"), w);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.text.startsWith(q("Brak dostępu do tabeli kpr (10 prób). ["))) << r.text.toStdString();
    EXPECT_EQ(ile(firma, "kpr"), 0);
}

TEST_F(TdmSqlTest, UpdateSetsTheListedColumnsOfOneRow)
{
    firma.execute("INSERT INTO kpr (id, opis, ilosc) VALUES (1, 'a', 1)");
    firma.execute("INSERT INTO kpr (id, opis, ilosc) VALUES (2, 'b', 2)");
    asql w;
    Tdm::aadd(w, q("opis"), Tdm::sts(q("zmieniony")));
    Tdm::aadd(w, q("kwota"), Tdm::cts(*Money::fromScaled(-12345, 2)));
    // An empty date becomes the literal NULL, which update accepts like any other value.
    Tdm::aadd(w, q("data_dok"), Tdm::dts(TDate()));
    const refekt r = dm.update(2, q("F"), q("kpr"), w);
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    const vdb::QueryResult rows = firma.query("SELECT opis, kwota, ilosc, data_dok FROM kpr ORDER BY id");
    EXPECT_EQ(rows.at(0, "opis").toString(), "a");
    EXPECT_EQ(rows.at(1, "opis").toString(), "zmieniony");
    EXPECT_EQ(rows.at(1, "kwota").toMoney(), *Money::fromScaled(-12345, 2));
    // ilosc was not in the list and keeps its 2. Unlike insert, update gives omitted columns no
    // neutral values.
    EXPECT_EQ(rows.at(1, "ilosc").toInt64(), 2);
    EXPECT_TRUE(rows.at(1, "data_dok").isNull());
}

TEST_F(TdmSqlTest, UpdateErrorCarriesTheDatabasesText)
{
    // kpr is empty, so the failure comes from the unknown column and not from a missing row. The
    // text is the database's own, with no service box wording as in insert.
    const refekt r = dm.update(1, q("F"), q("kpr"), {{q("nie_ma"), q("1")}});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.text.startsWith(q("Błąd przy aktualizacji tabeli kpr. ("))) << r.text.toStdString();
    EXPECT_NE(r.text.indexOf(q("NIE_MA")), -1) << r.text.toStdString();
}

TEST_F(TdmSqlTest, EmptyBlobIsStoredAsFourZeroBytes)
{
    firma.execute("INSERT INTO kpr (id) VALUES (1)");
    ASSERT_TRUE(dm.update_blob(1, q("F"), q("kpr"), q("tresc"), QByteArray()).ok);
    // The length is given explicitly, because a string made from a literal of zero bytes would end
    // at the first one.
    EXPECT_EQ(firma.queryValue("SELECT tresc FROM kpr").toBytes().data, std::string(4, '\0'));
    // Starts with an old line in the list, to show that reading an empty text clears it and does
    // not append.
    QStringList linie{q("stare")};
    ASSERT_TRUE(dm.read_blob(1, q("F"), q("kpr"), q("tresc"), linie).ok);
    EXPECT_TRUE(linie.isEmpty()); // the text ends at its first NUL
}

TEST_F(TdmSqlTest, BlobRoundTripsAsUtf8Lines)
{
    firma.execute("INSERT INTO kpr (id) VALUES (1)");
    // Mixes CRLF and LF. Both end a line, the blank line is kept as an empty string, and the final
    // CRLF adds no further line, so five lines come back.
    const QByteArray tresc = q("pierwsza żółć\r\ndruga\nczwarta po pustej\r\n\r\nostatnia\r\n").toUtf8();
    ASSERT_TRUE(dm.update_blob(1, q("F"), q("kpr"), q("tresc"), tresc).ok);
    ASSERT_TRUE(dm.update_blob(1, q("F"), q("kpr"), q("uwagi"), tresc).ok); // a text BLOB too
    for (const char *pole : {"tresc", "uwagi"}) {
        SCOPED_TRACE(pole);
        QStringList linie;
        const refekt r = dm.read_blob(1, q("F"), q("kpr"), q(pole), linie);
        ASSERT_TRUE(r.ok) << r.text.toStdString();
        EXPECT_EQ(linie, (QStringList{q("pierwsza żółć"), q("druga"), q("czwarta po pustej"), QString(),
                                      q("ostatnia")}));
    }
    QStringList brak;
    // A row that does not exist counts as success with no lines. Only an error of the database,
    // such as the unknown column below, makes ok false.
    EXPECT_TRUE(dm.read_blob(99, q("F"), q("kpr"), q("tresc"), brak).ok);
    EXPECT_TRUE(brak.isEmpty());
    const refekt zle = dm.read_blob(1, q("F"), q("kpr"), q("nie_ma"), brak);
    EXPECT_FALSE(zle.ok);
    EXPECT_TRUE(zle.text.startsWith(q("Błąd odczytu z tabeli kpr. ("))) << zle.text.toStdString();
}

TEST_F(TdmSqlTest, VatZdRowsAreReplacedAndReadBack)
{
    tabela(firma, "vat_zd", "id_vat7 INTEGER, dluznik VARCHAR(100), nip VARCHAR(20), dokument VARCHAR(40),"
                            " data DATE, termin DATE, kwota_netto DECIMAL(12,2), kwota_vat DECIMAL(12,2)");
    // Row 50 belongs to declaration 3 and must outlive both updates of declaration 7, while row 51
    // is the old content to be replaced. Their ids are given, so the generator has not moved and
    // the new rows start at 1.
    firma.execute("INSERT INTO vat_zd (id, id_vat7, dluznik) VALUES (50, 3, 'inna deklaracja')");
    firma.execute("INSERT INTO vat_zd (id, id_vat7, dluznik) VALUES (51, 7, 'stary wiersz')");
    std::vector<Tdm::rvat_zd> wiersze(2);
    wiersze[0] = {q("Dłużnik O'Neil"), q("1234563218"), q("FV/1/2024"), TDate::fromYmd(2024, 1, 15),
                  TDate::fromYmd(2024, 2, 14), *Money::fromScaled(10000, 2), *Money::fromScaled(2300, 2)};
    // Tests the edges: an empty nip, zero amounts, an empty termin and a date one day before 2000,
    // which is accepted for writing but reads back as empty.
    wiersze[1] = {q("Drugi"), q(""), q("FV/2"), TDate::fromYmd(1999, 12, 31), TDate(), Money(), Money()};
    const refekt r = dm.upd_vat_zd(7, wiersze);
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    EXPECT_EQ(firma.queryValue("SELECT COUNT(*) FROM vat_zd WHERE id_vat7 = 7").toInt64(), 2);
    EXPECT_EQ(firma.queryValue("SELECT MIN(id) FROM vat_zd WHERE id_vat7 = 7").toInt64(), 1); // from the generator

    std::vector<Tdm::rvat_zd> odczyt;
    dm.sel_vat_zd(7, odczyt);
    ASSERT_EQ(odczyt.size(), 2u);
    EXPECT_EQ(odczyt[0].dluznik, q("Dłużnik O'Neil"));
    EXPECT_EQ(odczyt[0].data, TDate::fromYmd(2024, 1, 15));
    EXPECT_EQ(odczyt[0].kwota_vat, *Money::fromScaled(2300, 2));
    EXPECT_TRUE(odczyt[1].data.isEmpty()); // before 2000: shown empty
    EXPECT_TRUE(odczyt[1].termin.isEmpty());

    ASSERT_TRUE(dm.upd_vat_zd(7, {}).ok); // an empty list only deletes
    EXPECT_EQ(firma.queryValue("SELECT COUNT(*) FROM vat_zd WHERE id_vat7 = 7").toInt64(), 0);
    // Only row 50 of the other declaration is left, so the delete is limited to the given id_vat7.
    EXPECT_EQ(firma.queryValue("SELECT COUNT(*) FROM vat_zd").toInt64(), 1);
    EXPECT_TRUE(okna.komunikaty.isEmpty());
}

TEST_F(TdmSqlTest, VatZdReadFailureIsShown)
{
    std::vector<Tdm::rvat_zd> odczyt;
    // sel_vat_zd hands its error to the user through qq, so the caller sees just an empty list.
    // Exactly one message is expected.
    dm.sel_vat_zd(7, odczyt); // no vat_zd table in this firm database
    EXPECT_TRUE(odczyt.empty());
    ASSERT_EQ(okna.komunikaty.size(), 1);
    EXPECT_NE(okna.komunikaty.front().indexOf(q("VAT_ZD")), -1) << okna.komunikaty.front().toStdString();
}

TEST_F(TdmSqlTest, InvoicesOfTheWorkMonthAreFound)
{
    // Without the table the answer is a plain false, not an exception, whatever month okres holds.
    EXPECT_FALSE(dm.sa_faktury()); // no fv_lista at all
    tabela(firma, "fv_lista", "data_fv DATE, skasowany CHAR(1)");
    firma.execute("INSERT INTO fv_lista (id, data_fv, skasowany) VALUES (1, '2024-05-10', 'T')");
    firma.execute("INSERT INTO fv_lista (id, data_fv, skasowany) VALUES (2, '2024-06-10', 'N')");
    // okres is shared state that sa_faktury reads for its month, so it has to be set before each
    // call that depends on it.
    okres = {2024, 5};
    EXPECT_FALSE(dm.sa_faktury()); // May holds only a deleted one
    okres = {2024, 6};
    // June has invoice 2 with skasowany 'N', which counts; the 'T' of invoice 1 made May come out
    // empty.
    EXPECT_TRUE(dm.sa_faktury());
}
