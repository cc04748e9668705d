#include <inifile.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

using vimo::IniEncoding;
using vimo::IniFile;

namespace fs = std::filesystem;

namespace {

struct IniFileTest : ::testing::Test
{
    fs::path dir;
    fs::path file;

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "inifile_test_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "test.ini";
    }
    void TearDown() override { fs::remove_all(dir); }

    void put(const std::string &bytes) const
    {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    std::string bytes() const
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        return names;
    }
};

} // namespace

TEST_F(IniFileTest, NamesMatchWithoutRegardToCase)
{
    put("[Logowanie]\r\nBaza=main.fdb\r\n[Sekcja_Łódź]\r\nKlucz_ŻÓŁW=zółw\r\n");
    struct Case { const char *section; const char *key; const char *value; const char *why; };
    const Case cases[] = {
        {"logowanie", "baza", "main.fdb", "ASCII lower"},
        {"LOGOWANIE", "BAZA", "main.fdb", "ASCII upper"},
        {" Logowanie ", " Baza ", "main.fdb", "blanks around the asked names"},
        {"SEKCJA_ŁÓDŹ", "klucz_żółw", "zółw", "Polish letters in both cases"},
        {"sekcja_lodz", "klucz_zolw", "-", "letters without marks are other letters"},
    };
    const IniFile ini(file);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ini.readString(c.section, c.key, "-"), c.value);
    }
}

TEST_F(IniFileTest, ValueIsTheRestOfTheLineTrimmedAndUnquoted)
{
    struct Case { const char *lines; const char *value; const char *why; };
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
    const IniFile ini(file);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        put(std::string("[s]\r\n") + c.lines + "\r\n");
        EXPECT_EQ(ini.readString("s", "a", "-"), c.value);
    }
}

TEST_F(IniFileTest, IntegersAndBooleans)
{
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
        EXPECT_EQ(ini.readInteger("s", "k", 77), c.integer);
        EXPECT_EQ(ini.readBool("s", "k", true), c.boolean);
    }
    EXPECT_FALSE(ini.readBool("s", "missing", false));
}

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
    ASSERT_TRUE(ini.writeString("WysloJPK", "Odpowiedz_Status_Code", "200"));
    EXPECT_EQ(bytes(), "[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\n[WysloJPKTest]\r\n");
}

TEST_F(IniFileTest, OrderOfSectionsAndKeysIsKept)
{
    put("[b]\r\nz=1\r\ny=2\r\nx=3\r\n[a]\r\nk=1\r\n[B]\r\nw=9\r\n");
    IniFile ini(file);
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
    ASSERT_TRUE(ini.writeString("sekcja_ż", "inne", "日€"));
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
    EXPECT_EQ(bytes(), "[notes]\r\nF1=linia\xCB\x99" "druga\r\n");

    put("\xEF\xBB\xBF[notes]\r\nF1=x\r\n");
    EXPECT_EQ(ini.readSections(), std::vector<std::string>{"notes"});
    ASSERT_TRUE(ini.writeString("notes", "F2", "Łódź"));
    EXPECT_EQ(bytes(), "\xEF\xBB\xBF[notes]\r\nF1=x\r\nF2=\xC5\x81\xC3\xB3" "d\xC5\xBA\r\n");
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    put("[a]\r\nk=1\r\n; about a\r\n\r\n[b]\r\nk=1\r\nK=2\r\nm=3\r\n[A]\r\nk=3\r\n");
    IniFile ini(file);
    ASSERT_TRUE(ini.deleteKey("B", "k"));
    EXPECT_FALSE(ini.valueExists("b", "k")); // its duplicate went too
    EXPECT_TRUE(ini.valueExists("b", "m"));
    ASSERT_TRUE(ini.eraseSection("a"));
    EXPECT_FALSE(ini.sectionExists("a"));
    EXPECT_EQ(bytes(), "[b]\r\nm=3\r\n");
}

TEST_F(IniFileTest, ChangesByAnotherWriterAreSeenAtOnce)
{
    const IniFile reader(file, IniEncoding::Ansi);
    EXPECT_EQ(reader.readString("WysloJPK", "Odpowiedz_Status_Code"), "");
    IniFile writer(file, IniEncoding::Ansi);
    ASSERT_TRUE(writer.writeInteger("WysloJPK", "Odpowiedz_Status_Code", 200));
    EXPECT_EQ(reader.readInteger("WysloJPK", "Odpowiedz_Status_Code", -1), 200);
}

TEST_F(IniFileTest, WriteKeepsTheFileMode)
{
    put("[s]\r\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    IniFile ini(file);
    ASSERT_TRUE(ini.writeString("s", "k", "v"));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(IniFileTest, FailedWritesSayWhyAndLeaveFilesAlone)
{
    IniFile noFolder(dir / "missing" / "config_qx.ini");
    EXPECT_EQ(noFolder.writeString("s", "k", "v").error,
              "Unable to write to " + (dir / "missing" / "config_qx.ini").string() + ": the folder "
                  + (dir / "missing").string() + " does not exist");
    EXPECT_FALSE(fs::exists(dir / "missing"));

    // A file that exists but cannot be read is never replaced.
    fs::create_directory(dir / "dir.ini");
    IniFile unreadable(dir / "dir.ini");
    EXPECT_EQ(unreadable.writeString("s", "k", "v").error,
              "Unable to write to " + (dir / "dir.ini").string() + ": " + std::strerror(EISDIR));
    EXPECT_TRUE(fs::is_directory(dir / "dir.ini"));

    put("[s]\r\nk=old\r\n");
    IniFile ini(file);
    struct Case { const char *section; const char *key; const char *value; const char *reason; };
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
    EXPECT_EQ(bytes(), "[s]\r\nk=old\r\n");
}
