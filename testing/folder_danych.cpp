#include "folder_danych.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fstream>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vimo::testing {

namespace {

// A watch that removes the folder, and the test databases' folders of this
// process (TempDatabase names them "vimo-db-<pid>-…" in TMPDIR), once this
// process has ended, however it ended (a TERM from a bare ctest run, a
// KILL at its timeout, a crash): it waits for the end of a pipe only this
// process holds open, which the kernel closes with the process.
pid_t pilnujFolderu(const std::string &folder, const std::string &tymczasowe, int &rura)
{
    const std::string bazy = "vimo-db-" + std::to_string(::getpid()) + "-";
    int r[2];
    if (::pipe2(r, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A signal to the run's group ends the test, not this watch.
        ::signal(SIGTERM, SIG_IGN);
        ::signal(SIGINT, SIG_IGN);
        ::signal(SIGHUP, SIG_IGN);
        ::close(r[1]);
        // Nothing of the test's output held open past its end.
        const int nic = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2 && nic >= 0; ++fd)
            ::dup2(nic, fd);
        char c;
        while (::read(r[0], &c, 1) < 0 && errno == EINTR) {
        }
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        for (const auto &f : std::filesystem::directory_iterator(tymczasowe, ec))
            if (f.path().filename().string().rfind(bazy, 0) == 0 && !f.is_symlink(ec))
                std::filesystem::remove_all(f.path(), ec);
        ::_exit(0);
    }
    ::close(r[0]);
    if (pid < 0) {
        ::close(r[1]);
        return -1;
    }
    rura = r[1];
    return pid;
}

} // namespace

FolderDanychTestow::FolderDanychTestow()
{
    const char *base = std::getenv("TMPDIR");
    const std::string tymczasowe = base && *base ? base : "/tmp";
    std::string wzor = tymczasowe + "/vimo-dane-XXXXXX";
    if (mkdtemp(wzor.data())) {
        m_sciezka = wzor;
        // Made before any thread of the test runs.
        m_straznik = pilnujFolderu(m_sciezka, tymczasowe, m_rura);
        setenv("XDG_DATA_HOME", m_sciezka.c_str(), 1);
        std::error_code ec;
        // The embedded engine's lock files of this process and the programs
        // it starts. In the machine's shared folder a process killed while it
        // held the engine's shared mutex (a timeout in the middle of an
        // attach) leaves it locked for good, and every later test on the
        // machine would wait on it; the test processes never share a
        // database file with one another, only with their own children.
        const std::string blokady = m_sciezka + "/firebird";
        if (std::filesystem::create_directory(blokady, ec))
            setenv("FIREBIRD_LOCK", blokady.c_str(), 0);
    }
}

FolderDanychTestow::~FolderDanychTestow()
{
    std::error_code ec;
    if (!m_sciezka.empty())
        std::filesystem::remove_all(m_sciezka, ec);
    if (m_rura >= 0)
        ::close(m_rura);
    if (m_straznik > 0)
        ::waitpid(m_straznik, nullptr, 0);
}

void konczZUruchamiajacym()
{
    const pid_t rodzic = ::getppid();
    std::ifstream f("/proc/" + std::to_string(rodzic) + "/comm");
    std::string nazwa;
    if (!std::getline(f, nazwa) || nazwa != "ctest")
        return;
    (void)::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // CTest may have ended before the request.
    if (::getppid() != rodzic)
        ::raise(SIGTERM);
}

} // namespace vimo::testing
