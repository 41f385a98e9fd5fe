#!/usr/bin/env bash
# Instructions per item of bench/base/xml_node_reading_bench's readings under callgrind, the
# document service's beside raw libxml2's of the same run, and their ratio. Counts repeat on a
# busy machine, unlike times.
#
#   xml_node_reading_callgrind.sh [build dir] [another build's library folder] [passes]
#
# With a second argument the same program runs again with that folder's libzud_base.so first
# on LD_LIBRARY_PATH (for example the base/ folder of an older build tree), and the service's
# counts of this build are given against that build's too.
set -euo pipefail
build=${1:-build}
other=${2:-}
passes=${3:-3}
program="$build/bench/xml_node_reading_bench"
items=10000
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# count <name> [library folder]: writes "<reading> <instructions per item>" lines to $scratch/<name>.
count() {
  local out="$scratch/$1.out"
  env ${2:+LD_LIBRARY_PATH="$2"} valgrind --tool=callgrind --callgrind-out-file="$out" \
    "$program" --passes="$passes" >/dev/null 2>"$scratch/$1.log"
  # Code inlined from headers is listed under its own file: the parts of a reading add up.
  callgrind_annotate --inclusive=yes --threshold=100 --auto=no "$out" 2>/dev/null |
    sed -nE 's/^ *([0-9,]+) .*:\(anonymous namespace\)::(Service|Raw)(Items|Walk|GetAttribute)\(\)( .*)?$/\2\3 \1/p' |
    tr -d , | awk -v n=$((passes * items)) '{ sum[$1] += $2 }
      END { for (k in sum) printf "%s %.1f\n", k, sum[k] / n }' >"$scratch/$1"
}

value() { awk -v k="$2" '$1 == k { print $2 }' "$scratch/$1"; }

report() {
  echo "$2: instructions per item, service / raw libxml2"
  for way in Items Walk GetAttribute; do
    local s r
    s=$(value "$1" "Service$way")
    r=$(value "$1" "Raw$way")
    printf '  %-13s %8s / %6s = %.2f\n' "$way" "$s" "$r" "$(echo "$s / $r" | bc -l)"
  done
}

count this
report this "$build"
if [ -n "$other" ]; then
  count other "$other"
  report other "$other"
  echo "service of $build against $other, each divided by its run's raw libxml2"
  for way in Items Walk GetAttribute; do
    printf '  %-13s %.3f\n' "$way" "$(echo "($(value this "Service$way") / $(value this "Raw$way")) / \
($(value other "Service$way") / $(value other "Raw$way"))" | bc -l)"
  done
fi
