#!/usr/bin/env bash
# Web screens and the web engine: the terminal against the local gateway under Xvfb
# (1920x1080), every web host of the settings pointing at the gateway, in two settings: "plain"
# (no window manager; the main window keeps its unmaximised 1440x810) and "wm" (openbox, the main
# window maximised to 1920x1080, as a user has it). Each run logs in as demo, measures the memory
# of the terminal and every process below it on the portfolio page (the baseline of the run) and
# on a detail page, then opens each web screen and measures after each: the fundamentals view
# (F10), the stock-picking window (一突选股), the news window (a row of the detail page's news
# list), the news page (资讯) and the stock-picking page (选股); then it opens them all again in
# the same order, round after round, and measures after each once more. Each measurement counts
# the web engine's helper processes. Prints per run and as medians per setting: summed RSS (the
# figure of the goal) and PSS in MiB, MiB above the baseline, the ratio to the baseline and the
# helpers, the terminal's own anonymous memory (its heaps), with the load; then what each round
# after the first added, at its last screen, to the terminal's heaps and to the whole.
# WEB_MEMORY_TRIM=1 has gdb ask the C library's allocator to hand its free memory back
# (malloc_trim) after each round and measures again ("trimmed-<round>"): what stays is held by
# the program, what goes was only kept by the allocator (the next round starts from the trimmed
# heap, so its untrimmed figure grows by what the allocator keeps again).
# ZUD_BENCH_SHOTS=<folder> saves a screenshot after each step; ZUD_BENCH_DISPLAY=<n> runs the X
# server as display :n (default: the first free one).
# The zuzavu.ini beside the program is replaced for the runs and put back afterwards.
#
#   bench/startup/web_memory.sh [build folder (default: build)] [runs (default: 3)]
#                               [rounds (default: 4)]
# WEB_MEMORY_SETTINGS="wm" (or "plain") limits the runs to one setting.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
runs=${2:-3}
rounds=${3:-4}
read -r -a settings <<<"${WEB_MEMORY_SETTINGS:-plain wm}"
for setting in "${settings[@]}"; do
  case $setting in
    plain) ;;
    wm) command -v openbox >/dev/null || { echo "web_memory: openbox is missing" >&2; exit 1; } ;;
    *) echo "web_memory: unknown setting $setting" >&2; exit 1 ;;
  esac
done
trim=${WEB_MEMORY_TRIM:-}
if [ -n "$trim" ]; then
  command -v gdb >/dev/null || { echo "web_memory: gdb is missing" >&2; exit 1; }
fi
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

# One run inside its own X server: "<label> <RSS KiB> <helpers> <PSS KiB> <own RSS KiB> <own
# anonymous KiB>" per measurement. The clicks below are at the places of the main window's tool
# bar, the detail page's tabs and buttons and the first row of its news list: the window is
# 1440x810 at the origin without a window manager, 1920x1080 maximised under openbox, and the
# places below its chart move with its height.
export ZUD_BENCH_STARTUP="$top/bench/startup" ZUD_BENCH_SHOTS="${ZUD_BENCH_SHOTS:-}"
cat >"$scratch/one.sh" <<'INNER'
set -eu
terminal=$1 log=$2 run=$3 setting=$4 rounds=$5 trim=$6
. "$ZUD_BENCH_STARTUP/window_manager.sh"
if [ "$setting" = wm ]; then
  start_openbox
  # x of 一突选股, y of the indicator tab, of the news tab and of the first news row.
  pick_x=1463 indicator_y=886 news_tab_y=914 news_row_y=942
else
  pick_x=983 indicator_y=616 news_tab_y=644 news_row_y=672
fi
"$terminal" >"$log" 2>&1 &
pid=$!
. "$ZUD_BENCH_STARTUP/type_login.sh"
demo_login_until_shown "$log"
. "$ZUD_BENCH_STARTUP/process_memory.sh"
measure() {
  measure_tree "$1" "$pid"
  if [ -n "$ZUD_BENCH_SHOTS" ]; then
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$ZUD_BENCH_SHOTS/$setting.$run-$1.png"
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
  [ "$1" = 1 ] && click 251 "$indicator_y" # the 双突战法 indicator, with its stock-picking buttons
  click "$pick_x" 49 # 一突选股
  measure "pick-window-$1"
  click 321 "$news_tab_y" # the news tab below the chart
  sleep 2
  click 450 "$news_row_y" # its first news item
  measure "news-window-$1"
  click 271 17 # 资讯
  measure "news-page-$1"
  click 213 17 # 选股
  measure "pick-page-$1"
  if [ -n "$trim" ]; then
    gdb -p "$pid" -batch -ex "call (int) malloc_trim(0)" >/dev/null 2>&1 ||
      echo "gdb could not trim the heap" >&2
    measure "trimmed-$1"
  fi
}
xdotool mousemove 900 700 click 1
measure baseline
detail_page
measure detail
web_screens 1
for ((round = 2; round <= rounds; ++round)); do
  detail_page
  web_screens "$round"
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
stop_openbox
INNER

# Each round after the first against the one before, at its last screen (the stock-picking
# page, or its trimmed measure with WEB_MEMORY_TRIM), from the lines "<run> <label> <RSS KiB>
# <helpers> <PSS KiB> <own RSS KiB> <own anon KiB>": medians of the terminal's anonymous memory,
# its RSS and the summed RSS that it added.
round_growth() {
  awk -v rounds="$2" -v last="$3" '
    index($2, last "-") == 1 { r = substr($2, length(last) + 2); all[$1, r] = $3; own[$1, r] = $6
      anon[$1, r] = $7; runs[$1] = 1 }
    function median(list, n,    i, j, t) {
      for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (list[j] < list[i]) {
        t = list[i]; list[i] = list[j]; list[j] = t }
      return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
    }
    END {
      for (r = 2; r <= rounds; ++r) {
        n = 0
        for (run in runs) if ((run, r) in all && (run, r - 1) in all) {
          ++n; a[n] = (anon[run, r] - anon[run, r - 1]) / 1024
          o[n] = (own[run, r] - own[run, r - 1]) / 1024
          t[n] = (all[run, r] - all[run, r - 1]) / 1024
        }
        if (n == 0) continue
        printf "%s, round %d over round %d: terminal anon %+6.1f MiB, terminal RSS %+6.1f MiB," \
          " summed RSS %+6.1f MiB (medians of %d runs)\n", last, r, r - 1, median(a, n),
          median(o, n), median(t, n), n
      }
    }' "$1"
}

xvfb=(-a)
[ -n "${ZUD_BENCH_DISPLAY:-}" ] && xvfb=(-n "$ZUD_BENCH_DISPLAY")
for setting in "${settings[@]}"; do
  : >"$scratch/runs.$setting"
  for ((n = 0; n < runs; ++n)); do
    home="$scratch/home.$setting.$n"
    mkdir -p "$home"
    # The X server of the run before may still be ending on the same display.
    if [ -n "${ZUD_BENCH_DISPLAY:-}" ]; then
      for _ in $(seq 100); do [ -e "/tmp/.X$ZUD_BENCH_DISPLAY-lock" ] || break; sleep 0.1; done
    fi
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
      XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" \
      xvfb-run "${xvfb[@]}" -s "-screen 0 1920x1080x24 -br" bash "$scratch/one.sh" "$terminal" \
      "$scratch/terminal.$setting.$n.log" "$n" "$setting" "$rounds" "$trim" \
      2>"$scratch/run.$setting.$n.err" | sed "s/^/$n /" | tee -a "$scratch/runs.$setting" ||
      { echo "web_memory: run $n ($setting) failed:" >&2; cat "$scratch/run.$setting.$n.err" >&2; }
  done
  echo "setting $setting; load: $(cut -d" " -f1-3 /proc/loadavg); runs: $runs; rounds: $rounds"
  memory_medians "$scratch/runs.$setting"
  round_growth "$scratch/runs.$setting" "$rounds" pick-page
  [ -z "$trim" ] || round_growth "$scratch/runs.$setting" "$rounds" trimmed
done
echo "goal: at most 600 MiB after every web screen once, under 20 MiB more after all again," \
  "and no round after the second that keeps adding to the terminal's heap"
