#!/usr/bin/env bash
# «Дерево» on small screens and large text, under Xvfb with openbox: opened
# from the memo's menu by the keyboard, its frame lies inside the screen at
# 125 % and 150 % text and at scale 2 (so the player below the picture is
# in sight), beside the form where the screen has room for both, and it is
# the form's transient window.
# Under the dark style sheet it is shot after a build and a few steps, into
# SHOT, for a look at every part following the sheet.
# Usage: tree_window_screens_test.sh LAB7 DARK_SHEET SHOT
set -uo pipefail
lab7=$1 dark=$2 shot=$3
mode=screens
source "$(dirname "$0")/x_session.sh"

# The frame's place of window ID, from its client's place and the frame
# extents the window manager set: sets FX FY FW FH.
frame_of() {
  local X Y WIDTH HEIGHT l r t b
  eval "$(xdotool getwindowgeometry --shell "$1")"
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')
  FX=$((X - ${l:-0})) FY=$((Y - ${t:-0}))
  FW=$((WIDTH + ${l:-0} + ${r:-0})) FH=$((HEIGHT + ${t:-0} + ${b:-0}))
}

# Opens «Дерево» from the memo's menu by the keys; sets tree.
open_tree() {
  local X Y WIDTH HEIGHT
  tree=""
  geometry
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 3)) click 1
  xdotool key shift+F10
  wait_until 10 eval '(($(xdotool search --onlyvisible --class lab7 2>/dev/null | wc -l) > 1))'
  xdotool key Up Return
  wait_until 10 eval 'tree=$(xdotool search --onlyvisible --name "^Дерево$" 2>/dev/null | head -n1); [[ -n $tree ]]'
}

# SIZE ENV... : one screen, one run of the program.
try_screen() {
  local size=$1 what="$1 $2" tree="" sw sh
  shift
  screen_size=$size
  start_xvfb
  start_openbox
  start_lab7 env "$@" "$lab7"
  open_tree
  check "$what: «Дерево» opens" "${tree:+shown}" "shown"
  if [[ -n $tree ]]; then
    wait_until 5 eval 'xprop -id "$tree" _NET_FRAME_EXTENTS | grep -q ='
    sw=${size%x*} sh=${size#*x}
    frame_of "$tree"
    check "$what: the frame inside the screen ($FW x $FH at $FX,$FY)" \
      "$((FX >= 0 && FY >= 0 && FX + FW <= sw && FY + FH <= sh))" "1"
    check "$what: the form's transient window" \
      "$(xprop -id "$tree" WM_TRANSIENT_FOR | sed -n 's/.*# //p')" "$(printf '0x%x' "$win")"
    if [[ $* == "QT_SCALE_FACTOR=1" ]]; then
      local ax=$FX ay=$FY aw=$FW ah=$FH
      frame_of "$win"
      check "$what: beside the form, not over it" \
        "$((ax >= FX + FW || ax + aw <= FX || ay >= FY + FH || ay + ah <= FY))" "1"
    fi
  fi
  cleanup_session
}

# Ends this screen's processes, for the next one.
cleanup_session() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  pids=()
}

try_screen 1366x768 QT_SCALE_FACTOR=1
try_screen 1366x768 QT_FONT_DPI=120
try_screen 1280x800 QT_FONT_DPI=144
try_screen 1366x768 QT_SCALE_FACTOR=2

# The dark sheet: built, opened, the player at step 12 (Tab from the picture
# past its six controls to the slider).
screen_size=1024x768
start_xvfb
start_openbox
start_lab7 "$lab7" -stylesheet "$dark"
geometry
xdotool mousemove $((X + 300)) $((Y + 185)) click 1
wait_until 10 memo_shows_text
open_tree
check "dark: «Дерево» opens" "${tree:+shown}" "shown"
xdotool key Tab Tab Tab Tab Tab Tab Tab
for _ in $(seq 12); do xdotool key Right; done
sleep 1
import -window "$tree" "$shot"
check "dark: shot" "$([[ -s $shot ]] && echo taken)" "taken"
cleanup_session
report "tree window on small screens"
