#pragma once

// The memory of this test's process as the kernel counts it, for the tests
// that bound what a large file costs.

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vimo::testing {

// The resident memory of this process in kB: now ("VmRSS:"), and at its
// peak since the peak was last set back ("VmHWM:"); -1 when not known.
inline long pamiecProcesuKb(const char *co)
{
    std::FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    long kb = -1;
    char wiersz[256];
    const size_t dl = std::strlen(co);
    while (std::fgets(wiersz, sizeof wiersz, f))
        if (std::strncmp(wiersz, co, dl) == 0) {
            kb = std::atol(wiersz + dl);
            break;
        }
    std::fclose(f);
    return kb;
}

// The peak set back to what the process holds now; false when the kernel
// does not allow it.
inline bool zerujSzczytPamieci()
{
    std::FILE *f = std::fopen("/proc/self/clear_refs", "w");
    if (!f)
        return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

} // namespace vimo::testing
