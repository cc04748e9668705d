#pragma once

// What may stand at a settings file's name instead of a regular file: a
// fifo, a folder, a link to /dev/zero; each made at a name, and the refusal
// the program, posto and the library give for it, naming the file.

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include <fcntl.h>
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

// For a step on the test's own thread (a screen's), which no bound of its
// own can end: past `limit`, each read or write that waits on the fifo at
// `sciezka` is let go (its other end opened and closed) until `koniec`;
// `koniec` says whether one waited.
class ZwalnianieKolejki
{
public:
    ZwalnianieKolejki(std::string sciezka, std::chrono::milliseconds limit)
        : m_watek([this, sciezka = std::move(sciezka), limit] {
            std::future<void> gotowe = m_gotowe.get_future();
            if (gotowe.wait_for(limit) == std::future_status::ready)
                return;
            m_czekal = true;
            do {
                for (const int tryb : {O_WRONLY, O_RDONLY})
                    if (const int fd = ::open(sciezka.c_str(), tryb | O_NONBLOCK); fd >= 0)
                        ::close(fd);
            } while (gotowe.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready);
        })
    {
    }
    ~ZwalnianieKolejki() { koniec(); }
    ZwalnianieKolejki(const ZwalnianieKolejki &) = delete;
    ZwalnianieKolejki &operator=(const ZwalnianieKolejki &) = delete;

    // The step is over: whether it waited on the fifo past the bound.
    bool koniec()
    {
        if (m_watek.joinable()) {
            m_gotowe.set_value();
            m_watek.join();
        }
        return m_czekal;
    }

private:
    std::promise<void> m_gotowe;
    std::atomic<bool> m_czekal{false};
    std::thread m_watek;
};

} // namespace vimo::testing
