/* Asks the kernel for transparent huge pages for every large anonymous
 * mapping of the process it is preloaded into (scripts/build.sh preloads it
 * into the build, the compiler above all).
 *
 * The compiler allocates its garbage-collected heap with mmap, in chunks of
 * a megabyte and more, and touches hundreds of megabytes a batch. Where the
 * kernel gives huge pages only to memory that asks for them ("madvise", the
 * default of Debian's kernels), each of those is faulted in 4 KiB at a time,
 * and on a virtual machine a fault is dear: a batch spent a sixth of its
 * time in faults and in the TLB misses of small pages. glibc's own
 * allocations ask for them through the tunable glibc.malloc.hugetlb=1, which
 * the script sets beside this.
 *
 * Nothing else changes: the same calls with the same results, the advice
 * only where the kernel may take it (its failure is ignored, as on a kernel
 * without huge pages). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <sys/mman.h>
#include <sys/types.h>

enum { kNajmniejsza = 1 << 20 };

typedef void *(*mmap_t)(void *, size_t, int, int, int, off_t);

void *mmap(void *addr, size_t len, int prot, int flags, int fd, off_t off)
{
    static mmap_t wlasciwa;
    if (!wlasciwa)
        wlasciwa = (mmap_t)dlsym(RTLD_NEXT, "mmap");
    void *p = wlasciwa(addr, len, prot, flags, fd, off);
    if (p != MAP_FAILED && (flags & MAP_ANONYMOUS) && len >= kNajmniejsza)
        (void)madvise(p, len, MADV_HUGEPAGE);
    return p;
}

void *mmap64(void *addr, size_t len, int prot, int flags, int fd, off_t off)
    __attribute__((alias("mmap")));
