/*
 * Creates a uniquely named folder under TMPDIR, or /tmp when that is unset or empty, and deletes
 * it with its contents in the destructor.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A temporary folder of the test's own, removed with the object.
class KatalogTestowy
{
public:
    KatalogTestowy()
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string wzor = std::string(tmp && *tmp ? tmp : "/tmp") + "/dbf_test_XXXXXX";
        if (!mkdtemp(wzor.data()))
            throw std::runtime_error("mkdtemp");
        m_sciezka = wzor;
    }
    ~KatalogTestowy()
    {
        // With an error code remove_all reports failure without throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_sciezka, ec);
    }
    std::string plik(const std::string &nazwa) const { return m_sciezka + "/" + nazwa; }
    const std::string &sciezka() const { return m_sciezka; }

private:
    std::string m_sciezka;
};
