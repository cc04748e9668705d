#!/usr/bin/env bash
# posto's receipt check (posto::ocenUpo) of a receipt of MB megabytes against
# the one reading of the same bytes into Qt's tree with its fields looked up,
# which is what the check cost while it read each receipt once that way
# (bench/README.md: the mark is 1.05 in instructions). The two sides run in
# turn, a process each round; prints the medians of their milliseconds and
# the ratio, and with VIMO_INSTRUKCJE=1 the instructions of each side's calls
# alone under callgrind (which the load of a shared machine does not move).
#   bench/upo_pary.sh <bench_upo> [MB] [rounds]
set -euo pipefail
program=${1:?path to bench_upo}
mb=${2:-4}
rounds=${3:-9}
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
ocen=() drzewo=()
for ((i = 0; i < rounds; i++)); do
    ocen+=("$("$program" "$mb" 1 ocen | sed 's/.*: \([0-9.]*\) ms$/\1/')")
    drzewo+=("$("$program" "$mb" 1 drzewo | sed 's/.*: \([0-9.]*\) ms$/\1/')")
done
mediana() { printf '%s\n' "$@" | LC_ALL=C sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
mo=$(mediana "${ocen[@]}") md=$(mediana "${drzewo[@]}")
LC_ALL=C printf '%-24s %10s %10s %7s\n' "$mb MB receipt" ocenUpo "Qt's tree" ratio
LC_ALL=C printf '%-24s %10.1f %10.1f %7.2f\n' "wall (ms, median)" "$mo" "$md" "$(echo "$mo / $md" | bc -l)"
if [ "${VIMO_INSTRUKCJE:-}" = 1 ]; then
    instructions() {
        valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=/dev/null \
            "$program" "$mb" 1 "$1" 2>&1 >/dev/null | sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p'
    }
    io=$(instructions ocen) id=$(instructions drzewo)
    LC_ALL=C printf '%-24s %10s %10s %7.2f\n' "instructions (M)" "$((io / 1000000))" "$((id / 1000000))" \
        "$(echo "$io / $id" | bc -l)"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
