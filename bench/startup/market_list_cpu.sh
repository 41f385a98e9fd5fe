#!/usr/bin/env bash
# Watching the 沪深A股 list with live pushes: the terminal's CPU time (its helper processes
# included) over a watch period, per renderer, in interleaved runs against the local gateway
# under Xvfb (1920x1080). "auto" leaves the choice to the terminal (isSoftwareOpenGL absent),
# "opengl" forces OpenGL (isSoftwareOpenGL=0). Screenshots of each run at the start and the end
# of the watch go to the output folder.
#
#   bench/startup/market_list_cpu.sh [build folder] [runs per renderer (3)] [watch s (60)] [out]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
runs=${2:-3}
watch_s=${3:-60}
out=${4:-$build/bench/market_list_cpu}
terminal="$build/src/core/QZud3"
gateway="$build/tools/gateway/zud_gateway"
for f in "$terminal" "$gateway"; do
  [ -x "$f" ] || { echo "market_list_cpu: $f is not built" >&2; exit 1; }
done
mkdir -p "$out"
scratch=$(mktemp -d)
folder=$(dirname "$terminal")
ini="$folder/zuzavu.ini"
. "$top/bench/startup/local_gateway.sh"
keep_program_settings "$folder" "$scratch"
export LC_ALL=C TZ=Asia/Shanghai
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
unset QT_QUICK_BACKEND

start_local_gateway "$gateway" "$folder" "$scratch" ||
  { echo "market_list_cpu: the gateway did not start" >&2; exit 1; }

export ZUD_BENCH_STARTUP="$top/bench/startup"
cat >"$scratch/one.sh" <<'INNER'
set -eu
terminal=$1 watch_s=$2 shots=$3
"$terminal" >"$shots.log" 2>&1 &
pid=$!
. "$ZUD_BENCH_STARTUP/type_login.sh"
# The main window shows once the login has finished; a click on it gives it the keyboard.
demo_login_until_shown "$shots.log"
sleep 2
xdotool mousemove 900 700 click 1
sleep 0.3
xdotool type --delay 150 60
sleep 1
xdotool key Return
sleep 5
snap() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$1"; }
snap "$shots-start.png"
ticks() {  # CPU ticks of the terminal and every process below it
  local total=0 p
  for p in $pid $(pgrep -P "$pid" || true) $(for c in $(pgrep -P "$pid" || true); do pgrep -P "$c" || true; done); do
    total=$((total + $(awk '{print $14 + $15}' "/proc/$p/stat" 2>/dev/null || echo 0)))
  done
  echo "$total"
}
rss() {
  local kib=0 p
  for p in $pid $(pgrep -P "$pid" || true) $(for c in $(pgrep -P "$pid" || true); do pgrep -P "$c" || true; done); do
    kib=$((kib + $(awk '/^VmRSS:/{print $2}' "/proc/$p/status" 2>/dev/null || echo 0)))
  done
  echo "$kib"
}
before=$(ticks)
sleep "$watch_s"
after=$(ticks)
snap "$shots-end.png"
hz=$(getconf CLK_TCK)
awk -v a="$before" -v b="$after" -v s="$watch_s" -v hz="$hz" -v k="$(rss)" \
  'BEGIN { printf "%.2f %d\n", 100 * (b - a) / hz / s, k }'
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
INNER

run_one() {  # renderer, index
  local renderer=$1 n=$2 home="$scratch/home.$1.$2"
  mkdir -p "$home"
  printf '[ZuzAvu]\nservice=%s\n' "$host" >"$ini"
  [ "$renderer" = opengl ] && printf '[ZudClient]\nisSoftwareOpenGL=0\n' >>"$ini"
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" \
    xvfb-run -a -s "-screen 0 1920x1080x24" bash "$scratch/one.sh" "$terminal" "$watch_s" \
    "$out/$renderer-$n" 2>/dev/null | tail -n 1 >>"$scratch/$renderer"
}
: >"$scratch/auto" >"$scratch/opengl"
for ((n = 0; n < runs; ++n)); do
  if ((n % 2 == 0)); then run_one auto "$n"; run_one opengl "$n"
  else run_one opengl "$n"; run_one auto "$n"; fi
done
median() {
  sort -n -k"$1","$1" "$2" | awk -v c="$1" '{ v[NR] = $c } END {
    if (NR == 0) { print "nan"; exit }
    print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
echo "load: $(cut -d" " -f1-3 /proc/loadavg); runs: $runs per renderer; watch: $watch_s s"
for r in auto opengl; do
  printf "%-8s CPU median %6.2f %% of one core (runs: %s), resident %.0f MiB\n" "$r" \
    "$(median 1 "$scratch/$r")" "$(cut -d' ' -f1 "$scratch/$r" | tr '\n' ' ')" \
    "$(awk -v k="$(median 2 "$scratch/$r")" 'BEGIN { print k / 1024 }')"
done
grep -h "Renderer:" "$out"/*.log | sort | uniq -c || true
echo "screenshots: $out"
