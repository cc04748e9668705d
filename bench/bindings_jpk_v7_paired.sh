#!/usr/bin/env bash
# The JPK_V7M register through the bindings against libxml2's own tool on the
# same file, run in alternation (the machine is shared: a pair sees the same
# load). Processor time (user + system) and peak memory per run; the median
# of each column at the end. With VIMO_INSTRUKCJE=1 each side also runs once
# under callgrind, and the instructions of the two (which the load of a
# shared machine does not move) and their ratio are printed too.
# Then the save alone, as the benchmark's counters give it: its processor
# time and the peak memory it adds to the process, against libxml2 saving
# the same tree straight to a file (BuildAndSaveLibxml2). With VIMO_POPRZEDNI
# naming the same benchmark built at an earlier commit, the build and save
# is also set against that one, in alternation (wall time too, the sync
# included).
#   bench/bindings_jpk_v7_paired.sh build/bin/bench_bindings_jpk_v7 [runs] [sizes]
# sizes: "50000 100000" (sales rows; purchases are a fifth of them).
set -euo pipefail
bench=${1:?the bench_bindings_jpk_v7 program}
runs=${2:-5}
sizes=${3:-"50000 100000"}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
measure() {     # label, command...: appends "cpu_s rss_MiB wall_s" to $dir/label
    local label=$1
    shift
    /usr/bin/time -f '%U %S %M %e' -o "$dir/t" "$@" >"$dir/out" 2>&1
    awk '{ printf "%.3f %.1f %.3f\n", $1 + $2, $3 / 1024, $4 }' "$dir/t" >>"$dir/$label"
}
counter() {     # name: the benchmark counter of the last run's output (1.2k is 1200)
    sed -n "s/.* $1=\([0-9.]*[kM]\?\).*/\1/p" "$dir/out" | head -1 \
        | awk '{ v = $1 + 0; if ($1 ~ /k$/) v *= 1000; if ($1 ~ /M$/) v *= 1000000; print v }'
}

instructions() {  # command...: the instructions of the processes it starts, summed
    valgrind --tool=callgrind --trace-children=yes --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null \
        | sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' | awk '{ s += $1 } END { printf "%.0f\n", s }'
}

printf '%-7s %-14s %8s %8s %6s %9s %9s\n' size phase ours libxml2 ratio ours_MiB lib_MiB
for sales in $sizes; do
    file=$dir/v7_$sales.xml
    filter="BuildAndSave/$sales/"
    VIMO_BENCH_FILE=$file "$bench" --benchmark_filter="$filter" >/dev/null 2>&1
    for phase in build load; do
        rm -f "$dir/ours" "$dir/lib"
        for ((i = 0; i < runs; ++i)); do
            if [ $phase = build ]; then
                measure ours env VIMO_BENCH_FILE="$dir/out.xml" "$bench" --benchmark_filter="BuildAndSave/$sales/"
                measure lib xmllint --format "$file"
            else
                measure ours env VIMO_BENCH_FILE="$file" "$bench" --benchmark_filter="LoadAndRead/$sales/"
                measure lib xmllint --noout "$file"
            fi
        done
        o=$(cut -d' ' -f1 "$dir/ours" | median); l=$(cut -d' ' -f1 "$dir/lib" | median)
        om=$(cut -d' ' -f2 "$dir/ours" | median); lm=$(cut -d' ' -f2 "$dir/lib" | median)
        printf "%-7s %-14s %8s %8s %6.2f %9s %9s\n" "$sales" "$([ $phase = build ] && echo build+save || echo load+read)" "$o" "$l" "$(echo "$o / $l" | bc -l)" "$om" "$lm"
        if [ "${VIMO_INSTRUKCJE:-}" = 1 ]; then
            if [ $phase = build ]; then
                oi=$(instructions env VIMO_BENCH_FILE="$dir/out.xml" "$bench" --benchmark_filter="BuildAndSave/$sales/")
                li=$(instructions xmllint --format "$file")
            else
                oi=$(instructions env VIMO_BENCH_FILE="$file" "$bench" --benchmark_filter="LoadAndRead/$sales/")
                li=$(instructions xmllint --noout "$file")
            fi
            printf "%-7s %-14s %8s %8s %6.2f   (instructions, M)\n" "" "" "$((oi / 1000000))" "$((li / 1000000))" "$(echo "$oi / $li" | bc -l)"
        fi
    done
    # The save alone: processor ms and the peak it adds, ours and libxml2's.
    rm -f "$dir/zo" "$dir/zl"
    for ((i = 0; i < runs; ++i)); do
        measure x env VIMO_BENCH_FILE="$dir/out.xml" "$bench" --benchmark_filter="BuildAndSave/$sales/"
        echo "$(counter save_ms) $(counter save_extra_MB) $(counter xml_MB)" >>"$dir/zo"
        measure x env VIMO_BENCH_FILE="$dir/out.xml" "$bench" --benchmark_filter="BuildAndSaveLibxml2/$sales/"
        echo "$(counter save_ms) $(counter save_extra_MB)" >>"$dir/zl"
    done
    so=$(cut -d' ' -f1 "$dir/zo" | median); sl=$(cut -d' ' -f1 "$dir/zl" | median)
    eo=$(cut -d' ' -f2 "$dir/zo" | median); el=$(cut -d' ' -f2 "$dir/zl" | median)
    mb=$(cut -d' ' -f3 "$dir/zo" | median)
    printf "%-7s %-14s %8s %8s %6.2f   (save ms; added peak %s MB = %.3f x the %s MiB file, libxml2 %s MB)\n" "" save \
        "$so" "$sl" "$(echo "$so / $sl" | bc -l)" "$eo" "$(echo "$eo / $mb" | bc -l)" "$mb" "$el"
    if [ -n "${VIMO_POPRZEDNI:-}" ]; then
        rm -f "$dir/ours" "$dir/prev"
        for ((i = 0; i < runs; ++i)); do
            measure ours env VIMO_BENCH_FILE="$dir/out.xml" "$bench" --benchmark_filter="BuildAndSave/$sales/"
            measure prev env VIMO_BENCH_FILE="$dir/out.xml" "$VIMO_POPRZEDNI" --benchmark_filter="BuildAndSave/$sales/"
        done
        o=$(cut -d' ' -f1 "$dir/ours" | median); l=$(cut -d' ' -f1 "$dir/prev" | median)
        ow=$(cut -d' ' -f3 "$dir/ours" | median); lw=$(cut -d' ' -f3 "$dir/prev" | median)
        printf "%-7s %-14s %8s %8s %6.2f   (processor s; wall %s / %s = %.2f; against the earlier program)\n" "" build+save \
            "$o" "$l" "$(echo "$o / $l" | bc -l)" "$ow" "$lw" "$(echo "$ow / $lw" | bc -l)"
        if [ "${VIMO_INSTRUKCJE:-}" = 1 ]; then
            oi=$(instructions env VIMO_BENCH_FILE="$dir/out.xml" "$bench" --benchmark_filter="BuildAndSave/$sales/")
            li=$(instructions env VIMO_BENCH_FILE="$dir/out.xml" "$VIMO_POPRZEDNI" --benchmark_filter="BuildAndSave/$sales/")
            printf "%-7s %-14s %8s %8s %6.2f   (instructions, M, against the earlier program)\n" "" "" "$((oi / 1000000))" \
                "$((li / 1000000))" "$(echo "$oi / $li" | bc -l)"
        fi
    fi
done
