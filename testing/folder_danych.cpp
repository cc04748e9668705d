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
    }
}

FolderDanychTestow::~FolderDanychTestow()
{
    std::error_code ec;
    if (!m_sciezka.empty())
        std::filesystem::remove_all(m_sciezka, ec);
}

} // namespace vimo::testing
