# Sourced (without arguments) at the top of each window test: skips with 77 when a tool in
# E2E_TOOLS is missing, runs the test once under its own Xvfb server, and sets what every window
# test needs.
for tool in ${E2E_TOOLS:-xvfb-run xdotool xauth}; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
if [ -z "${MERIDYN_IN_XVFB:-}" ]; then
  export MERIDYN_IN_XVFB=1
  # The window tests run side by side: each looks for a free display from its own starting
  # number, so that two starting at once do not both take the first free one.
  exec xvfb-run -a -n $((100 + $$ % 20000)) -s "-screen 0 1280x1024x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM
# No session bus of its own is started through the display (it would outlive the test);
# start_a11y starts one that the test ends.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent}
# Under the sanitizers, leaks inside the desktop's system libraries are not this program's.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

fail() { echo "FAIL: $*"; exit 1; }
# Waits until a window whose name matches $1 exists and prints its id (WINDOW_SEARCH: more
# xdotool search options, such as --onlyvisible).
window() {
  for _ in $(seq 1 100); do
    id=$(xdotool search ${WINDOW_SEARCH:-} --name "$1" 2>/dev/null | tail -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# Closes with Return every visible window whose name matches $1 (the information boxes of a
# trace, the help question), until none has shown for a moment.
dismiss() {
  for _ in $(seq 1 40); do
    W=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    if [ -z "$W" ]; then
      sleep 0.3
      W=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
      [ -z "$W" ] && return 0
    fi
    xdotool windowfocus --sync "$W" 2>/dev/null
    xdotool key Return
    sleep 0.2
  done
}
# The accessibility bus that a11y.py finds the widgets through (by role and name, whatever the
# fonts): a session bus of the test's own with the AT-SPI bus on it, started before the program.
# Skips with 77 when the tools are missing. stop_a11y ends both.
start_a11y() {
  A11Y_PY=
  for py in python3 /usr/bin/python3; do
    "$py" -c 'import pyatspi' 2>/dev/null && { A11Y_PY=$py; break; }
  done
  command -v dbus-launch >/dev/null && [ -n "$A11Y_PY" ] ||
    { echo "SKIP: dbus-launch or python3-pyatspi is missing"; exit 77; }
  # Buses and sockets of this test alone: the window tests run side by side.
  A11Y_RUNTIME=$(mktemp -d)
  chmod 700 "$A11Y_RUNTIME"
  export XDG_RUNTIME_DIR=$A11Y_RUNTIME
  # Neither needs the X display (the program finds the AT-SPI bus through the session bus).
  eval "$(env -u DISPLAY dbus-launch --sh-syntax </dev/null 2>/dev/null)"
  A11Y_PIDS=${DBUS_SESSION_BUS_PID:-}
  for launcher in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    if [ -x "$launcher" ]; then
      env -u DISPLAY "$launcher" --launch-immediately </dev/null >/dev/null 2>&1 &
      A11Y_PIDS="$A11Y_PIDS $!"
      break
    fi
  done
  export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
  A11Y="$A11Y_PY $(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/a11y.py"
}
# Clicks the middle of the widget that a11y.py's where finds (ROLE NAME [WIN]), wherever the
# fonts have laid it out; `tap text "Command line"` clicks into the command line.
tap() {
  local x y
  read -r x y < <($A11Y where "$@") || fail "no $1 \"$2\" on the screen"
  xdotool mousemove "$x" "$y" click 1
  sleep 0.2
}
# Moves the mouse onto the ObjectBox item of object $1 (its text "$1(kind)").
to_item() {
  local x y
  read -r x y < <($A11Y where "table cell" "~^$1\\(") || fail "no ObjectBox item $1"
  xdotool mousemove "$x" "$y"
}
# The rectangle X Y W H of the view, given as it was measured with the view at 262,82 and
# 762 x 617 pixels, moved and scaled to where the view is now: the menus and toolbars above it
# are as high as the fonts' lines.
in_view() {
  local vx vy vw vh
  read -r vx vy vw vh < <($A11Y extents filler View) || fail "no view on the screen"
  echo $((vx + ($1 - 262) * vw / 762)) $((vy + ($2 - 82) * vh / 617)) $(($3 * vw / 762)) $(($4 * vh / 617))
}
stop_a11y() {
  [ -n "${A11Y_PIDS:-}" ] && kill $A11Y_PIDS 2>/dev/null
  A11Y_PIDS=
  [ -n "${A11Y_RUNTIME:-}" ] && rm -rf "$A11Y_RUNTIME"
  A11Y_RUNTIME=
}
