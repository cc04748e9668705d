/* A library planted in the folder a program is started from, under the name
 * of one the program needs: once loaded, it leaves a mark in that folder. It
 * needs nothing itself, so that the loader takes it whatever name it has. */

#include <fcntl.h>
#include <unistd.h>

__attribute__((constructor)) static void zostawSlad(void)
{
    const int fd = open("podrzucona-zaladowana", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        close(fd);
}
