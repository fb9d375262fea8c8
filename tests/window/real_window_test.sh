#!/usr/bin/env bash
# Starts the real lab7 window under Xvfb, with no window manager or with
# openbox, and drives it with xdotool; large texts go through the clipboard
# with xclip, as a person pastes them.
# Usage: real_window_test.sh LAB7 nowm|openbox [SCREENSHOT.png [LAB7-GENTREE LAB7-LIST]]
set -uo pipefail
lab7=$1 mode=$2 screenshot=${3:-} gentree=${4:-} list=${5:-}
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

# A selection made with the keys in the input box is offered to
# middle-button pastes, as one made with the mouse is.
xdotool mousemove $((X + 100)) $((Y + 160)) click 1 key End shift+Home; sleep 0.3
check "a selection made with the keys is the primary selection" \
  "$(timeout 5 xclip -selection primary -o 2>&1)" \
  "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))"
xdotool key End; sleep 0.2

# Offers FILE on the clipboard until a program has taken it once.
offer() { xclip -selection clipboard -loops 1 -i "$1" & sleep 0.3; }
# The clipboard's text as a program pasting it sees it, into FILE.
take() { timeout 60 xclip -selection clipboard -o >"$1"; }

if [[ -n $gentree ]]; then
  # A random tree of 10^5 nodes, pasted over the example, built, and the
  # memo's whole text copied out again: it is exactly lab7-list's listing,
  # final line break included, and Ctrl+A offers it to middle-button pastes.
  "$gentree" random 100000 >"$work/tree.txt"
  "$list" <"$work/tree.txt" >"$work/listing.txt"
  offer "$work/tree.txt"
  xdotool mousemove $((X + 100)) $((Y + 160)) click 1 key ctrl+a ctrl+v; sleep 1
  xdotool mousemove $((X + 300)) $((Y + 185)) click 1; sleep 1
  xdotool mousemove $((X + 100)) $((Y + 80)) click 1 key ctrl+a ctrl+c; sleep 0.5
  take "$work/memo.txt"
  check "the memo holds the pasted tree's listing" \
    "$(cmp -s "$work/memo.txt" "$work/listing.txt" && echo same || echo differs)" "same"
  timeout 60 xclip -selection primary -o >"$work/primary.txt"
  check "Ctrl+A in the memo is the primary selection" \
    "$(cmp -s "$work/primary.txt" "$work/listing.txt" && echo same || echo differs)" "same"
  xdotool mousemove $((X + 100)) $((Y + 160)) click 1 key ctrl+a ctrl+c; sleep 0.5
  take "$work/typed.txt"
  check "the input box holds the pasted text" \
    "$(cmp -s "$work/typed.txt" "$work/tree.txt" && echo same || echo differs)" "same"

  # A million nodes, 16.9 MB: pasted, built, the last row of the memo
  # reached with Ctrl+End and copied with Shift+Home, Ctrl+C: it ends the
  # listing's last line, which wraps.
  "$gentree" random 1000000 >"$work/tree.txt"
  offer "$work/tree.txt"
  xdotool mousemove $((X + 100)) $((Y + 160)) click 1 key ctrl+a ctrl+v; sleep 2
  xdotool mousemove $((X + 300)) $((Y + 185)) click 1; sleep 2
  xdotool mousemove $((X + 100)) $((Y + 80)) click 1 key ctrl+End shift+Home ctrl+c; sleep 0.5
  take "$work/last.txt"
  last=$("$list" <"$work/tree.txt" | tail -n1) row=$(cat "$work/last.txt")
  check "the million-node listing ends with its last path" \
    "$([[ -n $row && $last == *"$row" ]] && echo ends || echo "'$row' does not end '$last'")" "ends"
  if [[ -n $screenshot ]]; then
    xdotool key ctrl+Home; sleep 0.3
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "${screenshot%.png}-large.png"
  fi
fi

check_close_mark_ends_the_program

report "real window ($mode)"
