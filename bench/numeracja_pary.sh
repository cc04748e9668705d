#!/usr/bin/env bash
# The book's numbering of one new entry dated 2 January in a book of 20 000
# (Tdm::numeruj_qx, as the book browser, the documents and the import's
# booking call it) against one UPDATE moving the later entries up
# by one, statement by statement: each round inserts the entry, times the
# statement and rolls back, the two sides alternating round by round, on a
# firm database made by the structure pass. Prints the medians of the wall
# and processor times and their ratios; with VIMO_INSTRUKCJE=1 also the
# instructions of each side's statements over 3 rounds under callgrind
# (which the load of a shared machine does not move), each process on a
# copy of its own. Then each kind of change the callers make (a delete, a
# date edited within the month both ways, changes on several days, a
# booking of 200 documents, ...) numbered by Tdm::numeruj_qx against the
# full walk (Tdm::przenumeruj_qx) from the same date, the same way; with
# VIMO_INSTRUKCJE=1 then each kind's instructions of both sides, 3 rounds
# under callgrind counted around the numbering call alone (the embedded
# engine runs in the process, so its work is counted), VIMO_JOBS processes
# at a time (2). The load average is printed before and after, since the
# times follow it and the instructions do not.
#   bench/numeracja_pary.sh <bench_numeracja> [rounds]
set -euo pipefail
program=${1:?path to bench_numeracja}
rounds=${2:-9}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$program" --baza "$dir/wzor.fdb" 20000
"$program" --pary "$dir/wzor.fdb" "$rounds"
if [ "${VIMO_INSTRUKCJE:-}" = 1 ]; then
    instructions() {  # side: its statements' instructions, 3 rounds
        cp "$dir/wzor.fdb" "$dir/$1.fdb"
        valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=/dev/null \
            "$program" --strona "$dir/$1.fdb" 3 "$1" 2>&1 >/dev/null \
            | sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p'
    }
    ni=$(instructions numeracja)
    ui=$(instructions update)
    printf '%-24s %12s %12s %7.2f\n' "instructions (M)" "$((ni / 1000000))" "$((ui / 1000000))" \
        "$(echo "$ni / $ui" | bc -l)"
fi
"$program" --rodzaje "$dir/wzor.fdb" "$rounds"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "${VIMO_INSTRUKCJE:-}" = 1 ]; then
    # One process a kind and side, each on a copy of its own; the counts in
    # files named after them.
    n=$("$program" --nazwy | wc -l)
    for ((j = 0; j < n; j++)); do echo "$j numeruj"; echo "$j walk"; done \
        | xargs -P "${VIMO_JOBS:-2}" -L 1 sh -c '
            cp "$0/wzor.fdb" "$0/r$2$3.fdb"
            valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=/dev/null \
                "$1" --rodzaj "$0/r$2$3.fdb" 3 "$2" "$3" 2>&1 >/dev/null \
                | sed -n "s/^==[0-9]*== Collected : \([0-9]*\)\$/\1/p" >"$0/i$2$3"
            rm -f "$0/r$2$3.fdb"' "$dir" "$program"
    printf '%-52s %10s %10s %6s\n' "instructions (M, 3 rounds)" numeruj "full walk" ratio
    j=0
    "$program" --nazwy | while IFS= read -r nazwa; do
        a=$(cat "$dir/i${j}numeruj") b=$(cat "$dir/i${j}walk")
        printf '%-52s %10s %10s %6.2f\n' "$nazwa" "$((a / 1000000))" "$((b / 1000000))" "$(echo "$a / $b" | bc -l)"
        j=$((j + 1))
    done
    echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
fi
