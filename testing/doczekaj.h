#pragma once

// A wait for what a test needs (a file, a process's end, a state), never
// for a time: it ends as soon as the condition holds, or at its bound,
// which the caller's failure then names.

#include <chrono>
#include <functional>
#include <thread>

namespace vimo::testing {

// True once `warunek` holds; false at `granica`.
inline bool doczekaj(const std::function<bool()> &warunek,
                     std::chrono::milliseconds granica = std::chrono::seconds(120))
{
    const auto koniec = std::chrono::steady_clock::now() + granica;
    while (!warunek()) {
        if (std::chrono::steady_clock::now() >= koniec)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace vimo::testing
