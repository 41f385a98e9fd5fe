#!/usr/bin/env bash
# Start-up of the terminal against the floor of a minimal Qt Quick program that also
# initialises the web engine: time from process start to the first painted frame of the first
# window and resident memory then (the map of that window is reported beside it), in paired runs (the order alternating), each under its own Xvfb; prints the
# medians and the ratios the speed goals name.
#
#   bench/startup/startup_bench.sh [build folder (default: build)] [pairs (default: 7)]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
pairs=${2:-7}
probe="$build/bench/firstwindow"
floor="$build/bench/startup_minimal_quick"
terminal="$build/src/core/QZud3"
for f in "$probe" "$floor" "$terminal"; do
  [ -x "$f" ] || { echo "startup_bench: $f is not built" >&2; exit 1; }
done

# Settings and caches of one run never reach the next.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export LC_ALL=C TZ=Asia/Shanghai
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

# One run of a program: "<milliseconds> <resident KiB>".
run_one() {
  local home="$scratch/home.$RANDOM$RANDOM"
  mkdir -p "$home"
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" \
    xvfb-run -a -s "-screen 0 1600x1000x24 -br" "$probe" 60 "$@" 2>/dev/null | tail -n 1
}

: >"$scratch/floor" >"$scratch/terminal"
for ((n = 0; n < pairs; ++n)); do
  if ((n % 2 == 0)); then
    run_one "$floor" >>"$scratch/floor"
    run_one "$terminal" >>"$scratch/terminal"
  else
    run_one "$terminal" >>"$scratch/terminal"
    run_one "$floor" >>"$scratch/floor"
  fi
done

median() {  # median of column $1 of file $2
  sort -n -k"$1","$1" "$2" | awk -v c="$1" '{ v[NR] = $c } END {
    if (NR == 0) { print "nan"; exit }
    print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ft=$(median 1 "$scratch/floor")
fm=$(median 2 "$scratch/floor")
tt=$(median 1 "$scratch/terminal")
tm=$(median 2 "$scratch/terminal")
fw=$(median 3 "$scratch/floor")
tw=$(median 3 "$scratch/terminal")
echo "load: $(cut -d" " -f1-3 /proc/loadavg)"
echo "runs: $(wc -l <"$scratch/floor") minimal, $(wc -l <"$scratch/terminal") QZud3"
printf "%-24s %12s %16s %12s\n" "" "first frame" "resident" "mapped"
printf "%-24s %9.1f ms %12d KiB %9.1f ms\n" "minimal Qt Quick" "$ft" "$fm" "$fw"
printf "%-24s %9.1f ms %12d KiB %9.1f ms\n" "QZud3" "$tt" "$tm" "$tw"
awk -v a="$tt" -v b="$ft" -v ma="$tm" -v mb="$fm" 'BEGIN {
  printf "QZud3 / minimal: time %.2f (goal at most 1.30), resident %+.1f MiB (goal at most 30)\n",
    a / b, (ma - mb) / 1024 }'
