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
# full walk (Tdm::przenumeruj_qx) from the same date, the same way.
#   bench/numeracja_pary.sh <bench_numeracja> [rounds]
set -euo pipefail
program=${1:?path to bench_numeracja}
rounds=${2:-9}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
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
