#!/usr/bin/env bash
# Detail pages and the web engine: the terminal against the local gateway under Xvfb
# (1920x1080). Each run logs in as demo, measures the resident memory of the terminal and every
# process below it on the portfolio page (the baseline of the run), opens detail pages through the
# quick search one after another and measures again after 1, 5 and 20 of them, then shows the
# fundamentals web page (F10) of the last one and measures once more. Each measurement counts the
# web engine's helper processes too. Prints per run and as medians: MiB, MiB above the baseline,
# the ratio to the baseline and the helpers, with the load.
# The zuzavu.ini beside the program is replaced for the runs and put back afterwards.
#
#   bench/startup/detail_memory.sh [build folder (default: build)] [runs (default: 3)]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
runs=${2:-3}
terminal="$build/src/core/QZud3"
gateway="$build/tools/gateway/zud_gateway"
for f in "$terminal" "$gateway"; do
  [ -x "$f" ] || { echo "detail_memory: $f is not built" >&2; exit 1; }
done
command -v xdotool >/dev/null || { echo "detail_memory: xdotool is missing" >&2; exit 1; }

scratch=$(mktemp -d)
folder=$(dirname "$terminal")
ini="$folder/zuzavu.ini"
. "$top/bench/startup/local_gateway.sh"
keep_program_settings "$folder" "$scratch"
export LC_ALL=C TZ=Asia/Shanghai
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

start_local_gateway "$gateway" "$folder" "$scratch" ||
  { echo "detail_memory: the gateway did not start" >&2; exit 1; }
# The fundamentals pages come from the gateway too, so that F10 shows a real web page.
printf '[ZuzAvu]\nservice=%s\n[WEB]\nf10Host=%s\n' "$host" "$host" >"$ini"

# One run inside its own X server: "<label> <KiB> <helpers>" per measurement.
export ZUD_BENCH_STARTUP="$top/bench/startup"
cat >"$scratch/one.sh" <<'INNER'
set -eu
terminal=$1 log=$2
"$terminal" >"$log" 2>&1 &
pid=$!
. "$ZUD_BENCH_STARTUP/type_login.sh"
demo_login_until_shown "$log"
# The terminal and every process below it, at any depth.
tree() {
  local p=$1 c
  echo "$p"
  for c in $(pgrep -P "$p" || true); do tree "$c"; done
}
measure() {
  sleep 4
  local kib=0 helpers=0 p
  for p in $(tree "$pid"); do
    kib=$((kib + $(awk '/^VmRSS:/{print $2}' "/proc/$p/status" 2>/dev/null || echo 0)))
    case "$(readlink "/proc/$p/exe" 2>/dev/null || true)" in
      */QtWebEngineProcess) helpers=$((helpers + 1)) ;;
    esac
  done
  echo "$1 $kib $helpers"
}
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
# Medians per measurement of MiB, MiB above the run's baseline, ratio to it, and helpers.
awk '
  { kib[$2, $1] = $3; helpers[$2, $1] = $4; if ($2 == "baseline") base[$1] = $3; runs[$1] = 1 }
  function median(list, n,    i, j, t) {
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (list[j] < list[i]) {
      t = list[i]; list[i] = list[j]; list[j] = t }
    return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
  }
  END {
    split("baseline detail-1 detail-5 detail-20 f10", labels, " ")
    for (l = 1; l <= 5; ++l) {
      label = labels[l]; n = 0
      for (r in runs) if ((label, r) in kib && r in base) {
        ++n; m[n] = kib[label, r] / 1024; d[n] = (kib[label, r] - base[r]) / 1024
        q[n] = kib[label, r] / base[r]; h[n] = helpers[label, r]
      }
      if (n == 0) continue
      printf "%-10s median %6.1f MiB, +%6.1f MiB over the baseline, %.2fx, helpers %d\n",
        label, median(m, n), median(d, n), median(q, n), median(h, n)
    }
    print "goal: at most 300 MiB after 20 detail pages, no helper before the F10 page"
  }' "$scratch/runs"
