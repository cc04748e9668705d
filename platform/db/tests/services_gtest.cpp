// The services manager of the embedded engine on a database this process
// holds open: a backup restored into a new file reads back every row, and a
// failure of the service is an error, never a quiet success.

#include <vimo/db/services.h>
#include <vimo/db/testing/dbtest.h>

#include <filesystem>
#include <fstream>

using namespace vimo::db;
using vimo::db::testing::DatabaseTest;

namespace {

class ServicesTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        conn.execute("CREATE TABLE t (id BIGINT NOT NULL PRIMARY KEY, nazwa VARCHAR(40), kwota DECIMAL(12,2), d DATE, b BLOB SUB_TYPE TEXT)");
        // Names the tool's progress lines carry, whatever they say.
        conn.execute("CREATE TABLE u (k INTEGER, error_opis VARCHAR(20))");
        for (int i = 1; i <= 250; ++i)
            conn.execute("INSERT INTO t VALUES (?, ?, ?, ?, ?)",
                         {Value(int64_t{i}), Value("Żółw nr " + std::to_string(i)), Value(std::to_string(i) + ".25"),
                          Value("2024-05-" + std::string(i % 28 + 1 < 10 ? "0" : "") + std::to_string(i % 28 + 1)),
                          Value(std::string(i * 10, 'x'))});
        conn.execute("INSERT INTO u VALUES (7, 'ERROR: nic')");
    }

    static std::vector<std::vector<Value>> rows(Connection &c, const char *sql) { return c.query(sql).rows; }
};

} // namespace

TEST_F(ServicesTest, BackupOfAnOpenDatabaseRestoresEveryRow)
{
    ServiceManager svc({});
    const std::string fbk = db.filePath("kopia.fbk");
    std::vector<std::string> linie;
    svc.backup(db.path(), fbk, [&](const std::string &l) { linie.push_back(l); });
    EXPECT_TRUE(std::filesystem::file_size(fbk) > 0);
    EXPECT_FALSE(linie.empty());
    // The connection held open all along still works.
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM t").toString(), "250");

    const std::string nowa = db.filePath("odtworzona.fdb");
    svc.restore(fbk, nowa);
    ConnectParams p = db.params();
    p.database = nowa;
    Connection c(p);
    c.open();
    EXPECT_EQ(rows(c, "SELECT * FROM t ORDER BY id"), rows(conn, "SELECT * FROM t ORDER BY id"));
    EXPECT_EQ(rows(c, "SELECT * FROM u"), rows(conn, "SELECT * FROM u"));
}

TEST_F(ServicesTest, FailuresOfTheServiceAreErrors)
{
    ServiceManager svc({});
    // No such folder for the backup file.
    EXPECT_THROW(svc.backup(db.path(), db.filePath("brak/kopia.fbk")), DbError);
    // No such database.
    EXPECT_THROW(svc.backup(db.filePath("nie_ma.fdb"), db.filePath("k.fbk")), DbError);
    // A restore never writes over an existing database.
    const std::string fbk = db.filePath("kopia.fbk");
    svc.backup(db.path(), fbk);
    EXPECT_THROW(svc.restore(fbk, db.path()), DbError);
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM t").toString(), "250");
    // A file that is no backup.
    std::ofstream(db.filePath("zly.fbk")) << "to nie jest kopia";
    EXPECT_THROW(svc.restore(db.filePath("zly.fbk"), db.filePath("z.fdb")), DbError);
}

TEST_F(ServicesTest, ShutdownSweepAndOnline)
{
    conn.close();
    ServiceManager svc({});
    svc.shutdown(db.path(), ShutdownMode::Multi, 0);
    svc.sweep(db.path());
    svc.bringOnline(db.path());
    conn.open();
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM t").toString(), "250");
    // A full shutdown lets nobody in until the database is online again.
    conn.close();
    svc.shutdown(db.path(), ShutdownMode::Full, 0);
    EXPECT_THROW(conn.open(), DbError);
    svc.bringOnline(db.path());
    conn.open();
    EXPECT_TRUE(conn.isOpen());
}
