#include <zapis_pliku.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vimo::pliki;

namespace {

std::string zawartosc(const fs::path &p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void utworz(const fs::path &p, const std::string &t)
{
    std::ofstream(p, std::ios::binary) << t;
}

mode_t tryb(const fs::path &p)
{
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
}

class ZapisPliku : public ::testing::Test
{
protected:
    fs::path dom;
    mode_t umaskDotad = 0;
    void SetUp() override
    {
        char wzor[] = "/tmp/zapis_plikuXXXXXX";
        dom = ::mkdtemp(wzor);
        umaskDotad = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(umaskDotad);
        fs::remove_all(dom);
    }
};

} // namespace

// A link planted under the name, pointing at a file or at nothing: the
// file is written in the link's place, its target never touched.
TEST_F(ZapisPliku, ALinkAtTheNameIsReplacedNeverWrittenThrough)
{
    const fs::path cel = dom / "cudzy.txt", brak = dom / "brak.txt";
    utworz(cel, "cudze");
    for (const auto &[opis, wskazuje] : {std::pair{"a file", cel}, {"nothing", brak}}) {
        SCOPED_TRACE(opis);
        const fs::path plik = dom / "deklaracja.xml";
        fs::remove(plik);
        fs::create_symlink(wskazuje, plik);
        EXPECT_EQ(zapiszPlik(plik, "<a/>"), "");
        EXPECT_FALSE(fs::is_symlink(plik));
        EXPECT_EQ(zawartosc(plik), "<a/>");
        EXPECT_EQ(tryb(plik), 0600u);
        EXPECT_EQ(zawartosc(cel), "cudze");
        EXPECT_EQ(tryb(cel), 0644u);
        EXPECT_FALSE(fs::exists(brak));
    }
    // nothing is left beside it
    size_t ile = 0;
    for ([[maybe_unused]] const auto &e : fs::directory_iterator(dom))
        ++ile;
    EXPECT_EQ(ile, 2u);
}

TEST_F(ZapisPliku, ModesAndFailures)
{
    const fs::path plik = dom / "uklad.xml";
    // an earlier version's file readable by others, rewritten: the owner's
    // alone, what the owner had kept
    for (const auto &[dotad, potem] : {std::pair{0644u, 0600u}, {0640u, 0600u}, {0666u, 0600u}, {0400u, 0400u}}) {
        SCOPED_TRACE(dotad);
        fs::remove(plik);
        utworz(plik, "stary");
        fs::permissions(plik, fs::perms(dotad));
        EXPECT_EQ(zapiszPlik(plik, "nowy", Dostep::jakDotad), "");
        EXPECT_EQ(tryb(plik), potem);
        EXPECT_EQ(zawartosc(plik), "nowy");
    }
    EXPECT_EQ(zapiszPlik(plik, "prywatny"), "");
    EXPECT_EQ(tryb(plik), 0600u);
    EXPECT_EQ(zapiszPlik(dom / "nowy.ini", "x", Dostep::jakDotad), "");
    EXPECT_EQ(tryb(dom / "nowy.ini"), 0600u);
    // a folder that is not there: the reason, nothing written
    EXPECT_NE(zapiszPlik(dom / "brak" / "x.xml", "x"), "");
    {
        NowyPlik p(dom / "porzucony.xml");
        ASSERT_GE(p.fd(), 0);
        EXPECT_TRUE(p.dopisz("pół"));
    }
    EXPECT_FALSE(fs::exists(dom / "porzucony.xml"));
}

// A file a library wrote itself is made the owner's alone; a link at its
// name is refused, its target's mode untouched, and a fifo refused at once.
TEST_F(ZapisPliku, AFileALibraryWroteIsMadeTheOwnersAlone)
{
    const fs::path plik = dom / "lista.xlsx", cel = dom / "cudzy.txt", link = dom / "link.pdf",
                   kolejka = dom / "kolejka.pdf";
    utworz(plik, "PK");
    fs::permissions(plik, fs::perms(0644));
    EXPECT_TRUE(tylkoDlaWlasciciela(plik));
    EXPECT_EQ(tryb(plik), 0600u);
    EXPECT_EQ(zawartosc(plik), "PK");
    utworz(cel, "cudze");
    fs::create_symlink(cel, link);
    ASSERT_EQ(::mkfifo(kolejka.c_str(), 0644), 0);
    for (const fs::path &p : {link, kolejka, dom / "brak.pdf"}) {
        SCOPED_TRACE(p.string());
        EXPECT_FALSE(tylkoDlaWlasciciela(p));
    }
    EXPECT_EQ(tryb(cel), 0644u);
}

// A log is appended to only as a file of its own: a link of either kind or
// a fifo under its name is refused, the target untouched.
TEST_F(ZapisPliku, ALogIsAppendedOnlyAsAFileOfItsOwn)
{
    const fs::path cel = dom / "cudzy.txt";
    utworz(cel, "cudze");
    const fs::path symboliczny = dom / "a.log", twardy = dom / "b.log", kolejka = dom / "c.log";
    fs::create_symlink(cel, symboliczny);
    fs::create_hard_link(cel, twardy);
    ASSERT_EQ(::mkfifo(kolejka.c_str(), 0600), 0);
    for (const fs::path &p : {symboliczny, twardy, kolejka}) {
        SCOPED_TRACE(p.string());
        EXPECT_EQ(otworzDoDopisania(p.c_str()), -1);
    }
    EXPECT_EQ(zawartosc(cel), "cudze");
    const fs::path log = dom / "vimo_err.log";
    for (const char *wpis : {"pierwszy\n", "drugi\n"}) {
        const int fd = otworzDoDopisania(log.c_str());
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::write(fd, wpis, std::strlen(wpis)), ssize_t(std::strlen(wpis)));
        ::close(fd);
    }
    EXPECT_EQ(zawartosc(log), "pierwszy\ndrugi\n");
    EXPECT_EQ(tryb(log), 0600u);
}

TEST_F(ZapisPliku, FoldersAreTheOwnersWhateverTheUmask)
{
    const fs::path f = dom / "eVAT" / "firma1" / "2026-11";
    EXPECT_TRUE(utworzFolder(f));
    EXPECT_EQ(tryb(f), 0700u);
    EXPECT_EQ(tryb(dom / "eVAT"), 0700u);
    fs::permissions(f, fs::perms(0755));
    EXPECT_TRUE(utworzFolder(f));
    EXPECT_EQ(tryb(f), 0700u);
    // a link where a folder should be is no folder
    fs::create_symlink(dom, dom / "link");
    EXPECT_FALSE(utworzFolder(dom / "link"));
    utworz(dom / "plik", "x");
    EXPECT_FALSE(utworzFolder(dom / "plik" / "pod"));
}
