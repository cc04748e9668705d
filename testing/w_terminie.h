#pragma once

// A case of a table that must end within a bound of time: a fault that
// makes it run on for ever (or for minutes) fails at the bound, naming the
// case, instead of waiting for the runner to kill the whole program.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vimo::testing {

// Runs `przypadek` (its checks within it) on a thread of its own and waits
// for it at most `limit`. A case still running then fails at once, named
// `nazwa` with its bound, and the test goes on with its other cases. The
// case is left running: it must hold what it uses (capture by value; the
// test's own locals go when it ends). A program that left one ends at its
// exit without the usual teardown, which the case may still be using, with
// a failure's code. An exception the case throws fails it, named. True when
// the case ended within its bound.
inline bool wTerminie(const std::string &nazwa, std::chrono::milliseconds limit, std::function<void()> przypadek)
{
    auto gotowe = std::make_shared<std::promise<void>>();
    std::future<void> koniec = gotowe->get_future();
    std::thread([gotowe, przypadek = std::move(przypadek)]() mutable {
        std::exception_ptr blad;
        try {
            przypadek();
        } catch (...) {
            blad = std::current_exception();
        }
        // What the case holds goes before its end is told: the test then
        // finds its objects released (a stand-in stopped, a folder removed)
        // as it goes on, not still held by this thread on its way out, which
        // a program ending right after would never finish.
        przypadek = nullptr;
        if (blad)
            gotowe->set_exception(blad);
        else
            gotowe->set_value();
    }).detach();
    if (koniec.wait_for(limit) == std::future_status::timeout) {
        ADD_FAILURE() << "\"" << nazwa << "\" did not end within " << limit.count() << " ms";
        static std::once_flag raz;
        std::call_once(raz, [] {
            std::atexit([] {
                std::fflush(nullptr);
                std::_Exit(1);
            });
        });
        return false;
    }
    try {
        koniec.get();
    } catch (const std::exception &e) {
        ADD_FAILURE() << "\"" << nazwa << "\" threw: " << e.what();
    } catch (...) {
        ADD_FAILURE() << "\"" << nazwa << "\" threw";
    }
    return true;
}

} // namespace vimo::testing
