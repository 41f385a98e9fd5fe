#!/usr/bin/env bash
# Detail pages and the web engine: the terminal against the local gateway under Xvfb
# (1920x1080). Each run logs in as demo, measures the resident memory of the terminal and every
# process below it on the portfolio page (the baseline of the run), opens detail pages through the
# quick search one after another and measures again after 1, 5 and 20 of them, then shows the
# fundamentals web page (F10) of the last one and measures once more. Each measurement counts the
# web engine's helper processes too. Prints per run and as medians: MiB (summed RSS, and PSS),
# MiB above the baseline, the ratio to the baseline and the helpers, with the load.
# The zuzavu.ini beside the program is replaced for the runs and put back afterwards.
#
#   bench/startup/detail_memory.sh [build folder (default: build)] [runs (default: 3)]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
runs=${2:-3}
. "$top/bench/startup/process_memory.sh"
start_memory_bench detail_memory "${1:-$top/build}"
# The fundamentals pages come from the gateway too, so that F10 shows a real web page.
printf '[ZuzAvu]\nservice=%s\n[WEB]\nf10Host=%s\n' "$host" "$host" >"$ini"

# One run inside its own X server: "<label> <RSS KiB> <helpers> <PSS KiB>" per measurement.
export ZUD_BENCH_STARTUP="$top/bench/startup"
cat >"$scratch/one.sh" <<'INNER'
set -eu
terminal=$1 log=$2
"$terminal" >"$log" 2>&1 &
pid=$!
. "$ZUD_BENCH_STARTUP/type_login.sh"
demo_login_until_shown "$log"
. "$ZUD_BENCH_STARTUP/process_memory.sh"
measure() { measure_tree "$1" "$pid"; }
xdotool mousemove 900 700 click 1
measure baseline
# The quick search opens the detail page of the first instrument matching the code.
for n in $(seq 1 20); do
  xdotool type --delay 60 "$(printf '6000%02d' $((n - 1)))"
  sleep 1
  xdotool key Return
  sleep 1
  case $n in 1 | 5 | 20) measure "detail-$n" ;; esac
done
xdotool key F10
measure f10
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
INNER

: >"$scratch/runs"
for ((n = 0; n < runs; ++n)); do
  home="$scratch/home.$n"
  mkdir -p "$home"
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" \
    xvfb-run -a -s "-screen 0 1920x1080x24 -br" bash "$scratch/one.sh" "$terminal" \
    "$scratch/terminal.$n.log" 2>"$scratch/run.$n.err" | sed "s/^/$n /" | tee -a "$scratch/runs" \
    || { echo "detail_memory: run $n failed:" >&2; cat "$scratch/run.$n.err" >&2; }
done

echo "load: $(cut -d" " -f1-3 /proc/loadavg); runs: $runs"
memory_medians "$scratch/runs"
echo "goal: at most 300 MiB after 20 detail pages, no helper before the F10 page"
