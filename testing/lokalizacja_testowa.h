#pragma once

// The C library's locale for the length of a scope, put back as it was at
// its end. The test mains take the user's locale as the program does; a test
// that must hold under a given one (the users' pl_PL.UTF-8, or "C" to set
// a file beside the same file written under it) says so with one of these.

#include <clocale>
#include <string>

namespace vimo::testing {

inline constexpr const char *kLokalizacjaUzytkownika = "pl_PL.UTF-8";

class LokalizacjaTestu
{
public:
    explicit LokalizacjaTestu(const char *nazwa) : m_poprzednia(std::setlocale(LC_ALL, nullptr))
    {
        m_ok = std::setlocale(LC_ALL, nazwa) != nullptr;
    }
    ~LokalizacjaTestu() { std::setlocale(LC_ALL, m_poprzednia.c_str()); }
    LokalizacjaTestu(const LokalizacjaTestu &) = delete;
    LokalizacjaTestu &operator=(const LokalizacjaTestu &) = delete;
    // Whether the machine has the locale (scripts/install-deps.sh generates pl_PL.UTF-8).
    bool ok() const { return m_ok; }

private:
    std::string m_poprzednia;
    bool m_ok = false;
};

} // namespace vimo::testing
