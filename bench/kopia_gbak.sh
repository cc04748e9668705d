#!/usr/bin/env bash
# The backup and the restore as the service menu runs them, digests included,
# against the engine's own tool doing the least the same work needs:
#   backup:  bench_kopia --kopia (the main database and a firm database of
#            SIZE MB, each into its file with its SHA-256 beside it) against
#            gbak -b of the same two databases;
#   restore: bench_kopia --odtworz (the digest checked, the firm's backup
#            restored into a new file by the installed gbak, the file opened
#            to tell whose it is) against gbak -c of the same backup.
# The two sides run in alternation, pinned to the same cores, so that a pair
# sees the same load; wall and processor time of each process, the medians
# and their ratios at the end. With VIMO_INSTRUKCJE=1 each side also runs
# once under callgrind (all its processes), and the instructions and their
# ratio are printed too.
#   bench/kopia_gbak.sh <bench_kopia> [rounds [sizes in MB]]
#   e.g. bench/kopia_gbak.sh build/bin/bench_kopia 9 "70 200"
set -euo pipefail
program=$(realpath "${1:?path to bench_kopia}")
rounds=${2:-9}
sizes=${3:-70 200}
cores=${VIMO_RDZENIE:-0-1}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export FIREBIRD_LOCK="$dir/lock"
mkdir -p "$FIREBIRD_LOCK"
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
measure() {     # label, command...: appends "wall_ms cpu_ms" to $dir/label
    local label=$1 t0 t1
    shift
    t0=$(date +%s%N)
    taskset -c "$cores" /usr/bin/time -f '%U %S' -o "$dir/t" "$@" >"$dir/out" 2>&1 || { cat "$dir/out"; exit 1; }
    t1=$(date +%s%N)
    awk -v w=$(((t1 - t0) / 1000)) '{ printf "%.1f %.1f\n", w / 1000, ($1 + $2) * 1000 }' "$dir/t" >>"$dir/$label"
}
instructions() {  # command...: the instructions of the processes it starts, summed
    # Into files of their own: the restore reads its tool's output, which
    # valgrind's lines on it would spoil.
    rm -f "$dir"/vg.*
    valgrind --tool=callgrind --trace-children=yes --callgrind-out-file=/dev/null --log-file="$dir/vg.%p" "$@" \
        >/dev/null 2>&1
    cat "$dir"/vg.* | sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' | awk '{ s += $1 } END { printf "%.0f\n", s }'
}
row() {  # title, ours label, reference label, [ours instructions, reference instructions]
    local ow iw oc ic
    ow=$(cut -d' ' -f1 "$dir/$2" | median); iw=$(cut -d' ' -f1 "$dir/$3" | median)
    oc=$(cut -d' ' -f2 "$dir/$2" | median); ic=$(cut -d' ' -f2 "$dir/$3" | median)
    printf '%-30s wall %9s / %9s ms = %5.2f   cpu %9s / %9s ms = %5.2f' "$1" "$ow" "$iw" "$(echo "$ow / $iw" | bc -l)" \
        "$oc" "$ic" "$(echo "$oc / $ic" | bc -l)"
    if [ -n "${4:-}" ]; then
        printf '   instructions %6s / %6s M = %5.2f' "$(($4 / 1000000))" "$(($5 / 1000000))" "$(echo "$4 / $5" | bc -l)"
    fi
    printf '\n'
}
for mb in $sizes; do
    d="$dir/$mb"
    mkdir -p "$d/bazy" "$d/kopie"
    "$program" --bazy "$d/bazy" "$mb" >/dev/null
    # The backup the restores read: the program's own, with its digest.
    "$program" --kopia "$d/bazy" "$d/wzor" >/dev/null
    fbk="$d/wzor/vimo_QX_F1_backup_05.fbk"
    ours_b() { measure "b_ours_$mb" "$program" --kopia "$d/bazy" "$d/kopie"; }
    # Each side replaces the files of its last round, as the day's copies are
    # replaced: freeing the old file's blocks is part of a backup's time.
    gbak_b() {
        measure "b_gbak_$mb" sh -c 'gbak -b -user SYSDBA "$1/vimo_qx.fdb" "$2/g_main.fbk" && gbak -b -user SYSDBA "$1/FIRMA_1.FDB" "$2/g_firma.fbk"' - "$d/bazy" "$d"
    }
    ours_c() { rm -f "$d/bazy/vimo_qx_F1_restored.fdb"; measure "c_ours_$mb" "$program" --odtworz "$d/bazy" "$fbk" "$d/bazy/vimo_qx_F1_restored.fdb"; }
    gbak_c() { rm -f "$d/g.fdb"; measure "c_gbak_$mb" gbak -c -user SYSDBA "$fbk" "$d/g.fdb"; }
    for ((r = 0; r < rounds; ++r)); do
        if ((r % 2)); then gbak_b; ours_b; gbak_c; ours_c; else ours_b; gbak_b; ours_c; gbak_c; fi
    done
    if [ "${VIMO_INSTRUKCJE:-}" = 1 ]; then
        bo=$(instructions "$program" --kopia "$d/bazy" "$d/kopie")
        rm -f "$d/g_main.fbk" "$d/g_firma.fbk"
        bg=$(instructions sh -c 'gbak -b -user SYSDBA "$1/vimo_qx.fdb" "$2/g_main.fbk" && gbak -b -user SYSDBA "$1/FIRMA_1.FDB" "$2/g_firma.fbk"' - "$d/bazy" "$d")
        rm -f "$d/bazy/vimo_qx_F1_restored.fdb" "$d/g.fdb"
        co=$(instructions "$program" --odtworz "$d/bazy" "$fbk" "$d/bazy/vimo_qx_F1_restored.fdb")
        cg=$(instructions gbak -c -user SYSDBA "$fbk" "$d/g.fdb")
    fi
    printf '%s MB firm database (%s MB backup), %s rounds, cores %s\n' "$mb" "$(($(stat -c %s "$fbk") / 1048576))" "$rounds" "$cores"
    row "backup + digests / gbak -b" "b_ours_$mb" "b_gbak_$mb" "${bo:-}" "${bg:-}"
    row "restore + check / gbak -c" "c_ours_$mb" "c_gbak_$mb" "${co:-}" "${cg:-}"
    rm -rf "$d"
done
