#!/usr/bin/env bash
# Starts the real lab7 window under Xvfb, with no window manager or with
# openbox, and drives it with xdotool; large texts go through the clipboard
# with xclip, as a person pastes them.
# Usage: real_window_test.sh LAB7 nowm|openbox [SCREENSHOT.png [LAB7-GENTREE LAB7-LIST]]
set -uo pipefail
lab7=$1 mode=$2 screenshot=${3:-} gentree=${4:-} list=${5:-}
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

LANG=C.UTF-8 XDG_RUNTIME_DIR=$work "$lab7" >"$work/lab7.log" 2>&1 &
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

# Offers FILE on the clipboard until a program has taken it once.
offer() { xclip -selection clipboard -loops 1 -i "$1" & sleep 0.3; }
# The clipboard's text as a program pasting it sees it, into FILE.
take() { timeout 60 xclip -selection clipboard -o >"$1"; }

if [[ -n $gentree ]]; then
  # A random tree of 10^5 nodes, pasted over the example, built, and the
  # memo's whole text copied out again: it is exactly lab7-list's listing.
  "$gentree" random 100000 >"$work/tree.txt"
  "$list" <"$work/tree.txt" | head -c -1 >"$work/listing.txt"
  offer "$work/tree.txt"
  xdotool mousemove $((X + 100)) $((Y + 160)) click 1 key ctrl+a ctrl+v; sleep 1
  xdotool mousemove $((X + 300)) $((Y + 185)) click 1; sleep 1
  xdotool mousemove $((X + 100)) $((Y + 80)) click 1 key ctrl+a ctrl+c; sleep 0.5
  take "$work/memo.txt"
  check "the memo holds the pasted tree's listing" \
    "$(cmp -s "$work/memo.txt" "$work/listing.txt" && echo same || echo differs)" "same"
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

xdotool mousemove $((X + 372)) $((Y + 10)) click 1
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
check "a click on the close mark ends the program" \
  "$(kill -0 "$app" 2>/dev/null && echo running || echo ended)" "ended"
wait "$app"
check "exit status" "$?" "0"

echo "real window ($mode): $passed passed, $failed failed"
[[ $failed -eq 0 ]]
