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
# sees the same load, each after a sync; wall and processor time of each
# process, the medians and their ratios at the end. Both sides make the
# backup file durable the same way (the engine's own fdatasync before it
# closes it); the program adds its digests' files and the renames. With
# VIMO_INSTRUKCJE=1 each side also runs once under callgrind (all its
# processes): the instructions and their ratio, with and without the
# digests (which callgrind counts in plain code, some 20 instructions a
# byte), and the time of the digest alone at the processor's own speed
# (`openssl dgst -sha256` of the firm's backup, from the page cache).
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
    # The disk's backlog of the round before (a 200 MB file written) is no
    # part of either side's time.
    sync
    t0=$(date +%s%N)
    taskset -c "$cores" /usr/bin/time -f '%U %S' -o "$dir/t" "$@" >"$dir/out" 2>&1 || { cat "$dir/out"; exit 1; }
    t1=$(date +%s%N)
    awk -v w=$(((t1 - t0) / 1000)) '{ printf "%.1f %.1f\n", w / 1000, ($1 + $2) * 1000 }' "$dir/t" >>"$dir/$label"
}
instructions() {  # command...: the instructions of the processes it starts, summed
    # Into files of their own: the restore reads its tool's output, which
    # valgrind's lines on it would spoil.
    # Printed: all of them, and the SHA-256 digests' part (EVP_DigestUpdate
    # and what it calls), which callgrind counts in OpenSSL's plain code:
    # the processor's SHA instructions are hidden from it.
    rm -f "$dir"/vg.* "$dir"/cg.*
    valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$dir/cg.%p" --log-file="$dir/vg.%p" "$@" \
        >/dev/null 2>&1
    local all digest=0 f n
    all=$(cat "$dir"/vg.* | sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' | awk '{ s += $1 } END { printf "%.0f\n", s }')
    for f in "$dir"/cg.*; do
        n=$(callgrind_annotate --inclusive=yes --threshold=100 "$f" 2>/dev/null \
            | sed -n 's/^ *\([0-9,]*\) .*:EVP_DigestUpdate .*/\1/p' | head -1 | tr -d ,)
        digest=$((digest + ${n:-0}))
    done
    echo "$all $digest"
}
row() {  # title, ours label, reference label, [ours instructions, reference instructions]
    local ow iw oc ic
    ow=$(cut -d' ' -f1 "$dir/$2" | median); iw=$(cut -d' ' -f1 "$dir/$3" | median)
    oc=$(cut -d' ' -f2 "$dir/$2" | median); ic=$(cut -d' ' -f2 "$dir/$3" | median)
    printf '%-30s wall %9s / %9s ms = %5.2f   cpu %9s / %9s ms = %5.2f' "$1" "$ow" "$iw" "$(echo "$ow / $iw" | bc -l)" \
        "$oc" "$ic" "$(echo "$oc / $ic" | bc -l)"
    if [ -n "${4:-}" ]; then
        local o=${4% *} od=${4#* } i=${5% *} id=${5#* }
        printf '   instructions %6s / %6s M = %5.2f, without the digests %6s / %6s M = %5.2f' \
            "$((o / 1000000))" "$((i / 1000000))" "$(echo "$o / $i" | bc -l)" \
            "$(((o - od) / 1000000))" "$(((i - id) / 1000000))" "$(echo "($o - $od) / ($i - $id)" | bc -l)"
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
    # replaced. gbak writes over its old file in place (it opens it without
    # truncating and cuts it to its length at the end); the program writes a
    # new file and renames it over the earlier copy once the pair is whole,
    # which frees the earlier copy's blocks: the price of keeping it until then.
    gbak_b() {
        measure "b_gbak_$mb" sh -c 'gbak -b -user SYSDBA "$1/vimo_qx.fdb" "$2/g_main.fbk" && gbak -b -user SYSDBA "$1/FIRMA_1.FDB" "$2/g_firma.fbk"' - "$d/bazy" "$d"
    }
    ours_c() { rm -f "$d/bazy/vimo_qx_F1_restored.fdb"; measure "c_ours_$mb" "$program" --odtworz "$d/bazy" "$fbk" "$d/bazy/vimo_qx_F1_restored.fdb"; }
    gbak_c() { rm -f "$d/g.fdb"; measure "c_gbak_$mb" gbak -c -user SYSDBA "$fbk" "$d/g.fdb"; }
    for ((r = 0; r < rounds; ++r)); do
        if ((r % 2)); then gbak_b; ours_b; gbak_c; ours_c; else ours_b; gbak_b; ours_c; gbak_c; fi
    done
    # The digests of the last round are the files' own: a quick backup with a
    # wrong digest would be no figure.
    (cd "$d/kopie" && sha256sum --quiet -c ./*.sha256) || { echo "the backups' digests do not match them" >&2; exit 1; }
    if [ "${VIMO_INSTRUKCJE:-}" = 1 ]; then
        bo=$(instructions "$program" --kopia "$d/bazy" "$d/kopie")
        rm -f "$d/g_main.fbk" "$d/g_firma.fbk"
        bg=$(instructions sh -c 'gbak -b -user SYSDBA "$1/vimo_qx.fdb" "$2/g_main.fbk" && gbak -b -user SYSDBA "$1/FIRMA_1.FDB" "$2/g_firma.fbk"' - "$d/bazy" "$d")
        rm -f "$d/bazy/vimo_qx_F1_restored.fdb" "$d/g.fdb"
        co=$(instructions "$program" --odtworz "$d/bazy" "$fbk" "$d/bazy/vimo_qx_F1_restored.fdb")
        cg=$(instructions gbak -c -user SYSDBA "$fbk" "$d/g.fdb")
        for k in 1 2 3; do
            t0=$(date +%s%N)
            taskset -c "$cores" openssl dgst -sha256 "$fbk" >/dev/null
            echo $((($(date +%s%N) - t0) / 1000000))
        done >"$dir/dgst"
    fi
    printf '%s MB firm database (%s MB backup), %s rounds, cores %s\n' "$mb" "$(($(stat -c %s "$fbk") / 1048576))" "$rounds" "$cores"
    row "backup + digests / gbak -b" "b_ours_$mb" "b_gbak_$mb" "${bo:-}" "${bg:-}"
    row "restore + check / gbak -c" "c_ours_$mb" "c_gbak_$mb" "${co:-}" "${cg:-}"
    [ -f "$dir/dgst" ] && printf 'the SHA-256 of the firm backup alone (openssl dgst, median of 3): %s ms\n' "$(median <"$dir/dgst")"
    rm -rf "$d"
done
