/*
 * Answers requests for bare ICU library names from a list of the system's folders and passes other
 * loads to the loader unchanged. The dlopen defined here receives the process's calls, asks
 * icuLibraryPath for a full path and hands the result to the real dlopen. The folder list is built
 * once, at the first need or earlier through prepareIcuLookup, and is not changed afterwards.
 */
#include "icu_lookup.h"

#include <dirent.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace vimo::db::detail {

namespace {

using DlopenFn = void *(*)(const char *, int);

std::atomic<int> answered{0};

DlopenFn systemDlopen()
{
    // RTLD_NEXT skips the dlopen defined in this program; an ordinary lookup could return that
    // one, and it would call itself without end.
    static const auto fn = reinterpret_cast<DlopenFn>(dlsym(RTLD_NEXT, "dlopen"));
    return fn;
}

bool isIcuName(std::string_view name)
{
    return name.starts_with("libicuuc.so") || name.starts_with("libicui18n.so");
}

// The folder of the C library ("/lib/x86_64-linux-gnu"): where the
// system's own libraries are, multiarch or not.
std::string systemLibraryFolder()
{
    // Asks which file the real dlopen was loaded from and cuts off the file name. An empty result
    // means the folder could not be told.
    Dl_info info{};
    if (auto fn = systemDlopen(); fn && dladdr(reinterpret_cast<void *>(fn), &info) && info.dli_fname) {
        const std::string path = info.dli_fname;
        const auto slash = path.rfind('/');
        if (slash != std::string::npos && slash > 0)
            return path.substr(0, slash);
    }
    return {};
}

// The loader's system folders in its order: the configured ones first,
// then its defaults.
std::vector<std::string> systemFolders()
{
    std::vector<std::string> paths{"/usr/local/lib"};
    const std::string libc = systemLibraryFolder();
    const auto slash = libc.rfind('/');
    const std::string tail = slash == std::string::npos ? std::string() : libc.substr(slash + 1);
    // With libc in /lib/x86_64-linux-gnu the tail is x86_64-linux-gnu and three multiarch folders
    // are added; a tail of lib or lib64 adds none, as the plain folders follow below.
    if (!tail.empty() && tail != "lib" && tail != "lib64") {
        paths.push_back("/usr/local/lib/" + tail);
        paths.push_back("/lib/" + tail);
        paths.push_back("/usr/lib/" + tail);
    }
    for (const char *p : {"/lib64", "/usr/lib64", "/lib", "/usr/lib"})
        paths.emplace_back(p);
    if (!libc.empty() && std::find(paths.begin(), paths.end(), libc) == paths.end())
        paths.insert(paths.begin() + 1, libc);
    return paths;
}

} // namespace

IcuFolders IcuFolders::read(const std::vector<std::string> &paths)
{
    IcuFolders icu;
    for (const std::string &path : paths) {
        DIR *dir = opendir(path.c_str());
        if (!dir)
            continue;
        Folder f{path, {}};
        while (const dirent *e = readdir(dir))
            if (isIcuName(e->d_name))
                f.names.emplace_back(e->d_name);
        closedir(dir);
        if (!f.names.empty()) {
            // icuLibraryPath searches the names with binary_search, which needs them sorted.
            std::sort(f.names.begin(), f.names.end());
            icu.folders.push_back(std::move(f));
        }
    }
    return icu;
}

const IcuFolders &IcuFolders::system()
{
    // Worked out once per process: a later change of LD_LIBRARY_PATH or of the folders is not
    // noticed. An empty variable counts as unset.
    static const IcuFolders icu = [] {
        const char *steered = std::getenv("LD_LIBRARY_PATH");
        return steered && *steered ? IcuFolders{} : read(systemFolders());
    }();
    return icu;
}

std::optional<std::string> icuLibraryPath(std::string_view name, const IcuFolders &icu)
{
    if (icu.folders.empty() || name.find('/') != std::string_view::npos || !isIcuName(name))
        return std::nullopt;
    for (const IcuFolders::Folder &f : icu.folders)
        if (std::binary_search(f.names.begin(), f.names.end(), name))
            return f.path + '/' + std::string(name);
    // read() drops folders without ICU names, so front() is one that holds some. If it has
    // libicuuc.so.74 and libicuuc.so.73 is asked for, the loader gets one full path that is not
    // there instead of searching.
    return icu.folders.front().path + '/' + std::string(name);
}

void prepareIcuLookup()
{
    IcuFolders::system();
}

// Counts redirected requests whether or not the load then succeeded.
int icuNamesAnswered()
{
    return answered.load();
}

} // namespace vimo::db::detail

// The loader's entry seen by every library of the process (the link
// exports it), so the engine's calls come here first.
extern "C" __attribute__((visibility("default"))) void *dlopen(const char *file, int mode)
{
    using namespace vimo::db::detail;
    const DlopenFn fn = systemDlopen();
    if (file)
        if (const auto path = icuLibraryPath(file, IcuFolders::system())) {
            answered.fetch_add(1, std::memory_order_relaxed);
            return fn(path->c_str(), mode);
        }
    return fn(file, mode);
}
