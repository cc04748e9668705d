#include "odczyt_pliku.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vimo::pliki {

std::string rodzajPliku(unsigned mode)
{
    if (S_ISFIFO(mode))
        return "kolejka FIFO";
    if (S_ISDIR(mode))
        return "folder";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "urządzenie";
    if (S_ISSOCK(mode))
        return "gniazdo";
    return "plik specjalny";
}

int otworzDoOdczytu(const char *plik, std::string *powod)
{
    auto odmowa = [powod](int kod, std::string tekst) {
        if (powod)
            *powod = std::move(tekst);
        errno = kod;
        return -1;
    };
    // without O_NONBLOCK a fifo's open waits for a writer that never comes
    const int fd = ::open(plik, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int kod = errno;
        return odmowa(kod, std::strerror(kod));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int kod = errno;
        ::close(fd);
        return odmowa(kod, std::strerror(kod));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return odmowa(EINVAL, "to nie jest zwykły plik, lecz " + rodzajPliku(st.st_mode));
    }
    const int flagi = ::fcntl(fd, F_GETFL);
    if (flagi >= 0)
        (void)::fcntl(fd, F_SETFL, flagi & ~O_NONBLOCK);
    return fd;
}

} // namespace vimo::pliki
