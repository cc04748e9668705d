#pragma once

// Private: the quick answer to the embedded engine's search for ICU.
//
// The engine finds ICU by asking the dynamic loader for one bare library
// name after another (libicuuc.so.4_19, libicuuc.so.419, … up to the
// installed version, twice: close to a thousand names), and each name the
// loader does not find costs a mapping and unmapping of its cache and four
// folder probes. On a virtual machine that is a quarter of a second of
// every start of the program and of every test. A bare ICU name is answered
// here from the folders ICU is installed in, read once: the loader then
// opens one file, or fails on one path, with the same result.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vimo::db::detail {

// The ICU libraries of the loader's system folders, in the loader's order.
struct IcuFolders
{
    struct Folder
    {
        std::string path;
        std::vector<std::string> names; // libicu*.so* files in it
    };
    std::vector<Folder> folders;

    // Lists these folders (missing ones are skipped).
    static IcuFolders read(const std::vector<std::string> &paths);
    // The system's folders; none when LD_LIBRARY_PATH steers the loader,
    // so that its search is left alone.
    static const IcuFolders &system();
};

// The path to open instead of a bare ICU library name: the file in the
// first folder that has it, or a path in the first ICU folder (which
// fails at once) when none has it. Nothing for other names, names with a
// folder, or when no ICU folder is known.
std::optional<std::string> icuLibraryPath(std::string_view name, const IcuFolders &icu);

// Reads the system's folders before the engine first needs them; opening
// or creating a database calls it.
void prepareIcuLookup();

// How many names the process's loads had answered so.
int icuNamesAnswered();

} // namespace vimo::db::detail
