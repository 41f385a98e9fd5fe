#!/usr/bin/env bash
# Login to quotes: the terminal against the local gateway under Xvfb (1920x1080, black root).
# Each run starts the terminal with fresh settings, waits for the login window, types the demo
# account (then leaves the user's typing time, default 2 s), presses Return and grabs the screen
# every few milliseconds until the first quote rows are painted. Prints per run and as medians
# the time from Return to the rows and the number of fully black screens seen in between, the
# terminal's resident memory plus that of its helper processes once the rows show, and the load.
# The zuzavu.ini beside the program is replaced for the runs and put back afterwards.
#
#   bench/startup/login_bench.sh [build folder (default: build)] [runs (default: 5)] [typing s]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
runs=${2:-5}
typing=${3:-2}
watch="$build/bench/screenwatch"
terminal="$build/src/core/QZud3"
gateway="$build/tools/gateway/zud_gateway"
for f in "$watch" "$terminal" "$gateway"; do
  [ -x "$f" ] || { echo "login_bench: $f is not built" >&2; exit 1; }
done
command -v xdotool >/dev/null || { echo "login_bench: xdotool is missing" >&2; exit 1; }

scratch=$(mktemp -d)
folder=$(dirname "$terminal")
ini="$folder/zuzavu.ini"
. "$top/bench/startup/local_gateway.sh"
keep_program_settings "$folder" "$scratch"
export LC_ALL=C TZ=Asia/Shanghai
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

# The gateway with made-up credentials; the terminal reads its address beside the program.
start_local_gateway "$gateway" "$folder" "$scratch" ||
  { echo "login_bench: the gateway did not start" >&2; exit 1; }
# QT_QUICK_BACKEND, when set, reaches the terminal and overrides its own choice of renderer.
printf '[ZuzAvu]\nservice=%s\n' "$host" >"$ini"

# One run inside its own X server: "<ms to rows> <black grabs> <grabs> <resident KiB>".
export ZUD_BENCH_STARTUP="$top/bench/startup"
cat >"$scratch/one.sh" <<'INNER'
set -eu
terminal=$1 watch=$2 typing=$3
"$terminal" >/dev/null 2>&1 &
pid=$!
. "$ZUD_BENCH_STARTUP/type_login.sh"
type_demo_login
sleep "$typing"
result=$("$watch" 30 xdotool key Return)
# The terminal and every process it started (the web engine's helpers among them).
kib=0
for p in $pid $(pgrep -P "$pid" || true) $(for c in $(pgrep -P "$pid" || true); do pgrep -P "$c" || true; done); do
  r=$(awk '/^VmRSS:/{print $2}' "/proc/$p/status" 2>/dev/null || echo 0)
  kib=$((kib + ${r:-0}))
done
echo "$result $kib"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
INNER

: >"$scratch/runs"
for ((n = 0; n < runs; ++n)); do
  home="$scratch/home.$n"
  mkdir -p "$home"
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" \
    xvfb-run -a -s "-screen 0 1920x1080x24 -br" bash "$scratch/one.sh" "$terminal" "$watch" \
    "$typing" 2>"$scratch/run.$n.err" | tail -n 1 | tee -a "$scratch/runs" \
    || { echo "login_bench: run $n failed:" >&2; cat "$scratch/run.$n.err" >&2; }
done

median() {  # median of column $1 of file $2
  sort -n -k"$1","$1" "$2" | awk -v c="$1" '{ v[NR] = $c } END {
    if (NR == 0) { print "nan"; exit }
    print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
echo "load: $(cut -d" " -f1-3 /proc/loadavg); runs: $(wc -l <"$scratch/runs"); typing time: $typing s"
awk '{ b += $2 } END { printf "fully black screens, all runs: %d\n", b }' "$scratch/runs"
printf "Return -> first quote rows: median %.1f ms (goal at most 1000)\n" "$(median 1 "$scratch/runs")"
printf "resident, terminal and helpers: median %.1f MiB (goal at most 450)\n" \
  "$(awk -v k="$(median 4 "$scratch/runs")" 'BEGIN { print k / 1024 }')"
