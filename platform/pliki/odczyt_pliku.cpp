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

namespace {

// The system's words for why a file could not be opened, in Polish whatever
// the locale the program was started under (the program's texts are Polish;
// under another locale the C library would say them in English).
std::string powodSystemu(int kod)
{
    switch (kod) {
    case ENOENT:
        return "Nie ma takiego pliku ani katalogu";
    case EACCES:
        return "Brak dostępu";
    case ENOTDIR:
        return "Nie jest katalogiem";
    case ENAMETOOLONG:
        return "Za długa nazwa pliku";
    case EPERM:
        return "Operacja niedozwolona";
    case EIO:
        return "Błąd wejścia/wyjścia";
    case EMFILE:
    case ENFILE:
        return "Za dużo otwartych plików";
    case ELOOP:
        return "Za duże zagnieżdżenie dowiązań symbolicznych";
    default:
        return std::strerror(kod);
    }
}

} // namespace

int otworzDoOdczytu(const char *plik, std::string *powod, bool przezDowiazanie)
{
    auto odmowa = [powod](int kod, std::string tekst) {
        if (powod)
            *powod = std::move(tekst);
        errno = kod;
        return -1;
    };
    // without O_NONBLOCK a fifo's open waits for a writer that never comes
    const int fd = ::open(plik, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (przezDowiazanie ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        const int kod = errno;
        if (kod == ELOOP && !przezDowiazanie)
            return odmowa(kod, "pod tą nazwą jest dowiązanie symboliczne");
        return odmowa(kod, powodSystemu(kod));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int kod = errno;
        ::close(fd);
        return odmowa(kod, powodSystemu(kod));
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

std::optional<std::string> czytajPlik(const char *plik, size_t granica, std::string &powod, bool przezDowiazanie)
{
    const int fd = otworzDoOdczytu(plik, &powod, przezDowiazanie);
    if (fd < 0)
        return std::nullopt;
    auto zaDuzy = [&powod, granica, fd] {
        powod = "jest większy niż "
              + (granica >= (size_t(1) << 20) ? std::to_string(granica >> 20) + " MB" : std::to_string(granica >> 10) + " KB");
        ::close(fd);
        errno = EFBIG;
        return std::nullopt;
    };
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && size_t(st.st_size) > granica)
        return zaDuzy();
    std::string tresc;
    char bufor[1 << 16];
    // read in pieces: a file growing while it is read is bounded too
    for (;;) {
        const ssize_t n = ::read(fd, bufor, sizeof bufor);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int kod = errno;
            powod = powodSystemu(kod);
            ::close(fd);
            errno = kod;
            return std::nullopt;
        }
        if (n == 0)
            break;
        tresc.append(bufor, size_t(n));
        if (tresc.size() > granica)
            return zaDuzy();
    }
    ::close(fd);
    return tresc;
}

} // namespace vimo::pliki
