#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer in a
# tree of their own (build-asan/) and runs them; any report fails the run.
#
#   bash scripts/sanitizer.sh                      # everything (long)
#   bash scripts/sanitizer.sh dialogs_qtest book_qtest   # only these programs and their tests
#
# JOBS bounds the build's parallel jobs (default: all cores). Run it before
# landing a large change.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VIMO_BUILD_DIR:-build-asan}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/vimo-ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
san="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG $san" -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG $san" \
        -DCMAKE_EXE_LINKER_FLAGS="$san" -DCMAKE_SHARED_LINKER_FLAGS="$san" \
        -DVIMO_BUILD_BENCH=OFF >/dev/null
fi
jobs=${JOBS:-$(nproc)}
filtr=()
if [ $# -gt 0 ]; then
    cmake --build "$build" -j "$jobs" --target "$@"
    # The named programs' tests and the fixtures they need.
    filtr=(-R "^($(IFS='|'; echo "$*"))\.|^wzorce_testow|^book_serwer_fb")
else
    cmake --build "$build" -j "$jobs"
fi
# Leaks are left out: the database engine and Qt keep what they allocate
# once for the process's lifetime.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:halt_on_error=1:detect_stack_use_after_return=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LC_ALL=C QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --timeout 900 -j "${JOBS:-$(nproc)}" "${filtr[@]}"
