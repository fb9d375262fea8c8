# Sourced by the tests that drive a real window: a work folder and the
# processes to end on exit, checks with their tally, a private Xvfb, and a
# drag on the window. Before sourcing, set `mode` (named in failures); the
# test defines `geometry`, which sets X and Y to the window's top left, and
# sets `app` to the program's process.

work=$(mktemp -d)  # private (0700), so it may serve as XDG_RUNTIME_DIR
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

# Prints the tally; fails when any check failed.
report() {
  echo "$1: $passed passed, $failed failed"
  [[ $failed -eq 0 ]]
}

# Starts Xvfb on a display it picks itself and exports DISPLAY.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" \
    2>"$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
  [[ -s $work/display ]] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
}

# Starts openbox and waits until it manages the screen.
start_openbox() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
}

# Press BUTTON at (LX, LY) of the window, drag by (DX, DY), release, and
# move on: the window must not follow after the release.
drag() {
  local button=$1 lx=$2 ly=$3 dx=$4 dy=$5 X Y
  geometry
  local x=$((X + lx)) y=$((Y + ly))
  xdotool mousemove "$x" "$y"; sleep 0.2
  xdotool mousedown "$button"; sleep 0.2
  xdotool mousemove $((x + dx / 2)) $((y + dy / 2)); sleep 0.1
  xdotool mousemove $((x + dx)) $((y + dy)); sleep 0.3
  xdotool mouseup "$button"; sleep 0.3
  xdotool mousemove $((x + dx + 50)) $((y + dy + 40)); sleep 0.4
}

position() {
  local X Y WIDTH HEIGHT
  geometry
  echo "$X,$Y"
}

# The strip moves the window with the left and the middle button (there and
# back again, so that it stays where it was placed), not with the right one;
# a press on the close mark, released away from it, neither moves the
# window nor ends the program. The close mark is at 369..375, 4..16 of the
# window.
check_strip_drags() {
  local drag button dx dy start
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
}

# A click on the close mark ends the program, with status 0.
check_close_mark_ends_the_program() {
  local X Y WIDTH HEIGHT
  geometry
  xdotool mousemove $((X + 372)) $((Y + 10)); sleep 0.2
  xdotool click 1
  for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  check "a click on the close mark ends the program" \
    "$(kill -0 "$app" 2>/dev/null && echo running || echo ended)" "ended"
  wait "$app"
  check "exit status" "$?" "0"
}
