#pragma once

// The folder of a CTest run that its processes share, found up the chain of
// parents. Header only: the services' stand-ins, built without the database
// layer, find the run's folder the same way the database templates do.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/types.h>
#include <unistd.h>

namespace vimo::db::testing {

// The parent of process `pid`, 0 when it cannot be read.
inline pid_t parentOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // "pid (name) state ppid ...": the name may hold spaces and brackets.
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream rest(stat.substr(end + 1));
    char state = 0;
    long ppid = 0;
    return rest >> state >> ppid ? pid_t(ppid) : 0;
}

// The folder of this test run under `base` that a fixture of the run made:
// base/<pid of the CTest run>, found from this process's nearest ancestor
// that has one (a test program is CTest's child, or a script's that CTest
// started), so that two runs on one tree never use each other's. Empty
// when there is none.
inline std::string runFolder(const std::string &base)
{
    std::error_code ec;
    pid_t pid = getppid();
    for (int depth = 0; depth < 16 && pid > 1; ++depth, pid = parentOf(pid)) {
        const std::filesystem::path run = std::filesystem::path(base) / std::to_string(pid);
        if (std::filesystem::is_directory(run, ec))
            return run.string();
    }
    return {};
}

} // namespace vimo::db::testing
