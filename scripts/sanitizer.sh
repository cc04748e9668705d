#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer in a
# tree of their own (build-asan/) and runs them; any report fails the run.
#
#   bash scripts/sanitizer.sh                      # everything (long)
#   bash scripts/sanitizer.sh dialogs_qtest book_qtest   # only these programs and their tests
#   bash scripts/sanitizer.sh declarations_gtest         # a family's program: its members' tests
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
    # The data folder (schemas, report templates) is read by the tests at run
    # time and is no dependency of any program.
    cmake --build "$build" -j "$jobs" --target "$@" dane_programu
    # The entries of the named programs: those named after them and, for a
    # family's program, those of its members, which run it under their own
    # names. CTest adds the fixtures they require.
    nazwy=$(cd "$build" && ctest --show-only=json-v1 | /usr/bin/python3 -c '
import json, os, sys
nazwane = set(sys.argv[1:])
wpisy = set(nazwane)
for t in json.load(sys.stdin).get("tests", []):
    for a in t.get("command", []):
        if os.path.basename(a.split("=", 1)[-1]) in nazwane:
            wpisy.add(t["name"].split(".", 1)[0])
print("|".join(sorted(wpisy)))
' "$@")
    filtr=(-R "^($nazwy)\.")
else
    cmake --build "$build" -j "$jobs"
fi
# Leaks are left out: the database engine and Qt keep what they allocate
# once for the process's lifetime.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:halt_on_error=1:detect_stack_use_after_return=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LC_ALL=pl_PL.UTF-8 QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --no-tests=error --timeout 900 -j "${JOBS:-$(nproc)}" "${filtr[@]}"
