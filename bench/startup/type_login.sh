# Sourced by the benchmarks' runs inside their X server: waits for the terminal's login window
# (620x366; no window manager places it), gives its user-name field the keyboard with a click
# and types demo/demo, leaving Return to the caller.
type_demo_login() {
  local at=""
  for _ in $(seq 600); do
    at=$(xwininfo -root -tree | awk '/\("QZud3" "QYOX3"\)/ && / 620x366\+/ { print $NF; exit }')
    [ -n "$at" ] && break
    sleep 0.05
  done
  [ -n "$at" ] || { echo "no login window" >&2; return 1; }
  sleep 0.5
  local x y
  x=$(echo "$at" | cut -d+ -f2) y=$(echo "$at" | cut -d+ -f3)
  xdotool mousemove $((x + 200)) $((y + 231)) click 1
  sleep 0.2
  xdotool type --delay 20 demo
  xdotool key Tab
  xdotool type --delay 20 demo
}

# Logs in as demo and waits for the main window, whose showing the terminal writes to its log
# <log>.
demo_login_until_shown() {
  type_demo_login
  xdotool key Return
  for _ in $(seq 600); do
    grep -q "MainWindow: shown" "$1" && break
    sleep 0.1
  done
}
