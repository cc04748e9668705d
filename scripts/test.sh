#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
# Exits non-zero when any step or any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The tests get a tree of their own, compiled with -Og: the checks are the
# same, the build takes about a third less processor time than the program's
# -O2 (the code under test spends its time in the database engine and Qt,
# not in our loops), and the benchmarks, which no test runs, are left to the
# program's tree (scripts/build.sh, scripts/run.sh).
export VIMO_BUILD_DIR=${VIMO_BUILD_DIR:-build-check}
export VIMO_OPTIMIZE=${VIMO_OPTIMIZE:--Og}
export VIMO_CMAKE_ARGS=${VIMO_CMAKE_ARGS:--DVIMO_BUILD_BENCH=OFF}
bash scripts/build.sh
build=$VIMO_BUILD_DIR
# Every source file compiles alone, not only in its batch (only the files that
# changed since the record in .ci/pojedyncze_pliki.json are compiled again).
bash scripts/pojedyncze_pliki.sh "$build"
export LC_ALL=C QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)"
