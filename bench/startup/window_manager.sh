# Sourced by the benchmarks' runs inside their X server: openbox as the user's window manager.
# start_openbox starts it and returns once it has announced itself on the root window, with its
# process in $wm; stop_openbox ends it, when one was started.
wm=""
start_openbox() {
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 400); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.05
  done
}
stop_openbox() {
  if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; fi
}
