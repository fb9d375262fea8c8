#!/usr/bin/env bash
# Starts the real lab7 under Weston as a Wayland client: Weston's X11 backend
# runs inside Xvfb, xdotool drives Xvfb's pointer, and Weston's own scene
# graph (weston-debug) tells where the compositor shows the window.
# Usage: weston_test.sh LAB7 [SCREENSHOT.png]
set -uo pipefail
lab7=$1 screenshot=${2:-}
work=$(mktemp -d)  # also XDG_RUNTIME_DIR, which must be private (0700)
passed=0 failed=0
pids=()

cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

check() {  # check WHAT ACTUAL EXPECTED
  if [[ $2 == "$3" ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL (weston): $1: got '$2', expected '$3'"
  fi
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" \
  2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_RUNTIME_DIR=$work WAYLAND_DISPLAY=wayland-lab7-test

# Weston's output is a 900x700 window at Xvfb's top left, so its points are
# Xvfb's; the rest of Xvfb's screen lies outside it. --debug lets
# weston-debug read the scene graph.
weston --backend=x11-backend.so --use-pixman --width=900 --height=700 \
  --socket="$WAYLAND_DISPLAY" --idle-time=0 --debug >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -S $work/$WAYLAND_DISPLAY ]] && break; sleep 0.1; done
[[ -S $work/$WAYLAND_DISPLAY ]] || { echo "Weston did not start"; cat "$work/weston.log"; exit 1; }

QT_QPA_PLATFORM=wayland LANG=C.UTF-8 "$lab7" >"$work/lab7.log" 2>&1 &
app=$!
pids+=($app)

# The compositor's lines for the window: "top-level window 'TITLE' of APP_ID"
# followed by "position: (X, Y) -> (RIGHT, BOTTOM)".
scene() {
  timeout 5 weston-debug scene-graph 2>/dev/null | grep -A1 "role xdg_toplevel"
}
geometry() {  # sets X, Y, WIDTH, HEIGHT
  local left top right bottom
  read -r left top right bottom < <(scene | sed -n \
    's/.*position: (\(-\?[0-9]*\), \(-\?[0-9]*\)) -> (\(-\?[0-9]*\), \(-\?[0-9]*\)).*/\1 \2 \3 \4/p')
  X=$left Y=$top WIDTH=$((right - left)) HEIGHT=$((bottom - top))
}
position() {
  local X Y WIDTH HEIGHT
  geometry
  echo "$X,$Y"
}
for _ in $(seq 100); do scene | grep -q 'position' && break; sleep 0.1; done
window=$(scene)
[[ -n $window ]] || { echo "no lab7 window under Weston"; cat "$work/lab7.log"; exit 1; }
check "the window's title and app id" \
  "$(sed -n 's/.*\(top-level window .*\), 0x.*/\1/p' <<<"$window")" \
  "top-level window 'lab7' of io.github.lab7.lab7"
geometry
check "the window's size" "${WIDTH}x${HEIGHT}" "381x199"
sleep 0.5

# Weston takes Xvfb's pointer once it has entered Weston's window.
xdotool mousemove 1000 740; sleep 0.2
xdotool mousemove 300 200; sleep 0.3

# Press BUTTON at (LX, LY) of the window, drag by (DX, DY), release, and
# move on: the window must not follow after the release.
drag() {
  local button=$1 lx=$2 ly=$3 dx=$4 dy=$5 X Y WIDTH HEIGHT
  geometry
  local x=$((X + lx)) y=$((Y + ly))
  xdotool mousemove "$x" "$y"; sleep 0.2
  xdotool mousedown "$button"; sleep 0.2
  xdotool mousemove $((x + dx / 2)) $((y + dy / 2)); sleep 0.1
  xdotool mousemove $((x + dx)) $((y + dy)); sleep 0.3
  xdotool mouseup "$button"; sleep 0.3
  xdotool mousemove $((x + dx + 50)) $((y + dy + 40)); sleep 0.4
}

# Weston places the window anywhere on its output; the middle button brings
# it back, so that the close mark stays on the output.
for drag in "1 40 30" "2 -40 -30"; do
  read -r button dx dy <<<"$drag"
  start=$(position)
  drag "$button" 100 8 "$dx" "$dy"
  check "button $button drag moves the window" "$(position)" \
    "$((${start%,*} + dx)),$((${start#*,} + dy))"
done
start=$(position)
drag 3 100 8 40 30
check "right-button drag leaves the window" "$(position)" "$start"
drag 1 372 10 -60 40
check "drag on the close mark leaves the window" "$(position)" "$start"
check "drag off the close mark keeps the program" \
  "$(kill -0 "$app" 2>/dev/null && echo running)" "running"

# Build, and keep a picture of the window on Weston's desktop.
geometry
xdotool mousemove $((X + 300)) $((Y + 185)) click 1; sleep 0.5
if [[ -n $screenshot ]]; then
  import -window root -crop 900x700+0+0 +repage "$screenshot"
fi

xdotool mousemove $((X + 372)) $((Y + 10)); sleep 0.2
xdotool click 1
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
check "a click on «Х» ends the program" \
  "$(kill -0 "$app" 2>/dev/null && echo running || echo ended)" "ended"
wait "$app"
check "exit status" "$?" "0"

echo "weston: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
