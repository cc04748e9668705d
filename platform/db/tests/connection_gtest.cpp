/*
 * Exercises connections from creation and attach to transactions, closing, moving and use from
 * several threads, mostly on real database files opened through the embedded engine. Tests about
 * opening or creating a file build their own TempDatabase, while the session tests start from the
 * fixture's open connection to an empty database. The address tests only split and join strings,
 * and the silent server test attaches to a local TCP listener in place of an engine.
 */
#include <vimo/db/services.h>
#include <vimo/db/testing/dbtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace vimo::db;
using vimo::db::testing::DatabaseTest;
using vimo::db::testing::TempDatabase;

namespace {
// The class name becomes the suite name in test reports and filters; the unnamed namespace keeps
// it from clashing with a fixture of the same name in another source file.
class DbSessionTest : public DatabaseTest {};
} // namespace

TEST(DbConnectionTest, CreatedDatabaseReportsPageSizeAndDefaultCharSet)
{
    TempDatabase db;
    Connection c = db.connect();
    const DatabaseInfo info = c.info();
    // Page size and character set are the defaults of TempDatabase::Options, so a change there has
    // to be followed here. The set is the database's own, not the UTF8 the connection asks for.
    EXPECT_EQ(info.pageSize, 4096);
    EXPECT_EQ(info.defaultCharSet, "WIN1250");
    EXPECT_EQ(info.sqlDialect, 3);
    // On-disk structure 12 is that of Firebird 3; an engine of another major version creates files
    // with another number.
    EXPECT_EQ(info.odsMajor, 12);
}

TEST(DbConnectionTest, CreateHonoursOtherPageSizesAndCharSets)
{
    TempDatabase db;
    CreateParams p;
    p.connect = db.params();
    // db.path() is already taken by the template's copy, so the new file gets its own name in the
    // same folder and is removed with it. The connection c, declared after db, is closed before
    // that happens.
    p.connect.database = db.filePath("other.fdb");
    p.pageSize = 8192;
    p.defaultCharSet = "UTF8";
    p.forcedWrites = false;
    Connection c = Connection::create(p);
    ASSERT_TRUE(c.isOpen());
    EXPECT_EQ(c.info().pageSize, 8192);
    EXPECT_EQ(c.info().defaultCharSet, "UTF8");
}

TEST(DbConnectionTest, CreatingOverAnExistingFileFails)
{
    TempDatabase db;
    CreateParams p;
    // These parameters name the file TempDatabase has just copied into place, so the create meets
    // an existing database.
    p.connect = db.params();
    EXPECT_THROW(Connection::create(p), DbError);
}

TEST(DbConnectionTest, MissingFileGivesTheServersTextAndConnectionCategory)
{
    TempDatabase db;
    ConnectParams p = db.params();
    p.database = db.filePath("nothing-here.fdb");
    Connection c(p);
    try {
        c.open();
        FAIL() << "opened a missing file";
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), ErrorCategory::Connection);
        // Finding the file name in the text shows that the engine's own message came through, not
        // just a general one.
        EXPECT_NE(e.text().find("nothing-here.fdb"), std::string::npos) << e.text();
        EXPECT_NE(e.gdsCode(), 0);
    }
    EXPECT_FALSE(c.isOpen());
}

namespace {

// A listener on 127.0.0.1 that takes every connection and never says a
// word: a server whose machine answers and whose engine does not.
class CichySluchacz
{
public:
    CichySluchacz() : m_gniazdo(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the address was left at 0, so the kernel picks a free one at bind and
        // getsockname reads it back.
        socklen_t n = sizeof a;
        // On failure the port stays 0 and no thread is started; the test checks the port before
        // using the listener.
        if (m_gniazdo < 0 || ::bind(m_gniazdo, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
            || ::listen(m_gniazdo, 16) != 0 || ::getsockname(m_gniazdo, reinterpret_cast<sockaddr *>(&a), &n) != 0)
            return;
        m_port = ntohs(a.sin_port);
        m_watek = std::thread([this] {
            while (!m_koniec) {
                const int k = ::accept4(m_gniazdo, nullptr, nullptr, SOCK_CLOEXEC);
                // Accepted sockets are kept open, since closing one would end the client's wait at
                // once instead of leaving it in silence.
                if (k >= 0)
                    m_przyjete.push_back(k);
            }
        });
    }
    ~CichySluchacz()
    {
        // The flag goes first, so that the thread finds it set when shutdown wakes its accept.
        // Without the shutdown it could stay blocked there and the join would not return.
        m_koniec = true;
        if (m_watek.joinable()) {
            ::shutdown(m_gniazdo, SHUT_RDWR);
            m_watek.join();
        }
        for (const int k : m_przyjete)
            ::close(k);
        // Closed only after the join, so that the thread cannot call accept on a descriptor number
        // already given to something else.
        if (m_gniazdo >= 0)
            ::close(m_gniazdo);
    }
    int port() const { return m_port; }

private:
    const int m_gniazdo;
    int m_port = 0;
    std::atomic<bool> m_koniec = false;
    // Filled by the thread and read by the destructor after the join, so it needs no lock.
    std::vector<int> m_przyjete;
    std::thread m_watek;
};

} // namespace

// An attach to a server that takes the connection and never answers comes
// back at its connect bound, as the server's silence (not the client
// library's refusal after 180 s); so does the services manager's.
TEST(DbConnectionTest, AnAttachToASilentServerEndsAtItsBound)
{
    CichySluchacz s;
    ASSERT_NE(s.port(), 0) << "no listener on 127.0.0.1";
    const std::string serwer = "127.0.0.1/" + std::to_string(s.port());
    ConnectParams p;
    p.database = serwer + ":/bazy/vimo_qx.fdb";
    p.password = "haslo";
    p.connectTimeout = 2;
    ServiceParams u;
    u.hostName = serwer;
    u.password = "haslo";
    u.connectTimeout = 2;
    // Both calls go through the same checks. The lambdas hold p and u by reference, which outlive
    // the table.
    const struct
    {
        const char *nazwa;
        std::function<void()> wywolaj;
    } wywolania[] = {
        {"the attach", [&] { Connection(p).open(); }},
        {"the services manager", [&] { ServiceManager{u}; }},
    };
    for (const auto &w : wywolania) {
        SCOPED_TRACE(w.nazwa);
        // A steady clock, so that a change of the system time cannot distort the measured wait.
        const auto start = std::chrono::steady_clock::now();
        try {
            w.wywolaj();
            // ADD_FAILURE lets the test go on to the time check and the second call, where FAIL
            // would leave the test.
            ADD_FAILURE() << "attached to a listener that never answers";
        } catch (const DbError &e) {
            EXPECT_EQ(e.category(), ErrorCategory::NoAnswer) << e.text();
        }
        // The bound of 2 s and a margin for a loaded machine, far below 180 s.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    }
}

TEST(DbConnectionTest, AttachStringPutsTheHostInFront)
{
    ConnectParams p;
    p.database = "/data/x.fdb";
    EXPECT_EQ(p.attachString(), "/data/x.fdb");
    // The host stays set for the rest of the test, so each case below shows whether the database
    // string already names a server or gets localhost in front.
    p.hostName = "localhost";
    EXPECT_EQ(p.attachString(), "localhost:/data/x.fdb");
    p.database = "server:/data/x.fdb";
    EXPECT_EQ(p.attachString(), "server:/data/x.fdb");   // the database names its host already
    p.database = "inet://server/data/x.fdb";
    EXPECT_EQ(p.attachString(), "inet://server/data/x.fdb");
    p.database = "/odd:name/x.fdb";
    EXPECT_EQ(p.attachString(), "localhost:/odd:name/x.fdb"); // a colon inside a path is no host
    p.database = "127.0.0.1/3051:/data/x.fdb";
    EXPECT_EQ(p.attachString(), "127.0.0.1/3051:/data/x.fdb"); // a host with its port
    p.database = "/odd/dir:name/x.fdb";
    EXPECT_EQ(p.attachString(), "localhost:/odd/dir:name/x.fdb");
}

// Every form the login window takes, read once for the connections and the
// services alike: the server the services manager is reached on, the path
// it is handed, and the name the connection attaches to.
TEST(DbConnectionTest, DatabaseAddressSplitsEveryFormTheLoginTakes)
{
    struct Przypadek
    {
        const char *baza;
        const char *host;     // given apart
        const char *serwer;
        const char *sciezka;
        const char *dolaczenie;
    };
    // The near misses matter most. In serwer/gds_db:/data/x.fdb one slash before the colon parts
    // host and service, while dir/sub/x:y.fdb is wholly a path, and the C in C:\dane is a drive,
    // not a host. A server inside the database string wins over the one given apart (serwer over
    // inny). In the inet form the first slash after the port only separates, so //data/x.fdb
    // leaves /data/x.fdb as the path.
    const Przypadek przypadki[] = {
        {"/data/x.fdb", "", "", "/data/x.fdb", "/data/x.fdb"},
        {"/data/x.fdb", "localhost", "localhost", "/data/x.fdb", "localhost:/data/x.fdb"},
        {"localhost:/data/x.fdb", "", "localhost", "/data/x.fdb", "localhost:/data/x.fdb"},
        {"127.0.0.1/51909:/data/x.fdb", "", "127.0.0.1/51909", "/data/x.fdb", "127.0.0.1/51909:/data/x.fdb"},
        {"serwer/gds_db:/data/x.fdb", "", "serwer/gds_db", "/data/x.fdb", "serwer/gds_db:/data/x.fdb"},
        {"serwer/3051:C:\\dane\\x.fdb", "", "serwer/3051", "C:\\dane\\x.fdb", "serwer/3051:C:\\dane\\x.fdb"},
        {"serwer:/data/x.fdb", "inny", "serwer", "/data/x.fdb", "serwer:/data/x.fdb"},
        {"inet://serwer:3051//data/x.fdb", "", "inet://serwer:3051", "/data/x.fdb", "inet://serwer:3051//data/x.fdb"},
        {"C:\\dane\\x.fdb", "", "", "C:\\dane\\x.fdb", "C:\\dane\\x.fdb"},
        {"/odd:name/x.fdb", "", "", "/odd:name/x.fdb", "/odd:name/x.fdb"},
        {"/odd/dir:name/x.fdb", "", "", "/odd/dir:name/x.fdb", "/odd/dir:name/x.fdb"},
        {"dir/sub/x:y.fdb", "", "", "dir/sub/x:y.fdb", "dir/sub/x:y.fdb"},
    };
    for (const Przypadek &p : przypadki) {
        const DatabaseAddress a = databaseAddress(p.baza, p.host);
        EXPECT_EQ(a.server, p.serwer) << p.baza;
        EXPECT_EQ(a.path, p.sciezka) << p.baza;
        ConnectParams c;
        c.database = p.baza;
        c.hostName = p.host;
        EXPECT_EQ(c.attachString(), p.dolaczenie) << p.baza;
    }
    // The joining sign follows the form of the address: a colon after host/port, a slash after an
    // inet URL, and nothing when there is no server.
    EXPECT_EQ(databaseAddress("127.0.0.1/51909:/data/x.fdb").nameOnServer("service_mgr"), "127.0.0.1/51909:service_mgr");
    EXPECT_EQ(databaseAddress("inet://serwer:3051//data/x.fdb").nameOnServer("service_mgr"), "inet://serwer:3051/service_mgr");
    EXPECT_EQ(databaseAddress("/data/x.fdb").nameOnServer("service_mgr"), "service_mgr");
}

TEST(DbConnectionTest, UnknownConnectionCharSetIsRefused)
{
    TempDatabase db;
    // Constructing with an unknown set has to succeed, as it stands outside the try; the refusal
    // is expected from open.
    Connection c(db.params("KOI8R"));
    try {
        c.open();
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), ErrorCategory::Usage);
    }
}

TEST_F(DbSessionTest, ClosingRollsBackOpenTransactionsAndRetiresStatements)
{
    // Run outside a transaction, so it is committed at once and the table outlives the close
    // below.
    conn.execute("CREATE TABLE t (id INTEGER)");
    Transaction tr(conn);
    tr.execute("INSERT INTO t VALUES (1)");
    // A second transaction beside tr, the connection's own; each holds one uncommitted row when
    // the connection closes.
    conn.startTransaction();
    conn.execute("INSERT INTO t VALUES (2)");
    Statement st(conn, "SELECT id FROM t");
    conn.close();
    EXPECT_FALSE(tr.isActive());
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_THROW(st.execute(), DbError);

    conn.open();
    // The query working shows the table stayed, and the count of 0 that both rows were rolled
    // back.
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM t").toInt64(), 0);
}

TEST_F(DbSessionTest, ConnectionTransactionHoldsStatementsUntilCommitOrRollback)
{
    conn.execute("CREATE TABLE t (id INTEGER)");
    conn.startTransaction();
    conn.execute("INSERT INTO t VALUES (:id)", {{"id", 1}});
    // The refused second start must leave the first transaction open, since the rollback that
    // follows has to undo its insert.
    EXPECT_THROW(conn.startTransaction(), DbError);
    conn.rollback();
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM t").toInt64(), 0);

    conn.startTransaction();
    conn.execute("INSERT INTO t VALUES (:id)", {{"id", 1}});
    conn.commit();
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM t").toInt64(), 1);
}

TEST_F(DbSessionTest, StatementsWithoutATransactionCommitAtOnce)
{
    conn.execute("CREATE TABLE t (id INTEGER)");
    conn.execute("INSERT INTO t VALUES (1)");
    // A second connection sees only committed rows; conn itself would also see its own uncommitted
    // ones and prove nothing.
    Connection other = db.connect();
    EXPECT_EQ(other.queryValue("SELECT COUNT(*) FROM t").toInt64(), 1);
}

TEST_F(DbSessionTest, ConnectionsInDifferentThreadsWorkAtOnce)
{
    conn.execute("CREATE TABLE t (thread_no INTEGER, n INTEGER)");
    constexpr int kThreads = 4;
    constexpr int kRows = 200;
    // An exception leaving a thread's function would end the whole program, so failures are
    // counted and checked after the join.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes it while threads run;
        // the rest is shared by reference and outlives them.
        threads.emplace_back([&, t] {
            try {
                // Each thread has its own connection, transaction and prepared statement; only the
                // database file and the failure count are shared.
                Connection c = db.connect();
                Transaction tr(c);
                Statement st(tr, "INSERT INTO t (thread_no, n) VALUES (:t, :n)");
                for (int n = 0; n < kRows; ++n)
                    st.bind("t", t).bind("n", n).execute(tr);
                tr.commit();
            } catch (const DbError &) {
                ++failures;
            }
        });
    }
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(failures, 0);
    // 4 threads of 200 rows give 800; each thread commits once, so one that failed midway would
    // leave out all its 200.
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM t").toInt64(), kThreads * kRows);
}

TEST_F(DbSessionTest, MovedConnectionKeepsItsTransactions)
{
    conn.execute("CREATE TABLE t (id INTEGER)");
    Transaction tr(conn);
    // The transaction was started on conn and is not told of the move, yet its insert and commit
    // must still work through the new object. The fixture destroys the moved-from conn later, so
    // that has to be harmless as well.
    Connection moved = std::move(conn);
    tr.execute("INSERT INTO t VALUES (1)");
    tr.commit();
    EXPECT_EQ(moved.queryValue("SELECT COUNT(*) FROM t").toInt64(), 1);
}
