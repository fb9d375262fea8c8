#!/usr/bin/env bash
# Starts the real lab7 window under Xvfb, with no window manager or with
# openbox, and drives it with xdotool.
# Usage: real_window_test.sh LAB7 nowm|openbox [SCREENSHOT.png]
set -uo pipefail
lab7=$1 mode=$2 screenshot=${3:-}
work=$(mktemp -d)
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
    echo "FAIL ($mode): $1: got '$2', expected '$3'"
  fi
}

# Xvfb picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" \
  2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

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

position() {
  eval "$(xdotool getwindowgeometry --shell "$win")"
  echo "$X,$Y"
}

# Press BUTTON at (LX, LY) of the window, drag by (DX, DY), release, and
# move on: the window must not follow after the release.
drag() {
  local button=$1 lx=$2 ly=$3 dx=$4 dy=$5 X Y
  eval "$(xdotool getwindowgeometry --shell "$win")"
  local x=$((X + lx)) y=$((Y + ly))
  xdotool mousemove "$x" "$y"; sleep 0.2
  xdotool mousedown "$button"; sleep 0.2
  xdotool mousemove $((x + dx / 2)) $((y + dy / 2)); sleep 0.1
  xdotool mousemove $((x + dx)) $((y + dy)); sleep 0.3
  xdotool mouseup "$button"; sleep 0.3
  xdotool mousemove $((x + dx + 50)) $((y + dy + 40)); sleep 0.4
}

eval "$(xdotool getwindowgeometry --shell "$win")"
check "geometry" "$X,$Y,$WIDTH,$HEIGHT" "318,118,381,199"
check "title" "$(xdotool getwindowname "$win")" "lab7"
# Docks group the window with the menu entry whose StartupWMClass is the
# class, the second string of WM_CLASS.
entry=$(dirname "$0")/../../packaging/io.github.lab7.lab7.desktop
check "WM_CLASS's class is the menu entry's StartupWMClass" \
  "$(xprop -id "$win" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')" \
  "$(sed -n 's/^StartupWMClass=//p' "$entry")"

for button in 1 2; do
  start=$(position)
  drag "$button" 100 8 40 30
  check "button $button drag moves the window" "$(position)" \
    "$((${start%,*} + 40)),$((${start#*,} + 30))"
done

start=$(position)
drag 3 100 8 40 30
check "right-button drag leaves the window" "$(position)" "$start"

# The close mark is at 369..375, 4..16 of the window; released away from
# it, the press neither moves nor closes the window.
drag 1 372 10 -60 40
check "drag on the close mark leaves the window" "$(position)" "$start"
check "drag off the close mark keeps the program" \
  "$(kill -0 "$app" 2>/dev/null && echo running)" "running"

# Build, and keep a picture of the result.
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 300)) $((Y + 185)) click 1; sleep 0.5
if [[ -n $screenshot ]]; then
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$screenshot"
fi

xdotool mousemove $((X + 372)) $((Y + 10)) click 1
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
check "a click on the close mark ends the program" \
  "$(kill -0 "$app" 2>/dev/null && echo running || echo ended)" "ended"
wait "$app"
check "exit status" "$?" "0"

echo "real window ($mode): $passed passed, $failed failed"
[[ $failed -eq 0 ]]
