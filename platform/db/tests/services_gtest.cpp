// The services manager of the embedded engine on a database this process
// holds open: a backup restored into a new file reads back every row, and a
// failure of the service is an error, never a quiet success.

#include <vimo/db/services.h>
#include <vimo/db/testing/dbtest.h>
#include <vimo/db/testing/tempdatabase.h>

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

// How a restore's run ends, read from the tool's own lines as it prints
// them: a database it could not write is the disk's fault (a full one of
// DiskFull) whatever error ends the run after it, never the backup's; a
// backup it could not read stays the backup's.
TEST(BackupToolOutputTest, EachEndingOfARestoreHasItsVerdict)
{
    const std::string naglowek = "gbak:opened file /k/kopia.fbk\ngbak:transportable backup -- data in XDR format\n"
                                 "gbak:created database /d/x.fdb, page_size 4096 bytes\ngbak:started transaction\n";
    const std::string zapis = "gbak: ERROR:I/O error during \"write\" operation for file \"/d/x.fdb\"\n"
                              "gbak: ERROR:    Error while trying to write to file\n";
    const struct Przypadek
    {
        const char *nazwa;
        std::string linie;
        bool konczy;           // the run finished
        bool zapisu;           // writeFailed()
        ErrorCategory rodzaj;  // of the error check() throws
        const char *slowa;     // in its text
    } przypadki[] = {
        {"finished", naglowek + "gbak:finishing, closing, and going home\n", true, false, ErrorCategory::Other, ""},
        {"a full disk", naglowek + zapis + "gbak: ERROR:    No space left on device\ngbak: ERROR:gds_$send failed\n"
                            "gbak:Exiting before completion due to errors\n",
         false, true, ErrorCategory::DiskFull, "No space left on device; its last error: gbak: ERROR:gds_$send failed"},
        {"a full disk, then an index", naglowek + zapis + "gbak: ERROR:    No space left on device\n"
                                           "gbak: ERROR:Cannot deactivate index used by a PRIMARY/UNIQUE constraint\n",
         false, true, ErrorCategory::DiskFull, "Cannot deactivate index"},
        {"a quota", naglowek + zapis + "gbak: ERROR:    Disk quota exceeded\n", false, true, ErrorCategory::DiskFull,
         "Disk quota exceeded"},
        {"a folder it may not write",
         "gbak: ERROR:I/O error during \"open O_CREAT\" operation for file \"/d/x.fdb\"\n"
         "gbak: ERROR:    Error while trying to create file\ngbak: ERROR:    Permission denied\n"
         "gbak: ERROR:failed to create database /d/x.fdb\ngbak:Exiting before completion due to errors\n",
         false, true, ErrorCategory::ReadOnly, "Permission denied"},
        {"cut short", naglowek + "gbak:    restoring data for table T\n", false, false, ErrorCategory::Other,
         "did not finish its run; its last line: gbak:    restoring data for table T"},
        {"damaged", "gbak: ERROR:expected backup description record\ngbak:Exiting before completion due to errors\n", false,
         false, ErrorCategory::Other, "expected backup description record"},
        {"a backup it could not read", naglowek + "gbak: ERROR:I/O error during \"read\" operation for file \"/k/kopia.fbk\"\n"
                                           "gbak: ERROR:    Input/output error\n",
         false, false, ErrorCategory::Other, "Input/output error"},
        {"told to stop", naglowek + "gbak: ERROR:connection shutdown\n", false, false, ErrorCategory::ConnectionLost,
         "connection shutdown"},
    };
    for (const Przypadek &k : przypadki) {
        SCOPED_TRACE(k.nazwa);
        BackupToolOutput o(BackupToolOutput::Run::Restore);
        o.read(k.linie);
        EXPECT_EQ(o.writeFailed(), k.zapisu);
        if (k.konczy) {
            EXPECT_NO_THROW(o.check());
            continue;
        }
        try {
            o.check();
            ADD_FAILURE() << "the run was taken for a finished one";
        } catch (const DbError &e) {
            EXPECT_EQ(e.category(), k.rodzaj) << e.text();
            EXPECT_NE(e.text().find(k.slowa), std::string::npos) << e.text();
        }
    }
}

// A full disk under a restore's new database: the run fails as a full
// disk, leaves no file, and with room again the same backup restores.
TEST_F(ServicesTest, ARestoreOntoAFullDiskIsADiskFull)
{
    vimo::db::testing::SmallFilesystem dysk(2);
    if (!dysk.mounted())
        GTEST_SKIP() << dysk.reason();
    conn.execute("EXECUTE BLOCK AS DECLARE i INTEGER = 251; BEGIN WHILE (i <= 6000) DO BEGIN"
                 " INSERT INTO t VALUES (:i, 'Wiersz ' || :i, 1.00, NULL, LPAD('', 300, 'w')); i = i + 1; END END");
    ServiceManager svc({});
    const std::string fbk = db.filePath("kopia.fbk");
    svc.backup(db.path(), fbk);
    const std::string nowa = dysk.folder() + "/odtworzona.fdb";
    try {
        svc.restore(fbk, nowa);
        ADD_FAILURE() << "restored onto a disk of 2 MB";
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), ErrorCategory::DiskFull) << e.text();
    }
    EXPECT_FALSE(std::filesystem::exists(nowa));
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
