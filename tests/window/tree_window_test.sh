#!/usr/bin/env bash
# The real window «Дерево» under Xvfb with openbox, driven with xdotool: it
# opens from the memo's context menu by the keyboard (Shift+F10, the Menu
# key), zooms and pans with the keys, fits, and a click on a node puts the
# memo's caret on that node's line.
# Usage: tree_window_test.sh LAB7 SCREENSHOT-STEM
set -uo pipefail
lab7=$1 shots=$2
mode=tree
source "$(dirname "$0")/x_session.sh"
start_xvfb
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

LANG=C.UTF-8 XDG_RUNTIME_DIR=$work "$lab7" >"$work/lab7.log" 2>&1 &
app=$!
pids+=($app)
win=$(timeout 10 xdotool search --sync --onlyvisible --class lab7 | head -n1)
[[ -n $win ]] || { echo "no lab7 window"; cat "$work/lab7.log"; exit 1; }
sleep 0.5
geometry() { eval "$(xdotool getwindowgeometry --shell "$win")"; }
tree_geometry() {  # sets TX, TY: the client area's top left on the screen
  TX=$(xwininfo -id "$tree" | sed -n 's/.*Absolute upper-left X: *//p')
  TY=$(xwininfo -id "$tree" | sed -n 's/.*Absolute upper-left Y: *//p')
}
# The tree window's picture, into FILE.
shoot() { sleep 0.4; import -window "$tree" "$1"; }
# How many pixels two pictures differ by, within the picture of the tree
# (the box of the memo's green in the first one taken, less the focus frame).
box=""
differ() {
  convert "$1" -crop "$box" +repage "$work/a.png"
  convert "$2" -crop "$box" +repage "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1
}
# The memo's text from its caret to the end of the caret's line.
caret_line() {
  xdotool windowactivate --sync "$win"; sleep 0.3
  xdotool key shift+End ctrl+c; sleep 0.3
  timeout 5 xclip -selection clipboard -o
  xdotool key Home; sleep 0.2
}
# Waits for the tree window, and sets `tree` to it.
wait_for_tree() {
  tree=""
  for _ in $(seq 100); do
    tree=$(xdotool search --onlyvisible --name '^Дерево$' 2>/dev/null | head -n1)
    [[ -n $tree ]] && break
    sleep 0.1
  done
}

# Build, put the caret on the first line, and open the tree from the menu
# that Shift+F10 opens; its last entry is «Показать дерево».
geometry
xdotool mousemove $((X + 300)) $((Y + 185)) click 1; sleep 0.5
xdotool mousemove $((X + 100)) $((Y + 30)) click 1; sleep 0.3
xdotool key shift+F10; sleep 0.5
xdotool key Up Return
wait_for_tree
check "Shift+F10 and «Показать дерево» open the window" "${tree:+shown}" "shown"
[[ -n $tree ]] || { report "tree window"; exit 1; }
check "its title" "$(xdotool getwindowname "$tree")" "Дерево"
shoot "$shots-fit.png"
read -r vw vh vx vy < <(convert "$shots-fit.png" -fill black +opaque 'rgb(192,220,192)' \
  -format '%@' info: | tr 'x+' '  ')
box="$((vw - 8))x$((vh - 8))+$((vx + 4))+$((vy + 4))"
check "the caret's first line «D» is ringed" \
  "$(convert "$shots-fit.png" -fill black +opaque 'rgb(166,40,40)' -format '%[fx:mean>0?1:0]' info:)" "1"

# The picture takes the keys: + zooms, the arrows pan.
xdotool key plus plus plus plus plus plus plus; shoot "$work/zoomed.png"
check "+ zooms" "$([[ $(differ "$shots-fit.png" "$work/zoomed.png") -gt 1000 ]] && echo changed)" "changed"
cp "$work/zoomed.png" "$shots-zoomed.png"
xdotool key Left Left Up; shoot "$work/panned.png"
check "the arrows pan" "$([[ $(differ "$work/zoomed.png" "$work/panned.png") -gt 1000 ]] && echo changed)" "changed"
# Tab from the picture: the switch (its checked side), «+», «−», «Вписать».
xdotool key Tab Tab Tab Tab space; shoot "$work/fitted.png"
check "«Вписать» from the keyboard fits the tree again" "$(differ "$shots-fit.png" "$work/fitted.png")" "0"
xdotool key shift+Tab shift+Tab shift+Tab Right; shoot "$work/ordered.png"
check "«По порядку» from the keyboard" \
  "$([[ $(differ "$work/fitted.png" "$work/ordered.png") -gt 1000 ]] && echo changed)" "changed"
xdotool key Left; shoot "$work/tidy.png"
check "«Ровно» from the keyboard" "$(differ "$shots-fit.png" "$work/tidy.png")" "0"

# Fitted, the example's «F» lies amid the picture, a level below its
# middle: the picture is where the memo's green is.
tree_geometry
xdotool mousemove $((TX + vx + vw / 2)) $((TY + vy + vh / 2 + 32)) click 1; sleep 0.4
shoot "$shots-clicked.png"
check "a click on «F» puts the memo's caret on its line" "$(caret_line)" "F"

# Closed, the window opens again with the Menu key.
xdotool windowactivate --sync "$tree"; sleep 0.2
xdotool key alt+F4; sleep 0.5
check "closed" "$(xdotool search --onlyvisible --name '^Дерево$' | head -n1)" ""
geometry
xdotool mousemove $((X + 100)) $((Y + 30)) click 1; sleep 0.3
xdotool key Menu; sleep 0.5
xdotool key Up Return
wait_for_tree
check "the Menu key opens it again" "${tree:+shown}" "shown"

# The close mark ends the program, the tree window with it.
geometry
xdotool windowactivate --sync "$win"; sleep 0.3
xdotool mousemove $((X + 372)) $((Y + 10)); sleep 0.2
xdotool click 1
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
check "the close mark ends the program with the tree window open" \
  "$(kill -0 "$app" 2>/dev/null && echo running || echo ended)" "ended"

report "tree window"
