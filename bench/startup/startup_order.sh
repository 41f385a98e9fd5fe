#!/usr/bin/env bash
# Writes src/core/startup-order.txt, the symbols of the terminal's functions that run before its
# first window shows: the terminal runs under callgrind (valgrind) and Xvfb until the X probe
# sees that window. The link lays these functions out together, so the start touches a few pages
# of the program's code instead of a stretch of every source file. A stale list costs memory at
# start, never behaviour; run this again after large changes to the start-up path.
#
#   bench/startup/startup_order.sh [build folder (default: build)]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
probe="$build/bench/firstwindow"
terminal="$build/src/core/QZud3"
for f in "$probe" "$terminal"; do
  [ -x "$f" ] || { echo "startup_order: $f is not built" >&2; exit 1; }
done
command -v valgrind >/dev/null || { echo "startup_order: valgrind is not installed" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export LC_ALL=C TZ=Asia/Shanghai
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" \
  XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/run" \
  xvfb-run -a -s "-screen 0 1600x1000x24" "$probe" 600 valgrind --tool=callgrind --demangle=no \
  --callgrind-out-file="$scratch/profile" "$terminal" >/dev/null 2>&1

# A profile names each object and function once, with a number that later lines repeat alone.
awk -v program="/$(basename "$terminal")\$" '
  function id(s) { return substr(s, index(s, "(") + 1, index(s, ")") - index(s, "(") - 1) }
  function rest(s) { return index(s, ") ") ? substr(s, index(s, ") ") + 2) : "" }
  /^c?ob=/ { n = id($0); r = rest($0); if (r != "") objects[n] = r
             if ($0 ~ /^ob=/) current = objects[n]; next }
  /^c?fn=/ { n = id($0); r = rest($0); if (r != "") names[n] = r
             if ($0 ~ /^fn=/ && current ~ program) used[n] = 1; next }
  END { for (n in used) if (names[n] ~ /^[A-Za-z_][A-Za-z0-9_.$]*$/) print names[n] }
' "$scratch/profile" | LC_ALL=C sort -u >"$top/src/core/startup-order.txt"
echo "startup_order: $(wc -l <"$top/src/core/startup-order.txt") functions in src/core/startup-order.txt"
