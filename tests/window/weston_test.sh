#!/usr/bin/env bash
# Starts the real lab7 under Weston as a Wayland client: Weston's X11 backend
# runs inside Xvfb, xdotool drives Xvfb's pointer, and Weston's own scene
# graph (weston-debug) tells where the compositor shows the window.
# Usage: weston_test.sh LAB7 [SCREENSHOT.png]
set -uo pipefail
lab7=$1 screenshot=${2:-}
mode=weston
source "$(dirname "$0")/x_session.sh"
start_xvfb
export XDG_RUNTIME_DIR=$work WAYLAND_DISPLAY=wayland-lab7-test

# Weston's output is a 900x700 window at Xvfb's top left, so its points are
# Xvfb's; the rest of Xvfb's screen lies outside it. --debug lets
# weston-debug read the scene graph.
weston --backend=x11-backend.so --use-pixman --width=900 --height=700 \
  --socket="$WAYLAND_DISPLAY" --idle-time=0 --debug >"$work/weston.log" 2>&1 &
pids+=($!)
wait_until 10 test -S "$work/$WAYLAND_DISPLAY"
[[ -S $work/$WAYLAND_DISPLAY ]] || { echo "Weston did not start"; cat "$work/weston.log"; exit 1; }

# Weston's log of every request its clients make, from before lab7 starts:
# weston-debug's own subscription is the first line.
weston-debug proto >"$work/proto.log" 2>&1 &
pids+=($!)
wait_until 10 test -s "$work/proto.log"

QT_QPA_PLATFORM=wayland LANG=C.UTF-8 "$lab7" >"$work/lab7.log" 2>&1 &
app=$!
pids+=($app)

# The compositor's lines for the window: "top-level window 'TITLE' of APP_ID"
# followed by "position: (X, Y) -> (RIGHT, BOTTOM)".
scene() {
  timeout 5 weston-debug scene-graph 2>/dev/null | grep -A1 "role xdg_toplevel"
}
geometry() {  # sets X, Y, and WIDTH, HEIGHT where the caller has them local
  local left top right bottom
  read -r left top right bottom < <(scene | sed -n \
    's/.*position: (\(-\?[0-9]*\), \(-\?[0-9]*\)) -> (\(-\?[0-9]*\), \(-\?[0-9]*\)).*/\1 \2 \3 \4/p')
  X=$left Y=$top WIDTH=$((right - left)) HEIGHT=$((bottom - top))
}
wait_until 10 eval "scene | grep -q 'position'"
window=$(scene)
[[ -n $window ]] || { echo "no lab7 window under Weston"; cat "$work/lab7.log"; exit 1; }
check "the window's title and app id" \
  "$(sed -n 's/.*\(top-level window .*\), 0x.*/\1/p' <<<"$window")" \
  "top-level window 'lab7' of io.github.lab7.lab7"
geometry
check "the window's size" "${WIDTH}x${HEIGHT}" "381x199"
# A fixed size, as the compositor hears it: the least and the largest size
# lab7 asks for are its own.
check "the least and the largest size Weston is told" \
  "$(grep -oE 'xdg_toplevel@[0-9]+\.set_(min|max)_size\([0-9]+, [0-9]+\)' "$work/proto.log" |
     sed 's/.*\.//' | sort -u | paste -sd' ')" \
  "set_max_size(381, 199) set_min_size(381, 199)"

# Weston takes Xvfb's pointer once it has entered Weston's window; then it
# tells lab7 the pointer is over the memo.
pointer_entered() { grep -qE 'wl_pointer@[0-9]+\.enter' "$work/proto.log"; }
geometry
for _ in $(seq 50); do
  xdotool mousemove 1000 740 mousemove $((X + 100)) $((Y + 80))
  wait_until 1 pointer_entered && break
done
check "Weston tells lab7 of the pointer" "$(pointer_entered && echo entered)" "entered"

check_strip_drags

# Build, and keep a picture of the window on Weston's desktop.
geometry
xdotool mousemove $((X + 300)) $((Y + 185)) click 1
wait_until 10 memo_shows_text
check "a click on the command fills the memo" "$(memo_shows_text && echo filled)" "filled"
if [[ -n $screenshot ]]; then
  import -window root -crop 900x700+0+0 +repage "$screenshot"
fi

check_close_mark_ends_the_program

report weston
