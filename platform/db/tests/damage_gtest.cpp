// A damaged database file and a full disk, as the engine reports them:
// known by their codes, told to the damage observer, and a damaged
// attachment writes nothing more.

#include <vimo/db/testing/dbtest.h>

#include <fstream>
#include <iterator>
#include <mutex>

using namespace vimo::db;
using vimo::db::testing::SmallFilesystem;
using vimo::db::testing::TempDatabase;

namespace {

std::string bajty(const std::string &plik)
{
    std::ifstream f(plik, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// What the observer was told.
struct Zgloszenia
{
    std::mutex m;
    std::vector<std::string> bazy;
    Zgloszenia()
    {
        setDamageObserver([this](const std::string &baza, const DbError &e) {
            EXPECT_EQ(e.category(), ErrorCategory::Damaged);
            const std::lock_guard<std::mutex> l(m);
            bazy.push_back(baza);
        });
    }
    ~Zgloszenia() { setDamageObserver({}); }
};

void wypelnij(Connection &c, int ile)
{
    c.execute("CREATE TABLE ksiega (id INTEGER NOT NULL PRIMARY KEY, opis VARCHAR(200))");
    Transaction t(c);
    for (int i = 1; i <= ile; ++i)
        t.execute("INSERT INTO ksiega VALUES (:i, :o)", Params{{"i", i}, {"o", std::string(150, 'a' + i % 26)}});
    t.commit();
}

} // namespace

TEST(DbDamageTest, ZeroedDataPageIsDamagedToldOnceAndTheAttachmentWritesNoMore)
{
    TempDatabase db;
    {
        Connection c = db.connect();
        wypelnij(c, 300);
    }
    ASSERT_GT(vimo::db::testing::zeroDataPage(db.params(), "KSIEGA"), 0);
    Zgloszenia z;
    Connection c = db.connect();
    try {
        c.query("SELECT id, opis FROM ksiega ORDER BY id");
        FAIL() << "a zeroed page was read";
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), ErrorCategory::Damaged) << e.text();
        EXPECT_TRUE(e.isDamaged());
    }
    ASSERT_EQ(z.bazy, std::vector<std::string>{db.params().attachString()});

    // From here on nothing reaches the file through this attachment.
    const std::string przed = bajty(db.path());
    const struct { const char *why; std::function<void()> krok; } kroki[] = {
        {"a statement of its own", [&] { c.execute("INSERT INTO ksiega VALUES (1000, 'x')"); }},
        {"a new transaction", [&] { Transaction t(c); }},
        {"the connection's own transaction", [&] { c.startTransaction(); }},
    };
    for (const auto &k : kroki) {
        SCOPED_TRACE(k.why);
        try {
            k.krok();
            ADD_FAILURE() << "the damaged attachment went on";
        } catch (const DbError &e) {
            EXPECT_EQ(e.category(), ErrorCategory::Damaged);
        }
    }
    // (The detach itself still records the ended transactions in the header
    // and inventory pages: the engine's own bookkeeping, not data.)
    EXPECT_TRUE(przed == bajty(db.path())) << "the file changed after the damage was reported";
    c.close();
    EXPECT_EQ(z.bazy.size(), 1u);

    // Opened again, it reads what is still whole and may be mended (here by
    // nothing more than a new read of the first rows' page).
    c.open();
    EXPECT_EQ(c.queryValue("SELECT COUNT(*) FROM rdb$relations WHERE rdb$relation_name='KSIEGA'").toInt(), 1);
}

TEST(DbDamageTest, FullDiskIsItsOwnCategoryAndTheRefusedInsertLeavesNothing)
{
    SmallFilesystem dysk(4);
    if (!dysk.mounted())
        GTEST_SKIP() << dysk.reason();
    TempDatabase wzor;
    CreateParams cp;
    cp.connect = wzor.params();
    cp.connect.database = dysk.folder() + "/pelny.fdb";
    int wpisane = 0;
    {
        Connection c = Connection::create(cp);
        c.execute("CREATE TABLE ksiega (id INTEGER NOT NULL PRIMARY KEY, opis VARCHAR(2000))");
        dysk.fill();
        std::optional<DbError> blad;
        // Each row takes half a page: the file must grow within a few rows.
        for (int i = 1; i <= 5000 && !blad; ++i) {
            try {
                Transaction t(c);
                t.execute("INSERT INTO ksiega VALUES (:i, :o)", Params{{"i", i}, {"o", std::string(2000, 'z')}});
                t.commit();
                wpisane = i;
            } catch (const DbError &e) {
                blad = e;
            }
        }
        ASSERT_TRUE(blad.has_value()) << "no write failed on a full disk";
        EXPECT_EQ(blad->category(), ErrorCategory::DiskFull) << blad->text();
        EXPECT_TRUE(blad->isDiskFull());
    }
    dysk.freeUp();
    Connection c(cp.connect);
    c.open();
    EXPECT_EQ(c.queryValue("SELECT COUNT(*) FROM ksiega").toInt(), wpisane);
}
