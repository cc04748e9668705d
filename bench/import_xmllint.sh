#!/usr/bin/env bash
# A large JPK_V7M (2) register imported as the program reads it (the text
# read and scanned; the schema checked on a thread of its own as the text
# comes in; the rows taken as the text is parsed, and read ahead while the
# check runs: bench_import_duzy_plik czytaj on a file kept between runs)
# against libxml2's own tool parsing the same file (xmllint --noout).
# The two run in alternation, pinned to the same cores (VIMO_RDZENIE, 0-1
# unless set), so that a pair sees the same load: wall and processor time
# and peak memory of each process, the medians, their ratios and the peak
# against the file's size. With VIMO_INSTRUKCJE=1 each side also runs once
# under callgrind: the instructions of the two and their ratio, those of
# the longest thread (what the import's two threads wait for is the longer
# of them) and its ratio, and those of the reading pass alone
# (czytniki_p::tekstPlikuPoKawalku with what it calls).
#   bench/import_xmllint.sh build/bin/bench_import_duzy_plik [rounds [MB]]
#   e.g. bench/import_xmllint.sh build/bin/bench_import_duzy_plik 11 200
set -euo pipefail
program=$(realpath "${1:?path to bench_import_duzy_plik}")
rounds=${2:-9}
mb=${3:-200}
cores=${VIMO_RDZENIE:-0-1}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
file=$dir/v7m.xml
VIMO_BENCH_FILE=$file "$program" czytaj "$mb" >/dev/null
bytes=$(stat -c %s "$file")

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
measure() {     # label, command...: appends "wall_ms cpu_ms rss_MB" to $dir/label
    local label=$1 t0 t1
    shift
    t0=$(date +%s%N)
    taskset -c "$cores" /usr/bin/time -f '%U %S %M' -o "$dir/t" "$@" >"$dir/out" 2>&1 || { cat "$dir/out"; exit 1; }
    t1=$(date +%s%N)
    awk -v w=$(((t1 - t0) / 1000)) '{ printf "%.1f %.1f %.1f\n", w / 1000, ($1 + $2) * 1000, $3 * 1024 / 1e6 }' \
        "$dir/t" >>"$dir/$label"
}
instructions() {  # function or "", command...: all the instructions, the longest thread's, the function's with what it calls
    local fn=$1 all longest part="" f
    shift
    rm -f "$dir"/cg.* "$dir"/vg.*
    valgrind --tool=callgrind --trace-children=yes --separate-threads=yes --callgrind-out-file="$dir/cg.%p" \
        --log-file="$dir/vg.%p" "$@" >/dev/null 2>&1
    all=$(cat "$dir"/vg.* | sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' | awk '{ s += $1 } END { printf "%.0f\n", s }')
    longest=$(cat "$dir"/cg.* | sed -n 's/^totals: \([0-9]*\)$/\1/p' | sort -g | tail -1)
    if [ -n "$fn" ]; then
        # One file a thread (and an empty one of the process).
        for f in "$dir"/cg.*; do
            [ -s "$f" ] || continue
            # The first line naming it, every line read (an early exit would end the pipe in SIGPIPE).
            part=$(callgrind_annotate --inclusive=yes --threshold=100 "$f" 2>/dev/null \
                | awk -v f="$fn" 'index($0, f) && !n { n = 1; print }' | sed 's/^ *\([0-9,]*\) .*/\1/' | tr -d ,)
            [ -n "$part" ] && break
        done
    fi
    echo "$all ${longest:-0} ${part:-0}"
}

ours=(env VIMO_BENCH_FILE="$file" "$program" czytaj "$mb")
ref=(xmllint --noout "$file")
load0=$(cut -d' ' -f1 /proc/loadavg)
for ((i = 0; i < rounds; ++i)); do
    measure ours "${ours[@]}"
    measure ref "${ref[@]}"
done
load1=$(cut -d' ' -f1 /proc/loadavg)
col() { cut -d' ' -f"$2" "$dir/$1" | median; }
ow=$(col ours 1); rw=$(col ref 1); oc=$(col ours 2); rc=$(col ref 2); om=$(col ours 3); rm_=$(col ref 3)
printf 'file %.1f MB, %d rounds on cores %s, load %s -> %s\n' "$(echo "$bytes / 1000000" | bc -l)" "$rounds" "$cores" \
    "$load0" "$load1"
printf 'wall %9s / %9s ms = %5.2f   cpu %9s / %9s ms = %5.2f\n' "$ow" "$rw" "$(echo "$ow / $rw" | bc -l)" \
    "$oc" "$rc" "$(echo "$oc / $rc" | bc -l)"
printf 'peak memory %s MB = %.2f x the file (xmllint %s MB = %.2f x)\n' "$om" "$(echo "$om * 1000000 / $bytes" | bc -l)" \
    "$rm_" "$(echo "$rm_ * 1000000 / $bytes" | bc -l)"
if [ "${VIMO_INSTRUKCJE:-}" = 1 ]; then
    read -r oi ol op < <(instructions "czytniki_p::tekstPlikuPoKawalku" "${ours[@]}")
    read -r ri _ _ < <(instructions "" "${ref[@]}")
    printf 'instructions %s / %s M = %5.2f; the longest thread %s M = %5.2f; the reading pass %s M\n' \
        "$((oi / 1000000))" "$((ri / 1000000))" "$(echo "$oi / $ri" | bc -l)" "$((ol / 1000000))" \
        "$(echo "$ol / $ri" | bc -l)" "$((op / 1000000))"
fi
