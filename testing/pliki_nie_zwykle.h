#pragma once

// What may stand at a settings file's name instead of a regular file: a
// fifo, a folder, a link to /dev/zero; each made at a name, and the refusal
// the program, posto and the library give for it, naming the file.

#include <array>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace vimo::testing {

struct PlikNieZwykly
{
    const char *rodzaj; // for a test's trace
    const char *opis;   // as the refusal names it
    bool (*utworz)(const char *sciezka);
};

inline const std::array<PlikNieZwykly, 3> &plikiNieZwykle()
{
    static const std::array<PlikNieZwykly, 3> p{{
        {"fifo", "kolejka FIFO", [](const char *s) { return ::mkfifo(s, 0600) == 0; }},
        {"folder", "folder", [](const char *s) { return ::mkdir(s, 0700) == 0; }},
        {"/dev/zero", "urządzenie", [](const char *s) { return ::symlink("/dev/zero", s) == 0; }},
    }};
    return p;
}

// The refusal of `plik` (as the reader was given its name).
inline std::string odmowaPlikuUstawien(const std::string &plik, const PlikNieZwykly &p)
{
    return "Plik ustawień „" + plik + "” nie został odczytany: to nie jest zwykły plik, lecz " + p.opis;
}

// What was made at `sciezka` gone again, whichever it was.
inline void usunNieZwykly(const char *sciezka)
{
    if (::unlink(sciezka) != 0)
        ::rmdir(sciezka);
}

} // namespace vimo::testing
