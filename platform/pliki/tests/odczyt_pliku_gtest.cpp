#include <odczyt_pliku.h>

#include "lokalizacja_testowa.h"
#include "pliki_nie_zwykle.h"
#include "w_terminie.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vimo::pliki;

// A fifo, a folder or a link to a device at a name is refused at once with
// its kind, never waited on nor read; a missing file says so; a regular
// file, or a link to one, put at the same name is opened and read whole by
// a descriptor that reads as a plain file's does.
TEST(OdczytPliku, OnlyARegularFileIsOpenedAndAnotherKindIsRefusedAtOnce)
{
    const fs::path folder = fs::temp_directory_path() / ("odczyt_pliku_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string plik = (folder / "dokument.ini").string();
    for (const auto &r : vimo::testing::plikiNieZwykle()) {
        SCOPED_TRACE(r.rodzaj);
        ASSERT_TRUE(r.utworz(plik.c_str()));
        const bool skonczone = vimo::testing::wTerminie("opening " + plik, std::chrono::seconds(20), [plik, opis = std::string(r.opis)] {
            std::string powod;
            errno = 0;
            EXPECT_EQ(otworzDoOdczytu(plik.c_str(), &powod), -1);
            EXPECT_EQ(errno, EINVAL);
            EXPECT_EQ(powod, "to nie jest zwykły plik, lecz " + opis);
        });
        vimo::testing::usunNieZwykly(plik.c_str());
        if (!skonczone)
            return;
    }
    std::string powod;
    errno = 0;
    EXPECT_EQ(otworzDoOdczytu(plik.c_str(), &powod), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(powod.empty());

    std::ofstream(folder / "cel.ini", std::ios::binary) << "[a]\nb=1\n";
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link to a regular file" : "a regular file");
        if (link)
            fs::create_symlink(folder / "cel.ini", plik);
        else
            fs::copy_file(folder / "cel.ini", plik);
        const int fd = otworzDoOdczytu(plik.c_str(), &powod);
        ASSERT_GE(fd, 0) << powod;
        EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
        char bufor[64] = {};
        EXPECT_EQ(::read(fd, bufor, sizeof bufor), 8);
        EXPECT_EQ(std::string(bufor), "[a]\nb=1\n");
        ::close(fd);
        fs::remove(plik);
    }
    fs::remove_all(folder);
}

// A file read whole within a bound: a larger one refused with the bound, a
// link refused where the caller takes none, the system's reasons in Polish
// whatever the locale the program runs under.
TEST(OdczytPliku, AFileIsReadWholeWithinItsBoundAndEveryRefusalIsPolish)
{
    const fs::path folder = fs::temp_directory_path() / ("czytaj_plik_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string plik = (folder / "klucz").string();
    std::ofstream(plik, std::ios::binary) << std::string(2049, 'k');
    std::string powod;
    auto tresc = czytajPlik(plik.c_str(), 4096, powod);
    ASSERT_TRUE(tresc) << powod;
    EXPECT_EQ(*tresc, std::string(2049, 'k'));
    EXPECT_FALSE(czytajPlik(plik.c_str(), 2048, powod));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(powod, "jest większy niż 2 KB");

    const std::string link = (folder / "link").string();
    fs::create_symlink(plik, link);
    EXPECT_TRUE(czytajPlik(link.c_str(), 4096, powod));
    EXPECT_FALSE(czytajPlik(link.c_str(), 4096, powod, false));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_EQ(powod, "pod tą nazwą jest dowiązanie symboliczne");

    const vimo::testing::LokalizacjaTestu c("C");
    EXPECT_FALSE(czytajPlik((folder / "nie_ma").string().c_str(), 4096, powod));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(powod, "Nie ma takiego pliku ani katalogu");
    fs::remove_all(folder);
}
