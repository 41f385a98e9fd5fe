#!/usr/bin/env bash
# Sets up, builds everything and runs every test: the plain build (all suites, QML and Xvfb
# included), an AddressSanitizer/UBSan build with bounded fuzzing of the readers of outside
# bytes, and a ThreadSanitizer build of the threaded suites.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/scripts/setup.sh"

jobs=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"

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

status=0

configure "$top/build"
cmake --build "$top/build" -j "$jobs"
(cd "$top/build" && ctest -j "$jobs" --output-on-failure --timeout 600) || status=1

configure "$top/build-asan" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DZUD_SANITIZE=address,undefined -DZUD_FUZZ=ON
cmake --build "$top/build-asan" -j "$jobs"
(cd "$top/build-asan" && ASAN_OPTIONS=detect_leaks=1 ctest -j "$jobs" --output-on-failure --timeout 900) || status=1

configure "$top/build-tsan" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DZUD_SANITIZE=thread
cmake --build "$top/build-tsan" -j "$jobs"
if [ -n "$(cd "$top/build-tsan" && ctest -N | grep -E '^ +Test +#')" ]; then
  (cd "$top/build-tsan" && ctest -j "$jobs" --output-on-failure --timeout 900) || status=1
fi

if [ $status -eq 0 ]; then echo "All test builds passed."; else echo "Some tests failed."; fi
exit $status
