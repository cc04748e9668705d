/*
 * Runs TDBX_dataset against a real database in which each test starts from a table t of three
 * rows. A command is set and opened into the client rows in cds, edits gather there in a change
 * log, and apply_updates writes them back, returning the number of failed rows. Results are
 * checked twice where it matters: in the dataset, and in the database through a separate query.
 * Opening reports 0 for success, -1 for a lock and -2 for other errors, with the text in
 * errormessage. The log file and the diagnostic switch depend on environment variables, so the
 * fixture sets both before a dataset is made.
 */
#include "tdbx_dataset.h"

#include <vimo/db/testing/dbtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

using vimo::dane::TDBX_dataset;
using vimo::dane::TDataSetState;
using vimo::dane::TReconcileAction;
using vimo::dane::getGeneratorValue;

using namespace vimo;
using namespace vimo::dane;
using vimo::db::testing::DatabaseTest;

namespace {

using Zegar = std::chrono::steady_clock;

// Measured on the steady clock, so a change of the system time during a test cannot distort the
// waits.
double sekundyOd(Zegar::time_point start)
{
    return std::chrono::duration<double>(Zegar::now() - start).count();
}

// A file that cannot be opened and an empty one both give an empty array, so tests that care about
// the difference ask QFile::exists as well.
QByteArray czytajPlik(const QString &sciezka)
{
    QFile f(sciezka);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TdbxTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Sends tdbx_error.log into this test's own directory. Without it the checks that no log
        // exists could meet entries from elsewhere.
        qputenv("VIMO_HOME", home.path().toUtf8());
        // The environment belongs to the whole process, so a diagnostic mode left on by an earlier
        // test would make open errors appear in the log here too.
        qunsetenv("VIMO_DIAGNOSTYKA");
        conn.execute("CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY, a VARCHAR(40), b VARCHAR(20), "
                     "kwota DECIMAL(12,2))");
        conn.execute("INSERT INTO t VALUES (1, 'jeden', 'x', 10.25)");
        conn.execute("INSERT INTO t VALUES (2, 'dwa', 'y', 0.5)");
        conn.execute("INSERT INTO t VALUES (3, 'trzy', 'z', -1.10)");
    }

    QString logu() const { return home.filePath(QStringLiteral("tdbx_error.log")); }

    // Returns an opened dataset with the given conflict rule. The check is an EXPECT because a
    // fatal ASSERT cannot be used in a function that returns a value; after a failed open the
    // caller therefore still gets the dataset and goes on.
    std::unique_ptr<TDBX_dataset> otworz(const QString &sql, TReconcileAction akcja = TReconcileAction::raMerge)
    {
        auto ds = TDBX_dataset::create(&conn, QString(), akcja);
        ds->setCommmandText(sql);
        EXPECT_EQ(ds->open(), 0) << ds->errormessage.toStdString();
        return ds;
    }

    // Removed with its contents when the fixture object is destroyed, and gtest builds a new
    // fixture for each test, so no log carries over.
    QTemporaryDir home;
};

} // namespace

TEST_F(TdbxTest, ConstructorOpensOnlyACommandWithoutParameters)
{
    auto bez = TDBX_dataset::create(&conn, QStringLiteral("select * from t order by id"), TReconcileAction::raMerge);
    EXPECT_TRUE(bez->cds.active());
    EXPECT_EQ(bez->cds.recordCount(), 3);
    EXPECT_TRUE(bez->TableName().isEmpty()); // not derived from a constructor's command
    // The key flag comes from the table's primary key. The field is asked for as ID because the
    // database folds unquoted names to upper case.
    EXPECT_TRUE(bez->cds.fieldByName("ID").def().inKey);
    EXPECT_FALSE(bez->cds.fieldByName("A").def().inKey);

    // A command with a parameter stays closed after creation, since there is no value to run it
    // with; the caller sets :id and opens it. The parameter is found as "ID" although the command
    // spells it in lower case.
    auto z = TDBX_dataset::create(&conn, QStringLiteral("select * from t where id = :id"), TReconcileAction::raMerge);
    EXPECT_FALSE(z->cds.active());
    z->parambyname("ID").setValue(2);
    EXPECT_EQ(z->open(), 0);
    EXPECT_EQ(z->fieldbyname("A").asString(), "dwa");
    EXPECT_THROW(z->parambyname("brak"), dane::DataSetError);

    auto zamek = TDBX_dataset::createWithLock(&conn, QStringLiteral("select * from t"), TReconcileAction::raMerge);
    // The command reads back as it was given, without a lock clause, unlike the text that setTable
    // builds in lock mode.
    EXPECT_EQ(zamek->commmandText(), "select * from t");
    EXPECT_TRUE(zamek->cds.active());
}

TEST_F(TdbxTest, TableNameFromTheCommand)
{
    // One command, the table name expected from it in upper case, and the reason shown when the
    // case fails.
    struct Przypadek { const char *sql; const char *tabela; const char *dlaczego; };
    const Przypadek przypadki[] = {
        {"select * from gridfilters where gridname=:g", "GRIDFILTERS", "where clause after the name"},
        {"select * from t1,t2", "T1", "the first of two tables"},
        {"SELECT a FROM   kpr   k", "KPR", "blanks and an alias"},
        {"select 1 as x", "", "no FROM at all"},
        {"select gen_id(g, 1) From rdb$database", "RDB$DATABASE", "FROM in any case"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.dlaczego);
        // A new dataset for each case, so the empty name expected for a command without FROM
        // cannot be confused with one left from the case before.
        auto ds = TDBX_dataset::create(&conn, QString(), TReconcileAction::raMerge);
        ds->setCommmandText(QString::fromUtf8(p.sql));
        EXPECT_EQ(ds->TableName(), QString::fromUtf8(p.tabela));
    }
    auto ds = TDBX_dataset::create(&conn, QString(), TReconcileAction::raMerge);
    ds->setCommmandText(QStringLiteral("select 1 as id from rdb$database where 1 = :id"));
    EXPECT_TRUE(ds->TableName() == "RDB$DATABASE");
    ds->setCommmandText(QStringLiteral("select :id as id"));
    // The previous command had set RDB$DATABASE as the table; this one has no FROM, so the old
    // name must be gone for the result to be -1.
    EXPECT_EQ(ds->setID(5), -1); // no table name
    ds->setCommmandText(QStringLiteral("select * from t"));
    EXPECT_EQ(ds->setID(5), -1); // no parameter "id"
    ds->setCommmandText(QStringLiteral("select * from t where id = :id"));
    EXPECT_EQ(ds->setID(3), 3);
    EXPECT_EQ(ds->errorcode, 0);
    EXPECT_EQ(ds->dataId(), 3);
    // setID returns the id it was given once the query has run, even if no row matched. Whether
    // the row exists is told by dataId, which is -1 for an empty result.
    EXPECT_EQ(ds->setID(99), 99);
    EXPECT_EQ(ds->dataId(), -1); // empty result
}

TEST_F(TdbxTest, SetTableOpensAnEmptyResultForANegativeId)
{
    conn.execute("CREATE TABLE kpr (id INTEGER, opis VARCHAR(10))");
    conn.execute("INSERT INTO kpr VALUES (7, 'siedem')");
    auto ds = TDBX_dataset::create(&conn, QString(), TReconcileAction::raMerge);
    EXPECT_EQ(ds->setTable(QStringLiteral("KPR"), -1, QStringLiteral("id")), 0);
    // The -1 passed in does not reach the query: a negative id is replaced by -999999, which
    // matches no row here, so the caller gets the table's columns and no data.
    EXPECT_EQ(ds->commmandText(), "select * from KPR where id=-999999");
    EXPECT_TRUE(ds->isempty());
    EXPECT_EQ(ds->TableName(), "KPR");
    EXPECT_EQ(ds->setTable(QStringLiteral("KPR"), 7, QStringLiteral("id")), 0);
    EXPECT_EQ(ds->fieldbyname("OPIS").asString(), "siedem");
    // The table name goes into the command as text, and one that carries a second statement ends
    // in -2.
    EXPECT_EQ(ds->setTable(QStringLiteral("KPR; drop table t"), 7, QStringLiteral("id")), -2);

    auto zamek = TDBX_dataset::createWithLock(&conn, QString(), TReconcileAction::raMerge);
    EXPECT_EQ(zamek->setTable(QStringLiteral("KPR"), -1, QStringLiteral("id")), 0);
    EXPECT_EQ(zamek->commmandText(), "select * from KPR where id=-999999 with lock");
    // The second call with the same arguments must build the command afresh; appending to the old
    // text would leave "with lock" in it twice.
    EXPECT_EQ(zamek->setTable(QStringLiteral("KPR"), -1, QStringLiteral("id")), 0);
    EXPECT_EQ(zamek->commmandText().count(QStringLiteral("with lock")), 1);
}

TEST_F(TdbxTest, LockModeRetriesUntilLockTimeThenGivesUp)
{
    // Locks conflict between transactions, so a second attachment plays the other user and keeps
    // row 1 locked.
    db::Connection other = db.connect();
    std::optional<db::Transaction> holder(std::in_place, other, db::TransactionOptions::waitFor());
    holder->query("SELECT id FROM t WHERE id = 1 WITH LOCK");

    auto ds = TDBX_dataset::createWithLock(&conn, QString(), TReconcileAction::raMerge);
    ds->setCommmandText(QStringLiteral("select * from t where id = 1"));
    auto start = Zegar::now();
    // With lockTime untouched the open keeps trying for about a second and then returns -1. The
    // lower bound of 0.95 shows that it did not give up at the first refusal.
    EXPECT_EQ(ds->open(), -1);
    const double czekal = sekundyOd(start);
    EXPECT_GE(czekal, 0.95);
    // It gave up instead of retrying for good; the bound is far past any
    // stall of a busy machine.
    EXPECT_LT(czekal, 20.0);
    EXPECT_EQ(ds->errorcode, -1);
    EXPECT_TRUE(ds->lockError());
    EXPECT_FALSE(ds->errormessage.isEmpty());
    EXPECT_FALSE(QFile::exists(logu())); // open errors are logged in diagnostic mode only

    // Released by its holder within the time: the open gets through. The
    // time is long enough for the holder to let go on a loaded machine.
    ds->lockTime = 60000;
    start = Zegar::now();
    // Lets the row go from another thread, because the main one is busy inside open(). The clock
    // starts before the thread does, so with a release after 300 ms an open that succeeds must
    // have taken at least 0.25 s.
    std::thread zwalniacz([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder->rollback();
    });
    EXPECT_EQ(ds->open(), 0) << ds->errormessage.toStdString();
    // Must come before the attachment is used again below, since until then the thread may still
    // be rolling back on it.
    zwalniacz.join();
    EXPECT_GE(sekundyOd(start), 0.25);
    EXPECT_EQ(ds->fieldbyname("A").asString(), "jeden");
    // The transaction that took the lock stays open after the rows are read; ending it would free
    // the row while the user is still editing.
    ASSERT_NE(ds->lockTransaction(), nullptr);

    // Now this dataset holds the row: the other attachment cannot change it.
    db::Transaction proba(other, db::TransactionOptions::noWait());
    // With noWait the conflict is raised at once. A waiting transaction would hang here, as the
    // lock is released only further down in this same thread.
    EXPECT_THROW(proba.execute("UPDATE t SET a = 'inna' WHERE id = 1"), db::DbError);
    proba.rollback();

    // Applying commits the lock transaction and lets the row go.
    ds->edit();
    ds->fieldbyname("A").setValue("zmieniona");
    ds->post();
    EXPECT_EQ(ds->apply_updates(0), 0) << ds->errormessage.toStdString();
    EXPECT_EQ(ds->lockTransaction(), nullptr);
    EXPECT_EQ(other.queryValue("SELECT a FROM t WHERE id = 1").toString(), "zmieniona");
    db::Transaction po(other, db::TransactionOptions::noWait());
    // One row updated without waiting proves that the lock has gone, not just that the dataset has
    // forgotten its transaction.
    EXPECT_EQ(po.execute("UPDATE t SET a = 'inna' WHERE id = 1"), 1);
    po.commit();
}

TEST_F(TdbxTest, OtherErrorsGiveMinusTwoAndRepeatAtOnceInLockMode)
{
    auto ds = TDBX_dataset::create(&conn, QString(), TReconcileAction::raMerge);
    ds->setCommmandText(QStringLiteral("select * from nie_ma_tabeli"));
    auto start = Zegar::now();
    EXPECT_EQ(ds->open(), -2);
    // Outside lock mode there is no retrying, so the failure comes back immediately.
    EXPECT_LT(sekundyOd(start), 0.5);
    EXPECT_TRUE(ds->errormessage.contains(QStringLiteral("NIE_MA_TABELI"))) << ds->errormessage.toStdString();
    EXPECT_FALSE(ds->lockError());

    // The word in the message is what counts, in any case.
    ds->setCommmandText(QStringLiteral("select * from nolock_here"));
    // This table does not exist either, but its name puts "LOCK" into the error message, and that
    // alone turns -2 into -1.
    EXPECT_EQ(ds->open(), -1);

    auto zamek = TDBX_dataset::createWithLock(&conn, QString(), TReconcileAction::raMerge);
    zamek->lockTime = 300;
    zamek->setCommmandText(QStringLiteral("select * from nie_ma_tabeli"));
    start = Zegar::now();
    EXPECT_EQ(zamek->open(), -2);
    const double czekal = sekundyOd(start);
    // In lock mode an error that has nothing to do with locks is retried too, until lockTime runs
    // out: 300 ms here, hence at least 0.29 s before the -2.
    EXPECT_GE(czekal, 0.29);
    EXPECT_LT(czekal, 2.0);
}

TEST_F(TdbxTest, DiagnosticModeLogsOpenErrors)
{
    qputenv("VIMO_DIAGNOSTYKA", "1");
    EXPECT_TRUE(TDBX_dataset::diagnosticMode());
    auto ds = TDBX_dataset::create(&conn, QString(), TReconcileAction::raMerge);
    ds->setCommmandText(QStringLiteral("select * from nie_ma_tabeli"));
    EXPECT_EQ(ds->open(), -2);
    const QByteArray log = czytajPlik(logu());
    EXPECT_TRUE(log.contains("   OPEN ERROR\r")) << log.toStdString();
    // An entry closes with a line of 26 equals signs. Lines in this log end in a lone carriage
    // return, so anything that splits it on line feeds would see a single line.
    EXPECT_TRUE(log.endsWith("\r" + QByteArray(26, '=') + "\r"));
    EXPECT_FALSE(log.contains('\n'));

    EXPECT_TRUE(ds->saveSqlCommandToFile(home.filePath("sql.txt")));
    // Unlike the log, the saved command ends with a carriage return and a line feed.
    EXPECT_EQ(czytajPlik(home.filePath("sql.txt")), "select * from nie_ma_tabeli\r\n");
    auto dobry = otworz(QStringLiteral("select id, a from t order by id"));
    EXPECT_TRUE(dobry->saveToFile(home.filePath("ds.xml")));
    const QByteArray xml = czytajPlik(home.filePath("ds.xml"));
    EXPECT_TRUE(xml.contains("<v>jeden</v>")) << xml.toStdString();
    qunsetenv("VIMO_DIAGNOSTYKA");
    // The same dataset wrote its file a moment ago, so the mode is looked up at the call and not
    // remembered from creation.
    EXPECT_FALSE(dobry->saveToFile(home.filePath("ds2.xml")));
    EXPECT_FALSE(QFile::exists(home.filePath("ds2.xml")));
}

TEST_F(TdbxTest, LogLinesEndWithCarriageReturnAndSkipBlankOnes)
{
    // A part made of blanks and a null one are both left out, without an empty line in their
    // place. The second call appends to the file.
    TDBX_dataset::saveToLog(QStringLiteral("pierwsza łódź"), QStringLiteral("   "), QStringLiteral("trzecia"));
    TDBX_dataset::saveToLog(QStringLiteral("a"), QString(), QString());
    // CP1250: ł 0xB3, ó 0xF3, ź 0x9F.
    EXPECT_EQ(czytajPlik(logu()), QByteArray("pierwsza \xb3\xf3\x64\x9f\rtrzecia\ra\r"));
}

TEST_F(TdbxTest, ApplyWritesInsertsUpdatesAndDeletes)
{
    auto ds = otworz(QStringLiteral("select * from t order by id"));
    // Meanwhile another user changes column b of row 1.
    conn.execute("UPDATE t SET b = 'cudze' WHERE id = 1");
    ds->edit();
    ds->fieldbyname("A").setValue("JEDEN");
    ds->post();
    ds->next();
    // The move before it went to row 2, so that is the row deleted.
    ds->Delete();
    ds->append();
    ds->fieldbyname("ID").setValue(4);
    // Quotes and SQL inside a value must be stored as plain text. If they ran as a statement, the
    // three rows expected below would not be there.
    ds->fieldbyname("A").setValue("O'Brien'); delete from t; --");
    ds->fieldbyname("KWOTA").setValue("12,34");
    ds->post();
    EXPECT_EQ(ds->apply_updates(0), 0) << ds->errormessage.toStdString();
    EXPECT_EQ(ds->cds.changeCount(), 0);

    const auto wynik = conn.query("SELECT id, a, b, kwota FROM t ORDER BY id");
    // Three rows again: 1 was updated, 2 deleted, 3 left alone and 4 inserted.
    ASSERT_EQ(wynik.size(), 3u);
    EXPECT_EQ(wynik.rows[0][1].toString(), "JEDEN");
    EXPECT_EQ(wynik.rows[0][2].toString(), "cudze"); // only the changed column was written
    EXPECT_EQ(wynik.rows[1][0].toInt64(), 3);
    EXPECT_EQ(wynik.rows[2][1].toString(), "O'Brien'); delete from t; --");
    // Money counts ten-thousandths, so 12.34 is 123400. The value was typed with a decimal comma.
    EXPECT_EQ(wynik.rows[2][3].toMoney(), Money::fromRaw(123400));
    EXPECT_FALSE(QFile::exists(logu()));
}

TEST_F(TdbxTest, ConflictsFollowTheRecordRule)
{
    // wLogu is the number of changes left after applying, and a is the text the client then shows
    // in row 2.
    struct Przypadek { TReconcileAction akcja; int wLogu; const char *a; const char *dlaczego; };
    const Przypadek przypadki[] = {
        {TReconcileAction::raMerge, 0, "nowa", "merge: the client keeps its value, the change leaves the log"},
        {TReconcileAction::raSkip, 1, "nowa", "skip: the change stays in the log"},
        {TReconcileAction::raCancel, 0, "dwa", "cancel: the row is back as read"},
        {TReconcileAction::raCorrect, 1, "nowa", "correct: as skip"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.dlaczego);
        // The previous case rewrote row 1 and lost row 2, so the table is filled again. The log
        // goes as well, so that each case has to write its own entry.
        conn.execute("DELETE FROM t");
        conn.execute("INSERT INTO t VALUES (1, 'jeden', 'x', 1)");
        conn.execute("INSERT INTO t VALUES (2, 'dwa', 'y', 2)");
        QFile::remove(logu());
        // Opened before the other user's delete, so the dataset still holds row 2 and finds the
        // conflict only when it applies.
        auto ds = otworz(QStringLiteral("select * from t order by id"), p.akcja);
        // Row 2 is deleted by another user; this user edits it and row 1.
        conn.execute("DELETE FROM t WHERE id = 2");
        ds->cds.locate("ID", {2});
        ds->edit();
        ds->fieldbyname("A").setValue("nowa");
        ds->post();
        ds->first();
        ds->edit();
        ds->fieldbyname("A").setValue("pierwsza");
        ds->post();
        // One failure is within the limit of 5, so the run carries on and commits: row 1 is stored
        // although row 2 could not be.
        EXPECT_EQ(ds->apply_updates(5), 1);
        EXPECT_EQ(ds->errormessage, "Record not found or changed by another user");
        EXPECT_EQ(ds->cds.changeCount(), p.wLogu);
        // The row is still in the client set under all four rules, even though the database no
        // longer has it.
        ASSERT_TRUE(ds->cds.locate("ID", {2}));
        EXPECT_EQ(ds->fieldbyname("A").asString(), p.a);
        EXPECT_EQ(conn.queryValue("SELECT a FROM t WHERE id = 1").toString(), "pierwsza");
        const QByteArray log = czytajPlik(logu());
        EXPECT_TRUE(log.contains("   APPLY UPDATE ERROR\rRecord not found or changed by another user\r"
                                 "==========================\r"))
            << log.toStdString();
    }
}

TEST_F(TdbxTest, OtherFailuresAbortAndKeepEverythingInTheLog)
{
    auto ds = otworz(QStringLiteral("select * from t order by id"), TReconcileAction::raMerge);
    ds->edit();
    ds->fieldbyname("A").setValue("pierwsza");
    ds->post();
    ds->append();
    ds->fieldbyname("ID").setValue(2); // a duplicate key: not a "record" conflict
    ds->post();
    ds->append();
    ds->fieldbyname("ID").setValue(9);
    ds->post();
    // The limit of 10 would allow more failures, and the merge rule would drop a conflicting
    // change, but neither applies to an error of this kind: the run stops at the first one and
    // returns 1.
    EXPECT_EQ(ds->apply_updates(10), 1);
    EXPECT_FALSE(ds->errormessage.startsWith(QStringLiteral("Record"), Qt::CaseInsensitive));
    EXPECT_NE(ds->errorcode, 0);
    // The own transaction was rolled back: nothing written, nothing lost.
    EXPECT_EQ(conn.queryValue("SELECT a FROM t WHERE id = 1").toString(), "jeden");
    EXPECT_EQ(conn.queryValue("SELECT count(*) FROM t").toInt64(), 3);
    // The edit of row 1 and the inserts of 2 and 9 all remain, including the edit, which had no
    // error of its own.
    EXPECT_EQ(ds->cds.changeCount(), 3);

    // In the caller's transaction the written rows leave the log; the caller decides.
    for (const auto &z : ds->cds.changes())
        if (z.kind == dane::TUpdateStatus::usInserted && z.current[0] == db::Value(2))
            ds->cds.revertChange(z.row);
    // With the duplicate reverted, the edit and the insert of 9 are left to apply.
    ASSERT_EQ(ds->cds.changeCount(), 2);
    db::Transaction tr(conn);
    EXPECT_EQ(ds->apply_updates(0, &tr), 0) << ds->errormessage.toStdString();
    tr.commit();
    EXPECT_EQ(ds->cds.changeCount(), 0);
    // The three original rows and number 9.
    EXPECT_EQ(conn.queryValue("SELECT count(*) FROM t").toInt64(), 4);
}

TEST_F(TdbxTest, ErrorLimitCountsFailedRows)
{
    auto ds = otworz(QStringLiteral("select * from t order by id"), TReconcileAction::raSkip);
    // With the table emptied behind the dataset's back, each of the three edits below must fail.
    conn.execute("DELETE FROM t");
    for (ds->first(); !ds->eof(); ds->next()) {
        ds->edit();
        ds->fieldbyname("B").setValue("b");
        ds->post();
    }
    // The skip rule keeps failed changes in the log, which is why the same three can be applied
    // again below with another limit.
    EXPECT_EQ(ds->apply_updates(-1), 3); // no limit: every row tried
    EXPECT_EQ(ds->cds.changeCount(), 3);
    EXPECT_EQ(ds->apply_updates(0), 1); // stops at the first
    EXPECT_EQ(ds->cds.changeCount(), 3);
}

TEST_F(TdbxTest, GeneratorIdsForNewRows)
{
    conn.execute("CREATE TABLE gridfilters (id INTEGER NOT NULL PRIMARY KEY, gridname VARCHAR(40))");
    // appendNew and appendNewWithoutPost take ids from the generator named after the table with
    // _ID_GEN added.
    conn.execute("CREATE GENERATOR GRIDFILTERS_ID_GEN");
    conn.execute("SET GENERATOR GRIDFILTERS_ID_GEN TO 40");
    auto ds = otworz(QStringLiteral("select * from gridfilters where gridname = 'x'"));
    EXPECT_EQ(ds->TableName(), "GRIDFILTERS");
    EXPECT_EQ(ds->appendNewWithoutPost(QStringLiteral("ID")), 41);
    // The row is left in insert state for the caller to fill in and post, whereas appendNew posts
    // it and returns to browsing.
    EXPECT_EQ(ds->cds.state(), TDataSetState::dsInsert);
    ds->fieldbyname("GRIDNAME").setValue("lista");
    ds->post();
    EXPECT_EQ(ds->appendNew(QStringLiteral("ID")), 42);
    EXPECT_EQ(ds->cds.state(), TDataSetState::dsBrowse);
    // Asking for the value also advances the generator: 41 and 42 were given to the rows, so this
    // call yields 43 and uses it up.
    EXPECT_EQ(getGeneratorValue(conn, QStringLiteral("GRIDFILTERS_ID_GEN")), 43);
    EXPECT_EQ(ds->apply_updates(0), 0) << ds->errormessage.toStdString();
    EXPECT_EQ(conn.queryValue("SELECT gridname FROM gridfilters WHERE id = 41").toString(), "lista");
    EXPECT_THROW(getGeneratorValue(conn, QStringLiteral("G; drop table t")), db::DbError);

    auto bez = otworz(QStringLiteral("select * from t"));
    EXPECT_EQ(bez->appendNew(QStringLiteral("ID")), -1); // there is no T_ID_GEN
    EXPECT_FALSE(bez->errormessage.isEmpty());
    // The missing generator must not leave a half-made row behind: no insert state and nothing in
    // the change log.
    EXPECT_EQ(bez->cds.state(), TDataSetState::dsBrowse);
    EXPECT_EQ(bez->cds.changeCount(), 0);
}

TEST_F(TdbxTest, SavedStatesAndControls)
{
    auto ds = otworz(QStringLiteral("select * from t order by id"));
    ds->restorestatus(); // empty stack: nothing happens
    EXPECT_EQ(ds->cds.recNo(), 1);

    ds->cds.setRecNo(2);
    ds->savestatus();
    ds->cds.setIndexFieldNames("A");
    ds->cds.disableControls();
    ds->cds.last();
    // Undoes everything changed since savestatus: the sort order, the disabled controls and the
    // position, which is back on the row with id 2.
    ds->restorestatus();
    EXPECT_EQ(ds->cds.indexFieldNames(), "");
    EXPECT_FALSE(ds->cds.controlsDisabled());
    EXPECT_EQ(ds->dataId(), 2);

    // The saved row is gone: back to the saved record number.
    ds->cds.setRecNo(2);
    ds->savestatus();
    ds->Delete();
    ds->first();
    ds->restorestatus();
    // Record 2 is now the row with id 3, because the row after the deleted one moved up.
    EXPECT_EQ(ds->cds.recNo(), 2);
    EXPECT_EQ(ds->dataId(), 3);

    ds->cds.disableControls();
    // Remembers that the controls were disabled before enabling them, so that restoreControls can
    // bring that state back.
    ds->setControls(true);
    EXPECT_FALSE(ds->cds.controlsDisabled());
    ds->restoreControls();
    EXPECT_TRUE(ds->cds.controlsDisabled());
    ds->cds.enableControls();
}

TEST_F(TdbxTest, SumListsAndLines)
{
    auto ds = otworz(QStringLiteral("select id, a, kwota, cast('2024-03-05' as date) as d from t order by id"));
    ds->cds.setRecNo(2);
    int przewiniecia = 0;
    // Attached after the move to record 2, so that move is not counted.
    ds->cds.afterScroll = [&](dane::ClientDataSet &) { ++przewiniecia; };
    // In ten-thousandths, 9.65 is 96500.
    EXPECT_EQ(ds->sum("KWOTA"), Money::fromRaw(96500)); // 10.25 + 0.50 - 1.10
    EXPECT_EQ(ds->idListAsString("ID"), "1,2,3");
    // An unknown field gives an empty list here, while sum throws for it.
    EXPECT_EQ(ds->idListAsString("BRAK"), "");
    EXPECT_EQ(ds->cds.recNo(), 2);
    EXPECT_FALSE(ds->cds.controlsDisabled());
    EXPECT_EQ(przewiniecia, 1); // only the return to the row is seen, not the passes
    EXPECT_EQ(ds->cdsheaderAsString(';'), "ID;A;KWOTA;D;");
    EXPECT_EQ(ds->cdslineAsString(';'), "2;dwa;0,5;05.03.2024;");
    // The plain form differs from the one above: a decimal point instead of a comma, and the date
    // as a count of days from 30 December 1899, which for 5 March 2024 is 45356.
    EXPECT_EQ(ds->lineAsString(ds->cds, ';'), "2;dwa;0.5;45356;");
    EXPECT_EQ(ds->tsqllineAsString(';'), "");
    EXPECT_THROW(ds->sum("BRAK"), dane::DataSetError);
    // The row is kept even when sum leaves by an exception.
    EXPECT_EQ(ds->cds.recNo(), 2);
}

TEST_F(TdbxTest, RefreshRereadsFromTheDatabase)
{
    auto ds = otworz(QStringLiteral("select * from t order by id"));
    dane::TField &a = ds->fieldbyname("A"); // held across the refreshes
    ds->cds.setRecNo(2);
    conn.execute("UPDATE t SET a = 'DWA' WHERE id = 2");
    conn.execute("UPDATE t SET a = 'TRZY' WHERE id = 3");
    EXPECT_EQ(ds->refreshCurrentRecord(), 0);
    EXPECT_EQ(ds->fieldbyname("A").asString(), "DWA");
    EXPECT_EQ(ds->refreshRecord(3), 0);
    // Refreshing by id also leaves the dataset on that row, as the current field now shows row 3.
    EXPECT_EQ(ds->fieldbyname("A").asString(), "TRZY");
    conn.execute("INSERT INTO t VALUES (0, 'zero', '', 0)");
    ds->cds.setRecNo(2);
    EXPECT_EQ(ds->refreshAll(), 0);
    EXPECT_EQ(ds->cds.recordCount(), 4);
    EXPECT_EQ(ds->dataId(), 2); // the same row, now third
    // The new row with id 0 sorts first and pushes id 2 from second place to third, so the
    // position is restored by id and not by record number.
    EXPECT_EQ(ds->cds.recNo(), 3);
    // The reference taken before the refreshes must stay valid and read the current row, so a
    // refresh may not replace the field objects.
    EXPECT_EQ(a.asString(), "DWA");
    EXPECT_EQ(ds->close(), 0);
    EXPECT_EQ(ds->dataId(), -1);
}

TEST_F(TdbxTest, ConnectionParametersFromAnIniFile)
{
    const QString ini = home.filePath("config_qx.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("[logowanie]\r\nbaza=") + QByteArray::fromStdString(db.path()) + "\r\nuzytkownik=SYSDBA\r\n");
    // Closing flushes the text to disk before the dataset reads the file.
    f.close();
    auto ds = TDBX_dataset::create(nullptr, QString(), TReconcileAction::raMerge);
    // Without a connection passed in, the dataset makes its own from the parameters loaded below.
    EXPECT_TRUE(ds->autoCreateFB());
    ds->LoadFbConnectionParamsFromFile(ini, "logowanie", "baza", "uzytkownik", "haslo");
    EXPECT_EQ(ds->dbHost().toStdString(), db.path());
    EXPECT_EQ(ds->dbuser(), "SYSDBA");
    // The file has no such key, and a missing one reads as an empty string.
    EXPECT_EQ(ds->dbPassword(), "");
    ds->setCommmandText(QStringLiteral("select * from t"));
    EXPECT_EQ(ds->open(), 0) << ds->errormessage.toStdString();
    EXPECT_EQ(ds->cds.recordCount(), 3);
    ds->close();
    ds->fb()->close();
}
