#pragma once

#include <string>

namespace vimo::testing {

// The message of the exception of type E that `f` throws, or "(no error)":
// tests compare error texts without a try block of their own each time.
template<class E, class F>
std::string errorOf(F f)
{
    try {
        f();
    } catch (const E &e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace vimo::testing
