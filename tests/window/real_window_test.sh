#!/usr/bin/env bash
# Starts the real lab7 window under Xvfb, with no window manager or with
# openbox, and drives it with xdotool; large texts go through the clipboard
# with xclip, as a person pastes them. A second run does the whole exercise
# with the keyboard alone, under the style sheet docs/examples/dark.qss.
# Usage: real_window_test.sh LAB7 nowm|openbox [SCREENSHOT.png [LAB7-GENTREE LAB7-LIST]]
set -uo pipefail
lab7=$1 mode=$2 screenshot=${3:-} gentree=${4:-} list=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
start_xvfb

[[ $mode == openbox ]] && start_openbox

# A picture of the window, to look at.
shot() {  # shot FILE
  local X Y WIDTH HEIGHT
  geometry
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"
}

# True once the clipboard holds exactly FILE.
clipboard_holds() { timeout 60 xclip -selection clipboard -o 2>/dev/null | cmp -s - "$1"; }
primary_holds() { [[ $(timeout 5 xclip -selection primary -o 2>/dev/null) == "$1" ]]; }

# Started under another name: the window's class must not follow it.
ln -s "$(realpath "$lab7")" "$work/lab7-renamed"
start_lab7 "$work/lab7-renamed"

geometry
check "geometry" "$X,$Y,$WIDTH,$HEIGHT" "318,118,381,199"
check "title" "$(xdotool getwindowname "$win")" "lab7"
# Docks group the window with the menu entry whose StartupWMClass is the
# class, the second string of WM_CLASS.
entry=$here/../../packaging/io.github.lab7.lab7.desktop
check "WM_CLASS's class is the menu entry's StartupWMClass" \
  "$(xprop -id "$win" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')" \
  "$(sed -n 's/^StartupWMClass=//p' "$entry")"
# A fixed size, which the window manager is told.
check "WM_NORMAL_HINTS' least and largest size" \
  "$(xprop -id "$win" WM_NORMAL_HINTS | sed -n 's/.*program specified \(minimum\|maximum\) size: //p' | paste -sd,)" \
  "381 by 199,381 by 199"
if [[ $mode == openbox ]]; then
  actions=$(xprop -id "$win" _NET_WM_ALLOWED_ACTIONS)
  check "openbox allows neither resizing nor maximizing" \
    "$(grep -oE '_NET_WM_ACTION_(RESIZE|MAXIMIZE_HORZ|MAXIMIZE_VERT)' <<<"$actions")" ""
  check "openbox allows moving" "$(grep -oE '_NET_WM_ACTION_MOVE' <<<"$actions")" \
    "_NET_WM_ACTION_MOVE"
fi

check_strip_drags

# Build, and keep a picture of the result.
geometry
xdotool mousemove $((X + 300)) $((Y + 185)) click 1
wait_until 10 memo_shows_text
check "a click on the command fills the memo" "$(memo_shows_text && echo filled)" "filled"
[[ -n $screenshot ]] && shot "$screenshot"

# A selection made with the keys in the input box is offered to
# middle-button pastes, as one made with the mouse is.
example="(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))"
xdotool mousemove $((X + 100)) $((Y + 160)) click 1 key End shift+Home
wait_until 10 primary_holds "$example"
check "a selection made with the keys is the primary selection" \
  "$(timeout 5 xclip -selection primary -o 2>&1)" "$example"
xdotool key End

# Offers FILE on the clipboard until another program takes the clipboard.
offer() {
  xclip -selection clipboard -quiet -i "$1" >/dev/null 2>&1 &
  pids+=($!)
  wait_until 60 clipboard_holds "$1"
}

if [[ -n $gentree ]]; then
  # A random tree of 10^5 nodes, pasted over the example, built, and the
  # memo's whole text copied out again: it is exactly lab7-list's listing,
  # final line break included, and Ctrl+A offers it to middle-button pastes.
  "$gentree" random 100000 >"$work/tree.txt"
  "$list" <"$work/tree.txt" >"$work/listing.txt"
  offer "$work/tree.txt"
  xdotool mousemove $((X + 100)) $((Y + 160)) click 1 key ctrl+a ctrl+v \
    mousemove $((X + 300)) $((Y + 185)) click 1 \
    mousemove $((X + 100)) $((Y + 80)) click 1 key ctrl+a ctrl+c
  check "the memo holds the pasted tree's listing" \
    "$(wait_until 60 clipboard_holds "$work/listing.txt" && echo same || echo differs)" "same"
  primary_holds_file() { timeout 60 xclip -selection primary -o 2>/dev/null | cmp -s - "$1"; }
  check "Ctrl+A in the memo is the primary selection" \
    "$(wait_until 60 primary_holds_file "$work/listing.txt" && echo same || echo differs)" "same"
  xdotool mousemove $((X + 100)) $((Y + 160)) click 1 key ctrl+a ctrl+c
  check "the input box holds the pasted text" \
    "$(wait_until 60 clipboard_holds "$work/tree.txt" && echo same || echo differs)" "same"

  # A million nodes, 16.9 MB: pasted, built, the last row of the memo
  # reached with Ctrl+End and copied with Shift+Home, Ctrl+C: it ends the
  # listing's last line, which wraps.
  "$gentree" random 1000000 >"$work/tree.txt"
  offer "$work/tree.txt"
  xdotool mousemove $((X + 100)) $((Y + 160)) click 1 key ctrl+a ctrl+v \
    mousemove $((X + 300)) $((Y + 185)) click 1 \
    mousemove $((X + 100)) $((Y + 80)) click 1 key ctrl+End shift+Home ctrl+c
  last=$("$list" <"$work/tree.txt" | tail -n1)
  last_row_copied() {
    row=$(timeout 10 xclip -selection clipboard -o 2>/dev/null)
    [[ -n $row && $last == *"$row" ]]
  }
  wait_until 60 last_row_copied
  check "the million-node listing ends with its last path" \
    "$(last_row_copied && echo ends || echo "'${row:0:80}' does not end '$last'")" "ends"
  if [[ -n $screenshot ]]; then
    xdotool key ctrl+Home
    wait_until 10 memo_shows_text
    shot "${screenshot%.png}-large.png"
  fi
fi

check_close_mark_ends_the_program

# The whole exercise with the keys: Tab from the input box to the memo, the
# command and the close mark, each showing the focus; Space on the command
# builds, Space on the close mark ends the program. The shipped dark style
# sheet leaves the form in its own colours.
start_lab7 "$lab7" -stylesheet "$here/../../docs/examples/dark.qss"
xdotool windowfocus --sync "$win"
teal="srgb(0,128,128)" money_green="srgb(192,220,192)"
# A piece of the command's and of the close mark's background.
command_pixel() { pixel 246 192; }
mark_pixel() { pixel 370 15; }
check "the command's own colour, without the focus" "$(command_pixel)" "$money_green"
xdotool key Tab Tab
wait_until 10 eval '[[ $(command_pixel) == "$teal" ]]'
check "the command shows the focus in the strip's colour" "$(command_pixel)" "$teal"
[[ -n $screenshot ]] && shot "${screenshot%.png}-focus-command.png"
xdotool key space
wait_until 10 memo_shows_text
check "Space on the command fills the memo" "$(memo_shows_text && echo filled)" "filled"
# Back to the memo, and its whole text copied.
"${list:-false}" "$example" >"$work/example.txt" 2>/dev/null || \
  printf '%s\n' D C E B F A G I H J "A -> B -> C -> D" "A -> B -> C -> E" \
    "A -> B -> F" "A -> G -> H -> I" "A -> G -> H -> J" >"$work/example.txt"
xdotool key shift+Tab ctrl+a ctrl+c
check "the memo holds the example's listing" \
  "$(wait_until 10 clipboard_holds "$work/example.txt" && echo same || echo differs)" "same"
check "the command has not its focus colour once Tab has left it" "$(command_pixel)" "$money_green"
xdotool key Tab Tab
wait_until 10 eval '[[ $(mark_pixel) == "$money_green" ]]'
check "the close mark shows the focus in the strip's colours swapped" "$(mark_pixel)" "$money_green"
[[ -n $screenshot ]] && shot "${screenshot%.png}-focus-close.png"
check "the dark style sheet loads without a complaint" \
  "$(grep -iE 'qcss|style' "$work/lab7.log")" ""
xdotool key space
check_ended "Space on the close mark"

report "real window ($mode)"
