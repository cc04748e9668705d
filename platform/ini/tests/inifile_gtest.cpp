/*
 * Checks how ini files are read and written through IniFile, how IniValues reads the same bytes,
 * and which texts parseServiceAddress accepts. The fixture gives each of its tests a fresh folder
 * and one file name in it. A test puts raw bytes there, calls a reader or writer, and compares the
 * value, the error text or the exact bytes left on disk. Several tests keep one IniFile while the
 * file is rewritten under it, so they also depend on the reader noticing the change.
 */
#include <inifile.h>

#include "pliki_nie_zwykle.h"
#include "w_terminie.h"

#include <gtest/gtest.h>

#include <chrono>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

using vimo::IniEncoding;
using vimo::IniFile;

namespace fs = std::filesystem;

namespace {

// Files are written and read back here in binary and without IniFile, so that line ends, byte
// order marks and code page bytes are compared exactly as they lie on disk.
struct IniFileTest : ::testing::Test
{
    fs::path dir;
    fs::path file;

    void SetUp() override
    {
        // mkdtemp writes the final name over the X's in place, so the pattern must be a writable
        // string, and dir can be taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "inifile_test_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // The file is only named here, not created: a test that does not call put() starts with a
        // missing file.
        file = dir / "test.ini";
    }
    void TearDown() override { fs::remove_all(dir); }

    void put(const std::string &bytes) const
    {
        // Opening truncates what was there, and the temporary stream closes at the end of the
        // statement, so the bytes can be read by others once put() returns.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    std::string bytes() const
    {
        // A file that cannot be opened gives an empty string, the same as an empty file.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> folderEntries() const
    {
        // The order of a directory listing is unspecified; a comparison with more than one
        // expected name would have to sort first.
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        return names;
    }
};

} // namespace

TEST_F(IniFileTest, NamesMatchWithoutRegardToCase)
{
    // The value is in lower case and the names are mixed, so a reader that folded the case of
    // whole lines would still pass on values; what is tested is that Ł matches ł and Ó matches ó
    // in names, while plain l and o do not.
    put("[Logowanie]\r\nBaza=main.fdb\r\n[Sekcja_Łódź]\r\nKlucz_ŻÓŁW=zółw\r\n");
    struct Case { const char *section; const char *key; const char *value; const char *why; };
    const Case cases[] = {
        {"logowanie", "baza", "main.fdb", "ASCII lower"},
        {"LOGOWANIE", "BAZA", "main.fdb", "ASCII upper"},
        {" Logowanie ", " Baza ", "main.fdb", "blanks around the asked names"},
        {"SEKCJA_ŁÓDŹ", "klucz_żółw", "zółw", "Polish letters in both cases"},
        {"sekcja_lodz", "klucz_zolw", "-", "letters without marks are other letters"},
    };
    // "-" as the default tells a name that was not found from one found with an empty value.
    const IniFile ini(file);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ini.readString(c.section, c.key, "-"), c.value);
    }
}

TEST_F(IniFileTest, ValueIsTheRestOfTheLineTrimmedAndUnquoted)
{
    struct Case { const char *lines; const char *value; const char *why; };
    // For a=""x"" the outer pair goes and "x" with its own quotes stays; for a="open there is no
    // closing partner, so nothing is removed. The last two cases expect the default, since neither
    // line defines the key.
    const Case cases[] = {
        {"a=b=c", "b=c", "only the first '=' splits"},
        {"a =  two words \t", "two words", "blanks around trimmed, inside kept"},
        {"  a\t=\tx", "x", "indented key"},
        {"a=\" padded \"", " padded ", "one pair of double quotes goes, blanks inside stay"},
        {"a='single'", "single", "single quotes too"},
        {"a=\"\"x\"\"", "\"x\"", "only one pair"},
        {"a=\"open", "\"open", "unmatched quote stays"},
        {"a=\"mixed'", "\"mixed'", "quotes must match"},
        {"a=", "", "empty value"},
        {"a=first\r\na=second", "first", "first duplicate counts"},
        {";a=hidden", "-", "comment line"},
        {"a", "-", "line without '='"},
    };
    // One reader serves all the cases although put() replaces the file before each, so an answer
    // kept from the previous case would fail the next one.
    const IniFile ini(file);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        put(std::string("[s]\r\n") + c.lines + "\r\n");
        EXPECT_EQ(ini.readString("s", "a", "-"), c.value);
    }
}

TEST_F(IniFileTest, IntegersAndBooleans)
{
    // The default true does not show whether 12 or tak was taken as a switch value or fell back;
    // the loop with the default false below settles it for texts of that kind. Of the integers,
    // 2147483648 is one more than INT_MAX and gives the fallback 77, while 0xFFFFFFFF has all 32
    // bits set and reads as -1.
    struct Case { const char *value; int integer; bool boolean; const char *why; };
    // Defaults used: 77 and true, so that a fallback is visible.
    const Case cases[] = {
        {"12", 12, true, "decimal"},
        {"0", 0, false, "zero is false"},
        {"-1", -1, true, "any other integer is true"},
        {"+3", 3, true, "explicit plus"},
        {"$FF", 255, true, "hexadecimal after $"},
        {"0x10", 16, true, "hexadecimal after 0x"},
        {"0xFFFFFFFF", -1, true, "hexadecimal is a 32-bit pattern"},
        {"-2147483648", INT_MIN, true, "lowest int"},
        {"2147483648", 77, true, "past int"},
        {"12abc", 77, true, "trailing garbage"},
        {"tak", 77, true, "not a number"},
        {"", 77, true, "empty"},
        {"\"5\"", 5, true, "quotes go before the number is read"},
    };
    const IniFile ini(file);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        put(std::string("[s]\nk=") + c.value + "\n");
        // 77 is the expected value of no valid case, so a 77 can come only from the fallback.
        EXPECT_EQ(ini.readInteger("s", "k", 77), c.integer);
        EXPECT_EQ(ini.readBool("s", "k", true), c.boolean);
    }
    EXPECT_FALSE(ini.readBool("s", "missing", false));
    // a switch takes its own values only: another is no value of it, and
    // is told naming the key and the file
    for (const char *v : {"10", "1;x", "-1", "tak", "2", ""}) {
        // Each text is read with both defaults: getting false for the one and true for the other
        // proves that the text itself decided nothing.
        put(std::string("[s]\nk=") + v + "\n");
        EXPECT_FALSE(ini.readBool("s", "k", false)) << v;
        std::string odmowa;
        EXPECT_TRUE(ini.readBool("s", "k", true, &odmowa)) << v;
        // The message quotes the value as it stands in the file, so an empty one shows as „”, and
        // it gives the file's name without its folder.
        EXPECT_EQ(odmowa, std::string("Nieprawidłowa wartość „") + v + "” ustawienia [s] k w test.ini (dozwolone: 0 lub 1)");
    }
    // The blanks around 1 are trimmed before the value is judged, so it is still a valid switch.
    // Each key is read with the opposite default, so a fallback would fail.
    put("[s]\nk= 1 \nz=0\n");
    EXPECT_TRUE(ini.readBool("s", "k", false));
    EXPECT_FALSE(ini.readBool("s", "z", true));
    // its own values and a missing key are no refusal
    std::string odmowa = "-";
    // The text starts as "-" to show that an accepted value or a missing key leaves the caller's
    // string untouched, and does not merely clear it.
    EXPECT_TRUE(ini.readBool("s", "k", false, &odmowa));
    EXPECT_FALSE(ini.readBool("s", "z", true, &odmowa));
    EXPECT_FALSE(ini.readBool("s", "brak", false, &odmowa));
    EXPECT_EQ(odmowa, "-");
}

// A settings file is read once while it stays the same, and one past the
// bound is read as none and never written over.
TEST_F(IniFileTest, AFileIsReadOnceAndOnePastTheBoundIsLeftWhole)
{
    // The lines come to 1377785 bytes, which is large but still under the 2 MB bound, so the file
    // must be read in full.
    std::string duzy = "[s]\r\n";
    for (int i = 0; i < 100000; ++i)
        duzy += "k" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    put(duzy);
    const IniFile ini(file);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(ini.readInteger("s", "k" + std::to_string(i), -1), i);
    // Another value written in place, of the same size and time: a file
    // read anew at each key would show it; one read once does not, until
    // the file is seen to change.
    struct stat przed {};
    // The times are taken before the overwrite so that they can be put back after it.
    ASSERT_EQ(::stat(file.c_str(), &przed), 0);
    {
        // Opening for both in and out keeps the content; out alone would truncate the file. The
        // inner block closes the stream before the times are set, since a later flush would move
        // the modification time again.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        // "[s]\r\nk0=" is 8 bytes long, so the put lands on the single digit of k0 and turns 0
        // into 9 without changing the size.
        f.seekp(std::string("[s]\r\nk0=").size());
        f.put('9');
    }
    const timespec czasy[2] = {przed.st_atim, przed.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), czasy, 0), 0);
    // The disk already holds 9, so the 0 can come only from what was kept of the earlier reading.
    EXPECT_EQ(ini.readInteger("s", "k0", -1), 0);
    // Only the modification time moves, by one second; the content is the same as at the previous
    // check. That alone must make the reader drop what it kept.
    const timespec pozniej[2] = {przed.st_atim, {przed.st_mtim.tv_sec + 1, przed.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), pozniej, 0), 0);
    EXPECT_EQ(ini.readInteger("s", "k0", -1), 9);

    // The x's alone fill the bound, and the header, key and line ends add 9 bytes, so the file
    // lies just past it.
    std::string zaDuzy = "[s]\r\nk=" + std::string(vimo::kMaxIniFileBytes, 'x') + "\r\n";
    put(zaDuzy);
    IniFile pisany(file);
    EXPECT_EQ(pisany.readString("s", "k", "brak"), "brak");
    // The write must fail as well: a writer that took the unread file for an empty one would
    // replace all of its content with the one new key.
    const vimo::IniWriteResult w = pisany.writeString("s", "n", "1");
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(w.error, "Unable to write to " + file.string() + ": it is larger than 2 MB");
    EXPECT_EQ(fs::file_size(file), zaDuzy.size());
    vimo::IniValues v;
    EXPECT_FALSE(v.readFile(file));
}

// A fifo, a folder or a device at a settings name: both readings refuse it
// at once, naming the file, and never wait on it or read it; a write leaves
// it as it is. Each version of the file is told once; a missing file is no
// refusal, and one put right is read.
TEST_F(IniFileTest, ASettingsFileThatIsNoRegularFileIsRefusedAtOnceNamingIt)
{
    std::vector<std::string> told;
    std::mutex toldMutex;
    // The handler refers to told and toldMutex, which live in this test, so it must be taken off
    // before they go.
    vimo::setIniRefusalHandler([&](const std::string &t) {
        std::lock_guard lock(toldMutex);
        told.push_back(t);
    });
    // A shared_ptr made from nullptr with a deleter still runs that deleter, which a unique_ptr
    // would not. So the handler is removed on every way out, an early return of a failed ASSERT
    // included, and before told and toldMutex are destroyed, because guard is declared after them.
    const auto guard = std::shared_ptr<void>(nullptr, [](void *) { vimo::setIniRefusalHandler(nullptr); });
    // reason is the English ending of the write error, told the full Polish text that both readers
    // and the handler must give.
    struct Case
    {
        std::string name;
        std::function<bool(const fs::path &)> make;
        std::string reason;
        std::string told;
    };
    std::vector<Case> cases;
    const char *const names[] = {"kolejka.ini", "folder.ini", "zero.ini"};
    for (std::size_t i = 0; i < 3; ++i) {
        // The names are paired with the first three kinds by position; the checks after the loop
        // expect a fifo, a folder and a symbolic link in that order. The lambda holds only a
        // reference to its kind, so the list must outlive the cases.
        const vimo::testing::PlikNieZwykly &kind = vimo::testing::plikiNieZwykle()[i];
        cases.push_back({names[i], [&kind](const fs::path &p) { return kind.utworz(p.c_str()); },
                         "it is not a regular file",
                         vimo::testing::odmowaPlikuUstawien((dir / names[i]).string(), kind)});
    }
    cases.push_back({"duzy.ini",
                     [](const fs::path &p) {
                         std::ofstream(p, std::ios::binary)
                             << "[s]\r\nk=" << std::string(vimo::kMaxIniFileBytes, 'x') << "\r\n";
                         return true;
                     },
                     "it is larger than 2 MB",
                     "Plik ustawień „" + (dir / "duzy.ini").string() + "” nie został odczytany: jest większy niż 2 MB"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = dir / c.name;
        ASSERT_TRUE(c.make(p));
        const std::string expected = c.told;
        // Opening a fifo for reading can block until a writer comes; the limit of ten seconds
        // turns such a wait into a failed case. The body works on copies of p, c and expected, so
        // it needs none of the loop's variables.
        const bool ended = vimo::testing::wTerminie("reading " + c.name, std::chrono::seconds(10), [=] {
            IniFile ini(p, IniEncoding::Ansi);
            EXPECT_EQ(ini.readString("s", "k", "brak"), "brak");
            EXPECT_FALSE(ini.sectionExists("s"));
            EXPECT_EQ(ini.readRefusal(), expected);
            // The write comes after the refused reads and must give its own reason, not treat the
            // unread file as empty and replace it.
            EXPECT_EQ(ini.writeString("s", "k", "v").error, "Unable to write to " + p.string() + ": " + c.reason);
            vimo::IniValues v;
            EXPECT_FALSE(v.readFile(p));
            EXPECT_EQ(v.refusal(), expected);
        });
        if (!ended)
            continue;
        // The handler locks the same mutex, so told may also be filled from another thread.
        std::lock_guard lock(toldMutex);
        // Exactly one entry is expected although the IniFile was asked several times and an
        // IniValues read the file too: one telling covers both kinds of reader.
        EXPECT_EQ(told, std::vector<std::string>{expected});
        told.clear();
    }
    // These run after the refused writes. is_symlink looks at the link itself, so it would fail
    // had a write put a regular file in its place.
    EXPECT_TRUE(fs::is_fifo(dir / "kolejka.ini"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.ini"));
    EXPECT_TRUE(fs::is_symlink(dir / "zero.ini"));
    EXPECT_GT(fs::file_size(dir / "duzy.ini"), vimo::kMaxIniFileBytes);

    // put right, the file is read and nothing more is told
    fs::remove(dir / "kolejka.ini");
    // With the fifo removed the name stands for a missing file, which is no refusal. The write
    // then creates a regular file there, and both readers must take it without repeating the
    // earlier refusal for that path.
    IniFile ini(dir / "kolejka.ini");
    EXPECT_EQ(ini.readRefusal(), "");
    ASSERT_TRUE(ini.writeString("s", "k", "v"));
    EXPECT_EQ(ini.readString("s", "k"), "v");
    EXPECT_EQ(ini.readRefusal(), "");
    vimo::IniValues v;
    EXPECT_TRUE(v.readFile(dir / "kolejka.ini"));
    EXPECT_EQ(v.refusal(), "");
    std::lock_guard lock(toldMutex);
    EXPECT_TRUE(told.empty());
}

// Deleting from a missing file succeeds, since the key or section is already absent, and must not
// leave an empty file behind.
TEST_F(IniFileTest, MissingFileReadsEmptyAndIsNotCreatedByReadsOrDeletes)
{
    IniFile ini(file);
    EXPECT_EQ(ini.readString("s", "k", "default"), "default");
    EXPECT_FALSE(ini.sectionExists("s"));
    EXPECT_FALSE(ini.valueExists("s", "k"));
    EXPECT_TRUE(ini.readSections().empty());
    EXPECT_TRUE(ini.readSection("s").empty());
    EXPECT_TRUE(ini.deleteKey("s", "k").ok());
    EXPECT_TRUE(ini.eraseSection("s").ok());
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(IniFileTest, NewFileIsWrittenWithCrLf)
{
    IniFile ini(file);
    ASSERT_TRUE(ini.writeString("logowanie", "baza", "localhost:/srv/vimo_qx.fdb"));
    ASSERT_TRUE(ini.writeString("logowanie", "user", "sysdba"));
    ASSERT_TRUE(ini.writeInteger("GRID_KPR", "POLE_lp", 40));
    // The last write asks for BAZA but finds baza: the value changes in its first place and the
    // key keeps its spelling. The stored line baza=x=y reads back as x=y because only the first
    // '=' splits.
    ASSERT_TRUE(ini.writeString("logowanie", "BAZA", "x=y"));
    EXPECT_EQ(bytes(), "[logowanie]\r\nbaza=x=y\r\nuser=sysdba\r\n[GRID_KPR]\r\nPOLE_lp=40\r\n");
    EXPECT_EQ(ini.readString("logowanie", "baza"), "x=y");
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"test.ini"});
}

TEST_F(IniFileTest, KeyByKeyWriteKeepsEveryOtherLine)
{
    // LF line ends, comments, blanks, a foreign key and a line without '='.
    put("; settings\n"
        "[logowanie]\n"
        "  baza = old.fdb\n"
        "obcy=kept as is  \n"
        "garbage line\n"
        "\n"
        "[notes]\n"
        "F1=note\n");
    IniFile ini(file);
    // The replaced line is written anew, without its indent and the blanks around '=', while lines
    // that are not touched keep even their trailing blanks. The line ends of the whole file become
    // CR LF.
    ASSERT_TRUE(ini.writeString("LOGOWANIE", "BAZA", "new.fdb"));
    ASSERT_TRUE(ini.writeString("logowanie", "password", "x"));
    ASSERT_TRUE(ini.writeString("EXPORT_XLS", "tab_kpr_jan", "/tmp/a.xls"));
    EXPECT_EQ(bytes(), "; settings\r\n"
                       "[logowanie]\r\n"
                       "baza=new.fdb\r\n"      // the key keeps its own spelling
                       "obcy=kept as is  \r\n"
                       "garbage line\r\n"
                       "password=x\r\n"        // before the blank line that parts the sections
                       "\r\n"
                       "[notes]\r\n"
                       "F1=note\r\n"
                       "[EXPORT_XLS]\r\n"
                       "tab_kpr_jan=/tmp/a.xls\r\n");
}

TEST_F(IniFileTest, KeyGoesIntoAnEmptySectionBeforeTheNext)
{
    // The shape of a hand-off request: sections without keys one after another.
    put("[WysloJPK]\r\n[WysloJPKTest]\r\n");
    IniFile ini(file, IniEncoding::Ansi);
    // The asked name is the beginning of the next section's name too, so the key shows that names
    // are compared whole.
    ASSERT_TRUE(ini.writeString("WysloJPK", "Odpowiedz_Status_Code", "200"));
    EXPECT_EQ(bytes(), "[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\n[WysloJPKTest]\r\n");
}

TEST_F(IniFileTest, OrderOfSectionsAndKeysIsKept)
{
    // [B] is the same section as [b] under the rule that case does not count, so its key w must
    // appear in neither the key list nor a lookup.
    put("[b]\r\nz=1\r\ny=2\r\nx=3\r\n[a]\r\nk=1\r\n[B]\r\nw=9\r\n");
    IniFile ini(file);
    // y is changed where it stands, between z and x, while the new key a goes behind x in the
    // first copy and the new section c to the end of the file.
    ASSERT_TRUE(ini.writeString("b", "y", "changed"));
    ASSERT_TRUE(ini.writeString("b", "a", "new"));
    ASSERT_TRUE(ini.writeString("c", "k", "new"));
    EXPECT_EQ(ini.readSections(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(ini.readSection("B"), (std::vector<std::string>{"z", "y", "x", "a"}));
    // A repeated section is not read: the first one counts.
    EXPECT_FALSE(ini.valueExists("b", "w"));
}

TEST_F(IniFileTest, AnsiFileHoldsCp1250Bytes)
{
    IniFile ini(file, IniEncoding::Ansi);
    ASSERT_TRUE(ini.writeString("Sekcja_Ż", "opis", "Zażółć gęślą jaźń"));
    // The section is asked for in another case than it was stored, so the writer must turn the
    // byte \xAF back into Ż before comparing; otherwise a second section would appear.
    ASSERT_TRUE(ini.writeString("sekcja_ż", "inne", "日€"));
    // The character that becomes '?' takes three bytes in UTF-8 yet gives one '?', so the
    // replacement is made per character and not per byte.
    EXPECT_EQ(bytes(), "[Sekcja_\xAF]\r\n"
                       "opis=Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1\r\n"
                       "inne=?\x80\r\n"); // a character CP1250 lacks becomes '?'
    EXPECT_EQ(ini.readString("SEKCJA_Ż", "OPIS"), "Zażółć gęślą jaźń");
    EXPECT_EQ(ini.readSections(), std::vector<std::string>{"Sekcja_Ż"});
}

TEST_F(IniFileTest, Utf8FileKeepsOrOmitsTheByteOrderMark)
{
    IniFile ini(file);
    ASSERT_TRUE(ini.writeString("notes", "F1", "linia˙druga"));
    // A new file gets no byte order mark. The literal is split after \x99 because a hexadecimal
    // escape takes in every hex digit that follows, and the d of druga is one.
    EXPECT_EQ(bytes(), "[notes]\r\nF1=linia\xCB\x99" "druga\r\n");

    put("\xEF\xBB\xBF[notes]\r\nF1=x\r\n");
    // The mark stands before '[' on the first line; unless the reader skips it, that line is no
    // section header and the list comes out empty.
    EXPECT_EQ(ini.readSections(), std::vector<std::string>{"notes"});
    ASSERT_TRUE(ini.writeString("notes", "F2", "Łódź"));
    EXPECT_EQ(bytes(), "\xEF\xBB\xBF[notes]\r\nF1=x\r\nF2=\xC5\x81\xC3\xB3" "d\xC5\xBA\r\n");
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    // Both sections have a second form in the other case: k and K within [b], and [a] and [A] as
    // whole sections.
    put("[a]\r\nk=1\r\n; about a\r\n\r\n[b]\r\nk=1\r\nK=2\r\nm=3\r\n[A]\r\nk=3\r\n");
    IniFile ini(file);
    ASSERT_TRUE(ini.deleteKey("B", "k"));
    EXPECT_FALSE(ini.valueExists("b", "k")); // its duplicate went too
    EXPECT_TRUE(ini.valueExists("b", "m"));
    // Both copies of the section go, along with the comment and the blank line inside the first,
    // so only [b] with m remains.
    ASSERT_TRUE(ini.eraseSection("a"));
    EXPECT_FALSE(ini.sectionExists("a"));
    EXPECT_EQ(bytes(), "[b]\r\nm=3\r\n");
}

TEST_F(IniFileTest, ChangesByAnotherWriterAreSeenAtOnce)
{
    const IniFile reader(file, IniEncoding::Ansi);
    // The reader looks before the file exists, so that a remembered absence would show in the last
    // check.
    EXPECT_EQ(reader.readString("WysloJPK", "Odpowiedz_Status_Code"), "");
    IniFile writer(file, IniEncoding::Ansi);
    ASSERT_TRUE(writer.writeInteger("WysloJPK", "Odpowiedz_Status_Code", 200));
    EXPECT_EQ(reader.readInteger("WysloJPK", "Odpowiedz_Status_Code", -1), 200);
}

// A settings file an earlier version left readable by others becomes the
// owner's alone once written, whatever the umask.
TEST_F(IniFileTest, WriteMakesTheFileTheOwnersAlone)
{
    // Under the umask 022 a file created with the usual 0666 would end as 0644, so the expected
    // 0600 can come only from the writer. The umask belongs to the whole process and is therefore
    // put back at the end.
    const mode_t umaskDotad = ::umask(022);
    put("[s]\r\n");
    fs::permissions(file, fs::perms(0644));
    IniFile ini(file);
    ASSERT_TRUE(ini.writeString("s", "k", "v"));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0600));
    EXPECT_EQ(ini.readString("s", "k"), "v");
    ::umask(umaskDotad);
}

TEST_F(IniFileTest, FailedWritesSayWhyAndLeaveFilesAlone)
{
    // The writer does not create missing folders; it names the folder in the error instead.
    IniFile noFolder(dir / "missing" / "config_qx.ini");
    EXPECT_EQ(noFolder.writeString("s", "k", "v").error,
              "Unable to write to " + (dir / "missing" / "config_qx.ini").string() + ": the folder "
                  + (dir / "missing").string() + " does not exist");
    EXPECT_FALSE(fs::exists(dir / "missing"));

    // A file that exists but cannot be read is never replaced.
    fs::create_directory(dir / "dir.ini");
    IniFile unreadable(dir / "dir.ini");
    EXPECT_EQ(unreadable.writeString("s", "k", "v").error,
              "Unable to write to " + (dir / "dir.ini").string() + ": it is not a regular file");
    EXPECT_TRUE(fs::is_directory(dir / "dir.ini"));

    put("[s]\r\nk=old\r\n");
    IniFile ini(file);
    struct Case { const char *section; const char *key; const char *value; const char *reason; };
    // Each text would read back as something else: a line break starts a new line, ']' ends the
    // section name early, '=' splits the key, and a leading ';' makes the line a comment. The name
    // of one blank is trimmed first, so the message shows it as "".
    const Case cases[] = {
        {"s", "k", "two\r\nlines", "the value of k holds a line break"},
        {"a]b", "k", "v", "the section name \"a]b\" cannot be stored"},
        {" ", "k", "v", "the section name \"\" cannot be stored"},
        {"s", "a=b", "v", "the key name \"a=b\" cannot be stored"},
        {"s", ";k", "v", "the key name \";k\" cannot be stored"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(ini.writeString(c.section, c.key, c.value).error,
                  "Unable to write to " + file.string() + ": " + c.reason);
    }
    // The comparison comes after all five refusals, so none of them may have written even a part.
    EXPECT_EQ(bytes(), "[s]\r\nk=old\r\n");
}

#include <inivalues.h>
#include <serviceaddress.h>

// The program's profile reading and the e-services library's reading of the
// same file: line ends and comments alike, the first or the last of a key
// apart, and a key written once read the same by both.
TEST_F(IniFileTest, BothReadingsSplitLinesAndCommentsAlike)
{
    // first is what IniFile must return and last what IniValues must: they differ only where the
    // key is repeated.
    struct Case { const char *bytes; const char *first; const char *last; const char *why; };
    // In the last case IniFile stops at the first [s] and gives 1, while IniValues goes on into
    // [S] and gives 2; the 9 under [t] belongs to neither answer.
    const Case cases[] = {
        {"[s]\ra=1\rb=2\r", "1", "1", "CR-only line ends are lines"},
        {"[s]\r\na=1\r\n", "1", "1", "CR LF"},
        {"[s]\na=1\n", "1", "1", "LF"},
        {"[s]\ra=1\r\na=2\na=3", "1", "3", "line ends mixed"},
        {"[s]\r\na=https://h:1 ; komentarz\r\n", "https://h:1 ; komentarz", "https://h:1 ; komentarz",
         "a ';' after a value is part of it"},
        {"[s]\r\n; a=0\r\na=1\r\n", "1", "1", "a comment line is no key"},
        {"[s]\ra=1\r[t]\ra=9\r[S]\ra=2\r", "1", "2", "a section again, CR-only"},
    };
    const IniFile ini(file);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        put(c.bytes);
        EXPECT_EQ(ini.readString("s", "a", "-"), c.first);
        vimo::IniValues v;
        ASSERT_TRUE(v.readFile(file));
        EXPECT_EQ(v.readString("s", "a", "-"), c.last);
    }
}

TEST_F(IniFileTest, KeyWrittenOnceIsReadByBothReadings)
{
    // before and after are whole files, so lines that should stay are checked along with the key.
    struct Case { const char *before; const char *after; const char *why; };
    const Case cases[] = {
        {"[s]\r\na=old1\r\nb=x\r\na=old2\r\n", "[s]\r\na=new\r\nb=x\r\n", "the key twice"},
        {"[s]\r\na=old1\r\n[t]\r\na=t\r\n[S]\r\nA=old2\r\n", "[s]\r\na=new\r\n[t]\r\na=t\r\n[S]\r\n",
         "the section twice; another section's key stays"},
        {"[s]\rb=x\r[S]\ra=old\r", "[s]\r\nb=x\r\na=new\r\n[S]\r\n", "CR-only, the key only in the second copy"},
        {"; top\r\n[t]\r\nc=1\r\n", "; top\r\n[t]\r\nc=1\r\n[s]\r\na=new\r\n", "no section yet"},
    };
    IniFile ini(file);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        put(c.before);
        // IniFile takes the first copy of a key and IniValues the last, so the writer must leave a
        // single one, and in the first copy of the section. In the CR-only case the key is
        // therefore taken out of [S], which stays as an empty header, and added under [s].
        ASSERT_TRUE(ini.writeStringOnce("s", "a", "new"));
        EXPECT_EQ(bytes(), c.after);
        EXPECT_EQ(ini.readString("s", "a"), "new");
        vimo::IniValues v;
        ASSERT_TRUE(v.readFile(file));
        EXPECT_EQ(v.readString("s", "a"), "new");
    }
    // taking the key back leaves none in any copy of the section
    put("[s]\r\na=1\r\n[S]\r\na=2\r\n");
    // One call must clear both copies: had a=2 stayed under [S], IniFile would no longer see it
    // but IniValues would.
    ASSERT_TRUE(ini.deleteKey("s", "a"));
    vimo::IniValues v;
    ASSERT_TRUE(v.readFile(file));
    EXPECT_FALSE(v.value("s", "a"));
}

TEST(ServiceAddress, OnlyAWholeAddressIsOne)
{
    // A null host marks a text that must be refused; its port is then not looked at. For an
    // accepted one, port 0 means that the address names none.
    struct Case { const char *text; const char *host; int port; };
    // In the two cases with komentarz no '/' ends the authority, so the comment falls into the
    // port text and breaks its limit of five characters. A scheme in capitals is refused because
    // it is compared as written.
    const Case cases[] = {
        {"https://127.0.0.1:47321", "127.0.0.1", 47321},
        {"https://bramka.e-deklaracje.mf.gov.pl", "bramka.e-deklaracje.mf.gov.pl", 0},
        {"https://e-mikrofirma.mf.gov.pl:5064/uslugi?x=1", "e-mikrofirma.mf.gov.pl", 5064},
        {"http://localhost/", "localhost", 0},
        {"https://[::1]:443", "[::1]", 443},
        {"https://127.0.0.1:47321 ; komentarz", nullptr, 0},
        {"https://127.0.0.1:47321;komentarz", nullptr, 0},
        {"https://h/a b", nullptr, 0},
        {"\"https://127.0.0.1:47321\"", nullptr, 0},
        {"https://", nullptr, 0},
        {"https://:443", nullptr, 0},
        {"https://h:", nullptr, 0},
        {"https://h:0", nullptr, 0},
        {"https://h:65536", nullptr, 0},
        {"https://h:44x", nullptr, 0},
        {"https://u@h", nullptr, 0},
        {"https://h/#f", nullptr, 0},
        {"HTTPS://h", nullptr, 0},
        {"ftp://h", nullptr, 0},
        {"h:443", nullptr, 0},
        {"", nullptr, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto a = vimo::parseServiceAddress(c.text);
        if (!c.host) {
            EXPECT_FALSE(a);
            continue;
        }
        // ASSERT leaves the test here, since the lines below read through the optional.
        ASSERT_TRUE(a);
        EXPECT_EQ(a->host, c.host);
        EXPECT_EQ(a->port, c.port);
    }
}
