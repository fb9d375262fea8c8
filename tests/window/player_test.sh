#!/usr/bin/env bash
# The real lab7 on the accessibility bus: Xvfb, a private D-Bus session with
# its own AT-SPI bus and registry, and player_test.py reading and driving the
# window as a screen reader would.
# Usage: player_test.sh LAB7 LAB7_LIST SHOTS_DIR
set -uo pipefail
lab7=$1 lab7_list=$2 shots=$3
mkdir -p "$shots"
here=$(cd "$(dirname "$0")" && pwd)
mode=atspi
source "$here/x_session.sh"
start_xvfb
export XDG_RUNTIME_DIR=$work LANG=C.UTF-8

# Debian's pyatspi is for the system's Python, whatever python3 is first on
# the PATH.
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$1/bus.log" 2>&1 &
  launcher=$!
  /usr/bin/python3 "$2" "$3" "$4" "$5"
  status=$?
  kill $launcher 2>/dev/null
  exit $status' atspi "$work" "$here/player_test.py" "$lab7" "$lab7_list" "$shots" 2> >(grep -v 'fd limit' >&2)
