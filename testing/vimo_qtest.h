#pragma once

#include <QObject>
#include <QTest>

#include <functional>
#include <memory>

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
