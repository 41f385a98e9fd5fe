#!/usr/bin/env bash
# Runs CI (.ci/run) from a fresh clone of the current commit N times in a row (default 3) while
# every core is kept busy by CPU hogs, and prints each run's time and test summary line. A test
# that fails only here depends on how fast the machine is.
#   bash scripts/stress-ci.sh [--hogs-per-core N] [runs]
# --hogs-per-core (or ZUD_STRESS_HOGS_PER_CORE; default 1) sets how many hogs each core gets; 2
# puts more work than cores beside the run, as on a shared CI machine. ZUD_JOBS is passed on to
# the runs as usual. The clone goes to a temporary folder that is
# removed at the end (kept when a run failed, for its logs); the compiler cache is the shared one.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
usage() {
  echo "usage: $0 [--hogs-per-core N, at least 1] [runs, at least 1]" >&2
  exit 2
}
per_core=${ZUD_STRESS_HOGS_PER_CORE:-1}
runs=3
while [ $# -gt 0 ]; do
  case $1 in
    --hogs-per-core) [ $# -ge 2 ] || usage; per_core=$2; shift 2 ;;
    --hogs-per-core=*) per_core=${1#*=}; shift ;;
    -*) usage ;;
    *) [ $# -eq 1 ] || usage; runs=$1; shift ;;
  esac
done
case $runs in '' | *[!0-9]* | 0) usage ;; esac
case $per_core in '' | *[!0-9]* | 0) usage ;; esac

commit=$(git -C "$top" rev-parse HEAD)
if [ -n "$(git -C "$top" status --porcelain --untracked-files=no)" ]; then
  echo "note: uncommitted changes are not in the clone; testing $commit" >&2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zud-stress.XXXXXX")
hogs=()
keep=0
cleanup() {
  local pid
  for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${hogs[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ "$keep" = 1 ]; then
    echo "clone and logs kept in $work" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# per_core hogs on every core: stress-ng when installed, else that many `yes` per core.
cores=$(nproc)
count=$((per_core * cores))
if command -v stress-ng >/dev/null 2>&1; then
  stress-ng --cpu "$count" --quiet &
  hogs+=($!)
  hog="stress-ng --cpu $count"
else
  for ((i = 0; i < count; ++i)); do
    yes >/dev/null &
    hogs+=($!)
  done
  hog="$count x yes"
fi
echo "CPU hogs: $hog on $cores cores ($per_core per core); commit $commit; $runs runs"

git clone --quiet --no-hardlinks "$top" "$work/src"
git -C "$work/src" checkout --quiet --detach "$commit"

status=0
summaries=()
for ((run = 1; run <= runs; ++run)); do
  log="$work/run-$run.log"
  start=$(date +%s)
  rc=0
  # Every run starts from a clean clone: no build tree carries over, the compiler cache does.
  git -C "$work/src" clean -qdffx
  (cd "$work/src" && bash .ci/run) >"$log" 2>&1 || rc=$?
  secs=$(($(date +%s) - start))
  summary=$(grep -E '^tests: [0-9]+ passed' "$log" | tail -n 1 || true)
  [ -n "$summary" ] || summary="(no summary line)"
  line=$(printf 'run %d: %dm%02ds, exit %d, %s' "$run" $((secs / 60)) $((secs % 60)) "$rc" "$summary")
  echo "$line"
  summaries+=("$line")
  if [ "$rc" != 0 ]; then
    status=1
    keep=1
    grep -E '^[[:space:]]*[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess aborted|Not Run)\)' \
      "$log" | sed 's/^/    /' || true
  fi
done

echo "---"
printf '%s\n' "${summaries[@]}"
exit $status
