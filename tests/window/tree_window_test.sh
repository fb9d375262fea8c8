#!/usr/bin/env bash
# The real window «Дерево» under Xvfb with openbox, driven with xdotool: it
# opens from the memo's context menu by the keyboard (Shift+F10, the Menu
# key), zooms and pans with the keys, fits, and a click on a node puts the
# memo's caret on that node's line. Every check waits for its condition.
# Usage: tree_window_test.sh LAB7 SCREENSHOT-STEM
set -uo pipefail
lab7=$1 shots=$2
mode=tree
source "$(dirname "$0")/x_session.sh"
start_xvfb
start_openbox

start_lab7 "$lab7"
tree_geometry() {  # sets TX, TY: the client area's top left on the screen
  TX=$(xwininfo -id "$tree" | sed -n 's/.*Absolute upper-left X: *//p')
  TY=$(xwininfo -id "$tree" | sed -n 's/.*Absolute upper-left Y: *//p')
}
# The program's windows on the screen: the form, the tree, a menu.
windows() { xdotool search --onlyvisible --class lab7 2>/dev/null | wc -l; }
# Opens the memo's context menu with KEY, at the caret on the memo's first
# line, and takes its last entry, «Показать дерево», once it is open.
open_tree_with() {  # open_tree_with KEY
  local before
  geometry
  xdotool mousemove $((X + 100)) $((Y + 30)) click 1
  before=$(windows)
  xdotool key "$1"
  wait_until 10 eval '(($(windows) > before))'
  xdotool key Up Return
  tree=""
  wait_until 10 eval 'tree=$(xdotool search --onlyvisible --name "^Дерево$" 2>/dev/null | head -n1); [[ -n $tree ]]'
}
# The tree window's picture, into FILE.
shoot() { import -window "$tree" "$1"; }
# How many pixels two pictures differ by, within the picture of the tree
# (the box of the memo's green in the first one taken, less the focus frame).
box=""
differ() {
  convert "$1" -crop "$box" +repage "$work/a.png"
  convert "$2" -crop "$box" +repage "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1
}
# Shoots FILE once two pictures in a row are the same: what the last keys
# did is painted.
shoot_settled() {
  settled=$1
  shoot "$work/settling.png"
  wait_until 10 eval 'shoot "$settled"
    [[ $(compare -metric AE "$settled" "$work/settling.png" null: 2>&1) == 0 ]] ||
      { cp "$settled" "$work/settling.png"; false; }'
}
# The memo's text from its caret to the end of the caret's line.
caret_line() {
  xdotool windowactivate --sync "$win" key shift+End ctrl+c Home
  timeout 5 xclip -selection clipboard -o 2>/dev/null
}
# The caret's first line «D» is ringed in red.
ring_shown() {
  shoot "$work/ring.png"
  [[ $(convert "$work/ring.png" -fill black +opaque 'rgb(166,40,40)' -format '%[fx:mean>0?1:0]' info:) == 1 ]]
}

# Build, and open the tree from the menu that Shift+F10 opens.
geometry
xdotool mousemove $((X + 300)) $((Y + 185)) click 1
wait_until 10 memo_shows_text
open_tree_with shift+F10
check "Shift+F10 and «Показать дерево» open the window" "${tree:+shown}" "shown"
[[ -n $tree ]] || { report "tree window"; exit 1; }
check "its title" "$(xdotool getwindowname "$tree")" "Дерево"
check "the caret's first line «D» is ringed" "$(wait_until 10 ring_shown && echo ringed)" "ringed"
shoot_settled "$shots-fit.png"
read -r vw vh vx vy < <(convert "$shots-fit.png" -fill black +opaque 'rgb(192,220,192)' \
  -format '%@' info: | tr 'x+' '  ')
box="$((vw - 8))x$((vh - 8))+$((vx + 4))+$((vy + 4))"

# The picture takes the keys: + zooms, the arrows pan.
xdotool key plus plus plus plus plus plus plus
shoot_settled "$shots-zoomed.png"
check "+ zooms" "$(( $(differ "$shots-fit.png" "$shots-zoomed.png") > 1000 ))" "1"
xdotool key Left Left Up
shoot_settled "$work/panned.png"
check "the arrows pan" "$(( $(differ "$shots-zoomed.png" "$work/panned.png") > 1000 ))" "1"
# Tab from the picture: the switch (its checked side), «+», «−», «Вписать».
xdotool key Tab Tab Tab Tab space
shoot_settled "$work/fitted.png"
check "«Вписать» from the keyboard fits the tree again" "$(differ "$shots-fit.png" "$work/fitted.png")" "0"
xdotool key shift+Tab shift+Tab shift+Tab Right
shoot_settled "$work/ordered.png"
check "«По порядку» from the keyboard" "$(( $(differ "$work/fitted.png" "$work/ordered.png") > 1000 ))" "1"
xdotool key Left
shoot_settled "$work/tidy.png"
check "«Ровно» from the keyboard" "$(differ "$shots-fit.png" "$work/tidy.png")" "0"

# Fitted, the example's «F» lies amid the picture, a level below its
# middle: the picture is where the memo's green is.
tree_geometry
xdotool mousemove $((TX + vx + vw / 2)) $((TY + vy + vh / 2 + 32)) click 1
wait_until 10 eval '[[ $(caret_line) == F ]]'
check "a click on «F» puts the memo's caret on its line" "$(caret_line)" "F"

# Closed, the window opens again with the Menu key.
xdotool windowactivate --sync "$tree" key alt+F4
wait_until 10 eval '[[ -z $(xdotool search --onlyvisible --name "^Дерево$" 2>/dev/null) ]]'
check "closed" "$(xdotool search --onlyvisible --name '^Дерево$' | head -n1)" ""
open_tree_with Menu
check "the Menu key opens it again" "${tree:+shown}" "shown"

# The close mark ends the program, the tree window with it.
xdotool windowactivate --sync "$win"
check_close_mark_ends_the_program

report "tree window"
