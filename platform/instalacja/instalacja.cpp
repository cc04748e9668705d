#include "instalacja.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vimo::instalacja {

namespace {

std::string zmienna(const char *nazwa)
{
    const char *w = std::getenv(nazwa);
    return w && *w ? std::string(w) : std::string();
}

} // namespace

std::string katalogProgramow()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return ".";
    return exe.parent_path().string();
}

std::string katalogDanych()
{
    if (std::string w = zmienna("VIMO_SHARE"); !w.empty())
        return w;
    return (std::filesystem::path(katalogProgramow()).parent_path() / "share" / "vimo-qx").string();
}

std::string katalogSchematow()
{
    if (std::string w = zmienna("VIMO_SCHEMA_DIR"); !w.empty())
        return w;
    return katalogDanych() + "/schematy";
}

std::string programPosto()
{
    return katalogProgramow() + "/posto";
}

std::string bibliotekaUslug()
{
    return (std::filesystem::path(katalogProgramow()).parent_path() / "lib" / "libfiskwire.so").string();
}

std::string brakSchematu(const std::string &plik)
{
    const std::string nazwa = std::filesystem::path(plik).filename().string();
    return "Brak schematu " + (nazwa.empty() ? plik : nazwa) + " – zainstaluj program ponownie";
}

} // namespace vimo::instalacja
