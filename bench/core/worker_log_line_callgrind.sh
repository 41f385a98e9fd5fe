#!/usr/bin/env bash
# Instructions per line of bench/core/worker_log_line_bench under callgrind: the decoding
# worker's gateway-error line beside the debug stream's, and logQuoted beside the stream's
# quoting, with their ratios, for each of its texts. Counts repeat on a busy machine, unlike
# times.
#
#   worker_log_line_callgrind.sh [build dir] [passes]
#
# Each text runs twice, for `passes` and for twice as many, and the difference is divided by
# `passes`: what the first line of a run sets up (the handler, the stream's codec) drops out.
set -euo pipefail
build=${1:-build}
passes=${2:-20}
program="$build/bench/worker_log_line_bench"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# count <text> <passes>: writes "<way> <instructions>" lines to $scratch/<text>-<passes>.
count() {
  local out="$scratch/$1-$2.out"
  valgrind --tool=callgrind --callgrind-out-file="$out" "$program" --passes="$2" --text="$1" \
    >/dev/null 2>"$scratch/$1-$2.log"
  # Code inlined from headers is listed under its own file: the parts of a way add up.
  callgrind_annotate --inclusive=yes --threshold=100 --auto=no "$out" 2>/dev/null |
    sed -nE 's/^ *([0-9,]+) .*:\(anonymous namespace\)::(workerLine|streamLine|workerQuoting|streamQuoting)\(.*$/\2 \1/p' |
    tr -d , | awk '{ sum[$1] += $2 } END { for (k in sum) print k, sum[k] }' >"$scratch/$1-$2"
}

# perLine <text> <way>: the instructions of one call.
perLine() {
  awk -v k="$2" -v n="$passes" 'FNR == NR { if ($1 == k) a = $2; next }
    $1 == k { printf "%.0f", ($2 - a) / n }' "$scratch/$1-$passes" "$scratch/$1-$((2 * passes))"
}

echo "instructions per call: worker's way / debug stream's"
for text in ascii300 chinese300 ascii64k chinese64k; do
  count "$text" "$passes"
  count "$text" $((2 * passes))
  for pair in "workerLine streamLine" "workerQuoting streamQuoting"; do
    set -- $pair
    a=$(perLine "$text" "$1")
    b=$(perLine "$text" "$2")
    printf '  %-10s %-13s %9s / %9s = %.2f\n' "$text" "$1" "$a" "$b" "$(echo "$a / $b" | bc -l)"
  done
done
