#include "folder_danych.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <stdlib.h>

namespace vimo::testing {

FolderDanychTestow::FolderDanychTestow()
{
    const char *base = std::getenv("TMPDIR");
    std::string wzor = std::string(base && *base ? base : "/tmp") + "/vimo-dane-XXXXXX";
    if (mkdtemp(wzor.data())) {
        m_sciezka = wzor;
        setenv("XDG_DATA_HOME", m_sciezka.c_str(), 1);
        // The embedded engine's lock files of this process and the programs
        // it starts. In the machine's shared folder a process killed while it
        // held the engine's shared mutex (a timeout in the middle of an
        // attach) leaves it locked for good, and every later test on the
        // machine would wait on it; the test processes never share a
        // database file with one another, only with their own children.
        std::error_code ec;
        const std::string blokady = m_sciezka + "/firebird";
        if (std::filesystem::create_directory(blokady, ec))
            setenv("FIREBIRD_LOCK", blokady.c_str(), 0);
    }
}

FolderDanychTestow::~FolderDanychTestow()
{
    std::error_code ec;
    if (!m_sciezka.empty())
        std::filesystem::remove_all(m_sciezka, ec);
}

} // namespace vimo::testing
