#!/usr/bin/env bash
# Times what CI pays for: a configure, a build and the whole test run in a
# fresh build folder, with the compiler cache off, so that figures from one
# issue to the next compare. Prints wall and CPU seconds of each step.
#
#   bash bench/czasy_budowy.sh [cores [optimisation]]   e.g. "0,1" for a 2-core run
#
# By default the tree is the one scripts/test.sh builds (-Og, no benchmarks);
# "-O2" as the second argument gives the program's optimisation instead.
#
# The project's packages must be installed (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
cores=${1:-}
opt=${2:--Og}
build=$(mktemp -d "${TMPDIR:-/tmp}/vimo-czasy-XXXXXX")
trap 'rm -rf "$build"' EXIT
run() {
    if [ -n "$cores" ]; then taskset -c "$cores" "$@"; else "$@"; fi
}
jobs=$(run nproc)
export CCACHE_DISABLE=1 LC_ALL=C QT_QPA_PLATFORM=offscreen
TIMEFORMAT='%R %U %S'
step() {
    local name=$1; shift
    local t
    t=$( { time run "$@" >"$build/$name.log" 2>&1; } 2>&1 ) || { echo "$name failed:"; tail -20 "$build/$name.log"; exit 1; }
    read -r real user sys <<<"$t"
    printf '%-10s wall %7.1f s   cpu %7.1f s\n' "$name" "$real" "$(python3 -c "print($user + $sys)")"
}
echo "cores: ${cores:-all} ($jobs jobs), $opt"
step configure cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="$opt -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="$opt -DNDEBUG" -DVIMO_BUILD_BENCH=OFF
step build cmake --build "$build" -j "$jobs"
step tests ctest --test-dir "$build" --timeout 600 -j "$jobs"
echo "CTest entries: $(ctest --test-dir "$build" -N | grep -c 'Test *#')"
