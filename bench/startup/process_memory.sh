# Sourced by the memory benchmarks. Inside a run: measure_tree <label> <pid> prints
# "<label> <RSS KiB> <web-engine helpers> <PSS KiB> <own RSS KiB> <own anonymous KiB>" for the
# process and every process below it, after 4 s for the screen to settle; the last two are the
# process alone (its anonymous pages: the heaps, not the mapped libraries). RSS counts pages
# shared between the processes (the web engine's libraries) once per process; PSS splits them
# among the processes that share them, those of other programs on the machine included, so it
# moves with what else runs.
# After the runs: memory_medians <runs file> prints the medians per label, in the order of the
# labels' first appearance, against each run's "baseline".
# Before the runs: start_memory_bench <name> <build folder> sets build, terminal, gateway, scratch,
# folder and ini, keeps the program's settings (put back at the end) and starts the local
# gateway ($host); <name> prefixes its complaints.

# The process and every process below it, at any depth.
process_tree() {
  local p=$1 c
  echo "$p"
  for c in $(pgrep -P "$p" || true); do process_tree "$c"; done
}

measure_tree() {
  sleep 4
  local rss=0 pss=0 helpers=0 p
  for p in $(process_tree "$2"); do
    rss=$((rss + $(awk '/^VmRSS:/{print $2}' "/proc/$p/status" 2>/dev/null || echo 0)))
    pss=$((pss + $(awk '/^Pss:/{print $2}' "/proc/$p/smaps_rollup" 2>/dev/null || echo 0)))
    case "$(readlink "/proc/$p/exe" 2>/dev/null || true)" in
      */QtWebEngineProcess) helpers=$((helpers + 1)) ;;
    esac
  done
  local own
  own=$(awk '/^VmRSS:/ { r = $2 } /^RssAnon:/ { a = $2 } END { print r + 0, a + 0 }' \
    "/proc/$2/status" 2>/dev/null || echo "0 0")
  echo "$1 $rss $helpers $pss $own"
}

# Lines of the runs file: "<run> <label> <RSS KiB> <helpers> [<PSS KiB> [<own RSS KiB> <own
# anonymous KiB>]]".
memory_medians() {
  awk '
    !(($2) in seen) { seen[$2] = 1; labels[++nlabels] = $2 }
    { kib[$2, $1] = $3; helpers[$2, $1] = $4; pss[$2, $1] = $5; anon[$2, $1] = $7
      if ($2 == "baseline") { base[$1] = $3; pssBase[$1] = $5; anonBase[$1] = $7 }
      runs[$1] = 1 }
    function median(list, n,    i, j, t) {
      for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (list[j] < list[i]) {
        t = list[i]; list[i] = list[j]; list[j] = t }
      return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
    }
    END {
      for (l = 1; l <= nlabels; ++l) {
        label = labels[l]; n = 0; withPss = 1; withAnon = 1
        for (r in runs) if ((label, r) in kib && r in base) {
          ++n; m[n] = kib[label, r] / 1024; d[n] = (kib[label, r] - base[r]) / 1024
          q[n] = kib[label, r] / base[r]; h[n] = helpers[label, r]
          if (pss[label, r] == "" || pssBase[r] == "") withPss = 0
          else { p[n] = pss[label, r] / 1024; pd[n] = (pss[label, r] - pssBase[r]) / 1024 }
          if (anon[label, r] == "" || anonBase[r] == "") withAnon = 0
          else { a[n] = anon[label, r] / 1024; ad[n] = (anon[label, r] - anonBase[r]) / 1024 }
        }
        if (n == 0) continue
        printf "%-14s RSS median %6.1f MiB, +%6.1f MiB over the baseline, %.2fx, helpers %d",
          label, median(m, n), median(d, n), median(q, n), median(h, n)
        if (withPss) printf "; PSS %6.1f MiB, +%6.1f", median(p, n), median(pd, n)
        if (withAnon) printf "; terminal anon %6.1f MiB, +%6.1f", median(a, n), median(ad, n)
        printf "\n"
      }
    }' "$1"
}

start_memory_bench() {
  local name=$1 f
  build=$(cd "$2" && pwd)
  terminal="$build/src/core/QZud3"
  gateway="$build/tools/gateway/zud_gateway"
  for f in "$terminal" "$gateway"; do
    [ -x "$f" ] || { echo "$name: $f is not built" >&2; exit 1; }
  done
  command -v xdotool >/dev/null || { echo "$name: xdotool is missing" >&2; exit 1; }
  scratch=$(mktemp -d)
  folder=$(dirname "$terminal")
  ini="$folder/zuzavu.ini"
  . "$top/bench/startup/local_gateway.sh"
  keep_program_settings "$folder" "$scratch"
  export LC_ALL=C TZ=Asia/Shanghai
  [ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
  start_local_gateway "$gateway" "$folder" "$scratch" ||
    { echo "$name: the gateway did not start" >&2; exit 1; }
}
