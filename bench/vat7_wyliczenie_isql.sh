#!/usr/bin/env bash
# bench/vat7_wyliczenie_isql.sh <bench_vat7_wyliczenie> [runs]
# Runs the VAT-7 computation benchmark, keeps its filled database and runs
# the same aggregate query in isql-fb on it (embedded engine), printing
# isql's elapsed time of each run beside the benchmark's own figures.
set -euo pipefail
program=${1:?path to bench_vat7_wyliczenie}
runs=${2:-5}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VIMO_BENCH_BAZA="$dir/vat7.fdb"
"$program" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true
sql="SET STATS ON;
SELECT typ_rej, war_rej, SUM(netto_a), SUM(vat_a), SUM(netto_b), SUM(vat_b), SUM(netto_c), SUM(vat_c), SUM(netto_d), SUM(vat_d), SUM(netto_e), SUM(vat_e), SUM(netto_V0), SUM(vat_V0), SUM(netto_Vzw), SUM(netto_koszt), SUM(vat_koszt) FROM rej WHERE NOT skasowany='T' AND war_rej<3 AND data_rej>='2024-03-01' AND data_rej<='2024-03-31' GROUP BY typ_rej, war_rej;"
for i in $(seq "$runs"); do
    printf '%s\n' "$sql" | isql-fb -user SYSDBA -q "$VIMO_BENCH_BAZA" 2>&1 | grep -E "Elapsed time|Max mem" | tr '\n' ' '
    echo
done
