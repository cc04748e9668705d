#!/usr/bin/env bash
# Times what CI pays for: the whole of .ci/run (the install check, the
# configure, the build, the single-file compile pass and the test run) in a
# fresh clone of the committed HEAD, from an empty compiler cache, as CI runs
# it. Prints the wall and processor seconds of each step and of the whole.
#
#   bash bench/czasy_budowy.sh [cores]      e.g. "0,1" for a 2-core run
#
# The clone gets the shared folder beside it, as CI gets its copy: ../shared
# of this tree, or the folder VIMO_SHARED names. The project's packages must be installed
# (scripts/install-deps.sh); the run checks them as CI does.
set -euo pipefail
cd "$(dirname "$0")/.."
cores=${1:-}
dir=$(mktemp -d "${TMPDIR:-/tmp}/vimo-czasy-XXXXXX")
trap 'rm -rf "$dir"' EXIT
git clone -q --no-hardlinks "$PWD" "$dir/repo"
shared=${VIMO_SHARED:-../shared}
if [ -d "$shared" ]; then
    ln -s "$(cd "$shared" && pwd)" "$dir/shared"
fi
run() {
    if [ -n "$cores" ]; then taskset -c "$cores" "$@"; else "$@"; fi
}
echo "cores: ${cores:-all} ($(run nproc) jobs), commit $(git -C "$dir/repo" rev-parse --short HEAD), empty compiler cache"
TIMEFORMAT='%R %U %S'
# From the clone's root, as CI starts it: .ci/run and scripts/test.sh find
# their tree from there, never this one.
t=$( { time run env -C "$dir/repo" CI=true CCACHE_DIR="$dir/ccache" TMPDIR="$dir" bash .ci/run >"$dir/ci.log" 2>&1 </dev/null; } 2>&1 ) \
    || { cp "$dir/ci.log" "${TMPDIR:-/tmp}/vimo-czasy-nieudany.log"
         echo "CI's run failed (whole log: ${TMPDIR:-/tmp}/vimo-czasy-nieudany.log):"; tail -30 "$dir/ci.log"; exit 1; }
read -r real user sys <<<"$t"
grep '^krok: ' "$dir/ci.log" | sed 's/^krok: //'
printf '%-16s wall %7.1f s   cpu %7.1f s\n' ".ci/run" "$real" "$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')"
grep -E '^[0-9]+ of [0-9]+ source files compiled alone' "$dir/ci.log" || true
grep -E 'tests passed|Total Test time' "$dir/ci.log" || true
