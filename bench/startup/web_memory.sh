#!/usr/bin/env bash
# Web screens and the web engine: the terminal against the local gateway under Xvfb
# (1920x1080), every web host of the settings pointing at the gateway. Each run logs in as demo,
# measures the memory of the terminal and every process below it on the portfolio page (the
# baseline of the run) and on a detail page, then opens each web screen once and measures after
# each: the fundamentals view (F10), the stock-picking window (一突选股), the news window (a row of
# the detail page's news list), the news page (资讯) and the stock-picking page (选股); then it opens
# them all again in the same order and measures after each once more. Each measurement counts
# the web engine's helper processes. Prints per run and as medians: summed RSS (the figure of
# the goal) and PSS in MiB, MiB above the baseline, the ratio to the baseline and the helpers,
# with the load. ZUD_BENCH_SHOTS=<folder> saves a screenshot after each step.
# The zuzavu.ini beside the program is replaced for the runs and put back afterwards.
#
#   bench/startup/web_memory.sh [build folder (default: build)] [runs (default: 3)]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
runs=${2:-3}
. "$top/bench/startup/process_memory.sh"
start_memory_bench web_memory "${1:-$top/build}"
# The gateway serves the news feed and every web page.
{
  printf '[ZuzAvu]\nservice=%s\n[WEB]\n' "$host"
  for key in mobileNewsHost newsPageHost communityHost f10Host announcementHost searchHost \
    topicInvestHost webHost; do
    echo "$key=$host"
  done
} >"$ini"

# One run inside its own X server: "<label> <RSS KiB> <helpers> <PSS KiB>" per measurement.
# The main window is 1440x810 at the origin (no window manager); the clicks below are at the
# places of its tool bar, the detail page's tabs and buttons and the first row of its news list.
export ZUD_BENCH_STARTUP="$top/bench/startup" ZUD_BENCH_SHOTS="${ZUD_BENCH_SHOTS:-}"
cat >"$scratch/one.sh" <<'INNER'
set -eu
terminal=$1 log=$2 run=$3
"$terminal" >"$log" 2>&1 &
pid=$!
. "$ZUD_BENCH_STARTUP/type_login.sh"
demo_login_until_shown "$log"
. "$ZUD_BENCH_STARTUP/process_memory.sh"
measure() {
  measure_tree "$1" "$pid"
  if [ -n "$ZUD_BENCH_SHOTS" ]; then
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$ZUD_BENCH_SHOTS/$run-$1.png"
  fi
}
click() { xdotool mousemove "$1" "$2" click 1; sleep 1; }
detail_page() {
  xdotool type --delay 60 600000
  sleep 1
  xdotool key Return
  sleep 2
}
web_screens() {
  xdotool key F10
  measure "f10-$1"
  click 413 49 # 分时
  [ "$1" = 1 ] && click 251 616 # the 双突战法 indicator, with its stock-picking buttons
  click 983 49 # 一突选股
  measure "pick-window-$1"
  click 321 644 # the news tab below the chart
  sleep 2
  click 450 672 # its first news item
  measure "news-window-$1"
  click 271 17 # 资讯
  measure "news-page-$1"
  click 213 17 # 选股
  measure "pick-page-$1"
}
xdotool mousemove 900 700 click 1
measure baseline
detail_page
measure detail
web_screens 1
detail_page
web_screens 2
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
    "$scratch/terminal.$n.log" "$n" 2>"$scratch/run.$n.err" | sed "s/^/$n /" |
    tee -a "$scratch/runs" ||
    { echo "web_memory: run $n failed:" >&2; cat "$scratch/run.$n.err" >&2; }
done

echo "load: $(cut -d" " -f1-3 /proc/loadavg); runs: $runs"
memory_medians "$scratch/runs"
echo "goal: at most 600 MiB after every web screen once, under 20 MiB more after all again"
