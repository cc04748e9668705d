#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
# Exits non-zero when any step or any test fails. Each step's wall and
# processor seconds are printed as it ends ("krok: ..."), so that a run of
# CI says where its time went (bench/czasy_budowy.sh sums them up).
set -euo pipefail
cd "$(dirname "$0")/.."
TIMEFORMAT='%R %U %S'
krok() {
    local name=$1 t
    shift
    # The step's own output goes through; time's line goes to the file. A
    # failed step's status is the script's (128 + the signal of a stopped run).
    local kod=0
    { time "$@" 2>&3; } 3>&2 2>"${TMPDIR:-/tmp}/vimo-krok.$$" || kod=$?
    if [ "$kod" != 0 ]; then
        rm -f "${TMPDIR:-/tmp}/vimo-krok.$$"
        return "$kod"
    fi
    read -r real user sys <"${TMPDIR:-/tmp}/vimo-krok.$$"
    rm -f "${TMPDIR:-/tmp}/vimo-krok.$$"
    # The figures are read by bench/czasy_budowy.sh: written with a point
    # whatever the locale the tests run under (time writes the locale's).
    real=${real/,/.} user=${user/,/.} sys=${sys/,/.}
    t=$(LC_ALL=C awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.1f", u + s }')
    LC_ALL=C printf 'krok: %-16s wall %7.1f s   cpu %7.1f s\n' "$name" "$real" "$t"
}
krok install-deps bash scripts/install-deps.sh
# The tests get a tree of their own, compiled with -Og: the checks are the
# same, the build takes about a third less processor time than the program's
# -O2 (the code under test spends its time in the database engine and Qt,
# not in our loops). The tree builds every target scripts/build.sh builds,
# the benchmarks included, which no test runs: a change that breaks one is
# seen here, not when somebody measures (their figures come from the
# program's tree, scripts/build.sh).
export VIMO_BUILD_DIR=${VIMO_BUILD_DIR:-build-check}
export VIMO_OPTIMIZE=${VIMO_OPTIMIZE:--Og}
# The test programs' and the benchmarks' own sources (GoogleTest's, Qt
# Test's and Google Benchmark's macros) at -O0: up to a fifth less
# processor time than -Og, and the code under test keeps the libraries' -Og.
# A compiler warning fails this tree's build (VIMO_WERROR): one that a
# change brings is seen here, not later among others; a tree configured
# before by scripts/build.sh alone is switched over once.
export VIMO_CMAKE_ARGS="${VIMO_CMAKE_ARGS:--DVIMO_BUILD_BENCH=ON -DVIMO_TEST_OPTIMIZE=-O0 -DVIMO_BENCH_OPTIMIZE=-O0} -DVIMO_WERROR=ON"
krok configure env VIMO_TYLKO_KONFIGURACJA=1 bash scripts/build.sh
if ! grep -qx 'VIMO_WERROR:BOOL=ON' "$VIMO_BUILD_DIR/CMakeCache.txt"; then
    cmake -DVIMO_WERROR=ON "$VIMO_BUILD_DIR" >/dev/null
fi
krok build bash scripts/build.sh
build=$VIMO_BUILD_DIR
# Every source file compiles alone, not only in its batch (only the files that
# changed since the record in .ci/pojedyncze_pliki.json are compiled again).
krok pojedyncze bash scripts/pojedyncze_pliki.sh "$build"
export LC_ALL=pl_PL.UTF-8 QT_QPA_PLATFORM=offscreen
# A fresh tree has no record of the tests' times, and CTest would start them
# in the order they are declared, leaving a long entry to finish alone at
# the end of a 2-core run. .ci/czasy_testow.txt holds a past run's times in
# CTest's own format (name, runs, seconds): CTest starts the longest first,
# and a test the file does not name after them. Write it again from a tree's
# Testing/Temporary/CTestCostData.txt when long tests come or go.
if [ ! -f "$build/Testing/Temporary/CTestCostData.txt" ]; then
    mkdir -p "$build/Testing/Temporary"
    cp .ci/czasy_testow.txt "$build/Testing/Temporary/CTestCostData.txt"
fi
# Half as many tests again as cores: a good part of a test's time is spent
# waiting (the database engine's forced writes, posto and the stand-ins
# starting, the screens' timers), and a waiting test leaves its core idle.
# A quiet 2-core run at one test a core kept the cores about 70 % busy
# (some 260 processor-seconds in 183 s). More would stretch the longest
# screen tests towards their 120-second limit. VIMO_CTEST_JOBS sets the
# number (to set one against another: bench/czasy_budowy.sh passes it on).
jobs=$(nproc)
jobs=${VIMO_CTEST_JOBS:-$(( jobs + jobs / 2 ))}
# The tests' temporary files (each test's databases, data folders and
# posto's folders) go to memory when the machine has room there
# (VIMO_TEST_TMPDIR names another folder): the program makes its databases
# with forced writes, and on a disk every page a test writes waits for the
# disk's flush, which also costs processor time. CI's test step on two
# cores: 160 s instead of 202 s, 280 processor-seconds instead of 352.
# Wherever that is, the run has a folder of its own there, which every
# test's temporary folder lies in and which goes when the run ends, however
# it ends: a test stopped by a TERM or failed mid-way leaves nothing behind.
baza_tmp=${VIMO_TEST_TMPDIR:-}
if [ -z "$baza_tmp" ] && [ -d /dev/shm ] && [ -w /dev/shm ] \
    && [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -ge $(( 4 * 1024 * 1024 )) ]; then
    baza_tmp=/dev/shm
fi
przebieg_tmp=$(mktemp -d "${baza_tmp:-${TMPDIR:-/tmp}}/vimo-testy-XXXXXX")
trap 'rm -rf "$przebieg_tmp"' EXIT
tmp=(TMPDIR="$przebieg_tmp")
# The tests' temporary folder goes only once every test has ended. CTest
# runs in a process group of its own with its tests (and what they start:
# posto, the stand-ins); a TERM, INT or HUP to this script is passed on to
# that whole group, and the script waits for the group to be empty (at
# most half a minute, then KILL) before its exit removes the folder. Were
# the script to die at once, its exit would remove the folder under tests
# that run on.
testy() {
    local pid kod=0 sygnal=
    setsid "$@" &
    pid=$!
    trap 'sygnal=TERM; kill -TERM -- -"$pid" 2>/dev/null' TERM
    trap 'sygnal=INT; kill -INT -- -"$pid" 2>/dev/null' INT
    trap 'sygnal=HUP; kill -HUP -- -"$pid" 2>/dev/null' HUP
    # A trapped signal ends `wait` early: wait again until CTest has ended.
    while :; do
        kod=0
        wait "$pid" || kod=$?
        kill -0 "$pid" 2>/dev/null || break
    done
    if [ -n "$sygnal" ]; then
        local i
        for (( i = 0; i < 150; ++i )); do
            kill -0 -- -"$pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -KILL -- -"$pid" 2>/dev/null || true
        while kill -0 -- -"$pid" 2>/dev/null; do sleep 0.1; done
        echo "scripts/test.sh: przerwano sygnałem $sygnal" >&2
        kod=$(( 128 + $(kill -l "$sygnal") ))
    fi
    trap - TERM INT HUP
    return "$kod"
}
# The working tests hold the resource `rdzen`, as many at a time as
# $jobs; the entries labelled `czeka` (the multi-station ones, mostly
# waiting) run beside them in slots of their own (cmake/VimoHelpers.cmake).
# On two cores beside other work: 386 and 397 s against 400 s at 3 tests
# at a time; 5 at a time without the resource gave 352 and 475 s, and
# stretched the screen tests that 5 working tests on 2 cores starve.
czekajace=$(ctest --test-dir "$build" -N -L czeka -FA '.*' | sed -n 's/^Total Tests: //p')
zasoby="$przebieg_tmp/zasoby.json"
printf '{"version": {"major": 1, "minor": 0}, "local": [{"rdzen": [{"id": "0", "slots": %d}]}]}\n' "$jobs" >"$zasoby"
krok ctest testy env "${tmp[@]}" ctest --test-dir "$build" --output-on-failure --timeout 600 \
    -j "$(( jobs + ${czekajace:-0} ))" --resource-spec-file "$zasoby"
