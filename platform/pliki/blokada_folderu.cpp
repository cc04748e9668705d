#include "blokada_folderu.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace vimo::pliki {

namespace {

std::string plikBlokady(const std::string &folder)
{
    return folder + (folder.empty() || folder.back() == '/' ? "" : "/") + ".posto.lock";
}

struct flock calyPlik(short typ)
{
    struct flock l{};
    l.l_type = typ;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 0;
    return l;
}

// Who holds a write lock on the open file `fd`, 0 for nobody.
long kto(int fd)
{
    struct flock l = calyPlik(F_WRLCK);
    if (::fcntl(fd, F_GETLK, &l) != 0 || l.l_type == F_UNLCK)
        return 0;
    return l.l_pid > 0 ? long(l.l_pid) : -1;
}

} // namespace

BlokadaFolderu::BlokadaFolderu(const std::string &folder)
{
    const int fd = ::open(plikBlokady(folder).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_blad = errno;
        return;
    }
    struct flock l = calyPlik(F_WRLCK);
    if (::fcntl(fd, F_SETLK, &l) != 0) {
        // (POSIX lets a held lock answer either way)
        const int e = errno;
        if (e == EAGAIN || e == EACCES) {
            m_zajety = true;
            m_wlasciciel = kto(fd);
        } else {
            m_blad = e;
        }
        ::close(fd);
        return;
    }
    m_fd = fd;
}

BlokadaFolderu::~BlokadaFolderu()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

long trzymajacyFolder(const std::string &folder)
{
    const int fd = ::open(plikBlokady(folder).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const long w = kto(fd);
    ::close(fd);
    return w;
}

} // namespace vimo::pliki
