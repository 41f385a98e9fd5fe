#!/usr/bin/env bash
# Sets up, builds everything and runs every test: the plain build (all suites, QML and Xvfb
# included), an AddressSanitizer/UBSan build with bounded fuzzing of the readers of outside
# bytes, and a ThreadSanitizer build of the threaded suites. ZUD_JOBS sets the number of
# parallel jobs (default: every core).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/scripts/setup.sh"

. "$top/scripts/build-env.sh"

configure() {  # configure <dir> [cmake args...]
  local dir=$1; shift
  [ -f "$dir/build.ninja" ] || cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
}

# Settings, caches and fonts caches of one run never reach the next.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch"/{home,config,cache,data,runtime}
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
export XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/runtime"
export LC_ALL=C

# One line per phase with the time it starts, so that a slow run shows where the time went.
phase() { echo "test.sh: $* at $(date -u +%T) (${SECONDS}s)"; }

status=0
passed=0
failed=0
skipped=0

run_ctest() {  # run_ctest <build dir> [ctest args...]: runs one tree's suites and adds up its counts
  local dir=$1; shift
  local log="$scratch/ctest-$(basename "$dir").log"
  (cd "$dir" && ctest -j "$jobs" --output-on-failure "$@") 2>&1 | tee "$log" || status=1
  local line total bad skip
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -n "$line" ]; then
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
    # CTest counts a skipped test among the passed ones and lists it as "(Skipped)".
    skip=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log" || true)
    passed=$((passed + total - bad - skip))
    failed=$((failed + bad))
    skipped=$((skipped + skip))
  fi
}

phase build plain
configure "$top/build"
cmake --build "$top/build" -j "$jobs"
phase tests plain
run_ctest "$top/build" --timeout 600

# Sanitizer trees: unoptimised, with line tables only, which is all their reports read.
debug=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1)

phase build asan
configure "$top/build-asan" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  "${debug[@]}" -DZUD_SANITIZE=address,undefined -DZUD_FUZZ=ON
cmake --build "$top/build-asan" -j "$jobs"
phase tests asan
ASAN_OPTIONS=detect_leaks=1 run_ctest "$top/build-asan" --timeout 900

phase build tsan
configure "$top/build-tsan" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  "${debug[@]}" -DZUD_SANITIZE=thread
cmake --build "$top/build-tsan" -j "$jobs"
if [ -n "$(cd "$top/build-tsan" && ctest -N | grep -E '^ +Test +#')" ]; then
  phase tests tsan
  run_ctest "$top/build-tsan" --timeout 900
fi

phase done
echo "tests: $passed passed, $skipped skipped, $failed failed"
exit $status
