#!/usr/bin/env bash
# A second scripts/run.sh while the first one's terminal runs: it exits 0 at once, the settings
# file keeps the first run's gateway host, and that gateway still serves the first terminal.
# run_twice_test.sh <source dir> <QZud3> <build dir>
# The run command works on a copy of the checkout's scripts whose set-up and build are no-ops;
# the program is copied, so that its settings file lies in the copy, and the gateway is taken
# from the build tree.
set -euo pipefail
source_dir=$1 program=$2 build_dir=$3

scratch=$(mktemp -d)
first=""
cleanup() {
  [ -n "$first" ] && kill -TERM -- "-$first" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

top="$scratch/top"
mkdir -p "$top/scripts" "$top/build/src/core" "$scratch/bin" "$scratch"/{home,config,cache,data,tmp}
mkdir -m 700 "$scratch/runtime"
cp "$source_dir/scripts/run.sh" "$source_dir/scripts/build-env.sh" "$top/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$top/scripts/setup.sh"
printf '#!/bin/sh\nexit 0\n' >"$scratch/bin/cmake"
chmod +x "$scratch/bin/cmake"
touch "$top/build/build.ninja"
cp "$program" "$top/build/src/core/QZud3"
for sub in "$build_dir"/*/; do
  name=$(basename "$sub")
  [ "$name" = src ] || ln -s "$sub" "$top/build/$name"
done

export PATH="$scratch/bin:$PATH" HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config"
export XDG_CACHE_HOME="$scratch/cache" XDG_DATA_HOME="$scratch/data"
export XDG_RUNTIME_DIR="$scratch/runtime"
# xvfb-run leaves its folder behind when the end of the test stops it by a signal.
export TMPDIR="$scratch/tmp"
unset DISPLAY WAYLAND_DISPLAY
ini="$top/build/src/core/zuzavu.ini"
socket="$XDG_RUNTIME_DIR/QYOX3SERVER-B040617F"

fail() { echo "FAIL: $*" >&2; exit 1; }

setsid bash "$top/scripts/run.sh" >"$scratch/first.log" 2>&1 &
first=$!
for _ in $(seq 600); do [ -S "$socket" ] && break; sleep 0.1; done
[ -S "$socket" ] || { cat "$scratch/first.log" >&2; fail "the first terminal never listened"; }
before=$(cat "$ini")
host=$(sed -n 's/^service=//p' "$ini")
[[ "$host" =~ ^127\.0\.0\.1:[0-9]+$ ]] || fail "the first run wrote no local gateway host: $host"

start=$(date +%s)
timeout 120 bash "$top/scripts/run.sh" >"$scratch/second.log" 2>&1 || {
  cat "$scratch/second.log" >&2
  fail "the second run did not exit 0"
}
echo "second run took $(($(date +%s) - start)) s"

[ "$(cat "$ini")" = "$before" ] || fail "the second run rewrote zuzavu.ini"
kill -0 "$first" 2>/dev/null || fail "the first run ended"
exec 3<>"/dev/tcp/${host%:*}/${host#*:}" || fail "the first run's gateway no longer serves"
exec 3>&-
[ -S "$socket" ] || fail "the first terminal's server went away"
grep -q "already running" "$scratch/second.log" || fail "the second run did not see the first"
echo "ok"
