#pragma once

#include <QObject>
#include <QTest>

#include <functional>
#include <memory>

// Qt Test gives a try-check's condition 5 s unless told otherwise, which a
// CI machine running every test program at once on two cores may take to
// show a window or hand over the focus. The suite's checks get 20 s: one
// that passes returns as soon as its condition holds, so only a failure
// waits longer. A header that uses these checks includes this one, so that
// its checks get the same.
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 20000)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, 20000)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, 20000)

namespace vimo::testing {

using FabrykaTestu = std::function<std::unique_ptr<QObject>()>;

// Adds a test class to the program's list; the runner makes it only once
// the application object exists, as QTEST_MAIN does.
bool zarejestrujTest(const char *nazwa, FabrykaTestu fabryka);

} // namespace vimo::testing

// Registers a Qt Test class with the program's runner (one per source file,
// at column 0, so that the build finds it and gives it a CTest entry).
#define VIMO_QTEST(Klasa)                                                                    \
    namespace {                                                                              \
    const bool vimo_qtest_##Klasa = ::vimo::testing::zarejestrujTest(                         \
        #Klasa, [] { return std::unique_ptr<QObject>(new Klasa); });                         \
    }
