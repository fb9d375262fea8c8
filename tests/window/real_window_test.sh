#!/usr/bin/env bash
# Starts the real lab7 window under Xvfb, with no window manager or with
# openbox, and drives it with xdotool.
# Usage: real_window_test.sh LAB7 nowm|openbox [SCREENSHOT.png]
set -uo pipefail
lab7=$1 mode=$2 screenshot=${3:-}
source "$(dirname "$0")/x_session.sh"
start_xvfb

if [[ $mode == openbox ]]; then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
fi

# Started under another name: the window's class must not follow it.
ln -s "$(realpath "$lab7")" "$work/lab7-renamed"
LANG=C.UTF-8 XDG_RUNTIME_DIR=$work "$work/lab7-renamed" >"$work/lab7.log" 2>&1 &
app=$!
pids+=($app)
win=$(timeout 10 xdotool search --sync --onlyvisible --class lab7 | head -n1)
[[ -n $win ]] || { echo "no lab7 window"; cat "$work/lab7.log"; exit 1; }
sleep 0.5

geometry() {  # sets X, Y, WIDTH, HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$win")"
}

geometry
check "geometry" "$X,$Y,$WIDTH,$HEIGHT" "318,118,381,199"
check "title" "$(xdotool getwindowname "$win")" "lab7"
# Docks group the window with the menu entry whose StartupWMClass is the
# class, the second string of WM_CLASS.
entry=$(dirname "$0")/../../packaging/io.github.lab7.lab7.desktop
check "WM_CLASS's class is the menu entry's StartupWMClass" \
  "$(xprop -id "$win" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')" \
  "$(sed -n 's/^StartupWMClass=//p' "$entry")"

check_strip_drags

# Build, and keep a picture of the result.
geometry
xdotool mousemove $((X + 300)) $((Y + 185)) click 1; sleep 0.5
if [[ -n $screenshot ]]; then
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$screenshot"
fi

check_close_mark_ends_the_program

report "real window ($mode)"
