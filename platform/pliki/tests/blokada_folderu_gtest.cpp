// The lock on a working folder: only another process's lock says the folder
// is taken, and it is the kernel's to drop when that process ends.

#include "blokada_folderu.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(BlokadaFolderu, OnlyAnotherProcessesLockIsAFolderTaken)
{
    char wzor[] = "/tmp/blokada_XXXXXX";
    ASSERT_NE(::mkdtemp(wzor), nullptr);
    const std::string folder = wzor;
    const std::string plik = folder + "/.posto.lock";
    int doDziecka[2], odDziecka[2];
    ASSERT_EQ(::pipe(doDziecka), 0);
    ASSERT_EQ(::pipe(odDziecka), 0);
    const pid_t dziecko = ::fork();
    ASSERT_GE(dziecko, 0);
    if (dziecko == 0) {
        // (system calls alone after the fork: the lock as posto takes it)
        const int fd = ::open(plik.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        const char c = fd >= 0 && ::fcntl(fd, F_SETLK, &l) == 0 ? 'T' : 'N';
        (void)!::write(odDziecka[1], &c, 1);
        char koniec;
        (void)!::read(doDziecka[0], &koniec, 1);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(odDziecka[0], &c, 1), 1);
    EXPECT_EQ(c, 'T');
    {
        vimo::pliki::BlokadaFolderu b(folder);
        EXPECT_FALSE(b.trzyma());
        EXPECT_TRUE(b.zajety());
        EXPECT_EQ(b.blad(), 0);
        EXPECT_EQ(b.wlasciciel(), long(dziecko));
        EXPECT_EQ(vimo::pliki::trzymajacyFolder(folder), long(dziecko));
    }
    // its holder gone, however it ended: the folder is free
    (void)!::write(doDziecka[1], "x", 1);
    int stan = 0;
    ASSERT_EQ(::waitpid(dziecko, &stan, 0), dziecko);
    vimo::pliki::BlokadaFolderu b(folder);
    EXPECT_TRUE(b.trzyma());
    EXPECT_FALSE(b.zajety());
    EXPECT_EQ(b.blad(), 0);
    // a folder that is not there is no folder taken: its reason is kept
    vimo::pliki::BlokadaFolderu brak(folder + "/nie_ma");
    EXPECT_FALSE(brak.trzyma());
    EXPECT_FALSE(brak.zajety());
    EXPECT_EQ(brak.blad(), ENOENT);
    for (int fd : {doDziecka[0], doDziecka[1], odDziecka[0], odDziecka[1]})
        ::close(fd);
    std::filesystem::remove_all(folder);
}

} // namespace
