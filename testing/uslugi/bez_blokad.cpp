// Preloaded into the real posto (LD_PRELOAD) by a test: the record lock on a
// working folder's `.posto.lock` fails with ENOLCK, as on a share without a
// lock service; every other fcntl is the C library's own. posto itself is
// not changed for the test.

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Linux's commands that take a record lock (<fcntl.h> is not included: it
// may rename fcntl to fcntl64, the very names defined here).
constexpr int kSetLk = 6, kSetLkW = 7, kOfdSetLk = 37, kOfdSetLkW = 38;

bool plikBlokady(int fd)
{
    char sciezka[64];
    char cel[4096];
    std::snprintf(sciezka, sizeof sciezka, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(sciezka, cel, sizeof cel - 1);
    if (n <= 0)
        return false;
    cel[n] = '\0';
    const char *nazwa = std::strrchr(cel, '/');
    return nazwa && std::strcmp(nazwa + 1, ".posto.lock") == 0;
}

using Fcntl = int (*)(int, int, ...);

int wywolaj(const char *nazwa, int fd, int polecenie, void *arg)
{
    if ((polecenie == kSetLk || polecenie == kSetLkW || polecenie == kOfdSetLk || polecenie == kOfdSetLkW)
        && plikBlokady(fd)) {
        errno = ENOLCK;
        return -1;
    }
    const auto f = reinterpret_cast<Fcntl>(::dlsym(RTLD_NEXT, nazwa));
    if (!f) {
        errno = ENOSYS;
        return -1;
    }
    return f(fd, polecenie, arg);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int fcntl(int fd, int polecenie, ...)
{
    va_list a;
    va_start(a, polecenie);
    void *arg = va_arg(a, void *);
    va_end(a);
    return wywolaj("fcntl", fd, polecenie, arg);
}

extern "C" __attribute__((visibility("default"))) int fcntl64(int fd, int polecenie, ...)
{
    va_list a;
    va_start(a, polecenie);
    void *arg = va_arg(a, void *);
    va_end(a);
    return wywolaj("fcntl64", fd, polecenie, arg);
}
