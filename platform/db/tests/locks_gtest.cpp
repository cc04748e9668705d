#include <vimo/db/testing/dbtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

using namespace vimo::db;
using vimo::db::testing::DatabaseTest;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// An attempt that must meet a held lock without waiting for it (or end at
// its own lock time-out) is told from one that waits by the holder: the
// holder keeps the lock until the attempt returned, or lets it go at the
// test's bound, far past any stall of a loaded machine, so that an attempt
// that waits for good ends there with the test failed instead of hanging.
class ReleaseAtBound
{
public:
    static constexpr std::chrono::seconds bound{30};

    explicit ReleaseAtBound(std::function<void()> release)
        : m_thread([this, release = std::move(release)] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (m_cv.wait_for(lock, bound, [this] { return m_returned; }))
                  return;
              m_released = true;
              lock.unlock();
              release();
          })
    {
    }
    ~ReleaseAtBound() { returnedWhileHeld(); }

    // The attempt returned: whether the holder still held the lock then.
    bool returnedWhileHeld()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_returned = true;
        }
        m_cv.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return !m_released;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_returned = false;
    bool m_released = false;
    std::thread m_thread;
};

class DbLockTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        conn.execute("CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY, v INTEGER)");
        conn.execute("INSERT INTO t VALUES (1, 0)");
    }

    // Holds row 1 as the program's table locks do: a fetched
    // SELECT ... WITH LOCK inside an open transaction of another attachment.
    void holdRow()
    {
        holder.emplace(other, TransactionOptions::waitFor());
        lockQuery.emplace(*holder, "SELECT id FROM t WHERE id = 1 WITH LOCK");
        lockQuery->execute(*holder);
        ASSERT_TRUE(lockQuery->fetch());
    }

    void releaseRow()
    {
        lockQuery.reset();
        holder->commit();
    }

    Connection other = db.connect();
    std::optional<Transaction> holder;
    std::optional<Statement> lockQuery;
};

} // namespace

TEST_F(DbLockTest, NoWaitTransactionMeetsTheLockAtOnce)
{
    holdRow();
    Transaction tr(conn, TransactionOptions::noWait());
    ReleaseAtBound holding([this] { releaseRow(); });
    try {
        tr.execute("UPDATE t SET v = 1 WHERE id = 1");
        FAIL() << "the update passed a held lock";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isLockConflict()) << e.text();
        EXPECT_NE(e.text().find("update conflicts with concurrent update"), std::string::npos) << e.text();
    }
    EXPECT_TRUE(holding.returnedWhileHeld()) << "the no-wait update waited for the lock's holder "
                                             << ReleaseAtBound::bound.count() << " s";
}

TEST_F(DbLockTest, WaitTransactionGivesUpAfterItsLockTimeout)
{
    holdRow();
    // The engine counts a lock time-out in whole seconds of its clock, so a
    // time-out of 2 s ends between 1 and 2 s after the wait began.
    Transaction tr(conn, TransactionOptions::waitFor(2));
    const auto start = Clock::now();
    ReleaseAtBound holding([this] { releaseRow(); });
    try {
        tr.execute("UPDATE t SET v = 1 WHERE id = 1");
        FAIL() << "the update passed a held lock";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isLockConflict()) << e.text();
        EXPECT_NE(e.text().find("update conflicts with concurrent update"), std::string::npos) << e.text();
    }
    EXPECT_GE(secondsSince(start), 0.95);
    EXPECT_TRUE(holding.returnedWhileHeld()) << "the update with a 2 s lock time-out waited for the lock's holder "
                                             << ReleaseAtBound::bound.count() << " s";
}

TEST_F(DbLockTest, SelectWithLockConflictsToo)
{
    holdRow();
    Transaction tr(conn, TransactionOptions::noWait());
    Statement st(tr, "SELECT id FROM t WHERE id = 1 WITH LOCK");
    st.execute(tr);
    try {
        st.fetch();
        FAIL() << "two attachments locked one row";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isLockConflict()) << e.text();
    }
}

TEST_F(DbLockTest, RetryAfterTheHolderCommitsSucceeds)
{
    holdRow();
    try {
        Transaction tr(conn, TransactionOptions::noWait());
        tr.execute("UPDATE t SET v = 1 WHERE id = 1");
        FAIL();
    } catch (const DbError &e) {
        ASSERT_TRUE(e.isLockConflict());
    }
    lockQuery.reset();
    holder->commit();
    Transaction tr(conn, TransactionOptions::noWait());
    EXPECT_EQ(tr.execute("UPDATE t SET v = 1 WHERE id = 1"), 1);
    tr.commit();
}

TEST_F(DbLockTest, UncommittedUpdateOfAnotherAttachmentIsAConflict)
{
    Transaction first(other, TransactionOptions::noWait());
    first.execute("UPDATE t SET v = 5 WHERE id = 1");
    Transaction second(conn, TransactionOptions::noWait());
    try {
        second.execute("UPDATE t SET v = 6 WHERE id = 1");
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), ErrorCategory::LockConflict) << e.text();
    }
    // Read committed with record versions reads the last committed value meanwhile.
    EXPECT_EQ(second.queryValue("SELECT v FROM t WHERE id = 1").toInt64(), 0);
}

// A table reserved for protected write queues the transactions that reserve
// it at their start, and the one waiting starts without an error once the
// holder commits; readers go on meanwhile and a plain writer meets the lock.
TEST_F(DbLockTest, ProtectedWriteReservationQueuesTransactionsAtTheirStart)
{
    TransactionOptions rezerwacja = TransactionOptions::waitFor(60);
    rezerwacja.protectedWrite = {"T"};
    std::optional<Transaction> first(std::in_place, other, rezerwacja);
    first->execute("UPDATE t SET v = 1 WHERE id = 1");

    TransactionOptions bezCzekania = TransactionOptions::noWait();
    bezCzekania.protectedWrite = {"T"};
    {
        ReleaseAtBound holding([&] { first->commit(); });
        try {
            Transaction tr(conn, bezCzekania);
            FAIL() << "two transactions reserved one table";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isLockConflict()) << e.text();
        }
        ASSERT_TRUE(holding.returnedWhileHeld())
            << "the no-wait reservation waited for the table's holder " << ReleaseAtBound::bound.count() << " s";
    }
    {
        Transaction reader(conn, TransactionOptions::noWait());
        EXPECT_EQ(reader.queryValue("SELECT v FROM t WHERE id = 1").toInt64(), 0);
        EXPECT_THROW(reader.execute("INSERT INTO t VALUES (2, 0)"), DbError);
    }

    // Timed from before the holder's countdown: a loaded machine may start
    // the wait itself late, never early.
    const auto start = Clock::now();
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        first->commit();
    });
    Transaction second(conn, rezerwacja);
    const double waited = secondsSince(start);
    release.join();
    EXPECT_GE(waited, 0.25);
    // It started after the holder's commit: it reads and changes its row.
    EXPECT_EQ(second.queryValue("SELECT v FROM t WHERE id = 1").toInt64(), 1);
    EXPECT_EQ(second.execute("UPDATE t SET v = 2 WHERE id = 1"), 1);
    second.commit();
}

TEST_F(DbLockTest, ConnectionWaitOnLocksSetsTheDefaultTransactions)
{
    ConnectParams p = db.params();
    p.waitOnLocks = true;
    p.lockTimeout = 2;
    Connection waiting(p);
    waiting.open();
    EXPECT_TRUE(waiting.defaultTransactionOptions().wait);
    EXPECT_FALSE(conn.defaultTransactionOptions().wait);
    holdRow();
    const auto start = Clock::now();
    ReleaseAtBound holding([this] { releaseRow(); });
    EXPECT_THROW(waiting.execute("UPDATE t SET v = 1 WHERE id = 1"), DbError);
    EXPECT_GE(secondsSince(start), 0.95);
    EXPECT_TRUE(holding.returnedWhileHeld()) << "the update with a 2 s lock time-out waited for the lock's holder "
                                             << ReleaseAtBound::bound.count() << " s";
}
