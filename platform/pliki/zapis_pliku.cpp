/*
 * Replaces whole files through a temporary name in the target's folder, appends to logs, narrows
 * the mode of finished files and makes folders. `zapiszPlik` drives a `NowyPlik` through its order
 * of use: construct, `dopisz` as often as needed, then `zatwierdz` once. The first failure stays
 * in `m_blad` and blocks the rename, and an open `m_fd` means the temporary file is still the
 * object's to remove. The free functions check what a descriptor or `lstat` really found before
 * they go on.
 */
#include "zapis_pliku.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vimo::pliki {

NowyPlik::NowyPlik(std::string cel, Dostep d)
    : m_cel(std::move(cel))
{
    // Shared by all objects, so two writers of one target in the same process get different names;
    // the pid keeps processes apart.
    static std::atomic<unsigned> licznik{0};
    struct stat dotad {};
    const bool jest = d == Dostep::jakDotad && ::lstat(m_cel.c_str(), &dotad) == 0 && S_ISREG(dotad.st_mode);
    for (int proba = 0; proba < 100 && m_fd < 0; ++proba) {
        m_tymczasowy = m_cel + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(licznik++);
        m_fd = ::open(m_tymczasowy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a taken name is worth another try with the next number; any other error would
        // repeat.
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        ustawBlad(errno);
        return;
    }
    // the umask narrows a mode, never widens it: set outright
    const mode_t tryb = jest ? (dotad.st_mode & 0700) : 0600;
    // An old 0644 gives 0600 and an old 0400 stays 0400; writing still works then, as the
    // descriptor is already open.
    if (::fchmod(m_fd, tryb) != 0) {
        ustawBlad(errno);
        ::close(m_fd);
        ::unlink(m_tymczasowy.c_str());
        m_fd = -1;
    }
}

void NowyPlik::ustawBlad(int kod)
{
    m_kod = kod;
    m_blad = std::strerror(kod);
}

NowyPlik::~NowyPlik()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_tymczasowy.c_str());
    }
}

bool NowyPlik::dopisz(std::string_view bajty)
{
    if (m_fd < 0)
        return false;
    while (!bajty.empty()) {
        const ssize_t n = ::write(m_fd, bajty.data(), bajty.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so EIO stands in for it.
            ustawBlad(n < 0 ? errno : EIO);
            return false;
        }
        bajty.remove_prefix(size_t(n));
    }
    return true;
}

bool NowyPlik::zatwierdz()
{
    if (m_fd < 0 || !m_blad.empty())
        return false;
    const int fd = m_fd;
    // Given up before the close, so the destructor can't close a reused descriptor number or
    // unlink after the rename.
    m_fd = -1;
    // Synced before the rename, so the target's name does not pass to data that has yet to reach
    // the disk.
    bool ok = ::fsync(fd) == 0;
    int kod = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        kod = errno;
    }
    // a link at the target's name is replaced, never followed
    if (ok && ::rename(m_tymczasowy.c_str(), m_cel.c_str()) != 0) {
        ok = false;
        kod = errno;
    }
    if (!ok) {
        ustawBlad(kod);
        ::unlink(m_tymczasowy.c_str());
    }
    return ok;
}

std::string zapiszPlik(const std::string &cel, std::string_view tresc, Dostep d)
{
    std::string blad;
    int kod = 0;
    {
        NowyPlik p(cel, d);
        if (p.dopisz(tresc))
            p.zatwierdz();
        // Copied before the destructor runs, since its close and unlink may change errno.
        blad = p.blad();
        kod = p.kod();
    }
    // the caller may tell a full disk by it
    errno = kod;
    return blad;
}

bool tylkoDlaWlasciciela(const std::string &plik)
{
    // O_NONBLOCK keeps the open from waiting on a fifo with no writer.
    const int fd = ::open(plik.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) {
        errno = EPERM;
        ok = false;
    }
    ok = ok && ((st.st_mode & 07777) == 0600 || ::fchmod(fd, 0600) == 0);
    const int kod = errno;
    ::close(fd);
    errno = kod;
    return ok;
}

int otworzDoDopisania(const char *plik) noexcept
{
    const int fd = ::open(plik, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    // a fifo or a device is no log; a file with a second name may be
    // another's (a hard link planted at the log's name)
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1) {
        ::close(fd);
        errno = ELOOP;
        return -1;
    }
    return fd;
}

bool dopiszDoLogu(const std::string &plik, std::string_view tekst)
{
    const int fd = otworzDoDopisania(plik.c_str());
    if (fd < 0)
        return false;
    bool ok = true;
    while (ok && !tekst.empty()) {
        const ssize_t n = ::write(fd, tekst.data(), tekst.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes ends the loop as a failure instead of spinning.
        ok = n > 0;
        if (ok)
            tekst.remove_prefix(size_t(n));
    }
    return ::close(fd) == 0 && ok;
}

bool utworzFolder(const std::string &folder, bool prywatny)
{
    if (folder.empty())
        return false;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            return false;
        return !prywatny || (st.st_mode & 077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
    }
    // Starting at size - 2 skips a trailing slash: for "a/b/" the search starts at index 2 and
    // finds the slash at 1, so the parent is "a".
    const size_t ukosnik = folder.find_last_of('/', folder.size() - 2);
    // `false` leaves the mode of parents that already exist alone.
    if (ukosnik != std::string::npos && ukosnik > 0 && !utworzFolder(folder.substr(0, ukosnik), false))
        return false;
    // EEXIST is let through because another process may have made the folder since the `lstat`;
    // the check below decides whether it is one.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ((st.st_mode & 077) == 0 || ::chmod(folder.c_str(), 0700) == 0);
}

} // namespace vimo::pliki
