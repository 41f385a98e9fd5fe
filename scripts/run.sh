#!/usr/bin/env bash
# Sets up, builds and starts the terminal. Without a display it runs under Xvfb.
# Unless zuzavu.ini beside the program names a gateway host of the user's own, a local test
# gateway serving its simulated market is started on 127.0.0.1 with a demo account (user
# "demo", password "demo") and the terminal is pointed at it. While a run keeps the terminal
# going, a second run only brings that terminal to the front, as a second start of the program
# does, and leaves the first run's settings and gateway alone. ZUD_JOBS sets the number of parallel build jobs.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/scripts/setup.sh"

program="$top/build/src/core/QZud3"

# The terminal, under Xvfb when there is no display; sets status to its exit code.
status=0
run_terminal() {
  # The web engine's sandbox refuses to start as root (containers often run as root); there it
  # can only run without it.
  if [ "$(id -u)" = 0 ] && [ -z "${QTWEBENGINE_DISABLE_SANDBOX:-}" ]; then
    echo "run: running as root: the web engine's sandbox is turned off for this run."
    export QTWEBENGINE_DISABLE_SANDBOX=1
  fi
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run: no display found; starting the terminal under Xvfb instead."
    xvfb-run -a -s "-screen 0 1920x1080x24" "$program" "$@" || status=$?
  else
    "$program" "$@" || status=$?
  fi
}

# Held by the run that keeps the terminal going (and by the terminal and gateway it starts).
mkdir -p "$top/build"
exec {lock}>"$top/build/run.lock"
if ! flock -n "$lock"; then
  echo "run: the terminal is already running; bringing it to the front."
  run_terminal "$@"
  exit $status
fi

. "$top/scripts/build-env.sh"
[ -f "$top/build/build.ninja" ] || cmake -S "$top" -B "$top/build" -G Ninja >/dev/null
cmake --build "$top/build" -j "$jobs" --target QZud3 zud_gateway

folder=$(dirname "$program")
ini="$folder/zuzavu.ini"
marker="; service written by scripts/run.sh for the local gateway"

# The host the user configured: "service" of group [ZuzAvu], unless this script wrote it.
configured_host() {
  [ -f "$ini" ] || return 0
  local host
  host=$(awk -F= '/^\[/{g=$0} g=="[ZuzAvu]" && $1=="service"{sub(/^[^=]*=/,""); print; exit}' "$ini")
  if grep -qxF "$marker" "$ini" && [[ "$host" =~ ^127\.0\.0\.1:[0-9]+$ ]]; then return 0; fi
  printf '%s' "$host"
}

gateway_pid=""
cleanup() { [ -n "$gateway_pid" ] && kill "$gateway_pid" 2>/dev/null || true; }
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -z "$(configured_host)" ]; then
  credentials="$folder/zuzavu-credentials.ini"
  if [ ! -f "$credentials" ]; then
    # Demo credentials, made up on this machine; a real gateway comes with its own file.
    umask 077
    {
      for set in 1 2 3; do
        echo "[Credentials$set]"
        echo "appId=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
        echo "appSecret=$(tr -dc 'A-Za-z0-9' </dev/urandom | head -c 12)"
        echo "appCode=$(od -An -N4 -tx1 /dev/urandom | tr -d ' \n')"
      done
    } >"$credentials"
  fi
  out=$(mktemp)
  "$top/build/tools/gateway/zud_gateway" --credentials "$credentials" --account demo:demo >"$out" &
  gateway_pid=$!
  for _ in $(seq 50); do grep -q '^listening ' "$out" && break; sleep 0.1; done
  host=$(sed -n 's/^listening //p' "$out")
  rm -f "$out"
  if [ -z "$host" ]; then
    echo "run: the local gateway did not start." >&2
    exit 1
  fi
  # Keep every other setting of the file; only the host and the gateway's stand-in user centre
  # (group WEB: its address on the loopback host and a demo service telephone) are replaced.
  kept=""
  [ -f "$ini" ] && kept=$(awk -v m="$marker" '
    $0==m {next}
    /^\[/ {g=$0}
    g=="[ZuzAvu]" && /^service=/ {next}
    g=="[WEB]" && /^(userCenterUrl|serviceTelephone)=/ {next}
    {print}' "$ini")
  web="userCenterUrl=http://$host\nserviceTelephone=400-000-0000"
  {
    echo "$marker"
    if printf '%s\n' "$kept" | grep -qxF '[ZuzAvu]'; then
      printf '%s\n' "$kept" | awk -v h="$host" '{print} $0=="[ZuzAvu]"{print "service=" h}'
    else
      printf '[ZuzAvu]\nservice=%s\n' "$host"
      [ -n "$kept" ] && printf '%s\n' "$kept"
    fi
  } >"$ini.mid"
  if grep -qxF '[WEB]' "$ini.mid"; then
    awk -v w="$web" '{print} $0=="[WEB]"{gsub(/\\n/, "\n", w); print w}' "$ini.mid" >"$ini.new"
  else
    { cat "$ini.mid"; printf '[WEB]\n%b\n' "$web"; } >"$ini.new"
  fi
  rm -f "$ini.mid"
  mv "$ini.new" "$ini"
  # The web hosts of the news feed and the web-page screens: the gateway serves them all.
  web_keys="mobileNewsHost=$host newsPageHost=$host communityHost=$host f10Host=$host
announcementHost=$host searchHost=$host topicInvestHost=$host webHost=$host feedbackAccount=10001"
  awk -v keys="$web_keys" '
    BEGIN { n = split(keys, list, /[ \n]+/); for (i = 1; i <= n; i++) { split(list[i], kv, "="); set[kv[1]] = list[i] } }
    function put() { for (k in set) print set[k]; done = 1 }
    /^\[/ { if (g == "[WEB]" && !done) put(); g = $0; print; next }
    g == "[WEB]" { split($0, kv, "="); if (kv[1] in set) next }
    { print }
    END { if (!done) { if (g != "[WEB]") print "[WEB]"; put() } }' "$ini" >"$ini.new"
  mv "$ini.new" "$ini"
  echo "run: local gateway with its simulated market on $host (demo account: demo / demo)."
fi

run_terminal "$@"
exit $status
