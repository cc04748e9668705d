/*
 * Exercises what the exported functions rest on: number and text conversion, the last error, the
 * configuration file, the log and saving of whole files. Tests of the configuration write
 * fiskwire.dll.ini first and call edekInicjuj next, as that is when it is read, and only then log
 * something. Settings live in one process-wide state, so a test that initialises repeatedly resets
 * it in between.
 */
#include "pomocnicze.h"

#include "fiskwire.h"
#include "frame.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>

#include <sys/stat.h>
#include <unistd.h>

using namespace testfw;

namespace {

using FwRama = Srodowisko;

// The bytes are built with an explicit length where they hold zeros. A plain literal would end at
// the first zero byte, and "\x01\x00" would read as 1 instead of 256.
struct BinCase {
    std::string bajty;
    const char *dziesietnie;
    const char *why;
};

TEST(FwNarzedzia, BinaryToDecimalTable)
{
    const BinCase cases[] = {
        {std::string("\x01\x00", 2), "256", "most significant byte first"},
        {"", "0", "no bytes"},
        {std::string("\x00\x01", 2), "1", "leading zero byte"},
        {std::string("\x00\x9F", 2), "159", "serial kept positive by a zero byte"},
        {std::string("\xFF\xFF\xFF\xFF", 4), "4294967295", "read unsigned"},
        {std::string("\x01\x00\x00\x00\x00\x00\x00\x00\x00", 9), "18446744073709551616", "beyond 64 bits"},
    };
    for (const BinCase &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(fw::BinaryToDecimal(c.bajty), c.dziesietnie);
    }
}

TEST(FwNarzedzia, GMBoolToStrShowsTheUnsignedValue)
{
    // -1 has all 32 bits set, which read unsigned is 4294967295. Whatever is not zero in this
    // table counts as true.
    EXPECT_EQ(fw::GMBoolToStr(-1), "true (4294967295)");
    EXPECT_EQ(fw::GMBoolToStr(0), "false (0)");
    EXPECT_EQ(fw::GMBoolToStr(1), "true (1)");
}

TEST(FwNarzedzia, Utf16RoundTripKeepsPolishLettersAndSurrogates)
{
    const std::string tekst = "Zażółć gęślą jaźń \xF0\x9F\x98\x80";
    const std::u16string w = fw::doUtf16(tekst);
    // 17 letters and spaces up to the last word, one more space and two units for the emoji make
    // 20.
    EXPECT_EQ(w.size(), 20u); // the emoji is a surrogate pair
    EXPECT_EQ(fw::doUtf8(w), tekst);
    EXPECT_EQ(fw::doUtf8(static_cast<const char16_t *>(nullptr)), "");
    EXPECT_EQ(fw::doUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD"); // lone surrogate
}

TEST_F(FwRama, LastErrorIsEmptyUntilAFailureAndSurvivesASuccess)
{
    const char16_t *przed = edekOstatniBladTekst();
    ASSERT_NE(przed, nullptr);
    EXPECT_EQ(przed[0], u'\0');

    edekInicjuj(0, 2, 2);
    EXPECT_EQ(edekPodpisz(u"brak.xml", u"brak.xml.sig", 0, nullptr), 1);
    EXPECT_EQ(utf8(edekOstatniBladTekst()), "Nie znaleziono pliku wejsciowego");

    zapisz(sciezka("d.xml"), "<Deklaracja/>");
    ASSERT_EQ(edekPodpiszAut(u"d.xml", u"d.xml.sig", u"1", u"a", u"b", u"c", u"d"), 0);
    // A success does not clear the earlier text, so the text cannot tell whether the last call
    // failed; its return value has to.
    EXPECT_EQ(utf8(edekOstatniBladTekst()), "Nie znaleziono pliku wejsciowego");
}

TEST_F(FwRama, OutTextsAreFreshCopiesEvenWhenEmpty)
{
    char16_t *t = nullptr;
    fw::ustawWyjscie(&t, "");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t[0], u'\0');
    // Even an empty text is an allocation the caller must release, while releasing null has to do
    // nothing.
    edekZwolnijTekst(t);
    edekZwolnijTekst(nullptr);
}

TEST_F(FwRama, ConfigurationFileTurnsTheLogOn)
{
    // CRLF line ends must not become part of a value: with the carriage return kept, "1" would no
    // longer match and the log would go to a differently named file.
    zapisz(sciezka("fiskwire.dll.ini"), "[Debug]\r\nLogowanie=1\r\nPlikLog=" + sciezka("nowy.log") + "\r\n");
    edekInicjuj(0, 2, 2);
    fw::GMDebugLn("pierwsza");
    fw::GMDebugLnF("druga %d", 2);
    const std::string log = wczytaj(sciezka("nowy.log"));
    // The moment of writing is not known in advance, so just the shape of the time stamp is
    // checked.
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d: pierwsza\n)"))) << log;
    EXPECT_NE(log.find(": druga 2\n"), std::string::npos);
    EXPECT_LT(log.find("pierwsza"), log.find("druga"));
}

TEST_F(FwRama, LogStaysOffUnlessTheValueIsOne)
{
    // "10" and "x1" rule out matching on a part of the value, and "1;x" shows that a semicolon
    // does not cut the value short as a comment would.
    const char *wartosci[] = {"true", "", "0", "x1", "10", "1;x"};
    for (const char *w : wartosci) {
        SCOPED_TRACE(w);
        // Without the reset, a log switched on by one value could stay on for the next and hide
        // which of them did it.
        fw::stan() = fw::Stan{};
        zapisz(sciezka("fiskwire.dll.ini"),
               std::string("[debug]\nlogowanie=") + w + "\nPlikLog=" + sciezka("off.log") + "\n");
        edekInicjuj(0, 2, 2);
        fw::GMDebugLn("nic");
        EXPECT_FALSE(istnieje(sciezka("off.log")));
    }
}

TEST_F(FwRama, ConfigurationIsReadFromTheCurrentDirectoryOnly)
{
    // The data folder is not the current directory here.
    const std::string inny = sciezka("inny");
    std::filesystem::create_directory(inny);
    zapisz(sciezka("fiskwire.dll.ini"), "[Debug]\nLogowanie=1\nPlikLog=" + sciezka("x.log") + "\n");
    // The folder changes before initialisation, because that is when the file is looked for. The
    // configuration left in the data folder would turn the log on if it were found.
    ASSERT_EQ(chdir(inny.c_str()), 0);
    edekInicjuj(0, 2, 2);
    fw::GMDebugLn("nic");
    EXPECT_FALSE(istnieje(sciezka("x.log")));
}

TEST_F(FwRama, InitialisationChoosesTheDigest)
{
    // The last argument chooses the digest: 1 gives SHA-1 and 2 gives SHA-256.
    edekInicjuj(0, 1, 1);
    EXPECT_FALSE(fw::stan().uzyjSHA256);
    EXPECT_EQ(fw::stan().restTransport, fw::TRANSPORT_WINHTTP);
    edekInicjuj(0, 2, 2);
    EXPECT_TRUE(fw::stan().uzyjSHA256);
    EXPECT_EQ(fw::stan().restTransport, fw::TRANSPORT_OPENSSL);
}

TEST_F(FwRama, QuickSaveReplacesWholeOrReportsTheReason)
{
    ASSERT_TRUE(fw::QuickSave(sciezka("a.txt"), "abc"));
    // The second text is shorter on purpose: writing over the old bytes without replacing the file
    // would leave "xbc".
    ASSERT_TRUE(fw::QuickSave(sciezka("a.txt"), "x"));
    EXPECT_EQ(wczytaj(sciezka("a.txt")), "x");
    // The parent folder does not exist, so the save fails with ENOENT instead of creating it.
    EXPECT_FALSE(fw::QuickSave(sciezka("brak/a.txt"), "x"));
    // the system's texts, in the user's language
    EXPECT_NE(fw::ostatniBlad().find(std::strerror(ENOENT)), std::string::npos) << fw::ostatniBlad();

    std::string tresc;
    EXPECT_FALSE(fw::QuickLoad(sciezka("brak.txt"), tresc));
    EXPECT_EQ(fw::ostatniBlad(), std::string("Błąd podczas wczytywania pliku: ") + std::strerror(ENOENT));
}

// A link planted under the temporary name of a save or under the log's
// name is never written through: the target gets its text, the file the
// link points at keeps its own, and the saved file (a receipt, a signed
// declaration) is the owner's alone whatever the umask.
TEST_F(FwRama, PlantedLinksAreNeverWrittenThrough)
{
    zapisz(sciezka("ofiara"), "nietknięty");
    // This has to be the very temporary name QuickSave uses, the target with ".tmp-fw" added. If
    // that suffix changes, the link no longer stands in the way and the test passes without
    // testing anything.
    std::filesystem::create_symlink(sciezka("ofiara"), sciezka("a.txt.tmp-fw"));
    std::filesystem::create_symlink(sciezka("ofiara"), sciezka("log.txt"));
    ASSERT_TRUE(fw::QuickSave(sciezka("a.txt"), "zapisany")) << fw::ostatniBlad();
    EXPECT_EQ(wczytaj(sciezka("a.txt")), "zapisany");
    EXPECT_EQ(std::filesystem::status(sciezka("a.txt")).permissions(), std::filesystem::perms(0600));
    zapisz(sciezka("fiskwire.dll.ini"), "[Debug]\r\nLogowanie=1\r\nPlikLog=" + sciezka("log.txt") + "\r\n");
    edekInicjuj(0, 2, 2);
    fw::GMDebugLn("wpis");
    EXPECT_EQ(wczytaj(sciezka("ofiara")), "nietknięty");
    // The log gives up its entry rather than replace the link: the link is still there, and the
    // file behind it is unchanged.
    EXPECT_TRUE(std::filesystem::is_symlink(sciezka("log.txt")));
}

} // namespace
