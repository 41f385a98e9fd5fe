# Sourced by the benchmarks' runs inside their X server: waits for the terminal's login window
# (620x366) to be on screen, gives its user-name field the keyboard with a click and types
# demo/demo, leaving Return to the caller. Under a window manager the window is listed before
# the manager has placed it (still at +0+0 under the root), so its place is read only once it is
# viewable, and the typing waits until the click has given the window the keyboard.
type_demo_login() {
  local id="" at=""
  for _ in $(seq 600); do
    for id in $(xwininfo -root -tree | awk '/\("QZud3" "QYOX3"\)/ && / 620x366\+/ { print $1 }'); do
      at=$(xwininfo -id "$id" | awk '/Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF } /Map State: IsViewable/ { print x, y }')
      [ -n "$at" ] && break 2
    done
    sleep 0.05
  done
  [ -n "$at" ] || { echo "no login window on screen" >&2; return 1; }
  local x y
  read -r x y <<<"$at"
  xdotool mousemove $((x + 200)) $((y + 231)) click 1
  local focused=""
  for _ in $(seq 200); do
    focused=$(xdotool getwindowfocus 2>/dev/null || true)
    [ "$focused" = "$((id))" ] && break
    sleep 0.05
  done
  [ "$focused" = "$((id))" ] || { echo "the login window did not take the keyboard" >&2; return 1; }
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
