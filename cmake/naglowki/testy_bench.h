// The headers most of the benchmarks' batches read, compiled once for all
// of them (cmake/VimoHelpers.cmake, "Precompiled headers"). No source
// includes this file: a batch gets it before its own includes, so a file
// must still include what it uses.
#pragma once

#include "qt.h"

#include <bitset>
#include <compare>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <span>
#include <variant>

#include <QElapsedTimer>
#include <QTemporaryDir>

// Not <benchmark/benchmark.h>: it defines a static object that needs the
// library, which not every benchmark links (some time themselves).
