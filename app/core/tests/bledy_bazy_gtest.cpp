// The engine's failures a bookkeeper meets on a real database, each told in
// Polish: what happened and what to do, and the engine's own text after it
// for whoever mends it (a cut server connection: stacje_serwer.cpp, over the
// private server; a refused login: the program's server test). A file that is no database, or whose first page is
// gone, is told as the damaged database it is.

#include <bledy_bazy.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QString>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace vdb = vimo::db;
using vdb::testing::TempDatabase;

namespace {

const QString kUszkodzona = QStringLiteral("Baza danych jest uszkodzona. Odtwórz ją z kopii bezpieczeństwa albo zleć "
                                           "jej sprawdzenie i naprawę.");

// The failure `krok` ends with; none when it went through.
std::optional<vdb::DbError> blad(const std::function<void()> &krok)
{
    // Only the database's own exception is turned into a value. Any other type passes through and
    // fails the test as an unexpected exception.
    try {
        krok();
    } catch (const vdb::DbError &e) {
        return e;
    }
    return std::nullopt;
}

// Replaces whatever the file held; binary mode keeps the bytes exactly as given.
void zapiszPlik(const std::string &plik, const std::string &tresc)
{
    std::ofstream f(plik, std::ios::binary | std::ios::trunc);
    f << tresc;
}

// One row of the table the test walks through: a way to provoke a failure, and the category and
// Polish text expected for it.
struct Przypadek
{
    const char *nazwa;
    // The failure, met on a real database; nullopt where this machine cannot
    // make it (the reason goes to `pominiety`).
    std::function<std::optional<vdb::DbError>(std::string &pominiety)> wywolaj;
    vdb::ErrorCategory kategoria;
    // What the bookkeeper reads before the engine's text.
    QString polski;
};

} // namespace

// Each case provokes its failure on a temporary database of its own, so no case depends on what
// another left behind. The loop at the end then checks the category and the full message together,
// which ties the wording to the category the engine's error was sorted into.
TEST(BledyBazyTest, EachEngineFailureIsToldInPolishWithWhatToDo)
{
    vdb::testing::prepareEmbeddedEngine();
    const Przypadek przypadki[] = {
        {"a row another station is changing",
         [](std::string &) {
             TempDatabase db;
             vdb::Connection a = db.connect();
             a.execute("CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY, x INTEGER)");
             a.execute("INSERT INTO t VALUES (1, 0)");
             // This transaction stays open and uncommitted until the lambda ends, so it still
             // holds the changed row when the second connection tries to update it. Committing it
             // earlier would remove the conflict.
             vdb::Transaction ta(a);
             ta.execute("UPDATE t SET x=1 WHERE id=1");
             vdb::Connection b = db.connect();
             return blad([&] {
                 vdb::Transaction tb(b);
                 tb.execute("UPDATE t SET x=2 WHERE id=1");
             });
         },
         vdb::ErrorCategory::LockConflict,
         QStringLiteral("Te same dane zmienia w tej chwili inne stanowisko – nic nie zostało zapisane. Spróbuj "
                        "ponownie za chwilę.")},
        {"a database on a disk that cannot be written",
         [](std::string &pominiety) -> std::optional<vdb::DbError> {
             TempDatabase db;
             {
                 // The inner block closes this connection before the file is copied or its mode
                 // changed, so the later attempt starts from a database nobody holds open.
                 vdb::Connection c = db.connect();
                 c.execute("CREATE TABLE t (id INTEGER)");
             }
             // Root writes any file whatever its mode: only a file system
             // mounted read-only stops it.
             std::optional<vdb::testing::SmallFilesystem> dysk;
             vdb::ConnectParams p = db.params();
             if (::geteuid() == 0) {
                 // The small file system lives in an optional outside the branch, because it has
                 // to stay mounted until the insert below has been tried.
                 dysk.emplace(8);
                 if (!dysk->mounted()) {
                     pominiety = dysk->reason();
                     return std::nullopt;
                 }
                 // For root the attempt is made on a copy inside the mounted folder; for any other
                 // user the parameters keep pointing at the original file.
                 p.database = dysk->folder() + "/tylko_odczyt.fdb";
                 // The copy must come before the remount, since afterwards nothing can be written
                 // to that folder.
                 std::filesystem::copy_file(db.path(), p.database);
                 if (::mount(nullptr, dysk->folder().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
                     pominiety = "the file system cannot be made read-only";
                     return std::nullopt;
                 }
             } else {
                 ::chmod(db.path().c_str(), 0444);
                 ::chmod(db.folder().c_str(), 0555);
             }
             // Connecting, opening and writing all sit inside the step, so the refusal is caught
             // whichever of them the engine raises it in.
             auto e = blad([&] {
                 vdb::Connection c(p);
                 c.open();
                 c.execute("INSERT INTO t VALUES (1)");
             });
             ::chmod(db.folder().c_str(), 0755);
             ::chmod(db.path().c_str(), 0644);
             // The modes are put back before returning because files can only be removed from a
             // folder that is writable. The error was already copied into `e`, so restoring them
             // does not affect it.
             return e;
         },
         vdb::ErrorCategory::ReadOnly,
         QStringLiteral("Plik bazy danych jest tylko do odczytu (brak prawa zapisu albo dysk tylko do odczytu) – nic "
                        "nie zostało zapisane. Nadaj prawo zapisu do pliku bazy i jego folderu albo przenieś bazę na "
                        "dysk, na którym można zapisywać.")},
        {"a database file that is not there",
         [](std::string &) {
             TempDatabase db;
             vdb::ConnectParams p = db.params();
             // Everything but the path is taken from a working database, which leaves the missing
             // file as the only reason to fail.
             p.database = db.filePath("brak.fdb");
             return blad([&] { vdb::Connection(p).open(); });
         },
         vdb::ErrorCategory::Connection,
         QStringLiteral("Nie można połączyć się z bazą danych. Sprawdź adres serwera i ścieżkę bazy danych, sieć oraz "
                        "działanie serwera bazy danych.")},
        {"a key given twice",
         [](std::string &) {
             TempDatabase db;
             vdb::Connection c = db.connect();
             c.execute("CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY)");
             c.execute("INSERT INTO t VALUES (1)");
             // Only the second insert is the measured step. If the first one failed, its exception
             // would leave the lambda instead of passing for the expected error.
             return blad([&] { c.execute("INSERT INTO t VALUES (1)"); });
         },
         vdb::ErrorCategory::ConstraintViolation,
         QStringLiteral("Zapis narusza reguły bazy danych (powtórzony klucz albo brak powiązanych danych) – nic nie "
                        "zostało zapisane.")},
        {"any other refusal of the engine",
         [](std::string &) {
             TempDatabase db;
             vdb::Connection c = db.connect();
             // No table was created in this database, so the query is refused for a reason that
             // has no category of its own.
             return blad([&] { c.query("SELECT x FROM nie_ma_takiej_tabeli"); });
         },
         vdb::ErrorCategory::Other, QStringLiteral("Serwer bazy danych zgłosił błąd.")},
        {"a file that is no database",
         [](std::string &) {
             TempDatabase db;
             vdb::ConnectParams p = db.params();
             p.database = db.filePath("zestawienie.fdb");
             // The file exists and has 20000 bytes of content, so the failure cannot be mistaken
             // for the missing file of the earlier case.
             zapiszPlik(p.database, std::string(20000, 'x'));
             return blad([&] { vdb::Connection(p).open(); });
         },
         vdb::ErrorCategory::Damaged, kUszkodzona},
        {"a database whose header page is zeroed",
         [](std::string &) {
             TempDatabase db;
             {
                 // Opening for both reading and writing keeps the existing content; output mode
                 // alone would truncate the file. The write starts at offset 0, so just the first
                 // 4096 bytes become zero and the rest stays as the engine left it. The end of the
                 // block closes the stream and so flushes the zeros before the connection is
                 // tried.
                 std::fstream f(db.path(), std::ios::in | std::ios::out | std::ios::binary);
                 const std::string zera(4096, '\0');
                 f.write(zera.data(), std::streamsize(zera.size()));
             }
             return blad([&] { db.connect(); });
         },
         vdb::ErrorCategory::Damaged, kUszkodzona},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        std::string pominiety;
        const std::optional<vdb::DbError> e = p.wywolaj(pominiety);
        // Has to be looked at before the result: a case left out also returns nullopt and would
        // otherwise be reported as "nothing failed". It is printed and passed over without failing
        // the test.
        if (!pominiety.empty()) {
            std::printf("%s left out: %s\n", p.nazwa, pominiety.c_str());
            continue;
        }
        // An assertion rather than an expectation, because the lines below dereference the
        // optional. When it fails, the remaining cases are not run.
        ASSERT_TRUE(e.has_value()) << "nothing failed";
        EXPECT_EQ(e->category(), p.kategoria) << e->text();
        const QString tekst = vimo::tekstBleduBazy(*e);
        // The damaged-database message stands alone, without the engine's text. For the other
        // categories the text continues, for example "Serwer bazy danych zgłosił błąd. Komunikat
        // serwera bazy danych: " followed by what the engine reported.
        if (p.kategoria == vdb::ErrorCategory::Damaged)
            EXPECT_EQ(tekst.toStdString(), p.polski.toStdString());
        else
            EXPECT_EQ(tekst.toStdString(), (p.polski + QStringLiteral(" Komunikat serwera bazy danych: ")
                                            + QString::fromStdString(e->text()))
                                               .toStdString());
    }
}
