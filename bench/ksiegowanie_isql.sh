#!/usr/bin/env bash
# Posting one sale dated 2 January into a book of 20 000 entries, the book's
# renumbering included, as a process of the program's posting service
# (bench_ksiegowanie --ksieguj) against isql-fb doing the least the same
# change needs: the book and register rows inserted, one UPDATE of the later
# entries' numbers and one of the later register rows' numbers of January
# (the posting numbers the register month too), committed. Each side gets a fresh copy of the same
# firm database (made by the structure pass, forced writes on) and the two
# run in alternation, so that a pair sees the same load. Wall and processor
# time of each process; the medians and their ratios at the end. With
# VIMO_INSTRUKCJE=1 each process also runs once under callgrind, and the
# instructions of the two (which the load of a shared machine does not move)
# and their ratio are printed too.
#   bench/ksiegowanie_isql.sh <bench_ksiegowanie> [rounds [entries]]
set -euo pipefail
program=${1:?path to bench_ksiegowanie}
rounds=${2:-15}
entries=${3:-20000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$program" --baza "$dir/wzor.fdb" "$entries" >/dev/null
sql="SET TERM ^;
EXECUTE BLOCK AS DECLARE k INTEGER; DECLARE i INTEGER; BEGIN
  SELECT MIN(id) FROM ksiegi INTO :k;
  UPDATE kpr SET lp_kpr = lp_kpr + 1 WHERE nr_kpr = :k AND data_kpr >= '2024-01-02';
  UPDATE rej SET lp_rej = lp_rej + 1 WHERE typ_rej = 'S' AND war_rej = 0 AND data_rej >= '2024-01-02'
    AND data_rej <= '2024-01-31';
  i = GEN_ID(kpr_id_gen, 1);
  INSERT INTO kpr (id, lp_kpr, data_kpr, nr_kpr, coto, dowod, firma, adres, nip, opis, sprzedaz, przychod, zakup,
    k_uboczny, k_wynagr, k_inne, opis_bir, ulga_bir, pit_proc_odl, pusta, uwagi, uwagi_pit, zd_nr, war_kpr,
    komentarz, lp_migr, waluta, kurs, skasowany, kto, kiedy) VALUES (:i, 1, '2024-01-02', :k, 1, 'FV 1/01',
    'Kontrahent', 'Adres', '', 'SPRZEDAŻ', 100, 0, 0, 0, 0, 0, '', 0, 0, 0, '', '', '', 0, '', 0, '', 0,
    'N', 'ADM', CURRENT_TIMESTAMP);
  INSERT INTO rej (id, id_wkpr, lp_rej, data_rej, data_sprz, data_wyst, typ_rej, war_rej, dowod, firma, netto_a,
    vat_a, wart_br, sv_a, skasowany, kto, kiedy) VALUES (GEN_ID(rej_id_gen, 1), :i, 1, '2024-01-02', '2024-01-02',
    '2024-01-02', 'S', 0, 'FV 1/01', 'Kontrahent', 100, 23, 123, 23, 'N', 'ADM', CURRENT_TIMESTAMP);
END^
SET TERM ;^
COMMIT;"
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
measure() {     # label, command...: appends "wall_ms cpu_ms" to $dir/label
    local label=$1 t0 t1
    shift
    cp "$dir/wzor.fdb" "$dir/kopia.fdb"
    t0=$(date +%s%N)
    /usr/bin/time -f '%U %S' -o "$dir/t" "$@" >"$dir/out" 2>&1 || { cat "$dir/out"; exit 1; }
    t1=$(date +%s%N)
    awk -v w=$(((t1 - t0) / 1000)) '{ printf "%.1f %.1f\n", w / 1000, ($1 + $2) * 1000 }' "$dir/t" >>"$dir/$label"
}
ours() { measure ours "$program" --ksieguj "$dir/kopia.fdb"; }
isql() { measure isql sh -c 'printf "%s\n" "$1" | isql-fb -user SYSDBA -q -b "$2"' - "$sql" "$dir/kopia.fdb"; }
for ((r = 0; r < rounds; ++r)); do
    if ((r % 2)); then isql; ours; else ours; isql; fi
done
instructions() {  # command...: the instructions of the processes it starts, summed
    cp "$dir/wzor.fdb" "$dir/kopia.fdb"
    valgrind --tool=callgrind --trace-children=yes --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null \
        | sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' | awk '{ s += $1 } END { print s }'
}
if [ "${VIMO_INSTRUKCJE:-}" = 1 ]; then
    oi=$(instructions "$program" --ksieguj "$dir/kopia.fdb")
    ii=$(instructions sh -c 'printf "%s\n" "$1" | isql-fb -user SYSDBA -q -b "$2"' - "$sql" "$dir/kopia.fdb")
fi
ow=$(cut -d' ' -f1 "$dir/ours" | median); iw=$(cut -d' ' -f1 "$dir/isql" | median)
oc=$(cut -d' ' -f2 "$dir/ours" | median); ic=$(cut -d' ' -f2 "$dir/isql" | median)
printf '%-22s %10s %10s %7s\n' "$entries entries" posting isql-fb ratio
printf '%-22s %10s %10s %7.2f\n' "wall ms (median)" "$ow" "$iw" "$(echo "$ow / $iw" | bc -l)"
printf '%-22s %10s %10s %7.2f\n' "cpu ms (median)" "$oc" "$ic" "$(echo "$oc / $ic" | bc -l)"
if [ -n "${oi:-}" ]; then
    printf '%-22s %10s %10s %7.2f\n' "instructions (M)" "$((oi / 1000000))" "$((ii / 1000000))" "$(echo "$oi / $ii" | bc -l)"
fi
