#!/usr/bin/env bash
# The client log under a gateway in trouble: the growth of the log file, in bytes, from the
# login's Return until a watch period after the main window shows, while the local gateway
# answers the status bar's index subscription with error texts of BYTES bytes RATE times a
# second, against the same session without them, in one run. Also reports the longest line and
# how many lines name the error. The terminal runs as a copy in a scratch folder, so that its
# settings and its log stay there, under Xvfb (1920x1080): any free display, or the given one.
#
#   bench/startup/log_growth.sh [build folder] [terminal (the build's)] [watch s (20)]
#                               [bytes (1048576)] [rate (5)] [display number]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
terminal=${2:-$build/src/core/QZud3}
watch_s=${3:-20}
bytes=${4:-1048576}
rate=${5:-5}
display=${6:-}
gateway="$build/tools/gateway/zud_gateway"
for f in "$terminal" "$gateway"; do
  [ -x "$f" ] || { echo "log_growth: $f is not built" >&2; exit 1; }
done
command -v xdotool >/dev/null || { echo "log_growth: xdotool is missing" >&2; exit 1; }
"$gateway" --help | grep -q -- --error-pushes ||
  { echo "log_growth: $gateway has no --error-pushes" >&2; exit 1; }
scratch=$(mktemp -d)
. "$top/bench/startup/local_gateway.sh"
cleanup() {
  local pid
  for pid in "${gateway_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
export LC_ALL=C TZ=Asia/Shanghai
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

# The status bar's one subscription: its three indexes.
match="obj=SH000001,SZ399001,SZ399006&"

export ZUD_BENCH_STARTUP="$top/bench/startup"
cat >"$scratch/one.sh" <<'INNER'
set -eu
folder=$1 watch_s=$2
logged() { cat "$folder"/log/*.log 2>/dev/null | wc -c; }
"$folder/QZud3" >"$folder/stdout.txt" 2>&1 &
pid=$!
. "$ZUD_BENCH_STARTUP/type_login.sh"
type_demo_login
before=$(logged)
xdotool key Return
for _ in $(seq 600); do
  cat "$folder"/log/*.log 2>/dev/null | grep -q "MainWindow: shown" && break
  sleep 0.1
done
sleep "$watch_s"
echo "$before $(logged)"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
INNER

run_one() {  # mode (baseline or errors)
  local mode=$1 folder="$scratch/$1" home="$scratch/home.$1"
  mkdir -p "$folder" "$home"
  cp "$terminal" "$folder/QZud3"
  if [ "$mode" = errors ]; then
    start_local_gateway "$gateway" "$folder" "$scratch" --error-pushes "$bytes:$rate:$match"
  else
    start_local_gateway "$gateway" "$folder" "$scratch"
  fi || { echo "log_growth: the gateway did not start" >&2; exit 1; }
  printf '[ZuzAvu]\nservice=%s\n[ZudLog]\nisOutputLogToFile=1\n' "$host" >"$folder/zuzavu.ini"
  local server=(-a)
  [ -n "$display" ] && server=(-n "$display")
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" \
    xvfb-run "${server[@]}" -s "-screen 0 1920x1080x24" bash "$scratch/one.sh" "$folder" \
    "$watch_s" 2>/dev/null | tail -n 1 >"$scratch/$mode.sizes"
  kill "$gateway_pid" 2>/dev/null || true
  local from to
  read -r from to <"$scratch/$mode.sizes"
  [ -n "${to:-}" ] || { echo "log_growth: the $mode session did not log in" >&2; exit 1; }
  # Only what the session wrote from the login's Return on.
  cat "$folder"/log/*.log | tail -c +"$((from + 1))" >"$scratch/$mode.log"
  echo "$((to - from))" >"$scratch/$mode.growth"
}
run_one baseline
run_one errors

growth() { cat "$scratch/$1.growth"; }
longest() { awk '{ if (length($0) > n) n = length($0) } END { print n + 0 }' "$scratch/$1.log"; }
echo "load: $(cut -d" " -f1-3 /proc/loadavg); watch: $watch_s s after the main window shows;" \
  "error texts: $bytes bytes, $rate a second"
for mode in baseline errors; do
  printf "%-9s log growth %10d bytes, %6d lines, longest %8d bytes\n" "$mode" "$(growth "$mode")" \
    "$(wc -l <"$scratch/$mode.log")" "$(longest "$mode")"
done
extra=$(($(growth errors) - $(growth baseline)))
awk -v e="$extra" -v b="$(growth baseline)" 'BEGIN {
  printf "the error texts added %d bytes (%.3f MiB), %.2fx the baseline session\n",
    e, e / 1048576, (b > 0 ? (e + b) / b : 0) }'
echo "lines naming the error: status bar $(grep -c "the index subscription failed" \
  "$scratch/errors.log" || true), native $(grep -c "DataProcess parse UA failed" \
  "$scratch/errors.log" || true)"
grep -m 1 "the index subscription failed" "$scratch/errors.log" | cut -c1-160 || true
