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

# Starts Xvfb on a display it picks itself and exports DISPLAY; the screen
# is screen_size (default 1024x768).
start_xvfb() {
  # The display file of a server started before would be read before the
  # new server's job has truncated it.
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "${screen_size:-1024x768}x24" -nolisten tcp 3>"$work/display" \
    2>"$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
  [[ -s $work/display ]] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
}

# Runs COMMAND... every 0.1 s until it succeeds or SECONDS have passed;
# fails when it never succeeded.
wait_until() {  # wait_until SECONDS COMMAND...
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# Starts openbox and waits until it manages the screen.
start_openbox() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  wait_until 10 eval "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'"
}

# Starts lab7 with ARGS... and sets app and win; the log is lab7.log.
start_lab7() {
  LANG=C.UTF-8 XDG_RUNTIME_DIR=$work "$@" >"$work/lab7.log" 2>&1 &
  app=$!
  pids+=($app)
  win=$(timeout 10 xdotool search --sync --onlyvisible --class lab7 | head -n1)
  [[ -n $win ]] || { echo "no lab7 window"; cat "$work/lab7.log"; exit 1; }
  wait_until 10 eval 'xwininfo -id "$win" | grep -q "Map State: IsViewable"'
}

geometry() {  # sets X, Y, WIDTH, HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$win")"
}

position() {
  local X Y WIDTH HEIGHT
  geometry
  echo "$X,$Y"
}

at_position() { [[ $(position) == "$1" ]]; }

# Press BUTTON at (LX, LY) of the window, drag by (DX, DY), release, and
# move on. With TO, the place where the drag is to take the window, the
# pointer goes on, by what is still missing, until the window is there: the
# window manager's move may begin only after the first motions.
drag() {
  local button=$1 lx=$2 ly=$3 dx=$4 dy=$5 to=${6:-} X Y at _
  geometry
  local x=$((X + lx)) y=$((Y + ly))
  xdotool mousemove "$x" "$y" mousedown "$button"
  if [[ -n $to ]]; then
    for _ in $(seq 100); do
      at=$(position)
      [[ $at == "$to" ]] && break
      x=$((x + ${to%,*} - ${at%,*})) y=$((y + ${to#*,} - ${at#*,}))
      xdotool mousemove "$x" "$y"
      sleep 0.1
    done
  else
    x=$((x + dx)) y=$((y + dy))
    xdotool mousemove $((x - dx / 2)) $((y - dy / 2)) mousemove "$x" "$y"
  fi
  xdotool mouseup "$button" mousemove $((x + 50)) $((y + 40))
}

# Checks that the window comes to PLACE, and stays there once it has.
check_position() {  # check_position WHAT PLACE
  wait_until 10 at_position "$2"
  check "$1" "$(position)" "$2"
}

# The strip moves the window with the left and the middle button (there and
# back again, so that it stays where it was placed), not with the right one;
# a press on the close mark, released away from it, neither moves the
# window nor ends the program. The close mark is at 369..375, 4..16 of the
# window. A drag that must leave the window is followed by one that moves
# it: where that one takes the window shows that the first did nothing,
# once the program has seen both.
check_strip_drags() {
  local start moved
  start=$(position)
  moved="$((${start%,*} + 40)),$((${start#*,} + 30))"
  drag 1 100 8 40 30 "$moved"
  check_position "button 1 drag moves the window" "$moved"
  drag 2 100 8 -40 -30 "$start"
  check_position "button 2 drag moves the window" "$start"
  drag 3 100 8 40 30
  drag 1 100 8 40 30 "$moved"
  check_position "right-button drag leaves the window" "$moved"
  drag 1 372 10 -60 40
  drag 2 100 8 -40 -30 "$start"
  check_position "drag on the close mark leaves the window" "$start"
  check "drag off the close mark keeps the program" \
    "$(kill -0 "$app" 2>/dev/null && echo running)" "running"
}

# A click on the close mark ends the program, with status 0.
check_close_mark_ends_the_program() {
  local X Y WIDTH HEIGHT
  geometry
  xdotool mousemove $((X + 372)) $((Y + 10)) click 1
  check_ended "a click on the close mark"
}

# The program ends within 10 s, with status 0.
check_ended() {  # check_ended WHAT
  wait_until 10 eval '! kill -0 "$app" 2>/dev/null'
  check "$1 ends the program" \
    "$(kill -0 "$app" 2>/dev/null && echo running || echo ended)" "ended"
  wait "$app"
  check "$1: exit status" "$?" "0"
}

# The darkest pixel of a W x H piece at (LX, LY) of the window, 0 to 255.
darkest() {  # darkest LX LY W H
  local X Y WIDTH HEIGHT
  geometry
  import -window root -crop "$3x$4+$((X + $1))+$((Y + $2))" -colorspace Gray \
    -format '%[fx:int(255*minima)]' info:
}

# True once the memo's first row shows letters.
memo_shows_text() { (($(darkest 9 27 40 12) < 96)); }

# The colour of the pixel at (LX, LY) of the window, as srgb(R,G,B).
pixel() {  # pixel LX LY
  local X Y WIDTH HEIGHT
  geometry
  import -window root -crop "1x1+$((X + $1))+$((Y + $2))" -format '%[pixel:p{0,0}]' info:
}
