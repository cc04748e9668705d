#!/usr/bin/env bash
# Four stations posting into one firm through a private server against one
# station posting alone: the postings per second of each, in alternating
# rounds (the machine is shared: a pair sees the same load), and the ratio of
# the four's rate to the one's, its median at the end. Every round also holds
# the book to its numbers (no gap, no duplicate, no refusal).
#   bench/stacje_serwer.sh <build folder> [rounds [postings per station]]
set -euo pipefail
build=$(cd "${1:?the build folder}" && pwd)
rounds=${2:-3}
ile=${3:-300}
here=$(cd "$(dirname "$0")/.." && pwd)
program=$build/bin/book_stacje_serwer
dir=$(mktemp -d)
serwer=$dir/serwer_fb
trap 'bash "$here/app/book/tests/serwer_fb.sh" stop "$serwer" >/dev/null 2>&1 || true; rm -rf "$dir"' EXIT
bash "$here/app/book/tests/serwer_fb.sh" start "$serwer" >/dev/null
# The server's folder is named by the process that started it: this script.
[ -f "$serwer/$$/port" ] || { echo "no Firebird server (firebird3.0-server)"; exit 1; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
rate() {        # stations: prints postings/s of one run, or fails with its output
    local out
    out=$(VIMO_SERWER_FB=$serwer VIMO_STACJE_ILE=$ile LC_ALL=pl_PL.UTF-8 QT_QPA_PLATFORM=offscreen \
          "$program" --gtest_filter="Stacje/StacjeNaRaz.*/$1" 2>&1) || { echo "$out" >&2; return 1; }
    sed -n "s/^$1 stations x $ile postings: .* s, \([0-9.]*\) postings\/s$/\1/p" <<<"$out"
}
printf '%-6s %12s %12s %7s\n' round 'one /s' 'four /s' ratio
for ((r = 1; r <= rounds; ++r)); do
    if ((r % 2)); then one=$(rate 1); four=$(rate 4); else four=$(rate 4); one=$(rate 1); fi
    ratio=$(awk -v a="$four" -v b="$one" 'BEGIN { printf "%.2f", a / b }')
    echo "$ratio" >>"$dir/ratios"
    printf '%-6s %12s %12s %7s\n' "$r" "$one" "$four" "$ratio"
done
echo "median ratio (four together / one alone, $ile postings a station): $(median <"$dir/ratios")"
