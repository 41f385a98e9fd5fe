#!/usr/bin/env bash
# Runs one fuzz target for longer than its share of the test command's fuzzing budget:
#   scripts/fuzz.sh                           lists the targets
#   scripts/fuzz.sh <target> [seconds] [libFuzzer options...]   (default 600 seconds)
# Uses the sanitizer tree of scripts/test.sh (build-asan) and the corpus its runs have grown.
# ZUD_JOBS sets the number of parallel build jobs (default: every core).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/scripts/setup.sh"

. "$top/scripts/build-env.sh"

dir="$top/build-asan"
[ -f "$dir/build.ninja" ] || cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DZUD_SANITIZE=address,undefined \
  -DZUD_FUZZ=ON >/dev/null

if [ $# -eq 0 ]; then
  (cd "$dir" && ctest -N -L fuzz) | sed -n 's/^ *Test *#[0-9]*: //p'
  exit 0
fi
target=$1
seconds=${2:-600}
shift
[ $# -gt 0 ] && shift
if ! (cd "$dir" && ctest -N -L fuzz) | grep -qE ": $target\$"; then
  echo "fuzz: no fuzz target named $target; run scripts/fuzz.sh for the list." >&2
  exit 2
fi
cmake --build "$dir" -j "$jobs" --target "$target"
program=$(find "$dir" -type f -name "$target" -perm -u+x | head -n 1)
corpus="$(dirname "$program")/${target}_corpus"
mkdir -p "$corpus"
exec "$program" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 "$@" "$corpus"
