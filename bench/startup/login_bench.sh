#!/usr/bin/env bash
# Login to quotes: the terminal against the local gateway under Xvfb (1920x1080), in two
# settings: "plain" (no window manager; the main window keeps its unmaximised 3/4-screen size)
# and "wm" (openbox, the main window maximised to 1920x1080, as a user has it). Each run starts
# the terminal with fresh settings in its own X server, waits for the login window, types the
# demo account (then leaves the user's typing time, default 2 s), presses Return and grabs the
# screen every few milliseconds until the first quote rows are painted. Prints per run and as
# medians per build and setting: the time from Return to the rows, beside it the CPU time the
# gateway spent answering in that time; the grabs in between with a window drawn black or no
# window at all (both should be 0); the terminal's resident memory plus that of its helper
# processes once the rows show; the main window's size; the load at each run.
# With further build folders the runs alternate between the builds, so that they share the
# machine's load (e.g. a build of the code before a change against one after it).
# The zuzavu.ini beside each program is replaced for the runs and put back afterwards.
#
#   bench/startup/login_bench.sh [build folder (default: build)] [runs (default: 9)] [typing s]
#                                [another build folder...]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
builds=("$(cd "${1:-$top/build}" && pwd)")
runs=${2:-9}
typing=${3:-2}
for extra in "${@:4}"; do builds+=("$(cd "$extra" && pwd)"); done
# LOGIN_BENCH_SETTINGS="wm" (or "plain") limits the runs to one setting.
read -r -a settings <<<"${LOGIN_BENCH_SETTINGS:-plain wm}"
for build in "${builds[@]}"; do
  for f in "$build/bench/screenwatch" "$build/src/core/QZud3" "$build/tools/gateway/zud_gateway"; do
    [ -x "$f" ] || { echo "login_bench: $f is not built" >&2; exit 1; }
  done
done
for tool in xdotool xwininfo xprop openbox; do
  command -v "$tool" >/dev/null || { echo "login_bench: $tool is missing" >&2; exit 1; }
done

scratch=$(mktemp -d)
. "$top/bench/startup/local_gateway.sh"
export LC_ALL=C TZ=Asia/Shanghai
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

# Each build logs in to a gateway of its own, started from that build with made-up credentials;
# the terminal reads its address beside the program.
gateways=()
for build in "${builds[@]}"; do
  folder="$build/src/core"
  keep_program_settings "$folder" "$scratch"
  start_local_gateway "$build/tools/gateway/zud_gateway" "$folder" "$scratch" ||
    { echo "login_bench: the gateway did not start" >&2; exit 1; }
  gateways+=("$gateway_pid")
  # QT_QUICK_BACKEND, when set, reaches the terminal and overrides its own choice of renderer.
  printf '[ZuzAvu]\nservice=%s\n' "$host" >"$folder/zuzavu.ini"
done

# One run inside its own X server:
# "<ms to rows> <black grabs> <bare grabs> <grabs> <gateway busy ms> <resident KiB> <main WxH>".
export ZUD_BENCH_STARTUP="$top/bench/startup"
cat >"$scratch/one.sh" <<'INNER'
set -eu
terminal=$1 watch=$2 typing=$3 setting=$4 gateway=$5
. "$ZUD_BENCH_STARTUP/window_manager.sh"
if [ "$setting" = wm ]; then
  start_openbox
fi
"$terminal" >/dev/null 2>&1 &
pid=$!
. "$ZUD_BENCH_STARTUP/type_login.sh"
type_demo_login
sleep "$typing"
result=$("$watch" --busy "$gateway" 30 xdotool key Return)
# The terminal and every process it started (the web engine's helpers among them).
kib=0
for p in $pid $(pgrep -P "$pid" || true) $(for c in $(pgrep -P "$pid" || true); do pgrep -P "$c" || true; done); do
  r=$(awk '/^VmRSS:/{print $2}' "/proc/$p/status" 2>/dev/null || echo 0)
  kib=$((kib + ${r:-0}))
done
# The program's largest window on screen: the main window.
size=$(for id in $(xwininfo -root -tree | awk '/\("QZud3" "QYOX3"\)/ { print $1 }'); do
  xwininfo -id "$id" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 }
    /Map State: IsViewable/ { print w * h, w "x" h }'
done | sort -n | tail -n 1 | cut -d" " -f2)
echo "$result $kib ${size:-none}"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
stop_openbox
INNER

# one_run <name> <build index> <setting>: prints "<run's fields...> <load>", or fails.
one_run() {
  local home="$scratch/home.$1" build=${builds[$2]} line load
  mkdir -p "$home"
  load=$(cut -d" " -f1 /proc/loadavg)
  line=$(HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" \
    xvfb-run -a -s "-screen 0 1920x1080x24 -br" bash "$scratch/one.sh" \
    "$build/src/core/QZud3" "$build/bench/screenwatch" "$typing" "$3" \
    "${gateways[$2]}" 2>"$home.err" | tail -n 1) || true
  if [ "$(echo "$line" | wc -w)" -ne 7 ]; then
    echo "login_bench: run $1 ($3, $build) failed:" >&2
    cat "$home.err" >&2
    return 1
  fi
  echo "$line $load"
}

# A gateway's first login makes its market's day for the account: one login per build first,
# not counted.
for b in "${!builds[@]}"; do
  echo "warm-up, build $b: $(one_run "warm.$b" "$b" wm || true)"
done
# Lines "<build index> <setting> <run's fields...> <load>".
: >"$scratch/runs"
for ((n = 0; n < runs; ++n)); do
  for setting in "${settings[@]}"; do
    for b in "${!builds[@]}"; do
      if line=$(one_run "$n.$setting.$b" "$b" "$setting"); then
        echo "$b $setting $line" | tee -a "$scratch/runs"
      fi
    done
  done
done

median() {  # median of a column of numbers on standard input
  sort -n | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "nan"; exit }
    print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
echo "fields: build setting ms-to-rows black bare grabs gateway-busy-ms resident-KiB main-window load"
echo "typing time: $typing s; load now: $(cut -d" " -f1-3 /proc/loadavg)"
for b in "${!builds[@]}"; do
  echo "build $b: ${builds[$b]}"
  for setting in "${settings[@]}"; do
    awk -v b="$b" -v s="$setting" '$1 == b && $2 == s' "$scratch/runs" >"$scratch/sel"
    count=$(wc -l <"$scratch/sel")
    [ "$count" -gt 0 ] || { echo "  $setting: no run"; continue; }
    printf "  %-5s Return -> first quote rows: median %.1f ms (gateway busy %.1f ms) over %d runs;" \
      "$setting" "$(cut -d" " -f3 "$scratch/sel" | median)" \
      "$(cut -d" " -f7 "$scratch/sel" | median)" "$count"
    printf " black grabs %d, bare %d; resident %.1f MiB; main window %s; load %s\n" \
      "$(awk '{ s += $4 } END { print s }' "$scratch/sel")" \
      "$(awk '{ s += $5 } END { print s }' "$scratch/sel")" \
      "$(cut -d" " -f8 "$scratch/sel" | median | awk '{ print $1 / 1024 }')" \
      "$(cut -d" " -f9 "$scratch/sel" | sort | uniq -c | awk '{ printf "%s%s(%d)", (NR > 1 ? "," : ""), $2, $1 }')" \
      "$(cut -d" " -f10 "$scratch/sel" | sort -n | sed -n '1p;$p' | paste -sd-)"
  done
done
